#include "ModalDialogs.h"

#include <wx/dialog.h>
#include <wx/menu.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

ModalDialogs::ModalDialogs()
{
    wxModalDialogHook::Register();
    wxEvtHandler::AddFilter(this);
}

ModalDialogs::~ModalDialogs()
{
    wxEvtHandler::RemoveFilter(this);
}

bool ModalDialogs::cancelInnermost()
{
    if (open_.empty())
        return false;
    const Loop loop = open_.back();
    if (wxMenu* menu = loop.menu) {
#ifdef __WXGTK__
        // Hidden, the menu ends the loop PopupMenu runs, as Escape would.
        if (menu->m_menu != nullptr)
            gtk_menu_popdown(GTK_MENU(menu->m_menu));
#endif
        return true;
    }
    wxDialog* dialog = loop.dialog;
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
    open_.push_back({dialog, nullptr});
    return wxID_NONE;
}

void ModalDialogs::Exit(wxDialog* dialog)
{
    ended({dialog, nullptr});
}

int ModalDialogs::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MENU_OPEN && type != wxEVT_MENU_CLOSE)
        return Event_Skip;
    auto& menuEvent = static_cast<wxMenuEvent&>(event);
    wxMenu* menu = menuEvent.GetMenu();
    if (menu == nullptr)
        return Event_Skip;
    const bool known = std::any_of(open_.begin(), open_.end(), [menu](const Loop& loop) { return loop.menu == menu; });
    // Sub-menus and the menu bar's menus open inside a loop that is there
    // already; only a pop-up runs one of its own.
    if (type == wxEVT_MENU_OPEN && menuEvent.IsPopup() && !known)
        open_.push_back({nullptr, menu});
    else if (type == wxEVT_MENU_CLOSE && known)
        ended({nullptr, menu});
    return Event_Skip;
}

void ModalDialogs::ended(const Loop& loop)
{
    const auto it = std::find_if(open_.rbegin(), open_.rend(), [&loop](const Loop& entry) {
        return entry.dialog == loop.dialog && entry.menu == loop.menu;
    });
    if (it == open_.rend())
        return;
    open_.erase(std::next(it).base());
    if (onExit_)
        onExit_();
}
