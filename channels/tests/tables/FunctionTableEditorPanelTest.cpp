// The function table editor: typing points in (the extra row appends), the
// clipboard text both ways, refused pastes, the table handed out, the
// context menu, the grid's Insert and Remove, the options and pictures of
// the panel in both themes.

#include <channels/tables/FunctionTableEditorPanel.h>

#include "UserInput.h"

#include <set>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/accel.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

namespace gw = zarn::gui::wx;
using channels::FunctionTableEditorPanel;
using zarn::String;
using zarncom::ScalarValue;
using Entry = FunctionTable::Entry;

// Works a live function table editor through typed cells, the clipboard, accelerators, its menu
// and its buttons, then compares the rows it holds and the table it hands out. Small helpers build
// points and tables, so that expectations read as lists of entries. A new panel counts as modified
// and table() clears that state, which is why many tests call table() and drop the result before
// the step they examine. The fixture counts the panel's change signal for the same purpose.
// Refused pastes open a modal message box, which a timer answers so that the test can go on.
const String kIncompatible = u"The clipboard does not appear to have compatible data";

// Input is stored as a signed 32-bit integer and Output as a double. Tests that need another
// stored type build their entry from ScalarValue directly.
Entry point(int raw, double real)
{
    return {ScalarValue::fromSigned(raw, ScalarValue::kS32), ScalarValue::fromDouble(real)};
}

// The points are stored in the order given, without sorting, which the tests on sorting depend on.
FunctionTable tableOf(std::vector<Entry> points)
{
    FunctionTable table;
    table.entries() = std::move(points);
    return table;
}

// The locker holds the clipboard open for this scope, and the clipboard takes ownership of the
// data object. A failed assertion leaves this helper but not the calling test.
void putOnClipboard(const std::string& text)
{
    wxClipboardLocker clipboard;
    ASSERT_TRUE(!!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

// The marker sets a clipboard that cannot be opened or holds no text apart from one that holds an
// empty text.
std::string clipboardText()
{
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    return !!clipboard && wxTheClipboard->GetData(data) ? data.GetText().utf8_string() : "<none>";
}

// Answers the platform's message boxes with OK as soon as they show, keeping
// their texts; a test never waits for a user.
class MessageBoxAnswers {
public:
    // A modal box runs an event loop of its own in which this timer keeps firing, so a call that
    // opens one returns after the answer. The object must therefore exist before that call is
    // made.
    MessageBoxAnswers()
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { answer(); });
        timer_.Start(20);
    }
    ~MessageBoxAnswers() { timer_.Stop(); }
    const std::vector<std::string>& texts() const noexcept { return texts_; }

private:
    void answer()
    {
        // The list belongs to the caller but the windows in it do not, so the list alone is freed
        // at the end. Leaving the loop by break still reaches that line.
        GList* windows = gtk_window_list_toplevels();
        for (GList* at = windows; at != nullptr; at = at->next) {
            GtkWidget* window = GTK_WIDGET(at->data);
            // Passes over other windows and over boxes that are not on screen.
            if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(window))
                continue;
            gchar* text = nullptr;
            // g_object_get returns a copy of the text, which has to be freed here once it is kept
            // as a string.
            g_object_get(window, "text", &text, nullptr);
            texts_.emplace_back(text != nullptr ? text : "");
            g_free(text);
            // The text is read first, as the response can close the box and destroy it.
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
            // One box for each tick: handlers of the response may destroy windows, so the list
            // should not be followed any further.
            break;
        }
        g_list_free(windows);
    }

    wxTimer timer_;
    std::vector<std::string> texts_;
};

class FunctionTableEditorPanelTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // The frame owns the panel, so destroying the frame in TearDown takes the panel with it.
        frame_ = new wxFrame(nullptr, wxID_ANY, "function table", wxDefaultPosition, wxSize(320, 280));
        panel_ = new FunctionTableEditorPanel(frame_);
        panel_->changed.connect([this] { ++changes_; });
        frame_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        frame_->Destroy();
        // wx puts off deleting a top-level window until events are handled, so they are run here,
        // before the fixture that the panel's signal calls into is gone.
        zarn::test::drainEvents();
    }

    gw::AbstractModelGrid& grid() const { return *panel_->gridEditor().grid(); }
    // A copy, so a snapshot taken before a step does not change with it.
    std::vector<Entry> rows() const { return {panel_->rows().rows().begin(), panel_->rows().rows().end()}; }
    // Counts stored points without the extra row: an empty panel gives 0 here while its view has
    // one row. As a row number it is therefore the extra row.
    int pointCount() const { return panel_->rows().rowCount(); }

    // As the user types over a cell and presses Enter.
    gw::TextEdit* typeInto(int row, int column, const char* text)
    {
        return channeltest::typeInto(grid(), row, column, text);
    }
    static void click(gw::Button* button) { channeltest::click(button); }
    static void toggle(gw::CheckBox& box) { channeltest::toggle(box); }

    wxFrame* frame_ = nullptr;
    FunctionTableEditorPanel* panel_ = nullptr;
    int changes_ = 0;
};

struct TypedCase {
    const char* what;
    // True types into row 0, the point (1, 2.0); false into row 1, the extra row below it.
    bool onExistingRow;
    int column;
    const char* text;
    // The whole entry after the edit, including the cell not typed into: an existing point keeps
    // its other value, while a new one starts it at zero.
    Entry expected;
};

class FunctionTableEditorTypingTest : public FunctionTableEditorPanelTest,
                                      public ::testing::WithParamInterface<TypedCase> {};

TEST_P(FunctionTableEditorTypingTest, ATypedCellIsReadByTheNumberTextRule)
{
    const TypedCase& c = GetParam();
    panel_->setTable(tableOf({point(1, 2.0)}));
    // Clears the modified state a new panel starts with, so that the check at the end speaks of
    // the typing.
    panel_->table();
    const int before = changes_;
    const int row = c.onExistingRow ? 0 : 1;
    gw::TextEdit* edit = typeInto(row, c.column, c.text);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(grid().editor(), nullptr) << "the committed edit ends";
    // A new point goes to the end whatever its Input. Typing 5 into the extra row's Output gives
    // Input 0, which still stands after Input 1, because sorting waits until the table is handed
    // out.
    const std::vector<Entry> expected =
        c.onExistingRow ? std::vector<Entry>{c.expected} : std::vector<Entry>{point(1, 2.0), c.expected};
    EXPECT_EQ(rows(), expected);
    EXPECT_GT(changes_, before);
    EXPECT_TRUE(panel_->isModified());
}

// On Input the text decides the stored type. Decimal 10 becomes a double and 0x10 an unsigned
// 32-bit 16, while 0x1FFFFFFFF needs 33 bits and so becomes 64-bit. 281474976710656 is 2^48, from
// where a decimal integer is stored as unsigned 64-bit. The prefix in "@2i:-5" gives a signed
// 16-bit value. On Output, 0x10 is simply the double 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionTableEditorTypingTest,
    ::testing::Values(
        TypedCase{"decimal into the extra row's Input", false, 0, "10",
                  {ScalarValue::fromDouble(10.0), ScalarValue::fromDouble(0.0)}},
        TypedCase{"hexadecimal: unsigned 32-bit", false, 0, "0x10",
                  {ScalarValue::fromUnsigned(16, ScalarValue::kU32), ScalarValue::fromDouble(0.0)}},
        TypedCase{"past 32 bits: unsigned 64-bit", false, 0, "0x1FFFFFFFF",
                  {ScalarValue::fromUnsigned(0x1FFFFFFFFull, ScalarValue::kU64), ScalarValue::fromDouble(0.0)}},
        TypedCase{"the extra row's Output", false, 1, "5",
                  {ScalarValue::fromSigned(0, ScalarValue::kS32), ScalarValue::fromDouble(5.0)}},
        TypedCase{"a typed prefix on a point's Input", true, 0, "@2i:-5",
                  {ScalarValue::fromSigned(-5, ScalarValue::kS16), ScalarValue::fromDouble(2.0)}},
        TypedCase{"a decimal integer from 2^48 keeps its value", true, 0, "281474976710656",
                  {ScalarValue::fromUnsigned(281474976710656ull, ScalarValue::kU64), ScalarValue::fromDouble(2.0)}},
        TypedCase{"Output is a double whatever is typed", true, 1, "0x10",
                  {ScalarValue::fromSigned(1, ScalarValue::kS32), ScalarValue::fromDouble(16.0)}}));

TEST_F(FunctionTableEditorPanelTest, AnExistingCellStartsWithItsTextAndTheExtraRowEmpty)
{
    panel_->setTable(tableOf({point(3, 2.5)}));
    auto* edit = dynamic_cast<gw::TextEdit*>(grid().editCell(0, 1, true));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), "2.5");
    // Ends the first edit without a change before another cell is opened.
    grid().closeEditor(zarn::CloseEditorAction::Cancel);
    edit = dynamic_cast<gw::TextEdit*>(grid().editCell(1, 0, true));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), "");
    // Only what the number rule can read is typed at all.
    edit->WriteText("x");
    EXPECT_EQ(edit->GetValue(), "");
    // The text goes in as one piece and is taken whole, x included, although x alone was refused
    // just before.
    edit->WriteText("0x1F");
    EXPECT_EQ(edit->GetValue(), "0x1F");
    grid().closeEditor(zarn::CloseEditorAction::Cancel);
    EXPECT_EQ(pointCount(), 1) << "a cancelled edit appends nothing";
}

TEST_F(FunctionTableEditorPanelTest, CopyWritesEveryPointAndItsTextPastesBack)
{
    panel_->setTable(tableOf({point(1, 2.5), point(3, 4.0)}));
    // Puts other text there first, so that a copy that did nothing would show up in the
    // comparison.
    putOnClipboard("stale");
    panel_->copy();
    // A heading line, then one line for each point with a tab between the values. A whole double
    // loses its fraction, so 4.0 is written as 4.
    EXPECT_EQ(clipboardText(), "Raw\tReal\n1\t2.5\n3\t4\n");

    // Empties the panel and clears its modified state, so that the rows and the change found below
    // are the work of the paste.
    panel_->setTable(FunctionTable());
    panel_->table();
    panel_->paste();
    const std::vector<Entry> pasted = rows();
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted, (std::vector<Entry>{point(1, 2.5), point(3, 4.0)}));
    // The text carries no types, so the codes are checked as well: pasted points must get the same
    // two codes every time, one for Input and one for Output.
    EXPECT_EQ(pasted[0].raw.code(), 132u);
    EXPECT_EQ(pasted[0].real.code(), 72u);
    EXPECT_TRUE(panel_->isModified());
}

TEST_F(FunctionTableEditorPanelTest, TheAcceleratorsCopyAndPaste)
{
    const wxAcceleratorTable* keys = panel_->GetAcceleratorTable();
    ASSERT_NE(keys, nullptr);
    wxKeyEvent ctrlC(wxEVT_KEY_DOWN);
    ctrlC.m_keyCode = 'C';
    ctrlC.SetControlDown(true);
    // wx keeps the raw Control state next to the ordinary one. Both are set, as they are when Ctrl
    // is really pressed on this platform.
    ctrlC.SetRawControlDown(true);
    wxKeyEvent ctrlV = ctrlC;
    ctrlV.m_keyCode = 'V';
    EXPECT_EQ(keys->GetCommand(ctrlC), FunctionTableEditorPanel::kCopyCommand);
    EXPECT_EQ(keys->GetCommand(ctrlV), FunctionTableEditorPanel::kPasteCommand);

    panel_->setTable(tableOf({point(-40, -1.5)}));
    // An accelerator arrives as a menu command with its id, so sending that event follows the same
    // path as the key without needing keyboard focus.
    wxCommandEvent copy(wxEVT_MENU, FunctionTableEditorPanel::kCopyCommand);
    panel_->GetEventHandler()->ProcessEvent(copy);
    EXPECT_EQ(clipboardText(), "Raw\tReal\n-40\t-1.5\n");
    putOnClipboard("Raw\tReal\n7\t8\n");
    wxCommandEvent paste(wxEVT_MENU, FunctionTableEditorPanel::kPasteCommand);
    panel_->GetEventHandler()->ProcessEvent(paste);
    // A paste replaces the rows: the point at -40 is gone, not joined by the new one.
    EXPECT_EQ(rows(), (std::vector<Entry>{point(7, 8.0)}));
}

TEST_F(FunctionTableEditorPanelTest, APasteWithoutPointsLeavesTheRowsAndSaysSo)
{
    // Each of the 65536 lines can be read on its own, so the refusal is due to their number.
    std::string tooMany = "Raw\tReal\n";
    for (int i = 0; i < 65536; ++i)
        tooMany += std::to_string(i) + "\t1\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no line begins with a digit", "Raw\tReal\nx\t1\ny\t2\n"},
        {"only white space", " \n\t \n"},
        {"an unreadable data line", "1,2\nx,3\n"},
        {"more points than a setup holds", tooMany},
    };
    panel_->setTable(tableOf({point(1, 2.0)}));
    // From here the panel counts as unmodified, and each refused paste has to leave it so.
    panel_->table();
    for (const auto& c : cases) {
        putOnClipboard(c.text);
        // Made anew for each case, so that texts() holds the boxes of this paste alone, and made
        // before it, because paste() does not return until its box is answered.
        const MessageBoxAnswers answers;
        panel_->paste();
        // Exactly one box, with the same text whatever the cause of the refusal.
        EXPECT_EQ(answers.texts(), std::vector<std::string>{gw::toWx(kIncompatible).utf8_string()}) << c.what;
        // A paste is taken whole or not at all: in "1,2" followed by "x,3" the first line is
        // readable, yet its point does not get in either.
        EXPECT_EQ(rows(), std::vector<Entry>{point(1, 2.0)}) << c.what;
        EXPECT_FALSE(panel_->isModified()) << c.what;
    }
}

TEST_F(FunctionTableEditorPanelTest, TheTableIsRebuiltSortedOnlyAfterAChange)
{
    const FunctionTable unsorted = tableOf({point(30, 3.0), point(10, 1.0), point(20, 2.0)});
    // A new panel counts as changed: the first table is rebuilt.
    EXPECT_TRUE(panel_->isModified());
    // setTable leaves the modified state alone. It is still set from construction, so the next
    // table() rebuilds and sorts.
    panel_->setTable(unsorted);
    zarn::RCPtr<FunctionTable> first = panel_->table();
    EXPECT_EQ(first->entries(), (std::vector<Entry>{point(10, 1.0), point(20, 2.0), point(30, 3.0)}));
    EXPECT_FALSE(panel_->isModified());

    // Unchanged since: the table as set, unsorted.
    panel_->setTable(unsorted);
    const zarn::RCPtr<FunctionTable> asSet = panel_->table();
    EXPECT_EQ(asSet->entries(), unsorted.entries());
    // The panel hands out the same object each time and refills it. The table held in first has
    // thus changed too, which is why its sorted order was checked before the second setTable.
    EXPECT_EQ(asSet.get(), first.get());

    // A change: sorted, with fresh bounds and the options of the boxes.
    toggle(*panel_->signedBox());
    // Writes straight into the stored rows. The toggle before it has already marked the panel as
    // changed, so table() rebuilds with this point in it.
    panel_->rows().rows()[0] = point(40, 4.0);
    const zarn::RCPtr<FunctionTable> changed = panel_->table();
    EXPECT_EQ(changed->entries(), (std::vector<Entry>{point(10, 1.0), point(20, 2.0), point(40, 4.0)}));
    // With 30 replaced by 40 the inputs run from 10 to 40. Bounds kept from the earlier table
    // would still end at 30.
    EXPECT_TRUE(changed->minRaw().equals(ScalarValue::fromSigned(10, ScalarValue::kS32)));
    EXPECT_TRUE(changed->maxRaw().equals(ScalarValue::fromSigned(40, ScalarValue::kS32)));
    EXPECT_TRUE(changed->maxReal().equals(ScalarValue::fromDouble(4.0)));
    EXPECT_TRUE(changed->isSigned());
    EXPECT_TRUE(changed->interpolate());
}

// Points typed in with inputs of different stored types come out in the
// order of their numbers, not of their types.
TEST_F(FunctionTableEditorPanelTest, PointsOfMixedTypesAreSortedByTheirNumbers)
{
    const struct Case {
        // Typed in this order, each into the extra row.
        std::vector<const char*> typed;
        // Positions in typed, in the order expected from table(). In the first case 0x20 is 32, so
        // -5, 1.5, 5 and 32 are the entries 2, 3, 1 and 0. In the last, 10 comes before
        // 0x1FFFFFFFF, which is 8589934591 and smaller than 2^48.
        std::vector<size_t> sorted;
    } cases[] = {
        {{"0x20", "5", "@2i:-5", "1.5"}, {2, 3, 1, 0}},
        {{"0x10", "15.5", "16.5"}, {1, 0, 2}},
        {{"281474976710656", "0x1FFFFFFFF", "10"}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.front());
        panel_->setTable(tableOf({}));
        // pointCount() is the row number of the extra row and grows by one with each text, so
        // every text adds a point and none overwrites one.
        for (const char* text : c.typed)
            ASSERT_NE(typeInto(pointCount(), 0, text), nullptr) << text;
        // Taken before table() is called, so the expected list is made of the very entries the
        // panel stored, with the types it chose.
        const std::vector<Entry> typed = rows();
        ASSERT_EQ(typed.size(), c.typed.size());
        std::vector<Entry> expected;
        for (const size_t i : c.sorted)
            expected.push_back(typed[i]);
        EXPECT_EQ(panel_->table()->entries(), expected);
    }
}

TEST_F(FunctionTableEditorPanelTest, SetTableTakesTheOptionsAndKeepsTheModifiedState)
{
    FunctionTable table = tableOf({point(1, 1.0)});
    table.setInterpolate(false);
    table.setSigned(true);
    // Clears the state of the new panel first. Setting the boxes from a table must not count as a
    // change by the user, so the panel has to be unmodified afterwards.
    panel_->table();
    panel_->setTable(table);
    EXPECT_FALSE(panel_->interpolateBox()->GetValue());
    EXPECT_TRUE(panel_->signedBox()->GetValue());
    EXPECT_FALSE(panel_->isModified());
    EXPECT_FALSE(panel_->table()->interpolate());
}

TEST_F(FunctionTableEditorPanelTest, TheOptionsWriteTheFlags)
{
    panel_->table();
    const int before = changes_;
    toggle(*panel_->interpolateBox());
    EXPECT_TRUE(panel_->isModified());
    EXPECT_GT(changes_, before) << "the owner hears of it";
    // Calling table() also clears the modified state, so each later toggle has to mark the panel
    // again for its flag to reach the table.
    EXPECT_FALSE(panel_->table()->interpolate());
    toggle(*panel_->signedBox());
    EXPECT_TRUE(panel_->table()->isSigned());
    toggle(*panel_->interpolateBox());
    EXPECT_TRUE(panel_->table()->interpolate());
}

TEST_F(FunctionTableEditorPanelTest, TheContextMenuOffersDeleteOnlyOverAPoint)
{
    panel_->setTable(tableOf({point(1, 1.0), point(2, 2.0)}));
    // With two points, row 2 is the extra row, 5 lies past the end and -1 stands for no row. None
    // of these has a point to delete.
    const struct {
        int row;
        bool deletes;
    } cases[] = {{0, true}, {1, true}, {2, false}, {5, false}, {-1, false}};
    for (const auto& c : cases) {
        const auto menu = panel_->makeContextMenu(c.row);
        // Four commands and the separator at position 2.
        ASSERT_EQ(menu->GetMenuItemCount(), 5u);
        EXPECT_TRUE(menu->IsEnabled(FunctionTableEditorPanel::kInsertItem)) << c.row;
        EXPECT_EQ(menu->IsEnabled(FunctionTableEditorPanel::kDeleteItem), c.deletes) << c.row;
    }
    const auto menu = panel_->makeContextMenu(0);
    EXPECT_EQ(menu->GetLabel(FunctionTableEditorPanel::kInsertItem), "Insert");
    EXPECT_EQ(menu->GetLabel(FunctionTableEditorPanel::kDeleteItem), "Delete");
    EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
    EXPECT_EQ(menu->GetLabel(FunctionTableEditorPanel::kCopyItem), "Copy (excel friendly)\tCtrl+C");
    EXPECT_EQ(menu->GetLabel(FunctionTableEditorPanel::kPasteItem), "Paste\tCtrl+V");

    // Clears the modified state, so that the insert alone accounts for it below.
    panel_->table();
    // The menu was made for row 0, so the new point goes in before the first one.
    menu->SendEvent(FunctionTableEditorPanel::kInsertItem);
    EXPECT_EQ(rows(), (std::vector<Entry>{FunctionTableEditorPanel::newPoint(), point(1, 1.0), point(2, 2.0)}));
    EXPECT_TRUE(panel_->isModified());
    // The insert has moved the points down: row 2 is now (2, 2.0), and that is the one deleted.
    panel_->makeContextMenu(2)->SendEvent(FunctionTableEditorPanel::kDeleteItem);
    EXPECT_EQ(rows(), (std::vector<Entry>{FunctionTableEditorPanel::newPoint(), point(1, 1.0)}));
    // Same number, other meaning: two points are left, so row 2 is the extra row again and the new
    // point goes to the end.
    panel_->makeContextMenu(2)->SendEvent(FunctionTableEditorPanel::kInsertItem);
    EXPECT_EQ(rows().back(), FunctionTableEditorPanel::newPoint()) << "over the extra row Insert appends";

    // Copy takes every point whatever row the menu was made for, even none. The two new points
    // appear as 0 and 0.
    panel_->makeContextMenu(-1)->SendEvent(FunctionTableEditorPanel::kCopyItem);
    EXPECT_EQ(clipboardText(), "Raw\tReal\n0\t0\n1\t1\n0\t0\n");
}

TEST_F(FunctionTableEditorPanelTest, TheGridButtonsInsertAndRemoveAtTheSelection)
{
    using Editor = gw::GenericModelEditor;
    panel_->setTable(tableOf({point(1, 1.0), point(2, 2.0)}));
    panel_->table();
    // Row 1 is selected, and Insert puts the new point before it, between the two existing ones.
    grid().select(zarn::ModelSelection(panel_->viewModel().index(1, 0, zarn::ModelIndex::invalid())));
    click(panel_->gridEditor().button(Editor::Add));
    EXPECT_EQ(rows(), (std::vector<Entry>{point(1, 1.0), FunctionTableEditorPanel::newPoint(), point(2, 2.0)}));
    EXPECT_TRUE(panel_->isModified());

    grid().clearSelection();
    click(panel_->gridEditor().button(Editor::Add));
    EXPECT_EQ(pointCount(), 4);
    EXPECT_EQ(rows().back(), FunctionTableEditorPanel::newPoint()) << "no selection: appended";

    // The cell chosen is in the second column: any cell of a row is enough to name the point to
    // remove. The rows are (1, 1.0), new, (2, 2.0), new, so after the removal a new point stands
    // first and three are left.
    grid().select(zarn::ModelSelection(panel_->viewModel().index(0, 1, zarn::ModelIndex::invalid())));
    click(panel_->gridEditor().button(Editor::Remove));
    EXPECT_EQ(rows().front(), FunctionTableEditorPanel::newPoint());
    EXPECT_EQ(pointCount(), 3);

    grid().clearSelection();
    click(panel_->gridEditor().button(Editor::Remove));
    EXPECT_EQ(pointCount(), 3) << "nothing to remove";
}

TEST_F(FunctionTableEditorPanelTest, ColumnsAndOptionsCarryTheirTextsAndKeys)
{
    zarn::Model& view = panel_->viewModel();
    EXPECT_EQ(view.columnCount(zarn::ModelIndex::invalid()), 2);
    EXPECT_EQ(view.columnHeaderText(0, zarn::ModelIndex::invalid()), u"Input");
    EXPECT_EQ(view.columnHeaderText(1, zarn::ModelIndex::invalid()), u"Output");
    // Header values are asked for with row -1 and the column number. The tool tip role yields a
    // key rather than text to display.
    EXPECT_EQ(view.columnHeaderValue(zarn::ModelIndex(-1, 0), zarn::kToolTipRole).toString(),
              u"FunctionTableModel/Input");
    EXPECT_EQ(view.columnHeaderValue(zarn::ModelIndex(-1, 1), zarn::kToolTipRole).toString(),
              u"FunctionTableModel/Output");
    EXPECT_EQ(panel_->interpolateBox()->GetLabel(), "Interpolate");
    EXPECT_EQ(panel_->signedBox()->GetLabel(), "Signed");
    EXPECT_EQ(gw::queryHelpId(panel_->interpolateBox()), "FunctionTableEditorPanel/interpolate");
    EXPECT_EQ(gw::queryHelpId(panel_->signedBox()), "FunctionTableEditorPanel/isSigned");
    // A new panel: no points, interpolating, unsigned; the extra row is there.
    EXPECT_TRUE(panel_->interpolateBox()->GetValue());
    EXPECT_FALSE(panel_->signedBox()->GetValue());
    EXPECT_EQ(view.rowCount(zarn::ModelIndex::invalid()), 1);
}

TEST_F(FunctionTableEditorPanelTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The panel is made under the theme, as the program makes its windows.
        const zarn::test::ScopedTheme theme(dark);
        // A frame and panel of its own, because the fixture's were made in SetUp, before the theme
        // was switched.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "function table", wxDefaultPosition, wxSize(320, 260));
        auto* panel = new FunctionTableEditorPanel(frame);
        // Beside ordinary points the picture shows an input past 32 bits and a negative fraction.
        panel->setTable(tableOf({point(0, 0.0), point(512, 12.5), point(1023, 100.0),
                                 {ScalarValue::fromUnsigned(0x1FFFFFFFFull, ScalarValue::kU64),
                                  ScalarValue::fromDouble(-0.125)}}));
        // The size is given in device-independent pixels, so the panel keeps its proportions on a
        // scaled display.
        frame->SetClientSize(frame->FromDIP(wxSize(300, 240)));
        frame->Show();
        gw::HeaderView* header = panel->gridEditor().header();
        ASSERT_NE(header, nullptr);
        // The header takes its columns and their widths after the current event.
        ASSERT_TRUE(zarn::test::waitUntil(
            [&] { return header->GetItemCount() == 2 && header->GetItemWidth(0) > 0 && header->GetItemWidth(1) > 0; }));
        header->Refresh();
        // The picture waits until the panel is on the screen and the header has drawn its text;
        // taken earlier it could show an empty header.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel) && zarn::test::showsText(*header); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "FunctionTableEditorPanel-dark"
                                                            : "FunctionTableEditorPanel-light"));
        // Deletion of the frame is put off until events run, so both steps belong inside the loop,
        // while the theme the window was made under still holds.
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
