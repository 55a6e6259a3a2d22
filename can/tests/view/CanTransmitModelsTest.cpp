// The transmit grids' models, headless, over a real document with its
// channel layer and undo history: the message column sets of both port
// kinds, rate texts and the rate editor's codes, the BRS cell's flags, the
// check-box edits (one labelled step each), identifier and length texts,
// the signal columns, the Type list's order, the fit check's red and the
// rows following the document. Grey rows need the display's colours: the
// editors' tests show them.

#include "SignalPropertiesSetup.h"

#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>
#include <can/view/CanTransmitModel.h>
#include <can/view/CanTransmitSignalsModel.h>

#include <channels/model/ChannelFilterModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/model/Model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace transmitmodelstest {

using can::CanTransmitModel;
using can::CanTransmitModelTraits;
using can::CanTransmitMsg;
using can::CanTransmitSignal;
using can::CanTransmitSignalsModel;
using can::CanTransmitSignalsModelTraits;
using signalproperties::utf8;
using zarn::ModelIndex;
using zarn::String;
using zarn::Variant;

// Both models are plain members that start without rows. The document and its history come from
// the base fixture, and each test hands the models the records it wants shown.
class CanTransmitModelsTest : public signalproperties::SignalSetup<::testing::Test> {
public:
    void TearDown() override
    {
        // As members, the models outlive this call, so they are emptied and let go of the setup
        // before the base fixture tears down.
        messages.setMessages({});
        signals.setMessage(CanTransmitMsg());
        signals.setSetup(nullptr);
        SignalSetup::TearDown();
    }

    CanTransmitMsg message(int port = 0)
    {
        // Each call adds one more message to the port, so three calls on port 0 give names from
        // "CAN Tx1-1" to "CAN Tx1-3". The flush delivers the notifications of the creation before
        // the test goes on, so that they do not arrive in the middle of a later check.
        CanTransmitMsg made = CanTransmitMsg::createOnPort(*setup, CanTransmitMsg(), port);
        setup->flushNodeNotifications();
        return made;
    }
    void show(const std::vector<CanTransmitMsg>& rows, uint16_t kind)
    {
        // The port kind goes first, because it decides which columns the rows are shown in.
        // Clearing the history last keeps whatever was done to make the messages out of the steps
        // a test looks at.
        messages.setPortKind(kind);
        messages.setMessages(rows);
        history.clear();
    }
    std::vector<std::string> headers(const zarn::Model& model) const
    {
        // The list is built from the model's own column count, so a model without columns gives an
        // empty list and not an error.
        std::vector<std::string> found;
        for (int c = 0; c < model.columnCount(ModelIndex::invalid()); ++c)
            found.push_back(utf8(model.columnHeaderText(c, ModelIndex::invalid())));
        return found;
    }
    // The column of that id in the message grid; -1 when it has none.
    int messageColumn(int id) const
    {
        // Ids and positions are different numbers. Id 4 sits at position 4 in the classic set but
        // at position 6 in the CAN FD set, whose ids run 0, 1, 2, 3, 6, 7, 4, 5. Tests therefore
        // name cells by id and look the position up here.
        const auto& columns = messages.traits().columns;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].columnId == id)
                return static_cast<int>(c);
        return -1;
    }
    std::string messageText(int row, int id) const
    {
        // The looked-up column is used unchecked, so the port kind shown must have that id: asking
        // for the BRS text on a classic port would build an index with column -1.
        return utf8(messages.text(messages.index(row, messageColumn(id), ModelIndex::invalid()), zarn::kDisplayRole));
    }
    std::string signalText(int row, int column) const
    {
        // Takes a plain position, unlike the message helper, since the six signal columns do not
        // depend on a port kind.
        return utf8(signals.text(signals.index(row, column, ModelIndex::invalid()), zarn::kDisplayRole));
    }
    bool signalRole(int row, int column, int role) const
    {
        // Tells whether the cell answers the role at all, not what it answers. For the background
        // role, true means "some colour is set", which is enough to tell a red cell from a plain
        // one.
        return !signals.value(signals.index(row, column, ModelIndex::invalid()), role).isEmpty();
    }
    // The position counts the steps now in effect. Tests compare it before and after an edit, so
    // what came earlier does not matter.
    size_t steps() const { return static_cast<size_t>(history.position()); }

    CanTransmitModel messages;
    CanTransmitSignalsModel signals;
};

TEST_F(CanTransmitModelsTest, ColumnSetsFollowThePortKind)
{
    const std::vector<std::string> classic{"Tx", "Message", "Rate", "ID", "Length", "Wait For All"};
    const std::vector<std::string> fd{"Tx", "Message", "Rate", "ID", "FD", "BRS", "Length", "Wait For All"};
    // Until a port kind is set there are no columns at all.
    EXPECT_TRUE(headers(messages).empty());

    struct Case {
        uint16_t kind;
        bool changed;
        std::vector<std::string> headers;
        std::vector<int> ids;
    };
    // The cases run in order on one model, and each starts from the set the case before it left.
    // The second repeats kind 1 to show that nothing changes, and kind 7 has to follow kind 2 for
    // the kept set to be the CAN FD one.
    const std::vector<Case> cases{
        {1, true, classic, {0, 1, 2, 3, 4, 5}},
        {1, false, classic, {0, 1, 2, 3, 4, 5}},
        {2, true, fd, {0, 1, 2, 3, 6, 7, 4, 5}},
        // An OBD-II port keeps the set shown before.
        {7, false, fd, {0, 1, 2, 3, 6, 7, 4, 5}},
        {1, true, classic, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(messages.setPortKind(c.kind), c.changed);
        EXPECT_EQ(headers(messages), c.headers);
        std::vector<int> ids;
        std::vector<std::string> keys;
        for (int col = 0; col < messages.columnCount(ModelIndex::invalid()); ++col) {
            // Row -1 addresses the header of a column. For a header, the alignment role hands back
            // the column's id, which is how the order of the ids can be read from outside.
            ids.push_back(messages.value(ModelIndex(-1, col), zarn::kAlignmentRole).toInt());
            keys.push_back(utf8(messages.value(ModelIndex(-1, col), zarn::kKeyRole).toString()));
        }
        EXPECT_EQ(ids, c.ids);
        // A key belongs to the id and not to the position. In the CAN FD set, position 4 holds id
        // 6 and so has the key "CanTransmitModel/CanFD".
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(keys[i], CanTransmitModelTraits::columnKey(ids[i]));
    }
    EXPECT_EQ(CanTransmitModelTraits::columnKey(6), "CanTransmitModel/CanFD");
    EXPECT_EQ(CanTransmitModelTraits::columnKey(5), "CanTransmitModel/WaitForAll");
}

TEST_F(CanTransmitModelsTest, APortKindChangeRemovesInsertsAndResets)
{
    // The three signals write into one list, so their order is checked as well as their ranges.
    std::vector<std::string> changes;
    messages.columnsRemoved.connect([&](const ModelIndex&, int first, int last) {
        changes.push_back("removed " + std::to_string(first) + "-" + std::to_string(last));
    });
    messages.columnsInserted.connect([&](const ModelIndex&, int first, int last) {
        changes.push_back("inserted " + std::to_string(first) + "-" + std::to_string(last));
    });
    messages.reset.connect([&] { changes.push_back("reset"); });
    struct Case {
        uint16_t kind;
        std::vector<std::string> changes;
    };
    // A change takes out the whole old set and puts in the whole new one, even though six columns
    // are common to both: from classic to CAN FD that is 0-5 out and 0-7 in. The first change has
    // nothing to take out, and a kind that keeps the set sends no signal.
    const std::vector<Case> cases{
        {1, {"inserted 0-5", "reset"}},
        {1, {}},
        {2, {"removed 0-5", "inserted 0-7", "reset"}},
        {7, {}},
        {1, {"removed 0-7", "inserted 0-5", "reset"}},
    };
    for (const Case& c : cases) {
        changes.clear();
        messages.setPortKind(c.kind);
        EXPECT_EQ(changes, c.changes) << c.kind;
    }
    EXPECT_EQ(messages.portMode(), 1);
}

TEST_F(CanTransmitModelsTest, HeadersShowTheHelpIndexTips)
{
    std::ifstream in(VANTIC_HELP_INDEX_FILE, std::ios::binary);
    // The file is read as raw bytes, so the two-byte non-breaking space expected below reaches the
    // registry unchanged. The check for emptiness names the file when it cannot be read, where the
    // tips would otherwise just fail to match.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "the help index could not be read: " VANTIC_HELP_INDEX_FILE;
    // The registry is reached through a static call and not through the fixture, so nothing here
    // takes the loaded index out again.
    zarn::gui::wx::HelpIdRegistry::instance().load(bytes.data(), bytes.data() + bytes.size());
    messages.setPortKind(2);
    std::vector<std::string> tips;
    for (int col = 0; col < messages.columnCount(ModelIndex::invalid()); ++col)
        tips.push_back(utf8(messages.columnHeaderValue(ModelIndex(0, col), zarn::kToolTipRole).toString()));
    // This must stop the test, because the lines below index the list. In the CAN FD set, 4 is
    // "FD" and 7 is "Wait For All".
    ASSERT_EQ(tips.size(), 8u);
    // The index's non-breaking space.
    EXPECT_EQ(tips[0], "Enables the transmission of this message. \xC2\xA0"
                       "Disabled messages are removed from the compiled display setup.");
    EXPECT_EQ(tips[4], "Sets the message protocol mode to CAN-FD.");
    EXPECT_EQ(tips[7], "Wait For All: If true, then no message will be transmitted until ALL inputs are valid.<br/>If "
                       "false, then the message will be transmitted as soon ANY input is valid.");
    for (const std::string& tip : tips)
        EXPECT_FALSE(tip.empty());
}

TEST_F(CanTransmitModelsTest, RateTextsAndTheEditorsCodes)
{
    // Codes 0 to 16 have a text, and from 10 on it is an interval and no longer a frequency. 17,
    // 255 and -1 stand for the codes outside the range, which give a dash.
    const std::vector<std::pair<int, std::string>> texts{
        {0, "1kHz"}, {1, "500Hz"}, {2, "200Hz"}, {3, "100Hz"}, {4, "50Hz"}, {5, "20Hz"}, {6, "10Hz"},
        {7, "5Hz"},  {8, "2Hz"},   {9, "1Hz"},   {10, "2s"},   {11, "5s"},  {12, "10s"}, {13, "30s"},
        {14, "1m"},  {15, "2m"},   {16, "5m"},   {17, "-"},    {255, "-"},  {-1, "-"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(utf8(CanTransmitModelTraits::rateText(code)), text) << code;

    // The editor offers a part of the codes, 3 to 9, so the faster and slower rates can be shown
    // but not picked.
    std::vector<int> codes;
    std::vector<std::string> offered;
    for (const auto& choice : CanTransmitModelTraits::rateChoices().choices) {
        codes.push_back(choice.value);
        offered.push_back(utf8(choice.text));
    }
    EXPECT_EQ(codes, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(offered, (std::vector<std::string>{"100Hz", "50Hz", "20Hz", "10Hz", "5Hz", "2Hz", "1Hz"}));

    // The cell shows the stored code, even one the editor does not offer.
    CanTransmitMsg fast = message();
    fast.setRate(0);
    CanTransmitMsg odd = message();
    odd.setRate(40);
    // The untouched message shows "2Hz", so a new message starts with code 8. Code 40 is outside
    // the table and shows the dash.
    show({message(), fast, odd}, 1);
    EXPECT_EQ(messageText(0, CanTransmitModelTraits::kRate), "2Hz");
    EXPECT_EQ(messageText(1, CanTransmitModelTraits::kRate), "1kHz");
    EXPECT_EQ(messageText(2, CanTransmitModelTraits::kRate), "-");
}

TEST_F(CanTransmitModelsTest, NameIdentifierAndLengthTexts)
{
    CanTransmitMsg first = message();
    CanTransmitMsg extended = message();
    // An extended identifier has 29 bits, 0 to 28, so bit 29 is free to mark it as extended. The
    // text below leaves the mark out and pads to eight digits, while the standard identifier gets
    // three.
    extended.setCanId(zarn::CanId(0x1234567u | (1u << 29)));
    CanTransmitMsg fd = message();
    fd.setCanFd(true);
    // CAN FD has no frame of 33 bytes. The lengths go from 32 to 48, and the cell shows 48, the
    // next one that holds the data.
    fd.setDlc(33);
    show({first, extended, fd}, 2);
    EXPECT_EQ(messageText(0, CanTransmitModelTraits::kMessage), "CAN Tx1-1");
    EXPECT_EQ(messageText(2, CanTransmitModelTraits::kMessage), "CAN Tx1-3");
    EXPECT_EQ(messageText(0, CanTransmitModelTraits::kLength), "8");
    EXPECT_EQ(messageText(2, CanTransmitModelTraits::kLength), "48");
    // Decimal until the page applies the user's setting.
    EXPECT_EQ(messageText(0, CanTransmitModelTraits::kId), "256");
    // The flags belong to the model, so one call changes the text of each row without touching the
    // messages. 256 becomes "0x100".
    messages.setCanIdFlags(0);
    EXPECT_EQ(messageText(0, CanTransmitModelTraits::kId), "0x100");
    EXPECT_EQ(messageText(1, CanTransmitModelTraits::kId), "0x01234567");
    // Check-box cells have no text.
    EXPECT_EQ(messageText(0, CanTransmitModelTraits::kEnable), "");
}

TEST_F(CanTransmitModelsTest, BrsIsLockedOnClassicFrames)
{
    CanTransmitMsg classic = message();
    CanTransmitMsg fd = message();
    fd.setCanFd(true);
    show({classic, fd}, 2);
    const int brs = messageColumn(CanTransmitModelTraits::kBRS);
    const int tx = messageColumn(CanTransmitModelTraits::kEnable);
    ASSERT_GE(brs, 0);

    struct Case {
        int row;
        unsigned flags;
        bool written;
    };
    // Row 0 is the classic frame: its cell refuses the write, and the history must not grow. Row 1
    // is the CAN FD frame, where the same write is taken as one step.
    const std::vector<Case> cases{{0, 0xE1u, false}, {1, 0x27u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ModelIndex cell = messages.index(c.row, brs, ModelIndex::invalid());
        EXPECT_EQ(messages.flags(cell).bits(), c.flags);
        const size_t before = steps();
        EXPECT_EQ(messages.setValue(cell, zarn::kCheckStateRole, Variant(false)), c.written);
        EXPECT_EQ(steps(), before + (c.written ? 1u : 0u));
    }
    // The refused write left no step, so the last one is that of the CAN FD row.
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message 'Baud Rate Switch': false");
    // The record was made before the edit and still reads the new value, so it refers to the
    // message in the document and is no copy of it.
    EXPECT_FALSE(fd.baudRateSwitch());
    // The other check boxes carry the plain check-box flags.
    EXPECT_EQ(messages.flags(messages.index(0, tx, ModelIndex::invalid())).bits(), 0x27u);

    // Ticking FD makes the classic frame's BRS editable.
    EXPECT_TRUE(messages.setValue(messages.index(0, messageColumn(CanTransmitModelTraits::kFD), ModelIndex::invalid()),
                                  zarn::kCheckStateRole, Variant(true)));
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message 'CAN FD': true");
    EXPECT_EQ(messages.flags(messages.index(0, brs, ModelIndex::invalid())).bits(), 0x27u);
}

TEST_F(CanTransmitModelsTest, CheckBoxesWriteOneLabelledStep)
{
    CanTransmitMsg row = message();
    show({row}, 2);
    struct Case {
        int id;
        bool value;
        std::string label;
        bool (CanTransmitMsg::*read)() const;
    };
    // The order matters, as cases of one column undo each other: the message is disabled and then
    // enabled, CAN FD is set and then cleared. The enable box has a wording of its own for each
    // state, while the others name the field and its value.
    const std::vector<Case> cases{
        {CanTransmitModelTraits::kEnable, false, "Disable CAN Transmit message", &CanTransmitMsg::isEnabled},
        {CanTransmitModelTraits::kEnable, true, "Enable CAN Transmit message", &CanTransmitMsg::isEnabled},
        {CanTransmitModelTraits::kWaitForAll, false, "Set CAN Transmit Message 'Wait for All': false",
         &CanTransmitMsg::waitForAll},
        {CanTransmitModelTraits::kFD, true, "Set CAN Transmit Message 'CAN FD': true", &CanTransmitMsg::isCanFd},
        {CanTransmitModelTraits::kFD, false, "Set CAN Transmit Message 'CAN FD': false", &CanTransmitMsg::isCanFd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ModelIndex cell = messages.index(0, messageColumn(c.id), ModelIndex::invalid());
        const size_t before = steps();
        EXPECT_TRUE(messages.setValue(cell, zarn::kCheckStateRole, Variant(c.value)));
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(lastStep(), c.label);
        // The value is read twice, once from the record through the member pointer and once from
        // the cell, so a model that merely remembered the click would fail.
        EXPECT_EQ((row.*c.read)(), c.value);
        EXPECT_EQ(messages.value(cell, zarn::kCheckStateRole).toBool(), c.value);
        // A value that is no boolean is refused.
        EXPECT_FALSE(messages.setValue(cell, zarn::kCheckStateRole, Variant(String(u"yes"))));
        EXPECT_EQ(steps(), before + 1);
    }
    // The flag has to be down again after accepted and refused edits alike.
    EXPECT_FALSE(messages.traits().inUpdate);
}

TEST_F(CanTransmitModelsTest, MessageRowsAreKeptForTheSameMessages)
{
    CanTransmitMsg a = message();
    CanTransmitMsg b = message();
    messages.setPortKind(1);
    // The result tells whether the list differs from the one shown. Order counts: {b, a} after {a,
    // b} is a change, and it puts a at row 1.
    EXPECT_TRUE(messages.setMessages({a, b}));
    EXPECT_FALSE(messages.setMessages({a, b}));
    EXPECT_TRUE(messages.setMessages({b, a}));
    EXPECT_EQ(messages.rowOf(a), 1);
    // A message that refers to nothing is in no row.
    EXPECT_EQ(messages.rowOf(CanTransmitMsg()), -1);
    EXPECT_TRUE(messages.setMessages({}));
    EXPECT_EQ(messages.rowCount(ModelIndex::invalid()), 0);
}

// --- signals ---

TEST_F(CanTransmitModelsTest, SignalColumnsAndTheTypeOrder)
{
    // Unlike the message grid, this one has its columns before it is given a message.
    EXPECT_EQ(headers(signals), (std::vector<std::string>{"Channel", "Type", "Position", "Scalar", "Offset", "Units"}));
    std::vector<std::string> keys;
    for (int col = 0; col < 6; ++col)
        keys.push_back(utf8(signals.value(ModelIndex(-1, col), zarn::kKeyRole).toString()));
    EXPECT_EQ(keys, (std::vector<std::string>{"CanTransmitSignalsModel/channel", "CanTransmitSignalsModel/type",
                                              "CanTransmitSignalsModel/position", "CanTransmitSignalsModel/Scalar",
                                              "CanTransmitSignalsModel/Offset", "CanTransmitSignalsModel/Units"}));

    // The list is in the order a user sees, not in that of the codes: it opens with 35, 11, 10.
    // Position 18 holds code 34 and position 19 holds code 12, which is why those two names are
    // checked.
    std::vector<int> codes;
    std::vector<std::string> names;
    for (const auto& choice : CanTransmitSignalsModelTraits::typeChoices().choices) {
        codes.push_back(choice.value);
        names.push_back(utf8(choice.text));
    }
    EXPECT_EQ(codes, (std::vector<int>{35, 11, 10, 6,  7,  8,  9,  2,  3,  4,  5,  19, 20, 21, 22, 0,  33, 1,  34,
                                       12, 13, 14, 15, 16, 39, 40, 41, 36, 37, 38, 42, 17, 48, 49, 18, 43, 46}));
    ASSERT_EQ(names.size(), 37u);
    EXPECT_EQ(names.front(), "Boolean (8 bit)");
    EXPECT_EQ(names[18], "Float BE");
    EXPECT_EQ(names[19], "Hour");
    EXPECT_EQ(names.back(), "Setup Name");
    // The default is a type code and not a position. 11 is the second entry.
    EXPECT_EQ(CanTransmitSignalsModelTraits::typeChoices().defaultValue, 11);
}

TEST_F(CanTransmitModelsTest, SignalRowsFollowTheMessage)
{
    CanTransmitMsg msg = message();
    signals.setMessage(msg);
    EXPECT_EQ(signals.rowCount(ModelIndex::invalid()), 0);
    msg.insertSignal(-1);
    // The number is the row to insert after: -1 filled the empty message, and 0 puts this signal
    // behind the first one. It starts at byte 1, because the first signal takes one byte at 0.
    CanTransmitSignal second(msg.insertSignal(0));
    second.setType(8);
    second.setMultiplier(0.5);
    // The model learns of new signals from node notifications, so they are flushed before the rows
    // are counted.
    setup->flushNodeNotifications();
    ASSERT_EQ(signals.rowCount(ModelIndex::invalid()), 2);
    EXPECT_EQ(signalText(0, 1), "Unsigned Int8");
    EXPECT_EQ(signalText(0, 2), "0");
    EXPECT_EQ(signalText(1, 1), "Signed Int16 BE");
    EXPECT_EQ(signalText(1, 2), "1");
    EXPECT_EQ(signalText(1, 3), "0.5");
    EXPECT_EQ(signalText(1, 4), "0");
    EXPECT_EQ(signals.rowOf(second), 1);
    // No source: the channel cell names the type.
    EXPECT_EQ(signalText(0, 0), "Unsigned Int8");
    EXPECT_EQ(signalText(1, 0), "Signed Int16 BE");
    signals.setMessage(CanTransmitMsg());
    EXPECT_EQ(signals.rowCount(ModelIndex::invalid()), 0);
}

TEST_F(CanTransmitModelsTest, SignalRowsFollowUndoAndRedo)
{
    CanTransmitMsg msg = message();
    signals.setMessage(msg);
    // With the history cleared here, the single undo below takes back the insertion and nothing
    // older.
    history.clear();
    msg.insertSignal(-1);
    setup->flushNodeNotifications();
    ASSERT_EQ(signals.rowCount(ModelIndex::invalid()), 1);
    history.undo();
    // Undo and redo change the document, and the rows follow once the notifications are delivered,
    // so a flush comes after each.
    setup->flushNodeNotifications();
    EXPECT_EQ(signals.rowCount(ModelIndex::invalid()), 0);
    history.redo();
    setup->flushNodeNotifications();
    EXPECT_EQ(signals.rowCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(signalText(0, 1), "Unsigned Int8");
}

TEST_F(CanTransmitModelsTest, SignalsPastTheMessageEndAreRed)
{
    CanTransmitMsg msg = message();
    CanTransmitSignal row(msg.insertSignal(-1));
    signals.setMessage(msg);
    struct Case {
        uint16_t type;
        uint16_t position;
        int dlc;
        bool red;
    };
    // A signal is red when its last byte is not below the length. Type 4 takes four bytes, so from
    // 6 it ends at 9, past the last byte 7 of an 8 byte message, while from 4 it ends at 7 and
    // fits. A length of 0 leaves room for nothing.
    const std::vector<Case> cases{
        {4, 6, 8, true},   // "Signed Int32 BE": bytes 6 to 9
        {4, 4, 8, false},  // bytes 4 to 7
        {46, 1, 8, true},  // "Setup Name": bytes 1 to 8
        {46, 0, 8, false},
        {11, 7, 8, false},
        {11, 7, 7, true},
        {11, 0, 0, true},
        {24, 5, 8, false}, // three bytes: 5 to 7
        {30, 8, 8, true},  // no width: the position itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.position << " of " << c.dlc);
        // The cases share one signal, so each sets all three values. No flush comes between these
        // edits and the reads, so the colour has to be right before pending notifications are
        // delivered.
        row.setType(c.type);
        row.setBytePosition(c.position);
        msg.setDlc(c.dlc);
        EXPECT_EQ(can::signalPastMessageEnd(row), c.red);
        EXPECT_EQ(signalRole(0, CanTransmitSignalsModelTraits::kType, zarn::kBackgroundColourRole), c.red);
        EXPECT_EQ(signalRole(0, CanTransmitSignalsModelTraits::kPosition, zarn::kBackgroundColourRole), c.red);
        // The red stays on the type and position cells, the two that decide the fit, and leaves
        // the channel, scalar, offset and units cells plain.
        for (int other : {0, 3, 4, 5})
            EXPECT_FALSE(signalRole(0, other, zarn::kBackgroundColourRole));
    }
}

TEST_F(CanTransmitModelsTest, TheChannelListIsTheSetupsTransmitList)
{
    // The channel list exists just as long as the model has a setup: none at first, one after the
    // call, and none again once the setup is taken away.
    EXPECT_FALSE(signals.traits().channels.get());
    signals.setSetup(setup.get());
    ASSERT_TRUE(signals.traits().channels.get());
    EXPECT_EQ(signals.traits().channels->filterFlags(), 0x1400u);
    signals.setSetup(nullptr);
    EXPECT_FALSE(signals.traits().channels.get());
}

} // namespace transmitmodelstest
