#pragma once
// The automation server on the user's session bus: exports the server's
// objects, queues for the bus name (the first instance serves, the next
// takes over when it ends), tells the server when a client leaves, and
// answers only callers of the same user. Nothing goes on the system bus.
//
// Calls arrive in the main context of the thread that made the bus, between
// that thread's events (the GUI thread under wxGTK).

#include <functional>
#include <memory>
#include <string>

#include "platform/automation/AutomationServer.h"

namespace platform::automation {

inline constexpr char kBusName[] = "ZarnVanticStudio.Application";
inline constexpr char kApplicationPath[] = "/ZarnVanticStudio/Application";

class SessionBus final : public AutomationServer::Listener {
public:
    // Connects to the session bus and exports what the server holds.
    // Throws AutomationError(Fail) with the reason when there is no bus.
    explicit SessionBus(AutomationServer& server, std::string address = {});
    ~SessionBus() override;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Queues for the name; ownedChanged(true) once this instance serves it.
    void requestName(const std::string& name, std::function<void(bool)> ownedChanged = {});
    void releaseName();
    bool ownsName() const noexcept { return owned_; }
    // Runs when the bus closes the connection (its daemon ended): every
    // client is gone then.
    std::function<void()> closed;
    // This connection's unique name (":1.42").
    std::string uniqueName() const;

    void objectAdded(const std::string& path, GDBusInterfaceInfo* info) override;
    void objectRemoved(const std::string& path) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    bool owned_ = false;
};

} // namespace platform::automation
