// The HTML window: native bars in the light theme; in the dark theme its
// own bars, drawn beside the page, dragged, and ended by a lost capture.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/dialog/HtmlWindow.h"
#include "zarn/gui/wx/scroll/ScrollBarOverride.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

wxString longPage()
{
    wxString page = wxS("<html><body><h2>Sensor notes</h2>");
    for (int i = 1; i <= 40; ++i)
        page += wxString::Format(wxS("<p>Line %d of the description: pressure sensor, 0.5 to 4.5 V.</p>"), i);
    return page + wxS("</body></html>");
}

class HtmlWindowTest : public test::WxAppTest<> {
protected:
    void TearDown() override
    {
        if (frame_ != nullptr)
            frame_->Destroy();
        gw::App::instance()->setDarkTheme(0);
        wxTheApp->ProcessPendingEvents();
    }
    gw::HtmlWindow* makeWindow(bool dark)
    {
        gw::App::instance()->setDarkTheme(dark ? 1 : 0);
        frame_ = new wxFrame(nullptr, wxID_ANY, "html window", wxDefaultPosition, wxSize(360, 260));
        auto* window = new gw::HtmlWindow(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        frame_->Layout();
        window->SetPage(longPage());
        test::processPendingEvents();
        return window;
    }
    // A mouse event at the client point, handled as the toolkit would send it.
    static void mouse(gw::HtmlWindow& window, wxEventType type, const wxPoint& at)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(&window);
        event.m_leftDown = type != wxEVT_LEFT_UP;
        window.ProcessWindowEvent(event);
    }
    // The window as shown on screen, the strip of the own bars included.
    static void savePicture(gw::HtmlWindow& window, const char* name)
    {
        window.Scroll(0, 0);
        window.Refresh();
        window.Update();
        ASSERT_TRUE(test::waitUntil([&] { return test::isPaintedOnScreen(window); }));
        test::processPendingEvents();
        const wxSize full = window.GetSize() - window.GetWindowBorderSize();
        wxBitmap bitmap(full, 32);
        {
            wxMemoryDC memory(bitmap);
            wxClientDC screen(&window);
            memory.Blit(0, 0, full.x, full.y, &screen, 0, 0);
        }
        EXPECT_TRUE(test::saveBitmapPng(bitmap, name));
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(HtmlWindowTest, TheLightThemeKeepsTheNativeBars)
{
    gw::HtmlWindow* window = makeWindow(false);
    EXPECT_EQ(window->GetName(), "htmlWindow");
    EXPECT_EQ(window->ownScrollBars(), nullptr);
    EXPECT_GT(window->GetScrollRange(wxVERTICAL), window->GetScrollThumb(wxVERTICAL));
    window->Scroll(-1, 5);
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), 5);
    // The theme is read once: turning it on later gives no own bars.
    gw::App::instance()->setDarkTheme(1);
    EXPECT_EQ(window->ownScrollBars(), nullptr);
    savePicture(*window, "html-window-light");
}

#if defined(ZARN_TEST_HAVE_GTK)
// A narrow pane beside a list, as the sensor library's notes: the window
// asks for the room the toolkit's bars need, so GTK refuses no allocation.
TEST_F(HtmlWindowTest, ANarrowPaneKeepsRoomForTheToolkitsBars)
{
    const test::GtkCriticalCounter criticals;
    gw::App::instance()->setDarkTheme(0);
    frame_ = new wxFrame(nullptr, wxID_ANY, "narrow pane", wxDefaultPosition, wxSize(360, 260));
    auto* splitter = new gw::Splitter(frame_);
    auto* list = new wxPanel(splitter);
    auto* window = new gw::HtmlWindow(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO);
    splitter->setPanes(list, window, 1);
    splitter->setSizes(340, -1);
    frame_->Show();
    window->SetPage(longPage());
    // GTK allocates on its frame clock: once it shows the window where the
    // program put it, a layout pass after that has allocated the bars.
    ASSERT_TRUE(test::waitUntil([&] { return test::isLaidOut(*window); }));
    ASSERT_TRUE(test::waitForToolkitLayout(*window));
    EXPECT_GT(window->GetMinSize().x, splitter->minPaneLength());
    EXPECT_GE(window->GetSize().x, window->GetMinSize().x);
    EXPECT_EQ(criticals.count(), 0u) << criticals.text();
}
#endif

TEST_F(HtmlWindowTest, TheDarkThemeDrawsItsOwnVerticalBarBesideALongPage)
{
    gw::HtmlWindow* window = makeWindow(true);
    gw::ScrollBarOverride* bars = window->ownScrollBars();
    ASSERT_NE(bars, nullptr);
    bars->update();
    const gw::ScrollBarSkin& vertical = bars->verticalSkin();
    EXPECT_TRUE(vertical.isDrawn());
    EXPECT_FALSE(bars->horizontalSkin().isDrawn()) << "the page wraps to the width";
    // The page is laid out beside the bar, which fills the strip it leaves.
    const wxSize client = window->GetClientSize();
    EXPECT_EQ(vertical.rect.x, client.x);
    EXPECT_EQ(vertical.rect.GetRight(), client.x + window->FromDIP(17) - 1);
    EXPECT_EQ(vertical.rect.height, client.y);
    EXPECT_LE(window->GetInternalRepresentation()->GetWidth(), client.x);
    // A scroll from code moves the thumb.
    window->Scroll(-1, 10);
    EXPECT_EQ(bars->verticalSkin().pos, 10);
    window->Scroll(-1, 0);
    savePicture(*window, "html-window-dark");
}

TEST_F(HtmlWindowTest, DraggingTheThumbScrollsAndALostCaptureEndsTheDrag)
{
    gw::HtmlWindow* window = makeWindow(true);
    gw::ScrollBarOverride* bars = window->ownScrollBars();
    ASSERT_NE(bars, nullptr);
    bars->update();
    const wxRect thumb = bars->verticalSkin().thumb();
    ASSERT_FALSE(thumb.IsEmpty());
    const wxPoint grip(thumb.x + thumb.width / 2, thumb.y + thumb.height / 2);
    mouse(*window, wxEVT_LEFT_DOWN, grip);
    EXPECT_EQ(bars->pressedOrientation(), wxVERTICAL);
    mouse(*window, wxEVT_MOTION, grip + wxPoint(0, 40));
    const int dragged = window->GetScrollPos(wxVERTICAL);
    EXPECT_GT(dragged, 0);

    wxMouseCaptureLostEvent lost(window->GetId());
    lost.SetEventObject(window);
    window->ProcessWindowEvent(lost);
    EXPECT_EQ(bars->pressedOrientation(), 0);
    // Moving on after the loss scrolls no further.
    mouse(*window, wxEVT_MOTION, grip + wxPoint(0, 80));
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), dragged);
    mouse(*window, wxEVT_LEFT_UP, grip + wxPoint(0, 80));
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), dragged);
    EXPECT_FALSE(window->HasCapture());

    // A press on the track below the thumb pages down, and does not select.
    bars->update();
    const wxRect after = bars->verticalSkin().trackAfterThumb();
    ASSERT_FALSE(after.IsEmpty());
    mouse(*window, wxEVT_LEFT_DOWN, wxPoint(after.x + after.width / 2, after.GetBottom() - 1));
    mouse(*window, wxEVT_LEFT_UP, wxPoint(after.x + after.width / 2, after.GetBottom() - 1));
    EXPECT_EQ(window->GetScrollPos(wxVERTICAL), dragged + bars->verticalSkin().page);
    EXPECT_TRUE(window->SelectionToText().empty());
}

} // namespace
} // namespace zarn
