#pragma once
// The base of every page that edits the conversion of one channel: the
// channel's sensor item, whose TID says what kind of conversion it is. A host
// (the channel editor, the odometer panel) makes a page once and binds it
// with setChannel each time it shows it. A bound page listens to its sensor
// item and to the channel's removal and refills its controls in update, which
// must also work unbound. A page writes only through undo scopes of the
// document and never tells its host: the document's node notifications reach
// the page (and every other view) and refresh it.

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include <cstdint>

class Channel;
class SetupChannel;
class SetupItem;

namespace channels {

class ChannelEditorPage : public zarn::gui::wx::Panel, public SetupNodeListener {
public:
    // The filter word of the channels a page offers as its primary input
    // unless it says otherwise.
    static constexpr uint32_t kDefaultInputFilterFlags = 0x400;

    // Unbound.
    explicit ChannelEditorPage(wxWindow* parent);
    // Leaves the sensor item's listeners, so the item never calls a dead page.
    ~ChannelEditorPage() override;
    ChannelEditorPage(const ChannelEditorPage&) = delete;
    ChannelEditorPage& operator=(const ChannelEditorPage&) = delete;

    // Refills the controls from channel() and sensorItem(), under an Updating
    // guard; returns at once while updating() is set.
    virtual void update() = 0;
    // Binds the page to the channel (an empty or dead handle unbinds) and
    // refreshes it. Binding the channel already bound registers again, once.
    // A page first converts a live channel to its own sensor TID
    // (setChannelWithSensorType): the host binds so when the user chose the
    // page's conversion type.
    virtual void setChannel(const zarn::GuardedPtr<Channel>& channel);
    // Binds as setChannel does without any change of the channel: a host that
    // only shows the channel's own conversion.
    void showChannel(const zarn::GuardedPtr<Channel>& channel);
    // Runs update.
    virtual void reload();
    // Unbinds when the channel being removed is the bound one.
    virtual void onChannelRemoved(Channel& channel);
    // The filter word with which the host asks for the channels of its
    // primary-input picker; asked after showing the page, before binding it.
    virtual uint32_t inputFilterFlags() { return kDefaultInputFilterFlags; }

    // A node notification of the sensor item (or of an item below it): the
    // deletion of the sensor item itself drops it; every notification
    // refreshes the page.
    void onNodeChanged(const SetupNodeEvent& event);

    const zarn::GuardedPtr<Channel>& channel() const noexcept { return channel_; }
    // The sensor taken when the page was bound; null unbound or without one.
    const zarn::RCPtr<SetupItem>& sensorItem() const noexcept { return sensorItem_; }
    // True while the page loads its controls or writes a change.
    bool updating() const noexcept { return updating_; }

    // What pages read of their channel; empty results unbound or once the
    // channel died.
    zarn::String getChannelName() const;
    // The label of the primary source.
    zarn::String getSourceLabel() const;
    // The setup channel that carries the conversion: a unified channel's
    // primary part.
    zarn::GuardedPtr<SetupChannel> getSetupChannel() const;
    // The store item of that setup channel (the channel item, not the sensor).
    zarn::RCPtr<SetupItem> getSetupChannelItem() const;
    // The source of reference id 1.
    zarn::GuardedPtr<Channel> getPrimarySource() const;

protected:
    // Sets updating for its lifetime and restores the previous value: around
    // update and around writes that would come back through onNodeChanged.
    class Updating : public zarn::ScopedFlag {
    public:
        explicit Updating(ChannelEditorPage& page) : ScopedFlag(page.updating_) {}
    };

    // The pages' setChannel: a live channel gets a sensor of the TID first
    // (nothing changes when it has one; otherwise one undo step), then the
    // base binds it. Inside showChannel nothing is converted.
    void setChannelWithSensorType(const zarn::GuardedPtr<Channel>& channel, uint16_t tid);
    // False inside showChannel: the page may give the channel its own
    // conversion (and its defaults) while it binds.
    bool converting() const noexcept { return !showing_; }

private:
    void onSetupNodeEvent(const SetupNodeEvent& event) final { onNodeChanged(event); }
    void releaseSensorItem();

    zarn::GuardedPtr<Channel> channel_;
    zarn::RCPtr<SetupItem> sensorItem_;
    bool updating_ = false;
    bool showing_ = false;
};

} // namespace channels
