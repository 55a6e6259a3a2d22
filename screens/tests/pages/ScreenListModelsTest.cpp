// The screen lists' cells outside their rows and their column sets: the
// previews answer nothing beyond the last row, the menu items have their
// two named columns.
#include <screens/charts/MenuGaugeItemModel.h>
#include <screens/pages/ScreenPreviewModel.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using zarn::ModelIndex;
using zarn::String;

TEST(ScreenListModelsTest, PreviewsAnswerNothingOutsideTheirRows)
{
    ScreenPreviewModel previews;
    for (int row : {-1, 0, 1, 5}) {
        for (int role : {zarn::kDisplayRole, zarn::kToolTipRole}) {
            EXPECT_EQ(previews.text(ModelIndex(row, 0), role), String()) << row << " " << role;
        }
    }
}

TEST(ScreenListModelsTest, MenuItemsHaveTheirTwoColumns)
{
    MenuGaugeItemModel items;
    std::vector<String> headers;
    for (int c = 0; c < items.columnCount(ModelIndex::invalid()); ++c)
        headers.push_back(items.columnHeaderText(c, ModelIndex::invalid()));
    EXPECT_EQ(headers, (std::vector<String>{u"Menu Item", u"Page"}));
    EXPECT_EQ(MenuGaugeItemTraits::kTextColumn, 0);
    EXPECT_EQ(MenuGaugeItemTraits::kPageColumn, 1);
}

} // namespace
