#pragma once
// Asks for a distance and its unit; the timers tab turns the answer into a
// distance and the speed unit that goes with it.

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/units/UnitID.h"

class wxChoice;
class wxTextCtrl;

namespace vantic::files {

class DistanceTimerDialog : public zarn::gui::wx::Dialog {
public:
    struct UnitEntry {
        const char16_t* label;
        const char16_t* symbol;
    };
    // "Metres" "m", "Kilometers" "km", "Miles" "mi", "Feet" "ft".
    static const UnitEntry kUnits[4];

    explicit DistanceTimerDialog(wxWindow* parent, const zarn::String& title = {});

    // The selected unit's symbol and "/s" in the quantity "speed".
    zarn::units::UnitID speedUnit() const;
    // The distance field as a number; 0 when it does not read as one.
    double distance() const;

    wxTextCtrl* distanceField() const noexcept { return distance_; }
    wxChoice* unitList() const noexcept { return units_; }

private:
    wxTextCtrl* distance_ = nullptr;
    wxChoice* units_ = nullptr;
};

} // namespace vantic::files
