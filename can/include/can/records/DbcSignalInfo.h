#pragma once
// One signal of a DBC database as the DBC reader fills it; the fields the
// receive records take from it.

#include <cstdint>

namespace sdb {

struct signal_info {
    // As written on the DBC line: a big-endian signal's most significant bit.
    uint16_t start_bit = 0;
    uint16_t length = 0;
    bool big_endian = false;
    bool is_signed = false;
    // 0 integer, 1 IEEE single, 2 IEEE double.
    uint8_t value_type = 0;
    uint32_t multiplex_value = 0;
};

} // namespace sdb
