#include "opalite5/op5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Item.h"
#include "StoreTestSupport.h"
#include "TestValueIds.h"

namespace {

using namespace op5test;

using op5test::kName;
constexpr uint16_t kFileName = 1064;
using op5test::kUuid;
constexpr uint16_t kTidSource = 100;
constexpr uint16_t kTidOutput = 107;
constexpr uint16_t kTidExternal = 3;
constexpr uint16_t kTidDisplay = 23;
constexpr uint16_t kTidGauge = 109;
constexpr uint16_t kTidBitmap = 136;

OP5_ITEM named(OP5_ITEM parent, uint16_t tid, const char* name)
{
    OP5_ITEM item = append(parent, tid);
    OP5_setUtf8(item, kName, name);
    return item;
}

TEST(Op5ReferenceIndexTest, RecordsResolveByNameUuidAndFileName)
{
    Session s;
    OP5_ITEM display = append(s.root(), kTidDisplay);
    OP5_ITEM output = named(display, kTidOutput, "RPM");
    OP5_setUtf8(output, kUuid, "00112233445566778899AABBCCDDEEFF");
    OP5_ITEM bitmap = append(display, kTidBitmap);
    OP5_setUtf8(bitmap, kFileName, "logo.png");
    OP5_ITEM gauge = append(display, kTidGauge);

    OP5_ITEM byName = OP5_createReference(gauge, 1, kName, output);
    OP5_ITEM byUuid = OP5_createReference(gauge, 2, kUuid, output);
    OP5_ITEM byFile = OP5_createReference(gauge, 3, kFileName, bitmap);
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byUuid, nullptr);
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(OP5_getTid(byName, nullptr), OP5_TID_REFERENCE);
    EXPECT_EQ(OP5_getParent(byName), gauge);
    EXPECT_EQ(valueList(byName), (std::vector<uint16_t>{OP5_VID_RID, OP5_VID_REF, kName}));
    EXPECT_EQ(number<uint16_t>(byName, OP5_VID_REF), kTidOutput);

    EXPECT_EQ(OP5_getReference(gauge, 1), output);
    EXPECT_EQ(OP5_getReference(gauge, 2), output);
    EXPECT_EQ(OP5_getReference(gauge, 3), bitmap);
    EXPECT_EQ(OP5_getReference(gauge, 4), nullptr);
    EXPECT_EQ(OP5_getReferenceVid(gauge, 2), kUuid);
    EXPECT_EQ(OP5_getReferenceVid(gauge, 4), 0);

    // A target without the key value cannot be referred to by it.
    EXPECT_EQ(OP5_createReference(gauge, 5, kFileName, output), nullptr);
    EXPECT_EQ(OP5_lastError(s.handle()), static_cast<int32_t>(OP5_E_NOT_FOUND));
}

TEST(Op5ReferenceIndexTest, CreateReplacesTheRecordOfTheSameNumber)
{
    Session s;
    OP5_ITEM a = named(s.root(), kTidOutput, "A");
    OP5_ITEM b = named(s.root(), kTidOutput, "B");
    OP5_ITEM gauge = append(s.root(), kTidGauge);
    OP5_ITEM first = OP5_createReference(gauge, 65, kName, a);
    OP5_ITEM second = OP5_createReference(gauge, 65, kName, b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(OP5_getItemCount(gauge, OP5_TID_REFERENCE), 1u);
    EXPECT_EQ(OP5_getReference(gauge, 65), b);

    EXPECT_EQ(OP5_removeReference(gauge, 65), OP5_OK);
    EXPECT_EQ(OP5_getReference(gauge, 65), nullptr);
    EXPECT_EQ(OP5_removeReference(gauge, 65), OP5_E_NOT_FOUND);
}

TEST(Op5ReferenceIndexTest, ScopeIsTheWholeSessionAndTheNearestWins)
{
    Session s;
    // A CAN source under an external equipment item of the root.
    OP5_ITEM external = append(s.root(), kTidExternal);
    OP5_ITEM canSource = named(external, kTidSource, "Oil");
    OP5_ITEM display = append(s.root(), kTidDisplay);
    OP5_ITEM output = named(display, kTidOutput, "Oil out");
    OP5_createReference(output, 65, kName, canSource);
    EXPECT_EQ(OP5_getReference(output, 65), canSource);

    // Two sources of one name: the one sharing the deeper ancestor wins.
    OP5_ITEM local = named(display, kTidSource, "Oil");
    EXPECT_EQ(OP5_getReference(output, 65), local);
    // Equally near: the first in pre-order.
    OP5_ITEM page = append(display, 105);
    OP5_ITEM gauge = append(page, kTidGauge);
    OP5_ITEM pageSource = named(page, kTidSource, "Twin");
    OP5_ITEM rootSource = named(s.root(), kTidSource, "Twin");
    OP5_ITEM laterSource = named(external, kTidSource, "Twin");
    OP5_createReference(gauge, 1, kName, rootSource);
    EXPECT_EQ(OP5_getReference(gauge, 1), pageSource);
    OP5_deleteItem(pageSource);
    // external (group 3) precedes the root's own source group in pre-order
    EXPECT_EQ(OP5_getReference(gauge, 1), laterSource);
    OP5_deleteItem(laterSource);
    EXPECT_EQ(OP5_getReference(gauge, 1), rootSource);
}

TEST(Op5ReferenceIndexTest, IndexFollowsChanges)
{
    Session s;
    OP5_ITEM target = named(s.root(), kTidOutput, "Speed");
    OP5_ITEM gauge = append(s.root(), kTidGauge);
    OP5_createReference(gauge, 1, kName, target);
    ASSERT_EQ(OP5_getReference(gauge, 1), target); // the index now exists

    // Renamed, the record dangles until it is updated.
    OP5_setUtf8(target, kName, "Velocity");
    EXPECT_EQ(OP5_getReference(gauge, 1), nullptr);
    OP5_ITEM newcomer = named(s.root(), kTidOutput, "Speed");
    EXPECT_EQ(OP5_getReference(gauge, 1), newcomer);
    OP5_createReference(gauge, 1, kName, target);
    EXPECT_EQ(OP5_getReference(gauge, 1), target);

    // Detached and restored (undo of a delete), retyped and back.
    OP5_detachItem(target);
    EXPECT_EQ(OP5_getReference(gauge, 1), nullptr);
    OP5_restoreItem(target);
    EXPECT_EQ(OP5_getReference(gauge, 1), target);
    OP5_changeTid(target, kTidSource);
    EXPECT_EQ(OP5_getReference(gauge, 1), nullptr);
    OP5_changeTid(target, kTidOutput);
    EXPECT_EQ(OP5_getReference(gauge, 1), target);

    // A copy of the target elsewhere, then the target deleted.
    OP5_ITEM folder = append(s.root(), 8);
    OP5_ITEM copy = OP5_copyItem(target, folder);
    OP5_deleteItem(target);
    EXPECT_EQ(OP5_getReference(gauge, 1), copy);

    // Keys compare as text: the same name stored in Windows-1252.
    OP5_ITEM accented = append(s.root(), kTidOutput);
    const uint8_t ansi[] = {'T', 0xE9, 0};
    OP5_setValue(accented, kName, ansi, sizeof ansi);
    OP5_ITEM pointer = append(s.root(), kTidGauge);
    OP5_ITEM record = OP5_createReference(pointer, 1, kName, accented);
    OP5_setUtf8(record, kName, "T\xC3\xA9");
    EXPECT_EQ(OP5_getReference(pointer, 1), accented);
}

TEST(Op5ReferenceIndexTest, RecordsWrittenByHandResolve)
{
    Session s;
    OP5_ITEM target = named(s.root(), kTidOutput, "Lambda");
    OP5_ITEM owner = append(s.root(), kTidGauge);
    OP5_ITEM record = append(owner, OP5_TID_REFERENCE);
    setNumber<uint16_t>(record, OP5_VID_RID, 66);
    setNumber<uint16_t>(record, OP5_VID_REF, kTidOutput);
    OP5_setUtf16(record, kName, u"Lambda");
    EXPECT_EQ(OP5_getReference(owner, 66), target);
    EXPECT_EQ(OP5_getReferenceVid(owner, 66), kName);
}

// Records that cannot be read are reported, not taken for missing ones; they
// are kept as they are.
TEST(Op5ReferenceIndexTest, UnreadableRecordsAreReported)
{
    Session source;
    OP5_ITEM target = named(source.root(), kTidOutput, "Lambda");
    OP5_ITEM owner = append(source.root(), kTidGauge);
    ASSERT_NE(OP5_createReference(owner, 1, kName, target), nullptr);
    OP5_ITEM longNumber = append(owner, OP5_TID_REFERENCE); // RID of four bytes
    setNumber<uint32_t>(longNumber, OP5_VID_RID, 66);
    setNumber<uint16_t>(longNumber, OP5_VID_REF, kTidOutput);
    OP5_setUtf8(longNumber, kName, "Lambda");
    OP5_ITEM noTarget = append(owner, OP5_TID_REFERENCE);
    setNumber<uint16_t>(noTarget, OP5_VID_RID, 67);
    OP5_setUtf8(noTarget, kName, "Lambda");
    OP5_ITEM noKey = append(owner, OP5_TID_REFERENCE);
    setNumber<uint16_t>(noKey, OP5_VID_RID, 68);
    setNumber<uint16_t>(noKey, OP5_VID_REF, kTidOutput);

    // The same through a file image.
    Session s;
    ASSERT_EQ(openImage(s.handle(), image(source.handle())), OP5_OK);
    target = OP5_getItem(s.root(), kTidOutput, 0);
    owner = OP5_getItem(s.root(), kTidGauge, 0);
    EXPECT_EQ(OP5_getReference(owner, 1), target);
    EXPECT_EQ(OP5_lastError(s.handle()), 0);
    for (uint16_t rid : {66, 67, 68}) {
        EXPECT_EQ(OP5_getReference(owner, rid), nullptr) << rid;
        EXPECT_EQ(OP5_lastError(s.handle()), static_cast<int32_t>(OP5_E_CORRUPT)) << rid;
        EXPECT_NE(s.error().find("Reference record " + std::to_string(rid)), std::string::npos) << s.error();
    }
    OP5_ITEM found[4] = {};
    EXPECT_EQ(OP5_findAllReferences(target, found, 4), 1u);
    EXPECT_EQ(found[0], OP5_getItem(owner, OP5_TID_REFERENCE, 0));
    EXPECT_EQ(OP5_lastError(s.handle()), static_cast<int32_t>(OP5_E_CORRUPT));
    EXPECT_NE(s.error().find("3 reference record(s)"), std::string::npos) << s.error();
    // A plain miss is no error.
    OP5_ITEM plain = append(s.root(), kTidGauge);
    EXPECT_EQ(OP5_getReference(plain, 1), nullptr);
    EXPECT_EQ(OP5_lastError(s.handle()), 0);
    EXPECT_EQ(OP5_getItemCount(owner, OP5_TID_REFERENCE), 4u);
}

TEST(Op5ReferenceIndexTest, ClonedReferencesResolveInsideTheClone)
{
    Session source;
    OP5_ITEM external = append(source.root(), kTidExternal);
    OP5_ITEM can = named(external, kTidSource, "Brake");
    OP5_ITEM display = append(source.root(), kTidDisplay);
    OP5_ITEM output = named(display, kTidOutput, "Brake out");
    OP5_createReference(output, 65, kName, can);
    OP5_ITEM gauge = append(display, kTidGauge);
    OP5_createReference(gauge, 1, kName, output);

    Session clone;
    ASSERT_EQ(OP5_copyItem(source.root(), clone.root()), clone.root());
    OP5_ITEM cloneDisplay = OP5_getItem(clone.root(), kTidDisplay, 0);
    OP5_ITEM cloneOutput = OP5_getItem(cloneDisplay, kTidOutput, 0);
    OP5_ITEM cloneGauge = OP5_getItem(cloneDisplay, kTidGauge, 0);
    EXPECT_EQ(OP5_getReference(cloneGauge, 1), cloneOutput);
    EXPECT_EQ(OP5_getReference(cloneOutput, 65), OP5_getItem(OP5_getItem(clone.root(), kTidExternal, 0), kTidSource, 0));
    EXPECT_EQ(OP5_getItemSession(OP5_getReference(cloneGauge, 1)), clone.handle());
    // And they survive a trip through a file image.
    Session reopened;
    ASSERT_EQ(openImage(reopened.handle(), image(clone.handle())), OP5_OK);
    OP5_ITEM reopenedDisplay = OP5_getItem(reopened.root(), kTidDisplay, 0);
    EXPECT_EQ(OP5_getReference(OP5_getItem(reopenedDisplay, kTidGauge, 0), 1),
              OP5_getItem(reopenedDisplay, kTidOutput, 0));
}

TEST(Op5ReferenceIndexTest, FindAllReferencesListsTheRecordsInOrder)
{
    Session s;
    OP5_ITEM output = named(s.root(), kTidOutput, "Temp");
    OP5_ITEM other = named(s.root(), kTidOutput, "Other");
    OP5_ITEM g1 = append(s.root(), kTidGauge);
    OP5_ITEM g2 = append(s.root(), kTidGauge);
    OP5_ITEM r1 = OP5_createReference(g1, 1, kName, output);
    OP5_createReference(g1, 2, kName, other);
    OP5_ITEM r2 = OP5_createReference(g2, 66, kName, output);
    EXPECT_EQ(OP5_findAllReferences(output, nullptr, 0), 2u);
    OP5_ITEM records[4] = {};
    EXPECT_EQ(OP5_findAllReferences(output, records, 4), 2u);
    EXPECT_EQ(records[0], r1);
    EXPECT_EQ(records[1], r2);
    // A nearer namesake takes g2's record away.
    OP5_ITEM nearer = named(g2, kTidOutput, "Temp");
    EXPECT_EQ(OP5_findAllReferences(output, records, 4), 1u);
    EXPECT_EQ(OP5_findAllReferences(nearer, records, 4), 1u);
    EXPECT_EQ(records[0], r2);
}

// Resolving, listing and making references read the keys of loaded records
// and targets as they are.
TEST(Op5ReferenceIndexTest, ResolvingLeavesLoadedItemsAsTheyWereRead)
{
    Session written;
    OP5_ITEM output = named(written.root(), kTidOutput, "Temp");
    named(written.root(), kTidOutput, "Other");
    OP5_ITEM gauge = append(written.root(), kTidGauge);
    ASSERT_NE(OP5_createReference(gauge, 1, kName, output), nullptr);
    Session s;
    ASSERT_EQ(openImage(s.handle(), image(written.handle())), OP5_OK);
    OP5_ITEM temp = OP5_getItem(s.root(), kTidOutput, 0);
    OP5_ITEM other = OP5_getItem(s.root(), kTidOutput, 1);
    OP5_ITEM loadedGauge = OP5_getItem(s.root(), kTidGauge, 0);
    OP5_ITEM record = OP5_getItem(loadedGauge, OP5_TID_REFERENCE, 0);
    EXPECT_EQ(OP5_getReference(loadedGauge, 1), temp);
    OP5_ITEM records[2] = {};
    EXPECT_EQ(OP5_findAllReferences(temp, records, 2), 1u);
    EXPECT_EQ(records[0], record);
    EXPECT_EQ(OP5_findAllReferences(other, records, 2), 0u);
    for (OP5_ITEM item : {temp, other, record})
        EXPECT_TRUE(reinterpret_cast<const op5::Item*>(item)->isPacked());
    // A new reference copies the loaded target's key without unpacking it.
    ASSERT_NE(OP5_createReference(loadedGauge, 2, kName, other), nullptr);
    EXPECT_EQ(OP5_getReference(loadedGauge, 2), other);
    EXPECT_TRUE(reinterpret_cast<const op5::Item*>(other)->isPacked());
}

} // namespace

// A resolution is kept until the next change of the session: asked again it
// is the same, and after any change (a move, the record's own key or target
// type, another item's key, a failed read in between) it is worked out anew.
TEST(Op5ReferenceIndexTest, KeptResolutionsLastUntilTheNextChange)
{
    Session s;
    OP5_ITEM first = named(s.root(), kTidOutput, "Twin");
    OP5_ITEM second = named(s.root(), kTidOutput, "Twin");
    OP5_ITEM other = named(s.root(), kTidSource, "Twin");
    OP5_ITEM gauge = append(s.root(), kTidGauge);
    OP5_ITEM record = OP5_createReference(gauge, 1, kName, first);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(OP5_getReference(gauge, 1), first);
    EXPECT_EQ(OP5_getReference(gauge, 1), first);
    EXPECT_EQ(OP5_getReference(gauge, 2), nullptr);
    EXPECT_EQ(OP5_getReference(gauge, 2), nullptr);

    // Equally near: the first in pre-order, which a move changes.
    ASSERT_EQ(OP5_moveItem(second, 0), OP5_OK);
    EXPECT_EQ(OP5_getReference(gauge, 1), second);
    // The record's own key and target type, written by hand.
    OP5_setUtf8(record, kName, "Nobody");
    EXPECT_EQ(OP5_getReference(gauge, 1), nullptr);
    OP5_setUtf8(record, kName, "Twin");
    EXPECT_EQ(OP5_getReference(gauge, 1), second);
    setNumber<uint16_t>(record, OP5_VID_REF, kTidSource);
    EXPECT_EQ(OP5_getReference(gauge, 1), other);
    setNumber<uint16_t>(record, OP5_VID_REF, kTidOutput);
    OP5_setUtf8(second, kName, "Single");
    EXPECT_EQ(OP5_getReference(gauge, 1), first);
    // A number that appears later is found, and one that goes is missed.
    EXPECT_NE(OP5_createReference(gauge, 2, kName, other), nullptr);
    EXPECT_EQ(OP5_getReference(gauge, 2), other);
    EXPECT_EQ(OP5_removeReference(gauge, 2), OP5_OK);
    EXPECT_EQ(OP5_getReference(gauge, 2), nullptr);
    // The error of an unreadable record is reported every time it is asked for.
    OP5_ITEM broken = append(gauge, OP5_TID_REFERENCE);
    setNumber<uint16_t>(broken, OP5_VID_RID, 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(OP5_getReference(gauge, 3), nullptr);
        EXPECT_EQ(OP5_lastError(s.handle()), static_cast<int32_t>(OP5_E_CORRUPT));
        EXPECT_EQ(OP5_getReference(gauge, 1), first);
        EXPECT_EQ(OP5_lastError(s.handle()), 0);
    }
}

// A channel has several references (input, conversion, its twin's and the
// twin's back): each asked in turn, in any order, gives its own target, kept
// until the next change, after which every one is worked out anew.
TEST(Op5ReferenceIndexTest, AnOwnerOfSeveralReferencesGetsEachItsOwnAnswer)
{
    Session s;
    OP5_ITEM source = named(s.root(), kTidSource, "Speed");
    OP5_ITEM scalar = named(s.root(), kTidGauge, "Speed");
    OP5_ITEM twin = named(s.root(), kTidOutput, "Speed:Value");
    OP5_ITEM back = named(s.root(), kTidOutput, "Speed");
    OP5_ITEM other = named(s.root(), kTidSource, "Other");
    OP5_ITEM channel = append(s.root(), kTidDisplay);
    std::vector<std::pair<uint16_t, OP5_ITEM>> wanted = {{1, source}, {65, scalar}, {98, twin}, {100, back}};
    for (const auto& [rid, target] : wanted)
        ASSERT_NE(OP5_createReference(channel, rid, kName, target), nullptr) << rid;
    const auto expectAll = [&](const char* when) {
        // Forwards, backwards and every pair in turn.
        for (int round = 0; round < 2; ++round) {
            for (const auto& [rid, target] : wanted)
                EXPECT_EQ(OP5_getReference(channel, rid), target) << when << " " << rid;
            for (auto at = wanted.rbegin(); at != wanted.rend(); ++at)
                EXPECT_EQ(OP5_getReference(channel, at->first), at->second) << when << " " << at->first;
            for (const auto& [a, first] : wanted)
                for (const auto& [b, second] : wanted) {
                    EXPECT_EQ(OP5_getReference(channel, a), first) << when << " " << a << " then " << b;
                    EXPECT_EQ(OP5_getReference(channel, b), second) << when << " " << b << " after " << a;
                }
            EXPECT_EQ(OP5_getReference(channel, 2), nullptr) << when;
        }
    };
    expectAll("made");
    // The input's target renamed away, then another source takes the name.
    OP5_setUtf8(source, kName, "Gone");
    wanted[0].second = nullptr;
    expectAll("renamed away");
    OP5_setUtf8(other, kName, "Speed");
    wanted[0].second = other;
    expectAll("renamed to");
    // The conversion's record goes, and the twin's target is deleted.
    ASSERT_EQ(OP5_removeReference(channel, 65), OP5_OK);
    wanted[1].second = nullptr;
    ASSERT_EQ(OP5_deleteItem(twin), OP5_OK);
    wanted[2].second = nullptr;
    expectAll("removed");
    // A record of a new number, pointing where another does.
    ASSERT_NE(OP5_createReference(channel, 7, kName, back), nullptr);
    wanted.emplace_back(7, back);
    expectAll("added");
}

// An item without any record answers no reference and clears the last error,
// however often it is asked; records made later are found, and an emptied
// record group answers nothing again.
TEST(Op5ReferenceIndexTest, ItemsWithoutRecordsAnswerNothingAndClearTheError)
{
    Session s;
    OP5_ITEM output = named(s.root(), kTidOutput, "RPM");
    OP5_ITEM gauge = append(s.root(), kTidGauge);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(OP5_createReference(gauge, 5, kFileName, output), nullptr);
        ASSERT_EQ(OP5_lastError(s.handle()), static_cast<int32_t>(OP5_E_NOT_FOUND));
        EXPECT_EQ(OP5_getItemCount(gauge, OP5_TID_REFERENCE), 0u);
        EXPECT_EQ(OP5_getReference(gauge, 1), nullptr);
        EXPECT_EQ(OP5_lastError(s.handle()), 0) << round;
    }
    ASSERT_NE(OP5_createReference(gauge, 1, kName, output), nullptr);
    EXPECT_EQ(OP5_getReference(gauge, 1), output);
    EXPECT_EQ(OP5_getReference(gauge, 2), nullptr);
    ASSERT_EQ(OP5_removeReference(gauge, 1), OP5_OK);
    EXPECT_EQ(OP5_getReference(gauge, 1), nullptr);
    EXPECT_EQ(OP5_lastError(s.handle()), 0);
}

// Thousands of kept resolutions, asked again across changes, deletions and
// items made after them (which may take a deleted item's place in memory):
// every answer is the one worked out anew.
TEST(Op5ReferenceIndexTest, ManyKeptResolutionsStayRightAcrossChangesAndNewItems)
{
    constexpr int kCount = 3000;
    Session s;
    std::vector<OP5_ITEM> outputs;
    for (int i = 0; i < kCount; ++i)
        outputs.push_back(named(s.root(), kTidOutput, ("Out " + std::to_string(i)).c_str()));
    OP5_ITEM gauges = append(s.root(), kTidDisplay);
    const auto addGauges = [&](int shift) {
        std::vector<OP5_ITEM> made;
        for (int i = 0; i < kCount; ++i) {
            OP5_ITEM gauge = append(gauges, kTidGauge);
            EXPECT_NE(OP5_createReference(gauge, 1, kName, outputs[(i + shift) % kCount]), nullptr);
            EXPECT_NE(OP5_createReference(gauge, 2, kName, outputs[(i + shift + 1) % kCount]), nullptr);
            made.push_back(gauge);
        }
        return made;
    };
    const auto expectAll = [&](const std::vector<OP5_ITEM>& made, int shift, const char* when) {
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < kCount; ++i) {
                ASSERT_EQ(OP5_getReference(made[i], 1), outputs[(i + shift) % kCount]) << when << " " << i;
                ASSERT_EQ(OP5_getReference(made[i], 2), outputs[(i + shift + 1) % kCount]) << when << " " << i;
                ASSERT_EQ(OP5_getReference(made[i], 3), nullptr) << when << " " << i;
            }
    };
    std::vector<OP5_ITEM> first = addGauges(0);
    expectAll(first, 0, "first");

    // One output renamed away: those referring to it by name find nothing.
    OP5_setUtf8(outputs[7], kName, "Renamed");
    EXPECT_EQ(OP5_getReference(first[7], 1), nullptr);
    EXPECT_EQ(OP5_getReference(first[6], 2), nullptr);
    EXPECT_EQ(OP5_getReference(first[8], 1), outputs[8]);
    OP5_setUtf8(outputs[7], kName, "Out 7");

    // The gauges go; new ones refer elsewhere.
    ASSERT_EQ(OP5_deleteItems(gauges, kTidGauge), OP5_OK);
    std::vector<OP5_ITEM> second = addGauges(5);
    expectAll(second, 5, "second");
}

// The index by key across its growth: a key many items held, left by them
// one by one, answers the first holder left in pre-order, then nothing, then
// a newcomer; thousands of keys renamed away and new ones added keep every
// answer right, a name given back is found again, and long keys (beyond a
// short text's inline size) compare whole.
TEST(Op5ReferenceIndexTest, KeysHeldByManyItemsAndRenamedAwayStayRightAsTheIndexGrows)
{
    Session s;
    std::vector<OP5_ITEM> shared;
    for (int i = 0; i < 40; ++i)
        shared.push_back(named(s.root(), kTidOutput, "Shared"));
    OP5_ITEM gauge = append(s.root(), kTidGauge);
    ASSERT_NE(OP5_createReference(gauge, 1, kName, shared[0]), nullptr);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(OP5_getReference(gauge, 1), shared[i]) << i;
        OP5_setUtf8(shared[i], kName, ("Left " + std::to_string(i)).c_str());
    }
    EXPECT_EQ(OP5_getReference(gauge, 1), nullptr);
    OP5_ITEM newcomer = named(s.root(), kTidOutput, "Shared");
    EXPECT_EQ(OP5_getReference(gauge, 1), newcomer);
    // Given back its name, an earlier holder comes first again.
    OP5_setUtf8(shared[39], kName, "Shared");
    EXPECT_EQ(OP5_getReference(gauge, 1), shared[39]);
    ASSERT_EQ(OP5_deleteItem(shared[39]), OP5_OK);
    EXPECT_EQ(OP5_getReference(gauge, 1), newcomer);

    constexpr int kCount = 2000;
    const std::string longPrefix = "A channel name longer than a short text ";
    std::vector<OP5_ITEM> outputs;
    std::vector<OP5_ITEM> owners;
    for (int i = 0; i < kCount; ++i) {
        outputs.push_back(named(s.root(), kTidOutput, (longPrefix + std::to_string(i)).c_str()));
        owners.push_back(append(s.root(), kTidGauge));
        ASSERT_NE(OP5_createReference(owners[i], 1, kName, outputs[i]), nullptr);
    }
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(OP5_getReference(owners[i], 1), outputs[i]) << i;
    for (int i = 0; i < kCount; ++i)
        OP5_setUtf8(outputs[i], kName, ("Renamed " + std::to_string(i)).c_str());
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(OP5_getReference(owners[i], 1), nullptr) << i;
        ASSERT_NE(OP5_createReference(owners[i], 2, kName, outputs[(i + 1) % kCount]), nullptr);
    }
    OP5_ITEM again = named(s.root(), kTidOutput, (longPrefix + "0").c_str());
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(OP5_getReference(owners[i], 2), outputs[(i + 1) % kCount]) << i;
        ASSERT_EQ(OP5_getReference(owners[i], 1), i == 0 ? again : nullptr) << i;
    }
    EXPECT_EQ(OP5_getReference(gauge, 1), newcomer);
}
