// The low-side driver page: one picker per output of the display model, in
// its order, showing reference 1 of the output's driver item; a pick or a
// clear is one step, what is stored already makes none, and an output
// without its driver item cannot be set.

#include "SetupTabTestSupport.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "settings/ThemeColours.h"
#include "setuptab/LowSideDriverSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace {

using namespace setuptab_test;
using channels::ChannelPicker;
using vantic::setuptab::LowSideDriverSetupPanel;

// Models with four and five low-side outputs.
constexpr uint16_t kFourDriverDisplay = 20;
constexpr uint16_t kFiveDriverDisplay = 21;
// The reference number under which a driver item keeps its input channel; the tests read it to see
// what a pick or a clear has stored.
constexpr uint16_t kDriverInput = 1;

class LowSideDriverSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        panel_ = place(new LowSideDriverSetupPanel(frame_));
        setup_ = newSetup(kFiveDriverDisplay);
        panel_->setSetup(setup_);
    }
    void TearDown() override
    {
        // Same order as in the making, reversed: the panel leaves the setup, the fixture drops its
        // share, and the base class comes last.
        panel_->setSetup(nullptr);
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }

    // Uses at(), so a row that does not exist throws instead of reading past the end. The number
    // of pickers follows the setup, so fetch the picker again after another setup is set.
    ChannelPicker& picker(std::size_t output) const { return *panel_->pickers().at(output); }
    // Takes the channel from the first picker's list, also when a test sets it on another output.
    // It therefore needs a display with at least one output.
    zarn::GuardedPtr<Channel> offered(int row) const { return picker(0).channelModel()->item(row); }
    // Gives the setup item behind a channel, which is what a driver's reference is compared with.
    // The channel must not be null.
    static zarn::RCPtr<SetupItem> itemOf(const zarn::GuardedPtr<Channel>& channel)
    {
        return channel->partChannel()->item();
    }
    static std::string nameOf(const zarn::RCPtr<SetupItem>& item)
    {
        std::string name;
        item->getUtf8(VID_NAME, name);
        return name;
    }

    LowSideDriverSetupPanel* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(LowSideDriverSetupPanelTest, OnePickerPerOutputInTheModelsOrder)
{
    struct Case {
        uint16_t display;
        std::size_t outputs;
    };
    // One panel goes from five outputs to four and then to none, so rows left over from the setup
    // before would show up as a wrong count.
    const Case cases[] = {{kFiveDriverDisplay, 5}, {kFourDriverDisplay, 4}, {kNightModeDisplay, 0}};
    for (const Case& c : cases) {
        const std::shared_ptr<SetupModel> setup = newSetup(c.display);
        panel_->setSetup(setup);
        const std::vector<LowSideDriverInfo>& drivers = setup->displayTypeInfo().lowSideDrivers;
        ASSERT_EQ(drivers.size(), c.outputs) << c.display;
        ASSERT_EQ(panel_->pickers().size(), c.outputs) << c.display;
        for (std::size_t i = 0; i < c.outputs; ++i) {
            // The program's driver item of each output is what the row edits.
            const zarn::RCPtr<SetupItem> driver = panel_->driverItem(i);
            ASSERT_TRUE(driver) << c.display << " output " << i;
            EXPECT_EQ(nameOf(driver), drivers[i].name);
            EXPECT_FALSE(picker(i).getChannel());
        }
    }
    // Without a setup there are no outputs to list, so the pickers go as well.
    panel_->setSetup(nullptr);
    EXPECT_TRUE(panel_->pickers().empty());
}

TEST_F(LowSideDriverSetupPanelTest, APickAndAClearAreOneStepEachNamedAfterTheOutput)
{
    const zarn::RCPtr<SetupItem> driver = panel_->driverItem(1);
    ASSERT_TRUE(driver);
    history_.clear();
    const zarn::GuardedPtr<Channel> chosen = offered(0);
    picker(1).setChannel(chosen);
    EXPECT_EQ(driver->getReference(kDriverInput), itemOf(chosen));
    ASSERT_EQ(history_.entryCount(), 1u);
    // The text names both the output and the channel, so it is put together from the stored names
    // rather than written out here.
    EXPECT_EQ(zarn::toUtf8(entryText(0)),
              "Set Low Side Driver '" + nameOf(driver) + "' input channel to '" + nameOf(itemOf(chosen)) + "'.");

    picker(1).clearChannel();
    EXPECT_FALSE(driver->hasReference(kDriverInput));
    ASSERT_EQ(history_.entryCount(), 2u);
    EXPECT_EQ(zarn::toUtf8(entryText(1)), "Clear Low Side Driver '" + nameOf(driver) + "'");

    // Takes back only the clear, so the channel picked in the first step is the input again.
    history_.undo();
    EXPECT_EQ(driver->getReference(kDriverInput), itemOf(chosen));
    frame_->Show();
    // The driver item has its reference back at once, but the picker follows in an idle pass. The
    // wait therefore runs idle passes itself until the picker shows the channel.
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return picker(1).getChannel() == chosen;
    }));
    EXPECT_EQ(history_.entryCount(), 2u);
}

TEST_F(LowSideDriverSetupPanelTest, WhatIsStoredAlreadyWritesNothing)
{
    const zarn::RCPtr<SetupItem> driver = panel_->driverItem(0);
    ASSERT_TRUE(driver);
    history_.clear();
    // The change count is compared along with the history, so a write that made no entry would be
    // noticed too.
    const uint64_t before = setup_->changeCount();
    // Clearing an output without an input.
    panel_->setInput(0);
    EXPECT_EQ(setup_->changeCount(), before);
    picker(0).setChannel(offered(2));
    ASSERT_EQ(history_.entryCount(), 1u);
    const uint64_t picked = setup_->changeCount();
    // The same channel again, as setInput hears it.
    panel_->setInput(0);
    EXPECT_EQ(setup_->changeCount(), picked);
    EXPECT_EQ(history_.entryCount(), 1u);
    // Out of range.
    panel_->setInput(99);
    EXPECT_EQ(history_.entryCount(), 1u);
}

TEST_F(LowSideDriverSetupPanelTest, AnOutputWithoutItsDriverItemCannotBeSet)
{
    const zarn::RCPtr<SetupItem> driver = panel_->driverItem(3);
    ASSERT_TRUE(driver);
    {
        // The removal is made as a step of its own. The block closes the scope before the history
        // is cleared, so the count at the end starts from 0.
        const SetupUndoScope scope(*setup_, zarn::String(u"Remove driver"));
        driver->remove();
    }
    // The local pointer still holds the removed item, but the panel looks for it in the setup and
    // finds none.
    EXPECT_FALSE(panel_->driverItem(3));
    history_.clear();
    const uint64_t before = setup_->changeCount();
    picker(3).setChannel(offered(0));
    // The pick is not merely left unwritten: the picker goes back to empty, so the page does not
    // show a channel that the setup does not have.
    EXPECT_FALSE(picker(3).getChannel());
    EXPECT_TRUE(picker(3).textEdit()->GetValue().empty());
    EXPECT_EQ(setup_->changeCount(), before);
    EXPECT_EQ(history_.entryCount(), 0u);
}

TEST_F(LowSideDriverSetupPanelTest, ThePageInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        vantic::settings::defineThemeColours();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Low Side Drivers", wxDefaultPosition, wxSize(520, 360));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* panel = new LowSideDriverSetupPanel(frame);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        const std::shared_ptr<SetupModel> setup = newSetup(kFiveDriverDisplay);
        panel->setSetup(setup);
        // Only the first and third rows get a channel, so the picture shows filled and empty rows
        // together.
        ChannelPicker& first = *panel->pickers().at(0);
        first.setChannel(first.channelModel()->item(1));
        ChannelPicker& third = *panel->pickers().at(2);
        third.setChannel(third.channelModel()->item(4));
        frame->Layout();
        frame->Show();
        ASSERT_TRUE(zarn::test::activate(*frame));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "LowSideDriverSetupPanel-dark"
                                                            : "LowSideDriverSetupPanel-light"));
        // The setup ends with this pass of the loop, so the panel is detached first. The drain
        // after Destroy carries out the frame's delayed deletion while this theme is still set.
        panel->setSetup(nullptr);
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(LowSideDriverSetupPanelTest, TheSetupTabOffersThePageOnlyWithOutputs)
{
    auto* tab = place(new vantic::setuptab::SetupTab(frame_));
    tab->setSetup(newSetup(kFiveDriverDisplay));
    ASSERT_TRUE(tab->showPageByKey(u"low_side_drivers"));
    EXPECT_EQ(tab->currentPanel(), tab->lowSideDriverPanel());
    EXPECT_EQ(tab->lowSideDriverPanel()->pickers().size(), 5u);
    tab->setSetup(newSetup(kNightModeDisplay));
    // The night-mode display has no low-side outputs, so the same tab that offered the page a
    // moment ago now refuses its key.
    EXPECT_FALSE(tab->showPageByKey(u"low_side_drivers"));
    tab->setSetup(nullptr);
}

} // namespace
