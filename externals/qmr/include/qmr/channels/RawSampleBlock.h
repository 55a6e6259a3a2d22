#pragma once
// qmr::RawSampleBlock: a block of one channel's samples as a cursor holds
// it: the raw bytes read from the log, the map that cuts values out of them,
// and the decoded samples with their times. Reads never go past the raw
// bytes or a record, whatever the map says: a sample whose bytes are not
// there reads as the empty value.

#include <cstdint>

#include "qmr/channels/BitFieldMap.h"
#include "qmr/channels/FlaggedSample.h"
#include "qmr/channels/SampleBuffer.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

class RawSampleBlock {
public:
    // Reads raw sample index through the map and tags it by its storage.
    using FetchRaw = zarncom::ScalarValue& (*)(const RawSampleBlock& block, zarncom::ScalarValue& out,
                                                uint64_t index);

    static constexpr uint64_t kNoBlock = ~uint64_t(0);

    // The reader of a raw storage type; null for a type that has none.
    static FetchRaw readerFor(int32_t rawType) noexcept;

    // Decodes the first count raw elements into values, by the map's storage
    // type, each through the map and typed by its value kind; no more than
    // values holds. A storage type without a reader leaves values as they are.
    void decode() noexcept;
    // The one-byte storage types 1 and 129.
    void decodeBytes() noexcept;
    // Storage type 0x8000: a field of byteLength bytes at byteOffset of each
    // record of rawStride bytes, at most a word of them and only inside the record.
    void decodeRecordFields() noexcept;

    // The payloads fetchRaw gives for the count indices from first on, into
    // out, without a call per sample; false, out untouched, when fetchRaw is
    // not the storage type's own reader.
    bool readPayloads(uint64_t first, uint64_t count, uint64_t* out) const noexcept;

    // The empty value when the block has no reader.
    zarncom::ScalarValue& readOne(zarncom::ScalarValue& out, uint64_t index) const noexcept;

    FlaggedSample* valuesData() noexcept { return values.empty() ? nullptr : values.data(); }
    const FlaggedSample* valuesData() const noexcept { return values.empty() ? nullptr : values.data(); }

    // Frees the times, values and raw bytes; the block then holds no samples.
    void freeBuffers() noexcept;

    // Takes the map with its raw description: the reader of its storage type
    // (none for 0 or a type without one), the record stride and the bit count
    // (the stride's bits when the map gives none).
    void setFormat(const BitFieldMap& map);
    // Exchanges every member, buffers included.
    void swap(RawSampleBlock& other) noexcept;
    // Values for length samples, raw bytes for as many records when the block
    // has a reader (else none) and times when withTimes (else none); what the
    // buffers hold is kept.
    void resizeFor(uint64_t length, bool withTimes);
    // No samples and no block; the buffers keep their room.
    void clear() noexcept;

    // Index of the first sample in the channel; kNoBlock when there is no block.
    uint64_t start = kNoBlock;
    SampleBuffer<int64_t> times;
    SampleBuffer<FlaggedSample> values;
    BitFieldMap fieldMap;
    // Null when the samples arrive already typed.
    FetchRaw fetchRaw = nullptr;
    // Bytes per raw record.
    uint64_t rawStride = 0;
    uint64_t rawBits = 0;
    uint64_t count = 0;
    SampleBuffer<uint8_t> rawBytes;
};

} // namespace qmr
