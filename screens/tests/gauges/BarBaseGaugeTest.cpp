/*
 * Exercises what the four bar gauges VT, HT, VS and HS share: loading, edits with their undo
 * steps, property rows, placement, checks and saving. Edits go through setters that keep the end
 * above the start and the segment size within limits tied to the range, and that record a change
 * and its corrections as a single undo step. A value that cannot be taken is refused with an
 * exception before anything changes. The tests compare the gauge's own values with those stored in
 * its setup item, since the two must stay in step.
 */
#include "BarGaugeTestSetup.h"

#include <screens/gauges/GaugeFactory.h>

#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/property/PropertyError.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace bartest;
using gaugetest::u8;

namespace {

constexpr double kBarNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kBarInf = std::numeric_limits<double>::infinity();

// Wraps a function as a check algorithm, so that a single gauge's check can be run through the
// model's runAlgorithm. The function may capture locals by reference, so the object must not
// outlive the scope that made it.
class BarCheckRun : public SetupCheckAlgorithm {
public:
    explicit BarCheckRun(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

// Gives the refusal's message, or "accepted" if the edit went through, so that both outcomes fit
// in one table column. Other kinds of exception pass through and fail the test.
std::string barRefusal(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const zarn::PropertyError& error) {
        return error.what();
    }
    return "accepted";
}

// Adds nothing to its base; it only gives these tests a suite name of their own.
class BarBaseGaugeTest : public BarSetupTest {};

} // namespace

TEST_F(BarBaseGaugeTest, FactoryMakesEachKindWithItsIdentity)
{
    struct Case {
        const char* gauge;
        uint16_t code;
        const char* key;
        const char* icon;
        GaugeSize size;
        const char* tip;
    };
    for (const Case& c : {Case{"VT", 1, "gaugeClass/VTBar", "gauge-bar-vt", {40, 100}, "Vertical triangular bar gauge"},
                          Case{"HT", 2, "gaugeClass/HTBar", "gauge-bar-ht", {100, 40}, "Horizontal triangular bar gauge"},
                          Case{"VS", 3, "gaugeClass/VSBar", "gauge-bar-vs", {40, 100}, "Vertical square bar gauge"},
                          Case{"HS", 4, "gaugeClass/HSBar", "gauge-bar-hs", {100, 40}, "Horizontal square bar gauge"}}) {
        SCOPED_TRACE(c.gauge);
        BarBaseGauge& gauge = bar(c.gauge);
        EXPECT_EQ(gauge.typeCode(), c.code);
        EXPECT_EQ(gauge.classKey(), c.key);
        // The size suffix goes between the icon's base name and its extension, giving for example
        // gauge-bar-vt.16x16.png.
        EXPECT_EQ(gauge.iconName(zarn::String(u".16x16")), std::string(c.icon) + ".16x16.png");
        EXPECT_EQ(gauge.svgIcon(), std::string(c.icon) + ".svg");
        EXPECT_EQ(gauge.defaultSize(), c.size);
        EXPECT_EQ(u8(gauge.kindName()), std::string(c.gauge) + "Bar");
        EXPECT_EQ(u8(gauge.classTitle()), std::string(c.gauge) + " Bar");
        EXPECT_EQ(u8(gauge.classTip()), c.tip);
        const GaugeFactory::Row* row = GaugeFactory::findRow(c.code);
        // Stops before the row is read, since findRow can return null.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->classKey, c.key);
        EXPECT_EQ(row->iconBase, c.icon);
    }
}

TEST_F(BarBaseGaugeTest, LoadReadsStoredValuesAndTakesPageColoursForMissingOnes)
{
    // The expected VT colours are the page's, because this gauge stores none; VS below has its own
    // stored ones.
    BarBaseGauge& vt = bar("VT");
    EXPECT_EQ(vt.startValue(), 0.0);
    EXPECT_EQ(vt.endValue(), 100.0);
    EXPECT_EQ(vt.segmentSize(), 20.0);
    EXPECT_EQ(vt.lineColour(), (zarn::Rgba{0x33, 0x33, 0x33, 255}));
    EXPECT_EQ(vt.backgroundColour(), (zarn::Rgba{0x20, 0x20, 0x20, 255}));
    EXPECT_TRUE(vt.separators());
    EXPECT_FALSE(vt.squareMode());

    BarBaseGauge& vs = bar("VS");
    EXPECT_EQ(vs.lineColour(), (zarn::Rgba{10, 20, 30, 255}));
    EXPECT_EQ(vs.backgroundColour(), (zarn::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(vs.fillColour(), (zarn::Rgba{200, 100, 50, 255}));
    EXPECT_TRUE(vs.squareMode());

    // Kept as stored: the next edit puts it right.
    EXPECT_EQ(bar("HS").segmentSize(), 0.0);
    EXPECT_FALSE(bar("HS").hasDrawableRange());
}

TEST_F(BarBaseGaugeTest, RangeEditsKeepTheEndAboveTheStartInOneStep)
{
    BarBaseGauge& gauge = bar("VT");
    gauge.setStartValue(5);
    gauge.setEndValue(10);
    gauge.setSegmentSize(1);
    // Counted after the three preparing edits, so that only the edit under test adds to it.
    const std::size_t before = steps();
    // The new end equals the start, so the start is pushed to one below it: 5 - 1 = 4.
    gauge.setEndValue(5);
    EXPECT_EQ(gauge.startValue(), 4.0);
    EXPECT_EQ(gauge.endValue(), 5.0);
    // The moved start belongs to the same step as the end; as two steps, one undo would leave a
    // range nobody chose.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stored<double>(gauge, VID_MIN, 0), 4.0);

    gauge.setEndValue(10);
    // In the other direction the start wins and the end moves to 12 + 1 = 13.
    gauge.setStartValue(12);
    EXPECT_EQ(gauge.startValue(), 12.0);
    EXPECT_EQ(gauge.endValue(), 13.0);

    // A single undo takes back both the start and the end it pushed along.
    history.undo();
    EXPECT_EQ(gauge.startValue(), 4.0);
    EXPECT_EQ(gauge.endValue(), 10.0);
}

TEST_F(BarBaseGaugeTest, SegmentSizeFollowsTheRange)
{
    BarBaseGauge& gauge = bar("VT");
    gauge.setStartValue(0);
    gauge.setEndValue(10);
    gauge.setSegmentSize(1);
    // The segment size may not fall below a hundredth of the range, so 1 is raised to 1000 / 100 =
    // 10.
    gauge.setEndValue(1000);
    EXPECT_EQ(gauge.segmentSize(), 10.0);
    // Nor may it exceed half the range, so the 10 from the step before is lowered to 15 / 2 = 7.5.
    gauge.setEndValue(15);
    EXPECT_EQ(gauge.segmentSize(), 7.5);
    EXPECT_EQ(stored<double>(gauge, VID_GRATICULE_SIZE, 0), 7.5);
}

TEST_F(BarBaseGaugeTest, RefusedValuesChangeNothing)
{
    BarBaseGauge& gauge = bar("VT");
    gauge.setStartValue(0);
    gauge.setEndValue(10);
    gauge.setSegmentSize(1);
    struct Case {
        const char* name;
        std::function<void(BarBaseGauge&)> edit;
        const char* error;
    };
    // The order of the rows matters, because they all edit the same gauge. The accepted edit
    // leaves the end at the largest double, and only then does a start at the lowest double make
    // the difference overflow to infinity. NaN as a segment size gets the "greater than zero"
    // message, as no comparison with NaN holds. With a range of 10 the smallest size is 0.1, so
    // 0.05 is too small.
    const Case cases[] = {
        {"segment 0", [](BarBaseGauge& g) { g.setSegmentSize(0); }, "The graticule size must be greater than zero."},
        {"segment -1", [](BarBaseGauge& g) { g.setSegmentSize(-1); }, "The graticule size must be greater than zero."},
        {"segment 0.05", [](BarBaseGauge& g) { g.setSegmentSize(0.05); }, "The graticule size is too small."},
        {"segment NaN", [](BarBaseGauge& g) { g.setSegmentSize(kBarNaN); },
         "The graticule size must be greater than zero."},
        {"segment infinite", [](BarBaseGauge& g) { g.setSegmentSize(kBarInf); }, "The value must be a finite number."},
        {"start NaN", [](BarBaseGauge& g) { g.setStartValue(kBarNaN); }, "The value must be a finite number."},
        {"start -infinite", [](BarBaseGauge& g) { g.setStartValue(-kBarInf); }, "The value must be a finite number."},
        {"end NaN", [](BarBaseGauge& g) { g.setEndValue(kBarNaN); }, "The value must be a finite number."},
        {"end infinite", [](BarBaseGauge& g) { g.setEndValue(kBarInf); }, "The value must be a finite number."},
        {"end beyond doubles", [](BarBaseGauge& g) { g.setEndValue(std::numeric_limits<double>::max()); },
         "accepted"},
        {"range beyond doubles",
         [](BarBaseGauge& g) { g.setStartValue(-std::numeric_limits<double>::max()); },
         "The value must be a finite number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = steps();
        const double start = gauge.startValue();
        const double end = gauge.endValue();
        const double segment = gauge.segmentSize();
        // The edit runs inside barRefusal, so an exception becomes text and the state can still be
        // compared afterwards.
        EXPECT_EQ(barRefusal([&] { c.edit(gauge); }), c.error);
        if (std::string(c.error) == "accepted")
            continue;
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(gauge.startValue(), start);
        EXPECT_EQ(gauge.endValue(), end);
        EXPECT_EQ(gauge.segmentSize(), segment);
        EXPECT_EQ(stored<double>(gauge, VID_GRATICULE_SIZE, -1), segment);
    }
    // Brings back the range of 10 after the loop left a huge end; 0.1 is exactly a hundredth of
    // it, which shows that the limit itself is allowed.
    gauge.setEndValue(10);
    EXPECT_EQ(barRefusal([&] { gauge.setSegmentSize(0.1); }), "accepted");
    EXPECT_EQ(gauge.segmentSize(), 0.1);
}

TEST_F(BarBaseGaugeTest, SwitchesAndColoursAreOneStepEachAndEqualValuesNone)
{
    BarBaseGauge& gauge = bar("VT");
    struct Case {
        const char* name;
        std::function<void(BarBaseGauge&)> edit;
        uint16_t vid;
    };
    // Every value here must differ from the one VT loads with, or the first edit would record no
    // step.
    const Case cases[] = {
        {"separators", [](BarBaseGauge& g) { g.setSeparators(false); }, VID_SEPARATOR},
        {"square mode", [](BarBaseGauge& g) { g.setSquareMode(true); }, VID_SQUARE_TACHO},
        {"line", [](BarBaseGauge& g) { g.setLineColour({1, 2, 3, 255}); }, VID_LINE_RGB},
        {"background", [](BarBaseGauge& g) { g.setBackgroundColour({4, 5, 6, 255}); }, VID_BK_RGB},
        {"fill", [](BarBaseGauge& g) { g.setFillColour({7, 8, 9, 255}); }, VID_FILL_RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = steps();
        c.edit(gauge);
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(u8(lastStepText()), "Gauge Property Change");
        // A colour taken from the page has no stored value at first, so the edit has to create one
        // in the item.
        EXPECT_TRUE(gauge.item()->hasValue(c.vid));
        before = steps();
        // Repeating the edit with the same value must leave the history alone.
        c.edit(gauge);
        EXPECT_EQ(steps(), before);
    }
}

TEST_F(BarBaseGaugeTest, AdjustFunctionHasTheLastWord)
{
    BarBaseGauge& gauge = bar("VT");
    // The function receives the value about to be set, and what it returns is what the gauge keeps
    // and stores.
    gauge.setSquareModeAdjust([](const bool&) { return false; });
    const std::size_t before = steps();
    gauge.setSquareMode(true);
    EXPECT_FALSE(gauge.squareMode());
    EXPECT_EQ(stored<uint8_t>(gauge, VID_SQUARE_TACHO, 9), 0);
    // The step is recorded even though the adjusted value equals the one the gauge loaded with.
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(BarBaseGaugeTest, PropertyEditIsOneLabelledStep)
{
    BarBaseGauge& gauge = bar("VT");
    // Finds a property by its key and throws if there is none, so a renamed key fails with its
    // name instead of a null pointer.
    auto property = [&](const char* key) -> zarn::PropertyPtr {
        for (const auto& row : gauge.properties().flatList().rows())
            if (u8(row->property->key()) == key)
                return row->property;
        throw std::runtime_error(std::string("no property ") + key);
    };
    std::size_t before = steps();
    // 200 lies above the old end of 100, so the end moves to 201. The range is then 1, which caps
    // the segment size at 0.5. All three changes share one step, labelled with the edit the user
    // made.
    property("gauge/startValue")->setValueText(zarn::String(u"200"));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(u8(lastStepText()), "Set Start to 200");
    EXPECT_EQ(gauge.endValue(), 201.0);
    EXPECT_EQ(gauge.segmentSize(), 0.5);
    history.undo();
    EXPECT_EQ(gauge.startValue(), 0.0);
    EXPECT_EQ(gauge.endValue(), 100.0);
    EXPECT_EQ(gauge.segmentSize(), 20.0);

    before = steps();
    // The end is already 100, so the edit must not add an empty step.
    property("gauge/endValue")->setValueText(zarn::String(u"100"));
    EXPECT_EQ(steps(), before);

    // The editor shows the refusal; the value stays.
    barRefusal([&] { property("gauge/segmentSize")->setValueText(zarn::String(u"0")); });
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(gauge.segmentSize(), 20.0);
}

TEST_F(BarBaseGaugeTest, InputIsChosenByNameAmongNumericOutputs)
{
    BarBaseGauge& vs = bar("VS");
    ASSERT_FALSE(vs.inputChannel());
    zarn::PropertyPtr input;
    for (const auto& row : vs.properties().flatList().rows())
        if (u8(row->property->key()) == "gauge/input")
            input = row->property;
    // Without this check a missing row would leave a null property to be dereferenced below.
    ASSERT_TRUE(input);
    const std::size_t before = steps();
    // The typed text is matched against the names of the channels, and a match links the channel
    // itself.
    input->setValueText(zarn::String(u"RPM"));
    ASSERT_TRUE(vs.inputChannel());
    EXPECT_EQ(u8(vs.inputChannel()->name()), "RPM");
    EXPECT_EQ(u8(vs.inputName()), "RPM");
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(BarBaseGaugeTest, PropertySetsOfEachKind)
{
    // Vectors compare element by element, so the order of the rows counts as well as their
    // presence. The rows of a single kind come after these shared ones.
    const std::vector<std::string> common{"gauge/name",      "gauge/input",      "gauge/left",
                                          "gauge/top",       "gauge/width",      "gauge/height",
                                          "gauge/lineColour", "gauge/backgroundColour", "gauge/fillColour",
                                          "gauge/startValue", "gauge/endValue",  "gauge/segmentSize",
                                          "gauge/inputPreviewValue"};
    auto keys = [](Gauge& gauge) {
        std::vector<std::string> out;
        for (const auto& row : gauge.properties().flatList().rows())
            out.push_back(u8(row->property->key()));
        return out;
    };
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = common;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // The triangular kinds offer no square mode row, although setSquareMode works on them in code.
    EXPECT_EQ(keys(bar("VT")), with({"gauge/separatorsBetweenBars"}));
    EXPECT_EQ(keys(bar("HT")), with({"gauge/separatorsBetweenBars"}));
    // VS and HS differ only in the direction named by their fill-from-centre key.
    EXPECT_EQ(keys(bar("VS")), with({"gauge/fillBarFromCenterVertical", "gauge/singleLineMode",
                                     "gauge/separatorsBetweenBars", "gauge/squareMode", "gauge/cornerRadius"}));
    EXPECT_EQ(keys(bar("HS")), with({"gauge/fillBarFromCenterHorizontal", "gauge/singleLineMode",
                                     "gauge/separatorsBetweenBars", "gauge/squareMode", "gauge/cornerRadius"}));
}

TEST_F(BarBaseGaugeTest, PreviewValueIsNotStoredAndItsEditorFollowsTheRange)
{
    BarBaseGauge& gauge = bar("VT");
    const std::size_t before = steps();
    int told = 0;
    page->changed.connect([&](Gauge&) { ++told; });
    // The second call sets an equal value, so the page's changed signal fires once for the pair.
    gauge.setInputPreviewValue(42);
    gauge.setInputPreviewValue(42);
    EXPECT_EQ(gauge.inputPreviewValue(), 42.0);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(steps(), before);
    // NaN never equals itself, so both calls count as changes and the total goes from 1 to 3.
    gauge.setInputPreviewValue(kBarNaN);
    gauge.setInputPreviewValue(kBarNaN);
    EXPECT_EQ(told, 3);

    // The preview editor takes its limits from the current start and end, so they move as soon as
    // the end does.
    gauge.setEndValue(8000);
    const BarBaseGauge::PreviewRange range = gauge.inputPreviewRange();
    EXPECT_EQ(range.minimum, 0.0);
    EXPECT_EQ(range.maximum, 8000.0);
    EXPECT_DOUBLE_EQ(range.step, 10.0);
}

TEST_F(BarBaseGaugeTest, NewGaugesAreNamedAfterTheirKindFirstFreeName)
{
    std::unique_ptr<GaugeModel> all = loadPage(0);
    std::shared_ptr<Gauge> first = addNew(*all, 1, {10, 10, 40, 100});
    std::shared_ptr<Gauge> second = addNew(*all, 1, {60, 10, 40, 100});
    // Numbering runs per base name, so the two VT bars do not push this first VS bar to a numbered
    // name.
    std::shared_ptr<Gauge> other = addNew(*all, 3, {110, 10, 40, 100});
    EXPECT_EQ(u8(first->name()), "VTBar");
    EXPECT_EQ(u8(second->name()), "VTBar1");
    EXPECT_EQ(u8(other->name()), "VSBar");

    // The cast to a reference throws if the factory made another kind of gauge, so no null check
    // is needed.
    auto& made = dynamic_cast<BarBaseGauge&>(*second);
    EXPECT_EQ(stored<uint16_t>(made, VID_GAUGE, 0), 1);
    EXPECT_EQ(made.startValue(), 0.0);
    EXPECT_EQ(made.endValue(), 10.0);
    EXPECT_EQ(stored<double>(made, VID_GRATICULE_SIZE, 0), 1.0);
    EXPECT_EQ(stored<uint8_t>(made, VID_SEPARATOR, 9), 1);
    // A new gauge stores its separators switch but leaves square mode unstored.
    EXPECT_FALSE(made.item()->hasValue(VID_SQUARE_TACHO));
    EXPECT_EQ(made.rect(), (GaugeRect{60, 10, 40, 100}));
}

TEST_F(BarBaseGaugeTest, FirstUsePlacement)
{
    struct Case {
        const char* name;
        uint16_t code;
        GaugeRect rect;
        GaugeRect placed;
        double end;
        double segment;
    };
    // The margins come off both sides: VS loses 2 x 20 from its width of 100 and 2 x 5 from its
    // height, leaving 60 by 90. For VT the width would be 50 - 2 x 40 = -30, so it becomes 0 at
    // the centre, x = 25. Fractions are cut, so 5 % of 50 gives 2. In all four rows the end is the
    // given width less twice 5 % of the given height, as in 200 - 4 = 196, and the segment size is
    // a fifth of it, cut to a whole number.
    for (const Case& c : {
             // Vertical: 20 % of the height off the width, 5 % of the width off the height.
             Case{"VS square", 3, {30, 40, 100, 100}, {50, 45, 60, 90}, 90, 18},
             // A width that would go below 0 collapses to the centre.
             Case{"VT", 1, {0, 0, 50, 200}, {25, 2, 0, 196}, 30, 6},
             // Horizontal: the other way round.
             Case{"HT", 2, {10, 10, 200, 40}, {20, 18, 180, 24}, 196, 39},
             Case{"HS", 4, {0, 0, 100, 50}, {5, 10, 90, 30}, 96, 19},
         }) {
        SCOPED_TRACE(c.name);
        BarBaseGauge& gauge = bar(c.code == 1 ? "VT" : c.code == 2 ? "HT" : c.code == 3 ? "VS" : "HS");
        // Called on a gauge that is already loaded, so it must also overwrite the stored colours
        // of VS with the defaults.
        gauge.initNew(c.rect);
        EXPECT_EQ(gauge.rect(), c.placed);
        EXPECT_EQ(gauge.endValue(), c.end);
        EXPECT_EQ(gauge.segmentSize(), c.segment);
        EXPECT_EQ(gauge.lineColour(), (zarn::Rgba{0x33, 0x33, 0x33, 255}));
        EXPECT_EQ(gauge.fillColour(), (zarn::Rgba{0x33, 0xDD, 0x33, 255}));
        EXPECT_EQ(gauge.backgroundColour(), (zarn::Rgba{0x33, 0xDD, 0x33, 255}));
        // The stored number carries no alpha: an opaque 33, DD, 33 becomes 0x33DD33.
        EXPECT_EQ(stored<uint32_t>(gauge, VID_FILL_RGB, 0), 0x33DD33u);
    }
}

TEST_F(BarBaseGaugeTest, ChecksReportMissingInputAndTimeChannels)
{
    struct Case {
        const char* gauge;
        // Expected rows as pairs of level and text; an empty list means the check must stay
        // silent.
        std::vector<std::pair<int, std::string>> items;
    };
    const std::string lapText = "Incompatible channel: Bar gauge input \"Lap\" is a time channel - a numeric value "
                                "expected.  For lap timing channels, using an intermediate channel will convert the "
                                "time to seconds.";
    // The missing input text is built from the page label and gauge name, so renaming either in
    // the test page does not break it. The time channel message names the channel instead, and has
    // level 1 where the missing input has level 2.
    for (const Case& c : {Case{"VS", {{2, u8(page->pageLabel()) + ": " + u8(bar("VS").name()) + ": Missing input"}}},
                          Case{"VT", {}},
                          Case{"HT", {{1, lapText}}}}) {
        SCOPED_TRACE(c.gauge);
        // Each gauge gets a fresh model, so rows reported for one cannot appear among those of the
        // next.
        SetupCheckModel checks(setup.get());
        Gauge& gauge = bar(c.gauge);
        BarCheckRun run([&] { gauge.check(checks); });
        checks.runAlgorithm(run);
        std::vector<std::pair<int, std::string>> items;
        for (const auto& row : checks.rows())
            items.emplace_back(row->level(), u8(row->text()));
        // The whole list is compared, so an extra row fails as surely as a missing one.
        EXPECT_EQ(items, c.items);
    }
}

TEST_F(BarBaseGaugeTest, EditedValuesComeBackFromTheSavedFile)
{
    BarBaseGauge& vt = bar("VT");
    vt.setEndValue(250);
    vt.setSegmentSize(25);
    vt.setSeparators(false);
    vt.setFillColour({9, 8, 7, 255});
    SquareBarGauge& vs = square("VS");
    vs.setSingleLine(true);
    vs.setCornerRadius(300);
    const zarn::String copy = at("copy.zvs");
    ASSERT_TRUE(setup->saveCopy(copy));

    // The old setup lets go of the undo history before the new one takes it over. The page goes
    // before the setup is replaced, because its gauges work on that setup's items.
    setup->setUndoHandler(nullptr);
    page.reset();
    setup = SetupModel::create(copy);
    setup->setUndoHandler(&history);
    // The references vt and vs died with the old page, so from here on the gauges must be looked
    // up again by name.
    page = loadPage(1);
    EXPECT_EQ(bar("VT").endValue(), 250.0);
    EXPECT_EQ(bar("VT").segmentSize(), 25.0);
    EXPECT_FALSE(bar("VT").separators());
    EXPECT_EQ(bar("VT").fillColour(), (zarn::Rgba{9, 8, 7, 255}));
    EXPECT_TRUE(square("VS").singleLine());
    // This switch was never edited, so it shows that saving single line mode does not turn on its
    // neighbour.
    EXPECT_FALSE(square("VS").fillFromCentre());
    EXPECT_EQ(square("VS").cornerRadius(), 300);
    // The preview value is never stored.
    EXPECT_EQ(bar("VT").inputPreviewValue(), 0.0);
}
