#include "panels/ListDialogLayout.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/core/BoxSizer.h"

namespace vantic::panels {

void layoutListDialog(wxWindow& dialog, wxWindow* list, wxWindow* ok, wxWindow* cancel)
{
    const int s = zarn::gui::wx::standardSpacing();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->AddSpacer(s);
    top->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, s);
    top->AddSpacer(s);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(s);
    buttons->Add(cancel, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(s);
    top->Add(buttons, 0, wxEXPAND);
    top->AddSpacer(s);
    dialog.SetSizer(top);
}

} // namespace vantic::panels
