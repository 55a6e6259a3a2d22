// The program given its discovery port (VANTIC_DISCOVERY_PORT) asks the
// displays there and nowhere else, so that programs and tests run side by
// side on one machine each meet their own displays only.

#include <signal.h>

#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/TcpAcceptor.h"

#include "ProgramRun.h"

using namespace program_test;

namespace {

class DiscoveryPortProgramTest : public ProgramTest {
protected:
    DiscoveryPortProgramTest() : ProgramTest("discovery-port") {}

    // A simulated display on a discovery port the system chose.
    static std::unique_ptr<Display::simdisplay::TcpAcceptor> startDisplay()
    {
        auto acceptor = std::make_unique<Display::simdisplay::TcpAcceptor>(
            std::make_shared<Display::simdisplay::SimDisplay>("VX6-43"), 0);
        acceptor->start();
        return acceptor;
    }
};

TEST_F(DiscoveryPortProgramTest, TheProgramAsksTheDisplaysOnItsOwnPortOnly)
{
    const auto own = startDisplay();
    const auto other = startDisplay();
    ProgramRun run(dir(), {}, "program-output.txt", {discoveryPortVariable(own->discoveryPort())});
    ASSERT_TRUE(run.waitForTitle("Untitled - " + kTitle)) << run.output();
    // The status bar's discovery asks at start-up, four times a second apart.
    for (int i = 0; i < 1200 && own->discoveryRequests() == 0 && !run.exited(); ++i)
        std::this_thread::sleep_for(kPoll);
    EXPECT_GT(own->discoveryRequests(), 0) << run.output();
    EXPECT_EQ(other->discoveryRequests(), 0);
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    EXPECT_NE(logs().back().find("App: displays on the network are looked for on UDP port " +
                                 std::to_string(own->discoveryPort()) + " (VANTIC_DISCOVERY_PORT)"),
              std::string::npos)
        << logs().back();
}

// A value that is no port is told of over the main window, naming the
// variable, what it held and the port used instead.
TEST_F(DiscoveryPortProgramTest, AValueThatIsNoPortIsToldOf)
{
    ProgramRun run(dir(), {}, "program-output.txt", {"VANTIC_DISCOVERY_PORT=65536"});
    ASSERT_TRUE(run.waitForTitle(kMessageTitle)) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    EXPECT_NE(run.output().find("VANTIC_DISCOVERY_PORT is \"65536\", which is not a UDP port (1 to 65535); displays "
                                "on the network are looked for on port 37372."),
              std::string::npos)
        << run.output();
}

} // namespace
