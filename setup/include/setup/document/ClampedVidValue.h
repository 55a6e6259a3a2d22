#pragma once
// One 16-bit setting of a gauge in its store item, with the clamp the gauge
// supplies. store() writes only what changes: a value the item already holds
// is left alone even when the clamp would move it, and a value out of range
// is written clamped, never as given.

#include <opalite/VidProperty.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <type_traits>

template <typename T, uint16_t Vid>
    requires std::is_integral_v<T> && (sizeof(T) == 2)
class ClampedVidValue : public VidProperty<Vid, T, uint16_t> {
    using Base = VidProperty<Vid, T, uint16_t>;

public:
    using typename Base::Clamp;

    explicit ClampedVidValue(T defaultValue = T{}, Clamp clamp = {}) : Base(defaultValue, std::move(clamp)) {}

    // The write is the item's own, so it joins the open undo step.
    void store(const zarn::RCPtr<SetupItem>& item, T newValue)
    {
        if (!item)
            return;
        if (item->hasValue(Vid)) {
            this->load(*item);
            if (this->value == newValue)
                return;
        }
        this->insert(*item, newValue);
    }
};
