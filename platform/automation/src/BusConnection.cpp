/*
 * Finds the user's session bus, opens a connection to it and checks which user a caller runs as.
 * connectToSessionBus picks between a given address and the one from sessionBusAddress and leaves
 * the opening to connectToBus. Failures to find or open the bus are thrown as AutomationError,
 * while callerIsThisUser answers false instead.
 */
#include "BusConnection.h"

#include "platform/automation/AutomationError.h"

#include <unistd.h>

namespace platform::automation {

std::string sessionBusAddress()
{
    // The user's bus only: never one started on the fly for this process.
    if (const char* env = g_getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env)
        return env;
    const std::string socket = std::string(g_get_user_runtime_dir()) + "/bus";
    if (!g_file_test(socket.c_str(), G_FILE_TEST_EXISTS))
        throw AutomationError(ErrorCode::Fail,
                              "No session bus: DBUS_SESSION_BUS_ADDRESS is not set and " + socket + " does not exist.");
    // With the runtime folder /run/user/1000 this gives unix:path=/run/user/1000/bus.
    return "unix:path=" + socket;
}

GDBusConnection* connectToBus(const std::string& address)
{
    GError* error = nullptr;
    // Opens a connection of its own, not GLib's shared one. The message bus flag makes GDBus say
    // Hello to the daemon, which assigns the unique name.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection) {
        std::string why = error ? error->message : "unknown reason";
        if (error)
            g_error_free(error);
        throw AutomationError(ErrorCode::Fail, "No session bus: " + why);
    }
    return connection;
}

GDBusConnection* connectToSessionBus(const std::string& address)
{
    if (!address.empty())
        return connectToBus(address);
    // Outside the try block, so that its own error, which already names the variable, passes
    // through unchanged.
    const std::string own = sessionBusAddress();
    try {
        return connectToBus(own);
    } catch (const AutomationError& e) {
        // The address came from the environment: the user can see where.
        const char* env = g_getenv("DBUS_SESSION_BUS_ADDRESS");
        // An address taken from the runtime folder differs from the variable, so its error is
        // rethrown as it is.
        if (!env || own != env)
            throw;
        const std::string prefix = "No session bus: ";
        std::string why = e.what();
        // connectToBus already put the prefix in front; without this step the final message would
        // carry it twice.
        if (why.rfind(prefix, 0) == 0)
            why.erase(0, prefix.size());
        throw AutomationError(ErrorCode::Fail,
                              prefix + "DBUS_SESSION_BUS_ADDRESS is \"" + own + "\", which cannot be reached: " + why);
    }
}

bool callerIsThisUser(GDBusConnection* connection, const std::string& sender)
{
    if (sender.empty())
        return false;
    GError* error = nullptr;
    // Blocks for at most 5000 ms while the daemon looks up the user id.
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixUser",
        g_variant_new("(s)", sender.c_str()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    bool same = false;
    if (reply) {
        guint32 uid = 0;
        g_variant_get(reply, "(u)", &uid);
        same = uid == ::getuid();
        g_variant_unref(reply);
    }
    if (error)
        g_error_free(error);
    return same;
}

} // namespace platform::automation
