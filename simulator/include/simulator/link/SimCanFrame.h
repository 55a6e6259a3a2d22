#pragma once
// One CAN frame of the simulated display's two buses, as the bridge keeps
// it, and the bounded queue the bridge and the OBD-II responder hold frames
// in. On the pipe the frame travels packed (Simulator pipe, message 7).

#include <array>
#include <cstddef>
#include <cstdint>

namespace simulator {

inline constexpr uint32_t kSimExtendedFlag = 0x20000000;

struct SimCanFrame {
    uint8_t port = 0;    // 0 CAN1, 1 CAN2
    uint8_t length = 0;  // data length code
    // Kept in memory only; the wire form has no gap here.
    uint8_t reserved[2]{};
    uint32_t identifier = 0; // bit 29 set for a 29-bit identifier
    std::array<uint8_t, 8> data{};

    friend bool operator==(const SimCanFrame& a, const SimCanFrame& b) noexcept
    {
        return a.port == b.port && a.length == b.length && a.identifier == b.identifier && a.data == b.data;
    }
};

// A ring of 1024 frames: pushing onto a full queue drops the oldest.
class SimCanFrameQueue {
public:
    static constexpr size_t kCapacity = 1024;

    void push(const SimCanFrame& frame) noexcept;
    // False when empty.
    bool pop(SimCanFrame& frame) noexcept;
    void clear() noexcept { read_ = count_ = 0; }
    size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    // Frames dropped because the queue was full.
    uint64_t overruns() const noexcept { return overruns_; }

private:
    std::array<SimCanFrame, kCapacity> frames_{};
    size_t read_ = 0;
    size_t count_ = 0;
    uint64_t overruns_ = 0;
};

} // namespace simulator
