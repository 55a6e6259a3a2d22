#pragma once
// Takes the user from a check message to the place it concerns: a screen
// page or gauge opens the Design page with the page shown and the gauge
// selected; anything else goes to the first configure page that owns it.

#include <setup/document/SetupLocation.h>

namespace vantic::configure {
class ConfigureTab;
}

namespace vantic::checks {

// False when the location is empty, its item is gone, or no page of the
// configure tab shows it.
bool showSetupLocation(configure::ConfigureTab& tab, const SetupLocation& location);

} // namespace vantic::checks
