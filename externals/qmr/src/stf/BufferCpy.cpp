/*
 * Copies packed raw samples of 1 to 8 bytes into a RawSampleBlock, reversing each sample's bytes
 * on request, and fills in evenly spaced times when the block has a times buffer. convertNative
 * and convertSwapped turn the runtime sample size into a template width, and both end in
 * bufferCpyRun, which checks the buffers before it writes. copyTaggedDoubles takes its own path
 * into the block's values. No buffer is resized here, so the caller sizes them first; a block that
 * does not fit is refused by an exception and stays unchanged.
 */
#include "qmr/stf/BufferCpy.h"

#include <algorithm>
#include <cstring>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr {

namespace {

// Samples in the block, checked against every buffer the copy writes.
uint64_t bufferCpyCount(const uint8_t* begin, const uint8_t* end, uint32_t width, RawSampleBlock& block)
{
    // The output pointer advances by width, so a block laid out with another stride would be
    // filled at the wrong offsets.
    if (block.rawStride != width)
        throw zarn::Exception(zarn::String(u"BufferCpy: raw size mismatch"));
    // A partial sample at the end is dropped: 10 bytes at width 4 give 2 samples. An empty or
    // inverted range gives 0.
    const uint64_t count = end > begin ? uint64_t(end - begin) / width : 0;
    // Dividing the buffer size instead of multiplying the count keeps the test free of overflow.
    // An empty times buffer means that no times are wanted, so it does not count as too small.
    if (block.rawBytes.size() / width < count || (!block.times.empty() && block.times.size() < count))
        throw zarn::Exception(zarn::String(u"BufferCpy: buffer too small"));
    return count;
}

template <unsigned Width, bool Reverse>
void bufferCpyRun(const uint8_t* begin, const uint8_t* end, RawSampleBlock& block, int64_t firstTime,
                  int64_t period)
{
    const uint64_t count = bufferCpyCount(begin, end, Width, block);
    uint8_t* out = block.rawBytes.data();
    const bool withTimes = !block.times.empty();
    if (!withTimes && !Reverse) {
        // An empty range may come with null pointers, which memcpy must not get even for zero
        // bytes.
        if (count)
            std::memcpy(out, begin, count * Width);
        return;
    }
    int64_t time = firstTime;
    for (uint64_t i = 0; i < count; ++i, begin += Width, out += Width) {
        if (withTimes) {
            // With firstTime 1000 and period 10 the samples get 1000, 1010, 1020.
            block.times[i] = time;
            time += period;
        }
        std::memcpy(out, begin, Width);
        // The bytes are turned round in the output, as the input is const: 01 02 03 becomes 03 02
        // 01.
        if constexpr (Reverse)
            std::reverse(out, out + Width);
    }
}

[[noreturn]] void bufferCpyInvalidSize()
{
    throw zarn::Exception(zarn::translate(u"Invalid sample size"));
}

} // namespace

template <unsigned Width>
void BufferCpy::copy(const uint8_t* begin, const uint8_t* end, RawSampleBlock& block, int64_t firstTime,
                     int64_t period)
{
    static_assert(Width >= 1 && Width <= 8);
    bufferCpyRun<Width, false>(begin, end, block, firstTime, period);
}

template <unsigned Width>
void BufferCpyReversed::copy(const uint8_t* begin, const uint8_t* end, RawSampleBlock& block, int64_t firstTime,
                             int64_t period)
{
    static_assert(Width >= 1 && Width <= 8);
    bufferCpyRun<Width, true>(begin, end, block, firstTime, period);
}

// The template bodies live in this source file, so other files can link only to the widths
// instantiated here.
template void BufferCpy::copy<1>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpy::copy<2>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpy::copy<3>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpy::copy<4>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpy::copy<5>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpy::copy<6>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpy::copy<7>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpy::copy<8>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
// convertSwapped reverses widths 2, 3, 4 and 8 through bufferCpyRun directly and uses this class
// for 5, 6 and 7.
template void BufferCpyReversed::copy<5>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpyReversed::copy<6>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);
template void BufferCpyReversed::copy<7>(const uint8_t*, const uint8_t*, RawSampleBlock&, int64_t, int64_t);

namespace stf {

void convertSwapped(const uint8_t* begin, const uint8_t* end, uint32_t sampleSize, RawSampleBlock& block,
                    int64_t firstTime, int64_t period)
{
    switch (sampleSize) {
    // One byte has no order to swap, so the plain copy serves and keeps its single memcpy when no
    // times are wanted.
    case 1: return BufferCpy::copy<1>(begin, end, block, firstTime, period);
    case 2: return bufferCpyRun<2, true>(begin, end, block, firstTime, period);
    case 3: return bufferCpyRun<3, true>(begin, end, block, firstTime, period);
    case 4: return bufferCpyRun<4, true>(begin, end, block, firstTime, period);
    case 5: return BufferCpyReversed::copy<5>(begin, end, block, firstTime, period);
    case 6: return BufferCpyReversed::copy<6>(begin, end, block, firstTime, period);
    case 7: return BufferCpyReversed::copy<7>(begin, end, block, firstTime, period);
    case 8: return bufferCpyRun<8, true>(begin, end, block, firstTime, period);
    // Size 0 and sizes above 8 end here, before the block is touched.
    default: bufferCpyInvalidSize();
    }
}

void convertNative(const uint8_t* begin, const uint8_t* end, uint32_t sampleSize, RawSampleBlock& block,
                   int64_t firstTime, int64_t period)
{
    switch (sampleSize) {
    case 1: return BufferCpy::copy<1>(begin, end, block, firstTime, period);
    case 2: return BufferCpy::copy<2>(begin, end, block, firstTime, period);
    case 3: return BufferCpy::copy<3>(begin, end, block, firstTime, period);
    case 4: return BufferCpy::copy<4>(begin, end, block, firstTime, period);
    case 5: return BufferCpy::copy<5>(begin, end, block, firstTime, period);
    case 6: return BufferCpy::copy<6>(begin, end, block, firstTime, period);
    case 7: return BufferCpy::copy<7>(begin, end, block, firstTime, period);
    case 8: return BufferCpy::copy<8>(begin, end, block, firstTime, period);
    default: bufferCpyInvalidSize();
    }
}

// Stores each 8-byte sample behind a type byte in block.values; rawBytes and rawStride play no
// part. Times follow the same rule as in bufferCpyRun.
void copyTaggedDoubles(const uint8_t* begin, const uint8_t* end, RawSampleBlock& block, int64_t firstTime,
                       int64_t period)
{
    const uint64_t count = end > begin ? uint64_t(end - begin) / 8 : 0;
    const bool withTimes = !block.times.empty();
    if (block.values.size() < count || (withTimes && block.times.size() < count))
        throw zarn::Exception(zarn::String(u"BufferCpy: buffer too small"));
    int64_t time = firstTime;
    for (uint64_t i = 0; i < count; ++i, begin += 8) {
        if (withTimes) {
            block.times[i] = time;
            time += period;
        }
        FlaggedSample& out = block.values[i];
        out.bytes[0] = uint8_t(kTaggedDoubleType);
        // The payload starts at byte 1, which is not aligned for a double, so it is copied as
        // bytes and keeps the source order.
        std::memcpy(out.bytes + 1, begin, 8);
    }
}

} // namespace stf
} // namespace qmr
