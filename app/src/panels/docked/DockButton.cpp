#include "panels/docked/DockButton.h"

#include <wx/dc.h>
#include <wx/window.h>

namespace vantic::panels {

namespace {

// The background moved a fifth of the way towards the text colour: the icon,
// drawn in the text colour, stays visible on it.
wxColour hoverFill(const wxColour& text, const wxColour& background)
{
    const auto toward = [](unsigned char from, unsigned char to) {
        return static_cast<unsigned char>(from + (static_cast<int>(to) - static_cast<int>(from)) * 20 / 100);
    };
    return wxColour(toward(background.Red(), text.Red()), toward(background.Green(), text.Green()),
                    toward(background.Blue(), text.Blue()));
}

} // namespace

DockButton::DockButton(const zarn::gui::wx::Icon& icon, std::function<void()> onClick)
    : icon_(icon.source()), onClick_(std::move(onClick))
{
}

DockButton::DockButton(const zarn::gui::wx::Icon& icon, const zarn::gui::wx::Icon& toggledIcon,
                       std::function<void(bool)> onToggle)
    : icon_(icon.source()), toggledIcon_(toggledIcon.source()), onToggle_(std::move(onToggle))
{
}

void DockButton::setVisible(bool on)
{
    visible_ = on;
    changed.emit();
}

void DockButton::setToggled(bool on)
{
    toggled_ = on;
    changed.emit();
}

void DockButton::setColour(const wxColour& colour)
{
    if (colour_ == colour)
        return;
    colour_ = colour;
    icon_.setColour(colour);
    toggledIcon_.setColour(colour);
}

void DockButton::clearHover() noexcept
{
    hover_ = false;
    pressed_ = false;
}

void DockButton::click(const wxPoint& point)
{
    if (!pressed_)
        return;
    pressed_ = false;
    if (!rect_.Contains(point))
        return;
    if (onToggle_) {
        // The callable may go with the button: the call runs on a copy.
        const std::function<void(bool)> action = onToggle_;
        const bool now = !toggled_;
        setToggled(now);
        action(now);
    } else if (onClick_) {
        const std::function<void()> action = onClick_;
        action();
    }
}

void DockButton::paint(wxDC& dc, const wxWindow& caption, const wxColour& background)
{
    if (hover_ || pressed_) {
        const wxColour fill = hover_ && pressed_ ? wxColour(102, 153, 204) : hoverFill(colour_, background);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(rect_);
    }
    zarn::gui::wx::TintedIconCache& picture = toggled_ && toggledIcon_.iconSource() ? toggledIcon_ : icon_;
    const wxBitmap bitmap = picture.bitmap(&caption);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, rect_.GetTopLeft(), true);
}

} // namespace vantic::panels
