// The gauge palette's one column: the kind's name for role 5 and its help
// for role 6; every other role and every index outside the rows answer the
// empty text.
#include <gtest/gtest.h>

#include <screens/gauges/Gauge.h>

#include "design/GaugeListModel.h"
#include "document/DocumentParts.h"

#include <vector>

namespace {

using vantic::design::GaugeListModel;
using zarn::ModelIndex;
using zarn::String;

TEST(GaugeListRolesTest, NameAndHelpOnlyForRowsOfTheList)
{
    // New setups get their pages.
    DocumentParts parts;
    GaugeListModel model;
    model.fillFor(12, {6});
    ASSERT_EQ(model.rowCount(ModelIndex::invalid()), 1);
    const Gauge& gauge = *model.item(0)->gauge;
    struct Case {
        int row;
        int column;
        int role;
        String expected;
    };
    const std::vector<Case> cases{
        {0, 0, zarn::kDisplayRole, gauge.classTitle()},
        {0, 0, zarn::kToolTipRole, gauge.classTip()},
        {0, 0, zarn::kDescriptionRole, String()},
        {0, 0, zarn::kEditRole, String()},
        {0, 1, zarn::kDisplayRole, String()},
        {-1, 0, zarn::kDisplayRole, String()},
        {1, 0, zarn::kDisplayRole, String()},
        {1, 0, zarn::kToolTipRole, String()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.text(ModelIndex(c.row, c.column), c.role), c.expected) << c.row << " " << c.column << " " << c.role;
    }
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(model.flags(ModelIndex(1, 0)), 0u);
}

} // namespace
