/*
 * Drives a ScrollBarOverride with hand-made window messages against a fake window and checks the
 * geometry, the scroll positions and the notifications that come out. The override reads ranges
 * and rectangles from the fake, writes positions back and reports scrolls, and the fake records
 * these for the assertions. A change to the fake's ranges reaches the override through update(),
 * so the tests call that after editing them. Button presses on the bars arrive in screen
 * coordinates and moves in client coordinates. Repeat ticks are fired by hand, so nothing waits
 * for a real timer.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/scroll/ScrollBarOverride.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// A window of 220 x 170 at (100, 50) on the screen with a border of 2 and
// both bars 17 thick; vertical range 0..1000 with a page of 10.
class FakeWindow : public ScrollBarOverride::Window {
public:
    ScrollBarOverride::ScrollInfo scrollInfo(int orientation) const override
    {
        return orientation == wxVERTICAL ? vertical : horizontal;
    }
    wxRect windowRect() const override { return {100, 50, 220, 170}; }
    // The bars take what is left beside this: 2 + 199 = 201 is the left edge of the vertical bar,
    // and 201 + 17 + 2 gives the full width of 220.
    wxRect clientRectInWindow() const override { return {2, 2, 199, 149}; }
    wxPoint clientToScreen(const wxPoint& point) const override { return point + wxPoint(102, 52); }
    wxPoint pointer() const override { return pointerAt; }
    // Writes into the same record that scrollInfo() returns, so a step taken by the override is
    // there at its next read.
    void setScrollPos(int orientation, int position) override
    {
        (orientation == wxVERTICAL ? vertical : horizontal).pos = position;
    }
    void sendScroll(unsigned message, int code, int position) override { sent.emplace_back(message, code, position); }
    void captureMouse() override { captured = true; }
    void releaseMouse() override { captured = false; }
    void paintBars(const ScrollBarOverride&) override { ++paints; }
    intptr_t paintFocusBorder(bool) override { return 42; }
    void focusBorderSized(bool) override { ++borderSized; }

    ScrollBarOverride::ScrollInfo vertical{0, 1000, 10, 0, 0};
    ScrollBarOverride::ScrollInfo horizontal{0, 0, 0, 0, 0};
    wxPoint pointerAt;
    std::vector<std::tuple<unsigned, int, int>> sent;
    bool captured = false;
    int paints = 0;
    int borderSized = 0;
};

// Packs a point as a mouse message does, x in the low 16 bits and y in the next 16. The cast to
// uint16_t keeps a negative coordinate in two's complement within its own half: y = -481 becomes
// 65055.
intptr_t at(wxPoint screen)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(screen.y)) << 16) |
                                 static_cast<uint16_t>(screen.x));
}

// The screen point at y pixels along the vertical bar.
wxPoint onVertical(int y)
{
    // x is 309, the middle column of the 17 pixel bar, and y = 0 is the top of the first arrow.
    return {100 + 201 + 8, 50 + 2 + y};
}

using Sent = std::vector<std::tuple<unsigned, int, int>>;

} // namespace

class ScrollBarOverrideTest : public zarn::test::WxAppTest<> {
protected:
    // Returns whether the override handled the message. The result value is dropped, so a test
    // that needs it calls handleMessage itself.
    bool send(unsigned message, uintptr_t wParam, intptr_t lParam)
    {
        intptr_t result = 0;
        return override_.handleMessage(message, wParam, lParam, result);
    }

    // Must stay above override_, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    FakeWindow window_;
    ScrollBarOverride override_{window_, true};
};

TEST_F(ScrollBarOverrideTest, BarsLieBesideTheClientAreaAndKeepTheirPlaceWithoutAPage)
{
    window_.horizontal = {0, 500, 100, 0, 0};
    override_.update();
    EXPECT_EQ(override_.verticalSkin().rect, wxRect(201, 2, 17, 149));
    EXPECT_EQ(override_.horizontalSkin().rect, wxRect(2, 151, 199, 17));
    EXPECT_EQ(override_.cornerBox(), wxRect(201, 151, 17, 17));
    EXPECT_EQ(window_.paints, 1);

    window_.vertical.page = 0;
    window_.vertical.pos = 3;
    override_.update();
    EXPECT_EQ(override_.verticalSkin().rect, wxRect(201, 2, 17, 149)) << "a page of 0 keeps the geometry";
    EXPECT_EQ(override_.verticalSkin().pos, 3);
    window_.horizontal = {};
    override_.update();
    EXPECT_TRUE(override_.cornerBox().IsEmpty()) << "one bar is not drawn";
}

TEST_F(ScrollBarOverrideTest, TheCornerIsFilledOnlyWithBothBars)
{
    for (const bool both : {true, false}) {
        window_.horizontal = both ? ScrollBarOverride::ScrollInfo{0, 500, 100, 0, 0} : ScrollBarOverride::ScrollInfo{};
        override_.update();
        wxBitmap bitmap(220, 170, 24);
        {
            // The DC has its own block because the bitmap must be deselected before it is
            // converted to an image.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            override_.paint(dc, wxPoint(-1, -1));
        }
        const wxImage image = bitmap.ConvertToImage();
        const wxColour background = scrollBarPalette().background;
        // (210, 160) lies inside the corner box, which spans 201..217 by 151..167. With one bar
        // the pixel must not have the palette's background colour.
        const wxColour corner(image.GetRed(210, 160), image.GetGreen(210, 160), image.GetBlue(210, 160));
        EXPECT_EQ(corner == background, both) << both;
    }
}

TEST_F(ScrollBarOverrideTest, HeldArrowStepsAndRepeatsWhileThePointerStaysOnIt)
{
    window_.vertical.pos = 5;
    override_.update();
    EXPECT_TRUE(send(ScrollBarOverride::kNcLButtonDown, ScrollBarOverride::kHitVScroll, at(onVertical(3))));
    EXPECT_TRUE(window_.captured);
    EXPECT_EQ(window_.vertical.pos, 4);
    ASSERT_NE(override_.repeatTimer(), nullptr);
    window_.pointerAt = onVertical(3);
    override_.repeatTimer()->Notify();
    EXPECT_EQ(window_.vertical.pos, 3);
    window_.pointerAt = onVertical(100);
    override_.repeatTimer()->Notify();
    EXPECT_EQ(window_.vertical.pos, 3) << "the pointer left the arrow";
    EXPECT_TRUE(send(ScrollBarOverride::kLButtonUp, 0, 0));
    EXPECT_EQ(override_.repeatTimer(), nullptr);
    EXPECT_FALSE(window_.captured);
    // Code 5 goes out with each move, here to 4 and then to 3, and code 4 closes the press with
    // the last position. The tick off the arrow adds no entry.
    EXPECT_EQ(window_.sent, (Sent{{0x115, 5, 4}, {0x115, 5, 3}, {0x115, 4, 3}}));
    EXPECT_EQ(override_.pressedOrientation(), 0);
}

TEST_F(ScrollBarOverrideTest, PagesAndArrowsStopAtTheEnds)
{
    override_.update();
    // The first arrow at position 0 moves nothing and sends nothing.
    send(ScrollBarOverride::kNcLButtonDown, ScrollBarOverride::kHitVScroll, at(onVertical(3)));
    send(ScrollBarOverride::kNcLButtonUp, ScrollBarOverride::kHitVScroll, at(onVertical(3)));
    EXPECT_EQ(window_.sent, (Sent{{0x115, 4, 0}}));
    window_.sent.clear();
    window_.vertical.pos = 988;
    override_.update();
    // A double click has to act as a press here, because Windows sends it in place of the second
    // button-down. Pixel 60 is before the thumb, which at 988 sits near the end of the track, so
    // one page is taken: 988 - 10 = 978.
    send(ScrollBarOverride::kNcLButtonDblClk, ScrollBarOverride::kHitVScroll, at(onVertical(60)));
    EXPECT_EQ(window_.vertical.pos, 978) << "page back";
    window_.vertical.pos = 985;
    override_.update();
    window_.pointerAt = onVertical(20);
    override_.repeatTimer()->Notify(); // the pointer is on the track before the thumb
    EXPECT_EQ(window_.vertical.pos, 975);
    send(ScrollBarOverride::kLButtonUp, 0, 0);
}

TEST_F(ScrollBarOverrideTest, ThumbDragIsClampedAndEndsWithThePosition)
{
    override_.update();
    const wxRect thumb = override_.verticalSkin().thumb();
    // thumb() is in window coordinates, so the window's screen origin (100, 50) is added; the
    // further 2 pixels put the press inside the thumb.
    const wxPoint press(100 + thumb.x + 2, 50 + thumb.y + 2);
    send(ScrollBarOverride::kNcLButtonDown, ScrollBarOverride::kHitVScroll, at(press));
    EXPECT_EQ(override_.repeatTimer(), nullptr) << "no step on the thumb";
    EXPECT_TRUE(window_.sent.empty());
    // Mouse moves come in client coordinates.
    const wxPoint client = press - wxPoint(102, 52);
    EXPECT_TRUE(send(ScrollBarOverride::kMouseMove, 0, at(client + wxPoint(0, 5000))));
    EXPECT_EQ(window_.vertical.pos, 991) << "max - page + 1";
    // The y sent is 19 - 500 = -481, so the packed half has to be read as signed. Taken as 65055
    // it would drag to the far end instead of to 0.
    EXPECT_TRUE(send(ScrollBarOverride::kMouseMove, 0, at(client + wxPoint(0, -500))));
    EXPECT_EQ(window_.vertical.pos, 0);
    EXPECT_TRUE(send(ScrollBarOverride::kMouseMove, 0, at(client + wxPoint(0, -600))));
    // Losing the capture closes the drag with code 4 although the message is reported as not
    // handled. The move before it left the position at 0 and so added no entry.
    EXPECT_FALSE(send(ScrollBarOverride::kCaptureChanged, 0, 0));
    EXPECT_EQ(window_.sent, (Sent{{0x115, 5, 991}, {0x115, 5, 0}, {0x115, 4, 0}}));
    EXPECT_EQ(override_.verticalSkin().dragPixel, -1);
    EXPECT_FALSE(send(ScrollBarOverride::kMouseMove, 0, at(client))) << "nothing pressed any more";
}

TEST_F(ScrollBarOverrideTest, MessagesElsewhereAreNotHandled)
{
    override_.update();
    intptr_t result = 0;
    // The point is on the first arrow, but the hit code in wParam is not that of a bar, and the
    // code decides.
    EXPECT_FALSE(override_.handleMessage(ScrollBarOverride::kNcLButtonDown, 1, at(onVertical(3)), result));
    EXPECT_FALSE(override_.handleMessage(ScrollBarOverride::kNcMouseMove, 1, 0, result));
    EXPECT_TRUE(override_.handleMessage(ScrollBarOverride::kNcMouseMove, ScrollBarOverride::kHitHScroll, 0, result));
    EXPECT_FALSE(override_.handleMessage(ScrollBarOverride::kLButtonUp, 0, 0, result));
    // Not handled, yet the focus border is still told about the new size.
    EXPECT_FALSE(override_.handleMessage(ScrollBarOverride::kSize, 0, 0, result));
    EXPECT_EQ(window_.borderSized, 1);
    EXPECT_TRUE(override_.handleMessage(ScrollBarOverride::kNcPaint, 0, 0, result));
    EXPECT_EQ(result, 42);
}

TEST_F(ScrollBarOverrideTest, RepaintsAfterTheListedMessagesOnly)
{
    // 277 is 0x115, the message that the vertical bar sends in the tests above.
    for (const unsigned message : {3u, 5u, 15u, 133u, 276u, 277u, 522u, 533u, 1101u})
        EXPECT_TRUE(ScrollBarOverride::repaintsAfter(message)) << message;
    for (const unsigned message : {0u, 4u, 16u, 512u, 513u, 1100u})
        EXPECT_FALSE(ScrollBarOverride::repaintsAfter(message)) << message;
    const int before = window_.paints;
    override_.afterMessage(15);
    override_.afterMessage(16);
    EXPECT_EQ(window_.paints, before + 1);
}
