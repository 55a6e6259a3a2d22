#pragma once
// A received CAN value as the setup stores it on its item, read into one
// record, and the grouping of such records into the messages of a bus. Two
// stored forms exist: the plain one and the protected one (other VIDs, the
// identifier's bytes rearranged), plus the oldest byte-mask form.
//
// CAN bit positions: byte index x 8 + bit index, bit 0 the least significant
// bit of its byte; a signal's start bit is its least significant bit in both
// byte orders.

#include <opalite/SetupItemAdaptor.h>

#include "zarn/value/Variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One value inside a CAN message.
struct CanSignalSource {
    std::string text;
    uint16_t startBit = 0;
    uint16_t length = 0;
    // 0 signed, 1 unsigned, 2 IEEE 32-bit float, 3 IEEE 64-bit float.
    uint8_t dataType = 0;
    bool littleEndian = false;
    // Kept for the export; the readers leave them alone.
    uint32_t exportValue = 0;
    uint8_t exportByte0 = 0;
    uint8_t exportByte1 = 0;
    // The setup item the signal was read from.
    SetupItemAdaptor item;
};

// How a message is told apart beyond its identifier: its multiplexor and
// its OBD-II PID. Copied as a whole when a message is made from another.
struct CanMultiplexPid {
    bool multiplexed = false;
    uint32_t multiplexValue = 0;
    uint8_t multiplexStartBit = 0;
    uint8_t multiplexLength = 0;
    bool hasObdPid = false;
    uint8_t obdPid = 0;
};

// One received CAN message with the signals that it feeds.
struct CanSource : CanMultiplexPid {
    static constexpr uint32_t kExtendedFlag = 0x20000000;
    static constexpr uint8_t kNoRate = 255;

    std::string text;
    // Bit 29 marks an extended identifier.
    uint32_t canId = 0;
    // Receive rate code (VID_ABS_RATE); lower is faster.
    uint8_t rate = kNoRate;
    std::vector<CanSignalSource> signals;

    // Appends a copy of the signal and keeps the faster rate; the new rate.
    uint8_t addSignal(const CanSignalSource& signal, uint8_t signalRate);
};

// The messages of one bus, in the order they were first seen.
using CanMessageList = std::vector<CanSource>;
// Bus 0 and bus 1.
using CanBusMessages = std::array<CanMessageList, 2>;

// The byte rearrangement of the protected identifier values: the bytes in
// reverse order. Applying it twice gives the value back.
uint16_t protectedCanCode16(uint16_t value);
uint32_t protectedCanCode32(uint32_t value);

// Identifier of either form; false when the item holds none. Bit 29 set for
// an extended identifier.
bool readCanIdPlain(const ValueInterface& item, uint32_t& canId);
bool readCanIdProtected(const ValueInterface& item, uint32_t& canId);

// Layout of one signal; false when the form is not there. The plain form
// falls back to the byte-mask form when it has no start bit.
bool readCanSourcePlain(CanSignalSource& signal, const SetupItemAdaptor& item);
bool readCanSourceProtected(CanSignalSource& signal, const SetupItemAdaptor& item);
// The oldest form, one byte mask and one code; littleEndian must be set before.
bool readCanSourceLegacy(CanSignalSource& signal, const SetupItemAdaptor& item);

// A whole source (one signal and the message fields) from one item.
bool readCanSourcePlainMessage(CanSource& source, const SetupItemAdaptor& item);
bool readCanSourceProtectedMessage(CanSource& source, const SetupItemAdaptor& item);

// The item holds any of the protected identifier or layout values.
bool hasProtectedCanDefinition(const SetupItemAdaptor& item);
// Protected form when present and complete, else the plain form.
bool readCanSource(CanSource& source, const SetupItemAdaptor& item);
// Plain layout first, then the protected one.
bool readCanSignal(CanSignalSource& signal, const SetupItemAdaptor& item);

// The data bytes the signals (and the multiplexor) use, bit i for byte i, and
// their number among bytes 0 to 7, made even.
struct CanByteSpan {
    uint32_t mask = 0;
    uint32_t count = 0;
};
CanByteSpan canSignalsByteSpan(const CanSource& source);

// A message of one signal: the identifier, the multiplexor and PID block,
// rate 1 and an empty text.
CanSource makeCanSource(uint32_t canId, const CanMultiplexPid& multiplexPid, const CanSignalSource& signal);

// The raw word of a value as the signal's data type stores it: a signed or
// unsigned integer, or the bit pattern of a 32-bit (in the low half) or 64-bit
// float; 0 for an unknown type.
uint64_t encodeSignalValue(const CanSignalSource& signal, const zarn::Variant& value);

// Writes the signal's low length bits of raw into the payload, data byte 0 in
// the payload's least significant byte, in the signal's byte order. Bits that
// would lie past the eight data bytes are dropped. The payload bits written.
uint64_t insertSignalBits(const CanSignalSource& signal, uint64_t& payload, uint64_t raw);

// The first message of the list with the source's identifier and PID, and,
// for a multiplexed source, its multiplexing; null when none.
CanSource* findMatchingCanMessage(CanMessageList& messages, const CanSource& source);
const CanSource* findMatchingCanMessage(const CanMessageList& messages, const CanSource& source);

// Merges the source's signals into its matching message (keeping the faster
// rate) or appends it as a new message.
void addCanSourceToMessages(CanMessageList& messages, const CanSource& source);

// Points an output item that refers to a CAN receive item at the grouped
// message's first source and copies the receive item's layout onto it. The bus
// is the position of the receive item's parent (the external item) among its
// kind; only 0 and 1 select a list. True when the source was read with a rate
// and its bus is 0 or 1, whether or not a message matched.
bool relinkCanOutputPlain(const CanBusMessages& buses, SetupItemAdaptor& source, SetupItemAdaptor& output);
bool relinkCanOutputProtected(const CanBusMessages& buses, SetupItemAdaptor& source, SetupItemAdaptor& output);
