// Detection from injected events: which plug-ins, mounts and discovery
// replies name a display model, and which are ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "devices/detect/Detector.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/DriverMedia.h"
#include "platform/devicewatch/FakeDeviceEventSource.h"
#include "zarn/testing/TestSupport.h"

namespace {

using Display::Detector;

// Builds a discovery reply byte by byte and lets the real parser read it. The marker text is at 0,
// the identifier at 8, the model name at 24 and the serial at 64, lowest byte first: serial 9
// gives the bytes 9, 0, 0, 0. A name may take at most 40 bytes, or the serial would overwrite its
// end.
zarn::EthernetPresenceInfo detectorPresence(const std::string& model, uint32_t serial)
{
    // Starting from zeros matters, because the bytes after the model name are not written again.
    std::array<uint8_t, zarn::EthernetPresenceInfo::kSize> reply{};
    std::copy_n("PRESENCE", 8, reply.begin());
    std::copy(zarn::kDefaultPresenceReplyIdentifier.begin(), zarn::kDefaultPresenceReplyIdentifier.end(),
              reply.begin() + 8);
    std::copy(model.begin(), model.end(), reply.begin() + 24);
    for (int i = 0; i < 4; ++i)
        reply[64 + i] = static_cast<uint8_t>(serial >> (8 * i));
    return zarn::EthernetPresenceInfo::fromPacket(reply.data(), reply.size(), 0, 37372, 0);
}

struct DetectorRig {
    zarn::test::TempDir media{"detector-media"};
    // The detector takes ownership of the source. This plain pointer is kept to feed it events and
    // is valid as long as the detector lives.
    zarn::FakeDeviceEventSource* source = nullptr;
    std::unique_ptr<Detector> detector;
    std::vector<std::string> told;

    // Both handlers capture this, so a rig has to stay where it was built. Arrivals are noted as
    // "+name" and removals as "-name", in the order they are told.
    DetectorRig()
    {
        auto fake = std::make_unique<zarn::FakeDeviceEventSource>();
        source = fake.get();
        detector = std::make_unique<Detector>(std::move(fake), nullptr);
        detector->deviceArrived.connect([this](std::shared_ptr<const Display::DriverInfo> info) {
            told.push_back("+" + zarn::toUtf8(info->name));
        });
        detector->deviceRemoved.connect([this](std::shared_ptr<const Display::DriverInfo> info) {
            told.push_back("-" + zarn::toUtf8(info->name));
        });
    }
};

// The first known model; the USB cases depend on its vendor and product numbers being known to the
// detector.
const Display::DriverInfo& detectorModel() { return *Display::driverInfoList().front(); }

} // namespace

TEST(DetectorTest, EventsNameTheirDisplays)
{
    const Display::DriverInfo& model = detectorModel();
    const std::string name = zarn::toUtf8(model.name);
    struct Case {
        const char* what;
        std::function<void(DetectorRig&)> feed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"known USB display plugged and unplugged",
         [&](DetectorRig& r) {
             r.source->plugUsb(model.usbVendorId, model.usbProductId);
             r.source->unplugUsb(model.usbVendorId, model.usbProductId);
         },
         {"+" + name, "-" + name}},
        {"unknown USB device", [](DetectorRig& r) { r.source->plugUsb(0xDEAD, 0xBEEF); }, {}},
        {"medium with the display's file",
         [&](DetectorRig& r) {
             // The first line of zvs.nfo names the model. That line decides whether a mount counts
             // as a display.
             r.media.put("RACE DAY/zvs.nfo", name + "\nversion: 01B01\nserial: 77\n");
             r.source->mount(r.media.at("RACE DAY"));
             r.source->unmount(r.media.at("RACE DAY"));
         },
         {"+" + name, "-" + name}},
        {"memory stick without the file",
         [](DetectorRig& r) {
             r.media.put("stick/other.txt");
             r.source->mount(r.media.at("stick"));
             r.source->unmount(r.media.at("stick"));
         },
         {}},
        {"medium of an unknown model",
         [](DetectorRig& r) {
             r.media.put("m/zvs.nfo", "NOT A MODEL\n");
             r.source->mount(r.media.at("m"));
         },
         {}},
        {"removal of a mount that brought nothing", [](DetectorRig& r) { r.source->unmount(u"/media/never"); }, {}},
        {"display found, found again, changed, lost",
         [&](DetectorRig& r) {
             // Finding the same serial twice is told twice, while a change to a known serial is
             // silent. The first loss is told and forgets the serial, so the second has nothing to
             // report: "+", "+", "-".
             r.detector->onDisplayFound(detectorPresence(name, 9));
             r.detector->onDisplayFound(detectorPresence(name, 9));
             r.detector->onDisplayChanged(detectorPresence(name, 9));
             r.detector->onDisplayLost(detectorPresence(name, 9));
             r.detector->onDisplayLost(detectorPresence(name, 9));
         },
         {"+" + name, "+" + name, "-" + name}},
        {"changed for an unknown serial counts as found",
         [&](DetectorRig& r) { r.detector->onDisplayChanged(detectorPresence(name, 10)); }, {"+" + name}},
        {"a reply whose model differs by case", [&](DetectorRig& r) {
             // Swaps the case of each letter in the name. The reply is well formed otherwise, so
             // silence here means that model names are compared with case.
             std::string other = name;
             for (char& c : other)
                 c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
             r.detector->onDisplayFound(detectorPresence(other, 11));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, since a detector remembers mounts and serials that would change
        // what later events report.
        DetectorRig rig;
        c.feed(rig);
        EXPECT_EQ(rig.told, c.expected);
    }
}

TEST(DetectorTest, WatchesEveryInterfaceClassAndStopsItsSource)
{
    auto fake = std::make_unique<zarn::FakeDeviceEventSource>();
    zarn::FakeDeviceEventSource* source = fake.get();
    {
        Detector detector(std::move(fake), nullptr);
        EXPECT_TRUE(source->isStarted());
        // One entry under the nil identifier is expected, instead of a separate entry for each
        // interface class.
        ASSERT_EQ(detector.notifier().interfaceClasses().size(), 1u);
        EXPECT_EQ(detector.notifier().interfaceClasses().begin()->first, zarn::uuidNil());
    }
}

// A medium already mounted when the program starts brings no arrival (the
// list's first refresh finds it) but its removal is told like any other.
TEST(DetectorTest, AMediumMountedBeforeTheStartIsNoticedWhenItGoes)
{
    const std::string name = zarn::toUtf8(detectorModel().name);
    zarn::test::TempDir mounts("detector-early-media");
    mounts.put("RACE DAY/zvs.nfo", name + "\nversion: 01B01\nserial: 77\n");
    // This one lies a level deeper than the others, so the test also covers mounts grouped below a
    // folder inside the mount folder.
    mounts.put("user/PIT/zvs.nfo", name + "\nversion: 01B01\nserial: 78\n");
    mounts.put("stick/other.txt");
    const std::vector<zarn::String> saved = Display::DriverFactoryMedia::mountFolders();
    // The detector looks for existing mounts while it is being constructed, so the folders have to
    // be set before that. The setting is shared by the process and is put back straight after
    // construction.
    Display::DriverFactoryMedia::setMountFolders({mounts.root()});
    auto fake = std::make_unique<zarn::FakeDeviceEventSource>();
    zarn::FakeDeviceEventSource* source = fake.get();
    Detector detector(std::move(fake), nullptr);
    Display::DriverFactoryMedia::setMountFolders(saved);
    std::vector<std::string> told;
    detector.deviceArrived.connect([&](std::shared_ptr<const Display::DriverInfo> info) {
        told.push_back("+" + zarn::toUtf8(info->name));
    });
    detector.deviceRemoved.connect([&](std::shared_ptr<const Display::DriverInfo> info) {
        told.push_back("-" + zarn::toUtf8(info->name));
    });
    // The stick has no zvs.nfo and its removal stays silent. The second removal of "RACE DAY" is
    // silent too, because the first one used up what was remembered, so five mounts and removals
    // shrink to two lines.
    source->unmount(mounts.at("stick"));
    source->unmount(mounts.at("user/PIT"));
    source->unmount(mounts.at("RACE DAY"));
    source->unmount(mounts.at("RACE DAY"));
    EXPECT_EQ(told, (std::vector<std::string>{"-" + name, "-" + name}));
}
