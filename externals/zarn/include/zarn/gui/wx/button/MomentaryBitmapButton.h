#pragma once
// A bitmap button that reports being held down: pressedChanged(true) on the
// left button going down, (false) on it coming up, each only on a change.
// The mouse events go on, so the button still clicks.

#include "zarn/gui/wx/button/BitmapButton.h"

namespace zarn::gui::wx {

class MomentaryBitmapButton : public BitmapButton {
public:
    MomentaryBitmapButton(wxWindow* parent, wxWindowID id, const Icon& normal, const Icon& pressed = Icon(),
                          const Icon& hover = Icon(), const Icon& disabled = Icon());
    ~MomentaryBitmapButton() override;

    const Signal1<bool>& pressedChanged() const noexcept { return pressedChanged_; }
    bool isPressed() const noexcept { return pressed_; }

private:
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void setPressed(bool on);

    Signal1<bool> pressedChanged_;
    bool pressed_ = false;
};

} // namespace zarn::gui::wx
