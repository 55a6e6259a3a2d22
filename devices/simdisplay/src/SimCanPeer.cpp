#include "devices/simdisplay/SimCanPeer.h"

#include <stdexcept>
#include <string>

#include "platform/canports/CanPortUDP.h"

namespace Display::simdisplay {

namespace {
// How long one wait for a datagram lasts, so that stop is never kept long.
constexpr uint32_t kSimCanPeerReadMs = 20;
} // namespace

SimCanPeer::SimCanPeer(uint16_t port) : requestedPort_(port) {}

SimCanPeer::~SimCanPeer()
{
    stop();
}

void SimCanPeer::start()
{
    stop();
    // No remote host: answers go to whoever sent last.
    auto canPort = std::make_unique<zarn::CanPortUDP>(std::string());
    canPort->setLocalPort(requestedPort_);
    const zarn::CanStatus opened = canPort->open(0);
    if (opened != zarn::canstatus::kOk)
        throw std::runtime_error("CAN over UDP peer: cannot bind UDP port " + std::to_string(requestedPort_) +
                                 " (status " + std::to_string(opened) + ")");
    port_ = canPort->boundPort();
    {
        std::lock_guard guard(portLock_);
        canPort_ = std::move(canPort);
    }
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void SimCanPeer::stop()
{
    running_ = false;
    if (thread_.joinable())
        thread_.join();
    std::lock_guard guard(portLock_);
    canPort_.reset();
    port_ = 0;
}

void SimCanPeer::setAnswer(Answer answer)
{
    std::lock_guard guard(lock_);
    answer_ = std::move(answer);
}

bool SimCanPeer::send(const zarn::CanFrame& frame)
{
    std::lock_guard guard(portLock_);
    return canPort_ && canPort_->write(frame) == zarn::canstatus::kOk;
}

std::vector<zarn::CanFrame> SimCanPeer::received() const
{
    std::lock_guard guard(lock_);
    return received_;
}

bool SimCanPeer::waitForFrames(size_t count, std::chrono::milliseconds patience) const
{
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, patience, [&] { return received_.size() >= count; });
}

void SimCanPeer::run()
{
    while (running_.load()) {
        // Wait without the port's lock, so that send is never kept waiting
        // longer than one read of what has already come.
        if (!canPort_->waitForInput(static_cast<int>(kSimCanPeerReadMs)))
            continue;
        zarn::CanFrame frame;
        zarn::CanStatus status = zarn::canstatus::kOk;
        {
            std::lock_guard guard(portLock_);
            status = canPort_->read(&frame, nullptr, 0);
        }
        if (status == zarn::canstatus::kReceiveEmpty)
            continue;
        if (status != zarn::canstatus::kOk) {
            ++badDatagrams_;
            continue;
        }
        Answer answer;
        {
            std::lock_guard guard(lock_);
            received_.push_back(frame);
            answer = answer_;
        }
        changed_.notify_all();
        const std::vector<zarn::CanFrame> replies = answer ? answer(frame) : std::vector<zarn::CanFrame>{frame};
        std::lock_guard guard(portLock_);
        for (const zarn::CanFrame& reply : replies)
            canPort_->write(reply);
    }
}

} // namespace Display::simdisplay
