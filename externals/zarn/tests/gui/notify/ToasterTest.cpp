/*
 * Checks the toaster pop-up: where it sits by its anchor, how it fades in and out, how it closes,
 * how its parts are laid out and whether its title can be read. Time comes from a fake clock: a
 * test sets the milliseconds and calls tick() itself, so every fade value is exact. Work the
 * toaster posts to the message server waits until runPosted() pumps it, and destroyed frames go in
 * the idle pass after that. The message server and the system colour overrides outlive a single
 * test, so they are reset around the tests that use them.
 */
#include "zarn/gui/wx/notify/Toaster.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/values/Hyperlink.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "NotifyTestSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Owns the clock and the anchor for a toaster that starts hidden. Tests that call show() give it a
// size first, by SetSize() or layout().
class ToasterTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        test::fileNotifyPictures();
        server().setDispatcher(nullptr);
        // The server is one instance for the whole process; a call left by an earlier test would
        // be pumped here, or would spoil the pending count.
        server().clearPending();
        anchor_ = new wxFrame(nullptr, wxID_ANY, "anchor", wxPoint(100, 50), wxSize(1000, 800));
        anchor_->Show();
        toaster_ = new SimpleToaster(anchor_, clock_);
        frame_ = toaster_->frame();
    }
    void TearDown() override
    {
        anchor_->Destroy();
        // Posted calls run while the queued frames still exist; the idle pass then deletes them,
        // and whatever deletion posts is dropped before the next test.
        runPosted();
        wxTheApp->ProcessIdle();
        server().clearPending();
        EXPECT_EQ(asserts_.count(), 0);
    }
    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    static std::size_t runPosted() { return server().manualDispatcher().pump(); }
    void tickAt(uint32_t ms)
    {
        clock_.ms = ms;
        toaster_->tick();
    }

    test::WxAssertCounter asserts_;
    // The toaster reads the time from this object, so setting ms is enough to move its time on.
    test::FakeTimerClock clock_;
    wxFrame* anchor_ = nullptr;
    SimpleToaster* toaster_ = nullptr;
    // Becomes null when the frame is deleted, which is how the closing tests see that it is really
    // gone and not merely hidden.
    wxWeakRef<wxFrame> frame_;
};

TEST_F(ToasterTest, PlacementFollowsTheFlags)
{
    // Taken from the live window, because a window manager may place or size the anchor
    // differently from what was asked.
    const wxRect area(anchor_->GetScreenPosition(), anchor_->GetSize());
    toaster_->SetSize(300, 100);
    struct Case {
        int flags;
        wxPoint expected;
    };
    // With the anchor at (100, 50), sized 1000 x 800, a 300 x 100 toaster and a margin of 1: 0x10
    // gives (101, 748), 0x30 gives x = 1199 / 2 - 150 + 1 = 450, 0x40 gives (798, 51) and 0xC0
    // gives y = 899 / 2 - 50 + 1 = 400, with integer division. 0x00 lands in the same corner as
    // 0xA0.
    const Case cases[] = {
        {0xA0, {area.x + area.width - 1 - 300 - 1, area.y + area.height - 100 - 1 - 1}},
        {0x00, {area.x + area.width - 1 - 300 - 1, area.y + area.height - 100 - 1 - 1}},
        {0x10, {area.x + 1, area.y + area.height - 100 - 1 - 1}},
        {0x30, {(2 * area.x + area.width - 1) / 2 - 150 + 1, area.y + area.height - 100 - 1 - 1}},
        {0x40, {area.x + area.width - 1 - 300 - 1, area.y + 1}},
        {0xC0, {area.x + area.width - 1 - 300 - 1, (2 * area.y + area.height - 1) / 2 - 50 + 1}},
    };
    for (const Case& c : cases) {
        toaster_->setPlacement(wxPoint(1, 1), c.flags);
        EXPECT_EQ(toaster_->position(), c.expected) << std::hex << c.flags;
    }
    // The documented corner: a 1000 x 800 anchor at (100, 50).
    if (area == wxRect(100, 50, 1000, 800)) {
        toaster_->setPlacement(wxPoint(1, 1), 0xA0);
        // x = 100 + 1000 - 1 - 300 - 1 = 798 and y = 50 + 800 - 100 - 1 - 1 = 748.
        EXPECT_EQ(toaster_->position(), wxPoint(798, 748));
    }
}

TEST_F(ToasterTest, ShowWithoutDurationIsAtOnceAtTheCeiling)
{
    toaster_->setMaxAlpha();
    toaster_->setText(String("No Updates Available"), String("You have the newest version."));
    toaster_->layout();
    toaster_->show(0, 1);
    EXPECT_TRUE(frame_->IsShown());
    EXPECT_FALSE(toaster_->animating());
    // setMaxAlpha() without an argument puts the ceiling at 239, not 255. With a duration of 0 it
    // is reached inside show(), without a tick.
    EXPECT_EQ(toaster_->alpha(), 239);
    EXPECT_EQ(toaster_->currentAlpha(), 239);
    EXPECT_EQ(frame_->GetPosition(), toaster_->position());
    EXPECT_EQ(frame_->GetSize(), toaster_->GetSize());
}

TEST_F(ToasterTest, FadeRampsAndOtherEffectsOnlyWait)
{
    toaster_->SetSize(200, 80);
    toaster_->show(300, 1);
    EXPECT_EQ(toaster_->alpha(), 0);
    tickAt(150);
    // Half of the 300 ms: 255 * 150 / 300 = 127.5, cut to 127.
    EXPECT_EQ(toaster_->alpha(), 127);
    tickAt(300);
    EXPECT_EQ(toaster_->alpha(), 255);
    EXPECT_FALSE(toaster_->animating());
    // With no auto-hide set, nothing is left to wait for once the fade ends, so the timer stops
    // too.
    EXPECT_FALSE(toaster_->timerRunning());

    toaster_->hideNow();
    // A start other than 0 shows that time is counted from show(): the 300 ms now end at 1300.
    clock_.ms = 1000;
    toaster_->show(300, 2);
    // Effect 2 has no ramp: the toaster is opaque from the start, yet counts as animating until
    // its duration is over.
    EXPECT_EQ(toaster_->alpha(), 255);
    EXPECT_TRUE(toaster_->animating());
    EXPECT_EQ(toaster_->currentAlpha(), 255);
    tickAt(1150);
    EXPECT_EQ(toaster_->alpha(), 255);
    tickAt(1300);
    EXPECT_FALSE(toaster_->animating());
    EXPECT_EQ(toaster_->alpha(), 255);
}

TEST_F(ToasterTest, CloseWhileHiddenHidesAtOnce)
{
    toaster_->setDestroyOnHide();
    toaster_->closeButton()->clicked().emit();
    EXPECT_FALSE(toaster_->IsShown());
    // The frame is gone only after both the posted calls and the idle pass have run.
    runPosted();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(frame_);
}

TEST_F(ToasterTest, CloseWhileShownFadesOutThenTheFrameGoes)
{
    toaster_->setDestroyOnHide();
    toaster_->setText(String("Update Check Error"), String("The server did not answer."));
    toaster_->layout();
    toaster_->show(300, 1);
    tickAt(300);
    clock_.ms = 400;
    // The fade out starts at 400 and takes the same 300 ms as show() was given: half way at 550,
    // hidden at 700.
    toaster_->closeButton()->clicked().emit();
    EXPECT_TRUE(toaster_->animating());
    EXPECT_FALSE(toaster_->fadingIn());
    tickAt(550);
    EXPECT_EQ(toaster_->alpha(), 127);
    EXPECT_TRUE(frame_->IsShown());
    tickAt(700);
    // The weak reference is still used here, so hiding must not delete the frame on the spot; that
    // is left to the two calls below.
    EXPECT_FALSE(frame_->IsShown());
    runPosted();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(frame_);
}

TEST_F(ToasterTest, AutoHideFadesOutAfterItsDelay)
{
    toaster_->SetSize(200, 80);
    toaster_->setAutoHide(2000);
    toaster_->show(300, 1);
    tickAt(300);
    // The fade in is over, but the timer must go on running to notice the end of the delay.
    EXPECT_TRUE(toaster_->timerRunning());
    tickAt(2300);
    // The 2000 ms count from the end of the fade in, 300 + 2000 = 2300, and must be exceeded:
    // nothing happens at 2300, the fade out starts at 2301 and ends at 2601.
    EXPECT_FALSE(toaster_->animating());
    tickAt(2301);
    EXPECT_TRUE(toaster_->animating());
    tickAt(2601);
    EXPECT_FALSE(frame_->IsShown());
}

TEST_F(ToasterTest, TextStartsAtTheMarginsWithoutTitleOrIcon)
{
    const int m = scaleByDpi(toaster_, 5);
    toaster_->setText(String(), String("message only"));
    toaster_->layout();
    EXPECT_EQ(toaster_->messagePosition(), wxPoint(m, m));
    toaster_->setText(String("Title"), String("message"));
    // Read without another layout(): the message position follows a new title or icon at once. A
    // title pushes the message down, an icon pushes it right.
    EXPECT_GT(toaster_->messagePosition().y, m);
    EXPECT_EQ(toaster_->messagePosition().x, m);
    toaster_->setIcon(Icon(findThemedResource(String("info.png"))));
    EXPECT_GT(toaster_->messagePosition().x, m);
    toaster_->layout();
    EXPECT_EQ(toaster_->closeButton()->GetPosition(),
              wxPoint(toaster_->GetSize().x - toaster_->closeButton()->GetSize().x - 1, 1));
}

TEST_F(ToasterTest, LinkSitsAtTheBottomAndReportsClicks)
{
    toaster_->setMaxAlpha();
    toaster_->setIcon(Icon(findThemedResource(String("info.png"))));
    toaster_->setText(String("Update Available"), String("A new version can be installed."));
    toaster_->setLink(String("Download & Install Update..."));
    toaster_->layout();
    ASSERT_NE(toaster_->link(), nullptr);
    int clicks = 0;
    toaster_->linkClicked.connect([&] { ++clicks; });
    // Emitted on the link itself, so the click has to be passed on to the toaster's own
    // linkClicked signal.
    toaster_->link()->clicked.emit();
    EXPECT_EQ(clicks, 1);
    const int m = scaleByDpi(toaster_, 5);
    // GetBottom() is the last row inside the link, so 1 is added to get the edge, which must leave
    // exactly the margin below it.
    EXPECT_EQ(toaster_->link()->GetRect().GetBottom() + 1, toaster_->GetClientSize().y - m);
    toaster_->show(0, 1);
    EXPECT_TRUE(test::savePopupPng(*toaster_, "SimpleToaster"));
}

// The title takes the selection colour, which in a dark theme is as dark as
// the background: it is lightened until it reads.
class ToasterTitleTest : public test::WxAppTest<> {};

TEST_F(ToasterTitleTest, TheTitleReadsOnTheBackgroundInBothThemes)
{
    // GTK's dark selection colour under the program's dark window colour, and the light pair.
    const struct {
        Rgba highlight;
        Rgba window;
    } themes[] = {{Rgba{0x15, 0x53, 0x9e, 255}, Rgba{0x25, 0x25, 0x26, 255}},
                  {Rgba{0x35, 0x84, 0xe4, 255}, Rgba{0xff, 0xff, 0xff, 255}}};
    // By the WCAG formula the raw pairs reach only about 2.0:1 in the dark theme and 3.8:1 in the
    // light one, so the title colour has to be changed in both.
    for (const auto& theme : themes) {
        setSystemColourOverride(SystemColour::Highlight, theme.highlight);
        setSystemColourOverride(SystemColour::Window, theme.window);
        wxFrame anchor(nullptr, wxID_ANY, wxS("anchor"));
        auto* toaster = new SimpleToaster(&anchor);
        EXPECT_GE(contrastRatio(toaster->titleColour(), toaster->backgroundColourTop()), 4.5)
            << "title " << toaster->titleColour().GetAsString(wxC2S_HTML_SYNTAX) << " on "
            << toaster->backgroundColourTop().GetAsString(wxC2S_HTML_SYNTAX);
        // Destroyed by hand in each round, before the anchor on the stack goes out of scope.
        toaster->Destroy();
    }
    // The overrides are not tied to the fixture and would carry over into later tests.
    setSystemColourOverride(SystemColour::Highlight, Rgba{0, 0, 0, 0});
    setSystemColourOverride(SystemColour::Window, Rgba{0, 0, 0, 0});
    // Kept where it already reads; mixed towards the text colour where not.
    EXPECT_EQ(readableOn(wxColour(0, 102, 204), *wxWHITE), wxColour(0, 102, 204));
    // This blue has only about 1.7:1 on the dark grey. Blue must rise above 127, which shows that
    // it was made lighter.
    const wxColour mixed = readableOn(wxColour(0, 70, 127), wxColour(30, 30, 30));
    EXPECT_GE(contrastRatio(mixed, wxColour(30, 30, 30)), 4.5);
    EXPECT_GT(mixed.Blue(), 127);
}

// The full-screen notice's title as drawn, in both themes: the pixel of its
// text that stands out most from the notice's background reads at 4.5:1.
TEST_F(ToasterTitleTest, TheDrawnTitleReadsOnTheBackgroundInBothThemes)
{
    const struct {
        const char* name;
        Rgba highlight;
        Rgba window;
    } themes[] = {{"dark", Rgba{0x15, 0x53, 0x9e, 255}, Rgba{0x25, 0x25, 0x26, 255}},
                  {"light", Rgba{0x35, 0x84, 0xe4, 255}, Rgba{0xff, 0xff, 0xff, 255}}};
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        setSystemColourOverride(SystemColour::Highlight, theme.highlight);
        setSystemColourOverride(SystemColour::Window, theme.window);
        wxFrame anchor(nullptr, wxID_ANY, wxS("anchor"));
        auto* toaster = new SimpleToaster(&anchor);
        toaster->setText(String(u"Fullscreen Mode"), String(u"Press 'F11' to exit full screen mode."));
        toaster->layout();
        wxBitmap bitmap(toaster->GetSize());
        {
            // The inner scope ends the DC and so releases the bitmap, which must not be selected
            // into a DC while it is converted below.
            wxMemoryDC dc(bitmap);
            toaster->paint(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        const wxColour background(theme.window.red, theme.window.green, theme.window.blue);
        // The title's line, left of the close button.
        const wxPoint at = toaster->titlePosition();
        const int right = toaster->GetClientSize().x - scaleSizeByDpi(toaster, wxSize(32, 20)).x - 1;
        // The scan stops where the message starts; otherwise the message's own text could supply
        // the best contrast and hide a faint title.
        const int bottom = toaster->messagePosition().y;
        // The strongest pixel counts, since smoothed glyph edges blend into the background and
        // would pull an average down.
        double best = 0;
        for (int y = at.y; y < bottom; ++y)
            for (int x = at.x; x < right; ++x)
                best = std::max(best, contrastRatio(wxColour(image.GetRed(x, y), image.GetGreen(x, y),
                                                             image.GetBlue(x, y)),
                                                    background));
        EXPECT_GE(best, 4.5) << "title " << toaster->titleColour().GetAsString(wxC2S_HTML_SYNTAX);
        toaster->Destroy();
    }
    setSystemColourOverride(SystemColour::Highlight, Rgba{0, 0, 0, 0});
    setSystemColourOverride(SystemColour::Window, Rgba{0, 0, 0, 0});
}

TEST_F(ToasterTest, MovingTheAnchorKeepsTheToasterInItsCorner)
{
    toaster_->SetSize(200, 80);
    toaster_->show(0, 1);
    anchor_->Move(anchor_->GetPosition() + wxPoint(20, 10));
    wxMoveEvent move(anchor_->GetPosition(), wxEVT_MOVE);
    move.SetEventObject(anchor_);
    // The event is sent by hand, so the check does not depend on when the window system reports
    // the move. The toaster must follow within this call.
    anchor_->ProcessWindowEvent(move);
    EXPECT_EQ(frame_->GetPosition(), toaster_->position());
    // A resize moves it once, on the next turn.
    anchor_->SetSize(wxSize(900, 700));
    wxSizeEvent size(anchor_->GetSize());
    size.SetEventObject(anchor_);
    anchor_->ProcessWindowEvent(size);
    // Two size events in a row must share one posted call, which the count of 1 below confirms.
    anchor_->ProcessWindowEvent(size);
    EXPECT_TRUE(toaster_->repositionPending());
    EXPECT_EQ(server().pendingCount(), 1u);
    runPosted();
    EXPECT_FALSE(toaster_->repositionPending());
    EXPECT_EQ(frame_->GetPosition(), toaster_->position());
}

TEST_F(ToasterTest, ToastersServeWithoutTheFocus)
{
    // May be null when nothing has the focus; either way, showing the toaster must leave it
    // unchanged.
    wxWindow* before = wxWindow::FindFocus();
    toaster_->SetSize(200, 80);
    toaster_->show(300, 1);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(wxWindow::FindFocus(), before);
}

} // namespace
