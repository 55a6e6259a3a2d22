#pragma once
// Calls to another program's objects on the user's session bus (the bus the
// automation server serves on). The bus never starts a program for them.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::automation {

class SessionBusClient {
public:
    // Connects to the session bus (address empty: the user's, as SessionBus
    // finds it). Throws AutomationError(Fail) "No session bus: ..." when
    // there is none.
    explicit SessionBusClient(std::string address = {});
    ~SessionBusClient();
    SessionBusClient(const SessionBusClient&) = delete;
    SessionBusClient& operator=(const SessionBusClient&) = delete;

    // Whether a program serves the name now.
    bool nameHasOwner(const std::string& name);
    // A method that takes strings and answers nothing, waited for at most
    // timeoutMs. Throws AutomationError(Fail) with the bus's or the callee's
    // reason.
    void call(const std::string& name, const std::string& path, const std::string& interfaceName,
              const std::string& member, const std::vector<std::string>& arguments, int timeoutMs);
    // The same for a callee that answers once it has done what was asked,
    // which may take long: stillWaiting runs once when no answer came within
    // patience, and the call is given up on when none came within bound
    // (false; the callee may still do it). A failure the callee answered
    // carries its error name (AutomationError::remoteName).
    bool callAndWait(const std::string& name, const std::string& path, const std::string& interfaceName,
                     const std::string& member, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds patience, const std::function<void()>& stillWaiting,
                     std::chrono::milliseconds bound);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::automation
