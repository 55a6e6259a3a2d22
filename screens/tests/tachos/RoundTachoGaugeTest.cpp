/*
 * Checks RoundTachoGauge, a square dial with ticks, labels and a needle, which stores a single
 * size for both sides. Range and segment size decide how many ticks there are and where the needle
 * may stop; divisor and format decide what the labels say. The tests set values through the gauge,
 * or write odd ones straight to its item, then compare the gauge, a reloaded copy or pixels of the
 * picture. The picture tests count on a border of 5 pixels round the dial.
 */
#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/tachos/RoundTachoGauge.h>

#include "zarn/property/PropertyError.h"

#include <cmath>
#include <limits>

using namespace gaugetest;
using namespace plaingauges;

namespace {

constexpr zarn::Rgba kTachoFace{240, 240, 240, 255};
constexpr zarn::Rgba kTachoRing{0, 0, 160, 255};
constexpr zarn::Rgba kTachoNeedle{200, 0, 0, 255};
// What the picture shows where the dial paints nothing, such as the corners outside the circle.
constexpr zarn::Rgba kTachoBackdrop{128, 128, 128, 255};

class RoundTachoGaugeTest : public PlainGaugeTest {
protected:
    std::shared_ptr<RoundTachoGauge> addTacho(const GaugeRect& rect = {10, 10, 100, 100})
    {
        return add<RoundTachoGauge>(RoundTachoGauge::kTypeCode, rect);
    }
    // Gives ring, face and needle a colour of their own, so that one pixel tells which part was
    // drawn there. None of them is black, which leaves black to the labels.
    std::shared_ptr<RoundTachoGauge> painted(int size)
    {
        auto gauge = addTacho({10, 10, size, size});
        gauge->setLineColour(kTachoRing);
        gauge->setBackgroundColour(kTachoFace);
        gauge->setFillColour(kTachoNeedle);
        return gauge;
    }
};

TEST_F(RoundTachoGaugeTest, FactoryMakesTheKindForCode11)
{
    // The literal 11 is used and not kTypeCode, so a changed constant shows up here.
    const GaugeFactory::Row* row = GaugeFactory::findRow(11);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/RoundTacho");
    EXPECT_EQ(row->iconBase, "gauge-round-tacho");
    const auto gauge = addTacho();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 11);
    EXPECT_EQ(u8(gauge->classTitle()), "Round Tacho");
    EXPECT_EQ(u8(gauge->classTip()), "Round tachometer with a dial and needle.");
    EXPECT_EQ(gauge->svgIcon(), "gauge-round-tacho.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-round-tacho-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{200, 200}));
    EXPECT_EQ(u8(gauge->formatText()), "#");
    // No setter has run on this gauge, so these values must have been written when it was made.
    for (uint16_t vid : {VID_SIZE, VID_FORMAT, VID_TEXT_RGB, VID_GRTCL_LABEL_FREQ, VID_DIVISOR, VID_MIN, VID_MAX,
                         VID_GRATICULE_SIZE, VID_LINE_RGB, VID_BK_RGB, VID_FILL_RGB})
        EXPECT_TRUE(gauge->item()->hasValue(vid)) << vid;
}

TEST_F(RoundTachoGaugeTest, ItIsSquareAndAWidthSetsTheSingleSize)
{
    // Of two different sides the smaller one counts: 100 by 60 becomes 60 by 60.
    const auto gauge = addTacho({10, 10, 100, 60});
    EXPECT_EQ(gauge->size(), (GaugeSize{60, 60}));
    // A width alone has no second side to be compared with, so it may enlarge the dial: both sides
    // become 120. The height works the same way.
    gauge->setWidth(120);
    EXPECT_EQ(gauge->size(), (GaugeSize{120, 120}));
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZE), 120);
    gauge->setHeight(90);
    EXPECT_EQ(gauge->size(), (GaugeSize{90, 90}));
    // Both sides are given again, so the smaller one wins, as at creation.
    gauge->setRect(GaugeRect(0, 0, 150, 70));
    EXPECT_EQ(gauge->size(), (GaugeSize{70, 70}));
    EXPECT_EQ(reloaded<RoundTachoGauge>(*gauge)->size(), (GaugeSize{70, 70}));
}

TEST_F(RoundTachoGaugeTest, FirstUseNarrowsTheRangeBeforeTheSegment)
{
    // The bar base spans the range over the width first: 0 to 180 in steps of 36.
    const auto gauge = addTacho({0, 0, 200, 200});
    // Whatever the bar base has set, the tacho must end with 0 to 10 in segments of 1, that is ten
    // whole segments, and a side of 180.
    gauge->initNew({0, 0, 200, 200});
    EXPECT_EQ(gauge->labelFrequency(), 0);
    EXPECT_EQ(gauge->startValue(), 0);
    EXPECT_EQ(gauge->endValue(), 10);
    EXPECT_EQ(gauge->segmentSize(), 1);
    EXPECT_EQ(gauge->fillColour(), (zarn::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(gauge->size(), (GaugeSize{180, 180}));
    // The reloaded copy shows that the tacho's own values reached the item, and not those the base
    // wrote first.
    const auto again = reloaded<RoundTachoGauge>(*gauge);
    EXPECT_EQ(again->segmentSize(), 1);
    EXPECT_EQ(again->labelFrequency(), 0);
}

TEST_F(RoundTachoGaugeTest, TicksAreWholeSegments)
{
    const auto gauge = addTacho();
    struct Case {
        double segment;
        int ticks;
    };
    // The range is 0 to 10 and a part segment at the end gets no tick: 10 / 3 leaves 3 ticks, 10 /
    // 2.5 gives 4.
    for (const Case c : {Case{1, 10}, Case{3, 3}, Case{2.5, 4}, Case{5, 2}})
    {
        gauge->setSegmentSize(c.segment);
        EXPECT_EQ(gauge->tickCount(), c.ticks) << c.segment;
    }
    // A stored segment larger than the range leaves only the face.
    {
        SetupUndoScope scope(*setup, zarn::String(u"Stored"));
        // Written to the item directly, past setSegmentSize, to stand for a setup that already
        // holds such a value. 10 / 20 has no whole segment, so no tick is left.
        gauge->item()->setValueT<double>(VID_GRATICULE_SIZE, 20.0);
        scope.close();
    }
    EXPECT_EQ(reloaded<RoundTachoGauge>(*gauge)->tickCount(), 0);
    // A stored size of 0 or an end below the start draws no ticks either.
    for (auto [segment, end] : {std::pair{0.0, 10.0}, std::pair{1.0, -5.0}, std::pair{-1.0, 10.0}}) {
        SetupUndoScope scope(*setup, zarn::String(u"Stored"));
        gauge->item()->setValueT<double>(VID_GRATICULE_SIZE, segment);
        // Both values are written in every round, so nothing is carried over from the case before.
        gauge->item()->setValueT<double>(VID_MAX, end);
        scope.close();
        const auto broken = reloaded<RoundTachoGauge>(*gauge);
        EXPECT_EQ(broken->tickCount(), 0) << segment << " " << end;
        // The picture is not compared with anything; drawing just has to come to an end with these
        // values.
        picture(*broken);
    }
}

TEST_F(RoundTachoGaugeTest, LabelsAreDividedAndFormatted)
{
    const auto gauge = addTacho();
    gauge->setLabelDivisor(1000);
    // The value is divided before it is formatted: 8000 / 1000 is shown as 8.
    EXPECT_EQ(u8(gauge->labelText(8000)), "8");
    gauge->setLabelDivisor(2);
    gauge->setLabelFormat(zarn::String(u"9.9"));
    EXPECT_EQ(u8(gauge->labelText(1)), "0.5");
    // 10 / 2 = 5 is shown as 5.0, since the format 9.9 keeps its decimal place even when it is
    // zero.
    EXPECT_EQ(u8(gauge->labelText(10)), "5.0");
    try {
        gauge->setLabelFormat(zarn::String(u"9.0"));
        FAIL() << "a format that does not parse was taken";
    } catch (const zarn::PropertyError& e) {
        // A search from position 0 that returns 0 means the message starts with this text; what
        // follows it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Invalid Format String\n\n", 0), 0u) << e.what();
    }
    // The refused format must leave the one before it in place, in the gauge and in the stored
    // item.
    EXPECT_EQ(u8(gauge->formatText()), "9.9");
    EXPECT_EQ(u8(reloaded<RoundTachoGauge>(*gauge)->formatText()), "9.9");
}

TEST_F(RoundTachoGaugeTest, ValuesSurviveStoreAndLoad)
{
    const auto gauge = addTacho();
    gauge->setLabelColour(zarn::Rgba{1, 2, 3, 255});
    gauge->setLabelFrequency(4);
    gauge->setLabelDivisor(-100);
    // The end goes up before the segment size is set, so that a segment of 500 lies within the
    // range.
    gauge->setEndValue(8000);
    gauge->setSegmentSize(500);
    const auto again = reloaded<RoundTachoGauge>(*gauge);
    EXPECT_EQ(again->labelColour(), (zarn::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(again->labelFrequency(), 4);
    EXPECT_EQ(again->labelDivisor(), -100);
    EXPECT_EQ(again->endValue(), 8000);
    EXPECT_EQ(again->segmentSize(), 500);
    EXPECT_EQ(again->labelFont(), gauge->labelFont());
    EXPECT_EQ(again->rect(), gauge->rect());
}

TEST_F(RoundTachoGaugeTest, PropertiesAfterTheBarBase)
{
    const auto gauge = addTacho();
    const std::vector<PlainGaugeTest::Row> rowsNow = rows(*gauge);
    // Guards the step back of six rows below, which would leave the vector if there were fewer.
    ASSERT_GE(rowsNow.size(), 6u);
    // Just the tail is compared: the rows before it come from the bar base. The preview value
    // stands last, behind the data rows, though it belongs to the design group.
    const std::vector<PlainGaugeTest::Row> tail(rowsNow.end() - 6, rowsNow.end());
    const std::vector<PlainGaugeTest::Row> expected{
        {"gauge/labelColour", "Label Colour", "appearance"},
        {"gauge/labelFont", "Label Font", "appearance"},
        {"gauge/formatString", "Format", "data"},
        {"gauge/labelFrequency", "Label Frequency", "data"},
        {"gauge/labelDivisor", "Label Divisor", "data"},
        {"gauge/inputPreviewValue", "Input Value", "design"},
    };
    EXPECT_EQ(tail, expected);
    // The width is set but the height is checked, because one number holds both. The edits stay in
    // place after this call: the format 9.99 is still expected further down.
    expectEditsAreSingleSteps<RoundTachoGauge>(
        *gauge, {{"gauge/labelFrequency", "2", [](const RoundTachoGauge& g) { return g.labelFrequency() == 2; }},
                 {"gauge/labelDivisor", "-4", [](const RoundTachoGauge& g) { return g.labelDivisor() == -4; }},
                 {"gauge/formatString", "9.99", [](const RoundTachoGauge& g) { return g.formatText() == u"9.99"; }},
                 {"gauge/width", "150", [](const RoundTachoGauge& g) { return g.size().height == 150; }}});
    // A refused format changes nothing and records nothing.
    const std::size_t steps = history.entryCount();
    // No failure is raised if nothing is thrown; the unchanged history and format after it decide
    // the test.
    try {
        property(*gauge, "gauge/formatString")->setValueText(zarn::String(u"9.0"));
    } catch (const zarn::PropertyError&) {
    }
    EXPECT_EQ(history.entryCount(), steps);
    EXPECT_EQ(u8(gauge->formatText()), "9.99");
}

TEST_F(RoundTachoGaugeTest, NeedleSnapsToSegmentsAndStaysOnTheScale)
{
    const auto gauge = addTacho();
    struct Case {
        double preview;
        double angle;
    };
    const double start = RoundTachoGauge::kStartAngle;
    const double sweep = RoundTachoGauge::kSweep;
    // The scale runs from 0 to 10 in segments of 1. 4.6 snaps to 5, half of the sweep; -100 and
    // 1e9 stop at the two ends. NaN needs a case of its own, since its comparisons are false and
    // would not bring it into the range; it rests at the start.
    for (const Case c : {Case{0, start}, Case{5, start + sweep / 2}, Case{4.6, start + sweep / 2},
                         Case{-100, start}, Case{1e9, start + sweep},
                         Case{std::numeric_limits<double>::quiet_NaN(), start}}) {
        gauge->setInputPreviewValue(c.preview);
        EXPECT_NEAR(gauge->needleAngle(), c.angle, 1e-12) << c.preview;
    }
}

TEST_F(RoundTachoGaugeTest, DrawsFaceTicksLabelsAndNeedle)
{
    struct Case {
        const char* name;
        int size;
        uint16_t frequency;
        double preview;
    };
    // The sizes run from a roomy dial down to a small one. A frequency of 0 means no labels, which
    // just the second case has.
    for (const Case c : {Case{"RoundTachoGauge-labels", 200, 1, 5}, Case{"RoundTachoGauge-minor", 120, 0, 10},
                         Case{"RoundTachoGauge-line-needle", 50, 2, 0}, Case{"RoundTachoGauge-narrow", 60, 5, 7}}) {
        SCOPED_TRACE(c.name);
        const auto gauge = painted(c.size);
        gauge->setLabelFont(zarn::GaugeFont(zarn::String(u"DejaVu Sans"), 10));
        gauge->setLabelColour(zarn::Rgba{0, 0, 0, 255});
        gauge->setLabelFrequency(c.frequency);
        gauge->setInputPreviewValue(c.preview);
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        // The pixel positions below are built on this width, so a wrong one stops the test before
        // they are read.
        ASSERT_EQ(drawn.width(), c.size + 10);
        // The centre of the dial in both directions: 5 pixels of border plus half the size, 105
        // for a dial of 200.
        const int m = 5 + c.size / 2;
        // The ring at the top, the backdrop in the corner, the disc at the centre.
        EXPECT_EQ(drawn.pixel(m, 6), kTachoRing);
        EXPECT_EQ(drawn.pixel(6, 6), kTachoBackdrop);
        EXPECT_EQ(drawn.pixel(m, m), kTachoNeedle);
        // The needle reaches along its angle, two thirds out (within a pixel:
        // the needle narrows towards its tip).
        const double angle = gauge->needleAngle();
        // For a dial of 200 this is 90 * 0.66 = 59.4 pixels from the centre, for one of 50 it is
        // 9.9.
        const double r = (c.size / 2 - 10) * 0.66;
        // Angle 0 points straight down and grows clockwise: at a quarter turn the sine is 1 and
        // the point lies to the left of the centre.
        const int nx = int(std::lround(m - r * std::sin(angle)));
        const int ny = int(std::lround(m + r * std::cos(angle)));
        bool needle = false;
        // Looks at the nine pixels round the computed point and is content with one in the pure
        // needle colour, as rounding and smoothed edges can miss a thin tip.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                needle = needle || drawn.pixel(nx + dx, ny + dy) == kTachoNeedle;
        EXPECT_TRUE(needle) << nx << ", " << ny;
        // Opposite the needle the face shows.
        const int fx = int(std::lround(m + r * std::sin(angle)));
        const int fy = int(std::lround(m - r * std::cos(angle)));
        EXPECT_EQ(drawn.pixel(fx, fy), kTachoFace) << fx << ", " << fy;
        // Labels in black where ticks are labelled, none otherwise.
        bool text = false;
        // Searches the whole picture for pure black. Nothing else is painted black here, so one
        // such pixel proves that a label was drawn.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                text = text || drawn.pixel(x, y) == zarn::Rgba{0, 0, 0, 255};
        EXPECT_EQ(text, c.frequency != 0);
        EXPECT_TRUE(savePng(drawn, c.name));
        // Without labels the picture is the renderer's alone, not the font's.
        if (c.frequency == 0) {
            EXPECT_TRUE(goldenpicture::matchesGolden(drawn, c.name));
        }
    }
}

} // namespace
