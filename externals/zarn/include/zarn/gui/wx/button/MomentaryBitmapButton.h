#pragma once
// A bitmap button that reports being held down: stateChanged (1) on the left
// button going down, (0) on it coming up, each only on a change. The mouse
// events go on, so the button still clicks.

#include "zarn/gui/wx/button/BitmapButton.h"

namespace zarn::gui::wx {

class MomentaryBitmapButton : public BitmapButton {
public:
    MomentaryBitmapButton(wxWindow* parent, wxWindowID id, const Icon& normal, const Icon& pressed = Icon(),
                          const Icon& hover = Icon(), const Icon& disabled = Icon());
    ~MomentaryBitmapButton() override;

    const Signal1<int>& stateChanged() const noexcept { return stateChanged_; }
    bool isPressed() const noexcept { return pressed_; }

private:
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void setPressed(bool on);

    Signal1<int> stateChanged_;
    bool pressed_ = false;
};

} // namespace zarn::gui::wx
