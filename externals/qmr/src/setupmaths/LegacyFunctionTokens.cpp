#include "qmr/setupmaths/SetupMaths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace qmr::OpaliteMath {

namespace {

const std::map<zarn::String, int32_t>& legacyTokenTable()
{
    // The token numbers are stored in setups: they never change.
    static const std::map<zarn::String, int32_t> table = {
        {u"PI", 17},      {u"acos", 10},       {u"asin", 11},      {u"atan", 12}, {u"cos", 13},
        {u"exp", 14},     {u"ln", 15},         {u"log10", 16},     {u"sin", 19},  {u"filter_avg", 43},
        {u"sqr", 20},     {u"sqrt", 21},       {u"tan", 22},       {u"abs", 23},  {u"pow", 18},
        {u"min", 25},     {u"max", 26},        {u"derivative", 40}, {u"integrate", 41},
        {u"integrate_lap", 42},
    };
    return table;
}

// Built before any script is parsed, so that readers on any thread find it made.
[[maybe_unused]] const bool legacyTokensBuiltAtStart = (initLegacyFunctionTokens(), true);

} // namespace

void initLegacyFunctionTokens()
{
    legacyTokenTable();
}

const std::map<zarn::String, int32_t>& legacyFunctionTokens()
{
    return legacyTokenTable();
}

std::optional<int32_t> findLegacyFunctionToken(const zarn::String& name)
{
    const auto& table = legacyTokenTable();
    const auto found = table.find(name);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

zarn::String legacyFunctionName(int32_t token)
{
    for (const auto& [name, kind] : legacyTokenTable())
        if (kind == token)
            return name;
    return {};
}

LegacyFunctionArity legacyFunctionArity(int32_t token) noexcept
{
    switch (token) {
    case kTokenPi: return {0, 0};
    case kTokenPower: return {2, 2};
    case 25:  // min
    case 26:  // max
        return {2, 99};
    case 40:  // derivative
    case 41:  // integrate
    case 42:  // integrate_lap
    case 43:  // filter_avg
        return {1, 2};
    default: return {1, 1};
    }
}

bool setupFunctionTakes(const zarn::String& name, int32_t token, uint32_t count)
{
    const LegacyFunctionArity read = legacyFunctionArity(token);
    return count >= read.minimum && count <= read.maximum &&
           allMathFunctionsModel()->lookup(name, static_cast<int32_t>(count)) != nullptr;
}

LegacyFunctionArity setupFunctionArity(const zarn::String& name, int32_t token)
{
    const LegacyFunctionArity read = legacyFunctionArity(token);
    LegacyFunctionArity taken{read.maximum + 1, read.minimum};
    for (uint32_t count = read.minimum; count <= read.maximum; ++count)
        if (setupFunctionTakes(name, token, count)) {
            taken.minimum = std::min(taken.minimum, count);
            taken.maximum = count;
        }
    return taken;
}

bool legacyTakesLeadingConstant(int32_t token) noexcept
{
    return token >= 40 && token <= 43;
}

zarn::String legacyNumberText(double value)
{
    // The general form a stream writes, with the fewest significant digits
    // (six at least, as written so far) that read back as the same double:
    // a script written from its constants keeps them exactly. std::to_chars
    // never looks at the locale, so a decimal comma cannot creep in.
    char text[40];
    char* end = text;
    for (int precision = 6; precision <= 17; ++precision) {
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision).ptr;
        if (!std::isfinite(value))
            break;
        double back = 0.0;
        const std::from_chars_result read = std::from_chars(text, end, back);
        if (read.ec == std::errc() && read.ptr == end && back == value)
            break;
    }
    return zarn::String(std::u16string(text, end));
}

} // namespace qmr::OpaliteMath
