#include "qmr/grammar/MathVMException.h"

namespace qmr {

// Compile and run errors are the user's script errors, shown where they are
// made: they are not written to the process log.
MathVMException::MathVMException(const zarn::String& message) : zarn::Exception(message, NoLog{}) {}

MathVMException::MathVMException(const zarn::String& message, int32_t position, int32_t length)
    : zarn::Exception(message, NoLog{}), position_(position), length_(length)
{
}

} // namespace qmr
