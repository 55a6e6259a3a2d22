// The CAN traffic made from the setup: messages from the channels' values,
// the data-set blocks of M800 buses, the analog values by id, and the bridge
// to a real adapter on the virtual bus.

#include "SimSetupFixture.h"

#include <vector>

#include "platform/can/VirtualCanBus.h"
#include "platform/canports/PCanPort.h"
#include "simulator/device/SimCanBridge.h"
#include "simulator/device/SimDevice.h"
#include "zarn/base/Exception.h"

namespace simtest {
namespace {

using simulator::SimCanFrame;

// Keeps each frame, input event and port write in the order sent, so the tests can compare counts,
// order and content. The callback argument is left unnamed and is not called, so a sender that
// waits for it would get no answer here.
struct Recorder : simulator::SimMessageWriter {
    void sendCanFrame(const SimCanFrame& frame, std::function<void()>) override { frames.push_back(frame); }
    void sendInput(const simulator::SimInputEvent& event, std::function<void()>) override { inputs.push_back(event); }
    // The bytes are copied into a vector of their own, so the record stays readable after the
    // sender's buffer is gone.
    void sendPortData(uint8_t port, const uint8_t* bytes, size_t length, std::function<void()>) override
    {
        serial.emplace_back(port, std::vector<uint8_t>(bytes, bytes + length));
    }
    std::vector<SimCanFrame> frames;
    std::vector<simulator::SimInputEvent> inputs;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> serial;
};

class SimCanFeedTest : public SimSetupFixture {
protected:
    // Adds one data-set source under the setup's root item. The data type becomes the mode of the
    // whole bus, and the index gives the source's place among the values of the block.
    void addMotec(setuptest::FileBuilder& f, const char* name, uint8_t dataType, uint16_t index, int port = 0)
    {
        OP5_ITEM source = f.append(f.setupItem, TID_MOTEC_CAN_SOURCE, name);
        f.set<uint8_t>(source, VID_DATA_TYPE, dataType);
        f.set<uint8_t>(source, VID_CAN_PORT, uint8_t(port));
        // Base identifier 0x5F0, stored big-endian in its top 11 bits.
        const uint16_t code = uint16_t(0x5F0 << 5);
        // 0x5F0 << 5 is 0xBE00, and the swap makes it 0x00BE. This differs from addSignal, which
        // stores its shifted identifier unswapped, so the two encodings must not be mixed up.
        f.set<uint16_t>(source, VID_CANCODE, uint16_t((code >> 8) | (code << 8)));
        f.set<uint16_t>(source, VID_IDNUM, index);
    }
};

TEST_F(SimCanFeedTest, MessagesCarryTheChannelsValuesAndRepeatOnlyWhenDue)
{
    open([](setuptest::FileBuilder& f) {
        // Oil fills bits 0 to 15 and Water bits 16 to 23 of the same identifier on port 0, so both
        // must end in one frame. Gear lies on port 1 and gets a frame of its own.
        addSignal(f, {"Oil", 0, 0x100, 0, 16});
        addSignal(f, {"Water", 0, 0x100, 16, 8});
        addSignal(f, {"Gear", 1, 0x200, 8, 8});
        f.identityChannel("Oil Pressure", "Oil");
        f.identityChannel("Water Temp", "Water");
        f.identityChannel("Gear Out", "Gear");
    });
    // No updateValues call comes between rebuild and the first sendFrames, so the values set here
    // must reach the first frames without one.
    setValue(source(0, "Oil"), 0x0102);
    setValue(source(0, "Water"), 0x33);
    setValue(source(1, "Gear"), 4);
    simulator::SimCanFeed feed;
    feed.rebuild(*model);
    ASSERT_EQ(feed.bus(0).frames.size(), 1u) << "two signals of one message";
    ASSERT_EQ(feed.bus(1).frames.size(), 1u);
    Recorder out;
    feed.sendFrames(out);
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.frames[0].port, 0);
    EXPECT_EQ(out.frames[0].identifier, 0x100u);
    EXPECT_EQ(out.frames[0].length, 8);
    // Oil is little-endian, so 0x0102 goes out as 02 01 in bytes 0 and 1. Water starts at bit 16,
    // which is byte 2. The frame is 8 bytes long although the signals cover only three of them,
    // and the rest stay zero.
    EXPECT_EQ(out.frames[0].data, (std::array<uint8_t, 8>{0x02, 0x01, 0x33, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out.frames[1].port, 1);
    // Start bit 8 is the lowest bit of byte 1, so Gear's value shows there.
    EXPECT_EQ(out.frames[1].data[1], 4);

    out.frames.clear();
    // updateValues returns whether a channel's value has changed since it was last read. With no
    // change and the earlier send done, no frame is pending. markAllDirty then makes both frames
    // due again without a new value.
    EXPECT_FALSE(feed.updateValues());
    feed.sendFrames(out);
    EXPECT_TRUE(out.frames.empty()) << "an unchanged value sends nothing";
    feed.markAllDirty();
    feed.sendFrames(out);
    EXPECT_EQ(out.frames.size(), 2u);

    out.frames.clear();
    setValue(source(1, "Gear"), 5);
    EXPECT_TRUE(feed.updateValues());
    feed.sendFrames(out);
    // Only the message holding the changed signal is sent again, so Gear's frame is now the first
    // one, where it was the second before.
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.frames[0].data[1], 5);
}

// The block of mode 1 holds the values in index order with the high byte first, a count of the
// value bytes, three fixed bytes and a closing sum. Three values give 6 + 1 + 3 + 1 = 11 bytes,
// which are cut into frames of 8 and 3.
TEST_F(SimCanFeedTest, ADataSetBusOfMode1SendsItsSumBlock)
{
    open([this](setuptest::FileBuilder& f) {
        addMotec(f, "A_Raw", 1, 0);
        addMotec(f, "B_Raw", 1, 1);
        addMotec(f, "C_Raw", 1, 2);
    });
    setValue(rootChild(TID_MOTEC_CAN_SOURCE, "A_Raw"), 0x1122);
    setValue(rootChild(TID_MOTEC_CAN_SOURCE, "B_Raw"), 0x3344);
    setValue(rootChild(TID_MOTEC_CAN_SOURCE, "C_Raw"), 0x5566);
    simulator::SimCanFeed feed;
    feed.rebuild(*model);
    ASSERT_EQ(feed.bus(0).mode, 1);
    EXPECT_EQ(feed.bus(0).baseId, 0x5F0u);
    Recorder out;
    feed.sendFrames(out);
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.frames[0].length, 8);
    EXPECT_EQ(out.frames[1].length, 3);
    EXPECT_EQ(out.frames[0].identifier, 0x5F0u);
    const std::vector<uint8_t> values = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 6, 0xFC, 0xFB, 0xFA};
    // The sum is kept in eight bits and wraps. The six value bytes add up to 357, the count and
    // the fixed bytes bring it to 1116, and 1116 modulo 256 leaves 0x5C as the last byte of the
    // block.
    uint8_t sum = 0;
    for (uint8_t b : values)
        sum = uint8_t(sum + b);
    // dataSetBlock gives the whole block before it is cut into frames, so the sum can be checked
    // here although it travels in the second frame.
    const std::vector<uint8_t> block = feed.dataSetBlock(feed.bus(0));
    std::vector<uint8_t> expected = values;
    expected.push_back(sum);
    EXPECT_EQ(block, expected);
    EXPECT_EQ(std::vector<uint8_t>(out.frames[0].data.begin(), out.frames[0].data.end()),
              std::vector<uint8_t>(expected.begin(), expected.begin() + 8));
}

// The block of mode 3 starts with three fixed bytes and a count, followed by the values with the
// high byte first and a four-byte CRC. Two values give 4 + 4 + 4 = 12 bytes, sent as frames of 8
// and 4. The count here is 2 for two values, whereas mode 1 counts their bytes.
TEST_F(SimCanFeedTest, ADataSetBusOfMode3SendsItsCrcBlock)
{
    open([this](setuptest::FileBuilder& f) {
        addMotec(f, "A_Raw", 3, 0);
        addMotec(f, "B_Raw", 3, 1);
    });
    setValue(rootChild(TID_MOTEC_CAN_SOURCE, "A_Raw"), 0x0102);
    setValue(rootChild(TID_MOTEC_CAN_SOURCE, "B_Raw"), 0x0304);
    simulator::SimCanFeed feed;
    feed.rebuild(*model);
    Recorder out;
    feed.sendFrames(out);
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.frames[0].length, 8);
    EXPECT_EQ(out.frames[1].length, 4);
    const std::vector<uint8_t> block = feed.dataSetBlock(feed.bus(0));
    ASSERT_EQ(block.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8),
              (std::vector<uint8_t>{0x82, 0x81, 0x80, 2, 0x01, 0x02, 0x03, 0x04}));
    // The standard CRC-32 of those eight bytes, most significant first.
    uint32_t crc = 0xFFFFFFFF;
    // The CRC covers the fixed bytes and the count as well as the values, but not itself. In the
    // inner loop 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (size_t i = 0; i < 8; ++i) {
        crc ^= block[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc = ~crc;
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 8, block.end()),
              (std::vector<uint8_t>{uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)}));
}

// Mode 1 stores the number of value bytes in a single byte. 127 values make 254, which fits, while
// 128 make 256, which does not. The error comes out of sendFrames; rebuild accepts such a setup.
TEST_F(SimCanFeedTest, MoreThan127DataSetMessagesFailInsteadOfTruncating)
{
    open([this](setuptest::FileBuilder& f) {
        for (int i = 0; i < 128; ++i)
            addMotec(f, ("S" + std::to_string(i)).c_str(), 1, uint16_t(i));
    });
    simulator::SimCanFeed feed;
    feed.rebuild(*model);
    Recorder out;
    EXPECT_THROW(feed.sendFrames(out), zarn::narrow_cast_error);
}

// A port in OBD-II mode stays silent until it is asked, then answers from the signal whose PID
// matches the request.
TEST_F(SimCanFeedTest, AnObdPortAnswersRequestsAndSendsNothingElse)
{
    open(
        [](setuptest::FileBuilder& f) {
            // The last field, 0x0C, is the PID by which a request finds this signal. The answer
            // comes on 0x7E8, not on the 0x7E0 given here.
            addSignal(f, {"RPM", 0, 0x7E0, 32, 16, false, 0x0C});
            f.identityChannel("Engine Speed", "RPM");
        },
        0);
    setValue(source(0, "RPM"), 0x0FA0);
    simulator::SimCanBridge bridge;
    bridge.reset(*model);
    ASSERT_TRUE(bridge.feed().bus(0).obd);
    EXPECT_FALSE(bridge.feed().bus(1).obd);
    Recorder out;
    // The value is already set, but a send without a request must stay empty, unlike on an
    // ordinary port.
    bridge.sendFrames(out);
    EXPECT_TRUE(out.frames.empty());
    SimCanFrame ask;
    ask.identifier = 0x7DF;
    ask.length = 8;
    // Two bytes follow: service 0x01 and PID 0x0C.
    ask.data = {0x02, 0x01, 0x0C, 0, 0, 0, 0, 0};
    bridge.onDeviceFrame(ask);
    // The same request on port 2 must draw no answer. A second one would make the frame count
    // below 2.
    ask.port = 2;
    bridge.onDeviceFrame(ask);
    bridge.sendFrames(out);
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.frames[0].identifier, 0x7E8u);
    // Four bytes follow: the service with 0x40 added, the PID, and the value with its high byte
    // first. The raw 0x0FA0 is 4000, which in the quarter turns of this PID means 1000 rpm.
    EXPECT_EQ(out.frames[0].data, (std::array<uint8_t, 8>{0x04, 0x41, 0x0C, 0x0F, 0xA0, 0, 0, 0}));
}

// The id table is collected from the setup's analog items, and sendValues goes through the
// layout's analogs, sending one input for each id the table also holds. The input's code is 9000
// plus the id, so id 12 becomes 9012.
TEST_F(SimCanFeedTest, AnalogValuesGoByIdForTheLayoutsInputs)
{
    open([](setuptest::FileBuilder& f) {
        f.append(f.setupItem, TID_A2D, "AN1");
        f.set<uint16_t>("AN1", VID_IDNUM, 12);
        f.append(f.setupItem, TID_A2D, "AN2");
        f.set<uint16_t>("AN2", VID_IDNUM, 3);
        f.append(f.setupItem, TID_A2D, "AN300");
        f.set<uint16_t>("AN300", VID_IDNUM, 300);
    });
    setValue(rootChild(TID_A2D, "AN1"), 512);
    setValue(rootChild(TID_A2D, "AN300"), 9);
    simulator::SimChannelIds ids;
    ids.collect(*model);
    ASSERT_EQ(ids.entries().size(), 3u);
    simulator::SimLayout layout;
    // The names differ from those in the setup, since only the id links the two. Id 600 has no
    // item in the setup and so sends nothing.
    layout.analogs = {{"Analog 13", 12}, {"Analog 04", 3}, {"Far", 300}, {"Past", 600}};
    Recorder out;
    ids.sendValues(out, layout);
    ASSERT_EQ(out.inputs.size(), 3u);
    EXPECT_EQ(out.inputs[0].code, 9012u);
    EXPECT_EQ(out.inputs[0].first, 512u);
    EXPECT_EQ(out.inputs[0].second, 0u);
    EXPECT_EQ(out.inputs[1].code, 9003u);
    EXPECT_EQ(out.inputs[2].code, 9300u);
    // AN1 goes out again although its value is unchanged: sendValues does not hold back repeats as
    // the feed's sendFrames does.
    layout.analogs = {{"Analog 13", 12}};
    out.inputs.clear();
    ids.sendValues(out, layout);
    EXPECT_EQ(out.inputs.size(), 1u) << "only ids the layout lists";
    // find searches the ids collected from the setup and does not depend on the layout.
    EXPECT_TRUE(ids.find(12));
    EXPECT_FALSE(ids.find(13));
}

// The probe stands at the far end of the virtual bus: it sees what the adapter sends and plays the
// other nodes. The virtual bus has to exist before the port is opened.
TEST_F(SimCanFeedTest, ABoundAdapterCarriesFramesBothWays)
{
    platform::can::VirtualBusConfig config;
    config.channels = {{"PCAN-USB", false, true}};
    config.hideSystemInterfaces = true;
    platform::can::ScopedVirtualCanBus bus(config);
    auto probe = platform::can::VirtualCanBus::attachProbe();
    zarn::RefCountedGuardedPtr<zarn::CanPort> port(new zarn::PCanPort(0x51));
    ASSERT_EQ(port->open(500000), 0u);
    open([](setuptest::FileBuilder&) {});
    // The last bindings are shared by all bridges in the process, so one left by an earlier test
    // would otherwise turn up in the bridge made below.
    simulator::SimCanBridge::clearLastBindings();
    {
        simulator::SimCanBridge bridge;
        bridge.reset(*model);
        bridge.setPort(1, port, 500000);
        EXPECT_THROW(bridge.setPort(2, port, 500000), zarn::Exception);

        // The simulated display sends on CAN2: the adapter carries it.
        SimCanFrame frame;
        frame.port = 1;
        frame.length = 2;
        // The simulator carries the extended mark inside the identifier, while the adapter's
        // message has a separate field for it. The bridge has to split the two, so the probe sees
        // the bare identifier.
        frame.identifier = 0x18FF0001 | simulator::kSimExtendedFlag;
        frame.data = {0xAA, 0xBB};
        bridge.onDeviceFrame(frame);
        platform::can::Message seen;
        ASSERT_TRUE(probe->receive(seen));
        EXPECT_EQ(seen.id, 0x18FF0001u);
        EXPECT_TRUE(seen.extended);
        EXPECT_EQ(seen.length, 2);
        EXPECT_EQ(seen.data[1], 0xBB);

        // What the adapter receives reaches the simulated display on CAN2.
        platform::can::Message in;
        in.id = 0x123;
        in.length = 3;
        in.data = {1, 2, 3};
        probe->send(in);
        // The same frame is sent twice on purpose. Received frames are passed on one by one, and
        // equal ones are not merged as unchanged channel values are.
        probe->send(in);
        // Received frames reach the bus only through drainPorts, so it has to run before
        // sendFrames.
        bridge.drainPorts();
        Recorder out;
        bridge.sendFrames(out);
        ASSERT_EQ(out.frames.size(), 2u);
        EXPECT_EQ(out.frames[0].port, 1);
        EXPECT_EQ(out.frames[0].identifier, 0x123u);
        EXPECT_EQ(out.frames[0].length, 3);
        EXPECT_EQ(out.frames[0].data[2], 3);
    }
    // The next run starts with the binding.
    simulator::SimCanBridge next;
    // The first bridge is gone by now, and this one has had neither reset nor setPort called, so
    // the port and bit rate can only come from the remembered binding.
    EXPECT_EQ(next.portBinding(1).port.get(), port.get());
    EXPECT_EQ(next.portBinding(1).bitRate, 500000u);
    // Without this the remembered binding would hand the adapter to the next bridge made in this
    // process.
    simulator::SimCanBridge::clearLastBindings();
}

TEST_F(SimCanFeedTest, TheDeviceCollectsItsGpsValues)
{
    open([](setuptest::FileBuilder& f) {
        for (auto [name, id] : {std::pair{"GPSi_SatelliteCount_Raw", 6}, std::pair{"GPSi_Far_Raw", 25}}) {
            f.append(f.setupItem, TID_UBLOX_GPS_SOURCE, name);
            f.set<uint16_t>(name, VID_IDNUM, uint16_t(id));
        }
    });
    simulator::SimDevice device;
    device.reset(*model);
    ASSERT_EQ(device.gpsValues().size(), 1u) << "ids from 20 on are not GPS values";
    EXPECT_EQ(device.gpsValues()[0].index, 6u);
    // The value is set after reset, so refreshGpsValues has to carry it to the receiver. 9 differs
    // from the receiver's default of 6 satellites, so a missed refresh would show.
    setValue(rootChild(TID_UBLOX_GPS_SOURCE, "GPSi_SatelliteCount_Raw"), 9);
    device.refreshGpsValues();
    EXPECT_EQ(device.gps().value(6), 9);
}

} // namespace
} // namespace simtest
