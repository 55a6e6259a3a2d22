/*
 * Checks the datagram format that carries CAN frames, in both directions. Small helpers assemble
 * datagrams byte by byte, including malformed ones, and run them through parseDatagram, which
 * hands each frame to a callback and reports whether the whole datagram was well formed. The
 * opposite direction compares buildCanDatagram with exact bytes and feeds one result back to the
 * parser. The remaining tests cover the table of long frame lengths and the resolving of host
 * names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canports/CanDatagram.h"

using namespace zarn;

namespace {

using Bytes = std::vector<uint8_t>;

// The count is written as given and not derived from any records, so a test can announce more than
// it appends.
Bytes canDatagramHead(uint8_t count, uint8_t version = 0)
{
    return {'z', 'C', 'A', 'N', version, count};
}

// Writes the length low byte first and takes it from the parameter, not from the body's size. That
// lets a record claim more bytes than it holds.
void canDatagramAppend(Bytes& out, uint8_t type, uint16_t length, const Bytes& body)
{
    out.push_back(type);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.insert(out.end(), body.begin(), body.end());
}

// Frames handed on before a fault stay in the result, so a refused datagram can still return some.
std::vector<CanFrame> canDatagramParse(const Bytes& bytes, bool& ok)
{
    std::vector<CanFrame> frames;
    ok = parseDatagram([&](const CanFrame& f) { frames.push_back(f); }, bytes.data(), bytes.size());
    return frames;
}

} // namespace

// Each fault is reported by the result, yet frames that came before it have already been
// delivered: a good classic record followed by a broken one gives false and one frame.
TEST(CanDatagramTest, ReadsRecordsAndRefusesWhatBreaksTheFormat)
{
    Bytes classic = {0x23, 0x01, 0x00, 0x00, 0xAA, 0xBB};  // identifier 0x123, 2 bytes
    // The word 0x8001A2B3, low byte first, is the extended identifier 0x1A2B3; then come the
    // flags. With the 64 bytes added below, the body has 69.
    Bytes fd = {0xB3, 0xA2, 0x01, 0x80, 0x05};
    for (int i = 0; i < 64; ++i)
        fd.push_back(static_cast<uint8_t>(i));

    struct Case {
        std::string name;
        Bytes datagram;
        bool ok;
        std::vector<uint8_t> lengths;  // of the frames handed on
    };
    std::vector<Case> cases;
    cases.push_back({"too short", {'z', 'C', 'A'}, false, {}});
    cases.push_back({"magic only", {'z', 'C', 'A', 'N'}, false, {}});
    cases.push_back({"wrong magic", {'z', 'C', 'A', 'M', 0, 0}, false, {}});
    cases.push_back({"version 1", canDatagramHead(0, 1), false, {}});
    cases.push_back({"no records", canDatagramHead(0), true, {}});
    {
        Bytes d = canDatagramHead(3);
        canDatagramAppend(d, 2, 6, classic);
        canDatagramAppend(d, 9, 3, {1, 2, 3});
        canDatagramAppend(d, 3, 69, fd);
        cases.push_back({"types 2, 9 and 3", d, true, {2, 64}});
    }
    // Just outside what fits: 3 is too short for the four identifier bytes, and 13 would mean nine
    // data bytes where a classic frame has at most eight.
    for (uint16_t length : {uint16_t(3), uint16_t(13)}) {
        Bytes d = canDatagramHead(2);
        canDatagramAppend(d, 2, 6, classic);
        canDatagramAppend(d, 2, length, Bytes(length, 0));
        cases.push_back({"classic length " + std::to_string(length), d, false, {2}});
    }
    // 4 leaves no room for the flags byte after the identifier, and 70 would mean 65 data bytes.
    for (uint16_t length : {uint16_t(4), uint16_t(70)}) {
        Bytes d = canDatagramHead(1);
        canDatagramAppend(d, 3, length, Bytes(length, 0));
        cases.push_back({"FD length " + std::to_string(length), d, false, {}});
    }
    {
        Bytes d = canDatagramHead(2);
        canDatagramAppend(d, 2, 6, classic);
        canDatagramAppend(d, 2, 12, {1, 2, 3, 4, 5});  // claims 12, holds 5
        cases.push_back({"record past the end", d, false, {2}});
    }
    {
        Bytes d = canDatagramHead(1);
        // An unknown type is skipped by its length, so that length has to be checked against the
        // end as well.
        canDatagramAppend(d, 7, 0xFFFF, {1, 2});
        cases.push_back({"skipped record past the end", d, false, {}});
    }
    {
        Bytes d = canDatagramHead(3);
        canDatagramAppend(d, 2, 6, classic);
        cases.push_back({"fewer records than announced", d, false, {2}});
    }
    {
        Bytes d = canDatagramHead(1);
        d.push_back(2);
        d.push_back(6);  // the length's second byte is missing
        cases.push_back({"cut record header", d, false, {}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = !c.ok;
        std::vector<CanFrame> frames = canDatagramParse(c.datagram, ok);
        EXPECT_EQ(ok, c.ok);
        // Ends the test on a mismatch, because the loop below indexes both vectors.
        ASSERT_EQ(frames.size(), c.lengths.size());
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(frames[i].length, c.lengths[i]);
    }
}

// Bit 31 marks an extended identifier and bit 30 a remote frame. The type holds one kind only, and
// with both bits set, as in 0xC0000001, remote wins.
TEST(CanDatagramTest, IdentifierWordsGiveKinds)
{
    struct Case {
        uint32_t word;
        uint32_t identifier;
        int32_t type;
    };
    const Case cases[] = {
        {0x00000123, 0x123, canframetype::kStandard},
        {0x8001A2B3, 0x1A2B3, canframetype::kExtended},
        {0x400007FF, 0x7FF, canframetype::kRemote},
        {0xC0000001, 0x1, canframetype::kRemote},
    };
    for (const Case& c : cases) {
        Bytes d = canDatagramHead(1);
        canDatagramAppend(d, 2, 4,
                          {uint8_t(c.word), uint8_t(c.word >> 8), uint8_t(c.word >> 16), uint8_t(c.word >> 24)});
        bool ok = false;
        auto frames = canDatagramParse(d, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].identifier, c.identifier);
        EXPECT_EQ(frames[0].type, c.type);
        EXPECT_EQ(frames[0].flags, 0);
    }
}

TEST(CanDatagramTest, AnFdRecordKeepsFlagsAndAllBytes)
{
    Bytes body = {0x01, 0x00, 0x00, 0x00, 0x05};
    for (int i = 0; i < 64; ++i)
        body.push_back(static_cast<uint8_t>(100 + i));
    Bytes d = canDatagramHead(1);
    canDatagramAppend(d, 3, 69, body);
    bool ok = false;
    auto frames = canDatagramParse(d, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].flags, 5);
    EXPECT_EQ(frames[0].length, 64);
    // The last byte was written as 100 + 63.
    EXPECT_EQ(frames[0].data[63], 163);
}

// The expected bytes show the flag bits added to the identifier word, and a standard identifier
// cut to 11 bits: 0xFFF goes out as FF 07.
TEST(CanDatagramTest, FramesGoOutAsTheirRecords)
{
    struct Case {
        uint32_t identifier;
        int32_t type;
        Bytes data;
        Bytes expected;
    };
    const Case cases[] = {
        {0x123, canframetype::kStandard, {1, 2},
         {'z', 'C', 'A', 'N', 0, 1, 2, 6, 0, 0x23, 0x01, 0, 0, 1, 2}},
        {0x1A2B3, canframetype::kExtended, {}, {'z', 'C', 'A', 'N', 0, 1, 2, 4, 0, 0xB3, 0xA2, 0x01, 0x80}},
        {0x7FF, canframetype::kRemote, {}, {'z', 'C', 'A', 'N', 0, 1, 2, 4, 0, 0xFF, 0x07, 0x00, 0x40}},
        {0xFFF, canframetype::kStandard, {}, {'z', 'C', 'A', 'N', 0, 1, 2, 4, 0, 0xFF, 0x07, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        CanFrame frame;
        frame.identifier = c.identifier;
        frame.type = c.type;
        frame.length = static_cast<uint8_t>(c.data.size());
        std::copy(c.data.begin(), c.data.end(), frame.data.begin());
        EXPECT_EQ(buildCanDatagram(frame), c.expected) << c.identifier;
    }
}

TEST(CanDatagramTest, ALongFrameGoesOutAsAnFdRecordItsReaderTakes)
{
    CanFrame frame;
    frame.identifier = 0x42;
    frame.length = 12;
    frame.flags = 1;
    frame.data[11] = 0x5A;
    Bytes datagram = buildCanDatagram(frame);
    // Index 6 is the first byte after the six-byte head, the record's type. Twelve bytes exceed a
    // classic frame, so type 3 is chosen without the caller asking for it.
    EXPECT_EQ(datagram[6], 3);
    bool ok = false;
    auto frames = canDatagramParse(datagram, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].length, 12);
    EXPECT_EQ(frames[0].flags, 1);
    EXPECT_EQ(frames[0].data[11], 0x5A);
}

// The next length is strictly greater, so 8 gives 12 and not 8, until 64, where it stays. The
// table is indexed by the data length code: code 9 means 12 bytes and code 15 means 64.
TEST(CanDatagramTest, NextFdLength)
{
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 1}, {7, 8}, {8, 12}, {12, 16}, {33, 48}, {48, 64}, {64, 64}, {200, 64}};
    for (auto [length, next] : cases)
        EXPECT_EQ(nextFdLength(length), next) << int(length);
    EXPECT_EQ(fdLengthTable()[9], 12);
    EXPECT_EQ(fdLengthTable()[15], 64);
}

TEST(CanDatagramTest, LocalhostResolvesToLoopback)
{
    EXPECT_EQ(resolveHost("localhost"), 0x7F000001u);
    EXPECT_EQ(resolveHost("127.0.0.1"), 0x7F000001u);
    // No name at all fails inside the resolver, without asking any server.
    EXPECT_EQ(resolveHost(""), 0u);
}
