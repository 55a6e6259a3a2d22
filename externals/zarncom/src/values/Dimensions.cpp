// Element addressing over the axes of a table or map.

#include "zarncom/values/Dimensions.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "zarn/base/Exception.h"

namespace zarncom {

namespace {

constexpr uint64_t kOffsetLimit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

} // namespace

Dimensions::Dimensions(std::initializer_list<uint32_t> sizes)
{
    if (sizes.size() > kMaxAxes)
        throw std::length_error("Dimensions holds at most four axes");
    for (uint32_t size : sizes)
        addAxis(size);
}

bool Dimensions::addAxis(uint32_t size) noexcept
{
    if (count_ == kMaxAxes)
        return false;
    sizes_[count_++] = size;
    return true;
}

uint64_t Dimensions::elementCount(const Dimensions& dims) noexcept
{
    uint64_t product = 1;
    for (uint32_t axis = 0; axis < dims.count_; ++axis) {
        const uint64_t size = dims.sizes_[axis];
        if (size != 0 && product > std::numeric_limits<uint64_t>::max() / size)
            return std::numeric_limits<uint64_t>::max();
        product *= size;
    }
    return product;
}

int32_t Dimensions::toOffset(const Dimensions& dims, const IndexVector& indexes, int32_t indexMode)
{
    if (dims.count_ == 0)
        return 0;
    if (indexes.count != dims.count_)
        throw zarn::Exception("Dimensions::toOffset axis count mismatch");
    if (indexMode != kFirstAxisFastest && indexMode != kLastAxisFastest)
        throw zarn::Exception("Dimensions::toOffset IndexMode not supported");

    // 64 bits with the multiplier held just past the 32-bit range: once it is
    // there any further non-zero index leaves the range, and no product overflows.
    uint64_t offset = 0;
    uint64_t multiplier = 1;
    for (uint32_t step = 0; step < dims.count_; ++step) {
        const uint32_t axis = indexMode == kLastAxisFastest ? dims.count_ - 1 - step : step;
        const uint64_t index = indexes.data != nullptr ? indexes.data[axis] : 0;
        const uint64_t size = dims.sizes_[axis];
        if (index >= size)
            return -1;
        offset += multiplier * index;
        if (offset > kOffsetLimit)
            return -1;
        multiplier = std::min(multiplier * size, kOffsetLimit + 1);
    }
    return static_cast<int32_t>(offset);
}

void Dimensions::offsetToAxes(const Dimensions& dims, int32_t offset, uint32_t* out, uint32_t outCount,
                              int32_t indexMode)
{
    if (offset < 0)
        return;
    if (outCount < dims.count_)
        throw zarn::Exception("Dimensions::offsetToAxes output size too small");
    if (indexMode != kFirstAxisFastest && indexMode != kLastAxisFastest)
        throw zarn::Exception("Dimensions::offsetToAxes IndexMode not supported");
    // An empty axis has no elements to address.
    for (uint32_t axis = 0; axis < dims.count_; ++axis)
        if (dims.sizes_[axis] == 0)
            return;

    uint32_t rest = static_cast<uint32_t>(offset);
    for (uint32_t step = 0; step < dims.count_; ++step) {
        const uint32_t axis = indexMode == kLastAxisFastest ? dims.count_ - 1 - step : step;
        out[axis] = rest % dims.sizes_[axis];
        rest /= dims.sizes_[axis];
    }
}

} // namespace zarncom
