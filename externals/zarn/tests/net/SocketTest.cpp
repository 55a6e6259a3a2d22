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

// A socket error reads as the system's reason, with no Windows socket number.
TEST(SocketTest, ErrorTextIsTheSystemsReason)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ECONNREFUSED, "Connection refused"},
        {ETIMEDOUT, "Connection timed out"},
        {EADDRINUSE, "Address already in use"},
        {EHOSTUNREACH, "No route to host"},
        {ECONNRESET, "Connection reset by peer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSocketError(c.error), c.text);
        EXPECT_EQ(socketErrorReason(c.error), c.text);
    }
}
