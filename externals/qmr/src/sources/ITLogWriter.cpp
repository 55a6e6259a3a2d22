/*
 * Exports chosen channels and a time range of an open log into a new file of the same format. The
 * run checks its source and target, settles the columns, then writes a header and the matching
 * records inside an atomic file write. Record words are copied as raw bytes, so the new header
 * must keep the source's byte order. A stop request leaves the write through an exception, which
 * run turns into a false result.
 */
#include "qmr/sources/ITLogWriter.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <sys/stat.h>

#include "qmr/sources/ITLogReader.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/SystemPath.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"
#include "zarn/os/Files.h"

namespace qmr {

namespace {

// Thrown through the atomic write when the export is stopped, so that the
// half-written file goes.
struct ItlogExportStopped {};

// Collects output into large writes.
class ItlogOutput {
public:
    // The destructor writes nothing, so flush must be called once the last byte has been put.
    explicit ItlogOutput(zarn::TStream& stream) : stream_(stream) { bytes_.reserve(kFlushAt); }
    void put(const void* data, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + count);
        if (bytes_.size() >= kFlushAt)
            flush();
    }
    void put8(uint8_t value) { put(&value, 1); }
    void put16(uint16_t value, bool bigEndian)
    {
        // With 0x1234, big-endian gives 12 34 and little-endian gives 34 12.
        const uint8_t b[2] = {uint8_t(bigEndian ? value >> 8 : value), uint8_t(bigEndian ? value : value >> 8)};
        put(b, 2);
    }
    void put32(uint32_t value, bool bigEndian)
    {
        uint8_t b[4];
        // Byte i is taken from the top down for big-endian and from the bottom up otherwise.
        for (int i = 0; i < 4; ++i)
            b[i] = uint8_t(value >> (8 * (bigEndian ? 3 - i : i)));
        put(b, 4);
    }
    void flush()
    {
        if (!bytes_.empty())
            stream_.write(bytes_.data(), bytes_.size());
        bytes_.clear();
    }

private:
    static constexpr size_t kFlushAt = 1 << 20;
    zarn::TStream& stream_;
    std::vector<uint8_t> bytes_;
};

// Whether path names the file the reader has open, through any link or name.
bool itlogIsSourceFile(const ITLogReader& reader, const zarn::String& path)
{
    const zarn::TFileStream* stream = reader.stream();
    const std::optional<std::string> target = zarn::systemPath(path);
    struct stat mine {};
    struct stat there {};
    // Device and inode together identify a file whatever its path. A target that does not exist
    // yet fails the stat and so counts as a different file.
    return stream != nullptr && stream->isOpen() && target && ::fstat(stream->handle().fd(), &mine) == 0 &&
           ::stat(target->c_str(), &there) == 0 && mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

} // namespace

ITLogWriter::ITLogWriter(ITLogReader& reader, const LogDataSource::ExportRequest& request,
                         const LogDataSource::ExportProgress& progress, std::atomic<uint8_t>& keepGoing)
    : reader_(reader), request_(request), progress_(progress), keepGoing_(keepGoing)
{
}

// Turns channel names into record columns in the order requested, skipping unknown names. The two
// time columns are added when missing, as records without them could not be placed in time.
std::vector<uint16_t> ITLogWriter::selection(const ITLogReader& reader, const std::vector<zarn::String>& names)
{
    const std::vector<LogChannelInfo::Ptr>& definitions = reader.definitions();
    std::map<zarn::String, uint16_t> byName;
    for (const LogChannelInfo::Ptr& definition : definitions) {
        const int32_t index = definition->fileChannelIndex;
        // Of several definitions with one name, the last in the list wins.
        if (index >= 0 && size_t(index) < definitions.size())
            byName[definition->name] = uint16_t(index);
    }
    std::vector<uint16_t> chosen;
    for (const zarn::String& name : names) {
        const auto found = byName.find(name);
        if (found != byName.end())
            chosen.push_back(found->second);
    }
    const auto has = [&chosen](uint16_t index) { return std::find(chosen.begin(), chosen.end(), index) != chosen.end(); };
    // The high word goes to the front first and the low word then before it: a request for column
    // 5 alone gives low, high, 5.
    if (!has(reader.timeHighIndex))
        chosen.insert(chosen.begin(), reader.timeHighIndex);
    if (!has(reader.timeLowIndex))
        chosen.insert(chosen.begin(), reader.timeLowIndex);
    return chosen;
}

bool ITLogWriter::run()
{
    const ITLogHeader* header = reader_.header();
    zarn::TFileStream* source = reader_.stream();
    if (header == nullptr || source == nullptr || !source->isOpen())
        return false;
    // Written over, the file being read would be lost with the export.
    if (itlogIsSourceFile(reader_, request_.path))
        throw zarn::Exception(
            zarn::translate(u"Cannot export to '%0': it is the log file being exported.").arg(request_.path));

    const std::vector<uint16_t> chosen = selection(reader_, request_.channels);
    const bool bigEndian = header->bigEndian != 0;
    const uint64_t count = uint64_t(reader_.recordCount);
    const uint32_t recordSize = reader_.recordSize;
    bool finished = true;
    // Header fields go out in file order: tag, version, channel count, header word, channel texts,
    // trailer. The texts and the trailer are each preceded by a length of one byte.
    const auto writer = [&](zarn::TStream& target) {
        ItlogOutput out(target);
        out.put(bigEndian ? "EL-L" : "L-LE", 4);
        out.put32(header->version, bigEndian);
        out.put16(uint16_t(chosen.size()), bigEndian);
        out.put16(header->headerWord, bigEndian);
        for (const uint16_t index : chosen) {
            const std::string& text = header->channels[index].text;
            out.put8(uint8_t(text.size()));
            out.put(text.data(), text.size());
        }
        out.put8(uint8_t(header->trailer.size()));
        out.put(header->trailer.data(), header->trailer.size());

        // Whole records at a time, read in order through the stream.
        const uint64_t perChunk = std::max<uint64_t>(1, ITLogReader::kMaxWindow / recordSize);
        // Room for at least one record, even in an empty log.
        std::vector<uint8_t> chunk(size_t(std::min(perChunk, std::max<uint64_t>(count, 1)) * recordSize));
        // This moves the position of the reader's own stream, which is shared with its other
        // users.
        source->seek(reader_.dataStart, 0);
        for (uint64_t first = 0; first < count;) {
            const uint64_t n = std::min(perChunk, count - first);
            source->read(chunk.data(), size_t(n * recordSize));
            for (uint64_t k = 0; k < n; ++k) {
                const uint8_t* record = chunk.data() + k * recordSize;
                const uint64_t index = first + k;
                const int64_t time = reader_.timeOfRecord(record);
                // Both ends of the range are included. Records outside it are left out of the file
                // but still count for progress and for the stop check below.
                if (request_.start <= time && time <= request_.end)
                    for (const uint16_t channel : chosen)
                        out.put(record + 4 * size_t(channel), 4);
                if (!keepGoing_.load())
                    throw ItlogExportStopped{};
                // Whole percent, with 0 left unreported: of 1000 records, the first 10 report
                // nothing, index 10 reports 0.01 and index 999 reports 0.99. The final 1.0 follows
                // once the file is complete.
                const uint64_t percent = index * 100 / count;
                if (percent != 0 && progress_.function != nullptr)
                    progress_.function(progress_.user, double(percent) / 100.0);
            }
            first += n;
        }
        // Without this, whatever is left below the flush size would be missing from the file.
        out.flush();
    };
    try {
        zarn::writeFileAtomically(request_.path, writer, [](zarn::AtomicWriteStep, const zarn::Exception&) {});
    } catch (const ItlogExportStopped&) {
        finished = false;
    }
    if (!finished)
        return false;
    if (progress_.function != nullptr)
        progress_.function(progress_.user, 1.0);
    // A stop that arrives after the last record still gives false, although the file has been
    // written by then.
    return keepGoing_.load() != 0;
}

} // namespace qmr
