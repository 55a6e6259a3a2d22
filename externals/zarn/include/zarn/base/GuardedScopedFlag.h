#pragma once
// Scope guards over a flag and a counter of an object that may die inside the
// scope.

#include <cstdint>

#include "zarn/base/GuardedObject.h"

namespace zarn {

// Sets a bool of an object for the length of a scope, then puts the old value
// back; when the object died inside the scope, the flag went with it and
// nothing is written.
class GuardedScopedFlag {
public:
    GuardedScopedFlag(const GuardedObject& owner, bool& flag, bool value)
        : owner_(&owner), flag_(&flag), saved_(flag)
    {
        flag = value;
    }
    GuardedScopedFlag(const GuardedScopedFlag&) = delete;
    GuardedScopedFlag& operator=(const GuardedScopedFlag&) = delete;
    ~GuardedScopedFlag()
    {
        if (owner_.get() != nullptr)
            *flag_ = saved_;
    }

private:
    GuardedPtr<const GuardedObject> owner_;
    bool* flag_;
    bool saved_;
};

// Takes one off a depth counter when the scope ends, by return or by throw;
// the caller has counted the level in.
class DepthGuard {
public:
    explicit DepthGuard(int64_t& depth) noexcept : depth_(&depth) {}
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    ~DepthGuard() { --*depth_; }

private:
    int64_t* depth_;
};

} // namespace zarn
