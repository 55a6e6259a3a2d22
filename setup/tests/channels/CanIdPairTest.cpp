// CAN identifiers in items: the standard/extended pair and the source form.

#include "opalite5/testing/StoreWriteCounter.h"

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <setup/channels/CanIdPair.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(OP5_ITEM item, uint16_t vid)
{
    std::vector<uint8_t> bytes(OP5_getValueSize(item, vid));
    OP5_getValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

class CanIdPairTest : public ::testing::Test {
protected:
    Opalite5::Session session;
    OP5_ITEM item = Opalite5::appendItem(session.root(), TID_OUTPUT);
};

TEST_F(CanIdPairTest, PairFormsStoreHalvesMostSignificantByteFirst)
{
    struct Case {
        uint32_t id;
        uint16_t vid;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {0x123, VID_CANCODE, {0x01, 0x23}},
        {0x7FF, VID_CANCODE, {0x07, 0xFF}},
        {0x000, VID_CANCODE, {0x00, 0x00}},
        {0x12345 | canid::kExtendedFlag, VID_EXT_CAN_CODE, {0x23, 0x45, 0x00, 0x01}},
        {0x000 | canid::kExtendedFlag, VID_EXT_CAN_CODE, {0x00, 0x00, 0x00, 0x00}},
        {(0x12345678 & canid::kExtendedMask) | canid::kExtendedFlag, VID_EXT_CAN_CODE, {0x56, 0x78, 0x12, 0x34}},
        {0x118 | canid::kExtendedFlag, VID_EXT_CAN_CODE, {0x01, 0x18, 0x00, 0x00}},
        {0x1FFFFFFF | canid::kExtendedFlag, VID_EXT_CAN_CODE, {0xFF, 0xFF, 0x1F, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(writeCanIdPair(item, c.id, VID_CANCODE, VID_EXT_CAN_CODE));
        EXPECT_EQ(bytesOf(item, c.vid), c.bytes);
        EXPECT_FALSE(OP5_hasValue(item, c.vid == VID_CANCODE ? VID_EXT_CAN_CODE : VID_CANCODE));
        const CanIdRead read = readCanIdPair(item, VID_CANCODE, VID_EXT_CAN_CODE);
        EXPECT_TRUE(read.found);
        EXPECT_EQ(read.id, c.id);
    }
}

TEST_F(CanIdPairTest, StandardWinsAndNothingReadsAsNotFound)
{
    EXPECT_FALSE(readCanIdPair(item, VID_CANCODE, VID_EXT_CAN_CODE).found);
    const std::array<uint8_t, 4> extended{0x01, 0x18, 0, 0};
    const std::array<uint8_t, 2> standard{0xF1, 0x23};
    OP5_setValue(item, VID_EXT_CAN_CODE, extended.data(), 4);
    OP5_setValue(item, VID_CANCODE, standard.data(), 2);
    const CanIdRead read = readCanIdPair(item, VID_CANCODE, VID_EXT_CAN_CODE);
    EXPECT_TRUE(read.found);
    EXPECT_EQ(read.id, 0x123u); // masked to 11 bits
}

TEST_F(CanIdPairTest, NoneDeletesBothFormsAndNeverStoresAnIdentifier)
{
    // Each stored form, both, and neither: none leaves the pair empty.
    struct Case {
        bool standard;
        bool extended;
    };
    const std::array<uint8_t, 2> standard{0x01, 0x23};
    const std::array<uint8_t, 4> extended{0x23, 0x45, 0x00, 0x01};
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << c.standard << c.extended);
        if (c.standard)
            OP5_setValue(item, VID_CANCODE, standard.data(), 2);
        if (c.extended)
            OP5_setValue(item, VID_EXT_CAN_CODE, extended.data(), 4);
        EXPECT_TRUE(writeCanIdPair(item, canid::kNone, VID_CANCODE, VID_EXT_CAN_CODE));
        EXPECT_FALSE(OP5_hasValue(item, VID_CANCODE));
        EXPECT_FALSE(OP5_hasValue(item, VID_EXT_CAN_CODE));
        EXPECT_FALSE(readCanIdPair(item, VID_CANCODE, VID_EXT_CAN_CODE).found);
    }
    // Nothing to delete: nothing written.
    op5test::StoreWriteCounter writes(session.handle());
    EXPECT_TRUE(writeCanIdPair(item, canid::kNone, VID_EXTERNAL_BUTTONS, VID_EXT_EXTERNAL_BUTTONS));
    EXPECT_TRUE(writes.calls.empty());
}

TEST_F(CanIdPairTest, WritingAnEqualIdentifierTouchesNothing)
{
    ASSERT_TRUE(writeCanIdPair(item, 0x555 | canid::kExtendedFlag, VID_CANCODE, VID_EXT_CAN_CODE));
    op5test::StoreWriteCounter writes(session.handle());
    EXPECT_TRUE(writeCanIdPair(item, 0x555 | canid::kExtendedFlag, VID_CANCODE, VID_EXT_CAN_CODE));
    EXPECT_TRUE(writeItemCanId(item, 0x10));
    EXPECT_EQ(writes.calls.size(), 1u); // the source form only: set, nothing to delete
    writes.calls.clear();
    EXPECT_TRUE(writeItemCanId(item, 0x10));
    EXPECT_TRUE(writes.calls.empty());
}

TEST_F(CanIdPairTest, SourceFormShiftsTheIdentifier)
{
    ASSERT_TRUE(writeItemCanId(item, 0x123));
    EXPECT_EQ(Opalite5::getValueOr<uint16_t>(item, VID_CAN_OUTPUT, 0), 0x2460);
    EXPECT_EQ(readItemCanId(item), 0x123u);

    ASSERT_TRUE(writeItemCanId(item, 0x1F0 | canid::kExtendedFlag));
    EXPECT_EQ(Opalite5::getValueOr<uint32_t>(item, VID_EXT_CAN_OUTPUT, 0), 0xF80u);
    EXPECT_FALSE(OP5_hasValue(item, VID_CAN_OUTPUT));
    EXPECT_EQ(readItemCanId(item), 0x1F0u | canid::kExtendedFlag);

    // Both present: the extended one reads.
    const uint16_t low = 0x246F;
    OP5_setValue(item, VID_CAN_OUTPUT, &low, 2);
    EXPECT_EQ(readItemCanId(item), 0x1F0u | canid::kExtendedFlag);
    ASSERT_TRUE(writeItemCanId(item, 0x123));
    EXPECT_FALSE(OP5_hasValue(item, VID_EXT_CAN_OUTPUT));
    OP5_setValue(item, VID_CAN_OUTPUT, &low, 2);
    EXPECT_EQ(readItemCanId(item), 0x123u);

    OP5_deleteValue(item, VID_CAN_OUTPUT);
    EXPECT_EQ(readItemCanId(item), 0u);
    EXPECT_EQ(readItemCanId(nullptr), 0u);
}

} // namespace
