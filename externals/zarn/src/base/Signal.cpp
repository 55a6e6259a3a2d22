#include "zarn/base/Signal.h"

namespace zarn {

BasicSlot::~BasicSlot() = default;

void BasicSlot::setReceiver(const GuardedObject* receiver)
{
    if (receiver == nullptr)
        receiver_ = GuardedPtr<const GuardedObject>::alwaysValid();
    else
        receiver_ = receiver;
}

BasicSignal::BasicSignal(const BasicSignal& other) : GuardedObject(other)
{
    Node** tail = &head_;
    try {
        for (const Node* node = other.head_; node != nullptr; node = node->next) {
            *tail = new Node{node->slot, nullptr};
            tail = &(*tail)->next;
        }
    } catch (...) {
        freeList(std::exchange(head_, nullptr));
        throw;
    }
}

BasicSignal::~BasicSignal()
{
    freeList(std::exchange(head_, nullptr));
    // Running emissions must neither touch this signal nor restore its record.
    for (EmissionRecord* record = emission_; record != nullptr;) {
        EmissionRecord* previous = record->previous;
        record->signal = nullptr;
        record->previous = nullptr;
        record = previous;
    }
    emission_ = nullptr;
}

void BasicSignal::freeList(Node* node) noexcept
{
    while (node != nullptr) {
        Node* next = node->next;
        delete node;
        node = next;
    }
}

void BasicSignal::unlinkAndFree(Node* previous, Node* node) noexcept
{
    if (previous != nullptr)
        previous->next = node->next;
    else
        head_ = node->next;
    delete node;
}

template <typename Match>
void BasicSignal::removeNodes(Match match)
{
    if (emission_ == nullptr) {
        // Unlink first and free afterwards: a slot's destructor may come back
        // to this signal.
        Node* doomed = nullptr;
        Node** link = &head_;
        while (*link != nullptr) {
            Node* node = *link;
            if (!isLive(*node) || match(*node)) {
                *link = node->next;
                node->next = doomed;
                doomed = node;
            } else {
                link = &node->next;
            }
        }
        freeList(doomed);
        return;
    }
    // During an emission nodes stay linked; the outermost walk removes them.
    for (Node* node = head_; node != nullptr; node = node->next) {
        if (match(*node))
            node->slot.reset();
    }
}

void BasicSignal::disconnectSlot(BasicSlot* slot)
{
    removeNodes([slot](const Node& node) { return slot != nullptr && node.slot.get() == slot; });
}

bool BasicSignal::hasSlot(BasicSlot* slot) const
{
    if (slot == nullptr)
        return false;
    for (const Node* node = head_; node != nullptr; node = node->next) {
        if (node->slot.get() == slot)
            return true;
    }
    return false;
}

void BasicSignal::disconnectReceiver(const GuardedObject* receiver)
{
    removeNodes([receiver](const Node& node) {
        const BasicSlot* slot = node.slot.get();
        return receiver != nullptr && slot != nullptr && slot->receiver().get() == receiver;
    });
}

SignalConnectionTemporary BasicSignal::connectSlot(const RefCountedGuardedPtr<BasicSlot>& slot)
{
    RefCountedGuardedPtr<BasicSlot> temporary(slot);
    auto* node = new Node{temporary, nullptr};
    Node** tail = &head_;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = node;
    return SignalConnectionTemporary(this, temporary.get());
}

std::size_t BasicSignal::nodeCount() const noexcept
{
    std::size_t count = 0;
    for (const Node* node = head_; node != nullptr; node = node->next)
        ++count;
    return count;
}

std::size_t BasicSignal::liveSlotCount() const noexcept
{
    std::size_t count = 0;
    for (const Node* node = head_; node != nullptr; node = node->next) {
        if (isLive(*node))
            ++count;
    }
    return count;
}

BasicSignal::Emission::Emission(BasicSignal& signal) : self_(&signal), record_{signal.emission_, &signal}
{
    signal.emission_ = &record_;
}

BasicSignal::Emission::~Emission()
{
    self_.reset();
    if (record_.signal != nullptr)
        record_.signal->emission_ = record_.previous;
}

SignalConnection::SignalConnection(const SignalConnectionTemporary& connection)
    : signal_(connection.slot() != nullptr ? connection.signal() : nullptr), slot_(connection.slot())
{
}

void SignalConnection::disconnect()
{
    BasicSignal* signal = signal_.get();
    BasicSlot* slot = slot_.get();
    if (signal != nullptr && slot != nullptr)
        signal->disconnectSlot(slot);
}

bool SignalConnection::isConnected() const
{
    BasicSignal* signal = signal_.get();
    BasicSlot* slot = slot_.get();
    return signal != nullptr && slot != nullptr && signal->hasSlot(slot);
}

} // namespace zarn
