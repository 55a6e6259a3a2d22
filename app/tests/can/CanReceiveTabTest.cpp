// The CAN Receive page in the program, on the channels demo: Insert, Delete
// and Clear one step each, nothing without a setup, Copy's text, Select All,
// the alias answers, the import menu per display type, the column widths
// across CAN and CAN FD, one deferred refresh per burst, the way from the
// configure strip through an edit in the grid to its undo, pictures of the
// page per port mode in both themes, and the Start Bit cell edited through
// the X server: the grid, the form and the layout after the edit, its undo
// and its redo, and keys typed on a selected cell.

#include "CanPageProgramTest.h"

#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>
#include <can/layout/CanMessageSignalRef.h>
#include <can/view/CanMessageView.h>
#include <can/view/CanPortPanel.h>
#include <can/view/CanSignalPropertyForm.h>
#include <can/view/CanSignalsModelTraitsBase.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>

#include "can/CanReceiveTab.h"
#include "configure/ConfigPageSidebar.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/ScrollBarCheck.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace cantab_program_test {
namespace {

namespace gw = zarn::gui::wx;
using can::CanSetupSignal;
using T = can::CanSignalsModelTraitsBase;

// Stands in for the column in an index that means a row as a whole; selectRows and the
// pendingCells checks both build their indexes with it.
constexpr int kWholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);

// Gives the clipboard's text as UTF-8. It gives an empty string when the clipboard does not open
// or holds no text, so a failed read shows up as a wrong text in the caller's comparison.
std::string clipboardText()
{
    // The locker opens the clipboard here and closes it when the function returns, so it has to
    // live until GetData is done. The && below keeps GetData from running on a clipboard that did
    // not open.
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    return !!clipboard && wxTheClipboard->GetData(data) ? data.GetText().utf8_string() : std::string();
}

// Shared base of the tests here. It works on the receive page of the program's own window, or,
// once useCanFdDisplay ran, on the same page showing a setup that the test holds. Row numbers from
// its helpers are base rows of signalsModel(), not rows of the grid's view, which can hide some of
// them.
class CanReceiveTabTest : public CanPageProgramTest {
protected:
    // Has to run before any other helper, since they all reach the page through rx_ or the main
    // window's setup.
    void open()
    {
        // An ASSERT that fails inside a helper only leaves that helper, so the failure is asked
        // for again before the tab is used. Tests that call helpers with ASSERTs in them do the
        // same.
        openCanPage();
        ASSERT_FALSE(HasFatalFailure());
        rx_ = tab_->receiveTab();
        ASSERT_NE(rx_, nullptr);
        zarn::test::drainEvents();
    }
    // Answers with the setup the page shows: own_ when there is one, else the main window's.
    // make() and the port settings write through it, so what they change is what the grid lists.
    SetupModel& setup() const { return own_ ? *own_ : *mainFrame_->setup(); }
    // A new setup of a display with CAN FD, shown on the page alone.
    void useCanFdDisplay()
    {
        own_ = SetupModel::createDefault(21);
        ASSERT_TRUE(own_);
        // The tests that follow switch the port to CAN FD, which needs a display type that has it;
        // this stops them early if the type does not.
        ASSERT_TRUE(own_->displayTypeInfo().hasCANFD);
        rx_->setSetup(own_);
        zarn::test::drainEvents();
        // make() creates its signals on the panel's port, so the new setup must have brought a
        // chosen port with it.
        ASSERT_GE(rx_->portPanel()->portIndex(), 0);
    }
    void TearDown() override
    {
        // The page lets go of the test's setup before that setup is dropped and before the base
        // class takes the window down. When open() never got as far as the page, rx_ is null and
        // there is nothing to detach.
        if (rx_ != nullptr && own_)
            rx_->setSetup(nullptr);
        own_.reset();
        CanPageProgramTest::TearDown();
    }
    // A signal of the shown port, written in its own steps.
    CanSetupSignal make(const char* name, zarn::CanId id = 0x100, uint16_t bit = 0, uint16_t length = 8)
    {
        // Starts from an empty signal on the port that the panel shows, so a change of the shown
        // port or setup changes where the next call writes.
        CanSetupSignal made = CanSetupSignal::create(setup(), CanSetupSignal(), rx_->portPanel()->portIndex());
        made.setName(zarn::String(name));
        made.setCanId(id);
        made.setByteOrder(zarn::CanEndian::Intel);
        made.setBitOffset(bit);
        made.setBitLength(length);
        // Pending channel changes go out and the events they cause are handled before the signal
        // is returned, so the caller can find it with rowOf() and select it at once.
        setup().flushChannelChanges();
        zarn::test::drainEvents();
        return made;
    }
    // The names in base row order, which lets a test compare the whole list or read names()[0] as
    // the first signal made after a Clear.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const CanSetupSignal& signal : rx_->signalsModel().rows())
            found.push_back(zarn::toUtf8(signal.name()));
        return found;
    }
    int rows() const { return rx_->signalsModel().rowCount(); }
    // Finds a signal by its channel item and not by its name, so a renamed signal is still found.
    // A result of -1 means the signal is no longer among the rows, which the tests read as
    // deleted.
    int rowOf(const CanSetupSignal& signal) const
    {
        const auto& all = rx_->signalsModel().rows();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].channelItem() == signal.channelItem())
                return int(i);
        return -1;
    }
    // Replaces the selection with these base rows. Draining the events afterwards lets the page
    // pass the new selection on, so the current signal, the layout and the form can be checked on
    // return.
    void selectRows(const std::vector<int>& baseRows)
    {
        zarn::ModelSelection selection;
        for (const int row : baseRows)
            selection.add(zarn::ModelIndex(row, kWholeRow));
        rx_->signalsGrid()->setBaseSelection(selection);
        zarn::test::drainEvents();
    }
    // Turns a column's id into its place among the columns shown now, or -1 when the port mode has
    // no such column. Places can move when the mode changes, so ask again after a switch between
    // CAN and CAN FD.
    int columnOf(int id) const
    {
        const auto& columns = rx_->signalsModel().traits().columns;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].columnId == id)
                return int(c);
        return -1;
    }
    // Borrowed from the CAN tab by open(), and null until then.
    vantic::cantab::CanReceiveTab* rx_ = nullptr;
    // Set by useCanFdDisplay alone; while it is empty, setup() means the main window's setup.
    std::shared_ptr<SetupModel> own_;
};

// Follows one history through three commands. Each check compares the entry count before and
// after, so a command that wrote two steps, or none, fails even if the rows come out right.
TEST_F(CanReceiveTabTest, InsertDeleteAndClearAreOneStepEach)
{
    open();
    ASSERT_EQ(history().entryCount(), 0u) << "showing the page wrote nothing";
    const size_t start = history().entryCount();
    const int before = rows();

    // Insert, from the editor's Add button.
    press(*rx_->insertButton());
    ASSERT_EQ(history().entryCount(), start + 1);
    EXPECT_EQ(lastStep(), "Create CAN signal");
    ASSERT_EQ(rows(), before + 1);
    const std::vector<CanSetupSignal> selected = rx_->selectedSignals();
    ASSERT_EQ(selected.size(), 1u) << "the new row is selected";
    const zarn::String insertedName = selected[0].name();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the name begins with the port's prefix.
    EXPECT_EQ(zarn::toUtf8(insertedName).rfind("CAN1.", 0), 0u) << zarn::toUtf8(insertedName);

    // Delete of a selection that mixes predefined and other signals.
    const CanSetupSignal a = make("Alpha");
    CanSetupSignal kept = make("Kept");
    {
        // The inner block ends the scope, and with it the step, before Beta is made, so marking
        // the signal does not run into the steps that follow.
        SetupUndoScope scope(setup(), zarn::String(u"mark"));
        kept.markPredefined();
    }
    const CanSetupSignal b = make("Beta");
    zarn::test::drainEvents();
    // Three rows are selected but only two may go, which is why the row count below drops by 2
    // while the history still grows by a single entry.
    selectRows({rowOf(a), rowOf(kept), rowOf(b)});
    const size_t beforeDelete = history().entryCount();
    const int rowsBeforeDelete = rows();
    press(*rx_->deleteButton());
    EXPECT_EQ(history().entryCount(), beforeDelete + 1);
    EXPECT_EQ(lastStep(), "Delete CAN signals");
    EXPECT_EQ(rows(), rowsBeforeDelete - 2);
    EXPECT_GE(rowOf(kept), 0) << "the predefined signal stays";
    EXPECT_LT(rowOf(a), 0);
    EXPECT_LT(rowOf(b), 0);
    // One undo brings both back, into the store and into the grid.
    undo();
    // After one undo the position lies exactly one short of the entry count, so the two signals
    // came back through one step and not through two.
    EXPECT_EQ(history().position() + 1, int(history().entryCount()));
    // The store and the grid are asked separately, since a signal can be back in the setup while
    // the list has not taken it up.
    for (const char16_t* name : {u"Alpha", u"Beta"})
        EXPECT_TRUE(setup().findItemNamed(TID_OUTPUT, zarn::String(name))) << zarn::toUtf8(zarn::String(name));
    EXPECT_EQ(rows(), rowsBeforeDelete);
    const std::vector<std::string> restored = names();
    for (const char* name : {"Alpha", "Beta"})
        EXPECT_NE(std::find(restored.begin(), restored.end(), name), restored.end()) << name;
    // Redo takes the history back to its end and the two signals away again, so the counts for
    // Clear start from the state after the delete.
    ASSERT_TRUE(trigger("actions/redo"));
    zarn::test::drainEvents();
    EXPECT_EQ(rows(), rowsBeforeDelete - 2);

    // Clear: every signal of the port but the predefined one.
    const size_t beforeClear = history().entryCount();
    press(*rx_->clearButton());
    EXPECT_EQ(history().entryCount(), beforeClear + 1);
    EXPECT_EQ(lastStep(), "Delete Can Port 1");
    // The inserted signal and the demo's own ones go; the predefined one is left as the only row.
    EXPECT_EQ(names(), std::vector<std::string>{"Kept"});
    undo();
    EXPECT_TRUE(setup().findItemNamed(TID_OUTPUT, insertedName)) << "the inserted signal is back in the store";
    EXPECT_EQ(rows(), rowsBeforeDelete - 2) << "and back in the grid";
    EXPECT_EQ(history().position() + 1, int(history().entryCount()));
}

// Runs each command on a second page that was never given a setup. The history belongs to the
// whole program, so a step written by mistake would be counted even though it came from another
// page.
TEST_F(CanReceiveTabTest, WithoutASetupNothingHappensAndNoStepIsRecorded)
{
    open();
    make("Alpha");
    auto* frame = new wxFrame(mainFrame_, wxID_ANY, "no setup");
    // The frame is its parent and deletes it, so the test holds only a plain pointer.
    auto* lone = new vantic::cantab::CanReceiveTab(frame);
    frame->Show();
    zarn::test::drainEvents();
    int dialogs = 0;
    // Counts the times a file is asked for and answers as if the user cancelled. It also keeps a
    // modal dialog from halting the test.
    lone->setFileChooser([&](gw::FileDialogOptions&) {
        ++dialogs;
        return false;
    });
    const size_t steps = history().entryCount();
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Delete", [&] { press(*lone->deleteButton()); }},
        {"Insert", [&] { press(*lone->insertButton()); }},
        {"Clear", [&] { press(*lone->clearButton()); }},
        {"Copy", [&] { lone->copy(); }},
        {"Cut", [&] { lone->cut(); }},
        {"Delete selection", [&] { EXPECT_FALSE(lone->deleteSelection()); }},
        {"Import", [&] { lone->chooseDbcFile(false); }},
        {"Replace", [&] { lone->chooseDbcFile(true); }},
        {"OBD-II scan", [&] { lone->chooseObdiiScan(); }},
        {"OBD-II database", [&] { lone->chooseObdiiDatabase(); }},
    };
    // The checks run after each command and not once at the end, so the trace names the command
    // that wrote a step, asked for a file or made a row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        EXPECT_EQ(history().entryCount(), steps);
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(lone->signalsModel().rowCount(), 0);
    }
    // A top-level window is not deleted inside Destroy but in later idle time, so the events are
    // drained to let it go before the test ends.
    frame->Destroy();
    zarn::test::drainEvents();
}

TEST_F(CanReceiveTabTest, CopyQuotesFieldsAndLeavesOutProtectedRows)
{
    struct Quote {
        const char16_t* field;
        const char16_t* copied;
    };
    // A field is quoted when it holds a quote or a tab, the tab being the separator between
    // columns. Quotes inside are doubled: a single quote becomes two, and with one on each side
    // makes four. An empty field stays empty and gets no quotes.
    const Quote quotes[] = {
        {u"a\"b", u"\"a\"\"b\""}, {u"x\ty", u"\"x\ty\""}, {u"plain", u"plain"}, {u"", u""}, {u"\"", u"\"\"\"\""}};
    for (const Quote& q : quotes)
        EXPECT_EQ(zarn::toUtf8(vantic::cantab::CanReceiveTab::quoteField(zarn::String(q.field))),
                  zarn::toUtf8(zarn::String(q.copied)));

    open();
    // Empties the port of the demo's signals first, so that the row and line counts below are
    // exact.
    press(*rx_->clearButton());
    const CanSetupSignal quoted = make("a\"b");
    CanSetupSignal hidden = make("Hidden");
    {
        SetupUndoScope scope(setup(), zarn::String(u"protect"));
        // This value on the signal's source item is what makes it count as protected; the
        // assertion below confirms that before the copy is judged.
        hidden.sourceItem()->setValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
    }
    zarn::test::drainEvents();
    ASSERT_TRUE(hidden.isProtected());
    ASSERT_EQ(rows(), 2);

    gw::AbstractModelGrid* grid = rx_->signalsGrid();
    // The expected header is built from the grid's own model, so the test follows the columns
    // shown for the port mode and needs no list of its own.
    const int columns = grid->model()->columnCount(zarn::ModelIndex::invalid());
    std::string header;
    for (int c = 0; c < columns; ++c)
        header += (c ? "\t" : "") + zarn::toUtf8(grid->model()->columnHeaderText(c, zarn::ModelIndex::invalid()));
    header += "\n";

    rx_->selectAll();
    rx_->copy();
    const std::string text = clipboardText();
    ASSERT_EQ(text.rfind(header, 0), 0u) << text;
    // The newline in front and the tab behind pin the quoted name to the first cell of a row, and
    // show that the field ends after its closing quote.
    EXPECT_NE(text.find("\n\"a\"\"b\"\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("Hidden"), std::string::npos) << "protected rows are left out";
    // Two line ends: one for the headers and one for the single row that may be copied.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

    // With nothing but a protected row selected, the copy still replaces the clipboard's text, so
    // what the first copy left there is gone.
    selectRows({rowOf(hidden)});
    rx_->copy();
    EXPECT_EQ(clipboardText(), header) << "only protected rows: just the headers";
    (void)quoted;
}

TEST_F(CanReceiveTabTest, SelectAllOnAnEmptyGridSelectsNothing)
{
    open();
    press(*rx_->clearButton());
    ASSERT_EQ(rows(), 0);
    // With no rows there is nothing to span, and the selection has to stay truly empty, not hold a
    // range without rows.
    rx_->selectAll();
    EXPECT_TRUE(rx_->signalsGrid()->selection().isEmpty());
    make("One");
    make("Two");
    rx_->selectAll();
    EXPECT_EQ(rx_->selectedSignals().size(), 2u);
    rx_->selectNone();
    EXPECT_TRUE(rx_->signalsGrid()->selection().isEmpty());
    EXPECT_TRUE(rx_->canSelectAll());
    EXPECT_FALSE(rx_->canPaste());
    EXPECT_TRUE(rx_->canCopy());
}

// Two signals alias when they share a message and at least one bit, and can be present together.
// The first four signals vary the bits and the identifier, the last three the multiplex page.
TEST_F(CanReceiveTabTest, OverlappingBitsAliasUnlessOnOtherMultiplexPages)
{
    open();
    press(*rx_->clearButton());
    // Low takes bits 0 to 7 and Mid bits 4 to 11, so they share 4 to 7. Apart begins at bit 16,
    // past both. Other has Low's bits but another identifier.
    const CanSetupSignal low = make("Low", 0x123, 0, 8);
    const CanSetupSignal mid = make("Mid", 0x123, 4, 8);
    const CanSetupSignal apart = make("Apart", 0x123, 16, 8);
    const CanSetupSignal other = make("Other", 0x124, 0, 8);
    CanSetupSignal mux = make("Mux", 0x200, 0, 8);
    // Both pages take bits 8 to 15 of the same message, which would alias if their multiplex
    // values, 1 and 2, did not keep them from appearing together.
    CanSetupSignal page1 = make("Page1", 0x200, 8, 8);
    CanSetupSignal page2 = make("Page2", 0x200, 8, 8);
    mux.setMultiplexMode(can::CanMultiplexor::Multiplexor, 0);
    page1.setMultiplexMode(can::CanMultiplexor::Multiplexed, 1);
    page2.setMultiplexMode(can::CanMultiplexor::Multiplexed, 2);
    // make() flushed before the modes were set, so these last changes need a flush and a round of
    // events of their own.
    setup().flushChannelChanges();
    zarn::test::drainEvents();

    struct Case {
        const CanSetupSignal* signal;
        bool aliased;
        const char* text;
    };
    const Case cases[] = {
        {&low, true, "Aliases:\nMid"}, {&mid, true, "Aliases:\nLow"}, {&apart, false, ""},
        {&other, false, ""},          {&page1, false, ""},           {&page2, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(c.signal->name()));
        EXPECT_EQ(rx_->hasAliases(*c.signal), c.aliased);
        EXPECT_EQ(zarn::toUtf8(rx_->aliasesText(*c.signal)), c.text);
    }

    // The layout shows the selected signal's message, the chosen page only.
    selectRows({rowOf(page2)});
    EXPECT_EQ(zarn::toUtf8(rx_->currentSignal().name()), "Page2");
    EXPECT_TRUE(rx_->multiplexSelector()->IsEnabled());
    // One entry for each multiplex value in the message, so the multiplexor itself adds none. The
    // entry of the selected signal's page is the one chosen.
    ASSERT_EQ(rx_->multiplexSelector()->count(), 2);
    EXPECT_EQ(zarn::toUtf8(rx_->multiplexSelector()->itemText(0)), "m=1");
    EXPECT_EQ(zarn::toUtf8(rx_->multiplexSelector()->text()), "m=2");
    std::vector<std::string> shown;
    for (const CanSetupSignal& s : rx_->layoutSignals())
        shown.push_back(zarn::toUtf8(s.name()));
    // The multiplexor belongs to each page and is drawn with it; Page1 is left out because its
    // value is not the chosen one.
    EXPECT_EQ(shown, (std::vector<std::string>{"Mux", "Page2"}));

    // The user picks the other page: the layout shows its signals.
    auto* selector = rx_->multiplexSelector();
    // By wx convention a choice set from code sends no event, so the test builds the combo box
    // event and hands it to the control as a user's pick would.
    selector->SetSelection(0);
    wxCommandEvent pick(wxEVT_COMBOBOX, selector->GetId());
    pick.SetEventObject(selector);
    pick.SetInt(0);
    selector->ProcessWindowEvent(pick);
    zarn::test::drainEvents();
    shown.clear();
    for (const CanSetupSignal& s : rx_->layoutSignals())
        shown.push_back(zarn::toUtf8(s.name()));
    // The selected row is still Page2, so here the pick in the selector decides the page that is
    // drawn.
    EXPECT_EQ(shown, (std::vector<std::string>{"Mux", "Page1"}));
    EXPECT_EQ(zarn::toUtf8(selector->text()), "m=1");
    selectRows({rowOf(low)});
    EXPECT_FALSE(rx_->multiplexSelector()->IsEnabled());
    // Low, Mid and Apart share identifier 0x123. None of them is multiplexed, so the selector has
    // nothing to offer and all three are drawn.
    EXPECT_EQ(rx_->layoutSignals().size(), 3u);
}

// Shows a setup of each display type on the page and compares the whole menu, order included, so
// an entry too many fails as well as a missing one.
TEST_F(CanReceiveTabTest, TheImportMenuOffersObdiiOnlyWhereTheDisplayHasIt)
{
    open();
    struct Case {
        uint16_t displayType;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {8, {"Import CAN/DBC...", "Replace CAN/DBC...", "Import OBDII PID Scan...", "Import OBDII Database..."}},
        {7, {"Import CAN/DBC...", "Replace CAN/DBC..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayType);
        const std::shared_ptr<SetupModel> other = SetupModel::createNew(c.displayType);
        ASSERT_TRUE(other);
        // Ties the table to the display data: a row with four labels must be a type that has
        // OBD-II, one with two labels a type that has not.
        ASSERT_EQ(other->displayTypeInfo().hasObdiiMode, c.labels.size() == 4);
        rx_->setSetup(other);
        const std::unique_ptr<gw::MenuPopup> menu = rx_->makeImportMenu();
        std::vector<std::string> labels;
        // The label text comes without mnemonics and accelerators, so the table can hold the plain
        // words.
        for (const wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        EXPECT_EQ(labels, c.labels);
    }
    // TearDown detaches only a setup kept in own_, so a test that sets another one on the page
    // puts the program's setup back itself.
    rx_->setSetup(mainFrame_->setup());
    // Each import command must also be registered with the main window's actions under its key,
    // not only stand in the menu.
    for (const char* key : vantic::cantab::CanReceiveTab::kImportActionKeys)
        EXPECT_NE(mainFrame_->actions().find(key), nullptr) << key;
}

// Every entry of the Import menu and the Import button show their pictures,
// in both themes, and none is missing from the program's icons.
TEST_F(CanReceiveTabTest, TheImportMenuAndButtonShowTheirIcons)
{
    // Made before the page opens, so messages logged while the page loads its icons are collected
    // too.
    zarn::test::ScopedMemoryLogger log;
    open();
    const std::shared_ptr<SetupModel> obdii = SetupModel::createNew(8);
    ASSERT_TRUE(obdii);
    rx_->setSetup(obdii);
    const std::unique_ptr<gw::MenuPopup> menu = rx_->makeImportMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    for (const wxMenuItem* item : menu->GetMenuItems())
        EXPECT_TRUE(item->GetBitmap().IsOk()) << item->GetItemLabelText();
    EXPECT_TRUE(rx_->importButton()->GetBitmap().IsOk());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Lives for one turn of the loop; the icons have to be looked up while it is in force,
        // since the resource found depends on the theme.
        const zarn::test::ScopedTheme theme(dark);
        for (const char16_t* name : {u"obdii-scan.png", u"obdii-db.png", u"folder-open-drop.png"}) {
            const gw::Icon icon(zarn::findThemedResource(name).source());
            const wxBitmap picture = gw::iconBitmapBundle(icon).GetBitmap(wxSize(48, 48));
            ASSERT_TRUE(picture.IsOk()) << zarn::toUtf8(zarn::String(name));
            picture.ConvertToImage().SaveFile(
                wxString::Format("%s/can-import-%s%s", ZARN_CONTROL_PNG_DIR, dark ? "dark-" : "", gw::toWx(name)),
                wxBITMAP_TYPE_PNG);
        }
    }
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("Resource not found"), std::string::npos) << line;
    rx_->setSetup(mainFrame_->setup());
}

// The columns are rebuilt when the port changes mode, and a width that the user set has to follow
// its column by id, not by its place.
TEST_F(CanReceiveTabTest, ColumnWidthsStayAcrossCanAndCanFd)
{
    open();
    useCanFdDisplay();
    ASSERT_FALSE(HasFatalFailure());
    make("Rpm");
    gw::AbstractModelGrid* grid = rx_->signalsGrid();
    ASSERT_EQ(rx_->signalsModel().portMode(), T::kClassicCan);
    // Two uneven widths, different from each other, so a width that moved to the wrong column
    // would show.
    grid->setColWidth(columnOf(T::kId), 151);
    grid->setColWidth(columnOf(T::kUnits), 77);
    // A data rate above zero makes the port CAN FD and zero makes it classic again, so the port
    // goes to CAN FD, back, and to CAN FD once more.
    for (const uint32_t rate : {2000000u, 0u, 2000000u}) {
        SCOPED_TRACE(rate);
        can::CanPortSettings(setup(), rx_->portPanel()->portIndex()).setDataBitRate(rate);
        zarn::test::drainEvents();
        EXPECT_EQ(rx_->signalsModel().portMode(), rate ? T::kCanFd : T::kClassicCan);
        // The FD column exists in CAN FD mode alone. Its coming and going is what can shift the
        // others, so their places are asked for anew in each turn.
        EXPECT_EQ(columnOf(T::kFD) >= 0, rate != 0);
        EXPECT_EQ(grid->columnAxis().itemSize(columnOf(T::kId)), 151);
        EXPECT_EQ(grid->columnAxis().itemSize(columnOf(T::kUnits)), 77);
    }
}

TEST_F(CanReceiveTabTest, ABurstOfChangesRefreshesOnceAndValueChangesKeepTheRows)
{
    open();
    press(*rx_->clearButton());
    CanSetupSignal first = make("First");
    make("Second");
    selectRows({rowOf(first)});

    // Several steps before the next idle time: one refresh.
    int before = rx_->refreshCount();
    // No events are handled between the four names, so the page can only mark itself as due; the
    // work waits for the drain below.
    for (const char* name : {"A", "B", "C", "D"})
        first.setName(zarn::String(name));
    zarn::test::drainEvents();
    EXPECT_EQ(rx_->refreshCount(), before + 1);
    EXPECT_EQ(names()[0], "D");
    EXPECT_EQ(rx_->selectedSignals().size(), 1u) << "a value change keeps the rows and the selection";

    // Undo and redo in a burst: one refresh too.
    before = rx_->refreshCount();
    zarn::CommandHistory& commands = zarn::CommandHistory::instance();
    // The names went A, B, C, D. Three undos lead from D back to A and the redo forward to B,
    // which the grid must show after a single refresh.
    commands.undo();
    commands.undo();
    commands.undo();
    commands.redo();
    zarn::test::drainEvents();
    EXPECT_EQ(rx_->refreshCount(), before + 1);
    EXPECT_EQ(names()[0], "B");

    // A CAN ID edit resets the channel list over the same channels: the
    // grid shows the new identifier, the selection and the form's editors stay.
    selectRows({rowOf(first)});
    ASSERT_FALSE(rx_->propertyForm()->groups().empty());
    // A weak reference turns null when its window is destroyed, so it tells whether the form kept
    // this editor or built a new one.
    wxWeakRef<wxWindow> nameEditor = rx_->propertyForm()->groups().front()->rows.at(0)->editor.get();
    ASSERT_TRUE(nameEditor);
    first.setCanId(0x321);
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(rx_->signalsGrid()->cellText(rowOf(first), columnOf(can::CanSignalsModelTraitsBase::kId))),
              "0x321");
    ASSERT_EQ(rx_->selectedSignals().size(), 1u);
    // The row count of the selection alone would not notice another row taking its place, so the
    // channel itself is compared.
    EXPECT_EQ(rx_->selectedSignals()[0].channelItem(), first.channelItem());
    EXPECT_TRUE(nameEditor);
    // A channel made meanwhile still joins the rows.
    make("Third");
    EXPECT_EQ(rows(), 3);

    // Nothing changed, nothing to do.
    before = rx_->refreshCount();
    zarn::test::drainEvents();
    EXPECT_EQ(rx_->refreshCount(), before);
}

// An edit of one signal draws again its row and the rows whose aliases it
// changed, not the whole grid; what the grid then shows is the new state.
TEST_F(CanReceiveTabTest, ASignalsEditDrawsItsRowAndTheRowsItsAliasesTouch)
{
    open();
    press(*rx_->clearButton());
    const CanSetupSignal low = make("Low", 0x123, 0, 8);
    CanSetupSignal mid = make("Mid", 0x123, 4, 8);
    const CanSetupSignal apart = make("Apart", 0x123, 16, 8);
    const CanSetupSignal other = make("Other", 0x124, 0, 8);
    const CanSetupSignal far = make("Far", 0x300, 0, 8);
    zarn::test::drainEvents();
    ASSERT_TRUE(rx_->hasAliases(low));
    ASSERT_FALSE(rx_->hasAliases(other));
    gw::AbstractModelGrid& grid = *rx_->signalsGrid();
    // Drawn whole once, so that what follows draws only what it asks for.
    grid.viewport()->Update();
    ASSERT_FALSE(grid.isDirty());
    ASSERT_TRUE(grid.pendingCells().isEmpty());

    // Mid leaves Low's message for Other's, over Other's bits.
    const int refreshes = rx_->refreshCount();
    mid.setCanId(0x124);
    // Called directly and not left to idle time, because draining the events would also paint, and
    // the pending cells would be gone before they could be read.
    rx_->refresh();
    EXPECT_EQ(rx_->refreshCount(), refreshes + 1);
    EXPECT_FALSE(grid.isDirty()) << "the whole grid is drawn again";
    // Asks whether a signal's whole row waits to be drawn.
    const auto pending = [&](const CanSetupSignal& signal) {
        return grid.pendingCells().contains(zarn::ModelIndex(rowOf(signal), kWholeRow));
    };
    // Mid shows a new identifier, Low has lost its alias and Other, whose bits 0 to 7 meet Mid's 4
    // to 11, has gained one. Apart shared Mid's message but no bit, so its row did not change.
    EXPECT_TRUE(pending(mid));
    EXPECT_TRUE(pending(low));
    EXPECT_TRUE(pending(other));
    EXPECT_FALSE(pending(apart));
    EXPECT_FALSE(pending(far));

    zarn::test::drainEvents();
    EXPECT_FALSE(rx_->hasAliases(low));
    EXPECT_TRUE(rx_->hasAliases(other));
    EXPECT_EQ(zarn::toUtf8(grid.cellText(rowOf(mid), columnOf(T::kId))), "0x124");
    // The direct refresh also settled the one that the edit had put off, so the drained events add
    // no second.
    EXPECT_EQ(rx_->refreshCount(), refreshes + 1);
}

// Goes the user's way in full: through the configure strip to the page, an insert, a rename in the
// grid's own editor, and two undos.
TEST_F(CanReceiveTabTest, TheProgramFromTheStripThroughAnEditToItsUndo)
{
    openCanPageFromStrip();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_rx");
    rx_ = tab_->receiveTab();

    press(*rx_->insertButton());
    const std::vector<CanSetupSignal> inserted = rx_->selectedSignals();
    ASSERT_EQ(inserted.size(), 1u);
    const int row = rowOf(inserted[0]);
    const zarn::String name = inserted[0].name();

    gw::AbstractModelGrid* grid = rx_->signalsGrid();
    // The grid addresses its cells by view row, so the base row is mapped first; the two differ
    // when the view hides or sorts rows.
    const int viewRow = grid->model()->mapFromBase(zarn::ModelIndex(row, 0)).row();
    // The cast doubles as a check: a null result means that no editor opened or that it is not a
    // text field.
    auto* edit = dynamic_cast<gw::TextEdit*>(grid->editCell(viewRow, columnOf(T::kName), true));
    ASSERT_NE(edit, nullptr);
    edit->Remove(0, edit->GetLastPosition());
    edit->WriteText("Engine Speed");
    // The typed text is transferred before the editor closes, so the commit that follows works
    // with the new name.
    edit->TransferDataFromWindow();
    grid->closeEditor(zarn::CloseEditorAction::Commit);
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(rx_->signalsModel().rows()[size_t(row)].name()), "Engine Speed");
    EXPECT_EQ(zarn::toUtf8(grid->cellText(viewRow, columnOf(T::kName))), "Engine Speed");

    // The first undo takes back the rename alone and the row stays; only the second removes the
    // row. Commit must therefore have made a step of its own.
    undo();
    EXPECT_EQ(rx_->signalsModel().rows()[size_t(row)].name(), name);
    EXPECT_EQ(grid->cellText(viewRow, columnOf(T::kName)), name);
    undo();
    EXPECT_LT(rowOf(inserted[0]), 0) << "the insert is a step of its own";
}

TEST_F(CanReceiveTabTest, PredefinedRowsHideAndRevealFindsOnlyShownRows)
{
    open();
    press(*rx_->clearButton());
    const CanSetupSignal plain = make("Plain");
    CanSetupSignal fixed = make("Fixed");
    {
        SetupUndoScope scope(setup(), zarn::String(u"mark"));
        fixed.markPredefined();
    }
    zarn::test::drainEvents();
    gw::AbstractModelGrid* grid = rx_->signalsGrid();
    // Both rows show at first, so the first case below really has something to hide.
    ASSERT_EQ(grid->model()->rowCount(), 2);

    struct Case {
        bool shown;
        int rows;
        bool plainFound;
        bool fixedFound;
    };
    // Hidden comes first because the box starts out ticked. A predefined signal whose row is
    // hidden cannot be navigated to, while a plain one is found either way.
    const Case cases[] = {{false, 1, true, false}, {true, 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        gw::CheckBox* box = rx_->showPredefinedBox();
        // SetValue changes the box without sending an event, so the click is sent by hand. When
        // the box already has the wanted state nothing is sent, as no user would have clicked.
        if (box->GetValue() != c.shown) {
            box->SetValue(c.shown);
            wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
            event.SetEventObject(box);
            event.SetInt(c.shown ? 1 : 0);
            box->ProcessWindowEvent(event);
            zarn::test::drainEvents();
        }
        EXPECT_EQ(grid->model()->rowCount(), c.rows);
        // Cleared before each call, so the selection found afterwards is the work of navigateTo
        // and not left over.
        rx_->selectNone();
        EXPECT_EQ(rx_->navigateTo(plain.channelItem()), c.plainFound);
        rx_->selectNone();
        EXPECT_EQ(rx_->navigateTo(fixed.channelItem()), c.fixedFound);
        if (c.fixedFound) {
            EXPECT_EQ(zarn::toUtf8(rx_->selectedSignals().at(0).name()), "Fixed");
        }
    }
    EXPECT_FALSE(rx_->navigateTo(zarn::RCPtr<SetupItem>())) << "no channel, no row";
}

TEST_F(CanReceiveTabTest, TheHexBoxAndIdentifiersFollowTheSetting)
{
    open();
    press(*rx_->clearButton());
    make("Rpm", 0x1A0);
    gw::AbstractModelGrid* grid = rx_->signalsGrid();
    const int idColumn = columnOf(T::kId);
    struct Case {
        bool hex;
        const char* text;
    };
    // One stored identifier in two notations: 0x1A0 is 256 + 160 = 416.
    for (const Case& c : {Case{false, "416"}, Case{true, "0x1A0"}}) {
        settings_.settings.setValue(u"app/hex_can_ids", zarn::Variant(c.hex));
        // The setting alone is only stored; this call makes the page read it and bring the check
        // box and the cell texts in line.
        rx_->applyHexSetting();
        zarn::test::drainEvents();
        EXPECT_EQ(rx_->hexBox()->GetValue(), c.hex);
        EXPECT_EQ(zarn::toUtf8(grid->cellText(0, idColumn)), c.text);
    }
}

TEST_F(CanReceiveTabTest, TheLayoutPicksRowsAndTheFormGetsTheSelection)
{
    open();
    press(*rx_->clearButton());
    const CanSetupSignal first = make("First", 0x300, 0, 8);
    const CanSetupSignal second = make("Second", 0x300, 8, 8);
    CanSetupSignal hidden = make("Hidden", 0x300, 16, 8);
    {
        SetupUndoScope scope(setup(), zarn::String(u"protect"));
        hidden.sourceItem()->setValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
    }
    zarn::test::drainEvents();
    std::vector<size_t> handed;
    // Records how many signals the form is given at each change. The page hands itself over as the
    // one that answers about aliases.
    rx_->formSink = [&](const std::vector<CanSetupSignal>& signals, can::CanSignalAliases* aliases) {
        handed.push_back(signals.size());
        EXPECT_EQ(aliases, rx_);
    };

    selectRows({rowOf(first)});
    ASSERT_EQ(rx_->layoutSignals().size(), 2u) << "the protected signal is not drawn";
    // A click on the second signal in the layout selects its row.
    rx_->messageView()->signalClicked.emit(1);
    zarn::test::drainEvents();
    ASSERT_EQ(rx_->selectedSignals().size(), 1u);
    EXPECT_EQ(zarn::toUtf8(rx_->selectedSignals()[0].name()), "Second");
    EXPECT_EQ(rx_->formSignals().size(), 1u);

    selectRows({rowOf(first), rowOf(second)});
    EXPECT_EQ(rx_->formSignals().size(), 2u) << "several signals edit together";
    // One protected signal in the selection is enough: the form gets an empty list, not just the
    // signal that may be edited.
    selectRows({rowOf(first), rowOf(hidden)});
    EXPECT_TRUE(rx_->formSignals().empty()) << "a protected one empties the form";
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.back(), 0u);
    // The callback refers to a local vector, and the page lives on after this body, so it is taken
    // away before the vector goes.
    rx_->formSink = nullptr;
}

TEST_F(CanReceiveTabTest, CutIsOneStepAndDbcImportAsksOnAnObdiiPort)
{
    open();
    make("Cut Me");
    // A new signal joins at the end, so the last row is the one just made.
    selectRows({rows() - 1});
    const size_t before = history().entryCount();
    rx_->cut();
    EXPECT_EQ(history().entryCount(), before + 1);
    // The cut is recorded under a name of its own, so the copy and the delete inside it do not
    // show as separate steps.
    EXPECT_EQ(lastStep(), "Cut Signals");
    EXPECT_NE(clipboardText().find("Cut Me"), std::string::npos);

    {
        SetupUndoScope scope(setup(), zarn::String(u"obdii"));
        can::CanPortSettings(setup(), rx_->portPanel()->portIndex()).setObdiiMode(true);
    }
    zarn::test::drainEvents();
    int dialogs = 0;
    // Answers as a cancelled file dialog. What a Yes leads to can thus be counted without
    // importing anything.
    rx_->setFileChooser([&](gw::FileDialogOptions&) {
        ++dialogs;
        return false;
    });
    const size_t steps = history().entryCount();
    // The page's own question in a real box: No stops it, Yes goes on to the file.
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer);
        // Reset for each answer: No has to leave it at 0, Yes has to bring it to 1.
        dialogs = 0;
        // Gives the prepared answer to the message box and keeps its text, so both the question
        // and the fact that it was asked once are checked.
        zarn::test::MessageBoxAnswers boxes({answer});
        rx_->chooseDbcFile(false);
        EXPECT_EQ(boxes.texts,
                  std::vector<std::string>{"This will remove all OBDII channels from this CAN port.\n\nContinue?"});
        EXPECT_EQ(dialogs, answer == wxID_YES ? 1 : 0);
        EXPECT_TRUE(rx_->isObdiiMode()) << "no file chosen, nothing removed";
        EXPECT_EQ(history().entryCount(), steps);
    }
    EXPECT_FALSE(rx_->canCopy()) << "the OBD-II grid is the active one";

    // Clear leaves OBD-II mode as part of its step.
    press(*rx_->clearButton());
    EXPECT_FALSE(rx_->isObdiiMode());
    // The same step name as for a port in normal mode, and it is the last one, so leaving the mode
    // did not add a later step.
    EXPECT_EQ(lastStep(), "Delete Can Port 1");
}

TEST_F(CanReceiveTabTest, ShowInChannelsTabGoesToTheChannel)
{
    open();
    const CanSetupSignal rpm = make("Rpm");
    // make() does not select what it makes, so there is no current signal yet and the command has
    // to leave the user on the CAN page.
    rx_->showCurrentInChannelsTab();
    EXPECT_EQ(zarn::toUtf8(mainFrame_->configureTab()->currentPageKey()), "can") << "no current signal: nothing";
    selectRows({rowOf(rpm)});
    ASSERT_EQ(zarn::toUtf8(rx_->currentSignal().name()), "Rpm");
    rx_->showCurrentInChannelsTab();
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(mainFrame_->configureTab()->currentPageKey()), "channels");
}

// Pictures of the page: a classic port, a CAN-FD port and an OBD-II port.
class CanReceiveTabPictureTest : public CanReceiveTabTest, public testing::WithParamInterface<bool> {
protected:
    // The theme is set in the constructor, before SetUp runs, and as a member it lasts until after
    // TearDown, so the window never changes colours midway.
    CanReceiveTabPictureTest() : dark_(GetParam()) {}
    zarn::test::ScopedTheme dark_;
};

TEST_P(CanReceiveTabPictureTest, EachPortMode)
{
    open();
    make("Rpm", 0x100, 0, 16);
    make("Speed", 0x100, 16, 16);
    selectRows({0});
    const std::string theme = GetParam() ? "-dark" : "";
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanReceiveTab-normal" + theme));

    can::CanPortSettings port(setup(), rx_->portPanel()->portIndex());
    ASSERT_TRUE(setup().displayTypeInfo().hasObdiiMode);
    {
        {
            SetupUndoScope scope(setup(), zarn::String(u"obdii"));
            port.setObdiiMode(true);
        }
        zarn::test::drainEvents();
        EXPECT_TRUE(rx_->isObdiiMode());
        // The pages of the container hold the grids, so the current page is compared with the
        // parent of the OBD-II grid.
        EXPECT_EQ(rx_->gridPages()->currentPage(), rx_->obdiiGrid()->GetParent());
        EXPECT_EQ(rx_->activeGrid(), rx_->obdiiGrid());
        EXPECT_TRUE(rx_->formSignals().empty());
        // The page shown now paints before the picture is taken.
        mainFrame_->Refresh();
        mainFrame_->Update();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanReceiveTab-obdii" + theme));
    }

    // From here on setup() means the test's own setup, so the signals are made anew and the port
    // settings below are built again; the object used above still belongs to the program's setup.
    useCanFdDisplay();
    ASSERT_FALSE(HasFatalFailure());
    make("Rpm", 0x100, 0, 16);
    CanSetupSignal wide = make("Wide", 0x100, 0, 32);
    // The message becomes CAN FD before the offset is set: 32 bits from bit 100 reach to bit 131,
    // and a classic CAN message ends with bit 63.
    wide.setMessageCanFdMode(true);
    wide.setBitOffset(100);
    can::CanPortSettings(setup(), rx_->portPanel()->portIndex()).setDataBitRate(2000000);
    zarn::test::drainEvents();
    selectRows({1});
    EXPECT_EQ(rx_->signalsModel().portMode(), T::kCanFd);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanReceiveTab-canfd" + theme));
}

INSTANTIATE_TEST_SUITE_P(Themes, CanReceiveTabPictureTest, testing::Values(false, true));

// The page at 1024 x 700 with View > Setup Check docked below the configure
// tab: the signal list keeps rows to work in, and every control (Remove, the
// port's labels and check boxes) shows whole, or the page scrolls to it.
class CanReceiveTabSmallTest : public CanReceiveTabTest, public testing::WithParamInterface<bool> {
protected:
    // The size is set in the constructor, as the theme is, so that it is in place before SetUp
    // runs.
    CanReceiveTabSmallTest() : dark_(GetParam()) { frameSize_ = wxSize(1024, 700); }
    zarn::test::ScopedTheme dark_;
};

TEST_P(CanReceiveTabSmallTest, TheListKeepsRowsAndEveryControlIsWholeOrScrolledTo)
{
    open();
    make("Rpm", 0x100, 0, 16);
    make("Speed", 0x100, 16, 16);
    make("Gear", 0x101, 0, 8);
    ASSERT_TRUE(trigger("actions/setupCheck"));
    // The docked pane takes height from the page, and some of the layout follows only in idle
    // time. Events, one idle round and events again let it settle before anything is measured.
    mainFrame_->Layout();
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    zarn::test::drainEvents();
    ASSERT_TRUE(rx_->IsShownOnScreen());

    gw::AbstractModelGrid& grid = *rx_->signalsGrid();
    // Counts whole rows: 70 pixels with rows of 20 give 3. The lower bound of 1 keeps a row height
    // of zero from being divided by.
    const int rowsShown = grid.viewport()->GetClientSize().y / std::max(1, int(grid.rowAxis().defaultSize()));
    EXPECT_GE(rowsShown, 3) << "the list shows " << grid.viewport()->GetClientSize().y << " pixels of rows";
    // Controls that are cut and controls under a scroll bar are collected into one list, so a
    // failing run names them together.
    std::vector<std::string> faults = zarn::test::cutControls(*mainFrame_->configureTab());
    for (std::string& covered : zarn::test::controlsUnderScrollBars(*mainFrame_->configureTab()))
        faults.push_back(std::move(covered));
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " cut:" << all;
    const std::string theme = GetParam() ? "-dark" : "-light";
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanReceiveTab-1024x700-setup-check" + theme));

    // Scrolled to its end, the page shows the list's rows and Remove whole.
    ASSERT_NE(rx_->pageScroller(), nullptr);
    gw::ScrolledWindow& page = *rx_->pageScroller();
    EXPECT_GT(page.GetVirtualSize().y, page.GetClientSize().y) << "the page does not scroll";
    int units = 0;
    // The virtual size is in pixels while Scroll counts in scroll units. The number is therefore
    // at least as far as the end, and the window stops at its last position.
    page.GetVirtualSize(nullptr, &units);
    page.Scroll(0, units);
    zarn::test::drainEvents();
    EXPECT_GT(page.GetViewStart().y, 0) << "the page did not scroll";
    // Taken in screen coordinates, because the button and the list sit in different parents and
    // can only be compared there.
    const wxRect room = page.GetScreenRect();
    gw::Button& remove = *rx_->deleteButton();
    EXPECT_TRUE(remove.IsShownOnScreen());
    EXPECT_TRUE(room.Contains(remove.GetScreenRect())) << "Remove lies past the page's end";
    // Lying inside the page is not enough; a button squeezed below its best width would cut its
    // label.
    EXPECT_GE(remove.GetSize().x, remove.GetBestSize().x);
    EXPECT_TRUE(room.Contains(grid.GetScreenRect())) << "the list lies past the page's end";
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanReceiveTab-1024x700-setup-check-scrolled" + theme));
}

// The generator names the runs Light and Dark in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Themes, CanReceiveTabSmallTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

// At the window's first size (1131x800 on a 1600x1000 screen) and at
// 1280x800, in both themes, the Signal Properties column beside the list is
// as wide as its form: each editor shows its content whole (the value
// type's "Unsigned Integer", the CAN ID's format button), inside the column.
struct FormColumnCase {
    wxSize frame;
    bool dark;
};

class CanReceiveFormColumnTest : public CanReceiveTabTest, public testing::WithParamInterface<FormColumnCase> {
protected:
    CanReceiveFormColumnTest() : theme_(GetParam().dark) { frameSize_ = GetParam().frame; }
    zarn::test::ScopedTheme theme_;
};

TEST_P(CanReceiveFormColumnTest, EachEditorOfTheSignalShowsItsContentWholeInTheColumn)
{
    open();
    make("Rpm", 0x100, 0, 16);
    // The new signal is taken to be the last row; the name check below stops the test if it is
    // not.
    const int row = int(rx_->signalsModel().rows().size()) - 1;
    ASSERT_EQ(zarn::toUtf8(rx_->signalsModel().rows()[size_t(row)].name()), "Rpm");
    selectRows({row});
    mainFrame_->Layout();
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    zarn::test::drainEvents();
    gw::Panel& column = *rx_->propertiesPanel();
    ASSERT_TRUE(column.IsShownOnScreen());
    // Faults are gathered as text and judged once at the end, so one run reports all the editors
    // that do not fit.
    std::vector<std::string> faults = zarn::test::cutControls(column);
    // The column lies in the page the window shows.
    const wxRect page = mainFrame_->configureTab()->GetScreenRect();
    if (!page.Contains(column.GetScreenRect()))
        faults.push_back("the column " + zarn::test::screenRectText(column.GetScreenRect()) + " lies past the page " +
                         zarn::test::screenRectText(page));
    bool unsignedShown = false;
    // Uses the client size, so a scroll bar of the column does not count as room for an editor.
    const wxRect room(column.GetScreenPosition(), column.GetClientSize());
    // The lambda calls itself for the children, which needs a named std::function captured by
    // reference.
    std::function<void(wxWindow&)> walk = [&](wxWindow& window) {
        for (wxWindow* child : window.GetChildren()) {
            // A hidden child is passed over together with all it contains, since it takes no room
            // that a user sees.
            if (!child->IsShownOnScreen())
                continue;
            const std::string what = zarn::test::describeWindow(*child);
            if (!room.Contains(child->GetScreenRect()))
                faults.push_back(what + " " + zarn::test::screenRectText(child->GetScreenRect()) +
                                 " lies past the column " + zarn::test::screenRectText(room));
            if (auto* combo = dynamic_cast<gw::ComboBox*>(child)) {
                // Remembers whether the value type was met at all, in any of the combo boxes.
                unsignedShown |= zarn::toUtf8(combo->text()) == "Unsigned Integer";
                // Measured against the longest entry and not the current one, so the box still
                // fits after the user picks another.
                if (child->GetSize().x < combo->bestComboSize().x)
                    faults.push_back(what + " \"" + zarn::toUtf8(combo->text()) + "\" has " +
                                     std::to_string(child->GetSize().x) + " of the " +
                                     std::to_string(combo->bestComboSize().x) + " its longest entry needs");
                // The combo box is judged as a whole, and the parts inside it are not walked.
                continue;
            }
            // Too narrow here means that the format button beside the number is squeezed. The walk
            // still goes on into its parts.
            if (dynamic_cast<gw::CanIdEdit*>(child) != nullptr && child->GetSize().x < child->GetBestSize().x)
                faults.push_back(what + " has " + std::to_string(child->GetSize().x) + " of " +
                                 std::to_string(child->GetBestSize().x));
            walk(*child);
        }
    };
    walk(column);
    // Without this the test would pass on an empty form, where there is no editor to find fault
    // with.
    EXPECT_TRUE(unsignedShown) << "the form shows no value type of the signal";
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " cut:" << all;
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanReceiveTab-signal-properties-" +
                                                            std::to_string(GetParam().frame.x) +
                                                            (GetParam().dark ? "-dark" : "-light")));
}

INSTANTIATE_TEST_SUITE_P(Frames, CanReceiveFormColumnTest,
                         testing::Values(FormColumnCase{wxSize(1131, 800), false},
                                         FormColumnCase{wxSize(1131, 800), true},
                                         FormColumnCase{wxSize(1280, 800), false},
                                         FormColumnCase{wxSize(1280, 800), true}),
                         [](const testing::TestParamInfo<FormColumnCase>& info) {
                             // Gives names such as At1131Dark. The width is enough to keep them
                             // apart, as both frames have the same height.
                             return "At" + std::to_string(info.param.frame.x) + (info.param.dark ? "Dark" : "Light");
                         });

// --- the Start Bit cell edited through the X server ---

// A click on the selected cell opens its spin box, which takes the typed
// digits, and Enter writes them in one step; arrows and typing that end in
// Escape write nothing; an edit that ends where it began records no step; an
// undo while the spin box is open shows the restored value in it.
class CanGridInputProgramTest : public CanReceiveTabTest {
protected:
    // The page with one new signal (start bit 8) selected.
    void openWithSignal()
    {
        open();
        ASSERT_FALSE(HasFatalFailure());
        press(*rx_->insertButton());
        const std::vector<CanSetupSignal> inserted = rx_->selectedSignals();
        ASSERT_EQ(inserted.size(), 1u);
        signal_ = inserted[0];
        // The tests below compare with 8 as the starting value, so a new signal that began
        // elsewhere would make them meaningless.
        ASSERT_EQ(signal_.bitOffset(), 8);
        column_ = columnOf(T::kStartBit);
        ASSERT_GE(column_, 0);
        // Read from the grid's own selection, so this is a view row, as clicks and cellText need
        // it.
        row_ = grid().selection().first().row();
        // Taken after the insert, so newSteps() counts only what the edits add.
        steps_ = history().entryCount();
    }
    gw::AbstractModelGrid& grid() const { return *rx_->signalsGrid(); }
    // The cell selected, as after a first click on it, then a click on it:
    // its spin box opens.
    gw::SpinBox* openStartBit()
    {
        // The selection is set from code and the grid gets the focus first, because only a click
        // on a cell that is already selected opens its editor.
        grid().select(zarn::ModelSelection(grid().index(row_, column_)));
        EXPECT_TRUE(zarn::test::focus(*grid().viewport()));
        zarn::test::clickCell(grid(), row_, column_);
        auto* box = dynamic_cast<gw::SpinBox*>(grid().editor());
        EXPECT_NE(box, nullptr) << "a click on the selected cell opens its spin box";
        // Null when no spin box opened. The failed expectation does not stop the test, so callers
        // check the pointer before they type.
        return box;
    }
    std::string shown() const { return zarn::toUtf8(grid().cellText(row_, column_)); }
    // Signed, so that a history that became shorter shows as a small negative number.
    int newSteps() const { return static_cast<int>(history().entryCount() - steps_); }

    CanSetupSignal signal_;
    int row_ = -1;
    int column_ = -1;
    size_t steps_ = 0;
};

TEST_F(CanGridInputProgramTest, TypedDigitsGoIntoTheStartBitAndEnterWritesThemInOneStep)
{
    openWithSignal();
    ASSERT_FALSE(HasFatalFailure());
    gw::SpinBox* box = openStartBit();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), box->edit()) << "the click leaves the focus in the spin box";
    zarn::test::typeKeys("12");
    // The text is 12 and not 812 or 128, so the first digit replaced the 8 that the editor opened
    // with.
    EXPECT_EQ(zarn::toUtf8(box->edit()->text()), "12") << "the first click's spin box takes the keys";
    EXPECT_TRUE(zarn::test::saveControlPng(*grid().GetParent(), "CanReceiveStartBitTyped"));
    zarn::test::pressKey(WXK_RETURN);
    EXPECT_EQ(grid().editor(), nullptr);
    EXPECT_EQ(signal_.bitOffset(), 12);
    EXPECT_EQ(shown(), "12");
    EXPECT_EQ(newSteps(), 1);
    // Only the start is compared, because the step's name goes on with the signal.
    EXPECT_EQ(lastStep().rfind("Set Bit Offset on ", 0), 0u) << lastStep();
}

TEST_F(CanGridInputProgramTest, EscapeDropsWhatTheSpinBoxWasGiven)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    // Arrow keys and digits change the spin box in different ways, and the last case mixes them:
    // Escape has to drop both at once.
    const Case cases[] = {
        {"two steps up", [] {
             zarn::test::pressKey(WXK_UP);
             zarn::test::pressKey(WXK_UP);
         }},
        {"typed digits", [] { zarn::test::typeKeys("30"); }},
        {"a step, then digits", [] {
             zarn::test::pressKey(WXK_UP);
             zarn::test::typeKeys("41");
         }},
    };
    openWithSignal();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The editor is opened afresh in each turn. That works because the previous turn must have
        // left the cell closed and at 8.
        ASSERT_NE(openStartBit(), nullptr);
        c.edit();
        zarn::test::pressKey(WXK_ESCAPE);
        EXPECT_EQ(grid().editor(), nullptr) << "one Escape ends the edit";
        EXPECT_EQ(signal_.bitOffset(), 8);
        EXPECT_EQ(shown(), "8");
        EXPECT_EQ(newSteps(), 0);
    }
}

TEST_F(CanGridInputProgramTest, AStartBitEditThatEndsWhereItBeganRecordsNoStep)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    // Three ways to end at 8: untouched, typed over with the same digit, and stepped to 9 and
    // back. The comparison has to be with the stored value, not with whether keys were pressed.
    const Case cases[] = {
        {"Enter alone", [] {}},
        {"the same value typed", [] { zarn::test::typeKeys("8"); }},
        {"up and down again", [] {
             zarn::test::pressKey(WXK_UP);
             zarn::test::pressKey(WXK_DOWN);
         }},
    };
    openWithSignal();
    ASSERT_FALSE(HasFatalFailure());
    const int position = history().position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(openStartBit(), nullptr);
        c.edit();
        zarn::test::pressKey(WXK_RETURN);
        EXPECT_EQ(grid().editor(), nullptr);
        EXPECT_EQ(signal_.bitOffset(), 8);
        EXPECT_EQ(newSteps(), 0) << lastStep();
        // The count alone would miss an undo, which keeps the entries and moves the position.
        EXPECT_EQ(history().position(), position);
    }
}

TEST_F(CanGridInputProgramTest, AnUndoWhileTheSpinBoxIsOpenShowsTheRestoredValueInIt)
{
    openWithSignal();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(openStartBit(), nullptr);
    zarn::test::typeKeys("12");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_EQ(signal_.bitOffset(), 12);
    // Opened a second time, now on 12, so the undo has an open editor with an outdated value to
    // deal with.
    ASSERT_NE(openStartBit(), nullptr);

    undo();
    EXPECT_EQ(signal_.bitOffset(), 8);
    EXPECT_EQ(shown(), "8");
    // The editor is fetched again after the undo and not kept from before, since the grid may have
    // replaced it.
    auto* box = dynamic_cast<gw::SpinBox*>(grid().editor());
    ASSERT_NE(box, nullptr) << "the cell is still being edited";
    EXPECT_EQ(box->value(), 8) << "the open spin box shows the restored value";
    EXPECT_EQ(zarn::toUtf8(box->edit()->text()), "8");
    // Leaving it writes nothing back over the undo.
    grid().closeEditor(zarn::CloseEditorAction::Commit);
    zarn::test::drainEvents();
    EXPECT_EQ(signal_.bitOffset(), 8);
    // A new step would cut off what can be redone, so this shows that the commit wrote nothing.
    EXPECT_TRUE(history().canRedo());
}


// A grid edit of the start bit, its undo and its redo: after each, the grid,
// the form and the layout show the store's value.
TEST_F(CanGridInputProgramTest, EveryViewShowsTheStartBitAfterAnEditItsUndoAndItsRedo)
{
    openWithSignal();
    ASSERT_FALSE(HasFatalFailure());
    // Reads the start bit from the form by the property's key. The editor can be a text field
    // itself or a control with the field inside, so its children are tried next. The fallback text
    // equals no number and makes a missing field plain in the failure message.
    const auto formText = [&]() -> std::string {
        for (const auto& group : rx_->propertyForm()->groups())
            for (const auto& row : group->rows)
                if (row->property && zarn::toUtf8(row->property->key()) == "start_bit") {
                    wxWindow* editor = row->editor.get();
                    if (auto* text = dynamic_cast<wxTextEntry*>(editor))
                        return text->GetValue().utf8_string();
                    for (wxWindow* child : editor->GetChildren())
                        if (auto* text = dynamic_cast<wxTextEntry*>(child))
                            return text->GetValue().utf8_string();
                }
        return "(no field)";
    };
    // The bit cells as the layout drew them, and as its signals lie in the store now.
    const auto drawnCells = [&] { return rx_->messageView()->layout().owners(); };
    // Builds a second layout from the signals and selection of the shown one and fills it now. It
    // differs from the drawn cells when the view has not followed the store.
    const auto storedCells = [&] {
        const can::CanMessageLayout& shown = rx_->messageView()->layout();
        can::CanMessageLayout fresh;
        fresh.setSignals(shown.signals());
        fresh.setSelected(shown.selected());
        fresh.fillOwners();
        return fresh.owners();
    };
    // The stored value is asserted first, because the grid, the form and the layout are only worth
    // comparing once the store holds what the step should have left.
    const auto expectShown = [&](int stored, const char* after) {
        SCOPED_TRACE(after);
        ASSERT_EQ(signal_.bitOffset(), stored);
        EXPECT_EQ(shown(), std::to_string(stored)) << "the grid";
        EXPECT_EQ(formText(), std::to_string(stored)) << "the form";
        EXPECT_GE(rx_->messageView()->layout().indexOf(can::CanMessageSignalRef(signal_)), 0);
        EXPECT_TRUE(drawnCells() == storedCells()) << "the layout";
    };
    expectShown(8, "the start");
    // Kept to prove later that the edit really changed the drawing; an equal pair of layouts that
    // never moved would pass the other check.
    const auto atEight = drawnCells();
    ASSERT_NE(openStartBit(), nullptr);
    zarn::test::typeKeys("16");
    zarn::test::pressKey(WXK_RETURN);
    expectShown(16, "the edit");
    EXPECT_FALSE(drawnCells() == atEight) << "the signal moved in the layout";
    undo();
    expectShown(8, "its undo");
    redo();
    expectShown(16, "its redo");
}

// Keys typed on a selected cell that is not being edited open its editor
// with them, as in the page's other grids; Enter writes them in one step.
TEST_F(CanGridInputProgramTest, KeysTypedOnASelectedCellEditItInOneStep)
{
    struct Case {
        int columnId;
        const char* typed;
        const char* shown;
        std::function<uint32_t(const CanSetupSignal&)> stored;
        uint32_t value;
    };
    // The identifier is typed as bare hex digits: 2A5 is stored as 0x2A5, which is 677, and shown
    // with its prefix. Each case edits another column of the same signal, so none relies on the
    // one before.
    const Case cases[] = {
        {T::kStartBit, "24", "24", [](const CanSetupSignal& s) { return uint32_t(s.bitOffset()); }, 24},
        {T::kLength, "12", "12", [](const CanSetupSignal& s) { return uint32_t(s.bitLength()); }, 12},
        {T::kId, "2A5", "0x2A5", [](const CanSetupSignal& s) { return uint32_t(s.canId()); }, 0x2A5},
    };
    openWithSignal();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int column = columnOf(c.columnId);
        ASSERT_GE(column, 0);
        const size_t before = history().entryCount();
        grid().select(zarn::ModelSelection(grid().index(row_, column)));
        ASSERT_TRUE(zarn::test::focus(*grid().viewport()));
        // The editor must still be closed here, so that it is the first typed key that opens it
        // and is not lost on the way.
        ASSERT_EQ(grid().editor(), nullptr);
        zarn::test::typeKeys(c.typed);
        EXPECT_NE(grid().editor(), nullptr) << "the typed keys open the cell's editor";
        zarn::test::pressKey(WXK_RETURN);
        EXPECT_EQ(grid().editor(), nullptr);
        EXPECT_EQ(c.stored(signal_), c.value);
        EXPECT_EQ(zarn::toUtf8(grid().cellText(row_, column)), c.shown);
        // The count is taken anew for each case: the key that opens the editor, the typing and
        // Enter together make one entry.
        EXPECT_EQ(history().entryCount(), before + 1);
    }
}

// However a cell's editor opens, from a key or from the mouse, it takes the
// keyboard at once: End goes to the end of its text, typed keys follow.
TEST_F(CanGridInputProgramTest, AnEditorOpenedByKeyOrDoubleClickTakesTheKeyboard)
{
    openWithSignal();
    ASSERT_FALSE(HasFatalFailure());
    struct Opening {
        const char* name;
        std::function<void(gw::AbstractModelGrid&, int, int)> open;
    };
    const Opening openings[] = {
        {"F2", [](gw::AbstractModelGrid&, int, int) { zarn::test::pressKey(WXK_F2); }},
        {"Return", [](gw::AbstractModelGrid&, int, int) { zarn::test::pressKey(WXK_RETURN); }},
        {"double click",
         [](gw::AbstractModelGrid& g, int row, int column) {
             wxUIActionSimulator sim;
             // An ASSERT in here leaves only this lambda; the check for an open editor after the
             // call is what ends the test.
             ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::cellOnScreen(g, row, column)));
             sim.MouseDblClick();
             // The simulated click reaches the grid through the X server and takes time to arrive,
             // so the test waits for the editor and does not count on one round of events.
             ASSERT_TRUE(zarn::test::waitUntil([&] { return g.editor() != nullptr; }));
             zarn::test::drainEvents();
         }},
    };
    for (const Opening& opening : openings)
        for (const int column : {columnOf(T::kName), columnOf(T::kId), column_}) {
            SCOPED_TRACE(std::string(opening.name) + ", column " + std::to_string(column));
            grid().select(zarn::ModelSelection(grid().index(row_, column)));
            ASSERT_TRUE(zarn::test::focus(*grid().viewport()));
            const std::string before = zarn::toUtf8(grid().cellText(row_, column));
            opening.open(grid(), row_, column);
            ASSERT_NE(grid().editor(), nullptr) << "the editor opens";
            wxTextEntry* text = nullptr;
            // The focus may land on the editor itself or on a field inside it. The condition also
            // stores the field it found, which the lines below type into and read.
            EXPECT_TRUE(zarn::test::waitUntil([&] {
                wxWindow* focus = wxWindow::FindFocus();
                text = dynamic_cast<wxTextEntry*>(focus);
                return text != nullptr && (focus == grid().editor() || grid().editor()->IsDescendant(focus));
            })) << "the editor's text field has the focus";
            ASSERT_NE(text, nullptr);
            const std::string opened = zarn::toUtf8(zarn::gui::wx::fromWx(text->GetValue()));
            // End comes first so that the 7 is added behind the text. Typed straight away it could
            // replace a text that the editor selected when it opened.
            zarn::test::pressKey(WXK_END);
            zarn::test::typeKeys("7");
            EXPECT_EQ(zarn::toUtf8(zarn::gui::wx::fromWx(text->GetValue())), opened + "7")
                << "End and the typed key reached the editor";
            zarn::test::pressKey(WXK_ESCAPE);
            // Escape should have ended the edit already; cancelling here as well makes sure that
            // the next run does not start with an editor still open.
            grid().closeEditor(zarn::CloseEditorAction::Cancel);
            zarn::test::drainEvents();
            EXPECT_EQ(zarn::toUtf8(grid().cellText(row_, column)), before);
        }
}


} // namespace
} // namespace cantab_program_test
