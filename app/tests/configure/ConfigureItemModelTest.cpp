// The Configure tab's side-bar list as a model: one untitled column of page
// labels, each with its icon and its warning flag as the check state.
#include "configure/ConfigureItem.h"

#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

namespace {

using vantic::configure::ConfigureItem;
using vantic::configure::ConfigureItemModel;
using zarn::ModelIndex;
using zarn::String;

class ConfigureItemModelTest : public zarn::test::WxAppTest<::testing::Test> {};

TEST_F(ConfigureItemModelTest, OneUntitledColumnOfLabelsIconsAndWarnings)
{
    ConfigureItemModel pages;
    // Row 0 is "Display" without a warning and row 1 is "CAN" with one; the cases below rely on
    // this order.
    for (bool warning : {false, true}) {
        ConfigureItem item;
        item.label = String(warning ? u"CAN" : u"Display");
        item.warning = warning;
        pages.append(item);
    }
    EXPECT_EQ(pages.columnCount(ModelIndex::invalid()), 1);
    // The column exists but has an empty title.
    EXPECT_EQ(pages.columnHeaderText(0, ModelIndex::invalid()), String());
    ASSERT_EQ(pages.traits().columns.size(), 1u);
    EXPECT_TRUE(pages.traits().columns[0].hasIcon);
    // hasIcon alone is a promise; the icon role also needs a function that delivers the value.
    EXPECT_TRUE(pages.traits().columns[0].roleValueFns.contains(zarn::kIconRole));
    struct Case {
        int row;
        String label;
        bool warning;
    };
    // The tool tip repeats the label, so a row is still named where its text is cut off. The
    // warning is read as a check state: true for CAN, false for Display.
    for (const Case& c : {Case{0, u"Display", false}, Case{1, u"CAN", true}}) {
        EXPECT_EQ(pages.text(ModelIndex(c.row, 0), zarn::kDisplayRole), c.label) << c.row;
        EXPECT_EQ(pages.text(ModelIndex(c.row, 0), zarn::kToolTipRole), c.label) << c.row;
        EXPECT_EQ(pages.value(ModelIndex(c.row, 0), zarn::kCheckStateRole).toBool(), c.warning) << c.row;
    }
}

} // namespace
