// The one rate table: every code's name, the choice entries built from a
// code, the logger's offered rates, the codes the logger counts as not
// logged, and the samples per second of the run-time estimate.

#include <channels/logger/LogRates.h>

#include "zarn/property/Property.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace logratestest {

// Checks the rate table from both sides: what each code means, and which codes the logger offers
// as choices. The first test sends every byte value through the lookups, so names, choices, logged
// codes and samples per second are held to the same numbering. The second checks the shorter list
// of choices and how archived text turns back into a code.
std::string utf8(const zarn::String& text)
{
    return zarn::toUtf8(text);
}

TEST(LogRatesTest, EveryCodeHasItsNameAndUnnamedOnesShowADash)
{
    const std::vector<std::string> named{"1kHz", "500Hz", "200Hz", "100Hz", "50Hz", "20Hz", "10Hz", "5Hz", "2Hz",
                                         "1Hz",  "2s",    "5s",    "10s",   "30s",  "1m",   "2m",   "5m"};
    const std::vector<uint32_t> perSecond{1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};
    // The counter is wider than a byte so that it can pass 255 and end the loop.
    for (uint32_t code = 0; code <= 255; ++code) {
        const std::string expected = code < named.size() ? named[code] : "-";
        EXPECT_EQ(utf8(channels::rateName(code)), expected) << code;
        EXPECT_EQ(utf8(channels::logRateText(static_cast<uint8_t>(code))), expected) << code;
        const zarn::Choice<int32_t> choice = channels::rateChoice(code);
        EXPECT_EQ(utf8(choice.text), expected) << code;
        EXPECT_EQ(choice.value, static_cast<int32_t>(code));
        // Codes 0 to 16 stay as they are and the rest become 255, so 17 gives 255. Samples per
        // second stop earlier: code 9 gives 1, but code 10, "2s", gives 0.
        EXPECT_EQ(channels::loggedRate(static_cast<uint8_t>(code)), code <= 16 ? code : 255u) << code;
        EXPECT_EQ(channels::samplesPerSecond(static_cast<uint8_t>(code)), code < 10 ? perSecond[code] : 0u) << code;
    }
    // Cut down to a byte, 256 would be code 0 and read "1kHz".
    EXPECT_EQ(utf8(channels::rateName(256)), "-");
    EXPECT_EQ(utf8(channels::rateName(0xFFFFFFFFu)), "-");
}

TEST(LogRatesTest, TheLoggerOffersOneKilohertzToOneHertzAndNotLogged)
{
    const zarn::ChoicePolicy<uint8_t> choices = channels::makeLogRateChoices();
    std::vector<int> codes;
    std::vector<std::string> texts;
    for (const auto& choice : choices.choices) {
        codes.push_back(choice.value);
        texts.push_back(utf8(choice.text));
    }
    // Codes 10 to 16 have names but are not offered, which is why "2s" falls back to 0 below and
    // code 12 has no text.
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255}));
    EXPECT_EQ(texts, (std::vector<std::string>{"1kHz", "500Hz", "200Hz", "100Hz", "50Hz", "20Hz", "10Hz", "5Hz", "2Hz",
                                               "1Hz", "-"}));
    EXPECT_EQ(choices.defaultValue, 0);
    EXPECT_EQ(choices.saveMode, 2);
    EXPECT_EQ(choices.editorStyle, zarn::kEditorBorderNone);
    EXPECT_TRUE(choices.archiveNames.empty());
    // Archives are read by the exact text; anything else is the default.
    struct Case {
        const char* text;
        int code;
    };
    for (const Case& c : {Case{"5Hz", 7}, Case{"abc", 0}, Case{"5hz", 0}, Case{"-", 255}, Case{"2s", 0},
                          Case{"", 0}})
        EXPECT_EQ(channels::logRateChoices().valueOf(zarn::fromUtf8(c.text)), c.code) << c.text;
    EXPECT_EQ(utf8(channels::logRateChoices().textOf(12)), "");
}

} // namespace logratestest
