/*
 * Keeps the channels that lap timing needs in a setup and gives access to their settings. setSetup
 * attaches to a setup, makes or repairs the hidden collator channel, the lap time item and the
 * predefined outputs, and fills in default inputs. The inputs are references on the collator,
 * which also holds mode and track width, while the beacon type lives on the event manager's
 * output. Both items are cached and watched, and their events are passed on to this object's own
 * listeners. On displays without lap timing nothing is made.
 */
#include <setup/predefined/LapTimingSetup.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <iterator>

namespace {

// The reference id under which the collator and each lap output point at the lap time item.
constexpr uint16_t kLapTimeReference = 65;
constexpr uint8_t kCollatorType = 6;
constexpr uint16_t kPlainOutput = 1;
// SetupModel::addChannel's kind of a plain output channel.
constexpr int kOutputChannelKind = 4;
constexpr const char* kLapTimeName = "LAPTIME_SSR";

// A lap output is recognised by name and type together; createOutputs replaces or renames a
// channel that has the name but not the type.
struct LapOutput {
    uint8_t type;
    const char16_t* name;
};
constexpr LapOutput kLapOutputs[] = {
    {7, u"Predicted Lap Time"},     {8, u"Predicted Fastest Delta"},   {9, u"Predicted Last Delta"},
    {10, u"Last Lap Average Speed"}, {11, u"Fastest Lap Average Speed"},
};
// Indexed by input number minus one, so the order must follow the input numbers from SpeedInput to
// CourseInput.
constexpr const char16_t* kDefaultInputs[] = {u"Speed Input", u"GPSi_Longitude", u"GPSi_Latitude", u"GPSi_Course"};

// True only for a plain output that stores exactly this lap timing type. A missing value counts as
// a mismatch, so a user's channel that merely has the same name is not taken for ours.
bool isLapOutput(const SetupItem& channel, uint8_t type)
{
    uint16_t outputType = 0;
    if (channel.tid() != TID_OUTPUT || !channel.getValueTP(VID_OUTPUT_TYPE, &outputType) || outputType != kPlainOutput)
        return false;
    uint8_t stored = 0;
    return channel.getValueTP(VID_LT_TYPE, &stored) && stored == type;
}

// Every repair a reader or writer makes outside setSetup is a step of the
// page's label, or joins the step already open.
SetupUndoScope lapStep(Setup& setup)
{
    // ensureChannels opens a scope, and those of makeCollator and createOutputs inside it join, so
    // one repair is one step in the history.
    return SetupUndoScope::openOrJoin(setup, zarn::translate(LapTimingSetup::kStepLabel).str());
}

} // namespace

LapTimingSetup::LapTimingSetup() = default;

LapTimingSetup::~LapTimingSetup()
{
    // The watched nodes hold a plain pointer to this object, so it must be taken off them before
    // it is gone.
    detach();
    listeners_.clear();
}

void LapTimingSetup::detach()
{
    unwatch(collator_);
    unwatch(eventManager_);
}

// Moves the listener from the slot's old item to the new one. The same item again is a no-op, so
// this object is not registered twice. A null item just empties the slot.
void LapTimingSetup::watch(zarn::RCPtr<SetupItem>& slot, zarn::RCPtr<SetupItem> item)
{
    if (slot.get() == item.get())
        return;
    unwatch(slot);
    slot = std::move(item);
    if (slot)
        slot->addListener(this);
}

void LapTimingSetup::unwatch(zarn::RCPtr<SetupItem>& slot)
{
    // The document may be gone already; its nodes then have no listeners to drop.
    if (slot && setup_)
        slot->removeListener(this);
    slot.reset();
}

void LapTimingSetup::attach(std::shared_ptr<Setup> setup)
{
    // Must run before setup_ is replaced, since unwatch only removes the listener while setup_ is
    // set.
    detach();
    // A setup that is no SetupModel leaves setup_ null, and the object then behaves as if the
    // display had no lap timing.
    setup_ = std::dynamic_pointer_cast<SetupModel>(std::move(setup));
    if (!hasLapTiming())
        return;
    // Watched from the start, so that their changes reach the listeners.
    findCollator();
    eventManagerOutput();
}

// ensureChannels comes first, so that the collator exists before setInputs stores references on
// it. Its own scopes join the unnamed one opened here.
void LapTimingSetup::setSetup(std::shared_ptr<Setup> setup)
{
    attach(std::move(setup));
    if (!hasLapTiming())
        return;
    // Bringing a setup into shape is no edit of the user's.
    SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
    ensureChannels();
    setInputs();
}

bool LapTimingSetup::hasLapTiming() const
{
    return setup_ && setup_->displayTypeInfo().hasLapTime;
}

// Makes whatever is missing; on a complete setup it finds everything in place. If the collator
// could not be made, monitorCollator throws, so the outputs are not created without it.
void LapTimingSetup::ensureChannels()
{
    if (!hasLapTiming())
        return;
    SetupUndoScope scope = lapStep(*setup_);
    createCollator();
    eventManagerOutput();
    monitorCollator();
    createOutputs();
}

// Returns the cached collator while it is valid and otherwise searches by name again, so a
// collator that was removed and made anew is picked up. It never creates one; the result may be
// null.
zarn::RCPtr<SetupItem> LapTimingSetup::findCollator()
{
    if (!setup_)
        return nullptr;
    if (collator_ && collator_->isValid())
        return collator_;
    unwatch(collator_);
    const zarn::RCPtr<SetupItem> root = setup_->displayItem();
    watch(collator_, root ? root->findShallowUtf16(TID_OUTPUT, VID_NAME, kCollatorName) : nullptr);
    return collator_;
}

// An existing collator is returned as it is; its type and flags are set only when it is made.
zarn::RCPtr<SetupItem> LapTimingSetup::createCollator()
{
    if (!hasLapTiming())
        return nullptr;
    if (zarn::RCPtr<SetupItem> found = findCollator())
        return found;
    return makeCollator();
}

zarn::RCPtr<SetupItem> LapTimingSetup::makeCollator()
{
    SetupUndoScope scope = lapStep(*setup_);
    const std::shared_ptr<setupparts::Channel> made =
        setup_->addChannel(kOutputChannelKind, zarn::String(kCollatorName)).lock();
    zarn::RCPtr<SetupItem> item = made ? made->item() : nullptr;
    // The channel layer may hand back no channel or one without an item; the output is then looked
    // up by name before giving up.
    if (!item)
        item = findCollator();
    if (!item)
        return nullptr;
    // Sets collator_, which monitorCollator below requires, and starts listening before the values
    // are written.
    watch(collator_, item);
    item->setValueT<uint8_t>(VID_LT_TYPE, kCollatorType);
    item->setValueT<uint8_t>(VID_HIDDEN, 1);
    item->setValueT<uint8_t>(VID_PREDEFINED, 1);
    pointAtLapTime(*item, lapTimeItem());
    monitorCollator();
    return collator_;
}

// Cached and renewed like the collator, but there is no step here that makes the output, so
// callers must cope with null.
zarn::RCPtr<SetupItem> LapTimingSetup::eventManagerOutput()
{
    if (!setup_)
        return nullptr;
    if (eventManager_ && eventManager_->isValid())
        return eventManager_;
    unwatch(eventManager_);
    watch(eventManager_, setup_->findEventManagerOutput());
    return eventManager_;
}

void LapTimingSetup::monitorCollator()
{
    if (!collator_ || !collator_->isValid())
        throw zarn::InternalException(zarn::String(u"Expected ltm data collator output to exist"));
    setup_->addMonitorChannel(collator_);
}

// Finds the lap time item by name or makes it. Null means only that there is no setup or display
// item; a failed creation throws.
zarn::RCPtr<SetupItem> LapTimingSetup::lapTimeItem()
{
    const zarn::RCPtr<SetupItem> root = setup_ ? setup_->displayItem() : nullptr;
    if (!root)
        return nullptr;
    if (zarn::RCPtr<SetupItem> found = root->findShallowUtf8(TID_LAP_TIME_SSR, VID_NAME, kLapTimeName))
        return found;
    const zarn::RCPtr<SetupItem> made = root->insertItem(TID_LAP_TIME_SSR, -1);
    if (!made || !made->setUtf8(VID_NAME, kLapTimeName))
        throw zarn::InternalException(zarn::String(u"The lap time item could not be made"));
    return made;
}

void LapTimingSetup::pointAtLapTime(SetupItem& channel, const zarn::RCPtr<SetupItem>& lapTime)
{
    if (!lapTime) {
        channel.removeReference(kLapTimeReference);
        return;
    }
    // Writes only if the target or the value it is referenced by differs, so repeated repairs of a
    // correct setup do not set the reference again.
    if (channel.getReference(kLapTimeReference).get() != lapTime.get() ||
        channel.getReferenceVid(kLapTimeReference) != VID_NAME)
        channel.setReference(kLapTimeReference, VID_NAME, lapTime);
}

// Looks among the display's own outputs first and asks the channel layer only if none matches.
// setup_ is used unchecked, so a setup must be attached.
zarn::RCPtr<SetupItem> LapTimingSetup::channelNamed(const zarn::String& name) const
{
    if (const zarn::RCPtr<SetupItem> root = setup_->displayItem())
        if (zarn::RCPtr<SetupItem> output = root->findShallowUtf16(TID_OUTPUT, VID_NAME, name.c_str()))
            return output;
    const std::shared_ptr<setupparts::Channel> channel = setup_->channelByName(name).lock();
    return channel ? channel->item() : nullptr;
}

// Frees a name that a lap output needs. The new name is built from the old one with a dot appended
// as its prefix and is made unique among items of the same TID.
void LapTimingSetup::renameAside(const zarn::RCPtr<SetupItem>& channel, const zarn::String& name)
{
    const zarn::String unique =
        setup_->makeUniqueName(channel->tid(), name, UniqueNamePattern{zarn::toUtf8(name) + ".", "", {}});
    // Through the channel, so that what named it by name follows it.
    if (SetupChannel* own = setup_->channelOfItem(channel).get())
        own->setName(unique, 0);
    else
        channel->setNameWithLinked(zarn::toUtf8(unique));
}

// Makes sure that each row of kLapOutputs has its channel. If the user has an own channel called
// "Predicted Lap Time" without type 7, it is renamed and a new predefined one is made under that
// name.
void LapTimingSetup::createOutputs()
{
    if (!hasLapTiming())
        return;
    SetupUndoScope scope = lapStep(*setup_);
    const zarn::RCPtr<SetupItem> lapTime = lapTimeItem();
    for (const LapOutput& row : kLapOutputs) {
        const zarn::String name(row.name);
        zarn::RCPtr<SetupItem> channel = channelNamed(name);
        // The name must be free before addChannel is called below, so the clash is resolved first.
        if (channel && !isLapOutput(*channel, row.type)) {
            // A predefined channel of the wrong kind is ours to replace; the
            // user's own channel of that name is kept under another.
            if (channel->isPredefined())
                channel->remove();
            else
                renameAside(channel, name);
            channel.reset();
        }
        if (!channel) {
            const std::shared_ptr<setupparts::Channel> made = setup_->addChannel(kOutputChannelKind, name).lock();
            channel = made ? made->item() : nullptr;
            if (!channel)
                channel = channelNamed(name);
            if (!channel)
                throw zarn::InternalException(zarn::translate(u"The lap timing output %0 could not be made").arg(name));
            channel->setValueT<uint8_t>(VID_LT_TYPE, row.type);
            channel->setValueT<uint8_t>(VID_PREDEFINED, 1);
        }
        // Done for channels that were already there as well, which repairs a lost or wrong
        // reference.
        pointAtLapTime(*channel, lapTime);
    }
}

// Fills in defaults only if no input is set at all. If just the speed input is set, the other
// three stay empty, because that may be the user's choice. A default channel that the setup lacks
// is skipped.
void LapTimingSetup::setInputs()
{
    for (uint16_t k = SpeedInput; k <= CourseInput; ++k)
        if (input(k))
            return;
    for (uint16_t k = SpeedInput; k <= CourseInput; ++k)
        if (const zarn::RCPtr<SetupItem> channel = channelNamed(zarn::String(kDefaultInputs[k - 1])))
            setInput(k, channel);
}

zarn::RCPtr<SetupItem> LapTimingSetup::input(uint16_t k)
{
    const zarn::RCPtr<SetupItem> collator = findCollator();
    return collator ? collator->getReference(k) : nullptr;
}

// Sets input k on the collator, making the collator if needed; a null channel clears the input.
// Setting the channel that is already there writes nothing.
void LapTimingSetup::setInput(uint16_t k, const zarn::RCPtr<SetupItem>& channel)
{
    const zarn::RCPtr<SetupItem> collator = createCollator();
    if (!collator)
        return;
    if (!channel) {
        // Removing a reference that is not there would still be a step.
        if (collator->hasReference(k))
            collator->removeReference(k);
        return;
    }
    if (collator->getReference(k).get() == channel.get() && collator->getReferenceVid(k) == VID_NAME)
        return;
    collator->setReference(k, VID_NAME, channel);
}

// Reading never creates the collator: without one the default is returned, and the setup stays
// unchanged. trackWidth and beaconType work the same way.
uint8_t LapTimingSetup::lapTimingMode()
{
    const zarn::RCPtr<SetupItem> collator = findCollator();
    return collator ? mode_.read(*collator) : mode_.defaultValue;
}

int32_t LapTimingSetup::trackWidth()
{
    const zarn::RCPtr<SetupItem> collator = findCollator();
    return collator ? trackWidth_.read(*collator) : trackWidth_.defaultValue;
}

uint8_t LapTimingSetup::beaconType()
{
    const zarn::RCPtr<SetupItem> output = eventManagerOutput();
    return output ? beaconType_.read(*output) : beaconType_.defaultValue;
}

// Unlike the getter, this makes the collator if it is missing. On a display without lap timing
// createCollator returns null and the call does nothing.
void LapTimingSetup::setLapTimingMode(uint8_t mode)
{
    if (const zarn::RCPtr<SetupItem> collator = createCollator())
        mode_.apply(*collator, mode);
}

void LapTimingSetup::setTrackWidth(int32_t metres)
{
    if (const zarn::RCPtr<SetupItem> collator = createCollator())
        trackWidth_.apply(*collator, metres);
}

// The event manager's output is not made here, so without one the new type is dropped silently.
void LapTimingSetup::setBeaconType(uint8_t type)
{
    if (const zarn::RCPtr<SetupItem> output = eventManagerOutput())
        beaconType_.apply(*output, type);
}

// Null and repeated listeners are ignored, so a listener hears each event once and a single
// removeListener is enough.
void LapTimingSetup::addListener(SetupNodeListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void LapTimingSetup::removeListener(SetupNodeListener* listener)
{
    const auto at = std::find(listeners_.begin(), listeners_.end(), listener);
    if (at == listeners_.end())
        return;
    // The running notification walks the list by index: its entry is only cleared.
    if (notifying_ > 0)
        *at = nullptr;
    else
        listeners_.erase(at);
}

// Passes an event of a watched item on to the listeners, which may add or remove listeners or
// cause further events meanwhile. notifying_ counts the nested calls.
void LapTimingSetup::onSetupNodeEvent(const SetupNodeEvent& event)
{
    ++notifying_;
    struct Done {
        LapTimingSetup& self;
        ~Done()
        {
            // Cleared entries are erased only when the outermost call ends, since erasing earlier
            // would shift the indexes of an outer loop. As a destructor this also runs when a
            // listener throws.
            if (--self.notifying_ == 0)
                std::erase(self.listeners_, nullptr);
        }
    } done{*this};
    // Listeners added meanwhile hear the next event.
    const size_t count = listeners_.size();
    // A listener that was removed during this event is null by now and is skipped, even if its
    // turn had not come yet.
    for (size_t i = 0; i < count && i < listeners_.size(); ++i)
        if (SetupNodeListener* listener = listeners_[i])
            listener->onSetupNodeEvent(event);
}
