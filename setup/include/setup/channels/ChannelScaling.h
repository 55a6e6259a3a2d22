#pragma once
// A value snapshot of a sensor's scalar conversion: the raw value picked out
// of the input by the gain code, optionally its reciprocal, then scale and
// offset. Function tables and bit-string maps come with their own types; a
// sensor of those kinds is read for its scalar values alone.

#include "zarn/base/RCPtr.h"

#include <cstdint>

class SetupItem;

class ChannelScaling {
public:
    // Reads the sensor's values; null resets every field to its default.
    void load(const zarn::RCPtr<SetupItem>& sensor);

    double rawValue(double x) const noexcept;
    double packRawValue(double y) const noexcept;
    double toOutput(double x) const noexcept;
    double toInput(double y) const noexcept;
    // The scalar conversion alone.
    double apply(double x) const noexcept;
    bool isIdentity() const noexcept;

    uint8_t gain = 10;
    bool isSigned = false;
    double scale = 1.0;
    double offset = 0.0;
    bool reciprocal = false;
    // Opaque to the scaling: its owner's revision of the load.
    uint64_t stamp = 0;
};
