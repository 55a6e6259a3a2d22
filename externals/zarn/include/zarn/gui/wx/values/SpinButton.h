#pragma once
// zarn::gui::wx::SpinButton: the column of two arrow buttons beside the text
// of a spin box. A click reports +1 (up) or -1 (down).

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {

class Button;

class SpinButton : public Panel {
public:
    explicit SpinButton(wxWindow* parent, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~SpinButton() override;

    // -1 is taken as 0; the arrows take the keyboard focus only at 0.
    void setFocusPolicy(int policy) override;
    int focusPolicy() const noexcept { return policy_; }

    Button* upButton() const noexcept { return up_; }
    Button* downButton() const noexcept { return down_; }

    Signal<int> arrowClicked;

private:
    Button* up_ = nullptr;
    Button* down_ = nullptr;
    int policy_ = 0;
};

} // namespace zarn::gui::wx
