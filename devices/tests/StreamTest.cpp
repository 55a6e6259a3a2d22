#include <gtest/gtest.h>

#include <array>

#include "devices/Stream.h"
#include "zarn/testing/TestSupport.h"

namespace {

using Display::Error;
using Display::FileReadStream;
using Display::FileWriteStream;

class StreamTest : public zarn::test::TempDirTest {
protected:
    StreamTest() : TempDirTest("devices-stream") {}
};

TEST_F(StreamTest, ReadStreamTakesItsSizeAndReads)
{
    auto stream = FileReadStream::open(put("setup.bin", "0123456789"), u"Setup");
    EXPECT_EQ(stream->name(), zarn::String(u"Setup"));
    EXPECT_EQ(stream->size(), 10);
    std::array<char, 4> buffer{};
    EXPECT_TRUE(stream->read(buffer.data(), 4).ok());
    EXPECT_EQ(std::string(buffer.data(), 4), "0123");
    EXPECT_EQ(stream->position(), 4);
    EXPECT_EQ(stream->remaining(), 6u);
}

TEST_F(StreamTest, ReadPastTheEndIsCode5WithTheFileText)
{
    auto stream = FileReadStream::open(put("short.bin", "abc"), u"Short");
    std::array<char, 8> buffer{};
    const Error error = stream->read(buffer.data(), buffer.size());
    EXPECT_EQ(error.code, Error::ReadFile);
    EXPECT_EQ(error.text, zarn::String(u"Failed to read from stream: End of stream"));
}

TEST_F(StreamTest, WriteStreamStartsEmptyUntilSizeIsSet)
{
    const zarn::String path = put("down.bin", "old content");
    auto stream = FileWriteStream::open(path);
    EXPECT_EQ(stream->name(), path);
    EXPECT_EQ(stream->size(), 0);
    stream->setSize(5);
    EXPECT_TRUE(stream->write("hello", 5).ok());
    EXPECT_EQ(stream->position(), 5);
    EXPECT_EQ(stream->remaining(), 0u);
    stream.reset();
    EXPECT_EQ(get("down.bin"), "hello");
}

TEST_F(StreamTest, WriteFailureIsCode6)
{
    // A stream over a file opened for reading refuses writes.
    auto stream = FileReadStream::open(put("ro.bin", "abc"), u"Read only");
    const Error error = stream->write("x", 1);
    EXPECT_EQ(error.code, Error::WriteFile);
    EXPECT_FALSE(error.text.empty());
}

TEST_F(StreamTest, AbortRefusesTransfersAndKeepsTheSize)
{
    auto stream = FileReadStream::open(put("a.bin", "0123456789"), u"A");
    char buffer[2];
    ASSERT_TRUE(stream->read(buffer, 2).ok());
    stream->abort();
    stream->abort();
    EXPECT_TRUE(stream->isAborted());
    EXPECT_EQ(stream->size(), 10);
    EXPECT_EQ(stream->position(), 0);
    EXPECT_EQ(stream->remaining(), 0u);
    const Error read = stream->read(buffer, 1);
    EXPECT_EQ(read.code, Error::Aborted);
    EXPECT_TRUE(read.text.empty());
    EXPECT_EQ(stream->write(buffer, 1).code, Error::Aborted);
}

TEST_F(StreamTest, RemainingIsNeverNegative)
{
    auto stream = FileWriteStream::open(at("grow.bin"));
    ASSERT_TRUE(stream->write("abcdef", 6).ok());
    stream->setSize(2);
    EXPECT_EQ(stream->remaining(), 0u);
}

TEST_F(StreamTest, MissingFileThrowsTheFileLayersError)
{
    EXPECT_THROW(FileReadStream::open(at("missing.bin"), u"Missing"), zarn::Exception);
}

} // namespace
