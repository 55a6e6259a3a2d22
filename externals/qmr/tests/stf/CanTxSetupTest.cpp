/*
 * Moves the CAN transmit section of a setup between the item store and its objects, and checks
 * both directions. Loading builds buses, messages, signals and sub-signals and links them to their
 * items; saving writes them back into the linked items or adds new ones. The link also works on
 * removal: erasing or destroying a linked object deletes its item, so objects that should leave
 * the store untouched have to be unbound first. Most cases load a shared fixture, change or save
 * it, and then count and read the items directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "opalite5/Identifiers.h"
#include "qmr/stf/CanTxSetup.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfValues.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/model/Model.h"

namespace {

using qmr::CanTxChannel;
using qmr::CanTxMessage;
using qmr::CanTxSetup;
using qmr::CanTxSignal;
using qmr::CanTxSubSignal;
using qmr::testing::StfBuilder;

// An identifier takes up bits 0 to 28 at most; the next bit marks it as extended within canId. The
// store has no such bit: there the choice of value tells the two kinds apart.
constexpr uint32_t kCanTxExtended = 1u << 29;

// The children of the type that are not deleted.
uint32_t canTxCount(OP5_ITEM parent, uint16_t tid)
{
    // A null parent counts as 0, so a lookup that failed further up appears as a wrong count.
    // Detached items are still handed out by index, which is why they are skipped one by one.
    uint32_t count = 0;
    for (uint32_t i = 0; parent && i < OP5_getItemCount(parent, tid); ++i)
        if (OP5_ITEM child = OP5_getItem(parent, tid, int32_t(i)); child && !OP5_isItemDetached(child))
            ++count;
    return count;
}

// Null in gives null out, so lookups can be nested down the levels and checked once at the end.
// The index is passed on as it is: unlike the count above, this does not skip detached items.
OP5_ITEM canTxChild(OP5_ITEM parent, uint16_t tid, int32_t index = 0)
{
    return parent ? OP5_getItem(parent, tid, index) : nullptr;
}

template <typename T>
T canTxValue(OP5_ITEM item, uint16_t vid)
{
    // T must have exactly the stored width. On a mismatch the check fails and the caller goes on
    // with zero.
    T value{};
    EXPECT_TRUE(qmr::stf::readFixed(item, vid, value)) << "value " << vid;
    return value;
}

// A section of one bus: message 0x123 (8 bytes, 50 ms) with signal "Speed"
// split into "Low" and "High", and an extended message without a period.
OP5_ITEM canTxFixture(StfBuilder& stf, uint16_t bus = 1, bool enabled = true)
{
    // An existing section is reused, so a second call with another bus adds a channel to it and
    // does not start a second section.
    OP5_ITEM section = canTxCount(stf.main(), TID_CAN_TRANSMIT) ? canTxChild(stf.main(), TID_CAN_TRANSMIT)
                                                                   : StfBuilder::add(stf.main(), TID_CAN_TRANSMIT);
    StfBuilder::set<uint8_t>(section, VID_ENABLED, enabled ? 1 : 0);
    OP5_ITEM channel = StfBuilder::add(section, TID_CHANNEL);
    StfBuilder::set<uint16_t>(channel, VID_IDNUM, bus);
    OP5_ITEM message = StfBuilder::add(channel, TID_MESSAGE);
    // A standard identifier is stored shifted left by 5: 0x123 * 32 = 0x2460.
    StfBuilder::set<uint16_t>(message, VID_CANCODE, 0x2460);
    StfBuilder::set<uint8_t>(message, VID_CAN_DLC, 8);
    StfBuilder::set<uint16_t>(message, VID_MILLISECS, 50);
    OP5_ITEM signal = StfBuilder::add(message, TID_SIGNAL);
    StfBuilder::text(signal, VID_NAME, u"Speed");
    StfBuilder::set<uint16_t>(signal, VID_IDNUM, 7);
    StfBuilder::set<uint8_t>(signal, VID_CAN_DBC_START_BIT, 16);
    StfBuilder::set<uint8_t>(signal, VID_CAN_DBC_LENGTH, 12);
    StfBuilder::set<uint8_t>(signal, VID_CAN_DBC_DATA_TYPE, 3);
    StfBuilder::set<uint8_t>(signal, VID_LITTLE_ENDIAN, 1);
    OP5_ITEM low = StfBuilder::add(signal, TID_ALIAS);
    StfBuilder::text(low, VID_NAME, u"Low");
    // The two masks fall into different text widths, 0x03 and 0x0300, so the joined text covers
    // both.
    StfBuilder::set<uint64_t>(low, VID_BITMASK_64, 3);
    OP5_ITEM high = StfBuilder::add(signal, TID_ALIAS);
    StfBuilder::text(high, VID_NAME, u"High");
    StfBuilder::set<uint64_t>(high, VID_BITMASK_64, 0x300);
    OP5_ITEM extended = StfBuilder::add(channel, TID_MESSAGE);
    // An extended identifier is stored shifted left by 3: 0x12345 * 8 = 0x91A28. No length or
    // period is set, to show what missing values load as.
    StfBuilder::set<uint32_t>(extended, VID_EXT_CAN_CODE, 0x91A28);
    return section;
}

// A failed ASSERT leaves just this helper and the calling test carries on. A missing bus makes
// at() throw.
void expectFixtureLoaded(const CanTxSetup& section, uint8_t bus = 1)
{
    EXPECT_TRUE(section.enabled);
    ASSERT_EQ(section.channels.size(), 1u);
    const CanTxChannel& channel = *section.channels.at(bus);
    EXPECT_EQ(channel.bus, bus);
    ASSERT_EQ(channel.messages.rows().size(), 2u);
    const CanTxMessage& message = *channel.messages.rows()[0];
    EXPECT_EQ(message.canId, 0x123u);
    EXPECT_EQ(message.dlc, 8);
    EXPECT_EQ(message.periodMs, 50);
    ASSERT_EQ(message.signals.rows().size(), 1u);
    const CanTxSignal& signal = *message.signals.rows()[0];
    EXPECT_EQ(signal.name, u"Speed");
    EXPECT_EQ(signal.id, 7);
    EXPECT_EQ(signal.startBit, 16);
    EXPECT_EQ(signal.length, 12);
    EXPECT_EQ(signal.dataType, 3);
    EXPECT_TRUE(signal.littleEndian);
    ASSERT_EQ(signal.subSignals.rows().size(), 2u);
    EXPECT_EQ(signal.subSignals.rows()[0]->name, u"Low");
    EXPECT_EQ(signal.subSignals.rows()[1]->mask, 0x300u);
    const CanTxMessage& extended = *channel.messages.rows()[1];
    EXPECT_EQ(extended.canId, 0x12345u | kCanTxExtended);
    // No stored period reads as 0, not as a new message's 100.
    EXPECT_EQ(extended.periodMs, 0);
    EXPECT_TRUE(extended.signals.rows().empty());
}

TEST(CanTxSetupTest, AnEquipmentItemWithoutSectionLoadsDisabledAndSavesAnEmptyOne)
{
    StfBuilder stf;
    CanTxSetup section;
    // The object starts enabled and with a bus, so the load has to clear old contents as well as
    // find nothing new.
    section.enabled = true;
    section.channel(0);
    section.load(stf.main());
    EXPECT_FALSE(section.enabled);
    EXPECT_TRUE(section.channels.empty());
    section.save(stf.main());
    // Saving adds the section even when there is nothing in it, with the enabled value written as
    // 0.
    ASSERT_EQ(canTxCount(stf.main(), TID_CAN_TRANSMIT), 1u);
    OP5_ITEM saved = canTxChild(stf.main(), TID_CAN_TRANSMIT);
    EXPECT_EQ(canTxValue<uint8_t>(saved, VID_ENABLED), 0);
    EXPECT_EQ(canTxCount(saved, TID_CHANNEL), 0u);
}

TEST(CanTxSetupTest, LoadsEveryLevelFromTheStore)
{
    StfBuilder stf;
    canTxFixture(stf);
    // Declared after the builder and so destroyed before it, while the items it is linked to still
    // exist.
    CanTxSetup section;
    section.load(stf.main());
    expectFixtureLoaded(section);
    // The sub-signals are joined in row order with a line break between them and none at the end.
    EXPECT_EQ(section.channels.at(1)->messages.rows()[0]->signals.rows()[0]->subSignalsText(),
              u"0x03: Low\r\n0x0300: High");
}

TEST(CanTxSetupTest, AnStfFileKeepsTheSectionThroughSaveAndReopen)
{
    StfBuilder stf;
    canTxFixture(stf);
    // From here the section passes through the file class and a real save, not just through the
    // builder's items.
    qmr::testing::OpenedStf opened(stf);
    ASSERT_TRUE(opened.file.mainItem());
    expectFixtureLoaded(opened.file.canTxSetup());
    qmr::testing::ReopenedStf again(opened.file);
    ASSERT_TRUE(again.saved);
    ASSERT_TRUE(again.file.mainItem());
    expectFixtureLoaded(again.file.canTxSetup());
    // Saving twice adds no item.
    qmr::testing::ReopenedStf third(again.file);
    OP5_ITEM section = canTxChild(third.file.mainItem(), TID_CAN_TRANSMIT);
    EXPECT_EQ(canTxCount(third.file.mainItem(), TID_CAN_TRANSMIT), 1u);
    EXPECT_EQ(canTxCount(section, TID_CHANNEL), 1u);
    EXPECT_EQ(canTxCount(canTxChild(section, TID_CHANNEL), TID_MESSAGE), 2u);
    // The setup copied out of a log carries the section too.
    qmr::stf::File copy;
    // The copy is a separate file object, so the section has to be carried over by the copying
    // itself.
    ASSERT_TRUE(third.file.copySetupTo(copy));
    expectFixtureLoaded(copy.canTxSetup());
}

TEST(CanTxSetupTest, IdentifiersAndNamesAreWrittenInTheirEncodings)
{
    struct Case {
        const char* what;
        uint32_t canId;
        const char16_t* name;
        bool standard;
        uint32_t stored;
    };
    // The standard rows are shifted by 5 and named with three hex digits, the extended ones by 3
    // and named with eight. The last row is the largest identifier: 0x1FFFFFFF * 8 = 0xFFFFFFF8
    // just fits 32 bits. The names leave out the extended mark.
    const Case cases[] = {
        {"standard", 0x123, u"Message: 0x123", true, 0x2460},
        {"standard low", 0x7, u"Message: 0x007", true, 0xE0},
        {"extended", 0x12345 | kCanTxExtended, u"Message: 0x00012345", false, 0x91A28},
        {"extended high", 0x1FFFFFFF | kCanTxExtended, u"Message: 0x1FFFFFFF", false, 0xFFFFFFF8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StfBuilder stf;
        CanTxSetup section;
        auto message = std::make_shared<CanTxMessage>();
        message->canId = c.canId;
        // channel(0) creates the bus on first use.
        section.channel(0)->messages.append(message);
        section.save(stf.main());
        OP5_ITEM item = canTxChild(canTxChild(canTxChild(stf.main(), TID_CAN_TRANSMIT), TID_CHANNEL), TID_MESSAGE);
        ASSERT_TRUE(item);
        EXPECT_EQ(qmr::stf::readText(item, VID_NAME), c.name);
        // One of the two identifier values is present and the other absent; which one is there is
        // the sole record of the kind.
        EXPECT_EQ(OP5_hasValue(item, VID_CANCODE), c.standard);
        EXPECT_EQ(OP5_hasValue(item, VID_EXT_CAN_CODE), !c.standard);
        if (c.standard)
            EXPECT_EQ(canTxValue<uint16_t>(item, VID_CANCODE), c.stored);
        else
            EXPECT_EQ(canTxValue<uint32_t>(item, VID_EXT_CAN_CODE), c.stored);
        // The new message's period, and back as written.
        EXPECT_EQ(canTxValue<uint16_t>(item, VID_MILLISECS), 100);
        CanTxMessage reread;
        reread.load(item);
        EXPECT_EQ(reread.canId, c.canId);
        // reread is linked to the same item as the section's message. Without this, its
        // destruction would delete an item that the section still holds.
        reread.unbind();
    }
}

// Values are stored here in a width other than the one read, and they must count as missing
// instead of being read in part.
TEST(CanTxSetupTest, MisSizedValuesReadAsTheirDefaults)
{
    StfBuilder stf;
    OP5_ITEM section = StfBuilder::add(stf.main(), TID_CAN_TRANSMIT);
    StfBuilder::set<uint32_t>(section, VID_ENABLED, 1);
    OP5_ITEM channel = StfBuilder::add(section, TID_CHANNEL);
    StfBuilder::set<uint8_t>(channel, VID_IDNUM, 1);
    OP5_ITEM message = StfBuilder::add(channel, TID_MESSAGE);
    StfBuilder::set<uint8_t>(message, VID_CANCODE, 0x24);
    StfBuilder::set<uint16_t>(message, VID_EXT_CAN_CODE, 0x1A28);
    StfBuilder::set<uint8_t>(message, VID_MILLISECS, 9);
    OP5_ITEM alias = StfBuilder::add(StfBuilder::add(message, TID_SIGNAL), TID_ALIAS);
    StfBuilder::set<uint32_t>(alias, VID_BITMASK_64, 0xFF);
    CanTxSetup loaded;
    loaded.load(stf.main());
    EXPECT_FALSE(loaded.enabled);
    // The bus was stored as 1 but in one byte instead of two, so it reads as 0 and the channel is
    // filed there.
    ASSERT_EQ(loaded.channels.count(0), 1u);
    const CanTxMessage& read = *loaded.channels.at(0)->messages.rows().at(0);
    EXPECT_EQ(read.canId, 0u);
    EXPECT_EQ(read.periodMs, 0);
    const CanTxSignal& signal = *read.signals.rows().at(0);
    // The signal was added without values of its own, so its fields come from defaults too.
    EXPECT_EQ(signal.name, u"");
    EXPECT_EQ(signal.dataType, 0);
    EXPECT_EQ(signal.subSignals.rows().at(0)->mask, 0u);
}

TEST(CanTxSetupTest, ChannelItemsNameTheirBus)
{
    StfBuilder stf;
    CanTxSetup section;
    // Bus 1 is made first on purpose: the saved order must follow the number, not the order of
    // creation. Names count from 1, so bus 0 becomes CAN TX 1.
    section.channel(1);
    section.channel(0);
    section.save(stf.main());
    OP5_ITEM saved = canTxChild(stf.main(), TID_CAN_TRANSMIT);
    ASSERT_EQ(canTxCount(saved, TID_CHANNEL), 2u);
    // Ascending bus number.
    EXPECT_EQ(qmr::stf::readText(canTxChild(saved, TID_CHANNEL, 0), VID_NAME), u"CAN TX 1");
    EXPECT_EQ(qmr::stf::readText(canTxChild(saved, TID_CHANNEL, 1), VID_NAME), u"CAN TX 2");
    EXPECT_EQ(canTxValue<uint16_t>(canTxChild(saved, TID_CHANNEL, 1), VID_IDNUM), 1);
}

TEST(CanTxSetupTest, SubSignalTextsWidenWithTheMask)
{
    struct Case {
        uint64_t mask;
        const char16_t* text;
    };
    // The digits go 2, 4, 8, 16, whichever is the first to hold the mask. 0xFF and 0xFFFF are the
    // last values of their widths, 0x100 and 0x10000 the first of the next.
    const Case cases[] = {
        {3, u"0x03: Low"},
        {0xFF, u"0xFF: Low"},
        {0x100, u"0x0100: Low"},
        {0xFFFF, u"0xFFFF: Low"},
        {0x10000, u"0x00010000: Low"},
        {uint64_t(1) << 32, u"0x0000000100000000: Low"},
    };
    for (const Case& c : cases) {
        CanTxSubSignal sub;
        sub.name = u"Low";
        sub.mask = c.mask;
        EXPECT_EQ(sub.text(), c.text);
    }
    CanTxSignal signal;
    EXPECT_EQ(signal.subSignalsText(), u"");
}

TEST(CanTxSetupTest, ListsShowDecimalIdentifiersNamesAndSortAsText)
{
    qmr::CanTxMessageModel messages;
    // In decimal 0x123 is 291 and 0x12345 is 74565; the extended mark must not show in the list,
    // where it would add 2 to the power of 29.
    for (uint32_t id : {0x123u, 100u, 20u, 0x12345u | kCanTxExtended}) {
        auto message = std::make_shared<CanTxMessage>();
        message->canId = id;
        messages.append(message);
    }
    const zarn::ModelIndex first = messages.index(0, 0, zarn::ModelIndex::invalid());
    EXPECT_EQ(messages.text(first, zarn::kDisplayRole), u"291");
    EXPECT_EQ(messages.text(messages.index(3, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole), u"74565");
    EXPECT_EQ(messages.text(first, zarn::kToolTipRole), u"");
    // 100 before 20: the texts compare as strings.
    std::deque<int> order{2, 1};
    messages.sort(nullptr, zarn::ModelSortRows(order), 0, zarn::ModelSortMode::Ascending);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), (std::vector<int>{1, 2}));
    EXPECT_EQ(messages.findRow(u"291", zarn::kDisplayRole, true).row(), 0);

    qmr::CanTxSignalModel signals;
    auto signal = std::make_shared<CanTxSignal>();
    signal->name = u"Speed";
    auto sub = std::make_shared<CanTxSubSignal>();
    sub->name = u"Low";
    sub->mask = 1;
    signal->subSignals.append(sub);
    signals.append(signal);
    const zarn::ModelIndex row = signals.index(0, 0, zarn::ModelIndex::invalid());
    EXPECT_EQ(signals.text(row, zarn::kDisplayRole), u"Speed");
    // A signal's tool tip lists its sub-signals; a message has none, as checked above.
    EXPECT_EQ(signals.text(row, zarn::kToolTipRole), u"0x01: Low");
    EXPECT_EQ(signal->subSignals.text(signal->subSignals.index(0, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole),
              u"Low");
    // The last argument asks for matching case. With false, SPEED finds Speed.
    EXPECT_EQ(signals.findRow(u"SPEED", zarn::kDisplayRole, false).row(), 0);
}

TEST(CanTxSetupTest, SavingTwiceAddsNoItems)
{
    StfBuilder stf;
    canTxFixture(stf);
    CanTxSetup section;
    section.load(stf.main());
    // A channel and a message new since the load.
    auto message = std::make_shared<CanTxMessage>();
    message->canId = 0x200;
    message->signals.append(std::make_shared<CanTxSignal>());
    // The fixture sits on bus 1, so channel(0) is new as well and the save has to add items at
    // three levels.
    section.channel(0)->messages.append(message);
    section.save(stf.main());
    // The first save must link the new objects to the items it adds; otherwise this one would add
    // them again.
    section.save(stf.main());
    OP5_ITEM saved = canTxChild(stf.main(), TID_CAN_TRANSMIT);
    EXPECT_EQ(canTxCount(stf.main(), TID_CAN_TRANSMIT), 1u);
    EXPECT_EQ(canTxCount(saved, TID_CHANNEL), 2u);
    uint32_t messages = 0;
    uint32_t signals = 0;
    for (int32_t i = 0; i < 2; ++i) {
        OP5_ITEM channel = canTxChild(saved, TID_CHANNEL, i);
        messages += canTxCount(channel, TID_MESSAGE);
        // The count goes over both buses, since the new message lies on a different one from the
        // fixture's two.
        for (uint32_t m = 0; m < canTxCount(channel, TID_MESSAGE); ++m)
            signals += canTxCount(canTxChild(channel, TID_MESSAGE, int32_t(m)), TID_SIGNAL);
    }
    // Two messages from the fixture and one new make 3. One fixture signal and one new make 2, as
    // the extended message has none.
    EXPECT_EQ(messages, 3u);
    EXPECT_EQ(signals, 2u);
    section.unbindAll();
}

TEST(CanTxSetupTest, ReorderedMessagesAreSavedInTheirNewOrder)
{
    StfBuilder stf;
    canTxFixture(stf);
    CanTxSetup section;
    section.load(stf.main());
    auto& messages = section.channel(1)->messages;
    // Row 1, the extended message, moves up by one. The move must reach the store as an order of
    // items, because a later load takes its rows from there.
    ASSERT_TRUE(messages.moveRows(zarn::ModelSelection(messages.index(1, 0, zarn::ModelIndex::invalid())), -1));
    section.save(stf.main());
    OP5_ITEM channel = canTxChild(canTxChild(stf.main(), TID_CAN_TRANSMIT), TID_CHANNEL);
    ASSERT_EQ(canTxCount(channel, TID_MESSAGE), 2u);
    // The two kinds store their identifier in different values, so reading the right one at each
    // place proves the order.
    EXPECT_EQ(canTxValue<uint32_t>(canTxChild(channel, TID_MESSAGE, 0), VID_EXT_CAN_CODE), 0x91A28u);
    EXPECT_EQ(canTxValue<uint16_t>(canTxChild(channel, TID_MESSAGE, 1), VID_CANCODE), 0x2460u);
    section.unbindAll();
}

TEST(CanTxSetupTest, ARemovedMessageTakesItsItemsAlong)
{
    StfBuilder stf;
    canTxFixture(stf);
    CanTxSetup section;
    section.load(stf.main());
    OP5_ITEM channel = canTxChild(canTxChild(stf.main(), TID_CAN_TRANSMIT), TID_CHANNEL);
    auto& messages = section.channel(1)->messages;
    // The item goes with the row at once; there is no save between this and the count.
    ASSERT_TRUE(messages.eraseRow(0));
    EXPECT_EQ(canTxCount(channel, TID_MESSAGE), 1u);
    EXPECT_TRUE(OP5_hasValue(canTxChild(channel, TID_MESSAGE), VID_EXT_CAN_CODE));
    // A sub-signal removed alone goes too.
    section.load(stf.main());
    // Unbound so that the end of the test does not delete items through this section.
    section.unbindAll();
    StfBuilder other;
    canTxFixture(other);
    // Held by pointer so that it can be destroyed in the middle of the test, while its store is
    // still there to be counted.
    auto second = std::make_unique<CanTxSetup>();
    second->load(other.main());
    OP5_ITEM signal = canTxChild(canTxChild(canTxChild(canTxChild(other.main(), TID_CAN_TRANSMIT), TID_CHANNEL),
                                            TID_MESSAGE),
                                 TID_SIGNAL);
    // Row 1 is High. The signal's item was looked up beforehand and must keep its other child.
    ASSERT_TRUE(second->channel(1)->messages.item(0)->signals.item(0)->subSignals.eraseRow(1));
    EXPECT_EQ(canTxCount(signal, TID_ALIAS), 1u);
    // Destroying the linked section deletes its channel items.
    second.reset();
    EXPECT_EQ(canTxCount(canTxChild(other.main(), TID_CAN_TRANSMIT), TID_CHANNEL), 0u);
}

TEST(CanTxSetupTest, UnboundObjectsLeaveEveryItemWhenDestroyed)
{
    StfBuilder stf;
    canTxFixture(stf);
    {
        CanTxSetup section;
        section.load(stf.main());
        section.unbindAll();
        EXPECT_FALSE(section.channel(1)->link.isLinked());
        // Unbinding drops the links and keeps the loaded contents, so the objects can still be
        // used as plain data.
        EXPECT_EQ(section.channel(1)->messages.rows().size(), 2u);
        // The same kind of removal deletes items while the link holds; here it must leave them,
        // and so must the end of the block.
        section.channel(1)->messages.clear();
    }
    OP5_ITEM channel = canTxChild(canTxChild(stf.main(), TID_CAN_TRANSMIT), TID_CHANNEL);
    EXPECT_EQ(canTxCount(stf.main(), TID_CAN_TRANSMIT), 1u);
    ASSERT_EQ(canTxCount(channel, TID_MESSAGE), 2u);
    EXPECT_EQ(canTxCount(canTxChild(canTxChild(channel, TID_MESSAGE), TID_SIGNAL), TID_ALIAS), 2u);
    // A file closing its session lets go the same way.
    qmr::testing::OpenedStf opened(stf);
    opened.file.close();
    // The section can still be read after the close, but it no longer points at items of the
    // closed session.
    EXPECT_FALSE(opened.file.canTxSetup().channel(1)->link.isLinked());
}

TEST(CanTxSetupTest, TwoChannelItemsOfOneBusLoadIntoOneChannelAndKeepTheFirstOnesMessages)
{
    StfBuilder stf;
    // The fixture takes bus 0 here, and a second channel item with the same number follows it.
    OP5_ITEM section = canTxFixture(stf, 0);
    OP5_ITEM later = StfBuilder::add(section, TID_CHANNEL);
    StfBuilder::set<uint16_t>(later, VID_IDNUM, 0);
    OP5_ITEM message = StfBuilder::add(later, TID_MESSAGE);
    // 0x300 * 32 is 0x6000, the stored form of the standard identifier 0x300.
    StfBuilder::set<uint16_t>(message, VID_CANCODE, 0x300 * 32);
    CanTxSetup loaded;
    loaded.load(stf.main());
    ASSERT_EQ(loaded.channels.size(), 1u);
    // Channels are filed by bus number, so the later item takes over the entry and its one message
    // replaces the two loaded before.
    ASSERT_EQ(loaded.channels.at(0)->messages.rows().size(), 1u);
    EXPECT_EQ(loaded.channels.at(0)->messages.rows()[0]->canId, 0x300u);
    // The first item's messages are still in the store.
    OP5_ITEM first = canTxChild(section, TID_CHANNEL, 0);
    // The replaced messages were linked when they were dropped from the object. They have to be
    // unbound before that, or loading would delete part of the store it reads.
    EXPECT_EQ(canTxCount(first, TID_MESSAGE), 2u);
    EXPECT_EQ(canTxCount(canTxChild(first, TID_MESSAGE), TID_SIGNAL), 1u);
    loaded.unbindAll();
}

} // namespace
