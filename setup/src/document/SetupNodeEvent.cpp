#include <setup/document/SetupNodeEvent.h>

#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"

#include <utility>

SetupNodeListener::~SetupNodeListener() = default;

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
    if (other.node_ != node_)
        throw zarn::InternalException(zarn::String(u"SetupNodeEvent::combineWith not allowed"));
    flags_ |= other.flags_;
}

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
    // A node is queued once: its later events merge into that one.
    const auto [at, added] = positions_.try_emplace(event.node().get(), events_.size());
    if (!added) {
        events_[at->second].combineWith(event);
        return;
    }
    try {
        events_.push_back(event);
    } catch (...) {
        positions_.erase(at);
        throw;
    }
}

void SetupNodeEventQueue::flush()
{
    std::vector<SetupNodeEvent> taken;
    taken.swap(events_);
    positions_.clear();
    struct Reuse {
        std::vector<SetupNodeEvent>& taken;
        std::vector<SetupNodeEvent>& queue;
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

bool SetupNodeEventQueue::hasItemRemoval() const noexcept
{
    for (const SetupNodeEvent& event : events_)
        if (event.isItemRemoved())
            return true;
    return false;
}
