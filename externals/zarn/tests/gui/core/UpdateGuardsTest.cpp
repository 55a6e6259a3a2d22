#include <gtest/gtest.h>

#include <wx/frame.h>

#include "zarn/gui/wx/core/UpdateGuards.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;

namespace {

class UpdateGuardsTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "guards"); }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame_ = nullptr;
};

} // namespace

TEST_F(UpdateGuardsTest, NestedLocksThawOnlyAtTheLastUnlock)
{
    {
        WindowUpdateLock outer(frame_);
        EXPECT_TRUE(frame_->IsFrozen());
        {
            WindowUpdateLock inner(nullptr);
            EXPECT_EQ(WindowUpdateLock::count(), 2);
        }
        EXPECT_TRUE(frame_->IsFrozen());
        EXPECT_EQ(WindowUpdateLock::lockedWindow(), frame_);
    }
    EXPECT_FALSE(frame_->IsFrozen());
    EXPECT_EQ(WindowUpdateLock::count(), 0);
    EXPECT_EQ(WindowUpdateLock::lockedWindow(), nullptr);
}

TEST_F(UpdateGuardsTest, ThawGuardThawsOnce)
{
    ThawGuard guard(frame_);
    EXPECT_TRUE(frame_->IsFrozen());
    guard.thaw();
    EXPECT_FALSE(frame_->IsFrozen());
    // A second thaw must not unbalance the window's freeze count.
    frame_->Freeze();
    guard.thaw();
    EXPECT_TRUE(frame_->IsFrozen());
    frame_->Thaw();
}
