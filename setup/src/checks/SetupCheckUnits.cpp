/*
 * Compares units by the quantity they measure, not by their names, and reports mismatches to the
 * check model. The run first visits the listed channels, comparing display units with output
 * units, and then looks at the inputs of three channels found by name, which must be in units of
 * speed. Both passes take the quantity from the same helper, so units written without one are
 * handled alike.
 */
#include <setup/checks/SetupCheckUnits.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/Format.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitSystem.h"

#include <memory>

namespace {

// Filter keys of the channel list: numeric outputs; the lap-timing collator's list.
constexpr uint32_t kUnitsNumericOutputs = 1024;
constexpr uint32_t kUnitsFixedInputs = 256;

bool unitsHasAny(const zarn::units::UnitID& unit)
{
    // Either part is enough, so a unit that has only a quantity still counts as defined.
    return !unit.mainPart.empty() || !unit.prefix.empty();
}

// The quantity of the units. Units written without one (a signal database's
// "km/h") have the quantity the channel's units table gives that unit.
zarn::String unitsQuantity(const Channel& channel, const zarn::units::UnitID& unit)
{
    // A stated quantity is used as it is, and with no unit name there is nothing to look up. So
    // "speed" with "km/h" returns "speed" at once, while a bare "km/h" goes on to the table.
    if (!unit.prefix.empty() || unit.mainPart.empty())
        return unit.prefix;
    // Without a units model the quantity stays empty, which never equals "speed".
    const std::shared_ptr<zarn::units::UnitSystem> system = channel.unitsModel();
    return system ? system->active().normalised(unit).prefix : unit.prefix;
}

// The first input of the named channel, with the channel; empty when either is missing.
struct UnitsInput {
    // The two are kept apart because a channel that exists but has no input is a case of its own
    // in the odometer check.
    zarn::GuardedPtr<Channel> channel;
    zarn::GuardedPtr<SetupChannel> input;
};

UnitsInput unitsFirstInput(const SetupModel& setup, const char16_t* name, uint32_t filter)
{
    UnitsInput found;
    found.channel = setup.findChannelAs(zarn::String(name), filter);
    // An input is set only when its channel was found, so code that has tested the input may
    // dereference the channel.
    if (Channel* channel = found.channel.get())
        found.input = channel->source(1);
    return found;
}

} // namespace

SetupCheckUnits::SetupCheckUnits(SetupCheckModel& model) : model_(model) {}

void SetupCheckUnits::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckUnits>(SetupCheck::Units);
}

bool SetupCheckUnits::hasSpeedUnits(Channel& channel)
{
    // The units are taken from the unified channel when there is one, otherwise from the channel
    // itself.
    Channel& unified = setupcheck::unifiedOf(channel);
    return unitsQuantity(unified, unified.effectiveUnits()) == zarn::String(u"speed");
}

void SetupCheckUnits::run()
{
    SetupModel* setup = model_.setup();
    if (!setup)
        return;
    const zarn::RCPtr<SetupItem> root = setup->rootItem();
    if (!root)
        return;
    for (const std::shared_ptr<Channel>& channel : setupcheck::channelList(*setup))
        checkDisplayUnits(*channel);
    checkPredefinedInputs();
}

void SetupCheckUnits::checkDisplayUnits(Channel& channel)
{
    if (channel.kindFlags() & ChannelKind::TextOutput)
        return;
    SetupChannel* source = setupcheck::primarySourceOf(channel);
    // The source must have an item, because the warnings below use it as their location.
    if (!source || !source->item() || (source->kindFlags() & (ChannelKind::TextOutput | ChannelKind::Timer)))
        return;
    // Display units come from the unified channel, output units from the channel itself; their
    // difference is what this check looks for.
    const zarn::units::UnitID display = setupcheck::unifiedOf(channel).effectiveUnits();
    const zarn::units::UnitID output = channel.units();
    // Only a channel with neither unit stops here; when one side is defined, the comparison goes
    // on.
    if (!unitsHasAny(display) && !unitsHasAny(output))
        return;
    // Both sides go through the same channel's units table. A bare "km/h" that the table files
    // under "speed" therefore matches an output whose stated quantity is "speed", and nothing is
    // reported.
    const zarn::String displayQuantity = unitsQuantity(channel, display);
    const zarn::String outputQuantity = unitsQuantity(channel, output);
    if (displayQuantity == outputQuantity)
        return;
    const SetupLocation at(source->item());
    // With output units present the two quantities really differ; without them there is nothing to
    // convert from, so the second message is used.
    if (unitsHasAny(output)) {
        model_.addWarning(zarn::translate(u"Display unit type mismatch on channel \"%1\".  The display unit quantity "
                                          u"\"%2\" does not match the sensor output quantity \"%3\".")
                              .arg(channel.name())
                              .arg(displayQuantity)
                              .arg(outputQuantity)
                              .str(),
                          at, false);
        return;
    }
    model_.addWarning(zarn::translate(u"Display unit conversion cannot be applied on channel \"%1\".  The sensor "
                                      u"output units are not defined.")
                          .arg(channel.name())
                          .str(),
                      at, false);
}

void SetupCheckUnits::checkPredefinedInputs()
{
    // Dereferenced untested, since run returns before this call when there is no setup.
    SetupModel& setup = *model_.setup();
    const UnitsInput speed = unitsFirstInput(setup, u"Speed Input", kUnitsNumericOutputs);
    if (SetupChannel* input = speed.input.get(); input && !hasSpeedUnits(*input))
        model_.addItem(zarn::translate(u"Speed Input source '%0' does not have units of speed")
                           .arg(input->getDisplayName())
                           .str(),
                       setupcheck::primarySourceLocation(*speed.channel), false);

    const UnitsInput odometer = unitsFirstInput(setup, u"Odometer", kUnitsNumericOutputs);
    if (SetupChannel* input = odometer.input.get(); input && !hasSpeedUnits(*input)) {
        // When the odometer is fed by the same item as the speed channel, and that channel has no
        // input, the missing input is the cause. That case is reported as a warning located at the
        // speed channel, rather than as wrong units on the odometer.
        const SetupChannel* speedSource = speed.channel ? setupcheck::primarySourceOf(*speed.channel) : nullptr;
        if (speedSource && input->item() == speedSource->item() && !speed.input)
            model_.addWarning(zarn::translate(u"Odometer input '%0' does not have an input")
                                  .arg(input->getDisplayName())
                                  .str(),
                              setupcheck::primarySourceLocation(*speed.channel), false);
        else
            model_.addItem(zarn::translate(u"Odometer input '%0' does not have units of speed")
                               .arg(input->getDisplayName())
                               .str(),
                           setupcheck::primarySourceLocation(*odometer.channel), false);
    }

    // The collator is looked up with its own filter key, unlike the two channels above.
    const UnitsInput collator = unitsFirstInput(setup, u"_LTM_DATA_COLLATOR_", kUnitsFixedInputs);
    if (SetupChannel* input = collator.input.get(); input && !hasSpeedUnits(*input))
        model_.addItem(zarn::translate(u"Lap timing input '%0' does not have units of speed")
                           .arg(input->getDisplayName())
                           .str(),
                       setupcheck::primarySourceLocation(*collator.channel), false);
}
