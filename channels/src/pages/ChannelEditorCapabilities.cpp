/*
 * Works out from a channel which parts of its editor are shown and which can be changed.
 * fromChannel reads the kind flags and the conversion type once, sets the general answers first,
 * then lets later steps override them for particular types and for a sensor item marked as not
 * hidden. The order of these steps matters, because the last value set for a capability is the one
 * that stays.
 */
#include <channels/pages/ChannelEditorCapabilities.h>

#include <channels/pages/ChannelConversionType.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

namespace channels {

// NumericOutput alone gives true; NumericOutput together with TimeValued or TextOutput gives
// false.
bool ChannelEditorCapabilities::hasUnits(uint32_t flags) noexcept
{
    return (flags & ChannelKind::NumericOutput) != 0 &&
           (flags & (ChannelKind::TextOutput | ChannelKind::TimeValued)) == 0;
}

ChannelEditorCapabilities ChannelEditorCapabilities::fromChannel(const zarn::GuardedPtr<Channel>& channel)
{
    using T = ChannelSensorType;
    ChannelEditorCapabilities caps;
    Channel* live = channel.get();
    if (!live)
        return caps;
    caps.channelFlags = live->kindFlags();
    caps.conversionType = channelConversionType(*live);
    const T type = caps.conversionType;
    const bool notPredefined = (caps.channelFlags & ChannelKind::FixedInput) == 0;
    caps.set(ConversionShared, live->isSensorShared());
    caps.set(LibrarySensor, live->hasLibrarySensor());
    caps.set(NameEditable, notPredefined);
    const bool units = hasUnits(caps.channelFlags);
    caps.set(UnitsShown, units);
    caps.set(UnitsEnabled, units);
    const zarn::GuardedPtr<SetupChannel> input = live->source(1);
    // Comparing with the whole mask requires every bit of CanReceivedInput; a missing source 1
    // gives false.
    caps.set(CanSourceInput, input && (input->kindFlags() & ChannelKind::CanReceivedInput) ==
                                          ChannelKind::CanReceivedInput);
    if (notPredefined && type != T::None) {
        // A library sensor locks both units. Without one, a Maths channel that has units can edit
        // its output units but not its input units.
        const bool output = units && !caps.has(LibrarySensor);
        caps.set(OutputUnitsEditable, output);
        caps.set(InputUnitsEditable, output && type != T::Maths);
        caps.set(ConversionShown, true);
        caps.set(ConversionTypeEditable, true);
        caps.set(ConversionEditable, true);
        caps.set(PrimaryInputEditable, type != T::Maths);
        caps.set(PrimaryInputShown, type != T::Maths);
    }
    // Has to come after the block above, which has just turned the primary input on for these
    // types.
    if (type == T::OnChange || type == T::Toggle) {
        caps.set(PrimaryInputEditable, false);
        caps.set(PrimaryInputShown, false);
    }
    switch (type) {
    case T::Maths:
    case T::CalibrationFactor:
    case T::Eta:
    case T::DistanceCountdown:
    case T::DistanceTrip:
    case T::Fuel:
    case T::Freeze:
        // These are edited on predefined channels too.
        caps.set(ConversionShown, true);
        caps.set(ConversionEditable, true);
        caps.set(PrimaryInputShown, true);
        break;
    default:
        break;
    }
    // A conversion that says it is not hidden is edited whatever the channel.
    if (const zarn::RCPtr<SetupItem> sensor = live->sensor()) {
        // Starts as hidden, so an absent or unreadable value changes nothing; only a stored 0
        // opens the conversion.
        uint8_t hidden = 1;
        if (sensor->hasValue(VID_HIDDEN) && sensor->getValue(VID_HIDDEN, &hidden, sizeof hidden) && hidden == 0) {
            caps.set(ConversionShown, true);
            caps.set(ConversionEditable, true);
        }
    }
    return caps;
}

} // namespace channels
