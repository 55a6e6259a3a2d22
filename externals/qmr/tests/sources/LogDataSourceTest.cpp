/*
 * Checks the behaviour that LogDataSource gives a source kind, with MemorySource as the kind and,
 * where a test needs one, a RecordingHost above it. Most tests put probe channels into
 * source->channels, open the source so that they enter the published state, clear the journal, run
 * one operation and compare the journal entry by entry. Where a host takes part, its own call list
 * can serve as the journal, so channel and host calls form one sequence whose order can be
 * checked. Activation follows the passive request only when updateActivation runs or the source
 * closes, so those tests set the request first. Tables of cases run as parameterised tests that
 * take a row index.
 */
#include "qmr/sources/LogDataSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qmr/testing/MemorySource.h"
#include "qmr/testing/RecordingHost.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Files.h"

namespace qmr {
namespace {

using qmr::testing::MemorySource;
using qmr::testing::RecordingHost;
using Outcome = MemorySource::OpenOutcome;

// A channel that writes each call the source makes of it into a journal, and
// takes its channel lock where a real channel would: a call made under the
// source's write lock throws "Lock ordering violation".
class SourceProbeChannel : public LogChannel {
public:
    // The journal is borrowed, and null turns recording off. The constructing thread becomes the
    // one whose calls are recorded, so a channel has to be built on the thread that runs the test.
    SourceProbeChannel(LogChannelInfo::Ptr info, LogChannelSource* source, std::vector<std::string>* journal)
        : LogChannel(std::move(info), source), journal_(journal), journalThread_(std::this_thread::get_id())
    {
    }
    ~SourceProbeChannel() override = default;

    // These answers are fixed and leave no journal entry, so a test that compares the whole
    // journal is not disturbed when the source asks for them.
    uint64_t readBlock(RawSampleBlock&, uint64_t&) override { return 0; }
    bool indexAtTime(int64_t, uint64_t&) override { return false; }
    int64_t timeAt(uint64_t) override { return 0; }
    bool hasData() override { return true; }
    int64_t duration() override { return 0; }
    bool storedLimits(double&, double&) override { return false; }
    bool isCalculated() override { return false; }

    ChannelStatus status() override
    {
        lockedNote("status");
        return ChannelStatus{};
    }
    bool isOutOfDate() override
    {
        lockedNote("isOutOfDate");
        return false;
    }
    // The answer is no for every channel, itself included, so a relay test sees only that the
    // question was put.
    bool dependsOn(LogChannel&) override
    {
        lockedNote("dependsOn");
        return false;
    }
    void releaseResults() override { lockedNote("releaseResults"); }
    void rebuild() override { lockedNote("rebuild"); }

private:
    // Takes the lock before looking at the journal, so the lock order is checked on every thread
    // and also with a null journal. The entry is the channel name, a colon and the call: status on
    // channel a gives "a:status".
    void lockedNote(const char* call)
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        // The background limits workers call in too, and may outlive the
        // test's journal: only the test's own thread writes to it.
        if (journal_ != nullptr && std::this_thread::get_id() == journalThread_)
            journal_->push_back(toUtf8(getName()) + ":" + call);
    }

    std::vector<std::string>* journal_;
    std::thread::id journalThread_;
};

// The default range of 0 to 10 has its low end below its high end and so counts as scanned; tests
// that don't care about limits can leave it out. The channel is not added to the source here, that
// is left to the caller.
LogChannel::Ptr makeProbeChannel(MemorySource& source, const char* name, std::vector<std::string>* journal,
                                 ChannelSettings::Range scanned = {0.0, 10.0})
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = zarn::String(name);
    info->scannedRange = scanned;
    return LogChannel::Ptr(new SourceProbeChannel(info, &source, journal));
}

// A source over the named channels, all writing to journal.
zarn::RCPtr<MemorySource> makeProbeSource(LogDataSourceHost* host, const std::vector<const char*>& names,
                                          std::vector<std::string>* journal)
{
    // The source comes back unopened, so its published state still has no channels.
    zarn::RCPtr<MemorySource> source(new MemorySource(host));
    // The order of the names is the order in which the tests expect the journal entries.
    for (const char* name : names)
        source->channels.push_back(makeProbeChannel(*source, name, journal));
    return source;
}

// Returns the entries that end with call and have something before it. The length check comes
// first because it keeps the start position of compare from wrapping below zero. With ":status",
// the entry "a:status" is 8 characters against 7, so the comparison starts at 1 and the entry is
// kept.
std::vector<std::string> journalWith(const std::vector<std::string>& journal, const std::string& call)
{
    std::vector<std::string> found;
    for (const std::string& entry : journal)
        if (entry.size() > call.size() && entry.compare(entry.size() - call.size(), call.size(), call) == 0)
            found.push_back(entry);
    return found;
}

// Puts "T:" in front of each translated text while it lives, so a test can tell a message that
// went through the translator from one that did not. The translator is shared by the whole
// process, and copying is off because the destructor of a copy would remove it too early.
class SourceTranslatorScope {
public:
    SourceTranslatorScope()
    {
        zarn::Translator::instance().install(nullptr, [](void*, zarn::String& out, const zarn::String& in) {
            out = u"T:" + in;
        });
    }
    // Installs an empty function and does not bring back an earlier one, so these scopes must not
    // be nested.
    ~SourceTranslatorScope() { zarn::Translator::instance().install(nullptr, {}); }
    SourceTranslatorScope(const SourceTranslatorScope&) = delete;
    SourceTranslatorScope& operator=(const SourceTranslatorScope&) = delete;
};

// --- open ---

struct OpenTwiceCase {
    const char* name;
    // False passes a null error pointer, the case where open has nowhere to put its message.
    bool askForText;
};

class LogDataSourceOpenTwiceTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<OpenTwiceCase>& cases();
    // Works only while a parameterised test runs, since GetParam needs a current parameter.
    static const OpenTwiceCase& row() { return cases()[GetParam()]; }
};

// The second open has to be turned down before it reaches the kind, which is why openImplCalls
// stays at 1.
TEST_P(LogDataSourceOpenTwiceTest, SecondOpenFailsAndChangesNothing)
{
    const SourceTranslatorScope translator;
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/first.stf", nullptr));
    const LogDataSource::StatePtr before = source->snapshot();

    // Filled beforehand so that the null case can show the text was left alone, and the other case
    // that it was replaced.
    zarn::String error = u"untouched";
    EXPECT_FALSE(source->open(u"/logs/second.stf", row().askForText ? &error : nullptr));

    EXPECT_EQ(error, row().askForText ? zarn::String(u"T:File is already open.") : zarn::String(u"untouched"));
    EXPECT_EQ(source->openImplCalls, 1);
    EXPECT_TRUE(source->isOpen());
    EXPECT_EQ(source->path(), zarn::String(u"/logs/first.stf"));
    // Compares the pointers, not the contents: a refused open must not publish even an equal
    // state.
    EXPECT_EQ(source->snapshot().get(), before.get());
}

// The table is a local static, built on first use, so it is ready whenever gtest asks for its size
// or a row name. The other tables do the same.
const std::vector<OpenTwiceCase>& LogDataSourceOpenTwiceTest::cases()
{
    static const std::vector<OpenTwiceCase> cases{
        OpenTwiceCase{"WithErrorText", true},
        OpenTwiceCase{"NullErrorText", false}};
    return cases;
}

// The end of Range is exclusive: two rows give the indices 0 and 1, and a new row is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, LogDataSourceOpenTwiceTest,
                         ::testing::Range<std::size_t>(0, LogDataSourceOpenTwiceTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             // gtest makes this part of the test name, so row names must be unique
                             // within a table and hold no spaces or punctuation.
                             return LogDataSourceOpenTwiceTest::cases()[info.param].name;
                         });

TEST(LogDataSourceTest, OpenPublishesTheFilledStateAndKeepsOldSnapshots)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b"}, &journal);
    // Held across the open on purpose. Open publishes a new state object and does not fill the
    // current one, so a reader with an older snapshot keeps seeing the empty list.
    const LogDataSource::StatePtr before = source->snapshot();
    // A source has a state even before it is opened, so callers need no null check on the
    // snapshot.
    ASSERT_TRUE(before);

    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));

    EXPECT_TRUE(source->openImplUnderWriteLock);
    EXPECT_TRUE(before->allChannels().empty());
    const LogDataSource::StatePtr after = source->snapshot();
    ASSERT_EQ(after->allChannels().size(), 2u);
    // The state holds the very channels of the kind, in the kind's order, and not copies of them.
    EXPECT_EQ(after->allChannels()[0], source->channels[0]);
    EXPECT_EQ(after->allChannels()[1], source->channels[1]);
    EXPECT_EQ(after->findChannel(u"b"), source->channels[1]);
    EXPECT_EQ(source->path(), zarn::String(u"/logs/run.stf"));
}

// A failure must leave no trace: no open flag, no path and no new state. Only then can the same
// source be opened again.
TEST(LogDataSourceTest, FailedOpenLeavesTheFlagClearAndALaterOpenSucceeds)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a"}, &journal);
    const LogDataSource::StatePtr before = source->snapshot();
    source->outcome = Outcome::Fail;

    zarn::String error;
    EXPECT_FALSE(source->open(u"/logs/bad.stf", &error));
    EXPECT_EQ(error, source->failureText);
    EXPECT_FALSE(source->isOpen());
    EXPECT_TRUE(source->path().empty());
    // The same state object is still published, so whatever the failed attempt had begun to fill
    // was dropped.
    EXPECT_EQ(source->snapshot().get(), before.get());

    source->outcome = Outcome::Succeed;
    EXPECT_TRUE(source->open(u"/logs/good.stf", &error));
    EXPECT_TRUE(source->isOpen());
    EXPECT_EQ(source->snapshot()->allChannels().size(), 1u);
}

// The kind runs under the write lock, so an exception from it has to release that lock on its way
// out to the caller.
TEST(LogDataSourceTest, ThrowingOpenReleasesTheLockAndClearsTheFlag)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a"}, &journal);
    source->outcome = Outcome::Throw;

    EXPECT_THROW(source->open(u"/logs/broken.stf", nullptr), zarn::Exception);

    // Zero stands for no writing thread. If the lock were still held here, later calls on the
    // source could not rely on getting it.
    EXPECT_EQ(source->sourceLock().writerThread(), 0u);
    EXPECT_FALSE(source->isOpen());
    EXPECT_TRUE(source->snapshot()->allChannels().empty());
    source->outcome = Outcome::Succeed;
    // The same path opens at the second attempt, which shows that the exception left no flag
    // behind to refuse it.
    EXPECT_TRUE(source->open(u"/logs/broken.stf", nullptr));
}

// --- host ---

TEST(LogDataSourceTest, WithoutHostTheFallbacksApplyAndRelaysReachOnlyTheChannels)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));

    EXPECT_TRUE(source->fileName().empty());
    EXPECT_FALSE(source->mathInfo());
    EXPECT_FALSE(source->cachedMathInfo());
    EXPECT_EQ(source->hostUnitsModel(), nullptr);
    const auto units = source->unitSystem();
    ASSERT_TRUE(units);
    // With no host to share one, each call makes its own unit system, so two calls give different
    // pointers. Callers that need one consistent system have to keep the one they got.
    EXPECT_NE(units, source->unitSystem());
    // The fallback is compared with a default UnitSystem by its number of quantities, which shows
    // that it is filled and not an empty shell.
    EXPECT_EQ(units->active().quantities().size(), zarn::units::UnitSystem().active().quantities().size());

    LogChannel& first = *source->channels[0];
    journal.clear();
    source->channelReset(first);
    source->channelDefinitionChanged(first);
    source->channelLimitsChanged(first, 1, 2);
    source->channelDataChanged(first, 3, 4);
    source->notifyChannelListChanged();
    // Reset and definition change each ask both channels, which makes the four entries. The
    // limits, data and channel list notifications add none, and without a host they end there.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:dependsOn", "b:dependsOn", "a:dependsOn", "b:dependsOn"}));
}

TEST(LogDataSourceTest, HostSuppliesPathMathsInformationAndUnits)
{
    // Declared before the source so that it is destroyed after it: the source is given a plain
    // pointer to the host.
    RecordingHost host;
    host.filePath = u"/logs/host.stf";
    // Two separate objects, so that the pointer comparisons below can tell which of the two each
    // getter passes on.
    host.mathInfo = MathInfoRef(new MathInfo);
    host.cachedMathInfo = MathInfoRef(new MathInfo);
    const zarn::RCPtr<MemorySource> source(new MemorySource(&host));

    EXPECT_EQ(source->fileName(), zarn::String(u"/logs/host.stf"));
    EXPECT_EQ(source->mathInfo().get(), host.mathInfo.get());
    EXPECT_EQ(source->cachedMathInfo().get(), host.cachedMathInfo.get());
    // The units come from the cached maths information, not from the object that mathInfo returns.
    EXPECT_EQ(source->unitSystem(), host.cachedMathInfo->units);
    EXPECT_EQ(source->hostUnitsModel(), &host.cachedMathInfo->units->active());
    source->notifyChannelListChanged();
    EXPECT_EQ(host.count("channelListChanged"), 1u);
}

// A host that has no maths information is treated like no host at all: unitSystem falls back to a
// new system and hostUnitsModel to null.
TEST(LogDataSourceTest, HostWithoutMathsInformationGivesAFreshUnitSystem)
{
    RecordingHost host;
    const zarn::RCPtr<MemorySource> source(new MemorySource(&host));
    EXPECT_TRUE(source->unitSystem());
    EXPECT_EQ(source->hostUnitsModel(), nullptr);
    // One request from unitSystem and one from hostUnitsModel. The empty answer is not remembered,
    // so the host is asked again.
    EXPECT_EQ(host.count("getCachedMathInfo"), 2u);
}

struct RelayCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*relay)(LogDataSource& source, LogChannel& channel);
    // The entry the host is expected to record, after those of the channels.
    const char* hostCall;
};

class LogDataSourceRelayTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<RelayCase>& cases();
    static const RelayCase& row() { return cases()[GetParam()]; }
};

TEST_P(LogDataSourceRelayTest, EveryChannelIsAskedThenTheHost)
{
    RecordingHost host;
    // The channels write into the host's own call list. With two separate lists the test could not
    // show that the host is told last.
    const zarn::RCPtr<MemorySource> source = makeProbeSource(&host, {"a", "b", "c"}, &host.calls);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    host.calls.clear();

    row().relay(*source, *source->channels[1]);

    // The changed channel is b, in the middle, and it is asked about itself too: the relay goes
    // through the whole list and leaves nobody out.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"a:dependsOn", "b:dependsOn", "c:dependsOn", row().hostCall}));
    EXPECT_EQ(host.lastChannel, source->channels[1].get());
}

const std::vector<RelayCase>& LogDataSourceRelayTest::cases()
{
    static const std::vector<RelayCase> cases{
        RelayCase{"Reset", [](LogDataSource& s, LogChannel& c) { s.channelReset(c); }, "channelReset"},
        RelayCase{"DefinitionChanged", [](LogDataSource& s, LogChannel& c) { s.channelDefinitionChanged(c); },
            "channelDefinitionChanged"}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LogDataSourceRelayTest,
                         ::testing::Range<std::size_t>(0, LogDataSourceRelayTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return LogDataSourceRelayTest::cases()[info.param].name;
                         });

TEST(LogDataSourceTest, LimitsAndDataNotificationsGoToTheHostOnly)
{
    RecordingHost host;
    // Sharing the call list matters here as well: a question to a channel would show up among the
    // host's calls and fail the exact comparison.
    const zarn::RCPtr<MemorySource> source = makeProbeSource(&host, {"a", "b"}, &host.calls);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    host.calls.clear();

    // The two numbers differ from each other and from those of the next call, so swapped or stale
    // arguments would be noticed.
    source->channelLimitsChanged(*source->channels[0], 7, 8);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"channelLimitsChanged"}));
    EXPECT_EQ(host.lastFirst, 7u);
    EXPECT_EQ(host.lastSecond, 8u);
    source->channelDataChanged(*source->channels[1], 9, 10);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"channelLimitsChanged", "channelDataChanged"}));
    EXPECT_EQ(host.lastChannel, source->channels[1].get());
    EXPECT_EQ(host.lastFirst, 9u);
    EXPECT_EQ(host.lastSecond, 10u);
}

// --- activation ---

TEST(LogDataSourceTest, UpdateActivationDoesNothingWhenTheFlagAlreadyMatches)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    // A new source is active but has passive requested, as the deactivation test asserts. Taking
    // the request back makes the two agree before any update has run.
    source->setPassive(false);
    journal.clear();

    source->updateActivation();
    EXPECT_TRUE(source->loadDataCalls.empty());
    EXPECT_TRUE(journal.empty());

    // Release alone starts nothing: the active flag and the passive request still agree, so the
    // update ends before it looks any further.
    source->markReleased();
    source->updateActivation();
    EXPECT_TRUE(source->loadDataCalls.empty());
    EXPECT_TRUE(source->isActive());
}

// Uses the state right after an open, active with passive requested, so the first update is the
// one that deactivates.
TEST(LogDataSourceTest, DeactivationCancelsLimitsAndReleasesResultsInOrder)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    ASSERT_TRUE(source->isPassive());
    journal.clear();

    source->updateActivation();

    EXPECT_FALSE(source->isActive());
    EXPECT_EQ(source->loadDataCalls, (std::vector<bool>{false}));
    // One cancel for each of the two channels, and nothing queued in exchange.
    EXPECT_EQ(source->cancelLimitsCalls, 2);
    EXPECT_EQ(source->queueLimitsCalls, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:releaseResults", "b:releaseResults"}));
}

TEST(LogDataSourceTest, ActivationPreparesAndQueuesEveryChannel)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    // Brings the source down first, since activation can only be seen from the inactive state.
    // This call is the leading false in loadDataCalls below.
    source->updateActivation();
    ASSERT_FALSE(source->isActive());
    source->setPassive(false);
    journal.clear();

    source->updateActivation();

    EXPECT_TRUE(source->isActive());
    EXPECT_EQ(source->loadDataCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(source->queueLimitsCalls, 2);
    // Preparing makes two passes, every status first and then every out-of-date check, and does
    // not finish one channel before the next.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:status", "b:status", "a:isOutOfDate", "b:isOutOfDate"}));
}

// The order counts: the source is made inactive, then released, and only then asked to be active
// again.
TEST(LogDataSourceTest, AReleasedSourceStaysInactive)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    source->updateActivation();
    source->markReleased();
    source->setPassive(false);

    source->updateActivation();

    EXPECT_FALSE(source->isActive());
    // The second false comes from the last update. Flag and request differ, so it does run, but
    // for a released source it ends in the inactive branch and queues no limits.
    EXPECT_EQ(source->loadDataCalls, (std::vector<bool>{false, false}));
    EXPECT_EQ(source->queueLimitsCalls, 0);
}

TEST(LogDataSourceTest, PrepareChannelsOnAnInactivePassiveSourceDoesNothing)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    source->updateActivation();
    ASSERT_FALSE(source->isActive());
    journal.clear();

    // Inactive and passive together make this a no-op; one of the two alone does not, as the
    // second half shows.
    source->prepareChannels();
    EXPECT_TRUE(journal.empty());

    // Not passive, though still inactive: the channels are prepared.
    source->setPassive(false);
    source->prepareChannels();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:status", "b:status", "a:isOutOfDate", "b:isOutOfDate"}));
    // Neither probe channel is taken as the distance channel, so it stays null even after a full
    // preparation.
    EXPECT_FALSE(source->distanceChannel());
}

// --- switches ---

TEST(LogDataSourceTest, SetLapBeaconReportsAChange)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    EXPECT_EQ(source->lapBeacon(), 0u);
    EXPECT_FALSE(source->setLapBeacon(0));
    EXPECT_TRUE(source->setLapBeacon(32));
    EXPECT_FALSE(source->setLapBeacon(32));
    EXPECT_EQ(source->lapBeacon(), 32u);
}

TEST(LogDataSourceTest, SetKeepOnDiskTellsTheKindUnderTheWriteLock)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    EXPECT_TRUE(source->keepOnDisk());
    source->setKeepOnDisk(false);
    EXPECT_FALSE(source->keepOnDisk());
    EXPECT_EQ(source->keepOnDiskChanges, (std::vector<bool>{false}));
    // The kind is told while the lock is held, so what it does in response must not call into
    // channels, which take their own lock.
    EXPECT_TRUE(source->keepOnDiskUnderWriteLock);
}

TEST(LogDataSourceTest, ReadInfoPresetsWhatTheKindLeaves)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b"}, &journal);
    source->durationNs = 5000;
    LogDataInfo info;
    // These three get values that differ from the expected ones, so the test fails if readInfo
    // leaves what the caller had there.
    info.mathsCount = 9;
    info.lapBeaconCode = 3;
    info.flag = 7;

    source->readInfo(info);

    // The channel count and duration come from the source, here without an open. The maths count
    // of 0, the beacon code of 255 and the flag of 1 are presets for a kind that fills in nothing
    // itself.
    EXPECT_EQ(info.channelCount, 2u);
    EXPECT_EQ(info.mathsCount, 0u);
    EXPECT_EQ(info.duration, 5000);
    EXPECT_EQ(info.lapBeaconCode, 255u);
    EXPECT_EQ(info.flag, 1u);
}

// --- limits ---

struct NeedsLimitsCase {
    const char* name;
    // One range for each channel to be made; an empty list gives a source without channels.
    std::vector<ChannelSettings::Range> scanned;
    bool expected;
};

class LogDataSourceNeedsLimitsTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<NeedsLimitsCase>& cases();
    static const NeedsLimitsCase& row() { return cases()[GetParam()]; }
};

// The ranges have to be set before the open, since needsLimits is asked of the opened source.
TEST_P(LogDataSourceNeedsLimitsTest, AsTheScannedRanges)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    int index = 0;
    for (const ChannelSettings::Range& range : row().scanned) {
        // Gives the channels the names c0, c1 and so on, so that no two share a name.
        const std::string name = "c" + std::to_string(index++);
        source->channels.push_back(makeProbeChannel(*source, name.c_str(), nullptr, range));
    }
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    EXPECT_EQ(source->needsLimits(), row().expected);
}

constexpr double kSourceNaN = std::numeric_limits<double>::quiet_NaN();

// A channel lacks limits when its high end is not above its low end, and one such channel is
// enough: 4 to 4 beside a good 0 to 10 gives true. NaN shows how the comparison must be written:
// high <= low is false with NaN on either side, so the channel counts as scanned, while the
// negated form !(low < high) would call it unscanned.
const std::vector<NeedsLimitsCase>& LogDataSourceNeedsLimitsTest::cases()
{
    static const std::vector<NeedsLimitsCase> cases{
        NeedsLimitsCase{"NoChannels", {}, false},
        NeedsLimitsCase{"ScannedZeroToZero", {{0.0, 0.0}}, true},
        NeedsLimitsCase{"ScannedReversed", {{10.0, 0.0}}, true},
        NeedsLimitsCase{"AllScanned", {{0.0, 10.0}, {-1.0, 1.0}}, false},
        NeedsLimitsCase{"OneOfSeveralUnscanned", {{0.0, 10.0}, {4.0, 4.0}}, true},
        NeedsLimitsCase{"NaNLowCountsAsScanned", {{kSourceNaN, 10.0}}, false},
        NeedsLimitsCase{"NaNHighCountsAsScanned", {{0.0, kSourceNaN}}, false}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LogDataSourceNeedsLimitsTest,
                         ::testing::Range<std::size_t>(0, LogDataSourceNeedsLimitsTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return LogDataSourceNeedsLimitsTest::cases()[info.param].name;
                         });

// --- close and release ---

TEST(LogDataSourceTest, CloseDetachesEveryChannelAndRebuildsThemInOrder)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b", "c"}, &journal);
    // Entries that the open copies into the state, there so that the close has something to clear.
    source->sharedEntries.resize(2);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    ASSERT_EQ(source->snapshot()->sharedEntries.size(), 2u);
    journal.clear();

    // The kind closes under the write lock, while the rebuilds have to run without it: the probe
    // channels would throw if the lock were still held.
    source->close();

    EXPECT_FALSE(source->isOpen());
    EXPECT_EQ(source->closeImplCalls, 1);
    EXPECT_TRUE(source->closeImplUnderWriteLock);
    for (const LogChannel::Ptr& channel : source->channels)
        EXPECT_TRUE(channel->isDetached());
    const LogDataSource::StatePtr state = source->snapshot();
    EXPECT_TRUE(state->sharedEntries.empty());
    // Close empties the shared entries but keeps the channels in the state, detached, so they can
    // still be listed and found.
    EXPECT_EQ(state->allChannels().size(), 3u);
    // The rebuilds, then the activation falls to inactive (passive requested).
    EXPECT_EQ(journal, (std::vector<std::string>{"a:rebuild", "b:rebuild", "c:rebuild", "a:releaseResults",
                                                 "b:releaseResults", "c:releaseResults"}));
    EXPECT_FALSE(source->isActive());
}

TEST(LogDataSourceTest, TheReleaseHookDetachesTheChannelsAndMarksTheSourceReleased)
{
    std::vector<std::string> journal;
    zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    // These references keep the channels alive after the source is gone, so their flags can still
    // be read.
    const std::vector<LogChannel::Ptr> channels = source->channels;
    source->channels.clear();
    bool released = false;
    // The source can't be asked once it is destroyed, so it reports its released flag through this
    // pointer. The bool must outlive the source.
    source->releasedWhenDestroyed = &released;

    // Drops the reference that keeps the source alive, which runs the release hook and then the
    // destructor.
    source.reset();

    EXPECT_TRUE(released);
    for (const LogChannel::Ptr& channel : channels)
        EXPECT_TRUE(channel->isDetached());
}

TEST(LogDataSourceTest, DetachChannelsSetsEveryDetachedFlag)
{
    std::vector<std::string> journal;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(nullptr, {"a", "b"}, &journal);
    ASSERT_TRUE(source->open(u"/logs/run.stf", nullptr));
    source->detachChannels();
    for (const LogChannel::Ptr& channel : source->channels)
        EXPECT_TRUE(channel->isDetached());
    // Detaching is only one part of a release and does not mark the source as released by itself.
    EXPECT_FALSE(source->isReleased());
}

// --- dates and saving ---

TEST(LogDataSourceTest, FileDateIsZeroWithoutAPathOrFile)
{
    const zarn::RCPtr<MemorySource> unopened(new MemorySource);
    // Any value but zero will do: it shows that fileDate writes the zero and does not just leave
    // the date alone.
    zarn::DateTime date{5, 5};
    unopened->fileDate(date);
    EXPECT_EQ(date, zarn::DateTime{});

    const zarn::RCPtr<MemorySource> missing(new MemorySource);
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "qmr-source-missing.stf";
    // Removes what an earlier run may have left behind; a file that isn't there is no error for
    // this call.
    std::filesystem::remove(path);
    // The memory kind opens without a file on disk, so the source gets a path that leads nowhere.
    ASSERT_TRUE(missing->open(zarn::String(path.string()), nullptr));
    date = zarn::DateTime{5, 5};
    missing->fileDate(date);
    EXPECT_EQ(date, zarn::DateTime{});
}

TEST(LogDataSourceTest, FileDateOfAnExistingFileIsItsFileTime)
{
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "qmr-source-present.stf";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before its time is read.
    std::ofstream(path) << "log";
    const zarn::String text(path.string());
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    ASSERT_TRUE(source->open(text, nullptr));

    zarn::DateTime date;
    source->fileDate(date);

    EXPECT_NE(date, zarn::DateTime{});
    // The expected value is read from the same file by the same helpers, so the test depends on no
    // clock and no time zone.
    EXPECT_EQ(date, zarn::dateTimeFromFileTime(zarn::fileTimeOrZero(text)));
    std::filesystem::remove(path);
}

struct SaveToCase {
    const char* name;
    bool kindResult;
};

class LogDataSourceSaveToTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<SaveToCase>& cases();
    static const SaveToCase& row() { return cases()[GetParam()]; }
};

// saveTo hands path, error text and result through to the kind's save, once and unchanged. On
// success the text stays empty.
TEST_P(LogDataSourceSaveToTest, SaveToIsSave)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    source->saveResult = row().kindResult;
    zarn::String error;

    EXPECT_EQ(source->saveTo(u"/logs/copy.stf", &error), row().kindResult);

    EXPECT_EQ(source->saveCalls, 1);
    EXPECT_EQ(source->lastSavePath, zarn::String(u"/logs/copy.stf"));
    EXPECT_EQ(error, row().kindResult ? zarn::String() : source->failureText);
}

const std::vector<SaveToCase>& LogDataSourceSaveToTest::cases()
{
    static const std::vector<SaveToCase> cases{
        SaveToCase{"Saved", true},
        SaveToCase{"Failed", false}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LogDataSourceSaveToTest,
                         ::testing::Range<std::size_t>(0, LogDataSourceSaveToTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return LogDataSourceSaveToTest::cases()[info.param].name;
                         });

// What a kind gets when it overrides none of these: no logged date, no ECU and no access control.
TEST(LogDataSourceTest, BaseBehavioursOfTheKindOperations)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    zarn::DateTime date{1, 1};
    source->loggedDate(date);
    EXPECT_EQ(date, zarn::DateTime{});
    EXPECT_FALSE(source->isEcuLog());
    EXPECT_FALSE(source->hasEcuDefinition());
    EXPECT_FALSE(source->checkEcuDefinition(1, 2));
    EXPECT_FALSE(source->isEcuLogFile());
    zarn::String error;
    EXPECT_FALSE(source->loadCalibration(0, &error));
    zarncom::EcuIdentity identity;
    // The identity is given content first, so that finding it empty afterwards proves ecuIdentity
    // cleared it.
    ASSERT_TRUE(identity.parse(R"({"Name":"M150"})"));
    source->ecuIdentity(identity);
    EXPECT_TRUE(identity.empty());
    EXPECT_EQ(source->accessControl(), nullptr);
}

// --- lock order ---

TEST(LogDataSourceTest, TheProbeChannelRefusesAThreadHoldingTheWriteLock)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    const LogChannel::Ptr channel = makeProbeChannel(*source, "a", nullptr);
    // The lock is handed out as const, but taking it changes it, hence the cast. It is held to the
    // end of the scope, so the status call runs as if made by the source under its own write lock.
    zarn::RwMutex::WriteLock held(const_cast<zarn::RwMutex&>(source->sourceLock()));
    EXPECT_THROW(channel->status(), zarn::Exception);
}

TEST(LogDataSourceTest, ChannelCallsAreNeverMadeUnderTheWriteLock)
{
    RecordingHost host;
    const zarn::RCPtr<MemorySource> source = makeProbeSource(&host, {"a", "b"}, &host.calls);
    // Goes through a whole life in one run: down, up, prepare, relays, limits and close. One probe
    // call on this thread under the write lock is enough to throw and fail the test.
    EXPECT_NO_THROW({
        EXPECT_TRUE(source->open(u"/logs/run.stf", nullptr));
        source->updateActivation();
        source->setPassive(false);
        source->updateActivation();
        source->prepareChannels();
        source->channelReset(*source->channels[0]);
        source->channelDefinitionChanged(*source->channels[1]);
        source->channels[0]->queueLimits();
        source->channels[0]->withdrawLimits();
        source->channels[0]->requestLimitsFirst();
        source->close();
    });
    EXPECT_EQ(journalWith(host.calls, ":rebuild").size(), 2u);
    // Two from the activation and two from prepareChannels. The first update only deactivates and
    // asks for no status.
    EXPECT_EQ(journalWith(host.calls, ":status").size(), 4u);
}

// --- the state ---

TEST(LogDataSourceTest, NameIndexKeepsTheFirstNameAndTheLastIdentifierKey)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    const zarn::Uuid shared = zarn::uuidFromString("01234567-89AB-CDEF-0123-456789ABCDEF");
    std::vector<LogChannel::Ptr> made;
    for (const char* name : {"speed", "speed", "rpm"}) {
        const LogChannelInfo::Ptr info = LogChannelInfo::create();
        info->name = zarn::String(name);
        info->guid = shared;
        made.push_back(LogChannel::Ptr(new SourceProbeChannel(info, source.get(), nullptr)));
    }
    LogDataSource::ChannelsStateImpl state;
    for (const LogChannel::Ptr& channel : made)
        state.addChannel(channel);
    // Has to follow the last addChannel, since the lookups below go through the index.
    state.rebuildIndex();

    EXPECT_EQ(state.findChannel(u"speed"), made[0]);
    EXPECT_EQ(state.findChannel(u"rpm"), made[2]);
    // Names and identifiers settle a clash in opposite ways: for "speed" the first channel stays,
    // for the shared identifier the last one, rpm, takes over.
    EXPECT_EQ(state.findChannel(made[0]->identifierKey()), made[2]);
    // The lookup is case sensitive.
    EXPECT_FALSE(state.findChannel(u"SPEED"));
    // Two names and one identifier key: speed, rpm and the shared one.
    EXPECT_EQ(state.nameIndex().size(), 3u);

    // The copy has its own lists but points to the same channels, which is what lets an old
    // snapshot live on beside a new state.
    const zarn::RCPtr<LogDataSource::ChannelsStateImpl> copy(new LogDataSource::ChannelsStateImpl(state));
    EXPECT_EQ(copy->allChannels(), state.allChannels());
    // made, and the list and all-channel list of each state.
    EXPECT_EQ(made[0]->referenceCount(), 5);
}

} // namespace
} // namespace qmr
