#include <channels/logger/LogRates.h>

#include <array>

namespace channels {

namespace {

constexpr std::array<const char16_t*, kLastNamedRate + 1> kRateNames{
    u"1kHz", u"500Hz", u"200Hz", u"100Hz", u"50Hz", u"20Hz", u"10Hz", u"5Hz", u"2Hz",
    u"1Hz",  u"2s",    u"5s",    u"10s",   u"30s",  u"1m",   u"2m",   u"5m",
};
constexpr std::array<uint32_t, 10> kSamplesPerSecond{1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};
// The fastest to the slowest frequency: the periods are never offered.
constexpr uint8_t kLastOfferedRate = 9;

} // namespace

zarn::String rateName(uint32_t code)
{
    if (code >= kRateNames.size())
        return zarn::String(u"-");
    return zarn::String(kRateNames[code]);
}

zarn::Choice<int32_t> rateChoice(uint32_t code)
{
    return {rateName(code), static_cast<int32_t>(code)};
}

zarn::String logRateText(uint8_t code)
{
    return rateName(code);
}

uint8_t loggedRate(uint8_t code) noexcept
{
    return code <= kLastNamedRate ? code : kNotLogged;
}

uint32_t samplesPerSecond(uint8_t code) noexcept
{
    return code < kSamplesPerSecond.size() ? kSamplesPerSecond[code] : 0;
}

zarn::ChoicePolicy<uint8_t> makeLogRateChoices()
{
    std::vector<zarn::Choice<uint8_t>> choices;
    choices.reserve(kLastOfferedRate + 2);
    for (uint8_t code = 0; code <= kLastOfferedRate; ++code)
        choices.push_back({rateName(code), code});
    choices.push_back({rateName(kNotLogged), kNotLogged});
    return zarn::ChoicePolicy<uint8_t>(std::move(choices), 0);
}

const zarn::ChoicePolicy<uint8_t>& logRateChoices()
{
    static const zarn::ChoicePolicy<uint8_t> choices = makeLogRateChoices();
    return choices;
}

} // namespace channels
