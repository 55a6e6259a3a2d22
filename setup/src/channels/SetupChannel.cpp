/*
 * Wraps one stored item as a channel and keeps a cached view of it: name, kind flags, followed
 * sensor, users and inputs. Free functions read the item directly, so an item without a channel
 * object gives the same answers. Store events do no more than mark the channel dirty; update()
 * later reloads it and passes the change on to its users in dependency order. refreshLinks()
 * maintains the user and input lists which that cascade walks, so links have to be refreshed
 * before a cascade can reach new users. The unified channel that presents this one is told when a
 * reload has happened.
 */
#include <setup/channels/SetupChannel.h>

#include "channels/ChannelValues.h"

#include <setup/channels/ChannelScaling.h>
#include <setup/channels/MasterChannelModel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using namespace channelvalues;

// --- shared helpers ---

namespace channelvalues {

// An absent value and one that cannot be read both give an empty string, so a caller that must
// tell absent from empty has to ask hasValue itself.
zarn::String text(const SetupItem& item, uint16_t vid)
{
    std::u16string value;
    if (!item.hasValue(vid) || !item.getUtf16(vid, value))
        return {};
    return zarn::String(std::move(value));
}

// Type 2 counts as a modifier in any case; another nonzero type counts only when the item is also
// marked automatic, and type 0 never does.
bool isModifierItem(const SetupItem& item)
{
    const uint8_t type = modifierTypeOf(item);
    return type == 2 || (type != 0 && nonZeroByte(item, VID_AUTO));
}

zarn::RCPtr<SetupItem> chainSourceItem(const SetupItem& item, uint16_t id)
{
    zarn::RCPtr<SetupItem> at = item.getReference(id);
    std::unordered_set<const SetupItem*> seen;
    while (at && isModifierItem(*at)) {
        // A chain that loops back has no source.
        if (!seen.insert(at.get()).second || seen.size() > kMaxWalk)
            return nullptr;
        at = at->getReference(ChannelRid::Source);
    }
    return at;
}

// The item must belong to a setup, since its pointer is dereferenced unchecked. The undo step
// belongs to the returned scope, so the caller has to keep that scope in a variable for as long as
// its writes should fall into the step.
SetupUndoScope labelledScope(SetupItem& item, const zarn::FormatArg& label)
{
    SetupModel* setup = item.setup();
    SetupUndoScope scope(*setup, SetupUndoScope::Inert);
    scope.openLabelled(label.str());
    return scope;
}

} // namespace channelvalues

UnifiedChannel::~UnifiedChannel() = default;

// True means the channel is left out. The tests run in order and the first one that fails decides,
// so a hidden channel is turned away before its direction or kind is looked at, unless the filter
// itself carries Hidden.
bool channelFilterRejects(uint32_t filter, uint32_t flags) noexcept
{
    using namespace ChannelKind;
    if ((flags & Hidden) && !(filter & Hidden))
        return true;
    // The CAN-received channels, inputs or outputs.
    if (filter == CanReceived)
        return !(flags & CanReceived);
    if ((filter & 0x8) && (flags & FixedInput))
        return true;
    if ((filter & 0x10) && !(flags & UserChannel))
        return true;
    // A filter with Input alone needs an input, one with both directions takes either, and one
    // with Output or no direction at all needs an output. Filter 0 therefore lets through the
    // visible outputs.
    if ((filter & Input) && !(filter & Output)) {
        if (!(flags & Input))
            return true;
    } else if (!(filter & Input) && !(flags & Output)) {
        return true;
    }
    // Bits above the low byte are alternatives: one shared bit is enough. High filter bits 0x300
    // accept a channel that has 0x100 but not 0x200. A filter below 0x100 asks for no particular
    // kind.
    return filter >= 0x100 && (filter & flags & ~uint32_t{0xff}) == 0;
}

namespace {

// The whole mask is compared, so a channel that carries just some of its bits does not count.
bool isCanInput(uint32_t flags)
{
    return (flags & ChannelKind::CanReceivedInput) == ChannelKind::CanReceivedInput;
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiPunctuation(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
}

} // namespace

// Returns where the suffix starts, or -1. A number at the end and the punctuation before it are
// skipped first, so numbered copies of a name still match. "Oil:Value.2" with ":Value" has 11
// characters; the digit and the dot bring the tail to 9, and 9 - 6 gives 3, which leaves "Oil".
std::ptrdiff_t findNameSuffix(std::u16string_view name, std::u16string_view suffix)
{
    size_t tail = name.size();
    while (tail > 0 && isAsciiDigit(name[tail - 1]))
        --tail;
    // Punctuation is skipped only when digits followed it: "Oil:Value." without a number keeps its
    // dot and does not match ":Value".
    if (tail < name.size())
        while (tail > 0 && isAsciiPunctuation(name[tail - 1]))
            --tail;
    // The length test has to come first; without it tail - suffix.size() would wrap round for a
    // name shorter than the suffix.
    if (suffix.size() > tail || name.substr(tail - suffix.size(), suffix.size()) != suffix)
        return -1;
    return static_cast<std::ptrdiff_t>(tail - suffix.size());
}

zarn::String removeNameSuffix(const zarn::String& name, std::u16string_view suffix)
{
    // An empty suffix would match at the tail and cut the number off, turning "Speed.2" into
    // "Speed", so it is treated as not found.
    const std::ptrdiff_t at = suffix.empty() ? -1 : findNameSuffix(std::u16string_view(name), suffix);
    if (at < 0)
        return name;
    zarn::String cut = name;
    cut.resize(static_cast<size_t>(at));
    return cut;
}

// Suffixes can be stacked in any order, so rounds go on until one cuts nothing. "Oil:Value_string"
// loses "_string" in the first round and ":Value" in the second; the third leaves "Oil" as it is
// and ends the loop. The two CAN suffixes are cut from CAN inputs alone, as an output may carry
// them as part of its real name.
zarn::String stripChannelNameSuffixes(const zarn::String& name, uint32_t kindFlags)
{
    static constexpr std::u16string_view canSuffixes[] = {u"_raw", u" - CAN"};
    static constexpr std::u16string_view suffixes[] = {u":Sensor", u":Source", u":Value", u"_string",
                                                       u"_OnChangeRevert   "};
    // Cut on a view: every cut shortens it, so an unchanged length ends the rounds.
    std::u16string_view base(name);
    const auto cut = [&base](std::u16string_view suffix) {
        if (const std::ptrdiff_t at = findNameSuffix(base, suffix); at >= 0)
            base = base.substr(0, static_cast<size_t>(at));
    };
    // Starting one above the real length makes the first round run even for an empty name.
    for (size_t before = base.size() + 1; base.size() != before;) {
        before = base.size();
        if (isCanInput(kindFlags))
            for (std::u16string_view suffix : canSuffixes)
                cut(suffix);
        for (std::u16string_view suffix : suffixes)
            cut(suffix);
    }
    return base.size() == name.size() ? name : zarn::String(base);
}

// For a CAN input the marker is stripped and then added once, so applying this to its own result
// does not pile markers up: "Speed_raw" and "Speed - CAN" both give "Speed - CAN".
zarn::String channelBaseName(const zarn::String& name, uint32_t kindFlags)
{
    zarn::String label = stripChannelNameSuffixes(name, kindFlags);
    if (isCanInput(kindFlags))
        label += u" - CAN";
    return label;
}

// --- free functions over an item ---

bool isSourceTid(uint16_t tid) noexcept
{
    return tid == TID_SOURCE || tid == TID_A2D || tid == TID_SPEED_SSR || tid == TID_MOTEC_CAN_SOURCE ||
           tid == TID_UBLOX_GPS_SOURCE;
}

// Apart from the item's tid, the mere presence of one of these values decides; their contents are
// not read.
bool isReceivedOverCan(const SetupItem& item)
{
    return item.tid() == TID_MOTEC_CAN_SOURCE || item.hasValue(VID_CAN_OUTPUT) || item.hasValue(VID_EXT_CAN_OUTPUT) ||
           item.hasValue(VID_PROTECTED_CANCODE) || item.hasValue(VID_PROTECTED_EXT_CAN_CODE);
}

// The kind is taken from the reference record, not from the sensor it points to, so it can be told
// even when the sensor cannot be resolved. An invalid item, a missing record and a record without
// the value all give 0.
uint16_t sensorKind(const SetupItem& item)
{
    if (!item.isValid())
        return 0;
    const zarn::RCPtr<SetupItem> record = SetupItem::findReferenceEntry(const_cast<SetupItem&>(item), ChannelRid::Sensor);
    return record ? read<uint16_t>(*record, VID_REF).value_or(0) : 0;
}

// A stored type wins even when it is 0. Only an item without one falls back to its sensor kind,
// where a colour gradient counts as type 2.
uint8_t modifierTypeOf(const SetupItem& item)
{
    if (const std::optional<uint8_t> type = read<uint8_t>(item, VID_HX_MOD_TYPE))
        return *type;
    return sensorKind(item) == TID_COLOUR_GRADIENT ? 2 : 0;
}

void markAuto(SetupItem& item)
{
    write<uint8_t>(item, VID_AUTO, 1);
}

void markHidden(SetupItem& item)
{
    write<uint8_t>(item, VID_HIDDEN, 1);
}

// Works from the store alone and keeps nothing, so it also serves items that have no channel, as
// removeChannelItem needs. A channel holds the result in flags_ until its next reload.
uint32_t computeKindFlags(const SetupItem& item)
{
    using namespace ChannelKind;
    uint32_t flags = 0;
    if (nonZeroByte(item, VID_HIDDEN))
        flags |= Hidden;
    bool reserved = false;
    if (nonZeroByte(item, VID_PREDEFINED)) {
        flags |= FixedInput;
        // One byte more than the length passed on, and zero-filled, so the view built from it ends
        // inside the buffer even for a name that takes up all 64 bytes.
        char name[65] = {};
        item.getUtf8Buffer(VID_NAME, name, 64);
        name[64] = '\0';
        const std::string_view text(name);
        if (text == "EVENT MGR" || text == "MENU CONTROL") {
            flags |= Reserved;
            reserved = true;
        }
    }
    // Anything but an output item ends here as an input, either CAN-received or fixed; the sensor
    // kinds below concern outputs only.
    if (item.tid() != TID_OUTPUT)
        return flags | Input | (isReceivedOverCan(item) ? CanReceived : FixedInput);
    flags |= Output;
    const uint16_t kind = sensorKind(item);
    if (kind == TID_ETA_SSR)
        flags |= TimeValued;
    // An output without a stored type counts as type 1, numeric. Values other than 1 and 2 set
    // neither flag.
    const uint16_t outputType = read<uint16_t>(item, VID_OUTPUT_TYPE).value_or(1);
    if (outputType == 1)
        flags |= NumericOutput;
    else if (outputType == 2)
        flags |= TextOutput;
    // The two reserved names take no flags from their sensor kind, so they never become user
    // channels here.
    if (!reserved) {
        const bool automatic = nonZeroByte(item, VID_AUTO);
        switch (kind) {
        case TID_BITMAP_SEL:
            flags |= BitmapSelector;
            break;
        case TID_ALARM:
            flags |= Alarm;
            break;
        case TID_ON_CHANGE:
            flags |= OnChange;
            // An on-change output counts as a user channel only where the display type has
            // per-screen timer triggers, and then only if it was not made automatically.
            if (!automatic && item.setup() && item.setup()->displayTypeInfo().hasPerScreenTimerTriggers)
                flags |= UserChannel;
            break;
        case TID_ERROR_STRING:
            flags |= ErrorString;
            break;
        case TID_CAN_OUTPUT_SSR:
            flags |= CanOutput;
            break;
        case TID_STOPWATCH:
        case TID_CD_TIMER_SSR:
        case TID_PERFORMANCE_TIMER:
            flags |= Timer | TimeValued;
            break;
        // Every other kind, including 0 for no sensor, makes a user channel unless the item is
        // marked automatic.
        default:
            if (!automatic)
                flags |= UserChannel;
            break;
        }
        // A lap time sensor is stateful under this exact name alone, so renaming such a channel
        // changes its flags at the next reload.
        if (isStatefulSensorKind(kind) ||
            (kind == TID_LAP_TIME_SSR && text(item, VID_NAME) == zarn::String(u"Fastest Lap Time")))
            flags |= Stateful;
        if (isFilterSensorKind(kind))
            flags |= Filter;
    }
    // The source item itself decides: when undo brings a signal back, its
    // channel may be made before the source's own channel is.
    if (const zarn::RCPtr<SetupItem> source = chainSourceItem(item, ChannelRid::Source))
        if (isReceivedOverCan(*source))
            flags |= CanReceived;
    return flags;
}

// --- the document's side ---

zarn::GuardedPtr<SetupChannel> SetupModel::channelOfItem(const zarn::RCPtr<SetupItem>& item) const
{
    return item ? zarn::GuardedPtr<SetupChannel>(item->channel()) : zarn::GuardedPtr<SetupChannel>();
}

// The first attached channel with the name ends the search. Its asKind has the last word, so the
// result can still be empty when the filter rejects that channel.
zarn::GuardedPtr<Channel> SetupModel::findChannelAs(const zarn::String& name, uint32_t kindFilter) const
{
    for (const std::weak_ptr<setupparts::Channel>& weak : channelsOfType(kindFilter)) {
        const std::shared_ptr<setupparts::Channel> held = weak.lock();
        auto* channel = dynamic_cast<Channel*>(held.get());
        if (!channel || channel->name() != name)
            continue;
        // A channel whose item is gone waits in the list for the next update.
        if (const auto* part = dynamic_cast<const SetupChannel*>(channel); part && part->isDetached())
            continue;
        return channel->asKind(kindFilter);
    }
    return {};
}

// --- SetupChannel ---

SetupChannel::SetupChannel(zarn::RCPtr<SetupItem> item, int mode) : item_(std::move(item))
{
    if (!item_)
        throw zarn::InternalException(zarn::String(u"SetupChannel needs an item"));
    // Mode 1 makes this the item's live channel and listens to its events. The temporaries built
    // with mode 0 leave the item's channel link alone, so they can be made and dropped beside it.
    if (mode == 1) {
        item_->setChannel(this);
        item_->addListener(this);
        live_ = true;
    }
    try {
        reload();
        upgradeLegacyReferences();
    } catch (...) {
        // The item's link reads empty once this object is gone.
        if (live_)
            item_->removeListener(this);
        if (sensor_)
            sensor_->removeListener(this);
        throw;
    }
}

SetupChannel::~SetupChannel()
{
    item_->removeListener(this);
    if (sensor_)
        sensor_->removeListener(this);
}

SetupModel* SetupChannel::setup() const
{
    return item_->setup();
}

// Both the item and the followed sensor report here. Nothing is read during the event, so a burst
// of writes costs one reload, done when update() runs.
void SetupChannel::onSetupNodeEvent(const SetupNodeEvent&)
{
    markDirty();
}

void SetupChannel::markDirty()
{
    // The listener hears of the change from clean to dirty only; further marks are dropped until a
    // reload clears the flag.
    if (std::exchange(dirty_, true))
        return;
    if (dirtyListener_)
        dirtyListener_->channelDirtied(*this);
}

void SetupChannel::reload()
{
    // The label depends on the flags as well as the name, so it goes even when the name turns out
    // unchanged.
    clearLabelCache();
    const int64_t hash = item_->valueHash(VID_NAME);
    // The hash spares reading the name again when it has not changed. Code that sets name_ itself,
    // as setName and swapName do, must store the new hash too, to keep the pair in step.
    if (hash != nameHash_) {
        nameHash_ = hash;
        name_ = text(*item_, VID_NAME);
        nameUtf8_.fill('\0');
    }
    flags_ = computeKindFlags(*item_);
    followSensorReference();
    dirty_ = false;
}

// Moves the listener from the old sensor to the new one. The early return keeps it from being
// added twice to the same sensor, and an invalid item gives null, which lets go of the last
// sensor.
void SetupChannel::followSensorReference()
{
    zarn::RCPtr<SetupItem> sensor = item_->isValid() ? item_->getReference(ChannelRid::Sensor) : nullptr;
    if (sensor == sensor_)
        return;
    if (sensor_)
        sensor_->removeListener(this);
    sensor_ = std::move(sensor);
    if (sensor_)
        sensor_->addListener(this);
}

namespace {

// Gives null both for a channel that is gone and for one with no setup channel behind it; the
// cascade skips either.
SetupChannel* liveSetupChannel(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* live = channel.get();
    return live ? live->setupChannel() : nullptr;
}

} // namespace

// Say A feeds B and C, and both feed D. The waiting counts are B 1, C 1 and D 2. Running A marks B
// and C dirty and frees both; B brings D down to 1, C brings it to 0, and D reloads once with both
// inputs up to date.
void SetupChannel::update()
{
    // The users form a graph that a stored cycle can close. Every channel
    // reached is updated once, after all the channels before it that the
    // cascade reaches, so a reload never misses a dirty mark; channels on a
    // cycle come last, in the order they were found.
    if (outputs_.empty()) {
        if (dirty_) {
            reload();
            if (UnifiedChannel* unified = unified_.get())
                unified->markUpdatePending();
        }
        return;
    }
    // Plain pointers are held from here to the end, so no channel may be deleted while the cascade
    // runs.
    std::vector<SetupChannel*> reached{this};
    std::unordered_map<SetupChannel*, size_t> pendingInputs{{this, 0}};
    for (size_t i = 0; i < reached.size(); ++i)
        for (const zarn::GuardedPtr<Channel>& output : reached[i]->outputs_)
            if (SetupChannel* user = liveSetupChannel(output)) {
                // A user that refers to a channel twice appears twice in its outputs_ and is
                // counted twice; run() counts it down once per entry too, so the sums agree.
                auto [at, added] = pendingInputs.try_emplace(user, 0);
                if (added)
                    reached.push_back(user);
                // Links back to the start are not counted, because it runs first whatever feeds
                // it.
                if (user != this)
                    ++at->second;
            }
    std::unordered_set<SetupChannel*> done;
    std::vector<SetupChannel*> ready{this};
    const auto run = [&](SetupChannel* channel) {
        // The closing sweep visits every reached channel again, so those that already had their
        // turn must drop out here.
        if (!done.insert(channel).second)
            return;
        // A clean channel skips the reload but still counts its users down below; otherwise a
        // dirty channel further along would wait for it until the closing sweep.
        if (channel->dirty_) {
            channel->reload();
            if (UnifiedChannel* unified = channel->unified_.get())
                unified->markUpdatePending();
            // A reload reads only the store, which the cascade does not change:
            // a channel already reloaded by it is not marked again.
            for (const zarn::GuardedPtr<Channel>& output : channel->outputs_)
                if (SetupChannel* user = liveSetupChannel(output); user && !done.contains(user))
                    user->markDirty();
        }
        // The ready list is a stack, so pushing in reverse lets the first output run first.
        for (auto output = channel->outputs_.rbegin(); output != channel->outputs_.rend(); ++output)
            if (SetupChannel* user = liveSetupChannel(*output); user && user != this)
                if (size_t& inputs = pendingInputs[user]; inputs > 0 && --inputs == 0)
                    ready.push_back(user);
    };
    while (!ready.empty()) {
        SetupChannel* channel = ready.back();
        ready.pop_back();
        run(channel);
    }
    // Channels on a cycle wait for each other and never reach 0, so they are started by hand. The
    // stack is emptied after each one, so channels behind the cycle still follow their inputs.
    for (SetupChannel* channel : reached) {
        run(channel);
        while (!ready.empty()) {
            SetupChannel* next = ready.back();
            ready.pop_back();
            run(next);
        }
    }
}

// One stamp stands for one pass: a channel reached several times in it does its work once, and
// later calls with the same stamp report no change.
bool SetupChannel::refreshLinksAt(uint64_t stamp)
{
    if (stamp == linkStamp_)
        return false;
    linkStamp_ = stamp;
    return refreshLinks();
}

// Returns true when a unified link appears, the users differ or the number of inputs differs. The
// users are first compared with outputs_ entry by entry in referrer order, so an unchanged channel
// does not rebuild its list.
bool SetupChannel::refreshLinks()
{
    if (!item_->isValid())
        return false;
    bool changed = rebindUnifiedChannel();
    std::vector<zarn::RCPtr<SetupItem>> referrers;
    item_->referrers(referrers);
    // A use counts when the record has an input reference id and belongs to an output item; sensor
    // links and other references do not make a user.
    const auto isOutputUse = [](const SetupItem& record) {
        if (!isInputReferenceId(read<uint16_t>(record, VID_RID).value_or(0)))
            return false;
        const zarn::RCPtr<SetupItem> owner = ownerOf(record);
        return owner && owner->tid() == TID_OUTPUT;
    };
    bool usersChanged = false;
    size_t next = 0;
    for (const zarn::RCPtr<SetupItem>& record : referrers) {
        if (!isOutputUse(*record))
            continue;
        Channel* held = next < outputs_.size() ? outputs_[next].get() : nullptr;
        ++next;
        if (!held || held->item() != ownerOf(*record)) {
            usersChanged = true;
            break;
        }
    }
    // The loop above notices new or replaced users, but not missing ones: with B and C held and
    // only B still referring, it ends with next at 1 against a size of 2.
    if (!usersChanged && next != outputs_.size())
        usersChanged = true;
    // The inputs as they are now; their count decides, the channels they
    // name tell the document's list whom else to re-link after an edit.
    std::vector<zarn::GuardedPtr<Channel>> inputs = inputChannels();
    const bool inputsChanged = inputs.size() != inputs_.size();
    inputs_ = std::move(inputs);
    if (!usersChanged && !inputsChanged)
        return changed;
    // A user whose item has no channel yet is left out, so the list stays short of the uses and
    // the next refresh finds a difference again, until that channel exists.
    outputs_.clear();
    SetupModel* document = setup();
    for (const zarn::RCPtr<SetupItem>& record : referrers)
        if (isOutputUse(*record))
            if (const zarn::GuardedPtr<SetupChannel> user = document->channelOfItem(ownerOf(*record)); user.isValid())
                outputs_.emplace_back(user.get());
    return true;
}

// Gives one entry per input reference, empty when the target or its channel is missing, so the
// count refreshLinks compares is the number of references and not of live channels.
std::vector<zarn::GuardedPtr<Channel>> SetupChannel::inputChannels() const
{
    std::vector<zarn::GuardedPtr<Channel>> inputs;
    if (!item_->isValid())
        return inputs;
    const zarn::RCPtr<SetupGroup> records = item_->group(TID_REFERENCE, 1);
    for (int i = 0, n = records ? records->size() : 0; i < n; ++i)
        if (const zarn::RCPtr<SetupItem> record = records->item(i)) {
            const uint16_t rid = read<uint16_t>(*record, VID_RID).value_or(0);
            if (!isInputReferenceId(rid))
                continue;
            const zarn::RCPtr<SetupItem> target = item_->getReference(rid);
            inputs.emplace_back(target ? static_cast<Channel*>(target->channel()) : nullptr);
        }
    return inputs;
}

// The unified channel must already contain this one when it calls. Moving from one live owner to
// another takes two calls, first with null to let go and then with the new owner; a direct change
// throws.
void SetupChannel::setUnifiedChannel(UnifiedChannel* unified)
{
    if (!unified) {
        unified_ = nullptr;
        return;
    }
    if (UnifiedChannel* held = unified_.get()) {
        if (held == unified)
            return;
        throw zarn::InternalException(zarn::String(u"SetupChannel::setUnifiedChannel unexpected change of ownership"));
    }
    if (!unified->contains(*this))
        throw zarn::InternalException(
            zarn::String(u"SetupChannel::setUnifiedChannel expected owner to contain 'this'"));
    unified_ = unified;
}

bool SetupChannel::rebindUnifiedChannel()
{
    if (UnifiedChannel* held = unified_.get(); held && !held->contains(*this))
        unified_ = nullptr;
    if (unified_.isValid())
        return false;
    // Only a link that appears is a change; a channel no unified channel
    // presents would otherwise count as changed on every refresh.
    unified_ = setup()->channelModel().findUnifiedChannel(*this);
    return unified_.isValid();
}

// Climbs from an intermediate channel to the output that finally uses it, taking the first output
// user at each step, and stops at the first channel of type 0. That may be this channel itself.
// Null means that a step had no user, or that the user's item has no channel.
SetupChannel* SetupChannel::owningChannel()
{
    SetupChannel* channel = this;
    std::unordered_set<const SetupChannel*> seen;
    while (channel && channel->cachedType() != 0) {
        // An intermediate channel that leads back to itself has no owner.
        if (!seen.insert(channel).second || seen.size() > kMaxWalk)
            return nullptr;
        SetupChannel* next = nullptr;
        for (const zarn::RCPtr<SetupItem>& record : channel->item_->getReferrers()) {
            if (!isInputReferenceId(read<uint16_t>(*record, VID_RID).value_or(0)))
                continue;
            const zarn::RCPtr<SetupItem> owner = ownerOf(*record);
            if (owner && owner->tid() == TID_OUTPUT) {
                next = owner->channel();
                break;
            }
        }
        channel = next;
    }
    return channel;
}

uint8_t SetupChannel::cachedType()
{
    // 129 marks a type that has not been read yet; the first call replaces it with the item's
    // type.
    if (modifierType_ == 129)
        modifierType_ = modifierTypeOf(*item_);
    return modifierType_;
}

// Turns plain references whose ids lie between RawOutput and SensorOutput into cross references.
// The constructor calls it, so merely creating a channel for an old item can write to the store.
void SetupChannel::upgradeLegacyReferences()
{
    if (!item_->isValid())
        return;
    SetupModel* document = setup();
    // The step opens only when something is written.
    SetupUndoScope scope(*document, SetupUndoScope::Inert);
    const auto open = [&scope] {
        if (!scope.isActive())
            scope.activate();
    };
    // Must come before the loop below, which removes the RawOutput record this lookup depends on.
    // The link back is added only when neither side has one in either form.
    if (const zarn::RCPtr<SetupItem> raw = item_->getReference(ChannelRid::RawOutput)) {
        const bool linked = raw->getReference(ChannelRid::SensorOutput) || raw->crossReference(ChannelRid::SensorOutput) ||
                            item_->getReference(ChannelRid::SensorOutput) ||
                            item_->crossReference(ChannelRid::SensorOutput);
        if (!linked) {
            open();
            raw->setCrossReference(ChannelRid::SensorOutput, VID_NAME, item_);
        }
    }
    const zarn::RCPtr<SetupGroup> records = item_->group(TID_REFERENCE, 1);
    // Going from last to first keeps the indexes of the records still to come valid when one is
    // removed.
    for (int i = records ? records->size() - 1 : -1; i >= 0; --i) {
        const zarn::RCPtr<SetupItem> record = records->item(i);
        const uint16_t rid = record ? read<uint16_t>(*record, VID_RID).value_or(0) : 0;
        if (rid < ChannelRid::RawOutput || rid > ChannelRid::SensorOutput)
            continue;
        open();
        // The target has to be looked up while its record still exists. A record that leads
        // nowhere is simply removed.
        if (const zarn::RCPtr<SetupItem> target = item_->getReference(rid))
            item_->setCrossReference(rid, VID_NAME, target);
        record->remove();
    }
}

// --- slots answered from the cache ---

zarn::String SetupChannel::label()
{
    // An empty cache means not worked out yet; reload and the rename methods clear it.
    if (labelCache_.empty())
        labelCache_ = channelBaseName(name_, flags_);
    return labelCache_;
}

// Renaming goes through the overload with an option, which also carries the name to the source and
// the owned sensor.
void SetupChannel::setName(const zarn::String&)
{
    throw zarn::InternalException(zarn::String(u"Unexpected call SetupChannel::setName(name)"));
}

// The direction is reversed: the other item receives a reference to this channel's item.
void SetupChannel::referenceFrom(uint16_t id, const zarn::RCPtr<SetupItem>& other)
{
    if (other)
        other->setReference(id, VID_NAME, item_);
}

// Uses the flags of the last reload, so a dirty channel is still judged by its earlier kind.
zarn::GuardedPtr<Channel> SetupChannel::asKind(uint32_t filter)
{
    if (channelFilterRejects(filter, flags_))
        return {};
    return zarn::GuardedPtr<Channel>(this);
}

zarn::GuardedPtr<SetupChannel> SetupChannel::partChannel() const
{
    if (UnifiedChannel* unified = unified_.get())
        return unified->partChannel();
    return {};
}

zarn::GuardedPtr<SetupChannel> SetupChannel::primaryChannel() const
{
    if (UnifiedChannel* unified = unified_.get())
        return unified->primaryChannel();
    return {};
}

bool SetupChannel::hasLibrarySensor() const
{
    return nonZeroByte(*item_, VID_FROM_LIBRARY);
}

bool SetupChannel::isFunctionSensor() const
{
    return sensorKind() == TID_FUNCTION;
}

bool SetupChannel::isScalarSensor() const
{
    return sensorKind() == TID_SCALAR;
}

zarn::RCPtr<SetupItem> SetupChannel::reference(uint16_t id) const
{
    return item_->isValid() ? item_->getReference(id) : nullptr;
}

zarn::GuardedPtr<Channel> SetupChannel::channelForItem(const zarn::RCPtr<SetupItem>& item)
{
    if (item && item == item_)
        return zarn::GuardedPtr<Channel>(this);
    return {};
}

bool SetupChannel::isGpsSource() const
{
    return item_->tid() == TID_UBLOX_GPS_SOURCE;
}

bool SetupChannel::isAnalogueInput() const
{
    return item_->tid() == TID_A2D;
}

uint16_t SetupChannel::idNumber() const
{
    return read<uint16_t>(*item_, VID_IDNUM).value_or(0xFFFF);
}

uint16_t SetupChannel::sensorKind() const
{
    // The leading :: picks the free function; without it the member's own name would hide it. It
    // reads the item and not sensor_, so the answer is current even before a reload.
    return ::sensorKind(*item_);
}

bool SetupChannel::hasTextSensor() const
{
    return isTextSensorKind(sensorKind());
}

uint16_t SetupChannel::tid() const
{
    return item_->tid();
}

bool SetupChannel::isDetached() const
{
    return !item_->isValid();
}

const std::array<char, 64>& SetupChannel::nameUtf8()
{
    // Filled on first use; a zero first byte means empty, which is why a rename fills the buffer
    // with zeros. At most 63 bytes are asked for and the last one stays zero.
    if (nameUtf8_[0] == '\0' && item_->isValid()) {
        item_->getUtf8Buffer(VID_NAME, nameUtf8_.data(), static_cast<uint32_t>(nameUtf8_.size() - 1));
        nameUtf8_.back() = '\0';
    }
    return nameUtf8_;
}

zarn::RCPtr<SetupItem> SetupChannel::crossReference(uint16_t id) const
{
    return item_->isValid() ? item_->crossReference(id) : nullptr;
}

void SetupChannel::setCrossReference(uint16_t id, const zarn::RCPtr<SetupItem>& target)
{
    item_->setCrossReference(id, VID_NAME, target);
}

void SetupChannel::removeCrossReference(uint16_t id)
{
    item_->removeCrossReference(id);
}

// Only these three ids are answered; any other gives false even if such a link exists. The test on
// target keeps a missing link from matching a null target.
bool SetupChannel::hasCrossReferenceTo(uint16_t id, const SetupItem* target) const
{
    if (id != ChannelRid::RawOutput && id != ChannelRid::SensorSource && id != ChannelRid::RevertOutput)
        return false;
    return target && crossReference(id).get() == target;
}

// Changes the stored item only; flags_ follow at the next reload.
void SetupChannel::markAuto()
{
    ::markAuto(*item_);
}

void SetupChannel::markHidden()
{
    ::markHidden(*item_);
}
