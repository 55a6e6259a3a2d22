// The Simulator page in a window against simulator_fake_host, a host program
// that plays the script a test gives it: the firmware choice, Start, Stop and
// a restart, the "Setup Changed" notice shown once, the hidden menu behind the
// Home key, the start-up delay's bounds, the CAN rates and binding errors, the
// beacon, pictures in both themes, and at a small size the view's scroll bars
// along its edges and the list's titles.

#include "SetupTabTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/scrolbar.h>
#include <wx/uiaction.h>

#include <setup/document/SetupUndoScope.h>

#include "platform/can/VirtualCanBus.h"
#include "platform/canports/CanPortUDP.h"
#include "zarn/domain/CanPortID.h"
#include "platform/canports/PCanPort.h"
#include "simulator/SimulatorTab.h"
#include "simulator/device/SimCanPortProxy.h"
#include "simulator/host/Simulator.h"
#include "simulator/testing/FakeHostScript.h"
#include "simulator/view/SimChannelsPanel.h"
#include "simulator/view/SimPluginSelector.h"
#include "simulator/view/SimulatorScreen.h"
#include "simulator/view/SimulatorScreenScrolled.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/grid/ZarnWxHeaderCtrl.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridTextCheck.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/ScopedRuntimeFolder.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

namespace {

namespace gw = zarn::gui::wx;
using vantic::simtab::SimulatorTab;
using zarn::String;

// Answers the text prompt (the start-up delay) by typing into its field key
// by key and pressing its OK or Cancel button; notes what the field held.
class SimPromptAnswer : public wxEventFilter {
public:
    // The filter sees the program's events from here until the destructor, so the object has to be
    // alive while the call that opens the prompt runs. The button is given by its id, such as
    // wxID_OK.
    SimPromptAnswer(std::string typed, int button) : typed_(std::move(typed)), button_(button)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~SimPromptAnswer() override { wxEvtHandler::RemoveFilter(this); }

    // Looks for the init event of a CustomDialog and only schedules the answer. Event_Skip is
    // returned on all paths, so the dialog still gets its events and sets itself up as usual.
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_INIT_DIALOG)
            return Event_Skip;
        auto* dialog = dynamic_cast<gw::CustomDialog*>(event.GetEventObject());
        if (!dialog)
            return Event_Skip;
        // The dialog can be gone by the time the queued call runs; the weak reference then reads
        // as null.
        wxWeakRef<gw::CustomDialog> weak(dialog);
        // The init event comes before the dialog runs its modal loop. CallAfter puts the answer
        // into that loop, where the field can take the focus and keys.
        wxTheApp->CallAfter([this, weak] { answer(weak); });
        return Event_Skip;
    }

    std::string shown;
    std::string caption;
    // Tells a prompt that held an empty text from one that never opened, as shown is empty in both
    // cases.
    bool asked = false;

private:
    // Runs inside the prompt's modal loop. It notes the title and the text the field opened with,
    // replaces that text with typed_ and presses the button whose id is button_. If the dialog has
    // no such button it is cancelled, so the modal call returns and the test does not hang.
    void answer(const wxWeakRef<gw::CustomDialog>& weak)
    {
        if (!weak)
            return;
        asked = true;
        caption = weak->GetTitle().utf8_string();
        auto* field = dynamic_cast<wxTextCtrl*>(weak->FindWindow("promptText"));
        if (field) {
            shown = field->GetValue().utf8_string();
            // Simulated keys go to the window that has the keyboard focus, so nothing is typed
            // unless the field got it.
            if (zarn::test::focus(*field)) {
                field->SelectAll();
                wxUIActionSimulator sim;
                // Typing over the selection replaces the old text. An empty answer has no
                // character that could do this, so Delete removes the selection and "4000" becomes
                // "".
                if (typed_.empty())
                    sim.Char(WXK_DELETE);
                else
                    sim.Text(typed_.c_str());
                // The keys arrive through the event loop. Pressing the button before the field
                // holds the whole text would hand in a part of it.
                zarn::test::waitUntil([&] { return weak && field->GetValue().utf8_string() == typed_; });
            }
        }
        // The wait above ran the event loop, in which the dialog may have been closed, so the
        // reference is tested again.
        if (!weak)
            return;
        for (wxControl* control : weak->buttons())
            if (control->GetId() == button_) {
                // The press is handed straight to the button as an event, so it depends neither on
                // the pointer nor on where the dialog stands.
                wxCommandEvent press(wxEVT_BUTTON, button_);
                press.SetEventObject(control);
                control->ProcessWindowEvent(press);
                return;
            }
        weak->EndModal(wxID_CANCEL);
    }

    std::string typed_;
    int button_;
};

// Answers the system message boxes with OK, as the real box ends, and notes
// their texts; other dialogs (the text prompt) go by.
class SimMessageBoxOk : public wxModalDialogHook {
public:
    SimMessageBoxOk() { Register(); }
    ~SimMessageBoxOk() override { Unregister(); }

    std::vector<std::string> texts;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        // wxID_NONE lets the dialog run as usual. Another value, like the wxID_OK below, ends the
        // modal call with that result and the box is not shown.
        if (!box)
            return wxID_NONE;
        texts.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// Position and size for the failure texts: x 3, y 4, width 64 and height 48 give "(3,4 64x48)".
std::string rectText(const wxRect& rect)
{
    return "(" + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height) + ")";
}

// The shown windows under window that the user would see drawn wrong: one
// with no room to draw in, and a scroll bar that is not where its window's
// bars go (along the right or the bottom edge, near the whole length) or that
// has nothing to scroll.
void collectMisdrawnWindows(const wxWindow& window, std::vector<std::string>& found)
{
    const wxSize size = window.GetSize();
    for (const wxWindow* child : window.GetChildren()) {
        // Hidden children are not drawn and top-level windows stand on their own, so neither they
        // nor what they contain is looked at.
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        const wxRect rect = child->GetRect();
        const std::string where = zarn::test::describeWindow(*child) + " in " + zarn::test::describeWindow(window) +
                                  ": " + rectText(rect) + " in " + std::to_string(size.x) + "x" +
                                  std::to_string(size.y);
        if (rect.width <= 0 || rect.height <= 0)
            found.push_back(where + ", no room to draw");
        if (const auto* bar = dynamic_cast<const wxScrollBar*>(child)) {
            // A vertical bar has to end at the last column, start at the top and reach the bottom,
            // or stop short of it by no more than its own width, which leaves the corner to a
            // horizontal bar. In a window of 200x100 a bar 15 wide needs its right edge at 199 and
            // its bottom at 84 or below. The horizontal bar follows the same rule with the axes
            // exchanged.
            const bool alongEdge =
                bar->IsVertical()
                    ? rect.GetRight() == size.x - 1 && rect.y == 0 && rect.GetBottom() >= size.y - 1 - rect.width
                    : rect.GetBottom() == size.y - 1 && rect.x == 0 && rect.GetRight() >= size.x - 1 - rect.height;
            if (!alongEdge)
                found.push_back(where + ", a scroll bar off its window's edge");
            // A disabled bar may stand there without use. An enabled one needs a range above its
            // thumb: 300 over a thumb of 300 is reported, 301 is not.
            if (bar->IsEnabled() && bar->GetRange() <= bar->GetThumbSize())
                found.push_back(where + ", a scroll bar with nothing to scroll");
        }
        collectMisdrawnWindows(*child, found);
    }
}

// Puts the findings of the general check for cut controls and those of collectMisdrawnWindows into
// one list. The tests compare it with an empty list, so a failure prints what was found and where.
std::vector<std::string> misdrawnWindows(const wxWindow& page)
{
    std::vector<std::string> found = zarn::test::cutControls(page);
    collectMisdrawnWindows(page, found);
    return found;
}

// The titles of the first header control under window.
std::vector<std::string> headerTitles(const wxWindow& window)
{
    if (const auto* header = dynamic_cast<const ZarnWxHeaderCtrl*>(&window)) {
        std::vector<std::string> titles;
        for (int i = 0; i < header->GetItemCount(); ++i) {
            ZarnWxHeaderItem item;
            item.mask = ZARNWX_HEADER_MASK_TEXT;
            // An item that cannot be read adds no title, so the list comes out shorter and the
            // comparison with the expected titles fails.
            if (header->GetItem(i, item))
                titles.push_back(wxString(item.text).utf8_string());
        }
        return titles;
    }
    // Searches depth first. A header without titles counts as not found, and the search goes on
    // with the next child.
    for (const wxWindow* child : window.GetChildren())
        if (std::vector<std::string> titles = headerTitles(*child); !titles.empty())
            return titles;
    return {};
}

// Walks the windows in the same order as headerTitles, but returns the first header even if it has
// no titles, and null if there is none. The window stays owned by its parent.
const wxWindow* headerWindow(const wxWindow& window)
{
    if (dynamic_cast<const ZarnWxHeaderCtrl*>(&window) != nullptr)
        return &window;
    for (const wxWindow* child : window.GetChildren())
        if (const wxWindow* found = headerWindow(*child))
            return found;
    return nullptr;
}

class SimulatorTabTest : public setuptab_test::SetupTabWindowTest {
protected:
    // Prepares what a page needs before makeTab builds it: the frame from the base class, the
    // settings, the override file that names the scripted host, and a setup. Plug-ins are left to
    // the tests, which call addPlugin before makeTab when they need firmware.
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        // The source hands out the address of this fixture's settings_, so TearDown has to take it
        // back before the fixture goes. As settings_ is new for each test, no stored choice
        // carries over.
        zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return &settings_; });
        frame_->Show();
        // The frame of an earlier test is gone, and the controller's hold on it with it.
        if (!gw::NotificationController::instance().hasMainWindow())
            gw::NotificationController::instance().setMainWindow(frame_);
        // The start-up delay and the last bindings are static and outlive a single test, so
        // whatever an earlier one left behind is reset here.
        SimulatorTab::setStartupDelay(0);
        simulator::SimCanBridge::clearLastBindings();
        // The host is the scripted one, named by the override file beside the "program".
        folder_.put("program/simulator.override.xml",
                    std::string("<simulator><host>") + SIMULATOR_FAKE_HOST + "</host></simulator>");
        setup_ = newSetup(setuptab_test::kPlainDisplay);
        // The tests build their plug-in file names from this code, as in displayName_ + ".1-0.so",
        // so that the page finds firmware for the setup's display. The at(0) throws if the display
        // has no code.
        displayName_ = zarn::toUtf8(setup_->displayTypeInfo().deviceModelCodes.at(0));
    }

    // Takes things down in the reverse direction: the tab gives up its setup, which also ends a
    // run, then the notices go, then the base class destroys the frame with the tab in it. The
    // settings source is cleared after that, so it is still there while the page is being
    // destroyed. Tests that destroy their page themselves set tab_ to null.
    void TearDown() override
    {
        if (tab_)
            tab_->setSetup(nullptr);
        for (const auto& notice : gw::NotificationController::instance().notifications())
            gw::NotificationController::instance().remove(notice);
        SetupTabWindowTest::TearDown();
        zarn::setAppUserSettingsSource(nullptr);
        simulator::SimCanBridge::clearLastBindings();
    }

    // A firmware plug-in for the display: its file is the scripted host's
    // script, whose display shows frames of the given size.
    void addPlugin(const std::string& file, std::vector<std::string> lines = {}, wxSize frame = wxSize(64, 48))
    {
        // The process id keeps test processes running side by side apart, the running number keeps
        // the plug-ins of one test apart. The number is raised here and used again for the
        // record's name below, so the first plug-in of a test writes record-1.txt.
        const std::string shm = "vxsim-tab-" + std::to_string(::getpid()) + "-" + std::to_string(++runs_);
        // The layout decides what the tests can wait for: its two buttons become the screen's two
        // hit areas, and its one beacon, with msgid 7, is the pin the beacon button works on.
        std::vector<std::string> script = {
            "record " + folder_.file("record-" + std::to_string(runs_) + ".txt"),
            R"(deviceinfo {"layout":{"buttons":[{"name":"Up"},{"name":"Down"}],"beacons":[{"name":"Pin","msgid":7}]}})",
            "shm " + shm + " " + std::to_string(frame.x) + " " + std::to_string(frame.y) + " 2",
            "sharedmemory " + shm,
        };
        // A test's own lines come after the shared memory has been announced and before the
        // closing waitcount line.
        script.insert(script.end(), lines.begin(), lines.end());
        script.push_back("waitcount 0 1");
        folder_.put("program/sim/" + file);
        simulator::test::writeFakeHostScript(folder_.file("program/sim/" + file), script);
    }

    // Builds the page over the folder "program", with "none" standing in for the installation's
    // firmware folder. The tests add their plug-ins first, so that the page finds them. The frame
    // owns the page and tab_ just points to it. The events are drained so that the layout has
    // settled before a test clicks on anything.
    SimulatorTab* makeTab()
    {
        tab_ = place(new SimulatorTab(frame_, simulator::SimPluginScanner(folder_.at("program"), folder_.at("none"))));
        tab_->setSetup(setup_);
        frame_->Layout();
        zarn::test::drainEvents();
        return tab_;
    }

    // A left click on the window's middle, as the user gives it.
    bool click(wxWindow& window)
    {
        wxUIActionSimulator sim;
        const wxRect area = window.GetScreenRect();
        // The press goes to wherever the pointer is, so the pointer must have reached the window's
        // middle first.
        if (!zarn::test::movePointer(sim, area.GetPosition() + wxPoint(area.width / 2, area.height / 2)))
            return false;
        zarn::test::InputArrivals arrivals;
        return arrivals.press(sim) && arrivals.release(sim);
    }

    // Clicks Start and waits until both the page and its simulator report a run. The page is asked
    // first, so simulator() is not followed before there is a run. The limit is 30 seconds because
    // a separate host process has to come up.
    bool startByClick()
    {
        if (!click(*tab_->startButton()))
            return false;
        return zarn::test::waitUntil([this] { return tab_->isRunning() && tab_->simulator()->isRunning(); },
                                     std::chrono::seconds(30));
    }

    // A change of the open setup, as one undo step.
    void changeSetup(uint8_t connection)
    {
        // A failed ASSERT leaves just this function, not the calling test, but it still marks the
        // test as failed.
        const zarn::RCPtr<SetupItem> port = setup_->canPortItem(0);
        ASSERT_TRUE(port) << "the display has no first CAN port";
        // The scope lasts to the end of the function and encloses the write. The value is the
        // port's connection code, which canBitRate turns into a rate: 6 stands for 250000.
        const SetupUndoScope scope(*setup_, String(u"Port rate"));
        port->setValueT<uint8_t>(VID_CONNECTION, connection);
    }

    // Fills a menu without popping it up, so no menu loop holds the test. What it contains depends
    // on the keys held at the moment of the call.
    std::vector<std::string> menuLabels()
    {
        gw::MenuPopup menu;
        tab_->addContextMenuItems(menu);
        std::vector<std::string> labels;
        for (wxMenuItem* item : menu.GetMenuItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        return labels;
    }

    // The members are destroyed from the last to the first and the base class's after them, so
    // setup_ goes before history_, to which it reports its edits, and the input lock is held until
    // the rest is gone.
    zarn::test::UiInputLock inputLock_;
    zarn::test::ScopedRuntimeFolder runtime_;
    zarn::test::ScopedMemoryLogger log_;
    zarn::test::TempDir folder_{"simtab"};
    zarn::MemorySettings settings_;
    std::shared_ptr<SetupModel> setup_;
    std::string displayName_;
    SimulatorTab* tab_ = nullptr;
    // Counts the plug-ins written by addPlugin, not the runs started.
    int runs_ = 0;
};

TEST_F(SimulatorTabTest, WithoutFirmwareStartSaysSoAndNothingRuns)
{
    makeTab();
    EXPECT_EQ(tab_->firmwareSelector()->selectedEntry(), nullptr);
    // Without a "sim" folder the installation's; the override file names the host.
    EXPECT_EQ(tab_->firmwareSelector()->scanner().folders(), std::vector<String>{folder_.at("none")});
    // The answers have to be in place before the click, since the box is modal and would otherwise
    // wait for a user. One answer is given because one box is expected.
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    ASSERT_TRUE(click(*tab_->startButton()));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return answers.shown() == 1; }));
    // Where the firmware goes, and that a host program is needed besides.
    EXPECT_EQ(answers.texts,
              std::vector<std::string>{"No simulator firmware found\n\nPut the display's firmware plug-in (a file "
                                       "named like Name.1-0.VX32X.so) into \"" + folder_.file("none") +
                                       "\". The simulator also needs its host program \"" +
                                       std::string(SIMULATOR_FAKE_HOST) + "\", which is not part of this program."});
    EXPECT_EQ(tab_->simulator(), nullptr);
    EXPECT_TRUE(tab_->startButton()->IsEnabled());
    EXPECT_FALSE(tab_->stopButton()->IsEnabled());
}

// Firmware but no host program where the page looks for it: the box names
// the program and the system's reason.
TEST_F(SimulatorTabTest, WithoutTheHostProgramStartNamesIt)
{
    // SetUp wrote this override. Without it the page looks for the host beside the plug-ins in
    // program/sim, where the test puts none.
    std::filesystem::remove(folder_.file("program/simulator.override.xml"));
    addPlugin(displayName_ + ".1-0.so");
    makeTab();
    ASSERT_NE(tab_->firmwareSelector()->selectedEntry(), nullptr);
    const std::string host = folder_.file("program/sim/Trelmont");
    EXPECT_EQ(zarn::toUtf8(tab_->firmwareSelector()->hostPath()), host);
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    ASSERT_TRUE(click(*tab_->startButton()));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return answers.shown() == 1; }));
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Could not start \"" + host + "\": No such file or directory"});
    EXPECT_FALSE(tab_->isRunning());
    EXPECT_TRUE(tab_->startButton()->IsEnabled());
}

// A setup the export refuses (a gauge names a font the setup does not hold)
// is told of, and the refused Start leaves the document's modified state as
// it was. The file opens modified by the repairs its opening made; saved, it
// is unmodified, and stays so.
TEST_F(SimulatorTabTest, ARefusedStartLeavesTheSetupUnmodified)
{
    // Replaces the setup made by SetUp. displayName_ still belongs to the old display, so the
    // plug-in below is named after the model code of this one.
    setup_ = SetupModel::create(zarn::fromUtf8(std::string(VANTIC_CHECK_FIXTURES_DIR) + "/gauges.vx34.zvs"));
    EXPECT_TRUE(setup_->automaticFixesApplied());
    EXPECT_TRUE(setup_->isModified());
    // Saved into the test's own folder, so the fixture file stays as it is.
    ASSERT_TRUE(setup_->saveAs(folder_.at("gauges.vx34.zvs")));
    ASSERT_FALSE(setup_->isModified());
    addPlugin(zarn::toUtf8(setup_->displayTypeInfo().deviceModelCodes.at(0)) + ".1-0.so");
    makeTab();
    ASSERT_NE(tab_->firmwareSelector()->selectedEntry(), nullptr);
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    ASSERT_TRUE(click(*tab_->startButton()));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return answers.shown() == 1; }));
    // An rfind from position 0 can match only at the start, so this checks how the message begins
    // and leaves the rest of it open.
    EXPECT_EQ(answers.texts.at(0).rfind("Invalid embedded font reference 'DejaVu Sans'", 0), 0u) << answers.texts.at(0);
    EXPECT_FALSE(tab_->isRunning());
    EXPECT_FALSE(setup_->isModified());
}

TEST_F(SimulatorTabTest, StartShowsTheScreenStopEndsTheRunAndRestartRunsAgain)
{
    // Two plug-ins fit the display, and the page has to choose the second: its VX32X shows as
    // model number 32 below.
    addPlugin(displayName_ + ".1-0.VX24X.so");
    addPlugin(displayName_ + ".1-2.VX32X.so");
    makeTab();
    ASSERT_NE(tab_->firmwareSelector()->selectedEntry(), nullptr);
    EXPECT_EQ(tab_->firmwareSelector()->selectedEntry()->modelNumber, 32u);
    EXPECT_EQ(tab_->firmwareSelector()->hostPath(), String(zarn::fromUtf8(SIMULATOR_FAKE_HOST)));

    ASSERT_TRUE(startByClick()) << zarn::toUtf8(tab_->simulator() ? tab_->simulator()->hostLog() : String());
    simulator::SimulatorScreen& screen = *tab_->screen()->screen();
    // Two hit areas mean that the layout has arrived. A picture counts whether it is copied as a
    // frame now or already kept as the screen's bitmap.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return screen.hitAreas().size() == 2 && (screen.copyFrame() || screen.frameBitmap().IsOk()); }));
    EXPECT_FALSE(tab_->startButton()->IsEnabled());
    EXPECT_TRUE(tab_->stopButton()->IsEnabled());
    EXPECT_EQ(tab_->channelsPanel()->simulator(), tab_->simulator());
    EXPECT_TRUE(tab_->canInput()->isAccepting());

    simulator::Simulator* first = tab_->simulator();
    tab_->restartSimulator();
    ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->isRunning(); }, std::chrono::seconds(30)));
    EXPECT_NE(tab_->simulator(), nullptr);
    (void)first;

    ASSERT_TRUE(click(*tab_->stopButton()));
    ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->simulator() == nullptr; }));
    EXPECT_TRUE(tab_->startButton()->IsEnabled());
    EXPECT_FALSE(tab_->stopButton()->IsEnabled());
    // The simulator is gone after Stop, so the screen may no longer point to it and the CAN input
    // has to refuse frames.
    EXPECT_EQ(screen.simulator(), nullptr);
    EXPECT_FALSE(tab_->canInput()->isAccepting());
}

TEST_F(SimulatorTabTest, EditsWhileRunningShowTheSetupChangedNoticeOnce)
{
    addPlugin(displayName_ + ".1-0.so");
    makeTab();
    changeSetup(4);
    // Draining gives queued events their turn, so a notice raised by one of them would be there to
    // be seen.
    zarn::test::drainEvents();
    EXPECT_EQ(tab_->setupNotice(), nullptr) << "no notice without a run";
    ASSERT_TRUE(startByClick());
    // The edits in this test write 4, 6, 7 and 8 in turn, so each of them really changes the
    // value.
    changeSetup(6);
    zarn::test::drainEvents();
    // Holding the notice keeps it alive for the comparison after the second edit and for calling
    // its action directly.
    const std::shared_ptr<gw::Notification> notice = tab_->setupNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(zarn::toUtf8(notice->text),
              "<h4>Setup Changed</h4><p>The simulation may not match the current setup.</p>");
    ASSERT_EQ(notice->actions.size(), 2u);
    EXPECT_EQ(zarn::toUtf8(notice->actions[0].label), "Restart Simulator");
    EXPECT_EQ(zarn::toUtf8(notice->actions[1].label), "Stop Simulator");
    ASSERT_TRUE(zarn::test::waitUntil([&] { return notice->isShown(); }));
    changeSetup(7);
    zarn::test::drainEvents();
    EXPECT_EQ(tab_->setupNotice(), notice) << "a second change shows no second notice";
    EXPECT_EQ(gw::NotificationController::instance().notifications().size(), 1u);

    // The notice's Stop ends the run; the next change closes the notice.
    notice->actions[1].callback();
    // No wait is needed here: the callback has ended the run by the time it returns, unlike a
    // click on the Stop button, which arrives through the event loop.
    EXPECT_EQ(tab_->simulator(), nullptr);
    EXPECT_TRUE(tab_->startButton()->IsEnabled());
    changeSetup(8);
    zarn::test::drainEvents();
    EXPECT_EQ(tab_->setupNotice(), nullptr);
}

// Stop ends what the notice offers to restart: the notice goes with the run.
TEST_F(SimulatorTabTest, StopClosesTheSetupChangedNotice)
{
    addPlugin(displayName_ + ".1-0.so");
    makeTab();
    ASSERT_TRUE(startByClick());
    changeSetup(6);
    zarn::test::drainEvents();
    const std::shared_ptr<gw::Notification> notice = tab_->setupNotice();
    ASSERT_NE(notice, nullptr);
    // Stop is clicked once the notice is on the screen, so the test covers the removal of a
    // visible notice and not of one still about to appear.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return notice->isShown(); }));
    ASSERT_TRUE(click(*tab_->stopButton()));
    ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->simulator() == nullptr; }));
    EXPECT_EQ(tab_->setupNotice(), nullptr);
    EXPECT_TRUE(gw::NotificationController::instance().notifications().empty());
}

// The figure counts the frames of a running host: repaints while nothing
// runs, and the picture left after Stop, show 0.
TEST_F(SimulatorTabTest, TheFrameRateIsZeroWhileNothingRuns)
{
    addPlugin(displayName_ + ".1-0.so");
    makeTab();
    simulator::SimulatorScreen& screen = *tab_->screen()->screen();
    // Repainted for longer than one figure's second, as resizing or pointing does.
    const auto repaintFor = [&](std::chrono::milliseconds span) {
        // The steady clock does not jump when the system time is set, so the span keeps its
        // length.
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            // Refresh just marks the screen for painting, and several marks can end in one paint.
            // Update paints at once, so each turn of the loop is a repaint of its own.
            screen.Refresh(false);
            screen.Update();
            zarn::test::drainEvents();
        }
    };
    repaintFor(std::chrono::milliseconds(1300));
    EXPECT_EQ(screen.frameRate(), 0) << "before any run";

    ASSERT_TRUE(startByClick());
    // The condition repaints the screen at each poll, so the figure can rise while the test waits.
    // This shows that the rate does count during a run, without which the two zeros would prove
    // little.
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] {
            screen.Refresh(false);
            screen.Update();
            return screen.frameRate() > 0;
        },
        std::chrono::seconds(10)));
    ASSERT_TRUE(click(*tab_->stopButton()));
    ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->simulator() == nullptr; }));
    // The last picture is still on the screen here, and painting it again for more than a second
    // must not count as new frames.
    repaintFor(std::chrono::milliseconds(1300));
    EXPECT_EQ(screen.frameRate(), 0) << "after Stop";
}

// A host that starts but never hands over its screen: the page says it waits.
TEST_F(SimulatorTabTest, AHostThatNeverAnswersIsShownAsAwaited)
{
    // Does not use addPlugin, whose script hands over a layout and a screen. This host's script is
    // the single line "hang".
    const std::string file = displayName_ + ".1-0.so";
    folder_.put("program/sim/" + file);
    simulator::test::writeFakeHostScript(folder_.file("program/sim/" + file), {"hang"});
    makeTab();
    simulator::SimulatorScreen& screen = *tab_->screen()->screen();
    ASSERT_TRUE(click(*tab_->startButton()));
    // Waits for the page's own state alone. startByClick would also ask the simulator whether it
    // runs, which is not what this test is about.
    ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->isRunning(); }, std::chrono::seconds(30)));
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(screen.statusText()), "Waiting for the simulator host...");
    EXPECT_EQ(screen.frameRate(), 0);
    tab_->Refresh();
    tab_->Update();
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*tab_, "simulator-tab-waiting"));
    EXPECT_TRUE(tab_->stopButton()->IsEnabled());
    ASSERT_TRUE(click(*tab_->stopButton()));
    ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->simulator() == nullptr; }, std::chrono::seconds(30)));
    EXPECT_EQ(zarn::toUtf8(screen.statusText()), "Simulator is not running");
}

TEST_F(SimulatorTabTest, AnotherSetupLeavesTheRunAndNoSetupStopsIt)
{
    addPlugin(displayName_ + ".1-0.so");
    makeTab();
    ASSERT_TRUE(startByClick());
    tab_->setSetup(newSetup(setuptab_test::kPlainDisplay));
    EXPECT_TRUE(tab_->isRunning());
    // A change to another setup keeps the run, while no setup ends it before the call returns.
    // TearDown relies on the latter to stop whatever a test left running.
    tab_->setSetup(nullptr);
    EXPECT_EQ(tab_->simulator(), nullptr);
}

TEST_F(SimulatorTabTest, TheHiddenMenuNeedsTheHomeKeyHeld)
{
    makeTab();
    // The frame is made active first, so that the simulated keys go to it and not to another
    // window.
    ASSERT_TRUE(zarn::test::activate(*frame_));
    EXPECT_TRUE(menuLabels().empty());
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    sim.KeyDown(WXK_SHIFT);
    zarn::test::waitUntil([] { return wxGetKeyState(WXK_SHIFT); });
    EXPECT_TRUE(menuLabels().empty()) << "Shift alone shows nothing";
    sim.KeyUp(WXK_SHIFT);
    sim.KeyDown(WXK_HOME);
    ASSERT_TRUE(zarn::test::waitUntil([] { return wxGetKeyState(WXK_HOME); }));
    EXPECT_EQ(menuLabels(),
              (std::vector<std::string>{"Bind CAN1", "Bind CAN2", "Send ASC on CAN Port", "Startup delay..."}));
    // The release is waited for as well: the last check needs the key up, and a key left down
    // would show the menu's entries in later tests.
    sim.KeyUp(WXK_HOME);
    ASSERT_TRUE(zarn::test::waitUntil([] { return !wxGetKeyState(WXK_HOME); }));
    EXPECT_TRUE(menuLabels().empty());
}

// One answer to the delay prompt: the text typed, the button pressed, the delay in force
// afterwards, and the text of the error box. An empty message means that no box may appear.
struct DelayCase {
    const char* typed;
    int button;
    int expected;
    const char* message;
};

class SimulatorTabDelayTest : public SimulatorTabTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(SimulatorTabDelayTest, TheDelayTakesWholeMillisecondsUpTo65535)
{
    makeTab();
    // 1234 is neither typed in one of the cases nor offered by the prompt, so finding it
    // afterwards shows that the answer changed nothing.
    SimulatorTab::setStartupDelay(1234);
    const DelayCase& c = GetParam();
    // Both helpers have to exist before the call below, which returns only after the prompt has
    // been answered. The hook also meets the prompt, but lets it run because it is not a
    // wxMessageDialog.
    SimPromptAnswer prompt(c.typed, c.button);
    SimMessageBoxOk boxes;
    tab_->configureStartupDelay();
    EXPECT_EQ(boxes.texts, c.message[0] != 0 ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_TRUE(prompt.asked);
    // The prompt is expected to open with 4000, not with the 1234 in force.
    EXPECT_EQ(prompt.shown, "4000");
    EXPECT_EQ(prompt.caption.rfind("Configure startup delay", 0), 0u) << prompt.caption;
    EXPECT_EQ(SimulatorTab::startupDelay(), c.expected) << c.typed;
}

// 65535 and 65536 lie on the two sides of the upper limit, the largest number 16 bits hold. The
// refused texts keep 1234 and bring up the box. An empty text also keeps 1234 but without a box,
// just as Cancel does.
INSTANTIATE_TEST_SUITE_P(
    Answers, SimulatorTabDelayTest,
    ::testing::Values(DelayCase{"2500", wxID_OK, 2500, ""}, DelayCase{"0", wxID_OK, 0, ""},
                      DelayCase{"65535", wxID_OK, 65535, ""},
                      DelayCase{"65536", wxID_OK, 1234, "Invalid value, expected an integer"},
                      DelayCase{"70000", wxID_OK, 1234, "Invalid value, expected an integer"},
                      DelayCase{"-5", wxID_OK, 1234, "Invalid value, expected an integer"},
                      DelayCase{"2.5", wxID_OK, 1234, "Invalid value, expected an integer"},
                      DelayCase{"abc", wxID_OK, 1234, "Invalid value, expected an integer"},
                      DelayCase{"", wxID_OK, 1234, ""}, DelayCase{"3000", wxID_CANCEL, 1234, ""}));

// A connection code of the port, the bit rate it has to give, and whether the fallback rate is
// announced in a box.
struct RateCase {
    int connection;
    uint64_t rate;
    bool warned;
};

TEST_F(SimulatorTabTest, CanRatesFollowThePortsConnectionCode)
{
    makeTab();
    // Codes 3 and 0 have no rate of their own and fall back to 1000000 with a warning. Code 2
    // gives the same rate without one, so the rate alone does not tell the two apart.
    const RateCase cases[] = {{1, 160000, false}, {2, 1000000, false}, {4, 500000, false}, {6, 250000, false},
                              {7, 100000, false}, {8, 125000, false},  {3, 1000000, true},  {0, 1000000, true}};
    for (const RateCase& c : cases) {
        changeSetup(uint8_t(c.connection));
        // Made anew for each code, so texts holds just the box that this code brought up.
        zarn::test::MessageBoxAnswers answers(c.warned ? std::vector<int>{wxID_OK} : std::vector<int>{});
        EXPECT_EQ(tab_->canBitRate(0), c.rate) << c.connection;
        if (c.warned) {
            EXPECT_EQ(answers.texts, std::vector<std::string>{"CAN rate not supported, using 1Mbit/sec"});
        }
    }
}

TEST_F(SimulatorTabTest, BindingNeedsARunAndAPortThatOpens)
{
    addPlugin(displayName_ + ".1-0.so");
    makeTab();
    // The call is meant to throw. If it returns, ADD_FAILURE records that, and the test goes on in
    // both cases.
    try {
        tab_->bindCanPort(0, {}, 0x0101);
        ADD_FAILURE() << "bound without a run";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Simulator is not running - start it first");
    }
    {
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        // The same refusal by way of the menu: here the message is shown in a box and no exception
        // reaches the caller.
        tab_->bindFromMenu(1);
        EXPECT_EQ(answers.texts, std::vector<std::string>{"Simulator is not running - start it first"});
    }
    ASSERT_TRUE(startByClick());
    // No adapter behind the PCAN channel: it does not open.
    zarn::RefCountedGuardedPtr<zarn::CanPort> missing(new zarn::PCanPort(0x51));
    {
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        // A port that fails to open is told of in a box while the call still returns true. The bus
        // then has to be without a port, as checked after the block.
        EXPECT_TRUE(tab_->bindChosenPort(0, missing));
        EXPECT_EQ(answers.texts, std::vector<std::string>{"Failed to open port"});
    }
    EXPECT_EQ(tab_->simulator()->device().canBridge().portBinding(0).port.get(), nullptr);
    try {
        // Buses 0 and 1 are the ones bound in these tests; 2 is refused for its number even though
        // a run is there and the port is empty.
        tab_->bindCanPort(2, {}, 0x0101);
        ADD_FAILURE() << "bound a third bus";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Invalid CAN port ID");
    }
    // A proxy opens whatever the adapter: bound for sending only.
    zarn::RefCountedGuardedPtr<zarn::CanPort> proxy(new simulator::SimCanPortProxy(nullptr, {}));
    // The mode 0x0001 shows up in the binding as transmit set and enabled clear.
    tab_->bindCanPort(1, proxy, 0x0001);
    const simulator::SimCanPortBinding& binding = tab_->simulator()->device().canBridge().portBinding(1);
    EXPECT_EQ(binding.port.get(), proxy.get());
    EXPECT_EQ(binding.bitRate, 1000000u) << "a port the setup lacks runs at the default rate";
    EXPECT_TRUE(binding.transmit);
    EXPECT_FALSE(binding.enabled);
    // An empty port unbinds.
    tab_->bindCanPort(1, {}, 0x0101);
    EXPECT_EQ(tab_->simulator()->device().canBridge().portBinding(1).port.get(), nullptr);
}

TEST_F(SimulatorTabTest, APortNamedByAutomationIsFoundByItsIdOrItsName)
{
    addPlugin(displayName_ + ".1-0.so");
    makeTab();
    // An empty identifier is no error, run or not.
    vantic::simtab::createCanPortFromId(*tab_, 0, "", true, true);
    try {
        vantic::simtab::createCanPortFromId(*tab_, 0, "CAN over UDP", true, true);
        ADD_FAILURE() << "bound without a run";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Simulator is not running - start it first");
    }
    ASSERT_TRUE(startByClick());
    const zarn::CanPortID udp(u"CAN over UDP", static_cast<int>(zarn::CanPortType::zCAN_UDP), 0);
    struct Case {
        std::string id;
        const char* error;
    };
    // The first two cases name the same port, once by the description of its identifier and once
    // by its plain name. The last is a complete identifier, but its device 81 (0x51, the channel
    // of the binding test) is not there, so it fails like an unknown name.
    const Case cases[] = {
        {udp.description, ""},
        {"CAN over UDP", ""},
        {"No Such Adapter", "Port not found"},
        {"<port><name>x</name><type>PCAN</type><dev>81</dev></port>", "Port not found"},
    };
    for (const Case& c : cases) {
        // Unbound before each case, so a port found on bus 1 afterwards was put there by this
        // case.
        tab_->bindCanPort(1, {}, 0x0101);
        try {
            vantic::simtab::createCanPortFromId(*tab_, 1, c.id, true, false);
            // Reached when the call did not throw, which is right only for a case that expects no
            // error. An expected error is compared in the handler below.
            EXPECT_STREQ(c.error, "") << c.id;
            const simulator::SimCanPortBinding& bound = tab_->simulator()->device().canBridge().portBinding(1);
            EXPECT_NE(dynamic_cast<zarn::CanPortUDP*>(bound.port.get()), nullptr) << c.id;
            EXPECT_TRUE(bound.transmit);
            EXPECT_FALSE(bound.enabled);
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), c.error) << c.id;
        }
    }
    // During a run an empty identifier unbinds the bus. The call before the run, with nothing
    // bound, just had to pass without an error.
    vantic::simtab::createCanPortFromId(*tab_, 1, "", true, true);
    EXPECT_EQ(tab_->simulator()->device().canBridge().portBinding(1).port.get(), nullptr);
}

// The beacon's InputEvents (message 9 for the layout's pin, 7) the host received, once it ended.
std::vector<uint64_t> beaconStates(const std::string& recordPath)
{
    // A record line is read as a number, a length and a body in hex digits. Bytes 0 to 3 of the
    // body are the code and bytes 4 and 5 the state, low byte first: a body that begins
    // 070000000100 has code 7 and state 1.
    std::vector<uint64_t> states;
    for (const std::string& line : simulator::test::readFakeHostRecord(recordPath)) {
        std::istringstream in(line);
        unsigned id = 0;
        size_t length = 0;
        std::string body;
        // Lines of another form, such as the closing one that begins with "hash ", do not parse as
        // numbers and are passed over. The 24 digits asked for are 12 bytes, so the bytes up to 5
        // read below are there.
        if (!(in >> id >> length >> body) || id != 9 || body.size() < 24)
            continue;
        // Two hex digits make one byte, so byte 4 is taken from characters 8 and 9.
        auto byteAt = [&](size_t i) { return uint64_t(std::stoul(body.substr(i * 2, 2), nullptr, 16)); };
        const uint64_t code = byteAt(0) | byteAt(1) << 8 | byteAt(2) << 16 | byteAt(3) << 24;
        if (code == 7)
            states.push_back(byteAt(4) | byteAt(5) << 8);
    }
    return states;
}

// Counts the frames the simulated display sends out on the bus it is bound to.
class SimEchoPort : public zarn::CanPort {
public:
    // Open from the start and content with the rate it is asked for, so binding it needs no
    // adapter.
    bool isOpen() const override { return true; }
    uint64_t nearestBitRate(uint64_t rate) const override { return rate; }
    zarn::CanStatus open(uint64_t) override { return zarn::canstatus::kOk; }
    void close() override {}
    zarn::CanStatus reset() override { return zarn::canstatus::kOk; }
    zarn::CanStatus status() override { return zarn::canstatus::kOk; }
    // Brings in nothing: the result says that no frame is waiting, and the arguments are left
    // untouched.
    zarn::CanStatus read(zarn::CanFrame*, uint64_t*, uint32_t) override { return zarn::canstatus::kReceiveEmpty; }
    zarn::CanStatus write(const zarn::CanFrame&) override
    {
        ++written;
        return zarn::canstatus::kOk;
    }
    void interruptRead() override {}
    int written = 0;
};

TEST_F(SimulatorTabTest, TheBeaconButtonHoldsThePinAndAPulseLetsGoLater)
{
    addPlugin(displayName_ + ".1-0.so", {"echo"});
    // The number is 1 because addPlugin has been called once in this test.
    const std::string record = folder_.file("record-1.txt");
    makeTab();
    ASSERT_TRUE(startByClick());
    simulator::SimulatorScreen& screen = *tab_->screen()->screen();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return screen.hitAreas().size() == 2; }));
    ASSERT_EQ(tab_->simulator()->layout().beacons.size(), 1u);

    wxUIActionSimulator sim;
    const wxRect area = tab_->beaconButton()->GetScreenRect();
    ASSERT_TRUE(zarn::test::movePointer(sim, area.GetPosition() + wxPoint(area.width / 2, area.height / 2)));
    zarn::test::InputArrivals arrivals;
    // The press and the release are checked one by one, since each has to reach the host as an
    // event of its own.
    ASSERT_TRUE(arrivals.press(sim));
    ASSERT_TRUE(arrivals.release(sim));

    // A telemetry record's beacon: pressed now, released 100 ms later.
    QmrChannelValues values;
    values.beacon = true;
    tab_->channelsPanel()->applyChannelValues(&values);
    EXPECT_TRUE(tab_->beaconPending());
    ASSERT_TRUE(zarn::test::waitUntil([this] { return !tab_->beaconPending(); }));
    // A frame sent after them comes back once the host has read everything
    // before it: only then is it asked to end.
    zarn::RefCountedGuardedPtr<SimEchoPort> echo(new SimEchoPort);
    // Bound for sending, so the frame that the host echoes on bus 0 ends in the port's write and
    // raises the count.
    tab_->bindCanPort(0, zarn::RefCountedGuardedPtr<zarn::CanPort>(echo), 0x0001);
    zarn::CanFrame marker;
    marker.identifier = 0x321;
    marker.length = 1;
    tab_->canInput()->push(0, marker);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return echo->written > 0; }, std::chrono::seconds(20)));
    tab_->stopSimulator();
    // The host is a process of its own and may still be writing its record after the stop. The
    // line that begins with "hash " closes the record, so the states are read once it is there.
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] {
            const std::vector<std::string> lines = simulator::test::readFakeHostRecord(record);
            return !lines.empty() && lines.back().rfind("hash ", 0) == 0;
        },
        std::chrono::seconds(20)));
    // The button gives 1 and 0, and the pulse gives 1 and 0 again. A release that got lost or came
    // too early would change this list.
    EXPECT_EQ(beaconStates(record), (std::vector<uint64_t>{1, 0, 1, 0}));
}

TEST_F(SimulatorTabTest, FilterBoxesAreKeptAndReachThePanel)
{
    makeTab();
    // The settings are still empty, so these three are the page's defaults.
    EXPECT_TRUE(tab_->showPredefinedBox()->GetValue());
    EXPECT_TRUE(tab_->usedOnlyBox()->GetValue());
    EXPECT_FALSE(tab_->watchedOnlyBox()->GetValue());
    ASSERT_TRUE(click(*tab_->usedOnlyBox()));
    ASSERT_TRUE(zarn::test::waitUntil([this] { return !tab_->channelsPanel()->filter().usedOnly; }));
    ASSERT_TRUE(click(*tab_->watchedOnlyBox()));
    ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->channelsPanel()->filter().watchedOnly; }));
    // The page is destroyed and a second one is built over the same settings_, so the boxes can
    // know their state only from what was stored. tab_ is cleared so that nothing uses the old
    // page.
    tab_->setSetup(nullptr);
    tab_->Destroy();
    tab_ = nullptr;
    // The second argument is what comes back if the key is missing. In both lines it is the
    // opposite of the expected value, so a choice that was not stored fails the check.
    EXPECT_EQ(settings_.valueForKey(u"SimulatorTab/showUsedOnly", zarn::Variant(true)).toBool(), false);
    EXPECT_EQ(settings_.valueForKey(u"SimulatorTab/showWatchedOnly", zarn::Variant(false)).toBool(), true);
    makeTab();
    EXPECT_FALSE(tab_->usedOnlyBox()->GetValue());
    EXPECT_TRUE(tab_->watchedOnlyBox()->GetValue());
    EXPECT_FALSE(tab_->channelsPanel()->filter().usedOnly);
    EXPECT_TRUE(tab_->channelsPanel()->filter().watchedOnly);
}

TEST_F(SimulatorTabTest, PicturesRunningAndStoppedInBothThemes)
{
    addPlugin(displayName_ + ".1-0.VX32X.so");
    for (const bool dark : {false, true}) {
        // The theme is set before the page is built and lasts until the page is destroyed at the
        // end of the round.
        zarn::test::ScopedTheme theme(dark);
        makeTab();
        // Setting the box from code sends no click event, so the panel's filter is set separately
        // to match it.
        tab_->usedOnlyBox()->SetValue(false);
        tab_->channelsPanel()->setUsedOnly(false);
        const wxString suffix = dark ? "-dark" : "-light";
        ASSERT_TRUE(startByClick());
        simulator::SimulatorScreen& screen = *tab_->screen()->screen();
        ASSERT_TRUE(zarn::test::waitUntil(
            [&] { return screen.hitAreas().size() == 2 && (screen.copyFrame() || screen.frameBitmap().IsOk()); }));
        tab_->Refresh();
        tab_->Update();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*tab_, "simulator-tab-running" + suffix));
        // Stopped, after the page has long been drawn whole.
        ASSERT_TRUE(click(*tab_->stopButton()));
        ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->simulator() == nullptr; }));
        tab_->Refresh();
        tab_->Update();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*tab_, "simulator-tab-stopped" + suffix));
        EXPECT_TRUE(zarn::test::saveControlPng(*tab_->channelsPanel(), "simulator-tab-channels" + suffix));
        tab_->setSetup(nullptr);
        tab_->Destroy();
        tab_ = nullptr;
        zarn::test::drainEvents();
    }
}

// The page at the size of a small screen, before Start (the screen's own
// size) and running displays that fit, need scrolling one way, or both ways.
TEST_F(SimulatorTabTest, AtASmallSizeTheViewsScrollBarsLieAlongItsEdgesAndTheListHasItsTitles)
{
    struct RunCase {
        const char* what;
        wxSize frame;
        bool horizontal;
        bool vertical;
    };
    // Before Start the screen has its own size, which is wider than the view; the three displays
    // then need no bar, the horizontal one, or both.
    const RunCase cases[] = {
        {"a display that fits", wxSize(64, 48), false, false},
        {"a wide display", wxSize(1200, 300), true, false},
        {"a large display", wxSize(1200, 900), true, true},
    };
    const wxSize size(1024, 700);
    frame_->SetSize(wxRect(zarn::test::inputAreaFor(size), size));
    for (const bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        for (const RunCase& run : cases) {
            SCOPED_TRACE(std::string(dark ? "dark, " : "light, ") + run.what);
            // Writes the same plug-in file again in each round with another frame size. The
            // running number gives each round a shared memory and a record of its own.
            addPlugin(displayName_ + ".1-0.VX32X.so", {}, run.frame);
            makeTab();
            simulator::SimulatorScreenScrolled& view = *tab_->screen();
            simulator::SimulatorScreen& screen = *view.screen();
            // Precondition of the checks before Start: if the screen fitted into the view, there
            // would be no scroll bar to look at.
            ASSERT_LT(view.GetClientSize().x, screen.displaySize().x) << "the page is too wide to need scrolling";
            EXPECT_EQ(misdrawnWindows(*tab_), std::vector<std::string>{}) << "before Start";
            EXPECT_EQ(headerTitles(*tab_->channelsPanel()), (std::vector<std::string>{"Channel", "Value"}));

            ASSERT_TRUE(startByClick());
            // The screen takes on the display's size once the host has handed it over, so the bars
            // are not judged before that and before there is a picture.
            ASSERT_TRUE(zarn::test::waitUntil([&] {
                return screen.displaySize() == run.frame && (screen.copyFrame() || screen.frameBitmap().IsOk());
            }));
            zarn::test::drainEvents();
            EXPECT_EQ(misdrawnWindows(*tab_), std::vector<std::string>{});
            // A bar that is not needed does not exist at all: the pointer is null, which is more
            // than a hidden window.
            EXPECT_EQ(view.horizontalBar() != nullptr, run.horizontal);
            EXPECT_EQ(view.verticalBar() != nullptr, run.vertical);
            // The screen is the view's whole client area, and the bars scroll over it.
            EXPECT_EQ(screen.GetRect(), wxRect(wxPoint(0, 0), view.GetClientSize()));
            const wxWindow* header = headerWindow(*tab_->channelsPanel());
            ASSERT_NE(header, nullptr);
            EXPECT_TRUE(header->IsShownOnScreen());
            // The titles can be read from the control even when it has no height, so it must also
            // be at least one line of text high.
            EXPECT_GE(header->GetSize().y, header->GetCharHeight());
            EXPECT_EQ(headerTitles(*tab_->channelsPanel()), (std::vector<std::string>{"Channel", "Value"}));
            EXPECT_EQ(zarn::test::cutGridTexts(*tab_->channelsPanel()), std::vector<std::string>{});

            ASSERT_TRUE(click(*tab_->stopButton()));
            ASSERT_TRUE(zarn::test::waitUntil([this] { return tab_->simulator() == nullptr; }));
            // The events are drained after Destroy, so that the old page is gone before the next
            // round puts its own into the same frame.
            tab_->setSetup(nullptr);
            tab_->Destroy();
            tab_ = nullptr;
            zarn::test::drainEvents();
        }
    }
}

} // namespace

