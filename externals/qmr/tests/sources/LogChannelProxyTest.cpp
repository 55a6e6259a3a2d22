/*
 * Checks how a proxy stands in for a zero-triggered channel: it passes the target through, or
 * builds a math channel that subtracts the zero reference, the channel named "~Z:" plus the
 * target's name. Each test opens a memory source with two definitions, after which the fixture
 * holds the one proxy that results. Resetting the proxy compares its state with the current
 * snapshot and creates, keeps or drops the adjustment. The last test compiles the generated script
 * and reads real samples through it.
 */
#include "qmr/sources/LogChannelProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../program/MathSeriesLog.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/program/MathChannel.h"
#include "qmr/testing/MemorySource.h"

namespace qmr::proxy_test {

using qmr::testing::MemorySource;

constexpr int64_t kTenMs = 10000000;

// Flags that make a channel zero-triggered are set in a fresh definition, so a test names the ones
// to clear. The fixed identifier lets the expected scripts be written out in full.
LogChannelInfo::Ptr speedDefinition(const char16_t* name, uint32_t clearedFlags = 0)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    info->rate = SampleRate::fromNanoseconds(kTenMs);
    info->sampleCount = 3;
    info->zeroTriggerIndex = 0;
    // Bytes 00 11 … FF in memory order.
    for (size_t i = 0; i < info->guid.bytes.size(); ++i)
        info->guid.bytes[i] = uint8_t(i * 0x11);
    info->flags &= ~clearedFlags;
    return info;
}

LogChannelInfo::Ptr plainDefinition(const zarn::String& name)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    info->rate = SampleRate::fromNanoseconds(kTenMs);
    info->sampleCount = 3;
    return info;
}

// An open log whose one zero-triggered channel has a proxy.
class LogChannelProxyTest : public ::testing::Test {
protected:
    // Definitions and queue must be in place before the open, which already creates the proxy and
    // its adjustment. Of the two definitions only the zero-triggered one gets a proxy.
    void openWith(std::vector<LogChannelInfo::Ptr> definitions)
    {
        source->definitions = std::move(definitions);
        source->setLimitsQueue(&queue);
        ASSERT_TRUE(source->open(u"proxy.mem", nullptr));
        ASSERT_EQ(source->snapshot()->proxies().size(), 1u);
        proxy = dynamic_cast<LogChannelProxy*>(source->snapshot()->proxies()[0].get());
        ASSERT_NE(proxy, nullptr);
    }
    void TearDown() override
    {
        source->close();
        source->setLimitsQueue(nullptr);
    }

    // A missing channel or definition gives an empty script, so a comparison fails instead of
    // following a null pointer.
    static zarn::String scriptOf(const LogChannel::Ptr& channel)
    {
        return channel && channel->getInfo() ? channel->getInfo()->script : zarn::String();
    }
    bool isUserChannel(const LogChannel::Ptr& channel) const
    {
        const auto& users = source->snapshot()->userChannels();
        return std::find(users.begin(), users.end(), channel) != users.end();
    }

    // The callback does nothing, so limit tasks have no effect on these tests. The queue is
    // declared before the source so that it outlives it.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
    // Not owned here: it points into the open source's snapshot, so openWith must set it again
    // after the source is replaced.
    LogChannelProxy* proxy = nullptr;
};

TEST_F(LogChannelProxyTest, ANotZeroTriggeredTargetIsReadAsItStands)
{
    // Either flag alone is enough to switch the adjustment off, even though a matching zero
    // reference exists. Each pass takes a new source so that nothing carries over.
    for (const uint32_t cleared : {uint32_t(ChannelSettings::kZeroTrigger), uint32_t(ChannelSettings::kKeptFlag25)}) {
        SCOPED_TRACE(cleared);
        source = zarn::RCPtr<MemorySource>(new MemorySource);
        openWith({speedDefinition(u"Speed", cleared), plainDefinition(u"~Z:Speed")});
        EXPECT_FALSE(LogChannelProxy::needsAdjustment(proxy->snapshot()));
        EXPECT_TRUE(proxy->adjustmentScript(proxy->snapshot()).empty());
        proxy->resetData();
        EXPECT_FALSE(proxy->adjustment());
        EXPECT_EQ(proxy->currentChannel(), proxy->target());
        source->close();
    }
}

TEST_F(LogChannelProxyTest, WithoutAZeroReferenceThereIsNoAdjustment)
{
    openWith({speedDefinition(u"Speed"), plainDefinition(u"~Z:Other")});
    // The need for an adjustment follows from the target's flags alone. The missing reference
    // shows only in the script, which stays empty and leaves the target in use.
    EXPECT_TRUE(LogChannelProxy::needsAdjustment(proxy->snapshot()));
    EXPECT_TRUE(proxy->adjustmentScript(proxy->snapshot()).empty());
    proxy->resetData();
    EXPECT_FALSE(proxy->adjustment());
    EXPECT_EQ(proxy->currentChannel(), proxy->target());
}

TEST_F(LogChannelProxyTest, TheAdjustmentSubtractsTheZeroReference)
{
    openWith({speedDefinition(u"Speed"), plainDefinition(u"~Z:Speed")});
    // The target is named by its identifier key and the reference by its name. Where the reference
    // is not valid, 0 is subtracted and the target's value stands.
    const std::u16string expected =
        u"'~{00112233445566778899AABBCCDDEEFF' - if (is_valid('~Z:Speed'),'~Z:Speed',0)";
    EXPECT_EQ(std::u16string(proxy->adjustmentScript(proxy->snapshot())), expected);
    // Open reset the proxy: the adjustment is there, hidden, named by its
    // own identifier and registered with the source.
    const LogChannel::Ptr adjustment = proxy->adjustment();
    ASSERT_TRUE(adjustment);
    EXPECT_NE(dynamic_cast<MathChannel*>(adjustment.get()), nullptr);
    EXPECT_EQ(std::u16string(scriptOf(adjustment)), expected);
    EXPECT_FALSE(adjustment->getInfo()->hasFlag(ChannelSettings::kVisible));
    EXPECT_EQ(adjustment->getName(), LogChannel::identifierKeyOf(adjustment->getInfo()->guid));
    EXPECT_EQ(proxy->currentChannel(), adjustment);
    EXPECT_TRUE(isUserChannel(adjustment));
    // An adjustment delivers engineering values.
    EXPECT_FALSE(proxy->getInfo()->sensorInfo());

    // Nothing moved: the same script keeps the same channel.
    proxy->resetData();
    // The pointer itself is compared: an equal but newly built channel would fail here.
    EXPECT_EQ(proxy->adjustment(), adjustment);
    EXPECT_TRUE(isUserChannel(adjustment));
}

TEST_F(LogChannelProxyTest, TheAdjustmentGoesWhenTheTargetIsNoLongerZeroTriggered)
{
    openWith({speedDefinition(u"Speed"), plainDefinition(u"~Z:Speed")});
    // This reference keeps the channel alive after the proxy drops it, so it can still be looked
    // for among the user channels.
    const LogChannel::Ptr adjustment = proxy->adjustment();
    ASSERT_TRUE(adjustment);
    const LogChannel::Ptr target = proxy->target();
    // The change is made on a clone and then set as a whole, leaving the definition already handed
    // out as it was. The proxy picks it up at the reset.
    LogChannelInfo::Ptr changed = target->getInfo()->clone();
    changed->setFlag(ChannelSettings::kZeroTrigger, false);
    target->setInfo(changed);
    proxy->resetData();
    EXPECT_FALSE(proxy->adjustment());
    EXPECT_EQ(proxy->currentChannel(), target);
    EXPECT_FALSE(isUserChannel(adjustment));
}

TEST_F(LogChannelProxyTest, AZeroReferenceNameThatCannotBeQuotedIsReferredToByItsKey)
{
    // A "'" in the name would end the quoted reference and change the script.
    openWith({speedDefinition(u"Sp'eed"), plainDefinition(u"~Z:Sp'eed")});
    const LogChannel::Ptr zero = source->findChannelByName(u"~Z:Sp'eed");
    ASSERT_TRUE(zero);
    // No identifier was set for the reference, so the expected script takes its key from the
    // opened channel.
    const zarn::String key = zero->identifierKey();
    const std::u16string expected = u"'~{00112233445566778899AABBCCDDEEFF' - if (is_valid('" + std::u16string(key) +
                                    u"'),'" + std::u16string(key) + u"',0)";
    EXPECT_EQ(std::u16string(proxy->adjustmentScript(proxy->snapshot())), expected);
    EXPECT_EQ(std::u16string(scriptOf(proxy->adjustment())), expected);
}

} // namespace qmr::proxy_test

namespace qmr::proxy_test {
namespace {

TEST_F(LogChannelProxyTest, TheAdjustmentGivesTheTargetLessItsZeroReference)
{
    // Stored samples go by the position of the definition: 0 is the target, 1 its zero reference.
    // The differences are 5 - 1 = 4, 6 - 1 = 5 and 7.5 - 2 = 5.5.
    source->stored[0].values = {5.0, 6.0, 7.5};
    source->stored[1].values = {1.0, 1.0, 2.0};
    // Samples stored as reals, not as raw words.
    std::vector<LogChannelInfo::Ptr> definitions{speedDefinition(u"Speed"), plainDefinition(u"~Z:Speed")};
    for (const LogChannelInfo::Ptr& definition : definitions) {
        definition->setFlag(ChannelSettings::kRawBitOps, false);
        definition->rawLayout.storageType = int32_t(zarncom::ScalarValue::kDouble);
        definition->rawLayout.sampleBytes = 8;
    }
    openWith(definitions);
    const LogChannel::Ptr adjustment = proxy->adjustment();
    auto* maths = dynamic_cast<MathChannel*>(adjustment.get());
    ASSERT_NE(maths, nullptr);
    // The math info goes in before the compile status is asked for, and a failed compile prints
    // its message before any sample is read.
    maths->setMathInfo(qmr::series::libraryInfo());
    const MathParseResult status = maths->compileStatus();
    ASSERT_TRUE(status.ok) << zarn::toUtf8(status.message);
    RawSampleBlock block;
    block.resizeFor(3, false);
    block.count = 3;
    uint64_t next = 0;
    ASSERT_EQ(maths->readBlock(block, next), 3u);
    EXPECT_EQ(block.values[0].value().toDouble(), 4.0);
    EXPECT_EQ(block.values[1].value().toDouble(), 5.0);
    EXPECT_EQ(block.values[2].value().toDouble(), 5.5);
}

} // namespace
} // namespace qmr::proxy_test
