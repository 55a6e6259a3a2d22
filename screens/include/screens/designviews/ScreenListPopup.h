#pragma once
// The screen picker of the editor's page button: a menu of the setup's page
// titles with the shown page ticked. Choosing one reports its page id.

#include <cstdint>
#include <memory>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

class SetupModel;
class wxMenu;
class wxWindow;

class ScreenListPopup : public zarn::GuardedObject {
public:
    ScreenListPopup(wxWindow* owner, std::shared_ptr<SetupModel> setup);
    ~ScreenListPopup() override;

    void setSetup(std::shared_ptr<SetupModel> setup);
    // Page ids and titles in the screen's order.
    std::vector<std::pair<uint16_t, zarn::String>> entries() const;
    // The menu of the entries, the current page checked; the caller owns it.
    std::unique_ptr<wxMenu> buildMenu(uint16_t current);
    // Shows the menu under the pointer until it closes; while it is shown a
    // further call does nothing.
    void show(uint16_t current);
    bool showing() const noexcept { return showing_; }
    void choose(uint16_t pageId);
    wxWindow* owner() const noexcept { return owner_; }

    zarn::Signal<uint16_t> pageChosen;

private:
    wxWindow* owner_;
    std::shared_ptr<SetupModel> setup_;
    bool showing_ = false;
};
