#pragma once
// The name of an OBD-II channel: a base name, optionally followed by
// "_OBDXX_" and tokens separated by "_" that carry the request's mode ("M"
// and hexadecimal digits), the reply's length ("L" and decimal digits) and
// the high-byte flag ("H").

#include <cstdint>
#include <string>
#include <string_view>

namespace can {

struct ObdiiChannelName {
    // Left at 0 by the parser.
    uint8_t leading = 0;
    uint8_t mode = 1;
    uint8_t length = 0;
    bool highByte = false;
    // 24 bits.
    uint32_t pid = 0;
    std::string baseName;

    // Reads one token between underscores; other tokens change nothing.
    void parseToken(std::string_view token);
};

// With the marker, the PID is the number's low 24 bits; without it, the low
// 10 bits, and bit 10 sets the high-byte flag.
ObdiiChannelName parseObdiiChannelName(std::string_view name, uint32_t number);

} // namespace can
