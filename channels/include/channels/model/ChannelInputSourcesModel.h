#pragma once
// The inputs of a channel (an on-change channel's watched channels) as a
// one-column list of names: row r is the item's reference r + 1. A gap in
// the ids shows as a row without a channel. The model follows its item, so
// undo and redo of its edits refresh the views; an on-change channel's
// OnChangeRevert companion is kept on the same inputs.

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/Model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Channel;
class SetupItem;

namespace channels {

class ChannelInputSourcesModel : public zarn::Model, public SetupNodeListener {
public:
    ChannelInputSourcesModel();
    ~ChannelInputSourcesModel() override;
    ChannelInputSourcesModel(const ChannelInputSourcesModel&) = delete;
    ChannelInputSourcesModel& operator=(const ChannelInputSourcesModel&) = delete;

    // Shows the inputs of the channel's item (none for an empty or dead handle).
    void setChannel(const zarn::GuardedPtr<Channel>& channel);
    const zarn::GuardedPtr<Channel>& channel() const noexcept { return channel_; }
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    uint16_t count() const noexcept { return count_; }

    // A new last input referring to the item (a null item leaves the row
    // empty); false, nothing written, without an item or once the channel
    // has its 63 inputs.
    bool append(const zarn::RCPtr<SetupItem>& input);
    // As the step "Add input(s) to %0": each channel's output channel, in
    // order, as a new input. Channels past the limit are not added and the
    // user is told once, after the step. The number added.
    size_t addChannels(const std::vector<zarn::GuardedPtr<Channel>>& chosen);
    // Removes the row's input and renumbers the ones after it; false outside
    // the rows or without an item.
    using zarn::Model::removeRow;
    bool removeRow(int row);

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    bool isValidIndex(const zarn::ModelIndex& index) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    // The selected rows, highest first, each renumbering the ones after it.
    bool removeRows(const zarn::ModelSelection& selection) override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void detach();
    void recount();
    void reset();
    void removeInput(uint16_t id);
    // The OnChangeRevert companion of an on-change channel takes the inputs 1..64.
    void syncRevertInputs();

    zarn::GuardedPtr<Channel> channel_;
    zarn::RCPtr<SetupItem> item_;
    uint16_t count_ = 0;
};

// What the user is told when chosen channels would take a channel past its
// 63 inputs; `dropped` of them were not added.
void reportInputLimit(size_t dropped);

} // namespace channels
