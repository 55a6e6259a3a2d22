/*
 * Checks how a window's place is written as text and turned back into a place on the displays at
 * hand. The text is parsed into GeometryFields, and placeGeometry weighs these against the
 * window's present facts and a list of displays. Fake displays stand in for real ones in the
 * placement tests, so the expected rectangles do not depend on the machine. The last test takes
 * the whole way through a real frame, from its text to the setting that applies it.
 */
#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/Variant.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// The work area of a display and its scale, where 100 percent is 96 dpi.
struct FakeDisplay {
    wxRect area;
    int percent;
};

// Gives display 0 for every window; the placement tests name the display in WindowFacts instead.
// An index outside the list throws, so a rule that used the number of a missing display would fail
// its test.
class FakeDisplays : public DisplayList {
public:
    explicit FakeDisplays(std::vector<FakeDisplay> displays) : displays_(std::move(displays)) {}
    unsigned count() const override { return unsigned(displays_.size()); }
    int displayOf(const wxWindow*) const override { return 0; }
    wxRect clientArea(unsigned index) const override { return displays_.at(index).area; }
    int dpiPercent(unsigned index) const override { return displays_.at(index).percent; }

private:
    std::vector<FakeDisplay> displays_;
};

// A 96 dpi display on the left, a 144 dpi one on its right.
const FakeDisplays kTwo({{wxRect(0, 0, 1920, 1040), 100}, {wxRect(1920, 0, 2560, 1400), 150}});

TEST(GeometryTextTest, FormatsNineFieldsAndReadsMissingOnesAsDefaults)
{
    GeometryFields f{10, -20, 300, 200, 1, 0, 1, -1, 150};
    EXPECT_EQ(formatGeometry(f), String(u"10,-20,300,200,1,0,1,-1,150"));
    EXPECT_EQ(parseGeometry(formatGeometry(f)), f);

    // A text that ends early is still read: absent sizes and the parent display become -1, and an
    // absent scale becomes 0.
    const GeometryFields two = parseGeometry(String(u"5,6"));
    EXPECT_EQ(two.x, 5);
    EXPECT_EQ(two.y, 6);
    EXPECT_EQ(two.width, -1);
    EXPECT_EQ(two.height, -1);
    EXPECT_EQ(two.parentDisplay, -1);
    EXPECT_EQ(two.dpiPercent, 0);

    // Numbers may carry a base prefix, so 0x10 is 16 and 0b11 is 3. A field that is no number
    // reads as if it were missing.
    const GeometryFields based = parseGeometry(String(u"0x10,0b11,junk"));
    EXPECT_EQ(based.x, 16);
    EXPECT_EQ(based.y, 3);
    EXPECT_EQ(based.width, -1);
}

TEST(GeometryPlacementTest, RulesOnFakeDisplays)
{
    WindowFacts onFirst;
    onFirst.window = wxRect(100, 100, 400, 300);

    WindowFacts onSecond;
    onSecond.window = wxRect(2000, 100, 400, 300);
    onSecond.windowDisplay = 1;

    struct Case {
        const char* name;
        const char16_t* text;
        WindowFacts now;
        // Empty where placeGeometry must return nothing and so leave the window alone.
        std::optional<wxRect> rect;
        int display;
        bool maximise;
    };
    WindowFacts child = onFirst;
    child.topLevel = false;
    // Sizes are scaled from the stored percentage to that of the target display: 301 by 200 stored
    // at 150 becomes 200 by 133 at 100, cut down, while the position 10,10 stays. A stored display
    // that does not exist gives way to the window's current one, so a size stored at 150 keeps its
    // value on the second display.
    const Case cases[] = {
        {"only a position moves nothing", u"5,6", onFirst, std::nullopt, 0, false},
        {"not top-level moves nothing", u"5,6,300,200,0,0,0,-1,100", child, std::nullopt, 0, false},
        {"stored place kept", u"50,60,300,200,0,0,0,-1,100", onFirst, wxRect(50, 60, 300, 200), 0, false},
        {"display gone: the current one", u"2000,60,300,200,7,0,0,-1,150", onSecond, wxRect(2000, 60, 300, 200), 1,
         false},
        {"negative display: the current one", u"2000,60,300,200,-3,0,0,-1,150", onSecond,
         wxRect(2000, 60, 300, 200), 1, false},
        {"144 dpi text on 96 dpi: two thirds", u"10,10,301,200,0,0,0,-1,150", onFirst, wxRect(10, 10, 200, 133), 0,
         false},
        {"too wide: pulled into the work area", u"-50,-10,2500,900,0,0,0,-1,100", onFirst,
         wxRect(0, 0, 1920, 900), 0, false},
        {"maximised again, never minimised", u"50,60,300,200,0,1,1,-1,100", onFirst, wxRect(50, 60, 300, 200), 0,
         true},
    };
    for (const Case& c : cases) {
        const auto placement = placeGeometry(parseGeometry(String(c.text)), c.now, kTwo);
        // Must stop the test on a mismatch, since the lines below read both values.
        ASSERT_EQ(placement.has_value(), c.rect.has_value()) << c.name;
        if (!placement)
            continue;
        EXPECT_EQ(placement->rect, *c.rect) << c.name;
        EXPECT_EQ(placement->display, c.display) << c.name;
        EXPECT_EQ(placement->maximise, c.maximise) << c.name;
    }
}

TEST(GeometryPlacementTest, ASizeSavedOnALargerScreenFitsTheSmallerOne)
{
    // The work area starts at y = 27 and ends at 1024 by 700. In the second case 300 + 900 passes
    // the right edge, and the window goes to 0,27, not just back to x = 124. The third ends at
    // 1020 by 630, fits, and keeps its place.
    const FakeDisplays small({{wxRect(0, 27, 1024, 673), 100}});
    WindowFacts now;
    now.window = wxRect(0, 27, 800, 600);
    const struct {
        const char16_t* text;
        wxRect rect;
    } cases[] = {
        {u"0,0,1131,800,0,0,0,-1,100", wxRect(0, 27, 1024, 673)},
        {u"300,100,900,500,0,0,0,-1,100", wxRect(0, 27, 900, 500)},
        {u"20,30,1000,600,0,0,0,-1,100", wxRect(20, 30, 1000, 600)},
    };
    for (const auto& c : cases) {
        const auto placement = placeGeometry(parseGeometry(String(c.text)), now, small);
        ASSERT_TRUE(placement);
        EXPECT_EQ(placement->rect, c.rect) << toUtf8(String(c.text));
        EXPECT_TRUE(small.clientArea(0).Contains(placement->rect));
    }
}

TEST(GeometryPlacementTest, FitInsideMovesRightAndBottomFirstAndShrinksWhatIsTooLarge)
{
    // The area ends at x = 1010 and y = 720. A 300 by 200 window at 900,650 passes both edges and
    // moves to 1010 - 300 = 710 and 720 - 200 = 520. The origin is not zero, so code that ignored
    // it would be noticed.
    const wxRect area(10, 20, 1000, 700);
    const struct {
        wxRect rect;
        wxRect fitted;
    } cases[] = {
        {wxRect(100, 100, 300, 200), wxRect(100, 100, 300, 200)},
        {wxRect(900, 650, 300, 200), wxRect(710, 520, 300, 200)},
        {wxRect(-50, -60, 300, 200), wxRect(10, 20, 300, 200)},
        {wxRect(500, 400, 1200, 900), wxRect(10, 20, 1000, 700)},
        {wxRect(-500, 100, 1200, 100), wxRect(10, 100, 1000, 100)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitInside(c.rect, area), c.fitted) << c.rect.x << "," << c.rect.y;
}

TEST(GeometryPlacementTest, AWindowTooLargeForTheAreaIsShrunkAndCentredOverItsParent)
{
    const wxRect area(0, 0, 1024, 700);
    const wxRect parent(0, 0, 1024, 700);
    // A window is centred over the parent only when it had to shrink. The one 1200 wide becomes
    // 1024 wide; its y is 100 + (400 - 300) / 2 = 150, and its centred x of -112 is moved in to 0.
    // The one 900 high becomes 700 high, with x = 200 + (600 - 500) / 2 = 250. One that only hangs
    // over the edge is moved and keeps its size.
    const struct {
        const char* what;
        wxRect now;
        wxRect over;
        wxRect placed;
    } cases[] = {
        {"inside stays", wxRect(100, 80, 400, 300), parent, wxRect(100, 80, 400, 300)},
        {"hanging over the edge moves in", wxRect(800, 600, 400, 300), parent, wxRect(624, 400, 400, 300)},
        {"too large: shrunk to the area", wxRect(-36, -61, 1096, 822), parent, wxRect(0, 0, 1024, 700)},
        {"too wide only: centred over the parent", wxRect(10, 10, 1200, 300), wxRect(100, 100, 600, 400),
         wxRect(0, 150, 1024, 300)},
        {"too tall only", wxRect(10, 10, 500, 900), wxRect(200, 0, 600, 700), wxRect(250, 0, 500, 700)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insideWorkArea(c.now, c.over, area), c.placed) << c.what;
    // An empty area would otherwise shrink the window to nothing.
    EXPECT_EQ(insideWorkArea(wxRect(5, 5, 2000, 2000), parent, wxRect()), wxRect(5, 5, 2000, 2000))
        << "no area: nothing to keep inside";
}

TEST(GeometryPlacementTest, ADialogCentredOnAParentThatChangedDisplayStaysCentred)
{
    WindowFacts now;
    now.hasParent = true;
    now.parent = wxRect(2100, 100, 1000, 800);
    now.parentDisplay = 1;
    // Centred on the parent now: (1000 - 400) / 2 + 2100, (800 - 300) / 2 + 100.
    now.window = wxRect(2400, 350, 400, 300);
    now.windowDisplay = 1;
    // The text was stored with the parent on display 0 at 100 percent, while the parent is now on
    // display 1 at 150.
    const auto placement = placeGeometry(parseGeometry(String(u"100,100,400,300,0,0,0,0,100")), now, kTwo);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->display, 1);
    // 400 by 300 grows to 600 by 450 and is centred anew: 2100 + (1000 - 600) / 2 = 2300 and 100 +
    // (800 - 450) / 2 = 275.
    EXPECT_EQ(placement->rect, wxRect(2300, 275, 600, 450));

    // Not centred: the window keeps its current place, rescaled.
    now.window = wxRect(2150, 120, 400, 300);
    const auto offCentre = placeGeometry(parseGeometry(String(u"100,100,400,300,0,0,0,0,100")), now, kTwo);
    ASSERT_TRUE(offCentre);
    // The position is the window's present one, not the stored 100,100; only the size changes.
    EXPECT_EQ(offCentre->rect, wxRect(2150, 120, 600, 450));
}

class GeometryWindowTest : public zarn::test::WxAppTest<> {};

TEST_F(GeometryWindowTest, AFrameWritesItsPlaceAndTheSettingPutsItBack)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "geometry");
    frame->SetSize(40, 50, 320, 240);
    const GeometryFields written = parseGeometry(geometryToString(frame));
    // Position is not compared, because the window manager has the last word on where a frame
    // stands.
    EXPECT_EQ(written.width, 320);
    EXPECT_EQ(written.height, 240);
    EXPECT_EQ(written.parentDisplay, -1);
    EXPECT_EQ(written.minimised, 0);
    EXPECT_EQ(written.maximised, 0);
    // Holds only where the test display runs at 96 dpi.
    EXPECT_EQ(written.dpiPercent, 100);
    // No window gives an empty text.
    EXPECT_EQ(geometryToString(nullptr), String());

    const auto setting = GeometrySetting(String(u"GeometryTest/geometry"), frame);
    // Applying the setting changes the frame itself, and currentValue then reads the frame's
    // geometry back.
    setting->apply(Variant(String(u"60,70,330,250,0,0,0,-1,100")));
    EXPECT_EQ(frame->GetSize(), wxSize(330, 250));
    EXPECT_EQ(parseGeometry(setting->currentValue().toString()).width, 330);
    // An empty text is refused, whereas a text with only a position is accepted although it moves
    // nothing; the size below is still the one set through the setting.
    EXPECT_FALSE(applyGeometry(frame, String()));
    EXPECT_TRUE(applyGeometry(frame, String(u"1,2")));
    EXPECT_EQ(frame->GetSize(), wxSize(330, 250));
    frame->Destroy();
}

} // namespace
