#pragma once
// A value snapshot of a sensor's conversion: the raw value picked out of the
// input by the gain code, then a function table's lookup or, without one,
// optionally the reciprocal, then scale and offset. A bit-string sensor's
// items come with it for its owner's texts.

#include <opalite/BitStringSet.h>

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <memory>

class FunctionTable;
class SetupItem;

class ChannelScaling {
public:
    ChannelScaling();
    ChannelScaling(ChannelScaling&&) noexcept;
    ChannelScaling& operator=(ChannelScaling&&) noexcept;
    ~ChannelScaling();

    // Reads the sensor's values; null resets every field to its default. A
    // TID_FUNCTION sensor brings its table, a TID_BIT_STRING one its items
    // (whose numbers stored at a wrong width throw zarn::InternalException).
    void load(const zarn::RCPtr<SetupItem>& sensor);

    double rawValue(double x) const noexcept;
    double packRawValue(double y) const noexcept;
    double toOutput(double x) const noexcept;
    double toInput(double y) const noexcept;
    // The scalar conversion alone, without the table.
    double apply(double x) const noexcept;
    bool isIdentity() const noexcept;

    uint8_t gain = 10;
    bool isSigned = false;
    double scale = 1.0;
    double offset = 0.0;
    bool reciprocal = false;
    // A TID_FUNCTION sensor's table; null for other sensors.
    zarn::RCPtr<FunctionTable> table;
    // A TID_BIT_STRING sensor's items; null for other sensors.
    std::unique_ptr<BitStringSet> bitStrings;
    // Opaque to the scaling: its owner's revision of the load.
    uint64_t stamp = 0;
};
