#pragma once
// The configure tab's CAN page: a tab control whose "CAN Receive" page
// (key "can_rx") shows the chosen port's settings and receive signals with
// the DBC and OBD-II imports, and whose "CAN Transmit" page (key "can_tx")
// the messages the display sends, hidden on displays that send none.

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
class CanTransmitTab;

class CanTab : public panels::AppPanel {
public:
    explicit CanTab(wxWindow* parent);

    void setSetup(std::shared_ptr<Setup> setup) override;
    // "can_rx" or "can_tx" for the page shown.
    zarn::String currentPageKey() override;
    bool showPageByKey(const zarn::String& key) override;
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;

    // The receive page's port panel.
    can::CanPortPanel* portPanel() const noexcept;
    CanReceiveTab* receiveTab() const noexcept { return receiveTab_; }
    CanTransmitTab* transmitTab() const noexcept { return transmitTab_; }
    zarn::gui::wx::TabControl* tabs() const noexcept { return tabs_; }

    static constexpr char16_t kReceiveKey[] = u"can_rx";
    static constexpr char16_t kTransmitKey[] = u"can_tx";

private:
    zarn::gui::wx::TabControl* tabs_ = nullptr;
    CanReceiveTab* receiveTab_ = nullptr;
    CanTransmitTab* transmitTab_ = nullptr;
};

} // namespace vantic::cantab
