/*
 * Checks and combines address ranges of ECU memory and keeps them in a growing array. Ranges with
 * different extensions count as separate memories, so they neither intersect nor overlap. The
 * array owns one block of capacity_ slots, of which the first count_ are in use; copying and
 * appending both obtain room through reserve().
 */
#include "zarncom/objects/EcuAddressRange.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "zarn/base/Exception.h"

namespace zarncom {

namespace {

// The size a range holds, or the narrowing error naming the range, the size
// and its limit.
uint32_t rangeSize(uint32_t address, uint64_t size, uint16_t extension)
{
    if (size > std::numeric_limits<uint32_t>::max()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The size of the ECU address range at 0x%08X (extension %u) is %llu bytes, beyond its limit "
                      "of %u bytes",
                      unsigned(address), unsigned(extension), static_cast<unsigned long long>(size),
                      unsigned(std::numeric_limits<uint32_t>::max()));
        throw zarn::narrow_cast_error(text);
    }
    return static_cast<uint32_t>(size);
}

} // namespace

EcuAddressRange::EcuAddressRange(uint32_t address, uint64_t size, uint16_t extension)
    : address(address), size(rangeSize(address, size, extension)), addressExtension(extension)
{
}

// The index is inclusive, so lastIndex 255 gives 256 bytes. Page 2, offset 0x10 and lastIndex 7
// give address 0x210 and size 8.
EcuAddressRange EcuAddressRange::fromPageOffset(uint8_t page, uint8_t offset, uint8_t lastIndex) noexcept
{
    EcuAddressRange range;
    range.address = uint32_t(page) * 256 + offset;
    range.size = uint32_t(lastIndex) + 1;
    return range;
}

EcuAddressRange EcuAddressRange::intersect(const EcuAddressRange& other) const noexcept
{
    if (addressExtension != other.addressExtension)
        return {};
    const uint64_t start = std::max(address, other.address);
    const uint64_t stop = std::min(end(), other.end());
    // Ranges that only touch have stop equal to start and yield the empty range.
    if (stop <= start || start >= kNoAddress)
        return {};
    EcuAddressRange range;
    range.address = static_cast<uint32_t>(start);
    range.size = static_cast<uint32_t>(stop - start);
    range.addressExtension = addressExtension;
    return range;
}

bool EcuAddressRange::overlaps(const EcuAddressRange& other) const noexcept
{
    // Empty ranges must be ruled out first: one lying inside the other range would pass the
    // comparison below.
    if (addressExtension != other.addressExtension || size == 0 || other.size == 0 || !hasAddress() ||
        !other.hasAddress())
        return false;
    return end() > other.address && other.end() > address;
}

EcuAddressRangeArray::EcuAddressRangeArray(const EcuAddressRangeArray& other)
{
    reserve(other.capacity_);
    std::copy(other.begin(), other.end(), items_.get());
    count_ = other.count_;
}

EcuAddressRangeArray& EcuAddressRangeArray::operator=(const EcuAddressRangeArray& other)
{
    if (this != &other) {
        // The copy is made before anything here changes, so a failed allocation leaves the old
        // items in place.
        EcuAddressRangeArray copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void EcuAddressRangeArray::reserve(size_t n)
{
    if (capacity_ >= n)
        return;
    auto items = std::make_unique<EcuAddressRange[]>(n);
    std::copy(begin(), end(), items.get());
    items_ = std::move(items);
    capacity_ = n;
}

void EcuAddressRangeArray::append(const EcuAddressRange& range)
{
    // The count_ + 1 term gets an empty array started, since doubling 0 stays 0; capacity then
    // grows 1, 2, 4.
    if (count_ == capacity_)
        reserve(std::max(capacity_ * 2, count_ + 1));
    items_[count_++] = range;
}

} // namespace zarncom
