#pragma once
// zarncom::EcuAddressRange: where an ECU object, region or calibration block
// lies in ECU memory: start address, byte count and address space (the
// address extension). DataRef is the same record under the name the object
// model uses. Ends are computed in 64 bits, so a range that reaches the top
// of the 32-bit address space does not wrap round to address 0.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zarncom {

struct EcuAddressRange {
    static constexpr uint32_t kNoAddress = 0xFFFFFFFF;

    uint32_t address = kNoAddress;
    uint32_t size = 1;
    uint16_t addressExtension = 0;

    // The empty range {0xFFFFFFFF, 1, 0}.
    constexpr EcuAddressRange() noexcept = default;
    // A size beyond 32 bits throws zarn::narrow_cast_error, whose text names
    // the range, the size and its limit.
    EcuAddressRange(uint32_t address, uint64_t size, uint16_t extension = 0);

    // The byte-packed address of the oldest ZIN records: page * 256 + offset,
    // lastIndex + 1 bytes, extension 0.
    static EcuAddressRange fromPageOffset(uint8_t page, uint8_t offset, uint8_t lastIndex) noexcept;

    bool hasAddress() const noexcept { return address != kNoAddress; }
    // One past the last byte.
    uint64_t end() const noexcept { return uint64_t(address) + size; }

    // The common bytes of two ranges of one address space, with that address
    // space; the empty range when they share none (touching is not enough).
    EcuAddressRange intersect(const EcuAddressRange& other) const noexcept;
    // Whether they share a byte; an empty range or a range of no bytes never does.
    bool overlaps(const EcuAddressRange& other) const noexcept;

    friend constexpr bool operator==(const EcuAddressRange&, const EcuAddressRange&) noexcept = default;
};

using DataRef = EcuAddressRange;

// A growable array of ranges that calibration code keeps.
class EcuAddressRangeArray {
public:
    EcuAddressRangeArray() = default;
    EcuAddressRangeArray(const EcuAddressRangeArray& other);
    EcuAddressRangeArray& operator=(const EcuAddressRangeArray& other);
    EcuAddressRangeArray(EcuAddressRangeArray&&) noexcept = default;
    EcuAddressRangeArray& operator=(EcuAddressRangeArray&&) noexcept = default;

    // Room for n ranges; new room holds empty ranges, the count stays.
    void reserve(size_t n);
    // Grows to twice the capacity (at least one more) when full.
    void append(const EcuAddressRange& range);
    void clear() noexcept { count_ = 0; }

    size_t count() const noexcept { return count_; }
    size_t capacity() const noexcept { return capacity_; }
    // The caller keeps i below count() (or capacity() for the reserved room).
    const EcuAddressRange& operator[](size_t i) const noexcept { return items_[i]; }
    EcuAddressRange& operator[](size_t i) noexcept { return items_[i]; }
    const EcuAddressRange* begin() const noexcept { return items_.get(); }
    const EcuAddressRange* end() const noexcept { return items_.get() + count_; }

private:
    std::unique_ptr<EcuAddressRange[]> items_;
    size_t count_ = 0;
    size_t capacity_ = 0;
};

} // namespace zarncom
