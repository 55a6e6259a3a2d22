/*
 * Builds a pop-up menu whose items carry their own handlers. The appending methods all end in
 * append(), which sets an item up and then puts it into the menu, and onCommand() later finds the
 * chosen item by identifier and runs its handler. An optional heading, a disabled item with a
 * separator below it, goes in at the top and is remembered by identifier only.
 */
#include "zarn/gui/wx/menu/MenuPopup.h"

#include <utility>

namespace zarn::gui::wx {

namespace {

// Restores the previous value also when an exception passes.
class FlagRaiser {
public:
    explicit FlagRaiser(bool& flag) : flag_(flag), old_(std::exchange(flag, true)) {}
    ~FlagRaiser() { flag_ = old_; }
    FlagRaiser(const FlagRaiser&) = delete;
    FlagRaiser& operator=(const FlagRaiser&) = delete;

private:
    bool& flag_;
    bool old_;
};

} // namespace

MenuPopup::MenuPopup(const wxString& title) : wxMenu(title)
{
    Bind(wxEVT_MENU, &MenuPopup::onCommand, this);
}

MenuItem* MenuPopup::append(MenuItem* item, const Icon& icon, MenuItem::Handler handler)
{
    FlagRaiser raised(building_);
    // The icon is set before Append(): GTK fixes an item's kind as it enters the menu, and
    // setIcon() on an item already inside may have to take it out and insert it again.
    if (!icon.isEmpty())
        item->setIcon(icon);
    if (handler)
        item->setHandler(std::move(handler));
    Append(item);
    return item;
}

MenuItem* MenuPopup::appendItem(const wxString& label, MenuItem::Handler handler)
{
    return append(new MenuItem(this, wxID_ANY, label), {}, std::move(handler));
}

MenuItem* MenuPopup::appendItem(int id, const wxString& label, const wxString& help, MenuItem::Handler handler)
{
    return append(new MenuItem(this, id, label, help), {}, std::move(handler));
}

MenuItem* MenuPopup::appendItem(const wxString& label, const wxString& help, const Icon& icon,
                                MenuItem::Handler handler)
{
    return append(new MenuItem(this, wxID_ANY, label, help), icon, std::move(handler));
}

MenuItem* MenuPopup::appendItem(const wxString& label, const Icon& icon, MenuItem::Handler handler)
{
    return append(new MenuItem(this, wxID_ANY, label), icon, std::move(handler));
}

// Returns the submenu for further appending, not the item that opens it; that one comes back
// through itemOut when the caller passes a pointer.
MenuPopup* MenuPopup::appendSubMenu(const wxString& label, const Icon& icon, MenuItem** itemOut)
{
    auto* subMenu = new MenuPopup;
    auto* item = append(new MenuItem(this, wxID_ANY, label, {}, wxITEM_NORMAL, subMenu), icon, {});
    if (itemOut != nullptr)
        *itemOut = item;
    return subMenu;
}

MenuItem* MenuPopup::appendSeparator()
{
    return append(new MenuItem(this, wxID_SEPARATOR, {}, {}, wxITEM_SEPARATOR), {}, {});
}

MenuItem* MenuPopup::headingItem() const
{
    // Looked up by identifier: the plain wxMenu interface may have taken it out.
    return headingId_ == wxID_NONE ? nullptr : dynamic_cast<MenuItem*>(FindChildItem(headingId_));
}

// New text relabels an existing heading, empty text removes it, and without a heading a non-empty
// text creates one.
void MenuPopup::setHeading(const wxString& text)
{
    if (MenuItem* heading = headingItem()) {
        if (!text.empty()) {
            heading->SetItemLabel(text);
            heading->SetHelp(text);
            return;
        }
        // The heading and its separator.
        for (int i = 0; i < 2 && GetMenuItemCount() > 0; ++i)
            Destroy(FindItemByPosition(0));
        headingId_ = wxID_NONE;
        return;
    }
    headingId_ = wxID_NONE;
    if (text.empty())
        return;
    auto* heading = new MenuItem(this, wxID_ANY, text, text);
    auto* separator = new MenuItem(this, wxID_SEPARATOR, {}, {}, wxITEM_SEPARATOR);
    if (GetMenuItemCount() > 0)
        Insert(0, separator);
    else
        Append(separator);
    // Goes in after the separator and also at 0, which pushes the separator down to position 1.
    Insert(0, heading);
    heading->Enable(false);
    headingId_ = heading->GetId();
}

void MenuPopup::onCommand(wxCommandEvent& event)
{
    // Stored before the handler runs, and also for items without one.
    lastCommandId = event.GetId();
    if (!runItemHandler(FindItem(event.GetId())))
        event.Skip();
}

} // namespace zarn::gui::wx
