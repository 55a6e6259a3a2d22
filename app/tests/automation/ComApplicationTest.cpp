// The application object and its secondary objects over the in-process bus,
// without a main window: the error rules, the options, jobs, devices, CAN
// ports and options maps, and clients that leave.
#include "automation/AutomationFrame.h"
#include "automation/ComApplication.h"
#include "automation/ComDevice.h"
#include "automation/ComJob.h"
#include "automation/ComOptionsMap.h"
#include "automation/ComVanticCANPorts.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/factories/DriverEnumerator.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/service/Job.h"
#include "devices/testing/FakeDriver.h"
#include "platform/automation/LoopbackBus.h"
#include "platform/automation/SessionBus.h"
#include "zarn/domain/CanPortIDModel.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <wx/defs.h>

using namespace vantic::automation;
namespace pa = platform::automation;
namespace msgbox = zarn::gui::wx::msgbox;
using pa::testing::LoopbackBus;


namespace {

// Drives the automation objects through a LoopbackBus, which hands calls and property reads to an
// AutomationServer inside the test process. Arguments and replies are GVariant text, and a refusal
// comes back as an Outcome with an error name and a message. The application object sits at the
// path below; calls on it create options maps, device lists and port lists at numbered paths,
// which later calls address as the client that made them. The last error text, the driver
// enumerator and the port lister live outside the fixture, so tests that replace them put them
// back.
constexpr char kApp[] = "/ZarnVanticStudio/Application";

// Gives each test a fresh server with the application object already on it, so numbered paths such
// as OptionsMap/1 start again from 1 in each test.
class ComApplicationTest : public ::testing::Test {
protected:
    ComApplicationTest() : bus(server) { server.add(kApp, std::make_shared<ComApplication>()); }
    // The last error text outlives the fixture, so it is emptied here to keep one test's failure
    // from showing up in the next.
    ~ComApplicationTest() override { msgbox::clearAutomationLastError(); }
    // The defaults address the application object as client ":1.1"; tests pass another sender to
    // act as a second client. The arguments form a tuple, and a tuple of one value needs its
    // trailing comma, as in "(0,)".
    pa::Outcome call(const std::string& member, const std::string& args = "()", const std::string& path = kApp,
                     const std::string& sender = ":1.1")
    {
        return bus.call(sender, path, member, args);
    }
    // Declared before the bus, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the server exists for as long as the bus does.
    pa::AutomationServer server;
    LoopbackBus bus;
};

TEST_F(ComApplicationTest, MembersThatNeedTheMainWindowAnswerPointer)
{
    // The arguments are well formed, so the missing window is what stops these calls; a bad option
    // would answer InvalidArg instead.
    const struct {
        const char* member;
        const char* args;
    } cases[] = {
        {"OpenSetup", "('/tmp/x.zvs', <@a{sv} {}>)"},
        {"SaveSetup", "(<@a{sv} {}>,)"},
        {"NewSetup", "(<@a{sv} {}>,)"},
        {"InvokeAction", "('actions/fileNew', <@a{sv} {}>)"},
        {"EnumerateWindows", "(<@a{sv} {}>,)"},
        {"GenerateHelpInfo", "(<@a{sv} {}>,)"},
        {"TakeScreenShot", "(<@a{sv} {}>,)"},
        {"Click", "(<{'id': <5>}>,)"},
        {"Keyboard", "(<{'key': <'Ctrl+S'>}>,)"},
        {"FocusWindow", "(<@a{sv} {}>,)"},
        {"GetProperty", "(<@a{sv} {}>, 'applicationTitle')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(c.member, c.args).errorName(), "ZarnVanticStudio.Error.Pointer") << c.member;
    EXPECT_EQ(bus.get(":1.1", kApp, "Visible").errorName(), "ZarnVanticStudio.Error.Pointer");
}

TEST_F(ComApplicationTest, VersionModulePathAndLastErrorNeedNoWindow)
{
    const pa::Outcome version = bus.get(":1.1", kApp, "Version");
    ASSERT_TRUE(version.ok()) << version.message();
    EXPECT_NE(version.replyText().find('.'), std::string::npos);
    const pa::Outcome path = bus.get(":1.1", kApp, "ModulePath");
    ASSERT_TRUE(path.ok());
    EXPECT_NE(path.replyText().find('/'), std::string::npos);
}

TEST_F(ComApplicationTest, TheLastErrorLastsUntilTheNextOutermostCall)
{
    // The failing call leaves its message behind as the last error, which the property reads below
    // pick up.
    const pa::Outcome failed = call("OpenSetup", "('/tmp/x.zvs', <@a{sv} {}>)");
    EXPECT_EQ(failed.message(), "The main window is not there.");
    // Reading it does not empty it.
    EXPECT_EQ(bus.get(":1.1", kApp, "LastErrorString").replyText(), "'The main window is not there.'");
    EXPECT_EQ(bus.get(":1.1", kApp, "LastErrorString").replyText(), "'The main window is not there.'");
    // A successful call empties the text as well: it is cleared because a new outermost call
    // begins, not because another error replaces it.
    ASSERT_TRUE(call("CreateOptionsMap").ok());
    EXPECT_EQ(bus.get(":1.1", kApp, "LastErrorString").replyText(), "''");
}

TEST_F(ComApplicationTest, ANestedCallKeepsTheOuterCallsText)
{
    {
        // Frames nest: each live one adds one to the message box suppress count, so two give 2,
        // and the outermost one clears the old error text when it starts. The inner frame must
        // leave "outer text" alone, or a nested call would wipe the error of the call around it.
        CallFrame outer;
        msgbox::setAutomationLastError(u"outer text");
        {
            CallFrame inner;
            EXPECT_EQ(msgbox::automationLastError(), u"outer text");
            EXPECT_EQ(msgbox::messageBoxSuppressCount(), 2);
        }
    }
    EXPECT_EQ(msgbox::messageBoxSuppressCount(), 0);
    // Ending the outer frame does not clear the text, so that a client can still read it; the
    // start of this next outermost frame does.
    CallFrame next;
    EXPECT_TRUE(msgbox::automationLastError().empty());
}

TEST_F(ComApplicationTest, FileOptionsStartFromSixAndFollowTheBooleans)
{
    // The result is a set of bits that starts from 6, that is 2 | 4. Setting allowFileOverwrite
    // adds 1 and gives 7; turning silentFileOverwrite and discardModifiedFiles off takes away 2
    // and 4 and gives 0; the last two options add 8 and 16 and give 30. The integer 1 and the text
    // 'true' are taken as true as well.
    const struct {
        const char* options;
        unsigned expected;
    } cases[] = {
        {"@a{sv} {}", 6},
        {"{'allowFileOverwrite': <true>}", 7},
        {"{'silentFileOverwrite': <false>, 'discardModifiedFiles': <false>}", 0},
        {"{'promptSaveModified': <true>, 'updateRecentFiles': <true>}", 6 | 8 | 16},
        {"{'allowFileOverwrite': <1>}", 7},
        {"{'allowFileOverwrite': <'true'>}", 7},
    };
    for (const auto& c : cases) {
        // g_variant_new_parsed returns a floating reference and aborts on text it can't parse.
        // Sinking it makes the test an owner, which the unref below gives up once the value has
        // been converted.
        GVariant* v = g_variant_ref_sink(g_variant_new_parsed(c.options));
        const pa::Arg arg = pa::argFromVariant(v);
        g_variant_unref(v);
        pa::Call call;
        call.server = &server;
        EXPECT_EQ(readFileOptions(Options(arg, call, {}, "test")), c.expected) << c.options;
    }
    pa::Call call;
    // An argument that is no map, here the integer 3, counts as no options and leaves the starting
    // value of 6.
    EXPECT_EQ(readFileOptions(Options(pa::Arg(zarn::Variant(3)), call, {}, "test")), 6u);
    // Outside any scope the current options are 25, that is 1 | 8 | 16, and not the 6 that
    // readFileOptions starts from.
    EXPECT_EQ(currentFileOptions(), 25u);
    {
        // A scope puts its value in force until it ends and then restores the one before it, so
        // scopes must end in reverse order: 25, 6, 1, 6, 25.
        FileOptionsScope scope(6);
        EXPECT_EQ(currentFileOptions(), 6u);
        {
            FileOptionsScope inner(1);
            EXPECT_EQ(currentFileOptions(), 1u);
        }
        EXPECT_EQ(currentFileOptions(), 6u);
    }
    EXPECT_EQ(currentFileOptions(), 25u);
}

TEST_F(ComApplicationTest, BadOptionsAnswerInvalidArgWithAText)
{
    const struct {
        const char* member;
        const char* args;
        const char* text;
    } cases[] = {
        {"Click", "(<{'bogus': <1>}>,)", "Unknown option \"bogus\" for Click."},
        {"Keyboard", "(<{'deferred': <'perhaps'>}>,)", "The option \"deferred\" must be a boolean."},
        {"Click", "(<{'x': <'left'>}>,)", "The option \"x\" must be an integer."},
        {"SaveSetup", "(<{'allowFileOverwrite': <'sometimes'>}>,)", "The option \"allowFileOverwrite\" must be a boolean."},
        {"SaveSetup", "(<objectpath '/ZarnVanticStudio/OptionsMap/99'>,)",
         "\"/ZarnVanticStudio/OptionsMap/99\" is not an options map of this client."},
    };
    // There is no main window here either, so getting InvalidArg and not Pointer shows that
    // options are checked before the window is looked for. The same text must reach the caller and
    // the last error.
    for (const auto& c : cases) {
        const pa::Outcome r = call(c.member, c.args);
        EXPECT_EQ(r.errorName(), "ZarnVanticStudio.Error.InvalidArg") << c.args;
        EXPECT_EQ(r.message(), c.text) << c.args;
        EXPECT_EQ(bus.get(":1.1", kApp, "LastErrorString").replyText(), std::string("'") + c.text + "'");
    }
}

// The limit of "text" counts what the user sees as characters: ten emoji
// among 22 letters are 32 characters (42 UTF-16 units) and pass it; one
// letter more is refused, and the refusal counts the same way.
TEST_F(ComApplicationTest, KeyboardCountsCharactersAsTheUserSeesThem)
{
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += emoji;
    // The text is pasted between single quotes into GVariant text, so it must not contain an
    // apostrophe or a backslash.
    const auto keyboard = [&](const std::string& text) {
        return call("Keyboard", "(<{'name': <'ZarnVanticStudio'>, 'text': <'" + text + "'>}>,)");
    };
    // Taken: what stops it then is the missing main window.
    const pa::Outcome taken = keyboard(std::string(22, 'a') + ten);
    EXPECT_EQ(taken.errorName(), "ZarnVanticStudio.Error.Pointer") << taken.message();
    EXPECT_EQ(taken.message(), "The main window is not there.");
    // 23 letters and 10 emoji make 33 characters, one over the limit, although they take 43 UTF-16
    // units; the message has to name 33.
    const pa::Outcome refused = keyboard(std::string(23, 'a') + ten);
    EXPECT_EQ(refused.errorName(), "ZarnVanticStudio.Error.InvalidArg");
    EXPECT_EQ(refused.message().rfind("The option \"text\" holds 33 characters; a call types at most 32", 0), 0u)
        << refused.message();

    // Counting code points would fail here too: the flag is two code points and the joined emoji
    // three, yet each counts as one. An accent that follows its letter adds nothing, so the fourth
    // case gives 3.
    const struct {
        const char* text;
        std::size_t characters;
    } cases[] = {
        {"abc", 3},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 2},                                  // two emoji
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},                                  // a thumb with its skin tone
        {"e\xCC\x81t\xC3\xA9", 3},                                                  // e and its accent, t, e-acute
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},                                  // a flag
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 1},                      // joined with a zero-width joiner
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedCharacterCount(zarn::fromUtf8(c.text)), c.characters) << c.text;
}

TEST_F(ComApplicationTest, AnOptionsMapHoldsNamedValuesForItsClient)
{
    const pa::Outcome made = call("CreateOptionsMap");
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made.replyText(), "('/ZarnVanticStudio/OptionsMap/1',)");
    const std::string map = "/ZarnVanticStudio/OptionsMap/1";
    // Reading a name that was never set is an error and not an empty value.
    EXPECT_EQ(call("GetProperty", "('deferred',)", map).errorName(), "ZarnVanticStudio.Error.MemberNotFound");
    ASSERT_TRUE(call("SetProperty", "('x', <1>)", map).ok());
    // Setting a name again replaces its value and may change its type, here from an integer to a
    // double.
    ASSERT_TRUE(call("SetProperty", "('x', <2.5>)", map).ok());
    EXPECT_EQ(call("GetProperty", "('x',)", map).replyText(), "(<2.5>,)");
    EXPECT_EQ(call("SetProperty", "('o', <objectpath '/x'>)", map).errorName(), "ZarnVanticStudio.Error.InvalidArg");
    // One entry shows both that "x" was replaced and not added twice, and that the refused object
    // path was not stored.
    EXPECT_EQ(server.findAs<ComOptionsMap>(map)->values().size(), 1u);
    // Another client neither reads it nor passes it as its options.
    EXPECT_EQ(call("GetProperty", "('x',)", map, ":1.2").errorName(), "ZarnVanticStudio.Error.InvalidArg");
    EXPECT_EQ(call("SaveSetup", "(<objectpath '/ZarnVanticStudio/OptionsMap/1'>,)", kApp, ":1.2").errorName(),
              "ZarnVanticStudio.Error.InvalidArg");
    // Its own client's options come from it.
    pa::Call own;
    // A map is looked up on the server by path and must belong to the sender, so a call built by
    // hand needs both fields.
    own.server = &server;
    own.sender = ":1.1";
    call("SetProperty", "('allowFileOverwrite', <true>)", map);
    // The map still holds "x" from above, so that name is passed as one to accept beside the file
    // options. The stored allowFileOverwrite turns 6 into 7.
    EXPECT_EQ(readFileOptions(Options(pa::Arg::object(map), own, {"x"}, "test")), 7u);
    // When a client leaves the bus, the objects it owns go with it, and calls on their old paths
    // then answer MemberNotFound.
    bus.leave(":1.1");
    EXPECT_EQ(server.find(map), nullptr);
    EXPECT_EQ(call("Release", "()", map).errorName(), "ZarnVanticStudio.Error.MemberNotFound");
}

// A job the test ends by hand.
class HandJob : public Job {
public:
    double progress() const override { return progress_; }
    // Only records the request; the job goes on until the test calls end().
    void cancel() override { cancelled = true; }
    zarn::String errorText() const override { return error_; }
    // Returns at once instead of blocking, so a test has to call end() before it waits.
    bool wait() override { return state().load() == Succeeded; }
    bool cancelAndWait() override { return true; }
    // The error text and the state are set before the signal goes out, so a listener that reads
    // the job from its handler finds both in place.
    void end(int32_t state, const zarn::String& error = {})
    {
        error_ = error;
        setState(state);
        finished.emit();
    }
    double progress_ = 0.5;
    bool cancelled = false;
    zarn::String error_;
};

TEST_F(ComApplicationTest, AJobReportsItsStateMessagesAndEnd)
{
    auto job = std::make_shared<HandJob>();
    // The wrapper is made before the messages are sent, because it gathers them from the job's
    // signal as they arrive.
    server.add("/job", std::make_shared<ComJob>(job), ":1.1");
    job->message.emit(zarn::logging::Level::Info, u"Opening display driver");
    job->message.emit(zarn::logging::Level::Error, u"No reply");
    // A level outside the known ones gets an empty name, but its message is kept: the line reads
    // ": odd".
    job->message.emit(static_cast<zarn::logging::Level>(9), u"odd");
    // Messages are joined by line feeds with none at the end. The doubled backslash is there
    // because GVariant text prints a line feed as an escape.
    EXPECT_EQ(bus.get(":1.1", "/job", "AllMessages").replyText(), "'Info: Opening display driver\\nError: No reply\\n: odd'");
    EXPECT_EQ(bus.get(":1.1", "/job", "Progress").replyText(), "0.5");
    EXPECT_EQ(bus.get(":1.1", "/job", "Completed").replyText(), "0");
    EXPECT_TRUE(call("Cancel", "()", "/job").ok());
    EXPECT_TRUE(job->cancelled);
    // An aborted job counts as both completed and failed, and Wait turns it into a Fail error that
    // carries the job's own text.
    job->end(Job::Aborted, u"Upload setup aborted");
    EXPECT_EQ(bus.get(":1.1", "/job", "Completed").replyText(), "1");
    EXPECT_EQ(bus.get(":1.1", "/job", "Failed").replyText(), "1");
    const pa::Outcome waited = call("Wait", "()", "/job");
    EXPECT_EQ(waited.errorName(), "ZarnVanticStudio.Error.Fail");
    EXPECT_EQ(waited.message(), "Upload setup aborted");

    auto done = std::make_shared<HandJob>();
    server.add("/done", std::make_shared<ComJob>(done), ":1.1");
    done->end(Job::Succeeded);
    EXPECT_TRUE(call("Wait", "()", "/done").ok());
    EXPECT_EQ(bus.get(":1.1", "/done", "Failed").replyText(), "0");
    EXPECT_EQ(bus.get(":1.1", "/done", "Error").replyText(), "''");
    EXPECT_EQ(bus.get(":1.1", "/done", "AllMessages").replyText(), "''");

    // A wrapper without a job can still be put on the server; its calls and properties answer
    // Pointer instead of reaching through the null pointer.
    server.add("/none", std::make_shared<ComJob>(nullptr), ":1.1");
    EXPECT_EQ(call("Wait", "()", "/none").errorName(), "ZarnVanticStudio.Error.Pointer");
    EXPECT_EQ(bus.get(":1.1", "/none", "Progress").errorName(), "ZarnVanticStudio.Error.Pointer");
}

// Offers whatever factories the test has put in, so that the set of devices can change between two
// enumerations.
class FixedEnumerator : public Display::DriverEnumerator {
public:
    // Copies the factories into a new result, so a result handed out earlier is not changed when
    // the test clears the vector.
    Result enumerate() override
    {
        Result r;
        for (auto& f : factories)
            r.factories->push_back(f);
        return r;
    }
    std::vector<std::shared_ptr<Display::DriverFactory>> factories;
};

TEST_F(ComApplicationTest, TheDeviceListChangesOnlyAtRefresh)
{
    auto enumerator = std::make_shared<FixedEnumerator>();
    enumerator->factories.push_back(std::make_shared<Display::FakeDriverFactory>(
        std::make_shared<Display::testing::FakeDriverInfo>()));
    // The enumerator is shared by the whole process, so it is set before the list is created and
    // taken out again at the end of the test.
    Display::setDriverEnumerator(enumerator);
    const pa::Outcome made = call("CreateDeviceList");
    ASSERT_TRUE(made.ok()) << made.message();
    const std::string list = "/ZarnVanticStudio/DeviceList/1";
    EXPECT_EQ(bus.get(":1.1", list, "Count").replyText(), "1");
    EXPECT_EQ(call("UsbVidAt", "(0,)", list).replyText(), "(4660,)");
    // The product identifier, whatever its help text says.
    EXPECT_EQ(call("UsbPidAt", "(0,)", list).replyText(), "(66,)");
    // With one device the only valid index is 0: these are the index just below, the one just past
    // the end and the largest 32-bit integer.
    const struct {
        const char* args;
    } bad[] = {{"(-1,)"}, {"(1,)"}, {"(2147483647,)"}};
    for (const auto& b : bad)
        EXPECT_EQ(call("NameAt", b.args, list).errorName(), "ZarnVanticStudio.Error.InvalidArg") << b.args;
    // The source is empty from here on, but the list keeps what it found when it was created.
    // Count stays 1 and Get(0) still works until Refresh enumerates again and brings Count to 0.
    enumerator->factories.clear();
    EXPECT_EQ(bus.get(":1.1", list, "Count").replyText(), "1");
    const pa::Outcome device = call("Get", "(0,)", list);
    ASSERT_TRUE(device.ok());
    ASSERT_TRUE(call("Refresh", "()", list).ok());
    EXPECT_EQ(bus.get(":1.1", list, "Count").replyText(), "0");
    // The device keeps its display after the list moved on.
    EXPECT_EQ(bus.get(":1.1", "/ZarnVanticStudio/Device/1", "UsbPid").replyText(), "66");
    Display::setDriverEnumerator(nullptr);
}

TEST_F(ComApplicationTest, CanPortsListWhatTheAdaptersOffer)
{
    // Replaces the real search for adapters, so the result does not depend on the hardware or
    // drivers of the machine. The last field of each entry marks a virtual channel.
    zarn::setCanPortLister([] {
        zarn::CanPortListing listing;
        listing.kvaser.push_back({0, u"Kvaser Leaf", false});
        listing.kvaser.push_back({1, u"Kvaser Virtual", true});
        return listing;
    });
    const pa::Outcome made = call("ListCANPorts");
    ASSERT_TRUE(made.ok()) << made.message();
    const std::string ports = "/ZarnVanticStudio/CANPorts/1";
    // The virtual channel is left out until it is included.
    EXPECT_EQ(bus.get(":1.1", ports, "Count").replyText(), "2");
    EXPECT_EQ(call("NameAt", "(uint32 0,)", ports).replyText(), "('Kvaser Leaf',)");
    EXPECT_EQ(call("NameAt", "(uint32 1,)", ports).replyText(), "('CAN over UDP',)");
    EXPECT_NE(call("IdentifierAt", "(uint32 0,)", ports).replyText().find("<port>"), std::string::npos);
    EXPECT_EQ(call("NameAt", "(uint32 2,)", ports).errorName(), "ZarnVanticStudio.Error.InvalidArg");
    EXPECT_EQ(bus.get(":1.1", ports, "IncludeKvaserVirtual").replyText(), "0");
    // The switch alone does not rebuild the list: Count stays 2 until Refresh, which then adds the
    // virtual channel and makes it 3.
    ASSERT_TRUE(bus.set(":1.1", ports, "IncludeKvaserVirtual", "1").ok());
    EXPECT_EQ(bus.get(":1.1", ports, "Count").replyText(), "2");
    ASSERT_TRUE(call("Refresh", "()", ports).ok());
    EXPECT_EQ(bus.get(":1.1", ports, "Count").replyText(), "3");
    // An empty function takes the test's lister out again, since it would otherwise stay in force
    // for later tests.
    zarn::setCanPortLister({});
}

// Needs no fixture, because keyboardKeys turns a value into key codes without a server or a
// window.
TEST(KeyboardKeysTest, KeyTextsAndCodes)
{
    // Keys come out in the order they are written, modifiers first and a letter as its capital's
    // code, so "Ctrl+S" gives WXK_CONTROL and then 'S'. A number is taken as a key code as it
    // stands, and a null value means no keys.
    const struct {
        zarn::Variant key;
        std::vector<int> keys;
    } cases[] = {
        {zarn::Variant(u"Ctrl+S"), {WXK_CONTROL, 'S'}},
        {zarn::Variant(u"Alt+Shift+F4"), {WXK_ALT, WXK_SHIFT, WXK_F4}},
        {zarn::Variant(u"Ctrl+Shift+S"), {WXK_CONTROL, WXK_SHIFT, 'S'}},
        {zarn::Variant(65), {65}},
        {zarn::Variant(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vantic::automation::keyboardKeys(c.key), c.keys) << zarn::toUtf8(c.key.toString());
    // Empty text is an error although a null value is not. An unknown name, nothing after the plus
    // sign, the numbers 0 and 70000 and a very long text are refused too.
    const zarn::Variant bad[] = {zarn::Variant(u"Ctrl+Nope"), zarn::Variant(u""), zarn::Variant(u"Ctrl+"),
                                 zarn::Variant(0), zarn::Variant(70000), zarn::Variant(zarn::String(100000, u'A'))};
    // The failure message is cut to 20 characters because one of the texts is 100000 long.
    for (const auto& b : bad)
        EXPECT_THROW(vantic::automation::keyboardKeys(b), pa::AutomationError) << zarn::toUtf8(b.toString()).substr(0, 20);
}

} // namespace
