/*
 * Creates, reads, edits and deletes a CAN signal kept in a setup document as linked items: a
 * channel item, a source item with identifier and bit layout, and a scalar item with the scaling.
 * Readers fall from a live channel or newer fields back to older fields and then to a default.
 * Most setters run through edit or editScalar, which open an undo step and do nothing when the
 * item has no setup. Signals of one message are sibling sources with equal identifiers, and
 * multiplexed ones carry a copy of their multiplexor's position that has to follow its changes.
 */
#include <can/records/CanSetupSignal.h>

#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <setup/channels/CanItemId.h>
#include <setup/channels/Channel.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <opalite/CanSource.h>
#include <opalite/SetupItemAdaptor.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/units/UnitSystem.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace can {

namespace {

constexpr uint16_t kProtocolClassic = 1;
constexpr uint16_t kProtocolFd = 2;
constexpr uint32_t kPredefinedFlag = 0x100;

// A null item, a missing value and a failed read all give nullopt, so callers can pass an item
// pointer unchecked and choose their own default with value_or.
template <class T>
std::optional<T> read(const SetupItem* item, uint16_t vid)
{
    T value{};
    if (item && item->hasValue(vid) && item->getValueTP(vid, &value))
        return value;
    return std::nullopt;
}

// Missing text and a null item both come back as an empty string, so callers cannot tell them
// apart.
zarn::String textOf(const SetupItem* item, uint16_t vid)
{
    std::u16string text;
    if (item && item->hasValue(vid))
        item->getUtf16(vid, text);
    return zarn::String(std::move(text));
}

void eraseValue(SetupItem& item, uint16_t vid)
{
    if (item.hasValue(vid))
        item.deleteValue(vid);
}

// Follows Source references until an item has none and returns that last item. An item without a
// Source reference is therefore its own source, which lets a CanSetupSignal be built straight from
// a sibling source item. Null in gives null out.
zarn::RCPtr<SetupItem> sourceOf(const zarn::RCPtr<SetupItem>& channelItem)
{
    zarn::RCPtr<SetupItem> item = channelItem;
    // A stored cycle must not hang the walk.
    for (int hops = 0; item && hops < 64; ++hops) {
        zarn::RCPtr<SetupItem> next = item->getReference(ChannelRid::Source);
        if (!next)
            break;
        item = next;
    }
    return item;
}

// The multiplexor mark can sit in a plain or a protected field, and either one counts.
bool holdsMultiplexor(const SetupItem& item)
{
    return item.hasValue(VID_CAN_DBC_MULTIPLEXOR) || item.hasValue(VID_PROTECTED_CAN_DBC_MULTIPLEXOR);
}

bool holdsMultiplexIndex(const SetupItem& item)
{
    return item.hasValue(VID_CAN_DBC_MULTIPLEX_INDEX) || item.hasValue(VID_PROTECTED_CAN_DBC_MULTIPLEX_INDEX);
}

// The plain layout with the older byte-mask form behind it.
std::optional<CanSignalSource> plainLayout(const SetupItem& item)
{
    CanSignalSource signal;
    if (readCanSourcePlain(signal, SetupItemAdaptor(item.storeItem())))
        return signal;
    return std::nullopt;
}

// A multiplexor's position in any stored form, plain first.
void copyMultiplexorPosition(SetupItem& target, const SetupItem& multiplexor)
{
    CanSignalSource layout;
    readCanSignal(layout, SetupItemAdaptor(multiplexor.storeItem()));
    target.setValueT<uint8_t>(VID_CAN_MULTIPLEX_START_BIT, static_cast<uint8_t>(layout.startBit));
    target.setValueT<uint8_t>(VID_CAN_MULTIPLEX_LENGTH, static_cast<uint8_t>(layout.length));
}

// Start bit and length are removed as a pair, because lacksMultiplexorPosition treats a position
// with either one missing as absent.
void dropMultiplexorPosition(SetupItem& item)
{
    eraseValue(item, VID_CAN_MULTIPLEX_START_BIT);
    eraseValue(item, VID_CAN_MULTIPLEX_LENGTH);
}

// 0x8000 is the identifier 0x400 shifted left by 5 bits. No protocol type is written, and isCanFd
// reads a missing one as classic, so the layout goes into the 8-bit start and length fields.
void writeDefaults(SetupItem& source)
{
    // Standard identifier 0x400, 16 bits from bit 8, big-endian, unsigned, classic.
    source.setValueT<uint16_t>(VID_CAN_OUTPUT, 0x8000);
    source.setValueT<uint8_t>(VID_CAN_DBC_LENGTH, 16);
    source.setValueT<uint8_t>(VID_CAN_DBC_START_BIT, 8);
    source.setValueT<uint8_t>(VID_BOOL, 0);
    source.setValueT<uint8_t>(VID_CAN_DBC_DATA_TYPE, 1);
}

// No stored name holds a NUL, so only the exact name counts as taken.
bool hasSourceNamed(const SetupModel& setup, const zarn::String& name)
{
    // makeUniqueName hands back the wanted name when it is free, so a different answer means that
    // a source already has it.
    UniqueNamePattern exactOnly;
    exactOnly.prefix = std::string(1, '\0');
    return setup.makeUniqueName(TID_SOURCE, name, exactOnly) != name;
}

// The setup channel a channel object presents: itself, or a unified
// channel's primary part.
SetupChannel* setupChannelOf(Channel* channel)
{
    if (!channel)
        return nullptr;
    if (SetupChannel* own = channel->setupChannel())
        return own;
    return channel->primaryChannel().get();
}

// Port indexes count from 0, and 0 and 1 are the ones accepted. Creation calls this ahead of its
// undo step, purely for the throw, so a bad port fails before the document is touched.
int portKind(int portIndex)
{
    if (portIndex == 0)
        return 2;
    if (portIndex == 1)
        return 3;
    throw zarn::InternalException(zarn::String(u"Unhandled port index"));
}

} // namespace

// --- construction ---

CanSetupSignal::CanSetupSignal(const zarn::RCPtr<SetupItem>& channelItem)
    : channelItem_(channelItem), sourceItem_(sourceOf(channelItem)),
      scalarItem_(channelItem ? channelItem->getReference(ChannelRid::Sensor) : nullptr)
{
}

// Binds to the live channel as well as its items. If the channel has no setup channel or item, the
// signal stays empty: getters then return their defaults and setters do nothing.
CanSetupSignal::CanSetupSignal(Channel& channel)
{
    SetupChannel* setupChannel = setupChannelOf(&channel);
    if (!setupChannel || !setupChannel->item())
        return;
    // Methods test this guarded pointer on each use and go back to the stored items when it is
    // null.
    channel_ = zarn::GuardedPtr<SetupChannel>(setupChannel);
    channelItem_ = setupChannel->item();
    sourceItem_ = sourceOf(channelItem_);
    scalarItem_ = channelItem_->getReference(ChannelRid::Sensor);
}

// --- creating ---

zarn::RCPtr<SetupItem> CanSetupSignal::createSource(SetupModel& setup, int portIndex, const zarn::String& name)
{
    setup.addChannel(portKind(portIndex), name);
    // addChannel's result is not used here, so the new source is found as the last TID_SOURCE item
    // of the port's equipment. Nothing else may add a source between the two calls. Null is
    // returned when the equipment or its sources are absent.
    const zarn::RCPtr<SetupItem> equipment = setup.externalEquipmentItem(portIndex);
    const int count = equipment ? equipment->itemCount(TID_SOURCE) : 0;
    zarn::RCPtr<SetupItem> source = count > 0 ? equipment->item(TID_SOURCE, count - 1) : nullptr;
    if (source)
        writeDefaults(*source);
    return source;
}

// Makes the channel and links it to the source. A null source is accepted and leaves the channel
// without a Source reference, so sourceOf later yields the channel item itself.
zarn::RCPtr<SetupItem> CanSetupSignal::createChannelItem(SetupModel& setup, const zarn::String& name,
                                                         const zarn::RCPtr<SetupItem>& source)
{
    const std::shared_ptr<setupparts::Channel> made = setup.addChannel(6, name).lock();
    // A unified channel answers through its setup channel.
    auto* channel = dynamic_cast<Channel*>(made.get());
    SetupChannel* setupChannel = setupChannelOf(channel);
    zarn::RCPtr<SetupItem> item = setupChannel ? setupChannel->item() : nullptr;
    // A failed cast, a channel without a setup channel and an item of another type all end in this
    // throw, and the caller's undo step takes the new channel back.
    if (!item || item->tid() != TID_OUTPUT)
        throw zarn::InternalException(zarn::String(u"Unexpected failure to create channel"));
    if (source)
        item->setReference(ChannelRid::Source, VID_NAME, source);
    else
        item->removeReference(ChannelRid::Source);
    return item;
}

CanSetupSignal CanSetupSignal::create(SetupModel& setup, const CanSetupSignal& templ, int portIndex)
{
    UniqueNamePattern pattern;
    // Port index 0 gives the prefix "CAN1." and index 1 gives "CAN2.".
    pattern.prefix = "CAN" + std::to_string(portIndex + 1) + ".";
    return createFromTemplate(setup, templ, portIndex, pattern);
}

// Uses the given name unchanged for both source and channel, without looking for a free one. The
// returned signal is bound to items only, not to a live channel, unlike the result of
// createFromTemplate.
CanSetupSignal CanSetupSignal::createNamed(SetupModel& setup, int portIndex, const zarn::String& name)
{
    portKind(portIndex);
    CanSetupSignal result;
    SetupUndoStep::run(setup, zarn::translate(u"Create CAN signal").str(), [&](SetupUndoScope&) {
        const zarn::RCPtr<SetupItem> source = createSource(setup, portIndex, name);
        result = CanSetupSignal(createChannelItem(setup, name, source));
    });
    return result;
}

// Picks free names, creates source and channel, binds to the live channel and then copies the
// template's layout. Name, comment, scaling values and multiplexing are not taken from the
// template.
CanSetupSignal CanSetupSignal::createFromTemplate(SetupModel& setup, const CanSetupSignal& templ, int portIndex,
                                                  const UniqueNamePattern& namePattern)
{
    portKind(portIndex);
    CanSetupSignal result;
    // A throw anywhere takes the whole creation back, the template's copy included.
    SetupUndoStep::run(setup, zarn::translate(u"Create CAN signal").str(), [&](SetupUndoScope&) {
        const zarn::String channelName = setup.uniqueItemName(TID_OUTPUT, namePattern);
        zarn::String sourceName = channelName;
        // Channel and source names are checked separately. If the channel name is free but a
        // source already uses it, the channel keeps it and the source gets a name that starts with
        // the channel name and " (" and ends with ")".
        if (hasSourceNamed(setup, channelName)) {
            UniqueNamePattern sourcePattern;
            sourcePattern.prefix = zarn::toUtf8(std::u16string_view(channelName)) + " (";
            sourcePattern.suffix = ")";
            sourceName = setup.uniqueItemName(TID_SOURCE, sourcePattern);
        }
        const zarn::RCPtr<SetupItem> source = createSource(setup, portIndex, sourceName);
        const zarn::RCPtr<SetupItem> item = createChannelItem(setup, channelName, source);

        // Pending notifications are delivered before the lookup, so that the channel model can
        // learn of the new item before it is asked for its channel.
        setup.flushNodeNotifications();
        const std::shared_ptr<setupparts::Channel> found = setup.channelForItem(item).lock();
        auto* channel = dynamic_cast<Channel*>(found.get());
        SetupChannel* setupChannel = setupChannelOf(channel);
        if (!setupChannel)
            throw zarn::InternalException(zarn::String(u"Unexpected failure to create channel"));
        ::UnifiedChannel* unified = setup.channelModel().findUnifiedChannel(*setupChannel);
        if (!unified)
            throw zarn::InternalException(zarn::String(u"Unexpected failure to create channel (2)"));
        result = CanSetupSignal(*unified);

        // A template without a channel item counts as no template, and the new signal keeps the
        // defaults from writeDefaults.
        if (templ.channelItem_) {
            // The order matters. The CAN-FD mode decides which fields and limits the layout
            // setters use: an offset of 100 survives in CAN-FD mode but would be cut to 63 in
            // classic mode. The data type comes last because setBitLength overrides the length for
            // types 2 and 3, and setDataType then applies that rule itself.
            result.setCanId(templ.canId());
            result.setCanFdMode(templ.isCanFd());
            result.setByteOrder(templ.byteOrder());
            result.setBitLength(templ.bitLength());
            result.setBitOffset(templ.bitOffset());
            result.setDataType(templ.dataType());
            return;
        }
        // A new signal joins its message's CAN-FD mode.
        const zarn::CanId id = result.canId();
        // The first other source with the same identifier decides the mode. The new signal is in
        // this list too and must be skipped, or it could answer for itself.
        for (const zarn::RCPtr<SetupItem>& sibling : result.siblings()) {
            if (sibling.get() == result.sourceItem_.get() || readItemCanId(*sibling) != id)
                continue;
            result.setCanFdMode(CanSetupSignal(sibling).isCanFd());
            break;
        }
    });
    return result;
}

// The first signal alone is asked, so the list is expected to hold signals of one message. An
// empty list gives the 8 bytes of a classic frame.
int CanSetupSignal::maxPayloadBytes(const std::vector<CanSetupSignal>& signals)
{
    return signals.empty() ? 8 : signals.front().payloadBytes();
}

// --- reading ---

zarn::String CanSetupSignal::name() const
{
    if (const SetupChannel* live = channel_.get()) {
        SetupModel* setup = channelItem_ ? channelItem_->setup() : nullptr;
        auto* model = setup ? dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
        if (const channels::UnifiedChannel* unified = model ? model->findUnified(*live) : nullptr)
            return unified->name();
    }
    return storedName();
}

zarn::String CanSetupSignal::storedName() const
{
    if (const SetupChannel* live = channel_.get())
        return live->name();
    return textOf(channelItem_.get(), VID_NAME);
}

zarn::String CanSetupSignal::comment() const
{
    return textOf(sourceItem_.get(), VID_COMMENT);
}

// Falls back to the name, so a signal without a comment still has something to show.
zarn::String CanSetupSignal::description() const
{
    const zarn::String text = comment();
    return text.empty() ? name() : text;
}

// A signal without a source reports 0, which is also a possible identifier, so 0 alone does not
// prove that the source is missing.
zarn::CanId CanSetupSignal::canId() const
{
    return sourceItem_ ? readItemCanId(*sourceItem_) : 0;
}

// A missing protocol type compares unequal to kProtocolFd, so it reads as classic.
bool CanSetupSignal::isCanFd() const
{
    return read<uint16_t>(sourceItem_.get(), VID_PROTOCOL_TYPE) == kProtocolFd;
}

zarn::CanEndian CanSetupSignal::byteOrder() const
{
    return read<uint8_t>(sourceItem_.get(), VID_BOOL).value_or(0) != 0 ? zarn::CanEndian::Intel
                                                                        : zarn::CanEndian::Motorola;
}

// Codes 0 and 1 are the signed and unsigned types, while 2 and 3 fix the length at 32 and 64 bits,
// as setDataType applies them. A present but unreadable field gives 1; without the field the older
// layout decides, and failing that the answer is 0.
uint8_t CanSetupSignal::dataType() const
{
    if (!sourceItem_)
        return 0;
    if (sourceItem_->hasValue(VID_CAN_DBC_DATA_TYPE))
        return read<uint8_t>(sourceItem_.get(), VID_CAN_DBC_DATA_TYPE).value_or(1);
    const std::optional<CanSignalSource> layout = plainLayout(*sourceItem_);
    return layout ? layout->dataType : 0;
}

// The 16-bit field used for CAN-FD is tried before the 8-bit one, then the older layout. A
// leftover 16-bit value would therefore hide a newer 8-bit one, which is why writeCanFdMode erases
// the pair it does not use.
uint16_t CanSetupSignal::bitLength() const
{
    if (!sourceItem_)
        return 0;
    if (const auto length = read<uint16_t>(sourceItem_.get(), VID_CAN_DBC_LENGTH_16))
        return *length;
    if (const auto length = read<uint8_t>(sourceItem_.get(), VID_CAN_DBC_LENGTH))
        return *length;
    const std::optional<CanSignalSource> layout = plainLayout(*sourceItem_);
    return layout ? layout->length : 0;
}

// Same search order as bitLength, so start and length come from the same generation of fields as
// long as they are written in pairs.
uint16_t CanSetupSignal::bitOffset() const
{
    if (!sourceItem_)
        return 0;
    if (const auto start = read<uint16_t>(sourceItem_.get(), VID_CAN_DBC_START_BIT_16))
        return *start;
    if (const auto start = read<uint8_t>(sourceItem_.get(), VID_CAN_DBC_START_BIT))
        return *start;
    const std::optional<CanSignalSource> layout = plainLayout(*sourceItem_);
    return layout ? layout->startBit : 0;
}

// The result depends on offset, length and byte order together, so a value kept by a caller goes
// stale when any of the three changes.
uint16_t CanSetupSignal::dbcStartBit() const
{
    return static_cast<uint16_t>(
        zarn::motorolaStartBitFromOther(bitOffset(), bitLength(), static_cast<int>(byteOrder())));
}

// A missing scalar reads as multiplier 1 and offset 0, which leaves the value unscaled.
double CanSetupSignal::multiplier() const
{
    return read<double>(scalarItem_.get(), VID_MULTIPLIER).value_or(1.0);
}

double CanSetupSignal::offset() const
{
    return read<double>(scalarItem_.get(), VID_OFFSET).value_or(0.0);
}

bool CanSetupSignal::isSigned() const
{
    return read<uint8_t>(scalarItem_.get(), VID_SIGNED).value_or(0) != 0;
}

bool CanSetupSignal::readItemReciprocal() const
{
    return read<uint8_t>(scalarItem_.get(), VID_RECIPROCAL).value_or(0) != 0;
}

// The multiplexor mark is tested first, so it wins on an item that also holds an index.
uint8_t CanSetupSignal::multiplexMode() const
{
    if (!sourceItem_)
        return CanMultiplexor::None;
    if (holdsMultiplexor(*sourceItem_))
        return CanMultiplexor::Multiplexor;
    return holdsMultiplexIndex(*sourceItem_) ? CanMultiplexor::Multiplexed : CanMultiplexor::None;
}

// The plain index is preferred over the protected one. The fallback 0 is also a usable index, so
// multiplexMode has to tell whether the signal is multiplexed at all.
uint32_t CanSetupSignal::multiplexIndex() const
{
    if (const auto index = read<uint32_t>(sourceItem_.get(), VID_CAN_DBC_MULTIPLEX_INDEX))
        return *index;
    return read<uint32_t>(sourceItem_.get(), VID_PROTECTED_CAN_DBC_MULTIPLEX_INDEX).value_or(0);
}

zarn::String CanSetupSignal::multiplexText() const
{
    // A protected signal shows a dash in place of its multiplex details. That covers a signal
    // without a source too, since isProtected returns true for it.
    if (isProtected())
        return zarn::String(u"-");
    switch (multiplexMode()) {
    case CanMultiplexor::Multiplexor:
        return zarn::translate(u"Multiplexor").str();
    case CanMultiplexor::Multiplexed:
        return zarn::translate(u"m=%0").arg(zarn::String::number(static_cast<long long>(multiplexIndex()))).str();
    default:
        return zarn::translate(u"Off").str();
    }
}

zarn::String CanSetupSignal::multiplexTooltip() const
{
    if (isProtected())
        return zarn::String(u"-");
    switch (multiplexMode()) {
    case CanMultiplexor::Multiplexor:
        return zarn::translate(u"This signal is the multiplexor for this CAN frame").str();
    case CanMultiplexor::Multiplexed: {
        const uint32_t index = multiplexIndex();
        // A 32-bit index needs at most 8 hex digits plus the terminator, so 16 characters suffice.
        // Index 10 is shown as "10 (0xA)".
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(index));
        return zarn::translate(u"Multiplex Index: %0 (0x%1)")
            .arg(zarn::String::number(static_cast<long long>(index)))
            .arg(hex)
            .str();
    }
    default:
        return {};
    }
}

// Returns the sources of the same type under the same parent, this signal's own included. They can
// belong to different messages, so callers compare identifiers. Without a source or parent the
// list is empty.
std::vector<zarn::RCPtr<SetupItem>> CanSetupSignal::siblings() const
{
    const zarn::RCPtr<SetupItem> parent = sourceItem_ ? sourceItem_->parentItem() : nullptr;
    const zarn::RCPtr<SetupGroup> group = parent ? parent->group(sourceItem_->tid(), 0) : nullptr;
    return group ? group->items() : std::vector<zarn::RCPtr<SetupItem>>();
}

zarn::RCPtr<SetupItem> CanSetupSignal::findMultiplexorItem() const
{
    const zarn::CanId id = canId();
    for (const zarn::RCPtr<SetupItem>& item : siblings())
        if (item && holdsMultiplexor(*item) && readItemCanId(*item) == id)
            return item;
    return nullptr;
}

// True only when there is a multiplexor to copy from. A multiplexed signal without one is meant to
// have no position, as dropMultiplexorPosition leaves it.
bool CanSetupSignal::lacksMultiplexorPosition() const
{
    return isMultiplexed() && findMultiplexorItem() &&
           (!sourceItem_->hasValue(VID_CAN_MULTIPLEX_START_BIT) || !sourceItem_->hasValue(VID_CAN_MULTIPLEX_LENGTH));
}

std::optional<double> CanSetupSignal::initialValue() const
{
    return read<double>(sourceItem_.get(), VID_INITIAL_VALUE_DOUBLE);
}

zarn::String CanSetupSignal::initialValueText() const
{
    const std::optional<double> value = initialValue();
    if (!value)
        return zarn::String(u"-");
    // The stream's default of six significant digits applies, so 1234.5678 is shown as 1234.57.
    // Use initialValue for the exact number.
    std::ostringstream text;
    text << *value;
    return zarn::fromUtf8(text.str());
}

// Any one protected field is enough. A signal without a source also counts as protected, so its
// details are not presented as readable.
bool CanSetupSignal::isProtected() const
{
    if (!sourceItem_)
        return true;
    for (const uint16_t vid : {VID_PROTECTED_CANCODE, VID_PROTECTED_EXT_CAN_CODE, VID_PROTECTED_CAN_DBC_DATA_TYPE,
                               VID_PROTECTED_CAN_DBC_LENGTH})
        if (sourceItem_->hasValue(vid))
            return true;
    return false;
}

bool CanSetupSignal::isPredefined() const
{
    // While a channel is live its flags decide, not the item, so a change to the stored flag shows
    // here only after the channel reloads. markPredefined does that reload.
    if (const SetupChannel* live = channel_.get())
        return (live->kindFlags() & kPredefinedFlag) != 0;
    return read<uint8_t>(channelItem_.get(), VID_PREDEFINED).value_or(0) != 0;
}

uint16_t CanSetupSignal::obdiiPid() const
{
    // The 16-bit PID takes precedence over the 8-bit one, and 0 means that neither is stored.
    if (const auto pid = read<uint16_t>(sourceItem_.get(), VID_EXTENDED_OBDII_PID))
        return *pid;
    return read<uint8_t>(sourceItem_.get(), VID_OBDII_PID).value_or(0);
}

uint8_t CanSetupSignal::obdiiSize() const
{
    return read<uint8_t>(sourceItem_.get(), VID_EXTENDED_OBDII_SIZE).value_or(0);
}

uint8_t CanSetupSignal::obdiiMode() const
{
    return read<uint8_t>(sourceItem_.get(), VID_OBDII_MODE).value_or(1);
}

uint8_t CanSetupSignal::requestRate() const
{
    return read<uint8_t>(sourceItem_.get(), VID_REL_RATE).value_or(2);
}

// The live channel's units win over those stored on the item. An empty UnitID comes back when
// there is no setup to ask.
zarn::units::UnitID CanSetupSignal::units() const
{
    if (const SetupChannel* live = channel_.get())
        return live->units();
    SetupModel* setup = channelItem_ ? channelItem_->setup() : nullptr;
    return setup ? setup->unitOfValue(*channelItem_, VID_UNITS) : zarn::units::UnitID();
}

zarn::String CanSetupSignal::unitsDisplay() const
{
    SetupModel* setup = channelItem_ ? channelItem_->setup() : nullptr;
    if (!setup)
        return {};
    // The user's preferred unit is chosen first and its symbol looked up after, so the text names
    // the unit shown rather than the one stored. Without a unit system the unit's main part stands
    // in for the symbol.
    zarn::units::UnitID shown = units();
    if (const std::shared_ptr<setupparts::UnitPreferencesModel> preferences = setup->unitPreferences())
        shown = preferences->preferredUnits(shown);
    if (const std::shared_ptr<zarn::units::UnitSystem> system = setup->unitSystem())
        return system->active().unitSymbol(shown);
    return shown.mainPart;
}

zarn::String CanSetupSignal::filterText() const
{
    if (!channelItem_ || !channelItem_->isValid())
        return {};
    return InputModifierChain(channelItem_, ChannelRid::Source).filterSummary();
}

bool CanSetupSignal::isForChannel(Channel& channel) const
{
    return channelItem_ && channel.channelForItem(channelItem_).get() != nullptr;
}

// --- editing ---

template <class Fn>
void CanSetupSignal::edit(const char16_t* label, Fn&& fn)
{
    // The callback runs only when the source item exists and belongs to a setup. Callbacks rely on
    // this and dereference sourceItem_ without a check of their own.
    SetupModel* setup = sourceItem_ ? sourceItem_->setup() : nullptr;
    if (!setup)
        return;
    // A throw part-way takes the half written back with the step.
    SetupUndoStep::run(*setup, zarn::translate(label).arg(name()).str(), [&](SetupUndoScope&) { fn(); });
}

template <class Fn>
void CanSetupSignal::editScalar(const char16_t* label, Fn&& fn)
{
    SetupModel* setup = scalarItem_ ? scalarItem_->setup() : nullptr;
    if (!setup)
        return;
    SetupUndoStep::run(*setup, zarn::translate(label).arg(name()).str(), [&](SetupUndoScope&) {
        // A shared scalar is copied first, so the other channels keep theirs.
        zarn::RCPtr<SetupItem> own;
        // Unsharing goes through the live channel when there is one, otherwise through the item.
        // It has to come before the callback, and scalarItem_ must point at the copy, or the write
        // would land on the scalar that other channels use.
        if (SetupChannel* live = channel_.get())
            own = live->unshareSensor();
        else if (channelItem_)
            own = SetupChannel::unshareSensorOf(channelItem_);
        if (own)
            scalarItem_ = own;
        fn(*scalarItem_);
    });
}

// Multiplexor mark and index exclude each other, so setting one erases the other. The index
// argument matters for Multiplexed alone, and a mode above that throws before an undo step opens.
void CanSetupSignal::setMultiplexMode(uint8_t mode, uint32_t index)
{
    if (!sourceItem_)
        return;
    if (mode > CanMultiplexor::Multiplexed)
        throw zarn::InternalException(zarn::String(u"Unexpected multiplex mode value"));
    edit(u"Set multiplex mode on %0", [&] {
        SetupItem& source = *sourceItem_;
        if (mode == CanMultiplexor::None) {
            eraseValue(source, VID_CAN_DBC_MULTIPLEXOR);
            eraseValue(source, VID_CAN_DBC_MULTIPLEX_INDEX);
            // Dropped here because updateMultiplexLayout visits only items that hold an index, and
            // this one no longer does.
            dropMultiplexorPosition(source);
        } else if (mode == CanMultiplexor::Multiplexor) {
            eraseValue(source, VID_CAN_DBC_MULTIPLEX_INDEX);
            source.setValueT<uint8_t>(VID_CAN_DBC_MULTIPLEXOR, 1);
        } else {
            eraseValue(source, VID_CAN_DBC_MULTIPLEXOR);
            source.setValueT<uint32_t>(VID_CAN_DBC_MULTIPLEX_INDEX, index);
        }
        // The whole layout is redone, since turning a multiplexor on or off changes the position
        // that the other signals of its message must carry.
        updateMultiplexLayout();
    });
}

void CanSetupSignal::setUnits(const zarn::units::UnitID& unit)
{
    SetupModel* setup = channelItem_ ? channelItem_->setup() : nullptr;
    if (!setup)
        return;
    SetupUndoStep::run(*setup, zarn::translate(u"Set Units on %0").arg(name()).str(), [&](SetupUndoScope&) {
        // Without a live channel the setup is asked for the one that presents the item. If none is
        // found, no units are written.
        SetupChannel* channel = channel_.get();
        if (!channel) {
            const std::shared_ptr<setupparts::Channel> found = setup->channelForItem(channelItem_).lock();
            channel = setupChannelOf(dynamic_cast<Channel*>(found.get()));
        }
        if (channel)
            channel->setUnits(unit);
        // The units may have given the channel its own scalar.
        scalarItem_ = channelItem_->getReference(ChannelRid::Sensor);
    });
}

void CanSetupSignal::setOffset(double value)
{
    editScalar(u"Set Offset on %0", [&](SetupItem& scalar) { scalar.setValueT<double>(VID_OFFSET, value); });
}

void CanSetupSignal::setMultiplier(double value)
{
    // The label as the program has always shown it.
    editScalar(u"Set Multipler on %0", [&](SetupItem& scalar) { scalar.setValueT<double>(VID_MULTIPLIER, value); });
}

void CanSetupSignal::setSigned(bool value)
{
    editScalar(u"Set Signed Scaling on %0",
               [&](SetupItem& scalar) { scalar.setValueT<uint8_t>(VID_SIGNED, value ? 1 : 0); });
}

void CanSetupSignal::setReciprocal(bool value)
{
    editScalar(u"Set Reciprocal Scaling on %0",
               [&](SetupItem& scalar) { scalar.setValueT<uint8_t>(VID_RECIPROCAL, value ? 1 : 0); });
}

// Changes the flag alone; the stored start bit and length keep their numbers and are read under
// the new order.
void CanSetupSignal::setByteOrder(zarn::CanEndian order)
{
    edit(u"Set Byte Order on %0",
         [&] { sourceItem_->setValueT<uint8_t>(VID_BOOL, order == zarn::CanEndian::Intel ? 1 : 0); });
}

// Moves the layout between the 8-bit and 16-bit fields. The caller must have a source item and an
// open undo step.
void CanSetupSignal::writeCanFdMode(bool fd)
{
    // Both are read before any write, because the getters look at the very fields that are
    // replaced below.
    const uint16_t start = bitOffset();
    const uint16_t length = bitLength();
    SetupItem& source = *sourceItem_;
    source.setValueT<uint16_t>(VID_PROTOCOL_TYPE, fd ? kProtocolFd : kProtocolClassic);
    if (!source.hasValue(VID_CAN_DBC_DATA_TYPE))
        source.setValueT<uint8_t>(VID_CAN_DBC_DATA_TYPE, 1);
    if (fd) {
        source.setValueT<uint16_t>(VID_CAN_DBC_START_BIT_16, start);
        source.setValueT<uint16_t>(VID_CAN_DBC_LENGTH_16, length);
        eraseValue(source, VID_CAN_DBC_START_BIT);
        eraseValue(source, VID_CAN_DBC_LENGTH);
    } else {
        // A classic frame holds 64 bits: a layout past them is pulled in.
        source.setValueT<uint8_t>(VID_CAN_DBC_START_BIT, static_cast<uint8_t>(std::min<uint16_t>(start, 63)));
        source.setValueT<uint8_t>(VID_CAN_DBC_LENGTH, static_cast<uint8_t>(std::min<uint16_t>(length, 64)));
        // These must go, or bitOffset and bitLength would keep returning the CAN-FD values ahead
        // of the classic ones just written.
        eraseValue(source, VID_CAN_DBC_START_BIT_16);
        eraseValue(source, VID_CAN_DBC_LENGTH_16);
    }
}

void CanSetupSignal::setCanFdMode(bool fd)
{
    // Asking for the current mode returns early, so no empty undo step is recorded.
    if (!sourceItem_ || fd == isCanFd())
        return;
    edit(fd ? u"Set CAN-FD mode on %0" : u"Set CAN mode on %0", [&] { writeCanFdMode(fd); });
}

void CanSetupSignal::setMessageCanFdMode(bool fd)
{
    if (!sourceItem_ || !sourceItem_->parentItem())
        return;
    SetupModel* setup = channelItem_ ? channelItem_->setup() : nullptr;
    if (!setup)
        return;
    const zarn::CanId id = canId();
    const zarn::String label = zarn::translate(fd ? u"Set CAN-FD mode on Message %0" : u"Set CAN mode on Message %0")
                                   .arg(zarn::canIdToHashText(id))
                                   .str();
    // One outer step covers the message, so all its signals change mode together. Siblings with
    // another identifier are left alone, and those already in the wanted mode return early from
    // setCanFdMode.
    SetupUndoStep::run(*setup, label, [&](SetupUndoScope&) {
        for (const zarn::RCPtr<SetupItem>& item : siblings()) {
            CanSetupSignal signal(item);
            if (signal.canId() == id)
                signal.setCanFdMode(fd);
        }
    });
}

// Turns a layout known only in an older form into explicit 8-bit fields, so that changing one part
// afterwards keeps the other two. The values are all read before the first write, as the getters
// prefer these fields once they exist. Needs a source item.
void CanSetupSignal::materialiseLayout()
{
    const uint16_t start = bitOffset();
    const uint16_t length = bitLength();
    const uint8_t type = dataType();
    sourceItem_->setValueT<uint8_t>(VID_CAN_DBC_START_BIT, static_cast<uint8_t>(start));
    sourceItem_->setValueT<uint8_t>(VID_CAN_DBC_LENGTH, static_cast<uint8_t>(length));
    sourceItem_->setValueT<uint8_t>(VID_CAN_DBC_DATA_TYPE, type);
}

void CanSetupSignal::setDataType(uint8_t type)
{
    edit(u"Set DBC Data Type on %0", [&] {
        if (!sourceItem_->hasValue(VID_CAN_DBC_DATA_TYPE))
            materialiseLayout();
        // Stored before the calls below, because setBitLength reads the type back to decide the
        // length. Types 0 and 1 keep the length and set the scalar's signed flag instead.
        sourceItem_->setValueT<uint8_t>(VID_CAN_DBC_DATA_TYPE, type);
        if (type == 3)
            setBitLength(64);
        else if (type == 2)
            setBitLength(32);
        else if (type == 1)
            setSigned(false);
        else if (type == 0)
            setSigned(true);
    });
}

void CanSetupSignal::setBitLength(uint16_t length)
{
    edit(u"Set Bit Length on %0", [&] {
        const uint8_t type = dataType();
        // Type 3 forces 64 bits and type 2 forces 32, whatever was asked for; other types take the
        // request up to 64. A request for 80 becomes 64, and a request for 16 with type 2 becomes
        // 32.
        const uint16_t used = type == 3 ? 64 : type == 2 ? 32 : std::min<uint16_t>(length, 64);
        if (isCanFd()) {
            sourceItem_->setValueT<uint16_t>(VID_CAN_DBC_LENGTH_16, used);
        } else {
            if (!sourceItem_->hasValue(VID_CAN_DBC_LENGTH))
                materialiseLayout();
            sourceItem_->setValueT<uint8_t>(VID_CAN_DBC_LENGTH, static_cast<uint8_t>(used));
        }
        // Multiplexed signals carry their own copy of this position, which would be out of date
        // after the change.
        if (isMultiplexor())
            updateMultiplexLayout();
    });
}

// The highest bit of a 64-byte CAN-FD frame is 64 * 8 - 1 = 511, and that of an 8-byte classic
// frame is 63. Larger offsets are pulled down to that limit: 600 becomes 511 or 63.
void CanSetupSignal::setBitOffset(uint16_t offset)
{
    edit(u"Set Bit Offset on %0", [&] {
        if (!sourceItem_->hasValue(VID_CAN_DBC_START_BIT) && !sourceItem_->hasValue(VID_CAN_DBC_START_BIT_16))
            materialiseLayout();
        if (isCanFd())
            sourceItem_->setValueT<uint16_t>(VID_CAN_DBC_START_BIT_16, std::min<uint16_t>(offset, 511));
        else
            sourceItem_->setValueT<uint8_t>(VID_CAN_DBC_START_BIT,
                                            static_cast<uint8_t>(std::min<uint16_t>(offset, 63)));
        if (isMultiplexor())
            updateMultiplexLayout();
    });
}

void CanSetupSignal::clearInitialValue()
{
    edit(u"Clear Initial Value on %0", [&] { eraseValue(*sourceItem_, VID_INITIAL_VALUE_DOUBLE); });
}

void CanSetupSignal::setInitialValue(double value)
{
    edit(u"Set Initial Value on %0", [&] { sourceItem_->setValueT<double>(VID_INITIAL_VALUE_DOUBLE, value); });
}

// Empty text and the dash from initialValueText both clear the value. Text that is not a number
// returns false and leaves the stored value as it was, as does a signal without a source.
bool CanSetupSignal::setInitialValueText(const zarn::String& text)
{
    if (!sourceItem_)
        return false;
    if (text.empty() || text == zarn::String(u"-")) {
        clearInitialValue();
        return true;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return false;
    setInitialValue(value);
    return true;
}

void CanSetupSignal::setCanId(zarn::CanId id)
{
    edit(u"Set CAN ID on %0", [&] {
        // Written first, because both refreshes below match signals to multiplexors by the stored
        // identifier. A multiplexed signal needs just its own copy renewed, while a moved
        // multiplexor affects the signals of the message it left and of the one it joined.
        writeItemCanId(*sourceItem_, id);
        // The signal may have moved to another message.
        if (isMultiplexed())
            refreshMultiplexorPosition();
        else if (isMultiplexor())
            updateMultiplexLayout();
    });
}

// The comment lives on the source item, where comment and description read it. No undo step is
// opened here, so a caller that wants one must provide it.
void CanSetupSignal::setComment(const zarn::String& text)
{
    if (sourceItem_)
        sourceItem_->setStringIfChanged(VID_COMMENT, text);
}

void CanSetupSignal::setRequestRate(uint8_t rate)
{
    if (sourceItem_)
        sourceItem_->setValueT<uint8_t>(VID_REL_RATE, rate);
}

// A unified channel is renamed through its model. Otherwise the items are written directly: the
// name "Speed" gives the channel item "Speed" and the source "Speed - CAN".
void CanSetupSignal::setName(const zarn::String& name)
{
    if (!channelItem_)
        return;
    if (SetupChannel* live = channel_.get()) {
        SetupModel* setup = channelItem_->setup();
        auto* model = setup ? dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
        auto* unified = model ? model->findUnified(*live) : nullptr;
        if (unified) {
            model->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(unified), name);
            return;
        }
    }
    channelItem_->setUtf8(VID_NAME, zarn::toUtf8(std::u16string_view(name)).c_str());
    // When the item is its own source, the second write is skipped, or the suffix would replace
    // the name just set.
    if (sourceItem_ && sourceItem_.get() != channelItem_.get())
        sourceItem_->setUtf8(VID_NAME, (zarn::toUtf8(std::u16string_view(name)) + " - CAN").c_str());
}

void CanSetupSignal::markPredefined()
{
    if (!sourceItem_)
        return;
    sourceItem_->setValueT<uint8_t>(VID_PREDEFINED, 1);
    if (channelItem_)
        channelItem_->setValueT<uint8_t>(VID_PREDEFINED, 1);
    // The channel takes its flags from its item.
    if (SetupChannel* live = channel_.get())
        live->reload();
}

// Removes the signal through its unified channel and then clears every handle, so later getters
// give defaults and setters do nothing. A channel without a unified channel throws before anything
// is removed.
void CanSetupSignal::erase()
{
    if (!channelItem_)
        return;
    SetupModel* setup = channelItem_->setup();
    if (!setup)
        return;
    ::UnifiedChannel* unified = nullptr;
    if (SetupChannel* live = channel_.get()) {
        unified = setup->channelModel().findUnifiedChannel(*live);
    } else {
        const std::shared_ptr<setupparts::Channel> found = setup->channelForItem(channelItem_).lock();
        auto* channel = dynamic_cast<Channel*>(found.get());
        if (!channel) {
            // No live channel: the item goes by the document's own removal.
            channelItem_->remove();
            channelItem_ = sourceItem_ = scalarItem_ = nullptr;
            return;
        }
        if (SetupChannel* setupChannel = setupChannelOf(channel))
            unified = setup->channelModel().findUnifiedChannel(*setupChannel);
    }
    if (!unified)
        throw zarn::Exception(zarn::String(u"CanSetupSignal::erase without unified channel"));
    unified->remove();
    // The handles are cleared after the removal, so this signal does not go on using the removed
    // channel or its items.
    channel_ = nullptr;
    channelItem_ = sourceItem_ = scalarItem_ = nullptr;
}

// Renews this signal's own copy and leaves its siblings alone. The position is dropped when the
// message has no multiplexor, so no copy of a former one stays behind. Needs a source item.
void CanSetupSignal::refreshMultiplexorPosition()
{
    SetupItem& source = *sourceItem_;
    if (!isMultiplexor() && !isMultiplexed()) {
        dropMultiplexorPosition(source);
        return;
    }
    if (const zarn::RCPtr<SetupItem> multiplexor = findMultiplexorItem())
        copyMultiplexorPosition(source, *multiplexor);
    else
        dropMultiplexorPosition(source);
}

// Works over the siblings of all messages in two passes, because a multiplexor may be listed after
// the signals that depend on it. If the multiplexor of 0x100 has start 0 and length 8, the indexed
// signals of 0x100 get 0 and 8, and an indexed signal of 0x200 without a multiplexor loses its
// position.
void CanSetupSignal::updateMultiplexLayout()
{
    std::map<zarn::CanId, zarn::RCPtr<SetupItem>> multiplexors;
    std::vector<zarn::RCPtr<SetupItem>> multiplexed;
    for (const zarn::RCPtr<SetupItem>& item : siblings()) {
        if (!item)
            continue;
        // A later multiplexor of the same message wins.
        if (holdsMultiplexor(*item))
            multiplexors[readItemCanId(*item)] = item;
        if (holdsMultiplexIndex(*item))
            multiplexed.push_back(item);
    }
    for (const zarn::RCPtr<SetupItem>& item : multiplexed) {
        const auto found = multiplexors.find(readItemCanId(*item));
        if (found != multiplexors.end())
            copyMultiplexorPosition(*item, *found->second);
        else
            dropMultiplexorPosition(*item);
    }
}

} // namespace can
