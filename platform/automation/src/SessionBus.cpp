/*
 * Connects an AutomationServer to the session bus: it registers the server's objects with GDBus,
 * passes incoming calls and property accesses to the server and sends its Outcomes back. Senders
 * are first checked to belong to this process's user. As the server's listener it follows objects
 * that are added or removed later, and it watches the bus for clients that leave, so the server
 * can drop what they owned. It can also own a well-known name and reports when that is gained or
 * lost. The server is held by reference and must outlive it.
 */
#include "platform/automation/SessionBus.h"

#include "platform/automation/AutomationError.h"

#include "BusConnection.h"

#include <gio/gio.h>

#include <map>
#include <set>

namespace platform::automation {

namespace {
// Our error names as a GError domain, so that property answers carry them too.
GQuark errorDomain()
{
    // These names have to agree with the table behind errorName: method errors send that name
    // directly, while property errors are turned into a code and then back into a name through
    // these entries.
    static const GDBusErrorEntry kEntries[] = {
        {static_cast<gint>(ErrorCode::Fail), "ZarnVanticStudio.Error.Fail"},
        {static_cast<gint>(ErrorCode::InvalidArg), "ZarnVanticStudio.Error.InvalidArg"},
        {static_cast<gint>(ErrorCode::Pointer), "ZarnVanticStudio.Error.Pointer"},
        {static_cast<gint>(ErrorCode::NotImpl), "ZarnVanticStudio.Error.NotImpl"},
        {static_cast<gint>(ErrorCode::Unexpected), "ZarnVanticStudio.Error.Unexpected"},
        {static_cast<gint>(ErrorCode::OutOfMemory), "ZarnVanticStudio.Error.OutOfMemory"},
        {static_cast<gint>(ErrorCode::MemberNotFound), "ZarnVanticStudio.Error.MemberNotFound"},
    };
    static gsize quark = 0;
    // Registers the domain on the first call only; later calls find the quark already set.
    g_dbus_error_register_error_domain("zarn-vantic-studio-error-quark", &quark, kEntries, G_N_ELEMENTS(kEntries));
    return static_cast<GQuark>(quark);
}
} // namespace

struct SessionBus::Impl {
    SessionBus* owner = nullptr;
    AutomationServer* server = nullptr;
    GDBusConnection* connection = nullptr;
    std::map<std::string, guint> registrations;
    guint nameOwnerId = 0;
    guint watchId = 0;
    gulong closedId = 0;
    std::function<void(bool)> ownedChanged;
    // Senders whose user was checked, and whether it was ours.
    std::map<std::string, bool> checked;

    // Asks the daemon once per sender and remembers the answer, because the question is a blocking
    // round trip that would otherwise precede each call. Entries go when the sender leaves the
    // bus.
    bool sameUser(const std::string& sender)
    {
        if (sender.empty())
            return false;
        auto it = checked.find(sender);
        if (it != checked.end())
            return it->second;
        const bool same = callerIsThisUser(connection, sender);
        checked.emplace(sender, same);
        return same;
    }

    static void onMethod(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                         const gchar* member, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        const std::string from = sender ? sender : "";
        if (!self->sameUser(from)) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                       "Only the user who runs the program may call it.");
            return;
        }
        // The sender is passed along because the server decides ownership by it. A call without an
        // interface arrives with a null iface and goes on as an empty string, which the server
        // accepts.
        Outcome outcome = self->server->callMethod(from, path, iface ? iface : "", member, parameters);
        if (outcome.ok())
            g_dbus_method_invocation_return_value(invocation, outcome.takeReply());
        else
            g_dbus_method_invocation_return_dbus_error(invocation, outcome.errorName().c_str(),
                                                       outcome.message().c_str());
    }

    // Makes a new GError that the caller must pass on or free. The error name goes back to its
    // code, which lets GDBus find the matching D-Bus name in the registered domain.
    static GError* errorOf(const Outcome& outcome)
    {
        return g_error_new_literal(errorDomain(), static_cast<gint>(errorCodeOf(outcome.errorName())),
                                   outcome.message().c_str());
    }

    static GVariant* onGet(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                           const gchar* name, GError** error, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        const std::string from = sender ? sender : "";
        if (!self->sameUser(from)) {
            g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED,
                                "Only the user who runs the program may call it.");
            return nullptr;
        }
        Outcome outcome = self->server->getProperty(from, path, iface ? iface : "", name);
        if (!outcome.ok()) {
            // GetAll asks with no error to fill: that property is left out.
            g_propagate_error(error, errorOf(outcome));
            return nullptr;
        }
        // GDBus takes over the reference given here, which is why the reply is taken out of the
        // Outcome and not merely looked at.
        return outcome.takeReply();
    }

    static gboolean onSet(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                          const gchar* name, GVariant* value, GError** error, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        const std::string from = sender ? sender : "";
        if (!self->sameUser(from)) {
            g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED,
                                "Only the user who runs the program may call it.");
            return FALSE;
        }
        Outcome outcome = self->server->setProperty(from, path, iface ? iface : "", name, value);
        if (!outcome.ok()) {
            g_propagate_error(error, errorOf(outcome));
            return FALSE;
        }
        return TRUE;
    }

    static void onNameOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                   GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        const gchar* name = nullptr;
        const gchar* oldOwner = nullptr;
        const gchar* newOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
        // Unique names start with a colon, and an empty new owner means the name is gone. So
        // ":1.42" with new owner "" is a client that left, while a well-known name changing hands
        // is ignored.
        if (name[0] == ':' && newOwner[0] == '\0') {
            // The cached check is dropped along with the client, so the map does not grow with
            // each client that ever called.
            self->checked.erase(name);
            self->server->clientVanished(name);
        }
    }

    static void onClosed(GDBusConnection*, gboolean, GError*, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        // A closed connection owns no name. With the flag cleared here, an onLost that comes
        // afterwards sees no change and does not call ownedChanged.
        self->owner->owned_ = false;
        if (self->owner->closed)
            self->owner->closed();
    }

    static void onAcquired(GDBusConnection*, const gchar*, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        self->owner->owned_ = true;
        if (self->ownedChanged)
            self->ownedChanged(true);
    }

    static void onLost(GDBusConnection*, const gchar*, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        // GLib also calls this when the name is taken by another at the time of the request; was
        // is then false, and nothing is reported because nothing had been gained.
        const bool was = self->owner->owned_;
        self->owner->owned_ = false;
        if (was && self->ownedChanged)
            self->ownedChanged(false);
    }
};

namespace {
const GDBusInterfaceVTable kVTable{&SessionBus::Impl::onMethod, &SessionBus::Impl::onGet, &SessionBus::Impl::onSet,
                                   {nullptr}};
} // namespace

SessionBus::SessionBus(AutomationServer& server, std::string address) : impl_(std::make_unique<Impl>())
{
    impl_->owner = this;
    impl_->server = &server;
    impl_->connection = connectToSessionBus(address);
    // The program decides when to end, not the bus.
    g_dbus_connection_set_exit_on_close(impl_->connection, FALSE);
    impl_->closedId = g_signal_connect(impl_->connection, "closed", G_CALLBACK(&Impl::onClosed), impl_.get());
    // Subscribed before any object is exported, so that no client can call an object and leave
    // without being noticed.
    impl_->watchId = g_dbus_connection_signal_subscribe(
        impl_->connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Impl::onNameOwnerChanged, impl_.get(), nullptr);
    // Objects added before this connection existed are exported now; those without a parsed
    // interface have nothing to register and are skipped.
    for (const std::string& path : server.paths())
        if (GDBusInterfaceInfo* info = server.interfaceInfo(path))
            objectAdded(path, info);
    // Set only after the loop, once the existing objects are exported; from here on the server
    // reports additions and removals itself.
    server.setListener(this);
}

SessionBus::~SessionBus()
{
    // Cut off first, so that an object removed from the server later does not call into a listener
    // that is gone.
    impl_->server->setListener(nullptr);
    if (impl_->closedId)
        g_signal_handler_disconnect(impl_->connection, impl_->closedId);
    // The name goes before the objects, so that clients looking it up do not find a program whose
    // objects have already disappeared.
    releaseName();
    for (auto& [path, id] : impl_->registrations)
        g_dbus_connection_unregister_object(impl_->connection, id);
    if (impl_->watchId)
        g_dbus_connection_signal_unsubscribe(impl_->connection, impl_->watchId);
    // Writes out queued messages, such as last replies, before the connection's reference is
    // dropped.
    g_dbus_connection_flush_sync(impl_->connection, nullptr, nullptr);
    g_object_unref(impl_->connection);
}

void SessionBus::requestName(const std::string& name, std::function<void(bool)> ownedChanged)
{
    // Only one name is held at a time; an earlier request is given up before its callback is
    // replaced. Owning the new name is not known on return but arrives through onAcquired or
    // onLost.
    releaseName();
    impl_->ownedChanged = std::move(ownedChanged);
    impl_->nameOwnerId = g_bus_own_name_on_connection(impl_->connection, name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                                      &Impl::onAcquired, &Impl::onLost, impl_.get(), nullptr);
}

// Does nothing on the bus when no name was requested, so both requestName and the destructor can
// call it without checking.
void SessionBus::releaseName()
{
    if (impl_->nameOwnerId) {
        g_bus_unown_name(impl_->nameOwnerId);
        impl_->nameOwnerId = 0;
    }
    owned_ = false;
}

std::string SessionBus::uniqueName() const
{
    const gchar* name = g_dbus_connection_get_unique_name(impl_->connection);
    // GLib returns null for a connection that has no unique name; that becomes an empty string.
    return name ? name : "";
}

void SessionBus::objectAdded(const std::string& path, GDBusInterfaceInfo* info)
{
    // Drops any earlier registration of the path, since GDBus refuses to register the same
    // interface twice at one path.
    objectRemoved(path);
    GError* error = nullptr;
    const guint id =
        g_dbus_connection_register_object(impl_->connection, path.c_str(), info, &kVTable, impl_.get(), nullptr, &error);
    // GLib ids start above 0, so 0 means failure. It is thrown before the map is touched, which
    // keeps registrations to ids that are really in force.
    if (id == 0) {
        std::string why = error ? error->message : "unknown reason";
        if (error)
            g_error_free(error);
        throw AutomationError(ErrorCode::Fail, "Could not export " + path + ": " + why);
    }
    impl_->registrations[path] = id;
}

// An unknown path is ignored, which lets objectAdded call this without knowing whether the path
// was registered.
void SessionBus::objectRemoved(const std::string& path)
{
    auto it = impl_->registrations.find(path);
    if (it == impl_->registrations.end())
        return;
    g_dbus_connection_unregister_object(impl_->connection, it->second);
    impl_->registrations.erase(it);
}

} // namespace platform::automation
