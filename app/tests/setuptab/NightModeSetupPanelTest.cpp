// The night mode page: the picked channel is reference 3 of the event
// manager output, each pick or clear one undo step; without the output the
// page shows nothing and writes nothing.

#include "SetupTabTestSupport.h"

#include <opalite5/Identifiers.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

#include "setuptab/NightModeSetupPanel.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace {

using namespace setuptab_test;
using channels::ChannelPicker;
using vantic::setuptab::NightModeSetupPanel;

// The tests read this reference from the output item itself, so a picker that merely shows the
// right channel cannot pass for a stored one.
constexpr uint16_t kNightModeTestReference = 3;

// The fixture keeps its own pointer to the event manager output beside the panel. What a pick does
// on the page can thus be compared with what the document holds.
class NightModeSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        panel_ = place(new NightModeSetupPanel(frame_));
        setup_ = newSetup(kNightModeDisplay);
        panel_->setSetup(setup_);
        // Asked of the setup and not of the panel. It can be null, so the tests assert it before
        // they rely on it.
        eventManager_ = setup_->findEventManagerOutput();
    }
    void TearDown() override
    {
        panel_->setSetup(nullptr);
        // The item is released before the setup it belongs to.
        eventManager_.reset();
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }

    ChannelPicker& picker() const { return *panel_->channelPicker(); }

    // The channel of the offered row; none for -1.
    static zarn::GuardedPtr<Channel> offered(ChannelPicker& picker, int row)
    {
        // Row -1 stands for no channel. Other rows go to the model unchecked, so a test first
        // makes sure that something is offered.
        return row < 0 ? zarn::GuardedPtr<Channel>() : picker.channelModel()->item(row);
    }
    static int offeredCount(ChannelPicker& picker)
    {
        // A picker without a model counts as offering nothing.
        return picker.channelModel() ? picker.channelModel()->rowCount() : 0;
    }
    // Picks the offered row as the user's choice does; -1 clears the pick.
    void choose(int row) { picker().setChannel(offered(picker(), row)); }
    void idleUntil(const std::function<bool()>& done)
    {
        frame_->Show();
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return done();
        }));
    }

    NightModeSetupPanel* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupItem> eventManager_;
};

TEST_F(NightModeSetupPanelTest, OffersTheSetupsChannelsWithItsKeys)
{
    ASSERT_TRUE(eventManager_);
    EXPECT_GT(offeredCount(picker()), 0);
    EXPECT_FALSE(picker().getChannel());
    EXPECT_TRUE(picker().textEdit()->GetValue().empty());
    EXPECT_EQ(zarn::gui::wx::queryHelpId(&picker()), "NightModeSetupPanel/channelNightMode");
}

TEST_F(NightModeSetupPanelTest, PickAndClearAreOneStepEachAndUndoBringsTheChannelBack)
{
    ASSERT_TRUE(eventManager_);
    ASSERT_GT(offeredCount(picker()), 0);
    history_.clear();
    choose(0);
    // Kept past the clear below, after which the picker can no longer say what was picked.
    const zarn::RCPtr<SetupItem> picked = picker().getChannelItemRef();
    ASSERT_TRUE(picked);
    // Compares the pointers: the reference must lead to the very item picked, not to one with
    // equal contents.
    EXPECT_EQ(eventManager_->getReference(kNightModeTestReference).get(), picked.get());
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Change night mode control setup"));

    choose(-1);
    EXPECT_FALSE(eventManager_->getReference(kNightModeTestReference));
    // Pick and clear carry the same label and follow directly on each other, yet they must not
    // merge into one step.
    ASSERT_EQ(history_.entryCount(), 2u);
    EXPECT_EQ(entryText(1), zarn::String(u"Change night mode control setup"));

    history_.undo();
    // Undoing the clear restores the reference at once, while the picker shows it at the next idle
    // time.
    EXPECT_EQ(eventManager_->getReference(kNightModeTestReference).get(), picked.get());
    idleUntil([&] { return picker().getChannel() == offered(picker(), 0); });
    // Showing the stored pick made no step of its own.
    EXPECT_EQ(history_.entryCount(), 2u);
}

TEST_F(NightModeSetupPanelTest, TypingSuggestsChannelsAndTheAcceptedOneIsOneStep)
{
    ASSERT_TRUE(eventManager_);
    history_.clear();
    frame_->Show();
    zarn::gui::wx::AutoCompleteHandler& suggestions = picker().suggestions();
    // The typed text is handed to the suggestions directly, with no key events. The popup is
    // placed by the picker's rectangle on the screen, so the frame is shown first.
    suggestions.updateSuggestions(zarn::String(u"Night"), picker().GetScreenRect());
    ASSERT_FALSE(suggestions.matches().empty());
    const zarn::ModelIndex first = suggestions.matches().front();
    // Column 5 gives the name that the accepted channel must have further down.
    const zarn::String offeredName = picker().hidingProxy().text(first, 5);
    EXPECT_EQ(zarn::toUtf8(offeredName).rfind("Night", 0), 0u) << zarn::toUtf8(offeredName);
    // Emitting the signal stands for the user's choice in the popup, which is then closed by hand.
    suggestions.accepted.emit(first);
    suggestions.hidePopup();
    ASSERT_TRUE(picker().getChannel());
    EXPECT_EQ(picker().getChannel()->name(), offeredName);
    EXPECT_EQ(eventManager_->getReference(kNightModeTestReference).get(), picker().getChannelItemRef().get());
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Change night mode control setup"));
}

TEST_F(NightModeSetupPanelTest, WithoutTheEventManagerNothingIsShownOrWritten)
{
    ASSERT_TRUE(eventManager_);
    eventManager_->remove();
    // The removal is not what this test counts, so any step it left is dropped here.
    history_.clear();
    // A second panel, because the fixture's own was bound while the output still existed.
    auto* fresh = place(new NightModeSetupPanel(frame_));
    fresh->setSetup(setup_);
    EXPECT_FALSE(fresh->eventManagerItem());
    ChannelPicker& shown = *fresh->channelPicker();
    EXPECT_FALSE(shown.getChannel());
    ASSERT_GT(offeredCount(shown), 0);
    // The change count also catches a write that makes no undo step.
    const uint64_t changes = setup_->changeCount();
    shown.setChannel(offered(shown, 0));
    // The pick does not stay on show either: the picker is empty again, so the page never claims a
    // choice it could not store.
    EXPECT_FALSE(shown.getChannel());
    EXPECT_TRUE(shown.textEdit()->GetValue().empty());
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 0u);
    fresh->setSetup(nullptr);
}

TEST_F(NightModeSetupPanelTest, AnEventManagerBroughtBackByUndoIsFoundAgain)
{
    ASSERT_TRUE(eventManager_);
    // Stores a channel first, so that the end of the test can tell whether the reference came back
    // with the output.
    choose(0);
    {
        // The scope makes the removal one step for the undo below to take back.
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Remove");
        eventManager_->remove();
    }
    // No idle wait before this or the next look-up: the panel has to answer for the document as it
    // is now.
    EXPECT_FALSE(panel_->eventManagerItem());
    history_.undo();
    const zarn::RCPtr<SetupItem> again = panel_->eventManagerItem();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->getReference(kNightModeTestReference));
}

} // namespace
