/*
 * Tests how a channel scans its samples for limits, keeps its envelope, and stores both in a cache
 * file beside other per-log data. Each test builds a memory-backed channel whose definition
 * carries placeholder statistics, runs one operation, then reads the channel's info and the
 * source's notification counters to see what changed and who was told. The cache tests share a
 * fixture that supplies a temporary log file and the service mapping it to a folder, and they
 * compare files byte by byte with an independently written encoder. Table-driven tests look up
 * their row by index.
 */
#include "qmr/channels/LogChannel.h"
#include "qmr/channels/SampleCache.h"
#include "qmr/testing/MemoryChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

namespace qmr {
namespace {

using testing::MemoryChannel;
using testing::MemoryChannelSource;
using zarncom::ScalarValue;

constexpr double kLimitsNaN = std::numeric_limits<double>::quiet_NaN();

// Statistics no scan produces, so a stored result shows.
LogChannelInfo::Ptr limitsDefinition(const zarn::String& name, bool ownData = false)
{
    // Every call builds a new definition, so a test can change flags and ranges without touching
    // another channel.
    LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(name, SampleRate::fromMilliseconds(10));
    info->setFlag(ChannelSettings::kOwnData, ownData);
    // These values are what the tests look for when an operation must leave the statistics alone:
    // 70 and 90 for the view, 55 for the mean, 4 for the decimals.
    info->viewRange = {70.0, 90.0};
    info->rangeParam1 = 55.0;
    info->rangeParam2 = 33.0;
    info->rangeParam3 = 4;
    return info;
}

// The source is passed as a plain pointer, so tests declare it before the channel and it is
// destroyed after it. Without an info the channel gets the placeholder definition.
MemoryChannel::Ptr limitsChannel(std::vector<ScalarValue> values, MemoryChannelSource* source = nullptr,
                                 LogChannelInfo::Ptr info = {})
{
    const MemoryChannel::Ptr channel(new MemoryChannel(info ? info : limitsDefinition(u"Channel"), source));
    channel->setTypedSamples(std::move(values), {});
    return channel;
}

// Wraps plain doubles as typed samples; NaN passes through as a double sample, which differs from
// an empty ScalarValue.
std::vector<ScalarValue> limitsDoubles(const std::vector<double>& values)
{
    std::vector<ScalarValue> typed;
    for (const double value : values)
        typed.push_back(ScalarValue::fromDouble(value));
    return typed;
}

// --- calculateLimits ---

struct CalculateLimitsCase {
    // Becomes part of the gtest name, so it must be non-empty, unique in its table and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<ScalarValue> values;
    bool autoRange;
    // The range already stored before the call. With low below high, as in 1 to 5, it counts as
    // final and no scan is made; the default 0 to 0 and the reversed 5 to 1 do not count.
    ChannelSettings::Range scanned;
    // When false, the test expects the placeholders to survive and does not read the numeric
    // fields below.
    bool computed;
    double low;
    double high;
    double mean;
    // Population deviation, dividing by the number of valid samples: 1.5, 2.25 and 3.0 have mean
    // 2.25 and squared differences 0.5625, 0 and 0.5625, so the result is sqrt(1.125 / 3) =
    // sqrt(0.375).
    double deviation;
    // Decimal places needed to show the samples: 2 for 1.5, 2.25 and 3.0, because of 2.25. It is
    // -1 when a sample such as 5e-10 gets no fixed number of places.
    int32_t decimals;
};

class LogChannelCalculateLimitsTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<CalculateLimitsCase>& cases();
    // GetParam is valid only while a parameterised test is running; the name generator has no such
    // test and indexes cases() itself.
    static const CalculateLimitsCase& row() { return cases()[GetParam()]; }
};

// Covers both outcomes of calculateLimits with one body: either nothing is stored and nobody is
// notified, or all statistics are stored and the source hears once.
TEST_P(LogChannelCalculateLimitsTest, WithdrawsTheJobThenScansWhenAsked)
{
    const CalculateLimitsCase& c = row();
    MemoryChannelSource source;
    LogChannelInfo::Ptr info = limitsDefinition(u"Channel");
    // The flag and the earlier range go into the definition before the channel is built, since
    // both decide whether the scan runs.
    info->setFlag(ChannelSettings::kAutoRange, c.autoRange);
    info->scannedRange = c.scanned;
    const MemoryChannel::Ptr channel = limitsChannel(c.values, &source, info);

    channel->calculateLimits();

    // Expected for every row, so the cancel must come before any early return for a clear flag or
    // existing final limits.
    EXPECT_EQ(source.cancelled.load(), 1);
    const LogChannelInfo::Ptr after = channel->getInfo();
    if (!c.computed) {
        EXPECT_EQ(after->viewRange.low, 70.0);
        EXPECT_EQ(after->viewRange.high, 90.0);
        EXPECT_EQ(after->rangeParam1, 55.0);
        EXPECT_EQ(after->rangeParam3, 4);
        EXPECT_EQ(source.limitsChanges.load(), 0);
        return;
    }
    EXPECT_DOUBLE_EQ(after->viewRange.low, c.low);
    EXPECT_DOUBLE_EQ(after->viewRange.high, c.high);
    // A scan writes the same limits to viewRange and scannedRange. The second is what makes the
    // next calculateLimits skip its scan.
    EXPECT_DOUBLE_EQ(after->scannedRange.low, c.low);
    EXPECT_DOUBLE_EQ(after->scannedRange.high, c.high);
    EXPECT_DOUBLE_EQ(after->rangeParam1, c.mean);
    // The tolerance grows with the value, as the mixed integer row has a deviation near 1.7e9,
    // where an absolute 1e-12 is finer than a double can resolve.
    EXPECT_NEAR(after->rangeParam2, c.deviation, 1e-12 * std::max(1.0, c.deviation));
    EXPECT_EQ(after->rangeParam3, c.decimals);
    EXPECT_EQ(source.limitsChanges.load(), 1);
}

const std::vector<CalculateLimitsCase>& LogChannelCalculateLimitsTest::cases()
{
    // A function-local static is built on first call, so the table is ready when gtest asks for
    // its size and names during registration. The AllNaN row shows that a scan with no valid
    // sample still stores zeros and notifies.
    static const std::vector<CalculateLimitsCase> cases{
        CalculateLimitsCase{"AutoRangeClear", limitsDoubles({1.0, 2.0}), false, {}, false, 0, 0, 0, 0, 0},
        CalculateLimitsCase{"FinalLimitsExist", limitsDoubles({1.0, 2.0}), true, {1.0, 5.0}, false, 0, 0, 0, 0, 0},
        CalculateLimitsCase{"LowAboveHighIsNoFinal", limitsDoubles({1.0, 2.0}), true, {5.0, 1.0}, true, 1.0, 2.0,
            1.5, 0.5, 0},
        CalculateLimitsCase{"AllNaN", limitsDoubles({kLimitsNaN, kLimitsNaN}), true, {}, true, 0, 0, 0, 0, 0},
        CalculateLimitsCase{"TwoDecimals", limitsDoubles({1.5, 2.25, 3.0}), true, {}, true, 1.5, 3.0, 2.25,
            std::sqrt(0.375), 2},
        CalculateLimitsCase{"TinyValueHasNoFixedPlaces", limitsDoubles({1.0, 5e-10}), true, {}, true, 5e-10, 1.0,
            0.50000000025, 0.49999999975, -1},
        CalculateLimitsCase{"NaNSkipped", limitsDoubles({kLimitsNaN, 2.0, kLimitsNaN, 4.0}), true, {}, true, 2.0, 4.0,
            3.0, 1.0, 0},
        CalculateLimitsCase{"FloatNaNAndEmptyInvalid",
            {ScalarValue::fromDouble(1.0), ScalarValue::fromFloat(std::nanf("")), ScalarValue(),
            ScalarValue::fromDouble(3.0)},
            true, {}, true, 1.0, 3.0, 2.0, 1.0, 0},
        CalculateLimitsCase{"MixedIntegerTypes",
            {ScalarValue::fromSigned(3, ScalarValue::kS32), ScalarValue::fromUnsigned(200, ScalarValue::kU8),
            ScalarValue::fromSigned(-5, ScalarValue::kS8),
            ScalarValue::fromUnsigned(4000000000u, ScalarValue::kU32)},
            true, {}, true, -5.0, 4000000000.0, (3.0 + 200.0 - 5.0 + 4e9) / 4,
            std::sqrt(((3.0 - 1000000049.5) * (3.0 - 1000000049.5) +
            (200.0 - 1000000049.5) * (200.0 - 1000000049.5) +
            (-5.0 - 1000000049.5) * (-5.0 - 1000000049.5) +
            (4e9 - 1000000049.5) * (4e9 - 1000000049.5)) /
            4),
            0}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LogChannelCalculateLimitsTest,
                         ::testing::Range<std::size_t>(0, LogChannelCalculateLimitsTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(LogChannelCalculateLimitsTest::cases()[info.param].name);
                         });

// A channel detached while its scan is running must drop the result: no statistics, no final range
// and no notification.
TEST(LogChannelLimits, ChannelDetachedMidScanStoresNothing)
{
    std::vector<double> values(5000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i);
    MemoryChannelSource source;
    const MemoryChannel::Ptr channel = limitsChannel(limitsDoubles(values), &source);
    // The order matters. The gate is closed before the thread starts, waitForGate puts the detach
    // inside the running scan, and the gate must open again before join or the scan could not
    // finish.
    channel->closeGate();
    std::thread scan([&] { channel->calculateLimits(); });
    channel->waitForGate();
    channel->setDetached();
    channel->openGate();
    scan.join();

    const LogChannelInfo::Ptr after = channel->getInfo();
    EXPECT_EQ(after->viewRange.low, 70.0);
    EXPECT_EQ(after->rangeParam1, 55.0);
    EXPECT_EQ(after->scannedRange.high, 0.0);
    EXPECT_EQ(source.limitsChanges.load(), 0);
}

// The counterpart to the detached case: without a detach every sample counts. The high of 9999 is
// the last sample and the mean of 0 to 9999 is 4999.5, so a scan that stopped early would fail
// both checks.
TEST(LogChannelLimits, AttachedChannelOfManyBlocksIsScannedWhole)
{
    std::vector<double> values(10000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i);
    const MemoryChannel::Ptr channel = limitsChannel(limitsDoubles(values));
    channel->calculateLimits();
    const LogChannelInfo::Ptr after = channel->getInfo();
    EXPECT_EQ(after->scannedRange.low, 0.0);
    EXPECT_EQ(after->scannedRange.high, 9999.0);
    EXPECT_DOUBLE_EQ(after->rangeParam1, 4999.5);
}

// --- envelope ---

std::vector<EnvelopeEntry> envelopeEntries(size_t count)
{
    // Entry i has centre i / 2 and half width i modulo 7, so entry 2 is (1.0, 2.0). Neighbouring
    // entries differ, which exposes a read from the wrong position.
    std::vector<EnvelopeEntry> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i] = EnvelopeEntry{float(i) * 0.5f, float(i % 7)};
    return entries;
}

TEST(LogChannelLimits, FreshChannelHasNoEnvelope)
{
    const MemoryChannel::Ptr channel = limitsChannel(limitsDoubles({1.0}));
    EnvelopeEntry out[4];
    EXPECT_EQ(channel->envelopeSamplesPerEntry(), 0u);
    // Versions start at 1, which is why the first replacement in the tests below gives 2.
    EXPECT_EQ(channel->envelopeVersion(), 1u);
    EXPECT_EQ(channel->readEnvelope(0, out, 4), 0u);
}

// replaceEnvelope exchanges contents with its argument, so the caller's object is changed by the
// call and must not be used afterwards as if it still held the new entries.
TEST(LogChannelLimits, ReplaceSwapsTheEnvelopeMovesTheVersionAndNotifiesOnce)
{
    MemoryChannelSource source;
    const MemoryChannel::Ptr channel = limitsChannel(limitsDoubles({1.0}), &source);
    const std::vector<EnvelopeEntry> entries = envelopeEntries(3);
    ChannelEnvelope envelope;
    envelope.samplesPerEntry = 16;
    envelope.entries->put(0, entries.data(), 3);

    channel->replaceEnvelope(envelope);

    EXPECT_EQ(channel->envelopeSamplesPerEntry(), 16u);
    EXPECT_EQ(channel->envelopeVersion(), 2u);
    EXPECT_EQ(source.dataChanges.load(), 1);
    EnvelopeEntry out[8];
    // The buffer has room for eight but three entries exist; the return value is the number read,
    // and later slots must not be used.
    ASSERT_EQ(channel->readEnvelope(0, out, 8), 3u);
    EXPECT_EQ(out[2].centre, 1.0f);
    EXPECT_EQ(out[2].halfWidth, 2.0f);
    // The first argument is an entry index, and results start at out[0]: starting at 1 with room
    // for one gives entry 1, centre 0.5.
    EXPECT_EQ(channel->readEnvelope(1, out, 1), 1u);
    EXPECT_EQ(out[0].centre, 0.5f);
    // The caller holds what the channel had.
    EXPECT_EQ(envelope.samplesPerEntry, 0u);
    EXPECT_TRUE(envelope.entries->ranges().empty());

    // The argument is now the empty envelope handed back above. Installing an empty one still
    // moves the version and notifies.
    channel->replaceEnvelope(envelope);
    EXPECT_EQ(channel->envelopeVersion(), 3u);
    EXPECT_EQ(channel->envelopeSamplesPerEntry(), 0u);
    EXPECT_EQ(source.dataChanges.load(), 2);
}

TEST(LogChannelLimits, ClearEmptiesTheEnvelopeAndKeepsTheVersion)
{
    MemoryChannelSource source;
    const MemoryChannel::Ptr channel = limitsChannel(limitsDoubles({1.0}), &source);
    const std::vector<EnvelopeEntry> entries = envelopeEntries(5);
    ChannelEnvelope envelope;
    envelope.samplesPerEntry = 4;
    envelope.entries->put(0, entries.data(), 5);
    channel->replaceEnvelope(envelope);

    // Unlike a replacement, clearing is silent: the version stays at the 2 set by replaceEnvelope
    // and the source's count stays at 1. Code watching the version will not see a clear.
    channel->clearEnvelope();

    EnvelopeEntry out[8];
    EXPECT_EQ(channel->envelopeSamplesPerEntry(), 0u);
    EXPECT_EQ(channel->readEnvelope(0, out, 8), 0u);
    EXPECT_EQ(channel->envelopeVersion(), 2u);
    EXPECT_EQ(source.dataChanges.load(), 1);
}

// --- cache file ---

struct CacheFileFields {
    uint64_t stamp = 0;
    // The version the loader accepts; the stale cases show that 7 and 9 get the file deleted.
    uint32_t version = 8;
    // Kept apart from digest, as count is from entries, so that a test can write a length that
    // disagrees with the bytes that follow.
    uint32_t digestLength = 0;
    std::string digest;
    double values[4] = {1.0, 2.0, 1.5, 0.5};
    int32_t decimals = 1;
    uint32_t count = 0;
    uint32_t samplesPerEntry = 0;
    std::vector<EnvelopeEntry> entries;
};

// Writes the low byte first whatever the host's byte order: 0x0102 in two bytes becomes 02 01.
void appendLe(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(uint8_t(value >> (8 * i))));
}

// Lays out a 16-byte head (stamp, version, digest length), the digest, 44 bytes of statistics and
// envelope header, then 8 bytes per entry. It writes the fields as given without checking them,
// and the truncation tests below rely on these offsets.
std::string cacheFileBytes(const CacheFileFields& f)
{
    std::string out;
    appendLe(out, f.stamp, 8);
    appendLe(out, f.version, 4);
    appendLe(out, f.digestLength, 4);
    out += f.digest;
    for (const double value : f.values)
        appendLe(out, std::bit_cast<uint64_t>(value), 8);
    appendLe(out, uint32_t(f.decimals), 4);
    appendLe(out, f.count, 4);
    appendLe(out, f.samplesPerEntry, 4);
    for (const EnvelopeEntry& entry : f.entries) {
        appendLe(out, std::bit_cast<uint32_t>(entry.centre), 4);
        appendLe(out, std::bit_cast<uint32_t>(entry.halfWidth), 4);
    }
    return out;
}

class LogChannelCacheFileTest : public ::testing::Test {
protected:
    LogChannelCacheFileTest()
    {
        logPath = folder.put("run.stf", "log data");
        cacheFolder = folder.at("cache/run");
        // Only this fixture's log has a cache folder; any other file name gets an empty string.
        // The lambda captures this, so it must not outlive the fixture.
        setLogCachePathService([this](const zarn::String& logFile) {
            return logFile == logPath ? cacheFolder : zarn::String();
        });
        source.setFileName(logPath);
    }
    // Removes the service before the members it reads are destroyed and before the next test
    // starts.
    ~LogChannelCacheFileTest() override { setLogCachePathService({}); }

    MemoryChannel::Ptr channel(const zarn::String& name = u"Speed", bool ownData = false)
    {
        return limitsChannel(limitsDoubles({1.5, 2.25, 3.0}), &source, limitsDefinition(name, ownData));
    }
    // The fields of a file that this channel would load.
    CacheFileFields goodFields(const LogChannel& c) const
    {
        CacheFileFields f;
        // The stamp ties the cache to the log file's time, so the log must exist when this is
        // called. The digest ties it to the channel's current settings, so the info must be in its
        // final state too.
        f.stamp = zarn::fileTimeOrZero(logPath);
        f.digest = zarn::toAnsi(c.getInfo()->settingsDigest());
        f.digestLength = uint32_t(f.digest.size());
        return f;
    }
    // This and readCache have the default channel name built in; channels made under another name
    // do not use this path.
    zarn::String cachePath() const { return zarn::joinPath(cacheFolder, u"Speed"); }
    void writeCache(const std::string& bytes) const
    {
        // Nothing else has made the folder in tests that write a file by hand.
        std::filesystem::create_directories(zarn::toUtf8(cacheFolder));
        ASSERT_TRUE(zarn::writeFileBytes(cachePath(), bytes.data(), bytes.size()));
    }
    bool cacheExists() const { return std::filesystem::exists(zarn::toUtf8(cachePath())); }
    std::string readCache() const { return folder.get("cache/run/Speed"); }

    zarn::test::TempDir folder{"qmr-cache"};
    zarn::String logPath;
    zarn::String cacheFolder;
    MemoryChannelSource source;
};

TEST_F(LogChannelCacheFileTest, SavedFileFollowsTheLayout)
{
    const MemoryChannel::Ptr speed = channel();
    speed->calculateLimits();
    const std::vector<EnvelopeEntry> entries = envelopeEntries(2);
    ChannelEnvelope envelope;
    // The file has 32 bits for this field, so only the low half is kept: 0x100000005 is stored as
    // 5.
    envelope.samplesPerEntry = 0x100000005ull;
    envelope.entries->put(0, entries.data(), 2);
    speed->replaceEnvelope(envelope);

    speed->saveCachedLimits();

    CacheFileFields expected = goodFields(*speed);
    expected.values[0] = 1.5;
    expected.values[1] = 3.0;
    expected.values[2] = 2.25;
    expected.values[3] = std::sqrt(0.375);
    expected.decimals = 2;
    expected.count = 2;
    expected.samplesPerEntry = 5;
    // Taken from the vector, because envelope was swapped with the channel's empty one.
    expected.entries = entries;
    EXPECT_FALSE(expected.digest.empty());
    EXPECT_EQ(readCache(), cacheFileBytes(expected));
}

TEST_F(LogChannelCacheFileTest, SaveThenLoadOnAFreshChannelGivesTheSameStatisticsAndEnvelope)
{
    const MemoryChannel::Ptr first = channel();
    // Cloned before the scan, so the second channel starts with the placeholder statistics. The
    // load succeeding also shows that the digest does not depend on scanned statistics, as the
    // file was saved after the scan.
    const LogChannelInfo::Ptr original = first->getInfo()->clone();
    first->calculateLimits();
    // Past one chunk of entries.
    const std::vector<EnvelopeEntry> entries = envelopeEntries(3000);
    ChannelEnvelope envelope;
    envelope.samplesPerEntry = 8;
    envelope.entries->put(0, entries.data(), uint32_t(entries.size()));
    first->replaceEnvelope(envelope);
    first->saveCachedLimits();
    ASSERT_TRUE(cacheExists());

    const MemoryChannel::Ptr second = limitsChannel(limitsDoubles({1.5, 2.25, 3.0}), &source, original);
    // Both channels report to the same source, so the counts so far are noted and only the change
    // from loading is checked.
    const int32_t dataChanges = source.dataChanges.load();
    const int32_t limitsChanges = source.limitsChanges.load();
    ASSERT_TRUE(second->loadCachedLimits());

    const LogChannelInfo::Ptr saved = first->getInfo();
    const LogChannelInfo::Ptr loaded = second->getInfo();
    EXPECT_EQ(loaded->viewRange.low, saved->scannedRange.low);
    EXPECT_EQ(loaded->viewRange.high, saved->scannedRange.high);
    EXPECT_EQ(loaded->rangeParam1, saved->rangeParam1);
    EXPECT_EQ(loaded->rangeParam2, saved->rangeParam2);
    EXPECT_EQ(loaded->rangeParam3, 2);
    // Loaded statistics are not final.
    EXPECT_EQ(loaded->scannedRange.low, 0.0);
    EXPECT_EQ(loaded->scannedRange.high, 0.0);
    EXPECT_EQ(second->envelopeSamplesPerEntry(), 8u);
    // Loading fills the envelope without moving the version or raising a data change; only the
    // limits change is announced.
    EXPECT_EQ(second->envelopeVersion(), 1u);
    // One slot more than needed, so reading too many entries would show in the count.
    std::vector<EnvelopeEntry> out(entries.size() + 1);
    ASSERT_EQ(second->readEnvelope(0, out.data(), out.size()), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(out[i].centre, entries[i].centre) << i;
        EXPECT_EQ(out[i].halfWidth, entries[i].halfWidth) << i;
    }
    EXPECT_EQ(source.dataChanges.load(), dataChanges);
    EXPECT_EQ(source.limitsChanges.load(), limitsChanges + 1);
}

// The loader sorts the pair: a stored 9 and -1 give a view from -1 to 9. With an entry count of
// zero the envelope stays empty.
TEST_F(LogChannelCacheFileTest, FinalsStoredHighFirstLoadInOrder)
{
    const MemoryChannel::Ptr speed = channel();
    CacheFileFields fields = goodFields(*speed);
    fields.values[0] = 9.0;
    fields.values[1] = -1.0;
    writeCache(cacheFileBytes(fields));
    ASSERT_TRUE(speed->loadCachedLimits());
    EXPECT_EQ(speed->getInfo()->viewRange.low, -1.0);
    EXPECT_EQ(speed->getInfo()->viewRange.high, 9.0);
    EXPECT_EQ(speed->envelopeSamplesPerEntry(), 0u);
}

struct StaleCacheCase {
    const char* name;
    uint32_t version;
    int64_t stampOffset;
};

// Adds only the parameter interface, because the fixture already derives from ::testing::Test and
// TestWithParam would bring in a second copy.
class LogChannelStaleCacheTest : public LogChannelCacheFileTest,
                                 public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<StaleCacheCase>& cases();
    static const StaleCacheCase& row() { return cases()[GetParam()]; }
};

// A file with another version or a stamp that differs in either direction can never become valid
// again, so it is removed; the channel keeps its statistics.
TEST_P(LogChannelStaleCacheTest, IsDeletedAndNotLoaded)
{
    const MemoryChannel::Ptr speed = channel();
    CacheFileFields fields = goodFields(*speed);
    fields.version = row().version;
    // The cast makes an offset of -1 wrap, and unsigned addition then lowers the stamp by one.
    fields.stamp += uint64_t(row().stampOffset);
    writeCache(cacheFileBytes(fields));
    EXPECT_FALSE(speed->loadCachedLimits());
    EXPECT_FALSE(cacheExists());
    EXPECT_EQ(speed->getInfo()->rangeParam1, 55.0);
}

const std::vector<StaleCacheCase>& LogChannelStaleCacheTest::cases()
{
    static const std::vector<StaleCacheCase> cases{
        StaleCacheCase{"Version7", 7, 0},
        StaleCacheCase{"Version9", 9, 0},
        StaleCacheCase{"StampOlder", 8, -1},
        StaleCacheCase{"StampNewer", 8, 1}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LogChannelStaleCacheTest,
                         ::testing::Range<std::size_t>(0, LogChannelStaleCacheTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(LogChannelStaleCacheTest::cases()[info.param].name);
                         });

TEST_F(LogChannelCacheFileTest, AStaleStampAloneIsDeleted)
{
    const MemoryChannel::Ptr speed = channel();
    CacheFileFields fields = goodFields(*speed);
    fields.version = 7;
    // Twelve bytes hold just the stamp and version, which is enough to judge the file stale
    // although all else is absent.
    writeCache(cacheFileBytes(fields).substr(0, 12));
    EXPECT_FALSE(speed->loadCachedLimits());
    EXPECT_FALSE(cacheExists());
}

TEST_F(LogChannelCacheFileTest, AFileTooShortForItsStampIsKept)
{
    const MemoryChannel::Ptr speed = channel();
    // One byte short of a full version field, so staleness cannot be judged and the file is left
    // in place.
    writeCache(cacheFileBytes(goodFields(*speed)).substr(0, 11));
    EXPECT_FALSE(speed->loadCachedLimits());
    EXPECT_TRUE(cacheExists());
}

TEST_F(LogChannelCacheFileTest, MissingLogFileDeletesTheCacheFile)
{
    const MemoryChannel::Ptr speed = channel();
    writeCache(cacheFileBytes(goodFields(*speed)));
    // Removed after goodFields has read its time, so the cache file itself is well formed and only
    // the log is gone.
    std::filesystem::remove(zarn::toUtf8(logPath));
    EXPECT_FALSE(speed->loadCachedLimits());
    EXPECT_FALSE(cacheExists());
}

// Ways to spoil a file whose stamp and version are right. Such files are refused but not deleted,
// in contrast to stale ones.
enum class CacheDamage { EntryCountAboveLimit, HugeDigestLength, ShortDigestLength, EntriesMissing, OtherDigest,
                         StatisticsCut, EntriesCut, DigestLengthCut, DigestCut };

struct KeptCacheCase {
    const char* name;
    CacheDamage damage;
};

class LogChannelKeptCacheTest : public LogChannelCacheFileTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<KeptCacheCase>& cases();
    static const KeptCacheCase& row() { return cases()[GetParam()]; }
};

TEST_P(LogChannelKeptCacheTest, IsRejectedAndKept)
{
    const MemoryChannel::Ptr speed = channel();
    // The channel starts with two entries at 3 samples each, while the file offers three at 7, so
    // a load that gave up halfway would leave visible traces.
    const std::vector<EnvelopeEntry> previous = envelopeEntries(2);
    ChannelEnvelope envelope;
    envelope.samplesPerEntry = 3;
    envelope.entries->put(0, previous.data(), 2);
    speed->replaceEnvelope(envelope);

    CacheFileFields fields = goodFields(*speed);
    fields.count = 3;
    fields.samplesPerEntry = 7;
    fields.entries = envelopeEntries(3);
    std::string bytes;
    switch (row().damage) {
    case CacheDamage::EntryCountAboveLimit:
        fields.count = 8388608;
        break;
    case CacheDamage::HugeDigestLength:
        fields.digestLength = 0xFFFFFFFFu;
        break;
    case CacheDamage::ShortDigestLength:
        // The digest bytes are still written in full, so the reader compares one character too few
        // and would take the last one as the start of the statistics.
        fields.digestLength -= 1;
        break;
    case CacheDamage::EntriesMissing:
        // Ten entries need 80 bytes, but the file carries three, which is 24.
        fields.count = 10;
        break;
    case CacheDamage::OtherDigest:
        // Picks a character sure to differ from the present one, keeping the length the same so
        // that only the content is wrong.
        fields.digest[0] = fields.digest[0] == '0' ? '1' : '0';
        break;
    case CacheDamage::StatisticsCut:
        fields.entries.clear();
        break;
    case CacheDamage::EntriesCut:
    case CacheDamage::DigestLengthCut:
    case CacheDamage::DigestCut:
        break;
    }
    bytes = cacheFileBytes(fields);
    // Twenty bytes past the digest leave two and a half of the four statistics doubles.
    if (row().damage == CacheDamage::StatisticsCut)
        bytes.resize(16 + fields.digest.size() + 20);
    // The third entry keeps its centre and one byte of its half width.
    if (row().damage == CacheDamage::EntriesCut)
        bytes.resize(bytes.size() - 3);
    // Fourteen bytes end in the middle of the digest length, after two of its four bytes.
    if (row().damage == CacheDamage::DigestLengthCut)
        bytes.resize(14);
    // The length field promises five more digest bytes than the file has.
    if (row().damage == CacheDamage::DigestCut)
        bytes.resize(16 + fields.digest.size() - 5);
    writeCache(bytes);

    EXPECT_FALSE(speed->loadCachedLimits());

    EXPECT_TRUE(cacheExists());
    EXPECT_EQ(readCache(), bytes);
    EXPECT_EQ(speed->getInfo()->rangeParam1, 55.0);
    EXPECT_EQ(speed->envelopeSamplesPerEntry(), 3u);
    EnvelopeEntry out[4];
    EXPECT_EQ(speed->readEnvelope(0, out, 4), 2u);
}

const std::vector<KeptCacheCase>& LogChannelKeptCacheTest::cases()
{
    static const std::vector<KeptCacheCase> cases{
        KeptCacheCase{"EntryCountAboveLimit", CacheDamage::EntryCountAboveLimit},
        KeptCacheCase{"FourGiBDigest", CacheDamage::HugeDigestLength},
        KeptCacheCase{"ShorterDigest", CacheDamage::ShortDigestLength},
        KeptCacheCase{"MoreEntriesThanTheFileHolds", CacheDamage::EntriesMissing},
        KeptCacheCase{"OtherDigest", CacheDamage::OtherDigest},
        KeptCacheCase{"StatisticsCut", CacheDamage::StatisticsCut},
        KeptCacheCase{"EntriesCut", CacheDamage::EntriesCut},
        KeptCacheCase{"DigestLengthCut", CacheDamage::DigestLengthCut},
        KeptCacheCase{"DigestCut", CacheDamage::DigestCut}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LogChannelKeptCacheTest,
                         ::testing::Range<std::size_t>(0, LogChannelKeptCacheTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(LogChannelKeptCacheTest::cases()[info.param].name);
                         });

// Conditions under which a channel has no cache file at all: saving must create nothing and
// loading must fail.
enum class NoCacheReason { NoPathService, OwnData, NoSource, LogFileMissing };

struct NoCacheCase {
    const char* name;
    NoCacheReason reason;
};

class LogChannelNoCacheTest : public LogChannelCacheFileTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<NoCacheCase>& cases();
    static const NoCacheCase& row() { return cases()[GetParam()]; }
};

TEST_P(LogChannelNoCacheTest, NothingIsWrittenOrLoaded)
{
    MemoryChannel::Ptr speed;
    switch (row().reason) {
    case NoCacheReason::NoPathService:
        // Overrides the service the fixture installed; the destructor clearing it again does no
        // harm.
        setLogCachePathService({});
        speed = channel();
        break;
    case NoCacheReason::OwnData:
        speed = channel(u"Speed", true);
        break;
    case NoCacheReason::NoSource:
        speed = limitsChannel(limitsDoubles({1.0, 2.0}), nullptr, limitsDefinition(u"Speed"));
        break;
    case NoCacheReason::LogFileMissing:
        std::filesystem::remove(zarn::toUtf8(logPath));
        speed = channel();
        break;
    }
    // Scanning first gives the channel statistics to save, so an absent folder comes from the
    // condition under test and not from having no results.
    speed->calculateLimits();
    speed->saveCachedLimits();
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(cacheFolder)));
    EXPECT_FALSE(speed->loadCachedLimits());
}

const std::vector<NoCacheCase>& LogChannelNoCacheTest::cases()
{
    static const std::vector<NoCacheCase> cases{
        NoCacheCase{"NoPathService", NoCacheReason::NoPathService},
        NoCacheCase{"OwnData", NoCacheReason::OwnData},
        NoCacheCase{"NoSource", NoCacheReason::NoSource},
        NoCacheCase{"LogFileMissing", NoCacheReason::LogFileMissing}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LogChannelNoCacheTest,
                         ::testing::Range<std::size_t>(0, LogChannelNoCacheTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(LogChannelNoCacheTest::cases()[info.param].name);
                         });

// A failed load has no side effects on disk; the folder appears only when something is saved.
TEST_F(LogChannelCacheFileTest, AServiceFolderIsLoadedWithoutTheFileNotCreated)
{
    const MemoryChannel::Ptr speed = channel();
    EXPECT_FALSE(speed->loadCachedLimits());
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(cacheFolder)));
}

// Each of the nine characters listed becomes one underscore, so the length is kept. Spaces, dots,
// # and the degree sign pass through, and "../up" becomes ".._up", which stays inside the cache
// folder.
TEST_F(LogChannelCacheFileTest, FileSafeNameTable)
{
    struct Row {
        const char16_t* name;
        const char16_t* file;
    };
    const Row rows[] = {
        {u"Speed", u"Speed"},
        {u"a\"b", u"a_b"},
        {u"a*b", u"a_b"},
        {u"a/b", u"a_b"},
        {u"a:b", u"a_b"},
        {u"a<b", u"a_b"},
        {u"a>b", u"a_b"},
        {u"a?b", u"a_b"},
        {u"a\\b", u"a_b"},
        {u"a|b", u"a_b"},
        {u"\"*/:<>?\\|", u"_________"},
        {u"Oil T (\u00b0C) #1.x", u"Oil T (\u00b0C) #1.x"},
        {u"../up", u".._up"},
    };
    for (const Row& row : rows) {
        const MemoryChannel::Ptr c = channel(row.name);
        EXPECT_EQ(LogChannel::fileSafeName(*c), zarn::joinPath(cacheFolder, row.file)) << zarn::toUtf8(zarn::String(row.name));
    }
    // Names that name no file of their own.
    for (const char16_t* name : {u"", u".", u".."})
        EXPECT_TRUE(LogChannel::fileSafeName(*channel(name)).empty()) << zarn::toUtf8(zarn::String(name));
    // No file for the source, or no folder for the file.
    source.setFileName(u"");
    EXPECT_TRUE(LogChannel::fileSafeName(*channel()).empty());
    // The service knows only run.stf and returns an empty folder for this name.
    source.setFileName(folder.at("other.stf"));
    EXPECT_TRUE(LogChannel::fileSafeName(*channel()).empty());
}

TEST_F(LogChannelCacheFileTest, ASecondSaveReplacesTheFile)
{
    const MemoryChannel::Ptr speed = channel();
    speed->calculateLimits();
    speed->saveCachedLimits();
    const std::string first = readCache();
    speed->setTypedSamples(limitsDoubles({10.0, 20.0}), {});
    LogChannelInfo::Ptr reset = speed->getInfo()->clone();
    // The first scan left 1.5 to 3.0 as the final range, which would make the next calculateLimits
    // skip. Clearing it on a clone and setting that info lets the new samples be scanned.
    reset->scannedRange = {};
    speed->setInfo(reset);
    speed->calculateLimits();
    speed->saveCachedLimits();
    const std::string second = readCache();
    EXPECT_NE(first, second);
    // The digest is of the same length and there are no envelope entries, so only fixed-size
    // fields differ.
    EXPECT_EQ(second.size(), first.size());
    // Counts the folder's entries: one file means that the second save neither added another nor
    // left a temporary one behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(zarn::toUtf8(cacheFolder)),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace qmr
