#pragma once
// The trigger dialog's screens list: the screens' tile grid with its "Show
// Unused Screens" box, lent to the channel layer, which lies below the
// screens and cannot make it itself.

namespace vantic::events {

// Makes the trigger dialogs list the setup's screens from now on.
void installTriggerScreensList();

} // namespace vantic::events
