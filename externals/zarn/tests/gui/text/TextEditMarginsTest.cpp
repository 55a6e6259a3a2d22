/*
 * Checks the rectangle deflate returns against a table of margins and inputs, including margins
 * larger than the rectangle.
 */
#include <gtest/gtest.h>

#include "zarn/gui/wx/text/TextEditMargins.h"

using zarn::gui::wx::TextEditMargins;

namespace {

struct MarginsCase {
    TextEditMargins margins;
    wxRect in;
    wxRect out;
};

// Left and top take their share first: in a width of 10, margins 8 and 8 give x 8 and width 0, not
// -6. A negative margin grows the rectangle.
const MarginsCase kMarginsCases[] = {
    {{0, 0, 0, 0}, {5, 6, 100, 20}, {5, 6, 100, 20}},
    {{8, 0, 8, 0}, {0, 0, 10, 20}, {8, 0, 0, 20}},
    {{12, 0, 8, 0}, {0, 0, 10, 20}, {10, 0, 0, 20}},
    {{-3, 2, 0, 0}, {10, 10, 50, 20}, {7, 12, 53, 18}},
    {{2, 3, 4, 5}, {1, 1, 40, 30}, {3, 4, 34, 22}},
    {{0, 25, 0, 0}, {0, 0, 40, 20}, {0, 20, 40, 0}},
    {{0, 5, 0, 20}, {0, 0, 40, 20}, {0, 5, 40, 0}},
};

TEST(TextEditMarginsTest, DeflateNeverGoesPastTheRectangle)
{
    for (const MarginsCase& c : kMarginsCases)
        EXPECT_EQ(c.margins.deflate(c.in), c.out)
            << c.margins.left << "," << c.margins.top << "," << c.margins.right << "," << c.margins.bottom;
}

} // namespace
