#pragma once
// What the checks share: the setup's channel list in list order, held for
// the run, the member of a channel that stands for it where a message
// points, and repairs that are taken back whole when they fail.

#include <setup/channels/Channel.h>
#include <setup/document/SetupLocation.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SetupChannel;
class SetupCheckModel;
class SetupItem;
class SetupModel;

namespace setupcheck {

// The filter word that passes every channel of the list, hidden ones too.
inline constexpr uint32_t kEveryChannel = ChannelKind::Output | ChannelKind::Input | ChannelKind::Hidden;

// The channels the filter offers, in list order; held, so that a repair
// that drops one from the list leaves the walk over it sound.
std::vector<std::shared_ptr<Channel>> channelList(const SetupModel& setup, uint32_t filter = kEveryChannel);

// The channel a unified channel shows first (its units member while alive,
// else its main member); a channel outside any unified one stands for itself.
SetupChannel* primarySourceOf(Channel& channel);

// The item of that channel; empty when there is none.
SetupLocation primarySourceLocation(Channel& channel);

// The channel's unified channel; itself when it has none.
Channel& unifiedOf(Channel& channel);

} // namespace setupcheck

namespace setupcheck {

// The global page (page 0) as the screen knows it, else its item under the
// setup item; a document without a screen model still has its page items.
zarn::RCPtr<SetupItem> globalPageItem(const SetupModel& setup);

} // namespace setupcheck

namespace setupcheck {

// Runs one repair in an unnamed undo step. When it throws, every store change
// it made is taken back whole and the messages it filed are dropped; the
// answer is then the reason, for an Error that names what was left alone.
std::optional<zarn::String> repairWhole(SetupCheckModel& model, SetupModel& setup,
                                        const std::function<void()>& repair);

} // namespace setupcheck
