// The value model the simulator and the setup checks use: simulated raw
// values on inputs, outputs computed through their sensors, logic and text
// channels evaluated from their rows, and the range each channel can take.
// Values are computed without recursion, and a stored cycle of inputs reads
// as no value, so no walk here can run away.

#include <setup/channels/SetupChannel.h>

#include "channels/ChannelValues.h"

#include <setup/sensors/SensorItems.h>

#include <setup/channels/ChannelScaling.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

using namespace channelvalues;

namespace {

// Shared by valueInputsOf and logicValueWith, so the rows whose inputs are gathered are the rows
// that get evaluated.
constexpr int kMaxConditionRows = 64;

// One formatter for the whole process, empty until setNumberFormatter is called. textValueWith
// tests for that and then uses the plain number text.
SetupChannel::NumberFormatter& numberFormatter()
{
    static SetupChannel::NumberFormatter formatter;
    return formatter;
}

bool compare(uint8_t comparator, double x, double limit)
{
    switch (comparator) {
    case 1:
        return x < limit;
    case 2:
        return x > limit;
    case 3:
        return x == limit;
    case 4:
        // Written as a negated equality, so not-a-number counts as different from any limit. The
        // other comparators give false for it, as does an unknown code.
        return !(x == limit);
    case 5:
        return x <= limit;
    case 6:
        return x >= limit;
    default:
        return false;
    }
}

// `r` is the result so far and `t` the outcome of the next row. Code 3 is true only when both are
// false, code 4 when exactly one is true. Code 5 negates `r` and ignores `t`, and an unknown code
// gives false.
bool combine(uint8_t combinator, bool r, bool t)
{
    switch (combinator) {
    case 1:
        return r && t;
    case 2:
        return r || t;
    case 3:
        return !(r || t);
    case 4:
        return r != t;
    case 5:
        return !r;
    default:
        return false;
    }
}

// The simulator's GPS values by id: {known, min, max}.
struct GpsRange {
    bool known = false;
    double min = 0.0;
    double max = 0.0;
};

GpsRange simulatorGpsRange(uint16_t id)
{
    switch (id) {
    case 1:
    case 2:
        return {true, -2147483648.0, 2147483647.0};
    case 3:
        return {true, -100000.0, 100000.0};
    case 4:
        return {true, -10000.0, 20000.0};
    case 5:
        return {true, -3.6e7, 3.6e7};
    case 6:
        return {true, 0.0, 31.0};
    case 7:
        return {true, 0.0, 1.0};
    case 8:
    case 16:
        return {true, 0.0, 255.0};
    case 9:
        return {true, 1.0, 12.0};
    case 10:
        return {true, 1.0, 31.0};
    case 11:
        return {true, 0.0, 24.0};
    case 12:
    case 13:
        return {true, 0.0, 61.0};
    case 14:
    case 15:
        return {true, 0.0, 1000000.0};
    default:
        // An id not listed has `known` false and limits of 0 and 0. canSimulate looks at `known`,
        // while rawRangeOf uses the limits alone.
        return {};
    }
}

using ValueOf = std::function<zarn::Variant(const SetupChannel&)>;

// The channels whose values a channel's own value is computed from.
std::vector<const SetupChannel*> valueInputsOf(const SetupChannel& channel)
{
    // Must name each channel that the matching function under valueWith reads. An input left out
    // here isn't computed beforehand, and valueOf then returns an empty value for it.
    std::vector<const SetupChannel*> inputs;
    const auto add = [&](const SetupChannel* input) {
        if (input)
            inputs.push_back(input);
    };
    const uint32_t flags = channel.kindFlags();
    const zarn::RCPtr<SetupItem> sensor = channel.sensor();
    if (flags & ChannelKind::Alarm) {
        if (!sensor)
            return inputs;
        const zarn::RCPtr<SetupGroup> rows = sensor->group(TID_GROUP, 1);
        // Inputs are numbered from 1 and rows from 0, so input `n` belongs to row `n - 1`. A row
        // whose logic code is 0 or missing is the last one, just as in logicValueWith.
        for (int n = 1; rows && n <= std::min(rows->size(), kMaxConditionRows); ++n) {
            add(channel.source(static_cast<uint16_t>(n)).get());
            if (read<uint8_t>(*rows->item(n - 1), VID_LOGIC).value_or(0) == 0)
                break;
        }
    } else if (flags & ChannelKind::ErrorString) {
        SetupModel* document = channel.setup();
        // The rows that hold the references sit on the channel's own item, while the texts sit on
        // the sensor. Each row can add two channels: its condition and the one whose value is
        // inserted.
        const zarn::RCPtr<SetupGroup> rows = channel.item()->group(TID_GROUP, 1);
        for (int i = 0, n = rows ? rows->size() : 0; i < n; ++i) {
            const zarn::RCPtr<SetupItem> row = rows->item(i);
            add(document->channelOfItem(row->getReference(ChannelRid::RowCondition)).get());
            add(document->channelOfItem(row->getReference(ChannelRid::Source)).get());
        }
    } else {
        add(channel.source(ChannelRid::Source).get());
    }
    return inputs;
}

// Evaluates the channel and, first, every channel it depends on, with an
// explicit stack; a channel reached again on its own path is a stored
// cycle and reads as no value.
zarn::Variant evaluate(const SetupChannel& root,
                       const std::function<zarn::Variant(const SetupChannel&, const ValueOf&)>& compute)
{
    // Also serves as a memory: a channel that several others read is computed once in each
    // evaluation.
    std::unordered_map<const SetupChannel*, zarn::Variant> done;
    std::unordered_set<const SetupChannel*> onPath;
    struct Frame {
        const SetupChannel* channel;
        bool expanded;
    };
    std::vector<Frame> stack{{&root, false}};
    const ValueOf valueOf = [&](const SetupChannel& input) {
        // A missing entry means the input was skipped because it lies on the current path, so a
        // cycle shows up as an empty value.
        const auto found = done.find(&input);
        return found == done.end() ? zarn::Variant() : found->second;
    };
    while (!stack.empty()) {
        // Taken as a copy, since the pushes below may move the stack's storage. For the same
        // reason `expanded` is set through `stack.back()`, where it has to last until the second
        // visit.
        const Frame frame = stack.back();
        // Two channels can each push the same input before it has been computed. The frame left
        // over is dropped here.
        if (done.contains(frame.channel)) {
            stack.pop_back();
            continue;
        }
        // Each channel is visited twice: first to push its inputs, then, once these are done, to
        // be computed. If R reads A and B, the stack grows to R, A, B; B is computed, then A, and
        // R last.
        if (!frame.expanded) {
            stack.back().expanded = true;
            onPath.insert(frame.channel);
            for (const SetupChannel* input : valueInputsOf(*frame.channel))
                if (!done.contains(input) && !onPath.contains(input))
                    stack.push_back({input, false});
            continue;
        }
        done[frame.channel] = compute(*frame.channel, valueOf);
        onPath.erase(frame.channel);
        stack.pop_back();
    }
    return done[&root];
}

// An input without a source takes the channel's own simulated raw value, whichever input number is
// asked for.
zarn::Variant inputValueWith(const SetupChannel& channel, uint16_t n, const ValueOf& valueOf)
{
    if (const SetupChannel* source = channel.source(n).get())
        return valueOf(*source);
    return channel.simulatedRawValue();
}

// Rows are joined strictly from left to right, with no precedence between the codes. Each row's
// logic code says how the next row is joined, and 0 ends the list. A sensor without rows gives
// false.
zarn::Variant logicValueWith(const SetupChannel& channel, const ValueOf& valueOf)
{
    const zarn::RCPtr<SetupItem> sensor = channel.sensor();
    if (!sensor)
        return {};
    bool result = false;
    // Starting from false with code 2 (or) lets the first row's outcome through unchanged. For "x
    // > 5" with code 1, then "x < 10" with code 0, and x = 7: false or true is true, then true and
    // true is true.
    uint8_t combinator = 2;
    const zarn::RCPtr<SetupGroup> rows = sensor->group(TID_GROUP, 1);
    for (int n = 1; rows && n <= std::min(rows->size(), kMaxConditionRows) && combinator != 0; ++n) {
        const zarn::RCPtr<SetupItem> row = rows->item(n - 1);
        const zarn::Variant x = inputValueWith(channel, static_cast<uint16_t>(n), valueOf);
        // One input without a value empties the whole result, even if earlier rows would have
        // settled it, so callers can tell no value from false.
        if (x.isEmpty())
            return {};
        // A row that stores no comparator tests for less than, and one that stores no limit
        // compares with 0.
        const bool t = compare(read<uint8_t>(*row, VID_COMPARATOR).value_or(1), x.toDouble(),
                               read<double>(*row, VID_DOUBLE).value_or(0.0));
        result = combine(combinator, result, t);
        combinator = read<uint8_t>(*row, VID_LOGIC).value_or(0);
    }
    return zarn::Variant(result);
}

// Entries are tried in the sensor's order, and the first whose condition holds supplies the text.
// Entry `n`, counted from 0, is paired with the channel's row numbered `n`; an entry with no such
// row is passed over. If no condition holds, the result is empty.
zarn::Variant textValueWith(const SetupChannel& channel, const ValueOf& valueOf)
{
    const zarn::RCPtr<SetupItem> sensor = channel.sensor();
    if (!sensor)
        return {};
    SetupModel* document = channel.setup();
    const zarn::RCPtr<SetupGroup> entries = sensor->group(TID_GROUP, 1);
    for (int n = 0, count = entries ? entries->size() : 0; n < count; ++n) {
        const zarn::RCPtr<SetupItem> row =
            channel.item()->findLocalUInt16(TID_GROUP, VID_IDNUM, static_cast<uint16_t>(n));
        if (!row)
            continue;
        const SetupChannel* condition = document->channelOfItem(row->getReference(ChannelRid::RowCondition)).get();
        if (!condition || !valueOf(*condition).toBool())
            continue;
        const zarn::RCPtr<SetupItem> entry = entries->item(n);
        // The namespace is needed: the new variable has the same name and already hides the
        // function within its own initialiser.
        zarn::String text = channelvalues::text(*entry, VID_VARSTR);
        if (const SetupChannel* inserted = document->channelOfItem(row->getReference(ChannelRid::Source)).get()) {
            // Only the first `@` is replaced. A text without one is returned as it stands, even
            // when the row names a channel to insert.
            if (const size_t at = text.find(u'@'); at != zarn::String::npos) {
                std::string format;
                entry->getUtf8(VID_FORMAT, format);
                const double value = valueOf(*inserted).toDouble();
                const zarn::String shown = numberFormatter() ? numberFormatter()(value, format, *document)
                                                             : zarn::Variant(value).toString();
                text.replace(at, 1, shown);
            }
        }
        return zarn::Variant(text);
    }
    return {};
}

// Tests the kinds in the same order as valueInputsOf. If the two differed, a channel could be
// computed from inputs that were never evaluated.
zarn::Variant valueWith(const SetupChannel& channel, const ValueOf& valueOf)
{
    const uint32_t flags = channel.kindFlags();
    if (flags & ChannelKind::Alarm)
        return logicValueWith(channel, valueOf);
    if (flags & ChannelKind::ErrorString)
        return textValueWith(channel, valueOf);
    return channel.convert(inputValueWith(channel, ChannelRid::Source, valueOf));
}

// Doubles and booleans are excluded, so a range that has been through a scaling or a limit filter
// no longer counts as an integer range in range().
bool isIntegerKind(const zarn::Variant& value)
{
    switch (value.type()) {
    case zarn::Variant::TypeInt:
    case zarn::Variant::TypeUInt:
    case zarn::Variant::TypeInt64:
    case zarn::Variant::TypeUInt64:
        return true;
    default:
        return false;
    }
}

} // namespace

// Replaces the formatter for all channels at once; an empty one brings back the plain number text.
void SetupChannel::setNumberFormatter(NumberFormatter formatter)
{
    numberFormatter() = std::move(formatter);
}

// Keeps one loaded scaling per channel and loads it again when the document's revision has
// changed. The reference returned is to that cached object, which the next load overwrites, so it
// shouldn't be held across an edit.
const ChannelScaling& SetupChannel::conversion() const
{
    const uint64_t revision = setup()->proxy().revision();
    if (!conversion_)
        conversion_ = std::make_unique<ChannelScaling>();
    else if (conversion_->stamp == revision)
        return *conversion_;
    conversion_->load(sensor_);
    conversion_->stamp = revision;
    return *conversion_;
}

// The mask is applied before the scaling and the masked bits aren't shifted: with mask 0x0F, a raw
// 0x35 becomes 5 and then goes through the scaling. An identity scaling is skipped, so the value
// keeps its type and doesn't become a double.
zarn::Variant SetupChannel::convert(const zarn::Variant& value) const
{
    if (value.isEmpty() || !sensor_)
        return value;
    zarn::Variant v = value;
    if (const uint64_t mask = bitMaskOf(*sensor_))
        v = zarn::Variant(static_cast<unsigned long long>(v.toUInt64() & mask));
    if (const ChannelScaling& scaling = conversion(); !scaling.isIdentity())
        v = zarn::Variant(scaling.toOutput(v.toDouble()));
    return v;
}

zarn::Variant SetupChannel::value() const
{
    return evaluate(*this, valueWith);
}

zarn::Variant SetupChannel::inputValue(uint16_t n) const
{
    // `this->` is needed because the local variable hides the method of the same name.
    if (const SetupChannel* source = this->source(n).get())
        return source->value();
    return simulated_;
}

// This channel is evaluated as logic whatever its kind flags say, while the channels it reads go
// by their own kind. textValue does the same for texts.
zarn::Variant SetupChannel::logicValue() const
{
    return evaluate(*this, [this](const SetupChannel& channel, const ValueOf& valueOf) {
        return &channel == this ? logicValueWith(channel, valueOf) : valueWith(channel, valueOf);
    });
}

zarn::Variant SetupChannel::textValue() const
{
    return evaluate(*this, [this](const SetupChannel& channel, const ValueOf& valueOf) {
        return &channel == this ? textValueWith(channel, valueOf) : valueWith(channel, valueOf);
    });
}

void SetupChannel::setValue(const zarn::Variant& value, uint64_t mask)
{
    // The value travels back along the primary inputs to the channel where
    // the raw value lives; a stored cycle ends the walk with nothing set.
    SetupChannel* at = this;
    zarn::Variant v = value;
    std::unordered_set<const SetupChannel*> seen;
    while (at && seen.insert(at).second) {
        // An alarm's on or off can't be turned back into values for its inputs, so the walk stops
        // with nothing set.
        if (at->flags_ & ChannelKind::Alarm)
            return;
        SetupChannel* source = at->source(ChannelRid::Source).get();
        if (!source) {
            // With a mask, only the masked bits of the stored raw value change: with mask 0x0F, a
            // stored 0x35 and a value of 2 give 0x32.
            if (mask != 0)
                at->simulated_ = zarn::Variant(
                    static_cast<unsigned long long>((v.toUInt64() & mask) | (at->simulated_.toUInt64() & ~mask)));
            else
                at->simulated_ = at->rawValueFor(v);
            return;
        }
        if (at->sensor_) {
            // Undoes what convert does in going forward, so the scaling is reversed before this
            // channel's mask is taken into account.
            v = zarn::Variant(at->conversion().toInput(v.toDouble()));
            if (const uint64_t bits = bitMaskOf(*at->sensor_))
                mask = mask == 0 ? bits : mask & bits;
        }
        at = source;
    }
}

// Tells what a value would read back as once masks and the raw type have acted on it, without
// touching `simulated_`. Empty when the walk meets a cycle or an alarm, the cases in which
// setValue sets nothing.
zarn::Variant SetupChannel::storedValueFor(const zarn::Variant& value) const
{
    // setValue's walk back to the raw value, on a copy ...
    std::vector<const SetupChannel*> chain;
    std::unordered_set<const SetupChannel*> seen;
    zarn::Variant v = value;
    uint64_t mask = 0;
    zarn::Variant raw;
    for (const SetupChannel* at = this; at;) {
        if (!seen.insert(at).second || (at->flags_ & ChannelKind::Alarm))
            return {};
        // Kept so that the way forward can apply each channel's conversion in reverse order, from
        // the raw value's channel up to this one.
        chain.push_back(at);
        const SetupChannel* source = at->source(ChannelRid::Source).get();
        if (!source) {
            raw = mask != 0 ? zarn::Variant(static_cast<unsigned long long>(v.toUInt64() & mask)) : at->rawValueFor(v);
            break;
        }
        if (at->sensor_) {
            v = zarn::Variant(at->conversion().toInput(v.toDouble()));
            if (const uint64_t bits = bitMaskOf(*at->sensor_))
                mask = mask == 0 ? bits : mask & bits;
        }
        at = source;
    }
    // ... then forward as value() reads it.
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        raw = (*at)->convert(raw);
    return raw;
}

std::optional<uint8_t> SetupChannel::canDataTypeOf(const SetupItem& item)
{
    if (const std::optional<uint8_t> type = read<uint8_t>(item, VID_CAN_DBC_DATA_TYPE))
        return type;
    return read<uint8_t>(item, VID_PROTECTED_CAN_DBC_DATA_TYPE);
}

// The length is looked for in three fields, and the first one present wins. Without any there is
// no signal; a missing data type reads as 1, unsigned.
std::optional<SetupChannel::CanSignal> SetupChannel::canSignalOf(const SetupItem& item)
{
    std::optional<uint8_t> length = read<uint8_t>(item, VID_CAN_DBC_LENGTH);
    if (!length)
        length = read<uint8_t>(item, VID_PROTECTED_CAN_DBC_LENGTH);
    if (!length) {
        if (const std::optional<uint16_t> wide = read<uint16_t>(item, VID_CAN_DBC_LENGTH_16))
            length = static_cast<uint8_t>(std::min<uint16_t>(*wide, 255));
    }
    if (!length)
        return std::nullopt;
    // A signal is at most 64 bits long; a file may say more.
    return CanSignal{std::min<uint8_t>(*length, 64), canDataTypeOf(item).value_or(1)};
}

// Gives the value the type its source can carry. A stored data type decides before the item's own
// kind does: 0 is a signed integer, 1 unsigned, 2 a float, 3 leaves the value alone, and any other
// type gives 0.
zarn::Variant SetupChannel::rawValueFor(const zarn::Variant& value) const
{
    const uint16_t tid = item_->tid();
    if (tid == TID_UBLOX_GPS_SOURCE)
        return value;
    if (const std::optional<uint8_t> type = canDataTypeOf(*item_)) {
        switch (*type) {
        case 0:
            return zarn::Variant(static_cast<long long>(value.toInt64()));
        case 1:
            return zarn::Variant(static_cast<unsigned long long>(value.toUInt64()));
        case 2:
            return zarn::Variant(value.toFloat());
        case 3:
            return value;
        default:
            return zarn::Variant(0);
        }
    }
    if (tid == TID_A2D)
        return zarn::Variant(static_cast<long long>(value.toInt64()));
    if (tid == TID_MOTEC_CAN_SOURCE)
        return zarn::Variant(static_cast<int>(static_cast<int16_t>(static_cast<uint16_t>(value.toInt()))));
    return value;
}

SetupChannel::ValueRange SetupChannel::rawRangeOf(const SetupItem& item)
{
    switch (item.tid()) {
    case TID_A2D:
        // Numbers below 1000, and a missing number, have the full 16-bit range; from 1000 on the
        // input is just 0 or 1.
        if (read<uint16_t>(item, VID_IDNUM).value_or(0) < 1000)
            return {zarn::Variant(0u), zarn::Variant(65535u)};
        return {zarn::Variant(0), zarn::Variant(1)};
    case TID_UBLOX_GPS_SOURCE: {
        const GpsRange gps = simulatorGpsRange(read<uint16_t>(item, VID_IDNUM).value_or(0));
        return {zarn::Variant(gps.min), zarn::Variant(gps.max)};
    }
    case TID_MOTEC_CAN_SOURCE:
        return {zarn::Variant(-32768), zarn::Variant(32767)};
    default:
        break;
    }
    const std::optional<CanSignal> signal = canSignalOf(item);
    if (!signal)
        return {};
    const unsigned length = signal->length;
    // Lengths 0 and 1 give 0 to 1 whatever the data type. This also keeps the shift by `length -
    // 1` below from going negative.
    if (length < 2)
        return {zarn::Variant(0u), zarn::Variant(1u)};
    switch (signal->dataType) {
    case 0: {
        // For 8 bits `half` is 128 and the range is -128 to 127. The minimum is built as -(half -
        // 1) - 1, so at 64 bits no step leaves the signed range.
        const uint64_t half = uint64_t{1} << (length - 1);
        return {zarn::Variant(static_cast<long long>(-static_cast<long long>(half - 1) - 1)),
                zarn::Variant(static_cast<unsigned long long>(half - 1))};
    }
    case 1: {
        // Shifting a 64-bit number by 64 is undefined, so the full length is handled apart. For 12
        // bits the top is 4095.
        const uint64_t top = length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
        return {zarn::Variant(0u), zarn::Variant(static_cast<unsigned long long>(top))};
    }
    default:
        return {zarn::Variant(-std::numeric_limits<double>::infinity()),
                zarn::Variant(std::numeric_limits<double>::infinity())};
    }
}

namespace {

// A limit filter narrows the range to its own limits.
SetupChannel::ValueRange limitedRange(const SetupChannel& channel, SetupChannel::ValueRange r)
{
    // The filter can narrow the range but not widen it: a range of 0 to 255 with limits of 10 and
    // 300 becomes 10 to 255. A limit that isn't stored leaves its end as it was. Both ends come
    // back as doubles.
    if (channel.sensorKind() != TID_LIMIT_FILTER || !channel.sensor())
        return r;
    const double d = r.min.toDouble();
    const double f = r.max.toDouble();
    return {zarn::Variant(std::max(read<double>(*channel.sensor(), VID_MIN).value_or(d), d)),
            zarn::Variant(std::min(read<double>(*channel.sensor(), VID_MAX).value_or(f), f))};
}

} // namespace

SetupChannel::ValueRange SetupChannel::range() const
{
    // Down the primary inputs to where the range starts, then back up.
    std::vector<const SetupChannel*> chain;
    std::unordered_set<const SetupChannel*> seen;
    ValueRange r;
    for (const SetupChannel* at = this;;) {
        if (!seen.insert(at).second)
            break; // a stored cycle: no range
        // The range starts here as 0 to 1. The channel isn't put on the chain, so its own
        // conversion isn't applied to it.
        if (at->flags_ & (ChannelKind::Alarm | ChannelKind::OnChange | ChannelKind::ErrorString)) {
            r = {zarn::Variant(0), zarn::Variant(1)};
            break;
        }
        chain.push_back(at);
        const SetupChannel* source = at->source(ChannelRid::Source).get();
        if (!source) {
            r = rawRangeOf(*at->item_);
            // Taken off again so that the way back doesn't convert the raw range by this channel's
            // own sensor; only its limit filter is applied, just below.
            chain.pop_back();
            // The channel the range starts at still applies its limit filter.
            if (!r.min.isEmpty())
                r = limitedRange(*at, std::move(r));
            break;
        }
        at = source;
    }
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        const SetupChannel& channel = **at;
        // An unknown range stays unknown, so there is nothing left to convert on the rest of the
        // way.
        if (r.min.isEmpty() && r.max.isEmpty())
            break;
        // A signed sensor reads the same bits as two's complement: 0 to 65535 becomes -32768 to
        // 32767, as 65535 >> 1 is 32767 and its complement is -32768. A range of 0 to 1 is left
        // alone, and so is one whose minimum is no longer an integer.
        if (channel.sensor_ && channel.conversion().isSigned && isIntegerKind(r.min) && r.min.toInt64() == 0 &&
            r.max.toUInt64() > 1) {
            const uint64_t f = r.max.toUInt64();
            r = {zarn::Variant(static_cast<long long>(~(f >> 1))), zarn::Variant(static_cast<long long>(f >> 1))};
        }
        // The limits are compared with the converted ends, not with the raw ones.
        r = limitedRange(channel, {channel.convert(r.min), channel.convert(r.max)});
    }
    return r;
}

// The presence of either field is what counts, so a stored 0 also makes the item a multiplexor.
bool SetupChannel::isMultiplexorSignal() const
{
    return item_->hasValue(VID_CAN_DBC_MULTIPLEXOR) || item_->hasValue(VID_PROTECTED_CAN_DBC_MULTIPLEXOR);
}

bool SetupChannel::canSimulate() const
{
    if (isGpsSource())
        return simulatorGpsRange(idNumber()).known;
    if (flags_ & ChannelKind::Input)
        return !isMultiplexorSignal();
    if (flags_ & ChannelKind::Alarm)
        return true;
    const Channel* root = rootSource().get();
    // Without a source a channel is its own root, and a stored cycle has none; in both cases there
    // is no raw value further back to simulate.
    if (!root || root == this)
        return false;
    const SetupChannel* rootChannel = const_cast<Channel*>(root)->setupChannel();
    // The root has no primary input of its own, so this asks no further.
    return rootChannel && rootChannel != this && rootChannel->canSimulate();
}

zarn::String SetupChannel::valueText(const zarn::Variant& value) const
{
    // No value shows as an empty text, which keeps it apart from a 0 or an "Off".
    if (value.isEmpty())
        return {};
    if (value.type() == zarn::Variant::TypeBool)
        return zarn::translate(value.toBool() ? u"On" : u"Off").str();
    // Texts and numbers alike show their text form; the names of bit-string
    // values come with the bit-string sensor.
    return value.toString();
}

zarn::String SetupChannel::comment() const
{
    return item_ ? text(*item_, VID_COMMENT) : zarn::String();
}
