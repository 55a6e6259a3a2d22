#pragma once
// The unit selector as a grid cell's editor: it shows the cell's unit from
// the document's unit tables, and each unit the user picks goes through the
// column table's write-back (zarn::ModelTraitsEditors), which completes the
// edit. The zarn editor helpers cannot name the selector, which lives here.

#include <wx/gdicmn.h>

#include "qmr/units/UnitSelector.h"
#include "zarn/gui/wx/properties/ModelTraitsEditors.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitSystem.h"

namespace qmr {

template <typename T, typename Setter>
UnitSelector* createUnitsEdit(zarn::ModelTraitsEditors<T>& traits, const zarn::FieldTraitsEditorParams& params,
                              const zarn::units::UnitID& units, const zarn::units::UnitSystem& system, const T& row,
                              Setter setter)
{
    auto* selector = new UnitSelector(params.parent, wxBORDER_THEME, units);
    selector->SetMinSize(wxSize(24, -1));
    selector->setUnits(system);
    // Shown again now that the tables name it.
    selector->showUnits(units);
    selector->SelectAll();
    selector->unitsChanged.connect(selector, [traits = &traits, slot = traits.slotFor(params), row,
                                              setter](const zarn::units::UnitID& unit) {
        if (!slot.ownerAlive())
            return;
        traits->runSlot(slot, true, [&] {
            // A copy shares the row's items.
            T target = row;
            setter(target, unit);
        });
    });
    return selector;
}

} // namespace qmr
