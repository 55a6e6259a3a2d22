// The new-setup dialog's display list: its rows, its columns and their order
// by resolution.

#include "SetupTestDocument.h"

#include <setup/document/NewSetupItem.h>

#include "zarn/model/ModelIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using zarn::String;

namespace {

using setuptest::u8;

// Makes rows from display type numbers, first checking them alone and then through the list model
// that shows and compares them. Tests append rows in a mixed order and read the cells or the
// sorted order back. Sorting happens outside the model: sortedBy orders row numbers with the
// model's compare function and leaves the rows where they are. It returns display types, so an
// expected order is a plain list of numbers.
void appendRow(NewSetupItemModel& model, const NewSetupItem& row)
{
    model.rows().push_back(row);
}

// The display types in the order the column sorts them, ascending.
std::vector<uint16_t> sortedBy(const NewSetupItemModel& model, int column)
{
    // The invalid index stands for the top level, so this counts all rows; iota then fills in
    // their numbers from 0.
    std::vector<int> rows(static_cast<size_t>(model.rowCount(zarn::ModelIndex::invalid())));
    std::iota(rows.begin(), rows.end(), 0);
    // A stable sort keeps rows that compare equal in the order they were appended, so the result
    // is the same on each run.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        // compare() is negative when the first cell comes first. The test must be below 0, not at
        // most 0, since the sort needs equal cells to count as neither before the other.
        return model.compare(zarn::ModelIndex(a, column), zarn::ModelIndex(b, column)) < 0;
    });
    std::vector<uint16_t> types;
    for (const int row : rows)
        types.push_back(model.item(row).displayType);
    return types;
}

} // namespace

TEST(NewSetupItemTest, RowsComeFromTheListEntryAndTheModelDescription)
{
    struct Case {
        uint16_t type;
        const char* typeName;
        const char* extension;
        const char* displayName;
        const char* resolution;
        const char* description;
        int width;
        int height;
    };
    // The first three types have an entry in the display-type list, so their type name and
    // extension are filled; for the others both stay empty while the remaining fields are still
    // known.
    const Case cases[] = {
        {1, "VX24", "vx24", "VX24", "640x480", "Driver / Co-Driver Display", 640, 480},
        {3, "PQT4", "pqt4", "PQT4", "480x272", "Driver Dash Display", 480, 272},
        {24, "TWB510", "twb510", "TWB510", "1920x720", "Display Module", 1920, 720},
        // Not in the display-type list: the model code names it.
        {7, "", "", "TWB8D", "480x272", "Display Module", 480, 272},
        {0xFFFF, "", "", "TEST", "800x480", "", 800, 480},
    };
    for (const Case& c : cases) {
        const NewSetupItem row(c.type);
        EXPECT_EQ(row.displayType, c.type);
        EXPECT_EQ(u8(row.typeName), c.typeName) << c.type;
        EXPECT_EQ(u8(row.typeExtension), c.extension) << c.type;
        EXPECT_EQ(u8(row.displayName), c.displayName) << c.type;
        EXPECT_EQ(u8(row.resolution), c.resolution) << c.type;
        EXPECT_EQ(u8(row.description), c.description) << c.type;
        EXPECT_EQ(row.width, c.width);
        EXPECT_EQ(row.height, c.height);
        // The tooltip keeps its line breaks even around an empty part: for 0xFFFF it is "TEST",
        // "800x480" and then an empty last line.
        EXPECT_EQ(u8(row.toolTip), std::string(c.displayName) + "\n" + c.resolution + "\n" + c.description);
    }
    // A default row must stay wholly blank; its tooltip has no line breaks either, unlike that of
    // a row with an empty description.
    const NewSetupItem empty;
    EXPECT_EQ(empty.displayType, 0);
    EXPECT_TRUE(empty.displayName.empty() && empty.resolution.empty() && empty.toolTip.empty());
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
}

TEST(NewSetupItemTest, ThreeColumnsShowNameResolutionAndDescription)
{
    NewSetupItemModel model;
    // Type 4 is the VX34 with 800x480, the row that the texts below are taken from.
    appendRow(model, NewSetupItem(4));
    ASSERT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 3);
    const NewSetupItemTraits traits;
    struct Column {
        int column;
        const char* title;
        const char* sample;
        const char* text;
    };
    const Column columns[] = {
        {NewSetupItemTraits::columnName, "Display", "ABC1234-56789", "VX34"},
        {NewSetupItemTraits::columnResolution, "Resolution", "88888x88888", "800x480"},
        {NewSetupItemTraits::columnDescription, "Description", "Display Description Information",
         "Driver / Co-Driver Display"},
    };
    for (const Column& c : columns) {
        EXPECT_EQ(u8(traits.headerText(c.column)), c.title);
        // The sample text is indexed by column number, so the order of the traits' columns has to
        // follow the column constants.
        EXPECT_EQ(u8(traits.columns[static_cast<size_t>(c.column)].widthSample), c.sample);
        const zarn::ModelIndex cell(0, c.column);
        EXPECT_EQ(u8(model.text(cell, zarn::kDisplayRole)), c.text);
        // Every cell of a row has the same tooltip.
        EXPECT_EQ(u8(model.text(cell, zarn::kToolTipRole)), "VX34\n800x480\nDriver / Co-Driver Display");
    }
    // The sort value is one number, width times 10000 plus height: 800 * 10000 + 480 = 8000480.
    // The width decides and the height breaks ties, as long as heights stay below 10000.
    EXPECT_EQ(model.value(zarn::ModelIndex(0, NewSetupItemTraits::columnResolution), zarn::kSortRole).toInt(),
              8000480);
}

TEST(NewSetupItemTest, ResolutionSortsByWidthThenHeight)
{
    NewSetupItemModel model;
    // Appended in an order that matches neither expected result, so a sort that did nothing would
    // fail. By resolution, 480x272 gives 4800272 and 480x320 gives 4800320, while 1920x720 gives
    // 19200720 and goes to the end.
    for (const uint16_t type : {24, 4, 12, 2, 3, 1, 18})
        appendRow(model, NewSetupItem(type));
    // 1920x720 sorts last although its text sorts first; 320x240 before
    // 320x480, 480x272 before 480x320.
    EXPECT_EQ(sortedBy(model, NewSetupItemTraits::columnResolution), (std::vector<uint16_t>{2, 18, 3, 12, 1, 4, 24}));
    // The other columns sort by their texts.
    EXPECT_EQ(sortedBy(model, NewSetupItemTraits::columnName), (std::vector<uint16_t>{12, 18, 3, 24, 1, 2, 4}));
}
