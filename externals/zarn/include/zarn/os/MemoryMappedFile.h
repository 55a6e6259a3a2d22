#pragma once
// A read-only mapping of a file into memory. Views are mapped at offsets that
// are multiples of allocationGranularity() and are released with the object.
// The file is opened sharing reading, writing and deletion with others.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zarn/os/FileHandle.h"
#include "zarn/base/String.h"

namespace zarn {

class MemoryMappedFile {
public:
    // Opens the file (the stream's open error when it cannot) and sets up the mapping.
    explicit MemoryMappedFile(const String& path);
    MemoryMappedFile(const MemoryMappedFile&) = delete;
    MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;
    ~MemoryMappedFile();

    // Reads the size and sets up the mapping; an empty file gets none.
    void init();
    // A view of length bytes at offset (length 0: to the end of the file), copy
    // on write when bit 0 of copyOnWrite is set. Null when the system refuses;
    // errno then holds the reason. A view must lie within the file.
    void* map(uint64_t offset, size_t length, uint32_t copyOnWrite = 0);
    void unmap(void* view);
    void closeMapping();
    void close();

    static uint32_t allocationGranularity();
    // The offset rounded down to a multiple of the granularity recorded at
    // creation: where map accepts a view that covers the offset.
    uint64_t alignOffset(uint64_t offset) const noexcept { return alignOffset(offset, granularity_); }
    static constexpr uint64_t alignOffset(uint64_t offset, uint32_t granularity) noexcept
    {
        return granularity == 0 ? offset : offset - offset % granularity;
    }

    const String& path() const noexcept { return path_; }
    bool isOpen() const noexcept { return stream_.isOpen(); }
    bool writable() const noexcept { return writable_; }
    uint64_t size() const noexcept { return size_; }
    size_t viewCount() const noexcept { return views_.size(); }

private:
    struct View {
        void* address;
        size_t length;
        bool sharedWritable;
    };

    // Reading, with reading, writing and deletion left to others.
    static constexpr uint32_t kOpenMode = openmode::kShare | openmode::kReadToo;

    static void release(const View& view) noexcept;
    void closeFileHandle() noexcept;

    String path_;
    FileHandle stream_;
    bool mappingOpen_ = false;
    int fileHandle_ = -1;
    bool writable_ = false;
    std::vector<View> views_;
    uint64_t size_ = 0;
    uint32_t granularity_ = 0;
};

} // namespace zarn
