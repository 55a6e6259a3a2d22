#include "zarn/gui/wx/core/GuardedDestroyLaterClosure.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using zarn::MessageDelegateServer;
using zarn::gui::wx::GuardedDestroyLaterClosure;

struct GuardedPanel : wxPanel, zarn::GuardedObject {
    explicit GuardedPanel(wxWindow* parent) : wxPanel(parent) {}
};

class GuardedDestroyLaterClosureTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        server().setDispatcher(nullptr);
        server().clearPending();
        frame_ = new wxFrame(nullptr, wxID_ANY, "closure");
    }
    void TearDown() override
    {
        server().clearPending();
        frame_->Destroy();
    }

    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    static std::size_t runPosted() { return server().manualDispatcher().pump(); }

    wxFrame* frame_ = nullptr;
};

TEST_F(GuardedDestroyLaterClosureTest, LiveWindowIsDestroyedWhenTheGuiThreadRunsTheCall)
{
    auto* panel = new GuardedPanel(frame_);
    zarn::GuardedPtr<GuardedPanel> watcher(panel);
    EXPECT_TRUE(zarn::postGuardedCall(GuardedDestroyLaterClosure(panel)));
    EXPECT_TRUE(watcher.isValid()) << "posting never runs the call";
    // The watcher and the queued copy count a handle each; the temporary's is gone.
    EXPECT_EQ(zarn::detail::peekControlWord(*panel)->load(), 0x80000002u);
    EXPECT_EQ(runPosted(), 1u);
    EXPECT_FALSE(watcher.isValid());
    EXPECT_EQ(frame_->GetChildren().GetCount(), 0u);
}

TEST_F(GuardedDestroyLaterClosureTest, WindowDestroyedBeforeTheCallRunsIsNotTouched)
{
    auto* panel = new GuardedPanel(frame_);
    auto* sibling = new wxPanel(frame_);
    zarn::postGuardedCall(GuardedDestroyLaterClosure(panel));
    delete panel;
    EXPECT_EQ(runPosted(), 1u);
    ASSERT_EQ(frame_->GetChildren().GetCount(), 1u);
    EXPECT_EQ(frame_->GetChildren().GetFirst()->GetData(), sibling);
}

TEST_F(GuardedDestroyLaterClosureTest, SaturatedHandleCountPostsNothing)
{
    auto* panel = new GuardedPanel(frame_);
    const GuardedDestroyLaterClosure closure(panel);
    auto* word = zarn::detail::peekControlWord(*panel);
    word->store(0x80000000u | 0x7FFFFFFEu);  // stand-in for that many handles
    EXPECT_THROW(zarn::postGuardedCall(closure), zarn::EBadGuardedPtr);
    EXPECT_EQ(server().pendingCount(), 0u);
    word->store(0x80000001u);
    EXPECT_EQ(runPosted(), 0u);
    EXPECT_EQ(frame_->GetChildren().GetCount(), 1u);
}

TEST_F(GuardedDestroyLaterClosureTest, ClosureWithoutAWindowDoesNothing)
{
    GuardedDestroyLaterClosure closure(nullptr, nullptr);
    EXPECT_FALSE(closure.guard().isValid());
    EXPECT_TRUE(zarn::postGuardedCall(closure));
    EXPECT_EQ(runPosted(), 1u);
}

} // namespace
