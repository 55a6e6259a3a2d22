/*
 * Checks a session wrapper from three sides: who holds the store handle, how a document is saved
 * and opened again, and how the cursor of LegacySession moves. Ownership is observed through the
 * store's reference counter, so a test that looks at a handle after its wrapper let go first takes
 * a reference of its own. Round trips write with one session and read with another, by file or by
 * memory image. The cursor tests rely on a new or newly opened LegacySession standing on its root.
 */
#include <opalite/Session.h>

#include "opalite5/Identifiers.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include "StoreTestIds.h"

using Opalite5::LegacySession;
using Opalite5::Session;

namespace {

using storetestids::kTid;
using storetestids::kNameVid;

// Counts references through the store's own counter: one more add and one
// release give the current count.
uint32_t refCount(OP5_SESSION s)
{
    // Needs at least one live holder, or the release would drop the last reference. With two
    // holders the add yields 3, and 3 - 1 reports 2.
    const uint32_t n = OP5_addRefCount(s);
    OP5_remRefCount(s);
    return n - 1;
}

class SaveSpy : public Session {
public:
    uint32_t save(const OP5_PARAMS* params) override
    {
        // A count of 1 after saveToFile proves that the base class reaches save through virtual
        // dispatch.
        ++saves;
        lastKind = params->kind;
        return Session::save(params);
    }
    int saves = 0;
    uint32_t lastKind = 0;
};

} // namespace

TEST(SessionTest, ConstructedSessionHoldsOneReferenceAndCloseIsIdempotent)
{
    Session session;
    ASSERT_TRUE(session);
    OP5_SESSION handle = session.handle();
    OP5_addRefCount(handle);  // keep it alive to watch the count
    EXPECT_EQ(refCount(handle), 2u);
    session.close();
    EXPECT_FALSE(session);
    EXPECT_EQ(refCount(handle), 1u);
    // A second release here would take away the test's own reference, and the next count would
    // touch a dead handle.
    session.close();
    EXPECT_EQ(refCount(handle), 1u);
    OP5_remRefCount(handle);
}

TEST(SessionTest, SharingWrappersReleaseIndependentlyAndNullSharesNothing)
{
    Session owner;
    OP5_SESSION handle = owner.handle();
    {
        Session shared(handle);
        Session copy = shared;
        // The owner, the wrapper built from the raw handle and its copy hold one reference each.
        EXPECT_EQ(refCount(handle), 3u);
    }
    EXPECT_EQ(refCount(handle), 1u);
    Session none(static_cast<OP5_SESSION>(nullptr));
    EXPECT_FALSE(none);
    none.close();
    EXPECT_EQ(none.lastErrorString(), std::string());
}

TEST(SessionTest, SaveToFileGoesThroughVirtualSaveAndOpensBack)
{
    // Declared first so that it is destroyed last, after both sessions have let go of the
    // document.
    zarn::test::TempDir dir;
    SaveSpy spy;
    ASSERT_EQ(OP5_appendItems(spy.root(), kTid, 1), 0u);
    ASSERT_EQ(OP5_setUtf8(OP5_getItem(spy.root(), kTid, 0), kNameVid, "Main"), 0u);
    const zarn::String path = dir.at("doc.zvs");
    ASSERT_EQ(spy.saveToFile(path), 0u);
    EXPECT_EQ(spy.saves, 1);
    EXPECT_EQ(spy.lastKind, OP5_KIND_PATH);

    LegacySession reader;
    // The params carry the path as an integer made from a pointer, so this string must outlive the
    // open call.
    const std::u16string wide(path);
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH | OP5_KIND_READ_ONLY,
                                                   reinterpret_cast<uint64_t>(wide.c_str()));
    ASSERT_EQ(reader.open(&params), 0u);
    EXPECT_EQ(reader.currentItem(), reader.root());
    EXPECT_EQ(OP5_getItemCount(reader.root(), kTid), 1u);
}

TEST(SessionTest, MemoryImageRoundTripAndFailedOpenKeepsFreshSession)
{
    Session source;
    ASSERT_EQ(OP5_appendItems(source.root(), kTid, 3), 0u);
    zarn::ByteBuffer image;
    ASSERT_EQ(source.saveToBuffer(image), 0u);
    ASSERT_FALSE(image.empty());

    LegacySession copy;
    ASSERT_TRUE(copy.appendItem(kTid));  // current item moves off the root
    OP5_SESSION before = copy.handle();
    // Keeps the old handle countable after the open has replaced it.
    OP5_addRefCount(before);
    ASSERT_EQ(copy.openFromMemory(image.data(), image.size()), 0u);
    EXPECT_NE(copy.handle(), before);
    EXPECT_EQ(refCount(before), 1u);  // the old session was released
    OP5_remRefCount(before);
    EXPECT_EQ(copy.currentItem(), copy.root());
    EXPECT_EQ(OP5_getItemCount(copy.root(), kTid), 3u);

    const char garbage[] = "OPALITE and then nothing sensible";
    EXPECT_NE(copy.openFromMemory(garbage, sizeof garbage), 0u);
    EXPECT_TRUE(copy);
    EXPECT_EQ(copy.currentItem(), copy.root());
    EXPECT_STRNE(copy.lastErrorString(), "");
}

TEST(SessionTest, LegacySessionWalksItsCurrentItem)
{
    LegacySession session;
    EXPECT_FALSE(session.enterLastItem(kTid));
    EXPECT_EQ(session.currentItem(), session.root());
    ASSERT_TRUE(session.appendItem(kTid));
    OP5_ITEM first = session.currentItem();
    EXPECT_EQ(OP5_getParent(first), session.root());
    // appendItem moves the cursor onto the new item; without going back, the second item would
    // become a child of the first instead of its sibling.
    session.setCurrentItem(session.root());
    ASSERT_TRUE(session.appendItem(kTid));
    session.setCurrentItem(session.root());
    ASSERT_TRUE(session.enterLastItem(kTid));
    EXPECT_EQ(session.currentItem(), OP5_getItem(session.root(), kTid, 1));
    session.close();
    EXPECT_EQ(session.currentItem(), nullptr);
}

TEST(SessionTest, FindOutputByNameIgnoresCaseAndTheCursorComesBack)
{
    LegacySession session;
    OP5_ITEM parent = session.root();
    for (const char16_t* name : {u"rpm (ECU)", u"Oil Prs", u"oil prs (ecu)"}) {
        OP5_appendItems(parent, TID_OUTPUT, 1);
        OP5_setUtf16(OP5_getItem(parent, TID_OUTPUT, int32_t(OP5_getItemCount(parent, TID_OUTPUT)) - 1), VID_NAME,
                     name);
    }
    struct Case {
        const char16_t* name;
        int index;
    };
    // "oil prs" must stop at index 1 although index 2 begins with the same text, and the bare
    // prefix "oil" matches nothing.
    const Case cases[] = {{u"RPM (ecu)", 0}, {u"oil prs", 1}, {u"OIL PRS (ECU)", 2}, {u"oil", -1}, {u"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.name)));
        session.setCurrentItem(parent);
        {
            // The search result has to be checked inside this block, because the cursor returns
            // when restore is destroyed.
            Opalite5::CursorRestore restore(session);
            EXPECT_EQ(session.findOutputByName(c.name), c.index >= 0);
            EXPECT_EQ(session.currentItem(), c.index >= 0 ? OP5_getItem(parent, TID_OUTPUT, c.index) : parent);
            if (c.index >= 0) {
                EXPECT_EQ(zarn::toLower(session.currentName()), zarn::toLower(zarn::String(c.name)));
            }
        }
        EXPECT_EQ(session.currentItem(), parent);
    }
    // A cursor whose item went stays where the walk left it.
    OP5_ITEM output = OP5_getItem(parent, TID_OUTPUT, 0);
    session.setCurrentItem(output);
    {
        Opalite5::CursorRestore restore(session);
        // The cursor leaves the output before the output is deleted, so restore is destroyed while
        // the item it started from no longer exists.
        session.setCurrentItem(parent);
        OP5_deleteItem(output);
    }
    EXPECT_EQ(session.currentItem(), parent);
}
