#pragma once
// The configure tab's Notifications page: the setup's notification channels
// beside the editor of the selected one.

#include <channels/model/NotificationsModelProxy.h>

#include "logic/LogicListTab.h"

namespace vantic::logictab {

class NotificationsTab : public LogicListTab {
public:
    explicit NotificationsTab(wxWindow* parent);
    ~NotificationsTab() override;

    channels::NotificationsModelProxy& modelProxy() noexcept { return proxy_; }

    static constexpr const char16_t* kName = u"NotificationsTab";

protected:
    // Null for a setup without one: notifications do without LEDs.
    setupparts::LEDSetup* ledSetupOf(Setup& setup) override;

private:
    channels::NotificationsModelProxy proxy_;
};

} // namespace vantic::logictab
