#include "zarn/gui/wx/widgets/CustomDialog.h"

#include "zarn/gui/wx/core/BoxSizer.h"

namespace zarn::gui::wx {

CustomDialog::CustomDialog(wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style)
{
}

void CustomDialog::setContent(wxWindow* content)
{
    setFillSizer(this, standardSpacing(), new wxSizerItem(content));
}

void CustomDialog::accept()
{
    endDialog(wxID_OK);
}

void CustomDialog::cancel()
{
    endDialog(wxID_CANCEL);
}

void CustomDialog::endDialog(int code)
{
    if (IsModal()) {
        EndModal(code);
        return;
    }
    SetReturnCode(code);
    Hide();
}

} // namespace zarn::gui::wx
