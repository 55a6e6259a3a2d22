/*
 * Stores a CAN identifier in a setup item in two layouts, each with one value for standard and
 * another for extended identifiers. The pair functions use byte arrays under value ids the caller
 * names; the item functions use shifted integers under two fixed ids. Thin adapters let the same
 * templates run over a raw store handle or a document item. Writers store the new form before
 * erasing the other, so a failed write leaves the earlier identifier in place.
 */
#include <setup/channels/CanIdPair.h>

#include <opalite/ValueInterface.h>

#include <opalite5/Identifiers.h>

#include <cstring>

namespace canid {

// High byte first: 0x123 becomes 01 23.
std::array<uint8_t, 2> encodeStandard(uint32_t id) noexcept
{
    return {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)};
}

// The low 16 bits come first, each half with its high byte first: 0x12345678 becomes 56 78 12 34.
// decodeExtended must undo exactly this order.
std::array<uint8_t, 4> encodeExtended(uint32_t id) noexcept
{
    id &= kExtendedMask;
    return {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 24),
            static_cast<uint8_t>(id >> 16)};
}

uint32_t decodeStandard(const std::array<uint8_t, 2>& bytes) noexcept
{
    return ((uint32_t{bytes[0]} << 8) | bytes[1]) & kStandardMask;
}

// Gives the bare identifier; readPair adds the extended flag.
uint32_t decodeExtended(const std::array<uint8_t, 4>& bytes) noexcept
{
    return ((uint32_t{bytes[0]} << 8) | bytes[1] | (uint32_t{bytes[2]} << 24) | (uint32_t{bytes[3]} << 16)) &
           kExtendedMask;
}

} // namespace canid

namespace {

// The same steps over a raw item and over a document item.
struct RawValues {
    OP5_ITEM item;
    uint32_t size(uint16_t vid) const { return OP5_getValueSize(item, vid); }
    bool has(uint16_t vid) const { return OP5_hasValue(item, vid); }
    // A short read counts as failure, so callers never use a partly filled buffer.
    bool get(uint16_t vid, void* bytes, uint32_t n) const { return OP5_getValue(item, vid, bytes, n) == n; }
    bool set(uint16_t vid, const void* bytes, uint32_t n) { return OP5_setValue(item, vid, bytes, n) == OP5_OK; }
    bool erase(uint16_t vid) { return OP5_deleteValue(item, vid) == OP5_OK; }
};

struct DocumentValues {
    ValueInterface& item;
    uint32_t size(uint16_t vid) const { return item.valueSize(vid); }
    bool has(uint16_t vid) const { return item.hasValue(vid); }
    bool get(uint16_t vid, void* bytes, uint32_t n) const { return item.getValue(vid, bytes, n); }
    bool set(uint16_t vid, const void* bytes, uint32_t n) { return item.setValue(vid, bytes, n); }
    bool erase(uint16_t vid) { return item.deleteValue(vid); }
};

template <class Values>
CanIdRead readPair(const Values& values, uint16_t standardVid, uint16_t extendedVid)
{
    // The standard value wins when both are present. A value of any other width is passed over as
    // if absent, and the extended one is tried next.
    if (std::array<uint8_t, 2> bytes{}; values.size(standardVid) == bytes.size() &&
                                        values.get(standardVid, bytes.data(), bytes.size()))
        return {canid::decodeStandard(bytes), true};
    if (std::array<uint8_t, 4> bytes{}; values.size(extendedVid) == bytes.size() &&
                                        values.get(extendedVid, bytes.data(), bytes.size()))
        return {canid::decodeExtended(bytes) | canid::kExtendedFlag, true};
    return {};
}

// True means the item now holds these bytes, whether or not a write was needed. An equal value is
// left untouched; one of another width is replaced.
template <class Values, size_t N>
bool setIfDifferent(Values& values, uint16_t vid, const std::array<uint8_t, N>& bytes)
{
    std::array<uint8_t, N> current{};
    if (values.size(vid) == N && values.get(vid, current.data(), N) && current == bytes)
        return true;
    return values.set(vid, bytes.data(), N);
}

// An absent value counts as success, so false means only that a deletion failed.
template <class Values>
bool eraseIfPresent(Values& values, uint16_t vid)
{
    return !values.has(vid) || values.erase(vid);
}

template <class Values>
bool writePair(Values& values, uint32_t id, uint16_t standardVid, uint16_t extendedVid)
{
    // A cleared edit has no pair form; storing it would make up an identifier.
    if (id == canid::kNone) {
        // Kept in a variable so that the extended value is erased even when erasing the standard
        // one fails.
        const bool standardGone = eraseIfPresent(values, standardVid);
        return eraseIfPresent(values, extendedVid) && standardGone;
    }
    // The erase is more than tidying: readPair looks at the standard value first, so one left
    // behind would hide the new extended identifier. The short circuit skips the erase when the
    // write failed.
    if (canid::isExtended(id))
        return setIfDifferent(values, extendedVid, canid::encodeExtended(id)) && eraseIfPresent(values, standardVid);
    return setIfDifferent(values, standardVid, canid::encodeStandard(id)) && eraseIfPresent(values, extendedVid);
}

} // namespace

CanIdRead readCanIdPair(OP5_ITEM item, uint16_t standardVid, uint16_t extendedVid)
{
    return readPair(RawValues{item}, standardVid, extendedVid);
}

CanIdRead readCanIdPair(const ValueInterface& item, uint16_t standardVid, uint16_t extendedVid)
{
    // DocumentValues holds a mutable reference because writing shares it. readPair calls only its
    // const size and get, so the cast changes nothing in the item.
    return readPair(DocumentValues{const_cast<ValueInterface&>(item)}, standardVid, extendedVid);
}

bool writeCanIdPair(OP5_ITEM item, uint32_t id, uint16_t standardVid, uint16_t extendedVid)
{
    RawValues values{item};
    return writePair(values, id, standardVid, extendedVid);
}

bool writeCanIdPair(ValueInterface& item, uint32_t id, uint16_t standardVid, uint16_t extendedVid)
{
    DocumentValues values{item};
    return writePair(values, id, standardVid, extendedVid);
}

// Looks for the extended value first, the reverse of readPair. The result is 0 for a null item,
// for no value of the right width, and also for a stored standard identifier 0, so callers cannot
// tell these apart.
uint32_t readItemCanId(OP5_ITEM item)
{
    if (!item)
        return 0;
    if (uint32_t raw = 0; OP5_getValueSize(item, VID_EXT_CAN_OUTPUT) == sizeof raw &&
                          OP5_getValue(item, VID_EXT_CAN_OUTPUT, &raw, sizeof raw) == sizeof raw)
        return (raw >> 3) | canid::kExtendedFlag;
    // The identifier sits in the top 11 bits: 0x2460 >> 5 gives 0x123.
    if (uint16_t raw = 0; OP5_getValueSize(item, VID_CAN_OUTPUT) == sizeof raw &&
                          OP5_getValue(item, VID_CAN_OUTPUT, &raw, sizeof raw) == sizeof raw)
        return raw >> 5;
    return 0;
}

bool writeItemCanId(OP5_ITEM item, uint32_t id)
{
    RawValues values{item};
    if (canid::isExtended(id)) {
        // The flag and any higher bits fall out of the shift.
        const uint32_t raw = id << 3;
        uint32_t current = 0;
        const bool same = values.size(VID_EXT_CAN_OUTPUT) == sizeof current &&
                          values.get(VID_EXT_CAN_OUTPUT, &current, sizeof current) && current == raw;
        return (same || values.set(VID_EXT_CAN_OUTPUT, &raw, sizeof raw)) && eraseIfPresent(values, VID_CAN_OUTPUT);
    }
    // The cast keeps the low 11 bits of the identifier, moved to the top of the 16-bit value:
    // 0x123 is stored as 0x2460.
    const auto raw = static_cast<uint16_t>(id << 5);
    uint16_t current = 0;
    const bool same = values.size(VID_CAN_OUTPUT) == sizeof current &&
                      values.get(VID_CAN_OUTPUT, &current, sizeof current) && current == raw;
    return (same || values.set(VID_CAN_OUTPUT, &raw, sizeof raw)) && eraseIfPresent(values, VID_EXT_CAN_OUTPUT);
}
