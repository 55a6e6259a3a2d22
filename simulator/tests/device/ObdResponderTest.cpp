// The OBD-II responder: mode 01 answers from the channels' values and the
// supported-PIDs bitmaps.

#include "SimSetupFixture.h"

#include <vector>

#include "simulator/device/ObdResponder.h"

namespace simtest {
namespace {

using simulator::ObdResponder;
using simulator::SimCanFrame;
using Bytes = std::array<uint8_t, 8>;

// The data is the payload as sent: a count byte, the service, then the PIDs. It must fit into the
// frame's 8 bytes, as std::copy does not check.
SimCanFrame request(uint32_t id, std::vector<uint8_t> data, uint8_t port = 0)
{
    SimCanFrame frame;
    frame.port = port;
    frame.length = 8;
    frame.identifier = id;
    std::copy(data.begin(), data.end(), frame.data.begin());
    return frame;
}

// Start bit 24 is byte 3 of the reply, the first one after the count, the service and the PID.
CanSource obdSource(uint8_t pid, uint32_t requestId)
{
    CanSource source;
    source.canId = requestId;
    source.hasObdPid = true;
    source.obdPid = pid;
    CanSignalSource signal;
    signal.startBit = 24;
    signal.length = 8;
    signal.littleEndian = true;
    signal.dataType = 1;
    source.signals.push_back(signal);
    return source;
}

// Empties the queue, so a second call in the same test sees only the replies made since.
std::vector<SimCanFrame> replies(ObdResponder& obd)
{
    std::vector<SimCanFrame> out;
    SimCanFrame frame;
    while (obd.replies().pop(frame))
        out.push_back(frame);
    return out;
}

TEST(ObdIdentifierTest, ResponseAndFunctionalIdentifiers)
{
    const uint32_t ext = simulator::kSimExtendedFlag;
    EXPECT_EQ(simulator::obdResponseId(0x7E0), 0x7E8u);
    // A short identifier simply gets 8 added, even the functional one. Extended ones swap their
    // two lowest bytes instead: 0x5678 becomes 0x7856.
    EXPECT_EQ(simulator::obdResponseId(0x7DF), 0x7E7u);
    EXPECT_EQ(simulator::obdResponseId(0x12345678 | ext), 0x12347856u | ext);
    EXPECT_EQ(simulator::obdResponseId(0xE2345678), 0x22347856u) << "bits 30 and 31 are clear";
    // Without bits 30 and 31 this is 0x7E0, which then takes the short rule.
    EXPECT_EQ(simulator::obdResponseId(0xC00007E0), 0x7E8u);
    EXPECT_EQ(simulator::obdResponseId(0x18DA10F1 | ext), 0x18DAF110u | ext);
    EXPECT_TRUE(simulator::isObdFunctionalId(0x7DF));
    EXPECT_TRUE(simulator::isObdFunctionalId(0x18DB33F1 | ext));
    // The same number without the extended flag does not count as functional.
    EXPECT_FALSE(simulator::isObdFunctionalId(0x18DB33F1));
    EXPECT_FALSE(simulator::isObdFunctionalId(0x7E0));
    for (int pid = 0; pid < 256; ++pid)
        EXPECT_EQ(simulator::isObdSupportedPidsPid(uint8_t(pid)), pid % 32 == 0);
    EXPECT_EQ(simulator::obdPidDataLength(0x0C), 2);
    EXPECT_EQ(simulator::obdPidDataLength(0x7F), 13);
    EXPECT_EQ(simulator::obdPidDataLength(0x81), 21);
    EXPECT_EQ(simulator::obdPidDataLength(0x8C), 0);
}

TEST(ObdResponderTest, SupportedPidsBitmaps)
{
    ObdResponder obd;
    obd.addSource(obdSource(0x05, 0x7E0), {});
    obd.addSource(obdSource(0x0C, 0x7E0), {});
    obd.addSource(obdSource(0xE1, 0x7E0), {});
    obd.addSource(obdSource(0xFF, 0x7E0), {});
    obd.handleRequest(request(0x7E0, {0x02, 0x01, 0x00}));
    obd.handleRequest(request(0x7E0, {0x03, 0x01, 0xC0, 0xE0}));
    const std::vector<SimCanFrame> got = replies(obd);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].identifier, 0x7E8u);
    // The highest bit of the first byte stands for PID 0x01. PID 0x05 is bit 4 from the top of
    // byte 0, giving 0x08, and 0x0C is bit 3 from the top of byte 1, giving 0x10. The final 0x01
    // stands for PID 0x20 and announces further ranges; 0x55 fills the frame.
    EXPECT_EQ(got[0].data, (Bytes{0x06, 0x41, 0x00, 0x08, 0x10, 0x00, 0x01, 0x55}));
    EXPECT_EQ(got[1].data, (Bytes{0x06, 0x41, 0xC0, 0, 0, 0, 0, 0x55})) << "no next-range bit from 0xC0";
    // 0xE1 is the first bit, 0x80. 0xFF is the 31st, the last but one, which gives 0x02 in the
    // fourth byte.
    EXPECT_EQ(got[2].data, (Bytes{0x06, 0x41, 0xE0, 0x80, 0, 0, 0x02, 0x55})) << "0xE1 to 0xFF";
}

TEST(ObdResponderTest, FunctionalRequestsAskEveryIdentifier)
{
    ObdResponder obd;
    obd.addSource(obdSource(0x05, 0x7E0), {});
    obd.addSource(obdSource(0x05, 0x7E1), {});
    obd.handleRequest(request(0x7DF, {0x03, 0x01, 0x00, 0x05}));
    const std::vector<SimCanFrame> got = replies(obd);
    // Two PIDs times two identifiers. The replies go PID by PID: both bitmaps come first, then
    // both values of 0x05.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].identifier, 0x7E8u);
    EXPECT_EQ(got[1].identifier, 0x7E9u);
    // The count covers the service, the PID and one value byte.
    EXPECT_EQ(got[2].data[0], 3);
    EXPECT_EQ(got[2].data[1], 0x41);
    EXPECT_EQ(got[2].data[2], 0x05);
    // A physical request to 0x7E1 gets only its own.
    obd.handleRequest(request(0x7E1, {0x02, 0x01, 0x05}));
    EXPECT_EQ(replies(obd).size(), 1u);
}

struct IgnoredCase {
    const char* name;
    std::vector<uint8_t> data;
};

TEST(ObdResponderTest, OtherServicesAndLengthsGetNoReply)
{
    ObdResponder obd;
    obd.addSource(obdSource(0x0C, 0x7E0), {});
    // Only 0x0C has a source, and {0x02, 0x01, 0x0C} would be answered.
    const IgnoredCase cases[] = {
        {"service 02", {0x02, 0x02, 0x0C}}, {"length 8", {0x08, 0x01, 0x0C}}, {"length 1", {0x01, 0x01}},
        {"unknown PID", {0x02, 0x01, 0x0D}}, {"long PID", {0x02, 0x01, 0x70}},
    };
    // One responder serves all cases; replies() empties its queue each time, so a stray reply is
    // blamed on the right case.
    for (const IgnoredCase& c : cases) {
        obd.handleRequest(request(0x7E0, c.data));
        EXPECT_TRUE(replies(obd).empty()) << c.name;
    }
}

TEST(ObdResponderTest, TwoValuesOfOnePidShareOneReply)
{
    ObdResponder obd;
    obd.addSource(obdSource(0x0C, 0x7E0), {});
    obd.addSource(obdSource(0x0C, 0x7E0), {});
    // Sources with the same PID and request identifier share an entry, and their signals are
    // collected in it.
    EXPECT_EQ(obd.entries().size(), 1u);
    EXPECT_EQ(obd.entries().begin()->second.signals.size(), 2u);
    obd.handleRequest(request(0x7E0, {0x02, 0x01, 0x0C}));
    EXPECT_EQ(replies(obd).size(), 1u);
}

TEST(ObdResponderTest, TheOldestReplyIsLostPast1024)
{
    ObdResponder obd;
    obd.addSource(obdSource(0x05, 0x7E0), {});
    // One request more than the queue holds. Only the first uses port 1, so the port of the front
    // reply shows which one was dropped.
    for (int i = 0; i < 1025; ++i)
        obd.handleRequest(request(0x7E0, {0x02, 0x01, 0x05}, uint8_t(i == 0 ? 1 : 0)));
    EXPECT_EQ(obd.replies().size(), 1024u);
    EXPECT_EQ(obd.replies().overruns(), 1u);
    const std::vector<SimCanFrame> got = replies(obd);
    EXPECT_EQ(got.front().port, 0) << "the first, on port 1, went";
}

class ObdSetupTest : public SimSetupFixture {};

TEST_F(ObdSetupTest, AFunctionalRequestIsAnsweredWithTheChannelsValue)
{
    open(
        [](setuptest::FileBuilder& f) {
            addSignal(f, {"RPM", 0, 0x7E0, 32, 16, false, 0x0C});
            f.identityChannel("Engine Speed", "RPM");
        },
        0);
    ObdResponder obd;
    obd.addChannel(*model, model->canPortItem(0)->findShallowUtf8(TID_SOURCE, VID_NAME, "RPM"));
    setValue(source(0, "RPM"), 0x1234);
    obd.handleRequest(request(0x7DF, {0x02, 0x01, 0x0C}));
    const std::vector<SimCanFrame> got = replies(obd);
    ASSERT_EQ(got.size(), 1u);
    // The reply to a functional request carries the identifier derived from the channel's own
    // 0x7E0, not the 0x7E7 that 0x7DF would give.
    EXPECT_EQ(got[0].identifier, 0x7E8u);
    EXPECT_EQ(got[0].length, 8);
    // The count 4 covers the service, the PID and two value bytes. 0x1234 is placed high byte
    // first in bytes 3 and 4, with its low byte at bit 32. The unused bytes are 0 here, unlike the
    // 0x55 in bitmap replies.
    EXPECT_EQ(got[0].data, (Bytes{0x04, 0x41, 0x0C, 0x12, 0x34, 0, 0, 0}));
}

} // namespace
} // namespace simtest
