#include "qmr/program/MathChannel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qmr/channels/RawSampleBlock.h"
#include "qmr/program/MathLibrary.h"

namespace qmr {
namespace {

LogChannelInfo::Ptr channelMathsDefinition()
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = u"Power";
    info->script = u"'Speed' * 2";
    info->sampleCount = 10;
    return info;
}

TEST(MathChannelTest, HoldsACopyOfItsDefinitionAndHasNoSamples)
{
    const LogChannelInfo::Ptr definition = channelMathsDefinition();
    MathChannel::Ptr channel(new MathChannel(definition, nullptr));
    EXPECT_NE(channel->getInfo(), definition);
    EXPECT_EQ(channel->identifier(), definition->guid);
    EXPECT_EQ(std::u16string(channel->getName()), u"Power");
    EXPECT_FALSE(channel->hasData());
    EXPECT_TRUE(channel->isCalculated());
    EXPECT_FALSE(channel->dependsOn(*channel));
    RawSampleBlock block;
    block.resizeFor(4, true);
    block.start = 0;
    block.count = 4;
    uint64_t next = 0;
    EXPECT_EQ(channel->readBlock(block, next), 0u);
    uint64_t index = 0;
    EXPECT_FALSE(channel->indexAtTime(0, index));
    const ChannelStatus status = channel->status();
    EXPECT_FALSE(status.ready);
    EXPECT_EQ(std::u16string(status.message),
              u"The maths channel Power has no values: maths channels are not calculated.");
}

TEST(MathChannelTest, DerivedChannelServesTheNearestOwnDataDefinition)
{
    const LogChannelInfo::Ptr root = channelMathsDefinition();
    root->setFlag(ChannelSettings::kOwnData, true);
    const LogChannelInfo::Ptr derived = LogChannelInfo::create();
    derived->name = u"Power (kW)";
    derived->setSourceInfo(root);
    DerivedMathChannel::Ptr channel(new DerivedMathChannel(nullptr, derived));
    EXPECT_EQ(channel->servedId(), root->guid);
    EXPECT_EQ(channel->identifier(), derived->guid);
    EXPECT_FALSE(channel->hasData());
    EXPECT_FALSE(channel->status().ready);
}

TEST(MathChannelTest, SharedEntriesAreKept)
{
    MathChannel::Ptr channel(new MathChannel(channelMathsDefinition(), nullptr));
    std::vector<MathSharedEntry> entries(3);
    entries[2].bytes[95] = 9;
    channel->updateSharedEntries(entries, 4);
    ASSERT_EQ(channel->sharedEntries().size(), 3u);
    EXPECT_EQ(channel->sharedEntries()[2].bytes[95], 9);
    EXPECT_EQ(channel->sharedGeneration(), 4);
}

struct UpdateCase {
    const char* description;
    std::function<void(LogChannelInfo&)> edit;
    bool changed;
};

class MathChannelUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(MathChannelUpdate, ReportsWhetherTheDefinitionChanged)
{
    const UpdateCase& c = GetParam();
    const LogChannelInfo::Ptr definition = channelMathsDefinition();
    MathChannel::Ptr channel(new MathChannel(definition, nullptr));
    const LogChannelInfo::Ptr before = channel->getInfo();
    const uint32_t counter = channel->changeCounter();
    const LogChannelInfo::Ptr edited = definition->clone();
    c.edit(*edited);
    EXPECT_EQ(channel->updateDefinition(edited), c.changed) << c.description;
    EXPECT_EQ(channel->getInfo() != before, c.changed) << c.description;
    EXPECT_EQ(channel->changeCounter() != counter, c.changed) << c.description;
    if (c.changed) {
        EXPECT_EQ(channel->getInfo()->name, edited->name) << c.description;
        EXPECT_EQ(channel->getInfo()->script, edited->script) << c.description;
        EXPECT_EQ(channel->getInfo()->hasFlag(ChannelSettings::kEnabled), edited->hasFlag(ChannelSettings::kEnabled));
    }
    // The channel's identifier never moves.
    EXPECT_EQ(channel->identifier(), definition->guid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MathChannelUpdate,
    ::testing::Values(UpdateCase{"nothing", [](LogChannelInfo&) {}, false},
                      UpdateCase{"script", [](LogChannelInfo& d) { d.script = u"3"; }, true},
                      UpdateCase{"disabled", [](LogChannelInfo& d) { d.setFlag(ChannelSettings::kEnabled, false); },
                                 true},
                      UpdateCase{"name", [](LogChannelInfo& d) { d.name = u"Torque"; }, true},
                      UpdateCase{"scale", [](LogChannelInfo& d) { d.unitScale = 2.0; }, true},
                      UpdateCase{"range", [](LogChannelInfo& d) { d.maximum = 100.0; }, true},
                      UpdateCase{"auto range", [](LogChannelInfo& d) { d.setFlag(ChannelSettings::kAutoRange, false); },
                                 true},
                      UpdateCase{"display format", [](LogChannelInfo& d) { d.displayFormat = u"0.0"; }, true},
                      UpdateCase{"resample", [](LogChannelInfo& d) { d.resampleMs = 5.0; }, true},
                      // Not a setting the merge looks at.
                      UpdateCase{"comment", [](LogChannelInfo& d) { d.comment = u"note"; }, false}));

TEST(MathLibraryTest, AddsADefinitionOnce)
{
    MathLibrary library;
    const LogChannelInfo::Ptr definition = channelMathsDefinition();
    EXPECT_TRUE(library.addChannelInfo(definition));
    EXPECT_FALSE(library.addChannelInfo(definition));
    EXPECT_TRUE(library.addChannelInfo(LogChannelInfo::makeSharedCopy(*definition)));
    ASSERT_EQ(library.channelCount(), 2u);
    EXPECT_EQ(library.channelAt(0), definition);
}

} // namespace
} // namespace qmr
