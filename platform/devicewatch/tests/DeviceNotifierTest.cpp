#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devicewatch/DeviceEventSource.h"
#include "platform/devicewatch/DeviceNotifier.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;

namespace {

// Every signal of a notifier, as one line each, in order.
struct DeviceNotifierRecorder {
    std::vector<std::string> calls;

    explicit DeviceNotifierRecorder(DeviceNotifier& n)
    {
        n.nodesChanged.connect([this] { calls.push_back("nodes"); });
        n.arrivalHandled.connect([this] { calls.push_back("handled"); });
        n.interfaceArrived.connect([this](unsigned short v, unsigned short p, const String& path, Uuid) {
            calls.push_back("arrived " + std::to_string(v) + ":" + std::to_string(p) + " " + toUtf8(path));
        });
        n.removalPending.connect([this] { calls.push_back("pending"); });
        n.removalComplete.connect([this](void* h) {
            calls.push_back(h == DeviceNotifier::kNotAHandle ? "complete -1" : "complete handle");
        });
        n.interfaceRemoved.connect([this](unsigned short v, unsigned short p, const String&, Uuid) {
            calls.push_back("removed " + std::to_string(v) + ":" + std::to_string(p));
        });
        n.volumeArrived.connect([this](char letter) { calls.push_back(std::string("volume+ ") + letter); });
        n.volumeRemoved.connect([this](char letter) { calls.push_back(std::string("volume- ") + letter); });
    }
};

Uuid deviceNotifierClass(uint8_t last)
{
    Uuid u;
    u.bytes.fill(0x11);
    u.bytes[15] = last;
    return u;
}

DeviceNotifier::InterfaceEvent deviceNotifierEvent(const Uuid& cls, bool ids = true)
{
    DeviceNotifier::InterfaceEvent e;
    e.devicePath = u"/dev/bus/usb/001/004";
    e.interfaceClass = cls;
    e.hasUsbIds = ids;
    e.vendorId = 0x1209;
    e.productId = 0x42;
    return e;
}

} // namespace

TEST(DeviceNotifierTest, ClassesAreKeptOnceInByteOrder)
{
    DeviceNotifier n;
    EXPECT_TRUE(n.registerInterfaceClass(deviceNotifierClass(9), 1));
    EXPECT_TRUE(n.registerInterfaceClass(deviceNotifierClass(2), 2));
    EXPECT_FALSE(n.registerInterfaceClass(deviceNotifierClass(9), 3));
    ASSERT_EQ(n.interfaceClasses().size(), 2u);
    auto it = n.interfaceClasses().begin();
    EXPECT_EQ(it->first, deviceNotifierClass(2));
    ++it;
    EXPECT_EQ(it->first, deviceNotifierClass(9));
    EXPECT_EQ(it->second, 1u);
    Uuid high = deviceNotifierClass(0);
    high.bytes[0] = 0x80;  // unsigned: sorts after 0x11
    n.registerInterfaceClass(high, 4);
    EXPECT_EQ(n.interfaceClasses().rbegin()->first, high);
}

TEST(DeviceNotifierTest, EventsBecomeSignalsInOrder)
{
    struct Case {
        const char* name;
        std::function<void(DeviceNotifier&)> feed;
        std::vector<std::string> expected;
    };
    const Uuid watched = deviceNotifierClass(1);
    const Case cases[] = {
        {"nodes", [](DeviceNotifier& n) { n.handleNodesChanged(); }, {"nodes"}},
        {"watched interface", [&](DeviceNotifier& n) { n.handleInterfaceArrival(deviceNotifierEvent(watched)); },
         {"arrived 4617:66 /dev/bus/usb/001/004", "handled"}},
        {"unwatched interface",
         [](DeviceNotifier& n) { n.handleInterfaceArrival(deviceNotifierEvent(deviceNotifierClass(7))); },
         {"handled"}},
        {"path without ids",
         [&](DeviceNotifier& n) { n.handleInterfaceArrival(deviceNotifierEvent(watched, false)); }, {"handled"}},
        {"interface removed", [&](DeviceNotifier& n) { n.handleInterfaceRemoval(deviceNotifierEvent(watched)); },
         {"complete -1", "removed 4617:66"}},
        {"volume", [](DeviceNotifier& n) { n.handleVolumeArrival(0b10100, false); }, {"volume+ C", "handled"}},
        {"network volume", [](DeviceNotifier& n) { n.handleVolumeArrival(0b100, true); }, {"handled"}},
        {"volume removed", [](DeviceNotifier& n) { n.handleVolumeRemoval(1, false); }, {"complete -1", "volume- A"}},
        {"handle removed",
         [](DeviceNotifier& n) {
             int token = 0;
             n.handleRemovalPending();
             n.handleRemovalComplete(&token);
         },
         {"pending", "complete handle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceNotifier n;
        n.registerInterfaceClass(watched, 1);
        DeviceNotifierRecorder r(n);
        c.feed(n);
        EXPECT_EQ(r.calls, c.expected);
    }
}

TEST(DeviceNotifierTest, TheNilClassWatchesEveryClass)
{
    DeviceNotifier n;
    n.registerInterfaceClass(uuidNil(), 1);
    DeviceNotifierRecorder r(n);
    n.handleInterfaceArrival(deviceNotifierEvent(deviceNotifierClass(5)));
    EXPECT_EQ(r.calls.size(), 2u);
}

TEST(DeviceNotifierTest, BlockingTheInterfaceSignalLeavesArrivalHandled)
{
    DeviceNotifier n;
    n.registerInterfaceClass(uuidNil(), 1);
    DeviceNotifierRecorder r(n);
    n.interfaceArrived.block();
    n.handleInterfaceArrival(deviceNotifierEvent(deviceNotifierClass(5)));
    n.interfaceArrived.unblock();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"handled"}));
}

TEST(DeviceNotifierTest, EachSlotGetsItsOwnCopyOfTheClass)
{
    DeviceNotifier n;
    n.registerInterfaceClass(uuidNil(), 1);
    std::vector<Uuid> seen;
    n.interfaceArrived.connect([&](unsigned short, unsigned short, const String&, Uuid cls) {
        seen.push_back(cls);
        cls.bytes[0] = 0xFF;  // must not reach the next slot
    });
    n.interfaceArrived.connect([&](unsigned short, unsigned short, const String&, Uuid cls) { seen.push_back(cls); });
    n.handleInterfaceArrival(deviceNotifierEvent(deviceNotifierClass(5)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], deviceNotifierClass(5));
}

TEST(DeviceNotifierTest, DriveLetters)
{
    EXPECT_EQ(DeviceNotifier::driveLetter(0), 0);
    EXPECT_EQ(DeviceNotifier::driveLetter(1), 'A');
    EXPECT_EQ(DeviceNotifier::driveLetter(0x2000000), 'Z');
    EXPECT_EQ(DeviceNotifier::driveLetter(0b1100), 'C');
}

TEST(DeviceNotifierTest, MountsStandForVolumes)
{
    DeviceNotifier n;
    DeviceNotifierRecorder r(n);
    std::vector<std::string> mounts;
    n.mountArrived.connect([&](const String& point) { mounts.push_back("+" + toUtf8(point)); });
    n.mountRemoved.connect([&](const String& point) { mounts.push_back("-" + toUtf8(point)); });
    n.handleMountArrival(u"/media/a b");
    n.handleMountRemoval(u"/media/a b");
    EXPECT_EQ(mounts, (std::vector<std::string>{"+/media/a b", "-/media/a b"}));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"handled", "complete -1"}));
}

// The program's source starts its watch thread and stops it again; nothing
// reaches the notifier after stop, even what was posted before.
TEST(DeviceNotifierTest, TheSystemSourceStopsCleanly)
{
    DeviceNotifier n;
    DeviceNotifierRecorder r(n);
    auto source = makeSystemDeviceEventSource();
    source->start(n);
    source->stop();
    source->stop();
    MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_TRUE(r.calls.empty());
}
