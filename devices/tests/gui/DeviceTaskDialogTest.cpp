// The device task dialogs over a controller whose display is the simulated
// one; tasks that must stay running are held by the test.
#include "devices/gui/DeviceTaskDialog.h"
#include "devices/gui/DownloadSetupDialog.h"
#include "devices/gui/UploadSetupDialog.h"

#include <gtest/gtest.h>

#include "DeviceDialogTestSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <wx/display.h>
#include <wx/frame.h>

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>

#include "devices/controller/DriverController.h"
#include "devices/base/FirmwareFile.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/detect/DeviceModel.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/gui/DeviceListUI.h"
#include "devices/gui/TaskProgressPage.h"
#include "zarn/thread/Thread.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

using zarn::String;
namespace gw = zarn::gui::wx;

// Stands in for the user: each question the controller puts gets a fixed number back at once, so a
// task under test doesn't stop to wait for a reply. The firmware offer is answered with 3, the
// other questions with 2.
class DeviceTaskTestDelegate : public Display::DriverControllerDelegate {
public:
    int requireSavedSetup(const Display::TaskInfo&) override { return 2; }
    int confirmLogErase(const Display::TaskInfo&) override { return 2; }
    int confirmDisplayTypeMismatch(const Display::TaskInfo&, const Display::DeviceInfo&, uint16_t) override { return 2; }
    int offerFirmwareUpdate(const Display::TaskInfo&, const Display::DeviceInfo&, const FirmwareFile&) override
    {
        return 3;
    }
    int confirmFirmwareUpdate(const Display::TaskInfo&, const Display::DeviceInfo&,
                              const FirmwareFile&) override
    {
        return 2;
    }
    int confirmMemoryUse(const Display::TaskInfo&, uint64_t, uint64_t) override { return 2; }
    int onObdScanComplete(const Display::TaskInfo&, const String&) override { return 2; }
};

// A task that runs until the test ends it.
class HeldTask : public Display::Task {
public:
    using Task::Task;
    // Only notes the call. Nothing here finishes the task, so a dialog that started it keeps it as
    // its running task for as long as the test likes.
    void start() override { started = true; }
    // Counts the request but does not finish the task. That lets a test tell "asked to stop" from
    // "has stopped" and look at the dialog in between.
    void cancel() override { ++cancels; }
    // Opens finish() to the test. A default Error ends the task as a success; Aborted and Failed
    // give the other outcomes.
    void end(const Display::Error& error) { finish(error); }
    bool started = false;
    int cancels = 0;
};

// Gives each test a controller, one listed fake display and a scratch folder of its own. The
// dialogs take the controller by reference, so TearDown has to remove the windows before it drops
// the controller.
class DeviceTaskDialogTest : public zarn::test::WxAppTest<testing::Test> {
protected:
    void SetUp() override
    {
        devices_gui_test::fileDeviceDialogIcons();
        zarn::Thread::setMainThread();
        // The controller is handed the address of delegate_. That member is declared ahead of
        // controller_ and so is destroyed after it; keep the two in this order.
        controller_ = std::make_unique<Display::DriverController>(nullptr, &delegate_);
        // Built from the first entry of the driver list; at(0) throws if the list is empty, which
        // fails the test here and not later in a dialog.
        display_ = std::make_shared<Display::FakeDriverFactory>(Display::driverInfoList().at(0));
        listDisplay();
        // The process id keeps test programs that run side by side apart, and the counter does the
        // same for the tests within one process: process 4711 uses device-task-dialog-4711-1, then
        // device-task-dialog-4711-2.
        dir_ = std::filesystem::temp_directory_path() /
               ("device-task-dialog-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // Goes first: the hook can hold references to locals of the test body, which are gone by
        // now, and a window closing below could still raise a prompt.
        Display::DeviceTaskDialog::promptHook() = nullptr;
        // Destroy() on a top-level window puts the deletion off until events are handled, so this
        // walk does not pull the list away under itself. The drain that follows does the deleting,
        // while the controller still exists.
        for (wxWindow* window : wxTopLevelWindows)
            window->Destroy();
        zarn::test::drainEvents();
        controller_.reset();
        // Delivers what is still queued on the manual dispatcher while this thread still counts as
        // the main thread; the mark is cleared only afterwards.
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::Thread::clearMainThread();
        // With an error code remove_all does not throw, so a file that cannot be removed does not
        // fail a test that has passed.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The display as the device list's only row. A refresh the list asks for
    // cannot run here (no enumerator) and leaves the list empty once pumped.
    void listDisplay()
    {
        // Hands the model a finished search directly, with a default Error for success, where an
        // enumerator would normally report one. The single factory becomes row 0, the row
        // selectFirstRow picks.
        Display::DriverEnumerator::Result found;
        found.factories->push_back(display_);
        controller_->deviceModel().onUpdateFinished(Display::Error(), found);
    }

    // Returns the pointer in its own type, so a caller that passes a new ProgramClockDialog gets a
    // ProgramClockDialog back and not just the base.
    template <typename D>
    D* show(D* dialog)
    {
        dialog->Show();
        zarn::test::waitUntil([&] { return dialog->IsShownOnScreen(); });
        return dialog;
    }

    // The drain lets the handlers of the selection change run, so the Start button and the
    // selection are up to date when the caller goes on.
    void selectFirstRow(Display::DeviceTaskDialog& dialog)
    {
        dialog.optionsPage()->deviceList()->list()->select(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
        zarn::test::drainEvents();
    }

    // Like waitUntil, but pumps the manual dispatcher ahead of each check. A real task reports its
    // end through that queue, so a plain wait for task() to become null would not see it. False
    // means the wait gave up.
    bool runUntil(const std::function<bool()>& done)
    {
        return zarn::test::waitUntil([&] {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            return done();
        });
    }

    // Full path of a name in the scratch folder, as the dialogs take it. Nothing is created, so it
    // also serves for files that must be missing.
    String at(const char* name) const { return zarn::fromUtf8((dir_ / name).string()); }

    // Shared by all tests of the process, those of the derived button fixture included, so no two
    // of them get the same folder.
    static inline int serial_ = 0;
    DeviceTaskTestDelegate delegate_;
    std::unique_ptr<Display::DriverController> controller_;
    // Kept by the test as well as by the list, so a test can compare it with the factory the
    // controller selected and can list it again.
    std::shared_ptr<Display::DriverFactory> display_;
    std::filesystem::path dir_;
};

// Answers every abort prompt with the id and keeps its instruction.
void answerPrompts(int answer, std::vector<String>& instructions)
{
    // The answer is copied, but the vector is held by reference: it must live until the hook is
    // replaced or cleared.
    Display::DeviceTaskDialog::promptHook() = [answer, &instructions](gw::TaskDialog& prompt) {
        instructions.push_back(gw::fromWx(prompt.instructionLabel()->GetLabel()));
        wxWeakRef<gw::TaskDialog> weak(&prompt);
        // EndModal only works once the prompt's modal loop runs, and the hook is called with the
        // prompt not yet answered. CallAfter puts the answer into the event queue, which that loop
        // then handles. The weak reference covers a prompt that is gone by then.
        wxTheApp->CallAfter([weak, answer] {
            if (weak)
                weak->EndModal(answer);
        });
    };
}

// Uses a real task, not a held one, so it covers the whole way from the selected row through the
// controller to the fake display and back to the buttons.
TEST_F(DeviceTaskDialogTest, ProgramClockRunsOnTheSimulatedDisplayAndMarksTheEnd)
{
    auto* dialog = show(new Display::ProgramClockDialog(nullptr, *controller_));
    selectFirstRow(*dialog);
    ASSERT_TRUE(dialog->optionsPage()->hasSelection());
    EXPECT_TRUE(dialog->startButton()->IsEnabled());
    EXPECT_EQ(gw::queryHelpId(dialog->startButton()), "ProgramClock/program");

    dialog->onStart();
    ASSERT_NE(dialog->task(), nullptr);
    EXPECT_FALSE(dialog->startButton()->IsEnabled());
    EXPECT_EQ(dialog->pages()->currentPage(), dialog->progressPage());
    // The dialog lets go of its task when the task ends, so a null task() is the sign that the run
    // is over. It arrives through the dispatcher, hence runUntil.
    ASSERT_TRUE(runUntil([&] { return dialog->task() == nullptr; }));
    // The help id of the Cancel button tells how the task ended: closeOk after a success,
    // closeError otherwise. On a mismatch the progress log is printed, since it holds the reason.
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "ProgramClock/closeOk")
        << zarn::toUtf8(gw::fromWx(dialog->progressPage()->log().GetValue()));
    // Compares pointers: the start must have selected the very factory that was listed, not an
    // equal one.
    EXPECT_EQ(controller_->selectedFactory(), display_);
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "ProgramClockDialog"));

    // Ended: the Cancel button now closes the window.
    wxWeakRef<wxDialog> weak(dialog);
    // No task is left, so this takes the closing branch. The weak reference turns null only when
    // the window is really deleted, which the drain brings about.
    dialog->onCancel();
    zarn::test::drainEvents();
    EXPECT_FALSE(weak);
}

TEST_F(DeviceTaskDialogTest, ClosingWhileRunningAsksAndNeverClosesUnderTheTask)
{
    std::shared_ptr<HeldTask> held;
    // The dialog calls this factory when it starts. Keeping the result in held lets the test read
    // the counters and end the task while the dialog owns it too.
    auto* dialog = show(new Display::DisplayTaskDialog(nullptr, u"Held", *controller_, [&] {
        held = std::make_shared<HeldTask>(controller_->makeTaskArgs(u"Held"));
        return held;
    }));
    wxWeakRef<wxDialog> weak(dialog);
    selectFirstRow(*dialog);
    dialog->onStart();
    ASSERT_TRUE(held && held->started);

    std::vector<String> asked;
    // Cancel in the prompt means "keep the task": the close is refused, and the task must not even
    // be asked to stop.
    answerPrompts(wxID_CANCEL, asked);
    dialog->Close();
    zarn::test::drainEvents();
    ASSERT_TRUE(weak);
    EXPECT_EQ(held->cancels, 0);

    // Replaces the hook but goes on filling the same vector, so the check below sees both prompts
    // in order, one for each close.
    answerPrompts(wxID_ABORT, asked);
    dialog->Close();
    zarn::test::drainEvents();
    ASSERT_TRUE(weak) << "aborting cancels the task; the window waits for its end";
    EXPECT_EQ(held->cancels, 1);
    EXPECT_EQ(asked, (std::vector<String>{u"Abort Task?", u"Abort Task?"}));

    // Cancel while running only cancels.
    dialog->onCancel();
    zarn::test::drainEvents();
    ASSERT_TRUE(weak);
    // The second request comes from the Cancel button, on top of the one from the aborted close.
    // The dialog passes it on although the first is still pending.
    EXPECT_EQ(held->cancels, 2);

    // finish() runs the dialog's end handling within this call, so task() is already null on the
    // next line without any pumping.
    held->end(Display::Error(Display::Error::Aborted));
    EXPECT_EQ(dialog->task(), nullptr);
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "DisplayTaskDialog/closeError");
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "DisplayTaskDialogAborted"));
    // With the task ended the close goes through at once, the same call that was refused twice
    // above.
    dialog->Close();
    zarn::test::drainEvents();
    EXPECT_FALSE(weak);
}

// Without a stored geometry the generic task window opens in the middle of
// the screen, wherever the window that opened it stands; the others open
// over their opener.
// The close of the window over the dialogs asks every dialog that runs a
// task, in its turn and in its own words; a task kept ends the asking, and a
// close nobody can answer cancels them all. The owner hears once the last
// cancelled task has ended.
TEST_F(DeviceTaskDialogTest, TheOwnersCloseAsksEveryRunningDialog)
{
    using OwnerClose = Display::DeviceTaskDialog::OwnerClose;
    struct Case {
        const char* name;
        bool canAsk;
        // One entry for each prompt that is expected, in the order of the dialogs. Its length is
        // therefore also the number of dialogs that may be asked.
        std::vector<int> answers;
        OwnerClose result;
        // How often each task has been cancelled when closeForOwner returns, First before Second.
        std::vector<int> cancels;
    };
    // Take "the second kept": First is aborted and gets its cancel, then Second is kept, so the
    // result is Kept with counts 1 and 0. The cancel already given to First is not taken back.
    const Case cases[] = {
        {"both aborted", true, {wxID_ABORT, wxID_ABORT}, OwnerClose::Stopping, {1, 1}},
        {"the first kept", true, {wxID_CANCEL}, OwnerClose::Kept, {0, 0}},
        {"the second kept", true, {wxID_ABORT, wxID_CANCEL}, OwnerClose::Kept, {1, 0}},
        {"nobody to ask", false, {}, OwnerClose::Stopping, {1, 1}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A window without a task is not asked.
        auto* idle = show(new Display::DisplayTaskDialog(nullptr, u"Idle", *controller_, {}));
        std::vector<std::shared_ptr<HeldTask>> held;
        std::vector<wxWeakRef<wxDialog>> windows;
        for (const char16_t* title : {u"First", u"Second"}) {
            auto* dialog = show(new Display::DisplayTaskDialog(nullptr, title, *controller_, [&, title] {
                // Runs inside onStart, so held[0] belongs to First and held[1] to Second. The
                // title is captured by value because the loop variable changes while the dialog
                // keeps the factory.
                held.push_back(std::make_shared<HeldTask>(controller_->makeTaskArgs(title)));
                return held.back();
            }));
            selectFirstRow(*dialog);
            dialog->onStart();
            windows.emplace_back(dialog);
        }
        ASSERT_EQ(held.size(), 2u);

        std::vector<String> asked;
        std::size_t answered = 0;
        Display::DeviceTaskDialog::promptHook() = [&](gw::TaskDialog& prompt) {
            asked.push_back(gw::fromWx(prompt.GetTitle()));
            wxWeakRef<gw::TaskDialog> weak(&prompt);
            // A prompt beyond the listed answers is answered with Cancel instead of leaving the
            // test stuck in a modal loop. It still fails the test, because its title makes asked
            // longer than expected.
            const int answer = answered < each.answers.size() ? each.answers[answered] : wxID_CANCEL;
            ++answered;
            wxTheApp->CallAfter([weak, answer] {
                if (weak)
                    weak->EndModal(answer);
            });
        };
        int stopped = 0;
        // The prompts run inside this call, which returns before any of the tasks has ended. The
        // callback is for later and must not have run for a close that was kept.
        EXPECT_EQ(Display::DeviceTaskDialog::closeForOwner(each.canAsk, [&] { ++stopped; }), each.result);
        const std::vector<String> titles{u"First", u"Second"};
        // Expects the first answers.size() titles: both for "both aborted", only First for "the
        // first kept", none when nobody can be asked.
        EXPECT_EQ(asked, std::vector<String>(titles.begin(), titles.begin() + each.answers.size()));
        EXPECT_EQ((std::vector<int>{held[0]->cancels, held[1]->cancels}), each.cancels);
        ASSERT_TRUE(windows[0] && windows[1]) << "the windows wait for their tasks";

        held[0]->end(Display::Error(Display::Error::Aborted));
        zarn::test::drainEvents();
        EXPECT_EQ(stopped, 0) << "one task still runs";
        held[1]->end(Display::Error(Display::Error::Aborted));
        zarn::test::drainEvents();
        // Only a close that was going ahead calls back, and once for the whole group, not once for
        // each task. After Kept the ends of the tasks stay unreported.
        EXPECT_EQ(stopped, each.result == OwnerClose::Stopping ? 1 : 0);
        // Three windows may still be open here, but none runs a task, so there is nothing to ask
        // or to wait for.
        EXPECT_EQ(Display::DeviceTaskDialog::closeForOwner(true, [&] { ++stopped; }), OwnerClose::Free);

        // The hook refers to asked, answered and each, which end with this pass of the loop.
        Display::DeviceTaskDialog::promptHook() = nullptr;
        idle->Destroy();
        for (const auto& window : windows)
            if (window)
                window->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(DeviceTaskDialogTest, GenericTaskWindowOpensInTheMiddleOfTheScreen)
{
    // Starts empty, so no dialog finds a stored position. The settings source refers to this local
    // and has to be reset before the test returns.
    zarn::MemorySettings settings;
    zarn::setAppUserSettingsSource([&settings]() -> zarn::ISettings* { return &settings; });
    // In the corner, with its middle near (100, 75). That is far from the middle of a usual
    // screen, so the two ways of placing a dialog give clearly different results.
    auto* opener = new wxFrame(nullptr, wxID_ANY, "opener", wxPoint(0, 0), wxSize(200, 150));
    opener->Show();
    const auto middle = [](const wxRect& rect) { return rect.GetPosition() + rect.GetSize() / 2; };
    const wxPoint screen = middle(wxDisplay(opener).GetClientArea());
    struct Case {
        const char* name;
        std::function<Display::DeviceTaskDialog*()> make;
        // True expects the middle of the screen, false a place over the opener; it does not say
        // whether the window is visible.
        bool onScreen;
    };
    const Case cases[] = {
        {"generic", [&] { return new Display::DisplayTaskDialog(opener, u"Task", *controller_, {}); }, true},
        {"clock", [&] { return new Display::ProgramClockDialog(opener, *controller_); }, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Display::DeviceTaskDialog* dialog = each.make();
        const wxPoint centre = middle(dialog->GetScreenRect());
        if (each.onScreen) {
            // Two pixels of room, because halving odd sizes rounds and the two middles need not
            // agree exactly.
            EXPECT_LE(std::abs(centre.x - screen.x), 2);
            EXPECT_LE(std::abs(centre.y - screen.y), 2);
        } else {
            // Over the opener in the corner, kept inside the screen.
            EXPECT_GT(std::abs(centre.x - screen.x), 100);
        }
        dialog->Destroy();
        zarn::test::drainEvents();
    }
    opener->Destroy();
    zarn::test::drainEvents();
    zarn::setAppUserSettingsSource(nullptr);
}

// Each dialog's own prompt and marks, and every picture it shows is one the
// program has.
TEST_F(DeviceTaskDialogTest, EachDialogAsksWithItsOwnWords)
{
    struct Case {
        std::function<Display::DeviceTaskDialog*()> make;
        String instruction;
        const char* closeError;
    };
    const Case cases[] = {
        {[&] { return new Display::DisplayTaskDialog(nullptr, u"Task", *controller_, {}); }, u"Abort Task?",
         "DisplayTaskDialog/closeError"},
        {[&] { return new Display::UploadSetupDialog(nullptr, *controller_); }, u"Abort Upload?",
         "UploadSetup/closeError"},
        {[&] { return new Display::ProgramClockDialog(nullptr, *controller_); }, u"Abort Programming?",
         "ProgramClock/closeError"},
        {[&] { return new Display::DownloadSetupDialog(nullptr, *controller_); }, u"Abort?",
         "DownloadSetup/closeError"},
        {[&] { return new Display::UploadFirmwareDialog(nullptr, *controller_); }, u"Abort Upload?",
         "UploadFirmware/closeError"},
        {[&] { return new Display::ObdScanDialog(nullptr, *controller_); }, u"Abort?", "ObdScan/closeError"},
    };
    for (const Case& each : cases) {
        auto* dialog = show(each.make());
        SCOPED_TRACE(zarn::toUtf8(each.instruction));
        EXPECT_EQ(dialog->texts().abortInstruction, each.instruction);
        EXPECT_EQ(dialog->texts().closeErrorHelpId, each.closeError);
        // The start icon differs by dialog, the other four are the same for all. A name with no
        // picture behind it gives an icon that tests false, and the message names it.
        for (const String& icon : {dialog->texts().startIcon, String(u"tick.png"), String(u"error.png"),
                                   String(u"cross.png"), String(u"warning.48x48.png")})
            EXPECT_TRUE(gw::Icon(zarn::findThemedResource(icon).source())) << zarn::toUtf8(icon);
        dialog->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(DeviceTaskDialogTest, FirmwareUploadNeedsAnExistingFile)
{
    auto* dialog = show(new Display::UploadFirmwareDialog(nullptr, *controller_));
    // A row is selected first, so the missing file is the only thing left that can stop the start.
    selectFirstRow(*dialog);
    dialog->setFirmwarePath(at("missing.bin"));
    EXPECT_FALSE(dialog->firmwareFileExists());
    const int suppressed = gw::messageBoxSuppressCount();
    // While the count is above zero a message box does not wait for a user; its text can be read
    // back through automationLastError. The old count is put back right after the start.
    ++gw::messageBoxSuppressCount();
    dialog->onStart();
    gw::messageBoxSuppressCount() = suppressed;
    EXPECT_EQ(gw::msgbox::automationLastError(), u"Selected firmware file does not exist");
    // The check comes before a task is made, so the user stays on the options page and can pick
    // another file.
    EXPECT_EQ(dialog->task(), nullptr);
    EXPECT_EQ(dialog->pages()->currentPage(), dialog->optionsPage());
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "UploadFirmwareDialog"));
}

// The picker's path comes back from the settings, also when its folder is
// gone; the start needs a file that exists, and says which way it does not.
TEST_F(DeviceTaskDialogTest, FirmwarePathsAreKeptAndChecked)
{
    zarn::MemorySettings settings;
    zarn::setAppUserSettingsSource([&settings]() -> zarn::ISettings* { return &settings; });
    { std::ofstream(dir_ / "VX-1.2.3.bin") << "firmware"; }
    struct Case {
        const char* name;
        String path;
        String told;
        bool starts;
    };
    const Case cases[] = {
        {"none chosen", u"", u"No firmware file selected", false},
        {"folder gone", at("gone/VX-1.2.3.bin"), u"Selected firmware file does not exist", false},
        {"file there", at("VX-1.2.3.bin"), u"", true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Must be stored before the dialog is built, since the dialog fills its picker from the
        // settings as it opens.
        settings.setValue(u"UploadFirmwareOptions/filename", zarn::Variant(each.path));
        // Lists the display again for each case: pumping in the previous one may have let a
        // refresh through, which empties the list.
        listDisplay();
        auto* dialog = show(new Display::UploadFirmwareDialog(nullptr, *controller_));
        EXPECT_EQ(dialog->firmwarePath(), each.path) << "the stored path fills the picker";
        selectFirstRow(*dialog);
        // Without this the message of the previous case would still be there, and "file there"
        // expects an empty one.
        gw::msgbox::clearAutomationLastError();
        ++gw::messageBoxSuppressCount();
        dialog->startUpload();
        --gw::messageBoxSuppressCount();
        EXPECT_EQ(gw::msgbox::automationLastError(), each.told);
        EXPECT_EQ(dialog->task() != nullptr, each.starts);
        EXPECT_EQ(dialog->pages()->currentPage() == dialog->progressPage(), each.starts);
        if (dialog->task()) {
            EXPECT_EQ(dialog->task()->info().title, u"Upload firmware");
        }
        // A path typed now is what the next dialog shows.
        dialog->setFirmwarePath(at("typed.bin"));
        // Lets a started upload end before its window goes. In the two refused cases there is no
        // task, so this returns at the first check.
        runUntil([&] { return dialog->task() == nullptr; });
        dialog->Destroy();
        zarn::test::drainEvents();
        // Expects typed.bin in all three cases, also after a refused start: keeping the path does
        // not depend on an upload.
        EXPECT_EQ(settings.value(u"UploadFirmwareOptions/filename", zarn::Variant()).toString(), at("typed.bin"));
    }
    zarn::setAppUserSettingsSource(nullptr);
}

// The download dialog with its start step open to the test.
class TestDownloadDialog : public Display::DownloadSetupDialog {
public:
    using DownloadSetupDialog::beforeStart;
    using DownloadSetupDialog::DownloadSetupDialog;
    using DownloadSetupDialog::taskEnded;
};

TEST_F(DeviceTaskDialogTest, DownloadedSetupIsSavedWithTheUsersNotes)
{
    std::vector<Display::DownloadSaveRequest> asked;
    Display::DownloadSetupHooks hooks;
    hooks.tempFileName = [&](const String&) { return at("download.tmp"); };
    // Plays the save dialog. The copy is taken before the request is changed, so asked holds what
    // the dialog proposed, and the fields set below are the user's choice.
    hooks.chooseTarget = [&](wxWindow*, Display::DownloadSaveRequest& request) {
        asked.push_back(request);
        request.chosenPath = at("chosen.zvs");
        request.notes = u"from the display";
        return true;
    };
    auto* dialog = show(new TestDownloadDialog(nullptr, *controller_, hooks));
    // Fixes the temporary path through the hook; downloadPath() is used only after it.
    ASSERT_TRUE(dialog->beforeStart());
    {
        // The test writes the file the download task would have left, a readable store without a
        // notes item.
        Opalite5::Session download;
        OP5_appendItems(download.root(), 23, 1);
        ASSERT_EQ(download.saveToFile(dialog->downloadPath()), 0u);
    }
    ASSERT_TRUE(dialog->saveDownloadedSetup());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].fileName.substr(0, 6), u"setup.");
    EXPECT_EQ(dialog->savedPath(), at("chosen.zvs"));

    Opalite5::Session saved;
    // The parameters carry only the address of the characters, so the string needs a name and must
    // outlive open().
    const std::u16string path(at("chosen.zvs"));
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(path.c_str()));
    ASSERT_EQ(saved.open(&params), 0u);
    OP5_ITEM notes = OP5_getItem(saved.root(), 138, 0);
    ASSERT_NE(notes, nullptr) << "a notes item is added when there was none";
    EXPECT_EQ(Opalite5::getStringValue(notes, 1135), u"from the display");
}

TEST_F(DeviceTaskDialogTest, AFailedDownloadSaveLeavesTheChosenFileAsItWas)
{
    int asked = 0;
    // The hook reads this by reference at each call, so giving it a new value later in the test
    // sends the next save elsewhere.
    String target = at("precious.zvs");
    Display::DownloadSetupHooks hooks;
    hooks.tempFileName = [&](const String&) { return at("download.tmp"); };
    hooks.chooseTarget = [&](wxWindow*, Display::DownloadSaveRequest& request) {
        ++asked;
        request.chosenPath = target;
        return true;
    };
    auto* dialog = show(new TestDownloadDialog(nullptr, *controller_, hooks));
    ASSERT_TRUE(dialog->beforeStart());
    { std::ofstream(dir_ / "precious.zvs") << "the user's own setup"; }
    // Opens the file anew at each call, so it shows what is on disk at that moment.
    const auto precious = [&] {
        std::ifstream in(dir_ / "precious.zvs");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // A download the store cannot read is never written anywhere.
    { std::ofstream(dir_ / "download.tmp") << "OPALITE but cut short"; }
    try {
        dialog->saveDownloadedSetup();
        ADD_FAILURE() << "a corrupt download was saved";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), u"Failed to read downloaded file - it may be corrupted");
    }
    // The download is read before the user is asked, so a broken one costs them no choice of a
    // file name.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(precious(), "the user's own setup");

    // A target that cannot be replaced keeps what it held; the download stays.
    {
        Opalite5::Session download;
        OP5_appendItems(download.root(), 23, 1);
        ASSERT_EQ(download.saveToFile(dialog->downloadPath()), 0u);
    }
    // A folder with something in it cannot be replaced by a file, whatever rights the test runs
    // with; a read-only file would not stop every user.
    std::filesystem::create_directories(dir_ / "folder" / "inside");
    target = at("folder");
    {
        zarn::test::ScopedMemoryLogger log;
        try {
            dialog->saveDownloadedSetup();
            ADD_FAILURE() << "saving over a folder succeeded";
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(e.message(), u"Failed to save downloaded file - is the target file read-only?");
        }
        // The store's status code goes to the log, which is flushed at once.
        std::vector<std::string> saveErrors;
        for (const std::string& line : log.lines())
            if (line.find("File save error: ") != std::string::npos)
                saveErrors.push_back(line);
        ASSERT_EQ(saveErrors.size(), 1u);
        // Zero is what saveToFile returns when it worked, so a logged code that begins with 0
        // would not describe a failure.
        EXPECT_EQ(saveErrors[0].find("File save error: 0"), std::string::npos) << saveErrors[0];
        EXPECT_GE(log.flushes(), 1);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder" / "inside"));
    // saveDownloadedSetup by itself leaves the temporary file after a failure, so the download is
    // not lost here. Its removal belongs to the end of the task, which the next test goes through.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "download.tmp"));
    EXPECT_EQ(dialog->savedPath(), String());
}

// The temporary download never stays: not after a saved, a cancelled or a
// failed save, not after a failed or aborted task, not after the dialog
// closed under a running task. The result line tells the whole outcome.
TEST_F(DeviceTaskDialogTest, TheTemporaryDownloadGoesInEveryOutcome)
{
    enum class Save { Chosen, Cancelled, Unreadable };
    const struct {
        const char* what;
        Display::Error end;
        Save save;
        // What taskEnded must return. A save the user cancelled still gives true, because the
        // download itself worked; a save that failed gives false.
        bool counted;
        std::vector<const char*> lines;
        // Text that must not be in the log, or null for no such check. It catches a success line
        // written next to the real outcome.
        const char* never;
    } cases[] = {
        {"saved", Display::Error(), Save::Chosen, true, {"Download setup completed successfully"}, nullptr},
        {"save cancelled", Display::Error(), Save::Cancelled, true,
         {"The downloaded setup was not saved: the save was cancelled."}, "completed successfully"},
        {"save failed", Display::Error(), Save::Unreadable, false,
         {"Download setup failed", "Failed to read downloaded file - it may be corrupted"}, "completed successfully"},
        {"task failed", Display::Error(Display::Error::Failed), Save::Chosen, false, {"Download setup failed"},
         nullptr},
        {"task aborted", Display::Error(Display::Error::Aborted), Save::Chosen, false, {"Download setup aborted"},
         nullptr},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, so a file left by one case cannot be taken for that of the
        // next.
        const std::string temp = "dlsetup-" + std::to_string(++serial) + ".tmp";
        Display::DownloadSetupHooks hooks;
        hooks.tempFileName = [&](const String&) { return at(temp.c_str()); };
        hooks.chooseTarget = [&](wxWindow*, Display::DownloadSaveRequest& request) {
            request.chosenPath = at(("saved-" + std::to_string(serial) + ".zvs").c_str());
            return c.save != Save::Cancelled;
        };
        auto* dialog = show(new TestDownloadDialog(nullptr, *controller_, hooks));
        ASSERT_TRUE(dialog->beforeStart());
        if (c.save == Save::Unreadable) {
            std::ofstream(dir_ / temp) << "OPALITE but cut short";
        } else {
            Opalite5::Session download;
            OP5_appendItems(download.root(), 23, 1);
            ASSERT_EQ(download.saveToFile(dialog->downloadPath()), 0u);
        }
        // As the dialog follows its task: its own end first, then the page's.
        auto task = std::make_shared<HeldTask>(controller_->makeTaskArgs(u"Download setup"));
        // Starts as the opposite of what is expected, so the check below also fails if the handler
        // never runs.
        bool counted = !c.counted;
        // Connected before setJob so that it runs ahead of the page's own handler: the save has to
        // be settled before the page writes the result line.
        task->finished.connect([&] { counted = dialog->taskEnded(task->state().load()); });
        dialog->progressPage()->setJob(task);
        task->end(c.end);
        EXPECT_EQ(counted, c.counted);
        EXPECT_FALSE(std::filesystem::exists(dir_ / temp));
        const String log = gw::fromWx(dialog->progressPage()->log().GetValue());
        for (const char* line : c.lines)
            EXPECT_NE(log.find(zarn::fromUtf8(line)), String::npos) << zarn::toUtf8(log);
        if (c.never != nullptr) {
            EXPECT_EQ(log.find(zarn::fromUtf8(c.never)), String::npos) << zarn::toUtf8(log);
        }
        dialog->Destroy();
        zarn::test::drainEvents();
    }

    // Closed while the download still runs: the file goes with the dialog.
    Display::DownloadSetupHooks hooks;
    hooks.tempFileName = [&](const String&) { return at("dlsetup-running.tmp"); };
    auto* dialog = show(new TestDownloadDialog(nullptr, *controller_, hooks));
    ASSERT_TRUE(dialog->beforeStart());
    std::ofstream(dir_ / "dlsetup-running.tmp") << "part of a download";
    // The dialog goes without taskEnded having been called, so here the removal of the file rests
    // on its destruction alone.
    dialog->Destroy();
    zarn::test::drainEvents();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "dlsetup-running.tmp"));
}

} // namespace

// "Download" follows the device grid's selection while the options page is
// shown; on the progress page a selection change leaves it as it is.
struct DownloadButtonCase {
    const char* name;
    bool onProgressPage;
    bool selectedBefore;
    bool enabledBefore;
    bool selectAfter;
    bool enabledAfter;
};

class DownloadButtonRuleTest : public DeviceTaskDialogTest,
                               public ::testing::WithParamInterface<DownloadButtonCase> {};

TEST_P(DownloadButtonRuleTest, DownloadFollowsTheSelectionOnlyOnTheOptionsPage)
{
    const DownloadButtonCase& c = GetParam();
    auto* dialog = show(new Display::DownloadSetupDialog(nullptr, *controller_));
    EXPECT_EQ(dialog->startButton()->GetLabel(), "Download");
    auto* list = dialog->optionsPage()->deviceList()->list();
    // An empty ModelSelection clears the row, so each case sets its starting state and does not
    // rely on the one the list opens with.
    list->select(c.selectedBefore ? zarn::ModelSelection(zarn::ModelIndex(0, 0)) : zarn::ModelSelection());
    zarn::test::drainEvents();
    if (c.onProgressPage)
        dialog->pages()->setCurrentPage(dialog->progressPage());
    // Set by hand after the selection and the page change, both of which may have moved the
    // button. What is seen at the end then comes from the second selection change alone.
    dialog->startButton()->Enable(c.enabledBefore);

    list->select(c.selectAfter ? zarn::ModelSelection(zarn::ModelIndex(0, 0)) : zarn::ModelSelection());
    zarn::test::drainEvents();
    EXPECT_EQ(dialog->startButton()->IsEnabled(), c.enabledAfter);
}

// Two cases for each page. On the options page the button ends up as the selection says; on the
// progress page enabledAfter equals enabledBefore although the selection changed. The names become
// part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rule, DownloadButtonRuleTest,
    ::testing::Values(DownloadButtonCase{"options_select_enables", false, false, false, true, true},
                      DownloadButtonCase{"options_clear_disables", false, true, true, false, false},
                      DownloadButtonCase{"progress_clear_keeps_enabled", true, true, true, false, true},
                      DownloadButtonCase{"progress_select_keeps_disabled", true, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });
