#pragma once
// The exceptions of the maths compiler and virtual machine. A compile error
// that stems from script text also carries where in the script it lies.

#include <cstdint>
#include <optional>

#include "zarn/base/Exception.h"

namespace qmr {

class MathVMException : public zarn::Exception {
public:
    explicit MathVMException(const zarn::String& message);
    MathVMException(const zarn::FormatArg& message) : MathVMException(message.str()) {}
    // An error at [position, position + length) of the script, in UTF-16 code units.
    MathVMException(const zarn::String& message, int32_t position, int32_t length);

    const std::optional<int32_t>& position() const noexcept { return position_; }
    const std::optional<int32_t>& length() const noexcept { return length_; }

private:
    std::optional<int32_t> position_;
    std::optional<int32_t> length_;
};

// A function was handed an argument it cannot take.
class MathVMInvalidArgument : public MathVMException {
public:
    using MathVMException::MathVMException;
};

} // namespace qmr
