/*
 * Checks how an item keeps its values: their sizes and order, the ways to read and list them,
 * comparing, hashing, and how long their bytes live. An item opened from an image starts packed,
 * with its values still in records; the reads tested here leave it so, while a change turns them
 * into value objects. To get a packed item, a test builds one session, saves it with image and
 * opens that in a second. Some tests cast a handle to op5::Item to see this state, and the last
 * drives op5::Session and op5::ValueNode directly.
 */
#include "opalite5/op5.h"

#include <array>
#include <cstring>
#include <memory>
#include <numeric>

#include <gtest/gtest.h>

#include "Item.h"
#include "Session.h"
#include "ValueNode.h"
#include "StoreTestSupport.h"

namespace {

using namespace op5test;

TEST(Op5ValueNodeTest, SizeZeroFollowsTheKind)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        uint16_t vid;
        const void* bytes;
        uint32_t expected;
    };
    // Length 0 lets the store find the size by the kind of value. A fixed-width kind takes its
    // width from the source, so the source must hold that many bytes: 8 for 13500. A text is
    // measured up to its NUL, 3 + 1 = 4 for "abc". A data block has no such end and becomes empty.
    const Case cases[] = {
        {10000, eight, 4},   // 32-bit: its width
        {1003, eight, 5},    // version: 5 bytes
        {1028, eight, 3},    // record address: 3 bytes
        {13500, eight, 8},   // 64-bit integer
        {1113, eight, 1},    // flag
        {1002, "abc", 4},    // text: with its NUL
        {4000, "wide", 5},   // long text too
        {20000, "raw", 4},   // unknown: a NUL-terminated text
        {1063, eight, 0},    // data block: empty
        {10001, nullptr, 0}, // no bytes: empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OP5_setValue(item, c.vid, c.bytes, 0), OP5_OK) << c.vid;
        EXPECT_EQ(OP5_getValueSize(item, c.vid), c.expected) << c.vid;
        EXPECT_NE(OP5_valueHandle(item, c.vid), nullptr) << c.vid; // also when empty
    }
    // Null bytes are accepted with length 0, as in the last case above, but not with a length that
    // claims bytes.
    EXPECT_EQ(OP5_setValue(item, 10000, nullptr, 4), OP5_E_GENERAL);
}

TEST(Op5ValueNodeTest, ValuesReadBackAndKeepInsertionOrder)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    setNumber<uint32_t>(item, 10000, 0xDEADBEEF);
    setNumber<double>(item, 12000, 2.5);
    setNumber<uint8_t>(item, 6000, 200);
    std::vector<uint8_t> big(5000);
    // The counter is a byte and wraps after 255, so the 5000 bytes repeat the run from 0 to 255.
    std::iota(big.begin(), big.end(), 0);
    setBytes(item, 20001, big);
    EXPECT_EQ(valueList(item), (std::vector<uint16_t>{10000, 12000, 6000, 20001}));
    // Overwriting keeps the place and the handle.
    OP5_VALUE handle = OP5_valueHandle(item, 12000);
    setNumber<double>(item, 12000, -1.0);
    EXPECT_EQ(OP5_valueHandle(item, 12000), handle);
    EXPECT_EQ(valueList(item), (std::vector<uint16_t>{10000, 12000, 6000, 20001}));
    EXPECT_EQ(number<double>(item, 12000), -1.0);
    EXPECT_EQ(bytes(item, 20001), big);
    // Index 3 is the last of four values. Past the end the answer is 0, so a caller can walk the
    // list until it meets 0.
    EXPECT_EQ(OP5_getValueListItem(item, 3), 20001);
    EXPECT_EQ(OP5_getValueListItem(item, 4), 0);

    // Deleted and written again: it goes last.
    EXPECT_EQ(OP5_deleteValue(item, 10000), OP5_OK);
    EXPECT_EQ(OP5_deleteValue(item, 10000), OP5_OK); // absent is no error
    EXPECT_EQ(OP5_valueHandle(item, 10000), nullptr);
    EXPECT_EQ(OP5_getValueSize(item, 10000), 0u);
    setNumber<uint32_t>(item, 10000, 1);
    EXPECT_EQ(valueList(item), (std::vector<uint16_t>{12000, 6000, 20001, 10000}));
}

TEST(Op5ValueNodeTest, SetValueAtPlacesANewValueAndKeepsAnOldOnesPlace)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    setNumber<uint32_t>(item, 10000, 1);
    setNumber<uint32_t>(item, 10001, 2);
    const uint32_t three = 3;
    EXPECT_EQ(OP5_setValueAt(item, 10002, 1, &three, 4), OP5_OK);
    EXPECT_EQ(OP5_setValueAt(item, 10003, 0, "abc", 0), OP5_OK);  // size 0 as for OP5_setValue
    EXPECT_EQ(OP5_setValueAt(item, 10004, 99, &three, 4), OP5_OK); // past the end: last
    EXPECT_EQ(OP5_setValueAt(item, 10000, 4, &three, 4), OP5_OK);  // held already: stays
    // From {10000, 10001}, placing 10002 at 1 gives {10000, 10002, 10001}; 10003 then goes to the
    // front and 10004, with 99 beyond the end, to the back. 10000 keeps index 1 although 4 was
    // asked, but takes the new number 3.
    EXPECT_EQ(valueList(item), (std::vector<uint16_t>{10003, 10000, 10002, 10001, 10004}));
    EXPECT_EQ(number<uint32_t>(item, 10000), 3u);
    EXPECT_EQ(OP5_getValueSize(item, 10003), 4u);
    EXPECT_EQ(OP5_getValueIndex(item, 10002), 2);
    EXPECT_EQ(OP5_getValueIndex(item, 10005), -1);
    EXPECT_EQ(OP5_setValueAt(item, 10005, 0, nullptr, 4), OP5_E_GENERAL);
    EXPECT_EQ(OP5_setValueAt(nullptr, 10005, 0, &three, 4), OP5_E_NO_ITEM);
    EXPECT_EQ(OP5_getValueIndex(nullptr, 10000), -1);
    EXPECT_FALSE(OP5_hasValue(nullptr, 10000));
}

// Lookups, positions and the listing with bytes answer from a loaded item's
// records without making value objects; in memory they follow every change.
TEST(Op5ValueNodeTest, ReadsOfALoadedItemLeaveItsRecordsAsTheyAre)
{
    Session written;
    OP5_ITEM item = append(written.root(), 107);
    setNumber<uint32_t>(item, 10000, 7);
    setBytes(item, 20000, {1, 2, 3});
    OP5_setValue(item, 10001, nullptr, 0); // present and empty
    OP5_setUtf8(item, 1002, "name");
    Session s;
    ASSERT_EQ(openImage(s.handle(), image(written.handle())), OP5_OK);
    OP5_ITEM loaded = OP5_getItem(s.root(), 107, 0);
    // The handle is the address of the op5::Item itself, so the cast gives the test a view of
    // isPacked.
    const auto& inside = *reinterpret_cast<const op5::Item*>(loaded);
    ASSERT_TRUE(inside.isPacked());

    auto listed = [&] {
        // The first call has no buffer and only returns the count; the second fills a buffer of
        // that size.
        std::vector<OP5_VALUE_INFO> infos(OP5_getValues(loaded, nullptr, 0));
        EXPECT_EQ(OP5_getValues(loaded, infos.data(), static_cast<uint32_t>(infos.size())), infos.size());
        // The view lists the same.
        uint32_t viewed = 0;
        const OP5_VALUE_INFO* view = OP5_viewValues(loaded, &viewed);
        EXPECT_EQ(viewed, infos.size());
        for (uint32_t i = 0; view && i < viewed && i < infos.size(); ++i) {
            EXPECT_EQ(view[i].vid, infos[i].vid);
            EXPECT_EQ(view[i].size, infos[i].size);
            // Addresses are compared, not contents: both listings must point at the same stored
            // bytes.
            EXPECT_EQ(view[i].bytes, infos[i].bytes);
        }
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> out;
        for (const OP5_VALUE_INFO& info : infos) {
            const auto* from = static_cast<const uint8_t*>(info.bytes);
            // Holds for the empty 10001 too: its size of 0 says that it is empty, not its pointer.
            EXPECT_NE(from, nullptr);
            out.emplace_back(info.vid, std::vector<uint8_t>(from, from + info.size));
        }
        return out;
    };
    using Listing = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;
    // The number 7 is four bytes with the lowest first, and the order is that of writing, which
    // saving and opening must keep.
    const Listing expected{{10000, {7, 0, 0, 0}}, {20000, {1, 2, 3}}, {10001, {}}, {1002, {'n', 'a', 'm', 'e', 0}}};
    // The first pass reads the packed item and the second the same item as value objects; both
    // must give the same answers.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(OP5_hasValue(loaded, 10001));
        EXPECT_FALSE(OP5_hasValue(loaded, 10002));
        EXPECT_EQ(OP5_getValueIndex(loaded, 20000), 1);
        EXPECT_EQ(OP5_getValueIndex(loaded, 10002), -1);
        EXPECT_EQ(listed(), expected);
        char text[8] = {};
        EXPECT_EQ(OP5_getUtf8(loaded, 1002, text, sizeof text), 5u);
        EXPECT_STREQ(text, "name");
        OP5_VALUE_INFO one;
        // Room for one entry gets the first value, while the result is still the full count of 4.
        EXPECT_EQ(OP5_getValues(loaded, &one, 1), 4u);
        EXPECT_EQ(one.vid, 10000);
        // Packed in the first pass only: the delete that ends it finds no 10002 to remove, yet it
        // already turns the records into value objects.
        EXPECT_EQ(inside.isPacked(), pass == 0);
        // In memory from here on.
        ASSERT_EQ(OP5_deleteValue(loaded, 10002), OP5_OK);
    }
    ASSERT_EQ(OP5_deleteValue(loaded, 20000), OP5_OK);
    EXPECT_FALSE(OP5_hasValue(loaded, 20000));
    // With 20000 gone, 10001 moves up from index 2 to 1.
    EXPECT_EQ(OP5_getValueIndex(loaded, 10001), 1);
    EXPECT_EQ(listed(), (Listing{{10000, {7, 0, 0, 0}}, {10001, {}}, {1002, {'n', 'a', 'm', 'e', 0}}}));
}

// A loaded item hands out the list the store keeps, which later views of
// other items leave alone; a changed item lists into the session's buffer,
// which the next view reuses.
TEST(Op5ValueNodeTest, ViewListsTheValuesWhereTheyAre)
{
    Session written;
    OP5_ITEM a = append(written.root(), 107);
    setNumber<uint32_t>(a, 10000, 7);
    OP5_setUtf8(a, 1002, "name");
    OP5_ITEM b = append(written.root(), 107);
    setBytes(b, 20000, {1, 2, 3});
    append(written.root(), 107); // no values
    Session s;
    ASSERT_EQ(openImage(s.handle(), image(written.handle())), OP5_OK);
    OP5_ITEM loadedA = OP5_getItem(s.root(), 107, 0);
    OP5_ITEM loadedB = OP5_getItem(s.root(), 107, 1);
    using Listing = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;
    // Copies ids and bytes out of the view, so that the result no longer depends on the buffer the
    // view lies in.
    auto copy = [](const OP5_VALUE_INFO* view, uint32_t count) {
        Listing out;
        for (uint32_t i = 0; i < count; ++i) {
            const auto* from = static_cast<const uint8_t*>(view[i].bytes);
            out.emplace_back(view[i].vid, std::vector<uint8_t>(from, from + view[i].size));
        }
        return out;
    };
    uint32_t countA = 0;
    uint32_t countB = 0;
    // Both views are taken before either is read: the one of the second item must leave the first
    // intact while the items are packed.
    const OP5_VALUE_INFO* viewA = OP5_viewValues(loadedA, &countA);
    const OP5_VALUE_INFO* viewB = OP5_viewValues(loadedB, &countB);
    const Listing expectedA{{10000, {7, 0, 0, 0}}, {1002, {'n', 'a', 'm', 'e', 0}}};
    EXPECT_EQ(copy(viewA, countA), expectedA);
    EXPECT_EQ(copy(viewB, countB), (Listing{{20000, {1, 2, 3}}}));
    EXPECT_TRUE(reinterpret_cast<const op5::Item*>(loadedA)->isPacked());

    // Set to 7 so that the 0 must be written by the call, for an item without values and for a
    // null item alike.
    uint32_t count = 7;
    EXPECT_EQ(OP5_viewValues(OP5_getItem(s.root(), 107, 2), &count), nullptr);
    EXPECT_EQ(count, 0u);
    count = 7;
    EXPECT_EQ(OP5_viewValues(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0u);

    // Changed items list what they hold now.
    setNumber<uint16_t>(loadedA, 8100, 5);
    // One value goes and another comes, so the count stays 1 and a stale list would show by its
    // id.
    ASSERT_EQ(OP5_deleteValue(loadedB, 20000), OP5_OK);
    setBytes(loadedB, 20001, {9});
    // Each view is now copied before the next is taken, as both items list into the one buffer of
    // the session.
    viewA = OP5_viewValues(loadedA, &countA);
    EXPECT_EQ(copy(viewA, countA),
              (Listing{{10000, {7, 0, 0, 0}}, {1002, {'n', 'a', 'm', 'e', 0}}, {8100, {5, 0}}}));
    viewB = OP5_viewValues(loadedB, &countB);
    EXPECT_EQ(copy(viewB, countB), (Listing{{20001, {9}}}));
}

TEST(Op5ValueNodeTest, GetValueCopiesAtMostTheLengthAndReturnsTheCount)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    setBytes(item, 20000, {1, 2, 3, 4, 5, 6});
    // Starts as zeros, so out[4] still being 0 shows that the copy stopped after four bytes.
    uint8_t out[8] = {};
    EXPECT_EQ(OP5_getValue(item, 20000, out, 4), 4u);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(out[4], 0);
    // The result is the number of bytes copied, 6 of the 8 allowed. A short buffer got 4 above,
    // not the full size as the text getters return, so the size must come from OP5_getValueSize.
    EXPECT_EQ(OP5_getValue(item, 20000, out, 8), 6u);
    EXPECT_EQ(OP5_getValue(item, 20001, out, 8), 0u);
    EXPECT_EQ(OP5_getValue(item, 20000, nullptr, 0), 0u);
}

TEST(Op5ValueNodeTest, DataBlocksSetBothValues)
{
    Session s;
    OP5_ITEM item = append(s.root(), 136);
    // All sizes go into the same item, so each insert after the first also replaces a block of
    // another size.
    for (size_t size : {size_t(1), size_t(4095), size_t(4096), size_t(70000)}) {
        std::vector<uint8_t> data(size);
        // The pattern starts at the size modulo 256: 1, 255, 0 and 112. The first byte thus
        // differs each time, and bytes left from the block before would show.
        std::iota(data.begin(), data.end(), uint8_t(size));
        const OP5_PARAMS source{OP5_KIND_MEMORY, 0, data.size(), reinterpret_cast<uintptr_t>(data.data())};
        // A data block is two values that must agree: the bytes, and their length as a 32-bit
        // number.
        ASSERT_EQ(OP5_insertData(item, &source, 0), OP5_OK);
        EXPECT_EQ(bytes(item, OP5_VID_DATA), data);
        EXPECT_EQ(number<uint32_t>(item, OP5_VID_DATA_SIZE), size);
        EXPECT_NE(OP5_getValuePtr(item, OP5_VID_DATA), nullptr);
    }
    EXPECT_EQ(OP5_allocData(item, 10), OP5_OK);
    // The 70000 bytes of the last insert are gone; the new block is ten zeros.
    EXPECT_EQ(bytes(item, OP5_VID_DATA), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(number<uint32_t>(item, OP5_VID_DATA_SIZE), 10u);
    EXPECT_EQ(OP5_insertData(item, nullptr, 0), OP5_E_GENERAL);
    const OP5_PARAMS strange{77, 0, 0, 0};
    // A kind that is not accepted here fails with the same status as missing parameters.
    EXPECT_EQ(OP5_insertData(item, &strange, 0), OP5_E_GENERAL);
}

TEST(Op5ValueNodeTest, DataBlockFromAFile)
{
    TempDir dir;
    const std::vector<uint8_t> content = bytesOf("file content\n");
    writeFile(dir / "data.bin", content);
    Session s;
    OP5_ITEM item = append(s.root(), 136);
    const std::u16string path = widen((dir / "data.bin").string());
    const OP5_PARAMS source = pathParams(path);
    ASSERT_EQ(OP5_insertData(item, &source, 0), OP5_OK);
    EXPECT_EQ(bytes(item, OP5_VID_DATA), content);
    const std::u16string missing = widen((dir / "missing.bin").string());
    const OP5_PARAMS none = pathParams(missing);
    EXPECT_EQ(OP5_insertData(item, &none, 0), OP5_E_FILE);
    // The status only says that a file failed; the text must also name which one.
    EXPECT_NE(s.error().find("missing.bin"), std::string::npos);
}

TEST(Op5ValueNodeTest, WriteValuePatchesAndExtends)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    setBytes(item, 20000, {1, 2, 3, 4});
    const uint8_t patch[3] = {9, 9, 9};
    // Three bytes from offset 2 end at 5, one past the old size of 4: two bytes are overwritten
    // and one is added.
    EXPECT_EQ(OP5_writeValue(item, 20000, 2, patch, 3), OP5_OK);
    EXPECT_EQ(bytes(item, 20000), (std::vector<uint8_t>{1, 2, 9, 9, 9}));
    // The value holds 5 bytes now, so a write at 9 would leave a gap and is refused.
    EXPECT_EQ(OP5_writeValue(item, 20000, 9, patch, 3), OP5_E_RANGE);
    // An absent value counts as empty, so a write at offset 0 creates it.
    EXPECT_EQ(OP5_writeValue(item, 20002, 0, patch, 2), OP5_OK);
    EXPECT_EQ(bytes(item, 20002), (std::vector<uint8_t>{9, 9}));
}

TEST(Op5ValueNodeTest, HashFollowsTheBytes)
{
    Session s;
    OP5_ITEM a = append(s.root(), 107);
    OP5_ITEM b = append(s.root(), 107);
    setNumber<uint32_t>(a, 10000, 5);
    setNumber<uint32_t>(b, 10000, 5);
    EXPECT_EQ(OP5_getValueHash(a, 10000), OP5_getValueHash(b, 10000));
    // 0 is the answer for an absent value, as the last check shows, so the hash of this present
    // one must differ from it.
    EXPECT_NE(OP5_getValueHash(a, 10000), 0);
    setNumber<uint32_t>(b, 10000, 6);
    EXPECT_NE(OP5_getValueHash(a, 10000), OP5_getValueHash(b, 10000));
    EXPECT_EQ(OP5_getValueHash(a, 10001), 0);
}

TEST(Op5ValueNodeTest, Equality)
{
    Session s;
    OP5_ITEM a = append(s.root(), 107);
    OP5_ITEM b = append(s.root(), 107);
    EXPECT_TRUE(OP5_isValueEqual(10000, a, b)); // both absent
    EXPECT_TRUE(OP5_areValuesEqual(a, b));
    setNumber<uint32_t>(a, 10000, 5);
    EXPECT_FALSE(OP5_isValueEqual(10000, a, b));
    setNumber<uint32_t>(b, 10000, 5);
    EXPECT_TRUE(OP5_isValueEqual(10000, a, b));
    // Texts compare as text: the same word in Windows-1252 and in UTF-8.
    const uint8_t ansi[] = {'c', 'a', 'f', 0xE9, 0};
    EXPECT_EQ(OP5_setValue(a, 1002, ansi, sizeof ansi), OP5_OK);
    EXPECT_EQ(OP5_setUtf8(b, 1002, "caf\xC3\xA9"), OP5_OK);
    // The stored bytes differ, 5 in a against 7 with the longer é and the marker in b, so
    // comparing bytes alone would call them unequal.
    EXPECT_TRUE(OP5_isValueEqual(1002, a, b));
    // Values in another order are still equal as a set.
    setNumber<uint16_t>(b, 8000, 1);
    EXPECT_FALSE(OP5_areValuesEqual(a, b));
    setNumber<uint16_t>(a, 8000, 1);
    EXPECT_TRUE(OP5_areValuesEqual(a, b));
    EXPECT_FALSE(OP5_areValuesEqual(a, nullptr));
}

// Comparing and hashing read the loaded records of both items as they are.
TEST(Op5ValueNodeTest, EqualityAndHashLeaveLoadedItemsAsTheyWereRead)
{
    Session written;
    for (int i = 0; i < 3; ++i) {
        OP5_ITEM item = append(written.root(), 107);
        // Only the third item differs, and only in this number: the first two are equal as a
        // whole, while the third shares just its text with them.
        setNumber<uint32_t>(item, 10000, i == 2 ? 6u : 5u);
        EXPECT_EQ(OP5_setUtf8(item, 1002, "caf\xC3\xA9"), OP5_OK);
    }
    Session s;
    ASSERT_EQ(openImage(s.handle(), image(written.handle())), OP5_OK);
    OP5_ITEM a = OP5_getItem(s.root(), 107, 0);
    OP5_ITEM b = OP5_getItem(s.root(), 107, 1);
    OP5_ITEM c = OP5_getItem(s.root(), 107, 2);
    EXPECT_TRUE(OP5_isValueEqual(10000, a, b));
    EXPECT_FALSE(OP5_isValueEqual(10000, a, c));
    EXPECT_TRUE(OP5_isValueEqual(1002, a, c));
    EXPECT_TRUE(OP5_isValueEqual(10001, a, c)); // both absent
    EXPECT_TRUE(OP5_areValuesEqual(a, b));
    EXPECT_FALSE(OP5_areValuesEqual(a, c));
    EXPECT_EQ(OP5_getValueHash(a, 10000), OP5_getValueHash(b, 10000));
    EXPECT_NE(OP5_getValueHash(a, 10000), OP5_getValueHash(c, 10000));
    for (OP5_ITEM item : {a, b, c})
        EXPECT_TRUE(reinterpret_cast<const op5::Item*>(item)->isPacked());
    // A loaded item and a built one compare by their bytes all the same.
    OP5_ITEM built = append(s.root(), 108);
    setNumber<uint32_t>(built, 10000, 5);
    EXPECT_EQ(OP5_setUtf8(built, 1002, "caf\xC3\xA9"), OP5_OK);
    // The items have types 107 and 108, so only their values count here. Both orders are asked
    // because one side is packed and the other is not.
    EXPECT_TRUE(OP5_areValuesEqual(a, built));
    EXPECT_TRUE(OP5_areValuesEqual(built, a));
    EXPECT_EQ(OP5_getValueHash(a, 10000), OP5_getValueHash(built, 10000));
    EXPECT_TRUE(reinterpret_cast<const op5::Item*>(a)->isPacked());
}

// A session ends without visiting the values that hold nothing of their own;
// those that hold bytes are still ended with it, however they came by them.
TEST(Op5ValueNodeTest, ASessionEndsTheBytesItsValuesKeep)
{
    // The use count of this one array is what the test measures: each value that shares it adds
    // one, and each that lets go takes one away.
    const auto bytes = std::make_shared<std::array<uint8_t, 64>>();
    const auto* start = bytes->data();
    auto* first = new op5::Session();
    auto* second = new op5::Session();
    op5::ValueNode* shared = first->makeValue(4000);
    shared->assignShared(*first, bytes, start, 64);
    op5::ValueNode* copied = second->makeValue(4000);
    // The copy crosses sessions and takes its own share of the array, so it does not depend on the
    // first session living on.
    copied->assignFrom(*second, *shared, *first);
    op5::ValueNode* inlined = first->makeValue(4001);
    inlined->assignShared(*first, bytes, start, 48);
    inlined->assignCopy(*first, "short", 6); // now inline: the bytes went then
    op5::ValueNode* deleted = first->makeValue(4002);
    deleted->assignShared(*first, bytes, start, 32);
    // Deleting gives up the share at once, while the session is still alive.
    deleted->markDeleted(*first);
    for (int i = 0; i < 5000; ++i) // values of their own, in many blocks
        first->makeValue(4003)->assignCopy(*first, "short", 6);
    // inlined and deleted each took a share and gave it back, so they add nothing to the 3.
    EXPECT_EQ(bytes.use_count(), 3); // this test, shared and copied
    // Ends the share held by shared, which must be found among thousands of values that hold no
    // outside bytes: 3 becomes 2.
    delete first;
    EXPECT_EQ(bytes.use_count(), 2);
    // Read while the second session still lives, as its end takes the copied value with it.
    EXPECT_EQ(std::memcmp(copied->data(), start, 64), 0) << "a copy keeps what another session shared";
    delete second;
    EXPECT_EQ(bytes.use_count(), 1);
}

} // namespace
