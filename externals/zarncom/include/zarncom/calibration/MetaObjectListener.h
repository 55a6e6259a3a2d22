#pragma once
// zarncom::MetaObjectListener: one node of a graph that passes change notices
// on. Firing tells the target object, calls the callback and fires every
// dependent; a listener that watches ECU memory fires when a calibration's
// change list touches it. Nodes hold each other through guarded handles, so
// a destroyed node unlinks itself and a dead one is skipped.

#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/kinds/EcuRangeSet.h"

namespace zarncom {

class MetaObject;

class MetaObjectListener : public zarn::RefCountedGuardedObject {
public:
    using Callback = void (*)(void* context, MetaObject* target);

    MetaObjectListener() = default;
    MetaObjectListener(const MetaObjectListener&) = delete;
    MetaObjectListener& operator=(const MetaObjectListener&) = delete;
    ~MetaObjectListener() override;

    void setTarget(MetaObject* target) noexcept { target_ = target; }
    void setCallback(Callback callback, void* context) noexcept
    {
        callback_ = callback;
        context_ = context;
    }
    // This listener depends on source: firing source fires this one.
    void dependOn(MetaObjectListener& source);
    EcuRangeSet& ranges() noexcept { return ranges_; }

    // Each listener fires once per notice, also when dependencies close a cycle.
    void fire(MetaObjectListener* source = nullptr);
    void onChanges(const std::vector<ChangeDetail>& changes);
    void unlinkDependent(const zarn::GuardedPtr<MetaObjectListener>& dependent);

    size_t dependentCount() const;
    size_t sourceCount() const;

private:
    void fireOnce(MetaObjectListener* source, std::vector<const MetaObjectListener*>& visited);

    MetaObject* target_ = nullptr;
    Callback callback_ = nullptr;
    void* context_ = nullptr;
    std::vector<zarn::GuardedPtr<MetaObjectListener>> sources_;
    std::vector<zarn::GuardedPtr<MetaObjectListener>> dependents_;
    EcuRangeSet ranges_;
};

} // namespace zarncom
