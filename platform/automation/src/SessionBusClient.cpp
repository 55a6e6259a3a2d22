#include "platform/automation/SessionBusClient.h"

#include "platform/automation/AutomationError.h"

#include "BusConnection.h"

namespace platform::automation {

namespace {

// The call's answer, or its failure thrown with the reason.
GVariant* answered(GVariant* reply, GError* error)
{
    if (reply)
        return reply;
    gchar* remote = error ? g_dbus_error_get_remote_error(error) : nullptr;
    if (error)
        g_dbus_error_strip_remote_error(error);
    std::string why = error ? error->message : "no answer";
    if (remote) {
        why += std::string(" (") + remote + ")";
        g_free(remote);
    }
    if (error)
        g_error_free(error);
    throw AutomationError(ErrorCode::Fail, why);
}

} // namespace

struct SessionBusClient::Impl {
    GDBusConnection* connection = nullptr;
};

SessionBusClient::SessionBusClient(std::string address) : impl_(std::make_unique<Impl>())
{
    if (address.empty())
        address = sessionBusAddress();
    impl_->connection = connectToBus(address);
    // A bus that goes away ends no process of ours.
    g_dbus_connection_set_exit_on_close(impl_->connection, FALSE);
}

SessionBusClient::~SessionBusClient()
{
    g_dbus_connection_flush_sync(impl_->connection, nullptr, nullptr);
    g_object_unref(impl_->connection);
}

bool SessionBusClient::nameHasOwner(const std::string& name)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(impl_->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    reply = answered(reply, error);
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

void SessionBusClient::call(const std::string& name, const std::string& path, const std::string& interfaceName,
                            const std::string& member, const std::vector<std::string>& arguments, int timeoutMs)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_TUPLE);
    for (const std::string& argument : arguments)
        g_variant_builder_add(&builder, "s", argument.c_str());
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(impl_->connection, name.c_str(), path.c_str(),
                                                  interfaceName.c_str(), member.c_str(), g_variant_builder_end(&builder),
                                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
    g_variant_unref(answered(reply, error));
}

} // namespace platform::automation
