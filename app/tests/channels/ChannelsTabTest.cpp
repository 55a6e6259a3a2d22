// The Channels page in a frame over the demo setup: the list drives the
// editor, the sash is kept, items that are no channel are not found, and the
// editor hides with the page.

#include "ChannelsTestSupport.h"

#include <set>
#include <vector>

#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/ChannelEditor.h>

#include <setup/channels/Channel.h>

#include "channels/ChannelsTab.h"
#include <channels/pages/ChannelEditorPage.h>
#include <channels/pages/ChannelSensorTypeSelector.h>
#include <channels/pages/ChannelSensorTypeTable.h>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/generic/stattextg.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include "zarn/gui/wx/chart/Chart2DView.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/gui/wx/splitter/Splitter.h"

namespace channeltab_test {
namespace {

using vantic::channeltab::ChannelsTab;

class ChannelsTabTest : public setuptab_test::SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        setup_ = SetupModel::create(copyChannelsDemo(dir_));
        ASSERT_NE(setup_, nullptr);
        setup_->setUndoHandler(&history_);
        unified_ = &dynamic_cast<channels::UnifiedChannelModel&>(setup_->channelModel());
    }
    void TearDown() override
    {
        if (tab_ != nullptr)
            destroyTab();
        setup_->setUndoHandler(nullptr);
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }
    void makeTab()
    {
        tab_ = place(new ChannelsTab(frame_));
        tab_->setSetup(setup_);
        // Inside the virtual screen, so that the whole page is in the picture.
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(900, 560)), wxSize(900, 560)));
        ASSERT_TRUE(zarn::test::activate(*frame_));
        frame_->Layout();
        zarn::test::drainEvents();
    }
    // The page as the screen shows it once the last layout is painted.
    bool picture(const char* name)
    {
        tab_->Refresh();
        tab_->Update();
        zarn::test::drainEvents();
        return zarn::test::saveControlPng(*tab_, name);
    }
    void destroyTab()
    {
        tab_->setSetup(nullptr);
        tab_->Destroy();
        tab_ = nullptr;
        zarn::test::drainEvents();
    }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) const
    {
        return zarn::GuardedPtr<Channel>(unified_->findByName(zarn::String(name)));
    }

    ChannelsSettings settings_;
    zarn::test::TempDir dir_{"channels-tab"};
    std::shared_ptr<SetupModel> setup_;
    channels::UnifiedChannelModel* unified_ = nullptr;
    ChannelsTab* tab_ = nullptr;
};

TEST_F(ChannelsTabTest, TheListBindsTheEditorAndItsSelectionPicksTheEditedChannel)
{
    makeTab();
    channels::ChannelListPanel& list = *tab_->channelList();
    channels::ChannelEditor& editor = *tab_->channelEditor();
    ASSERT_NE(list.model(), nullptr);
    EXPECT_EQ(editor.channelModel().get(), list.model());
    EXPECT_EQ(editor.setup(), setup_);
    EXPECT_TRUE(editor.showsEmptyState());
    // Side by side, the list on the left.
    EXPECT_LT(list.GetScreenPosition().x, editor.GetScreenPosition().x);

    list.selectChannels({channel(u"Channel 2")});
    zarn::test::drainEvents();
    EXPECT_EQ(editor.channel().get(), channel(u"Channel 2").get());
    EXPECT_TRUE(picture("ChannelsTab"));

    list.selectChannels({channel(u"Channel 2"), channel(u"Text 1")});
    zarn::test::drainEvents();
    EXPECT_EQ(editor.channel().get(), nullptr);

    // Closing the setup lets everything go.
    tab_->setSetup(nullptr);
    zarn::test::drainEvents();
    EXPECT_EQ(list.model(), nullptr);
    EXPECT_EQ(editor.channel().get(), nullptr);
}

TEST_F(ChannelsTabTest, PictureInTheDarkTheme)
{
    const zarn::test::ScopedTheme dark(true);
    makeTab();
    tab_->channelList()->selectChannels({channel(u"Channel 3")});
    zarn::test::drainEvents();
    EXPECT_EQ(tab_->channelEditor()->channel().get(), channel(u"Channel 3").get());
    EXPECT_TRUE(picture("ChannelsTab-dark"));
    destroyTab();
}

TEST_F(ChannelsTabTest, TheListStartsAtItsWidthAndTheMovedSashSurvivesARestart)
{
    makeTab();
    EXPECT_EQ(tab_->splitter()->firstRequest(), tab_->FromDIP(250));
    EXPECT_EQ(tab_->channelList()->GetSize().x, tab_->FromDIP(250));
    tab_->splitter()->setState(u"310,-1");
    destroyTab();
    EXPECT_EQ(settings_.settings.valueForKey(ChannelsTab::kSplitterKey, {}).toString(), zarn::String(u"310,-1"));
    makeTab();
    EXPECT_EQ(tab_->splitter()->firstRequest(), 310);
    EXPECT_EQ(tab_->channelList()->GetSize().x, 310);
}

TEST_F(ChannelsTabTest, AnEmptySavedSashLeavesTheFirstStartWidth)
{
    settings_.settings.setValueForKey(ChannelsTab::kSplitterKey, zarn::Variant(zarn::String()));
    makeTab();
    EXPECT_EQ(tab_->splitter()->firstRequest(), tab_->FromDIP(250));
}

TEST_F(ChannelsTabTest, NavigatingFindsChannelItemsOnly)
{
    makeTab();
    channels::ChannelListPanel& list = *tab_->channelList();
    list.selectChannels({channel(u"Text 1")});
    EXPECT_FALSE(tab_->navigateTo(setup_->rootItem()));
    EXPECT_FALSE(tab_->navigateTo(nullptr));
    EXPECT_EQ(list.getSelectedChannel().get(), channel(u"Text 1").get());

    const zarn::RCPtr<SetupItem> logic = channel(u"Channel 2")->primaryChannel()->item();
    EXPECT_TRUE(tab_->navigateTo(logic));
    EXPECT_EQ(list.getSelectedChannel().get(), channel(u"Channel 2").get());
}

TEST_F(ChannelsTabTest, HidingThePageHidesTheEditorFirst)
{
    makeTab();
    std::vector<std::string> shown;
    tab_->channelEditor()->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        shown.push_back(event.IsShown() ? "editor shown" : "editor hidden");
        event.Skip();
    });
    tab_->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        if (event.GetEventObject() == tab_)
            shown.push_back(event.IsShown() ? "tab shown" : "tab hidden");
        event.Skip();
    });
    tab_->Hide();
    EXPECT_FALSE(tab_->channelEditor()->IsShown());
    tab_->Show();
    EXPECT_TRUE(tab_->channelEditor()->IsShown());
    EXPECT_EQ(shown, (std::vector<std::string>{"editor hidden", "tab hidden", "editor shown", "tab shown"}));
}

// The labelled controls under window that are narrower than their text: a
// cut label ("Signe...") rather than the whole word.
void collectCutLabels(const wxWindow& window, std::vector<std::string>& cut)
{
    for (const wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        const auto* label = dynamic_cast<const zarn::gui::wx::Label*>(child);
        const bool labelled = dynamic_cast<const wxStaticTextBase*>(child) != nullptr ||
                              dynamic_cast<const wxCheckBox*>(child) != nullptr ||
                              dynamic_cast<const wxRadioButton*>(child) != nullptr ||
                              dynamic_cast<const wxAnyButton*>(child) != nullptr;
        if (labelled && !(label != nullptr && label->wraps()) && !child->GetLabel().empty() &&
            child->GetSize().x < child->GetBestSize().x)
            cut.push_back(zarn::test::describeWindow(*child) + ": " + std::to_string(child->GetSize().x) +
                          " wide for " + std::to_string(child->GetBestSize().x));
        collectCutLabels(*child, cut);
    }
}

std::string rectText(const wxRect& r)
{
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

// The part of the screen where a window can be seen: its client area within
// that of each of its parents up to top.
wxRect seenArea(const wxWindow& window, const wxWindow& top)
{
    wxRect area(window.GetScreenPosition(), window.GetClientSize());
    for (const wxWindow* parent = window.GetParent(); parent != nullptr; parent = parent->GetParent()) {
        area.Intersect(wxRect(parent->GetScreenPosition(), parent->GetClientSize()));
        if (parent == &top)
            break;
    }
    return area;
}

// Each shown control under window that stays out of sight after the
// scrolled windows it lies in have been scrolled to it, as the user drags
// their scroll bars; top is the outermost window that counts.
void collectUnreachable(const wxWindow& top, const wxWindow& window, std::vector<std::string>& out)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || zarn::test::isWindowChrome(window, *child))
            continue;
        if (child->GetRect().width <= 0 || child->GetRect().height <= 0)
            continue;
        if (!child->GetChildren().empty()) {
            collectUnreachable(top, *child, out);
            continue;
        }
        // Whole, or from its start to the view's edge where it is larger.
        const auto inSight = [&] {
            const wxRect rect = child->GetScreenRect();
            const wxRect view = seenArea(*child->GetParent(), top);
            return view.Contains(rect.GetTopLeft()) && (rect.width > view.width || rect.GetRight() <= view.GetRight()) &&
                   (rect.height > view.height || rect.GetBottom() <= view.GetBottom());
        };
        if (inSight())
            continue;
        std::vector<wxScrolledWindow*> scrollers;
        for (wxWindow* parent = child->GetParent(); parent != nullptr && parent != top.GetParent();
             parent = parent->GetParent())
            if (auto* scroller = dynamic_cast<wxScrolledWindow*>(parent))
                scrollers.push_back(scroller);
        const auto scrollToChild = [&] {
            for (wxScrolledWindow* scroller : scrollers) {
                int unitX = 1, unitY = 1;
                scroller->GetScrollPixelsPerUnit(&unitX, &unitY);
                const wxPoint at =
                    scroller->CalcUnscrolledPosition(scroller->ScreenToClient(child->GetScreenPosition()));
                scroller->Scroll(unitX > 0 ? at.x / unitX : -1, unitY > 0 ? at.y / unitY : -1);
                zarn::test::drainEvents();
            }
        };
        scrollToChild();
        // On a loaded machine GTK may not yet have laid out what the last
        // layout or scroll moved, so that a control's place on the screen
        // still lags its parent's: once GTK has, scroll to it again.
        if (!inSight() && zarn::test::waitForToolkitLayout(top)) {
            scrollToChild();
            zarn::test::waitForToolkitLayout(top);
        }
        if (!inSight())
            out.push_back(zarn::test::describeWindow(*child) + " cannot be scrolled into sight: " +
                          rectText(child->GetScreenRect()) + " beyond " +
                          rectText(seenArea(*child->GetParent(), top)));
        for (wxScrolledWindow* scroller : scrollers)
            scroller->Scroll(0, 0);
        zarn::test::drainEvents();
    }
}

// A chart is drawn at a size it can be read at, however small the page.
void collectSqueezedCharts(const wxWindow& window, std::vector<std::string>& out)
{
    for (const wxWindow* child : window.GetChildren()) {
        if (!child->IsShown())
            continue;
        const wxSize size = child->GetSize();
        if (dynamic_cast<const zarn::gui::wx::Chart2DView*>(child) != nullptr &&
            (size.x < child->FromDIP(160) || size.y < child->FromDIP(120)))
            out.push_back("the chart is squeezed to " + std::to_string(size.x) + "x" + std::to_string(size.y));
        collectSqueezedCharts(*child, out);
    }
}

// The page at 1024 x 700 with a tool window docked: the page of every
// conversion either fits or scrolls to each control it holds, no label is
// cut and no chart squeezed; scrolling to them, with the controls of the
// other conversions hidden, gives the toolkit nothing it refuses.
TEST_F(ChannelsTabTest, EveryConversionPageFitsOrScrollsBesideADockedToolWindow)
{
    const zarn::test::GtkCriticalCounter criticals;
    struct Room {
        const char* name;
        wxSize size;
    };
    // The page's room at 1024 x 700 and at 1131 x 800 with a tool window
    // docked beside it, and at 1024 x 700 with one docked below.
    for (const Room room :
         {Room{"small", wxSize(640, 500)}, Room{"medium", wxSize(760, 600)}, Room{"short", wxSize(900, 380)}}) {
        for (const bool dark : {false, true}) {
            const zarn::test::ScopedTheme theme(dark);
            makeTab();
            frame_->SetClientSize(tab_->FromDIP(room.size));
            frame_->Layout();
            zarn::test::drainEvents();
            tab_->channelList()->selectChannels({channel(u"Coolant Temp")});
            zarn::test::drainEvents();
            channels::ChannelEditor& editor = *tab_->channelEditor();
            ASSERT_NE(editor.channel().get(), nullptr);
            std::set<std::string> checked;
            for (const ChannelSensorType type : channels::channelSensorTypeOrder()) {
                editor.selectType(type);
                editor.Layout();
                zarn::test::drainEvents();
                channels::ChannelEditorPage* page = editor.currentPage();
                ASSERT_NE(page, nullptr);
                ASSERT_TRUE(page->IsShownOnScreen());
                const std::string what = zarn::test::windowTypeName(*page);
                if (!checked.insert(what).second)
                    continue;
                std::vector<std::string> faults = zarn::test::cutControls(*tab_);
                collectCutLabels(*tab_, faults);
                collectUnreachable(*tab_, *tab_->editorScroller(), faults);
                collectSqueezedCharts(*page, faults);
                for (const std::string& fault : faults)
                    ADD_FAILURE() << what << " " << room.name << (dark ? " dark" : " light") << ": " << fault;
                EXPECT_TRUE(picture(("ChannelsTab-" + std::string(room.name) + "-" + what.substr(what.rfind(':') + 1) +
                                     (dark ? "-dark" : "-light"))
                                        .c_str()));
            }
            EXPECT_GE(checked.size(), 15u);
            destroyTab();
        }
    }
    const std::vector<std::string> refused = criticals.messages();
    EXPECT_TRUE(refused.empty()) << refused.size() << " criticals, the first: " << refused.front();
}

} // namespace
} // namespace channeltab_test
