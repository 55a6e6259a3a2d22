// The Setup tab's side-bar list as a model: one untitled column of page
// labels, each with its icon.
#include "setuptab/SetupTabItem.h"

#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

namespace {

using vantic::setuptab::SetupTabItem;
using vantic::setuptab::SetupTabModel;
using zarn::ModelIndex;
using zarn::String;

// Appends one item with a label and a key but no icon to a SetupTabModel, then reads it back
// through the column traits and the text roles.
class SetupTabModelTest : public zarn::test::WxAppTest<::testing::Test> {};

TEST_F(SetupTabModelTest, OneUntitledColumnOfLabelsWithIcons)
{
    SetupTabModel pages;
    SetupTabItem item;
    item.label = String(u"Odometer");
    item.key = String(u"odometer");
    pages.append(item);
    EXPECT_EQ(pages.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(pages.columnHeaderText(0, ModelIndex::invalid()), String());
    ASSERT_EQ(pages.traits().columns.size(), 1u);
    EXPECT_TRUE(pages.traits().columns[0].hasIcon);
    struct Case {
        int role;
        String text;
    };
    // The tool tip repeats the label, while the description stays empty.
    for (const Case& c : {Case{zarn::kDisplayRole, u"Odometer"}, Case{zarn::kToolTipRole, u"Odometer"},
                          Case{zarn::kDescriptionRole, u""}}) {
        EXPECT_EQ(pages.text(ModelIndex(0, 0), c.role), c.text) << c.role;
    }
    // Looks for the icon function without calling it, as the item was given no icon.
    EXPECT_TRUE(pages.traits().columns[0].roleValueFns.contains(zarn::kIconRole));
    // Row 1 lies just past the single row, and asking for it yields an empty string.
    EXPECT_EQ(pages.text(ModelIndex(1, 0), zarn::kDisplayRole), String());
}

} // namespace
