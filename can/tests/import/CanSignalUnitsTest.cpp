// What a CAN database's unit text becomes on a signal: the text form the
// channel stores, and the unit the setup then reads from it.

#include <can/import/CanSignalUnits.h>

#include "zarn/units/UnitID.h"
#include "zarn/units/UnitsModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using can::CanSignalUnits;

std::string unitText(const zarn::String& text) { return zarn::toUtf8(text); }

TEST(CanSignalUnits, UnitTextsTakeTheUnitASignalMeans)
{
    struct Case {
        const char16_t* written;
        std::string stored;
        // The unit the setup reads from what is stored: quantity and key;
        // empty for no unit.
        std::string quantity;
        std::string key;
    };
    const Case cases[] = {
        // Read bare, these would be grams and milligrams.
        {u"g", "acceleration:G", "acceleration", "G"},
        {u"mg", "acceleration:mG", "acceleration", "mG"},
        // Read bare, these would be no unit at all.
        {u"R/min", "angular_speed:rpm", "angular_speed", "rpm"},
        {u"r/min", "angular_speed:rpm", "angular_speed", "rpm"},
        {u"U/min", "angular_speed:rpm", "angular_speed", "rpm"},
        {u"1/min", "angular_speed:rpm", "angular_speed", "rpm"},
        {u"Rpm", "angular_speed:rpm", "angular_speed", "rpm"},
        {u"m/s^2", "acceleration:m/s/s", "acceleration", "m/s/s"},
        {u"Nm", "torque:N.m", "torque", "N.m"},
        {u"degC", "temperature:C", "temperature", "C"},
        {u"Cel", "temperature:C", "temperature", "C"},
        // Texts that already read as the unit meant stay as written.
        {u"rpm", "rpm", "angular_speed", "rpm"},
        {u"RPM", "RPM", "angular_speed", "rpm"},
        {u"km/h", "km/h", "speed", "km/h"},
        {u" km/h ", "km/h", "speed", "km/h"},
        {u"G", "G", "acceleration", "G"},
        {u"%", "%", "fraction", "%"},
        {u"\u00b0C", "\u00b0C", "temperature", "C"},
    };
    const zarn::units::UnitsModel& table = zarn::units::UnitsModel::builtIn();
    const CanSignalUnits units(table);
    for (const Case& c : cases) {
        SCOPED_TRACE(unitText(zarn::String(c.written)));
        const CanSignalUnits::Units got = units.resolve(zarn::String(c.written));
        EXPECT_TRUE(got.known);
        EXPECT_EQ(unitText(got.text), c.stored);
        const zarn::units::Unit* unit = table.findUnit(zarn::units::UnitID(got.text));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unitText(unit->id.prefix), c.quantity);
        EXPECT_EQ(unitText(unit->id.mainPart), c.key);
    }
    EXPECT_TRUE(units.resolve(zarn::String()).known);
    EXPECT_TRUE(units.resolve(zarn::String(u"  ")).text.empty());
}

TEST(CanSignalUnits, AnUnknownTextIsKeptAsWrittenAndNeverAnotherQuantitysUnit)
{
    const zarn::units::UnitsModel& builtIn = zarn::units::UnitsModel::builtIn();
    for (const char16_t* written : {u"SED", u"nM", u"km / h", u"Unit_PerCent"}) {
        SCOPED_TRACE(unitText(zarn::String(written)));
        const CanSignalUnits::Units got = CanSignalUnits(builtIn).resolve(zarn::String(written));
        EXPECT_FALSE(got.known);
        EXPECT_EQ(got.text, zarn::String(written));
        EXPECT_EQ(builtIn.findUnit(zarn::units::UnitID(got.text)), nullptr);
    }
    // A unit table without accelerations: "g" is no acceleration there, and
    // still no mass.
    zarn::units::UnitsModel table;
    zarn::units::fillBuiltInUnits(table);
    table.eraseRow(table.quantityIndex(zarn::String(u"acceleration")));
    const CanSignalUnits::Units g = CanSignalUnits(table).resolve(zarn::String(u"g"));
    EXPECT_FALSE(g.known);
    EXPECT_EQ(unitText(g.text), "acceleration:G");
    EXPECT_EQ(table.findUnit(zarn::units::UnitID(g.text)), nullptr);
}

} // namespace
