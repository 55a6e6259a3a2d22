#pragma once
// The channel cells of the channel lists (the monitor's channel, the
// notification messages' inputs) are edited with a channel picker: the view
// side installs it into the lists' editor hook once.

namespace channels {

void installChannelColumnEditors();

} // namespace channels
