// The program's way through the Channels page: the demo opened in the main
// frame, a channel added, renamed in place (a refusal changing nothing) and
// removed, each one step that the frame's undo and redo take back and
// replay, the list refreshed once per step.

#include "ChannelsTestSupport.h"
#include "MainFrameProgramTest.h"

#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/ChannelEditor.h>

#include <setup/channels/Channel.h>

#include "channels/ChannelsTab.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace channeltab_test {
namespace {

namespace gw = zarn::gui::wx;
using vantic::channeltab::ChannelsTab;

void clickButton(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

class ChannelsProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    ChannelsProgramTest() { frameSize_ = wxSize(1100, 700); }

    void open()
    {
        ASSERT_TRUE(mainFrame_->openSetupFile(copyChannelsDemo(dir_)));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"channels"));
        tab_ = dynamic_cast<ChannelsTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        list_ = tab_->channelList();
        ASSERT_NE(list_->model(), nullptr);
        resetCounter_ = list_->model()->reset.connect([this] { ++resets_; });
    }
    channels::UnifiedChannelModel& unified() const
    {
        return dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
    }
    bool has(const char16_t* name) const { return unified().findByName(zarn::String(name)) != nullptr; }
    std::string selectedName() const
    {
        const zarn::GuardedPtr<Channel> picked = list_->getSelectedChannel();
        return picked ? zarn::toUtf8(picked->name()) : std::string("(none)");
    }
    static std::string lastStep()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    // Types over the selected row's name in its cell editor and commits it.
    void renameSelected(const char* text)
    {
        gw::ModelGridAuto& grid = *list_->grid();
        const std::vector<int> rows = grid.selection().uniqueRows();
        ASSERT_EQ(rows.size(), 1u);
        auto* edit = dynamic_cast<gw::TextEdit*>(grid.editCell(rows.front(), 0, true));
        ASSERT_NE(edit, nullptr);
        edit->Remove(0, edit->GetLastPosition());
        edit->WriteText(wxString::FromUTF8(text));
        edit->TransferDataFromWindow();
        zarn::test::drainEvents();
    }

    ChannelsSettings settings_;
    zarn::test::TempDir dir_{"channels-program"};
    ChannelsTab* tab_ = nullptr;
    channels::ChannelListPanel* list_ = nullptr;
    int resets_ = 0;
    zarn::SignalConnection resetCounter_;
};

TEST_F(ChannelsProgramTest, AddRenameRemoveAreStepsThatUndoAndRedoReplay)
{
    open();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    ASSERT_EQ(history.entryCount(), 0u);

    // Added under the display's default kind and name, and selected.
    clickButton(*list_->addButton());
    ASSERT_TRUE(has(u"Channel 6"));
    EXPECT_EQ(selectedName(), "Channel 6");
    EXPECT_EQ(tab_->channelEditor()->channel().get(), list_->getSelectedChannel().get());
    EXPECT_EQ(history.entryCount(), 1u);

    // Renamed in place; a taken name is refused and shown, nothing changes.
    renameSelected("Oil Pressure");
    EXPECT_EQ(lastStep(), "Rename channel 'Channel 6' to 'Oil Pressure'");
    EXPECT_TRUE(has(u"Oil Pressure"));
    EXPECT_EQ(selectedName(), "Oil Pressure");
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    renameSelected("Channel 2");
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "A channel already exists called \"Channel 2\"");
    EXPECT_TRUE(has(u"Oil Pressure"));
    EXPECT_EQ(history.entryCount(), 2u);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "ChannelsProgram-renamed"));

    // Removed as one step.
    clickButton(*list_->removeButton());
    EXPECT_FALSE(has(u"Oil Pressure"));
    EXPECT_EQ(lastStep(), "Remove Channel: Oil Pressure");
    EXPECT_EQ(history.entryCount(), 3u);

    // Each undo and redo refreshes the list once.
    const std::vector<std::pair<const char*, bool>> steps = {
        {"actions/undo", true}, {"actions/undo", false}, {"actions/redo", true}, {"actions/redo", false}};
    const std::vector<std::vector<bool>> expected = {
        {true, false}, {false, true}, {true, false}, {false, false}};
    for (size_t i = 0; i < steps.size(); ++i) {
        resets_ = 0;
        EXPECT_TRUE(trigger(steps[i].first));
        zarn::test::drainEvents();
        EXPECT_EQ(has(u"Oil Pressure"), expected[i][0]) << i;
        EXPECT_EQ(has(u"Channel 6"), expected[i][1]) << i;
        EXPECT_EQ(resets_, 1) << i;
    }
}

TEST_F(ChannelsProgramTest, APredefinedChannelIsNotRemoved)
{
    open();
    // The list's row, not the input of the same name.
    const zarn::GuardedPtr<Channel> predefined(list_->model()->findByName(zarn::String(u"Battery Volts (Internal)")));
    ASSERT_TRUE(predefined);
    list_->selectChannels({predefined});
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    clickButton(*list_->removeButton());
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()),
              "Can't delete predefined channel \"Battery Volts (Internal)\"");
    EXPECT_TRUE(has(u"Battery Volts (Internal)"));
    EXPECT_EQ(zarn::CommandHistory::instance().entryCount(), 0u);
}

} // namespace
} // namespace channeltab_test
