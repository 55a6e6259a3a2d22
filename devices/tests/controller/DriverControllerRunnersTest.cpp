// The runners the task dialogs and automation start device tasks through.
#include <gtest/gtest.h>

#include <memory>

#include "devices/detect/DeviceModel.h"
#include "devices/controller/DriverController.h"
#include "devices/tasks/EraseLogTask.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/tasks/UploadFirmwareTask.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

// Counts each question in asked and answers it with a fixed number. The comma operator raises the
// count first and then yields the answer, so asked still being 0 at the end of a test proves that
// no question was put.
class RunnersTestDelegate : public Display::DriverControllerDelegate {
public:
    int requireSavedSetup(const Display::TaskInfo&) override { return ++asked, 2; }
    int confirmLogErase(const Display::TaskInfo&) override { return ++asked, 2; }
    int confirmDisplayTypeMismatch(const Display::TaskInfo&, const Display::DeviceInfo&, uint16_t) override
    {
        return ++asked, 2;
    }
    int offerFirmwareUpdate(const Display::TaskInfo&, const Display::DeviceInfo&, const FirmwareFile&) override
    {
        return ++asked, 3;
    }
    int confirmFirmwareUpdate(const Display::TaskInfo&, const Display::DeviceInfo&, const FirmwareFile&) override
    {
        return ++asked, 2;
    }
    int confirmMemoryUse(const Display::TaskInfo&, uint64_t, uint64_t) override { return ++asked, 2; }
    int onObdScanComplete(const Display::TaskInfo&, const zarn::String&) override { return ++asked, 2; }
    int asked = 0;
};

class DriverControllerRunnersTest : public ::testing::Test {
protected:
    void SetUp() override { zarn::Thread::setMainThread(); }
    void TearDown() override
    {
        // The controller goes while this thread still counts as the main thread. Pumping the
        // shared dispatcher afterwards runs what is still queued there, so it is not carried into
        // the next test.
        controller.reset();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::Thread::clearMainThread();
    }
    std::shared_ptr<Display::DriverFactory> display(int model)
    {
        // The number is an index into the list of known models; at() throws when it lies beyond
        // the end.
        return std::make_shared<Display::FakeDriverFactory>(Display::driverInfoList().at(static_cast<size_t>(model)));
    }
    void list(std::vector<std::shared_ptr<Display::DriverFactory>> factories)
    {
        // Hands the model a finished result without an error, as a refresh would, so the rows do
        // not depend on what is plugged in.
        Display::DriverEnumerator::Result found;
        *found.factories = std::move(factories);
        controller->deviceModel().onUpdateFinished(Display::Error(), found);
    }

    RunnersTestDelegate delegate;
    // Declared after the delegate whose address it takes, so the delegate exists before the
    // controller and outlives it.
    std::unique_ptr<Display::DriverController> controller =
        std::make_unique<Display::DriverController>(nullptr, &delegate);
};

TEST_F(DriverControllerRunnersTest, WithoutADisplayNothingIsMadeAndNothingAsked)
{
    EXPECT_EQ(controller->ensureDevice(), nullptr);
    EXPECT_EQ(controller->runUploadFirmwareTask(u"f.bin"), nullptr);
    EXPECT_EQ(controller->runEraseLogTask(), nullptr);
    EXPECT_EQ(delegate.asked, 0);
}

TEST_F(DriverControllerRunnersTest, TheFirstListedDisplayIsTakenWhenNoneIsSet)
{
    const auto first = display(0);
    const auto second = display(1);
    list({first, second});
    // Nothing was set, so ensureDevice falls back to row 0 and returns the very object that was
    // listed.
    EXPECT_EQ(controller->ensureDevice(), first);

    controller->setDevice(second);
    EXPECT_EQ(controller->ensureDevice(), second) << "a chosen display stays";
    const auto upload = controller->runUploadFirmwareTask(u"f.bin");
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->info().title, u"Upload firmware");
    // Both runners use the display set above and return a task that has not been started, which is
    // why no question has come up yet.
    const auto erase = controller->runEraseLogTask();
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(erase->info().title, u"Erase log");
    EXPECT_EQ(delegate.asked, 0) << "the runners ask nothing before the task starts";
}

} // namespace
