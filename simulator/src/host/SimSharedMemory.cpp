#include "simulator/host/SimSharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "simulator/link/SimBytes.h"

namespace simulator {

std::optional<size_t> SimSharedMemoryView::target(size_t at, size_t need) const
{
    if (!isValid() || at + 8 > size_)
        return std::nullopt;
    const int64_t offset = static_cast<int64_t>(getLe64(base_ + at));
    if (offset == shm::kNoTarget)
        return std::nullopt;
    // Bounded before it is added: neither side may wrap.
    if (offset < -static_cast<int64_t>(at) || offset > static_cast<int64_t>(size_ - at))
        return std::nullopt;
    const size_t where = size_t(static_cast<int64_t>(at) + offset);
    if (need > size_ - where)
        return std::nullopt;
    return where;
}

std::optional<SimFrameGeometry> SimSharedMemoryView::frame(int index) const
{
    const std::optional<size_t> at = target(index == 0 ? shm::kFrame0Offset : shm::kFrame1Offset, shm::kFrameHeaderSize);
    if (!at)
        return std::nullopt;
    SimFrameGeometry geometry;
    geometry.width = getLe16(base_ + *at);
    geometry.height = getLe16(base_ + *at + 2);
    geometry.stride = getLe16(base_ + *at + 4);
    geometry.rows = *at + shm::kFrameHeaderSize;
    const size_t rowBytes = size_t(geometry.width) * 4;
    if (geometry.width == 0 || geometry.height == 0 || geometry.stride < rowBytes)
        return std::nullopt;
    const size_t span = size_t(geometry.height - 1) * geometry.stride + rowBytes;
    if (span > size_ - geometry.rows)
        return std::nullopt;
    return geometry;
}

std::vector<SimHitRect> SimSharedMemoryView::buttons() const
{
    std::vector<SimHitRect> rects;
    const std::optional<size_t> at = target(shm::kButtonsOffset, 4);
    if (!at)
        return rects;
    const uint32_t count = getLe32(base_ + *at);
    const size_t room = (size_ - *at - 4) / shm::kButtonRecordSize;
    if (count > room)
        return rects;
    rects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = base_ + *at + 4 + size_t(i) * shm::kButtonRecordSize;
        rects.push_back({getLe16(record), getLe16(record + 2), getLe16(record + 4), getLe16(record + 6)});
    }
    return rects;
}

uint32_t SimSharedMemoryView::sequence() const
{
    return isValid() ? getLe32(base_ + shm::kSequenceOffset) : 0;
}

uint8_t SimSharedMemoryView::newestIndex() const
{
    return isValid() ? base_[shm::kIndexOffset] : 0;
}

bool SimSharedMemoryView::lock(int spins) const
{
    if (!isValid())
        return false;
    std::atomic_ref<uint32_t> word(*reinterpret_cast<uint32_t*>(base_ + shm::kLockOffset));
    for (int attempt = 0; attempt < spins; ++attempt) {
        uint32_t expected = 0;
        if (word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
        // Back off: spin briefly, then let the host's thread run.
        if (attempt >= 64)
            std::this_thread::yield();
    }
    return false;
}

void SimSharedMemoryView::unlock() const
{
    std::atomic_ref<uint32_t> word(*reinterpret_cast<uint32_t*>(base_ + shm::kLockOffset));
    word.exchange(0, std::memory_order_release);
}

namespace {

// One pixel's bytes 0 and 2 swapped (BGRA and RGBA into each other).
inline void swapRedBlue(uint8_t* to, const uint8_t* from)
{
    constexpr int low = std::endian::native == std::endian::little ? 0 : 24;
    constexpr int high = std::endian::native == std::endian::little ? 16 : 8;
    constexpr uint32_t kept = ~(0xFFu << low | 0xFFu << high);
    uint32_t pixel;
    std::memcpy(&pixel, from, 4);
    pixel = (pixel & kept) | (pixel >> low & 0xFFu) << high | (pixel >> high & 0xFFu) << low;
    std::memcpy(to, &pixel, 4);
}

// A row of pixels with red and blue swapped; eight at a time, a block of a
// fixed size the compiler turns into vector code.
void swapRow(uint8_t* __restrict to, const uint8_t* __restrict from, size_t pixels)
{
    for (; pixels >= 8; pixels -= 8, from += 32, to += 32)
        for (size_t i = 0; i < 32; i += 4)
            swapRedBlue(to + i, from + i);
    for (; pixels > 0; --pixels, from += 4, to += 4)
        swapRedBlue(to, from);
}

} // namespace

void SimSharedMemoryView::copyRows(const SimFrameGeometry& geometry, const SimPixelTarget& out) const
{
    const size_t rowBytes = size_t(geometry.width) * 4;
    const uint8_t* from = base_ + geometry.rows;
    uint8_t* to = out.pixels;
    for (uint16_t row = 0; row < geometry.height; ++row) {
        if (out.order == SimPixelOrder::Bgra)
            std::memcpy(to, from, rowBytes);
        else
            swapRow(to, from, geometry.width);
        from += geometry.stride;
        to += out.stride;
    }
}

bool SimSharedMemory::isAcceptableName(const std::string& name)
{
    return !name.empty() && name.size() <= NAME_MAX - 1 && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name != "." && name != "..";
}

SimSharedMemory::SimSharedMemory(const std::string& name) : name_(name)
{
    if (!isAcceptableName(name))
        throw std::runtime_error("Shared memory name refused: '" + name + "' (it must be one plain name of at most " +
                                 std::to_string(NAME_MAX - 1) + " bytes)");
    const std::string path = "/" + name;
    const int fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("Failed to open shared memory '" + name + "': " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw std::runtime_error("Failed to open shared memory '" + name + "': " + std::strerror(error));
    }
    if (info.st_size < static_cast<off_t>(shm::kHeaderSize)) {
        ::close(fd);
        throw std::runtime_error("Shared memory '" + name + "' is too small (" + std::to_string(info.st_size) +
                                 " bytes)");
    }
    size_ = static_cast<size_t>(info.st_size);
    base_ = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int error = errno;
    ::close(fd);
    if (base_ == MAP_FAILED) {
        base_ = nullptr;
        throw std::runtime_error("Failed to map shared memory '" + name + "': " + std::strerror(error));
    }
}

SimSharedMemory::~SimSharedMemory()
{
    if (base_)
        ::munmap(base_, size_);
}

} // namespace simulator
