/*
 * Checks item and value copying through the OP5 C API, within one session and between sessions.
 * Each test builds small trees in its own sessions, copies, then reads the target back through
 * counts, value lists and bytes. Copies are compared with their source or with a freshly built
 * sample, and later edits or the end of the source session must leave them intact.
 */
#include "opalite5/op5.h"

#include <gtest/gtest.h>

#include "SampleDocument.h"
#include "StoreTestSupport.h"
#include "TestValueIds.h"

namespace {

using namespace op5test;

using op5test::kName;

TEST(Op5CopierTest, CopyItemAcrossSessionsIsDeepAndIndependent)
{
    Session source;
    buildSample(source.root());
    OP5_ITEM display = OP5_getItem(source.root(), 23, 0);
    Session target;
    OP5_ITEM parent = append(target.root(), 7);
    OP5_ITEM copy = OP5_copyItem(display, parent);
    ASSERT_NE(copy, nullptr) << target.error();
    EXPECT_EQ(OP5_getItemSession(copy), target.handle());
    EXPECT_EQ(OP5_getParent(copy), parent);
    EXPECT_EQ(OP5_getTid(copy, nullptr), 23);
    EXPECT_TRUE(OP5_areValuesEqual(copy, display));
    EXPECT_EQ(valueList(copy), valueList(display));
    EXPECT_EQ(typeList(copy), typeList(display));
    // Follows the copy down to a 70000-byte value, so depth and large data are checked as well as
    // the top item.
    OP5_ITEM copiedBlock = OP5_getItem(OP5_getItem(copy, 136, 0), 137, 4);
    EXPECT_EQ(bytes(copiedBlock, OP5_VID_DATA), pattern(70000, 5));

    // Changes on one side stay there.
    OP5_setUtf8(copy, kName, "changed");
    EXPECT_EQ(utf8(display, kName), "Display \xC3\xA9t\xC3\xA9");
    // A second copy comes last in its group.
    OP5_ITEM second = OP5_copyItem(display, parent);
    int32_t index = -1;
    OP5_getTid(second, &index);
    EXPECT_EQ(index, 1);
}

TEST(Op5CopierTest, RootSourceCopiesIntoTheParent)
{
    // An undo image: one item saved under a temporary root comes back as the
    // last item of its TID under the parent.
    Session image;
    OP5_ITEM saved = append(image.root(), 109);
    OP5_setUtf8(saved, kName, "gauge");
    Session document;
    OP5_ITEM page = append(document.root(), 105);
    OP5_appendItems(page, 109, 2);
    // With a root as source no new item stands for it: its children are appended to the parent,
    // and the parent itself is returned.
    EXPECT_EQ(OP5_copyItem(image.root(), page), page);
    ASSERT_EQ(OP5_getItemCount(page, 109), 3u);
    EXPECT_EQ(utf8(OP5_getItem(page, 109, 2), kName), "gauge");
}

TEST(Op5CopierTest, CopyIntoItsOwnSubtreeEnds)
{
    Session s;
    OP5_ITEM top = append(s.root(), 5);
    OP5_ITEM inner = append(top, 6);
    OP5_setUtf8(inner, kName, "inner");
    OP5_ITEM copy = OP5_copyItem(top, inner);
    ASSERT_NE(copy, nullptr);
    // The copy holds the tree as it was before the copy began.
    EXPECT_EQ(OP5_getItemCount(copy, 6), 1u);
    // The copy of top lands inside the original inner, which then has a child of TID 5. The copied
    // inner has none, because the copy must not pick up its own output; otherwise it would never
    // end.
    EXPECT_EQ(OP5_getItemCount(OP5_getItem(copy, 6, 0), 5), 0u);
    // Source and target are the same item: its one child of TID 6 is copied once, giving two, and
    // the new child is not copied again.
    EXPECT_EQ(OP5_copyContents(top, top), OP5_OK);
    EXPECT_EQ(OP5_getItemCount(top, 6), 2u);
}

TEST(Op5CopierTest, ValuesContentsAndOneValue)
{
    Session s;
    OP5_ITEM a = append(s.root(), 5);
    OP5_ITEM b = append(s.root(), 5);
    setNumber<uint32_t>(a, 10000, 1);
    OP5_setUtf8(a, kName, "a");
    append(a, 9);
    setNumber<uint32_t>(b, 10001, 2);
    setNumber<uint32_t>(b, 10000, 3);

    EXPECT_EQ(OP5_copyValues(a, b), OP5_OK);
    EXPECT_EQ(number<uint32_t>(b, 10000), 1u);
    EXPECT_EQ(number<uint32_t>(b, 10001), 2u); // other values stay
    // b held 10001 then 10000. Overwriting 10000 keeps its position, and kName, new to b, goes
    // last.
    EXPECT_EQ(valueList(b), (std::vector<uint16_t>{10001, 10000, kName}));
    EXPECT_EQ(OP5_getItemCount(b, 9), 0u);

    EXPECT_EQ(OP5_copyContents(a, b), OP5_OK);
    EXPECT_EQ(OP5_getItemCount(b, 9), 1u);

    EXPECT_EQ(OP5_copyValue(10001, b, a), OP5_OK);
    EXPECT_EQ(number<uint32_t>(a, 10001), 2u);
    // A value the source lacks goes from the target too.
    EXPECT_EQ(OP5_copyValue(10002, b, a), OP5_OK);
    setNumber<uint32_t>(a, 10002, 5);
    EXPECT_EQ(OP5_copyValue(10002, b, a), OP5_OK);
    EXPECT_EQ(OP5_valueHandle(a, 10002), nullptr);
    EXPECT_EQ(OP5_copyValue(10000, nullptr, a), OP5_E_NO_ITEM);
}

TEST(Op5CopierTest, StreamedValueOutlivesItsSourceSession)
{
    // Declared before the sessions, so it is destroyed after them, when target no longer needs the
    // directory.
    TempDir dir;
    {
        Session writer;
        buildSample(writer.root());
        const std::u16string path = widen((dir / "log.stf").string());
        const OP5_PARAMS save = pathParams(path);
        ASSERT_EQ(OP5_save(writer.handle(), &save), OP5_OK);
    }
    // Lives outside the inner block so that it outlasts source, whose file it still depends on for
    // streamed values.
    Session target;
    {
        Session source;
        const std::u16string path = widen((dir / "log.stf").string());
        const OP5_PARAMS open = pathParams(path);
        ASSERT_EQ(OP5_open(source.handle(), &open), OP5_OK);
        ASSERT_TRUE(OP5_isStreamed(source.handle()));
        EXPECT_EQ(OP5_copyItem(source.root(), target.root()), target.root());
        EXPECT_TRUE(OP5_isStreamed(target.handle()));
    }
    // The source session is closed and the path is gone, yet the 70000 bytes must still be
    // readable through target alone.
    std::filesystem::remove(dir / "log.stf");
    OP5_ITEM block = OP5_getItem(OP5_getItem(OP5_getItem(target.root(), 23, 0), 136, 0), 137, 4);
    EXPECT_EQ(bytes(block, OP5_VID_DATA), pattern(70000, 5));
    Session reference;
    buildSample(reference.root());
    EXPECT_EQ(image(target.handle()), image(reference.handle()));
}

} // namespace
