// The program's own tool tips: the service shows a window's tip after the
// pointer rested for the delay, by the pointer and on the display, keeps it up
// for the duration after the last movement, follows the pointer and text
// changes, and hides it on another window or Escape. Times come from a clock
// the test sets; the pointer and keys are the real ones.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/popup/HtmlView.h"
#include "zarn/gui/wx/popup/HtmlPage.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

class HtmlPageTest : public test::WxAppTest<> {};

TEST_F(HtmlPageTest, AnEmptyBodyStillMakesACompletePage)
{
    gw::HtmlPage page;
    page.background = wxColour(0x10, 0x20, 0x30);
    page.text = wxColour(0xC8, 0xC8, 0xC8);
    page.link = wxColour(0x33, 0x66, 0x99, 0x80);
    EXPECT_EQ(gw::wrapHtmlPage(page),
              u"<html><body bgcolor=\"#102030\" text=\"#C8C8C8\" link=\"#33669980\">\n\n</body>\n</html>\n");
    page.body = u"<p>x</p>";
    EXPECT_EQ(gw::wrapHtmlPage(page),
              u"<html><body bgcolor=\"#102030\" text=\"#C8C8C8\" link=\"#33669980\">\n<p>x</p>\n</body>\n</html>\n");
    EXPECT_EQ(gw::htmlColourText(wxColour(1, 2, 3, 255)), u"#010203") << "opaque: six digits";
    EXPECT_EQ(gw::htmlColourText(wxColour(1, 2, 3, 0)), u"#01020300");
}

TEST(ToolTipTextTest, PlainTextKeepsItsCharactersAndLinesAndMarkedHtmlStays)
{
    struct Case {
        const char16_t* text;
        const char16_t* body;
    };
    for (const Case& c : {Case{u"a\nb", u"<p>a<br/>b</p>"}, Case{u"x < y & z", u"<p>x &lt; y &amp; z</p>"},
                          Case{u"\"q\" >", u"<p>&quot;q&quot; &gt;</p>"}, Case{u"", u"<p></p>"},
                          Case{u"<b>not marked</b>", u"<p>&lt;b&gt;not marked&lt;/b&gt;</p>"},
                          Case{u"<!--html--><b>bold</b>", u"<!--html--><b>bold</b>"}})
        EXPECT_EQ(gw::ToolTip::bodyFor(c.text), c.body) << toUtf8(String(c.text));
}

TEST(ToolTipPlacementTest, BesideThePointerOnTheDisplay)
{
    const wxRect area(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        wxSize size;
        wxRect window;
        wxPoint pointer;
        wxRect expected;
    };
    // Character height 17: a window taller than 35 counts as tall.
    for (const Case& c : {
             Case{"short control: just below it", {120, 40}, {100, 100, 80, 24}, {110, 110}, {110, 123, 120, 40}},
             Case{"short control near the bottom: above it", {120, 40}, {100, 1050, 80, 24}, {110, 1060},
                  {110, 1010, 120, 40}},
             Case{"tall window: 24 below the pointer", {120, 40}, {100, 100, 400, 300}, {150, 200},
                  {150, 224, 120, 40}},
             Case{"near the right edge: shifted left", {120, 40}, {1850, 100, 60, 24}, {1880, 110},
                  {1799, 123, 120, 40}},
             Case{"narrow text: at least 64 wide", {30, 20}, {100, 100, 80, 24}, {110, 110}, {110, 123, 64, 20}},
             Case{"high text: held to the larger room", {120, 900}, {100, 300, 80, 24}, {110, 310},
                  {110, 323, 120, 757}},
             Case{"left of the display: held at its edge", {2000, 40}, {10, 100, 80, 24}, {20, 110},
                  {0, 123, 2000, 40}},
         }) {
        gw::ToolTipPlacement p;
        p.size = c.size;
        p.window = c.window;
        p.area = area;
        p.pointer = c.pointer;
        p.charHeight = 17;
        EXPECT_EQ(p.place(), c.expected) << c.name;
    }
}

class ToolTipServiceTest : public test::WxAppTest<> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        clock_.ms = 1000;
        frame_ = new wxFrame(nullptr, wxID_ANY, "tips", test::inputAreaFor(wxSize(300, 260)), wxSize(300, 260));
        text_ = new wxTextCtrl(frame_, wxID_ANY);
        first_ = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxSize(100, 60));
        second_ = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxSize(100, 60));
        bare_ = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxSize(100, 60));
        inner_ = new wxPanel(second_, wxID_ANY, wxPoint(10, 10), wxSize(40, 30));
        first_->SetToolTip("Line one\nLine two & <more>");
        second_->SetToolTip("<!--html--><b>Bold</b> tip");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(text_);
        sizer->Add(first_);
        sizer->Add(second_);
        sizer->Add(bare_);
        frame_->SetSizer(sizer);
        frame_->Layout();
        ASSERT_TRUE(test::activate(*frame_));
        ASSERT_TRUE(test::focus(*text_));
        service_.start();
    }
    void TearDown() override
    {
        service_.stop();
        frame_->Destroy();
        test::drainEvents();
    }

    // Moves the real pointer onto the window and lets its events arrive.
    bool pointTo(wxWindow* window, const wxPoint& at = wxPoint(20, 20))
    {
        const wxPoint screen = window->ClientToScreen(at);
        if (!test::movePointer(sim_, screen))
            return false;
        // The service must have heard the move itself, not only the enter.
        return test::waitUntil(
            [&] { return service_.trackedWindow() == window && service_.lastMouse() == screen; });
    }
    void tickAt(uint32_t ms)
    {
        clock_.ms = ms;
        service_.onTick();
        test::drainEvents();
    }
    bool tipShown() const { return service_.toolTip() != nullptr && service_.toolTip()->isTipShown(); }

    test::UiInputLock inputLock_;
    test::FakeTimerClock clock_;
    gw::ToolTipService service_{clock_};
    wxUIActionSimulator sim_;
    wxFrame* frame_ = nullptr;
    wxTextCtrl* text_ = nullptr;
    wxPanel* first_ = nullptr;
    wxPanel* second_ = nullptr;
    wxPanel* bare_ = nullptr;
    wxPanel* inner_ = nullptr;
};

TEST_F(ToolTipServiceTest, ShowsAfterHalfASecondOfRestAndHidesFiveSecondsLater)
{
    ASSERT_TRUE(pointTo(first_));
    const uint32_t rest = clock_.ms;
    tickAt(rest + 400);
    EXPECT_FALSE(tipShown()) << "not before the delay";
    tickAt(rest + 600);
    ASSERT_TRUE(tipShown());
    gw::ToolTip* tip = service_.toolTip();
    EXPECT_EQ(tip->target(), first_);
    EXPECT_EQ(tip->text(), u"Line one\nLine two & <more>");
    EXPECT_NE(tip->page().find(u"<p>Line one<br/>Line two &amp; &lt;more&gt;</p>"), String::npos);
    EXPECT_EQ(wxWindow::FindFocus(), text_) << "the field keeps the focus";
    // By the pointer: a tall panel puts it 24 below the pointer, on the display.
    const wxPoint pointer = first_->ClientToScreen(wxPoint(20, 20));
    EXPECT_EQ(tip->GetScreenPosition(), wxPoint(pointer.x, pointer.y + first_->FromDIP(24)));
    EXPECT_GE(tip->GetSize().x, first_->FromDIP(64));
    tickAt(rest + 5400);
    EXPECT_TRUE(tipShown()) << "still within delay + duration";
    tickAt(rest + 5600);
    EXPECT_FALSE(tipShown()) << "5.5 s after the last movement";
}

TEST_F(ToolTipServiceTest, PicturesOfBothKindsLightAndDark)
{
    for (bool dark : {false, true}) {
        test::ScopedTheme theme(dark);
        for (wxWindow* target : {static_cast<wxWindow*>(first_), static_cast<wxWindow*>(second_)}) {
            ASSERT_TRUE(pointTo(target, wxPoint(70, 45))) << dark << " " << (target == first_);
            tickAt(clock_.ms + 600);
            ASSERT_TRUE(tipShown());
            gw::ToolTip* tip = service_.toolTip();
            ASSERT_TRUE(test::waitUntil([&] { return tip->IsShownOnScreen(); }));
            test::drainEvents();
            const std::string name = std::string(target == first_ ? "tooltip-plain" : "tooltip-html") +
                                     (dark ? "-dark" : "");
            EXPECT_TRUE(test::saveControlPng(*tip, name)) << name;
            // The tip has an edge of its own against whatever lies under it.
            const wxImage shown = test::controlBitmap(*tip).ConvertToImage();
            ASSERT_TRUE(shown.IsOk()) << name;
            const int middle = shown.GetHeight() / 2;
            const auto pixel = [&](int x) {
                return wxColour(shown.GetRed(x, middle), shown.GetGreen(x, middle), shown.GetBlue(x, middle));
            };
            EXPECT_GE(gw::contrastRatio(pixel(0), pixel(2)), 3.0) << name << ": the edge " << pixel(0).GetAsString()
                                                                  << " on " << pixel(2).GetAsString();
            // The whole text fits: the view needs no more than the tip gives it.
            auto* cell = tip->htmlView()->GetInternalRepresentation();
            ASSERT_NE(cell, nullptr);
            EXPECT_LE(cell->GetHeight(), tip->htmlView()->GetClientSize().y) << name;
            service_.hide();
        }
    }
}

TEST_F(ToolTipServiceTest, AnotherWindowHidesItAndAChildShowsItsParentsTip)
{
    ASSERT_TRUE(pointTo(first_));
    tickAt(clock_.ms + 600);
    ASSERT_TRUE(tipShown());
    ASSERT_TRUE(pointTo(inner_));
    EXPECT_FALSE(tipShown()) << "entering another window hides the tip";
    tickAt(clock_.ms + 600);
    ASSERT_TRUE(tipShown());
    EXPECT_EQ(service_.toolTip()->target(), second_) << "the nearest ancestor with a tip";
    EXPECT_NE(service_.toolTip()->page().find(u"<b>Bold</b> tip"), String::npos) << "marked HTML is kept";
    ASSERT_TRUE(pointTo(bare_));
    tickAt(clock_.ms + 600);
    EXPECT_FALSE(tipShown()) << "a window without a tip text gets none";
}

TEST_F(ToolTipServiceTest, EscapeHidesAShownTip)
{
    ASSERT_TRUE(pointTo(first_));
    tickAt(clock_.ms + 600);
    ASSERT_TRUE(tipShown());
    sim_.Char(WXK_ESCAPE);
    ASSERT_TRUE(test::waitUntil([&] { return !tipShown(); }));
    // It stays away, at later ticks too, until the pointer moves.
    tickAt(clock_.ms + 100);
    EXPECT_FALSE(tipShown());
    ASSERT_TRUE(pointTo(first_, wxPoint(30, 30)));
    tickAt(clock_.ms + 600);
    EXPECT_TRUE(tipShown());
}

// A click (the one that opens a pop-up menu or a dialog) and a move of the
// window take a shown tip away: it would stay on the screen over the menu or
// where the window was. It stays away until the pointer moves again.
TEST_F(ToolTipServiceTest, AClickOrAWindowMoveHidesTheTipUntilThePointerMoves)
{
    ASSERT_TRUE(pointTo(first_));
    tickAt(clock_.ms + 600);
    ASSERT_TRUE(tipShown());
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.press(sim_));
    EXPECT_FALSE(tipShown()) << "the pressed button hides it";
    ASSERT_TRUE(arrivals.release(sim_));
    tickAt(clock_.ms + 100);
    EXPECT_FALSE(tipShown()) << "and it stays away";

    ASSERT_TRUE(pointTo(first_, wxPoint(30, 30)));
    tickAt(clock_.ms + 600);
    ASSERT_TRUE(tipShown());
    frame_->Move(frame_->GetPosition() + wxPoint(-40, -30));
    ASSERT_TRUE(test::waitUntil([&] { return !tipShown(); })) << "a moved window takes it along";
    tickAt(clock_.ms + 100);
    EXPECT_FALSE(tipShown());
}

// A tip never stays behind: the pointer leaving the window it is about (out
// of the program here), a window opening over it, and the window it names
// going away each take it at once, before its time runs out.
TEST_F(ToolTipServiceTest, ThePointerLeavingAWindowOpeningOrItsWindowGoingTakeTheTip)
{
    // Each time to another point of the window: a pointer already resting
    // there sends no motion, and a window that closed over it leaves the
    // service tracking nothing until one comes.
    int showing = 0;
    const auto shown = [&] {
        if (!pointTo(first_, wxPoint(20 + 6 * (++showing % 2), 20)))
            return false;
        tickAt(clock_.ms + 600);
        return tipShown();
    };
    ASSERT_TRUE(shown());
    const wxRect outside = frame_->GetScreenRect();
    ASSERT_TRUE(test::movePointer(sim_, outside.GetBottomRight() + wxPoint(40, 40)));
    ASSERT_TRUE(test::waitUntil([&] { return service_.trackedWindow() == nullptr; }));
    EXPECT_FALSE(tipShown()) << "the pointer left the window";

    ASSERT_TRUE(shown());
    auto* dialog = new wxDialog(frame_, wxID_ANY, "opened", frame_->GetPosition() + wxPoint(20, 20), wxSize(160, 80));
    dialog->Show();
    test::drainEvents();
    EXPECT_FALSE(tipShown()) << "a window opened under it";
    dialog->Destroy();
    test::drainEvents();

    ASSERT_TRUE(shown());
    first_->Hide();
    tickAt(clock_.ms + 100);
    EXPECT_FALSE(tipShown()) << "the window it is about is gone";
    first_->Show();
    frame_->Layout();
    test::drainEvents();
}

TEST_F(ToolTipServiceTest, ItFollowsThePointerAndTextChanges)
{
    ASSERT_TRUE(pointTo(first_));
    tickAt(clock_.ms + 600);
    ASSERT_TRUE(tipShown());
    gw::ToolTip* tip = service_.toolTip();
    const wxPoint before = tip->GetScreenPosition();
    first_->SetToolTip("Changed");
    ASSERT_TRUE(pointTo(first_, wxPoint(40, 25)));
    tickAt(clock_.ms + 600);
    ASSERT_TRUE(tipShown());
    EXPECT_EQ(service_.toolTip(), tip) << "the same window";
    EXPECT_EQ(tip->text(), u"Changed");
    EXPECT_EQ(tip->GetScreenPosition(), before + wxPoint(20, 5));
}

TEST_F(ToolTipServiceTest, ADurationOfZeroShowsNoTipAndNewTimesApplyAtOnce)
{
    service_.setDuration(0.0);
    ASSERT_TRUE(pointTo(first_));
    tickAt(clock_.ms + 100);
    tickAt(clock_.ms + 600);
    EXPECT_FALSE(tipShown());
    service_.setDuration(5.0);
    service_.setDelay(2.0);
    tickAt(clock_.ms + 600);
    EXPECT_FALSE(tipShown()) << "the longer delay counts at once";
    tickAt(clock_.ms + 1000);
    EXPECT_TRUE(tipShown());
}

TEST_F(ToolTipServiceTest, TheClockKeepsCountingAcrossTheWrap)
{
    clock_.ms = 0xFFFFFF00u;
    ASSERT_TRUE(pointTo(first_));
    const uint64_t start = service_.clock();
    tickAt(0x100u);
    EXPECT_EQ(service_.clock() - start, uint64_t(0x200u) - (uint64_t(clock_.ms) - 0x100u));
    EXPECT_TRUE(tipShown()) << "0.5 s passed across the wrap";
}

TEST_F(ToolTipServiceTest, ALongTextIsLaidOutWiderToStayLow)
{
    String longText;
    for (int i = 0; i < 400; ++i)
        longText += u"word ";
    for (const auto& [text, width] : {std::pair<String, int>{u"short", 200}, {longText, 500}}) {
        first_->SetToolTip(gw::toWx(text));
        ASSERT_TRUE(pointTo(first_));
        tickAt(clock_.ms + 600);
        ASSERT_TRUE(tipShown());
        const wxSize size = service_.toolTip()->preferredSize();
        EXPECT_LE(size.x, first_->FromDIP(width) + first_->FromDIP(10) + 2 * wxSizerFlags::GetDefaultBorder() + 2)
            << width;
        if (width == 500) {
            EXPECT_GT(size.x, first_->FromDIP(400)) << "no narrower width keeps it 400 high";
        }
        service_.hide();
        ASSERT_TRUE(pointTo(bare_));
    }
}

} // namespace
} // namespace zarn
