// The column sets of the logic, notification message, monitor and trip
// lists: what each cell shows, which rows can be ticked, and what an edit
// made through the cell editors writes.

#include "ChannelDocument.h"
#include "LedDocument.h"

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelModel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/LogicChannelsModelProxy.h>
#include <channels/model/MonitorChannelModel.h>
#include <channels/model/TidModel.h>
#include <channels/model/TripChannelModel.h>
#include <channels/model/WarningMsgModelProxy.h>

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;
using zarn::Variant;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;
using Leds = setupparts::LEDSetup;

// Walks the model's own column count, so comparing the result checks the number of columns as well
// as their titles.
std::vector<String> headers(const zarn::Model& model)
{
    std::vector<String> out;
    for (int column = 0; column < model.columnCount(ModelIndex::invalid()); ++column)
        out.push_back(model.columnHeaderText(column, ModelIndex::invalid()));
    return out;
}

// An LED part that keeps its triggers in memory; it has the LEDs asked for.
struct MemoryLeds : Leds {
    explicit MemoryLeds(bool left, bool right = true) : left(left), right(right) {}
    // Any id other than the right LED is answered with the left one's setting.
    bool hasOvkLed(OvkLedId led) const override { return led == OvkLedRight ? right : left; }
    bool isOvkLedTrigger(OvkLedId led, const setupparts::Channel& channel) const override
    {
        // Triggers are keyed by the LED and the channel's address, so two channels with the same
        // name would still be told apart.
        return triggers.contains({led, &channel});
    }
    bool setOvkLedTrigger(OvkLedId led, const setupparts::Channel& channel, bool on) override
    {
        if (on)
            triggers.insert({led, &channel});
        else
            triggers.erase({led, &channel});
        // Emitted on every call, even when the trigger already had that state, and the call then
        // reports success.
        changed.emit();
        return true;
    }
    bool left;
    bool right;
    // The addresses serve as keys and are not dereferenced, so a channel that has gone does no
    // harm here.
    std::set<std::pair<int, const setupparts::Channel*>> triggers;
};

// Reference 65 to an alarm item is what makes Flag a logic channel with check boxes. Speed has no
// such link and serves as the row that cannot be ticked. Flag is row 0 and Speed is row 1.
void logicDocument(FileBuilder& f)
{
    f.append(f.setupItem, TID_ALARM, "flag alarm");
    f.output("Flag");
    f.link("Flag", 65, "flag alarm");
    f.output("Speed");
}

using LogicChannelsModelProxyTest = ChannelDocumentTest;

TEST_F(LogicChannelsModelProxyTest, TheLedColumnsComeWithThePairOfAlarmLeds)
{
    open(logicDocument);
    MemoryLeds withLeft(true);
    MemoryLeds rightOnly(false);
    MemoryLeds leftOnly(true, false);
    struct Case {
        const char* what;
        Leds* leds;
        std::vector<String> headers;
    };
    // The cases run on one list, in this order. A part with just one of the two LEDs gives no LED
    // column at all, not a single one, and the last case shows that the two columns go away again.
    const std::vector<Case> cases{
        {"no LED part", nullptr, {u"Logic Channels"}},
        {"no left LED", &rightOnly, {u"Logic Channels"}},
        {"no right LED", &leftOnly, {u"Logic Channels"}},
        {"both LEDs", &withLeft, {u"Logic Channels", u"Left: Yellow", u"Right: Red"}},
        {"taken back", nullptr, {u"Logic Channels"}},
    };
    channels::LogicChannelsModelProxy list;
    list.setSource(channels->getFilterModel(ChannelKind::Output).get());
    int resets = 0;
    const zarn::SignalConnection counting = list.reset.connect([&] { ++resets; });
    for (const Case& c : cases) {
        resets = 0;
        list.setLedSetup(c.leds);
        EXPECT_EQ(headers(list), c.headers) << c.what;
        EXPECT_EQ(list.traits().helpEntry(0), "LogicChannelsModel/Name") << c.what;
        // Each call resets the list once, including the first, which sets no part on a list that
        // had none, and those that leave the columns as they were.
        EXPECT_EQ(resets, 1) << c.what;
    }
    EXPECT_EQ(list.text(ModelIndex(0, 0), zarn::kDisplayRole), u"Flag");
    EXPECT_EQ(list.text(ModelIndex(1, 0), zarn::kDisplayRole), u"Speed");
}

TEST_F(LogicChannelsModelProxyTest, OnlyAlarmChannelsCanBeTicked)
{
    open(logicDocument);
    MemoryLeds leds(true);
    channels::LogicChannelsModelProxy list;
    list.setSource(channels->getFilterModel(ChannelKind::Output).get());
    list.setLedSetup(&leds);
    ASSERT_EQ(list.columnCount(ModelIndex::invalid()), 3);
    EXPECT_EQ(list.traits().helpEntry(2), "LogicChannelsModel/RightRed");
    const ModelIndex flagLeft(0, 1), flagRight(0, 2), speedLeft(1, 1);
    EXPECT_EQ(list.flags(flagLeft), 0x24u);
    // The column alone does not make a cell tickable: Speed has the LED columns too, but its cells
    // carry no flags.
    EXPECT_EQ(list.flags(speedLeft), 0u);
    EXPECT_EQ(list.flags(ModelIndex(1, 2)), 0u);

    int refreshes = 0;
    const zarn::SignalConnection counting =
        list.selectionChanged.connect([&](const zarn::ModelSelection&, const zarn::Model*) { ++refreshes; });
    EXPECT_TRUE(list.setValue(flagLeft, zarn::kCheckStateRole, Variant(true)));
    EXPECT_EQ(list.value(flagLeft, zarn::kCheckStateRole).toBool(), true);
    // The two LEDs are separate triggers: ticking the left cell leaves the right one alone.
    EXPECT_EQ(list.value(flagRight, zarn::kCheckStateRole).toBool(), false);
    // At least one, not exactly one: the test asks that the view is told, not how many signals
    // that takes.
    EXPECT_GE(refreshes, 1);
    // A row without a check box is not toggled, whoever asks.
    EXPECT_FALSE(list.setValue(speedLeft, zarn::kCheckStateRole, Variant(true)));
    // The single trigger is Flag's from above, so the refused call on Speed did not reach the LED
    // part.
    EXPECT_EQ(leds.triggers.size(), 1u);
    EXPECT_TRUE(list.setValue(flagLeft, zarn::kCheckStateRole, Variant(false)));
    EXPECT_TRUE(leds.triggers.empty());

    // Once the part is taken back, its signal reaches the list no more.
    list.setLedSetup(nullptr);
    // Cleared after the part is taken back, because that call may itself signal. What is counted
    // from here comes from the old part alone.
    refreshes = 0;
    leds.changed.emit();
    EXPECT_EQ(refreshes, 0);
}

TEST_F(LogicChannelsModelProxyTest, AnLedPartThatDiesWhileShownIsLetGo)
{
    open(logicDocument);
    channels::LogicChannelsModelProxy list;
    list.setSource(channels->getFilterModel(ChannelKind::Output).get());
    {
        // The part dies at the end of this block while the list still has it set, with no
        // setLedSetup(nullptr) in between.
        MemoryLeds leds(true);
        list.setLedSetup(&leds);
        list.setValue(ModelIndex(0, 1), zarn::kCheckStateRole, Variant(true));
        EXPECT_TRUE(list.value(ModelIndex(0, 1), zarn::kCheckStateRole).toBool());
    }
    // The list notices the death by itself and holds no dangling pointer. Cells then read as
    // unticked and refuse a tick.
    EXPECT_EQ(list.ledSetup(), nullptr);
    EXPECT_FALSE(list.value(ModelIndex(0, 1), zarn::kCheckStateRole).toBool());
    EXPECT_FALSE(list.setValue(ModelIndex(0, 1), zarn::kCheckStateRole, Variant(true)));
}

TEST_F(LogicChannelsModelProxyTest, TheEmptyLedPartWritesNothingAndSaysSo)
{
    open(logicDocument);
    // The base class itself is used as a part here: it has no LEDs, and its write returns false
    // where MemoryLeds returns true.
    Leds empty;
    MemoryLeds leds(true);
    channels::LogicChannelsModelProxy list;
    list.setSource(channels->getFilterModel(ChannelKind::Output).get());
    list.setLedSetup(&leds);
    // The empty part has no LEDs, so it shows none either.
    list.setLedSetup(&empty);
    EXPECT_EQ(list.columnCount(ModelIndex::invalid()), 1);
    const Channel& flag = unified(u"Flag");
    EXPECT_FALSE(empty.setOvkLedTrigger(Leds::OvkLedLeft, flag, true));
    EXPECT_FALSE(empty.isOvkLedTrigger(Leds::OvkLedLeft, flag));
}

// The list over the document's own LED part.
class LogicChannelsLedTest : public channeltest::LedDocumentTest {
protected:
    // The file name selects the display, and with it whether the LED part has alarm LEDs. The part
    // is set on the list before the counters are connected, so setting up the columns is not
    // counted.
    void openList(const char* file = "doc.ovkvx7.zvs")
    {
        openLeds(logicDocument, 0, file);
        list.setSource(channels->getFilterModel(ChannelKind::Output).get());
        list.setLedSetup(leds);
        // isEmpty() adds 0 or 1: only signals with an empty selection count as resets, and those
        // naming rows are passed over.
        connection = list.selectionChanged.connect(
            [this](const zarn::ModelSelection& selection, const zarn::Model*) { resets += selection.isEmpty(); });
        ledConnection = leds->changed.connect([this] { ++ledChanges; });
    }
    // Rows are found by the name they show, because this document holds more channels than
    // logicDocument adds, such as Oil. The answer is -1 when no row has the name.
    int row(const char16_t* name) const
    {
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.text(ModelIndex(r, 0), zarn::kDisplayRole) == String(name))
                return r;
        return -1;
    }
    bool ticked(int row, int column) const { return list.value(ModelIndex(row, column), zarn::kCheckStateRole).toBool(); }

    channels::LogicChannelsModelProxy list;
    zarn::SignalConnection connection;
    zarn::SignalConnection ledConnection;
    int resets = 0;
    int ledChanges = 0;
};

TEST_F(LogicChannelsLedTest, ADisplayWithoutAlarmLedsListsNamesOnly)
{
    // The same gauge on a display whose LED bar has no alarm LEDs.
    openList("doc.vx24.zvs");
    EXPECT_FALSE(leds->hasOvkLed(Leds::OvkLedLeft));
    EXPECT_EQ(headers(list), std::vector<String>{u"Logic Channels"});
}

TEST_F(LogicChannelsLedTest, TriggersSetElsewhereAndUndoneRefreshTheCheckCells)
{
    openList();
    ASSERT_EQ(headers(list), (std::vector<String>{u"Logic Channels", u"Left: Yellow", u"Right: Red"}));
    const int flag = row(u"Flag");
    ASSERT_GE(flag, 0);
    EXPECT_EQ(list.flags(ModelIndex(flag, 1)), 0x24u);
    // A row whose channel is no alarm has no check box.
    EXPECT_EQ(list.flags(ModelIndex(row(u"Speed"), 1)), 0u);
    EXPECT_EQ(list.flags(ModelIndex(row(u"Speed"), 2)), 0u);

    // The alarm channels exist already: Flag's edits below add no channel.
    for (const Leds::OvkLedId led : {Leds::OvkLedLeft, Leds::OvkLedRight})
        leds->setTrigger(led, channel(u"Oil"), true);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool left, right;
    };
    // Each step starts from the state the last one left. The first sets the right LED, undo and
    // redo take it off and put it back, then the cell adds the left one. The last undo removes the
    // left alone, so right stays ticked.
    const Step steps[]{
        {"the LED part itself", [&] { leds->setTrigger(Leds::OvkLedRight, channel(u"Flag"), true); }, false, true},
        {"undo", [&] { history.undo(); }, false, false},
        {"redo", [&] { history.redo(); }, false, true},
        {"the list's own cell", [&] { list.setValue(ModelIndex(flag, 1), zarn::kCheckStateRole, Variant(true)); },
         true, true},
        {"undo of the cell", [&] { history.undo(); }, false, true},
    };
    for (const Step& s : steps) {
        // Both counters start again for each step, since opening the list and setting Oil's
        // triggers have already raised them.
        resets = ledChanges = 0;
        s.act();
        // The LED part tells once; the list resets its selection on it.
        EXPECT_EQ(ledChanges, 1) << s.what;
        EXPECT_GE(resets, 1) << s.what;
        // The row is looked up again after every step, so the check holds even if the step moved
        // it.
        EXPECT_EQ(ticked(row(u"Flag"), 1), s.left) << s.what;
        EXPECT_EQ(ticked(row(u"Flag"), 2), s.right) << s.what;
    }
}

// --- notification messages ---

// Warn has three messages: the first with a group item that refers to both
// inputs, the second with a group item without them, the third without one.
void messagesDocument(FileBuilder& f)
{
    f.output("Speed");
    f.output("Oil");
    f.append(f.setupItem, TID_TXT_MSG_SSR, "warn messages");
    f.output("Warn");
    f.link("Warn", 65, "warn messages");
    // Just the first message gets a label and a format. The other two stay bare, so their cells
    // are expected to be empty.
    OP5_ITEM first = f.append(f.items.at("warn messages"), TID_MESSAGE, nullptr);
    EXPECT_EQ(OP5_setUtf8(first, VID_VARSTR, "Over speed"), 0u);
    EXPECT_EQ(OP5_setUtf8(first, VID_FORMAT, "###.#"), 0u);
    f.append(f.items.at("warn messages"), TID_MESSAGE, nullptr);
    f.append(f.items.at("warn messages"), TID_MESSAGE, nullptr);
    // Stored out of order: the number says which message a group is for.
    OP5_ITEM second = f.append(f.items.at("Warn"), TID_GROUP, nullptr);
    // The number, counted from 0, pairs a group with a message. This group is stored first but
    // belongs to row 1; the one stored second belongs to row 0, and row 2 has none.
    f.set(second, VID_IDNUM, uint16_t{1});
    OP5_ITEM group = f.append(f.items.at("Warn"), TID_GROUP, nullptr);
    f.set(group, VID_IDNUM, uint16_t{0});
    // Reference 68 fills the Input column and reference 1 the Label Input column, so row 0 shows
    // Speed in column 0 and Oil in column 2.
    f.link(group, 68, "Speed");
    f.link(group, 1, "Oil");
}

class WarningMsgModelProxyTest : public ChannelDocumentTest {
protected:
    void openMessages()
    {
        open(messagesDocument);
        warn = zarn::GuardedPtr<Channel>(&unified(u"Warn"));
        // A row draws on two places: the label and format lie in the message items under the
        // sensor at reference 65, while the inputs lie in the group items under the channel. That
        // is why the list needs both the message model and the notification channel.
        const RCPtr<SetupItem> sensor = warn->primaryChannel()->item()->getReference(65);
        ASSERT_TRUE(sensor);
        messages.setNode(sensor->group(TID_MESSAGE, 1));
        list.setSource(&messages);
        list.setNotification(warn);
    }
    // Undone from the outside in: the hooks go first, as they capture a test's locals, then the
    // list lets go of the messages and the messages of their node. The base then closes the
    // document with nothing left pointing into it.
    void TearDown() override
    {
        channels::setChannelPickerEditor({});
        channels::setTextCellEditor({});
        list.setSource(nullptr);
        messages.setNode(nullptr);
        ChannelDocumentTest::TearDown();
    }
    String cell(int row, int column) const { return list.text(ModelIndex(row, column), zarn::kDisplayRole); }
    RCPtr<SetupItem> message(int row) const { return messages.item(row); }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) { return zarn::GuardedPtr<Channel>(&unified(name)); }

    zarn::GuardedPtr<Channel> warn;
    channels::TidModel messages;
    channels::WarningMsgModelProxy list;
};

TEST_F(WarningMsgModelProxyTest, ColumnsAndCells)
{
    openMessages();
    EXPECT_EQ(headers(list), (std::vector<String>{u"Input", u"Label", u"Label Input", u"Label Input Format"}));
    const auto& traits = list.traits();
    // Each pair holds a column's help entry and the sample text declared for its width, in column
    // order.
    const std::vector<std::pair<const char*, const char16_t*>> declared{
        {"NotificationMessageModel/Input", u"Long-ish Channel Name"},
        {"NotificationMessageModel/Label", u"A relatively long warning text"},
        {"NotificationMessageModel/LabelInput", u"Long-ish Channel Name"},
        {"NotificationMessageModel/LabelInputFormat", u"########.######"},
    };
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(traits.helpEntry(column), declared[static_cast<size_t>(column)].first);
        EXPECT_EQ(traits.columns[static_cast<size_t>(column)].widthSample, declared[static_cast<size_t>(column)].second);
        EXPECT_EQ(traits.columns[static_cast<size_t>(column)].columnId, column);
        EXPECT_EQ(list.flags(ModelIndex(0, column)), 7u);
    }
    ASSERT_EQ(list.rowCount(), 3);
    struct Row {
        const char16_t* input;
        const char16_t* label;
        const char16_t* labelInput;
        const char16_t* format;
    };
    // No group item, or one without the reference: an empty cell.
    const std::vector<Row> rows{
        {u"Speed", u"Over speed", u"Oil", u"###.#"},
        {u"", u"", u"", u""},
        {u"", u"", u"", u""},
    };
    for (int row = 0; row < 3; ++row) {
        const Row& expected = rows[static_cast<size_t>(row)];
        EXPECT_EQ(cell(row, 0), expected.input) << row;
        EXPECT_EQ(cell(row, 1), expected.label) << row;
        EXPECT_EQ(cell(row, 2), expected.labelInput) << row;
        EXPECT_EQ(cell(row, 3), expected.format) << row;
    }
}

TEST_F(WarningMsgModelProxyTest, WhatChoosingAnInputWrites)
{
    openMessages();
    using Traits = channels::NotificationMessageTraits;
    struct Case {
        const char* what;
        int row;
        uint16_t reference;
        const char16_t* chosen;
        bool written;
        const char16_t* shown;
    };
    // The cases share one document and build on each other. Row 2 has no group item to hold a
    // reference, so the choice is refused and no group is made for it. Row 1 has an empty group
    // and takes both references in turn. A notification channel may not be its own input.
    const std::vector<Case> cases{
        {"no channel", 0, Traits::kInputReference, nullptr, false, u"Speed"},
        {"the notification channel itself", 0, Traits::kInputReference, u"Warn", false, u"Speed"},
        {"no group item", 2, Traits::kInputReference, u"Oil", false, u""},
        {"a group item without the reference", 1, Traits::kInputReference, u"Oil", true, u"Oil"},
        {"the label input", 1, Traits::kLabelInputReference, u"Speed", true, u"Speed"},
        {"another channel", 0, Traits::kInputReference, u"Oil", true, u"Oil"},
    };
    for (const Case& c : cases) {
        const int position = history.position();
        // The revision is noted beside the undo position because a write outside an undo step
        // would leave the position alone and still change the document.
        const uint64_t revision = model->proxy().revision();
        const bool written = Traits::setInput(warn.get(), message(c.row), c.reference,
                                              c.chosen ? channel(c.chosen) : zarn::GuardedPtr<Channel>());
        EXPECT_EQ(written, c.written) << c.what;
        // The reference decides which column shows the result: column 0 for the input, column 2
        // for the label input.
        const int column = c.reference == Traits::kInputReference ? 0 : 2;
        EXPECT_EQ(cell(c.row, column), c.shown) << c.what;
        if (c.written) {
            // Every accepted choice is exactly one undo step, and both references give it the same
            // name.
            EXPECT_EQ(history.position(), position + 1) << c.what;
            EXPECT_EQ(lastStep(), "Set condition input channel") << c.what;
        } else {
            EXPECT_EQ(history.position(), position) << c.what;
            EXPECT_EQ(model->proxy().revision(), revision) << c.what;
        }
    }
    EXPECT_EQ(list.rowCount(), 3);
    // The last case changed row 0 from Speed to Oil, and this takes back that one step.
    history.undo();
    EXPECT_EQ(cell(0, 0), u"Speed");
}

TEST_F(WarningMsgModelProxyTest, TheCellEditorsCommitThroughTheWrites)
{
    openMessages();
    channels::ChannelPickerRequest picker;
    channels::TextEditorRequest text;
    // Both hooks keep a copy of the request and make no widget. The test then plays the user by
    // calling picked or committed itself.
    channels::setChannelPickerEditor([&](const channels::ChannelPickerRequest& request) {
        picker = request;
        return nullptr;
    });
    channels::setTextCellEditor([&](const channels::TextEditorRequest& request) {
        text = request;
        return nullptr;
    });
    list.setLeftOut(channel(u"Speed"));
    list.createEditor(nullptr, list, ModelIndex(0, 2), Variant(), nullptr);
    ASSERT_TRUE(picker.picked);
    EXPECT_EQ(picker.current.get(), &unified(u"Oil"));
    // The channel to leave out is handed on to the picker; the write does not check it. Picking
    // Speed below still goes through.
    EXPECT_EQ(picker.leftOut.get(), &unified(u"Speed"));
    EXPECT_EQ(picker.style, channels::kBorderlessEditorStyle);
    ASSERT_TRUE(picker.channels);
    // The picker is offered the channels under the traits' own input filter, so the list needs no
    // channel model of its own for this.
    EXPECT_EQ(picker.channels->filterFlags(), channels::NotificationMessageTraits::kInputFilter);
    // Runs the same callback a real editor would, so the cell below shows what was really written
    // to the document.
    picker.picked(channel(u"Speed"));
    EXPECT_EQ(cell(0, 2), u"Speed");

    list.createEditor(nullptr, list, ModelIndex(0, 1), Variant(), nullptr);
    ASSERT_TRUE(text.committed);
    EXPECT_EQ(text.current, u"Over speed");
    EXPECT_EQ(text.style, channels::kBorderlessEditorStyle);
    text.committed(String(u"Slow down"));
    EXPECT_EQ(cell(0, 1), u"Slow down");
    // The step names the column it changed.
    EXPECT_EQ(lastStep(), "Set Label to Slow down");
    // The same text again is no step.
    const int position = history.position();
    text.committed(String(u"Slow down"));
    EXPECT_EQ(history.position(), position);
    // A label over 16 characters names the step with its first 13 and an ellipsis.
    text.committed(String(u"Slow down before the pits"));
    EXPECT_EQ(cell(0, 1), u"Slow down before the pits");
    EXPECT_EQ(lastStep(), "Set Label to Slow down bef\u2026");
    // Takes back the long label alone, which leaves the label committed before it.
    history.undo();
    EXPECT_EQ(cell(0, 1), u"Slow down");

    // A new request replaces the one in text, so committed now writes column 3. The callback
    // belongs to the cell the editor was made for.
    list.createEditor(nullptr, list, ModelIndex(0, 3), Variant(), nullptr);
    text.committed(String(u"##.##"));
    EXPECT_EQ(cell(0, 3), u"##.##");
    EXPECT_EQ(lastStep(), "Set Label Input Format to ##.##");
    history.undo();
    EXPECT_EQ(cell(0, 3), u"###.#");
}

TEST_F(WarningMsgModelProxyTest, TheRowsFollowTheGroup)
{
    openMessages();
    int reloads = 0;
    // A connection does not end with its holder: the slot counts into this
    // frame, so it is cut before the frame goes.
    zarn::SignalConnection counting = list.selectionChanged.connect(
        [&](const zarn::ModelSelection& selection, const zarn::Model*) { reloads += selection.isEmpty() ? 1 : 0; });
    {
        // The group's parent is the sensor item, so a message inserted there is one the message
        // model has to pick up. The insertion goes past both models.
        const RCPtr<SetupItem> sensor = messages.group()->parentItem();
        SetupUndoScope scope(sensor, String(u"Add message"));
        sensor->insertItem(TID_MESSAGE, -1);
    }
    EXPECT_EQ(list.rowCount(), 4);
    // One or more: the rows may be told again more than once for a single insertion.
    EXPECT_GE(reloads, 1);
    history.undo();
    EXPECT_EQ(list.rowCount(), 3);
    counting.disconnect();
    // A model that was never given a node has no rows and gives a null item, instead of failing.
    channels::TidModel none;
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_FALSE(none.item(0));
}

// --- monitor entries ---

void monitorDocument(FileBuilder& f)
{
    f.output("Oil");
    f.output("Speed");
    OP5_ITEM entry = f.append(f.setupItem, TID_GAUGE, nullptr);
    // The entry holds its channel twice, as a stored name and as reference 66. They agree here;
    // the tests below make them differ to see which one the cell shows.
    EXPECT_EQ(OP5_setUtf8(entry, VID_NAME, "Oil"), 0u);
    f.link(entry, 66, "Oil");
}

class MonitorChannelModelTest : public ChannelDocumentTest {
protected:
    // The list needs the filtered channels for its picker and the entry for its single row. The
    // entry is also kept by the fixture, so tests can read the stored values directly.
    void openMonitor()
    {
        open(monitorDocument);
        filtered = channels->getFilterModel(ChannelKind::Output);
        list.setChannels(filtered.get());
        entry = model->rootItem()->item(TID_GAUGE, 0);
        ASSERT_TRUE(entry);
        list.append(entry);
    }
    void TearDown() override
    {
        channels::setChannelPickerEditor({});
        ChannelDocumentTest::TearDown();
    }
    // Reads the name from the entry itself, past the cell, which would show the channel's current
    // name.
    std::string storedName() const
    {
        std::string name;
        entry->getUtf8(VID_NAME, name);
        return name;
    }
    String cell() const { return list.text(ModelIndex(0, 0), zarn::kDisplayRole); }

    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> filtered;
    channels::MonitorChannelModel list;
    RCPtr<SetupItem> entry;
};

TEST_F(MonitorChannelModelTest, TheCellShowsTheChannelOrItsStoredName)
{
    openMonitor();
    EXPECT_EQ(headers(list), std::vector<String>{u"Channel"});
    EXPECT_EQ(cell(), u"Oil");
    // Renamed: the channel's name, though the entry stored the old one.
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Oil")), String(u"Oil Temp"));
    EXPECT_EQ(cell(), u"Oil Temp");
    // The lambda is called on the spot to build a selection of row 0, which is Oil, the first
    // output in the document.
    channels->removeRows([] {
        zarn::ModelSelection selection;
        selection.add(ModelIndex(0, 0));
        return selection;
    }());
    ASSERT_FALSE(channels->findByName(String(u"Oil Temp")));
    // With the channel gone the cell falls back to the stored name, in braces. It reads "{Oil}"
    // and not "{Oil Temp}" because the rename did not touch the entry.
    EXPECT_EQ(cell(), u"{Oil}");
}

TEST_F(MonitorChannelModelTest, WhatAPickWrites)
{
    openMonitor();
    using Traits = channels::MonitorChannelModelTraits;
    channels::ChannelPickerRequest request;
    channels::setChannelPickerEditor([&](const channels::ChannelPickerRequest& made) {
        request = made;
        return nullptr;
    });
    list.createEditor(nullptr, list, ModelIndex(0, 0), Variant(), nullptr);
    ASSERT_TRUE(request.picked);
    EXPECT_EQ(request.current.get(), &unified(u"Oil"));
    // The picker gets the very model the list was given, not a second one with the same flags.
    EXPECT_EQ(request.channels, filtered.get());
    EXPECT_EQ(request.style, channels::kThemedBorderEditorStyle);

    // An emptied picker writes nothing.
    request.picked({});
    // Nothing was edited since the document was opened, so position 0 means that the empty pick
    // added no step.
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(storedName(), "Oil");
    EXPECT_TRUE(entry->getReference(Traits::kChannelReference));

    // The same request serves a second pick: an empty one does not use up the callback. The
    // reference and the stored name are both written, in one step.
    request.picked(zarn::GuardedPtr<Channel>(&unified(u"Speed")));
    EXPECT_EQ(lastStep(), "Set monitor channel");
    EXPECT_EQ(storedName(), "Speed");
    EXPECT_EQ(cell(), u"Speed");

    // A channel without a setup item: the reference goes, the name stays.
    EXPECT_TRUE(Traits::writeChannelItem(entry, nullptr));
    EXPECT_EQ(lastStep(), "Set monitor channel");
    EXPECT_FALSE(entry->hasReference(Traits::kChannelReference));
    EXPECT_EQ(storedName(), "Speed");
    EXPECT_EQ(cell(), u"{Speed}");
    history.undo();
    EXPECT_EQ(cell(), u"Speed");
    // Without an entry there is nowhere to write, and the call says so with false.
    EXPECT_FALSE(Traits::writeChannelItem(nullptr, nullptr));
}

// --- trip channels ---

TEST(TripChannelModelTest, OneUntitledColumnOfNames)
{
    // Each row is a name and a second value, null here, so the column of names is shown to work
    // without it. No document is needed.
    channels::TripChannelModel trips;
    trips.append({String(u"Trip A"), nullptr});
    trips.append({String(u"Trip B"), nullptr});
    // A vector with one empty string is not an empty vector: the column must exist, and its title
    // must be blank.
    EXPECT_EQ(headers(trips), std::vector<String>{u""});
    EXPECT_EQ(trips.text(ModelIndex(1, 0), zarn::kDisplayRole), u"Trip B");
    EXPECT_EQ(trips.traits().columns[0].widthSample, u"");
    // The column declares no function for making an editor.
    EXPECT_FALSE(trips.traits().columns[0].editorFn);
}

// The on-change triggers' lists: an append is one inserted row at the old
// end then the changed signal; an assignment of the same channels resets
// nothing; contains matches live channels only.
class ChannelModelListTest : public ChannelDocumentTest {
protected:
    // The three signals are written to one log, so a test can check their order as well as how
    // often each came.
    void openList()
    {
        open(monitorDocument);
        list.rowsInserted.connect([this](const ModelIndex&, int first, int last) {
            events.push_back("inserted " + std::to_string(first) + "-" + std::to_string(last));
        });
        list.reset.connect([this] { events.push_back("reset"); });
        list.changed.connect([this] { events.push_back("changed"); });
    }
    // The handles are of the base channel type the list stores, hence the cast from the unified
    // channel.
    zarn::GuardedPtr<Channel> live(const char16_t* name) const
    {
        return zarn::GuardedPtr<Channel>(static_cast<Channel*>(&unified(name)));
    }

    channels::ChannelModel list;
    std::vector<std::string> events;
};

TEST(ChannelModelTest, ANewListHasTheChannelColumnAndNoRows)
{
    const channels::ChannelModel list;
    EXPECT_EQ(list.rowCount(zarn::ModelIndex::invalid()), 0);
    EXPECT_EQ(list.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(zarn::toUtf8(list.columnHeaderText(0, zarn::ModelIndex::invalid())), "Channel");
    EXPECT_TRUE(list.channels().empty());
}

TEST_F(ChannelModelListTest, AppendReportsTheNewRowThenTheChange)
{
    openList();
    list.append(live(u"Oil"));
    list.append(live(u"Speed"));
    // The row is reported before the change, so a listener to changed already finds it in place.
    // First and last are the same row: the first append gives 0-0, the second 1-1.
    EXPECT_EQ(events, (std::vector<std::string>{"inserted 0-0", "changed", "inserted 1-1", "changed"}));
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(ChannelModelListTest, AssignResetsOnlyWhenTheChannelsDiffer)
{
    openList();
    struct Case {
        const char* name;
        std::vector<const char16_t*> channels;
        std::vector<std::string> events;
    };
    // The list is kept from case to case, so each one is compared with what the case before left.
    // The first starts from an empty list. The same channels in another order count as different,
    // and assigning nothing to an empty list is no difference.
    const Case cases[] = {
        {"new contents", {u"Oil", u"Speed"}, {"reset", "changed"}},
        {"the same again", {u"Oil", u"Speed"}, {"changed"}},
        {"another order", {u"Speed", u"Oil"}, {"reset", "changed"}},
        {"one less", {u"Speed"}, {"reset", "changed"}},
        {"nothing", {}, {"reset", "changed"}},
        {"nothing again", {}, {"changed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<zarn::GuardedPtr<Channel>> given;
        for (const char16_t* name : c.channels)
            given.push_back(live(name));
        // The log is cleared right before the call, so it holds the signals of this assign alone.
        // changed comes every time; reset comes before it, and only for new contents.
        events.clear();
        list.assign(given);
        EXPECT_EQ(events, c.events);
        ASSERT_EQ(list.size(), given.size());
        // Compares the channels themselves, position by position, so a list that kept the old
        // order would fail here.
        for (size_t i = 0; i < given.size(); ++i)
            EXPECT_EQ(list.channel(static_cast<int>(i)).get(), given[i].get());
    }
}

TEST_F(ChannelModelListTest, ContainsMatchesLiveChannelsOnly)
{
    openList();
    list.append(live(u"Oil"));
    // An empty handle is accepted by append and takes up a row, so the list now has two rows but
    // one channel.
    list.append(zarn::GuardedPtr<Channel>());
    EXPECT_TRUE(list.contains(live(u"Oil")));
    EXPECT_FALSE(list.contains(live(u"Speed")));
    // The empty row is no channel, and an empty handle finds none.
    EXPECT_FALSE(list.contains(zarn::GuardedPtr<Channel>()));
}

} // namespace
