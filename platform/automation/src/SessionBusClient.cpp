/*
 * Sends D-Bus method calls to other programs over one connection, opened at construction and
 * released at destruction. nameHasOwner and call block in GLib's synchronous call, while
 * callAndWait starts an asynchronous one and turns a private main context until it completes. Text
 * arguments are packed by stringTuple, and replies pass through answered, which hands them on or
 * throws AutomationError. Only nameHasOwner reads what a reply contains; the other two drop it.
 */
#include "platform/automation/SessionBusClient.h"

#include "platform/automation/AutomationError.h"

#include "BusConnection.h"

#include <algorithm>

namespace platform::automation {

namespace {

// The call's answer, or its failure thrown with the reason.
GVariant* answered(GVariant* reply, GError* error)
{
    if (reply)
        return reply;
    // The remote name has to be read before the strip, which cuts it out of the message. A refusal
    // "not today" under the name X.Error.Fail ends as "not today (X.Error.Fail)"; a local failure
    // has no remote name and keeps its bare message.
    gchar* remote = error ? g_dbus_error_get_remote_error(error) : nullptr;
    if (error)
        g_dbus_error_strip_remote_error(error);
    std::string why = error ? error->message : "no answer";
    std::string remoteName;
    if (remote) {
        remoteName = remote;
        why += " (" + remoteName + ")";
        g_free(remote);
    }
    if (error)
        g_error_free(error);
    throw AutomationError(ErrorCode::Fail, why, std::move(remoteName));
}

// A wait as GLib's timers take it; a bound past theirs is as long as they wait.
int milliseconds(std::chrono::milliseconds wait)
{
    // -5 gives 0 and 3000000000 gives 2147483647, where a bare cast to int could turn negative.
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, G_MAXINT));
}

GVariant* stringTuple(const std::vector<std::string>& arguments)
{
    // "a" and "b" become ('a', 'b') of type (ss), and an empty list becomes (). The result is
    // floating, so the D-Bus call it is passed to takes it over. The strings must be UTF-8.
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_TUPLE);
    for (const std::string& argument : arguments)
        g_variant_builder_add(&builder, "s", argument.c_str());
    return g_variant_builder_end(&builder);
}

// A main context of this thread's own for the time of one call, so that the
// answer is waited for without running anything else of the process.
class PrivateContext {
public:
    PrivateContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
    ~PrivateContext()
    {
        // The pop has to happen on the thread that pushed, so the object must live and die on one
        // thread.
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    // A copy would pop and unref the same context a second time.
    PrivateContext(const PrivateContext&) = delete;
    PrivateContext& operator=(const PrivateContext&) = delete;
    GMainContext* get() const noexcept { return context_; }

private:
    GMainContext* context_;
};

} // namespace

struct SessionBusClient::Impl {
    GDBusConnection* connection = nullptr;
};

SessionBusClient::SessionBusClient(std::string address) : impl_(std::make_unique<Impl>())
{
    impl_->connection = connectToSessionBus(address);
    // A bus that goes away ends no process of ours.
    g_dbus_connection_set_exit_on_close(impl_->connection, FALSE);
}

SessionBusClient::~SessionBusClient()
{
    // Messages still queued for sending are written out before the reference goes; a failure to do
    // so is ignored.
    g_dbus_connection_flush_sync(impl_->connection, nullptr, nullptr);
    g_object_unref(impl_->connection);
}

bool SessionBusClient::nameHasOwner(const std::string& name)
{
    GError* error = nullptr;
    // Asking for the reply type (b) turns a reply of another shape into an error, so the unpacking
    // below meets a single boolean.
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
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(impl_->connection, name.c_str(), path.c_str(),
                                                  interfaceName.c_str(), member.c_str(), stringTuple(arguments),
                                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
    // No reply type is asked for, so whatever the callee returns counts as success and is released
    // unread.
    g_variant_unref(answered(reply, error));
}

bool SessionBusClient::callAndWait(const std::string& name, const std::string& path, const std::string& interfaceName,
                                   const std::string& member, const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds patience, const std::function<void()>& stillWaiting,
                                   std::chrono::milliseconds bound)
{
    // Both callbacks write here through their data pointer. They run inside the loop below on this
    // same thread, so plain members need no lock.
    struct Pending {
        bool done = false;
        bool patienceOver = false;
        GVariant* reply = nullptr;
        GError* error = nullptr;
    } pending;
    PrivateContext context;
    // The answer comes in the context that is this thread's default now.
    g_dbus_connection_call(
        impl_->connection, name.c_str(), path.c_str(), interfaceName.c_str(), member.c_str(), stringTuple(arguments),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, milliseconds(bound), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* call = static_cast<Pending*>(data);
            call->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &call->error);
            call->done = true;
        },
        &pending);
    // Patience and bound run side by side from about the same moment: the first only triggers
    // stillWaiting, the second ends the call.
    GSource* timer = g_timeout_source_new(static_cast<guint>(milliseconds(patience)));
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
            static_cast<Pending*>(data)->patienceOver = true;
            return G_SOURCE_REMOVE;
        },
        &pending, nullptr);
    // The timer must sit in the private context, since the loop turns no other.
    g_source_attach(timer, context.get());
    bool told = false;
    while (!pending.done) {
        g_main_context_iteration(context.get(), TRUE);
        // With a patience of 200 ms, an answer after 50 ms means no notice, and one after 900 ms
        // means a single notice at about 200. An answer dispatched in the same turn as the timer
        // also suppresses it.
        if (pending.patienceOver && !told && !pending.done) {
            told = true;
            if (stillWaiting)
                stillWaiting();
        }
    }
    // An early answer leaves the timer attached, so it is removed here; after it has fired, the
    // destroy has no effect.
    g_source_destroy(timer);
    g_source_unref(timer);
    // Running out of time is reported as false. Other failures, such as the callee's refusal, go
    // on to answered and are thrown.
    if (pending.reply == nullptr && g_error_matches(pending.error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        g_error_free(pending.error);
        return false;
    }
    g_variant_unref(answered(pending.reply, pending.error));
    return true;
}

} // namespace platform::automation
