// The program's way through the monitored channels: open a setup, reach the
// page from the Setup tab, add a channel with the Add button and the
// chooser, remove it, and undo and redo both from the frame.

#include "ChannelChooserAnswer.h"
#include "MainFrameProgramTest.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/MonitorChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "setuptab/MonitorSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/testing/TestSupport.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::MonitorSetupPanel;
using vantic::setuptab::SetupTab;

class MonitorProgramTest : public SettingsProgramTest {
protected:
    void click(gw::GenericModelEditor::Role role)
    {
        wxWindow& button = *panel_->editor().button(role);
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.GetEventHandler()->ProcessEvent(event);
        zarn::test::drainEvents();
    }
    std::vector<zarn::String> shownNow() const
    {
        std::vector<zarn::String> shown;
        for (int row = 0; row < panel_->model().rowCount(); ++row)
            shown.push_back(panel_->model().text(zarn::ModelIndex(row, 0), zarn::kDisplayRole));
        return shown;
    }
    bool listShows(const std::vector<zarn::String>& names)
    {
        return zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return shownNow() == names;
        });
    }

    zarn::test::TempDir dir_{"monitor-program"};
    MonitorSetupPanel* panel_ = nullptr;
};

TEST_F(MonitorProgramTest, AChannelAddedAndRemovedOnThePageWithUndoAndRedo)
{
    const std::shared_ptr<SetupModel> created = SetupModel::createNew(kNightModeDisplay);
    const zarn::String path = dir_.at("monitor." + zarn::toUtf8(created->displayExtension()));
    ASSERT_TRUE(created->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
    SetupTab* tab = mainFrame_->configureTab()->setupTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->showPageByKey(u"monitored_channels"));
    panel_ = tab->monitorPanel();
    ASSERT_EQ(tab->currentPanel(), panel_);
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();
    // The program's own entries come first.
    const std::vector<zarn::String> before = shownNow();
    std::vector<zarn::String> after = before;
    ASSERT_GT(panel_->chooser()->channelModel()->rowCount(), 1);
    const zarn::String name = panel_->chooser()->channelModel()->item(1)->name();
    after.push_back(name);

    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const std::size_t start = history.entryCount();
    {
        ChannelChooserAnswer answer([&](channels::ChannelPicker& picker) {
            return zarn::GuardedPtr<Channel>(picker.channelModel()->findByName(name));
        });
        click(gw::GenericModelEditor::Add);
        EXPECT_EQ(answer.shown, 1);
    }
    ASSERT_EQ(history.entryCount(), start + 1);
    EXPECT_EQ(history.entryCommand(start)->text(), zarn::String(u"Add monitor channel"));
    EXPECT_TRUE(listShows(after));
    EXPECT_TRUE(mainFrame_->setup()->isModified());

    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_TRUE(listShows(before));
    EXPECT_TRUE(trigger("actions/redo"));
    EXPECT_TRUE(listShows(after));

    panel_->grid()->setBaseSelection(
        zarn::ModelSelection(zarn::ModelIndex(static_cast<int>(after.size()) - 1, 0)));
    click(gw::GenericModelEditor::Remove);
    ASSERT_EQ(history.entryCount(), start + 2);
    EXPECT_EQ(history.entryCommand(start + 1)->text(), zarn::String(u"Remove monitor channel"));
    EXPECT_TRUE(listShows(before));
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_TRUE(listShows(after));
    EXPECT_TRUE(trigger("actions/redo"));
    EXPECT_TRUE(listShows(before));
}

} // namespace
