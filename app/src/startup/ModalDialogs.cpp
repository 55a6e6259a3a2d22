#include "ModalDialogs.h"

#include <wx/dialog.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

ModalDialogs::ModalDialogs()
{
    Register();
}

bool ModalDialogs::cancelInnermost()
{
    if (open_.empty())
        return false;
    wxDialog* dialog = open_.back();
    if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
        return true;
    }
#ifdef __WXGTK__
    // Message boxes and the colour and font choosers are GTK's own dialogs,
    // run by gtk_dialog_run rather than by a wx loop: answer them there.
    if (auto* widget = dialog->GetHandle(); widget && GTK_IS_DIALOG(widget))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
#endif
    return true;
}

int ModalDialogs::Enter(wxDialog* dialog)
{
    open_.push_back(dialog);
    return wxID_NONE;
}

void ModalDialogs::Exit(wxDialog* dialog)
{
    if (const auto it = std::find(open_.rbegin(), open_.rend(), dialog); it != open_.rend())
        open_.erase(std::next(it).base());
    if (onExit_)
        onExit_();
}
