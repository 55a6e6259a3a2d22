/*
 * Keeps one process-wide pointer to the current cache context, and in each context a list of
 * listeners. Neither is owned: setInstance() only records the pointer and the destructor withdraws
 * it. walkListeners() calls one member function on the listeners in the order they were added, and
 * they may register or leave during the walk.
 */
#include "zarn/gui/wx/cache/CacheContext.h"

#include <algorithm>
#include <atomic>

namespace zarn::gui::wx {

namespace {

std::atomic<CacheContext*> currentContext{nullptr};

} // namespace

CacheContextListener::~CacheContextListener() = default;

CacheContext::CacheContext() = default;

CacheContext::~CacheContext()
{
    CacheContext* self = this;
    // Clears the pointer only while it still names this object; a context that has replaced it
    // stays current.
    currentContext.compare_exchange_strong(self, nullptr);
}

CacheContext* CacheContext::instance() noexcept
{
    return currentContext.load();
}

void CacheContext::setInstance(CacheContext* context) noexcept
{
    currentContext.store(context);
}

void CacheContext::addListener(CacheContextListener* listener)
{
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void CacheContext::removeListener(CacheContextListener* listener)
{
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end())
        return;
    // During a walk the entry stays, emptied; the walk drops it at its end.
    if (walking_)
        *it = nullptr;
    else
        listeners_.erase(it);
}

void CacheContext::walkListeners(void (CacheContextListener::*op)())
{
    struct Walk {
        CacheContext& context;
        bool outer;
        explicit Walk(CacheContext& c) : context(c), outer(!c.walking_) { c.walking_ = true; }
        ~Walk()
        {
            // A walk begun inside a listener's call leaves the flag and the emptied entries alone:
            // erasing them here would shift the list under the outer walk's index.
            if (!outer)
                return;
            context.walking_ = false;
            std::erase(context.listeners_, nullptr);
        }
    } walk(*this);
    // Indexes, not iterators: a listener may register another one meanwhile.
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (CacheContextListener* listener = listeners_[i])
            (listener->*op)();
}

} // namespace zarn::gui::wx
