// A channel's units: where each unit lives, the units modes, and turning a
// pair of units into the channel's scalar conversion.

#include <setup/channels/SetupChannel.h>

#include "channels/ChannelValues.h"

#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/SensorItems.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/units/LinearConversion.h"
#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsModel.h"

using namespace channelvalues;

namespace {

bool hasNoUnitsFlags(uint32_t flags)
{
    return (flags & ChannelKind::NoUnits) != 0;
}

void writeUnit(SetupItem& item, uint16_t vid, const zarn::units::UnitID& unit)
{
    item.setUtf16(vid, unit.toString().c_str());
}

// A unit without its quantity is read in the quantity the other unit names
// when that quantity has it (a symbol may name units of two quantities),
// else as the first unit of that symbol.
zarn::units::UnitID resolvedUnit(const zarn::units::UnitsModel& units, const zarn::units::UnitID& unit,
                                 const zarn::String& quantity)
{
    // The quantity is held in `prefix`. The suffix is copied by hand because the unit built here
    // is given only the symbol and the quantity.
    if (unit.prefix.empty() && !quantity.empty()) {
        zarn::units::UnitID within(unit.mainPart, quantity);
        within.suffix = unit.suffix;
        if (units.normalise(within))
            return within;
    }
    return units.normalised(unit);
}

} // namespace

zarn::units::UnitID SetupChannel::unitOf(const SetupItem& item, uint16_t vid) const
{
    // Parsed once per text by the document.
    return setup()->unitOfValue(item, vid);
}

std::shared_ptr<zarn::units::UnitSystem> SetupChannel::unitsModel() const
{
    return setup()->unitSystem();
}

zarn::units::UnitID SetupChannel::units() const
{
    zarn::units::UnitID unit = unitOf(*item_, VID_UNITS);
    // A unit counts as stored when it has a symbol or a quantity; a suffix alone still falls back
    // to the input units.
    if (unit.mainPart.empty() && unit.prefix.empty())
        return inputUnits();
    return unit;
}

// Instance sensor kinds keep their input units on the channel's own item, the others on the sensor
// item. setInputUnitsOf makes the same choice when writing, so the two must change together.
zarn::units::UnitID SetupChannel::inputUnits() const
{
    if (!sensor_)
        return {};
    if (isInstanceSensorKind(sensorKind()))
        return unitOf(*item_, VID_INPUT_UNITS);
    return unitOf(*sensor_, VID_INPUT_UNITS);
}

zarn::units::UnitID SetupChannel::effectiveUnits() const
{
    return hasNoUnits() ? zarn::units::UnitID() : units();
}

// The unit goes to the channel's item and, unless the sensor is an instance sensor, to the sensor
// item as well. The library check comes before the undo scope, so a refused call has opened no
// scope and written nothing.
void SetupChannel::setUnits(const zarn::units::UnitID& unit)
{
    if (hasLibrarySensor())
        throw zarn::Exception(zarn::translate(u"Can't set sensor units on channel with library sensor"));
    SetupUndoScope scope = labelledScope(*item_, zarn::translate(u"Set units on channel '%0'").arg(name_));
    writeUnit(*item_, VID_UNITS, unit);
    if (hasInstanceSensor())
        return;
    // The write goes to the item unshareSensor returns and not to `sensor_`, which may be a
    // different item. When it returns nothing, only the channel's own item holds the new unit.
    if (const zarn::RCPtr<SetupItem> own = unshareSensor())
        writeUnit(*own, VID_UNITS, unit);
}

void SetupChannel::setUnitsIfAny(const zarn::units::UnitID& unit)
{
    if (!hasNoUnits())
        setUnits(unit);
}

void SetupChannel::setInputUnits(const zarn::units::UnitID& unit)
{
    setInputUnitsOf(item_, unit);
}

// A null item is ignored, while a library sensor or a missing sensor throws. These tests all come
// before the undo scope is opened.
void SetupChannel::setInputUnitsOf(const zarn::RCPtr<SetupItem>& item, const zarn::units::UnitID& unit)
{
    if (!item)
        return;
    if (nonZeroByte(*item, VID_FROM_LIBRARY))
        throw zarn::Exception(zarn::translate(u"Can't set input units on channel with library sensor"));
    if (!item->getReference(ChannelRid::Sensor))
        throw zarn::Exception(zarn::translate(u"Channel does not have a sensor"));
    SetupUndoScope scope =
        labelledScope(*item, zarn::translate(u"Set input units on channel '%0'").arg(text(*item, VID_NAME)));
    if (isInstanceSensorKind(::sensorKind(*item))) {
        writeUnit(*item, VID_INPUT_UNITS, unit);
        return;
    }
    zarn::RCPtr<SetupItem> own;
    // An existing channel does the unsharing itself. Without one, a temporary channel is built
    // over the item just for this call; `own` is declared outside the block, so its reference
    // outlives that temporary.
    if (SetupChannel* live = item->channel()) {
        own = live->unshareSensor();
    } else {
        SetupChannel temporary(item, 0);
        own = temporary.unshareSensor();
    }
    if (own)
        writeUnit(*own, VID_INPUT_UNITS, unit);
}

// 0 means no units, 1 an override, 3 units passed through and 2 neither flag set. If both flags
// are stored, the override wins because it is tested first.
int SetupChannel::unitsMode() const
{
    if (hasNoUnits())
        return 0;
    if (nonZeroByte(*item_, VID_IS_UNITS_OVERRIDE))
        return 1;
    return nonZeroByte(*item_, VID_UNITS_PASSTHROUGH) ? 3 : 2;
}

void SetupChannel::setUnitsMode(int mode)
{
    setUnitsModeOf(*item_, mode);
}

void SetupChannel::setUnitsModeOf(SetupItem& item, int mode)
{
    if (hasNoUnitsFlags(computeKindFlags(item)))
        return;
    // Both flags are written each time, so they can't both be left set. Mode 1 stores 1 and 0,
    // mode 3 stores 0 and 1; any other value clears both, which unitsMode reads back as 2.
    write<uint8_t>(item, VID_IS_UNITS_OVERRIDE, mode == 1 ? 1 : 0);
    write<uint8_t>(item, VID_UNITS_PASSTHROUGH, mode == 3 ? 1 : 0);
}

zarn::units::UnitID SetupChannel::unitsOverride() const
{
    return unitOf(*item_, VID_UNITS_OVERRIDE);
}

void SetupChannel::setUnitsOverride(const zarn::units::UnitID& unit)
{
    writeUnit(*item_, VID_UNITS_OVERRIDE, unit);
}

// Looks at the direct source only. If that source belongs to a unified channel, the unified
// channel's units are used instead of its own.
zarn::units::UnitID SetupChannel::sourceUnits() const
{
    const SetupChannel* at = source(ChannelRid::Source).get();
    if (!at)
        return {};
    if (UnifiedChannel* unified = at->unifiedChannel().get())
        return unified->effectiveUnits();
    return at->effectiveUnits();
}

// True only when no unit is stored for the channel or its input and the sensor leaves units
// unchanged; a channel without a sensor gives false.
bool SetupChannel::unitsFollowInput() const
{
    if (hasNoUnits() || !inputUnits().empty() || !unitOf(*item_, VID_UNITS).empty())
        return false;
    return sensor_ && sensorPreservesUnits(*sensor_);
}

std::optional<zarn::units::LinearConversion> SetupChannel::conversionBetween(const zarn::units::UnitID& from,
                                                                             const zarn::units::UnitID& to) const
{
    // A value of no unit has nothing to convert: a unit given to it names it.
    const auto named = [](const zarn::units::UnitID& unit) { return !unit.mainPart.empty() || !unit.prefix.empty(); };
    // Equal or unnamed units give the default conversion, which is a result. `nullopt` is kept for
    // pairs that can't be converted, so callers must tell the two apart.
    if (from == to || !named(from) || !named(to))
        return zarn::units::LinearConversion();
    const std::shared_ptr<zarn::units::UnitSystem> system = unitsModel();
    if (!system)
        return std::nullopt;
    const zarn::units::UnitsModel& units = system->active();
    // The order matters. `from` is resolved with the quantity `to` names, then `to` with the
    // quantity `from` ended up in. If neither names one, `from` settles on the first unit with its
    // symbol and `to` is tried in that same quantity.
    const zarn::units::UnitID a = resolvedUnit(units, from, to.prefix);
    const zarn::units::UnitID b = resolvedUnit(units, to, a.prefix);
    zarn::units::LinearConversion found;
    // A `from` that still has no quantity after resolving is turned down before compatibility is
    // asked.
    if (a.prefix.empty() || !units.isCompatible(a, b, found))
        return std::nullopt;
    return found;
}

// Throws before the sensor is touched when there is no conversion; otherwise the result is that of
// setScalarConversion.
bool SetupChannel::setConversionBetween(const zarn::units::UnitID& from, const zarn::units::UnitID& to)
{
    const std::optional<zarn::units::LinearConversion> found = conversionBetween(from, to);
    // A scalar of 1 would show values in one unit as if they were in the other.
    if (!found)
        throw zarn::Exception(zarn::translate(u"%0: No conversion from %1 to %2")
                                  .arg(name_)
                                  .arg(from.toString())
                                  .arg(to.toString())
                                  .str());
    return setScalarConversion(*found);
}

bool SetupChannel::setScalarConversion(const zarn::units::LinearConversion& conversion)
{
    // `sensor_` has to be up to date before the comparison below, or the new scalar would be
    // judged against a sensor the channel no longer refers to.
    if (dirty_)
        followSensorReference();
    if (sensor_ && sensorKind() == TID_SCALAR) {
        // A reciprocal scalar with the same two numbers computes something else, so it doesn't
        // count as already set.
        if (multiplierOf(*sensor_) == conversion.m && offsetOf(*sensor_) == conversion.c && !isReciprocal(*sensor_))
            return false;
    }
    const zarn::RCPtr<SetupItem> scalar = setSensorType(TID_SCALAR);
    // False covers both a conversion that was already in place and a sensor that couldn't be had;
    // true means the scalar was set.
    if (!scalar)
        return false;
    writeIfDifferent<double>(*scalar, VID_MULTIPLIER, conversion.m);
    writeIfDifferent<double>(*scalar, VID_OFFSET, conversion.c);
    return true;
}
