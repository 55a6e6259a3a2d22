/*
 * Lets a second start of the program hand its request to the running one: it exports an object
 * with Raise and OpenFile and then asks for a well-known bus name. A call from the same user
 * becomes a HandOverRequest, which is passed to the received callback and answered later.
 * Accepting the request answers with success; dropping the last reference to it unaccepted answers
 * with an error, so the caller is not left waiting. Changes in owning the name are reported
 * through ownedChanged.
 */
#include "platform/automation/HandOverBus.h"

#include "platform/automation/AutomationError.h"

#include "BusConnection.h"

#include <utility>

namespace platform::automation {

namespace {

const std::string& handOverInterfaceXml()
{
    static const std::string xml = std::string("<node><interface name='") + kHandOverInterface +
                                   "'>"
                                   "<method name='Raise'/>"
                                   "<method name='OpenFile'><arg type='s' name='path' direction='in'/></method>"
                                   "</interface></node>";
    return xml;
}

} // namespace

HandOverRequest::HandOverRequest(GDBusMethodInvocation* invocation, Kind kind, std::string path)
    : invocation_(invocation), kind_(kind), path_(std::move(path))
{
}

// Runs when the last shared pointer goes. The invocation is still set only if accept was not
// called, so a request gets one answer, either this error or the success reply.
HandOverRequest::~HandOverRequest()
{
    if (invocation_)
        g_dbus_method_invocation_return_dbus_error(invocation_, kHandOverEndingError,
                                                   "The program ends without taking the request.");
}

void HandOverRequest::accept()
{
    if (!invocation_)
        return;
    // Answering hands the invocation over.
    g_dbus_method_invocation_return_value(std::exchange(invocation_, nullptr), nullptr);
}

struct HandOverBus::Impl {
    Received received;
    std::function<void(bool)> ownedChanged;
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint registration = 0;
    guint nameOwnerId = 0;
    bool owned = false;

    static void onMethod(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* member,
                         GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        if (!callerIsThisUser(self->connection, sender ? sender : "")) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                       "Only the user who runs the program may call it.");
            return;
        }
        const std::string name = member ? member : "";
        std::string path;
        // GDBus checks a call against the registered interface before it arrives here, so the
        // parameters match "(s)". The string is only borrowed from them and is copied into path.
        if (name == "OpenFile") {
            const gchar* given = nullptr;
            g_variant_get(parameters, "(&s)", &given);
            path = given ? given : "";
        }
        // From here the request owns the invocation. If no callback is set, the request dies at
        // the end of this function and its destructor sends the answer; a callback may also keep
        // it and accept later.
        auto request = std::make_shared<HandOverRequest>(
            invocation, name == "OpenFile" ? HandOverRequest::Kind::OpenFile : HandOverRequest::Kind::Raise,
            std::move(path));
        if (self->received)
            self->received(std::move(request));
    }

    // Reports changes only. GLib also calls onLost when the name could not be had at once; owned
    // is then false already and the callback stays quiet.
    void setOwned(bool now)
    {
        const bool was = owned;
        owned = now;
        if (was != now && ownedChanged)
            ownedChanged(now);
    }
    static void onAcquired(GDBusConnection*, const gchar*, gpointer data) { static_cast<Impl*>(data)->setOwned(true); }
    static void onLost(GDBusConnection*, const gchar*, gpointer data) { static_cast<Impl*>(data)->setOwned(false); }
};

namespace {
// No property handlers, as the interface declares no properties.
const GDBusInterfaceVTable kHandOverVTable{&HandOverBus::Impl::onMethod, nullptr, nullptr, {nullptr}};
} // namespace

HandOverBus::HandOverBus(Received received, std::function<void(bool)> ownedChanged, std::string address)
    : impl_(std::make_unique<Impl>())
{
    impl_->received = std::move(received);
    impl_->ownedChanged = std::move(ownedChanged);
    impl_->connection = connectToSessionBus(address);
    // The program decides when to end, not the bus.
    g_dbus_connection_set_exit_on_close(impl_->connection, FALSE);
    GError* error = nullptr;
    impl_->node = g_dbus_node_info_new_for_xml(handOverInterfaceXml().c_str(), &error);
    // The Impl is the callbacks' user data. It sits on the heap behind impl_, so its address stays
    // the same for as long as the bus object lives.
    if (impl_->node)
        impl_->registration = g_dbus_connection_register_object(
            impl_->connection, kHandOverPath, impl_->node->interfaces[0], &kHandOverVTable, impl_.get(), nullptr, &error);
    // GLib gives 0 for a failed registration, and it is also 0 when the XML did not parse. A
    // constructor that throws gets no destructor call, so the node and the connection are released
    // here by hand.
    if (impl_->registration == 0) {
        const std::string why = error ? error->message : "unknown reason";
        if (error)
            g_error_free(error);
        if (impl_->node)
            g_dbus_node_info_unref(impl_->node);
        g_object_unref(impl_->connection);
        throw AutomationError(ErrorCode::Fail, std::string("Could not export ") + kHandOverPath + ": " + why);
    }
    // Asked for after the object is exported, so that whoever sees the name appear finds an object
    // that answers.
    impl_->nameOwnerId = g_bus_own_name_on_connection(impl_->connection, kHandOverBusName, G_BUS_NAME_OWNER_FLAGS_NONE,
                                                      &Impl::onAcquired, &Impl::onLost, impl_.get(), nullptr);
}

HandOverBus::~HandOverBus()
{
    // Given up first: a second start that then hears a dropped request's
    // answer finds the name free and waits for the lock instead.
    impl_->ownedChanged = nullptr;
    g_bus_unown_name(impl_->nameOwnerId);
    g_dbus_connection_unregister_object(impl_->connection, impl_->registration);
    g_dbus_node_info_unref(impl_->node);
    // Sends out answers still queued before the reference to the connection is given up.
    g_dbus_connection_flush_sync(impl_->connection, nullptr, nullptr);
    g_object_unref(impl_->connection);
}

bool HandOverBus::ownsName() const noexcept
{
    return impl_->owned;
}

} // namespace platform::automation
