// Unit references, linear conversions, quantities and the unit graph, the
// built-in table and the unit system.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/units/UnitGraph.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsModel.h"

using namespace zarn;
using namespace zarn::units;

namespace {

// A user unit as a units document gives it: relative to another unit.
Unit relativeUnit(const String& key, const String& rel, double relM, double relC = 0.0)
{
    Unit unit(key, key, 0.0, 0.0);
    unit.rel = rel;
    unit.relM = relM;
    unit.relC = relC;
    unit.userDefined = true;
    return unit;
}

double convert(const UnitsModel& model, const String& quantity, const char16_t* from, const char16_t* to, double value)
{
    LinearConversion conversion;
    EXPECT_TRUE(model.conversion(quantity, UnitID(from), UnitID(to), conversion)) << toUtf8(String(from));
    return conversion.apply(value);
}

String exceptionText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return u"(no exception)";
}

} // namespace

// --- UnitID ---

TEST(UnitIDTest, ParsesAndFormats)
{
    struct Case {
        const char16_t* text;
        const char16_t* prefix;
        const char16_t* main;
        const char16_t* suffix;
    };
    const Case cases[] = {
        {u"speed:km/h", u"speed", u"km/h", u""},
        {u"km/h", u"", u"km/h", u""},
        {u"a:b:c:d", u"a", u"b", u"c:d"},
        {u":x:s", u"", u"x", u"s"},
        {u"", u"", u"", u""},
        {u"pressure:", u"pressure", u"", u""},
    };
    for (const Case& c : cases) {
        const UnitID id{String(c.text)};
        EXPECT_EQ(id.prefix, String(c.prefix)) << toUtf8(String(c.text));
        EXPECT_EQ(id.mainPart, String(c.main)) << toUtf8(String(c.text));
        EXPECT_EQ(id.suffix, String(c.suffix)) << toUtf8(String(c.text));
        EXPECT_EQ(id.toString(), String(c.text));
    }
}

TEST(UnitIDTest, MainPartAndPrefixFormAndEquality)
{
    const UnitID id(u"km", u"distance");
    EXPECT_EQ(id.toString(), u"distance:km");
    EXPECT_TRUE(id.suffix.empty());
    EXPECT_EQ(id, UnitID(String(u"distance:km")));
    EXPECT_FALSE(id == UnitID(String(u"distance:KM")));
    EXPECT_FALSE(id == UnitID(String(u"distance:km:x")));
    UnitID withSuffix(u"x", u"");
    withSuffix.suffix = u"s";
    EXPECT_EQ(withSuffix.toString(), u":x:s");
}

// --- linear conversions ---

TEST(LinearConversionTest, ComposeConversionTable)
{
    struct Case {
        LinearConversion to;
        LinearConversion from;
        LinearConversion expected;
    };
    const Case cases[] = {
        {{1, 0}, {1, 0}, {1, 0}},
        {{1000, 0}, {1, 0}, {1000, 0}},
        {{1, 0}, {0.001, 0}, {1000, 0}},
        {{1.8, 32}, {1, 0}, {1.8, 32}},
        {{1, 0}, {1.8, 32}, {1 / 1.8, -32 / 1.8}},
        // A missing factor is inverted as if it were 1.
        {{1, 0}, {0, 5}, {1, -5}},
        {{2, 0}, {0, 0}, {2, 0}},
        {{2, 1}, {4, 0}, {0.5, 1}},
    };
    for (const Case& c : cases) {
        const LinearConversion result = composeConversion(c.to, c.from);
        EXPECT_DOUBLE_EQ(result.m, c.expected.m);
        EXPECT_DOUBLE_EQ(result.c, c.expected.c);
    }
}

TEST(LinearConversionTest, IdentityShortcutsKeepTheOtherSideExactly)
{
    const LinearConversion odd{0.1 + 0.2, 1e-300};
    EXPECT_EQ(compose({1, 0}, odd), odd);
    EXPECT_EQ(compose(odd, {1, 0}), odd);
    EXPECT_EQ(inverse({1, 0}), (LinearConversion{1, 0}));
    EXPECT_EQ(inverse({0, 0}), (LinearConversion{1, -0.0}));
    EXPECT_DOUBLE_EQ(composeConversion({1.8, 32}, {1, 0}).apply(100), 212);
}

// --- units and quantities ---

TEST(UnitTest, MakersDefineAgainstTheRoot)
{
    const Unit km(u"Kilometre", u"km", 0.001, 0);
    EXPECT_EQ(km.unit, u"km");
    EXPECT_EQ(km.id.toString(), u"km");
    EXPECT_EQ(km.relM, 0.001);
    EXPECT_EQ(km.relC, 0.0);
    EXPECT_FALSE(km.userDefined);
    const Unit f(u"Fahrenheit", u"\u00b0F", u"F", 1.8, 32);
    EXPECT_EQ(f.unit, u"\u00b0F");
    EXPECT_EQ(f.relC, 32.0);
    const Unit aliased = km.withAliases({u"kilo", u"klick"});
    EXPECT_EQ(aliased.aliases.size(), 2u);
    EXPECT_TRUE(km.aliases.empty());
}

TEST(UnitQuantityTest, AddUnitSetsThePrefixAndNotifies)
{
    UnitQuantity q(u"distance", u"Distance");
    std::vector<std::pair<int, int>> inserted;
    int resets = 0;
    q.rowsInserted.connect([&](const ModelIndex& parent, int first, int last) {
        EXPECT_TRUE(parent.isRoot());
        inserted.emplace_back(first, last);
    });
    q.selectionChanged.connect([&](const ModelSelection& s, const Model*) {
        EXPECT_TRUE(s.isEmpty());
        ++resets;
    });
    q.addUnit(Unit(u"Metre", u"m", 1, 0));
    q.addUnit(Unit(u"Kilometre", u"km", 0.001, 0));
    q.addUnit(Unit(u"Nothing", u"", 1, 0));
    EXPECT_EQ(q.units[1].id.toString(), u"distance:km");
    // A unit without a key keeps an empty reference.
    EXPECT_EQ(q.units[2].id.toString(), u"");
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(resets, 3);

    std::vector<int> removed;
    q.rowsRemoved.connect([&](const ModelIndex&, int first, int) { removed.push_back(first); });
    q.removeUnitAt(7);
    EXPECT_TRUE(q.removeUnit(Unit(u"x", u"km", 1, 0)));
    EXPECT_FALSE(q.removeUnit(Unit(u"x", u"km", 1, 0)));
    EXPECT_EQ(removed, std::vector<int>{1});
    EXPECT_EQ(q.units.size(), 2u);
}

TEST(UnitQuantityTest, ModelTextsIconsAndFlags)
{
    UnitQuantity q(u"speed", u"Speed");
    q.addUnit(Unit(u"Kilometres / Hour", u"km/h", 3.6, 0));
    Unit user(u"Furlongs / Fortnight", u"fur/ftn", 6012.88, 0);
    user.userDefined = true;
    q.addUnit(user);
    const ModelIndex first(0, 0);
    EXPECT_EQ(q.rowCount(ModelIndex::invalid()), 2);
    EXPECT_EQ(q.rowCount(first), 0);
    EXPECT_EQ(q.text(first, 5), u"Kilometres / Hour [km/h]");
    EXPECT_EQ(q.text(first, 6), u"speed:km/h");
    EXPECT_EQ(q.text(first, 17), u"km/h");
    EXPECT_EQ(q.text(first, 4), u"");
    EXPECT_EQ(q.text(ModelIndex(2, 0), 5), u"");
    EXPECT_EQ(q.flags(ModelIndex(9, 0)), 5u);

    auto iconName = [&](int row) {
        const Variant icon = q.value(ModelIndex(row, 0), UnitQuantity::kIconRole);
        EXPECT_EQ(icon.type(), Variant::TypeIconRef);
        return dynamic_cast<const UnitIconReference&>(*icon.object()).resourceName();
    };
    EXPECT_EQ(iconName(0), u"units.png");
    EXPECT_EQ(iconName(1), u"units-user.png");
    // One icon reference for the life of the process.
    EXPECT_EQ(q.value(first, 10).object().get(), q.value(first, 10).object().get());
    EXPECT_TRUE(q.value(first, 5).isNull());
    EXPECT_TRUE(q.value(ModelIndex(5, 0), 10).isNull());
}

TEST(UnitQuantityTest, LookupsByKeySymbolAliasAndName)
{
    UnitQuantity q(u"speed", u"Speed");
    q.addUnit(Unit(u"Metres / Second", u"m/s", 1, 0));
    q.addUnit(Unit(u"Kilometres / Hour", u"km/h", 3.6, 0).withAliases({u"kph", u"KPH"}));
    q.addUnit(Unit(u"Odd", u"kph", u"odd", 2, 0));
    EXPECT_EQ(q.findUnitById(UnitID(String(u"other:km/h")))->name, u"Kilometres / Hour");
    // The symbol wins over an alias that comes earlier in the list.
    EXPECT_EQ(q.findUnitBySymbol(UnitID(String(u"kph")))->id.mainPart, u"odd");
    EXPECT_EQ(q.findUnitBySymbol(UnitID(String(u"KPH")))->id.mainPart, u"km/h");
    EXPECT_EQ(q.findUnitByName(UnitID(String(u"Odd")))->id.mainPart, u"odd");
    EXPECT_EQ(q.findUnit(UnitID(String(u"Metres / Second")))->id.mainPart, u"m/s");
    EXPECT_EQ(q.findUnit(UnitID(String(u"KM/H"))), nullptr);
}

TEST(UnitQuantityTest, RootUnitPrefersBuiltInCandidates)
{
    UnitQuantity q(u"q", u"");
    Unit userRoot(u"User Root", u"u", 1, 0);
    userRoot.userDefined = true;
    q.addUnit(Unit(u"Double", u"d", 2, 0));
    q.addUnit(userRoot);
    q.addUnit(Unit(u"Root", u"r", 1, 0));
    q.addUnit(Unit(u"Root 2", u"r2", 1, 0));
    EXPECT_EQ(q.rootUnit()->id.mainPart, u"r");
    UnitQuantity none(u"none", u"");
    none.addUnit(Unit(u"Offset", u"o", 1, 5));
    EXPECT_EQ(none.rootUnit(), nullptr);
}

// --- the unit graph ---

namespace {

// m (root), km, and user units: hm = 100 m defined through km, half = 0.5 m
// against the root, quarter defined through half.
UnitQuantity chainQuantity()
{
    UnitQuantity q(u"distance", u"Distance");
    q.addUnit(Unit(u"Metre", u"m", 1, 0));
    q.addUnit(Unit(u"Kilometre", u"km", 0.001, 0));
    q.addUnit(relativeUnit(u"hm", u"km", 10));
    Unit half(u"Half Metre", u"half", 2, 0);
    half.userDefined = true;
    q.addUnit(half);
    q.addUnit(relativeUnit(u"quarter", u"half", 2));
    return q;
}

} // namespace

TEST(UnitGraphTest, BuildsTheTreeAlongRelLinks)
{
    const UnitQuantity q = chainQuantity();
    const UnitGraph graph(q);
    const auto& nodes = graph.nodes();
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(graph.root(), 0);
    EXPECT_EQ(nodes[0].parent, 0);
    EXPECT_EQ(nodes[2].parent, 1);
    EXPECT_EQ(nodes[4].parent, 3);
    // Children are linked at the front: the last added comes first.
    EXPECT_EQ(nodes[0].firstChild, 3);
    EXPECT_EQ(nodes[3].nextSibling, 1);
    EXPECT_EQ(nodes[1].nextSibling, UnitGraph::kNone);
}

TEST(UnitGraphTest, ConvertsThroughRelChains)
{
    const UnitQuantity q = chainQuantity();
    auto unitOf = [&](const char16_t* key) -> const Unit& { return *q.findUnitById(UnitID(String(key))); };
    struct Case {
        const char16_t* from;
        const char16_t* to;
        double value;
        double expected;
    };
    const Case cases[] = {
        {u"m", u"hm", 250, 2.5},
        {u"hm", u"m", 2.5, 250},
        {u"quarter", u"m", 8, 2},
        {u"m", u"quarter", 2, 8},
        {u"quarter", u"hm", 400, 1},
        {u"km", u"half", 1, 2000},
        {u"half", u"half", 3, 3},
    };
    for (const Case& c : cases) {
        LinearConversion conversion;
        ASSERT_TRUE(q.conversion(unitOf(c.from), unitOf(c.to), conversion)) << toUtf8(String(c.from));
        EXPECT_NEAR(conversion.apply(c.value), c.expected, 1e-9) << toUtf8(String(c.from)) << " -> "
                                                                  << toUtf8(String(c.to));
    }
    // A unit record that is not the quantity's own is not in the graph.
    UnitGraph graph(q);
    LinearConversion conversion;
    const Unit stranger = unitOf(u"hm");
    EXPECT_FALSE(graph.conversion(stranger, unitOf(u"m"), conversion));
}

TEST(UnitGraphTest, OffsetsAlongTheChain)
{
    UnitQuantity q(u"temperature", u"Temperature");
    q.addUnit(Unit(u"Celsius", u"C", 1, 0));
    q.addUnit(Unit(u"Fahrenheit", u"F", 1.8, 32));
    // Rankine: Fahrenheit + 459.67.
    q.addUnit(relativeUnit(u"R", u"F", 1, 459.67));
    LinearConversion conversion;
    ASSERT_TRUE(q.conversion(*q.findUnitById(UnitID(String(u"C"))), *q.findUnitById(UnitID(String(u"R"))), conversion));
    EXPECT_NEAR(conversion.apply(100), 671.67, 1e-9);
    ASSERT_TRUE(q.conversion(*q.findUnitById(UnitID(String(u"R"))), *q.findUnitById(UnitID(String(u"C"))), conversion));
    EXPECT_NEAR(conversion.apply(491.67), 0, 1e-9);
}

TEST(UnitGraphTest, Errors)
{
    UnitQuantity rootless(u"q", u"");
    rootless.addUnit(Unit(u"Offset", u"o", 1, 5));
    EXPECT_EQ(exceptionText([&] { UnitGraph g(rootless); }),
              u"UnitGraph: Root (identity scaled) unit not defined for quantity 'q' (\"q\")");

    UnitQuantity dangling(u"distance", u"Distance");
    dangling.addUnit(Unit(u"Metre", u"m", 1, 0));
    dangling.addUnit(relativeUnit(u"x", u"nowhere", 2));
    EXPECT_EQ(exceptionText([&] { UnitGraph g(dangling); }),
              u"UnitGraph: Relative unit 'distance:nowhere' not found for quantity 'distance' (\"Distance\")");
    LinearConversion conversion;
    EXPECT_THROW(dangling.conversion(dangling.units[0], dangling.units[1], conversion), Exception);

    // Two units that name each other, away from the root.
    UnitQuantity loop(u"distance", u"Distance");
    loop.addUnit(Unit(u"Metre", u"m", 1, 0));
    loop.addUnit(relativeUnit(u"a", u"b", 2));
    loop.addUnit(relativeUnit(u"b", u"a", 2));
    EXPECT_EQ(exceptionText([&] { loop.conversion(loop.units[1], loop.units[0], conversion); }),
              u"UnitGraph::pathConversion: Infinite loop detected converting distance:a to distance:m");
}

// --- completing factors ---

TEST(UnitQuantityTest, CompleteFactorsDerivesMissingMappings)
{
    UnitQuantity q(u"distance", u"Distance");
    // The root as a document gives it: no relative factor.
    Unit root(u"Metre", u"m", 1, 0);
    root.relM = 0;
    root.userDefined = true;
    q.addUnit(root);
    Unit km(u"Kilometre", u"km", 0.001, 0);
    km.relM = 0;
    q.addUnit(km);
    // Defined before its reference unit is complete.
    q.addUnit(relativeUnit(u"quarter", u"half", 2));
    q.addUnit(relativeUnit(u"half", u"", 2));
    q.addUnit(relativeUnit(u"lost", u"nowhere", 2));
    EXPECT_TRUE(q.completeFactors());
    EXPECT_EQ(q.units[0].relScaling(), (LinearConversion{1, 0}));
    EXPECT_EQ(q.units[1].relM, 0.001);
    EXPECT_EQ(q.units[3].m, 2.0);
    EXPECT_EQ(q.units[2].m, 4.0);
    EXPECT_EQ(q.units[4].m, 0.0);
    // Nothing left to complete.
    UnitQuantity done(u"d", u"");
    done.addUnit(Unit(u"One", u"one", 1, 0));
    EXPECT_FALSE(done.completeFactors());
    UnitQuantity rootless(u"r", u"");
    rootless.addUnit(relativeUnit(u"x", u"", 2));
    EXPECT_FALSE(rootless.completeFactors());
}

// --- the built-in table ---

TEST(BuiltInUnitsTest, TableShape)
{
    const UnitsModel& table = UnitsModel::builtIn();
    ASSERT_EQ(table.rowCount(), 35);
    std::size_t units = 0;
    for (const auto& q : table.quantities()) {
        units += q->units.size();
        // The first unit of every quantity is its root.
        ASSERT_FALSE(q->units.empty());
        EXPECT_EQ(q->rootUnit(), &q->units[0]) << toUtf8(q->id);
        for (const Unit& unit : q->units) {
            EXPECT_FALSE(unit.userDefined);
            EXPECT_EQ(unit.relScaling(), unit.scaling());
            if (!unit.id.mainPart.empty()) {
                EXPECT_EQ(unit.id.prefix, q->id);
            }
        }
    }
    EXPECT_EQ(units, 221u);
    EXPECT_EQ(table.quantityAt(0).id, u"unitless");
    EXPECT_EQ(table.quantityAt(34).id, u"volume_flow");
    EXPECT_EQ(&UnitsModel::builtIn(), &table);
    const Unit* ohm = table.findUnit(UnitID(String(u"resistance:ohm")));
    ASSERT_NE(ohm, nullptr);
    EXPECT_EQ(ohm->unit, u"\u2126");
    EXPECT_EQ(table.resolveUnit(UnitID(String(u"speed:kph")))->id.toString(), u"speed:km/h");
}

TEST(BuiltInUnitsTest, ConversionsOverTheTable)
{
    const UnitsModel& table = UnitsModel::builtIn();
    EXPECT_DOUBLE_EQ(convert(table, u"temperature", u"C", u"F", 100), 212);
    EXPECT_DOUBLE_EQ(convert(table, u"temperature", u"F", u"K", 212), (212 - 32) / 1.8 + 273.15);
    EXPECT_DOUBLE_EQ(convert(table, u"temperature", u"K", u"C", 273.15), 0);
    EXPECT_DOUBLE_EQ(convert(table, u"distance", u"km", u"m", 1.5), 1500);
    EXPECT_DOUBLE_EQ(convert(table, u"distance", u"m", u"m", 7), 7);
    EXPECT_NEAR(convert(table, u"speed", u"km/h", u"mph", 100), 62.1371192, 1e-6);
    // By symbol and by name inside the quantity.
    EXPECT_NEAR(convert(table, u"pressure", u"Bar", u"psi", 1), 14.5037738, 1e-6);
    EXPECT_NEAR(convert(table, u"far", u"phi", u"FAR Gasoline", 1), 1 / 14.7, 1e-12);
    LinearConversion conversion;
    EXPECT_FALSE(table.conversion(u"distance", UnitID(String(u"m")), UnitID(String(u"parsec")), conversion));
    EXPECT_FALSE(table.conversion(u"length", UnitID(String(u"m")), UnitID(String(u"km")), conversion));
}

TEST(UnitsModelLookupTest, FindResolveAndNormalise)
{
    const UnitsModel& table = UnitsModel::builtIn();
    // Hz without a quantity: the first quantity in row order that has it.
    EXPECT_EQ(table.resolveUnit(UnitID(String(u"Hz")))->id.toString(), u"angular_speed:Hz");
    // A symbol or alias inside the quantity is found as resolveUnit finds it.
    ASSERT_NE(table.findUnit(UnitID(String(u"speed:kph"))), nullptr);
    EXPECT_EQ(table.findUnit(UnitID(String(u"speed:kph"))), table.resolveUnit(UnitID(String(u"speed:kph"))));
    EXPECT_EQ(table.findUnit(UnitID(String(u"speed:mph")))->name, u"Miles / Hour");
    EXPECT_EQ(table.findUnit(UnitID(String(u"Knots")))->id.toString(), u"speed:kt");
    EXPECT_EQ(table.findUnit(UnitID(String(u"nowhere:m"))), nullptr);
    // The empty reference is the unitless unit.
    const Unit* unitless = table.findUnit(UnitID());
    ASSERT_NE(unitless, nullptr);
    EXPECT_EQ(unitless->name, u"Unitless");

    UnitID kph(u"kph", u"");
    kph.suffix = u"s";
    EXPECT_TRUE(table.normalise(kph));
    EXPECT_EQ(kph.toString(), u"speed:km/h:s");
    UnitID unknown(String(u"parsec"));
    EXPECT_FALSE(table.normalise(unknown));
    EXPECT_EQ(unknown.toString(), u"parsec");
    EXPECT_EQ(table.normalised(UnitID(String(u"\u00b0F"))).toString(), u"temperature:F");
    EXPECT_EQ(table.normalised(UnitID(String(u"x:parsec:1"))).toString(), u"x:parsec:1");

    EXPECT_EQ(table.unitSymbol(UnitID(String(u"temperature:C"))), u"\u00b0C");
    EXPECT_EQ(table.unitSymbol(UnitID(String(u"parsec"))), u"parsec");

    std::vector<String> quantities;
    table.quantitiesOf(UnitID(String(u"Hz")), quantities);
    EXPECT_EQ(quantities, (std::vector<String>{u"angular_speed", u"frequency", u"heart_rate", u"respiratory_rate"}));
    table.quantitiesOf(UnitID(String(u"speed:whatever")), quantities);
    EXPECT_EQ(quantities, std::vector<String>{u"speed"});
}

TEST(UnitsModelLookupTest, Compatibility)
{
    const UnitsModel& table = UnitsModel::builtIn();
    LinearConversion conversion;
    EXPECT_TRUE(table.isCompatible(UnitID(String(u"speed:m/s")), UnitID(String(u"speed:km/h")), conversion));
    EXPECT_DOUBLE_EQ(conversion.apply(10), 36);
    EXPECT_FALSE(table.isCompatible(UnitID(String(u"speed:m/s")), UnitID(String(u"distance:m")), conversion));
    // No quantity has an empty id.
    EXPECT_FALSE(table.isCompatible(UnitID(String(u"m")), UnitID(String(u"km")), conversion));
}

// --- the unit system ---

namespace {

UnitsModel userUnits()
{
    UnitsModel user;
    UnitQuantity& distance = user.addQuantity(u"distance", u"Distance");
    distance.addUnit(relativeUnit(u"furlong", u"mi", 8));
    UnitQuantity& beans = user.addQuantity(u"beans", u"Beans");
    Unit bean(u"Bean", u"bean", 1, 0);
    bean.relM = 0;
    bean.userDefined = true;
    beans.addUnit(bean);
    beans.addUnit(relativeUnit(u"sack", u"bean", 0.001));
    UnitQuantity& rootless = user.addQuantity(u"rootless", u"");
    rootless.addUnit(relativeUnit(u"x", u"", 2));
    return user;
}

} // namespace

TEST(UnitSystemTest, StartsFromTheBuiltInTable)
{
    auto system = UnitSystem::create();
    EXPECT_EQ(system->predefined().rowCount(), 35);
    EXPECT_EQ(system->active().rowCount(), 35);
    EXPECT_EQ(system->user().rowCount(), 0);
    EXPECT_NE(&system->active().quantityAt(0), &UnitsModel::builtIn().quantityAt(0));
}

TEST(UnitSystemTest, SetUserUnitsMergesCompletesAndNotifies)
{
    auto system = UnitSystem::create();
    int changes = 0;
    system->changed.connect([&] { ++changes; });
    system->setUserUnits(userUnits());
    EXPECT_EQ(changes, 1);
    const UnitsModel& active = system->active();
    // Merged into the predefined quantity, a new one appended, the rootless one dropped.
    EXPECT_EQ(active.rowCount(), 36);
    EXPECT_EQ(active.quantityAt(35).id, u"beans");
    EXPECT_EQ(active.findQuantity(u"rootless"), nullptr);
    const UnitQuantity* distance = active.findQuantity(u"distance");
    EXPECT_EQ(distance->units.back().id.toString(), u"distance:furlong");
    EXPECT_NEAR(convert(active, u"distance", u"mi", u"furlong", 1), 8, 1e-9);
    EXPECT_NEAR(convert(active, u"distance", u"furlong", u"m", 1), 201.168, 1e-3);
    EXPECT_NEAR(convert(active, u"beans", u"bean", u"sack", 2000), 2, 1e-12);
    // Factors computed in the merged table reach the user's table.
    const Unit* furlong = system->user().findQuantity(u"distance")->findUnitById(UnitID(String(u"furlong")));
    EXPECT_NEAR(furlong->m, 0.000621371192 * 8, 1e-12);
    EXPECT_EQ(system->user().findQuantity(u"beans")->units[1].m, 0.001);
    EXPECT_EQ(system->predefined().rowCount(), 35);
}

TEST(UnitSystemTest, OverrideReplacesTheQuantity)
{
    auto system = UnitSystem::create();
    UnitsModel user;
    UnitQuantity& speed = user.addQuantity(u"speed", u"My Speed");
    speed.override = true;
    speed.addUnit(Unit(u"Knots", u"kt", 1, 0));
    system->setUserUnits(std::move(user));
    const UnitQuantity* active = system->active().findQuantity(u"speed");
    EXPECT_EQ(active->name, u"My Speed");
    EXPECT_EQ(active->units.size(), 1u);
    EXPECT_EQ(system->active().quantityIndex(u"speed"), 34);
}

TEST(UnitSystemTest, DuplicateKeysAppendAndLookupsKeepThePredefinedUnit)
{
    auto system = UnitSystem::create();
    UnitsModel user;
    Unit km(u"My Kilometre", u"km", 0.002, 0);
    km.userDefined = true;
    user.addQuantity(u"distance", u"").addUnit(km);
    system->setUserUnits(std::move(user));
    const UnitQuantity* distance = system->active().findQuantity(u"distance");
    EXPECT_EQ(distance->units.size(), 10u);
    EXPECT_EQ(distance->findUnitById(UnitID(String(u"km")))->name, u"Kilometre");
}

TEST(UnitSystemTest, GraphErrorsLeaveTheSystemAlone)
{
    auto system = UnitSystem::create();
    system->setUserUnits(userUnits());
    int changes = 0;
    system->changed.connect([&] { ++changes; });
    UnitsModel broken;
    broken.addQuantity(u"distance", u"").addUnit(relativeUnit(u"y", u"nowhere", 2));
    EXPECT_THROW(system->setUserUnits(std::move(broken)), Exception);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(system->active().rowCount(), 36);
    EXPECT_EQ(system->user().rowCount(), 3);
}

TEST(UnitSystemTest, AddPredefinedQuantity)
{
    auto system = UnitSystem::create();
    UnitQuantity boost(u"boost", u"Boost");
    boost.addUnit(Unit(u"Bar", u"bar", 1, 0));
    UnitQuantity& added = system->addPredefinedQuantity(boost);
    EXPECT_EQ(&added, &system->predefined().quantityAt(35));
    EXPECT_EQ(system->active().findQuantity(u"boost"), nullptr);
    EXPECT_EQ(exceptionText([&] { system->addPredefinedQuantity(boost); }),
              u"Can't add predefined quantity (boost) - a default quantity of that type already exists.");
    system->setUserUnits(UnitsModel());
    EXPECT_NE(system->active().findQuantity(u"boost"), nullptr);
}

TEST(UnitSystemTest, CopiesAreDeepAndShareTheSlots)
{
    auto system = UnitSystem::create();
    system->setUserUnits(userUnits());
    int changes = 0;
    system->changed.connect([&] { ++changes; });
    auto copy = makeUnitSystemCopy(*system);
    EXPECT_EQ(copy->active().rowCount(), 36);
    EXPECT_EQ(copy->user().rowCount(), 3);
    EXPECT_NE(&copy->active().quantityAt(0), &system->active().quantityAt(0));
    copy->setUserUnits(UnitsModel());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy->active().rowCount(), 35);
    EXPECT_EQ(system->active().rowCount(), 36);
    auto clone = UnitSystem::clone(*copy);
    EXPECT_EQ(clone->active().rowCount(), 35);
}

namespace {

// Copies and assignments alike: the target calls the slots the source had
// then, and connections made on either side afterwards stay with that side.
TEST(UnitSystemTest, ACopysSignalIsItsOwn)
{
    enum class Way { CopyConstruct, Assign, Clone };
    for (const Way way : {Way::CopyConstruct, Way::Assign, Way::Clone}) {
        SCOPED_TRACE(static_cast<int>(way));
        UnitSystem original;
        int early = 0;
        int onOriginal = 0;
        int onCopy = 0;
        original.changed.connect([&] { ++early; });
        std::shared_ptr<UnitSystem> copy;
        if (way == Way::CopyConstruct) {
            copy = std::make_shared<UnitSystem>(original);
        } else if (way == Way::Assign) {
            copy = UnitSystem::create();
            copy->setUserUnits(userUnits());
            *copy = original;
        } else {
            copy = UnitSystem::clone(original);
        }
        EXPECT_EQ(early, 0);
        original.changed.connect([&] { ++onOriginal; });
        copy->changed.connect([&] { ++onCopy; });

        copy->setUserUnits(UnitsModel());
        EXPECT_EQ(early, 1);
        EXPECT_EQ(onOriginal, 0);
        EXPECT_EQ(onCopy, 1);

        original.setUserUnits(UnitsModel());
        EXPECT_EQ(early, 2);
        EXPECT_EQ(onOriginal, 1);
        EXPECT_EQ(onCopy, 1);
    }
}

TEST(UnitSystemTest, AssignmentCopiesTheTablesDeeply)
{
    auto source = UnitSystem::create();
    source->setUserUnits(userUnits());
    UnitSystem target;
    target = *source;
    EXPECT_EQ(target.active().rowCount(), source->active().rowCount());
    EXPECT_EQ(target.predefined().rowCount(), source->predefined().rowCount());
    EXPECT_EQ(target.user().rowCount(), 3);
    EXPECT_NE(&target.active().quantityAt(0), &source->active().quantityAt(0));
    EXPECT_EQ(target.active().quantityAt(0).id, source->active().quantityAt(0).id);
    source->setUserUnits(UnitsModel());
    EXPECT_EQ(target.user().rowCount(), 3);
    const UnitSystem& self = target;
    target = self;
    EXPECT_EQ(target.user().rowCount(), 3);
}

} // namespace
