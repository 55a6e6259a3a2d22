// Transmit messages and their signals over a real document with its channel
// layer and undo history: creation on a port, the setters' steps, wrapping,
// removal, the signal list, the type table and the scaling channels.
#include "CanRecordsFixture.h"

#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>

#include <channels/model/ChannelPartsFactory.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using can::CanTransmitMsg;
using can::CanTransmitSignal;
using setuptest::FileBuilder;
using zarn::RCPtr;
using zarn::String;

namespace {

using cantest::storedValue;
using cantest::utf8Of;

// Reads the name from the item itself and not through the channel layer. A null item gives an
// empty text, so a missing item fails a comparison instead of crashing the test.
std::string txName(const RCPtr<SetupItem>& item)
{
    std::string text;
    if (item)
        item->getUtf8(VID_NAME, text);
    return text;
}

// Adds to the shared record fixture what transmit messages need: a file with two source channels,
// messages in the sparse form of older files, and a count of outputs that sees hidden ones too.
class CanTransmitTest : public cantest::CanRecordsTest {
protected:
    CanTransmitTest() : CanRecordsTest("can-transmit") {}
    // The setup item holds the channels "Engine Speed" and "Oil Pressure".
    void open(const std::function<void(FileBuilder&)>& build = {})
    {
        // The caller's additions run after "Oil Pressure" is in place and before the document is
        // opened, so the model meets them as stored content and not as edits.
        openFile("tx.vx24.zvs", [&](FileBuilder& f) {
            f.output("Oil Pressure");
            if (build)
                build(f);
        });
    }
    // A message as older files hold it: on port 0, referring to the group, nothing more.
    static OP5_ITEM storedMessage(FileBuilder& f, const char* name, OP5_ITEM group)
    {
        // Rate, length, hidden mark and the like stay unset on purpose, so tests can tell what
        // opening the file or a setter adds. The caller supplies the group, which lets a test
        // refer to a wrong one.
        OP5_ITEM message = f.output(name);
        f.set<uint8_t>(message, VID_CAN_PORT, 0);
        // A non-fatal check, since GoogleTest's fatal ones can be used only in functions returning
        // void.
        EXPECT_TRUE(OP5_createReference(message, 65, VID_NAME, group));
        return message;
    }
    CanTransmitMsg create(int port = 0, const CanTransmitMsg& templ = {})
    {
        // Ports count from 0 while the names made from them count from 1: port 0 gives "CAN
        // Tx1-1". The default template is an empty message, which leaves the new one with the
        // default rate.
        return CanTransmitMsg::createOnPort(*model, templ, port);
    }
    int outputsNamed(const std::string& prefix) const
    {
        int found = 0;
        const RCPtr<SetupItem> root = model->rootItem();
        // Walks the outputs under the root directly, so hidden messages and scaling channels count
        // as well. The match is by prefix: "CAN Tx" finds the messages of all ports.
        for (int i = 0; i < root->itemCount(TID_OUTPUT); ++i)
            if (txName(root->item(TID_OUTPUT, i)).rfind(prefix, 0) == 0)
                ++found;
        return found;
    }
};

// --- messages ---

TEST_F(CanTransmitTest, CreationNamesPerPortAndSharesOneGroup)
{
    open();
    const CanTransmitMsg first = create();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(lastStep(), "Create CAN transmit output");
    // Creation also makes the group, the channel and the stored values, but it has to be a single
    // step for the user.
    EXPECT_EQ(history.position(), 1);
    EXPECT_TRUE(first.channel());
    EXPECT_EQ(utf8Of(first.name()), "CAN Tx1-1");
    EXPECT_EQ(first.port(), 0);
    EXPECT_EQ(first.canId(), 0x100u);
    EXPECT_EQ(first.rate(), 8);
    EXPECT_EQ(first.dlc(), 8);
    // Messages are hidden from the moment they are made, because they are stored as outputs like
    // ordinary channels.
    EXPECT_EQ(storedValue<uint8_t>(first.item(), VID_HIDDEN), 1);
    // The group is made along with the first message. Later messages refer to the same one,
    // whatever their port, which the second count below confirms.
    EXPECT_EQ(model->rootItem()->itemCount(TID_CAN_OUTPUT_SSR), 1);
    EXPECT_EQ(txName(model->rootItem()->item(TID_CAN_OUTPUT_SSR, 0)), "CANOUTSSR");

    // Numbering is separate for each port. The first message on port 1 is number 1 although port 0
    // already has two.
    const std::vector<std::pair<int, const char*>> made{{0, "CAN Tx1-2"}, {1, "CAN Tx2-1"}, {1, "CAN Tx2-2"},
                                                        {1, "CAN Tx2-3"}};
    std::vector<CanTransmitMsg> messages;
    for (const auto& [port, name] : made) {
        messages.push_back(create(port));
        EXPECT_EQ(utf8Of(messages.back().name()), name);
        EXPECT_EQ(messages.back().port(), port);
    }
    EXPECT_EQ(model->rootItem()->itemCount(TID_CAN_OUTPUT_SSR), 1);

    // A freed number is taken again.
    messages[2].remove();
    EXPECT_TRUE(messages[2].isEmpty());
    EXPECT_EQ(utf8Of(create(1).name()), "CAN Tx2-2");
    EXPECT_EQ(utf8Of(create(1).name()), "CAN Tx2-4");

    // One step takes a creation back whole.
    const RCPtr<SetupItem> item = first.item();
    while (history.canUndo())
        undo();
    // Undoing the first creation has to remove the shared group too, or an empty document would
    // keep a leftover.
    EXPECT_FALSE(item->isValid());
    EXPECT_EQ(model->rootItem()->itemCount(TID_CAN_OUTPUT_SSR), 0);
}

// The starting rate depends on how a message is made: 8 without a template, the template's own
// rate with one, and 6 for an output made by createTransmitOutput.
TEST_F(CanTransmitTest, RatesOfNewMessages)
{
    open();
    CanTransmitMsg templ = create();
    templ.setRate(3);
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message Rate");
    struct Case {
        const char* what;
        std::function<CanTransmitMsg()> make;
        uint8_t rate;
    };
    // The messages are made inside the loop and not while the table is built, so the last step
    // seen there belongs to the case being checked.
    const std::vector<Case> cases{
        {"no template", [&] { return create(0); }, 8},
        {"template at 100 Hz", [&] { return create(0, templ); }, 3},
        {"owned output", [&] { return CanTransmitMsg::createTransmitOutput(*model, 1, String(u"PDM Out"), 0x520); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CanTransmitMsg made = c.make();
        EXPECT_EQ(made.rate(), c.rate);
        EXPECT_EQ(lastStep(), "Create CAN transmit output");
    }
    // Looked up in the document by name, which shows that the given name was really stored. The
    // port passed has to be 1, as a wrap for another port comes back empty.
    const CanTransmitMsg owned = CanTransmitMsg::fromItem(model->findItemNamed(TID_OUTPUT, std::string("PDM Out")), 1);
    ASSERT_TRUE(owned.isValid());
    EXPECT_EQ(owned.canId(), 0x520u);
    EXPECT_EQ(owned.port(), 1);
}

// Classic frames clamp the length to 0 to 8. FD frames round up to the next length such a frame
// can have, 9 to 12, 13 to 16 or 33 to 48, and stop at 64.
TEST_F(CanTransmitTest, LengthsSnapToTheFrameKind)
{
    open();
    CanTransmitMsg message = create();
    struct Case {
        bool fd;
        int length;
        uint8_t stored;
    };
    // The values above 255 guard the order of clamping and narrowing. Narrowed to eight bits
    // first, 256 would become 0 and 300 would become 44, which rounds to 48, where both must give
    // 64.
    const Case cases[] = {{false, 12, 8}, {false, 8, 8},  {false, 3, 3},   {false, 300, 8}, {false, -4, 0},
                          {true, 8, 8},   {true, 9, 12},  {true, 33, 48},  {true, 64, 64},  {true, 200, 64},
                          {true, 300, 64}, {true, 256, 64}, {true, 13, 16}, {true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.fd ? " FD" : " classic"));
        // The frame kind goes first because setDlc rounds by the kind in force at that moment.
        message.setCanFd(c.fd);
        message.setDlc(c.length);
        EXPECT_EQ(message.dlc(), c.stored);
        EXPECT_EQ(storedValue<uint8_t>(message.item(), VID_CAN_DLC), c.stored);
    }
    // The last case left the message in FD with length 0, so 20 is a valid length and a real
    // change that leaves a step.
    message.setDlc(20);
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message DLC");
}

// Covers three things for each flag: what is read while nothing is stored, which code is written,
// and how the step is named.
TEST_F(CanTransmitTest, FlagsReadTheirDefaultsAndStoreTheirCodes)
{
    open();
    CanTransmitMsg message = create();
    EXPECT_TRUE(message.isEnabled());
    EXPECT_TRUE(message.baudRateSwitch());
    EXPECT_TRUE(message.waitForAll());
    EXPECT_FALSE(message.isCanFd());
    // The false above is thus a default and not a stored choice. Reading must not write the value.
    EXPECT_FALSE(message.item()->hasValue(VID_PROTOCOL_TYPE));

    struct Case {
        std::function<void()> set;
        std::function<bool()> get;
        uint16_t vid;
        int stored;
        const char* step;
    };
    // The rows share one message and run in order, so a flag is turned to the value it does not
    // have yet: FD on and then off, disabled and then enabled. Classic is stored as 1 and FD as 2,
    // not as 0 and 1.
    const std::vector<Case> cases{
        {[&] { message.setCanFd(true); }, [&] { return message.isCanFd(); }, VID_PROTOCOL_TYPE, 2,
         "Set CAN Transmit Message 'CAN FD': true"},
        {[&] { message.setCanFd(false); }, [&] { return !message.isCanFd(); }, VID_PROTOCOL_TYPE, 1,
         "Set CAN Transmit Message 'CAN FD': false"},
        {[&] { message.setEnabled(false); }, [&] { return !message.isEnabled(); }, VID_ENABLED, 0,
         "Disable CAN Transmit message"},
        {[&] { message.setEnabled(true); }, [&] { return message.isEnabled(); }, VID_ENABLED, 1,
         "Enable CAN Transmit message"},
        {[&] { message.setBaudRateSwitch(false); }, [&] { return !message.baudRateSwitch(); }, VID_CANFD_BRS_ENABLED,
         0, "Set CAN Transmit Message 'Baud Rate Switch': false"},
        {[&] { message.setWaitForAll(false); }, [&] { return !message.waitForAll(); }, VID_BOOL, 0,
         "Set CAN Transmit Message 'Wait for All': false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        c.set();
        EXPECT_TRUE(c.get());
        // The protocol is stored in 16 bits and the other flags in 8, and each has to be read in
        // its own width. The optional keeps a missing value empty, so it cannot pass for a stored
        // 0.
        const std::optional<int> stored = c.vid == VID_PROTOCOL_TYPE
                                              ? std::optional<int>(storedValue<uint16_t>(message.item(), c.vid))
                                              : std::optional<int>(storedValue<uint8_t>(message.item(), c.vid));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(lastStep(), c.step);
    }
    // The number needs more than the 11 bits of a standard identifier, and the flag has to come
    // back together with it.
    message.setCanId(0x1ABCDEF | zarn::kCanIdExtended);
    EXPECT_EQ(message.canId(), 0x1ABCDEFu | zarn::kCanIdExtended);
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message CAN ID");
    message.setName(String(u"Dash Out"));
    EXPECT_EQ(utf8Of(message.name()), "Dash Out");
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message Name");
    // Two wrappers of one item share its state. A name set through one is seen through the other
    // once the pending channel changes are flushed.
    CanTransmitMsg byItem = CanTransmitMsg::fromItem(message.item(), 0);
    byItem.setName(String(u"Dash Out 2"));
    model->flushChannelChanges();
    EXPECT_EQ(utf8Of(message.name()), "Dash Out 2");

    // An empty message answers the defaults and writes nothing.
    CanTransmitMsg none;
    // The position is compared after all the calls, so a single setter that wrote something or
    // left an empty step would show.
    const int before = history.position();
    none.setDlc(4);
    none.setCanFd(true);
    none.hide();
    none.remove();
    EXPECT_EQ(none.canId(), 0u);
    // The default length is 8 and not 0, although there is no item to read it from.
    EXPECT_EQ(none.dlc(), 8);
    EXPECT_EQ(none.port(), 0);
    EXPECT_EQ(none.signalCount(), 0);
    EXPECT_FALSE(none.insertSignal(-1));
    EXPECT_FALSE(none.isPredefined());
    EXPECT_EQ(history.position(), before);
}

// A wrap is valid only if the item refers to the transmit group and lies on the port asked for.
// Otherwise the result is an empty message, not an exception.
TEST_F(CanTransmitTest, WrapsRefuseOtherPortsAndOtherGroups)
{
    open([](FileBuilder& f) {
        // Has a port and a group reference just like a transmit message. Only the kind of the
        // group it refers to tells the two apart.
        storedMessage(f, "Request", f.append(f.setupItem, TID_GROUP, "REQUESTS"));
    });
    // Made on port 1, so that asking for port 0 is a true mismatch. "Request" lies on port 0 and
    // is asked for there, so its refusal can come only from its group.
    const CanTransmitMsg message = create(1);
    struct Case {
        const char* what;
        std::function<CanTransmitMsg()> wrap;
        bool valid;
    };
    const std::vector<Case> cases{
        {"item on its port", [&] { return CanTransmitMsg::fromItem(message.item(), 1); }, true},
        {"item on another port", [&] { return CanTransmitMsg::fromItem(message.item(), 0); }, false},
        {"channel on its port", [&] { return CanTransmitMsg::fromChannel(message.channel(), 1); }, true},
        {"channel on another port", [&] { return CanTransmitMsg::fromChannel(message.channel(), 0); }, false},
        {"request group", [&] { return CanTransmitMsg::fromItem(channelItem("Request"), 0); }, false},
        {"plain channel", [&] { return CanTransmitMsg::fromChannel(channel("Engine Speed"), 0); }, false},
        {"no item", [&] { return CanTransmitMsg::fromItem(nullptr, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CanTransmitMsg wrapped = c.wrap();
        EXPECT_EQ(wrapped.isValid(), c.valid);
        if (c.valid) {
            // Item and channel are two ways to the same message, so wraps made from either must
            // compare equal.
            EXPECT_TRUE(wrapped.sameMessage(message));
        }
    }
    // This question takes no port: it tells transmit messages from other outputs on any port.
    EXPECT_TRUE(CanTransmitMsg::isTransmitItem(message.item().get()));
    EXPECT_FALSE(CanTransmitMsg::isTransmitItem(channelItem("Request").get()));
}

TEST_F(CanTransmitTest, WrappingOnlyReadsAndOlderMessagesAreHiddenWhenOpened)
{
    open([](FileBuilder& f) {
        OP5_ITEM group = f.append(f.setupItem, TID_CAN_OUTPUT_SSR, "CANOUTSSR");
        for (const char* name : {"Old Tx", "Shown Tx"})
            storedMessage(f, name, group);
        // One message has no hidden mark and the other an explicit 0. Opening has to turn both
        // into 1.
        f.set<uint8_t>("Shown Tx", VID_HIDDEN, 0);
    });
    // Opening hid them without a step.
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(storedValue<uint8_t>(channelItem("Old Tx"), VID_HIDDEN), 1);
    EXPECT_EQ(storedValue<uint8_t>(channelItem("Shown Tx"), VID_HIDDEN), 1);
    // The fix is limited to transmit messages. An ordinary channel does not even get the value.
    EXPECT_FALSE(channelItem("Engine Speed")->hasValue(VID_HIDDEN));

    // The document reports that opening changed it, which is the one trace of a change that left
    // no step.
    EXPECT_TRUE(model->automaticFixesApplied());

    // An edit undone keeps its redo across any number of refreshes.
    CanTransmitMsg old = CanTransmitMsg::fromItem(channelItem("Old Tx"), 0);
    old.setRate(4);
    undo();
    // Fatal, since the loop below proves nothing unless there is a redo to lose. A recorded write
    // during a wrap would drop it, as new edits end the redo branch.
    ASSERT_TRUE(history.canRedo());
    for (int refresh = 0; refresh < 3; ++refresh) {
        EXPECT_TRUE(CanTransmitMsg::fromItem(channelItem("Old Tx"), 0).isValid());
        EXPECT_TRUE(CanTransmitMsg::fromChannel(channel("Old Tx"), 0).isValid());
    }
    EXPECT_TRUE(history.canRedo());
    redo();
    EXPECT_EQ(old.rate(), 4);

    // A message that lost its mark is not marked again by being shown.
    old.item()->deleteValue(VID_HIDDEN);
    model->flushChannelChanges();
    history.clear();
    for (int refresh = 0; refresh < 3; ++refresh) {
        EXPECT_TRUE(CanTransmitMsg::fromItem(channelItem("Old Tx"), 0).isValid());
        EXPECT_TRUE(CanTransmitMsg::fromChannel(channel("Old Tx"), 0).isValid());
    }
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_FALSE(channelItem("Old Tx")->hasValue(VID_HIDDEN));

    // Hiding writes once; a hidden message is left alone.
    old.hide();
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message Hide State");
    const size_t steps = history.entryCount();
    old.hide();
    EXPECT_EQ(storedValue<uint8_t>(old.item(), VID_HIDDEN), 1);
    EXPECT_LE(history.entryCount(), steps + 1);
}

// A scaled signal owns a hidden output beside the message. Removal has to take that along, or it
// would stay in the document with nothing using it.
TEST_F(CanTransmitTest, RemovalTakesTheSignalsAndScalingChannelsInOneStep)
{
    open();
    CanTransmitMsg message = create();
    CanTransmitSignal plain(message.insertSignal(-1));
    plain.setSourceChannel(channel("Engine Speed"));
    // Index 0 means after the first signal, so this one lands at position 1. The last check of the
    // test relies on that.
    CanTransmitSignal scaled(message.insertSignal(0));
    scaled.setSourceChannel(channel("Oil Pressure"));
    scaled.setMultiplier(0.1);
    // Only the signal with multiplier 0.1 needs a scaling channel. The one at 1.0 refers to its
    // source directly.
    ASSERT_EQ(outputsNamed("__cantx_signal_"), 1);
    // Kept because remove empties the message object, after which it no longer leads to the item.
    const RCPtr<SetupItem> item = message.item();
    const int before = history.position();

    message.remove();
    model->flushChannelChanges();
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(item->isValid());
    EXPECT_EQ(outputsNamed("__cantx_signal_"), 0);
    EXPECT_EQ(outputsNamed("CAN Tx"), 0);
    // Sources are merely referred to by the signals and must outlive them.
    EXPECT_TRUE(channelItem("Engine Speed"));
    EXPECT_TRUE(channelItem("Oil Pressure"));
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Remove CAN Transmit Message CAN Tx1-1");

    undo();
    EXPECT_EQ(outputsNamed("CAN Tx1-1"), 1);
    EXPECT_EQ(outputsNamed("__cantx_signal_"), 1);
    // The old object stays empty after the undo, so the restored message is found by name and
    // wrapped anew.
    const CanTransmitMsg back = CanTransmitMsg::fromItem(model->findItemNamed(TID_OUTPUT, std::string("CAN Tx1-1")), 0);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.signalCount(), 2);
    // Names the real source and not the scaling channel between them, so both references came back
    // with the undo.
    EXPECT_EQ(utf8Of(CanTransmitSignal(back.signalAt(1)).sourceChannelName()), "Oil Pressure");
}

// Creation adds an item and a group before it can find out that there is no channel for them. It
// then has to leave the document and the history as they were.
TEST_F(CanTransmitTest, AFailedCreationIsTakenBack)
{
    open();
    // Without the channel layer no unified channel presents the new item.
    setupparts::SetupPartsFactory::install(nullptr);
    model->setUndoHandler(nullptr);
    model.reset();
    model = SetupModel::create(at("tx.vx24.zvs"));
    ASSERT_TRUE(model);
    model->setUndoHandler(&history);
    const int before = history.position();
    try {
        create();
        // Reached only when no exception came. Without it the test would pass on a creation that
        // succeeded.
        ADD_FAILURE() << "created";
    } catch (const zarn::InternalException& e) {
        // Compares only the start of the message, so details added after it do not matter.
        EXPECT_EQ(utf8Of(e.message()).rfind("Unexpected failure to create CAN transmit message", 0), 0u)
            << utf8Of(e.message());
    }
    // Notifications still waiting are delivered before the counts are taken, so the checks see the
    // settled document.
    model->flushNodeNotifications();
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(outputsNamed("CAN Tx"), 0);
    // The group made for this message has to go with it, not just the output.
    EXPECT_EQ(model->rootItem()->itemCount(TID_CAN_OUTPUT_SSR), 0);
}

// --- the type table ---

TEST(CanTransmitTypesTest, WidthsOrdersAndGroups)
{
    // Name, width and byte order are looked up separately, so a code without a name can still have
    // a width.
    struct Case {
        uint16_t code;
        const char* name;
        uint16_t width;
        bool bigEndian;
    };
    // Codes 23, 24 and 26 have no name but are 3 bytes wide, while 27 and 30 have width 0.
    // Single-byte types carry an order as well, with 15 big and 16 little endian. Codes past the
    // table, such as 50 and 500, must answer "Undefined", 0 and big endian instead of reading
    // beyond its end.
    const Case cases[] = {
        {0, "Double LE", 8, false},        {6, "Unsigned Int16 BE", 2, true}, {11, "Unsigned Int8", 1, true},
        {15, "Minutes & Seconds BE", 1, true}, {16, "Minutes & Seconds LE", 1, false}, {18, "Version Text", 6, true},
        {23, "Undefined", 3, true},        {24, "Undefined", 3, false},       {26, "Undefined", 3, false},
        {27, "Undefined", 0, false},       {30, "Undefined", 0, true},        {33, "Double BE", 8, true},
        {41, "Thousandths LE", 2, false},  {44, "Undefined", 0, true},        {46, "Setup Name", 8, true},
        {49, "PCB Serial", 4, true},       {50, "Undefined", 0, true},        {500, "Undefined", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(utf8Of(can::canTransmitSignalTypeName(c.code)), c.name);
        EXPECT_EQ(can::canTransmitSignalTypeWidth(c.code), c.width);
        EXPECT_EQ(can::canTransmitSignalTypeIsBigEndian(c.code), c.bigEndian);
    }
    // The vectors are compared in order, so the sequence is part of the contract and not only the
    // set of codes. No code is in both lists, and those named "Undefined" above are in neither.
    const std::vector<uint16_t> values{35, 11, 10, 6, 7, 8, 9, 2, 3, 4, 5, 19, 20, 21, 22, 0, 33, 1, 34};
    const std::vector<uint16_t> specials{12, 13, 14, 15, 16, 39, 40, 41, 36, 37, 38, 42, 17, 48, 49, 18, 43, 46};
    EXPECT_EQ(can::canTransmitValueTypes(), values);
    EXPECT_EQ(can::canTransmitSpecialTypes(), specials);
    EXPECT_TRUE(can::canTransmitIsSpecialType(46));
    EXPECT_FALSE(can::canTransmitIsSpecialType(11));
}

// --- signals ---

TEST_F(CanTransmitTest, SignalQueriesAndSetters)
{
    open();
    CanTransmitMsg message = create();
    CanTransmitSignal signal(message.insertSignal(-1));
    EXPECT_EQ(lastStep(), "Add CAN transmit signal");
    struct Case {
        uint16_t type;
        uint16_t position;
        uint16_t last;
        const char* step;
    };
    // The last byte is position plus width minus one: a 2-byte type at 6 ends at 7, and the 6-byte
    // type 18 at 2 ends at 7. Type 30 has width 0 and ends at its own position 5, not at 4.
    const Case cases[] = {{6, 6, 7, "Set CAN transmit signal byte position to 6"},
                          {0, 0, 7, "Set CAN transmit signal byte position to 0"},
                          {30, 5, 5, "Set CAN transmit signal byte position to 5"},
                          {18, 2, 7, "Set CAN transmit signal byte position to 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each row changes both type and position from the row before, so both setters have a real
        // change and leave the step that is checked.
        signal.setType(c.type);
        EXPECT_EQ(lastStep(), "Set CAN transmit signal type to " + utf8Of(can::canTransmitSignalTypeName(c.type)));
        signal.setBytePosition(c.position);
        EXPECT_EQ(lastStep(), c.step);
        EXPECT_EQ(signal.type(), c.type);
        EXPECT_EQ(signal.width(), can::canTransmitSignalTypeWidth(c.type));
        EXPECT_EQ(signal.lastBytePosition(), c.last);
    }
    EXPECT_EQ(signal.messageDlc(), 8);
    EXPECT_FALSE(signal.messageIsCanFd());
    // The signal is not touched here. It has to read length and kind from its message at the time
    // of asking and keep no copy.
    message.setCanFd(true);
    message.setDlc(24);
    EXPECT_EQ(signal.messageDlc(), 24);
    EXPECT_TRUE(signal.messageIsCanFd());

    // Without a source the type names the row.
    signal.setType(46);
    EXPECT_EQ(utf8Of(signal.channelText()), "Setup Name");
    signal.setSourceChannel(channel("Engine Speed"));
    EXPECT_EQ(lastStep(), "Set CAN transmit signal source channel");
    // An unscaled signal refers to the source's own item, so the pointers are equal with nothing
    // in between.
    EXPECT_EQ(signal.sourceItem().get(), channelItem("Engine Speed").get());
    EXPECT_EQ(utf8Of(signal.channelText()), "Engine Speed");
    signal.setSourceChannel(channel("Oil Pressure"));
    EXPECT_EQ(utf8Of(signal.sourceChannelName()), "Oil Pressure");
    // A null channel clears the source, and the text falls back to the type's name.
    signal.setSourceChannel(nullptr);
    EXPECT_FALSE(signal.sourceItem());
    EXPECT_EQ(utf8Of(signal.channelText()), "Setup Name");

    // An unchanged multiplier writes nothing.
    const size_t steps = history.entryCount();
    signal.setMultiplier(1.0);
    EXPECT_FALSE(signal.item()->hasValue(VID_MULTIPLIER));
    EXPECT_EQ(outputsNamed("__cantx_signal_"), 0);
    EXPECT_LE(history.entryCount(), steps + 1);

    // An empty signal answers the defaults.
    CanTransmitSignal none;
    EXPECT_EQ(none.type(), 11);
    // An empty signal has no message and answers length 0, unlike an empty message, which answers
    // 8. The calls that follow must pass without an item to work on.
    EXPECT_EQ(none.messageDlc(), 0);
    EXPECT_FALSE(none.ensureDefaults());
    none.setMultiplier(3.0);
    none.remove();
}

// A signal that is scaled or has real units reads its source through a hidden output holding the
// conversion. That output exists exactly as long as it is needed and there is a source.
TEST_F(CanTransmitTest, ScalingChannelComesAndGoesWithTheScaling)
{
    open();
    CanTransmitMsg message = create();
    CanTransmitSignal signal(message.insertSignal(-1));
    signal.setSourceChannel(channel("Engine Speed"));
    // Held for comparison by identity, so "refers to the source directly" is checked on the item
    // and not on a name.
    const RCPtr<SetupItem> source = channelItem("Engine Speed");

    struct Case {
        const char* what;
        std::function<void()> set;
        std::optional<std::pair<double, double>> conversion;
        const char* step;
    };
    // The stored conversion is 1 / multiplier and -offset / multiplier. Multiplier 0.5 gives 2 and
    // 0; a third with offset 10 gives 3 and -30. A multiplier of 0 cannot be inverted and counts
    // as 1, hence 1 and -10. Rows run in order on one signal, so offset 10 lasts from the third
    // row until "plain again". Unitless units need no channel, while kPa needs one even with
    // conversion 1 and 0.
    const std::vector<Case> cases{
        {"half", [&] { signal.setMultiplier(0.5); }, std::pair{2.0, 0.0}, "Set CAN transmit signal multiplier to 0.5"},
        {"back to one", [&] { signal.setMultiplier(1.0); }, std::nullopt, "Set CAN transmit signal multiplier to 1"},
        {"offset", [&] { signal.setOffset(10.0); }, std::pair{1.0, -10.0}, "Set CAN transmit signal scale offset to 10"},
        {"zero multiplier", [&] { signal.setMultiplier(0.0); }, std::pair{1.0, -10.0},
         "Set CAN transmit signal multiplier to 0"},
        {"third", [&] { signal.setMultiplier(1.0 / 3.0); }, std::pair{3.0, -30.0},
         "Set CAN transmit signal multiplier to 0.3333333333"},
        {"plain again", [&] { signal.setMultiplier(1.0); signal.setOffset(0.0); }, std::nullopt,
         "Set CAN transmit signal scale offset to 0"},
        {"unitless", [&] { signal.setUnits(zarn::units::UnitID(String(u"unitless:count"))); }, std::nullopt,
         "Set CAN transmit signal units to count"},
        {"real units", [&] { signal.setUnits(zarn::units::UnitID(String(u"pressure:kPa"))); }, std::pair{1.0, 0.0},
         "Set CAN transmit signal units to kPa"},
        {"no units", [&] { signal.setUnits(zarn::units::UnitID()); }, std::nullopt,
         "Set CAN transmit signal units to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        // Brings the channel layer up to date before items and names are read.
        model->flushChannelChanges();
        EXPECT_EQ(lastStep(), c.step);
        const RCPtr<SetupItem> at = signal.sourceItem();
        ASSERT_TRUE(at);
        // Holds in either state: the name reported is the real source, whether or not a scaling
        // channel stands in between.
        EXPECT_EQ(utf8Of(signal.sourceChannelName()), "Engine Speed");
        if (!c.conversion) {
            EXPECT_EQ(at.get(), source.get());
            EXPECT_EQ(outputsNamed("__cantx_signal_"), 0);
            continue;
        }
        EXPECT_TRUE(signal.needsScaling());
        // Always number 1, although earlier rows have made and dropped such channels: the number
        // is free again once its channel is gone.
        EXPECT_EQ(txName(at), "__cantx_signal_1");
        EXPECT_TRUE(CanTransmitSignal::isScalingChannel(at.get()));
        EXPECT_EQ(storedValue<uint8_t>(at, VID_HIDDEN), 1);
        EXPECT_EQ(storedValue<uint8_t>(at, VID_AUTO), 1);
        // The chain is complete: the signal refers to the scaling channel, which in turn has the
        // original item as its source.
        EXPECT_EQ(SetupChannel::sourceItemOf(at).get(), source.get());
        const RCPtr<SetupItem> conversion = at->getReference(65);
        ASSERT_TRUE(conversion);
        // The tolerance is for values such as 1 / (1 / 3), which need not come out as exactly 3.
        EXPECT_NEAR(*storedValue<double>(conversion, VID_MULTIPLIER), c.conversion->first, 1e-9);
        EXPECT_NEAR(*storedValue<double>(conversion, VID_OFFSET), c.conversion->second, 1e-9);
    }
    EXPECT_FALSE(signal.hasRealUnits());

    // Undo brings back the scaling channel and the signal's reference to it.
    signal.setMultiplier(0.5);
    // Going back to 1.0 removes the channel within the same step, so a single undo has to restore
    // the multiplier, the channel and both references.
    signal.setMultiplier(1.0);
    model->flushChannelChanges();
    ASSERT_EQ(signal.sourceItem().get(), source.get());
    undo();
    ASSERT_TRUE(signal.sourceItem());
    EXPECT_EQ(txName(signal.sourceItem()), "__cantx_signal_1");
    EXPECT_EQ(utf8Of(signal.sourceChannelName()), "Engine Speed");
    EXPECT_DOUBLE_EQ(signal.multiplier(), 0.5);
    redo();
    EXPECT_EQ(signal.sourceItem().get(), source.get());
    EXPECT_EQ(outputsNamed("__cantx_signal_"), 0);

    // A new source goes behind the scaling channel; none removes it.
    signal.setOffset(2.0);
    // The signal's own reference must not move. It stays on the scaling channel, whose source is
    // replaced.
    signal.setSourceChannel(channel("Oil Pressure"));
    model->flushChannelChanges();
    EXPECT_EQ(txName(signal.sourceItem()), "__cantx_signal_1");
    EXPECT_EQ(utf8Of(signal.sourceChannelName()), "Oil Pressure");
    // Offset 2 remains on the signal, but without a source there is nothing to scale and the
    // channel goes.
    signal.setSourceChannel(nullptr);
    model->flushChannelChanges();
    EXPECT_FALSE(signal.sourceItem());
    EXPECT_EQ(outputsNamed("__cantx_signal_"), 0);
    // A scaled signal given a source gets its own scaling channel at once.
    signal.setSourceChannel(channel("Engine Speed"));
    model->flushChannelChanges();
    EXPECT_EQ(txName(signal.sourceItem()), "__cantx_signal_1");
    EXPECT_EQ(utf8Of(signal.sourceChannelName()), "Engine Speed");
    signal.remove();
    model->flushChannelChanges();
    EXPECT_EQ(outputsNamed("__cantx_signal_"), 0);
    EXPECT_EQ(message.signalCount(), 0);
}

TEST_F(CanTransmitTest, EnsureDefaultsFillsWhatIsMissing)
{
    open([](FileBuilder& f) {
        OP5_ITEM message = storedMessage(f, "Old Tx", f.append(f.setupItem, TID_CAN_OUTPUT_SSR, "CANOUTSSR"));
        // The first signal is an empty group. The second already has a type and a multiplier, so
        // it shows that values in place are kept.
        f.append(message, TID_GROUP, nullptr);
        OP5_ITEM partial = f.append(message, TID_GROUP, nullptr);
        f.set<uint16_t>(partial, VID_DATA_SPEC, 8);
        f.set<double>(partial, VID_MULTIPLIER, 2.0);
    });
    const CanTransmitMsg message = CanTransmitMsg::fromItem(channelItem("Old Tx"), 0);
    ASSERT_EQ(message.signalCount(), 2);
    CanTransmitSignal bare(message.signalAt(0));
    // Called alone, each value written is a step of its own.
    const int before = history.position();
    EXPECT_TRUE(bare.ensureDefaults());
    // Type, position, multiplier and offset make four steps, with the offset written last, as the
    // step's name shows.
    EXPECT_EQ(history.position(), before + 4);
    EXPECT_EQ(lastStep(), "Set CAN transmit signal scale offset to 0");
    EXPECT_EQ(storedValue<uint16_t>(bare.item(), VID_DATA_SPEC), 11);
    EXPECT_EQ(storedValue<uint16_t>(bare.item(), VID_POS), 0);
    EXPECT_EQ(storedValue<double>(bare.item(), VID_MULTIPLIER), 1.0);
    EXPECT_EQ(storedValue<double>(bare.item(), VID_OFFSET), 0.0);
    // The result tells whether anything was written, so a second call on a complete signal answers
    // false.
    EXPECT_FALSE(bare.ensureDefaults());
    CanTransmitSignal partial(message.signalAt(1));
    EXPECT_TRUE(partial.ensureDefaults());
    // Type 8 and multiplier 2.0 survive. Only the position and the offset were missing.
    EXPECT_EQ(partial.type(), 8);
    EXPECT_EQ(partial.multiplier(), 2.0);
    EXPECT_EQ(storedValue<uint16_t>(partial.item(), VID_POS), 0);
    // An index equal to the count gives null rather than a failure.
    EXPECT_FALSE(message.signalAt(2));
}

// --- the signal list ---

TEST_F(CanTransmitTest, InsertedSignalsFollowTheSelectedOne)
{
    open();
    struct Case {
        const char* what;
        std::optional<std::pair<uint16_t, uint16_t>> previous;
        uint16_t type;
        uint16_t position;
    };
    // A new signal takes the type of the selected one and starts right behind it, but no later
    // than 8 minus its width. Int16 at 2 gives 4. A double at 0 would go to 8 and is held at 0, a
    // byte at 7 is held at 7, and a 4-byte float at 6 would go to 10 and is held at 4. With
    // nothing selected it is type 11 at 0.
    const std::vector<Case> cases{
        {"after Signed Int16 BE at 2", std::pair<uint16_t, uint16_t>{8, 2}, 8, 4},
        {"after Double BE at 0", std::pair<uint16_t, uint16_t>{33, 0}, 33, 0},
        {"after Unsigned Int8 at 7", std::pair<uint16_t, uint16_t>{11, 7}, 11, 7},
        {"after Float LE at 6", std::pair<uint16_t, uint16_t>{1, 6}, 1, 4},
        {"empty message", std::nullopt, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanTransmitMsg message = create();
        int index = -1;
        if (c.previous) {
            CanTransmitSignal previous(message.insertSignal(-1));
            previous.setType(c.previous->first);
            previous.setBytePosition(c.previous->second);
            // A later signal shows the new one goes right after the selected one.
            message.insertSignal(-1);
            index = 0;
        }
        // Taken after the preparation, so exactly the one insertion is counted, however many
        // values it fills in.
        const int before = history.position();
        const CanTransmitSignal made(message.insertSignal(index));
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), "Add CAN transmit signal");
        // With index -1 the new signal is expected at 0, otherwise directly behind the selected
        // one. In the prepared messages that is between the two signals already there.
        EXPECT_TRUE(made.sameSignal(CanTransmitSignal(message.signalAt(static_cast<uint16_t>(index + 1)))));
        EXPECT_EQ(made.type(), c.type);
        EXPECT_EQ(made.bytePosition(), c.position);
        EXPECT_EQ(made.multiplier(), 1.0);
        EXPECT_EQ(made.offset(), 0.0);
        EXPECT_FALSE(made.sourceItem());
        EXPECT_EQ(message.signalCount(), c.previous ? 3 : 1);
    }
    CanTransmitMsg message = create();
    // Signal indexes are 16 bits wide, so 70000 does not fit. It must throw before anything is
    // added and not wrap around to 4464.
    EXPECT_THROW(message.insertSignal(70000), zarn::narrow_cast_error);
    EXPECT_EQ(message.signalCount(), 0);
}

// The mark is kept on the item and on its live channel. Both have to be written, since the item's
// copy is stored and the channel's copy is the one read.
TEST_F(CanTransmitTest, PredefinedSetsBothCopies)
{
    open();
    CanTransmitMsg message = create();
    EXPECT_FALSE(message.isPredefined());
    // Without a live channel the second copy could not be checked, and the calls below would go
    // through a null pointer.
    ASSERT_TRUE(message.item()->channel());
    {
        // Run inside a named step, so the writes to both copies appear in the history under that
        // one name.
        SetupUndoStep::run(*model, String(u"Predefine"), [&](SetupUndoScope&) { message.setPredefined(); });
    }
    EXPECT_TRUE(message.isPredefined());
    EXPECT_EQ(storedValue<uint8_t>(message.item(), VID_PREDEFINED), 1);
    EXPECT_TRUE(message.item()->channel()->isPredefined());
    EXPECT_EQ(lastStep(), "Predefine");

    // While the channel lives its flag is the one that counts.
    message.item()->deleteValue(VID_PREDEFINED);
    ASSERT_TRUE(message.item()->channel()->isPredefined());
    EXPECT_TRUE(message.isPredefined());
}

} // namespace
