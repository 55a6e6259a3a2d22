#pragma once
// The window layer's hooks of channel lists: the name cell editor, a text
// edit whose committed text renames the channel (refusals are shown and
// change nothing), and the text colour of predefined channels.

#include <wx/colour.h>

namespace channels {

// Installs the editor for every unified channel model; done once by the
// program's window layer.
void installChannelNameEditor();

// Predefined channels' rows in filter models are drawn in the window text
// colour tinted towards blue; read at each paint, so it follows the theme.
void installPredefinedChannelColour();
// That colour in the current theme.
wxColour predefinedChannelColour();

// Both of the above.
void installChannelViews();

} // namespace channels
