// The device list panel over a model whose refreshes the test runs by hand.
#include "devices/gui/DeviceListUI.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include <wx/activityindicator.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "devices/drivers/DriverInfoImpl.h"
#include "devices/service/DriverService.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/service/Task.h"
#include "devices/gui/DeviceRowRenderer.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using Display::DriverEnumerator;
using FactoryPtr = std::shared_ptr<Display::DriverFactory>;

// Hands out prepared results in order, one for each enumerate() call. Once the script is used up
// it returns a default result, which has an empty list and no errors.
class DeviceListUIEnumerator final : public DriverEnumerator {
public:
    std::deque<Result> script;
    Result enumerate() override
    {
        if (script.empty())
            return {};
        // The result is moved out before pop_front(), which destroys the element that front()
        // refers to.
        Result next = std::move(script.front());
        script.pop_front();
        return next;
    }
};

// A simulated display per model of the model list: the same model is the
// same display.
FactoryPtr deviceListDisplay(int model)
{
    return std::make_shared<Display::FakeDriverFactory>(Display::driverInfoList().at(static_cast<size_t>(model)));
}

// The panel as the X server shows it, once it has been painted there.
bool deviceListPng(wxWindow& window, const char* name)
{
    // Neither wait is checked: if the window is not painted in time the picture is still saved,
    // and the test's result rests on saveControlPng().
    zarn::test::waitUntil([&] { return window.IsShownOnScreen(); });
    // Each try repaints and drains events before looking, since a single early paint may not have
    // reached the screen yet.
    const auto painted = [&] {
        window.Refresh();
        window.Update();
        zarn::test::drainEvents();
        return zarn::test::isPaintedOnScreen(window);
    };
    zarn::test::waitUntil(painted);
    return zarn::test::saveControlPng(window, name);
}

// Connects a real model and panel to a service without a running thread: refreshes stay queued
// until runRefresh() works through them on the test's own thread.
class DeviceListUITest : public zarn::test::WxAppTest<testing::Test> {
protected:
    void SetUp() override
    {
        // Static, so it outlasts single tests. The icons are filed with the current App, so they
        // have to be filed again when the toolkit has been started anew.
        static int filedFor = -1;
        if (zarn::test::toolkitStarts() != filedFor) {
            filedFor = zarn::test::toolkitStarts();
            vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                             {vantic::resources::iconResources()});
        }
        enumerator_ = std::make_shared<DeviceListUIEnumerator>();
        // Installed before the model and the panel exist, because the panel asks for a list as
        // soon as it is made.
        Display::setDriverEnumerator(enumerator_);
        // The model gets its tasks from this function, which ties them to service_; that is what
        // lets a test decide when they run.
        model_ = std::make_unique<Display::DeviceModel>([this](const zarn::String& title) {
            Display::TaskArgs args;
            args.service = &service_;
            args.info.title = title;
            return std::make_shared<Display::Task>(std::move(args));
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "devices", wxDefaultPosition, wxSize(420, 320));
    }
    void TearDown() override
    {
        // Destroy() on a frame takes effect later, so the events are drained to delete the frame
        // and its panel while the model still exists. After that the model and the enumerator can
        // go.
        frame_->Destroy();
        zarn::test::drainEvents();
        model_.reset();
        Display::setDriverEnumerator(nullptr);
    }

    // The frame owns the returned panel, so tests must not delete it; the pointer is good until
    // the frame is destroyed.
    Display::DeviceListUI* show()
    {
        auto* panel = new Display::DeviceListUI(frame_, model_.get());
        frame_->Show();
        frame_->Layout();
        return panel;
    }

    // Completes a refresh that was already asked for, by the new panel or by model_->refresh().
    // Without one nothing is queued, and the scripted result would wait for a later refresh.
    void runRefresh(std::vector<FactoryPtr> factories, std::vector<zarn::String> errors = {})
    {
        DriverEnumerator::Result result;
        *result.factories = std::move(factories);
        result.errors = std::move(errors);
        // The result must be in the script before the queue runs, as the task takes it while
        // running.
        enumerator_->script.push_back(std::move(result));
        while (service_.queuedCount() > 0)
            service_.runOne();
        // Running a task does not yet change the list; the model learns of the result when
        // completions are delivered here.
        service_.deliverCompletions();
    }

    // Declared before the model so that it is destroyed after it, as the model's tasks hold a
    // pointer to the service.
    Display::DriverService service_;
    std::shared_ptr<DeviceListUIEnumerator> enumerator_;
    std::unique_ptr<Display::DeviceModel> model_;
    wxFrame* frame_ = nullptr;
};

TEST_F(DeviceListUITest, NothingConnectedShowsThePlaceholderAndNoSelection)
{
    Display::DeviceListUI* panel = show();
    EXPECT_TRUE(model_->isUpdating()) << "the panel asks for a list at once";
    EXPECT_TRUE(panel->busyIndicator()->IsRunning());
    runRefresh({});
    EXPECT_FALSE(panel->busyIndicator()->IsRunning());
    // The one row is the placeholder. It counts as a row but cannot be selected, so a row count
    // above zero does not mean that a display is present.
    EXPECT_EQ(model_->rowCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_FALSE(panel->hasSelection());
    EXPECT_EQ(panel->selectedDevice(), nullptr);
    EXPECT_FALSE(panel->errorLine()->IsShown());
    EXPECT_EQ(static_cast<int>(panel->list()->rowAxis().itemSize(0)), Display::DeviceRowRenderer::layoutFor(panel->list()).rowHeight);
    EXPECT_TRUE(deviceListPng(*panel, "DeviceListUI-Placeholder"));
}

// A display whose description is longer than the list is wide widens the
// list and its window, so the text shows whole.
TEST_F(DeviceListUITest, ALongDescriptionWidensTheListToShowIt)
{
    Display::DeviceListUI* panel = show();
    const int before = frame_->GetSize().x;
    runRefresh({deviceListDisplay(0)});
    zarn::test::drainEvents();
    const FactoryPtr shown = model_->factoryAt(0);
    ASSERT_TRUE(shown && shown->isValid());
    const auto& layout = Display::DeviceRowRenderer::layoutFor(panel->list());
    wxMemoryDC dc;
    dc.SetFont(layout.descriptionFont);
    // The right edge of the text is its left position plus its width in the font the row uses,
    // which can then be compared with the visible width of the list.
    const int end = layout.descriptionPosition.x + dc.GetTextExtent(zarn::gui::wx::toWx(shown->description())).x;
    // Guards the test itself: 420 is the frame's starting width, and a shorter description would
    // fit without any widening.
    EXPECT_GT(end, 420) << "the case needs a description wider than the window was";
    EXPECT_LE(end, panel->list()->viewport()->GetClientSize().x);
    EXPECT_GT(frame_->GetSize().x, before);
    EXPECT_TRUE(deviceListPng(*panel, "DeviceListUI-LongDescription"));
}

TEST_F(DeviceListUITest, TheChosenDisplayStaysSelectedAcrossRefreshes)
{
    Display::DeviceListUI* panel = show();
    int told = 0;
    panel->selectionChanged.connect([&] { ++told; });
    const FactoryPtr a = deviceListDisplay(0), b = deviceListDisplay(1), c = deviceListDisplay(2);
    runRefresh({a, b, c});
    EXPECT_EQ(panel->selectedDevice(), a) << "the first display by default";
    panel->list()->select(zarn::ModelSelection(zarn::ModelIndex(2, 0)));
    EXPECT_EQ(panel->selectedDevice(), c);
    EXPECT_GT(told, 0);
    // Display b is unplugged: c moves up a row and stays selected.
    model_->refresh();
    // These are new factory objects for the same models, yet selectedDevice() must still return
    // the original c. The model therefore keeps its known factory when isSameDevice() matches, and
    // the selection follows it from row 2 to row 1.
    runRefresh({deviceListDisplay(0), deviceListDisplay(2)});
    EXPECT_EQ(panel->selectedDevice(), c);
    // c goes too: back to the first display.
    model_->refresh();
    runRefresh({deviceListDisplay(0)});
    EXPECT_EQ(panel->selectedDevice(), a);
}

TEST_F(DeviceListUITest, AFailingTransportShowsWhyInTheErrorLine)
{
    Display::DeviceListUI* panel = show();
    // A display and two errors arrive in one result; the texts are joined with a line break in the
    // order given.
    runRefresh({deviceListDisplay(1)}, {u"Libusb driver is not installed", u"Second transport failed"});
    ASSERT_TRUE(panel->errorLine()->IsShown());
    EXPECT_EQ(zarn::gui::wx::fromWx(panel->errorLine()->label()->GetLabel()),
              zarn::String(u"Libusb driver is not installed\nSecond transport failed"));
    EXPECT_EQ(model_->rowCount(zarn::ModelIndex::invalid()), 1) << "the other transports' rows stay";
    EXPECT_TRUE(panel->hasSelection());
    EXPECT_TRUE(deviceListPng(*panel, "DeviceListUI-TransportError"));
    model_->refresh();
    // The same display without errors: the line must be hidden again, not keep the old text.
    runRefresh({deviceListDisplay(1)});
    EXPECT_FALSE(panel->errorLine()->IsShown());
}

TEST_F(DeviceListUITest, TheLayoutIsComputedOncePerScale)
{
    Display::DeviceListUI* panel = show();
    runRefresh({deviceListDisplay(0), deviceListDisplay(1)});
    // Counted after the first list is shown, when the layout has already been computed, so a
    // repaint that computes it again raises the number.
    const int before = Display::DeviceRowRenderer::layoutComputations();
    panel->list()->Refresh();
    panel->list()->Update();
    zarn::test::drainEvents();
    EXPECT_EQ(Display::DeviceRowRenderer::layoutComputations(), before);
    // The cell is set off from its background by 7 towards the middle: white gives 255 - 7 = 248
    // and black gives 0 + 7 = 7.
    EXPECT_EQ(Display::DeviceRowRenderer::iconCellColour(*wxWHITE), wxColour(248, 248, 248));
    EXPECT_EQ(Display::DeviceRowRenderer::iconCellColour(*wxBLACK), wxColour(7, 7, 7));
}

} // namespace

// A closed task window is deleted at idle time, which may come after the
// controller that owns the model is gone.
TEST_F(DeviceListUITest, APanelOutlivingItsModelGoesQuietly)
{
    Display::DeviceListUI* panel = show();
    runRefresh({deviceListDisplay(1)});
    // Deletes the model while the panel still shows its row. TearDown() resets the pointer again,
    // which does nothing on an empty one.
    model_.reset();
    EXPECT_EQ(panel->selectedDevice(), nullptr);
    // The panel is destroyed here, ahead of the frame, so its own clean-up has to run without
    // touching the deleted model.
    panel->Destroy();
    zarn::test::drainEvents();
}
