// The File menu's XML exchange and the external tool, as a user runs them on
// the real main frame: the file questions answered through the commands'
// seam, the report and the save prompt answered by a click on their real
// buttons, a picture of each report form, the ".log" beside the XML file and
// the tool started as a separate process.

#include "ExchangeProgramTest.h"
#include "SetupXmlTestText.h"

#include <export/exchange/SetupXmlDocument.h>

#include "../files/TaskDialogCatcher.h"
#include "FileDialogTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"
#include "export/SetupExchangeCommands.h"
#include "files/UserTaskDelegate.h"
#include "files/SetupFileCommands.h"
#include "frame/StatusBar.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/os/Folders.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/TestSupport.h"

#include <wx/uiaction.h>

#include <chrono>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace exporttest;
namespace fs = std::filesystem;
namespace ex = vantic::exporting;

namespace {

// The file questions answered with fixed paths; the report shown for real.
class RecordingExchangeUi : public ex::SetupExchangeUi {
public:
    // What the command passed with one question. An import has no name to propose, so its
    // defaultName stays empty.
    struct Asked {
        zarn::String title;
        zarn::String folder;
        zarn::String defaultName;
    };
    zarn::String importAnswer;
    zarn::String exportAnswer;
    std::vector<Asked> imports;
    std::vector<Asked> exports;
    std::vector<zarn::String> openedLogs;

    zarn::String askImportPath(wxWindow*, const zarn::String& title, const zarn::String& folder) override
    {
        // The question is recorded whatever the answer is, so a test can check how often it was
        // asked, zero times included.
        imports.push_back({title, folder, {}});
        return importAnswer;
    }
    zarn::String askExportPath(wxWindow*, const zarn::String& title, const zarn::String& folder,
                               const zarn::String& defaultName) override
    {
        exports.push_back({title, folder, defaultName});
        return exportAnswer;
    }
    void openLog(const zarn::String& path) override { openedLogs.push_back(path); }
};

// Exports the setup in memory under a made-up name, as the expected text for a file the command
// wrote. A written document holds its own path, so both sides of such a comparison pass through
// withoutFileNames first.
std::string documentOf(SetupModel& setup)
{
    std::string text;
    exportDisplaySetupXmlText(setup, u"x.xml", text);
    return withoutFileNames(text);
}

// The program's own questions, but "Save Setup As" is answered with Cancel
// and counted, as a user closing the setup browser does.
class CancellingSaveAs : public vantic::files::DefaultUserTaskDelegate {
public:
    Result saveSetupAs(const Display::TaskInfo&) override
    {
        ++asked;
        return Result::Cancel;
    }
    int asked = 0;
};

// Copies of a dialog's texts, kept because the dialog itself is gone when the test looks at them.
struct ShownReport {
    std::string instruction;
    std::string content;
    std::vector<std::string> elements;
};

// A left click in the middle of the control, through the X server.
void clickOn(wxWindow& control)
{
    // The position is worked out from where the control is on the screen, so it has to be shown
    // before that.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return control.IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    const wxSize size = control.GetSize();
    ASSERT_TRUE(zarn::test::movePointer(sim, control.ClientToScreen(wxPoint(size.x / 2, size.y / 2))));
    zarn::test::InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
}

std::string labelOf(wxControl* element)
{
    // A TaskButton's text is taken from its parameters; the other elements give theirs through
    // GetLabel.
    if (auto* link = dynamic_cast<zarn::gui::wx::TaskButton*>(element))
        return zarn::toUtf8(link->parameters().label);
    return element->GetLabel().ToStdString();
}

// Records each report, keeps a picture of it and clicks the element with
// the label given (the first one when the label is empty).
class ReportAnswers {
public:
    // The catcher's callback holds this object's address, so the object has to stay in place while
    // dialogs may open. A test creates it before the trigger, because the dialog opens and is
    // answered within that call.
    explicit ReportAnswers(std::string click, std::string picture = {})
        : click_(std::move(click)), picture_(std::move(picture)),
          catcher_([this](zarn::gui::wx::TaskDialog* dialog) { answer(*dialog); })
    {
    }
    std::vector<ShownReport> shown;

private:
    void answer(zarn::gui::wx::TaskDialog& dialog)
    {
        // The texts are read before the click, which ends the dialog.
        ShownReport report;
        report.instruction = dialog.instructionLabel() ? dialog.instructionLabel()->GetLabel().ToStdString() : "";
        report.content = dialog.contentLabel() ? dialog.contentLabel()->GetLabel().ToStdString() : "";
        wxControl* target = nullptr;
        for (wxControl* element : dialog.elements()) {
            report.elements.push_back(labelOf(element));
            // The first match wins. With the elements "Open Log" and "OK", a click_ of "OK" takes
            // the second, and an empty click_ takes "Open Log".
            if (target == nullptr && (click_.empty() || labelOf(element) == click_))
                target = element;
        }
        // Stored ahead of the picture and the click, so the report is counted even if one of those
        // fails.
        shown.push_back(report);
        if (!picture_.empty()) {
            // Shown is not yet painted; without this wait the picture could be taken of an
            // unfinished dialog.
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
            EXPECT_TRUE(zarn::test::saveControlPng(dialog, picture_));
        }
        ASSERT_NE(target, nullptr) << "no element " << click_;
        clickOn(*target);
    }

    std::string click_;
    std::string picture_;
    // Declared last: its callback reads click_ and picture_ and adds to shown, so it is built
    // after them and destroyed before them.
    TaskDialogCatcher catcher_;
};

class SetupExchangeCommandsTest : public ExchangeProgramTest<RecordingExchangeUi> {
protected:
    std::string file(const std::string& name) const { return (scratch_ / name).string(); }
    // Works on a copy in the scratch folder, because an import may write its ".log" beside the XML
    // file and that must not land among the fixtures.
    std::string fixture(const char* name) const
    {
        const std::string copy = file(name);
        fs::copy_file(std::string(VANTIC_EXCHANGE_FIXTURES) + "/" + name, copy, fs::copy_options::overwrite_existing);
        return copy;
    }
    std::string writeFile(const char* name, const std::string& text) const
    {
        const std::string path = file(name);
        // Binary mode keeps the bytes as given. The stream is a temporary, so the file is closed
        // and complete when the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A saved setup of the model, opened in the frame.
    void openSaved(uint16_t type, const std::string& name)
    {
        const zarn::String path = exportTestText(file(name));
        {
            // The block lets go of this model before the frame opens the path, so the setup in the
            // frame is one loaded from the file and not this object.
            const std::shared_ptr<SetupModel> made = SetupModel::createNew(type);
            ASSERT_TRUE(made->saveAs(path));
        }
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
    }
};

} // namespace

TEST_F(SetupExchangeCommandsTest, CleanImportOpensANewSetupWithOneStepAndShowsNothing)
{
    openSaved(4, "before.vx34.zvs");
    // Holding the old setup keeps its address in use, so the check that the new one differs cannot
    // be upset by a reused address.
    const std::shared_ptr<SetupModel> before = mainFrame_->setup();
    ui_.importAnswer = exportTestText(fixture("vx34.xml"));
    // No report is expected, but one that came up would be clicked away and recorded. The test
    // then fails on the empty list instead of waiting on an open dialog.
    ReportAnswers reports("");
    EXPECT_TRUE(trigger("actions/importXml"));
    ASSERT_EQ(ui_.imports.size(), 1u);
    // The import's start folder is "Xml" in the program's documents, made when missing.
    const zarn::String xmlFolder = zarn::documentsSubfolder(u"Xml", false);
    EXPECT_EQ(ui_.imports[0].folder, xmlFolder);
    // rfind with position 0 looks at the start of the text alone, so this is a test for a prefix:
    // the documents folder lies inside the scratch folder.
    EXPECT_EQ(zarn::toUtf8(xmlFolder).rfind((scratch_ / "documents").string(), 0), 0u);
    EXPECT_TRUE(fs::is_directory(zarn::toUtf8(xmlFolder)));
    EXPECT_EQ(zarn::toUtf8(ui_.imports[0].title), "Import Setup from XML");

    const std::shared_ptr<SetupModel> now = mainFrame_->setup();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, before);
    // An imported setup has no file of its own yet, so it has no path, counts as modified and is
    // titled "Untitled".
    EXPECT_TRUE(now->path().empty());
    EXPECT_TRUE(now->isModified());
    EXPECT_EQ(mainFrame_->GetTitle().ToStdString(), "*Untitled [Modified] - ZARN Vantic Studio");
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    // The whole import is one entry in the history, however many channels and graphics it brought
    // in.
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(zarn::toUtf8(history.entryCommand(0)->text()), "Import Setup");
    EXPECT_TRUE(action("actions/undo").isEnabled());
    EXPECT_TRUE(reports.shown.empty());
    EXPECT_FALSE(fs::exists(file("vx34.xml.log")));
    // What was imported is what the file holds.
    EXPECT_EQ(zarn::toUtf8(now->notes()), "Exchange fixture.\nSecond line & <markup>.");
    EXPECT_TRUE(now->findItemNamed(TID_OUTPUT, std::string("Oil Pressure")));
    EXPECT_TRUE(now->findItemNamed(TID_OUTPUT, std::string("Engine RPM")));
    EXPECT_EQ(now->graphicModel().findGraphic(zarn::String(u"logo.png")).isValid(), true);
}

// An import that lost an input says so in its title, not that it succeeded.
TEST_F(SetupExchangeCommandsTest, ImportWithErrorsSaysSoInItsTitle)
{
    // The channel's input names "Pressure Volts", which the document does not define, so there is
    // nothing to connect it to.
    const std::string xml = writeFile(
        "lost.xml", "<display_setup type=\"VX34\"><channels><channel type=\"Scalar\" output_type=\"1\">"
                    "<name>Fuel Pressure</name><inputs><input id=\"1\">Pressure Volts</input></inputs>"
                    "</channel></channels></display_setup>");
    ui_.importAnswer = exportTestText(xml);
    ReportAnswers reports("OK");
    EXPECT_TRUE(trigger("actions/importXml"));
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].instruction, "Setup imported with errors");
    EXPECT_EQ(reports.shown[0].content, "The setup was imported, but what the log's errors name is missing from it.");
    EXPECT_NE(readAll(xml + ".log").find("ERROR: Fuel Pressure: Input not found: Pressure Volts\n"), std::string::npos);
    ASSERT_NE(mainFrame_->setup(), nullptr);
    // The channel itself is imported; its input alone is lost, which is why this is a success with
    // errors and not a failure.
    EXPECT_TRUE(mainFrame_->setup()->findItemNamed(TID_OUTPUT, std::string("Fuel Pressure")));
}

TEST_F(SetupExchangeCommandsTest, ImportWithWarningsShowsItsReportAndOpensTheLog)
{
    // The index in the document counts from 0 and the message counts from 1: index 5 is reported
    // as CAN Port 6.
    const std::string xml = writeFile(
        "warned.xml", "<display_setup type=\"VX34\"><can_ports><can_port><index>5</index><bitrate>1M</bitrate>"
                      "</can_port></can_ports></display_setup>");
    ui_.importAnswer = exportTestText(xml);
    // The forms' pictures in both themes come from SetupExchangeReportTest.
    ReportAnswers reports("Open Log");
    EXPECT_TRUE(trigger("actions/importXml"));
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].instruction, "Setup imported with warnings");
    EXPECT_EQ(reports.shown[0].content, "The setup was imported; the log lists warnings about it.");
    EXPECT_EQ(reports.shown[0].elements, (std::vector<std::string>{"Open Log", "OK"}));
    EXPECT_EQ(readAll(xml + ".log"), "WARNING: CAN Port 6 does not exist\n");
    // The click on "Open Log" ends in the recording seam, so the path is noted and no viewer is
    // started.
    ASSERT_EQ(ui_.openedLogs.size(), 1u);
    EXPECT_EQ(zarn::toUtf8(ui_.openedLogs[0]), xml + ".log");
    ASSERT_NE(mainFrame_->setup(), nullptr);
    EXPECT_EQ(mainFrame_->setup()->displayTypeInfo().type, 4);
}

// A document that gives no setup leaves the open one as it was.
TEST_F(SetupExchangeCommandsTest, FailedImportKeepsTheOpenSetup)
{
    openSaved(4, "kept.vx34.zvs");
    const std::shared_ptr<SetupModel> before = mainFrame_->setup();
    // The file exists and can be read but is not XML, so the import fails on its content and not
    // on a missing file.
    const std::string xml = writeFile("damaged.xml", "PK\x03\x04 not a setup");
    ui_.importAnswer = exportTestText(xml);
    ReportAnswers reports("OK");
    EXPECT_TRUE(trigger("actions/importXml"));
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].instruction, "Failed to import setup");
    EXPECT_EQ(reports.shown[0].content, "Some errors or incompatibilies were encountered during import.");
    EXPECT_EQ(reports.shown[0].elements, (std::vector<std::string>{"Open Log", "OK"}));
    // The same object as before, and the next line shows it unmodified: the failed import left no
    // trace in it.
    EXPECT_EQ(mainFrame_->setup(), before);
    EXPECT_FALSE(before->isModified());
    const std::string log = readAll(xml + ".log");
    // Only the start of the line is compared. What follows the colon is the reason the XML was
    // refused, and the test leaves its wording open.
    EXPECT_EQ(log.rfind("ERROR: \"" + xml + "\" is not an XML document: ", 0), 0u) << log;
    EXPECT_TRUE(ui_.openedLogs.empty());
}

TEST_F(SetupExchangeCommandsTest, ImportOffersToSaveFirstAndCancelImportsNothing)
{
    openSaved(4, "edited.vx34.zvs");
    const std::shared_ptr<SetupModel> before = mainFrame_->setup();
    // Changed on the model directly, which is enough to make it count as modified and bring up the
    // save prompt.
    before->setNotes(zarn::String(u"unsaved"));
    ASSERT_TRUE(before->isModified());
    ui_.importAnswer = exportTestText(fixture("vx34.xml"));
    // The save prompt is a task dialog like the reports, so the same helper answers it.
    ReportAnswers prompt("Cancel");
    EXPECT_TRUE(trigger("actions/importXml"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].instruction, "Save Changes?");
    // The save prompt comes before the file question, so after Cancel no path was ever asked for.
    EXPECT_TRUE(ui_.imports.empty());
    EXPECT_EQ(mainFrame_->setup(), before);
}

TEST_F(SetupExchangeCommandsTest, ExportProposesTheNameWithoutExtensionsAndWritesTheDocument)
{
    openSaved(20, "race.zcw43.zvs");
    const std::string out = file("race.xml");
    ui_.exportAnswer = exportTestText(out);
    ReportAnswers reports("");
    EXPECT_TRUE(trigger("actions/exportXml"));
    ASSERT_EQ(ui_.exports.size(), 1u);
    // Both extensions are dropped before ".xml" is added: "race.zcw43.zvs" becomes "race.xml", not
    // "race.zcw43.xml".
    EXPECT_EQ(zarn::toUtf8(ui_.exports[0].defaultName), "race.xml");
    EXPECT_EQ(ui_.exports[0].folder, zarn::documentsSubfolder(u"Xml", false));
    ASSERT_TRUE(fs::exists(out));
    // An empty difference means the texts are equal. The written file is held against a fresh
    // export of the setup still open in the frame.
    EXPECT_EQ(firstDifference(withoutFileNames(readAll(out)), documentOf(*mainFrame_->setup())), "");
    EXPECT_NE(readAll(out).find("XMLFilename=\"" + out + "\""), std::string::npos);
    EXPECT_TRUE(reports.shown.empty());
    EXPECT_FALSE(fs::exists(out + ".log"));
    // An export writes a copy in another format and leaves the setup's own modified state alone.
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    // A clean export shows nothing, neither a report nor a status text that
    // would stay on through whatever the user does next.
    ASSERT_NE(mainFrame_->statusBar(), nullptr);
    EXPECT_EQ(mainFrame_->statusBar()->GetStatusText(0).ToStdString().find("exported"), std::string::npos);
}

// The system's own file dialogs, answered as a user would: the commands'
// titles, folders, filter and names, and the question before a file is
// replaced (No keeps it and the dialog comes again, cancelled here; Yes
// writes the document).
class RealDialogsExchangeTest : public SetupExchangeCommandsTest {
protected:
    void SetUp() override
    {
        SetupExchangeCommandsTest::SetUp();
        // Set after the base SetUp, so that real_ is the one in place when a test runs.
        ex::setSetupExchangeUi(&real_);
    }
    // Overrides nothing but openLog, so the path questions keep the base class's own behaviour,
    // which is the system's file dialogs, while no log viewer is started.
    class DesktopLess : public ex::SetupExchangeUi {
    public:
        void openLog(const zarn::String&) override {}
    };
    DesktopLess real_;
};

TEST_F(RealDialogsExchangeTest, ExportAsksBeforeReplacingTheFileTypedWithoutExtension)
{
    // The question as the system's message box (the dark theme draws its own).
    const zarn::test::ScopedTheme light(false);
    openSaved(20, "race.zcw43.zvs");
    const std::string folder = zarn::toUtf8(zarn::documentsSubfolder(u"Xml", true));
    const std::string out = folder + "/lap.xml";
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer);
        // Written anew in each pass, so there is always a file to ask about and known content to
        // find again after No.
        std::ofstream(out, std::ios::trunc) << "earlier";
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        auto again = std::make_shared<filedialogtest::SeenDialog>();
        // The typed name ends in "lap" while the file on disk is "lap.xml". That the question
        // appears shows the extension is added before the command looks for an existing file. A
        // second dialog is expected after No alone.
        filedialogtest::answerSaveDialog(seen, wxString::FromUTF8(folder + "/lap"),
                                         answer == wxID_NO ? again : nullptr);
        ReportAnswers reports("");
        {
            // The question is a box the user sees.
            const int suppressed = std::exchange(zarn::gui::wx::messageBoxSuppressCount(), 0);
            // Put up before the trigger, because the box opens and is answered while the command
            // runs.
            zarn::test::MessageBoxAnswers boxes({answer});
            EXPECT_TRUE(trigger("actions/exportXml"));
            // Put back straight after the command, before the checks, so the rest of the run finds
            // the count as it was.
            zarn::gui::wx::messageBoxSuppressCount() = suppressed;
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"lap.xml\" already exists.  Overwrite?"});
        }
        ASSERT_TRUE(seen->answered);
        EXPECT_EQ(seen->name, "filedlg");
        EXPECT_EQ(seen->wildcard, "XML Files (*.xml)|*.xml");
        EXPECT_EQ(seen->directory.ToStdString(), folder);
        EXPECT_TRUE(seen->style & wxFD_SAVE);
        // In the Yes pass this record was never handed to the helper, so it stays unanswered; in
        // the No pass it shows that the dialog came again.
        EXPECT_EQ(again->answered, answer == wxID_NO);
        if (answer == wxID_NO) {
            EXPECT_EQ(readAll(out), "earlier");
        } else {
            EXPECT_EQ(firstDifference(withoutFileNames(readAll(out)), documentOf(*mainFrame_->setup())), "");
        }
        EXPECT_TRUE(reports.shown.empty());
    }
}

TEST_F(RealDialogsExchangeTest, ImportTakesTheFileChosenInTheOpenDialog)
{
    const std::string chosen = fixture("vx34.xml");
    auto seen = std::make_shared<filedialogtest::SeenDialog>();
    // Arranged before the trigger, since the dialog is opened and answered inside that call.
    filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{wxString::FromUTF8(chosen)}});
    ReportAnswers reports("");
    EXPECT_TRUE(trigger("actions/importXml"));
    ASSERT_TRUE(seen->answered);
    EXPECT_EQ(seen->name, "filedlg");
    EXPECT_EQ(seen->wildcard, "XML Files (*.xml)|*.xml");
    EXPECT_EQ(seen->directory.ToStdString(), zarn::toUtf8(zarn::documentsSubfolder(u"Xml", false)));
    EXPECT_TRUE(seen->style & wxFD_OPEN);
    EXPECT_TRUE(seen->style & wxFD_FILE_MUST_EXIST);
    ASSERT_NE(mainFrame_->setup(), nullptr);
    EXPECT_EQ(mainFrame_->setup()->displayTypeInfo().type, 4);
    // The setup does not take the XML file's path as its own, so a later save cannot land on the
    // imported document.
    EXPECT_TRUE(mainFrame_->setup()->path().empty());
    EXPECT_TRUE(reports.shown.empty());
}

TEST_F(SetupExchangeCommandsTest, ExportOfASetupNeverSavedProposesNoName)
{
    openSaved(4, "named.vx34.zvs");
    // As a setup that never had a file.
    mainFrame_->setup()->clearPath();
    ASSERT_TRUE(mainFrame_->setup()->path().empty());
    // The answer gives no path to write to; the test is about the question alone.
    ui_.exportAnswer.clear();
    EXPECT_TRUE(trigger("actions/exportXml"));
    ASSERT_EQ(ui_.exports.size(), 1u);
    EXPECT_TRUE(ui_.exports[0].defaultName.empty());
}

// One row of the report table. The name becomes part of the test's name and of the picture's file
// name, so it has to be unique and made of letters, digits or underscores.
struct ReportCase {
    const char* name;
    // Severity and text of each message, added to the log in this order.
    std::vector<std::pair<int32_t, const char16_t*>> messages;
    bool setupGiven;
    bool import;
    // Empty: no report.
    std::string instruction;
    // The buttons in the order shown. Empty goes with an empty instruction, where no report is to
    // appear.
    std::vector<std::string> elements;
    bool logWritten;
};

// Calls the report function directly instead of running an import or export, so each combination
// of log and result can be given as it is. It needs no more than a frame as the parent.
class SetupExchangeReportTest : public setuptab_test::SetupTabWindowTest,
                                public testing::WithParamInterface<ReportCase> {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        // The seam is one pointer shared by the whole program. The former one is kept so that
        // TearDown can put it back.
        previousUi_ = ex::setSetupExchangeUi(&ui_);
        scratch_ = scratchDir_.dir();
        frame_->Show();
    }
    void TearDown() override
    {
        // ui_ is a member and ends with the fixture, so the shared pointer must stop naming it
        // first.
        ex::setSetupExchangeUi(previousUi_);
        fs::remove_all(scratch_);
        SetupTabWindowTest::TearDown();
    }
    RecordingExchangeUi ui_;
    ex::SetupExchangeUi* previousUi_ = nullptr;
    zarn::test::TempDir scratchDir_{"vantic-exchange"};
    fs::path scratch_;
    zarn::test::UiInputLock inputLock_;
};

// Each form in both themes: the log written when there is something in it,
// and "Open Log" offered only for a log that exists.
TEST_P(SetupExchangeReportTest, FormFollowsTheLogAndTheResult)
{
    const ReportCase& c = GetParam();
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        SetupExchangeLog log;
        for (const auto& [severity, text] : c.messages)
            log.add(severity, zarn::String(text));
        // Each theme has its own file name; otherwise the log from the light pass would satisfy
        // the check in the dark one.
        const std::string xml = (scratch_ / (dark ? "dark.xml" : "light.xml")).string();
        // "OK" is clicked even where "Open Log" is offered, so openedLogs must stay empty. The
        // rows without a report pass the empty label, which would clear away an unexpected one.
        ReportAnswers reports(c.elements.empty() ? "" : "OK",
                              std::string("SetupExchange") + c.name + (dark ? "Dark" : "Light"));
        ex::reportSetupExchange(frame_, log, exportTestText(xml), c.setupGiven, c.import);
        if (c.instruction.empty()) {
            EXPECT_TRUE(reports.shown.empty());
        } else {
            ASSERT_EQ(reports.shown.size(), 1u);
            EXPECT_EQ(reports.shown[0].instruction, c.instruction);
            EXPECT_EQ(reports.shown[0].elements, c.elements);
        }
        // The log and the report are independent: "InfoOnly" writes a log but shows nothing, and
        // "FailedWithoutMessages" shows a report but writes no log.
        EXPECT_EQ(fs::exists(xml + ".log"), c.logWritten);
        EXPECT_TRUE(ui_.openedLogs.empty());
    }
}

// After the messages, each row gives whether there is a setup, whether it was an import, the
// title, the buttons and whether a log is written. An export without messages has no row here.
INSTANTIATE_TEST_SUITE_P(
    Forms, SetupExchangeReportTest,
    testing::Values(
        ReportCase{"Clean", {}, true, true, "", {}, false},
        ReportCase{"InfoOnly", {{SetupExchangeMessage::Info, u"Read 4 pages"}}, true, true, "", {}, true},
        ReportCase{"ImportedWithWarnings",
                   {{SetupExchangeMessage::Warning, u"CAN Port 6 does not exist"}},
                   true,
                   true,
                   "Setup imported with warnings",
                   {"Open Log", "OK"},
                   true},
        // An error among warnings: the title names the worse.
        ReportCase{"ImportedWithErrors",
                   {{SetupExchangeMessage::Warning, u"CAN Port 6 does not exist"},
                    {SetupExchangeMessage::Error, u"Fuel Pressure: Input not found: Pressure Volts"}},
                   true,
                   true,
                   "Setup imported with errors",
                   {"Open Log", "OK"},
                   true},
        ReportCase{"FailedWithErrors",
                   {{SetupExchangeMessage::Error, u"Not a valid display setup file"}},
                   false,
                   true,
                   "Failed to import setup",
                   {"Open Log", "OK"},
                   true},
        ReportCase{"ExportedWithErrors",
                   {{SetupExchangeMessage::Error, u"Error loading graphic 'logo.png'"}},
                   true,
                   false,
                   "Setup exported with errors",
                   {"Open Log", "OK"},
                   true},
        ReportCase{"ExportedWithWarnings",
                   {{SetupExchangeMessage::Warning, u"Animation 'blink.gif' has no data"}},
                   true,
                   false,
                   "Setup exported with warnings",
                   {"Open Log", "OK"},
                   true},
        // Nothing was logged, so there is no log to open.
        ReportCase{"FailedWithoutMessages", {}, false, true, "Failed to import setup", {"OK"}, false}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(SetupExchangeLogTest, LinesCarryTheirLevelsPrefixes)
{
    SetupExchangeLog log;
    log.add(SetupExchangeMessage::Error, zarn::String(u"one"));
    // The log text is UTF-8: the one character U+00E9 comes out as the two bytes C3 A9.
    log.add(SetupExchangeMessage::Warning, zarn::String(u"two \u00e9"));
    log.add(SetupExchangeMessage::Info, zarn::String(u"three"));
    log.add(SetupExchangeMessage::Debug, zarn::String(u"four"));
    // A level outside the known ones gets no prefix, but its text is still written.
    log.add(7, zarn::String(u"five"));
    EXPECT_EQ(setupExchangeLogText(log), "ERROR: one\nWARNING: two \xc3\xa9\nINFO: three\nDEBUG: four\nfive\n");
    // ".log" is added after the whole name and does not replace ".xml", so logs of files that
    // differ in their extension stay apart.
    EXPECT_EQ(zarn::toUtf8(ex::setupExchangeLogPath(zarn::String(u"/a/b.xml"))), "/a/b.xml.log");
}

TEST(SetupExchangeNamesTest, ProposedNameDropsEveryExtension)
{
    EXPECT_EQ(zarn::toUtf8(ex::defaultSetupXmlName(zarn::String(u"/setups/race.zcw43.zvs"))), "race.xml");
    // A name without an extension still gets ".xml".
    EXPECT_EQ(zarn::toUtf8(ex::defaultSetupXmlName(zarn::String(u"/setups/plain"))), "plain.xml");
    // No path gives no name at all, not a bare ".xml".
    EXPECT_EQ(zarn::toUtf8(ex::defaultSetupXmlName(zarn::String())), "");
}

// The external tool, installed on PATH for the test: a script that writes
// down the arguments it was given.
class ExternalToolTest : public SetupExchangeCommandsTest {
protected:
    void SetUp() override
    {
        SetupExchangeCommandsTest::SetUp();
        const char* path = std::getenv("PATH");
        // Asked with no installed place, so a hit can come from PATH alone. With such a hit the
        // entry would stay enabled after the test removes its own tool, so the tests are skipped.
        if (!ex::findExternalTool(zarn::String(), path != nullptr ? path : "").empty())
            GTEST_SKIP() << "this machine has krv on PATH";
        fs::create_directories(scratch_ / "bin");
        tool_ = (scratch_ / "bin" / "krv").string();
        args_ = file("args.txt");
        // The script writes the number of arguments and the first one to a ".part" file and then
        // renames it. The test waits for args.txt to exist, and the rename makes it appear with
        // its content complete.
        std::ofstream(tool_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + args_ + ".part'\nmv '" + args_ +
                                    ".part' '" + args_ + "'\n";
        // The script needs the execute permission, since the search passes over a file that lacks
        // it.
        fs::permissions(tool_, fs::perms::owner_all);
        previousLocation_ = ex::setExternalToolLocation(exportTestText(tool_));
    }
    void TearDown() override
    {
        // The location is shared by the whole program, so the former one is put back.
        ex::setExternalToolLocation(previousLocation_);
        SetupExchangeCommandsTest::TearDown();
    }
    std::string tool_;
    std::string args_;
    zarn::String previousLocation_;
    // Outlives the frame, which may hold it.
    CancellingSaveAs cancelling_;
};

// The installed place first, then each folder of PATH; empty entries are skipped.
TEST(ExternalToolSearchTest, InstalledPlaceThenPath)
{
    zarn::test::TempDir dir("vantic-external-tool");
    fs::create_directories(dir.dir() / "a");
    fs::create_directories(dir.dir() / "b");
    const std::string inB = (dir.dir() / "b" / "krv").string();
    std::ofstream(inB) << "#!/bin/sh\n";
    fs::permissions(inB, fs::perms::owner_all);
    // The leading colon and the double colon are the empty entries. Folder "a" exists but holds no
    // tool, so the search has to go on to "b".
    const std::string searched = ":" + (dir.dir() / "a").string() + "::" + (dir.dir() / "b").string();
    // The installed place named here does not exist, so the search falls back to PATH.
    EXPECT_EQ(zarn::toUtf8(ex::findExternalTool(zarn::fromUtf8((dir.dir() / "none").string()), searched)), inB);
    const std::string installed = (dir.dir() / "installed").string();
    std::ofstream(installed) << "#!/bin/sh\n";
    fs::permissions(installed, fs::perms::owner_all);
    // The installed place is the path of the tool itself, not of a folder to look in: this file is
    // not called "krv" and is still found, ahead of the one in "b".
    EXPECT_EQ(zarn::toUtf8(ex::findExternalTool(zarn::fromUtf8(installed), searched)), installed);
    // Not executable: not a tool.
    fs::permissions(inB, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ex::findExternalTool(zarn::String(), searched).empty());
}

TEST_F(ExternalToolTest, EntryIsGreyedWithoutTheTool)
{
    openSaved(4, "setup.vx34.zvs");
    fs::remove(tool_);
    // The entry's state is worked out when the states are refreshed, so each change to the tool on
    // disk needs this call before the check.
    mainFrame_->refreshActionStates();
    EXPECT_FALSE(action("actions/editOpalite").isEnabled());
    // Any executable will do, because this test has the tool looked for but does not start it.
    fs::copy_file("/bin/true", tool_);
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(action("actions/editOpalite").isEnabled());
}

// The path reaches the tool as its one argument, whatever it holds: no
// shell reads it, so quotes and blanks change nothing.
TEST_F(ExternalToolTest, ToolGetsTheSetupPathAsItsOneArgument)
{
    // The name holds a quote, blanks and "$HOME", each of which a shell would split on or replace.
    openSaved(4, "quote \" and $HOME.vx34.zvs");
    mainFrame_->refreshActionStates();
    ASSERT_TRUE(action("actions/editOpalite").isEnabled());
    EXPECT_TRUE(trigger("actions/editOpalite"));
    // The tool runs as a process of its own and may finish after the trigger has returned, hence
    // the wait.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return fs::exists(args_); }, std::chrono::seconds(20)));
    // The first line is the argument count. A path split at its blanks would give more than 1, and
    // an expanded "$HOME" would change the second line.
    EXPECT_EQ(readAll(args_), "1\n" + file("quote \" and $HOME.vx34.zvs") + "\n");
}

// Unsaved edits are saved first; cancelling the save starts nothing.
TEST_F(ExternalToolTest, ModifiedSetupIsSavedFirstAndCancelStartsNothing)
{
    openSaved(4, "edited.vx34.zvs");
    mainFrame_->setup()->setNotes(zarn::String(u"unsaved"));
    // Set after the setup is opened, so the count starts with the save that the command itself
    // asks for.
    mainFrame_->fileCommands().setTaskDelegate(&cancelling_);
    EXPECT_TRUE(trigger("actions/editOpalite"));
    // The setup already has a file, yet the question still goes through saveSetupAs, and just
    // once.
    EXPECT_EQ(cancelling_.asked, 1);
    zarn::test::drainEvents();
    EXPECT_FALSE(fs::exists(args_));
    // After the cancel the edit is still there and still unsaved.
    EXPECT_TRUE(mainFrame_->setup()->isModified());
}
