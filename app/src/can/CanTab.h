#pragma once
// The configure tab's CAN page: a tab control whose "CAN Receive" page
// (key "can_rx") shows the chosen port's settings and receive signals with
// the DBC and OBD-II imports, whose "CAN Request" page (key "can_request")
// the frames the display sends to ask for data, hidden on displays without
// CAN requests, and whose "CAN Transmit" page (key "can_tx") the messages
// the display sends, hidden on displays that send none.

#include <array>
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
class CanRequestTab;
class CanTransmitTab;

class CanTab : public panels::AppPanel {
public:
    explicit CanTab(wxWindow* parent);

    void setSetup(std::shared_ptr<Setup> setup) override;
    // "can_rx", "can_request" or "can_tx" for the page shown; empty for none.
    zarn::String currentPageKey() override;
    // The page of exactly that key, unless it is hidden.
    bool showPageByKey(const zarn::String& key) override;
    // The first page, in tab order, that shows the item becomes the shown one.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;

    // The receive page's port panel.
    can::CanPortPanel* portPanel() const noexcept;
    CanReceiveTab* receiveTab() const noexcept { return receiveTab_; }
    CanRequestTab* requestTab() const noexcept { return requestTab_; }
    CanTransmitTab* transmitTab() const noexcept { return transmitTab_; }
    zarn::gui::wx::TabControl* tabs() const noexcept { return tabs_; }

    static constexpr char16_t kReceiveKey[] = u"can_rx";
    static constexpr char16_t kRequestKey[] = u"can_request";
    static constexpr char16_t kTransmitKey[] = u"can_tx";

private:
    // The pages in tab order, with their keys.
    struct Page {
        wxWindow* window;
        const char16_t* key;
    };
    std::array<Page, 3> pages() const;
    void setPageHidden(wxWindow* page, bool hidden);

    zarn::gui::wx::TabControl* tabs_ = nullptr;
    CanReceiveTab* receiveTab_ = nullptr;
    CanRequestTab* requestTab_ = nullptr;
    CanTransmitTab* transmitTab_ = nullptr;
};

} // namespace vantic::cantab
