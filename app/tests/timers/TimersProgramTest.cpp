// The program's way through the Timers page: the page listed for a display
// with timers, Add making "Timer 1" of the display's timer kind, a speed-range
// timer set up through the quick setup's dialog as one undo step, and the
// frame's undo taking it back at the next idle time.

#include "MainFrameProgramTest.h"

#include <string>

#include <wx/modalhook.h>

#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/SpeedTimerDialog.h>
#include <channels/pages/TimerEditor.h>
#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "timers/TimersTab.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"

namespace timers_test {
namespace {

using vantic::timers::TimersTab;

// The first display type that has timers, with or without performance timers.
uint16_t timerDisplay(bool performance)
{
    for (uint16_t type = 1; type < 64; ++type) {
        DisplayTypeInfo display;
        display.setType(type);
        if (display.supportsTimers() && display.supportsChannelType(TID_PERFORMANCE_TIMER) == performance)
            return type;
    }
    return 0;
}

// Answers the next "Speed Timer" dialog with 10 to 100 as the user would.
class SpeedRangeAnswer : public wxModalDialogHook {
public:
    SpeedRangeAnswer() { Register(); }
    ~SpeedRangeAnswer() override { Unregister(); }
    bool answered = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* speed = dynamic_cast<channels::SpeedTimerDialog*>(dialog);
        if (speed == nullptr)
            return wxID_NONE;
        wxWeakRef<wxDialog> weak(speed);
        wxTheApp->CallAfter([this, weak, speed] {
            if (!weak)
                return;
            for (auto [edit, text] : {std::pair{speed->fromEdit(), "10"}, std::pair{speed->toEdit(), "100"}}) {
                edit->SelectAll();
                edit->WriteText(text);
                edit->TransferDataFromWindow();
            }
            wxWindow* ok = speed->FindWindow(wxID_OK);
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(ok);
            ok->GetEventHandler()->ProcessEvent(click);
            answered = true;
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

class TimersProgramTest : public setuptab_test::SettingsProgramTest {
protected:
    TimersProgramTest() { frameSize_ = wxSize(1100, 800); }

    zarn::test::TempDir dir_{"timers-program"};
};

TEST_F(TimersProgramTest, ASpeedRangeTimerSetUpOnTheTimersPageInOneUndoStep)
{
    const uint16_t display = timerDisplay(true);
    ASSERT_NE(display, 0) << "no display type with performance timers";
    const std::shared_ptr<SetupModel> created = SetupModel::createNew(display);
    const zarn::String path = dir_.at("timers." + zarn::toUtf8(created->displayExtension()));
    ASSERT_TRUE(created->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->setup());
    ASSERT_TRUE(mainFrame_->setup()->displayTypeInfo().supportsTimers()) << mainFrame_->setup()->displayTypeInfo().type;
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"timers"));
    auto* tab = dynamic_cast<TimersTab*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();
    EXPECT_EQ(tab->channelList()->newChannelKind(), TimersTab::kPerformanceTimerKind);

    // Add, as the user's click.
    const int start = zarn::CommandHistory::instance().position();
    wxWindow& add = *tab->channelList()->addButton();
    wxCommandEvent click(wxEVT_BUTTON, add.GetId());
    click.SetEventObject(&add);
    add.GetEventHandler()->ProcessEvent(click);
    zarn::test::drainEvents();
    const zarn::GuardedPtr<Channel> timer = tab->channelList()->getSelectedChannel();
    ASSERT_TRUE(timer) << "the new timer is selected";
    EXPECT_EQ(zarn::toUtf8(timer->name()), "Timer 1");
    EXPECT_EQ(tab->editor()->channel().get(), timer.get());
    EXPECT_TRUE(tab->editor()->performanceButton()->GetValue());
    EXPECT_TRUE(tab->editor()->quickSetupButton()->IsShown());

    const int steps = zarn::CommandHistory::instance().position();
    EXPECT_GT(steps, start);
    {
        SpeedRangeAnswer answer;
        tab->editor()->showSpeedTimerDialog();
        zarn::test::drainEvents();
        ASSERT_TRUE(answer.answered);
    }
    EXPECT_EQ(zarn::CommandHistory::instance().position(), steps + 1);
    EXPECT_EQ(zarn::toUtf8(zarn::CommandHistory::instance().entryCommand(steps)->text()), "Configure Speed Timer");
    EXPECT_EQ(tab->editor()->startComparator()->value(), 6);
    EXPECT_DOUBLE_EQ(tab->editor()->startLimit()->getValue(), 10.0);
    EXPECT_DOUBLE_EQ(tab->editor()->stopLimit()->getValue(), 100.0);
    EXPECT_EQ(timer->inputUnits().mainPart, u"mph");
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "TimersTab"));

    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/undo"));
    tab->editor()->UpdateWindowUI();
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::CommandHistory::instance().position(), steps);
    EXPECT_DOUBLE_EQ(tab->editor()->stopLimit()->getValue(), 0.0) << "undo shows at the next idle time";
}

TEST_F(TimersProgramTest, AddMakesAStopwatchWhereTheDisplayHasNoPerformanceTimersAndNoSetupUnbinds)
{
    const uint16_t display = timerDisplay(false);
    ASSERT_NE(display, 0) << "no display type with timers but no performance timers";
    auto* tab = new TimersTab(mainFrame_);
    // Laid out in the frame's room, as the configure tab lays out its pages.
    tab->SetSize(mainFrame_->GetClientSize());
    EXPECT_EQ(tab->GetName(), "TimersTab");
    EXPECT_EQ(tab->channelList()->filterFlags(), TimersTab::kTimerChannels);
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(display);
    ASSERT_TRUE(setup);
    tab->setSetup(setup);
    EXPECT_EQ(tab->channelList()->newChannelKind(), TimersTab::kStopwatchKind);
    tab->channelList()->addChannel();
    zarn::test::drainEvents();
    const zarn::GuardedPtr<Channel> timer = tab->channelList()->getSelectedChannel();
    ASSERT_TRUE(timer);
    EXPECT_EQ(zarn::toUtf8(timer->name()), "Timer 1");
    EXPECT_TRUE(tab->editor()->stopwatchButton()->GetValue());
    const zarn::GuardedPtr<SetupChannel> part = timer->primaryChannel();
    ASSERT_TRUE(part);
    EXPECT_TRUE(tab->navigateTo(part->item()));

    tab->setSetup(nullptr);
    EXPECT_EQ(tab->channelList()->setup(), nullptr);
    EXPECT_EQ(tab->editor()->channel().get(), nullptr);
    EXPECT_FALSE(tab->editor()->IsEnabled());
    delete tab;
}

} // namespace
} // namespace timers_test
