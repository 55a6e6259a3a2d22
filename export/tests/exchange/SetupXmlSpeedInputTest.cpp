// The speed input over CAN signals in every speed unit, as a user sets it
// up: File > New, a DBC file imported, Setup > Speed / Odometer, and the same
// setup exported to XML and imported again. The speed the setup computes
// from a signal is the signal's speed, whichever of the two setups it is.

#include "ExchangeTestSupport.h"
#include "SetupComparison.h"

#include <can/import/ImportDbc.h>
#include <can/import/ImportDbcModel.h>
#include <can/import/UserTask.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/value/Variant.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace exchangetest;

// Kilometres per hour in one of each speed unit, as the units are defined
// (1 mile 1609.344 m, 1 knot 1852 m/h, 1 foot 0.3048 m); the units table
// gives some of its factors to nine places.
const std::map<std::string, double>& kmPerHourIn()
{
    static const std::map<std::string, double> table{
        {"km/h", 1.0},       {"m/s", 3.6},      {"km/s", 3600.0}, {"mph", 1.609344},
        {"mi/s", 5793.6384}, {"kt", 1.852},     {"ft/s", 1.09728},
    };
    return table;
}

// The unit's symbol, with or without the quantity in front of it.
std::string symbolOf(const zarn::units::UnitID& unit)
{
    return zarn::toUtf8(unit.mainPart);
}

struct SpeedCase {
    // The signal of speeds.dbc and the unit its database gives it.
    const char* signal;
    const char* unit;
    // The unit picked again for the signal in the program.
    bool picked;
};

class SetupXmlSpeedInputTest : public CheckedExchangeTest, public ::testing::WithParamInterface<SpeedCase> {
protected:
    void TearDown() override
    {
        built.reset();
        CheckedExchangeTest::TearDown();
    }
    // File > New of a VX34 and the speeds imported from the DBC file, on port 1.
    void buildWithSpeeds()
    {
        built = newSetup(4);
        built->setupCheckModel().runStartupChecks();
        can::ImportDbcModel database;
        database.load(zarn::fromUtf8(fixturePath("speeds.dbc")));
        can::ImportDbc import(database, 0, can::ImportDbc::ImportMode,
                              can::UserTask(zarn::String(u"Import CAN"), nullptr, built), {});
        import.run();
        built->flushChannelChanges();
    }
    // Setup > Speed / Odometer, "Speed Input" set to the signal.
    static void pickSpeedInput(SetupModel& setup, const char* signal)
    {
        channels::UnifiedChannel* speed = channelOf(setup, "Speed Input");
        channels::UnifiedChannel* source = channelOf(setup, signal);
        ASSERT_TRUE(speed && source) << signal;
        SetupUndoScope scope(setup, zarn::String(u"Change speed setup"));
        partOf(*speed).setSource(1, zarn::GuardedPtr<Channel>(source));
        scope.close();
        setup.flushChannelChanges();
    }
    static channels::UnifiedChannel* channelOf(SetupModel& setup, const char* name)
    {
        auto* model = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel());
        return model ? model->findByName(zarn::fromUtf8(name)) : nullptr;
    }
    // The speed input's value in km/h while the signal reads `value` in its
    // own unit: what arrives at its input (from the channel its input names,
    // a scaling step in front of it or the signal), through its own conversion.
    static double speedInputKmPerHour(SetupModel& setup, const char* signal, double value)
    {
        channels::UnifiedChannel* source = channelOf(setup, signal);
        channels::UnifiedChannel* speed = channelOf(setup, "Speed Input");
        if (!source || !speed)
            return -1.0;
        partOf(*source).setValue(zarn::Variant(value));
        SetupChannel& input = partOf(*speed);
        const zarn::RCPtr<SetupItem> head = input.item()->getReference(1);
        SetupChannel* arriving = head ? setup.channelOfItem(head).get() : nullptr;
        if (arriving == nullptr) {
            ADD_FAILURE() << "the speed input reads no channel";
            return -1.0;
        }
        const auto per = kmPerHourIn().find(symbolOf(speed->effectiveUnits()));
        if (per == kmPerHourIn().end()) {
            ADD_FAILURE() << "the speed input shows no speed unit: " << zarn::toUtf8(speed->effectiveUnits().toString());
            return -1.0;
        }
        return input.convert(arriving->value()).toDouble() * per->second;
    }
    // What reaches the odometer from the speed input, in km/h: the value
    // the channel its input names computes (its scaling step), in the
    // odometer's input units.
    static double odometerInputKmPerHour(SetupModel& setup)
    {
        channels::UnifiedChannel* odometer = channelOf(setup, "Odometer");
        if (!odometer)
            return -1.0;
        const zarn::RCPtr<SetupItem> head = partOf(*odometer).item()->getReference(1);
        SetupChannel* arriving = head ? setup.channelOfItem(head).get() : nullptr;
        const auto per = kmPerHourIn().find(symbolOf(odometer->inputUnits()));
        if (arriving == nullptr || per == kmPerHourIn().end()) {
            ADD_FAILURE() << "the odometer reads no speed: " << zarn::toUtf8(odometer->inputUnits().toString());
            return -1.0;
        }
        return arriving->value().toDouble() * per->second;
    }

    std::shared_ptr<SetupModel> built;
};

TEST_P(SetupXmlSpeedInputTest, SpeedInputReadsTheSignalsSpeed)
{
    const SpeedCase& c = GetParam();
    const double expected = 10.0 * kmPerHourIn().at(c.unit);
    buildWithSpeeds();
    channels::UnifiedChannel* signal = channelOf(*built, c.signal);
    ASSERT_TRUE(signal);
    // The import writes the unit with its quantity.
    ASSERT_EQ(zarn::toUtf8(signal->units().toString()), std::string("speed:") + c.unit);
    if (c.picked) {
        signal->setUnits(zarn::units::UnitID(zarn::fromUtf8(std::string("speed:") + c.unit)));
        built->flushChannelChanges();
        ASSERT_EQ(zarn::toUtf8(signal->units().toString()), std::string("speed:") + c.unit);
    }

    // Built in the program: the speed input takes the signal.
    pickSpeedInput(*built, c.signal);
    EXPECT_NEAR(speedInputKmPerHour(*built, c.signal, 10.0), expected, expected * 1e-8) << "built";
    EXPECT_NEAR(odometerInputKmPerHour(*built), expected, expected * 1e-8) << "built";

    // Exported with the speed input on the km/h signal, imported, and switched.
    pickSpeedInput(*built, "SPEED_KMH");
    const zarn::String path = at("speeds.xml");
    const SetupExchangeLog written = exportDisplaySetupXml(*built, path);
    EXPECT_TRUE(written.empty()) << ::testing::PrintToString(texts(written));
    auto [back, log] = importDisplaySetupXml(path);
    ASSERT_TRUE(back) << ::testing::PrintToString(texts(log));
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    pickSpeedInput(*back, c.signal);
    EXPECT_NEAR(speedInputKmPerHour(*back, c.signal, 10.0), expected, expected * 1e-8) << "imported";
    EXPECT_NEAR(odometerInputKmPerHour(*back), expected, expected * 1e-8) << "imported";

    // Earlier builds wrote the unit the speed input took from its signal, and
    // the import holds the speed input to it: a signal in another unit is
    // converted to it.
    std::string earlier = readText(zarn::toUtf8(path));
    const std::string speed = "<name>Speed Input</name>";
    const size_t at = earlier.find("<units_mode", earlier.find(speed));
    ASSERT_NE(at, std::string::npos);
    earlier.insert(at, "<input_units>km/h</input_units>");
    const SetupExchangeLog read = importText(earlier);
    ASSERT_TRUE(imported) << ::testing::PrintToString(texts(read));
    EXPECT_TRUE(read.empty()) << ::testing::PrintToString(texts(read));
    pickSpeedInput(*imported, c.signal);
    EXPECT_EQ(zarn::toUtf8(channelOf(*imported, "Speed Input")->effectiveUnits().toString()), "km/h");
    EXPECT_NEAR(speedInputKmPerHour(*imported, c.signal, 10.0), expected, expected * 1e-8) << "earlier document";
}

INSTANTIATE_TEST_SUITE_P(Units, SetupXmlSpeedInputTest,
                         ::testing::Values(SpeedCase{"SPEED_KMH", "km/h", false}, SpeedCase{"SPEED_MS", "m/s", false},
                                           SpeedCase{"SPEED_KMS", "km/s", false}, SpeedCase{"SPEED_MPH", "mph", false},
                                           SpeedCase{"SPEED_MIS", "mi/s", false}, SpeedCase{"SPEED_KT", "kt", false},
                                           SpeedCase{"SPEED_FTS", "ft/s", false}, SpeedCase{"SPEED_KMH", "km/h", true},
                                           SpeedCase{"SPEED_MS", "m/s", true}, SpeedCase{"SPEED_KMS", "km/s", true},
                                           SpeedCase{"SPEED_MPH", "mph", true}, SpeedCase{"SPEED_MIS", "mi/s", true},
                                           SpeedCase{"SPEED_KT", "kt", true}, SpeedCase{"SPEED_FTS", "ft/s", true}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                             return std::string(info.param.signal) + (info.param.picked ? "_Picked" : "");
                         });

// Export, import of that document, export again: the same document, and
// the same setup, item by item, each saved and opened again. The signals in
// units other than the speed preference come with their units channels,
// which keep the names the document gives them.
TEST_F(SetupXmlSpeedInputTest, DocumentOfTheSpeedsComesBackAsWritten)
{
    buildWithSpeeds();
    pickSpeedInput(*built, "SPEED_MS");
    const zarn::String first = at("first.xml");
    ASSERT_TRUE(exportDisplaySetupXml(*built, first).empty());
    auto [back, log] = importDisplaySetupXml(first);
    ASSERT_TRUE(back) << ::testing::PrintToString(texts(log));
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    const zarn::String again = at("again.xml");
    ASSERT_TRUE(exportDisplaySetupXml(*back, again).empty());
    EXPECT_SAME_DOCUMENT(readText(zarn::toUtf8(again)), readText(zarn::toUtf8(first)));
    const StoreDifference store = compareSavedStores(*built, *back, dir(), "speeds.vx34.zvs", true);
    EXPECT_TRUE(store.empty()) << store.describe();
    for (SetupModel* setup : {built.get(), back.get()}) {
        channels::UnifiedChannel* shown = channelOf(*setup, "SPEED_MS");
        ASSERT_TRUE(shown);
        EXPECT_EQ(zarn::toUtf8(partOf(*shown).name()), "SPEED_MS:Sensor");
    }
}

} // namespace
