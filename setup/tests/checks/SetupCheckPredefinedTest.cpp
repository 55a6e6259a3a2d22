// The predefined-channels check on small setups written with raw store
// calls and opened with the check registered, so that it runs while the
// setup initialises as it does in the program.

#include "CheckTestStore.h"

#include <setup/checks/SetupCheckModel.h>
#include <setup/checks/SetupCheckPredefined.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using zarn::RCPtr;

namespace {

// The item type of the setup below the root of the store. open() creates it by hand, since a raw
// session starts without one.
constexpr uint16_t kPredefTestSetupTid = 23;
// Message levels as the check list numbers them: 1 is an error and 3 an info.
constexpr int32_t kPredefTestError = 1;
constexpr int32_t kPredefTestInfo = 3;

using checktest::storeAppend;
using checktest::storeLink;
using checktest::storeSet;

void predefSetText(OP5_ITEM item, uint16_t vid, const char* text)
{
    EXPECT_EQ(OP5_setUtf8(item, vid, text), 0u);
}

// A bare output with only a name and a type. Semantic, units, sensor and the predefined mark are
// left out, so whatever the tests find of these later was added by the build step or by the check.
OP5_ITEM predefOutput(OP5_ITEM setup, const char* name)
{
    OP5_ITEM output = storeAppend(setup, TID_OUTPUT, name);
    storeSet<uint16_t>(output, VID_OUTPUT_TYPE, 1);
    return output;
}

// The first display type whose description passes.
uint16_t predefDisplay(const std::function<bool(const DisplayTypeInfo&)>& wanted)
{
    // Tries the type numbers in ascending order and returns the lowest match. A number that
    // setType does not take over into the description is skipped, and 0 means that no display
    // fits, which open() refuses.
    for (uint16_t type = 1; type < 64; ++type) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.type == type && wanted(info))
            return type;
    }
    return 0;
}

// Type 8 is left out because a missing GPS speed is an error there, which the speed cases test on
// their own. Text messages are required so that their removal adds no findings to the odometer
// tests.
uint16_t predefOdometerDisplay()
{
    return predefDisplay([](const DisplayTypeInfo& info) {
        return info.hasOdometer && info.type != 8 && info.hasTextMessage;
    });
}

struct PredefFinding {
    int level;
    std::string text;
    std::string at; // the VID_NAME of the located item, "" for none
    bool sticky;
    // Compares all four fields, so an expected list also fixes where a message points and whether
    // it is sticky.
    bool operator==(const PredefFinding&) const = default;
};

// Lets the test library print a finding in readable form when two lists differ. It has to stand in
// the namespace of the type to be found.
std::ostream& operator<<(std::ostream& out, const PredefFinding& f)
{
    return out << "{" << f.level << ", \"" << f.text << "\", at \"" << f.at << "\", sticky " << f.sticky << "}";
}

// Infos of this check are expected to be sticky: each reports a change made once while upgrading,
// which a later run has no cause to report again.
PredefFinding predefInfo(const std::string& text, const std::string& at = {})
{
    return {kPredefTestInfo, text, at, true};
}

// A text that the item does not supply reads as an empty string, so absent and empty texts look
// alike to the tests.
std::string predefText(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    item.getUtf16(vid, text);
    return zarn::toUtf8(zarn::String(text));
}

// Separates a value that is absent, which gives nullopt, from a stored 0.
std::optional<uint64_t> predefValue(const SetupItem& item, uint16_t vid)
{
    // Wide enough for the integer values the tests read and zeroed first, so that a shorter value
    // fills only the low bytes. A one-byte 1 thus reads as 1 on a machine that stores the low byte
    // first.
    uint64_t value = 0;
    if (!item.getValue(vid, &value, sizeof value))
        return std::nullopt;
    return value;
}

class SetupCheckPredefinedTest : public zarn::test::TempDirTest {
protected:
    SetupCheckPredefinedTest() : TempDirTest("check-predef") {}

    void TearDown() override
    {
        model.reset();
        // The registry is shared by the process. Left registered, the check would also run in
        // setups that later tests open.
        SetupCheckModel::unregisterCheck(SetupCheck::Predefined);
    }

    // Writes a setup with a raw session, saves it and opens the file as a model. The build
    // callback gets the setup item after its display type is set and adds the old or conflicting
    // content the test is about.
    void open(const std::function<void(OP5_ITEM)>& build, uint16_t displayType)
    {
        ASSERT_NE(displayType, 0);
        Opalite5::LegacySession session;
        OP5_ITEM setupItem = storeAppend(session.root(), kPredefTestSetupTid, nullptr);
        storeSet<uint16_t>(setupItem, VID_DISPLAY_TYPE, displayType);
        build(setupItem);
        const zarn::String file = at("predef.zvs");
        ASSERT_EQ(session.saveToFile(file), 0u);
        // Has to come before create(), because the check runs while the model initialises.
        // Registered later it would miss the upgrade the tests look at.
        SetupCheckPredefined::registerCheck();
        model = SetupModel::create(file);
        ASSERT_TRUE(model);
        setup = model->rootItem();
        ASSERT_TRUE(setup);
    }

    std::vector<PredefFinding> findings() const
    {
        std::vector<PredefFinding> out;
        // Only this check's messages: the store's own upgrades of a raw file report too.
        for (const auto& item : model->setupCheckModel().rows()) {
            if (dynamic_cast<const SetupCheckPredefined*>(item->algorithm()) == nullptr)
                continue;
            std::string name;
            // Gives null when the message has no location or points at something other than a
            // setup item. The name then stays empty, as it does for channels that were removed.
            if (SetupItem* node = item->location().nodeAs<SetupItem>())
                node->getUtf8(VID_NAME, name);
            out.push_back({item->level(), zarn::toUtf8(item->text()), name, item->isSticky()});
        }
        return out;
    }

    RCPtr<SetupItem> output(const char* name) const { return setup->findShallowUtf8(TID_OUTPUT, VID_NAME, name); }
    // The name of the item an output reads through reference 1. Empty when the output does not
    // exist or reads nothing, so tests that tell these apart look up the output as well.
    std::string sourceName(const char* name) const
    {
        const RCPtr<SetupItem> item = output(name);
        const RCPtr<SetupItem> source = item ? item->getReference(1) : RCPtr<SetupItem>();
        return source ? predefText(*source, VID_NAME) : std::string();
    }

    // A fresh check list runs the check once more; whether the store changed.
    bool secondRunChanges()
    {
        // The revision of the store shows any write, also one that puts back the same result.
        // Comparing it around a second run tests that the upgrade is finished after the first.
        const uint64_t before = model->proxy().revision();
        // Bound to the same setup but with a message list of its own, so the findings of the first
        // run stay as they were for the test.
        SetupCheckModel again(model.get());
        again.runStartupChecks();
        return model->proxy().revision() != before;
    }

    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
};

// The predefined outputs as the upgrade leaves them.
void expectUpgradedOutputs(const SetupItem& root, const std::string& speedSource)
{
    // The lookup is not a const method. The cast only gives access to it; nothing is written
    // through the reference.
    auto& writable = const_cast<SetupItem&>(root);
    const RCPtr<SetupItem> speed = writable.findShallowUtf8(TID_OUTPUT, VID_NAME, "Speed Input");
    const RCPtr<SetupItem> odometer = writable.findShallowUtf8(TID_OUTPUT, VID_NAME, "Odometer");
    const RCPtr<SetupItem> trip = writable.findShallowUtf8(TID_OUTPUT, VID_NAME, "Distance Trip");
    // Stops here if one of the three is missing, since everything below dereferences them.
    ASSERT_TRUE(speed && odometer && trip);
    for (const RCPtr<SetupItem>& item : {speed, odometer, trip})
        EXPECT_TRUE(item->isPredefined()) << predefText(*item, VID_NAME);
    EXPECT_EQ(predefText(*speed, VID_SEMANTIC), "speed");
    EXPECT_EQ(predefValue(*speed, VID_UNITS_PASSTHROUGH), 1u);
    // Reference 65 leads from an output to its sensor. The speed input has a scalar of its own
    // name, while the odometer and the trip below use sensor types made for them.
    ASSERT_TRUE(speed->getReference(65));
    EXPECT_EQ(speed->getReference(65)->tid(), TID_SCALAR);
    EXPECT_EQ(predefText(*speed->getReference(65), VID_NAME), "Speed Input");
    const RCPtr<SetupItem> read = speed->getReference(1);
    // An empty speedSource means that the speed input is expected to read nothing.
    EXPECT_EQ(read ? predefText(*read, VID_NAME) : std::string(), speedSource);

    EXPECT_EQ(predefText(*odometer, VID_SEMANTIC), "odometer");
    EXPECT_EQ(predefText(*odometer, VID_UNITS), "distance:km");
    // Compared by address, not by name: the odometer has to read this very speed input, and the
    // trip below this very odometer. The chain runs from the source over speed and odometer to the
    // trip.
    EXPECT_EQ(odometer->getReference(1).get(), speed.get());
    ASSERT_TRUE(odometer->getReference(65));
    EXPECT_EQ(odometer->getReference(65)->tid(), TID_ODOMETER_SSR);
    EXPECT_EQ(predefText(*odometer->getReference(65), VID_NAME), "ODOMETERSSR");

    EXPECT_EQ(predefText(*trip, VID_SEMANTIC), "distance_trip");
    EXPECT_EQ(predefValue(*trip, VID_UNITS_PASSTHROUGH), 1u);
    EXPECT_EQ(trip->getReference(1).get(), odometer.get());
    ASSERT_TRUE(trip->getReference(65));
    EXPECT_EQ(trip->getReference(65)->tid(), TID_VX99_DISTANCE);
}

TEST_F(SetupCheckPredefinedTest, ANewSetupOfAnOdometerDisplayHasTheChannelsAndOpensAgainUnchanged)
{
    const uint16_t display = predefOdometerDisplay();
    ASSERT_NE(display, 0);
    SetupCheckPredefined::registerCheck();
    const std::shared_ptr<SetupModel> created = SetupModel::createNew(display);
    ASSERT_TRUE(created);
    // A new setup holds no speed channel to connect, so the three channels exist but the speed
    // input has no source yet.
    expectUpgradedOutputs(*created->rootItem(), "");
    EXPECT_TRUE(created->findChannelAs(zarn::String(u"Speed Input"), 1));
    EXPECT_TRUE(created->findChannelAs(zarn::String(u"Odometer"), 1));
    const zarn::String file = at("saved." + zarn::toUtf8(created->displayExtension()));
    ASSERT_TRUE(created->saveAs(file));

    // Opening the saved file runs the check again on a finished setup. No findings, no modified
    // flag and no change by a further run show that the upgrade does not repeat itself.
    model = SetupModel::create(file);
    ASSERT_TRUE(model);
    setup = model->rootItem();
    EXPECT_EQ(findings(), std::vector<PredefFinding>{});
    EXPECT_FALSE(model->isModified());
    expectUpgradedOutputs(*setup, "");
    EXPECT_FALSE(secondRunChanges());
}

TEST_F(SetupCheckPredefinedTest, TheTripKeypadEventsAreMadeOnceAndTheirPriorityForcedToOne)
{
    const uint16_t display = predefOdometerDisplay();
    open(
        [](OP5_ITEM s) {
            // The events are made on the page with number 0, so the setup needs one before the
            // check runs.
            OP5_ITEM page = storeAppend(s, TID_SCREEN_PAGES, "global");
            storeSet<uint16_t>(page, VID_IDNUM, 0);
        },
        display);
    const RCPtr<SetupItem> page = setup->item(TID_SCREEN_PAGES, 0);
    ASSERT_TRUE(page);
    const RCPtr<SetupItem> trip = output("Distance Trip");
    ASSERT_TRUE(trip);
    ASSERT_EQ(page->itemCount(TID_KEYPAD_EVENT), 3);
    // The three events share event type 2 and key 1 and differ only in their number, 0 to 2.
    // Reference 66 ties each of them to the trip channel.
    for (int i = 0; i < 3; ++i) {
        const RCPtr<SetupItem> event = page->item(TID_KEYPAD_EVENT, i);
        EXPECT_EQ(predefValue(*event, VID_EVENT_TYPE), 2u);
        EXPECT_EQ(predefValue(*event, VID_KEY_ID), 1u);
        EXPECT_EQ(predefValue(*event, VID_IDNUM), static_cast<uint64_t>(i));
        EXPECT_EQ(predefValue(*event, VID_PRIORITY), 1u);
        EXPECT_EQ(event->getReference(66).get(), trip.get());
    }
    // Changes one event to priority 7. The next run must put it back to 1 in the existing event,
    // without making a fourth, and the run after that must find nothing left to do.
    const uint16_t raised = 7;
    page->item(TID_KEYPAD_EVENT, 1)->setValue(VID_PRIORITY, &raised, sizeof raised);
    EXPECT_TRUE(secondRunChanges());
    EXPECT_EQ(page->itemCount(TID_KEYPAD_EVENT), 3);
    EXPECT_EQ(predefValue(*page->item(TID_KEYPAD_EVENT, 1), VID_PRIORITY), 1u);
    EXPECT_FALSE(secondRunChanges());
}

// Old setups named the odometer channels "ODOMETER km" and "Distance Trip km".
struct PredefOldNamesCase {
    // Becomes part of the test's name, which may hold only letters, digits and underscores.
    const char* name;
    bool sensorExists;
    // Read only when sensorExists is set, so a row with false and true would test the same as the
    // first row.
    bool sensorUsed;
    std::vector<PredefFinding> expected;
};

class SetupCheckPredefinedOldNames : public SetupCheckPredefinedTest,
                                     public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<PredefOldNamesCase>& cases();
    // Usable only inside a running parameterised test, because GetParam has no value elsewhere.
    static const PredefOldNamesCase& row() { return cases()[GetParam()]; }
};

TEST_P(SetupCheckPredefinedOldNames, AreRenamedAndMarkedPredefined)
{
    const PredefOldNamesCase& c = row();
    open(
        [&](OP5_ITEM s) {
            // The old odometer reads the wheel speed directly, with no speed input between them.
            // The old trip below reads nothing, so its link to the odometer must come from the
            // upgrade.
            OP5_ITEM wheel = predefOutput(s, "Wheel Speed");
            OP5_ITEM old = predefOutput(s, "ODOMETER km");
            storeLink(old, 1, wheel);
            if (c.sensorExists) {
                OP5_ITEM sensor = storeAppend(s, TID_ODOMETER_SSR, "ODOMETERSSR");
                if (c.sensorUsed)
                    storeLink(old, 65, sensor);
            }
            predefOutput(s, "Distance Trip km");
        },
        predefOdometerDisplay());
    EXPECT_EQ(findings(), c.expected);
    EXPECT_FALSE(output("ODOMETER km"));
    EXPECT_FALSE(output("Distance Trip km"));
    // The wheel speed is now read by the new speed input and no longer by the odometer. The source
    // of the old channel has moved one step up the chain.
    expectUpgradedOutputs(*setup, "Wheel Speed");
    const RCPtr<SetupItem> wheel = output("Wheel Speed");
    // The wheel speed had no units of its own, so the check set an override of km/s on it and
    // reported that. The channels below it rely on this unit.
    EXPECT_EQ(predefText(*wheel, VID_UNITS_OVERRIDE), "speed:km/s");
    EXPECT_EQ(predefValue(*wheel, VID_IS_UNITS_OVERRIDE), 1u);
    // One sensor in each of the three cases: made when it was missing, and taken over when the
    // file already had it, whether or not it was linked.
    EXPECT_EQ(setup->itemCount(TID_ODOMETER_SSR), 1);
    EXPECT_FALSE(secondRunChanges());
}

// Stands in front of cases(), whose table copies it on the first call and therefore needs it
// initialised by then.
const PredefFinding kPredefForced = predefInfo("Setup Upgrade: Forced override units on 'Wheel Speed' to km/s.",
                                               "Wheel Speed");

const std::vector<PredefOldNamesCase>& SetupCheckPredefinedOldNames::cases()
{
    // All rows force the units. Only the last one reports a second change, because there a sensor
    // exists that the old odometer was not linked to.
    static const std::vector<PredefOldNamesCase> cases{
        PredefOldNamesCase{"NoSensorYet", false, false, {kPredefForced}},
        PredefOldNamesCase{"SensorInUse", true, true, {kPredefForced}},
        PredefOldNamesCase{"SensorUnused",
            true,
            false,
            {kPredefForced,
            predefInfo("Fixed an issue with the Odometer setup", "Odometer")}}};
    return cases;
}

// The range covers the row numbers from 0 up to the table size, so a new row is run without a
// change here.
INSTANTIATE_TEST_SUITE_P(Cases, SetupCheckPredefinedOldNames,
                         ::testing::Range<std::size_t>(0, SetupCheckPredefinedOldNames::cases().size()),
                         [](const auto& info) {
                             return std::string(SetupCheckPredefinedOldNames::cases()[info.param].name);
                         });

TEST_F(SetupCheckPredefinedTest, AUserChannelWithAPredefinedNameIsRenamed)
{
    open(
        [](OP5_ITEM s) {
            // None of these outputs carries the predefined mark. By name alone they look like the
            // display's channels, but they are the user's, with links of their own.
            OP5_ITEM wheel = predefOutput(s, "Wheel Speed");
            storeLink(predefOutput(s, "Speed Input"), 1, wheel);
            storeLink(predefOutput(s, "Odometer"), 1, wheel);
            predefOutput(s, "Distance Trip");
        },
        predefOdometerDisplay());
    const char* const kinds[] = {"Speed Input", "Odometer", "Distance Trip"};
    std::vector<PredefFinding> expected;
    for (const char* kind : kinds) {
        // The user's channel gives way and takes the suffix .1, for example Odometer.1, which
        // frees the plain name for the predefined channel.
        const std::string renamed = std::string(kind) + ".1";
        expected.push_back(predefInfo("Setup Upgrade: '" + std::string(kind) + "' channel renamed to '" + renamed +
                                          "' to avoid conflict with predefined channel.",
                                      renamed));
    }
    EXPECT_EQ(findings(), expected);
    // The links stay with the renamed channels, so the user's setup goes on reading what it read
    // before.
    EXPECT_EQ(sourceName("Speed Input.1"), "Wheel Speed");
    EXPECT_EQ(sourceName("Odometer.1"), "Wheel Speed");
    ASSERT_TRUE(output("Speed Input.1"));
    EXPECT_FALSE(output("Speed Input.1")->isPredefined());
    // The new speed input has no source: the wheel speed belonged to the renamed user channels and
    // is not taken over from them.
    expectUpgradedOutputs(*setup, "");
    EXPECT_FALSE(secondRunChanges());
}

TEST_F(SetupCheckPredefinedTest, AnOldOdometerThatOnlyCopiedTheOldChannelIsRemovedAndItsUnitsMove)
{
    open(
        [](OP5_ITEM s) {
            OP5_ITEM wheel = predefOutput(s, "Wheel Speed");
            // The wheel speed already has override units here. That is why the findings below hold
            // no message about forcing km/s, unlike in the old names cases.
            predefSetText(wheel, VID_UNITS_OVERRIDE, "speed:km/h");
            storeSet<uint8_t>(wheel, VID_IS_UNITS_OVERRIDE, 1);
            OP5_ITEM old = predefOutput(s, "ODOMETER km");
            storeLink(old, 1, wheel);
            // The copy reads the old odometer, and a scalar with multiplier 1.0 leaves the value
            // as it is. It serves only to show the distance in miles, so it can go once those
            // units are kept elsewhere.
            OP5_ITEM copy = predefOutput(s, "Odometer");
            storeLink(copy, 1, old);
            predefSetText(copy, VID_UNITS_OVERRIDE, "distance:mi");
            storeSet<uint8_t>(copy, VID_IS_UNITS_OVERRIDE, 1);
            OP5_ITEM unity = storeAppend(s, TID_SCALAR, "Odometer");
            storeSet<double>(unity, VID_MULTIPLIER, 1.0);
            storeLink(copy, 65, unity);
        },
        predefOdometerDisplay());
    // Only the removal is reported, and without a location, since the channel it speaks of no
    // longer exists.
    EXPECT_EQ(findings(),
              (std::vector<PredefFinding>{
                  predefInfo("Setup Upgrade: 'Odometer' channel removed to avoid conflict with predefined channel.")}));
    expectUpgradedOutputs(*setup, "Wheel Speed");
    const RCPtr<SetupItem> odometer = output("Odometer");
    // The miles override of the removed copy now sits on the predefined odometer, so the user
    // still sees the distance in the chosen unit.
    EXPECT_EQ(predefValue(*odometer, VID_IS_UNITS_OVERRIDE), 1u);
    EXPECT_EQ(predefText(*odometer, VID_UNITS_OVERRIDE), "distance:mi");
    EXPECT_EQ(setup->itemCount(TID_OUTPUT), 4); // the wheel speed and the three predefined
    EXPECT_FALSE(secondRunChanges());
}

TEST_F(SetupCheckPredefinedTest, AUnitsForcingCopyBetweenTheOldOdometerAndItsSpeedIsTakenOut)
{
    open(
        [](OP5_ITEM s) {
            // The chain before the upgrade runs from GPS Speed over ODO Speed to the old odometer.
            // With a multiplier of 1.0 the middle channel changes nothing but the units.
            OP5_ITEM gps = predefOutput(s, "GPS Speed");
            OP5_ITEM copy = predefOutput(s, "ODO Speed");
            predefSetText(copy, VID_UNITS, "speed:km/h");
            storeSet<uint8_t>(copy, VID_IS_UNITS_OVERRIDE, 1);
            OP5_ITEM unity = storeAppend(s, TID_SCALAR, "ODO Speed");
            storeSet<double>(unity, VID_MULTIPLIER, 1.0);
            storeLink(copy, 65, unity);
            storeLink(copy, 1, gps);
            storeLink(predefOutput(s, "ODOMETER km"), 1, copy);
        },
        predefOdometerDisplay());
    // The units are moved to the GPS speed first and the copy is removed after that. The first
    // message points at the channel that stays, while the second has no place left to point at.
    EXPECT_EQ(findings(),
              (std::vector<PredefFinding>{
                  predefInfo("Setup Upgrade: Set output units on 'GPS Speed' to speed:km/h.", "GPS Speed"),
                  predefInfo("Setup Upgrade: 'ODO Speed' channel removed to avoid conflict with predefined channel.")}));
    EXPECT_FALSE(output("ODO Speed"));
    EXPECT_EQ(predefText(*output("GPS Speed"), VID_UNITS), "speed:km/h");
    // With the copy gone the speed input reads the GPS speed directly, and the forced km/h is not
    // lost because it is now the output unit of that channel.
    expectUpgradedOutputs(*setup, "GPS Speed");
    EXPECT_FALSE(secondRunChanges());
}

TEST_F(SetupCheckPredefinedTest, ADisplayWithoutAnOdometerGetsNoneOfTheChannels)
{
    const uint16_t display = predefDisplay([](const DisplayTypeInfo& info) { return !info.hasOdometer; });
    // The old name is used on purpose: on a display with an odometer it would be renamed, while
    // here it must stay untouched and unreported.
    open([](OP5_ITEM s) { predefOutput(s, "ODOMETER km"); }, display);
    EXPECT_EQ(findings(), std::vector<PredefFinding>{});
    EXPECT_TRUE(output("ODOMETER km"));
    for (const char* name : {"Speed Input", "Odometer", "Distance Trip"})
        EXPECT_FALSE(output(name)) << name;
    EXPECT_EQ(setup->itemCount(TID_ODOMETER_SSR), 0);
}

struct PredefSpeedCase {
    const char* name;
    // Selects display type 8; otherwise the first other odometer display is used.
    bool vx7;
    bool gps;
    std::vector<PredefFinding> expected;
    // The name of the channel the speed input is expected to read, empty for none.
    std::string source;
};

class SetupCheckPredefinedSpeed : public SetupCheckPredefinedTest,
                                  public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<PredefSpeedCase>& cases();
    static const PredefSpeedCase& row() { return cases()[GetParam()]; }
};

TEST_P(SetupCheckPredefinedSpeed, TheMissingGpsSpeedIsAnErrorOnlyOnTheOneDisplay)
{
    const PredefSpeedCase& c = row();
    const uint16_t display = c.vx7 ? uint16_t{8} : predefOdometerDisplay();
    DisplayTypeInfo info;
    info.setType(display);
    // Both displays must have an odometer. Otherwise the check would make no speed input, and the
    // cases would not differ by display alone.
    ASSERT_TRUE(info.hasOdometer);
    open(
        [&](OP5_ITEM s) {
            if (c.gps)
                predefOutput(s, "GPSi_Speed");
        },
        display);
    std::vector<PredefFinding> found = findings();
    // Drops the findings about text messages, which depend on the display and have a test of their
    // own. rfind with position 0 matches only at the start of the text.
    std::erase_if(found, [](const PredefFinding& f) { return f.text.rfind("Removed unsupported text", 0) == 0; });
    EXPECT_EQ(found, c.expected);
    EXPECT_EQ(sourceName("Speed Input"), c.source);
}

const std::vector<PredefSpeedCase>& SetupCheckPredefinedSpeed::cases()
{
    // Without the GPS channel the speed input stays unconnected on both displays, but only type 8
    // reports it, as a sticky error without a location. With the channel both connect it silently.
    static const std::vector<PredefSpeedCase> cases{
        PredefSpeedCase{"Vx7WithoutGps", true, false, {{kPredefTestError, "Could not find GPSi_Speed channel", "", true}}, ""},
        PredefSpeedCase{"Vx7WithGps", true, true, {}, "GPSi_Speed"},
        PredefSpeedCase{"OtherWithoutGps", false, false, {}, ""},
        PredefSpeedCase{"OtherWithGps", false, true, {}, "GPSi_Speed"}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupCheckPredefinedSpeed,
                         ::testing::Range<std::size_t>(0, SetupCheckPredefinedSpeed::cases().size()),
                         [](const auto& info) {
                             return std::string(SetupCheckPredefinedSpeed::cases()[info.param].name);
                         });

TEST_F(SetupCheckPredefinedTest, TheLoggerMemoryChannelsTakeTheirUnitInTheName)
{
    const uint16_t display = predefDisplay([](const DisplayTypeInfo& info) { return info.hasLogging; });
    open(
        [](OP5_ITEM s) {
            // The display's own channels under the names older programs gave them.
            for (const char* name : {"Log Mem Total", "Log Mem Free"}) {
                OP5_ITEM channel = predefOutput(s, name);
                // The mark tells the check that these are the display's own channels. They are
                // renamed in place, where an unmarked channel with a predefined name would count
                // as the user's.
                storeSet<uint8_t>(channel, VID_PREDEFINED, 1);
                storeLink(channel, 65, storeAppend(s, TID_SCALAR, name));
            }
        },
        display);
    std::vector<PredefFinding> found = findings();
    // A logging display can bring other findings along. Only those that begin with the rename
    // message are kept, in the order in which they were reported.
    std::erase_if(found, [](const PredefFinding& f) { return f.text.rfind("Setup Upgrade: Renamed", 0) != 0; });
    EXPECT_EQ(found, (std::vector<PredefFinding>{
                         predefInfo("Setup Upgrade: Renamed 'Log Mem Total' to 'Log Mem Total (kB)'.", "Log Mem Total (kB)"),
                         predefInfo("Setup Upgrade: Renamed 'Log Mem Free' to 'Log Mem Free (kB)'.", "Log Mem Free (kB)")}));
    EXPECT_FALSE(output("Log Mem Total"));
    EXPECT_TRUE(output("Log Mem Total (kB)"));
    EXPECT_TRUE(output("Log Mem Free (kB)"));
    // The new names must be recognised as finished, or each opening of the setup would change the
    // file again.
    EXPECT_FALSE(secondRunChanges());
}

TEST_F(SetupCheckPredefinedTest, TheLogStatusReadsItsFlagsSensor)
{
    const uint16_t display = predefDisplay([](const DisplayTypeInfo& info) { return info.hasLogging; });
    open(
        [](OP5_ITEM s) {
            // An old log status that reads a scalar, next to a flags sensor of the same name that
            // nothing links to. The check has to move reference 65 from the one to the other.
            OP5_ITEM channel = predefOutput(s, "Log Status");
            storeSet<uint8_t>(channel, VID_PREDEFINED, 1);
            storeLink(channel, 65, storeAppend(s, TID_SCALAR, "Log Status"));
            storeAppend(s, TID_FLAGS, "Log Status");
            storeSet<uint16_t>(storeAppend(s, TID_SCREEN_PAGES, "global"), VID_IDNUM, 0);
        },
        display);
    // The logger's gauge is made on the global page.
    const RCPtr<SetupItem> global = setup->item(TID_SCREEN_PAGES, 0);
    // Guards the lookup on the page below. The build step created this page with number 0 because
    // the gauge is placed there.
    ASSERT_TRUE(global);
    const RCPtr<SetupItem> logger = global->findShallowUtf8(TID_GAUGE, VID_NAME, "LOGGER");
    ASSERT_TRUE(logger);
    EXPECT_EQ(predefValue(*logger, VID_GAUGE), 21u);
    std::vector<PredefFinding> found = findings();
    // Keeps the findings that mention the channel anywhere in their text, so messages about other
    // logging channels do not matter here.
    std::erase_if(found, [](const PredefFinding& f) { return f.text.find("Log Status") == std::string::npos; });
    EXPECT_EQ(found, (std::vector<PredefFinding>{
                         predefInfo("Setup Upgrade: Changed Log Status sensor type.", "Log Status")}));
    const RCPtr<SetupItem> sensor = output("Log Status")->getReference(65);
    ASSERT_TRUE(sensor);
    // The name alone would not tell the two sensors apart, so the item type is compared.
    EXPECT_EQ(sensor->tid(), TID_FLAGS);
    EXPECT_FALSE(secondRunChanges());
}

struct PredefTextCase {
    const char* name;
    bool hasTextMessage;
    std::vector<PredefFinding> expected;
};

class SetupCheckPredefinedText : public SetupCheckPredefinedTest,
                                 public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<PredefTextCase>& cases();
    static const PredefTextCase& row() { return cases()[GetParam()]; }
};

TEST_P(SetupCheckPredefinedText, MessagesGoOnlyFromADisplayWithoutThem)
{
    const PredefTextCase& c = row();
    // Takes the first display whose flag equals that of the row, which lets one test body cover
    // both the kept and the removed case.
    const uint16_t display = predefDisplay([&](const DisplayTypeInfo& info) {
        return info.hasTextMessage == c.hasTextMessage;
    });
    open(
        [](OP5_ITEM s) {
            // Two channels share one sensor, so it may go only after both of them. The third
            // output has no such sensor and has to survive on either display.
            OP5_ITEM sensor = storeAppend(s, TID_TXT_MSG_SSR, "TXTMSG");
            storeLink(predefOutput(s, "Msg A"), 65, sensor);
            storeLink(predefOutput(s, "Msg B"), 65, sensor);
            predefOutput(s, "Other");
        },
        display);
    EXPECT_EQ(findings(), c.expected);
    const bool kept = c.hasTextMessage;
    // On a display without text messages the sensor and both its channels go together. One left
    // behind would be either a channel without its sensor or a sensor that nothing reads.
    EXPECT_EQ(setup->itemCount(TID_TXT_MSG_SSR), kept ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(output("Msg A")), kept);
    EXPECT_EQ(static_cast<bool>(output("Msg B")), kept);
    EXPECT_TRUE(output("Other"));
    EXPECT_FALSE(secondRunChanges());
}

const std::vector<PredefTextCase>& SetupCheckPredefinedText::cases()
{
    // The removed case lists the channels in file order and then the sensor. None of the messages
    // has a location, because the items they name are gone.
    static const std::vector<PredefTextCase> cases{
        PredefTextCase{"Kept", true, {}},
        PredefTextCase{"Removed",
            false,
            {predefInfo("Removed unsupported text message channel 'Msg A'."),
            predefInfo("Removed unsupported text message channel 'Msg B'."),
            predefInfo("Removed unsupported text message sensor.")}}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupCheckPredefinedText,
                         ::testing::Range<std::size_t>(0, SetupCheckPredefinedText::cases().size()),
                         [](const auto& info) {
                             return std::string(SetupCheckPredefinedText::cases()[info.param].name);
                         });

} // namespace
