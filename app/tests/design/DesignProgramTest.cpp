// The program's way through the Design page: open the demo setup, show the
// Design page, zoom with Control and the wheel, add a gauge from the palette
// as one step that the frame's undo takes back, and lock the layout.

#include "DesignTestSupport.h"

#include <filesystem>

#include <screens/designviews/GaugeListPanel.h>
#include <screens/gauges/GaugeModel.h>

#include "configure/ConfigureTab.h"
#include "design/LayoutLockedWarning.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPageView.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/TestSupport.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

class DesignProgramTest : public setuptab_test::SetupTabWindowTest {
protected:
    void SetUp() override
    {
        mainFrame_ = new AppMainFrame;
        mainFrame_->SetSize(wxSize(1280, 800));
        mainFrame_->Show();
    }
    void TearDown() override
    {
        if (mainFrame_ != nullptr && !mainFrame_->IsBeingDeleted())
            mainFrame_->Destroy();
        EXPECT_TRUE(zarn::test::waitUntil([] {
            wxTheApp->ProcessIdle();
            return theMainFrame() == nullptr;
        }));
        zarn::MessageDelegateServer::instance().clearPending();
    }
    gw::Action& action(const char* key)
    {
        gw::Action* found = mainFrame_->actions().find(key);
        EXPECT_NE(found, nullptr) << key;
        return *found;
    }
    bool trigger(const char* key)
    {
        gw::ActionEventArgs args(&action(key));
        action(key).trigger(args);
        return args.handled;
    }

    zarn::test::UiInputLock inputLock_;
    AppMainFrame* mainFrame_ = nullptr;
};

TEST_F(DesignProgramTest, TheDemoOpensZoomsAndTakesAGaugeAsOneStep)
{
    zarn::test::TempDir dir("design-program");
    const zarn::String path = dir.at("design-demo.zvs");
    std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                               zarn::toUtf8(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
    auto* tab = dynamic_cast<ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->setup(), mainFrame_->setup());
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();
    ScreenPage* page = tab->screenPanel()->page();
    ASSERT_NE(page, nullptr);
    const size_t gauges = page->gaugeModel().size();
    EXPECT_GT(gauges, 1u);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-opened"));

    // Control and the wheel over the page zoom in by a tenth.
    const int before = tab->editor()->zoomPercent();
    auto* canvas = tab->screenPanel();
    wheelAt(*canvas, wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2), 1,
                              true);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tab->editor()->zoomPercent() != before; }));
    EXPECT_EQ(tab->editor()->zoomPercent(), before + before / 10);

    // A gauge from the palette is one step; the frame's undo takes it back.
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const size_t steps = history.entryCount();
    tab->gaugeList()->activate(tab->gaugeList()->kinds().front());
    EXPECT_EQ(page->gaugeModel().size(), gauges + 1);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-added"));
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(tab->screenPanel()->page()->gaugeModel().size(), gauges);

    // The frame's layout lock hides the palette.
    action("actions/lockLayout").setChecked(true);
    zarn::test::drainEvents();
    EXPECT_TRUE(tab->layoutWarning()->isLocked());
    EXPECT_FALSE(tab->gaugeList()->IsShown());
    action("actions/lockLayout").setChecked(false);
}

} // namespace
} // namespace designtest
