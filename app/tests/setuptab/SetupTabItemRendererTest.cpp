// Where a page row puts its icon and its label.

#include <gtest/gtest.h>

#include "setuptab/SetupTabItemRenderer.h"

namespace {

using vantic::setuptab::SetupTabItemRenderer;

TEST(SetupTabItemRendererTest, TheIconIsCentredInASquareAsHighAsTheRow)
{
    struct Case {
        wxRect cell;
        wxSize bitmap;
        wxPoint icon;
        wxRect label;
    };
    const Case cases[] = {
        // A 16-pixel icon in a 32-pixel row.
        {{0, 0, 200, 32}, {16, 16}, {8, 8}, {32, 0, 168, 32}},
        // Rows further down keep the same column.
        {{0, 64, 200, 32}, {16, 16}, {8, 72}, {32, 64, 168, 32}},
        // A taller row widens the square and moves the label right.
        {{0, 0, 200, 48}, {16, 16}, {16, 16}, {48, 0, 152, 48}},
        // A larger icon is centred across the square's edges, not scaled.
        {{10, 0, 200, 20}, {32, 32}, {4, -6}, {30, 0, 180, 20}},
        // No icon: the square stays empty and the label in its place.
        {{0, 0, 200, 32}, {0, 0}, {16, 16}, {32, 0, 168, 32}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetupTabItemRenderer::iconPosition(c.cell, c.bitmap), c.icon);
        EXPECT_EQ(SetupTabItemRenderer::labelRect(c.cell), c.label);
    }
}

} // namespace
