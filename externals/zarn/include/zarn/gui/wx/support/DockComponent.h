#pragma once
// A part of a dock layout (panel root, splitter child) that knows the part
// holding it through a guarded link.

#include "zarn/base/GuardedObject.h"

class DockComponent : public zarn::GuardedObject {
public:
    // The same live parent again keeps the link as it is.
    void setParent(zarn::GuardedObject* object)
    {
        if (parent_.isValid() && parent_.get() == object)
            return;
        parent_ = zarn::GuardedPtr<zarn::GuardedObject>(object);
    }
    zarn::GuardedObject* parent() const noexcept { return parent_.get(); }

private:
    zarn::GuardedPtr<zarn::GuardedObject> parent_;
};
