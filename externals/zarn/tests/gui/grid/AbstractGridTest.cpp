/*
 * Drives a small concrete grid in a real frame and checks its axes, cell geometry, search,
 * colours, painting, editing and input. TextGrid overrides the grid's virtual methods and records
 * the calls, and the fixture's paint() forces pending repaints, so a test can tell exactly which
 * cells were redrawn. The input tests send real pointer and key events. Those arrive some time
 * later, so the tests wait for a condition before they check, and the fixture holds an input lock.
 * Messages deferred through MessageDelegateServer are run with pump().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/scroll/ZoomedWindow.h"
#include "zarn/model/GridAxisAutoVariable.h"
#include "zarn/model/GridAxisFixed.h"
#include "zarn/model/GridAxisVariable.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// A grid of texts "r<row>c<column>" with optional spans, selected cells and
// a text editor; it records what it draws and what its handlers see.
class TextGrid : public AbstractGrid {
public:
    // Null axes make the base class create its own: a variable one for the columns and a fixed one
    // for the rows.
    explicit TextGrid(wxWindow* parent, gui::GridAxis* columns = nullptr, gui::GridAxis* rows = nullptr)
        : AbstractGrid(parent, columns, rows, wxHSCROLL | wxVSCROLL)
    {
    }

    // Without texts a cell names itself, so row 2, column 1 gives r2c1. With texts the row alone
    // decides, the same text for each column, and a row outside the list gives an empty text.
    String cellText(int row, int column) const override
    {
        if (!texts.empty())
            return row >= 0 && static_cast<std::size_t>(row) < texts.size() ? texts[static_cast<std::size_t>(row)]
                                                                              : String();
        return fromWx(wxString::Format("r%dc%d", row, column));
    }
    // The first cell of a span returns its width and the cells it covers return 0. The span {1, 0,
    // 3} gives 3 for column 0 of row 1 and 0 for columns 1 and 2; column 3 goes to the base class.
    int columnSpan(int row, int column) const override
    {
        for (const Span& span : spans) {
            if (span.row == row && span.column == column)
                return span.columns;
            if (span.row == row && column > span.column && column < span.column + span.columns)
                return 0;
        }
        return AbstractGrid::columnSpan(row, column);
    }
    // Adds the selected bit to the base class's flags instead of replacing them, so that marks
    // such as kCellHot are kept.
    int cellDrawFlags(int row, int column) const override
    {
        return AbstractGrid::cellDrawFlags(row, column) | (isCellSelected(row, column) ? static_cast<int>(kCellSelected) : 0);
    }
    bool isCellSelected(int row, int column) const override { return selected.count({row, column}) != 0; }
    // Notes the cell before it is drawn. The list keeps the painting order, and a cell painted
    // twice is in it twice.
    void drawCell(GridCellRenderInfo& info) override
    {
        drawn.emplace_back(info.row, info.column);
        AbstractGrid::drawCell(info);
    }
    // The editor is a child of the viewport, so its position is in the same coordinates as
    // cellRect(). It starts with the cell's text, and the counter shows whether a key opened
    // another one.
    wxWindow* createEditor(int row, int column) override
    {
        ++editorsCreated;
        return new wxTextCtrl(viewport(), wxID_ANY, toWx(cellText(row, column)));
    }
    // Notes the request, column step first, and returns true without changing the current cell.
    bool moveCursor(int columnDelta, int rowDelta) override
    {
        moves.emplace_back(columnDelta, rowDelta);
        return true;
    }
    void onCellDragged(GridCellEvent& event) override { dragged.emplace_back(event.row, event.column); }

    // Columns counts the first cell too, so a span of 3 covers two more.
    struct Span {
        int row;
        int column;
        int columns;
    };
    std::vector<String> texts;
    std::vector<Span> spans;
    std::set<std::pair<int, int>> selected;
    std::vector<std::pair<int, int>> drawn;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::pair<int, int>> dragged;
    int editorsCreated = 0;

    using AbstractGrid::drawCells;
};

class AbstractGridTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // Drops a dispatcher left from elsewhere, so that deferred messages are handled by the
        // manual one, which pump() runs.
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "grid", zarn::test::inputAreaFor(wxSize(420, 320)), wxSize(420, 320));
        grid_ = new TextGrid(frame_);
        // A fixed size of 400 by 300 that the expected pixels below rely on; three default columns
        // of 120 leave a free strip at the right.
        grid_->SetSize(0, 0, 400, 300);
    }
    void TearDown() override
    {
        // A test that destroys the frame itself sets the pointer to null first, so that it isn't
        // destroyed twice. Events are flushed before the deferred messages are pumped.
        if (frame_ != nullptr)
            frame_->Destroy();
        flush();
        pump();
    }
    // Yields several times with short pauses, so that events which reach the program a little
    // later are handled too.
    static void flush()
    {
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxMilliSleep(2);
        }
    }
    static void pump() { MessageDelegateServer::instance().manualDispatcher().pump(); }
    // Paints what is pending now and returns the cells drawn.
    std::vector<std::pair<int, int>> paint()
    {
        // Forgets earlier drawing, so the result holds just the cells of this Update(). When
        // nothing is pending the result is empty.
        grid_->drawn.clear();
        grid_->viewport()->Update();
        return grid_->drawn;
    }
    // Brings the frame to the front, waits until the viewport is on the screen and paints it in
    // full, so that later paint counts start without leftovers.
    void show()
    {
        ASSERT_TRUE(zarn::test::activate(*frame_));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
        grid_->viewport()->Refresh();
        grid_->viewport()->Update();
    }
    // A cell's centre in screen coordinates.
    wxPoint screenPoint(int row, int column) const
    {
        // The rectangle is relative to the viewport and already takes the scroll position into
        // account; the simulated pointer needs screen coordinates.
        const wxRect cell = grid_->cellRect(row, column);
        return grid_->viewport()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    }

    // The grid stands in the input area: no other test's window may cover it
    // and expose cells that the paint counts would then include.
    zarn::test::UiInputLock lock_;
    wxFrame* frame_ = nullptr;
    TextGrid* grid_ = nullptr;
};

// Builds an opaque colour from the three channels, so that it can be compared directly with
// wxColour(r, g, b).
wxColour pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST_F(AbstractGridTest, StartsWithDefaultAxesRendererAndWindow)
{
    EXPECT_NE(dynamic_cast<gui::GridAxisVariable*>(&grid_->columnAxis()), nullptr);
    auto* rows = dynamic_cast<gui::GridAxisFixed*>(&grid_->rowAxis());
    ASSERT_NE(rows, nullptr);
    EXPECT_FLOAT_EQ(rows->minSize(), 10.0f);
    EXPECT_NE(dynamic_cast<DefaultGridCellRenderer*>(&grid_->cellRenderer()), nullptr);
    // The value includes 0x10, the bit with which Return opens the editor in a test below.
    EXPECT_EQ(grid_->editTriggers(), 0x16);
    EXPECT_EQ(grid_->selectionMode(), 1);
    EXPECT_EQ(grid_->GetName(), "panel");
    EXPECT_TRUE(grid_->HasFlag(wxWANTS_CHARS));
    EXPECT_EQ(grid_->GetMinSize(), wxSize(128, 16));
    EXPECT_EQ(grid_->viewport()->GetParent(), grid_);
    EXPECT_EQ(grid_->GetTargetWindow(), grid_->viewport());
    // The row height comes from the renderer: a text line and its padding.
    const int rowHeight = grid_->viewport()->GetCharHeight() + 4;
    EXPECT_FLOAT_EQ(grid_->rowAxis().size(), static_cast<float>(rowHeight));
    int unitX = 0;
    int unitY = 0;
    grid_->GetScrollPixelsPerUnit(&unitX, &unitY);
    // The vertical unit is the row height, so scrolling by one step moves the view by one row;
    // sideways a step is 16 pixels.
    EXPECT_EQ(unitX, 16);
    EXPECT_EQ(unitY, rowHeight);
    EXPECT_FALSE(grid_->autoScrollEnabled());
    grid_->setAutoScrollEnabled(true);
    EXPECT_TRUE(grid_->autoScrollEnabled());
    EXPECT_FALSE(grid_->autoScroller().isRunning()) << "it runs only while a drag goes on";
}

TEST_F(AbstractGridTest, CellRectanglesExcludeTheLineAtTheirEnd)
{
    grid_->setColumnCount(3);
    grid_->setRowCount(4);
    grid_->setRowHeight(20);
    // Columns are 120 wide by default and rows 20 high here. A line of 1 takes the last pixel in
    // each direction, so 120 by 20 becomes 119 by 19. Column -1 means the whole row: 3 x 120 - 1 =
    // 359.
    struct Case {
        int line;
        int row, column;
        wxRect expected;
    } cases[] = {
        {0, 0, 0, wxRect(0, 0, 120, 20)},
        {0, 1, 2, wxRect(240, 20, 120, 20)},
        {1, 0, 0, wxRect(0, 0, 119, 19)},
        {1, 2, 1, wxRect(120, 40, 119, 19)},
        {1, 1, -1, wxRect(0, 20, 359, 19)},  // a whole row
    };
    for (const Case& c : cases) {
        grid_->setGridLineWidth(c.line);
        EXPECT_EQ(grid_->cellContentRect(c.row, c.column), c.expected) << c.line << " " << c.row << "," << c.column;
    }
    grid_->setGridLineWidth(1);
    EXPECT_EQ(grid_->rowRect(2), wxRect(0, 40, 360, 19));
    // A row before the first gives an empty rectangle, not the area of some other row.
    EXPECT_EQ(grid_->rowRect(-1), wxRect());
}

TEST_F(AbstractGridTest, CellAtFindsTheSpanningCellAndTheEnds)
{
    grid_->setColumnCount(4);
    grid_->setRowCount(3);
    grid_->setRowHeight(20);
    grid_->spans.push_back({1, 0, 3});
    // With columns of 120, x = 300 lies in column 2, which the span in row 1 covers, so column 0
    // is found. In row 0 the same columns stand alone. Before the start the answer is -1; past the
    // end it is the count, 3 for rows and 4 for columns.
    struct Case {
        int x, y;
        int row, column;
    } cases[] = {
        {10, 10, 0, 0}, {130, 10, 0, 1}, {130, 30, 1, 0}, {300, 30, 1, 0},
        {400, 30, 1, 3}, {-1, 10, 0, -1}, {10, -5, -1, 0}, {10, 999, 3, 0}, {999, 10, 0, 4},
    };
    for (const Case& c : cases) {
        int row = 0;
        int column = 0;
        grid_->cellAt(c.x, c.y, row, column);
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    }
    // The spanning cell covers three columns.
    EXPECT_EQ(grid_->cellContentRect(1, 0), wxRect(0, 20, 360, 20));
}

TEST_F(AbstractGridTest, RowHeightBelowOneKeepsAScrollRateOfOne)
{
    // Counts wxWidgets assertions, so the scrolling calls below need no result of their own: they
    // must just run without raising one.
    zarn::test::WxAssertCounter asserts;
    grid_->setColumnCount(2);
    grid_->setRowCount(50000);
    // A quarter of a pixel cut to a whole number would give a scroll unit of 0, and then positions
    // could not be turned into scroll steps. The unit therefore stays at 1.
    grid_->setRowHeight(0.25f);
    int unitX = 0;
    int unitY = 0;
    grid_->GetScrollPixelsPerUnit(&unitX, &unitY);
    EXPECT_EQ(unitY, 1);
    grid_->scrollTo(wxPoint(0, 40));
    grid_->ensureCellVisible(40000, 0);
    // A height of zero is the extreme case: all the rows lie at the same place, and scrolling must
    // still work.
    grid_->setRowHeight(0.0f);
    grid_->GetScrollPixelsPerUnit(&unitX, &unitY);
    EXPECT_EQ(unitY, 1);
    grid_->ensureCellVisible(10, 0);
    grid_->scrollTo(wxPoint(0, 3));
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(AbstractGridTest, StretchColumnFillsTheWidthButNeverBelowFive)
{
    grid_->setColumnCount(3);
    const int widths[] = {60, 60, 60};
    grid_->setColumnWidths(widths);
    grid_->setStretchLastColumn(true);
    // The first two columns keep 60 each, so the last one gets the client width less 120 and the
    // total fills the view exactly.
    const int width = grid_->viewport()->GetClientSize().x;
    ASSERT_GT(width, 130);
    EXPECT_EQ(grid_->columnAxis().totalSize(), width);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(2), static_cast<float>(width - 120));

    // Without the ordinary minimum, the 5 checked below must come from the stretching itself:
    // column 0 takes the full width and leaves nothing over.
    grid_->setMinColumnWidth(0);
    grid_->setColWidth(0, static_cast<float>(width));
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(2), 5.0f);

    grid_->setStretchColumn(AbstractGrid::kNoStretch);
    // Column 0 gives up most of its width, but the last column keeps its 5 because it no longer
    // takes what is left over.
    grid_->setColWidth(0, 60);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(2), 5.0f) << "no longer stretched";
}

TEST_F(AbstractGridTest, ColumnWidthsKeepTheirMinimumAndReportChanges)
{
    grid_->setColumnCount(2);
    std::vector<std::pair<int, int>> resized;
    grid_->columnResized().connect([&](int column, int width) { resized.emplace_back(column, width); });
    // Setting the width that a column already has returns 0 and sends no signal.
    EXPECT_FLOAT_EQ(grid_->setColWidth(0, 120), 0.0f) << "its current width";
    EXPECT_TRUE(resized.empty());
    grid_->setColWidth(0, 80);
    EXPECT_EQ(resized, (std::vector<std::pair<int, int>>{{0, 80}}));
    // A width of 3 is raised to the axis minimum of 10.
    grid_->setColWidth(1, 3);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(1), 10.0f);
    // Deferred messages run here, while the local that the connected lambda writes to still
    // exists; TearDown() pumps after it is gone.
    pump();
}

TEST_F(AbstractGridTest, EnsureCellVisibleScrollsTheCellIntoTheView)
{
    grid_->setColumnCount(10);
    grid_->setRowCount(1000);
    show();
    EXPECT_FALSE(grid_->isCellVisible(500, 9));
    grid_->ensureCellVisible(500, 9);
    EXPECT_TRUE(grid_->isCellVisible(500, 9));
    // cellRect() is relative to the view, so comparing its far edges with the client size shows
    // that the whole cell fits, not just a part of it.
    const wxRect cell = grid_->cellRect(500, 9);
    const wxSize view = grid_->viewport()->GetClientSize();
    EXPECT_LE(cell.GetBottom(), view.y);
    EXPECT_LE(cell.GetRight(), view.x);
    int first = 0;
    int last = 0;
    grid_->visibleRows(first, last);
    // Row 500 must lie within the reported range, which must thus agree with isCellVisible().
    EXPECT_LE(first, 500);
    EXPECT_GE(last, 500);
    grid_->ensureCellVisible(0, 0);
    EXPECT_EQ(grid_->GetViewStart(), wxPoint(0, 0));
}

TEST_F(AbstractGridTest, PrefixAndWholeTextSearchIgnoreCase)
{
    grid_->texts = {u"Alpha", u"beta", u"Gamma ray", u"gamma  ", u"delta gamma"};
    grid_->setColumnCount(1);
    grid_->setRowCount(5);
    // For gamma from row 0 the prefix search stops at Gamma ray in row 2; the whole-text search
    // goes on to row 3, where the trailing spaces don't count. The start row is included, so 3
    // still finds row 3. From 4 both give -1: delta gamma just contains the word, and the search
    // doesn't wrap round to the rows before.
    struct Case {
        const char16_t* text;
        int start;
        int prefix;
        int whole;
    } cases[] = {
        {u"al", 0, 0, -1},   {u"BETA", 0, 1, 1},     {u"gamma", 0, 2, 3}, {u"gamma", 3, 3, 3},
        {u"gamma", 4, -1, -1}, {u"elta", 0, -1, -1}, {u"gamma ray", 0, 2, 2}, {u"x", 0, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid_->findRowByPrefix(c.text, 0, c.start), c.prefix) << toUtf8(String(c.text)) << " from " << c.start;
        EXPECT_EQ(grid_->findRow(c.text, 0, c.start), c.whole) << toUtf8(String(c.text)) << " from " << c.start;
    }
}

// A selection whose text reads on it in every state below, so that the
// colours are the look's own, unadjusted.
void useReadableSelection(AbstractGrid& grid)
{
    // setLook() replaces the whole look, so the current one is copied first to keep the parts that
    // aren't changed.
    GridLook look = grid.look();
    look.selectedBackground = SmartColour(wxColour(120, 170, 230));
    look.selectedText = SmartColour(wxColour(0, 0, 0));
    grid.setLook(look);
}

TEST_F(AbstractGridTest, CellColoursFollowRowSelectionFocusAndState)
{
    useReadableSelection(*grid_);
    grid_->setBackgroundColour(SmartColour(wxColour(200, 200, 200)));
    grid_->setTextColour(SmartColour(wxColour(10, 10, 10)));
    grid_->setAlternateRowColour(SmartColour(wxColour(180, 190, 200)));
    grid_->setAlternateRows(true);
    // Read back from the grid, so that the expected colours follow what the grid itself uses.
    const wxColour highlight = grid_->selectedBackgroundColour().colour();
    const wxColour highlightText = grid_->selectedTextColour().colour();
    // The colour halfway between two others, cut down to whole numbers. From 200 to 120 it is (120
    // - 200) * 0.5 + 200 = 160. The comparison is exact, so this must round as the grid does.
    const auto mid = [](const wxColour& a, const wxColour& b) {
        const auto c = [](int x, int y) { return static_cast<unsigned char>(static_cast<int>((y - x) * 0.5 + x)); };
        return wxColour(c(a.Red(), b.Red()), c(a.Green(), b.Green()), c(a.Blue(), b.Blue()));
    };
    // The grid isn't shown in this test and has no focus, so the two switches for unfocused
    // selections apply. A dimmed selection is mixed with the window colour; a hidden one looks
    // like its unselected row, here the alternate colour of row 1. A hot cell gets the mixed
    // background but keeps the normal text.
    struct Case {
        int row;
        unsigned state;
        bool dim;
        bool hide;
        wxColour background;
        wxColour text;
    } cases[] = {
        {0, 0, true, false, wxColour(200, 200, 200), wxColour(10, 10, 10)},
        {1, 0, true, false, wxColour(180, 190, 200), wxColour(10, 10, 10)},
        // Unfocused and dimmed: halfway between the highlight and the window.
        {0, kCellSelected, true, false, mid(wxColour(200, 200, 200), highlight), highlightText},
        {0, kCellSelected, false, false, highlight, highlightText},
        {1, kCellSelected, true, true, wxColour(180, 190, 200), wxColour(10, 10, 10)},
        {0, kCellDisabled, true, false, wxColour(200, 200, 200), grid_->disabledTextColour().colour()},
        {0, kCellHot, true, false, mid(wxColour(200, 200, 200), highlight), wxColour(10, 10, 10)},
    };
    for (const Case& c : cases) {
        grid_->setDimUnfocusedSelection(c.dim);
        grid_->setHideUnfocusedSelection(c.hide);
        GridCellRenderInfo info;
        info.row = c.row;
        info.state = c.state;
        wxColour background;
        wxColour text;
        grid_->cellColours(info, background, text);
        EXPECT_EQ(background, c.background) << c.row << " " << c.state << " " << c.dim << c.hide;
        EXPECT_EQ(text, c.text) << c.row << " " << c.state << " " << c.dim << c.hide;
    }
    // The inactive look uses the disabled colours even for a cell without any state bits.
    grid_->setInactiveLook(true);
    GridCellRenderInfo info;
    wxColour background;
    wxColour text;
    grid_->cellColours(info, background, text);
    EXPECT_EQ(background, grid_->disabledBackgroundColour().colour());
    EXPECT_EQ(text, grid_->disabledTextColour().colour());
}

// A selected or hot cell's text reads on its background (a contrast of at
// least 4.5:1) in the desktop's light theme and in dark ones, focused or
// not: a selection that nearly reads keeps its colour, a little darker; a
// dimmed one takes the window's text.
TEST_F(AbstractGridTest, SelectedAndHotCellsReadOnTheirBackground)
{
    // White on the highlight 0x3584e4 has a contrast of about 3.8:1 by the usual WCAG formula,
    // short of 4.5. The grid thus can't use these theme colours as they are and has to adjust one
    // of them.
    struct Theme {
        const char* what;
        wxColour window, text, highlight, highlightText;
    } themes[] = {
        {"light", wxColour(255, 255, 255), wxColour(0, 0, 0), wxColour(0x35, 0x84, 0xe4), wxColour(255, 255, 255)},
        {"dark", wxColour(0x2d, 0x2d, 0x2d), wxColour(0xe8, 0xe8, 0xe8), wxColour(0x35, 0x84, 0xe4),
         wxColour(255, 255, 255)},
        {"program dark", wxColour(0x25, 0x25, 0x26), wxColour(0xf1, 0xf1, 0xf1), wxColour(0x35, 0x84, 0xe4),
         wxColour(255, 255, 255)},
        {"pale highlight", wxColour(255, 255, 255), wxColour(0x20, 0x20, 0x20), wxColour(0xc0, 0xd8, 0xf0),
         wxColour(255, 255, 255)},
    };
    struct State {
        const char* what;
        unsigned state;
        bool dim;
    } states[] = {
        {"selected, focused", kCellSelected, false},
        {"selected, dimmed", kCellSelected, true},
        {"selected and hot", kCellSelected | kCellHot, true},
        {"hot", kCellHot, true},
    };
    for (const Theme& theme : themes) {
        GridLook look = grid_->look();
        look.background = SmartColour(theme.window);
        look.text = SmartColour(theme.text);
        look.selectedBackground = SmartColour(theme.highlight);
        look.selectedText = SmartColour(theme.highlightText);
        // Without alternate rows the window colour is the one that a dimmed or hot background is
        // mixed with.
        look.alternateRows = false;
        grid_->setLook(look);
        for (const State& state : states) {
            SCOPED_TRACE(std::string(theme.what) + ", " + state.what);
            grid_->setDimUnfocusedSelection(state.dim);
            GridCellRenderInfo info;
            info.row = 0;
            info.state = state.state;
            wxColour background;
            wxColour text;
            grid_->cellColours(info, background, text);
            EXPECT_GE(contrastRatio(text, background), 4.5)
                << text.GetAsString(wxC2S_HTML_SYNTAX) << " on " << background.GetAsString(wxC2S_HTML_SYNTAX);
            // Just the focused, plain selection in the blue highlight has to keep the theme's text
            // colour. In the other cases the grid may choose another text, and the contrast alone
            // is checked.
            if (state.state == kCellSelected && !state.dim && theme.highlight == wxColour(0x35, 0x84, 0xe4)) {
                EXPECT_EQ(text, theme.highlightText) << "the selection keeps its text";
                // A channel may differ by up to 0.25 * 255 = 63.75, so by 63 steps: enough to
                // darken the highlight, but not to turn it into another colour.
                const auto near = [](int a, int b) { return std::abs(a - b) <= 0.25 * 255; };
                EXPECT_TRUE(near(background.Red(), theme.highlight.Red()) &&
                            near(background.Green(), theme.highlight.Green()) &&
                            near(background.Blue(), theme.highlight.Blue()))
                    << "a shade of the highlight: " << background.GetAsString(wxC2S_HTML_SYNTAX);
            }
        }
    }
}

TEST_F(AbstractGridTest, ALookSetWholeActsAsItsPartsSetOneByOne)
{
    SmartColour theme(wxColour(10, 10, 10));
    GridLook look = grid_->look();
    // Given as a colour source and not as a fixed value, so that the change of theme near the end
    // of the test reaches the grid through the look.
    look.text = SmartColour(static_cast<IColourSource*>(&theme));
    look.background = SmartColour(wxColour(200, 200, 200));
    look.alternateRow = SmartColour(wxColour(180, 190, 200));
    look.alternateRows = true;
    look.dimUnfocusedSelection = false;
    look.selectedBackground = SmartColour(wxColour(120, 170, 230));
    look.selectedText = SmartColour(wxColour(0, 0, 0));
    grid_->setLook(look);
    EXPECT_TRUE(grid_->alternateRows());
    EXPECT_EQ(grid_->backgroundColour().colour(), wxColour(200, 200, 200));
    EXPECT_EQ(grid_->viewport()->GetBackgroundColour(), wxColour(200, 200, 200));
    GridCellRenderInfo info;
    info.row = 1;
    wxColour background;
    wxColour text;
    grid_->cellColours(info, background, text);
    EXPECT_EQ(background, wxColour(180, 190, 200));
    EXPECT_EQ(text, wxColour(10, 10, 10));
    info.state = kCellSelected;
    // Dimming is off in this look, so the background is the highlight itself although the grid has
    // no focus yet.
    grid_->cellColours(info, background, text);
    EXPECT_EQ(background, grid_->selectedBackgroundColour().colour());

    // The grid follows the colours of the look it was given.
    show();
    paint();
    // The grid must have nothing to repaint here, or the last check would pass without the colour
    // change.
    ASSERT_FALSE(grid_->isDirty());
    // No setter of the grid is called: the changed source alone must alter its text colour and
    // mark it for repainting.
    theme.setValue(Rgba{1, 2, 3, 255});
    EXPECT_EQ(grid_->textColour().colour(), wxColour(1, 2, 3));
    EXPECT_TRUE(grid_->isDirty());
}

TEST_F(AbstractGridTest, PaintsLinesAlternateRowsAndASelectedCell)
{
    grid_->setColumnCount(3);
    grid_->setRowCount(30);
    grid_->setRowHeight(20);
    grid_->setGridLineWidth(1);
    grid_->setLineColour(SmartColour(wxColour(255, 0, 0)));
    grid_->setBackgroundColour(SmartColour(wxColour(255, 255, 255)));
    grid_->setAlternateRowColour(SmartColour(wxColour(220, 230, 240)));
    grid_->setAlternateRows(true);
    useReadableSelection(*grid_);
    grid_->setDimUnfocusedSelection(false);
    // Cell (2, 1) covers x from 120 and y from 40; with the line at its end taken off, its last
    // pixel is 238, 58.
    grid_->selected = {{2, 1}};
    show();
    const wxBitmap bitmap = zarn::test::controlBitmap(*grid_->viewport());
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_TRUE(zarn::test::saveBitmapPng(bitmap, "abstract-grid"));
    const wxImage image = bitmap.ConvertToImage();
    // Column 0 covers x 0 to 119 and row 0 covers y 0 to 19, so their last pixels belong to the
    // lines. The points for backgrounds lie near the right end of a cell, away from its text.
    EXPECT_EQ(pixel(image, 119, 5), wxColour(255, 0, 0)) << "vertical line at the end of column 0";
    EXPECT_EQ(pixel(image, 5, 19), wxColour(255, 0, 0)) << "horizontal line at the end of row 0";
    EXPECT_EQ(pixel(image, 110, 2), wxColour(255, 255, 255)) << "row 0";
    EXPECT_EQ(pixel(image, 110, 22), wxColour(220, 230, 240)) << "row 1 alternates";
    const wxColour highlight = grid_->selectedBackgroundColour().colour();
    EXPECT_EQ(pixel(image, 237, 42), wxColour(highlight.Red(), highlight.Green(), highlight.Blue())) << "selected";
    // The three columns end at 360, so x = 370 lies in the free area to the right of them.
    EXPECT_EQ(pixel(image, 400 - 30, 5), grid_->viewport()->GetBackgroundColour()) << "beyond the columns";
}

TEST_F(AbstractGridTest, RepaintsOnlyPendingCellsAndScrolledStrips)
{
    grid_->setColumnCount(4);
    grid_->setDefaultColumnWidth(60);
    grid_->setRowCount(100000);
    grid_->setRowHeight(20);
    show();
    paint();
    EXPECT_FALSE(grid_->isDirty());

    // Column -1 marks a whole row. One cell of row 2 and all four of row 4 make the five cells
    // expected below, and nothing else may be drawn.
    ModelSelection cells;
    cells.add(ModelIndex(2, 1));
    cells.add(ModelIndex(4, -1));
    grid_->refreshCells(cells);
    std::vector<std::pair<int, int>> drawn = paint();
    // The painting order isn't under test, so the cells are sorted before the comparison.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{2, 1}, {4, 0}, {4, 1}, {4, 2}, {4, 3}}));
    EXPECT_TRUE(grid_->pendingCells().isEmpty());

    // One row down: the buffer shifts and only the exposed strip is drawn.
    int first = 0;
    int last = 0;
    // Taken before scrolling: last is then the lowest row on the screen, and after a move by one
    // row nothing above it needs drawing.
    grid_->visibleRows(first, last);
    grid_->Scroll(0, 1);
    drawn = paint();
    ASSERT_FALSE(drawn.empty());
    for (const auto& cell : drawn)
        EXPECT_GE(cell.first, last) << "row " << cell.first;
    // Two rows of four cells at most: the row that was cut off at the bottom edge and the one that
    // follows it.
    EXPECT_LE(drawn.size(), 8u);

    // A whole page or more: everything again.
    const int rowsPerView = grid_->viewport()->GetClientSize().y / 20;
    // Scroll() takes an absolute position. The view stands at row 1 and moves by one row more than
    // it can hold in full, so no whole row of the old picture can be reused.
    grid_->Scroll(0, 1 + rowsPerView + 1);
    drawn = paint();
    EXPECT_GE(drawn.size(), static_cast<std::size_t>(4 * rowsPerView));

    // The shifted buffer shows the same picture as a full paint.
    grid_->Scroll(0, 1 + rowsPerView + 4);
    // The view has moved by just three rows since the last paint, so most of this picture comes
    // from the shifted buffer.
    paint();
    const wxImage shifted = zarn::test::controlBitmap(*grid_->viewport()).ConvertToImage();
    grid_->refreshAll();
    paint();
    const wxImage full = zarn::test::controlBitmap(*grid_->viewport()).ConvertToImage();
    ASSERT_EQ(shifted.GetSize(), full.GetSize());
    // Compares the raw pixels, three bytes for each; any seam or row shifted by the wrong amount
    // shows up as a difference.
    EXPECT_EQ(std::vector<unsigned char>(shifted.GetData(), shifted.GetData() + shifted.GetWidth() * shifted.GetHeight() * 3),
              std::vector<unsigned char>(full.GetData(), full.GetData() + full.GetWidth() * full.GetHeight() * 3));
}

TEST_F(AbstractGridTest, CoveredCellsAreNotDrawnAndEmptyGridsDrawNoLines)
{
    grid_->setColumnCount(3);
    grid_->setRowCount(3);
    grid_->spans.push_back({1, 0, 2});
    show();
    // The comma runs refreshAll() first, so that every cell is pending when paint() collects what
    // is drawn.
    std::vector<std::pair<int, int>> drawn = (grid_->refreshAll(), paint());
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::make_pair(1, 1)), 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::make_pair(1, 0)), 1);
    // Nine cells less the one that the span covers.
    EXPECT_EQ(drawn.size(), 8u);

    // The columns remain, so a vertical line could still be drawn at their ends; without rows
    // there must be none.
    grid_->setRowCount(0);
    grid_->setGridLineWidth(2);
    grid_->setLineColour(SmartColour(wxColour(255, 0, 0)));
    drawn = (grid_->refreshAll(), paint());
    EXPECT_TRUE(drawn.empty());
    const wxImage image = zarn::test::controlBitmap(*grid_->viewport()).ConvertToImage();
    // A line two pixels wide at the end of column 0 would cover x 118 and 119.
    EXPECT_NE(pixel(image, 119, 2), wxColour(255, 0, 0));
}

TEST_F(AbstractGridTest, SignalsAndTextMetrics)
{
    std::vector<std::pair<int, int>> scrolled;
    // The signal gives the position in scroll steps, so a move by seven rows reports 7 and not its
    // pixels.
    grid_->scrolled().connect([&](int x, int y) { scrolled.emplace_back(x, y); });
    grid_->setColumnCount(2);
    grid_->setRowCount(500);
    show();
    grid_->Scroll(0, 7);
    EXPECT_EQ(scrolled, (std::vector<std::pair<int, int>>{{0, 7}}));
    grid_->Scroll(0, 7);
    EXPECT_EQ(scrolled.size(), 1u) << "no move, no signal";

    const auto dc = createGuiFontScreenDC();
    EXPECT_GT(textWidth(*dc, u"wide text"), textWidth(*dc, u"w"));
    // The height has two lower limits: 20 pixels, and the character height with 8 more, whichever
    // is larger.
    EXPECT_GE(standardControlHeight(grid_), std::max(20, defaultCharHeight() + 8));
}

// A header that records what the grid tells it.
class RecordingHeader : public IGridHeader {
public:
    // The window becomes a child of the given parent, which deletes it. This class holds a plain
    // pointer and must not delete it too.
    explicit RecordingHeader(wxWindow* parent) : window_(new wxWindow(parent, wxID_ANY))
    {
        // The height of 24 is the space that the grid has to leave above its viewport; -1 leaves
        // the width open.
        window_->SetMinSize(wxSize(-1, 24));
    }
    wxWindow* window() override { return window_; }
    int count() const override { return 3; }
    void setItemSize(int index, float size) override { sizes[index] = size; }
    void setUniformSize(float size) override { uniform = size; }
    void setScrollOffset(int offset) override { this->offset = offset; }
    void setAlignment(int index, int alignment) override { alignments[index] = alignment; }

    std::map<int, float> sizes;
    std::map<int, int> alignments;
    float uniform = 0;
    int offset = -1;

private:
    wxWindow* window_;
};

TEST_F(AbstractGridTest, ColumnHeaderFollowsSizesScrollingAndAlignment)
{
    grid_->setColumnCount(8);
    grid_->setRowCount(5);
    RecordingHeader header(grid_);
    // Turns null by itself when the window is destroyed, so that the end of the test can see it
    // go.
    wxWeakRef<wxWindow> headerWindow(header.window());
    grid_->setColumnHeader(&header);
    grid_->SetSize(0, 0, 400, 300);
    EXPECT_EQ(grid_->viewport()->GetPosition(), wxPoint(0, 24)) << "below the header";
    EXPECT_EQ(header.window()->GetRect(), wxRect(0, 0, grid_->viewport()->GetSize().x, 24));
    // This width was never changed: the header must be told the sizes that exist already, not just
    // later changes.
    EXPECT_FLOAT_EQ(header.sizes[2], 120.0f);
    grid_->setColWidth(1, 70);
    EXPECT_FLOAT_EQ(header.sizes[1], 70.0f);
    grid_->setColumnAlignment(kAlignEnd, 2);
    EXPECT_EQ(header.alignments[2], kAlignEnd);
    EXPECT_EQ(grid_->columnAlignment(2), kAlignEnd);
    // Setting the alignment of column 2 must leave the other columns at the default.
    EXPECT_EQ(grid_->columnAlignment(5), kAlignStart);
    grid_->Scroll(3, 0);
    // The header gets its offset in pixels, while Scroll() above counts in steps.
    EXPECT_EQ(header.offset, grid_->viewStartPixels().x);
    EXPECT_GT(header.offset, 0);
    pump();
    frame_->Destroy();
    // TearDown() must not destroy the frame a second time.
    frame_ = nullptr;
    flush();
    EXPECT_FALSE(headerWindow) << "went with the grid";
}

TEST_F(AbstractGridTest, ZoomedWindowGivesItsViewStartInPixels)
{
    auto* zoomed = new ZoomedWindow(frame_);
    zoomed->SetSize(0, 0, 100, 100);
    zoomed->SetScrollRate(10, 5);
    zoomed->SetVirtualSize(1000, 1000);
    zoomed->Scroll(2, 3);
    // The steps are multiplied by the scroll rate: 2 * 10 = 20 across and 3 * 5 = 15 down.
    EXPECT_EQ(zoomed->viewStartPixels(), wxPoint(20, 15));
}

// Input.

class AbstractGridInputTest : public AbstractGridTest {
protected:
    void SetUp() override
    {
        // The base class creates the frame and the grid, so it has to run first.
        AbstractGridTest::SetUp();
        grid_->setColumnCount(3);
        grid_->setRowCount(20);
        // Twenty rows of 22 make 440 pixels, more than the 300 of the grid, so there is something
        // to scroll.
        grid_->setRowHeight(22);
        show();
    }
    // Moves the pointer onto the cell until the grid has seen it there. A
    // jump makes one motion event, which a loaded machine's toolkit at times
    // never hands on (the pointer is over the grid, the grid hears nothing);
    // a pixel further within the cell makes another.
    bool hoverCell(wxUIActionSimulator& sim, int row, int column, const std::function<bool()>& seen)
    {
        // Up to three tries, each waiting at most two seconds for the condition. The shift by the
        // attempt number keeps the pointer within the cell but makes every try a real movement.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!zarn::test::movePointer(sim, screenPoint(row, column) + wxPoint(attempt, 0)))
                return false;
            if (zarn::test::waitUntil(seen, std::chrono::seconds(2)))
                return true;
        }
        return false;
    }
    zarn::test::InputArrivals arrivals_;
};

TEST_F(AbstractGridInputTest, ClickPressAndDoubleClickReachTheSignals)
{
    std::vector<std::pair<int, int>> pressed;
    std::vector<std::pair<int, int>> clicked;
    std::vector<std::pair<int, int>> doubled;
    grid_->cellPressed().connect([&](GridCellEvent& e) { pressed.emplace_back(e.row, e.column); });
    grid_->cellClicked().connect([&](GridCellEvent& e) { clicked.emplace_back(e.row, e.column); });
    grid_->cellDoubleClicked().connect([&](GridCellEvent& e) { doubled.emplace_back(e.row, e.column); });
    // With no triggers the double click below opens no editor and goes just to the signal.
    grid_->setEditTriggers(0);
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, screenPoint(3, 1)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals_.release(sim));
    EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(clicked, (std::vector<std::pair<int, int>>{{3, 1}}));

    // Pressed on one cell, released on another: no click.
    ASSERT_TRUE(zarn::test::movePointer(sim, screenPoint(5, 0)));
    sim.MouseDown();
    ASSERT_TRUE(zarn::test::movePointer(sim, screenPoint(6, 0)));
    ASSERT_TRUE(arrivals_.release(sim));
    // The count is still the one from the first click: a press and its release must be on the same
    // cell to make another.
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_FALSE(grid_->dragged.empty()) << "moving with the button held drags";

    ASSERT_TRUE(zarn::test::movePointer(sim, screenPoint(7, 2)));
    sim.MouseDblClick();
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !doubled.empty(); }));
    EXPECT_EQ(doubled, (std::vector<std::pair<int, int>>{{7, 2}}));
    ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
}

TEST_F(AbstractGridInputTest, ColumnGripResizesOnlyResizableColumnsDownToTheMinimum)
{
    std::vector<std::pair<int, int>> resized;
    grid_->columnResized().connect([&](int column, int width) { resized.emplace_back(column, width); });
    wxUIActionSimulator sim;
    // The points below are offsets from the viewport's corner, so that they can be read as column
    // positions.
    const wxPoint origin = grid_->viewport()->GetScreenPosition();
    // Column 0 ends at 120: its grip is 117..119, not fixed columns.
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(118, 10)));
    sim.MouseDown();
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(160, 10)));
    ASSERT_TRUE(arrivals_.release(sim));
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(0), 120.0f) << "not resizable";
    EXPECT_TRUE(resized.empty());

    // The same drag as above, now with the column allowed to change: this flag is the one
    // difference between the two.
    grid_->columnAxis().setResizable(0, true);
    // Away from the last press, so that this one is no double click.
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(30, 80)));
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(118, 80)));
    // Waits for the cursor that the grid sets over the grip, which shows that it has seen the
    // pointer there before the button goes down.
    EXPECT_TRUE(zarn::test::waitUntil(
        [&] { return grid_->viewport()->GetCursor().IsOk(); }));
    sim.MouseDown();
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(160, 80)));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return grid_->columnAxis().itemSize(0) > 150.0f; }));
    // The pointer went from 118 to 160, which adds 42 to the 120 that the column had at the press.
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(0), 162.0f);
    // From the press at 118 back to 2 would make 120 - 116 = 4, which is below the minimum of 10.
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(2, 80)));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return grid_->columnAxis().itemSize(0) < 20.0f; }));
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(0), 10.0f) << "never below the minimum";
    ASSERT_TRUE(arrivals_.release(sim));
    ASSERT_FALSE(resized.empty());
    // The signal reports the width after the limit was applied, not the one the pointer asked for.
    EXPECT_EQ(resized.back(), std::make_pair(0, 10));
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(1), 120.0f);
    ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
}

TEST_F(AbstractGridInputTest, EditorOpensOnDoubleClickAndClosesOnceOnEscape)
{
    std::vector<CloseEditorAction> closing;
    // Every request to close adds an entry, so a second signal for the same editor would be
    // noticed.
    grid_->editorClosing().connect([&](wxWindow*, CloseEditorAction action, bool&, bool&) { closing.push_back(action); });
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, screenPoint(2, 1)));
    sim.MouseDblClick();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->editor() != nullptr; }));
    EXPECT_EQ(grid_->currentRow(), 2);
    EXPECT_EQ(grid_->currentColumn(), 1);
    EXPECT_EQ(grid_->editor()->GetRect(), grid_->cellRect(2, 1));
    wxWeakRef<wxWindow> editor(grid_->editor());
    // Escape goes to the window with the focus, so the editor must have it before the key is sent.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == editor.get(); }));
    ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));

    // The release goes where the focus was: wait for the editor instead.
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->editor() == nullptr; }));
    EXPECT_EQ(closing, std::vector<CloseEditorAction>{CloseEditorAction::Cancel});
    pump();
    EXPECT_FALSE(editor) << "destroyed on a later pass";
    ASSERT_TRUE(zarn::test::focus(*grid_->viewport()));
    // No editor is open any more, so the grid must not report another closing for this key.
    ASSERT_TRUE(arrivals_.type(sim, WXK_ESCAPE));
    EXPECT_EQ(closing.size(), 1u);
}

TEST_F(AbstractGridInputTest, EditorCommitsOnceWhenAnotherCellIsPressedAndKeysOpenIt)
{
    std::vector<std::pair<CloseEditorAction, wxString>> closing;
    grid_->editorClosing().connect([&](wxWindow* editor, CloseEditorAction action, bool&, bool&) {
        // The editor is the text control from createEditor(). The signal comes before it is
        // destroyed, so its text can still be read here; a real commit depends on this.
        closing.emplace_back(action, static_cast<wxTextCtrl*>(editor)->GetValue());
    });
    grid_->editCell(1, 0, true);
    ASSERT_NE(grid_->editor(), nullptr);
    // ChangeValue() sets the text without sending a text event.
    static_cast<wxTextCtrl*>(grid_->editor())->ChangeValue("edited");
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, screenPoint(4, 2)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals_.release(sim));
    EXPECT_EQ(grid_->editor(), nullptr);
    ASSERT_EQ(closing.size(), 1u);
    // Pressing another cell commits the text, where Escape cancels it.
    EXPECT_EQ(closing[0].first, CloseEditorAction::Commit);
    EXPECT_EQ(closing[0].second, "edited");
    ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));

    // The press took the focus from the editor to the viewport, so keys
    // work: Return opens the editor on the current cell (trigger 0x10).
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->editor() != nullptr; }));
    EXPECT_EQ(grid_->currentRow(), 1);
    grid_->closeEditor(CloseEditorAction::Cancel);
    ASSERT_TRUE(zarn::test::focus(*grid_->viewport()));

    // Typing opens it and goes on in it (trigger 0x80).
    grid_->setEditTriggers(0x80);
    // The first character must do two things: open the editor and end up in its text.
    sim.Char('k');
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->editor() != nullptr; }));
    EXPECT_TRUE(zarn::test::waitUntil(
        [&] { return static_cast<wxTextCtrl*>(grid_->editor())->GetValue().EndsWith("k"); }));
    zarn::test::drainEvents();
    const int created = grid_->editorsCreated;
    // The key has to reach the grid and not an editor that is still open, or the count would prove
    // nothing.
    ASSERT_TRUE(zarn::test::focus(*grid_->viewport()));
    ASSERT_TRUE(arrivals_.type(sim, WXK_F5));
    EXPECT_EQ(grid_->editorsCreated, created) << "a function key does not type";
}

TEST_F(AbstractGridInputTest, ArrowsMoveTheCursorAndTabMovesBetweenEditors)
{
    ASSERT_TRUE(zarn::test::focus(*grid_->viewport()));
    wxUIActionSimulator sim;
    // Each pair below is column step, then row step, so Down gives {0, 1} and Right gives {1, 0}.
    for (const int key : {WXK_DOWN, WXK_RIGHT, WXK_UP, WXK_LEFT})
        ASSERT_TRUE(arrivals_.type(sim, key));
    EXPECT_EQ(grid_->moves, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}));

    // Column 2 is the last of three, so the next cell is the first one of row 1, and going back
    // returns to (0, 2).
    grid_->editCell(0, 2, true);
    EXPECT_TRUE(grid_->moveNext());
    EXPECT_EQ(std::make_pair(grid_->currentRow(), grid_->currentColumn()), std::make_pair(1, 0));
    EXPECT_TRUE(grid_->movePrevious());
    EXPECT_EQ(std::make_pair(grid_->currentRow(), grid_->currentColumn()), std::make_pair(0, 2));
    // The last cell of the last of the twenty rows: there is no next one, so the call gives false
    // and the current row stays.
    grid_->editCell(19, 2, true);
    EXPECT_FALSE(grid_->moveNext()) << "the last cell";
    EXPECT_EQ(grid_->currentRow(), 19);
}

TEST_F(AbstractGridInputTest, EditorVetoKeepsItAndNeverOutlivesTheGrid)
{
    bool veto = true;
    // The lambda reads the local by reference, so that the test can refuse at first and give way
    // later. The first of the two flags is the veto.
    grid_->editorClosing().connect([&](wxWindow*, CloseEditorAction, bool& v, bool&) { v = veto; });
    grid_->editCell(0, 0, false);
    ASSERT_NE(grid_->editor(), nullptr);
    // A refused close must also stop the move: the call hands back the open editor and the current
    // cell stays at (0, 0).
    EXPECT_EQ(grid_->editCell(3, 1, false), grid_->editor()) << "the veto keeps the open editor";
    EXPECT_EQ(grid_->currentRow(), 0);
    wxWeakRef<wxWindow> editor(grid_->editor());
    veto = false;
    frame_->Destroy();
    frame_ = nullptr;
    // Run here and not left to TearDown(), as the connected lambda still refers to the local veto.
    flush();
    pump();
    EXPECT_FALSE(editor);
}

TEST_F(AbstractGridInputTest, HotTrackingRepaintsOnlyTheCellsItEntersAndLeaves)
{
    grid_->setHotTracking(true);
    wxUIActionSimulator sim;
    ASSERT_TRUE(hoverCell(sim, 2, 1, [&] { return grid_->hotRow() == 2 && grid_->hotColumn() == 1; }));
    // The flag is set for the one cell under the pointer; its neighbour in the same row must stay
    // without it.
    EXPECT_EQ(grid_->cellDrawFlags(2, 1) & kCellHot, static_cast<int>(kCellHot));
    EXPECT_EQ(grid_->cellDrawFlags(2, 2) & kCellHot, 0);
    paint();
    grid_->drawn.clear();
    ASSERT_TRUE(hoverCell(sim, 3, 1, [&] { return grid_->hotRow() == 3; }));
    // Lets the remaining motion events arrive before the forced paint, so that every cell they
    // touch is counted.
    zarn::test::drainEvents();
    grid_->viewport()->Update();
    // A set, because a cell may be painted more than once while the pointer moves. What counts is
    // that no third cell is touched.
    std::set<std::pair<int, int>> drawn(grid_->drawn.begin(), grid_->drawn.end());
    EXPECT_EQ(drawn, (std::set<std::pair<int, int>>{{2, 1}, {3, 1}}));

    // Row-wide hot mark: the whole rows.
    grid_->setHotUnit(1);
    grid_->drawn.clear();
    ASSERT_TRUE(hoverCell(sim, 4, 0, [&] { return grid_->hotRow() == 4; }));
    zarn::test::drainEvents();
    grid_->viewport()->Update();
    drawn = std::set<std::pair<int, int>>(grid_->drawn.begin(), grid_->drawn.end());
    // Going from row 3 to row 4 changes the mark on whole rows, so the three cells of the old row
    // and the three of the new one are drawn.
    EXPECT_EQ(drawn, (std::set<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {4, 2}}));
    EXPECT_EQ(grid_->cellDrawFlags(4, 2) & kCellHot, static_cast<int>(kCellHot));
    ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
}

TEST_F(AbstractGridInputTest, EditorClosesWithoutCommitWhenTheFocusLeavesIfAsked)
{
    // Stands just below the grid, which ends at 300, and serves as a place outside it to move the
    // focus to.
    auto* other = new wxTextCtrl(frame_, wxID_ANY, "", wxPoint(0, 305), wxSize(100, 20));
    std::vector<CloseEditorAction> closing;
    grid_->editorClosing().connect([&](wxWindow*, CloseEditorAction action, bool&, bool&) { closing.push_back(action); });
    grid_->editCell(0, 0, true);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->focusInside(); }));
    ASSERT_TRUE(zarn::test::focus(*other));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid_->focusInside(); }));
    EXPECT_NE(grid_->editor(), nullptr) << "off by default";
    EXPECT_TRUE(closing.empty());

    grid_->setEditorClosesOnFocusLoss(true);
    // The editor from above is still open. This call first closes it with a commit and then opens
    // the next, so the list already has one entry before the focus leaves.
    grid_->editCell(1, 0, true);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->focusInside(); }));
    ASSERT_TRUE(zarn::test::focus(*other));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->editor() == nullptr; }));
    EXPECT_EQ(closing, (std::vector<CloseEditorAction>{CloseEditorAction::Commit, CloseEditorAction::Cancel}))
        << "moving to another cell commits; losing the focus cancels";
}

TEST_F(AbstractGridInputTest, TabMovesTheFocusOnAndPageDownScrolls)
{
    auto* other = new wxTextCtrl(frame_, wxID_ANY, "", wxPoint(0, 305), wxSize(100, 20));
    ASSERT_TRUE(zarn::test::focus(*grid_->viewport()));
    wxUIActionSimulator sim;
    ASSERT_TRUE(arrivals_.type(sim, WXK_PAGEDOWN));
    EXPECT_GT(grid_->GetViewStart().y, 0);
    // Sent without waiting for the key's release to reach the grid: by then the focus has moved to
    // the other control, and the release goes there.
    sim.Char(WXK_TAB);
    EXPECT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == other; }));
}

TEST_F(AbstractGridTest, FitFirstColumnTakesTheWidestText)
{
    grid_->texts = {u"a", u"a much longer text than the others", u"bb"};
    grid_->setColumnCount(2);
    grid_->setRowCount(3);
    grid_->fitFirstColumn();
    // Measures the text with the viewport's own font, so that the expected width holds on any
    // desktop font.
    wxClientDC dc(grid_->viewport());
    dc.SetFont(grid_->viewport()->GetFont());
    const int text = dc.GetTextExtent("a much longer text than the others").x;
    EXPECT_GE(grid_->columnAxis().itemSize(0), static_cast<float>(text));
    // Leaves up to 40 pixels for padding; the exact amount isn't fixed here.
    EXPECT_LE(grid_->columnAxis().itemSize(0), static_cast<float>(text + 40));
    // Without any text to measure the column must not shrink below the axis minimum.
    grid_->texts = {u"", u"", u""};
    grid_->fitFirstColumn();
    EXPECT_GE(grid_->columnAxis().itemSize(0), grid_->columnAxis().minSize());
}

TEST_F(AbstractGridInputTest, ContextMenuGoesToReceiversOrOn)
{
    // The event carries a screen position, while the signal must give it relative to the grid, so
    // (5, 6) has to come back unchanged.
    wxContextMenuEvent unhandled(wxEVT_CONTEXT_MENU, grid_->GetId(), grid_->ClientToScreen(wxPoint(5, 6)));
    unhandled.SetEventObject(grid_);
    // Without a receiver the event must stay unhandled, so that a parent can still show a menu of
    // its own.
    EXPECT_FALSE(grid_->GetEventHandler()->ProcessEvent(unhandled)) << "nobody connected";
    std::vector<std::pair<int, int>> menus;
    grid_->contextMenu().connect([&](int x, int y) { menus.emplace_back(x, y); });
    wxContextMenuEvent handled(wxEVT_CONTEXT_MENU, grid_->GetId(), grid_->ClientToScreen(wxPoint(5, 6)));
    handled.SetEventObject(grid_);
    EXPECT_TRUE(grid_->GetEventHandler()->ProcessEvent(handled));
    EXPECT_EQ(menus, (std::vector<std::pair<int, int>>{{5, 6}}));
}

TEST_F(AbstractGridInputTest, WindowEventsReachTheGridsHandlersAndGoOnWhereTheyShould)
{
    // ProcessEvent() gives true when a handler takes the event and false when it is passed on,
    // which is what each check below looks at.
    const auto handled = [this](wxEvent& event) {
        event.SetEventObject(grid_);
        return grid_->GetEventHandler()->ProcessEvent(event);
    };
    std::vector<CloseEditorAction> closing;
    grid_->editorClosing().connect([&](wxWindow*, CloseEditorAction action, bool&, bool&) { closing.push_back(action); });
    grid_->editCell(1, 1, false);
    ASSERT_NE(grid_->editor(), nullptr);
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, grid_->GetId());
    // The grid uses the event to cancel its editor but doesn't consume it, so whoever else waits
    // for the closing still gets it.
    EXPECT_FALSE(handled(close)) << "closing goes on";
    EXPECT_EQ(grid_->editor(), nullptr);
    EXPECT_EQ(closing, std::vector<CloseEditorAction>{CloseEditorAction::Cancel});

    wxKeyEvent tabUp(wxEVT_KEY_UP);
    tabUp.m_keyCode = WXK_TAB;
    EXPECT_TRUE(handled(tabUp)) << "the Tab release stops at the grid";
    wxKeyEvent otherUp(wxEVT_KEY_UP);
    otherUp.m_keyCode = 'A';
    // Just the release of Tab is held back; the one of an ordinary key is passed on.
    EXPECT_FALSE(handled(otherUp));

    paint();
    // The first paint takes what was pending and the second shows that nothing is left, so the
    // drawing further down can come from the colour event alone.
    EXPECT_TRUE(paint().empty());
    wxSysColourChangedEvent colours;
    handled(colours);
    EXPECT_FALSE(paint().empty()) << "new system colours repaint every cell";
}
