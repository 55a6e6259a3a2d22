#pragma once
// The channel cells of the channel lists (the monitor's channel, the
// notification messages' inputs) are edited with a channel picker, their
// choice cells (a condition's operators) with a drop-down list: the view side
// installs both into the lists' editor hooks once.

namespace channels {

void installChannelColumnEditors();
// The number cells of the lists (a case row's output value) with a number edit.
void installNumberColumnEditor();

} // namespace channels
