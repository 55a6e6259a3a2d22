/*
 * Keeps a signal's slots in a singly linked list that stays consistent when a slot disconnects,
 * reconnects or destroys the signal while being called. Running emissions form a stack of
 * EmitScope records from emission_ outwards through previous_, each naming the node it is calling.
 * While that stack is non-empty, removal only empties nodes; otherwise nodes are unlinked first
 * and freed afterwards. SignalConnection is the handle through which a caller later disconnects or
 * queries one slot.
 */
#include "zarn/base/Signal.h"

#include "zarn/base/Exception.h"

namespace zarn {

namespace detail {

void throwNoReceiver()
{
    throw InternalException(u"SlotConnector0::connectN: a member needs a receiver");
}

} // namespace detail

BasicSlot::~BasicSlot() = default;

void BasicSlot::setReceiver(const GuardedObject* receiver)
{
    // A slot without a receiver gets a guard that stays valid, so it is not taken for one whose
    // receiver has died.
    if (receiver == nullptr)
        receiver_ = GuardedPtr<const GuardedObject>::alwaysValid();
    else
        receiver_ = receiver;
}

void SlotRef::reset() noexcept
{
    // The member is cleared before the delete, so a slot destructor that comes back to this
    // reference finds it empty.
    BasicSlot* slot = std::exchange(slot_, nullptr);
    if (slot != nullptr && slot->dropOwnReference())
        delete slot;
}

// The copy gets its own nodes in the same order and takes over no running emission. The catch
// block has to release what was linked, because the destructor does not run for an object whose
// constructor threw.
BasicSignal::BasicSignal(const BasicSignal& other) : GuardedObject(other)
{
    Node** tail = &head_;
    try {
        for (const Node* node = other.head_; node != nullptr; node = node->next) {
            *tail = newNode(SlotRef(node->slot));
            tail = &(*tail)->next;
        }
    } catch (...) {
        releaseSlots();
        throw;
    }
}

BasicSignal::~BasicSignal()
{
    releaseSlots();
}

void BasicSignal::releaseSlots() noexcept
{
    // A slot that is running keeps its object until its call returns; after
    // that, running emissions neither touch this signal nor restore its record.
    for (EmitScope* scope = emission_; scope != nullptr; scope = scope->previous_) {
        if (scope->current_ != nullptr)
            emptyNode(*scope->current_);
    }
    for (EmitScope* scope = emission_; scope != nullptr;) {
        EmitScope* previous = scope->previous_;
        scope->signal_ = nullptr;
        scope->previous_ = nullptr;
        scope->current_ = nullptr;
        scope = previous;
    }
    emission_ = nullptr;
    SlotRef ownSlot;
    Node* doomed = nullptr;
    // The list is detached before anything is freed, so a slot destructor that re-enters the
    // signal sees an empty list.
    for (Node* node = std::exchange(head_, nullptr); node != nullptr;) {
        Node* next = node->next;
        retire(node, doomed, ownSlot);
        node = next;
    }
    freeList(doomed);
}

BasicSignal::Node* BasicSignal::newNode(SlotRef&& slot)
{
    // The first node lives inside the signal itself, which spares an allocation when just one slot
    // is connected; further nodes come from the heap.
    if (ownNodeUsed_)
        return new Node{std::move(slot), nullptr};
    ownNodeUsed_ = true;
    ownNode_.slot = std::move(slot);
    ownNode_.next = nullptr;
    return &ownNode_;
}

// Takes an already unlinked node out of use without running a slot destructor. Heap nodes go onto
// the doomed list through their next pointer, so the caller must have read next beforehand. The
// built-in node cannot be deleted, so its slot moves to ownSlot and dies with the caller's
// variable.
void BasicSignal::retire(Node* node, Node*& doomed, SlotRef& ownSlot) noexcept
{
    if (node == &ownNode_) {
        ownSlot = std::move(ownNode_.slot);
        ownNode_.next = nullptr;
        ownNodeUsed_ = false;
        return;
    }
    node->next = doomed;
    doomed = node;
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
    SlotRef ownSlot;
    Node* doomed = nullptr;
    retire(node, doomed, ownSlot);
    freeList(doomed);
}

void BasicSignal::emptyNode(Node& node) noexcept
{
    if (node.slot.get() == nullptr)
        return;
    // The outermost emission calling this node's slot returns last.
    EmitScope* runner = nullptr;
    for (EmitScope* scope = emission_; scope != nullptr; scope = scope->previous_) {
        // There is no break: the walk goes from the innermost scope outwards, so the last match is
        // the outermost one. If a slot emits the same signal again and is then removed, the outer
        // scope keeps it alive until both calls have returned.
        if (scope->current_ == &node)
            runner = scope;
    }
    if (runner != nullptr)
        runner->kept_ = std::move(node.slot);
    else
        node.slot.reset();
}

void BasicSignal::removeSlot(BasicSlot* slot)
{
    if (slot == nullptr)
        return;
    if (emission_ != nullptr) {
        // Nodes stay linked during an emission; the outermost walk removes them.
        for (Node* node = head_; node != nullptr; node = node->next) {
            if (node->slot.get() == slot)
                emptyNode(*node);
        }
        return;
    }
    // Unlink first and free afterwards: a slot's destructor may come back to
    // this signal.
    SlotRef ownSlot;
    Node* doomed = nullptr;
    Node** link = &head_;
    while (*link != nullptr) {
        Node* node = *link;
        // Nodes whose slot is no longer live are swept out in the same pass, and a slot connected
        // twice loses both nodes.
        if (liveSlot(*node) == nullptr || node->slot.get() == slot) {
            *link = node->next;
            retire(node, doomed, ownSlot);
        } else {
            link = &node->next;
        }
    }
    freeList(doomed);
}

bool BasicSignal::containsSlot(const BasicSlot* slot) const noexcept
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
    if (receiver == nullptr)
        return;
    auto matches = [receiver](const Node& node) {
        const BasicSlot* slot = node.slot.get();
        return slot != nullptr && slot->receiver().get() == receiver;
    };
    // Follows the same two paths as removeSlot: empty the nodes during an emission, unlink them
    // otherwise.
    if (emission_ != nullptr) {
        for (Node* node = head_; node != nullptr; node = node->next) {
            if (matches(*node))
                emptyNode(*node);
        }
        return;
    }
    SlotRef ownSlot;
    Node* doomed = nullptr;
    Node** link = &head_;
    while (*link != nullptr) {
        Node* node = *link;
        if (liveSlot(*node) == nullptr || matches(*node)) {
            *link = node->next;
            retire(node, doomed, ownSlot);
        } else {
            link = &node->next;
        }
    }
    freeList(doomed);
}

SignalConnectionTemporary BasicSignal::connectSlot(SlotRef slot)
{
    BasicSlot* linked = slot.get();
    if (linked == nullptr)
        return SignalConnectionTemporary(this, nullptr);
    // The node is linked at the tail, so the list keeps the order of connection; connecting the
    // same slot again adds a second node.
    Node* node = newNode(std::move(slot));
    Node** tail = &head_;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = node;
    return SignalConnectionTemporary(this, linked);
}

// Counts emptied and dead nodes too, so during an emission it can exceed liveSlotCount.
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
        if (liveSlot(*node) != nullptr)
            ++count;
    }
    return count;
}

// A connection attempt with a null slot leaves both members null, so disconnect does nothing and
// isConnected returns false.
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
