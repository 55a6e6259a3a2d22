#include "zarncom/values/ByteOrderMap.h"

#include <algorithm>

namespace zarncom {

std::array<uint8_t, 8> byteOrderMap(uint32_t endianMode, uint32_t byteSize)
{
    const unsigned size = std::min<uint32_t>(byteSize, 8);
    std::array<uint8_t, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
    // The reversed orders are laid out for 8 bytes and moved down to the size.
    auto shiftedDown = [size](std::array<uint8_t, 8> full) {
        std::array<uint8_t, 8> shifted{};
        shifted.fill(0xFF);
        for (unsigned i = 0; i < size; ++i)
            shifted[i] = full[i + 8 - size];
        return shifted;
    };
    switch (endianMode) {
    case kEndianBig:
        order = shiftedDown({7, 6, 5, 4, 3, 2, 1, 0});
        break;
    case kEndianWordSwapped:
        order = {1, 0, 3, 2, 5, 4, 7, 6};
        break;
    case kEndianWordsReversed:
        order = shiftedDown({6, 7, 4, 5, 2, 3, 0, 1});
        break;
    default:
        break;
    }
    std::fill(order.begin() + size, order.end(), uint8_t(0xFF));
    return order;
}

} // namespace zarncom
