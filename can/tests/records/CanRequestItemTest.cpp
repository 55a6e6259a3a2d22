// CAN requests over a real document with its channel layer and undo history:
// creation on a port, the template's interval, the setters' steps and stored
// forms, the respond-to encoding, wrapping, removal, the open-time repair of
// older requests and the port's start-up transmit delay.
#include "CanRecordsFixture.h"

#include <can/records/CanRequestItem.h>
#include <can/records/CanTransmitMsg.h>

#include <channels/model/ChannelPartsFactory.h>
#include <opalite/ErrorMessage.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using can::CanRequestItem;
using setuptest::FileBuilder;
using zarn::RCPtr;
using zarn::String;

namespace {

using cantest::storedValue;
using cantest::utf8Of;

// Adds a connection item to the two equipment items of the base file and gives shortcuts for both
// ways a request comes about: made through CanRequestItem, or already lying in the file when it is
// opened.
class CanRequestItemTest : public cantest::CanRecordsTest {
protected:
    CanRequestItemTest() : CanRecordsTest("can-request") {}
    // The setup item holds the channel "Engine Speed" and one CAN port.
    void open(const std::function<void(FileBuilder&)>& build = {})
    {
        openFile("rq.vx24.zvs", [&](FileBuilder& f) {
            f.append(f.setupItem, TID_CONNECTION, nullptr);
            if (build)
                build(f);
        });
    }
    // A request as older files hold it: a port and the group reference, nothing more.
    static OP5_ITEM storedRequest(FileBuilder& f, const char* name, OP5_ITEM group, uint8_t port = 0)
    {
        // The function is static so that a build callback without captures can call it. It leaves
        // out the interval, length, value and hidden mark, which is what lets a test see how
        // absent values read.
        OP5_ITEM request = f.output(name);
        f.set<uint8_t>(request, VID_CAN_PORT, port);
        EXPECT_TRUE(OP5_createReference(request, 65, VID_NAME, group));
        return request;
    }
    // The default template is an empty request, which makes create() fall back to the default
    // interval of 100.
    CanRequestItem create(int port = 0, const CanRequestItem& templ = {})
    {
        return CanRequestItem::create(*model, templ, port);
    }
};

TEST_F(CanRequestItemTest, CreationWritesTheDefaultsUnderOneSharedGroup)
{
    open();
    const CanRequestItem first = create();
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(first.channel());
    EXPECT_EQ(lastStep(), "Create CAN request item");
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(utf8Of(first.name()), "CAN Request P1-1");
    EXPECT_EQ(first.port(), 0);
    EXPECT_EQ(first.canId(), 0x100u);
    // A standard identifier fills the upper eleven bits of the 16-bit word: 0x100 shifted left by
    // 5 is stored as 0x2000.
    EXPECT_EQ(storedValue<uint16_t>(first.item(), VID_CAN_OUTPUT), std::optional<uint16_t>(0x100 << 5));
    EXPECT_EQ(first.interval(), 100);
    EXPECT_EQ(first.readItemCanDlc(), 8);
    EXPECT_EQ(storedValue<uint64_t>(first.item(), VID_RAW_VALUE_64), std::optional<uint64_t>(0));
    EXPECT_EQ(storedValue<uint8_t>(first.item(), VID_HIDDEN), std::optional<uint8_t>(1));
    EXPECT_FALSE(first.hasRespondToId());
    EXPECT_TRUE(CanRequestItem::isRequestItem(first.item().get()));
    const RCPtr<SetupItem> root = model->rootItem();
    // The group hangs off the root item and is made along with the first request. The count is
    // checked again after four more creations, because later requests have to reuse it.
    ASSERT_EQ(root->itemCount(TID_CAN_TX_WAKEUP), 1);
    std::string groupName;
    root->item(TID_CAN_TX_WAKEUP, 0)->getUtf8(VID_NAME, groupName);
    EXPECT_EQ(groupName, "CANTXWAKEUP");

    // Transmit messages share the outputs' names but not the numbering.
    can::CanTransmitMsg::createOnPort(*model, {}, 0);
    // The ports are mixed on purpose. Port 0 gets number 3 after port 1 has reached 2, which shows
    // that the numbers run per port and not over the whole document.
    const std::vector<std::pair<int, const char*>> made{
        {0, "CAN Request P1-2"}, {1, "CAN Request P2-1"}, {1, "CAN Request P2-2"}, {0, "CAN Request P1-3"}};
    std::vector<CanRequestItem> requests;
    for (const auto& [port, name] : made) {
        requests.push_back(create(port));
        EXPECT_EQ(utf8Of(requests.back().name()), name);
        EXPECT_EQ(requests.back().port(), port);
    }
    EXPECT_EQ(root->itemCount(TID_CAN_TX_WAKEUP), 1);

    // One step takes a creation back whole, the group with the first.
    const RCPtr<SetupItem> item = first.item();
    // Five requests and one transmit message are unwound here. The item pointer taken before stays
    // usable, but reports itself invalid once its creation is undone.
    while (history.canUndo())
        undo();
    EXPECT_FALSE(item->isValid());
    EXPECT_EQ(root->itemCount(TID_CAN_TX_WAKEUP), 0);
}

// createNamed takes the given name as it stands in place of a numbered one; identifier, interval,
// hidden mark and the single undo step match those of create.
TEST_F(CanRequestItemTest, ANamedRequestIsMadeAsThePageMakesOne)
{
    open();
    const CanRequestItem named = CanRequestItem::createNamed(*model, String(u"Wake ECU"), 1);
    ASSERT_TRUE(named.isValid());
    ASSERT_TRUE(named.channel());
    EXPECT_EQ(lastStep(), "Create CAN request item");
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(utf8Of(named.name()), "Wake ECU");
    EXPECT_EQ(named.port(), 1);
    EXPECT_EQ(named.canId(), 0x100u);
    EXPECT_EQ(named.interval(), 100);
    EXPECT_EQ(storedValue<uint8_t>(named.item(), VID_HIDDEN), std::optional<uint8_t>(1));
    // The hidden mark is written but no output type is, so a reader of the item has to cope with
    // that value being absent.
    EXPECT_FALSE(named.item()->hasValue(VID_OUTPUT_TYPE));
    EXPECT_TRUE(CanRequestItem::isRequestItem(named.item().get()));
    undo();
    EXPECT_FALSE(named.item()->isValid());
}

TEST_F(CanRequestItemTest, ANewRequestTakesTheTemplatesInterval)
{
    open();
    CanRequestItem fast = create();
    fast.setInterval(20);
    CanRequestItem startup = create();
    // An interval of 0 is a real setting and has to reach the copy as 0, not be mistaken for a
    // template without an interval.
    startup.setInterval(0);
    CanRequestItem dead = create();
    dead.setInterval(500);
    // Removing a request empties the object it is called on, so a second wrapper is taken
    // beforehand to keep hold of the item. After the removal it serves as a template whose item is
    // gone, and the new request gets 100, not the 500 set before.
    const CanRequestItem unchannelled = CanRequestItem::fromItem(dead.item());
    dead.remove();
    struct Case {
        const char* what;
        CanRequestItem templ;
        uint16_t interval;
    };
    const std::vector<Case> cases{
        {"no template", {}, 100},
        {"every 20 ms", fast, 20},
        {"start-up only", startup, 0},
        {"a removed request", unchannelled, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(create(0, c.templ).interval(), c.interval);
    }
}

// The cases share one request, so each starts from what the previous one stored. The lengths go 8,
// 3, 8, 0, 8, 0, which means that every case really changes the value and can be expected to
// record a step. Keep that in mind when adding or reordering cases.
TEST_F(CanRequestItemTest, SettersStoreTheirValuesEachInItsStep)
{
    open();
    CanRequestItem request = create();
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<bool()> check;
        const char* step;
    };
    const std::vector<Case> cases{
        {"length 3", [&] { request.setDlc(3); }, [&] { return request.readItemCanDlc() == 3; },
         "Set CAN Transmit Message DLC"},
        {"length 12", [&] { request.setDlc(12); }, [&] { return request.readItemCanDlc() == 8; },
         "Set CAN Transmit Message DLC"},
        {"length 0", [&] { request.setDlc(0); }, [&] { return request.readItemCanDlc() == 0; },
         "Set CAN Transmit Message DLC"},
        {"length 260 clamped, not wrapped", [&] { request.setDlc(260); }, [&] { return request.readItemCanDlc() == 8; },
         "Set CAN Transmit Message DLC"},
        {"negative length", [&] { request.setDlc(-3); }, [&] { return request.readItemCanDlc() == 0; },
         "Set CAN Transmit Message DLC"},
        {"extended id", [&] { request.setCanId(0x18DAF110u | zarn::kCanIdExtended); },
         [&] { return request.canId() == (0x18DAF110u | zarn::kCanIdExtended); }, "Set CAN Transmit Message CAN ID"},
        {"standard id", [&] { request.setCanId(0x7DF); }, [&] { return request.canId() == 0x7DF; },
         "Set CAN Transmit Message CAN ID"},
        {"value", [&] { request.setValue(0x1122334455667788ull); },
         [&] { return request.readItemRawValue64() == 0x1122334455667788ull; }, "Set CAN Transmit Message Value"},
        {"interval", [&] { request.setInterval(250); }, [&] { return request.interval() == 250; },
         "Set CAN Transmit Message Rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = history.position();
        c.set();
        EXPECT_TRUE(c.check());
        // Exactly one more step: a setter that recorded two would need two undos to take back a
        // single edit.
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), c.step);
    }
    // Undo takes each back in turn.
    undo();
    // These checks depend on the last two cases being the value and then the interval. The first
    // undo brings back the created interval of 100, the second the created value of 0.
    EXPECT_EQ(request.interval(), 100);
    undo();
    EXPECT_EQ(request.readItemRawValue64(), 0u);
}

TEST_F(CanRequestItemTest, ADataByteIsReplacedAloneAndBytesPastTheLengthStay)
{
    open();
    CanRequestItem request = create();
    request.setValue(0x1122334455667788ull);
    // Byte 0 is the least significant byte of the 64-bit value, so index 1 addresses the 0x77 of
    // 0x1122334455667788 and turns the ending 7788 into AB88.
    request.setRawValueByte(1, 0xAB);
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message Value");
    EXPECT_EQ(request.readItemRawValue64(), 0x112233445566AB88ull);
    const std::array<uint8_t, 8> bytes{0x88, 0xAB, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(request.rawValueByte(i), bytes[static_cast<size_t>(i)]) << i;

    request.setDlc(3);
    struct Case {
        int index;
        bool inLength;
    };
    // The index counts by its low eight bits: 258 is 256 + 2 and falls inside a length of 3, while
    // 259 acts as index 3 and falls outside.
    for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{7, false}, Case{258, true},
                         Case{259, false}}) {
        EXPECT_EQ(request.byteInLength(c.index), c.inLength) << c.index;
    }
    // Shortening keeps what lies past the length, and so does an edit within it.
    request.setRawValueByte(0, 0x01);
    // Only the lowest byte went from 0x88 to 0x01. Bytes 3 to 7 lie outside the length of 3 and
    // are still in the stored value, so lengthening the message again shows them unchanged.
    EXPECT_EQ(request.readItemRawValue64(), 0x112233445566AB01ull);
    request.setDlc(8);
    EXPECT_EQ(request.rawValueByte(7), 0x11);
    const int before = history.position();
    // The setter does not fold its index: 8 and -1 are turned down without a step, so they cannot
    // land in byte 0 or byte 7.
    request.setRawValueByte(8, 0xFF);
    request.setRawValueByte(-1, 0xFF);
    EXPECT_EQ(history.position(), before) << "no byte past the eighth";
}

TEST_F(CanRequestItemTest, RespondToIdentifiersAreStoredByteSwapped)
{
    open();
    CanRequestItem request = create();
    request.setRespondToId(0x7E8);
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message Respond-to CAN ID");
    // The identifier is shifted up like the message's own and then has its bytes swapped: 0x7E8
    // shifted left by 5 is 0xFD00, which is stored as 0x00FD.
    EXPECT_EQ(storedValue<uint16_t>(request.item(), VID_RESPOND_TO_CAN_CODE), std::optional<uint16_t>(0x00FD));
    EXPECT_TRUE(request.hasRespondToId());
    EXPECT_EQ(request.respondToId(), 0x7E8u);

    // An extended identifier is shifted by 3 to fill 32 bits and stored with the highest byte
    // first: 0x10001 becomes 0x00080008, so the bytes read 00 08 00 08. They are compared as bytes
    // so that the machine's own byte order plays no part.
    request.setRespondToId(0x10001u | zarn::kCanIdExtended);
    std::array<uint8_t, 4> stored{};
    ASSERT_TRUE(request.item()->getValue(VID_RESPOND_TO_EXT_CAN_CODE, stored.data(), 4));
    EXPECT_EQ(stored, (std::array<uint8_t, 4>{0x00, 0x08, 0x00, 0x08}));
    // The two forms exclude each other. Setting one deletes the other, here and in the opposite
    // direction below, so a reader cannot meet two identifiers at once.
    EXPECT_FALSE(request.item()->hasValue(VID_RESPOND_TO_CAN_CODE));
    EXPECT_EQ(request.respondToId(), 0x10001u | zarn::kCanIdExtended);

    request.setRespondToId(0x123);
    EXPECT_FALSE(request.item()->hasValue(VID_RESPOND_TO_EXT_CAN_CODE));
    EXPECT_EQ(request.respondToId(), 0x123u);

    // Both forms round-trip over their whole range.
    for (const zarn::CanId id : {0u, 1u, 0x7E8u, 0x7FFu})
        EXPECT_EQ(CanRequestItem::decodeRespondTo(CanRequestItem::encodeRespondTo(id)), id) << id;
    // The identifiers go in without the extended flag and come back with it, since decoding the
    // extended form adds the flag itself, even for identifier 0.
    for (const zarn::CanId id : {0u, 0x10001u, 0x18DAF110u, 0x1FFFFFFFu})
        EXPECT_EQ(CanRequestItem::decodeRespondToExtended(CanRequestItem::encodeRespondToExtended(id)),
                  id | zarn::kCanIdExtended)
            << id;
}

// A request is sent either at an interval or in answer to an identifier. Setting an interval
// therefore deletes the respond-to value, in both of its stored forms.
TEST_F(CanRequestItemTest, AnIntervalClearsTheRespondToIdentifierInTheSameStep)
{
    open();
    for (const zarn::CanId id : {zarn::CanId(0x7E8), zarn::CanId(0x10001u | zarn::kCanIdExtended)}) {
        SCOPED_TRACE(id);
        // A new request for each form starts from the interval of 100, which the check after the
        // undo relies on.
        CanRequestItem request = create();
        request.setRespondToId(id);
        const int before = history.position();
        // Even 0 counts as choosing an interval and clears the identifier.
        request.setInterval(0);
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), "Set CAN Transmit Message Rate");
        EXPECT_FALSE(request.hasRespondToId());
        EXPECT_FALSE(request.item()->hasValue(VID_RESPOND_TO_CAN_CODE));
        EXPECT_FALSE(request.item()->hasValue(VID_RESPOND_TO_EXT_CAN_CODE));
        EXPECT_EQ(request.interval(), 0);
        // Both changes belong to one step, so a single undo restores the identifier together with
        // the old interval.
        undo();
        EXPECT_EQ(request.respondToId(), id);
        EXPECT_EQ(request.interval(), 100);
    }
    CanRequestItem request = create();
    request.setRespondToId(0x7E8);
    request.clearRespondToId();
    EXPECT_EQ(lastStep(), "Clear CAN Transmit Message Respond-to CAN ID");
    EXPECT_FALSE(request.hasRespondToId());
    const int before = history.position();
    request.clearRespondToId();
    EXPECT_EQ(history.position(), before) << "nothing to clear, no step";
}

TEST_F(CanRequestItemTest, OlderRequestsReadTheirDefaultsAndAreHiddenWhenOpened)
{
    open([](FileBuilder& f) {
        OP5_ITEM group = f.append(f.setupItem, TID_CAN_TX_WAKEUP, "CANTXWAKEUP");
        storedRequest(f, "Old Rq", group);
        storedRequest(f, "Shown Rq", group);
        // An explicit 0 is stored here, whereas the other two requests have no hidden value at
        // all. Opening has to turn both situations into 1.
        f.set<uint8_t>("Shown Rq", VID_HIDDEN, 0);
        storedRequest(f, "Port 2 Rq", group, 1);
    });
    // The repair happens while the model is being created, before the history is attached as undo
    // handler, so there is nothing for the user to undo.
    EXPECT_EQ(history.position(), 0) << "opening records nothing";
    EXPECT_TRUE(model->automaticFixesApplied());
    for (const char* name : {"Old Rq", "Shown Rq", "Port 2 Rq"})
        EXPECT_EQ(storedValue<uint8_t>(channelItem(name), VID_HIDDEN), std::optional<uint8_t>(1)) << name;

    const CanRequestItem old = CanRequestItem::fromChannel(channel("Old Rq"), 0);
    ASSERT_TRUE(old.isValid());
    // An absent interval reads as 0, unlike a newly created request, which has 100 written into
    // it. An absent length reads as the full 8 bytes.
    EXPECT_EQ(old.interval(), 0) << "start-up only";
    EXPECT_EQ(old.readItemCanDlc(), 8);
    EXPECT_EQ(old.readItemRawValue64(), 0u);
    EXPECT_EQ(old.canId(), 0u);
    EXPECT_FALSE(old.hasRespondToId());
    EXPECT_EQ(old.respondToId(), 0u);

    // Wrapping only reads: a request that lost its mark is not marked again.
    old.item()->deleteValue(VID_HIDDEN);
    model->flushChannelChanges();
    // Empties the history after the deletion, so that the position of 0 checked below speaks for
    // the wraps alone.
    history.clear();
    for (int refresh = 0; refresh < 3; ++refresh)
        EXPECT_TRUE(CanRequestItem::fromChannel(channel("Old Rq"), 0).isValid());
    EXPECT_EQ(history.position(), 0);
    EXPECT_FALSE(old.item()->hasValue(VID_HIDDEN));
}

TEST_F(CanRequestItemTest, WrapsRefuseOtherPortsAndOtherGroups)
{
    open();
    // Request and transmit message are both put on port 1. When the message is refused, the reason
    // can then only be what it is and not where it is.
    const CanRequestItem request = create(1);
    const can::CanTransmitMsg message = can::CanTransmitMsg::createOnPort(*model, {}, 1);
    struct Case {
        const char* what;
        std::function<CanRequestItem()> wrap;
        bool valid;
    };
    const std::vector<Case> cases{
        {"request on its port", [&] { return CanRequestItem::fromChannel(request.channelRef(), 1); }, true},
        {"request on another port", [&] { return CanRequestItem::fromChannel(request.channelRef(), 0); }, false},
        {"transmit message",
         [&] { return CanRequestItem::fromChannel(zarn::GuardedPtr<Channel>(message.channel()), 1); }, false},
        {"plain channel", [&] { return CanRequestItem::fromChannel(channel("Engine Speed"), 0); }, false},
        {"no channel", [] { return CanRequestItem::fromChannel({}, 0); }, false},
        {"its item", [&] { return CanRequestItem::fromItem(request.item()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CanRequestItem wrapped = c.wrap();
        EXPECT_EQ(wrapped.isValid(), c.valid);
        if (c.valid) {
            EXPECT_TRUE(wrapped.sameRequest(request));
            // A request wrapped from its item alone also finds the live channel, the same one that
            // the creating object holds.
            EXPECT_EQ(wrapped.channel(), request.channel());
        }
    }
    EXPECT_FALSE(CanRequestItem::isRequestItem(message.item().get()));
    EXPECT_FALSE(CanRequestItem::isRequestItem(channelItem("Engine Speed").get()));
}

TEST_F(CanRequestItemTest, RemovalNeedsALiveChannelAndUndoBringsItBack)
{
    open();
    CanRequestItem request = create();
    const RCPtr<SetupItem> item = request.item();
    // A request wrapped from a null item has nothing to remove, and the call has to return
    // quietly.
    CanRequestItem orphan = CanRequestItem::fromItem(nullptr);
    orphan.remove();
    const int before = history.position();
    request.remove();
    EXPECT_TRUE(request.isEmpty());
    // The check asks for more steps without fixing their number; the single undo further down
    // shows that one is enough to bring the request back.
    EXPECT_GT(history.position(), before);
    EXPECT_FALSE(channelItem("CAN Request P1-1"));
    undo();
    // The removed request object was emptied and does not revive with the undo, so the restored
    // channel has to be looked up by name and wrapped again.
    const CanRequestItem back = CanRequestItem::fromChannel(channel("CAN Request P1-1"), 0);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.interval(), 100);
}

TEST_F(CanRequestItemTest, RenamingGoesThroughTheChannelList)
{
    open();
    std::vector<std::string> errors;
    // The callback refers to a vector local to this test, and the fixture's teardown leaves the
    // reporter alone. The test therefore has to take the callback out again before it ends.
    setErrorMessageReporter([&](const String& text) { errors.push_back(utf8Of(text)); });
    CanRequestItem request = create();
    struct Case {
        const char16_t* requested;
        const char* error;
        const char* result;
    };
    // The order matters: the first case sets the name that the two refused ones must leave in
    // place.
    const std::vector<Case> cases{
        {u"Ask ECU", nullptr, "Ask ECU"},
        {u"", "Can't set a blank channel name", "Ask ECU"},
        {u"Engine Speed", "A channel already exists called \"Engine Speed\"", "Ask ECU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        errors.clear();
        const int before = history.position();
        request.setName(String(c.requested));
        EXPECT_EQ(utf8Of(request.name()), c.result);
        if (c.error) {
            EXPECT_EQ(errors, std::vector<std::string>{c.error});
            EXPECT_EQ(history.position(), before) << "a refused name records nothing";
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(lastStep(), "Rename channel 'CAN Request P1-1' to 'Ask ECU'");
        }
    }
    setErrorMessageReporter({});
}

TEST_F(CanRequestItemTest, TheTransmitDelayIsOneNamedStep)
{
    open();
    // The delay belongs to the port and not to a request, so it is stored on the connection item
    // that open() put into the file.
    const RCPtr<SetupItem> port = model->rootItem()->item(TID_CONNECTION, 0);
    ASSERT_TRUE(port);
    EXPECT_EQ(CanRequestItem::transmitDelay(port.get()), 0) << "absent reads 0";
    EXPECT_EQ(CanRequestItem::transmitDelay(nullptr), 0);
    CanRequestItem::setTransmitDelay(port, 5);
    EXPECT_EQ(storedValue<uint16_t>(port, VID_MILLISECS), std::optional<uint16_t>(5)) << "stored unchanged, no units";
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Set CAN Transmit Delay");
    // Setting the value already stored and setting a value on no port both leave the history where
    // it is, so a page may write back an unedited field without adding a step.
    CanRequestItem::setTransmitDelay(port, 5);
    CanRequestItem::setTransmitDelay(nullptr, 9);
    EXPECT_EQ(history.position(), 1) << "an unchanged delay records nothing";
    undo();
    EXPECT_EQ(CanRequestItem::transmitDelay(port.get()), 0);
    redo();
    EXPECT_EQ(CanRequestItem::transmitDelay(port.get()), 5);
}

TEST_F(CanRequestItemTest, AnEmptyRequestReadsDefaultsAndWritesNothing)
{
    open();
    // A request without an item accepts every call below: the setters do nothing, and the getters
    // return the same defaults as for absent values, such as length 8 and interval 0.
    CanRequestItem empty;
    empty.setCanId(0x200);
    empty.setDlc(4);
    empty.setInterval(20);
    empty.setRespondToId(0x7E8);
    empty.setRawValueByte(0, 1);
    empty.hide();
    empty.remove();
    EXPECT_EQ(history.position(), 0);
    EXPECT_TRUE(empty.name().empty());
    EXPECT_EQ(empty.canId(), 0u);
    EXPECT_EQ(empty.readItemCanDlc(), 8);
    EXPECT_EQ(empty.interval(), 0);
    EXPECT_FALSE(empty.hasRespondToId());
}

} // namespace
