// The notification page driven as a user would: the messages grid with Add
// and Remove, the slot repair on the first refresh, the three time edits,
// the input cells, one labelled step each, and pictures in both themes.

#include "InputPagesSupport.h"
#include "../model/NotificationDocument.h"

#include <channels/pages/LogicEditorPageNotification.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

#include <cmath>
#include <string>
#include <vector>

using zarn::ModelIndex;

namespace notificationpage_test {

using channeltest::numberedSlots;
using inputpages_test::InputPageTest;

// Fixture for the notification page. openPage() builds a document, binds a new page to the channel
// "Warn" and shows it. The tests then compare three things that have to agree: the rows the grid
// displays (shown), the input slots stored under the channel's item (slotsOf) and the number of
// undo steps (history.position()).
class LogicEditorPageNotificationTest : public InputPageTest {
protected:
    // An empty list normally stands for one slot per message, 0 up to messages - 1. Pass full =
    // false to really get no slots: openPage(2, {}, false) gives two messages without a slot,
    // while openPage(2) gives slots 0 and 1.
    channels::LogicEditorPageNotification& openPage(int messages = 5, std::vector<int> slots = {}, bool full = true)
    {
        if (full && slots.empty())
            slots = numberedSlots(messages);
        open([&](channeltest::FileBuilder& f) { channeltest::notificationDocument(f, messages, slots); });
        return bind(u"Warn");
    }
    channels::LogicEditorPageNotification& bind(const char16_t* name)
    {
        // The frame is the page's parent, so wxWidgets deletes the page together with the frame
        // and nothing here deletes it.
        page_ = new channels::LogicEditorPageNotification(makeFrame());
        page_->setChannel(pick(name));
        show(*page_);
        return *page_;
    }
    zarn::RCPtr<SetupItem> channelItem(const char16_t* name = u"Warn")
    {
        return unified(name).primaryChannel()->item();
    }
    // Each row as the grid shows it, "label:input".
    std::vector<std::string> shown() const
    {
        // Column 1 holds the label and column 0 the input, so the text swaps the grid's order. A
        // message with neither reads ":", and one with a label but no input reads "M1:".
        const zarn::Model& grid = *page_->messageEditor().grid()->model();
        std::vector<std::string> out;
        for (int row = 0; row < grid.rowCount(ModelIndex::invalid()); ++row)
            out.push_back(zarn::toUtf8(grid.text(ModelIndex(row, 1), zarn::kDisplayRole)) + ":" +
                          zarn::toUtf8(grid.text(ModelIndex(row, 0), zarn::kDisplayRole)));
        return out;
    }
    std::vector<std::string> slotsOf(const char16_t* name = u"Warn")
    {
        return channeltest::slotsOf(channelItem(name));
    }
    void select(std::initializer_list<int> list) { page_->messageEditor().grid()->setBaseSelection(rows(list)); }
    std::vector<int> selectedRows() const { return page_->messageEditor().grid()->selection().uniqueRows(); }
    // Selecting everything first makes the new text replace the old instead of being inserted into
    // it. The transfer has to come last, since it reads the finished text.
    static void type(zarn::gui::wx::DoubleEdit& edit, const char* text)
    {
        edit.SelectAll();
        edit.WriteText(text);
        edit.TransferDataFromWindow();
    }
    double stored(uint16_t vid)
    {
        // The -1 remains when the sensor has no value for the id, which tells an absent time from
        // a stored 0.
        double value = -1.0;
        unified(u"Warn").sensor()->getValueTP<double>(vid, &value);
        return value;
    }

    // Not owned. Once the frame is destroyed and its events are drained this pointer dangles,
    // until bind() or a test sets it to a new page.
    channels::LogicEditorPageNotification* page_ = nullptr;
};

TEST_F(LogicEditorPageNotificationTest, ShowsTheMessagesAndTimesAndRecordsNothing)
{
    openPage(3);
    EXPECT_EQ(shown(), (std::vector<std::string>{"M0:Speed", "M1:Oil", "M2:Gear"}));
    const zarn::Model& grid = *page_->messageEditor().grid()->model();
    EXPECT_EQ(grid.columnHeaderText(0, ModelIndex::invalid()), zarn::String(u"Input"));
    EXPECT_EQ(grid.columnHeaderText(3, ModelIndex::invalid()), zarn::String(u"Label Input Format"));
    EXPECT_DOUBLE_EQ(page_->onTimeEdit()->getValue(), 1.5);
    // No VID_OFF_TIME: 0.
    EXPECT_DOUBLE_EQ(page_->offTimeEdit()->getValue(), 0.0);
    EXPECT_DOUBLE_EQ(page_->offTime(), 0.0);
    EXPECT_DOUBLE_EQ(page_->minOnTimeEdit()->getValue(), 0.25);
    // A consistent document: showing it is no step.
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(slotsOf(), (std::vector<std::string>{"0=Speed", "1=Oil", "2=Gear"}));

    namespace gw = zarn::gui::wx;
    EXPECT_EQ(gw::queryHelpId(page_->messageEditor().grid()), "LogicEditorPageNotification/conditionGrid");
    EXPECT_EQ(gw::queryHelpId(page_->onTimeEdit()), "LogicEditorPageNotification/editOnTime");
    EXPECT_EQ(gw::queryHelpId(page_->offTimeEdit()), "LogicEditorPageNotification/editOffTime");
    EXPECT_EQ(gw::queryHelpId(page_->minOnTimeEdit()), "LogicEditorPageNotification/editMinOnTime");
    // The columns' tips come with the program's help texts.
    for (int column = 0; column < 4; ++column) {
        const std::string key = page_->messagesModel().traits().helpEntry(column);
        EXPECT_FALSE(gw::HelpIdRegistry::instance().find(key).tip.empty()) << key;
    }
}

TEST_F(LogicEditorPageNotificationTest, UnboundOrWithoutSensorThePageShowsNothingAndWritesNothing)
{
    openPage(3);
    // The cast gives both list elements the type const char16_t*; a bare nullptr would have its
    // own type and the list could not be deduced. The page was bound to "Warn" before, so the
    // empty grid also shows that the earlier rows are cleared.
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"Bare"}) {
        page_->setChannel(name ? pick(name) : zarn::GuardedPtr<Channel>());
        EXPECT_TRUE(shown().empty());
        EXPECT_DOUBLE_EQ(page_->onTimeEdit()->getValue(), 0.0);
        page_->onAddMessage();
        page_->removeMessages();
        type(*page_->onTimeEdit(), "4");
        // One check covers all three attempts above: adding, removing and typing a time must each
        // leave the history empty.
        EXPECT_EQ(history.position(), 0);
    }
}

TEST_F(LogicEditorPageNotificationTest, ANewNotificationChannelStartsWithOneEmptyMessageAndSlotZero)
{
    openPage(1);
    ASSERT_TRUE(model->addChannel(9, zarn::String(u"Note")).lock());
    // Adding the channel is itself a step, so the count is 1 before the page sees the channel.
    // Binding must leave it there.
    ASSERT_EQ(history.position(), 1);
    page_->setChannel(pick(u"Note"));
    EXPECT_EQ(shown(), std::vector<std::string>{":"});
    EXPECT_EQ(page_->messagesModel().text(ModelIndex(0, 3), zarn::kDisplayRole), zarn::String());
    EXPECT_EQ(slotsOf(u"Note"), std::vector<std::string>{"0=-"});
    // Nothing to repair: the add stays the last step.
    EXPECT_EQ(history.position(), 1);
}

TEST_F(LogicEditorPageNotificationTest, AddAppendsAMessageWithItsSlotAndSelectsIt)
{
    openPage(3);
    // Row 0 is selected beforehand so that the selection of row 3 afterwards can only come from
    // the add.
    select({0});
    page_->messageEditor().button(zarn::gui::wx::GenericModelEditor::Add)->clicked().emit();
    EXPECT_EQ(shown(), (std::vector<std::string>{"M0:Speed", "M1:Oil", "M2:Gear", ":"}));
    EXPECT_EQ(slotsOf(), (std::vector<std::string>{"0=Speed", "1=Oil", "2=Gear", "3=-"}));
    EXPECT_EQ(selectedRows(), std::vector<int>{3});
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Add notification message (Warn)");
    // A single undo must take back both the message and its slot, as the two were added in one
    // step.
    history.undo();
    EXPECT_EQ(shown(), (std::vector<std::string>{"M0:Speed", "M1:Oil", "M2:Gear"}));
    EXPECT_EQ(slotsOf(), (std::vector<std::string>{"0=Speed", "1=Oil", "2=Gear"}));
}

TEST_F(LogicEditorPageNotificationTest, RemoveTakesMessagesAndSlotsAndSelectsTheNextRow)
{
    struct Case {
        const char* what;
        // An initializer_list only refers to its elements. They live as long as the plain array of
        // cases that is initialised from them; copied into a std::vector<Case>, the lists would
        // dangle once the initialisation is over.
        std::initializer_list<int> selected;
        std::vector<std::string> rows;
        std::vector<std::string> slots;
        // The expected row is the one that followed the last removed row, held to the last
        // remaining row. Removing 2 and 3 of five moves old row 4 to 2. Removing 0 and 4 would
        // give 4 + 1 - 2 = 3, but only three rows remain, so it is 2. With all rows gone nothing
        // is selected.
        std::vector<int> selectedAfter;
    };
    const Case cases[] = {
        {"rows 2 and 3", {2, 3}, {"M0:Speed", "M1:Oil", "M4:Speed"}, {"0=Speed", "1=Oil", "2=Speed"}, {2}},
        {"the last two", {3, 4}, {"M0:Speed", "M1:Oil", "M2:Gear"}, {"0=Speed", "1=Oil", "2=Gear"}, {2}},
        {"the first", {0}, {"M1:Oil", "M2:Gear", "M3:Fuel", "M4:Speed"}, {"0=Oil", "1=Gear", "2=Fuel", "3=Speed"},
         {0}},
        {"first and last", {4, 0}, {"M1:Oil", "M2:Gear", "M3:Fuel"}, {"0=Oil", "1=Gear", "2=Fuel"}, {2}},
        {"all", {0, 1, 2, 3, 4}, {}, {}, {}},
    };
    const std::vector<std::string> start{"M0:Speed", "M1:Oil", "M2:Gear", "M3:Fuel", "M4:Speed"};
    for (const Case& c : cases) {
        openPage(5);
        ASSERT_EQ(shown(), start);
        select(c.selected);
        page_->messageEditor().button(zarn::gui::wx::GenericModelEditor::Remove)->clicked().emit();
        EXPECT_EQ(shown(), c.rows) << c.what;
        EXPECT_EQ(slotsOf(), c.slots) << c.what;
        EXPECT_EQ(selectedRows(), c.selectedAfter) << c.what;
        EXPECT_EQ(history.position(), 1) << c.what;
        EXPECT_EQ(lastStep(), "Remove logic condition(s) (Warn)") << c.what;
        // Besides testing the undo, this returns the history to 0. The next case counts on that
        // when it expects position 1.
        history.undo();
        EXPECT_EQ(shown(), start) << c.what;
        EXPECT_EQ(slotsOf(), (std::vector<std::string>{"0=Speed", "1=Oil", "2=Gear", "3=Fuel", "4=Speed"})) << c.what;
        // Each case gets a fresh fixture. The closing SetUp() pairs with the TearDown() that
        // GoogleTest runs after the test body, so the order of the two calls matters.
        TearDown();
        SetUp();
    }
}

TEST_F(LogicEditorPageNotificationTest, TheGridsDeleteRemovesThroughThePageAndNoSelectionRemovesNothing)
{
    openPage(3);
    page_->messageEditor().grid()->clearSelection();
    page_->removeMessages();
    EXPECT_EQ(history.position(), 0);
    select({1});
    // Calls the model directly instead of pressing Remove. That the slots shrink along with the
    // rows, Gear moving from slot 2 to slot 1, shows that this route does more than delete the
    // message.
    EXPECT_TRUE(page_->messagesModel().removeRows(page_->messageEditor().grid()->selection()));
    EXPECT_EQ(shown(), (std::vector<std::string>{"M0:Speed", "M2:Gear"}));
    EXPECT_EQ(slotsOf(), (std::vector<std::string>{"0=Speed", "1=Gear"}));
    EXPECT_EQ(history.position(), 1);
}

TEST_F(LogicEditorPageNotificationTest, TheFirstRefreshRepairsTheSlotsInOneStep)
{
    struct Case {
        const char* what;
        int messages;
        // The indices of the slots in the order they are written, which may have gaps, repeats or
        // surplus entries. Repair matches by index and not by position: with {0, 2} for three
        // messages, Gear stays in slot 2 and an empty slot 1 is put in between.
        std::vector<int> slots;
        std::vector<std::string> repaired;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"missing", 3, {0, 2}, {"0=Speed", "1=-", "2=Gear"}, {"M0:Speed", "M1:", "M2:Gear"}},
        {"none at all", 2, {}, {"0=-", "1=-"}, {"M0:", "M1:"}},
        {"duplicated", 3, {0, 1, 1, 2}, {"0=Speed", "1=Oil", "2=Gear"}, {"M0:Speed", "M1:Oil", "M2:Gear"}},
        {"out of order", 3, {2, 0, 1}, {"0=Speed", "1=Oil", "2=Gear"}, {"M0:Speed", "M1:Oil", "M2:Gear"}},
        {"too many", 2, {0, 1, 2, 3}, {"0=Speed", "1=Oil"}, {"M0:Speed", "M1:Oil"}},
    };
    for (const Case& c : cases) {
        // The history outlives the documents of the cases.
        const int before = history.position();
        // full = false keeps the empty list of "none at all" empty; otherwise it would be filled
        // with consistent slots and there would be nothing to repair.
        openPage(c.messages, c.slots, false);
        EXPECT_EQ(slotsOf(), c.repaired) << c.what;
        EXPECT_EQ(shown(), c.rows) << c.what;
        // Counted from the position before the case, because these cases are not undone and the
        // steps add up from one to the next.
        EXPECT_EQ(history.position(), before + 1) << c.what;
        EXPECT_EQ(lastStep(), "Validate warning message setup (Warn)") << c.what;
        // Binding again finds nothing to repair.
        page_->setChannel(pick(u"Warn"));
        EXPECT_EQ(history.position(), before + 1) << c.what;
        TearDown();
        SetUp();
    }
}

TEST_F(LogicEditorPageNotificationTest, TheSlotRepairRefusesToRunOutsideAStep)
{
    openPage(2);
    try {
        page_->syncMessageSlots();
        // Without this the test would pass when nothing is thrown.
        ADD_FAILURE() << "no refusal";
    } catch (const zarn::InternalException& refused) {
        EXPECT_EQ(refused.message(), zarn::String(u"Active undo scope expected."));
    }
    {
        // Inside a scope the call is accepted. The slots of this document are already consistent,
        // so the scope closes without a change and leaves no step behind.
        SetupUndoScope scope(channelItem(), zarn::String(u"Outer step"));
        page_->syncMessageSlots();
    }
    EXPECT_EQ(history.position(), 0);
}

TEST_F(LogicEditorPageNotificationTest, ASharedSensorIsCopiedForTheChannelInTheRefreshsStep)
{
    open([](channeltest::FileBuilder& f) {
        channeltest::notificationDocument(f, 2, {0, 1});
        f.output("Warn Too");
        f.link("Warn Too", 65, "warn messages");
    });
    // Has to be read before binding, because afterwards "Warn" refers to its own copy and the
    // shared sensor could no longer be reached through it.
    const zarn::RCPtr<SetupItem> shared = unified(u"Warn").sensor();
    bind(u"Warn");
    const zarn::RCPtr<SetupItem> own = unified(u"Warn").sensor();
    ASSERT_TRUE(own);
    EXPECT_NE(own.get(), shared.get());
    EXPECT_EQ(page_->sensorItem().get(), own.get());
    EXPECT_EQ(unified(u"Warn Too").sensor().get(), shared.get());
    EXPECT_EQ(shown(), (std::vector<std::string>{"M0:Speed", "M1:Oil"}));
    EXPECT_EQ(history.position(), 1);
    // Messages added now go to the copy only.
    page_->onAddMessage();
    // Groups under the sensor are the messages, whereas groups under the channel's item are the
    // slots. The copy goes from two messages to three and the shared sensor keeps its two.
    EXPECT_EQ(own->itemCount(TID_GROUP), 3);
    EXPECT_EQ(shared->itemCount(TID_GROUP), 2);
}

TEST_F(LogicEditorPageNotificationTest, TheTimeEditsStoreWholeMillisecondsInThirtyTwoBits)
{
    struct Case {
        const char* typed;
        // Index into vids, labels and edits below, which must therefore keep the same order: on
        // time, off time, minimum on time.
        int edit;
        double stored;
        double shown;
    };
    // Seconds are typed and milliseconds stored, so 2.5 becomes 2500. The case 1.005 matters
    // because its binary product with 1000 lands just below 1005, and plain truncation would store
    // 1004. The largest time is 2^32 - 1 ms, which 5000000 s, or 5000000000 ms, exceeds.
    const Case cases[] = {
        {"2.5", 0, 2500.0, 2.5},
        {"1.005", 1, 1005.0, 1.005},
        {"-3", 0, 0.0, 0.0},
        // Past 32 bits: kept at the largest time, not wrapped.
        {"5000000", 2, 4294967295.0, 4294967.295},
        {"4294967.295", 1, 4294967295.0, 4294967.295},
    };
    const uint16_t vids[] = {VID_ON_TIME, VID_OFF_TIME, VID_MIN};
    const char* const labels[] = {"Set notification message 'on time' (Warn)",
                                  "Set notification message 'off time' (Warn)",
                                  "Set notification message 'min on time' (Warn)"};
    openPage(2);
    zarn::gui::wx::DoubleEdit* edits[] = {page_->onTimeEdit(), page_->offTimeEdit(), page_->minOnTimeEdit()};
    for (const Case& c : cases) {
        const double before = stored(vids[c.edit]);
        const int position = history.position();
        type(*edits[c.edit], c.typed);
        EXPECT_DOUBLE_EQ(stored(vids[c.edit]), c.stored) << c.typed;
        EXPECT_DOUBLE_EQ(edits[c.edit]->getValue(), c.shown) << c.typed;
        EXPECT_EQ(history.position(), position + 1) << c.typed;
        EXPECT_EQ(lastStep(), labels[c.edit]) << c.typed;
        history.undo();
        EXPECT_DOUBLE_EQ(stored(vids[c.edit]), before) << c.typed;
        // A time that was absent before the edit, read as -1, shows as 0 again after the undo; a
        // stored 1500 shows as 1.5.
        EXPECT_DOUBLE_EQ(edits[c.edit]->getValue(), before < 0 ? 0.0 : before / 1000.0) << c.typed;
    }
    // onTime() returns milliseconds while the edit shows seconds. The 1500 is the document's
    // original value, back in place because every case was undone; the position of 0 checked below
    // rests on the same undos.
    EXPECT_DOUBLE_EQ(page_->onTime(), 1500.0);
    // The same time again is no step.
    type(*page_->onTimeEdit(), "1.5");
    EXPECT_EQ(history.position(), 0);

    using Page = channels::LogicEditorPageNotification;
    EXPECT_EQ(Page::storedMilliseconds(std::nan("")), 0.0);
    EXPECT_EQ(Page::storedMilliseconds(-0.5), 0.0);
    // Fractions of a millisecond are cut off and not rounded: 0.0019 s is 1.9 ms and gives 1.
    EXPECT_EQ(Page::storedMilliseconds(0.0019), 1.0);
    EXPECT_EQ(Page::storedMilliseconds(1e12), 4294967295.0);
}

TEST_F(LogicEditorPageNotificationTest, ChoosingAnInputRecordsOnlyRealChoices)
{
    openPage(3);
    channels::WarningMsgModelProxy& messages = page_->messagesModel();
    // Creates the cell's editor as the grid would, without opening it on screen. The cast gives
    // null for an editor of another kind, which the assertions after each call catch. Emitting
    // channelChanged then stands for the user's choice.
    const auto pickerOf = [&](int row, int column) {
        return dynamic_cast<channels::ChannelPicker*>(
            messages.createEditor(page_, messages, ModelIndex(row, column), zarn::Variant(), nullptr));
    };
    channels::ChannelPicker* input = pickerOf(0, 0);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->getChannel().get(), &unified(u"Speed"));
    // The notification channel itself: nothing.
    input->channelChanged.emit(pick(u"Warn"));
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(shown()[0], "M0:Speed");
    input->channelChanged.emit(pick(u"Gear"));
    EXPECT_EQ(shown()[0], "M0:Gear");
    EXPECT_EQ(lastStep(), "Set condition input channel");
    EXPECT_EQ(history.position(), 1);

    channels::ChannelPicker* label = pickerOf(1, 2);
    ASSERT_TRUE(label);
    label->channelChanged.emit(pick(u"Fuel"));
    EXPECT_EQ(zarn::toUtf8(messages.text(ModelIndex(1, 2), zarn::kDisplayRole)), "Fuel");
    EXPECT_EQ(history.position(), 2);

    // A message whose slot went behind the page's back shows empty inputs,
    // and choosing one for it sets nothing.
    {
        SetupUndoScope scope(channelItem(), zarn::String(u"Drop a slot"));
        // Removes only the slot with index 2 from the channel's item; the message M2 stays in the
        // sensor, so the two no longer match.
        channelItem()->item(TID_GROUP, 2)->remove();
    }
    // Delivers the pending change notifications so that the grid shows the removal. The slot is
    // not repaired here, and M2 keeps its label but loses its input.
    model->flushNodeNotifications();
    EXPECT_EQ(shown()[2], "M2:");
    // Taken after the drop, which is a step of its own, so that the comparison below measures the
    // choice alone.
    const int position = history.position();
    channels::ChannelPicker* orphan = pickerOf(2, 0);
    ASSERT_TRUE(orphan);
    orphan->channelChanged.emit(pick(u"Oil"));
    EXPECT_EQ(shown()[2], "M2:");
    EXPECT_EQ(history.position(), position);
    for (wxWindow* editor : std::initializer_list<wxWindow*>{input, label, orphan})
        editor->Destroy();
}

TEST_F(LogicEditorPageNotificationTest, TheGridStateIsKeptInTheUserSettings)
{
    openPage(2);
    frame_->Destroy();
    // The frame is on its way to deletion, so the fixture must not keep a pointer to it.
    frame_ = nullptr;
    // wxWidgets only queues the deletion of a top-level window. The events have to run before the
    // window is really gone and the settings can be checked for the saved state.
    zarn::test::drainEvents();
    EXPECT_FALSE(settings_.valueForKey(u"LogicEditorPageNotification/conditionEditor", zarn::Variant()).isNull());
}

TEST_F(LogicEditorPageNotificationTest, PicturesInBothThemes)
{
    open([](channeltest::FileBuilder& f) { channeltest::notificationDocument(f, 3, numberedSlots(3)); });
    for (const bool dark : {false, true}) {
        // Set before the page is created, so that the page is built under the theme it is pictured
        // in.
        const zarn::test::ScopedTheme theme(dark);
        page_ = new channels::LogicEditorPageNotification(makeFrame());
        page_->setChannel(pick(u"Warn"));
        show(*page_);
        select({1});
        pictures(*page_, dark ? "LogicEditorPageNotification-dark" : "LogicEditorPageNotification-light");
        // The frame goes, and its events are drained, while the theme is still in force. The next
        // round then builds a new page on the same document.
        frame_->Destroy();
        frame_ = nullptr;
        zarn::test::drainEvents();
    }
}

} // namespace notificationpage_test
