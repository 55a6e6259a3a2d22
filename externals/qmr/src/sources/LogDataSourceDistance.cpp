// The log's distance channel: a logged one found by name, or a maths channel
// "Calculated Distance" built here from speed or GPS channels.
#include <optional>
#include <utility>

#include "qmr/grammar/MathParse.h"
#include "qmr/program/MathChannel.h"
#include "qmr/sources/DistanceSettings.h"
#include "qmr/sources/LogDataSource.h"
#include "zarn/base/Logger.h"
#include "zarn/units/UnitID.h"

namespace qmr {

namespace {

constexpr char16_t kCalculatedDistanceName[] = u"Calculated Distance";

// The channel as a script refers to it: its name between "'", or its
// identifier key where the grammar cannot hold the name. None when neither
// can be written.
std::optional<zarn::String> distanceReference(const LogChannel& channel)
{
    // The name is preferred and the identifier key is the fallback. An empty text counts as no
    // reference, because a pair of quotes with nothing between them names no channel.
    const zarn::String name = channel.getName();
    zarn::String text = isQuotableChannelName(name) ? name : channel.identifierKey();
    if (text.empty())
        return std::nullopt;
    return u"'" + text + u"'";
}

// The text of the definition's units: the override, else the source units.
zarn::String distanceUnitsText(const LogChannel& channel)
{
    const LogChannelInfo::Ptr info = channel.getInfo();
    if (!info)
        return {};
    return (!info->unitsOverride.empty() ? info->unitsOverride : info->sourceUnits).toString();
}

// reference, then [units] when there are units, then [target] unless the
// units are the target already; none when the units cannot be written.
std::optional<zarn::String> distanceConverted(const LogChannel& channel, const zarn::String& fallbackUnits,
                                              const char16_t* target)
{
    const std::optional<zarn::String> reference = distanceReference(channel);
    zarn::String units = distanceUnitsText(channel);
    // The fallback comes from the settings and is used only when the channel states no units of
    // its own.
    if (units.empty())
        units = fallbackUnits;
    if (!reference || !isQuotableUnitsText(units)) {
        zarn::logging::warning("LogDataSource::updateDistanceChannel: no distance from the channel '",
                               channel.getName(), "' with the units '", units,
                               "': a maths script cannot refer to them");
        return std::nullopt;
    }
    zarn::String text = *reference;
    if (!units.empty())
        text += u"[" + units + u"]";
    // For a channel Speed and the target m/s: units km/h give 'Speed'[km/h][m/s], units m/s give
    // 'Speed'[m/s], and no units at all also give 'Speed'[m/s], since the empty text differs from
    // the target.
    if (units != target)
        text += u"[" + zarn::String(target) + u"]";
    return text;
}

LogChannel::Ptr calculatedDistanceChannel(const zarn::String& script, LogChannelSource* source)
{
    const LogChannelInfo::Ptr definition = LogChannelInfo::create();
    definition->name = kCalculatedDistanceName;
    // The same flag makes buildChannels create a MathChannel; here the channel is made directly
    // from the script.
    definition->setFlag(ChannelSettings::kOwnData, true);
    definition->setFlag(ChannelSettings::kCalculated, true);
    definition->setFlag(ChannelSettings::kListed, true);
    definition->setFlag(ChannelSettings::kEvaluationFlag, true);
    definition->script = script;
    // Both scripts built below are labelled in metres.
    definition->sourceUnits = zarn::units::UnitID(u"m", u"distance");
    definition->interpolate.current = 1;
    definition->interpolate.asRead = 1;
    return LogChannel::Ptr(new MathChannel(definition, source));
}

zarn::String distanceScriptOf(const LogChannel& channel)
{
    const LogChannelInfo::Ptr info = channel.getInfo();
    return info ? info->script : zarn::String();
}

} // namespace

// Tries a named channel, then speed, then GPS, each only if the one before gave nothing. result is
// the channel to use; made is set only when that channel was built here, which decides later
// whether it is stored as the calculated one.
LogChannel::Ptr LogDataSource::updateDistanceChannel(LogChannel::Ptr& out, const DistanceSettings& settings)
{
    out.reset();
    LogChannel::Ptr result;
    LogChannel::Ptr made;

    if (settings.useNamedDistance) {
        result = findFirstChannel(settings.distanceNames);
        if (result) {
            result->applyDefaultUnits(zarn::units::UnitID(settings.distanceUnits, u"distance"));
            result->markDerived();
        }
    }
    if (!result && settings.useSpeed) {
        if (const LogChannel::Ptr speed = findFirstChannel(settings.speedNames)) {
            // If the speed channel cannot be written into a script, result stays empty and GPS
            // gets its turn.
            if (const std::optional<zarn::String> argument = distanceConverted(*speed, settings.speedUnits, u"m/s")) {
                made = calculatedDistanceChannel(u"integrate(" + *argument + u")", this);
                result = made;
            }
        }
    }
    if (!result && settings.useGps) {
        const LogChannel::Ptr latitude = findFirstChannel(settings.latitudeNames);
        const LogChannel::Ptr longitude = findFirstChannel(settings.longitudeNames);
        const LogChannel::Ptr valid = findFirstChannel(settings.gpsValidNames);
        if (latitude && longitude) {
            const std::optional<zarn::String> lat = distanceConverted(*latitude, settings.gpsUnits, u"rad");
            const std::optional<zarn::String> lon = distanceConverted(*longitude, settings.gpsUnits, u"rad");
            const std::optional<zarn::String> gate = valid ? distanceReference(*valid) : std::nullopt;
            // The validity channel is optional, but one that exists and cannot be referred to
            // rules GPS out, so that positions are not summed without their gate.
            if (lat && lon && (!valid || gate)) {
                // For channels Lon and Lat in rad and a validity channel Fix, the text becomes
                // integrate_sum(if(prev('Fix'),gps_haversine_delta('Lon'[rad],'Lat'[rad],1000),0)).
                // Longitude comes first. Without Fix the if and its closing part are left out.
                zarn::String script = u"integrate_sum(";
                if (gate)
                    script += u"if(prev(" + *gate + u"),";
                script += u"gps_haversine_delta(" + *lon + u"," + *lat + u",1000)";
                if (gate)
                    script += u",0)";
                script += u")";
                made = calculatedDistanceChannel(script, this);
                result = made;
            }
        }
    }
    // Without data, and not waiting to be computed, a channel is no axis.
    if (result && !result->hasData() && !result->isOutOfDate())
        result.reset();

    // Declared outside the lock, so the old state and its channels are not released while it is
    // held.
    StatePtr previousState;
    LogChannel::Ptr previousDistance;
    bool replaced = false;
    {
        WriteLock held(lock_);
        previousState = snapshot();
        const LogChannel::Ptr& current = previousState->distanceChannel();
        if (current && previousState->calculatedDistanceChannel() && result && made &&
            distanceScriptOf(*current) == distanceScriptOf(*result)) {
            // The same script means the same distance, so the existing channel stays with whatever
            // it has already computed. The new object is dropped and nothing is published.
            result = current;
            made.reset();
        } else {
            // Also reached when result is null, which clears the distance channel in the new
            // state.
            previousDistance = current;
            replaced = true;
            StatePtr state = cloneState();
            state->setDistanceChannel(result);
            // The clone still holds the earlier calculated channel here, so it is detached before
            // the setter below overwrites the reference.
            if (state->calculatedDistanceChannel() && state->calculatedDistanceChannel() != made)
                state->calculatedDistanceChannel()->setDetached();
            state->setCalculatedDistanceChannel(made);
            state->rebuildIndex();
            publishState(std::move(state));
        }
    }
    // Called after the lock is released, as it goes into the channel.
    if (result)
        result->status();
    if (replaced) {
        // The calculated channel the state dropped may outlive this source.
        releaseReplacedChannels(*previousState);
        // Channels in the new state that used the old distance are told of the change through
        // dependsOn, as channelReset does. Its result is not needed.
        if (previousDistance) {
            const StatePtr published = snapshot();
            for (const LogChannel::Ptr& channel : published->allChannels())
                channel->dependsOn(*previousDistance);
        }
    }
    out = result;
    return result;
}

} // namespace qmr
