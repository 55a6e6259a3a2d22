/*
 * Presents up to four setup channels as one: the setup channel itself, called primary here, and
 * its units, raw and revert companions. Most calls are forwarded to the primary, while the units
 * channel, when there is one, supplies the visible name and units. A change marks the object dirty
 * and queues it with the owner; a rebuild then works out flags, name, input scaling and the units
 * chain, in that order. Cross references between the items record which companion is which, and
 * insert() reads them to fill the slots. Removing the primary removes the companions too.
 */
#include <channels/model/UnifiedChannel.h>

#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupLocation.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/units/UnitSystem.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace channels {

namespace {

// Searches such as asKind() and channelForItem() return the first match in this order, so the
// units channel is preferred to the setup channel.
constexpr std::array kMemberOrder{UnifiedChannel::UnitsSlot, UnifiedChannel::SetupSlot, UnifiedChannel::RawSlot,
                                  UnifiedChannel::RevertSlot};
// The same slots backwards: the revert and raw channels go before the setup channel, and the units
// channel goes last.
constexpr std::array kRemovalOrder{UnifiedChannel::RevertSlot, UnifiedChannel::RawSlot, UnifiedChannel::SetupSlot,
                                   UnifiedChannel::UnitsSlot};

// The id under which the primary's item points to its units channel. insert() recognises the units
// channel by it, so creating and removing that channel must keep it up to date.
constexpr uint16_t kUnitsOutput = ChannelRid::SensorSource;

// The empty units the defaults answer with.
const zarn::units::UnitID& noUnits()
{
    static const zarn::units::UnitID empty;
    return empty;
}

bool hasUnits(const zarn::units::UnitID& unit)
{
    // A prefix alone is enough to count as units.
    return !unit.prefix.empty() || !unit.mainPart.empty();
}

// Units the setup's units cannot convert between: an error of the setup,
// which shows the channel's values as they come.
void reportNoConversion(SetupChannel& primary, const zarn::String& channel, const zarn::units::UnitID& from,
                        const zarn::units::UnitID& to)
{
    primary.setup()->setupCheckModel().reportAdhocError(zarn::translate(u"%0: No conversion from %1 to %2")
                                                            .arg(channel)
                                                            .arg(from.toString())
                                                            .arg(to.toString())
                                                            .str(),
                                                        SetupLocation(primary.item()));
}

} // namespace

UnifiedChannel::UnifiedChannel(UnifiedChannelModel& owner, const zarn::GuardedPtr<SetupChannel>& first)
    : owner_(&owner)
{
    // The first channel inserted lands in SetupSlot, so this one becomes the primary. The separate
    // mark below matters for a null channel, where insert() returns before it marks anything.
    insert(first);
    markUpdatePending();
}

UnifiedChannel::~UnifiedChannel()
{
    for (const Slot slot : kMemberOrder)
        if (SetupChannel* member = members_[slot].get()) {
            member->removed.disconnectReceiver(this);
            // The member may belong to another unified channel by now, so its back pointer is
            // cleared only while it still leads here.
            if (member->unifiedChannel().get() == this)
                member->setUnifiedChannel(nullptr);
        }
}

// --- membership ---

void UnifiedChannel::insert(const zarn::GuardedPtr<SetupChannel>& given)
{
    SetupChannel* channel = given.get();
    if (!channel)
        return;
    // A channel that already has a slot is left alone, which keeps its removed signal from being
    // connected twice.
    if (std::any_of(members_.begin(), members_.end(), [&](const auto& m) { return m.get() == channel; }))
        return;
    // The primary has to come first: with no primary, whatever is given takes its slot, and a
    // companion can be placed only through the primary's cross references.
    SetupChannel* primary = setupMember();
    if (!primary) {
        members_[SetupSlot] = given;
    } else {
        const SetupItem* item = channel->item().get();
        if (primary->crossReference(ChannelRid::RawOutput).get() == item) {
            members_[RawSlot] = given;
        } else if (primary->crossReference(kUnitsOutput).get() == item) {
            members_[UnitsSlot] = given;
            repairUnitsSourceReference();
        } else if (primary->crossReference(ChannelRid::RevertOutput).get() == item) {
            members_[RevertSlot] = given;
        } else {
            // Thrown before attach(), so a channel that does not fit is neither connected nor
            // given a back pointer.
            throw zarn::InternalException(
                zarn::FormatArg(zarn::String(u"UnifiedChannel::insert: The setup is corrupted - a channel exists '%0' "
                                             u"that is not correctly associated with channel '%1'"))
                    .arg(channel->name())
                    .arg(primary->name())
                    .str());
        }
    }
    attach(*channel);
    markUpdatePending();
}

void UnifiedChannel::markUpdatePending()
{
    // The two flags have separate jobs. dirty_ makes update() rebuild, while pending_ keeps the
    // owner from being told again for an object already queued. rebuild() clears dirty_ and leaves
    // pending_ as it is.
    dirty_ = true;
    if (!std::exchange(pending_, true))
        owner_->channelPending(*this);
}

void UnifiedChannel::attach(SetupChannel& channel)
{
    // Does not touch the slots: the caller puts the channel in its slot first. From here on, its
    // removal reaches onMemberRemoved().
    channel.removed.connect(this, &UnifiedChannel::onMemberRemoved);
    channel.setUnifiedChannel(this);
}

bool UnifiedChannel::isPlain() const
{
    SetupChannel* primary = setupMember();
    // Input scaling and the units chain are kept up for a primary of type 0; for another type both
    // updates return at once.
    return primary && primary->cachedType() == 0;
}

bool UnifiedChannel::contains(const SetupChannel& channel) const
{
    // A channel of another type than 0 holds no slot of its own, so it is sought by its item among
    // the primary's modifiers. A type 0 channel must be one of the members itself.
    auto& asked = const_cast<SetupChannel&>(channel);
    if (asked.cachedType() != 0) {
        SetupChannel* primary = setupMember();
        return primary && primary->containsModifierItem(asked.item().get());
    }
    return std::any_of(members_.begin(), members_.end(), [&](const auto& m) { return m.get() == &channel; });
}

void UnifiedChannel::repairUnitsSourceReference()
{
    // Restores a missing source of the units channel from its SensorOutput cross reference, which
    // createUnitsChannel() points at the primary's item. A source that is already there is not
    // changed.
    SetupChannel* unitsMember = members_[UnitsSlot].get();
    if (!unitsMember || unitsMember->isDetached() || unitsMember->item()->getReference(ChannelRid::Source))
        return;
    if (const zarn::RCPtr<SetupItem> setupItem = unitsMember->crossReference(ChannelRid::SensorOutput))
        unitsMember->item()->setReference(ChannelRid::Source, VID_NAME, setupItem);
}

void UnifiedChannel::onMemberRemoved(Channel& member)
{
    // Losing the primary takes the whole unified channel down through remove(). Losing a companion
    // just empties its slot.
    member.removed.disconnectReceiver(this);
    if (&member == static_cast<Channel*>(setupMember())) {
        remove();
        return;
    }
    for (zarn::GuardedPtr<SetupChannel>& slot : members_)
        if (slot.get() == &member)
            slot = nullptr;
}

void UnifiedChannel::remove()
{
    // The owner deletes this object when `removed` fires; keep what is needed.
    zarn::GuardedPtr<UnifiedChannel> self(this);
    // Members are disconnected before the first one is removed. Otherwise each removal would come
    // back through onMemberRemoved(), and that of the primary would start remove() a second time.
    for (const Slot slot : kMemberOrder)
        if (SetupChannel* member = members_[slot].get())
            member->removed.disconnectReceiver(this);
    for (const Slot slot : kRemovalOrder) {
        if (SetupChannel* member = members_[slot].get())
            member->remove();
        // Removing a member can lead to the deletion of this object. Once the guard is null,
        // members_ must not be touched any more.
        if (!self)
            return;
        members_[slot] = nullptr;
    }
    // The owner's slot lets go of this channel; held here, it lives until
    // every later slot (an editor, its pages) has heard of the removal.
    const std::shared_ptr<UnifiedChannel> keep = owner_->sharedOf(this);
    // Must stay the last step: when keep goes out of scope, this object may be destroyed.
    removed.emit(*this);
}

// --- rebuild ---

void UnifiedChannel::update()
{
    if (dirty_)
        rebuild();
}

// Brings the derived state up to date with the members. It can create or remove the units channel
// and change input modifiers, so it may write to the setup and is more than a refresh of caches.
void UnifiedChannel::rebuild()
{
    // Cleared at the start, so that a mark set by a change during the rebuild survives and the
    // next update() runs again.
    dirty_ = false;
    clearLabelCache();
    displayUnitsCacheValid_ = false;
    flags_ = 0;
    // The flags come from the setup and raw channels. The units and revert channels add nothing to
    // them.
    for (const Slot slot : {SetupSlot, RawSlot})
        if (SetupChannel* member = members_[slot].get()) {
            member->update();
            flags_ |= member->kindFlags();
        }
    // Whether this is a user channel is decided by the primary: the flag is dropped when just the
    // raw channel has it.
    if (SetupChannel* primary = setupMember(); primary && !(primary->kindFlags() & ChannelKind::UserChannel))
        flags_ &= ~ChannelKind::UserChannel;
    const zarn::GuardedPtr<SetupChannel> output = partChannel();
    // The name must be set before the units chain is updated, because the companions' names are
    // built from it. It comes from the units channel if there is one, else from the primary.
    name_ = output ? output->label() : zarn::String(u"INVALID");
    if (owner_->isFlat())
        return;
    // Scaling goes first because it can add or remove an input modifier, and inheritsSourceUnits()
    // depends on whether there are modifiers when the units are worked out below.
    updateInputScaling();
    updateDisplayUnitsChain();
    // Readers rebuilt before this one, or before its units changed, read
    // the units it had then.
    const zarn::units::UnitID shown = effectiveUnits();
    // The first rebuild has no earlier units to compare and marks nobody. Later, a change from
    // km/h to mph marks the readers, while unchanged units do not, which stops the marking from
    // running on through a chain of channels.
    if (rebuiltOnce_ && !(shown == rebuiltUnits_))
        owner_->markReadersPending(*this);
    rebuiltUnits_ = shown;
    rebuiltOnce_ = true;
}

bool UnifiedChannel::refreshAll()
{
    const zarn::String before = name_;
    // Updates the units and revert channels as well, which rebuild() by itself does not. The
    // result tells whether the visible name changed.
    for (const Slot slot : kMemberOrder)
        if (SetupChannel* member = members_[slot].get())
            member->update();
    rebuild();
    return name_ != before;
}

// --- names ---

void UnifiedChannel::setName(const zarn::String& name, int)
{
    // A member named after the unified channel keeps what follows that name.
    const zarn::String current = name_;
    // Renaming "Speed" to "Pace" turns "Speed" into "Pace" and "Speed:Sensor" into "Pace:Sensor".
    // A member whose name does not begin with the old one gets the new name without a suffix.
    for (const Slot slot : kMemberOrder)
        if (SetupChannel* member = members_[slot].get()) {
            const zarn::String own = member->name();
            zarn::String suffix;
            if (own.size() >= current.size() && std::u16string_view(own).substr(0, current.size()) == current)
                suffix = zarn::String(std::u16string(std::u16string_view(own).substr(current.size())));
            member->setName(name + suffix, 0);
        }
    name_ = name;
    clearLabelCache();
}

void UnifiedChannel::setName(const zarn::String& name)
{
    // This form hands the rename to the owner; the form with two arguments is the one that renames
    // the members.
    owner_->renameChannel(zarn::GuardedPtr<UnifiedChannel>(this), name);
}

zarn::String UnifiedChannel::companionName(const char16_t* suffix) const
{
    // For the name "Speed" and the suffix ":Sensor", uniqueName() receives "Speed:Sensor" and the
    // numbered pattern "Speed:Sensor.%0".
    const zarn::String base = name_ + zarn::String(suffix);
    return owner_->master().uniqueName(base, base + zarn::String(u".%0"));
}

SetupChannel* UnifiedChannel::createCompanion(int kind, const zarn::String& name, const char16_t* failure)
{
    // The shared pointer is released on return and the caller gets a plain pointer, so it must put
    // the channel into its slot, which is guarded. A channel that was not made, or is no
    // SetupChannel, ends in an exception with the caller's text.
    const std::shared_ptr<setupparts::Channel> made = owner_->master().addChannel(kind, 0, name).lock();
    auto* channel = dynamic_cast<SetupChannel*>(made.get());
    if (!channel)
        throw zarn::InternalException(zarn::String(failure));
    return channel;
}

// --- companions by sensor kind ---

void UnifiedChannel::updateHelpers(SetupUndoScope&)
{
    // Kept to see below whether the raw channel was made or removed, as either calls for a
    // rebuild. The scope parameter has no name and is not used here; it obliges the caller to have
    // an undo step open.
    const SetupChannel* rawBefore = members_[RawSlot].get();
    if (const zarn::RCPtr<SetupItem> sensorItem = sensor()) {
        // Sensors with output type 2 get a raw channel beside the primary, and other types lose
        // it. Without a sensor the raw channel stays as it is.
        if (ChannelTypeInfo::fromTid(sensorItem->tid()).outputType == 2)
            createRawChannel();
        else
            removeRawChannel();
    }
    // A channel rebuilt since its last change, with the same companions,
    // would be rebuilt to what it is: every change of a member marks it.
    const auto dirtyMember = [this](Slot slot) {
        const SetupChannel* member = members_[slot].get();
        return member != nullptr && member->isDirty();
    };
    if (dirty_ || members_[RawSlot].get() != rawBefore || dirtyMember(SetupSlot) || dirtyMember(RawSlot))
        rebuild();
}

void UnifiedChannel::createRawChannel()
{
    // The raw channel reads the same input as the primary but through the setup's shared identity
    // scalar, so it carries the value before the primary's sensor changes it. Without an input
    // there is nothing to read, and no channel is made.
    SetupChannel* primary = setupMember();
    if (!primary || members_[RawSlot])
        return;
    const zarn::GuardedPtr<SetupChannel> input = primary->source(ChannelRid::Source);
    if (!input)
        return;
    SetupChannel* raw = createCompanion(4, companionName(u":Value"), u"Could not create raw channel");
    // The slot is filled before the channel is wired up, so that a nested call would stop at the
    // check above and not make a second one.
    members_[RawSlot] = raw;
    raw->setSource(ChannelRid::Source, zarn::GuardedPtr<Channel>(input.get()));
    raw->markAuto();
    raw->setSharedSensor(findOrCreateX1Scalar(*primary->setup()));
    // The links run both ways: RawOutput is how insert() finds the raw channel again, and
    // SensorOutput leads from it back to the primary.
    primary->setCrossReference(ChannelRid::RawOutput, raw->item());
    raw->setCrossReference(ChannelRid::SensorOutput, primary->item());
    attach(*raw);
}

void UnifiedChannel::removeRawChannel()
{
    SetupChannel* primary = setupMember();
    SetupChannel* raw = members_[RawSlot].get();
    if (!primary || !raw)
        return;
    // Everything that needs the raw channel happens before raw->remove(): its sensor and shared
    // state are read, and its gauges are moved to the primary. Disconnecting it keeps
    // onMemberRemoved() out of a removal that is handled here.
    primary->removeCrossReference(ChannelRid::RawOutput);
    const zarn::RCPtr<SetupItem> kept = raw->sensor();
    raw->retargetGaugeReferences(*primary);
    raw->removed.disconnectReceiver(this);
    members_[RawSlot] = nullptr;
    // Shared sensors (the setup's identity scalar) stay; only an own one goes.
    const bool shared = raw->isSensorShared();
    raw->remove();
    // The sensor may have gone with the channel, hence the validity check.
    if (kept && kept->isValid() && !shared)
        kept->remove();
}

void UnifiedChannel::ensureRevertChannel()
{
    // Sensors of the TID_ON_CHANGE type are the ones that get a revert channel.
    if (const zarn::RCPtr<SetupItem> sensorItem = sensor(); sensorItem && sensorItem->tid() == TID_ON_CHANGE)
        createRevertChannel();
}

void UnifiedChannel::createRevertChannel()
{
    // Unlike the raw channel, this companion gets no source. It is marked hidden and automatic,
    // and is tied to the primary by cross references alone.
    SetupChannel* primary = setupMember();
    if (!primary || members_[RevertSlot])
        return;
    SetupChannel* revert =
        createCompanion(15, companionName(u"_OnChangeRevert"), u"Could not create OnChangeRevert channel");
    members_[RevertSlot] = revert;
    revert->markAuto();
    revert->markHidden();
    revert->setCrossReference(ChannelRid::SensorOutput, primary->item());
    primary->setCrossReference(ChannelRid::RevertOutput, revert->item());
    attach(*revert);
}

zarn::RCPtr<SetupItem> UnifiedChannel::setSensorType(uint16_t tid)
{
    SetupChannel* primary = setupMember();
    if (!primary)
        return nullptr;
    // Asking for the present type returns the present sensor and leaves no step in the undo
    // history.
    if (primary->sensorKind() == tid)
        return primary->sensor();
    zarn::GuardedPtr<UnifiedChannel> self(this);
    // The step names the channel, as the user sees it in the history.
    SetupUndoScope scope(*primary->setup(), zarn::translate(u"Change sensor type on channel %0").arg(name_).str());
    const uint32_t before = primary->kindFlags();
    zarn::RCPtr<SetupItem> made = primary->setSensorType(tid);
    primary->update();
    // The change of sensor or the update can end with this object deleted, so no member is used
    // after that.
    if (!self)
        return made;
    updateHelpers(scope);
    const uint32_t after = primary->kindFlags();
    // When numbers turn into text, gauges that showed the number move to the raw channel, which
    // updateHelpers() has made by now if the new sensor calls for one. On the way back,
    // removeRawChannel() returns them to the primary.
    if (before != after && (before & ChannelKind::NumericOutput) && (after & ChannelKind::TextOutput))
        if (SetupChannel* raw = members_[RawSlot].get())
            primary->retargetGaugeReferences(*raw);
    return made;
}

// --- units ---

bool UnifiedChannel::inheritsSourceUnits() const
{
    // True implies that there is a primary, which is why callers use setupMember() without a check
    // after it. A single input modifier is enough to make it false.
    SetupChannel* primary = setupMember();
    return primary && primary->unitsFollowInput() &&
           InputModifierChain(primary->item(), ChannelRid::Source).hasNoModifiers();
}

zarn::units::UnitID UnifiedChannel::computeDisplayUnits() const
{
    // The order decides: a units channel has the last word on what is shown, then mode 3 asks for
    // the sensor's units, then come units passed through from the source, and finally the
    // primary's own.
    if (SetupChannel* unitsMember = members_[UnitsSlot].get())
        return unitsMember->effectiveUnits();
    if (unitsMode() == 3)
        return units();
    if (inheritsSourceUnits())
        return setupMember()->sourceUnits();
    if (SetupChannel* primary = setupMember())
        return primary->effectiveUnits();
    return noUnits();
}

zarn::units::UnitID UnifiedChannel::effectiveUnits() const
{
    if (!displayUnitsCacheValid_) {
        // Channels that read each other in a loop would call back here without end. The inner call
        // answers with empty units and caches nothing; the outer call stores its result.
        if (computingDisplayUnits_)
            return noUnits();
        const zarn::ScopedFlag computing(computingDisplayUnits_);
        displayUnitsCache_ = computeDisplayUnits();
        displayUnitsCacheValid_ = true;
    }
    return displayUnitsCache_;
}

void UnifiedChannel::updateDisplayUnitsChain()
{
    // Decides whether a units channel is needed to show the wanted units, and creates, retargets
    // or removes it to match. Setters that change units call this directly, so the chain is right
    // before the next rebuild.
    SetupChannel* primary = setupMember();
    if (!primary || !isPlain())
        return;
    displayUnitsCacheValid_ = false;
    SetupUndoScope scope = SetupModel::UndoScope(*primary->setup(), "Update units channel");
    // Text and timer channels get no units channel. flags_ dates from the last rebuild and
    // includes the raw channel, so the primary is asked again for its present flags.
    if ((flags_ & ChannelKind::TextOutput) || (primary->kindFlags() & (ChannelKind::TextOutput | ChannelKind::Timer))) {
        removeUnitsChannel();
        return;
    }
    const zarn::units::UnitID sensorUnits = primary->units();
    zarn::units::UnitID target;
    // With a sensor in km/h and a preference for mph, mode 3 aims at km/h, mode 1 at the override,
    // and the other modes at mph.
    switch (primary->unitsMode()) {
    case 1:
        target = primary->unitsOverride();
        break;
    case 3:
        target = sensorUnits;
        break;
    default:
        // Without sensor units no preference can be looked up, so values are shown as they come.
        if (!hasUnits(sensorUnits)) {
            removeUnitsChannel();
            return;
        }
        target = sensorUnits;
        if (const std::shared_ptr<setupparts::UnitPreferencesModel> preferences = primary->setup()->unitPreferences())
            target = preferences->preferredUnits(sensorUnits);
        break;
    }
    // Values already in the wanted units need no companion, and one left from an earlier choice is
    // removed.
    if (target == sensorUnits) {
        removeUnitsChannel();
        return;
    }
    SetupChannel* unitsMember = members_[UnitsSlot].get();
    if (!unitsMember) {
        createUnitsChannel(target);
        return;
    }
    if (unitsMember->source(ChannelRid::Source).get() != primary) {
        primary->setup()->setupCheckModel().reportAdhoc(
            zarn::translate(u"Fixed issue with display units conversion chain on channel %0").arg(name_).str(),
            SetupLocation(primary->item()));
        unitsMember->setSource(ChannelRid::Source, zarn::GuardedPtr<Channel>(primary));
    }
    if (!(unitsMember->effectiveUnits() == target))
        unitsMember->setUnitsIfAny(target);
    // Needed even when the target is the same as before, since the sensor's own units may have
    // changed and with them the factor.
    updateUnitsConversion();
}

bool UnifiedChannel::visibleNameFree(const SetupChannel& primary) const
{
    // The primary is not left out of the search and need not be: the caller asks only after
    // finding that its name is the visible one plus ":Sensor". Detached channels do not block a
    // name.
    const SetupChannel* input = primary.source(ChannelRid::Source).get();
    const MasterChannelModel& master = owner_->master();
    for (size_t row = 0; row < master.size(); ++row)
        if (const SetupChannel* channel = master.at(row);
            channel && channel != input && !channel->isDetached() && channel->name() == name_)
            return false;
    return true;
}

void UnifiedChannel::createUnitsChannel(const zarn::units::UnitID& target)
{
    SetupChannel* primary = setupMember();
    if (!primary)
        return;
    // The companion takes the visible name, so gauges and lists keep showing
    // it. A primary that has the name the swap would give it already (a setup
    // read back from a document written with the chain) keeps it, when no
    // channel holds the visible name but the primary's own input: a CAN
    // signal's input is named after its channel, and keeps the name through
    // the swap.
    const bool primaryNamed = primary->name() == name_ + zarn::String(u":Sensor") && visibleNameFree(*primary);
    // Normally the companion of "Speed" is made as "Speed:Sensor", and the swap then leaves the
    // companion as "Speed" and the primary as "Speed:Sensor".
    SetupChannel* unitsMember =
        createCompanion(4, primaryNamed ? name_ : companionName(u":Sensor"), u"Could not create units channel");
    members_[UnitsSlot] = unitsMember;
    if (!primaryNamed)
        primary->swapName(zarn::GuardedPtr<SetupChannel>(unitsMember));
    // Units and source must be set before updateUnitsConversion(), which reads the companion's
    // units as the target of the conversion.
    unitsMember->setUnitsIfAny(target);
    unitsMember->setSource(ChannelRid::Source, zarn::GuardedPtr<Channel>(primary));
    unitsMember->markAuto();
    updateUnitsConversion();
    // The conversion made the companion's sensor: it takes the shown units
    // too, as a later change of them gives it.
    unitsMember->setUnitsIfAny(target);
    primary->retargetGaugeReferences(*unitsMember);
    // Each item keeps one direction of the link: the primary points to the companion by
    // kUnitsOutput, and the companion back to the primary by SensorOutput. The opposite ids are
    // cleared first.
    primary->removeCrossReference(ChannelRid::SensorOutput);
    unitsMember->removeCrossReference(kUnitsOutput);
    primary->setCrossReference(kUnitsOutput, unitsMember->item());
    unitsMember->setCrossReference(ChannelRid::SensorOutput, primary->item());
    attach(*unitsMember);
    // effectiveUnits() may have been asked while the chain was half built, so a result cached then
    // is dropped.
    displayUnitsCacheValid_ = false;
}

bool UnifiedChannel::removeUnitsChannel()
{
    // Undoes createUnitsChannel(): the primary gets the visible name and the gauges back while
    // both channels still exist, and then the companion goes. False means that there was nothing
    // to remove.
    SetupChannel* primary = setupMember();
    SetupChannel* unitsMember = members_[UnitsSlot].get();
    if (!primary || !unitsMember)
        return false;
    primary->removeCrossReference(kUnitsOutput);
    // Sensor and shared state are read now because the companion cannot be asked after its
    // removal. A shared sensor stays in the setup.
    const zarn::RCPtr<SetupItem> kept = unitsMember->sensor();
    const bool shared = unitsMember->isSensorShared();
    primary->swapName(zarn::GuardedPtr<SetupChannel>(unitsMember));
    unitsMember->retargetGaugeReferences(*primary);
    unitsMember->removed.disconnectReceiver(this);
    members_[UnitsSlot] = nullptr;
    unitsMember->remove();
    if (kept && kept->isValid() && !shared)
        kept->remove();
    displayUnitsCacheValid_ = false;
    owner_->refreshDependants(*this);
    return true;
}

void UnifiedChannel::updateUnitsConversion()
{
    SetupChannel* unitsMember = members_[UnitsSlot].get();
    SetupChannel* primary = setupMember();
    if (!unitsMember || !primary)
        return;
    // A shown unit of another quantity has no conversion: the units channel
    // passes the sensor's values on, and the Units check warns of the
    // mismatch.
    const std::optional<zarn::units::LinearConversion> conversion =
        unitsMember->conversionBetween(primary->units(), unitsMember->effectiveUnits());
    // Dependants are refreshed only when setScalarConversion() returns true, which spares them the
    // work on a rebuild that leaves the conversion alone.
    if (unitsMember->setScalarConversion(conversion.value_or(zarn::units::LinearConversion())))
        owner_->refreshDependants(*this);
}

void UnifiedChannel::updateInputScaling()
{
    // Keeps an automatic scaling step on the primary's input that converts from the source's units
    // to the units the sensor expects.
    SetupChannel* primary = setupMember();
    if (!primary || !isPlain() || primary->isDetached())
        return;
    const zarn::units::UnitID source = primary->sourceUnits();
    const zarn::units::UnitID input = primary->inputUnits();
    InputModifierChain chain(primary->item(), ChannelRid::Source);
    zarn::RCPtr<SetupItem> modifier = chain.scalingModifier();
    // A scaling modifier without VID_AUTO is treated as if there were none, so the branches below
    // do not remove it as an outdated automatic step.
    if (modifier && !modifier->hasValue(VID_AUTO))
        modifier = nullptr;
    if (source == input) {
        if (modifier) {
            SetupUndoScope scope(*primary->setup(), SetupUndoScope::Unnamed);
            chain.removeModifier(modifier);
        }
        return;
    }
    // With units missing on either side nothing can be compared, and an existing modifier is left
    // as it is.
    if (!hasUnits(source) || !hasUnits(input))
        return;
    SetupModel& document = *primary->setup();
    // A modifier already set for this pair ends the work before an undo scope is opened, so
    // repeated rebuilds write nothing.
    if (modifier && document.unitOfValue(*modifier, VID_UNITS) == input &&
        document.unitOfValue(*modifier, VID_INPUT_UNITS) == source)
        return;
    // Without a conversion no step can scale the source: the channel reads
    // its values as they come, and the user is told which units do not meet.
    if (!primary->conversionBetween(source, input)) {
        reportNoConversion(*primary, name_, source, input);
        if (modifier) {
            SetupUndoScope scope(document, SetupUndoScope::Unnamed);
            chain.removeModifier(modifier);
        }
        return;
    }
    SetupUndoScope scope(document, SetupUndoScope::Inert);
    if (!modifier)
        modifier = chain.ensureScalingModifier();
    if (!modifier)
        return;
    // The modifier's own channel writes its scalar; before the document has
    // made one for the new item, a temporary one does.
    std::unique_ptr<SetupChannel> temporary;
    SetupChannel* scaling = modifier->channel();
    if (!scaling) {
        temporary = std::make_unique<SetupChannel>(modifier, 0);
        scaling = temporary.get();
    }
    scaling->setConversionBetween(source, input);
    const zarn::String inputText = input.toString();
    // The scalar is fetched after the conversion has been written. Its reciprocal form is switched
    // off, because a units conversion here is a linear gain and offset.
    if (const zarn::RCPtr<SetupItem> scalar = modifier->getReference(ChannelRid::Sensor)) {
        scalar->setValueT<uint8_t>(VID_RECIPROCAL, 0);
        scalar->setStringIfChanged(VID_UNITS, inputText);
    }
    // For a source in psi and an input in bar, VID_UNITS becomes bar and VID_INPUT_UNITS psi. The
    // early return above compares these two values on the next run.
    modifier->setStringIfChanged(VID_UNITS, inputText);
    modifier->setStringIfChanged(VID_INPUT_UNITS, source.toString());
    modifier->setStringIfChanged(VID_UNITS_OVERRIDE, inputText);
    modifier->setValueT<uint8_t>(VID_IS_UNITS_OVERRIDE, 1);
}

zarn::units::UnitID UnifiedChannel::inputUnits() const
{
    // When units pass straight through from the source, they stand for both the input and the
    // sensor units, here and in units().
    if (inheritsSourceUnits())
        return setupMember()->sourceUnits();
    SetupChannel* primary = setupMember();
    return primary ? primary->inputUnits() : noUnits();
}

void UnifiedChannel::setInputUnits(const zarn::units::UnitID& unit)
{
    SetupChannel* primary = setupMember();
    if (!primary)
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*primary->setup(), "Change channel input units");
    primary->setInputUnits(unit);
    // Applied at once, inside the same undo step, so that undoing the units also undoes the
    // scaling that follows from them.
    updateInputScaling();
}

zarn::units::UnitID UnifiedChannel::units() const
{
    if (inheritsSourceUnits())
        return setupMember()->sourceUnits();
    SetupChannel* primary = setupMember();
    return primary ? primary->units() : noUnits();
}

void UnifiedChannel::setUnits(const zarn::units::UnitID& unit)
{
    SetupChannel* primary = setupMember();
    if (!primary)
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*primary->setup(), "Change channel sensor units");
    primary->setUnits(unit);
    // New sensor units can make the units channel needed, needless or in want of another factor,
    // so the chain is settled in the same step.
    updateDisplayUnitsChain();
}

void UnifiedChannel::setUnitsIfAny(const zarn::units::UnitID& unit)
{
    SetupChannel* primary = setupMember();
    if (!primary)
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*primary->setup(), "Override display units");
    // Mode 1 is what makes the chain read the override, so both are set before it is updated.
    primary->setUnitsMode(1);
    primary->setUnitsOverride(unit);
    updateDisplayUnitsChain();
}

int UnifiedChannel::unitsMode() const
{
    SetupChannel* primary = setupMember();
    // Without a primary the answer is 2, a mode that the units chain treats as following the
    // preferences.
    return primary ? primary->unitsMode() : 2;
}

void UnifiedChannel::setUnitsMode(int mode)
{
    if (SetupChannel* primary = setupMember()) {
        SetupUndoScope scope = SetupModel::UndoScope(*primary->setup(), "Change units mode");
        primary->setUnitsMode(mode);
        updateDisplayUnitsChain();
    }
    // The owner is told even when there is no primary to change.
    owner_->markChanged();
}

// --- forwarded slots ---

SetupModel* UnifiedChannel::setup() const
{
    SetupChannel* primary = setupMember();
    // The owner's setup stands in when the primary is gone, so callers still reach a document.
    return primary ? primary->setup() : &owner_->setup();
}

void UnifiedChannel::setSource(uint16_t id, const zarn::GuardedPtr<Channel>& channel)
{
    // The units channel reads the setup channel and the revert channel has no
    // input: only the setup channel and its raw twin follow a new source.
    for (const Slot slot : {SetupSlot, RawSlot})
        if (SetupChannel* member = members_[slot].get())
            member->setSource(id, channel);
}

void UnifiedChannel::referenceFrom(uint16_t, const zarn::RCPtr<SetupItem>&)
{
    throw zarn::Exception(
        zarn::translate(u"Can't set reference in setup to a unified channel.  The channel must be resolved.").str());
}

zarn::String UnifiedChannel::sourceName() const
{
    SetupChannel* primary = setupMember();
    return primary ? primary->sourceName() : zarn::String();
}

zarn::String UnifiedChannel::sourceLabel()
{
    SetupChannel* primary = setupMember();
    return primary ? primary->sourceLabel() : zarn::String();
}

zarn::GuardedPtr<Channel> UnifiedChannel::asKind(uint32_t filter)
{
    // For a primary with text output, a filter that wants numbers rejects the primary and can find
    // the raw channel next.
    for (const Slot slot : kMemberOrder)
        if (SetupChannel* member = members_[slot].get(); member && !channelFilterRejects(filter, member->kindFlags()))
            return zarn::GuardedPtr<Channel>(member);
    return {};
}

zarn::GuardedPtr<SetupChannel> UnifiedChannel::partChannel() const
{
    // The channel the user sees: the units channel if there is one, else the primary. rebuild()
    // takes the visible name from it.
    return members_[UnitsSlot] ? members_[UnitsSlot] : members_[SetupSlot];
}

zarn::GuardedPtr<::UnifiedChannel> UnifiedChannel::unifiedChannel() const
{
    return zarn::GuardedPtr<::UnifiedChannel>(const_cast<UnifiedChannel*>(this));
}

// Expands to a whole function body, with its own variable named primary, so nothing else may
// declare that name beside it. The first argument does not appear in the expansion, which is why
// "_" can be passed.
#define FORWARD_CONST(result, call, fallback)                                                                          \
    SetupChannel* primary = setupMember();                                                                             \
    return primary ? primary->call : fallback

bool UnifiedChannel::hasLibrarySensor() const { FORWARD_CONST(bool, hasLibrarySensor(), false); }
bool UnifiedChannel::isFunctionSensor() const { FORWARD_CONST(bool, isFunctionSensor(), false); }
bool UnifiedChannel::isScalarSensor() const { FORWARD_CONST(bool, isScalarSensor(), false); }
bool UnifiedChannel::isSensorShared() const { FORWARD_CONST(bool, isSensorShared(), false); }
bool UnifiedChannel::isFedByCanInput() const { FORWARD_CONST(bool, isFedByCanInput(), false); }
zarn::RCPtr<SetupItem> UnifiedChannel::sensor() const { FORWARD_CONST(_, sensor(), nullptr); }
Channel::Range UnifiedChannel::editorRange() const { FORWARD_CONST(_, editorRange(), Range{}); }
zarn::GuardedPtr<SetupChannel> UnifiedChannel::source(uint16_t id) const
{
    FORWARD_CONST(_, source(id), zarn::GuardedPtr<SetupChannel>());
}
zarn::GuardedPtr<Channel> UnifiedChannel::rootSource() const
{
    FORWARD_CONST(_, rootSource(), zarn::GuardedPtr<Channel>());
}
int UnifiedChannel::canPort() const { FORWARD_CONST(int, canPort(), -1); }
bool UnifiedChannel::hasLoggableRoot() const { FORWARD_CONST(bool, hasLoggableRoot(), false); }

#undef FORWARD_CONST

zarn::RCPtr<SetupItem> UnifiedChannel::item() const
{
    // The item is the primary's even while a units channel supplies the visible name;
    // partChannel() leads to the item of the channel shown.
    const SetupChannel* primary = members_[SetupSlot].get();
    return primary ? primary->item() : nullptr;
}

std::shared_ptr<zarn::units::UnitSystem> UnifiedChannel::unitsModel() const
{
    if (SetupChannel* primary = setupMember())
        return primary->unitsModel();
    // With no primary the caller gets a new unit system of its own, not a null pointer.
    return std::make_shared<zarn::units::UnitSystem>();
}

zarn::RCPtr<SetupItem> UnifiedChannel::reference(uint16_t) const
{
    throw zarn::InternalException(zarn::String(u"UnifiedChannel::getReference unexpected"));
}

void UnifiedChannel::setLibrarySensor(OP5_ITEM libraryItem)
{
    // Passes straight on to the primary. Unlike setSensorType(), it neither opens an undo step nor
    // calls updateHelpers() itself.
    if (SetupChannel* primary = setupMember())
        primary->setLibrarySensor(libraryItem);
}

void UnifiedChannel::shareSensorOf(const zarn::GuardedPtr<Channel>& other)
{
    if (SetupChannel* primary = setupMember())
        primary->shareSensorOf(other);
}

void UnifiedChannel::setEditorRange(const Range& range)
{
    if (SetupChannel* primary = setupMember())
        primary->setEditorRange(range);
}

void UnifiedChannel::pasteSensor(OP5_ITEM storeItem)
{
    if (SetupChannel* primary = setupMember())
        primary->pasteSensor(storeItem);
}

zarn::GuardedPtr<Channel> UnifiedChannel::channelForItem(const zarn::RCPtr<SetupItem>& item)
{
    // Each member is asked in turn, and the first that knows the item answers.
    for (const Slot slot : kMemberOrder)
        if (SetupChannel* member = members_[slot].get())
            if (zarn::GuardedPtr<Channel> found = member->channelForItem(item))
                return found;
    return {};
}

// --- free functions ---

zarn::GuardedPtr<::UnifiedChannel> unifiedChannelOf(Channel& channel)
{
    // The channel passed in may be another object than the one the document keeps for the same
    // item, such as a temporary, so the item is looked up first. The channel's own pointer is used
    // only without a document or an item; an item with no channel in the document gives null.
    SetupModel* document = channel.setup();
    const zarn::RCPtr<SetupItem> item = channel.item();
    if (!document || !item)
        return channel.unifiedChannel();
    const zarn::GuardedPtr<SetupChannel> bound = document->channelOfItem(item);
    return bound ? bound->unifiedChannel() : zarn::GuardedPtr<::UnifiedChannel>();
}

zarn::String unifiedLabelOf(Channel& channel)
{
    const zarn::GuardedPtr<::UnifiedChannel> unified = unifiedChannelOf(channel);
    return unified ? unified->label() : zarn::String();
}

} // namespace channels
