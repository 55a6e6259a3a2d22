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
    // The row's unit text for roles 5 and 6, in every column; the empty text
    // for any other role or a row outside the list.
    zarn::String columnText(const zarn::ModelIndex& index, int role) const;
    zarn::String text(const zarn::ModelIndex& index, int role) const override { return columnText(index, role); }
    // The first row whose text for the role equals text, letter for letter
    // when exact, else ignoring case; the invalid index when none does.
    zarn::ModelIndex find(const zarn::String& text, int role, bool exact) const { return findRow(text, role, exact); }

    // Orders rows of `model` (this list or a view stacked on it) by their unit
    // texts ignoring case, ascending or descending; other modes leave them.
    // Unstable: texts differing in letter case only keep no order.
    void sort(const zarn::Model* model, zarn::ModelSortRows rows, int column, zarn::ModelSortMode mode) override;
    bool textLess(const zarn::Model* model, int column, int a, int b) const;
    bool textGreater(const zarn::Model* model, int column, int a, int b) const;

    // Appends one row and announces it.
    void append(const UnitsAutoCompleteModelItem& item);
    // The filter the selector's suggestion popup applies: a row outside the
    // list matches nothing, the empty entry always; a unit when the typed text
    // starts its key, its quantity key or its name, in any case.
    bool matches(int row, const zarn::String& typed) const;

private:
    // The unit text of a row of `model`, mapped down to this list.
    zarn::String viewText(const zarn::Model* model, int column, int row) const;
};

} // namespace qmr
