#pragma once
// In-process stand-in for the session bus: calls reach the server as a
// client's would, with arguments written in GVariant text as gdbus takes
// them, and a client can leave.

#include <string>

#include "platform/automation/AutomationServer.h"

namespace platform::automation::testing {

class LoopbackBus {
public:
    explicit LoopbackBus(AutomationServer& server) : server_(server) {}

    // arguments: the tuple in GVariant text, e.g. "('actions/fileNew', <@a{sv} {}>)";
    // parsed against the member's signature. Text that does not parse is an
    // InvalidArg outcome, as the bus would refuse it.
    Outcome call(const std::string& sender, const std::string& path, const std::string& member,
                 const std::string& arguments = "()");
    Outcome get(const std::string& sender, const std::string& path, const std::string& property);
    Outcome set(const std::string& sender, const std::string& path, const std::string& property,
                const std::string& value);
    // The client's connection closed.
    void leave(const std::string& sender) { server_.clientVanished(sender); }

private:
    AutomationServer& server_;
};

} // namespace platform::automation::testing
