// The command-line runner of the simulated displays, run as its own process.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/factories/DriverFactoryEthernet.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/DriverV1.h"
#include "devices/transport/Stream.h"
#include "platform/canports/CanPortUDP.h"
#include "platform/ports/SerialPort.h"
#include "devices/simdisplay/SimLoopbackAdapters.h"
#include "devices/simdisplay/TcpAcceptor.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

// POSIX has the program declare this itself; it passes the test's environment on to the runner.
extern char** environ;

namespace {

// The runner with its standard output on a pipe; ended and reaped when dropped.
class RunnerProcess {
public:
    // If the pipe or the spawn fails, pid_ stays -1 and started() is false, so tests check that
    // first.
    explicit RunnerProcess(std::vector<std::string> args)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy made as descriptor 1 lacks the close-on-exec flag, so the runner keeps its
        // output while both original pipe ends close in it.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), DEVICES_SIMDISPLAY_RUNNER);
        // These pointers lead into the strings of args, so args must not change from here until
        // the spawn.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        // The parent's write end is closed next. Left open, it would keep line() from seeing the
        // end of the output after the runner exits.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~RunnerProcess()
    {
        // Skipped after terminate(), which has already reaped the process and set pid_ to -1.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

    bool started() const { return pid_ > 0; }

    // One line of its output; empty when none came within the patience.
    std::string line()
    {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Waits in slices of 100 ms so that the ten-second deadline is checked even when
            // nothing arrives.
            pollfd entry{out_, POLLIN, 0};
            if (::poll(&entry, 1, 100) <= 0)
                continue;
            // Reads byte by byte so that nothing past the newline is taken; the next call starts
            // at the next line.
            char c = 0;
            // The end of the output also lands here, and a last line without a newline is dropped.
            if (::read(out_, &c, 1) != 1)
                break;
            if (c == '\n')
                return text;
            text.push_back(c);
        }
        return {};
    }

    // Asks it to end and returns its exit code; -1 when it did not end normally.
    int terminate()
    {
        ::kill(pid_, SIGTERM);
        // If the runner has already exited, the signal changes nothing and its own exit code is
        // returned. The wait has no time limit.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Keeps the destructor from signalling a process id the system may have given away again.
        // out_ stays open, so what the runner printed while ending can still be read.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

std::vector<std::string> runnerWords(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

TEST(SimDisplayRunnerTest, APtyDisplayAnswersOnThePathItPrints)
{
    RunnerProcess runner({"pty", "--model", "VX34", "--version", "16x00", "--serial", "7"});
    ASSERT_TRUE(runner.started());
    const auto words = runnerWords(runner.line());
    // Fatal, because the words are indexed below.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], "pty");
    {
        zarn::SerialPortSettings settings;
        settings.baudRate = 115200;
        auto* serial = new zarn::SerialPort(settings);
        zarn::RefCountedGuardedPtr<zarn::PortBase> port(serial);
        ASSERT_EQ(serial->open(words[1]), 0u);
        serial->setTimeout(Display::DriverV1::kUsbTimeoutMs);
        Display::DriverV1 driver(port, nullptr);
        auto [error, device] = driver.getDeviceInfo();
        ASSERT_TRUE(error.ok());
        // The model is padded to 8 characters ahead of the version: four spaces follow "VX34".
        EXPECT_EQ(device.identity, "VX34    16x00");
    }
    EXPECT_EQ(runner.terminate(), 0);
}

TEST(SimDisplayRunnerTest, ATcpDisplayIsFoundOnTheDiscoveryPortItPrints)
{
    // Port 0 has the runner use a free port, so the test must take the number from the printed
    // line.
    RunnerProcess runner({"tcp", "--port", "0"});
    ASSERT_TRUE(runner.started());
    const auto words = runnerWords(runner.line());
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words[0], "tcp");
    EXPECT_EQ(words[2], "discovery");
    const uint16_t discoveryPort = static_cast<uint16_t>(std::stoi(words[4]));

    const auto presence = Display::simdisplay::discoverOnLoopback(discoveryPort);
    ASSERT_TRUE(presence);
    // The address printed for people and the port in the discovery reply have to agree.
    EXPECT_EQ(words[1], "127.0.0.1:" + std::to_string(presence->tcpPort()));
    {
        Display::DriverFactoryEthernet factory(*presence, Display::findDriverInfoByName(u"VX6-43"));
        auto [error, driver] = factory.open();
        ASSERT_TRUE(error.ok());
        auto [infoError, device] = driver->getDeviceInfo();
        ASSERT_TRUE(infoError.ok());
        // No model was given, so this is the runner's default identity, with two spaces filling
        // "VX6-43" up to 8.
        EXPECT_EQ(device.identity, "VX6-43  01X00");
    }
    EXPECT_EQ(runner.terminate(), 0);
    // The report comes as the runner ends and waits in the pipe. The one request is
    // getDeviceInfo(); the discovery exchange is not counted.
    EXPECT_EQ(runner.line(), "requests 1, uploads 0");
}

// What a program on this machine hears: its discovery service broadcasting
// from the loopback adapter, as it does from every adapter.
std::optional<zarn::EthernetPresenceInfo> runnerHeardByTheProgram(uint16_t discoveryPort)
{
    // The server is shared by the whole process, so pending messages are cleared before and after,
    // to keep those of other tests out of this one and the reverse. Without a dispatcher, the loop
    // below pumps them by hand.
    auto& server = zarn::MessageDelegateServer::instance();
    server.setDispatcher(nullptr);
    server.clearPending();
    zarn::EthernetDiscoverySettings settings;
    // Aims the broadcasts at the runner's own port instead of the usual one.
    settings.targetPort = discoveryPort;
    settings.adapters = std::make_shared<Display::simdisplay::SimLoopbackAdapters>();
    std::optional<zarn::EthernetPresenceInfo> heard;
    {
        zarn::EthernetDiscoveryService service(settings);
        zarn::EthernetDiscoveryServicePrivate::startThread(service);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!heard && std::chrono::steady_clock::now() < deadline) {
            server.manualDispatcher().pump();
            const auto known = service.worker().knownDevicesCopy();
            if (!known.empty())
                heard = known.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The worker is stopped before the service goes out of scope and before the last messages
        // are cleared.
        service.worker().stop();
    }
    server.clearPending();
    return heard;
}

TEST(SimDisplayRunnerTest, ATcpDisplayIsListedByTheProgramsDiscoveryAndTellsWhatItWasSent)
{
    RunnerProcess runner({"tcp", "--port", "0"});
    ASSERT_TRUE(runner.started());
    const auto words = runnerWords(runner.line());
    ASSERT_EQ(words.size(), 5u);
    // Unlike the test before, the presence comes from the program's real discovery service and not
    // from discoverOnLoopback().
    const auto presence = runnerHeardByTheProgram(static_cast<uint16_t>(std::stoi(words[4])));
    ASSERT_TRUE(presence) << "the program's discovery did not hear the runner";
    EXPECT_EQ(presence->address, "127.0.0.1");
    EXPECT_EQ(words[1], "127.0.0.1:" + std::to_string(presence->tcpPort()));
    {
        zarn::test::TempDir folder("runner-upload");
        folder.put("setup.bin", std::string(5000, 'x'));
        Display::DriverFactoryEthernet factory(*presence, Display::findDriverInfoByName(u"VX6-43"));
        auto [error, driver] = factory.open();
        ASSERT_TRUE(error.ok());
        // A successful upload shows that the bytes were sent, not that the runner has read them.
        // The request after it travels on the same connection, so its answer proves that the 5000
        // bytes before it were consumed.
        ASSERT_TRUE(driver->uploadSetup(Display::FileReadStream::open(folder.at("setup.bin"), u"setup.bin")).ok());
        ASSERT_TRUE(std::get<0>(driver->getDeviceInfo()).ok());  // the upload has been taken in
    }
    EXPECT_EQ(runner.terminate(), 0);
    // The upload and getDeviceInfo() make the two requests.
    EXPECT_EQ(runner.line(), "requests 2, uploads 1");
    // Both numbers equal the size of setup.bin: nothing was lost and nothing extra was counted.
    EXPECT_EQ(runner.line(), "upload 2: 5000 of 5000 bytes");
}

TEST(SimDisplayRunnerTest, AZcanPeerEchoesOnThePortItPrints)
{
    RunnerProcess runner({"zcan", "--port", "0"});
    ASSERT_TRUE(runner.started());
    const auto words = runnerWords(runner.line());
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], "zcan");
    zarn::CanPortUDP client("localhost");
    // The port is the third word here, while the tcp line has its discovery port as the fifth.
    client.setRemotePort(static_cast<uint16_t>(std::stoi(words[2])));
    ASSERT_EQ(client.open(0), zarn::canstatus::kOk);
    zarn::CanFrame frame;
    frame.identifier = 0x321;
    frame.length = 1;
    frame.data[0] = 0x5A;
    ASSERT_EQ(client.write(frame), zarn::canstatus::kOk);
    zarn::CanFrame echoed;
    ASSERT_EQ(client.read(&echoed, nullptr, 5000), zarn::canstatus::kOk);
    EXPECT_EQ(echoed.identifier, 0x321u);
    EXPECT_EQ(echoed.data[0], 0x5A);
    EXPECT_EQ(runner.terminate(), 0);
    // Counts the frame that came in, not the echo.
    EXPECT_EQ(runner.line(), "frames 1");
}

TEST(SimDisplayRunnerTest, BadArgumentsAreRefused)
{
    // In order: no kind, an unknown kind, two kinds, a serial one above the 16-bit maximum of
    // 65535, a port that is not a number, and an option without its value.
    const std::vector<std::string> cases[] = {
        {}, {"serial"}, {"pty", "tcp"}, {"pty", "--serial", "65536"}, {"tcp", "--port", "x1"}, {"pty", "--model"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? std::string("no arguments") : args.back());
        RunnerProcess runner(args);
        ASSERT_TRUE(runner.started());
        // Nothing may appear on standard output; error text goes to /dev/null. line() returns when
        // the output ends, so the signal that follows finds a runner that has given up by itself.
        EXPECT_EQ(runner.line(), "");
        // Exit code 2 must be the runner's own: a process killed by the signal would give -1, and
        // an orderly end gives 0.
        EXPECT_EQ(runner.terminate(), 2);
    }
}

} // namespace
