#include "zarncom/calibration/MetaObjectListener.h"

#include <algorithm>

#include "zarncom/objects/MetaObject.h"

namespace zarncom {

MetaObjectListener::~MetaObjectListener()
{
    std::vector<zarn::GuardedPtr<MetaObjectListener>> taken;
    taken.swap(sources_);
    const zarn::GuardedPtr<MetaObjectListener> self(this);
    for (const zarn::GuardedPtr<MetaObjectListener>& source : taken)
        if (MetaObjectListener* s = source.get())
            s->unlinkDependent(self);
}

void MetaObjectListener::dependOn(MetaObjectListener& source)
{
    sources_.emplace_back(&source);
    source.dependents_.emplace_back(this);
}

void MetaObjectListener::fire(MetaObjectListener* source)
{
    std::vector<const MetaObjectListener*> visited;
    fireOnce(source, visited);
}

// Dependencies that close a cycle would fire round it for ever: each node is
// told once per notice.
void MetaObjectListener::fireOnce(MetaObjectListener* source, std::vector<const MetaObjectListener*>& visited)
{
    if (std::find(visited.begin(), visited.end(), this) != visited.end())
        return;
    visited.push_back(this);
    if (target_ != nullptr)
        target_->notify(source != nullptr ? source->target_ : nullptr);
    if (callback_ != nullptr)
        callback_(context_, target_);
    // A callback may drop dependents: walk a copy of the handles.
    const std::vector<zarn::GuardedPtr<MetaObjectListener>> dependents = dependents_;
    for (const zarn::GuardedPtr<MetaObjectListener>& dependent : dependents)
        if (MetaObjectListener* d = dependent.get())
            d->fireOnce(this, visited);
}

void MetaObjectListener::onChanges(const std::vector<ChangeDetail>& changes)
{
    for (const ChangeDetail& change : changes)
        if (ranges_.overlaps(EcuRangeSet::Range{change.address, change.size, change.addressExtension})) {
            fire(nullptr);
            return;
        }
}

void MetaObjectListener::unlinkDependent(const zarn::GuardedPtr<MetaObjectListener>& dependent)
{
    MetaObjectListener* named = dependent.get();
    dependents_.erase(std::remove_if(dependents_.begin(), dependents_.end(),
                                     [named](const zarn::GuardedPtr<MetaObjectListener>& h) {
                                         return named != nullptr && h.get() == named;
                                     }),
                      dependents_.end());
    if (named != nullptr)
        named->sources_.erase(std::remove_if(named->sources_.begin(), named->sources_.end(),
                                             [this](const zarn::GuardedPtr<MetaObjectListener>& h) {
                                                 return h.get() == this;
                                             }),
                              named->sources_.end());
}

size_t MetaObjectListener::dependentCount() const
{
    return size_t(std::count_if(dependents_.begin(), dependents_.end(),
                                [](const zarn::GuardedPtr<MetaObjectListener>& h) { return h.get() != nullptr; }));
}

size_t MetaObjectListener::sourceCount() const
{
    return size_t(std::count_if(sources_.begin(), sources_.end(),
                                [](const zarn::GuardedPtr<MetaObjectListener>& h) { return h.get() != nullptr; }));
}

} // namespace zarncom
