/*
 * Checks how a source chooses or builds its distance channel from DistanceSettings: a channel
 * found by name, a speed integrated over time, or steps between GPS positions summed up. The
 * fixture opens a MemorySource on a list of definitions, and update() applies settings and checks
 * that the published snapshot agrees with the result. Most tests then compare the script of the
 * calculated channel as text. The last one compiles such a script and checks the metres it yields.
 * The limits queue is attached before open and detached after close.
 */
#include "qmr/sources/LogDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../program/MathSeriesLog.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/program/MathChannel.h"
#include "qmr/sources/DistanceSettings.h"
#include "qmr/testing/MemorySource.h"
#include "zarn/units/UnitID.h"

namespace qmr::distance_test {

using qmr::testing::MemorySource;

constexpr int64_t kTenMs = 10000000;

// Null units mean that the channel is given no units of its own, which is not the same as units
// that need converting.
struct Named {
    const char16_t* name;
    const char16_t* units;
};

LogChannelInfo::Ptr loggedDefinition(const Named& named)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = named.name;
    info->rate = SampleRate::fromNanoseconds(kTenMs);
    info->sampleCount = 10;
    info->zeroTriggerIndex = -1;
    // Skipped for null, so that the units from the settings, or the target units, have to fill the
    // gap.
    if (named.units != nullptr)
        info->sourceUnits = zarn::units::UnitID(zarn::String(named.units));
    return info;
}

// A missing channel or definition gives an empty string, so a comparison fails with readable text
// instead of a null access.
std::u16string scriptOf(const LogChannel::Ptr& channel)
{
    return channel && channel->getInfo() ? std::u16string(channel->getInfo()->script) : std::u16string();
}

// An open log of the named channels.
class LogDataSourceDistanceTest : public ::testing::Test {
protected:
    // Appends to the definitions already in the source. The ASSERT leaves only this helper when
    // open fails; the calling test carries on.
    void openWith(const std::vector<Named>& channels)
    {
        for (const Named& named : channels)
            source->definitions.push_back(loggedDefinition(named));
        source->setLimitsQueue(&queue);
        ASSERT_TRUE(source->open(u"distance.mem", nullptr));
    }
    // Also runs after tests that closed their source themselves, so close() is then called a
    // second time.
    void TearDown() override
    {
        source->close();
        source->setLimitsQueue(nullptr);
    }

    LogChannel::Ptr update(const DistanceSettings& settings)
    {
        // Starts as an unrelated channel, not null, so that a result of no distance must really be
        // written to it and cannot pass by being left alone.
        LogChannel::Ptr out(new MathChannel(LogChannelInfo::create(), nullptr));
        const LogChannel::Ptr result = source->updateDistanceChannel(out, settings);
        EXPECT_EQ(out, result);
        EXPECT_EQ(source->snapshot()->distanceChannel(), result);
        return result;
    }
    // Compares pointers, so another channel of the same name does not count as listed.
    bool listed(const LogChannel::Ptr& channel) const
    {
        const auto& all = source->snapshot()->allChannels();
        return std::find(all.begin(), all.end(), channel) != all.end();
    }

    // Declared before source and therefore destroyed after it, as the source is given the queue's
    // address. The handler is empty: limit tasks that reach it compute nothing.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
};

// Empty speedUnits leave the channel's own units in force, or the target units if it has none.
DistanceSettings speedSettings(std::vector<zarn::String> names, const char16_t* speedUnits = u"")
{
    DistanceSettings settings;
    settings.useSpeed = true;
    settings.speedNames = std::move(names);
    settings.speedUnits = speedUnits;
    return settings;
}

TEST_F(LogDataSourceDistanceTest, ANamedDistanceChannelIsFoundIgnoringCase)
{
    openWith({{u"ODOMETER", nullptr}, {u"Speed", u"km/h"}});
    DistanceSettings settings = speedSettings({u"Speed"});
    settings.useNamedDistance = true;
    // The first name matches nothing, so the second is tried and matches ODOMETER without regard
    // to case. Speed is usable as well, but the named channel wins and nothing is calculated.
    settings.distanceNames = {u"Distance", u"Odometer"};
    settings.distanceUnits = u"km";
    const LogChannel::Ptr result = update(settings);
    ASSERT_TRUE(result);
    EXPECT_EQ(std::u16string(result->getName()), u"ODOMETER");
    EXPECT_EQ(result->getInfo()->effectiveUnits(), zarn::units::UnitID(u"km", u"distance"));
    EXPECT_TRUE(result->getInfo()->hasFlag(ChannelSettings::kListed));
    EXPECT_FALSE(source->snapshot()->calculatedDistanceChannel());
}

TEST_F(LogDataSourceDistanceTest, ASpeedChannelIsIntegratedInMetresPerSecond)
{
    // A script names the channel, its units and then the target units. The second bracket is
    // dropped when both are the same, as with m/s. A channel without units takes those of the
    // settings, here mph, and failing that counts as m/s already.
    const struct {
        Named speed;
        const char16_t* speedUnits;
        const char16_t* script;
    } cases[] = {
        {{u"Speed", u"km/h"}, u"", u"integrate('Speed'[km/h][m/s])"},
        {{u"GPS Speed", u"m/s"}, u"", u"integrate('GPS Speed'[m/s])"},
        {{u"Wheel", nullptr}, u"", u"integrate('Wheel'[m/s])"},
        {{u"Wheel", nullptr}, u"mph", u"integrate('Wheel'[mph][m/s])"},
        // The comparison with the target is case-sensitive.
        {{u"Wheel", u"M/S"}, u"", u"integrate('Wheel'[M/S][m/s])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.script)));
        // A fresh source for each case, since openWith would otherwise add to the channels of the
        // case before.
        source = zarn::RCPtr<MemorySource>(new MemorySource);
        openWith({c.speed});
        const LogChannel::Ptr result = update(speedSettings({c.speed.name}, c.speedUnits));
        ASSERT_TRUE(result);
        EXPECT_EQ(scriptOf(result), c.script);
        EXPECT_EQ(source->snapshot()->calculatedDistanceChannel(), result);
        EXPECT_TRUE(listed(result));
        source->close();
    }
}

TEST_F(LogDataSourceDistanceTest, TheCalculatedDistanceIsAMathsChannelInMetres)
{
    openWith({{u"Speed", u"km/h"}});
    const LogChannel::Ptr result = update(speedSettings({u"Speed"}));
    ASSERT_TRUE(result);
    EXPECT_NE(dynamic_cast<MathChannel*>(result.get()), nullptr);
    const LogChannelInfo::Ptr info = result->getInfo();
    EXPECT_EQ(std::u16string(info->name), u"Calculated Distance");
    for (const ChannelSettings::Flag flag : {ChannelSettings::kOwnData, ChannelSettings::kCalculated,
                                             ChannelSettings::kListed, ChannelSettings::kEvaluationFlag})
        EXPECT_TRUE(info->hasFlag(flag)) << flag;
    // The integrand is converted to metres per second, so its integral over time is in metres
    // whatever units the speed was logged in.
    EXPECT_EQ(info->sourceUnits, zarn::units::UnitID(u"m", u"distance"));
    EXPECT_EQ(info->interpolate.current, 1);
    EXPECT_EQ(info->interpolate.asRead, 1);
    EXPECT_EQ(result->dataSource(), source.get());
}

TEST_F(LogDataSourceDistanceTest, TheSameSettingsAgainChangeNothing)
{
    openWith({{u"Speed", u"km/h"}});
    const LogChannel::Ptr first = update(speedSettings({u"Speed"}));
    ASSERT_TRUE(first);
    // Holding the state lets the test compare identity: the same pointer afterwards means that no
    // new state was published, not merely an equal one.
    const LogDataSource::StatePtr published = source->snapshot();
    const LogChannel::Ptr second = update(speedSettings({u"Speed"}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(source->snapshot(), published);
    EXPECT_FALSE(first->isDetached());
}

// The test's own pointer keeps the calculated channel alive after the source drops it, so its
// detached mark can still be read.
TEST_F(LogDataSourceDistanceTest, ANamedChannelReplacesTheCalculatedOne)
{
    openWith({{u"Speed", u"km/h"}, {u"Distance", u"m"}});
    const LogChannel::Ptr calculated = update(speedSettings({u"Speed"}));
    ASSERT_TRUE(calculated);
    ASSERT_TRUE(listed(calculated));
    DistanceSettings settings;
    settings.useNamedDistance = true;
    settings.distanceNames = {u"distance"};
    const LogChannel::Ptr named = update(settings);
    ASSERT_TRUE(named);
    EXPECT_EQ(std::u16string(named->getName()), u"Distance");
    EXPECT_TRUE(calculated->isDetached());
    EXPECT_FALSE(listed(calculated));
    EXPECT_FALSE(source->snapshot()->calculatedDistanceChannel());
}

TEST_F(LogDataSourceDistanceTest, GpsDistancesAreSummed)
{
    // Angles are converted to radians, longitude first. With a Fix channel a step counts only if
    // the previous sample's fix was non-zero, otherwise it adds 0; without one the condition is
    // left out even though the settings name it. In the third case Lon takes deg from the
    // settings, while Lat keeps its own RAD, which differs from rad by case and so is converted.
    const struct {
        std::vector<Named> channels;
        const char16_t* gpsUnits;
        const char16_t* script;
    } cases[] = {
        {{{u"Lat", u"deg"}, {u"Lon", u"deg"}, {u"Fix", nullptr}},
         u"",
         u"integrate_sum(if(prev('Fix'),gps_haversine_delta('Lon'[deg][rad],'Lat'[deg][rad],1000),0))"},
        {{{u"Lat", u"rad"}, {u"Lon", u"rad"}}, u"", u"integrate_sum(gps_haversine_delta('Lon'[rad],'Lat'[rad],1000))"},
        {{{u"Lat", u"RAD"}, {u"Lon", nullptr}},
         u"deg",
         u"integrate_sum(gps_haversine_delta('Lon'[deg][rad],'Lat'[RAD][rad],1000))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.script)));
        source = zarn::RCPtr<MemorySource>(new MemorySource);
        openWith(c.channels);
        DistanceSettings settings;
        settings.useGps = true;
        settings.latitudeNames = {u"Lat"};
        settings.longitudeNames = {u"Lon"};
        settings.gpsValidNames = {u"Fix"};
        settings.gpsUnits = c.gpsUnits;
        const LogChannel::Ptr result = update(settings);
        ASSERT_TRUE(result);
        EXPECT_EQ(scriptOf(result), c.script);
        source->close();
    }
}

// Three ways to get nothing: a matching speed name with useSpeed left off, a latitude without its
// longitude, and a name that the log does not contain.
TEST_F(LogDataSourceDistanceTest, WithoutAChannelToUseThereIsNoDistance)
{
    openWith({{u"Lat", u"deg"}, {u"Speed", u"km/h"}});
    DistanceSettings nothing;
    nothing.speedNames = {u"Speed"};
    EXPECT_FALSE(update(nothing));
    DistanceSettings latitudeOnly;
    latitudeOnly.useGps = true;
    latitudeOnly.latitudeNames = {u"Lat"};
    latitudeOnly.longitudeNames = {u"Lon"};
    EXPECT_FALSE(update(latitudeOnly));
    EXPECT_FALSE(update(speedSettings({u"Wheel"})));
    EXPECT_FALSE(source->snapshot()->calculatedDistanceChannel());
}

// Written as it is, the apostrophe would close the quoted reference after Sp and leave the rest as
// stray script text.
TEST_F(LogDataSourceDistanceTest, ANameThatWouldEndItsQuotesIsReferredToByItsKey)
{
    openWith({{u"Sp'eed", u"km/h"}});
    const LogChannel::Ptr speed = source->findChannelByName(u"Sp'eed");
    ASSERT_TRUE(speed);
    const LogChannel::Ptr result = update(speedSettings({u"Sp'eed"}));
    ASSERT_TRUE(result);
    EXPECT_EQ(scriptOf(result), u"integrate('" + std::u16string(speed->identifierKey()) + u"'[km/h][m/s])");
}

// The bracket would end the units early, as in 'Speed'[km]h], so no script is made at all.
TEST_F(LogDataSourceDistanceTest, UnitsThatCannotBeWrittenMakeNoChannel)
{
    openWith({{u"Speed", u"km]h"}});
    EXPECT_FALSE(update(speedSettings({u"Speed"})));
    EXPECT_FALSE(source->snapshot()->calculatedDistanceChannel());
}

} // namespace qmr::distance_test

namespace qmr::distance_test {
namespace {

// Reads the first n samples of a maths channel compiled with the library.
std::vector<double> computed(const LogChannel::Ptr& channel, uint64_t n)
{
    auto* maths = dynamic_cast<MathChannel*>(channel.get());
    if (maths == nullptr) {
        ADD_FAILURE() << "not a maths channel";
        return {};
    }
    // The script's functions come from this library, so it has to be set before the compile status
    // is asked for.
    maths->setMathInfo(qmr::series::libraryInfo());
    const MathParseResult status = maths->compileStatus();
    EXPECT_TRUE(status.ok) << zarn::toUtf8(status.message);
    RawSampleBlock block;
    block.resizeFor(n, false);
    block.count = n;
    uint64_t next = 0;
    // May be fewer than n; only the samples actually read are copied, which is why the caller
    // checks the size first.
    const uint64_t count = maths->readBlock(block, next);
    std::vector<double> out;
    for (uint64_t i = 0; i < count; ++i)
        out.push_back(block.values[i].value().toDouble());
    return out;
}

TEST_F(LogDataSourceDistanceTest, TheCalculatedDistanceIntegratesTheSpeed)
{
    // 36 km/h is 10 m/s: 0.1 m per 10 ms sample.
    source->stored[0].values = std::vector<double>(10, 36.0);
    // Opened without channels just to attach the limits queue, then closed so that the definition
    // can be put in place and the source opened again.
    openWith({});
    source->close();
    // Samples stored as reals, not as raw words.
    LogChannelInfo::Ptr speed = loggedDefinition({u"Speed", u"km/h"});
    speed->setFlag(ChannelSettings::kRawBitOps, false);
    speed->rawLayout.storageType = int32_t(zarncom::ScalarValue::kDouble);
    speed->rawLayout.sampleBytes = 8;
    source->definitions = {speed};
    ASSERT_TRUE(source->open(u"distance.mem", nullptr));
    const std::vector<double> metres = computed(update(speedSettings({u"Speed"})), 10);
    ASSERT_EQ(metres.size(), 10u);
    // The distance starts at 0 on the first sample, so ten samples cover nine steps and the last
    // value is 0.9, not 1.0.
    for (size_t i = 0; i < metres.size(); ++i)
        EXPECT_NEAR(metres[i], 0.1 * double(i), 1e-9) << i;
}

} // namespace
} // namespace qmr::distance_test
