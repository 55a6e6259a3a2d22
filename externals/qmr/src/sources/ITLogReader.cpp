/*
 * Reads a log file made of a header with channel descriptors and fixed-size records that hold one
 * four-byte word per channel. open() depends on its order: the header is read first,
 * buildDefinitions takes the data start from where that left the stream and works out the record
 * layout and the first and last times, and buildTimeIndex then samples record times. Windows into
 * the file come from a memory mapping that is made on the first request. If a step of reading
 * fails, the reader is closed again and the error passed on.
 */
#include "qmr/sources/ITLogReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"
#include "zarn/os/MemoryMappedFile.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsModel.h"

namespace qmr {

namespace {

bool itlogIsTrimmed(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string itlogTrimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && itlogIsTrimmed(text[first]))
        ++first;
    while (last > first && itlogIsTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

uint16_t itlogSwap16(uint16_t value, bool swap) { return swap ? __builtin_bswap16(value) : value; }
uint32_t itlogSwap32(uint32_t value, bool swap) { return swap ? __builtin_bswap32(value) : value; }

// Fewer bytes left than a count promises: the stream's own end-of-stream
// error, raised before anything is sized by the count.
void itlogRequire(zarn::TStream& stream, uint64_t bytes)
{
    // left is negative when the position lies past the end. That is tested first, because the cast
    // would turn it into a huge count.
    const int64_t left = stream.size() - stream.position();
    if (left < 0 || uint64_t(left) < bytes)
        throw zarn::EReadError(zarn::String(u"Failed to read from stream: End of stream"), 38);
}

} // namespace

ITLogChannelRecord ITLogChannelRecord::fromText(std::string text)
{
    ITLogChannelRecord record;
    // "Speed [km/h]" gives the name Speed and the unit km/h. Without a closing bracket the unit
    // runs to the end of the text; without an opening one neither name nor unit is set here.
    const size_t open = text.find('[');
    if (open != std::string::npos) {
        record.name = itlogTrimmed(text.substr(0, open));
        const size_t close = text.find(']', open + 1);
        record.unit = itlogTrimmed(text.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                                     : close - open - 1));
    }
    if (record.name == "TimeHigh") {
        record.timeRole = kTimeHigh;
        record.rawType = kTimeType;
    } else if (record.name == "TimeLow") {
        record.timeRole = kTimeLow;
        record.rawType = kTimeType;
    }
    record.text = std::move(text);
    return record;
}

void ITLogHeader::read(zarn::TStream& stream)
{
    char magic[4];
    stream.read(magic, sizeof magic);
    if (std::memcmp(magic, "EL-L", 4) == 0)
        bigEndian = 1;
    else if (std::memcmp(magic, "L-LE", 4) == 0)
        bigEndian = 0;
    else
        throw std::runtime_error("unrecognised file type");
    // The magic is compared as bytes, so it settles the byte order before any number is read. The
    // header's numbers are swapped after EL-L and taken as read after L-LE.
    const bool swap = bigEndian != 0;
    version = itlogSwap32(stream.readUInt32(), swap);
    channelCount = itlogSwap16(stream.readUInt16(), swap);
    headerWord = itlogSwap16(stream.readUInt16(), swap);
    if (version != kVersion)
        throw std::runtime_error("Unrecognised ITLOG version: the file gives version " + std::to_string(version) +
                                 ", this program reads version " + std::to_string(kVersion));

    // Each descriptor takes at least its length byte.
    itlogRequire(stream, channelCount);
    channels.assign(channelCount, ITLogChannelRecord());
    // These markers let buildDefinitions see that a time channel is missing. If a role occurs
    // twice, the later descriptor wins.
    timeHighIndex = kNoChannel;
    timeLowIndex = kNoChannel;
    for (uint16_t i = 0; i < channelCount; ++i) {
        const uint8_t length = stream.readUInt8();
        std::string text;
        stream.readString(text, length);
        channels[i] = ITLogChannelRecord::fromText(std::move(text));
        if (channels[i].timeRole == ITLogChannelRecord::kTimeHigh)
            timeHighIndex = i;
        else if (channels[i].timeRole == ITLogChannelRecord::kTimeLow)
            timeLowIndex = i;
    }
    const uint8_t trailerLength = stream.readUInt8();
    trailer.assign(trailerLength, 0);
    if (trailerLength != 0)
        stream.read(trailer.data(), trailerLength);
}

ITLogReader::ITLogReader()
    : granularity(zarn::MemoryMappedFile::allocationGranularity()), units_(zarn::units::UnitSystem::create())
{
}

ITLogReader::~ITLogReader() { close(); }

void ITLogReader::setUnitSystem(std::shared_ptr<zarn::units::UnitSystem> units)
{
    // With null, units_ keeps the system it had. A new one counts from the next open(), as
    // definitions already built are not redone.
    if (units)
        units_ = std::move(units);
}

void ITLogReader::open(const zarn::String& path)
{
    close();
    stream_ = std::make_unique<zarn::TFileStream>(path, zarn::openmode::kReadShared);
    header_ = std::make_unique<ITLogHeader>();
    try {
        header_->read(*stream_);
        buildDefinitions(units_->active());
        buildTimeIndex();
    } catch (...) {
        close();
        throw;
    }
    // Reached only when all steps have succeeded. mapWindow opens its mapping by fileName_, so
    // windows are for use after this point.
    fileName_ = path;
    open_ = true;
}

void ITLogReader::buildDefinitions(const zarn::units::UnitsModel& units)
{
    // The header has just been read, so the stream stands at the first record. The position must
    // be taken before readRecordTime seeks elsewhere.
    dataStart = stream_->position();
    fileSize = stream_->size();
    bigEndian = header_->bigEndian;
    const std::vector<ITLogChannelRecord>& records = header_->channels;
    definitions_.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const ITLogChannelRecord& record = records[i];
        LogChannelInfo::Ptr definition = LogChannelInfo::create();
        definition->name = zarn::fromUtf8(std::string_view(record.text));
        std::vector<zarn::String> pieces;
        // "Speed [km/h]" is cut at the bracket into "Speed " and "km/h]"; trimming gives the name
        // Speed, and cutting at "]" gives the unit km/h. Further pieces are ignored.
        for (size_t at = 0; at <= definition->name.size();) {
            const size_t next = definition->name.find(u'[', at);
            const size_t end = next == zarn::String::npos ? definition->name.size() : next;
            if (end > at)
                pieces.push_back(definition->name.mid(at, end - at));
            if (next == zarn::String::npos)
                break;
            at = next + 1;
        }
        if (!pieces.empty()) {
            definition->name = pieces[0];
            definition->name.trim();
            if (pieces.size() > 1) {
                zarn::String unitText = pieces[1];
                const size_t close = unitText.find(u']');
                if (close != zarn::String::npos)
                    unitText = unitText.mid(0, close);
                unitText.trim();
                zarn::units::UnitID unit(unitText);
                // Unit text with a colon is kept as it stands; other text goes through the active
                // units model.
                if (unitText.find(u':') == zarn::String::npos)
                    units.normalise(unit);
                definition->setUnits(unit);
            }
        }
        definition->rawLayout.storageType = record.rawType;
        definition->rawLayout.sampleBytes = record.width;
        definition->rate = SampleRate(SampleRate::Variable, Rational{1, 1});
        definition->setFlag(ChannelSettings::kByteSwapped, bigEndian != 0);
        definition->setFlag(ChannelSettings::kRaw, true);
        definition->setFlag(ChannelSettings::kRawBitOps, record.rawType != ITLogChannelRecord::kFloatType);
        definition->fileChannelIndex = int32_t(i);
        definitions_.push_back(std::move(definition));
    }
    timeHighIndex = header_->timeHighIndex;
    timeLowIndex = header_->timeLowIndex;
    // This must come before the division below: a header without channels has no time channels
    // either, so recordSize cannot be 0 there.
    if (timeHighIndex == ITLogHeader::kNoChannel || timeLowIndex == ITLogHeader::kNoChannel)
        throw std::runtime_error("Failed to find time channels");
    timeHighOffset = 4 * int64_t(timeHighIndex);
    timeLowOffset = 4 * int64_t(timeLowIndex);
    recordSize = uint32_t(4 * definitions_.size());
    // Whole records only: 3 channels make a record of 12 bytes, so 100 bytes after the header hold
    // 8 records and the last 4 bytes are left out.
    recordCount = (fileSize - dataStart) / int64_t(recordSize);
    if (recordCount <= 0)
        throw std::runtime_error("file has no data: " + std::to_string(std::max<int64_t>(fileSize - dataStart, 0)) +
                                 " bytes after the header, less than one record of " + std::to_string(recordSize) +
                                 " bytes");
    base = 0;
    base = readRecordTime(0);
    lastTime = readRecordTime(uint64_t(recordCount - 1));
    for (const LogChannelInfo::Ptr& definition : definitions_)
        definition->setSampleCount(uint64_t(recordCount));
}

int64_t ITLogReader::readRecordTime(uint64_t index)
{
    const int64_t record = int64_t(index) * int64_t(recordSize) + dataStart;
    uint8_t high[4];
    uint8_t low[4];
    stream_->seek(record + timeHighOffset, 0);
    stream_->read(high, sizeof high);
    stream_->seek(record + timeLowOffset, 0);
    stream_->read(low, sizeof low);
    // The two words form one 64-bit count: high 1 and low 2 give 4294967298 ticks. The cast comes
    // before the shift, as shifting a 32-bit value by 32 is undefined.
    return ticksToTime(uint64_t(word(high)) << 32 | word(low));
}

void ITLogReader::buildTimeIndex()
{
    timeIndex_.clear();
    timeIndexStride_ = 0;
    const uint64_t count = uint64_t(recordCount);
    if (count == 0)
        return;
    uint64_t entries = kTimeIndexEntries;
    // The division rounds down: with two and a half times as many records as entries the stride is
    // 2, so records 0, 2, 4 and so on are sampled, and the tail gets no entries. With fewer
    // records than entries it would give 0, hence the stride of 1 below.
    timeIndexStride_ = count / kTimeIndexEntries;
    if (count < kTimeIndexEntries) {
        timeIndexStride_ = 1;
        entries = count;
    }
    timeIndex_.reserve(entries);
    int64_t previous = 0;
    for (uint64_t k = 0; k < entries; ++k) {
        const int64_t time = readRecordTime(k * timeIndexStride_);
        if (time < previous) {
            // Times that step back: searches go over all records instead.
            timeIndex_.clear();
            return;
        }
        timeIndex_.push_back(time);
        previous = time;
    }
}

const uint8_t* ITLogReader::mapWindow(const uint8_t* oldBase, uint64_t offset, uint32_t length)
{
    std::lock_guard<std::recursive_mutex> guard(mappingLock_);
    if (!mapping_) {
        // The mapping opens the path again: it must still name the file read.
        if (!stream_ || !stream_->handle().isFileAt(zarn::toUtf8(fileName_)))
            throw zarn::WinApiException(
                zarn::translate(u"Failed to create file mapping for log file") + u" '" + fileName_ + u"'",
                zarn::winErrorFromErrno(ENOENT));
        try {
            mapping_ = std::make_unique<zarn::MemoryMappedFile>(fileName_);
        } catch (const zarn::Exception& error) {
            throw zarn::WinApiException(zarn::translate(u"Failed to create file mapping for log file") + u" '" +
                                            fileName_ + u"': " + error.message(),
                                        zarn::lastWinError());
        }
    }
    // The old window is released before the new one is mapped, so the caller must not use oldBase
    // afterwards, even if mapping the new one throws.
    if (oldBase != nullptr)
        mapping_->unmap(const_cast<uint8_t*>(oldBase));
    return static_cast<const uint8_t*>(mapping_->map(offset, length));
}

void ITLogReader::unmapWindow(const uint8_t* base, uint64_t generation)
{
    std::lock_guard<std::recursive_mutex> guard(mappingLock_);
    // A window from before a close belongs to a mapping that is gone. closeMapping has raised
    // generation_ since, so a late release does nothing and cannot hit a window of the new mapping
    // at the same address.
    if (base != nullptr && mapping_ && generation == generation_)
        mapping_->unmap(const_cast<uint8_t*>(base));
}

void ITLogReader::closeMapping()
{
    std::lock_guard<std::recursive_mutex> guard(mappingLock_);
    mapping_.reset();
    ++generation_;
}

// Runs at the start of open(), half way through a failed one and from the destructor, so it cannot
// count on a stream or a mapping being there.
void ITLogReader::close()
{
    closeMapping();
    if (stream_)
        stream_->close();
    fileName_.clear();
    definitions_.clear();
    open_ = false;
    base = 0;
    lastTime = 0;
    dataStart = 0;
    fileSize = 0;
    recordCount = 0;
    recordSize = 0;
}

} // namespace qmr
