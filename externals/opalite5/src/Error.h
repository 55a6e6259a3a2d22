#pragma once
// Failures inside the store travel as op5::Error and become the session's last
// error (number and text) at the OP5_ boundary.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "opalite5/op5.h"

namespace op5 {

class Error : public std::runtime_error {
public:
    Error(uint32_t code, const std::string& text) : std::runtime_error(text), code_(code) {}
    uint32_t code() const noexcept { return code_; }

private:
    uint32_t code_;
};

[[noreturn]] inline void fail(uint32_t code, const std::string& text)
{
    throw Error(code, text);
}

// "<what>: <strerror>" for a failed system call.
std::string systemErrorText(const std::string& what, int error);

} // namespace op5
