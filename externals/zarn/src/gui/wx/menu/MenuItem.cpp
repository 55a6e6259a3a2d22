#include "zarn/gui/wx/menu/MenuItem.h"

#include <algorithm>

namespace zarn::gui::wx {

wxBitmapBundle iconBitmapBundle(const Icon& icon)
{
    if (icon.isEmpty())
        return {};
    wxVector<wxBitmap> bitmaps;
    for (const int scale : kDisplayScales) {
        const wxBitmap bitmap = icon.source()->bitmap(scale);
        const bool seen = std::any_of(bitmaps.begin(), bitmaps.end(),
                                      [&](const wxBitmap& b) { return b.GetSize() == bitmap.GetSize(); });
        if (bitmap.IsOk() && !seen)
            bitmaps.push_back(bitmap);
    }
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

MenuItem::MenuItem(wxMenu* menu, int id, const wxString& label, const wxString& help, wxItemKind kind,
                   wxMenu* subMenu)
    : wxMenuItem(menu, id, label, help, kind, subMenu)
{
}

const Icon& MenuItem::stateIcon() const noexcept
{
    const bool enabled = IsEnabled();
    if (IsCheckable() && IsChecked())
        return enabled ? checkedIcon_ : disabledCheckedIcon_;
    return enabled ? icon_ : disabledIcon_;
}

void MenuItem::setIcon(const Icon& icon)
{
    icon_ = icon;
    disabledIcon_ = icon.disabled();
    refreshBitmap();
}

void MenuItem::setCheckedIcon(const Icon& icon)
{
    checkedIcon_ = icon;
    disabledCheckedIcon_ = icon.disabled();
    refreshBitmap();
}

void MenuItem::refreshBitmap()
{
    // GTK check items draw their own mark and take no picture.
    if (GetKind() == wxITEM_NORMAL && !IsSeparator())
        SetBitmap(iconBitmapBundle(stateIcon()));
}

bool runItemHandler(wxMenuItem* item)
{
    auto* own = dynamic_cast<MenuItem*>(item);
    if (own == nullptr || !own->handler())
        return false;
    // A copy: the handler may replace itself or destroy the menu.
    const MenuItem::Handler handler = own->handler();
    handler();
    return true;
}

} // namespace zarn::gui::wx
