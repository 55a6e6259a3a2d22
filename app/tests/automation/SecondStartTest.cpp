// A second start hands its file to the instance that holds the lock, over a
// private session bus, and answers what became of it: handed over once that
// instance took it, refused, unanswered, or no instance any more, when this
// start runs as the program. Where it must wait it says so, once.

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "automation/SecondStart.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationServer.h"
#include "platform/automation/HandOverBus.h"
#include "platform/automation/SessionBus.h"
#include "startup/InstanceLock.h"
#include "zarn/testing/TestSupport.h"

namespace pa = platform::automation;

namespace {

// What the running instance does with a request.
enum class Holder {
    // Takes it at once.
    Takes,
    // Takes it once the second start has said that it waits.
    TakesLater,
    // Refuses it with an error of its own.
    Refuses,
    // Drops it unanswered and ends, giving up its lock.
    Ends,
    // Keeps it and never answers (a dialog of its own waits for the user).
    Keeps,
    // Serves no hand-over at all (still starting).
    NotServing,
    // Gone before the second start asks.
    Gone,
    // Runs without a session bus and has noted so in its lock file.
    NoBus,
};

// The hand-over's object of a holder that refuses every request.
class RefusingHandOver : public pa::AutomationObject {
public:
    explicit RefusingHandOver(std::vector<std::string>& asked) : asked_(asked) {}
    const std::string& interfaceXml() const override
    {
        static const std::string xml = std::string("<interface name='") + pa::kHandOverInterface +
                                       "'><method name='Raise'/>"
                                       "<method name='OpenFile'><arg type='s' name='path' direction='in'/></method>"
                                       "</interface>";
        return xml;
    }
    std::vector<pa::Arg> invoke(const pa::Call& call) override
    {
        asked_.push_back(call.member + (call.args.empty() ? "" : " " + zarn::toUtf8(call.args.at(0).value.toString())));
        throw pa::AutomationError(pa::ErrorCode::Fail, "the window is closing");
    }

private:
    std::vector<std::string>& asked_;
};

struct SecondStartCase {
    const char* name;
    std::vector<zarn::String> files;
    Holder holder;
    SecondStartOutcome::Kind kind;
    std::vector<std::string> asked;
    // The text of a failure, after "Studio is already running, but ".
    const char* error;
    // What the second start said while it waited, each line once.
    std::vector<std::string> said;
    // How long it waits for an instance that takes no requests.
    int waitMs = 0;
    // How long it waits for the answer to a request the instance has.
    int answerMs = 60000;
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

const std::string kHere = std::filesystem::current_path().string();

TEST_P(SecondStartTest, AnswersWhatBecameOfTheFile)
{
    const SecondStartCase& c = GetParam();
    zarn::test::TempDir folder{"second-start"};
    auto holder = std::make_unique<InstanceLock>(folder.root());
    ASSERT_TRUE(holder->held());
    InstanceLock second(folder.root());
    ASSERT_TRUE(second.heldByAnother());

    std::vector<std::string> asked;
    std::shared_ptr<pa::HandOverRequest> kept;
    std::unique_ptr<pa::HandOverBus> running;
    // A holder that refuses answers with an error of its own.
    pa::AutomationServer refusing;
    std::unique_ptr<pa::SessionBus> refusingBus;
    if (c.holder == Holder::Refuses) {
        refusing.add(pa::kHandOverPath, std::make_shared<RefusingHandOver>(asked));
        refusingBus = std::make_unique<pa::SessionBus>(refusing, address());
        bool owned = false;
        refusingBus->requestName(pa::kHandOverBusName, [&](bool on) { owned = on; });
        while (!owned)
            g_main_context_iteration(nullptr, TRUE);
    } else if (c.holder != Holder::NotServing && c.holder != Holder::Gone && c.holder != Holder::NoBus) {
        running = std::make_unique<pa::HandOverBus>(
            [&](std::shared_ptr<pa::HandOverRequest> request) {
                asked.push_back(request->kind() == pa::HandOverRequest::Kind::Raise ? "Raise"
                                                                                     : "OpenFile " + request->path());
                if (c.holder == Holder::Takes)
                    request->accept();
                else
                    kept = std::move(request);
            },
            nullptr, address());
        while (!running->ownsName())
            g_main_context_iteration(nullptr, TRUE);
    }
    if (c.holder == Holder::Gone)
        holder.reset();
    if (c.holder == Holder::NoBus) {
        ASSERT_TRUE(holder->setHolderNote(u"No session bus: DBUS_SESSION_BUS_ADDRESS is \"disabled:\", which cannot "
                                          u"be reached: Unknown or unsupported transport"));
    }

    std::mutex saying;
    std::vector<std::string> said;
    std::atomic<bool> finished = false;
    SecondStartOutcome outcome;
    std::thread start([&] {
        outcome = handToRunningInstance(
            second, c.files, u"Studio",
            [&](const zarn::String& text) {
                const std::lock_guard lock(saying);
                said.push_back(zarn::toUtf8(text));
                g_main_context_wakeup(nullptr);
            },
            std::chrono::milliseconds(c.waitMs), address(), std::chrono::milliseconds(c.answerMs));
        finished = true;
        g_main_context_wakeup(nullptr);
    });
    // The running instance answers in this thread's main context.
    while (!finished) {
        g_main_context_iteration(nullptr, TRUE);
        const std::lock_guard lock(saying);
        if (kept && !said.empty()) {
            if (c.holder == Holder::TakesLater) {
                kept->accept();
            } else if (c.holder == Holder::Ends) {
                // As the program ends: its window drops what waits, then it
                // leaves the bus, then its lock goes with the process.
                kept.reset();
                running.reset();
                holder.reset();
            }
            if (c.holder != Holder::Keeps)
                kept.reset();
        }
    }
    start.join();

    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(zarn::toUtf8(outcome.error), *c.error ? std::string("Studio is already running, but ") + c.error : "");
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(second.held(), c.kind == SecondStartOutcome::First);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondStartTest,
    ::testing::Values(
        // A relative name is this start's: the running instance gets it whole.
        SecondStartCase{"FileHandedOver",
                        {u"laps/race.zvs", u"other.zvs"},
                        Holder::Takes,
                        SecondStartOutcome::HandedOver,
                        {"OpenFile " + kHere + "/laps/race.zvs"},
                        "",
                        {}},
        SecondStartCase{"NoFileRaises", {}, Holder::Takes, SecondStartOutcome::HandedOver, {"Raise"}, "", {}},
        SecondStartCase{"FileWaitsUntilTaken",
                        {u"/tmp/race.zvs"},
                        Holder::TakesLater,
                        SecondStartOutcome::HandedOver,
                        {"OpenFile /tmp/race.zvs"},
                        "",
                        {"Studio is already running and is busy or waits for an answer in one of its windows; "
                         "\"/tmp/race.zvs\" opens there as soon as it is free."}},
        SecondStartCase{"Refused",
                        {u"/tmp/race.zvs"},
                        Holder::Refuses,
                        SecondStartOutcome::Failed,
                        {"OpenFile /tmp/race.zvs"},
                        "\"/tmp/race.zvs\" could not be handed to it: the window is closing "
                        "(ZarnVanticStudio.Error.Fail)",
                        {}},
        // It ends without taking the file: this start runs and opens it.
        SecondStartCase{"HolderEndsFirst",
                        {u"/tmp/race.zvs"},
                        Holder::Ends,
                        SecondStartOutcome::First,
                        {"OpenFile /tmp/race.zvs"},
                        "",
                        {"Studio is already running and is busy or waits for an answer in one of its windows; "
                         "\"/tmp/race.zvs\" opens there as soon as it is free.",
                         "Studio is ending; \"/tmp/race.zvs\" opens once it has ended."},
                        30000},
        // It keeps the request unanswered: this start gives up after its
        // bound and says why and what becomes of the file.
        SecondStartCase{"NoAnswerWithinTheBound",
                        {u"/tmp/race_2.zvs"},
                        Holder::Keeps,
                        SecondStartOutcome::Failed,
                        {"OpenFile /tmp/race_2.zvs"},
                        "it did not take \"/tmp/race_2.zvs\" within 1 seconds: it is busy or waits for an answer "
                        "in one of its windows. The file opens there once it is free; should Studio end first, open "
                        "the file again.",
                        {"Studio is already running and is busy or waits for an answer in one of its windows; "
                         "\"/tmp/race_2.zvs\" opens there as soon as it is free."},
                        0,
                        1000},
        SecondStartCase{"NoAnswerToRaiseWithinTheBound",
                        {},
                        Holder::Keeps,
                        SecondStartOutcome::Failed,
                        {"Raise"},
                        "it did not show its window within 1 seconds: it is busy or waits for an answer in one of "
                        "its windows.",
                        {"Studio is already running and is busy or waits for an answer in one of its windows; its "
                         "window comes forward as soon as it is free."},
                        0,
                        1000},
        // Still starting: the hand-over is not served yet.
        SecondStartCase{"NotAnswering",
                        {},
                        Holder::NotServing,
                        SecondStartOutcome::Failed,
                        {},
                        "it could not be asked to show its window: it did not answer on the session bus within 0 "
                        "seconds",
                        {"Studio is already running but does not take requests yet (it is starting or ending); "
                         "waiting up to 0 seconds for its window."}},
        // It will never serve the hand-over: said at once, with its reason,
        // instead of waiting out the bound as for a start.
        SecondStartCase{"HolderWithoutABus",
                        {u"/tmp/race_2.zvs"},
                        Holder::NoBus,
                        SecondStartOutcome::Failed,
                        {},
                        "\"/tmp/race_2.zvs\" could not be handed to it: it takes no requests from later starts (No "
                        "session bus: DBUS_SESSION_BUS_ADDRESS is \"disabled:\", which cannot be reached: Unknown or "
                        "unsupported transport)",
                        {},
                        60000},
        SecondStartCase{"HolderWithoutABusRaises",
                        {},
                        Holder::NoBus,
                        SecondStartOutcome::Failed,
                        {},
                        "it could not be asked to show its window: it takes no requests from later starts (No "
                        "session bus: DBUS_SESSION_BUS_ADDRESS is \"disabled:\", which cannot be reached: Unknown or "
                        "unsupported transport)",
                        {},
                        60000},
        SecondStartCase{"HolderGone", {u"/tmp/race.zvs"}, Holder::Gone, SecondStartOutcome::First, {}, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
