#include "zarn/os/MemoryMappedFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace zarn {

MemoryMappedFile::MemoryMappedFile(const String& path)
    : path_(path), stream_(path, kOpenMode), granularity_(allocationGranularity())
{
    init();
}

MemoryMappedFile::~MemoryMappedFile()
{
    close();
    for (const View& view : views_)
        release(view);
    views_.clear();
    closeFileHandle();
}

uint32_t MemoryMappedFile::allocationGranularity()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<uint32_t>(page) : 4096u;
}

void MemoryMappedFile::init()
{
    if (!stream_.isOpen())
        throw InternalException(String(u"MemoryMappedFile::init: File is not open"));
    size_ = static_cast<uint64_t>(stream_.size());
    if (size_ == 0)
        return;
    if (mappingOpen_)
        throw InternalException(String(u"MemoryMappedFile::init: Mapping already open"));

    writable_ = false;
    const int duplicate = ::fcntl(stream_.fd(), F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        throw WinApiException(translate(u"Could not duplicate file handle:"), lastWinError());
    closeFileHandle();
    fileHandle_ = duplicate;
    // The descriptor is the mapping object here: views are mapped from it directly.
    mappingOpen_ = true;
}

void* MemoryMappedFile::map(uint64_t offset, size_t length, uint32_t copyOnWrite)
{
    if (!stream_.isOpen())
        throw InternalException(String(u"MemoryMappedFile::map: File is not open"));
    if (size_ == 0)
        throw Exception(String(u"MemoryMappedFile::map: File is zero size"));
    if (offset % granularity_ != 0)
        throw InternalException(String(u"MemoryMappedFile::map: Invalid offset alignment"));

    // Pages past the end of the file fault when touched instead of failing
    // here, so a view must lie within the file.
    if (!mappingOpen_ || offset >= size_ || (length != 0 && length > size_ - offset)) {
        errno = mappingOpen_ ? EINVAL : EBADF;
        return nullptr;
    }
    if (length == 0)
        length = static_cast<size_t>(size_ - offset);

    int protection = PROT_READ;
    int flags = MAP_SHARED;
    if (copyOnWrite & 1) {
        protection |= PROT_WRITE;
        flags = MAP_PRIVATE;
    } else if (writable_) {
        protection |= PROT_WRITE;
    }
    void* address = ::mmap(nullptr, length, protection, flags, fileHandle_, static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return nullptr;

    const bool listed = std::any_of(views_.begin(), views_.end(), [&](const View& v) { return v.address == address; });
    if (!listed)
        views_.push_back(View{address, length, flags == MAP_SHARED && (protection & PROT_WRITE) != 0});
    return address;
}

void MemoryMappedFile::unmap(void* view)
{
    const auto it = std::find_if(views_.begin(), views_.end(), [&](const View& v) { return v.address == view; });
    if (it == views_.end())
        throw InternalException(String(u"Address is not mapped"));
    const View found = *it;
    views_.erase(std::remove_if(views_.begin(), views_.end(), [&](const View& v) { return v.address == view; }),
                 views_.end());
    release(found);
}

void MemoryMappedFile::release(const View& view) noexcept
{
    // Changes made through a writable shared view reach the file first.
    if (view.sharedWritable)
        ::msync(view.address, view.length, MS_SYNC);
    ::munmap(view.address, view.length);
}

void MemoryMappedFile::closeMapping()
{
    if (!stream_.isOpen())
        return;
    for (const View& view : views_)
        release(view);
    views_.clear();
    mappingOpen_ = false;
}

void MemoryMappedFile::close()
{
    if (!stream_.isOpen())
        return;
    closeMapping();
    closeFileHandle();
    stream_.close();
    size_ = 0;
    writable_ = false;
}

void MemoryMappedFile::closeFileHandle() noexcept
{
    if (fileHandle_ >= 0) {
        ::close(fileHandle_);
        fileHandle_ = -1;
    }
}

} // namespace zarn
