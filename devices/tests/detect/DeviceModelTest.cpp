// The device list: refreshes on the driver-service thread, rows that keep
// their place and object across refreshes, the placeholder, the current
// device, transport errors and refreshes that cannot run.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "devices/detect/DeviceModel.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/service/DriverService.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/service/Task.h"
#include "platform/devicewatch/FakeDeviceEventSource.h"

namespace {

using Display::DeviceModel;
using Display::DriverEnumerator;
using Display::DriverFactory;
using FactoryPtr = std::shared_ptr<DriverFactory>;

// Takes the first known model with the wanted setting, so the tests need not name one. If there is
// none the result is null, and a factory built on it has no driver info.
std::shared_ptr<const Display::DriverInfo> deviceModelTestInfo(bool autoSelectable)
{
    for (const auto& info : Display::driverInfoList())
        if (info->isAutoSelectable() == autoSelectable)
            return info;
    return nullptr;
}

// One display by a number; the same number is the same display.
class DeviceModelTestFactory final : public DriverFactory {
public:
    DeviceModelTestFactory(int id, bool simulated = false, bool autoSelectable = true)
        : id_(id), simulated_(simulated), info_(deviceModelTestInfo(autoSelectable))
    {
    }
    // Opening always fails and gives no driver. The tests pass all the same, which shows that
    // listing does not depend on an opened display.
    Display::OpenResult open() override { return Display::makeOpenResult(Display::Error(2), nullptr); }
    std::shared_ptr<const Display::DriverInfo> driverInfo() const override { return info_; }
    // A factory of another class is a different display, whatever its number. The model matches
    // old rows with new results through this, so a new object with id 1 is taken for the row that
    // already holds id 1.
    bool isSameDevice(const DriverFactory& other) const override
    {
        auto* same = dynamic_cast<const DeviceModelTestFactory*>(&other);
        return same != nullptr && same->id_ == id_;
    }
    zarn::String name() const override { return u"Display " + zarn::String::number(id_); }
    zarn::String description() const override { return u"Test display"; }
    bool isSimulated() const override { return simulated_; }
    int id() const { return id_; }

private:
    int id_;
    bool simulated_;
    std::shared_ptr<const Display::DriverInfo> info_;
};

// Hands out the scripted results in order; an empty script lists nothing.
class DeviceModelTestEnumerator final : public DriverEnumerator {
public:
    std::deque<Result> script;
    int calls = 0;
    Result enumerate() override
    {
        // Counted before the script is looked at, so a run that lists nothing counts as well.
        ++calls;
        if (script.empty())
            return {};
        Result next = std::move(script.front());
        script.pop_front();
        return next;
    }
};

DriverEnumerator::Result deviceModelResult(std::vector<FactoryPtr> factories, std::vector<zarn::String> errors = {})
{
    // A fresh Result already holds an empty list behind its pointer, which is why the factories
    // can be assigned through it.
    DriverEnumerator::Result result;
    *result.factories = std::move(factories);
    result.errors = std::move(errors);
    return result;
}

class DeviceModelTest : public ::testing::Test {
protected:
    DeviceModelTest()
    {
        enumerator_ = std::make_shared<DeviceModelTestEnumerator>();
        // The enumerator is set for the whole process. The destructor takes it away again, so
        // later tests do not list from this script.
        Display::setDriverEnumerator(enumerator_);
    }
    ~DeviceModelTest() override { Display::setDriverEnumerator(nullptr); }

    DeviceModel::TaskMaker taskMaker()
    {
        // The returned function captures the fixture, so a model must not use it after the test
        // ends. Tasks are bound to this fixture's service and the newest one is kept for checks on
        // its title.
        return [this](const zarn::String& title) {
            Display::TaskArgs args;
            args.service = &service_;
            args.info.title = title;
            lastTask_ = std::make_shared<Display::Task>(std::move(args));
            return lastTask_;
        };
    }

    // Runs what the model posted, as the service thread would, then its
    // completions, as the GUI thread would.
    void runService()
    {
        // Works off the queue on the test's own thread, so a test decides when a refresh runs.
        // Completions come after the loop, so a refresh started by one of them stays queued until
        // the next call.
        while (service_.queuedCount() > 0)
            service_.runOne();
        service_.deliverCompletions();
    }

    std::vector<int> ids(const DeviceModel& model) const
    {
        std::vector<int> out;
        for (const FactoryPtr& row : model.rows()) {
            auto* test = dynamic_cast<DeviceModelTestFactory*>(row.get());
            // The placeholder becomes 0 and a row of an unexpected class -1, so one comparison
            // checks rows, order and placeholder together.
            out.push_back(test != nullptr ? test->id() : (model.isPlaceholder(row) ? 0 : -1));
        }
        return out;
    }

    // Makes tasks that are already cancelled while cancelTasks_ is set: a
    // refresh that cannot run.
    DeviceModel::TaskMaker cancellingTaskMaker()
    {
        return [this](const zarn::String& title) {
            auto task = taskMaker()(title);
            // The flag is read when a task is made, not when the maker is, so a test can switch it
            // between two refreshes of the same model.
            if (cancelTasks_)
                task->cancel();
            return task;
        };
    }

    // One completed refresh that lists display id.
    void listOnce(DeviceModel& model, int id)
    {
        // Added at the end of the script, so this id is the one listed only if earlier results
        // have been used up.
        enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(id)}));
        model.refresh();
        runService();
    }

    Display::DriverService service_;
    std::shared_ptr<DeviceModelTestEnumerator> enumerator_;
    bool cancelTasks_ = false;
    std::shared_ptr<Display::Task> lastTask_;
};

TEST_F(DeviceModelTest, NothingConnectedShowsThePlaceholder)
{
    DeviceModel model(taskMaker());
    std::vector<bool> updating;
    model.updatingChanged.connect([&](bool on) { updating.push_back(on); });
    // Before the first refresh has ended there are no rows at all. The placeholder states a
    // result, and there is none yet.
    EXPECT_EQ(model.rowCount(zarn::ModelIndex::invalid()), 0);
    model.refresh();
    EXPECT_TRUE(model.isUpdating());
    EXPECT_EQ(lastTask_->info().title, zarn::String(u"Refresh device list"));
    runService();
    EXPECT_FALSE(model.isUpdating());
    EXPECT_EQ(updating, (std::vector<bool>{true, false}));
    ASSERT_EQ(ids(model), std::vector<int>{0});
    EXPECT_EQ(model.text(zarn::ModelIndex(0, 0), zarn::kDisplayRole), zarn::String(u"No Displays Connected"));
    EXPECT_EQ(model.text(zarn::ModelIndex(0, 0), zarn::kDescriptionRole), zarn::String(u"Connect a display to the system."));
    EXPECT_EQ(model.flags(zarn::ModelIndex(0, 0)), zarn::ModelFlags()) << "the placeholder cannot be selected";
    EXPECT_TRUE(model.defaultSelection().isEmpty());
    EXPECT_EQ(model.currentDevice(), nullptr);
    // Having nothing connected is an ordinary result, not an error.
    EXPECT_TRUE(model.lastError().ok());
}

TEST_F(DeviceModelTest, RowsKeepTheirPlaceAndObject)
{
    DeviceModel model(taskMaker());
    const FactoryPtr one = std::make_shared<DeviceModelTestFactory>(1);
    const FactoryPtr two = std::make_shared<DeviceModelTestFactory>(2);
    const FactoryPtr three = std::make_shared<DeviceModelTestFactory>(3);
    enumerator_->script.push_back(deviceModelResult({one, two, three}));
    model.refresh();
    runService();
    ASSERT_EQ(ids(model), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(model.flags(zarn::ModelIndex(1, 0)), zarn::ModelFlags(7u));

    // Notes each signal with its first row: 'r' for removed and 'i' for inserted.
    std::vector<std::pair<char, int>> told;
    model.rowsRemoved.connect([&](const zarn::ModelIndex&, int a, int) { told.emplace_back('r', a); });
    model.rowsInserted.connect([&](const zarn::ModelIndex&, int a, int) { told.emplace_back('i', a); });
    int resets = 0;
    model.selectionChanged.connect([&](const zarn::ModelSelection&, const zarn::Model*) { ++resets; });
    // Display 2 unplugged, 4 plugged in; new objects for 1 and 3.
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(4),
                                                     std::make_shared<DeviceModelTestFactory>(3),
                                                     std::make_shared<DeviceModelTestFactory>(1)}));
    // From rows 1, 2, 3 and the result 4, 3, 1, display 2 is removed at row 1, which leaves 1, 3.
    // Display 4 is then appended at row 2. The order within the result does not move rows that
    // stay.
    model.refresh();
    runService();
    EXPECT_EQ(ids(model), (std::vector<int>{1, 3, 4})) << "new displays come last";
    // The objects first listed stay in their rows and the new ones for the same displays are
    // dropped, so pointers that others hold still match.
    EXPECT_EQ(model.rows()[0], one);
    EXPECT_EQ(model.rows()[1], three);
    EXPECT_EQ(told, (std::vector<std::pair<char, int>>{{'r', 1}, {'i', 2}}));
    EXPECT_EQ(resets, 0) << "the views keep their selection";
}

TEST_F(DeviceModelTest, RefreshAgainRunsExactlyOneMoreUpdate)
{
    DeviceModel model(taskMaker());
    std::vector<bool> updating;
    model.updatingChanged.connect([&](bool on) { updating.push_back(on); });
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(1)}));
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(2)}));
    model.refresh();
    // While an update is running, a further call only notes that another is wanted. Two such calls
    // make one more update, not two, and nothing more is queued yet.
    model.refresh();
    model.refresh();
    EXPECT_EQ(service_.queuedCount(), 1u);
    runService();
    EXPECT_TRUE(model.isUpdating()) << "the second update starts at once";
    runService();
    EXPECT_FALSE(model.isUpdating());
    EXPECT_EQ(enumerator_->calls, 2);
    EXPECT_EQ(ids(model), std::vector<int>{2});
    // The second update reports true again without a false in between, so a view does not briefly
    // show the list as finished.
    EXPECT_EQ(updating, (std::vector<bool>{true, true, false}));
}

TEST_F(DeviceModelTest, TheCurrentDevice)
{
    struct Case {
        const char* name;
        std::vector<FactoryPtr> rows;
        int expected;  // id, or -1 for none
    };
    // A real display is preferred, the first of them if there are several; with simulated ones
    // alone the last is taken. A display that is not auto-selectable is passed over, even when it
    // is the only row.
    const Case cases[] = {
        {"a real display wins even when it comes later",
         {std::make_shared<DeviceModelTestFactory>(1, true), std::make_shared<DeviceModelTestFactory>(2),
          std::make_shared<DeviceModelTestFactory>(3)},
         2},
        {"only simulated ones: the last",
         {std::make_shared<DeviceModelTestFactory>(1, true), std::make_shared<DeviceModelTestFactory>(2, true)},
         2},
        {"none that selects itself", {std::make_shared<DeviceModelTestFactory>(1, false, false)}, -1},
        {"nothing connected", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, because an existing one would hold on to its rows and its
        // current device.
        DeviceModel model(taskMaker());
        enumerator_->script.push_back(deviceModelResult(c.rows));
        model.refresh();
        runService();
        // The cast of a null pointer gives null, so no current device and a placeholder both end
        // up as -1.
        auto* current = dynamic_cast<DeviceModelTestFactory*>(model.currentDevice().get());
        EXPECT_EQ(current != nullptr ? current->id() : -1, c.expected);
    }
}

TEST_F(DeviceModelTest, TheSameDisplayAgainKeepsTheCurrentDevice)
{
    DeviceModel model(taskMaker());
    std::vector<FactoryPtr> told;
    model.currentDeviceChanged.connect([&](FactoryPtr device) { told.push_back(device); });
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(5)}));
    // The second result has a new object for display 5. It counts as the same display, so the
    // first object stays current and no second change is told.
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(5)}));
    model.refresh();
    runService();
    const FactoryPtr first = model.currentDevice();
    model.refresh();
    runService();
    EXPECT_EQ(model.currentDevice(), first);
    EXPECT_EQ(told, std::vector<FactoryPtr>{first});
}

TEST_F(DeviceModelTest, AFailingTransportCostsOnlyItsRows)
{
    DeviceModel model(taskMaker());
    // One display and two error texts in the same result: the row is listed all the same, and the
    // texts are joined by a line break into one NotOpen error.
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(7)},
                                                    {u"Libusb driver is not installed", u"second"}));
    model.refresh();
    runService();
    EXPECT_EQ(ids(model), std::vector<int>{7});
    EXPECT_EQ(model.lastError().code, Display::Error::NotOpen);
    EXPECT_EQ(model.lastError().text, zarn::String(u"Libusb driver is not installed\nsecond"));
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(7)}));
    model.refresh();
    runService();
    // The error belongs to the latest refresh, so one without errors clears it.
    EXPECT_TRUE(model.lastError().ok());
}

TEST_F(DeviceModelTest, AnExceptionWhileListingLeavesThePlaceholder)
{
    DeviceModel model(taskMaker());
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(1)}));
    model.refresh();
    runService();
    // With no enumerator set, the listing fails while it runs. The display listed before is
    // dropped and the placeholder takes its place, unlike after an aborted refresh, which keeps
    // the rows.
    Display::setDriverEnumerator(nullptr);
    model.refresh();
    runService();
    EXPECT_EQ(ids(model), std::vector<int>{0});
    EXPECT_EQ(model.lastError().code, Display::Error::Failed);
    EXPECT_FALSE(model.lastError().text.empty());
}

// A refresh whose task cannot run any more ends at once as aborted; the list
// keeps its rows and is not left updating.
TEST_F(DeviceModelTest, ARefreshThatCannotRunEnds)
{
    DeviceModel model(cancellingTaskMaker());
    listOnce(model, 1);
    std::vector<bool> updating;
    model.updatingChanged.connect([&](bool on) { updating.push_back(on); });
    cancelTasks_ = true;
    model.refresh();
    // The cancelled task is refused at once, so nothing is posted and refresh has already ended
    // the update when it returns.
    EXPECT_EQ(service_.queuedCount(), 0u);
    EXPECT_FALSE(model.isUpdating());
    // A single false and no true before it: the update never got going, but the views are still
    // told that it is over.
    EXPECT_EQ(updating, std::vector<bool>{false});
    EXPECT_EQ(model.lastError().code, Display::Error::Aborted);
    EXPECT_EQ(ids(model), std::vector<int>{1}) << "the rows stay";
    cancelTasks_ = false;
    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(2)}));
    model.refresh();
    runService();
    EXPECT_EQ(ids(model), std::vector<int>{2}) << "the next refresh runs";
}

// The refresh asked for meanwhile cannot run: the list still names a
// current device among the rows the finished one left.
TEST_F(DeviceModelTest, ARefreshAgainThatCannotRunStillChoosesTheCurrentDevice)
{
    DeviceModel model(cancellingTaskMaker());
    listOnce(model, 1);
    ASSERT_EQ(ids(model), std::vector<int>{1});
    ASSERT_NE(model.currentDevice(), nullptr);

    enumerator_->script.push_back(deviceModelResult({std::make_shared<DeviceModelTestFactory>(2)}));
    model.refresh();
    model.refresh();
    // Set after both calls, so the first refresh has a working task. The one wanted meanwhile gets
    // its task when the first completes, and that task is already cancelled.
    cancelTasks_ = true;
    // The first update replaces row 1 with row 2, then the follow-up aborts. If the choice of the
    // current device were left to the follow-up alone, the current device would still be display
    // 1, which is no longer listed.
    runService();
    EXPECT_FALSE(model.isUpdating());
    ASSERT_EQ(ids(model), std::vector<int>{2});
    EXPECT_EQ(model.currentDevice(), model.rows()[0]) << "not the display that went";
}

TEST_F(DeviceModelTest, WithoutATaskTheFirstRefreshShowsThePlaceholder)
{
    // Without a task maker there is nothing to run the listing on. The refresh ends within the
    // call and still leaves the placeholder, not an empty list.
    DeviceModel model;
    model.refresh();
    EXPECT_FALSE(model.isUpdating());
    EXPECT_EQ(ids(model), std::vector<int>{0});
}

TEST_F(DeviceModelTest, ACompletionAfterTheModelDiedDoesNothing)
{
    auto model = std::make_unique<DeviceModel>(taskMaker());
    model->refresh();
    // The command is still queued when the model is destroyed. Its completion must notice that and
    // leave the model alone; the test passes if running it does not crash.
    model.reset();
    runService();
    SUCCEED();
}

TEST_F(DeviceModelTest, DetectedDisplaysRefreshTheList)
{
    auto source = std::make_unique<zarn::FakeDeviceEventSource>();
    // The source passes to the detector and the detector to the model, so this pointer is valid
    // only while the model lives.
    zarn::FakeDeviceEventSource* plug = source.get();
    auto detector = std::make_unique<Display::Detector>(std::move(source), nullptr);
    DeviceModel model(taskMaker(), std::move(detector));
    const auto& known = *Display::driverInfoList().front();
    plug->plugUsb(known.usbVendorId, known.usbProductId);
    EXPECT_TRUE(model.isUpdating());
    // Finishes the update the plug started. Otherwise isUpdating would still be true below and say
    // nothing about the unknown device.
    runService();
    plug->plugUsb(0xDEAD, 0xBEEF);
    EXPECT_FALSE(model.isUpdating()) << "an unknown device is no reason";
    plug->unplugUsb(known.usbVendorId, known.usbProductId);
    EXPECT_TRUE(model.isUpdating());
    // The unplug started an update of its own; it is run to its end while the model still exists.
    runService();
}

TEST(DeviceModelTraitsTest, TheDisplayNameIsTheFactorysName)
{
    // The factory accepts a null model here, and displayName without a special version for the
    // class gives the same text as name.
    const Display::FakeDriverFactory fake(nullptr);
    EXPECT_EQ(fake.displayName(), fake.name());
}

TEST(DeviceModelTraitsTest, EachChangeOfTheCurrentDeviceIsToldOnce)
{
    DeviceModel model;
    std::vector<FactoryPtr> told;
    model.currentDeviceChanged.connect([&](FactoryPtr device) { told.push_back(device); });
    auto first = std::make_shared<Display::FakeDriverFactory>(nullptr);
    auto second = std::make_shared<Display::FakeDriverFactory>(nullptr);
    model.setCurrentDevice(first);
    // Setting the same factory again is no change and is not told. The two factories count as
    // different although both were made without a model, and going back to none is told with a
    // null pointer.
    model.setCurrentDevice(first);
    model.setCurrentDevice(second);
    model.setCurrentDevice(nullptr);
    EXPECT_EQ(told, (std::vector<FactoryPtr>{first, second, nullptr}));
}

} // namespace
