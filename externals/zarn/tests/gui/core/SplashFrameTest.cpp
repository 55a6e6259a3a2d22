/*
 * Checks a splash window's fades, its minimum time on screen and the canvas that prepares its
 * picture. Time comes from a FakeTimerClock shared by test and window; TestSplash moves it on in
 * pause(), so a fade runs to its end without real waiting. Closing is a request: Destroy() may
 * refuse at first, onTick() completes it once the minimum time has passed, and idle processing
 * deletes the window. The fixture watches this through a guarded pointer and the closed() signal.
 */
#include <gtest/gtest.h>

#include <vector>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "zarn/base/Exception.h"

#include "zarn/gui/wx/core/SplashCanvas.h"
#include "zarn/gui/wx/core/SplashFrame.h"
#include "zarn/os/VersionInfo.h"

#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Each fade step records the opacity shown and moves the clock on by 50 ms.
class TestSplash : public SplashFrame {
public:
    // The clock goes to the base class and is kept here by reference as well, so it must outlive
    // the window.
    TestSplash(const wxBitmap& picture, const wxRect& area, test::FakeTimerClock& clock, bool withCompositor = true)
        : SplashFrame(picture, area, clock), clock_(clock), withCompositor_(withCompositor)
    {
    }
    std::vector<int> steps;

protected:
    // Takes the place of the real wait. The opacity is noted before the clock moves, so the
    // entries belong to 0, 50, 100 and 150 ms of a fade.
    void pause(uint32_t) override
    {
        steps.push_back(opacity());
        clock_.ms += 50;
    }
    // The test display has no compositor; the fade's steps are what is tested.
    bool fadeShows() override { return withCompositor_; }

private:
    test::FakeTimerClock& clock_;
    bool withCompositor_;
};

// The alpha bytes are set to 0 explicitly, since InitAlpha() does not promise a transparent image.
// A depth of 32 keeps the alpha in the bitmap.
wxBitmap transparentPicture(int width, int height)
{
    wxImage image(width, height);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), width * height, 0);
    return wxBitmap(image, 32);
}

class SplashFrameTest : public test::WxAppTest<> {
protected:
    // The clock starts at 10000 and at() adds the same offset, so tests can speak of time since
    // the window was made.
    SplashFrameTest() { clock.ms = 10000; }
    void TearDown() override
    {
        // The guard is empty once the window has been deleted, so a test that closed its splash
        // causes no second delete.
        if (SplashFrame* frame = splash.get())
            delete frame;
    }

    TestSplash& make(const wxRect& area = wxRect(0, 0, 800, 600))
    {
        auto* frame = new TestSplash(transparentPicture(100, 60), area, clock);
        splash = frame;
        // Records how often the signal fires and whether the window still exists at that moment;
        // listeners may rely on it being alive.
        frame->closed().connect([this] {
            ++closedCount;
            aliveWhenClosed = splash.isValid();
        });
        return *frame;
    }
    void at(uint32_t msSinceStart) { clock.ms = 10000 + msSinceStart; }
    void runIdle() { wxTheApp->ProcessIdle(); }

    test::FakeTimerClock clock;
    GuardedPtr<SplashFrame> splash;
    int closedCount = 0;
    bool aliveWhenClosed = false;
};

} // namespace

TEST_F(SplashFrameTest, IsCentredInTheGivenAreaAndStartsInvisible)
{
    TestSplash& frame = make(wxRect(300, 200, 400, 300));
    // Centred within the area, offset included: 300 + (400 - 100) / 2 = 450 and 200 + (300 - 60) /
    // 2 = 320.
    EXPECT_EQ(frame.GetRect(), wxRect(450, 320, 100, 60));
    EXPECT_EQ(frame.GetWindowStyleFlag() & (wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR),
              wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR);
    EXPECT_EQ(frame.GetName(), "frame");
    EXPECT_EQ(frame.opacity(), 0);
    EXPECT_TRUE(frame.IsShown());
}

// A picture with opaque parts gives the window its outline: the toolkit takes
// a shape only from a window made for one, and asserts otherwise.
TEST_F(SplashFrameTest, APictureWithAnOutlineShapesTheWindowWithoutAnAssertion)
{
    // Counting has to start before the window is made, because its constructor may already apply
    // the shape.
    test::WxAssertCounter asserts;
    wxImage image(100, 60);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), 100 * 60, 255);
    // Ten clear pixels in the top row give the otherwise opaque picture an outline that is not a
    // plain rectangle.
    for (int x = 0; x < 10; ++x)
        image.SetAlpha(x, 0, 0);
    auto* frame = new TestSplash(wxBitmap(image, 32), wxRect(0, 0, 800, 600), clock);
    splash = frame;
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_TRUE(frame->HasFlag(wxFRAME_SHAPED));
}

TEST_F(SplashFrameTest, FadesInAndOutOverTheFadeTime)
{
    TestSplash& frame = make();
    frame.fade(true);
    // The fade takes 200 ms, so 50 ms adds 63.75 and the values are cut to 63, 127 and 191. At 200
    // ms the loop ends at 255 without another pause.
    EXPECT_EQ(frame.steps, (std::vector<int>{0, 63, 127, 191}));
    EXPECT_EQ(frame.opacity(), 255);
    frame.steps.clear();
    frame.fade(false);
    EXPECT_EQ(frame.steps, (std::vector<int>{255, 191, 127, 63}));
    EXPECT_EQ(frame.opacity(), 0);
}

TEST_F(SplashFrameTest, AnEarlyCloseWaitsForTheMinimumTimeThenFadesOutOnce)
{
    TestSplash& frame = make();
    frame.fade(true);
    at(500);
    // At 500 ms the window may not close yet: the call returns false and the wish is remembered
    // for a later tick.
    EXPECT_FALSE(frame.Destroy());
    EXPECT_TRUE(frame.closeRequested());
    // One millisecond short of the 2000 ms minimum, a tick must change nothing.
    at(1999);
    frame.onTick();
    EXPECT_FALSE(frame.minTimeElapsed());
    EXPECT_EQ(closedCount, 0);
    frame.steps.clear();

    at(2000);
    // This single call runs the whole fade-out, which moves the clock on by 200 ms, and then emits
    // closed().
    frame.onTick();
    EXPECT_TRUE(frame.minTimeElapsed());
    EXPECT_EQ(frame.opacity(), 0);
    EXPECT_EQ(frame.steps.size(), 4u);
    EXPECT_EQ(closedCount, 1);
    EXPECT_TRUE(aliveWhenClosed);

    frame.onTick();
    // With the close already announced, neither a further tick nor Destroy() announces it again;
    // the call now returns true.
    EXPECT_TRUE(frame.Destroy());
    EXPECT_EQ(closedCount, 1);
    // The deletion itself waits for idle time, which is why the guard is checked after this and
    // not before.
    runIdle();
    EXPECT_FALSE(splash);
}

TEST_F(SplashFrameTest, ACloseAfterTheMinimumTimeHappensAtOnce)
{
    TestSplash& frame = make();
    at(3000);
    EXPECT_TRUE(frame.Destroy());
    EXPECT_EQ(closedCount, 1);
    // The window was not faded in, yet the fade-out still takes its four steps: they depend on
    // time and not on the opacity shown.
    EXPECT_EQ(frame.steps.size(), 4u);
    runIdle();
    EXPECT_FALSE(splash);
}

// Without a compositor the opacity changes nothing on the screen: the fade
// neither steps nor waits, and the picture is on the screen when it returns,
// before the caller goes on to build the main window.
TEST_F(SplashFrameTest, WithoutACompositorTheFadeShowsThePictureAtOnce)
{
    wxImage image(100, 60);
    image.SetRGB(wxRect(0, 0, 100, 60), 200, 30, 40);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), 100 * 60, 255);
    auto* frame = new TestSplash(wxBitmap(image, 32), wxRect(0, 0, 800, 600), clock, false);
    splash = frame;
    frame->fade(true);
    EXPECT_TRUE(frame->steps.empty());
    EXPECT_EQ(frame->opacity(), 255);
    // The clock has not moved, so the fade did not wait.
    EXPECT_EQ(clock.ms, 10000u);

    // What the screen shows, read back without letting the window paint again.
    wxBitmap shown(100, 60, 24);
    {
        // The inner block ends the memory DC, which releases the bitmap before it is converted to
        // an image.
        wxMemoryDC memory(shown);
        wxClientDC screen(frame);
        memory.Blit(0, 0, 100, 60, &screen, 0, 0);
    }
    const wxImage seen = shown.ConvertToImage();
    EXPECT_EQ(seen.GetRed(50, 30), 200);
    EXPECT_EQ(seen.GetGreen(50, 30), 30);
    EXPECT_EQ(seen.GetBlue(50, 30), 40);

    // Fading out skips the steps as well but still leaves the opacity at 0, so callers see the
    // same end state as with a compositor.
    frame->fade(false);
    EXPECT_TRUE(frame->steps.empty());
    EXPECT_EQ(frame->opacity(), 0);
}

TEST(SplashCanvasText, VersionTextPutsTheBuildLast)
{
    // Two 16-bit parts are packed in each number: 2 and 3 in the first, 458 and 8 in the second.
    // The text reorders them as 2.3.8 with 458 as the build.
    const VersionInfo info((2u << 16) | 3u, (458u << 16) | 8u, {0x04B00409u}, {});
    EXPECT_EQ(SplashCanvas::versionText(info), String(u"2.3.8 build 458"));
    // An empty version still gives a complete text, with zeros in all four places.
    EXPECT_EQ(SplashCanvas::versionText(VersionInfo()), String(u"0.0.0 build 0"));
}

TEST_F(SplashFrameTest, WrittenAreasOfTheCanvasBecomeOpaque)
{
    SplashCanvas canvas(transparentPicture(200, 60));
    canvas.drawCentred(wxRect(0, 0, 200, 60), String(u"Vantic"));
    // Clipped to the picture, this covers pixels 0 to 4 both ways, since -10 + 15 = 5 is the first
    // one outside. Hence 4, 4 is opaque below and 5, 5 is not.
    canvas.addOpaqueRect(wxRect(-10, -10, 15, 15));
    // Lies wholly outside the 200 by 60 picture. It is still listed, but must not lead to writes
    // beyond the alpha data.
    canvas.addOpaqueRect(wxRect(500, 500, 10, 10));
    ASSERT_EQ(canvas.opaqueRects().size(), 3u);
    const wxRect text = canvas.opaqueRects()[0];
    EXPECT_EQ(text.x, (200 - text.width) / 2);
    EXPECT_EQ(text.y, (60 - text.height) / 2);

    const wxImage image = canvas.takeBitmap().ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(text.x, text.y), 255);
    // GetRight() and GetBottom() name the last pixel inside the rectangle, so the far corner is
    // included.
    EXPECT_EQ(image.GetAlpha(text.GetRight(), text.GetBottom()), 255);
    EXPECT_EQ(image.GetAlpha(4, 4), 255);
    EXPECT_EQ(image.GetAlpha(5, 5), 0);
    EXPECT_EQ(image.GetAlpha(199, 59), 0);
    // Taking the bitmap ends the canvas's use: drawing on it afterwards throws.
    EXPECT_THROW(canvas.drawCentred(wxRect(0, 0, 10, 10), String(u"x")), Exception);
}
