#pragma once
// zarncom::Dimensions: the axis sizes of a table or map, which turn the
// per-axis indexes of an element into its position in memory and back. Index
// mode 1 lets the last axis vary fastest (row-major), 0 the first. The sizes
// come from definition files, so the arithmetic never trusts them.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "zarncom/values/IndexVector.h"

namespace zarncom {

class Dimensions {
public:
    static constexpr uint32_t kMaxAxes = 4;
    static constexpr int32_t kFirstAxisFastest = 0;
    static constexpr int32_t kLastAxisFastest = 1;

    Dimensions() noexcept = default;
    // More than kMaxAxes sizes throw std::length_error.
    Dimensions(std::initializer_list<uint32_t> sizes);

    // False, changing nothing, when kMaxAxes are entered already.
    bool addAxis(uint32_t size) noexcept;

    uint32_t count() const noexcept { return count_; }
    const uint32_t* sizes() const noexcept { return sizes_.data(); }
    uint32_t size(uint32_t axis) const noexcept { return axis < count_ ? sizes_[axis] : 0; }

    // The product of the sizes, held at the 64-bit limit; 1 without axes.
    static uint64_t elementCount(const Dimensions& dims) noexcept;
    // The element's offset; -1 when an index is not below its axis size or the
    // offset is beyond the 32-bit range. Throws zarn::Exception when the index
    // count differs from the axis count or the mode is neither 0 nor 1.
    static int32_t toOffset(const Dimensions& dims, const IndexVector& indexes, int32_t indexMode);
    // Writes count() indexes to out; a negative offset or an axis of size 0
    // writes nothing. Throws zarn::Exception when outCount is below count() or
    // the mode is neither 0 nor 1.
    static void offsetToAxes(const Dimensions& dims, int32_t offset, uint32_t* out, uint32_t outCount,
                             int32_t indexMode);

private:
    uint32_t count_ = 0;
    std::array<uint32_t, kMaxAxes> sizes_{};
};

} // namespace zarncom
