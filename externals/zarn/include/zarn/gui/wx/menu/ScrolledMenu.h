#pragma once
// A menu for lists too long for a native one: rows in a scrolled panel inside
// a transient frame. Made per use, filled, placed with popup and shown; it
// closes on activation, an outside click, Escape, Tab or the application
// losing activation.

#include <functional>

#include <wx/bitmap.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/popup/TransientFrame.h"

namespace zarn::gui::wx {

class ScrolledMenuPanel;

class ScrolledMenu : public TransientFrame {
public:
    explicit ScrolledMenu(wxWindow* parent);
    ~ScrolledMenu() override;

    void addItem(const String& label, const wxBitmap& icon, std::function<void()> handler);
    // Places the menu at the anchor (screen coordinates), at most maxRows
    // rows high; does not show it.
    void popup(const wxRect& anchor, int maxRows);
    ScrolledMenuPanel* panel() const noexcept { return panel_; }

    int filterEvent(wxEvent& event) override;
    int filterMouse(wxMouseEvent& event) override;
    int filterKeyDown(wxKeyEvent& event) override;
    int filterKeyUp(wxKeyEvent& event) override;

private:
    ScrolledMenuPanel* panel_ = nullptr;
};

} // namespace zarn::gui::wx
