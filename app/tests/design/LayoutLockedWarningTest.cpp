/*
 * Presses the bar's link and button with real mouse and key input and checks that the bar and its
 * checkable action stay in step. Control runs in a circle: a press changes the action, the
 * action's signal reaches the fixture's handler, and the handler calls setLocked, which shows or
 * hides the note. The handler is connected before any bar exists, so it allows for none. The
 * keyboard test runs on the same fixture, once in each theme.
 */
#include "DesignTestSupport.h"

#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "design/LayoutLockedWarning.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/testing/DarkTheme.h"

namespace designtest {
namespace {

using vantic::design::LayoutLockedWarning;

class LayoutLockedWarningTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        lock_.setCheckable();
        // The panel that holds the bar follows the action, as the Design page does.
        lock_.triggered().connect([this](bool, gw::ActionEventArgs&) {
            // Counted before the bar is looked at, so changes_ is the number of signals and not of
            // calls to setLocked.
            ++changes_;
            if (bar_ != nullptr)
                bar_->setLocked(lock_.isChecked());
            return false;
        });
    }
    // A text field before the bar, where the keyboard comes from.
    LayoutLockedWarning* makeBar()
    {
        auto* holder = new wxPanel(frame_);
        // Created before the bar because Tab follows the order in which sibling windows were
        // created: from this field, one Tab leads into the bar.
        before_ = new wxTextCtrl(holder, wxID_ANY);
        bar_ = new LayoutLockedWarning(holder, &lock_);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(before_, 0);
        sizer->Add(bar_, 0);
        holder->SetSizer(sizer);
        place(holder);
        showFrame();
        return bar_;
    }

    gw::Action lock_;
    wxTextCtrl* before_ = nullptr;
    LayoutLockedWarning* bar_ = nullptr;
    int changes_ = 0;
};

TEST_F(LayoutLockedWarningTest, StartingLockedShowsTheNoteAtOnce)
{
    // Checked before the bar is made, so the bar has to read the action's state when it is
    // constructed and cannot rely on a later signal.
    lock_.setChecked(true);
    LayoutLockedWarning& bar = *makeBar();
    EXPECT_TRUE(bar.isLocked());
    EXPECT_TRUE(bar.label()->IsShown());
    EXPECT_TRUE(bar.unlockLink()->IsShown());
    EXPECT_EQ(bar.label()->GetLabel(), "The layout is locked.");
    EXPECT_EQ(bar.unlockLink()->GetLabel(), "Unlock Layout");
    EXPECT_EQ(bar.lockButton()->GetBackgroundColour(), LayoutLockedWarning::lockedColour());
    EXPECT_EQ(gw::queryHelpId(bar.lockButton()), "LayoutLockedWarning/lockButton");
    EXPECT_TRUE(zarn::test::saveControlPng(bar, "LayoutLockedWarning-locked"));
}

TEST_F(LayoutLockedWarningTest, TheLinkUnlocksInOneStep)
{
    lock_.setChecked(true);
    LayoutLockedWarning& bar = *makeBar();
    clickCentre(*bar.unlockLink());
    EXPECT_FALSE(lock_.isChecked());
    EXPECT_FALSE(bar.isLocked());
    EXPECT_FALSE(bar.label()->IsShown());
    EXPECT_FALSE(bar.unlockLink()->IsShown());
    EXPECT_TRUE(bar.lockButton()->IsShown());
    // The locked colour must go away with the note, while the button itself stays.
    EXPECT_NE(bar.lockButton()->GetBackgroundColour(), LayoutLockedWarning::lockedColour());
    EXPECT_TRUE(zarn::test::saveControlPng(bar, "LayoutLockedWarning-unlocked"));
}

TEST_F(LayoutLockedWarningTest, TwoPressesOfTheButtonReturnToTheStart)
{
    LayoutLockedWarning& bar = *makeBar();
    EXPECT_FALSE(bar.isLocked());
    clickCentre(*bar.lockButton());
    EXPECT_TRUE(lock_.isChecked());
    EXPECT_TRUE(bar.isLocked());
    clickCentre(*bar.lockButton());
    EXPECT_FALSE(lock_.isChecked());
    EXPECT_FALSE(bar.isLocked());
    // Exactly one signal for each press; the end state alone would not show an extra pair.
    EXPECT_EQ(changes_, 2);
}

// The lock button is a button to the keyboard too, in either theme: Tab
// reaches it, it shows that it has the focus, and Space and Enter press it.
class LayoutLockedWarningKeysTest : public LayoutLockedWarningTest, public ::testing::WithParamInterface<bool> {
protected:
    // The theme is set while the fixture is constructed, before SetUp and makeBar create the
    // windows that are drawn in it.
    LayoutLockedWarningKeysTest() : theme_(GetParam()) {}
    // The suffix keeps the pictures of the two runs from overwriting each other.
    std::string picture(const char* name) const { return std::string(name) + (GetParam() ? "-dark" : "-light"); }
    zarn::test::ScopedTheme theme_;
};

TEST_P(LayoutLockedWarningKeysTest, TheKeyboardReachesAndPressesTheButton)
{
    LayoutLockedWarning& bar = *makeBar();
    wxWindow& button = *bar.lockButton();
    // Must be taken before the Tab below gives the button the focus, as it is the picture to
    // compare with.
    const wxImage unfocused = zarn::test::controlBitmap(button).ConvertToImage();
    ASSERT_TRUE(zarn::test::focus(*before_));
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, WXK_TAB));
    zarn::test::drainEvents();
    ASSERT_EQ(wxWindow::FindFocus(), &button);
    const wxImage focused = zarn::test::controlBitmap(button).ConvertToImage();
    ASSERT_TRUE(focused.IsOk() && unfocused.IsOk());
    // A wxImage holds three bytes for each pixel, so a 20 by 20 button compares 1200 bytes. Both
    // pictures must be of the same size, as the length comes from the focused one.
    EXPECT_NE(0, memcmp(focused.GetData(), unfocused.GetData(), size_t(focused.GetWidth()) * focused.GetHeight() * 3))
        << "the focused button looks as it did without the focus";
    EXPECT_TRUE(zarn::test::saveControlPng(bar, picture("LayoutLockedWarning-focused")));
    ASSERT_TRUE(arrivals.type(sim, WXK_SPACE));
    zarn::test::drainEvents();
    EXPECT_TRUE(lock_.isChecked());
    EXPECT_TRUE(bar.isLocked());
    EXPECT_TRUE(zarn::test::saveControlPng(bar, picture("LayoutLockedWarning-locked-focused")));
    // Enter is pressed on the locked bar, so the two keys are tested in opposite directions and
    // the action ends as it began.
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    zarn::test::drainEvents();
    EXPECT_FALSE(lock_.isChecked());
    EXPECT_EQ(changes_, 2);
    // Showing and hiding the note and its link must not take the focus from the button.
    EXPECT_EQ(wxWindow::FindFocus(), &button);
}

// Runs the test with false and true and names the runs Light and Dark in place of numbers.
INSTANTIATE_TEST_SUITE_P(Themes, LayoutLockedWarningKeysTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace designtest
