#pragma once
// The channel picker of the setup panels, in its plain form: a read-only
// drop-down over a channel filter model with an empty "none" entry first.
// The user's choice, or one made from code, is reported once through
// channelChanged; the list follows the model's resets.

#include <vector>

#include <wx/choice.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"

class Channel;
class SetupItem;

namespace channels {
class ChannelFilterModel;
}

namespace vantic::setuptab {

class ChannelPicker : public wxChoice, public zarn::GuardedObject {
public:
    explicit ChannelPicker(wxWindow* parent);
    ~ChannelPicker() override;

    // The channels offered; an empty handle offers none.
    void setChannelModel(zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> model);
    const zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>& channelModel() const noexcept { return model_; }

    // The pick becomes the channel's unified channel when it has one;
    // channelChanged is emitted when the pick changes.
    void setChannel(const zarn::GuardedPtr<Channel>& channel);
    void clearChannel() { setChannel({}); }
    // The channel that presents the setup item; none for a null item or one
    // no channel presents.
    void setChannelItem(const zarn::RCPtr<SetupItem>& item);
    const zarn::GuardedPtr<Channel>& getChannel() const noexcept { return pick_; }
    // The setup item behind the pick; null without one.
    zarn::RCPtr<SetupItem> getChannelItemRef() const;
    // The channels in list order, after the none entry.
    const std::vector<zarn::GuardedPtr<Channel>>& offered() const noexcept { return offered_; }

    zarn::Signal<const zarn::GuardedPtr<Channel>&> channelChanged;

private:
    void rebuild();
    void showPick();
    void onChoice(wxCommandEvent& event);

    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> model_;
    std::vector<zarn::SignalConnection> connections_;
    std::vector<zarn::GuardedPtr<Channel>> offered_;
    zarn::GuardedPtr<Channel> pick_;
};

} // namespace vantic::setuptab
