#include <gtest/gtest.h>

#include "devices/base/BinarySize.h"

namespace {

TEST(BinarySizeTest, UnitBoundaries)
{
    const struct {
        uint64_t bytes;
        const char16_t* text;
    } cases[] = {
        {0, u"0 B"},
        {1023, u"1023 B"},
        {1024, u"1.00 KiB"},
        {1536, u"1.50 KiB"},
        {1048575, u"1024.00 KiB"},
        {1048576, u"1.00 MiB"},
        {1073741823, u"1024.00 MiB"},
        {1073741824, u"1.00 GiB"},
        {1099511627775ULL, u"1024.00 GiB"},
        {1099511627776ULL, u"1.00 TiB"},
        {UINT64_MAX, u"16777216.00 TiB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatBinarySize(c.bytes), zarn::String(c.text)) << c.bytes;
}

} // namespace
