#pragma once
// The configure tab's Logic Channels page: the setup's logic channels, with
// whether each lights the display's left and right alarm LEDs, beside the
// editor of the selected one.

#include <channels/model/LogicChannelsModelProxy.h>

#include "logic/LogicListTab.h"

namespace vantic::logictab {

class LogicChannelsTab : public LogicListTab {
public:
    explicit LogicChannelsTab(wxWindow* parent);
    ~LogicChannelsTab() override;

    channels::LogicChannelsModelProxy& modelProxy() noexcept { return proxy_; }

    static constexpr const char16_t* kName = u"LogicChannelsTab";

protected:
    void attachLeds(setupparts::LEDSetup* leds) override;
    // zarn::InternalException "LED setup not created yet." for a setup without one.
    setupparts::LEDSetup* ledSetupOf(Setup& setup) override;

private:
    channels::LogicChannelsModelProxy proxy_;
};

} // namespace vantic::logictab
