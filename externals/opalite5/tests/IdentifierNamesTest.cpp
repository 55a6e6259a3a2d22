/*
 * Checks the built-in list of identifier names and the lookups that read from it. One sorted list
 * holds the type records first and the value records after them; tidName answers from the first
 * part, vidName from the second. Some ids occur twice side by side, and then a lookup gives the
 * earlier name, so the order of equal ids is part of the result. The size that belongs to a value
 * id is checked separately from the names.
 */
#include "opalite5/IdentifierNames.h"
#include "opalite5/Identifiers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A std::string can't be made from a null pointer, so a missing name becomes a text that EXPECT_EQ
// can compare and print.
std::string nameOr(const char* name)
{
    return name ? name : "<none>";
}

TEST(IdentifierNamesTest, RecordsAreSortedAndSplitIntoTypesThenValues)
{
    const auto all = op5::identifierRecords();
    const auto types = op5::typeRecords();
    const auto values = op5::valueRecords();
    ASSERT_EQ(types.size() + values.size(), all.size());
    EXPECT_LT(all.size(), 826u);
    // Equal neighbours are allowed because of the doubled ids.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].id, all[i].id) << i;
    for (const auto& record : types) {
        const bool equip = std::strncmp(record.name, "EQUIP_", 6) == 0;
        const bool tid = std::strncmp(record.name, "TID_", 4) == 0;
        // The condition picks the range: an EQUIP_ name needs an id up to 33, and any other name
        // must begin with TID_ and lie in 100 to 295.
        EXPECT_TRUE(equip ? record.id <= 33 : tid && record.id >= 100 && record.id <= 295) << record.name;
    }
    for (const auto& record : values) {
        EXPECT_EQ(std::strncmp(record.name, "VID_", 4), 0) << record.name;
        EXPECT_TRUE(record.id >= 1000 && record.id <= 13531) << record.name;
    }
    // Every equipment kind has its name.
    for (uint16_t kind = 0; kind <= 33; ++kind)
        EXPECT_NE(tidName(kind), nullptr) << kind;
}

TEST(IdentifierNamesTest, LookupsGiveTheFirstNameOrNone)
{
    struct Case {
        bool tid;
        uint16_t id;
        const char* name;
    };
    // 34 lies just past the equipment kinds and 999 just under the first value id, so both must
    // give null.
    const Case cases[] = {
        {true, EQUIP_NONE, "EQUIP_NONE"},
        {true, EQUIP_ZRB_LOGGER, "EQUIP_ZRB_LOGGER"},
        {true, TID_STATE, "TID_STATE"},
        {true, TID_REFERENCE, "TID_REFERENCE"},
        {true, 227, "TID_TIMEOUT_SSR"},
        {true, 34, nullptr},
        {true, 999, nullptr},
        // Each lookup reads only its own records.
        {true, VID_NAME, nullptr},
        {false, VID_DATA_SIZE, "VID_DATA_SIZE"},
        {false, 1040, "VID_OUTPUT_TYPE"},
        {false, 6048, "VID_LINE_HEIGHT"},
        {false, 10030, "VID_CAN_DATA_TYPE"},
        {false, VID_RULE_COUNT, "VID_RULE_COUNT"},
        {false, VID_STATE_INDEX, "VID_STATE_INDEX"},
        {false, VID_LED_GROUP_MASK_0, "VID_LED_GROUP_MASK_0"},
        {false, 13531, "VID_LED_GROUP_MASK_3"},
        {false, 999, nullptr},
        {false, TID_STATE, nullptr},
        {false, 0, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = c.tid ? tidName(c.id) : vidName(c.id);
        EXPECT_EQ(nameOr(name), nameOr(c.name)) << c.id;
    }
}

TEST(IdentifierNamesTest, DoubledIdsKeepBothNamesInOrder)
{
    const auto all = op5::identifierRecords();
    const std::pair<uint64_t, const char*> doubled[][2] = {
        {{227, "TID_TIMEOUT_SSR"}, {227, "TID_APP_ACCESS"}},
        {{1040, "VID_OUTPUT_TYPE"}, {1040, "VID_OUTPUT"}},
        {{6048, "VID_LINE_HEIGHT"}, {6048, "VID_IS_ECU_LOG"}},
        {{10030, "VID_CAN_DATA_TYPE"}, {10030, "VID_COMCODE_EX"}},
    };
    for (const auto& pair : doubled) {
        size_t at = 0;
        while (at < all.size() && all[at].id != pair[0].first)
            ++at;
        // This covers both an id that was not found, where at equals the size, and one in the last
        // record, which would have no neighbour to read.
        ASSERT_LT(at + 1, all.size());
        EXPECT_STREQ(all[at].name, pair[0].second);
        EXPECT_EQ(all[at + 1].id, pair[1].first);
        EXPECT_STREQ(all[at + 1].name, pair[1].second);
    }
    EXPECT_EQ(TID_APP_ACCESS, TID_TIMEOUT_SSR);
    EXPECT_EQ(VID_OUTPUT, VID_OUTPUT_TYPE);
}

TEST(IdentifierNamesTest, FixedSizeComesFromTheKind)
{
    struct Case {
        uint16_t vid;
        uint32_t size;
    };
    // A size of 0 means that the id has no fixed size, as for the text VID_NAME; 14000, above the
    // highest named id, gives 0 too.
    const Case cases[] = {
        {VID_NAME, 0},  {VID_LONG_VARSTR, 0}, {VID_DATA, 0},  {VID_VERSION, 5}, {1028, 3},  {VID_IDNUM, 2},
        {VID_DATA_SIZE, 4}, {VID_MIN, 8},     {1113, 1},      {2005, 0},        {4000, 0},  {6000, 1},
        {13512, 8},     {13500, 8},           {1169, 0},      {14000, 0},
        // The compiled LED rules: 16-bit counts and numbers, 64-bit page masks.
        {VID_RULE_COUNT, 2}, {VID_RULE_INDEX, 2}, {VID_CONDITION_COUNT, 2}, {VID_CONDITION_INDEX, 2},
        {VID_STATE_COUNT, 2}, {VID_STATE_INDEX, 2}, {VID_LED_GROUP_MASK_0, 8}, {VID_LED_GROUP_MASK_3, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vidFixedSize(c.vid), c.size) << c.vid;
}

} // namespace
