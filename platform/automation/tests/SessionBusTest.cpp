// The server on a private bus daemon of its own (GTestDBus), called by a
// separate client connection as a script would.
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationServer.h"
#include "platform/automation/BusWalk.h"
#include "platform/automation/SessionBus.h"
#include "platform/automation/SessionBusClient.h"

#include "TestObject.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <atomic>
#include <functional>
#include <list>
#include <string>
#include <thread>

using namespace platform::automation;
using platform::automation::testing::BusWalk;
using platform::automation::testing::EchoObject;

namespace {

// A bus daemon that runs as long as this object does, so tests neither need nor disturb the user's
// session bus.
class PrivateBus {
public:
    PrivateBus()
    {
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
    }
    ~PrivateBus()
    {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }
    std::string address() const { return g_test_dbus_get_bus_address(bus_); }

private:
    GTestDBus* bus_;
};

// Runs the main context until done() holds; a bound of 30 s turns a hang into a failure.
bool spinUntil(const std::function<bool()>& done)
{
    // The flag is on this stack frame, so the timer must be gone before the function returns.
    bool expired = false;
    // The timer also wakes the blocking iteration below, which could otherwise sleep on with
    // nothing to dispatch.
    const guint timer = g_timeout_add_seconds(
        30, [](gpointer flag) -> gboolean { *static_cast<bool*>(flag) = true; return G_SOURCE_REMOVE; }, &expired);
    // The condition is looked at again after each turn. If another thread makes it true, that
    // thread has to wake the context, or the change goes unseen until something else happens.
    while (!done() && !expired)
        g_main_context_iteration(nullptr, TRUE);
    // After expiry the source has removed itself, and removing it again would make GLib complain.
    if (!expired)
        g_source_remove(timer);
    return !expired;
}

// Opens a new connection on each call instead of GLib's shared one, so several clients in a
// process have bus names of their own. Returns null on failure, with the reason dropped.
GDBusConnection* connectClient(const std::string& address)
{
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// Filled in by callAsync's callback. A null value together with done means that the call failed,
// and the two strings then tell why.
struct Reply {
    bool done = false;
    GVariant* value = nullptr;
    std::string errorName;
    std::string message;
    ~Reply()
    {
        if (value)
            g_variant_unref(value);
    }
};

// The server answers from the main context of the same thread, so a blocking call here would wait
// for an answer that could not be produced. The call is only started; the caller turns the
// context, and reply must stay where it is until done is set.
void callAsync(GDBusConnection* client, const char* dest, const char* path, const char* iface, const char* member,
               GVariant* args, Reply& reply)
{
    g_dbus_connection_call(
        client, dest, path, iface, member, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 20000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* r = static_cast<Reply*>(data);
            GError* error = nullptr;
            r->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (error) {
                // The name is taken before the strip removes it from the message. An error raised
                // locally, such as a timeout, has none and leaves errorName empty.
                gchar* name = g_dbus_error_get_remote_error(error);
                r->errorName = name ? name : "";
                g_free(name);
                g_dbus_error_strip_remote_error(error);
                r->message = error->message;
                g_error_free(error);
            }
            r->done = true;
        },
        &reply);
}

// The server side and a client connection share the test's thread and its main context, and both
// move only while spinUntil turns it. SetUp brings up the server first and then the client;
// TearDown lets them go in the reverse order.
class SessionBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.add("/test", object);
        bus = std::make_unique<SessionBus>(server, daemon.address());
        bool owned = false;
        bus->requestName(kBusName, [&](bool on) { owned = on; });
        // Clients address the server by this name, so no call may be sent before it is owned.
        ASSERT_TRUE(spinUntil([&] { return owned; }));
        client = connectClient(daemon.address());
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override
    {
        // A test may have dropped the client itself and set it to null.
        if (client)
            g_object_unref(client);
        bus.reset();
    }
    Reply& call(const char* path, const char* iface, const char* member, GVariant* args,
                const char* dest = kBusName)
    {
        replies.emplace_back();
        Reply& r = replies.back();
        callAsync(client, dest, path, iface, member, args, r);
        // A timeout is recorded as a failure and the reply is still returned, with done false and
        // no value.
        EXPECT_TRUE(spinUntil([&] { return r.done; }));
        return r;
    }

    // Members are destroyed from the last to the first, so the daemon outlives the server and the
    // connection made to it.
    PrivateBus daemon;
    AutomationServer server;
    std::shared_ptr<EchoObject> object = std::make_shared<EchoObject>();
    std::unique_ptr<SessionBus> bus;
    GDBusConnection* client = nullptr;
    // A list keeps its elements in place when it grows. Pending callbacks and the references that
    // call returned would dangle in a vector.
    std::list<Reply> replies;
};

TEST_F(SessionBusTest, AClientCallsAMemberByName)
{
    Reply& r = call("/test", "ZarnVanticStudio.ITest", "Add", g_variant_new("(ii)", 2, 3));
    ASSERT_NE(r.value, nullptr) << r.message;
    gint32 sum = 0;
    // The reply is a tuple even for a single result, hence (i).
    g_variant_get(r.value, "(i)", &sum);
    EXPECT_EQ(sum, 5);
}

TEST_F(SessionBusTest, FailuresArriveAsOurErrorNamesWithTheirText)
{
    Reply& r = call("/test", "ZarnVanticStudio.ITest", "Fail", g_variant_new("(s)", "File already exists"));
    EXPECT_EQ(r.errorName, "ZarnVanticStudio.Error.Fail");
    EXPECT_EQ(r.message, "File already exists");
    Reply& p = call("/test", "org.freedesktop.DBus.Properties", "Set",
                    g_variant_new("(ssv)", "ZarnVanticStudio.ITest", "Level", g_variant_new_string("x")));
    // Just the presence of an error name is checked here, together with Level still holding its
    // initial 0.
    EXPECT_FALSE(p.errorName.empty());
    EXPECT_EQ(object->level, 0);
    // A property that fails answers our error name as well.
    Reply g = call("/test", "org.freedesktop.DBus.Properties", "Get",
                   g_variant_new("(ss)", "ZarnVanticStudio.ITest", "Broken"));
    EXPECT_EQ(g.errorName, "ZarnVanticStudio.Error.Fail");
    EXPECT_EQ(g.message, "cannot be read");
}

TEST_F(SessionBusTest, PropertiesGoThroughTheStandardInterface)
{
    Reply& set = call("/test", "org.freedesktop.DBus.Properties", "Set",
                      g_variant_new("(ssv)", "ZarnVanticStudio.ITest", "Level", g_variant_new_int32(4)));
    // A Set has nothing to return, so its success shows as an empty error name.
    ASSERT_TRUE(set.errorName.empty()) << set.message;
    EXPECT_EQ(object->level, 4);
    Reply& get = call("/test", "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", "ZarnVanticStudio.ITest", "Level"));
    ASSERT_NE(get.value, nullptr);
    GVariant* inner = nullptr;
    // Get answers with the value boxed in a variant. Unpacking with v gives a new reference, which
    // is released below.
    g_variant_get(get.value, "(v)", &inner);
    EXPECT_EQ(g_variant_get_int32(inner), 4);
    g_variant_unref(inner);
}

// A D-Bus browser reads every property at once: the one that fails is left
// out, the others answer, and the server serves on.
TEST_F(SessionBusTest, GetAllAnswersTheReadablePropertiesAndLeavesOutAFailingOne)
{
    object->level = 7;
    Reply& all = call("/test", "org.freedesktop.DBus.Properties", "GetAll",
                      g_variant_new("(s)", "ZarnVanticStudio.ITest"));
    ASSERT_NE(all.value, nullptr) << all.errorName << ": " << all.message;
    gchar* text = g_variant_print(all.value, FALSE);
    // The whole text is compared, so an extra entry for the failing property would show up.
    EXPECT_STREQ(text, "({'Level': <7>},)");
    g_free(text);
    Reply& after = call("/test", "ZarnVanticStudio.ITest", "Add", g_variant_new("(ii)", 2, 3));
    EXPECT_NE(after.value, nullptr) << after.message;
}

// Introspection from the root down, and GetAll on every object, as
// `gdbus introspect --recurse` does: an object of another client answers too,
// with none of its properties.
TEST_F(SessionBusTest, ABrowserWalksEveryObjectFromTheRoot)
{
    // A second connection has another unique name, so the object it has made belongs to it and not
    // to client.
    GDBusConnection* other = connectClient(daemon.address());
    ASSERT_NE(other, nullptr);
    Reply made;
    callAsync(other, kBusName, "/test", "ZarnVanticStudio.ITest", "Make", nullptr, made);
    ASSERT_TRUE(spinUntil([&] { return made.done; }));
    ASSERT_NE(made.value, nullptr) << made.message;
    const gchar* path = nullptr;
    g_variant_get(made.value, "(&o)", &path);
    // path points into the reply; the copy is independent of it.
    const std::string theirs(path);

    // The walk blocks; the server answers from this thread's main context.
    BusWalk walk;
    // Written by the browser thread and read here. The walk itself is a plain object and is not
    // read before the join.
    std::atomic<bool> done{false};
    std::thread browser([&] {
        walk = platform::automation::testing::walkExportedObjects(client, kBusName);
        done = true;
        // The main thread may be asleep in its context. The wakeup comes after the flag is set, so
        // the woken loop finds it true.
        g_main_context_wakeup(nullptr);
    });
    // The result is kept for later, because an assertion that returned at this point would destroy
    // a joinable thread and end the process.
    const bool finished = spinUntil([&] { return done.load(); });
    browser.join();
    ASSERT_TRUE(finished);
    // Each failed call is reported by itself, so one run shows the whole list.
    for (const std::string& failure : walk.failures)
        ADD_FAILURE() << failure;
    const auto* test = walk.find("/test");
    ASSERT_NE(test, nullptr);
    // at throws when the interface is missing, so a walk that lost it fails as well.
    const auto& properties = test->properties.at("ZarnVanticStudio.ITest");
    EXPECT_EQ(properties.count("Level"), 1u);
    EXPECT_EQ(properties.count("Broken"), 0u);
    const auto* foreign = walk.find(theirs);
    ASSERT_NE(foreign, nullptr) << theirs;
    // The interface is still listed for a foreign object; its map is empty because GetAll answered
    // without properties.
    EXPECT_TRUE(foreign->properties.at("ZarnVanticStudio.ITest").empty());
    g_object_unref(other);
}

TEST_F(SessionBusTest, IntrospectionListsTheMembersAndRelease)
{
    Reply& r = call("/test", "org.freedesktop.DBus.Introspectable", "Introspect", nullptr);
    ASSERT_NE(r.value, nullptr);
    const gchar* xml = nullptr;
    // The text is borrowed from the reply, which the fixture's list keeps alive.
    g_variant_get(r.value, "(&s)", &xml);
    const std::string text(xml);
    EXPECT_NE(text.find("ZarnVanticStudio.ITest"), std::string::npos);
    EXPECT_NE(text.find("\"Echo\""), std::string::npos);
    // The quotes make this a match on a whole name in the XML, not on part of a longer one.
    EXPECT_NE(text.find("\"Release\""), std::string::npos);
}

TEST_F(SessionBusTest, ObjectsOfAClientThatLeavesTheBusGo)
{
    Reply& r = call("/test", "ZarnVanticStudio.ITest", "Make", nullptr);
    ASSERT_NE(r.value, nullptr) << r.message;
    const gchar* path = nullptr;
    g_variant_get(r.value, "(&o)", &path);
    const std::string made(path);
    ASSERT_NE(server.find(made), nullptr);
    // Closing ends the connection at once, without relying on the unref below being the last one.
    g_dbus_connection_close_sync(client, nullptr, nullptr);
    g_object_unref(client);
    // Keeps TearDown from releasing it a second time.
    client = nullptr;
    // The server hears of the departure through the main context, so the object goes some turns
    // later, not at the close.
    EXPECT_TRUE(spinUntil([&] { return server.find(made) == nullptr; }));
}

TEST_F(SessionBusTest, ASecondInstanceQueuesAndTakesOverTheName)
{
    // A second server in the same process, on a connection of its own, stands in for a second
    // instance of the program.
    AutomationServer second;
    SessionBus other(second, daemon.address());
    bool owned = false;
    other.requestName(kBusName, [&](bool on) { owned = on; });
    // Its request is queued behind ours: ask the bus until it shows two owners.
    gsize queued = 0;
    // Each query turns the main context, which also lets the second request make progress. The
    // count stops the loop with a failed check below if the request does not arrive.
    for (int i = 0; i < 1000 && queued < 2; ++i) {
        // This goes to the bus daemon itself, hence the other destination.
        Reply& q = call("/org/freedesktop/DBus", "org.freedesktop.DBus", "ListQueuedOwners",
                        g_variant_new("(s)", kBusName), "org.freedesktop.DBus");
        ASSERT_NE(q.value, nullptr) << q.message;
        GVariant* list = g_variant_get_child_value(q.value, 0);
        queued = g_variant_n_children(list);
        g_variant_unref(list);
    }
    EXPECT_EQ(queued, 2u);
    // Being queued is not being the owner: the callback has not reported ownership so far.
    EXPECT_FALSE(owned);
    // Dropping the first instance gives up the name, and the bus passes it to the next in the
    // queue.
    bus.reset();
    EXPECT_TRUE(spinUntil([&] { return owned; }));
}

} // namespace

namespace {

// Without a bus the server says why and nothing is started on the fly.
TEST(SessionBusWithoutBusTest, NoSessionBusIsAFailureWithItsReason)
{
    const char* saved = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the environment is changed below, after which the pointer from g_getenv may
    // no longer be valid.
    const std::string before = saved ? saved : "";
    AutomationServer server;
    // An address that is set but names no usable transport.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
    EXPECT_THROW(SessionBus bus(server), AutomationError);
    // The second case is a variable that is missing altogether, where the reason should say so.
    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string runtime = g_get_user_runtime_dir();
    // GLib also looks for a bus socket in the runtime directory. Where one exists a connection
    // could succeed, so the check is skipped there.
    if (!g_file_test((runtime + "/bus").c_str(), G_FILE_TEST_EXISTS)) {
        try {
            SessionBus bus(server);
            ADD_FAILURE() << "connected without a bus";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Fail);
            EXPECT_NE(std::string(e.what()).find("DBUS_SESSION_BUS_ADDRESS is not set"), std::string::npos);
        }
    }
    // Later tests in this process see the environment as it was.
    if (saved)
        g_setenv("DBUS_SESSION_BUS_ADDRESS", before.c_str(), TRUE);
}

} // namespace

namespace {

// The daemon ends: the server hears of it and can end with it.
TEST(SessionBusClosedTest, TheEndOfTheBusIsReported)
{
    // Run by hand instead of through PrivateBus, because the daemon has to stop while the
    // SessionBus is still in use.
    GTestDBus* daemon = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(daemon);
    AutomationServer server;
    {
        SessionBus bus(server, g_test_dbus_get_bus_address(daemon));
        bool closed = false;
        bus.closed = [&] { closed = true; };
        // Ends the daemon under the open connection; the news reaches closed through the main
        // context turned below.
        g_test_dbus_stop(daemon);
        EXPECT_TRUE(spinUntil([&] { return closed; }));
        EXPECT_FALSE(bus.ownsName());
    }
    g_object_unref(daemon);
}

} // namespace

// Another program's client, as a second start of the program calls the
// first: strings in, nothing out, the callee's refusal as the reason, and
// no program started by the bus for a name nobody serves.
TEST_F(SessionBusTest, AnotherProgramsClientCallsByNameAndHearsTheReason)
{
    // Set by the peer's thread and polled here. The other results are plain variables and are read
    // after the join.
    std::atomic<bool> finished = false;
    bool served = true;
    bool nobody = true;
    std::string refusal;
    std::string unserved;
    // SessionBusClient blocks until it is answered, and the answers come from the test's own
    // thread, so the client needs a second one.
    std::thread other([&] {
        SessionBusClient peer(daemon.address());
        served = peer.nameHasOwner(kBusName);
        // A name that nobody owns is an ordinary false, not an exception.
        nobody = peer.nameHasOwner("ZarnVanticStudio.Nobody");
        peer.call(kBusName, "/test", "ZarnVanticStudio.ITest", "Note", {"car.dbc"}, 20000);
        try {
            peer.call(kBusName, "/test", "ZarnVanticStudio.ITest", "Fail", {"not today"}, 20000);
        } catch (const AutomationError& e) {
            refusal = e.what();
        }
        try {
            peer.call("ZarnVanticStudio.Nobody", "/test", "ZarnVanticStudio.ITest", "Note", {"x"}, 20000);
        } catch (const AutomationError& e) {
            unserved = e.what();
        }
        finished = true;
        // Without this the main thread could sleep on although finished is already true.
        g_main_context_wakeup(nullptr);
    });
    // The server answers in this thread's main context.
    EXPECT_TRUE(spinUntil([&] { return finished.load(); }));
    other.join();
    EXPECT_TRUE(served);
    EXPECT_FALSE(nobody);
    // One note arrived, the one sent to the served name; the "x" for the unowned name reached
    // nobody.
    EXPECT_EQ(object->notes, std::vector<std::string>{"car.dbc"});
    // The callee's text comes first and its error name follows in brackets, as the client puts
    // them together.
    EXPECT_EQ(refusal, "not today (ZarnVanticStudio.Error.Fail)");
    // The call asks the bus not to start a service, so an unowned name is refused. The wording is
    // the bus's own, so just the error name is looked for.
    EXPECT_NE(unserved.find("org.freedesktop.DBus.Error.NameHasNoOwner"), std::string::npos) << unserved;
}

TEST(SessionBusClientTest, WithoutABusSaysSo)
{
    try {
        // The constructor connects, so it is the constructor that throws.
        SessionBusClient peer("disabled:");
        FAIL() << "connected to a disabled bus";
    } catch (const AutomationError& e) {
        // rfind from position 0 can match only at the start, so 0 means that the text begins with
        // this prefix. What follows is the reason, which is not pinned down.
        EXPECT_EQ(std::string(e.what()).rfind("No session bus: ", 0), 0u) << e.what();
    }
}
