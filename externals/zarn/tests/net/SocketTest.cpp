#include "zarn/net/Socket.h"

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace zarn;

TEST(SocketTest, CloseLeavesTheOwnerListAndClosesOnce)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Socket::OpenList open;
    Socket first(&open);
    Socket second(&open);
    first.attach(fds[0]);
    second.attach(fds[1]);
    open.push_back(&first); // a stray second reference goes too
    ASSERT_EQ(open.size(), 3u);

    closeSocket(first);
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(open, (Socket::OpenList{&second}));
    EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);

    // A descriptor that reuses the number must survive the second close.
    int reused = ::dup(fds[1]);
    ASSERT_EQ(reused, fds[0]);
    closeSocket(first);
    EXPECT_NE(::fcntl(reused, F_GETFD), -1);
    ::close(reused);
}

TEST(SocketTest, DestructionClosesTheSocket)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Socket::OpenList open;
    {
        Socket s(&open);
        s.attach(fds[0]);
        EXPECT_EQ(open.size(), 1u);
    }
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);
    ::close(fds[1]);
}

// The number as the program shows socket errors, the reason in this system's words.
TEST(SocketTest, ErrorTextNamesTheCodeAndTheReason)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ECONNREFUSED, "error 10061: Connection refused"},
        {ETIMEDOUT, "error 10060: Connection timed out"},
        {EADDRINUSE, "error 10048: Address already in use"},
        {EHOSTUNREACH, "error 10065: No route to host"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSocketError(c.error), c.text);
        EXPECT_EQ(socketErrorReason(c.error), std::string(c.text).substr(std::string(c.text).find(": ") + 2));
    }
}
