// The function-table page driven as a user drives it: the table beside a
// chart whose points take equal widths, each edit one step holding the
// whole table that undo takes back with the page following, the curve in
// steps when the table does not interpolate, tables without a span, and
// pictures in both themes.

#include "ConversionPageTest.h"

#include <channels/pages/ChannelEditorPageNonLinear.h>
#include <channels/tables/FunctionTableEditorPanel.h>

#include <setup/document/SetupNode.h>
#include <setup/sensors/FunctionTable.h>

#include <opalite5/Identifiers.h>

#include "zarn/gui/wx/chart/Chart2DView.h"
#include "zarn/gui/wx/chart/ChartDataSet.h"
#include "zarn/gui/wx/chart/ChartLayer2D.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/TextEdit.h"

#include <utility>
#include <vector>

namespace nonlinearpage_test {

namespace gw = zarn::gui::wx;
using channels::ChannelEditorPageNonLinear;
using channeltest::FileBuilder;
using conversionpage_test::click;
using zarn::RCPtr;
using zarn::String;
using Points = std::vector<std::pair<double, double>>;

// A water temperature sender's table: input in ohms, output in degrees.
const Points kWater{{150, 130}, {400, 100}, {1100, 60}, {2600, 20}, {3900, -10}};

// Adds a function table item named by sensor, with one pair item per point in the order given,
// then an output channel linked to it. Empty points leave a table with no pairs, and a null source
// leaves out the second link, which is how the tests get a channel whose input axis has no title.
void functionChannel(FileBuilder& f, const char* name, const char* sensor, const Points& points, const char* source)
{
    OP5_ITEM table = f.append(f.setupItem, TID_FUNCTION, sensor);
    // Written as one byte, the width in which the stepped-curve test reads it back.
    f.set(table, VID_INTERPOLATE, uint8_t{1});
    for (const auto& [in, out] : points) {
        OP5_ITEM pair = f.append(table, TID_FT_IOPAIR, nullptr);
        f.set(pair, VID_FTI_DOUBLE, in);
        f.set(pair, VID_FTO_DOUBLE, out);
    }
    f.output(name);
    f.link(name, 65, sensor);
    if (source != nullptr)
        f.link(name, 1, source);
}

// Water on AN2 with five uneven points; Empty and Single without a source.
void functionChannels(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN2");
    functionChannel(f, "Water", "water table", kWater, "AN2");
    functionChannel(f, "Empty", "empty table", {}, nullptr);
    functionChannel(f, "Single", "single table", {{7, 3}}, nullptr);
}

// Reduces entries to plain pairs of input and output so that whole tables compare with ==. The
// comparison is exact, so test values should survive the page's text and number conversions
// unchanged.
Points pointsOf(const std::vector<FunctionTable::Entry>& entries)
{
    Points points;
    for (const FunctionTable::Entry& entry : entries)
        points.emplace_back(entry.raw.toDouble(), entry.real.toDouble());
    return points;
}

// Loads the table afresh from the setup item, so the result shows what the document holds,
// whatever the page displays.
Points storedPoints(const RCPtr<SetupItem>& sensor)
{
    FunctionTable table;
    table.load(sensor);
    return pointsOf(table.entries());
}

class NonLinearPageTest : public conversionpage_test::ConversionPageTest<ChannelEditorPageNonLinear> {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(functionChannels);
    }

    // Opens the cell's editor, types the text over it and commits it, as Enter does.
    bool typeInto(int row, int column, const char* text)
    {
        // The cast yields null when no editor opens or it is not a text field. Callers assert on
        // the false result, so a test stops there instead of comparing an unedited table.
        auto* edit = dynamic_cast<gw::TextEdit*>(page_->tableEditor()->gridEditor().grid()->editCell(row, column, true));
        if (edit == nullptr)
            return false;
        // WriteText inserts at the caret, so without this the old digits would stay and mix with
        // the new ones.
        edit->Remove(0, edit->GetLastPosition());
        edit->WriteText(wxString::FromUTF8(text));
        // Typing alone changes only the field; this call hands the text on to the grid.
        edit->TransferDataFromWindow();
        return true;
    }
    Points shownPoints() const
    {
        const auto& rows = page_->tableEditor()->rows().rows();
        return pointsOf({rows.begin(), rows.end()});
    }
    // Column 0 is the input axis, counted in row positions, and column 1 the output axis.
    const gw::ChartAxis& axis(int column) const { return *page_->chartData()->columns.at(column).axis; }
    // Draws the chart as its window does; the drawing logs and survives a failure.
    size_t paintedPoints() const
    {
        wxBitmap bitmap(page_->chartView()->GetClientSize(), 24);
        page_->chartView()->paintChart(bitmap);
        // Since a failed drawing does not throw, the number of points the layer holds afterwards
        // is the evidence that something was drawn.
        return page_->chartLayer()->points.size();
    }
};

TEST_F(NonLinearPageTest, TheTableShowsBesideAChartWhosePointsTakeEqualWidths)
{
    // Taken before bind, so a step recorded while the page fills would show up.
    const int position = history.position();
    ChannelEditorPageNonLinear& page = bind(u"Water");
    EXPECT_EQ(history.position(), position) << "showing records no step";
    EXPECT_EQ(shownPoints(), kWater);
    // Five rows sit at positions 0 to 4, hence -1 to 5.
    EXPECT_EQ(axis(0).range, (std::pair<double, double>{-1.0, 5.0})) << "one position past each end";
    EXPECT_EQ(axis(1).range, (std::pair<double, double>{-10.0, 130.0}));
    EXPECT_EQ(axis(0).title, unified(u"Water").sourceLabel());
    EXPECT_FALSE(axis(0).title.empty());
    EXPECT_EQ(axis(1).title, String(u"Water"));
    EXPECT_EQ(page.chartData()->tStart, -1.0);
    EXPECT_EQ(page.chartData()->tEnd, 5.0);
    // From -1 to 5 in steps of 0.5 makes 13 positions, both ends included.
    EXPECT_EQ(page.chartData()->tStep, 0.5);
    EXPECT_TRUE(page.chartLayer()->straightLines);
    // The axis labels its positions with inputs: rows at whole positions, a
    // tenth of the span (375) past the ends.
    ASSERT_TRUE(axis(0).labelText);
    EXPECT_EQ(axis(0).labelText(1.0), String(u"400"));
    // Halfway between row 2 (1100) and row 3 (2600): 1100 + 750 = 1850.
    EXPECT_EQ(axis(0).labelText(2.5), String(u"1850"));
    // 150 - 375 = -225; the other end gives 3900 + 375 = 4275.
    EXPECT_EQ(axis(0).labelText(-1.0), String(u"-225"));
    EXPECT_EQ(axis(0).labelText(5.0), String(u"4275"));
    EXPECT_GT(paintedPoints(), 10u);
    EXPECT_EQ(gw::queryHelpId(page.tableEditor()), "ChannelEditorPageNonLinear/tableEditor");
    EXPECT_EQ(gw::queryHelpId(page.chartView()), "ChannelEditorPageNonLinear/chart");
}

// One edit of the water table: row and column count from zero, and expected is the whole table
// afterwards, not just the changed row.
struct TableEditCase {
    const char* what;
    int row;
    int column;
    const char* text;
    Points expected;
};

TEST_F(NonLinearPageTest, EachTableEditIsOneStepHoldingTheWholeTable)
{
    Points changedRow = kWater;
    changedRow[2].second = 55;
    Points added = kWater;
    // Only the input is typed into the extra row, so its output is expected to be 0.
    added.emplace_back(5000, 0);
    const TableEditCase cases[] = {
        {"an output typed over", 2, 1, "55", changedRow},
        {"a point typed into the extra row", 5, 0, "5000", added},
    };
    ChannelEditorPageNonLinear& page = bind(u"Water");
    const RCPtr<SetupItem> sensor = unified(u"Water").sensor();
    for (const TableEditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int position = history.position();
        ASSERT_TRUE(typeInto(c.row, c.column, c.text));
        // Asserted, because without exactly one new step the undo below would take back something
        // else.
        ASSERT_EQ(history.position(), position + 1);
        EXPECT_EQ(lastStep(), "Modified non-linear scale for 'Water'");
        EXPECT_EQ(storedPoints(sensor), c.expected);
        EXPECT_EQ(page.curve().size(), c.expected.size()) << "the chart shows the new table";

        // Also resets the table for the next case, whose expected points start from the unedited
        // water table.
        history.undo();
        EXPECT_EQ(history.position(), position);
        EXPECT_EQ(storedPoints(sensor), kWater);
        EXPECT_EQ(shownPoints(), kWater) << "the page follows the undo";
        EXPECT_EQ(page.curve().size(), kWater.size());
    }
}

TEST_F(NonLinearPageTest, ATableThatDoesNotInterpolateIsDrawnInSteps)
{
    ChannelEditorPageNonLinear& page = bind(u"Water");
    const RCPtr<SetupItem> sensor = unified(u"Water").sensor();
    click(*page.tableEditor()->interpolateBox());
    EXPECT_EQ(lastStep(), "Modified non-linear scale for 'Water'");
    // Starts at 1, so a read that left it untouched could not pass for the cleared flag.
    uint8_t interpolate = 1;
    ASSERT_TRUE(sensor->getValue(VID_INTERPOLATE, &interpolate, 1));
    EXPECT_EQ(interpolate, 0);
    EXPECT_FALSE(page.chartLayer()->straightLines);
    // In steps, a position takes the output of the nearest row, and a half goes up: 2.5 gives row
    // 3 and 2.4 gives row 2. Interpolating between 60 and 20 would give 40 and 44 instead.
    EXPECT_EQ(page.curve().outputAt(2.5), 20.0) << "row 3";
    EXPECT_EQ(page.curve().outputAt(2.4), 60.0) << "row 2";
    EXPECT_GT(paintedPoints(), 10u);

    // One undo must bring back both the straight lines and the ticked box, as both follow the
    // stored flag.
    history.undo();
    EXPECT_TRUE(page.chartLayer()->straightLines);
    EXPECT_TRUE(page.tableEditor()->interpolateBox()->GetValue());
}

TEST_F(NonLinearPageTest, TablesWithoutASpanShowWithoutFailing)
{
    struct Case {
        const char16_t* channel;
        Points points;
        std::pair<double, double> outputs;
    };
    // With no span the output range collapses to a single value: the only point's output, 3, or 0
    // when there are no points.
    const Case cases[] = {{u"Empty", {}, {0.0, 0.0}}, {u"Single", {{7, 3}}, {3.0, 3.0}}};
    const int position = history.position();
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.channel)));
        ChannelEditorPageNonLinear& page = bind(c.channel);
        EXPECT_EQ(shownPoints(), c.points);
        // The margin is a tenth of the input span, so no span means no margin.
        EXPECT_EQ(page.curve().margin(), 0.0);
        // A single row at position 0 gives -1 to 1, and an empty table is given the same range as
        // if it had one row.
        EXPECT_EQ(axis(0).range, (std::pair<double, double>{-1.0, 1.0}));
        EXPECT_EQ(axis(1).range, c.outputs);
        EXPECT_TRUE(axis(0).title.empty()) << "no primary source, no input title";
        EXPECT_EQ(axis(0).labelText(-1.0), axis(0).labelText(1.0)) << "off the table every position is the row's input";
        const size_t points = paintedPoints();
        if (c.points.empty())
            EXPECT_EQ(points, 0u) << "an empty table draws nothing";
        else
            EXPECT_GT(points, 0u);
    }
    // Checked once after both channels, so neither binding may have recorded a step.
    EXPECT_EQ(history.position(), position);
}

TEST_F(NonLinearPageTest, PicturesInBothThemes)
{
    savePictures("ChannelEditorPageNonLinear", u"Water", wxSize(760, 360));
}

} // namespace nonlinearpage_test
