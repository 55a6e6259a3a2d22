#pragma once
// The connection to the user's session bus that the server and the client
// share.

#include <gio/gio.h>

#include <string>

namespace platform::automation {

// DBUS_SESSION_BUS_ADDRESS, else the user's runtime folder's "bus" socket;
// throws AutomationError(Fail) "No session bus: ..." when there is neither.
std::string sessionBusAddress();
// A message-bus connection to the address (owned by the caller); throws
// AutomationError(Fail) "No session bus: <reason>".
GDBusConnection* connectToBus(const std::string& address);
// connectToBus to the address, empty meaning the user's session bus; a failure
// on DBUS_SESSION_BUS_ADDRESS names the variable and its value.
GDBusConnection* connectToSessionBus(const std::string& address);
// Whether the caller of that unique name runs as this process's user, as the
// bus daemon tells; false when it cannot tell.
bool callerIsThisUser(GDBusConnection* connection, const std::string& sender);

} // namespace platform::automation
