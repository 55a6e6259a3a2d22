// The simulated device's inputs over the pipe: buttons and the beacon, the
// OBD-II answers, the GPS receiver and a bound CAN adapter.

#include "../device/SimSetupFixture.h"
#include "FakeHostFixture.h"

#include "platform/can/VirtualCanBus.h"
#include "platform/canports/PCanPort.h"

namespace simtest {
namespace {

// Writes an input event as "id:first value:second value", read from a 4-byte id and two 8-byte
// values.
std::string input(const RecordedMessage& m)
{
    return std::to_string(le32(m.body, 0)) + ":" + std::to_string(le64(m.body, 4)) + ":" +
           std::to_string(le64(m.body, 12));
}

class SimulatorDeviceTest : public FakeHostFixture {
protected:
    // Keeps the order in which received() lists the messages, which the event sequences and the
    // GPS stream below rely on.
    std::vector<RecordedMessage> only(uint16_t id) const
    {
        std::vector<RecordedMessage> out;
        for (const RecordedMessage& m : received())
            if (m.id == id)
                out.push_back(m);
        return out;
    }

    // What was sent has left before a stop, which drops what is still queued.
    bool allWritten()
    {
        // The link is tested for null first, as a run that has failed has none; the wait then ends
        // unsuccessfully instead of crashing.
        return runUntil([this] { return simulator->link() && simulator->link()->writeQueueEmpty(); });
    }

    SimSetupFile setup{*this};
};

TEST_F(SimulatorDeviceTest, PressesBecomeInputEvents)
{
    // The channel's number equals the "a2d" code of the layout's Mode button. That links the two,
    // so the button's value can be checked in the setup as well.
    setup.open([](setuptest::FileBuilder& f) {
        f.append(f.setupItem, TID_A2D, "Knob");
        f.set<uint16_t>("Knob", VID_IDNUM, 1500);
    });
    makeSimulator(setup.model);
    int edits = 0;
    simulator->channelValuesChanged.connect([&] { ++edits; });
    // The host reads everything up to the program's ShutdownMessage, whatever signal comes.
    start({"ignoreterm", R"(deviceinfo {"layout":{"buttons":[{"name":"Mode","a2d":1500,"states":4,"rotary_breakpoints":[100,200,300]},{"name":"OK"}],"beacons":[{"msgid":77,"name":"Lap"}]}})",
           "waitcount 5 1", "waitcount 0 1", "exit 0"},
          setup.model);
    // The layout comes with the device information, so buttons and beacon can be used only once
    // the run has begun.
    ASSERT_TRUE(runUntil([this] { return simulator->isRunning(); }));
    simulator->setButtonState(0, true);  // rotary: state 1
    simulator->setButtonState(0, false); // unchanged, sent again
    simulator->setButtonState(1, true);
    simulator->setButtonState(1, false);
    simulator->setButtonState(9, true); // no such button
    simulator->setBeacon(true);
    simulator->setBeacon(false);
    EXPECT_EQ(zarn::toUtf8(simulator->buttonName(0)), "Mode");
    ASSERT_TRUE(allWritten());
    simulator->stopHost();
    ASSERT_TRUE(runUntilHostEnded());
    // The presses are the last events the host received.
    std::vector<std::string> events;
    const std::vector<RecordedMessage> all = only(9);
    // The run start sends button states as input events too, so there may be more than eight and
    // only the last eight are compared.
    ASSERT_GE(all.size(), 8u) << [this] { std::string t; for (auto& l : simulator::test::readFakeHostRecord(file("record.txt"))) t += l.substr(0, 60) + "\n"; return t; }();
    for (size_t i = all.size() - 8; i < all.size(); ++i)
        events.push_back(input(all[i]));
    // Analog values (9000 + id) go only for ids below 499: the knob's 1500 is a button code.
    const std::vector<std::string> expected = {"20001:0:250", "1500:250:0", "20001:0:250", "1500:250:0",
                                               "20001:1:1",   "20001:1:0",  "77:1:0",      "77:0:0"};
    // Mode has a code, so each call sends two events: 20001 with the button's index and value,
    // then 1500 with the value. The value 250 lies between the breakpoints 200 and 300. OK has no
    // code and sends one event a call, the beacon goes out under its msgid 77, and button 9 sends
    // nothing, which makes eight.
    EXPECT_EQ(events, expected);
    EXPECT_GE(edits, 4) << "the analog channel of the button follows it";
    SetupChannel* knob = setup.rootChild(TID_A2D, "Knob");
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->value().toInt64(), 250);
}

TEST_F(SimulatorDeviceTest, WithoutALayoutThereIsNoBeacon)
{
    start({"ignoreterm", "deviceinfo {}", "waitcount 5 1", "waitcount 0 1", "exit 0"});
    ASSERT_TRUE(runUntil([this] { return simulator->isRunning(); }));
    EXPECT_TRUE(simulator->layout().beacons.empty());
    // The layout names no beacon, so there is no message id to send the change under and the call
    // must pass without effect.
    simulator->setBeacon(true);
    ASSERT_TRUE(allWritten());
    simulator->stopHost();
    ASSERT_TRUE(runUntilHostEnded());
    for (const RecordedMessage& m : only(9))
        EXPECT_NE(le32(m.body, 0), 1u) << "no beacon event";
}

TEST_F(SimulatorDeviceTest, ObdRequestsFromTheFirmwareAreAnswered)
{
    setup.open(
        [](setuptest::FileBuilder& f) {
            SimSetupFile::addSignal(f, {"RPM", 0, 0x7E0, 32, 16, false, 0x0C});
            f.identityChannel("Engine Speed", "RPM");
        },
        0);
    // 0x2EE0 is 12000. OBD-II counts engine speed in quarter turns, so this stands for 3000 rpm.
    setup.setValue(setup.source(0, "RPM"), 0x2EE0);
    // 0x7DF is the OBD-II broadcast id. The data says two bytes follow: service 01, current data,
    // and PID 0C, engine speed.
    start({"deviceinfo {}", "waitrun", "can 0 0x7DF 02010C", "waitcount 7 1", "exit 0"}, setup.model);
    ASSERT_TRUE(runUntilHostEnded());
    const std::vector<RecordedMessage> frames = only(7);
    ASSERT_EQ(frames.size(), 1u);
    // The body is the channel 0, the length 8, the id 0x7E8 in little-endian order and the eight
    // data bytes. The id is the signal's 0x7E0 plus 8, as OBD-II replies are. In the data, 04 is
    // the length, 41 the service plus 0x40, 0C the PID and 2EE0 the value.
    EXPECT_EQ(frames[0].body, hex("0008e807000004410c2ee0000000"));
}

TEST_F(SimulatorDeviceTest, GpsFixesFlowOnceTheDisplayConfiguredItsReceiver)
{
    setup.open([](setuptest::FileBuilder& f) {
        f.append(f.setupItem, TID_UBLOX_GPS_SOURCE, "GPSi_SatelliteCount_Raw");
        f.set<uint16_t>("GPSi_SatelliteCount_Raw", VID_IDNUM, 6);
    });
    setup.setValue(setup.rootChild(TID_UBLOX_GPS_SOURCE, "GPSi_SatelliteCount_Raw"), 8);
    // The same UBX message goes to port 1 first and then to port 0. It has class 06, id 01, no
    // payload and the checksum 07 1B.
    start({"deviceinfo {}", "waitrun", "serial 1 B56206010000071B", "serial 0 B5620601000007 1B",
           "waitcount 8 2", "exit 0"},
          setup.model);
    ASSERT_TRUE(runUntilHostEnded());
    // The receiver's output, message after message, on port 0 only.
    std::vector<uint8_t> stream;
    for (const RecordedMessage& m : only(8)) {
        ASSERT_GE(m.body.size(), 3u);
        // A serial message starts with its port and a 16-bit little-endian length; the data
        // follows from byte 3. The data is joined before it is read, so a UBX message may be
        // spread over several pipe messages.
        EXPECT_EQ(m.body[0], 0);
        EXPECT_EQ(size_t(m.body[1] | m.body[2] << 8), m.body.size() - 3);
        stream.insert(stream.end(), m.body.begin() + 3, m.body.end());
    }
    // The ACK-ACK of the CFG-MSG comes first, once (port 1's copy is dropped).
    ASSERT_GE(stream.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(stream.begin(), stream.begin() + 8), hex("b562050100000617"));
    size_t navs = 0;
    // A UBX message has two sync bytes, class, id and a 16-bit length, then the payload and two
    // checksum bytes, so the next one starts length + 8 further on. The walk begins after the
    // 8-byte acknowledgement, and its condition keeps the six header bytes within the stream.
    for (size_t at = 8; at + 6 <= stream.size();) {
        ASSERT_EQ(stream[at], 0xB5);
        const size_t length = size_t(stream[at + 4] | stream[at + 5] << 8);
        // Class 01 with id 07 is NAV-PVT, whose payload holds the number of satellites at byte 23.
        // The payload starts six bytes into the message.
        if (stream[at + 2] == 0x01 && stream[at + 3] == 0x07) {
            ++navs;
            EXPECT_EQ(stream[at + 6 + 23], 8) << "numSV from the setup's channel";
        }
        EXPECT_NE(stream[at + 3], 0x01) << "one acknowledgement only";
        at += length + 8;
    }
    EXPECT_GE(navs, 1u);
}

TEST_F(SimulatorDeviceTest, CanFlowsBothWaysThroughABoundAdapter)
{
    platform::can::VirtualBusConfig config;
    config.channels = {{"PCAN-USB", false, true}};
    config.hideSystemInterfaces = true;
    platform::can::ScopedVirtualCanBus bus(config);
    // The probe stands for another device on the bus. Its frame goes through the adapter and the
    // pipe to the host, which echoes it, and the echo returns the same way.
    auto probe = platform::can::VirtualCanBus::attachProbe();
    zarn::RefCountedGuardedPtr<zarn::CanPort> port(new zarn::PCanPort(0x51));
    ASSERT_EQ(port->open(500000), 0u);
    setup.open([](setuptest::FileBuilder&) {});
    makeSimulator(setup.model);
    // The port is already open at the bit rate named here, and it is bound before the host starts,
    // so the bridge has it from the run's beginning.
    simulator->device().canBridge().setPort(0, port, 500000);
    start({"ignoreterm", "echo", "deviceinfo {}", "waitrun", "waitcount 7 1", "waitcount 0 1", "exit 0"},
          setup.model);
    ASSERT_TRUE(runUntil([this] { return simulator->isRunning(); }));
    platform::can::Message in;
    in.id = 0x321;
    in.length = 2;
    in.data = {7, 9};
    probe->send(in);
    platform::can::Message back;
    ASSERT_TRUE(runUntil([&] { return probe->receive(back); }));
    EXPECT_EQ(back.id, 0x321u) << "echoed by the host, sent by the adapter";
    EXPECT_EQ(back.length, 2);
    EXPECT_EQ(back.data[1], 9);
    simulator->stopHost();
    ASSERT_TRUE(runUntilHostEnded());
    // The last bindings are not tied to this simulator object, so they are cleared to keep this
    // adapter out of later tests.
    simulator::SimCanBridge::clearLastBindings();
}

TEST_F(SimulatorDeviceTest, AChannelEditSendsTheValuesAtOnce)
{
    setup.open([](setuptest::FileBuilder& f) {
        f.append(f.setupItem, TID_A2D, "AN1");
        f.set<uint16_t>("AN1", VID_IDNUM, 2);
    });
    // The layout's analog id 2 matches the channel's number, so its value is sent as an input
    // event with the id 9000 + 2.
    start({"ignoreterm", R"(deviceinfo {"layout":{"buttons":[],"analogs":[{"id":2,"name":"Oil"}]}})", "waitrun",
           "waitcount 0 1", "exit 0"},
          setup.model);
    ASSERT_TRUE(runUntil([this] { return simulator->isRunning(); }));
    setup.setValue(setup.rootChild(TID_A2D, "AN1"), 321);
    simulator->sendChannelValuesNow();
    ASSERT_TRUE(allWritten());
    simulator->stopHost();
    ASSERT_TRUE(runUntilHostEnded());
    bool seen = false;
    // Other input events, such as the channel's value before the edit, may be recorded too, so the
    // test looks for one match and not for a fixed position.
    for (const RecordedMessage& m : only(9))
        seen = seen || input(m) == "9002:321:0";
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace simtest
