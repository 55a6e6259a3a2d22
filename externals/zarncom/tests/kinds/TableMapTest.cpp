#include <gtest/gtest.h>

#include <stdexcept>

#include "../objects/RecordFixture.h"
#include "zarn/testing/TestSupport.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/TableMap.h"

namespace zarncom {
namespace {

TEST(TableMapTest, ATableIsInvertedWhenAnAxisTakesItsBreakpoints)
{
    Zin zin;
    Table* table = zin.tables.append(std::make_unique<Table>(&zin, u"breakpoints", DataRef(0x10, 2, 0)));
    Table* unused = zin.tables.append(std::make_unique<Table>(&zin, u"unused", DataRef(0x20, 2, 0)));
    Table* user = zin.tables.append(std::make_unique<Table>(&zin, u"user", DataRef(0x30, 2, 0)));
    user->xAxis.setKindFlags(Axis::kLegacyTable);
    user->xAxis.inputIndex = 0;
    EXPECT_TRUE(table->isInvertedLookup());
    EXPECT_FALSE(unused->isInvertedLookup());
    user->xAxis.inputIndex = 1;
    EXPECT_FALSE(unused->isInvertedLookup()) << "the first answer is kept";
}

// A body of tables, a quarter of them the breakpoints of maps, read from its
// file: each table knows whether it is looked up, and later changes of the
// definition are seen once a table asks again.
TEST(TableMapTest, ReadTablesKnowWhetherTheyAreLookedUp)
{
    zarn::test::TempDir dir("table-lookups");
    const zarn::String path = dir.at("tables.zin");
    {
        Zin zin;
        for (int i = 0; i < 40; ++i)
            zin.tables.append(std::make_unique<Table>(&zin, u"t" + zarn::String::number(i), DataRef(0x100 + 32 * i, 2)))
                ->xAxis.setElementCount(4);
        for (int i = 0; i < 10; ++i) {
            const DataRef ref(0x1000 + 64 * i, 1, 0);
            Map* map = zin.maps.append(std::make_unique<Map>(&zin, u"m" + zarn::String::number(i), ref));
            map->xAxis.setElementCount(4);
            map->yAxis.setElementCount(2);
            map->xAxis.setKindFlags(Axis::kLegacyTable);
            map->xAxis.inputIndex = 4 * i;
        }
        ZinArchive archive(path, ZinArchive::Write);
        zin.serialize(archive);
        archive.finish();
    }
    Zin read;
    {
        ZinArchive archive(path, ZinArchive::Read);
        read.serialize(archive);
    }
    ASSERT_EQ(read.tables.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(read.tableAt(i)->usedAsLookup(), i % 4 == 0) << i;

    // A map added later: the table it reads from says so when asked again.
    Map* added = read.maps.append(std::make_unique<Map>(&read, u"late", DataRef(0x4000, 1, 0)));
    added->xAxis.setKindFlags(Axis::kLegacyTable);
    added->xAxis.inputIndex = 1;
    read.tableAt(1)->forgetLookupUse();
    EXPECT_TRUE(read.tableAt(1)->usedAsLookup());
    read.maps.append(std::make_unique<Map>(&read, u"fixed", DataRef(0x4100, 1, 0)));
    read.tableAt(1)->forgetLookupUse();
    EXPECT_TRUE(read.tableAt(1)->usedAsLookup());
    EXPECT_FALSE(read.tableAt(2)->usedAsLookup());

    // A copy answers for its own tables; emptied maps look nothing up.
    Zin copy(read);
    EXPECT_TRUE(copy.tableAt(0)->usedAsLookup());
    EXPECT_FALSE(copy.tableAt(3)->usedAsLookup());
    copy.maps.clear();
    copy.tableAt(0)->forgetLookupUse();
    EXPECT_FALSE(copy.tableAt(0)->usedAsLookup());
}

TEST(TableMapTest, TheInvertLookupAttributeDecides)
{
    Zin zin;
    const struct {
        const char16_t* text;
        bool inverted;
    } cases[] = {{u"true", true}, {u"false", false}, {u"0", false}, {u"maybe", true}};
    for (const auto& c : cases) {
        Table table(&zin, u"t");
        table.setAttribute(u"invert_lookup", c.text);
        EXPECT_EQ(table.isInvertedLookup(), c.inverted) << zarn::toUtf8(zarn::String(c.text));
    }
}

TEST(TableMapTest, AxisXParamCcChoosesTheFirstOptionOfThatName)
{
    Zin zin;
    zin.options.append(std::make_unique<Option>(&zin, u"other"));
    zin.options.append(std::make_unique<Option>(&zin, u"rpm source"));
    zin.options.append(std::make_unique<Option>(&zin, u"rpm source"));
    Table table(&zin, u"t");
    table.setAttribute(u"axis_x_param_cc", u"rpm source");
    table.resolveAfterLoad();
    EXPECT_EQ(table.xAxis.channelOption, 1);
    table.setAttribute(u"axis_x_param_cc", u"none");
    table.resolveAfterLoad();
    EXPECT_EQ(table.xAxis.channelOption, -1);
}

TEST(TableMapTest, MapCodesStayBelow128AndDependenciesRunThroughBothAxes)
{
    Zin zin;
    Map map(&zin, u"m");
    EXPECT_TRUE(map.setMapCode(127));
    EXPECT_EQ(map.mapCode(), 127);
    EXPECT_FALSE(map.setMapCode(128));
    EXPECT_EQ(map.mapCode(), 127);
    EXPECT_EQ(map.getDependencyCount(), 3u + 7 + 7);
    zin.userScalars.append(std::make_unique<UserScalar>(&zin, u"y scalar"));
    map.yAxis.userScalarIndex = 0;
    EXPECT_EQ(map.getDependency(3 + 7 + 1), zin.userScalarAt(0)) << "Y's user scalar";
    EXPECT_EQ(map.getDependency(3 + 1), nullptr) << "X has none";
    EXPECT_EQ(map.axisCount(nullptr), 2u);
    EXPECT_EQ(map.kindCode(), 10);
}

TEST(TableMapTest, RecordsRoundTripByVersion)
{
    Zin zin;
    test::RecordFixture f;
    Map map(&zin, u"ignition", DataRef(0x400, 2, 0));
    map.xAxis.setElementCount(8);
    map.yAxis.setElementCount(12);
    map.yAxis.setStart(500);
    map.yAxis.userScalarIndex = 3;
    map.mapWord2 = 0xABCD;
    map.setMapCode(9);
    Table table(&zin, u"fuel", DataRef(0x500, 1, 0));
    table.xAxis.setElementCount(16);
    table.xAxis.userScalarIndex = 2;
    for (int32_t version : {kZinV315, kZinV323, kZinV330, kZinV334, kZinV400}) {
        SCOPED_TRACE(version);
        const bool archiveForm = version == kZinV400;
        const std::string mapBytes = f.written(version, [&](ZinArchive& a) {
            archiveForm ? map.serialize(a) : map.serializeRecord(a);
        });
        Map readMap(&zin);
        ZinArchive& a = f.reading(version, mapBytes);
        archiveForm ? readMap.serialize(a) : readMap.serializeRecord(a);
        EXPECT_EQ(a.remaining(), 0u);
        EXPECT_EQ(readMap.xAxis.count(), 8u);
        EXPECT_EQ(readMap.yAxis.count(), 12u);
        EXPECT_EQ(readMap.yAxis.fixedStart(), 500.0);
        EXPECT_EQ(readMap.yAxis.userScalarIndex, 3);
        EXPECT_EQ(readMap.mapWord2, 0xABCDu);
        EXPECT_EQ(readMap.mapCode(), 9);
        EXPECT_EQ(readMap.dataRef(), map.dataRef());

        const std::string tableBytes = f.written(version, [&](ZinArchive& w) {
            archiveForm ? table.serialize(w) : table.serializeRecord(w);
        });
        Table readTable(&zin);
        ZinArchive& b = f.reading(version, tableBytes);
        archiveForm ? readTable.serialize(b) : readTable.serializeRecord(b);
        EXPECT_EQ(b.remaining(), 0u);
        EXPECT_EQ(readTable.xAxis.count(), 16u);
        EXPECT_EQ(readTable.xAxis.userScalarIndex, 2);
        EXPECT_EQ(zarn::toUtf8(readTable.name()), "fuel");
    }
}

TEST(TableMapTest, EveryKindWithAnAxisCanLookATableUp)
{
    const struct {
        const char* what;
        Axis* (*add)(Zin&);
    } cases[] = {
        {"map x", [](Zin& z) { return &z.maps.append(std::make_unique<Map>(&z, u"m"))->xAxis; }},
        {"map y", [](Zin& z) { return &z.maps.append(std::make_unique<Map>(&z, u"m"))->yAxis; }},
        {"table", [](Zin& z) { return &z.tables.append(std::make_unique<Table>(&z, u"t2"))->xAxis; }},
        {"parameter table",
         [](Zin& z) { return &z.parameterTables.append(std::make_unique<ParameterTable>(&z, u"pt"))->tableAxis; }},
        {"data stream",
         [](Zin& z) {
             z.dataStream = std::make_unique<DataStream>(&z, u"ds");
             return &z.dataStream->axis();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Zin zin;
        Table* table = zin.tables.append(std::make_unique<Table>(&zin, u"breakpoints"));
        Axis* axis = c.add(zin);
        axis->inputIndex = 0;
        EXPECT_FALSE(table->usedAsLookup()) << "a fixed axis";
        table->forgetLookupUse();
        axis->setKindFlags(Axis::kLegacyTable);
        EXPECT_TRUE(table->usedAsLookup());
        EXPECT_TRUE(table->isInvertedLookup());
    }
}

} // namespace
} // namespace zarncom
