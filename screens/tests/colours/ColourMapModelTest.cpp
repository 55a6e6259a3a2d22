// The colour map editor's breakpoint table: texts, edits, Add and Remove, and
// the map it builds back.
#include <screens/colours/ColourMapModel.h>

#include <gtest/gtest.h>

#include <cmath>

using zarn::ModelIndex;
using zarn::Rgba;
using zarn::Variant;

namespace {

// Positions are fractions of the range 0 to 200, so the table shows start + position * (end -
// start): 0, 100 and 200. The tests below rely on these numbers. Only the last colour is
// translucent, so a lost alpha shows up there.
ColourMap threePoints()
{
    ColourMap map;
    map.insertBreakpoint(Rgba{255, 0, 0, 255}, 0.0);
    map.insertBreakpoint(Rgba{0, 255, 0, 255}, 0.5);
    map.insertBreakpoint(Rgba{0, 0, 255, 128}, 1.0);
    map.start = 0;
    map.end = 200;
    return map;
}

// Counts the model's signals. The lambdas capture this, so a Counter must not be moved or copied
// after watch(), and it must stay alive for as long as the model may still signal.
struct Counter {
    int changes = 0;
    int inserted = 0;
    int removed = 0;
    void watch(ColourMapModel& model)
    {
        model.selectionChanged.connect([this](const zarn::ModelSelection&, const zarn::Model*) { ++changes; });
        model.rowsInserted.connect([this](const ModelIndex&, int, int) { ++inserted; });
        model.rowsRemoved.connect([this](const ModelIndex&, int, int) { ++removed; });
    }
};

} // namespace

TEST(ColourMapModelTest, ShowsEachBreakpointAtItsValueWithItsColour)
{
    ColourMapModel model;
    // Before any map is set, the range is 0 to 1.
    EXPECT_EQ(model.start(), 0.0);
    EXPECT_EQ(model.end(), 1.0);
    model.setColourMap(threePoints());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount({}), 2);
    EXPECT_EQ(model.columnHeaderText(0, {}), u"Value");
    EXPECT_EQ(model.columnHeaderText(1, {}), u"Colour");
    EXPECT_EQ(model.columnHeaderText(2, {}), u"");

    // Row 1 reads 0 + 0.5 * 200 = 100. An opaque colour is written without its alpha, while alpha
    // 128 goes in front as hex 80. An unknown column, a row past the end and a role without text
    // each give an empty string instead of failing.
    struct Case {
        int row, column, role;
        const char16_t* text;
    } cases[] = {
        {0, 0, zarn::kDisplayRole, u"0"},   {1, 0, zarn::kDisplayRole, u"100"},
        {2, 0, zarn::kDisplayRole, u"200"}, {0, 1, zarn::kDisplayRole, u"#FF0000"},
        {2, 1, zarn::kDisplayRole, u"#800000FF"}, {0, 2, zarn::kDisplayRole, u""},
        {3, 0, zarn::kDisplayRole, u""},    {0, 0, zarn::kToolTipRole, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.text(ModelIndex(c.row, c.column), c.role), zarn::String(c.text))
            << c.row << "," << c.column;
    // The text is rounded, so it can't stand in for the stored double.
    EXPECT_EQ(ColourMapModel::valueText(1.0 / 3.0), u"0.333333");
}

TEST(ColourMapModelTest, EditsConvertWhatTheyAreGiven)
{
    // Input with no numeric meaning, such as unparsable text, a colour or an empty variant, is
    // still accepted: the value becomes 0 and the change is signalled like any other.
    struct Case {
        const char* name;
        Variant value;
        double number;
    } cases[] = {
        {"bool", Variant(true), 1.0},        {"int", Variant(-7), -7.0},
        {"unsigned", Variant(9u), 9.0},      {"int64", Variant(-5LL), -5.0},
        {"uint64", Variant(6ULL), 6.0},      {"float", Variant(2.5f), 2.5},
        {"double", Variant(12.25), 12.25},   {"text", Variant(zarn::String(u"42.5")), 42.5},
        {"bad text", Variant(zarn::String(u"forty")), 0.0},
        {"colour", Variant::colour(1, 2, 3), 0.0}, {"empty", Variant(), 0.0},
    };
    for (const Case& c : cases) {
        ColourMapModel model;
        model.setColourMap(threePoints());
        // Connected after setColourMap(), so the single change expected below can only come from
        // the edit.
        Counter counter;
        counter.watch(model);
        EXPECT_TRUE(model.setValue(ModelIndex(1, 0), zarn::kEditRole, c.value)) << c.name;
        // The model keeps positions in table units, not as fractions; toColourMap() scales them
        // back to 0 to 1.
        EXPECT_EQ(model.breakpointAt(1).position, c.number) << c.name;
        EXPECT_EQ(counter.changes, 1) << c.name;
    }

    ColourMapModel model;
    model.setColourMap(threePoints());
    EXPECT_TRUE(model.setValue(ModelIndex(0, 1), zarn::kEditRole, Variant::colour(10, 20, 30, 40)));
    EXPECT_EQ(model.breakpointAt(0).colour, (Rgba{10, 20, 30, 40}));
    // Text puts alpha first but Rgba puts it last: #FF00FF00 is alpha 255, red 0, green 255, blue
    // 0. The alpha of 40 from the edit before is replaced too.
    EXPECT_TRUE(model.setValue(ModelIndex(0, 1), zarn::kEditRole, Variant(zarn::String(u"#FF00FF00"))));
    EXPECT_EQ(model.breakpointAt(0).colour, (Rgba{0, 255, 0, 255}));
    // A row outside the table yields transparent black at 0, unlike the opaque black that the
    // first added row gets.
    EXPECT_EQ(model.breakpointAt(7), (ColourMapBreakpoint{Rgba{0, 0, 0, 0}, 0.0}));
    EXPECT_EQ(model.breakpointAt(-1), (ColourMapBreakpoint{Rgba{0, 0, 0, 0}, 0.0}));
}

TEST(ColourMapModelTest, AddCopiesTheCurrentRowOrAppendsTheLast)
{
    // A valid row is copied in at its own index, which pushes the original down by one. Any other
    // row, such as -1 or the row count 3, copies the last row (2) and appends it as row 3.
    struct Case {
        const char* name;
        int row;
        int copiedFrom;
        int newRow;
    } cases[] = {{"no row", -1, 2, 3}, {"past the end", 3, 2, 3}, {"row 1", 1, 1, 1}, {"row 0", 0, 0, 0}};
    for (const Case& c : cases) {
        ColourMapModel model;
        model.setColourMap(threePoints());
        // Read before the insertion, which shifts the rows behind it.
        const ColourMapBreakpoint copied = model.breakpointAt(c.copiedFrom);
        int insertedAt = -1;
        model.rowsInserted.connect([&](const ModelIndex&, int first, int) { insertedAt = first; });
        model.insertRow(c.row);
        EXPECT_EQ(model.rowCount(), 4) << c.name;
        EXPECT_EQ(insertedAt, c.newRow) << c.name;
        EXPECT_EQ(model.breakpointAt(c.newRow), copied) << c.name;
    }
    // With no row to copy, the new one starts as opaque black at 0.
    ColourMapModel empty;
    empty.insertRow(-1);
    ASSERT_EQ(empty.rowCount(), 1);
    EXPECT_EQ(empty.breakpointAt(0), (ColourMapBreakpoint{Rgba{0, 0, 0, 255}, 0.0}));
}

TEST(ColourMapModelTest, TheTableBuildsACustomMapOverItsValues)
{
    ColourMapModel model;
    ColourMap shared = threePoints();
    // Preset marks are set here to show that the map built back drops them: the result is a custom
    // map with no preset name.
    shared.style = colourmapstyle::SharedPreset;
    shared.preset = u"Track";
    shared.usePresetMinMax = true;
    model.setColourMap(shared);

    // The end follows the largest value, so lowering 200 to 150 shrinks the range and moves the
    // middle point from 0.5 to 100 / 150.
    ASSERT_TRUE(model.setValue(ModelIndex(2, 0), zarn::kEditRole, Variant(150.0)));
    const ColourMap map = model.toColourMap();
    EXPECT_EQ(map.style, colourmapstyle::Custom);
    EXPECT_FALSE(map.usePresetMinMax);
    EXPECT_TRUE(map.preset.empty());
    EXPECT_EQ(map.start, 0.0);
    EXPECT_EQ(map.end, 150.0);
    ASSERT_EQ(map.breakpoints.size(), 3u);
    EXPECT_EQ(map.breakpoints[0].position, 0.0);
    EXPECT_DOUBLE_EQ(map.breakpoints[1].position, 100.0 / 150.0);
    EXPECT_EQ(map.breakpoints[2].position, 1.0);
    EXPECT_EQ(map.breakpoints[2].colour, (Rgba{0, 0, 255, 128}));

    // Out of order values come back sorted; equal ones keep table order.
    ASSERT_TRUE(model.setValue(ModelIndex(0, 0), zarn::kEditRole, Variant(150.0)));
    // The table now holds 150, 100, 150. Green at 100 comes first and sets the start; red and blue
    // tie at 150, and red stays ahead because its row is 0 and blue's is 2.
    const ColourMap sorted = model.toColourMap();
    EXPECT_EQ(sorted.start, 100.0);
    EXPECT_EQ(sorted.end, 150.0);
    ASSERT_EQ(sorted.breakpoints.size(), 3u);
    EXPECT_EQ(sorted.breakpoints[0].colour, (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(sorted.breakpoints[1].colour, (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(sorted.breakpoints[2].colour, (Rgba{0, 0, 255, 128}));
}

TEST(ColourMapModelTest, RowsOfOneValueAllSitAtTheStart)
{
    // Equal values leave a range of zero width, where scaling by (value - start) / (end - start)
    // would be 0 / 0, a NaN. Such points must get position 0 instead.
    struct Case {
        const char* name;
        std::vector<double> values;
    } cases[] = {{"one row", {40.0}}, {"three equal", {7.0, 7.0, 7.0}}, {"zero", {0.0, 0.0}}};
    for (const Case& c : cases) {
        ColourMapModel model;
        for (size_t i = 0; i < c.values.size(); ++i) {
            // Each pass appends a copy of the last row, so row i is the new one and its copied
            // value is then overwritten.
            model.insertRow(-1);
            model.setValue(ModelIndex(static_cast<int>(i), 0), zarn::kEditRole, Variant(c.values[i]));
        }
        const ColourMap map = model.toColourMap();
        EXPECT_EQ(map.start, c.values.front()) << c.name;
        EXPECT_EQ(map.end, c.values.front()) << c.name;
        ASSERT_EQ(map.breakpoints.size(), c.values.size()) << c.name;
        for (const ColourMapBreakpoint& point : map.breakpoints) {
            EXPECT_FALSE(std::isnan(point.position)) << c.name;
            EXPECT_EQ(point.position, 0.0) << c.name;
        }
    }
}

TEST(ColourMapModelTest, RemovingRowsSignalsEachAndKeepsTheLastRange)
{
    ColourMapModel model;
    model.setColourMap(threePoints());
    Counter counter;
    counter.watch(model);
    // The column of a selected cell doesn't matter, since its whole row goes, and row 9 is ignored
    // because it doesn't exist. Two rows leave, with one removal signal each but a single change
    // signal for the call.
    zarn::ModelSelection selection;
    selection.add(ModelIndex(0, 0));
    selection.add(ModelIndex(2, 1));
    selection.add(ModelIndex(9, 0));
    model.removeRows(selection);
    EXPECT_EQ(counter.removed, 2);
    EXPECT_EQ(counter.changes, 1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.breakpointAt(0).position, 100.0);

    // An empty table has no values to take a range from, so the map keeps 0 to 200 as set at the
    // beginning, not the 100 of the last remaining row.
    zarn::ModelSelection rest(ModelIndex(0, 0));
    model.removeRows(rest);
    const ColourMap map = model.toColourMap();
    EXPECT_EQ(map.style, colourmapstyle::Custom);
    EXPECT_TRUE(map.breakpoints.empty());
    EXPECT_EQ(map.start, 0.0);
    EXPECT_EQ(map.end, 200.0);
}
