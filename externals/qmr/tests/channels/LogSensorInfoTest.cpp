/*
 * Checks how LogSensorInfo holds, copies, computes with and stores the description of one logged
 * sensor. The first tests need no store: they look at defaults, copies, the shared formatter, and
 * the bit operations that turn a raw word into a signed or masked value. The fixture tests then
 * open a session, append items under its root, and either save a sensor and load it back or write
 * single values by hand and check what load makes of them. Item type, kind flags and stored values
 * decide together which details are read, so most of these tests run a table of such combinations.
 */
#include "qmr/channels/LogSensorInfo.h"

#include <opalite/BitStringStore.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>

#include "zarn/base/Exception.h"

namespace qmr {
namespace log_sensor_info_test {

using zarncom::ScalarValue;

// A new sensor belongs to no item, which bookmark and storedTid show as -1, while itemTid starts
// at 0. The byteSelect of 10 lies outside the range 1 to 9 that hasByteSelect accepts, so a new
// sensor takes the whole word and not a window of it.
TEST(LogSensorInfoTest, NewSensorHasTheDefaults)
{
    const LogSensorInfo info;
    EXPECT_EQ(info.bookmark, -1);
    EXPECT_EQ(info.byteSelect, 10);
    EXPECT_EQ(info.sampleBytes, 2);
    EXPECT_EQ(info.bitMask, 0u);
    EXPECT_EQ(info.flags, LogSensorInfo::kDefaultFlag);
    EXPECT_TRUE(info.conversion.isIdentity());
    EXPECT_EQ(info.conversion.a.code(), ScalarValue::kDouble);
    EXPECT_EQ(info.dataType, 0);
    EXPECT_EQ(info.count, 0);
    EXPECT_EQ(info.itemTid, 0);
    EXPECT_EQ(info.storedTid, -1);
    EXPECT_EQ(info.reserved, 0);
    EXPECT_TRUE(info.name.empty());
    EXPECT_TRUE(info.units.empty());
    EXPECT_FALSE(info.formatter);
}

// clone returns a counted pointer, so the copy starts with one reference of its own, whatever the
// source had. The formatter is the one part that is not duplicated: both sensors point to the same
// object, and its count rises from 1 to 2.
TEST(LogSensorInfoTest, CloneCopiesEveryFieldAndSharesTheFormatter)
{
    zarn::RCPtr<LogSensorInfo> info(new LogSensorInfo);
    info->name = zarn::String(u"Oil");
    info->byteSelect = 3;
    info->bitMask = 0xF0;
    info->flags = LogSensorInfo::kSigned | LogSensorInfo::kCopiedFlag;
    info->formatter = zarn::RCPtr<Formatter>(new Formatter);
    info->bitString.items.push_back({1, 2, zarn::String(u"x")});
    info->table.breakpoints().push_back({ScalarValue::fromDouble(1), ScalarValue::fromDouble(2)});
    const zarn::RCPtr<LogSensorInfo> copy = info->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), info.get());
    EXPECT_EQ(copy->referenceCount(), 1);
    EXPECT_EQ(copy->name, info->name);
    EXPECT_EQ(copy->byteSelect, 3);
    EXPECT_EQ(copy->bitMask, 0xF0u);
    EXPECT_EQ(copy->flags, info->flags);
    EXPECT_EQ(copy->formatter.get(), info->formatter.get());
    EXPECT_EQ(info->formatter->referenceCount(), 2);
    EXPECT_EQ(copy->bitString.items, info->bitString.items);
    ASSERT_EQ(copy->table.breakpoints().size(), 1u);
    // The lists are the copy's own.
    info->table.breakpoints().clear();
    EXPECT_EQ(copy->table.breakpoints().size(), 1u);
}

TEST(LogSensorInfoTest, ACopyHasItsOwnLegacyExpressionAndAFreshCount)
{
    zarn::RCPtr<LogSensorInfo> info(new LogSensorInfo);
    info->legacy.name = zarn::String(u"Boost");
    info->legacy.tokens = {{0, 0.0}, {OpaliteMath::kTokenAdd, 0.0}, {OpaliteMath::kTokenConstant, 2.0}};
    info->legacy.channelNames = {zarn::String(u"MAP")};
    info->legacy.autoRange = false;
    info->legacy.minimum = -1.0;
    info->legacy.maximum = 2.0;
    info->mathsText = zarn::String(u"$1 + 2");
    info->displayFormat = zarn::String(u"#.#");
    // The formatter is not made when displayFormat is assigned; this call builds it from the text,
    // so it has to come after the assignment.
    info->ensureFormatter();
    ASSERT_TRUE(info->formatter);
    EXPECT_EQ(info->formatter->referenceCount(), 1);

    // This copy lives on the stack and no counted pointer holds it, so its count must be 0. Had
    // the copy constructor taken over the source's count, it would read 1 here.
    const LogSensorInfo copy(*info);
    EXPECT_EQ(copy.referenceCount(), 0);
    EXPECT_EQ(copy.legacy.name, info->legacy.name);
    EXPECT_EQ(copy.legacy.tokens, info->legacy.tokens);
    EXPECT_EQ(copy.legacy.channelNames, info->legacy.channelNames);
    EXPECT_FALSE(copy.legacy.autoRange);
    EXPECT_EQ(copy.legacy.minimum, -1.0);
    EXPECT_EQ(copy.legacy.maximum, 2.0);
    EXPECT_EQ(copy.mathsText, info->mathsText);
    EXPECT_EQ(copy.displayFormat, info->displayFormat);
    // The formatter is shared: one reference more.
    EXPECT_EQ(copy.formatter.get(), info->formatter.get());
    EXPECT_EQ(info->formatter->referenceCount(), 2);

    // Emptying the source's lists after the copy shows that tokens and channelNames were
    // duplicated: the copy still has its 3 tokens and 1 name.
    info->legacy.tokens.clear();
    info->legacy.channelNames.clear();
    EXPECT_EQ(copy.legacy.tokens.size(), 3u);
    EXPECT_EQ(copy.legacy.channelNames.size(), 1u);
}

// ensureFormatter works in both directions: it creates a formatter for a non-empty format and lets
// go of the existing one when the format has become empty.
TEST(LogSensorInfoTest, AnEmptyDisplayFormatLeavesNoFormatter)
{
    LogSensorInfo info;
    info.displayFormat = zarn::String(u"x");
    info.ensureFormatter();
    ASSERT_TRUE(info.formatter);
    // A second reference keeps the formatter alive after the sensor drops it, so its count can
    // still be read: 2 while both hold it, 1 afterwards.
    const zarn::RCPtr<Formatter> held = info.formatter;
    EXPECT_EQ(held->referenceCount(), 2);
    info.displayFormat.clear();
    info.ensureFormatter();
    EXPECT_FALSE(info.formatter);
    EXPECT_EQ(held->referenceCount(), 1);
}

// --- per-value primitives ---

LogSensorInfo sensorWith(uint8_t byteSelect, bool isSigned, uint16_t extraFlags = 0, uint64_t mask = 0)
{
    LogSensorInfo info;
    info.byteSelect = byteSelect;
    // The data type is still 0 here, so setSigned changes only the flag. The extra flags are added
    // with an OR afterwards and leave the sign and the default flags in place.
    info.setSigned(isSigned);
    info.flags |= extraFlags;
    info.bitMask = mask;
    return info;
}

// Both bits are needed for a swap: one says that a byte order was given, the other that it is
// little endian. Either bit alone leaves the bytes as they are.
constexpr uint16_t kSwap = LogSensorInfo::kByteOrderGiven | LogSensorInfo::kLittleEndian;

// A byteSelect n from 1 to 9 picks the eight bits that start at bit n - 1. Zero takes the low 16
// bits, and 10 or more returns the raw value untouched. The sign matters only for the two forms
// that cut the value.
TEST(LogSensorInfoTest, SelectByteKeepsTheWindowOrTheWordBySign)
{
    struct Case {
        uint8_t byteSelect;
        bool isSigned;
        uint64_t raw;
        uint64_t expected;
    };
    // For n = 5, 0x1A34 shifted right by 4 is 0x1A3, whose low byte is 0xA3. That is 163 unsigned,
    // or 163 - 256 = -93 when signed. With n = 0, 0x1FFFF loses its 17th bit and becomes 0xFFFF,
    // while a signed 0x7FFF stays positive because bit 15 is clear.
    const Case cases[] = {
        {9, false, 0xABCD, 0xAB},
        {1, false, 0xABCD, 0xCD},
        {1, true, 0xABCD, uint64_t(int64_t(int8_t(0xCD)))},
        {5, false, 0x1A34, 0xA3},
        {5, true, 0x1A34, uint64_t(-93)},
        {0, true, 0xFFFF, uint64_t(-1)},
        {0, false, 0x1FFFF, 0xFFFF},
        {0, true, 0x7FFF, 0x7FFF},
        {10, true, 0x12345678, 0x12345678},
        {200, false, 0xABCD, 0xABCD},
    };
    for (const Case& c : cases) {
        const LogSensorInfo info = sensorWith(c.byteSelect, c.isSigned);
        EXPECT_EQ(info.selectByte(c.raw), c.expected) << int(c.byteSelect) << ' ' << c.isSigned << ' ' << c.raw;
        EXPECT_EQ(info.hasByteSelect(), c.byteSelect >= 1 && c.byteSelect <= 9) << int(c.byteSelect);
    }
}

// The weight is 2 to the power n - 1 for a window n from 1 to 9, so 2 gives 2 and 9 gives 256.
// Selections without a window, 0 and those from 10 up, weigh 1.
TEST(LogSensorInfoTest, ByteWeightIsThePowerOfTheWindowStart)
{
    const std::pair<uint8_t, double> cases[] = {{0, 1.0}, {1, 1.0}, {2, 2.0}, {9, 256.0}, {10, 1.0}, {11, 1.0}};
    for (const auto& [byteSelect, weight] : cases)
        EXPECT_EQ(sensorWith(byteSelect, false).byteWeight(), weight) << int(byteSelect);
}

// The reversal covers the lowest size bytes and is done for sizes 2, 3, 4 and 8. The rows with
// sizes 0, 1 and 5 get the raw value back whole: size 1 does not even cut 0x112233 down to one
// byte.
TEST(LogSensorInfoTest, SwapBytesReversesOnlyWhenLittleEndianIsGiven)
{
    struct Case {
        uint16_t flags;
        uint64_t raw;
        int size;
        uint64_t expected;
    };
    const Case cases[] = {
        {kSwap, 0x112233, 3, 0x332211},
        {LogSensorInfo::kByteOrderGiven, 0x112233, 3, 0x112233},
        {LogSensorInfo::kLittleEndian, 0x112233, 3, 0x112233},
        {kSwap, 0xABCD, 2, 0xCDAB},
        {kSwap, 0x11223344, 4, 0x44332211},
        {kSwap, 0x1122334455667788, 8, 0x8877665544332211},
        {kSwap, 0x112233, 1, 0x112233},
        {kSwap, 0x1122334455, 5, 0x1122334455},
        {kSwap, 0x1122, 0, 0x1122},
    };
    for (const Case& c : cases) {
        const LogSensorInfo info = sensorWith(10, false, c.flags);
        EXPECT_EQ(info.swapBytes(c.raw, c.size), c.expected) << c.flags << ' ' << c.size;
        EXPECT_EQ(info.isLittleEndian(), c.flags == kSwap);
    }
}

// extend cuts the value to size bytes and, for a signed sensor, copies the top remaining bit
// upwards. maskAndExtend applies the mask first, so the mask can remove the sign bit. A mask of 0
// yields 0 here and does not mean that no mask is set.
TEST(LogSensorInfoTest, ExtendAndMaskAndExtendFollowTheSign)
{
    struct Case {
        bool isSigned;
        uint64_t mask;
        uint64_t value;
        int size;
        uint64_t extended;
        uint64_t masked;
    };
    // In the fourth row 0xFF in one byte extends to -1, but masked with 0x7F it is 0x7F, whose bit
    // 7 is clear, so it stays 127. In the third row 0x17F80 masked with 0xFF leaves 0x80, which
    // becomes -128. Size 8 has no higher bits to fill, and the sizes 9, 0 and -1 give 0 from both
    // methods.
    const Case cases[] = {
        {true, 0, 0x80, 1, uint64_t(-128), 0},
        {false, 0, 0x80, 1, 128, 0},
        {true, 0xFF, 0x1'7F80, 1, uint64_t(-128), uint64_t(-128)},
        {true, 0x7F, 0xFF, 1, uint64_t(-1), 0x7F},
        {true, 0, 0x800000, 3, 0xFFFF'FFFF'FF80'0000, 0},
        {false, 0xF000, 0xFFFF'FFFF, 2, 0xFFFF, 0xF000},
        {true, 0xF000, 0xFFFF, 2, uint64_t(-1), uint64_t(int64_t(int16_t(0xF000)))},
        {true, 0, 0x80'0000'0000'0000, 7, 0xFF80'0000'0000'0000, 0},
        {true, ~uint64_t(0), 0x8000'0000'0000'0000, 8, 0x8000'0000'0000'0000, 0x8000'0000'0000'0000},
        {true, ~uint64_t(0), 0x80, 9, 0, 0},
        {false, ~uint64_t(0), 0x80, 0, 0, 0},
        {false, ~uint64_t(0), 0x80, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const LogSensorInfo info = sensorWith(10, c.isSigned, 0, c.mask);
        EXPECT_EQ(info.extend(c.value, c.size), c.extended) << c.value << ' ' << c.size;
        EXPECT_EQ(info.maskAndExtend(c.value, c.size), c.masked) << c.value << ' ' << c.size;
    }
}

// For integer types the sign is also part of the type code, as bit 0x80: 0x02 becomes 0x82 and
// 0x84 becomes 0x04, so flag and type cannot disagree. The floating codes 0x44 and 0x48 keep their
// value and refuse the flag. Type 0 carries no sign, so only the flag changes.
TEST(LogSensorInfoTest, SetSignedKeepsAnIntegerDataTypeInStepAndAFloatingOneUnsigned)
{
    struct Case {
        int32_t dataType;
        bool flag;
        int32_t dataTypeAfter;
        bool signedAfter;
    };
    const Case cases[] = {
        {0, true, 0, true},
        {0, false, 0, false},
        {0x02, true, 0x82, true},
        {0x84, false, 0x04, false},
        {0x44, true, 0x44, false},
        {0x48, true, 0x48, false},
    };
    for (const Case& c : cases) {
        LogSensorInfo info;
        // The type has to be in place before setSigned, which looks at it to decide whether the
        // sign may be set.
        info.dataType = c.dataType;
        info.setSigned(c.flag);
        EXPECT_EQ(info.dataType, c.dataTypeAfter) << c.dataType;
        EXPECT_EQ(info.isSigned(), c.signedAfter) << c.dataType;
    }
}

// --- store ---

class LogSensorInfoStoreTest : public ::testing::Test {
protected:
    // Items go directly under the session's root, and the tid given here is what load later uses
    // to find the sensor's kind.
    OP5_ITEM newItem(uint16_t tid) { return Opalite5::appendItem(session.root(), tid); }

    // A fatal assertion only returns from the function it stands in, and that function must return
    // void. A failed write is therefore reported with its vid, but the calling test goes on.
    template <typename T>
    static void put(OP5_ITEM item, uint16_t vid, T value)
    {
        ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u) << vid;
    }
    // This helper returns a value, so it can only use the non-fatal check. The length that comes
    // back must equal the size of T, so asking for a value under the wrong width fails instead of
    // giving a partly filled result.
    template <typename T>
    static T get(OP5_ITEM item, uint16_t vid)
    {
        T value{};
        EXPECT_EQ(OP5_getValue(item, vid, &value, sizeof value), sizeof value) << vid;
        return value;
    }
    // A missing value has a null handle, which tells it apart from a value that is stored as zero.
    static bool has(OP5_ITEM item, uint16_t vid) { return OP5_valueHandle(item, vid) != nullptr; }

    // The framework builds a new fixture for each test, so every test works in a session of its
    // own.
    Opalite5::Session session;
};

// Compares the type code and the raw payload, not the numeric value, so a number that comes back
// equal but in another type counts as a difference.
void expectSame(const ScalarValue& actual, const ScalarValue& expected)
{
    EXPECT_EQ(actual.code(), expected.code());
    EXPECT_EQ(actual.payload(), expected.payload());
}

// Saves one fully filled sensor for each kind and loads it into a new one. The common fields must
// come back the same for every kind, and the details of the other kinds must be missing from the
// result.
TEST_F(LogSensorInfoStoreTest, EveryFieldOfEveryKindRoundTrips)
{
    struct Case {
        uint16_t tid;
        uint16_t kindFlag;
    };
    // The item type and the kind flag in a row have to match, because load derives the flag from
    // the type. Two types, TID_INTEGRATE and TID_INTEGRATOR, lead to the same flag and differ only
    // in itemTid and storedTid.
    const Case cases[] = {
        {TID_SCALAR, LogSensorInfo::kScalar},
        {TID_RATIONAL, LogSensorInfo::kRational},
        {TID_INTEGRATE, LogSensorInfo::kIntegrating},
        {TID_INTEGRATOR, LogSensorInfo::kIntegrating},
        {TID_BITMASK, LogSensorInfo::kBitMaskKind},
        {TID_FUNCTION, LogSensorInfo::kLookupTable},
        {TID_FUNCTION_STRING, LogSensorInfo::kFunctionString},
        {TID_COMSTR, LogSensorInfo::kComString},
        {TID_BIT_STRING, LogSensorInfo::kBitString},
        {TID_MATHS, LogSensorInfo::kMaths},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tid);
        LogSensorInfo info;
        // This assignment replaces the whole flag word, so it must come before setSigned below,
        // which adds the sign to it.
        info.flags = uint16_t(LogSensorInfo::kDefaultFlag | c.kindFlag | kSwap);
        info.name = zarn::String(u"Oil \u00B0");
        info.comment = zarn::String(u"sump");
        info.units = zarn::units::UnitID(zarn::String(u"kPa"), zarn::String(u"pressure"));
        info.displayFormat = zarn::String(u"%.1f");
        info.dataType = ScalarValue::kS16;
        info.setSigned(true);
        // A two-byte data type makes load set byteSelect to 0 whatever gain is stored, so with
        // kS16 no other value would survive the round trip.
        info.byteSelect = 0;
        info.rangeLow = -1.5;
        info.rangeHigh = 250.25;
        // The mask has bit 32 set, so it comes back whole only through the 64-bit value.
        info.bitMask = 0x1'0000'0F0Full;
        // The rational kind keeps four free coefficients. Other kinds get a linear conversion
        // here, since saving a scalar sensor whose conversion has no gain and offset form throws.
        if (c.kindFlag == LogSensorInfo::kRational)
            info.conversion = zarncom::RationalFunction(ScalarValue::fromDouble(2), ScalarValue::fromDouble(3),
                                                        ScalarValue::fromDouble(4), ScalarValue::fromDouble(5));
        else
            info.conversion = zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(0.5),
                                                                    ScalarValue::fromDouble(-7));
        // The details of all kinds are filled in for every row, so the checks after loading can
        // show that just those of the row's own kind return.
        info.table.breakpoints() = {{ScalarValue::fromDouble(0), ScalarValue::fromDouble(1)},
                                    {ScalarValue::fromDouble(10), ScalarValue::fromDouble(11)}};
        // The table's sign shares VID_SIGNED with the sensor's.
        info.table.setSigned(true);
        info.functionString.entries() = {{ScalarValue::fromDouble(1), ScalarValue(), zarn::String(u"one")}};
        info.bitString.matchOnValue = true;
        // The set's mask shares the store's mask values with the sensor's.
        info.bitString.mask = info.bitMask;
        info.bitString.items = {{2, 0x3, zarn::String(u"low")}};
        info.count = 12;
        info.mathsText = zarn::String(u"'Speed' * 2");

        OP5_ITEM item = newItem(c.tid);
        ASSERT_TRUE(info.save(item));
        LogSensorInfo back;
        ASSERT_TRUE(back.load(item));
        EXPECT_EQ(back.itemTid, int16_t(c.tid));
        EXPECT_EQ(back.storedTid, int32_t(c.tid));
        EXPECT_GE(back.bookmark, 0);
        EXPECT_EQ(back.flags, info.flags);
        EXPECT_EQ(back.name, info.name);
        EXPECT_EQ(back.comment, info.comment);
        EXPECT_EQ(back.units, info.units);
        EXPECT_EQ(back.displayFormat, info.displayFormat);
        EXPECT_EQ(back.dataType, info.dataType);
        EXPECT_EQ(back.byteSelect, 0);
        EXPECT_EQ(back.sampleBytes, 2);
        EXPECT_EQ(back.rangeLow, -1.5);
        EXPECT_EQ(back.rangeHigh, 250.25);
        EXPECT_EQ(back.bitMask, info.bitMask);
        expectSame(back.conversion.a, info.conversion.a);
        expectSame(back.conversion.b, info.conversion.b);
        expectSame(back.conversion.c, info.conversion.c);
        expectSame(back.conversion.d, info.conversion.d);
        // From here on the expected result depends on the kind: a detail that belongs to another
        // kind must be empty or 0 in the loaded sensor, although the saved one had it.
        const bool table = c.kindFlag == LogSensorInfo::kLookupTable;
        EXPECT_EQ(back.table.breakpoints().size(), table ? 2u : 0u);
        EXPECT_EQ(back.functionString.entries().size(), c.kindFlag == LogSensorInfo::kFunctionString ? 1u : 0u);
        if (c.kindFlag == LogSensorInfo::kBitString) {
            EXPECT_TRUE(back.bitString.sameSettings(info.bitString));
        } else {
            EXPECT_TRUE(back.bitString.items.empty());
        }
        EXPECT_EQ(back.count, c.kindFlag == LogSensorInfo::kComString ? 12 : 0);
        EXPECT_EQ(back.mathsText, c.kindFlag == LogSensorInfo::kMaths ? info.mathsText : zarn::String());
    }
}

// Cloning a loaded sensor keeps what was read from the item, including its types, but not the link
// to the item: bookmark goes back to -1 while itemTid and storedTid stay.
TEST_F(LogSensorInfoStoreTest, ACopyOfALoadedSensorIsBoundToNoItem)
{
    OP5_ITEM item = newItem(TID_FUNCTION);
    ASSERT_EQ(OP5_setUtf16(item, VID_NAME, u"Fuel"), 0u);
    ASSERT_EQ(OP5_setUtf16(item, VID_FORMAT, u"#.##"), 0u);
    LogSensorInfo source;
    source.table.breakpoints() = {{ScalarValue::fromDouble(0), ScalarValue::fromDouble(5)},
                                  {ScalarValue::fromDouble(100), ScalarValue::fromDouble(50)}};
    // Only the table is written, straight into the item. The sensor's other values stay absent, so
    // load has to fall back to its defaults for them.
    source.table.save(item);
    zarn::RCPtr<LogSensorInfo> loaded(new LogSensorInfo);
    ASSERT_TRUE(loaded->load(item));
    ASSERT_GE(loaded->bookmark, 0);
    // load builds the formatter itself from the stored format, without a call to ensureFormatter
    // by the test.
    ASSERT_TRUE(loaded->formatter);

    const zarn::RCPtr<LogSensorInfo> copy = loaded->clone();
    EXPECT_EQ(copy->bookmark, -1);
    EXPECT_EQ(copy->itemTid, loaded->itemTid);
    EXPECT_EQ(copy->storedTid, int32_t(TID_FUNCTION));
    EXPECT_EQ(copy->flags, loaded->flags);
    expectSame(copy->conversion.a, loaded->conversion.a);
    expectSame(copy->conversion.b, loaded->conversion.b);
    expectSame(copy->conversion.c, loaded->conversion.c);
    expectSame(copy->conversion.d, loaded->conversion.d);
    ASSERT_EQ(copy->table.breakpoints().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        expectSame(copy->table.breakpoints()[i].raw, loaded->table.breakpoints()[i].raw);
        expectSame(copy->table.breakpoints()[i].real, loaded->table.breakpoints()[i].real);
    }
    // The table is a member of the sensor and not held through a counted pointer, so its count in
    // the copy is 0.
    EXPECT_EQ(copy->table.referenceCount(), 0);
    EXPECT_EQ(copy->formatter.get(), loaded->formatter.get());
    EXPECT_EQ(copy->formatter->referenceCount(), 2);
}

// The conversion is (a * x + b) / (c * x + d). With 2, 100, 1 and 0 that is (2x + 100) / x, which
// can still be stored as an offset and a gain once a flag marks it as reciprocal.
TEST_F(LogSensorInfoStoreTest, AReciprocalConversionRoundTripsWithItsFlag)
{
    LogSensorInfo info;
    info.flags |= LogSensorInfo::kScalar;
    // 2 + 100 / x
    info.conversion = zarncom::RationalFunction(ScalarValue::fromDouble(2), ScalarValue::fromDouble(100),
                                                ScalarValue::fromDouble(1), ScalarValue::fromDouble(0));
    OP5_ITEM item = newItem(TID_SCALAR);
    info.save(item);
    LogSensorInfo back;
    ASSERT_TRUE(back.load(item));
    // The test never sets this flag on the sensor; it has to come out of the save and load.
    EXPECT_NE(back.flags & LogSensorInfo::kReciprocal, 0);
    EXPECT_TRUE(back.conversion.isReciprocal());
    // For x = 8 this is (16 + 100) / 8 = 14.5, the same as 2 + 100 / 8.
    EXPECT_EQ(back.conversion.evaluate(ScalarValue::fromDouble(8)).toDouble(), 14.5);
}

// (2x + 3) / (4x + 5) has x in both parts and a constant below the line, so it is neither linear
// nor reciprocal. Saving it as a scalar must fail loudly, since one gain and one offset could not
// give it back.
TEST_F(LogSensorInfoStoreTest, SavingAConversionWithoutAGainAndOffsetFormThrows)
{
    LogSensorInfo info;
    info.flags |= LogSensorInfo::kScalar;
    info.conversion = zarncom::RationalFunction(ScalarValue::fromDouble(2), ScalarValue::fromDouble(3),
                                                ScalarValue::fromDouble(4), ScalarValue::fromDouble(5));
    EXPECT_THROW(info.save(newItem(TID_SCALAR)), zarn::Exception);
}

// load answers false, without throwing, for an item type that is no sensor kind, for a library
// sensor without a scaling type, for a maths item with a long text, and for a scaling type that
// itself names no kind.
TEST_F(LogSensorInfoStoreTest, ItemsOfOtherKindsAndLongMathsItemsAreRefused)
{
    LogSensorInfo info;
    EXPECT_FALSE(info.load(newItem(TID_GROUP)));
    EXPECT_FALSE(info.load(newItem(TID_SENSOR_LIBRARY)));
    OP5_ITEM maths = newItem(TID_MATHS);
    ASSERT_EQ(OP5_setUtf16(maths, VID_LONG_VARSTR, u"x"), 0u);
    EXPECT_FALSE(info.load(maths));
    OP5_ITEM scaled = newItem(TID_GROUP);
    put<uint16_t>(scaled, VID_SCALING_TYPE, TID_GROUP);
    EXPECT_FALSE(info.load(scaled));
}

// Loading into a used sensor replaces its kind: the table and maths bits go and the scalar bit
// comes. The bit string bit is not cleared along with them, so it can stand beside another kind,
// and the default and copied bits are kept as well.
TEST_F(LogSensorInfoStoreTest, LoadingClearsTheKindBitsButKeepsTheBitStringBit)
{
    LogSensorInfo info;
    info.flags = LogSensorInfo::kDefaultFlag | LogSensorInfo::kLookupTable | LogSensorInfo::kMaths
                 | LogSensorInfo::kBitString | LogSensorInfo::kCopiedFlag;
    ASSERT_TRUE(info.load(newItem(TID_SCALAR)));
    EXPECT_EQ(info.flags, LogSensorInfo::kDefaultFlag | LogSensorInfo::kScalar | LogSensorInfo::kBitString
                              | LogSensorInfo::kCopiedFlag);
}

// When an item carries a scaling type, that value decides the kind and the child item of the same
// type supplies the details. The outer and inner texts differ so that the result shows which item
// was read.
TEST_F(LogSensorInfoStoreTest, TheScalingTypeNamesTheKindAndItsChildHoldsTheDetails)
{
    OP5_ITEM item = newItem(TID_SENSOR_LIBRARY);
    put<uint16_t>(item, VID_SCALING_TYPE, TID_MATHS);
    ASSERT_EQ(OP5_setUtf16(item, VID_MATH_FUNCTION, u"'outer'"), 0u);
    OP5_ITEM child = Opalite5::appendItem(item, TID_MATHS);
    ASSERT_EQ(OP5_setUtf16(child, VID_MATH_FUNCTION, u"'inner'"), 0u);
    LogSensorInfo info;
    ASSERT_TRUE(info.load(item));
    // itemTid takes the kind named by the scaling type and not the type of the item itself, while
    // storedTid stays at -1.
    EXPECT_EQ(info.itemTid, int16_t(TID_MATHS));
    EXPECT_EQ(info.storedTid, -1);
    EXPECT_NE(info.flags & LogSensorInfo::kMaths, 0);
    EXPECT_EQ(info.mathsText, u"'inner'");

    // A long text on the child refuses the item; without a child there are no details.
    ASSERT_EQ(OP5_setUtf16(child, VID_LONG_VARSTR, u"x"), 0u);
    LogSensorInfo refused;
    EXPECT_FALSE(refused.load(item));
    OP5_ITEM bare = newItem(TID_SENSOR_LIBRARY);
    put<uint16_t>(bare, VID_SCALING_TYPE, TID_MATHS);
    ASSERT_EQ(OP5_setUtf16(bare, VID_MATH_FUNCTION, u"'outer'"), 0u);
    LogSensorInfo detailless;
    // The load succeeds even without a child, but the text on the item itself is not used in its
    // place, so mathsText stays empty.
    EXPECT_TRUE(detailless.load(bare));
    EXPECT_TRUE(detailless.mathsText.empty());

    // A table kind named so reads its table from the child.
    OP5_ITEM tabled = newItem(TID_SENSOR_LIBRARY);
    put<uint16_t>(tabled, VID_SCALING_TYPE, TID_FUNCTION);
    LogSensorInfo source;
    source.table.breakpoints() = {{ScalarValue::fromDouble(0), ScalarValue::fromDouble(5)}};
    source.table.save(Opalite5::appendItem(tabled, TID_FUNCTION));
    LogSensorInfo withTable;
    ASSERT_TRUE(withTable.load(tabled));
    EXPECT_EQ(withTable.table.breakpoints().size(), 1u);
}

// The 64-bit mask goes before the 32-bit one, and that before the 16-bit one. The 16-bit value is
// read only for the bit mask kind, so a scalar item that has nothing else ends with a mask of 0.
TEST_F(LogSensorInfoStoreTest, TheWidestMaskPresentWinsAndTheNarrowOneOnlyForTheBitMaskKind)
{
    struct Case {
        uint16_t tid;
        bool narrow, middle, wide;
        uint64_t expected;
    };
    const Case cases[] = {
        {TID_BITMASK, true, true, true, 0x1'0000'0000ull},
        {TID_BITMASK, true, true, false, 0x0003'0000},
        {TID_BITMASK, true, false, false, 0x0005},
        {TID_BITMASK, false, false, false, 0},
        {TID_SCALAR, true, false, false, 0},
        {TID_SCALAR, true, true, false, 0x0003'0000},
        {TID_SCALAR, false, false, true, 0x1'0000'0000ull},
    };
    for (const Case& c : cases) {
        OP5_ITEM item = newItem(c.tid);
        if (c.narrow)
            put<uint16_t>(item, VID_BITMASK, 0x0005);
        if (c.middle)
            put<uint32_t>(item, VID_LONG_BITMASK, 0x0003'0000);
        if (c.wide)
            put<uint64_t>(item, VID_BITMASK_64, 0x1'0000'0000ull);
        LogSensorInfo info;
        // A mask left over from before must not survive: the rows that expect 0 would show 0xDEAD
        // if load only wrote the mask when it found one.
        info.bitMask = 0xDEAD;
        ASSERT_TRUE(info.load(item));
        EXPECT_EQ(info.bitMask, c.expected) << c.tid << c.narrow << c.middle << c.wide;
    }
}

// Without a data type, a stored gain becomes byteSelect and the sample is one byte; without
// either, the sample is a two-byte word with byteSelect 0. A data type sets the sample size and
// the sign, and overrides VID_SIGNED.
TEST_F(LogSensorInfoStoreTest, ByteSelectFollowsTheGainAndATwoByteDataType)
{
    struct Case {
        const char* what;
        bool gain;
        uint8_t gainValue;
        bool typed;
        uint32_t code;
        bool signedVid;
        uint8_t byteSelect;
        int32_t sampleBytes;
        bool isSigned;
    };
    // A two-byte type forces byteSelect to 0, even over a gain of 5. For the other sizes a usable
    // gain such as 4 is kept, while a gain of 0 or none at all becomes 10, the whole value. The U8
    // row also stores VID_SIGNED as 1 and still loads as unsigned.
    const Case cases[] = {
        {"nothing", false, 0, false, 0, false, 0, 2, false},
        {"gain 3", true, 3, false, 0, false, 3, 1, false},
        {"gain 10", true, 10, false, 0, true, 10, 1, true},
        {"two-byte type beats the gain", true, 5, true, ScalarValue::kU16, false, 0, 2, false},
        {"signed two-byte type", true, 5, true, ScalarValue::kS16, false, 0, 2, true},
        {"one-byte type, gain 0", true, 0, true, ScalarValue::kU8, true, 10, 1, false},
        {"four-byte type keeps gain 4", true, 4, true, ScalarValue::kS32, false, 4, 4, true},
        {"eight-byte type", false, 0, true, ScalarValue::kU64, false, 10, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OP5_ITEM item = newItem(TID_SCALAR);
        if (c.gain)
            put<uint8_t>(item, VID_GAIN, c.gainValue);
        if (c.typed)
            put<uint8_t>(item, VID_DATA_TYPE, ScalarValue::storageTypeOf(c.code));
        if (c.signedVid)
            put<uint8_t>(item, VID_SIGNED, 1);
        LogSensorInfo info;
        ASSERT_TRUE(info.load(item));
        EXPECT_EQ(info.byteSelect, c.byteSelect);
        EXPECT_EQ(info.sampleBytes, c.sampleBytes);
        EXPECT_EQ(info.isSigned(), c.isSigned);
        EXPECT_EQ(info.dataType, int32_t(c.code));
    }
}

// An absent value, written as -1 in the table, gives neither flag. A stored 0 says only that the
// order is known, and any other value, such as 1 or 7, adds little endian.
TEST_F(LogSensorInfoStoreTest, ByteOrderIsGivenOnlyByItsValue)
{
    const std::pair<int, uint16_t> cases[] = {{-1, 0}, {0, LogSensorInfo::kByteOrderGiven}, {1, kSwap}, {7, kSwap}};
    for (const auto& [stored, expected] : cases) {
        OP5_ITEM item = newItem(TID_SCALAR);
        if (stored >= 0)
            put<uint8_t>(item, VID_LITTLE_ENDIAN, uint8_t(stored));
        LogSensorInfo info;
        // Both flags are set beforehand, so the row without a stored value shows that load clears
        // them.
        info.flags |= kSwap;
        ASSERT_TRUE(info.load(item));
        EXPECT_EQ(info.flags & kSwap, expected) << stored;
    }
}

// The item starts with old values that a default sensor has no use for. save must remove them,
// because load would otherwise bring the old comment, mask or data type back.
TEST_F(LogSensorInfoStoreTest, SavingDeletesWhatIsNotSet)
{
    OP5_ITEM item = newItem(TID_MATHS);
    for (uint16_t vid : {VID_COMMENT, VID_UNITS, VID_FORMAT, VID_MATH_FUNCTION})
        ASSERT_EQ(OP5_setUtf16(item, vid, u"old"), 0u);
    put<uint16_t>(item, VID_BITMASK, 1);
    put<uint32_t>(item, VID_LONG_BITMASK, 1);
    put<uint64_t>(item, VID_BITMASK_64, 1);
    put<uint8_t>(item, VID_LITTLE_ENDIAN, 1);
    put<uint8_t>(item, VID_DATA_TYPE, 2);
    // Two children are added, so a save that removed just the first one would leave a count of 1.
    Opalite5::appendItem(item, TID_GROUP);
    Opalite5::appendItem(item, TID_GROUP);

    LogSensorInfo info;
    info.flags |= LogSensorInfo::kMaths;
    ASSERT_TRUE(info.save(item));
    for (uint16_t vid : {VID_COMMENT, VID_UNITS, VID_FORMAT, VID_MATH_FUNCTION, VID_BITMASK, VID_LONG_BITMASK,
                         VID_BITMASK_64, VID_LITTLE_ENDIAN, VID_DATA_TYPE})
        EXPECT_FALSE(has(item, vid)) << vid;
    EXPECT_EQ(OP5_getItemCount(item, TID_GROUP), 0u);
    // Some values are written even when they hold defaults: the empty name, the gain of 10, the
    // sign of 0, and the identity conversion as multiplier 1 and offset 0.
    EXPECT_TRUE(has(item, VID_NAME));
    EXPECT_EQ(get<uint8_t>(item, VID_GAIN), 10);
    EXPECT_EQ(get<uint8_t>(item, VID_SIGNED), 0);
    EXPECT_EQ(get<double>(item, VID_MULTIPLIER), 1.0);
    EXPECT_EQ(get<double>(item, VID_OFFSET), 0.0);
}

// Each width gets the low part of the mask that fits: 0x100010203 is stored as 0x0203 in 16 bits,
// 0x00010203 in 32 bits and whole in 64 bits. The two wider values are left out for a mask of 0,
// but the bit mask kind writes its 16-bit value even then.
TEST_F(LogSensorInfoStoreTest, SavingWritesTheMasksByWidthAndKind)
{
    struct Case {
        uint16_t kindFlag;
        uint64_t mask;
        bool narrow;
    };
    const Case cases[] = {
        {LogSensorInfo::kBitMaskKind, 0x1'0001'0203ull, true},
        {LogSensorInfo::kScalar, 0x1'0001'0203ull, false},
        {LogSensorInfo::kBitMaskKind, 0, true},
    };
    for (const Case& c : cases) {
        // The item type is the same in every row, so the narrow value depends on the sensor's kind
        // flag alone.
        OP5_ITEM item = newItem(TID_SCALAR);
        LogSensorInfo info;
        info.flags |= c.kindFlag;
        info.bitMask = c.mask;
        info.save(item);
        EXPECT_EQ(has(item, VID_BITMASK), c.narrow);
        if (c.narrow) {
            EXPECT_EQ(get<uint16_t>(item, VID_BITMASK), uint16_t(c.mask));
        }
        EXPECT_EQ(has(item, VID_LONG_BITMASK), c.mask != 0);
        EXPECT_EQ(has(item, VID_BITMASK_64), c.mask != 0);
        if (c.mask != 0) {
            EXPECT_EQ(get<uint32_t>(item, VID_LONG_BITMASK), uint32_t(c.mask));
            EXPECT_EQ(get<uint64_t>(item, VID_BITMASK_64), c.mask);
        }
    }
}

// The set is written by the store function and read by the sensor, so both must use the same
// layout in the item.
TEST_F(LogSensorInfoStoreTest, TheBitStringGoesThroughTheSharedStoreForm)
{
    OP5_ITEM item = newItem(TID_BIT_STRING);
    BitStringSet set;
    set.mask = 0x30;
    set.items = {{4, 0x10, zarn::String(u"a")}, {1, 0x20, zarn::String(u"b")}};
    Opalite5::saveBitStringSet(set, item);
    LogSensorInfo info;
    ASSERT_TRUE(info.load(item));
    EXPECT_TRUE(info.bitString.sameSettings(set));
    // load also fills byPriority, ordered by the first field of each entry: "b" with 1 comes
    // before "a" with 4, although it was stored second.
    ASSERT_EQ(info.bitString.byPriority.size(), 2u);
    EXPECT_EQ(info.bitString.byPriority[0].text, u"b");
}

} // namespace log_sensor_info_test
} // namespace qmr
