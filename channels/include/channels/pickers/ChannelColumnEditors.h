#pragma once
// The channel cells of the channel lists (the monitor's channel, the
// notification messages' inputs) are edited with a channel picker: the view
// side installs it into the lists' editor hook once.

namespace channels {

void installChannelColumnEditors();
// The number cells of the lists (a case row's output value) with a number edit.
void installNumberColumnEditor();

} // namespace channels
