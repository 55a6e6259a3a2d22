// The check for content under a scroll bar (zarn/testing/ScrollBarCheck.h)
// on small windows with and without the fault: the library's own bars and
// the toolkit's, a control reaching under the bar, a scrolled area wider
// than the room beside it, and the same windows laid out right. And the
// check for cut controls (zarn/testing/LayoutCheck.h): a control outside its
// parent, a label whose text needs more than the label's own room (the
// toolkit's label and ours, on one line and wrapped), and the same laid out
// right. And the wait for the toolkit's layout pass
// (zarn/testing/ToolkitPlacement.h).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/gui/wx/scroll/WindowScrollBar.h"

#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/ScrollBarCheck.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using zarn::gui::wx::ScrolledWindow;

class ScrollBarCheckTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "bars", wxPoint(40, 40), wxSize(400, 300));
        // The frame stretches a lone child: the windows go in a holder.
        holder_ = new wxPanel(frame_);
        frame_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
    }
    // The window at 200 x 150 in the holder, once the toolkit has laid it
    // out there with its vertical bar shown: the toolkit places its bars on
    // its own clock.
    static bool place(wxWindow& window)
    {
        window.SetSize(0, 0, 200, 150);
        return zarn::test::waitUntil([&] {
            return zarn::test::isLaidOut(window) && !zarn::test::shownScrollBars(window).vertical.IsEmpty();
        });
    }

    wxFrame* frame_ = nullptr;
    wxPanel* holder_ = nullptr;
};

// A column of buttons taller than the window, each as wide as width gives
// for the window: it scrolls down only.
void fillColumn(wxWindow& window, const std::function<int(const wxWindow&)>& width)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 8; ++i) {
        auto* button = new wxButton(&window, wxID_ANY, "row " + std::to_string(i));
        button->SetMinSize(wxSize(width(window), 40));
        sizer->Add(button, 0);
    }
    window.SetSizer(sizer);
    window.FitInside();
}

// A viewport over the room that the window scrolls, as a grid gives its
// cells, its area as wide as width says once the bar took its room.
void fillViewport(wxScrollHelper& window, const std::function<int(const wxWindow&)>& width)
{
    wxWindow& host = *window.GetTargetWindow();
    auto* viewport = new wxWindow(&host, wxID_ANY, wxPoint(0, 0), host.GetClientSize());
    window.SetTargetWindow(viewport);
    viewport->SetVirtualSize(host.GetClientSize().x, 400);
    window.AdjustScrollbars();
    viewport->SetSize(host.GetClientSize());
    viewport->SetVirtualSize(width(host), 400);
    window.AdjustScrollbars();
}

// The window's own client width, as the layout of its rows should use.
int clientWidth(const wxWindow& window)
{
    return window.GetClientSize().x;
}
// The window's whole width, as if no bar took any of it.
int wholeWidth(const wxWindow& window)
{
    return window.GetSize().x;
}
std::function<int(const wxWindow&)> fixedWidth(int width)
{
    return [width](const wxWindow&) { return width; };
}

enum class Bars { Own, Native, NativeOverlay };
// What the window scrolls: rows of buttons, an area it draws itself, or a
// viewport that draws it.
enum class Content { Rows, Area, Viewport };

struct BarCase {
    const char* name;
    Bars bars;
    long style;
    // With its own bars: whether a horizontal one may show.
    bool acrossAllowed;
    int unitX;
    Content content;
    // The rows' or the area's width.
    std::function<int(const wxWindow&)> width;
    bool fault;
};

// The window of 200 x 150, scrolling down 10 pixels a unit, and what it holds.
wxWindow* makeWindow(wxWindow* parent, const BarCase& c)
{
    wxWindow* window = nullptr;
    wxScrollHelper* scroll = nullptr;
    if (c.bars == Bars::Own) {
        auto* own = new ScrolledWindow(parent, c.style);
        own->setScrollbarsAllowed(c.acrossAllowed, true);
        own->SetSize(200, 150);
        window = own;
        scroll = own;
    } else {
        auto* native = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 150), c.style);
#if defined(ZARN_SCROLL_BAR_CHECK_GTK)
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(native->GetHandle()),
                                                  c.bars == Bars::NativeOverlay);
#endif
        window = native;
        scroll = native;
    }
    scroll->SetScrollRate(c.unitX, 10);
    // Taller than the window: the vertical bar shows before the widths are taken.
    window->SetVirtualSize(1, 400);
    switch (c.content) {
    case Content::Rows:
        fillColumn(*window, c.width);
        break;
    case Content::Area:
        window->SetVirtualSize(c.width(*window), 400);
        break;
    case Content::Viewport:
        fillViewport(*scroll, c.width);
        break;
    }
    return window;
}

std::vector<BarCase> barCases()
{
    return {
        {"OwnBarOverWideRows", Bars::Own, wxVSCROLL, true, 0, Content::Rows, wholeWidth, true},
        {"OwnBarBesideRows", Bars::Own, wxVSCROLL, true, 0, Content::Rows, clientWidth, false},
        // A scrolled area that keeps its whole width beside the bar, with no
        // bar to scroll across: what it draws at its side lies under the bar.
        {"OwnBarOverDrawnArea", Bars::Own, wxVSCROLL, false, 10, Content::Area, wholeWidth, true},
        {"OwnBarsScrollingAcross", Bars::Own, wxHSCROLL | wxVSCROLL, true, 10, Content::Rows, fixedWidth(400),
         false},
        // A grid's way: the window scrolls a viewport that fills its room, and
        // the cells the viewport draws are wider than the room beside the bar.
        {"OwnBarOverCellsOfItsViewport", Bars::Own, wxVSCROLL, false, 10, Content::Viewport, wholeWidth, true},
        {"OwnBarBesideCellsOfItsViewport", Bars::Own, wxVSCROLL, false, 10, Content::Viewport, clientWidth, false},
        // The toolkit's bar beside a window that scrolls down only and whose
        // rows keep the width the bar takes from it.
        {"NativeBarOverWideRows", Bars::Native, wxVSCROLL, false, 10, Content::Rows, wholeWidth, true},
        {"NativeBarBesideRows", Bars::Native, wxVSCROLL, false, 0, Content::Rows, fixedWidth(120), false},
#if defined(ZARN_SCROLL_BAR_CHECK_GTK)
        // An overlay bar lies over the rows that fill the window.
        {"NativeOverlayBarOverRows", Bars::NativeOverlay, wxVSCROLL, false, 0, Content::Rows, wholeWidth, true},
        // A list's way under an overlay bar: its rows' window fills the room
        // and only what it draws counts, here no wider than the room.
        {"NativeOverlayBarOverItsViewport", Bars::NativeOverlay, wxVSCROLL, false, 0, Content::Viewport,
         clientWidth, false},
#endif
    };
}

TEST_F(ScrollBarCheckTest, FindsWhatLiesUnderAShownScrollBar)
{
    for (const BarCase& c : barCases()) {
        SCOPED_TRACE(c.name);
        wxWindow* window = makeWindow(holder_, c);
        ASSERT_TRUE(place(*window)) << "no bar shows";
        EXPECT_FALSE(zarn::test::shownScrollBars(*window).vertical.IsEmpty()) << "no bar shows";
        const std::vector<std::string> faults = zarn::test::controlsUnderScrollBars(*frame_);
        std::string all;
        for (const std::string& fault : faults)
            all += fault + "\n";
        if (c.fault)
            EXPECT_FALSE(faults.empty()) << "the fault is not found";
        else
            EXPECT_TRUE(faults.empty()) << all;
        window->Destroy();
        zarn::test::drainEvents();
    }
}

// The window with a hidden part of it out of the check: nothing under it is looked at.
TEST_F(ScrollBarCheckTest, LeavesOutWhatItIsToldToSkip)
{
    auto* window = new ScrolledWindow(holder_, wxVSCROLL);
    window->SetScrollRate(0, 10);
    window->SetSize(200, 150);
    fillColumn(*window, wholeWidth);
    ASSERT_TRUE(place(*window)) << "no bar shows";
    ASSERT_FALSE(zarn::test::controlsUnderScrollBars(*frame_).empty());
    const auto skipWindow = [window](const wxWindow& w) { return &w == window; };
    EXPECT_TRUE(zarn::test::controlsUnderScrollBars(*frame_, skipWindow).empty());
}

// A window moved in its parent: at once the program has it at its new
// place, but its children's places on the screen come from the toolkit's
// own window for it, which GTK moves in its next layout pass. Once that
// pass has run, the children are on the screen where their parent is.
TEST_F(ScrollBarCheckTest, AToolkitLayoutPassBringsAMovedWindowsChildrenAlong)
{
    auto* panel = new wxPanel(holder_, wxID_ANY, wxPoint(0, 0), wxSize(200, 100));
    auto* button = new wxButton(panel, wxID_ANY, "inside", wxPoint(10, 10), wxSize(100, 40));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isLaidOut(*button); }));
    const auto childWithParent = [&] {
        return button->GetScreenPosition() - panel->GetScreenPosition() == wxPoint(10, 10);
    };
    ASSERT_TRUE(childWithParent());
    panel->Move(120, 90);
    ASSERT_FALSE(childWithParent()) << "GTK moved the children at once: there is nothing to wait for";
    ASSERT_TRUE(zarn::test::waitForToolkitLayout(*panel));
    EXPECT_TRUE(childWithParent()) << "the button is at " << button->GetScreenPosition().x << ","
                                   << button->GetScreenPosition().y << ", its parent at "
                                   << panel->GetScreenPosition().x << "," << panel->GetScreenPosition().y;
    EXPECT_TRUE(zarn::test::isLaidOut(*panel));
}

namespace gw = zarn::gui::wx;

constexpr char16_t kNote[] = u"All 3 screens are hidden by the options above: the folder's screens are pages of "
                             u"full setup files, which \"Hide full setup files\" hides.";

class LayoutCheckTest : public ScrollBarCheckTest {
protected:
    // The holder lays the control out across its width, as a dialog's column does.
    void layOut(wxWindow& control)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(&control, wxSizerFlags().Expand().Border(wxALL, 8));
        holder_->SetSizer(sizer);
        holder_->SetSize(frame_->GetClientSize());
        holder_->Layout();
        zarn::test::drainEvents();
    }
    std::vector<std::string> faults() const { return zarn::test::cutControls(*frame_); }
};

TEST_F(LayoutCheckTest, ALabelWhoseLineIsWiderThanItsRoomIsCut)
{
    auto* label = new gw::Label(holder_, kNote);
    layOut(*label);
    ASSERT_TRUE(wxRect(wxPoint(0, 0), holder_->GetClientSize()).Contains(label->GetRect()))
        << "the label itself lies inside its parent";
    const std::vector<std::string> found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("zarn::gui::wx::Label"), std::string::npos) << found[0];
    EXPECT_NE(found[0].find("text needs"), std::string::npos) << found[0];
}

TEST_F(LayoutCheckTest, TheToolkitsLabelCutToAFixedWidthIsCut)
{
    auto* label = new wxStaticText(holder_, wxID_ANY, gw::toWx(zarn::String(kNote)), wxDefaultPosition,
                                   wxDefaultSize, wxST_NO_AUTORESIZE);
    label->SetMinSize(wxSize(120, -1));
    label->SetSize(wxSize(120, -1));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, wxSizerFlags().Border(wxALL, 8));
    holder_->SetSizer(sizer);
    holder_->SetSize(frame_->GetClientSize());
    holder_->Layout();
    zarn::test::drainEvents();
    const std::vector<std::string> found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("wxStaticText"), std::string::npos) << found[0];
}

TEST_F(LayoutCheckTest, AWrappedLabelShowsItsLinesWhole)
{
    auto* label = new gw::Label(holder_, kNote);
    label->setWrap(true);
    layOut(*label);
    // The wrapped label asks for a new layout once it knows its height.
    zarn::test::waitUntil([label] { return !label->layoutUpdatePending(); });
    holder_->Layout();
    zarn::test::drainEvents();
    EXPECT_GT(label->GetLabel().Freq(wxS('\n')), 0) << "the note wraps";
    EXPECT_TRUE(faults().empty()) << faults().front();
}

TEST_F(LayoutCheckTest, AShortLabelAndAnEllipsizedOneAreWhole)
{
    auto* panel = new wxPanel(holder_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new gw::Label(panel, u"Sorting"));
    // Shortened with an ellipsis on purpose.
    auto* shortened = new wxStaticText(panel, wxID_ANY, gw::toWx(zarn::String(kNote)), wxDefaultPosition,
                                       wxSize(100, -1), wxST_ELLIPSIZE_END);
    sizer->Add(shortened);
    panel->SetSizer(sizer);
    layOut(*panel);
    EXPECT_TRUE(faults().empty()) << faults().front();
}

TEST_F(LayoutCheckTest, AControlPastItsParentsEdgeIsCut)
{
    auto* label = new gw::Label(holder_, u"Termination Resistor");
    holder_->SetSize(frame_->GetClientSize());
    label->SetSize(holder_->GetClientSize().x - 20, 0, label->GetBestSize().x, label->GetBestSize().y);
    zarn::test::drainEvents();
    const std::vector<std::string> found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("outside"), std::string::npos) << found[0];
}

} // namespace
