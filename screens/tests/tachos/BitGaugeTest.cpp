/*
 * Checks the bit gauge, a row of boxes where each element holds a 32-bit mask and lights when the
 * preview value matches it. The tests start from a gauge made by addBits, and drive it through its
 * setters, its item model or its property rows. Results are read back from the live gauge, from
 * the setup item underneath, from the undo history and from drawn pixels. Reloaded gauges show
 * what the item alone preserves. Step counts are taken right before the edit they measure, because
 * setting up a gauge can add steps too.
 */
#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/tachos/BitGauge.h>

#include "zarn/model/ModelSelection.h"

using namespace gaugetest;
using namespace plaingauges;

namespace {

// Both colours differ from the grey 128 background, so one pixel tells a lit box, an unlit box and
// a gap apart.
constexpr zarn::Rgba kBitOn{250, 200, 0, 255};
constexpr zarn::Rgba kBitOff{20, 20, 90, 255};

class BitGaugeTest : public PlainGaugeTest {
protected:
    // The default 100 by 20 does not last: the gauge works out its own size, 155 by 15 with the
    // initial settings.
    std::shared_ptr<BitGauge> addBits(const GaugeRect& rect = {10, 10, 100, 20})
    {
        return add<BitGauge>(BitGauge::kTypeCode, rect);
    }
    // Reads the mask from the setup item and not from the gauge, so a change that never reached
    // storage is noticed. The element must exist, as the child is used unchecked.
    uint32_t storedMask(const BitGauge& gauge, int element)
    {
        uint32_t mask = 0;
        gauge.item()->childItem(TID_GROUP, element)->getValueTP<uint32_t>(VID_LONG_BITMASK, &mask);
        return mask;
    }
    std::vector<uint32_t> masks(const BitGauge& gauge)
    {
        // Loops over the stored groups instead of bitCount(), so surplus or lacking elements show
        // up in the comparison.
        std::vector<uint32_t> out;
        for (int i = 0; i < gauge.item()->itemCount(TID_GROUP); ++i)
            out.push_back(storedMask(gauge, i));
        return out;
    }
};

TEST_F(BitGaugeTest, FactoryMakesTheKindForCode39WithEightBits)
{
    // The literal 39 pins the number found in stored setups; using kTypeCode here would let it
    // change unnoticed.
    const GaugeFactory::Row* row = GaugeFactory::findRow(39);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Bit");
    EXPECT_EQ(row->iconBase, "gauge-bit");
    const auto gauge = addBits();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 39);
    EXPECT_EQ(u8(gauge->classTitle()), "Bit");
    EXPECT_EQ(gauge->svgIcon(), "gauge-bit.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-bit-24.png");
    EXPECT_EQ(gauge->bitCount(), 8);
    // Element i starts out with its own bit, 1 << i.
    EXPECT_EQ(masks(*gauge), (std::vector<uint32_t>{1, 2, 4, 8, 16, 32, 64, 128}));
    // Only presence is checked: a new gauge writes these values although no setter has been
    // called.
    for (uint16_t vid : {VID_BK_RGB, VID_FILL_RGB, VID_SIZE, VID_SIZEX, VID_SIZEY, VID_DIRECTION, VID_RADIUS, VID_BOOL})
        EXPECT_TRUE(gauge->item()->hasValue(vid)) << vid;
}

TEST_F(BitGaugeTest, SizeFollowsCountBoxAndSpacing)
{
    const auto gauge = addBits();
    // Eight boxes of 15 with seven gaps of 5: 8 * 15 + 7 * 5 = 155. There is no gap after the last
    // box.
    EXPECT_EQ(gauge->size(), (GaugeSize{155, 15}));
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{155, 15}));
    gauge->setDirection(BitGaugeDirection::Top);
    // Vertical directions swap the two sides.
    EXPECT_EQ(gauge->size(), (GaugeSize{15, 155}));
    gauge->setDirection(BitGaugeDirection::Bottom);
    EXPECT_EQ(gauge->size(), (GaugeSize{15, 155}));
    gauge->setDirection(BitGaugeDirection::Right);
    gauge->setSpacing(2);
    gauge->setBoxWidth(10);
    gauge->setBoxHeight(7);
    // 8 * 10 + 7 * 2 = 94 along the row, and the box height of 7 across it.
    EXPECT_EQ(gauge->size(), (GaugeSize{94, 7}));
    EXPECT_EQ(reloaded<BitGauge>(*gauge)->size(), (GaugeSize{94, 7}));
}

TEST_F(BitGaugeTest, MouseResizesAreIgnored)
{
    const auto gauge = addBits();
    const GaugeRect before = gauge->rect();
    gauge->setRect(GaugeRect(before.x, before.y, 300, 40));
    gauge->setWidth(40);
    gauge->setHeight(90);
    // The result tells whether the gauge has the requested size afterwards: false for a refused
    // size, true for the one it already has.
    EXPECT_FALSE(gauge->setSize({20, 20}));
    EXPECT_TRUE(gauge->setSize({155, 15}));
    EXPECT_EQ(gauge->rect(), before);
    // A move of the same size goes through.
    gauge->setRect(GaugeRect(50, 60, 155, 15));
    EXPECT_EQ(gauge->rect(), GaugeRect(50, 60, 155, 15));
}

TEST_F(BitGaugeTest, PreviewLightsTheMatchingElements)
{
    const auto gauge = addBits();
    gauge->setOnColour(kBitOn);
    gauge->setOffColour(kBitOff);
    struct Case {
        const char* name;
        uint32_t preview;
        BitGaugeDirection direction;
        bool circles;
        int16_t radius;
        // Indexed by element, not by place on screen, so the expectation reads the same for all
        // four directions.
        std::vector<bool> lit;
    };
    // With the initial masks, element i follows bit i of the preview: 5 is binary 101 and lights
    // elements 0 and 2, 6 lights 1 and 2, 128 lights only 7.
    const std::vector<Case> cases{
        {"BitGauge-all", 255, BitGaugeDirection::Left, false, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"BitGauge-five", 5, BitGaugeDirection::Left, false, 4, {1, 0, 1, 0, 0, 0, 0, 0}},
        {"BitGauge-right", 5, BitGaugeDirection::Right, true, 0, {1, 0, 1, 0, 0, 0, 0, 0}},
        {"BitGauge-top", 6, BitGaugeDirection::Top, false, 0, {0, 1, 1, 0, 0, 0, 0, 0}},
        {"BitGauge-bottom", 128, BitGaugeDirection::Bottom, true, 0, {0, 0, 0, 0, 0, 0, 0, 1}},
    };
    // One gauge serves all cases, so every case sets all four properties and inherits nothing from
    // the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gauge->setPreviewValue(c.preview);
        gauge->setDirection(c.direction);
        gauge->setCircleStyle(c.circles);
        gauge->setCornerRadius(c.radius);
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        std::vector<bool> lit;
        for (int i = 0; i < 8; ++i) {
            // Centre of box i: boxes of 15 plus gaps of 5 repeat every 20 pixels, and 7 is the
            // middle of pixels 0 to 14. Corner radius and circle style leave the centre filled.
            int at = 7 + 20 * i;
            // Right and Bottom count from the far end, so element 0 sits at 7 + 20 * 7 = 147 and
            // element 7 at 7.
            if (c.direction == BitGaugeDirection::Right || c.direction == BitGaugeDirection::Bottom)
                at = 7 + 20 * (7 - i);
            const bool horizontal =
                c.direction == BitGaugeDirection::Left || c.direction == BitGaugeDirection::Right;
            // The added 5 is the gauge's offset within the picture.
            const zarn::Rgba p = horizontal ? drawn.pixel(5 + at, 5 + 7) : drawn.pixel(5 + 7, 5 + at);
            EXPECT_TRUE(p == kBitOn || p == kBitOff) << i;
            lit.push_back(p == kBitOn);
        }
        EXPECT_EQ(lit, c.lit);
        // The spacing shows what lay beneath.
        const bool horizontal = c.direction == BitGaugeDirection::Left || c.direction == BitGaugeDirection::Right;
        // The first gap covers pixels 15 to 19, and 17 is its middle.
        EXPECT_EQ(horizontal ? drawn.pixel(5 + 17, 5 + 7) : drawn.pixel(5 + 7, 5 + 17),
                  (zarn::Rgba{128, 128, 128, 255}));
        EXPECT_TRUE(savePng(drawn, c.name));
        EXPECT_TRUE(goldenpicture::matchesGolden(drawn, c.name));
    }
    // A stored direction outside the four draws nothing.
    {
        SetupUndoScope scope(*setup, zarn::String(u"Stored"));
        // Written straight into the item, since the enum offers no such direction to the setter.
        gauge->item()->setValueT<uint8_t>(VID_DIRECTION, 7);
        scope.close();
    }
    const auto odd = reloaded<BitGauge>(*gauge);
    const zarn::raster::AggCanvas drawn = picture(*odd);
    // The centre of the first box, which any of the four directions would have painted on or off.
    EXPECT_EQ(drawn.pixel(5 + 7, 5 + 7), (zarn::Rgba{128, 128, 128, 255}));
}

TEST_F(BitGaugeTest, CircleStyleSquaresTheBoxInOneStep)
{
    const auto gauge = addBits();
    gauge->setBoxWidth(20);
    gauge->setBoxHeight(10);
    // Taken after the two box sides are set, so that only the style switch is counted.
    const std::size_t steps = history.entryCount();
    gauge->setCircleStyle(true);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Set Circle Style on Bit Gauge");
    EXPECT_EQ(gauge->boxWidth(), 20);
    // The height follows the width, 20 by 10 becoming 20 by 20, within the same step as the style.
    EXPECT_EQ(gauge->boxHeight(), 20);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZEY), 20);
    // In circle style one side drags the other along.
    gauge->setBoxHeight(12);
    EXPECT_EQ(gauge->boxWidth(), 12);
    EXPECT_EQ(u8(lastStepText()), "Set Box Height on Bit Gauge");
    gauge->setBoxWidth(14);
    EXPECT_EQ(gauge->boxHeight(), 14);
    EXPECT_EQ(u8(lastStepText()), "Set Box Width on Bit Gauge");
    // Three undos cover the width, the height and the style. Had a dragged side made a step of its
    // own, they would not get back to 20 by 10.
    history.undo();
    history.undo();
    history.undo();
    EXPECT_FALSE(gauge->circleStyle());
    EXPECT_EQ(gauge->boxHeight(), 10);
    EXPECT_EQ(gauge->boxWidth(), 20);
}

TEST_F(BitGaugeTest, BitCountResizesTheElementsInOneStep)
{
    const auto gauge = addBits();
    const std::size_t steps = history.entryCount();
    gauge->setBitCount(10);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Set Bit Count");
    // The two new elements take the next bits, 256 and 512; the first eight keep theirs.
    EXPECT_EQ(masks(*gauge), (std::vector<uint32_t>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512}));
    gauge->setBitCount(3);
    EXPECT_EQ(masks(*gauge), (std::vector<uint32_t>{1, 2, 4}));
    // 3 * 15 + 2 * 5 = 55.
    EXPECT_EQ(gauge->size(), (GaugeSize{55, 15}));
    // Takes back only the shrink to 3, so ten elements return: 10 * 15 + 9 * 5 = 195.
    history.undo();
    EXPECT_EQ(gauge->bitCount(), 10);
    EXPECT_EQ(gauge->size().width, 195);
}

TEST_F(BitGaugeTest, OldCountFormLoadsAsElements)
{
    const auto gauge = addBits();
    {
        SetupUndoScope scope(*setup, zarn::String(u"Old form"));
        // Removes child 0 until none is left, as the remaining children move down after each
        // removal.
        while (gauge->item()->itemCount(TID_GROUP) > 0)
            gauge->item()->childItem(TID_GROUP, 0)->remove();
        gauge->item()->setValueT<uint16_t>(VID_COUNT, 4);
        scope.close();
    }
    const auto again = reloaded<BitGauge>(*gauge);
    EXPECT_EQ(again->bitCount(), 4);
    // Loading turns the count into elements and drops it, so the two forms never stand side by
    // side.
    EXPECT_FALSE(again->item()->hasValue(VID_COUNT));
    EXPECT_EQ(masks(*again), (std::vector<uint32_t>{1, 2, 4, 8}));
    // Elements without a mask get their own bit.
    {
        SetupUndoScope scope(*setup, zarn::String(u"Bare"));
        // Element 2 must get 1 << 2 = 4 back, and element 3 below 8.
        again->item()->childItem(TID_GROUP, 2)->deleteValue(VID_LONG_BITMASK);
        scope.close();
    }
    {
        SetupUndoScope scope(*setup, zarn::String(u"Bare"));
        again->item()->childItem(TID_GROUP, 3)->deleteValue(VID_LONG_BITMASK);
        scope.close();
    }
    EXPECT_EQ(again->mask(2), 4u);
    // The gauges that follow the item put the masks back inside the step that
    // took them, so no step of its own is left.
    const std::size_t steps = history.entryCount();
    const auto repaired = reloaded<BitGauge>(*gauge);
    EXPECT_EQ(storedMask(*repaired, 2), 4u);
    EXPECT_EQ(storedMask(*repaired, 3), 8u);
    // Loading the repaired item again must not add an undo step.
    EXPECT_EQ(history.entryCount(), steps);
}

TEST_F(BitGaugeTest, ItemModelShowsAndEditsTheBits)
{
    const auto gauge = addBits();
    BitGaugeItemModel& items = gauge->items();
    EXPECT_EQ(items.rowCount(zarn::ModelIndex::invalid()), 8);
    EXPECT_EQ(items.columnCount(zarn::ModelIndex::invalid()), 2);
    EXPECT_EQ(u8(items.columnHeaderText(0, zarn::ModelIndex::invalid())), "Position");
    EXPECT_EQ(u8(items.columnHeaderText(1, zarn::ModelIndex::invalid())), "Bit");
    EXPECT_FALSE(items.flags(zarn::ModelIndex(3, 0)).testFlag(zarn::ModelFlag::Editable));
    EXPECT_TRUE(items.flags(zarn::ModelIndex(3, 1)).testFlag(zarn::ModelFlag::Editable));
    EXPECT_EQ(u8(items.text(zarn::ModelIndex(3, 0), zarn::kDisplayRole)), "3");
    EXPECT_EQ(u8(items.text(zarn::ModelIndex(3, 1), zarn::kDisplayRole)), "3");
    // The column shows one bit number even for a mask of several bits: 0x30 has bits 4 and 5 and
    // gives 5. An empty mask gives 0, the same as mask 1.
    for (auto [mask, bit] : {std::pair{0x30u, 5}, std::pair{0u, 0}, std::pair{1u, 0}, std::pair{0x80000000u, 31}})
        EXPECT_EQ(BitGaugeItemModel::highestBit(mask), bit) << mask;

    const std::size_t steps = history.entryCount();
    items.setText(zarn::ModelIndex(5, 1), zarn::kDisplayRole, zarn::String(u"3"));
    // Two elements may share a bit: 3 also has mask 8.
    EXPECT_EQ(storedMask(*gauge, 5), 8u);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Set bit gauge mask at 5");
    // The bit number counts modulo 32.
    items.setText(zarn::ModelIndex(6, 1), zarn::kDisplayRole, zarn::String(u"35"));
    EXPECT_EQ(storedMask(*gauge, 6), 8u);
    // Not an unsigned number, or the position column: nothing.
    for (const char16_t* refused : {u"-1", u"x", u"", u"3x"})
        items.setText(zarn::ModelIndex(5, 1), zarn::kDisplayRole, zarn::String(refused));
    items.setText(zarn::ModelIndex(5, 0), zarn::kDisplayRole, zarn::String(u"9"));
    // Two steps for the two accepted edits; the refused ones leave none behind.
    EXPECT_EQ(history.entryCount(), steps + 2);
    EXPECT_EQ(storedMask(*gauge, 5), 8u);
}

TEST_F(BitGaugeTest, ItemModelInsertsAndErases)
{
    const auto gauge = addBits();
    BitGaugeItemModel& items = gauge->items();
    zarn::ModelSelection at2;
    at2.add(zarn::ModelIndex(2, 0));
    std::size_t steps = history.entryCount();
    items.addRow(at2);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Insert bit gauge bit");
    EXPECT_EQ(gauge->bitCount(), 9);
    // The new row goes in at the selected place with the bit of that place, 1 << 2 = 4. Later
    // elements move down with their masks unchanged, hence the second 4.
    EXPECT_EQ(masks(*gauge), (std::vector<uint32_t>{1, 2, 4, 4, 8, 16, 32, 64, 128}));
    // Without a selection the row is appended, here as element 9 with 1 << 9 = 512.
    items.addRow(zarn::ModelSelection());
    EXPECT_EQ(storedMask(*gauge, 9), 512u);
    EXPECT_EQ(gauge->size().width, 195);

    // Rows 1 and 3: row 3 goes first, then row 1.
    zarn::ModelSelection twoRows;
    twoRows.add(zarn::ModelIndex(1, 0));
    twoRows.add(zarn::ModelIndex(3, 0));
    steps = history.entryCount();
    EXPECT_TRUE(items.removeRows(twoRows));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Erase bit gauge item(s)");
    // Removing row 1 first would shift the others, and row 3 would then be the element with mask 8
    // instead of the second 4.
    EXPECT_EQ(masks(*gauge), (std::vector<uint32_t>{1, 4, 8, 16, 32, 64, 128, 512}));
    EXPECT_EQ(gauge->bitCount(), 8);
    EXPECT_FALSE(items.removeRows(zarn::ModelSelection()));
    // One undo brings back both rows and leaves the two insertions in place.
    history.undo();
    EXPECT_EQ(gauge->bitCount(), 10);
}

TEST_F(BitGaugeTest, PropertiesInTheirOrder)
{
    const auto gauge = addBits();
    // Key, label and group of each row. The comparison covers the order too, so a moved row fails
    // as well as a missing one.
    const std::vector<PlainGaugeTest::Row> expected{
        {"gauge/name", "Name", "design"},
        {"gauge/input", "Input", "design"},
        {"gauge/inputFilter", "Input Filter", "design"},
        {"gauge/inputPreviewValue", "Input Value", "design"},
        {"gauge/left", "Left", "layout"},
        {"gauge/top", "Top", "layout"},
        {"gauge/onColour", "On", "appearance"},
        {"gauge/offColour", "Off", "appearance"},
        {"gauge/bitCount", "Bit Count", "parameters"},
        {"gauge/bit/spacing", "Spacing", "appearance"},
        {"gauge/bit/boxWidth", "Box Width", "appearance"},
        {"gauge/bit/boxHeight", "Box Height", "appearance"},
        {"gauge/cornerRadius", "Corner Radius", "appearance"},
        {"gauge/bit/styleCircles", "Circle Style", "appearance"},
        {"gauge/bit/direction", "Direction", "appearance"},
        {"gauge/bit/items", "Items", "items"},
    };
    EXPECT_EQ(rows(*gauge), expected);
    EXPECT_EQ(u8(property(*gauge, "gauge/bit/direction")->valueText()), "Pos 0 Left");
    // The items row is read-only: its editor changes the elements.
    EXPECT_EQ(u8(property(*gauge, "gauge/bit/items")->valueText()), "8");
    property(*gauge, "gauge/bit/items")->setValueText(zarn::String(u"3"));
    EXPECT_EQ(gauge->bitCount(), 8);
    // Each entry names a property, the text to enter and the check that the gauge took it.
    expectEditsAreSingleSteps<BitGauge>(
        *gauge, {{"gauge/bitCount", "4", [](const BitGauge& g) { return g.bitCount() == 4; }},
                 {"gauge/bit/spacing", "2", [](const BitGauge& g) { return g.spacing() == 2; }},
                 {"gauge/bit/direction", "Pos 0 Top",
                  [](const BitGauge& g) { return g.direction() == BitGaugeDirection::Top; }}});
    // The count's bounds: 1 to 32.
    property(*gauge, "gauge/bitCount")->setValueText(zarn::String(u"40"));
    // A count that is too large is clamped, not refused: 40 becomes 32, the number of bits in a
    // mask.
    EXPECT_EQ(gauge->bitCount(), 32);
}

} // namespace
