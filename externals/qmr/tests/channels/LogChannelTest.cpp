/*
 * Exercises a log channel through an in-memory implementation: value lookup, statistics, default
 * units, adjustment copying, error text, locking and the calls relayed to its data source. Many
 * tests build a channel over a counting source, perform one operation, then read the source's
 * counters. Whether settings were replaced is judged by comparing the info pointer or the change
 * counter taken before the operation with the one after it. Larger rule sets are driven by local
 * tables whose rows state the input and the expected outcome. The channel lock and the source's
 * lock have an order between them, and one test provokes its violation on purpose.
 */
#include "qmr/channels/LogChannel.h"
#include "qmr/testing/MemoryChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/thread/RwMutex.h"
#include "zarn/units/UnitsModel.h"

namespace qmr {
namespace {

using testing::MemoryChannel;
using testing::MemoryChannelSource;
using zarncom::ScalarValue;

// Builds a channel with a fixed 10 ms rate and two double samples, 1.0 and 2.0. The source is
// passed as a raw pointer and may be null. Callers that pass one declare it before the channel, so
// the channel's pointer is released before the source is destroyed.
MemoryChannel::Ptr channelWithSource(MemoryChannelSource* source, const zarn::String& name = u"Channel")
{
    const MemoryChannel::Ptr channel(
        new MemoryChannel(MemoryChannel::typedDefinition(name, SampleRate::fromMilliseconds(10)), source));
    channel->setTypedSamples({ScalarValue::fromDouble(1.0), ScalarValue::fromDouble(2.0)}, {});
    return channel;
}

// The key is "~{" followed by the sixteen bytes in storage order, as two uppercase hex digits per
// byte with no separators or closing brace. Byte 0x0A therefore gives "0A", keeping its leading
// zero.
TEST(LogChannel, IdentifierKeyTable)
{
    // Sixteen different byte values make a swapped or skipped byte visible, which the uniform 0xAB
    // pattern below would hide.
    zarn::Uuid counting;
    for (uint8_t i = 0; i < 16; ++i)
        counting.bytes[i] = i;
    zarn::Uuid high;
    high.bytes.fill(0xAB);
    // Only the last byte is written here, so the expected key relies on a new Uuid starting with
    // zero bytes.
    zarn::Uuid lastOnly;
    lastOnly.bytes[15] = 1;
    struct Case {
        zarn::Uuid id;
        const char16_t* key;
    };
    const Case cases[] = {
        {zarn::uuidNil(), u""},
        {counting, u"~{000102030405060708090A0B0C0D0E0F"},
        {high, u"~{ABABABABABABABABABABABABABABABAB"},
        {lastOnly, u"~{00000000000000000000000000000001"},
    };
    for (const Case& c : cases) {
        LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Id", SampleRate::fromMilliseconds(1));
        info->guid = c.id;
        const MemoryChannel::Ptr channel(new MemoryChannel(info));
        EXPECT_EQ(channel->identifierKey(), zarn::String(c.key)) << zarn::toUtf8(zarn::String(c.key));
    }
}

// The lookup returns the position of the last entry whose value is not above the key. A key below
// the first entry is clamped to that first entry, and one beyond the last stays on the last.
TEST(LogChannel, IndexAtValueTable)
{
    const MemoryChannel::Ptr channel = channelWithSource(nullptr);
    // With no value index set, any lookup must fall back to position 0 instead of reading an empty
    // table.
    EXPECT_EQ(channel->indexAtValue(ScalarValue::fromDouble(5.0)), 0u);
    std::vector<ValueIndexEntry> index = {
        {ScalarValue::fromDouble(10.0), 3},
        {ScalarValue::fromDouble(20.0), 7},
        {ScalarValue::fromDouble(30.0), 12},
    };
    channel->setValueIndex(index);
    struct Case {
        ScalarValue key;
        uint64_t index;
    };
    // With entries 10, 20 and 30, key 15 gives 3 because 20 is already too large, 20 itself gives
    // 7, and 29.9 still gives 7. The unsigned 25 and the signed -4 show that keys are compared by
    // numeric value even when their type differs from the doubles in the index.
    const Case cases[] = {
        {ScalarValue::fromDouble(5.0), 3},   {ScalarValue::fromDouble(10.0), 3},
        {ScalarValue::fromDouble(15.0), 3},  {ScalarValue::fromDouble(20.0), 7},
        {ScalarValue::fromDouble(29.9), 7},  {ScalarValue::fromDouble(30.0), 12},
        {ScalarValue::fromDouble(99.0), 12}, {ScalarValue(25, ScalarValue::kU32), 7},
        {ScalarValue::fromSigned(-4), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(channel->indexAtValue(c.key), c.index) << c.key.toDouble();
}

TEST(LogChannel, ResetDataNotifiesAndEmptiesTheValueIndex)
{
    MemoryChannelSource source;
    const MemoryChannel::Ptr channel = channelWithSource(&source);
    std::vector<ValueIndexEntry> index = {{ScalarValue::fromDouble(1.0), 4}, {ScalarValue::fromDouble(2.0), 9}};
    channel->setValueIndex(index);
    // Proves the index is in use before the reset; otherwise the 0 expected afterwards would also
    // pass if the index had never been stored.
    EXPECT_EQ(channel->indexAtValue(ScalarValue::fromDouble(2.0)), 9u);
    channel->resetData();
    EXPECT_EQ(source.resets.load(), 1);
    EXPECT_EQ(channel->indexAtValue(ScalarValue::fromDouble(2.0)), 0u);
}

// One row of the statistics table: the arguments for setStatistics and whether they must replace
// the stored values. The rows are filled by position, so the field order matters. "final" is only
// a contextual keyword in C++ and is legal as a member name.
struct StatisticsCase {
    const char* name;
    ChannelSettings::Range range;
    double mean;
    double deviation;
    int32_t decimals;
    bool final;
    bool changes;
};

// Two acceptance rules are checked. Progress values are taken only when range, mean, deviation and
// decimals all differ from the stored ones; final values are taken whenever the range differs,
// whatever the other three are.
TEST(LogChannel, SetStatisticsTable)
{
    // The stored statistics: range 0..10, mean 5, deviation 2, 1 decimal, final 0..10.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For example, progress values 0..20, mean 5, deviation 3, 2 decimals are dropped because the
    // mean is still 5, while the final call with 0..20 is taken although mean, deviation and
    // decimals are all unchanged. NaN never equals a stored number, so a NaN range end or mean
    // counts as different.
    const StatisticsCase cases[] = {
        {"new range, same mean", {0, 20}, 5.0, 3.0, 2, false, false},
        {"new range, same deviation", {0, 20}, 6.0, 2.0, 2, false, false},
        {"new range, same decimals", {0, 20}, 6.0, 3.0, 1, false, false},
        {"same range, all else new", {0, 10}, 6.0, 3.0, 2, false, false},
        {"all new, not final", {0, 20}, 6.0, 3.0, 2, false, true},
        {"new range, same mean, final", {0, 20}, 5.0, 2.0, 1, true, true},
        {"same final range", {0, 10}, 5.0, 2.0, 1, true, false},
        {"NaN range end, final", {0, nan}, 5.0, 2.0, 1, true, true},
        {"NaN mean, all else new", {1, 20}, nan, 3.0, 2, false, true},
    };
    for (const StatisticsCase& c : cases) {
        MemoryChannelSource source;
        LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Stats", SampleRate::fromMilliseconds(1));
        // Both ranges start out equal, so a row with 0..10 repeats the stored range whichever of
        // the two is compared.
        info->viewRange = {0, 10};
        info->scannedRange = {0, 10};
        info->rangeParam1 = 5.0;
        info->rangeParam2 = 2.0;
        info->rangeParam3 = 1;
        // A recognisable value: an accepted change must set it to -1, while a rejected one must
        // leave 4 in place.
        info->displayCacheIndex.store(4);
        const MemoryChannel::Ptr channel(new MemoryChannel(info, &source));
        const uint32_t counter = channel->changeCounter();
        channel->setStatistics(c.range, c.mean, c.deviation, c.decimals, c.final);
        const LogChannelInfo::Ptr now = channel->getInfo();
        EXPECT_EQ(source.limitsChanges.load(), c.changes ? 1 : 0) << c.name;
        EXPECT_EQ(channel->changeCounter() != counter, c.changes) << c.name;
        if (!c.changes) {
            // The same pointer means that no new info was published at all, which is stricter than
            // finding equal values in a copy.
            EXPECT_EQ(now.get(), info.get()) << c.name;
            EXPECT_EQ(now->displayCacheIndex.load(), 4) << c.name;
            continue;
        }
        EXPECT_EQ(now->viewRange.low, c.range.low) << c.name;
        // NaN does not compare equal to itself, so a plain equality check would fail on the rows
        // that store one; both sides being NaN is accepted as a match.
        EXPECT_TRUE(now->viewRange.high == c.range.high || (std::isnan(c.range.high) && std::isnan(now->viewRange.high)))
            << c.name;
        EXPECT_TRUE(now->rangeParam1 == c.mean || (std::isnan(c.mean) && std::isnan(now->rangeParam1))) << c.name;
        EXPECT_EQ(now->rangeParam2, c.deviation) << c.name;
        EXPECT_EQ(now->rangeParam3, c.decimals) << c.name;
        EXPECT_EQ(now->displayCacheIndex.load(), -1) << c.name;
        if (c.final) {
            EXPECT_EQ(now->scannedRange.low, c.range.low) << c.name;
        } else {
            // Progress values: no final range yet.
            EXPECT_EQ(now->scannedRange.low, 0.0) << c.name;
            EXPECT_EQ(now->scannedRange.high, 0.0) << c.name;
        }
    }
}

// Entering the channel lock while the same thread holds the source's write lock must throw instead
// of waiting, so the channel lock has to be taken first when both are needed for writing.
TEST(LogChannel, ChannelLockRefusesTheSourceWriter)
{
    MemoryChannelSource source;
    const MemoryChannel::Ptr channel = channelWithSource(&source);
    source.lock().lockWrite();
    // A try block is used so that the message can be compared as well as the exception type. If
    // the lock is entered after all, the failure is recorded and the lock is released again.
    try {
        channel->channelLock().lock();
        ADD_FAILURE() << "the lock was entered";
        channel->channelLock().unlock();
    } catch (const zarn::Exception& error) {
        EXPECT_EQ(zarn::toUtf8(error.message()), "Lock ordering violation");
    }
    // A refused attempt must leave no trace: owner 0 means nobody holds the lock, and a depth left
    // above 0 would unbalance later unlocks.
    EXPECT_EQ(channel->channelLock().owner(), 0u);
    EXPECT_EQ(channel->channelLock().depth(), 0);
    // Operations that take the lock refuse too.
    EXPECT_THROW(channel->indexAtValue(ScalarValue::fromDouble(1.0)), zarn::Exception);
    source.lock().unlockWrite();

    // Another thread holding the source's write lock is no obstacle.
    source.lock().lockRead();
    // Here the thread holds the source's lock for reading only, and that does not stop it from
    // entering the channel lock.
    channel->channelLock().lock();
    EXPECT_EQ(channel->channelLock().owner(), zarn::RwMutex::currentThreadId());
    channel->channelLock().unlock();
    source.lock().unlockRead();
}

// The owning thread may enter again without blocking. Depth counts the entries, and ownership ends
// only with the unlock that matches the first lock, so the owner is still set at depth 1 and
// cleared at depth 0.
TEST(LogChannel, ChannelLockIsRecursive)
{
    MemoryChannelSource source;
    const MemoryChannel::Ptr channel = channelWithSource(&source);
    OrderedCriticalSection& lock = channel->channelLock();
    lock.lock();
    lock.lock();
    EXPECT_EQ(lock.depth(), 2);
    EXPECT_EQ(lock.owner(), zarn::RwMutex::currentThreadId());
    lock.unlock();
    EXPECT_EQ(lock.depth(), 1);
    EXPECT_EQ(lock.owner(), zarn::RwMutex::currentThreadId());
    lock.unlock();
    EXPECT_EQ(lock.depth(), 0);
    EXPECT_EQ(lock.owner(), 0u);
}

// The channel's own text takes precedence; the text of the linked source info is used only when
// the channel has none. Without a link the lookup must still complete.
TEST(LogChannel, ErrorTextTable)
{
    struct Case {
        const char16_t* own;
        const char16_t* root;
        bool withRoot;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"Sensor open", u"Root broken", true, u"Sensor open"},
        {u"", u"Root broken", true, u"Root broken"},
        {u"", u"", true, u""},
        {u"", u"", false, u""},
        {u"Own only", u"", false, u"Own only"},
    };
    for (const Case& c : cases) {
        LogChannelInfo::Ptr root = MemoryChannel::typedDefinition(u"Root", SampleRate::fromMilliseconds(1));
        root->auxText = c.root;
        LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Top", SampleRate::fromMilliseconds(1));
        info->auxText = c.own;
        // The link is set before the channel is built, and the local pointer keeps the root alive
        // until errorText has run.
        if (c.withRoot)
            info->setSourceWeak(root);
        const MemoryChannel::Ptr channel(new MemoryChannel(info));
        // Both outputs start with leftover text and must be overwritten in every row, including
        // those where there is nothing to report.
        zarn::String text = u"stale";
        zarn::String second = u"stale";
        bool empty = false;
        channel->errorText(text, second, empty);
        EXPECT_EQ(text, zarn::String(c.expected)) << zarn::toUtf8(zarn::String(c.expected));
        EXPECT_EQ(second, zarn::String(c.expected));
        EXPECT_EQ(empty, *c.expected == 0);
    }
}

// The flag change and the relay are independent. The first request publishes a flagged info and
// raises the counter by one; a repeat publishes nothing but is still passed on, so the source sees
// two requests.
TEST(LogChannel, RequestLimitsFirstSetsTheFlagOnceAndRelays)
{
    MemoryChannelSource source;
    const MemoryChannel::Ptr channel = channelWithSource(&source);
    EXPECT_FALSE(channel->getInfo()->hasFlag(ChannelSettings::kLimitsPriority));
    const uint32_t counter = channel->changeCounter();
    channel->requestLimitsFirst();
    EXPECT_TRUE(channel->getInfo()->hasFlag(ChannelSettings::kLimitsPriority));
    EXPECT_EQ(channel->changeCounter(), counter + 1);
    EXPECT_EQ(source.prioritised.load(), 1);
    // Holding this pointer keeps the info alive, so its address cannot be reused and a match after
    // the second call really means the same object.
    const LogChannelInfo::Ptr flagged = channel->getInfo();
    channel->requestLimitsFirst();
    EXPECT_EQ(channel->getInfo().get(), flagged.get());
    EXPECT_EQ(channel->changeCounter(), counter + 1);
    EXPECT_EQ(source.prioritised.load(), 2);
}

// Marking publishes a changed copy and leaves the earlier info untouched, so readers that still
// hold it see no flag appear. The change counter stays put, which means that code watching only
// the counter will not notice this change.
TEST(LogChannel, MarkDerivedKeepsTheChangeCounter)
{
    const MemoryChannel::Ptr channel = channelWithSource(nullptr);
    const LogChannelInfo::Ptr before = channel->getInfo();
    const uint32_t counter = channel->changeCounter();
    channel->markDerived();
    EXPECT_TRUE(channel->getInfo()->hasFlag(ChannelSettings::kListed));
    EXPECT_NE(channel->getInfo().get(), before.get());
    EXPECT_FALSE(before->hasFlag(ChannelSettings::kListed));
    EXPECT_EQ(channel->changeCounter(), counter);
}

// Default units fill a gap only: they apply when neither the source units nor the override
// supplies any, and are otherwise ignored without a notification or a counter step.
TEST(LogChannel, SetDefaultUnitsTable)
{
    struct Case {
        const char16_t* source;
        const char16_t* override;
        bool changes;
        const char16_t* effective;
    };
    const Case cases[] = {
        {u"", u"", true, u"speed:km/h"},
        {u"distance:m", u"", false, u"distance:m"},
        {u"", u"distance:mm", false, u"distance:mm"},
    };
    for (const Case& c : cases) {
        MemoryChannelSource source;
        LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Units", SampleRate::fromMilliseconds(1));
        if (*c.source != 0)
            info->sourceUnits = zarn::units::UnitID(zarn::String(c.source));
        if (*c.override != 0)
            info->unitsOverride = zarn::units::UnitID(zarn::String(c.override));
        const MemoryChannel::Ptr channel(new MemoryChannel(info, &source));
        const uint32_t counter = channel->changeCounter();
        channel->applyDefaultUnits(zarn::units::UnitID(zarn::String(u"speed:km/h")));
        const std::string label = zarn::toUtf8(zarn::String(c.effective));
        EXPECT_EQ(channel->getInfo()->effectiveUnits().toString(), zarn::String(c.effective)) << label;
        EXPECT_EQ(source.definitionChanges.load(), c.changes ? 1 : 0) << label;
        EXPECT_EQ(channel->changeCounter() != counter, c.changes) << label;
    }
    // A second default on units already set changes nothing.
    const MemoryChannel::Ptr channel = channelWithSource(nullptr);
    // The return value tells whether the units were taken. After km/h has been stored, mph is
    // refused, so the first default wins.
    EXPECT_TRUE(channel->setDefaultUnits(zarn::units::UnitID(zarn::String(u"speed:km/h"))));
    EXPECT_FALSE(channel->setDefaultUnits(zarn::units::UnitID(zarn::String(u"speed:mph"))));
}

// Copies the adjustment settings into the target and returns whether any of them differed
// beforehand. Each row changes a single field against a default target, so a field left out of the
// comparison shows up under its own name.
TEST(LogChannel, CopyAdjustmentSettingsTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        void (*edit)(LogChannelInfo& source);
        bool differs;
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    // The type-only row shows that offsets are compared by type as well as by payload, and the
    // comment row that fields outside the adjustment set do not count.
    const Case cases[] = {
        {"same", [](LogChannelInfo&) {}, false},
        {"base", [](LogChannelInfo& s) { s.base = u"Other"; }, true},
        {"filter kind", [](LogChannelInfo& s) { s.filterKind = 2; }, true},
        {"declick kind", [](LogChannelInfo& s) { s.declickKind = 1; }, true},
        {"offset payload", [](LogChannelInfo& s) { s.offset = ScalarValue::fromDouble(1.0); }, true},
        {"offset type only", [](LogChannelInfo& s) { s.offset = ScalarValue(0, ScalarValue::kU32); }, true},
        {"filter Hz 1", [](LogChannelInfo& s) { s.filterHz1 = 11.0; }, true},
        {"filter Hz 2", [](LogChannelInfo& s) { s.filterHz2 = 90.0; }, true},
        {"taps", [](LogChannelInfo& s) { s.filterTaps = 7; }, true},
        {"threshold", [](LogChannelInfo& s) { s.declickThreshold = ScalarValue::fromDouble(3.0); }, true},
        {"max width", [](LogChannelInfo& s) { s.declickMaxWidth = 9; }, true},
        {"unrelated", [](LogChannelInfo& s) { s.comment = u"note"; }, false},
    };
    for (const Case& c : cases) {
        LogChannelInfo::Ptr source = LogChannelInfo::create();
        // The source must carry this flag for anything to be copied; the target needs none.
        source->setFlag(ChannelSettings::kIsAdjustment, true);
        LogChannelInfo::Ptr target = LogChannelInfo::create();
        c.edit(*source);
        EXPECT_EQ(LogChannel::copyAdjustmentSettings(*source, *target), c.differs) << c.name;
        // Copied: a second copy finds nothing different.
        EXPECT_FALSE(LogChannel::copyAdjustmentSettings(*source, *target)) << c.name;
        EXPECT_EQ(target->base, source->base) << c.name;
        EXPECT_EQ(target->filterTaps, source->filterTaps) << c.name;
    }

    // NaN counts as different, even from NaN.
    LogChannelInfo::Ptr source = LogChannelInfo::create();
    source->setFlag(ChannelSettings::kIsAdjustment, true);
    source->filterHz1 = nan;
    LogChannelInfo::Ptr target = LogChannelInfo::create();
    EXPECT_TRUE(LogChannel::copyAdjustmentSettings(*source, *target));
    EXPECT_TRUE(std::isnan(target->filterHz1));
    // The first copy has already stored the NaN, yet the second still reports a difference. A
    // caller that repeats until nothing differs would never finish with such a setting.
    EXPECT_TRUE(LogChannel::copyAdjustmentSettings(*source, *target));

    // Not an adjustment: nothing copied.
    LogChannelInfo::Ptr plain = LogChannelInfo::create();
    plain->filterTaps = 3;
    LogChannelInfo::Ptr untouched = LogChannelInfo::create();
    EXPECT_FALSE(LogChannel::copyAdjustmentSettings(*plain, *untouched));
    // 51 is the value a newly created info holds, so the 3 set on the plain source was not carried
    // over.
    EXPECT_EQ(untouched->filterTaps, 51);
}

// Calls reach the source one for one and are not merged: two data notifications give a count of 2.
// The reset count stays 0 because a data notification is not a reset.
TEST(LogChannel, NotificationsRelayToTheSource)
{
    MemoryChannelSource source;
    const MemoryChannel::Ptr channel = channelWithSource(&source);
    channel->notifyDefinitionChanged();
    channel->notifyLimitsChanged();
    channel->notifyDataChanged();
    channel->notifyDataChanged();
    channel->queueLimits();
    channel->withdrawLimits();
    EXPECT_EQ(source.definitionChanges.load(), 1);
    EXPECT_EQ(source.limitsChanges.load(), 1);
    EXPECT_EQ(source.dataChanges.load(), 2);
    EXPECT_EQ(source.queued.load(), 1);
    EXPECT_EQ(source.cancelled.load(), 1);
    EXPECT_EQ(source.resets.load(), 0);
}

// A channel may have a null source, so every relaying operation has to check for it before calling
// through.
TEST(LogChannel, WithoutASourceNotificationsDoNothing)
{
    const MemoryChannel::Ptr channel = channelWithSource(nullptr);
    EXPECT_EQ(channel->dataSource(), nullptr);
    channel->notifyDefinitionChanged();
    channel->notifyLimitsChanged();
    channel->notifyDataChanged();
    channel->resetData();
    channel->queueLimits();
    channel->withdrawLimits();
    channel->requestLimitsFirst();
    channel->applyDefaultUnits(zarn::units::UnitID(zarn::String(u"speed:km/h")));
    channel->setStatistics({1, 2}, 1.5, 0.5, 1, true);
    // The values are stored even though there is nobody to notify; being final, they also set the
    // scanned range.
    EXPECT_EQ(channel->getInfo()->scannedRange.high, 2.0);
    // The program-wide units model stands in for the missing host.
    EXPECT_EQ(&channel->unitsModel(), &zarn::units::UnitsModel::builtIn());
}

TEST(LogChannel, BaseOperationsAnswerTheirDefaults)
{
    const MemoryChannel::Ptr channel = channelWithSource(nullptr, u"Defaults");
    const ChannelStatus status = channel->status();
    EXPECT_TRUE(status.ready);
    EXPECT_EQ(status.stage, 0);
    EXPECT_EQ(status.stageCount, 1);
    EXPECT_TRUE(status.message.empty());
    EXPECT_FALSE(channel->isOutOfDate());
    EXPECT_FALSE(channel->checkOutOfDate());
    // A channel does not count as depending on its own name.
    EXPECT_FALSE(channel->dependsOnName(u"Defaults"));
    EXPECT_EQ(channel->generation(), 0);
    EXPECT_EQ(channel->getName(), zarn::String(u"Defaults"));
    EXPECT_EQ(channel->lookupName(), zarn::String(u"Defaults"));
    EXPECT_EQ(channel->rate().kind, SampleRate::Fixed);
    EXPECT_FALSE(channel->isConstant());
    EXPECT_FALSE(channel->isDetached());
    // The call returns the state before it, so the first one gives false and the second gives
    // true, while the channel is detached after either.
    EXPECT_FALSE(channel->setDetached());
    EXPECT_TRUE(channel->setDetached());
    EXPECT_TRUE(channel->isDetached());
}

} // namespace
} // namespace qmr
