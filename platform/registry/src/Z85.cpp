/*
 * Turns sixteen bytes into twenty printable characters, each big-endian group of four bytes
 * becoming five base-85 digits.
 */
#include "platform/registry/Z85.h"

namespace zarn {

void encodeZ85(const uint8_t bytes[16], std::string& out)
{
    static constexpr char kAlphabet[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    out.assign(20, '0');
    for (size_t group = 0; group < 4; ++group) {
        const uint8_t* p = bytes + 4 * group;
        uint32_t value = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        // The remainder gives the lowest digit first, so each group is filled from its right end.
        for (size_t digit = 5; digit-- > 0;) {
            out[5 * group + digit] = kAlphabet[value % 85];
            value /= 85;
        }
    }
}

} // namespace zarn
