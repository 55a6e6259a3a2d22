// The OBD-II import window over a scan log's tree and an OBD-II database's:
// its title, help and size, the rows with their states and icons, a click
// on a check box, OK with scripted answers (no question for an empty port,
// the removal question declined and accepted, another port in OBD-II mode,
// the identifier question answered, cancelled and failing), a file that
// cannot be opened, and pictures in both themes.

#include "../import/ImportFixture.h"
#include "../import/ObdiiScanFixture.h"
#include "ImportTreeDriver.h"
#include "ProgramIcons.h"

#include <can/import/ImportObdiiModel.h>
#include <can/view/ImportObdiiDialog.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using can::ImportObdiiDialog;
using can::ImportObdiiModel;
using obdiitest::scanId;
namespace gw = zarn::gui::wx;

// Alpha has an address, Beta none.
constexpr const char* kDatabase = R"(VERSION ""

NS_ :

BS_:

BU_: Alpha Beta

BO_ 12 EngineSpeed: 8 Alpha
 SG_ Rpm : 31|16@0+ (0.25,0) [0|16383] "rpm" Vector__XXX

BO_ 13 VehicleSpeed: 8 Beta
 SG_ Speed : 31|8@0+ (1,0) [0|255] "km/h" Vector__XXX

BA_DEF_ BU_ "ECU_ADDRESS" INT 0 2147483647;
BA_ "ECU_ADDRESS" BU_ Alpha 2024;
)";

// Base of the tests here: it opens the import window over a shown parent frame and replaces its
// two questions with lambdas that log what was asked and return scripted answers. A test sets the
// answer fields, calls openDialog(), presses a button, then reads the logs, the setup's channels
// and the undo history. A window that closes itself clears dialog_, so the tests tell "closed"
// from "still open" by that reference alone.
class ImportObdiiDialogTest : public zarn::test::WxAppTest<importtest::ImportFixture> {
protected:
    // A static function hides the base's one of the same name, so the base's has to be called by
    // hand. It runs first, so the icons are set up on top of what the base prepared for the whole
    // suite.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        ImportFixture::SetUp();
        gw::msgbox::clearAutomationLastError();
        // A counter, not a flag: TearDown lowers it again, and the two must stay paired or the
        // suppression leaks into later tests. Error texts are read back through lastError()
        // instead.
        ++gw::messageBoxSuppressCount();
        frame_ = new wxFrame(nullptr, wxID_ANY, "setup", wxPoint(40, 40), wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override
    {
        // Null when the test's own button press has already closed the window, so only a window
        // still open is destroyed here.
        if (dialog_)
            dialog_->Destroy();
        frame_->Destroy();
        // Destroy() on a top-level window only queues the deletion. Draining the events carries it
        // out now, while the setup that the window was opened on still exists; the base's TearDown
        // comes after it.
        zarn::test::drainEvents();
        --gw::messageBoxSuppressCount();
        gw::msgbox::clearAutomationLastError();
        ImportFixture::TearDown();
    }

    // Three ECUs on a 500 kHz port, all with PIDs 0x0C (raw) and 0x0D.
    std::unique_ptr<ImportObdiiModel> scanModel()
    {
        const zarn::String defs = put("defs.obdiidefs", obdiitest::definitions());
        // The second port, with speed 0 and no ECUs, gives the "Port 2: No ECUs Found" row, so the
        // tree has ten rows in all.
        const zarn::String scan = put("scan.obdiilog", obdiitest::scanLog({{500,
                                                                            {{scanId(0x7E8), {0x0C, 0x0D}},
                                                                             {scanId(0x7E9), {0x0C, 0x0D}},
                                                                             {scanId(0x7EA), {0x0D}}}},
                                                                           {0, {}}}));
        // The factory wraps the window's own one: modelFactory() returns a factory, the second
        // pair of parentheses makes the model, and the definitions file is set before the model is
        // handed on. The path is captured by value, so the factory does not lean on this
        // function's locals. The definitions are what let PID 0x0D show as "0D VehicleSpeed",
        // while 0x0C shows as a bare "0C".
        return ImportObdiiModel::openScanLog(scan, -1, ImportObdiiDialog::errorReporter(frame_), [defs] {
            std::unique_ptr<ImportObdiiModel> made = ImportObdiiDialog::modelFactory()();
            made->setDefinitionsFile(defs);
            return made;
        });
    }
    std::unique_ptr<ImportObdiiModel> databaseModel()
    {
        // Beta's missing address is what makes an import from this tree ask for an identifier; the
        // scan log's ECUs bring theirs along.
        return ImportObdiiModel::openDatabase(put("ecus.obdbc", kDatabase), -1,
                                              ImportObdiiDialog::errorReporter(frame_),
                                              ImportObdiiDialog::modelFactory());
    }

    // The dialog over the model, its questions answered from the script.
    ImportObdiiDialog& openDialog(std::unique_ptr<ImportObdiiModel> tree, int port = 0)
    {
        // Created with plain new because wxWidgets deletes the window itself; dialog_ only watches
        // it. A window from an earlier call must be gone by now, since assigning here drops the
        // only reference TearDown has to it.
        dialog_ = new ImportObdiiDialog(frame_, port, model);
        dialog_->setQuestion([this](const zarn::String& text) {
            questions_.push_back(importtest::utf8(text));
            return removeAnswer_;
        });
        dialog_->setCanIdQuestion([this](const zarn::String& name, uint32_t& canId) {
            canIdQuestions_.push_back(importtest::utf8(name));
            // Throws before canId is written, which stands for a failure in the middle of an
            // import rather than for an answer.
            if (canIdFails_)
                throw zarn::Exception(zarn::String(u"the store refused a value"));
            // Written even when the scripted answer is false, so the cancelled case shows that the
            // returned bool decides and not the value left in canId.
            canId = enteredId_;
            return canIdAnswer_;
        });
        // Takes over the tree, which may be null: the title test opens the window without one.
        // Both questions are in place before this call.
        dialog_->setModel(std::move(tree));
        dialog_->Show();
        zarn::test::drainEvents();
        // The reference is valid only while the window lives. After pressing a button that may
        // close it, check dialog_ and don't touch the returned reference.
        return *dialog_;
    }

    // This and the helpers below it that read the tree go through dialog_, so they may be called
    // only while the window is open.
    int rowCount() const { return importtreetest::rowCount(*dialog_->tree()); }
    int rowOf(const std::string& text) const { return importtreetest::rowOf(*dialog_->tree(), text); }
    std::vector<std::string> rowTexts() const { return importtreetest::rowTexts(*dialog_->tree()); }
    int drawnState(const std::string& text) const { return importtreetest::drawnState(*dialog_->tree(), text); }
    void clickCheck(const std::string& text) { importtreetest::clickCheck(*dialog_->tree(), text); }
    static void press(wxWindow& button) { importtreetest::press(button); }
    std::string lastError() const { return importtest::utf8(gw::msgbox::automationLastError()); }

    wxFrame* frame_ = nullptr;
    // A weak reference: it turns null when wxWidgets deletes the window and never keeps it alive.
    wxWeakRef<ImportObdiiDialog> dialog_;
    std::vector<std::string> questions_;
    // Accepts the removal by default, so tests about something else get past that question without
    // setting it.
    bool removeAnswer_ = true;
    std::vector<std::string> canIdQuestions_;
    bool canIdAnswer_ = true;
    bool canIdFails_ = false;
    // Equal to 2025 in decimal, next to the 2024 (0x7E8) that the database gives Alpha.
    uint32_t enteredId_ = 0x7E9;
};

// Ports count from 0 in the code and from 1 in the texts, so port 1 is titled "Port 2".
TEST_F(ImportObdiiDialogTest, TitleHelpAndSize)
{
    open();
    ImportObdiiDialog& dialog = openDialog(nullptr, 1);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Import OBDII on Port 2");
    EXPECT_EQ(dialog.GetName(), "ImportObdiiDialog");
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(gw::queryHelpId(dialog.tree()), "ImportObdiiDialog/tree");
    EXPECT_EQ(gw::queryHelpId(dialog.okButton()), "ImportObdiiDialog/ok");
    EXPECT_EQ(gw::queryHelpId(dialog.cancelButton()), "ImportObdiiDialog/cancel");
    EXPECT_EQ(dialog.GetSize(), dialog.FromDIP(wxSize(480, 640))) << "no geometry saved yet";
    // OK without a model only closes.
    press(*dialog.okButton());
    EXPECT_FALSE(dialog_) << "closed and gone";
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(ImportObdiiDialogTest, TheScanLogsTreeWithStatesAndIcons)
{
    open();
    auto tree = scanModel();
    ASSERT_TRUE(tree) << lastError();
    ImportObdiiDialog& dialog = openDialog(std::move(tree));
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Port 1: 500 kHz", "ECU ID 0x7E8", "0C", "0D VehicleSpeed",
                                                    "ECU ID 0x7E9", "0C", "0D VehicleSpeed", "ECU ID 0x7EA",
                                                    "0D VehicleSpeed", "Port 2: No ECUs Found"}))
        << "fully unfolded";
    // Everything starts ticked, even the port without ECUs. The lookup goes by text and takes the
    // first match, so for a repeated text such as "0C" the row under ECU 0x7E8 is the one read.
    for (const std::string& text : rowTexts())
        EXPECT_EQ(drawnState(text), 1) << text;
    // Ports, ECUs and PIDs have their pictures; the kind without rows too.
    for (int kind : {1, 2, 3, 4})
        EXPECT_FALSE(ImportObdiiDialog::kindIcon(kind).isEmpty()) << kind;
    EXPECT_TRUE(ImportObdiiDialog::kindIcon(0).isEmpty());
    // The click that follows is a simulated pointer press on the screen, so the window has to be
    // active before it.
    ASSERT_TRUE(zarn::test::activate(dialog));
    clickCheck("ECU ID 0x7E9");
    EXPECT_EQ(drawnState("ECU ID 0x7E9"), 0);
    // State 2 is partly checked: ECU 0x7E9 is now off while 0x7E8 and 0x7EA under the same port
    // are still on.
    EXPECT_EQ(drawnState("Port 1: 500 kHz"), 2);
    EXPECT_EQ(drawnState("ECU ID 0x7E8"), 1);
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "ImportObdiiDialog"));
    EXPECT_EQ(history.entryCount(), 0u) << "ticking writes nothing to the setup";
}

// A database's ECUs and PIDs are listed by the names the tree shows, code
// unit by code unit, not in the order of the DBC tree below them (which
// names the placeholder node "Default Node" and sorts frames by their own
// names).
TEST_F(ImportObdiiDialogTest, TheDatabaseTreeListsEcusAndPidsByTheirOwnNames)
{
    // Each case is built so that the two orders differ. "ECU 0x7E9" sorts after "Dyno", but as
    // "Default Node" it would come before. The frame Zeta_OBDXX_M22_L1 is shown as "Zeta", which
    // sorts before "Zeta2", although by frame name '2' comes before '_'. By code unit 'Z' (0x5A)
    // precedes 'b' (0x62), so "Zulu" comes before "beta".
    const struct Case {
        const char* what;
        const char* nodes;
        const char* frames;
        std::vector<std::string> rows;
    } cases[] = {
        {"the placeholder ECU after a node the DBC tree puts behind it", "Dyno Vector__XXX",
         "BO_ 14 Timing: 8 Vector__XXX\n SG_ Timing : 24|8@1+ (1,0) [0|255] \"\" Vector__XXX\n"
         "BO_ 15 Load: 8 Dyno\n SG_ Load : 24|8@1+ (1,0) [0|255] \"\" Dyno\n",
         {"OBDII", "Dyno", "Load", "ECU 0x7E9", "Timing"}},
        {"a PID name before the longer name it starts", "Zeta",
         "BO_ 13 Zeta2: 8 Zeta\n SG_ Z2 : 24|8@1+ (1,0) [0|255] \"\" Zeta\n"
         "BO_ 2060 Zeta_OBDXX_M22_L1: 8 Zeta\n SG_ Z : 24|8@1+ (1,0) [0|255] \"\" Zeta\n",
         {"OBDII", "Zeta", "Zeta", "Zeta2"}},
        {"capitals before small letters", "beta Zulu",
         "BO_ 12 speed: 8 beta\n SG_ S : 24|8@1+ (1,0) [0|255] \"\" beta\n"
         "BO_ 16 Speed: 8 beta\n SG_ T : 24|8@1+ (1,0) [0|255] \"\" beta\n"
         "BO_ 17 Rpm: 8 Zulu\n SG_ R : 24|8@1+ (1,0) [0|255] \"\" Zulu\n",
         {"OBDII", "Zulu", "Rpm", "beta", "Speed", "speed"}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The address goes to the placeholder node, and 2025 is the 0x7E9 in its row text. Only
        // the first case lists that node under BU_ and expects a row for it.
        const std::string text = std::string("VERSION \"\"\nBU_: ") + c.nodes + "\n" + c.frames +
                                 "BA_DEF_ BU_ \"ECU_ADDRESS\" INT 0 2147483647;\n"
                                 "BA_ \"ECU_ADDRESS\" BU_ Vector__XXX 2025;\n";
        auto tree = ImportObdiiModel::openDatabase(put("order.obdbc", text), -1,
                                                   ImportObdiiDialog::errorReporter(frame_),
                                                   ImportObdiiDialog::modelFactory());
        ASSERT_TRUE(tree) << lastError();
        openDialog(std::move(tree));
        EXPECT_EQ(rowTexts(), c.rows);
        // The next round's openDialog() overwrites dialog_, so this window is destroyed and its
        // deletion carried out first.
        dialog_->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(ImportObdiiDialogTest, OkImportsAsOneStepWithoutAQuestionForAnEmptyPort)
{
    open();
    ImportObdiiDialog& dialog = openDialog(scanModel());
    ASSERT_TRUE(zarn::test::activate(dialog));
    // With this ECU off, 0x0C comes from 0x7E8 alone, while 0x0D is left in 0x7E8 and 0x7EA. The
    // second of these is named "Speed_E3" and not "_E2": the number follows the ECU's place in the
    // scan, not its place among the ticked ones.
    clickCheck("ECU ID 0x7E9");
    press(*dialog.okButton());
    ASSERT_FALSE(dialog_) << "a successful import closes the window; " << lastError();
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(canIdQuestions_.empty()) << "scanned ECUs have identifiers";
    // 0x0D: two ticked ECUs have it, the third ECU keeps its place.
    EXPECT_EQ(sources(0), (std::vector<std::string>{"PID 0C_raw", "Speed", "Speed_E3"}));
    EXPECT_EQ(model->portMode(0), PortObdii);
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Import OBDII");
}

TEST_F(ImportObdiiDialogTest, TheRemovalQuestionDeclinedOrAccepted)
{
    // Each answer gets a freshly opened setup that already holds the channel "Old", since an
    // accepted import would otherwise change what the next round starts from.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        open("vx24", [](setuptest::FileBuilder& f) { existingSignal(f, "port0", "Old"); });
        removeAnswer_ = yes;
        questions_.clear();
        ImportObdiiDialog& dialog = openDialog(scanModel());
        press(*dialog.okButton());
        EXPECT_EQ(questions_, (std::vector<std::string>{"Existing channels on Port 1 will be removed.\n\nContinue?"}));
        if (yes) {
            EXPECT_FALSE(dialog_);
            EXPECT_EQ(history.entryCount(), 1u);
            EXPECT_FALSE(source(0, "Old"));
        } else {
            EXPECT_TRUE(dialog_) << "declined: the window stays";
            EXPECT_EQ(sources(0), (std::vector<std::string>{"Old"}));
            EXPECT_EQ(history.entryCount(), 0u);
            dialog_->Destroy();
            zarn::test::drainEvents();
        }
        // The fixture's history outlives the setup opened in this round. It is emptied and
        // detached before the model goes, so the next round counts its steps from zero.
        history.clear();
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

TEST_F(ImportObdiiDialogTest, AnotherPortInObdiiModeRefusesTheImport)
{
    open("vx24", [](setuptest::FileBuilder& f) {
        // Puts port 0 into OBD-II mode, while the window is opened for port 1, which also holds a
        // channel. Both the refusal and the removal question could therefore come up, and the test
        // shows which comes first.
        f.set<uint8_t>("connection0", VID_OBDII_PID, 0);
        existingSignal(f, "port1", "Old");
    });
    ImportObdiiDialog& dialog = openDialog(scanModel(), 1);
    press(*dialog.okButton());
    EXPECT_TRUE(dialog_) << "the window stays";
    EXPECT_EQ(lastError(), "Only one CAN port can be set to OBDII mode.\n\nPort 1 is currently in OBDII mode and must "
                           "be set to normal mode before Port 2 can be set to OBDII mode.");
    EXPECT_TRUE(questions_.empty()) << "refused before the removal question";
    EXPECT_EQ(sources(1), (std::vector<std::string>{"Old"}));
    EXPECT_EQ(model->portMode(1), PortCanReceive);
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(rowCount(), 10) << "the tree stays as it was";
    EXPECT_TRUE(ImportObdiiDialog::checkObdiiPortConflict(1, *model, frame_));
    // Port 0 is itself the one in OBD-II mode, and a port does not conflict with itself.
    EXPECT_FALSE(ImportObdiiDialog::checkObdiiPortConflict(0, *model, frame_));
}

TEST_F(ImportObdiiDialogTest, TheIdentifierQuestionAnsweredCancelledOrFailing)
{
    struct Case {
        const char* what;
        bool answer;
        bool fails;
        bool closes;
        std::string error;
    };
    // The failing case has answer set to true, but the scripted question throws before it can
    // return it, so only the fails flag counts there.
    const Case cases[] = {
        {"answered", true, false, true, ""},
        {"cancelled: the import is undone and the window closes", false, false, true, ""},
        {"failing: reported, undone, the window stays", true, true, false, "the store refused a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("vx24", [](setuptest::FileBuilder& f) { existingSignal(f, "port0", "Old"); });
        canIdAnswer_ = c.answer;
        canIdFails_ = c.fails;
        canIdQuestions_.clear();
        gw::msgbox::clearAutomationLastError();
        auto tree = databaseModel();
        ASSERT_TRUE(tree) << lastError();
        openDialog(std::move(tree));
        press(*dialog_->okButton());
        // Alpha has its address in the database and is not asked about. The question comes up
        // once, for Beta, in all three cases.
        EXPECT_EQ(canIdQuestions_, (std::vector<std::string>{"Beta"}));
        EXPECT_EQ(static_cast<bool>(dialog_), !c.closes);
        EXPECT_EQ(lastError(), c.error);
        if (c.answer && !c.fails) {
            EXPECT_EQ(sources(0), (std::vector<std::string>{"Rpm", "Speed"}));
            // The stored value is the identifier shifted left by five bits: 0x7E9 is 2025, and
            // 2025 * 32 = 64800 = 0xFD20.
            EXPECT_EQ(importtest::read<uint16_t>(source(0, "Speed"), VID_CAN_OUTPUT), 0xFD20) << "0x7E9 entered";
        } else {
            // The removal was accepted by default, so finding "Old" again, the port mode unchanged
            // and no step in the history shows that the whole import was taken back.
            EXPECT_EQ(sources(0), (std::vector<std::string>{"Old"}));
            EXPECT_EQ(model->portMode(0), PortCanReceive);
            EXPECT_EQ(history.entryCount(), 0u);
        }
        if (dialog_) {
            dialog_->Destroy();
            zarn::test::drainEvents();
        }
        history.clear();
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

// No setup is opened here: reading a file needs only the frame for the error reporter. A failure
// gives a null model plus one message.
TEST_F(ImportObdiiDialogTest, AFileThatCannotBeOpenedIsReportedAndGivesNoModel)
{
    struct Case {
        std::string bytes;
        std::string message;
    };
    // The three inputs fail for different reasons: bytes that are no log at all, a log with ECUs
    // but another version text, and a log whose only port has no ECUs.
    const Case cases[] = {
        {std::string(2047, 'x'), "OBDII log file is not valid."},
        {obdiitest::scanLog({{500, {{scanId(0x7E8), {0x0C}}}}}, "01v03"), "Unknown OBDII log version."},
        {obdiitest::scanLog({{500, {}}}), "No ECUs with PIDs found in log."},
    };
    for (const Case& c : cases) {
        gw::msgbox::clearAutomationLastError();
        EXPECT_FALSE(ImportObdiiModel::openScanLog(put("bad.obdiilog", c.bytes), -1,
                                                   ImportObdiiDialog::errorReporter(frame_),
                                                   ImportObdiiDialog::modelFactory()));
        EXPECT_EQ(lastError(), c.message);
    }
}

class ImportObdiiDialogDarkTest : public ImportObdiiDialogTest {
protected:
    // As a member it is built with the fixture, before SetUp() creates the frame, and destroyed
    // after TearDown(), so the windows spend their whole life in the dark theme.
    zarn::test::ScopedTheme dark_{true};
};

TEST_F(ImportObdiiDialogDarkTest, PictureInTheDarkTheme)
{
    open();
    ImportObdiiDialog& dialog = openDialog(scanModel());
    ASSERT_TRUE(zarn::test::activate(dialog));
    // Two rows read "0C"; the click takes the first, under ECU 0x7E8, whose "0D" stays ticked. The
    // picture thus has ticked and unticked boxes in it.
    clickCheck("0C");
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "ImportObdiiDialog-dark"));
}

} // namespace
