#pragma once
// The editor of a channel-event property: the trigger row of the event's
// channel, following the channel's store node so that edits made elsewhere
// (undo, another editor) show at once; a burst of node events reloads it once
// more when the burst is over.

#include <channels/events/TriggerSelectorUI.h>

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/core/Panel.h"

#include <cstdint>

class Channel;
class SetupNode;

namespace channels {

class ChannelEventPropertyEditor : public zarn::gui::wx::Panel, public SetupNodeListener {
public:
    ChannelEventPropertyEditor(wxWindow* parent, uint8_t eventCode, const zarn::GuardedPtr<Channel>& channel,
                               const zarn::String& caption);
    // Leaves the node first, so that it never calls a dead editor.
    ~ChannelEventPropertyEditor() override;

    void onSetupNodeEvent(const SetupNodeEvent& event) override;

    TriggerSelectorUI& selector() noexcept { return selector_; }
    bool refreshPending() const noexcept { return refreshPending_; }
    const zarn::RCPtr<SetupNode>& node() const noexcept { return node_; }

private:
    zarn::GuardedPtr<Channel> channel_;
    zarn::RCPtr<SetupNode> node_;
    TriggerSelectorUI selector_;
    bool refreshPending_ = false;
};

// The property grid and forms show channel-event properties with it.
// Registering again changes nothing.
void registerChannelEventPropertyEditor();

} // namespace channels
