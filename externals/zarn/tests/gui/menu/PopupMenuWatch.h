#pragma once
// Pop-up menus in window tests. On GTK a pop-up runs a loop of its own until
// it closes, so the call that opened it returns only then. While it lives,
// the watch reads every pop-up that opens as GTK shows it (each item's text,
// state and picture), lets the case look at it while it is up, and then
// closes it as Escape would.

#include <cairo.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/menu.h>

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
    // GTK's item is one that takes a picture and holds one.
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

class PopupMenuWatch : public wxEventFilter {
public:
    // Called with each pop-up once GTK has laid it out, before it closes.
    using Look = std::function<void(wxMenu&)>;

    explicit PopupMenuWatch(Look look = {}) : look_(std::move(look)) { wxEvtHandler::AddFilter(this); }
    ~PopupMenuWatch() override { wxEvtHandler::RemoveFilter(this); }
    PopupMenuWatch(const PopupMenuWatch&) = delete;
    PopupMenuWatch& operator=(const PopupMenuWatch&) = delete;

    void setLook(Look look) { look_ = std::move(look); }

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
