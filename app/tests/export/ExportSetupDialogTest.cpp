// The export dialog around its jobs: what each kind leaves where the user
// chose, the document untouched, a failure or a cancel that writes nothing,
// a failed save that stays on screen, and the temporary files gone with it.

#include "ExportTestSupport.h"

#include <future>
#include <thread>

#include <export/kinds/SetupExportKinds.h>
#include <export/locked/LockedSetup.h>

#include "../files/TaskDialogCatcher.h"
#include "devices/gui/TaskProgressPage.h"
#include "files/TempFolder.h"
#include "settings/UserSettings.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/base/Format.h"
#include "zarn/os/Files.h"

using namespace exporttest;
using vantic::exporting::ExportSetupDialog;

namespace {

// Runs real export dialogs against a new setup and checks the dialog's status, its log, the files
// on disk and what the save step was asked. A start function opens a dialog whose job runs in the
// background. waitForEnd polls the dialog until the job and the save are over, and the checks
// follow. The save answer comes from ui_, where an empty answer means cancel, so a test sets it
// before it starts the dialog. A dialog ends either by itself or through the test's Destroy(), and
// a GuardedPtr tells which, since the raw pointer dangles once the dialog is gone.
class ExportSetupDialogTest : public ExportWindowTest {
protected:
    void SetUp() override
    {
        // The base goes first: it puts ui_ in place of the system's save dialogs and creates the
        // scratch folder that file() points into.
        ExportWindowTest::SetUp();
        setup_ = newSetup(setuptab_test::kNightModeDisplay);
    }
    // Waits for the job and the dialog's end.
    static bool waitForEnd(ExportSetupDialog& dialog)
    {
        // poll() returns false once the dialog has ended. The wait gives up after 60 seconds, so
        // callers assert the result before they read the status.
        return zarn::test::waitUntil([&] { return !dialog.poll(); }, std::chrono::seconds(60));
    }
    // Takes the guard by reference so that each pass sees the pointer turn null. After success the
    // raw dialog pointer must not be used again.
    static bool waitGone(const zarn::GuardedPtr<ExportSetupDialog>& dialog)
    {
        return zarn::test::waitUntil([&] {
            // Posted calls run when the test pumps them.
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            // Destroy() on a top-level window only queues it, and wxWidgets deletes queued windows
            // in idle processing. Without this call the guard would not clear.
            wxTheApp->ProcessIdle();
            return !dialog;
        });
    }
    // What the headless body makes of a copy of the setup.
    std::vector<uint8_t> headlessBinary()
    {
        // Works from a saved copy, so the reference run does not touch the document whose
        // unchanged state the test checks later.
        const std::string copy = file("reference.zvs");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns one.
        EXPECT_TRUE(setup_->saveCopy(exportTestText(copy)));
        SetupExportOptions options =
            setupExportCommandOptions(exportTestText(copy), setup_->displayTypeInfo().may_support_vector_fonts);
        options.tempFileName = [] { return vantic::files::makeTempFileName(u"export"); };
        const std::string out = file("reference.bin");
        EXPECT_EQ(moveExportedBinary(options, exportTestText(out), [](int, const zarn::String&) {}),
                  ExportSetupDialog::kSucceeded);
        // A file that was not written reads as no bytes, so a failed reference run comes back as
        // an empty vector.
        return exportTestBytes(out);
    }
    static std::string logText(const ExportSetupDialog& dialog)
    {
        return zarn::toUtf8(gw::fromWx(dialog.progressPage().log().GetValue()));
    }

    // The start functions take the document by reference. The fixture's share keeps it alive while
    // a job is reading it.
    std::shared_ptr<SetupModel> setup_;
};

} // namespace

TEST_F(ExportSetupDialogTest, BinaryGoesToTheChosenFileAndTheDocumentStaysAsItWas)
{
    const std::vector<uint8_t> expected = headlessBinary();
    // Without this, a reference and an export that both produced nothing would compare as equal.
    ASSERT_FALSE(expected.empty());
    ui_.answer = exportTestText(file("chosen.bin"));
    // Compared again after the export: an edit that was made and then marked as saved would still
    // show in the undo index.
    const uint32_t revision = setup_->undoIndex();
    ExportSetupDialog* dialog = ExportSetupDialog::startExportSetupBinary(frame_, *setup_);
    ASSERT_NE(dialog, nullptr);
    const zarn::GuardedPtr<ExportSetupDialog> alive(dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Export Setup Binary");
    ASSERT_TRUE(waitForEnd(*dialog));
    EXPECT_EQ(dialog->status(), ExportSetupDialog::kSucceeded) << logText(*dialog);
    // Asserted, since the next lines index the first request.
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(zarn::toUtf8(ui_.asked[0].title), "Saved Setup Binary");
    EXPECT_EQ(zarn::toUtf8(ui_.asked[0].defaultName), "Untitled.bin");
    EXPECT_EQ(exportTestBytes(file("chosen.bin")), expected);
    // The log names the file where it now is, never the working copy.
    const std::string log = logText(*dialog);
    // Equal positions mean that the first "Exported to" in the log is the one followed by the
    // chosen path. Both searches also agree when neither finds anything, so the next line rules
    // that out.
    EXPECT_EQ(log.find("Exported to"), log.find("Exported to " + file("chosen.bin"))) << log;
    EXPECT_NE(log.find("Exported to " + file("chosen.bin")), std::string::npos) << log;
    EXPECT_EQ(ui_.shown, std::vector<zarn::String>{ui_.answer});
    // ui_ sets the request's folder to the parent of its answer, here the scratch folder, and the
    // export must remember that folder for next time.
    EXPECT_EQ(vantic::settings::UserSettings::instance().getLastFolder(u"export", u"export"),
              exportTestText(scratch_.string()));
    EXPECT_FALSE(setup_->isModified());
    EXPECT_EQ(setup_->undoIndex(), revision);
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "ExportSetupDialog-succeeded"));

    // The dialog stays until closed; then its temporary files go.
    const std::vector<zarn::String> temporaries = dialog->temporaryFiles();
    EXPECT_TRUE(alive);
    // The job is over, so Escape closes the dialog now. The list of temporary files was copied
    // before this, because the dialog cannot be asked once it is gone.
    dialog->onEscape();
    ASSERT_TRUE(waitGone(alive));
    for (const zarn::String& path : temporaries)
        EXPECT_FALSE(zarn::pathExists(path)) << zarn::toUtf8(path);
}

TEST_F(ExportSetupDialogTest, EveryKindOffersItsOwnFile)
{
    struct Case {
        vantic::exporting::ExportKind kind;
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {vantic::exporting::ExportKind::RawSetup, "Save Raw Setup", "Untitled.rawsetup"},
        {vantic::exporting::ExportKind::LoggerSetup, "Save Logger Setup", "Untitled.stu"},
    };
    for (const Case& c : cases) {
        // Clears the answer and the records, so that one request is expected per case and not a
        // running total. Assigning in place keeps the address that the base registered as the save
        // UI.
        ui_ = {};
        ui_.answer = exportTestText(file(c.name));
        ExportSetupDialog* dialog = c.kind == vantic::exporting::ExportKind::RawSetup
                                        ? ExportSetupDialog::startExportRawSetup(frame_, *setup_)
                                        : ExportSetupDialog::startExportLoggerSetup(frame_, *setup_);
        ASSERT_TRUE(waitForEnd(*dialog));
        EXPECT_EQ(dialog->status(), ExportSetupDialog::kSucceeded) << c.name << logText(*dialog);
        // The case name is in the message because both kinds run through the same lines.
        ASSERT_EQ(ui_.asked.size(), 1u) << c.name;
        EXPECT_EQ(zarn::toUtf8(ui_.asked[0].title), c.title);
        EXPECT_EQ(zarn::toUtf8(ui_.asked[0].defaultName), c.name);
        EXPECT_TRUE(std::filesystem::exists(file(c.name))) << c.name;
        EXPECT_NE(logText(*dialog).find("Exported to " + file(c.name)), std::string::npos) << logText(*dialog);
        dialog->Destroy();
    }
}

// A cancelled save writes nothing, the dialog goes by itself and takes its
// temporary files with it.
TEST_F(ExportSetupDialogTest, CancelledSaveWritesNothing)
{
    // ui_.answer is still empty here, which the save step takes as a cancel.
    ExportSetupDialog* dialog = ExportSetupDialog::startExportSetupBinary(frame_, *setup_);
    const zarn::GuardedPtr<ExportSetupDialog> alive(dialog);
    // Taken before the wait, as the dialog destroys itself after a cancel.
    const std::vector<zarn::String> temporaries = dialog->temporaryFiles();
    ASSERT_TRUE(waitForEnd(*dialog));
    EXPECT_EQ(ui_.asked.size(), 1u);
    EXPECT_TRUE(ui_.shown.empty());
    ASSERT_TRUE(waitGone(alive));
    // The distance between the two iterators is the number of entries in the scratch folder. The
    // settings file lies beside that folder, not in it, so zero is the right count even when
    // settings were saved.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_), std::filesystem::directory_iterator()), 0);
    for (const zarn::String& path : temporaries)
        EXPECT_FALSE(zarn::pathExists(path)) << zarn::toUtf8(path);
}

// A save that cannot be written is reported and the dialog stays; it is not
// taken for a cancel.
TEST_F(ExportSetupDialogTest, FailedSaveIsReportedAndTheDialogStays)
{
    // Nothing creates missing-folder, so the job itself succeeds and it is the save to this path
    // that fails.
    ui_.answer = exportTestText(file("missing-folder/chosen.bin"));
    ExportSetupDialog* dialog = ExportSetupDialog::startExportSetupBinary(frame_, *setup_);
    const zarn::GuardedPtr<ExportSetupDialog> alive(dialog);
    ASSERT_TRUE(waitForEnd(*dialog));
    // Lets queued events and pending deletions run first. The guard then shows that the dialog
    // really stays, not merely that its end has not been handled yet.
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    ASSERT_TRUE(alive);
    EXPECT_EQ(dialog->status(), ExportSetupDialog::kFailed);
    EXPECT_NE(logText(*dialog).find("Failed to save exported file"), std::string::npos) << logText(*dialog);
    // With its cause.
    EXPECT_NE(logText(*dialog).find("\n\nNo such file or directory"), std::string::npos)
        << logText(*dialog);
    EXPECT_TRUE(ui_.shown.empty());
    // No final path may be reported for a file that never reached its place.
    EXPECT_TRUE(dialog->finalPath().empty());
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "ExportSetupDialog-saveFailed"));
    dialog->Destroy();
}

// A job that fails or throws ends the dialog as failed without asking where
// to save; while a job runs the dialog cannot be closed.
TEST_F(ExportSetupDialogTest, AFailedJobAsksNothingAndARunningOneCannotBeClosed)
{
    // The job blocks on this promise until the test releases it, so the attempts to close below
    // surely meet a running job. If an assertion leaves the test early, destroying the promise
    // makes get() throw instead of waiting for ever.
    std::promise<int> release;
    // A shared_future can be copied into the job and read through a const call operator; a plain
    // future allows neither.
    std::shared_future<int> result = release.get_future().share();
    auto* dialog = new ExportSetupDialog(frame_, u"Export Setup Binary");
    const zarn::GuardedPtr<ExportSetupDialog> alive(dialog);
    dialog->runExport([result] { return result.get(); }, exportTestText(file("out.tmp")));
    // Tries both ways out, Escape and a window close, and then handles events and idle work so
    // that a wrongly accepted close would take effect before the check.
    dialog->onEscape();
    dialog->Close();
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(dialog->IsShown());
    // The job returns normally with a failure code. The second dialog below covers a job that ends
    // by an exception instead.
    release.set_value(ExportSetupDialog::kFailed);
    ASSERT_TRUE(waitForEnd(*dialog));
    EXPECT_EQ(dialog->status(), ExportSetupDialog::kFailed);
    // A failed job has nothing to save, so the user must not be asked for a path.
    EXPECT_TRUE(ui_.asked.empty());
    EXPECT_NE(logText(*dialog).find("Export Setup Binary failed"), std::string::npos);
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "ExportSetupDialog-failed"));
    dialog->Destroy();

    auto* throwing = new ExportSetupDialog(frame_, u"Export Raw Setup");
    // The int return type is spelled out because the body only throws and would otherwise be
    // deduced as void.
    throwing->runExport([]() -> int { throw std::runtime_error("disk on fire"); }, exportTestText(file("out.tmp")));
    ASSERT_TRUE(waitForEnd(*throwing));
    EXPECT_EQ(throwing->status(), ExportSetupDialog::kFailed);
    EXPECT_NE(logText(*throwing).find("disk on fire"), std::string::npos) << logText(*throwing);
    EXPECT_TRUE(ui_.asked.empty());
    throwing->Destroy();
}

TEST_F(ExportSetupDialogTest, LockedSetupCarriesTheNotesAndTheResultPageExplores)
{
    ui_.answer = exportTestText(file("demo.zvsp"));
    LockedSetupOptions options;
    // With the flag and the name both set, the reopened file must report "demo.zvs" as its source
    // file name.
    options.embedName = true;
    options.name = u"demo.zvs";
    int answered = 0;
    std::string log;
    // The catcher's callback reads this variable by reference. It is null until the start function
    // returns, so the callback relies on the result page coming after that.
    ExportSetupDialog* dialog = nullptr;
    TaskDialogCatcher catcher([&](gw::TaskDialog* page) {
        ++answered;
        EXPECT_EQ(page->instructionLabel()->GetLabel(), "Exported Locked Setup");
        // This system's words: the file manager, not Windows's.
        if (auto* explore = dynamic_cast<gw::TaskButton*>(page->FindWindow(ExportSetupDialog::kExploreId))) {
            // Joins the wrapped lines with single spaces, so the check does not depend on where
            // the button breaks its text.
            wxString note;
            for (const wxString& line : explore->noteLines())
                note += (note.empty() ? "" : " ") + line;
            EXPECT_EQ(note, "Open the locked setup in a new file manager window.");
        } else {
            ADD_FAILURE() << "no Explore button";
        }
        // Copied while the page is open: the export dialog goes by itself once the page ends, and
        // its log goes with it.
        log = logText(*dialog);
        // Ends the page as a click on Explore would, which is what puts the saved path into
        // ui_.shown.
        page->endDialog(ExportSetupDialog::kExploreId);
    });
    dialog = ExportSetupDialog::startExportLockedSetup(frame_, *setup_, options);
    const zarn::GuardedPtr<ExportSetupDialog> alive(dialog);
    ASSERT_TRUE(waitForEnd(*dialog));
    ASSERT_TRUE(waitGone(alive));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(log.find("Exported to"), log.find("Exported to " + file("demo.zvsp"))) << log;
    EXPECT_NE(log.find("Exported to " + file("demo.zvsp")), std::string::npos) << log;
    ASSERT_EQ(ui_.lockedAsked.size(), 1u);
    const std::string notes = zarn::toUtf8(ui_.lockedAsked[0].notes);
    // rfind with position 0 can match only at the very start, so this tests that the notes begin
    // with the checksum line.
    EXPECT_EQ(notes.rfind("Setup Binary Checksum: ", 0), 0u) << notes;
    EXPECT_NE(notes.find("Source Setup SHA: "), std::string::npos) << notes;
    EXPECT_EQ(ui_.shown, std::vector<zarn::String>{ui_.answer});

    // Opens the saved file in a session of its own, so the values below come from the file and not
    // from the exporting code's objects.
    Opalite5::Session reopened;
    ASSERT_EQ(reopenExportedStoreFile(ui_.answer, reopened), 0u);
    LockedSetup locked(reopened);
    EXPECT_EQ(zarn::toUtf8(locked.notes()), notes);
    EXPECT_EQ(zarn::toUtf8(locked.sourceFileName()), "demo.zvs");
    std::vector<uint8_t> binary;
    // Hands the setup binary back through its second argument. An exception thrown here would fail
    // the test as well.
    verifyLockedSetupIntegrity(locked, binary);
    EXPECT_FALSE(binary.empty());
}


// A locked setup the store could not write says why.
TEST_F(ExportSetupDialogTest, AFailedLockedSaveSaysWhy)
{
    ui_.answer = exportTestText(file("missing-folder/demo.zvsp"));
    LockedSetupOptions options;
    options.name = u"demo.zvs";
    ExportSetupDialog* dialog = ExportSetupDialog::startExportLockedSetup(frame_, *setup_, options);
    const zarn::GuardedPtr<ExportSetupDialog> alive(dialog);
    ASSERT_TRUE(waitForEnd(*dialog));
    // Gives a queued close the chance to run before the guard is checked.
    zarn::test::drainEvents();
    ASSERT_TRUE(alive);
    EXPECT_EQ(dialog->status(), ExportSetupDialog::kFailed);
    const std::string log = logText(*dialog);
    EXPECT_NE(log.find("Failed to save locked setup"), std::string::npos) << log;
    EXPECT_NE(log.find("No such file or directory"), std::string::npos) << log;
    dialog->Destroy();
}

// The locked export asks for its options first: declined, nothing starts;
// confirmed, the job embeds the source under the password typed there.
TEST_F(ExportSetupDialogTest, LockOptionsComeFirstAndReachTheJob)
{
    {
        // Lives in its own block so that its event filter is removed before the second catcher is
        // installed. Otherwise it would cancel the later options dialog too.
        LockOptionsCatcher catcher([](vantic::exporting::LockedSetupOptionsDialog& options) {
            options.endDialog(wxID_CANCEL);
        });
        EXPECT_EQ(ExportSetupDialog::startExportLockedSetup(frame_, *setup_), nullptr);
        EXPECT_EQ(catcher.asked, 1);
    }
    // A null result alone would not show a dialog that was created and left behind, so the frame's
    // children are searched as well.
    for (wxWindow* child : frame_->GetChildren())
        EXPECT_EQ(dynamic_cast<ExportSetupDialog*>(child), nullptr);
    EXPECT_TRUE(ui_.lockedAsked.empty());

    ui_.answer = exportTestText(file("embedded.zvsp"));
    // The result page needs an answer too. Without this catcher it would stay open and the export
    // dialog would not go away.
    TaskDialogCatcher result([](gw::TaskDialog* page) { page->endDialog(wxID_CLOSE); });
    LockOptionsCatcher catcher([](vantic::exporting::LockedSetupOptionsDialog& options) {
        // Switched off so that the reopened file must carry no source name, though it does embed
        // the source.
        options.embedNameCheck().SetValue(false);
        embedSourceUnder(options, u"wört");
    });
    ExportSetupDialog* dialog = ExportSetupDialog::startExportLockedSetup(frame_, *setup_);
    ASSERT_NE(dialog, nullptr);
    const zarn::GuardedPtr<ExportSetupDialog> alive(dialog);
    ASSERT_TRUE(waitForEnd(*dialog));
    ASSERT_TRUE(waitGone(alive));
    EXPECT_EQ(catcher.asked, 1);

    Opalite5::Session reopened;
    ASSERT_EQ(reopenExportedStoreFile(ui_.answer, reopened), 0u);
    const LockedSetup locked(reopened);
    EXPECT_TRUE(locked.hasEmbeddedSource());
    EXPECT_TRUE(locked.sourceFileName().empty());
    // The password is matched with its umlaut intact: its UTF-8 form opens the source, while plain
    // "wort" on the next line must be refused.
    EXPECT_FALSE(locked.decryptSource(zarn::toUtf8(zarn::String(u"wört"))).empty());
    EXPECT_THROW(locked.decryptSource("wort"), zarn::Exception);
}

// Lines a worker hands the dialog reach its log on the GUI thread, errors red
// and bold, the others plain; a line for a dialog that has gone is dropped.
TEST_F(ExportSetupDialogTest, WorkerLinesReachTheLogWhileTheDialogLives)
{
    using zarn::logging::Level;
    const struct {
        Level level;
        const char16_t* text;
        bool error;
    } cases[] = {
        {Level::Info, u"Writing font tables", false},
        {Level::Error, u"No room on the device", true},
        {Level::Warning, u"Image resized", false},
    };
    auto* dialog = new ExportSetupDialog(frame_, u"Export Setup Binary");
    const zarn::GuardedPtr<ExportSetupDialog> alive(dialog);
    // Joined at once, so all three lines are queued before the log is read and the captured
    // references stay valid.
    std::thread([&] {
        for (const auto& c : cases)
            dialog->onThreadMessage(c.level, c.text);
    }).join();
    // Nothing is in the log yet: the lines wait in the delegate server until the test's thread
    // pumps it.
    EXPECT_EQ(logText(*dialog), "");
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    const wxString log = dialog->progressPage().log().GetValue();
    EXPECT_EQ(logText(*dialog), "Writing font tables\nNo room on the device\nImage resized\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.text)));
        wxRichTextAttr style;
        // The offset of the text in the log serves as its position in the control. "Writing font
        // tables" and its line break take 20 characters, so the error line's style is read at
        // position 20.
        ASSERT_TRUE(dialog->progressPage().log().GetStyle(log.Find(gw::toWx(zarn::String(c.text))), style));
        // Comparing with c.error checks both directions: the error must be red and the other lines
        // must not be.
        EXPECT_EQ(style.GetTextColour() == *wxRED, c.error);
        EXPECT_EQ(style.GetFontWeight() == wxFONTWEIGHT_BOLD, c.error);
    }

    // Queued while the dialog still lives and pumped after it is gone, which is the order that
    // puts the drop to the test.
    std::thread([&] { dialog->onThreadMessage(Level::Error, u"too late"); }).join();
    dialog->Destroy();
    wxTheApp->ProcessIdle();
    ASSERT_FALSE(alive);
    // There is no result to compare here; the test passes if the late line is discarded without
    // touching the deleted dialog.
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
}

// The log follows new lines while its end is in view, and stays where the
// user scrolled to otherwise.
TEST_F(ExportSetupDialogTest, TheLogFollowsTheEndOnlyWhileItIsInView)
{
    auto* dialog = new ExportSetupDialog(frame_, u"Export Setup Binary");
    // The log needs a real size on screen, or asking which positions are visible would mean
    // nothing.
    dialog->Show();
    wxRichTextCtrl& log = dialog->progressPage().log();
    // Posts the lines, delivers them and brings the layout up to date, since visibility is judged
    // from laid-out text.
    const auto post = [&](int count) {
        for (int i = 0; i < count; ++i)
            dialog->onThreadMessage(zarn::logging::Level::Info, zarn::format(u"line %0").arg(i).str());
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        log.LayoutContent();
        zarn::test::drainEvents();
    };
    post(60);
    EXPECT_TRUE(log.IsPositionVisible(log.GetLastPosition()));
    // Shows that 60 lines overflow the view. If they all fitted, the check above would prove
    // nothing about following.
    EXPECT_FALSE(log.IsPositionVisible(0));

    // Stands in for the user scrolling up. The end is now out of view, so the next five lines must
    // not move the log.
    log.ShowPosition(0);
    zarn::test::drainEvents();
    ASSERT_TRUE(log.IsPositionVisible(0));
    post(5);
    EXPECT_TRUE(log.IsPositionVisible(0));
    EXPECT_FALSE(log.IsPositionVisible(log.GetLastPosition()));
    dialog->Destroy();
    wxTheApp->ProcessIdle();
}
