/*
 * Checks how an STF file's logger settings are decoded into a LoggerConfiguration and encoded back
 * into OP5 items. StfBuilder lays down raw items for one logger type, Opened loads them, and the
 * test compares loggerConfiguration() with what was stored. Tests that edit settings change a
 * copy, hand it to setLoggerConfiguration() and load the outcome through Reopened, so the asserts
 * see what survives a save and not what is still in memory. Raw items are often read back too,
 * because a decoder and encoder that share one mistake would still agree with each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfValues.h"
#include "qmr/testing/StfBuilder.h"

namespace {

using Opened = qmr::testing::OpenedStf;
using Reopened = qmr::testing::ReopenedStf;
using qmr::testing::StfBuilder;

// The caller names T, since it cannot be deduced from the arguments. A failed read is reported
// with EXPECT because gtest's ASSERT macros do not work in a function that returns a value; the
// test then goes on with T{}, that is zero.
template <typename T>
T stored(OP5_ITEM item, uint16_t vid)
{
    T value{};
    EXPECT_TRUE(qmr::stf::readFixed(item, vid, value)) << vid;
    return value;
}

// Skips the items for which OP5_isItemDetached holds, so the result can be lower than
// OP5_getItemCount.
uint32_t liveCount(OP5_ITEM parent, uint16_t tid)
{
    uint32_t live = 0;
    for (uint32_t i = 0; i < OP5_getItemCount(parent, tid); ++i)
        if (!OP5_isItemDetached(OP5_getItem(parent, tid, int32_t(i))))
            ++live;
    return live;
}

// These defaults matter beyond new files: beaconMask 5000 and can0Id 0x580 show up again in later
// tests whose builders store no value for them.
TEST(StfConfigurationTest, ANewFileStartsWithTheDefaults)
{
    const qmr::stf::File file;
    const auto& c = file.loggerConfiguration();
    EXPECT_EQ(c.telemetryBaud, 9600u);
    EXPECT_EQ(c.telemetrySize, 11);
    EXPECT_EQ(c.telemetrySize2, 11);
    EXPECT_EQ(c.beaconMask, 5000);
    EXPECT_TRUE(c.options[0]);
    EXPECT_EQ(c.can0Id, 0x580);
    EXPECT_EQ(c.can1Id, 0x580);
    ASSERT_TRUE(file.beaconChannel());
    EXPECT_EQ(file.beaconChannel()->name, u"QL1 BEACON");
}

TEST(StfConfigurationTest, BeaconLoggersReadAndWriteTheirValues)
{
    StfBuilder builder(EQUIP_QL2);
    OP5_ITEM main = builder.main();
    StfBuilder::set<uint8_t>(main, VID_BOOL, 1);
    // The extended id is stored shifted left by three bits: 0x18F00000 * 8 = 0xC7800000, which
    // still fits 32 bits. Decoding shifts it back and sets bit 29, just above a 29-bit id, to mark
    // it as extended.
    StfBuilder::set<uint32_t>(main, VID_EXT_CAN_OUTPUT, 0x18F00000u * 8);
    StfBuilder::set<uint8_t>(main, VID_SERIAL_TYPE, 3);
    StfBuilder::set<uint32_t>(main, VID_TELE_BAUD, 115200);
    StfBuilder::set<uint8_t>(main, VID_CAN_TIM_0, 0x41);
    StfBuilder::set<uint8_t>(main, VID_CAN_LITTLEEND, 1);
    StfBuilder::set<uint32_t>(main, VID_BRIDGE_MODE, 0xAB0203);
    Opened opened(builder);
    const auto& c = opened.file.loggerConfiguration();
    EXPECT_TRUE(c.outputEnable);
    EXPECT_EQ(c.canOutputId, 0x18F00000u | (1u << 29));
    EXPECT_EQ(c.serialType, 3);
    EXPECT_EQ(c.telemetryBaud, 115200u);
    EXPECT_EQ(c.can1Timing0, 0x41);
    EXPECT_TRUE(c.can1LittleEndian);
    // Of the stored 0xAB0203, the lowest byte 0x03 becomes bridgeMode and the next byte 0x02
    // becomes bridgeModeHigh. The 0xAB has no field here, so writing the configuration back leaves
    // 0x0203.
    EXPECT_EQ(c.bridgeMode, 0x03);
    EXPECT_EQ(c.bridgeModeHigh, 0x02u);
    EXPECT_EQ(c.beaconMask, 5000);
    EXPECT_FALSE(c.pair1.present);

    qmr::stf::LoggerConfiguration edited = c;
    edited.canOutputId = 0x123;
    edited.beaconMask = 2500;
    opened.file.setLoggerConfiguration(edited);
    Reopened again(opened.file);
    EXPECT_EQ(again.file.loggerConfiguration().canOutputId, 0x123u);
    EXPECT_EQ(again.file.loggerConfiguration().beaconMask, 2500);
    EXPECT_EQ(again.file.loggerConfiguration().telemetryBaud, 115200u);
    // With bit 29 clear, 0x123 is written as a standard id in a 16-bit value, shifted left by
    // five: 0x123 * 32 = 0x2460. The extended value has to go in the same step, or the item would
    // hold two different ids.
    EXPECT_EQ(stored<uint16_t>(again.file.mainItem(), VID_CAN_OUTPUT), 0x123 * 32);
    EXPECT_FALSE(OP5_hasValue(again.file.mainItem(), VID_EXT_CAN_OUTPUT));
    EXPECT_EQ(stored<uint32_t>(again.file.mainItem(), VID_BRIDGE_MODE), 0x0203u);
}

TEST(StfConfigurationTest, AQl1WithOnePairKeepsOneLightsItem)
{
    StfBuilder builder(EQUIP_QL1);
    for (int i = 0; i < 3; ++i)
        StfBuilder::add(builder.main(), TID_LIGHTS);
    Opened opened(builder);
    auto c = opened.file.loggerConfiguration();
    EXPECT_TRUE(c.pair1.present);
    EXPECT_TRUE(c.pair2.present);
    // Clearing the second pair must drop both surplus items, the one behind pair2 and the third
    // one that no pair uses, so three lights items shrink to one.
    c.pair2.present = false;
    opened.file.setLoggerConfiguration(c);
    Reopened again(opened.file);
    EXPECT_EQ(liveCount(again.file.mainItem(), TID_LIGHTS), 1u);
    EXPECT_TRUE(again.file.loggerConfiguration().pair1.present);
    EXPECT_FALSE(again.file.loggerConfiguration().pair2.present);
}

TEST(StfConfigurationTest, TheOldFamilyDecodesItsBitFieldsAndKeepsCanCodes)
{
    StfBuilder builder(EQUIP_QL99);
    // This family packs several settings into one byte: can1Timing0, can2Timing0 and outputEnable
    // are all expected to come from 0x86.
    StfBuilder::set<uint8_t>(builder.main(), VID_ABS_RATE, 0x86);
    StfBuilder::set<uint32_t>(builder.main(), VID_LOGGER_OPTION_BITS, 0x05); // bits 0 and 2
    OP5_ITEM serial = builder.named(TID_SOURCE, u"serial");
    StfBuilder::set<uint16_t>(serial, VID_INPUT_TYPE, 4);
    // The telemetry size sits in bits 4 to 11 of the code: (0xA5B0 >> 4) & 0xFF = 0x5B. The outer
    // digits do not reach that field, so the check after reopening makes sure that the whole code
    // is kept.
    StfBuilder::set<uint16_t>(serial, VID_CANCODE, 0xA5B0);
    Opened opened(builder);
    const auto& c = opened.file.loggerConfiguration();
    EXPECT_EQ(c.can2Timing0, 1);
    EXPECT_EQ(c.can1Timing0, 0);
    EXPECT_TRUE(c.outputEnable);
    EXPECT_FALSE(c.options[0]);
    EXPECT_TRUE(c.options[1]); // bit 2
    EXPECT_TRUE(c.options[5]); // bit 0
    EXPECT_FALSE(c.options[2]);
    EXPECT_EQ(c.serialType, 0x14);
    EXPECT_EQ(c.telemetrySize, 0x5B);
    EXPECT_EQ(c.can0Id, 0x580);
    Reopened again(opened.file);
    EXPECT_EQ(stored<uint8_t>(again.file.mainItem(), VID_ABS_RATE), 0x86);
    EXPECT_EQ(stored<uint32_t>(again.file.mainItem(), VID_LOGGER_OPTION_BITS), 0x05u);
    EXPECT_EQ(stored<uint16_t>(OP5_getItem(again.file.mainItem(), TID_SOURCE, 0), VID_CANCODE), 0xA5B0);
}

TEST(StfConfigurationTest, TriggersNameTheirChannelsByIndexReferenceAndName)
{
    StfBuilder builder(EQUIP_QL2);
    for (const char16_t* name : {u"can 1", u"can 2", u"can 3"}) {
        OP5_ITEM source = builder.named(TID_SOURCE, name);
        StfBuilder::set<uint16_t>(source, VID_INPUT_TYPE, 3);
    }
    OP5_ITEM output = builder.named(TID_OUTPUT, u"Oil");
    // Gives "Oil" the third source as its input, so this one signal can be reached both through
    // the output and through the source.
    StfBuilder::refer(output, 1, OP5_getItem(builder.main(), TID_SOURCE, 2));
    OP5_ITEM lights = StfBuilder::add(builder.main(), TID_LIGHTS);
    OP5_ITEM first = StfBuilder::add(lights, TID_GROUP);
    StfBuilder::set<uint8_t>(first, VID_LOGIC, 2);
    StfBuilder::set<uint8_t>(first, VID_COMPARATOR, 2);
    StfBuilder::set<double>(first, VID_DOUBLE, 1.5);
    // Index 255 stands for the beacon channel. The second trigger has no index and is found by the
    // name "Oil" instead.
    StfBuilder::set<uint8_t>(first, VID_CHAN_INDEX, 255);
    OP5_ITEM second = StfBuilder::add(lights, TID_GROUP);
    StfBuilder::text(second, VID_NAME, u"Oil");
    Opened opened(builder);
    const auto& c = opened.file.loggerConfiguration();
    ASSERT_TRUE(c.pair1.present);
    EXPECT_EQ(c.pair1.logic, 2);
    EXPECT_EQ(c.pair1.a.channel, opened.file.beaconChannel());
    EXPECT_EQ(c.pair1.a.value, 1.5);
    EXPECT_EQ(c.pair1.b.channel, opened.file.outputDefinitionAt(0));

    // A trigger on the third kind-3 source of a QL2.
    auto edited = c;
    edited.pair1.b.channel = opened.file.sourceDefinitionAt(2);
    opened.file.setLoggerConfiguration(edited);
    Reopened again(opened.file);
    OP5_ITEM pair = OP5_getItem(again.file.mainItem(), TID_LIGHTS, 0);
    EXPECT_EQ(stored<uint8_t>(OP5_getItem(pair, TID_GROUP, 0), VID_CHAN_INDEX), 255);
    // The third source is written as index 247. Reading it back must give the source itself and
    // not "Oil", although that output refers to the same source.
    EXPECT_EQ(stored<uint8_t>(OP5_getItem(pair, TID_GROUP, 1), VID_CHAN_INDEX), 247);
    // The pair's summary: logic 2 gives 4, the first trigger's comparator 2 adds 1.
    EXPECT_EQ(stored<uint8_t>(pair, VID_LOGIC), 5);
    EXPECT_EQ(again.file.loggerConfiguration().pair1.a.channel, again.file.beaconChannel());
    EXPECT_EQ(again.file.loggerConfiguration().pair1.b.channel, again.file.sourceDefinitionAt(2));
}

// Runs the same edit twice. Without a zero trigger item in the file, a NaN value creates none;
// with one present, the item stays and its value becomes NaN.
TEST(StfConfigurationTest, AZeroTriggerWithoutValueIsNotCreatedButAnOldOneIsRewritten)
{
    for (const bool existing : {false, true}) {
        StfBuilder builder(EQUIP_QL1);
        builder.named(TID_OUTPUT, u"Speed");
        if (existing) {
            OP5_ITEM zero = StfBuilder::add(builder.main(), TID_ZERO_TRIGGER);
            StfBuilder::text(zero, VID_NAME, u"Speed");
            StfBuilder::set<uint8_t>(zero, VID_COMPARATOR, 1);
        }
        Opened opened(builder);
        auto c = opened.file.loggerConfiguration();
        c.zeroTrigger.channel = opened.file.outputDefinitionAt(0);
        c.zeroTrigger.comparator = 1;
        c.zeroTrigger.value = std::numeric_limits<double>::quiet_NaN();
        opened.file.setLoggerConfiguration(c);
        Reopened again(opened.file);
        OP5_ITEM zero = OP5_findShallow(again.file.mainItem(), TID_ZERO_TRIGGER, 0, nullptr);
        EXPECT_EQ(zero != nullptr, existing);
        if (zero) {
            // NaN compares unequal to itself, so EXPECT_EQ could not check this value.
            EXPECT_TRUE(std::isnan(stored<double>(zero, VID_DOUBLE)));
        }
    }
}

TEST(StfConfigurationTest, ATriggerValueBeyondTheWordSaturates)
{
    StfBuilder builder(EQUIP_QL1);
    builder.named(TID_OUTPUT, u"Speed");
    Opened opened(builder);
    auto c = opened.file.loggerConfiguration();
    c.zeroTrigger.channel = opened.file.outputDefinitionAt(0);
    c.zeroTrigger.comparator = 1;
    // 70000 does not fit the 16-bit word, whose maximum is 65535. A plain wrap would store 70000 -
    // 65536 = 4464, a believable but wrong threshold.
    c.zeroTrigger.value = 70000.0;
    opened.file.setLoggerConfiguration(c);
    Reopened again(opened.file);
    OP5_ITEM zero = OP5_findShallow(again.file.mainItem(), TID_ZERO_TRIGGER, 0, nullptr);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(stored<uint16_t>(zero, VID_WORD), 65535);
}

} // namespace

namespace {

TEST(StfConfigurationTest, ChangingTheLoggerTypeRetypesTheMainItemAndTheBeacon)
{
    struct Case {
        uint16_t type;
        const char16_t* beacon;
    };
    // A null beacon means that the type has no beacon channel, so switching to it must remove the
    // one a new file starts with.
    const Case cases[] = {{EQUIP_QL2, u"QL2 BEACON"}, {EQUIP_QL3, u"QL3 BEACON"}, {EQUIP_TRIQL3, u"TRIQL3 BEACON"},
                          {EQUIP_QL60, nullptr}};
    for (const Case& c : cases) {
        qmr::stf::File fresh;
        fresh.setLoggerType(c.type);
        EXPECT_EQ(fresh.loggerType(), c.type);
        if (c.beacon) {
            ASSERT_TRUE(fresh.beaconChannel());
            EXPECT_EQ(fresh.beaconChannel()->name, c.beacon);
        } else {
            EXPECT_FALSE(fresh.beaconChannel());
        }
        // Repeats the change on a loaded QL1 file. The main item's tid is itself the logger type,
        // so it must change along with loggerType() and still match after a save.
        StfBuilder builder(EQUIP_QL1);
        Opened opened(builder);
        opened.file.setLoggerType(c.type);
        EXPECT_EQ(opened.file.loggerType(), c.type);
        Reopened again(opened.file);
        EXPECT_EQ(again.file.loggerType(), c.type);
        EXPECT_EQ(OP5_getTid(again.file.mainItem(), nullptr), c.type);
    }
}

} // namespace
