#pragma once
// The configure tab's CAN page: a tab control whose "CAN Receive" page
// (key "can_rx") shows the chosen port's settings and receive signals with
// the DBC and OBD-II imports.

#include <memory>

#include "panels/AppPanel.h"

namespace can {
class CanPortPanel;
}

namespace zarn::gui::wx {
class TabControl;
}

namespace vantic::cantab {

class CanReceiveTab;

class CanTab : public panels::AppPanel {
public:
    explicit CanTab(wxWindow* parent);

    void setSetup(std::shared_ptr<Setup> setup) override;
    // "can_rx" for the receive page.
    zarn::String currentPageKey() override;
    bool showPageByKey(const zarn::String& key) override;
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;

    // The receive page's port panel.
    can::CanPortPanel* portPanel() const noexcept;
    CanReceiveTab* receiveTab() const noexcept { return receiveTab_; }
    zarn::gui::wx::TabControl* tabs() const noexcept { return tabs_; }

    static constexpr char16_t kReceiveKey[] = u"can_rx";

private:
    zarn::gui::wx::TabControl* tabs_ = nullptr;
    CanReceiveTab* receiveTab_ = nullptr;
};

} // namespace vantic::cantab
