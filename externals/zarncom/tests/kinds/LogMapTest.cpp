#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "../objects/RecordFixture.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {
namespace {

TEST(LogMapTest, DefaultsOfANewLogMap)
{
    Zin zin;
    LogMap map(&zin, u"lambda");
    EXPECT_EQ(map.removeTimeMs(), 200);
    EXPECT_EQ(map.weightTimeMs(), 400);
    EXPECT_EQ(map.siteAccuracyPercent(), 75);
    EXPECT_EQ(map.weight100Percent(), 25);
    EXPECT_EQ(map.filterType(), LogMap::kProportional);
    EXPECT_EQ(map.filterLimit(), 10);
    EXPECT_EQ(map.maxAbsoluteChange, 10.0);
    EXPECT_EQ(map.maxPercentChange, 50.0);
    EXPECT_EQ(map.uuid().size(), 36u);
    EXPECT_NE(LogMap(&zin).uuid(), map.uuid());
    EXPECT_EQ(map.kindCode(), 17);
    EXPECT_THROW(map.getDependency(5), std::out_of_range);
}

TEST(LogMapTest, SettersClamp)
{
    LogMap map;
    const struct {
        void (*set)(LogMap&);
        bool (*check)(const LogMap&);
        const char* what;
    } cases[] = {
        {[](LogMap& m) { m.setFilterType(5); }, [](const LogMap& m) { return m.filterType() == 1; }, "filter 5"},
        {[](LogMap& m) { m.setSiteAccuracyPercent(150); },
         [](const LogMap& m) { return m.siteAccuracyPercent() == 100; }, "accuracy 150"},
        {[](LogMap& m) { m.setWeight100Percent(150); }, [](const LogMap& m) { return m.weight100Percent() == 100; },
         "weight 150"},
        {[](LogMap& m) { m.setFilterLimit(101); }, [](const LogMap& m) { return m.filterLimit() == 100; }, "limit 101"},
        {[](LogMap& m) { m.setRemoveTimeMs(-5); }, [](const LogMap& m) { return m.removeTimeMs() == 0; }, "time -5"},
        {[](LogMap& m) { m.setWeightTimeMs(-1); }, [](const LogMap& m) { return m.weightTimeMs() == 0; }, "time -1"},
        {[](LogMap& m) { m.setSecondaryParameter(3); }, [](const LogMap& m) { return m.hasSecondary(); },
         "secondary"},
    };
    for (const auto& c : cases) {
        c.set(map);
        EXPECT_TRUE(c.check(map)) << c.what;
    }
}

TEST(LogMapTest, SettingsCompareExactlyAndCopiesKeepTheIdentifier)
{
    Zin zin;
    LogMap a(&zin, u"a");
    LogMap b(&zin, u"b");
    EXPECT_TRUE(a.settingsEqual(b)) << "names and identifiers are not compared";
    b.maxPercentChangeNeg = std::nan("");
    EXPECT_FALSE(b.settingsEqual(b));
    a.ensureTarget();
    const LogMap copy(a);
    EXPECT_EQ(copy.uuid(), a.uuid());
    EXPECT_EQ(copy.target(), nullptr);
    EXPECT_NE(a.target(), nullptr);
}

TEST(LogMapTest, RecordsByVersion)
{
    Zin zin;
    test::RecordFixture f;
    LogMap map(&zin, u"lambda");
    map.baseMap = 2;
    map.logParameter = 4;
    map.setSecondaryParameter(6);
    map.secondaryMax = 9.5;
    map.setFilterType(1);
    map.useModMap = true;
    EXPECT_EQ(f.written(kZinV315, [&](ZinArchive& a) { map.serializeRecord(a); }).size(), 227u);
    EXPECT_LT(f.written(kZinV316, [&](ZinArchive& a) { map.serializeRecord(a); }).size(), 227u);
    for (int32_t version : {kZinV315, kZinV323, kZinV334}) {
        SCOPED_TRACE(version);
        const std::string bytes = f.written(version, [&](ZinArchive& a) { map.serializeRecord(a); });
        LogMap read(&zin);
        ZinArchive& a = f.reading(version, bytes);
        read.serializeRecord(a);
        EXPECT_EQ(a.remaining(), 0u);
        EXPECT_TRUE(read.settingsEqual(map));
        EXPECT_EQ(zarn::toUtf8(read.name()), "lambda");
    }
    const std::string wide = f.written(kZinV334, [&](ZinArchive& a) { map.serializeRecordWithTertiary(a); });
    LogMap read(&zin);
    read.serializeRecordWithTertiary(f.reading(kZinV334, wide));
    EXPECT_TRUE(read.settingsEqual(map));
    EXPECT_FALSE(read.hasTertiary());
}

} // namespace
} // namespace zarncom
