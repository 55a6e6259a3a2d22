/*
 * Holds the raw sample bytes of one channel and hands them out by byte offset. attachData checks
 * the stored size and then keeps either a plain pointer in memory_ or, for a streamed session, a
 * handle in value_, which loadData can copy into cache_. readBytes looks in the cache first, then
 * uses the handle, then the pointer. The sampleCount of the definition follows dataSize_, so a
 * change to one has to reach the other.
 */
#include "qmr/stf/Source.h"

#include <algorithm>
#include <cstring>

#include "opalite5/Identifiers.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Format.h"

namespace qmr::stf {

Source::Source(LogChannelInfo::Ptr definition) : Channel(std::move(definition))
{
    definition_->setFlag(ChannelSettings::kRaw, true);
    definition_->setFlag(ChannelSettings::kByteSwapped, true);
}

// Pointer, handle, size, cache and count are cleared together, so no size outlives its bytes. The
// bookmark and startOffset_ stay as they are.
void Source::dropData(bool missing)
{
    memory_ = nullptr;
    value_ = nullptr;
    dataSize_ = 0;
    cache_.resize(0);
    definition_->sampleCount = 0;
    if (missing)
        definition_->auxText = zarn::translate(u"Data is missing in file").str();
}

bool Source::attachData(OP5_ITEM dataItem, const Rational& tick)
{
    dropData(false);
    // A negative bookmark means none was made yet; attaching again keeps the first one.
    if (dataBookmark_ < 0)
        dataBookmark_ = OP5_createBookmark(dataItem);
    const int32_t sampleSize = definition_->rawLayout.sampleBytes;
    if (sampleSize < 1 || sampleSize > 8) {
        definition_->auxText = zarn::translate(u"Invalid sample size").str();
        return false;
    }
    uint32_t size = 0;
    if (!readFixed(dataItem, VID_DATA_SIZE, size) || OP5_getValueSize(dataItem, VID_DATA) < size) {
        // a size the stored bytes do not back would read past them
        dropData(true);
        return false;
    }
    int64_t offsetTicks = 0;
    readFixed(dataItem, VID_RATE_OFFSET_64, offsetTicks);
    try {
        startOffset_ = Rational::multiply(Rational{offsetTicks, 1}, tick);
        startOffset_.normalize();
    } catch (const std::exception&) {
        // An offset that cannot be computed becomes 0 and the samples stay attached.
        startOffset_ = Rational{0, 1};
    }
    if (OP5_isStreamed(OP5_getItemSession(dataItem))) {
        value_ = OP5_valueHandle(dataItem, VID_DATA);
        if (!value_ && size != 0) {
            dropData(true);
            return false;
        }
    } else {
        memory_ = static_cast<const uint8_t*>(OP5_getValuePtr(dataItem, VID_DATA));
        if (!memory_ && size != 0) {
            dropData(true);
            return false;
        }
    }
    dataSize_ = size;
    // Whole samples only: 10 bytes of 4-byte samples count as 2, while dataSize_ stays 10.
    definition_->sampleCount = dataSize_ / uint64_t(sampleSize);
    return true;
}

// Keeps only the samples that fit into the run time: 10 ms at a 3 ms period leaves 3 samples, or
// 12 bytes at 4 bytes each. A negative run time counts as 0, and data already shorter is left
// alone.
void Source::limitToRunTime(int64_t runTimeNs)
{
    const SampleRate rate = definition_->effectiveRate();
    if (dataSize_ == 0 || rate.kind != SampleRate::Fixed)
        return;
    const int64_t periodNs = rate.periodNs();
    const uint64_t sampleSize = uint64_t(definition_->rawLayout.sampleBytes);
    if (periodNs <= 0) {
        // no period to count samples by: the data cannot be placed in time
        dropData(false);
        definition_->auxText = zarn::translate(u"Invalid log rate").str();
        return;
    }
    // 128 bits, because a 63-bit sample count times 8 bytes can pass 64 bits.
    const unsigned __int128 allowed =
        static_cast<unsigned __int128>(std::max<int64_t>(runTimeNs, 0) / periodNs) * sampleSize;
    if (allowed < dataSize_) {
        dataSize_ = static_cast<uint64_t>(allowed);
        definition_->sampleCount = dataSize_ / sampleSize;
    }
}

// Bytes past the end are delivered as zeros and are no failure: with 10 bytes held, offset 8 and
// length 4 give 2 bytes and 2 zeros. Only a failed read through the handle returns false.
bool Source::readBytes(OP5_STREAM stream, uint64_t offset, uint8_t* destination, uint64_t length,
                       OP5_SESSION session) const
{
    const uint64_t available = offset < dataSize_ ? std::min(length, dataSize_ - offset) : 0;
    std::memset(destination + available, 0, length - available);
    if (available == 0)
        return true;
    if (whollyCached()) {
        std::memcpy(destination, cache_.data() + offset, available);
        return true;
    }
    if (!value_) {
        if (memory_)
            std::memcpy(destination, memory_ + offset, available);
        else
            std::memset(destination, 0, available);
        return true;
    }
    // the data never exceeds 4 GiB - 1 bytes: VID_DATA_SIZE is 32-bit
    const auto at = static_cast<uint32_t>(offset);
    const auto count = static_cast<uint32_t>(available);
    const uint32_t read = stream ? OP5_readStream(stream, value_, at, destination, count)
                                 : OP5_readValue(session, value_, at, destination, count);
    return read == OP5_OK;
}

bool Source::loadData(OP5_SESSION session)
{
    if (!value_) {
        cache_.resize(0);
        return true;
    }
    cache_.resize(dataSize_);
    if (dataSize_ && OP5_readValue(session, value_, 0, cache_.data(), static_cast<uint32_t>(dataSize_)) != OP5_OK) {
        cache_.resize(0);
        return false;
    }
    memory_ = cache_.data();
    return true;
}

void Source::freeCache()
{
    // memory_ may point at the item's own value instead of the cache, and then it must survive.
    // The test has to come before cache_ is replaced.
    if (cache_.size() != 0 && memory_ == cache_.data())
        memory_ = nullptr;
    cache_ = zarn::ByteBuffer();
}

} // namespace qmr::stf
