#pragma once
// The library's pop-up menu (context menus and sub-menus): it builds MenuItems
// with an icon and a handler, runs the handler of a chosen item and remembers
// the last chosen identifier. Native GTK menus: the items' icons go through
// SetBitmap and GTK draws, greys and themes the items itself.

#include <wx/menu.h>

#include "zarn/gui/wx/menu/MenuItem.h"

namespace zarn::gui::wx {

class MenuPopup : public wxMenu {
public:
    explicit MenuPopup(const wxString& title = {});

    // A new identifier, no help text.
    MenuItem* appendItem(const wxString& label, MenuItem::Handler handler = {});
    MenuItem* appendItem(int id, const wxString& label, const wxString& help, MenuItem::Handler handler = {});
    MenuItem* appendItem(const wxString& label, const wxString& help, const Icon& icon,
                         MenuItem::Handler handler = {});
    MenuItem* appendItem(const wxString& label, const Icon& icon, MenuItem::Handler handler = {});
    // The new sub-menu belongs to its item, which goes to itemOut when given.
    MenuPopup* appendSubMenu(const wxString& label, const Icon& icon = {}, MenuItem** itemOut = nullptr);
    MenuItem* appendSeparator();

    // A disabled first item and a separator above the others; an empty text
    // removes them. GTK cannot make a single item bold.
    void setHeading(const wxString& text);
    MenuItem* headingItem() const;

    // The identifier of the last item chosen in this menu or its sub-menus, -1 before.
    int lastCommandId = -1;
    // Raised while one of the append operations runs.
    bool building() const noexcept { return building_; }

private:
    MenuItem* append(MenuItem* item, const Icon& icon, MenuItem::Handler handler);
    void onCommand(wxCommandEvent& event);

    bool building_ = false;
    int headingId_ = wxID_NONE;
};

} // namespace zarn::gui::wx
