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

} // namespace platform::automation
