#pragma once
// The numbered inputs of a channel item: its references 1 to 64, one per
// input, row r standing at id r + 1. Ids from 65 up belong to the item's
// other links (its sensor, its companions) and are never renumbered.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"

#include <cstdint>

class SetupChannel;
class SetupItem;
class SetupModel;
class Channel;

namespace channels {

class ChannelFilterModel;

inline constexpr uint16_t kLastInputReference = 64;
// Writes stop below the last id: a row is added only while its id stays
// under 64, so a channel takes at most 63 inputs.
inline constexpr uint16_t kMaxAddedInputs = 63;

// The id of a row; zarn::narrow_cast_error for a row that does not fit 16 bits.
uint16_t inputReferenceId(int row);
// The largest input id the item holds (records without an id, or with one
// outside 1..64, do not count); 0 for none or a null item.
uint16_t highestInputReference(const zarn::RCPtr<SetupItem>& item);
// After reference `removed` went: every input id above it moves down one.
void closeInputReferenceGap(SetupItem& item, uint16_t removed);
// The setup channel that carries a channel's own settings and inputs: the
// channel itself, the primary one for a unified channel; null for none.
SetupChannel* ownChannelOf(Channel* channel);
// That channel's item.
zarn::RCPtr<SetupItem> ownItemOf(Channel* channel);
// The channel the user sees for a referenced item (its unified channel);
// null when the item, its channel or the unified channel is missing.
Channel* unifiedChannelOfItem(const zarn::RCPtr<SetupItem>& item);
// What an input refers to for a picked channel: the item of its output
// channel (the units channel when it has one); null for a dead channel.
zarn::RCPtr<SetupItem> outputItemOf(const zarn::GuardedPtr<Channel>& channel);
// The channel's setup's shared channel list for the filter word; empty for
// a dead channel.
zarn::RefCountedGuardedPtr<ChannelFilterModel> channelListOf(Channel* channel, uint32_t filter);

} // namespace channels
