/*
 * Shows a small modal form with a number field and a unit list, and turns the answer into a
 * distance and a speed unit. The constructor fills the list from the kUnits table, and speedUnit()
 * indexes the same table with the list's selection. Both getters read the live controls, so they
 * must be called before the dialog is destroyed.
 */
#include "files/DistanceTimerDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace vantic::files {

using zarn::String;
using zarn::gui::wx::fromWx;
using zarn::gui::wx::toWx;

// The order here is the order of the entries in the list, and the first entry is the default one.
const DistanceTimerDialog::UnitEntry DistanceTimerDialog::kUnits[4] = {
    {u"Metres", u"m"}, {u"Kilometers", u"km"}, {u"Miles", u"mi"}, {u"Feet", u"ft"}};

DistanceTimerDialog::DistanceTimerDialog(wxWindow* parent, const String& title)
    : Dialog(parent, title.empty() ? zarn::translate(u"Distance").str() : title)
{
    auto* label = new wxStaticText(this, wxID_ANY, toWx(zarn::translate(u"Distance").str()));
    distance_ = new wxTextCtrl(this, wxID_ANY, wxS("0"));
    units_ = new wxChoice(this, wxID_ANY);
    for (const UnitEntry& unit : kUnits)
        units_->Append(toWx(zarn::translate(unit.label).str()));
    // A fresh wxChoice has no selection, so the first unit is chosen here.
    units_->SetSelection(0);

    const int border = wxSizerFlags::GetDefaultBorder();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, wxSizerFlags(0).CentreVertical());
    row->AddSpacer(border);
    row->Add(distance_, wxSizerFlags(1).CentreVertical());
    row->AddSpacer(border);
    row->Add(units_, wxSizerFlags(0).CentreVertical());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, wxSizerFlags(0).Expand().Border(wxALL, border));
    // wxWidgets may return null here on platforms that show no such buttons.
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL))
        sizer->Add(buttons, wxSizerFlags(0).Expand().Border(wxALL, border));
    SetSizerAndFit(sizer);
    CentreOnParent(wxBOTH);
}

zarn::units::UnitID DistanceTimerDialog::speedUnit() const
{
    const int selected = units_->GetSelection();
    // GetSelection() gives wxNOT_FOUND (-1) without a selection, which falls back to the first
    // entry. Index 1 gives "km" and so "km/s".
    const UnitEntry& unit = kUnits[selected >= 0 && selected < 4 ? selected : 0];
    return zarn::units::UnitID(String(unit.symbol) + u"/s", String(u"speed"));
}

double DistanceTimerDialog::distance() const
{
    double value = 0;
    // ToCDouble reads in the C locale, so "2.5" is valid under any user locale while "2,5" fails
    // and gives 0.
    if (!distance_->GetValue().ToCDouble(&value))
        return 0;
    return value;
}

} // namespace vantic::files
