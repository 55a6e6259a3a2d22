// The units check over its fixture, opened with the channel layer: a channel
// shown in a quantity its sensor does not deliver, one whose sensor delivers
// no units, and speed inputs whose source carries no speed. It only reports:
// a second run changes nothing. An edit runs the checks again: what it fixed
// goes, what is sticky stays.

#include "CheckFixtureTest.h"

#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/checks/SetupCheckPredefined.h>
#include <setup/checks/SetupCheckUnits.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ct = checktest;

namespace {

class ChannelLayerCheckTest : public ct::CheckFixtureTest {
protected:
    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override
    {
        CheckFixtureTest::TearDown();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // As the channel list's Remove does it.
    bool removeChannel(const char16_t* name) const
    {
        auto& channels = dynamic_cast<channels::UnifiedChannelModel&>(model->channelModel());
        UnifiedChannel* channel = channels.findByName(zarn::String(name));
        if (!channel)
            return false;
        zarn::ModelSelection selection;
        selection.add(zarn::ModelIndex(channels.rowOf(*channel), 0));
        return channels.removeRows(selection);
    }

    channels::ChannelPartsFactory factory;
};

// The slots that ran, in order, whichever check noted them.
std::vector<SetupCheck>& notedRuns()
{
    static std::vector<SetupCheck> slots;
    return slots;
}

// Notes that its slot ran; while told to, files one sticky and one passing finding.
template <SetupCheck Slot>
class NotedCheck : public SetupCheckAlgorithm {
public:
    explicit NotedCheck(SetupCheckModel& model) : model_(model) {}
    void run() override
    {
        notedRuns().push_back(Slot);
        if (!findings)
            return;
        const std::string slot = std::to_string(static_cast<int>(Slot));
        model_.addWarning(zarn::fromUtf8("sticky " + slot), {}, true);
        model_.addWarning(zarn::fromUtf8("passing " + slot), {}, false);
    }
    static inline bool findings = false;

private:
    SetupCheckModel& model_;
};

} // namespace

TEST_F(ChannelLayerCheckTest, UnitsThatCannotBeDerivedAreReported)
{
    use<SetupCheckUnits>(SetupCheck::Units);
    open("units.vx24.zvs");
    const std::vector<ct::Finding> expected = {
        {ct::kWarning,
         "Display unit type mismatch on channel \"Trip Shown\".  The display unit quantity \"speed\" does not match "
         "the sensor output quantity \"distance\".",
         "Trip Shown", false},
        {ct::kWarning,
         "Display unit conversion cannot be applied on channel \"Lap Shown\".  The sensor output units are not "
         "defined.",
         "Lap Shown", false},
        {ct::kError, "Speed Input source 'Engine Rpm [rpm]' does not have units of speed", "Speed Input", false},
        {ct::kError, "Odometer input 'Engine Rpm [rpm]' does not have units of speed", "Odometer", false},
    };
    EXPECT_EQ(findings<SetupCheckUnits>(), expected);
    const uint64_t before = revision();
    model->setupCheckModel().checkUnits();
    EXPECT_EQ(revision(), before);
    EXPECT_EQ(findings<SetupCheckUnits>(), expected);
}

// The fixture's odometer is predefined without units of its own, on a sensor
// that is not yet the display's odometer: opened, it counts kilometres, as
// the display does, with no units step showing it as a speed, and the trip
// that reads it reads kilometres too.
TEST_F(ChannelLayerCheckTest, APredefinedOdometerWithoutUnitsCountsKilometres)
{
    use<SetupCheckPredefined>(SetupCheck::Predefined);
    open("units.vx24.zvs");
    auto& channels = dynamic_cast<channels::UnifiedChannelModel&>(model->channelModel());
    channels::UnifiedChannel* odometer = channels.findByName(zarn::String(u"Odometer"));
    ASSERT_NE(odometer, nullptr);
    ASSERT_TRUE(odometer->primaryChannel());
    EXPECT_EQ(odometer->primaryChannel()->sensor()->tid(), TID_ODOMETER_SSR);
    EXPECT_EQ(zarn::toUtf8(odometer->effectiveUnits().toString()), "distance:km");
    EXPECT_EQ(zarn::toUtf8(odometer->primaryChannel()->name()), "Odometer");
    EXPECT_FALSE(output("Odometer:Sensor")) << "a units channel took the odometer's name";
    channels::UnifiedChannel* trip = channels.findByName(zarn::String(u"Distance Trip"));
    ASSERT_TRUE(trip && trip->primaryChannel());
    EXPECT_EQ(zarn::toUtf8(trip->primaryChannel()->sourceUnits().toString()), "distance:km");
    // A second opening finds it as the first left it.
    const uint64_t before = revision();
    model->setupCheckModel().runStartupChecks();
    EXPECT_EQ(revision(), before);
}

TEST_F(ChannelLayerCheckTest, ARefusedRenameLeavesTheUpgradeStepUndoneAndTheRestRuns)
{
    use<SetupCheckPredefined>(SetupCheck::Predefined);
    open("predefined-refused.vx24.zvs");
    const std::vector<ct::Finding> found = findings<SetupCheckPredefined>();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().level, ct::kError);
    EXPECT_EQ(found.front().text.rfind("Setup Upgrade: 'Speed Input' was left as it was: ", 0), 0u) << found.front();
    EXPECT_TRUE(found.front().sticky);
    // The user's channel keeps its name and kind: the step wrote nothing on it.
    const zarn::RCPtr<SetupItem> user = output("Speed Input");
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->hasValue(VID_SEMANTIC));
    EXPECT_FALSE(user->hasValue(VID_PREDEFINED));
    // The odometer and trip steps still ran.
    const zarn::RCPtr<SetupItem> odometer = output("Odometer");
    ASSERT_TRUE(odometer);
    EXPECT_TRUE(odometer->hasValue(VID_PREDEFINED));
    EXPECT_TRUE(output("Distance Trip"));
}

TEST_F(ChannelLayerCheckTest, AnEditRunsTheStandardChecksThenTheGaugesAndWhatItFixedGoes)
{
    using S = SetupCheck;
    use<SetupCheckUnits>(S::Units);
    use<NotedCheck<S::References>>(S::References);
    use<NotedCheck<S::Events>>(S::Events);
    use<NotedCheck<S::Monitor>>(S::Monitor);
    use<NotedCheck<S::Logic>>(S::Logic);
    use<NotedCheck<S::Can>>(S::Can);
    use<NotedCheck<S::CanTransmit>>(S::CanTransmit);
    use<NotedCheck<S::Gauges>>(S::Gauges);
    // The CAN check's findings of opening: one sticky, one that its next run
    // no longer files.
    NotedCheck<S::Can>::findings = true;
    open("units.vx24.zvs");
    NotedCheck<S::Can>::findings = false;
    const auto row = [this](const char16_t* text) {
        return model->setupCheckModel().findItem(SetupCheckItem::keyOf(ct::kWarning, zarn::String(text)));
    };
    const auto sticky = [&] { return row(u"sticky 6"); };
    const auto passing = [&] { return row(u"passing 6"); };
    ASSERT_NE(sticky(), nullptr);
    ASSERT_NE(passing(), nullptr);
    ASSERT_EQ(findings<SetupCheckUnits>().size(), 4u);
    notedRuns().clear();

    // The user removes the channel whose units could not be derived.
    ASSERT_TRUE(removeChannel(u"Lap Shown"));
    // The removal's references check, then the standard ones (the units
    // among them, between the monitor and the logic), then the gauges.
    EXPECT_EQ(notedRuns(), (std::vector<S>{S::References, S::References, S::Events, S::Monitor, S::Logic, S::Can,
                                           S::CanTransmit, S::Gauges}));
    const std::vector<ct::Finding> units = findings<SetupCheckUnits>();
    ASSERT_EQ(units.size(), 3u) << ::testing::PrintToString(units);
    for (const ct::Finding& finding : units)
        EXPECT_EQ(finding.text.find("Lap Shown"), std::string::npos) << finding;
    EXPECT_NE(sticky(), nullptr) << "sticky findings stay";
    EXPECT_EQ(passing(), nullptr) << "a finding its check no longer files goes";

    // Another edit files each remaining finding once more, in its one row.
    const size_t rows = model->setupCheckModel().rows().size();
    ASSERT_TRUE(removeChannel(u"Bare"));
    EXPECT_EQ(model->setupCheckModel().rows().size(), rows);
    model->setupCheckModel().clear();
    EXPECT_EQ(sticky(), nullptr) << "until the list is cleared";
}
