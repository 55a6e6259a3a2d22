#include <can/import/CanSignalUnits.h>

#include "zarn/units/UnitID.h"
#include "zarn/units/UnitsModel.h"

#include <string>
#include <string_view>

namespace can {

namespace {

struct Spelling {
    std::u16string_view text;
    const char16_t* quantity;
    const char16_t* key;
};

// Spellings of CAN databases that the table reads as another unit or not
// at all. Case matters: "mg" is a milli-g on an accelerometer's signal, but
// "nm" would be no newton metre.
constexpr Spelling kSpellings[] = {
    {u"g", u"acceleration", u"G"},
    {u"mg", u"acceleration", u"mG"},
    {u"m/s^2", u"acceleration", u"m/s/s"},
    {u"m/s2", u"acceleration", u"m/s/s"},
    {u"rpm", u"angular_speed", u"rpm"},
    {u"RPM", u"angular_speed", u"rpm"},
    {u"Rpm", u"angular_speed", u"rpm"},
    {u"r/min", u"angular_speed", u"rpm"},
    {u"R/min", u"angular_speed", u"rpm"},
    {u"rev/min", u"angular_speed", u"rpm"},
    {u"U/min", u"angular_speed", u"rpm"},
    {u"u/min", u"angular_speed", u"rpm"},
    {u"1/min", u"angular_speed", u"rpm"},
    {u"min-1", u"angular_speed", u"rpm"},
    {u"min^-1", u"angular_speed", u"rpm"},
    {u"Nm", u"torque", u"N.m"},
    {u"degC", u"temperature", u"C"},
    {u"deg C", u"temperature", u"C"},
    // The unified code for units of measure spells Celsius so.
    {u"Cel", u"temperature", u"C"},
    // Written out, abbreviated otherwise or capitalised, each still names
    // one unit.
    {u"sec", u"time", u"s"},
    {u"secs", u"time", u"s"},
    {u"second", u"time", u"s"},
    {u"seconds", u"time", u"s"},
    {u"Seconds", u"time", u"s"},
    {u"msec", u"time", u"ms"},
    {u"millisecond", u"time", u"ms"},
    {u"milliseconds", u"time", u"ms"},
    {u"minute", u"time", u"min"},
    {u"minutes", u"time", u"min"},
    {u"Minutes", u"time", u"min"},
    {u"hr", u"time", u"h"},
    {u"hour", u"time", u"h"},
    {u"hours", u"time", u"h"},
    {u"Hours", u"time", u"h"},
    {u"Wh", u"energy", u"W.h"},
    {u"kWh", u"energy", u"kW.h"},
    {u"kOhm", u"resistance", u"kohm"},
    {u"KOhm", u"resistance", u"kohm"},
    {u"MOhm", u"resistance", u"Mohm"},
    {u"Psi", u"pressure", u"psi"},
    {u"PSI", u"pressure", u"psi"},
    {u"volt", u"voltage", u"V"},
    {u"volts", u"voltage", u"V"},
    {u"Volts", u"voltage", u"V"},
    {u"amp", u"current", u"A"},
    {u"amps", u"current", u"A"},
    {u"Amps", u"current", u"A"},
    {u"ampere", u"current", u"A"},
    {u"amperes", u"current", u"A"},
    {u"watt", u"power", u"W"},
    {u"watts", u"power", u"W"},
    {u"Watts", u"power", u"W"},
    {u"meter", u"distance", u"m"},
    {u"meters", u"distance", u"m"},
    {u"Meters", u"distance", u"m"},
    {u"metre", u"distance", u"m"},
    {u"metres", u"distance", u"m"},
    {u"percent", u"fraction", u"%"},
    {u"Kph", u"speed", u"km/h"},
    {u"Km/h", u"speed", u"km/h"},
    {u"m/sec", u"speed", u"m/s"},
    {u"deg/sec", u"angular_speed", u"deg/s"},
    {u"Deg/s", u"angular_speed", u"deg/s"},
    {u"degrees/second", u"angular_speed", u"deg/s"},
};

// Texts that name the degree of angle on a signal that is an angle and
// something else on another: "Deg" and "Degrees" stand for degrees Celsius
// on a temperature too.
constexpr std::u16string_view kAngleDegrees[] = {u"Deg", u"DEG", u"degree", u"degrees", u"Degrees"};

bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
char16_t lower(char16_t c) { return isUpper(c) ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Whether a signal's name says it is an angle: a word of it (split at
// anything but letters and where a capital follows a small letter, as in
// "SAS_Angle", "StrAnglVal" or "VehHead_An_Est") names one.
bool namesAnAngle(std::u16string_view name)
{
    std::u16string word;
    const auto isAngleWord = [&word] {
        return word.starts_with(u"ang") || word.starts_with(u"steer") || word == u"an" || word == u"heading" ||
               word == u"yaw" || word == u"pitch" || word == u"roll" || word == u"latitude" || word == u"longitude";
    };
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const char16_t c = i < name.size() ? name[i] : u' ';
        const bool wordEnds = !isLetter(c) || (isUpper(c) && i > 0 && isLetter(name[i - 1]) && !isUpper(name[i - 1]));
        if (wordEnds && !word.empty()) {
            if (isAngleWord())
                return true;
            word.clear();
        }
        if (isLetter(c))
            word += lower(c);
    }
    return false;
}

} // namespace

CanSignalUnits::Units CanSignalUnits::resolve(const zarn::String& text, const zarn::String& signalName) const
{
    const zarn::String trimmed = zarn::trim(text);
    if (trimmed.empty())
        return {};
    for (std::u16string_view degrees : kAngleDegrees)
        if (std::u16string_view(trimmed) == degrees && namesAnAngle(std::u16string_view(signalName)))
            return meant(trimmed, {u"angle", u"deg"});
    for (const Spelling& spelling : kSpellings)
        if (std::u16string_view(trimmed) == spelling.text)
            return meant(trimmed, {spelling.quantity, spelling.key});
    if (table_.findUnit(zarn::units::UnitID(trimmed)) != nullptr)
        return {trimmed, true};
    return {text, false};
}

CanSignalUnits::Units CanSignalUnits::meant(const zarn::String& trimmed, const Meaning& meaning) const
{
    const zarn::units::UnitID id{zarn::String(meaning.key), zarn::String(meaning.quantity)};
    // A unit table without that unit: what the table would find for the bare
    // text is no unit the signal means, and the full identifier still keeps
    // the text from reading as another quantity's unit.
    const zarn::units::Unit* unit = table_.findUnit(id);
    if (unit == nullptr)
        return {id.toString(), false};
    // The text as written wherever it already reads as that unit.
    return {table_.findUnit(zarn::units::UnitID(trimmed)) == unit ? trimmed : id.toString(), true};
}

} // namespace can
