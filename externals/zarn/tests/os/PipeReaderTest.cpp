/*
 * Checks how PipeReader gathers text from a non-blocking pipe. The test thread plays the monitor:
 * it polls the descriptor the reader offers and calls readAvailable. A negative descriptor means
 * the reader wants no polling, either because its text is at the limit or because the pipe has
 * ended. take() empties the text and lets reading go on.
 */
#include "zarn/os/PipeReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

using zarn::PipeReader;
using zarn::UniqueFd;

// Writes size bytes, waiting whenever the pipe is full.
void writeAll(int fd, std::size_t size)
{
    const std::string chunk(64 * 1024, 'x');
    std::size_t done = 0;
    while (done < size) {
        // The last write is trimmed to what is still missing, so exactly size bytes are sent. A
        // write may also take less than asked, which is why the count returned is added up.
        const ssize_t n = ::write(fd, chunk.data(), std::min(chunk.size(), size - done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
        } else if (errno != EINTR) {
            return;
        }
    }
}

TEST(PipeReaderTest, ReadingPausesAtTheTextLimitUntilTheTextIsTaken)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    UniqueFd writeEnd(fds[1]);
    PipeReader reader;
    int notices = 0;
    int resumed = 0;
    reader.dataAvailable.connect([&] { ++notices; });
    reader.open(UniqueFd(fds[0]), false, [&] { ++resumed; });

    // The extra 256 KiB makes sure that text is still waiting when the reader reaches its limit.
    const std::size_t total = PipeReader::kTextLimit + 256 * 1024;
    std::thread writer([&] {
        // Closing the write end gives the reader its end of file. Without it the second reading
        // loop would wait for good.
        writeAll(writeEnd.get(), total);
        writeEnd.reset();
    });
    // Read as a monitor would until the reader asks to be left out.
    while (reader.pollDescriptor() >= 0) {
        pollfd p{reader.pollDescriptor(), POLLIN, 0};
        ::poll(&p, 1, -1);
        reader.readAvailable();
    }
    // Many reads raised just one notice, because nothing was taken in between.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(resumed, 0);
    const std::string first = reader.take();
    // The reader stops exactly at the limit, and only the take calls the resume function and
    // brings the descriptor back.
    EXPECT_EQ(first.size(), PipeReader::kTextLimit);
    EXPECT_EQ(resumed, 1);
    EXPECT_GE(reader.pollDescriptor(), 0);

    std::string rest;
    while (reader.pollDescriptor() >= 0) {
        pollfd p{reader.pollDescriptor(), POLLIN, 0};
        ::poll(&p, 1, -1);
        reader.readAvailable();
    }
    // Joining before the loop above had drained the pipe would hang, with the writer waiting for
    // room in a full pipe.
    writer.join();
    rest = reader.take();
    EXPECT_EQ(first.size() + rest.size(), total);
    EXPECT_EQ(notices, 2);
}

TEST(PipeReaderTest, TextReadStaysAfterClose)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    UniqueFd writeEnd(fds[1]);
    PipeReader reader;
    reader.open(UniqueFd(fds[0]), false, {});
    ASSERT_EQ(::write(writeEnd.get(), "abc", 3), 3);
    // The text has to be read before the close, since only what the reader already holds survives
    // it.
    reader.readAvailable();
    reader.close();
    EXPECT_EQ(reader.pollDescriptor(), -1);
    EXPECT_EQ(reader.take(), "abc");
}

} // namespace
