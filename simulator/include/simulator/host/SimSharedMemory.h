#pragma once
// The host's shared-memory object: a header with a spin lock and two frame
// buffers the host draws the display into, and the table of the buttons'
// places in the picture. Every offset, count and size in it comes from the
// host: each is checked against the mapping before anything is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simulator {

namespace shm {
inline constexpr size_t kLockOffset = 4;
inline constexpr size_t kSequenceOffset = 8;
inline constexpr size_t kIndexOffset = 12;
inline constexpr size_t kFrame0Offset = 16;
inline constexpr size_t kFrame1Offset = 24;
inline constexpr size_t kButtonsOffset = 32;
inline constexpr size_t kHeaderSize = 40;
inline constexpr size_t kFrameHeaderSize = 12;
inline constexpr size_t kButtonRecordSize = 12;
// An offset pointer with this value points nowhere.
inline constexpr int64_t kNoTarget = 1;
} // namespace shm

// Where a frame's rows lie in the mapping.
struct SimFrameGeometry {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t stride = 0;
    size_t rows = 0; // offset of the top row
};

struct SimHitRect {
    uint16_t x = 0, y = 0, width = 0, height = 0;
};

// Byte order of a copy's target pixels.
enum class SimPixelOrder { Bgra, Rgba };

struct SimPixelTarget {
    uint8_t* pixels = nullptr;
    ptrdiff_t stride = 0;
    SimPixelOrder order = SimPixelOrder::Bgra;
};

// Reads a mapping (any bytes: the host's, or a fuzzer's).
class SimSharedMemoryView {
public:
    SimSharedMemoryView() = default;
    SimSharedMemoryView(uint8_t* base, size_t size) : base_(base), size_(size) {}

    bool isValid() const noexcept { return base_ && size_ >= shm::kHeaderSize; }
    uint8_t* base() const noexcept { return base_; }
    size_t size() const noexcept { return size_; }

    // The target of the offset pointer at `at`, when `need` bytes fit there.
    std::optional<size_t> target(size_t at, size_t need) const;
    // Frame buffer 0 or 1, when its header and all its rows lie inside.
    std::optional<SimFrameGeometry> frame(int index) const;
    // The button table; empty when it or any record lies outside.
    std::vector<SimHitRect> buttons() const;
    uint32_t sequence() const;
    uint8_t newestIndex() const;

    // The spin lock: 0 free, 1 held. Gives up after `spins` attempts, so a
    // host that never lets go cannot hold the GUI thread.
    bool lock(int spins = 20000) const;
    void unlock() const;

    enum class CopyResult { Unchanged, Copied, Busy, Invalid };
    // Under the lock: when the sequence differs from lastSequence, copies the
    // newest frame row by row into what prepare gives for its size.
    template <class Prepare>
    CopyResult copyNewest(uint32_t& lastSequence, Prepare&& prepare) const
    {
        if (!isValid())
            return CopyResult::Invalid;
        if (!lock())
            return CopyResult::Busy;
        CopyResult result = CopyResult::Unchanged;
        const uint32_t seq = sequence();
        if (seq != lastSequence) {
            lastSequence = seq;
            result = CopyResult::Invalid;
            if (const std::optional<SimFrameGeometry> geometry = frame(newestIndex() & 1)) {
                const SimPixelTarget out = prepare(geometry->width, geometry->height);
                if (out.pixels) {
                    copyRows(*geometry, out);
                    result = CopyResult::Copied;
                }
            }
        }
        unlock();
        return result;
    }
    void copyRows(const SimFrameGeometry& geometry, const SimPixelTarget& out) const;

private:
    uint8_t* base_ = nullptr;
    size_t size_ = 0;
};

// A host's shared-memory object opened by name and mapped whole.
class SimSharedMemory {
public:
    // Throws std::runtime_error naming the object and the system's reason;
    // names with "/" or longer than the system allows are refused.
    explicit SimSharedMemory(const std::string& name);
    ~SimSharedMemory();
    SimSharedMemory(const SimSharedMemory&) = delete;
    SimSharedMemory& operator=(const SimSharedMemory&) = delete;

    static bool isAcceptableName(const std::string& name);

    const std::string& name() const noexcept { return name_; }
    SimSharedMemoryView view() const noexcept { return SimSharedMemoryView(static_cast<uint8_t*>(base_), size_); }

private:
    std::string name_;
    void* base_ = nullptr;
    size_t size_ = 0;
};

} // namespace simulator
