// The power-distribution units over a real display-type-8 setup with its
// channel layer and undo history: names and identifiers, the three modes,
// the receive and transmit layouts, the outputs' values and inputs, port
// changes, refused ports, failed steps taken back, and the undo labels.
#include <can/records/CanSetupSignal.h>
#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>
#include <can/records/PduConfig.h>
#include <can/records/PduOutput.h>

#include <channels/model/ChannelPartsFactory.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/predefined/PredefinedStructureBuilder.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using can::CanSetupSignal;
using can::CanTransmitMsg;
using can::CanTransmitSignal;
using can::PduConfig;
using can::PduMode;
using can::PduOutput;
using zarn::RCPtr;
using zarn::String;

namespace {

// Lookup filters for find(): kCanRx is used for the Status and Current channels, kCanTx for the
// Limit channel and kVisible for the Control channels. A name that exists under another kind
// should not be looked up with the wrong one.
constexpr uint32_t kVisible = 1;
constexpr uint32_t kCanRx = 0x10004;
constexpr uint32_t kCanTx = 0x200004;
// PduConfig returns its identifiers with this flag already set, so expected values need it OR-ed
// in. A bare 0xA0610 would not compare equal to rx1Id().
constexpr uint32_t kExt = zarn::kCanIdExtended;

// A null item yields an empty string, so a failed lookup shows up as a name mismatch in the test
// instead of a crash.
std::string nameOf(const RCPtr<SetupItem>& item)
{
    std::string text;
    if (item)
        item->getUtf8(VID_NAME, text);
    return text;
}

// Returns the fallback when the item is null, when it lacks the value, or when the read fails.
// Pass a fallback that differs from the expected value wherever a missing value must not look like
// a stored one.
template <class T>
T valueOf(const RCPtr<SetupItem>& item, uint16_t vid, T fallback = T{})
{
    T value{};
    if (item && item->hasValue(vid) && item->getValueTP(vid, &value))
        return value;
    return fallback;
}

// New setups get the display's built-in items: the PDU control item and
// the error texts among them.
class BuiltInFactory : public channels::ChannelPartsFactory {
public:
    std::unique_ptr<setupparts::StructureBuilder> makeStructureBuilder() override
    {
        return std::make_unique<PredefinedStructureBuilder>();
    }
};

// Each test works on a fresh setup whose edits are recorded in a history that starts empty. Tests
// therefore check two things side by side: what the setup holds now, and how many steps with which
// labels the history gained.
class PduConfigTest : public ::testing::Test {
protected:
    // The factory has to be installed before createNew, because the built-in items asserted below
    // come from its structure builder. The history is cleared last so that positions count only
    // what the test does. Tests that loop over cases also call this directly to start each case on
    // a new setup.
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        setup = SetupModel::createNew(8);
        ASSERT_TRUE(setup);
        setup->setUndoHandler(&history);
        ASSERT_TRUE(setup->rootItem()->findShallowUtf8(TID_PDU_CONTROL, VID_NAME, "PDUControl"));
        ASSERT_TRUE(setup->rootItem()->findShallowUtf8(TID_BIT_STRING, VID_NAME, "PDUErrorStatusText"));
        ASSERT_TRUE(setup->canPortItem(0) && setup->canPortItem(1));
        history.clear();
    }
    void TearDown() override
    {
        // Tests that loop call TearDown themselves, and the framework then calls it once more, so
        // setup can already be null here. The handler is detached before the model is released
        // because the history belongs to the fixture and outlives it.
        if (setup)
            setup->setUndoHandler(nullptr);
        setup.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // The index counts from zero while the names count from one, so pdu(1) is PDU2. The handle is
    // cheap to recreate: tests set a mode through one and read it back through another, since the
    // state lives in the setup.
    PduConfig pdu(int index) { return PduConfig(*setup, static_cast<uint8_t>(index)); }
    // Returns null when no channel of that name passes the filter. The raw pointer owns nothing,
    // so look the channel up again after a mode change, an undo or a redo instead of keeping it.
    Channel* find(const std::string& name, uint32_t filter) const
    {
        return setup->findChannelAs(String(name.c_str()), filter).get();
    }
    // The position counts the steps currently applied, so the newest one sits at position - 1:
    // with three steps applied it is entry 2. At position 0 there is no such entry and the result
    // is empty.
    std::string lastStep() const
    {
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    // Pending channel changes are flushed right after the history moves, so that the name lookups
    // that follow do not run ahead of them.
    void undo()
    {
        history.undo();
        setup->flushChannelChanges();
    }
    void redo()
    {
        history.redo();
        setup->flushChannelChanges();
    }
    // The PDU's channels that exist, by kind, for whole-state comparisons.
    struct Census {
        // The defaulted comparison covers the ports as well as the counts, so a channel left
        // behind on the old port makes two censuses differ. A default-constructed Census describes
        // a PDU with no channels at all.
        int status = 0, current = 0, control = 0, limit = 0;
        std::vector<int> ports;
        friend bool operator==(const Census&, const Census&) = default;
    };
    // Walks the names instead of asking PduConfig, which keeps the check independent of the class
    // under test. Ports are appended as Status1, Current1, Status2 and so on. A PDU in Monitor
    // mode on port 0 gives 8 status, 8 current and sixteen zeros.
    Census census(int index) const
    {
        Census c;
        const std::string p = "PDU" + std::to_string(index + 1);
        for (int m = 1; m <= 8; ++m) {
            if (Channel* s = find(p + ".Status" + std::to_string(m), kCanRx)) {
                ++c.status;
                c.ports.push_back(s->canPort());
            }
            if (Channel* s = find(p + ".Current" + std::to_string(m), kCanRx)) {
                ++c.current;
                c.ports.push_back(s->canPort());
            }
            // Control channels and the Limit channel are counted without recording a port, so the
            // port list has at most sixteen entries even in Control mode.
            c.control += find(p + ".Control" + std::to_string(m), kVisible) ? 1 : 0;
        }
        c.limit = find(p + ".Limit", kCanTx) ? 1 : 0;
        return c;
    }
    // Counts output items in the setup tree itself, so it also catches an item left behind without
    // a channel that find() could return.
    int outputsNamedLike(const std::string& prefix) const
    {
        int n = 0;
        const RCPtr<SetupItem> root = setup->rootItem();
        // rfind with start position 0 can match only at the beginning, which makes this a
        // starts-with test. "PDU1.Control" matches "PDU1.Control3" but not a name that merely
        // contains it.
        for (int i = 0; i < root->itemCount(TID_OUTPUT); ++i)
            if (nameOf(root->item(TID_OUTPUT, i)).rfind(prefix, 0) == 0)
                ++n;
        return n;
    }
    // Turns the expected exception into its message so that a test can compare it in one line. If
    // nothing is thrown, the fixed text fails that comparison; an exception of an unrelated type
    // passes through and fails the test by itself.
    template <class Fn>
    std::string failure(Fn&& fn)
    {
        try {
            fn();
        } catch (const zarn::Exception& e) {
            return zarn::toUtf8(e.message());
        }
        return "(no failure)";
    }

    // Declared before the setup on purpose: members are destroyed in reverse order, so the model
    // goes before the history and the factory it was given pointers to.
    BuiltInFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
};

// --- names, identifiers, the fresh setup ---

TEST_F(PduConfigTest, NamesAndIdentifiersFollowThePduIndex)
{
    struct Case {
        int index;
        uint32_t rx1, rx2, tx;
        const char* idText;
    };
    // Each PDU takes two consecutive receive identifiers and one transmit identifier. For index 3
    // that is 0xA0610 + 2 * 3 = 0xA0616, then 0xA0617, and 0xA0620 + 3 = 0xA0623.
    for (const Case& c : std::vector<Case>{{0, 0xA0610, 0xA0611, 0xA0620, "0x000A0610"},
                                           {1, 0xA0612, 0xA0613, 0xA0621, "0x000A0612"},
                                           {2, 0xA0614, 0xA0615, 0xA0622, "0x000A0614"},
                                           {3, 0xA0616, 0xA0617, 0xA0623, "0x000A0616"}}) {
        SCOPED_TRACE(c.index);
        const PduConfig p = pdu(c.index);
        EXPECT_EQ(p.rx1Id(), kExt | c.rx1);
        EXPECT_EQ(p.rx2Id(), kExt | c.rx2);
        EXPECT_EQ(p.txId(), kExt | c.tx);
        // Outputs 0 to 3 report in the first receive message and 4 to 7 in the second, so 3 and 4
        // are the two sides of the boundary.
        EXPECT_EQ(p.rxIdFor(3), p.rx1Id());
        EXPECT_EQ(p.rxIdFor(4), p.rx2Id());
        // The text form shows the 29-bit identifier padded to eight digits, without the extended
        // flag that the numeric value carries.
        EXPECT_EQ(zarn::toUtf8(zarn::formatCanId(p.rx1Id(), zarn::kCanIdHex)), c.idText);
        const std::string n = std::to_string(c.index + 1);
        EXPECT_EQ(zarn::toUtf8(p.limitChannelName()), "PDU" + n + ".Limit");
        EXPECT_EQ(zarn::toUtf8(p.dutyChannelName()), "PDU" + n + ".Duty");
        // The channel name methods take a zero-based output but print it from one: 5 becomes
        // Control6, and the ends 0 and 7 become 1 and 8.
        EXPECT_EQ(zarn::toUtf8(p.controlChannelName(5)), "PDU" + n + ".Control6");
        EXPECT_EQ(zarn::toUtf8(p.currentChannelName(0)), "PDU" + n + ".Current1");
        EXPECT_EQ(zarn::toUtf8(p.statusChannelName(7)), "PDU" + n + ".Status8");
    }
}

TEST_F(PduConfigTest, AFreshSetupHasEveryPduUnusedOnPortZero)
{
    for (int i = 0; i < can::kPduCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pdu(i).canPort(), 0);
        EXPECT_EQ(pdu(i).mode(), PduMode::Off);
        EXPECT_FALSE(pdu(i).hasCanSources());
        EXPECT_FALSE(pdu(i).hasControlOutputs());
        EXPECT_FALSE(pdu(i).hasCanOutputs());
        // Without control outputs a PDU still hands out an output object; it is just empty, so
        // callers must test isEmpty() before relying on it.
        EXPECT_TRUE(pdu(i).output(0).isEmpty());
    }
}

// --- modes ---

TEST_F(PduConfigTest, ModesBuildAndRemoveTheirChannelsInOneStep)
{
    struct Case {
        PduMode from, to;
        Census expected;
        const char* label;
    };
    // Sixteen entries: one port for each of the eight status and eight current channels, all on
    // the default port 0.
    const std::vector<int> port0(16, 0);
    const Census off{};
    const Census monitor{8, 8, 0, 0, port0};
    const Census control{8, 8, 8, 1, port0};
    const std::vector<Case> cases{
        {PduMode::Off, PduMode::Monitor, monitor, "Changed PDU2 mode to Monitor"},
        {PduMode::Off, PduMode::Control, control, "Changed PDU2 mode to Control"},
        {PduMode::Monitor, PduMode::Control, control, "Changed PDU2 mode to Control"},
        {PduMode::Control, PduMode::Monitor, monitor, "Changed PDU2 mode to Monitor"},
        {PduMode::Control, PduMode::Off, off, "Changed PDU2 mode to OFF"},
        {PduMode::Monitor, PduMode::Off, off, "Changed PDU2 mode to OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::string(" from ") + std::to_string(static_cast<int>(c.from)));
        // A new setup for each case keeps the transitions independent, so a leftover from one
        // cannot help or hide the next.
        SetUp();
        PduConfig p = pdu(1);
        p.setMode(c.from);
        // The baseline is taken after entering the starting mode, so only the transition itself is
        // measured, whatever steps it took to get there.
        const Census before = census(1);
        const int steps = history.position();
        p.setMode(c.to);
        EXPECT_EQ(census(1), c.expected);
        EXPECT_EQ(p.mode(), c.to);
        // A mode change adds or removes many channels and items through several builders, yet the
        // user must be able to undo it with a single step.
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(lastStep(), c.label);
        // The other PDUs and the shared items are untouched.
        EXPECT_EQ(census(0), Census{});
        EXPECT_TRUE(setup->rootItem()->findShallowUtf8(TID_PDU_CONTROL, VID_NAME, "PDUControl"));
        EXPECT_TRUE(setup->rootItem()->findShallowUtf8(TID_BIT_STRING, VID_NAME, "PDUErrorStatusText"));
        undo();
        EXPECT_EQ(census(1), before);
        EXPECT_EQ(p.mode(), c.from);
        // Undone removals bring the outputs back whole.
        EXPECT_EQ(p.output(7).isEmpty(), c.from != PduMode::Control);
        // Redo has to rebuild the same state from the recorded step alone, without setMode being
        // called again.
        redo();
        EXPECT_EQ(census(1), c.expected);
        TearDown();
    }
}

TEST_F(PduConfigTest, ControlFromMonitorKeepsTheReceiveChannelsAndLinksThem)
{
    PduConfig p = pdu(0);
    p.setModeMonitor();
    Channel* status = find("PDU1.Status3", kCanRx);
    ASSERT_TRUE(status);
    // Holding a counted reference keeps the item alive, so a replacement could not land at the
    // same address and pass the pointer comparison below.
    const RCPtr<SetupItem> statusItem = status->item();
    p.setModeControl();
    // The same item, not just the same name: going from Monitor to Control must leave the receive
    // channels in place, since anything in the setup that refers to them would otherwise be cut
    // off.
    EXPECT_EQ(find("PDU1.Status3", kCanRx)->item().get(), statusItem.get());
    for (int m = 0; m < 8; ++m) {
        SCOPED_TRACE(m);
        const PduOutput out = p.output(m);
        ASSERT_FALSE(out.isEmpty());
        // The new outputs are linked to the receive channels of the same number, even though those
        // were built earlier by the Monitor mode.
        ASSERT_TRUE(out.currentInput().get());
        ASSERT_TRUE(out.errorStatusInput().get());
        EXPECT_EQ(zarn::toUtf8(out.currentInput()->name()), zarn::toUtf8(p.currentChannelName(m)));
        EXPECT_EQ(zarn::toUtf8(out.errorStatusInput()->name()), zarn::toUtf8(p.statusChannelName(m)));
    }
}

// --- layouts ---

TEST_F(PduConfigTest, ReceiveSignalsSitAtTheirBitsAndIdentifiers)
{
    pdu(1).setModeMonitor();
    for (int m = 0; m < 8; ++m) {
        SCOPED_TRACE(m);
        // Each receive message holds four outputs in slots of 16 bits. For m = 7 the slot is 3, so
        // the status starts at 16 * 3 + 5 = 53 and the current at 16 * 3 + 8 = 56, in the second
        // message.
        const int k = m % 4;
        const uint32_t id = kExt | (m < 4 ? 0xA0612u : 0xA0613u);
        Channel* statusChannel = find("PDU2.Status" + std::to_string(m + 1), kCanRx);
        Channel* currentChannel = find("PDU2.Current" + std::to_string(m + 1), kCanRx);
        ASSERT_TRUE(statusChannel && currentChannel);
        const CanSetupSignal status(*statusChannel);
        const CanSetupSignal current(*currentChannel);
        EXPECT_EQ(status.bitOffset(), 16 * k + 5);
        EXPECT_EQ(status.bitLength(), 3);
        EXPECT_EQ(current.bitOffset(), 16 * k + 8);
        EXPECT_EQ(current.bitLength(), 10);
        EXPECT_DOUBLE_EQ(current.multiplier(), 0.1);
        EXPECT_EQ(current.units(), zarn::units::UnitID(String(u"A"), String(u"current")));
        for (const CanSetupSignal* s : {&status, &current}) {
            EXPECT_EQ(s->canId(), id);
            EXPECT_EQ(s->byteOrder(), zarn::CanEndian::Motorola);
            EXPECT_TRUE(s->isPredefined());
        }
        // The status reads through the setup's error texts.
        EXPECT_EQ(nameOf(status.channelItem()->getReference(65)), "PDUErrorStatusText");
    }
    // PDU 2 output 6: status at 21, current at 24, both on 0xA0613.
    const CanSetupSignal status(*find("PDU2.Status6", kCanRx));
    const CanSetupSignal current(*find("PDU2.Current6", kCanRx));
    EXPECT_EQ(status.bitOffset(), 21);
    EXPECT_EQ(current.bitOffset(), 24);
    EXPECT_EQ(status.canId(), kExt | 0xA0613u);
    EXPECT_EQ(current.canId(), kExt | 0xA0613u);
}

TEST_F(PduConfigTest, StatusConversionLeavesNoStrayScalarBehind)
{
    const RCPtr<SetupItem> root = setup->rootItem();
    // Compared as a difference, because a new setup may already hold scalars of its own.
    const int scalars = root->itemCount(TID_SCALAR);
    pdu(0).setModeMonitor();
    // Eight current scalars; the status channels' own ones went with the switch.
    EXPECT_EQ(root->itemCount(TID_SCALAR), scalars + 8);
    EXPECT_TRUE(root->findShallowUtf8(TID_BIT_STRING, VID_NAME, "PDUErrorStatusText"));
    pdu(0).setModeOff();
    // Turning the PDU off must take its eight current scalars along, or each switch on and off
    // would leave more of them in the setup. The shared error texts are not the PDU's to remove.
    EXPECT_EQ(root->itemCount(TID_SCALAR), scalars);
    EXPECT_TRUE(root->findShallowUtf8(TID_BIT_STRING, VID_NAME, "PDUErrorStatusText"));
}

TEST_F(PduConfigTest, TheTransmitMessageCarriesTheEightOutputs)
{
    PduConfig p = pdu(3);
    p.setModeControl();
    Channel* limit = find("PDU4.Limit", kCanTx);
    ASSERT_TRUE(limit);
    // The second argument follows the PDU's port: 0 here, and 1 in the port change test once the
    // PDU has moved.
    const CanTransmitMsg message = CanTransmitMsg::fromChannel(zarn::GuardedPtr<Channel>(limit), 0);
    ASSERT_TRUE(message.isValid());
    EXPECT_EQ(message.canId(), kExt | 0xA0623u);
    EXPECT_EQ(message.dlc(), 8);
    EXPECT_TRUE(message.isPredefined());
    EXPECT_EQ(valueOf<uint8_t>(message.item(), VID_HIDDEN), 1);
    ASSERT_EQ(message.signalCount(), 8);
    // One byte per output, in output order: the value of Control1 goes to byte 0 and that of
    // Control8 to byte 7, which fills the eight bytes of the message.
    for (uint16_t m = 0; m < 8; ++m) {
        SCOPED_TRACE(m);
        const CanTransmitSignal signal(message.signalAt(m));
        EXPECT_EQ(signal.type(), 11);
        EXPECT_EQ(signal.bytePosition(), m);
        EXPECT_DOUBLE_EQ(signal.multiplier(), 0.4);
        EXPECT_EQ(signal.units(), zarn::units::UnitID(String(u"A"), String(u"current")));
        EXPECT_EQ(zarn::toUtf8(signal.sourceChannelName()), "PDU4.Control" + std::to_string(m + 1));
    }
}

// --- outputs ---

TEST_F(PduConfigTest, OutputsStartDisabledWithTheirDefaults)
{
    PduConfig p = pdu(0);
    p.setModeControl();
    for (int m = 0; m < 8; ++m) {
        SCOPED_TRACE(m);
        const PduOutput out = p.output(m);
        ASSERT_FALSE(out.isEmpty());
        EXPECT_EQ(zarn::toUtf8(out.name()), "PDU1.Control" + std::to_string(m + 1));
        EXPECT_EQ(out.sourceItem()->getReference(65)->tid(), TID_PDU_CONTROL);
        EXPECT_FALSE(out.isEnabled());
        EXPECT_EQ(out.retryCount(), 0);
        EXPECT_EQ(out.retryDelay(), 2000);
        EXPECT_DOUBLE_EQ(out.currentLimit(), 0.0);
        EXPECT_FALSE(out.controlInput().get());
        EXPECT_TRUE(out.ownChannel().get());
        // Read from the setup tree by name and not through PduOutput, so the flag is checked on
        // the stored item itself.
        EXPECT_EQ(valueOf<uint8_t>(setup->findItemNamed(TID_OUTPUT, "PDU1.Control" + std::to_string(m + 1)),
                                   VID_PREDEFINED),
                  1);
    }
}

TEST_F(PduConfigTest, OutputEditsAreNamedSteps)
{
    PduConfig p = pdu(2);
    p.setModeControl();
    PduOutput out = p.output(4);
    // Only PDU3 is in Control mode, so no output of another PDU may have appeared.
    Channel* input = find("PDU1.Control1", kVisible);
    EXPECT_FALSE(input);
    setup->addChannel(6, String(u"Brake Switch"));
    // The new channel is flushed before it is looked up by name.
    setup->flushChannelChanges();
    const zarn::GuardedPtr<Channel> brake = setup->findChannelAs(String(u"Brake Switch"), 0x400);
    ASSERT_TRUE(brake.get());
    struct Case {
        std::function<void()> edit;
        std::function<bool()> check;
        const char* label;
    };
    // The cases run in order on one output, and each redo leaves its edit in place for the next.
    // The lambdas capture by reference, so every check reads the live output. The last two clear
    // inputs that Control mode had linked, which is why an empty channel counts as a change there.
    const std::vector<Case> cases{
        {[&] { out.setEnabled(true); }, [&] { return out.isEnabled(); }, "Set PDU3.Control5 enable"},
        {[&] { out.setRetryCount(3); }, [&] { return out.retryCount() == 3; }, "Set PDU3.Control5 retry count"},
        {[&] { out.setCurrentLimit(12.5); }, [&] { return out.currentLimit() == 12.5; },
         "Set PDU3.Control5 current limit"},
        {[&] { out.setControlInput(brake); },
         [&] { return out.controlInput().get() && zarn::toUtf8(out.controlInput()->name()) == "Brake Switch"; },
         "Set PDU3.Control5 control input"},
        {[&] { out.setCurrentInput({}); }, [&] { return !out.currentInput().get(); },
         "Set PDU3.Control5 current input"},
        {[&] { out.setErrorStatusInput({}); }, [&] { return !out.errorStatusInput().get(); },
         "Set PDU3.Control5 error status input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int steps = history.position();
        c.edit();
        EXPECT_TRUE(c.check());
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(lastStep(), c.label);
        undo();
        // The check has to fail after the undo; this also proves that it was not already true
        // before the edit.
        EXPECT_FALSE(c.check());
        redo();
        EXPECT_TRUE(c.check());
    }
}

// On an empty output the plain setters exercised here do nothing and record no step, while
// setControlInput throws. Callers can write values without a check but must be ready for the
// exception when they set the control input.
TEST_F(PduConfigTest, AnEmptyOutputAnswersDefaultsAndRefusesAControlInput)
{
    PduOutput out = pdu(0).output(0);
    ASSERT_TRUE(out.isEmpty());
    const int steps = history.position();
    out.setEnabled(true);
    out.setRetryCount(3);
    out.setCurrentLimit(4.0);
    out.setCurrentInput({});
    EXPECT_FALSE(out.isEnabled());
    EXPECT_EQ(out.retryCount(), 0);
    EXPECT_EQ(out.currentLimit(), 0.0);
    EXPECT_FALSE(out.ownChannel().get());
    EXPECT_EQ(zarn::toUtf8(out.name()), "");
    // The empty output is reported even though the input passed is empty too.
    EXPECT_EQ(failure([&] { out.setControlInput({}); }), "Cannot set input: PDU configuration is invalid");
    EXPECT_EQ(history.position(), steps);
}

TEST_F(PduConfigTest, AControlInputThatLoopsBackIsRefused)
{
    PduConfig p = pdu(0);
    p.setModeControl();
    PduOutput out = p.output(0);
    // A channel fed by the output itself.
    setup->addChannel(6, String(u"Fed Back"));
    setup->flushChannelChanges();
    const zarn::GuardedPtr<Channel> fed = setup->findChannelAs(String(u"Fed Back"), 0x400);
    ASSERT_TRUE(fed.get());
    // This closes the longer loop: the output feeds Fed Back, so using Fed Back as the control
    // input would make the output depend on itself through one other channel.
    fed->setSource(1, out.ownChannel());
    setup->flushChannelChanges();
    const int steps = history.position();
    // Both the direct loop, an output driven by its own channel, and the indirect one through Fed
    // Back have to be found.
    for (const zarn::GuardedPtr<Channel>& loop : {out.ownChannel(), fed}) {
        EXPECT_EQ(failure([&] { out.setControlInput(loop); }),
                  "Can't set a source channel that would cause a circular reference");
        EXPECT_FALSE(out.controlInput().get());
    }
    EXPECT_EQ(history.position(), steps);
}

// --- failures ---

TEST_F(PduConfigTest, BuildersRefuseNamesTakenAndChannelsMissing)
{
    struct Case {
        std::function<void(SetupModel&)> prepare;
        std::function<void(PduConfig&)> call;
        const char* message;
    };
    // Each prepare plants one obstacle and each call must stop with the message that names it.
    // Most obstacles sit at a later output, such as Control3 or Current4, so a clash anywhere in
    // the row counts and not only at the first name. addCanOutputs needs no planted name: it fails
    // because the Control channels it sends do not exist yet.
    const std::vector<Case> cases{
        {[](SetupModel& s) { s.addChannel(6, String(u"PDU1.Control3")); },
         [](PduConfig& p) { p.addControlOutputs(); }, "PDU Control Channel called PDU1.Control3 already exists"},
        {[](SetupModel& s) { CanSetupSignal::createNamed(s, 0, String(u"PDU1.Status2")); },
         [](PduConfig& p) { p.addCanSources(); }, "Channel called PDU1.Status2 already exists"},
        {[](SetupModel& s) { CanSetupSignal::createNamed(s, 0, String(u"PDU1.Current4")); },
         [](PduConfig& p) { p.addCanSources(); }, "Channel called PDU1.Current4 already exists"},
        {[](SetupModel&) {}, [](PduConfig& p) { p.addCanOutputs(); }, "PDU Control Channel PDU1.Control1 not created"},
        {[](SetupModel& s) { CanTransmitMsg::createTransmitOutput(s, 0, String(u"PDU1.Duty"), 0x123); },
         [](PduConfig& p) { p.setModeControl(); }, "CAN TX Channel called PDU1.Duty already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        c.prepare(*setup);
        setup->flushChannelChanges();
        PduConfig p = pdu(0);
        // Both counts are taken after the obstacle is in place, so the planted channel is not
        // mistaken for something the failed call left behind.
        const int steps = history.position();
        const int outputs = setup->rootItem()->itemCount(TID_OUTPUT);
        EXPECT_EQ(failure([&] { c.call(p); }), c.message);
        // Nothing half-built stays behind, and no step is left to undo.
        EXPECT_EQ(setup->rootItem()->itemCount(TID_OUTPUT), outputs);
        EXPECT_EQ(history.position(), steps);
        EXPECT_EQ(p.mode(), PduMode::Off);
        TearDown();
    }
}

TEST_F(PduConfigTest, AFailedModeChangeIsTakenBackWhole)
{
    // The reserved name blocks the transmit message after the sources and
    // outputs were built: all of it goes again.
    CanTransmitMsg::createTransmitOutput(*setup, 0, String(u"PDU1.Duty"), 0x123);
    setup->flushChannelChanges();
    PduConfig p = pdu(0);
    // Starting from Monitor makes the rollback harder to pass: the sources already there must
    // survive, so ending in Off would be as wrong as keeping half of Control.
    p.setModeMonitor();
    const Census before = census(0);
    const int steps = history.position();
    const std::string last = lastStep();
    EXPECT_EQ(failure([&] { p.setModeControl(); }), "CAN TX Channel called PDU1.Duty already exists");
    EXPECT_EQ(census(0), before);
    EXPECT_EQ(outputsNamedLike("PDU1.Control"), 0);
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(lastStep(), last);
    // Inside an outer step the opener takes it back the same way.
    EXPECT_EQ(failure([&] {
                  // The exception must also travel out through the outer step unchanged, and the
                  // outer step must not remain in the history as an empty entry.
                  SetupUndoStep::run(*setup, String(u"Changed PDU1 mode"), [&](SetupUndoScope&) { p.setModeControl(); });
              }),
              "CAN TX Channel called PDU1.Duty already exists");
    EXPECT_EQ(census(0), before);
    EXPECT_EQ(history.position(), steps);
}

// setModeControl opens a step of its own, but inside a running one it joins that step. Callers can
// therefore combine several PDU operations under one label, and one undo takes them all back.
TEST_F(PduConfigTest, InsideAnOuterStepOnlyTheOuterLabelShows)
{
    PduConfig p = pdu(0);
    const int steps = history.position();
    SetupUndoStep::run(*setup, String(u"Changed PDU1 mode"), [&](SetupUndoScope&) { p.setModeControl(); });
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStep(), "Changed PDU1 mode");
    EXPECT_EQ(p.mode(), PduMode::Control);
    undo();
    EXPECT_EQ(census(0), Census{});
}

// --- ports ---

TEST_F(PduConfigTest, PortOfAnUnusedPduMakesTheGroupOfFour)
{
    PduConfig p = pdu(2);
    p.setCanPort(1);
    EXPECT_EQ(lastStep(), "Set PDU3 CAN Port");
    EXPECT_EQ(p.canPort(), 1);
    EXPECT_EQ(pdu(0).canPort(), 0);
    const RCPtr<SetupItem> control = setup->rootItem()->item(TID_PDU_CONTROL, 0);
    ASSERT_TRUE(control);
    // The port is stored in a group with one entry per PDU. Writing the port of the third creates
    // all four entries, and the others still read as port 0.
    EXPECT_EQ(control->itemCount(TID_GROUP), 4);
    // The fallback 9 is neither port used here, so a missing value cannot pass for a stored one.
    EXPECT_EQ(valueOf<uint8_t>(control->item(TID_GROUP, 2), VID_CAN_PORT, 9), 1);
    EXPECT_EQ(p.mode(), PduMode::Off);
    undo();
    EXPECT_EQ(p.canPort(), 0);
}

TEST_F(PduConfigTest, TurningTheLastPduOffKeepsTheSharedItemsAndEveryPort)
{
    // PDU3 has a port but no mode, so its port exists only in the control item. Removing that item
    // when PDU1, the last PDU in use, is turned off would silently reset PDU3 to port 0.
    pdu(2).setCanPort(1);
    pdu(0).setModeControl();
    pdu(0).setModeOff();
    // The control item holds the ports and the error texts serve every PDU.
    EXPECT_TRUE(setup->rootItem()->findShallowUtf8(TID_PDU_CONTROL, VID_NAME, "PDUControl"));
    EXPECT_TRUE(setup->rootItem()->findShallowUtf8(TID_BIT_STRING, VID_NAME, "PDUErrorStatusText"));
    EXPECT_EQ(pdu(2).canPort(), 1);
    // Monitor mode is entered again to prove that new status channels still find and link the
    // shared error texts.
    pdu(0).setModeMonitor();
    Channel* status = find("PDU1.Status1", kCanRx);
    ASSERT_TRUE(status);
    EXPECT_EQ(nameOf(CanSetupSignal(*status).channelItem()->getReference(65)), "PDUErrorStatusText");
}

TEST_F(PduConfigTest, APortWriteNeverShrinksAFilesLongerPduGroup)
{
    zarn::RCPtr<SetupItem> control = setup->rootItem()->item(TID_PDU_CONTROL, 0);
    ASSERT_TRUE(control);
    const zarn::RCPtr<SetupGroup> group = control->group(TID_GROUP, 1);
    // Six entries are more than the four PDUs handled here. The last one gets a recognisable port
    // so that a resize back to four, or a rebuild of the group, would be noticed.
    group->resize(6);
    group->item(5)->setValueT<uint8_t>(VID_CAN_PORT, 1);
    pdu(0).setCanPort(1);
    EXPECT_EQ(control->itemCount(TID_GROUP), 6);
    EXPECT_EQ(valueOf<uint8_t>(control->item(TID_GROUP, 5), VID_CAN_PORT), 1);
}

TEST_F(PduConfigTest, PortChangeMovesTheChannelsAndKeepsTheOutputs)
{
    PduConfig p = pdu(1);
    p.setModeControl();
    // Values away from the defaults of 0.0 and disabled, so an output that was deleted and built
    // anew during the port change would show.
    p.output(5).setCurrentLimit(7.5);
    p.output(5).setEnabled(true);
    const int steps = history.position();
    p.setCanPort(1);
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStep(), "Set PDU2 CAN Port");
    EXPECT_EQ(p.canPort(), 1);
    // All sixteen receive channels must have moved; a single one still on port 0 would make the
    // port lists differ.
    EXPECT_EQ(census(1), (Census{8, 8, 8, 1, std::vector<int>(16, 1)}));
    const CanTransmitMsg message =
        CanTransmitMsg::fromChannel(zarn::GuardedPtr<Channel>(find("PDU2.Limit", kCanTx)), 1);
    ASSERT_TRUE(message.isValid());
    EXPECT_EQ(message.signalCount(), 8);
    // The message on the new port must still send the same outputs: signal 5 carries Control6.
    EXPECT_EQ(zarn::toUtf8(CanTransmitSignal(message.signalAt(5)).sourceChannelName()), "PDU2.Control6");
    const PduOutput out = p.output(5);
    EXPECT_DOUBLE_EQ(out.currentLimit(), 7.5);
    EXPECT_TRUE(out.isEnabled());
    ASSERT_TRUE(out.currentInput().get());
    EXPECT_EQ(zarn::toUtf8(out.currentInput()->name()), "PDU2.Current6");
    // The output has to point at the channel on the new port; a link to the old channel of the
    // same name would not do.
    EXPECT_EQ(out.currentInput()->canPort(), 1);
    ASSERT_TRUE(out.errorStatusInput().get());
    EXPECT_EQ(zarn::toUtf8(out.errorStatusInput()->name()), "PDU2.Status6");
    const CanSetupSignal status(*find("PDU2.Status6", kCanRx));
    EXPECT_EQ(status.bitOffset(), 21);
    EXPECT_EQ(status.canId(), kExt | 0xA0613u);
    undo();
    EXPECT_EQ(p.canPort(), 0);
    EXPECT_EQ(census(1), (Census{8, 8, 8, 1, std::vector<int>(16, 0)}));
}

TEST_F(PduConfigTest, APortTheCanLayerRefusesLeavesThePduAsItWas)
{
    for (const PduMode mode : {PduMode::Monitor, PduMode::Control}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SetUp();
        PduConfig p = pdu(0);
        p.setMode(mode);
        // Has an effect only in Control mode. In Monitor mode the output is empty and the call is
        // ignored, so the limit is checked again below for Control only.
        p.output(0).setCurrentLimit(3.0);
        const Census before = census(0);
        const int steps = history.position();
        for (const uint8_t port : {uint8_t{2}, uint8_t{3}}) {
            // Channels have to move for a PDU in use, so a port the CAN layer refuses surfaces
            // here. The stored port, the channels and the history must then all be as before,
            // including after a second refused attempt.
            EXPECT_EQ(failure([&] { p.setCanPort(port); }), "Unhandled port index");
            EXPECT_EQ(p.canPort(), 0);
            EXPECT_EQ(census(0), before);
            EXPECT_EQ(history.position(), steps);
        }
        if (mode == PduMode::Control) {
            EXPECT_DOUBLE_EQ(p.output(0).currentLimit(), 3.0);
        }
        TearDown();
    }
}

TEST_F(PduConfigTest, AnUnusedPduOnARefusedPortStaysUnusedWhenAModeFails)
{
    PduConfig p = pdu(0);
    // Accepted, since an unused PDU has no channels to move and only the number is stored. The
    // refusal comes later, when a mode tries to build channels on that port.
    p.setCanPort(2);
    const int steps = history.position();
    EXPECT_EQ(failure([&] { p.setModeMonitor(); }), "Unhandled port index");
    EXPECT_EQ(census(0), Census{});
    // The prefix ends at the dot, so it covers any output of PDU1 and not only the Control ones.
    EXPECT_EQ(outputsNamedLike("PDU1."), 0);
    EXPECT_EQ(history.position(), steps);
}

// --- the builders' own steps ---

TEST_F(PduConfigTest, EveryOperationIsOneStepOfItsLabel)
{
    struct Case {
        std::function<void(PduConfig&)> prepare;
        std::function<void(PduConfig&)> call;
        const char* label;
    };
    const auto none = [](PduConfig&) {};
    // The prepare step supplies what an operation depends on: addCanOutputs needs the control
    // outputs, and the removals need something to remove. Each operation is called directly here,
    // so its own label shows and not that of a mode change.
    const std::vector<Case> cases{
        {none, [](PduConfig& p) { p.addCanSources(); }, "Add PDU4 CAN Sources"},
        {none, [](PduConfig& p) { p.addControlOutputs(); }, "Add PDU4 Control Outputs"},
        {[](PduConfig& p) { p.addControlOutputs(); }, [](PduConfig& p) { p.addCanOutputs(); }, "Add PDU4 CAN Outputs"},
        {[](PduConfig& p) { p.setModeControl(); }, [](PduConfig& p) { p.removeCanOutputs(); },
         "Remove PDU4 CAN Outputs"},
        {[](PduConfig& p) { p.setModeControl(); }, [](PduConfig& p) { p.removeControlOutputs(); },
         "Remove PDU4 Control Outputs"},
        {[](PduConfig& p) { p.setModeMonitor(); }, [](PduConfig& p) { p.removeCanSources(); },
         "Remove PDU4 CAN Sources"},
        {[](PduConfig& p) { p.setModeMonitor(); }, [](PduConfig& p) { p.setCanPort(1); }, "Set PDU4 CAN Port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        PduConfig p = pdu(3);
        c.prepare(p);
        const Census before = census(3);
        const int steps = history.position();
        c.call(p);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(lastStep(), c.label);
        // Guards against a step that is recorded but changes nothing. For the port change the
        // counts stay the same and only the port list differs, from sixteen zeros to sixteen ones.
        EXPECT_FALSE(census(3) == before);
        undo();
        EXPECT_EQ(census(3), before);
        TearDown();
    }
}

} // namespace
