// A run against the fake host: the run start's order, the setup hand-over,
// exit reports, alerts, service failures and the stop.

#include "FakeHostFixture.h"

#include <fstream>
#include <filesystem>

#include "zarn/testing/FakeTimerClock.h"

namespace simtest {
namespace {

using simulator::Simulator;

const char* kTwoButtons = R"({"layout":{"buttons":[{"name":"Up"},{"name":"Down"}]}})";

// An input event has exactly 20 bytes, 4 + 8 + 8. Anything else gives "?", which makes the
// comparison fail readably instead of reading past a short body.
std::string inputOf(const RecordedMessage& m)
{
    if (m.id != 9 || m.body.size() != 20)
        return "?";
    return std::to_string(le32(m.body, 0)) + ":" + std::to_string(le64(m.body, 4)) + ":" +
           std::to_string(le64(m.body, 12));
}

class SimulatorTest : public FakeHostFixture {
protected:
    std::string writeSetup(size_t size)
    {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + 3);
        const std::string path = file("setup.bin");
        // Truncating replaces the file of an earlier case. The stream is a temporary, so the file
        // is flushed and closed before its path is returned.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
};

TEST_F(SimulatorTest, RunStartSendsColourButtonsRunButtonsAgain)
{
    // The simulator is made ahead of start() so that the colour is already set when the host
    // connects.
    makeSimulator();
    simulator->setBackgroundColour(0x12, 0x34, 0x56);
    // The host stays until it has one run message and eight input events, which are the two
    // buttons' four events before the run message and the same four after it.
    start({"deviceinfo " + std::string(kTwoButtons), "waitcount 5 1", "waitcount 9 8", "exit 0"});
    ASSERT_TRUE(runUntilHostEnded());
    const std::vector<RecordedMessage> got = received();
    ASSERT_GE(got.size(), 10u);
    EXPECT_EQ(got[0].id, 4);
    // Red is the highest of the three bytes: 0x12, 0x34, 0x56 become 0x123456.
    EXPECT_EQ(le32(got[0].body, 0), 0x123456u);
    // Two buttons read without "a2d" become Change Page (1002) and Reset (1000).
    const std::vector<std::string> buttons = {"20001:0:0", "1002:0:0", "20001:1:0", "1000:0:0"};
    // Message 0 is the colour and message 5 the run, so the first round of events is at 1 to 4 and
    // the second at 6 to 9.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(inputOf(got[1 + i]), buttons[i]) << i;
        EXPECT_EQ(inputOf(got[6 + i]), buttons[i]) << i;
    }
    EXPECT_EQ(got[5].id, 5);
    EXPECT_TRUE(got[5].body.empty());
    EXPECT_EQ(hostLog(), "");
    EXPECT_EQ(zarn::toUtf8(simulator->buttonName(0)), "Up");
    // An index outside the layout gives an empty name.
    EXPECT_EQ(simulator->buttonName(7), String());
}

TEST_F(SimulatorTest, TheHostIsStartedWithAnArgumentVector)
{
    // A firmware path with blanks and quotes reaches the host as one argument.
    const std::string odd = file("my \"firmware\" dir") + "/plug in.script";
    std::filesystem::create_directories(std::filesystem::path(odd).parent_path());
    // The fake host runs the script it is given as firmware, so it can do its work only if the odd
    // path reaches it unbroken.
    simulator::test::writeFakeHostScript(odd, {"record " + file("record.txt"), "print started", "exit 0"});
    makeSimulator();
    // The delay becomes part of the command line, so it has to be set before startHost() builds
    // that.
    simulator->setStartupDelay(250);
    simulator->startHost(String(zarn::fromUtf8(SIMULATOR_FAKE_HOST)), String(zarn::fromUtf8(odd)));
    const std::string line = zarn::toUtf8(simulator->process().commandLine());
    EXPECT_NE(line.find(simulator->pipeId()), std::string::npos);
    EXPECT_NE(line.find("--startup-delay=250"), std::string::npos);
    EXPECT_NE(line.find("--fsroot=" + fsRoot()), std::string::npos);
    // The test never creates this folder; starting the host does.
    EXPECT_TRUE(std::filesystem::is_directory(fsRoot()));
    ASSERT_TRUE(runUntilHostEnded());
    // The host found its script, so the path arrived whole; its output is kept.
    EXPECT_EQ(hostLog(), "started\n");
}

// The block sizes are listed in the order in which they must be sent.
struct BlockCase {
    size_t size;
    std::vector<size_t> blocks;
};

TEST_F(SimulatorTest, SetupGoesInBlocksWithTheSizeInBytesTenToThirteen)
{
    // A block holds at most 32768 bytes, so 70000 is sent as 32768 + 32768 + 4464, and one byte
    // over the limit costs a second block. An empty file still sends one empty block.
    const BlockCase cases[] = {{0, {0}}, {13, {13}}, {100, {100}}, {32768, {32768}}, {32769, {32768, 1}},
                               {70000, {32768, 32768, 4464}}};
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.size);
        // The record of the pass before is removed so that its messages are not counted again.
        std::filesystem::remove(file("record.txt"));
        const std::string path = writeSetup(c.size);
        makeSimulator();
        simulator->setSetupFile(String(zarn::fromUtf8(path)));
        start({"deviceinfo {}", "waitcount 5 1", "exit 0"});
        ASSERT_TRUE(runUntilHostEnded());
        const std::vector<RecordedMessage> got = received();
        std::string original(c.size, '\0');
        std::ifstream(path, std::ios::binary).read(original.data(), std::streamsize(c.size));
        size_t at = 0;
        size_t block = 0;
        bool runSeen = false;
        for (const RecordedMessage& m : got) {
            if (m.id == 5)
                runSeen = true;
            if (m.id != 6)
                continue;
            EXPECT_FALSE(runSeen) << "the run starts after the last block";
            ASSERT_LT(block, c.blocks.size());
            ASSERT_GE(m.body.size(), 12u);
            // The body starts with a 2-byte file number, the 8-byte offset in the file and a
            // 2-byte length; the data follows at byte 12.
            EXPECT_EQ(m.body[0] | m.body[1] << 8, 0) << "file number";
            EXPECT_EQ(le64(m.body, 2), at);
            const size_t length = size_t(m.body[10] | m.body[11] << 8);
            EXPECT_EQ(length, c.blocks[block]);
            ASSERT_EQ(m.body.size(), 12 + length);
            // The first block differs from the file: bytes 10 to 13 carry the total size, lowest
            // byte first. For 70000, which is 0x00011170, they are 70 11 01 00. The file of 13
            // bytes ends early, so only bytes 10 to 12 are replaced, by 0D 00 00.
            std::string expected = original.substr(at, length);
            if (at == 0)
                for (size_t i = 10; i < 14 && i < expected.size(); ++i)
                    expected[i] = char(uint8_t(c.size >> (8 * (i - 10))));
            EXPECT_EQ(std::string(m.body.begin() + 12, m.body.end()), expected);
            at += length;
            ++block;
        }
        // The assertion in the loop stops at a block too many; this check finds one too few.
        EXPECT_EQ(block, c.blocks.size());
        EXPECT_TRUE(runSeen);
        EXPECT_EQ(hostLog(), "");
        simulator.reset();
    }
}

// `setupPath` builds the path that the host announces, from the file system root and a file
// outside it. `copied` says whether the setup is written there or sent over the pipe.
struct CopyCase {
    const char* name;
    std::function<std::string(const std::string& fsroot, const std::string& outside)> setupPath;
    bool copied;
};

TEST_F(SimulatorTest, SetupPathIsWrittenOnlyInsideTheFileSystemRoot)
{
    const std::string outside = file("elsewhere/setup.bin");
    std::filesystem::create_directories(file("elsewhere"));
    // Being inside is judged by where the path leads, not by how it begins: two of the refused
    // paths start with the root, but one climbs out with ".." and the other passes through a link.
    const CopyCase cases[] = {
        {"absolute inside", [](const std::string& r, const std::string&) { return r + "/sub/dir/setup.bin"; }, true},
        {"relative inside", [](const std::string&, const std::string&) { return std::string("rel/setup.bin"); },
         true},
        {"absolute outside", [](const std::string&, const std::string& o) { return o; }, false},
        {"climbing out", [](const std::string& r, const std::string&) { return r + "/../../elsewhere/setup.bin"; },
         false},
        {"through a link", [](const std::string& r, const std::string&) { return r + "/link/setup.bin"; }, false},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file("record.txt"));
        std::filesystem::remove(outside);
        // The root is made by hand because the link has to be in it before the host starts. The
        // link leads to the folder that must stay untouched.
        std::filesystem::create_directories(fsRoot());
        std::error_code ignored;
        std::filesystem::create_directory_symlink(file("elsewhere"), fsRoot() + "/link", ignored);
        const std::string path = writeSetup(500);
        const std::string target = c.setupPath(fsRoot(), outside);
        makeSimulator();
        simulator->setSetupFile(String(zarn::fromUtf8(path)));
        start({"deviceinfo {\"setup_path\":\"" + target + "\"}", "waitcount 5 1", "exit 0"});
        ASSERT_TRUE(runUntilHostEnded());
        const std::vector<uint16_t> ids = receivedIds();
        const size_t blocks = size_t(std::count(ids.begin(), ids.end(), 6));
        // The two ways exclude each other: a copied setup is not sent as well, and a refused path
        // falls back to the pipe, where 500 bytes fit in one block.
        EXPECT_EQ(blocks, c.copied ? 0u : 1u);
        // The run starts exactly once, whichever way the setup went.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 1);
        EXPECT_FALSE(std::filesystem::exists(outside)) << "nothing is written outside the root";
        if (c.copied) {
            // A relative path counts from the file system root, not from the program's working
            // directory.
            const std::string written =
                target[0] == '/' ? target : fsRoot() + "/" + target;
            std::ifstream in(written, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.size(), 500u);
        } else {
            bool warned = false;
            for (const std::string& line : log.lines())
                warned = warned || line.find("lies outside") != std::string::npos;
            EXPECT_TRUE(warned);
        }
        // The announced path is kept as the host gave it, even when it was refused.
        EXPECT_EQ(zarn::toUtf8(simulator->hostSetupPath()), target);
        EXPECT_EQ(hostLog(), "");
        simulator.reset();
        // Removing the tree deletes the link itself and not what it points to, so the folder
        // outside stays for the next pass.
        std::filesystem::remove_all(fsRoot());
    }
}

TEST_F(SimulatorTest, AFailedHandOverIsInTheHostLogAndTheRunStarts)
{
    makeSimulator();
    simulator->setSetupFile(String(zarn::fromUtf8(file("missing.bin"))));
    start({"deviceinfo {}", "waitcount 5 1", "exit 0"});
    ASSERT_TRUE(runUntilHostEnded());
    // No block was sent and the run message still was, so a setup that cannot be read costs the
    // hand-over but not the run.
    const std::vector<uint16_t> ids = receivedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 6), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 1);
    EXPECT_NE(hostLog().find("The setup could not be handed to the simulator host"), std::string::npos);
    EXPECT_NE(hostLog().find("missing.bin"), std::string::npos) << hostLog();
}

TEST_F(SimulatorTest, WithoutDeviceInfoNoRunMessageIsSent)
{
    // The host connects and sends an alert but never describes its device. A working pipe alone
    // must not start the run.
    start({"alert 3 hello", "exit 0"});
    ASSERT_TRUE(runUntilHostEnded());
    const std::vector<uint16_t> ids = receivedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 0);
    EXPECT_FALSE(simulator->isRunning());
}

struct ExitCase {
    int code;
    zarn::ProcessStatus status;
    const char* log;
};

TEST_F(SimulatorTest, ExitReportsNameTheCodeInDecimalOrHex)
{
    // Codes from -100 to 100 are written in decimal and those beyond in hex as 32 bits, so 101 is
    // 0x00000065 and -101 is 0xFFFFFF9B. An ordinary end with code 0 writes nothing. A signal's
    // number is added to a base: signal 11 gives 0xC0DE000B and is named in words too. A host that
    // failed to start is reported without a code.
    const ExitCase cases[] = {
        {0, zarn::ProcessStatus::Exited, ""},
        {100, zarn::ProcessStatus::Exited, "Simulator host exited with code 100\n"},
        {-100, zarn::ProcessStatus::Exited, "Simulator host exited with code -100\n"},
        {101, zarn::ProcessStatus::Exited, "Simulator host exited with code 0x00000065\n"},
        {101, zarn::ProcessStatus::Crashed, "Simulator host exited unexpectedly\nError code 0x00000065\n"},
        {-101, zarn::ProcessStatus::Terminated, "Simulator host exited unexpectedly\nError code 0xFFFFFF9B\n"},
        {-1, zarn::ProcessStatus::Crashed, "Simulator host exited unexpectedly\nError code -1\n"},
        {static_cast<int>(zarn::kSignalExitCodeBase + SIGSEGV), zarn::ProcessStatus::Crashed,
         "Simulator host exited unexpectedly\nSimulator host was ended by signal 11 (Segmentation fault)\n"
         "Error code 0xC0DE000B\n"},
        {0, zarn::ProcessStatus::FailedToStart, "Simulator host failed to start\n"},
    };
    for (const ExitCase& c : cases) {
        Simulator run(nullptr);
        int stops = 0;
        run.stopped.connect([&] { ++stops; });
        // The exit handler is called directly on an object that never started a host, so each pair
        // of code and status can be tried without a process. Every end, a failed start included,
        // must raise `stopped` once.
        run.onHostExit(c.code, c.status);
        EXPECT_EQ(zarn::toUtf8(run.hostLog()), c.log) << c.code;
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(run.isActive());
    }
}

TEST_F(SimulatorTest, AHostThatExitsWith101IsReportedInHex)
{
    start({"print last words", "exit 101"});
    ASSERT_TRUE(runUntilHostEnded());
    // The exit report comes before the host's own output in the log, although the host printed its
    // words first.
    EXPECT_EQ(hostLog(), "Simulator host exited with code 0x00000065\nlast words\n");
    bool logged = false;
    for (const std::string& line : log.lines())
        logged = logged || line.find("Trelmont finished with errors:") != std::string::npos;
    EXPECT_TRUE(logged);
}

// The host's end is heard before any idle time read the pipe: its last alert
// still comes before the exit report.
TEST_F(SimulatorTest, AnAlertSentJustBeforeTheExitIsReported)
{
    start({"alert 9 Firmware fault", "exit 101"});
    ASSERT_TRUE(runUntil([this] { return !simulator->hostStarted(); }, std::chrono::seconds(30), false));
    // The alert can still be in the pipe when the exit is noticed, so the exit handling has to
    // read the rest of the pipe before it writes its report.
    EXPECT_EQ(hostLog(), "Simulator host sent alert code 9:\nFirmware fault\n"
                         "Simulator host exited with code 0x00000065\n");
}

TEST_F(SimulatorTest, AlertsGoToTheHostLogAndTheApplicationLog)
{
    start({"alert 7 Battery low", "alert -2 second", "exit 0"});
    ASSERT_TRUE(runUntilHostEnded());
    // Codes are signed, and each alert adds its own heading and text in the order sent.
    EXPECT_EQ(hostLog(), "Simulator host sent alert code 7:\nBattery low\nSimulator host sent alert code -2:\nsecond\n");
    bool logged = false;
    for (const std::string& line : log.lines())
        logged = logged || line.find("Received Alert:7Battery low") != std::string::npos;
    EXPECT_TRUE(logged);
}

struct FailureCase {
    const char* name;
    std::vector<std::string> lines;
    const char* text;
};

// Each stops the run with a service exception in the host log; the host is
// asked to close and its end follows.
TEST_F(SimulatorTest, ServiceFailuresStopTheRun)
{
    const std::string shm = "vxsim-test-" + std::to_string(::getpid());
    // The bodies break off on purpose. An alert needs a 4-byte code and a text ending in zero. The
    // file data claims 5 bytes and the serial data 4, but both bring 2. The raw header announces
    // 0x01000001 bytes, one more than 16 MiB, and is turned down on that number alone, as the body
    // never comes.
    const FailureCase cases[] = {
        {"unknown id", {"send 12"}, "Unknown message ID"},
        {"short alert", {"send 1 0700"}, "Message Read Error"},
        {"alert without NUL", {"send 1 0700000041"}, "Message Read Error"},
        {"short input event", {"send 9 0102"}, "Message Read Error"},
        {"file data past the body", {"send 6 0000 0000000000000000 0500 0102"}, "Message Read Error"},
        {"serial data past the body", {"send 8 00 0400 0102"}, "Message Read Error"},
        {"oversize body", {"raw 0300 01000001 00"}, "16 MiB"},
        {"second shared memory", {"shm " + shm + " 8 4 0", "sharedmemory " + shm, "sharedmemory " + shm},
         "Shared memory already intialized"},
        {"shared memory name with a slash", {"sharedmemory ../etc/x"}, "Shared memory name refused"},
        {"missing shared memory", {"sharedmemory vxsim-none-" + std::to_string(::getpid())},
         "Failed to open shared memory"},
        {"invalid JSON", {"deviceinfo {\"layout\":"}, "Invalid device information"},
        {"breakpoint not whole", {R"(deviceinfo {"layout":{"buttons":[{"states":3,"rotary_breakpoints":[1.5]}]}})"},
         "failed"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = c.lines;
        // The host stays until message 0 reaches it, so the failure is seen while the host is
        // still there and not mistaken for its exit.
        lines.push_back("waitcount 0 1");
        start(lines);
        // The failure is complete once it is in the log and the acceptor is gone; only then is the
        // host's end awaited.
        ASSERT_TRUE(runUntil([this] { return !simulator->hostLog().empty() && !simulator->acceptor(); }));
        ASSERT_TRUE(runUntilHostEnded());
        // Searching backwards from position 0 can match only at the start, so the exception has to
        // be the first thing in the log.
        EXPECT_EQ(hostLog().rfind("Simulator service exception: ", 0), 0u) << hostLog();
        EXPECT_NE(hostLog().find(c.text), std::string::npos) << hostLog();
        EXPECT_EQ(simulator->link(), nullptr);
        simulator.reset();
    }
}

// A host killed from outside: the report says so in words and keeps the
// code for support.
TEST_F(SimulatorTest, AKilledHostIsReportedByItsSignal)
{
    start({"alert 0 ready", "hang"});
    const std::string ready = "Simulator host sent alert code 0:\nready\n";
    // The alert shows that the host is up and connected, so the kill falls at a known point of the
    // run.
    ASSERT_TRUE(runUntil([&] { return hostLog() == ready; }));
    const pid_t pid = simulator->process().processId();
    // A process id of 0 or -1 would make kill() signal a whole group or every process it may
    // reach, so the test stops here unless it has a real one.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(runUntilHostEnded());
    EXPECT_EQ(hostLog(), ready + "Simulator host exited unexpectedly\nSimulator host was ended by signal 9 (Killed)\n"
                                 "Error code 0xC0DE0009\n");
}

struct OrdinaryEndCase {
    const char* name;
    std::vector<std::string> lines;
    bool stoppedByUs;
};

// However a run ends as it should, the application log holds no error: the
// pipe's end at the host's exit is no read failure, and the end is noted as
// an ordinary one.
TEST_F(SimulatorTest, AnOrdinaryEndLogsNoError)
{
    const OrdinaryEndCase cases[] = {
        {"the host exits", {"deviceinfo {}", "waitrun", "exit 0"}, false},
        {"the host says it closes, then exits", {"deviceinfo {}", "waitrun", "shutdown", "exit 0"}, false},
        {"the program stops the run", {"deviceinfo {}", "waitrun", "hang"}, true},
    };
    for (const OrdinaryEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own logger, so a line from an earlier case can neither fail this one
        // nor satisfy it.
        const zarn::test::ScopedMemoryLogger caseLog;
        start(c.lines);
        if (c.stoppedByUs) {
            // The stop has to meet a run that has begun; an earlier one would take another path
            // than the case names.
            ASSERT_TRUE(runUntil([this] { return simulator->isRunning(); }));
            simulator->stopHost();
        }
        ASSERT_TRUE(runUntilHostEnded());
        EXPECT_EQ(hostLog(), "");
        bool noted = false;
        for (const std::string& line : caseLog.lines()) {
            EXPECT_EQ(line.find("<Error>"), std::string::npos) << line;
            EXPECT_EQ(line.find("finished with errors"), std::string::npos) << line;
            // This text is also part of "Trelmont finished with errors", so it takes the check
            // above to tell an ordinary end from a bad one.
            noted = noted || line.find("Trelmont finished") != std::string::npos;
        }
        EXPECT_TRUE(noted);
        simulator.reset();
    }
}

TEST_F(SimulatorTest, AHostThatIgnoresTheStopIsKilledAndReaped)
{
    // The host heeds neither the termination signal nor the shutdown message, so only a kill can
    // end it.
    start({"ignoreterm", "alert 0 ready", "hang"});
    const std::string ready = "Simulator host sent alert code 0:\nready\n";
    ASSERT_TRUE(runUntil([&] { return hostLog() == ready; }));
    const pid_t pid = simulator->process().processId();
    ASSERT_GT(pid, 0);
    simulator->stopHost();
    // No poll runs between the stop and these checks: stopHost() itself waits, kills and collects
    // the process before it returns.
    EXPECT_TRUE(zarn::isFinalProcessStatus(simulator->process().status()));
    EXPECT_EQ(simulator->process().processId(), -1) << "reaped";
    // Signal 0 sends nothing and only asks whether the process exists. One that had ended but was
    // not yet collected would still be found, so a failure here shows that it is gone.
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_FALSE(simulator->isActive());
    EXPECT_EQ(hostLog(), ready) << "no exit report once stopped";
    bool warned = false;
    for (const std::string& line : log.lines())
        warned = warned || line.find("was killed") != std::string::npos;
    EXPECT_TRUE(warned);
    // Later polls find nothing to do.
    simulator->serviceIo();
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(hostLog(), ready);
}

TEST_F(SimulatorTest, AStopAsksTheHostToCloseAndItsEndIsNoFailure)
{
    int stops = 0;
    makeSimulator();
    // The handler is connected before the host starts, so no end can be missed and a second one
    // would be counted.
    simulator->stopped.connect([&] { ++stops; });
    // The host leaves when the program's ShutdownMessage arrives.
    start({"ignoreterm", "deviceinfo {}", "waitcount 0 1", "exit 0"});
    ASSERT_TRUE(runUntil([this] { return simulator->isRunning(); }));
    simulator->stopHost();
    // Delivers what is still queued for this thread, so that a late exit report or a second
    // `stopped` would show in the checks below.
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_FALSE(simulator->isActive());
    EXPECT_EQ(hostLog(), "");
    EXPECT_EQ(stops, 1);
    const std::vector<uint16_t> ids = receivedIds();
    ASSERT_FALSE(ids.empty());
    // The shutdown message is the last thing the host got; nothing may be sent after it.
    EXPECT_EQ(ids.back(), 0);
}

TEST_F(SimulatorTest, AHostThatClosesStopsFurtherWrites)
{
    start({"deviceinfo {}", "waitcount 5 1", "shutdown", "hang"});
    // The host says it closes but keeps running, so the link still exists and can be tested in its
    // closing state.
    ASSERT_TRUE(runUntil([this] { return simulator->link() && simulator->link()->isClosing(); }));
    simulator->setBackgroundColour(1, 2, 3);
    EXPECT_FALSE(simulator->link()->writeQueueEmpty()) << "queued, never written";
    // Even a poll of its own must leave the queued colour where it is, since the host no longer
    // expects messages.
    simulator->serviceIo();
    EXPECT_FALSE(simulator->link()->writeQueueEmpty());
    simulator->stopHost();
    const std::vector<uint16_t> ids = receivedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 4), 1) << "only the run start's colour";
}

// Every reading of the tick moves it 10 ms: one poll runs one handler.
struct SteppingClock : zarn::test::FakeTimerClock {
    // The method is const in the base, so the counter has to be mutable. The first reading is 10,
    // the next 20.
    uint32_t milliseconds() const override { return ms += 10; }
    mutable uint32_t ms = 0;
};

class SimulatorPollTest : public SimulatorTest {
protected:
    // Replaces the fixture's clock, so the simulator measures its polls by readings and not by
    // real time.
    const zarn::TimerClock& clock() override { return stepping; }
    SteppingClock stepping;
};

TEST_F(SimulatorPollTest, APollStopsOnceItsTenMillisecondsAreUp)
{
    // With a limit of 10 ms, a poll that begins at reading 10 finds its time used up at 20, after
    // the first alert.
    start({"alert 1 a", "alert 2 b", "alert 3 c", "waitcount 0 1"});
    bool sawOneAlone = false;
    // The condition is looked at between polls, which is the only moment when the first alert can
    // be in the log without the second. It notes that moment and goes on until the third alert,
    // which shows that the ones put off are not lost.
    ASSERT_TRUE(runUntil([&] {
        const std::string text = hostLog();
        if (text.find("code 1:") != std::string::npos && text.find("code 2:") == std::string::npos)
            sawOneAlone = true;
        return text.find("code 3:") != std::string::npos;
    }));
    EXPECT_TRUE(sawOneAlone) << "the second alert waited for a later poll";
}

} // namespace
} // namespace simtest
