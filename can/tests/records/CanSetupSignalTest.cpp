// Receive signals over a real document with its channel layer and undo
// history: creation on a port, the layout rules, each setter one step named
// after the signal, the multiplex upkeep across the port, and removal.

#include "SetupFileBuilder.h"

#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>
#include <opalite/ErrorMessage.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

using can::CanSetupSignal;
using setuptest::FileBuilder;
using zarn::RCPtr;
using zarn::String;

namespace {

// Returns nullopt for a missing item, an absent value or a failed read, which keeps a stored 0
// apart from no value. T also picks the width that is read, so the 8-bit and 16-bit layout values
// need matching types.
template <class T>
std::optional<T> read(const RCPtr<SetupItem>& item, uint16_t vid)
{
    T value{};
    if (item && item->hasValue(vid) && item->getValueTP(vid, &value))
        return value;
    return std::nullopt;
}

// Reads the name straight from the item instead of asking the signal. A null item gives an empty
// text, so a missing source shows up as a failed comparison.
std::string textOf(const RCPtr<SetupItem>& item)
{
    std::string text;
    if (item)
        item->getUtf8(VID_NAME, text);
    return text;
}

std::string utf8(const String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

// Opens a document with two equipment items, which serve as CAN ports 0 and 1, and watches edits
// through three channels: the stored values, the undo history and the reported error messages.
class CanSetupSignalTest : public zarn::test::TempDirTest {
protected:
    CanSetupSignalTest() : TempDirTest("can-signal") {}

    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        // The callback captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        setErrorMessageReporter([this](const String& text) { errors.push_back(utf8(text)); });
    }
    void TearDown() override
    {
        // The model may be null if opening failed or a test did not get that far. Otherwise the
        // history is unhooked first, so that nothing done while the model goes away is recorded in
        // it.
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setErrorMessageReporter({});
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // Two CAN ports (external equipment items) and whatever the case adds;
    // port 0 is f.items["port0"].
    void open(const std::function<void(FileBuilder&)>& build = {})
    {
        {
            FileBuilder f;
            // The two items are kept under a name so that rawSource and the build callbacks can
            // place sources on a particular port. The order of the appends decides which port is 0
            // and which is 1.
            f.items["port0"] = f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.items["port1"] = f.append(f.session.root(), EQUIP_QL97, nullptr);
            if (build)
                build(f);
            ASSERT_EQ(f.session.saveToFile(at("can.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("can.vx24.zvs"));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
    }

    // A raw source on a port: identifier, layout and CAN-FD flag.
    static OP5_ITEM rawSource(FileBuilder& f, const char* port, const char* name, uint16_t code)
    {
        // Writes only the identifier, in its stored form: 0x8000 stands for 0x400. A test that
        // needs a layout or a CAN-FD flag sets it on the returned item.
        OP5_ITEM source = f.append(f.items.at(port), TID_SOURCE, name);
        f.set<uint16_t>(source, VID_CAN_OUTPUT, code);
        return source;
    }

    CanSetupSignal create(int port = 0) { return CanSetupSignal::create(*model, CanSetupSignal(), port); }
    std::string lastStep() const
    {
        // The position is one past the latest step done, so the step's own index is one less. The
        // check for 0 keeps the subtraction from running below the first entry.
        return history.position() > 0
                   ? utf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    // Declared after the factory and the history, so it is destroyed before both of them even
    // where TearDown has not already released it.
    std::shared_ptr<SetupModel> model;
    std::vector<std::string> errors;
};

// --- creating ---

TEST_F(CanSetupSignalTest, ANewSignalHasTheDefaults)
{
    open();
    const CanSetupSignal signal = create();
    ASSERT_FALSE(signal.isEmpty());
    EXPECT_EQ(lastStep(), "Create CAN signal");
    EXPECT_EQ(history.position(), 1);
    EXPECT_TRUE(signal.channel());
    EXPECT_EQ(utf8(signal.name()), "CAN1.1");
    EXPECT_EQ(textOf(signal.sourceItem()), "CAN1.1");
    // The signal lives in two places: its source sits under the port's equipment item, while its
    // channel item is an output elsewhere in the document.
    EXPECT_EQ(signal.sourceItem()->parentItem().get(), model->externalEquipmentItem(0).get());
    EXPECT_EQ(signal.channelItem()->tid(), TID_OUTPUT);
    EXPECT_EQ(signal.canId(), 0x400u);
    // The standard identifier is stored in the upper eleven bits of the word: 0x400 shifted left
    // by 5 is 0x8000.
    EXPECT_EQ(read<uint16_t>(signal.sourceItem(), VID_CAN_OUTPUT), 0x8000);
    EXPECT_EQ(signal.bitOffset(), 8);
    EXPECT_EQ(signal.bitLength(), 16);
    EXPECT_EQ(signal.byteOrder(), zarn::CanEndian::Motorola);
    EXPECT_EQ(signal.dataType(), 1);
    EXPECT_FALSE(signal.isCanFd());
    // Classic CAN is the meaning of an absent protocol type; creation writes none unless the
    // message is already CAN-FD.
    EXPECT_FALSE(signal.sourceItem()->hasValue(VID_PROTOCOL_TYPE));
    EXPECT_EQ(signal.multiplexMode(), 0);
    EXPECT_EQ(utf8(signal.multiplexText()), "Off");
    EXPECT_FALSE(signal.isProtected());
    EXPECT_EQ(signal.requestRate(), 2);
    EXPECT_EQ(signal.obdiiMode(), 1);
    // The big-endian start bit as a DBC file counts it.
    EXPECT_EQ(signal.dbcStartBit(), 7);

    // One step takes it all back.
    history.undo();
    // The undone creation has to be passed on by the model before the two items are checked.
    model->flushNodeNotifications();
    EXPECT_FALSE(signal.channelItem()->isValid());
    EXPECT_FALSE(signal.sourceItem()->isValid());
}

TEST_F(CanSetupSignalTest, NamesFillTheGapsAndDodgeSourceNames)
{
    open([](FileBuilder& f) {
        // A source without channel already carries CAN1.3.
        rawSource(f, "port0", "CAN1.3", 0x8000);
    });
    EXPECT_EQ(utf8(create().name()), "CAN1.1");
    CanSetupSignal second = create();
    EXPECT_EQ(utf8(second.name()), "CAN1.2");
    const CanSetupSignal third = create();
    EXPECT_EQ(utf8(third.name()), "CAN1.3");
    // Channel names and source names are looked after separately. CAN1.3 is free as a channel
    // name, so the channel gets it, but the source has to step aside to "CAN1.3 (1)".
    EXPECT_EQ(textOf(third.sourceItem()), "CAN1.3 (1)");
    second.erase();
    EXPECT_TRUE(second.isEmpty());
    // The lowest free number is used, not the one after the highest: erasing the second signal
    // opens a gap at 2 although 3 is still taken.
    EXPECT_EQ(utf8(create().name()), "CAN1.2");
    const CanSetupSignal other = create(1);
    EXPECT_EQ(utf8(other.name()), "CAN2.1");
    EXPECT_EQ(other.sourceItem()->parentItem().get(), model->externalEquipmentItem(1).get());

    const CanSetupSignal named = CanSetupSignal::createNamed(*model, 0, String(u"Oil Temp"));
    EXPECT_EQ(utf8(named.name()), "Oil Temp");
    EXPECT_EQ(textOf(named.sourceItem()), "Oil Temp");
    EXPECT_EQ(named.canId(), 0x400u);
}

TEST_F(CanSetupSignalTest, APortBeyondTheSecondIsRefusedBeforeAnyWrite)
{
    open();
    const int before = history.position();
    // One port just past the end and one below the start. The exception is caught by hand because
    // its message is checked as well as its type.
    for (const int port : {2, -1}) {
        try {
            create(port);
            ADD_FAILURE() << "port " << port;
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(utf8(e.message()), "Unhandled port index");
        }
    }
    EXPECT_THROW(CanSetupSignal::createNamed(*model, 2, String(u"x")), zarn::InternalException);
    EXPECT_EQ(history.position(), before);
    // The refusal has to come before the source is appended; neither an undo step nor a stray
    // source may remain.
    EXPECT_EQ(model->externalEquipmentItem(0)->itemCount(TID_SOURCE), 0);
}

TEST_F(CanSetupSignalTest, ANewSignalJoinsItsMessagesCanFdMode)
{
    OP5_ITEM fd = nullptr;
    open([&](FileBuilder& f) {
        fd = rawSource(f, "port0", "FD", 0x8000);
        // Protocol type 2 marks the source as CAN-FD. The source on the other port has no such
        // value and so reads as classic.
        f.set<uint16_t>(fd, VID_PROTOCOL_TYPE, 2);
        rawSource(f, "port1", "Classic", 0x8000);
    });
    // The new signal gets the default identifier 0x400, the same that the stored source carries as
    // 0x8000. That makes both part of one message, and a message has one mode.
    const CanSetupSignal signal = create();
    EXPECT_TRUE(signal.isCanFd());
    // A CAN-FD signal keeps its layout in the 16-bit values and leaves the 8-bit ones out, since
    // its offsets can go past 255.
    EXPECT_EQ(read<uint16_t>(signal.sourceItem(), VID_CAN_DBC_START_BIT_16), 8);
    EXPECT_EQ(read<uint16_t>(signal.sourceItem(), VID_CAN_DBC_LENGTH_16), 16);
    EXPECT_FALSE(signal.sourceItem()->hasValue(VID_CAN_DBC_START_BIT));
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(CanSetupSignal::maxPayloadBytes({signal}), 64);
    // Another port's message is another message.
    const CanSetupSignal classic = create(1);
    EXPECT_FALSE(classic.isCanFd());
    // One classic signal in the list is enough to limit the payload to 8 bytes. An empty list
    // counts as classic too.
    EXPECT_EQ(CanSetupSignal::maxPayloadBytes({classic, signal}), 8);
    EXPECT_EQ(CanSetupSignal::maxPayloadBytes({}), 8);
}

TEST_F(CanSetupSignalTest, ATemplateIsCopied)
{
    open();
    CanSetupSignal templ = create();
    templ.setCanId(0x1F0 | zarn::kCanIdExtended);
    // The mode has to be switched before the offset is set: on a classic signal the offset of 300
    // would be cut to 63.
    templ.setCanFdMode(true);
    templ.setByteOrder(zarn::CanEndian::Intel);
    templ.setBitOffset(300);
    templ.setDataType(2);
    const int before = history.position();
    const CanSetupSignal copy = CanSetupSignal::create(*model, templ, 0);
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(copy.canId(), 0x1F0u | zarn::kCanIdExtended);
    EXPECT_TRUE(copy.isCanFd());
    EXPECT_EQ(copy.byteOrder(), zarn::CanEndian::Intel);
    EXPECT_EQ(copy.bitOffset(), 300);
    // Nothing set this length directly. Data type 2 is a float, which fixes the length at 32 on
    // the template, and the copy takes it over.
    EXPECT_EQ(copy.bitLength(), 32);
    EXPECT_EQ(copy.dataType(), 2);
}

// --- reading ---

TEST_F(CanSetupSignalTest, LayoutPrecedence)
{
    // Each case writes raw values onto its own source item and states what the signal reads from
    // them. The layout is taken from the 16-bit values first, then from the 8-bit ones, and from
    // the byte mask only if neither is there.
    struct Case {
        const char* what;
        std::function<void(FileBuilder&, OP5_ITEM)> values;
        uint16_t startBit, length;
        uint8_t dataType;
        zarn::CanEndian order;
    };
    const std::vector<Case> cases{
        {"16-bit over 8-bit",
         [](FileBuilder& f, OP5_ITEM s) {
             f.set<uint16_t>(s, VID_CAN_DBC_START_BIT_16, 300);
             f.set<uint16_t>(s, VID_CAN_DBC_LENGTH_16, 40);
             // These 8-bit values contradict the 16-bit ones, so a reading of 8 and 16 would show
             // that the wrong pair had won.
             f.set<uint8_t>(s, VID_CAN_DBC_START_BIT, 8);
             f.set<uint8_t>(s, VID_CAN_DBC_LENGTH, 16);
             f.set<uint8_t>(s, VID_CAN_DBC_DATA_TYPE, 0);
         },
         300, 40, 0, zarn::CanEndian::Motorola},
        {"8-bit over the mask",
         [](FileBuilder& f, OP5_ITEM s) {
             f.set<uint8_t>(s, VID_CAN_DBC_START_BIT, 40);
             f.set<uint8_t>(s, VID_CAN_DBC_LENGTH, 8);
             // The mask would give start 16 and length 16; with the 8-bit values present it has no
             // say.
             f.set<uint8_t>(s, VID_CANMASK, 0x0C);
             f.set<uint32_t>(s, VID_CAN_DATA_TYPE, 0);
             f.set<uint8_t>(s, VID_BOOL, 1);
         },
         40, 8, 0, zarn::CanEndian::Intel},
        {"a start bit without length has length 0",
         [](FileBuilder& f, OP5_ITEM s) {
             // The start bit alone already rules out the mask. The length then reads 0 and is not
             // filled in from the two bytes that the mask marks.
             f.set<uint8_t>(s, VID_CAN_DBC_START_BIT, 16);
             f.set<uint8_t>(s, VID_CANMASK, 0x0C);
         },
         16, 0, 0, zarn::CanEndian::Motorola},
        {"mask 0x0C little-endian",
         [](FileBuilder& f, OP5_ITEM s) {
             // Bits 2 and 3 of the mask select bytes 2 and 3 of the message, which makes 16 bits.
             // Little-endian data has its lowest bit in the first of them, so the start is 2 * 8 =
             // 16.
             f.set<uint8_t>(s, VID_CANMASK, 0x0C);
             f.set<uint32_t>(s, VID_CAN_DATA_TYPE, 0);
             f.set<uint8_t>(s, VID_BOOL, 1);
         },
         16, 16, 1, zarn::CanEndian::Intel},
        {"mask 0x0C big-endian",
         [](FileBuilder& f, OP5_ITEM s) {
             // The same two bytes without the byte order flag are big-endian. The lowest bit now
             // lies in the last selected byte, so the start is 3 * 8 = 24.
             f.set<uint8_t>(s, VID_CANMASK, 0x0C);
             f.set<uint32_t>(s, VID_CAN_DATA_TYPE, 0);
         },
         24, 16, 1, zarn::CanEndian::Motorola},
        {"mask as a float", [](FileBuilder& f, OP5_ITEM s) {
             // The mask marks just byte 4, which gives the start of 4 * 8 = 32. The length of 32
             // comes from the data type being a float, not from the number of mask bits.
             f.set<uint8_t>(s, VID_CANMASK, 0x10);
             f.set<uint32_t>(s, VID_CAN_DATA_TYPE, 256);
             f.set<uint8_t>(s, VID_BOOL, 1);
         },
         32, 32, 2, zarn::CanEndian::Intel},
        {"nothing", [](FileBuilder&, OP5_ITEM) {}, 0, 0, 0, zarn::CanEndian::Motorola},
    };
    open([&](FileBuilder& f) {
        // The case's description doubles as the name of its source, so the loop below can confirm
        // that it is looking at the item it means.
        for (const Case& c : cases)
            c.values(f, f.append(f.items.at("port0"), TID_SOURCE, c.what));
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        // A source item stands as its own signal.
        const CanSetupSignal signal(model->externalEquipmentItem(0)->item(TID_SOURCE, static_cast<int>(i)));
        // The sources are fetched by position. If their order on the port did not follow the
        // table, the remaining checks would compare the wrong case, so the test stops here.
        ASSERT_EQ(textOf(signal.sourceItem()), cases[i].what);
        EXPECT_EQ(signal.bitOffset(), cases[i].startBit) << cases[i].what;
        EXPECT_EQ(signal.bitLength(), cases[i].length) << cases[i].what;
        EXPECT_EQ(signal.dataType(), cases[i].dataType) << cases[i].what;
        EXPECT_EQ(signal.byteOrder(), cases[i].order) << cases[i].what;
    }
}

TEST_F(CanSetupSignalTest, AnEmptySignalReadsItsDefaultsAndEditsNothing)
{
    open();
    CanSetupSignal empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(utf8(empty.name()), "");
    EXPECT_EQ(empty.canId(), 0u);
    EXPECT_EQ(empty.byteOrder(), zarn::CanEndian::Motorola);
    // An empty signal counts as protected, while a newly created one does not, so a caller that
    // asks first will not offer it for editing.
    EXPECT_TRUE(empty.isProtected());
    EXPECT_EQ(utf8(empty.multiplexText()), "-");
    // The neutral factor is 1, so a value scaled by an empty signal would stay as it is.
    EXPECT_EQ(empty.multiplier(), 1.0);
    EXPECT_EQ(utf8(empty.initialValueText()), "-");
    const int before = history.position();
    empty.setBitLength(8);
    empty.setMultiplier(2.0);
    empty.setCanId(0x10);
    empty.setMultiplexMode(1, 0);
    empty.setName(String(u"x"));
    empty.erase();
    // The text setter reports failure here even though "1" is a valid number, because there is no
    // signal to store it on.
    EXPECT_FALSE(empty.setInitialValueText(String(u"1")));
    EXPECT_EQ(history.position(), before);
}

// --- editing ---

TEST_F(CanSetupSignalTest, SettersClampAndNameTheirStep)
{
    open();
    // A null step means that the edit is not expected to name a step, and only its effect is
    // checked. Otherwise the name is compared with that of the last step recorded.
    struct Case {
        const char* what;
        std::function<void(CanSetupSignal&)> edit;
        const char* step;
        std::function<void(const CanSetupSignal&)> check;
    };
    const std::vector<Case> cases{
        {"length past 64", [](CanSetupSignal& s) { s.setBitLength(100); }, "Set Bit Length on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_EQ(read<uint8_t>(s.sourceItem(), VID_CAN_DBC_LENGTH), 64); }},
        {"a float is 32 bits, whatever length follows",
         [](CanSetupSignal& s) {
             s.setDataType(2);
             // The length of a float is fixed, so this call changes nothing and records nothing:
             // the last step is still the one that set the data type.
             s.setBitLength(10);
         },
         "Set DBC Data Type on CAN1.1", [](const CanSetupSignal& s) { EXPECT_EQ(s.bitLength(), 32); }},
        {"a double is 64 bits", [](CanSetupSignal& s) { s.setDataType(3); }, "Set DBC Data Type on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_EQ(s.bitLength(), 64); }},
        {"signed integers sign the scaling", [](CanSetupSignal& s) { s.setDataType(0); },
         "Set DBC Data Type on CAN1.1", [](const CanSetupSignal& s) { EXPECT_TRUE(s.isSigned()); }},
        {"classic offset past 63", [](CanSetupSignal& s) { s.setBitOffset(70); }, "Set Bit Offset on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_EQ(s.bitOffset(), 63); }},
        {"FD offset past 511",
         [](CanSetupSignal& s) {
             // Switching to CAN-FD first raises the offset limit from 63 to 511, so 600 is cut to
             // 511.
             s.setCanFdMode(true);
             s.setBitOffset(600);
         },
         "Set Bit Offset on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_EQ(read<uint16_t>(s.sourceItem(), VID_CAN_DBC_START_BIT_16), 511); }},
        {"back to classic pulls the layout in",
         [](CanSetupSignal& s) {
             s.setCanFdMode(true);
             s.setBitOffset(300);
             s.setBitLength(64);
             s.setCanFdMode(false);
         },
         "Set CAN mode on CAN1.1",
         [](const CanSetupSignal& s) {
             // The offset of 300 does not fit a classic message and is pulled down to 63, while
             // the length of 64 is within bounds and stays. The values also move from the 16-bit
             // to the 8-bit form, and the 16-bit ones are deleted.
             EXPECT_EQ(read<uint8_t>(s.sourceItem(), VID_CAN_DBC_START_BIT), 63);
             EXPECT_EQ(read<uint8_t>(s.sourceItem(), VID_CAN_DBC_LENGTH), 64);
             EXPECT_FALSE(s.sourceItem()->hasValue(VID_CAN_DBC_START_BIT_16));
             EXPECT_FALSE(s.sourceItem()->hasValue(VID_CAN_DBC_LENGTH_16));
             EXPECT_EQ(read<uint16_t>(s.sourceItem(), VID_PROTOCOL_TYPE), 1);
         }},
        {"to CAN-FD", [](CanSetupSignal& s) { s.setCanFdMode(true); }, "Set CAN-FD mode on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_TRUE(s.isCanFd()); }},
        {"the whole message", [](CanSetupSignal& s) { s.setMessageCanFdMode(true); },
         "Set CAN-FD mode on Message #400", [](const CanSetupSignal& s) { EXPECT_TRUE(s.isCanFd()); }},
        {"byte order", [](CanSetupSignal& s) { s.setByteOrder(zarn::CanEndian::Intel); },
         "Set Byte Order on CAN1.1",
         [](const CanSetupSignal& s) {
             EXPECT_EQ(read<uint8_t>(s.sourceItem(), VID_BOOL), 1);
             // A little-endian signal is named by its lowest bit in a DBC file as well, so the
             // start bit equals the offset of 8. With the big-endian default it was 7.
             EXPECT_EQ(s.dbcStartBit(), 8);
         }},
        {"multiplier", [](CanSetupSignal& s) { s.setMultiplier(0.5); }, "Set Multipler on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_EQ(s.multiplier(), 0.5); }},
        {"offset", [](CanSetupSignal& s) { s.setOffset(-40); }, "Set Offset on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_EQ(s.offset(), -40.0); }},
        {"reciprocal", [](CanSetupSignal& s) { s.setReciprocal(true); }, "Set Reciprocal Scaling on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_TRUE(s.readItemReciprocal()); }},
        {"identifier", [](CanSetupSignal& s) { s.setCanId(0x123); }, "Set CAN ID on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_EQ(read<uint16_t>(s.sourceItem(), VID_CAN_OUTPUT), 0x2460); }},
        {"predefined, no step of its own", [](CanSetupSignal& s) { s.markPredefined(); }, nullptr,
         [](const CanSetupSignal& s) {
             EXPECT_TRUE(s.isPredefined());
             // A second signal built from the channel item alone has to see the mark, which shows
             // that it is stored in the document and not held in the object.
             EXPECT_TRUE(CanSetupSignal(s.channelItem()).isPredefined());
             EXPECT_EQ(read<uint8_t>(s.sourceItem(), VID_PREDEFINED), 1);
         }},
        {"initial value", [](CanSetupSignal& s) { s.setInitialValue(2.5); }, "Set Initial Value on CAN1.1",
         [](const CanSetupSignal& s) { EXPECT_EQ(s.initialValue(), 2.5); }},
        {"units", [](CanSetupSignal& s) { s.setUnits(zarn::units::UnitID(String(u"degC"))); }, "Set Units on CAN1.1",
         [](const CanSetupSignal& s) {
             EXPECT_EQ(utf8(s.units().toString()), "degC");
             EXPECT_EQ(utf8(CanSetupSignal(s.channelItem()).units().toString()), "degC");
         }},
    };
    for (const Case& c : cases) {
        // Every case gets a signal with untouched defaults. Its name is CAN1.1 each time because
        // the previous case's signal was erased, and the expected step names rely on that.
        CanSetupSignal signal = create();
        const int before = history.position();
        c.edit(signal);
        if (c.step) {
            EXPECT_EQ(lastStep(), c.step) << c.what;
            // Several cases call more than one setter, so the test asks for growth and not for
            // exactly one step.
            EXPECT_GT(history.position(), before) << c.what;
        }
        c.check(signal);
        signal.erase();
    }
}

TEST_F(CanSetupSignalTest, MultiplexUpkeepAcrossThePort)
{
    open();
    CanSetupSignal mux = create();
    CanSetupSignal page = create();
    CanSetupSignal stray = create();
    CanSetupSignal otherPort = create(1);
    // Takes this signal out of the message with identifier 0x400, so that it starts out on the
    // multiplexor's port but in another message.
    stray.setCanId(0x200);
    // Mode 1 makes the signal the multiplexor of its message. Mode 2, used for the others, makes a
    // signal a page that is present when the multiplexor holds the given index, and mode 0 turns
    // multiplexing off.
    mux.setMultiplexMode(1, 0);
    EXPECT_EQ(lastStep(), "Set multiplex mode on CAN1.1");
    page.setMultiplexMode(2, 5);
    stray.setMultiplexMode(2, 5);
    otherPort.setMultiplexMode(2, 5);
    EXPECT_TRUE(mux.isMultiplexor());
    EXPECT_EQ(page.multiplexor(), (can::CanMultiplexor{2, 5}));
    EXPECT_EQ(utf8(page.multiplexText()), "m=5");
    EXPECT_EQ(utf8(page.multiplexTooltip()), "Multiplex Index: 5 (0x5)");
    EXPECT_EQ(page.findMultiplexorItem().get(), mux.sourceItem().get());
    EXPECT_FALSE(page.matchesMultiplexValue(4));
    // A page matches its own index, 5, and nothing else is expected of 4. The multiplexor itself
    // is in the message whatever its value, so it matches.
    EXPECT_TRUE(mux.matchesMultiplexValue(4));

    mux.setBitOffset(40);
    mux.setBitLength(4);
    // Pages keep a copy of the multiplexor's position on their own source, so moving or resizing
    // the multiplexor has to update the pages of its message too.
    EXPECT_EQ(read<uint8_t>(page.sourceItem(), VID_CAN_MULTIPLEX_START_BIT), 40);
    EXPECT_EQ(read<uint8_t>(page.sourceItem(), VID_CAN_MULTIPLEX_LENGTH), 4);
    EXPECT_FALSE(page.lacksMultiplexorPosition());
    // Without a multiplexor of its identifier, or on another port, no position.
    EXPECT_FALSE(stray.sourceItem()->hasValue(VID_CAN_MULTIPLEX_START_BIT));
    // This signal has the multiplexor's identifier, 0x400, and differs only in its port. Looking
    // for pages by identifier alone would wrongly reach it.
    EXPECT_FALSE(otherPort.sourceItem()->hasValue(VID_CAN_MULTIPLEX_START_BIT));

    // Moving into the multiplexor's message takes its position.
    stray.setCanId(0x400);
    EXPECT_EQ(read<uint8_t>(stray.sourceItem(), VID_CAN_MULTIPLEX_START_BIT), 40);
    // The multiplexor moving away leaves its pages without one.
    mux.setCanId(0x300);
    // The page stays at 0x400 while the multiplexor is now at 0x300. The copied position must go
    // with it, or the page would point at bits that no longer select anything.
    EXPECT_FALSE(page.sourceItem()->hasValue(VID_CAN_MULTIPLEX_START_BIT));
    EXPECT_FALSE(page.sourceItem()->hasValue(VID_CAN_MULTIPLEX_LENGTH));

    page.setMultiplexMode(0, 0);
    // Turning multiplexing off deletes all four values instead of writing zeros, because an index
    // of 0 or a start bit of 0 would be a legitimate setting.
    for (const uint16_t vid : {VID_CAN_DBC_MULTIPLEXOR, VID_CAN_DBC_MULTIPLEX_INDEX, VID_CAN_MULTIPLEX_START_BIT,
                               VID_CAN_MULTIPLEX_LENGTH})
        EXPECT_FALSE(page.sourceItem()->hasValue(vid)) << vid;

    const int before = history.position();
    try {
        // A mode outside 0 to 2 is refused with an exception before anything is written, so the
        // history does not move.
        page.setMultiplexMode(3, 0);
        ADD_FAILURE() << "no refusal";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(utf8(e.message()), "Unexpected multiplex mode value");
    }
    EXPECT_EQ(history.position(), before);
}

TEST_F(CanSetupSignalTest, InitialValueText)
{
    open();
    CanSetupSignal signal = create();
    EXPECT_EQ(utf8(signal.initialValueText()), "-");
    struct Case {
        const char16_t* text;
        bool accepted;
        const char* shown;
    };
    // The cases run in order on one signal. The refused "abc" has to leave the 1.5 of the case
    // before it. A dash or an empty text removes the value, and numbers are shown with six
    // significant digits, so 0.1234567 reads 0.123457.
    const Case cases[] = {
        {u"1.5", true, "1.5"}, {u"abc", false, "1.5"}, {u"-", true, "-"},
        {u"1e3", true, "1000"}, {u"", true, "-"},  {u"0.1234567", true, "0.123457"},
    };
    for (const Case& c : cases) {
        const int before = history.position();
        EXPECT_EQ(signal.setInitialValueText(String(c.text)), c.accepted) << utf8(String(c.text));
        EXPECT_EQ(utf8(signal.initialValueText()), c.shown) << utf8(String(c.text));
        if (!c.accepted) {
            EXPECT_EQ(history.position(), before);
        }
    }
}

TEST_F(CanSetupSignalTest, RenamingWithoutALiveChannelWritesBothItems)
{
    open();
    CanSetupSignal live = create();
    // A signal built from the channel item finds both items but holds no live channel, unlike the
    // one that create returned. Renaming takes a different path for each of the two.
    CanSetupSignal items(live.channelItem());
    ASSERT_TRUE(live.channel());
    EXPECT_TRUE(items.isForChannel(*live.channel()));
    EXPECT_FALSE(items.channel());
    EXPECT_EQ(utf8(items.name()), "CAN1.1");
    items.setName(String(u"Oil"));
    EXPECT_EQ(textOf(items.channelItem()), "Oil");
    // Without the channel list the names are written straight to the items, and the source gets
    // the suffix " - CAN" to tell it from the channel.
    EXPECT_EQ(textOf(items.sourceItem()), "Oil - CAN");

    // A live channel is renamed through the channel list; the name given up
    // above is free again.
    CanSetupSignal second = create();
    EXPECT_EQ(utf8(second.name()), "CAN1.1");
    second.setName(String(u"Water"));
    EXPECT_EQ(utf8(second.name()), "Water");
    EXPECT_EQ(lastStep(), "Rename channel 'CAN1.1' to 'Water'");
}

TEST_F(CanSetupSignalTest, EraseRemovesTheChannel)
{
    open();
    CanSetupSignal signal = create();
    // Erasing empties the signal object, so the item is fetched beforehand to be able to ask
    // afterwards whether it is still valid.
    const RCPtr<SetupItem> channelItem = signal.channelItem();
    signal.erase();
    model->flushNodeNotifications();
    EXPECT_TRUE(signal.isEmpty());
    EXPECT_FALSE(channelItem->isValid());
    EXPECT_EQ(signal.canId(), 0u);
}

// What the receive grid shows beside the layout: units by symbol, the filter
// summary, and the port's own signals in list order.
TEST_F(CanSetupSignalTest, UnitsFiltersAndThePortsSignals)
{
    open([](FileBuilder& f) {
        f.append(f.setupItem, TID_CONNECTION, nullptr);
        f.append(f.setupItem, TID_CONNECTION, nullptr);
    });
    // The signal on port 1 is created between the two on port 0, so the lists checked at the end
    // have to pick out their own port's signals and keep the creation order.
    CanSetupSignal first = create(0);
    CanSetupSignal other = create(1);
    CanSetupSignal second = create(0);

    EXPECT_EQ(CanSetupSignal().unitsDisplay(), String());
    first.setUnits(zarn::units::UnitID(String(u"temperature:C")));
    // The unit identifier is turned into its symbol for display. The next check reads it through a
    // signal built from the channel item, which has no live channel to ask.
    EXPECT_EQ(first.unitsDisplay(), String(u"\u00b0C"));
    EXPECT_EQ(CanSetupSignal(first.channelItem()).unitsDisplay(), String(u"\u00b0C"));
    second.setUnits(zarn::units::UnitID(String(u"pressure:kPa")));
    EXPECT_EQ(second.unitsDisplay(), String(u"kPa"));

    EXPECT_EQ(first.filterText(), String());
    EXPECT_EQ(CanSetupSignal().filterText(), String());
    // The chain works on the channel item, between the channel and its source. Its changes are
    // made inside undo steps, as the setters do for themselves.
    InputModifierChain chain(first.channelItem(), ChannelRid::Source);
    SetupUndoStep::run(*model, String(u"filters"), [&](SetupUndoScope&) { chain.addModifier(12); });
    // One filter is described by its own text, whose wording is left open here. From the second
    // on, a fixed summary takes its place.
    const String one = first.filterText();
    EXPECT_FALSE(one.empty());
    EXPECT_NE(one, String(u"Multiple Filters"));
    SetupUndoStep::run(*model, String(u"filters"), [&](SetupUndoScope&) { chain.addModifier(12); });
    EXPECT_EQ(first.filterText(), String(u"Multiple Filters"));
    // The filters sit between the channel and its CAN source, which still reads.
    EXPECT_EQ(CanSetupSignal(first.channelItem()).sourceItem(), first.sourceItem());

    // Passes on the pending changes first, since the list of a port's signals is read from the
    // channel layer.
    model->flushNodeNotifications();
    const auto namesOn = [&](int port) {
        std::vector<std::string> names;
        // The list holds guarded pointers, which can be null once their channel is gone. Such an
        // entry gets a visible name, so it fails the comparison instead of being dereferenced.
        for (const zarn::GuardedPtr<Channel>& channel : can::CanPortSettings(*model, port).signals())
            names.push_back(channel ? utf8(channel->name()) : std::string("(gone)"));
        return names;
    };
    EXPECT_EQ(namesOn(0), (std::vector<std::string>{"CAN1.1", "CAN1.2"}));
    EXPECT_EQ(namesOn(1), (std::vector<std::string>{"CAN2.1"}));
    EXPECT_TRUE(namesOn(2).empty());
    second.erase();
    model->flushNodeNotifications();
    EXPECT_EQ(namesOn(0), (std::vector<std::string>{"CAN1.1"}));
}

// An edit that fails part-way must not keep its half: an importer's step
// that throws after two edits leaves neither, and no step.
TEST_F(CanSetupSignalTest, AStepThatThrowsPartWayIsTakenBackWhole)
{
    open();
    CanSetupSignal signal = create();
    const int before = history.position();
    EXPECT_THROW(SetupUndoStep::run(*model, String(u"Import CAN data"),
                                    [&](SetupUndoScope&) {
                                        signal.setBitLength(12);
                                        signal.setMultiplier(3.0);
                                        // Mode 7 is refused with an exception after the length and
                                        // the multiplier have already been changed inside the same
                                        // outer step, which is the half-done state this test is
                                        // after.
                                        signal.setMultiplexMode(7, 0);
                                    }),
                 zarn::InternalException);
    // Both edits are back to their created values, 16 and 1.0, and the abandoned step is not
    // listed, so the creation is still the latest step.
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(signal.bitLength(), 16);
    EXPECT_EQ(signal.multiplier(), 1.0);
    EXPECT_EQ(lastStep(), "Create CAN signal");
}

} // namespace
