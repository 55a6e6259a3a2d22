#include <opalite/CanSource.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <bit>

namespace {

// The VIDs of one stored form.
struct CanSourceForm {
    uint16_t littleEndian;
    uint16_t startBit;
    uint16_t length;
    uint16_t dataType;
    uint16_t multiplexIndex;
};

constexpr CanSourceForm kCanSourcePlainForm{VID_BOOL, VID_CAN_DBC_START_BIT, VID_CAN_DBC_LENGTH,
                                            VID_CAN_DBC_DATA_TYPE, VID_CAN_DBC_MULTIPLEX_INDEX};
constexpr CanSourceForm kCanSourceProtectedForm{VID_PROTECTED_LITTLE_ENDIAN, VID_PROTECTED_CAN_DBC_START_BIT,
                                                VID_PROTECTED_CAN_DBC_LENGTH, VID_PROTECTED_CAN_DBC_DATA_TYPE,
                                                VID_PROTECTED_CAN_DBC_MULTIPLEX_INDEX};

// A missing value leaves the target alone; a stored size that is not the
// VID's width throws from the typed read.
template <class T>
bool canSourceRead(const ValueInterface& item, uint16_t vid, T& value)
{
    return item.getValueTP(vid, &value);
}

bool readCanSourceLayout(CanSignalSource& signal, const SetupItemAdaptor& item, const CanSourceForm& form)
{
    uint8_t flag = 0;
    canSourceRead(item, form.littleEndian, flag);
    signal.littleEndian = flag != 0;
    uint8_t startBit = 0;
    if (!canSourceRead(item, form.startBit, startBit))
        return readCanSourceLegacy(signal, item);
    signal.startBit = startBit;
    uint8_t length = 0;
    canSourceRead(item, form.length, length);
    signal.length = length;
    uint8_t dataType = 0;
    canSourceRead(item, form.dataType, dataType);
    signal.dataType = dataType;
    return true;
}

bool readCanSourceMessage(CanSource& source, const SetupItemAdaptor& item, const CanSourceForm& form,
                          bool (*readLayout)(CanSignalSource&, const SetupItemAdaptor&),
                          bool (*readId)(const ValueInterface&, uint32_t&))
{
    CanSignalSource signal;
    if (!readLayout(signal, item) || !readId(item, source.canId))
        return false;
    canSourceRead(item, VID_ABS_RATE, source.rate);
    uint32_t index = 0;
    if (canSourceRead(item, form.multiplexIndex, index)) {
        source.multiplexed = true;
        source.multiplexValue = index;
        canSourceRead(item, VID_CAN_MULTIPLEX_START_BIT, source.multiplexStartBit);
        canSourceRead(item, VID_CAN_MULTIPLEX_LENGTH, source.multiplexLength);
    }
    uint8_t pid = 0;
    source.hasObdPid = canSourceRead(item, VID_OBDII_PID, pid);
    if (source.hasObdPid)
        source.obdPid = pid;
    signal.item = item;
    source.signals.push_back(std::move(signal));
    return true;
}

bool canSourceSameMessage(const CanSource& message, const CanSource& source)
{
    if (message.canId != source.canId || message.hasObdPid != source.hasObdPid || message.obdPid != source.obdPid)
        return false;
    if (!source.multiplexed)
        return true;
    return message.multiplexed && message.multiplexValue == source.multiplexValue &&
           message.multiplexStartBit == source.multiplexStartBit &&
           message.multiplexLength == source.multiplexLength;
}

// Sets the mask bits of bytes first..last; bytes past the mask's 32 are dropped.
void canSpanMarkBytes(uint32_t& mask, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, 31);
    for (int byte = first; byte <= last; ++byte)
        mask |= 1u << byte;
}

// The length lowest bits; all 64 from length 64 on.
uint64_t canFieldMask(uint16_t length)
{
    return length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
}

uint64_t canByteReversed(uint64_t word)
{
    uint64_t reversed = 0;
    for (int byte = 0; byte < 8; ++byte) {
        reversed = (reversed << 8) | (word & 0xFFu);
        word >>= 8;
    }
    return reversed;
}

} // namespace

uint8_t CanSource::addSignal(const CanSignalSource& signal, uint8_t signalRate)
{
    signals.push_back(signal);
    rate = std::min(rate, signalRate);
    return rate;
}

uint16_t protectedCanCode16(uint16_t value)
{
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t protectedCanCode32(uint32_t value)
{
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

bool readCanIdPlain(const ValueInterface& item, uint32_t& canId)
{
    uint32_t extended = 0;
    if (canSourceRead(item, VID_EXT_CAN_OUTPUT, extended)) {
        canId = (extended >> 3) | CanSource::kExtendedFlag;
        return true;
    }
    uint16_t standard = 0;
    if (canSourceRead(item, VID_CAN_OUTPUT, standard)) {
        canId = standard >> 5;
        return true;
    }
    return false;
}

bool readCanIdProtected(const ValueInterface& item, uint32_t& canId)
{
    uint32_t extended = 0;
    if (canSourceRead(item, VID_PROTECTED_EXT_CAN_CODE, extended)) {
        canId = (protectedCanCode32(extended) >> 3) | CanSource::kExtendedFlag;
        return true;
    }
    uint16_t standard = 0;
    if (canSourceRead(item, VID_PROTECTED_CANCODE, standard)) {
        canId = protectedCanCode16(standard) >> 5;
        return true;
    }
    return false;
}

bool readCanSourcePlain(CanSignalSource& signal, const SetupItemAdaptor& item)
{
    return readCanSourceLayout(signal, item, kCanSourcePlainForm);
}

bool readCanSourceProtected(CanSignalSource& signal, const SetupItemAdaptor& item)
{
    return readCanSourceLayout(signal, item, kCanSourceProtectedForm);
}

bool readCanSourceLegacy(CanSignalSource& signal, const SetupItemAdaptor& item)
{
    uint8_t mask = 0;
    if (!canSourceRead(item, VID_CANMASK, mask))
        return false;
    uint32_t code = 0;
    canSourceRead(item, VID_COMCODE_EX, code);
    const int lowBit = mask == 0 ? 8 : std::countr_zero(mask);
    signal.startBit = static_cast<uint16_t>(8 * lowBit);
    signal.dataType = 1;
    switch (code & 0xFF00u) {
    case 0x0000:
        // Two adjacent bytes make a 16-bit value.
        signal.length = (lowBit < 8 && (mask >> lowBit) == 3) ? 16 : 8;
        break;
    case 0x0100:
        signal.dataType = 2;
        signal.length = 32;
        break;
    case 0x0200:
        signal.dataType = 3;
        signal.length = 64;
        break;
    case 0x0300:
        signal.length = 32;
        break;
    case 0x0400:
        signal.length = 64;
        break;
    default:
        break;
    }
    // A Motorola value's start bit names the byte of its least significant bits.
    if (!signal.littleEndian && signal.length > 8)
        signal.startBit = static_cast<uint16_t>(8 * lowBit + signal.length - 8);
    return true;
}

bool readCanSourcePlainMessage(CanSource& source, const SetupItemAdaptor& item)
{
    return readCanSourceMessage(source, item, kCanSourcePlainForm, &readCanSourcePlain, &readCanIdPlain);
}

bool readCanSourceProtectedMessage(CanSource& source, const SetupItemAdaptor& item)
{
    return readCanSourceMessage(source, item, kCanSourceProtectedForm, &readCanSourceProtected, &readCanIdProtected);
}

bool hasProtectedCanDefinition(const SetupItemAdaptor& item)
{
    for (uint16_t vid : {VID_PROTECTED_CANCODE, VID_PROTECTED_CAN_DBC_START_BIT, VID_PROTECTED_CAN_DBC_LENGTH,
                         VID_PROTECTED_CAN_DBC_DATA_TYPE})
        if (item.hasValue(vid))
            return true;
    return false;
}

bool readCanSource(CanSource& source, const SetupItemAdaptor& item)
{
    if (hasProtectedCanDefinition(item)) {
        CanSource protectedSource;
        if (readCanSourceProtectedMessage(protectedSource, item)) {
            source = std::move(protectedSource);
            return true;
        }
    }
    return readCanSourcePlainMessage(source, item);
}

bool readCanSignal(CanSignalSource& signal, const SetupItemAdaptor& item)
{
    return readCanSourcePlain(signal, item) || readCanSourceProtected(signal, item);
}

CanByteSpan canSignalsByteSpan(const CanSource& source)
{
    CanByteSpan span;
    for (const CanSignalSource& signal : source.signals) {
        if (signal.length == 0)
            continue;
        const int start = signal.startBit;
        const int length = signal.length;
        if (signal.littleEndian) {
            canSpanMarkBytes(span.mask, start / 8, (start + length - 1) / 8);
        } else {
            // The start bit counted from the most significant bit of byte 0.
            const int fromTop = 8 * (start / 8) + 7 - start % 8;
            const int firstBit = fromTop - length + 1;
            canSpanMarkBytes(span.mask, firstBit < 0 ? 0 : firstBit / 8, start / 8);
        }
    }
    if (source.multiplexed && source.multiplexLength > 0)
        canSpanMarkBytes(span.mask, source.multiplexStartBit / 8,
                         (source.multiplexStartBit + source.multiplexLength - 1) / 8);
    span.count = static_cast<uint32_t>(std::popcount(span.mask & 0xFFu));
    if (span.count % 2 != 0) {
        // The receive table takes an even number of bytes.
        const int lowestClear = std::countr_one(span.mask & 0xFFu);
        span.mask |= 1u << lowestClear;
        ++span.count;
    }
    return span;
}

CanSource makeCanSource(uint32_t canId, const CanMultiplexPid& multiplexPid, const CanSignalSource& signal)
{
    CanSource source;
    static_cast<CanMultiplexPid&>(source) = multiplexPid;
    source.canId = canId;
    source.rate = 1;
    source.signals.push_back(signal);
    return source;
}

uint64_t encodeSignalValue(const CanSignalSource& signal, const zarn::Variant& value)
{
    switch (signal.dataType) {
    case 0: return static_cast<uint64_t>(value.toInt64());
    case 1: return value.toUInt64();
    case 2: return std::bit_cast<uint32_t>(value.toFloat());
    case 3: return std::bit_cast<uint64_t>(value.toDouble());
    default: return 0;
    }
}

uint64_t insertSignalBits(const CanSignalSource& signal, uint64_t& payload, uint64_t raw)
{
    const uint64_t field = canFieldMask(signal.length);
    uint64_t mask = 0;
    uint64_t bits = 0;
    if (signal.littleEndian) {
        const int shift = signal.startBit % 64;
        mask = field << shift;
        bits = (raw << shift) & mask;
    } else {
        // Counted in the byte-reversed word, where a Motorola value's bits run
        // upwards without a gap.
        const int start = signal.startBit;
        const int shift = (((start % 8) - 8 * (start / 8) + 56) % 64 + 64) % 64;
        mask = canByteReversed(field << shift);
        bits = canByteReversed(raw << shift) & mask;
    }
    payload = bits | (payload & ~mask);
    return mask;
}

CanSource* findMatchingCanMessage(CanMessageList& messages, const CanSource& source)
{
    for (CanSource& message : messages)
        if (canSourceSameMessage(message, source))
            return &message;
    return nullptr;
}

const CanSource* findMatchingCanMessage(const CanMessageList& messages, const CanSource& source)
{
    for (const CanSource& message : messages)
        if (canSourceSameMessage(message, source))
            return &message;
    return nullptr;
}

void addCanSourceToMessages(CanMessageList& messages, const CanSource& source)
{
    if (CanSource* message = findMatchingCanMessage(messages, source)) {
        for (const CanSignalSource& signal : source.signals)
            message->addSignal(signal, source.rate);
        if (source.signals.empty())
            message->rate = std::min(message->rate, source.rate);
        return;
    }
    messages.push_back(source);
}
