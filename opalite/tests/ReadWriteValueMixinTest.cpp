/*
 * Checks typed and text access to values in an item store at three levels: the ValueInterface
 * templates, a LegacySession acting on its current item, and free functions on a bare item handle.
 * The interface tests go through a wrapper that forwards to the store and counts writes, so they
 * can tell a skipped write from a repeated one. The last tests walk an item's children with
 * ItemIterator and erase some during the walk. Each fixture builds its own session, and the tests
 * often read the store back directly rather than trust the layer under test.
 */
#include <opalite/ItemIterator.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite/ValueInterface.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "StoreTestIds.h"

using namespace Opalite5;

namespace {

using storetestids::kTid;
using storetestids::kNameVid;
// The vid decides the width of its value: as used below, 6000 holds 1 byte, 8000 holds 2, 10000
// holds 4 and 12000 holds 8. Changing a number here can break the width tests.
constexpr uint16_t kU8Vid = 6000;
constexpr uint16_t kU16Vid = 8000;
constexpr uint16_t kI32Vid = 10000;
constexpr uint16_t kDoubleVid = 12000;
constexpr uint16_t kOtherTextVid = 2001;

// A value interface straight over a store item that counts the writes.
class CountingItem : public ValueInterface {
public:
    // Only the handle is kept; destroying the wrapper does not delete the item.
    explicit CountingItem(OP5_ITEM item) : item_(item) {}

    bool getValue(uint16_t vid, void* buffer, uint32_t size) const override
    {
        // The two store calls report success in opposite ways: a read returns the bytes copied, so
        // nonzero is good, while a write returns zero when it worked.
        return OP5_getValue(item_, vid, buffer, size) != 0;
    }
    bool setValue(uint16_t vid, const void* buffer, uint32_t size) override
    {
        // Counted before the store call, so a refused write counts too. Only setValue and setUtf16
        // count; setText, setUtf8, insertData and deleteValue leave the counter alone.
        ++writes;
        return OP5_setValue(item_, vid, buffer, size) == 0;
    }
    bool hasValue(uint16_t vid) const override { return OP5_valueHandle(item_, vid) != nullptr; }
    bool valueList(std::vector<uint16_t>& vids) const override
    {
        getValueList(item_, vids);
        return true;
    }
    // Takes no item, so a vid's width is known even while the item has no such value.
    uint32_t vidSize(uint16_t vid, uint32_t flags) const override { return OP5_vidSize(vid, flags); }
    uint32_t valueSize(uint16_t vid) const override { return OP5_getValueSize(item_, vid); }
    bool isTextVid(uint16_t) const override { return false; }
    bool isLongTextVid(uint16_t) const override { return false; }
    bool deleteValue(uint16_t vid) override { return OP5_deleteValue(item_, vid) == 0; }
    bool setText(uint16_t vid, const char* text) override { return OP5_setValue(item_, vid, text, 0) == 0; }
    bool setUtf8(uint16_t vid, const char* text) override { return OP5_setUtf8(item_, vid, text) == 0; }
    bool setUtf16(uint16_t vid, const char16_t* text) override
    {
        ++writes;
        return OP5_setUtf16(item_, vid, text) == 0;
    }
    bool insertData(uint32_t size, const void* bytes) override
    {
        // The namespace is needed: inside the class the plain name finds this two-argument member
        // and hides the free function.
        return Opalite5::insertData(item_, size, bytes) == 0;
    }
    bool insertDataFromFile(const zarn::String&) override { return false; }
    bool getRawString(uint16_t vid, std::string& text) const override
    {
        return Opalite5::getRawString(item_, vid, text);
    }
    bool getUtf8(uint16_t vid, std::string& text) const override { return Opalite5::getUtf8(item_, vid, text); }
    bool getUtf16(uint16_t vid, std::u16string& text) const override
    {
        return Opalite5::getUtf16(item_, vid, text);
    }
    uint32_t getUtf8Buffer(uint16_t vid, char* buffer, uint32_t size) const override
    {
        return OP5_getUtf8(item_, vid, buffer, size);
    }
    uint32_t getUtf16Buffer(uint16_t vid, char16_t* buffer, uint32_t size) const override
    {
        return OP5_getUtf16(item_, vid, buffer, size);
    }

    int writes = 0;

private:
    OP5_ITEM item_;
};

template <class T>
void expectRoundTrip(ValueInterface& values, uint16_t vid, T value)
{
    // T is spelled out at each call because the type's size must match the vid. The target starts
    // at zero and callers pass nonzero values, so a read that stored nothing would fail the
    // comparison.
    EXPECT_TRUE(values.insertValueT<T>(vid, value));
    T read{};
    EXPECT_TRUE(values.getValueTP<T>(vid, &read));
    EXPECT_EQ(read, value);
}

template <class T>
void expectWidthRefused(ValueInterface& values, uint16_t vid)
{
    T value{};
    // ADD_FAILURE neither throws nor returns, so the write half below still runs when the read was
    // not refused. The exact text shows which of the two checks fired.
    try {
        values.getValueTP<T>(vid, &value);
        ADD_FAILURE() << "read of " << vid << " not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "ValueInterface::getValueTP: incorrect sizeof");
    }
    try {
        values.insertValueT<T>(vid, value);
        ADD_FAILURE() << "write of " << vid << " not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "ValueInterface::insertValueT: incorrect sizeof");
    }
}

class ReadWriteValueMixinTest : public ::testing::Test {
protected:
    Session session;
    // Must stay below session: members are built in declaration order, and this initializer
    // already appends an item under the session's root.
    CountingItem values{appendItem(session.root(), kTid)};
};

TEST_F(ReadWriteValueMixinTest, TypedValuesOfEveryWidthRoundTrip)
{
    expectRoundTrip<unsigned char>(values, kU8Vid, 200);
    expectRoundTrip<unsigned short>(values, kU16Vid, 65000);
    expectRoundTrip<int>(values, kI32Vid, -123456);
    expectRoundTrip<double>(values, kDoubleVid, -2.5);
    // A missing value reads false and leaves the target alone.
    double untouched = 7.0;
    EXPECT_FALSE(values.getValueTP<double>(12001, &untouched));
    EXPECT_EQ(untouched, 7.0);
}

TEST_F(ReadWriteValueMixinTest, WidthMismatchThrowsAndTouchesNothing)
{
    // Covers both directions: types too narrow, such as 1 byte for a 2-byte vid, and one too wide,
    // 8 bytes for a 4-byte vid.
    expectWidthRefused<unsigned char>(values, kU16Vid);
    expectWidthRefused<unsigned short>(values, kI32Vid);
    expectWidthRefused<int>(values, kDoubleVid);
    expectWidthRefused<double>(values, kI32Vid);
    expectWidthRefused<int>(values, 20000);  // unknown VID: no fixed size
    EXPECT_EQ(values.writes, 0);
    // Looks in the store itself, which would also reveal a value written by a path the counter
    // misses.
    EXPECT_TRUE(valueList(OP5_getItem(session.root(), kTid, 0)).empty());
}

TEST_F(ReadWriteValueMixinTest, SetStringIfChangedWritesOnlyADifferentText)
{
    EXPECT_TRUE(values.setStringIfChanged(kNameVid, u"Oil \u00B0C"));
    EXPECT_EQ(values.writes, 1);
    EXPECT_FALSE(values.setStringIfChanged(kNameVid, u"Oil \u00B0C"));
    EXPECT_EQ(values.writes, 1);
    // Same length as the stored text and different only in the last character, so comparing
    // lengths would not be enough.
    EXPECT_TRUE(values.setStringIfChanged(kNameVid, u"Oil \u00B0F"));
    EXPECT_EQ(values.writes, 2);
    // An empty text over a missing value is still written: it makes the value.
    EXPECT_TRUE(values.setStringIfChanged(kOtherTextVid, u""));
    EXPECT_TRUE(values.hasValue(kOtherTextVid));
    EXPECT_FALSE(values.setStringIfChanged(kOtherTextVid, u""));
    EXPECT_EQ(values.writes, 3);
}

TEST(LegacySessionValueTest, TypedValuesActOnTheCurrentItem)
{
    LegacySession session;
    ASSERT_TRUE(session.appendItem(kTid));
    // Appending made the new item current. Its handle is kept so the store can be checked without
    // going through the session.
    OP5_ITEM child = session.currentItem();
    EXPECT_TRUE(session.insertValueT<unsigned short>(kU16Vid, 4321));
    uint16_t read = 0;
    ASSERT_EQ(OP5_getValue(child, kU16Vid, &read, sizeof read), sizeof read);
    EXPECT_EQ(read, 4321);
    unsigned short typed = 0;
    EXPECT_TRUE(session.getValueTP(kU16Vid, &typed));
    EXPECT_EQ(typed, 4321);
    EXPECT_THROW(session.insertValueT<double>(kU16Vid, 1.0), zarn::InternalException);

    EXPECT_TRUE(session.setStringIfChanged(kNameVid, u"Lap"));
    EXPECT_FALSE(session.setStringIfChanged(kNameVid, u"Lap"));
    EXPECT_EQ(getStringValue(child, kNameVid), u"Lap");

    // Back at the root, the child's values are not seen.
    session.setCurrentItem(session.root());
    EXPECT_FALSE(session.hasValue(kNameVid));
    EXPECT_FALSE(session.getValueTP(kU16Vid, &typed));
}

TEST_F(ReadWriteValueMixinTest, SetValueTWritesOnlyAChangedValue)
{
    // Missing: written.
    EXPECT_TRUE(values.setValueT<unsigned char>(kU8Vid, 3));
    EXPECT_EQ(values.writes, 1);
    // The same: no write, so no undo step either.
    EXPECT_FALSE(values.setValueT<unsigned char>(kU8Vid, 3));
    EXPECT_EQ(values.writes, 1);
    EXPECT_TRUE(values.setValueT<unsigned char>(kU8Vid, 4));
    EXPECT_EQ(values.writes, 2);

    // Values are compared as numbers, not as bytes. The two zeros are equal, so the second is not
    // written; NaN never equals itself, so it is written each time. That makes three more writes,
    // 2 + 3 = 5.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(values.setValueT(kDoubleVid, -0.0));
    EXPECT_FALSE(values.setValueT(kDoubleVid, +0.0));
    EXPECT_TRUE(values.setValueT(kDoubleVid, nan));
    EXPECT_TRUE(values.setValueT(kDoubleVid, nan));
    EXPECT_EQ(values.writes, 5);

    // The width is checked by the read, with the read's text.
    try {
        // setValueT reads the old value first, so a wrong width throws before any write and the
        // count stays at 5.
        values.setValueT<unsigned char>(kU16Vid, 1);
        ADD_FAILURE() << "not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "ValueInterface::getValueTP: incorrect sizeof");
    }
    EXPECT_EQ(values.writes, 5);
}

TEST_F(ReadWriteValueMixinTest, GetValueOrAndSetValueIfChangedWorkOnBareItems)
{
    OP5_ITEM item = OP5_getItem(session.root(), kTid, 0);
    bool found = true;
    EXPECT_EQ(getValueOr<int32_t>(item, kI32Vid, -1, &found), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(getValueOr<uint16_t>(item, kU16Vid, 9), 9);

    // Only the size matters here, not the sign: -2 is stored as two bytes that read back unsigned
    // as 65534, or 0xFFFE.
    EXPECT_TRUE(setValueIfChanged<int16_t>(item, kU16Vid, -2));
    EXPECT_FALSE(setValueIfChanged<int16_t>(item, kU16Vid, -2));
    EXPECT_EQ(getValueOr<uint16_t>(item, kU16Vid, 9), 0xFFFE);
    // A stored value shorter than the type reads as missing.
    EXPECT_EQ(getValueOr<int32_t>(item, kU16Vid, -1, &found), -1);
    EXPECT_FALSE(found);

    EXPECT_TRUE(setValueIfChanged<int8_t>(item, kU8Vid, 5));
    EXPECT_FALSE(setValueIfChanged<int8_t>(item, kU8Vid, 5));
    EXPECT_TRUE(setValueIfChanged(item, kDoubleVid, 1.5));
    EXPECT_FALSE(setValueIfChanged(item, kDoubleVid, 1.5));
    EXPECT_TRUE(setValueIfChanged(item, kDoubleVid, std::nan("")));
    EXPECT_TRUE(setValueIfChanged(item, kDoubleVid, std::nan("")));
    EXPECT_EQ(getValueOr<int32_t>(item, kI32Vid, 0, &found), 0);
    EXPECT_TRUE(setValueIfChanged<int32_t>(item, kI32Vid, 77));
    EXPECT_EQ(getValueOr<int32_t>(item, kI32Vid, 0, &found), 77);
    EXPECT_TRUE(found);
    // A store refusal is a false answer, not a throw.
    EXPECT_FALSE(setValueIfChanged<int32_t>(nullptr, kI32Vid, 1));
}

class ItemIteratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = appendItem(session.root(), kTid);
        for (int32_t id = 0; id < 5; ++id) {
            OP5_ITEM child = appendItem(parent, kTid);
            OP5_setValue(child, kI32Vid, &id, sizeof id);
        }
    }
    // Uses a fresh iterator, so it does not disturb the one under test. An id of -1 would mark a
    // child without a readable value.
    std::vector<int32_t> ids() const
    {
        std::vector<int32_t> out;
        ItemIterator it(parent, kTid);
        while (OP5_ITEM child = it.next())
            out.push_back(getValueOr<int32_t>(child, kI32Vid, -1));
        return out;
    }

    Session session;
    OP5_ITEM parent = nullptr;
};

TEST_F(ItemIteratorTest, EraseCurrentBeforeTheFirstStepDeletesNothing)
{
    ItemIterator it(parent, kTid);
    it.eraseCurrent();
    EXPECT_EQ(ids(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // The early erase did not use up a step either: the walk still starts at the first child.
    EXPECT_EQ(it.next(), OP5_getItem(parent, kTid, 0));
}

TEST_F(ItemIteratorTest, EraseCurrentInALoopVisitsEveryChildOnce)
{
    // Erase the odd ones: the walk still sees every child, in order.
    std::vector<int32_t> seen;
    ItemIterator it(parent, kTid);
    while (OP5_ITEM child = it.next()) {
        // Read before the erase, since the child is gone afterwards.
        const int32_t id = getValueOr<int32_t>(child, kI32Vid, -1);
        seen.push_back(id);
        if (id % 2)
            it.eraseCurrent();
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ids(), (std::vector<int32_t>{0, 2, 4}));

    // Erasing after every step deletes them all, and the loop ends.
    ItemIterator all(parent, kTid);
    int steps = 0;
    while (all.next()) {
        all.eraseCurrent();
        // Stops the test if erasing ever kept the walk from ending. Three children, 0, 2 and 4,
        // are left, so three steps are expected.
        ASSERT_LT(++steps, 10);
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(OP5_getItemCount(parent, kTid), 0u);
}

} // namespace
