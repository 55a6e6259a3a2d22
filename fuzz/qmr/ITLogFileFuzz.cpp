// Takes arbitrary bytes as an ITLog file: written to a file of their own and
// opened through the ITLog data source. An open file's samples and times,
// read block by block through the mapped views, must equal the same bytes
// read straight; every index found by time must be a record; an export of
// every channel over all times must open again with as many records.
// Nothing may crash, read past the file or write into it.

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qmr/channels/RawSampleBlock.h"
#include "qmr/sources/LogDataSourceITLog.h"
#include "zarn/base/Exception.h"

namespace {

// Checks the ITLog reader against a plain byte-by-byte reading of the same input. Each input is
// written to disk and opened; a refused file ends the run there, provided the refusal carries an
// error text. For an opened file, the layout the reader reports (data start, record size, byte
// order, time offsets) is used to decode the input buffer directly, and the results must match
// what the source returns. The export checks come last and reuse the still open source. Any
// mismatch ends in abort, which the fuzzer sees as a crash.
uint32_t itlogFuzzWord(const uint8_t* p, bool bigEndian)
{
    const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return bigEndian ? __builtin_bswap32(word) : word;
}

// Mode "wb" truncates, so a shorter input leaves no tail of the previous one. False means the file
// could not be opened, and the caller then skips the input.
bool itlogFuzzWrite(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    return true;
}

void itlogFuzzCheckSamples(qmr::LogDataSourceITLog& source, const uint8_t* data, size_t size)
{
    const qmr::ITLogReader& reader = source.reader();
    const uint64_t count = uint64_t(reader.recordCount);
    const uint32_t recordSize = reader.recordSize;
    // This must come before any direct read: every later offset into data relies on it. The sign
    // is tested first because a negative start would turn into a huge unsigned number.
    if (reader.dataStart < 0 || uint64_t(reader.dataStart) + count * recordSize > size)
        std::abort();
    const bool bigEndian = reader.bigEndian != 0;
    const uint8_t* records = data + reader.dataStart;
    // Joins two 32-bit halves into ticks, scales by 100 and subtracts the base. High 1 and low 2
    // give 4294967298 ticks, so 429496729800 less the base. The arithmetic is unsigned so that
    // arbitrary bytes wrap instead of overflowing a signed type.
    const auto timeOf = [&](uint64_t r) {
        const uint8_t* record = records + r * recordSize;
        const uint64_t ticks = uint64_t(itlogFuzzWord(record + reader.timeHighOffset, bigEndian)) << 32 |
                               itlogFuzzWord(record + reader.timeLowOffset, bigEndian);
        return int64_t(ticks * 100u - uint64_t(reader.base));
    };
    // Every four-byte word of a record is read as a channel, the time words included.
    for (uint64_t channel = 0; channel < recordSize / 4; ++channel) {
        for (const int32_t storage : {0, 4}) {
            qmr::RawSampleBlock block;
            qmr::BitFieldMap map;
            map.storageType = storage;
            map.sampleBytes = storage != 0 ? 4 : 0;
            block.setFormat(map);
            block.resizeFor(7, true);
            uint64_t next = 0;
            // With 10 records, full reads cover 7 and then 3. A read may return fewer, but never
            // none, or this loop would not end.
            while (next < count) {
                block.start = next;
                block.count = 7;
                const uint64_t first = next;
                const uint64_t n = source.readSamples(channel, block, next);
                if (n == 0 || next != first + n)
                    std::abort();
                for (uint64_t i = 0; i < n; ++i) {
                    const uint32_t word = itlogFuzzWord(records + (first + i) * recordSize + 4 * channel, bigEndian);
                    uint64_t expected = word;
                    // Storage 0 delivers the float widened to a double's bits; storage 4 delivers
                    // the raw word, zero-extended.
                    if (storage == 0) {
                        float single;
                        std::memcpy(&single, &word, 4);
                        const double wide = single;
                        std::memcpy(&expected, &wide, 8);
                    }
                    if (block.values[i].payload() != expected || block.times[i] != timeOf(first + i))
                        std::abort();
                }
            }
        }
    }
    // Runs one past the last record, where the time must be the reader's lastTime. An opened file
    // without records would abort below, as no index is less than 0.
    for (uint64_t r = 0; r <= count; ++r) {
        int64_t time = 0;
        source.timeAt(time, 0, r);
        if (time != (r < count ? timeOf(r) : reader.lastTime))
            std::abort();
        uint64_t index = 0;
        if (!source.indexAtTime(0, time, index) || index >= count)
            std::abort();
        // A time just before a record, even before the first one, must still find a record.
        if (!source.indexAtTime(0, time - 1, index) || index >= count)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps parallel fuzzing processes off each other's files.
    static const std::string stem = "/tmp/itlog_file_fuzz_" + std::to_string(::getpid());
    const std::string path = stem + ".itlog";
    const std::string target = stem + "-export.itlog";
    if (!itlogFuzzWrite(path, data, size))
        return 0;
    qmr::LogDataSource::Ptr opened(new qmr::LogDataSourceITLog(nullptr));
    auto& source = static_cast<qmr::LogDataSourceITLog&>(*opened);
    zarn::String error;
    if (!source.open(zarn::fromUtf8(path), &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    itlogFuzzCheckSamples(source, data, size);

    qmr::LogDataSource::ExportRequest request;
    for (const qmr::LogChannelInfo::Ptr& definition : source.reader().definitions())
        request.channels.push_back(definition->name);
    // The widest possible range leaves no record out, which the final count comparison depends on.
    request.start = std::numeric_limits<int64_t>::min();
    request.end = std::numeric_limits<int64_t>::max();
    request.path = zarn::fromUtf8(target);
    std::atomic<uint8_t> keepGoing{1};
    if (!source.exportChannels(request, {}, keepGoing))
        std::abort();
    // Exporting onto the file being read is refused.
    request.path = zarn::fromUtf8(path);
    // Returning at all, whether true or false, reaches the abort; only a zarn::Exception passes.
    try {
        source.exportChannels(request, {}, keepGoing);
        std::abort();
    } catch (const zarn::Exception&) {
    }
    qmr::LogDataSource::Ptr exported(new qmr::LogDataSourceITLog(nullptr));
    if (!exported->open(zarn::fromUtf8(target), &error))
        std::abort();
    if (static_cast<qmr::LogDataSourceITLog&>(*exported).reader().recordCount != source.reader().recordCount)
        std::abort();
    return 0;
}
