#pragma once
// qmr::StfChannelReader: one channel operation's reader of an stf source.
// Data in memory is read in place; streamed data goes through a slot of the
// source's pool, whose buffer and data-store stream serve read after read.
// The bytes are only put in little-endian order, never extended or scaled.

#include <atomic>
#include <cstdint>

#include "qmr/channels/RawSampleBlock.h"
#include "qmr/stf/File.h"
#include "qmr/stf/Source.h"
#include "qmr/stf/StfReaderPool.h"

namespace qmr {

class StfChannelReader {
public:
    // streamsAllowed is the owner's: cleared for good by the first stream
    // that cannot be made, after which reads go through value reads.
    StfChannelReader(const stf::File& file, const stf::Source* data, StfReaderPool& pool,
                     std::atomic<bool>& streamsAllowed);
    StfChannelReader(const StfChannelReader&) = delete;
    StfChannelReader& operator=(const StfChannelReader&) = delete;
    ~StfChannelReader() { release(); }

    // Makes the bytes reachable; false when there are none to read.
    bool prepare();
    // Up to maximumCount samples from startIndex into the block: raw bytes of
    // the block's stride (tagged values for type 72) and times when the block
    // has room for them. outIndex is startIndex plus the count read.
    // Throws zarn::Exception for a sample size not 1 to 8 or a block that
    // does not fit the channel; std::logic_error without a slot.
    uint64_t readBlock(RawSampleBlock& block, uint64_t startIndex, uint64_t maximumCount, uint64_t& outIndex);
    void release() { handle_.release(); }

    OP5_STREAM stream() const noexcept { return stream_; }

private:
    bool openStream();

    const stf::File& file_;
    const stf::Source* data_;
    StfReaderPool& pool_;
    std::atomic<bool>& streamsAllowed_;
    StfReaderHandle handle_;
    OP5_STREAM stream_ = nullptr;
    const uint8_t* memory_ = nullptr;
};

} // namespace qmr
