/*
 * Tests the prompts, saves and error reports a delegate makes while a device task runs, using real
 * modal dialogs and scratch folders. The fixture builds settings, a frame, the delegate and a
 * catcher; answer() queues replies, the delegate call opens a dialog and blocks, and
 * answerPrompt() records what it shows before ending it with the next reply. Tests then compare
 * the result with the recorded texts, the saved_ count and the setup's state. Silent modes are
 * reached through process-wide flags and a suppress counter, which must be put back. TearDown also
 * fails a test that queued more replies than prompts shown.
 */
#include "files/UserTaskDelegate.h"

#include <gtest/gtest.h>

#include "TaskDialogCatcher.h"
#include "zarn/os/Files.h"

#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <filesystem>
#include <stdexcept>

#include "devices/controller/DriverController.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/service/Task.h"
#include "frame/ControllerUserDelegate.h"
#include "settings/UserSettings.h"
#include "setup/document/SetupFileTypes.h"
#include "setup/document/SetupModel.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

#include "../startup/ProgramPicturesTest.h"

using zarn::String;
using namespace vantic::files;
using Result = UserTaskDelegate::Result;

namespace {

// What a prompt showed: its texts and its buttons in order (id, label, note).
struct ShownPrompt {
    std::string title;
    std::string instruction;
    std::string content;
    std::vector<std::tuple<int, std::string, std::string>> elements;
    // Whether the dialog has a check box, not whether it is ticked.
    bool verification = false;
};

// An answer: the id that ends the prompt (0 closes it by its close box) and
// whether the check box is ticked first.
struct PromptAnswer {
    // With these defaults {wxID_CANCEL} means that button with the box left alone.
    int id = wxID_OK;
    bool tick = false;
};

// A driver with its optional abilities switched off, enough for prompts that need little more than
// the display's name.
class TestDriverInfo : public Display::DriverInfo {
public:
    TestDriverInfo() : DriverInfo(0x1209, 1, u"VX24") {}
    bool setupSizeInHeader() const override { return false; }
    bool modelFlag3() const override { return false; }
    bool isLogger() const override { return false; }
    bool usesSecondRecordTable(const Display::DeviceInfo&) const override { return false; }
    bool isAutoSelectable() const override { return false; }
    std::vector<String> firmwarePrefixes() const override { return {}; }
    std::vector<String> obdAppletPrefixes() const override { return {}; }
    bool hasDeviceInfo() const override { return true; }
    // The same type modifiedSetup() uses by default.
    uint16_t type() const override { return 1; }
    bool supportsVectorFonts(const Display::DeviceInfo&, NumberPair) const override { return false; }
    NumberPair trackDbVersion(const Display::DeviceInfo&) const override { return {}; }
    int family() const override { return 0; }
};

class UserTaskDelegateTest : public ProgramPicturesTest, public zarn::test::TempDir {
protected:
    UserTaskDelegateTest() : zarn::test::TempDir("user-task-delegate") {}

    void SetUp() override
    {
        // Kept so that TearDown can put back the override of whoever ran before.
        previousDocuments_ = zarn::documentsOverride();
        zarn::documentsOverride() = at("documents");
        // Set before the settings object is built, so that it works on the scratch file and not on
        // the user's own settings.
        zarn::Settings::setDefaultPath(at("user_settings.xml"));
        settings_ = std::make_unique<vantic::settings::UserSettings>();
        // The source hands out a plain pointer while the fixture keeps ownership, so it has to be
        // cleared before settings_ goes.
        zarn::setAppUserSettingsSource([this] { return settings_.get(); });
        frame_ = new wxFrame(nullptr, wxID_ANY, "main");
        frame_->Show();
        // The delegate asks this function for the window of a task; the tests use one frame for
        // them all.
        delegate_ = std::make_unique<DefaultUserTaskDelegate>([this](const Display::TaskInfo&) { return frame_; });
        // Counts the saves that were announced, so a test can tell a real save from a result that
        // merely says Continue.
        delegate_->setupSaved.connect([this](std::shared_ptr<SetupModel>) { ++saved_; });
        catcher_ = std::make_unique<TaskDialogCatcher>(
            [this](zarn::gui::wx::TaskDialog* dialog) { answerPrompt(dialog); });
        fileOperationFlags() = kInteractiveFileOperations;
        // The last error is process-wide, and text from an earlier test could satisfy a comparison
        // here.
        zarn::gui::wx::msgbox::clearAutomationLastError();
    }
    void TearDown() override
    {
        // Its handler captures this fixture, so it must be gone before the members it uses are
        // torn down.
        catcher_.reset();
        setBrowseSetupRunner(nullptr);
        fileOperationFlags() = kInteractiveFileOperations;
        // The delegate's window function returns frame_, so the delegate goes before the frame.
        delegate_.reset();
        frame_->Destroy();
        zarn::setAppUserSettingsSource(nullptr);
        settings_.reset();
        zarn::Settings::setDefaultPath(String());
        zarn::documentsOverride() = previousDocuments_;
        // Covers the replies of the latest answer() call, since that call starts the count again.
        // A test that expects no prompt and queues nothing passes with 0 and 0.
        EXPECT_EQ(answered_, answers_.size()) << "prompts expected but not shown";
        ProgramPicturesTest::TearDown();
    }

    // May be called several times in a test: afterwards shown_[0] is the first prompt since this
    // call.
    void answer(std::vector<PromptAnswer> answers)
    {
        answers_ = std::move(answers);
        answered_ = 0;
        shown_.clear();
    }

    // Without an argument the task has no setup, which stands for "no setup open".
    Display::TaskInfo task(std::shared_ptr<SetupModel> setup = {}) const
    {
        Display::TaskInfo info;
        info.title = u"Upload Setup";
        info.setup = std::move(setup);
        return info;
    }

    // The setup is new and has no file yet, so tests that need a saved one must save it first.
    std::shared_ptr<SetupModel> modifiedSetup(uint16_t type = 1)
    {
        auto setup = SetupModel::createNew(type);
        // Editing the notes is what marks the setup as modified; the check below guards that
        // assumption.
        setup->setNotes(u"edited");
        EXPECT_TRUE(setup->isModified());
        return setup;
    }

    // With false the display names no firmware version, the state of a legacy bootloader.
    Display::DeviceInfo device(bool reportsVersion = true) const
    {
        Display::DeviceInfo info;
        info.identity = reportsVersion ? "VX24    01x05" : "VX24    N0";
        info.firmwareVersion = reportsVersion ? "01x05" : "";
        info.driverInfo = std::make_shared<TestDriverInfo>();
        return info;
    }

    // Newer than the 01x05 that device() reports, so offering it makes sense.
    FirmwareFile firmware() const { return {"VX24", NumberPair("01x07"), u"/fw/vx24.bin"}; }

    // Runs inside the dialog's modal loop through the catcher. It copies the texts out first,
    // because the dialog may be gone once the delegate call returns to the test.
    void answerPrompt(zarn::gui::wx::TaskDialog* dialog)
    {
        ShownPrompt prompt;
        prompt.title = dialog->GetTitle().ToStdString();
        prompt.instruction = dialog->instructionLabel() ? dialog->instructionLabel()->GetLabel().ToStdString() : "";
        prompt.content = dialog->contentLabel() ? dialog->contentLabel()->GetLabel().ToStdString() : "";
        prompt.verification = dialog->checkBox() != nullptr;
        for (wxControl* element : dialog->elements()) {
            std::string label = element->GetLabel().ToStdString();
            std::string note;
            // A task button's label and note are read from its parameters; another control gives
            // its plain label and an empty note.
            if (auto* link = dynamic_cast<zarn::gui::wx::TaskButton*>(element)) {
                label = zarn::toUtf8(link->parameters().label);
                note = zarn::toUtf8(link->parameters().note);
            }
            prompt.elements.emplace_back(element->GetId(), label, note);
        }
        // Stored before the reply is looked up, so the prompt is on record even when it is left
        // open.
        shown_.push_back(prompt);
        if (!pngName_.empty())
            zarn::test::saveControlPng(*dialog, pngName_);
        // One name gives one picture: the next prompt is not saved unless the test sets a name
        // again.
        pngName_.clear();
        // The prompt is recorded but not answered, so something else has to end its modal loop.
        if (leaveOpen_)
            return;
        ASSERT_LT(answered_, answers_.size()) << "more prompts than answers: " << prompt.instruction;
        const PromptAnswer reply = answers_[answered_++];
        // The box is touched only for a ticking reply, since some prompts have none.
        if (reply.tick)
            dialog->checkBox()->SetValue(true);
        // Close() takes the path of the close box, leaving it to the dialog which id it ends with.
        if (reply.id == 0)
            dialog->Close();
        else
            dialog->EndModal(reply.id);
    }


    String previousDocuments_;
    std::unique_ptr<vantic::settings::UserSettings> settings_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<DefaultUserTaskDelegate> delegate_;
    std::unique_ptr<TaskDialogCatcher> catcher_;
    std::vector<PromptAnswer> answers_;
    size_t answered_ = 0;
    std::vector<ShownPrompt> shown_;
    std::string pngName_;
    bool leaveOpen_ = false;
    int saved_ = 0;
};

// A dialog closed without a choice; the tests expect it to count as Cancel.
const PromptAnswer kClosed{0, false};

TEST_F(UserTaskDelegateTest, EachConfirmationContinuesOnlyOnItsAffirmativeAnswer)
{
    struct Case {
        const char* prompt;
        PromptAnswer answer;
        Result expected;
    };
    // An id that a prompt does not offer must count as Cancel as well. wxID_IGNORE means Skip for
    // the offer, but Cancel for the erase and require prompts. None of the replies ticks the box,
    // so the erase prompt is not turned off part way through the table.
    const std::vector<Case> cases = {
        {"erase", {wxID_OK}, Result::Continue},         {"erase", {wxID_CANCEL}, Result::Cancel},
        {"erase", kClosed, Result::Cancel},             {"erase", {wxID_IGNORE}, Result::Cancel},
        {"mismatch", {wxID_OK}, Result::Continue},      {"mismatch", {wxID_CANCEL}, Result::Cancel},
        {"mismatch", kClosed, Result::Cancel},          {"mismatch", {wxID_NO}, Result::Cancel},
        {"offer", {wxID_OK}, Result::Continue},         {"offer", {wxID_IGNORE}, Result::Skip},
        {"offer", {wxID_CANCEL}, Result::Cancel},       {"offer", kClosed, Result::Cancel},
        {"offer", {wxID_NO}, Result::Cancel},           {"require", {wxID_OK}, Result::Continue},
        {"require", {wxID_CANCEL}, Result::Cancel},     {"require", kClosed, Result::Cancel},
        {"require", {wxID_IGNORE}, Result::Cancel},     {"memory", {wxID_OK}, Result::Continue},
        {"memory", {wxID_CANCEL}, Result::Cancel},      {"memory", kClosed, Result::Cancel},
        {"memory", {wxID_YES}, Result::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prompt) + " answered " + std::to_string(c.answer.id));
        answer({c.answer});
        const std::string which = c.prompt;
        Result result = Result::Cancel;
        if (which == "erase")
            result = delegate_->confirmLogErase(task());
        else if (which == "mismatch")
            result = delegate_->confirmDisplayTypeMismatch(task(), device(), 1);
        else if (which == "offer")
            result = delegate_->offerFirmwareUpdate(task(), device(), firmware());
        else if (which == "require")
            result = delegate_->confirmFirmwareUpdate(task(), device(), firmware());
        else
            result = delegate_->confirmMemoryUse(task(), 2048, 1024);
        EXPECT_EQ(result, c.expected);
        // Exactly one prompt came up; a result given without asking would leave this at 0.
        EXPECT_EQ(answered_, 1u);
    }
}

TEST_F(UserTaskDelegateTest, LogErasePromptIsTurnedOffOnlyByErasingWithTheBoxTicked)
{
    pngName_ = "task-log-erase";
    // Two replies for three calls: if the last call prompted, answerPrompt() would run out of
    // replies and fail the test.
    answer({{wxID_CANCEL, true}, {wxID_OK, true}});
    EXPECT_EQ(delegate_->confirmLogErase(task()), Result::Cancel);
    // The default is true, so this also holds when the key was not stored. Ticking the box and
    // then cancelling must not turn the prompt off.
    EXPECT_TRUE(settings_->valueForKey(u"ShowLogEraseMessages", zarn::Variant(true)).toBool());
    EXPECT_EQ(delegate_->confirmLogErase(task()), Result::Continue);
    // Here the default is the opposite of the expected value, so the key must really have been
    // stored.
    EXPECT_FALSE(settings_->valueForKey(u"ShowLogEraseMessages", zarn::Variant(true)).toBool());
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].title, "Upload Setup");
    EXPECT_EQ(shown_[0].instruction, "Logged data will be erased");
    EXPECT_EQ(shown_[0].content, "This operation will erase all logged data from the device.  Continue?");
    EXPECT_TRUE(shown_[0].verification);
    ASSERT_EQ(shown_[0].elements.size(), 2u);
    EXPECT_EQ(shown_[0].elements[0], std::make_tuple(int(wxID_OK), std::string("Erase Log"),
                                                     std::string("Erase the log and continue.")));
    EXPECT_EQ(std::get<0>(shown_[0].elements[1]), wxID_CANCEL);
    // Off for good: no prompt.
    EXPECT_EQ(delegate_->confirmLogErase(task()), Result::Continue);
}

TEST_F(UserTaskDelegateTest, MismatchNamesTheSetupTypeWhenTheTableKnowsIt)
{
    // Taken from the table itself, so the test does not depend on which type comes first.
    const DisplayTypeRow& row = displayTypeTable().front();
    answer({{wxID_OK}, {wxID_OK}});
    delegate_->confirmDisplayTypeMismatch(task(), device(), row.typeId);
    // Stands for a type the table does not hold; the sentence then leaves the name out instead of
    // showing a gap.
    delegate_->confirmDisplayTypeMismatch(task(), device(), 0xfffe);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].instruction, "The display type does not match the setup");
    EXPECT_EQ(shown_[0].content, "The " + zarn::toUtf8(row.name) + " setup may not be compatible with the VX24 display.");
    EXPECT_EQ(shown_[1].content, "The setup may not be compatible with the VX24 display.");
    EXPECT_EQ(std::get<1>(shown_[0].elements[0]), "Continue Anyway");
}

TEST_F(UserTaskDelegateTest, FirmwarePromptsNameVersionsExceptForALegacyBootloader)
{
    pngName_ = "task-firmware-offer";
    answer({{wxID_OK}, {wxID_OK}, {wxID_OK}});
    delegate_->offerFirmwareUpdate(task(), device(), firmware());
    delegate_->confirmFirmwareUpdate(task(), device(), firmware());
    // This display reports no version, so the note about the current version must stay empty.
    delegate_->confirmFirmwareUpdate(task(), device(false), firmware());
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_EQ(shown_[0].instruction, "Firmware update available");
    // The button names the version offered, 01x07, and its note the version installed, 01x05.
    EXPECT_EQ(shown_[0].elements[0],
              std::make_tuple(int(wxID_OK), std::string("Update VX24 Firmware to 01x07"),
                              std::string("From current version: 01x05")));
    EXPECT_EQ(shown_[0].elements[1], std::make_tuple(int(wxID_IGNORE), std::string("Continue Without Update"),
                                                     std::string("Some setup features may not work correctly")));
    EXPECT_EQ(shown_[1].content, "A firmware update is required");
    EXPECT_EQ(std::get<2>(shown_[1].elements[0]), "From current version: 01x05");
    // Part of the text is enough here; the exact wording is not fixed by this test.
    EXPECT_NE(shown_[2].content.find("legacy bootloader"), std::string::npos);
    EXPECT_EQ(std::get<1>(shown_[2].elements[0]), "Update VX24 Firmware to 01x07");
    EXPECT_EQ(std::get<2>(shown_[2].elements[0]), "") << "no version to name";
}

// The update a display is offered is the first of its model's firmware
// files, which the driver layer lists newest first: larger numbers first,
// an "x" before another separator at equal numbers, no readable version last.
TEST_F(UserTaskDelegateTest, TheOfferedUpdateIsTheNewestFirmwareFileOfTheModel)
{
    class FirmwareDriverInfo : public TestDriverInfo {
    public:
        // The base test driver lists no prefixes, so without this override the files below would
        // belong to no model.
        std::vector<String> firmwarePrefixes() const override { return {u"VX24_"}; }
    };
    // The winner does not stand first in any list, so taking the files as written would fail. In
    // the second case 01x05 beats 01.05 through its "x"; in the third 01.05 beats a name without
    // readable numbers.
    const struct Case {
        std::vector<const char*> files;
        std::string offered;
    } cases[] = {
        {{"VX24_01.05.bin", "VX24_01x05.bin", "VX24_02.00.bin", "VX24_ab.xy.bin"}, "02.00"},
        {{"VX24_01.05.bin", "VX24_ab.xy.bin", "VX24_01x05.bin"}, "01x05"},
        {{"VX24_ab.xy.bin", "VX24_01.05.bin"}, "01.05"},
        {{"VX24_01.09.bin", "VX24_01.10.bin", "VX24_01.02.bin"}, "01.10"},
    };
    // The controller talks to its own kind of delegate; the bridge passes those calls on to the
    // one under test, so the path from folder to prompt is covered.
    vantic::frame::ControllerUserDelegate bridge(*delegate_);
    Display::DriverController controller(nullptr, &bridge);
    const std::shared_ptr<Display::Task> running = controller.createTask(u"Upload Setup");
    Display::DeviceInfo display;
    display.identity = "VX24    00.01";
    // Lower than the readable versions in the table, so the best file counts as an update.
    display.firmwareVersion = "00.01";
    display.driverInfo = std::make_shared<FirmwareDriverInfo>();
    const std::filesystem::path folder(zarn::toUtf8(Display::DriverController::firmwareFolder()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        // Files of the case before would compete with the new ones: a left-over 02.00 would win
        // the later cases.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* name : c.files)
            zarn::test::writeFile(folder / name, std::string("firmware ") + name);
        // Declining gives Skip, so the test stays with the offer and installs nothing.
        answer({{wxID_IGNORE}});
        // The controller returns the result as a plain number, hence the cast on the expected
        // side.
        EXPECT_EQ(controller.offerFirmwareUpdate(*running, display, controller.newerFirmware(display)),
                  static_cast<int>(Result::Skip));
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].instruction, "Firmware update available");
        EXPECT_EQ(std::get<1>(shown_[0].elements[0]), "Update VX24 Firmware to " + c.offered);
    }
}

TEST_F(UserTaskDelegateTest, MemoryPromptShowsBinarySizes)
{
    pngName_ = "task-memory";
    answer({{wxID_CANCEL}});
    // The two values sit on either side of the change of unit: 1024 is shown as 1.00 KiB, 1023
    // still in bytes.
    delegate_->confirmMemoryUse(task(), 1024, 1023);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].instruction, "Setup may exceed available RAM");
    EXPECT_EQ(shown_[0].content, "This setup may require more memory (1.00 KiB)\nthan the display has available "
                                 "(1023 B)\n\nConsider reducing the number of unique fonts/sizes used in the setup.");
    EXPECT_EQ(std::get<1>(shown_[0].elements[0]), "Proceed Anyway");
}

TEST_F(UserTaskDelegateTest, RequireSavedSetupOffersSaveOnlyForASetupWithAFile)
{
    // A task without a setup is a caller's error here and throws, unlike requireOpenSetup(), which
    // answers Cancel.
    EXPECT_THROW(delegate_->requireSavedSetup(task()), std::domain_error);
    auto clean = SetupModel::createNew(1);
    EXPECT_EQ(delegate_->requireSavedSetup(task(clean)), Result::Continue) << "nothing to save, no prompt";

    pngName_ = "task-save-setup";
    // Two replies for the two modified setups: the Cancel button and the close box must have the
    // same outcome.
    answer({{wxID_CANCEL}, kClosed});
    EXPECT_EQ(delegate_->requireSavedSetup(task(modifiedSetup())), Result::Cancel);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].instruction, "Save Setup?");
    EXPECT_EQ(shown_[0].content, "The setup must be saved before continuing.");
    ASSERT_EQ(shown_[0].elements.size(), 2u) << "an untitled setup cannot be saved in place";
    EXPECT_EQ(shown_[0].elements[0], std::make_tuple(int(wxID_SAVEAS), std::string("Save As"),
                                                     std::string("Save the setup with a new file name.")));
    EXPECT_EQ(shown_[0].elements[1],
              std::make_tuple(int(wxID_CANCEL), std::string("Cancel"), std::string("Do not continue.")));
    EXPECT_EQ(delegate_->requireSavedSetup(task(modifiedSetup())), Result::Cancel);
}

TEST_F(UserTaskDelegateTest, SaveAsFromThePromptSavesWhereTheBrowserChose)
{
    auto setup = modifiedSetup();
    // Given without an extension, so that the save has to add it.
    const String target = at("chosen/race");
    // Made beforehand: saving into a folder that does not exist fails.
    std::filesystem::create_directories(file("chosen"));
    // Takes the place of the browser window. The delegate fills the request in, the runner checks
    // it and changes it as a user would, and true means the choice was accepted.
    setBrowseSetupRunner([&](wxWindow*, BrowseSetupRequest& request) {
        EXPECT_EQ(request.mode, 2);
        EXPECT_EQ(request.title, u"Save Setup");
        EXPECT_EQ(request.notes, u"edited");
        request.path = target;
        request.notes = u"noted";
        return true;
    });
    answer({{wxID_SAVEAS}});
    EXPECT_EQ(delegate_->requireSavedSetup(task(setup)), Result::Continue);
    EXPECT_EQ(saved_, 1);
    EXPECT_FALSE(setup->isModified());
    EXPECT_EQ(setup->path(), target + u"." + setup->displayExtension()) << "the extension is added";
    // Notes edited in the browser replace those of the setup.
    EXPECT_EQ(setup->notes(), u"noted");
    // The folder is remembered, not the file, so a later save can begin there.
    EXPECT_EQ(settings_->lastSetupFolder(), at("chosen"));
}

TEST_F(UserTaskDelegateTest, AutomationDefaultsNeitherPromptNorSave)
{
    // Discarding wins over silent overwriting: the modified setup is skipped and not saved.
    fileOperationFlags() = kSilentFileOverwrite | kDiscardModifiedFiles;
    EXPECT_EQ(delegate_->requireSavedSetup(task(modifiedSetup())), Result::Skip);
    // No flag at all leads to Skip too. No replies are queued in this test, so a prompt would fail
    // it.
    fileOperationFlags() = 0;
    EXPECT_EQ(delegate_->requireSavedSetup(task(modifiedSetup())), Result::Skip);
    EXPECT_EQ(delegate_->saveSetupAs(task(modifiedSetup())), Result::Cancel) << "no browser without prompts";
    EXPECT_EQ(saved_, 0);
}

TEST_F(UserTaskDelegateTest, SilentSaveNamesAnUntitledSetupInTheLastSetupFolder)
{
    // Without the discard flag a modified setup is saved silently, and an untitled one needs a
    // name made up for it.
    fileOperationFlags() = kSilentFileOverwrite;
    auto first = modifiedSetup();
    EXPECT_EQ(delegate_->requireSavedSetup(task(first)), Result::Continue);
    const String extension = String(u".") + first->displayExtension();
    EXPECT_EQ(first->path(), zarn::joinPath(settings_->lastSetupFolder(), u"Untitled000") + extension);
    auto second = modifiedSetup();
    EXPECT_EQ(delegate_->requireSavedSetup(task(second)), Result::Continue);
    // Untitled000 is on disk from the first save, so the next number is taken.
    EXPECT_EQ(second->path(), zarn::joinPath(settings_->lastSetupFolder(), u"Untitled001") + extension);
    EXPECT_EQ(saved_, 2);
}

TEST_F(UserTaskDelegateTest, FailedSaveIsShownOrKeptAndAnswersCancel)
{
    auto setup = modifiedSetup();
    // The extension is wrong and the folder is missing; the text expected below is about the
    // extension.
    const String badTarget = at("missing-folder/race.txt");
    // While the count is above zero, message boxes are not shown and their text is kept as the
    // last error. Each increment needs its decrement, or later tests would lose their boxes.
    ++zarn::gui::wx::msgbox::messageBoxSuppressCount();
    EXPECT_EQ(delegate_->saveSetupTo(task(setup), badTarget), Result::Cancel);
    --zarn::gui::wx::msgbox::messageBoxSuppressCount();
    EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(),
              String(u"File must be given the extension .") + setup->displayExtension() + u".");
    // A failed save leaves the setup modified, so the edits still count as unsaved.
    EXPECT_TRUE(setup->isModified());
    EXPECT_EQ(saved_, 0);

    ++zarn::gui::wx::msgbox::messageBoxSuppressCount();
    delegate_->reportSetupNotOpen(task());
    // Reports begin with the task's title, then a colon and the message.
    EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(), u"Upload Setup: Setup not open");
    EXPECT_EQ(delegate_->requireOpenSetup(task()), Result::Cancel);
    delegate_->reportError(task(), u"Port busy");
    EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(), u"Upload Setup: Port busy");
    --zarn::gui::wx::msgbox::messageBoxSuppressCount();
    // An open setup is enough here; it need not have been saved.
    EXPECT_EQ(delegate_->requireOpenSetup(task(setup)), Result::Continue);
}

// A save the store refused tells its reason, and a screen package that was
// not written is told too, never passed for saved.
TEST_F(UserTaskDelegateTest, AFileThatWasNotWrittenIsToldWithItsReason)
{
    auto setup = modifiedSetup();
    // The right extension this time, so the missing folder is what makes the save fail.
    const String target = at("missing-folder/race.") + setup->displayExtension();
    ++zarn::gui::wx::msgbox::messageBoxSuppressCount();
    EXPECT_EQ(delegate_->saveSetupTo(task(setup), target), Result::Cancel);
    const std::string saved = zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError());
    // rfind() from position 0 gives 0 only for a match at the very start, so this is a prefix
    // test; the system's reason follows after the blank line.
    EXPECT_EQ(saved.rfind("The setup could not be saved to \"" + zarn::toUtf8(target) + "\".\n\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("No such file or directory"), std::string::npos) << saved;

    const String package = at("missing-folder/page.zvsscreen");
    setBrowseSetupRunner([&](wxWindow*, BrowseSetupRequest& request) {
        EXPECT_EQ(request.mode, 4);
        request.path = package;
        return true;
    });
    // Cleared so that the text checked for the package cannot be the one left by the failed save
    // above.
    zarn::gui::wx::msgbox::setAutomationLastError(String());
    EXPECT_EQ(delegate_->saveScreenPackage(task(setup)), Result::Cancel);
    --zarn::gui::wx::msgbox::messageBoxSuppressCount();
    const std::string told = zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError());
    EXPECT_EQ(told.rfind("The setup could not be saved to \"" + zarn::toUtf8(package) + "\".\n\n", 0), 0u) << told;
    EXPECT_NE(told.find("No such file or directory"), std::string::npos) << told;
    EXPECT_FALSE(zarn::pathExists(package));
    // Neither failure may announce a saved setup.
    EXPECT_EQ(saved_, 0);
}

TEST_F(UserTaskDelegateTest, ConnectingDisplayEndsTheWait)
{
    zarn::Signal0 connected;
    // The signal has to end this prompt, so answerPrompt() must record it without replying.
    leaveOpen_ = true;
    pngName_ = "task-wait-display";
    // The outer call is queued before the dialog starts and the catcher's while it starts. Nesting
    // puts the signal behind both, so the prompt is recorded before it closes.
    wxTheApp->CallAfter([&] { wxTheApp->CallAfter([&] { connected.emit(); }); });
    EXPECT_EQ(delegate_->waitForDisplay(task(), connected), Result::Continue);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].instruction, "Waiting for Display Connection...");
    leaveOpen_ = false;
    // The signal is not sent again, so this wait can end through the reply alone.
    answer({{wxID_CANCEL}});
    EXPECT_EQ(delegate_->waitForDisplay(task(), connected), Result::Cancel);
}

TEST_F(UserTaskDelegateTest, NewVersionTakesTheNextFreeNumberedName)
{
    auto setup = modifiedSetup();
    const String extension = String(u".") + setup->displayExtension();
    // Gives the setup a file name to count from; the following steps make no sense without it,
    // hence the assertion.
    ASSERT_EQ(delegate_->saveSetupTo(task(setup), at("race") + extension), Result::Continue);
    EXPECT_EQ(delegate_->saveSetupNewVersion(task(setup)), Result::Continue);
    // A name without a number gets 000, and the setup moves on to the new file, so the next
    // version counts from there.
    EXPECT_EQ(setup->path(), at("race000") + extension);
    EXPECT_EQ(delegate_->saveSetupNewVersion(task(setup)), Result::Continue);
    EXPECT_EQ(setup->path(), at("race001") + extension) << "one above the current name's number";
    // The first save and the two new versions are each announced once.
    EXPECT_EQ(saved_, 3);
}

TEST(UserTaskDelegateNames, NextFreeFileNameCountsFromZero)
{
    zarn::test::TempDir dir("next-free-name");
    // "a.zvs" itself does not exist, and a numbered name is still returned.
    EXPECT_EQ(zarn::nextFreeFileName(dir.at("a.zvs")), dir.at("a000.zvs"));
    dir.put("a000.zvs");
    dir.put("a001.zvs");
    // 000 and 001 are taken, so the count goes on to 002.
    EXPECT_EQ(zarn::nextFreeFileName(dir.at("a.zvs")), dir.at("a002.zvs"));
}

} // namespace
