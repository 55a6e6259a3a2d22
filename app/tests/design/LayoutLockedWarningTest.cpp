#include "DesignTestSupport.h"

#include <wx/hyperlink.h>
#include <wx/stattext.h>

#include "design/LayoutLockedWarning.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"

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
            ++changes_;
            if (bar_ != nullptr)
                bar_->setLocked(lock_.isChecked());
            return false;
        });
    }
    LayoutLockedWarning* makeBar()
    {
        auto* holder = new wxPanel(frame_);
        bar_ = new LayoutLockedWarning(holder, &lock_);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(bar_, 0);
        holder->SetSizer(sizer);
        place(holder);
        showFrame();
        return bar_;
    }

    gw::Action lock_;
    LayoutLockedWarning* bar_ = nullptr;
    int changes_ = 0;
};

TEST_F(LayoutLockedWarningTest, StartingLockedShowsTheNoteAtOnce)
{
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
    EXPECT_EQ(changes_, 2);
}

} // namespace
} // namespace designtest
