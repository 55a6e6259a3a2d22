#include <can/import/CanSignalUnits.h>

#include "zarn/units/UnitID.h"
#include "zarn/units/UnitsModel.h"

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
};

} // namespace

CanSignalUnits::Units CanSignalUnits::resolve(const zarn::String& text) const
{
    const zarn::String trimmed = zarn::trim(text);
    if (trimmed.empty())
        return {};
    for (const Spelling& spelling : kSpellings)
        if (std::u16string_view(trimmed) == spelling.text) {
            // A unit table without that unit: what the table would find for
            // the bare text is no unit the signal means.
            const zarn::units::UnitID id{zarn::String(spelling.key), zarn::String(spelling.quantity)};
            // Without that unit in the table the full identifier still keeps
            // the text from reading as another quantity's unit.
            const zarn::units::Unit* meant = table_.findUnit(id);
            if (meant == nullptr)
                return {id.toString(), false};
            // The text as written wherever it already reads as that unit.
            return {table_.findUnit(zarn::units::UnitID(trimmed)) == meant ? trimmed : id.toString(), true};
        }
    if (table_.findUnit(zarn::units::UnitID(trimmed)) != nullptr)
        return {trimmed, true};
    return {text, false};
}

} // namespace can
