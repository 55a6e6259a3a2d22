#include "zarn/gui/wx/properties/EditorBinding.h"

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {

void showMultipleLook(ComboBox& combo)
{
    combo.setText(String());
    combo.setHint(multipleValuesText());
}

ComboBox* makeYesNoCombo(wxWindow* parent, bool value, long style)
{
    auto* combo = new ComboBox(parent, YesNoPolicy::text(value),
                               {translate(u"No").str(), translate(u"Yes").str()}, style);
    combo->enableDoubleClickCycling();
    return combo;
}

void showMultipleLook(SpinBox& spin)
{
    // Written past the spin box: taken as typed it would show the value again.
    spin.edit()->ChangeValue(toWx(translate(u"?").str()));
}

void showMultipleLook(AbstractKnobEdit& knob)
{
    knob.edit().showMultiple();
}

wxWindow* spinBoxCellPanel(wxWindow* parent)
{
    auto* panel = new Panel(parent, wxASCII_STR("panel"), wxBORDER_NONE | wxTAB_TRAVERSAL);
    panel->SetBackgroundColour(systemColour(SystemColour::Window));
    return panel;
}

TextEdit* makeReadOnlyTextPanel(wxWindow* parent, const String& text)
{
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL,
                              wxASCII_STR("panel"));
    const wxColour background = parent->GetBackgroundColour();
    panel->SetBackgroundColour(background);
    auto* edit = new TextEdit(panel, text, wxBORDER_NONE);
    edit->SetEditable(false);
    edit->SetBackgroundColour(background);
    // The entry's own text colour suits the entry's own background, not the
    // form's: on a dark form it would be black on charcoal.
    edit->SetForegroundColour(parent->GetForegroundColour());
    wxFont bold = edit->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    edit->SetFont(bold);
    // On the middle of a row made as tall as the editable rows, where a form
    // sets its label.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(edit, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 2);
    panel->SetSizer(sizer);
    panel->Layout();
    return edit;
}

void placeInSpinBoxCell(wxWindow* panel, SpinBox* spin)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(spin, 1, wxLEFT | wxTOP, 2);
    panel->SetSizer(sizer);
    panel->Layout();
}

} // namespace zarn::gui::wx
