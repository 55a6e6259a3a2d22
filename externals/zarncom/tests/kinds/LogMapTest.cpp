#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "../objects/RecordFixture.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

// A definition with parameters "Rpm", "Load", "Lambda" (old name "AFR") and maps "Base", "Fuel".
std::unique_ptr<Zin> logMapDefinition()
{
    auto zin = std::make_unique<Zin>();
    for (const char16_t* name : {u"Rpm", u"Load", u"Lambda"})
        zin->parameters.append(std::make_unique<Parameter>(zin.get(), name));
    zin->parameterAt(2)->aliases().push_back(u"AFR");
    for (const char16_t* name : {u"Base", u"Fuel"})
        zin->maps.append(std::make_unique<Map>(zin.get(), name));
    return zin;
}

std::string logMapXml(LogMap& map)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope scope(writer, L"log_map");
        map.serializeXml(writer);
    }
    std::string xml;
    writer.toString(xml);
    return xml;
}

void readLogMapXml(LogMap& map, const std::string& xml)
{
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    zarn::ArchiveElementScope scope(reader, L"log_map");
    map.serializeXml(reader);
}

TEST(LogMapXml, SettingsAndNamesReadBack)
{
    auto zin = logMapDefinition();
    LogMap& map = *zin->logMaps.append(std::make_unique<LogMap>(zin.get(), u"Lambda learn"));
    map.baseMap = 1;
    map.logParameter = 2;
    map.setSecondaryParameter(0);
    map.setRemoveTimeMs(150);
    map.setWeightTimeMs(900);
    map.secondaryMin = -1.5;
    map.secondaryMax = 7000.25;
    map.setSiteAccuracyPercent(60);
    map.setWeight100Percent(40);
    map.setFilterType(LogMap::kBellShaped);
    map.setFilterLimit(30);
    map.useModMap = true;
    map.maxAbsoluteChange = 3.5;
    map.maxPercentChangeNeg = 12.0;
    const std::string xml = logMapXml(map);
    EXPECT_NE(xml.find("<filter_type>Bell Shaped</filter_type>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<map_base>Fuel</map_base>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<log_param>Lambda</log_param>"), std::string::npos) << xml;

    LogMap back(zin.get());
    readLogMapXml(back, xml);
    EXPECT_EQ(zarn::toUtf8(back.name()), "Lambda learn");
    EXPECT_EQ(back.uuid(), map.uuid());
    EXPECT_TRUE(back.settingsEqual(map));
    // Without a definition the names find nothing and the indexes stay.
    LogMap detached;
    readLogMapXml(detached, xml);
    EXPECT_EQ(detached.logParameter, -1);
    EXPECT_EQ(detached.baseMap, 0);
    EXPECT_EQ(detached.filterType(), LogMap::kBellShaped);
}

TEST(LogMapXml, ElementsFromElsewhere)
{
    const struct {
        const char* body;
        int32_t filterType;
        int32_t logParameter;
        int32_t baseMap;
        bool hasSecondary;
        uint16_t siteAccuracy;
    } cases[] = {
        {"<filter_type>Bell Shaped</filter_type>", 1, -1, -1, false, 75},
        {"<filter_type>bell shaped</filter_type>", 1, -1, -1, false, 75},
        {"<filter_type>Triangle</filter_type>", 0, -1, -1, false, 75},
        {"<log_param>AFR</log_param><map_base>Base</map_base>", 0, 2, 0, false, 75},
        {"<log_param>Nothing</log_param><secondary_param>Load</secondary_param>", 0, -1, -1, true, 75},
        {"<site_accuracy_percent>400</site_accuracy_percent>", 0, -1, -1, false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto zin = logMapDefinition();
        LogMap map(zin.get());
        readLogMapXml(map, std::string("<?xml version=\"1.0\"?><log_map>") + c.body + "</log_map>");
        EXPECT_EQ(map.filterType(), c.filterType);
        EXPECT_EQ(map.logParameter, c.logParameter);
        EXPECT_EQ(map.baseMap, c.baseMap);
        EXPECT_EQ(map.hasSecondary(), c.hasSecondary);
        EXPECT_EQ(map.siteAccuracyPercent(), c.siteAccuracy);
        EXPECT_EQ(map.removeTimeMs(), 200);
    }
}

IndexVector cellAt(const uint32_t (&pair)[2]) { return IndexVector{2, pair}; }

TEST(LogMapCells, CellsWithWeightReadAsTheirX)
{
    auto zin = logMapDefinition();
    testing::FakeCalibration cal;
    zin->setCalibration(&cal);
    LogMap& map = *zin->logMaps.append(std::make_unique<LogMap>(zin.get(), u"learn"));
    map.baseMap = 1;
    const uint32_t cell[2] = {3, 1};
    // No log parameter: nothing to read, yet the cell is written.
    map.logParameter = -1;
    EXPECT_TRUE(map.writeValue(ScalarValue::fromDouble(1.25), cellAt(cell), 4));
    EXPECT_EQ(map.readValue(cellAt(cell)).code(), ScalarValue::kEmpty);
    map.logParameter = 2;
    // Written cells carry no weight yet, so they read as empty.
    EXPECT_EQ(map.readValue(cellAt(cell)).code(), ScalarValue::kEmpty);
    float x = 0, y = 0;
    uint8_t state = 0;
    ASSERT_TRUE(cal.logMapCell(map, 1, 3, x, y, &state));
    EXPECT_EQ(x, 1.25f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(state, 4);
    ASSERT_TRUE(cal.setLogMapCell(map, 1, 3, 0.75f, 2.0f, 0));
    const ScalarValue read = map.readValue(cellAt(cell));
    EXPECT_EQ(read.code(), ScalarValue::kFloat);
    EXPECT_EQ(read.toDouble(), 0.75);
    // Another cell, and the same cell of a calibration that holds none.
    const uint32_t other[2] = {1, 3};
    EXPECT_EQ(map.readValue(cellAt(other)).code(), ScalarValue::kEmpty);
    testing::FakeCalibration empty;
    EXPECT_EQ(map.readValue(cellAt(cell), nullptr, &empty).code(), ScalarValue::kEmpty);
    zin->setCalibration(nullptr);
    EXPECT_FALSE(map.writeValue(ScalarValue::fromDouble(1.0), cellAt(cell)));
    EXPECT_EQ(map.readValue(cellAt(cell)).code(), ScalarValue::kEmpty);
}

TEST(LogMapCells, WithoutLogParameterValuesPassThroughAndLimitsAreFixed)
{
    Zin zin;
    LogMap map(&zin);
    const ScalarValue v = ScalarValue::fromDouble(3.5);
    EXPECT_EQ(map.toEngineering(v).toDouble(), 3.5);
    EXPECT_EQ(map.toRaw(v).toDouble(), 3.5);
    EXPECT_EQ(map.toEngineering(ScalarValue()).code(), ScalarValue::kEmpty);
    zarn::String text = u"x";
    map.formatRaw(text, v);
    EXPECT_TRUE(text.empty());
    bool ok = false;
    EXPECT_EQ(map.parseRaw(u"", kNoIndexes, &ok).code(), ScalarValue::kEmpty);
    EXPECT_TRUE(ok);
    EXPECT_EQ(map.parseRaw(u"12", kNoIndexes, &ok).code(), ScalarValue::kEmpty);
    EXPECT_FALSE(ok);
    ScalarValue min, max;
    map.rawLimits(&min, &max);
    EXPECT_EQ(min, ScalarValue(0, ScalarValue::kU8));
    EXPECT_EQ(max, ScalarValue(255, ScalarValue::kU8));
    map.limits(&min, &max);
    EXPECT_EQ(min.toDouble(), 0.0);
    EXPECT_EQ(max.toDouble(), 1.0);
    EXPECT_EQ(map.rawType(), ScalarValue::kFloat);
    EXPECT_EQ(map.axisCount(), 0u);
    EXPECT_EQ(map.elementCount(), 0u);
    EXPECT_TRUE(map.isWritable(nullptr));

    LogMapTarget& target = map.ensureTarget();
    EXPECT_EQ(target.owningLogMap(), &map);
    EXPECT_EQ(&map.ensureTarget(), &target);
    target.limits(&min, &max);
    EXPECT_EQ(max, ScalarValue(255, ScalarValue::kU8));
    EXPECT_EQ(target.getDependency(1), &map);
    EXPECT_EQ(target.getDependency(2), nullptr);
    EXPECT_EQ(target.kindCode(), 19);
    // A copy of the log map makes a target of its own.
    LogMap copy(map);
    EXPECT_EQ(copy.target(), nullptr);
}

TEST(LogMapCells, ConversionsGoThroughTheLogParameter)
{
    auto zin = logMapDefinition();
    Parameter& lambda = *zin->parameterAt(2);
    lambda.setDataRef(DataRef(0x10, 1, 0));
    LogMap& map = *zin->logMaps.append(std::make_unique<LogMap>(zin.get(), u"learn"));
    map.logParameter = 2;
    EXPECT_EQ(map.rawType(), lambda.rawType());
    ScalarValue min, max, pmin, pmax;
    map.rawLimits(&min, &max);
    lambda.rawLimits(&pmin, &pmax, kNoIndexes, nullptr);
    EXPECT_EQ(min, pmin);
    EXPECT_EQ(max, pmax);
    zarn::String text, expected;
    map.formatRaw(text, ScalarValue::fromFloat(7.0f));
    lambda.formatRaw(expected, ScalarValue(7, lambda.rawType()));
    EXPECT_EQ(text, expected);
}

TEST(LogMapCells, TargetValuesThroughTheCalibration)
{
    auto zin = logMapDefinition();
    testing::FakeCalibration cal;
    zin->setCalibration(&cal);
    LogMap& map = *zin->logMaps.append(std::make_unique<LogMap>(zin.get(), u"learn"));
    map.baseMap = 0;
    LogMapTarget& target = map.ensureTarget();
    const uint32_t cell[2] = {2, 0};
    EXPECT_EQ(target.readValue(cellAt(cell)).code(), ScalarValue::kEmpty);
    EXPECT_TRUE(target.writeValue(ScalarValue(14, ScalarValue::kU16), cellAt(cell)));
    EXPECT_EQ(target.readValue(cellAt(cell)), ScalarValue(14, ScalarValue::kU16));
    EXPECT_EQ(target.axisCount(), map.axisCount());
    EXPECT_EQ(zin->logMapTargetAt(0), &target);
}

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
