/*
 * Checks the life of a child process as Process reports it. The first half runs a real test
 * program and also looks at the system's own view of the child; the second uses FakeProcessSystem
 * to set output, ends and failures by hand. Notices normally wait in the message queue until the
 * test pumps it, so the tests start a child, pump until a Recorder has seen what they wait for,
 * then compare. In synchronous mode nothing is queued and pollExit does the finishing.
 */
#include "zarn/os/Process.h"
#include "zarn/base/Exception.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/FakeProcessSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using zarn::Process;
using zarn::ProcessStatus;
using zarn::String;
using zarn::testing::FakeProcessSystem;
using namespace std::chrono_literals;

// The queue belongs to a single shared instance, so messages left by one test could reach the
// next; the fixture clears them on both sides.
zarn::MessageDelegateServer& server()
{
    return zarn::MessageDelegateServer::instance();
}

// Pumps the GUI queue until the condition holds; false after a generous limit.
bool pumpUntil(const std::function<bool()>& condition)
{
    // The limit only ends a test that would otherwise hang. Callers have to check the result,
    // since false means that the awaited event never came.
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < limit) {
        // Pumping comes before the question, so the condition sees the effects of the handlers
        // that have just run.
        server().manualDispatcher().pump();
        if (condition())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

String childCommand(const std::string& arguments)
{
    // The program path is quoted so that blanks in it do not split it; the arguments are added as
    // they are and split by the code under test.
    return zarn::fromUtf8("\"" ZARN_TEST_CHILD "\" " + arguments);
}

// Records what a process reports.
struct Recorder : zarn::GuardedObject {
    // Where a test uses a recorder, it is declared after its Process and so destroyed before it.
    // It must also be connected before start, or early notices could be missed.
    explicit Recorder(Process& process)
    {
        process.statusChanged.connect(this, [this](int code, ProcessStatus status) {
            // The signal carries the code as an int, so codes from 0x80000000 up arrive negative.
            // The cast brings back the unsigned value that the tests compare.
            ends.emplace_back(static_cast<uint32_t>(code), status);
        });
        process.standardOutput().dataAvailable.connect(this, [this] { ++outputNotices; });
    }
    bool ended() const { return !ends.empty(); }

    std::vector<std::pair<uint32_t, ProcessStatus>> ends;
    int outputNotices = 0;
};

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server().setDispatcher(nullptr);
        server().clearPending();
    }
    void TearDown() override { server().clearPending(); }
};

bool isReaped(pid_t pid)
{
    // For a child already collected, waitpid fails with ECHILD. A running child gives 0 and so
    // false. Mind the side effect: a child that has ended but is not yet collected is collected by
    // this very call, which answers false once and true afterwards.
    return ::waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST_F(ProcessTest, ReportsHowTheChildEnded)
{
    struct Case {
        std::string arguments;
        std::function<void(Process&)> act;
        ProcessStatus status;
        uint32_t exitCode;
    };
    // A child that dies from a signal reports the base plus the signal number. A kill asked for by
    // the owner reports its own fixed code instead, and a close keeps the signal code but counts
    // as Closed, not Crashed.
    const std::vector<Case> cases{
        {"exit 0", {}, ProcessStatus::Exited, 0},
        {"exit 3", {}, ProcessStatus::Exited, 3},
        {"segv", {}, ProcessStatus::Crashed, zarn::kSignalExitCodeBase + SIGSEGV},
        {"wait", [](Process& p) { p.kill(); }, ProcessStatus::Terminated, zarn::kProcessKilledExitCode},
        {"wait", [](Process& p) { p.close(); }, ProcessStatus::Closed, zarn::kSignalExitCodeBase + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Process process;
        Recorder recorder(process);
        process.start(childCommand(c.arguments));
        EXPECT_EQ(process.status(), ProcessStatus::Running);
        // The id is noted while the child runs, because it is needed after the end to ask the
        // system about it.
        const pid_t pid = process.processId();
        if (c.act) {
            // The child is surely running its loop once it has said so.
            ASSERT_TRUE(pumpUntil([&] { return recorder.outputNotices > 0; }));
            c.act(process);
        }
        ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
        // Comparing the whole list also shows that the end was told exactly once.
        EXPECT_EQ(recorder.ends, (std::vector<std::pair<uint32_t, ProcessStatus>>{{c.exitCode, c.status}}));
        EXPECT_EQ(process.status(), c.status);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_TRUE(isReaped(pid));
    }
}

TEST_F(ProcessTest, BlocksWrittenBeforeTheConsumerReactsRaiseOneNotice)
{
    Process process;
    Recorder recorder(process);
    process.start(childCommand("blocks"));
    // Nothing is taken before the end, so the three blocks have to gather behind the first notice.
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.outputNotices, 1);
    EXPECT_EQ(process.takeOutput(), "block1\nblock2\nblock3\n");
    // Taking empties the buffer, so a second take finds nothing.
    EXPECT_EQ(process.takeOutput(), "");
}

TEST_F(ProcessTest, StandardErrorHasItsOwnPipeUnlessMerged)
{
    for (const bool merge : {false, true}) {
        Process process;
        process.setMergeStdErr(merge);
        Recorder recorder(process);
        process.start(childCommand("stderr"));
        ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
        if (merge) {
            // With one shared pipe both texts arrive in the order they were written, and nothing
            // goes to the error side.
            EXPECT_EQ(process.takeOutput(), "out\nerr\n");
            EXPECT_EQ(process.takeErrorOutput(), "");
        } else {
            EXPECT_EQ(process.takeOutput(), "out\n");
            EXPECT_EQ(process.takeErrorOutput(), "err\n");
        }
    }
}

TEST_F(ProcessTest, ArgumentsReachTheChildWithNoShell)
{
    Process process;
    Recorder recorder(process);
    // A shell would expand $HOME and the star and end the command at the semicolon. Here only
    // quotes and backslashes are handled: "a b" stays one argument and x\"y becomes x"y.
    process.start(childCommand(R"(args "a b" $HOME ;echo x\"y *)"));
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    EXPECT_EQ(process.takeOutput(), "a b\n$HOME\n;echo\nx\"y\n*\n");
}

// Items with quotes, blanks and backslashes stay one argument each: a path
// such as C:\"x" y must not split or lose its quotes.
TEST_F(ProcessTest, AnArgumentVectorReachesTheChildUnchanged)
{
    Process process;
    Recorder recorder(process);
    // The second item chooses what the child does and is not echoed. The empty item must survive
    // as an argument of its own; it shows as the blank line in the expected output.
    const std::vector<String> items = {String(zarn::fromUtf8(ZARN_TEST_CHILD)), u"args", u"\"quoted id\"",
                                       u"a b\\\" c", u"", u"--fsroot=/tmp/x y"};
    process.start(items);
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    EXPECT_EQ(process.takeOutput(), "\"quoted id\"\na b\\\" c\n\n--fsroot=/tmp/x y\n");
    // An empty vector names no program. The earlier child has ended by now, so this throw does not
    // come from a process still running.
    EXPECT_THROW(process.start(std::vector<String>{}), zarn::Exception);
}

TEST_F(ProcessTest, TheChildInheritsOnlyItsThreeStreams)
{
    // A descriptor someone opened without O_CLOEXEC must not leak.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    Process process;
    Recorder recorder(process);
    process.start(childCommand("fds"));
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    ::close(leaky);
    // The child lists its open descriptors. The one opened above would add a fourth line if it
    // were passed on.
    EXPECT_EQ(process.takeOutput(), "0\n1\n2\n");
}

TEST_F(ProcessTest, StartWhileRunningThrowsAndLeavesTheChildAlone)
{
    Process process;
    Recorder recorder(process);
    process.start(childCommand("wait"));
    const pid_t pid = process.processId();
    try {
        process.start(childCommand("exit 0"));
        FAIL() << "a second start was taken";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Process already running");
    }
    // The refused start must leave status and id as they were, or the owner would lose track of
    // the child still running.
    EXPECT_EQ(process.status(), ProcessStatus::Running);
    EXPECT_EQ(process.processId(), pid);
    // Signal 0 sends nothing and only asks whether the process is there.
    EXPECT_EQ(::kill(pid, 0), 0);

    // Once it is being terminated a new start waits for it and runs anew.
    process.kill();
    // This start does not throw, because the child is already Terminating. It returns only after
    // the old child has been collected, which the next check relies on without pumping.
    process.start(childCommand("exit 5"));
    EXPECT_TRUE(isReaped(pid));
    ASSERT_TRUE(pumpUntil([&] { return recorder.ends.size() == 2; }));
    // The first child's end is still told, and before the second one's, although a new child was
    // started in between.
    EXPECT_EQ(recorder.ends[0], std::make_pair(zarn::kProcessKilledExitCode, ProcessStatus::Terminated));
    EXPECT_EQ(recorder.ends[1], std::make_pair(uint32_t{5}, ProcessStatus::Exited));
}

TEST_F(ProcessTest, StartOnAFinishedProcessStartsANewChild)
{
    Process process;
    Recorder recorder(process);
    process.start(childCommand("exit 1"));
    // The first end has to be seen before the next start, which would otherwise throw because the
    // process still counts as running.
    ASSERT_TRUE(pumpUntil([&] { return recorder.ends.size() == 1; }));
    process.start(childCommand("exit 2"));
    ASSERT_TRUE(pumpUntil([&] { return recorder.ends.size() == 2; }));
    EXPECT_EQ(process.exitCode(), 2u);
}

TEST_F(ProcessTest, DestroyingKillsAndReapsARunningChild)
{
    pid_t pid = -1;
    {
        Process process;
        process.start(childCommand("wait"));
        pid = process.processId();
    }
    // There is no pumping in between: the destructor itself must have killed and collected the
    // child by the time the scope ends.
    EXPECT_TRUE(isReaped(pid));
    EXPECT_NE(::kill(pid, 0), 0);
    // Nothing is left for the GUI thread to run for the gone object.
    server().manualDispatcher().pump();
}

TEST_F(ProcessTest, PollExitFinishesOnTheCallersThread)
{
    Process process;
    // Set before start, so that no notice of this child goes through the queue.
    process.setSynchronous(true);
    Recorder recorder(process);
    process.start(childCommand("blocks"));
    const auto limit = std::chrono::steady_clock::now() + 20s;
    // pollExit answers true once the child has ended and its end has been handled on this thread.
    // The loop does not pump, since nothing is posted.
    while (!process.pollExit() && std::chrono::steady_clock::now() < limit) {
    }
    // Synchronous: the notices came on the monitor thread, nothing was posted.
    EXPECT_EQ(server().pendingCount(), 0u);
    ASSERT_EQ(recorder.ends.size(), 1u);
    EXPECT_EQ(recorder.ends[0], std::make_pair(uint32_t{0}, ProcessStatus::Exited));
    EXPECT_EQ(recorder.outputNotices, 1);
    EXPECT_EQ(process.takeOutput(), "block1\nblock2\nblock3\n");
}

TEST_F(ProcessTest, AProgramThatCannotStartFails)
{
    Process process;
    try {
        process.start(String(u"/nonexistent/program --flag"));
        FAIL() << "started";
    } catch (const zarn::WinApiException& e) {
        EXPECT_EQ(e.errorCode(), zarn::winerror::kFileNotFound);
        // The program and the system's reason, never the name of a Windows call.
        EXPECT_EQ(e.message(), u"Could not start \"/nonexistent/program\": No such file or directory");
    }
    // The failure shows in the exception and in the status alike, so an owner that catches the
    // exception can still read what happened.
    EXPECT_EQ(process.status(), ProcessStatus::FailedToStart);
    // A command line of blanks holds no program name and fails in the same way.
    EXPECT_THROW(process.start(String(u"   ")), zarn::WinApiException);
    EXPECT_EQ(process.status(), ProcessStatus::FailedToStart);
}

// The same with the system stood in for.

TEST_F(ProcessTest, FinalStatusFollowsTheExitCode)
{
    struct Case {
        ProcessStatus before;
        uint32_t code;
        ProcessStatus expected;
    };
    // What the owner asked for comes before the code: Closing ends as Closed even with 0xC0000005.
    // Otherwise the code decides: 0x80000000 and 0xCFFFFFFF are crashes, while their neighbours
    // 0x7FFFFFFF and 0xD0000000 are ordinary exits.
    const std::vector<Case> cases{
        {ProcessStatus::Running, 0, ProcessStatus::Exited},
        {ProcessStatus::Running, 1, ProcessStatus::Exited},
        {ProcessStatus::Running, 0x7FFFFFFF, ProcessStatus::Exited},
        {ProcessStatus::Running, 0x80000000, ProcessStatus::Crashed},
        {ProcessStatus::Running, 0xC0000005, ProcessStatus::Crashed},
        {ProcessStatus::Running, 0xCFFFFFFF, ProcessStatus::Crashed},
        {ProcessStatus::Running, 0xD0000000, ProcessStatus::Exited},
        {ProcessStatus::Closing, 0xC0000005, ProcessStatus::Closed},
        {ProcessStatus::Terminating, 0, ProcessStatus::Terminated},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::finalProcessStatus(c.before, c.code), c.expected) << std::hex << c.code;
    EXPECT_FALSE(zarn::isFinalProcessStatus(ProcessStatus::Terminating));
    EXPECT_TRUE(zarn::isFinalProcessStatus(ProcessStatus::FailedToStart));
}

TEST_F(ProcessTest, OutputTakenReopensTheNextNotice)
{
    FakeProcessSystem system;
    Process process(system);
    Recorder recorder(process);
    process.start(String(u"prog arg"));
    FakeProcessSystem::Child& child = system.last();
    EXPECT_EQ(child.argv, (std::vector<std::string>{"prog", "arg"}));
    // Three writes before anything is taken bring a single notice and one joined text. The take
    // arms the next notice, so "four" raises the second.
    system.write(child, "one ");
    system.write(child, "two ");
    system.write(child, "three ");
    ASSERT_TRUE(pumpUntil([&] { return recorder.outputNotices == 1; }));
    EXPECT_EQ(process.takeOutput(), "one two three ");
    system.write(child, "four");
    ASSERT_TRUE(pumpUntil([&] { return recorder.outputNotices == 2; }));
    system.end(child, zarn::ChildEnd{zarn::ChildEnd::Kind::Exited, 0});
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    // The end of the child does not raise an output notice of its own.
    EXPECT_EQ(recorder.outputNotices, 2);
    EXPECT_EQ(process.takeOutput(), "four");
    // The child must be collected once: a second wait could hit an unrelated process that has been
    // given the same id.
    EXPECT_EQ(system.reaped, 1);
}

TEST_F(ProcessTest, ASecondEndNoticeDoesNothing)
{
    FakeProcessSystem system;
    Process process(system);
    Recorder recorder(process);
    process.start(String(u"prog"));
    system.end(system.last(), zarn::ChildEnd{zarn::ChildEnd::Kind::Signalled, SIGSEGV});
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    // The end was already handled while pumping. Calling the handler again must neither report nor
    // collect a second time.
    process.onFinished();
    EXPECT_EQ(recorder.ends.size(), 1u);
    EXPECT_EQ(recorder.ends[0], std::make_pair(zarn::kSignalExitCodeBase + SIGSEGV, ProcessStatus::Crashed));
    EXPECT_EQ(system.reaped, 1);
}

TEST_F(ProcessTest, EarlyFinishLeavesARunningChildAlone)
{
    FakeProcessSystem system;
    Process process(system);
    process.start(String(u"prog"));
    // The handler has to find out for itself whether the child has ended. Called too early it must
    // change nothing, so the real end can still be handled later.
    process.onFinished();
    EXPECT_EQ(process.status(), ProcessStatus::Running);
    EXPECT_EQ(system.reaped, 0);
}

TEST_F(ProcessTest, CloseAndKillSendTheirSignals)
{
    FakeProcessSystem system;
    // The fake child outlives its signals, which keeps the passing states Closing and Terminating
    // long enough to be seen.
    system.signalsEnd = false;
    Process process(system);
    process.start(String(u"prog"));
    process.close();
    EXPECT_EQ(process.status(), ProcessStatus::Closing);
    process.kill();
    EXPECT_EQ(process.status(), ProcessStatus::Terminating);
    // Terminating is not taken back by a later close.
    process.close();
    EXPECT_EQ(process.status(), ProcessStatus::Terminating);
    // A kill may follow a close and sends the stronger signal. The second close adds no signal, so
    // the list holds two.
    EXPECT_EQ(system.last().signals, (std::vector<int>{SIGTERM, SIGKILL}));
    // As signals do not end this child, it is ended by hand before the Process is destroyed.
    system.end(system.last(), zarn::ChildEnd{zarn::ChildEnd::Kind::Signalled, SIGKILL});
}

TEST_F(ProcessTest, TerminatingAnEndedProcessDoesNothingAndTheEndIsToldOnce)
{
    FakeProcessSystem system;
    Process process(system);
    Recorder recorder(process);
    process.start(String(u"prog"));
    system.end(system.last(), zarn::ChildEnd{zarn::ChildEnd::Kind::Exited, 1});
    ASSERT_TRUE(pumpUntil([&] { return recorder.ended(); }));
    // Both calls come after the end was handled. Terminating must send no signal now, as the id
    // may already belong to another process.
    process.processEnded();
    process.terminate();
    EXPECT_EQ(process.status(), ProcessStatus::Exited);
    EXPECT_TRUE(system.last().signals.empty());
    EXPECT_EQ(recorder.ends, (std::vector<std::pair<uint32_t, ProcessStatus>>{{1u, ProcessStatus::Exited}}));
}

// The owner may let the process go from the end notice itself.
TEST_F(ProcessTest, AReceiverMayDestroyTheProcessOnItsEnd)
{
    FakeProcessSystem system;
    system.signalsEnd = false;
    auto process = std::make_unique<Process>(system);
    // In synchronous mode the notice is raised inside pollExit, so the receiver destroys the
    // object while one of its own methods is still running.
    process->setSynchronous(true);
    std::vector<ProcessStatus> seen;
    zarn::GuardedObject receiver;
    process->statusChanged.connect(&receiver, [&](int, ProcessStatus status) {
        seen.push_back(status);
        process.reset();
    });
    process->start(String(u"prog"));
    process->terminate();
    system.end(system.last(), zarn::ChildEnd{zarn::ChildEnd::Kind::Signalled, SIGKILL});
    // After raising the notice, pollExit may no longer touch the object's members and still has to
    // return true.
    ASSERT_TRUE(process->pollExit());
    EXPECT_EQ(process, nullptr);
    EXPECT_EQ(seen, (std::vector<ProcessStatus>{ProcessStatus::Terminated}));
}

TEST_F(ProcessTest, AFailedSpawnIsFailedToStart)
{
    FakeProcessSystem system;
    // The failure applies to one spawn only, so the second start below goes through.
    system.failNextSpawn = zarn::winerror::kAccessDenied;
    Process process(system);
    Recorder recorder(process);
    EXPECT_THROW(process.start(String(u"prog")), zarn::WinApiException);
    EXPECT_EQ(process.status(), ProcessStatus::FailedToStart);
    server().manualDispatcher().pump();
    // No end is reported for a child that never ran, even after pumping; the caller learns of it
    // through the exception and the status.
    EXPECT_TRUE(recorder.ends.empty());
    // A later start works.
    process.start(String(u"prog"));
    EXPECT_EQ(process.status(), ProcessStatus::Running);
}

TEST_F(ProcessTest, DetachedAndElevatedStartsSplitTheirCommandLines)
{
    FakeProcessSystem system;
    // The quotes group words and are then dropped, so the program path and "b c" each arrive as
    // one argument.
    zarn::startDetached(String(u"\"/opt/x y/tool\" --a \"b c\""), system);
    zarn::runElevated(String(u"/opt/app/setup"), String(u"/S \"/D=a b\""), system);
    ASSERT_EQ(system.detached.size(), 2u);
    EXPECT_EQ(system.detached[0].argv, (std::vector<std::string>{"/opt/x y/tool", "--a", "b c"}));
    EXPECT_EQ(system.detached[0].workingFolder, "");
    // An elevated start puts pkexec in front of the program and splits the parameters the same
    // way. It runs in the program's own folder, /opt/app, while the plain detached start sets
    // none.
    EXPECT_EQ(system.detached[1].argv, (std::vector<std::string>{"pkexec", "/opt/app/setup", "/S", "/D=a b"}));
    EXPECT_EQ(system.detached[1].workingFolder, "/opt/app");

    system.failNextSpawn = zarn::winerror::kFileNotFound;
    // A failed elevated start answers false, but a failed detached one throws. The failure is set
    // again for the second call because the first has used it up.
    EXPECT_FALSE(zarn::runElevated(String(u"/opt/app/setup"), String(), system));
    system.failNextSpawn = zarn::winerror::kFileNotFound;
    EXPECT_THROW(zarn::startDetached(String(u"tool"), system), zarn::WinApiException);
}

TEST_F(ProcessTest, ADetachedChildRuns)
{
    // The process id in the name keeps test runs at the same time from seeing each other's marker.
    const std::filesystem::path marker =
        std::filesystem::temp_directory_path() / ("zarn-detached-" + std::to_string(::getpid()));
    // A marker left by an earlier run would let the test pass without the child having run.
    std::filesystem::remove(marker);
    zarn::startDetached(childCommand("touch \"" + marker.string() + "\""));
    // A detached child has no Process object and sends no notices, so the only sign of it is the
    // file, which is polled for within the limit.
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove(marker);
}

} // namespace
