#pragma once
// What the write-through setter of a store-bound property needs of the object
// that holds the value (a gauge). Parameters that their owner saves later
// with the rest (a channel filter's) use the cache-only setter instead.

#include <functional>

class ValueInterface;

class VidPropertyOwner {
public:
    virtual ~VidPropertyOwner() = default;
    // Runs `write` on the owner's item as part of the owner's undo step and
    // lets its failure through.
    virtual void writeVidValue(const std::function<void(ValueInterface& item)>& write) = 0;
    // A value was set: the owner redraws, or notes the change while an update is open.
    virtual void vidValueChanged() = 0;
};
