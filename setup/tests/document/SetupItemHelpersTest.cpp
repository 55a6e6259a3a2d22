#include "SetupTestDocument.h"

#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupItemImpl.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupVariant.h>
#include <opalite/Session.h>
#include <opalite/VidReads.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarn::RCPtr;
using zarn::Variant;

namespace {

using setuptest::kSetupTid;

// Writes down the events a node's listeners hear: "<tid>:<index>:<flags>".
class Events : public SetupNodeListener {
public:
    void onSetupNodeEvent(const SetupNodeEvent& event) override
    {
        const RCPtr<SetupItem> item = event.item();
        lines.push_back(std::to_string(event.tid()) + ":" + (item ? std::to_string(indexOf(item.get())) : "g") + ":" +
                        std::to_string(event.flags()));
    }
    // A removed item has no index any more: the one noted before tells which it was.
    int indexOf(const SetupItem* item) const
    {
        for (size_t i = 0; i < known.size(); ++i)
            if (known[i].get() == item)
                return static_cast<int>(i);
        return item->index();
    }
    std::vector<RCPtr<SetupItem>> known;
    std::vector<std::string> lines;
};

// A setup item with three outputs (VID_IDNUM 0, 1, 2), a screen page named
// "Main" and an output holding one value of every kind.
class SetupItemHelpersTest : public zarn::test::TempDirTest {
protected:
    SetupItemHelpersTest() : TempDirTest("setup-helpers") {}

    void SetUp() override
    {
        {
            Opalite5::LegacySession session;
            ASSERT_EQ(OP5_appendItems(session.root(), kSetupTid, 1), 0u);
            OP5_ITEM setupItem = OP5_getItem(session.root(), kSetupTid, 0);
            ASSERT_EQ(OP5_appendItems(setupItem, TID_OUTPUT, 3), 0u);
            for (uint16_t i = 0; i < 3; ++i)
                ASSERT_EQ(OP5_setValue(OP5_getItem(setupItem, TID_OUTPUT, i), VID_IDNUM, &i, sizeof i), 0u);
            ASSERT_EQ(OP5_appendItems(setupItem, TID_SCREEN_PAGES, 1), 0u);
            ASSERT_EQ(OP5_setUtf8(OP5_getItem(setupItem, TID_SCREEN_PAGES, 0), VID_NAME, "Main"), 0u);
            ASSERT_EQ(session.saveToFile(at("helpers.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("helpers.vx24.zvs"));
        setup = model->rootItem();
        ASSERT_TRUE(setup);
        outputs = setup->group(TID_OUTPUT, 0);
        ASSERT_TRUE(outputs);
        model->setUndoHandler(&history);
    }
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
    }

    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    RCPtr<SetupGroup> outputs;
    zarn::CommandHistory history;
};

} // namespace

// --- variants ---

TEST_F(SetupItemHelpersTest, ReadsEveryKindAsItsVariantTag)
{
    const RCPtr<SetupItem> item = outputs->item(0);
    const uint64_t big = 0x0102030405060708ull;
    item->insertValueT<uint8_t>(1113, 1);        // flag
    item->insertValueT<uint8_t>(6100, 200);      // 1 byte
    item->insertValueT<uint16_t>(8100, 60000);   // 2 bytes
    item->insertValueT<uint32_t>(10100, 4000000000u);
    item->insertValueT<double>(12100, 2.5);
    item->insertValueT<double>(1500, 3.25);      // date and time
    item->setUtf8(VID_NAME, "Grüße");
    item->setUtf16(4100, u"wide");
    const uint8_t block[] = {1, 2, 3};
    item->insertData(sizeof block, block);
    item->insertValueT<uint64_t>(13600, big);

    struct Case {
        uint16_t vid;
        Variant::Type tag;
        Variant value;
    };
    const Case cases[] = {
        {1113, Variant::TypeBool, Variant(true)},
        {6100, Variant::TypeInt, Variant(200)},
        {8100, Variant::TypeInt, Variant(60000)},
        {10100, Variant::TypeUInt, Variant(4000000000u)},
        {12100, Variant::TypeDouble, Variant(2.5)},
        {1500, Variant::TypeDouble, Variant(3.25)},
        {VID_NAME, Variant::TypeString, Variant(zarn::String(u"Grüße"))},
        {4100, Variant::TypeString, Variant(zarn::String(u"wide"))},
        {VID_DATA, Variant::TypeBytes, Variant(Variant::Bytes{1, 2, 3})},
        {13600, Variant::TypeUInt64, Variant(static_cast<unsigned long long>(big))},
        {VID_IDNUM, Variant::TypeInt, Variant(0)},
    };
    for (const Case& c : cases) {
        const Variant read = readVariant(*item, c.vid);
        EXPECT_EQ(read.type(), c.tag) << c.vid;
        EXPECT_TRUE(read == c.value) << c.vid;
    }
    // Absent values read as empty, whatever the kind.
    for (const uint16_t vid : {uint16_t(1114), uint16_t(6101), uint16_t(2100), VID_VERSION, uint16_t(999)})
        EXPECT_TRUE(readVariant(*item, vid).isEmpty()) << vid;
}

TEST_F(SetupItemHelpersTest, VersionAndRecordAddressReadAsText)
{
    const RCPtr<SetupItem> item = outputs->item(1);
    ASSERT_EQ(OP5_setUtf16(item->storeItem(), VID_VERSION, u"1.2"), 0u);
    item->setUtf16(VID_RECADDR, u"ab");
    EXPECT_EQ(readVariant(*item, VID_VERSION).toString(), zarn::String(u"1.2"));
    // The version is written undoably too, and undo gives the former one back.
    const int before = history.position();
    writeVariant(*item, VID_VERSION, Variant(zarn::String(u"3.4")));
    EXPECT_EQ(readVariant(*item, VID_VERSION).toString(), zarn::String(u"3.4"));
    ASSERT_EQ(history.position(), before + 1);
    history.undo();
    EXPECT_EQ(readVariant(*item, VID_VERSION).toString(), zarn::String(u"1.2"));
    EXPECT_EQ(readVariant(*item, VID_RECADDR).type(), Variant::TypeString);
    writeVariant(*item, VID_RECADDR, Variant(zarn::String(u"cd")));
    EXPECT_EQ(readVariant(*item, VID_RECADDR).toString(), zarn::String(u"cd"));
}

TEST_F(SetupItemHelpersTest, WritesByKindAndEmptyDeletes)
{
    const RCPtr<SetupItem> item = outputs->item(0);
    Events events;
    item->addListener(&events);
    writeVariant(*item, 12100, Variant(zarn::String(u"2.5")));
    double d = 0;
    ASSERT_TRUE(item->getValueTP<double>(12100, &d));
    EXPECT_EQ(d, 2.5);
    writeVariant(*item, 12100, Variant(true));
    item->getValueTP<double>(12100, &d);
    EXPECT_EQ(d, 1.0);
    writeVariant(*item, 12100, Variant::hex(0x10));
    item->getValueTP<double>(12100, &d);
    EXPECT_EQ(d, 16.0);

    events.lines.clear();
    writeVariant(*item, 12100, Variant());
    EXPECT_FALSE(item->hasValue(12100));
    EXPECT_EQ(events.lines, std::vector<std::string>{"107:0:34"});

    writeVariant(*item, 6100, Variant(300u));
    EXPECT_EQ(readVariant(*item, 6100).toInt(), 300 & 0xFF);
    writeVariant(*item, 1113, Variant(5));
    EXPECT_TRUE(readVariant(*item, 1113).toBool());
    writeVariant(*item, 4100, Variant(42));
    EXPECT_EQ(readVariant(*item, 4100).toString(), zarn::String(u"42"));
    writeVariant(*item, 13600, Variant(7u));
    EXPECT_EQ(readVariant(*item, 13600).toUInt64(), 7u);

    // A data block takes bytes only.
    writeVariant(*item, VID_DATA, Variant(zarn::String(u"text")));
    EXPECT_FALSE(item->hasValue(VID_DATA));
    writeVariant(*item, VID_DATA, Variant(Variant::Bytes{9, 8}));
    EXPECT_TRUE(readVariant(*item, VID_DATA) == Variant(Variant::Bytes{9, 8}));
    // A VID without kind takes nothing.
    writeVariant(*item, 999, Variant(1));
    EXPECT_FALSE(item->hasValue(999));
    item->removeListener(&events);
}

TEST_F(SetupItemHelpersTest, SizeErrorsRefuseAndChangeNothing)
{
    const RCPtr<SetupItem> item = outputs->item(0);
    const RCPtr<SetupItem> target = outputs->item(1);
    // A key of no declared width that the target lacks, and a data block the
    // target lacks: no record is written.
    EXPECT_FALSE(SetupItem::writeReferenceEntry(*item, 1, 999, target));
    EXPECT_FALSE(SetupItem::writeReferenceEntry(*item, 1, VID_DATA, target));
    EXPECT_FALSE(SetupItem::writeReferenceEntry(*item, 1, VID_NAME, nullptr));
    EXPECT_EQ(OP5_getItemCount(item->storeItem(), TID_REFERENCE), 0u);
    EXPECT_EQ(history.position(), 0);
    // Typed writes of the wrong width are refused before the store is touched.
    const RCPtr<SetupItem> record = item->appendChild(TID_REFERENCE);
    try {
        record->insertValueT<uint32_t>(VID_RID, 1);
        FAIL() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), zarn::String(u"ValueInterface::insertValueT: incorrect sizeof"));
    }
    EXPECT_FALSE(record->hasValue(VID_RID));
}

// --- children and ancestors ---

TEST_F(SetupItemHelpersTest, WalksChildrenAndAncestors)
{
    const RCPtr<SetupItem> page = setup->item(TID_SCREEN_PAGES, 0);
    EXPECT_EQ(setup->childItem(TID_OUTPUT, 2), outputs->item(2));
    EXPECT_FALSE(setup->childItem(TID_OUTPUT, 3));
    EXPECT_FALSE(setup->childItem(TID_GAUGE, 0));
    EXPECT_FALSE(setup->group(TID_GAUGE, 0)); // no group object was made
    EXPECT_EQ(setup->findChildByText(TID_SCREEN_PAGES, VID_NAME, zarn::String(u"Main")), page);

    const RCPtr<SetupItem> gauge = page->firstChild(TID_GAUGE);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(page->firstChild(TID_GAUGE), gauge); // the first one, not a new one
    const RCPtr<SetupItem> group = gauge->appendChild(TID_GROUP);
    EXPECT_EQ(group->ancestorWithTid(TID_SCREEN_PAGES), page);
    EXPECT_EQ(group->ancestorWithTid(TID_GROUP), group);
    EXPECT_FALSE(group->ancestorWithTid(TID_OUTPUT));
    EXPECT_TRUE(group->hasAncestorOrSelf(page.get()));
    EXPECT_TRUE(group->hasAncestorOrSelf(group.get()));
    EXPECT_FALSE(page->hasAncestorOrSelf(group.get()));
    EXPECT_EQ(page->typeIds(), std::vector<uint16_t>{TID_GAUGE});
    EXPECT_EQ(SetupItem::valueIdsOf(*page), std::vector<uint16_t>{VID_NAME});
}

TEST_F(SetupItemHelpersTest, GroupHelpersAndResize)
{
    EXPECT_FALSE(outputs->itemAt(-1));
    EXPECT_FALSE(outputs->itemAt(3));
    EXPECT_EQ(outputs->lastItem(), outputs->item(2));
    EXPECT_EQ(outputs->items().size(), 3u);
    EXPECT_FALSE(outputs->resize(3));

    Events events;
    outputs->addListener(&events);
    events.known = outputs->items();
    for (const RCPtr<SetupItem>& item : events.known)
        item->addListener(&events);
    EXPECT_TRUE(outputs->resize(0));
    // Last first, each item's removal before its group's.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"107:2:10", "107:g:9", "107:1:10", "107:g:9", "107:0:10",
                                                      "107:g:9"}));
    EXPECT_FALSE(outputs->lastItem());
    EXPECT_TRUE(outputs->resize(2));
    EXPECT_EQ(outputs->size(), 2);
    EXPECT_EQ(OP5_getItemCount(setup->storeItem(), TID_OUTPUT), 2u);
    outputs->removeLast();
    EXPECT_EQ(outputs->size(), 1);
    outputs->removeListener(&events);
}

// --- clearing ---

TEST_F(SetupItemHelpersTest, ClearsValuesAndChildren)
{
    const RCPtr<SetupItem> item = outputs->item(1);
    item->setUtf8(VID_NAME, "x");
    item->insertValueT<uint8_t>(6100, 1);
    item->appendChild(TID_GROUP);
    item->appendChild(TID_GROUP);
    item->appendChild(TID_REFERENCE);
    item->removeLastGroupItem();
    EXPECT_EQ(item->itemCount(TID_GROUP), 1);
    item->deleteValuesExcept({VID_IDNUM});
    EXPECT_EQ(SetupItem::valueIdsOf(*item), std::vector<uint16_t>{VID_IDNUM});
    item->clearContents();
    EXPECT_TRUE(SetupItem::valueIdsOf(*item).empty());
    EXPECT_EQ(OP5_getItemCount(item->storeItem(), TID_GROUP), 0u);
    EXPECT_EQ(OP5_getItemCount(item->storeItem(), TID_REFERENCE), 0u);
    item->removeLastGroupItem(); // nothing left: nothing happens
}

// --- identity and display ---

TEST_F(SetupItemHelpersTest, DuplicateGivesACopyAFreshIdentity)
{
    const RCPtr<SetupItem> plain = outputs->item(0);
    plain->appendChild(TID_GROUP);
    const RCPtr<SetupItem> copy = plain->duplicate("copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->index(), 3);
    EXPECT_EQ(copy->itemCount(TID_GROUP), 1);
    EXPECT_FALSE(copy->hasValue(VID_UUID_STR));
    std::string name;
    copy->getUtf8(VID_NAME, name);
    EXPECT_EQ(name, "copy");

    const RCPtr<SetupItem> identified = outputs->item(1);
    identified->setText(VID_UUID_STR, "00112233445566778899AABBCCDDEEFF");
    const RCPtr<SetupItem> twin = identified->duplicate("twin");
    std::string mine, theirs;
    identified->getRawString(VID_UUID_STR, mine);
    twin->getRawString(VID_UUID_STR, theirs);
    EXPECT_NE(mine, theirs);
    ASSERT_EQ(theirs.size(), 32u);
    EXPECT_EQ(theirs.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(twin->valueSize(VID_UUID_STR), 33u);
}

TEST_F(SetupItemHelpersTest, DisplayNamesAndPredefinedFlag)
{
    EXPECT_EQ(outputs->item(0)->displayName(), zarn::String(u"Item"));
    EXPECT_EQ(setup->item(TID_SCREEN_PAGES, 0)->displayName(), zarn::String(u"Main"));
    EXPECT_EQ(setup->appendChild(TID_SCREEN_PAGES)->displayName(), zarn::String(u"Item"));
    const RCPtr<SetupItem> item = outputs->item(2);
    EXPECT_FALSE(item->isPredefined());
    item->insertValueT<uint8_t>(VID_PREDEFINED, 0);
    EXPECT_FALSE(item->isPredefined());
    item->insertValueT<uint8_t>(VID_PREDEFINED, 1);
    EXPECT_TRUE(item->isPredefined());
}

TEST_F(SetupItemHelpersTest, ValueReadsFallBackToTheirDefaults)
{
    const RCPtr<SetupItem> item = outputs->item(2);
    bool ok = false;
    EXPECT_EQ(readVidUInt16(*item, VID_IDNUM, 77, &ok), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(readVidUInt16(*item, 8101, 77, &ok), 77);
    EXPECT_FALSE(ok);
    // Another size is no 2-byte value.
    item->insertValueT<uint32_t>(10100, 5);
    EXPECT_EQ(readVidUInt16(*item, 10100, 9), 9);

    EXPECT_EQ(readVidText(*setup->group(TID_SCREEN_PAGES, 0)->item(0), VID_NAME), "Main");
    EXPECT_EQ(readVidText(*item, VID_NAME), "");
}

TEST_F(SetupItemHelpersTest, WalkToTheEndPositionSkipsItemsAppendedDuringIt)
{
    const SetupGroupPosition end = groupEndPosition(*outputs);
    EXPECT_EQ(end.group.get(), outputs.get());
    std::vector<int> visited;
    for (int i = 0; i != end.index; ++i) {
        visited.push_back(i);
        if (i == 0)
            outputs->append();
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(outputs->size(), 4);
}
