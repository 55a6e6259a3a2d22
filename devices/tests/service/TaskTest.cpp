/*
 * Drives tasks through their whole life against a scripted driver. start() posts the first step to
 * the service thread, the driver call runs there, and its continuation comes back to the test
 * thread, where it posts the next step or calls finish. TestTask makes the protected steps
 * callable and has a hook after several of them, so a test can extend the chain, cancel it or
 * throw inside it. DriverScript sets the answers and records the calls, and the fixture collects
 * the messages. In the numeric states, 3 is success, 4 failure and 5 an abort.
 */
#include <gtest/gtest.h>

#include <setup/document/SetupModel.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devices/service/DriverService.h"
#include "devices/service/DriverServiceThread.h"
#include "devices/transport/Stream.h"
#include "devices/service/Task.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

using Display::DeviceInfo;
using Display::Driver;
using Display::Error;
using Display::TaskArgs;
using Display::testing::DriverScript;
using Display::testing::ScriptedDriverFactory;
using Display::testing::FakeDriverInfo;
using Display::testing::FakeTaskCallback;
using Display::testing::Gate;
using zarn::logging::Level;

// A task whose chain each test puts together from the common steps.
class TestTask : public Display::Task {
public:
    using Task::Task;
    using Hook = std::function<void(TestTask&)>;

    // Nothing but the hook moves the task on from its step. A test that calls wait() must fill in
    // each hook its chain reaches and end in finish, or the wait has nothing to end it.
    Hook onStart;
    Hook onAfterEraseLog;
    Hook onAfterBootCode;
    Hook onAfterDeviceInfo;
    // The steps reached, in order. A name is added even when no hook is set, so an empty list
    // proves that the chain broke off earlier.
    std::vector<std::string> hooks;
    bool setupVectorFonts = false;

    void start() override
    {
        logStart();
        if (onStart)
            onStart(*this);
    }

    using Task::addStream;
    using Task::asyncOpenDriver;
    using Task::driverCall;
    using Task::eraseLogger;
    using Task::eraseLoggerIfNotEmpty;
    using Task::finish;
    using Task::getBootCodeVersion;
    using Task::getDeviceInfo;
    using Task::postCommand;
    using Task::vectorFontsSupported;
    using Task::waitForDeviceReady;

protected:
    void afterEraseLog() override { call("afterEraseLog", onAfterEraseLog); }
    void afterGetBootCodeVersion() override { call("afterGetBootCodeVersion", onAfterBootCode); }
    void afterGetDeviceInfo() override { call("afterGetDeviceInfo", onAfterDeviceInfo); }
    // The flag can force a yes but not a no: while it is false, the base class decides.
    bool setupMaySupportVectorFonts() const override { return setupVectorFonts || Task::setupMaySupportVectorFonts(); }

private:
    void call(const char* name, const Hook& hook)
    {
        // Noted before the hook is called, so a hook that throws still leaves its name.
        hooks.push_back(name);
        if (hook)
            hook(*this);
    }
};

// The erase-log chain: open, check the log (asking before erasing), wait for
// the device and end with the wait's result.
void eraseLogChain(TestTask& task)
{
    task.onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.eraseLoggerIfNotEmpty(); }); };
    // The result of the wait goes straight into finish, so it alone decides the end state, even if
    // a cancel came during the wait.
    task.onAfterEraseLog = [](TestTask& t) { t.waitForDeviceReady([&t](const Error& e) { t.finish(e); }); };
}

void pumpTaskGui() { zarn::MessageDelegateServer::instance().manualDispatcher().pump(); }

// The steps before the gate go on through completions on this thread.
void pumpUntilOpen(Gate& gate)
{
    // A gate in a later step opens after the earlier continuations have run, and those need this
    // thread. Blocking in entered.wait() instead would stop the very deliveries that lead to the
    // gate.
    while (!gate.isOpen())
        pumpTaskGui();
}

class TaskTest : public zarn::test::TempDirTest {
protected:
    TaskTest() : TempDirTest("devices-task") {}

    void SetUp() override
    {
        zarn::Thread::setMainThread();
        // A default that tests replace, or reset for "no device", before they start their task.
        callback.factory = factory;
        thread.start();
    }
    void TearDown() override
    {
        // The thread goes first, so that it can't queue further completions behind the pump. One
        // test has stopped it already, so a second stop must do no harm.
        thread.stop();
        pumpTaskGui();
        zarn::Thread::clearMainThread();
    }

    std::shared_ptr<TestTask> makeTask(std::set<int> families = {})
    {
        TaskArgs args;
        args.service = &service;
        args.callback = &callback;
        args.info.title = u"Erase log";
        args.supportedFamilies = std::move(families);
        auto task = std::make_shared<TestTask>(std::move(args));
        // The tasks of a test all write to the same list, so tests that loop over cases clear it
        // before comparing.
        task->message.connect([this](Level level, const zarn::String& text) {
            lines.emplace_back(level, zarn::toUtf8(text));
        });
        return task;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& line : lines)
            out.push_back(line.second);
        return out;
    }

    // Runs the task to its end on this (the GUI) thread.
    static bool run(TestTask& task)
    {
        // On the GUI thread wait() delivers the completions itself, so no pumping is needed. It
        // returns true for a success and false for a failure or an abort.
        task.start();
        return task.wait();
    }

    // Makes the driver call of that name report through entered and then stand still until release
    // opens, which gives the test time to act in the middle of a call. The hook refers to both
    // gates, so they must live until the call is over. The lock is needed because the service
    // thread uses the script.
    void blockAt(const std::string& call, Gate& entered, Gate& release)
    {
        std::lock_guard guard(script->lock);
        script->onCall = [call, &entered, &release](const std::string& name) {
            if (name == call) {
                entered.open();
                release.wait();
            }
        };
    }

    // Declared before the thread that refers to it, so it is also destroyed after it.
    Display::DriverService service;
    Display::DriverServiceThread thread{service};
    std::shared_ptr<DriverScript> script = std::make_shared<DriverScript>();
    // The 1 is the family that FamilyCheck matches its sets against.
    std::shared_ptr<FakeDriverInfo> model = std::make_shared<FakeDriverInfo>(1);
    std::shared_ptr<ScriptedDriverFactory> factory = std::make_shared<ScriptedDriverFactory>(model, script);
    FakeTaskCallback callback;
    std::vector<std::pair<Level, std::string>> lines;
};

TEST_F(TaskTest, FinishSetsStateAndTextForEachCode)
{
    // Code 0 gives state 3, code 1 gives state 5, and each other code here gives state 4. An empty
    // text is replaced by the default of its code, so 7 reads "Driver is not open", while 12 has
    // no text of its own and falls back to "Unknown error". With code 0 a text is dropped, as
    // "ignored" shows.
    const struct {
        int32_t code;
        const char16_t* text;
        int32_t state;
        const char16_t* errorText;
        // The application log's last line: how the task ended.
        const char* logged;
    } cases[] = {
        {0, u"", 3, u"", "<Info> :Erase log completed successfully"},
        {0, u"ignored", 3, u"", "<Info> :Erase log completed successfully"},
        {1, u"", 5, u"Aborted", "<Warning> :Erase log aborted"},
        {2, u"", 4, u"Failed", "<Error> :Erase log failed"},
        {2, u"Export failed", 4, u"Export failed", "<Error> :Erase log failed"},
        {7, u"", 4, u"Driver is not open", "<Error> :Erase log failed"},
        {12, u"", 4, u"Unknown error", "<Error> :Erase log failed"},
    };
    for (const auto& c : cases) {
        const zarn::test::ScopedMemoryLogger log;
        auto task = makeTask();
        int finishedCount = 0;
        std::vector<Error> failures;
        task->finished.connect([&] {
            ++finishedCount;
            // The state must be final before finished is raised, since slots read it.
            EXPECT_EQ(task->state().load(), c.state);
        });
        task->failed.connect([&](const Error& e) { failures.push_back(e); });
        lines.clear();
        task->finish(Error(c.code, c.text));
        // The first finish counts: this one must change neither state, text nor log, and must
        // raise no signal.
        task->finish(Error(2, u"second"));
        EXPECT_EQ(task->state().load(), c.state) << c.code;
        EXPECT_EQ(task->errorText(), zarn::String(c.errorText)) << c.code;
        EXPECT_EQ(task->result().code, c.code);
        EXPECT_FALSE(task->isRunning());
        EXPECT_EQ(finishedCount, 1);
        EXPECT_EQ(task->isFinished(), true);
        // Above 3 means 4 or 5, failed or aborted.
        EXPECT_EQ(task->isFailedOrAborted(), c.state > 3);
        const std::vector<std::string> logged = log.lines();
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged.back().find(c.logged), std::string::npos) << logged.back();
        EXPECT_EQ(logged.back().find("second"), std::string::npos);
        // A success raises no failed signal and posts no message. The other codes do both, once
        // each.
        if (c.code == 0) {
            EXPECT_TRUE(failures.empty());
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(failures.size(), 1u);
            // failed carries the error as given, its text possibly empty.
            EXPECT_EQ(failures[0].text, zarn::String(c.text));
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].first, Level::Error);
            EXPECT_EQ(lines[0].second, zarn::toUtf8(zarn::String(c.errorText)));
        }
    }
}

// Whichever slot throws, the task still ends with one `finished`, and the
// exception reaches the caller of finish.
TEST_F(TaskTest, AThrowingSlotStillEndsTheTaskWithFinishedOnce)
{
    enum Thrower { Message, Failed, Finished };
    // No row lets the message slot throw on success, because a successful finish posts no message
    // and the slot would never be called.
    const struct {
        const char* name;
        Thrower thrower;
        int32_t code;
        int32_t state;
    } cases[] = {
        {"failed slot", Failed, Error::Failed, 4},
        {"failed slot, aborted", Failed, Error::Aborted, 5},
        {"message slot", Message, Error::Failed, 4},
        {"finished slot", Finished, Error::Failed, 4},
        {"finished slot, success", Finished, 0, 3},
    };
    for (const auto& c : cases) {
        auto task = makeTask();
        int finishedCount = 0;
        int failedCount = 0;
        task->message.connect([&c](Level, const zarn::String&) {
            if (c.thrower == Message)
                throw std::runtime_error("message slot");
        });
        task->failed.connect([&](const Error&) {
            ++failedCount;
            if (c.thrower == Failed)
                throw std::runtime_error("failed slot");
        });
        task->finished.connect([&] {
            ++finishedCount;
            if (c.thrower == Finished)
                throw std::runtime_error("finished slot");
        });
        // The exception comes out of finish after the task has ended, so the checks below find a
        // final state although the call threw.
        EXPECT_THROW(task->finish(Error(c.code)), std::runtime_error) << c.name;
        EXPECT_EQ(finishedCount, 1) << c.name;
        // Expected for the message slot too: its exception must not keep failed from being raised.
        EXPECT_EQ(failedCount, c.code == 0 ? 0 : 1) << c.name;
        EXPECT_EQ(task->state().load(), c.state) << c.name;
        EXPECT_FALSE(task->isRunning()) << c.name;
        // Ended: a second finish does nothing, and throws nothing.
        EXPECT_NO_THROW(task->finish(Error(Error::Failed))) << c.name;
        EXPECT_EQ(finishedCount, 1) << c.name;
    }
}

// A continuation's finish whose failed slot throws: the task ends, and a wait
// on it returns instead of polling for ever.
TEST_F(TaskTest, AThrowingFailedSlotInAChainStillEndsTheTask)
{
    script->errors["logRunCount"] = Error(Error::Failed, u"no log");
    auto task = makeTask();
    eraseLogChain(*task);
    int finishedCount = 0;
    task->failed.connect([](const Error&) { throw std::runtime_error("failed slot"); });
    task->finished.connect([&finishedCount] { ++finishedCount; });
    EXPECT_FALSE(run(*task));
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(task->state().load(), 4);
    // The driver's text stays. The exception of the slot must not replace it with "failed slot",
    // since the task had already ended.
    EXPECT_EQ(task->errorText(), zarn::String(u"no log"));
}

TEST_F(TaskTest, EraseChainOnAnEmptyLogAsksNothing)
{
    auto task = makeTask();
    eraseLogChain(*task);
    EXPECT_TRUE(run(*task));
    EXPECT_EQ(task->state().load(), 3);
    EXPECT_TRUE(task->errorText().empty());
    EXPECT_EQ(callback.eraseLogQuestions, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Starting task: Erase log", "Opening display driver",
                                                 "Checking for log data",
                                                 "Waiting for device.  This may take as long as a minute..."}));
    // No eraseLog here, yet the chain goes on to the wait: afterEraseLog is reached whether or not
    // there was anything to erase.
    EXPECT_EQ(script->callList(), (std::vector<std::string>{"open", "logRunCount", "waitForDeviceReady"}));
}

TEST_F(TaskTest, LogEraseQuestionAnswers)
{
    // Any runs in the log make the task ask before erasing. Answer 1 declines and ends the task as
    // aborted with the log untouched; answer 2 lets it erase.
    script->logRunCount = 3;
    {
        callback.eraseLogAnswer = 1;
        auto task = makeTask();
        eraseLogChain(*task);
        EXPECT_FALSE(run(*task));
        EXPECT_EQ(task->state().load(), 5);
        EXPECT_EQ(task->errorText(), zarn::String(u"Aborted"));
        EXPECT_EQ(callback.eraseLogQuestions, 1);
        EXPECT_EQ(script->callList(), (std::vector<std::string>{"open", "logRunCount"}));
    }
    // Script and lines are shared by both rounds and are cleared here. The question counter is
    // not, so the second round expects 2.
    script->calls.clear();
    lines.clear();
    {
        callback.eraseLogAnswer = 2;
        auto task = makeTask();
        eraseLogChain(*task);
        EXPECT_TRUE(run(*task));
        EXPECT_EQ(callback.eraseLogQuestions, 2);
        EXPECT_EQ(script->callList(),
                  (std::vector<std::string>{"open", "logRunCount", "eraseLog", "waitForDeviceReady"}));
        EXPECT_NE(std::find(texts().begin(), texts().end(), "Erasing log"), texts().end());
    }
}

TEST_F(TaskTest, NoDeviceEndsWithDriverIsNotOpenBeforeAnythingIsPosted)
{
    callback.factory.reset();
    auto task = makeTask();
    eraseLogChain(*task);
    task->start();
    // Ended at once, on this thread, without a round trip.
    EXPECT_EQ(task->state().load(), 4);
    EXPECT_EQ(task->errorText(), zarn::String(u"Driver is not open"));
    EXPECT_EQ(task->result().code, Error::NotOpen);
    EXPECT_TRUE(script->callList().empty());
}

TEST_F(TaskTest, FailedOpenStoresNoDriverAndEndsWithItsError)
{
    // No text is given, so the error text must come from the default for this code.
    script->errors["open"] = Error(Error::ReadDevice);
    auto task = makeTask();
    eraseLogChain(*task);
    EXPECT_FALSE(run(*task));
    EXPECT_EQ(task->state().load(), 4);
    EXPECT_EQ(task->errorText(), zarn::String(u"Error reading from device"));
    EXPECT_EQ(task->driver(), nullptr);
}

TEST_F(TaskTest, FailedStepKeepsItsTextAndTheEarlierDeviceInfo)
{
    script->errors["getDeviceInfo"] = Error(Error::Failed, u"Bad reply");
    auto task = makeTask();
    task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.getDeviceInfo(); }); };
    EXPECT_FALSE(run(*task));
    EXPECT_EQ(task->errorText(), zarn::String(u"Bad reply"));
    // The fields still have their defaults, so a failed read has stored nothing, not even the
    // model.
    EXPECT_EQ(task->deviceInfo().serialNumber, 0u);
    EXPECT_EQ(task->deviceInfo().driverInfo, nullptr);
    EXPECT_TRUE(task->hooks.empty());
}

TEST_F(TaskTest, AbortReportedByTheDriverEndsAborted)
{
    // The code alone is enough for state 5; nobody has called cancel on the task.
    script->errors["getDeviceInfo"] = Error(Error::Aborted);
    auto task = makeTask();
    task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.getDeviceInfo(); }); };
    EXPECT_FALSE(run(*task));
    EXPECT_EQ(task->state().load(), 5);
}

TEST_F(TaskTest, DeviceInfoIsStoredAndItsIdentityLogged)
{
    // The literal is split because a hex escape takes in all the hex digits that follow: unsplit,
    // \xa901 would be read as one escape. The NULs further down are split off for a like reason,
    // as an octal escape takes up to three digits.
    const std::string utf8 = "VX340000\xc3\xa9" "01x05";
    // An OEM serial of 0 counts as none, and the device's own number is shown. With 12 set, 12 is
    // shown as the serial and 77 moves to the PCB line. NULs at the end of the identity are
    // dropped and inner ones written as \x00; nothing but NULs reads "not reported". The last case
    // passes its length, 15, because a plain literal would end at the first NUL.
    const struct {
        std::string identity;
        uint32_t serial;
        uint32_t oem;
        std::vector<std::string> expected;
    } cases[] = {
        {utf8, 77, 0, {"Firmware: VX340000\xc3\xa9" "01x05", "Serial: 77"}},
        {utf8, 77, 12, {"Firmware: VX340000\xc3\xa9" "01x05", "Serial: 12", "PCB Serial: 77"}},
        // A display without device information: its fields are NULs.
        {std::string(13, '\0'), 77, 0, {"Firmware: not reported", "Serial: 77"}},
        {std::string("VX34 \0\0\0" "01x05\0\0", 15), 77, 0, {"Firmware: VX34 \\x00\\x00\\x0001x05", "Serial: 77"}},
    };
    for (const auto& c : cases) {
        script->deviceInfo.identity = c.identity;
        script->deviceInfo.serialNumber = c.serial;
        script->deviceInfo.oemSerialNumber = c.oem;
        auto task = makeTask();
        task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.getDeviceInfo(); }); };
        task->onAfterDeviceInfo = [](TestTask& t) { t.finish(Error()); };
        lines.clear();
        EXPECT_TRUE(run(*task));
        // Stored as read, even where the log shows the OEM number as the serial.
        EXPECT_EQ(task->deviceInfo().serialNumber, c.serial);
        EXPECT_EQ(task->deviceInfo().driverInfo, model);
        std::vector<std::string> all = texts();
        // Skips the three lines posted before the identity, so that just the firmware and serial
        // lines are compared.
        std::vector<std::string> identity(all.begin() + 3, all.end());
        EXPECT_EQ(identity, c.expected);
    }
}

TEST_F(TaskTest, FamilyCheck)
{
    auto nullModelFactory = std::make_shared<ScriptedDriverFactory>(nullptr, script);
    // An empty set accepts any display, even one without a model. Otherwise the model's family, 1
    // here, must be in the set: {1, 3} passes and {3} fails. Without a model there is no family to
    // compare, so even {1} fails, with a text of its own.
    const struct {
        std::set<int> families;
        bool withModel;
        int32_t state;
        const char16_t* errorText;
    } cases[] = {
        {{}, true, 3, u""},
        {{}, false, 3, u""},
        {{1, 3}, true, 3, u""},
        {{3}, true, 4, u"Display type is not supported for this action"},
        {{1}, false, 4, u"Display type is not supported for this action (invalid driver info)"},
    };
    for (const auto& c : cases) {
        callback.factory = c.withModel ? std::static_pointer_cast<Display::DriverFactory>(factory) : nullModelFactory;
        auto task = makeTask(c.families);
        task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.getDeviceInfo(); }); };
        task->onAfterDeviceInfo = [](TestTask& t) { t.finish(Error()); };
        run(*task);
        EXPECT_EQ(task->state().load(), c.state);
        EXPECT_EQ(task->errorText(), zarn::String(c.errorText));
        // The check comes before the hook, so a refused display never reaches afterGetDeviceInfo.
        EXPECT_EQ(task->hooks.size(), c.state == 3 ? 1u : 0u);
    }
}

TEST_F(TaskTest, BootCodeVersionIsParsedAndPosted)
{
    // "01x07" is split into 1 and 7. A text that doesn't parse gives -1 for both parts but is no
    // error: the task goes on and ends well, and the text is still posted, without its trailing
    // NULs.
    const struct {
        std::string text;
        int first;
        int second;
        std::string posted;
    } cases[] = {{"01x07", 1, 7, "01x07"},
                 {"zz", -1, -1, "zz"},
                 // Padding a display sends with its answer never reaches the log.
                 {std::string("zz\0\0\0", 5), -1, -1, "zz"},
                 {std::string("\0\0\0\0", 4), -1, -1, ""}};
    for (const auto& c : cases) {
        script->bootCode = c.text;
        auto task = makeTask();
        task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.getBootCodeVersion(); }); };
        task->onAfterBootCode = [](TestTask& t) { t.finish(Error()); };
        lines.clear();
        EXPECT_TRUE(run(*task));
        EXPECT_EQ(task->bootCodeVersion().first(), c.first);
        EXPECT_EQ(task->bootCodeVersion().second(), c.second);
        const auto all = texts();
        // Guards the two indexed reads below, as a shorter list would be read past its end.
        ASSERT_GE(all.size(), 4u);
        EXPECT_EQ(all[2], "Reading bootloader version");
        EXPECT_EQ(all[3], c.posted);
    }
}

TEST_F(TaskTest, ProgressValues)
{
    auto task = makeTask();
    // A task that has not ended starts from a fixed tenth; the other nine tenths follow the
    // streams.
    EXPECT_DOUBLE_EQ(task->progress(), 0.1);
    task->addStream(Display::FileWriteStream::open(at("empty.bin")));
    // The write stream leaves the value alone, as it has no known size to measure against.
    EXPECT_DOUBLE_EQ(task->progress(), 0.1);
    auto source = Display::FileReadStream::open(put("data.bin", std::string(1000, 'x')), u"Data");
    task->addStream(source);
    char buffer[250];
    ASSERT_TRUE(source->read(buffer, sizeof buffer).ok());
    // 250 of 1000 bytes are read, so the streams stand at 0.25 and the task at 0.1 + 0.9 * 0.25 =
    // 0.325.
    EXPECT_DOUBLE_EQ(task->progress(), 0.1 + 0.9 * 0.25);
    task->finish(Error(Error::Failed));
    // An ended task reports 1.0 even if it failed with most of its data unread.
    EXPECT_DOUBLE_EQ(task->progress(), 1.0);
}

TEST_F(TaskTest, ProgressIsIndeterminateWhileWaitingForTheDevice)
{
    Gate entered;
    Gate release;
    blockAt("waitForDeviceReady", entered, release);
    auto task = makeTask();
    task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.waitForDeviceReady([&t](const Error& e) { t.finish(e); }); }); };
    task->start();
    pumpUntilOpen(entered);
    EXPECT_TRUE(task->isWaitingForDevice());
    // A negative value means that no fraction can be given. It holds while the driver call runs,
    // and the flag must be down again once the task has ended.
    EXPECT_DOUBLE_EQ(task->progress(), -1.0);
    release.open();
    EXPECT_TRUE(task->wait());
    EXPECT_FALSE(task->isWaitingForDevice());
    EXPECT_DOUBLE_EQ(task->progress(), 1.0);
}

TEST_F(TaskTest, WaitThatThrowsRestoresTheFlagAndEndsWithTheMappedCode)
{
    {
        std::lock_guard guard(script->lock);
        // Throws on the service thread, inside the driver call, and not in a continuation.
        script->onCall = [](const std::string& name) {
            if (name == "waitForDeviceReady")
                throw zarn::OperationAbortedException();
        };
    }
    auto task = makeTask();
    eraseLogChain(*task);
    EXPECT_FALSE(run(*task));
    // An abort exception in the work keeps its meaning and ends in state 5. The text is the
    // exception's own "Operation Aborted", not the default "Aborted". The flag checked last must
    // be cleared even though the call was left by an exception.
    EXPECT_EQ(task->state().load(), 5);
    EXPECT_EQ(task->errorText(), zarn::String(u"Operation Aborted"));
    EXPECT_FALSE(task->isWaitingForDevice());
}

TEST_F(TaskTest, CancelBetweenStepsEndsAborted)
{
    Gate entered;
    Gate release;
    blockAt("logRunCount", entered, release);
    auto task = makeTask();
    eraseLogChain(*task);
    task->start();
    pumpUntilOpen(entered);
    task->cancel();
    // A cancel is a request at first: the task no longer counts as running, but it is not finished
    // until the step in progress has come back.
    EXPECT_FALSE(task->isRunning());
    EXPECT_FALSE(task->isFinished());
    release.open();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->state().load(), 5);
    EXPECT_EQ(task->errorText(), zarn::String(u"Aborted"));
    // The step that was under way had succeeded, so its hook still runs. The cancel takes effect
    // when that hook tries to post the wait.
    EXPECT_EQ(task->hooks, (std::vector<std::string>{"afterEraseLog"}));
    // The next step was not posted.
    EXPECT_EQ(script->callList(), (std::vector<std::string>{"open", "logRunCount"}));
}

TEST_F(TaskTest, CancelDuringATransferStopsAtTheNextBlock)
{
    auto source = Display::FileReadStream::open(put("setup.bin", std::string(1024, 's')), u"Setup");
    Gate entered;
    Gate release;
    // Stops the driver in its first block, with the rest of the file still to be read.
    blockAt("uploadSetup#1", entered, release);
    auto task = makeTask();
    task->onStart = [source](TestTask& t) {
        t.asyncOpenDriver([&t, source] {
            // The task has to know the stream, since its progress is worked out from the streams
            // added to it.
            t.addStream(source);
            t.postCommand(t.driverCall(&Driver::uploadSetup, source), [&t] { t.finish(Error()); });
        });
    };
    task->start();
    pumpUntilOpen(entered);
    // A quarter of the 1024 bytes, one block of 256, has been read: 0.1 + 0.9 * 0.25 = 0.325.
    EXPECT_NEAR(task->progress(), 0.1 + 0.9 * 0.25, 1e-9);
    task->cancel();
    release.open();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->state().load(), 5);
    const auto calls = script->callList();
    // No second block follows: the transfer ends at the first read after the cancel.
    EXPECT_EQ(calls.back(), "uploadSetup#1");
    EXPECT_TRUE(source->isAborted());
}

TEST_F(TaskTest, CancelDuringTheFinalWaitKeepsItsResult)
{
    const struct {
        Error waitResult;
        int32_t state;
    } cases[] = {{Error(), 3}, {Error(Error::ReadDevice), 4}};
    for (const auto& c : cases) {
        // An error with code 0 scripts a success, so both cases can use the same entry.
        script->errors["waitForDeviceReady"] = c.waitResult;
        Gate entered;
        Gate release;
        // Each round installs a hook with its own gates, replacing the one that refers to the
        // gates of the round before.
        blockAt("waitForDeviceReady", entered, release);
        auto task = makeTask();
        eraseLogChain(*task);
        task->start();
        pumpUntilOpen(entered);
        task->cancel();
        release.open();
        task->wait();
        // Never 5: no further step is posted that could notice the cancel, and finish takes the
        // result of the wait. A device that came back properly is reported as a success.
        EXPECT_EQ(task->state().load(), c.state);
    }
}

TEST_F(TaskTest, ExceptionInAContinuationEndsTheTaskWithCode2)
{
    // In a continuation the code is 2 for whatever is thrown, so here even the abort exception
    // ends in state 4, unlike one thrown in the driver call. The text is the exception's; the int
    // has none, and the default "Failed" takes its place.
    const struct {
        std::function<void()> thrower;
        const char16_t* text;
    } cases[] = {
        {[] { throw zarn::Exception(zarn::String(u"Export failed")); }, u"Export failed"},
        {[] { throw zarn::OperationAbortedException(); }, u"Operation Aborted"},
        {[] { throw std::runtime_error("Datei gesperrt \xc3\xa4"); }, u"Datei gesperrt ä"},
        {[] { throw 5; }, u"Failed"},
    };
    for (const auto& c : cases) {
        auto task = makeTask();
        eraseLogChain(*task);
        // Set after eraseLogChain, which fills in this same hook and would overwrite it.
        task->onAfterEraseLog = [&c](TestTask&) { c.thrower(); };
        EXPECT_FALSE(run(*task));
        EXPECT_EQ(task->state().load(), 4);
        EXPECT_EQ(task->result().code, Error::Failed);
        EXPECT_EQ(task->errorText(), zarn::String(c.text));
    }
}

TEST_F(TaskTest, LineFromTheServiceThreadArrivesBeforeTheCompletion)
{
    auto task = makeTask();
    // The script belongs to the fixture and outlives the task. A shared pointer in its hook would
    // keep the task alive; the weak one can be locked during the call because the test still holds
    // the task.
    std::weak_ptr<TestTask> weak = task;
    {
        std::lock_guard guard(script->lock);
        script->onCall = [weak](const std::string& name) {
            if (name == "logRunCount")
                weak.lock()->taskMessage(Level::Warning, u"from the driver");
        };
    }
    eraseLogChain(*task);
    EXPECT_TRUE(run(*task));
    // The driver's line stands between the message of its own step and that of the next, so it was
    // delivered before the continuation that posted the next one.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Starting task: Erase log", "Opening display driver",
                                                 "Checking for log data", "from the driver",
                                                 "Waiting for device.  This may take as long as a minute..."}));
    EXPECT_EQ(lines[3].first, Level::Warning);
}

TEST_F(TaskTest, ATaskNoSharedPointerOwnsRefusesToPost)
{
    TaskArgs args;
    args.service = &service;
    args.callback = &callback;
    // Built on the stack, so there is no shared owner to hand out, and both calls throw before
    // anything reaches the service.
    TestTask task(std::move(args));
    EXPECT_THROW(task.taskMessage(Level::Info, u"x"), std::bad_weak_ptr);
    EXPECT_THROW(task.asyncOpenDriver([] {}), std::bad_weak_ptr);
    EXPECT_TRUE(script->callList().empty());
}

TEST_F(TaskTest, WaitOnAnotherThreadBlocksWhileTheGuiThreadDelivers)
{
    auto task = makeTask();
    eraseLogChain(*task);
    std::thread::id finishedOn;
    task->finished.connect([&finishedOn] { finishedOn = std::this_thread::get_id(); });
    task->start();
    std::atomic<bool> waited{false};
    bool result = false;
    // Away from the GUI thread wait() just blocks, so the loop below has to deliver the
    // completions. If this thread waited as well, nobody would.
    std::thread waiter([&] {
        result = task->wait();
        waited = true;
    });
    while (!task->isFinished())
        pumpTaskGui();
    // After the join, result can be read here without a lock.
    waiter.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(result);
    EXPECT_EQ(finishedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, StoppedServiceEndsAStartingTaskAsAborted)
{
    thread.stop();
    auto task = makeTask();
    eraseLogChain(*task);
    // run() still returns although the thread is gone: the open completes as aborted when it is
    // posted, and wait() delivers that completion on this thread.
    EXPECT_FALSE(run(*task));
    EXPECT_EQ(task->state().load(), 5);
    EXPECT_TRUE(script->callList().empty());
}

TEST_F(TaskTest, SimulatedFlagIsCopiedFromTheOpenedDriver)
{
    factory->simulatedDriver = true;
    auto task = makeTask();
    task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.finish(Error()); }); };
    EXPECT_TRUE(run(*task));
    EXPECT_TRUE(task->isSimulated());
    // The driver is still held after the task has ended.
    ASSERT_NE(task->driver(), nullptr);
}

TEST_F(TaskTest, VectorFontAnswer)
{
    // The second argument makes the model itself say yes, so a no below must come from the setup
    // or the device.
    auto fontModel = std::make_shared<FakeDriverInfo>(1, true);
    callback.factory = std::make_shared<ScriptedDriverFactory>(fontModel, script);
    auto task = makeTask();
    task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.finish(Error()); }); };
    ASSERT_TRUE(run(*task));
    DeviceInfo device;
    const NumberPair boot("02x00");
    // The device has said nothing, so the setup is asked first, and its no is enough: the model's
    // yes doesn't count.
    EXPECT_FALSE(task->vectorFontsSupported(device, boot));
    task->setupVectorFonts = true;
    EXPECT_TRUE(task->vectorFontsSupported(device, boot));
    // Once the device has answered, its word is final: this no overrules both the setup and the
    // model, which still say yes.
    device.vectorFontKnown = true;
    device.vectorFont = false;
    EXPECT_FALSE(task->vectorFontsSupported(device, boot));
}

// Without a word from the device, the open setup's display type decides
// whether the model is asked at all.
TEST_F(TaskTest, VectorFontAnswerFollowsTheSetupsDisplayType)
{
    auto fontModel = std::make_shared<FakeDriverInfo>(1, true);
    callback.factory = std::make_shared<ScriptedDriverFactory>(fontModel, script);
    for (const auto& [displayType, expected] : {std::pair<uint16_t, bool>{4, true}, {1, false}}) {
        TaskArgs args;
        args.service = &service;
        args.callback = &callback;
        args.info.setup = SetupModel::createNew(displayType);
        // Checks the premise first, so a change in the display type table shows up here and not as
        // a wrong answer from the task.
        ASSERT_EQ(args.info.setup->displayTypeInfo().may_support_vector_fonts, expected);
        auto task = std::make_shared<TestTask>(std::move(args));
        task->onStart = [](TestTask& t) { t.asyncOpenDriver([&t] { t.finish(Error()); }); };
        ASSERT_TRUE(run(*task));
        // A default DeviceInfo leaves the question open. Type 4 may have vector fonts, so the
        // model is asked and says yes; type 1 may not, so the answer is no despite the same model.
        EXPECT_EQ(task->vectorFontsSupported(DeviceInfo(), NumberPair("02x00")), expected) << displayType;
    }
}

} // namespace
