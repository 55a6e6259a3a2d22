#include "zarn/gui/wx/button/BitmapButton.h"

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

namespace {

using syscolour::kButtonFace;
using syscolour::kButtonText;

wxBitmap render(const Icon& icon, const wxWindow* window)
{
    return icon.isEmpty() ? wxBitmap() : IconSource::bitmapForWindow(*icon.source(), window);
}

} // namespace

BitmapButton::BitmapButton(wxWindow* parent, wxWindowID id, const Icon& normal, const Icon& pressed,
                           const Icon& hover, const Icon& disabled)
    : wxBitmapButton(parent, id, render(normal, parent), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                     wxDefaultValidator, wxS("button"))
{
    SetBackgroundColour(systemColour(kButtonFace));
    SetForegroundColour(systemColour(kButtonText));
    setIcons(normal, pressed, hover, disabled);
    Bind(wxEVT_BUTTON, &BitmapButton::onButton, this);
}

BitmapButton::~BitmapButton() = default;

void BitmapButton::setIcons(const Icon& normal, const Icon& pressed, const Icon& hover, const Icon& disabled)
{
    normal_ = normal;
    pressed_ = pressed;
    hover_ = hover;
    disabled_ = disabled;
    SetBitmapLabel(render(normal, this));
    SetBitmapPressed(render(pressed, this));
    SetBitmapCurrent(render(hover, this));
    SetBitmapDisabled(render(disabled, this));
    InvalidateBestSize();
}

void BitmapButton::onButton(wxCommandEvent& event)
{
    emitClicked(event);
}

void BitmapButton::emitClicked(wxCommandEvent& event)
{
    if (clicked_.impl()->liveSlotCount() == 0) {
        event.Skip();
        return;
    }
    clicked_.emit();
}

} // namespace zarn::gui::wx
