#include "zarncom/comtype/BitSelection.h"

#include <algorithm>
#include <bit>
#include <string>

namespace zarncom {

namespace {

uint8_t counted(BitSelection s) noexcept
{
    const unsigned n = std::min<unsigned>(s.bitCount, 8);
    const unsigned low = n >= 8 ? 0xFF : (1u << n) - 1;
    return static_cast<uint8_t>(s.mask & low);
}

zarn::String decimal(unsigned value)
{
    const std::string digits = std::to_string(value);
    return zarn::String(digits.begin(), digits.end());
}

} // namespace

bool selectsAllBits(BitSelection s) noexcept { return selectedBitCount(s) == s.bitCount; }

uint8_t selectedBitCount(BitSelection s) noexcept { return static_cast<uint8_t>(std::popcount(counted(s))); }

uint8_t lowestSelectedBit(BitSelection s) noexcept
{
    const unsigned lowest = s.mask == 0 ? 8u : static_cast<unsigned>(std::countr_zero(s.mask));
    return static_cast<uint8_t>(std::min<unsigned>(lowest, s.bitCount));
}

bool selectionIsContiguous(BitSelection s) noexcept
{
    if (s.mask == 0 || s.bitCount == 0)
        return true;
    const unsigned bits = counted(s);
    if (bits == 0)
        return true;
    const unsigned run = bits >> std::countr_zero(bits);
    return (run & (run + 1)) == 0;
}

zarn::String bitSelectionText(BitSelection s)
{
    const uint8_t count = selectedBitCount(s);
    // No bit selected: no text (rather than "B8-B7").
    if (count == 0)
        return {};
    const uint8_t lowest = lowestSelectedBit(s);
    if (count == 1) {
        if (lowest == 0)
            return u"LSB";
        if (lowest == s.bitCount - 1)
            return u"MSB";
        return u"B" + decimal(lowest);
    }
    if (selectionIsContiguous(s))
        return u"B" + decimal(lowest) + u"-B" + decimal(lowest + count - 1u);
    zarn::String text = u"B{";
    const uint8_t bits = counted(s);
    bool first = true;
    for (unsigned i = 0; i < 8; ++i) {
        if ((bits & (1u << i)) == 0)
            continue;
        if (!first)
            text += u",";
        text += decimal(i);
        first = false;
    }
    return text + u"}";
}

} // namespace zarncom
