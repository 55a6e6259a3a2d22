/*
 * Holds the receive queue and bus status common to the channels of every backend, and joins the
 * system's interfaces with those of the installed source. A backend feeds a channel through
 * deliver and setBusState, while its users take messages out with receive and read the rest with
 * status. One mutex per channel covers the queue, the counters and the ready event, so the
 * descriptor keeps in step with the queue.
 */
#include "platform/can/CanChannel.h"

#include <chrono>

#include "Backends.h"
#include "platform/can/InterfaceSource.h"

namespace platform::can {
namespace {

struct SourceSlot {
    std::mutex lock;
    std::shared_ptr<InterfaceSource> source;
};

// Never destroyed: channels may be listed or opened during static destruction.
SourceSlot& slot()
{
    static SourceSlot* instance = new SourceSlot;
    return *instance;
}

// The source is used outside the slot's lock, so that it may take locks of
// its own without an order between the two.
std::shared_ptr<InterfaceSource> installedSource()
{
    SourceSlot& s = slot();
    std::lock_guard guard(s.lock);
    return s.source;
}

} // namespace

// A capacity of 0 becomes 1, since with 0 deliver would drop every message.
Channel::Channel(InterfaceInfo info, size_t capacity) : info_(std::move(info)), capacity_(capacity ? capacity : 1)
{
}

Channel::~Channel() = default;

bool Channel::receive(Message& out)
{
    std::lock_guard guard(lock_);
    if (queue_.empty())
        return false;
    out = queue_.front();
    queue_.pop_front();
    // Cleared under the lock that deliver holds while setting it; otherwise a message arriving in
    // between could wait with the descriptor unreadable.
    if (queue_.empty())
        ready_.reset();
    return true;
}

void Channel::flushReceive()
{
    std::lock_guard guard(lock_);
    queue_.clear();
    ready_.reset();
}

ChannelStatus Channel::status() const
{
    std::lock_guard guard(lock_);
    ChannelStatus s;
    s.state = state_;
    s.txErrors = txErrors_;
    s.rxErrors = rxErrors_;
    s.present = present_;
    s.pending = queue_.size();
    s.overruns = overruns_;
    return s;
}

void Channel::setNotifyFd(int fd)
{
    // deliver signals under this lock, so once this returns the previous descriptor is no longer
    // used and its owner may close it.
    std::lock_guard guard(lock_);
    notifyFd_ = fd;
}

void Channel::deliver(Message message)
{
    if (message.timeUs == 0)
        message.timeUs = layerTimeUs();
    std::lock_guard guard(lock_);
    // A full queue drops the newest message and keeps the older ones: with capacity 2 and two
    // waiting, a third only raises overruns_ and signals nothing.
    if (queue_.size() >= capacity_) {
        ++overruns_;
        return;
    }
    queue_.push_back(message);
    // The ready descriptor is level-like: set on the first message, cleared by
    // the read that empties the queue.
    if (queue_.size() == 1)
        ready_.set();
    signalEventFd(notifyFd_);
}

void Channel::setBusState(BusState state, uint8_t txErrors, uint8_t rxErrors)
{
    std::lock_guard guard(lock_);
    state_ = state;
    txErrors_ = txErrors;
    rxErrors_ = rxErrors;
}

void Channel::setPresent(bool present)
{
    std::lock_guard guard(lock_);
    present_ = present;
}

BusState Channel::busState() const
{
    std::lock_guard guard(lock_);
    return state_;
}

bool Channel::isPresent() const
{
    std::lock_guard guard(lock_);
    return present_;
}

uint64_t layerTimeUs()
{
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Never 0, so that 0 can mean "not stamped yet".
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) + 1;
}

std::vector<InterfaceInfo> listInterfaces()
{
    auto source = installedSource();
    std::vector<InterfaceInfo> list;
    if (!source || !source->hidesSystemInterfaces())
        list = detail::listSystemInterfaces();
    if (source) {
        auto extra = source->interfaces();
        list.insert(list.end(), extra.begin(), extra.end());
    }
    return list;
}

std::shared_ptr<Channel> openChannel(const InterfaceInfo& info, OpenResult& result)
{
    // A negative index goes to SocketCAN even while a source hides the system's interfaces from
    // the list.
    if (info.sourceIndex < 0)
        return detail::openSocketCanChannel(info, result);
    auto source = installedSource();
    if (!source) {
        result = OpenResult::NotFound;
        return nullptr;
    }
    return source->open(info, result);
}

bool interfacesAvailable()
{
    return installedSource() != nullptr || !detail::listSystemInterfaces().empty();
}

void setInterfaceSource(std::shared_ptr<InterfaceSource> source)
{
    SourceSlot& s = slot();
    std::lock_guard guard(s.lock);
    // A listing or open already under way holds its own reference to the old source and finishes
    // with it.
    s.source = std::move(source);
}

} // namespace platform::can
