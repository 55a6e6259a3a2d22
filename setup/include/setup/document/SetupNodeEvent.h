#pragma once
// What changed in the setup's node tree: one event names a group or an item
// and what happened to it. Inside a batch the document queues events and
// merges them per node, so a listener hears each node once per batch.

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <vector>

class SetupNode;
class SetupItem;
class SetupGroup;

class SetupNodeEvent {
public:
    enum Flag : uint32_t {
        Group = 1,
        Item = 2,
        Inserted = 4,
        // On an item event the item left the tree; on a group event items left the group.
        Removed = 8,
        Moved = 16,
        ValueChanged = 32,
    };

    // Adds Item; flags that hold Group are refused (zarn::InternalException).
    SetupNodeEvent(zarn::RCPtr<SetupItem> item, uint32_t flags);
    // Adds Group; flags that hold Item are refused.
    SetupNodeEvent(zarn::RCPtr<SetupGroup> group, uint32_t flags);

    // ORs in the flags of another event of the same node; another node is refused.
    void combineWith(const SetupNodeEvent& other);

    const zarn::RCPtr<SetupNode>& node() const noexcept { return node_; }
    uint32_t flags() const noexcept { return flags_; }
    zarn::RCPtr<SetupGroup> group() const;
    zarn::RCPtr<SetupItem> item() const;
    // The group's TID, or the item's.
    uint16_t tid() const;
    bool isItemRemoved() const noexcept { return (flags_ & (Item | Removed)) == (Item | Removed); }

private:
    zarn::RCPtr<SetupNode> node_;
    uint32_t flags_;
};

class SetupNodeListener {
public:
    virtual ~SetupNodeListener();
    virtual void onSetupNodeEvent(const SetupNodeEvent& event) = 0;
};

// The document's pending events, one per node.
class SetupNodeEventQueue {
public:
    SetupNodeEventQueue() = default;
    SetupNodeEventQueue(const SetupNodeEventQueue&) = delete;
    SetupNodeEventQueue& operator=(const SetupNodeEventQueue&) = delete;

    // Merges into the queued event of the same node, or appends.
    void add(const SetupNodeEvent& event);
    // Hands every queued event to its node in queue order. Events raised
    // meanwhile wait for the next flush; when none were, the storage is kept.
    void flush();
    // Some queued event is an item leaving the tree.
    bool hasItemRemoval() const noexcept;
    bool empty() const noexcept { return events_.empty(); }
    size_t size() const noexcept { return events_.size(); }
    const std::vector<SetupNodeEvent>& events() const noexcept { return events_; }

private:
    // Each node remembers where its event sits (a batch touches thousands of
    // nodes: walking the queue made batches quadratic, and a table of them
    // cost a cache miss per node once the batch outgrew the caches).
    std::vector<SetupNodeEvent> events_;
};
