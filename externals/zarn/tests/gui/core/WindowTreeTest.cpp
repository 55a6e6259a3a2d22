// One event through a window tree: every window once, children before their
// parent, and never passed up to the parents by the event itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/gui/wx/core/WindowTree.h"
#include "zarn/testing/WxTestApp.h"

namespace {

wxDEFINE_EVENT(EVT_WINDOW_TREE_TEST, wxCommandEvent);

class WindowTreeTest : public zarn::test::WxAppTest<> {};

TEST_F(WindowTreeTest, AFrameAPanelAndTwoButtonsSeeTheEventOnceEachChildrenFirst)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("tree"));
    auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("panel"));
    auto* first = new wxButton(panel, wxID_ANY, wxS("first"));
    auto* second = new wxButton(panel, wxID_ANY, wxS("second"));
    std::vector<std::string> seen;
    const auto record = [&seen](const char* name) {
        return [&seen, name](wxCommandEvent& event) {
            seen.emplace_back(name);
            // A command event would climb to the parents when skipped.
            event.Skip();
        };
    };
    first->Bind(EVT_WINDOW_TREE_TEST, record("first"));
    second->Bind(EVT_WINDOW_TREE_TEST, record("second"));
    panel->Bind(EVT_WINDOW_TREE_TEST, record("panel"));
    frame->Bind(EVT_WINDOW_TREE_TEST, record("frame"));

    wxCommandEvent event(EVT_WINDOW_TREE_TEST);
    zarn::gui::wx::broadcast(frame, event);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "panel", "frame"}));
    zarn::gui::wx::broadcast(nullptr, event);
    EXPECT_EQ(seen.size(), 4u) << "no root, no delivery";
    frame->Destroy();
}

} // namespace
