// The real program started by a private session bus for a client, driven
// over D-Bus as a script would, on the test's X server.
#include "platform/automation/BusWalk.h"
#include "zarn/testing/GlibLogWatch.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The service file written below claims this name, so a call to it makes the bus start the program
// whenever nobody owns the name.
constexpr char kName[] = "ZarnVanticStudio.Application";
constexpr char kPath[] = "/ZarnVanticStudio/Application";
constexpr char kInterface[] = "ZarnVanticStudio.IVanticApplication";

// The outcome of one call: a result tuple, or an error name with its message. It owns one
// reference to value. Declaring the move operations removes the copies, which would release that
// reference twice.
struct Reply {
    GVariant* value = nullptr;
    std::string errorName;
    std::string message;
    Reply() = default;
    // Drops the held value before taking the new one, so one Reply can be assigned again and again
    // in a polling loop.
    Reply& operator=(Reply&& o) noexcept
    {
        if (this != &o) {
            if (value)
                g_variant_unref(value);
            value = o.value;
            o.value = nullptr;
            errorName = std::move(o.errorName);
            message = std::move(o.message);
        }
        return *this;
    }
    Reply(Reply&& o) noexcept : value(o.value), errorName(std::move(o.errorName)), message(std::move(o.message))
    {
        // Without this the source's destructor would release the reference that has just moved
        // here.
        o.value = nullptr;
    }
    ~Reply()
    {
        if (value)
            g_variant_unref(value);
    }
    // Goes by the error name, which callOn fills for local failures such as a timeout too. A Reply
    // that was never assigned also counts as ok.
    bool ok() const { return errorName.empty(); }
    // Prints the whole result tuple in GVariant text form. Values inside a variant show their type
    // unless it is the default one, so an int32 reads "(<0>,)" and an int64 "(<int64 100>,)".
    std::string text() const
    {
        if (!value)
            return {};
        gchar* t = g_variant_print(value, FALSE);
        std::string s(t);
        g_free(t);
        return s;
    }
    // The first result as a string.
    std::string string() const
    {
        // A failed call gives an empty string. A result that is present must hold at least one
        // member, since the first one is read without a check.
        if (!value)
            return {};
        GVariant* child = g_variant_get_child_value(value, 0);
        // Takes off one variant layer, so a property read "(<'can'>,)" and a plain result
        // "('can',)" both give can.
        if (g_variant_is_of_type(child, G_VARIANT_TYPE_VARIANT)) {
            GVariant* inner = g_variant_get_variant(child);
            g_variant_unref(child);
            child = inner;
        }
        // A member of another type gives an empty string, because g_variant_get_string may only be
        // called on string types. Use text() for numbers.
        std::string s = g_variant_is_of_type(child, G_VARIANT_TYPE_STRING) ? g_variant_get_string(child, nullptr) : "";
        g_variant_unref(child);
        return s;
    }
};

// A file that cannot be opened reads as empty, so a comparison with expected content fails instead
// of throwing.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// All cases share one private bus, one client connection and the program started through them. The
// current tab, the window size and the last error therefore carry over from case to case, and a
// case has to set or read first what it depends on.
class AutomationProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test programs that run side by side apart; the removal clears
        // leftovers of an earlier process with the same id.
        root = fs::temp_directory_path() / ("h125-program-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* sub : {"services", "work"})
            fs::create_directories(root / sub);
        // The program started by the bus gets the daemon's environment, with
        // the test program's own per-user folders.
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        // The program's output goes to a file, read for GLib's complaints at the end.
        std::ofstream(root / "services/ZarnVanticStudio.Application.service")
            << "[D-BUS Service]\nName=" << kName << "\nExec=/bin/sh -c 'exec \"" << VANTIC_STUDIO_PROGRAM
            << "\" -embedding >>\"" << (root / "program-output.txt").native() << "\" 2>&1'\n";
        bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        // Only works before g_test_dbus_up, as the daemon's configuration is written when it
        // starts.
        g_test_dbus_add_service_dir(bus, (root / "services").c_str());
        g_test_dbus_up(bus);
        // A connection of its own, so that closing it makes this client leave the bus. The message
        // bus flag is what gets it a unique name there. A failure leaves client null, which SetUp
        // reports.
        client = g_dbus_connection_new_for_address_sync(
            g_test_dbus_get_bus_address(bus),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }
    static void TearDownTestSuite()
    {
        // Already null when the last case has closed the connection itself.
        if (client) {
            g_dbus_connection_close_sync(client, nullptr, nullptr);
            g_object_unref(client);
            client = nullptr;
        }
        g_test_dbus_down(bus);
        g_object_unref(bus);
        // The toolkit refused none of the program's calls while it served.
        for (const std::string& fault : zarn::test::glibFaultLines(readFile(root / "program-output.txt")))
            ADD_FAILURE() << "the program made GLib complain: " << fault;
        // Has to follow the check above, which reads the program's output from this folder.
        fs::remove_all(root);
    }
    // A fatal failure in SetUp skips the body, so no case calls through a null connection.
    void SetUp() override { ASSERT_NE(client, nullptr) << "no connection to the private bus"; }

    // Makes a blocking call and turns either outcome into a Reply. The call consumes a freshly
    // made args, so build a new one for each call. When the program is not running yet, its start
    // counts towards the timeout.
    static Reply callOn(const char* path, const char* iface, const char* member, GVariant* args,
                        int timeoutMs = 60000)
    {
        Reply r;
        GError* error = nullptr;
        r.value = g_dbus_connection_call_sync(client, kName, path, iface, member, args, nullptr,
                                              G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &error);
        if (error) {
            // Has to be read before the strip below, because GLib keeps an unregistered error's
            // name in the front of the message. It is null for errors raised on this side, such as
            // a timeout, and those become "(local)".
            gchar* name = g_dbus_error_get_remote_error(error);
            r.errorName = name ? name : "(local)";
            g_free(name);
            g_dbus_error_strip_remote_error(error);
            r.message = error->message;
            g_error_free(error);
        }
        return r;
    }
    // argsText is a tuple in GVariant text form. A single argument needs the trailing comma, and
    // an empty dictionary needs its type, as in "(<@a{sv} {}>,)". g_variant_new_parsed takes % as
    // a placeholder and aborts on text it cannot parse, so pass only well-formed text without %.
    static Reply call(const char* member, const char* argsText)
    {
        GVariant* args = argsText ? g_variant_new_parsed(argsText) : nullptr;
        return callOn(kPath, kInterface, member, args);
    }
    static Reply get(const char* property)
    {
        return callOn(kPath, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kInterface, property));
    }
    // The v in the format wraps the value, so callers pass a plain one such as an int32.
    static Reply set(const char* property, GVariant* value)
    {
        return callOn(kPath, "org.freedesktop.DBus.Properties", "Set",
                      g_variant_new("(ssv)", kInterface, property, value));
    }
    // Nothing is escaped, so the path must hold no single quote or backslash.
    static std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }
    // The connection that serves the name now; empty when none does.
    static std::string nameOwner()
    {
        // Asks the bus daemon, so this does not start the program. A bus never gives a unique name
        // twice: the same answer before and after a case means that one process served throughout,
        // without a restart.
        GVariant* v = g_dbus_connection_call_sync(client, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", kName),
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
        if (!v)
            return {};
        const gchar* owner = nullptr;
        g_variant_get(v, "(&s)", &owner);
        // Copied before v is released, because "&s" only lends a pointer into it.
        std::string s = owner;
        g_variant_unref(v);
        return s;
    }

    static fs::path root;
    static GTestDBus* bus;
    static GDBusConnection* client;
};

fs::path AutomationProgramTest::root;
GTestDBus* AutomationProgramTest::bus = nullptr;
GDBusConnection* AutomationProgramTest::client = nullptr;

// Has to run before the other cases: it expects the hidden state of a fresh start, and no case
// hides the window again. Its first read is also the call that makes the bus start the program.
TEST_F(AutomationProgramTest, TheBusStartsTheProgramHiddenAndAClientShowsIt)
{
    EXPECT_EQ(get("Visible").text(), "(<0>,)");
    ASSERT_TRUE(set("Visible", g_variant_new_int32(1)).ok());
    EXPECT_EQ(get("Visible").text(), "(<1>,)");
    EXPECT_NE(get("Version").string().find('.'), std::string::npos);
}

TEST_F(AutomationProgramTest, SavingOverAFileWithoutOptionsFailsWithTheReason)
{
    const fs::path target = root / "work/existing.vx34.zvs";
    std::ofstream(target) << "keep me";
    // The second argument is a variant around an empty dictionary: options are passed, but none is
    // set.
    const std::string args = "(" + quoted(target) + ", <@a{sv} {}>)";
    const Reply refused = call("SaveSetupAs", args.c_str());
    EXPECT_EQ(refused.errorName, "ZarnVanticStudio.Error.Fail");
    // The reason stands on the first line and the path on the second. The client must get the same
    // text in the error reply and in LastErrorString.
    const std::string text =
        "File already exists and overwrites are not allowed by the file options (OverwriteAllow == false).\n" +
        target.string();
    EXPECT_EQ(refused.message, text);
    EXPECT_EQ(get("LastErrorString").string(), text);
    EXPECT_EQ(readFile(target), "keep me");
    const std::string allowed =
        "(" + quoted(target) + ", <{'allowFileOverwrite': <true>, 'silentFileOverwrite': <true>}>)";
    const Reply saved = call("SaveSetupAs", allowed.c_str());
    ASSERT_TRUE(saved.ok()) << saved.errorName << ": " << saved.message;
    // rfind from position 0 can match only at the very start, so this is a prefix test: 0 when the
    // file begins with OPALITE, npos otherwise.
    EXPECT_EQ(readFile(target).rfind("OPALITE", 0), 0u) << readFile(target).substr(0, 40);
}

TEST_F(AutomationProgramTest, OpeningAMissingFileFailsWithTheProgramsText)
{
    const std::string args = "(" + quoted(root / "work/missing.zvs") + ", <@a{sv} {}>)";
    const Reply r = call("OpenSetup", args.c_str());
    EXPECT_EQ(r.errorName, "ZarnVanticStudio.Error.Fail");
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(get("LastErrorString").string(), r.message);
}

TEST_F(AutomationProgramTest, TheWindowListGoesToAFileOrBack)
{
    const Reply text = call("EnumerateWindows", "(<@a{sv} {}>,)");
    ASSERT_TRUE(text.ok()) << text.message;
    EXPECT_EQ(text.string().rfind("{\n    \"windows\": [\n        {\n            \"id\": ", 0), 0u);
    EXPECT_NE(text.string().find("\"type\": \"class AppMainFrame\""), std::string::npos);
    const fs::path file = root / "work/windows.json";
    const std::string args = "(<{'outputFile': <" + quoted(file) + ">}>,)";
    const Reply written = call("EnumerateWindows", args.c_str());
    ASSERT_TRUE(written.ok()) << written.message;
    EXPECT_EQ(written.string(), "");
    // Only the first 40 characters are compared, as the program runs on between the two calls and
    // later parts of the list may differ.
    EXPECT_EQ(readFile(file).substr(0, 40), text.string().substr(0, 40));
    // A folder that is not there: the reason names the file, and nothing is left.
    const fs::path nowhere = root / "work/no-such-folder/windows.json";
    const std::string bad = "(<{'outputFile': <" + quoted(nowhere) + ">}>,)";
    const Reply failed = call("EnumerateWindows", bad.c_str());
    EXPECT_EQ(failed.errorName, "ZarnVanticStudio.Error.Fail");
    EXPECT_NE(failed.message.find(nowhere.string()), std::string::npos) << failed.message;
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

TEST_F(AutomationProgramTest, AScreenshotIsAPngByItsEndingInAnyCase)
{
    const fs::path file = root / "work/shot.PNG";
    const std::string args = "(<{'outputFile': <" + quoted(file) + ">}>,)";
    const Reply r = call("TakeScreenShot", args.c_str());
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.text(), "(true,)");
    // The first byte of a PNG file is not a letter; the three after it spell PNG.
    EXPECT_EQ(readFile(file).substr(1, 3), "PNG");
    // No partly written file may remain once the call has answered. The folder is shared, so this
    // also covers what earlier cases wrote there.
    for (const auto& entry : fs::directory_iterator(root / "work"))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(AutomationProgramTest, BadRequestsChangeNothing)
{
    // An empty error marks a request that must succeed. Only the last row is one: a channel value
    // that is not a number at all is accepted without an error.
    const struct {
        const char* member;
        const char* args;
        const char* error;
    } cases[] = {
        {"InvokeAction", "('actions/noSuchAction', <@a{sv} {}>)", "ZarnVanticStudio.Error.InvalidArg"},
        {"Click", "(<@a{sv} {}>,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"Click", "(<{'name': <'ZarnVanticStudio'>, 'button': <9>}>,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"Keyboard", "(<{'name': <'ZarnVanticStudio'>, 'key': <'Ctrl+Nope'>}>,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"Keyboard", "(<{'name': <'ZarnVanticStudio'>, 'colour': <1>}>,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"SetProperty", "(<@a{sv} {}>, 'width_dp', <'wide'>)", "ZarnVanticStudio.Error.InvalidArg"},
        {"SetProperty", "(<@a{sv} {}>, 'no_such_key', <1>)", "ZarnVanticStudio.Error.InvalidArg"},
        {"GetProperty", "(<{'name': <'no window of that name'>}>, 'x')", "ZarnVanticStudio.Error.InvalidArg"},
        {"TakeScreenShot", "(<{'menu': <true>}>,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"TakeScreenShot", "(<@a{sv} {}>,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"CloseWindow", "(<{'name': <'nothing'>}>,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"GetProperties", "(<{'name': <'ZarnVanticStudio'>}>,)", "ZarnVanticStudio.Error.InvalidArg"},
        {"SetSimulationChannel", "('rpm', <@a{sv} {}>)", ""},
    };
    // The program's own idle work may change a tip or a label meanwhile: the
    // windows and the title are what the requests must leave alone.
    const auto windowCount = [] {
        // Counts the windows by their "id" keys. Searching on from at + 1 keeps the loop from
        // finding the same key again.
        const std::string list = call("EnumerateWindows", "(<@a{sv} {}>,)").string();
        std::size_t n = 0;
        for (std::size_t at = list.find("\"id\": "); at != std::string::npos; at = list.find("\"id\": ", at + 1))
            ++n;
        return n;
    };
    const std::size_t before = windowCount();
    const std::string title = call("GetProperty", "(<@a{sv} {}>, 'applicationTitle')").string();
    for (const auto& c : cases) {
        const Reply r = call(c.member, c.args);
        EXPECT_EQ(r.errorName, c.error) << c.member << " " << c.args;
        // A request that succeeds has no message to compare, so LastErrorString is looked at after
        // refusals only.
        if (*c.error) {
            EXPECT_FALSE(r.message.empty()) << c.member;
            EXPECT_EQ(get("LastErrorString").string(), r.message) << c.member;
        }
    }
    EXPECT_EQ(windowCount(), before);
    EXPECT_EQ(call("GetProperty", "(<@a{sv} {}>, 'applicationTitle')").string(), title);
    // The property is known but not served, so the answer is NotImpl. The browser case below
    // relies on this when it expects Tabs to be left out.
    const Reply tabs = get("Tabs");
    EXPECT_EQ(tabs.errorName, "ZarnVanticStudio.Error.NotImpl");
}

// What a D-Bus browser does (`gdbus introspect --recurse`): introspect every
// object from the root and read all properties of each; every object of
// each kind answers, with every property that can be read.
TEST_F(AutomationProgramTest, ABrowserReadsEveryObjectAndEveryReadableProperty)
{
    // Makes sure that the program runs, since nameOwner does not start it and would return an
    // empty string.
    ASSERT_TRUE(get("Version").ok());
    const std::string serving = nameOwner();
    // Filled in the order of the loop: the options map is made[0], the device list made[1] and the
    // CAN ports made[2]. The table further down counts on it.
    std::vector<std::string> made;
    for (const char* member : {"CreateOptionsMap", "CreateDeviceList", "ListCANPorts"}) {
        const Reply r = call(member, nullptr);
        ASSERT_TRUE(r.ok()) << member << ": " << r.message;
        const gchar* path = nullptr;
        g_variant_get(r.value, "(&o)", &path);
        // Copies the path, which is lent by r and gone at the end of this pass.
        made.emplace_back(path);
    }
    // Has to run between the creation above and the Release calls at the end, or the walk would
    // not meet these three objects.
    const auto walk = platform::automation::testing::walkExportedObjects(client, kName);
    for (const std::string& failure : walk.failures)
        ADD_FAILURE() << failure;
    const auto* application = walk.find(kPath);
    ASSERT_NE(application, nullptr);
    const auto& properties = application->properties.at(kInterface);
    for (const char* name : {"Version", "ModulePath", "Visible", "FullScreen", "LastErrorString", "SelectedDevice",
                             "CurrentTabID", "CurrentSubTabID", "SimulatorRunning"})
        EXPECT_EQ(properties.count(name), 1u) << name;
    // Not offered by the program: left out, as GetAll leaves out what fails.
    EXPECT_EQ(properties.count("Setup"), 0u);
    EXPECT_EQ(properties.count("Tabs"), 0u);
    // A later start's hand-over is not the automation's: only the instance
    // that holds the single-instance lock takes it.
    EXPECT_EQ(walk.find("/ZarnVanticStudio/Ipc"), nullptr);
    // The paths are references into made, which must not grow from here on. A null property means
    // that only the interface itself is looked for.
    const struct {
        const std::string& path;
        const char* interface;
        const char* property;
    } others[] = {{made[0], "ZarnVanticStudio.IVanticOptionsMap", nullptr},
                  {made[1], "ZarnVanticStudio.IVanticDeviceList", "Count"},
                  {made[2], "ZarnVanticStudio.IVanticCANPorts", "Count"}};
    for (const auto& other : others) {
        const auto* object = walk.find(other.path);
        ASSERT_NE(object, nullptr) << other.path;
        ASSERT_EQ(object->properties.count(other.interface), 1u) << other.path;
        if (other.property) {
            EXPECT_EQ(object->properties.at(other.interface).count(other.property), 1u) << other.path;
        }
    }
    // Reading everything must neither have ended the program nor made the bus start a new one.
    EXPECT_EQ(nameOwner(), serving);
    for (const auto& other : others)
        EXPECT_TRUE(callOn(other.path.c_str(), other.interface, "Release", nullptr).ok()) << other.path;
}

// Values no script means: each is refused with InvalidArg and a text, at
// once; the window keeps its size on the screen, and the program still
// answers promptly afterwards.
TEST_F(AutomationProgramTest, HostileValuesAreRefusedAndTheProgramAnswersOn)
{
    ASSERT_TRUE(get("Version").ok());
    const std::string serving = nameOwner();
    // The main window's place and size: the first rectangle of the list.
    const auto mainRect = [] {
        const std::string list = call("EnumerateWindows", "(<@a{sv} {}>,)").string();
        const auto at = list.find("\"rect\": {");
        // Cuts the text from the key up to the closing brace. It is empty when the list has no
        // rectangle, and the assertion below keeps two empty texts from passing as an unchanged
        // window.
        return at == std::string::npos ? std::string() : list.substr(at, list.find('}', at) - at);
    };
    const std::string before = mainRect();
    ASSERT_FALSE(before.empty());
    // Gives a variant around the dictionary, and the "(v)" in the table wraps it once more. The
    // program has to look through both layers to reach the options, and the expected messages
    // about single keys show that it does.
    const auto options = [](const char* text) { return g_variant_new_variant(g_variant_new_parsed(text)); };
    const auto setProperty = [&](const char* key, GVariant* value) {
        return g_variant_new("(vsv)", g_variant_new_parsed("@a{sv} {}"), key, value);
    };
    // Sent as one text of 1000 letters; the refusal must state that length. The row with the
    // alphabet and seven digits does the same for 26 + 7 = 33 characters.
    const std::string typed = "{'name': <'ZarnVanticStudio'>, 'text': <'" + std::string(1000, 'a') + "'>}";
    const std::string huge = "{'name': <'ZarnVanticStudio'>, 'text': <'" + std::string(1 << 20, 'a') + "'>}";
    // Each refusal must contain its words. 1ll << 40 is 1099511627776, whose low 32 bits are all
    // zero: narrowed to 32 bits first, it would pass for 0, so the range has to be checked on the
    // full value. Infinity gets the range message, while NaN is turned down as no integer.
    const struct {
        const char* member;
        GVariant* args;
        const char* words;
    } cases[] = {
        {"Keyboard", g_variant_new("(v)", options(typed.c_str())), "holds 1000 characters"},
        {"Keyboard", g_variant_new("(v)", options("{'name': <'ZarnVanticStudio'>, 'text': <'abcdefghijklmnopqrstuvwxyz0123456'>}")),
         "holds 33 characters"},
        {"Keyboard", g_variant_new("(v)", options(huge.c_str())), "characters"},
        {"SetProperty", setProperty("width_dp", g_variant_new_int32(2147483647)), "\"width_dp\" must be an integer from 1 to"},
        {"SetProperty", setProperty("width_dp", g_variant_new_int64(1ll << 40)), "must be an integer from 1 to"},
        {"SetProperty", setProperty("width_px", g_variant_new_int32(-5)), "must be an integer from 1 to"},
        {"SetProperty", setProperty("width_px", g_variant_new_int32(0)), "must be an integer from 1 to"},
        {"SetProperty", setProperty("height_dp", g_variant_new_double(1.5e300)), "must be an integer from 1 to"},
        {"SetProperty", setProperty("height_px", g_variant_new_double(NAN)), "\"height_px\" must be an integer."},
        {"SetProperty", setProperty("width_px", g_variant_new_double(INFINITY)), "must be an integer from 1 to"},
        {"SetProperty", setProperty("pos_x_px", g_variant_new_int64(-(1ll << 40))), "must be an integer from"},
        {"SetProperty", setProperty("pos_y_dp", g_variant_new_uint64(~0ull)), "must be an integer from"},
        {"SetProperty", setProperty("scroll_y", g_variant_new_int64(1ll << 40)), "must be an integer from"},
        {"SetProperty", setProperty("width_px", g_variant_new_string("wide")), "must be an integer."},
        {"SetProperty", setProperty("width_px", g_variant_new_parsed("@a{sv} {'w': <1>}")), "plain value"},
        {"Click", g_variant_new("(v)", options("{'name': <'ZarnVanticStudio'>, 'x': <int64 1099511627776>}")), "\"x\" must be an integer from"},
        {"Click", g_variant_new("(v)", options("{'name': <'ZarnVanticStudio'>, 'y': <-1.0e300>}")), "\"y\" must be an integer from"},
        {"SetSimulationChannel", g_variant_new("(sv)", "rpm", g_variant_new_double(NAN)), "finite number"},
        {"Keyboard", g_variant_new("(v)", options("{'name': <'ZarnVanticStudio'>, 'text': <{'a': <1>}>}")),
         "\"text\" must be a text."},
    };
    for (const auto& c : cases) {
        // Printed before the call, which consumes args. The cut to 120 characters keeps the row
        // with a megabyte of text from flooding the log.
        gchar* shown = g_variant_print(c.args, FALSE);
        const std::string what = std::string(c.member) + " " + std::string(shown).substr(0, 120);
        g_free(shown);
        // The shorter timeout is part of the check: a call that hangs comes back as "(local)"
        // after ten seconds and fails the comparison of names.
        const Reply r = callOn(kPath, kInterface, c.member, c.args, 10000);
        EXPECT_EQ(r.errorName, "ZarnVanticStudio.Error.InvalidArg") << what << ": " << r.message;
        EXPECT_NE(r.message.find(c.words), std::string::npos) << what << ": " << r.message;
    }
    // Wrong types through the standard interface.
    for (GVariant* value : {g_variant_new_string("yes"), g_variant_new_int64(1ll << 40)}) {
        const Reply r = set("Visible", value);
        // Only a part of the name is matched, as it is common to the program's InvalidArg and to
        // the standard org.freedesktop.DBus.Error.InvalidArgs.
        EXPECT_NE(r.errorName.find("InvalidArg"), std::string::npos) << r.errorName << ": " << r.message;
    }
    EXPECT_EQ(mainRect(), before);
    EXPECT_TRUE(callOn(kPath, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kInterface, "Version"),
                       5000)
                    .ok());
    EXPECT_EQ(nameOwner(), serving);
}

// The simulator through automation: its state, a start without firmware
// (refused with the page's message), values by channel name and the CAN
// binding's errors; an empty port binds nothing and is no error.
TEST_F(AutomationProgramTest, TheSimulatorAnswersItsStateAndRefusesWhatItCannotDo)
{
    const Reply running = get("SimulatorRunning");
    ASSERT_TRUE(running.ok()) << running.message;
    EXPECT_EQ(running.text(), "(<0>,)");
    const Reply start = set("SimulatorRunning", g_variant_new_int32(1));
    EXPECT_EQ(start.errorName, "ZarnVanticStudio.Error.Fail");
    EXPECT_EQ(get("LastErrorString").string().rfind("No simulator firmware found\n\nPut the display's firmware", 0), 0u)
        << get("LastErrorString").string();
    // A refused start must leave the state at stopped. Stopping a simulator that is not running,
    // as the next line does, is no error.
    EXPECT_EQ(get("SimulatorRunning").text(), "(<0>,)");
    ASSERT_TRUE(set("SimulatorRunning", g_variant_new_int32(0)).ok());
    EXPECT_TRUE(call("SetSimulationChannel", "('rpm', <4500.0>)").ok());
    // Text that is no number is accepted without an error, whereas the case above has a NaN double
    // refused.
    EXPECT_TRUE(call("SetSimulationChannel", "('rpm', <'not a number'>)").ok());
    EXPECT_TRUE(call("BindSimuatorCANPort", "(0, '', <@a{sv} {}>)").ok());
    const Reply missing = call("BindSimuatorCANPort", "(0, 'No Such Adapter', <@a{sv} {}>)");
    EXPECT_EQ(missing.errorName, "ZarnVanticStudio.Error.Fail");
    // The port is looked up before the simulator's state is checked: an unknown name gives this
    // message although the simulator is stopped, and only a known name gets as far as the message
    // about starting it.
    EXPECT_EQ(get("LastErrorString").string(), "Port not found");
    // The UDP port is always listed: found by its name, it needs a running simulator.
    const Reply stopped = call("BindSimuatorCANPort", "(1, 'CAN over UDP', <{'enable_rx': <false>}>)");
    EXPECT_EQ(stopped.errorName, "ZarnVanticStudio.Error.Fail");
    EXPECT_EQ(get("LastErrorString").string(), "Simulator is not running - start it first");
}

TEST_F(AutomationProgramTest, ViewPropertiesAndTabs)
{
    const Reply dpi = call("GetProperty", "(<@a{sv} {}>, 'applicationDpiPercent')");
    ASSERT_TRUE(dpi.ok()) << dpi.message;
    // The int64 prefix is part of the printed value, so this checks the type of the answer as well
    // as its presence.
    EXPECT_EQ(dpi.text().rfind("(<int64 ", 0), 0u) << dpi.text();
    EXPECT_NE(call("GetProperty", "(<@a{sv} {}>, 'applicationTitle')").string().find("Vantic Studio"),
              std::string::npos);
    const Reply tab = get("CurrentTabID");
    ASSERT_TRUE(tab.ok()) << tab.message;
    ASSERT_TRUE(set("CurrentTabID", g_variant_new_string("can")).ok());
    EXPECT_EQ(get("CurrentTabID").string(), "can");
    EXPECT_EQ(set("CurrentTabID", g_variant_new_string("no such tab")).errorName, "ZarnVanticStudio.Error.InvalidArg");
    // The refused id must not have moved the selection away from the tab set before.
    EXPECT_EQ(get("CurrentTabID").string(), "can");
    // The new width stays for the cases that follow, since they use the same program.
    ASSERT_TRUE(call("SetProperty", "(<@a{sv} {}>, 'width_px', <900>)").ok());
    EXPECT_NE(call("EnumerateWindows", "(<@a{sv} {}>,)").string().find("\"w\": 900"), std::string::npos);
}

TEST_F(AutomationProgramTest, AnOptionsMapServesAsTheOptions)
{
    const Reply made = call("CreateOptionsMap", nullptr);
    ASSERT_TRUE(made.ok()) << made.message;
    const gchar* path = nullptr;
    g_variant_get(made.value, "(&o)", &path);
    const std::string map = path;
    const fs::path file = root / "work/from-map.json";
    ASSERT_TRUE(callOn(map.c_str(), "ZarnVanticStudio.IVanticOptionsMap", "SetProperty",
                       g_variant_new("(sv)", "outputFile", g_variant_new_string(file.c_str())))
                    .ok());
    // The object's path stands where the dictionary would be, and the program takes outputFile
    // from the map behind it.
    const std::string args = "(<objectpath '" + map + "'>,)";
    ASSERT_TRUE(call("EnumerateWindows", args.c_str()).ok());
    EXPECT_TRUE(fs::exists(file));
    ASSERT_TRUE(callOn(map.c_str(), "ZarnVanticStudio.IVanticOptionsMap", "Release", nullptr).ok());
    // Release takes the object off the bus, so a later call on its path must fail.
    EXPECT_FALSE(callOn(map.c_str(), "ZarnVanticStudio.IVanticOptionsMap", "GetProperty",
                        g_variant_new("(s)", "outputFile"))
                     .ok());
}

// A program started for automation takes no later start's file: it serves
// neither the hand-over's name nor its object, so a start of the program
// beside it runs as the program itself or reaches the instance that holds the
// single-instance lock.
TEST_F(AutomationProgramTest, TakesNoSecondStartsFile)
{
    GError* error = nullptr;
    // NameHasOwner answers false for a name that nobody owns, where GetNameOwner would return an
    // error. The daemon answers it, so nothing is started by asking.
    GVariant* owned = g_dbus_connection_call_sync(
        client, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", "ZarnVanticStudio.Instance"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 60000,
        nullptr, &error);
    ASSERT_NE(owned, nullptr) << (error ? error->message : "");
    // Starts as TRUE, so the check below fails unless the answer really says false.
    gboolean served = TRUE;
    g_variant_get(owned, "(b)", &served);
    g_variant_unref(owned);
    EXPECT_FALSE(served);
    const fs::path setup = root / "work/design-demo.zvs";
    // The setup really exists, so the refusal below cannot be due to a missing file.
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", setup, fs::copy_options::overwrite_existing);
    // callOn addresses kName, so the hand-over's object is looked for in the automation program
    // itself. The title checked afterwards shows that the setup was not opened either.
    const Reply refused =
        callOn("/ZarnVanticStudio/Ipc", "ZarnVanticStudio.Ipc", "OpenFile", g_variant_new("(s)", setup.c_str()));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(call("GetProperty", "(<@a{sv} {}>, 'applicationTitle')").string().find("design-demo"),
              std::string::npos);
}

// A deferred action answers before it runs, so its modal box does not hold
// the client; the box is then pictured and closed by name.
TEST_F(AutomationProgramTest, ADeferredActionOpensItsDialogAfterTheAnswer)
{
    ASSERT_TRUE(call("InvokeAction", "('actions/about', <{'deferred': <true>}>)").ok());
    const fs::path file = root / "work/about.png";
    const std::string shot = "(<{'name': <'AboutBox'>, 'outputFile': <" + quoted(file) + ">}>,)";
    // Each call lets the program run; the box comes up once its turn came.
    Reply pictured;
    // Until the box is up, the picture is refused for want of a window of that name. 400 passes of
    // 25 ms allow about ten seconds, plus the time of the calls.
    for (int i = 0; i < 400; ++i) {
        pictured = call("TakeScreenShot", shot.c_str());
        if (pictured.ok())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(pictured.ok()) << pictured.message;
    EXPECT_EQ(readFile(file).substr(1, 3), "PNG");
    const Reply closed = call("CloseWindow", "(<{'name': <'AboutBox'>, 'code': <'5101'>}>,)");
    ASSERT_TRUE(closed.ok()) << closed.message;
    EXPECT_EQ(closed.text(), "(<true>,)");
    Reply gone;
    for (int i = 0; i < 400; ++i) {
        // Asks again until the name is no longer found, so the refusal is the sign that the box is
        // gone. Moving on earlier could leave a modal box open for the next case.
        gone = call("CloseWindow", "(<{'name': <'AboutBox'>}>,)");
        if (!gone.ok())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(gone.errorName, "ZarnVanticStudio.Error.InvalidArg");
}

// Started by the bus, the program ends once its last client has left.
TEST_F(AutomationProgramTest, ZZTheProgramEndsWhenItsLastClientLeaves)
{
    // The bus starts the program on the first call.
    ASSERT_TRUE(get("Visible").ok());
    guint32 process = 0;
    // The bus daemon knows which process serves the name.
    GError* error = nullptr;
    // Has to be asked while the client is still connected; after the close below there is no
    // connection left to ask through.
    GVariant* v = g_dbus_connection_call_sync(client, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                              g_variant_new("(s)", kName), nullptr, G_DBUS_CALL_FLAGS_NONE, 10000,
                                              nullptr, &error);
    ASSERT_NE(v, nullptr);
    g_variant_get(v, "(u)", &process);
    g_variant_unref(v);
    ASSERT_GT(process, 0u);
    g_dbus_connection_close_sync(client, nullptr, nullptr);
    g_object_unref(client);
    // Tells TearDownTestSuite that the connection is already closed. SetUp fails from here on, so
    // no other case can run after this one.
    client = nullptr;
    // Bounded only so that a program that stays fails instead of hanging.
    bool ended = false;
    // 1200 passes of 50 ms make a limit of about a minute.
    for (int i = 0; i < 1200 && !ended; ++i) {
        // Signal 0 delivers nothing and only asks whether the process exists, so a nonzero result
        // is taken as its end. A process that has ended still counts until its parent has
        // collected it, and that is not this test, as the bus started the program.
        ended = ::kill(static_cast<pid_t>(process), 0) != 0;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(ended);
}

} // namespace
