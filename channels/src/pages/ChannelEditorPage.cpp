#include <channels/pages/ChannelEditorPage.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

namespace channels {

ChannelEditorPage::ChannelEditorPage(wxWindow* parent) : Panel(parent) {}

ChannelEditorPage::~ChannelEditorPage()
{
    // The removed signal drops its slot with this page through the guard.
    releaseSensorItem();
}

void ChannelEditorPage::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    // A copy first: the argument may be channel_ itself.
    const zarn::GuardedPtr<Channel> next = channel;
    if (Channel* previous = channel_.get())
        previous->removed.disconnectReceiver(this);
    releaseSensorItem();
    channel_ = next;
    if (Channel* bound = channel_.get()) {
        sensorItem_ = bound->sensor();
        if (sensorItem_)
            sensorItem_->addListener(this);
        bound->removed.connect(this, &ChannelEditorPage::onChannelRemoved);
    }
    update();
}

void ChannelEditorPage::showChannel(const zarn::GuardedPtr<Channel>& channel)
{
    const zarn::ScopedFlag showing(showing_);
    setChannel(channel);
}

void ChannelEditorPage::reload()
{
    update();
}

void ChannelEditorPage::onChannelRemoved(Channel& channel)
{
    if (channel_.get() == &channel)
        setChannel({});
}

void ChannelEditorPage::onNodeChanged(const SetupNodeEvent& event)
{
    if (event.isItemRemoved() && sensorItem_ && event.node().get() == sensorItem_.get())
        releaseSensorItem();
    // A channel that died without its removal reaching the page unbinds it too.
    else if (!channel_)
        releaseSensorItem();
    update();
}

zarn::String ChannelEditorPage::getChannelName() const
{
    const Channel* bound = channel_.get();
    return bound ? bound->name() : zarn::String();
}

zarn::String ChannelEditorPage::getSourceLabel() const
{
    Channel* bound = channel_.get();
    return bound ? bound->sourceLabel() : zarn::String();
}

zarn::GuardedPtr<SetupChannel> ChannelEditorPage::getSetupChannel() const
{
    Channel* bound = channel_.get();
    if (!bound)
        return {};
    // A setup channel is its own; a unified one carries its conversion in its primary part.
    if (SetupChannel* own = bound->setupChannel())
        return own;
    return bound->primaryChannel();
}

zarn::RCPtr<SetupItem> ChannelEditorPage::getSetupChannelItem() const
{
    const SetupChannel* setupChannel = getSetupChannel().get();
    return setupChannel ? setupChannel->item() : zarn::RCPtr<SetupItem>();
}

zarn::GuardedPtr<Channel> ChannelEditorPage::getPrimarySource() const
{
    const Channel* bound = channel_.get();
    return bound ? zarn::GuardedPtr<Channel>(bound->source(1)) : zarn::GuardedPtr<Channel>();
}

void ChannelEditorPage::setChannelWithSensorType(const zarn::GuardedPtr<Channel>& channel, uint16_t tid)
{
    // A copy: the conversion may replace what the argument refers to.
    const zarn::GuardedPtr<Channel> target = channel;
    if (Channel* live = target.get(); live && converting())
        live->setSensorType(tid);
    ChannelEditorPage::setChannel(target);
}

void ChannelEditorPage::releaseSensorItem()
{
    if (sensorItem_)
        sensorItem_->removeListener(this);
    sensorItem_.reset();
}

} // namespace channels
