#pragma once
// The window of a docked window: it holds the caption, the active tab's tool
// window and the tab strip, and paints the one-pixel frame around them in
// the active or the inactive colour.

#include <functional>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace vantic::panels {

class DockedWindow;

class DockedWindowPanel : public zarn::gui::wx::Panel {
public:
    DockedWindowPanel(wxWindow* parent, DockedWindow* owner);
    ~DockedWindowPanel() override;

    // Called from the destructor; the docked window forgets its panel there.
    void setDestroyCallback(std::function<void()> callback) { destroyCallback_ = std::move(callback); }
    DockedWindow* owner() const noexcept { return owner_; }
    // Without a border the frame takes the colour around it and disappears.
    void setShowBorder(bool on);
    bool showsBorder() const noexcept { return showBorder_; }
    void updateBackground();
    void setInnerSizer(wxSizer* sizer) noexcept { innerSizer_ = sizer; }
    wxSizer* innerSizer() const noexcept { return innerSizer_; }
    // The colour the frame is painted in now.
    wxColour frameColour() const;

    // Automation's size and position, in pixels: the docked window keeps its
    // place as fractions of its container, takes the new rectangle and lays
    // itself out again.
    void setSize(const wxSize& size);
    void setPosition(const wxPoint& position);

private:
    void placeComponent(int x, int y, int width, int height);
    void onPaint(wxPaintEvent& event);
    void onContextMenu(wxContextMenuEvent& event);

    std::function<void()> destroyCallback_;
    DockedWindow* owner_ = nullptr;
    zarn::gui::wx::SmartColour backgroundColour_{zarn::gui::wx::SystemColour::ButtonShadow};
    bool showBorder_ = true;
    wxSizer* innerSizer_ = nullptr;
    bool handingOver_ = false;
};

} // namespace vantic::panels
