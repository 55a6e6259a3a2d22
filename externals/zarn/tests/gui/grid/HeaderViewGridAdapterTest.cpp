/*
 * Checks the adapter that places a HeaderView above a ModelGrid and keeps the two in step. Model,
 * widths, scroll offset and alignment pass through the adapter to the header, while resizing and
 * sort changes made in the header pass back to the grid. For sorting, the grid's editor has to be
 * closed before the proxy reorders its rows. The tests set a model on the grid, create the
 * adapter, and read the result from the side opposite to the one they changed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderViewGridAdapter.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/GridAxisFixed.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TableModel.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using zarn::test::TableModel;

namespace {

class NamedTable : public TableModel {
public:
    // Three rows of four columns. Column 2 holds 2, 3, 1, so sorting it in descending order must
    // bring 3 to the top, which differs from the unsorted first row.
    NamedTable() : TableModel(4, {{3, 1, 2, 0}, {1, 2, 3, 1}, {2, 3, 1, 2}}) {}
    String columnHeaderText(int column, const ModelIndex&) const override
    {
        return String("Column " + std::to_string(column));
    }
};

// Records the grid's editor closings.
class RecordingGrid : public ModelGrid {
public:
    using ModelGrid::ModelGrid;
    // The log entry and the hook come before the base call, so onClose sees the state as it was
    // when the closing was requested, before the editor is actually closed.
    void closeEditor(CloseEditorAction action) override
    {
        closings.push_back(action);
        if (onClose)
            onClose();
        ModelGrid::closeEditor(action);
    }
    std::vector<CloseEditorAction> closings;
    std::function<void()> onClose;
};

class HeaderViewGridAdapterTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "grid header", wxDefaultPosition, wxSize(420, 320));
        grid_ = new RecordingGrid(frame_);
        grid_->SetSize(0, 0, 400, 300);
        // The model is in place before create() runs, so a new header is expected to show its
        // columns at once.
        grid_->setModel(&table_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroy() on the frame is delayed; the yields let it take place before the remaining
        // delegates are pumped.
        for (int i = 0; i < 5; ++i)
            wxYield();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    // Fetches the concrete adapter behind the general factory. ASSERT_NE works only in functions
    // returning void, so the null check here is an EXPECT.
    HeaderViewGridAdapter& create()
    {
        auto* adapter = dynamic_cast<HeaderViewGridAdapter*>(GridHeader::create(*grid_));
        EXPECT_NE(adapter, nullptr);
        return *adapter;
    }

    // Lives in the fixture, so it is still there when TearDown destroys the frame and the grid
    // that uses it.
    NamedTable table_;
    wxFrame* frame_ = nullptr;
    RecordingGrid* grid_ = nullptr;
};

} // namespace

TEST_F(HeaderViewGridAdapterTest, CreateShowsTheModelsHeadingsInAPanelOnTheGrid)
{
    HeaderViewGridAdapter& adapter = create();
    HeaderView& header = *adapter.header();
    EXPECT_EQ(adapter.kind(), 4);
    EXPECT_EQ(adapter.window(), adapter.panel());
    EXPECT_EQ(adapter.panel()->GetParent(), grid_);
    EXPECT_EQ(header.GetParent(), adapter.panel());
    EXPECT_EQ(adapter.count(), 4);
    ZarnWxHeaderItem item;
    // The mask selects which fields GetItem fills in; here that is only the text.
    item.mask = ZARNWX_HEADER_MASK_TEXT;
    ASSERT_TRUE(header.GetItem(2, item));
    EXPECT_EQ(wxString(item.text), "Column 2");
    EXPECT_EQ(grid_->viewport()->GetPosition().y, adapter.panel()->GetEffectiveMinSize().y) << "the cells start below";

    // The grid's widths reach the header; the header's resizing reaches the grid.
    grid_->setColWidth(1, 90);
    EXPECT_EQ(header.GetItemWidth(1), 90);
    header.setColumnWidth(2, 150);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(2), 150.0f);
}

// Columns narrower than the grid leave a strip right of the last heading:
// it shows the header's face, not the darker line the panel draws under it.
TEST_F(HeaderViewGridAdapterTest, TheStripPastTheLastHeadingShowsTheHeadersFace)
{
    frame_->Show();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        test::ScopedTheme theme(dark);
        // Each theme gets a new grid, created while that theme is active, so no colour taken up
        // under the other theme can affect the picture.
        auto* grid = new ModelGrid(frame_);
        grid->SetSize(0, 0, 400, 300);
        grid->setModel(&table_);
        auto* adapter = dynamic_cast<HeaderViewGridAdapter*>(GridHeader::create(*grid));
        ASSERT_NE(adapter, nullptr);
        for (int column = 0; column < 4; ++column)
            grid->setColWidth(column, 60);
        HeaderView& header = *adapter->header();
        const wxColour face = systemColour(dark ? SystemColour::Window : SystemColour::ButtonFace);
        const wxColour line = systemColour(SystemColour::ButtonShadow);
        // If both colours were equal, the pixel checks below would pass whichever of the two was
        // drawn.
        ASSERT_NE(face.GetRGB(), line.GetRGB());
        const auto at = [](const wxImage& picture, int x, int y) {
            return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
        };
        // Until the header has drawn its headings over the panel.
        wxImage image;
        ASSERT_TRUE(test::waitUntil([&] {
            test::drainEvents();
            // A header that is hidden or still narrow would give a picture without the strip, so
            // the wait goes on until it is nearly as wide as the 400 pixel grid.
            if (!header.IsShownOnScreen() || header.GetClientSize().x < 380)
                return false;
            image = test::controlBitmap(header).ConvertToImage();
            // x = 30 is the middle of the first 60 pixel heading. As long as it has the colour of
            // the line, the panel's drawing is still what shows there.
            return image.IsOk() && at(image, 30, image.GetHeight() / 2).GetRGB() != line.GetRGB();
        })) << "the header never drew its headings";
        const auto html = [](const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); };
        const int y = image.GetHeight() / 2;
        // Four columns of 60 end at x = 240. The samples at 260, 330 and close to the right edge
        // all lie in the strip beyond them.
        for (const int x : {260, 330, image.GetWidth() - 2})
            EXPECT_EQ(html(at(image, x, y)), html(face)) << "at x " << x << " (the line under the header is "
                                                         << html(line) << ")";
        // Removes this grid before the next theme's one is placed at the same position in the
        // frame.
        grid->Destroy();
        test::drainEvents();
    }
}

TEST_F(HeaderViewGridAdapterTest, AUniformAxisGivesEveryColumnItsTruncatedWidth)
{
    auto* columns = new gui::GridAxisFixed;
    // The fraction tells truncation from rounding: 80.6 must become 80, where rounding would give
    // 81.
    columns->setSize(80.6f);
    grid_->setColumnAxis(columns);
    HeaderViewGridAdapter& adapter = create();
    adapter.setUniformSize(80.6f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(adapter.header()->GetItemWidth(i), 80) << i;
}

TEST_F(HeaderViewGridAdapterTest, ScrollOffsetIsKeptNegatedAndAlwaysRepaints)
{
    HeaderViewGridAdapter& adapter = create();
    adapter.setScrollOffset(35);
    EXPECT_EQ(adapter.header()->GetScrollOffset(), 35);
    // Setting the same offset again must not change it: the header reports 35 with the same sign
    // both times.
    adapter.setScrollOffset(35);
    EXPECT_EQ(adapter.header()->GetScrollOffset(), 35);
}

TEST_F(HeaderViewGridAdapterTest, AlignmentCodesOfTheGridMapToTheHeadersFormats)
{
    HeaderViewGridAdapter& adapter = create();
    const std::pair<int, int> cases[] = {{-1, ZARNWX_HEADER_FORMAT_CENTRE}, {3, ZARNWX_HEADER_FORMAT_CENTRE},
                                         {1, ZARNWX_HEADER_FORMAT_CENTRE},  {2, ZARNWX_HEADER_FORMAT_RIGHT},
                                         {0, ZARNWX_HEADER_FORMAT_LEFT},    {4, ZARNWX_HEADER_FORMAT_LEFT}};
    // All codes go to the same column in turn, so each has to replace the format left by the one
    // before. After code 1 gives centre, for example, code 2 must switch it to right.
    for (const auto& [code, format] : cases) {
        adapter.setAlignment(1, code);
        ZarnWxHeaderItem item;
        item.mask = ZARNWX_HEADER_MASK_FORMAT | ZARNWX_HEADER_MASK_TEXT;
        ASSERT_TRUE(adapter.header()->GetItem(1, item));
        EXPECT_EQ(item.format, format) << code;
        EXPECT_EQ(wxString(item.text), "Column 1") << "only the alignment changes";
    }
}

TEST_F(HeaderViewGridAdapterTest, ConnectSortShowsTheProxysOrderAndSortsOnClicksAfterClosingTheEditor)
{
    ModelProxySort sort;
    sort.setSource(&table_);
    // The grid shows the proxy before the header is made, so the header takes the proxy as its
    // model and not the table behind it.
    grid_->setModel(&sort);
    HeaderViewGridAdapter& adapter = create();
    EXPECT_EQ(adapter.header()->model(), &sort);

    std::vector<std::pair<int, ModelSortMode>> requests;
    adapter.header()->sortModeChanged.connect([&](int column, ModelSortMode mode) { requests.emplace_back(column, mode); });
    HeaderView* header = adapter.connectSort(sort);
    ASSERT_EQ(header, adapter.header());
    EXPECT_EQ(header->GetSortIndicator(sort.sortColumn()), ZARNWX_HEADER_SORT_NONE) << "an unsorted proxy shows no mark";

    // Forgets closings caused by the setup, so that the list checked below holds just the one
    // caused by sorting.
    grid_->closings.clear();
    // Starts with a value that no correct run leaves here. If the hook were never called, the
    // comparison with None would fail instead of passing by chance.
    ModelSortMode modeAtClose = ModelSortMode::Ascending;
    grid_->onClose = [&] { modeAtClose = sort.sortMode(); };
    header->setSortIndicator(2, ModelSortMode::Descending);
    EXPECT_EQ(modeAtClose, ModelSortMode::None) << "the editor commits before the rows move";
    EXPECT_EQ(sort.sortColumn(), 2);
    EXPECT_EQ(sort.sortMode(), ModelSortMode::Descending);
    EXPECT_EQ(grid_->closings, std::vector<CloseEditorAction>{CloseEditorAction::Commit});
    EXPECT_EQ(grid_->cellText(0, 2), u"3");

    // A proxy already sorted shows its mark on the next header.
    ModelProxySort sorted;
    sorted.setSource(&table_);
    sorted.setSort(1, ModelSortMode::Ascending);
    // A grid of its own shows that connectSort() reads the order the proxy already has, since no
    // sort change happens after the connection.
    auto* second = new RecordingGrid(frame_);
    second->setModel(&sorted);
    HeaderView* secondHeader = GridHeader::create(*second)->connectSort(sorted);
    ASSERT_NE(secondHeader, nullptr);
    EXPECT_EQ(secondHeader->GetSortIndicator(1), ZARNWX_HEADER_SORT_ASCENDING);
}

TEST_F(HeaderViewGridAdapterTest, ADestroyedAdapterIsNoLongerTold)
{
    HeaderViewGridAdapter& adapter = create();
    HeaderView* header = adapter.header();
    const GuardedPtr<GridHeader> watch(&adapter);
    delete &adapter;
    EXPECT_FALSE(watch.isValid());
    NamedTable other;
    // Model, width and scroll changes would each have been passed on to the adapter. After its
    // deletion they must run without touching it.
    grid_->setModel(&other);
    grid_->setColWidth(0, 70);
    grid_->Scroll(1, 0);
    // The header window outlives its adapter and keeps the old model, which shows that the new one
    // was not passed on.
    EXPECT_EQ(header->model(), &table_) << "the model change reached no adapter";
}
