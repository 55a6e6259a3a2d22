#include <opalite/BitStringStore.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

namespace {

class BitStringStoreTest : public ::testing::Test {
protected:
    template <class T>
    T get(OP5_ITEM of, uint16_t vid)
    {
        T value{};
        EXPECT_EQ(OP5_getValue(of, vid, &value, sizeof value), sizeof value) << vid;
        return value;
    }
    template <class T>
    void put(OP5_ITEM of, uint16_t vid, T value)
    {
        ASSERT_EQ(OP5_setValue(of, vid, &value, sizeof value), 0u) << vid;
    }

    Opalite5::Session session;
    OP5_ITEM item = Opalite5::appendItem(session.root(), TID_BIT_STRING);
};

TEST_F(BitStringStoreTest, SetRoundTripsThroughAPlainStoreItem)
{
    BitStringSet set;
    set.matchOnValue = true;
    set.mask = 0x1'0000'00FFull;
    set.items = {{5, 0x3, zarn::String(u"Low")}, {1, 0x1'0000'0000ull, zarn::String(u"High \u00B0")}, {5, 0, {}}};
    Opalite5::saveBitStringSet(set, item);
    EXPECT_EQ(get<uint8_t>(item, VID_KEY_ID), 1);
    EXPECT_EQ(get<uint16_t>(item, VID_BITMASK), 0x00FF);
    EXPECT_EQ(get<uint32_t>(item, VID_LONG_BITMASK), 0x00FFu);
    EXPECT_EQ(get<uint64_t>(item, VID_BITMASK_64), 0x1'0000'00FFull);
    ASSERT_EQ(OP5_getItemCount(item, TID_GROUP), 3u);
    OP5_ITEM second = OP5_getItem(item, TID_GROUP, 1);
    EXPECT_EQ(get<uint16_t>(second, VID_PRIORITY), 1);
    EXPECT_EQ(get<uint64_t>(second, VID_BITMASK_64), 0x1'0000'0000ull);
    EXPECT_EQ(Opalite5::getStringValue(second, VID_VARSTR), u"High \u00B0");

    BitStringSet loaded;
    Opalite5::loadBitStringSet(loaded, item);
    EXPECT_TRUE(loaded.sameSettings(set));
    ASSERT_EQ(loaded.byPriority.size(), 3u);
    EXPECT_EQ(loaded.byPriority[0].text, u"High \u00B0");
    EXPECT_EQ(loaded.byPriority[1].text, u"Low");

    // A shorter set replaces the entries; mask 0 deletes the three masks.
    set.items.resize(1);
    set.mask = 0;
    Opalite5::saveBitStringSet(set, item);
    EXPECT_EQ(OP5_getItemCount(item, TID_GROUP), 1u);
    for (uint16_t vid : {VID_BITMASK, VID_LONG_BITMASK, VID_BITMASK_64})
        EXPECT_EQ(OP5_valueHandle(item, vid), nullptr) << vid;
}

TEST_F(BitStringStoreTest, MasksAreReadWidestOnTheItemAndFirstNonZeroPerEntry)
{
    struct Case {
        const char* what;
        bool wide, middle, narrow;
        uint64_t wideValue, middleValue, narrowValue;
        uint64_t itemMask, entryMask;
    };
    const Case cases[] = {
        {"all three", true, true, true, 0, 0x1234, 0xFF, 0, 0x1234},
        {"wide only non-zero", true, true, true, 0x1'0000'0000ull, 0, 0, 0x1'0000'0000ull, 0x1'0000'0000ull},
        {"middle and narrow", false, true, true, 0, 0x10, 0x20, 0x10, 0x10},
        {"narrow only", false, false, true, 0, 0, 0x20, 0x20, 0x20},
        {"none", false, false, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OP5_ITEM sensor = Opalite5::appendItem(session.root(), TID_BIT_STRING);
        OP5_ITEM entry = Opalite5::appendItem(sensor, TID_GROUP);
        for (OP5_ITEM target : {sensor, entry}) {
            if (c.wide)
                put<uint64_t>(target, VID_BITMASK_64, c.wideValue);
            if (c.middle)
                put<uint32_t>(target, VID_LONG_BITMASK, uint32_t(c.middleValue));
            if (c.narrow)
                put<uint16_t>(target, VID_BITMASK, uint16_t(c.narrowValue));
        }
        BitStringSet set;
        Opalite5::loadBitStringSet(set, sensor);
        EXPECT_EQ(set.mask, c.itemMask);
        ASSERT_EQ(set.items.size(), 1u);
        EXPECT_EQ(set.items[0].mask, c.entryMask);
        // No stored mode: one item is in value order.
        EXPECT_TRUE(set.matchOnValue);
    }
}

TEST_F(BitStringStoreTest, AnEqualSetWritesNothingAndARefusedSetLeavesTheItem)
{
    BitStringSet old;
    old.mask = 0xF;
    old.items = {{1, 1, zarn::String(u"one")}};
    Opalite5::saveBitStringSet(old, item);
    OP5_ITEM entry = OP5_getItem(item, TID_GROUP, 0);
    // A value the writer would rewrite if it wrote at all.
    ASSERT_EQ(OP5_deleteValue(entry, VID_LONG_BITMASK), 0u);
    Opalite5::saveBitStringSet(old, item);
    EXPECT_EQ(OP5_valueHandle(entry, VID_LONG_BITMASK), nullptr);
    EXPECT_EQ(OP5_getItem(item, TID_GROUP, 0), entry);

    BitStringSet huge;
    huge.items.resize(65536);
    EXPECT_THROW(Opalite5::saveBitStringSet(huge, item), zarn::Exception);
    BitStringSet kept;
    Opalite5::loadBitStringSet(kept, item);
    EXPECT_TRUE(kept.sameSettings(old));
}

} // namespace
