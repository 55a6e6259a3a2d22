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
        // Written out, otherwise abbreviated or capitalised.
        {u"sec", "time:s", "time", "s"},
        {u"seconds", "time:s", "time", "s"},
        {u"msec", "time:ms", "time", "ms"},
        {u"hr", "time:h", "time", "h"},
        {u"kWh", "energy:kW.h", "energy", "kW.h"},
        {u"Wh", "energy:W.h", "energy", "W.h"},
        {u"kOhm", "resistance:kohm", "resistance", "kohm"},
        {u"MOhm", "resistance:Mohm", "resistance", "Mohm"},
        {u"Psi", "pressure:psi", "pressure", "psi"},
        {u"PSI", "pressure:psi", "pressure", "psi"},
        {u"volts", "voltage:V", "voltage", "V"},
        {u"Amps", "current:A", "current", "A"},
        {u"watts", "power:W", "power", "W"},
        {u"meter", "distance:m", "distance", "m"},
        {u"percent", "fraction:%", "fraction", "%"},
        {u"Kph", "speed:km/h", "speed", "km/h"},
        {u"m/sec", "speed:m/s", "speed", "m/s"},
        {u"deg/sec", "angular_speed:deg/s", "angular_speed", "deg/s"},
        // Texts the table reads as the unit meant take its quantity too,
        // so that the quantity's unit preference reaches the channel.
        {u"rpm", "angular_speed:rpm", "angular_speed", "rpm"},
        {u"RPM", "angular_speed:rpm", "angular_speed", "rpm"},
        {u"km/h", "speed:km/h", "speed", "km/h"},
        {u" km/h ", "speed:km/h", "speed", "km/h"},
        {u"kph", "speed:km/h", "speed", "km/h"},
        {u"KPH", "speed:km/h", "speed", "km/h"},
        {u"mph", "speed:mph", "speed", "mph"},
        {u"knots", "speed:kt", "speed", "kt"},
        {u"G", "acceleration:G", "acceleration", "G"},
        {u"%", "fraction:%", "fraction", "%"},
        {u"\u00b0C", "temperature:C", "temperature", "C"},
        {u"C", "temperature:C", "temperature", "C"},
        {u"mbar", "pressure:mbar", "pressure", "mbar"},
        {u"Millibar", "pressure:mbar", "pressure", "mbar"},
        {u"V", "voltage:V", "voltage", "V"},
        {u"m", "distance:m", "distance", "m"},
        {u"ms", "time:ms", "time", "ms"},
        // A pressure is absolute unless the text says gauge.
        {u"kPa", "pressure:kPa", "pressure", "kPa"},
        {u"bar", "pressure:bar", "pressure", "bar"},
        {u"kPaG", "pressure_gauge:kPa(g)", "pressure_gauge", "kPa(g)"},
        {u"psig", "pressure_gauge:psi(g)", "pressure_gauge", "psi(g)"},
        {u"barg", "pressure_gauge:bar(g)", "pressure_gauge", "bar(g)"},
        {u"kPa(g)", "pressure_gauge:kPa(g)", "pressure_gauge", "kPa(g)"},
        // Hertz of every quantity that has one: a signal's is a frequency.
        {u"Hz", "frequency:Hz", "frequency", "Hz"},
        // Another case, where no other unit differs from it by case alone.
        {u"lambda", "afr:LA", "afr", "LA"},
        {u"KPA", "pressure:kPa", "pressure", "kPa"},
        {u"KiloPascal", "pressure:kPa", "pressure", "kPa"},
        {u"KPa", "pressure:kPa", "pressure", "kPa"},
        {u"VOLT", "voltage:V", "voltage", "V"},
        {u"kw", "power:kW", "power", "kW"},
        // Blanks around a slash.
        {u"km / h", "speed:km/h", "speed", "km/h"},
        {u"deg / s", "angular_speed:deg/s", "angular_speed", "deg/s"},
        {u"Degrees C", "temperature:C", "temperature", "C"},
        {u"DegC", "temperature:C", "temperature", "C"},
        // No unit: written as the table reads it.
        {u"Unitless", "Unitless", "", ""},
        {u"unitless", "Unitless", "", ""},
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

// "Deg" and "Degrees" are an angle's degrees on a signal whose name says it
// is an angle, and stay as written on any other (a set temperature).
TEST(CanSignalUnits, DegreesAreAnAngleOnASignalThatIsOne)
{
    struct Case {
        const char16_t* written;
        const char16_t* signal;
        bool angle;
    };
    const Case cases[] = {
        {u"Deg", u"SAS_Angle", true},        {u"Deg", u"CR_Mdps_StrAng", true},
        {u"DEG", u"STR_WHL_ANGLE", true},    {u"Deg", u"IFSref_VehLftAngl1Val", true},
        {u"Degrees", u"VehHead_An_Est", true}, {u"degrees", u"GPS_Heading", true},
        {u"Degrees", u"SteeringPosition", true}, {u"degree", u"TrlrHitchYaw_Actl", true},
        {u"Deg", u"Driver_Set_Temp", false}, {u"Degrees", u"Coolant", false},
        {u"Deg", u"Range", false},           {u"Deg", u"Change_Request", false},
        {u"Deg", u"", false},
    };
    const zarn::units::UnitsModel& table = zarn::units::UnitsModel::builtIn();
    const CanSignalUnits units(table);
    for (const Case& c : cases) {
        SCOPED_TRACE(unitText(zarn::String(c.written)) + " on " + unitText(zarn::String(c.signal)));
        const CanSignalUnits::Units got = units.resolve(zarn::String(c.written), zarn::String(c.signal));
        EXPECT_EQ(got.known, c.angle);
        EXPECT_EQ(unitText(got.text), c.angle ? "angle:deg" : unitText(zarn::String(c.written)));
    }
}

TEST(CanSignalUnits, AnUnknownTextIsKeptAsWrittenAndNeverAnotherQuantitysUnit)
{
    const zarn::units::UnitsModel& builtIn = zarn::units::UnitsModel::builtIn();
    // No unit of the table holds a charge.
    // A milli-unit in the wrong case would read as a mega-unit: "m" and "M"
    // are never taken for each other.
    for (const char16_t* written : {u"SED", u"nM", u"Unit_PerCent", u"Ah", u"mOhm", u"MBAR", u"mV/mS", u"hPa"}) {
        SCOPED_TRACE(unitText(zarn::String(written)));
        const CanSignalUnits::Units got = CanSignalUnits(builtIn).resolve(zarn::String(written));
        EXPECT_FALSE(got.known);
        EXPECT_EQ(got.text, zarn::String(written));
        EXPECT_EQ(builtIn.findUnit(zarn::units::UnitID(got.text)), nullptr);
    }
    // A text without a main part names no unit, not the one without a key.
    for (const char16_t* written : {u":", u"x:", u": :km/: :"}) {
        SCOPED_TRACE(unitText(zarn::String(written)));
        const CanSignalUnits::Units got = CanSignalUnits(builtIn).resolve(zarn::String(written));
        EXPECT_FALSE(got.known);
        EXPECT_EQ(got.text, zarn::String(written));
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
