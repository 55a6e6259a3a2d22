#pragma once
// The failures an automation member answers, as D-Bus error names under
// "ZarnVanticStudio.Error." with the failure's text as the message.

#include <stdexcept>
#include <string>
#include <utility>

namespace platform::automation {

enum class ErrorCode { Fail, InvalidArg, Pointer, NotImpl, Unexpected, OutOfMemory, MemberNotFound };

// "ZarnVanticStudio.Error.Fail" and so on.
const char* errorName(ErrorCode code) noexcept;
// The code of an error name; Unexpected for a name that is not ours.
ErrorCode errorCodeOf(const std::string& name) noexcept;

// Thrown by a member; the server answers the client with it.
class AutomationError : public std::runtime_error {
public:
    AutomationError(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    // A failure a callee answered, by its D-Bus error name.
    AutomationError(ErrorCode code, const std::string& message, std::string remoteName)
        : std::runtime_error(message), code_(code), remoteName_(std::move(remoteName))
    {
    }
    ErrorCode code() const noexcept { return code_; }
    // The error name the callee answered; empty when the failure was not its answer.
    const std::string& remoteName() const noexcept { return remoteName_; }

private:
    ErrorCode code_;
    std::string remoteName_;
};

} // namespace platform::automation
