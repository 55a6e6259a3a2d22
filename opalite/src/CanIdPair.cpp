#include <opalite/CanIdPair.h>

#include <array>

namespace {

constexpr uint32_t kExtended = 0x20000000;

// Standard: the low 16 bits, most significant byte first.
std::array<uint8_t, 2> encodeStandard(uint32_t id)
{
    return {static_cast<uint8_t>((id >> 8) & 0xFF), static_cast<uint8_t>(id & 0xFF)};
}

// Extended: the low 16-bit half, then the high one, each most significant byte first.
std::array<uint8_t, 4> encodeExtended(uint32_t id)
{
    const uint32_t bits = id & 0x1FFFFFFF;
    return {static_cast<uint8_t>((bits >> 8) & 0xFF), static_cast<uint8_t>(bits & 0xFF),
            static_cast<uint8_t>((bits >> 24) & 0x1F), static_cast<uint8_t>((bits >> 16) & 0xFF)};
}

template <size_t N>
void writeUnlessHeld(ValueInterface& item, uint16_t vid, const std::array<uint8_t, N>& bytes)
{
    std::array<uint8_t, N> held{};
    if (item.valueSize(vid) == N && item.getValue(vid, held.data(), N) && held == bytes)
        return;
    item.setValue(vid, bytes.data(), N);
}

} // namespace

std::optional<uint32_t> readCanIdPair(const ValueInterface& item, uint16_t standardVid, uint16_t extendedVid)
{
    std::array<uint8_t, 2> standard{};
    if (item.hasValue(standardVid) && item.getValue(standardVid, standard.data(), 2))
        return ((uint32_t(standard[0]) << 8) | standard[1]) & 0x7FF;
    std::array<uint8_t, 4> extended{};
    if (item.hasValue(extendedVid) && item.getValue(extendedVid, extended.data(), 4)) {
        const uint32_t bits = (uint32_t(extended[2] & 0x1F) << 24) | (uint32_t(extended[3]) << 16) |
                              (uint32_t(extended[0]) << 8) | extended[1];
        return bits | kExtended;
    }
    return std::nullopt;
}

void writeCanIdPair(ValueInterface& item, uint32_t id, uint16_t standardVid, uint16_t extendedVid)
{
    if ((id & kExtended) != 0) {
        writeUnlessHeld(item, extendedVid, encodeExtended(id));
        if (item.hasValue(standardVid))
            item.deleteValue(standardVid);
    } else {
        writeUnlessHeld(item, standardVid, encodeStandard(id));
        if (item.hasValue(extendedVid))
            item.deleteValue(extendedVid);
    }
}
