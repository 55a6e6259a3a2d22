// The worker's jobs after the open: the channel list, the distance map, the
// maths layers, cursor rows and requests.

#include "LogFileTestSupport.h"

#include <atomic>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/program/MathLibrary.h"
#include "qmr/testing/MemoryChannel.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace {

using qmr::LogFile;
using qmr::testing::kLogTestPeriod;
using qmr::testing::MemoryLogChannel;
using qmr::testing::OpenedLog;
using qmr::testing::pumpUntil;

// Sample i holds i * step. With a period of 10 ms and a step of 1.0, the value at 50 ms is 5.0, so
// the expected numbers in the tests can be read off the sample index.
std::vector<double> logServiceRamp(size_t n, double step)
{
    std::vector<double> values;
    for (size_t i = 0; i < n; ++i)
        values.push_back(double(i) * step);
    return values;
}

// The name here has to equal that of the distance channel in openWithDistance; it is what ties the
// map to that channel.
qmr::DistanceSettings logServiceDistanceSettings()
{
    qmr::DistanceSettings settings;
    settings.useNamedDistance = true;
    settings.distanceNames = {u"Distance"};
    settings.distanceUnits = u"m";
    return settings;
}

class LogFileServiceTest : public qmr::testing::LogFileTestBase {
protected:
    // The checks in here are EXPECTs because an ASSERT returns without a value, which does not
    // compile in a function that returns the log. A failed open is therefore reported and the log
    // is still handed back.
    std::unique_ptr<OpenedLog> openMemory(std::vector<MemoryLogChannel> channels,
                                          std::function<void(qmr::testing::MemorySource&)> adjust = {},
                                          const LogFile::Ptr& global = {})
    {
        // adjust runs while the source is being made, so what it sets is in place before the log
        // reads anything. The queue belongs to the fixture and outlives a log held by a test body.
        auto log = std::make_unique<OpenedLog>(
            u"memory.log", qmr::testing::memoryLogOptions(std::move(channels), &queue_, std::move(adjust)), global);
        EXPECT_TRUE(log->loaded);
        EXPECT_TRUE(log->recorder.success);
        return log;
    }
    // A log with a distance of 1 m per 10 ms sample whose map is built.
    std::unique_ptr<OpenedLog> openWithDistance()
    {
        // 101 samples cover 0 to 1000 ms, so metre i is reached at i * 10 ms and both directions
        // of the map can be checked with whole numbers.
        auto log = openMemory({{u"Distance", logServiceRamp(101, 1.0)}, {u"RPM", logServiceRamp(101, 10.0)}});
        log->file->setDistanceSettings(logServiceDistanceSettings());
        // The map is built by the worker after the settings are handed over. A test that asked for
        // a distance before this notification could read a log without a map.
        EXPECT_TRUE(pumpUntil([&] { return log->recorder.count("DistanceScaleChanged") > 0; }));
        return log;
    }
};

TEST_F(LogFileServiceTest, AChannelListChangeIsReadAgainAndAnnounced)
{
    auto log = openMemory({{u"A", {1, 2}}});
    // Opening may already have announced a channel list, so the test compares with the count taken
    // here and does not expect a fixed number.
    const auto before = log->recorder.count("ChannelsChanged");
    qmr::LogChannel::Ptr extra(new qmr::testing::MemoryChannel(
        qmr::testing::MemoryChannel::typedDefinition(u"Extra", qmr::SampleRate::fromNanoseconds(kLogTestPeriod))));
    // The channel goes straight to the source, past the log. The log's list can then gain it just
    // by being read again from the source.
    log->file->dataSource()->addUserChannel(extra);
    ASSERT_TRUE(pumpUntil([&] {
        const auto names = log->file->channelList();
        return std::find(names.begin(), names.end(), zarn::String(u"Extra")) != names.end();
    }));
    EXPECT_GT(log->recorder.count("ChannelsChanged"), before);
}

TEST_F(LogFileServiceTest, TheDistanceMapIsBuiltForTheDistanceChannelAndRebuiltWhenItResets)
{
    auto log = openWithDistance();
    // Sample 5 lies at 50 ms and holds 5.0. The next line asks the other way round: 7 m is sample
    // 7, at 70 ms.
    EXPECT_DOUBLE_EQ(log->file->distanceAtTime(5 * kLogTestPeriod), 5.0);
    EXPECT_EQ(log->file->timeAtDistance(7.0), 7 * kLogTestPeriod);
    const qmr::LogChannel::Ptr distance = log->file->findChannel(u"Distance");
    ASSERT_TRUE(distance);
    // Building the map has already raised this count once, so the rebuild shows as a rise above
    // the value kept here.
    const auto scales = log->recorder.count("DistanceScaleChanged");
    log->file->channelReset(*distance);
    // The reset travels with the next notification, which the channel's own brings.
    ASSERT_TRUE(pumpUntil([&] { return log->recorder.count("DistanceScaleChanged") > scales; }));
    EXPECT_NE(std::find(log->recorder.changed.begin(), log->recorder.changed.end(), distance.get()),
              log->recorder.changed.end());
}

// permitted goes unchanged into the memory source's infoFlag; a value other than 0 selects the
// branch for permitted maths.
struct LayerCase {
    const char* name;
    uint8_t permitted;
};

class LogFileLayers : public LogFileServiceTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<LayerCase>& cases();
    // Static, like GetParam itself, which works only while a parameterised test is running.
    // cases() has no such limit, and the instantiation below needs it before a fixture exists.
    static const LayerCase& row() { return cases()[GetParam()]; }
};

// With permission both layers arrive whole. Without it layer 1 stays empty, while layer 2 keeps
// its channel but loses the script and the active flag. That stripping must happen on a copy,
// because the definitions belong to the caller, which the last checks confirm.
TEST_P(LogFileLayers, LayersReachTheSourceAndWithoutPermissionLayerTwoLosesOnlyItsCopiesScripts)
{
    const LayerCase& c = row();
    auto log = openMemory({{u"A", {1, 2, 3}}}, [&](qmr::testing::MemorySource& source) { source.infoFlag = c.permitted; });
    const auto definition = [](const char16_t* name, const char16_t* script) {
        qmr::LogChannelInfo::Ptr info = qmr::LogChannelInfo::create();
        info->name = name;
        info->script = script;
        info->setFlag(qmr::ChannelSettings::kScriptActive, true);
        return info;
    };
    const qmr::LogChannelInfo::Ptr one = definition(u"One", u"1");
    const qmr::LogChannelInfo::Ptr two = definition(u"Two", u"2");
    qmr::MathLibrary first;
    first.addChannelInfo(one);
    qmr::MathLibrary second;
    second.addChannelInfo(two);
    log->file->setMathLibrary(1, first);
    log->file->setMathLibrary(2, second);
    const qmr::LogDataSource::Ptr source = log->file->dataSource();
    // The wait is on layer 2 because it gets a channel in both cases. Layer 1 stays empty without
    // permission, so waiting for it would not end. It is also handed over first, ahead of the
    // layer waited for.
    ASSERT_TRUE(pumpUntil([&] { return !source->snapshot()->mathsLayer(2).empty(); }));
    const auto layer1 = source->snapshot()->mathsLayer(1);
    const auto layer2 = source->snapshot()->mathsLayer(2);
    ASSERT_EQ(layer2.size(), 1u);
    const qmr::LogChannelInfo::Ptr handed = layer2.front()->getInfo();
    if (c.permitted) {
        ASSERT_EQ(layer1.size(), 1u);
        EXPECT_EQ(layer1.front()->getName(), u"One");
        EXPECT_EQ(handed->script, u"2");
    } else {
        EXPECT_TRUE(layer1.empty());
        EXPECT_TRUE(handed->script.empty());
        EXPECT_FALSE(handed->hasFlag(qmr::ChannelSettings::kScriptActive));
    }
    // The caller's definitions keep their scripts.
    EXPECT_EQ(two->script, u"2");
    EXPECT_TRUE(two->hasFlag(qmr::ChannelSettings::kScriptActive));
    EXPECT_EQ(one->script, u"1");
}

// The table is a local static, built on the first call, so it is ready however early the test
// registration asks for its size.
const std::vector<LayerCase>& LogFileLayers::cases()
{
    static const std::vector<LayerCase> cases{
        LayerCase{"maths permitted", 1},
        LayerCase{"maths not permitted", 0}};
    return cases;
}

// Range leaves out its end, so two rows give the parameters 0 and 1.
INSTANTIATE_TEST_SUITE_P(Cases, LogFileLayers, ::testing::Range<std::size_t>(0, LogFileLayers::cases().size()),
                         [](const auto& info) {
                             // gtest accepts letters, digits and underscores in a case name, so
                             // the row's own text with its spaces cannot serve. The name depends
                             // on permitted alone: a further row with the same value would need
                             // another way of naming, as duplicate names are refused.
                             const bool permitted = LogFileLayers::cases()[info.param].permitted;
                             return std::string(permitted ? "Permitted" : "NotPermitted");
                         });

TEST_F(LogFileServiceTest, CursorRowsReadTheLogsChannelsAndTheGlobalLayersOnes)
{
    // Declared before the log that uses it as its global layer, so it is destroyed after that log.
    OpenedLog layer(qmr::kGlobalLayerPath);
    ASSERT_TRUE(layer.loaded);
    // A constant gives 7.0 whatever time the cursor stands at, so the check on it does not depend
    // on sampling.
    qmr::LogChannel::Ptr shared = qmr::testing::MemoryChannel::constant(zarncom::ScalarValue::fromDouble(7.0));
    shared->getInfo()->name = u"Shared";
    layer.file->dataSource()->addUserChannel(shared);
    // The shared channel has to be in the layer's list before the second log opens, because that
    // log's list is read once, straight after its open, and must hold it.
    ASSERT_TRUE(pumpUntil([&] {
        const auto names = layer.file->channelList();
        return std::find(names.begin(), names.end(), zarn::String(u"Shared")) != names.end();
    }));

    auto log = openMemory({{u"RPM", logServiceRamp(20, 10.0)}}, {}, layer.file);
    const auto names = log->file->channelList();
    ASSERT_NE(std::find(names.begin(), names.end(), zarn::String(u"Shared")), names.end());

    qmr::LogCursorRequest cursor;
    cursor.key = 42;
    cursor.anchorTime = 0;
    qmr::LogCursorSettings settings;
    settings.timeLocked = true;
    // 25 ms lies between two samples on purpose: RPM is 20.0 at 20 ms and 30.0 at 30 ms. With the
    // anchor at 0, the row's time and its delta both come to 25 ms.
    settings.referenceTime = 25000000;
    log->file->setCursorSettings(settings, 0);
    log->file->setCursors({cursor});
    ASSERT_TRUE(pumpUntil([&] { return log->file->cursorResult().rows.size() == 1; }));
    const qmr::LogCursorResult result = log->file->cursorResult();
    const qmr::LogCursorRow& row = result.rows.front();
    EXPECT_EQ(row.key, 42);
    EXPECT_EQ(row.time, 25000000);
    EXPECT_EQ(row.timeDelta, 25000000);
    EXPECT_EQ(row.file.get(), log->file.get());
    // Entries run parallel to the channel list, one for each name in the same order. entryOf
    // relies on this: it turns a name's position in the list into an entry index, so the name must
    // be in the list.
    ASSERT_EQ(row.entries.size(), names.size());
    const auto entryOf = [&](const char16_t* name) {
        const auto at = std::find(names.begin(), names.end(), zarn::String(name)) - names.begin();
        return row.entries[size_t(at)];
    };
    qmr::ChannelCursor rpm(log->file->findChannel(u"RPM"));
    // The row must agree with a cursor reading the channel directly. The lower bound of 20.0 then
    // rules out that both read too early a sample.
    EXPECT_EQ(entryOf(u"RPM").value.toDouble(), rpm.valueAt(25000000).toDouble());
    EXPECT_GE(entryOf(u"RPM").value.toDouble(), 20.0);
    EXPECT_EQ(entryOf(u"Shared").value.toDouble(), 7.0);
    EXPECT_EQ(entryOf(u"Shared").name, u"Shared");
}

TEST_F(LogFileServiceTest, WithoutCursorsAnEmptyRowListIsPublished)
{
    auto log = openMemory({{u"A", {1, 2}}});
    // The notification is what is waited for, since an empty row list by itself could also mean
    // that nothing has been published yet.
    ASSERT_TRUE(pumpUntil([&] { return log->recorder.count("CursorData") > 0; }));
    EXPECT_TRUE(log->file->cursorResult().rows.empty());
}

TEST_F(LogFileServiceTest, RequestsAreServedOnTheWorkerAndCancelledOnesNeverComplete)
{
    auto log = openWithDistance();
    int cancelledCalls = 0;
    // The handle is kept so that the cancelled state can still be checked at the end, after the
    // log has let go of the request.
    std::shared_ptr<qmr::LogFileRequest> cancelled =
        log->file->requestDuration(0, 10 * kLogTestPeriod, [&](qmr::LogDataFuture&) { ++cancelledCalls; });
    log->file->cancelRequest(*cancelled);
    std::atomic<int> done{0};
    double duration = 0.0;
    // The callbacks store their result before they raise done. As done is atomic, a thread that
    // reads 3 also sees the three results, although those are plain variables.
    auto first = log->file->requestDuration(kLogTestPeriod, 5 * kLogTestPeriod, [&](qmr::LogDataFuture& future) {
        duration = static_cast<qmr::LogFileRequest&>(future).value;
        ++done;
    });
    std::pair<double, double> distances;
    auto second = log->file->requestRangeOfTimes(8 * kLogTestPeriod, 3 * kLogTestPeriod, [&](qmr::LogDataFuture& f) {
        distances = static_cast<qmr::LogFileRequest&>(f).distances;
        ++done;
    });
    std::pair<int64_t, int64_t> times;
    auto third = log->file->requestRangeOfDistances(kLogTestPeriod, 2.0, 1.0, [&](qmr::LogDataFuture& f) {
        times = static_cast<qmr::LogFileRequest&>(f).times;
        ++done;
    });
    ASSERT_TRUE(pumpUntil([&] { return done.load() == 3; }));
    // The distance is 1 m at 10 ms and 5 m at 50 ms, so the value is their difference in metres,
    // 4.0, and not the 0.04 s between the two times.
    EXPECT_DOUBLE_EQ(duration, 4.0);
    // From 8 m at 80 ms back to 3 m at 30 ms is -5 m. The pair comes lower end first, hence -5 and
    // 0.
    EXPECT_DOUBLE_EQ(distances.first, -5.0);
    EXPECT_DOUBLE_EQ(distances.second, 0.0);
    // At 10 ms the log is at 1 m; 1 m and 2 m further on are reached at 20 and 30 ms. The earlier
    // time comes first although the larger distance was passed first.
    EXPECT_EQ(times.first, 2 * kLogTestPeriod);
    EXPECT_EQ(times.second, 3 * kLogTestPeriod);
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_TRUE(first->isDone());
    // Finished and cancelled requests must both leave the log's own list, even while a caller
    // still holds their handles.
    EXPECT_TRUE(log->file->impl().liveRequests_.empty());
}

// Asks its log for a new channel list every time its status is asked for,
// a number of times.
class RefreshingChannel : public qmr::testing::MemoryChannel {
public:
    // The log is kept by reference, so it has to outlive the last status call on this channel.
    RefreshingChannel(LogFile& file, int times)
        : MemoryChannel(MemoryChannel::typedDefinition(u"Restless", qmr::SampleRate::fromNanoseconds(kLogTestPeriod))),
          file_(file), left_(times)
    {
    }
    qmr::ChannelStatus status() override
    {
        ++asked;
        // fetch_sub returns the value from before the subtraction. With 50, calls 1 to 50 ask for
        // a refresh and call 51 is the first that does not.
        if (left_.fetch_sub(1) > 0)
            file_.channelListChanged();
        return MemoryChannel::status();
    }
    // Atomic because the test polls it while the worker may be asking for the status.
    std::atomic<int> asked{0};

private:
    LogFile& file_;
    std::atomic<int> left_;
};

TEST_F(LogFileServiceTest, ASourceThatKeepsAskingForRefreshesIsBoundedPerStepAndLogged)
{
    // The two numbers are meant to lie on either side of kRefreshRepeats; if that bound moves past
    // one of them, a round no longer tests its side.
    for (const int times : {50, 150}) {
        SCOPED_TRACE(times);
        // A new logger for each round keeps the first round's lines out of the second one's count.
        zarn::test::ScopedMemoryLogger logger;
        auto log = openMemory({{u"A", {1, 2}}});
        zarn::RCPtr<RefreshingChannel> restless(new RefreshingChannel(*log->file, times));
        // A second counted pointer is made from the raw one, which works because the count lives
        // in the object. The test keeps its own so that it can read asked.
        log->file->dataSource()->addUserChannel(qmr::LogChannel::Ptr(restless.get()));
        // Every request is served, some steps later; a step that reached
        // the bound has said so by the time a later one asks again.
        ASSERT_TRUE(pumpUntil([&] { return restless->asked.load() > times; }));
        size_t warnings = 0;
        // The search is for part of the message, so rewording the warning has to be matched here.
        for (const std::string& line : logger.lines())
            warnings += line.find("channel list refreshes in one step") != std::string::npos;
        EXPECT_EQ(warnings, times > qmr::LogFileImpl::kRefreshRepeats ? 1u : 0u);
        // Stopped while the log is still alive, because the channel refers back to it.
        log->file->stop();
    }
}

} // namespace
