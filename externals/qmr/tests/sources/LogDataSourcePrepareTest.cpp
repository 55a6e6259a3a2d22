/*
 * Tests what a log source does for its channels after opening, and how it lets go of them.
 * Preparing builds a sparse index from value to sample for the distance channel and scans that
 * channel's limits at once, ahead of the queue. Further tests show when a channel's limits job
 * reaches the LimitsQueue, and that releasing or re-opening a source waits for a scan that is
 * still running on one of its channels. The queue works on threads of its own, so the tests either
 * give it an idle calculation or hold its worker at a gate to fix the order of events.
 */
#include "qmr/sources/LogDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qmr/limits/LimitsQueue.h"
#include "qmr/testing/MemoryChannel.h"
#include "qmr/testing/MemorySource.h"

namespace qmr {
namespace {

using qmr::testing::MemoryChannel;
using qmr::testing::MemorySource;
using zarncom::ScalarValue;

// A queue whose workers do nothing, so no job touches the channels.
LimitsThread::Calculation idleCalculation()
{
    return [](LimitsThread&, LimitThreadTask&) {};
}

// The channel points back to the source, but the source does not know it yet: the caller has to
// put it into channels or distance before opening.
MemoryChannel::Ptr distanceChannelOf(LogDataSource& source, const std::vector<double>& values)
{
    const MemoryChannel::Ptr channel(
        new MemoryChannel(MemoryChannel::typedDefinition(u"Distance", SampleRate::fromMilliseconds(10)), &source));
    std::vector<ScalarValue> typed;
    typed.reserve(values.size());
    for (const double value : values)
        typed.push_back(ScalarValue::fromDouble(value));
    channel->setTypedSamples(std::move(typed), {});
    return channel;
}

// Steps of 0.5 are exact in binary, so the tests can compare values for equality: sample 64 is
// exactly 32.0.
std::vector<double> risingValues(size_t n)
{
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = double(i) * 0.5;
    return values;
}

// Opens a source whose distance channel has the values, then prepares it.
struct PreparedDistance {
    explicit PreparedDistance(const std::vector<double>& values)
        : queue(1, idleCalculation()), source(new MemorySource)
    {
        // Opening queues the channels, so the queue comes first, and the channel must be in both
        // places before open() takes them over. prepareChannels() then works on the opened state.
        source->setLimitsQueue(&queue);
        channel = distanceChannelOf(*source, values);
        source->channels = {channel};
        source->distance = channel;
        EXPECT_TRUE(source->open(u"memory", nullptr));
        source->prepareChannels();
    }
    ~PreparedDistance()
    {
        // The source is closed and cut off from the queue while both are still alive. As a member
        // declared before the source, the queue is also destroyed after it.
        source->close();
        source->setLimitsQueue(nullptr);
    }

    LimitsQueue queue;
    zarn::RCPtr<MemorySource> source;
    MemoryChannel::Ptr channel;
};

struct ValueIndexCase {
    const char* name;
    size_t samples;
    size_t entries;
    uint64_t step;
};

class LogDataSourceValueIndexTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<ValueIndexCase>& cases();
    static const ValueIndexCase& row() { return cases()[GetParam()]; }
};

TEST_P(LogDataSourceValueIndexTest, EveryStepthSampleOfTheDistanceChannel)
{
    const ValueIndexCase& c = row();
    PreparedDistance prepared(risingValues(c.samples));
    const std::vector<ValueIndexEntry> index = prepared.channel->valueIndex();
    ASSERT_EQ(index.size(), c.entries);
    // Entry k stands for sample k * step. With 63 samples there is no entry, so the loop does not
    // run and that row's step of 0 goes unused.
    for (size_t k = 0; k < index.size(); ++k) {
        EXPECT_EQ(index[k].index, k * c.step);
        EXPECT_EQ(index[k].value.toDouble(), double(k * c.step) * 0.5);
    }
}

const std::vector<ValueIndexCase>& LogDataSourceValueIndexTest::cases()
{
    // The rows fit a step of at least 64 samples and a table of at most 1024 entries. For 100000
    // samples the step is 100000 / 1024 = 97, rounded down, and the last entry is sample 1023 * 97
    // = 99231. At 64 samples one full step fits, and at 63 none does.
    static const std::vector<ValueIndexCase> cases{
        ValueIndexCase{"Samples640", 640, 10, 64},
        ValueIndexCase{"Samples100000", 100000, 1024, 97},
        ValueIndexCase{"Samples64", 64, 1, 64},
        ValueIndexCase{"Samples63", 63, 0, 0}};
    return cases;
}

// The range takes its end from the table, so a new row runs without a change here. The table is a
// static inside a function, so it is built at first use, whatever the order of static
// initialisation. Row names become test names and must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LogDataSourceValueIndexTest,
                         ::testing::Range<std::size_t>(0, LogDataSourceValueIndexTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(LogDataSourceValueIndexTest::cases()[info.param].name);
                         });

TEST(LogDataSourcePrepareTest, TooShortADistanceChannelGetsAnEmptyIndexInstalled)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    LimitsQueue queue(1, idleCalculation());
    source->setLimitsQueue(&queue);
    const MemoryChannel::Ptr channel = distanceChannelOf(*source, risingValues(63));
    // An old entry that leads to sample 5. Had preparing merely skipped the short channel, the
    // lookup of 100.0 below would find this entry and return 5 instead of 0.
    std::vector<ValueIndexEntry> old{{ScalarValue::fromDouble(1.0), 5}};
    channel->setValueIndex(old);
    source->channels = {channel};
    source->distance = channel;
    ASSERT_TRUE(source->open(u"memory", nullptr));
    source->prepareChannels();
    EXPECT_TRUE(channel->valueIndex().empty());
    EXPECT_EQ(channel->indexAtValue(ScalarValue::fromDouble(100.0)), 0u);
    // The queue is declared after the source here and is destroyed before it, so the source has to
    // drop its pointer first.
    source->close();
    source->setLimitsQueue(nullptr);
}

TEST(LogDataSourcePrepareTest, AFallingValueEndsTheIndex)
{
    std::vector<double> values = risingValues(640);
    // The fourth record would be sample 192.
    values[192] = 10.0;
    PreparedDistance prepared(values);
    const std::vector<ValueIndexEntry> index = prepared.channel->valueIndex();
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index.back().index, 128u);
}

TEST(LogDataSourcePrepareTest, EqualValuesAreRecorded)
{
    PreparedDistance prepared(std::vector<double>(640, 7.0));
    const std::vector<ValueIndexEntry> index = prepared.channel->valueIndex();
    // Only a fall ends the index. With a constant value all ten entries are kept, the last at 9 *
    // 64 = 576.
    ASSERT_EQ(index.size(), 10u);
    EXPECT_EQ(index.back().index, 576u);
}

TEST(LogDataSourcePrepareTest, TheDistanceChannelsLimitsComeFirst)
{
    PreparedDistance prepared(risingValues(640));
    const LogChannelInfo::Ptr info = prepared.channel->getInfo();
    EXPECT_TRUE(info->hasFlag(ChannelSettings::kLimitsPriority));
    EXPECT_EQ(info->scannedRange.low, 0.0);
    // The last of the 640 samples is 639 * 0.5 = 319.5. The queue's worker does nothing in this
    // test, so the range can only come from a scan made by prepareChannels() itself.
    EXPECT_EQ(info->scannedRange.high, 319.5);
    // calculateLimits took the channel's queued job back.
    EXPECT_GE(prepared.source->cancelLimitsCalls, 1);
}

TEST(LogDataSourcePrepareTest, IndexAtValueOverTheBuiltIndex)
{
    PreparedDistance prepared(risingValues(640));
    LogChannel& channel = *prepared.channel;
    struct Row {
        ScalarValue key;
        uint64_t index;
    };
    // The lookup gives the sample of the last entry whose value is not above the key, and so a
    // place to start from and not the exact sample: 40.0 is the value of sample 80, but the answer
    // is 64. The integer key 100 lies between 96.0 at sample 192 and 128.0 at sample 256.
    const Row rows[] = {
        {ScalarValue::fromDouble(-1.0), 0},       // below every value: the first record
        {ScalarValue::fromDouble(0.0), 0},
        {ScalarValue::fromDouble(31.5), 0},
        {ScalarValue::fromDouble(32.0), 64},      // equal to a record's value
        {ScalarValue::fromDouble(40.0), 64},      // between: the lower record
        {ScalarValue::fromSigned(100), 192},      // an integer key against double values
        {ScalarValue::fromUnsigned(288), 576},
        {ScalarValue::fromDouble(1e9), 576},      // above every value: the last record
    };
    for (const Row& row : rows)
        EXPECT_EQ(channel.indexAtValue(row.key), row.index) << row.key.toDouble();
}

TEST(LogDataSourcePrepareTest, TheStateCopyKeepsTheDistanceChannel)
{
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    EXPECT_FALSE(source->distanceChannel());
    const MemoryChannel::Ptr channel = distanceChannelOf(*source, risingValues(4));
    LogDataSource::ChannelsStateImpl state;
    state.setDistanceChannel(channel);
    // The distance channel has to survive the copying of a state, since a state that lost it would
    // leave distanceChannel() empty.
    const LogDataSource::ChannelsStateImpl copy(state);
    EXPECT_EQ(copy.distanceChannel().get(), channel.get());
    LimitsQueue queue(1, idleCalculation());
    source->setLimitsQueue(&queue);
    source->distance = channel;
    ASSERT_TRUE(source->open(u"memory", nullptr));
    EXPECT_EQ(source->distanceChannel().get(), channel.get());
    source->close();
    source->setLimitsQueue(nullptr);
}

// --- queueing ---

// Holds the queue's one worker on a priority job, so every other job stays queued.
class HeldLimitsQueue {
public:
    HeldLimitsQueue()
        : queue_(1, [this](LimitsThread&, LimitThreadTask& task) {
              // Jobs for other channels end at once, so after the release the worker runs through
              // whatever is still queued without touching those channels.
              if (task.channel.get() != blocker_.get())
                  return;
              std::unique_lock lock(mutex_);
              running_ = true;
              changed_.notify_all();
              // Waiting gives up the mutex, which lets the constructor see running_ and the
              // destructor set released_.
              changed_.wait(lock, [this] { return released_; });
          })
    {
        LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Blocker", SampleRate::fromMilliseconds(10));
        info->setFlag(ChannelSettings::kLimitsPriority, true);
        // Set before the job is queued, because the worker compares each task with it to recognise
        // the one it must hold.
        blocker_ = MemoryChannel::Ptr(new MemoryChannel(info));
        queue_.enqueue(blocker_);
        std::unique_lock lock(mutex_);
        // Returning only once the worker is inside the blocker's job makes sure that anything
        // queued later stays in the queue, where holds() can find it.
        changed_.wait(lock, [this] { return running_; });
    }
    ~HeldLimitsQueue()
    {
        {
            // Without this release the worker would wait for ever, and destroying queue_ right
            // after this body would never finish joining it.
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    LimitsQueue& queue() { return queue_; }
    bool holds(const LogChannel& channel) const
    {
        const std::vector<LogChannel::Ptr> queued = queue_.queuedChannels();
        return std::any_of(queued.begin(), queued.end(), [&](const LogChannel::Ptr& c) { return c.get() == &channel; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    bool released_ = false;
    MemoryChannel::Ptr blocker_;
    // Last: its worker is joined before the gate above goes.
    LimitsQueue queue_;
};

enum class Activation { ActivePassive, ActiveNotPassive, InactivePassive, InactiveNotPassive };

// The last field is the expected outcome: open, and either active or not passive.
struct QueueChannelCase {
    const char* name;
    bool open;
    Activation activation;
    bool queued;
};

class LogDataSourceQueueChannelTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<QueueChannelCase>& cases();
    static const QueueChannelCase& row() { return cases()[GetParam()]; }
};

TEST_P(LogDataSourceQueueChannelTest, ReachesTheQueueOnlyWhenOpenAndActiveOrNotPassive)
{
    const QueueChannelCase& c = row();
    const zarn::RCPtr<MemorySource> source(new MemorySource);
    {
        HeldLimitsQueue held;
        source->setLimitsQueue(&held.queue());
        const MemoryChannel::Ptr channel = distanceChannelOf(*source, risingValues(4));
        source->channels = {channel};
        // A new source is active and passive, so the first case needs no step. The activation is
        // settled before opening, because opening already queues channels according to it.
        switch (c.activation) {
        case Activation::ActivePassive:
            break;
        case Activation::ActiveNotPassive:
            source->setPassive(false);
            source->updateActivation();
            break;
        case Activation::InactivePassive:
            source->updateActivation();
            break;
        case Activation::InactiveNotPassive:
            // A released source stays inactive whatever is asked.
            source->updateActivation();
            source->markReleased();
            source->setPassive(false);
            source->updateActivation();
            break;
        }
        ASSERT_EQ(source->isActive(),
                  c.activation == Activation::ActivePassive || c.activation == Activation::ActiveNotPassive);
        if (c.open) {
            ASSERT_TRUE(source->open(u"memory", nullptr));
        }
        // Opening queues every channel; slot 25 queues one.
        EXPECT_EQ(held.holds(*channel), c.queued);
        // Taken out again so that the next check shows what queueLimits() does by itself and not
        // what opening left behind.
        held.queue().remove(channel);
        source->queueLimits(*channel);
        EXPECT_EQ(held.holds(*channel), c.queued);
        held.queue().remove(channel);
        if (c.open)
            source->close();
        source->setLimitsQueue(nullptr);
    }
}

const std::vector<QueueChannelCase>& LogDataSourceQueueChannelTest::cases()
{
    static const std::vector<QueueChannelCase> cases{
        QueueChannelCase{"ClosedActive", false, Activation::ActivePassive, false},
        QueueChannelCase{"ClosedNotPassive", false, Activation::ActiveNotPassive, false},
        QueueChannelCase{"OpenActivePassive", true, Activation::ActivePassive, true},
        QueueChannelCase{"OpenActiveNotPassive", true, Activation::ActiveNotPassive, true},
        QueueChannelCase{"OpenInactivePassive", true, Activation::InactivePassive, false},
        QueueChannelCase{"OpenInactiveNotPassive", true, Activation::InactiveNotPassive, true}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LogDataSourceQueueChannelTest,
                         ::testing::Range<std::size_t>(0, LogDataSourceQueueChannelTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(LogDataSourceQueueChannelTest::cases()[info.param].name);
                         });

} // namespace
} // namespace qmr

namespace qmr {
namespace {

// A source let go while a worker scans one of its channels: the release
// waits for the scan to end, and the channel then no longer points at it.
TEST(LogDataSourceReleaseTest, ReleaseWaitsForTheScansOfItsChannels)
{
    LimitsQueue queue(1);
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->setLimitsQueue(&queue);
    std::vector<double> values(20000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 100);
    const MemoryChannel::Ptr channel(
        new MemoryChannel(MemoryChannel::typedDefinition(u"Scanned", SampleRate::fromMilliseconds(1)), source.get()));
    std::vector<ScalarValue> typed;
    for (const double value : values)
        typed.push_back(ScalarValue::fromDouble(value));
    channel->setTypedSamples(std::move(typed), {});
    source->channels = {channel};

    // The gate is closed before opening, because opening queues the scan and the worker could
    // otherwise finish it before the test gets to wait for it.
    channel->closeGate();
    ASSERT_TRUE(source->open(u"memory", nullptr));
    // From here on a scan of the channel is known to be under way, held at the gate.
    channel->waitForGate();

    // The release runs on its own thread because it may block until the scan ends, and the scan
    // ends only after this thread opens the gate. Done on this thread, the two would wait for each
    // other.
    std::thread releasing([&source] { source.reset(); });
    channel->openGate();
    releasing.join();

    EXPECT_EQ(channel->dataSource(), nullptr);
    EXPECT_TRUE(channel->isDetached());
    // Reports now go nowhere instead of to a freed source.
    channel->notifyDataChanged();
    channel->queueLimits();
    EXPECT_TRUE(queue.queuedChannels().empty());
}

// A re-open replaces the channels it built: it waits for a scan of one of
// them to end, and the replaced channel then no longer points at the source.
TEST(LogDataSourceReleaseTest, AReOpenWaitsForTheScansOfTheChannelsItReplaces)
{
    std::mutex mutex;
    std::condition_variable changed;
    LogChannel* scanned = nullptr;
    bool released = false;
    // The first job to arrive records its channel and waits, and later jobs return at once. What
    // the lambda captures is declared before the queue, so it outlives the worker that uses it.
    LimitsQueue queue(1, [&](LimitsThread&, LimitThreadTask& task) {
        std::unique_lock lock(mutex);
        if (scanned != nullptr)
            return;
        scanned = task.channel.get();
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->setLimitsQueue(&queue);
    // Given definitions instead of finished channels, the source builds its own channels at each
    // open, which is what makes the second open replace those of the first.
    source->definitions = {MemoryChannel::typedDefinition(u"Speed", SampleRate::fromMilliseconds(10))};
    source->definitions[0]->sampleCount = 10;
    ASSERT_TRUE(source->open(u"first.mem", nullptr));
    const LogDataSource::StatePtr first = source->snapshot();
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return scanned != nullptr; });
    }
    // Keeps the scanned channel alive after the source has replaced it, so that its state can be
    // checked at the end.
    LogChannel::Ptr held;
    for (const LogChannel::Ptr& channel : first->allChannels())
        if (channel.get() == scanned)
            held = channel;
    ASSERT_TRUE(held);
    // Closing does not wait for the scan: the worker is still held here, and a wait would never
    // end.
    source->close();

    std::atomic<bool> releasedBeforeOpenReturned{false};
    std::thread reopening([&] {
        EXPECT_TRUE(source->open(u"second.mem", nullptr));
        std::lock_guard lock(mutex);
        // Read under the mutex as soon as open() has returned. Had open() come back while the scan
        // was still held, this could record false.
        releasedBeforeOpenReturned = released;
    });
    {
        // The flag is changed under the mutex, so the worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    reopening.join();

    EXPECT_TRUE(releasedBeforeOpenReturned);
    for (const LogChannel::Ptr& channel : source->snapshot()->allChannels())
        EXPECT_NE(channel, held);
    EXPECT_EQ(held->dataSource(), nullptr);
    EXPECT_TRUE(held->isDetached());
    // The new channels still belong to the source.
    for (const LogChannel::Ptr& channel : source->snapshot()->dataChannels())
        EXPECT_EQ(channel->dataSource(), source.get());
    source.reset();
}

} // namespace
} // namespace qmr
