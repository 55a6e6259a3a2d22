#include "BusConnection.h"

#include "platform/automation/AutomationError.h"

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
    return "unix:path=" + socket;
}

GDBusConnection* connectToBus(const std::string& address)
{
    GError* error = nullptr;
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

} // namespace platform::automation
