#include "devices/transport/SimDisplayStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> simRequest(uint8_t type, uint32_t length = 0)
{
    std::vector<uint8_t> header(SimDisplayStream::kHeaderSize, 0);
    header[0] = type;
    for (int i = 0; i < 4; ++i)
        header[16 + i] = static_cast<uint8_t>(length >> (8 * i));
    return header;
}

SimDisplayStream streamWithRecord()
{
    SimDisplayStream stream;
    SimDisplayStream::Record record{};
    record[0] = 0xAB;
    stream.setRecord(record);
    stream.setBootVersion({'0', '1', 'B', '0', '1'});
    return stream;
}

TEST(SimDisplayStreamTest, ARequestSplitOverTwoReadsIsAnsweredOnceAfterTheSecond)
{
    SimDisplayStream stream = streamWithRecord();
    const auto request = simRequest(14);
    stream.feed(request.data(), 12);
    EXPECT_TRUE(stream.output().empty());
    stream.feed(request.data() + 12, 8);
    ASSERT_EQ(stream.output().size(), 48u);
    EXPECT_EQ(stream.output()[0], 46);
    EXPECT_EQ(stream.output()[1], 0);
    EXPECT_EQ(stream.output()[2], 0xAB);
}

TEST(SimDisplayStreamTest, UploadDataIsSkippedBeforeTheNextRequest)
{
    SimDisplayStream stream = streamWithRecord();
    std::vector<uint8_t> bytes = simRequest(0, 100);
    // The data looks like requests; it must not be read as such.
    for (int i = 0; i < 5; ++i) {
        const auto fake = simRequest(19);
        bytes.insert(bytes.end(), fake.begin(), fake.end());
    }
    const auto directory = simRequest(9);
    bytes.insert(bytes.end(), directory.begin(), directory.end());
    stream.feed(bytes.data(), bytes.size());
    EXPECT_EQ(stream.output(), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(stream.pendingPayload(), 0u);
}

TEST(SimDisplayStreamTest, PayloadArrivingInPiecesIsSkippedAcrossFeeds)
{
    SimDisplayStream stream = streamWithRecord();
    const auto upload = simRequest(2, 5000);
    stream.feed(upload.data(), upload.size());
    const std::vector<uint8_t> data(2048, 14);
    stream.feed(data.data(), data.size());
    stream.feed(data.data(), data.size());
    EXPECT_EQ(stream.pendingPayload(), 5000u - 4096u);
    stream.feed(data.data(), 904);
    const auto boot = simRequest(19, 77);  // its length field skips nothing
    stream.feed(boot.data(), boot.size());
    EXPECT_EQ(stream.output(), (std::vector<uint8_t>{'0', '1', 'B', '0', '1'}));
    const auto directory = simRequest(9);
    stream.feed(directory.data(), directory.size());
    EXPECT_EQ(stream.output().size(), 7u);
}

TEST(SimDisplayStreamTest, UnknownRequestsAreIgnored)
{
    SimDisplayStream stream = streamWithRecord();
    for (uint8_t type : {3, 8, 25, 255}) {
        const auto request = simRequest(type, 40);
        stream.feed(request.data(), request.size());
    }
    EXPECT_TRUE(stream.output().empty());
    EXPECT_EQ(stream.pendingPayload(), 0u);
}

} // namespace
