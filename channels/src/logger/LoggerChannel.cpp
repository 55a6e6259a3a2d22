#include <channels/logger/LoggerChannel.h>

#include <channels/logger/LogRates.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

namespace channels {

namespace {

constexpr uint16_t kConversionRef = 65;
// General references run 1 to 64; a maths channel's inputs are among them.
constexpr uint16_t kLastInputRef = 64;

constexpr std::array<uint16_t, 5> kSourceTids{TID_SOURCE, TID_A2D, TID_SPEED_SSR, TID_MOTEC_CAN_SOURCE,
                                              TID_UBLOX_GPS_SOURCE};
constexpr std::array<uint16_t, 4> kSingleInputTids{TID_SCALAR, TID_FUNCTION, TID_BIT_STRING, TID_BITMASK};

enum class ItemKind { Source, SingleInput, Maths, Other };

template <std::size_t N>
bool among(const std::array<uint16_t, N>& tids, uint16_t tid)
{
    return std::find(tids.begin(), tids.end(), tid) != tids.end();
}

ItemKind kindOf(const SetupItem& item)
{
    if (among(kSourceTids, item.tid()))
        return ItemKind::Source;
    const zarn::RCPtr<SetupItem> conversion = item.getReference(kConversionRef);
    if (!conversion)
        return ItemKind::Other;
    if (among(kSingleInputTids, conversion->tid()))
        return ItemKind::SingleInput;
    if (conversion->tid() == TID_MATHS)
        return ItemKind::Maths;
    return ItemKind::Other;
}

// Reference 1 for the single-input conversions; 1 upward to the first gap for maths.
std::vector<zarn::RCPtr<SetupItem>> inputsOf(const SetupItem& item, ItemKind kind)
{
    std::vector<zarn::RCPtr<SetupItem>> inputs;
    if (kind == ItemKind::SingleInput) {
        inputs.push_back(item.getReference(1));
    } else if (kind == ItemKind::Maths) {
        for (uint16_t ref = 1; ref <= kLastInputRef; ++ref) {
            zarn::RCPtr<SetupItem> input = item.getReference(ref);
            if (!input)
                break;
            inputs.push_back(std::move(input));
        }
    }
    return inputs;
}

uint8_t storedRate(const SetupItem& item)
{
    uint8_t code = kNotLogged;
    if (item.valueSize(VID_ABS_RATE) != sizeof code || !item.getValue(VID_ABS_RATE, &code, sizeof code))
        return kNotLogged;
    return loggedRate(code);
}

struct LogState {
    bool loggable = false;
    uint8_t rate = kNotLogged;
};
constexpr LogState kNotLoggable{};

// Loggable and rate in one walk over the inputs, without recursion: a stored
// cycle, or an input met again while its own walk is open, is not loggable.
LogState walkLogState(const zarn::RCPtr<SetupItem>& root)
{
    if (!root)
        return kNotLoggable;
    struct Frame {
        zarn::RCPtr<SetupItem> item;
        ItemKind kind;
        std::vector<zarn::RCPtr<SetupItem>> inputs;
        std::size_t next = 0;
        LogState state;
    };
    std::unordered_map<const SetupItem*, std::optional<LogState>> seen;
    std::vector<Frame> stack;
    auto push = [&](const zarn::RCPtr<SetupItem>& item) {
        const ItemKind kind = kindOf(*item);
        Frame frame{item, kind, inputsOf(*item, kind), 0, {}};
        if (kind == ItemKind::Source)
            frame.state = {true, storedRate(*item)};
        else if (kind != ItemKind::Other && !frame.inputs.empty())
            frame.state = {true, 0};
        seen.emplace(item.get(), std::nullopt);
        stack.push_back(std::move(frame));
    };
    push(root);
    LogState result;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.state.loggable && top.next < top.inputs.size()) {
            const zarn::RCPtr<SetupItem> input = top.inputs[top.next++];
            LogState met = kNotLoggable;
            if (input) {
                auto known = seen.find(input.get());
                if (known == seen.end()) {
                    push(input);
                    continue;
                }
                if (known->second)
                    met = *known->second;
            }
            top.state = met.loggable ? LogState{true, std::max(top.state.rate, met.rate)} : kNotLoggable;
            continue;
        }
        result = top.state.loggable ? top.state : kNotLoggable;
        seen[top.item.get()] = result;
        stack.pop_back();
        if (!stack.empty()) {
            Frame& parent = stack.back();
            parent.state =
                result.loggable ? LogState{true, std::max(parent.state.rate, result.rate)} : kNotLoggable;
        }
    }
    return result;
}

bool writeSourceRate(SetupItem& source, uint8_t code)
{
    if (code == kNotLogged) {
        if (source.hasValue(VID_ABS_RATE))
            source.deleteValue(VID_ABS_RATE);
        if (source.hasValue(VID_LOG_INDEX))
            source.deleteValue(VID_LOG_INDEX);
        return true;
    }
    uint8_t current = 0;
    if (source.valueSize(VID_ABS_RATE) == sizeof current && source.getValue(VID_ABS_RATE, &current, sizeof current) &&
        current == code)
        return true;
    return source.setValue(VID_ABS_RATE, &code, sizeof code);
}

} // namespace

bool isLoggableItem(const zarn::RCPtr<SetupItem>& item)
{
    return walkLogState(item).loggable;
}

uint8_t logRateOfItem(const zarn::RCPtr<SetupItem>& item)
{
    const LogState state = walkLogState(item);
    return state.loggable ? state.rate : kNotLogged;
}

bool setLogRateOfItem(const zarn::RCPtr<SetupItem>& item, uint8_t code)
{
    if (!item)
        return false;
    code = loggedRate(code);
    // The same walk as the reads; a maths channel stops at the first input
    // that takes nothing, and an item met again takes nothing.
    struct Frame {
        zarn::RCPtr<SetupItem> item;
        std::vector<zarn::RCPtr<SetupItem>> inputs;
        std::size_t next = 0;
        bool reached = false;
        bool stopAtRefusal = false;
    };
    std::unordered_map<const SetupItem*, std::optional<bool>> seen;
    std::vector<Frame> stack;
    bool result = false;
    auto finish = [&](bool reached) {
        result = reached;
        seen[stack.back().item.get()] = reached;
        stack.pop_back();
        if (!stack.empty()) {
            Frame& parent = stack.back();
            parent.reached = parent.reached || reached;
            if (!reached && parent.stopAtRefusal)
                parent.next = parent.inputs.size();
        }
    };
    auto push = [&](const zarn::RCPtr<SetupItem>& at) {
        seen.emplace(at.get(), std::nullopt);
        const ItemKind kind = kindOf(*at);
        stack.push_back(Frame{at, inputsOf(*at, kind), 0, false, kind == ItemKind::Maths});
        if (kind == ItemKind::Source)
            finish(writeSourceRate(*at, code));
    };
    push(item);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.inputs.size()) {
            const zarn::RCPtr<SetupItem> input = top.inputs[top.next++];
            bool took = false;
            if (input) {
                auto known = seen.find(input.get());
                if (known == seen.end()) {
                    push(input);
                    continue;
                }
                took = known->second.value_or(false);
            }
            top.reached = top.reached || took;
            if (!took && top.stopAtRefusal)
                top.next = top.inputs.size();
            continue;
        }
        finish(top.reached);
    }
    return result;
}

std::vector<zarn::RCPtr<SetupItem>> logSourcesOfItem(const zarn::RCPtr<SetupItem>& item)
{
    std::vector<zarn::RCPtr<SetupItem>> sources;
    if (!item)
        return sources;
    std::unordered_map<const SetupItem*, bool> seen;
    std::vector<zarn::RCPtr<SetupItem>> pending{item};
    while (!pending.empty()) {
        zarn::RCPtr<SetupItem> at = std::move(pending.back());
        pending.pop_back();
        if (!at || !seen.emplace(at.get(), true).second)
            continue;
        const ItemKind kind = kindOf(*at);
        if (kind == ItemKind::Source) {
            sources.push_back(std::move(at));
            continue;
        }
        std::vector<zarn::RCPtr<SetupItem>> inputs = inputsOf(*at, kind);
        // Walked first to last.
        pending.insert(pending.end(), std::make_move_iterator(inputs.rbegin()), std::make_move_iterator(inputs.rend()));
    }
    return sources;
}

LoggerChannel::LoggerChannel(zarn::GuardedPtr<Channel> channel, zarn::RCPtr<SetupItem> item)
    : channel_(std::move(channel)), item_(std::move(item))
{
}

LoggerChannel LoggerChannel::fromChannel(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* alive = channel.get();
    if (!alive)
        return {};
    zarn::GuardedPtr<SetupChannel> own = alive->primaryChannel();
    SetupChannel* setupChannel = own.get() ? own.get() : alive->setupChannel();
    zarn::RCPtr<SetupItem> item = setupChannel ? setupChannel->item() : nullptr;
    if (!item || !item->isValid() || !isLoggableItem(item))
        return {};
    return LoggerChannel(channel, std::move(item));
}

bool LoggerChannel::isAlive() const
{
    return channel_.get() != nullptr && item_ && item_->isValid();
}

uint8_t LoggerChannel::rate() const
{
    // A rate stored on a source the display cannot log is never logged.
    return canLog() && item_ && item_->isValid() ? logRateOfItem(item_) : kNotLogged;
}

void LoggerChannel::setRate(uint8_t code)
{
    // Taking a rate off is always allowed: a file or an older program may
    // have left one.
    if ((!canLog() && code != kNotLogged) || !item_ || !item_->isValid())
        return;
    Setup* setup = item_->setup();
    if (!setup) {
        setLogRateOfItem(item_, code);
        return;
    }
    SetupUndoStep::run(*setup, zarn::translate(u"Set channel log rate").str(),
                       [&](SetupUndoScope&) { setLogRateOfItem(item_, code); });
}

zarn::String LoggerChannel::storedName() const
{
    Channel* alive = channel_.get();
    if (!alive)
        return {};
    const zarn::GuardedPtr<Channel> numeric = alive->asKind(kStoredNameMask);
    if (Channel* member = numeric.get())
        return member->name();
    return alive->name();
}

zarn::String LoggerChannel::channelName() const
{
    Channel* alive = channel_.get();
    return alive ? alive->name() : zarn::String();
}

bool LoggerChannel::matches(const zarn::String& text) const
{
    return text == storedName() || text == channelName();
}

void LoggerChannel::setSharesRateWith(std::vector<zarn::String> firstNames, size_t count)
{
    if (firstNames.size() > kSharedNamesShown)
        firstNames.resize(kSharedNamesShown);
    sharesWith_ = std::move(firstNames);
    sharedCount_ = std::max(count, sharesWith_.size());
}

zarn::String LoggerChannel::sharedRateText() const
{
    if (sharesWith_.empty())
        return {};
    zarn::String names;
    for (const zarn::String& name : sharesWith_) {
        if (!names.empty())
            names += zarn::String(u", ");
        names += zarn::String(u"\"") + name + zarn::String(u"\"");
    }
    if (sharedCount_ > sharesWith_.size())
        names = zarn::translate(u"%0 and %1 more")
                    .arg(names)
                    .arg(zarn::String::number(static_cast<long long>(sharedCount_ - sharesWith_.size())))
                    .str();
    return zarn::translate(u"\"%0\" shares its log rate with %1: they record one source.")
        .arg(channelName())
        .arg(names)
        .str();
}

void markSharedLogRates(std::vector<LoggerChannel>& entries)
{
    // The entries that record each source, in list order.
    std::unordered_map<const SetupItem*, std::vector<size_t>> readers;
    std::vector<std::vector<zarn::RCPtr<SetupItem>>> sources(entries.size());
    for (size_t at = 0; at < entries.size(); ++at) {
        sources[at] = logSourcesOfItem(entries[at].item());
        for (const zarn::RCPtr<SetupItem>& source : sources[at])
            readers[source.get()].push_back(at);
    }
    for (size_t at = 0; at < entries.size(); ++at) {
        std::vector<size_t> others;
        for (const zarn::RCPtr<SetupItem>& source : sources[at])
            for (const size_t other : readers[source.get()])
                if (other != at)
                    others.push_back(other);
        std::sort(others.begin(), others.end());
        others.erase(std::unique(others.begin(), others.end()), others.end());
        std::vector<zarn::String> names;
        for (size_t n = 0; n < others.size() && n < LoggerChannel::kSharedNamesShown; ++n)
            names.push_back(entries[others[n]].channelName());
        entries[at].setSharesRateWith(std::move(names), others.size());
    }
}

std::vector<LoggerChannel> loggableChannels(const Setup& setup)
{
    std::vector<LoggerChannel> entries;
    auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup.channelModel());
    if (!unified)
        return entries;
    const zarn::RefCountedGuardedPtr<ChannelFilterModel> list = unified->getFilterModel(kLoggerListMask);
    if (!list)
        return entries;
    for (int row = 0, rows = list->rowCount(zarn::ModelIndex::invalid()); row < rows; ++row) {
        LoggerChannel entry = LoggerChannel::fromChannel(list->item(row));
        if (!entry.isEmpty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace channels
