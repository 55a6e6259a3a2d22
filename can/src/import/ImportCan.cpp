#include <can/import/ImportCan.h>

#include <can/import/CanSignalUnits.h>
#include <can/records/CanDbcData.h>
#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>

#include <opalite/CanSource.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsModel.h"

#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace can {

namespace {

// Flat: an import looks names up several times a signal, and a node per
// entry would cost a cache miss more each time once the maps outgrow the
// caches.
using ItemMap = boost::unordered_flat_map<zarn::String, zarn::RCPtr<SetupItem>, std::hash<std::u16string>>;

ImportCan::ConflictHandler& defaultHandler()
{
    static ImportCan::ConflictHandler handler;
    return handler;
}

zarn::String nameOf(const SetupItem& item)
{
    std::u16string text;
    item.getUtf16(VID_NAME, text);
    return zarn::String(text);
}

template <class T>
void write(SetupItem& item, uint16_t vid, T value)
{
    if (!item.insertValueT<T>(vid, value))
        throw zarn::InternalException(zarn::String(u"ImportCan: the store refused a value"));
}

void writeText(SetupItem& item, uint16_t vid, const zarn::String& text)
{
    if (!item.setUtf16(vid, text.c_str()))
        throw zarn::InternalException(zarn::String(u"ImportCan: the store refused a text"));
}

// A channel of no unit stores none, as the channel list leaves a new one.
void writeUnits(SetupItem& channel, const zarn::String& units)
{
    if (!units.empty())
        writeText(channel, VID_UNITS, units);
}

zarn::RCPtr<SetupItem> append(const zarn::RCPtr<SetupItem>& parent, uint16_t tid)
{
    zarn::RCPtr<SetupItem> item = parent ? parent->appendChild(tid) : nullptr;
    if (!item)
        throw zarn::InternalException(zarn::String(u"ImportCan: the store refused an item"));
    return item;
}

// So many signals' items are handed to the channel layer at a time: a few
// hundred items, which stay in the caches until it reads them.
constexpr int kSignalsPerFlush = 64;

// A name that NaN, too, counts as different from.
bool differs(double value, double expected) { return !(value == expected); }

} // namespace

struct ImportCan::State {
    uint16_t littleEndianVid = VID_BOOL;
    uint16_t startBitVid = VID_CAN_DBC_START_BIT;
    uint16_t lengthVid = VID_CAN_DBC_LENGTH;
    uint16_t multiplexorVid = VID_CAN_DBC_MULTIPLEXOR;
    uint16_t multiplexIndexVid = VID_CAN_DBC_MULTIPLEX_INDEX;
    uint16_t dataTypeVid = VID_CAN_DBC_DATA_TYPE;
    bool protectedIds = false;
    bool supportsCanFd = false;
    ItemMap channelsByName;
    ItemMap sourcesByName;
    // The sources this run made: one of them is never replaced or asked
    // about, a later signal of its name takes a copy's name.
    boost::unordered_flat_set<const SetupItem*> madeSources;
    // Holds the items the pointer sets name, so no address is reused.
    std::vector<zarn::RCPtr<SetupItem>> held;
    zarn::RCPtr<SetupItem> unityScalar;
    zarn::RCPtr<SetupItem> portItem;
    zarn::RCPtr<SetupItem> displayItem;
    // Made on first use; the system keeps the table alive.
    std::shared_ptr<zarn::units::UnitSystem> unitSystem;
    std::optional<CanSignalUnits> units;
    // Signals imported since the channel layer last took the new items in.
    int unflushed = 0;
    // The run made or replaced a multiplexor or a multiplexed signal, or took
    // sources away: the multiplexor positions may have moved.
    bool multiplexingChanged = false;
};

void ImportCan::setDefaultConflictHandler(ConflictHandler handler) { defaultHandler() = std::move(handler); }
const ImportCan::ConflictHandler& ImportCan::defaultConflictHandler() { return defaultHandler(); }

ImportCan::ImportCan(const UserTask& task, int port, ConflictHandler handler)
    : task_(task), setup_(task.setup()), conflictHandler_(std::move(handler)), port_(port),
      progress_(std::make_shared<zarn::Signal<double>>()), state_(std::make_unique<State>())
{
    if (!setup_)
        throw zarn::InternalException(zarn::String(u"ImportCan: the task has no setup"));
    if (!conflictHandler_)
        conflictHandler_ = defaultConflictHandler();
    state_->supportsCanFd = setup_->displayTypeInfo().hasCANFD;
}

ImportCan::~ImportCan() = default;

void ImportCan::run()
{
    SetupModel& setup = *setup_;
    const int position = setup.undoPosition();
    try {
        SetupUndoScope scope(setup, zarn::translate(u"Import CAN data").str());
        selectValueIds();
        collectChannels();
        collectSources();
        {
            // What is written into the items the import adds, by the channel
            // layer and the multiplexor refresh too, is undone and redone with
            // them and told by their insertion: one command per item.
            SetupModel::NewItemsScope newItems(setup);
            importSelected();
            setup.flushChannelChanges();
            refreshMultiplexors();
        }
        scope.close();
    } catch (const zarn::OperationAbortedException&) {
        setup.undoTo(position);
        return;
    } catch (...) {
        // A failed import is taken back whole, like a cancelled one; the
        // caller reports why.
        setup.undoTo(position);
        throw;
    }
}

void ImportCan::selectValueIds()
{
    State& s = *state_;
    s.protectedIds = isProtected();
    if (s.protectedIds) {
        s.littleEndianVid = VID_PROTECTED_LITTLE_ENDIAN;
        s.startBitVid = VID_PROTECTED_CAN_DBC_START_BIT;
        s.lengthVid = VID_PROTECTED_CAN_DBC_LENGTH;
        s.multiplexorVid = VID_PROTECTED_CAN_DBC_MULTIPLEXOR;
        s.multiplexIndexVid = VID_PROTECTED_CAN_DBC_MULTIPLEX_INDEX;
        s.dataTypeVid = VID_PROTECTED_CAN_DBC_DATA_TYPE;
    } else {
        s.littleEndianVid = VID_BOOL;
        s.startBitVid = VID_CAN_DBC_START_BIT;
        s.lengthVid = VID_CAN_DBC_LENGTH;
        s.multiplexorVid = VID_CAN_DBC_MULTIPLEXOR;
        s.multiplexIndexVid = VID_CAN_DBC_MULTIPLEX_INDEX;
        s.dataTypeVid = VID_CAN_DBC_DATA_TYPE;
    }
}

void ImportCan::collectChannels()
{
    State& s = *state_;
    s.displayItem = setup_->rootItem();
    if (!s.displayItem)
        throw zarn::InternalException(zarn::String(u"ImportCan: the setup has no display item"));
    const zarn::RCPtr<SetupGroup> outputs = s.displayItem->group(TID_OUTPUT, 0);
    for (const zarn::RCPtr<SetupItem>& item : outputs ? outputs->items() : std::vector<zarn::RCPtr<SetupItem>>())
        if (item)
            s.channelsByName[nameOf(*item)] = item;
}

void ImportCan::collectSources()
{
    State& s = *state_;
    s.portItem = setup_->canPortItem(port_);
    if (!s.portItem)
        throw zarn::InternalException(zarn::String(u"ImportCan: the setup has no such CAN port"));
    const zarn::RCPtr<SetupGroup> own = s.portItem->group(TID_SOURCE, 0);
    for (const zarn::RCPtr<SetupItem>& source : own ? own->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
        portSources.insert(source.get());
        s.held.push_back(source);
    }
    const zarn::RCPtr<SetupItem> root = setup_->storeRootItem();
    for (int g = 0; root && g < root->groupCount(); ++g) {
        const zarn::RCPtr<SetupGroup> group = root->groupAt(g);
        for (const zarn::RCPtr<SetupItem>& holder : group ? group->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
            const zarn::RCPtr<SetupGroup> sources = holder ? holder->group(TID_SOURCE, 0) : nullptr;
            for (const zarn::RCPtr<SetupItem>& source :
                 sources ? sources->items() : std::vector<zarn::RCPtr<SetupItem>>())
                if (source)
                    s.sourcesByName[nameOf(*source)] = source;
        }
    }
}

void ImportCan::expectSignals(size_t count)
{
    State& s = *state_;
    // Grown a signal at a time, each table would be built again several
    // times over, reading every name back from memory each time.
    s.sourcesByName.reserve(s.sourcesByName.size() + count);
    // A channel, and for a value table its ":Value" twin.
    s.channelsByName.reserve(s.channelsByName.size() + 2 * count);
    s.madeSources.reserve(s.madeSources.size() + count);
    s.held.reserve(s.held.size() + count);
}

zarn::RCPtr<SetupItem> ImportCan::importSignal(const sdb::signal& signal, uint32_t word)
{
    zarn::String name = zarn::fromUtf8(std::string_view(signal.info().name));
    zarn::RCPtr<SetupItem> source = createSource(name, signal, word);
    zarn::RCPtr<SetupItem> channel = source ? createChannel(source, name, signal) : nullptr;
    // The channel layer takes the new items in while they are still in the
    // caches: left to the end of a large import, its pass over them all
    // reads each item back from memory.
    if (channel && ++state_->unflushed == kSignalsPerFlush) {
        state_->unflushed = 0;
        setup_->flushChannelChanges();
    }
    return channel;
}

zarn::RCPtr<SetupItem> ImportCan::createSource(zarn::String& name, const sdb::signal& signal, uint32_t word)
{
    State& s = *state_;
    const sdb::frame* frame = signal.get_frame();
    const bool fd = frame != nullptr && frame->is_fd();
    if (fd && !s.supportsCanFd) {
        // Counted, so the caller can say how many the display could not take.
        ++skippedFdSignals_;
        return nullptr;
    }
    if (!resolveDuplicate(name))
        return nullptr;
    const zarn::RCPtr<SetupItem> source = append(s.portItem, TID_SOURCE);
    writeText(*source, VID_NAME, name);
    s.sourcesByName[name] = source;
    s.madeSources.insert(source.get());
    s.held.push_back(source);
    const sdb::signal_info& info = signal.info();
    if (!info.comment.empty())
        writeText(*source, VID_COMMENT, zarn::fromUtf8(std::string_view(info.comment)));
    setCanId(*source, word);
    if (fd)
        write<uint16_t>(*source, VID_PROTOCOL_TYPE, 2);
    const CanDbcData layout(info);
    if (info.multiplexer)
        write<uint8_t>(*source, s.multiplexorVid, 1);
    if (info.multiplexed)
        write<uint32_t>(*source, s.multiplexIndexVid, info.multiplex_value);
    s.multiplexingChanged = s.multiplexingChanged || info.multiplexer || info.multiplexed;
    write<uint8_t>(*source, s.littleEndianVid, layout.littleEndian != 0 ? 1 : 0);
    if (fd) {
        write<uint16_t>(*source, VID_CAN_DBC_START_BIT_16, layout.startBit);
        write<uint16_t>(*source, VID_CAN_DBC_LENGTH_16, layout.bitLength);
    } else {
        write<uint8_t>(*source, s.startBitVid, static_cast<uint8_t>(layout.startBit));
        write<uint8_t>(*source, s.lengthVid, static_cast<uint8_t>(layout.bitLength));
    }
    write<uint8_t>(*source, s.dataTypeVid, layout.dataType);
    layout.insertCompatibleCanMask(*source);
    return source;
}

void ImportCan::setCanId(SetupItem& source, uint32_t word)
{
    const bool extended = (word & 0x20000000u) != 0;
    if (extended) {
        const uint32_t raw = word << 3;
        write<uint32_t>(source, state_->protectedIds ? VID_PROTECTED_EXT_CAN_CODE : VID_EXT_CAN_OUTPUT,
                        state_->protectedIds ? protectedCanCode32(raw) : raw);
    } else {
        const auto raw = static_cast<uint16_t>(word << 5);
        write<uint16_t>(source, state_->protectedIds ? VID_PROTECTED_CANCODE : VID_CAN_OUTPUT,
                        state_->protectedIds ? protectedCanCode16(raw) : raw);
    }
}

zarn::RCPtr<SetupItem> ImportCan::findSource(const zarn::String& name)
{
    ItemMap& sources = state_->sourcesByName;
    const auto found = sources.find(name);
    if (found == sources.end())
        return nullptr;
    if (!found->second || !found->second->isValid()) {
        sources.erase(found);
        return nullptr;
    }
    return found->second;
}

bool ImportCan::resolveDuplicate(zarn::String& name)
{
    zarn::RCPtr<SetupItem> existing = findSource(name);
    if (!existing)
        return true;
    if (state_->madeSources.contains(existing.get())) {
        // DBC names are unique per message only: Checksum and Counter come
        // in many. The user is asked only about what the setup held.
        name = copyName(name);
        ++renamedSignals_;
        existing = findSource(name);
        if (!existing)
            return true;
    }
    int32_t resolution = rememberedResolution;
    if (resolution == Ask) {
        Conflict conflict;
        conflict.title = task_.title();
        conflict.instruction = zarn::translate(u"Resolve Duplicate Channel Name").str();
        conflict.content = zarn::translate(u"'%0' already exists in the setup.").arg(name).str();
        conflict.existingName = name;
        conflict.proposedName = uniqueSourceName(name);
        conflict.parent = task_.parent();
        conflict.onTargetPort = existing->parentItem().get() == state_->portItem.get();
        // Without a handler there is no one to ask: the import stops untouched.
        const ResolutionResult answer = conflictHandler_ ? conflictHandler_(conflict) : ResolutionResult{};
        if (answer.applyToAll)
            rememberedResolution = answer.resolution;
        resolution = answer.resolution;
    }
    switch (resolution) {
    case Cancel:
        throw zarn::OperationAbortedException();
    case Replace:
        replacedSources.insert(existing.get());
        state_->multiplexingChanged = true;
        state_->held.push_back(existing);
        removeChannel(name);
        removeItem(existing);
        state_->sourcesByName.erase(name);
        return true;
    case Skip:
        return false;
    case Rename:
        name = uniqueSourceName(name);
        return true;
    default:
        throw zarn::InternalException(zarn::String(u"ImportCan: Unhandled duplicate resolution state"));
    }
}

UniqueNamePattern ImportCan::copyPattern(const zarn::String& name)
{
    UniqueNamePattern pattern;
    pattern.prefix = zarn::toUtf8(name) + " (";
    pattern.suffix = ")";
    return pattern;
}

zarn::String ImportCan::uniqueSourceName(const zarn::String& name) const
{
    return setup_->uniqueItemName(TID_SOURCE, copyPattern(name));
}

zarn::String ImportCan::copyName(const zarn::String& name)
{
    // Numbered as the setup numbers copies. A source that this run removes
    // at its end gives its name up, so a repeated Replace keeps the names.
    const UniqueNamePattern pattern = copyPattern(name);
    for (uint32_t number = 1;; ++number) {
        zarn::String candidate = pattern.nameFor(number);
        const zarn::RCPtr<SetupItem> holder = findSource(candidate);
        if (!holder || (!state_->madeSources.contains(holder.get()) && dropsAtEnd(*holder)))
            return candidate;
    }
}

int ImportCan::channelKind(const sdb::signal& signal)
{
    const sdb::signal_info& info = signal.info();
    if (!info.value_descriptions.empty())
        return 2;
    if (differs(info.factor, 1.0) || differs(info.offset, 0.0))
        return 1;
    return 0;
}

zarn::RCPtr<SetupItem> ImportCan::createChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                                const sdb::signal& signal)
{
    zarn::RCPtr<SetupItem> channel;
    switch (channelKind(signal)) {
    case 2:
        channel = createEnumChannel(source, name, signal);
        break;
    case 1:
        channel = createScaledChannel(source, name, signal);
        break;
    default:
        channel =
            createPlainChannel(source, name, channelUnits(zarn::fromUtf8(std::string_view(signal.info().unit)), name));
        break;
    }
    state_->channelsByName[nameOf(*channel)] = channel;
    return channel;
}

zarn::RCPtr<SetupItem> ImportCan::appendChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                                uint16_t outputType, const zarn::RCPtr<SetupItem>& conversion)
{
    const zarn::RCPtr<SetupItem> channel = append(state_->displayItem, TID_OUTPUT);
    writeText(*channel, VID_NAME, name);
    write<uint16_t>(*channel, VID_OUTPUT_TYPE, outputType);
    channel->setOrRemoveNamedReference(1, source);
    channel->setOrRemoveNamedReference(65, conversion);
    return channel;
}

zarn::RCPtr<SetupItem> ImportCan::createPlainChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                                     const zarn::String& units)
{
    removeChannel(name);
    const zarn::RCPtr<SetupItem> channel = appendChannel(source, name, 1, unityScalar());
    writeUnits(*channel, units);
    return channel;
}

zarn::RCPtr<SetupItem> ImportCan::createScaledChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                                      const sdb::signal& signal)
{
    removeChannel(name);
    const sdb::signal_info& info = signal.info();
    const zarn::RCPtr<SetupItem> scalar = setup_->createTypedItem(state_->displayItem, name, TID_SCALAR);
    write<double>(*scalar, VID_MULTIPLIER, info.factor);
    write<double>(*scalar, VID_OFFSET, info.offset);
    zarn::String units = zarn::fromUtf8(std::string_view(info.unit));
    constexpr std::u16string_view kReciprocal = u"__r_";
    if (std::u16string_view(units).starts_with(kReciprocal)) {
        write<uint8_t>(*scalar, VID_RECIPROCAL, 1);
        units = zarn::String(std::u16string_view(units).substr(kReciprocal.size()));
    }
    const zarn::RCPtr<SetupItem> channel = appendChannel(source, name, 1, scalar);
    writeUnits(*channel, channelUnits(units, name));
    return channel;
}

zarn::String ImportCan::channelUnits(const zarn::String& text, const zarn::String& name)
{
    State& s = *state_;
    if (!s.units) {
        s.unitSystem = setup_->unitSystem();
        s.units.emplace(s.unitSystem ? s.unitSystem->active() : zarn::units::UnitsModel::builtIn());
    }
    const CanSignalUnits::Units units = s.units->resolve(text, name);
    if (!units.known) {
        const auto same = [&](const UnknownUnits& u) { return u.text == units.text; };
        const auto found = std::find_if(unknownUnits_.begin(), unknownUnits_.end(), same);
        if (found != unknownUnits_.end())
            ++found->signals;
        else
            unknownUnits_.push_back({units.text, name, 1});
    }
    return units.text;
}

zarn::RCPtr<SetupItem> ImportCan::createEnumChannel(const zarn::RCPtr<SetupItem>& source, const zarn::String& name,
                                                    const sdb::signal& signal)
{
    removeChannel(name);
    const zarn::RCPtr<SetupItem> twin = createPlainChannel(source, name + zarn::String(u":Value"), zarn::String());
    // The raw twin is the text channel's companion, marked as the channel
    // layer marks the one it makes.
    write<uint8_t>(*twin, VID_AUTO, 1);
    state_->channelsByName[nameOf(*twin)] = twin;
    const zarn::RCPtr<SetupItem> table = setup_->createTypedItem(state_->displayItem, name, TID_BIT_STRING);
    const std::vector<sdb::value_description>& descriptions = signal.info().value_descriptions;
    for (size_t i = 0; i < descriptions.size(); ++i) {
        const zarn::RCPtr<SetupItem> entry = append(table, TID_GROUP);
        write<uint16_t>(*entry, VID_PRIORITY, static_cast<uint16_t>(i));
        write<uint32_t>(*entry, VID_LONG_BITMASK, static_cast<uint32_t>(descriptions[i].value));
        // The table keeps the database's own bytes.
        if (!entry->setUtf8(VID_VARSTR, descriptions[i].text.c_str()))
            throw zarn::InternalException(zarn::String(u"ImportCan: the store refused a text"));
    }
    const zarn::RCPtr<SetupItem> channel = appendChannel(source, name, 2, table);
    channel->setCrossReferenceByName(98, twin);
    twin->setCrossReferenceByName(100, channel);
    return channel;
}

void ImportCan::removeChannel(const zarn::String& name)
{
    ItemMap& channels = state_->channelsByName;
    const auto found = channels.find(name);
    if (found == channels.end())
        return;
    const zarn::RCPtr<SetupItem> channel = found->second;
    channels.erase(found);
    if (!channel || !channel->isValid())
        return;
    for (uint16_t vid = 98; vid <= 101; ++vid) {
        const zarn::RCPtr<SetupItem> linked = channel->crossReference(vid);
        if (!linked || !linked->isValid() || linked.get() == channel.get())
            continue;
        channels.erase(nameOf(*linked));
        removeItem(linked);
    }
    if (channel->isValid())
        removeItem(channel);
}

void ImportCan::removeItem(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || !item->isValid())
        return;
    if (const zarn::GuardedPtr<SetupChannel> channel = setup_->channelOf(item))
        channel->remove();
    else
        item->remove();
}

zarn::RCPtr<SetupItem> ImportCan::unityScalar()
{
    State& s = *state_;
    // Undo or the user may have taken a cached scalar away.
    if (!s.unityScalar || !s.unityScalar->isValid())
        s.unityScalar = setup_->findOrCreateUnityScalar();
    return s.unityScalar;
}

void ImportCan::refreshMultiplexors()
{
    // Only a multiplexor or multiplexed signal made, or a source replaced or
    // removed, moves a position; the pass reads every channel of the setup.
    if (!state_->multiplexingChanged)
        return;
    // The port's receive signals are read from the store: the channel list
    // (CanPortSettings::signals) catches up only when the open step closes.
    const int ports = static_cast<int>(CanPortSettings::portsOf(*setup_).size());
    const zarn::RCPtr<SetupGroup> outputs = state_->displayItem->group(TID_OUTPUT, 0);
    for (const zarn::RCPtr<SetupItem>& channel : outputs ? outputs->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
        if (!channel || !channel->isValid())
            continue;
        CanSetupSignal signal(channel);
        const zarn::RCPtr<SetupItem>& source = signal.sourceItem();
        if (!source || source->tid() != TID_SOURCE)
            continue;
        const int port = setup_->canPortOfSource(source);
        if (port >= 0 && port < ports)
            signal.refreshMultiplexorPosition();
    }
}

const zarn::RCPtr<SetupItem>& ImportCan::portItem() const { return state_->portItem; }

void ImportCan::removeSources(const std::vector<zarn::RCPtr<SetupItem>>& sources)
{
    if (sources.empty())
        return;
    state_->multiplexingChanged = true;
    // Who reads what, found once: a port may hold thousands of signals.
    std::unordered_map<const SetupItem*, std::vector<zarn::RCPtr<SetupItem>>> readers;
    const zarn::RCPtr<SetupGroup> outputs = state_->displayItem ? state_->displayItem->group(TID_OUTPUT, 0) : nullptr;
    for (const zarn::RCPtr<SetupItem>& channel : outputs ? outputs->items() : std::vector<zarn::RCPtr<SetupItem>>())
        if (channel)
            if (const zarn::RCPtr<SetupItem> input = channel->getReference(1))
                readers[input.get()].push_back(channel);
    for (const zarn::RCPtr<SetupItem>& source : sources) {
        if (!source || !source->isValid())
            continue;
        if (const auto found = readers.find(source.get()); found != readers.end())
            for (const zarn::RCPtr<SetupItem>& channel : found->second) {
                if (channel->isValid())
                    state_->channelsByName.erase(nameOf(*channel));
                removeItem(channel);
            }
        removeItem(source);
    }
}

} // namespace can
