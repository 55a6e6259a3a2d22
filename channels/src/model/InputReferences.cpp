/*
 * Reads and renumbers the input references of a setup item, and finds the way between a unified
 * channel, its setup channels and their stored items. A reference is a TID_REFERENCE record with
 * its id under VID_RID; ids from 1 to kLastInputReference are inputs, and records with other ids
 * are left as they are. The lookups return null or an empty pointer when a link is missing, so
 * their results can be passed on to each other.
 */
#include <channels/model/InputReferences.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <string>

namespace channels {

namespace {

uint16_t recordId(const SetupItem& record)
{
    uint16_t rid = 0;
    // A record without an id reads as 0, which lies below the input ids and is passed over by both
    // loops.
    return record.getValue(VID_RID, &rid, sizeof rid) ? rid : 0;
}

} // namespace

uint16_t inputReferenceId(int row)
{
    const int id = row + 1;
    // Row 65535 would need id 65536, which wraps to 0 in 16 bits; the comparison catches this and
    // throws. Row -1 gives id 0 without throwing.
    const auto narrow = static_cast<unsigned short>(id);
    if (id < 0 || static_cast<int>(narrow) != id)
        zarn::throwNarrowCastError<unsigned short>(id);
    return narrow;
}

uint16_t highestInputReference(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || !item->isValid())
        return 0;
    // The highest id is wanted, not the number of records: ids 1 and 3 give 3, so the gap still
    // takes up a row.
    uint16_t highest = 0;
    const zarn::RCPtr<SetupGroup> records = item->group(TID_REFERENCE, 1);
    for (int i = 0, n = records ? records->size() : 0; i < n; ++i)
        if (const zarn::RCPtr<SetupItem> record = records->item(i)) {
            const uint16_t rid = recordId(*record);
            if (rid >= 1 && rid <= kLastInputReference && rid > highest)
                highest = rid;
        }
    return highest;
}

void closeInputReferenceGap(SetupItem& item, uint16_t removed)
{
    // The removed record has to be gone already, or its id would end up shared with its successor.
    // With 3 removed from 1 to 5, ids 4 and 5 become 3 and 4.
    const zarn::RCPtr<SetupGroup> records = item.group(TID_REFERENCE, 1);
    for (int i = 0, n = records ? records->size() : 0; i < n; ++i)
        if (const zarn::RCPtr<SetupItem> record = records->item(i)) {
            const uint16_t rid = recordId(*record);
            if (rid > removed && rid <= kLastInputReference)
                record->insertValueT<uint16_t>(VID_RID, static_cast<uint16_t>(rid - 1));
        }
}

SetupChannel* ownChannelOf(Channel* channel)
{
    if (!channel)
        return nullptr;
    SetupChannel* own = channel->setupChannel();
    // The channel's own setup channel has precedence; the primary channel steps in where there is
    // none.
    return own ? own : channel->primaryChannel().get();
}

zarn::RCPtr<SetupItem> ownItemOf(Channel* channel)
{
    SetupChannel* own = ownChannelOf(channel);
    return own ? own->item() : nullptr;
}

Channel* unifiedChannelOfItem(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || !item->isValid())
        return nullptr;
    const zarn::GuardedPtr<SetupChannel> channel = item->setup()->channelOfItem(item);
    SetupChannel* alive = channel.get();
    return alive ? alive->unifiedChannel().get() : nullptr;
}

zarn::RCPtr<SetupItem> outputItemOf(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* alive = channel.get();
    if (!alive)
        return nullptr;
    // Goes through partChannel(), unlike ownItemOf(), so the two can give different items for one
    // channel.
    const zarn::GuardedPtr<SetupChannel> output = alive->partChannel();
    return output.get() ? output->item() : nullptr;
}

zarn::RefCountedGuardedPtr<ChannelFilterModel> channelListOf(Channel* channel, uint32_t filter)
{
    SetupModel* setup = channel ? channel->setup() : nullptr;
    // The cast gives null for another kind of channel model, and the caller then gets an empty
    // list pointer.
    auto* unified = setup ? dynamic_cast<UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    return unified ? unified->getFilterModel(filter) : zarn::RefCountedGuardedPtr<ChannelFilterModel>();
}

} // namespace channels
