#pragma once
// The unit selector as the editor of a unit property: it shows the property's
// unit, or the mixed look when the selected objects disagree, and hands each
// unit the user picks to the property's apply step, which compares first.
// It does not follow later changes of the property until it is built again.

#include <wx/gdicmn.h>

#include "qmr/units/UnitSelector.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitSystem.h"

namespace qmr {

template <typename P>
UnitSelector* bindUnitSelector(P* property, wxWindow* parent, const zarn::units::UnitID& value, long style,
                               const zarn::units::UnitSystem& units)
{
    auto* selector = new UnitSelector(parent, style, value);
    selector->SetMinSize(wxSize(24, -1));
    selector->setUnits(units);
    selector->edit().SetSelection(-1, -1);
    if (!property->hasSingleValue())
        selector->edit().showMultiple();
    zarn::GuardedPtr<P> handle(property);
    selector->unitsChanged.connect(
        [handle](const zarn::units::UnitID& unit) { zarn::gui::wx::writeEditedValue(handle, unit); });
    return selector;
}

} // namespace qmr
