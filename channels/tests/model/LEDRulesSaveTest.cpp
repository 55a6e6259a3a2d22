// Saving a setup with the rule-based LED setup compiles its rules into the
// saved file, through the channel layer's LED part.
#include "LedDocument.h"
#include "LedRulesFile.h"

#include <channels/model/LEDSetup.h>

#include <setup/document/MonitorGauges.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ledrulestest;

namespace {

class LEDRulesSaveTest : public LedRulesFileTest {
protected:
    void SetUp() override { setupparts::SetupPartsFactory::install(&paged); }
    void TearDown() override
    {
        LedRulesFileTest::TearDown();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    // The rules gauge's records as the saved file holds them.
    std::vector<std::string> savedRecords(const zarn::String& path)
    {
        std::vector<std::string> lines;
        const std::shared_ptr<SetupModel> reopened = SetupModel::create(path);
        if (!reopened)
            return lines;
        const zarn::RCPtr<SetupItem> gauge = LEDRulesCompiler::rulesGauge(*reopened);
        return gauge ? records(gauge->storeItem()) : lines;
    }
    static void rules(FileBuilder& f)
    {
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        OP5_ITEM shift = group(f, "Shift", "{pages:[1]}");
        condition(f, rule(f, all, "Fast", 5), "Speed", 2, 100.0, {{2, 1}});
        pattern(f, rule(f, shift, "Bits", 1), 2, "Pattern", 0, 0, false, {{1, 1}, {4, 2}});
    }

    channeltest::PagedFactory paged;
};

// A save compiles; the gauge's table references the channels the rules read;
// saving again gives equal records and one set of bit channels.
TEST_F(LEDRulesSaveTest, SavingCompilesTheRulesIntoTheFile)
{
    open(rules);
    ASSERT_TRUE(model->ledSetup().rebuildsDerivedData());
    ASSERT_TRUE(model->saveAs(at("rules.vx6-43.zvs")));
    const std::vector<std::string> expected = {
        "R0 Fast g0 p5 mf", "C0 #1 2 100", "S0 m4 c1", "R1 Bits g1 p1 mf", "C1 #2 4 0", "S1 m2 c1", "C2 #3 4 0",
        "S2 m10 c2", "T1 107 Speed", "T2 107 __led_bitmask_2_0", "T3 107 __led_bitmask_2_1"};
    EXPECT_EQ(savedRecords(at("rules.vx6-43.zvs")), expected);
    // The table is the gauge's references.
    const zarn::RCPtr<SetupItem> gauge = LEDRulesCompiler::rulesGauge(*model);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->referencedName(1), zarn::String(u"Speed"));
    EXPECT_EQ(gauge->referencedName(3), zarn::String(u"__led_bitmask_2_1"));

    ASSERT_TRUE(model->save());
    EXPECT_EQ(savedRecords(at("rules.vx6-43.zvs")), expected);
    int bitChannels = 0;
    for (const zarn::RCPtr<SetupItem>& channel : model->rootItem()->group(TID_OUTPUT, 0)->items()) {
        std::string name;
        channel->getUtf8(VID_NAME, name);
        bitChannels += name.rfind("__led_bitmask_", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(bitChannels, 2);
    EXPECT_TRUE(model->ledSetup().derivedDataWarnings().empty());
}

// The display is sent only the channels it monitors: one that nothing but a
// rule reads is monitored after the save, in the document and in the file,
// and a second save adds no second gauge.
TEST_F(LEDRulesSaveTest, EveryChannelTheRulesReadIsMonitoredOnce)
{
    open(rules);
    const auto monitored = [](SetupModel& setup, const char* name) {
        const zarn::RCPtr<SetupItem> channel = setup.findItemNamed(TID_OUTPUT, std::string(name));
        return channel && setupgauges::hasMonitorGauge(setupgauges::monitorGaugeGroup(setup), channel);
    };
    ASSERT_TRUE(setupgauges::monitorGaugeGroup(*model));
    ASSERT_FALSE(monitored(*model, "Speed"));
    ASSERT_TRUE(model->saveAs(at("rules.vx6-43.zvs")));
    EXPECT_TRUE(monitored(*model, "Speed"));
    EXPECT_TRUE(monitored(*model, "__led_bitmask_2_0"));
    EXPECT_FALSE(monitored(*model, "Gear")) << "no rule reads it";
    const int gauges = setupgauges::monitorGaugeGroup(*model)->size();
    ASSERT_TRUE(model->save());
    EXPECT_EQ(setupgauges::monitorGaugeGroup(*model)->size(), gauges);

    const std::shared_ptr<SetupModel> reopened = SetupModel::create(at("rules.vx6-43.zvs"));
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(monitored(*reopened, "Speed"));
}

// A rule that cannot be compiled fails the save with its name, and the
// document keeps the bit channels and records of the last good save.
TEST_F(LEDRulesSaveTest, AFailedCompileFailsTheSaveAndLeavesTheDocumentAsItWas)
{
    open(rules);
    ASSERT_TRUE(model->saveAs(at("rules.vx6-43.zvs")));
    const zarn::RCPtr<SetupItem> gauge = LEDRulesCompiler::rulesGauge(*model);
    const std::vector<std::string> before = records(gauge->storeItem());
    const int outputs = model->rootItem()->itemCount(TID_OUTPUT);
    const int bitmasks = model->rootItem()->itemCount(TID_BITMASK);

    // An LED past 255 in a second pattern, compiled after the bit channels went.
    {
        SetupUndoScope scope(*model, zarn::String(u"Add state"));
        const zarn::RCPtr<SetupGroup> groups = model->rootItem()->group(TID_LED_GROUP, 0);
        const zarn::RCPtr<SetupItem> bits = groups->item(1)->item(TID_LED_RULE, 0);
        const zarn::RCPtr<SetupItem> wide = bits->insertItem(TID_CONDITION, -1);
        wide->insertValueT<uint8_t>(VID_INTERPOLATE, 1);
        wide->setNamedReferenceRecord(3, TID_OUTPUT, "Rpm");
        const zarn::RCPtr<SetupItem> state = wide->insertItem(TID_STATE, -1);
        state->insertValueT<uint16_t>(VID_IDNUM, 300);
        state->insertValueT<uint16_t>(VID_FILL_COLOUR, 1);
    }
    const int position = model->undoPosition();
    try {
        model->save();
        FAIL() << "saved";
    } catch (const zarn::Exception& error) {
        EXPECT_NE(zarn::toUtf8(error.message()).find("The LED rule 'Bits' could not be compiled"), std::string::npos)
            << zarn::toUtf8(error.message());
    }
    EXPECT_EQ(model->undoPosition(), position);
    EXPECT_EQ(records(gauge->storeItem()), before);
    EXPECT_EQ(model->rootItem()->itemCount(TID_OUTPUT), outputs);
    EXPECT_EQ(model->rootItem()->itemCount(TID_BITMASK), bitmasks);
    EXPECT_TRUE(model->findItemNamed(TID_OUTPUT, std::string("__led_bitmask_2_1")));
    // The file is the last good one.
    EXPECT_EQ(savedRecords(at("rules.vx6-43.zvs")), before);
}

// A copy is compiled from a clone: the document itself stays as it was.
TEST_F(LEDRulesSaveTest, ACopyIsCompiledWithoutChangingTheDocument)
{
    open(rules);
    const uint64_t revision = model->proxy().revision();
    ASSERT_TRUE(model->saveCopy(at("copy.vx6-43.zvs")));
    EXPECT_EQ(model->proxy().revision(), revision);
    EXPECT_EQ(OP5_getItemCount(LEDRulesCompiler::rulesGauge(*model)->storeItem(), TID_GROUP), 0u);
    EXPECT_EQ(savedRecords(at("copy.vx6-43.zvs")).size(), 11u);
}

} // namespace
