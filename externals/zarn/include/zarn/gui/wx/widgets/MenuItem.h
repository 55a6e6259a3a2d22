#pragma once
// A menu item that keeps the program's icons: the normal one and the one shown
// while checked, each with its disabled form. A thin wxMenuItem until the
// program draws its own menus; GTK shows the normal icon of plain items and
// its own check mark for check items.

#include <wx/bmpbndl.h>
#include <wx/menuitem.h>

#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

// The icon at every display scale, so menus and tools stay sharp; empty for
// an empty icon.
wxBitmapBundle iconBitmapBundle(const Icon& icon);

class MenuItem : public wxMenuItem {
public:
    MenuItem(wxMenu* menu, int id, const wxString& label, const wxString& help = {},
             wxItemKind kind = wxITEM_NORMAL);

    void setIcon(const Icon& icon);
    void setCheckedIcon(const Icon& icon);
    const Icon& icon() const noexcept { return icon_; }
    const Icon& disabledIcon() const noexcept { return disabledIcon_; }
    const Icon& checkedIcon() const noexcept { return checkedIcon_; }
    const Icon& disabledCheckedIcon() const noexcept { return disabledCheckedIcon_; }

    void setKind(wxItemKind kind) { m_kind = kind; }
    const std::string& helpKey() const noexcept { return helpKey_; }
    void setHelpKey(const std::string& key) { helpKey_ = key; }

private:
    Icon icon_;
    Icon disabledIcon_;
    Icon checkedIcon_;
    Icon disabledCheckedIcon_;
    std::string helpKey_;
};

} // namespace zarn::gui::wx
