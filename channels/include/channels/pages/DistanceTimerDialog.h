#pragma once
// Asks for a distance and its unit when a performance timer is set up to
// stop after a distance. The caller shows it modally and, after OK, reads the
// distance and the speed unit that goes with the chosen distance unit. The
// dialog's size and place are kept from one use to the next.

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/units/UnitID.h"

#include <vector>

namespace zarn::gui::wx {
class DoubleEdit;
class Label;
} // namespace zarn::gui::wx

namespace channels {

class DistanceTimerDialog : public zarn::gui::wx::Dialog {
public:
    struct DistanceUnit {
        // Translated.
        zarn::String name;
        // The unit's symbol, never translated.
        zarn::String abbreviation;
    };
    using UnitList = zarn::gui::wx::DataBoundComboBox<const DistanceUnit*>;

    static constexpr const char16_t* kGeometryKey = u"DistanceTimerDialog/geometry";

    explicit DistanceTimerDialog(wxWindow* parent);
    // Saves the geometry.
    ~DistanceTimerDialog() override;

    // In the chosen unit.
    double distance() const;
    // The chosen unit's symbol and "/s" in the quantity "speed" (Miles: mi/s).
    zarn::units::UnitID speedUnit() const;

    // "Metres", "Kilometers", "Miles", "Feet", in that order.
    const std::vector<DistanceUnit>& units() const noexcept { return units_; }
    zarn::gui::wx::DoubleEdit* distanceEdit() const noexcept { return distance_; }
    UnitList* unitList() const noexcept { return unitList_; }

private:
    std::vector<DistanceUnit> units_;
    zarn::gui::wx::Label* label_ = nullptr;
    zarn::gui::wx::DoubleEdit* distance_ = nullptr;
    UnitList* unitList_ = nullptr;
    zarn::SettingsPropertyList settings_;
};

} // namespace channels
