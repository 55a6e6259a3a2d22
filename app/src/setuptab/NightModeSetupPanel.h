#pragma once
// The "Night Mode" page: the channel that switches the display between its
// day and night brightness; when set it overrides the night-mode pin. It is
// reference 3 of the setup's event manager output.

#include "setuptab/SetupInputs.h"
#include "setuptab/SetupPanel.h"

class Channel;

namespace zarn {
template <typename T>
class GuardedPtr;
}

namespace channels {
class ChannelPicker;
}

namespace vantic::setuptab {

class NightModeSetupPanel : public SetupPanel {
public:
    explicit NightModeSetupPanel(wxWindow* parent);
    ~NightModeSetupPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;

    channels::ChannelPicker* channelPicker() const noexcept { return picker_; }
    // The event manager output, looked up again once the cached one went.
    zarn::RCPtr<SetupItem> eventManagerItem();

private:
    void onChannelChanged(const zarn::GuardedPtr<Channel>& channel);

    channels::ChannelPicker* picker_ = nullptr;
    EventManagerWatch eventManager_{*this};
};

} // namespace vantic::setuptab
