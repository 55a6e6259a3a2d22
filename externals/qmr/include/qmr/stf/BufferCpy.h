#pragma once
// The byte-order copies of the stf channel reader: a raw block of samples of
// 1 to 8 bytes into a sample block's raw bytes (little-endian, as the sample
// pipeline decodes them), its time stamps when it has room for them, or its
// tagged 8-byte floating values. Bytes are only reordered, never extended
// or scaled.

#include <cstdint>

#include "qmr/channels/RawSampleBlock.h"

namespace qmr {

// Throws zarn::Exception "BufferCpy: raw size mismatch" when the block's raw
// stride is not the width, and "BufferCpy: buffer too small" when its raw
// bytes (or its times, when it wants them) hold fewer than the samples.
struct BufferCpy {
    template <unsigned Width>
    static void copy(const uint8_t* begin, const uint8_t* end, RawSampleBlock& block, int64_t firstTime,
                     int64_t period);
};

// Widths 5, 6 and 7: each sample copied, then its bytes reversed.
struct BufferCpyReversed {
    template <unsigned Width>
    static void copy(const uint8_t* begin, const uint8_t* end, RawSampleBlock& block, int64_t firstTime,
                     int64_t period);
};

namespace stf {

// The stf type code of 8-byte floating samples, read as tagged values.
inline constexpr int32_t kTaggedDoubleType = 72;

// Samples stored big-endian, written little-endian; throws zarn::Exception
// "Invalid sample size" (translated) for a size not 1 to 8.
void convertSwapped(const uint8_t* begin, const uint8_t* end, uint32_t sampleSize, RawSampleBlock& block,
                    int64_t firstTime, int64_t period);
void convertNative(const uint8_t* begin, const uint8_t* end, uint32_t sampleSize, RawSampleBlock& block,
                   int64_t firstTime, int64_t period);
// Eight bytes a sample as stored, each tagged with type 72, into the block's values.
void copyTaggedDoubles(const uint8_t* begin, const uint8_t* end, RawSampleBlock& block, int64_t firstTime,
                       int64_t period);

} // namespace stf
} // namespace qmr
