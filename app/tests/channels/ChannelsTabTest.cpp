// The Channels page in a frame over the demo setup: the list drives the
// editor, the sash is kept, items that are no channel are not found, and the
// editor hides with the page.

#include "ChannelsTestSupport.h"

#include <vector>

#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/ChannelEditor.h>

#include <setup/channels/Channel.h>

#include "channels/ChannelsTab.h"
#include "zarn/testing/DarkTheme.h"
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

} // namespace
} // namespace channeltab_test
