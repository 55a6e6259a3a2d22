#include "simulator/device/SimCanPortProxy.h"

#include <chrono>
#include <thread>
#include <utility>

namespace simulator {

SimCanPortProxy::SimCanPortProxy(std::shared_ptr<SimCanInputQueue> input,
                                 zarn::RefCountedGuardedPtr<zarn::CanPort> adapter, uint8_t inputIndex)
    : input_(std::move(input)), adapter_(std::move(adapter)), inputIndex_(inputIndex)
{
}

SimCanPortProxy::~SimCanPortProxy() = default;

bool SimCanPortProxy::isOpen() const
{
    zarn::CanPort* port = adapter_.get();
    return port ? port->isOpen() : true;
}

uint64_t SimCanPortProxy::nearestBitRate(uint64_t rate) const
{
    zarn::CanPort* port = adapter_.get();
    return port ? port->nearestBitRate(rate) : rate;
}

zarn::CanStatus SimCanPortProxy::open(uint64_t rate)
{
    zarn::CanPort* port = adapter_.get();
    return port ? port->open(rate) : zarn::canstatus::kOk;
}

void SimCanPortProxy::close()
{
    if (zarn::CanPort* port = adapter_.get())
        port->close();
}

zarn::CanStatus SimCanPortProxy::reset()
{
    zarn::CanPort* port = adapter_.get();
    return port ? port->reset() : zarn::canstatus::kOk;
}

zarn::CanStatus SimCanPortProxy::status()
{
    zarn::CanPort* port = adapter_.get();
    return port ? port->status() : zarn::canstatus::kOk;
}

zarn::CanStatus SimCanPortProxy::read(zarn::CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs)
{
    if (zarn::CanPort* port = adapter_.get())
        return port->read(frame, timestampUs, timeoutMs);
    // A reader polling an idle proxy must not spin.
    if (timeoutMs != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return zarn::canstatus::kReceiveEmpty;
}

zarn::CanStatus SimCanPortProxy::write(const zarn::CanFrame& frame)
{
    if (input_)
        input_->push(inputIndex_, frame);
    zarn::CanPort* port = adapter_.get();
    return port ? port->write(frame) : zarn::canstatus::kOk;
}

zarn::CanStatus SimCanPortProxy::resync()
{
    zarn::CanPort* port = adapter_.get();
    return port ? port->resync() : zarn::canstatus::kOk;
}

void SimCanPortProxy::interruptRead()
{
    if (zarn::CanPort* port = adapter_.get())
        port->interruptRead();
}

bool SimCanPortProxy::isAvailable()
{
    zarn::CanPort* port = adapter_.get();
    return port ? port->isAvailable() : true;
}

} // namespace simulator
