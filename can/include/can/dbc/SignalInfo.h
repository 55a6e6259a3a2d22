#pragma once
// One signal of a CAN database as a DBC line describes it. Texts are UTF-8:
// the file's bytes, or their Windows-1252 characters where the file's line
// is not UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace sdb {

struct value_description {
    int32_t value = 0;
    std::string text;
    friend bool operator==(const value_description&, const value_description&) = default;
};

struct signal_info {
    std::string name;
    // As written on the DBC line: a big-endian signal's most significant bit.
    uint16_t start_bit = 0;
    uint16_t length = 0;
    bool big_endian = false;
    bool is_signed = false;
    // The frame's multiplexer switch ("M").
    bool multiplexer = false;
    // Present only for one switch value ("m" and a number).
    bool multiplexed = false;
    // 0 integer, 1 IEEE single, 2 IEEE double.
    uint8_t value_type = 0;
    double factor = 1.0;
    double offset = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    uint32_t multiplex_value = 0;
    std::string unit;
    std::string comment;
    std::vector<std::string> receivers;
    std::vector<value_description> value_descriptions;
};

// The parser's name for the record it fills from an "SG_" line.
using DbcSignal = signal_info;

} // namespace sdb
