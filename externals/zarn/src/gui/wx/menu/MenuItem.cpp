#include "zarn/gui/wx/menu/MenuItem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <gtk/gtk.h>

#include <wx/bmpbndl.h>
#include <wx/menu.h>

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

namespace {

// Offers the display scales' sizes as a bundle of bitmaps would, and draws a
// size the first time it is asked for.
class LazyIconBundleImpl : public wxBitmapBundleImpl {
public:
    explicit LazyIconBundleImpl(Icon icon) : icon_(std::move(icon))
    {
        const wxBitmap base = bitmapAt(kDisplayScales[0]);
        defaultSize_ = base.IsOk() ? base.GetSize() : wxSize(16, 16);
    }

    wxSize GetDefaultSize() const override { return defaultSize_; }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override { return DoGetPreferredSize(scale); }
    wxBitmap GetBitmap(const wxSize& size) override
    {
        for (const int scale : kDisplayScales)
            if (sizeAt(scale) == size)
                return bitmapAt(scale);
        // Between the scales: the next larger picture, fitted.
        for (const int scale : kDisplayScales)
            if (sizeAt(scale).x >= size.x && sizeAt(scale).y >= size.y)
                return scaleBitmapInside(bitmapAt(scale), size);
        return scaleBitmapInside(bitmapAt(kDisplayScales[std::size(kDisplayScales) - 1]), size);
    }

protected:
    double GetNextAvailableScale(size_t& i) const override
    {
        return i < std::size(kDisplayScales) ? kDisplayScales[i++] / 100.0 : 0.0;
    }

private:
    wxSize sizeAt(int scale) const
    {
        const auto drawn = drawn_.find(scale);
        if (drawn != drawn_.end())
            return drawn->second.GetSize();
        return wxSize(static_cast<int>(std::lround(defaultSize_.x * scale / 100.0)),
                      static_cast<int>(std::lround(defaultSize_.y * scale / 100.0)));
    }
    wxBitmap bitmapAt(int scale) const
    {
        auto drawn = drawn_.find(scale);
        if (drawn == drawn_.end())
            drawn = drawn_.emplace(scale, icon_.source()->bitmap(scale)).first;
        return drawn->second;
    }

    Icon icon_;
    wxSize defaultSize_;
    mutable std::map<int, wxBitmap> drawn_;
};

} // namespace

wxBitmapBundle lazyIconBitmapBundle(const Icon& icon)
{
    if (icon.isEmpty())
        return {};
    return wxBitmapBundle::FromImpl(new LazyIconBundleImpl(icon));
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

void MenuItem::setIcons(const Icon& icon, const Icon& checkedIcon)
{
    icon_ = icon;
    disabledIcon_ = icon.disabled();
    checkedIcon_ = checkedIcon;
    disabledCheckedIcon_ = checkedIcon.disabled();
}

void MenuItem::refreshBitmap()
{
    // GTK check items draw their own mark and take no picture.
    if (GetKind() != wxITEM_NORMAL || IsSeparator())
        return;
    const bool had = GetBitmapBundle().IsOk();
    SetBitmap(lazyIconBitmapBundle(stateIcon()));
    GtkWidget* widget = GetMenuItem();
    wxMenu* menu = GetMenu();
    if (widget == nullptr || menu == nullptr)
        return;
    const bool has = GetBitmapBundle().IsOk();
    // GtkImageMenuItem is deprecated, yet it is the item wxWidgets makes for a picture.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const bool pictureItem = GTK_IS_IMAGE_MENU_ITEM(widget);
    // A menu only ever hands out pictures: one taken away goes here.
    if (pictureItem && had && !has)
        gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(widget), nullptr);
#pragma GCC diagnostic pop
    if (pictureItem || !has)
        return;
    // GTK fixes an item's kind as it enters the menu, and a pop-up hands a
    // plain item its picture as it opens, which GTK refuses: the item goes
    // in again as one made with its picture.
    size_t position = 0;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item == this)
            break;
        ++position;
    }
    const bool enabled = IsEnabled();
    menu->Remove(this);
    menu->Insert(position, this);
    Enable(enabled);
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
