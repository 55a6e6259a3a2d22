/*
 * Reads a stored receive signal into a layout and a conversion, cuts the raw value out of a
 * payload and turns it into a physical value or a text. A caller starts with readReceiveSignal,
 * passes the layout to extractRaw and hands the raw value to the conversion's physical or text.
 * Input that cannot be read comes back as a null result, so each step has to be checked before the
 * next.
 */
#include <can/testing/ReferenceFrameDecoder.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

namespace can::testing {

namespace {

// Null both when the value is absent and when it cannot be read as T, so callers choose a default
// with value_or or keep what they have.
template <class T>
std::optional<T> stored(const SetupItem& item, uint16_t vid)
{
    T value{};
    if (item.hasValue(vid) && item.getValueTP(vid, &value))
        return value;
    return std::nullopt;
}

} // namespace

double RawValue::toDouble() const
{
    // Integers beyond 2^53 in magnitude may be rounded here, so the physical value of a long
    // signal is only as exact as a double.
    switch (kind) {
    case Signed:
        return static_cast<double>(signedValue);
    case Unsigned:
        return static_cast<double>(unsignedValue);
    case Real:
        break;
    }
    return real;
}

std::string RawValue::text() const
{
    char buffer[64];
    std::to_chars_result end{};
    if (kind == Signed)
        end = std::to_chars(buffer, buffer + sizeof buffer, signedValue);
    else if (kind == Unsigned)
        end = std::to_chars(buffer, buffer + sizeof buffer, unsignedValue);
    else
        end = std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::general, 17);
    return std::string(buffer, end.ptr);
}

std::optional<RawValue> extractRaw(const BitLayout& layout, std::span<const uint8_t> payload)
{
    const int length = layout.length;
    if (length < 1 || length > 64)
        return std::nullopt;
    if ((layout.dataType == 2 && length != 32) || (layout.dataType == 3 && length != 64))
        return std::nullopt;
    const int bits = static_cast<int>(payload.size()) * 8;
    uint64_t value = 0;
    // The start bit is the least significant one in both byte orders. Take start bit 8, length 16
    // and the payload 12 34 hex: little endian runs off the end at position 16 and gives null,
    // while big endian reads positions 8 to 15, steps from 15 to 0 and ends with 0x1234.
    int position = layout.startBit;
    // Bit i of the value, least significant first.
    for (int i = 0; i < length; ++i) {
        // A big-endian walk that leaves byte 0 goes from position 7 to -8, hence the test below
        // zero.
        if (position < 0 || position >= bits)
            return std::nullopt;
        if ((payload[static_cast<size_t>(position / 8)] >> (position % 8)) & 1u)
            value |= uint64_t{1} << i;
        if (layout.littleEndian) {
            ++position;
        } else if (position % 8 == 7) {
            // Motorola: the next more significant bit is bit 0 of the byte before.
            position -= 15;
        } else {
            ++position;
        }
    }
    RawValue raw;
    if (layout.dataType == 2) {
        raw.kind = RawValue::Real;
        raw.real = static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(value)));
    } else if (layout.dataType == 3) {
        raw.kind = RawValue::Real;
        raw.real = std::bit_cast<double>(value);
    } else if (layout.dataType == 0) {
        raw.kind = RawValue::Signed;
        // Sign extension: an 8-bit 0xFE has bit 7 set, gets bits 8 to 63 filled and becomes -2. At
        // 64 bits nothing is left to fill, and a shift by 64 would be undefined.
        if (length < 64 && ((value >> (length - 1)) & 1u))
            value |= ~uint64_t{0} << length;
        raw.signedValue = static_cast<int64_t>(value);
    } else {
        raw.kind = RawValue::Unsigned;
        raw.unsignedValue = value;
    }
    return raw;
}

double Conversion::physical(const RawValue& raw) const
{
    double x = raw.toDouble();
    // The reciprocal comes before multiplier and offset: raw 4 with multiplier 2 and offset 1
    // gives 1/4 x 2 + 1 = 1.5.
    if (reciprocal) {
        // A zero reads as zero, not as infinity.
        if (x == 0.0)
            return 0.0;
        x = 1.0 / x;
    }
    return x * multiplier + offset;
}

const std::string* Conversion::text(const RawValue& raw) const
{
    uint32_t key = 0;
    if (raw.kind == RawValue::Signed) {
        if (raw.signedValue < INT32_MIN || raw.signedValue > INT32_MAX)
            return nullptr;
        // Negative values match by two's complement: a signed raw -1 looks for the entry
        // 4294967295.
        key = static_cast<uint32_t>(static_cast<int32_t>(raw.signedValue));
    } else if (raw.kind == RawValue::Unsigned) {
        if (raw.unsignedValue > UINT32_MAX)
            return nullptr;
        key = static_cast<uint32_t>(raw.unsignedValue);
    } else {
        return nullptr;
    }
    for (const Entry& entry : entries)
        if (entry.value == key)
            return &entry.text;
    return nullptr;
}

Conversion readConversion(const zarn::RCPtr<SetupItem>& item)
{
    Conversion conversion;
    if (!item)
        return conversion;
    if (item->tid() == TID_BIT_STRING) {
        conversion.isTextTable = true;
        // Entries in the order of their priority, as the table numbers them.
        std::vector<std::pair<uint16_t, Conversion::Entry>> entries;
        for (int i = 0; i < item->itemCount(TID_GROUP); ++i) {
            const zarn::RCPtr<SetupItem> entry = item->item(TID_GROUP, i);
            Conversion::Entry e;
            e.value = stored<uint32_t>(*entry, VID_LONG_BITMASK).value_or(0);
            entry->getUtf8(VID_VARSTR, e.text);
            entries.emplace_back(stored<uint16_t>(*entry, VID_PRIORITY).value_or(0), std::move(e));
        }
        // Stable, so entries of equal priority keep their stored order; it matters because text()
        // returns the first match for a repeated value.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [priority, entry] : entries)
            conversion.entries.push_back(std::move(entry));
        return conversion;
    }
    conversion.multiplier = stored<double>(*item, VID_MULTIPLIER).value_or(1.0);
    conversion.offset = stored<double>(*item, VID_OFFSET).value_or(0.0);
    conversion.reciprocal = stored<uint8_t>(*item, VID_RECIPROCAL).value_or(0) != 0;
    return conversion;
}

std::optional<ReceiveSignal> readReceiveSignal(const zarn::RCPtr<SetupItem>& channel)
{
    if (!channel)
        return std::nullopt;
    zarn::RCPtr<SetupItem> source = channel;
    // Bounded, so a stored cycle cannot hold the test.
    for (int hops = 0; hops < 64; ++hops) {
        zarn::RCPtr<SetupItem> next = source->getReference(1);
        if (!next)
            break;
        source = next;
    }
    ReceiveSignal signal;
    if (!readCanSourcePlainMessage(signal.source, SetupItemAdaptor(source->storeItem())) ||
        signal.source.signals.size() != 1)
        return std::nullopt;
    const CanSignalSource& read = signal.source.signals.front();
    signal.layout = {read.startBit, read.length, read.dataType, read.littleEndian};
    // The plain reader knows only the 8-bit layout and, without it, falls back
    // to the byte-mask form; CAN FD signals keep theirs wide, with their type.
    if (const auto type = stored<uint8_t>(*source, VID_CAN_DBC_DATA_TYPE))
        signal.layout.dataType = *type;
    if (const auto start = stored<uint16_t>(*source, VID_CAN_DBC_START_BIT_16))
        signal.layout.startBit = *start;
    if (const auto length = stored<uint16_t>(*source, VID_CAN_DBC_LENGTH_16))
        signal.layout.length = *length;
    signal.fd = stored<uint16_t>(*source, VID_PROTOCOL_TYPE).value_or(1) == 2;
    signal.multiplexor = source->hasValue(VID_CAN_DBC_MULTIPLEXOR);
    // The conversion is read from the channel itself, not from the source at the end of the
    // reference chain.
    signal.conversion = readConversion(channel->getReference(65));
    signal.sourceItem = source;
    return signal;
}

} // namespace can::testing
