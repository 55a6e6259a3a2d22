#pragma once
// A CAN port that hands every frame written to it to the simulated display's
// CAN input (through the tab's locked input queue, which keeps frames only
// while a simulator runs) and passes every call on to a real adapter while
// one is attached and alive. Without one it answers as an idle open port:
// reads wait for their timeout and report an empty queue.

#include <cstdint>
#include <memory>

#include "platform/canports/CanPort.h"
#include "simulator/device/SimCanInputQueue.h"
#include "zarn/base/GuardedObject.h"

namespace simulator {

class SimCanPortProxy : public zarn::CanPort {
public:
    SimCanPortProxy(std::shared_ptr<SimCanInputQueue> input, zarn::RefCountedGuardedPtr<zarn::CanPort> adapter,
                    uint8_t inputIndex = 0);
    ~SimCanPortProxy() override;

    bool isOpen() const override;
    uint64_t nearestBitRate(uint64_t rate) const override;
    zarn::CanStatus open(uint64_t rate) override;
    void close() override;
    zarn::CanStatus reset() override;
    zarn::CanStatus status() override;
    zarn::CanStatus read(zarn::CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs) override;
    zarn::CanStatus write(const zarn::CanFrame& frame) override;
    zarn::CanStatus resync() override;
    void interruptRead() override;
    bool isAvailable() override;

    uint8_t inputIndex() const noexcept { return inputIndex_; }
    zarn::CanPort* adapter() const noexcept { return adapter_.get(); }

private:
    std::shared_ptr<SimCanInputQueue> input_;
    zarn::RefCountedGuardedPtr<zarn::CanPort> adapter_;
    uint8_t inputIndex_;
};

} // namespace simulator
