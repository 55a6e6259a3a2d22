#pragma once
// zarncom::RegionChecksumSequence: the regions one checksum covers: the
// region that holds it and the regions of kind "part of the next region's
// checksum" directly before it, summed in region order.

#include <cstddef>
#include <cstdint>

namespace zarncom {

class Region;
class Zin;

class RegionChecksumSequence {
public:
    // Throws zarn::Exception for an index out of range, a region without a
    // checksum and a checksum kind it cannot compute.
    RegionChecksumSequence(const Zin& definition, int32_t index);

    // To the next region of the chain; false past the last.
    bool advance();
    Region* region() const;
    // Adds the bytes; false for a CRC of a width other than 2.
    bool update(const uint8_t* bytes, size_t count);

    int32_t current() const noexcept { return current_; }
    int32_t first() const noexcept { return first_; }
    int32_t last() const noexcept { return last_; }
    int64_t value() const noexcept { return value_; }

private:
    const Zin& definition_;
    int32_t current_ = -1;
    int32_t first_ = 0;
    int32_t last_ = 0;
    int32_t kind_ = 0;
    uint64_t width_ = 0;
    uint32_t endian_ = 0;
    int64_t value_ = 0;
};

} // namespace zarncom
