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
#include "zarn/gui/wx/dialog/MessageBox.h"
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

// A selection index with this column stands for the row as a whole and not for one cell of it.
constexpr int kWholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);
// Type codes as setType takes them. The layout case shows what they mean on the bus: 8 takes 16
// bits big-endian, 7 takes 16 bits little-endian and 11 takes a single byte.
constexpr uint16_t kSignedInt16Be = 8;
constexpr uint16_t kUnsignedInt16Le = 7;
constexpr uint16_t kUnsignedInt8 = 11;

class CanTransmitTabTest : public CanPageCommandTest {
protected:
    // Leaves the transmit page shown on Port 1 with no messages. A case takes its history count
    // after this call, because the clearing may write steps of its own.
    void open()
    {
        openCanPage();
        // A failed ASSERT in a helper returns from that helper alone, so the failure is asked for
        // here before tab_ is used.
        ASSERT_FALSE(HasFatalFailure());
        tx_ = tab_->transmitTab();
        ASSERT_NE(tx_, nullptr);
        ASSERT_TRUE(tab_->showPageByKey(u"can_tx"));
        zarn::test::drainEvents();
        clearAll();
    }
    // The demo's own transmit messages go, outside the steps the case counts.
    void clearAll()
    {
        // Port index 1 goes first and 0 last, so the loop ends on Port 1, which is where the cases
        // expect to start and what the assertion after it checks.
        for (const int port : {1, 0}) {
            pick(*tx_->portPanel()->portSelector(), port == 0 ? "Port 1" : "Port 2");
            // An empty port is skipped, so "Clear Port" is pressed just where there is something
            // to remove.
            if (tx_->messagesModel().rowCount() > 0)
                press(*tx_->clearButton());
        }
        ASSERT_EQ(tx_->portPanel()->portIndex(), 0);
    }
    // The names in the order of the model's rows, so comparing with a list checks the order and
    // the count as well as the names.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const CanTransmitMsg& message : tx_->messagesModel().rows())
            found.push_back(zarn::toUtf8(message.name()));
        return found;
    }
    int rows() const { return tx_->messagesModel().rowCount(); }
    // Where the messages grid shows the identifier; -1 without one.
    int idColumnIndex() const
    {
        // The columns depend on the setup, six or eight of them in the picture case, so the index
        // is looked up by column id and not fixed.
        const auto& columns = tx_->messagesModel().traits().columns;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].columnId == can::CanTransmitModelTraits::kId)
                return int(c);
        return -1;
    }
    // Replaces the selection of the messages grid with whole rows. An empty list leaves nothing
    // selected, which the reveal case uses to start from no current message.
    void selectMessages(const std::vector<int>& baseRows)
    {
        zarn::ModelSelection selection;
        for (const int row : baseRows)
            selection.add(zarn::ModelIndex(row, kWholeRow));
        tx_->messagesGrid()->setBaseSelection(selection);
        // Whatever the page does in answer to the selection has run before the caller reads the
        // current message or the signals.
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
        // The result is the page's current message, so this relies on Add selecting its new row.
        // Without a selection the message is not valid, which is why cases check isValid first.
        press(*tx_->addMessageButton());
        return tx_->currentMessage();
    }
    // A signal of the type at the byte written in one step of its own.
    CanTransmitSignal addSignalDirect(CanTransmitMsg message, uint16_t type, uint16_t position)
    {
        // Declared outside the block so that the handle outlives the undo scope and can be
        // returned.
        CanTransmitSignal signal;
        {
            // The insert and both setters share this scope and so make one step. The block closes
            // it before the events are drained, so the page refreshes after the step is complete.
            SetupUndoScope scope(setup(), zarn::String(u"signal"));
            // With -1 the signal goes after those already there. The layout case depends on it
            // when it reads its three signals back in the order they were added.
            signal = CanTransmitSignal(message.insertSignal(-1));
            signal.setType(type);
            signal.setBytePosition(position);
        }
        zarn::test::drainEvents();
        return signal;
    }
    // Gives the channels of the wanted kinds as a list the case can read. The cast is to a
    // reference, so a model of another class throws instead of giving null.
    channels::ChannelFilterModel& channelList(uint32_t kinds)
    {
        auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup().channelModel());
        // The fixture keeps the counted pointer, so the returned reference stays good until the
        // case ends. It refers to the list itself, so it also survives lists_ growing on a later
        // call.
        lists_.push_back(unified.getFilterModel(kinds));
        return *lists_.back().get();
    }
    // Presses Add under the signals and, once the dialog shows, does what
    // the user does and ends it with the button of the id.
    void addSignalThroughDialog(const std::function<void(can::AddCanTransmitSignalDialog&)>& use, int endId)
    {
        bool seen = false;
        // Queued before the button is pressed, because the press does not come back until the
        // dialog has ended; the dialog's own event loop runs this call. The captures by reference
        // hold for the same reason: the press below is still waiting while they are used.
        wxTheApp->CallAfter([&] {
            can::AddCanTransmitSignalDialog* dialog = nullptr;
            // Hidden top-level windows are passed over, so a dialog that was closed but not yet
            // destroyed is not taken for the one just opened.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<can::AddCanTransmitSignalDialog*>(window); found && found->IsShown())
                    dialog = found;
            // A failure here leaves just this callback. The flag then stays false, so the check
            // after the press fails too and names the reason.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            use(*dialog);
            wxWindow* button = dialog->FindWindow(endId);
            ASSERT_NE(button, nullptr);
            // The click is built by hand with its id and sender and handled at once, so ending the
            // dialog needs neither the mouse nor the focus.
            wxCommandEvent click(wxEVT_BUTTON, endId);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        press(*tx_->addSignalButton());
        EXPECT_TRUE(seen) << "the dialog showed";
    }

    // Not owned; the page belongs to the CAN tab. It is null until open() sets it, or until the
    // case that comes in from the strip does.
    CanTransmitTab* tx_ = nullptr;
    // Keeps each list handed out by channelList alive as long as the fixture.
    std::vector<zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>> lists_;
};

TEST_F(CanTransmitTabTest, AddRemoveAndClearAreOneStepEachAndKeepTheRow)
{
    open();
    // Counted after open(), so that the clearing of the demo's messages stays out of the sum.
    const size_t start = history().entryCount();

    // Add: the port's next free name, 2 Hz, 0x100, 8 bytes; then the selected one's rate.
    const CanTransmitMsg first = addMessage();
    ASSERT_EQ(history().entryCount(), start + 1);
    EXPECT_EQ(lastStep(), "Create CAN transmit output");
    ASSERT_TRUE(first.isValid()) << "the new row is selected";
    EXPECT_EQ(zarn::toUtf8(first.name()), "CAN Tx1-1");
    // The stored rate is a code and not a frequency: 8 stands for 2 Hz.
    EXPECT_EQ(first.rate(), 8);
    EXPECT_EQ(first.canId(), 0x100u);
    EXPECT_EQ(first.dlc(), 8);
    // The handle is const, so the rate goes through a copy that points at the same message. The
    // first message is still selected, and the next Add takes its rate of 3 from it.
    CanTransmitMsg(first).setRate(3);
    zarn::test::drainEvents();
    const CanTransmitMsg second = addMessage();
    EXPECT_EQ(zarn::toUtf8(second.name()), "CAN Tx1-2");
    EXPECT_EQ(second.rate(), 3) << "the selected message's rate";
    const CanTransmitMsg third = addMessage();
    CanTransmitMsg fixed = addMessage();
    {
        SetupUndoScope scope(setup(), zarn::String(u"mark"));
        // Marked predefined so that Remove and "Clear Port" both have a message they must leave
        // alone.
        fixed.setPredefined();
    }
    zarn::test::drainEvents();
    ASSERT_EQ(names(), (std::vector<std::string>{"CAN Tx1-1", "CAN Tx1-2", "CAN Tx1-3", "CAN Tx1-4"}));

    // Remove a selection of an ordinary and a predefined message: one step,
    // the predefined one stays, the same row stays selected.
    selectMessages({2, 3});
    // Counted anew, since the adds, the rate and the mark above each went into the history.
    size_t before = history().entryCount();
    press(*tx_->removeMessageButton());
    EXPECT_EQ(history().entryCount(), before + 1);
    EXPECT_EQ(lastStep(), "Delete CAN transmit messages");
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Tx1-1", "CAN Tx1-2", "CAN Tx1-4"}));
    ASSERT_TRUE(tx_->currentMessage().isValid());
    // Rows 2 and 3 were selected. "CAN Tx1-3" goes and the predefined "CAN Tx1-4" moves up from
    // row 3 to row 2, so the selected row number stays while the message in it changes.
    EXPECT_EQ(zarn::toUtf8(tx_->currentMessage().name()), "CAN Tx1-4") << "row 2 stays selected";
    // The freed number is taken again.
    selectMessages({0});
    // With 1, 2 and 4 taken the lowest free number is 3, so names fill gaps and do not count on
    // from the highest.
    EXPECT_EQ(zarn::toUtf8(addMessage().name()), "CAN Tx1-3");

    // "Clear Port": every message but the predefined one, one step.
    selectMessages({1});
    before = history().entryCount();
    press(*tx_->clearButton());
    EXPECT_EQ(history().entryCount(), before + 1);
    EXPECT_EQ(lastStep(), "Clear CAN transmit items on Port 1");
    // Four messages were there and three went. The selection of row 1 has no say in it, as the
    // command works on the whole port.
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Tx1-4"}));
    undo();
    EXPECT_EQ(rows(), 4) << "one undo brings them all back";
    redo();
    EXPECT_EQ(rows(), 1);
    // A port of only predefined messages: nothing to remove, still one step at most.
    press(*tx_->clearButton());
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Tx1-4"}));
    (void)second;
    (void)third;
}

TEST_F(CanTransmitTabTest, TheNewSignalFollowsTheSelectedOneAndCancelWritesNothing)
{
    open();
    const CanTransmitMsg message = addMessage();
    ASSERT_TRUE(message.isValid());
    // A 16-bit signal at byte 2 fills bytes 2 and 3. Starting off byte 0 makes the follow-on
    // position below tell a real calculation from a default.
    addSignalDirect(message, kSignedInt16Be, 2);
    ASSERT_EQ(tx_->signalsModel().rowCount(), 1);

    // Cancel: no step, no signal.
    const size_t before = history().entryCount();
    // The callback does nothing, so the dialog is closed just as it opened.
    addSignalThroughDialog([](can::AddCanTransmitSignalDialog&) {}, wxID_CANCEL);
    EXPECT_EQ(history().entryCount(), before);
    EXPECT_EQ(tx_->signalsModel().rowCount(), 1);

    // OK with a channel, the first signal selected: the new one is second,
    // of the first one's type, right after it, selected, with its source.
    Channel* source = channelList(can::CanTransmitSignalsModelTraits::kChannelFilter).get(0);
    ASSERT_NE(source, nullptr);
    // The guarded pointer is what the dialog takes. It is made before the dialog opens and
    // captured by the callback.
    const zarn::GuardedPtr<Channel> chosen(source);
    // The selected signal is the pattern for the new one: type and position in the checks below
    // come from it, as the callback sets nothing but the channel.
    selectSignal(0);
    addSignalThroughDialog([&](can::AddCanTransmitSignalDialog& dialog) { dialog.selectChannel(chosen); }, wxID_OK);
    // The count still dates from before the cancelled dialog, so this says once more that Cancel
    // left no step and OK left one.
    EXPECT_EQ(history().entryCount(), before + 1);
    EXPECT_EQ(lastStep(), "Add CAN transmit signal on Port 1");
    ASSERT_EQ(tx_->signalsModel().rowCount(), 2);
    EXPECT_EQ(tx_->currentSignalRow(), 1);
    const CanTransmitSignal added(tx_->signalsModel().itemAt(1));
    EXPECT_EQ(added.type(), kSignedInt16Be);
    // The first signal starts at byte 2 and is two bytes long, so the next free byte is 2 + 2 = 4.
    EXPECT_EQ(added.bytePosition(), 4);
    EXPECT_EQ(added.sourceChannelName(), source->name());
}

TEST_F(CanTransmitTabTest, ASpecialTypeTakesTheFirstOfTimeOrTheRawInput)
{
    open();
    const CanTransmitMsg message = addMessage();
    ASSERT_TRUE(message.isValid());
    channels::ChannelFilterModel& offered = channelList(0x500);
    // An empty list would leave no channel to expect, and the fallback below reads its entry 0.
    ASSERT_GT(offered.rowCount(), 0);
    std::string expected;
    // The order of the names is the order of preference. Once one is found, expected is no longer
    // empty and the later names are not looked up.
    for (const char* name : {"Time", "A0 Raw", "A00 Raw"})
        if (expected.empty() && offered.findByName(zarn::String(name)) != nullptr)
            expected = name;
    // With none of the three on offer, the first channel of the list is expected.
    if (expected.empty())
        expected = zarn::toUtf8(offered.get(0)->name());
    // Zero marks "not found". The code is looked up by its display name so that the case does not
    // depend on its number.
    uint16_t special = 0;
    for (const uint16_t code : can::canTransmitSpecialTypes())
        if (can::canTransmitSignalTypeName(code) == u"Serial Number")
            special = code;
    ASSERT_NE(special, 0);
    addSignalThroughDialog(
        [&](can::AddCanTransmitSignalDialog& dialog) {
            // The user picks it from the list, which ticks "Special Type".
            dialog.specialTypeBox()->setValue(special);
            // The case sets the list alone, so a ticked box here shows that the dialog did it.
            EXPECT_TRUE(dialog.isSpecialType());
        },
        wxID_OK);
    ASSERT_EQ(tx_->signalsModel().rowCount(), 1);
    const CanTransmitSignal added(tx_->signalsModel().itemAt(0));
    EXPECT_EQ(added.type(), special);
    // No channel was chosen in the callback, so this source was filled in for the special type.
    EXPECT_EQ(zarn::toUtf8(added.sourceChannelName()), expected);
}

TEST_F(CanTransmitTabTest, TheLayoutFrameFollowsTheMessageAndHighlightsTheSignal)
{
    open();
    CanTransmitMsg message = addMessage();
    addSignalDirect(message, kSignedInt16Be, 2);
    addSignalDirect(message, kUnsignedInt16Le, 4);
    addSignalDirect(message, kUnsignedInt8, 7);
    {
        SetupUndoScope scope(setup(), zarn::String(u"frame"));
        // The flag is part of the stored identifier, so an extended id is the number with the flag
        // added to it.
        message.setCanId(0x12345 | zarn::kCanIdExtended);
    }
    zarn::test::drainEvents();
    // The middle one of three is selected, so an index stuck at the first or the last row would
    // show.
    selectSignal(1);

    const sdb::database& db = tx_->layoutDatabase();
    ASSERT_EQ(db.network_count(), 1u);
    ASSERT_EQ(db.network_at(0)->frame_count(), 1u);
    const sdb::frame* frame = db.network_at(0)->frame_at(0);
    // The database marks an extended identifier with bit 31, as DBC files do, whatever flag the
    // message itself uses.
    EXPECT_EQ(frame->id(), 0x12345u | 0x80000000u);
    EXPECT_EQ(frame->dlc(), 8);
    // Checked for null first, because the next line reads through the pointer.
    ASSERT_NE(frame->attributes().find("VFrameFormat"), nullptr);
    // In DBC terms 1 is a classic frame with an extended identifier; 15 below is the CAN FD one.
    EXPECT_EQ(frame->attributes().find("VFrameFormat")->number, 1);
    struct Case {
        uint16_t startBit;
        uint16_t length;
        bool bigEndian;
    };
    // A big-endian signal starts at the top bit of its first byte, a little-endian one at the
    // lowest bit. Byte 2 gives 8 * 2 + 7 = 23, byte 4 gives 8 * 4 = 32 and byte 7 gives 8 * 7 + 7
    // = 63. The one-byte signal is reported as big-endian too.
    const Case cases[] = {{8 * 2 + 7, 16, true}, {8 * 4, 16, false}, {8 * 7 + 7, 8, true}};
    // Stops the case on a different count, since the loop reads the frame's signals by the index
    // of the table.
    ASSERT_EQ(frame->signal_count(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const sdb::signal_info& info = frame->signal_at(i)->info();
        EXPECT_EQ(info.start_bit, cases[i].startBit);
        EXPECT_EQ(info.length, cases[i].length);
        EXPECT_EQ(info.big_endian, cases[i].bigEndian);
    }
    EXPECT_EQ(tx_->messageView()->layout().selectedIndex(), 1);

    // CAN FD: format 15 and the length as stored.
    {
        SetupUndoScope scope(setup(), zarn::String(u"fd"));
        message.setCanFd(true);
        message.setDlc(20);
    }
    zarn::test::drainEvents();
    // Fetched again through the database, so the check does not depend on the refresh having kept
    // the earlier frame object.
    frame = db.network_at(0)->frame_at(0);
    EXPECT_EQ(frame->attributes().find("VFrameFormat")->number, 15);
    // The value is the number of data bytes, 20, and not the four-bit length code that stands for
    // it on the bus.
    EXPECT_EQ(frame->dlc(), 20);
    EXPECT_EQ(tx_->messageView()->layout().selectedIndex(), 1) << "an edit keeps the highlight";

    // No message: no frame, no highlight.
    tx_->messagesGrid()->clearSelection();
    zarn::test::drainEvents();
    EXPECT_EQ(tx_->signalsModel().rowCount(), 0);
    // Without a current message there is nothing to build from, and the answer is null, not an
    // empty frame.
    EXPECT_EQ(tx_->buildLayoutFrame(), nullptr);
    EXPECT_FALSE(tx_->messageView()->layout().hasSource());
}

TEST_F(CanTransmitTabTest, ARevealedSignalSwitchesPortMessageAndRow)
{
    open();
    pick(*tx_->portPanel()->portSelector(), "Port 2");
    const CanTransmitMsg other = addMessage();
    // Each port numbers its own messages, so the first one added on Port 2 is 1 again.
    EXPECT_EQ(zarn::toUtf8(other.name()), "CAN Tx2-1");
    // A second message takes the selection, so that revealing the target has to move it back to
    // the first one.
    addMessage();
    addSignalDirect(other, kUnsignedInt8, 0);
    // The second signal is the target, because row 1 cannot be mistaken for a selection that
    // merely falls on the first row.
    const CanTransmitSignal target = addSignalDirect(other, kUnsignedInt8, 1);
    pick(*tx_->portPanel()->portSelector(), "Port 1");
    addMessage();
    // By now the page, the port, the message and the signal row all differ from the target's, and
    // one call has to put all four right.
    ASSERT_TRUE(tab_->showPageByKey(u"can_rx"));

    ASSERT_TRUE(tab_->navigateTo(target.item()));
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_tx");
    EXPECT_EQ(tx_->portPanel()->portIndex(), 1);
    EXPECT_TRUE(tx_->currentMessage().sameMessage(other));
    EXPECT_EQ(tx_->currentSignalRow(), 1);
    // The message itself, and a node that is neither.
    selectMessages({});
    // Asked of the page directly this time. The selection was emptied before, so a current message
    // can come from this call alone.
    EXPECT_TRUE(tx_->navigateTo(other.item()));
    EXPECT_TRUE(tx_->currentMessage().sameMessage(other));
    // False tells the caller that the node is not shown here; an empty item gets the same answer
    // and does no harm.
    EXPECT_FALSE(tx_->navigateTo(setup().rootItem()));
    EXPECT_FALSE(tx_->navigateTo({}));
}

TEST_F(CanTransmitTabTest, TheTabIsHiddenOnADisplayThatSendsNothing)
{
    open();
    gw::TabControl* tabs = tab_->tabs();
    // The tab is named by its window, so the key still finds it while the page is hidden.
    const gw::TabKey transmit = gw::TabKey::window(tx_);
    EXPECT_FALSE(tabs->isPageHidden(transmit));
    const std::shared_ptr<SetupModel> none = SetupModel::createNew(22);
    ASSERT_TRUE(none);
    // The case rests on this display type having no CAN transmit, so a change in the display table
    // stops it here with a clear cause.
    ASSERT_FALSE(none->displayTypeInfo().hasCanTransmit);
    tab_->setSetup(none);
    zarn::test::drainEvents();
    EXPECT_TRUE(tabs->isPageHidden(transmit));
    // The transmit page was the current one, so hiding it has to move the user to another page.
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_rx") << "the shown page went";
    EXPECT_FALSE(tab_->showPageByKey(u"can_tx"));
    EXPECT_FALSE(tab_->showPageByKey(u"CAN_TX")) << "keys compare exactly";
    tab_->setSetup(nullptr);
    EXPECT_TRUE(tabs->isPageHidden(transmit)) << "no setup keeps the state";
    // The frame's own setup goes back before the local one is released at the end of the case.
    tab_->setSetup(mainFrame_->setup());
    zarn::test::drainEvents();
    EXPECT_FALSE(tabs->isPageHidden(transmit));
    EXPECT_TRUE(tab_->showPageByKey(u"can_tx"));
    EXPECT_TRUE(tx_->gpsiButton()->IsShown()) << "the demo display has the GPS receiver";
}

// The GPSi templates: what each message carries, in one step.
TEST_F(CanTransmitTabTest, AddGpsiPutsThreeMessagesOnThePortInOneStep)
{
    open();
    ASSERT_TRUE(tx_->gpsiButton()->IsShown());
    ASSERT_TRUE(tx_->gpsiButton()->IsEnabled());
    // Taken right before the press: three messages with thirteen signals between them must raise
    // it by one.
    const size_t start = history().entryCount();
    press(*tx_->gpsiButton());
    ASSERT_EQ(history().entryCount(), start + 1);
    EXPECT_EQ(lastStep(), "Add GPSi to CAN transmit on Port 1");
    ASSERT_EQ(names(), (std::vector<std::string>{"GPSi Position Tx1", "GPSi Orientation Tx1", "GPSi Date Time Tx1"}));

    // One expected signal, with the values in the order the table below writes them.
    struct Signal {
        const char* source;
        uint16_t type;
        uint16_t position;
        double multiplier;
        double offset;
        const char* units;
    };
    // One expected message. The identifier is kept twice, as the stored number and as the text the
    // grid shows with the hex setting on.
    struct Message {
        zarn::CanId id;
        const char* idText;
        std::vector<Signal> signals;
    };
    // The rows follow the order of the names checked above. In the date and time message byte 4
    // carries no signal: the day is the single byte 3 and the hours start at 5. The year has an
    // offset of 2000 because the number itself would not fit one byte.
    const Message expected[] = {
        {0x0A0000 | zarn::kCanIdExtended,
         "0x000A0000",
         {{"GPSi_Latitude", 34, 0, 1.0, 0.0, "angle:deg"}, {"GPSi_Longitude", 34, 4, 1.0, 0.0, "angle:deg"}}},
        {0x0A0001 | zarn::kCanIdExtended,
         "0x000A0001",
         {{"GPSi_Speed", 6, 0, 0.01, 0.0, "speed:mph"},
          {"GPSi_Altitude", 8, 2, 1.0, 0.0, "distance:ft"},
          {"GPSi_Course", 6, 4, 0.01, 0.0, "angle:deg"},
          {"GPSi_SatelliteCount", 11, 6, 1.0, 0.0, ""}}},
        {0x0A0002 | zarn::kCanIdExtended,
         "0x000A0002",
         {{"GPSi_Valid", 11, 0, 1.0, 0.0, ""},
          {"GPSi_YearUTC", 11, 1, 1.0, 2000.0, ""},
          {"GPSi_MonthUTC", 11, 2, 1.0, 0.0, ""},
          {"GPSi_DayUTC", 11, 3, 1.0, 0.0, "time:day"},
          {"GPSi_HoursUTC", 11, 5, 1.0, 0.0, "time:hours"},
          {"GPSi_MinutesUTC", 11, 6, 1.0, 0.0, "time:min"},
          {"GPSi_SecondsUTC", 11, 7, 1.0, 0.0, "time:s"}}},
    };
    const int idColumn = idColumnIndex();
    ASSERT_GE(idColumn, 0);
    for (size_t m = 0; m < std::size(expected); ++m) {
        SCOPED_TRACE(m);
        const CanTransmitMsg message = tx_->messagesModel().rows()[m];
        EXPECT_EQ(message.canId(), expected[m].id) << "extended identifier";
        // Extended identifiers show eight hex digits without the flag; a standard one shows three,
        // as "0x1A0" in the hex case.
        EXPECT_EQ(zarn::toUtf8(tx_->messagesGrid()->cellText(int(m), idColumn)), expected[m].idText);
        EXPECT_EQ(message.rate(), 8) << "2 Hz";
        EXPECT_EQ(message.dlc(), 8);
        // The inner loop runs over the message's signals and indexes the table with the same
        // number, so the counts have to agree before it starts.
        ASSERT_EQ(message.signalCount(), expected[m].signals.size());
        for (uint16_t i = 0; i < message.signalCount(); ++i) {
            SCOPED_TRACE(expected[m].signals[i].source);
            const CanTransmitSignal signal(message.signalAt(i));
            EXPECT_EQ(zarn::toUtf8(signal.sourceChannelName()), expected[m].signals[i].source);
            EXPECT_EQ(signal.type(), expected[m].signals[i].type);
            EXPECT_EQ(signal.bytePosition(), expected[m].signals[i].position);
            // Compared exactly: the store has to give back the same double that the literal makes,
            // 0.01 included.
            EXPECT_EQ(signal.multiplier(), expected[m].signals[i].multiplier);
            EXPECT_EQ(signal.offset(), expected[m].signals[i].offset);
            EXPECT_EQ(zarn::toUtf8(signal.units().toString()), expected[m].signals[i].units);
        }
    }

    // One undo takes all three with their signals, one redo brings them back.
    undo();
    EXPECT_EQ(rows(), 0);
    // Looked up in the setup and not in the grid, so the message is gone from the store as well as
    // from the page.
    EXPECT_FALSE(setup().findItemNamed(TID_OUTPUT, zarn::String(u"GPSi Date Time Tx1")));
    redo();
    EXPECT_EQ(names(), (std::vector<std::string>{"GPSi Position Tx1", "GPSi Orientation Tx1", "GPSi Date Time Tx1"}));
    EXPECT_EQ(tx_->messagesModel().rows()[2].signalCount(), 7u);
}

// Names carry the port; a clash is looked for on the shown port only and
// reported, nothing added.
TEST_F(CanTransmitTabTest, AddGpsiReportsANameThePortAlreadyHas)
{
    open();
    // Port 2 gets its templates first, which shows the names ending in the shown port's number and
    // leaves Port 1 empty.
    pick(*tx_->portPanel()->portSelector(), "Port 2");
    press(*tx_->gpsiButton());
    EXPECT_EQ(names(), (std::vector<std::string>{"GPSi Position Tx2", "GPSi Orientation Tx2", "GPSi Date Time Tx2"}));
    pick(*tx_->portPanel()->portSelector(), "Port 1");
    ASSERT_EQ(rows(), 0);
    // A Tx1 name on port 2 does not stop port 1.
    press(*tx_->clearButton());

    struct Case {
        const char* existing;
    };
    // The clashing names belong to the second and third templates. A check made message by message
    // while adding would have put the first one in before noticing.
    const Case cases[] = {{"GPSi Orientation Tx1"}, {"GPSi Date Time Tx1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        CanTransmitMsg message = addMessage();
        {
            SetupUndoScope scope(setup(), zarn::String(u"name"));
            // A message from the Add button gets a name of its own, so the clash is made by
            // renaming it.
            message.setName(zarn::String(c.existing));
        }
        zarn::test::drainEvents();
        // Just the renamed message is on the port, which makes the same comparison after the press
        // meaningful.
        ASSERT_EQ(names(), (std::vector<std::string>{c.existing}));
        const size_t before = history().entryCount();
        press(*tx_->gpsiButton());
        EXPECT_EQ(takeReport(), std::string("\"") + c.existing + "\" already exists");
        EXPECT_EQ(history().entryCount(), before) << "no step";
        EXPECT_EQ(names(), (std::vector<std::string>{c.existing})) << "nothing added";
        // Empties the port for the next name, which would otherwise meet this one's leftovers.
        press(*tx_->clearButton());
    }

    // Another port's message of a Tx1 name is no clash for the port, but
    // channel names are the setup's: the store refuses the name, the text
    // says so and the whole step is taken back.
    pick(*tx_->portPanel()->portSelector(), "Port 2");
    // Takes the Tx2 templates away, so the renamed message is the one thing on Port 2.
    press(*tx_->clearButton());
    CanTransmitMsg other = addMessage();
    {
        SetupUndoScope scope(setup(), zarn::String(u"name"));
        other.setName(zarn::String(u"GPSi Position Tx1"));
    }
    pick(*tx_->portPanel()->portSelector(), "Port 1");
    const size_t before = history().entryCount();
    press(*tx_->gpsiButton());
    EXPECT_EQ(takeReport(), "A channel already exists called \"GPSi Position Tx1\"");
    EXPECT_EQ(history().entryCount(), before) << "no step";
    EXPECT_EQ(rows(), 0) << "no half-built message";
    // "CAN Tx1-1" is the name a new message on this port starts with. Finding it would mean that
    // one was created and stayed behind when its renaming was refused.
    EXPECT_FALSE(setup().findItemNamed(TID_OUTPUT, zarn::String(u"CAN Tx1-1")));
}

// Without the GPS receiver the button stays away and the command does nothing.
TEST_F(CanTransmitTabTest, AddGpsiNeedsTheGpsReceiver)
{
    open();
    // Held by the case while the tab shows it; the frame's setup is put back at the end, before
    // this one is released.
    const std::shared_ptr<SetupModel> other = SetupModel::createNew(21);
    ASSERT_TRUE(other);
    ASSERT_FALSE(other->displayTypeInfo().hasUbloxGPS);
    // The display does send CAN, so the page stays and the missing button is due to the receiver
    // alone.
    ASSERT_TRUE(other->displayTypeInfo().hasCanTransmit);
    tab_->setSetup(other);
    zarn::test::drainEvents();
    EXPECT_FALSE(tx_->gpsiButton()->IsShown());
    EXPECT_FALSE(tx_->gpsiButton()->IsEnabled());
    // Called directly, since a hidden and disabled button cannot be pressed. The command has to
    // check for the receiver itself.
    tx_->onAddGpsi();
    zarn::test::drainEvents();
    EXPECT_EQ(tx_->messagesModel().rowCount(), 0);
    tab_->setSetup(mainFrame_->setup());
    zarn::test::drainEvents();
    EXPECT_TRUE(tx_->gpsiButton()->IsShown());
}

TEST_F(CanTransmitTabTest, TheHexSwitchIsSharedWithTheReceivePage)
{
    open();
    CanTransmitMsg message = addMessage();
    {
        SetupUndoScope scope(setup(), zarn::String(u"id"));
        // A standard identifier whose two spellings differ: 0x1A0 is 256 + 160 = 416.
        message.setCanId(0x1A0);
    }
    zarn::test::drainEvents();
    const int idColumn = idColumnIndex();
    ASSERT_GE(idColumn, 0);
    // The case starts from hex on, and its second click brings the shared setting back to that.
    ASSERT_TRUE(tx_->hexBox()->GetValue());
    EXPECT_EQ(zarn::toUtf8(tx_->messagesGrid()->cellText(0, idColumn)), "0x1A0");
    clickBox(*tx_->hexBox());
    EXPECT_FALSE(tx_->hexBox()->GetValue());
    EXPECT_FALSE(tab_->receiveTab()->hexBox()->GetValue()) << "the receive page follows";
    EXPECT_EQ(zarn::toUtf8(tx_->messagesGrid()->cellText(0, idColumn)), "416");
    // Clicked on the receive page while the transmit page is shown, so the setting has to reach
    // both boxes from either side.
    clickBox(*tab_->receiveTab()->hexBox());
    EXPECT_TRUE(tx_->hexBox()->GetValue()) << "and the other way";
    EXPECT_EQ(zarn::toUtf8(tx_->messagesGrid()->cellText(0, idColumn)), "0x1A0");
}

TEST_F(CanTransmitTabTest, ABurstRefreshesOnceAndValueChangesKeepTheRows)
{
    open();
    CanTransmitMsg message = addMessage();
    addMessage();
    addSignalDirect(message, kUnsignedInt8, 0);
    selectMessages({0});
    selectSignal(0);
    // Read after both selections have been drained, so their own refreshes are not counted.
    const int before = tx_->refreshCount();
    // Four separate changes with no events handled between them. The refresh is deferred, so all
    // four are waiting when it runs, and it reads the last rate, 6.
    for (const uint8_t rate : {3, 4, 5, 6})
        message.setRate(rate);
    zarn::test::drainEvents();
    EXPECT_EQ(tx_->refreshCount(), before + 1);
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(tx_->messagesModel().rows()[0].rate(), 6);
    EXPECT_TRUE(tx_->currentMessage().sameMessage(message)) << "the selection stays";
    EXPECT_EQ(tx_->currentSignalRow(), 0);
    // Draining once more must not raise the count, or a refresh would be setting off the next one.
    const int idle = tx_->refreshCount();
    zarn::test::drainEvents();
    EXPECT_EQ(tx_->refreshCount(), idle) << "nothing changed, nothing to do";
}

TEST_F(CanTransmitTabTest, TheProgramFromTheStripThroughAScaledSignalToUndoAndRedo)
{
    // Declared first and so released last, after the clicks of the case are done.
    const zarn::test::UiInputLock lock;
    openCanPageFromStrip();
    ASSERT_FALSE(HasFatalFailure());
    // This case does not use open(), as it gets to the page by the strip and the tab like a user,
    // so it sets the pointer itself.
    tx_ = tab_->transmitTab();
    // The user clicks the "CAN Transmit" tab.
    clickPageTab(tx_);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_tx");
    clearAll();
    const size_t start = history().entryCount();

    const CanTransmitMsg message = addMessage();
    ASSERT_TRUE(message.isValid());
    Channel* source = channelList(can::CanTransmitSignalsModelTraits::kChannelFilter).get(0);
    ASSERT_NE(source, nullptr);
    const zarn::GuardedPtr<Channel> chosen(source);
    addSignalThroughDialog([&](can::AddCanTransmitSignalDialog& dialog) { dialog.selectChannel(chosen); }, wxID_OK);
    ASSERT_EQ(tx_->signalsModel().rowCount(), 1);
    CanTransmitSignal signal(tx_->signalsModel().itemAt(0));
    // One call makes one step, although it also creates the hidden scaling channel that sits
    // between the source and the signal.
    signal.setMultiplier(0.5);
    zarn::test::drainEvents();
    // Searches the setup anew at each call, because undo takes the channel away and redo brings it
    // back.
    const auto scaling = [&] { return setup().findItemNamed(TID_OUTPUT, zarn::String(u"__cantx_signal_1")); };
    EXPECT_TRUE(scaling()) << "the hidden scaling channel";
    EXPECT_EQ(CanTransmitSignal(tx_->signalsModel().itemAt(0)).sourceChannelName(), source->name())
        << "the scaling channel's input is the source";
    // The message, the signal and the multiplier with its scaling channel: three steps, which the
    // three undos below take back one by one in reverse.
    EXPECT_EQ(history().entryCount(), start + 3);

    undo();
    EXPECT_FALSE(scaling());
    ASSERT_EQ(tx_->signalsModel().rowCount(), 1);
    // A multiplier of 1.0 needs no scaling channel, and the signal is back to the source directly.
    EXPECT_EQ(CanTransmitSignal(tx_->signalsModel().itemAt(0)).multiplier(), 1.0);
    undo();
    EXPECT_EQ(tx_->signalsModel().rowCount(), 0);
    undo();
    EXPECT_EQ(tx_->messagesModel().rowCount(), 0);
    redo();
    redo();
    redo();
    ASSERT_EQ(tx_->messagesModel().rowCount(), 1);
    // The message is selected explicitly, so the signals below do not depend on what the grid
    // selects after a redo.
    selectMessages({0});
    ASSERT_EQ(tx_->signalsModel().rowCount(), 1);
    // A fresh handle is made from the model instead of using the earlier one, whose signal was
    // removed and brought back in between.
    EXPECT_EQ(CanTransmitSignal(tx_->signalsModel().itemAt(0)).multiplier(), 0.5);
    EXPECT_TRUE(scaling());
}

// Pictures of the page: empty, a message with its signals and layout, and a CAN FD message.
class CanTransmitTabPictureTest : public CanTransmitTabTest, public testing::WithParamInterface<bool> {
protected:
    // Wide enough for the signals' columns beside the messages.
    CanTransmitTabPictureTest() : dark_(GetParam()) { frameSize_ = wxSize(1400, 700); }
    // The order matters: the tab goes back to the frame's setup, the base closes the page, and the
    // case's own setup is released last. Both checks cover a case that stopped early, before the
    // tab or the second setup existed.
    void TearDown() override
    {
        if (tab_ != nullptr && own_)
            tab_->setSetup(mainFrame_->setup());
        CanTransmitTabTest::TearDown();
        own_.reset();
    }
    // Set in the constructor, which the test framework runs before SetUp, so the theme is in place
    // for windows created from there on. It ends with the fixture, after TearDown.
    zarn::test::ScopedTheme dark_;
    // The CAN FD setup shown for the last picture. It is a member and not a local, so it is still
    // alive when TearDown takes it off the tab, even after a failed assertion.
    std::shared_ptr<SetupModel> own_;
};

TEST_P(CanTransmitTabPictureTest, EachState)
{
    open();
    // Each theme writes files of its own name, so one run does not replace the pictures of the
    // other.
    const std::string theme = GetParam() ? "-dark" : "";
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanTransmitTab-empty" + theme));

    CanTransmitMsg message = addMessage();
    addMessage();
    addSignalDirect(message, kSignedInt16Be, 0);
    addSignalDirect(message, kUnsignedInt16Le, 2);
    addSignalDirect(message, kUnsignedInt8, 4);
    selectMessages({0});
    selectSignal(1);
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanTransmitTab-message" + theme));

    // The GPS receiver's templates on port 2, the date and time message shown.
    pick(*tx_->portPanel()->portSelector(), "Port 2");
    press(*tx_->gpsiButton());
    ASSERT_EQ(rows(), 3);
    selectMessages({2});
    // Row 4 of the date and time message is the hours signal, the first one behind the unused
    // byte.
    selectSignal(4);
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanTransmitTab-gpsi" + theme));
    pick(*tx_->portPanel()->portSelector(), "Port 1");

    // A CAN FD display: its port at a data rate takes the FD and BRS columns,
    // the user's widths staying.
    own_ = SetupModel::createDefault(21);
    ASSERT_TRUE(own_);
    ASSERT_TRUE(own_->displayTypeInfo().hasCANFD);
    tab_->setSetup(own_);
    zarn::test::drainEvents();
    // The count before the port has a data rate, to compare with the eight columns after it: six
    // plus FD and BRS.
    ASSERT_EQ(tx_->messagesModel().traits().columns.size(), 6u);
    // An odd width that no default is likely to have, so finding it again after the columns
    // changed means it was kept.
    tx_->messagesGrid()->setColWidth(1, 171);
    // Written straight to the second setup on port index 0, without the page's Add button.
    CanTransmitMsg fd = CanTransmitMsg::createOnPort(*own_, {}, 0);
    {
        SetupUndoScope scope(*own_, zarn::String(u"fd"));
        can::CanPortSettings(*own_, 0).setDataBitRate(2000000);
        fd.setCanFd(true);
        // Sixteen bytes are more than a classic frame holds, which makes room for the signal at
        // byte 10.
        fd.setDlc(16);
    }
    zarn::test::drainEvents();
    CanTransmitMsg::createOnPort(*own_, {}, 0);
    zarn::test::drainEvents();
    EXPECT_EQ(tx_->messagesModel().traits().columns.size(), 8u);
    EXPECT_EQ(tx_->messagesGrid()->columnAxis().itemSize(1), 171);
    selectMessages({0});
    // The second signal fills bytes 10 and 11, beyond the eight of a classic frame, so the picture
    // shows the longer layout.
    for (const auto& [type, position] : {std::pair<uint16_t, uint16_t>{kSignedInt16Be, 0}, {kUnsignedInt16Le, 10}}) {
        // The scope is opened on own_, the setup that these signals belong to, with one step for
        // each signal.
        SetupUndoScope scope(*own_, zarn::String(u"signal"));
        CanTransmitSignal signal(fd.insertSignal(-1));
        signal.setType(type);
        signal.setBytePosition(position);
    }
    zarn::test::drainEvents();
    selectSignal(1);
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanTransmitTab-canfd" + theme));
}

// False gives the light pictures and true the dark ones with "-dark" in their names.
INSTANTIATE_TEST_SUITE_P(Themes, CanTransmitTabPictureTest, testing::Values(false, true));

} // namespace
} // namespace cantab_program_test
