/*
 * Checks how gauges are copied from a page, turned into bytes or put on a clipboard, and pasted
 * back together with the modifiers their references lead to. Most tests copy a selection into one
 * GaugeCopyData, save it, read the bytes into a second one and paste that, so that nothing but the
 * bytes links the two. The layout tests skip the paste and walk the copied store item by item. The
 * fixtures share a page, its setup and the undo history, and the chain fixture adds setup items
 * joined by numbered references.
 */
#include "zarn/testing/MemoryClipboard.h"
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeCopyData.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>

#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/op5.h>
#include <opalite5/Identifiers.h>

#include <string>
#include <vector>

using namespace gaugetest;

namespace {

// Page 2: A, G { B, H { C } }, D.
class GaugeCopyDataTest : public GaugeGroupSetupTest {
protected:
    void SetUp() override
    {
        GaugeGroupSetupTest::SetUp();
        page = loadPage(2);
    }
    // The names are looked up when this is called, so the indexes fit the page as it stands then.
    // Build the selection anew after an edit.
    zarn::ModelSelection selectionOf(std::initializer_list<const char*> names)
    {
        zarn::ModelSelection selection;
        for (const char* name : names)
            selection.add(page->indexOf(&named(*page, name)));
        return selection;
    }
    std::vector<std::string> topNames() const { return topLevelNames(*page); }

    std::unique_ptr<GaugeModel> page;
};

} // namespace

TEST_F(GaugeCopyDataTest, AGroupTravelsAsOneScopeAndPastesWithFreshUuids)
{
    GaugeCopyData copied(page.get());
    page->copySelection(selectionOf({"G", "D"}), copied);
    // G is the second of A, G, D. The paste below adds its gauges at the end, so this pointer goes
    // on naming the source group.
    Gauge* original = page->gauges()[1].get();
    copied.regenerateOpaliteUuids();
    // G counts once with B, H and C inside it, and D is the second scope.
    EXPECT_EQ(copied.scopeCount(), 2u);

    // Through the clipboard's bytes, as another program would read them.
    const zarn::ByteBuffer bytes = copied.saveToBytes();
    GaugeCopyData data(page.get());
    ASSERT_TRUE(data.readFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(data.scopeCount(), 2u);

    // Read after the copying, so that the difference below belongs to the paste alone. Two scopes
    // still have to make one step.
    const size_t steps = history.position();
    const zarn::ModelSelection pasted = data.paste(zarn::modelRoot());
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Paste Gauge(s)");
    EXPECT_EQ(topNames(), (std::vector<std::string>{"A", "G", "D", "G", "D"}));
    ASSERT_EQ(pasted.size(), 2u);
    Gauge* group = page->gaugeAt(pasted.at(0)).get();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->asGroup(), nullptr);
    // Members name their group by UUID. If the pasted group kept the old one, B and H could attach
    // to the group they were copied from, which is why both the object and the UUID must differ.
    EXPECT_NE(group, original);
    EXPECT_NE(group->asGroup()->uuid(), original->asGroup()->uuid());
    // The members followed the new group, not the one they were copied from.
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(u8(group->child(0)->name()), "B");
    // The source group neither lost its two members nor gained the pasted ones.
    EXPECT_EQ(original->childCount(), 2);

    history.undo();
    EXPECT_EQ(topNames(), (std::vector<std::string>{"A", "G", "D"}));
}

TEST_F(GaugeCopyDataTest, ItemsOfOneScopeMustFollowEachOther)
{
    GaugeCopyData data(page.get());
    data.beginGroup();
    data.addItem(named(*page, "A").item());
    try {
        // The items are stored in the order A, G, B, H, C, D. After A at index 0 the scope expects
        // index 1, but D has index 5, so it cannot join.
        data.addItem(named(*page, "D").item());
        FAIL() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "GaugeCopyData::addItem unexpected index value due to non-consecutive items");
    }
    // The refused item leaves the scope open, so this call still matches the beginGroup() above.
    // The next one has no open scope left and throws.
    data.endGroup();
    EXPECT_THROW(data.endGroup(), zarn::InternalException);
}

TEST_F(GaugeCopyDataTest, BytesThatHoldNoCopiedGaugesAreRefused)
{
    // A well-formed store with a group item at its root, but without copied gauges. It shows that
    // being readable as a store is not enough.
    Opalite5::Session other;
    Opalite5::appendItem(other.root(), TID_GROUP);
    zarn::ByteBuffer plainStore;
    ASSERT_EQ(other.saveToBuffer(plainStore), 0u);
    const std::string garbage = "OPALITE but not really a store";
    struct Case {
        const char* name;
        const void* bytes;
        std::size_t size;
    };
    // The empty case passes a valid pointer with size 0, so the length alone has to lead to the
    // refusal. The last case hands over only the first half of a good store.
    for (const Case& c : {Case{"empty", garbage.data(), 0}, Case{"garbage", garbage.data(), garbage.size()},
                          Case{"store without copy data", plainStore.data(), plainStore.size()},
                          Case{"cut short", plainStore.data(), plainStore.size() / 2}}) {
        SCOPED_TRACE(c.name);
        GaugeCopyData data(page.get());
        EXPECT_FALSE(data.readFromBytes(c.bytes, c.size));
        // A refused read must leave no partly read scopes that a later paste could pick up.
        EXPECT_EQ(data.scopeCount(), 0u);
        EXPECT_EQ(topNames(), (std::vector<std::string>{"A", "G", "D"}));
    }
}

namespace {

constexpr uint16_t kModifierTypeVid = VID_HX_MOD_TYPE;

uint16_t stored16(OP5_ITEM item, uint16_t vid)
{
    uint16_t value = 0;
    OP5_getValue(item, vid, &value, sizeof value);
    return value;
}

int32_t stored32(OP5_ITEM item, uint16_t vid)
{
    // Starts at -1 and not at 0, because 0 is a real first index: gauge A is stored there.
    int32_t value = -1;
    OP5_getValue(item, vid, &value, sizeof value);
    return value;
}

// Gauge A reads "RPM" through three modifiers: a filter, a second filter and
// a colour-gradient step whose gradient "Heat" (or another target) is its own.
class GaugeCopyChainTest : public GaugeCopyDataTest {
protected:
    zarn::RCPtr<SetupItem> addRootItem(uint16_t tid, const char* name)
    {
        // The new item goes behind those of its own kind, so the indexes of existing items stay as
        // they were.
        const zarn::RCPtr<SetupItem> root = setup->rootItem();
        zarn::RCPtr<SetupItem> item = root->insertItem(tid, root->itemCount(tid));
        item->setUtf8(VID_NAME, name);
        return item;
    }
    zarn::RCPtr<SetupItem> addModifier(const char* name, uint8_t type)
    {
        zarn::RCPtr<SetupItem> item = addRootItem(TID_OUTPUT, name);
        item->insertValueT<uint8_t>(kModifierTypeVid, type);
        item->insertValueT<uint8_t>(VID_AUTO, 1);
        return item;
    }
    // The chain on A's reference 1; the last step's target is of `targetKind`.
    void buildChain(uint16_t targetKind, uint32_t gradientKind = 14)
    {
        // Built from the far end in names but linked below by reference 1: A to Filter.1,
        // Filter.2, Colours.1 and then RPM. Reference 65 hangs the target on the last modifier
        // only, which is how pastedChain() recognises that modifier.
        source = addRootItem(TID_OUTPUT, "RPM");
        first = addModifier("Filter.1", 1);
        second = addModifier("Filter.2", 1);
        third = addModifier("Colours.1", 2);
        third->insertValueT<uint32_t>(VID_COLOUR_GRADIENT, gradientKind);
        target = addRootItem(targetKind, targetKind == TID_COLOUR_GRADIENT ? "Heat" : "Target");
        // The 7 gives the target a value to be compared by. The gradient test later writes 8 here
        // to make the setup's item differ from the copied one.
        target->insertValueT<int32_t>(VID_INDEX_32, 7);
        third->setNamedReference(65, target);
        third->setNamedReference(1, source);
        second->setNamedReference(1, third);
        first->setNamedReference(1, second);
        named(*page, "A").item()->setNamedReference(1, first);
    }
    zarn::ByteBuffer copyOf(std::initializer_list<const char*> names)
    {
        // The copy data ends with this function and only bytes leave it, so a test can change or
        // remove the originals before it pastes.
        GaugeCopyData copied(page.get());
        page->copySelection(selectionOf(names), copied);
        copied.regenerateOpaliteUuids();
        return copied.saveToBytes();
    }
    // The pasted copy of A and the names along its reference-1 chain.
    std::vector<std::string> pastedChain(const zarn::ByteBuffer& bytes)
    {
        GaugeCopyData data(page.get());
        // These checks are EXPECT and not ASSERT, because a failing ASSERT returns without a value
        // and so does not compile in a function that returns one.
        EXPECT_TRUE(data.readFromBytes(bytes.data(), bytes.size()));
        const zarn::ModelSelection pasted = data.paste(zarn::modelRoot());
        EXPECT_EQ(pasted.size(), 1u);
        pastedItem = page->gaugeAt(pasted.at(0))->item();
        // Cleared first, so that a chain without a reference 65 does not leave the modifier found
        // by an earlier paste.
        last = nullptr;
        std::vector<std::string> names;
        zarn::RCPtr<SetupItem> at = pastedItem->getReference(1);
        // A loop of modifiers has no end, so the walk stops after five names. The full chain needs
        // four: three modifiers and RPM.
        for (int guard = 0; at && guard < 5; ++guard, at = at->getReference(1)) {
            std::string name;
            at->getUtf8(VID_NAME, name);
            names.push_back(name);
            if (at->getReference(65))
                last = at;
        }
        return names;
    }
    std::string targetName() const
    {
        std::string name;
        // Without a modifier in last, or without a target on it, the name stays empty.
        if (const zarn::RCPtr<SetupItem> linked = last ? last->getReference(65) : nullptr)
            linked->getUtf8(VID_NAME, name);
        return name;
    }
    int count(uint16_t tid) const { return setup->rootItem()->itemCount(tid); }
    // A fresh setup for the next case: what held the old one goes first.
    void restart()
    {
        // The item pointers and the page are let go before the setup they belong to is replaced.
        source = first = second = third = target = pastedItem = last = nullptr;
        page.reset();
        TearDown();
        setup.reset();
        // The recorded steps belong to the old setup, so they are dropped before SetUp() builds
        // the next one.
        history.clear();
        SetUp();
    }

    // The first five are the originals set by the tests and buildChain(); pastedItem and last are
    // set anew by each pastedChain() call.
    zarn::RCPtr<SetupItem> source, first, second, third, target, pastedItem, last;
};

} // namespace

TEST_F(GaugeCopyDataTest, TheStoredLayoutKeepsEachGaugeWithItsModifierRecord)
{
    // The first index is the store position of a scope's first gauge: A 0, G 1, B 2, H 3, C 4, D
    // 5. Copying A and D therefore gives 0 and 5, while G gives one scope of four that starts at
    // 1.
    struct Case {
        const char* name;
        std::initializer_list<const char*> copied;
        std::vector<int> gaugesPerScope;
        std::vector<int32_t> firstIndexes;
    };
    // G holds B and H, H holds C: the group and its members follow each other.
    for (const Case& c : {Case{"group", {"G"}, {4}, {1}}, Case{"two gauges", {"A", "D"}, {1, 1}, {0, 5}},
                          Case{"group and gauge", {"A", "G"}, {1, 4}, {0, 1}}}) {
        SCOPED_TRACE(c.name);
        GaugeCopyData data(page.get());
        page->copySelection(selectionOf(c.copied), data);
        // The root holds one TID_GROUP item per scope. Each scope holds its gauges and, in a
        // parallel list of equal length, one TID_USER_MODIFIER record per gauge.
        OP5_ITEM root = data.copyDataItem();
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(OP5_getItemCount(root, TID_GROUP), c.gaugesPerScope.size());
        for (size_t s = 0; s < c.gaugesPerScope.size(); ++s) {
            OP5_ITEM scope = OP5_getItem(root, TID_GROUP, static_cast<int32_t>(s));
            EXPECT_EQ(stored32(scope, VID_INDEX_32), c.firstIndexes[s]);
            EXPECT_EQ(OP5_getItemCount(scope, TID_GAUGE), static_cast<uint32_t>(c.gaugesPerScope[s]));
            ASSERT_EQ(OP5_getItemCount(scope, TID_USER_MODIFIER), static_cast<uint32_t>(c.gaugesPerScope[s]));
            for (int g = 0; g < c.gaugesPerScope[s]; ++g) {
                OP5_ITEM recorded = OP5_getItem(scope, TID_USER_MODIFIER, g);
                const uint32_t links = OP5_getItemCount(recorded, TID_GROUP);
                // The count is unsigned, so with 0 links the subtraction below would wrap round.
                // This has to stop the test first.
                ASSERT_GE(links, 1u);
                // The colour map's reference comes last, even without a modifier on it.
                OP5_ITEM colourMap = OP5_getItem(recorded, TID_GROUP, static_cast<int32_t>(links - 1));
                // Reference 66 is recorded although these gauges have nothing on it. Its record
                // then has no nested items, since those stand for copied modifiers.
                EXPECT_EQ(stored16(colourMap, VID_RID), 66);
                EXPECT_EQ(OP5_getItemCount(colourMap, TID_GROUP), 0u);
            }
        }
    }
}

TEST_F(GaugeCopyDataTest, CopiedGroupsGetFreshUuidsTheirMembersFollow)
{
    GaugeCopyData data(page.get());
    page->copySelection(selectionOf({"G"}), data);
    data.regenerateOpaliteUuids();
    OP5_ITEM scope = OP5_getItem(data.copyDataItem(), TID_GROUP, 0);
    // The group is stored ahead of its members, so index 0 is G and index 1 is B.
    OP5_ITEM group = OP5_getItem(scope, TID_GAUGE, 0);
    OP5_ITEM member = OP5_getItem(scope, TID_GAUGE, 1);
    const std::string uuid = Opalite5::getUtf8Value(group, VID_UUID_STR);
    // A UUID written as hexadecimal digits without hyphens has 32 characters.
    EXPECT_EQ(uuid.size(), 32u);
    std::string original;
    named(*page, "G").item()->getUtf8(VID_UUID_STR, original);
    EXPECT_NE(uuid, original);
    // The member's link to its group is a UUID text of its own below the cross-reference item.
    // Renewing the group's UUID without this one would cut B off from the copied group.
    OP5_ITEM link = OP5_findShallow(Opalite5::firstItem(member, TID_XREF), TID_REFERENCE, VID_RID, nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Opalite5::getUtf8Value(link, VID_UUID_STR), uuid);
}

TEST_F(GaugeCopyChainTest, AChainOfThreeArrivesAsOwnModifiersUnderUniqueNames)
{
    buildChain(TID_COLOUR_GRADIENT);
    const zarn::RCPtr<SetupItem> original = named(*page, "A").item();
    const zarn::ByteBuffer bytes = copyOf({"A"});
    // Taken after the copying, with the original chain already in the setup, so that only pasted
    // modifiers raise it.
    const int outputs = count(TID_OUTPUT);
    // The modifiers are named after the gauge: the first gets no number, the next ones 1 and 2.
    // RPM is not copied but linked again, so the setup gains three outputs and not four.
    EXPECT_EQ(pastedChain(bytes), (std::vector<std::string>{"A:Modifier.", "A:Modifier.1", "A:Modifier.2", "RPM"}));
    EXPECT_EQ(count(TID_OUTPUT), outputs + 3);
    // A second paste names its modifiers afresh.
    EXPECT_EQ(pastedChain(bytes), (std::vector<std::string>{"A:Modifier.3", "A:Modifier.4", "A:Modifier.5", "RPM"}));
    // The original still reads its own chain.
    EXPECT_EQ(original->getReference(1), first);
    EXPECT_NE(pastedItem, original);
    // The modifiers go with the paste's one step.
    history.undo();
    // Two pastes made two steps. This second undo takes back the first paste, after which no
    // pasted modifier may be left.
    history.undo();
    EXPECT_EQ(count(TID_OUTPUT), outputs);
    EXPECT_EQ(topNames(), (std::vector<std::string>{"A", "G", "D"}));
}

TEST_F(GaugeCopyChainTest, AGradientIsReusedRenamedOrCopied)
{
    struct Case {
        const char* name;
        // The change is made after the copying, so the bytes still hold the gradient as it was.
        int change; // 0 as copied, 1 other values, 2 gone
        std::string linked;
        int addedGradients;
    };
    for (const Case& c : {Case{"equal", 0, "Heat", 0}, Case{"different", 1, "Heat (2)", 1},
                          Case{"absent", 2, "Heat", 1}}) {
        SCOPED_TRACE(c.name);
        // Each case alters or removes the target, so each needs a setup of its own.
        restart();
        buildChain(TID_COLOUR_GRADIENT);
        const zarn::ByteBuffer bytes = copyOf({"A"});
        if (c.change == 1)
            target->insertValueT<int32_t>(VID_INDEX_32, 8);
        if (c.change == 2)
            target->remove();
        // Counted after the change. In the absent case the removed gradient is already missing
        // from this number, and the pasted one adds 1 to it.
        const int gradients = count(TID_COLOUR_GRADIENT);
        pastedChain(bytes);
        ASSERT_NE(last, nullptr);
        // With other values under the same name, the setup's Heat stays as it is and the copied
        // gradient comes in beside it as "Heat (2)".
        EXPECT_EQ(targetName(), c.linked);
        EXPECT_EQ(count(TID_COLOUR_GRADIENT), gradients + c.addedGradients);
        if (c.change == 0) {
            // An equal name could also belong to a second gradient, so the link has to lead to the
            // very same item.
            EXPECT_EQ(last->getReference(65), target);
        }
    }
}

TEST_F(GaugeCopyChainTest, KindsASetupHoldsOnceAreSharedOthersCopied)
{
    struct Case {
        const char* name;
        uint16_t kind;
        bool removeAfterCopy;
        bool shared;
    };
    // The plain channel is still in the setup when the paste runs, yet it is copied. Being present
    // is enough for sharing only with a kind such as TID_FUEL.
    for (const Case& c : {Case{"fuel present", TID_FUEL, false, true}, Case{"fuel absent", TID_FUEL, true, false},
                          Case{"a plain channel", TID_OUTPUT, false, false}}) {
        SCOPED_TRACE(c.name);
        restart();
        buildChain(c.kind, 1);
        const zarn::ByteBuffer bytes = copyOf({"A"});
        if (c.removeAfterCopy)
            target->remove();
        const int before = count(c.kind);
        pastedChain(bytes);
        ASSERT_NE(last, nullptr);
        const zarn::RCPtr<SetupItem> linked = last->getReference(65);
        ASSERT_NE(linked, nullptr);
        if (c.shared) {
            EXPECT_EQ(linked, target);
            EXPECT_EQ(count(c.kind), before);
        } else {
            EXPECT_NE(linked, target);
            // A copied target takes the name of the modifier that reads it.
            EXPECT_EQ(targetName(), "A:Modifier.2");
        }
    }
}

TEST_F(GaugeCopyChainTest, ALoopOfModifiersIsCopiedOnceRound)
{
    first = addModifier("Filter.1", 1);
    second = addModifier("Filter.2", 1);
    first->setNamedReference(1, second);
    second->setNamedReference(1, first);
    named(*page, "A").item()->setNamedReference(1, first);
    GaugeCopyData data(page.get());
    page->copySelection(selectionOf({"A"}), data);
    // Scope 0 holds only A, so record 0 is A's.
    OP5_ITEM recorded = OP5_getItem(OP5_getItem(data.copyDataItem(), TID_GROUP, 0), TID_USER_MODIFIER, 0);
    OP5_ITEM link = OP5_getItem(recorded, TID_GROUP, 0);
    EXPECT_EQ(stored16(link, VID_RID), 1);
    // One nested item each for Filter.1 and Filter.2. The copying stops when Filter.2 leads back
    // to Filter.1; otherwise it would never end.
    EXPECT_EQ(OP5_getItemCount(link, TID_GROUP), 2u);
    const zarn::ByteBuffer bytes = data.saveToBytes();
    // Two new modifiers; the last keeps its copied record, which names the original.
    const std::vector<std::string> chain = pastedChain(bytes);
    // The range below takes three names, so a shorter chain has to end the test here.
    ASSERT_GE(chain.size(), 3u);
    // Only three names are compared. From Filter.1 on, the walk circles through the two originals
    // until its limit of five.
    EXPECT_EQ(std::vector<std::string>(chain.begin(), chain.begin() + 3),
              (std::vector<std::string>{"A:Modifier.", "A:Modifier.1", "Filter.1"}));
}

TEST_F(GaugeCopyDataTest, PastingLandsAfterTheTargetOrAtTheTop)
{
    struct Case {
        const char* name;
        const char* target; // null: the root index
        bool invalid;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{"root", nullptr, false, {"A", "G", "D", "D"}},
                          Case{"nothing selected", nullptr, true, {"A", "G", "D", "D"}},
                          Case{"onto a gauge", "A", false, {"A", "D", "G", "D"}}}) {
        SCOPED_TRACE(c.name);
        GaugeCopyData copied(page.get());
        page->copySelection(selectionOf({"D"}), copied);
        // A named target gives that gauge's index, the invalid case a default ModelIndex, and the
        // rest the root index. The last two must lead to the same place, the end of the page.
        const zarn::ModelIndex target = c.target ? page->indexOf(&named(*page, c.target))
                                        : c.invalid ? zarn::ModelIndex{} : zarn::modelRoot();
        const zarn::ModelSelection pasted = copied.paste(target);
        EXPECT_EQ(pasted.size(), 1u);
        EXPECT_EQ(topNames(), c.order);
        // Puts the page back to A, G, D, so that every case starts from the same order.
        history.undo();
    }
    // Position 2 means into the target and 1 means after it, the same numbers dropIndexes() takes.
    // Pasting onto a plain gauge therefore lands beside it.
    EXPECT_EQ(GaugeCopyData::pasteDropPosition(zarn::modelRoot()), 2);
    EXPECT_EQ(GaugeCopyData::pasteDropPosition(page->indexOf(&named(*page, "A"))), 1);
}

TEST_F(GaugeCopyDataTest, TheClipboardCarriesCopiedGaugesAndRefusesForeignBytes)
{
    // GaugeCopyData is not handed this object, so it has to exist before the first clipboard call
    // and stay until the last.
    zarn::test::MemoryClipboard clipboard;
    EXPECT_FALSE(GaugeCopyData::isOnClipboard());
    {
        GaugeCopyData none(page.get());
        EXPECT_FALSE(none.readClipboard());
    }
    GaugeCopyData copied(page.get());
    page->copySelection(selectionOf({"D"}), copied);
    ASSERT_TRUE(copied.writeClipboard());
    EXPECT_TRUE(GaugeCopyData::isOnClipboard());
    GaugeCopyData read(page.get());
    ASSERT_TRUE(read.readClipboard());
    EXPECT_EQ(read.scopeCount(), 1u);

    // The first text starts with a zero byte, so it needs its length given; without that the
    // string would be empty. The last one is the first nine bytes of the real copy, taken before
    // hold() replaces what the clipboard has.
    const std::string foreign[] = {std::string("\0\1\2\3", 4), "not a store at all",
                                   std::string(reinterpret_cast<const char*>(clipboard.bytes().data()), 9)};
    for (const std::string& bytes : foreign) {
        SCOPED_TRACE(bytes.size());
        // Held under the right format, so the refusal has to come from the bytes and not from a
        // missing format.
        clipboard.hold(GaugeCopyData::kClipboardFormat, bytes);
        GaugeCopyData data(page.get());
        EXPECT_FALSE(data.readClipboard());
        EXPECT_EQ(topNames(), (std::vector<std::string>{"A", "G", "D"}));
    }
}

// The page the gauges came from travels with them, so that a pasted copy of
// its number label can show the page it lands on; data without it (from
// before, or another program's) names none.
TEST_F(GaugeCopyDataTest, TheSourcePageTravelsWithTheCopiedGauges)
{
    GaugeCopyData copied(page.get());
    page->copySelection(selectionOf({"D"}), copied);
    EXPECT_EQ(copied.sourcePage(), std::nullopt);
    // Saved before the page is set, so the two buffers come from the same copied gauge and differ
    // in the page number.
    const zarn::ByteBuffer without = copied.saveToBytes();
    copied.setSourcePage(7);
    EXPECT_EQ(copied.sourcePage(), std::optional<uint16_t>(7));
    const zarn::ByteBuffer with = copied.saveToBytes();
    for (const auto& [bytes, page7] : {std::pair{&with, true}, std::pair{&without, false}}) {
        GaugeCopyData read(page.get());
        ASSERT_TRUE(read.readFromBytes(bytes->data(), bytes->size()));
        // Missing page data must not make the read fail; it gives an empty optional and not page
        // 0.
        EXPECT_EQ(read.sourcePage(), page7 ? std::optional<uint16_t>(7) : std::nullopt);
        EXPECT_EQ(read.scopeCount(), 1u);
    }
}
