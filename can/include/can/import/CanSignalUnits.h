#pragma once
// The unit a CAN database's unit text means on a CAN signal. The setup reads
// a bare unit text by key over every quantity, so some texts that CAN
// databases use would read as a unit of another quantity ("g" as grams where
// a signal means acceleration), and common spellings of some units ("R/min")
// would not read at all. Those are written as the unit's full identifier;
// a text the setup reads as the signal means it stays as written, and one
// no unit has stays as written too, marked unknown (a spelling above whose
// unit the table lacks keeps the full identifier, so that it never reads as
// another quantity's unit).

#include "zarn/base/String.h"

namespace zarn::units {
class UnitsModel;
}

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
    Units meant(const zarn::String& trimmed, const Meaning& meaning) const;

    const zarn::units::UnitsModel& table_;
};

} // namespace can
