// A second start hands its file to the instance that holds the lock, over a
// private session bus, and answers what became of it: handed over, refused,
// unanswered, or no instance any more, when this start runs as the program.

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "automation/ComApplicationFactory.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationServer.h"
#include "platform/automation/SessionBus.h"
#include "startup/InstanceLock.h"
#include "automation/SecondStart.h"
#include "zarn/testing/TestSupport.h"

namespace pa = platform::automation;

namespace {

// The running instance's IPC object as the second start sees it: what it was
// asked, or its refusal.
class RunningInstanceIpc : public pa::AutomationObject {
public:
    const std::string& interfaceXml() const override
    {
        static const std::string xml = std::string("<interface name='") + vantic::automation::kIpcInterface +
                                       "'><method name='Raise'/>"
                                       "<method name='OpenFile'><arg type='s' name='path' direction='in'/></method>"
                                       "</interface>";
        return xml;
    }
    std::vector<pa::Arg> invoke(const pa::Call& call) override
    {
        if (!refusal.empty())
            throw pa::AutomationError(pa::ErrorCode::Fail, refusal);
        asked.push_back(call.member + (call.args.empty() ? "" : " " + zarn::toUtf8(call.args.at(0).value.toString())));
        return {};
    }
    std::string refusal;
    std::vector<std::string> asked;
};

struct SecondStartCase {
    const char* name;
    std::vector<zarn::String> files;
    // The holder serves the bus name; refuses with this text when not empty.
    bool served;
    const char* refusal;
    // The holder has ended before the second start asks.
    bool holderGone;
    SecondStartOutcome::Kind kind;
    std::vector<std::string> asked;
    // The text of a failure, after "Studio is already running, but ".
    const char* error;
};

void PrintTo(const SecondStartCase& c, std::ostream* out)
{
    *out << c.name;
}

class SecondStartTest : public ::testing::TestWithParam<SecondStartCase> {
protected:
    SecondStartTest()
    {
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
    }
    ~SecondStartTest() override
    {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }
    std::string address() const { return g_test_dbus_get_bus_address(bus_); }

    GTestDBus* bus_ = nullptr;
};

TEST_P(SecondStartTest, AnswersWhatBecameOfTheFile)
{
    const SecondStartCase& c = GetParam();
    zarn::test::TempDir folder{"second-start"};
    auto holder = std::make_unique<InstanceLock>(folder.root());
    ASSERT_TRUE(holder->held());
    InstanceLock second(folder.root());
    ASSERT_TRUE(second.heldByAnother());

    pa::AutomationServer server;
    auto ipc = std::make_shared<RunningInstanceIpc>();
    ipc->refusal = c.refusal;
    server.add(vantic::automation::kIpcPath, ipc);
    pa::SessionBus running(server, address());
    bool owned = false;
    if (c.served) {
        running.requestName(pa::kBusName, [&](bool on) { owned = on; });
        while (!owned)
            g_main_context_iteration(nullptr, TRUE);
    }
    if (c.holderGone)
        holder.reset();

    std::atomic<bool> finished = false;
    SecondStartOutcome outcome;
    std::thread start([&] {
        outcome = handToRunningInstance(second, c.files, u"Studio", std::chrono::milliseconds(0), address());
        finished = true;
        g_main_context_wakeup(nullptr);
    });
    // The running instance answers in this thread's main context.
    while (!finished)
        g_main_context_iteration(nullptr, TRUE);
    start.join();

    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(ipc->asked, c.asked);
    EXPECT_EQ(zarn::toUtf8(outcome.error), *c.error ? std::string("Studio is already running, but ") + c.error : "");
    EXPECT_EQ(second.held(), c.kind == SecondStartOutcome::First);
}

const std::string kHere = std::filesystem::current_path().string();

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondStartTest,
    ::testing::Values(
        // A relative name is this start's: the running instance gets it whole.
        SecondStartCase{"FileHandedOver", {u"laps/race.zvs", u"other.zvs"}, true, "", false,
                        SecondStartOutcome::HandedOver, {"OpenFile " + kHere + "/laps/race.zvs"}, ""},
        SecondStartCase{"NoFileRaises", {}, true, "", false, SecondStartOutcome::HandedOver, {"Raise"}, ""},
        SecondStartCase{"Refused", {u"/tmp/race.zvs"}, true, "the window is closing", false,
                        SecondStartOutcome::Failed, {},
                        "\"/tmp/race.zvs\" could not be handed to it: the window is closing "
                        "(ZarnVanticStudio.Error.Fail)"},
        // Still starting: the bus name is not served yet.
        SecondStartCase{"NotAnswering", {}, false, "", false, SecondStartOutcome::Failed, {},
                        "it could not be asked to show its window: it did not answer on the session bus within 0 "
                        "seconds"},
        SecondStartCase{"HolderGone", {u"/tmp/race.zvs"}, false, "", true, SecondStartOutcome::First, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
