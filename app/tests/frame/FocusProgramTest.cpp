// Every configure page can be worked from the keyboard: Tab, typed as a user
// types it, visits each shown, enabled control of the page that takes input
// exactly once before it comes back round, in reading order.

#include "DocumentProgramTest.h"

#include <wx/dataview.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <channels/pages/ChannelEditor.h>

#include "configure/ConfigureItem.h"
#include "configure/ConfigureTab.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/UiWait.h"

namespace document_test {
namespace {

// A grid or list takes the focus as one control, whichever of its parts has it.
bool isWholeStop(const wxWindow& window)
{
    return dynamic_cast<const wxGrid*>(&window) != nullptr || dynamic_cast<const wxDataViewCtrl*>(&window) != nullptr ||
           dynamic_cast<const wxListCtrl*>(&window) != nullptr ||
           dynamic_cast<const zarn::gui::wx::AbstractGrid*>(&window) != nullptr;
}

// A splitter's sash is dragged, and an empty panel holds nothing to type into.
bool takesInput(const wxWindow& window)
{
    const std::string type = zarn::test::windowTypeName(window);
    return window.CanAcceptFocusFromKeyboard() && !type.ends_with("SplitterSash") && type != "wxPanel" &&
           type != "zarn::gui::wx::Panel";
}

// A choice whose pop-up was made holds it as a child window of its own: it
// is still one control.
bool hasInnerChildren(const wxWindow& window)
{
    for (const wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            return true;
    return false;
}

// Tab reaches one button of a group of radio buttons, the arrows the others.
wxWindow* radioGroupOf(wxWindow* window)
{
    if (dynamic_cast<wxRadioButton*>(window) == nullptr)
        return window;
    const wxWindowList& siblings = window->GetParent()->GetChildren();
    auto at = siblings.Find(window);
    while (!at->GetData()->HasFlag(wxRB_GROUP) && at->GetPrevious() != nullptr &&
           dynamic_cast<wxRadioButton*>(at->GetPrevious()->GetData()) != nullptr)
        at = at->GetPrevious();
    return at->GetData();
}

void collectStops(wxWindow& window, std::vector<wxWindow*>& stops)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen() || !child->IsEnabled())
            continue;
        if (isWholeStop(*child) || (!hasInnerChildren(*child) && takesInput(*child))) {
            wxWindow* stop = radioGroupOf(child);
            if (std::find(stops.begin(), stops.end(), stop) == stops.end())
                stops.push_back(stop);
        } else {
            collectStops(*child, stops);
        }
    }
}

// The stop the focus is in, or nullptr when it is outside all of them.
wxWindow* stopOf(wxWindow* focus, const std::vector<wxWindow*>& stops)
{
    for (wxWindow* at = focus; at != nullptr && !at->IsTopLevel(); at = at->GetParent())
        if (wxWindow* stop = radioGroupOf(at); std::find(stops.begin(), stops.end(), stop) != stops.end())
            return stop;
    return nullptr;
}

class FocusProgramTest : public DocumentProgramTest {
protected:
    FocusProgramTest() { frameSize_ = wxSize(1131, 800); }

    // Tabs from the page's first stop until the focus comes back to it and
    // reports the stops missed, visited twice or visited out of reading order.
    void tabThrough(wxWindow& page, const std::string& place)
    {
        std::vector<wxWindow*> stops;
        collectStops(page, stops);
        if (stops.empty())
            return;
        stops.front()->SetFocusFromKbd();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return stopOf(wxWindow::FindFocus(), stops) == stops.front(); }))
            << place;
        std::vector<wxWindow*> visited{stops.front()};
        wxUIActionSimulator sim;
        // Tab goes round the whole frame, the page one part of it.
        const size_t limit = 2 * stops.size() + 200;
        for (size_t press = 0; press < limit; ++press) {
            ASSERT_TRUE(arrivals_.type(sim, WXK_TAB)) << place;
            zarn::test::drainEvents();
            wxWindow* focus = wxWindow::FindFocus();
            wxWindow* stop = stopOf(focus, stops);
            // Inside the page the focus rests only where it can be used.
            if (stop == nullptr && focus != nullptr && (focus == &page || page.IsDescendant(focus)))
                faults_.push_back(place + ": Tab rests on " + zarn::test::describeWindow(*focus) +
                                  ", which takes no input");
            if (stop == stops.front())
                break;
            if (stop != nullptr && stop != visited.back())
                visited.push_back(stop);
        }
        for (wxWindow* stop : stops) {
            const auto times = std::count(visited.begin(), visited.end(), stop);
            if (times != 1)
                faults_.push_back(place + ": " + zarn::test::describeWindow(*stop) + " in " +
                                  zarn::test::describeWindow(*stop->GetParent()) + " reached " +
                                  std::to_string(times) + " times");
        }
        // Beside each other in one parent, the next stop lies on the same
        // row to the right or on a lower row.
        for (size_t i = 1; i < visited.size(); ++i) {
            const wxWindow& a = *visited[i - 1];
            const wxWindow& b = *visited[i];
            if (a.GetParent() != b.GetParent())
                continue;
            const wxRect ra = a.GetRect(), rb = b.GetRect();
            const bool above = rb.GetBottom() < ra.GetTop();
            const bool sameRowLeft = rb.GetBottom() >= ra.GetTop() && rb.GetTop() <= ra.GetBottom() &&
                                     rb.GetRight() < ra.GetLeft();
            if (above || sameRowLeft)
                faults_.push_back(place + ": " + zarn::test::describeWindow(b) + " comes after " +
                                  zarn::test::describeWindow(a) + " out of reading order");
        }
    }

    zarn::test::InputArrivals arrivals_;
    std::vector<std::string> faults_;
};

TEST_F(FocusProgramTest, TabReachesEveryControlOfEveryPageOnceInReadingOrder)
{
    openSetup(copyOfTestSetup("channels-demo.ovkvx7.zvs"));
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    vantic::configure::ConfigureTab& tab = *mainFrame_->configureTab();
    int walked = 0;
    showEveryPage(
        [&](const std::string& place) {
            tabThrough(*tab.currentPage(), place);
            ++walked;
        },
        false);
    EXPECT_GT(walked, 5);
    EXPECT_TRUE(faults_.empty()) << faultList(faults_);
}

// The channel editor of one of the user's own channels, whose units and
// filter are chosen in dialogs opened by their "…" buttons.
TEST_F(FocusProgramTest, TabReachesTheChannelEditorsChooserButtons)
{
    openSetup(copyOfTestSetup("channels-demo.ovkvx7.zvs"));
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    channels::ChannelEditor* ownEditor = editorOfAnOwnChannel();
    ASSERT_NE(ownEditor, nullptr) << "no channel of the demo shows its conversion";
    channels::ChannelEditor& editor = *ownEditor;
    wxTheApp->ProcessIdle();
    zarn::test::drainEvents();
    std::vector<wxWindow*> stops;
    collectStops(editor, stops);
    int choosers = 0;
    for (wxWindow* stop : stops)
        choosers += stop->GetLabel() == wxS("...") || stop->GetLabel() == wxString::FromUTF8("\u2026");
    EXPECT_GE(choosers, 2) << "the units' and the filter's choosers are shown";
    tabThrough(editor, "channels/editor");
    EXPECT_TRUE(faults_.empty()) << faultList(faults_);
}

} // namespace
} // namespace document_test
