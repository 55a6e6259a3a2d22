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
    // The table's first quantity with a hertz is the angular speed: a
    // signal's hertz is a frequency.
    {u"Hz", u"frequency", u"Hz"},
    {u"Hertz", u"frequency", u"Hz"},
    // A gauge pressure says so; any other pressure is absolute.
    {u"kPag", u"pressure_gauge", u"kPa(g)"},
    {u"kPaG", u"pressure_gauge", u"kPa(g)"},
    {u"psig", u"pressure_gauge", u"psi(g)"},
    {u"PSIG", u"pressure_gauge", u"psi(g)"},
    {u"psiG", u"pressure_gauge", u"psi(g)"},
    {u"barg", u"pressure_gauge", u"bar(g)"},
    {u"barG", u"pressure_gauge", u"bar(g)"},
    {u"mbarg", u"pressure_gauge", u"mbar(g)"},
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
    {u"DegC", u"temperature", u"C"},
    {u"deg C", u"temperature", u"C"},
    {u"Deg C", u"temperature", u"C"},
    {u"Degrees C", u"temperature", u"C"},
    {u"degrees C", u"temperature", u"C"},
    {u"degF", u"temperature", u"F"},
    {u"deg F", u"temperature", u"F"},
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

// The texts alike when the case of letters is ignored, but for "m" and "M":
// a milli-unit is no mega-unit ("mOhm", "MOhm").
bool sameButCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (a[i] == u'm' || a[i] == u'M' || !isLetter(a[i]) || lower(a[i]) != lower(b[i])))
            return false;
    return true;
}

} // namespace

CanSignalUnits::Units CanSignalUnits::resolve(const zarn::String& text, const zarn::String& signalName) const
{
    const zarn::String trimmed = zarn::trim(text);
    if (trimmed.empty())
        return {};
    // On any other signal these are no unit the signal can be known to mean.
    for (std::u16string_view degrees : kAngleDegrees)
        if (std::u16string_view(trimmed) == degrees)
            return namesAnAngle(std::u16string_view(signalName)) ? meant({u"angle", u"deg"}) : Units{text, false};
    auto cached = resolved_.find(std::u16string(trimmed));
    if (cached == resolved_.end())
        cached = resolved_.emplace(std::u16string(trimmed), lookUp(trimmed)).first;
    // A text no unit has is kept as the database wrote it.
    return cached->second.text.empty() ? Units{text, false} : cached->second;
}

CanSignalUnits::Units CanSignalUnits::lookUp(const zarn::String& trimmed) const
{
    for (const Spelling& spelling : kSpellings)
        if (std::u16string_view(trimmed) == spelling.text)
            return meant({spelling.quantity, spelling.key});
    const zarn::units::Unit* unit = tableUnit(trimmed);
    // "km / h": the blanks around a slash are no part of the unit.
    std::u16string packed;
    if (unit == nullptr && std::u16string_view(trimmed).find(u'/') != std::u16string_view::npos) {
        for (const char16_t c : std::u16string_view(trimmed))
            if (c != u' ')
                packed += c;
        unit = tableUnit(zarn::String(packed));
    }
    if (unit == nullptr)
        unit = uniqueCaseless(packed.empty() ? trimmed : zarn::String(packed));
    if (unit == nullptr)
        return {zarn::String(), false};
    // The unit without a key (no unit at all) has no quantity to follow: it
    // is written as a text the table reads as it.
    if (unit->id.mainPart.empty())
        return {tableUnit(trimmed) == unit ? trimmed : unit->name, true};
    return {unit->id.toString(), true};
}

const zarn::units::Unit* CanSignalUnits::tableUnit(const zarn::String& text) const
{
    // ":" or "x:" would name the unit without a key.
    const zarn::units::UnitID id(text);
    return id.mainPart.empty() ? nullptr : table_.findUnit(id);
}

const zarn::units::Unit* CanSignalUnits::uniqueCaseless(const zarn::String& text) const
{
    const std::u16string_view typed(text);
    const zarn::units::Unit* found = nullptr;
    const auto same = [typed](const zarn::String& candidate) { return sameButCase(typed, candidate); };
    for (const auto& quantity : table_.quantities())
        for (const zarn::units::Unit& unit : quantity->units) {
            bool named = same(unit.id.mainPart) || same(unit.unit) || same(unit.name);
            for (std::size_t i = 0; !named && i < unit.aliases.size(); ++i)
                named = same(unit.aliases[i]);
            if (!named || &unit == found)
                continue;
            // "ma": a milliamp or a megaamp, only the case would tell.
            if (found != nullptr)
                return nullptr;
            found = &unit;
        }
    return found;
}

CanSignalUnits::Units CanSignalUnits::meant(const Meaning& meaning) const
{
    const zarn::units::UnitID id{zarn::String(meaning.key), zarn::String(meaning.quantity)};
    // A unit table without that unit: what the table would find for the bare
    // text is no unit the signal means, and the full identifier still keeps
    // the text from reading as another quantity's unit.
    return {id.toString(), table_.findUnit(id) != nullptr};
}

} // namespace can
