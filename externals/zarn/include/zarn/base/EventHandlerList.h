#pragma once
// zarn::EventHandler and zarn::EventHandlerList: typed events delivered to
// listener objects that an owner keeps by guarded handle. A listener derives
// from GuardedObject and from EventHandler<E> for each kind it takes; the
// list casts each live listener at delivery time and skips the others. Dead
// listeners are dropped once no delivery walks the list any more.
//
// The list belongs to one thread (the GUI thread for the log files).

#include <algorithm>
#include <list>

#include "zarn/base/GuardedObject.h"

namespace zarn {

template <typename Event>
class EventHandler {
public:
    virtual ~EventHandler() = default;
    virtual void handleEvent(const Event& event) = 0;
};

class EventHandlerList {
public:
    // Adding a listener twice delivers to it once.
    void add(GuardedObject& listener)
    {
        for (const GuardedPtr<GuardedObject>& node : nodes_)
            if (node.get() == &listener)
                return;
        nodes_.emplace_back(&listener);
    }
    // During a delivery the node stays until the walk ends, empty.
    void remove(GuardedObject& listener)
    {
        for (GuardedPtr<GuardedObject>& node : nodes_)
            if (node.get() == &listener)
                node.reset();
        if (!dispatching_)
            purgeDead();
    }

    // Every live listener that takes Event, in the order they were added; a
    // listener added meanwhile is reached in the same walk.
    template <typename Event>
    void deliver(const Event& event)
    {
        const bool before = dispatching_;
        dispatching_ = true;
        struct Restore {
            EventHandlerList& list;
            bool before;
            ~Restore()
            {
                list.dispatching_ = before;
                if (!before)
                    list.purgeDead();
            }
        } restore{*this, before};
        for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
            GuardedObject* object = it->get();
            if (object == nullptr)
                continue;
            if (auto* handler = dynamic_cast<EventHandler<Event>*>(object))
                handler->handleEvent(event);
        }
    }

    // Drops the nodes whose listener is gone.
    void purgeDead()
    {
        nodes_.remove_if([](const GuardedPtr<GuardedObject>& node) { return !node.isValid(); });
    }

    size_t size() const noexcept { return nodes_.size(); }
    bool isDispatching() const noexcept { return dispatching_; }

private:
    bool dispatching_ = false;
    // A list, so that a listener added during a walk leaves it intact.
    std::list<GuardedPtr<GuardedObject>> nodes_;
};

} // namespace zarn
