#include <gtest/gtest.h>

#include "zarn/os/VersionNumber.h"

using zarn::String;
using zarn::VersionNumber;

TEST(VersionNumber, PartsAreWrittenInDecimalWithoutPadding)
{
    struct Case {
        VersionNumber number;
        const char16_t* text;
    };
    for (const Case& c : {Case{{1, 0, 12, 7}, u"1.0.12.7"}, Case{{}, u"0.0.0.0"}, Case{{2, 3, 8, 458}, u"2.3.8.458"},
                          Case{{4294967295u, 10, 100, 1000}, u"4294967295.10.100.1000"}}) {
        EXPECT_EQ(c.number.toString(), String(c.text));
    }
}
