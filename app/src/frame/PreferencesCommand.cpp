/*
 * Holds the dialog through a weak reference, so a destroyed dialog reads as empty and the next
 * call makes a new one.
 */
#include "frame/PreferencesCommand.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace {

wxWeakRef<wxDialog>& preferencesDialogInstance()
{
    static wxWeakRef<wxDialog> dialog;
    return dialog;
}

} // namespace

wxDialog* showPreferencesDialog(wxWindow* parent)
{
    auto& dialog = preferencesDialogInstance();
    // The parent counts only here, when the dialog is made; a later call with another parent gets
    // the existing dialog back.
    if (!dialog) {
        // Its pages come with the preferences editor; until then it is the frame alone.
        dialog = new wxDialog(parent, wxID_ANY, zarn::gui::wx::toWx(zarn::translate(u"Preferences")),
                              wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                              "PreferencesDialog");
    }
    dialog->Show();
    dialog->Raise();
    dialog->SetFocus();
    return dialog.get();
}
