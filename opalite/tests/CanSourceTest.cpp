#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite/CanSource.h>
#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

class CanSourceTest : public ::testing::Test {
protected:
    template <class T>
    void put(uint16_t vid, T value)
    {
        ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u) << vid;
    }

    Opalite5::Session session;
    OP5_ITEM item = Opalite5::appendItem(Opalite5::appendItem(session.root(), EQUIP_EXTERNAL), TID_SOURCE);
    SetupItemAdaptor adaptor{item};
};

TEST_F(CanSourceTest, IdentifierFormsSetBit29OnlyForTheExtendedOne)
{
    struct Case {
        uint16_t vid;
        uint32_t stored;
        uint32_t expected;
        bool protectedForm;
    };
    const Case cases[] = {
        {VID_CAN_OUTPUT, uint32_t(0x123) << 5, 0x123, false},
        {VID_EXT_CAN_OUTPUT, uint32_t(0x18FF0012) << 3, 0x18FF0012 | CanSource::kExtendedFlag, false},
        {VID_PROTECTED_CANCODE, protectedCanCode16(uint16_t(0x7E8 << 5)), 0x7E8, true},
        {VID_PROTECTED_EXT_CAN_CODE, protectedCanCode32(uint32_t(0x1ABCDE) << 3), 0x1ABCDE | CanSource::kExtendedFlag,
         true},
    };
    for (const Case& c : cases) {
        Opalite5::Session own;
        SetupItemAdaptor source(Opalite5::appendItem(own.root(), TID_SOURCE));
        if (c.vid == VID_CAN_OUTPUT || c.vid == VID_PROTECTED_CANCODE)
            ASSERT_TRUE(source.insertValueT<uint16_t>(c.vid, static_cast<uint16_t>(c.stored)));
        else
            ASSERT_TRUE(source.insertValueT<uint32_t>(c.vid, c.stored));
        uint32_t id = 0;
        const bool read = c.protectedForm ? readCanIdProtected(source, id) : readCanIdPlain(source, id);
        EXPECT_TRUE(read) << c.vid;
        EXPECT_EQ(id, c.expected) << c.vid;
        uint32_t other = 0;
        EXPECT_FALSE(c.protectedForm ? readCanIdPlain(source, other) : readCanIdProtected(source, other)) << c.vid;
    }
}

TEST_F(CanSourceTest, ProtectedCodeScrambleIsItsOwnInverse)
{
    EXPECT_EQ(protectedCanCode16(0x1234), 0x3412);
    EXPECT_EQ(protectedCanCode32(0x12345678), 0x78563412u);
    EXPECT_EQ(protectedCanCode32(protectedCanCode32(0xA1B2C3D4)), 0xA1B2C3D4u);
}

TEST_F(CanSourceTest, ReadsAWholePlainSource)
{
    put<uint16_t>(VID_CAN_OUTPUT, 0x100 << 5);
    put<uint8_t>(VID_BOOL, 1);
    put<uint8_t>(VID_CAN_DBC_START_BIT, 12);
    put<uint8_t>(VID_CAN_DBC_LENGTH, 10);
    put<uint8_t>(VID_CAN_DBC_DATA_TYPE, 1);
    put<uint8_t>(VID_ABS_RATE, 4);
    put<uint32_t>(VID_CAN_DBC_MULTIPLEX_INDEX, 3);
    put<uint8_t>(VID_CAN_MULTIPLEX_START_BIT, 0);
    put<uint8_t>(VID_CAN_MULTIPLEX_LENGTH, 4);
    put<uint8_t>(VID_OBDII_PID, 0x0C);

    CanSource source;
    ASSERT_TRUE(readCanSourcePlainMessage(source, adaptor));
    EXPECT_EQ(source.canId, 0x100u);
    EXPECT_EQ(source.rate, 4);
    EXPECT_TRUE(source.multiplexed);
    EXPECT_EQ(source.multiplexValue, 3u);
    EXPECT_EQ(source.multiplexLength, 4);
    EXPECT_TRUE(source.hasObdPid);
    EXPECT_EQ(source.obdPid, 0x0C);
    ASSERT_EQ(source.signals.size(), 1u);
    const CanSignalSource& signal = source.signals[0];
    EXPECT_EQ(signal.startBit, 12);
    EXPECT_EQ(signal.length, 10);
    EXPECT_EQ(signal.dataType, 1);
    EXPECT_TRUE(signal.littleEndian);
    EXPECT_EQ(signal.item.item(), item);
    EXPECT_TRUE(signal.text.empty());
}

TEST_F(CanSourceTest, MissingIdentifierOrLayoutReadsNothing)
{
    put<uint8_t>(VID_CAN_DBC_START_BIT, 0);
    CanSource withoutId;
    EXPECT_FALSE(readCanSourcePlainMessage(withoutId, adaptor));

    Opalite5::Session own;
    SetupItemAdaptor bare(Opalite5::appendItem(own.root(), TID_SOURCE));
    bare.insertValueT<uint16_t>(VID_CAN_OUTPUT, 0x20 << 5);
    CanSource withoutLayout;
    EXPECT_FALSE(readCanSourcePlainMessage(withoutLayout, bare));
    EXPECT_TRUE(withoutLayout.signals.empty());
}

TEST_F(CanSourceTest, SourceWithoutRateKeepsTheUnreadMark)
{
    put<uint16_t>(VID_CAN_OUTPUT, 0x100 << 5);
    put<uint8_t>(VID_CAN_DBC_START_BIT, 0);
    CanSource source;
    ASSERT_TRUE(readCanSourcePlainMessage(source, adaptor));
    EXPECT_EQ(source.rate, CanSource::kNoRate);
    EXPECT_FALSE(source.multiplexed);
    EXPECT_FALSE(source.hasObdPid);
}

TEST_F(CanSourceTest, LegacyMaskForms)
{
    struct Case {
        uint8_t mask;
        uint32_t code;
        bool littleEndian;
        uint16_t startBit;
        uint16_t length;
        uint8_t dataType;
    };
    const Case cases[] = {
        {0x0C, 0x0000, true, 16, 16, 1},  // bytes 2 and 3
        {0x0C, 0x0000, false, 24, 16, 1}, // Motorola names the low byte
        {0x04, 0x0000, false, 16, 8, 1},
        {0x01, 0x0100, true, 0, 32, 2},
        {0x01, 0x0200, true, 0, 64, 3},
        {0x02, 0x0300, true, 8, 32, 1},
        {0x01, 0x0400, false, 56, 64, 1},
        {0x00, 0x0000, true, 64, 8, 1},   // no byte at all
        {0x01, 0x0500, true, 0, 7, 1},    // unknown code keeps the length
    };
    for (const Case& c : cases) {
        Opalite5::Session own;
        SetupItemAdaptor source(Opalite5::appendItem(own.root(), TID_SOURCE));
        source.insertValueT<uint8_t>(VID_CANMASK, c.mask);
        source.insertValueT<uint32_t>(VID_COMCODE_EX, c.code);
        CanSignalSource signal;
        signal.littleEndian = c.littleEndian;
        signal.length = 7;
        ASSERT_TRUE(readCanSourceLegacy(signal, source));
        EXPECT_EQ(signal.startBit, c.startBit) << int(c.mask) << " " << c.code;
        EXPECT_EQ(signal.length, c.length) << int(c.mask) << " " << c.code;
        EXPECT_EQ(signal.dataType, c.dataType) << int(c.mask) << " " << c.code;
    }
    CanSignalSource none;
    EXPECT_FALSE(readCanSourceLegacy(none, adaptor));
}

TEST_F(CanSourceTest, PlainLayoutFallsBackToTheMaskForm)
{
    put<uint16_t>(VID_CAN_OUTPUT, 0x10 << 5);
    put<uint8_t>(VID_CANMASK, 0x0C);
    CanSource source;
    ASSERT_TRUE(readCanSourcePlainMessage(source, adaptor));
    EXPECT_EQ(source.signals[0].startBit, 24);  // Motorola: VID_BOOL absent
    EXPECT_EQ(source.signals[0].length, 16);
}

TEST_F(CanSourceTest, ProtectedFormWinsOnlyWhenComplete)
{
    // Only a protected length: the protected read fails and the plain form is read.
    put<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 16);
    put<uint16_t>(VID_CAN_OUTPUT, 0x200 << 5);
    put<uint8_t>(VID_CAN_DBC_START_BIT, 8);
    put<uint8_t>(VID_CAN_DBC_LENGTH, 8);
    EXPECT_TRUE(hasProtectedCanDefinition(adaptor));
    CanSource plain;
    ASSERT_TRUE(readCanSource(plain, adaptor));
    EXPECT_EQ(plain.canId, 0x200u);
    EXPECT_EQ(plain.signals.size(), 1u);
    EXPECT_EQ(plain.signals[0].length, 8);

    // Both forms complete: the source reads protected, the signal plain.
    put<uint8_t>(VID_PROTECTED_CAN_DBC_START_BIT, 40);
    put<uint16_t>(VID_PROTECTED_CANCODE, protectedCanCode16(uint16_t(0x300 << 5)));
    CanSource both;
    ASSERT_TRUE(readCanSource(both, adaptor));
    EXPECT_EQ(both.canId, 0x300u);
    EXPECT_EQ(both.signals[0].startBit, 40);
    EXPECT_EQ(both.signals[0].length, 16);
    CanSignalSource signal;
    ASSERT_TRUE(readCanSignal(signal, adaptor));
    EXPECT_EQ(signal.startBit, 8);

    Opalite5::Session own;
    EXPECT_FALSE(hasProtectedCanDefinition(SetupItemAdaptor(Opalite5::appendItem(own.root(), TID_SOURCE))));
}

CanSignalSource canSpanSignal(uint16_t startBit, uint16_t length, bool littleEndian)
{
    CanSignalSource signal;
    signal.startBit = startBit;
    signal.length = length;
    signal.littleEndian = littleEndian;
    return signal;
}

TEST(CanSignalsByteSpanTest, BytesOfTheSignalsMadeEven)
{
    struct Case {
        std::vector<CanSignalSource> signals;
        bool multiplexed;
        uint8_t multiplexStart;
        uint8_t multiplexLength;
        uint32_t mask;
        uint32_t count;
    };
    const Case cases[] = {
        {{canSpanSignal(4, 8, true)}, false, 0, 0, 0x03, 2},
        {{canSpanSignal(0, 8, true)}, false, 0, 0, 0x03, 2},        // byte 1 added
        {{canSpanSignal(8, 16, false)}, false, 0, 0, 0x03, 2},      // Motorola bytes 0 and 1
        {{canSpanSignal(16, 8, true)}, false, 0, 0, 0x05, 2},       // lowest clear byte is 0
        {{canSpanSignal(16, 8, true), canSpanSignal(40, 8, true)}, false, 0, 0, 0x24, 2},
        {{canSpanSignal(16, 8, true)}, true, 0, 8, 0x05, 2},        // multiplexor in byte 0
        {{canSpanSignal(0, 64, true)}, false, 0, 0, 0xFF, 8},
        {{canSpanSignal(56, 64, false)}, false, 0, 0, 0xFF, 8},
        // Positions past the frame stay inside the 32-bit mask.
        {{canSpanSignal(250, 255, true)}, false, 0, 0, 0x80000000u, 0},
    };
    for (const Case& c : cases) {
        CanSource source;
        source.signals = c.signals;
        source.multiplexed = c.multiplexed;
        source.multiplexStartBit = c.multiplexStart;
        source.multiplexLength = c.multiplexLength;
        const CanByteSpan span = canSignalsByteSpan(source);
        EXPECT_EQ(span.mask, c.mask) << c.signals[0].startBit;
        EXPECT_EQ(span.count, c.count) << c.signals[0].startBit;
    }
}

TEST(MakeCanSourceTest, OneSignalAtRateOneWithTheBlockCopiedWhole)
{
    CanMultiplexPid block;
    block.multiplexed = true;
    block.multiplexValue = 0xDEADBEEF;
    block.multiplexStartBit = 4;
    block.multiplexLength = 12;
    block.hasObdPid = true;
    block.obdPid = 0x0C;
    CanSignalSource signal = canSpanSignal(16, 10, true);
    signal.dataType = 2;
    signal.text = "kept";

    const CanSource source = makeCanSource(0x18FF0012 | CanSource::kExtendedFlag, block, signal);
    EXPECT_TRUE(source.text.empty());
    EXPECT_EQ(source.canId, 0x18FF0012 | CanSource::kExtendedFlag);
    EXPECT_TRUE(source.multiplexed);
    EXPECT_EQ(source.multiplexValue, 0xDEADBEEFu);
    EXPECT_EQ(source.multiplexStartBit, 4);
    EXPECT_EQ(source.multiplexLength, 12);
    EXPECT_TRUE(source.hasObdPid);
    EXPECT_EQ(source.obdPid, 0x0C);
    EXPECT_EQ(source.rate, 1);
    ASSERT_EQ(source.signals.size(), 1u);
    EXPECT_EQ(source.signals[0].startBit, 16);
    EXPECT_EQ(source.signals[0].length, 10);
    EXPECT_EQ(source.signals[0].dataType, 2);
    EXPECT_EQ(source.signals[0].text, "kept");

    // Another message's block taken over: a message of the same key.
    CanSource other = makeCanSource(0x100, source, canSpanSignal(0, 8, true));
    EXPECT_EQ(other.canId, 0x100u);
    EXPECT_EQ(other.multiplexValue, 0xDEADBEEFu);
    EXPECT_EQ(other.obdPid, 0x0C);
    other.canId = source.canId;
    CanMessageList messages{source};
    EXPECT_EQ(findMatchingCanMessage(messages, other), &messages[0]);

    // Merged at rates 10 and 5, the message takes 5.
    CanSource merged = makeCanSource(0x200, CanMultiplexPid{}, canSpanSignal(0, 8, true));
    merged.rate = 10;
    EXPECT_EQ(merged.addSignal(canSpanSignal(8, 8, true), 5), 5);
    EXPECT_EQ(merged.rate, 5);
    EXPECT_EQ(merged.signals.size(), 2u);
}

TEST(EncodeSignalValueTest, EachDataTypeGivesItsRawWord)
{
    struct Case {
        const char* what;
        uint8_t dataType;
        zarn::Variant value;
        uint64_t expected;
    };
    const Case cases[] = {
        {"signed negative", 0, zarn::Variant(-2), 0xFFFFFFFFFFFFFFFEull},
        {"signed from text", 0, zarn::Variant(u"-12"), static_cast<uint64_t>(int64_t{-12})},
        {"signed from a double", 0, zarn::Variant(7.9), 7},
        {"unsigned", 1, zarn::Variant(300u), 300},
        {"unsigned top bit", 1, zarn::Variant(0x8000000000000001ull), 0x8000000000000001ull},
        {"unsigned from bool", 1, zarn::Variant(true), 1},
        {"float in the low half", 2, zarn::Variant(1.5), 0x3FC00000u},
        {"float negative, high half zero", 2, zarn::Variant(-2.0f), 0xC0000000u},
        {"double", 3, zarn::Variant(1.0), 0x3FF0000000000000ull},
        {"double from bool", 3, zarn::Variant(true), std::bit_cast<uint64_t>(1.0)},
        {"double from int", 3, zarn::Variant(-7), std::bit_cast<uint64_t>(-7.0)},
        {"double from text", 3, zarn::Variant(u"2.5"), std::bit_cast<uint64_t>(2.5)},
        {"double keeps a large unsigned magnitude", 3, zarn::Variant(std::numeric_limits<uint64_t>::max()),
         std::bit_cast<uint64_t>(18446744073709551615.0)},
        {"double from nothing", 3, zarn::Variant(), 0},
        {"unknown data type", 4, zarn::Variant(5), 0},
        {"unknown data type 255", 255, zarn::Variant(1.0), 0},
    };
    for (const Case& c : cases) {
        CanSignalSource signal;
        signal.dataType = c.dataType;
        EXPECT_EQ(encodeSignalValue(signal, c.value), c.expected) << c.what;
    }
}

TEST(InsertSignalBitsTest, ValuesLandInTheirBytesInBothOrders)
{
    struct Case {
        const char* what;
        uint16_t startBit;
        uint16_t length;
        bool littleEndian;
        uint64_t payload;
        uint64_t raw;
        uint64_t expectedPayload;
        uint64_t expectedMask;
    };
    const Case cases[] = {
        {"Intel byte 1", 8, 8, true, 0, 0xAB, 0xAB00, 0xFF00},
        {"Motorola byte 1", 8, 8, false, 0, 0xAB, 0xAB00, 0xFF00},
        {"Motorola 16 bits from bit 0 of byte 1: high byte first", 8, 16, false, 0, 0x1234, 0x3412, 0xFFFF},
        {"Intel 16 bits from bit 0", 0, 16, true, 0, 0x1234, 0x1234, 0xFFFF},
        {"Intel across a byte edge", 4, 8, true, 0, 0xAB, 0xAB0, 0xFF0},
        {"Motorola 12 bits from bit 4 of byte 1", 12, 12, false, 0, 0xABC, 0xC0AB, 0xF0FF},
        {"raw wider than the field is cut", 0, 4, true, 0, 0xFFFF, 0xF, 0xF},
        {"other payload bits are kept", 8, 8, true, ~uint64_t{0}, 0x12, 0xFFFFFFFFFFFF12FFull, 0xFF00},
        {"a signed value keeps its low bits", 16, 12, true, 0, static_cast<uint64_t>(int64_t{-3}), 0xFFD0000,
         0xFFF0000},
        {"Intel whole frame", 0, 64, true, 0, 0x0102030405060708ull, 0x0102030405060708ull, ~uint64_t{0}},
        {"Motorola whole frame: byte 0 most significant", 56, 64, false, 0, 0x0102030405060708ull,
         0x0807060504030201ull, ~uint64_t{0}},
        {"Intel bit 63", 63, 1, true, 0, 1, 0x8000000000000000ull, 0x8000000000000000ull},
        {"Motorola bit 63 is the top bit of byte 7", 63, 1, false, 0, 1, 0x8000000000000000ull,
         0x8000000000000000ull},
        {"Intel past the frame: the rest is dropped", 60, 8, true, 0, 0xFF, 0xF000000000000000ull,
         0xF000000000000000ull},
        {"Intel start bit taken modulo 64", 72, 8, true, 0, 0xAB, 0xAB00, 0xFF00},
        {"length zero writes nothing", 8, 0, true, 0x55, 0xFF, 0x55, 0},
    };
    for (const Case& c : cases) {
        CanSignalSource signal = canSpanSignal(c.startBit, c.length, c.littleEndian);
        uint64_t payload = c.payload;
        EXPECT_EQ(insertSignalBits(signal, payload, c.raw), c.expectedMask) << c.what;
        EXPECT_EQ(payload, c.expectedPayload) << c.what;
    }
}

// The frame position of each of the signal's bits, least significant first,
// walked one bit at a time; nothing when a bit would leave the frame.
std::optional<std::vector<int>> canBitWalk(uint16_t startBit, uint16_t length, bool littleEndian)
{
    std::vector<int> positions;
    int position = startBit;
    for (int i = 0; i < length; ++i) {
        if (position < 0 || position > 63)
            return std::nullopt;
        positions.push_back(position);
        // Motorola: past bit 7 of a byte the value goes on in the byte before.
        position = littleEndian || position % 8 != 7 ? position + 1 : position - 15;
    }
    return positions;
}

TEST(InsertSignalBitsTest, EveryLayoutThatFitsAgreesWithABitByBitWalkAndTheByteSpan)
{
    std::mt19937_64 random(20261221);
    int layouts = 0;
    for (bool littleEndian : {true, false}) {
        for (uint16_t startBit = 0; startBit < 64; ++startBit) {
            for (uint16_t length = 1; length <= 64; ++length) {
                const std::optional<std::vector<int>> walk = canBitWalk(startBit, length, littleEndian);
                if (!walk)
                    continue;
                ++layouts;
                const uint64_t background = random();
                const uint64_t raw = random();
                uint64_t payload = background;
                const CanSignalSource signal = canSpanSignal(startBit, length, littleEndian);
                const uint64_t mask = insertSignalBits(signal, payload, raw);

                uint64_t walked = 0;
                for (std::size_t i = 0; i < walk->size(); ++i) {
                    const int position = (*walk)[i];
                    walked |= uint64_t{1} << position;
                    ASSERT_EQ((payload >> position) & 1, (raw >> i) & 1)
                        << startBit << "/" << length << (littleEndian ? " Intel" : " Motorola") << " bit " << i;
                }
                ASSERT_EQ(mask, walked) << startBit << "/" << length;
                ASSERT_EQ(payload & ~mask, background & ~mask) << startBit << "/" << length;

                // The byte span names every byte the value was written into.
                CanSource source;
                source.signals.push_back(signal);
                uint32_t bytes = 0;
                for (int byte = 0; byte < 8; ++byte)
                    if ((mask >> (8 * byte)) & 0xFF)
                        bytes |= 1u << byte;
                const CanByteSpan span = canSignalsByteSpan(source);
                ASSERT_EQ(span.mask & bytes, bytes) << startBit << "/" << length;
                ASSERT_LE(std::popcount(span.mask) - std::popcount(bytes), 1) << startBit << "/" << length;
            }
        }
    }
    // 64 lengths at each start bit in both orders, less those that leave the frame.
    EXPECT_EQ(layouts, 2 * (64 * 65 / 2));
}

CanSource canMatchSource(uint32_t id, bool multiplexed, uint32_t index, bool hasPid, uint8_t pid)
{
    CanSource source;
    source.canId = id;
    source.multiplexed = multiplexed;
    source.multiplexValue = index;
    source.multiplexStartBit = multiplexed ? 0 : 0;
    source.multiplexLength = multiplexed ? 8 : 0;
    source.hasObdPid = hasPid;
    source.obdPid = pid;
    source.rate = 5;
    source.signals.push_back(CanSignalSource{});
    return source;
}

TEST(FindMatchingCanMessageTest, IdentifierPidAndMultiplexing)
{
    struct Case {
        const char* what;
        CanSource message;
        CanSource source;
        bool matches;
    };
    const Case cases[] = {
        {"same identifier", canMatchSource(0x100, false, 0, false, 0), canMatchSource(0x100, false, 0, false, 0), true},
        {"other identifier", canMatchSource(0x100, false, 0, false, 0), canMatchSource(0x101, false, 0, false, 0),
         false},
        {"plain source, multiplexed message", canMatchSource(0x100, true, 2, false, 0),
         canMatchSource(0x100, false, 0, false, 0), true},
        {"multiplex index differs", canMatchSource(0x100, true, 2, false, 0), canMatchSource(0x100, true, 3, false, 0),
         false},
        {"same multiplex index", canMatchSource(0x100, true, 2, false, 0), canMatchSource(0x100, true, 2, false, 0),
         true},
        {"multiplexed source, plain message", canMatchSource(0x100, false, 0, false, 0),
         canMatchSource(0x100, true, 0, false, 0), false},
        {"other PID", canMatchSource(0x7E8, false, 0, true, 0x0C), canMatchSource(0x7E8, false, 0, true, 0x0D), false},
        {"PID against none", canMatchSource(0x7E8, false, 0, false, 0), canMatchSource(0x7E8, false, 0, true, 0),
         false},
    };
    for (const Case& c : cases) {
        CanMessageList messages{c.message};
        EXPECT_EQ(findMatchingCanMessage(messages, c.source) != nullptr, c.matches) << c.what;
    }
    CanMessageList none;
    EXPECT_EQ(findMatchingCanMessage(none, canMatchSource(1, false, 0, false, 0)), nullptr);
}

TEST(AddCanSourceToMessagesTest, OneMessagePerIdentifierWithTheFasterRate)
{
    CanMessageList messages;
    CanSource first = canMatchSource(0x100, false, 0, false, 0);
    first.rate = 10;
    first.signals[0].startBit = 0;
    CanSource second = canMatchSource(0x100, false, 0, false, 0);
    second.rate = 5;
    second.signals[0].startBit = 16;
    CanSource other = canMatchSource(0x200, false, 0, false, 0);
    CanSource multiplexed = canMatchSource(0x100, true, 1, false, 0);
    addCanSourceToMessages(messages, first);
    addCanSourceToMessages(messages, other);
    addCanSourceToMessages(messages, second);
    addCanSourceToMessages(messages, multiplexed);

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].canId, 0x100u);
    EXPECT_EQ(messages[0].rate, 5);
    ASSERT_EQ(messages[0].signals.size(), 2u);
    EXPECT_EQ(messages[0].signals[1].startBit, 16);
    EXPECT_EQ(messages[1].canId, 0x200u);
    EXPECT_TRUE(messages[2].multiplexed);
}

TEST(CanSourceAddSignalTest, KeepsTheLowerRate)
{
    CanSource source;
    source.rate = 10;
    EXPECT_EQ(source.addSignal(CanSignalSource{}, 5), 5);
    EXPECT_EQ(source.addSignal(CanSignalSource{}, 7), 5);
    EXPECT_EQ(source.signals.size(), 2u);
}

} // namespace
