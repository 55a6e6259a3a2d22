#include "zarn/net/SocketSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/net/Socket.h"
#include "zarn/net/UdpSocket.h"
#include "zarn/testing/LoggerTestSupport.h"

using namespace zarn;

namespace {

// A poll call that plays a script: each step fails with its errno, or with 0
// succeeds and marks every socket readable.
struct ScriptedPoll {
    std::vector<int> errors;
    std::vector<int> timeouts = {};

    SocketSet::PollFunction function()
    {
        return [this](pollfd* entries, nfds_t count, int timeout) {
            timeouts.push_back(timeout);
            const size_t step = timeouts.size() - 1;
            const int error = step < errors.size() ? errors[step] : errors.back();
            if (error != 0) {
                errno = error;
                return -1;
            }
            for (nfds_t i = 0; i < count; ++i)
                entries[i].revents = POLLIN;
            return static_cast<int>(count);
        };
    }
};

size_t countContaining(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

} // namespace

TEST(SocketSetTest, AnInterruptedPollIsRepeated)
{
    ScriptedPoll script{{EINTR, EINTR, 0}};
    test::ScopedMemoryLogger log;
    SocketSet poller(script.function());
    UdpSocket socket(&poller);
    ASSERT_TRUE(socket.open().ok());

    EXPECT_TRUE(poller.poll(60000));

    EXPECT_TRUE(socket.isReadable());
    EXPECT_TRUE(socket.wasPolled());
    ASSERT_EQ(script.timeouts.size(), 3u);
    EXPECT_EQ(script.timeouts[0], 60000);
    // A repeat waits only for the time left.
    EXPECT_LE(script.timeouts[2], 60000);
    EXPECT_GT(script.timeouts[2], 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(SocketSetTest, AFailureIsLoggedOnceForEachDistinctError)
{
    ScriptedPoll script{{ENOMEM, ENOMEM, ENOMEM, EINVAL, EINVAL, 0, EINVAL, 0}};
    test::ScopedMemoryLogger log;
    SocketSet poller(script.function());
    UdpSocket socket(&poller);
    ASSERT_TRUE(socket.open().ok());

    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(poller.poll(100));
    EXPECT_FALSE(socket.wasPolled());
    EXPECT_TRUE(poller.poll(100));
    EXPECT_FALSE(poller.poll(100));
    EXPECT_TRUE(poller.poll(100));

    const auto lines = log.lines();
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(countContaining(lines, "Polling sockets failed: " + formatSocketError(ENOMEM)), 1u);
    EXPECT_EQ(countContaining(lines, "Polling sockets failed: " + formatSocketError(EINVAL)), 1u);
}

TEST(SocketSetTest, ALastingFailureEndsTheWaitingWithAnError)
{
    ScriptedPoll script{{ENOMEM}};
    test::ScopedMemoryLogger log;
    SocketSet poller(script.function());

    for (int i = 1; i < SocketSet::kMaxFailures; ++i)
        ASSERT_FALSE(poller.poll(100));
    try {
        poller.poll(100);
        FAIL() << "a lasting failure must not be waited on for ever";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(toUtf8(e.message()), "Polling sockets failed " + std::to_string(SocketSet::kMaxFailures) +
                                           " times in a row: " + formatSocketError(ENOMEM));
    }
    EXPECT_EQ(script.timeouts.size(), static_cast<size_t>(SocketSet::kMaxFailures));
    EXPECT_EQ(countContaining(log.lines(), "Polling sockets failed: "), 1u);
}
