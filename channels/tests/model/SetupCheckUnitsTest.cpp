// The units check over its fixture, opened with the channel layer: a channel
// shown in a quantity its sensor does not deliver, one whose sensor delivers
// no units, and speed inputs whose source carries no speed. It only reports:
// a second run changes nothing.

#include "CheckFixtureTest.h"

#include <channels/model/ChannelPartsFactory.h>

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

    channels::ChannelPartsFactory factory;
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
