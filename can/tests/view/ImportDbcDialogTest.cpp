// The DBC import window driven as a user would: the file's tree with its
// texts, comments and check boxes, a click on a check box cascading through
// the tree, OK importing the ticked signals as one step, Cancel importing
// nothing, a file that cannot be read, duplicates answered by the installed
// question, a failed import keeping the window open, the CAN FD note, and
// pictures in both themes.

#include <can/import/ImportCan.h>
#include <can/import/ImportDbcModel.h>
#include <can/records/CanSetupSignal.h>
#include <can/view/AskDuplicateResolution.h>
#include <can/view/ImportDbcDialog.h>

#include "ImportTreeDriver.h"
#include "ProgramIcons.h"
#include "SetupFileBuilder.h"

#include <channels/model/ChannelPartsFactory.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/gui/wx/scroll/ScrolledWindowPanel.h"
#include "zarn/gui/wx/scroll/WindowScrollBar.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/PointerWheel.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using can::ImportCan;
using can::ImportDbcDialog;

// Two nodes, a standard and an extended message and a CAN FD one (64 bytes).
constexpr const char* kDbc = R"(VERSION ""

NS_ :

BS_:

BU_: ECU GW

BO_ 100 Engine: 8 ECU
 SG_ RPM : 0|16@1+ (1,0) [0|8000] "rpm" GW
 SG_ Temp : 16|8@1- (1,-40) [-40|215] "C" GW

BO_ 2566844672 Eec1: 8 GW
 SG_ Speed : 0|16@1+ (0.01,0) [0|655] "km/h" ECU

BO_ 300 Wide: 64 ECU
 SG_ Far : 300|16@1+ (1,0) [0|65535] "" GW

CM_ BO_ 100 "Engine data";
CM_ SG_ 100 RPM "Engine speed";
)";

std::string dialogUtf8(const zarn::String& text) { return zarn::toUtf8(text); }

// A real file with CHECKSUM and COUNTER in several messages, one of them
// CAN FD (32 bytes).
zarn::String corpusFile(const char* name)
{
    return zarn::fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/opendbc/" + name);
}
// Doubles as the text of the tree's top row, which shows the file's name.
constexpr const char* kSharedNamesFile = "can__tests__test.dbc";

// Six ticked signals of three messages, two with a name another message has.
struct Tick {
    // The text of the message's row, identifier included. Signal names repeat between messages, so
    // the message is needed to find the right row.
    const char* message;
    const char* signal;
};
// CHECKSUM is ticked before COUNTER here but arrives after it from the first message, so the order
// of the clicks does not set the order of the import.
const std::vector<Tick> kSixTicks = {{"STEERING_CONTROL (0x0E4)", "CHECKSUM"}, {"STEERING_CONTROL (0x0E4)", "COUNTER"},
                              {"Brake_Status (0x13C)", "CHECKSUM"},     {"Brake_Status (0x13C)", "COUNTER"},
                              {"CAN_FD_MESSAGE (0x0F5)", "COUNTER"},    {"CAN_FD_MESSAGE (0x0F5)", "SIGNED"}};
// What they become, in import order, with the identifier of each one's message.
const std::vector<std::pair<std::string, uint32_t>> kSixSources = {
    {"COUNTER", 0xE4},          {"CHECKSUM", 0xE4},  {"CHECKSUM (1)", 0x13C},
    {"COUNTER (1)", 0x13C},     {"COUNTER (2)", 0xF5}, {"SIGNED", 0xF5}};

// A test picks a file in path_, writes a setup with openSetup, opens the window over it and then
// works through clicks. What happened is read from the setup, the history, the notices and
// dialog_, which turns null once the window is gone.
class ImportDbcDialogTest : public zarn::test::WxAppTest<::testing::Test> {
protected:
    static void SetUpTestSuite()
    {
        // The base's function is hidden by this one, so it has to be called by name, and before
        // anything that needs the wx application.
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        // The factory in use is a pointer to a member of this fixture, so TearDown has to take it
        // out before the member dies.
        setupparts::SetupPartsFactory::install(&factory_);
        zarn::gui::wx::msgbox::clearAutomationLastError();
        // This is a counter and not a flag, so the increment needs its decrement in TearDown.
        // Errors are read through automationLastError instead of from a box on the screen.
        ++zarn::gui::wx::messageBoxSuppressCount();
        // The handler is static and outlives the test. It is kept here so that TearDown can undo
        // what a test installs, as some of those lambdas refer to the fixture or to locals.
        savedHandler_ = ImportCan::defaultConflictHandler();
        path_ = dir_.put("engine.dbc", kDbc);
    }
    void TearDown() override
    {
        // The pointer is null when the test has closed the window itself. The dialog goes before
        // the frame that is its parent.
        if (dialog_)
            dialog_->Destroy();
        if (frame_)
            frame_->Destroy();
        // Destroy on a top-level window defers the deletion to the event loop. Draining the events
        // lets the windows go while the setup they show is still there.
        zarn::test::drainEvents();
        ImportCan::setDefaultConflictHandler(savedHandler_);
        --zarn::gui::wx::messageBoxSuppressCount();
        zarn::gui::wx::msgbox::clearAutomationLastError();
        // The setup holds a pointer to history_, which is cleared before the setup is released. A
        // test that fails early may have no setup.
        if (setup_)
            setup_->setUndoHandler(nullptr);
        setup_.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // A setup on disk with two CAN ports; "vx24" has no CAN FD.
    void openSetup(const char* display = "vx24")
    {
        // The display enters through the file's name and nowhere else: "vx24" gives
        // "can.vx24.zvs".
        const zarn::String file = dir_.at(std::string("can.") + display + ".zvs");
        {
            // The inner block ends the builder's session before the file is opened as a setup.
            // Each appended item makes one of the two ports.
            setuptest::FileBuilder f;
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            ASSERT_EQ(f.session.saveToFile(file), 0u);
        }
        setup_ = SetupModel::create(file);
        ASSERT_TRUE(setup_);
        // From here on, edits of the setup are recorded in the fixture's history, so the writing
        // of the file above is no step in it.
        setup_->setUndoHandler(&history_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "setup", wxPoint(40, 40), wxSize(300, 200));
        frame_->Show();
    }
    ImportDbcDialog& openDialog(int mode = ImportDbcDialog::ImportMode, bool load = true)
    {
        dialog_ = new ImportDbcDialog(frame_, 0, setup_, mode);
        // The notice has to be in place before the file is loaded, since loading already reports
        // the warnings of the file. Notices are collected instead of shown.
        dialog_->setNotice([this](const zarn::String& text) { notices_.push_back(dialogUtf8(text)); });
        if (load)
            dialog_->loadFile(path_);
        // The window is shown without a modal loop, so the call returns and the test can go on
        // clicking. The reference handed back is good until the window closes; after OK or Cancel
        // a test has to ask dialog_.
        dialog_->Show();
        zarn::test::drainEvents();
        return *dialog_;
    }

    int rowCount() const { return importtreetest::rowCount(*dialog_->tree()); }
    int rowOf(const std::string& text) const { return importtreetest::rowOf(*dialog_->tree(), text); }
    std::vector<std::string> rowTexts() const { return importtreetest::rowTexts(*dialog_->tree()); }
    int drawnState(const std::string& text) const { return importtreetest::drawnState(*dialog_->tree(), text); }
    void clickCheck(const std::string& text) { importtreetest::clickCheck(*dialog_->tree(), text); }
    static void press(wxWindow& button) { importtreetest::press(button); }
    // The names of the port's receive sources, in order.
    std::vector<std::string> portSignals(int port = 0) const
    {
        // A missing port and a port without a source group both give an empty list, so "nothing
        // imported" reads the same whether or not the group exists.
        std::vector<std::string> names;
        const zarn::RCPtr<SetupItem> item = setup_->canPortItem(port);
        const zarn::RCPtr<SetupGroup> sources = item ? item->group(TID_SOURCE, 0) : nullptr;
        // The conditional gives a vector by value that lives as long as the loop, so the items
        // stay held while they are read.
        for (const zarn::RCPtr<SetupItem>& source : sources ? sources->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
            std::string name;
            source->getUtf8(VID_NAME, name);
            names.push_back(name);
        }
        return names;
    }
    // Each port source's name with the standard identifier it reads, and the
    // name of the one channel that reads it.
    std::vector<std::pair<std::string, uint32_t>> portSources(int port = 0) const
    {
        std::vector<std::pair<std::string, uint32_t>> found;
        const zarn::RCPtr<SetupItem> item = setup_->canPortItem(port);
        const zarn::RCPtr<SetupGroup> sources = item ? item->group(TID_SOURCE, 0) : nullptr;
        for (const zarn::RCPtr<SetupItem>& source : sources ? sources->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
            std::string name;
            source->getUtf8(VID_NAME, name);
            uint16_t code = 0;
            source->getValueTP<uint16_t>(VID_CAN_OUTPUT, &code);
            // The upper 11 bits of the stored 16 hold a standard identifier: 0xE4 is kept as
            // 0x1C80, and shifting it right by 5 gives 0xE4 back. A source without the value reads
            // as 0.
            found.emplace_back(name, code >> 5);
        }
        return found;
    }
    std::vector<std::string> channelsReading(const std::string& source) const
    {
        std::vector<std::string> names;
        const zarn::RCPtr<SetupGroup> outputs = setup_->rootItem()->group(TID_OUTPUT, 0);
        for (const zarn::RCPtr<SetupItem>& output : outputs ? outputs->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
            // Reference 1 of a channel is its input. It may be missing, or be something other than
            // a source, and such channels are passed over. The port of the source is not looked
            // at, so names are matched over the whole setup.
            const zarn::RCPtr<SetupItem> input = output->getReference(1);
            std::string name;
            if (input && input->tid() == TID_SOURCE && input->getUtf8(VID_NAME, name) && name == source) {
                // The matched name is overwritten with the channel's own, which is what the caller
                // gets.
                output->getUtf8(VID_NAME, name);
                names.push_back(name);
            }
        }
        return names;
    }
    // Unticks the whole file with a click on its network row, then ticks the
    // signals one click each.
    void tickOnly(const std::string& network, const std::vector<Tick>& ticks)
    {
        // One click clears everything only because a freshly loaded file is ticked throughout, so
        // this has to run before any other click. The check below stops the helper if the tree was
        // in another state.
        clickCheck(network);
        ASSERT_EQ(drawnState(network), 0);
        for (const Tick& tick : ticks) {
            // The row is looked for below its message and then clicked by number. Clicking by the
            // text "COUNTER" could hit the signal of another message.
            const int row = importtreetest::rowBelow(*dialog_->tree(), tick.message, tick.signal);
            ASSERT_GE(row, 0) << tick.message << " " << tick.signal;
            importtreetest::clickCheckRow(*dialog_->tree(), row);
        }
    }
    void tickTheSix() { tickOnly(kSharedNamesFile, kSixTicks); }
    // The real duplicate question, answered "Keep the existing item"; what
    // each one asked is kept.
    void answerQuestionsWithKeep()
    {
        ImportCan::setDefaultConflictHandler([this](const ImportCan::Conflict& conflict) {
            // The question is modal and blocks the handler, so the answer is queued first and runs
            // inside the question's own event loop. Queued after the call below, it would wait for
            // a question that nobody answers.
            wxTheApp->CallAfter([this] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* question = dynamic_cast<zarn::gui::wx::TaskDialog*>(window);
                        question != nullptr && question->IsModal()) {
                        // The text is taken before the click, while the question is still open.
                        questions_.push_back(question->contentLabel()->GetLabel().utf8_string());
                        // Element 1 is the "Keep the existing item" answer. The click is sent
                        // straight to the button, so the pointer is not needed.
                        wxCommandEvent click(wxEVT_BUTTON, question->elements().at(1)->GetId());
                        click.SetEventObject(question->elements().at(1));
                        question->elements().at(1)->ProcessWindowEvent(click);
                        // Leaving here after the first question found means that the failure below
                        // is reported when there was none to answer.
                        return;
                    }
                ADD_FAILURE() << "no question showing";
            });
            return can::askDuplicateResolution(conflict);
        });
    }
    std::string lastStep() const
    {
        // The position is the number of steps in effect, so the last one is at position minus 1:
        // after a single import that is entry 0. With nothing done there is no entry to ask, and
        // the text is empty.
        return history_.position() > 0
                   ? dialogUtf8(history_.entryCommand(static_cast<size_t>(history_.position()) - 1)->text())
                   : std::string();
    }

    // The factory and the history are declared before the setup and are therefore destroyed after
    // it, so the pointers handed out to them do not outlive them.
    channels::ChannelPartsFactory factory_;
    zarn::CommandHistory history_;
    std::shared_ptr<SetupModel> setup_;
    zarn::test::TempDir dir_{"import-dbc"};
    // The file that openDialog loads. It is the small database unless a test puts another path
    // here first.
    zarn::String path_;
    // A plain pointer, because wx deletes its windows itself; the fixture just asks for it with
    // Destroy.
    wxFrame* frame_ = nullptr;
    // Becomes null when wx deletes the dialog, so testing it tells whether the window has really
    // gone and was not merely hidden.
    wxWeakRef<ImportDbcDialog> dialog_;
    std::vector<std::string> notices_;
    std::vector<std::string> questions_;
    ImportCan::ConflictHandler savedHandler_;
};

TEST_F(ImportDbcDialogTest, ModesNamesAndHelp)
{
    EXPECT_EQ(dialogUtf8(ImportDbcDialog::importTitle(0)), "Import CAN");
    EXPECT_EQ(dialogUtf8(ImportDbcDialog::importTitle(1)), "Replace CAN");
    EXPECT_EQ(dialogUtf8(ImportDbcDialog::settingsKey(0)), "ImportDbcDialog");
    EXPECT_EQ(dialogUtf8(ImportDbcDialog::settingsKey(1)), "ReplaceDbcDialog");
    // Mode 2 is refused by the static texts and by the constructor alike, so a window cannot exist
    // in a mode without a title.
    EXPECT_THROW(ImportDbcDialog::importTitle(2), std::domain_error);
    openSetup();
    EXPECT_THROW(ImportDbcDialog(frame_, 0, setup_, 2), std::domain_error);

    for (int mode : {0, 1}) {
        ImportDbcDialog& dialog = openDialog(mode, false);
        // The name and the help ids are the same in both modes. What tells the modes apart is the
        // title and the key of the saved settings.
        EXPECT_EQ(dialog.GetName(), "ImportDbcDialog");
        EXPECT_EQ(dialog.GetTitle().utf8_string(), dialogUtf8(ImportDbcDialog::importTitle(mode)));
        EXPECT_FALSE(dialog.IsModal());
        EXPECT_EQ(zarn::gui::wx::queryHelpId(dialog.tree()), "ImportDbcDialog/tree");
        EXPECT_EQ(zarn::gui::wx::queryHelpId(dialog.okButton()), "ImportDbcDialog/ok");
        EXPECT_EQ(zarn::gui::wx::queryHelpId(dialog.cancelButton()), "ImportDbcDialog/cancel");
        // The expected size goes through FromDIP, so the check holds on displays with any scaling.
        EXPECT_EQ(dialog.GetSize(), dialog.FromDIP(wxSize(480, 640))) << "no geometry saved yet";
        // OK without a file only closes.
        press(*dialog.okButton());
        // The window must be gone before the second mode is tried, because openDialog puts the
        // next one into the same pointer.
        EXPECT_FALSE(dialog_) << "closed and gone";
        EXPECT_EQ(history_.entryCount(), 0u);
    }
}

TEST_F(ImportDbcDialogTest, TheTreeShowsTheFileAndAClickCascades)
{
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    ASSERT_TRUE(dialog.model());
    // The file's 2566844672 is 0x98FEF100. In a DBC file bit 31 marks an extended identifier, and
    // without it 0x18FEF100 is left, as the row shows. The standard identifier 100 is padded to
    // three digits, 0x064.
    const std::vector<std::string> texts = rowTexts();
    for (const char* text : {"engine.dbc", "ECU", "GW", "Engine (0x064)", "Eec1 (0x18FEF100)", "RPM", "Temp", "Speed"})
        EXPECT_GE(rowOf(text), 0) << text << " in " << testing::PrintToString(texts);
    // Both tips come from the CM_ lines of the file, one for a signal and one for a message.
    EXPECT_EQ(dialogUtf8(dialog.tree()->tooltipText(rowOf("RPM"), 0)), "Engine speed") << "the comment";
    EXPECT_EQ(dialogUtf8(dialog.tree()->tooltipText(rowOf("Engine (0x064)"), 0)), "Engine data");
    // The drawn states are 0 for clear, 1 for ticked and 2 for partly ticked.
    for (const std::string& text : texts)
        EXPECT_EQ(drawnState(text), 1) << text << " starts ticked";
    ASSERT_TRUE(zarn::test::activate(dialog));
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "ImportDbcDialog"));

    // The change goes up the tree: the message, its node and the file each have one signal less
    // and turn partly ticked, while the message of the other node stays ticked.
    clickCheck("Temp");
    EXPECT_EQ(drawnState("Temp"), 0);
    EXPECT_EQ(drawnState("RPM"), 1);
    EXPECT_EQ(drawnState("Engine (0x064)"), 2);
    EXPECT_EQ(drawnState("ECU"), 2);
    EXPECT_EQ(drawnState("engine.dbc"), 2);
    EXPECT_EQ(drawnState("Eec1 (0x18FEF100)"), 1);
    // With the last missing signal back, the rows above return to fully ticked without a click of
    // their own.
    clickCheck("Temp");
    for (const std::string& text : texts)
        EXPECT_EQ(drawnState(text), 1) << text << " ticked again";
    // Here the change goes down: a fully ticked node becomes clear, and takes its message and both
    // signals with it.
    clickCheck("ECU");
    for (const char* text : {"ECU", "Engine (0x064)", "RPM", "Temp"})
        EXPECT_EQ(drawnState(text), 0) << text << " follows its node";
    EXPECT_EQ(history_.entryCount(), 0u) << "ticking writes nothing to the setup";
}

// A message whose name and comment are longer than the window is wide.
constexpr const char* kLongCommentedDbc = R"(VERSION ""

NS_ :

BS_:

BU_: ECU

BO_ 200 Transmission_oil_temperature_and_pressure_of_the_rear_gearbox: 8 ECU
 SG_ OilTemp : 0|8@1+ (1,-40) [-40|215] "C" Vector__XXX

CM_ BO_ 200 "Rear gearbox oil";
)";

// One of corpus and text is set and the other is null. The name doubles as the test's name and as
// part of the picture's file name.
struct HoverTipCase {
    const char* name;
    const char* corpus; // a real file of the corpus, else the file text below
    const char* text;
    const char* row;
    bool cut;        // the row's text is drawn cut at the window's first size
    const char* tip; // what the pointer over the row shows
};

// A row drawn whole shows just its comment, a cut one shows its name, and a cut one with a comment
// shows both, the name first. Message 200 appears as 0x0C8.
const HoverTipCase kHoverTipCases[] = {
    {"WholeNameShowsItsComment", nullptr, kDbc, "Engine (0x064)", false, "Engine data"},
    {"CutNameShowsInFull", "dbc__bmw_e9x_e8x.dbc", nullptr,
     "Air_conditioning_control_SH_ZH_auxiliary_water_pump (0x2F4)", true,
     "Air_conditioning_control_SH_ZH_auxiliary_water_pump (0x2F4)"},
    {"CutNameShowsInFullAboveItsComment", nullptr, kLongCommentedDbc,
     "Transmission_oil_temperature_and_pressure_of_the_rear_gearbox (0x0C8)", true,
     "Transmission_oil_temperature_and_pressure_of_the_rear_gearbox (0x0C8)\nRear gearbox oil"},
};

// GoogleTest finds this by the type and prints the case's name, where it would otherwise dump the
// bytes of the struct.
void PrintTo(const HoverTipCase& c, std::ostream* os) { *os << c.name; }

class ImportDbcHoverTipTest : public ImportDbcDialogTest, public ::testing::WithParamInterface<HoverTipCase> {};

// The pointer resting on a row shows its tip as the grid sets it.
TEST_P(ImportDbcHoverTipTest, ThePointerOnARowShowsItsWholeName)
{
    const HoverTipCase& c = GetParam();
    // The path has to be set before the window is opened, because openDialog loads it.
    path_ = c.corpus != nullptr ? corpusFile(c.corpus) : dir_.put("hover.dbc", c.text);
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    ASSERT_TRUE(zarn::test::activate(dialog));
    zarn::gui::wx::TreeGridAuto& tree = *dialog.tree();
    const int row = rowOf(c.row);
    ASSERT_GE(row, 0) << c.row;
    const wxPoint onRow = zarn::test::cellOnScreen(tree, row, 0);
    // Checks what the case takes for granted: that the text needs more width than the cell has, or
    // does not. A wider window or another font would otherwise turn the expected tip into the
    // wrong one without a hint why.
    EXPECT_EQ(tree.cellContentWidth(row, 0) > tree.cellRectangle(row, 0).width, c.cut)
        << "needs " << tree.cellContentWidth(row, 0) << " of " << tree.cellRectangle(row, 0).width;
    if (c.cut) {
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, wxString::FromUTF8(std::string("ImportDbcDialog-") + c.name)));
    }
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, onRow));
    // The tip is set when the grid handles the pointer's movement, which takes some turns of the
    // event loop, so the text is waited for.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return tree.viewport()->GetToolTipText().utf8_string() == c.tip; }))
        << "shows \"" << tree.viewport()->GetToolTipText().utf8_string() << "\"";
    // The pointer is real and shared, so it is moved away and does not rest on the window of the
    // next test.
    ASSERT_TRUE(zarn::test::parkPointer());
}

INSTANTIATE_TEST_SUITE_P(Rows, ImportDbcHoverTipTest, ::testing::ValuesIn(kHoverTipCases),
                         [](const ::testing::TestParamInfo<HoverTipCase>& info) { return info.param.name; });

TEST_F(ImportDbcDialogTest, OkImportsTheTickedSignalsAsOneStep)
{
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    ASSERT_TRUE(zarn::test::activate(dialog));
    // Four signals start ticked. Temp is taken out by hand and the CAN FD signal is skipped on
    // this display, which leaves RPM and Speed.
    clickCheck("Temp");
    press(*dialog.okButton());
    ASSERT_FALSE(dialog_) << "a successful import closes the window; "
                          << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
    EXPECT_EQ(portSignals(), (std::vector<std::string>{"RPM", "Speed"}));
    // The import adds several items but is a single entry, so one undo empties the port and one
    // redo brings both signals back.
    EXPECT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Import CAN data");
    history_.undo();
    EXPECT_TRUE(portSignals().empty());
    history_.redo();
    EXPECT_EQ(portSignals().size(), 2u);
}

TEST_F(ImportDbcDialogTest, CancelImportsNothing)
{
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    // The file is loaded and fully ticked at this point, so the empty port is due to Cancel and
    // not to a lack of ticks.
    press(*dialog.cancelButton());
    EXPECT_FALSE(dialog_);
    EXPECT_TRUE(portSignals().empty());
    EXPECT_EQ(history_.entryCount(), 0u);
}

TEST_F(ImportDbcDialogTest, AFileThatCannotBeReadLeavesTheTreeEmpty)
{
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    // A good file is shown first, so the failed loads below have a tree to clear.
    ASSERT_GT(rowCount(), 0);
    struct Case {
        zarn::String path;
        std::string message;
    };
    // Two cases fail in opening and two in reading. For the directory, the separator at the end of
    // the path is cut off before it is compared. The garbage is given with a length of 20, which
    // takes in the literal's closing zero byte as well.
    const Case cases[] = {
        {dir_.at("missing.dbc"), "Error opening file\n" + dir_.file("missing.dbc") + ": No such file or directory"},
        {dir_.root(), "Error opening file\n" + dir_.file("").substr(0, dir_.file("").size() - 1) + ": Is a directory"},
        {dir_.put("empty.dbc", ""), "No CAN networks present in this file.\n" + dir_.file("empty.dbc") + " is empty."},
        {dir_.put("garbage.dbc", std::string("\x01\x02 not a database \xff", 20)),
         "No CAN networks present in this file.\n" + dir_.file("garbage.dbc") +
             ", line 1: not a DBC text; a line that starts with a DBC keyword (VERSION, BU_:, BO_ ...) was expected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            // Loading reports by exception, and the line after it is reached only if none came.
            // The same window is used for all cases, so one failure must not keep the next file
            // from being tried.
            dialog.loadFile(c.path);
            ADD_FAILURE() << "no exception";
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(dialogUtf8(e.message()), c.message);
        }
        EXPECT_EQ(rowCount(), 0) << "the tree is empty";
        EXPECT_EQ(dialog.model(), nullptr);
    }
    // OK then only closes.
    press(*dialog.okButton());
    // No model is left after a failed load, so OK has nothing to import and leaves no step.
    EXPECT_FALSE(dialog_);
    EXPECT_EQ(history_.entryCount(), 0u);
}

// A real file of 26 messages with a comment left open after the twelfth.
TEST_F(ImportDbcDialogTest, ACommentLeftOpenIsNamedAndEveryMessageIsOffered)
{
    std::ifstream in(dialogUtf8(corpusFile("dbc__toyota_prius_2010_pt.dbc")), std::ios::binary);
    std::string text;
    size_t frames = 0;
    size_t commentLine = 0;
    size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        // The count goes up for each message line, and at the thirteenth the open comment is put
        // in front of it. The space after BO_ keeps other keywords that begin alike out of the
        // count.
        if (line.starts_with("BO_ ") && ++frames == 13) {
            text += "CM_ BO_ 100 \"never closed\n";
            // The added line counts too, so the number is the line of the comment in the new file,
            // and the message after it stands one line further down, where the reader is expected
            // to end the comment.
            commentLine = ++number;
        }
        text += line + "\n";
        ++number;
    }
    // Guards the test's own input: with another number of messages the comment would stand
    // elsewhere.
    ASSERT_EQ(frames, 26u);
    path_ = dir_.put("prius.dbc", text);
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    const std::vector<std::string> rows = rowTexts();
    // Message rows are told from nodes and signals by the identifier in brackets that follows
    // their name.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.find(" (0x") != r.npos; }),
              26);
    EXPECT_EQ(notices_, std::vector<std::string>{"prius.dbc, line " + std::to_string(commentLine) +
                                                 ": the comment has no closing quote; it ends before line " +
                                                 std::to_string(commentLine + 1)});
    // The notice of the loading has been checked. It is removed so that it does not mix with what
    // the import reports.
    notices_.clear();
    press(*dialog.okButton());
    ASSERT_FALSE(dialog_) << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
    const std::vector<std::string> names = portSignals();
    for (const char* late : {"STEER_FRACTION", "ENGINE_RPM", "DOOR_OPEN_FR"})
        EXPECT_NE(std::find(names.begin(), names.end(), late), names.end()) << late << " of a message after the comment";
}

TEST_F(ImportDbcDialogTest, ManyWarningsShowTheFirstTenAndCountTheRest)
{
    std::string text = "BO_ 100 Engine: 8 ECU\n SG_ RPM : 0|16@1+ (1,0) [0|8000] \"rpm\" GW\n";
    for (int i = 0; i < 12; ++i)
        text += "CM_ BO_ 100 \"no semicolon\"\n";
    text += "BO_ 200 Last: 8 ECU\n";
    path_ = dir_.put("many.dbc", text);
    openSetup();
    openDialog();
    // The warnings arrive together in one notice and not one by one.
    ASSERT_EQ(notices_.size(), 1u);
    std::string expected;
    for (int line = 3; line < 13; ++line)
        expected += "many.dbc, line " + std::to_string(line) + ": the comment has no ';'; it ends before line " +
                    std::to_string(line + 1) + "\n";
    EXPECT_EQ(notices_[0], expected + "2 more in the program's log.");
    // The message after all the warnings is still in the tree.
    EXPECT_GE(rowOf("Last (0x0C8)"), 0);
}

TEST_F(ImportDbcDialogTest, LongNamesArriveWhole)
{
    path_ = zarn::fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/cantools/mod_name_len_src.dbc");
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    // The name has 36 characters, so its last four, YYYY, show that it is not cut at 32.
    EXPECT_GE(rowOf("Msg_will_be_shortened_3456789_12YYYY (0x001)"), 0);
    press(*dialog.okButton());
    ASSERT_FALSE(dialog_) << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
    EXPECT_EQ(portSignals(), std::vector<std::string>{"Sig_will_be_shortened_3456789_12XXXX"});
    // Both the source and the channel that reads it must carry the whole name.
    EXPECT_EQ(channelsReading("Sig_will_be_shortened_3456789_12XXXX"),
              std::vector<std::string>{"Sig_will_be_shortened_3456789_12XXXX"});
}

// What a signal's unit text becomes, as the receive grid's Base Units and
// the unit behind them show it.
TEST_F(ImportDbcDialogTest, UnitTextsTakeTheUnitASignalMeans)
{
    path_ = zarn::fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/import/signal-units.dbc");
    openSetup();
    press(*openDialog().okButton());
    ASSERT_FALSE(dialog_) << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
    // The quantity and the key say which unit the channel has, and shown is the text a user sees.
    // They can differ: a pressure in psi is shown as kPa. A unit that is not known has the first
    // two empty and keeps its text.
    struct Expected {
        const char* signal;
        // The unit's quantity and key; empty for none.
        std::string quantity;
        std::string key;
        std::string shown;
    };
    const Expected expected[] = {
        {"Accel_Lateral", "acceleration", "G", "G"},       {"Accel_Vertical", "acceleration", "mG", "mG"},
        {"Yaw_Rate", "angular_speed", "deg/s", "\u00b0/s"}, {"Engine_Speed", "angular_speed", "rpm", "rpm"},
        {"Turbo_Speed", "angular_speed", "rpm", "rpm"},     {"Boost_Duty", "", "", "SED"},
        {"Boost_Target", "", "", "SED"},
        // Spellings of real files that each name one unit; "Deg" does only
        // on a signal that is an angle, and no unit here holds a charge.
        {"Charge_Time", "time", "s", "s"},                  {"Energy", "energy", "kW.h", "kW.h"},
        {"Insulation", "resistance", "kohm", "k\u2126"},    {"Capacity", "", "", "Ah"},
        {"Brake_Pressure", "pressure", "psi", "kPa"},       {"Tyre_Pressure", "pressure", "psi", "kPa"},
        {"SAS_Angle", "angle", "deg", "\u00b0"},            {"Driver_Set_Temp", "", "", "Deg"},
    };
    const zarn::units::UnitsModel& table = setup_->unitSystem()->active();
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.signal);
        // The channel that reads the signal: one in units the preferences
        // change (psi to kPa) is read in turn by the display-units channel
        // of the signal's name.
        zarn::RCPtr<SetupItem> channel;
        for (const zarn::RCPtr<SetupItem>& output : setup_->rootItem()->group(TID_OUTPUT, 0)->items()) {
            const zarn::RCPtr<SetupItem> input = output->getReference(1);
            std::string name;
            // A channel counts when it reads the source directly. The display-units channel of the
            // same name reads another channel, so its input is no source and it is passed over.
            if (input && input->tid() == TID_SOURCE && input->getUtf8(VID_NAME, name) && name == e.signal)
                channel = output;
        }
        ASSERT_TRUE(channel);
        const can::CanSetupSignal signal(channel);
        // The lookup gives null for a unit kept as text. The two lines below turn that into empty
        // strings, which is what the table holds for such a signal.
        const zarn::units::Unit* unit = table.findUnit(signal.units());
        EXPECT_EQ(unit ? dialogUtf8(unit->id.prefix) : std::string(), e.quantity);
        EXPECT_EQ(unit ? dialogUtf8(unit->id.mainPart) : std::string(), e.key);
        EXPECT_EQ(dialogUtf8(signal.unitsDisplay()), e.shown);
    }
    // Signals with the same unknown unit share one sentence, which names the first of them: "SED"
    // is on Boost_Duty and Boost_Target and is reported once.
    EXPECT_EQ(notices_, std::vector<std::string>{
                            "The unit \"SED\" of Boost_Duty and one more signal names no unit this program knows: it "
                            "is kept as text.\nThe unit \"Ah\" of Capacity names no unit this program knows: it is kept "
                            "as text.\nThe unit \"Deg\" of Driver_Set_Temp names no unit this program knows: it is "
                            "kept as text."});

    EXPECT_TRUE(ImportDbcDialog::unknownUnitsText({}).empty());
    std::vector<ImportCan::UnknownUnits> many;
    // Unit number i is given i + 1 signals, so the first three lines cover the three wordings: one
    // signal, "one more signal" for two, and "2 more signals" for three.
    for (int i = 0; i < 12; ++i)
        many.push_back({zarn::fromUtf8("u" + std::to_string(i)), zarn::fromUtf8("S" + std::to_string(i)), i + 1});
    std::vector<std::string> lines;
    std::istringstream text(dialogUtf8(ImportDbcDialog::unknownUnitsText(many)));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // Twelve units give ten sentences and a line for the two left over.
    ASSERT_EQ(lines.size(), 11u) << "ten units and the rest counted";
    EXPECT_EQ(lines[0], "The unit \"u0\" of S0 names no unit this program knows: it is kept as text.");
    EXPECT_EQ(lines[1], "The unit \"u1\" of S1 and one more signal names no unit this program knows: it is kept as text.");
    EXPECT_EQ(lines[2], "The unit \"u2\" of S2 and 2 more signals names no unit this program knows: it is kept as text.");
    EXPECT_EQ(lines[10], "2 more units are kept as text.");
}

TEST_F(ImportDbcDialogTest, DuplicatesAskTheInstalledQuestion)
{
    openSetup();
    // The first import fills the port, so that the second meets a duplicate for each signal.
    press(*openDialog().okButton());
    ASSERT_EQ(portSignals().size(), 3u) << "the CAN FD signal is skipped";
    std::vector<std::string> asked;
    ImportCan::setDefaultConflictHandler([&](const ImportCan::Conflict& conflict) {
        asked.push_back(dialogUtf8(conflict.existingName) + ">" + dialogUtf8(conflict.proposedName));
        // The true is the answer for all further duplicates. Without it the handler would be
        // called for Temp and Speed as well.
        return ImportCan::ResolutionResult{ImportCan::Rename, true};
    });
    press(*openDialog().okButton());
    EXPECT_FALSE(dialog_);
    EXPECT_EQ(asked, (std::vector<std::string>{"RPM>RPM (1)"})) << "Apply to all: asked once";
    const std::vector<std::string> names = portSignals();
    for (const char* name : {"RPM", "RPM (1)", "Temp (1)", "Speed (1)"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Each import that went through is one entry.
    EXPECT_EQ(history_.entryCount(), 2u);

    // Cancel rolls the whole import back, with no message.
    ImportCan::setDefaultConflictHandler(
        [](const ImportCan::Conflict&) { return ImportCan::ResolutionResult{ImportCan::Cancel, false}; });
    // Cancel as an answer closes the window like a finished import, but the sources stay as they
    // were and no error is reported.
    press(*openDialog().okButton());
    EXPECT_FALSE(dialog_);
    EXPECT_EQ(portSignals(), names);
    EXPECT_TRUE(zarn::gui::wx::msgbox::automationLastError().empty());
}

TEST_F(ImportDbcDialogTest, AFailedImportIsReportedAndTheWindowStaysOpen)
{
    openSetup();
    // Without something in the setup there would be no duplicate, and the handler below would not
    // be called.
    press(*openDialog().okButton());
    const std::vector<std::string> before = portSignals();
    ImportCan::setDefaultConflictHandler(
        [](const ImportCan::Conflict&) { return ImportCan::ResolutionResult{7, false}; });
    ImportDbcDialog& dialog = openDialog();
    press(*dialog.okButton());
    // This has to come before the next line: the reference is good only while the window exists.
    ASSERT_TRUE(dialog_) << "the window stays open";
    EXPECT_TRUE(dialog.IsShown());
    // The text is read from the automation's record, as message boxes are suppressed by the
    // fixture.
    EXPECT_EQ(dialogUtf8(zarn::gui::wx::msgbox::automationLastError()), "ImportCan: Unhandled duplicate resolution state");
    // What the import had added before it failed is taken back, so the list is the one from
    // before, in the same order.
    EXPECT_EQ(portSignals(), before) << "nothing of the failed import stays";
}

TEST_F(ImportDbcDialogTest, SkippedCanFdSignalsAreCounted)
{
    EXPECT_TRUE(ImportDbcDialog::skippedFdText(0).empty());
    openSetup();
    press(*openDialog().okButton());
    EXPECT_FALSE(dialog_);
    EXPECT_EQ(portSignals(), (std::vector<std::string>{"RPM", "Temp", "Speed"}));
    // The file is fully ticked, so the one signal of the 64 byte message is the one counted. No
    // skipped signal would mean no notice.
    EXPECT_EQ(notices_, (std::vector<std::string>{"1 CAN FD signals were not imported: this display has no CAN FD."}));
}

TEST_F(ImportDbcDialogTest, ADisplayWithCanFdTakesTheCanFdSignal)
{
    // The same file and the same ticks on another display. Far starts at bit 300, beyond the 64
    // bits of a classic frame, and now arrives without a notice.
    openSetup("vx6-43");
    press(*openDialog().okButton());
    EXPECT_FALSE(dialog_) << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
    EXPECT_EQ(portSignals(), (std::vector<std::string>{"RPM", "Temp", "Speed", "Far"}));
    EXPECT_TRUE(notices_.empty());
}

TEST_F(ImportDbcDialogTest, SignalsOfOneNameInSeveralMessagesAllArriveUnderCopyNames)
{
    path_ = corpusFile(kSharedNamesFile);
    for (const int mode : {ImportDbcDialog::ImportMode, ImportDbcDialog::ReplaceMode}) {
        SCOPED_TRACE(mode);
        // Two modes run in one test, so what TearDown would do between tests is done by hand:
        // window, setup, history and the collected texts all start afresh. On the first round
        // there is no frame yet.
        if (frame_)
            frame_->Destroy();
        setup_.reset();
        history_.clear();
        notices_.clear();
        questions_.clear();
        openSetup("vx6-43");
        answerQuestionsWithKeep();
        ImportDbcDialog& dialog = openDialog(mode);
        ASSERT_TRUE(zarn::test::activate(dialog));
        tickTheSix();
        press(*dialog.okButton());
        ASSERT_FALSE(dialog_) << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
        // The signals clash with one another but not with the setup, and such clashes are settled
        // by copy names without asking.
        EXPECT_TRUE(questions_.empty()) << "the setup held none of them: " << testing::PrintToString(questions_);
        EXPECT_EQ(portSources(), kSixSources) << "six ticked signals, six sources";
        for (const auto& [name, id] : kSixSources)
            EXPECT_EQ(channelsReading(name), std::vector<std::string>{name});
        // The three are "CHECKSUM (1)", "COUNTER (1)" and "COUNTER (2)". The first of each name
        // keeps it and is not counted.
        EXPECT_EQ(notices_, std::vector<std::string>{"3 signals were renamed: other signals of this import have "
                                                     "the same names."});
        EXPECT_EQ(history_.entryCount(), 1u);
    }
}

TEST_F(ImportDbcDialogTest, ARepeatedReplaceKeepsTheCopyNames)
{
    path_ = corpusFile(kSharedNamesFile);
    openSetup("vx6-43");
    answerQuestionsWithKeep();
    // The second run meets the six sources of the first. It must end with the same names and
    // identifiers, neither adding sources nor counting the copies further up, and without a
    // question.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ImportDbcDialog& dialog = openDialog(ImportDbcDialog::ReplaceMode);
        ASSERT_TRUE(zarn::test::activate(dialog));
        tickTheSix();
        press(*dialog.okButton());
        ASSERT_FALSE(dialog_) << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
        EXPECT_EQ(portSources(), kSixSources);
    }
    EXPECT_TRUE(questions_.empty()) << testing::PrintToString(questions_);
}

TEST_F(ImportDbcDialogTest, AnImportAsksOnlyAboutWhatTheSetupHeld)
{
    path_ = corpusFile(kSharedNamesFile);
    openSetup("vx6-43");
    answerQuestionsWithKeep();
    {
        ImportDbcDialog& dialog = openDialog();
        ASSERT_TRUE(zarn::test::activate(dialog));
        // The setup gets one signal of its own, a CHECKSUM, before the import that is looked at.
        tickOnly(kSharedNamesFile, {{"STEERING_CONTROL (0x0E4)", "CHECKSUM"}});
        press(*dialog.okButton());
        ASSERT_FALSE(dialog_);
    }
    ASSERT_EQ(portSignals(), std::vector<std::string>{"CHECKSUM"});
    // Only the notices of the second import are wanted below.
    notices_.clear();

    ImportDbcDialog& dialog = openDialog();
    ASSERT_TRUE(zarn::test::activate(dialog));
    tickTheSix();
    press(*dialog.okButton());
    ASSERT_FALSE(dialog_) << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
    // Each CHECKSUM of the file meets the setup's own; the COUNTERs meet only
    // each other.
    EXPECT_EQ(questions_, (std::vector<std::string>{"'CHECKSUM' already exists in the setup.",
                                                    "'CHECKSUM' already exists in the setup."}));
    // The setup's own CHECKSUM stays first. The two from the file become (1) and (2), as "keep"
    // was the answer for each, and the first COUNTER of the file keeps its plain name.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"CHECKSUM", 0xE4},     {"COUNTER", 0xE4},     {"CHECKSUM (1)", 0xE4}, {"CHECKSUM (2)", 0x13C},
        {"COUNTER (1)", 0x13C}, {"COUNTER (2)", 0xF5}, {"SIGNED", 0xF5}};
    EXPECT_EQ(portSources(), expected);
    // The two are the COUNTER copies. The CHECKSUMs were renamed after a question and are not in
    // the number.
    EXPECT_EQ(notices_, std::vector<std::string>{"2 signals were renamed: other signals of this import have the "
                                                 "same names."});
}

TEST_F(ImportDbcDialogTest, TickedMessagesWithoutSignalsAreCountedInTheNote)
{
    // A count of zero gives no line, so with nothing to tell the text is empty. With one of each,
    // both lines appear in the singular.
    EXPECT_TRUE(ImportDbcDialog::summaryText(0, 0, 0).empty());
    EXPECT_EQ(dialogUtf8(ImportDbcDialog::summaryText(1, 1, 0)),
              "1 signal was renamed: another signal of this import has the same name.\n"
              "1 ticked message has no signals: nothing was imported from it.");
    // Two of its fifteen messages, BCM and MILEAGE, have no signals.
    path_ = corpusFile("dbc__nissan_xterra_2011.dbc");
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    // A message without signals still has a check box, and it starts ticked like the rest.
    for (const char* empty : {"BCM (0x35D)", "MILEAGE (0x5C5)"})
        EXPECT_EQ(drawnState(empty), 1) << empty << " is ticked";
    press(*dialog.okButton());
    ASSERT_FALSE(dialog_) << dialogUtf8(zarn::gui::wx::msgbox::automationLastError());
    EXPECT_EQ(portSignals().size(), 30u) << "every signal of the file";
    // One notice gathers it all, a line for each: the renamed signals, the messages without
    // signals, and the unit kept as text.
    EXPECT_EQ(notices_, std::vector<std::string>{"5 signals were renamed: other signals of this import have the "
                                                 "same names.\n2 ticked messages have no signals: nothing was "
                                                 "imported from them.\nThe unit \"nM\" of EstimatedTorque names no "
                                                 "unit this program knows: it is kept as text."});
}

class ImportDbcDialogDarkTest : public ImportDbcDialogTest {
protected:
    // The theme is set while the fixture is constructed, before SetUp and before any window opens,
    // and it is put back after TearDown has closed them.
    zarn::test::ScopedTheme dark_{true};
};

TEST_F(ImportDbcDialogDarkTest, PictureInTheDarkTheme)
{
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    ASSERT_TRUE(zarn::test::activate(dialog));
    // With one signal off, the picture shows ticked, clear and partly ticked boxes together.
    clickCheck("Temp");
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "ImportDbcDialog-dark"));
}

TEST_F(ImportDbcDialogDarkTest, PictureOfLongNamesInTheDarkTheme)
{
    path_ = corpusFile("dbc__bmw_e9x_e8x.dbc");
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    ASSERT_TRUE(zarn::test::activate(dialog));
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "ImportDbcDialog-long-names-dark"));
}

} // namespace

namespace {

// Where the tree's vertical bar draws its thumb, as the screen shows it: the
// longest run of rows of pixels, down the bar's middle, that differ from its
// commonest colour (the trough), arrows being shorter; {-1, -1} for none.
std::pair<int, int> drawnThumb(wxWindow& bar)
{
    // The bar is redrawn and the events are worked off first, so that the picture shows its
    // present state and not an older one.
    bar.Refresh();
    bar.Update();
    zarn::test::drainEvents();
    const wxImage shown = zarn::test::controlBitmap(bar).ConvertToImage();
    const int x = shown.GetWidth() / 2;
    const auto pixel = [&](int y) {
        return uint32_t(shown.GetRed(x, y)) << 16 | uint32_t(shown.GetGreen(x, y)) << 8 | shown.GetBlue(x, y);
    };
    std::map<uint32_t, int> counts;
    for (int y = 0; y < shown.GetHeight(); ++y)
        ++counts[pixel(y)];
    if (counts.empty())
        return {-1, -1};
    // This takes the trough for the largest area of one colour, which holds for a long list, where
    // the thumb is short against the bar.
    const uint32_t trough =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    std::pair<int, int> thumb{-1, -1};
    // The loop goes one row beyond the picture, where no pixel is read, so that a run reaching the
    // last row is closed too.
    for (int y = 0, start = -1; y <= shown.GetHeight(); ++y) {
        const bool in = y < shown.GetHeight() && pixel(y) != trough;
        if (in && start < 0)
            start = y;
        if (!in && start >= 0) {
            // Keeps the longest run so far. A thumb from 20 to 59 measures 39, and an arrow of 7
            // rows after it measures 6 and does not replace it. A run of a single row measures 0
            // and is not taken.
            if (y - 1 - start > thumb.second - thumb.first)
                thumb = {start, y - 1};
            start = -1;
        }
    }
    return thumb;
}

// A long file's tree scrolled as a person scrolls it, with Page Down and
// with the wheel over it: the thumb its bar draws goes down with it, in
// either theme.
class ImportDbcScrollTest : public ImportDbcDialogTest, public ::testing::WithParamInterface<bool> {
protected:
    // True is the dark theme. The member is set up before the test opens its window, so the window
    // is drawn in that theme from the start.
    zarn::test::ScopedTheme theme_{GetParam()};
};

TEST_P(ImportDbcScrollTest, TheScrollBarsThumbFollowsTheTree)
{
    // Real key presses and a real pointer are used, so the lock is held until the end of the test.
    const zarn::test::UiInputLock lock;
    path_ = corpusFile("dbc__bmw_e9x_e8x.dbc");
    openSetup();
    ImportDbcDialog& dialog = openDialog();
    // The window is made small, so that the list is several pages long and the thumb has room to
    // move.
    dialog.SetSize(dialog.FromDIP(wxSize(500, 400)));
    zarn::test::drainEvents();
    auto& tree = *dialog.tree();
    auto* panel = dynamic_cast<zarn::gui::wx::ScrolledWindowPanel*>(&tree);
    ASSERT_NE(panel, nullptr);
    wxWindow* bar = panel->verticalBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(zarn::test::activate(dialog));
    // The bar appears some time after the resize, so the test waits until a thumb can be found in
    // the picture.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return bar->IsShownOnScreen() && drawnThumb(*bar).first >= 0; }));
    ASSERT_GT(tree.rowAxis().count(), 100) << "a file longer than the window";
    std::pair<int, int> thumb = drawnThumb(*bar);
    ASSERT_GE(thumb.first, 0) << "a thumb is drawn";
    tree.SetFocus();
    // Keys go to the window with the focus, and that may be the tree or the viewport inside it.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tree.HasFocus() || tree.viewport()->HasFocus(); }));
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    for (int page = 0; page < 3; ++page) {
        const int before = tree.GetViewStart().y;
        ASSERT_TRUE(arrivals.type(sim, WXK_PAGEDOWN));
        // The view has to have moved before the bar is measured, or the thumb would be compared
        // with itself.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return tree.GetViewStart().y > before; })) << "Page Down scrolls";
        const std::pair<int, int> now = drawnThumb(*bar);
        // Each page is compared with the one before and not with the start, so a thumb that moves
        // once and then stands still is noticed.
        EXPECT_GT(now.first, thumb.first) << "after Page Down " << page + 1 << " at row " << tree.GetViewStart().y;
        thumb = now;
    }
    const wxRect shown = tree.GetScreenRect();
    // The pointer is put over the middle of the tree, so that the tree is what the wheel turns.
    ASSERT_TRUE(zarn::test::movePointer(sim, shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2)));
    const int before = tree.GetViewStart().y;
    ASSERT_TRUE(zarn::test::turnWheel(-3));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tree.GetViewStart().y > before; })) << "the wheel scrolls";
    // The wheel goes on from the third page, so the thumb must now be below the place it had
    // there.
    EXPECT_GT(drawnThumb(*bar).first, thumb.first) << "after the wheel at row " << tree.GetViewStart().y;
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, GetParam() ? "ImportDbcDialog-scrolled-dark"
                                                                : "ImportDbcDialog-scrolled-light"));
    zarn::test::parkPointer();
}

// Both themes run the same test, under the names Dark and Light.
INSTANTIATE_TEST_SUITE_P(Themes, ImportDbcScrollTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Dark" : "Light"); });

} // namespace
