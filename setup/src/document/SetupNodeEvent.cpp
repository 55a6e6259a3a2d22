/*
 * Collects changes to setup nodes and delivers them later, with at most one pending event for each
 * node in a queue. An event pairs a node with flags, and its Item or Group bit decides which type
 * the node pointer is cast to. SetupNodeEventQueue::add() merges repeated events by joining their
 * flags, guided by a mark (queue and position) kept in the node itself. flush() then hands each
 * event to its node's notify().
 */
#include <setup/document/SetupNodeEvent.h>

#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <utility>

SetupNodeListener::~SetupNodeListener() = default;

// The Item bit is added here, so callers may leave it out. Group is refused because tid() tests
// that bit first and would cast the item to a SetupGroup.
SetupNodeEvent::SetupNodeEvent(zarn::RCPtr<SetupItem> item, uint32_t flags)
    : node_(std::move(item)), flags_(flags | Item)
{
    if (flags & Group)
        throw zarn::InternalException(zarn::String(u"SetupNodeEvent: Invalid flags"));
}

SetupNodeEvent::SetupNodeEvent(zarn::RCPtr<SetupGroup> group, uint32_t flags)
    : node_(std::move(group)), flags_(flags | Group)
{
    if (flags & Item)
        throw zarn::InternalException(zarn::String(u"SetupNodeEvent: Invalid flags"));
}

void SetupNodeEvent::combineWith(const SetupNodeEvent& other)
{
    // Flags describe one node only. The same node also means the same kind, so merging cannot set
    // both Item and Group.
    if (other.node_ != node_)
        throw zarn::InternalException(zarn::String(u"SetupNodeEvent::combineWith not allowed"));
    flags_ |= other.flags_;
}

// Returns null for an item's event instead of throwing, so callers can use the result to tell the
// two kinds apart.
zarn::RCPtr<SetupGroup> SetupNodeEvent::group() const
{
    if (!(flags_ & Group))
        return nullptr;
    return zarn::RCPtr<SetupGroup>(static_cast<SetupGroup*>(node_.get()));
}

zarn::RCPtr<SetupItem> SetupNodeEvent::item() const
{
    if (!(flags_ & Item))
        return nullptr;
    return zarn::RCPtr<SetupItem>(static_cast<SetupItem*>(node_.get()));
}

uint16_t SetupNodeEvent::tid() const
{
    if (flags_ & Group)
        return static_cast<const SetupGroup*>(node_.get())->tid();
    if (flags_ & Item)
        return static_cast<const SetupItem*>(node_.get())->tid();
    return 0;
}

void SetupNodeEventQueue::add(const SetupNodeEvent& event)
{
    // A node is queued once: its later events merge into that one. A node's
    // mark is exact for the queue that wrote it (each node sits in a queue at
    // most once, and a queue only appends until it is flushed); a node that
    // another queue took since is looked for.
    const SetupNode* node = event.node().get();
    if (node->queuedIn_ == this) {
        // The mark is not cleared by flush(), so its position may be out of date. If A was flushed
        // from place 0 and B now sits there, the node comparison fails and A is appended at place
        // 1.
        if (node->queuedAt_ < events_.size() && events_[node->queuedAt_].node().get() == node) {
            events_[node->queuedAt_].combineWith(event);
            return;
        }
    } else if (node->queuedIn_) {
        // Reached when a node was queued here, then in another queue, then here again: the mark
        // names the other queue, so only a search can find the earlier event. The mark is then
        // taken back for this queue.
        const auto found = std::find_if(events_.begin(), events_.end(),
                                        [node](const SetupNodeEvent& queued) { return queued.node().get() == node; });
        if (found != events_.end()) {
            found->combineWith(event);
            node->queuedIn_ = this;
            node->queuedAt_ = static_cast<size_t>(found - events_.begin());
            return;
        }
    }
    events_.push_back(event);
    node->queuedIn_ = this;
    node->queuedAt_ = events_.size() - 1;
}

void SetupNodeEventQueue::flush()
{
    // Events are moved out first, because a listener may call add() while being notified. Such
    // events land in the emptied queue and wait for the next flush, and the loop below is not
    // disturbed.
    std::vector<SetupNodeEvent> taken;
    taken.swap(events_);
    struct Reuse {
        std::vector<SetupNodeEvent>& taken;
        std::vector<SetupNodeEvent>& queue;
        // Hands the allocated buffer back for reuse, also when notify() throws, but only if no new
        // events arrived meanwhile. It is declared after taken and so runs before taken is
        // destroyed.
        ~Reuse()
        {
            if (queue.empty()) {
                taken.clear();
                queue.swap(taken);
            }
        }
    } reuse{taken, events_};
    for (const SetupNodeEvent& event : taken)
        event.node()->notify(event);
}

// Sees only events still waiting; those a running flush() has taken out are not counted.
bool SetupNodeEventQueue::hasItemRemoval() const noexcept
{
    for (const SetupNodeEvent& event : events_)
        if (event.isItemRemoved())
            return true;
    return false;
}
