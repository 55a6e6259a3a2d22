#pragma once
// The suggestion list of the unit selector: one row per (quantity, unit) of
// a unit table, optionally led by an empty entry that clears the selection.

#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/units/UnitsModel.h"

namespace qmr {

// Both point into the table the list was filled from; the empty entry has no unit.
struct UnitsAutoCompleteModelItem {
    const zarn::units::UnitQuantity* quantity = nullptr;
    const zarn::units::Unit* unit = nullptr;
};

// "prefix:key [symbol, name]"; empty for none.
zarn::String unitSuggestionText(const zarn::units::Unit* unit);

struct UnitsAutoCompleteModelTraits : zarn::ModelTraits<UnitsAutoCompleteModelItem> {
    UnitsAutoCompleteModelTraits();
};

class UnitsAutoCompleteModel
    : public zarn::DequeModel<UnitsAutoCompleteModelItem, UnitsAutoCompleteModelTraits> {
public:
    // Appends one row and announces it.
    void append(const UnitsAutoCompleteModelItem& item);
    // The filter the selector's suggestion popup applies: a row outside the
    // list matches nothing, the empty entry always; a unit when the typed text
    // starts its key, its quantity key or its name, in any case.
    bool matches(int row, const zarn::String& typed) const;
};

} // namespace qmr
