/*
 * Checks references between setup items on a real file: records that name a target by type and
 * key, and the index that leads from a target back to the records pointing at it. The fixture
 * writes a small file through the plain C calls, loads it as a model and attaches an undo history.
 * The tests then edit through items and compare three views: what a reference resolves to, which
 * owners a target's referrers have, and how far the history moved. Undo and redo are run over many
 * of the edits, since the index has to follow them as it follows the edits themselves.
 */
#include "SetupTestDocument.h"

#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupItemImpl.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupReferenceIndex.h>
#include <setup/document/SetupUndoScope.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using zarn::RCPtr;

namespace {

using setuptest::kSetupTid;
constexpr uint16_t kOutputTid = TID_OUTPUT;     // 107
constexpr uint16_t kSensorTid = TID_FUNCTION;   // 102
// 65 and 66 are slots of their own kind: a record under 65 is found by its id but is not listed by
// referenceIds and is not followed by isReachable. 66 is the slot designatesAsSource looks at.
constexpr uint16_t kSensorRid = 65;
constexpr uint16_t kSourceRid = 66;

// Appends one item to a raw store parent and returns its handle. A null name leaves the item
// without a VID_NAME value. The checks are EXPECT rather than ASSERT because ASSERT can only be
// used in functions that return void.
OP5_ITEM appendNamed(OP5_ITEM parent, uint16_t tid, const char* name)
{
    EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
    // The append does not hand back the item, so it is fetched as the last of its type: after the
    // sixth output the count is 6 and the index 5.
    OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    if (name) {
        EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
    }
    return item;
}

// Gives "<null>" for a missing item, so a failed lookup reads differently in a test message from
// an item whose name is empty.
std::string nameOf(const RCPtr<SetupItem>& item)
{
    std::string name;
    if (item)
        item->getUtf8(VID_NAME, name);
    return item ? name : "<null>";
}

// getReferrers returns the reference records, not the items that hold them, so this steps up to
// each record's parent. The order is kept, which makes comparisons against a list check the order
// of referrers as well.
std::vector<std::string> ownerNames(const std::vector<RCPtr<SetupItem>>& records)
{
    std::vector<std::string> names;
    for (const RCPtr<SetupItem>& record : records)
        names.push_back(nameOf(record->parentItem()));
    return names;
}

// A setup item with outputs "speed", "rpm", "gear", "a", "b", "c" and sensors
// "s1", "s2". Stored references: speed -> s1 (65, by name); a -> b -> c -> a
// (id 1), a cycle as a damaged or careless file may hold.
class SetupReferencesTest : public zarn::test::TempDirTest {
protected:
    SetupReferencesTest() : TempDirTest("setup-refs") {}

    // Builds the file with the C calls instead of the model, so the references the model starts
    // with are ones it had to read and index itself.
    void SetUp() override
    {
        {
            // The inner block ends the session, and the raw handles go out of scope with it,
            // before the model opens the file.
            Opalite5::LegacySession session;
            OP5_ITEM setupItem = appendNamed(session.root(), kSetupTid, nullptr);
            // The handles are kept by name because a reference is made from the target's handle:
            // all items must exist before the first one is linked, and the cycle needs both ends
            // of each link.
            std::map<std::string, OP5_ITEM> outputs;
            for (const char* name : {"speed", "rpm", "gear", "a", "b", "c"})
                outputs[name] = appendNamed(setupItem, kOutputTid, name);
            OP5_ITEM s1 = appendNamed(setupItem, kSensorTid, "s1");
            appendNamed(setupItem, kSensorTid, "s2");
            ASSERT_TRUE(OP5_createReference(outputs["speed"], kSensorRid, VID_NAME, s1));
            ASSERT_TRUE(OP5_createReference(outputs["a"], 1, VID_NAME, outputs["b"]));
            ASSERT_TRUE(OP5_createReference(outputs["b"], 1, VID_NAME, outputs["c"]));
            ASSERT_TRUE(OP5_createReference(outputs["c"], 1, VID_NAME, outputs["a"]));
            ASSERT_EQ(session.saveToFile(at("refs.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("refs.vx24.zvs"));
        setup = model->rootItem();
        ASSERT_TRUE(setup);
        // Attached once the file is loaded. Tests count on a history that starts at 0, so that a
        // first edit leaves position() at 1.
        model->setUndoHandler(&history);
    }
    // GoogleTest runs this even when an ASSERT in SetUp has failed, so the model may still be null
    // here.
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
    }

    // Searches by type and present name on each call, so it gives the node now in the tree, also
    // after undo has made a new one. Once an item is renamed it must be looked up by the new name
    // or held by pointer.
    RCPtr<SetupItem> output(const char* name) { return setup->findShallowUtf8(kOutputTid, VID_NAME, name); }
    RCPtr<SetupItem> sensor(const char* name) { return setup->findShallowUtf8(kSensorTid, VID_NAME, name); }

    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    // Declared after the model and so destroyed before it. The model holds this address as its
    // undo handler, which is why TearDown detaches it first.
    zarn::CommandHistory history;
};

} // namespace

// --- loading ---

TEST_F(SetupReferencesTest, StoredReferencesResolveAndAreIndexedAtLoad)
{
    // One stored record seen from its parts: the target it resolves to, the VID of its key, the
    // type it points at, and the target's name. The type matters because names are only looked up
    // among items of that type.
    EXPECT_EQ(output("speed")->getReference(kSensorRid), sensor("s1"));
    EXPECT_EQ(output("speed")->getReferenceVid(kSensorRid), VID_NAME);
    EXPECT_EQ(output("speed")->referenceVidRef(kSensorRid), kSensorTid);
    EXPECT_EQ(output("speed")->referencedName(kSensorRid), zarn::String(u"s1"));
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), std::vector<std::string>{"speed"});
    EXPECT_TRUE(sensor("s2")->isUnreferenced());
    EXPECT_EQ(output("a")->referenceIds(), std::vector<uint16_t>{1});
    EXPECT_EQ(output("speed")->referenceIds(), std::vector<uint16_t>{}); // 65 is no general slot
    // "rpm" holds no record, and an empty slot is answered with false, 0 or an empty string rather
    // than with an exception.
    EXPECT_FALSE(output("rpm")->hasReference(kSensorRid));
    EXPECT_EQ(output("rpm")->getReferenceVid(kSensorRid), 0);
    EXPECT_EQ(output("rpm")->referencedName(kSensorRid), zarn::String());
}

// What a reference resolves to is the node the tree holds at the target's
// place, also once the target was moved, or removed and brought back by undo
// (which makes a new node for it and detaches the old one).
TEST_F(SetupReferencesTest, ReferencesResolveToTheNodeInTheTree)
{
    const RCPtr<SetupGroup> sensors = setup->group(kSensorTid, 0);
    ASSERT_TRUE(sensors);
    auto nodeAt = [&](int index) { return sensors->item(index); };
    const RCPtr<SetupItem> first = nodeAt(0);
    EXPECT_EQ(output("speed")->getReference(kSensorRid), first);

    // s1 goes from place 0 to 1 and s2 takes its place. A move keeps the node, so the pointer held
    // in first stays good.
    ASSERT_TRUE(first->moveTo(1));
    EXPECT_EQ(output("speed")->getReference(kSensorRid), nodeAt(1));
    EXPECT_EQ(nodeAt(1), first);

    // The record in "speed" stays when its target goes; it merely resolves to nothing. The undo
    // below takes back the removal but not the move, so s1 returns at place 1.
    first->remove();
    EXPECT_EQ(output("speed")->getReference(kSensorRid), nullptr);
    history.undo();
    const RCPtr<SetupItem> back = nodeAt(1);
    ASSERT_TRUE(back);
    EXPECT_NE(back, first);
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(output("speed")->getReference(kSensorRid), back);
    EXPECT_EQ(nameOf(back), "s1");
}

// --- creating and replacing ---

TEST_F(SetupReferencesTest, SetReferenceWritesOneRecordAsOneUndoStep)
{
    const RCPtr<SetupItem> rpm = output("rpm");
    ASSERT_TRUE(rpm->setReference(kSensorRid, VID_NAME, sensor("s2")));
    // The new record takes three values, yet the history moves by one: a single undo must not
    // leave a record half written.
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(rpm->getReference(kSensorRid), sensor("s2"));
    const RCPtr<SetupItem> record = rpm->findReference(kSensorRid);
    ASSERT_TRUE(record);
    // Id, target TID and key, in that order.
    EXPECT_EQ(SetupItem::valueIdsOf(*record), (std::vector<uint16_t>{VID_RID, VID_REF, VID_NAME}));
    EXPECT_EQ(ownerNames(sensor("s2")->getReferrers()), std::vector<std::string>{"rpm"});

    history.undo();
    EXPECT_FALSE(rpm->hasReference(kSensorRid));
    // Undo detaches the record's node, so the pointer held here is of no use after the redo. The
    // checks that follow go through rpm, which was never removed.
    EXPECT_FALSE(record->isValid());
    EXPECT_TRUE(sensor("s2")->isUnreferenced());
    history.redo();
    EXPECT_EQ(rpm->getReference(kSensorRid), sensor("s2"));
    EXPECT_EQ(ownerNames(sensor("s2")->getReferrers()), std::vector<std::string>{"rpm"});
}

TEST_F(SetupReferencesTest, ReplacingKeepsOneRecordAtTheEndAndOneUndoStepRestoresTheOld)
{
    const RCPtr<SetupItem> speed = output("speed");
    // Gives "speed" a second record: 65 at place 0 and 2 at place 1. Replacing 65 then shows where
    // the new record goes: it ends at place 1, behind slot 2.
    speed->setReference(2, VID_NAME, output("gear"));
    ASSERT_EQ(speed->itemCount(TID_REFERENCE), 2);
    const int before = history.position();

    speed->setReference(kSensorRid, VID_NAME, sensor("s2"));
    EXPECT_EQ(history.position(), before + 1);
    ASSERT_EQ(speed->itemCount(TID_REFERENCE), 2);
    EXPECT_EQ(speed->item(TID_REFERENCE, 1), speed->findReference(kSensorRid));
    EXPECT_EQ(speed->getReference(kSensorRid), sensor("s2"));
    EXPECT_TRUE(sensor("s1")->isUnreferenced());

    // Both halves of the replacement come back together: the old record resolves again and is in
    // the index, and the new one has left it.
    history.undo();
    EXPECT_EQ(speed->getReference(kSensorRid), sensor("s1"));
    EXPECT_EQ(speed->itemCount(TID_REFERENCE), 2);
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), std::vector<std::string>{"speed"});
    EXPECT_TRUE(sensor("s2")->isUnreferenced());
}

TEST_F(SetupReferencesTest, ATargetWithoutKeyRefusesAndKeepsThePreviousRecord)
{
    const RCPtr<SetupItem> speed = output("speed");
    // A sensor with no VID_NAME has nothing to copy into a record as its key. Appending it is an
    // edit too, so the position is read after it and covers the refused calls alone.
    const RCPtr<SetupItem> unnamed = setup->appendChild(kSensorTid);
    const int before = history.position();
    try {
        speed->setReference(kSensorRid, VID_NAME, unnamed);
        FAIL() << "no exception";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), zarn::String(u"Could not create reference"));
    }
    EXPECT_THROW(speed->setReference(kSensorRid, VID_NAME, nullptr), zarn::Exception);
    // A refused call must leave no trace: the position stands still and the count stays 1. If the
    // old record were dropped before the new key was known to exist, it would show here.
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(speed->getReference(kSensorRid), sensor("s1"));
    EXPECT_EQ(speed->itemCount(TID_REFERENCE), 1);
    // A key VID with a fixed width but no value on the target: refused too.
    EXPECT_THROW(speed->setReference(kSensorRid, VID_IDNUM, sensor("s2")), zarn::Exception);
    EXPECT_EQ(speed->getReference(kSensorRid), sensor("s1"));
}

TEST_F(SetupReferencesTest, RecordsWithoutAnIdAreNeverFound)
{
    const RCPtr<SetupItem> rpm = output("rpm");
    const RCPtr<SetupItem> bare = rpm->appendChild(TID_REFERENCE);
    bare->insertValueT<uint16_t>(VID_REF, kSensorTid);
    bare->setUtf8(VID_NAME, "s1");
    // The record has a type and a key but no VID_RID. Id 0 is among those tried so that a missing
    // id is not taken for an id of 0.
    for (const uint16_t rid : {uint16_t(0), uint16_t(1), kSensorRid, uint16_t(0xFFFF)})
        EXPECT_FALSE(SetupItem::findReferenceEntry(*rpm, rid)) << rid;
    // Not complete, so not indexed: s1 keeps its one referrer.
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), std::vector<std::string>{"speed"});
    // Removing a reference that is not there changes nothing.
    const int before = history.position();
    // An edit that finds nothing to do adds no undo step, so the user never meets an undo that
    // seems to do nothing.
    rpm->removeReference(kSensorRid);
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(rpm->itemCount(TID_REFERENCE), 1);
}

TEST_F(SetupReferencesTest, ARecordWithOnlyIdAndTargetIsNotIndexed)
{
    // The values are written one by one with no scope around them, so each is its own undo step.
    // That is why the single undo at the end takes back just the last key, from "s2" to "s1".
    const RCPtr<SetupItem> record = output("rpm")->appendChild(TID_REFERENCE);
    record->insertValueT<uint16_t>(VID_RID, kSensorRid);
    record->insertValueT<uint16_t>(VID_REF, kSensorTid);
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), std::vector<std::string>{"speed"});
    // The key makes it complete: from then on it is found.
    record->setUtf8(VID_NAME, "s1");
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), (std::vector<std::string>{"speed", "rpm"}));
    // Changing the key moves it to the other target.
    record->setUtf8(VID_NAME, "s2");
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), std::vector<std::string>{"speed"});
    EXPECT_EQ(ownerNames(sensor("s2")->getReferrers()), std::vector<std::string>{"rpm"});
    // Undoing the key change puts it back.
    history.undo();
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), (std::vector<std::string>{"speed", "rpm"}));
    EXPECT_TRUE(sensor("s2")->isUnreferenced());
}

// --- renaming ---

TEST_F(SetupReferencesTest, RenamingWithLinkedKeepsReferencesResolving)
{
    output("rpm")->setReference(kSensorRid, VID_NAME, sensor("s1"));
    const RCPtr<SetupItem> s1 = sensor("s1");
    // A record keyed by something else than the name is left alone.
    output("gear")->setFileReference(3, "s1");

    // Writes the new name to the item and also to the key of the records pointing at it by name.
    // Setting VID_NAME alone, as done further down, changes only the item.
    s1->setNameWithLinked("wheel speed");
    EXPECT_EQ(nameOf(s1), "wheel speed");
    EXPECT_EQ(output("speed")->getReference(kSensorRid), s1);
    EXPECT_EQ(output("rpm")->getReference(kSensorRid), s1);
    EXPECT_EQ(ownerNames(s1->getReferrers()), (std::vector<std::string>{"speed", "rpm"}));
    std::string file;
    output("gear")->findReference(3)->getUtf8(VID_FILE_NAME, file);
    EXPECT_EQ(file, "s1");
    EXPECT_FALSE(output("gear")->findReference(3)->hasValue(VID_NAME));

    // Renaming without the records leaves them dangling.
    s1->setUtf8(VID_NAME, "renamed");
    // The records still say "wheel speed", and no sensor has that name now. Referrers are found by
    // the item's present key, so s1 under "renamed" has none.
    EXPECT_TRUE(output("speed")->isDanglingReference(kSensorRid));
    EXPECT_TRUE(s1->isUnreferenced());
}

TEST_F(SetupReferencesTest, ALabelledRenameWithLinkedIsOneStepThatUndoRestores)
{
    const RCPtr<SetupItem> s1 = sensor("s1");
    const int before = history.position();
    {
        // The inner block closes the scope before the position is read. The item's name and the
        // record's key then count as one labelled step, and undo cannot bring back one without the
        // other.
        const SetupUndoScope scope = SetupModel::UndoScope(*model, "Rename");
        s1->setNameWithLinked("front");
    }
    EXPECT_EQ(history.position(), before + 1);
    history.undo();
    EXPECT_EQ(nameOf(s1), "s1");
    EXPECT_EQ(output("speed")->getReference(kSensorRid), s1);
    EXPECT_EQ(ownerNames(s1->getReferrers()), std::vector<std::string>{"speed"});
    history.redo();
    EXPECT_EQ(nameOf(s1), "front");
    EXPECT_EQ(ownerNames(s1->getReferrers()), std::vector<std::string>{"speed"});
}

TEST_F(SetupReferencesTest, ARebuiltTreeHasAFreshIndex)
{
    output("rpm")->setReference(kSensorRid, VID_NAME, sensor("s1"));
    // Held across the rebuild to show that nodes of the earlier tree expire, even though the item
    // itself is still in the store.
    const RCPtr<SetupItem> old = sensor("s1");
    model->loadNodeStructure();
    // The fixture's root is a node of the earlier tree, and output() and sensor() search below it,
    // so it has to be fetched anew before either is used.
    setup = model->rootItem();
    EXPECT_FALSE(old->isValid());
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), (std::vector<std::string>{"speed", "rpm"}));
    // The records in this file, the one added here included, are keyed by name, so the index works
    // with that one key VID.
    EXPECT_EQ(model->referenceIndex()->keyVids(), std::vector<uint16_t>{VID_NAME});
}

TEST_F(SetupReferencesTest, ReferrersOfTwoTargetsWhoseHashesAgreeInTheirLowBitsStayApart)
{
    // Two names whose hashes agree in as many bits as a new index has places.
    std::map<uint32_t, std::string> seen;
    std::string first, second;
    // The loop is sure to end: each pass either fills a bucket not seen before or finds a pair, so
    // at the latest one name more than there are buckets gives a match.
    for (int i = 0; second.empty(); ++i) {
        const std::string name = "n" + std::to_string(i);
        // Has to hash as the index does, over the UTF-8 bytes with seed 0. Masking with one less
        // than the number of places keeps the low bits.
        const uint32_t bucket = XXH32(name.data(), name.size(), 0) & (SetupReferenceIndex::kFirstPlaces - 1);
        if (const auto it = seen.find(bucket); it != seen.end()) {
            first = it->second;
            second = name;
        } else {
            seen.emplace(bucket, name);
        }
    }
    const RCPtr<SetupItem> x = setup->appendChild(kSensorTid);
    x->setUtf8(VID_NAME, first.c_str());
    const RCPtr<SetupItem> y = setup->appendChild(kSensorTid);
    y->setUtf8(VID_NAME, second.c_str());
    // Confirms on the real items what the search found on plain strings. The mask here is fixed at
    // the low eleven bits, so it follows from the search only while kFirstPlaces - 1 covers these
    // bits.
    ASSERT_EQ(SetupReferenceIndex::hashValue(*x, VID_NAME) & 0x7ff, SetupReferenceIndex::hashValue(*y, VID_NAME) & 0x7ff);
    output("rpm")->setReference(kSensorRid, VID_NAME, x);
    output("gear")->setReference(kSensorRid, VID_NAME, y);
    EXPECT_EQ(ownerNames(x->getReferrers()), std::vector<std::string>{"rpm"});
    EXPECT_EQ(ownerNames(y->getReferrers()), std::vector<std::string>{"gear"});
}

// One name, items of two types: the records that point at each type are its
// referrers and no other's, as the records are pointed elsewhere, the target
// renamed, and the edits undone and redone.
TEST_F(SetupReferencesTest, ReferrersOfItemsOfOneNameAndOtherTypesStayApart)
{
    // A sensor that shares its name with the output "rpm". The two keys hash alike, so only the
    // type in the records can tell their referrers apart.
    const RCPtr<SetupItem> made = setup->appendChild(kSensorTid);
    made->setUtf8(VID_NAME, "rpm");
    const auto sensorRpm = [&] { return sensor("rpm"); };
    const auto outputRpm = [&] { return output("rpm"); };
    // Wraps an edit in a scope that closes on return, so each call is one step in the history and
    // each undo below takes back exactly one of them.
    const auto step = [&](const char* name, const std::function<void()>& edit) {
        SetupUndoScope scope(*model, zarn::String(zarn::fromUtf8(name)));
        edit();
    };
    step("Point", [&] {
        ASSERT_TRUE(output("speed")->setReference(1, VID_NAME, sensorRpm()));
        ASSERT_TRUE(output("gear")->setReference(1, VID_NAME, outputRpm()));
    });
    const auto expectReferrers = [&](const char* when, const std::vector<std::string>& toSensor,
                                     const std::vector<std::string>& toOutput) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ownerNames(sensorRpm()->getReferrers()), toSensor);
        EXPECT_EQ(ownerNames(outputRpm()->getReferrers()), toOutput);
    };
    expectReferrers("pointed", {"speed"}, {"gear"});
    // The record in "gear" changes type and keeps its key text: it must leave the output's list
    // and join the sensor's, behind "speed".
    step("Repoint", [&] { ASSERT_TRUE(output("gear")->setReference(1, VID_NAME, sensorRpm())); });
    expectReferrers("repointed", {"speed", "gear"}, {});
    step("Rename", [&] { ASSERT_TRUE(sensorRpm()->setUtf8(VID_NAME, "rev")); });
    // Both records still ask for a sensor named "rpm", which is gone, so they dangle. The output
    // of that name must not pick them up although the key matches.
    EXPECT_EQ(ownerNames(sensor("rev")->getReferrers()), std::vector<std::string>{});
    EXPECT_EQ(ownerNames(outputRpm()->getReferrers()), std::vector<std::string>{});
    history.undo();
    expectReferrers("rename undone", {"speed", "gear"}, {});
    // The second undo reaches past the rename to the repointing, while "Point" stays in force:
    // "speed" is back to being the sensor's only referrer.
    history.undo();
    expectReferrers("repoint undone", {"speed"}, {"gear"});
    history.redo();
    expectReferrers("repoint redone", {"speed", "gear"}, {});
}

// Past as many hashes as half its places the index takes more places:
// every referrer is still found, in the order the records came.
TEST_F(SetupReferencesTest, ReferrersStayFoundAndInOrderAsTheIndexGrows)
{
    const RCPtr<SetupItem> s1 = sensor("s1");
    const RCPtr<SetupItem> s2 = sensor("s2");
    std::vector<std::string> toS1{"speed"}, toS2;
    std::vector<RCPtr<SetupItem>> made;
    // Expressed through kFirstPlaces so that the number of records stays well above the starting
    // size if that constant changes.
    const int count = 3 * int(SetupReferenceIndex::kFirstPlaces);
    for (int i = 0; i < count; ++i) {
        const std::string name = "o" + std::to_string(i);
        const RCPtr<SetupItem> item = setup->appendChild(kOutputTid);
        item->setUtf8(VID_NAME, name.c_str());
        // Odd numbers point at s1 and even ones at s2. After the eleven records up to i = 10, s1
        // has speed, o1, o3, o5, o7 and o9, and s2 has o0 to o10 in steps of two.
        item->setReference(kSensorRid, VID_NAME, i % 2 ? s1 : s2);
        (i % 2 ? toS1 : toS2).push_back(name);
        made.push_back(item);
        // Checked once early and once at the end, since comparing the lists on each pass would
        // make the work grow with the square of count.
        if (i == 10 || i == count - 1) {
            EXPECT_EQ(ownerNames(s1->getReferrers()), toS1) << "after " << i + 1;
            EXPECT_EQ(ownerNames(s2->getReferrers()), toS2) << "after " << i + 1;
        }
    }
    made[1]->removeReference(kSensorRid);
    // made[1] is "o1", which stands right behind "speed", so place 1 goes. Removing from near the
    // front shows that the later referrers keep their order.
    toS1.erase(toS1.begin() + 1);
    EXPECT_EQ(ownerNames(s1->getReferrers()), toS1);
    EXPECT_EQ(ownerNames(made[5]->getReference(kSensorRid)->getReferrers()), toS1);
}

// Records of many keys, more than a new index has places for: each
// target keeps its own referrers in order as the index grows, and as
// records go and come again.
TEST_F(SetupReferencesTest, ReferrersOfManyTargetsStayFoundAsTheIndexGrows)
{
    // Here each target has a key of its own, so the number of different hashes grows with count;
    // in the test before, thousands of records could share two.
    const int count = 3 * int(SetupReferenceIndex::kFirstPlaces);
    std::vector<RCPtr<SetupItem>> targets;
    std::vector<RCPtr<SetupItem>> users;
    for (int i = 0; i < count; ++i) {
        const RCPtr<SetupItem> target = setup->appendChild(kSensorTid);
        target->setUtf8(VID_NAME, ("t" + std::to_string(i)).c_str());
        targets.push_back(target);
    }
    for (int i = 0; i < count; ++i) {
        const RCPtr<SetupItem> user = setup->appendChild(kOutputTid);
        user->setUtf8(VID_NAME, ("u" + std::to_string(i)).c_str());
        user->setReference(kSensorRid, VID_NAME, targets[i]);
        users.push_back(user);
    }
    // A second user of every tenth target, after all the others.
    for (int i = 0; i < count; i += 10) {
        const RCPtr<SetupItem> user = setup->appendChild(kOutputTid);
        user->setUtf8(VID_NAME, ("v" + std::to_string(i)).c_str());
        user->setReference(kSensorRid, VID_NAME, targets[i]);
    }
    // Steps of seven meet the steps of ten at multiples of 70: target 70 expects u70 and v70,
    // while target 7 expects u7 alone.
    for (int i = 0; i < count; i += 7) {
        std::vector<std::string> expected{"u" + std::to_string(i)};
        if (i % 10 == 0)
            expected.push_back("v" + std::to_string(i));
        EXPECT_EQ(ownerNames(targets[i]->getReferrers()), expected) << i;
    }
    // The first user of every tenth target lets go, then points again: it
    // comes after the second.
    for (int i = 0; i < count; i += 10)
        users[i]->removeReference(kSensorRid);
    // Target 20 lost u20 and keeps v20. Its neighbour 21 was not touched, which shows that taking
    // one record out does not hide others.
    EXPECT_EQ(ownerNames(targets[20]->getReferrers()), std::vector<std::string>{"v20"});
    EXPECT_EQ(ownerNames(targets[21]->getReferrers()), std::vector<std::string>{"u21"});
    for (int i = 0; i < count; i += 10)
        users[i]->setReference(kSensorRid, VID_NAME, targets[i]);
    EXPECT_EQ(ownerNames(targets[20]->getReferrers()), (std::vector<std::string>{"v20", "u20"}));
    // With an even kFirstPlaces, count - 1 is odd and so no multiple of ten: the last target has
    // no second user, and its first one never let go.
    EXPECT_EQ(ownerNames(targets[count - 1]->getReferrers()), std::vector<std::string>{"u" + std::to_string(count - 1)});
}

// A key may be stored narrow or wide. The word used has 7 bytes in UTF-8 but 10 in UTF-16, so
// hashing the stored bytes would give two values for one name and references would be missed.
TEST_F(SetupReferencesTest, TextKeysHashAlikeWhicheverFormTheyWereWrittenIn)
{
    const RCPtr<SetupItem> x = setup->appendChild(kSensorTid);
    x->setUtf8(VID_NAME, "Grüße");
    const int32_t narrow = SetupReferenceIndex::hashValue(*x, VID_NAME);
    x->setUtf16(VID_NAME, u"Grüße");
    EXPECT_EQ(SetupReferenceIndex::hashValue(*x, VID_NAME), narrow);
    const std::string utf8 = "Grüße";
    // Pins the hash to XXH32 over the UTF-8 bytes with seed 0, which the search for colliding
    // names above relies on.
    EXPECT_EQ(narrow, static_cast<int32_t>(XXH32(utf8.data(), utf8.size(), 0)));
    // Other values hash by their bytes; an absent one gives 0.
    EXPECT_EQ(SetupReferenceIndex::hashValue(*x, VID_IDNUM), 0);
    x->insertValueT<uint16_t>(VID_IDNUM, 7);
    const uint16_t seven = 7;
    // A number is hashed over its stored width, here the two bytes of a uint16_t. The same 7 held
    // in four bytes would hash differently.
    EXPECT_EQ(SetupReferenceIndex::hashValue(*x, VID_IDNUM), static_cast<int32_t>(XXH32(&seven, 2, 0)));
}

// --- removing, dangling ---

TEST_F(SetupReferencesTest, DanglingReferencesAreFoundAndRemoved)
{
    const RCPtr<SetupItem> speed = output("speed");
    // A reference that stays good, so the clean-up can be seen to take the dangling record and
    // leave this one.
    speed->setReference(2, VID_NAME, output("gear"));
    sensor("s1")->remove();
    EXPECT_TRUE(speed->isDanglingReference(kSensorRid));
    EXPECT_FALSE(speed->isDanglingReference(2));
    EXPECT_FALSE(speed->isDanglingReference(9)); // no record at all
    EXPECT_EQ(speed->referencedName(kSensorRid), zarn::String());
    // The result tells whether a record was removed: true for the first call, false for the
    // second, which finds nothing dangling.
    EXPECT_TRUE(speed->removeDanglingReferences());
    EXPECT_FALSE(speed->hasReference(kSensorRid));
    EXPECT_TRUE(speed->hasReference(2));
    EXPECT_FALSE(speed->removeDanglingReferences());
}

TEST_F(SetupReferencesTest, RemovingTheReferrersOrTheUnreferencedItem)
{
    const RCPtr<SetupItem> s1 = sensor("s1");
    output("rpm")->setNamedReference(kSensorRid, s1);
    EXPECT_FALSE(s1->removeIfUnreferenced());
    EXPECT_TRUE(s1->isValid());
    // Takes the items that own the records, not the records themselves. Leaving out "rpm" makes it
    // false, since one referrer is then outside the list.
    EXPECT_TRUE(s1->allReferrersAmong({output("speed"), output("rpm")}));
    EXPECT_FALSE(s1->allReferrersAmong({output("speed")}));

    // Removes the records that point at s1 but not s1 itself, which is why the item can still be
    // asked again below and only goes with removeIfUnreferenced.
    EXPECT_TRUE(s1->removeLinked());
    EXPECT_FALSE(output("speed")->hasReference(kSensorRid));
    EXPECT_FALSE(output("rpm")->hasReference(kSensorRid));
    EXPECT_FALSE(s1->removeLinked());
    EXPECT_TRUE(s1->removeIfUnreferenced());
    EXPECT_FALSE(s1->isValid());
    // On an item already removed this answers true again, as there is nothing left to remove,
    // while asking such an item for its referrers throws.
    EXPECT_TRUE(s1->removeIfUnreferenced());
    EXPECT_THROW(s1->getReferrers(), zarn::ObjectExpiredException);
}

TEST_F(SetupReferencesTest, RemovingAnOwnerTakesItsRecordsOutOfTheIndexAndUndoBringsThemBack)
{
    // The record lies below its owner and goes with it, so the index must drop it without the
    // record being removed on its own. After the undo "speed" is looked up anew, as its node is a
    // new one.
    output("speed")->remove();
    EXPECT_TRUE(sensor("s1")->isUnreferenced());
    history.undo();
    EXPECT_EQ(ownerNames(sensor("s1")->getReferrers()), std::vector<std::string>{"speed"});
    EXPECT_EQ(output("speed")->getReference(kSensorRid), sensor("s1"));
}

// --- named references, copies ---

TEST_F(SetupReferencesTest, NamedReferencesWriteOnlyWhatChanged)
{
    const RCPtr<SetupItem> speed = output("speed");
    const int before = history.position();
    // "speed" already points at s1 by name, so nothing is written. The same holds for null on an
    // empty slot, while null on a filled one removes the record.
    speed->setNamedReference(kSensorRid, sensor("s1"));
    EXPECT_EQ(history.position(), before);
    speed->setNamedReference(kSensorRid, sensor("s2"));
    EXPECT_EQ(speed->getReference(kSensorRid), sensor("s2"));
    speed->setNamedReference(kSensorRid, nullptr);
    EXPECT_FALSE(speed->hasReference(kSensorRid));
    const int after = history.position();
    speed->setNamedReference(kSensorRid, nullptr);
    EXPECT_EQ(history.position(), after);

    speed->setOrRemoveNamedReference(5, sensor("s1"));
    EXPECT_EQ(speed->getReference(5), sensor("s1"));
    speed->setOrRemoveNamedReference(5, nullptr);
    EXPECT_FALSE(speed->hasReference(5));
}

TEST_F(SetupReferencesTest, CopyingReferencesWritesOnlyDifferingSlots)
{
    const RCPtr<SetupItem> rpm = output("rpm");
    const RCPtr<SetupItem> gear = output("gear");
    rpm->setReference(1, VID_NAME, sensor("s1"));
    rpm->setReference(3, VID_NAME, sensor("s2"));
    gear->setReference(2, VID_NAME, sensor("s1"));
    // The slots end up as those of the source: 1 and 3 are written, and 2, which "rpm" does not
    // have, is removed. A second copy finds no difference, returns false and adds no step.
    EXPECT_TRUE(gear->copyReferencesFrom(*rpm));
    EXPECT_EQ(gear->referenceIds(), (std::vector<uint16_t>{1, 3}));
    EXPECT_EQ(gear->getReference(3), sensor("s2"));
    const int before = history.position();
    EXPECT_FALSE(gear->copyReferencesFrom(*rpm));
    EXPECT_EQ(history.position(), before);
}

TEST_F(SetupReferencesTest, FileAndNamedRecordsAreWrittenAsGiven)
{
    const RCPtr<SetupItem> gear = output("gear");
    gear->setFileReference(4, "logo.png");
    const RCPtr<SetupItem> record = gear->findReference(4);
    ASSERT_TRUE(record);
    EXPECT_EQ(SetupItem::valueIdsOf(*record), (std::vector<uint16_t>{VID_RID, VID_REF, VID_FILE_NAME}));
    EXPECT_EQ(gear->referenceVidRef(4), TID_BITMAP);
    // Slot 4 is taken over, not added to: the count stays 1 while the type changes from bitmap to
    // sensor.
    gear->setNamedReferenceRecord(4, kSensorTid, "s2");
    EXPECT_EQ(gear->itemCount(TID_REFERENCE), 1);
    EXPECT_EQ(gear->referenceVidRef(4), kSensorTid);
    gear->setNamedReferenceRecord(6, kSensorTid, "s2");
    EXPECT_EQ(gear->getReference(6), sensor("s2"));
    // Goes from a target to a record of this item that points at it. Slots 4 and 6 both name s2 by
    // now, and the answer is 6, the one written last.
    EXPECT_EQ(gear->findReferenceRecordTo(sensor("s2").get()), gear->findReference(6));
    EXPECT_FALSE(gear->findReferenceRecordTo(sensor("s1").get()));
}

TEST_F(SetupReferencesTest, UpdateReferenceCopiesTheTargetsKey)
{
    const RCPtr<SetupItem> record = output("speed")->findReference(kSensorRid);
    const RCPtr<SetupItem> s2 = sensor("s2");
    // Called on the record, not on its owner. The record takes over s2's key and keeps its id, so
    // the same slot of "speed" now leads to s2.
    record->updateReference(*s2);
    EXPECT_EQ(output("speed")->getReference(kSensorRid), s2);
    EXPECT_EQ(ownerNames(s2->getReferrers()), std::vector<std::string>{"speed"});
    try {
        output("rpm")->updateReference(*s2);
        FAIL() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), zarn::String(u"updateReference called on something that does not look like a reference."));
    }
}

TEST_F(SetupReferencesTest, DesignatesAsSourceByKeyOrResolution)
{
    const RCPtr<SetupItem> gauge = output("gear");
    EXPECT_FALSE(gauge->designatesAsSource(*output("rpm"))); // no record 66
    gauge->setReference(kSourceRid, VID_NAME, output("rpm"));
    EXPECT_TRUE(gauge->designatesAsSource(*output("rpm")));
    EXPECT_FALSE(gauge->designatesAsSource(*output("speed")));
    EXPECT_FALSE(gauge->designatesAsSource(*sensor("s1"))); // other TID
    // A record keyed by neither name nor UUID: by resolution.
    const RCPtr<SetupItem> rpm = output("rpm");
    // The value has to be there before the reference is set, as a target without the asked-for key
    // is refused. The new record then replaces the one keyed by name in slot 66.
    rpm->insertValueT<uint16_t>(VID_IDNUM, 9);
    gauge->setReference(kSourceRid, VID_IDNUM, rpm);
    EXPECT_TRUE(gauge->designatesAsSource(*rpm));
    EXPECT_FALSE(gauge->designatesAsSource(*output("speed")));
}

// --- cross references ---

TEST_F(SetupReferencesTest, CrossReferencesLiveInAContainerThatGoesWithTheLast)
{
    const RCPtr<SetupItem> gear = output("gear");
    EXPECT_FALSE(gear->crossReference(98));
    gear->setCrossReferenceByName(98, sensor("s1"));
    gear->setCrossReference(99, VID_NAME, sensor("s2"));
    // Both calls, by name and with an explicit key, put their records in one shared container
    // below the item.
    ASSERT_EQ(gear->itemCount(TID_XREF), 1);
    EXPECT_EQ(gear->crossReference(98), sensor("s1"));
    EXPECT_EQ(gear->crossReference(99), sensor("s2"));
    EXPECT_FALSE(gear->getReference(98)); // kept apart from the item's own
    // The container's record is a referrer too; its owner is the container.
    const std::vector<RCPtr<SetupItem>> referrers = sensor("s1")->getReferrers();
    ASSERT_EQ(referrers.size(), 2u);
    // Referrer 0 is the record of "speed" from the file. The parent of referrer 1 is the container
    // and not "gear", so code that wants the item itself has to go up one level more.
    EXPECT_EQ(referrers[1]->parentItem(), gear->item(TID_XREF, 0));
    gear->removeCrossReference(98);
    // Record 99 is still inside, so the container stays; it goes when 99 does.
    EXPECT_EQ(gear->itemCount(TID_XREF), 1);
    gear->removeCrossReference(99);
    EXPECT_EQ(gear->itemCount(TID_XREF), 0);
    // Asks the store as well as the model's tree, so that no empty container is left to be saved
    // with the file.
    EXPECT_EQ(OP5_getItemCount(gear->storeItem(), TID_XREF), 0u);
    gear->removeCrossReference(99); // nothing left: nothing happens
}

// --- cycles ---

TEST_F(SetupReferencesTest, ReachabilityEndsOnAStoredCycle)
{
    const RCPtr<SetupItem> a = output("a");
    const RCPtr<SetupItem> b = output("b");
    const RCPtr<SetupItem> c = output("c");
    // The target comes first and the start second. An item reaches itself without a step; c is
    // reached from a by way of b, and a from c directly.
    EXPECT_TRUE(SetupItem::isReachable(a.get(), a.get()));
    EXPECT_TRUE(SetupItem::isReachable(c.get(), a.get()));
    EXPECT_TRUE(SetupItem::isReachable(a.get(), c.get()));
    // Outside the cycle: the walk must end, not loop.
    EXPECT_FALSE(SetupItem::isReachable(output("rpm").get(), a.get()));
    // Only general ids lead on: the sensor slot does not.
    EXPECT_FALSE(SetupItem::isReachable(sensor("s1").get(), output("speed").get()));
    // Gives b a second way out beside the one to c. The walk from a now finds "rpm" through b, so
    // it must follow all general slots of an item and not just the first.
    b->setReference(2, VID_NAME, output("rpm"));
    EXPECT_TRUE(SetupItem::isReachable(output("rpm").get(), a.get()));
    EXPECT_FALSE(SetupItem::isReachable(nullptr, a.get()));
}

// A reference written below an item new to the step raises no event of its
// own, and is indexed all the same: at once, and through undo and redo.
TEST_F(SetupReferencesTest, AReferenceBelowANewItemIsIndexed)
{
    {
        SetupUndoScope step(*model, zarn::String(u"Add"));
        // Declared after the undo scope and so ended before it: the items stop counting as new
        // while the step is still open.
        SetupModel::NewItemsScope newItems(*model);
        const RCPtr<SetupItem> added = setup->insertItem(kOutputTid, -1);
        ASSERT_TRUE(added->setUtf8(VID_NAME, "new"));
        const RCPtr<SetupItem> inner = added->insertItem(kSensorTid, -1);
        ASSERT_TRUE(inner->setUtf8(VID_NAME, "inner"));
        ASSERT_TRUE(inner->setReference(1, VID_NAME, sensor("s2")));
        // Asked while the step is still open: the index may not wait for the step to close before
        // it knows the record.
        EXPECT_EQ(ownerNames(sensor("s2")->getReferrers()), std::vector<std::string>{"inner"});
        EXPECT_EQ(nameOf(inner->getReference(1)), "s2");
    }
    EXPECT_EQ(ownerNames(sensor("s2")->getReferrers()), std::vector<std::string>{"inner"});
    // The second round undoes what a redo built, not the first edit, so the index has to follow
    // the recreated items as well.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        history.undo();
        EXPECT_TRUE(sensor("s2")->getReferrers().empty());
        history.redo();
        EXPECT_EQ(ownerNames(sensor("s2")->getReferrers()), std::vector<std::string>{"inner"});
    }
}
