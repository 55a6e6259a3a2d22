/*
 * Tests the icon-and-text panel on a real wxFrame: its layout, its click signal and how colours
 * and font reach its two parts. SetUp builds a fresh frame and label for each test and counts
 * clicked signals in clicks_, which the click test sets back for each part. Mouse events are made
 * by hand and sent straight to the window's handler, so their effect can be checked as soon as the
 * call returns.
 */
#include "zarn/gui/wx/bars/IconLabel.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

class IconLabelTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "icon label");
        label_ = new gw::IconLabel(frame_, gw::svgIcon("M 2,8 8,2 14,8 8,14 Z", Rgba{40, 140, 60, 255}),
                                   u"Open the log folder");
        label_->clicked.connect([this] { ++clicks_; });
    }
    // The label is a child of the frame and is destroyed along with it.
    void TearDown() override { frame_->Destroy(); }

    wxFrame* frame_ = nullptr;
    gw::IconLabel* label_ = nullptr;
    int clicks_ = 0;
};

TEST_F(IconLabelTest, IconThenTextInOneRow)
{
    EXPECT_EQ(label_->GetName(), "zarnpanel");
    EXPECT_EQ(label_->label()->GetLabel(), "Open the log folder");
    const wxRect icon = label_->icon()->GetRect();
    const wxRect text = label_->label()->GetRect();
    // GetRight() is the last column inside the icon, so + 1 gives the first one after it. An icon
    // at x 0 and 16 wide ends at 15, and the text starts at 21.
    EXPECT_EQ(text.x, icon.GetRight() + 1 + 5) << "a gap of five pixels";
    EXPECT_EQ(label_->GetSize(), label_->GetBestSize()) << "fitted";
    EXPECT_TRUE(test::saveControlPng(*label_, "icon-label", [this](wxDC& dc) {
        // Each part paints from its own origin, so the device origin moves to the part's position
        // first.
        dc.SetDeviceOrigin(label_->icon()->GetPosition().x, label_->icon()->GetPosition().y);
        label_->icon()->paintTo(dc);
        dc.SetDeviceOrigin(label_->label()->GetPosition().x, label_->label()->GetPosition().y);
        label_->label()->paintTo(dc);
    }));
}

// Each part reports a click once, and the click goes on to the part's other
// handlers.
TEST_F(IconLabelTest, AClickAnywhereEmitsOnceAndGoesOn)
{
    const struct {
        const char* name;
        wxWindow* window;
    } parts[] = {{"icon", label_->icon()}, {"label", label_->label()}, {"panel", label_}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        clicks_ = 0;
        int reached = 0;
        const auto other = [&reached](wxMouseEvent& event) {
            ++reached;
            // Without Skip() the handlers bound earlier, the label's own among them, would not
            // run.
            event.Skip();
        };
        part.window->Bind(wxEVT_LEFT_DOWN, other);
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(part.window);
        click.SetId(part.window->GetId());
        part.window->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(clicks_, 1);
        EXPECT_EQ(reached, 1);
        EXPECT_TRUE(click.GetSkipped());
        // Unbind finds the handler by the same functor object, hence the named lambda. It refers
        // to reached, which ends with this pass, so it must not stay bound.
        part.window->Unbind(wxEVT_LEFT_DOWN, other);
    }
}

TEST_F(IconLabelTest, ColoursAndFontReachTheParts)
{
    const wxColour back(10, 20, 30);
    const wxColour fore(200, 210, 220);
    EXPECT_TRUE(label_->SetBackgroundColour(back));
    EXPECT_TRUE(label_->SetForegroundColour(fore));
    EXPECT_EQ(label_->background().colour(), back);
    EXPECT_EQ(label_->foreground().colour(), fore);
    EXPECT_EQ(label_->label()->GetBackgroundColour(), back);
    EXPECT_EQ(label_->label()->GetForegroundColour(), fore);
    EXPECT_EQ(label_->icon()->GetBackgroundColour(), back);
    wxFont bold = label_->GetFont().Bold();
    // The font is set on the panel alone; the text part must pick it up from there.
    EXPECT_TRUE(label_->SetFont(bold));
    EXPECT_TRUE(label_->label()->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);
}

} // namespace
} // namespace zarn
