#pragma once
// The name cell editor of channel lists: a text edit whose committed text
// renames the channel (refusals are shown and change nothing).

namespace channels {

// Installs the editor for every unified channel model; done once by the
// program's window layer.
void installChannelNameEditor();

} // namespace channels
