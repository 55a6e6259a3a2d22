// The PDU page driven as a user would, on type-8 setups: the tabs and their
// icons, the identifiers per unit, the modes with their enabled controls and
// undo steps, the port, an output's retry and a refused control input, the
// way to an output channel from elsewhere, and pictures in both themes.

#include "../design/DesignTestSupport.h"

#include <can/records/PduConfig.h>
#include <can/records/PduOutput.h>
#include <can/records/CanTransmitMsg.h>
#include <channels/pickers/ChannelPicker.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>


#include "pdu/PduTab.h"
#include "pdu/PduTabPage.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

#include <chrono>
#include <string>

namespace {

using namespace setuptab_test;
using designtest::clickAt;
using can::PduConfig;
using vantic::pdu::PduTab;
using vantic::pdu::PduTabChannel;
using vantic::pdu::PduTabPage;

// The port test counts on this type having two CAN ports, so another type here changes what that
// test has to expect.
constexpr uint16_t kPduDisplay = 8;
// The channel filter words the names are looked up with.
constexpr uint32_t kVisibleChannels = 1;
constexpr uint32_t kNumericChannels = 0x400;
constexpr uint32_t kCanReceiveChannels = 0x10004;
constexpr uint32_t kCanTransmitChannels = 0x200004;

// The fixture holds the setup in setup_, while tab_ only points at a tab that belongs to the
// frame. Message boxes are suppressed for the whole test, and what they would have said is read
// back through automationLastError(). open() has to run before page(), clickTab() or pageShows(),
// and a setup has to exist before config(), exists() or an undo.
class PduTabTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        // frame_ is used right below, so the base has to run first.
        SetupTabWindowTest::SetUp();
        // The whole page on the screen, so that every row can be clicked.
        const wxSize size = frame_->FromDIP(wxSize(820, 760));
        // FromDIP scales 820 by 760 to the screen's pixel density, so the page gets the same
        // logical room on every display.
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(size), size));
        // This is a counter, not a flag. The decrement in TearDown has to match it, or later tests
        // in the same process would run with their boxes suppressed.
        ++gw::messageBoxSuppressCount();
        // The text is global, and one left by an earlier test would fail the checks that expect it
        // to be empty.
        gw::msgbox::clearAutomationLastError();
    }
    void TearDown() override
    {
        --gw::messageBoxSuppressCount();
        // The pointer is dropped before the base tears down, so nothing can reach the tab through
        // it afterwards. setup_ is released last, which keeps the setup alive through the base's
        // work.
        tab_ = nullptr;
        SetupTabWindowTest::TearDown();
        setup_.reset();
    }

    // The tab in the frame, on a new setup of the display type (none: no
    // setup), or on the test's setup when it has one.
    PduTab& open(int displayType = kPduDisplay)
    {
        // The frame is the parent, and wx deletes child windows with their parent, so the test
        // never deletes the tab itself.
        tab_ = place(new PduTab(frame_));
        // A setup from an earlier call is used again and displayType then has no effect.
        // PicturesInBothThemes relies on this for its second round. A negative type makes no
        // setup, and setSetup is not called at all.
        if (!setup_ && displayType >= 0)
            setup_ = newSetup(static_cast<uint16_t>(displayType));
        if (setup_)
            tab_->setSetup(setup_);
        // This is EXPECT because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(zarn::test::activate(*frame_));
        // Click points are worked out from the sizes and places of the controls, so the layout has
        // to be done before a test starts clicking.
        frame_->Layout();
        zarn::test::drainEvents();
        return *tab_;
    }
    // All units share one page, which shows the selected one, so the same reference speaks of
    // another unit after clickTab(). tab_ is null before open(), and calling this then would
    // dereference it.
    PduTabPage& page() const { return *tab_->page(); }
    // Made anew at each call from the setup, so a check through it reads the store and not what
    // the page displays. Units count from zero here and from one in names: config(1) is PDU2.
    PduConfig config(int pdu) const { return PduConfig(*setup_, static_cast<uint8_t>(pdu)); }
    std::string lastStep() const
    {
        // The position lies just after the last step done, so at position 3 that step is entry 2.
        // Position 0 has no entry before it and gives an empty string. After an undo this names
        // the step before the undone one.
        return history_.position() > 0 ? zarn::toUtf8(entryText(static_cast<size_t>(history_.position()) - 1))
                                       : std::string();
    }
    bool exists(const std::string& name, uint32_t filter) const
    {
        // The filter is part of the question: the same name may be there as a receive channel and
        // not as a transmit one.
        return static_cast<bool>(setup_->findChannelAs(zarn::fromUtf8(name), filter));
    }

    // A click near the left end of the control, where a check or radio mark is.
    static void click(wxWindow& window)
    {
        // Only the distance from the left edge is a fixed length and needs scaling; half the
        // client height is in pixels already.
        const wxSize size = window.GetClientSize();
        clickAt(window, wxPoint(window.FromDIP(8), size.y / 2));
    }
    // The user clicks the unit's tab.
    void clickTab(int pdu)
    {
        // The tab is looked up by its title, so its place in the bar does not matter: unit 2 is
        // the tab titled "PDU 3".
        gw::TabBar& bar = *tab_->tabBar();
        const gw::TabItem* item = nullptr;
        for (const gw::TabItem* tab : bar.groupTabs())
            if (zarn::toUtf8(tab->info.title) == "PDU " + std::to_string(pdu + 1))
                item = tab;
        // A failed ASSERT leaves this helper only, not the test that called it, so tests check
        // selectedPdu() or shownPdu() where the click matters.
        ASSERT_NE(item, nullptr) << pdu;
        const wxRect rect = bar.tabRect(*item);
        clickAt(bar, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    // Lets the posted refresh run.
    bool pageShows(PduTabMode mode)
    {
        // The refresh is a posted call, so events are processed inside the condition. The mode
        // alone would not be enough: it can match already while a refresh is still waiting to
        // rewrite the page.
        return zarn::test::waitUntil([&] {
            zarn::test::processPendingEvents();
            return page().shownMode() == mode && !page().refreshPending();
        });
    }
    // In wx a control inside a disabled parent also counts as disabled, so a group greyed as a
    // whole is seen here as well.
    static bool enabled(wxWindow* window) { return window->IsEnabled(); }

    // Posted calls run from the event loop, as in the program.
    struct InstalledDispatcher {
        // gtest makes a new fixture object for each test, so the dispatcher is in place from
        // before SetUp until after TearDown.
        InstalledDispatcher() { dispatcher.install(); }
        ~InstalledDispatcher() { dispatcher.uninstall(); }
        gw::WxMessageDispatcher dispatcher;
    };

    // Members are destroyed in reverse order, so the lock declared first is held until the setup
    // is released and the dispatcher uninstalled.
    zarn::test::UiInputLock inputLock_;
    InstalledDispatcher dispatcher_;
    std::shared_ptr<SetupModel> setup_;
    // Not owned. It is null until open() and again after TearDown.
    PduTab* tab_ = nullptr;
};

TEST_F(PduTabTest, WithoutASetupTheTabsAreGreyThePortListEmptyAndModesDoNothing)
{
    // The negative type leaves the test without a setup, so config() and exists() must not be used
    // here.
    PduTab& tab = open(-1);
    ASSERT_EQ(tab.pduCount(), 4);
    for (int pdu = 0; pdu < 4; ++pdu) {
        EXPECT_EQ(zarn::toUtf8(tab.tabBar()->tabDescriptionAt(pdu).title), "PDU " + std::to_string(pdu + 1));
        EXPECT_FALSE(tab.showsInUse(pdu)) << pdu;
    }
    EXPECT_EQ(tab.selectedPdu(), 0);
    EXPECT_EQ(page().portBox()->count(), 0);
    EXPECT_TRUE(page().modeButton(PduTabMode::NotUsed)->GetValue());
    EXPECT_FALSE(enabled(page().portBox()));
    // With no setup there is nothing to write to. The click has to leave the port box disabled and
    // the tab grey, and do so without raising an error.
    click(*page().modeButton(PduTabMode::MonitorOnly));
    EXPECT_FALSE(enabled(page().portBox())) << "nothing was applied";
    EXPECT_FALSE(tab.showsInUse(0));
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "");
}

TEST_F(PduTabTest, ClosingTheSetupGreysTheTabsAndLeavesNoUnitInUse)
{
    PduTab& tab = open();
    click(*page().modeButton(PduTabMode::ControlAndMonitor));
    ASSERT_TRUE(tab.showsInUse(0));
    ASSERT_TRUE(enabled(page().row(0).mode()));
    // The fixture still holds its own reference, so the setup lives on after the tab lets go of
    // it, and config(0) can be read below.
    tab.setSetup(nullptr);
    EXPECT_FALSE(tab.showsInUse(0));
    EXPECT_EQ(page().portBox()->count(), 0);
    EXPECT_EQ(page().shownMode(), PduTabMode::NotUsed);
    EXPECT_FALSE(enabled(page().portBox()));
    EXPECT_FALSE(enabled(page().row(0).mode()));
    EXPECT_TRUE(config(0).hasCanOutputs()) << "the setup itself keeps its units";
    // Back again: the page shows what the setup holds.
    tab.setSetup(setup_);
    EXPECT_TRUE(tab.showsInUse(0));
    EXPECT_EQ(page().shownMode(), PduTabMode::ControlAndMonitor);
    EXPECT_EQ(page().portBox()->selection(), 0);
    EXPECT_TRUE(enabled(page().row(0).mode()));
}

TEST_F(PduTabTest, EachTabShowsItsUnitsIdentifiers)
{
    PduTab& tab = open();
    struct Case {
        int pdu;
        const char* rx1;
        const char* rx2;
        const char* tx;
    };
    // The shown unit 0 comes last, so that each click changes the unit. Receive identifiers rise
    // by two per unit and the transmit one by one: unit 2 has 0x000A0610 + 4 = 0x000A0614, the
    // next one 0x000A0615, and 0x000A0620 + 2 = 0x000A0622.
    const Case cases[] = {
        {2, "0x000A0614", "0x000A0615", "0x000A0622"},
        {3, "0x000A0616", "0x000A0617", "0x000A0623"},
        {1, "0x000A0612", "0x000A0613", "0x000A0621"},
        {0, "0x000A0610", "0x000A0611", "0x000A0620"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdu);
        clickTab(c.pdu);
        EXPECT_EQ(tab.selectedPdu(), c.pdu);
        EXPECT_EQ(page().shownPdu(), c.pdu);
        EXPECT_EQ(zarn::toUtf8(page().rx1Value()->text()), c.rx1);
        EXPECT_EQ(zarn::toUtf8(page().rx2Value()->text()), c.rx2);
        EXPECT_EQ(zarn::toUtf8(page().txValue()->text()), c.tx);
    }
}

TEST_F(PduTabTest, ThePortListHasOneEntryPerCanPortAndShowsTheStoredPort)
{
    open();
    // Asserted first, so that a display type with another number of ports fails here and not in
    // the texts below.
    ASSERT_EQ(setup_->displayTypeInfo().nCAN, 2);
    ASSERT_EQ(page().portBox()->count(), 2);
    EXPECT_EQ(zarn::toUtf8(page().portBox()->itemText(0)), "Port 1");
    EXPECT_EQ(zarn::toUtf8(page().portBox()->itemText(1)), "Port 2");
    // Selections count from zero and labels from one, so the stored port 0 is shown as "Port 1".
    EXPECT_EQ(page().portBox()->selection(), 0);
}

TEST_F(PduTabTest, ModesBuildTheirChannelsAsOneStepEachWithTheirControlsEnabled)
{
    PduTab& tab = open();
    // The second unit is used so that the checks on unit 0 can show that a mode change stays
    // within its unit.
    clickTab(1);
    ASSERT_EQ(page().shownPdu(), 1);
    struct Step {
        PduTabMode mode;
        bool sources;
        bool outputs;
        bool inUse;
        bool canGroup;
        bool rows;
    };
    // The walk goes through gaining outputs, losing them while the sources stay, losing
    // everything, and going from nothing straight to control. Each row differs in mode from the
    // one before, since a click has to add exactly one step.
    const Step steps[] = {
        {PduTabMode::MonitorOnly, true, false, true, true, false},
        {PduTabMode::ControlAndMonitor, true, true, true, true, true},
        {PduTabMode::MonitorOnly, true, false, true, true, false},
        {PduTabMode::NotUsed, false, false, false, false, false},
        {PduTabMode::ControlAndMonitor, true, true, true, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.mode));
        const size_t before = history_.entryCount();
        click(*page().modeButton(step.mode));
        ASSERT_EQ(page().shownMode(), step.mode);
        // A mode makes or removes many channels, yet it has to count as one step, or a single undo
        // would leave the unit half built.
        EXPECT_EQ(history_.entryCount(), before + 1);
        EXPECT_EQ(lastStep(), "Changed PDU2 mode");
        EXPECT_EQ(config(1).hasCanSources(), step.sources);
        // The last status and the first current stand for the whole set of sources; Limit and
        // Control8 do the same for the outputs.
        EXPECT_EQ(exists("PDU2.Status8", kCanReceiveChannels), step.sources);
        EXPECT_EQ(exists("PDU2.Current1", kCanReceiveChannels), step.sources);
        EXPECT_EQ(exists("PDU2.Limit", kCanTransmitChannels), step.outputs);
        EXPECT_EQ(exists("PDU2.Control8", kVisibleChannels), step.outputs);
        EXPECT_FALSE(config(0).hasCanSources()) << "the other units stay";
        EXPECT_EQ(tab.showsInUse(1), step.inUse);
        EXPECT_FALSE(tab.showsInUse(0));
        // The port and the receive identifiers are live in both used modes. The transmit
        // identifier and the rows are live in control mode only.
        EXPECT_EQ(enabled(page().portBox()), step.canGroup);
        EXPECT_EQ(enabled(page().rx2Value()), step.canGroup);
        EXPECT_EQ(enabled(page().txValue()), step.rows);
        for (int output = 0; output < 8; ++output)
            for (wxWindow* control : page().row(output).controls())
                EXPECT_EQ(enabled(control), step.rows) << output;
    }
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "");

    // Undo puts the last mode back; the page shows it once its refresh ran.
    history_.undo();
    // The step undone led from NotUsed straight to control, so the unit is left without sources
    // too and not in monitor mode.
    EXPECT_FALSE(config(1).hasCanSources());
    EXPECT_TRUE(pageShows(PduTabMode::NotUsed));
    EXPECT_FALSE(enabled(page().portBox()));
    EXPECT_FALSE(tab.showsInUse(1));
}

TEST_F(PduTabTest, AModeThatCannotBeBuiltLeavesTheUnitAsItWasAndSaysWhy)
{
    open();
    // A transmit message of the unit's reserved name blocks control mode
    // after its sources and outputs were made.
    can::CanTransmitMsg::createTransmitOutput(*setup_, 0, zarn::String(u"PDU1.Duty"), 0x123);
    setup_->flushChannelChanges();
    // Monitor mode builds no outputs, so the blocking message does not stop it. This gives the
    // unit a mode to fall back to.
    click(*page().modeButton(PduTabMode::MonitorOnly));
    ASSERT_TRUE(config(0).hasCanSources());
    const size_t steps = history_.entryCount();
    const std::string last = lastStep();

    click(*page().modeButton(PduTabMode::ControlAndMonitor));
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "CAN TX Channel called PDU1.Duty already exists");
    gw::msgbox::clearAutomationLastError();
    EXPECT_EQ(history_.entryCount(), steps) << "no step for a change that did not happen";
    EXPECT_EQ(lastStep(), last);
    // Control1 and Limit belong to the failed mode and have to be gone. Status1 belongs to the
    // mode before, so a rollback that went too far would show there.
    EXPECT_FALSE(exists("PDU1.Control1", kVisibleChannels)) << "nothing half-built stays";
    EXPECT_FALSE(exists("PDU1.Limit", kCanTransmitChannels));
    EXPECT_TRUE(exists("PDU1.Status1", kCanReceiveChannels));
    // The page shows the mode the unit kept, its controls with it.
    EXPECT_EQ(page().shownMode(), PduTabMode::MonitorOnly);
    EXPECT_FALSE(enabled(page().txValue()));
    EXPECT_FALSE(enabled(page().row(0).mode()));
    EXPECT_TRUE(tab_->showsInUse(0));
}

TEST_F(PduTabTest, ManyStoreChangesPostOneRefresh)
{
    open();
    click(*page().modeButton(PduTabMode::ControlAndMonitor));
    // The count covers the whole process and may hold calls from the click, so only the difference
    // is checked below.
    const size_t before = zarn::MessageDelegateServer::instance().pendingCount();
    // Someone else's step: every output written, one refresh waiting.
    {
        // The scope closes before the checks, making the eight writes one finished step. No events
        // are processed in between, so the refresh must still be waiting.
        SetupUndoScope scope(*setup_, zarn::String(u"elsewhere"));
        for (int output = 0; output < 8; ++output)
            config(0).output(output).setCurrentLimit(1.5 + output);
    }
    EXPECT_TRUE(page().refreshPending());
    EXPECT_EQ(zarn::MessageDelegateServer::instance().pendingCount(), before + 1);
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::processPendingEvents();
        return !page().refreshPending();
    }));
    // Output 7 was written last, with 1.5 + 7 = 8.5. Seeing it in the row shows that the one
    // refresh read the store after all eight writes.
    EXPECT_DOUBLE_EQ(page().row(7).currentLimit()->value(), 8.5);
}

TEST_F(PduTabTest, APortChangeIsOneStepAndTheChannelsMoveWithIt)
{
    open();
    click(*page().modeButton(PduTabMode::MonitorOnly));
    const size_t before = history_.entryCount();
    // The selection call makes the change by itself: the step and the new port are checked before
    // any events are processed.
    page().portBox()->setSelection(1);
    EXPECT_EQ(history_.entryCount(), before + 1);
    EXPECT_EQ(lastStep(), "Changed PDU1 CAN Port");
    // The stored port counts from zero, so 1 is the entry "Port 2".
    EXPECT_EQ(config(0).canPort(), 1);
    EXPECT_TRUE(config(0).hasCanSources());
    EXPECT_TRUE(pageShows(PduTabMode::MonitorOnly));
    EXPECT_EQ(page().portBox()->selection(), 1);
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "");

    history_.undo();
    EXPECT_EQ(config(0).canPort(), 0);
    // The mode is the same before and after this undo, so the wait is for the selection itself.
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::processPendingEvents();
        return page().portBox()->selection() == 0;
    }));
}

TEST_F(PduTabTest, AnOutputsRowWritesEachControlAsItsOwnStep)
{
    open();
    click(*page().modeButton(PduTabMode::ControlAndMonitor));
    // Rows count from zero and channels from one, so row 2 writes PDU1.Control3.
    PduTabChannel& row = page().row(2);
    // The output is fetched again for every check, so each one sees what the last control wrote.
    const auto output = [&] { return config(0).output(2); };
    ASSERT_FALSE(output().isEmpty());

    click(*row.retry());
    EXPECT_TRUE(row.retry()->GetValue());
    EXPECT_EQ(lastStep(), "Set PDU1.Control3 retry count");
    EXPECT_EQ(output().retryCount(), 3);
    EXPECT_EQ(output().retryDelay(), 2000);
    click(*row.retry());
    // Unticking sets the count from 3 to 0 and leaves the stored delay at 2000.
    EXPECT_EQ(output().retryCount(), 0);
    EXPECT_EQ(output().retryDelay(), 2000);

    row.mode()->setSelection(1);
    EXPECT_EQ(lastStep(), "Set PDU1.Control3 enable");
    EXPECT_TRUE(output().isEnabled());
    row.currentLimit()->setValue(12.5);
    EXPECT_EQ(lastStep(), "Set PDU1.Control3 current limit");
    EXPECT_DOUBLE_EQ(output().currentLimit(), 12.5);
    EXPECT_FALSE(config(0).output(3).isEnabled()) << "the other rows stay";
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "");

    // A control that is not the row's is a fault of the caller, and says so.
    try {
        // The port box belongs to the page and to no row, so apply() finds no match and throws.
        // The text is checked in a catch block because EXPECT_THROW looks at the type alone.
        row.apply(config(0), page().portBox());
        ADD_FAILURE() << "applied a control of another row";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "PduTabChannel::apply unhandled item");
    }
}

TEST_F(PduTabTest, AControlInputThatWouldLoopIsRefusedAndThePickerPutBack)
{
    open();
    click(*page().modeButton(PduTabMode::ControlAndMonitor));
    PduTabChannel& row = page().row(0);
    // "Loop" follows the output's own channel: switching the output by it
    // would make the output depend on itself.
    setup_->addChannel(6, u"Loop");
    const zarn::GuardedPtr<Channel> loop = setup_->findChannelAs(u"Loop", kNumericChannels);
    const zarn::GuardedPtr<Channel> own = setup_->findChannelAs(u"PDU1.Control1", kNumericChannels);
    ASSERT_TRUE(loop);
    ASSERT_TRUE(own);
    // With Loop as its input, the chain would run from Control1 to Loop and back to Control1.
    loop->setSource(1, own);
    // Current2 does not depend on Control1, so this pick is accepted. It also gives the picker a
    // channel to return to after the refusal.
    const zarn::GuardedPtr<Channel> fine = setup_->findChannelAs(u"PDU1.Current2", kNumericChannels);
    ASSERT_TRUE(fine);
    zarn::test::processPendingEvents();

    row.input()->setChannel(fine);
    EXPECT_EQ(lastStep(), "Set PDU1.Control1 control input");
    ASSERT_TRUE(config(0).output(0).controlInput());
    const size_t before = history_.entryCount();
    row.input()->setChannel(loop);
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()),
              "Can't set a source channel that would cause a circular reference");
    EXPECT_EQ(history_.entryCount(), before) << "no step for a refused input";
    EXPECT_EQ(row.input()->getChannel(), config(0).output(0).controlInput());
    // The check above would also pass if picker and setup had both taken the refused channel; this
    // one rules that out.
    EXPECT_NE(row.input()->getChannel().get(), loop.get());
    gw::msgbox::clearAutomationLastError();
}

TEST_F(PduTabTest, AnOutputChannelsItemSelectsItsUnitsTab)
{
    PduTab& tab = open();
    // Unit 2 holds the channel to go to. Unit 0 is built as well so that PDU1.Status1 exists for
    // the refusals below.
    config(2).setModeControl();
    config(0).setModeControl();
    zarn::test::processPendingEvents();
    const zarn::GuardedPtr<Channel> output = setup_->findChannelAs(u"PDU3.Control5", kVisibleChannels);
    ASSERT_TRUE(output);
    ASSERT_EQ(tab.selectedPdu(), 0);
    EXPECT_TRUE(tab.navigateTo(output->item()));
    EXPECT_EQ(tab.selectedPdu(), 2);
    EXPECT_EQ(page().shownPdu(), 2);

    const zarn::GuardedPtr<Channel> status = setup_->findChannelAs(u"PDU1.Status1", kCanReceiveChannels);
    ASSERT_TRUE(status);
    // A receive channel, the root item and null are all declined. Going to PDU1.Status1 would have
    // moved the tab to unit 0, so the last check shows that a declined call moves nothing.
    EXPECT_FALSE(tab.navigateTo(status->item()));
    EXPECT_FALSE(tab.navigateTo(setup_->rootItem()));
    EXPECT_FALSE(tab.navigateTo(nullptr));
    EXPECT_EQ(tab.selectedPdu(), 2);
}

TEST_F(PduTabTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme is set before the tab is made, so every control is built under it.
        const zarn::test::ScopedTheme theme(dark);
        if (tab_ != nullptr)
            tab_->Destroy();
        PduTab& tab = open();
        // Only the light round changes the setup. The dark round opens a new tab on the same
        // setup.
        if (!dark) {
            config(1).setModeMonitor();
            click(*page().modeButton(PduTabMode::ControlAndMonitor));
            page().row(0).currentLimit()->setValue(15);
            page().row(0).mode()->setSelection(1);
            click(*page().row(0).retry());
        }
        // Nothing was clicked in the dark round, so there these checks show that a new tab reads
        // mode and retry from the setup.
        ASSERT_EQ(page().shownMode(), PduTabMode::ControlAndMonitor);
        ASSERT_TRUE(page().row(0).retry()->GetValue());
        // Control mode, then the second unit in monitor mode with its rows greyed.
        for (const char* state : {"control", "monitor"}) {
            if (std::string(state) == "monitor")
                clickTab(1);
            frame_->Refresh();
            frame_->Update();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(tab); }));
            // GTK eases a check or radio mark in; the picture waits for its end.
            const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            // The result is ignored on purpose: the condition is only a clock, which makes the
            // wait a delay of half a second.
            zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() >= settled; });
            zarn::test::drainEvents();
            const std::string name = std::string("PduTab-") + state + (dark ? "-dark" : "-light");
            EXPECT_TRUE(zarn::test::saveControlPng(tab, name.c_str()));
        }
        clickTab(0);
    }
}

} // namespace
