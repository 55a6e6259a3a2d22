/*
 * Pins the kind and unit size that OP5_vidType and OP5_vidSize give for 16-bit identifiers, and
 * how the text and variable-size predicates relate to those kinds. Identifiers from 1500 up are
 * checked at range edges, while 1000 to 1168 are checked one by one, since neighbours there
 * differ. The tests share no state and can run in any order.
 */
#include "opalite5/VidTable.h"
#include "opalite5/op5.h"

#include <gtest/gtest.h>

namespace {

TEST(Op5VidTableTest, RangesGiveTheirKindAndSize)
{
    struct Case {
        uint16_t vid;
        int kind;
        uint32_t size;
    };
    // Rows pair the last identifier of one range with the first of the next, so a bound off by one
    // fails: 1999 gives kind 6, 2000 gives kind 7. 13512 is a lone kind 5 inside a run of kind 12.
    const Case cases[] = {
        {999, 0, 0},    {1169, 0, 0},   {1499, 0, 0},    {1500, 6, 8},   {1999, 6, 8},   {2000, 7, 1},
        {3999, 7, 1},   {4000, 8, 2},   {5999, 8, 2},    {6000, 2, 1},   {7999, 2, 1},   {8000, 3, 2},
        {9999, 3, 2},   {10000, 4, 4},  {11999, 4, 4},   {12000, 5, 8},  {13499, 5, 8},  {13500, 12, 8},
        {13511, 12, 8}, {13512, 5, 8},  {13513, 12, 8},  {13999, 12, 8}, {14000, 0, 0},  {65535, 0, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OP5_vidType(c.vid), c.kind) << c.vid;
        EXPECT_EQ(OP5_vidSize(c.vid, 0), c.size) << c.vid;
    }
}

TEST(Op5VidTableTest, OlderIdentifiersFollowTheirLists)
{
    struct Case {
        uint16_t vid;
        int kind;
        uint32_t size;
    };
    const Case cases[] = {
        {1000, 6, 8}, {1001, 6, 8}, {1002, 7, 1}, {1003, 11, 5}, {1005, 5, 8}, {1008, 2, 1},
        {1013, 3, 2}, {1018, 4, 4}, {1024, 3, 2}, {1028, 10, 3}, {1046, 5, 8}, {1052, 3, 2},
        {1063, 9, 0}, {1064, 7, 1}, {1066, 4, 4}, {1113, 1, 1},  {1135, 8, 2}, {1151, 4, 4},
        {1154, 4, 4}, {1155, 7, 1}, {1164, 1, 1}, {1168, 4, 4},
        // Not listed: unit size 1, kind 5, as the table has it.
        {1165, 7, 1}, {1039, 7, 1}, {1117, 2, 1}, {1006, 5, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OP5_vidType(c.vid), c.kind) << c.vid;
        EXPECT_EQ(OP5_vidSize(c.vid, 0), c.size) << c.vid;
    }
    // Gaps of the older range.
    for (uint16_t vid : {1056u + 0, 1078u + 0}) {
        // A gap inside 1000 to 1168 still gives kind 5 and size 8, unlike 1169, which gives 0 and
        // 0.
        EXPECT_EQ(OP5_vidType(vid), 5) << vid;
        EXPECT_EQ(OP5_vidSize(vid, 0), 8u) << vid;
    }
}

TEST(Op5VidTableTest, TextClassesDifferFromKindsWhereTheTableSaysSo)
{
    // 1151 to 1154 are short texts by class but 32-bit numbers by kind.
    for (uint16_t vid = 1151; vid <= 1154; ++vid) {
        EXPECT_TRUE(op5::isTextVid(vid));
        EXPECT_EQ(OP5_vidType(vid), 4);
        EXPECT_FALSE(OP5_isVariableSize(vid));
    }
    EXPECT_TRUE(op5::isTextVid(1155));
    // Unlike 1151 to 1154, 1155 has kind 7, so here both predicates agree.
    EXPECT_TRUE(OP5_isVariableSize(1155));
    EXPECT_TRUE(op5::isTextVid(2000));
    EXPECT_FALSE(op5::isTextVid(1135));
    EXPECT_TRUE(op5::isLongTextVid(1135));
    EXPECT_TRUE(op5::isLongTextVid(4000));
    EXPECT_FALSE(op5::isLongTextVid(6000));

    EXPECT_TRUE(OP5_isVariableSize(1002));
    EXPECT_FALSE(OP5_isLongVariableSize(1002));
    EXPECT_TRUE(OP5_isLongVariableSize(1135));
    EXPECT_TRUE(OP5_isLongVariableSize(4500));
    // The data block keeps its own size: neither class cuts it.
    EXPECT_FALSE(OP5_isVariableSize(1063));
    EXPECT_FALSE(OP5_isLongVariableSize(1063));
}

TEST(Op5VidTableTest, EveryOlderIdentifierHasAKnownKind)
{
    // Indexed directly by kind, 0 to 12.
    int counts[13] = {};
    for (uint16_t vid = 1000; vid <= 1168; ++vid) {
        const int kind = OP5_vidType(vid);
        // These must be ASSERTs: they leave the test before a kind outside the array is used as an
        // index.
        ASSERT_GE(kind, 1);
        ASSERT_LE(kind, 12);
        ++counts[kind];
    }
    // Rare kinds are counted exactly, so one more identifier falling into them fails: kind 11 is
    // 1003 alone, kind 6 is 1000 and 1001.
    EXPECT_EQ(counts[11], 1);
    EXPECT_EQ(counts[10], 1);
    EXPECT_EQ(counts[9], 1);
    EXPECT_EQ(counts[8], 1);
    EXPECT_EQ(counts[6], 2);
}

} // namespace
