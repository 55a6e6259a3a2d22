#pragma once
// What the setter of a store-bound property needs of the object that holds
// the value: the gauge base and the channel-filter types implement it.

#include <functional>

class ValueInterface;

class VidPropertyOwner {
public:
    virtual ~VidPropertyOwner() = default;
    // Runs `write` on the owner's item as part of the owner's undo step and
    // lets its failure through. An owner whose values are saved later with
    // the rest of its parameters need not run it.
    virtual void writeVidValue(const std::function<void(ValueInterface& item)>& write) = 0;
    // A value was set: the owner redraws, or notes the change while an update is open.
    virtual void vidValueChanged() = 0;
};
