// The gauge palette: one square cell per kind of the display, laid out for
// the width it is given, the kind of the selected cell, the text a dragged
// cell carries and the answer of the window it is dropped on.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include "zarn/gui/wx/core/SmartColour.h"
#include <wx/uiaction.h>

#include "design/GaugeListPanel.h"
#include "zarn/gui/wx/drag/DragDropEvent.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::GaugeListPanel;

// Runs a real GaugeListPanel in a frame, next to one window that refuses drops and one that
// accepts them. The model holds the kinds as rows, and the reflow spreads these over as many
// columns as the laid-out width allows, so tests give the palette a width before they pick a cell
// by its row. Some tests use the real pointer, others call the drag methods directly and read the
// outcome from the palette and the counters of the drop windows. TearDown ends a drag that is
// still open and empties the palette before the windows go.
constexpr uint16_t kDisplay = setuptab_test::kPlainDisplay;

// A window that answers every drag question with its result and keeps the
// text of what was dropped on it.
class DropWindow : public wxPanel {
public:
    // Gives the same answer to the query while a drag hovers and to the drop itself. The counters
    // tell the two apart, so a test can see whether a drop was delivered or only asked about.
    DropWindow(wxWindow* parent, wxDragResult answer) : wxPanel(parent, wxID_ANY), answer_(answer)
    {
        Bind(gw::EVT_DRAG_QUERY, [this](gw::DragDropEvent& event) {
            ++queries;
            event.setResult(answer_);
        });
        Bind(gw::EVT_DRAG_DROP, [this](gw::DragDropEvent& event) {
            ++drops;
            dropped = event.text();
            event.setResult(answer_);
        });
    }
    int queries = 0;
    int drops = 0;
    zarn::String dropped;

private:
    wxDragResult answer_;
};

// The windows are children of frame_, which owns them, so the plain pointers here are never
// deleted by the fixture. Only setup_ is shared, and it is released before the base class tears
// down.
class GaugeListPanelTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        // Has to come first: frame_ and its sizer, used below, come from the base class.
        DesignWindowTest::SetUp();
        setup_ = newSetup(kDisplay);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        palette_ = new GaugeListPanel(frame_);
        refusing_ = new DropWindow(frame_, wxDragNone);
        accepting_ = new DropWindow(frame_, wxDragCopy);
        // Equal proportions give each of the three windows a share of the width, so the centre of
        // each drop window is a point of its own on the screen.
        row->Add(palette_, 1, wxEXPAND);
        row->Add(refusing_, 1, wxEXPAND);
        row->Add(accepting_, 1, wxEXPAND);
        frame_->GetSizer()->Add(row, 1, wxEXPAND);
    }
    void TearDown() override
    {
        // The drag handler is one instance shared by all tests. A drag left open by a failed test
        // would otherwise still refer to this palette after it is gone.
        gw::DragEventHandler::instance().endDrag(true);
        palette_->setSetup(nullptr);
        setup_.reset();
        DesignWindowTest::TearDown();
    }
    void showPalette()
    {
        palette_->setSetup(setup_);
        showFrame();
    }
    // Screen coordinates, as dragStarted and drop are given them. The window needs its final size
    // and place, so the frame has to be shown first.
    static wxPoint centreOf(wxWindow& window)
    {
        return window.ClientToScreen(wxPoint(window.GetClientSize().x / 2, window.GetClientSize().y / 2));
    }
    void selectCell(int row)
    {
        // Turns a model row into a grid cell: with 4 columns, row 4 becomes row 1, column 0. The
        // column count must not be 0, so the palette has to be laid out before.
        const int columns = palette_->reflow().columns();
        palette_->grid()->select(zarn::ModelSelection(zarn::ModelIndex(row / columns, row % columns)));
    }

    std::shared_ptr<SetupModel> setup_;
    GaugeListPanel* palette_ = nullptr;
    DropWindow* refusing_ = nullptr;
    DropWindow* accepting_ = nullptr;
};

TEST_F(GaugeListPanelTest, OneCellPerKindOfTheDisplay)
{
    EXPECT_EQ(palette_->GetName(), "GaugeListPanel");
    // The cell is 32 device-independent pixels, which makes 48 real ones at a scale of 150
    // percent.
    EXPECT_EQ(palette_->cellSize(), palette_->FromDIP(32));
    showPalette();
    std::vector<uint16_t> expected;
    for (const uint16_t code : setup_->supportedGaugeTypes())
        if (GaugeModel::makesGauge(code))
            expected.push_back(code);
    EXPECT_EQ(paletteKinds(*palette_), expected);
    palette_->layoutForWidth(palette_->GetClientSize().x);
    EXPECT_TRUE(zarn::test::saveControlPng(*palette_, "GaugeListPanel-kinds"));

    // The same setup again keeps the rows; no setup empties the palette.
    const auto first = palette_->model().item(0);
    palette_->setSetup(setup_);
    EXPECT_EQ(palette_->model().item(0), first);
    palette_->setSetup(nullptr);
    EXPECT_TRUE(paletteKinds(*palette_).empty());
    EXPECT_EQ(palette_->reflow().rowCount(zarn::ModelIndex::invalid()), 0);
}

// The palette as the user sees it, light and dark: kinds only, the rest of
// its last row the palette's own background.
TEST_F(GaugeListPanelTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // A fresh palette for each theme, created after the theme is set and destroyed before the
        // theme ends with the loop body.
        auto* palette = new GaugeListPanel(frame_);
        palette->setSetup(setup_);
        showFrame();
        const int width = palette->cellSize() * 9;
        // layoutForWidth returns the height its rows need, so the palette becomes nine cells wide
        // and exactly as high as its kinds.
        palette->SetSize(0, 0, width, palette->layoutForWidth(width));
        palette->Raise();
        palette->Refresh();
        palette->Update();
        // The picture is taken only once the palette has really been painted; a repaint request
        // alone does not prove that.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*palette); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*palette, dark ? "GaugeListPanel-dark" : "GaugeListPanel-light"));
        palette->setSetup(nullptr);
        palette->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(GaugeListPanelTest, ListedCodesGiveCellsInTheirOrder)
{
    struct Case {
        std::vector<uint16_t> listed;
        std::vector<uint16_t> cells;
    };
    const Case cases[] = {{{6, 7, 12}, {6, 7, 12}}, {{250}, {}}, {{17}, {}}, {{12, 250, 6}, {12, 6}}};
    showPalette();
    // Five columns are more than the longest list here, so each list fits into the first row of
    // cells.
    palette_->layoutForWidth(palette_->cellSize() * 5);
    for (const Case& c : cases) {
        palette_->model().fillFor(kDisplay, c.listed);
        std::vector<uint16_t> shown;
        const zarn::ModelProxyReflow& cells = palette_->reflow();
        // Reads the cells row by row from the left, the order in which the kinds are laid out.
        for (int row = 0; row < cells.rowCount(zarn::ModelIndex::invalid()); ++row)
            for (int column = 0; column < cells.columnCount(zarn::ModelIndex::invalid()); ++column) {
                // Places after the last kind have no source row and map to an invalid index. {12,
                // 250, 6} gives 12 and 6 side by side, with no hole for 250.
                const zarn::ModelIndex item = cells.mapToSource(zarn::ModelIndex(row, column));
                if (item.isValid())
                    shown.push_back(palette_->model().typeCode(item.row()));
            }
        EXPECT_EQ(shown, c.cells) << c.listed.size();
    }
}

TEST_F(GaugeListPanelTest, TheWidthGivesTheColumnsAndTheRowsTheHeight)
{
    showPalette();
    std::vector<uint16_t> ten;
    for (const uint16_t code : setup_->supportedGaugeTypes())
        if (GaugeModel::makesGauge(code) && ten.size() < 10)
            ten.push_back(code);
    // The row counts below hold for exactly ten kinds, so a display with fewer must stop the test
    // here.
    ASSERT_EQ(ten.size(), 10u);
    palette_->model().fillFor(kDisplay, ten);
    const int cell = palette_->cellSize();
    struct Case {
        int width;
        int columns;
        int rows;
    };
    // Columns are the whole cells that fit the width, but at least one, and rows are ten divided
    // by that, rounded up. One pixel short of six cells still gives 5 columns and 2 rows, 100
    // against 32 gives 3 columns and 4 rows, and widths below one cell, even 0, give a single
    // column of ten.
    const Case cases[] = {
        {palette_->FromDIP(100), 3, 4}, {cell * 10, 10, 1}, {cell * 5 + cell - 1, 5, 2}, {cell - 1, 1, 10}, {0, 1, 10},
    };
    palette_->layoutForWidth(cell * 4);
    // At four columns the fifth kind sits in row 1, column 0. At ten columns it moves to row 0,
    // column 4, so a selection kept by cell position would name another kind.
    selectCell(4);
    const uint16_t chosen = palette_->currentTypeCode();
    ASSERT_EQ(chosen, ten[4]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const int height = palette_->layoutForWidth(c.width);
        EXPECT_EQ(palette_->reflow().columns(), c.columns);
        EXPECT_EQ(height, c.rows * cell);
        // The call sets the panel's own height as well as returning it.
        EXPECT_EQ(palette_->GetSize().y, height);
        // The chosen kind stays chosen when the cells move.
        EXPECT_EQ(palette_->currentTypeCode(), chosen);
    }
}

TEST_F(GaugeListPanelTest, AClickSelectsTheKindAndADoubleClickAddsIt)
{
    showPalette();
    palette_->layoutForWidth(palette_->GetClientSize().x);
    zarn::test::drainEvents();
    const uint16_t kind = paletteKinds(*palette_)[1];
    std::vector<uint16_t> selected;
    int changes = 0;
    std::vector<uint16_t> activated;
    // The counters go with the test: so do their connections.
    zarn::GuardedObject watch;
    // watch is declared after the vectors and the counter, so it is destroyed before them and no
    // signal can reach a counter that is gone.
    palette_->kindSelected.connect(&watch, [&](uint16_t code) { selected.push_back(code); });
    palette_->cellSelectionChanged.connect(&watch, [&] { ++changes; });
    palette_->kindActivated.connect(&watch, [&](uint16_t code) { activated.push_back(code); });
    click(paletteViewport(*palette_), paletteCellCentre(*palette_, kind));
    EXPECT_EQ(palette_->currentTypeCode(), kind);
    EXPECT_EQ(selected, std::vector<uint16_t>{kind});
    // At least one, since the grid may report a single click in more than one step. The kind
    // itself must be reported exactly once.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(activated.empty());
    EXPECT_TRUE(zarn::test::saveControlPng(*palette_, "GaugeListPanel-selected"));
    // Emptying the selection makes the current code 0 and lets the double click start without a
    // selected cell.
    palette_->clearGridSelection();
    EXPECT_EQ(palette_->currentTypeCode(), 0);

    wxUIActionSimulator sim;
    ASSERT_TRUE(
        zarn::test::movePointer(sim, paletteViewport(*palette_).ClientToScreen(paletteCellCentre(*palette_, kind))));
    sim.MouseDblClick();
    // The simulated double click arrives through the event loop, so the test has to wait for it.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !activated.empty(); }));
    EXPECT_EQ(activated, std::vector<uint16_t>{kind});
}

TEST_F(GaugeListPanelTest, CellsShowTheirStateAndTheKindsIcon)
{
    showPalette();
    palette_->model().fillFor(kDisplay, {6, 12});
    palette_->layoutForWidth(palette_->cellSize() * 4);
    selectCell(0);
    zarn::test::drainEvents();
    const int cell = palette_->cellSize();
    // Two kinds in a row of four: the two places after them hold no kind.
    ASSERT_EQ(palette_->reflow().columnCount(zarn::ModelIndex::invalid()), 4);
    wxBitmap sheet(cell * 4, cell, 24);
    {
        // The inner block matters: the bitmap stays selected into this DC until the DC is
        // destroyed, and only then can it be saved and converted.
        wxMemoryDC dc(sheet);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        for (int column = 0; column < 4; ++column) {
            // Calls the grid's renderer directly, cell by cell, so the result depends neither on
            // the screen nor on what covers the window.
            gw::GridCellRenderInfo info(palette_->grid(), &dc);
            info.row = 0;
            info.column = column;
            info.cellRect = wxRect(column * cell, 0, cell, cell);
            info.rect = info.cellRect;
            // The state comes from the grid's real selection, which holds only column 0 after
            // selectCell(0).
            info.state = palette_->grid()->isCellSelected(0, column) ? unsigned(gw::kCellSelected) : 0u;
            palette_->grid()->cellRenderer().draw(info);
        }
    }
    EXPECT_TRUE(zarn::test::saveBitmapPng(sheet, "GaugeListPanel-cells"));
    const wxImage image = sheet.ConvertToImage();
    const auto colourAt = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    // The toolkit's cairo drawing may round a channel by one.
    const auto same = [](const wxColour& a, const wxColour& b) {
        return std::abs(a.Red() - b.Red()) <= 1 && std::abs(a.Green() - b.Green()) <= 1 &&
               std::abs(a.Blue() - b.Blue()) <= 1;
    };
    const wxColour highlight = gw::systemColour(gw::SystemColour::Highlight);
    const wxColour workspace = gw::systemColour(gw::SystemColour::AppWorkspace);
    const wxColour face = gw::systemColour(gw::SystemColour::ButtonFace);
    // Pixel (0, 0) lies on the cell's edge and (2, 2) inside it. The selected cell has the
    // highlight colour in both places; the next cell, not selected, has a workspace edge around a
    // button face.
    EXPECT_TRUE(same(colourAt(0, 0), highlight));
    EXPECT_TRUE(same(colourAt(2, 2), highlight));
    EXPECT_TRUE(same(colourAt(cell, 0), workspace));
    EXPECT_TRUE(same(colourAt(cell + 2, 2), face));
    // No empty button in the places without a kind, only the palette's background.
    const wxColour background = palette_->grid()->GetBackgroundColour();
    // Four points in each empty place: the corner, just inside the edge, the middle and the last
    // pixel. A frame, a face or an icon drawn there would change at least one of them.
    for (int column = 2; column < 4; ++column)
        for (const wxPoint at : {wxPoint(column * cell, 0), wxPoint(column * cell + 2, 2),
                                 wxPoint(column * cell + cell / 2, cell / 2), wxPoint(column * cell + cell - 1, cell - 1)})
            EXPECT_TRUE(same(colourAt(at.x, at.y), background)) << column << " at " << at.x << "," << at.y;
    // The icon in the middle of each cell.
    for (int column = 0; column < 2; ++column) {
        // The icon is found by contrast with the fill behind it, and that fill is the highlight in
        // the selected cell. Of the 12 by 12 pixels around the middle, 144 in all, more than 10
        // must differ from it.
        const wxColour fill = column == 0 ? highlight : face;
        int ink = 0;
        for (int y = cell / 2 - 6; y < cell / 2 + 6; ++y)
            for (int x = column * cell + cell / 2 - 6; x < column * cell + cell / 2 + 6; ++x)
                ink += same(colourAt(x, y), fill) ? 0 : 1;
        EXPECT_GT(ink, 10) << column;
    }
}

TEST_F(GaugeListPanelTest, TheDragTextNamesTheKind)
{
    // The code stands in the text as a plain decimal number, without padding: 6 gives one digit
    // and 100 gives three.
    EXPECT_EQ(GaugeListPanel::dragText(12), wxString("<vs:create_gauge type=\"12\"/>"));
    EXPECT_EQ(GaugeListPanel::dragText(6), wxString("<vs:create_gauge type=\"6\"/>"));
    EXPECT_EQ(GaugeListPanel::dragText(100), wxString("<vs:create_gauge type=\"100\"/>"));
}

TEST_F(GaugeListPanelTest, ADragWithoutASelectedCellCarriesNothing)
{
    showPalette();
    palette_->clearGridSelection();
    palette_->dragStarted(centreOf(*refusing_));
    // The data object is made from the selected cell, so without a selection there is none, and
    // callers must check for null.
    EXPECT_EQ(palette_->dataObject(), nullptr);
    palette_->dragFinished(true, centreOf(*refusing_));
}

TEST_F(GaugeListPanelTest, ADropOnAWindowThatRefusesFails)
{
    showPalette();
    // Kind 12 is in row 0 here, so the text checked below can only come from the code and not from
    // the row.
    palette_->model().fillFor(kDisplay, {12, 6});
    palette_->layoutForWidth(palette_->cellSize() * 4);
    selectCell(0);
    const wxPoint over = centreOf(*refusing_);
    palette_->dragStarted(over);
    ASSERT_NE(palette_->dataObject(), nullptr);
    EXPECT_EQ(static_cast<wxTextDataObject*>(palette_->dataObject())->GetText(), GaugeListPanel::dragText(12));
    // dragStarted already asks the window under the pointer, and its refusal decides the cursor
    // before anything is dropped.
    EXPECT_GE(refusing_->queries, 1);
    EXPECT_EQ(palette_->dragCursor(), wxCURSOR_NO_ENTRY);
    EXPECT_FALSE(palette_->drop(false, over));
    // The refusing window still receives the drop event. Its answer makes drop return false, and
    // the selection is cleared all the same.
    EXPECT_EQ(refusing_->drops, 1);
    EXPECT_TRUE(palette_->grid()->selection().isEmpty());
    palette_->dragFinished(true, over);
    // The no-entry cursor lasts until dragFinished, which puts the arrow back.
    EXPECT_EQ(palette_->dragCursor(), wxCURSOR_ARROW);
}

TEST_F(GaugeListPanelTest, ADropOnAWindowThatAcceptsSucceedsWithTheKindsText)
{
    showPalette();
    palette_->model().fillFor(kDisplay, {6, 12});
    palette_->layoutForWidth(palette_->cellSize() * 4);
    selectCell(1);
    gw::DragEventHandler& engine = gw::DragEventHandler::instance();
    const wxPoint over = centreOf(*accepting_);
    // Registers the palette with the shared drag handler as the source, as a real press and move
    // would. The calls below then run while the handler counts the drag as under way.
    engine.startDrag(palette_, wxMOUSE_BTN_LEFT, centreOf(*palette_), palette_);
    ASSERT_TRUE(engine.isDragging(palette_));
    palette_->dragStarted(over);
    EXPECT_EQ(palette_->dragCursor(), wxCURSOR_HAND);
    EXPECT_TRUE(palette_->drop(false, over));
    EXPECT_EQ(accepting_->dropped, zarn::String(u"<vs:create_gauge type=\"12\"/>"));
    // A cancelled drop asks nobody.
    selectCell(0);
    palette_->dragStarted(over);
    // The accepting window is under the pointer again, but the cancel flag wins: drop returns
    // false and the window's count stays at 1 from the first drop.
    EXPECT_FALSE(palette_->drop(true, over));
    EXPECT_EQ(accepting_->drops, 1);
    engine.endDrag(true);
    // Cell 0 was selected again for the second drag, so the empty selection shows that a cancelled
    // drag, once ended, leaves nothing chosen either.
    EXPECT_TRUE(palette_->grid()->selection().isEmpty());
}

} // namespace
} // namespace designtest
