#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "devices/transport/Stream.h"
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

// A source whose file counts its reads.
class CountedReadStream : public Display::Stream {
public:
    CountedReadStream(std::string content, size_t readAhead)
        : Stream(u"Counted"), content_(std::move(content)), file_(content_.data(), content_.size())
    {
        attach(&file_);
        setReadAhead(readAhead);
    }
    ~CountedReadStream() override { abort(); }

    // The byte count of every read the file saw.
    const std::vector<size_t>& fileReads() const { return file_.reads; }

private:
    struct CountedFile : zarn::TConstMemRefStream {
        using TConstMemRefStream::TConstMemRefStream;
        void read(void* buffer, size_t count) override
        {
            reads.push_back(count);
            TConstMemRefStream::read(buffer, count);
        }
        std::vector<size_t> reads;
    };
    std::string content_;
    CountedFile file_;
};

std::string streamTestContent(size_t size)
{
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>('a' + i % 23);
    return content;
}

TEST_F(StreamTest, BlocksAreHandedOutFromPiecesReadAhead)
{
    const std::string content = streamTestContent(10000);
    CountedReadStream stream(content, 4096);
    std::string read;
    for (int block = 0; block < 10; ++block) {
        char buffer[1000];
        ASSERT_TRUE(stream.read(buffer, sizeof buffer).ok());
        read.append(buffer, sizeof buffer);
        EXPECT_EQ(stream.position(), 1000 * (block + 1));
        EXPECT_EQ(stream.remaining(), 10000u - 1000u * (block + 1));
    }
    EXPECT_EQ(read, content);
    EXPECT_EQ(stream.fileReads(), (std::vector<size_t>{4096, 4096, 1808}));
}

TEST_F(StreamTest, ReadsBeyondTheReadAheadAndPastTheEndGoToTheFile)
{
    const std::string content = streamTestContent(10000);
    CountedReadStream stream(content, 4096);
    std::vector<char> buffer(9000);
    ASSERT_TRUE(stream.read(buffer.data(), 100).ok());
    ASSERT_TRUE(stream.read(buffer.data(), 9000).ok());
    EXPECT_EQ(std::string(buffer.data(), 9000), content.substr(100, 9000));
    EXPECT_EQ(stream.position(), 9100);
    // 900 bytes are left: the file refuses the rest as it would unbuffered.
    const Error error = stream.read(buffer.data(), 2000);
    EXPECT_EQ(error.code, Error::ReadFile);
    EXPECT_EQ(stream.fileReads(), (std::vector<size_t>{4096, 5004, 900, 1100}));
}

TEST_F(StreamTest, AnAbortDropsWhatWasReadAhead)
{
    CountedReadStream stream(streamTestContent(10000), 4096);
    char buffer[10];
    ASSERT_TRUE(stream.read(buffer, sizeof buffer).ok());
    stream.abort();
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(stream.remaining(), 0u);
    EXPECT_EQ(stream.read(buffer, sizeof buffer).code, Error::Aborted);
    EXPECT_EQ(stream.fileReads(), (std::vector<size_t>{4096}));
}

TEST_F(StreamTest, AFileReadStreamReadsAheadAndCountsWhatItHandedOut)
{
    const std::string content = streamTestContent(3 * FileReadStream::kReadAhead + 5);
    auto stream = FileReadStream::open(put("long.bin", content), u"Long");
    std::string read;
    std::vector<char> block(2048);
    for (size_t left = content.size(); left > 0;) {
        const size_t count = std::min(left, block.size());
        ASSERT_TRUE(stream->read(block.data(), count).ok());
        read.append(block.data(), count);
        left -= count;
        EXPECT_EQ(stream->position(), static_cast<int64_t>(content.size() - left));
        EXPECT_EQ(stream->remaining(), left);
    }
    EXPECT_EQ(read, content);
}

TEST_F(StreamTest, MissingFileThrowsTheFileLayersError)
{
    EXPECT_THROW(FileReadStream::open(at("missing.bin"), u"Missing"), zarn::Exception);
}

} // namespace
