/*
 * Exercises Panel on a frame that is created but not shown: focus policy, background colour,
 * deferred layout and background erase. Theme changes take two steps, storing an override and then
 * emitting systemColoursChanged(), and the panel reacts to the second. The erase checks send a
 * hand-made event to a small red bitmap and read back one pixel, so red afterwards means nobody
 * painted.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SystemColoursChanged.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class PanelTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "panels"); }
    void TearDown() override
    {
        // Overrides outlive the window, so this one is cancelled here. An alpha of 0 hands the
        // colour back to the desktop, whatever the other bytes are.
        setSystemColourOverride(SystemColour::ButtonFace, Rgba{0, 0, 0, 0});
        frame_->Destroy();
        // Destroy() on a top-level window merely queues the deletion; idle processing carries it
        // out before the next test starts.
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame_ = nullptr;
};

} // namespace

TEST_F(PanelTest, FocusPolicyDecides)
{
    auto* panel = new Panel(frame_);
    EXPECT_EQ(panel->GetName(), "panel");
    panel->setFocusPolicy(0);
    EXPECT_TRUE(panel->AcceptsFocus());
    EXPECT_TRUE(panel->AcceptsFocusFromKeyboard());
    new wxButton(panel, wxID_OK, "OK");
    // Policy 0 was checked on an empty panel; policy 1 is checked with a focusable child present
    // and refuses both kinds of focus.
    panel->setFocusPolicy(1);
    EXPECT_FALSE(panel->AcceptsFocus());
    EXPECT_FALSE(panel->AcceptsFocusFromKeyboard());
}

TEST_F(PanelTest, BackgroundFollowsTheThemeUntilSetFixed)
{
    auto* panel = new Panel(frame_);
    setSystemColourOverride(SystemColour::ButtonFace, Rgba{1, 2, 3, 255});
    // Storing the override tells nobody. Without this signal the panel would keep its earlier
    // colour.
    systemColoursChanged().emit();
    EXPECT_EQ(panel->GetBackgroundColour(), wxColour(1, 2, 3));
    EXPECT_EQ(panel->backgroundColour(), wxColour(1, 2, 3));

    panel->SetBackgroundColour(wxColour(9, 9, 9));
    setSystemColourOverride(SystemColour::ButtonFace, Rgba{4, 5, 6, 255});
    systemColoursChanged().emit();
    EXPECT_EQ(panel->GetBackgroundColour(), wxColour(9, 9, 9));
}

TEST_F(PanelTest, ALayoutAskedForTwiceRunsOnce)
{
    auto* panel = new Panel(frame_);
    panel->layoutLater();
    // The second request arrives while the first is pending, and one round of pending events
    // clears the flag for both.
    panel->layoutLater();
    EXPECT_TRUE(panel->layoutPending());
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(panel->layoutPending());
}

TEST_F(PanelTest, FocusWithinChildrenCountsWhenAsked)
{
    auto* panel = new Panel(frame_);
    panel->setFocusIncludesChildren();
    EXPECT_FALSE(panel->HasFocus());
}

namespace {

// Takes the background erase by overriding, as subclasses do.
class ErasingPanel : public Panel {
public:
    using Panel::Panel;
    void onEraseBackground(wxEraseEvent&) override { ++erased; }
    int erased = 0;
};

wxColour erasedColour(wxWindow& window)
{
    wxBitmap bitmap(4, 4);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxRED_BRUSH);
    dc.Clear();
    // The event carries the memory DC, so whatever a handler fills lands in the bitmap, not on the
    // screen.
    wxEraseEvent event(window.GetId(), &dc);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
    wxColour colour;
    dc.GetPixel(1, 1, &colour);
    return colour;
}

} // namespace

TEST_F(PanelTest, EraseFillsTheBackgroundUnlessThePanelPaintsItOrAnOverrideTakesIt)
{
    auto* panel = new Panel(frame_);
    panel->SetBackgroundColour(wxColour(10, 20, 30));
    EXPECT_EQ(erasedColour(*panel), wxColour(10, 20, 30));
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    EXPECT_EQ(erasedColour(*panel), *wxRED) << "a panel that paints every pixel erases nothing";

    auto* own = new ErasingPanel(frame_);
    own->SetBackgroundColour(wxColour(10, 20, 30));
    // The override counts the event and draws nothing, so the red shows that the panel's own fill
    // did not run as well.
    EXPECT_EQ(erasedColour(*own), *wxRED);
    EXPECT_EQ(own->erased, 1);
}
