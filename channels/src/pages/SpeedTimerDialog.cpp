/*
 * Asks for the two speeds and the unit of a speed range timer. The constructor builds the controls
 * and restores the window's geometry, the accessors read the controls directly, and the destructor
 * stores the geometry again. Nothing is written to the setup here: the caller reads the answers
 * after the dialog closes and before it is destroyed.
 */
#include <channels/pages/SpeedTimerDialog.h>

#include "PageEdit.h"

#include <setup/document/Setup.h>

#include <wx/sizer.h>

#include "qmr/units/UnitSelector.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

namespace channels {

namespace gw = zarn::gui::wx;
using zarn::String;

SpeedTimerDialog::SpeedTimerDialog(wxWindow* parent, const Setup* setup)
    : Dialog(parent, zarn::translate(u"Speed Timer").str(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    unitsLabel_ = new gw::Label(this, zarn::translate(u"Speed units").str());
    units_ = new qmr::UnitSelector(this, 0, zarn::units::UnitID());
    // Without a setup or a unit system the selector keeps the units it was created with.
    if (setup)
        if (const std::shared_ptr<zarn::units::UnitSystem> system = setup->unitSystem())
            units_->setUnits(*system);
    // The filter and the unit system are in place before mph is chosen, so the choice is made
    // among the speed units offered.
    units_->setQuantityFilter(u"speed");
    units_->changeUnits(zarn::units::UnitID(String(u"mph"), String(u"speed")));
    fromLabel_ = new gw::Label(this, zarn::translate(u"From").str());
    from_ = new gw::DoubleEdit(this, 0.0);
    toLabel_ = new gw::Label(this, zarn::translate(u"To").str());
    to_ = new gw::DoubleEdit(this, 60.0);

    pageedit::bindHelpId("SpeedTimerDialog/unitsLabel", unitsLabel_);
    pageedit::bindHelpId("SpeedTimerDialog/units", units_);
    pageedit::bindHelpId("SpeedTimerDialog/fromLabel", fromLabel_);
    pageedit::bindHelpId("SpeedTimerDialog/from", from_);
    pageedit::bindHelpId("SpeedTimerDialog/toLabel", toLabel_);
    pageedit::bindHelpId("SpeedTimerDialog/to", to_);

    const int gap = gw::scaleByDpi(this, 10);
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1, 1);
    // The grid has two columns, so each label has to be added directly before its control.
    for (const auto& [label, control] : {std::pair<wxWindow*, wxWindow*>{unitsLabel_, units_},
                                         std::pair<wxWindow*, wxWindow*>{fromLabel_, from_},
                                         std::pair<wxWindow*, wxWindow*>{toLabel_, to_}}) {
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(gw::createOkButton(this), 1, wxEXPAND);
    buttons->AddSpacer(gap);
    buttons->Add(gw::createCancelButton(this), 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND);
    sizer->AddSpacer(gap);
    sizer->Add(buttons, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(sizer, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizerAndFit(outer);
    CentreOnParent(wxBOTH);

    // Comes after fitting and centring, so that a stored geometry replaces the default one instead
    // of being overwritten by it.
    settings_.add(gw::GeometrySetting(kGeometryKey, this));
    settings_.loadFromApp();
}

SpeedTimerDialog::~SpeedTimerDialog()
{
    // Runs after OK and Cancel alike, while the window that the geometry setting points to still
    // exists.
    settings_.saveToApp();
}

double SpeedTimerDialog::from() const
{
    return from_->getValue();
}

double SpeedTimerDialog::to() const
{
    return to_->getValue();
}

zarn::units::UnitID SpeedTimerDialog::units() const
{
    return units_->selection();
}

} // namespace channels
