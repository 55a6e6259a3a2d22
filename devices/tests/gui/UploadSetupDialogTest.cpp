// The setup upload dialog on the simulated display over TCP: the start rule,
// the kept option, the prompts before the task, the close prompt's answers
// with the task held mid-transfer, and the marks at the end. The export is a
// stand-in that writes a binary of known bytes.
#include "devices/gui/UploadSetupDialog.h"

#include <gtest/gtest.h>

#include "DeviceDialogTestSupport.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include "devices/detect/DeviceModel.h"
#include "devices/controller/DriverController.h"
#include "devices/gui/DeviceListUI.h"
#include "devices/gui/TaskProgressPage.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/simdisplay/SimUploadHold.h"
#include "devices/simdisplay/SimLinkFactory.h"
#include "devices/testing/FakeDriver.h"
#include "setup/document/SetupModel.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/os/Files.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

using zarn::String;
namespace gw = zarn::gui::wx;
using Display::simdisplay::SimDisplay;

// Used both for the simulated display's model and for the setup the fixture creates, so the two
// agree on the type.
constexpr uint16_t kUploadDialogType = 1;
// Request codes as they stand in the first field of a request's header: the exported binary, the
// saved setup file and the erasing of an old copy of it.
constexpr int kUploadSetupCode = 2;
constexpr int kUploadOriginalCode = 15;
constexpr int kEraseOriginalCode = 17;

// The simulated display's model: the setups' type, no logger.
class UploadDialogModel : public Display::testing::FakeDriverInfo {
public:
    uint16_t type() const override { return kUploadDialogType; }
};

// Every question answered as set; the questions asked, in order.
class UploadDialogDelegate : public Display::DriverControllerDelegate {
public:
    int requireSavedSetup(const Display::TaskInfo&) override
    {
        // Thrown before ask() runs, so a failed save leaves no "save" entry in the list of
        // questions.
        if (saveFails)
            throw zarn::Exception(u"The setup could not be saved.");
        return ask("save", savedAnswer);
    }
    // The tests expect no question about the log. It is still recorded, so if it were asked it
    // would show up in the compared list.
    int confirmLogErase(const Display::TaskInfo&) override { return ask("log", 2); }
    int confirmDisplayTypeMismatch(const Display::TaskInfo&, const Display::DeviceInfo&, uint16_t) override
    {
        return ask("type", 2);
    }
    int offerFirmwareUpdate(const Display::TaskInfo&, const Display::DeviceInfo&, const FirmwareFile&) override
    {
        return ask("firmware", 3);
    }
    int confirmFirmwareUpdate(const Display::TaskInfo&, const Display::DeviceInfo&, const FirmwareFile&) override
    {
        return ask("firmware", 2);
    }
    int confirmMemoryUse(const Display::TaskInfo&, uint64_t, uint64_t) override { return ask("memory", 2); }
    int onObdScanComplete(const Display::TaskInfo&, const String&) override { return ask("obd", 2); }
    int requireOpenSetup(const Display::TaskInfo& info) override
    {
        // The answer follows the task's setup: 1 without one, which stops the upload, and 2 with
        // one, which lets it go on.
        return ask("open", info.setup ? 2 : 1);
    }
    int autoSaveLockedSetupWhenProgramming(const Display::TaskInfo&) override { return ask("locked", lockedAnswer); }

    int ask(const char* what, int answer)
    {
        // The tests compare this list exactly, order included, and clear it where one test starts
        // several uploads.
        asked.push_back(what);
        return answer;
    }
    std::vector<std::string> asked;
    int savedAnswer = 2;
    // This answer lets the upload go on; the declined case sets 5101 instead.
    int lockedAnswer = 5117;
    bool saveFails = false;
};

// Runs the real dialog and controller against a simulated display. SetUp points the settings, the
// temp file names and the export at this object, and TearDown takes them back, since they are
// global and would otherwise reach into a dead fixture.
class UploadSetupDialogTest : public zarn::test::WxAppTest<testing::Test> {
protected:
    void SetUp() override
    {
        devices_gui_test::fileDeviceDialogIcons();
        zarn::Thread::setMainThread();
        // The kept option lands in memory, so each test starts without it and the user's own
        // settings stay untouched.
        zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return &settings_; });
        // Counted up before use: the first name is temp-1.tmp, the next temp-2.tmp, all within the
        // test's own directory.
        Display::installUploadTempFileName([this] { return dir_.at("temp-" + std::to_string(++temps_) + ".tmp"); });
        // The bytes are taken from binary_ when the export runs, so a test may replace them at any
        // point before it starts the upload.
        Display::installUploadSetupExport([this](const Display::ExportSetupParams&) {
            Display::ExportedSetupInfo info;
            info.binaryFile = Display::uploadTempFileName();
            zarn::writeFileBytes(info.binaryFile, binary_.data(), binary_.size());
            info.binarySize = binary_.size();
            return std::make_tuple(Display::Error(), info);
        });
        controller_ = std::make_unique<Display::DriverController>(nullptr, &delegate_);
        // Needs the controller made above, because the display is announced through its device
        // model.
        useNewDisplay(true);
        setup_ = SetupModel::createNew(kUploadDialogType);
        // Saved to a real file because a later test reads it back and compares it with what the
        // display received.
        ASSERT_TRUE(setup_->saveAs(dir_.at("open.vx24.zvs")));
        controller_->setSetup(setup_);
    }
    void TearDown() override
    {
        Display::DeviceTaskDialog::promptHook() = nullptr;
        // The dialogs go first because they were given the controller by reference. Destroying a
        // top-level window takes effect in the event loop, hence the drain before the controller
        // is reset.
        for (wxWindow* window : wxTopLevelWindows)
            window->Destroy();
        zarn::test::drainEvents();
        // A test that stopped early may leave the display held; it has to move again before the
        // controller is taken down.
        hold_->release();
        controller_.reset();
        // Messages queued for the main thread are delivered while the fixture's members still
        // exist.
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        // These functions capture the fixture, so they are removed before it is destroyed.
        Display::installUploadSetupExport({});
        Display::installUploadTempFileName({});
        zarn::setAppUserSettingsSource(nullptr);
        zarn::Thread::clearMainThread();
    }

    // A fresh display over its own link, the device list's only row. Links
    // stay until the test ends: a factory the controller still holds uses its own.
    void useNewDisplay(bool keepBytes)
    {
        // The outgoing display may still carry a callback from a hold; it must not fire for a
        // display the test has finished with.
        if (display_)
            display_->setOnInput({});
        display_ = std::make_shared<SimDisplay>();
        // Bytes are kept where a test compares content. The very large uploads pass false and look
        // at the byte counts alone.
        display_->setKeepUploadBytes(keepBytes);
        links_.push_back(Display::simdisplay::makeLink("tcp", display_));
        // The factory is given the link itself, not ownership of it. The vector holds links by
        // pointer, so adding another does not move the earlier ones.
        factory_ =
            std::make_shared<Display::simdisplay::SimLinkFactory>(std::make_shared<UploadDialogModel>(), *links_.back());
        Display::DriverEnumerator::Result found;
        found.factories->push_back(factory_);
        // Reports a finished search with this one factory, so the list has its row without a real
        // search for devices.
        controller_->deviceModel().onUpdateFinished(Display::Error(), found);
    }

    Display::UploadSetupDialog* open()
    {
        // Not modal, so the test keeps control. The window lives until it closes or is destroyed,
        // at the latest in TearDown.
        auto* dialog = new Display::UploadSetupDialog(nullptr, *controller_);
        dialog->Show();
        zarn::test::waitUntil([&] { return dialog->IsShownOnScreen(); });
        return dialog;
    }
    void selectFirstRow(Display::UploadSetupDialog& dialog)
    {
        dialog.optionsPage()->deviceList()->list()->select(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
        // The start button follows the selection through events, so they are handled before the
        // caller looks at it.
        zarn::test::drainEvents();
    }
    // Waits for a condition while delivering what the task's thread queued for the main thread. A
    // plain wait would not pump that queue, and the dialog might never learn that the task ended.
    // Pumping comes before the check, so done() sees the newest state. False means that 30 seconds
    // passed.
    bool runUntil(const std::function<bool()>& done)
    {
        return zarn::test::waitUntil(
            [&] {
                zarn::MessageDelegateServer::instance().manualDispatcher().pump();
                return done();
            },
            std::chrono::seconds(30));
    }
    std::vector<int> uploadCodes() const
    {
        std::vector<int> codes;
        // In order of arrival and for the current display alone; a test that calls useNewDisplay()
        // starts again from an empty list.
        for (const auto& upload : display_->uploads())
            codes.push_back(upload.code);
        return codes;
    }
    std::string uploaded(int code) const
    {
        for (const auto& upload : display_->uploads())
            if (upload.code == code)
                return std::string(upload.bytes.begin(), upload.bytes.end());
        // Differs from an upload without bytes, which gives an empty string.
        return "<none>";
    }
    // Looks through all requests, so it also finds those that carry no upload, such as the erase.
    bool requested(int code) const
    {
        for (const auto& header : display_->requests())
            if (header[0] == code)
                return true;
        return false;
    }
    std::string log(Display::UploadSetupDialog& dialog) const
    {
        return zarn::toUtf8(gw::fromWx(dialog.progressPage()->log().GetValue()));
    }
    // Answers the close prompt with the id after then() ran inside its modal loop.
    void answerPrompt(int answer, std::function<void()> then = {})
    {
        Display::DeviceTaskDialog::promptHook() = [this, answer, then](gw::TaskDialog& prompt) {
            // Noted as the prompt appears, so prompts_ also shows how often the question was
            // asked.
            prompts_.push_back(zarn::toUtf8(gw::fromWx(prompt.instructionLabel()->GetLabel())));
            // then() may let the task or the window end and take the prompt with it; the weak
            // reference turns null in that case and nothing is called on a dead window.
            wxWeakRef<gw::TaskDialog> weak(&prompt);
            // Posted instead of called: EndModal() works only once the modal loop runs, and that
            // starts after this hook has returned.
            wxTheApp->CallAfter([weak, answer, then] {
                if (then)
                    then();
                if (weak)
                    weak->EndModal(answer);
            });
        };
    }

    // Members are destroyed in reverse order, so the directory, being first, outlasts everything
    // that may still use a file in it.
    zarn::test::TempDir dir_{"upload-setup-dialog"};
    zarn::MemorySettings settings_;
    UploadDialogDelegate delegate_;
    std::shared_ptr<SimDisplay> display_;
    std::vector<std::unique_ptr<Display::simdisplay::SimDisplayLink>> links_;
    // Released before the links go: the display's reader may wait on it.
    std::unique_ptr<Display::simdisplay::SimUploadHold> hold_ = std::make_unique<Display::simdisplay::SimUploadHold>();
    std::unique_ptr<Display::DriverController> controller_;
    std::shared_ptr<Display::DriverFactory> factory_;
    // The tests may hand the controller a weak pointer to the setup, so this owner keeps it alive.
    std::shared_ptr<SetupModel> setup_;
    std::string binary_ = "BIN" + std::string(6000, 'b');
    int temps_ = 0;
    std::vector<std::string> prompts_;
};

TEST_F(UploadSetupDialogTest, FrameTextsAndOption)
{
    auto* dialog = open();
    EXPECT_EQ(dialog->GetTitle(), "Upload Setup");
    EXPECT_EQ(dialog->GetName(), "UploadSetupDialog");
    EXPECT_EQ(dialog->startButton()->GetLabel(), "Upload");
    EXPECT_EQ(gw::queryHelpId(dialog->startButton()), "UploadSetup/upload");
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/cancel");
    gw::CheckBox* original = dialog->uploadPage()->uploadOriginalCheckBox();
    EXPECT_EQ(original->GetLabel(), "Upload original setup");
    EXPECT_EQ(original->GetToolTipText(),
              "Stores the original setup in the display for later downloading.  Increases the upload time.");
    EXPECT_EQ(gw::queryHelpId(original), "UploadSetup/uploadOriginal");
    EXPECT_FALSE(original->GetValue()) << "unticked while the setting is missing";
    EXPECT_EQ(dialog->texts().abortInstruction, u"Abort Upload?");
    EXPECT_EQ(dialog->texts().geometryKey, u"UploadSetupDialog/geometry");

    // What the dialog asks of the task: never a file of its own, never raw.
    original->SetValue(true);
    // Just the download option follows the tick; the values checked below are the same whatever
    // the user chose.
    const Display::UploadSetupTaskOptions options = dialog->uploadPage()->uploadOptions();
    EXPECT_TRUE(options.enableSetupDownload);
    EXPECT_TRUE(options.setupFile.empty());
    EXPECT_FALSE(options.rawSetup);
    EXPECT_TRUE(options.rawLoggerSetup.empty());
    EXPECT_TRUE(options.checkFirmwareUpdate);
    EXPECT_FALSE(options.acceptFirmwareUpdate);
    EXPECT_FALSE(options.acceptEraseLog);
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "UploadSetupDialog"));
}

TEST_F(UploadSetupDialogTest, TheOptionIsKeptForTheNextDialog)
{
    auto* first = open();
    first->uploadPage()->uploadOriginalCheckBox()->SetValue(true);
    first->Destroy();
    // Read after the window is really gone, so the test does not care at which moment of its life
    // the choice is stored.
    zarn::test::drainEvents();
    EXPECT_TRUE(settings_.valueForKey(u"UploadSetupOptions/upload_original_setup", zarn::Variant()).toBool());
    auto* second = open();
    EXPECT_TRUE(second->uploadPage()->uploadOriginalCheckBox()->GetValue());
    // Turning it off again matters: the stored true has to be overwritten, not merely left alone.
    second->uploadPage()->uploadOriginalCheckBox()->SetValue(false);
    second->Destroy();
    zarn::test::drainEvents();
    EXPECT_FALSE(open()->uploadPage()->uploadOriginalCheckBox()->GetValue());
}

// Upload works only with a display selected; activating a row starts at once.
TEST_F(UploadSetupDialogTest, UploadNeedsASelectionAndARowActivationStarts)
{
    auto* dialog = open();
    EXPECT_TRUE(dialog->startButton()->IsEnabled()) << "the list's first display comes selected";
    dialog->optionsPage()->deviceList()->list()->select(zarn::ModelSelection());
    zarn::test::drainEvents();
    EXPECT_FALSE(dialog->startButton()->IsEnabled());
    // Called past the disabled button: the method has to check for a display itself, because
    // activating a row gets here without the button.
    dialog->startUpload();
    EXPECT_EQ(dialog->task(), nullptr) << "nothing starts without a display chosen";
    EXPECT_TRUE(delegate_.asked.empty());

    selectFirstRow(*dialog);
    EXPECT_TRUE(dialog->startButton()->IsEnabled());
    // The signal the list sends when a row is activated, emitted directly.
    dialog->optionsPage()->deviceList()->activated.emit();
    ASSERT_NE(dialog->task(), nullptr);
    EXPECT_EQ(dialog->pages()->currentPage(), dialog->progressPage());
    EXPECT_FALSE(dialog->startButton()->IsEnabled());
    // Starting the upload also makes the chosen display the controller's selected one.
    EXPECT_EQ(controller_->selectedFactory(), factory_);
    ASSERT_TRUE(runUntil([&] { return dialog->task() == nullptr; }));
    // The Cancel button's help id tells how things stand: cancel before the start, closeOk after a
    // success, closeError after a failure or an abort. The tests read the outcome from it.
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk") << log(*dialog);

    // Ended: another selection does not offer a second upload.
    dialog->updateUploadButton();
    EXPECT_FALSE(dialog->startButton()->IsEnabled());
}

// Ticked, the saved setup goes after the binary; unticked, the display's old
// copy is erased first. Either way the display holds the exported binary.
TEST_F(UploadSetupDialogTest, TheDisplayGetsTheExportedBinaryAndTheOriginalWhenTicked)
{
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        // A new display for each pass, so the uploads and requests of the first cannot satisfy the
        // checks of the second.
        useNewDisplay(true);
        auto* dialog = open();
        dialog->uploadPage()->uploadOriginalCheckBox()->SetValue(ticked);
        selectFirstRow(*dialog);
        delegate_.asked.clear();
        dialog->startUpload();
        ASSERT_NE(dialog->task(), nullptr);
        ASSERT_TRUE(runUntil([&] { return dialog->task() == nullptr; }));
        EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk") << log(*dialog);
        // The exact list also proves that nothing was asked about the log, the display type, the
        // firmware or the memory.
        EXPECT_EQ(delegate_.asked, (std::vector<std::string>{"open", "save", "locked"}));
        EXPECT_EQ(uploaded(kUploadSetupCode), binary_);
        if (ticked) {
            EXPECT_EQ(uploadCodes(), (std::vector<int>{kUploadSetupCode, kUploadOriginalCode}));
            EXPECT_FALSE(requested(kEraseOriginalCode));
            std::vector<uint8_t> saved;
            zarn::readFileBytes(dir_.at("open.vx24.zvs"), saved);
            const std::string sent = uploaded(kUploadOriginalCode);
            // Has to hold before the comparison below, which skips the first four bytes on both
            // sides.
            ASSERT_EQ(sent.size(), saved.size());
            // The display reads the length from the first word; the rest is the file.
            EXPECT_EQ(sent.substr(4), std::string(saved.begin() + 4, saved.end()));
        } else {
            EXPECT_EQ(uploadCodes(), (std::vector<int>{kUploadSetupCode}));
            EXPECT_TRUE(requested(kEraseOriginalCode));
        }
        const std::string text = log(*dialog);
        EXPECT_NE(text.find("Exporting setup"), std::string::npos) << text;
        // The size comes from the exported file: 3 + 6000 = 6003 bytes, and 6003 / 1024 = 5.86.
        EXPECT_NE(text.find("Programming setup (5.86 KiB)"), std::string::npos) << text;
        if (ticked) {
            EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "UploadSetupDialogDone"));
        }
        dialog->Destroy();
        zarn::test::drainEvents();
    }
}

// A prompt before the task answered with cancel, or a save that fails, makes
// nothing and sends nothing; the dialog stays on its options page, ready again.
TEST_F(UploadSetupDialogTest, ADeclinedPromptLeavesTheDialogChoosing)
{
    // What is set up before the start, then the questions expected and the text of the message
    // box, empty if none may appear.
    struct Case {
        const char* name;
        bool setupOpen;
        int savedAnswer;
        bool saveFails;
        int lockedAnswer;
        std::vector<std::string> asked;
        String told;
    };
    // The questions come in the order open, save, locked, and the first refusal ends them, so each
    // list is the beginning of the full one.
    const Case cases[] = {
        {"no setup open", false, 2, false, 5117, {"open"}, u""},
        {"save cancelled", true, 1, false, 5117, {"open", "save"}, u""},
        {"save failed", true, 2, true, 5117, {"open"}, u"The setup could not be saved."},
        {"locked copy cancelled", true, 2, false, 5101, {"open", "save", "locked"}, u""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // An empty weak pointer stands for having no setup open.
        controller_->setSetup(each.setupOpen ? std::weak_ptr<SetupModel>(setup_) : std::weak_ptr<SetupModel>());
        delegate_.savedAnswer = each.savedAnswer;
        delegate_.saveFails = each.saveFails;
        delegate_.lockedAnswer = each.lockedAnswer;
        delegate_.asked.clear();
        // The last text outlives a case: without this, the message of the failed save would still
        // be there for the case after it.
        gw::msgbox::clearAutomationLastError();
        auto* dialog = open();
        selectFirstRow(*dialog);
        // The box for a failed save would otherwise wait for a click inside startUpload().
        ++gw::messageBoxSuppressCount();
        dialog->startUpload();
        --gw::messageBoxSuppressCount();
        EXPECT_EQ(dialog->task(), nullptr);
        EXPECT_EQ(delegate_.asked, each.asked);
        EXPECT_EQ(gw::msgbox::automationLastError(), each.told);
        EXPECT_EQ(dialog->pages()->currentPage(), dialog->optionsPage());
        EXPECT_TRUE(dialog->startButton()->IsEnabled());
        dialog->Destroy();
        zarn::test::drainEvents();
    }
    // All cases share one display, so a single check after the loop covers them. It rules out
    // every request, not just uploads.
    EXPECT_TRUE(display_->requests().empty()) << "nothing reached the display";
}

TEST_F(UploadSetupDialogTest, WithoutADisplayTheRunnerMakesNothingAndAsksNothing)
{
    Display::DriverEnumerator::Result none;
    // SetUp has already listed a display; an empty search result takes it off the list, and the
    // selection is cleared separately.
    controller_->deviceModel().onUpdateFinished(Display::Error(), none);
    controller_->setDevice(nullptr);
    // The runner is called without a dialog, so its own check is tested. It has to come before the
    // first question, as the empty list below shows.
    EXPECT_EQ(controller_->runUploadSetupTask({}), nullptr);
    EXPECT_TRUE(delegate_.asked.empty());
}

// The task is held with the setup's data arriving; what each way of stopping
// leaves: the window, the task, the mark and what reached the display.
TEST_F(UploadSetupDialogTest, StoppingMidTransfer)
{
    enum class Way { CancelButton, PromptCancel, PromptAbort, PromptAbortAfterTheEnd, EscapeThenCancel };
    // windowStays and prompts are checked right after the stop; cancelled says how the task ends
    // once the display is let go.
    struct Case {
        const char* name;
        Way way;
        bool windowStays;
        bool cancelled;
        std::vector<std::string> prompts;
    };
    // The Cancel button stops the task without a question, while closing the window or pressing
    // Escape asks first. If the task ends while the question stands, there is nothing left to
    // abort and the window closes.
    const Case cases[] = {
        {"Cancel button", Way::CancelButton, true, true, {}},
        {"prompt answered Cancel", Way::PromptCancel, true, false, {"Abort Upload?"}},
        {"prompt answered Abort upload", Way::PromptAbort, true, true, {"Abort Upload?"}},
        {"Abort upload after the task ended", Way::PromptAbortAfterTheEnd, false, false, {"Abort Upload?"}},
        {"Escape, prompt answered Cancel", Way::EscapeThenCancel, true, false, {"Abort Upload?"}},
    };
    // Large enough that the socket's buffers cannot take it all while held.
    binary_ = "BIN" + std::string(24u << 20, 'b');
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        useNewDisplay(false);
        // The previous display may still be waiting on the old hold, so it is let go before the
        // hold is replaced.
        hold_->release();
        hold_ = std::make_unique<Display::simdisplay::SimUploadHold>();
        // Armed before the upload starts, so the binary's transfer cannot slip past it.
        hold_->arm(*display_, kUploadSetupCode);
        prompts_.clear();
        // The previous case's answer may refer to locals of its own pass, so it is dropped before
        // a new dialog opens.
        Display::DeviceTaskDialog::promptHook() = nullptr;
        auto* dialog = open();
        wxWeakRef<wxDialog> weak(dialog);
        selectFirstRow(*dialog);
        dialog->startUpload();
        ASSERT_NE(dialog->task(), nullptr);
        ASSERT_TRUE(runUntil([&] { return hold_->reached(); })) << log(*dialog);

        switch (each.way) {
        case Way::CancelButton: {
            // A click event given straight to the button; no mouse is moved and the window need
            // not be in front.
            wxCommandEvent click(wxEVT_BUTTON, dialog->cancelButton()->GetId());
            click.SetEventObject(dialog->cancelButton());
            dialog->cancelButton()->ProcessWindowEvent(click);
            break;
        }
        case Way::PromptCancel:
            // Set before Close(), because the question comes up inside that call.
            answerPrompt(wxID_CANCEL);
            dialog->Close();
            break;
        case Way::PromptAbort:
            answerPrompt(wxID_ABORT);
            dialog->Close();
            break;
        case Way::PromptAbortAfterTheEnd:
            // Runs while the question is open: the display is let go and the upload runs to its
            // end, and only then is Abort given. The window is tested before the dialog is
            // touched, as it may be gone by then.
            answerPrompt(wxID_ABORT, [&] {
                hold_->release();
                runUntil([&] { return !weak || dialog->task() == nullptr; });
            });
            dialog->Close();
            break;
        case Way::EscapeThenCancel: {
            answerPrompt(wxID_CANCEL);
            // wx offers keys to a dialog through this event first, which is where Escape is
            // caught.
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(dialog);
            dialog->ProcessWindowEvent(escape);
            break;
        }
        }
        zarn::test::drainEvents();
        EXPECT_EQ(prompts_, each.prompts);
        // Everything below uses the dialog, so a wrong result has to end the test here.
        ASSERT_EQ(static_cast<bool>(weak), each.windowStays);
        if (!each.windowStays)
            continue;
        ASSERT_NE(dialog->task(), nullptr) << "the window never lets go of a running task";

        // Until now the task was held, even where a cancel was already asked for; it can end only
        // after this.
        hold_->release();
        ASSERT_TRUE(runUntil([&] { return dialog->task() == nullptr; }));
        const auto uploads = display_->uploads();
        ASSERT_FALSE(uploads.empty());
        if (each.cancelled) {
            EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeError") << log(*dialog);
            // Compared with the full 25165827 bytes of the binary, 3 plus 24 MiB, so the cancel
            // must have taken effect on the way.
            EXPECT_LT(uploads.back().received, binary_.size()) << "the transfer stopped short";
            EXPECT_EQ(uploadCodes(), (std::vector<int>{kUploadSetupCode}));
            if (each.way == Way::PromptAbort) {
                EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "UploadSetupDialogAborted"));
            }
        } else {
            EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk") << log(*dialog);
            // The cancelled question did no harm: as many bytes arrived as the display was told to
            // expect.
            EXPECT_EQ(uploads.back().received, uploads.back().announced);
        }
        // Ended: Cancel closes the window.
        dialog->onCancel();
        zarn::test::drainEvents();
        EXPECT_FALSE(weak);
    }
}

// The task waits for the display after programming it: a cancel can stop
// nothing now. Cancel clicked, or Abort upload in the close box's question,
// leaves the task running and the window says so, once; the wait's own
// result ends the task.
TEST_F(UploadSetupDialogTest, ACancelDuringTheFinalWaitSaysItCannotStopIt)
{
    const std::string note = "Cancel cannot stop the upload now";
    enum class Way { CancelButton, CloseBoxAbort };
    // Each way in one of the themes, for the picture of the note.
    for (const Way way : {Way::CancelButton, Way::CloseBoxAbort}) {
        SCOPED_TRACE(way == Way::CancelButton ? "Cancel button" : "close box, Abort upload");
        const bool dark = way == Way::CloseBoxAbort;
        const zarn::test::ScopedTheme theme(dark);
        // Taken for the whole pass, because the Cancel way clicks with the real pointer at a place
        // on the screen.
        const zarn::test::UiInputLock inputLock;
        useNewDisplay(true);
        hold_->release();
        hold_ = std::make_unique<Display::simdisplay::SimUploadHold>();
        // Holds later than arm() does: the binary is already through, and the display keeps the
        // task waiting to hear that it is ready.
        hold_->armAtReadyWait(*display_);
        prompts_.clear();
        Display::DeviceTaskDialog::promptHook() = nullptr;
        auto* dialog = open();
        // The click goes to a screen position, so the window is first moved to the area meant for
        // input.
        dialog->Move(zarn::test::inputAreaFor(dialog->GetSize()));
        ASSERT_TRUE(zarn::test::activate(*dialog));
        selectFirstRow(*dialog);
        dialog->startUpload();
        ASSERT_NE(dialog->task(), nullptr);
        // The display and the task get there separately, so both are awaited before anything is
        // pressed.
        ASSERT_TRUE(runUntil([&] { return hold_->reached() && dialog->task()->isWaitingForDevice(); })) << log(*dialog);
        ASSERT_NE(log(*dialog).find("Waiting for device."), std::string::npos) << log(*dialog);
        // Without this, a note already in the log would pass for the answer to the press.
        EXPECT_EQ(log(*dialog).find(note), std::string::npos);

        // Pressed twice, as a person does when the first press seems to do nothing.
        for (int press = 0; press < 2; ++press) {
            if (way == Way::CancelButton) {
                wxUIActionSimulator sim;
                zarn::test::InputArrivals arrivals;
                const wxRect cancel = dialog->cancelButton()->GetScreenRect();
                // The middle of the button: one that starts at x = 100 and is 80 wide is clicked
                // at 140.
                ASSERT_TRUE(arrivals.click(sim, wxPoint(cancel.x + cancel.width / 2, cancel.y + cancel.height / 2)));
            } else {
                // Each closing brings up the question anew, so the answer is set again before
                // every Close().
                answerPrompt(wxID_ABORT);
                dialog->Close();
            }
            zarn::test::drainEvents();
        }
        const std::string shown = log(*dialog);
        const std::size_t first = shown.find(note);
        EXPECT_NE(first, std::string::npos) << shown;
        // Searching from one past the first match finds a second note, if there is one.
        EXPECT_EQ(shown.find(note, first + 1), std::string::npos) << "said once: " << shown;
        ASSERT_NE(dialog->task(), nullptr) << "the wait goes on";
        EXPECT_TRUE(zarn::test::saveControlPng(
            *dialog, dark ? "UploadSetupDialogFinalWaitCancel-dark" : "UploadSetupDialogFinalWaitCancel"));

        hold_->release();
        ASSERT_TRUE(runUntil([&] { return dialog->task() == nullptr; })) << log(*dialog);
        // Both presses had no effect on the outcome: the task reports success once the display
        // answers.
        EXPECT_NE(log(*dialog).find("Upload setup completed successfully"), std::string::npos) << log(*dialog);
        EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk");
        EXPECT_EQ(uploaded(kUploadSetupCode), binary_);
        Display::DeviceTaskDialog::promptHook() = nullptr;
        dialog->onCancel();
        zarn::test::drainEvents();
    }
}

// The close box asks "Abort Upload?"; the display drops the line while the
// question stands. The upload fails underneath it: the question goes by
// itself, and the window stays, showing that the upload failed.
TEST_F(UploadSetupDialogTest, TheAbortQuestionGoesWhenTheUploadFailsUnderIt)
{
    // Too large to get through while held, so the task is still sending when the question comes
    // up.
    binary_ = "BIN" + std::string(24u << 20, 'b');
    useNewDisplay(false);
    hold_->release();
    hold_ = std::make_unique<Display::simdisplay::SimUploadHold>();
    hold_->arm(*display_, kUploadSetupCode);
    prompts_.clear();
    auto* dialog = open();
    wxWeakRef<wxDialog> weak(dialog);
    selectFirstRow(*dialog);
    dialog->startUpload();
    ASSERT_NE(dialog->task(), nullptr);
    ASSERT_TRUE(runUntil([&] { return hold_->reached(); })) << log(*dialog);

    bool stoodAfterTheEnd = false;
    // answerPrompt() does not fit here, since it would close the question itself. This hook leaves
    // the question alone and looks whether it goes away.
    Display::DeviceTaskDialog::promptHook() = [&](gw::TaskDialog& prompt) {
        prompts_.push_back(zarn::toUtf8(gw::fromWx(prompt.instructionLabel()->GetLabel())));
        wxWeakRef<gw::TaskDialog> question(&prompt);
        wxTheApp->CallAfter([&, question] {
            Display::simdisplay::SimFaults faults;
            faults.closeAfterInput = 1;
            // Set while the display is still held, so the line drops as soon as it takes input
            // again.
            display_->setFaults(faults);
            hold_->release();
            // This wait runs inside the question's modal loop, so the task ends while the question
            // is still up.
            runUntil([&] { return !weak || dialog->task() == nullptr; });
            // Gives the question the chance to close before it is looked at.
            zarn::test::drainEvents();
            // Gone means either destroyed or no longer modal; both count.
            stoodAfterTheEnd = question && question->IsModal();
            // Answered as the user would, so that a question left standing
            // cannot hold the test.
            if (stoodAfterTheEnd)
                question->EndModal(wxID_CANCEL);
        });
    };
    dialog->Close();
    zarn::test::drainEvents();
    // The hook refers to locals of this test, so it is removed as soon as Close() has returned.
    Display::DeviceTaskDialog::promptHook() = nullptr;
    EXPECT_EQ(prompts_, std::vector<std::string>{"Abort Upload?"});
    EXPECT_FALSE(stoodAfterTheEnd) << "the question outlived the upload";
    ASSERT_TRUE(weak) << "the window stays and shows how the upload ended";
    EXPECT_EQ(dialog->task(), nullptr);
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeError") << log(*dialog);
    // Both pictures show the same finished dialog, repainted after each change of theme.
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        dialog->Refresh();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, dark ? "UploadFailedUnderQuestion-dark"
                                                              : "UploadFailedUnderQuestion-light"));
    }
    // With no task running this closes the window at once; no question is asked any more.
    dialog->onCancel();
    zarn::test::drainEvents();
    EXPECT_FALSE(weak);
}

} // namespace
