// The progress bar sends a state only when it changes, and shows the error
// and paused states through the widget's style classes.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/support/ProgressBar.h"

#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using zarn::gui::wx::ProgressBar;

class ProgressBarTest : public zarn::test::WxAppTest<> {};

TEST_F(ProgressBarTest, AStateIsSentOnceAndOnlyWhenItChanges)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("progress"));
    auto* bar = new ProgressBar(frame, wxID_ANY, 100);
    EXPECT_EQ(bar->GetName(), wxS("gauge"));
    EXPECT_EQ(bar->GetRange(), 100);
    EXPECT_TRUE(bar->HasFlag(wxGA_HORIZONTAL));
    EXPECT_EQ(bar->state(), ProgressBar::normal);
    // The sends field is the running total after the step, not what the step itself adds.
    struct Step {
        int state;
        int sends;
        const char* styleClass;
    };
    // The bar starts in state 1, so asking for 1 sends nothing. The first 2 brings the total to 1
    // and its repeat leaves it there, 3 makes it 2, and going back to 1 makes it 3.
    for (const Step& step : {Step{1, 0, ""}, Step{2, 1, "error"}, Step{2, 1, "error"}, Step{3, 2, "paused"},
                             Step{1, 3, ""}, Step{1, 3, ""}}) {
        bar->setState(step.state);
        EXPECT_EQ(bar->stateSends(), step.sends) << step.state;
        // An empty styleClass equals neither name, so state 1 must carry neither class, and the
        // step from 2 to 3 must take error off as well as put paused on.
        EXPECT_EQ(bar->widgetHasStyleClass("error"), std::string(step.styleClass) == "error") << step.state;
        EXPECT_EQ(bar->widgetHasStyleClass("paused"), std::string(step.styleClass) == "paused") << step.state;
    }
    frame->Destroy();
}

TEST_F(ProgressBarTest, PicturesShowTheThreeStates)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("progress"), wxPoint(60, 60), wxSize(320, 140));
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    ProgressBar* bars[3] = {};
    for (int i = 0; i < 3; ++i) {
        bars[i] = new ProgressBar(panel, wxID_ANY, 100);
        bars[i]->SetValue(60);
        // States count from 1, so bars[0] gets the normal state, bars[1] error and bars[2] paused.
        bars[i]->setState(i + 1);
        sizer->Add(bars[i], 0, wxEXPAND | wxALL, 8);
    }
    panel->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    zarn::test::drainEvents();
    for (bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        // The theme has just changed, so pending events run first and the picture is taken after
        // them.
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "progress-bar-states-dark" : "progress-bar-states"));
    }
    frame->Destroy();
}

} // namespace
