// The logic check over the logic fixture, opened with the channel layer:
// trigger times, conditions that cannot or always fire for the input's
// range, equality limits the input cannot hold, and limits that follow their
// input's units. A second run changes nothing and files nothing new.

#include "CheckFixtureTest.h"

#include <channels/events/SetupCheckLogic.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/LogicChannelInfo.h>
#include <channels/model/LogicConditionList.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/SetupChannel.h>
#include <channels/model/UnifiedChannel.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ct = checktest;

namespace {

class SetupCheckLogicTest : public ct::CheckFixtureTest {
protected:
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        use<channels::SetupCheckLogic>(SetupCheck::Logic);
    }
    void TearDown() override
    {
        CheckFixtureTest::TearDown();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    double limitOf(const char* channel, int row = 0) const
    {
        const zarn::RCPtr<SetupItem> sensor = output(channel)->getReference(65);
        double limit = 0.0;
        EXPECT_TRUE(sensor->item(TID_GROUP, row)->getValueTP<double>(VID_DOUBLE, &limit));
        return limit;
    }
    std::string unitsOf(const char* channel, int row = 0) const
    {
        std::string units;
        output(channel)->getReference(65)->item(TID_GROUP, row)->getUtf8(VID_UNITS, units);
        return units;
    }

    channels::ChannelPartsFactory factory;
};

ct::Finding logicWarning(const std::string& text, const std::string& at, bool sticky = false)
{
    return {ct::kWarning, text, at, sticky};
}

} // namespace

TEST_F(SetupCheckLogicTest, EveryFindingOfTheFixture)
{
    open("logic.vx24.zvs");
    const std::vector<ct::Finding> expected = {
        logicWarning("Logic Channel 'Never' will never trigger: 'Retrigger After' time (0.5 [s]) is less than the "
                     "'Delay Before Trigger' time (1 [s]).",
                     "Never"),
        logicWarning("Logic Channel 'Equal Times' may not display warning messages correctly: 'Retrigger After' time "
                     "(1 [s]) is equal to the 'Delay Before Trigger' time (1 [s]).",
                     "Equal Times"),
        logicWarning("Logic Channel 'Less 0' condition with limit 0 will not fire for any possible input value (0 ... "
                     "127.5) on row 1",
                     "Less 0"),
        logicWarning("Logic Channel 'Less 150' condition with limit 150 will always be active on row 1", "Less 150"),
        logicWarning("Logic Channel 'Greater 127.5' condition with limit 127.5 will not fire for any possible input "
                     "value (0 ... 127.5) on row 1",
                     "Greater 127.5"),
        logicWarning("Logic Channel 'Equal 0.1' condition will never fire due to floating point rounding errors (0 vs "
                     "0.1) on row 1",
                     "Equal 0.1"),
        logicWarning("Logic Channel 'NotEqual 0.1' condition will always fire due to floating point rounding errors "
                     "(0 vs 0.1) on row 1",
                     "NotEqual 0.1"),
        {ct::kError, "Logic Channel 'No Sensor' invalid sensor configuration.", "No Sensor", false},
    };
    EXPECT_EQ(findings<channels::SetupCheckLogic>(), expected);

    // Opened, the speed is in the preferred km/h: the limits in km/h stay;
    // the pressure limit over a temperature takes the input's units, silently.
    EXPECT_EQ(unitsOf("Overspeed"), "speed:km/h");
    EXPECT_DOUBLE_EQ(limitOf("Overspeed"), 36.0);
    EXPECT_NE(unitsOf("Hot"), "pressure:bar");
    EXPECT_DOUBLE_EQ(limitOf("Hot"), 3.0);

    // The next run: the same findings, no store change.
    const uint64_t before = revision();
    model->setupCheckModel().checkLogic();
    EXPECT_EQ(revision(), before);
    EXPECT_EQ(findings<channels::SetupCheckLogic>(), expected);
}

TEST_F(SetupCheckLogicTest, ALimitFollowsItsInputIntoNewUnitsOnce)
{
    open("logic.vx24.zvs");
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(model->channelModel());
    channels::UnifiedChannel* speed = unified.findByName(zarn::String(u"Road Speed"));
    ASSERT_TRUE(speed);
    speed->setUnitsIfAny(zarn::units::UnitID(zarn::String(u"speed:m/s")));
    model->flushChannelChanges();
    speed = unified.findByName(zarn::String(u"Road Speed"));
    ASSERT_TRUE(speed);
    ASSERT_EQ(zarn::toUtf8(speed->effectiveUnits().toString()), "speed:m/s");
    model->setupCheckModel().checkLogic();
    const std::vector<ct::Finding> found = findings<channels::SetupCheckLogic>();
    const ct::Finding updated =
        logicWarning("Updated Logic Channel 'Overspeed' limit (36 => 10) due to change of input units on row 1",
                     "Overspeed", true);
    EXPECT_EQ(std::count(found.begin(), found.end(), updated), 1);
    EXPECT_EQ(unitsOf("Overspeed"), "speed:m/s");
    EXPECT_DOUBLE_EQ(limitOf("Overspeed"), 10.0);
    // Below 2^-23 the limit is left as it was and nothing is said; the units follow.
    EXPECT_EQ(unitsOf("Tiny Step"), "speed:m/s");
    EXPECT_DOUBLE_EQ(limitOf("Tiny Step"), 1e-7);
    for (const ct::Finding& f : found)
        EXPECT_EQ(f.text.find("'Tiny Step' limit"), std::string::npos) << f;

    // Again: nothing more to convert, and the sticky message stays once.
    const uint64_t before = revision();
    model->setupCheckModel().checkLogic();
    EXPECT_EQ(revision(), before);
    const std::vector<ct::Finding> again = findings<channels::SetupCheckLogic>();
    EXPECT_EQ(std::count(again.begin(), again.end(), updated), 1);
}

TEST_F(SetupCheckLogicTest, TheEqualityTestLeavesTheInputsValueAlone)
{
    open("logic.vx24.zvs");
    SetupChannel* throttle = model->channelOfItem(output("Throttle")).get();
    ASSERT_TRUE(throttle);
    throttle->setValue(zarn::Variant(42.0));
    const zarn::Variant before = throttle->value();
    model->setupCheckModel().checkLogic();
    EXPECT_EQ(throttle->value().toDouble(), before.toDouble());
    EXPECT_EQ(throttle->storedValueFor(zarn::Variant(0.1)).toDouble(), 0.0) << "0.1 / 0.5 is no whole raw value";
    EXPECT_EQ(throttle->storedValueFor(zarn::Variant(1.5)).toDouble(), 1.5);
    EXPECT_EQ(throttle->value().toDouble(), before.toDouble());
}

TEST_F(SetupCheckLogicTest, ARowFollowsItsInputToTheMemberThatShowsIt)
{
    open("logic.vx24.zvs");
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(model->channelModel());
    channels::UnifiedChannel* speed = unified.findByName(zarn::String(u"Road Speed"));
    ASSERT_TRUE(speed);
    // Shown in mph: a units member now shows the channel, under its name.
    speed->setUnitsIfAny(zarn::units::UnitID(zarn::String(u"speed:mph")));
    model->flushChannelChanges();
    speed = unified.findByName(zarn::String(u"Road Speed"));
    ASSERT_TRUE(speed && speed->unitsChannel());
    // The row still reads the member that no longer shows the channel (an
    // older file, an edit undone): the check points it at the one that does.
    const zarn::RCPtr<SetupItem> shown = speed->unitsChannel()->item();
    const zarn::RCPtr<SetupItem> part = speed->primaryChannel()->item();
    ASSERT_NE(shown, part);
    output("Overspeed")->setReference(1, VID_NAME, part);
    model->flushChannelChanges();
    model->setupCheckModel().checkLogic();
    const std::vector<ct::Finding> found = findings<channels::SetupCheckLogic>();
    const ct::Finding changed = logicWarning(
        "Logic Channel 'Overspeed' input implicitly changed on row 1 (Road Speed:Sensor => Road Speed)", "Overspeed",
        true);
    const ct::Finding updated =
        logicWarning("Updated Logic Channel 'Overspeed' limit (36 => 22.3694) due to change of input units on row 1",
                     "Overspeed", true);
    EXPECT_EQ(std::count(found.begin(), found.end(), changed), 1) << ::testing::PrintToString(found);
    EXPECT_EQ(std::count(found.begin(), found.end(), updated), 1) << ::testing::PrintToString(found);
    EXPECT_EQ(output("Overspeed")->getReference(1).get(), shown.get());
    EXPECT_EQ(unitsOf("Overspeed"), "speed:mph");

    // The next run finds the row where it belongs: nothing changes.
    const uint64_t before = revision();
    model->setupCheckModel().checkLogic();
    EXPECT_EQ(revision(), before);
}
