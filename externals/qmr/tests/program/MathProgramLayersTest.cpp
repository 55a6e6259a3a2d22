// Binding a program's channel names over the layers of its logs: the time
// base, the synthetic and fallback time bases, distance alignment, the lap
// distances and the layer table.

#include "qmr/program/MathProgram.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MathProgramCalls.h"
#include "MathSeriesLog.h"
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/program/MathChannel.h"

namespace qmr::layers_test {

using namespace qmr::series;
using qmr::testing::MemoryChannel;

// Comparing a time base's name with this one is how the tests tell a channel made by prepare from
// an input the script reads.
constexpr char16_t kSyntheticName[] = u"{8D858F0F-7FFD-4c9f-B6EB-94B76740F91A}";

// Records that link (a VM callback stands for each one's own), with the
// requirement flags binding reads.
MathInfoRef flaggedInfo()
{
    static const MathInfoRef info = [] {
        zarn::RCPtr<MathInfo> made(new MathInfo());
        zarn::RCPtr<ConstMathFunctionModel> model(new ConstMathFunctionModel());
        // Every record takes one argument and has a callback, so prepare can link it. No test here
        // evaluates a flaggedProgram. They look only at what binding made of the flags.
        const auto add = [&](const char16_t* name, uint32_t flags) {
            model->append(zarn::RCPtrConst<MathFunction>(
                new MathFunction(name, 1, zarn::String(name) + u"(x)", {}, flags, &MathVM::handleUnhandled)));
        };
        add(u"base", MathFunction::TimeBase);
        add(u"filt", MathFunction::Filter | MathFunction::Sequential);
        // With the TimeBase flag as well, dist(1) can be prepared although the script reads no
        // channel. The distance cursor can then serve as the time base.
        add(u"dist", MathFunction::Distance | MathFunction::TimeBase);
        made->functions = model;
        return MathInfoRef(made);
    }();
    return info;
}

std::unique_ptr<MathProgram> flaggedProgram(const char* script)
{
    auto program = std::make_unique<MathProgram>(flaggedInfo());
    // The program and the parser get the same record set, because flaggedInfo builds its static
    // object once and hands out references to it.
    const MathParseResult result = parseMathScriptString(zarn::fromUtf8(script), *program, nullptr, flaggedInfo());
    // EXPECT and not ASSERT: the fatal macros return without a value, so they compile only in
    // functions returning void.
    EXPECT_TRUE(result.ok) << script;
    return program;
}

std::optional<std::string> prepareError(MathProgram& program, const std::vector<MathProgram::LayerInfo>& layers,
                                        LogChannel* owner = nullptr)
{
    // The bool that prepare returns is dropped, so an empty result means only that no
    // MathVMException was thrown. A test that needs a prepared program has to check prepare
    // itself.
    try {
        program.prepare(owner, layers, 0);
    } catch (const MathVMException& e) {
        return zarn::toUtf8(e.message());
    }
    return std::nullopt;
}

zarn::String timeBaseName(const MathProgram& program)
{
    return program.timeBase() != nullptr ? program.timeBase()->channel()->getName() : zarn::String(u"<none>");
}

std::vector<double> ramp(size_t n, double step)
{
    // Sample i holds i * step, so a value read back tells which sample it came from: ramp(10, 1.0)
    // is 0 to 9.
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = double(i) * step;
    return values;
}

TEST(MathProgramLayersTest, AScriptReadingItsOwnChannelFails)
{
    SeriesLog log;
    const MemoryChannel::Ptr self = log.fixed(u"Self", 10 * kMillisecond, ramp(10, 1.0));
    log.fixed(u"Other", 10 * kMillisecond, ramp(10, 1.0));
    log.open();
    // 'Self' is the second channel read, so the check has to cover later names and not just the
    // first one bound.
    std::unique_ptr<MathProgram> program = parsed("'Other' + 'Self' * 2");
    // value_or("") turns a missing exception into a plain mismatch of strings instead of reading
    // an empty optional.
    EXPECT_EQ(prepareError(*program, {log.layer()}, self.get()).value_or(""), "Recursive channel reference [Self]");
    // Another owner reads it.
    EXPECT_FALSE(prepareError(*program, {log.layer()}, nullptr).has_value());
}

TEST(MathProgramLayersTest, TheTimeBaseIsTheChannelOfMostSamplesOrShortestPeriod)
{
    SeriesLog log;
    // 'fast' has 100 samples and the other two have 10 each, so 'fast' wins against 'slow' by
    // count. 'tiny' against 'slow' is a tie, which the period decides: 5 ms beats 100 ms.
    log.fixed(u"fast", 10 * kMillisecond, ramp(100, 1.0));
    log.fixed(u"slow", 100 * kMillisecond, ramp(10, 1.0));
    log.fixed(u"tiny", 5 * kMillisecond, ramp(10, 1.0));
    log.source->channels.push_back(MemoryChannel::constant(zarncom::ScalarValue::fromDouble(4.0)));
    // The constant channel is made from a value alone, so it gets its name afterwards. The
    // definition is cloned, changed and set back, which leaves the object that getInfo returned
    // unchanged.
    log.source->channels.back()->setInfo([&] {
        LogChannelInfo::Ptr info = log.source->channels.back()->getInfo()->clone();
        info->name = u"k";
        return info;
    }());
    log.open();
    // Each pair is written in both orders, because the choice must not depend on which channel is
    // bound first. The rate is one second over the period, so 10 ms gives 100 Hz and 5 ms gives
    // 200 Hz, and -1 means there is no time base.
    const struct {
        const char* script;
        const char16_t* timeBase;
        double rateHz;
    } cases[] = {
        {"'slow' + 'fast'", u"fast", 100.0},
        {"'fast' + 'slow'", u"fast", 100.0},
        // Equal counts: the shorter period.
        {"'slow' + 'tiny'", u"tiny", 200.0},
        {"'tiny' + 'slow'", u"tiny", 200.0},
        // A constant channel is never the time base.
        {"'k' + 1", u"<none>", -1.0},
        {"'k' + 'slow'", u"slow", 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::unique_ptr<MathProgram> program = prepared(c.script, log);
        EXPECT_EQ(timeBaseName(*program), zarn::String(c.timeBase));
        EXPECT_DOUBLE_EQ(program->timeBaseRateHz(), c.rateHz);
    }
    // Without a time base there is one sample, and none to seek to.
    std::unique_ptr<MathProgram> constant = prepared("'k' + 1", log);
    EXPECT_EQ(constant->sampleCount(), 1);
    // Seeking fails even for index 0, the one sample there is, while the two lookups below answer
    // 0 for an index or time of 5. Callers can tell the case only by the seek or by a null time
    // base.
    EXPECT_FALSE(constant->seekTimeBase(0));
    EXPECT_EQ(constant->timeBaseTimeAt(5), 0);
    EXPECT_EQ(constant->timeBaseIndexAt(5), 0);
}

// The owner of a resampled program: a channel of no source.
MemoryChannel::Ptr resampledOwner(bool resample, double milliseconds)
{
    const LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Owner", SampleRate::fromMilliseconds(1));
    // The interval below is stored even when the flag is off. The filter tests pass false with
    // 20.0 and expect other periods, so the flag decides whether the interval counts.
    info->setFlag(ChannelSettings::kResample, resample);
    info->resampleMs = milliseconds;
    return MemoryChannel::Ptr(new MemoryChannel(info));
}

TEST(MathProgramLayersTest, AResampledOwnerGetsASyntheticTimeBase)
{
    SeriesLog log;
    log.fixed(u"a", 10 * kMillisecond, ramp(100, 1.0));
    log.open();
    std::unique_ptr<MathProgram> program = parsed("'a' * 2");
    const MemoryChannel::Ptr owner = resampledOwner(true, 20.0);
    ASSERT_TRUE(program->prepare(owner.get(), {log.layer()}, 0));
    ASSERT_TRUE(program->timeBaseChannel());
    EXPECT_EQ(timeBaseName(*program), kSyntheticName);
    // The cursor reads the very channel that the program holds, not a second one of the same name.
    EXPECT_EQ(program->timeBase()->channel().get(), program->timeBaseChannel().get());
    EXPECT_EQ(program->timeBase()->blockSize(), 1u);
    EXPECT_EQ(program->timeBase()->periodNs(), 20 * kMillisecond);
    // The channel's 99 intervals of 10 ms, in steps of 20 ms.
    EXPECT_EQ(program->sampleCount(), 49);
    // The synthetic channel's definition must carry none of these four flags. Both interpolation
    // settings must be 1, the one in use as well as the one recorded as read.
    const LogChannelInfo::Ptr definition = program->timeBaseChannel()->getInfo();
    EXPECT_FALSE(definition->hasFlag(ChannelSettings::kOwnData));
    EXPECT_FALSE(definition->hasFlag(ChannelSettings::kCalculated));
    EXPECT_FALSE(definition->hasFlag(ChannelSettings::kListed));
    EXPECT_FALSE(definition->hasFlag(ChannelSettings::kEvaluationFlag));
    EXPECT_EQ(definition->interpolate.current, 1);
    EXPECT_EQ(definition->interpolate.asRead, 1);

    // Its values are the input's at the synthetic times.
    const std::vector<double> values = inOrder(*program, 1, 4);
    // Step 1 lies at 20 ms, where 'a' is at its sample 2, and the script doubles that to 4. Step 3
    // lies at 60 ms: sample 6, doubled to 12.
    expectSameValues(values, {0.0, 4.0, 8.0, 12.0}, "resampled");

    // A clone gets a synthetic channel of its own.
    std::unique_ptr<MathProgram> copy = program->clone();
    // The two programs must not share the synthetic channel, yet both must give the same values.
    // The clone is read after the original, so a position left behind in the original must not
    // show in it.
    ASSERT_TRUE(copy->timeBaseChannel());
    EXPECT_NE(copy->timeBaseChannel().get(), program->timeBaseChannel().get());
    expectSameValues(inOrder(*copy, 1, 4), values, "clone");
}

TEST(MathProgramLayersTest, AFilterOverUnevenInputsResamplesAtAPowerOfTen)
{
    // The expected period is the largest power of ten, in ns, that does not exceed the interval,
    // and at most 100000. An interval of 20000 gives 10000, 400000 gives 100000, and 3 ms would
    // give 1000000 but is held at 100000.
    const struct {
        const char* name;
        int64_t interval;  // ns between the variable channel's samples
        int64_t period;
    } cases[] = {
        {"intervals of 3 ms: the 0.1 ms cap", 3 * kMillisecond, 100000},
        {"intervals of 0.4 ms: the cap", 400000, 100000},
        {"intervals of 20 us", 20000, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesLog log;
        std::vector<int64_t> times;
        for (int64_t i = 0; i < 11; ++i)
            times.push_back(i * c.interval);
        // Eleven samples span ten intervals, which is why the sample count below is worked out
        // from 10 * interval.
        log.variable(u"v", ramp(11, 1.0), times);
        log.open();
        std::unique_ptr<MathProgram> program = flaggedProgram("filt('v')");
        const MemoryChannel::Ptr owner = resampledOwner(false, 20.0);
        ASSERT_TRUE(program->prepare(owner.get(), {log.layer()}, 0));
        EXPECT_EQ(timeBaseName(*program), kSyntheticName);
        EXPECT_EQ(program->timeBase()->periodNs(), c.period);
        // For 3 ms this is 30 ms / 0.1 ms = 300 samples, for 0.4 ms it is 40, and for 20 us it is
        // 200 us / 10 us = 20.
        EXPECT_EQ(program->sampleCount(), 10 * c.interval / c.period);
    }
    // Fixed-rate inputs need no resampling, nor a program without an owner.
    SeriesLog log;
    log.fixed(u"f", 10 * kMillisecond, ramp(10, 1.0));
    log.open();
    // The same filter and the same kind of owner as above, so the fixed rate of 'f' is the one
    // thing that keeps the input itself as time base.
    std::unique_ptr<MathProgram> fixed = flaggedProgram("filt('f')");
    const MemoryChannel::Ptr owner = resampledOwner(false, 20.0);
    ASSERT_TRUE(fixed->prepare(owner.get(), {log.layer()}, 0));
    EXPECT_EQ(timeBaseName(*fixed), u"f");
}

// A channel the fallback may choose: enabled, read from the file (no own data).
MemoryChannel::Ptr fileChannel(SeriesLog& log, const char16_t* name, const SampleRate& rate, size_t n,
                               std::vector<int64_t> times = {})
{
    const LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(name, rate);
    // The flag has to be cleared by hand, since the fallback passes over channels with own data.
    // The 'own' channel of the next test shows that.
    info->setFlag(ChannelSettings::kOwnData, false);
    MemoryChannel::Ptr channel(new MemoryChannel(info, log.source.get()));
    // A fixed-rate channel leaves times empty, as its sample times follow from the rate. A
    // variable one has to bring them along.
    channel->setTypedSamples(SeriesLog::typed(ramp(n, 1.0)), std::move(times));
    log.source->channels.push_back(channel);
    return channel;
}

TEST(MathProgramLayersTest, ATimeBaseFunctionWithoutChannelsFallsBackToTheLogsChannels)
{
    const struct {
        const char* name;
        bool variableMost;
        const char16_t* chosen;
    } cases[] = {{"equal counts: the shorter fixed period", false, u"q"},
                 {"the larger count wins", true, u"r"}};
    // In the first case 'p' and 'q' tie at 100 samples against 50 for 'r', and the 5 ms of 'q'
    // beat the 10 ms of 'p'. In the second, the 200 samples of 'r' win although it has no fixed
    // period.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesLog log;
        fileChannel(log, u"p", SampleRate::fromMilliseconds(10), 100);
        fileChannel(log, u"q", SampleRate::fromMilliseconds(5), 100);
        std::vector<int64_t> times;
        for (int64_t i = 0; i < 200; ++i)
            times.push_back(i * kMillisecond);
        fileChannel(log, u"r", SampleRate(SampleRate::Variable), c.variableMost ? 200 : 50, times);
        // Own data, or not enabled: never chosen.
        log.fixed(u"own", kMillisecond, ramp(1000, 1.0));
        // Both excluded channels have 1000 samples at 1 ms and would win on count and on period,
        // so a missing exclusion changes the chosen name.
        const MemoryChannel::Ptr off = fileChannel(log, u"off", SampleRate::fromMilliseconds(1), 1000);
        LogChannelInfo::Ptr disabled = off->getInfo()->clone();
        disabled->setFlag(ChannelSettings::kEnabled, false);
        off->setInfo(disabled);
        log.open();
        // The argument is a literal, so no input cursor exists that could be the time base and the
        // fallback has to search the log.
        std::unique_ptr<MathProgram> program = flaggedProgram("base(1)");
        ASSERT_TRUE(program->prepare(nullptr, {log.layer()}, 0));
        EXPECT_EQ(timeBaseName(*program), zarn::String(c.chosen));
        // A channel of the log is read in blocks of 256, unlike the synthetic time base, whose
        // block size is 1.
        EXPECT_EQ(program->timeBase()->blockSize(), 256u);
    }
    // Without a time-base function there is none to fall back to.
    SeriesLog log;
    fileChannel(log, u"p", SampleRate::fromMilliseconds(10), 100);
    log.open();
    // The record of filt has the Filter and Sequential flags but not TimeBase, so the usable
    // channel 'p' is left alone.
    std::unique_ptr<MathProgram> program = flaggedProgram("filt(1)");
    ASSERT_TRUE(program->prepare(nullptr, {log.layer()}, 0));
    EXPECT_EQ(timeBaseName(*program), u"<none>");
}

// Distance in metres rising 10 m per 100 ms sample.
MemoryChannel::Ptr distanceOf(SeriesLog& log)
{
    // The distance at time t is 100 m per second of t: 150 m at 1.5 s, 200 m at 2 s. The last
    // sample is 990 m at 9.9 s.
    const MemoryChannel::Ptr distance = log.fixed(u"Distance", 100 * kMillisecond, ramp(100, 10.0));
    log.source->distance = distance;
    // Returned so that a test can act on the channel after binding, as the lap test does when it
    // detaches it.
    return distance;
}

TEST(MathProgramLayersTest, LayersAreAlignedByDistance)
{
    SeriesLog main;
    distanceOf(main);
    main.open();
    SeriesLog compared;
    distanceOf(compared);
    compared.open();

    // The script reads no channel, so the distance cursors come from the Distance flag and the
    // layers alone.
    std::unique_ptr<MathProgram> program = flaggedProgram("dist(1)");
    MathProgram::LayerInfo first = main.layer();
    // 1 s plus the offset of 0.5 s is 1.5 s, where the distance is 150 m. No search by distance is
    // involved for this layer.
    first.startTime = 1 * kSecond;
    first.timeOffset = 500 * kMillisecond;
    MathProgram::LayerInfo second = compared.layer();
    // The target is the distance at the start plus the offset, 200 + 55 = 255 m. Sample 25 holds
    // 250 m and sample 26 holds 260 m, so the aligned start moves to 2.6 s and the shift is 0.6 s.
    second.startTime = 2 * kSecond;
    second.distanceOffset = 55.0;
    ASSERT_TRUE(program->prepare(nullptr, {first, second}, 0));
    // Without an offset: the start plus the time offset.
    EXPECT_EQ(program->layerAt(0).alignedStart, 1500 * kMillisecond);
    EXPECT_EQ(program->layerAt(0).timeShift, 500 * kMillisecond);
    EXPECT_DOUBLE_EQ(program->layerAt(0).startDistance, 150.0);
    // 200 m at 2 s; 255 m is first reached by the sample at 2.6 s.
    EXPECT_EQ(program->layerAt(1).alignedStart, 2600 * kMillisecond);
    EXPECT_EQ(program->layerAt(1).timeShift, 600 * kMillisecond);
    // The start distance stays the wanted 255 m and does not become the 260 m of the sample that
    // was found.
    EXPECT_DOUBLE_EQ(program->layerAt(1).startDistance, 255.0);
    // The distance cursor is the time base when nothing else is.
    ASSERT_NE(program->distanceCursor(), nullptr);
    EXPECT_EQ(program->timeBase(), program->distanceCursor());
    // The time is taken as log time: 3 s is sample 30, at 300 m. The 0.5 s shift of the main layer
    // is not added.
    EXPECT_DOUBLE_EQ(program->distanceAt(3 * kSecond), 300.0);

    // An offset needs a distance channel on its layer.
    SeriesLog plain;
    plain.fixed(u"x", 10 * kMillisecond, ramp(10, 1.0));
    plain.open();
    MathProgram::LayerInfo undistanced = plain.layer();
    undistanced.distanceOffset = 5.0;
    // This program is prepared twice, first with a failing layer and then with a good one, so a
    // prepare that threw must leave it able to bind again.
    std::unique_ptr<MathProgram> failing = flaggedProgram("dist(1)");
    // Messages count layers from 1, so the layer at index 1 is reported as layer 2.
    EXPECT_EQ(prepareError(*failing, {main.layer(), undistanced}).value_or(""), "Invalid distance channel on layer 2");
    // Without an offset it binds, with no distance there.
    ASSERT_FALSE(prepareError(*failing, {main.layer(), plain.layer()}).has_value());
    EXPECT_EQ(failing->layerAt(1).startDistance, 0.0);
}

TEST(MathProgramLayersTest, LayersAlignedByDistanceReadTheSameDistance)
{
    SeriesLog main;
    const MemoryChannel::Ptr distance = distanceOf(main);
    main.fixed(u"speed", 100 * kMillisecond, ramp(100, 1.0));
    main.open();
    SeriesLog compared;
    distanceOf(compared);
    // The second log rises by 100 per sample and the first by 1, so a result in the hundreds can
    // only come from the second log.
    compared.fixed(u"speed", 100 * kMillisecond, ramp(100, 100.0));
    compared.open();
    MathProgram::LayerInfo second = compared.layer();
    // Each sample of the main layer is looked up 30 m further on in the second log, which is three
    // samples at 10 m each.
    second.distanceOffset = 30.0;
    std::unique_ptr<MathProgram> program = parsed("layer(2) 'speed'");
    ASSERT_TRUE(program->prepare(nullptr, {main.layer(), second}, 1));
    // Sample 5 of the main layer lies at 50 m, 80 m on the second layer: its sample 8.
    const std::vector<double> values = inOrder(*program, 1, 10);
    EXPECT_DOUBLE_EQ(values[5], 800.0);
    // Sample 0 lies at 0 m, so the second layer is read at 30 m, its sample 3, which holds 300.
    EXPECT_DOUBLE_EQ(values[0], 300.0);

    // A main layer without a distance channel cannot align.
    SeriesLog plain;
    plain.fixed(u"speed", 100 * kMillisecond, ramp(100, 1.0));
    plain.open();
    std::unique_ptr<MathProgram> unaligned = parsed("layer(2) 'speed'");
    // No layer has a distance offset here, so prepare succeeds. The missing distance shows only
    // when the script is run and a position has to be aligned.
    ASSERT_TRUE(unaligned->prepare(nullptr, {plain.layer(), compared.layer()}, 1));
    EXPECT_EQ(runError(*unaligned, 1, 2).value_or(""), "Invalid distance channel on main layer");
    // The roles are swapped: now the main layer has a distance and the layer read by the script
    // has none, so the message names layer 2.
    std::unique_ptr<MathProgram> second2 = parsed("layer(2) 'speed'");
    ASSERT_TRUE(second2->prepare(nullptr, {main.layer(), plain.layer()}, 1));
    EXPECT_EQ(runError(*second2, 1, 2).value_or(""), "Invalid distance channel on layer 2");
}

TEST(MathProgramLayersTest, LapDistancesAreComputedOnceAndKept)
{
    SeriesLog log;
    const MemoryChannel::Ptr distance = distanceOf(log);
    log.source->durationNs = 10 * kSecond;
    // The marker at 2 s carries this same code, and the log divides there into two laps.
    log.source->lapBeaconCode = 1;
    LogDataMarker lap(LogDataMarker::kNoKind, 2 * kSecond);
    lap.code = 1;
    log.source->markers = {lap};
    log.open();
    MathProgram::LayerInfo layer = log.layer();
    ASSERT_TRUE(layer.laps);
    EXPECT_EQ(layer.laps->count(), 2u);
    // There is one entry per lap, and -1 marks a distance not computed yet. A fresh layer
    // therefore costs no reading of the distance channel.
    EXPECT_EQ(layer.lapStartDistances, (std::vector<double>{-1.0, -1.0}));
    EXPECT_EQ(layer.lapEndDistances, (std::vector<double>{-1.0, -1.0}));

    std::unique_ptr<MathProgram> program = flaggedProgram("dist(1)");
    ASSERT_TRUE(program->prepare(nullptr, {layer}, 0));
    ASSERT_NE(program->currentLaps(), nullptr);
    // The lap border at 2 s lies at 200 m, so the end of lap 0 and the start of lap 1 agree. These
    // calls also fill the entry that is asked for again after the channel is detached.
    EXPECT_DOUBLE_EQ(program->lapStartDistance(1), 200.0);
    EXPECT_DOUBLE_EQ(program->lapEndDistance(0), 200.0);
    EXPECT_DOUBLE_EQ(program->lapStartDistance(0), 0.0);
    // Kept: a channel gone since is not asked again.
    distance->setDetached();
    EXPECT_DOUBLE_EQ(program->lapStartDistance(1), 200.0);
    // Unlike the lap distances, this is read from the channel on each call, so it falls to 0 once
    // the channel is detached.
    EXPECT_EQ(program->distanceAt(5 * kSecond), 0.0);
    // Past the laps: 0.
    EXPECT_EQ(program->lapStartDistance(2), 0.0);
    EXPECT_EQ(program->lapEndDistance(9), 0.0);

    // A layer without laps keeps its uncomputed entries.
    MathProgram::LayerInfo lapless = log.layer();
    // Only the laps go; the two distance entries stay in the layer. Index 0 is thus inside the
    // table but has nothing to be computed from, and the answer is -1, not the 0 given past the
    // end.
    lapless.laps.reset();
    std::unique_ptr<MathProgram> other = flaggedProgram("dist(1)");
    ASSERT_TRUE(other->prepare(nullptr, {lapless}, 0));
    EXPECT_EQ(other->currentLaps(), nullptr);
    EXPECT_EQ(other->lapStartDistance(0), -1.0);
}

TEST(MathProgramLayersTest, AnInputThatCannotBeReadLeavesTheProgramUnprepared)
{
    SeriesLog log;
    log.fixed(u"x", 10 * kMillisecond, ramp(10, 1.0));
    const LogChannelInfo::Ptr maths = LogChannelInfo::create();
    maths->name = u"m";
    maths->script = u"'x' * 2";
    // The channel exists under its name, so the lookup succeeds, but nothing in this test computes
    // its values.
    log.source->channels.push_back(LogChannel::Ptr(new MathChannel(maths, log.source.get())));
    log.open();
    std::unique_ptr<MathProgram> program = parsed("'x' + 'm'");
    // Here prepare reports the failure by returning false and does not throw, so callers have to
    // handle both ways of failing.
    EXPECT_FALSE(program->prepare(nullptr, {log.layer()}, 0));
}

TEST(MathProgramLayersTest, WithoutLayersNothingBinds)
{
    std::unique_ptr<MathProgram> program = parsed("1 + 2");
    // Binding starts at layer index 0, shown as '1', and this comes before it matters whether the
    // script reads a channel.
    EXPECT_EQ(prepareError(*program, {}).value_or(""), "Invalid layer: '1'");
}

TEST(MathProgramLayersTest, TheLayerTableGrowsIntoFreshRecords)
{
    SeriesLog log;
    log.fixed(u"x", 10 * kMillisecond, ramp(10, 1.0));
    log.open();
    std::unique_ptr<MathProgram> program = parsed("'x'");
    // The same log may stand on both layers, as each layer has a record of its own.
    ASSERT_TRUE(program->prepare(nullptr, {log.layer(), log.layer()}, 0));
    ASSERT_EQ(program->layerCount(), 2u);
    EXPECT_EQ(program->layerCapacity(), 2u);
    EXPECT_NE(program->layerAt(1).source, nullptr);
    program->layerAt(0).startTime = 7;
    // Going beyond the capacity of 2 replaces the whole table: the start time of 7 set just above
    // is gone, and so are the sources. The count therefore has to be set before the records are
    // filled.
    program->setLayerCount(3);
    EXPECT_EQ(program->layerCount(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(program->layerAt(i).source, nullptr) << i;
        EXPECT_EQ(program->layerAt(i).startTime, 0) << i;
        EXPECT_TRUE(program->layerAt(i).cursorsByName.empty()) << i;
    }
    program->layerAt(0).startTime = 9;
    // Shrinking stays within the capacity, so the records are kept and the 9 survives.
    program->setLayerCount(2);
    EXPECT_EQ(program->layerCount(), 2u);
    EXPECT_EQ(program->layerAt(0).startTime, 9);
}

TEST(MathProgramLayersTest, ANewContextHoldsNothing)
{
    const MathProgram::Context context;
    // For the indexes -1 means none yet. The 0.0 of the two values says nothing by itself, as 0
    // may also be a real sample, so the index has to be looked at first.
    EXPECT_EQ(context.lastInputIndex, -1);
    EXPECT_EQ(context.lastOutputIndex, -1);
    EXPECT_EQ(context.lastInputValue, 0.0);
    EXPECT_EQ(context.lastOutputValue, 0.0);
    EXPECT_EQ(context.memoIndex, -1);
    EXPECT_EQ(context.memoLayer, -1);
    EXPECT_EQ(context.goodBeforeIndex, -1);
    EXPECT_EQ(context.goodAfterIndex, -1);
    EXPECT_FALSE(context.neverTrue);
    EXPECT_TRUE(context.argumentCache.ranges().empty());
    EXPECT_TRUE(context.valueCache.ranges().empty());
    EXPECT_TRUE(context.window.empty());

    // The views keep only the multiples of 128.
    MathProgram::Context views;
    // A put at any index is accepted, but 1, 127 and 200 are silently left out, so code that fills
    // these views need not check the index itself.
    for (uint64_t index : {0u, 1u, 127u, 128u, 200u, 256u}) {
        views.checkpoints.put(index, double(index));
        views.flaggedView.put(index, FlaggedSample::from(zarncom::ScalarValue::fromDouble(double(index))));
    }
    for (uint64_t index : {0u, 128u, 256u}) {
        // Starting from -1.0, a value no put has stored, shows that get really writes its output
        // and does not merely return a pointer.
        double value = -1.0;
        EXPECT_NE(views.checkpoints.get(index, value), nullptr) << index;
        EXPECT_EQ(value, double(index));
        FlaggedSample sample;
        EXPECT_NE(views.flaggedView.get(index, sample), nullptr) << index;
    }
    for (uint64_t index : {1u, 127u, 200u}) {
        double value = 0.0;
        EXPECT_EQ(views.checkpoints.get(index, value), nullptr) << index;
    }
}

TEST(MathProgramLayersTest, LiteralsAndTablesOfTheBuilder)
{
    // The three forms of literal take different paths: the decimal 1 becomes a Real, 0x10 keeps an
    // integer operand of 16, and 2.5 is a Real.
    std::unique_ptr<MathProgram> program = parsed("1 + 0x10 + 2.5");
    std::vector<MathInstruction> literals;
    for (const MathInstruction& instruction : program->instructions())
        if (instruction.kind == MathOp::Integer || instruction.kind == MathOp::Unsigned || instruction.kind == MathOp::Real)
            literals.push_back(instruction);
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(literals[0].kind, MathOp::Real);
    EXPECT_EQ(literals[0].realOperand(), 1.0);
    // The kind is checked by its number, so inserting an operation ahead of it in the enumeration
    // makes this line fail.
    EXPECT_EQ(toInt(literals[1].kind), 25);
    EXPECT_EQ(literals[1].intOperand(), 16);
    EXPECT_EQ(literals[2].kind, MathOp::Real);
    EXPECT_EQ(literals[2].realOperand(), 2.5);
    // Parsing leaves the handlers null. They are filled in when the program is prepared, so a
    // program that was only parsed cannot run.
    for (const MathInstruction& instruction : program->instructions())
        EXPECT_EQ(instruction.handler, nullptr);

    // The unknown function does not stop the build. Its message goes to the error table, and the
    // names on both sides of it are still entered in order of appearance.
    std::unique_ptr<MathProgram> tables = parsed("$speed = 1; $gear = nosuch(2)");
    EXPECT_EQ(tables->textAt(0), u"$speed");
    EXPECT_EQ(tables->textAt(1), u"$gear");
    EXPECT_EQ(tables->errorAt(0).message, u"Undefined function: 'nosuch'.");
    // Two names were entered, so index 2 is the first one past the end, and the lookup checks its
    // bounds.
    EXPECT_THROW(tables->textAt(2), std::out_of_range);
}

} // namespace qmr::layers_test
