// The monitor and event gauges of screen page 0: one monitor gauge per
// channel, none for a channel without a name, and the clean-up of gauges
// whose channel is gone, kind by kind.

#include "SetupTestDocument.h"

#include <setup/document/MonitorGauges.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

using zarn::RCPtr;

namespace {

// Writes a small setup through raw store calls, opens the saved file as a model and checks how
// gauges are added, found and cleaned up in one gauge group. The tests share the model, the group
// and a command history, and each opens an undo scope before its first change. Channels are taken
// by position, so the order in which SetUp appends the outputs matters: 0 is "Oil", 1 "Fuel", 2
// has no name and 3 an empty one. This helper keeps the last two apart, as a null name stores
// nothing while "" stores an empty text.
OP5_ITEM appendGaugeTestItem(OP5_ITEM parent, uint16_t tid, const char* name)
{
    EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
    // The append call gives back no handle, so the new item is taken as the last of its type: with
    // a count of 3 it is index 2.
    OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    if (name) {
        EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
    }
    return item;
}

// Outputs "Oil", "Fuel", one without a name and one with an empty name;
// screen page 0 with an empty gauge group.
class MonitorGaugesTest : public zarn::test::TempDirTest {
protected:
    MonitorGaugesTest() : TempDirTest("monitor-gauges") {}

    void SetUp() override
    {
        {
            // The block ends the raw session before the model opens the file it saved.
            Opalite5::LegacySession session;
            OP5_ITEM setupItem = appendGaugeTestItem(session.root(), setuptest::kSetupTid, nullptr);
            for (const char* name : {"Oil", "Fuel"})
                appendGaugeTestItem(setupItem, TID_OUTPUT, name);
            appendGaugeTestItem(setupItem, TID_OUTPUT, nullptr);
            appendGaugeTestItem(setupItem, TID_OUTPUT, "");
            OP5_ITEM page = appendGaugeTestItem(setupItem, setuptest::kPageTid, nullptr);
            const uint16_t id = 0;
            ASSERT_EQ(OP5_setValue(page, VID_IDNUM, &id, sizeof id), 0u);
            ASSERT_EQ(session.saveToFile(at("gauges.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("gauges.vx24.zvs"));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
        setup = model->rootItem();
        // The page was written without gauges, so the group starts at size 0 and the tests can
        // count from there.
        group = setup->item(setuptest::kPageTid, 0)->group(TID_GAUGE, 1);
        ASSERT_TRUE(group);
    }
    void TearDown() override
    {
        // A failed ASSERT in SetUp can leave the model null, and TearDown runs all the same.
        if (model)
            model->setUndoHandler(nullptr);
    }

    // The index follows the order of the appends in SetUp; removing an output shifts the ones
    // behind it, so tests fetch their channels first.
    RCPtr<SetupItem> output(int index) const { return setup->item(TID_OUTPUT, index); }
    // Sets by hand the two things the clean-up goes by, the kind in VID_GAUGE and the reference to
    // the input.
    RCPtr<SetupItem> addEventGauge(const RCPtr<SetupItem>& input)
    {
        const RCPtr<SetupItem> gauge = group->insertItem(-1);
        gauge->setValueT<uint16_t>(VID_GAUGE, setupgauges::kEventGaugeType);
        gauge->setReference(setupgauges::kEventInputReference, VID_NAME, input);
        return gauge;
    }
    // A missing value fails the test but doesn't stop it; the caller then gets a zero, so a second
    // failure may follow from the first.
    template <class T>
    static T valueOf(const RCPtr<SetupItem>& item, uint16_t vid)
    {
        T value{};
        EXPECT_TRUE(item->getValueTP<T>(vid, &value)) << vid;
        return value;
    }

    // Declared before the model and so destroyed after it, as the model is given its address as
    // undo handler.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    RCPtr<SetupGroup> group;
};

TEST_F(MonitorGaugesTest, AddingTwiceForTheSameChannelYieldsOneGauge)
{
    const SetupUndoScope scope(*model, zarn::String(u"add"));
    const RCPtr<SetupItem> oil = output(0);
    EXPECT_FALSE(setupgauges::hasMonitorGauge(group, oil));
    const RCPtr<SetupItem> gauge = setupgauges::addMonitorGauge(group, oil);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(valueOf<uint16_t>(gauge, VID_GAUGE), 10);
    EXPECT_EQ(valueOf<uint8_t>(gauge, VID_REL_RATE), 1);
    // A gauge added by hand has no VID_AUTO at all, not a 0; an automatic one stores 1.
    EXPECT_FALSE(gauge->hasValue(VID_AUTO));
    EXPECT_EQ(setuptest::utf8(*gauge, VID_NAME), "Oil");
    EXPECT_EQ(gauge->getReference(setupgauges::kMonitorReference), oil);
    EXPECT_EQ(setupgauges::findMonitorGauge(group, oil), gauge);
    // A second add returns null, not the gauge that is there; findMonitorGauge gives that one. The
    // automatic variant sees gauges added by hand too, so the two can't double each other.
    EXPECT_FALSE(setupgauges::addMonitorGauge(group, oil));
    EXPECT_FALSE(setupgauges::addAutoMonitorGauge(group, oil));
    EXPECT_EQ(group->size(), 1);
}

TEST_F(MonitorGaugesTest, WhatGetsNoGauge)
{
    const SetupUndoScope scope(*model, zarn::String(u"add"));
    struct Case {
        const char* what;
        RCPtr<SetupGroup> group;
        RCPtr<SetupItem> channel;
    };
    // The last two cases pass a null channel and a null group, which each function has to take
    // without touching them.
    const Case cases[] = {
        {"a channel without a name", group, output(2)},
        {"a channel with an empty name", group, output(3)},
        {"no channel", group, nullptr},
        {"no group", nullptr, output(0)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(setupgauges::addMonitorGauge(c.group, c.channel)) << c.what;
        EXPECT_FALSE(setupgauges::addAutoMonitorGauge(c.group, c.channel)) << c.what;
        EXPECT_FALSE(setupgauges::hasMonitorGauge(c.group, c.channel)) << c.what;
        // The clean-up looks at the group alone; empty or null, it has nothing to remove and says
        // so with false.
        EXPECT_FALSE(setupgauges::removeDanglingMonitorGauges(c.group)) << c.what;
    }
    // Counted at the end to show that a refused add leaves no half-made gauge behind.
    EXPECT_EQ(group->size(), 0);
    // Without page 0 there is no group to give.
    EXPECT_FALSE(setupgauges::monitorGaugeGroup(*model));
}

TEST_F(MonitorGaugesTest, AnAutomaticGaugeIsMarkedAndKeepsTheNameOfItsTime)
{
    const SetupUndoScope scope(*model, zarn::String(u"add"));
    const RCPtr<SetupItem> fuel = output(1);
    const RCPtr<SetupItem> gauge = setupgauges::addAutoMonitorGauge(group, fuel);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(valueOf<uint8_t>(gauge, VID_AUTO), 1);
    // The name is copied when the gauge is made, so renaming the channel afterwards leaves the
    // gauge at "Fuel".
    fuel->setUtf8(VID_NAME, "Fuel Level");
    EXPECT_EQ(setuptest::utf8(*gauge, VID_NAME), "Fuel");
}

TEST_F(MonitorGaugesTest, DanglingGaugesGoKindByKind)
{
    const SetupUndoScope scope(*model, zarn::String(u"edit"));
    const RCPtr<SetupItem> oil = output(0);
    const RCPtr<SetupItem> fuel = output(1);
    // One gauge of each kind for each channel, so removing "Oil" breaks exactly one monitor and
    // one event gauge while the "Fuel" pair shows what must stay.
    const RCPtr<SetupItem> oilGauge = setupgauges::addMonitorGauge(group, oil);
    const RCPtr<SetupItem> fuelGauge = setupgauges::addMonitorGauge(group, fuel);
    const RCPtr<SetupItem> oilEvent = addEventGauge(oil);
    const RCPtr<SetupItem> fuelEvent = addEventGauge(fuel);
    ASSERT_EQ(group->size(), 4);

    // Intact references stay.
    EXPECT_FALSE(setupgauges::removeDanglingMonitorGauges(group));
    EXPECT_FALSE(setupgauges::removeDanglingEventGauges(group));

    oil->remove();
    // A monitor gauge is never an event gauge's to remove, nor the other way.
    EXPECT_TRUE(setupgauges::removeDanglingMonitorGauges(group));
    // The pointer outlives the removal of the item; isValid() tells whether the item is still in
    // the document.
    EXPECT_FALSE(oilGauge->isValid());
    EXPECT_TRUE(oilEvent->isValid());
    // The result says whether anything was removed, so a second run over the same group gives
    // false.
    EXPECT_FALSE(setupgauges::removeDanglingMonitorGauges(group));
    EXPECT_TRUE(setupgauges::removeDanglingEventGauges(group));
    EXPECT_FALSE(oilEvent->isValid());
    EXPECT_FALSE(setupgauges::removeDanglingEventGauges(group));
    EXPECT_TRUE(fuelGauge->isValid());
    EXPECT_TRUE(fuelEvent->isValid());
    EXPECT_EQ(group->size(), 2);
    // A gauge without a kind counts as kind 0.
    const RCPtr<SetupItem> plain = group->insertItem(-1);
    plain->setReference(setupgauges::kMonitorReference, VID_NAME, fuel);
    // This leaves fuelGauge dangling as well, but its kind is 10, so the calls below for kinds 1
    // and 0 pass it by.
    fuel->remove();
    EXPECT_FALSE(setupgauges::removeDanglingGauges(group, 1, setupgauges::kMonitorReference));
    EXPECT_TRUE(setupgauges::removeDanglingGauges(group, 0, setupgauges::kMonitorReference));
    EXPECT_FALSE(plain->isValid());
}

TEST_F(MonitorGaugesTest, AGaugeKeyedByTheChannelsNameIsFoundForIt)
{
    const SetupUndoScope scope(*model, zarn::String(u"edit"));
    // Written by hand with the record alone, as a file from elsewhere holds it.
    const RCPtr<SetupItem> gauge = group->insertItem(-1);
    gauge->setValueT<uint16_t>(VID_GAUGE, setupgauges::kMonitorGaugeType);
    // The record names the target by type and name only, so the lookup has to match "Fuel" against
    // the channel's name.
    gauge->setNamedReferenceRecord(setupgauges::kMonitorReference, TID_OUTPUT, "Fuel");
    EXPECT_EQ(setupgauges::findMonitorGauge(group, output(1)), gauge);
    EXPECT_FALSE(setupgauges::findMonitorGauge(group, output(0)));
    // A gauge found by name blocks a second one just as one made by addMonitorGauge does.
    EXPECT_FALSE(setupgauges::addMonitorGauge(group, output(1)));
}

} // namespace
