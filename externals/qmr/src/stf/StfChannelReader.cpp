/*
 * Delivers a channel's samples block by block, converted into the caller's block together with
 * their times. prepare settles where the bytes come from: memory, or a slot of the shared pool
 * with an optional stream. readBlock then works out the byte range, reads it straight into the
 * block or through the slot's buffer, and picks the conversion. streamsAllowed_ is a reference to
 * a flag owned elsewhere; one failed stream creation clears it, and openStream then stops trying.
 */
#include "qmr/stf/StfChannelReader.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "qmr/stf/BufferCpy.h"
#include "qmr/stf/TimeSource.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr {

namespace {

[[noreturn]] void stfChannelReaderNoSlot()
{
    throw std::logic_error("StfChannelReader: Invalid reader handle.");
}

} // namespace

StfChannelReader::StfChannelReader(const stf::File& file, const stf::Source* data, StfReaderPool& pool,
                                   std::atomic<bool>& streamsAllowed)
    : file_(file), data_(data), pool_(pool), streamsAllowed_(streamsAllowed)
{
}

// False means there is nothing to read from, which readBlock reports as 0 samples; a pool with no
// slot to give throws instead.
bool StfChannelReader::prepare()
{
    if (!data_)
        return false;
    memory_ = data_->memory();
    if (memory_)
        return true;
    if (!file_.isStreamed())
        return false;
    // a reader keeps its slot from block to block
    if (!handle_.slot() && !handle_.open(pool_))
        stfChannelReaderNoSlot();
    if (!data_->whollyCached() && !handle_.slot()->stream)
        return openStream();
    // Releasing a slot to the pool leaves its stream in place, so the stream found here may have
    // been opened by an earlier reader.
    if (!data_->whollyCached())
        stream_ = handle_.slot()->stream;
    return true;
}

// Returns true even when no stream could be made, because Source::readBytes reads through the
// session when its stream is null.
bool StfChannelReader::openStream()
{
    if (!handle_.slot())
        stfChannelReaderNoSlot();
    if (file_.isStreamed() && !data_->whollyCached() && streamsAllowed_.load()) {
        handle_.slot()->stream = file_.createStream();
        if (!handle_.slot()->stream)
            streamsAllowed_.store(false);
    }
    if (handle_.slot()->stream && !data_->whollyCached())
        stream_ = handle_.slot()->stream;
    return true;
}

// Returns the number of samples delivered and sets outIndex to the index after them. At the end of
// the data, or when a read fails, it returns 0 and outIndex equals startIndex.
uint64_t StfChannelReader::readBlock(RawSampleBlock& block, uint64_t startIndex, uint64_t maximumCount,
                                     uint64_t& outIndex)
{
    outIndex = startIndex;
    if (!data_)
        return 0;
    const LogChannelInfo& definition = *data_->definition();
    const int32_t size = definition.rawLayout.sampleBytes;
    const uint64_t total = data_->dataSize();
    if (size < 1 || size > 8) {
        if (total == 0)
            return 0;
        throw zarn::Exception(zarn::translate(u"Invalid sample size"));
    }
    const uint64_t width = uint64_t(size);
    // Rounded up to take in a partial last sample. Past this test startIndex * width cannot exceed
    // total, so neither that product nor total - offset can wrap.
    if (startIndex >= total / width + (total % width != 0))
        return 0;
    const uint64_t offset = startIndex * width;
    if (!prepare())
        return 0;
    // Compared by division, since a huge maximumCount times width could overflow. With 40 bytes,
    // width 4 and start 7, 3 samples remain: a maximum of 100 ends at byte 40, a maximum of 2 at
    // byte 36.
    const uint64_t end = maximumCount > (total - offset) / width ? total : offset + maximumCount * width;

    const int64_t period = definition.effectiveRate().periodNs();
    const __int128 first = static_cast<__int128>(startIndex) * period;
    const int64_t firstTime = first > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max()
                                                                          : static_cast<int64_t>(first);
    const uint64_t length = end - offset;
    const uint64_t count = length / width;
    // Native samples of the block's own width are read straight into its raw
    // bytes: through the slot's buffer each block was copied a second time.
    if (!memory_ && definition.rawLayout.storageType != stf::kTaggedDoubleType &&
        !definition.hasFlag(ChannelSettings::kByteSwapped) && block.rawStride == width && length % width == 0 &&
        block.rawBytes.size() >= length && (block.times.empty() || block.times.size() >= count)) {
        if (!data_->readBytes(stream_, offset, block.rawBytes.data(), length, file_.session()))
            return 0;
        if (!block.times.empty()) {
            int64_t time = firstTime;
            for (uint64_t i = 0; i < count; ++i, time += period)
                block.times[i] = time;
            // A time source replaces the evenly spaced times just filled in.
            if (data_->timeSource())
                data_->timeSource()->readTimes(startIndex, block.times.data(), count, stream_, file_.session());
        }
        outIndex += count;
        return count;
    }

    const uint8_t* begin = nullptr;
    if (memory_) {
        begin = memory_ + offset;
    } else {
        StfReaderSlot* slot = handle_.slot();
        if (!slot)
            stfChannelReaderNoSlot();
        slot->buffer.resize(end - offset);
        if (!data_->readBytes(stream_, offset, slot->buffer.data(), end - offset, file_.session()))
            return 0;
        begin = slot->buffer.data();
    }
    const uint8_t* stop = begin + length;
    // Tagged doubles are tested first because the Source constructor sets kByteSwapped, which
    // would otherwise send them to the swapped conversion.
    if (definition.rawLayout.storageType == stf::kTaggedDoubleType)
        stf::copyTaggedDoubles(begin, stop, block, firstTime, period);
    else if (definition.hasFlag(ChannelSettings::kByteSwapped))
        stf::convertSwapped(begin, stop, uint32_t(size), block, firstTime, period);
    else
        stf::convertNative(begin, stop, uint32_t(size), block, firstTime, period);
    if (!block.times.empty() && data_->timeSource())
        data_->timeSource()->readTimes(startIndex, block.times.data(), count, stream_, file_.session());
    outIndex += count;
    return count;
}

} // namespace qmr
