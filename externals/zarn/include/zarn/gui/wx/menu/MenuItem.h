#pragma once
// A menu item that keeps the program's icons (the normal one and the one shown
// while checked, each with its disabled form) and an optional handler that
// its menu runs when the item is chosen. Menus are native on GTK: the item
// shows the icon of its state through SetBitmap, and GTK greys disabled items
// and draws its own check mark itself.

#include <functional>
#include <string>

#include <wx/bmpbndl.h>
#include <wx/menuitem.h>

#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

// The icon at every display scale, so menus and tools stay sharp; empty for
// an empty icon.
wxBitmapBundle iconBitmapBundle(const Icon& icon);
// The same pictures, each drawn only when the toolkit first asks for its size:
// a menu asks for the one its display needs, when it builds the item.
wxBitmapBundle lazyIconBitmapBundle(const Icon& icon);

class MenuItem : public wxMenuItem {
public:
    using Handler = std::function<void()>;

    MenuItem(wxMenu* menu, int id, const wxString& label, const wxString& help = {},
             wxItemKind kind = wxITEM_NORMAL, wxMenu* subMenu = nullptr);

    // Keeps the icon and its disabled form; an empty icon clears both.
    void setIcon(const Icon& icon);
    void setCheckedIcon(const Icon& icon);
    // Both icons at once, shown by the next refreshBitmap().
    void setIcons(const Icon& icon, const Icon& checkedIcon);
    const Icon& icon() const noexcept { return icon_; }
    const Icon& disabledIcon() const noexcept { return disabledIcon_; }
    const Icon& checkedIcon() const noexcept { return checkedIcon_; }
    const Icon& disabledCheckedIcon() const noexcept { return disabledCheckedIcon_; }
    // The icon for the item's state: checked items never fall back to the
    // plain icon, and a missing disabled form shows nothing.
    const Icon& stateIcon() const noexcept;
    // Shows stateIcon(); called again after a change of state. GTK fixes an
    // item's kind as it enters its menu, so an item in a menu that gets its
    // first picture goes in again at its place.
    void refreshBitmap();

    const Handler& handler() const noexcept { return handler_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    void setKind(wxItemKind kind) { m_kind = kind; }
    const std::string& helpKey() const noexcept { return helpKey_; }
    void setHelpKey(const std::string& key) { helpKey_ = key; }

private:
    Handler handler_;
    Icon icon_;
    Icon checkedIcon_;
    Icon disabledIcon_;
    Icon disabledCheckedIcon_;
    std::string helpKey_;
};

// Runs the handler of a library item; false for any other item or one without
// a handler, whose command should go on.
bool runItemHandler(wxMenuItem* item);

} // namespace zarn::gui::wx
