/*
 * Asks for a distance and its unit. The constructor builds the controls and restores the stored
 * settings, and the destructor saves them. The accessors read the controls directly, so the dialog
 * must still exist when they are called; the chosen unit comes back as a speed, per second.
 */
#include <channels/pages/DistanceTimerDialog.h>

#include "PageEdit.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

namespace channels {

namespace gw = zarn::gui::wx;
using zarn::String;

DistanceTimerDialog::DistanceTimerDialog(wxWindow* parent)
    : Dialog(parent, zarn::translate(u"Distance Timer").str(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // The unit list is given pointers into units_, and the fallback below takes one too, so units_
    // must be complete before the entries are appended and must not change size afterwards.
    units_ = {{zarn::translate(u"Metres").str(), u"m"},
              {zarn::translate(u"Kilometers").str(), u"km"},
              {zarn::translate(u"Miles").str(), u"mi"},
              {zarn::translate(u"Feet").str(), u"ft"}};

    label_ = new gw::Label(this, zarn::translate(u"Distance").str());
    distance_ = new gw::DoubleEdit(this, 0.25);
    unitList_ = new UnitList(this);
    for (const DistanceUnit& unit : units_)
        unitList_->append(unit.name, &unit);
    // Index 2 is miles, the preselected unit.
    unitList_->setValue(&units_[2]);

    pageedit::bindHelpId("DistanceTimerDialog/distanceLabel", label_);
    pageedit::bindHelpId("DistanceTimerDialog/distance", distance_);
    pageedit::bindHelpId("DistanceTimerDialog/units", unitList_);

    const int gap = gw::scaleByDpi(this, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label_, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(gap);
    row->Add(distance_, 1, wxEXPAND);
    row->AddSpacer(gap);
    row->Add(unitList_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(gw::createOkButton(this), 0, wxRIGHT, gap);
    buttons->Add(gw::createCancelButton(this), 0);
    const int s = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, s);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, s);
    SetSizerAndFit(sizer);
    CentreOnParent(wxBOTH);

    // Settings load after the fit and the centring, so that those do not undo a restored geometry.
    settings_.add(gw::GeometrySetting(kGeometryKey, this));
    settings_.loadFromApp();
}

DistanceTimerDialog::~DistanceTimerDialog()
{
    settings_.saveToApp();
}

double DistanceTimerDialog::distance() const
{
    return distance_->getValue();
}

zarn::units::UnitID DistanceTimerDialog::speedUnit() const
{
    // With no choice in the list the unit is miles: "mi" becomes the speed unit "mi/s".
    const DistanceUnit* chosen = unitList_->value().value_or(&units_[2]);
    return zarn::units::UnitID(chosen->abbreviation + u"/s", String(u"speed"));
}

} // namespace channels
