// The stored form of a receive signal: identifiers through the tree's one
// reader and writer, the older byte-mask form and the layout taken from a
// DBC signal.

#include <can/records/CanDbcData.h>

#include <setup/channels/CanIdPair.h>
#include <opalite/CanSource.h>
#include <opalite/Session.h>
#include <opalite/SetupItemAdaptor.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <optional>

using can::CanDbcData;

namespace {

template <class T>
std::optional<T> stored(OP5_ITEM item, uint16_t vid)
{
    T value{};
    if (OP5_getValueSize(item, vid) != sizeof value || OP5_getValue(item, vid, &value, sizeof value) != sizeof value)
        return std::nullopt;
    return value;
}

template <class T>
void store(OP5_ITEM item, uint16_t vid, T value)
{
    ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
}

class CanDbcDataTest : public ::testing::Test {
protected:
    OP5_ITEM freshItem()
    {
        EXPECT_EQ(OP5_appendItems(session.root(), TID_SOURCE, 1), 0u);
        return OP5_getItem(session.root(), TID_SOURCE,
                           static_cast<int32_t>(OP5_getItemCount(session.root(), TID_SOURCE)) - 1);
    }

    Opalite5::LegacySession session;
};

constexpr uint32_t kExtended = 0x20000000;

TEST_F(CanDbcDataTest, IdentifiersWriteAndReadBackInTheSourceForm)
{
    struct Case {
        uint32_t id;
        std::optional<uint16_t> standard;
        std::optional<uint32_t> extended;
    };
    const Case cases[] = {
        {0x123, 0x2460, std::nullopt},
        {0x1F0 | kExtended, std::nullopt, 0xF80},
        {0x7FF, 0xFFE0, std::nullopt},
        {0x1FFFFFFF | kExtended, std::nullopt, 0xFFFFFFF8},
    };
    for (const Case& c : cases) {
        OP5_ITEM item = freshItem();
        // The other form is there first: a write leaves only its own.
        store<uint16_t>(item, VID_CAN_OUTPUT, 0x1111);
        store<uint32_t>(item, VID_EXT_CAN_OUTPUT, 0x2222);
        ASSERT_TRUE(writeItemCanId(item, c.id)) << std::hex << c.id;
        EXPECT_EQ(stored<uint16_t>(item, VID_CAN_OUTPUT), c.standard) << std::hex << c.id;
        EXPECT_EQ(stored<uint32_t>(item, VID_EXT_CAN_OUTPUT), c.extended) << std::hex << c.id;
        EXPECT_EQ(readItemCanId(item), c.id) << std::hex << c.id;
        uint32_t plain = 0;
        EXPECT_TRUE(readCanIdPlain(SetupItemAdaptor(item), plain));
        EXPECT_EQ(plain, c.id) << std::hex << c.id;
    }
}

TEST_F(CanDbcDataTest, StoredIdentifiersRead)
{
    struct Case {
        const char* what;
        std::optional<uint16_t> standard;
        std::optional<uint32_t> extended;
        uint32_t id;
        bool found;
    };
    const Case cases[] = {
        {"standard", 0x2460, std::nullopt, 0x123, true},
        {"low bits ignored", 0x246F, std::nullopt, 0x123, true},
        {"extended", std::nullopt, 0xF80, 0x1F0 | kExtended, true},
        {"both, extended wins", 0x2460, 0xF80, 0x1F0 | kExtended, true},
        {"none", std::nullopt, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        OP5_ITEM item = freshItem();
        if (c.standard)
            store(item, VID_CAN_OUTPUT, *c.standard);
        if (c.extended)
            store(item, VID_EXT_CAN_OUTPUT, *c.extended);
        EXPECT_EQ(readItemCanId(item), c.id) << c.what;
        uint32_t plain = 0xABCD;
        EXPECT_EQ(readCanIdPlain(SetupItemAdaptor(item), plain), c.found) << c.what;
        EXPECT_EQ(plain, c.found ? c.id : 0xABCDu) << c.what;
    }
    EXPECT_EQ(readItemCanId(OP5_ITEM{}), 0u);
}

TEST_F(CanDbcDataTest, ProtectedIdentifiersUseTheReversedBytes)
{
    OP5_ITEM standard = freshItem();
    store<uint16_t>(standard, VID_PROTECTED_CANCODE, protectedCanCode16(0x2460));
    OP5_ITEM extended = freshItem();
    store<uint32_t>(extended, VID_PROTECTED_EXT_CAN_CODE, protectedCanCode32(0xF80));
    uint32_t id = 0;
    ASSERT_TRUE(readCanIdProtected(SetupItemAdaptor(standard), id));
    EXPECT_EQ(id, 0x123u);
    ASSERT_TRUE(readCanIdProtected(SetupItemAdaptor(extended), id));
    EXPECT_EQ(id, 0x1F0u | kExtended);
    // The plain reader does not see them.
    EXPECT_FALSE(readCanIdPlain(SetupItemAdaptor(standard), id));
}

TEST_F(CanDbcDataTest, CompatibleMasks)
{
    struct Case {
        uint16_t startBit, length;
        uint8_t dataType, littleEndian;
        uint8_t mask;
        uint32_t kind;
    };
    const Case cases[] = {
        {56, 32, 1, 0, 0x10, 768}, // big-endian: found from its first byte
        {32, 32, 1, 1, 0x10, 768},
        {64, 8, 1, 1, 0x00, 0},    // a CAN-FD position has no byte in the mask
        {8, 8, 0, 1, 0x02, 0},
        {16, 16, 1, 1, 0x0C, 0},
        {24, 16, 1, 0, 0x0C, 0},
        {60, 16, 1, 1, 0xC0, 0},
        {24, 32, 2, 0, 0x01, 256},
        {40, 32, 2, 1, 0x20, 256},
        {0, 64, 3, 1, 0x01, 512},
        {0, 40, 1, 1, 0x01, 1024},
    };
    for (const Case& c : cases) {
        CanDbcData data;
        data.startBit = c.startBit;
        data.bitLength = c.length;
        data.dataType = c.dataType;
        data.littleEndian = c.littleEndian;
        OP5_ITEM item = freshItem();
        SetupItemAdaptor target(item);
        data.insertCompatibleCanMask(target);
        EXPECT_EQ(stored<uint8_t>(item, VID_CANMASK), c.mask) << c.startBit << "/" << c.length;
        EXPECT_EQ(stored<uint32_t>(item, VID_CAN_DATA_TYPE), c.kind) << c.startBit << "/" << c.length;
    }
}

TEST_F(CanDbcDataTest, AnUnknownDataTypeIsRefusedBeforeAnyWrite)
{
    CanDbcData data;
    data.dataType = 4;
    OP5_ITEM item = freshItem();
    SetupItemAdaptor target(item);
    try {
        data.insertCompatibleCanMask(target);
        ADD_FAILURE() << "no refusal";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"CanDbcData::insertCompatibleCanMask: Unhandled DBC Data Type");
    }
    EXPECT_FALSE(OP5_hasValue(item, VID_CANMASK));
    EXPECT_FALSE(OP5_hasValue(item, VID_CAN_DATA_TYPE));
}

TEST_F(CanDbcDataTest, LayoutFromADbcSignal)
{
    struct Case {
        sdb::signal_info signal;
        uint16_t startBit;
        uint8_t dataType;
        uint8_t littleEndian;
    };
    const auto info = [](uint16_t start, uint16_t length, bool bigEndian, bool isSigned, uint8_t valueType) {
        sdb::signal_info made;
        made.start_bit = start;
        made.length = length;
        made.big_endian = bigEndian;
        made.is_signed = isSigned;
        made.value_type = valueType;
        return made;
    };
    const Case cases[] = {
        {info(7, 16, true, false, 0), 8, 1, 0},   {info(5, 4, true, false, 0), 2, 1, 0},
        {info(12, 4, false, true, 0), 12, 0, 1},  {info(0, 32, false, true, 1), 0, 2, 1},
        {info(0, 32, false, false, 1), 0, 2, 1},  {info(0, 64, false, false, 2), 0, 3, 1},
        {info(0, 64, false, false, 7), 0, 3, 1},
    };
    for (const Case& c : cases) {
        sdb::signal_info signal = c.signal;
        signal.multiplex_value = 9;
        const CanDbcData data(signal);
        EXPECT_EQ(data.startBit, c.startBit) << signal.start_bit << "/" << signal.length;
        EXPECT_EQ(data.dataType, c.dataType) << signal.start_bit << "/" << signal.length;
        EXPECT_EQ(data.littleEndian, c.littleEndian);
        EXPECT_EQ(data.bitLength, signal.length);
        EXPECT_EQ(data.multiplexValue, 9u);
        EXPECT_TRUE(data.name.empty());
    }
}

} // namespace
