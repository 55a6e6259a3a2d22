#include <gtest/gtest.h>

#include <algorithm>

#include "zarncom/definition/Zin.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

using testing::FakeCalibration;

TEST(ZinTest, ANewDefinition)
{
    Zin zin;
    EXPECT_EQ(zin.ecuName(), u"        ");
    EXPECT_EQ(zin.ecuVersion(), u"     ");
    EXPECT_EQ(zin.byteOrder, 2u);
    EXPECT_EQ(zin.userScalarRevision, 1);
    EXPECT_EQ(zin.registers[0].storedName(), u"PCTL");
    EXPECT_EQ(zin.registers[4].storedName(), u"SCMD2");
    for (const EcuRegister& r : zin.registers)
        EXPECT_EQ(r.definition(), &zin);
    EXPECT_EQ(zin.parameterAt(0), nullptr);
    EXPECT_EQ(zin.securityCharAt(5), &zin.securityChars[5]);
    EXPECT_EQ(zin.securityCharAt(6), nullptr);
}

TEST(ZinTest, NameAndVersionArePaddedAndReachTheIdentity)
{
    Zin zin;
    zin.setEcuName("M84");
    zin.setEcuVersion("1.2");
    EXPECT_EQ(zin.ecuName(), u"M84     ");
    EXPECT_EQ(zin.ecuVersion(), u"1.2  ");
    EXPECT_EQ(zin.identity().nameRaw(), "M84     ");
    EXPECT_EQ(zin.identity().version(), "1.2  ");
    zin.setEcuName("ABCDEFGHIJ");
    EXPECT_EQ(zin.ecuName(), u"ABCDEFGH");
}

struct ZinLookupCase {
    const char16_t* wanted;
    LookupOptions options;
    const char16_t* found; // null: none
};

class ZinLookup : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<ZinLookupCase>& cases();
    static const ZinLookupCase& row() { return cases()[GetParam()]; }
};

TEST_P(ZinLookup, FindsByNameCaseAndAlias)
{
    Zin zin;
    zin.parameters.append(std::make_unique<Parameter>(&zin, u"Fuel"));
    Parameter* rpm = zin.parameters.append(std::make_unique<Parameter>(&zin, u"RPM"));
    rpm->aliases().push_back(u"EngineSpeed");
    const ZinLookupCase& c = row();
    Parameter* found = zin.parameterByName(c.wanted, c.options);
    if (c.found == nullptr) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr) << zarn::toUtf8(zarn::String(c.wanted));
    EXPECT_EQ(found->storedName(), c.found);
}

const std::vector<ZinLookupCase>& ZinLookup::cases()
{
    static const std::vector<ZinLookupCase> cases{
        ZinLookupCase{u"fuel", {false, true}, u"Fuel"},
        ZinLookupCase{u"fuel", {true, true}, nullptr},
        ZinLookupCase{u"Fuel", {true, true}, u"Fuel"},
        ZinLookupCase{u"enginespeed", {false, true}, u"RPM"},
        ZinLookupCase{u"EngineSpeed", {false, false}, nullptr},
        ZinLookupCase{u"", {false, true}, nullptr},
        ZinLookupCase{u"Boost", {false, true}, nullptr}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ZinLookup, ::testing::Range<std::size_t>(0, ZinLookup::cases().size()));

TEST(ZinTest, ARenamedItemIsFoundUnderItsNewNameOnly)
{
    Zin zin;
    Table* table = zin.tables.append(std::make_unique<Table>(&zin, u"Spark"));
    EXPECT_EQ(zin.tableByName(u"Spark"), table);
    table->setName(u"Ignition");
    EXPECT_EQ(zin.tableByName(u"Ignition"), table);
    EXPECT_EQ(zin.tableByName(u"Spark"), nullptr);
}

TEST(ZinTest, OfTwoItemsOfOneNameTheLaterIsFound)
{
    Zin zin;
    zin.maps.append(std::make_unique<Map>(&zin, u"Fuel"));
    Map* later = zin.maps.append(std::make_unique<Map>(&zin, u"Fuel"));
    EXPECT_EQ(zin.mapByName(u"Fuel"), later);
}

// A definition with an option whose value names a parameter.
class OptionNamedTest : public ::testing::Test {
protected:
    OptionNamedTest()
    {
        zin.byteOrder = 1;
        auto* names = zin.enumerations.append(std::make_unique<Enumeration>(&zin, u"Inputs"));
        names->addEntry(ScalarValue(0, ScalarValue::kU8), u"Coolant");
        names->addEntry(ScalarValue(1, ScalarValue::kU8), u"Oil");
        zin.options.append(std::make_unique<Option>(&zin, u"Input 1"));
        zin.options.append(std::make_unique<Option>(&zin, u"Input 2"));
        option = zin.options.append(std::make_unique<Option>(&zin, u"Input 3", DataRef(0x20, 1, 0)));
        option->setEnumerationIndex(0);
        option->prepare();
        temperature = zin.parameters.append(std::make_unique<Parameter>(&zin, u"Temp 3"));
        temperature->setNameOption(2);
        cal.setBytes(0x20, 0, 1);
        zin.setCalibration(&cal);
    }

    Zin zin;
    FakeCalibration cal;
    Option* option = nullptr;
    Parameter* temperature = nullptr;
};

TEST_F(OptionNamedTest, ShowsAndFindsTheOptionsText)
{
    EXPECT_EQ(temperature->displayName(), u"Coolant");
    EXPECT_EQ(temperature->text(0), u"Coolant");
    EXPECT_EQ(temperature->name(), u"Temp 3");
    EXPECT_EQ(zin.parameterByName(u"Coolant"), temperature);
    EXPECT_EQ(zin.parameterByName(u"coolant"), temperature);
    EXPECT_EQ(zin.parameterByName(u"Temp 3"), temperature);
}

TEST_F(OptionNamedTest, FollowsTheOptionsValueAndCachesIt)
{
    EXPECT_EQ(temperature->displayName(), u"Coolant");
    const int reads = cal.reads;
    cal.setBytes(0x20, 1, 1);
    EXPECT_EQ(temperature->displayName(), u"Oil");
    EXPECT_EQ(cal.reads, reads + 1);
    // A value no entry names shows the stored name.
    cal.setBytes(0x20, 9, 1);
    EXPECT_EQ(temperature->displayName(), u"Temp 3");
    zin.optionNamesEnabled = false;
    cal.setBytes(0x20, 0, 1);
    EXPECT_EQ(temperature->displayName(), u"Temp 3");
    EXPECT_EQ(zin.parameterByName(u"Coolant"), nullptr);
}

TEST(ZinTest, TextLists)
{
    Zin zin;
    zin.setStringListText(u"IDENTITY", u"{}");
    ASSERT_NE(zin.stringList(u"IDENTITY"), nullptr);
    EXPECT_EQ(*zin.stringList(u"IDENTITY"), (std::vector<zarn::String>{u"IDENTITY", u"{}"}));
    zin.stringLists.push_back({u"LONG", u"a", u"b", u"c", u"d"});
    zin.setStringListText(u"LONG", u"x");
    EXPECT_EQ(*zin.stringList(u"LONG"), (std::vector<zarn::String>{u"LONG", u"x"}));
    EXPECT_EQ(zin.stringListText(u"LONG"), u"x");
    EXPECT_EQ(zin.stringListText(u"long"), u"");
    EXPECT_EQ(zin.stringList(u"long"), nullptr);
}

TEST(ZinTest, SystemConstantsKeepTheFirstOfARepeatedName)
{
    Zin zin;
    zin.stringLists.push_back({u"SYSTEM_CONSTANTS", u"A", u"1", u"A", u"2", u"B"});
    std::unordered_map<std::string, std::string> constants;
    zin.systemConstants(constants);
    EXPECT_EQ(constants, (std::unordered_map<std::string, std::string>{{"A", "1"}}));
    EXPECT_TRUE(Zin::isSystemConstantsName(u"SYSTEM_CONSTANTS"));
}

TEST(ZinTest, CustomerZin)
{
    const std::pair<std::vector<zarn::String>, bool> cases[] = {
        {{}, false},
        {{u"CUSTOMER_ZIN"}, true},
        {{u"CUSTOMER_ZIN", u"maybe"}, true},
        {{u"CUSTOMER_ZIN", u"false"}, false},
        {{u"CUSTOMER_ZIN", u"yes"}, true},
    };
    for (const auto& [list, expected] : cases) {
        Zin zin;
        if (!list.empty())
            zin.stringLists.push_back(list);
        EXPECT_EQ(zin.isCustomerZin(), expected);
    }
}

TEST(ZinTest, UnsecurePages)
{
    Zin zin;
    zin.stringLists.push_back({u"UNSECURE_PAGES", u"2", u"x", u"0x10", u"99999999999"});
    zin.updateDerivedMembers();
    ASSERT_EQ(zin.unsecurePages.size(), 2u);
    EXPECT_EQ(zin.unsecurePages[0].start, 512);
    EXPECT_EQ(zin.unsecurePages[0].size, 256);
    EXPECT_TRUE(zin.isInUnsecurePage(512));
    EXPECT_TRUE(zin.isInUnsecurePage(767));
    EXPECT_FALSE(zin.isInUnsecurePage(768));
    EXPECT_TRUE(zin.isInUnsecurePage(0x1000));
    EXPECT_FALSE(zin.isInUnsecurePage(0xFFFFFFFF));
}

TEST(ZinTest, LogCodes)
{
    Zin zin;
    zin.options.append(std::make_unique<Option>(&zin, u"Log Code 1"));
    zin.updateDerivedMembers();
    EXPECT_TRUE(zin.hasLogCodes);
    Zin other;
    other.options.append(std::make_unique<Option>(&other, u"Log Codes"));
    other.updateDerivedMembers();
    EXPECT_FALSE(other.hasLogCodes);
}

TEST(ZinTest, AttachingTwiceConnectsOnceAndADestroyedCalibrationDetaches)
{
    Zin zin;
    zin.regions.append(std::make_unique<Region>(&zin, DataRef(0, 0x100, 0)));
    auto cal = std::make_unique<FakeCalibration>();
    zin.setCalibration(cal.get());
    zin.setCalibration(cal.get());
    EXPECT_EQ(zin.calibration(), cal.get());
    EXPECT_EQ(zin.attachedCalibration(), nullptr);
    int detached = 0;
    cal->destroyedSignal().connect([&](ICalibration*) { ++detached; });
    cal.reset();
    EXPECT_EQ(detached, 1);
    EXPECT_EQ(zin.calibration(), nullptr);
    // Reads now find no calibration.
    zin.parameters.append(std::make_unique<Parameter>(&zin, u"P", DataRef(0, 1, 0)));
    uint8_t state = 0;
    EXPECT_EQ(zin.parameterAt(0)->readValue(kNoIndexes, &state).code(), ScalarValue::kEmpty);
    EXPECT_EQ(state, kReadStateNoCalibration);
}

TEST(ZinTest, ADefinitionOutlivedByItsCalibrationLeavesIt)
{
    auto cal = std::make_unique<FakeCalibration>();
    Zin survivor;
    survivor.setCalibration(cal.get());
    {
        Zin zin;
        zin.setCalibration(cal.get());
    }
    // The dead definition is no longer told; the live one still is.
    cal.reset();
    EXPECT_EQ(survivor.calibration(), nullptr);
}

TEST(ZinTest, ReplacingTheCalibrationLeavesTheOldOne)
{
    Zin zin;
    auto first = std::make_unique<FakeCalibration>();
    FakeCalibration second;
    zin.setCalibration(first.get());
    zin.setCalibration(&second);
    first.reset();
    EXPECT_EQ(zin.calibration(), &second);
    zin.setCalibration(nullptr);
    EXPECT_EQ(zin.calibration(), nullptr);
}

TEST(ZinTest, TheWriteHookReplacesOrRefusesAValue)
{
    Zin zin;
    zin.byteOrder = 1;
    FakeCalibration cal;
    zin.setCalibration(&cal);
    Parameter* p = zin.parameters.append(std::make_unique<Parameter>(&zin, u"P", DataRef(0x10, 1, 0)));
    p->prepare();
    cal.setCallback([](const ScalarValue& value, MetaObject&, const IndexVector&) {
        ICalibration::HookResult result;
        result.value = ScalarValue(value.payload() + 1, value.code());
        result.refused = result.handled = value.payload() == 7;
        return result;
    });
    EXPECT_TRUE(p->writeValue(ScalarValue(4, ScalarValue::kU8), kNoIndexes));
    EXPECT_EQ(cal.byteAt(0x10), 5);
    EXPECT_FALSE(p->writeValue(ScalarValue(7, ScalarValue::kU8), kNoIndexes));
    EXPECT_EQ(cal.byteAt(0x10), 5);
}

TEST(ZinTest, ACopyIsIndependent)
{
    Zin zin;
    zin.setEcuName("ECU");
    FakeCalibration cal;
    zin.setCalibration(&cal);
    zin.parameters.append(std::make_unique<Parameter>(&zin, u"Fuel", DataRef(0x10, 2, 0)));
    zin.enumerations.append(std::make_unique<Enumeration>(&zin, u"E"))->addEntry(ScalarValue(1, 1), u"One");
    zin.stringLists.push_back({u"IDENTITY", u"{}"});
    zin.dataStream = std::make_unique<DataStream>(&zin, u"DS");
    zin.userScalarRevision = 9;
    Zin copy(zin);
    EXPECT_EQ(copy.calibration(), nullptr);
    EXPECT_EQ(copy.userScalarRevision, 1);
    EXPECT_EQ(copy.ecuName(), u"ECU     ");
    ASSERT_NE(copy.parameterAt(0), nullptr);
    EXPECT_NE(copy.parameterAt(0), zin.parameterAt(0));
    EXPECT_EQ(copy.parameterAt(0)->definition(), &copy);
    EXPECT_EQ(copy.registers[2].definition(), &copy);
    ASSERT_TRUE(copy.dataStream);
    EXPECT_EQ(copy.dataStream->definition(), &copy);
    EXPECT_EQ(copy.dataStream->axis().definition(), &copy);
    EXPECT_EQ(copy.parameterByName(u"fuel"), copy.parameterAt(0));
    zin.parameterAt(0)->setName(u"Changed");
    zin.enumerationAt(0)->addEntry(ScalarValue(2, 1), u"Two");
    EXPECT_EQ(copy.parameterAt(0)->storedName(), u"Fuel");
    EXPECT_EQ(copy.enumerationAt(0)->entryCount(), 1u);
    // The copy outlives the original.
    auto owned = std::make_unique<Zin>(copy);
    EXPECT_EQ(owned->parameterAt(0)->definition(), owned.get());
}

TEST(ZinTest, ObjectsAtFindsTheOverlappingObjects)
{
    Zin zin;
    auto* a = zin.parameters.append(std::make_unique<Parameter>(&zin, u"A", DataRef(0x100, 4, 0)));
    auto* b = zin.parameters.append(std::make_unique<Parameter>(&zin, u"B", DataRef(0x102, 2, 0)));
    auto* c = zin.parameters.append(std::make_unique<Parameter>(&zin, u"C", DataRef(0x100, 4, 1)));
    const auto sorted = [](std::vector<EcuObject*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(zin.objectsAt(DataRef(0x103, 1, 0))), sorted({a, b}));
    EXPECT_EQ(zin.objectsAt(DataRef(0x100, 2, 0)), std::vector<EcuObject*>{a});
    EXPECT_EQ(zin.objectsAt(DataRef(0x100, 1, 1)), std::vector<EcuObject*>{c});
    EXPECT_TRUE(zin.objectsAt(DataRef(0x104, 4, 0)).empty());
    EXPECT_TRUE(zin.objectsAt(DataRef()).empty());
}

TEST(ZinTest, RegionsAndParametersByAddress)
{
    Zin zin;
    zin.regions.append(std::make_unique<Region>(&zin, DataRef(0x1000, 0x100, 0), 5));
    zin.regions.append(std::make_unique<Region>(&zin, DataRef(0x2000, 0x100, 0), 1));
    Parameter* p = zin.parameters.append(std::make_unique<Parameter>(&zin, u"P", DataRef(0x2010, 2, 0)));
    EXPECT_EQ(zin.regionIndexFor(DataRef(0x2010, 2, 0)), 1);
    EXPECT_EQ(zin.regionIndexFor(DataRef(0x10FF, 2, 0)), -1);
    EXPECT_TRUE(zin.isAddressInAnyRegion(0x1000));
    EXPECT_FALSE(zin.isAddressInAnyRegion(0x1100));
    EXPECT_TRUE(zin.isSpecialRegion(DataRef(0x1000, 1, 0)));
    EXPECT_FALSE(zin.isSpecialRegion(DataRef(0x2000, 1, 0)));
    EXPECT_TRUE(zin.isSpecialRegion(DataRef(0x3000, 1, 0)));
    EXPECT_EQ(zin.parameterAtDataRef(DataRef(0x2010, 2, 0)), p);
    EXPECT_EQ(zin.parameterAtDataRef(DataRef(0x2010, 1, 0)), nullptr);
}

TEST(ZinTest, DestroyedSignalCarriesTheDefinition)
{
    auto zin = std::make_unique<Zin>();
    Zin* seen = nullptr;
    zin->destroyedSignal().connect([&](Zin* z) { seen = z; });
    Zin* raw = zin.get();
    zin.reset();
    EXPECT_EQ(seen, raw);
}

TEST(ZinTest, NoProviderGivesNoDefinition)
{
    EXPECT_FALSE(requestZinForIdentity(EcuIdentity()).get());
}

} // namespace
} // namespace zarncom

namespace zarncom {
namespace {

TEST(ZinObjectsTest, RegionsUnsecurePagesAndSharedMemoryOfAnObject)
{
    Zin zin;
    Region* region = zin.regions.append(std::make_unique<Region>(&zin, DataRef(0x200, 0x100, 0)));
    zin.stringLists.push_back({u"UNSECURE_PAGES", u"2"});
    zin.updateDerivedMembers();
    Parameter* inside = zin.parameters.append(std::make_unique<Parameter>(&zin, u"In", DataRef(0x210, 2, 0)));
    Parameter* sharer = zin.parameters.append(std::make_unique<Parameter>(&zin, u"Half", DataRef(0x211, 1, 0)));
    Parameter* outside = zin.parameters.append(std::make_unique<Parameter>(&zin, u"Out", DataRef(0x400, 2, 0)));
    Parameter loose(nullptr, u"Loose", DataRef(0x210, 2, 0));
    EXPECT_TRUE(inside->isInRegion());
    EXPECT_TRUE(inside->isInUnsecurePage());
    EXPECT_EQ(inside->region(), region);
    EXPECT_FALSE(outside->isInRegion());
    EXPECT_FALSE(outside->isInUnsecurePage());
    EXPECT_EQ(outside->region(), nullptr);
    EXPECT_FALSE(loose.isInRegion());
    EXPECT_TRUE(loose.sharingObjects().empty());
    EXPECT_EQ(inside->sharingObjects(), std::vector<EcuObject*>{sharer});
    EXPECT_EQ(sharer->sharingObjects(), std::vector<EcuObject*>{inside});
    EXPECT_TRUE(outside->sharingObjects().empty());
    // A copied definition's objects share with the copy's objects.
    Zin copy(zin);
    EXPECT_EQ(copy.parameterAt(0)->sharingObjects(), std::vector<EcuObject*>{copy.parameterAt(1)});
}

} // namespace
} // namespace zarncom
