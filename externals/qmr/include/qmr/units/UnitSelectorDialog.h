#pragma once
// qmr::UnitSelectorDialog: choosing a unit from two lists (quantities and
// their units), or from the units list alone when a quantity filter is set;
// its information button shows the overview of every unit.

#include <memory>

#include "qmr/units/UnitsOverview.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GridKbdFindController.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitsModel.h"

class wxFrame;
class wxListBox;

namespace zarn::gui::wx {
class Button;
}

namespace qmr {

// The overview page's colours on screen: the current system colours (window,
// window text, button shadow for borders, highlight for links), themes and
// overrides included.
UnitsOverviewColours unitsOverviewScreenColours();

class UnitSelectorDialog : public zarn::gui::wx::Dialog {
public:
    // The table is not owned and must outlive the dialog. zarn::InternalException
    // "App pointer invalid" without an application object.
    UnitSelectorDialog(wxWindow* parent, const zarn::String& title, const zarn::units::UnitsModel& table,
                       const zarn::String& quantityFilter);
    ~UnitSelectorDialog() override;

    void setSelection(const zarn::units::UnitID& unit);
    const zarn::units::UnitID& chosenUnit() const noexcept { return chosen_; }

    // Null in a filtered dialog.
    wxListBox* quantitiesList() const noexcept { return quantities_; }
    wxListBox* unitsList() const noexcept { return units_; }
    // Opens the unit information window; it closes with the dialog.
    wxFrame* showUnitInfo();

private:
    void selectQuantity(int row);
    void showQuantity(const zarn::units::UnitQuantity* quantity);
    void selectUnit(int row);
    void saveGeometry();

    const zarn::units::UnitsModel& table_;
    zarn::units::UnitID chosen_;
    zarn::String quantityFilter_;
    const zarn::units::UnitQuantity* current_ = nullptr;
    wxListBox* quantities_ = nullptr;
    wxListBox* units_ = nullptr;
    // Typing a name's first letters in a list selects it.
    zarn::gui::wx::ListBoxKbdFindController quantitiesFind_;
    zarn::gui::wx::ListBoxKbdFindController unitsFind_;
    zarn::gui::wx::Button* info_ = nullptr;
    zarn::SettingsPropertyList settings_;
    bool geometrySaved_ = false;
};

} // namespace qmr
