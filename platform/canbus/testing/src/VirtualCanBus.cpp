#include "platform/can/VirtualCanBus.h"

#include <algorithm>
#include <mutex>

#include "platform/can/InterfaceSource.h"

namespace platform::can {
namespace {

class VirtualNode;

struct Hub {
    std::mutex lock;
    bool enabled = false;
    VirtualBusConfig config;
    std::vector<bool> present;
    bool transmitBlocked = false;
    std::vector<std::weak_ptr<VirtualNode>> nodes;
};

// Never destroyed: channels may outlive every static object.
Hub& hub()
{
    static Hub* instance = new Hub;
    return *instance;
}

class VirtualNode : public Channel {
public:
    VirtualNode(InterfaceInfo info, size_t capacity) : Channel(std::move(info), capacity) {}

    SendResult send(const Message& message) override
    {
        Hub& h = hub();
        std::vector<std::shared_ptr<VirtualNode>> others;
        {
            std::lock_guard guard(h.lock);
            int index = info().sourceIndex;
            if (index >= 0 && (static_cast<size_t>(index) >= h.present.size() || !h.present[index]))
                return SendResult::NoDevice;
            if (busState() == BusState::BusOff)
                return SendResult::BusOff;
            if (h.transmitBlocked)
                return SendResult::BufferFull;
            for (auto& weak : h.nodes) {
                auto node = weak.lock();
                if (node && node.get() != this)
                    others.push_back(std::move(node));
            }
        }
        Message copy = message;
        copy.error = false;
        copy.timeUs = layerTimeUs();
        for (auto& node : others)
            node->receiveFromBus(copy);
        return SendResult::Ok;
    }

    ResetResult reset() override
    {
        int index = info().sourceIndex;
        {
            Hub& h = hub();
            std::lock_guard guard(h.lock);
            if (index >= 0) {
                if (static_cast<size_t>(index) >= h.present.size() || !h.present[index])
                    return ResetResult::NoDevice;
                if (!h.config.channels[index].resettable)
                    return ResetResult::NotSupported;
            }
        }
        // Nothing waits to be sent on this bus: frames reach the others at once.
        flushReceive();
        setBusState(BusState::ErrorActive, 0, 0);
        return ResetResult::Ok;
    }

    void recoverBusOff() override { setBusState(BusState::ErrorActive, 0, 0); }

    BitRateResult setBitRate(uint32_t rate, uint32_t& actual) override
    {
        Hub& h = hub();
        std::lock_guard guard(h.lock);
        // The first channel to ask sets the bus; a later one at another rate
        // joins at the bus's rate, as a second client of a shared adapter would.
        for (auto& weak : h.nodes) {
            auto node = weak.lock();
            if (node && node.get() != this && node->rate_ != 0 && node->rate_ != rate) {
                rate_ = node->rate_;
                actual = rate_;
                return BitRateResult::Different;
            }
        }
        rate_ = rate;
        actual = rate;
        return BitRateResult::Ok;
    }

    void receiveFromBus(const Message& message) { deliver(message); }
    void changeState(BusState state, uint8_t tx, uint8_t rx)
    {
        setBusState(state, tx, rx);
        Message m;
        m.error = true;
        m.errorBits = errorbits::kBusState;
        m.busState = state;
        m.txErrors = tx;
        m.rxErrors = rx;
        deliver(m);
    }
    void errorFrame(uint32_t bits)
    {
        Message m;
        m.error = true;
        m.errorBits = bits;
        m.busState = busState();
        deliver(m);
    }
    void markPresent(bool present) { setPresent(present); }

    uint32_t rate_ = 0;
};

std::vector<std::shared_ptr<VirtualNode>> liveNodes(Hub& h)
{
    std::vector<std::shared_ptr<VirtualNode>> nodes;
    for (auto& weak : h.nodes) {
        if (auto node = weak.lock())
            nodes.push_back(std::move(node));
    }
    return nodes;
}

std::shared_ptr<VirtualNode> attach(InterfaceInfo info)
{
    Hub& h = hub();
    std::lock_guard guard(h.lock);
    // Closed nodes are pruned here rather than in their destructor, which may
    // run while the hub lock is held by a thread that held the last reference.
    std::erase_if(h.nodes, [](const std::weak_ptr<VirtualNode>& n) { return n.expired(); });
    auto node = std::make_shared<VirtualNode>(std::move(info), h.config.receiveCapacity);
    h.nodes.push_back(node);
    return node;
}

// The hub as platform/canbus's interface source.
class HubSource : public InterfaceSource {
public:
    std::vector<InterfaceInfo> interfaces() override
    {
        Hub& h = hub();
        std::lock_guard guard(h.lock);
        std::vector<InterfaceInfo> list;
        if (!h.enabled)
            return list;
        for (size_t i = 0; i < h.config.channels.size(); ++i) {
            InterfaceInfo info;
            info.name = "virtual" + std::to_string(i);
            info.description = h.config.channels[i].description;
            info.virtualKind = h.config.channels[i].markedVirtual;
            info.sourceIndex = static_cast<int>(i);
            info.present = h.present[i];
            list.push_back(std::move(info));
        }
        return list;
    }

    bool hidesSystemInterfaces() override
    {
        Hub& h = hub();
        std::lock_guard guard(h.lock);
        return h.enabled && h.config.hideSystemInterfaces;
    }

    std::shared_ptr<Channel> open(const InterfaceInfo& info, OpenResult& result) override
    {
        {
            Hub& h = hub();
            std::lock_guard guard(h.lock);
            if (!h.enabled || info.sourceIndex < 0 || static_cast<size_t>(info.sourceIndex) >= h.present.size() ||
                !h.present[info.sourceIndex]) {
                result = OpenResult::NotFound;
                return nullptr;
            }
        }
        result = OpenResult::Ok;
        return attach(info);
    }
};

} // namespace

void VirtualCanBus::enable(VirtualBusConfig config)
{
    {
        Hub& h = hub();
        std::lock_guard guard(h.lock);
        h.enabled = true;
        h.present.assign(config.channels.size(), true);
        h.config = std::move(config);
        h.transmitBlocked = false;
    }
    // Outside the hub's lock: listing takes the source slot's lock, then ours.
    setInterfaceSource(std::make_shared<HubSource>());
}

void VirtualCanBus::disable()
{
    setInterfaceSource(nullptr);
    Hub& h = hub();
    std::lock_guard guard(h.lock);
    h.enabled = false;
    h.config = VirtualBusConfig{};
    h.present.clear();
    h.transmitBlocked = false;
}

bool VirtualCanBus::isEnabled()
{
    Hub& h = hub();
    std::lock_guard guard(h.lock);
    return h.enabled;
}

VirtualBusConfig VirtualCanBus::config()
{
    Hub& h = hub();
    std::lock_guard guard(h.lock);
    return h.config;
}

std::shared_ptr<Channel> VirtualCanBus::attachProbe()
{
    InterfaceInfo info;
    info.name = "probe";
    info.description = "Virtual bus probe";
    info.virtualKind = true;
    return attach(info);
}

void VirtualCanBus::setBusState(BusState state, uint8_t txErrors, uint8_t rxErrors)
{
    std::vector<std::shared_ptr<VirtualNode>> nodes;
    {
        Hub& h = hub();
        std::lock_guard guard(h.lock);
        nodes = liveNodes(h);
    }
    for (auto& node : nodes)
        node->changeState(state, txErrors, rxErrors);
}

void VirtualCanBus::injectErrorFrame(uint32_t errorBits)
{
    std::vector<std::shared_ptr<VirtualNode>> nodes;
    {
        Hub& h = hub();
        std::lock_guard guard(h.lock);
        nodes = liveNodes(h);
    }
    for (auto& node : nodes)
        node->errorFrame(errorBits);
}

void VirtualCanBus::setTransmitBlocked(bool blocked)
{
    Hub& h = hub();
    std::lock_guard guard(h.lock);
    h.transmitBlocked = blocked;
}

void VirtualCanBus::setChannelPresent(int index, bool present)
{
    std::vector<std::shared_ptr<VirtualNode>> nodes;
    {
        Hub& h = hub();
        std::lock_guard guard(h.lock);
        if (index < 0 || static_cast<size_t>(index) >= h.present.size())
            return;
        h.present[index] = present;
        nodes = liveNodes(h);
    }
    for (auto& node : nodes) {
        if (node->info().sourceIndex == index)
            node->markPresent(present);
    }
}

uint32_t VirtualCanBus::bitRate()
{
    Hub& h = hub();
    std::lock_guard guard(h.lock);
    for (auto& node : liveNodes(h)) {
        if (node->rate_ != 0)
            return node->rate_;
    }
    return 0;
}

} // namespace platform::can
