#pragma once
// Data-store images built around fuzz input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <xxhash.h>

namespace fuzz {

// A data-store image (format 1.1) around the input: the first byte times 64
// bytes of payload, the rest the structure, with valid checksums, so that
// mutations reach the structure parser instead of stopping at a checksum.
inline std::vector<uint8_t> op5ImageWithHeader(const uint8_t* data, size_t size)
{
    const size_t payloadSize = std::min<size_t>(size_t(data[0]) * 64, size - 1);
    const uint8_t* payload = data + 1;
    const uint8_t* structure = payload + payloadSize;
    const size_t structureSize = size - 1 - payloadSize;
    std::vector<uint8_t> out(96, 0);
    std::memcpy(out.data(), "OPALITE v5.0", 12);
    auto at = [&](size_t offset, auto value) { std::memcpy(out.data() + offset, &value, sizeof value); };
    at(16, uint32_t(1)); // format 1.1, the store's own
    at(20, uint32_t(1));
    at(32, uint64_t(payloadSize));
    at(40, uint64_t(structureSize));
    at(48, uint64_t(XXH3_64bits(structure, structureSize))); // the structure's checksum in 1.1
    at(88, uint64_t(XXH64(out.data(), 88, 0)));
    out.insert(out.end(), payload, payload + payloadSize + structureSize);
    return out;
}

// The rest of the input after its first byte: with a store header when that
// byte is odd, as it is when even.
inline std::vector<uint8_t> op5ImageOfInput(const uint8_t* input, size_t size)
{
    std::vector<uint8_t> bytes(input + 1, input + size);
    if (input[0] & 1)
        bytes = op5ImageWithHeader(bytes.data(), bytes.size());
    return bytes;
}

} // namespace fuzz
