// Sizer helpers and the editor panel guard.
#include <gtest/gtest.h>

#include <stdexcept>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/support/EditorPanelGuard.h"
#include "zarn/gui/wx/core/Sizers.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class SizersTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "sizers"); }
    void TearDown() override { frame_->Destroy(); }
    wxFrame* frame_ = nullptr;
};

} // namespace

TEST_F(SizersTest, VerticalSizerStretchesTheItemAndReplacesTheWindowsSizer)
{
    auto* panel = new wxPanel(frame_);
    auto* child = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(50, 40));
    child->SetMinSize(wxSize(50, 40));
    // The panel has a sizer beforehand, so the check on GetSizer shows that the helper's sizer
    // took its place.
    panel->SetSizer(new wxBoxSizer(wxHORIZONTAL));

    // The item goes in with proportion 0 and no flags, so the 1 and wxEXPAND read back below come
    // from makeVerticalSizer.
    auto* item = new wxSizerItem(child, 0, 0, 0, nullptr);
    wxBoxSizer* sizer = makeVerticalSizer(panel, item);
    EXPECT_EQ(panel->GetSizer(), sizer);
    EXPECT_EQ(sizer->GetOrientation(), wxVERTICAL);
    ASSERT_EQ(sizer->GetItemCount(), 1u);
    EXPECT_EQ(sizer->GetItem(size_t(0))->GetProportion(), 1);
    EXPECT_EQ(sizer->GetItem(size_t(0))->GetFlag(), wxEXPAND);
    EXPECT_GE(panel->GetMinClientSize().x, 50);
    EXPECT_GE(panel->GetClientSize().y, 40);
}

TEST_F(SizersTest, FlexGridSpecMakesItsSizerOnce)
{
    wxFlexGridSizer* out = nullptr;
    // The gap of -1 is left open: sizer(4) fills it with 4, while the given 7 stays as it is.
    FlexGridSpec spec{3, 2, -1, 7, &out};
    wxFlexGridSizer* sizer = spec.sizer(4);
    EXPECT_EQ(out, sizer);
    EXPECT_EQ(sizer->GetRows(), 3);
    EXPECT_EQ(sizer->GetCols(), 2);
    EXPECT_EQ(sizer->GetVGap(), 4);
    EXPECT_EQ(sizer->GetHGap(), 7);
    EXPECT_EQ(spec.sizer(9), sizer);
    EXPECT_EQ(sizer->GetVGap(), 4) << "a later default changes nothing";
    // No window was given this sizer, so the test has to delete it itself.
    delete sizer;
}

TEST_F(SizersTest, EditorPanelGuardDestroysAHalfBuiltPanelOnly)
{
    wxWeakRef<wxPanel> failed;
    try {
        auto* panel = new wxPanel(frame_);
        failed = panel;
        EditorPanelGuard guard(panel);
        // Unwinding runs the guard's destructor before the catch is entered. Since release() was
        // not called, the panel is destroyed and the weak reference turns null.
        throw std::runtime_error("editor failed");
    } catch (const std::runtime_error&) {
    }
    // A child window's Destroy takes it at once; a frame's would wait for idle time.
    EXPECT_FALSE(failed) << "the half-built panel is gone";

    auto* kept = new wxPanel(frame_);
    {
        EditorPanelGuard guard(kept);
        // After release() the guard no longer owns the panel, so the end of this scope must leave
        // it alive under its parent.
        EXPECT_EQ(guard.release(), kept);
    }
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(kept));
    EXPECT_EQ(kept->GetParent(), frame_);

    // Already gone: nothing to do.
    auto* gone = new wxPanel(frame_);
    // This guard outlives its panel: it is destroyed at the end of the test, after the delete, and
    // has to notice that the panel is gone.
    EditorPanelGuard late(gone);
    delete gone;
}
