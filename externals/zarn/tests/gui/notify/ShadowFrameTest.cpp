/*
 * Checks that a shadow frame stays fitted around another window: larger on every side, moved,
 * resized, shown and hidden with it, and letting clicks through. The tracking tests share one
 * pattern: change the decorated window, pass one event to the App's filters or straight to
 * track(), then compare positions and sizes. Geometry is compared with what the decorated window
 * reports, so a different starting place on the screen does no harm. Two tests stand apart: one
 * reads the pixels of the shadow picture, the other makes a frame that brings its own shadow.
 */
#include "zarn/gui/wx/notify/ShadowFrame.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#if defined(ZARN_TESTING_GTK)
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/extensions/shape.h>
#endif

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ShadowFrameTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // Borderless, so no decoration adds to the 100 x 60 that the expected shadow sizes are
        // worked out from.
        decorated_ = new wxFrame(nullptr, wxID_ANY, "decorated", wxPoint(200, 150), wxSize(100, 60),
                                 wxBORDER_NONE | wxFRAME_NO_TASKBAR);
        decorated_->Show();
        ShadowStyle style;
        style.size = 16;
        shadow_ = new ShadowDecoratorFrame(decorated_, style);
    }
    void TearDown() override
    {
        decorated_->Destroy();
        // Destroy() only queues a top-level window, and the idle pass deletes it. Run before the
        // count is read, so an assert raised during deletion still fails the test. shadow_ is not
        // touched here, because one test has already destroyed it.
        wxTheApp->ProcessIdle();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Any event that reaches the App's filters.
    static void anyEvent()
    {
        // Handed straight to FilterEvent(), so the filters run at once and no event loop is
        // needed.
        wxIdleEvent idle;
        App::instance()->FilterEvent(idle);
    }

    test::WxAssertCounter asserts_;
    wxFrame* decorated_ = nullptr;
    ShadowDecoratorFrame* shadow_ = nullptr;
};

TEST_F(ShadowFrameTest, TheShadowIsLargerByItsSizeOnEverySide)
{
    anyEvent();
    EXPECT_TRUE(shadow_->filterInstalled());
    // 16 + 100 + 16 = 132 wide and 16 + 60 + 16 = 92 high; the hole is the decorated window's own
    // area inside that.
    EXPECT_EQ(shadow_->GetSize(), wxSize(132, 92));
    EXPECT_EQ(shadow_->GetPosition(), decorated_->GetScreenPosition() - wxPoint(16, 16));
    EXPECT_EQ(shadow_->hole(), wxRect(16, 16, 100, 60));
}

TEST_F(ShadowFrameTest, ShadowFollowsItsWindowAtTheNextEvent)
{
    anyEvent();
    const wxPoint before = shadow_->GetPosition();
    decorated_->Move(decorated_->GetPosition() + wxPoint(1, 0));
    anyEvent();
    EXPECT_EQ(shadow_->GetPosition(), before + wxPoint(1, 0));
    decorated_->SetSize(wxSize(140, 70));
    anyEvent();
    // 140 + 2 * 16 = 172 and 70 + 2 * 16 = 102. The margin stays at 16; only the hole grows.
    EXPECT_EQ(shadow_->GetSize(), wxSize(172, 102));
    EXPECT_EQ(shadow_->hole(), wxRect(16, 16, 140, 70));
}

TEST_F(ShadowFrameTest, TheFilterFiltersNothingAndAMoveKeepsTheSize)
{
    anyEvent();
    wxCommandEvent event(wxEVT_BUTTON);
    decorated_->Move(decorated_->GetPosition() + wxPoint(7, 5));
    const wxSize size = shadow_->GetSize();
    // In wxWidgets a filter that returns -1 lets normal processing continue; 0 or 1 would end it,
    // and the button event would never reach its window.
    EXPECT_EQ(shadow_->track(event), -1) << "every event goes on";
    EXPECT_EQ(shadow_->GetPosition(), decorated_->GetScreenPosition() - wxPoint(16, 16)) << "followed at once";
    EXPECT_EQ(shadow_->GetSize(), size);
    EXPECT_EQ(shadow_->lastRect(), wxRect(decorated_->GetScreenPosition(), decorated_->GetSize()));
    EXPECT_DOUBLE_EQ(shadow_->opacity(), 0.5);
}

TEST_F(ShadowFrameTest, ShadowFollowsTheShownStateWithoutActivation)
{
    anyEvent();
    EXPECT_TRUE(shadow_->followsShown());
    // Without a compositor a translucent window paints black: no shadow then.
    EXPECT_EQ(shadow_->IsShown(), ShadowDecoratorFrame::canDrawTranslucent());
    decorated_->Hide();
    anyEvent();
    EXPECT_FALSE(shadow_->followsShown());
    EXPECT_FALSE(shadow_->IsShown());
    decorated_->Show();
    anyEvent();
    EXPECT_TRUE(shadow_->followsShown());
    EXPECT_EQ(shadow_->IsShown(), ShadowDecoratorFrame::canDrawTranslucent());
    // Showing the shadow again must not take the keyboard from the window it belongs to.
    EXPECT_NE(wxWindow::FindFocus(), static_cast<wxWindow*>(shadow_));
}

// The rectangles of the window's input shape as the X server keeps them: a
// click lands in the window only inside one of them.
int shadowInputRectangles(wxWindow* window)
{
#if defined(ZARN_TESTING_GTK)
    GtkWidget* widget = window->GetHandle();
    // The GdkWindow exists only once the widget is realized, and the X window id is taken from it.
    gtk_widget_realize(widget);
    GdkWindow* gdk = gtk_widget_get_window(widget);
    // -1 means the shape cannot be asked for, which keeps it apart from 0, a window that takes no
    // clicks at all.
    if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk))
        return -1;
    gdk_display_flush(gdk_window_get_display(gdk));
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), ShapeInput, &count, &ordering);
    if (rects != nullptr)
        XFree(rects);
    return count;
#else
    (void)window;
    return -1;
#endif
}

TEST_F(ShadowFrameTest, ShadowTakesNoClicks)
{
    EXPECT_TRUE(shadow_->passesMouse());
    // An input shape that was never set is reported as the whole window, so 0 proves that an empty
    // one was set.
    EXPECT_EQ(shadowInputRectangles(shadow_), 0);
    // A plain window takes clicks everywhere: the check sees a difference.
    EXPECT_GT(shadowInputRectangles(decorated_), 0);
    EXPECT_TRUE(shadow_->HasFlag(wxFRAME_TOOL_WINDOW));
    EXPECT_TRUE(shadow_->HasFlag(wxFRAME_NO_TASKBAR));
}

TEST_F(ShadowFrameTest, TheFilterGoesWithTheShadow)
{
    shadow_->Destroy();
    // Without this pass the shadow would only be queued for deletion, and the event below would
    // still find it alive.
    wxTheApp->ProcessIdle();
    // A dead shadow in the filter list would be touched here.
    decorated_->Move(decorated_->GetPosition() + wxPoint(3, 3));
    anyEvent();
    SUCCEED();
}

TEST_F(ShadowFrameTest, ShadowImageIsABlurredSquare)
{
    const wxImage image = ShadowDecoratorFrame::makeShadowImage(8, 1.0);
    // The picture is four times the shadow size on each side, 4 * 8 = 32, so (16, 16) lies in its
    // core.
    ASSERT_EQ(image.GetSize(), wxSize(32, 32));
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_GT(image.GetAlpha(16, 16), 240);
    EXPECT_LT(image.GetAlpha(0, 0), 8);
    // Soft edge: rises towards the core and stays symmetric.
    EXPECT_LT(image.GetAlpha(8, 16), image.GetAlpha(12, 16));
    // Columns 4 and 27 mirror each other in a picture 32 wide: 31 - 4 = 27.
    EXPECT_EQ(image.GetAlpha(4, 16), image.GetAlpha(27, 16));
    EXPECT_EQ(image.GetRed(16, 16), 0);
    // Half strength halves the core.
    EXPECT_NEAR(ShadowDecoratorFrame::makeShadowImage(8, 0.5).GetAlpha(16, 16), image.GetAlpha(16, 16) / 2, 2);
    wxImage big = image.Scale(128, 128);
    EXPECT_TRUE(test::saveBitmapPng(wxBitmap(big, 32), "ShadowImage"));
}

TEST_F(ShadowFrameTest, ShadowFrameMakesItsOwnShadow)
{
    auto* frame = new ShadowFrame;
    ASSERT_TRUE(frame->Create(decorated_, "list", "screens"));
    ASSERT_NE(frame->shadowFrame(), nullptr);
    // Here the size follows the display's scale, unlike the fixed 16 the fixture puts into its
    // style.
    EXPECT_EQ(frame->shadowFrame()->shadow().size, scaleByDpi(frame, 16));
    EXPECT_EQ(frame->shadowFrame()->decorated(), frame);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace
