#pragma once
// The ITLog file: a header naming the channels, then fixed records of one
// 32-bit sample per channel, in the byte order the magic declares ("L-LE"
// little-endian, "EL-L" big-endian). Two channels, "TimeHigh" and
// "TimeLow", hold each record's time stamp in 100 ns units.
//
// qmr::ITLogHeader is the header as read; qmr::ITLogReader opens a file,
// turns its header into channel definitions, keeps the record layout and a
// coarse time index, and maps windows of the file for the record views.
// Every count and length the header gives is checked against the file size
// before it sizes anything.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qmr/channels/LogChannelInfo.h"
#include "zarn/base/String.h"

namespace zarn {
class MemoryMappedFile;
class TFileStream;
class TStream;
namespace units {
class UnitSystem;
class UnitsModel;
} // namespace units
} // namespace zarn

namespace qmr {

struct ITLogChannelRecord {
    static constexpr int32_t kFloatType = 68;
    static constexpr int32_t kTimeType = 4;
    enum TimeRole : int32_t { kNoTime = 0, kTimeHigh = 1, kTimeLow = 2 };

    // The descriptor's bytes as read.
    std::string text;
    // Before the first "[", trimmed of white space and NULs; empty without "[".
    std::string name;
    // Between that "[" and the next "]" (or the end), trimmed the same way.
    std::string unit;
    int32_t rawType = kFloatType;
    int32_t timeRole = kNoTime;
    uint8_t width = 4;

    // Splits text into name, unit and time role.
    static ITLogChannelRecord fromText(std::string text);
};

struct ITLogHeader {
    static constexpr uint32_t kVersion = 516;
    static constexpr uint16_t kNoChannel = 0xFFFF;
    static constexpr size_t kFixedBytes = 12;

    uint8_t bigEndian = 0;
    uint32_t version = 0;
    uint16_t channelCount = 0;
    // Not interpreted; written back unchanged.
    uint16_t headerWord = 0;
    std::vector<ITLogChannelRecord> channels;
    // Not interpreted; written back unchanged.
    std::vector<uint8_t> trailer;
    uint16_t timeHighIndex = kNoChannel;
    uint16_t timeLowIndex = kNoChannel;

    // From the start of stream, whose size bounds every count; throws
    // std::runtime_error "unrecognised file type" or "Unrecognised ITLOG
    // version", or the stream's read error where the header is cut. The
    // stream then stands at the data start.
    void read(zarn::TStream& stream);
};

class ITLogReader {
public:
    ITLogReader();
    ITLogReader(const ITLogReader&) = delete;
    ITLogReader& operator=(const ITLogReader&) = delete;
    ~ITLogReader();

    // Normalises the unit texts that name no quantity; a default system
    // when never given.
    void setUnitSystem(std::shared_ptr<zarn::units::UnitSystem> units);

    // Closes, then reads the file's header, its definitions, layout, times
    // and time index. Throws std::runtime_error ("Failed to find time
    // channels", "file has no data", the header's) or the stream's errors,
    // and is then left closed.
    void open(const zarn::String& path);
    // Releases the mapping and the stream; the header and time index stay.
    void close();
    bool isOpen() const noexcept { return open_; }

    // The record's time from the stream, in ns from the first record.
    int64_t readRecordTime(uint64_t index);
    // The time of the record at record (a mapped pointer).
    int64_t timeOfRecord(const uint8_t* record) const noexcept
    {
        const uint64_t high = word(record + timeHighOffset);
        const uint64_t low = word(record + timeLowOffset);
        return ticksToTime((high << 32) | low);
    }
    // The 4-byte word at p in the file's byte order.
    uint32_t word(const uint8_t* p) const noexcept
    {
        const uint32_t raw = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return bigEndian ? __builtin_bswap32(raw) : raw;
    }
    // count × 100 − base, wrapping as 64-bit two's complement.
    int64_t ticksToTime(uint64_t ticks) const noexcept
    {
        return static_cast<int64_t>(ticks * 100u - static_cast<uint64_t>(base));
    }

    // A view of length bytes at offset (a multiple of granularity), the old
    // window unmapped first when not null. Null when the system refuses;
    // throws zarn::WinApiException when the mapping itself cannot be made.
    const uint8_t* mapWindow(const uint8_t* oldBase, uint64_t offset, uint32_t length);
    // Unmaps base when it belongs to the current mapping (generation).
    void unmapWindow(const uint8_t* base, uint64_t generation);
    // Changes whenever the mapping goes, so that views notice stale windows.
    uint64_t mappingGeneration() const noexcept { return generation_; }

    const zarn::String& fileName() const noexcept { return fileName_; }
    zarn::TFileStream* stream() const noexcept { return stream_.get(); }
    const ITLogHeader* header() const noexcept { return header_.get(); }
    const std::vector<LogChannelInfo::Ptr>& definitions() const noexcept { return definitions_; }
    const std::vector<int64_t>& timeIndex() const noexcept { return timeIndex_; }
    uint64_t timeIndexStride() const noexcept { return timeIndexStride_; }

    // The coarse index's length.
    static constexpr uint64_t kTimeIndexEntries = 8192;
    // The largest window a view maps.
    static constexpr uint32_t kMaxWindow = 1u << 20;

    uint8_t bigEndian = 0;
    // ns: count × 100 of the first record.
    int64_t base = 0;
    // ns from the first record to the last.
    int64_t lastTime = 0;
    int64_t dataStart = 0;
    int64_t fileSize = 0;
    int64_t recordCount = 0;
    uint32_t recordSize = 0;
    uint16_t timeHighIndex = ITLogHeader::kNoChannel;
    uint16_t timeLowIndex = ITLogHeader::kNoChannel;
    int64_t timeHighOffset = 0;
    int64_t timeLowOffset = 0;
    const uint32_t granularity;

private:
    void buildDefinitions(const zarn::units::UnitsModel& units);
    void buildTimeIndex();
    void closeMapping();

    std::unique_ptr<zarn::TFileStream> stream_;
    zarn::String fileName_;
    bool open_ = false;
    std::vector<LogChannelInfo::Ptr> definitions_;
    std::vector<int64_t> timeIndex_;
    uint64_t timeIndexStride_ = 0;
    std::recursive_mutex mappingLock_;
    std::unique_ptr<zarn::MemoryMappedFile> mapping_;
    uint64_t generation_ = 0;
    std::unique_ptr<ITLogHeader> header_;
    std::shared_ptr<zarn::units::UnitSystem> units_;
};

} // namespace qmr
