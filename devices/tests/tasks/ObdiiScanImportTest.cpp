// From the vehicle to the setup: a simulated display answers the OBD-II
// scan task's download with the scan it recorded, the task saves it as the
// user would get it (unplug, reconnect), and that file, opened as an import
// tree named through the definitions the program installs, is imported into
// a setup.

#include "ImportFixture.h"
#include "ObdiiScanFixture.h"

#include <can/import/ImportObdii.h>
#include <can/import/ImportObdiiModel.h>

#include "devices/detect/DeviceModel.h"
#include "devices/service/DriverService.h"
#include "devices/service/DriverServiceThread.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/simdisplay/SimLinkFactory.h"
#include "devices/tasks/ObdScanTask.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/os/Folders.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Display::ObdScanTask;
using obdiitest::scanId;

// The display the scan runs on, found again by its serial number.
class ScanDisplayFactory : public Display::simdisplay::SimLinkFactory {
public:
    explicit ScanDisplayFactory(Display::simdisplay::SimDisplayLink& link)
        : SimLinkFactory(std::make_shared<Display::testing::FakeDriverInfo>(), link)
    {
    }
    zarn::String name() const override { return u"Scan Display"; }
    // Both factories that scanVehicle() makes report this serial. The second is a different object
    // with its own driver info, so the serial is what ties the reconnected display to the
    // unplugged one.
    zarn::String serialNumber() const override { return u"77"; }
};

// The scan applet and the application firmware to restore are installed;
// the saved scans are kept.
class ScanCallback : public Display::testing::FakeTaskCallback {
public:
    std::vector<FirmwareFile> firmwareFiles(Display::Task&, const Display::DeviceInfo&, int kind) override
    {
        // Kind 1 gets the applet; every other kind gets the application firmware.
        return kind == 1 ? applets : firmware;
    }
    int scanFinished(Display::Task&, const zarn::String& path) override
    {
        scans.push_back(path);
        return 2;
    }
    std::vector<FirmwareFile> applets;
    std::vector<FirmwareFile> firmware;
    std::vector<zarn::String> scans;
};

class ObdiiScanImportTest : public importtest::ImportFixture {
protected:
    void SetUp() override
    {
        // The test's own thread is set as the main one before the service thread starts, because
        // scanVehicle() later pumps the message dispatcher by hand on this thread.
        ImportFixture::SetUp();
        zarn::Thread::setMainThread();
        thread_.start();
        // The documents override belongs to the whole program, not to the fixture. The old value
        // is kept so that TearDown() can put it back; a later test in the same process would
        // otherwise save into this test's folder.
        savedDocuments_ = zarn::documentsOverride();
        zarn::documentsOverride() = at("documents");
        callback_.applets = {FirmwareFile::fromPath(put("OBD_01V00.bin", "applet"))};
        callback_.firmware = {FirmwareFile::fromPath(put("VX6_01X00.bin", "application"))};
    }
    void TearDown() override
    {
        // The service thread stops before the pump, so messages it left behind are delivered while
        // the main thread is still set. After that SetUp() is undone.
        thread_.stop();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::Thread::clearMainThread();
        zarn::documentsOverride() = savedDocuments_;
        ImportFixture::TearDown();
    }

    // Hands the device model a finished enumeration with the given displays, so plugging and
    // unplugging need no real search. An empty list means that no display is connected.
    void showDevices(std::vector<std::shared_ptr<Display::DriverFactory>> factories)
    {
        Display::DriverEnumerator::Result result;
        *result.factories = std::move(factories);
        devices_.onUpdateFinished(Display::Error(), result);
    }

    // Runs the scan task as the user would; the path of the saved scan.
    zarn::String scanVehicle(const std::string& recorded)
    {
        // The recorded bytes must be in place before the task starts, since the display answers
        // the download from them.
        display_->setDownload(20, std::vector<uint8_t>(recorded.begin(), recorded.end()));
        // The callback and the device model share one factory object, so the display the task
        // opens is also the one in the enumerated list.
        callback_.factory = std::make_shared<ScanDisplayFactory>(*link_);
        showDevices({callback_.factory});
        Display::TaskArgs args;
        args.service = &service_;
        args.callback = &callback_;
        args.info.title = u"Scan Vehicle OBDII";
        auto task = std::make_shared<ObdScanTask>(devices_, args);
        task->start();
        // Nothing else pumps messages for this thread, so the loop does it until the task asks for
        // the unplug. The isFinished() check ends the loop if the task fails earlier; without it a
        // failed scan would hang the test.
        while (task->phase() != ObdScanTask::WaitingForUnplug && !task->isFinished()) {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which a method returning
        // a string cannot do.
        EXPECT_EQ(task->phase(), ObdScanTask::WaitingForUnplug) << zarn::toUtf8(task->errorText());
        // The empty list is the unplug and the second list the reconnect. They have to come in
        // this order, after the task has reached its wait.
        showDevices({});
        showDevices({std::make_shared<ScanDisplayFactory>(*link_)});
        EXPECT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
        // An empty path means that no scan or more than one was saved; the caller's ASSERT_FALSE
        // turns that into a failure.
        return callback_.scans.size() == 1 ? callback_.scans[0] : zarn::String();
    }

    Display::DriverService service_;
    // thread_ is built from service_, and link_ further down from display_, so each must stay
    // declared after the member it uses.
    Display::DriverServiceThread thread_{service_};
    zarn::String savedDocuments_;
    std::shared_ptr<Display::simdisplay::SimDisplay> display_ = std::make_shared<Display::simdisplay::SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link_ = Display::simdisplay::makeLink("pty", display_);
    Display::DeviceModel devices_;
    ScanCallback callback_;
};

TEST_F(ObdiiScanImportTest, TheScanTaskFileImportsIntoASetup)
{
    // The display's log memory: an older block, then the scan's; two ports,
    // the second not scanned.
    std::string recorded(2048, '\x5A');
    // On the first port 0x7E8 answers PIDs 0x0C and 0x0D and 0x7E9 answers only 0x0D. The 2048
    // filler bytes ahead of the scan make the task find where its own data begins.
    recorded += obdiitest::scanLog({{500, {{scanId(0x7E8), {0x0C, 0x0D}}, {scanId(0x7E9), {0x0D}}}}, {0, {}}});
    const zarn::String scan = scanVehicle(recorded);
    ASSERT_FALSE(scan.empty());
    EXPECT_EQ(std::filesystem::path(zarn::toUtf8(scan)).extension(), ".obdiilog");

    const zarn::String defs = zarn::fromUtf8(VANTIC_OBDII_DEFINITIONS_SOURCE);
    std::vector<std::string> failures;
    auto tree = can::ImportObdiiModel::openScanLog(
        scan, -1, [&](const zarn::String& text) { failures.push_back(importtest::utf8(text)); },
        [defs] {
            // Each model gets its definitions file before it is handed over, as the source names
            // checked below come from those definitions.
            auto made = std::make_unique<can::ImportObdiiModel>();
            made->setDefinitionsFile(defs);
            return made;
        });
    ASSERT_TRUE(tree) << testing::PrintToString(failures);
    // The port that was not scanned still counts, so two ports are expected. ASSERT guards the
    // indexing in the next line.
    ASSERT_EQ(tree->ports().size(), 2u);
    EXPECT_EQ(tree->ports()[0]->ecus.size(), 2u);

    open();
    can::ImportObdii import(*tree, 0, task("Import OBDII"), {});
    import.run();
    // Three answered PIDs give three sources. Both ECUs answer 0x0D, so the second one's vehicle
    // speed carries the suffix _E2 to keep the names apart.
    EXPECT_EQ(sources(0), (std::vector<std::string>{"EngineSpeed", "VehicleSpeed", "VehicleSpeed_E2"}));
    EXPECT_EQ(importtest::read<uint16_t>(source(0, "VehicleSpeed_E2"), VID_CAN_OUTPUT), 0xFD20);
    EXPECT_EQ(importtest::read<uint8_t>(source(0, "EngineSpeed"), VID_OBDII_PID), 0x0C);
    std::string units;
    displayChild(TID_OUTPUT, "EngineSpeed")->getUtf8(VID_UNITS, units);
    EXPECT_EQ(units, "angular_speed:rpm");
    EXPECT_EQ(model->portMode(0), PortObdii);
    EXPECT_EQ(importtest::read<uint8_t>(model->rootItem()->childItem(TID_CONNECTION, 0), VID_CONNECTION), 4);
    EXPECT_EQ(lastStep(), "Import OBDII");
}

} // namespace
