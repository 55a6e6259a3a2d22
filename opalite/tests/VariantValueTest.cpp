#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite/VariantValue.h>
#include <opalite5/VidTable.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "StoreTestIds.h"

using namespace Opalite5;
using zarn::Variant;

namespace {

// The first VID of each data type the table knows.
uint16_t vidOfType(int type)
{
    static const std::map<int, uint16_t> first = [] {
        std::map<int, uint16_t> found;
        for (uint32_t vid = 1; vid < 0xFFFF; ++vid)
            found.emplace(op5::vidDataType(static_cast<uint16_t>(vid)), static_cast<uint16_t>(vid));
        return found;
    }();
    const auto it = first.find(type);
    return it == first.end() ? 0 : it->second;
}

class VariantValueTest : public ::testing::Test {
protected:
    std::vector<uint8_t> stored(uint16_t vid)
    {
        std::vector<uint8_t> bytes(64);
        const uint32_t size = OP5_getValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
        bytes.resize(size);
        return bytes;
    }
    template <typename T>
    T storedAs(uint16_t vid)
    {
        T value{};
        const std::vector<uint8_t> bytes = stored(vid);
        EXPECT_EQ(bytes.size(), sizeof value);
        std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
        return value;
    }

    Session session;
    OP5_ITEM item = appendItem(session.root(), storetestids::kTid);
};

TEST_F(VariantValueTest, FixedSizeTypesTakeTheirBytes)
{
    struct Case {
        int type;
        Variant value;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {op5::vidkind::kFlag, Variant(true), {1}},
        {op5::vidkind::kFlag, Variant(0), {0}},
        {op5::vidkind::kUInt8, Variant(300u), {44}},
        {op5::vidkind::kUInt16, Variant(0x12345u), {0x45, 0x23}},
        {op5::vidkind::kUInt32, Variant(0x01020304u), {4, 3, 2, 1}},
        {op5::vidkind::kUInt64, Variant(int64_t{-2}), {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        const uint16_t vid = vidOfType(c.type);
        ASSERT_NE(vid, 0) << c.type;
        writeVariantValue(item, vid, c.value);
        EXPECT_EQ(stored(vid), c.bytes) << "type " << c.type;
    }
}

TEST_F(VariantValueTest, RealsComeFromEveryNumberAndText)
{
    struct Case {
        Variant value;
        double expected;
    };
    const Case cases[] = {
        {Variant(true), 1.0},
        {Variant(-3), -3.0},
        {Variant(7u), 7.0},
        {Variant(int64_t{-5000000000}), -5e9},
        {Variant(2.5), 2.5},
        {Variant(1.25f), 1.25},
        {Variant(zarn::String(u"4.75")), 4.75},
        {Variant(zarn::String(u"not a number")), 0.0},
        {Variant(Variant::Bytes{'6', '.', '5', 0, '9'}), 6.5},
    };
    for (const int type : {op5::vidkind::kDouble, op5::vidkind::kDateTime}) {
        const uint16_t vid = vidOfType(type);
        ASSERT_NE(vid, 0) << type;
        for (const Case& c : cases) {
            writeVariantValue(item, vid, c.value);
            EXPECT_DOUBLE_EQ(storedAs<double>(vid), c.expected) << zarn::toUtf8(c.value.toString());
        }
    }
}

TEST_F(VariantValueTest, TextsAndDataAndEmptyValues)
{
    const uint16_t text = vidOfType(op5::vidkind::kUtf16Text);
    ASSERT_NE(text, 0);
    writeVariantValue(item, text, Variant(zarn::String(u"Gear \u20AC")));
    std::u16string read;
    ASSERT_TRUE(getUtf16(item, text, read));
    EXPECT_EQ(read, u"Gear \u20AC");

    const uint16_t data = vidOfType(op5::vidkind::kData);
    ASSERT_NE(data, 0);
    writeVariantValue(item, data, Variant(zarn::String(u"not bytes")));
    EXPECT_TRUE(stored(data).empty());
    writeVariantValue(item, data, Variant(Variant::Bytes{1, 2, 3}));
    EXPECT_EQ(stored(data), (std::vector<uint8_t>{1, 2, 3}));

    // An empty value deletes instead of writing zero.
    const uint16_t number = vidOfType(op5::vidkind::kUInt32);
    writeVariantValue(item, number, Variant(9u));
    ASSERT_EQ(stored(number).size(), 4u);
    writeVariantValue(item, number, Variant());
    EXPECT_TRUE(stored(number).empty());
    EXPECT_EQ(OP5_getValue(item, number, nullptr, 0), 0u);
}

} // namespace
