// The busy mark: it runs between start and stop, at the size it was given.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/support/Throbber.h"

#include "zarn/testing/WxTestApp.h"

namespace {

class ThrobberTest : public zarn::test::WxAppTest<> {};

TEST_F(ThrobberTest, RunsBetweenStartAndStop)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"));
    auto* throbber = new zarn::gui::wx::Throbber(frame, wxSize(24, 24));
    EXPECT_FALSE(throbber->isRunning());
    EXPECT_EQ(throbber->GetSize(), wxSize(24, 24));
    throbber->start();
    EXPECT_TRUE(throbber->isRunning());
    throbber->start();
    EXPECT_TRUE(throbber->isRunning());
    throbber->stop();
    EXPECT_FALSE(throbber->isRunning());
    throbber->stop();
    EXPECT_FALSE(throbber->isRunning());
    frame->Destroy();
}

TEST_F(ThrobberTest, ASquareSizeHoldsAgainstTheSizer)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"), wxDefaultPosition, wxSize(300, 300));
    auto* panel = new wxPanel(frame);
    auto* throbber = new zarn::gui::wx::Throbber(panel, wxSize(24, 24));
    throbber->Move(10, 20);
    throbber->setSquareSize(32);
    EXPECT_EQ(throbber->GetSize(), wxSize(32, 32));
    EXPECT_EQ(throbber->GetPosition(), wxPoint(10, 20)) << "resized where it stands";
    EXPECT_EQ(throbber->GetMinSize(), wxSize(32, 32));
    EXPECT_EQ(throbber->GetMaxSize(), wxSize(32, 32));

    // Stretched in both directions by a sizer far larger than it, and held
    // beside a neighbour that would take any room it left.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(throbber, 1, wxEXPAND);
    auto* neighbour = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(4, 4));
    sizer->Add(neighbour, 1, wxEXPAND);
    panel->SetSizer(sizer);
    EXPECT_EQ(sizer->GetMinSize(), wxSize(32, 64)) << "the sizer asks room for the whole mark";
    for (const wxSize& area : {wxSize(280, 260), sizer->GetMinSize()}) {
        panel->SetSize(area);
        panel->Layout();
        EXPECT_EQ(throbber->GetSize(), wxSize(32, 32)) << area.x << "x" << area.y;
    }
    throbber->setSquareSize(16);
    panel->SetSize(wxSize(280, 260));
    panel->Layout();
    EXPECT_EQ(throbber->GetSize(), wxSize(16, 16));
    frame->Destroy();
}

} // namespace
