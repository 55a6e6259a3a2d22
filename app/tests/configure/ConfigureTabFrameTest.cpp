/*
 * Tests the Configure tab inside a real main window: that the frame docks exactly one, passes the
 * open setup on to it, and lets commands reach its current page. A new frame is made for each test
 * and must be fully gone before the next one, because the frame and the tab are both reached
 * through process-wide pointers.
 */
#include "ConfigureTestSupport.h"

#include "frame/AppMainFrame.h"
#include "panels/ActiveAppPanel.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "setup/document/SetupModel.h"
#include "setuptab/SetupTab.h"
#include "vantic/resources/helpResources.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/testing/UiWait.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace configuretest {
namespace {

// The main window as the program makes it, with its help texts.
class ConfigureTabFrameTest : public ConfigureTestBase {
protected:
    // Help texts are loaded once for the suite, after the base has set itself up. load() takes the
    // start and the end of the data, hence the size added to the pointer.
    static void SetUpTestSuite()
    {
        ConfigureTestBase::SetUpTestSuite();
        for (const auto& row : vantic::resources::helpResources())
            if (std::string_view(row.name) == "help-default.xml")
                gw::HelpIdRegistry::instance().load(reinterpret_cast<const char*>(row.data),
                                                    reinterpret_cast<const char*>(row.data) + row.size);
    }
    void SetUp() override
    {
        ConfigureTestBase::SetUp();
        mainFrame_ = new AppMainFrame;
        mainFrame_->Show();
    }
    void TearDown() override
    {
        // A frame that is already being deleted must not be destroyed a second time.
        if (!mainFrame_->IsBeingDeleted())
            mainFrame_->Destroy();
        // A top-level window is deleted later, in idle time, so idle processing is run by hand
        // until the global pointer is null.
        EXPECT_TRUE(zarn::test::waitUntil([] {
            wxTheApp->ProcessIdle();
            return theMainFrame() == nullptr;
        }));
        // Messages still queued by this frame are dropped so that they do not run in the next
        // test.
        zarn::MessageDelegateServer::instance().clearPending();
        ConfigureTestBase::TearDown();
    }

    AppMainFrame* mainFrame_ = nullptr;
};

TEST_F(ConfigureTabFrameTest, FrameDocksOneTabThatFollowsTheOpenSetup)
{
    ConfigureTab* tab = mainFrame_->configureTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(ConfigureTab::instance(), tab);
    EXPECT_EQ(tab->GetParent(), mainFrame_->mainDockPanel()->contentWindow());
    EXPECT_EQ(vantic::panels::findDockComponent(tab), mainFrame_->mainDockPanel()->findComponentByWindow(tab));
    EXPECT_NE(vantic::panels::findDockComponent(tab), nullptr);
    // Looks at the dock panel's children directly, as a second tab would not show up through
    // configureTab().
    int tabs = 0;
    for (wxWindow* child : mainFrame_->mainDockPanel()->contentWindow()->GetChildren())
        tabs += dynamic_cast<ConfigureTab*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(tabs, 1);

    std::shared_ptr<::Setup> setup = SetupModel::createNew(20);
    // The signal is emitted instead of calling the tab, so the frame's own connection is what is
    // tested.
    mainFrame_->setupChanged.emit(setup);
    EXPECT_EQ(tab->setup(), setup);

    tab->showScreens();
    for (int i = 0; i < 20; ++i) {
        wxMilliSleep(10);
        wxYield();
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_->mainDockPanel(), "configure-tab-in-frame"));
}

TEST_F(ConfigureTabFrameTest, CommandsGoToTheTabsPageWithoutAFocusedPanel)
{
    ConfigureTab* tab = mainFrame_->configureTab();
    ASSERT_TRUE(tab->showPageByKey(u"setup"));
    ASSERT_NE(tab->setupTab(), nullptr);
    EXPECT_EQ(tab->currentPage(), static_cast<wxWindow*>(tab->setupTab()));
    // The focus on the frame itself: no panel above it.
    mainFrame_->SetFocus();
    // With no panel holding the focus, the search has to fall back to the page shown in the
    // Configure tab.
    vantic::panels::AppPanel* active = vantic::panels::getActiveAppPanel();
    EXPECT_EQ(active, tab->setupTab());
}

} // namespace
} // namespace configuretest
