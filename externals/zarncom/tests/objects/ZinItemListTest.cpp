/*
 * Checks how a ZinItemList owns and numbers its items, how ZinObjectIterator walks the groups of a
 * definition, and how profile and category lists are stored. Items go in as unique pointers and
 * come back as plain pointers that the list still owns. Each item knows its position and its
 * definition, and both have to stay right after appending, copying and reading from an archive.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {
namespace {

// Capacity goes 0, 1, 2, 4, 8: four items fill it exactly, and the fifth doubles it. Positions
// outside the list, here -1 and the size itself, give null. clear() removes the items but keeps
// the capacity.
TEST(ZinItemListTest, AppendGivesPositionsAndGrowsByDoubling)
{
    Zin zin;
    ZinItemList list;
    EXPECT_EQ(list.capacity(), 0u);
    Table* first = list.append(std::make_unique<Table>(&zin, u"A"));
    EXPECT_EQ(list.capacity(), 1u);
    EXPECT_EQ(first->listIndex(), 0);
    for (int i = 0; i < 3; ++i)
        list.append(std::make_unique<Table>(&zin));
    EXPECT_EQ(list.capacity(), 4u);
    list.append(std::make_unique<Table>(&zin));
    EXPECT_EQ(list.capacity(), 8u);
    EXPECT_EQ(list.at(4)->listIndex(), 4);
    EXPECT_EQ(list.at(5), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.capacity(), 8u);
}

// copyFrom() replaces what the list held and makes new objects, so "Old" disappears, and changing
// a copy cannot change its source. Each new object belongs to the definition passed in, not to
// that of the source.
TEST(ZinItemListTest, ACopyHoldsDistinctObjectsOfTheNewOwner)
{
    Zin zin;
    Zin other;
    ZinItemList source;
    for (const char16_t* name : {u"A", u"B", u"C"})
        source.append(std::make_unique<Table>(&zin, name));
    ZinItemList copy;
    copy.append(std::make_unique<Table>(&other, u"Old"));
    copy.copyFrom(source, &other);
    ASSERT_EQ(copy.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copy.at(i), source.at(i));
        EXPECT_EQ(copy.at(i)->definition(), &other);
        EXPECT_EQ(copy.at(i)->listIndex(), i);
        EXPECT_EQ(copy.at(i)->storedName(), source.at(i)->storedName());
    }
    // Asked before the first lookup. The lookups after it must answer from the new contents, so
    // "Old" is no longer found and "B" leads to the copy at position 1.
    EXPECT_TRUE(copy.isIndexStale());
    EXPECT_EQ(copy.nameIndex().find(u"Old", true, true), nullptr);
    EXPECT_EQ(copy.nameIndex().find(u"B", true, true), copy.at(1));
}

// A definition with empty lists still has objects of its own to visit. The walk never stops on a
// null one: the data stream is passed over until it is set, and then adds one to the count.
TEST(ZinItemListTest, ANewDefinitionWalksItsNineteenFixedObjects)
{
    Zin zin;
    int count = 0;
    for (ZinObjectIterator it(&zin); it != ZinObjectIterator(); it.advance()) {
        ASSERT_NE(it.current(), nullptr);
        ++count;
    }
    EXPECT_EQ(count, 19);
    zin.dataStream = std::make_unique<DataStream>(&zin);
    count = 0;
    for (ZinObjectIterator it(&zin); it != ZinObjectIterator(); ++it)
        ++count;
    EXPECT_EQ(count, 20);
}

// The braces choose groups by code, and 8 is the code that Parameter reports as its kind, so the
// table is left out. A chosen group without objects gives an iterator that already equals the end
// and whose current() is null.
TEST(ZinItemListTest, AWalkOfSomeGroups)
{
    Zin zin;
    for (const char16_t* name : {u"P1", u"P2", u"P3"})
        zin.parameters.append(std::make_unique<Parameter>(&zin, name));
    zin.tables.append(std::make_unique<Table>(&zin, u"T"));
    std::vector<zarn::String> seen;
    for (ZinObjectIterator it(&zin, {8}); it != ZinObjectIterator(); it.advance())
        seen.push_back(it.current()->name());
    EXPECT_EQ(seen, (std::vector<zarn::String>{u"P1", u"P2", u"P3"}));
    EXPECT_EQ(ZinObjectIterator(&zin, {22}), ZinObjectIterator());
    EXPECT_EQ(ZinObjectIterator(&zin, {22}).current(), nullptr);
    // Log map targets follow their maps.
    auto* map = zin.logMaps.append(std::make_unique<LogMap>(&zin, u"L"));
    // The target is held by its map and is in no list of its own, so the walk has to reach it
    // through the map.
    map->setTarget(std::make_unique<LogMapTarget>(&zin, u"LT"));
    ZinObjectIterator targets(&zin, {19});
    ASSERT_NE(targets.current(), nullptr);
    EXPECT_EQ(targets.current()->name(), u"LT");
}

class ItemListRecordTest : public ::testing::Test, protected test::RecordFixture {};

// The two lists follow each other in one archive, so they must be read in the order they were
// written.
TEST_F(ItemListRecordTest, ProfilesAndCategoriesReadBackAsWritten)
{
    Zin zin;
    for (const char16_t* name : {u"Race", u"Road"})
        zin.profiles.append(std::make_unique<Profile>(&zin, name));
    Category* c = zin.categories.append(std::make_unique<Category>(&zin, u"Fuel"));
    c->setDescription(u"Fuelling");
    const std::string bytes = written(kZinV334, [&](ZinArchive& a) {
        ZinItemList::serializeProfiles(a, zin);
        ZinItemList::serializeCategories(a, zin);
    });
    // Twenty bytes cover the profiles: four for the count and eight for each four-letter name.
    EXPECT_EQ(bytes.substr(0, 20), test::le32(2) + test::utf8Text("Race") + test::utf8Text("Road"));
    Zin read;
    // This profile is there to show that reading replaces the list instead of adding to it.
    read.profiles.append(std::make_unique<Profile>(&read, u"Gone"));
    ZinArchive& archive = reading(kZinV334, bytes);
    ZinItemList::serializeProfiles(archive, read);
    ZinItemList::serializeCategories(archive, read);
    ASSERT_EQ(read.profiles.size(), 2u);
    EXPECT_EQ(read.profileAt(1)->storedName(), u"Road");
    EXPECT_EQ(read.profileAt(1)->listIndex(), 1);
    EXPECT_EQ(read.profileAt(1)->definition(), &read);
    ASSERT_EQ(read.categories.size(), 1u);
    EXPECT_EQ(read.categoryAt(0)->description(), u"Fuelling");
    EXPECT_EQ(archive.remaining(), 0u);
}

// The count claims a million profiles with only three bytes behind it. Reading must fail with the
// archive's own exception and leave no half-read profiles in the list.
TEST_F(ItemListRecordTest, ACountBeyondTheBytesLeftIsAReadFailure)
{
    Zin read;
    EXPECT_THROW(ZinItemList::serializeProfiles(reading(kZinV334, test::le32(1000000) + "abc"), read),
                 zarn::ArchiveReadFailException);
    EXPECT_EQ(read.profiles.size(), 0u);
}

} // namespace
} // namespace zarncom
