#pragma once
// GOST R 34.11-94 hash (256-bit result) with the S-boxes of the test parameter
// set (id-GostR3411-94-TestParamSet). Used to fingerprint texts.

#include <cstddef>
#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {

class GostHash {
public:
    static constexpr size_t kDigestSize = 32;
    static constexpr size_t kBlockSize = 32;

    GostHash() { reset(); }

    void reset();
    void update(const void* bytes, uint64_t length);
    void updateBytes(const void* bytes, uint64_t length) { update(bytes, length); }
    // Writes the digest (H word by word, each little-endian) and resets.
    void finish(uint8_t out[kDigestSize]);
    void digest(uint8_t out[kDigestSize]);

    // The digest's eight little-endian words in upper-case hexadecimal without
    // leading zeros, separated by single spaces.
    static String digestText(const uint8_t digest[kDigestSize]);

private:
    void processBlock(const uint8_t block[kBlockSize], uint32_t bits);

    uint32_t sum_[8];    // checksum: the blocks added as 256-bit numbers
    uint32_t hash_[8];   // H
    uint32_t length_[8]; // message length in bits, 256-bit
    uint8_t buffer_[kBlockSize];
    uint64_t count_;     // bytes in buffer_
};

} // namespace zarn
