// Deferred destruction of any window, and the editor factories that use it.
#include "zarn/gui/wx/core/DestroyLater.h"

#include <gtest/gtest.h>

#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "zarn/domain/CanPortIDModel.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

using zarn::MessageDelegateServer;
using zarn::gui::wx::destroyLater;
using AssertCounter = zarn::test::WxAssertCounter;

// The message server is one shared instance, so pending messages are cleared before and after each
// test. With no dispatcher set, posted messages wait until runPosted pumps them, and the test
// decides when the loop runs.
class DestroyLaterTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        server().setDispatcher(nullptr);
        server().clearPending();
        frame_ = new wxFrame(nullptr, wxID_ANY, "later");
    }
    void TearDown() override
    {
        server().clearPending();
        if (frame_ != nullptr)
            frame_->Destroy();
        // The disposer is global too, and the last test sets it; it must not stay in place for
        // other tests.
        zarn::setWindowDisposer(nullptr);
    }

    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    // Returns how many messages were run, which lets a test tell a message that found nothing to
    // do from one that was never posted.
    static std::size_t runPosted() { return server().manualDispatcher().pump(); }
    std::size_t childCount() const { return frame_->GetChildren().GetCount(); }

    wxFrame* frame_ = nullptr;
};

TEST_F(DestroyLaterTest, WindowGoesWhenTheLoopRunsTheMessageAndOnlyOnce)
{
    auto* panel = new wxPanel(frame_);
    // The weak reference turns null when the window is destroyed, so it can be checked afterwards
    // where the raw pointer could not.
    wxWeakRef<wxWindow> watch(panel);
    destroyLater(panel);
    destroyLater(panel);
    ASSERT_TRUE(watch) << "nothing is destroyed before the loop runs";
    // While it waits, the panel holds a hidden child window under this id.
    wxWindow* body = panel->FindWindow(zarn::gui::wx::kDestroyLaterBodyId);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsShown());
    EXPECT_EQ(body->GetName(), "panel");
    // Each call posted its own message. The first destroys the panel, and the second must find it
    // gone and do nothing.
    EXPECT_EQ(runPosted(), 2u);
    EXPECT_FALSE(watch);
    EXPECT_EQ(childCount(), 0u);
    // A null window is accepted and posts nothing.
    destroyLater(nullptr);
    EXPECT_EQ(server().pendingCount(), 0u);
}

TEST_F(DestroyLaterTest, WindowWhoseParentDiedFirstIsNotTouched)
{
    auto* parent = new wxPanel(frame_);
    auto* child = new wxPanel(parent);
    auto* sibling = new wxPanel(frame_);
    destroyLater(child);
    // Deleting the parent deletes the child with it, while the child's message is still pending.
    // That message runs below and must not reach the freed window; the sibling shows that the
    // frame's other children are left alone.
    delete parent;
    EXPECT_EQ(runPosted(), 1u);
    ASSERT_EQ(childCount(), 1u);
    EXPECT_EQ(frame_->GetChildren().GetFirst()->GetData(), sibling);
}

// Native controls have no client area to take a child window.
struct NativeControlCase {
    const char* name;
    // Makes the control as a child of the given parent.
    std::function<wxWindow*(wxWindow*)> make;
};

const NativeControlCase kNativeControls[] = {
    {"scroll bar", [](wxWindow* p) -> wxWindow* { return new wxScrollBar(p, wxID_ANY); }},
    {"button", [](wxWindow* p) -> wxWindow* { return new wxButton(p, wxID_ANY, "b"); }},
    {"text", [](wxWindow* p) -> wxWindow* { return new wxTextCtrl(p, wxID_ANY, "t"); }},
    {"check box", [](wxWindow* p) -> wxWindow* { return new wxCheckBox(p, wxID_ANY, "c"); }},
};

TEST_F(DestroyLaterTest, NativeControlWithoutClientAreaGoesWithoutAssertion)
{
    const AssertCounter asserts;
    for (const auto& control : kNativeControls) {
        SCOPED_TRACE(control.name);
        auto* panel = new wxPanel(frame_);
        wxWindow* native = control.make(panel);
        wxWeakRef<wxWindow> watch(native);
        destroyLater(native);
        // Giving such a control a child window would set off a toolkit assertion, so destroyLater
        // has to do without one here; the child count below confirms it.
        EXPECT_EQ(AssertCounter::count(), 0);
        ASSERT_TRUE(watch) << "nothing is destroyed before the loop runs";
        EXPECT_EQ(native->GetChildren().GetCount(), 0u);
        EXPECT_EQ(runPosted(), 1u);
        EXPECT_FALSE(watch);
        EXPECT_EQ(panel->GetChildren().GetCount(), 0u) << "nothing is left behind in the parent";
        EXPECT_EQ(AssertCounter::count(), 0);
        panel->Destroy();
    }
}

TEST_F(DestroyLaterTest, NativeControlWhoseParentDiedFirstIsNotTouched)
{
    const AssertCounter asserts;
    auto* parent = new wxPanel(frame_);
    auto* bar = new wxScrollBar(parent, wxID_ANY);
    auto* sibling = new wxPanel(frame_);
    destroyLater(bar);
    destroyLater(bar);
    delete parent;
    // Both messages still run after the control died with its parent, and neither may touch it.
    EXPECT_EQ(runPosted(), 2u);
    ASSERT_EQ(childCount(), 1u);
    EXPECT_EQ(frame_->GetChildren().GetFirst()->GetData(), sibling);
    EXPECT_EQ(AssertCounter::count(), 0);
}

TEST_F(DestroyLaterTest, EditorFactoriesHandTheirEditorsToTheInstalledDisposer)
{
    zarn::CanPortIDModel model;
    auto* editor = new wxPanel(frame_);
    wxWeakRef<wxWindow> watch(editor);
    // Without a GUI disposer the core leaves the window alone.
    EXPECT_FALSE(zarn::disposeWindowLater(editor));
    zarn::gui::wx::WxMessageDispatcher dispatcher;
    dispatcher.install();
    // Installing the dispatcher also sets the disposer, and uninstalling it takes the disposer
    // away again.
    EXPECT_EQ(zarn::windowDisposer(), &destroyLater);
    dispatcher.uninstall();
    EXPECT_EQ(zarn::windowDisposer(), nullptr);
    // Set by hand, without the dispatcher, so that the message waits for runPosted.
    zarn::setWindowDisposer(&destroyLater);
    model.destroyEditor(editor, model, zarn::ModelIndex(0, 0));
    // The model must hand the editor on and not delete it within the call.
    ASSERT_TRUE(watch);
    runPosted();
    EXPECT_FALSE(watch);
}

} // namespace
