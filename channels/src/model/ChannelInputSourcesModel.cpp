/*
 * Presents the numbered input references of one channel's setup item as a flat, one-column list in
 * which row r stands for reference id r + 1. The row count is cached in count_: it is read back
 * from the item's records on binding and on node events, and set directly after an edit made here.
 * An edit changes the item first, then brings a revert output's references into line where one
 * applies, and then resets the views. setChannel has to bind a valid item before rows can be added
 * or removed.
 */
#include <channels/model/ChannelInputSourcesModel.h>

#include <channels/model/InputReferences.h>

#include <opalite/ErrorMessage.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/model/ModelSelection.h"

#include <algorithm>

namespace channels {

void reportInputLimit(size_t dropped)
{
    if (dropped == 0)
        return;
    showErrorMessage(zarn::translate(u"A channel takes at most %0 inputs: %1 of the chosen channels were not added.")
                         .arg(static_cast<int>(kMaxAddedInputs))
                         .arg(static_cast<int>(dropped))
                         .str());
}

ChannelInputSourcesModel::ChannelInputSourcesModel() = default;

ChannelInputSourcesModel::~ChannelInputSourcesModel()
{
    detach();
}

void ChannelInputSourcesModel::detach()
{
    if (item_)
        item_->removeListener(this);
    item_.reset();
}

void ChannelInputSourcesModel::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    // The listener leaves the old item before item_ is replaced; otherwise that item would go on
    // calling this model about a channel it no longer shows.
    detach();
    channel_ = channel;
    item_ = ownItemOf(channel_.get());
    // An item that is already invalid is dropped here, so the model listens to none and shows no
    // rows.
    if (item_ && !item_->isValid())
        item_.reset();
    if (item_)
        item_->addListener(this);
    recount();
    reset();
}

void ChannelInputSourcesModel::recount()
{
    count_ = highestInputReference(item_);
}

void ChannelInputSourcesModel::reset()
{
    notifyAboutToReset();
    notifyReset();
}

bool ChannelInputSourcesModel::append(const zarn::RCPtr<SetupItem>& input)
{
    // The next id follows from the row count: three rows give inputReferenceId(3), which is 4. An
    // id above kMaxAddedInputs is refused before anything is written.
    const uint16_t id = inputReferenceId(count_);
    if (!item_ || !item_->isValid() || id > kMaxAddedInputs)
        return false;
    item_->setNamedReference(id, input);
    // The item's notifications may have recounted meanwhile; an empty last
    // row is a row all the same.
    count_ = id;
    syncRevertInputs();
    reset();
    return true;
}

size_t ChannelInputSourcesModel::addChannels(const std::vector<zarn::GuardedPtr<Channel>>& chosen)
{
    Channel* owner = channel_.get();
    if (!owner || !item_ || chosen.empty())
        return 0;
    size_t added = 0;
    SetupUndoStep::run(*item_->setup(), zarn::translate(u"Add input(s) to %0").arg(owner->label()).str(),
                       [&](SetupUndoScope&) {
                           // Stops at the first refusal, so the added channels are the leading
                           // ones of the choice. Five chosen with room for three adds three and
                           // reports two as dropped.
                           for (const zarn::GuardedPtr<Channel>& channel : chosen) {
                               if (!append(outputItemOf(channel)))
                                   break;
                               ++added;
                           }
                       });
    reportInputLimit(chosen.size() - added);
    return added;
}

void ChannelInputSourcesModel::removeInput(uint16_t id)
{
    // Worked out before the item is touched, because its notifications can run recount() in the
    // middle of the removal. Removing id 2 of three deletes that record, turns id 3 into 2 and
    // leaves a count of 2.
    const auto left = static_cast<uint16_t>(count_ - 1);
    if (item_->hasReference(id))
        item_->removeReference(id);
    closeInputReferenceGap(*item_, id);
    count_ = left;
}

bool ChannelInputSourcesModel::removeRow(int row)
{
    if (!item_ || !item_->isValid() || row < 0 || row >= count_)
        return false;
    removeInput(inputReferenceId(row));
    syncRevertInputs();
    reset();
    return true;
}

bool ChannelInputSourcesModel::removeRows(const zarn::ModelSelection& selection)
{
    if (!item_ || !item_->isValid())
        return false;
    std::vector<int> rows = selection.uniqueRows();
    // A removal renumbers the rows after it, so the higher rows have to go first for the remaining
    // row numbers to stay right.
    std::reverse(rows.begin(), rows.end());
    bool removed = false;
    for (const int row : rows)
        if (row >= 0 && row < count_) {
            removeInput(inputReferenceId(row));
            removed = true;
        }
    if (removed) {
        syncRevertInputs();
        reset();
    }
    return removed;
}

void ChannelInputSourcesModel::syncRevertInputs()
{
    // Callers have checked that item_ is set and valid. The copy is made just for a sensor of type
    // TID_ON_CHANGE, whose revert output has to read the same inputs.
    const zarn::RCPtr<SetupItem> sensor = item_->getReference(ChannelRid::Sensor);
    if (!sensor || sensor->tid() != TID_ON_CHANGE)
        return;
    if (const zarn::RCPtr<SetupItem> revert = item_->crossReference(ChannelRid::RevertOutput))
        revert->copyReferencesFrom(*item_);
}

int ChannelInputSourcesModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

int ChannelInputSourcesModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

bool ChannelInputSourcesModel::isValidIndex(const zarn::ModelIndex& index) const
{
    return index.row() >= 0 && index.row() < count_;
}

zarn::String ChannelInputSourcesModel::text(const zarn::ModelIndex& index, int) const
{
    if (!item_ || !item_->isValid() || index.row() < 0 || index.row() >= count_)
        return zarn::String();
    // A row whose reference is absent or leads to no unified channel gives an empty text but keeps
    // its place, since rows follow ids.
    Channel* input = unifiedChannelOfItem(item_->getReference(inputReferenceId(index.row())));
    return input ? input->name() : zarn::String();
}

void ChannelInputSourcesModel::onSetupNodeEvent(const SetupNodeEvent&)
{
    recount();
    reset();
}

} // namespace channels
