// A sensor's conversion as a value: the gain codes both ways, reciprocal,
// scale and offset, a function table in place of the scalar part, and a bit
// string's items read with it; odd stores throw only the document fault.
#include <setup/channels/ChannelScaling.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/FunctionTable.h>
#include <setup/sensors/SensorProperties.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using zarn::RCPtr;

namespace channelscaling_test {

// Fixture that gives each test a new model with its own undo history. The helpers insert sensor
// items under the root item and store values in them; a test then loads a ChannelScaling from such
// an item and compares its conversions, forwards and back, with worked numbers.
class ChannelScalingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = SetupModel::createNew(1);
        model->setUndoHandler(&history);
    }
    // The model holds the address of the history member. Members are destroyed in reverse order,
    // so the history goes before the model; detaching it here keeps the model from reaching a dead
    // history.
    void TearDown() override { model->setUndoHandler(nullptr); }

    // Checks with EXPECT because ASSERT macros need a function returning void. A failed insert is
    // therefore reported, but the null item still goes back to the caller.
    RCPtr<SetupItem> newItem(uint16_t tid) const
    {
        RCPtr<SetupItem> item = model->rootItem()->insertItem(tid, -1);
        EXPECT_TRUE(item);
        return item;
    }
    // T sets the stored width through sizeof, so callers spell it out: put<uint8_t>(item, vid, 1)
    // stores one byte, where a deduced int would store four. A failed ASSERT leaves only this
    // helper, and the test itself runs on.
    template <class T>
    static void put(SetupItem& item, uint16_t vid, T value)
    {
        ASSERT_TRUE(item.setValue(vid, &value, sizeof value)) << vid;
    }
    // A scalar sensor with the values given; the others left out.
    RCPtr<SetupItem> scalar(std::optional<uint8_t> gain, bool isSigned, double scale = 1.0, double offset = 0.0,
                            bool reciprocal = false) const
    {
        RCPtr<SetupItem> sensor = newItem(TID_SCALAR);
        // Only the gain can be missing from the store; the other four values are written even when
        // they equal their defaults. With nullopt the load has to supply the gain itself.
        if (gain)
            put<uint8_t>(*sensor, VID_GAIN, *gain);
        put<uint8_t>(*sensor, VID_SIGNED, isSigned ? 1 : 0);
        put<double>(*sensor, VID_MULTIPLIER, scale);
        put<double>(*sensor, VID_OFFSET, offset);
        put<uint8_t>(*sensor, VID_RECIPROCAL, reciprocal ? 1 : 0);
        return sensor;
    }
    // A bit-string sensor with one entry per (priority, number) pair.
    RCPtr<SetupItem> bitString(const std::vector<std::pair<uint16_t, uint64_t>>& entries) const
    {
        RCPtr<SetupItem> sensor = newItem(TID_BIT_STRING);
        const RCPtr<SetupGroup> group = sensor->group(TID_GROUP, 1);
        // Entries go in as the caller lists them, not sorted by priority, so any sorted order seen
        // later comes from the load.
        for (const auto& [priority, number] : entries) {
            const RCPtr<SetupItem> entry = group->insertItem(-1);
            put<uint16_t>(*entry, VID_PRIORITY, priority);
            put<uint64_t>(*entry, VID_BITMASK_64, number);
            entry->setUtf8(VID_VARSTR, std::to_string(number).c_str());
        }
        return sensor;
    }

    std::shared_ptr<SetupModel> model;
    zarn::CommandHistory history;
};

TEST_F(ChannelScalingTest, WithoutASensorValuesPassUnchanged)
{
    ChannelScaling scaling;
    scaling.stamp = 7;
    // Loads a sensor that changes every scalar setting first, so the null load that follows has
    // something to reset. If any of it stayed behind, 1234.7 would not come back unchanged.
    scaling.load(scalar(3, true, 2.0, 1.0, true));
    scaling.load(nullptr);
    // Code 10 takes the value as it is, without picking a field out of it; the next test passes
    // -3.5 through it both ways.
    EXPECT_EQ(scaling.gain, 10);
    EXPECT_EQ(scaling.stamp, 0u);
    EXPECT_FALSE(scaling.table);
    EXPECT_FALSE(scaling.bitStrings);
    EXPECT_DOUBLE_EQ(scaling.toOutput(1234.7), 1234.7);
    EXPECT_DOUBLE_EQ(scaling.toInput(1234.7), 1234.7);
    EXPECT_TRUE(scaling.isIdentity());
}

// The raw field picked out by the gain code, and the value packed back.
TEST_F(ChannelScalingTest, GainCodesPickTheRawFieldAndPackItBack)
{
    // Code 0 takes 16 bits, 1 the low byte and 9 the high byte. Unsigned 0x12FF under code 1 gives
    // 0xFF, and 0x1234 under code 9 gives 0x12, which packs back to 0x1200 with the low byte zero.
    // Signed 0x8000 under code 9 reads 0x80 as -128.
    const struct Case {
        std::optional<uint8_t> gain;
        bool isSigned;
        double input;
        double raw;
        // Input for the way back, kept apart from raw so that values too wide for the field can be
        // tried: 70000 wraps to 70000 - 65536 = 4464 in 16 bits, and 0x1FF keeps only 0xFF in the
        // low byte.
        double packedFrom;
        double packed;
    } cases[] = {
        {0, true, 65535, -1, -1, 65535},
        {0, false, 65535, 65535, 70000, 70000 - 65536},
        {1, true, 0x00FF, -1, 255, 255},
        {1, false, 0x12FF, 0xFF, 0x1FF, 0xFF},
        {9, false, 0x1234, 0x12, 0x12, 0x1200},
        {9, true, 0x8000, -128, -128, 0x8000},
        {10, true, -3.5, -3.5, -3.5, -3.5},
        {std::nullopt, false, 2.25, 2.25, 2.25, 2.25},
    };
    for (const Case& c : cases) {
        // The gain is cast to int because a uint8_t would print as a character; -1 stands for a
        // gain that was not stored.
        SCOPED_TRACE(testing::Message() << "gain " << (c.gain ? int(*c.gain) : -1) << " signed " << c.isSigned);
        ChannelScaling scaling;
        // Scale 1, offset 0 and no reciprocal leave the scalar part without effect, so toOutput
        // must equal rawValue and toInput must equal packRawValue.
        scaling.load(scalar(c.gain, c.isSigned));
        EXPECT_DOUBLE_EQ(scaling.rawValue(c.input), c.raw);
        EXPECT_DOUBLE_EQ(scaling.toOutput(c.input), c.raw);
        EXPECT_DOUBLE_EQ(scaling.packRawValue(c.packedFrom), c.packed);
        EXPECT_DOUBLE_EQ(scaling.toInput(c.packedFrom), c.packed);
    }
}

TEST_F(ChannelScalingTest, ReciprocalAndScaleZeroBothWays)
{
    // Forwards is reciprocal, then scale, then offset: 4 gives 1/4 * 2 + 1 = 1.5. Back undoes them
    // in reverse: (1.5 - 1) / 2 = 0.25, whose reciprocal is 4. With reciprocal on, an input of 0
    // gives 0 outright, without the offset of 1.
    const struct Case {
        const char* what;
        double scale, offset;
        bool reciprocal;
        double in, out;
        // A separate pair, since not every case makes a round trip. Scale 0 turns any input into
        // the offset 5, so the way back divides by 1 instead: (7 - 5) / 1 = 2. For the reciprocal,
        // (1 - 1) / 2 = 0 gives 0 rather than a division by zero.
        double back, backIn;
    } cases[] = {
        {"reciprocal", 2.0, 1.0, true, 4, 1.5, 1.5, 4},
        {"reciprocal of 0 out", 2.0, 1.0, true, 0, 0, 1, 0},
        {"scale 0 is taken as 1 back", 0.0, 5.0, false, 123, 5, 7, 2},
        {"scale and offset", 2.0, -1.0, false, 3, 5, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelScaling scaling;
        scaling.load(scalar(std::nullopt, false, c.scale, c.offset, c.reciprocal));
        EXPECT_DOUBLE_EQ(scaling.toOutput(c.in), c.out);
        // The sensor has no table and no stored gain, so apply, which does just the scalar part,
        // must agree with toOutput.
        EXPECT_DOUBLE_EQ(scaling.apply(c.in), c.out);
        EXPECT_DOUBLE_EQ(scaling.toInput(c.back), c.backIn);
    }
}

// The table replaces the scalar part forwards and back; apply keeps it.
TEST_F(ChannelScalingTest, AFunctionTableMapsBothWaysAndApplyIgnoresIt)
{
    RCPtr<SetupItem> sensor = newItem(TID_FUNCTION);
    FunctionTable points;
    points.entries() = {{zarncom::ScalarValue::fromSigned(0, zarncom::ScalarValue::kS32),
                         zarncom::ScalarValue::fromDouble(0.0)},
                        {zarncom::ScalarValue::fromSigned(100, zarncom::ScalarValue::kS32),
                         zarncom::ScalarValue::fromDouble(50.0)}};
    // The points were written straight into entries(), so the bounds are brought up to date before
    // the table is saved.
    points.updateBounds();
    points.save(sensor);
    // Scalar values are stored beside the table to show that it wins: the scalar part would make
    // 50 into 1/50 * 3 + 1 = 1.06, while the table interpolates between (0, 0) and (100, 50) and
    // gives 25.
    put<double>(*sensor, VID_MULTIPLIER, 3.0);
    put<double>(*sensor, VID_OFFSET, 1.0);
    put<uint8_t>(*sensor, VID_RECIPROCAL, 1);

    ChannelScaling scaling;
    scaling.load(sensor);
    ASSERT_TRUE(scaling.table);
    EXPECT_FALSE(scaling.bitStrings);
    EXPECT_FALSE(scaling.isIdentity());
    EXPECT_DOUBLE_EQ(scaling.toOutput(50), 25.0);
    EXPECT_DOUBLE_EQ(scaling.toInput(25), 50.0);
    EXPECT_DOUBLE_EQ(scaling.apply(4), 1.0 / 4 * 3 + 1);

    // An empty table gives 0; another kind of sensor drops the table.
    RCPtr<SetupItem> empty = newItem(TID_FUNCTION);
    // Reuses the same scaling, so the earlier points must go too. A function sensor without points
    // still brings a table object, which is why 42 becomes 0 and does not pass through.
    scaling.load(empty);
    ASSERT_TRUE(scaling.table);
    EXPECT_DOUBLE_EQ(scaling.toOutput(42), 0.0);
    scaling.load(scalar(std::nullopt, false));
    EXPECT_FALSE(scaling.table);
}

// The items by ascending priority, and the match mode: the stored one, else
// whether the numbers fall with rising priority.
TEST_F(ChannelScalingTest, ABitStringSensorBringsItsItemsAndMatchMode)
{
    // Equal numbers and an empty list count as falling, so both match on value. The two stored
    // modes each contradict what the numbers would give: 7 then 5 falls but 0 is stored, 3 then 7
    // rises but 1 is stored.
    const struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint64_t>> entries;
        std::optional<uint8_t> stored;
        bool matchOnValue;
        // Masks expected in ascending priority. In the 64-bit case the first number would be 0 if
        // it were cut to 32 bits; the pair would then seem to rise, and the match mode would come
        // out wrong.
        std::vector<uint64_t> byPriority;
    } cases[] = {
        {"no items", {}, std::nullopt, true, {}},
        {"falling values", {{2, 5}, {1, 7}, {3, 3}}, std::nullopt, true, {7, 5, 3}},
        {"equal values", {{1, 4}, {2, 4}}, std::nullopt, true, {4, 4}},
        {"rising values", {{1, 3}, {2, 7}}, std::nullopt, false, {3, 7}},
        {"64-bit numbers", {{1, 0x1'0000'0000ull}, {2, 0xFFFF'FFFFull}}, std::nullopt, true,
         {0x1'0000'0000ull, 0xFFFF'FFFFull}},
        {"stored mask mode", {{2, 5}, {1, 7}}, 0, false, {7, 5}},
        {"stored value mode", {{1, 3}, {2, 7}}, 1, true, {3, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RCPtr<SetupItem> sensor = bitString(c.entries);
        if (c.stored)
            put<uint8_t>(*sensor, VID_KEY_ID, *c.stored);
        ChannelScaling scaling;
        scaling.load(sensor);
        EXPECT_FALSE(scaling.table);
        ASSERT_TRUE(scaling.bitStrings);
        EXPECT_EQ(scaling.bitStrings->matchOnValue, c.matchOnValue);
        // The loop below reads byPriority, so this checks separately that the items list holds
        // each entry.
        ASSERT_EQ(scaling.bitStrings->items.size(), c.entries.size());
        std::vector<uint64_t> order;
        for (const BitStringSet::Item& item : scaling.bitStrings->byPriority)
            order.push_back(item.mask);
        EXPECT_EQ(order, c.byPriority);
        // The record moves with the scaling.
        ChannelScaling moved = std::move(scaling);
        EXPECT_TRUE(moved.bitStrings);
    }
}

// Each item's number: the first non-zero of its 64-, 32- and 16-bit forms.
TEST_F(ChannelScalingTest, AnItemsNumberIsTheFirstNonZeroForm)
{
    // A stored 0 counts as not stored, so {0, 0x80000000, 3} moves on to the 32-bit form. That
    // number has its top bit set and must widen without sign extension. An entry with no form at
    // all still makes an item, with mask 0.
    const struct Case {
        std::optional<uint64_t> wide;
        std::optional<uint32_t> middle;
        std::optional<uint16_t> narrow;
        uint64_t number;
    } cases[] = {
        {0x1'2345'6789ull, 7, 3, 0x1'2345'6789ull},
        {0, 0x8000'0000u, 3, 0x8000'0000u},
        {std::nullopt, 0, 0x1234, 0x1234},
        {std::nullopt, std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        RCPtr<SetupItem> sensor = newItem(TID_BIT_STRING);
        const RCPtr<SetupItem> entry = sensor->group(TID_GROUP, 1)->insertItem(-1);
        if (c.wide)
            put<uint64_t>(*entry, VID_BITMASK_64, *c.wide);
        if (c.middle)
            put<uint32_t>(*entry, VID_LONG_BITMASK, *c.middle);
        if (c.narrow)
            put<uint16_t>(*entry, VID_BITMASK, *c.narrow);
        BitStringSet set;
        // Calls the loader directly, so only the reading of the items is tested and not the choice
        // of sensor kind made by ChannelScaling.
        BitStringSensorProperties::loadFromStore(set, *sensor);
        ASSERT_EQ(set.items.size(), 1u);
        EXPECT_EQ(set.items[0].mask, c.number);
    }
}

// A number or mode stored at another width is the document's fault and
// throws InternalException; odd scalar values take their defaults.
TEST_F(ChannelScalingTest, OddStoresThrowOnlyTheDocumentFault)
{
    // The entry fields and the match mode are read strictly, the scalar fields leniently. size is
    // the number of bytes stored, and onEntry says whether they go to the bit-string entry or to
    // the sensor itself.
    const struct Case {
        const char* what;
        uint16_t vid;
        bool onEntry;
        uint32_t size;
        bool throws;
    } cases[] = {
        {"64-bit number in 4 bytes", VID_BITMASK_64, true, 4, true},
        {"32-bit number in 8 bytes", VID_LONG_BITMASK, true, 8, true},
        {"16-bit number in 1 byte", VID_BITMASK, true, 1, true},
        {"priority in 3 bytes", VID_PRIORITY, true, 3, true},
        {"match mode in 2 bytes", VID_KEY_ID, false, 2, true},
        {"gain in 2 bytes", VID_GAIN, false, 2, false},
        {"scale in 3 bytes", VID_MULTIPLIER, false, 3, false},
    };
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RCPtr<SetupItem> sensor = newItem(TID_BIT_STRING);
        const RCPtr<SetupItem> entry = sensor->group(TID_GROUP, 1)->insertItem(-1);
        // Storing at an odd width succeeds; the width is only found wrong when load reads the
        // value.
        ASSERT_TRUE((c.onEntry ? entry : sensor)->setValue(c.vid, bytes, c.size));
        ChannelScaling scaling;
        if (!c.throws) {
            EXPECT_NO_THROW(scaling.load(sensor));
            // Both defaults are checked in either lenient case: one value was stored at a wrong
            // width and the other was never stored, and both end at their defaults.
            EXPECT_EQ(scaling.gain, 10);
            EXPECT_DOUBLE_EQ(scaling.scale, 1.0);
            continue;
        }
        // Caught by hand instead of with EXPECT_THROW so that the message can be compared. An
        // exception of another type leaves the test body and googletest reports it as a failure.
        try {
            scaling.load(sensor);
            ADD_FAILURE() << "no fault";
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(e.message(), u"ValueInterface::getValueTP: incorrect sizeof");
        }
    }
}

} // namespace channelscaling_test
