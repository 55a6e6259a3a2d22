// The emulated u-blox receiver: UBX answers, NAV-PVT and NAV-SAT.

#include <gtest/gtest.h>

#include <vector>

#include "simulator/device/SimGpsReceiver.h"
#include "zarn/testing/FakeTimerClock.h"

namespace {

using simulator::SimGpsReceiver;
using Bytes = std::vector<uint8_t>;

// Output piles up in the receiver over several calls, so it is copied and then cleared, and each
// call returns only the answers to its own input.
Bytes feedAndTake(SimGpsReceiver& gps, const Bytes& in)
{
    gps.receive(in.data(), in.size());
    Bytes out = gps.output();
    gps.clearOutput();
    return out;
}

// Each byte is widened to 32 bits before the shift, so the top byte cannot run into a sign bit.
// The caller makes sure that four bytes are there.
uint32_t le32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// An empty out means that the receiver must stay silent.
struct AnswerCase {
    const char* name;
    Bytes in;
    Bytes out;
};

TEST(SimGpsReceiverTest, ConfigurationFramesAreAnswered)
{
    // Both answers have an empty payload. The checksum runs over class, id and length: for 05 01
    // 00 00 the first sum ends at 0x06 and the second, which adds up 5, 6, 6 and 6, at 0x17.
    const Bytes ack = {0xB5, 0x62, 0x05, 0x01, 0x00, 0x00, 0x06, 0x17};
    const Bytes nak = {0xB5, 0x62, 0x05, 0x00, 0x00, 0x00, 0x05, 0x14};
    const AnswerCase cases[] = {
        {"CFG-MSG", {0xB5, 0x62, 0x06, 0x01, 0x00, 0x00, 0x07, 0x1B}, ack},
        {"NAV-PVT poll", {0xB5, 0x62, 0x01, 0x07, 0x00, 0x00, 0x08, 0x19}, nak},
        {"CFG-RATE", {0xB5, 0x62, 0x06, 0x08, 0x00, 0x00, 0x0E, 0x30}, ack},
        {"bad checksum", {0xB5, 0x62, 0x06, 0x01, 0x00, 0x00, 0x07, 0x1C}, {}},
        {"noise first", {0x00, 0xB5, 0x00, 0xB5, 0x62, 0x06, 0x01, 0x00, 0x00, 0x07, 0x1B}, ack},
    };
    for (const AnswerCase& c : cases) {
        // Each case gets its own receiver, so bytes left over from one, such as the noise, cannot
        // affect the next.
        SimGpsReceiver gps;
        EXPECT_EQ(feedAndTake(gps, c.in), c.out) << c.name;
    }
}

// The parser keeps its state between calls, so a frame fed one byte at a time gets the same single
// answer. The accepted CFG-MSG also marks the receiver as configured.
TEST(SimGpsReceiverTest, FramesMaySplitAnywhere)
{
    SimGpsReceiver gps;
    const Bytes frame = {0xB5, 0x62, 0x06, 0x01, 0x00, 0x00, 0x07, 0x1B};
    for (uint8_t byte : frame)
        gps.receive(&byte, 1);
    EXPECT_TRUE(gps.isConfigured());
    EXPECT_EQ(gps.output().size(), 8u);
}

TEST(SimGpsReceiverTest, CfgPrtPollGetsAckThenTheDefaultConfiguration)
{
    SimGpsReceiver gps;
    const Bytes out = feedAndTake(gps, {0xB5, 0x62, 0x06, 0x00, 0x00, 0x00, 0x06, 0x18});
    // The acknowledgement takes 8 bytes. The second frame has 6 bytes of header, 20 of payload and
    // 2 of checksum, so its class is at 10, its length at 12 and its payload at 14.
    ASSERT_EQ(out.size(), 8u + 28u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0xB5, 0x62, 0x05, 0x01, 0x00, 0x00, 0x06, 0x17}));
    EXPECT_EQ(out[10], 0x06);
    EXPECT_EQ(out[11], 0x00);
    EXPECT_EQ(out[12], 20);
    EXPECT_EQ(out[14], 1) << "port 1";
    EXPECT_EQ(le32(out, 14 + 8), 115200u);
    EXPECT_EQ(le32(out, 14 + 4), 0x8C0u);

    // A CFG-PRT with a payload sets the configuration.
    Bytes set = {0xB5, 0x62, 0x06, 0x00, 20, 0};
    Bytes payload(20, 0);
    payload[0] = 1;
    // The rate is stored low byte first at payload offset 8: 0x80 and 0x25 make 0x2580.
    payload[8] = 0x80;
    payload[9] = 0x25; // 9600
    set.insert(set.end(), payload.begin(), payload.end());
    uint8_t a = 0, b = 0;
    // The checksum leaves out the two sync bytes, so it starts at the class byte. It is worked out
    // before a and b are appended.
    simulator::ubxChecksum(set.data() + 2, set.size() - 2, a, b);
    set.push_back(a);
    set.push_back(b);
    feedAndTake(gps, set);
    EXPECT_EQ(gps.baudRate(), 9600u);
}

// Navigation frames need both a configured receiver and a passed period. The clock stands at 1060
// at the first tick and at the CFG-MSG, at 1070 for the second tick and at 1120 for the third,
// which is the first to send.
TEST(SimGpsReceiverTest, NavigationFollowsTheFirstCfgMsgAndThePeriod)
{
    zarn::test::FakeTimerClock clock;
    clock.ms = 1000;
    SimGpsReceiver gps(clock);
    clock.ms += 60;
    gps.tick();
    EXPECT_TRUE(gps.output().empty()) << "not configured yet";
    feedAndTake(gps, {0xB5, 0x62, 0x06, 0x01, 0x00, 0x00, 0x07, 0x1B});
    clock.ms += 10;
    gps.tick();
    EXPECT_TRUE(gps.output().empty()) << "the period has not passed";
    clock.ms += 50;
    gps.tick();
    const Bytes out = gps.output();
    // NAV-PVT is 100 bytes and comes first. NAV-SAT has an 8-byte head and 12 bytes for each of
    // the six satellites, 88 with its frame, so 188 in all.
    ASSERT_EQ(out.size(), (8u + 92u) + (8u + 8u + 12u * 6u));
    // NAV-PVT with the defaults: 2019-01-01 00:00:00, fix 3, 6 satellites.
    const size_t p = 6;
    EXPECT_EQ(out[2], 0x01);
    EXPECT_EQ(out[3], 0x07);
    EXPECT_EQ(out[p + 4] | out[p + 5] << 8, 2019);
    EXPECT_EQ(out[p + 6], 1);
    EXPECT_EQ(out[p + 7], 1);
    EXPECT_EQ(out[p + 8], 0);
    EXPECT_EQ(out[p + 20], 3);
    EXPECT_EQ(out[p + 23], 6);
    EXPECT_EQ(le32(out, p + 40), 2000u);
    EXPECT_EQ(le32(out, p + 44), 4000u);
    EXPECT_EQ(le32(out, p + 68), 1u);
    EXPECT_EQ(le32(out, p + 72), 1u);
    // NAV-SAT: six satellites, cno 9.
    const size_t s = 8 + 92 + 6;
    EXPECT_EQ(out[s - 4], 0x01);
    EXPECT_EQ(out[s - 3], 0x35);
    EXPECT_EQ(out[s + 5], 6);
    EXPECT_EQ(out[s + 8 + 1], 1);
    EXPECT_EQ(out[s + 8 + 2], 9);
    EXPECT_EQ(out[s + 8 + 3], 45);
    EXPECT_EQ(le32(out, s + 8 + 8), 31u);
}

// The count in NAV-PVT is passed on as set, while NAV-SAT lists at most 31 satellites: 8 + 12 * 31
// = 380 bytes of payload.
TEST(SimGpsReceiverTest, SatellitesAreCappedAt31AndSpreadInAzimuth)
{
    zarn::test::FakeTimerClock clock;
    SimGpsReceiver gps(clock);
    feedAndTake(gps, {0xB5, 0x62, 0x06, 0x01, 0x00, 0x00, 0x07, 0x1B});
    gps.setValue(6, 40);
    clock.ms += 50;
    gps.tick();
    Bytes out = gps.output();
    gps.clearOutput();
    const size_t pvt = 6;
    EXPECT_EQ(out[pvt + 23], 40) << "NAV-PVT reports numSV 40";
    // Here sat is the start of the frame, not of its payload, so the length field is at 4 and the
    // payload at 6.
    const size_t sat = 8 + 92;
    EXPECT_EQ(out[sat + 4] | out[sat + 5] << 8, 380) << "31 satellites";
    EXPECT_EQ(out[sat + 6 + 5], 31);

    gps.setValue(6, 4);
    clock.ms += 50;
    gps.tick();
    out = gps.output();
    std::vector<int> azimuths;
    // The azimuth is a 16-bit value at offset 4 of each 12-byte entry, low byte first. Four
    // satellites start at 120 degrees and stand 60 apart.
    for (int k = 0; k < 4; ++k)
        azimuths.push_back(out[sat + 6 + 8 + 12 * size_t(k) + 4] | out[sat + 6 + 8 + 12 * size_t(k) + 5] << 8);
    EXPECT_EQ(azimuths, (std::vector<int>{120, 180, 240, 300}));
}

// The tick after 1001 ms throws the partial frame away. If it were kept, the B5 62 of the next
// frame would be read as its length, 25269 bytes, and the receiver would wait for them without
// answering.
TEST(SimGpsReceiverTest, APartialFrameOlderThanASecondIsDropped)
{
    zarn::test::FakeTimerClock clock;
    SimGpsReceiver gps(clock);
    const Bytes head = {0xB5, 0x62, 0x06, 0x01};
    gps.receive(head.data(), head.size());
    clock.ms += 1001;
    gps.tick();
    const Bytes whole = {0xB5, 0x62, 0x06, 0x01, 0x00, 0x00, 0x07, 0x1B};
    EXPECT_EQ(feedAndTake(gps, whole).size(), 8u) << "the new frame is read from its sync pair";
}

// Ids 0 and 17 lie outside the known values. The range of id 6 ends at 31, but setValue does not
// enforce it: the satellite test above sets 40 and sees it in NAV-PVT.
TEST(SimGpsReceiverTest, ValueRangesAndDefaults)
{
    EXPECT_FALSE(SimGpsReceiver::valueRange(0).valid);
    EXPECT_FALSE(SimGpsReceiver::valueRange(17).valid);
    EXPECT_EQ(SimGpsReceiver::valueRange(6).max, 31);
    EXPECT_EQ(SimGpsReceiver::valueRange(5).min, -36000000);
    EXPECT_EQ(SimGpsReceiver::defaultValue(14), 2000);
    EXPECT_EQ(SimGpsReceiver::defaultValue(16), 90);
}

} // namespace
