#pragma once
// A dialog whose content the caller gives; it ends with OK or Cancel.

#include <wx/dialog.h>

namespace zarn::gui::wx {

class CustomDialog : public wxDialog {
public:
    CustomDialog(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Makes the window the dialog's content, filling it with the standard border.
    void setContent(wxWindow* content);

    // End the dialog with OK (5100) or Cancel (5101).
    void accept();
    void cancel();

private:
    void endDialog(int code);
};

} // namespace zarn::gui::wx
