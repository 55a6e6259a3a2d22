#pragma once
// The unit a CAN database's unit text means on a signal. Every text that
// names a unit of the table is written as that unit's full identifier, its
// quantity first, since a channel follows the unit preference of its unit's
// quantity and a bare text names none. Some texts that CAN databases use
// would read as a unit of another quantity ("g" as grams where a signal means
// acceleration), and common spellings of some units ("R/min", "km / h",
// "lambda") would not read at all: those take the unit they mean. A text no
// unit has stays as written, marked unknown (a spelling above whose unit the
// table lacks keeps the full identifier, so that it never reads as another
// quantity's unit).
//
// A text that names units of more than one quantity takes one by rule: a
// pressure is absolute ("Pressure") unless the text marks it gauge ("kPag",
// "psig", "kPa(g)"), "Hz" is a frequency and "%" a fraction; the channel's
// units can be changed on the Channels page.

#include "zarn/base/String.h"

#include <string>
#include <unordered_map>

namespace zarn::units {
class Unit;
class UnitsModel;
} // namespace zarn::units

namespace can {

class CanSignalUnits {
public:
    struct Units {
        // For the channel's units: a unit identifier's text form, or the
        // text as the database wrote it.
        zarn::String text;
        // False when no unit of the table is meant.
        bool known = true;
    };

    // The table is the setup's unit system; it outlives this object.
    explicit CanSignalUnits(const zarn::units::UnitsModel& table) : table_(table) {}

    // Blanks around the text are dropped; an empty text is no unit, known.
    // The signal's name tells an angle's degrees from others ("Deg").
    Units resolve(const zarn::String& text, const zarn::String& signalName = {}) const;

    // A unit of the table, by quantity and key.
    struct Meaning {
        const char16_t* quantity;
        const char16_t* key;
    };

private:
    // What a text that means that unit is stored as.
    Units meant(const Meaning& meaning) const;
    // The answer for a trimmed text that is no angle's degrees; no text for
    // one no unit has.
    Units lookUp(const zarn::String& trimmed) const;
    // The unit the table reads a text as; none for a text without a main part.
    const zarn::units::Unit* tableUnit(const zarn::String& text) const;
    // The one unit whose key, symbol, alias or name is the text when case is
    // ignored; null when none is, or units of two keys are.
    const zarn::units::Unit* uniqueCaseless(const zarn::String& text) const;

    const zarn::units::UnitsModel& table_;
    // What each trimmed text resolved to: a database repeats a few unit
    // texts over thousands of signals.
    mutable std::unordered_map<std::u16string, Units> resolved_;
};

} // namespace can
