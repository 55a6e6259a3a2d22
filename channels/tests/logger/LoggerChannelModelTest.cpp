// The logger grid's model over a real setup: its two columns (headers, ids,
// width samples, tips), the rate texts and sort codes, the channel icon in
// both themes, sorting by rate code, the rate choices and the arrow of the
// one selected row's rate cell, seen in a grid in both themes.

#include "LoggerDocument.h"
#include "../view/ProgramIcons.h"

#include <channels/logger/LogRates.h>
#include <channels/logger/LoggerChannelModel.h>

#include <opalite5/Identifiers.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace loggermodeltest {

using channels::LoggerChannel;
using channels::LoggerChannelModel;
using channels::LoggerChannelModelTraits;
using loggertest::FileBuilder;
using zarn::ModelIndex;
using zarn::String;

// The model is filled from a real document through loggable() and then questioned at three levels.
// Most tests ask it directly for texts, sort codes, icons and header values by row and column. One
// calls the rate cell's drawing function on a bitmap and looks for the arrow's colour, and the
// last puts the model into a live grid and saves a picture in each theme. The model does not know
// the selection itself: the traits' selectionCount callback has to supply the number of selected
// rows.
class LoggerChannelModelTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base class's one of the same name, so GoogleTest would not run
        // that one unless it is called here.
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(
            [](FileBuilder& f) {
                // The additions go on top of the shared sample. AN5 gets code 40, which has no
                // name and has to show as not logged. AN4 gets code 0, which is the fastest rate
                // and must not be taken for a missing one.
                loggertest::loggerChannels(f);
                f.append(f.setupItem, TID_SOURCE, "AN5");
                loggertest::rate(f, "AN5", 40);
                loggertest::rate(f, "AN4", 0);
            },
            loggertest::kLoggingFile);
    }
    std::vector<LoggerChannel> loggable() const
    {
        std::vector<LoggerChannel> list;
        for (size_t i = 0; i < channels->size(); ++i) {
            LoggerChannel entry = LoggerChannel::fromChannel(zarn::GuardedPtr<Channel>(channels->at(i)));
            if (!entry.isEmpty())
                list.push_back(entry);
        }
        return list;
    }
    std::string cell(const LoggerChannelModel& model, int row, int column, int role = zarn::kDisplayRole) const
    {
        return zarn::toUtf8(model.text(ModelIndex(row, column), role));
    }
    // Returns -1 for a name without a row, so callers check the result before using it as an
    // index.
    int rowOf(const LoggerChannelModel& model, const char* name) const
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (cell(model, row, 0) == name)
                return row;
        return -1;
    }
    // Pixels of the colour in the cell's right quarter.
    static int colouredPixels(const wxBitmap& bitmap, const wxRect& cell, const wxColour& colour)
    {
        const wxImage image = bitmap.ConvertToImage();
        int found = 0;
        // GetBottom and GetRight are the last coordinates inside the rectangle, so the loops leave
        // out the final row and column. For the 96 by 20 cell used below they cover x from 72 to
        // 94 and y from 0 to 18.
        for (int y = cell.y; y < cell.GetBottom(); ++y)
            for (int x = cell.x + cell.width * 3 / 4; x < cell.GetRight(); ++x)
                if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                    image.GetBlue(x, y) == colour.Blue())
                    ++found;
        return found;
    }
};

TEST_F(LoggerChannelModelTest, TwoColumnsWithTheirSamplesIdsAndTips)
{
    LoggerChannelModel model;
    struct Column {
        const char* header;
        const char* sample;
        int id;
        const char* help;
    };
    const std::vector<Column> expected{{"Channel", "Longish Channel Name", 0, "LoggerChannelModel/Channel"},
                                       {"Log Rate", "9999 Seconds", 1, "LoggerChannelModel/Rate"}};
    ASSERT_EQ(model.columnCount(ModelIndex::invalid()), 2);
    for (int c = 0; c < 2; ++c) {
        const Column& e = expected[static_cast<size_t>(c)];
        EXPECT_EQ(zarn::toUtf8(model.columnHeaderText(c, ModelIndex::invalid())), e.header);
        EXPECT_EQ(zarn::toUtf8(model.traits().columns[static_cast<size_t>(c)].widthSample), e.sample);
        EXPECT_EQ(model.columnHeaderValue(ModelIndex(0, c), zarn::kAlignmentRole).toInt(), e.id);
        // The tip is compared with the help registry's entry, so rewording the tip there needs no
        // change here.
        EXPECT_EQ(model.columnHeaderValue(ModelIndex(0, c), zarn::kToolTipRole).toString(),
                  zarn::gui::wx::helpId(e.help).tip);
    }
    EXPECT_TRUE(model.traits().columns[0].hasIcon);
    EXPECT_FALSE(model.traits().columns[1].hasIcon);
    EXPECT_FALSE(model.traits().columns[0].drawFn);
    EXPECT_TRUE(model.traits().columns[1].drawFn);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(LoggerChannelModelTest, RowsShowNameRateCodeAndIcon)
{
    LoggerChannelModel model;
    model.setChannels(loggable());
    struct Row {
        const char* name;
        const char* rate;
        int code;
    };
    // AN5's stored 40 arrives as 255, and AN4's 0 as 1kHz.
    for (const Row& r : {Row{"AN1", "100Hz", 3}, Row{"AN2", "10Hz", 6}, Row{"AN3", "-", 255}, Row{"AN4", "1kHz", 0},
                         Row{"AN5", "-", 255}, Row{"Sum", "10Hz", 6}, Row{"Half", "-", 255}}) {
        const int row = rowOf(model, r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(cell(model, row, 1), r.rate) << r.name;
        // Sorting needs the number: as text, "100Hz", "10Hz" and "1kHz" would not line up by
        // speed.
        const zarn::Variant code = model.value(ModelIndex(row, 1), zarn::kSortRole);
        EXPECT_EQ(code.type(), zarn::Variant::TypeInt) << r.name;
        EXPECT_EQ(code.toInt(), r.code) << r.name;
        // The name column answers nothing for the sort role, yet it can still be sorted, as the
        // sorting test shows.
        EXPECT_TRUE(model.value(ModelIndex(row, 0), zarn::kSortRole).isEmpty());
        const zarn::gui::wx::IconSourceRef icon =
            zarn::gui::wx::toIconSourceRef(model.value(ModelIndex(row, 0), zarn::kIconRole));
        EXPECT_TRUE(icon) << r.name;
        EXPECT_EQ(zarn::toUtf8(icon.name()), "log-channel.png");
        EXPECT_EQ(model.flags(ModelIndex(row, 1)), zarn::kDefaultModelFlags);
        // A column the traits do not declare answers the default flags too.
        EXPECT_EQ(model.flags(ModelIndex(row, 5)), zarn::kDefaultModelFlags);
    }
    EXPECT_TRUE(model.createRenderer());
    EXPECT_EQ(rowOf(model, "Loop A"), -1);
    EXPECT_EQ(rowOf(model, "Choice"), -1);
}

TEST_F(LoggerChannelModelTest, TheRateColumnSortsByCode)
{
    LoggerChannelModel model;
    model.setChannels(loggable());
    std::deque<int> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.push_back(row);
    // The sort rearranges the row numbers in rows and leaves the model's own order alone, so
    // results are read through rows. Ascending codes run from fastest to slowest, with the 255 of
    // unlogged channels at the end.
    model.sort(nullptr, zarn::ModelSortRows(rows), LoggerChannelModelTraits::kRate, zarn::ModelSortMode::Ascending);
    std::vector<int> codes;
    for (int row : rows)
        codes.push_back(model.value(ModelIndex(row, 1), zarn::kSortRole).toInt());
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_EQ(cell(model, rows.front(), 1), "1kHz");
    EXPECT_EQ(cell(model, rows.back(), 1), "-");
    // The name column compares the names ignoring case.
    model.sort(nullptr, zarn::ModelSortRows(rows), LoggerChannelModelTraits::kChannel, zarn::ModelSortMode::Descending);
    EXPECT_EQ(cell(model, rows.front(), 0), "Sum");
}

TEST_F(LoggerChannelModelTest, TheRateMenuOffersElevenRates)
{
    std::vector<std::string> texts;
    for (const auto& choice : LoggerChannelModel::rateChoices().choices)
        texts.push_back(zarn::toUtf8(choice.text));
    EXPECT_EQ(texts, (std::vector<std::string>{"1kHz", "500Hz", "200Hz", "100Hz", "50Hz", "20Hz", "10Hz", "5Hz", "2Hz",
                                               "1Hz", "-"}));
    // Comparing addresses shows that the menu uses the logger's own choices and not a second list
    // that could drift apart from them.
    EXPECT_EQ(&LoggerChannelModel::rateChoices(), &channels::logRateChoices());
}

TEST_F(LoggerChannelModelTest, TheArrowShowsOnTheOneSelectedRowsRateCell)
{
    LoggerChannelModel model;
    model.setChannels(loggable());
    int selected = 1;
    // Captured by reference, so changing selected in the loop is enough for the model to see a new
    // count.
    model.traits().selectionCount = [&] { return selected; };
    const wxRect cellRect(0, 0, 96, 20);
    // The arrow is recognised by this colour, which is asked of the system because it depends on
    // the theme.
    const wxColour highlight = zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::Highlight);
    struct Case {
        const char* what;
        unsigned state;
        int rows;
        bool drawn;
        bool arrow;
    };
    for (const Case& c : {Case{"selected, alone", zarn::gui::wx::kCellSelected, 1, true, true},
                          Case{"selected, one of two", zarn::gui::wx::kCellSelected, 2, true, false},
                          Case{"not selected", 0, 1, false, false}}) {
        selected = c.rows;
        wxBitmap bitmap(cellRect.GetSize(), 24);
        wxMemoryDC dc(bitmap);
        // Cleared to white first, so that highlight pixels can only come from the drawing call.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        zarn::gui::wx::GridCellRenderInfo info(nullptr, &dc);
        info.cellRect = info.rect = cellRect;
        info.state = c.state;
        zarn::FieldTraitsDrawParams params;
        params.model = &model;
        params.index = ModelIndex(0, 1);
        params.info = &info;
        // The result and the arrow are separate: with two rows selected the cell is still reported
        // as drawn, only without the arrow.
        EXPECT_EQ(model.traits().drawRateCell(model.item(0), params), c.drawn) << c.what;
        // A bitmap has to be released from the memory DC before its pixels are read.
        dc.SelectObject(wxNullBitmap);
        EXPECT_EQ(colouredPixels(bitmap, cellRect, highlight) > 0, c.arrow) << c.what;
    }
}

TEST_F(LoggerChannelModelTest, AGridShowsTheRowsInBothThemes)
{
    for (bool dark : {false, true}) {
        // Declared first in the loop body, so the theme outlives the model and covers everything
        // created and painted in this round.
        zarn::test::ScopedTheme theme(dark);
        LoggerChannelModel model;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "logger", zarn::test::inputAreaFor(wxSize(320, 260)), wxSize(320, 260));
        auto* grid = new zarn::gui::wx::ModelGridAuto(frame, wxHSCROLL | wxVSCROLL | wxBORDER_THEME);
        // Counts distinct rows, not cells: the selection made below has two cells but counts as
        // one row, which is the condition for the arrow.
        model.traits().selectionCount = [grid] { return static_cast<int>(grid->selection().uniqueRows().size()); };
        const zarn::gui::wx::GridCellRendererPtr renderer = model.createRenderer();
        grid->setCellRenderer(renderer);
        grid->setModel(&model);
        // The channels are set after the grid has taken the model, so the rows must reach a grid
        // that started out empty.
        model.setChannels(loggable());
        model.traits().setDefaultColumnWidths(*grid);
        frame->Show();
        zarn::ModelSelection one;
        one.add(ModelIndex(0, 0));
        one.add(ModelIndex(0, 1));
        grid->select(one);
        // Handles the waiting events, including paints, before the picture is taken.
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*grid, dark ? "LoggerChannelGrid-dark" : "LoggerChannelGrid"));
        // The model is a local that ends with this round, so the grid must let go of it first.
        // Destroy puts off deleting a frame, and the last drainEvents gives that deletion its
        // chance while the model and the theme still exist.
        grid->setModel(nullptr);
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace loggermodeltest
