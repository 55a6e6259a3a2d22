// The File menu's exports on the demo setup, as a user runs them: the file
// lands where the save answer points, equals the headless export, and the
// document and its file stay as they were.

#include "ExportTestSupport.h"

#include <export/kinds/SetupExportKinds.h>

#include <export/locked/LockedSetup.h>

#include "../files/TaskDialogCatcher.h"
#include "../setuptab/MainFrameProgramTest.h"
#include "configure/ConfigureTab.h"
#include "export/FileInfoTab.h"
#include "zarn/crypto/Digest.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/text/RichTextEdit.h"
#include "files/SetupFileCommands.h"
#include "files/TempFolder.h"
#include "zarn/os/Files.h"

using namespace exporttest;
using vantic::exporting::ExportSetupDialog;

namespace {

class ExportProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    void SetUp() override
    {
        previousUi_ = vantic::exporting::setExportSaveUi(&ui_);
        // A folder of its own: another run of these tests may be under way.
        scratch_ = scratchDir_.dir() / "files";
        std::filesystem::create_directories(scratch_);
        fixture_ = (scratch_ / "design-demo.zvs").string();
        std::filesystem::copy_file(std::string(VANTIC_APP_TEST_DATA) + "/design-demo.zvs", fixture_);
        settings_.install((scratchDir_.dir() / "settings.xml").string());
        MainFrameProgramTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameProgramTest::TearDown();
        settings_.uninstall();
        vantic::exporting::setExportSaveUi(previousUi_);
        std::filesystem::remove_all(scratch_);
    }
    ExportSetupDialog* findDialog() const
    {
        for (wxWindow* child : mainFrame_->GetChildren())
            if (auto* dialog = dynamic_cast<ExportSetupDialog*>(child))
                return dialog;
        return nullptr;
    }

    ExportTestSettings settings_;
    RecordingSaveUi ui_;
    vantic::exporting::ExportSaveUi* previousUi_ = nullptr;
    zarn::test::TempDir scratchDir_{"vantic-export-program"};
    std::filesystem::path scratch_;
    std::string fixture_;
};

} // namespace

TEST_F(ExportProgramTest, FileMenuExportsTheDemoSetupToTheChosenPath)
{
    const std::vector<uint8_t> before = exportTestBytes(fixture_);
    ASSERT_TRUE(mainFrame_->openSetupFile(exportTestText(fixture_)));
    ASSERT_NE(mainFrame_->setup(), nullptr);
    EXPECT_TRUE(action("actions/exportSetupBinary").isEnabled());

    const std::string chosen = (scratch_ / "out" / "demo.bin").string();
    std::filesystem::create_directories(scratch_ / "out");
    ui_.answer = exportTestText(chosen);
    EXPECT_TRUE(trigger("actions/exportSetupBinary"));
    ExportSetupDialog* dialog = findDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->finished(); }, std::chrono::seconds(60)));
    EXPECT_EQ(dialog->status(), ExportSetupDialog::kSucceeded);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(zarn::toUtf8(ui_.asked[0].defaultName), "design-demo.bin");
    ASSERT_TRUE(std::filesystem::exists(chosen));

    // The same export without a window.
    SetupExportOptions options = setupExportCommandOptions(
        exportTestText(fixture_), mainFrame_->setup()->displayTypeInfo().may_support_vector_fonts);
    options.tempFileName = [] { return vantic::files::makeTempFileName(u"export"); };
    const std::string reference = (scratch_ / "reference.bin").string();
    ASSERT_EQ(moveExportedBinary(options, exportTestText(reference), [](int, const zarn::String&) {}),
              ExportSetupDialog::kSucceeded);
    EXPECT_EQ(exportTestBytes(chosen), exportTestBytes(reference));

    EXPECT_EQ(exportTestBytes(fixture_), before);
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    dialog->Destroy();
}

// The locked export as a user makes it: the File menu's command, the options
// with the source under a password, the save, "Open Setup" on the result
// page; the opened locked setup's File Info page shows what the file holds,
// and Extract Setup with the password gives back the source it recorded.
TEST_F(ExportProgramTest, LockedSetupFromTheFileMenuOpensOnItsScreensBesideItsFileInfo)
{
    const std::vector<uint8_t> before = exportTestBytes(fixture_);
    ASSERT_TRUE(mainFrame_->openSetupFile(exportTestText(fixture_)));
    const std::string locked = (scratch_ / "demo.zvsp").string();
    ui_.answer = exportTestText(locked);
    LockOptionsCatcher options([](vantic::exporting::LockedSetupOptionsDialog& dialog) {
        embedSourceUnder(dialog, u"pit lane");
    });
    int pages = 0;
    TaskDialogCatcher result([&](gw::TaskDialog* page) {
        ++pages;
        page->endDialog(wxID_OPEN);
    });
    EXPECT_TRUE(trigger("actions/exportLockedSetup"));
    EXPECT_EQ(options.asked, 1);
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] { return pages == 1 && mainFrame_->setup() && mainFrame_->setup()->path() == exportTestText(locked); },
        std::chrono::seconds(60)));
    EXPECT_EQ(exportTestBytes(fixture_), before);

    // A locked setup opens on its screens; its file information is the one other page.
    EXPECT_EQ(zarn::toUtf8(mainFrame_->configureTab()->currentPageKey()), "screens");
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"file_info"));
    auto* info = dynamic_cast<vantic::exporting::FileInfoTab*>(wxWindow::FindWindowByName("FileInfoTab", mainFrame_));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !info->binaryShaText()->text().empty(); }));
    Opalite5::Session reopened;
    ASSERT_EQ(reopenExportedStoreFile(exportTestText(locked), reopened), 0u);
    const LockedSetup stored(reopened);
    EXPECT_EQ(zarn::toUtf8(info->binaryChecksumText()->text()), stored.binaryChecksum());
    EXPECT_EQ(zarn::toUtf8(info->binaryShaText()->text()), stored.binarySha());
    EXPECT_EQ(zarn::toUtf8(info->sourceMd5Text()->text()), stored.sourceMd5());
    EXPECT_EQ(zarn::toUtf8(info->sourcePathText()->text()), fixture_);
    EXPECT_TRUE(info->extractButton()->IsEnabled());
    EXPECT_NE(zarn::toUtf8(info->notesEdit()->text()).find("Source Setup MD5: " + stored.sourceMd5()),
              std::string::npos);
    // The export window goes by itself after the result page (posted calls
    // run when the test pumps them).
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        wxTheApp->ProcessIdle();
        return findDialog() == nullptr;
    }));
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "ExportProgram-lockedFileInfo"));

    const std::string extracted = (scratch_ / "extracted.zvs").string();
    vantic::exporting::FileInfoCalls calls;
    calls.askPassword = [](wxWindow*) { return zarn::String(u"pit lane"); };
    calls.askSavePath = [&](wxWindow*, uint16_t) { return exportTestText(extracted); };
    info->setCalls(std::move(calls));
    info->extractLockedSetup();
    const std::vector<uint8_t> source = exportTestBytes(extracted);
    ASSERT_FALSE(source.empty());
    zarn::Md5 md5;
    md5.update(source.data(), source.size());
    EXPECT_EQ(zarn::toUtf8(zarn::Md5::hexText(md5.final().data())), stored.sourceMd5());
}

// Unsaved changes are offered for saving first: Cancel starts nothing, Skip
// exports the document as it stands and leaves it unsaved.
TEST_F(ExportProgramTest, UnsavedChangesArePromptedFirst)
{
    const std::vector<uint8_t> before = exportTestBytes(fixture_);
    ASSERT_TRUE(mainFrame_->openSetupFile(exportTestText(fixture_)));
    mainFrame_->setup()->setSetupName("Changed");
    ASSERT_TRUE(mainFrame_->setup()->isModified());
    int answer = wxID_CANCEL;
    std::vector<std::string> prompts;
    TaskDialogCatcher catcher([&](gw::TaskDialog* prompt) {
        prompts.push_back(zarn::toUtf8(gw::fromWx(prompt->instructionLabel()->GetLabel())));
        prompt->endDialog(answer);
    });
    ui_.answer = exportTestText((scratch_ / "changed.rawsetup").string());

    trigger("actions/exportRawSetup");
    EXPECT_EQ(prompts, std::vector<std::string>{"Save Changes?"});
    EXPECT_EQ(findDialog(), nullptr);

    answer = static_cast<int>(vantic::files::SavePromptAnswer::Skip);
    trigger("actions/exportRawSetup");
    EXPECT_EQ(prompts.size(), 2u);
    ExportSetupDialog* dialog = findDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->finished(); }, std::chrono::seconds(60)));
    EXPECT_EQ(dialog->status(), ExportSetupDialog::kSucceeded);
    EXPECT_TRUE(std::filesystem::exists(scratch_ / "changed.rawsetup"));
    EXPECT_TRUE(mainFrame_->setup()->isModified());
    EXPECT_EQ(exportTestBytes(fixture_), before);
    dialog->Destroy();
}

// Export Locked Setup on a setup the export refuses (a gauge names a font the
// setup does not hold) fails in its window and leaves the document's
// modified state as it was: the file opened modified by its repairs, saved
// it is unmodified, and stays so.
TEST_F(ExportProgramTest, ARefusedLockedExportLeavesTheSetupUnmodified)
{
    const std::string gauges = (scratch_ / "gauges.vx34.zvs").string();
    std::filesystem::copy_file(std::string(VANTIC_CHECK_FIXTURES_DIR) + "/gauges.vx34.zvs", gauges);
    ASSERT_TRUE(mainFrame_->openSetupFile(exportTestText(gauges)));
    EXPECT_TRUE(mainFrame_->setup()->isModified());
    ASSERT_TRUE(mainFrame_->setup()->saveAs(exportTestText((scratch_ / "saved.vx34.zvs").string())));
    ASSERT_FALSE(mainFrame_->setup()->isModified());
    ui_.answer = exportTestText((scratch_ / "gauges.zvsp").string());
    LockOptionsCatcher options([](vantic::exporting::LockedSetupOptionsDialog& dialog) { dialog.endDialog(wxID_OK); });
    EXPECT_TRUE(trigger("actions/exportLockedSetup"));
    EXPECT_EQ(options.asked, 1);
    ExportSetupDialog* dialog = findDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->finished(); }, std::chrono::seconds(60)));
    EXPECT_EQ(dialog->status(), ExportSetupDialog::kFailed);
    zarn::test::drainEvents();
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "gauges.zvsp"));
    dialog->Destroy();
}

namespace {

// The export window's lines as the user reads them, one "\n" after each.
std::string exportShown(ExportSetupDialog& dialog)
{
    std::string text = zarn::toUtf8(gw::fromWx(dialog.progressPage().log().GetValue()));
    std::erase(text, '\r');
    while (text.ends_with("\n\n"))
        text.pop_back();
    if (!text.empty() && !text.ends_with("\n"))
        text += "\n";
    return text;
}

// What the export window shows while the save step asks where to write.
class ShownWhileAskedUi : public RecordingSaveUi {
public:
    std::vector<std::string> shownWhenAsked;

    zarn::String askSavePath(wxWindow* parent, SaveRequest& request) override
    {
        note(parent);
        return RecordingSaveUi::askSavePath(parent, request);
    }
    zarn::String askLockedSavePath(wxWindow* parent, LockedSaveRequest& request) override
    {
        note(parent);
        return RecordingSaveUi::askLockedSavePath(parent, request);
    }

private:
    void note(wxWindow* parent)
    {
        auto* dialog = dynamic_cast<ExportSetupDialog*>(parent);
        shownWhenAsked.push_back(dialog ? exportShown(*dialog) : std::string("(not over the export window)"));
    }
};

struct ExportEndCase {
    const char* name;
    const char* action;
    const char* title;
    const char* lastStep;
    bool saveFails;
};

void PrintTo(const ExportEndCase& each, std::ostream* out)
{
    *out << each.name;
}

class ExportEndTest : public ExportProgramTest, public testing::WithParamInterface<ExportEndCase> {};

} // namespace

// The export window as the user reads it: while the save asks where the file
// goes, it lists the export's steps and claims no end; once the file is
// written it says the export completed, and a save that failed says why and
// that the export failed, never that it completed.
TEST_P(ExportEndTest, TheWindowTellsTheEndOnlyOnceTheFileIsWritten)
{
    const ExportEndCase& each = GetParam();
    ShownWhileAskedUi ui;
    vantic::exporting::setExportSaveUi(&ui);
    ASSERT_TRUE(mainFrame_->openSetupFile(exportTestText(fixture_)));
    const std::filesystem::path target = each.saveFails ? scratch_ / "missing" / "demo.out" : scratch_ / "demo.out";
    ui.answer = exportTestText(target.string());
    LockOptionsCatcher options([](vantic::exporting::LockedSetupOptionsDialog& dialog) { dialog.endDialog(wxID_OK); });
    std::string shownAtTheEnd;
    TaskDialogCatcher result([&](gw::TaskDialog* page) {
        if (auto* dialog = findDialog())
            shownAtTheEnd = exportShown(*dialog);
        page->endDialog(wxID_CLOSE);
    });
    const std::string completed = std::string(each.title) + " completed successfully";
    const std::string failed = std::string(each.title) + " failed";

    EXPECT_TRUE(trigger(each.action));
    ExportSetupDialog* dialog = findDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->finished() && !ui.shownWhenAsked.empty(); },
                                      std::chrono::seconds(60)));
    ASSERT_EQ(ui.shownWhenAsked.size(), 1u);
    const std::string& asking = ui.shownWhenAsked[0];
    EXPECT_NE(asking.find(each.lastStep), std::string::npos) << asking;
    EXPECT_EQ(asking.find(completed), std::string::npos) << asking;
    EXPECT_EQ(asking.find(failed), std::string::npos) << asking;

    if (each.saveFails) {
        shownAtTheEnd = exportShown(*dialog);
        EXPECT_EQ(dialog->status(), ExportSetupDialog::kFailed);
        EXPECT_NE(shownAtTheEnd.find(target.string()), std::string::npos) << shownAtTheEnd;
        EXPECT_TRUE(shownAtTheEnd.ends_with(failed + "\n")) << shownAtTheEnd;
        dialog->Destroy();
    } else if (std::string(each.action) != "actions/exportLockedSetup") {
        shownAtTheEnd = exportShown(*dialog);
        dialog->Destroy();
    } else {
        ASSERT_TRUE(zarn::test::waitUntil([&] { return !shownAtTheEnd.empty(); }));
    }
    EXPECT_EQ(std::filesystem::exists(target), !each.saveFails);
    EXPECT_EQ(shownAtTheEnd.find(completed) != std::string::npos, !each.saveFails) << shownAtTheEnd;
    if (!each.saveFails) {
        EXPECT_TRUE(shownAtTheEnd.ends_with("Exported to " + target.string() + "\n" + completed + "\n"))
            << shownAtTheEnd;
    }
    vantic::exporting::setExportSaveUi(&ui_);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportEndTest,
    testing::Values(ExportEndCase{"LockedSaved", "actions/exportLockedSetup", "Export Locked Setup",
                                  "Embedding source hashes...", false},
                    ExportEndCase{"LockedSaveFails", "actions/exportLockedSetup", "Export Locked Setup",
                                  "Embedding source hashes...", true},
                    ExportEndCase{"BinarySaved", "actions/exportSetupBinary", "Export Setup Binary",
                                  "Setup exported successfully.",
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });
