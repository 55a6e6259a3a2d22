#pragma once
// The automation server of the program: one application object shared by
// every client, exported on the session bus under ZarnVanticStudio.Application,
// the hand-over that later starts of the program reach it by, and the
// registration that lets the bus start the program for a client.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/automation/AutomationServer.h"
#include "zarn/base/String.h"

namespace platform::automation {
class HandOverBus;
class SessionBus;
}

namespace vantic::automation {

class ComApplication;

class ComApplicationFactory {
public:
    static ComApplicationFactory& instance();
    ComApplicationFactory();
    ~ComApplicationFactory();

    platform::automation::AutomationServer& server() noexcept { return server_; }
    // The one application object, made on first use and shared by every client.
    std::shared_ptr<ComApplication> createInstance();

    // Exports the objects and queues for the bus name; the first instance
    // serves. Started by the bus, the program ends once its last client has
    // let go (quit is called). Without a session bus: a warning in the log,
    // false, and the program runs without automation. servesSecondStarts
    // (the instance that holds the single-instance lock): later starts hand
    // their files to this one.
    bool comRegisterClassObject(bool startedByBus, std::function<void()> quit, const std::string& address = {},
                                bool servesSecondStarts = false);
    void comRevokeClassObject();
    // At the program's end: off the bus, and every object goes while the
    // program's parts they use still exist.
    void shutdown();
    bool registered() const noexcept { return bus_ != nullptr; }
    // Why later starts cannot hand their files to this one (no session bus);
    // empty while it serves them or was not asked to.
    const std::string& handOverError() const noexcept { return handOverError_; }

private:
    platform::automation::AutomationServer server_;
    std::shared_ptr<ComApplication> application_;
    std::unique_ptr<platform::automation::SessionBus> bus_;
    std::unique_ptr<platform::automation::HandOverBus> handOver_;
    std::function<void()> quit_;
    std::string handOverError_;
};

// The activation file the session bus starts the program from, in the user's
// data folder ($XDG_DATA_HOME, else ~/.local/share) under dbus-1/services, and
// the interface descriptions beside it under dbus-1/interfaces.
zarn::String serviceFilePath();
zarn::String interfaceFolder();
zarn::String interfaceFilePath(const std::string& interfaceName);
// "[D-BUS Service]", the name and "Exec=<program> -embedding".
std::string serviceFileText(const std::string& program);

// The running program's full file name; empty when the system does not tell.
zarn::String programPath();

// "regserver" and "unregister": each file written or removed, with its path,
// to out; failures with their reason to err; 0 when every step succeeded, else 1.
int comRegisterServer(const zarn::String& program, std::ostream& out, std::ostream& err);
int comUnregisterServer(std::ostream& out, std::ostream& err);

} // namespace vantic::automation
