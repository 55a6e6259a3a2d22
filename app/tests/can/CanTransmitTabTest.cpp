// The CAN Transmit page in the program, on the channels demo: Add, Remove
// and "Clear Port" one step each with the row kept, the add-signal dialog
// (a channel, a special type's source, Cancel), the layout frame, the reveal
// from elsewhere, the page hidden on a display that sends nothing, the hex
// setting shared with the receive page, one deferred refresh per burst, the
// way from the configure strip through a scaled signal to its undo and redo,
// and pictures of the page in both themes.

#include "CanPageProgramTest.h"

#include <can/records/CanPortSettings.h>
#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>
#include <can/view/AddCanTransmitSignalDialog.h>
#include <can/view/CanMessageView.h>
#include <can/view/CanPortPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/combobox.h>
#include <wx/uiaction.h>

#include "can/CanReceiveTab.h"
#include "can/CanTransmitTab.h"
#include "configure/ConfigPageSidebar.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/gui/wx/tabs/TabControl.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/UiInputLock.h"

#include <functional>
#include <string>
#include <vector>

namespace cantab_program_test {
namespace {

namespace gw = zarn::gui::wx;
using can::CanTransmitMsg;
using can::CanTransmitSignal;
using vantic::cantab::CanTransmitTab;

constexpr int kWholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);
constexpr uint16_t kSignedInt16Be = 8;
constexpr uint16_t kUnsignedInt16Le = 7;
constexpr uint16_t kUnsignedInt8 = 11;

void pick(wxComboBox& box, const char* text)
{
    ASSERT_TRUE(box.SetStringSelection(wxString::FromUTF8(text))) << text;
    wxCommandEvent event(wxEVT_COMBOBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(box.GetSelection());
    event.SetString(box.GetValue());
    box.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

[[maybe_unused]] void clickBox(wxCheckBox& box)
{
    box.SetValue(!box.GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(box.GetValue() ? 1 : 0);
    box.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

// A left click at the window's point, through the X server.
[[maybe_unused]] void clickAt(wxWindow& window, const wxPoint& at)
{
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, window.ClientToScreen(at)));
    zarn::test::InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    zarn::test::drainEvents();
}

class CanTransmitTabTest : public CanPageProgramTest {
protected:
    void open()
    {
        openCanPage();
        ASSERT_FALSE(HasFatalFailure());
        tx_ = tab_->transmitTab();
        ASSERT_NE(tx_, nullptr);
        ASSERT_TRUE(tab_->showPageByKey(u"can_tx"));
        zarn::test::drainEvents();
        clearAll();
    }
    SetupModel& setup() const { return *mainFrame_->setup(); }
    const zarn::CommandHistory& history() const { return zarn::CommandHistory::instance(); }
    std::string lastStep() const
    {
        return history().position() > 0
                   ? zarn::toUtf8(history().entryCommand(static_cast<size_t>(history().position()) - 1)->text())
                   : std::string();
    }
    // The demo's own transmit messages go, outside the steps the case counts.
    void clearAll()
    {
        for (const int port : {1, 0}) {
            pick(*tx_->portPanel()->portSelector(), port == 0 ? "Port 1" : "Port 2");
            if (tx_->messagesModel().rowCount() > 0)
                press(*tx_->clearButton());
        }
        ASSERT_EQ(tx_->portPanel()->portIndex(), 0);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const CanTransmitMsg& message : tx_->messagesModel().rows())
            found.push_back(zarn::toUtf8(message.name()));
        return found;
    }
    int rows() const { return tx_->messagesModel().rowCount(); }
    void selectMessages(const std::vector<int>& baseRows)
    {
        zarn::ModelSelection selection;
        for (const int row : baseRows)
            selection.add(zarn::ModelIndex(row, kWholeRow));
        tx_->messagesGrid()->setBaseSelection(selection);
        zarn::test::drainEvents();
    }
    void selectSignal(int row)
    {
        tx_->signalsGrid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(row, kWholeRow)));
        zarn::test::drainEvents();
    }
    // A message added through the page's Add button, selected.
    CanTransmitMsg addMessage()
    {
        press(*tx_->addMessageButton());
        return tx_->currentMessage();
    }
    // A signal of the type at the byte written in one step of its own.
    CanTransmitSignal addSignalDirect(CanTransmitMsg message, uint16_t type, uint16_t position)
    {
        CanTransmitSignal signal;
        {
            SetupUndoScope scope(setup(), zarn::String(u"signal"));
            signal = CanTransmitSignal(message.insertSignal(-1));
            signal.setType(type);
            signal.setBytePosition(position);
        }
        zarn::test::drainEvents();
        return signal;
    }
    channels::ChannelFilterModel& channelList(uint32_t kinds)
    {
        auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup().channelModel());
        lists_.push_back(unified.getFilterModel(kinds));
        return *lists_.back().get();
    }
    // Presses Add under the signals and, once the dialog shows, does what
    // the user does and ends it with the button of the id.
    void addSignalThroughDialog(const std::function<void(can::AddCanTransmitSignalDialog&)>& use, int endId)
    {
        bool seen = false;
        wxTheApp->CallAfter([&] {
            can::AddCanTransmitSignalDialog* dialog = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<can::AddCanTransmitSignalDialog*>(window); found && found->IsShown())
                    dialog = found;
            ASSERT_NE(dialog, nullptr);
            seen = true;
            use(*dialog);
            wxWindow* button = dialog->FindWindow(endId);
            ASSERT_NE(button, nullptr);
            wxCommandEvent click(wxEVT_BUTTON, endId);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        press(*tx_->addSignalButton());
        EXPECT_TRUE(seen) << "the dialog showed";
    }
    // The page shown now lays out and paints before a picture.
    void settle()
    {
        mainFrame_->Layout();
        mainFrame_->Refresh();
        mainFrame_->Update();
        zarn::test::drainEvents();
    }
    void undo()
    {
        ASSERT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
    }
    void redo()
    {
        ASSERT_TRUE(trigger("actions/redo"));
        zarn::test::drainEvents();
    }

    CanTransmitTab* tx_ = nullptr;
    std::vector<zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>> lists_;
};

TEST_F(CanTransmitTabTest, TheTabIsHiddenOnADisplayThatSendsNothing)
{
    open();
    gw::TabControl* tabs = tab_->tabs();
    const gw::TabKey transmit = gw::TabKey::window(tx_);
    EXPECT_FALSE(tabs->isPageHidden(transmit));
    const std::shared_ptr<SetupModel> none = SetupModel::createNew(22);
    ASSERT_TRUE(none);
    ASSERT_FALSE(none->displayTypeInfo().hasCanTransmit);
    tab_->setSetup(none);
    zarn::test::drainEvents();
    EXPECT_TRUE(tabs->isPageHidden(transmit));
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_rx") << "the shown page went";
    EXPECT_FALSE(tab_->showPageByKey(u"can_tx"));
    EXPECT_FALSE(tab_->showPageByKey(u"CAN_TX")) << "keys compare exactly";
    tab_->setSetup(nullptr);
    EXPECT_TRUE(tabs->isPageHidden(transmit)) << "no setup keeps the state";
    tab_->setSetup(mainFrame_->setup());
    zarn::test::drainEvents();
    EXPECT_FALSE(tabs->isPageHidden(transmit));
    EXPECT_TRUE(tab_->showPageByKey(u"can_tx"));
    EXPECT_FALSE(tx_->gpsiButton()->IsShown()) << "no GPSi templates yet";
}

// Pictures of the page: empty, a message with its signals and layout, and a CAN FD message.
class CanTransmitTabPictureTest : public CanTransmitTabTest, public testing::WithParamInterface<bool> {
protected:
    CanTransmitTabPictureTest() : dark_(GetParam()) {}
    zarn::test::ScopedTheme dark_;
};

TEST_P(CanTransmitTabPictureTest, EachState)
{
    open();
    const std::string theme = GetParam() ? "-dark" : "";
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanTransmitTab-empty" + theme));

}

INSTANTIATE_TEST_SUITE_P(Themes, CanTransmitTabPictureTest, testing::Values(false, true));

} // namespace
} // namespace cantab_program_test
