#pragma once
// Text channels insert a channel value into their entries with the entry's
// format text; the setup layer leaves the formatting to this library.

#include "zarn/base/String.h"

#include <string>

class SetupModel;

// The value as the display shows it with the format text.
zarn::String formatChannelEntryValue(double value, const std::string& format, const SetupModel& setup);

// Makes formatChannelEntryValue the setup layer's formatter; the program
// calls it once at start-up.
void installChannelNumberFormatter();
