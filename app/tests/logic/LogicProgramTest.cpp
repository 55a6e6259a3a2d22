// The program's way through the Logic Channels page: the page listed in the
// configure tab, a logic channel added with the list's button, its sensor
// copied with Edit > Copy and pasted onto a second one with the context
// command, one step that the frame's undo takes back; a logic channel added
// through the add-channel dialog, one entry that the frame's undo takes back.

#include "LogicTestSupport.h"
#include "MainFrameProgramTest.h"

#include <filesystem>

#include <channels/lists/ChannelListPanel.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <wx/app.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "logic/AddChannelDialog.h"
#include "logic/LogicChannelsTab.h"
#include "logic/LogicEditor.h"
#include "logic/NotificationsTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace logictab_test {
namespace {

using vantic::logictab::LogicChannelsTab;

const std::filesystem::path kDemoFile = std::filesystem::path(VANTIC_APP_TEST_DATA) / "channels-demo.ovkvx7.zvs";

void clickButton(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

std::string lastStep()
{
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    return history.position() > 0
               ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
               : std::string();
}

class LogicProgramTest : public setuptab_test::SettingsProgramTest {
protected:
    void SetUp() override
    {
        SettingsProgramTest::SetUp();
        zarn::gui::wx::installSystemClipboard();
    }
    void open()
    {
        const zarn::String path = dir_.at("channels-demo.ovkvx7.zvs");
        std::filesystem::copy_file(kDemoFile, zarn::toUtf8(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"logic"));
        tab_ = dynamic_cast<LogicChannelsTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
    }
    channels::UnifiedChannelModel& unified() const
    {
        return dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
    }
    // The page holds the focus: the frame's commands go to it.
    void focusPage() { ASSERT_TRUE(zarn::test::focus(*tab_->logicEditor()->nameEdit())); }

    zarn::test::TempDir dir_{"logic-program"};
    LogicChannelsTab* tab_ = nullptr;
};

TEST_F(LogicProgramTest, ASensorCopiedWithEditCopyPastesOntoAnotherLogicChannel)
{
    open();
    EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"notifications"));
    EXPECT_NE(dynamic_cast<vantic::logictab::NotificationsTab*>(mainFrame_->configureTab()->currentPage()), nullptr);
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"logic"));

    clickButton(*tab_->channelList()->addButton());
    const zarn::GuardedPtr<Channel> first = tab_->channelList()->getSelectedChannel();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->kindFlags() & ChannelKind::Alarm);
    EXPECT_EQ(tab_->logicEditor()->channel().get(), first.get());

    focusPage();
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(action("actions/editCopy").isEnabled());
    putClipboardText(zarn::String(u"nothing yet"));
    EXPECT_TRUE(trigger("actions/editCopy"));
    EXPECT_EQ(clipboardText().substr(0, 1), zarn::String(u"<"));

    const int rowsBefore = tab_->channelList()->sortProxy().rowCount(zarn::ModelIndex::invalid());
    clickButton(*tab_->channelList()->addButton());
    EXPECT_EQ(tab_->channelList()->sortProxy().rowCount(zarn::ModelIndex::invalid()), rowsBefore + 1);
    zarn::test::waitUntil([&] { return tab_->channelList()->getSelectedChannel().get() != first.get(); }, std::chrono::milliseconds(2000));
    const zarn::GuardedPtr<Channel> second = tab_->channelList()->getSelectedChannel();
    ASSERT_TRUE(second);
    ASSERT_NE(second.get(), first.get());
    EXPECT_EQ(tab_->logicEditor()->channel().get(), second.get());
    const std::string secondName = zarn::toUtf8(second->name());
    focusPage();
    const int before = zarn::CommandHistory::instance().position();
    EXPECT_TRUE(trigger("actions/context/pasteSensor"));
    EXPECT_EQ(zarn::CommandHistory::instance().position(), before + 1);
    EXPECT_EQ(lastStep(), "Paste sensor on channel " + secondName);
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_EQ(zarn::CommandHistory::instance().position(), before);
    zarn::test::drainEvents();
    EXPECT_TRUE(second) << "alive";
    EXPECT_EQ(tab_->channelList()->getSelectedChannel().get(), second.get());
    EXPECT_EQ(tab_->logicEditor()->channel().get(), second.get());
    EXPECT_EQ(tab_->logicEditor()->nameEdit()->GetValue().utf8_string(), secondName);
}

TEST_F(LogicProgramTest, AnAddedLogicChannelIsOneEntryThatTheFramesUndoTakesBack)
{
    open();
    vantic::logictab::installAddChannelDialog();
    channels::ChannelSelectionDialog selection(mainFrame_, unified().getFilterModel(0x1000), 0);
    ASSERT_TRUE(selection.isAddAllowed());
    const int before = zarn::CommandHistory::instance().position();
    std::string undoLabel;
    wxTheApp->CallAfter([&undoLabel] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<vantic::logictab::AddChannelDialog*>(window); dialog && dialog->IsShown()) {
                undoLabel = zarn::toUtf8(dialog->undoAction().label());
                dialog->editor()->onNameEdited(zarn::String(u"Pit Limiter On"));
                clickButton(*dialog->FindWindow(wxID_OK));
            }
    });
    selection.addChannel();
    channels::ChannelSelectionDialog::setAddChannelRunner({});
    EXPECT_EQ(undoLabel, zarn::toUtf8(action("actions/undo").label())) << "the dialog's Undo reads as the program's";
    const zarn::GuardedPtr<Channel> made = selection.getChannel();
    ASSERT_TRUE(made);
    EXPECT_EQ(zarn::toUtf8(made->name()), "Pit Limiter On");
    EXPECT_EQ(zarn::CommandHistory::instance().position(), before + 1);
    EXPECT_EQ(lastStep(), "Add Channel Pit Limiter On");
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_FALSE(made) << "the one entry takes the channel away";
    EXPECT_EQ(zarn::CommandHistory::instance().position(), before);
}

} // namespace
} // namespace logictab_test
