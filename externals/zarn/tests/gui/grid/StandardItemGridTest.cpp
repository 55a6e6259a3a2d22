// The standard item grid: rows shown unsorted until a sort is asked for,
// items read back through the sort, icons drawn before texts, clearing.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/StandardItemGrid.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

constexpr int kRowFlags = static_cast<int>(ModelFlag::Enabled) | static_cast<int>(ModelFlag::Selectable);

class StandardItemGridTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "standard items", wxDefaultPosition, wxSize(420, 320));
        grid_ = new StandardItemGrid(frame_);
        grid_->SetSize(0, 0, 400, 300);
        grid_->itemModel().setColumnNames({String("Name"), String("Size")});
        // Sorted ascending, these come from model rows 1, 3, 2, 0, so a sorted grid cannot be
        // mistaken for an unsorted one.
        for (const char* name : {"delta", "alpha", "charlie", "bravo"}) {
            // Items carry their flags: without Enabled a row cannot be selected.
            RCPtr<StandardModelItem> item(new StandardModelItem(String(name), kRowFlags));
            // The row item holds the flags, while the cells come from its column items: this one
            // is column 0 with text and icon, the next is column 1 with a text such as "5 kB" for
            // delta.
            RCPtr<StandardModelItem> first(new StandardModelItem(String(name)));
            first->setIcon(toVariant(swatch()));
            item->appendColumnItem(first);
            item->appendColumnItem(RCPtr<StandardModelItem>(new StandardModelItem(String(std::to_string(std::string(name).size()) + " kB"))));
            grid_->itemModel().appendRow(item);
        }
        frame_->Show();
    }
    void TearDown() override
    {
        if (frame_ != nullptr)
            frame_->Destroy();
        // The frame is deleted only once events run after Destroy(), and its child grid goes with
        // it.
        for (int i = 0; i < 5; ++i)
            wxYield();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    static wxBitmap swatch()
    {
        wxBitmap bitmap(12, 12, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
        // The bitmap must leave the memory DC before it is used elsewhere.
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }
    // Reads the texts by grid row, so the result shows the order after the sort proxy, not the
    // order in the item model.
    std::vector<String> column0() const
    {
        std::vector<String> texts;
        for (int r = 0; r < grid_->rowAxis().count(); ++r)
            texts.push_back(grid_->cellText(r, 0));
        return texts;
    }

    wxFrame* frame_ = nullptr;
    StandardItemGrid* grid_ = nullptr;
};

TEST_F(StandardItemGridTest, ShowsRowsUnsortedUntilASortIsAskedFor)
{
    // The grid shows the proxy and not the item model itself, which is why sorting leaves the item
    // model's own row numbers alone.
    EXPECT_EQ(grid_->model(), &grid_->sortProxy());
    EXPECT_EQ(grid_->columnAxis().count(), 2);
    EXPECT_EQ(column0(), (std::vector<String>{String("delta"), String("alpha"), String("charlie"), String("bravo")}));
    EXPECT_FALSE(grid_->sortProxy().isSorting());

    grid_->sortProxy().setSort(0, ModelSortMode::Ascending);
    EXPECT_EQ(column0(), (std::vector<String>{String("alpha"), String("bravo"), String("charlie"), String("delta")}));
    ASSERT_NE(grid_->itemAt(0), nullptr);
    // Alpha was appended second, so it stays item 1 of the model while it is row 0 of the grid.
    EXPECT_EQ(grid_->itemAt(0), grid_->itemModel().item(1)) << "grid rows name the model's items through the sort";
    EXPECT_EQ(grid_->itemAt(3)->text(), String("delta"));
    // Four rows are numbered 0 to 3; a row outside them gives null.
    EXPECT_EQ(grid_->itemAt(4), nullptr);
    EXPECT_EQ(grid_->itemAt(-1), nullptr);
}

TEST_F(StandardItemGridTest, DrawsTheIconBeforeTheTextAndWidensForIt)
{
    // Casting the pointer gives null for another renderer type, where casting the reference would
    // throw.
    auto* renderer = dynamic_cast<StandardItemRenderer*>(&grid_->cellRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(grid_->itemModel().renderer().get(), renderer) << "the model keeps the renderer made for it";
    GridCellRenderInfo info(grid_->viewport(), nullptr);
    info.grid = grid_;
    info.row = 0;
    info.column = 0;
    EXPECT_TRUE(renderer->cellBitmap(info).IsOk());
    info.column = 1;
    EXPECT_FALSE(renderer->cellBitmap(info).IsOk()) << "the size column has no icon";

    // Measuring text needs a DC, which the icon lookup above did without. Both measurements use
    // the same text, so a larger width for column 0 comes from its icon.
    wxBitmap canvas(200, 30, 24);
    wxMemoryDC dc(canvas);
    info.dc = &dc;
    info.cellText = String("delta");
    info.column = 0;
    const int withIcon = renderer->bestWidth(info);
    info.column = 1;
    info.cellText = String("delta");
    EXPECT_GT(withIcon, renderer->bestWidth(info));
}

TEST_F(StandardItemGridTest, ClearEmptiesTheSelectionAndTheRows)
{
    // Something must be selected first, or the empty selection after clear() would prove nothing.
    grid_->select(ModelSelection(ModelIndex(1, 0)));
    ASSERT_FALSE(grid_->selection().isEmpty());
    grid_->clear();
    EXPECT_TRUE(grid_->selection().isEmpty());
    EXPECT_EQ(grid_->itemModel().rowCount(), 0);
    EXPECT_EQ(grid_->rowAxis().count(), 0);
    EXPECT_EQ(grid_->itemAt(0), nullptr);
}

TEST_F(StandardItemGridTest, LeavesAPictureOfAStandardItemGrid)
{
    // Descending order is delta, charlie, bravo, alpha, so the selected row 1 is charlie.
    grid_->sortProxy().setSort(0, ModelSortMode::Descending);
    grid_->select(ModelSelection(ModelIndex(1, 0)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*grid_->viewport(), "standard-item-grid"));
}

} // namespace
