#include "qmr/channels/SampleCache.h"

#include <mutex>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace qmr {

namespace {

constexpr double kBytesPerMB = 1048576.0;

std::mutex& freeSpaceMutex()
{
    static std::mutex mutex;
    return mutex;
}

SampleCacheFreeSpaceQuery& freeSpaceQuery()
{
    static SampleCacheFreeSpaceQuery query;
    return query;
}

bool queryFreeSpace(const zarn::String& folder, uint64_t* freeBytes)
{
    SampleCacheFreeSpaceQuery query;
    {
        std::lock_guard lock(freeSpaceMutex());
        query = freeSpaceQuery();
    }
    return query ? query(folder, freeBytes) : zarn::getFreeSpaceForCaller(folder, freeBytes);
}

} // namespace

void setSampleCacheFreeSpaceQuery(SampleCacheFreeSpaceQuery query)
{
    std::lock_guard lock(freeSpaceMutex());
    freeSpaceQuery() = std::move(query);
}

std::unique_ptr<zarn::TempFileStream> makeTempFileStream(const zarn::String& path)
{
    return std::make_unique<zarn::TempFileStream>(path);
}

namespace detail {

zarn::String sampleCacheFilePath(uint64_t count, size_t elementSize)
{
    const zarn::String path = zarn::makeTempFileName(u"SampleCache");
    const zarn::String folder = zarn::parentPath(path);
    uint64_t freeBytes = 0;
    if (!queryFreeSpace(folder, &freeBytes))
        throw zarn::Exception(zarn::translate(u"Error getting free space for temp folder: %0").arg(folder).str());
    // A size past 64 bits can never fit: it is short of space like any other.
    const bool overflows = count > std::numeric_limits<uint64_t>::max() / elementSize;
    const uint64_t bytes = count * elementSize;
    if (overflows || freeBytes < bytes || freeBytes - bytes < kSampleCacheFreeReserve) {
        const double requested = overflows ? double(count) * double(elementSize) : double(bytes);
        throw zarn::Exception(zarn::translate(u"Insufficient space in temp folder: %0, Requested: %1MB, Free: (%2MB)")
                                  .arg(folder)
                                  .argDouble(requested / kBytesPerMB)
                                  .argDouble(double(freeBytes) / kBytesPerMB)
                                  .str());
    }
    return path;
}

void setSampleCacheFileLength(zarn::TempFileStream& file, uint64_t bytes)
{
    if (bytes > uint64_t(std::numeric_limits<int64_t>::max()) || !file.handle().truncate(int64_t(bytes)))
        throw zarn::Exception(
            zarn::translate(u"Failed to create temporary cache file of %0 bytes, '%1'.").arg(bytes).arg(file.path()).str());
}

void throwSampleCacheReadSeekFailed()
{
    throw zarn::Exception(zarn::translate(u"Seek failed in SampleCache read").str());
}

void throwSampleCacheWriteSeekFailed()
{
    throw zarn::Exception(zarn::translate(u"Failed to seek sample cache file").str());
}

} // namespace detail

} // namespace qmr
