#pragma once
// Pop-up menus in window tests. On GTK a pop-up runs a loop of its own until
// it closes, so the call that opened it returns only then. While it lives,
// the watch reads every pop-up that opens as GTK shows it (each item's text,
// state and picture), lets the case look at it while it is up, and then
// closes it as Escape would.

#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"

namespace zarn::test {

// One item of a pop-up as GTK shows it.
struct PopupMenuEntry {
    // The text without its mnemonic mark; empty for a separator.
    std::string label;
    bool separator = false;
    bool enabled = true;
    // A check item (GTK draws its mark) and whether it is ticked.
    bool checkable = false;
    bool checked = false;
    // The program gave the item a picture, and GTK's item is one that takes
    // a picture and holds one.
    bool icon = false;
    bool picture = false;
    // The items of its sub-menu.
    std::vector<PopupMenuEntry> subMenu;
};

// The entries of a GTK menu.
inline std::vector<PopupMenuEntry> popupMenuEntries(const wxMenu& menu)
{
    std::vector<PopupMenuEntry> entries;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        PopupMenuEntry entry;
        GtkWidget* widget = item->GetMenuItem();
        entry.separator = widget == nullptr || GTK_IS_SEPARATOR_MENU_ITEM(widget);
        if (!entry.separator) {
            const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
            if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget)); child != nullptr && GTK_IS_LABEL(child))
                text = gtk_label_get_text(GTK_LABEL(child));
            entry.label = text != nullptr ? text : "";
            entry.enabled = gtk_widget_get_sensitive(widget);
            entry.checkable = GTK_IS_CHECK_MENU_ITEM(widget);
            entry.checked = entry.checkable && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget));
            entry.icon = item->GetKind() == wxITEM_NORMAL && item->GetBitmapBundle().IsOk();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            entry.picture = GTK_IS_IMAGE_MENU_ITEM(widget) &&
                            gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(widget)) != nullptr;
#pragma GCC diagnostic pop
        }
        if (const wxMenu* sub = item->GetSubMenu())
            entry.subMenu = popupMenuEntries(*sub);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The labels of the entries, "-" for a separator.
inline std::vector<std::string> popupMenuLabels(const std::vector<PopupMenuEntry>& entries)
{
    std::vector<std::string> labels;
    for (const PopupMenuEntry& entry : entries)
        labels.push_back(entry.separator ? std::string("-") : entry.label);
    return labels;
}

// The labels of the entries, sub-menus' too, that were given a picture GTK
// does not hold.
inline std::vector<std::string> entriesWithoutTheirPicture(const std::vector<PopupMenuEntry>& entries)
{
    std::vector<std::string> labels;
    for (const PopupMenuEntry& entry : entries) {
        if (entry.icon && !entry.picture)
            labels.push_back(entry.label);
        for (std::string& label : entriesWithoutTheirPicture(entry.subMenu))
            labels.push_back(std::move(label));
    }
    return labels;
}

// The entry with the label; null when the menu has none.
inline const PopupMenuEntry* findPopupMenuEntry(const std::vector<PopupMenuEntry>& entries, const std::string& label)
{
    for (const PopupMenuEntry& entry : entries)
        if (!entry.separator && entry.label == label)
            return &entry;
    return nullptr;
}

// A picture of the open menu as GTK draws it, as <name>.png among the
// controls' pictures; false when the menu has no size yet or the file
// cannot be written.
inline bool savePopupMenuPng(wxMenu& menu, const std::string& name)
{
    GtkWidget* window = gtk_widget_get_toplevel(menu.m_menu);
    const int width = gtk_widget_get_allocated_width(window);
    const int height = gtk_widget_get_allocated_height(window);
    if (width <= 1 || height <= 1 || !ensureFolder(controlPngFolder()))
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(window, cr);
    cairo_destroy(cr);
    const wxString path = controlPngFolder() + wxFILE_SEP_PATH + wxString::FromUTF8(name) + wxS(".png");
    const bool written = cairo_surface_write_to_png(surface, path.utf8_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// A point of the screen over the window itself and none of its children,
// where a right click asks the window, not a control in it, for its menu;
// the window's middle when it has no such point.
inline wxPoint bareSpotOf(wxWindow& window)
{
    const wxSize size = window.GetClientSize();
    const auto covered = [&](const wxPoint& at) {
        for (const wxWindow* child : window.GetChildren())
            if (!child->IsTopLevel() && child->IsShown() && child->GetRect().Contains(at))
                return true;
        return false;
    };
    for (int y = 4; y < size.y; y += 8)
        for (int x = 4; x < size.x; x += 8)
            if (!covered(wxPoint(x, y)))
                return window.ClientToScreen(wxPoint(x, y));
    return window.ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

// GTK's dark variant, which the program asks for at a start in the dark
// theme and which GTK's own menus follow; the setting goes back at the end.
class ScopedGtkDarkVariant {
public:
    explicit ScopedGtkDarkVariant(bool dark)
    {
        GtkSettings* settings = gtk_settings_get_default();
        if (settings == nullptr)
            return;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &before_, nullptr);
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
        set_ = true;
    }
    ~ScopedGtkDarkVariant()
    {
        if (GtkSettings* settings = gtk_settings_get_default(); settings != nullptr && set_)
            g_object_set(settings, "gtk-application-prefer-dark-theme", before_, nullptr);
    }
    ScopedGtkDarkVariant(const ScopedGtkDarkVariant&) = delete;
    ScopedGtkDarkVariant& operator=(const ScopedGtkDarkVariant&) = delete;

private:
    gboolean before_ = FALSE;
    bool set_ = false;
};

// A look that keeps the pop-up's picture as <name>.png.
inline std::function<void(wxMenu&)> keepPopupMenuPicture(std::string name)
{
    return [name = std::move(name)](wxMenu& menu) {
        if (!savePopupMenuPng(menu, name))
            ADD_FAILURE() << "no picture of the menu " << name;
    };
}

class PopupMenuWatch : public wxEventFilter {
public:
    // Called with each pop-up once GTK has laid it out, before it closes.
    using Look = std::function<void(wxMenu&)>;

    explicit PopupMenuWatch(Look look = {}) : look_(std::move(look)) { wxEvtHandler::AddFilter(this); }
    ~PopupMenuWatch() override { wxEvtHandler::RemoveFilter(this); }
    PopupMenuWatch(const PopupMenuWatch&) = delete;
    PopupMenuWatch& operator=(const PopupMenuWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MENU_OPEN)
            return Event_Skip;
        auto& opened = static_cast<wxMenuEvent&>(event);
        wxMenu* menu = opened.GetMenu();
        // A sub-menu opens inside its pop-up, whose loop is there already.
        if (menu == nullptr || !opened.IsPopup() || menu == open_)
            return Event_Skip;
        open_ = menu;
        shown_.push_back(popupMenuEntries(*menu));
        wxTheApp->CallAfter([this, menu] { close(*menu); });
        return Event_Skip;
    }

    // The pop-ups opened so far, each as its entries when it opened.
    const std::vector<std::vector<PopupMenuEntry>>& shown() const noexcept { return shown_; }
    std::size_t count() const noexcept { return shown_.size(); }
    // Waits until count() pop-ups have opened and closed again.
    bool waitForClosed(std::size_t count) const
    {
        return waitUntil([&] { return closed_ >= count; });
    }
    // The entries of the last pop-up; empty before the first.
    std::vector<PopupMenuEntry> last() const { return shown_.empty() ? std::vector<PopupMenuEntry>() : shown_.back(); }

    // A right click at the point of the screen through the X server, as a
    // person asks for a context menu; true once a pop-up opened and closed
    // again and the release was handled. The button goes up after the menu
    // closed, so that it chooses nothing.
    bool rightClick(const wxPoint& onScreen)
    {
        wxUIActionSimulator sim;
        if (!movePointer(sim, onScreen))
            return false;
        const std::size_t before = closed_;
        sim.MouseDown(wxMOUSE_BTN_RIGHT);
        const bool closed = waitForClosed(before + 1);
        // Until the release has been handled, which may open another menu.
        InputArrivals arrivals;
        sim.MouseUp(wxMOUSE_BTN_RIGHT);
        return waitUntil([&] { return arrivals.buttonUps() > 0; }) && closed;
    }
    // A left click at the point of the screen, as on a button whose menu
    // drops down; true once a pop-up opened and closed again.
    bool click(const wxPoint& onScreen)
    {
        wxUIActionSimulator sim;
        const std::size_t before = closed_;
        InputArrivals arrivals;
        return arrivals.click(sim, onScreen) && waitForClosed(before + 1);
    }

private:
    void close(wxMenu& menu)
    {
        GtkWidget* window = gtk_widget_get_toplevel(menu.m_menu);
        waitUntil([&] { return gtk_widget_get_mapped(window) && gtk_widget_get_allocated_height(window) > 1; });
        if (look_)
            look_(menu);
        // Hidden, the menu ends the loop the pop-up runs.
        gtk_menu_popdown(GTK_MENU(menu.m_menu));
        open_ = nullptr;
        ++closed_;
    }

    Look look_;
    wxMenu* open_ = nullptr;
    std::size_t closed_ = 0;
    std::vector<std::vector<PopupMenuEntry>> shown_;
};

} // namespace zarn::test
