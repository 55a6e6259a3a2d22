#include <setup/channels/Channel.h>

#include <gtest/gtest.h>

#include <string_view>

using zarn::String;

namespace {

constexpr uint32_t kCanInput = 0x10002;

struct SuffixCase {
    std::u16string_view name;
    std::u16string_view suffix;
    std::ptrdiff_t at;
};

class FindNameSuffix : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<SuffixCase>& cases();
    static const SuffixCase& row() { return cases()[GetParam()]; }
};

TEST_P(FindNameSuffix, FindsTheSuffixAtTheEndOrBeforeANumberTail)
{
    const SuffixCase& c = row();
    EXPECT_EQ(findNameSuffix(c.name, c.suffix), c.at);
}

const std::vector<SuffixCase>& FindNameSuffix::cases()
{
    static const std::vector<SuffixCase> cases{
        SuffixCase{u"Speed_raw", u"_raw", 5},
        SuffixCase{u"Speed_raw2", u"_raw", 5},
        SuffixCase{u"Speed_raw_2", u"_raw", 5},
        SuffixCase{u"Speed_raw.12", u"_raw", 5},
        SuffixCase{u"Oil:Sensor2", u":Sensor", 3},
        // Without digits the punctuation is the name's own.
        SuffixCase{u"Speed_raw_", u"_raw", -1},
        SuffixCase{u"Speed_raws", u"_raw", -1},
        SuffixCase{u"_raw", u"_raw", 0},
        SuffixCase{u"raw", u"_raw", -1},
        SuffixCase{u"12", u"_raw", -1},
        SuffixCase{u"", u"_raw", -1},
        SuffixCase{u"Speed_raw2", u"", 9}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FindNameSuffix, ::testing::Range<std::size_t>(0, FindNameSuffix::cases().size()));

struct StripCase {
    std::u16string_view name;
    uint32_t flags;
    std::u16string_view stripped;
    std::u16string_view base;
};

class StripChannelNameSuffixes : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<StripCase>& cases();
    static const StripCase& row() { return cases()[GetParam()]; }
};

TEST_P(StripChannelNameSuffixes, StripsUnderTheFlagsAndAppendsCanForCanInputs)
{
    const StripCase& c = row();
    EXPECT_EQ(stripChannelNameSuffixes(String(c.name), c.flags), String(c.stripped));
    EXPECT_EQ(channelBaseName(String(c.name), c.flags), String(c.base));
}

const std::vector<StripCase>& StripChannelNameSuffixes::cases()
{
    static const std::vector<StripCase> cases{
        StripCase{u"Speed:Value_raw", kCanInput, u"Speed", u"Speed - CAN"},
        StripCase{u"Speed_raw", 0, u"Speed_raw", u"Speed_raw"},
        StripCase{u"Speed_raw", 0x10000, u"Speed_raw", u"Speed_raw"},
        StripCase{u"Speed_raw", 0x2, u"Speed_raw", u"Speed_raw"},
        StripCase{u"Speed_raw", kCanInput, u"Speed", u"Speed - CAN"},
        StripCase{u"Speed_raw2", kCanInput, u"Speed", u"Speed - CAN"},
        StripCase{u"Speed_raw_2", kCanInput, u"Speed", u"Speed - CAN"},
        StripCase{u"Speed - CAN", kCanInput, u"Speed", u"Speed - CAN"},
        StripCase{u"Oil - CAN", 0x1, u"Oil - CAN", u"Oil - CAN"},
        StripCase{u"Oil:Sensor2", 0, u"Oil", u"Oil"},
        StripCase{u"Oil:Source", 0x2, u"Oil", u"Oil"},
        StripCase{u"Msg_string", 0x800, u"Msg", u"Msg"},
        StripCase{u"Gear_OnChangeRevert   ", 0, u"Gear", u"Gear"},
        StripCase{u"Gear_OnChangeRevert", 0, u"Gear_OnChangeRevert", u"Gear_OnChangeRevert"},
        StripCase{u"Gear_raw:Value", 0x1, u"Gear_raw", u"Gear_raw"},
        StripCase{u"Gear:Value:Sensor", 0, u"Gear", u"Gear"},
        // A later suffix cut first uncovers an earlier one: another round.
        StripCase{u"Speed_raw:Value", kCanInput, u"Speed", u"Speed - CAN"},
        StripCase{u"", kCanInput, u"", u" - CAN"}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, StripChannelNameSuffixes,
                         ::testing::Range<std::size_t>(0, StripChannelNameSuffixes::cases().size()));

TEST(RemoveNameSuffix, CutsAtTheSuffixOrKeepsTheName)
{
    EXPECT_EQ(removeNameSuffix(String(u"Speed_raw_2"), u"_raw"), String(u"Speed"));
    EXPECT_EQ(removeNameSuffix(String(u"Speed"), u"_raw"), String(u"Speed"));
    // An empty suffix cuts nothing, not even a number tail.
    EXPECT_EQ(removeNameSuffix(String(u"Speed_2"), u""), String(u"Speed_2"));
}

} // namespace
