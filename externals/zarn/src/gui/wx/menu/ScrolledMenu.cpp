#include "zarn/gui/wx/menu/ScrolledMenu.h"

#include <algorithm>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/ScrolledMenuPanel.h"
#include "zarn/gui/wx/popup/PopupPlacement.h"

namespace zarn::gui::wx {

namespace {

} // namespace

ScrolledMenu::ScrolledMenu(wxWindow* parent)
    : TransientFrame(parent, wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW |
                                 (parent != nullptr ? wxFRAME_FLOAT_ON_PARENT : 0))
{
    // The one-pixel edge around the panel shows the frame's colour.
    SetBackgroundColour(systemColour(SystemColour::DarkShadow));
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    panel_ = new ScrolledMenuPanel(this);
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(panel_, 1, wxEXPAND | wxALL, 1);
    SetSizer(box);
}

ScrolledMenu::~ScrolledMenu() = default;

void ScrolledMenu::addItem(const String& label, const wxBitmap& icon, std::function<void()> handler)
{
    panel_->addItem(ScrolledMenuItem{label, icon, std::move(handler)});
}

void ScrolledMenu::popup(const wxRect& anchor, int maxRows)
{
    const int rows = std::clamp(maxRows, 0, int(panel_->items().size()));
    const int width = panel_->preferredWidth();
    const wxRect place = popupPlacement(anchor, width, panel_->itemHeight() * rows + 2, popupDisplayArea(anchor));
    // GTK keeps a top-level window at its minimum: cut it to the room there is.
    SetMinSize(wxSize(width, place.height));
    SetSize(place);
    Layout();
}

int ScrolledMenu::filterEvent(wxEvent& event)
{
    // The menu takes its keys at the character hook: under GTK the hook comes
    // before the key-down, and the focused window's own hook may hand the key
    // straight to that window (a grid takes Escape so, an editor its editing
    // keys), so that no key-down reaches the menu.
    if (IsShown() && event.GetEventType() == wxEVT_CHAR_HOOK) {
        auto& key = static_cast<wxKeyEvent&>(event);
        if (key.GetKeyCode() == WXK_ESCAPE || key.GetKeyCode() == WXK_CANCEL) {
            dismiss();
            return 1;
        }
        return filterKeyDown(key);
    }
    return TransientFrame::filterEvent(event);
}

int ScrolledMenu::filterMouse(wxMouseEvent& event)
{
    if (event.GetEventObject() != panel_)
        return -1;
    return panel_->handleMouse(event) ? 1 : -1;
}

int ScrolledMenu::filterKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB) {
        dismiss();
        return -1;
    }
    panel_->handleKey(event);
    return 1;
}

int ScrolledMenu::filterKeyUp(wxKeyEvent&) { return 1; }

} // namespace zarn::gui::wx
