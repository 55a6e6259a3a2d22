/*
 * Checks the geometry and state of the address bar without a window: which crumbs fit, which part
 * lies under a point, and which parts are drawn as open or hovered. Crumbs are set first and get
 * their positions only from measure(), which takes the client width and a function for text
 * widths. Hit tests and levels then work on the measured crumbs. The small triangle pictures are
 * compared pixel by pixel.
 */
#include "zarn/gui/wx/files/FileAddressBarLayout.h"

#include <gtest/gtest.h>

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using Part = FileAddressBarPart;

// Crumbs whose names are as wide as the number says (one pixel per letter).
FileAddressBarLayout layoutOf(const std::vector<int>& widths, int clientWidth)
{
    FileAddressBarLayout layout;
    // Default paths are enough here, as the positions depend on the names alone.
    std::vector<ShellPath> paths(widths.size());
    std::vector<String> names;
    for (int width : widths)
        names.push_back(String(std::u16string(static_cast<size_t>(width), u'n')));
    layout.setCrumbs(paths, names);
    // The text width is the number of letters, so the expected numbers hold whatever fonts are
    // installed.
    layout.measure(clientWidth, [](const String& text) { return static_cast<int>(text.size()); });
    return layout;
}

std::vector<int> xs(const FileAddressBarLayout& layout)
{
    std::vector<int> result;
    for (const FileAddressBarCrumb& crumb : layout.crumbs)
        result.push_back(crumb.x);
    return result;
}

TEST(FileAddressBarLayout, CrumbsFitFromTheCurrentFolderOutwards)
{
    struct Case {
        std::vector<int> widths;
        int clientWidth;
        std::vector<int> x;
    };
    // Room for crumbs: right edges up to W - 31 - 15, starting at 31.
    const std::vector<Case> cases = {
        {{30, 40, 50}, 500, {31, 81, 141}},
        // 31 + 70 + 60 = 161 fits into 220 - 46, 211 does not: the outermost goes.
        {{30, 40, 50}, 220, {-1, 31, 91}},
        // Only the current folder fits.
        {{30, 40, 50}, 150, {-1, -1, 31}},
        // Not even the current folder fits: it is drawn anyway.
        {{30, 40, 50}, 60, {-1, -1, 31}},
        // Once one crumb does not fit, the ones before it stay hidden.
        {{1, 200, 10}, 200, {-1, -1, 31}},
        // Exactly at the limit still fits.
        {{10}, 31 + 30 + 46, {31}},
        {{10}, 31 + 30 + 45, {31}},
        {{10, 10}, 31 + 60 + 45, {-1, 31}},
        {{}, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        const FileAddressBarLayout layout = layoutOf(c.widths, c.clientWidth);
        EXPECT_EQ(xs(layout), c.x);
        for (size_t i = 0; i < c.widths.size(); ++i) {
            // A hidden crumb has x = -1 but keeps its measured widths.
            EXPECT_EQ(layout.crumbs[i].visible, c.x[i] >= 0);
            EXPECT_EQ(layout.crumbs[i].textWidth, c.widths[i]);
            EXPECT_EQ(layout.crumbs[i].width, c.widths[i] + 20);
        }
    }
}

TEST(FileAddressBarLayout, HitTestsTheParts)
{
    // Crumbs at 31 (text 30) and 81 (text 40); client 500 x 24.
    const FileAddressBarLayout layout = layoutOf({30, 40}, 500);
    const wxSize client(500, 24);
    struct Case {
        int x, y;
        FileAddressBarHit hit;
    };
    // The 20 extra pixels split into 8 around the text and 12 for the chevron: crumb 0 is text
    // from 31 to 68 and chevron from 69 to 80. Ranges take in their first pixel and leave out the
    // one after the last, so 81 already belongs to crumb 1. The drop button is the last 15 pixels,
    // 485 to 499, and y must lie from 0 to 23.
    const std::vector<Case> cases = {
        {0, 5, {Part::Icon, -1}},
        {17, 23, {Part::Icon, -1}},
        {18, 5, {Part::None, -1}},
        {19, 5, {Part::RootChevron, -1}},
        {30, 5, {Part::RootChevron, -1}},
        {31, 5, {Part::Crumb, 0}},
        {68, 5, {Part::Crumb, 0}},
        {69, 5, {Part::CrumbChevron, 0}},
        {80, 5, {Part::CrumbChevron, 0}},
        {81, 5, {Part::Crumb, 1}},
        {128, 5, {Part::Crumb, 1}},
        {129, 5, {Part::CrumbChevron, 1}},
        {140, 5, {Part::CrumbChevron, 1}},
        {141, 5, {Part::None, -1}},
        {484, 5, {Part::None, -1}},
        {485, 5, {Part::DropButton, -1}},
        {499, 0, {Part::DropButton, -1}},
        {500, 5, {Part::None, -1}},
        {40, 24, {Part::None, -1}},
        {40, -1, {Part::None, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(layout.hitTest(wxPoint(c.x, c.y), client), c.hit);
    }
}

TEST(FileAddressBarLayout, HiddenCrumbsAreNeverHitAndTheDropButtonWinsOverlaps)
{
    // Only the last crumb shows, wider than the bar: its chevron lies under
    // the drop button.
    const FileAddressBarLayout layout = layoutOf({30, 90}, 120);
    const wxSize client(120, 24);
    EXPECT_EQ(layout.hitTest(wxPoint(31, 5), client), (FileAddressBarHit{Part::Crumb, 1}));
    EXPECT_EQ(layout.hitTest(wxPoint(110, 5), client), (FileAddressBarHit{Part::DropButton, -1}));
}

TEST(FileAddressBarLayout, OpenAndHoverLevelsFollowTheHits)
{
    FileAddressBarLayout layout = layoutOf({30, 40, 50}, 500);
    // The result tells whether anything changed: closing what is closed and opening the same part
    // again both give false.
    EXPECT_FALSE(layout.setOpenHit({}, -1));
    EXPECT_TRUE(layout.setOpenHit({Part::CrumbChevron, 1}, 1));
    EXPECT_EQ(layout.crumbs[1].openLevel, 1.0);
    EXPECT_EQ(layout.crumbs[1].chevronOpenLevel, 1.0);
    EXPECT_EQ(layout.crumbs[0].openLevel, 0.0);
    EXPECT_EQ(layout.rootChevronOpen, 0.0);
    EXPECT_FALSE(layout.setOpenHit({Part::CrumbChevron, 1}, 1));
    // Opening another part closes the one before, so crumb 1 goes back to 0 without a call of its
    // own.
    EXPECT_TRUE(layout.setOpenHit({Part::RootChevron, -1}, -1));
    EXPECT_EQ(layout.rootChevronOpen, 1.0);
    EXPECT_EQ(layout.crumbs[1].openLevel, 0.0);
    EXPECT_TRUE(layout.setOpenHit({}, -1));
    EXPECT_EQ(layout.rootChevronOpen, 0.0);

    layout.hover = {Part::Crumb, 2};
    // Setting hover alone changes no level; this call brings them into line, and also clears those
    // of the part left behind. Hovering the text of a crumb lights its chevron too.
    layout.updateHoverLevels();
    EXPECT_EQ(layout.crumbs[2].hoverLevel, 1.0);
    EXPECT_EQ(layout.crumbs[2].chevronHoverLevel, 1.0);
    EXPECT_EQ(layout.crumbs[1].hoverLevel, 0.0);
    layout.hover = {Part::DropButton, -1};
    layout.updateHoverLevels();
    EXPECT_EQ(layout.dropButtonHover, 1.0);
    EXPECT_EQ(layout.crumbs[2].hoverLevel, 0.0);
}

TEST(FileAddressBarLayout, NewCrumbsWaitForTheNextMeasure)
{
    FileAddressBarLayout layout = layoutOf({30, 40, 50}, 500);
    // Opens crumb 0 of the old set, to show that the new crumb 0 does not take over its level.
    layout.setOpenHit({Part::Crumb, 0}, 0);
    layout.setCrumbs({ShellPath::desktop(), ShellPath()}, {u"one", u"two"});
    ASSERT_EQ(layout.crumbs.size(), 2u);
    EXPECT_EQ(layout.crumbs[0].name, u"one");
    EXPECT_TRUE(layout.crumbs[0].path.isDesktop());
    for (const FileAddressBarCrumb& crumb : layout.crumbs) {
        // Until measure() runs again a new crumb counts as hidden, with no position or width.
        EXPECT_EQ(crumb.x, -1);
        EXPECT_FALSE(crumb.visible);
        EXPECT_EQ(crumb.width, 0);
        EXPECT_EQ(crumb.openLevel, 0.0);
    }
}

// Rows of the pictures, "#" opaque and "." clear.
std::vector<std::string> picture(const wxImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.GetHeight(); ++y) {
        std::string row;
        // Alpha between clear and opaque becomes "?", which occurs in no expected picture, so a
        // softened edge fails the comparison.
        for (int x = 0; x < image.GetWidth(); ++x)
            row += image.GetAlpha(x, y) == 255 ? '#' : image.GetAlpha(x, y) == 0 ? '.' : '?';
        rows.push_back(row);
    }
    return rows;
}

TEST(FileAddressBarLayout, ChevronAndDropArrowAreSolidTriangles)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        const wxImage chevron = fileAddressBarChevronImage(dark);
        const wxImage arrow = fileAddressBarDropArrowImage(dark);
        EXPECT_EQ(picture(chevron), (std::vector<std::string>{"#...", "##..", "###.", "####", "###.", "##..", "#..."}));
        EXPECT_EQ(picture(arrow), (std::vector<std::string>{"#######", ".#####.", "..###..", "...#..."}));
        // The triangles are light grey on dark and black otherwise. Pixel (0, 0) is opaque in both
        // pictures, so its colour is one that is really seen.
        const int level = dark ? 241 : 0;
        for (const wxImage* image : {&chevron, &arrow}) {
            EXPECT_EQ(image->GetRed(0, 0), level);
            EXPECT_EQ(image->GetGreen(0, 0), level);
            EXPECT_EQ(image->GetBlue(0, 0), level);
        }
    }
}

} // namespace
