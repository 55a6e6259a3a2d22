/*
 * Registers with SetupChannel a function that renders a value through a NumberFormat parsed afresh
 * from the given text on every call.
 */
#include <screens/format/ChannelNumberFormatter.h>
#include <screens/format/NumberFormat.h>

#include <setup/channels/SetupChannel.h>

zarn::String formatChannelEntryValue(double value, const std::string& format, const SetupModel& setup)
{
    NumberFormat parsed(format, &setup);
    return parsed.toText(value);
}

void installChannelNumberFormatter()
{
    SetupChannel::setNumberFormatter(&formatChannelEntryValue);
}
