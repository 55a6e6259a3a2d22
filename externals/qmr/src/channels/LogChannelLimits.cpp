// The channel's statistics scan, envelope and cache file.
#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/LimitsStatistics.h"
#include "qmr/channels/LogChannel.h"
#include "qmr/channels/LogChannelSource.h"
#include "qmr/channels/SampleCache.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileHandle.h"
#include "zarn/os/FileStream.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace qmr {

namespace {

// Serves both as the cursor's block size and as the number of samples between two checks that the
// channel still exists.
constexpr uint64_t kLimitsBlockSize = 4096;
// Written by saveCachedLimits and compared by loadCachedLimits, which deletes a file of another
// version. A change to the file layout needs a new number here, or old files would be read by the
// new layout.
constexpr uint32_t kCacheFileVersion = 8;
// Caps the entries on saving and is checked again on loading. At 8 bytes per entry the largest
// file body is just under 64 MiB.
constexpr uint32_t kMaxCachedEntries = 0x7FFFFF;
// Entries are moved 1024 at a time, which is 8192 bytes in the file, so the loading buffers can be
// fixed arrays on the stack.
constexpr uint64_t kEnvelopeChunk = 1024;
// stamp and version.
constexpr int64_t kCacheStampBytes = 12;
// Four doubles, decimal places, entry count, samples per entry.
constexpr int64_t kCacheStatisticsBytes = 4 * 8 + 3 * 4;

// A local static is built on first use, so the mutex exists even when a static initialiser
// elsewhere sets the service.
std::mutex& cachePathMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogCachePathService& cachePathService()
{
    static LogCachePathService service;
    return service;
}

// The bit pattern is stored, not a text or rounded form, so readDouble gives back exactly the same
// value, NaN and negative zero included.
void writeDouble(zarn::TStream& stream, double value) { stream.writeUInt64(std::bit_cast<uint64_t>(value)); }

double readDouble(zarn::TStream& stream) { return std::bit_cast<double>(stream.readUInt64()); }

} // namespace

// The entries pointer is set from the start; the channel's methods use it without a null check,
// and the swaps below rely on both sides having one.
ChannelEnvelope::ChannelEnvelope() : entries(std::make_unique<SampleCache<EnvelopeEntry>>(512)) {}

ChannelEnvelope::~ChannelEnvelope() = default;

// --- statistics ---

void LogChannel::calculateLimits()
{
    withdrawLimits();
    const LogChannelInfo::Ptr info = getInfo();
    // A lower final value below the upper one: the final limits exist already.
    if (!info || !info->hasFlag(ChannelSettings::kAutoRange) || info->scannedRange.low < info->scannedRange.high)
        return;

    ChannelCursor cursor(Ptr(this), kLimitsBlockSize);
    cursor.reset();
    // The extremes are kept as scalar values and compared in their own type; gain and offset are
    // applied to just those two after the scan.
    LimitsStatistics statistics;
    zarncom::ScalarValue smallest;
    zarncom::ScalarValue largest;
    bool any = false;
    uint64_t visited = 0;
    while (cursor.isValid()) {
        const RawSampleBlock& block = cursor.blockA();
        // The count can exceed the buffer, so the smaller of the two bounds the loop.
        const uint64_t end = std::min<uint64_t>(block.count, block.values.size());
        for (uint64_t i = cursor.position(); i < end; ++i) {
            const zarncom::ScalarValue value = block.values[size_t(i)].value();
            // Invalid samples stay out of the extremes and the statistics, but still count as
            // visited for the check below.
            if (!value.isInvalid()) {
                // Before the first valid sample smallest and largest hold nothing to compare with,
                // so that sample becomes both.
                if (!any || value.lessThan(smallest))
                    smallest = value;
                if (!any || value.greaterThan(largest))
                    largest = value;
                any = true;
                const double x = value.toDouble();
                statistics.add(x);
                statistics.feedDecimals(x);
            }
            // Partial statistics of a channel that went away are not stored.
            if (++visited % kLimitsBlockSize == 0 && (!cursor.channel() || isDetached()))
                return;
        }
        if (!cursor.nextBlock())
            break;
    }

    // Without a single valid sample the default range and a mean of 0 are stored.
    Range range;
    double mean = 0.0;
    if (any) {
        const double a = cursor.gain() * smallest.toDouble() + cursor.offset();
        const double b = cursor.gain() * largest.toDouble() + cursor.offset();
        // A negative gain turns the order round: raw extremes 1 and 4 with gain -2 and offset 10
        // give a = 8 and b = 2, stored as 2 to 8.
        range = a <= b ? Range{a, b} : Range{b, a};
        mean = statistics.mean;
    }
    setStatistics(range, mean, statistics.standardDeviation(), statistics.decimalPlaces(), true);
}

// --- envelope ---

void LogChannel::clearEnvelope()
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    envelope_.entries->clear();
    envelope_.samplesPerEntry = 0;
}

void LogChannel::replaceEnvelope(ChannelEnvelope& envelope)
{
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        // Swapping hands the old entries to the caller's envelope, so they are freed with it and
        // not while the lock is held.
        std::swap(envelope_.samplesPerEntry, envelope.samplesPerEntry);
        envelope_.entries.swap(envelope.entries);
        // Counts replacements only: clearing the envelope or loading it from the cache file leaves
        // the number alone.
        ++envelope_.version;
    }
    // Sent after the inner scope has released the lock, so listeners do not run under it from
    // here.
    notifyDataChanged();
}

uint64_t LogChannel::envelopeSamplesPerEntry() const
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    return envelope_.samplesPerEntry;
}

uint32_t LogChannel::envelopeVersion() const
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    return envelope_.version;
}

// Returns the number of entries copied, which can be less than count; saveCachedLimits takes 0 as
// the end.
uint64_t LogChannel::readEnvelope(uint64_t index, EnvelopeEntry* out, uint64_t count) const
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    return envelope_.entries->readRun(index, out, count);
}

// --- value index ---

std::vector<ValueIndexEntry> LogChannel::valueIndex() const
{
    // The entries are returned by value, so the caller can walk them after the lock is gone.
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    return valueIndex_.entries();
}

// --- cache file ---

void LogChannel::saveCachedLimits()
{
    // Held until the file is written, so that the entries, their count, samplesPerEntry and the
    // statistics describe one state of the envelope.
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const LogChannelInfo::Ptr info = getInfo();
    const LogChannelSource* source = dataSource();
    if (!info || info->hasFlag(ChannelSettings::kOwnData) || source == nullptr)
        return;
    const zarn::String path = fileSafeName(*this);
    if (path.empty())
        return;
    // The log file's time dates the cache. Without one nothing is written, since loadCachedLimits
    // could not match the file and would delete it.
    const uint64_t stamp = zarn::fileTimeOrZero(source->fileName());
    if (stamp == 0)
        return;

    // The entries first, so the count written is the count that follows.
    std::vector<EnvelopeEntry> entries;
    const SampleRangeList& ranges = envelope_.entries->ranges();
    const uint64_t extent = ranges.empty() ? 0 : ranges[ranges.size() - 1].end();
    const uint64_t wanted = std::min<uint64_t>(extent, kMaxCachedEntries);
    entries.reserve(size_t(wanted));
    // A short read does not end the loop: the next one starts where it stopped, and only a read of
    // nothing ends it. 2500 stored entries come in as 1024, 1024 and 452.
    while (entries.size() < wanted) {
        const uint64_t chunk = std::min<uint64_t>(kEnvelopeChunk, wanted - entries.size());
        const size_t at = entries.size();
        entries.resize(at + size_t(chunk));
        const uint64_t got = envelope_.entries->readRun(at, entries.data() + at, chunk);
        entries.resize(at + size_t(got));
        if (got == 0)
            break;
    }

    // Ties the file to the channel settings it was calculated with; loading refuses a file whose
    // digest differs.
    const std::string digest = zarn::toAnsi(info->settingsDigest());
    // The order and widths here must match the reads in loadCachedLimits: stamp, version, digest
    // length, digest, four doubles, three 32-bit numbers, then the entries.
    const auto writer = [&](zarn::TStream& stream) {
        stream.writeUInt64(stamp);
        stream.writeUInt32(kCacheFileVersion);
        stream.writeUInt32(uint32_t(digest.size()));
        stream.write(digest.data(), digest.size());
        writeDouble(stream, info->scannedRange.low);
        writeDouble(stream, info->scannedRange.high);
        // The three range parameters come back in loadCachedLimits as mean, deviation and decimal
        // places, in this order.
        writeDouble(stream, info->rangeParam1);
        writeDouble(stream, info->rangeParam2);
        stream.writeInt32(info->rangeParam3);
        stream.writeUInt32(uint32_t(entries.size()));
        stream.writeUInt32(uint32_t(envelope_.samplesPerEntry));
        std::vector<uint8_t> bytes;
        bytes.reserve(size_t(kEnvelopeChunk) * 8);
        for (size_t i = 0; i < entries.size(); i += size_t(kEnvelopeChunk)) {
            bytes.clear();
            const size_t last = std::min(entries.size(), i + size_t(kEnvelopeChunk));
            for (size_t k = i; k < last; ++k) {
                for (const float f : {entries[k].centre, entries[k].halfWidth}) {
                    // Bytes go out lowest first by shifting, whatever the host's byte order: 1.0f
                    // is 0x3F800000 and is written as 00 00 80 3F.
                    const uint32_t word = std::bit_cast<uint32_t>(f);
                    for (int b = 0; b < 4; ++b)
                        bytes.push_back(uint8_t(word >> (8 * b)));
                }
            }
            stream.write(bytes.data(), bytes.size());
        }
    };
    // A failed save costs only a new calculation later, so it is logged and not passed on to the
    // caller.
    try {
        zarn::createDirectories(zarn::parentPath(path));
        // Through a temporary file: a failed save leaves the previous file whole.
        zarn::writeFileAtomically(path, writer, [](zarn::AtomicWriteStep, const zarn::Exception&) {});
    } catch (const std::exception& e) {
        zarn::logging::warning("Cannot write the channel cache file ", zarn::toUtf8(path), ": ", e.what());
    }
}

bool LogChannel::loadCachedLimits()
{
    // Filled under the lock but handed to setStatistics after it is released.
    Range range;
    double mean = 0.0;
    double deviation = 0.0;
    int32_t decimals = -1;
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        const LogChannelInfo::Ptr info = getInfo();
        const LogChannelSource* source = dataSource();
        if (!info || info->hasFlag(ChannelSettings::kOwnData) || source == nullptr)
            return false;
        const zarn::String path = fileSafeName(*this);
        if (path.empty() || !zarn::pathExists(path))
            return false;
        const uint64_t sourceTime = zarn::fileTimeOrZero(source->fileName());
        if (sourceTime == 0) {
            zarn::deleteFile(path);
            return false;
        }
        const std::string digest = zarn::toAnsi(info->settingsDigest());
        // The file is read into an envelope of its own, so a failure halfway leaves the channel's
        // envelope as it was.
        ChannelEnvelope loaded;
        uint32_t count = 0;
        try {
            zarn::TFileStream file(path, zarn::openmode::kReadShared);
            const int64_t size = file.size();
            if (size < kCacheStampBytes)
                return false;
            const uint64_t stamp = file.readUInt64();
            const uint32_t version = file.readUInt32();
            if (version != kCacheFileVersion || stamp != sourceTime) {
                // Closed first, because Windows can refuse to delete a file that is still open.
                // Only an outdated stamp or version deletes the file; the later checks leave it in
                // place.
                file.close();
                zarn::deleteFile(path);
                return false;
            }
            // Compared before anything is read by it: the file's length is never trusted.
            if (size - file.position() < 4 || file.readUInt32() != digest.size() ||
                size - file.position() < int64_t(digest.size()))
                return false;
            std::string stored;
            file.readString(stored, digest.size());
            if (stored != digest)
                return false;
            if (size - file.position() < kCacheStatisticsBytes)
                return false;
            range.low = readDouble(file);
            range.high = readDouble(file);
            mean = readDouble(file);
            deviation = readDouble(file);
            decimals = file.readInt32();
            count = file.readUInt32();
            const uint32_t samplesPerEntry = file.readUInt32();
            // Dividing the bytes left avoids an overflow in count * 8 and rejects a count the file
            // cannot hold: 20 bytes left allow 2 entries, not 3. This has to come before openFile
            // sizes anything by count.
            if (count > kMaxCachedEntries || (size - file.position()) / 8 < int64_t(count))
                return false;
            if (count != 0) {
                loaded.samplesPerEntry = samplesPerEntry;
                loaded.entries->openFile(count);
                std::array<uint8_t, kEnvelopeChunk * 8> bytes;
                std::array<EnvelopeEntry, kEnvelopeChunk> chunk;
                for (uint32_t index = 0; index < count;) {
                    const uint32_t n = std::min<uint32_t>(count - index, uint32_t(kEnvelopeChunk));
                    file.read(bytes.data(), size_t(n) * 8);
                    for (uint32_t k = 0; k < n; ++k) {
                        const uint8_t* p = bytes.data() + size_t(k) * 8;
                        const auto word = [](const uint8_t* q) {
                            return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
                        };
                        chunk[k].centre = std::bit_cast<float>(word(p));
                        chunk[k].halfWidth = std::bit_cast<float>(word(p + 4));
                    }
                    loaded.entries->put(index, chunk.data(), n);
                    index += n;
                }
            }
        } catch (const std::exception&) {
            // Unreadable: kept, and the limits are calculated instead.
            return false;
        }
        // Only a whole file replaces the envelope; the version stays.
        if (count != 0)
            envelope_.samplesPerEntry = loaded.samplesPerEntry;
        // With a count of 0 the loaded entries are empty, and the channel's envelope becomes empty
        // too.
        envelope_.entries.swap(loaded.entries);
    }
    // Bounds stored in reverse are put in order before they are used.
    if (!(range.low <= range.high))
        std::swap(range.low, range.high);
    setStatistics(range, mean, deviation, decimals, false);
    return true;
}

// An empty result means that there is no place to cache: no source, no log file name, or a path
// service that is unset or returns nothing.
zarn::String LogChannel::cacheFolder(const LogChannel& channel)
{
    const LogChannelSource* source = channel.dataSource();
    if (source == nullptr)
        return {};
    const zarn::String logFile = source->fileName();
    return logFile.empty() ? zarn::String() : logCacheFilePath(logFile);
}

zarn::String LogChannel::cacheFilePath(const LogChannel& channel)
{
    const zarn::String folder = cacheFolder(channel);
    if (folder.empty())
        return {};
    zarn::String name = channel.getName();
    // A name that is no file of its own has no cache file.
    if (name.empty() || name == u"." || name == u"..")
        return {};
    // Separators are among these, so the name stays a single file inside the folder: Speed/Rear
    // becomes Speed_Rear. The replacement is an underscore, so no name can turn into one of the
    // dot names refused above.
    static constexpr std::u16string_view kUnsafe = u"\"*/:<>?\\|";
    // Control characters too: a NUL would end the path early, at ".." say.
    for (char16_t& c : name)
        if (c < 0x20 || kUnsafe.find(c) != std::u16string_view::npos)
            c = u'_';
    return zarn::joinPath(folder, name);
}

void setLogCachePathService(LogCachePathService service)
{
    std::lock_guard<std::mutex> lock(cachePathMutex());
    cachePathService() = std::move(service);
}

zarn::String logCacheFilePath(const zarn::String& logFile)
{
    LogCachePathService service;
    {
        // The service is copied under the lock and called outside it. A service that itself sets
        // the path service would otherwise lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> lock(cachePathMutex());
        service = cachePathService();
    }
    return service ? service(logFile) : zarn::String();
}

} // namespace qmr
