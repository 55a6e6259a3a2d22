/*
 * Reports the left mouse button going down and up as 1 and 0 through stateChanged_.
 */
#include "zarn/gui/wx/button/MomentaryBitmapButton.h"

namespace zarn::gui::wx {

MomentaryBitmapButton::MomentaryBitmapButton(wxWindow* parent, wxWindowID id, const Icon& normal,
                                             const Icon& pressed, const Icon& hover, const Icon& disabled)
    : BitmapButton(parent, id, normal, pressed, hover, disabled)
{
    Bind(wxEVT_LEFT_DOWN, &MomentaryBitmapButton::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &MomentaryBitmapButton::onLeftUp, this);
}

MomentaryBitmapButton::~MomentaryBitmapButton() = default;

void MomentaryBitmapButton::onLeftDown(wxMouseEvent& event)
{
    // Lets the handlers bound before this one see the press as well.
    event.Skip();
    setPressed(true);
}

void MomentaryBitmapButton::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    setPressed(false);
}

void MomentaryBitmapButton::setPressed(bool on)
{
    // A repeated state is not reported. The new one is stored before emit, so a listener that
    // leads back here causes no second report.
    if (pressed_ == on)
        return;
    pressed_ = on;
    stateChanged_.emit(on ? 1 : 0);
}

} // namespace zarn::gui::wx
