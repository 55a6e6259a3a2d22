// The message layout's grid: rows from the source, cells, owners in paint
// order, the hit test (tiny windows included), the zoom state and the
// signal colours.

#include "MessageLayoutSources.h"

#include <can/dbc/Database.h>
#include <can/layout/CanMessageLayout.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using can::CanBitRange;
using can::CanMessageLayout;
using can::CanMessageSignalRef;

namespace {

std::string layoutUtf8(const zarn::String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

// 9 columns of 20 pixels, rows of 25 (8 rows) at zoom 1.
CanMessageLayout gridOf(const sdb::frame* frame, int clientWidth = 182, int clientHeight = 201)
{
    CanMessageLayout layout;
    layout.setFrame(frame);
    layout.measure(clientWidth, clientHeight, 0, 3, 5);
    layout.setZoomRange(0, 256, 256);
    layout.fillOwners();
    return layout;
}

// The cell of a bit: row = byte, column 8 - bit in the byte.
int ownerOfBit(const CanMessageLayout& layout, int bit)
{
    return layout.owners()[static_cast<size_t>((bit / 8) * 8 + 7 - bit % 8)];
}

TEST(CanMessageLayoutTest, SignalsOwnTheirBitsInBothByteOrders)
{
    struct Case {
        const char* what;
        uint16_t dbcStart;
        uint16_t length;
        bool bigEndian;
        std::vector<int> bits;
    };
    const Case cases[] = {
        {"Intel 0/8", 0, 8, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"Intel 4/8", 4, 8, false, {4, 5, 6, 7, 8, 9, 10, 11}},
        // Least significant bit 8: all of byte 1, then all of byte 0.
        {"Motorola 7/16", 7, 16, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Least significant bit 12: bits 4-7 of byte 1, then byte 0.
        {"Motorola 7/12", 7, 12, true, {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15}},
        // Most significant bit 3: bits 3-0 of byte 0, then byte 1.
        {"Motorola 3/12", 3, 12, true, {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cantest::DbcFrame frame;
        frame.add(c.what, c.dbcStart, c.length, c.bigEndian);
        const CanMessageLayout layout = gridOf(frame.get());
        std::vector<int> owned;
        for (int bit = 0; bit < 64; ++bit)
            if (ownerOfBit(layout, bit) == 0)
                owned.push_back(bit);
        EXPECT_EQ(owned, c.bits);
    }
}

TEST(CanMessageLayoutTest, BitsBeyondTheRowsAreLeftOut)
{
    // As a database file may give them: far past the payload, or longer than it.
    cantest::DbcFrame frame;
    // From bit 2 of byte 8192 it climbs down to bit 0 of byte 0.
    frame.add("LongBig", 0, 65535, true);
    frame.add("Far", 65535, 65535);
    frame.add("FarBig", 65535, 65535, true);
    frame.add("Long", 60, 65535);
    frame.add("Empty", 8, 0);
    const CanMessageLayout layout = gridOf(frame.get());
    for (int bit = 0; bit < 64; ++bit)
        EXPECT_EQ(ownerOfBit(layout, bit), bit >= 60 ? 3 : (bit == 0 || bit >= 8) ? 0 : -1) << bit;
    EXPECT_EQ(std::count(layout.owners().begin() + 64, layout.owners().end(), -1), 512 - 64);
}

TEST(CanMessageLayoutTest, IntelFourEightLiesAcrossTwoRows)
{
    cantest::DbcFrame frame;
    frame.add("Split", 4, 8);
    const CanMessageLayout layout = gridOf(frame.get());
    // Columns 1 to 4 of row 0 (bits 7 to 4) and 5 to 8 of row 1 (bits 3 to 0).
    const std::vector<int> row0{0, 0, 0, 0, -1, -1, -1, -1};
    const std::vector<int> row1{-1, -1, -1, -1, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<int>(layout.owners().begin(), layout.owners().begin() + 8), row0);
    EXPECT_EQ(std::vector<int>(layout.owners().begin() + 8, layout.owners().begin() + 16), row1);
    const CanBitRange range = layout.signalAt(0).range();
    // The least significant bit (the dot) is in row 0, the most significant (the arrow) in row 1.
    EXPECT_EQ(range.intersect(0).start, range.start);
    EXPECT_EQ(range.lastBit() / 8, 1);
}

TEST(CanMessageLayoutTest, CellsSplitTheInnerSize)
{
    cantest::DbcFrame frame;
    const CanMessageLayout layout = gridOf(frame.get());
    EXPECT_EQ(layout.width(), 180);
    EXPECT_EQ(layout.height(), 200);
    EXPECT_EQ(layout.contentHeight(), 200);
    EXPECT_EQ(layout.rowHeight(), 25);
    EXPECT_EQ(layout.cellRect(0, 0), (CanMessageLayout::Rect{0, 0, 20, 25}));
    EXPECT_EQ(layout.cellRect(3, 2), (CanMessageLayout::Rect{60, 50, 20, 25}));
    EXPECT_EQ(layout.cellRect(8, 7), (CanMessageLayout::Rect{160, 175, 20, 25}));
    // The zoom bar's width and a pixel each side come off the width.
    CanMessageLayout narrow;
    narrow.measure(200, 100, 16, 3, 5);
    EXPECT_EQ(narrow.width(), 200 - 1 - 17);
    EXPECT_EQ(narrow.height(), 99);
}

TEST(CanMessageLayoutTest, HitTestFindsTheOwnerOrNothing)
{
    cantest::DbcFrame frame;
    frame.add("Low", 0, 8);
    frame.add("Bit21", 20, 4);
    frame.add("High", 56, 8);
    const CanMessageLayout layout = gridOf(frame.get());
    const auto centre = [&](int column, int row) {
        const CanMessageLayout::Rect cell = layout.cellRect(column, row);
        return std::pair{cell.x + cell.width / 2, cell.y + cell.height / 2};
    };
    struct Case {
        const char* what;
        int x, y;
        int owner;
    };
    const auto [x23, y23] = centre(3, 2);
    const auto [x17, y17] = centre(1, 7);
    const auto [x10, y10] = centre(1, 0);
    const auto [x01, y01] = centre(0, 1);
    const auto [x54, y54] = centre(5, 4);
    const Case cases[] = {
        {"cell (2, 3) is bit 21", x23, y23, 1},
        {"bit 63", x17, y17, 2},
        {"bit 7", x10, y10, 0},
        {"the label column", x01, y01, -1},
        {"a free cell", x54, y54, -1},
        {"below the rows", x10, 205, -1},
        {"above the rows", x10, -3, -1},
        {"left of the grid", -5, y10, -1},
        {"right of the grid", 181, y10, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.hitTest(c.x, c.y), c.owner) << c.what;
}

TEST(CanMessageLayoutTest, ATinyWindowHitsNothingAndKeepsTheZoom)
{
    cantest::DbcFrame frame;
    frame.add("All", 0, 64);
    struct Case {
        int clientWidth, clientHeight;
    };
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{10, 1}, Case{1, 300}, Case{300, 1}}) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        CanMessageLayout layout = gridOf(frame.get(), c.clientWidth, c.clientHeight);
        for (const int x : {0, 1, 5, 150})
            for (const int y : {0, 1, 5, 150})
                EXPECT_EQ(layout.hitTest(x, y), -1);
        if (layout.height() == 0) {
            EXPECT_FALSE(layout.relayoutZoom(10).has_value());
        }
        // A visible span of 0 counts as 1.
        layout.setZoomRange(0, 0, 0);
        EXPECT_GE(layout.contentHeight(), 0);
    }
    CanMessageLayout layout = gridOf(frame.get());
    EXPECT_FALSE(layout.relayoutZoom(0).has_value());
}

TEST(CanMessageLayoutTest, TheSelectedSignalIsPaintedLastAndOwnsSharedBits)
{
    cantest::DbcFrame frame;
    sdb::signal* a = frame.add("A", 0, 16);
    frame.add("B", 8, 16);
    frame.add("C", 40, 8);
    CanMessageLayout layout = gridOf(frame.get());
    EXPECT_EQ(layout.paintOrder(), (std::vector<int>{0, 1, 2}));
    // The later signal owns the shared byte 1.
    EXPECT_EQ(ownerOfBit(layout, 0), 0);
    EXPECT_EQ(ownerOfBit(layout, 8), 1);
    layout.setSelected(CanMessageSignalRef(a));
    layout.fillOwners();
    EXPECT_EQ(layout.selectedIndex(), 0);
    EXPECT_EQ(layout.paintOrder(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(ownerOfBit(layout, 8), 0);
    EXPECT_EQ(ownerOfBit(layout, 16), 1);
    EXPECT_EQ(ownerOfBit(layout, 40), 2);
}

TEST(CanMessageLayoutTest, RowsAndUsedBytesFollowTheSource)
{
    struct Case {
        uint16_t dlc;
        int rows;
        int used;
    };
    for (const Case c : {Case{8, 8, 8}, Case{4, 8, 4}, Case{0, 8, 0}, Case{64, 64, 64}, Case{12, 64, 12}}) {
        SCOPED_TRACE(c.dlc);
        cantest::DbcFrame frame(c.dlc);
        CanMessageLayout layout;
        layout.setFrame(frame.get());
        EXPECT_EQ(layout.rows(), c.rows);
        EXPECT_EQ(layout.usedBytes(), c.used);
    }
    // A CAN-FD frame reaches bit 511 in row 63.
    cantest::DbcFrame fd(64);
    fd.add("Last", 504, 8);
    const CanMessageLayout layout = gridOf(fd.get(), 182, 641);
    EXPECT_EQ(layout.rows(), 64);
    EXPECT_EQ(layout.rowHeight(), 10);
    EXPECT_EQ(ownerOfBit(layout, 511), 0);
    EXPECT_EQ(ownerOfBit(layout, 504), 0);
    EXPECT_EQ(layout.hitTest(30, 635), 0);

    CanMessageLayout none;
    none.setFd(true);
    none.setFrame(nullptr);
    EXPECT_FALSE(none.hasSource());
    EXPECT_EQ(none.rows(), 8);
    EXPECT_EQ(none.signalCount(), 0);
    EXPECT_TRUE(none.signalAt(0).isEmpty());
    EXPECT_EQ(none.usedBytes(), 8);
}

TEST(CanMessageLayoutTest, SetupSignalsGiveRowsNamesAndBits)
{
    cantest::MessageSignalsSetup setup;
    ASSERT_TRUE(setup.model);
    const can::CanSetupSignal speed = setup.add(u"Speed", 4, 8, zarn::CanEndian::Intel, false, u"Front axle");
    const can::CanSetupSignal gear = setup.add(u"Gear", 8, 16, zarn::CanEndian::Motorola);
    CanMessageLayout layout;
    layout.setSignals({speed, gear});
    EXPECT_FALSE(layout.isFd());
    EXPECT_EQ(layout.rows(), 8);
    // Setup signals never leave rows unused.
    EXPECT_EQ(layout.usedBytes(), 8);
    EXPECT_EQ(layout.signalCount(), 2);
    EXPECT_EQ(layoutUtf8(layout.signalAt(0).tooltip()), "Speed\n\nFront axle");
    EXPECT_EQ(layout.signalAt(1).range(), (CanBitRange{8, 16, 1}));
    EXPECT_EQ(layout.indexOf(CanMessageSignalRef(gear)), 1);
    layout.setSelected(CanMessageSignalRef(speed));
    EXPECT_EQ(layout.selectedIndex(), 0);
    layout.measure(182, 201, 0, 3, 5);
    layout.setZoomRange(0, 256, 256);
    layout.fillOwners();
    // Gear fills bytes 1 and 0; Speed, selected, lies over bits 4 to 11.
    EXPECT_EQ(ownerOfBit(layout, 0), 1);
    EXPECT_EQ(ownerOfBit(layout, 4), 0);
    EXPECT_EQ(ownerOfBit(layout, 11), 0);
    EXPECT_EQ(ownerOfBit(layout, 12), 1);

    const can::CanSetupSignal wide = setup.add(u"Wide", 500, 12, zarn::CanEndian::Intel, true);
    layout.setSignals({wide, speed});
    EXPECT_TRUE(layout.isFd());
    EXPECT_EQ(layout.rows(), 64);
    EXPECT_EQ(layout.usedBytes(), 64);
    EXPECT_EQ(layout.frame(), nullptr);
    layout.clear();
    EXPECT_FALSE(layout.hasSource());
    EXPECT_FALSE(layout.isFd());
    EXPECT_TRUE(layout.selected().isEmpty());
}

TEST(CanMessageLayoutTest, ZoomStateFollowsTheBar)
{
    cantest::DbcFrame frame;
    CanMessageLayout layout = gridOf(frame.get());
    struct Case {
        int64_t position, visible, total;
        int content, offset, row;
    };
    const Case cases[] = {
        {0, 256, 256, 200, 0, 25},
        {0, 128, 256, 400, 0, 50},
        {128, 128, 256, 400, -200, 50},
        {64, 128, 256, 400, -100, 50},
        // Nothing reported yet: both count as 1.
        {0, 0, 0, 200, 0, 25},
    };
    for (const Case& c : cases) {
        layout.setZoomRange(c.position, c.visible, c.total);
        EXPECT_EQ(layout.contentHeight(), c.content) << c.visible;
        EXPECT_EQ(layout.offset(), c.offset) << c.position;
        EXPECT_EQ(layout.rowHeight(), c.row);
    }
    // Scrolled by half a grid, the top half's rows are gone.
    layout.setZoomRange(128, 128, 256);
    layout.fillOwners();
    EXPECT_EQ(layout.cellRect(1, 4).y, 0);
}

TEST(CanMessageLayoutTest, RelayoutKeepsRowsBetweenOneAndAHalfAndEightCharacters)
{
    cantest::DbcFrame frame;
    CanMessageLayout layout = gridOf(frame.get());
    // Rows 25 high, 8 rows, inner height 200, characters 10 high.
    auto plan = layout.relayoutZoom(10);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->total, 256);
    EXPECT_EQ(plan->minVisible, 4 * 200 / 10);
    EXPECT_EQ(plan->maxVisible, 32 * 200 / 15);
    EXPECT_DOUBLE_EQ(plan->zoom, 200.0 / (25.0 * 8));
    // The zoom that keeps the row height; rows at the smallest height (1.5
    // characters) go back to the whole message.
    layout.setZoomRange(0, 128, 256);
    EXPECT_EQ(layout.rowHeight(), 50);
    plan = layout.relayoutZoom(10);
    EXPECT_DOUBLE_EQ(plan->zoom, 200.0 / (50.0 * 8));
    layout.setZoomRange(0, 160, 256);
    EXPECT_EQ(layout.rowHeight(), 40);
    EXPECT_DOUBLE_EQ(layout.relayoutZoom(10)->zoom, 0.625);
    EXPECT_DOUBLE_EQ(layout.relayoutZoom(27)->zoom, 1.0);
    // Before any zoom state there is no row height: the whole message.
    CanMessageLayout fresh;
    fresh.measure(182, 201, 0, 3, 5);
    EXPECT_DOUBLE_EQ(fresh.relayoutZoom(10)->zoom, 1.0);
    // Rows under a pixel give no height to keep: the zoom stays.
    CanMessageLayout flat;
    flat.measure(182, 6, 0, 3, 5);
    flat.setZoomRange(0, 192, 256);
    EXPECT_EQ(flat.rowHeight(), 0);
    EXPECT_DOUBLE_EQ(flat.relayoutZoom(10)->zoom, 0.75);
    EXPECT_EQ(fresh.relayoutZoom(10)->total, 256);
    fresh.setFd(true);
    EXPECT_EQ(fresh.relayoutZoom(10)->total, 32 * 64);
}

TEST(CanMessageLayoutTest, WheelNotchesZoomByAnEighth)
{
    struct Case {
        double zoom;
        int notches;
        std::optional<double> result;
    };
    const Case cases[] = {
        {1.0, 1, 0.875}, {1.0, -1, 1.125}, {0.5, 2, 0.375}, {0.5, -2, 0.625},
        {1.0, 8, std::nullopt}, {1.0, 9, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanMessageLayout::wheelZoom(c.zoom, c.notches), c.result) << c.zoom << " " << c.notches;
}

TEST(CanMessageLayoutTest, ColoursRepeatEveryTwentyFive)
{
    EXPECT_EQ(CanMessageLayout::signalColour(25, false), CanMessageLayout::signalColour(0, false));
    EXPECT_EQ(CanMessageLayout::signalColour(0, false), (zarn::Rgba{255, 0, 0, 127}));
    EXPECT_EQ(CanMessageLayout::signalColour(0, true), (zarn::Rgba{255, 0, 0, 95}));
    EXPECT_EQ(CanMessageLayout::signalColour(14, false), (zarn::Rgba{30, 144, 255, 127}));
    EXPECT_EQ(CanMessageLayout::signalColour(24, false), (zarn::Rgba{216, 191, 216, 127}));
    EXPECT_EQ(CanMessageLayout::signalColour(51, false), CanMessageLayout::signalColour(1, false));
    EXPECT_FALSE(CanMessageLayout::signalColour(1, false) == CanMessageLayout::signalColour(0, false));
}

} // namespace
