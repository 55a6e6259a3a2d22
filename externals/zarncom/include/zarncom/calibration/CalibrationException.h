#pragma once
// The failures of calibration files and definition installations.

#include "zarn/base/Exception.h"

namespace zarncom {

// A calibration file this program cannot open.
class CalibrationException : public zarn::Exception {
public:
    explicit CalibrationException(const zarn::String& message) : zarn::Exception(message) {}
};

// Bytes that are no usable calibration (too short, no data store, no identity).
class BadCalibration : public CalibrationException {
public:
    explicit BadCalibration(const zarn::String& message) : CalibrationException(message) {}
};

// A calibration of another ECU definition.
class IncorrectCalibration : public CalibrationException {
public:
    explicit IncorrectCalibration(const zarn::String& message) : CalibrationException(message) {}
};

// A failed definition installation; the detail is the second text.
class SetupFailure : public zarn::Exception {
public:
    explicit SetupFailure(const zarn::String& message) : zarn::Exception(message) {}
    SetupFailure(const zarn::String& message, const zarn::String& detail) : zarn::Exception(message)
    {
        setSecondText(detail);
    }
};

} // namespace zarncom
