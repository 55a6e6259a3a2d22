// The program's way through the Timers page: the page listed for a display
// with timers, Add making "Timer 1" of the display's timer kind, a speed-range
// timer set up through the quick setup's dialog as one undo step, the frame's
// undo taking it back at the next idle time, and a predefined timer whose
// name and kind no way of the list or the form changes.

#include "MainFrameProgramTest.h"

#include <algorithm>
#include <functional>
#include <string>

#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pages/SpeedTimerDialog.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/TimerEditor.h>
#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>

#include "configure/ConfigureTab.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/UiWait.h"
#include "frame/AppMainFrame.h"
#include "frame/ProgramServices.h"
#include "timers/TimersTab.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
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

    // A new setup of the display, saved and opened, its Timers page shown;
    // null, after a failure, when the page does not show.
    TimersTab* openTimersPage(uint16_t display)
    {
        const std::shared_ptr<SetupModel> created = SetupModel::createNew(display);
        const zarn::String path = dir_.at("timers." + zarn::toUtf8(created->displayExtension()));
        EXPECT_TRUE(created->saveAs(path));
        EXPECT_TRUE(mainFrame_->openSetupFile(path));
        EXPECT_TRUE(mainFrame_->setup());
        if (!mainFrame_->setup())
            return nullptr;
        EXPECT_TRUE(mainFrame_->setup()->displayTypeInfo().supportsTimers())
            << mainFrame_->setup()->displayTypeInfo().type;
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"timers"));
        auto* tab = dynamic_cast<TimersTab*>(mainFrame_->configureTab()->currentPage());
        EXPECT_NE(tab, nullptr);
        return tab;
    }

    zarn::test::TempDir dir_{"timers-program"};
};

TEST_F(TimersProgramTest, ASpeedRangeTimerSetUpOnTheTimersPageInOneUndoStep)
{
    const uint16_t display = timerDisplay(true);
    ASSERT_NE(display, 0) << "no display type with performance timers";
    TimersTab* tab = openTimersPage(display);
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

// The list's name editor opens only where the form lets the name change: on
// the predefined count-down timer no way into the editor opens it (a click on
// the selected row, Enter, F2, a double click, Tab or Shift+Tab out of the
// editor of the timer beside it), its name stays, and its form shows the name
// read-only and the kind's buttons disabled. Pictures in both themes at the
// two sizes a person uses.
struct WayIn {
    const char* what;
    enum class Key { Click, Enter, F2, DoubleClick, TabFromAbove, ShiftTabFromBelow } key;
};

void PrintTo(const WayIn& way, std::ostream* out)
{
    *out << way.what;
}

class PredefinedTimerFixture : public TimersProgramTest {
protected:
    void SetUp() override
    {
        // The list's name editor, as the program installs it at its start.
        vantic::frame::installProgramServices();
        TimersProgramTest::SetUp();
    }
    // A new setup of the first display whose setup holds the predefined
    // count-down timer, opened on the Timers page with it shown.
    void openWithPredefinedTimer()
    {
        for (uint16_t type = 1; type < 64 && !created_; ++type) {
            DisplayTypeInfo info;
            info.setType(type);
            if (!info.supportsTimers())
                continue;
            std::shared_ptr<SetupModel> setup = SetupModel::createNew(type);
            if (setup && setup->findChannelAs(u"CDTimer", TimersTab::kTimerChannels))
                created_ = setup;
        }
        ASSERT_TRUE(created_) << "no display's new setup has the predefined count-down timer";
        const zarn::String path = dir_.at("predefined." + zarn::toUtf8(created_->displayExtension()));
        ASSERT_TRUE(created_->saveAs(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"timers"));
        tab_ = dynamic_cast<TimersTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        channels::ChannelListPanel& list = *tab_->channelList();
        if (!list.showPredefinedBox()->GetValue())
            zarn::test::clickWindow(*list.showPredefinedBox());
        ASSERT_TRUE(list.showPredefinedBox()->GetValue());
        ASSERT_GE(rowOf("CDTimer"), 0) << "the list shows the predefined timer";
    }
    zarn::gui::wx::ModelGridAuto& grid() const { return *tab_->channelList()->grid(); }
    int rowOf(const char* name) const
    {
        for (int row = 0; row < grid().rowAxis().count(); ++row)
            if (grid().cellText(row, 0) == zarn::fromUtf8(name))
                return row;
        return -1;
    }
    void selectRow(const char* name)
    {
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        zarn::test::clickCell(grid(), row, 0);
        ASSERT_TRUE(tab_->channelList()->getSelectedChannel());
        ASSERT_EQ(zarn::toUtf8(tab_->channelList()->getSelectedChannel()->name()), name);
    }
    // A user's timer named so that it sorts next to the predefined one, above or below.
    void addNeighbour(const char* name)
    {
        zarn::test::press(*tab_->channelList()->addButton());
        zarn::test::drainEvents();
        const zarn::GuardedPtr<Channel> made = tab_->channelList()->getSelectedChannel();
        ASSERT_TRUE(made);
        auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
        unified.renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(dynamic_cast<channels::UnifiedChannel*>(made.get())),
                              zarn::fromUtf8(name));
        zarn::test::drainEvents();
        ASSERT_EQ(rowOf("CDTimer") + (std::string(name) < "CDTimer" ? -1 : 1), rowOf(name));
    }
    void expectTheFormKeepsNameAndKind()
    {
        channels::TimerEditor& editor = *tab_->editor();
        ASSERT_TRUE(editor.channel());
        EXPECT_EQ(zarn::toUtf8(editor.channel()->name()), "CDTimer");
        EXPECT_TRUE(editor.IsEnabled());
        EXPECT_FALSE(editor.nameEdit()->IsEnabled()) << "the form shows the name read-only";
        for (wxWindow* button : {static_cast<wxWindow*>(editor.performanceButton()),
                                 static_cast<wxWindow*>(editor.stopwatchButton()),
                                 static_cast<wxWindow*>(editor.countDownButton())}) {
            EXPECT_TRUE(button->IsShown());
            EXPECT_FALSE(button->IsEnabled()) << button->GetLabel() << " of the predefined timer";
            expectGreyLabel(*button);
        }
        EXPECT_TRUE(editor.countDownButton()->GetValue());
    }

    // The label looks disabled on the screen: no ink past the theme's grey
    // text, darker on a light page, lighter on a dark one.
    static void expectGreyLabel(wxWindow& button)
    {
        const wxColour grey = zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::GreyText);
        const bool dark = zarn::gui::wx::isDarkTheme();
        const auto farthestInk = [&button, dark] {
            const wxImage shown = zarn::test::controlBitmap(button).ConvertToImage();
            // Right of the round mark, where the label is.
            int farthest = dark ? 0 : 255 * 3;
            for (int y = 0; y < shown.GetHeight(); ++y)
                for (int x = shown.GetHeight() + 2; x < shown.GetWidth(); ++x) {
                    const int ink = shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y);
                    farthest = dark ? std::max(farthest, ink) : std::min(farthest, ink);
                }
            return farthest;
        };
        const int limit = grey.Red() + grey.Green() + grey.Blue();
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            const int ink = farthestInk();
            return dark ? ink <= limit + 24 : ink + 24 >= limit;
        })) << button.GetLabel() << (dark ? " dark " : " light ") << farthestInk() << " against " << limit;
    }

    std::shared_ptr<SetupModel> created_;
    TimersTab* tab_ = nullptr;
};

class PredefinedTimerTest : public PredefinedTimerFixture, public ::testing::WithParamInterface<WayIn> {};

const WayIn kWaysIn[] = {
    {"AClickOnTheSelectedRow", WayIn::Key::Click},
    {"Enter", WayIn::Key::Enter},
    {"F2", WayIn::Key::F2},
    {"ADoubleClick", WayIn::Key::DoubleClick},
    {"TabFromTheTimerAbove", WayIn::Key::TabFromAbove},
    {"ShiftTabFromTheTimerBelow", WayIn::Key::ShiftTabFromBelow},
};

TEST_P(PredefinedTimerTest, NoWayOpensTheNameEditorOfThePredefinedTimer)
{
    openWithPredefinedTimer();
    ASSERT_FALSE(HasFatalFailure());
    const WayIn& way = GetParam();
    const int before = zarn::CommandHistory::instance().position();
    switch (way.key) {
    case WayIn::Key::Click:
        selectRow("CDTimer");
        ASSERT_FALSE(HasFatalFailure());
        zarn::test::clickCell(grid(), rowOf("CDTimer"), 0);
        break;
    case WayIn::Key::Enter:
    case WayIn::Key::F2:
        selectRow("CDTimer");
        ASSERT_FALSE(HasFatalFailure());
        zarn::test::pressKey(way.key == WayIn::Key::Enter ? WXK_RETURN : WXK_F2);
        break;
    case WayIn::Key::DoubleClick: {
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::cellOnScreen(grid(), rowOf("CDTimer"), 0)));
        sim.MouseDblClick();
        zarn::test::drainEvents();
        break;
    }
    case WayIn::Key::TabFromAbove:
    case WayIn::Key::ShiftTabFromBelow: {
        const bool above = way.key == WayIn::Key::TabFromAbove;
        const char* neighbour = above ? "Boost Timer" : "Drag Timer";
        addNeighbour(neighbour);
        ASSERT_FALSE(HasFatalFailure());
        selectRow(neighbour);
        ASSERT_FALSE(HasFatalFailure());
        zarn::test::pressKey(WXK_F2);
        ASSERT_NE(dynamic_cast<zarn::gui::wx::TextEdit*>(grid().editor()), nullptr) << "a user's timer is renamed in place";
        zarn::test::pressKey(WXK_TAB, above ? wxMOD_NONE : wxMOD_SHIFT);
        break;
    }
    }
    zarn::test::drainEvents();
    EXPECT_EQ(grid().editor(), nullptr) << "no name editor over the predefined timer";
    // What is typed next renames nothing.
    zarn::test::typeKeys("X");
    zarn::test::pressKey(WXK_TAB);
    EXPECT_GE(rowOf("CDTimer"), 0);
    EXPECT_TRUE(mainFrame_->setup()->findChannelAs(u"CDTimer", TimersTab::kTimerChannels));
    EXPECT_LT(rowOf("XTimer"), 0);
    EXPECT_LT(rowOf("X"), 0);
    if (way.key != WayIn::Key::TabFromAbove && way.key != WayIn::Key::ShiftTabFromBelow) {
        EXPECT_EQ(zarn::CommandHistory::instance().position(), before) << "no step";
    }
    selectRow("CDTimer");
    ASSERT_FALSE(HasFatalFailure());
    expectTheFormKeepsNameAndKind();
}

INSTANTIATE_TEST_SUITE_P(Ways, PredefinedTimerTest, ::testing::ValuesIn(kWaysIn),
                         [](const ::testing::TestParamInfo<WayIn>& info) { return std::string(info.param.what); });

// The page with the predefined timer selected, in both themes, at the
// smallest window a person uses and at a common laptop's.
class PredefinedTimerPicturesTest : public PredefinedTimerFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Set before the frame is made, as the program starts in its theme.
    zarn::test::ScopedTheme theme_{GetParam()};
};

TEST_P(PredefinedTimerPicturesTest, ThePageAtBothSizes)
{
    openWithPredefinedTimer();
    ASSERT_FALSE(HasFatalFailure());
    selectRow("CDTimer");
    ASSERT_FALSE(HasFatalFailure());
    for (const wxSize size : {wxSize(1024, 700), wxSize(1280, 800)}) {
        mainFrame_->SetSize(size);
        mainFrame_->Layout();
        zarn::test::drainEvents();
        expectTheFormKeepsNameAndKind();
        EXPECT_TRUE(zarn::test::saveControlPng(
            *mainFrame_, wxString::Format("TimersPredefined-%s-%dx%d", GetParam() ? "dark" : "light", size.x, size.y)));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, PredefinedTimerPicturesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

// The Timers page of the program at 1280x800, in both themes: a timer
// added and made a stopwatch, then a count-down, as a click on each kind
// makes it, shows every control and label of its editor whole ("Adjust
// Delta [s]" among them), also after the performance timer's wider rows.
class TimersLayoutProgramTest : public TimersProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    TimersLayoutProgramTest() : theme_(GetParam()) { frameSize_ = wxSize(1280, 800); }
    zarn::test::ScopedTheme theme_;
};

TEST_P(TimersLayoutProgramTest, EachTimerKindShowsItsEditorWhole)
{
    // A display whose count-down timers also step up and down: the editor
    // then shows the adjust delta beside the initial value.
    uint16_t display = 0;
    for (uint16_t type = 1; type < 64 && display == 0; ++type) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.supportsTimers() && info.supportsChannelType(TID_PERFORMANCE_TIMER) &&
            info.countdownTriggers.count(3) != 0)
            display = type;
    }
    ASSERT_NE(display, 0) << "no display type with performance timers and count-downs that step";
    TimersTab* tab = openTimersPage(display);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();
    channels::TimerEditor& editor = *tab->editor();
    std::vector<std::string> faults;
    const auto settledWhole = [&](const std::string& place, const std::function<bool()>& shown) {
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            zarn::test::drainEvents();
            wxTheApp->ProcessIdle();
            return shown() && zarn::test::cutControls(*tab).empty() && zarn::test::isPaintedOnScreen(editor);
        })) << place;
        for (const std::string& cut : zarn::test::cutControls(*tab))
            faults.push_back(place + ": " + cut);
        EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, wxString::FromUTF8("TimersTab-1280x800-" + place +
                                                                               (GetParam() ? "-dark" : "-light"))));
    };
    // The display's own count-down first, as the page's first view of one.
    channels::ChannelFilterModel& listed = *tab->channelList()->model();
    zarn::GuardedPtr<Channel> countDown;
    for (int row = 0; row < listed.rowCount(zarn::ModelIndex::invalid()) && !countDown; ++row)
        if (const zarn::GuardedPtr<Channel> timer = listed.item(row); timer && timer->getTid() == TID_CD_TIMER_SSR)
            countDown = timer;
    ASSERT_TRUE(countDown) << "the new setup holds no count-down timer";
    tab->channelList()->selectChannels({countDown});
    const auto deltaShown = [&] {
        return editor.adjustDeltaEdit()->IsShownOnScreen() && zarn::test::showsText(*editor.adjustDeltaEdit());
    };
    settledWhole(zarn::toUtf8(countDown->name()), deltaShown);

    zarn::test::press(*tab->channelList()->addButton());
    zarn::test::drainEvents();
    ASSERT_TRUE(tab->channelList()->getSelectedChannel());
    for (wxRadioButton* kind : {static_cast<wxRadioButton*>(editor.stopwatchButton()),
                                static_cast<wxRadioButton*>(editor.countDownButton())}) {
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        const wxRect button = kind->GetScreenRect();
        ASSERT_TRUE(arrivals.click(sim, wxPoint(button.x + button.height / 2, button.y + button.height / 2)));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return kind->GetValue(); })) << kind->GetLabel();
        settledWhole(kind->GetLabel().utf8_string(), [&] {
            return kind != editor.countDownButton() || deltaShown();
        });
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Themes, TimersLayoutProgramTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace timers_test
