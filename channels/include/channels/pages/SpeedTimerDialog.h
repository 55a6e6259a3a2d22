#pragma once
// Asks for a speed range (from, to and their units) when a performance timer
// is set up to run from one speed to another. The caller shows it modally
// and, after OK, reads the three values. The dialog's size and place are
// kept from one use to the next.

#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/units/UnitID.h"

class Setup;

namespace qmr {
class UnitSelector;
}

namespace zarn::gui::wx {
class DoubleEdit;
class Label;
} // namespace zarn::gui::wx

namespace channels {

class SpeedTimerDialog : public zarn::gui::wx::Dialog {
public:
    static constexpr const char16_t* kGeometryKey = u"SpeedTimerDialog/geometry";

    // The unit selector offers the setup's speed units; mph to begin with.
    SpeedTimerDialog(wxWindow* parent, const Setup* setup);
    // Saves the geometry.
    ~SpeedTimerDialog() override;

    double from() const;
    double to() const;
    zarn::units::UnitID units() const;

    qmr::UnitSelector* unitSelector() const noexcept { return units_; }
    zarn::gui::wx::DoubleEdit* fromEdit() const noexcept { return from_; }
    zarn::gui::wx::DoubleEdit* toEdit() const noexcept { return to_; }

private:
    zarn::gui::wx::Label* unitsLabel_ = nullptr;
    qmr::UnitSelector* units_ = nullptr;
    zarn::gui::wx::Label* fromLabel_ = nullptr;
    zarn::gui::wx::DoubleEdit* from_ = nullptr;
    zarn::gui::wx::Label* toLabel_ = nullptr;
    zarn::gui::wx::DoubleEdit* to_ = nullptr;
    zarn::SettingsPropertyList settings_;
};

} // namespace channels
