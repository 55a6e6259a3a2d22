/*
 * A borderless button that keeps one icon per state and renders it to a bitmap for its window. A
 * DPI change renders the stored icons again, which is why each setter stores the icon as well as
 * showing it. A click goes to the clicked signal, or on to other wx handlers when nothing is
 * connected.
 */
#include "zarn/gui/wx/button/BitmapButton.h"


#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

namespace {

wxBitmap render(const Icon& icon, const wxWindow* window)
{
    // An empty icon gives an invalid bitmap, without its source being dereferenced.
    return icon.isEmpty() ? wxBitmap() : IconSource::bitmapForWindow(*icon.source(), window);
}

} // namespace

BitmapButton::BitmapButton(wxWindow* parent, wxWindowID id, const Icon& normal, const Icon& pressed,
                           const Icon& hover, const Icon& disabled)
    : wxBitmapButton(parent, id, render(normal, parent), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                     wxDefaultValidator, wxS("button"))
{
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    setIcons(normal, pressed, hover, disabled);
    Bind(wxEVT_BUTTON, &BitmapButton::onButton, this);
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        // Skipped so that the default handling of the DPI change still takes place.
        event.Skip();
        refreshBitmaps();
    });
}

BitmapButton::~BitmapButton() = default;

wxBitmap BitmapButton::stateBitmap(const Icon& icon) const
{
    return render(icon, this);
}

void BitmapButton::setIcons(const Icon& normal, const Icon& pressed, const Icon& hover, const Icon& disabled)
{
    normal_ = normal;
    pressed_ = pressed;
    hover_ = hover;
    disabled_ = disabled;
    // Every state from these icons: states without one show the normal bitmap.
    SetBitmapLabel(stateBitmap(normal));
    SetBitmapPressed(stateBitmap(pressed));
    SetBitmapCurrent(stateBitmap(hover));
    SetBitmapDisabled(stateBitmap(disabled));
    // The best size is cached and depends on the bitmaps just replaced.
    InvalidateBestSize();
}

void BitmapButton::setPressedIcon(const Icon& icon)
{
    pressed_ = icon;
    SetBitmapPressed(stateBitmap(icon));
}

void BitmapButton::setHoverIcon(const Icon& icon)
{
    hover_ = icon;
    SetBitmapCurrent(stateBitmap(icon));
}

void BitmapButton::refreshBitmaps()
{
    SetBitmapLabel(stateBitmap(normal_));
    SetBitmapPosition(wxLEFT);
    // Only states with an icon of their own are rendered again; the others have no bitmap to
    // renew.
    if (!hover_.isEmpty())
        SetBitmapCurrent(stateBitmap(hover_));
    if (!pressed_.isEmpty())
        SetBitmapPressed(stateBitmap(pressed_));
    if (!disabled_.isEmpty())
        SetBitmapDisabled(stateBitmap(disabled_));
    InvalidateBestSize();
}

void BitmapButton::onButton(wxCommandEvent& event)
{
    emitClicked(event);
}

void BitmapButton::emitClicked(wxCommandEvent& event)
{
    // Without a listener the event is skipped, so it can travel on to handlers in the parent
    // windows.
    if (clicked_.impl()->liveSlotCount() == 0) {
        event.Skip();
        return;
    }
    clicked_.emit();
}

} // namespace zarn::gui::wx
