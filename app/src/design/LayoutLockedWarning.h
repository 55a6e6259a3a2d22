#pragma once
// The bar above the screen editor: a lock button that switches the layout
// lock, and while the layout is locked a note with a link that unlocks it.
// The lock action is the one source of the state; the bar only shows it.

#include "zarn/gui/wx/core/Panel.h"

class wxHyperlinkCtrl;
class wxStaticText;
class wxSizer;

namespace zarn::gui::wx {
class Action;
}

namespace vantic::design {

class LayoutLockButton;

class LayoutLockedWarning : public zarn::gui::wx::Panel {
public:
    // The amber of the locked button.
    static wxColour lockedColour() { return wxColour(230, 196, 12); }

    // Without an action the bar switches nothing and shows the unlocked state.
    LayoutLockedWarning(wxWindow* parent, zarn::gui::wx::Action* lockAction);

    void setLocked(bool locked);
    bool isLocked() const noexcept { return locked_; }
    // What a press of the button does: the action's state turned over.
    void toggleLock();
    // What a click on the link does.
    void unlock();

    wxWindow* lockButton() const noexcept;
    wxStaticText* label() const noexcept { return label_; }
    wxHyperlinkCtrl* unlockLink() const noexcept { return unlockLink_; }

private:
    zarn::gui::wx::Action* action_ = nullptr;
    LayoutLockButton* lockButton_ = nullptr;
    wxSizer* messageGroup_ = nullptr;
    wxStaticText* label_ = nullptr;
    wxHyperlinkCtrl* unlockLink_ = nullptr;
    bool locked_ = false;
};

} // namespace vantic::design
