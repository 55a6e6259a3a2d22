#pragma once
// A small icon button that a dock caption draws and hit-tests itself: a
// plain button runs its action on a click, a toggle button flips and reports
// its new state. Buttons are not windows.

#include <functional>

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/TintedIconCache.h"

class wxDC;
class wxWindow;

namespace vantic::panels {

class DockButton : public zarn::thread::RCObjectBase {
public:
    DockButton(const zarn::gui::wx::Icon& icon, std::function<void()> onClick);
    DockButton(const zarn::gui::wx::Icon& icon, const zarn::gui::wx::Icon& toggledIcon,
               std::function<void(bool)> onToggle);

    bool visible() const noexcept { return visible_; }
    bool toggled() const noexcept { return toggled_; }
    bool hover() const noexcept { return hover_; }
    bool pressed() const noexcept { return pressed_; }
    bool isToggle() const noexcept { return static_cast<bool>(onToggle_); }
    const wxRect& rect() const noexcept { return rect_; }
    const wxColour& colour() const noexcept { return colour_; }
    const zarn::String& tooltip() const noexcept { return tooltip_; }
    void setTooltip(const zarn::String& text) { tooltip_ = text; }

    // Both emit changed.
    void setVisible(bool on);
    void setToggled(bool on);
    // Recolours both icons when the colour differs.
    void setColour(const wxColour& colour);
    void setRect(const wxRect& rect) { rect_ = rect; }
    void setPressed(bool on) noexcept { pressed_ = on; }
    // Hover and press both end.
    void clearHover() noexcept;
    void updateHover(const wxPoint& point) noexcept { hover_ = rect_.Contains(point); }
    // Only a pressed button clicks, and only with the point inside it. The
    // action may destroy the button's holder: nothing of it is touched after.
    void click(const wxPoint& point);
    void paint(wxDC& dc, const wxWindow& caption, const wxColour& background);

    // Visible or toggled changed.
    zarn::Signal<> changed;

private:
    wxColour colour_{0, 0, 0, 0};
    wxRect rect_{0, 0, 16, 16};
    zarn::gui::wx::TintedIconCache icon_;
    zarn::gui::wx::TintedIconCache toggledIcon_;
    bool hover_ = false;
    bool pressed_ = false;
    bool toggled_ = false;
    bool visible_ = true;
    std::function<void()> onClick_;
    std::function<void(bool)> onToggle_;
    zarn::String tooltip_;
};

using DockButtonPtr = zarn::RCPtr<DockButton>;

} // namespace vantic::panels
