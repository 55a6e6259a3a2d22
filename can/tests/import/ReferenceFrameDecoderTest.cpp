// The reference frame decoder on hand-made layouts and items: both byte
// orders, signed values, floats, the edges of the payload, and a receive
// signal read back from items written by hand.

#include <can/testing/ReferenceFrameDecoder.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using can::testing::BitLayout;
using can::testing::Conversion;
using can::testing::RawValue;
using can::testing::extractRaw;

namespace {

RawValue signedRaw(int64_t v)
{
    RawValue r;
    r.kind = RawValue::Signed;
    r.signedValue = v;
    return r;
}

RawValue unsignedRaw(uint64_t v)
{
    RawValue r;
    r.kind = RawValue::Unsigned;
    r.unsignedValue = v;
    return r;
}

RawValue realRaw(double v)
{
    RawValue r;
    r.kind = RawValue::Real;
    r.real = v;
    return r;
}

std::vector<uint8_t> floatBytes(float value, bool bigEndian)
{
    const auto bits = std::bit_cast<uint32_t>(value);
    std::vector<uint8_t> bytes(8, 0);
    for (int i = 0; i < 4; ++i)
        bytes[size_t(bigEndian ? 3 - i : i)] = uint8_t(bits >> (8 * i));
    return bytes;
}

std::vector<uint8_t> doubleBytes(double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = uint8_t(bits >> (8 * i));
    return bytes;
}

std::vector<uint8_t> fdPayloadWithTopBit()
{
    std::vector<uint8_t> bytes(64, 0);
    bytes[63] = 0x80;
    return bytes;
}

} // namespace

TEST(ReferenceFrameDecoderTest, ExtractsRawValuesBitByBit)
{
    struct Case {
        const char* what;
        BitLayout layout;
        std::vector<uint8_t> payload;
        RawValue expected;
    };
    const Case cases[] = {
        {"Intel 16 bits at 8", {8, 16, 1, true}, {0x00, 0x34, 0x12, 0, 0, 0, 0, 0}, unsignedRaw(0x1234)},
        // DBC start bit 7: the most significant bit is bit 7 of byte 0, the
        // least significant bit 4 of byte 1.
        {"Motorola 12 bits", {12, 12, 1, false}, {0xAB, 0xC0, 0, 0, 0, 0, 0, 0}, unsignedRaw(0xABC)},
        {"Motorola 16 bits across bytes 2 and 3", {24, 16, 1, false}, {0, 0, 0x12, 0x34, 0, 0, 0, 0},
         unsignedRaw(0x1234)},
        {"Motorola 4 bits inside a byte", {2, 4, 1, false}, {0x28, 0, 0, 0, 0, 0, 0, 0}, unsignedRaw(0xA)},
        {"signed Intel 8 bits at 4", {4, 8, 0, true}, {0xF0, 0x0F, 0, 0, 0, 0, 0, 0}, signedRaw(-1)},
        {"signed Motorola 12 bits", {12, 12, 0, false}, {0x80, 0x00, 0, 0, 0, 0, 0, 0}, signedRaw(-2048)},
        {"signed with the sign bit clear", {0, 8, 0, true}, {0x7F, 0, 0, 0, 0, 0, 0, 0}, signedRaw(127)},
        {"one bit", {13, 1, 1, true}, {0, 0x20, 0, 0, 0, 0, 0, 0}, unsignedRaw(1)},
        {"unsigned 64 bits", {0, 64, 1, true}, std::vector<uint8_t>(8, 0xFF),
         unsignedRaw(std::numeric_limits<uint64_t>::max())},
        {"signed 64 bits", {0, 64, 0, true}, std::vector<uint8_t>(8, 0xFF), signedRaw(-1)},
        {"Motorola 64 bits", {56, 64, 1, false}, {1, 2, 3, 4, 5, 6, 7, 8}, unsignedRaw(0x0102030405060708)},
        {"Intel float", {0, 32, 2, true}, floatBytes(1.5f, false), realRaw(1.5)},
        {"Motorola float", {24, 32, 2, false}, floatBytes(-0.25f, true), realRaw(-0.25)},
        {"Intel double", {0, 64, 3, true}, doubleBytes(3.0e100), realRaw(3.0e100)},
        {"CAN FD: the last bit of 64 bytes", {511, 1, 1, true}, fdPayloadWithTopBit(), unsignedRaw(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto raw = extractRaw(c.layout, c.payload);
        ASSERT_TRUE(raw);
        EXPECT_EQ(*raw, c.expected) << raw->text();
    }
}

TEST(ReferenceFrameDecoderTest, RefusesLayoutsThePayloadCannotHold)
{
    const std::vector<uint8_t> payload(8, 0x55);
    const BitLayout refused[] = {
        {56, 16, 1, true},  // past the last byte
        {0, 16, 1, false},  // Motorola climbing above byte 0
        {0, 0, 1, true},    // no bits
        {0, 65, 1, true},   // wider than a raw value
        {0, 16, 2, true},   // a float is 32 bits
        {0, 32, 3, true},   // a double is 64 bits
    };
    for (const BitLayout& layout : refused)
        EXPECT_FALSE(extractRaw(layout, payload)) << layout.startBit << "|" << layout.length;
}

TEST(ReferenceFrameDecoderTest, ScalarsAndTextTables)
{
    Conversion scaled;
    scaled.multiplier = 0.5;
    scaled.offset = -40;
    EXPECT_EQ(scaled.physical(unsignedRaw(100)), 10.0);
    EXPECT_EQ(scaled.physical(signedRaw(-20)), -50.0);

    Conversion reciprocal;
    reciprocal.multiplier = 2;
    reciprocal.reciprocal = true;
    EXPECT_EQ(reciprocal.physical(unsignedRaw(4)), 0.5);
    EXPECT_EQ(reciprocal.physical(unsignedRaw(0)), 0.0);

    Conversion table;
    table.isTextTable = true;
    table.entries = {{0, "Off"}, {1, "On"}, {0xFFFFFFFF, "Invalid"}, {1, "Second On"}};
    ASSERT_TRUE(table.text(unsignedRaw(1)));
    EXPECT_EQ(*table.text(unsignedRaw(1)), "On");
    ASSERT_TRUE(table.text(signedRaw(-1)));
    EXPECT_EQ(*table.text(signedRaw(-1)), "Invalid");
    EXPECT_EQ(*table.text(unsignedRaw(0xFFFFFFFF)), "Invalid");
    EXPECT_FALSE(table.text(unsignedRaw(2)));
    EXPECT_FALSE(table.text(unsignedRaw(0x1'0000'0001)));
    EXPECT_FALSE(table.text(signedRaw(-0x8000'0001LL)));
}

// Items written as the receive-signal record lays them out, read back.
TEST(ReferenceFrameDecoderTest, ReadsAReceiveSignalFromItsItems)
{
    const auto setup = SetupModel::createNew(21);
    ASSERT_TRUE(setup);
    const zarn::RCPtr<SetupItem> root = setup->rootItem();

    const auto source = root->insertItem(TID_SOURCE, -1);
    source->setUtf8(VID_NAME, "Wide");
    source->insertValueT<uint32_t>(VID_EXT_CAN_OUTPUT, 0x18FEF100u << 3);
    source->insertValueT<uint8_t>(VID_BOOL, 0);
    source->insertValueT<uint8_t>(VID_CANMASK, 0);
    source->insertValueT<uint32_t>(VID_CAN_DATA_TYPE, 0);
    source->insertValueT<uint8_t>(VID_CAN_DBC_DATA_TYPE, 0);
    source->insertValueT<uint16_t>(VID_PROTOCOL_TYPE, 2);
    source->insertValueT<uint16_t>(VID_CAN_DBC_START_BIT_16, 300);
    source->insertValueT<uint16_t>(VID_CAN_DBC_LENGTH_16, 12);
    source->insertValueT<uint32_t>(VID_CAN_DBC_MULTIPLEX_INDEX, 3);

    const auto scalar = root->insertItem(TID_SCALAR, -1);
    scalar->setUtf8(VID_NAME, "Wide");
    scalar->insertValueT<double>(VID_MULTIPLIER, 0.25);
    scalar->insertValueT<double>(VID_OFFSET, 1.0);

    const auto channel = root->insertItem(TID_OUTPUT, -1);
    channel->setUtf8(VID_NAME, "Wide");
    ASSERT_TRUE(channel->setReference(1, VID_NAME, source));
    ASSERT_TRUE(channel->setReference(65, VID_NAME, scalar));

    const auto signal = can::testing::readReceiveSignal(channel);
    ASSERT_TRUE(signal);
    EXPECT_EQ(signal->source.canId, 0x18FEF100u | 0x20000000u);
    EXPECT_TRUE(signal->source.multiplexed);
    EXPECT_EQ(signal->source.multiplexValue, 3u);
    EXPECT_TRUE(signal->fd);
    EXPECT_FALSE(signal->multiplexor);
    EXPECT_EQ(signal->layout.startBit, 300);
    EXPECT_EQ(signal->layout.length, 12);
    EXPECT_EQ(signal->layout.dataType, 0);
    EXPECT_FALSE(signal->layout.littleEndian);
    EXPECT_FALSE(signal->conversion.isTextTable);
    EXPECT_EQ(signal->conversion.multiplier, 0.25);
    EXPECT_EQ(signal->conversion.offset, 1.0);

    // A text table's entries come back in priority order.
    const auto table = root->insertItem(TID_BIT_STRING, -1);
    table->setUtf8(VID_NAME, "Mode");
    for (const auto& [priority, value, text] :
         {std::tuple<uint16_t, uint32_t, const char*>{1, 7, "On"}, {0, 0, "Off"}}) {
        const auto entry = table->insertItem(TID_GROUP, -1);
        entry->insertValueT<uint16_t>(VID_PRIORITY, priority);
        entry->insertValueT<uint32_t>(VID_LONG_BITMASK, value);
        entry->setUtf8(VID_VARSTR, text);
    }
    const Conversion texts = can::testing::readConversion(table);
    ASSERT_TRUE(texts.isTextTable);
    ASSERT_EQ(texts.entries.size(), 2u);
    EXPECT_EQ(texts.entries[0].text, "Off");
    EXPECT_EQ(texts.entries[1].value, 7u);
    EXPECT_EQ(texts.entries[1].text, "On");
}
