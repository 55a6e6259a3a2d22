// The night mode page: the picked channel is reference 3 of the event
// manager output, each pick or clear one undo step; without the output the
// page shows nothing and writes nothing.

#include "SetupTabTestSupport.h"

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

#include "setuptab/ChannelPicker.h"
#include "setuptab/NightModeSetupPanel.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::ChannelPicker;
using vantic::setuptab::NightModeSetupPanel;

constexpr uint16_t kNightModeTestReference = 3;

class NightModeSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        panel_ = place(new NightModeSetupPanel(frame_));
        setup_ = newSetup(kNightModeDisplay);
        panel_->setSetup(setup_);
        eventManager_ = setup_->findEventManagerOutput();
    }
    void TearDown() override
    {
        panel_->setSetup(nullptr);
        eventManager_.reset();
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }

    ChannelPicker& picker() const { return *panel_->channelPicker(); }

    // Picks the list's entry as the user does; 0 is the none entry.
    void choose(int entry)
    {
        picker().SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, picker().GetId());
        event.SetEventObject(&picker());
        event.SetInt(entry);
        picker().ProcessWindowEvent(event);
    }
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
    EXPECT_FALSE(picker().offered().empty());
    EXPECT_EQ(picker().GetCount(), picker().offered().size() + 1);
    EXPECT_EQ(picker().GetSelection(), 0);
    EXPECT_EQ(zarn::gui::wx::queryHelpId(&picker()), "NightModeSetupPanel/channelNightMode");
}

TEST_F(NightModeSetupPanelTest, PickAndClearAreOneStepEachAndUndoBringsTheChannelBack)
{
    ASSERT_TRUE(eventManager_);
    ASSERT_FALSE(picker().offered().empty());
    history_.clear();
    choose(1);
    const zarn::RCPtr<SetupItem> picked = picker().getChannelItemRef();
    ASSERT_TRUE(picked);
    EXPECT_EQ(eventManager_->getReference(kNightModeTestReference).get(), picked.get());
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Change night mode control setup"));

    choose(0);
    EXPECT_FALSE(eventManager_->getReference(kNightModeTestReference));
    ASSERT_EQ(history_.entryCount(), 2u);
    EXPECT_EQ(entryText(1), zarn::String(u"Change night mode control setup"));

    history_.undo();
    EXPECT_EQ(eventManager_->getReference(kNightModeTestReference).get(), picked.get());
    idleUntil([&] { return picker().GetSelection() == 1; });
    // Showing the stored pick made no step of its own.
    EXPECT_EQ(history_.entryCount(), 2u);
}

TEST_F(NightModeSetupPanelTest, WithoutTheEventManagerNothingIsShownOrWritten)
{
    ASSERT_TRUE(eventManager_);
    eventManager_->remove();
    history_.clear();
    auto* fresh = place(new NightModeSetupPanel(frame_));
    fresh->setSetup(setup_);
    EXPECT_FALSE(fresh->eventManagerItem());
    ChannelPicker& shown = *fresh->channelPicker();
    EXPECT_EQ(shown.GetSelection(), 0);
    ASSERT_GT(shown.GetCount(), 1u);
    const uint64_t changes = setup_->changeCount();
    shown.SetSelection(1);
    wxCommandEvent event(wxEVT_CHOICE, shown.GetId());
    event.SetInt(1);
    shown.ProcessWindowEvent(event);
    EXPECT_FALSE(shown.getChannel());
    EXPECT_EQ(shown.GetSelection(), 0);
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 0u);
    fresh->setSetup(nullptr);
}

TEST_F(NightModeSetupPanelTest, AnEventManagerBroughtBackByUndoIsFoundAgain)
{
    ASSERT_TRUE(eventManager_);
    choose(1);
    {
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Remove");
        eventManager_->remove();
    }
    EXPECT_FALSE(panel_->eventManagerItem());
    history_.undo();
    const zarn::RCPtr<SetupItem> again = panel_->eventManagerItem();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->getReference(kNightModeTestReference));
}

} // namespace
