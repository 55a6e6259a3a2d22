// The palette's rows without a window: one sample gauge per kind of the
// display, in the display's order, made in a private document, each kind
// announced in the log before it is added.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>

#include "design/GaugeListModel.h"
#include "document/DocumentParts.h"
#include "zarn/base/Logger.h"

namespace {

using vantic::design::GaugeListModel;

// Fills a GaugeListModel either from a bare list of codes through fillFor or from a whole setup
// through setSetup, then compares its rows with the codes that GaugeModel::makesGauge lets
// through. The helper codes() reads the rows back as a vector, so order, gaps and extra rows all
// show in one comparison. The other tests watch the private sample document, the model's change
// signals, the role texts and the log. Each test makes its own model, while the fixture's parts_
// stands for the whole test body.
constexpr uint16_t kDisplay = 12;

// Writes into a vector owned by the test, not into one of its own, so the lines can still be read
// after destroyLogger has ended the logger that owns this policy. The vector must outlive that
// logger.
class LineCapture : public zarn::logging::LoggerPolicy {
public:
    explicit LineCapture(std::vector<std::string>& lines) : lines_(lines) {}
    void write(const std::string& line) override { lines_.push_back(line); }
    void flush() override {}

private:
    std::vector<std::string>& lines_;
};

class GaugeListModelTest : public ::testing::Test {
protected:
    static std::vector<uint16_t> codes(const GaugeListModel& model)
    {
        std::vector<uint16_t> out;
        for (int row = 0; row < model.rowCount(zarn::ModelIndex::invalid()); ++row)
            out.push_back(model.typeCode(row));
        return out;
    }

    // New setups get their pages.
    DocumentParts parts_;
};

TEST_F(GaugeListModelTest, KindsComeInTheDisplaysOrderAndUnknownCodesAreLeftOut)
{
    struct Case {
        std::vector<uint16_t> listed;
        std::vector<uint16_t> shown;
    };
    // {12, 7, 6} shows that rows follow the list and are not sorted. In the list of seven codes,
    // 250, 10, 16 and 17 drop out and 6, 9 and 12 close up without blank rows.
    const Case cases[] = {
        {{6, 7, 12}, {6, 7, 12}},
        {{12, 7, 6}, {12, 7, 6}},
        // Codes without a class, and the two page codes that make no gauge.
        {{250}, {}},
        {{17}, {}},
        {{6, 250, 10, 16, 17, 9, 12}, {6, 9, 12}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        GaugeListModel model;
        model.fillFor(kDisplay, c.listed);
        EXPECT_EQ(codes(model), c.shown) << c.listed.size();
    }
}

TEST_F(GaugeListModelTest, ASetupGivesEveryKindItsDisplaySupports)
{
    const std::shared_ptr<SetupModel> setup = SetupModel::createNew(kDisplay);
    std::vector<uint16_t> expected;
    for (const uint16_t code : setup->supportedGaugeTypes())
        if (GaugeModel::makesGauge(code))
            expected.push_back(code);
    // Without this floor, a setup that supports nothing would compare two empty lists and pass.
    ASSERT_GT(expected.size(), 5u);
    Screen& screen = dynamic_cast<Screen&>(setup->screen());
    // Goes through every page id, so a sample gauge added to any page of the user's screen changes
    // the result.
    const auto pageSizes = [](Screen& of) {
        std::vector<size_t> sizes;
        for (const uint16_t id : of.pageIds())
            sizes.push_back(of.page(id)->gaugeModel().size());
        return sizes;
    };
    const std::vector<size_t> before = pageSizes(screen);
    // A new page may bring gauges of its own. Their number is read from an untouched setup, so the
    // later check counts only the samples: with 2 gauges on a plain page and 8 kinds, page 1 must
    // hold 10.
    const size_t plain = dynamic_cast<Screen&>(SetupModel::createNew(kDisplay)->screen()).page(1)->gaugeModel().size();
    GaugeListModel model;
    model.setSetup(setup);
    EXPECT_EQ(codes(model), expected);
    // The samples live in the private document, never in the user's.
    ASSERT_NE(model.sampleSetup(), nullptr);
    // Compares the pointers: the sample document has to be another object, not the user's setup
    // shared.
    EXPECT_NE(model.sampleSetup(), setup);
    EXPECT_EQ(pageSizes(screen), before);
    Screen& samples = dynamic_cast<Screen&>(model.sampleSetup()->screen());
    EXPECT_EQ(samples.page(1)->gaugeModel().size(), plain + expected.size());

    // No setup: no rows and no private document.
    model.setSetup(nullptr);
    EXPECT_EQ(model.rowCount(zarn::ModelIndex::invalid()), 0);
    EXPECT_EQ(model.sampleSetup(), nullptr);
}

TEST_F(GaugeListModelTest, TheSameSetupTwiceDoesNotRebuild)
{
    const std::shared_ptr<SetupModel> setup = SetupModel::createNew(kDisplay);
    GaugeListModel model;
    model.setSetup(setup);
    // This shared pointer keeps the first sample document alive to the end of the test, so the
    // rebuilt one cannot get the same address and make the last comparison fail by chance.
    const auto sample = model.sampleSetup();
    const auto first = model.item(0);
    int changes = 0;
    // Connected only after the first fill, so the counter starts with the second setSetup.
    // Insertions, removals and resets all count, because a rebuild may announce itself through any
    // of them.
    model.rowsInserted.connect([&](const zarn::ModelIndex&, int, int) { ++changes; });
    model.rowsRemoved.connect([&](const zarn::ModelIndex&, int, int) { ++changes; });
    model.reset.connect([&] { ++changes; });
    model.setSetup(setup);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model.sampleSetup(), sample);
    EXPECT_EQ(model.item(0), first);
    // Another setup rebuilds.
    model.setSetup(SetupModel::createNew(kDisplay));
    EXPECT_GT(changes, 0);
    EXPECT_NE(model.sampleSetup(), sample);
}

TEST_F(GaugeListModelTest, RowsNameTheKindAndTellItsHelp)
{
    GaugeListModel model;
    model.fillFor(kDisplay, {6, 12});
    ASSERT_EQ(model.rowCount(zarn::ModelIndex::invalid()), 2);
    for (int row = 0; row < 2; ++row) {
        const Gauge& gauge = *model.item(row)->gauge;
        const zarn::ModelIndex index = model.index(row, 0, zarn::ModelIndex::invalid());
        EXPECT_EQ(model.text(index, zarn::kDisplayRole), gauge.classTitle());
        EXPECT_FALSE(model.text(index, zarn::kDisplayRole).empty());
        EXPECT_EQ(model.text(index, zarn::kToolTipRole), gauge.classTip());
        EXPECT_TRUE(model.text(index, zarn::kDescriptionRole).empty());
    }
    // Rows -1 and 2 lie just outside the two rows; both answer code 0.
    EXPECT_EQ(model.typeCode(-1), 0);
    EXPECT_EQ(model.typeCode(2), 0);
}

TEST_F(GaugeListModelTest, EachKindIsLoggedBeforeItIsAdded)
{
    std::vector<std::string> lines;
    zarn::logging::setLogger(std::make_unique<zarn::logging::Logger>(std::make_unique<LineCapture>(lines)));
    GaugeListModel model;
    std::vector<int> rowsAtLine;
    model.rowsInserted.connect([&](const zarn::ModelIndex&, int, int) { rowsAtLine.push_back(int(lines.size())); });
    model.fillFor(kDisplay, {6, 250, 12});
    zarn::logging::destroyLogger();

    std::vector<std::string> added;
    for (const std::string& line : lines)
        if (line.find("GaugeListModel::addGauge: ") != std::string::npos)
            added.push_back(line);
    // Three lines for two rows: 250 is logged although it gives no row.
    ASSERT_EQ(added.size(), 3u);
    const char* tails[] = {"<Info> :GaugeListModel::addGauge: 6", "<Info> :GaugeListModel::addGauge: 250",
                           "<Info> :GaugeListModel::addGauge: 12"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string tail = tails[i];
        ASSERT_GE(added[i].size(), tail.size());
        // Only the end of the line is compared, so whatever the logger puts in front of the level
        // does not matter.
        EXPECT_EQ(added[i].substr(added[i].size() - tail.size()), tail);
    }
    // The line of a kind is written before its row comes.
    ASSERT_EQ(rowsAtLine.size(), 2u);
    // Finds the position in lines of the addGauge line with the given number, counted from 0. seen
    // grows only on matching lines, because && skips the increment for the others.
    const auto lineOf = [&](size_t which) {
        size_t seen = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("GaugeListModel::addGauge: ") != std::string::npos && seen++ == which)
                return int(i);
        return -1;
    };
    EXPECT_GT(rowsAtLine[0], lineOf(0));
    // A count is compared with a position here: the first row came no later than just before the
    // line of 250. With the three lines at 0, 1 and 2 the counts are 1 and 3, and 1 > 0, 1 < 2 and
    // 3 > 2 all hold.
    EXPECT_LT(rowsAtLine[0], lineOf(1) + 1);
    EXPECT_GT(rowsAtLine[1], lineOf(2));
}

} // namespace
