// The program's way through the monitored channels: open a setup, reach the
// page from the Setup tab, add a channel with the Add button and the
// chooser, remove it, and undo and redo both from the frame; the program's
// hidden channels are not listed, and a channel only an LED rule reads is
// after File > Save.

#include "ChannelChooserAnswer.h"
#include "MainFrameProgramTest.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/MonitorChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/document/MonitorGauges.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/leds/LEDRulesCompiler.h>

#include <opalite5/Identifiers.h>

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

    // A new setup of the display, saved and opened in the program on the
    // Monitored Channels page.
    void openOnThePage(uint16_t display)
    {
        const std::shared_ptr<SetupModel> created = SetupModel::createNew(display);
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
    }
    bool listHas(const zarn::String& name)
    {
        const std::vector<zarn::String> shown = shownNow();
        return std::find(shown.begin(), shown.end(), name) != shown.end();
    }

    zarn::test::TempDir dir_{"monitor-program"};
    MonitorSetupPanel* panel_ = nullptr;
};

TEST_F(MonitorProgramTest, AChannelAddedAndRemovedOnThePageWithUndoAndRedo)
{
    ASSERT_NO_FATAL_FAILURE(openOnThePage(kNightModeDisplay));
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

// A display with lap timing and rule-based LEDs.
constexpr uint16_t kLapTimingRulesDisplay = 24;

// The program watches channels of its own; the list shows what it watches
// for the user only: none of the hidden channels that every other channel
// list leaves out, the lap-timing collator among them.
TEST_F(MonitorProgramTest, TheProgramsHiddenChannelsAreNotListed)
{
    ASSERT_NO_FATAL_FAILURE(openOnThePage(kLapTimingRulesDisplay));
    const zarn::RCPtr<SetupItem> collator =
        mainFrame_->setup()->findItemNamed(TID_OUTPUT, std::string("_LTM_DATA_COLLATOR_"));
    ASSERT_TRUE(collator);
    ASSERT_TRUE(setupgauges::hasMonitorGauge(setupgauges::monitorGaugeGroup(*mainFrame_->setup()), collator))
        << "the display watches it";
    ASSERT_FALSE(shownNow().empty()) << "the trip channels are listed";
    EXPECT_FALSE(listHas(u"_LTM_DATA_COLLATOR_"));
    for (int row = 0; row < panel_->model().rowCount(); ++row) {
        const Channel* channel = panel_->model().traits().channelOf(panel_->model().item(row));
        ASSERT_NE(channel, nullptr) << row;
        EXPECT_EQ(channel->kindFlags() & ChannelKind::Hidden, 0u) << zarn::toUtf8(channel->name());
    }
}

// The display is sent only what it watches: a channel that nothing but an
// LED rule reads is listed after File > Save compiles the rules.
TEST_F(MonitorProgramTest, AChannelOnlyAnLedRuleReadsIsListedAfterTheSave)
{
    ASSERT_NO_FATAL_FAILURE(openOnThePage(kLapTimingRulesDisplay));
    SetupModel& setup = *mainFrame_->setup();
    ASSERT_TRUE(LEDRulesCompiler::isEnabled(setup));
    const zarn::String name(u"Shift Request");
    {
        SetupUndoScope scope(setup, zarn::String(u"Add LED rule"));
        const std::shared_ptr<setupparts::Channel> made = setup.addChannel(4, name).lock();
        ASSERT_TRUE(made);
        const zarn::RCPtr<SetupItem> groups = setup.rootItem()->item(TID_LED_GROUP, 0);
        ASSERT_TRUE(groups) << "a new setup has its group";
        const zarn::RCPtr<SetupItem> rule = groups->insertItem(TID_LED_RULE, -1);
        rule->setUtf8(VID_NAME, "Shift");
        rule->insertValueT<uint64_t>(VID_BITMASK_64, 1);
        const zarn::RCPtr<SetupItem> condition = rule->insertItem(TID_CONDITION, -1);
        condition->setReference(1, VID_NAME, made->item());
        condition->insertValueT<uint8_t>(VID_COMPARATOR, 2);
        condition->insertValueT<double>(VID_DOUBLE, 0.0);
        const zarn::RCPtr<SetupItem> state = condition->insertItem(TID_STATE, -1);
        state->insertValueT<uint16_t>(VID_IDNUM, 0);
        state->insertValueT<uint16_t>(VID_FILL_COLOUR, 1);
    }
    zarn::test::drainEvents();
    ASSERT_FALSE(listHas(name));
    EXPECT_TRUE(trigger("actions/fileSave"));
    EXPECT_FALSE(setup.isModified());
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return listHas(name);
    })) << testing::PrintToString(shownNow());
}

} // namespace
