// Maths channels over an in-memory log: compiling on status, script edits,
// recursion, runtime errors, reads from several threads, the lock order,
// layers, adjustment scripts, derived channels and the maths library.

#include "qmr/program/MathChannel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <latch>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "MathSeriesLog.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/program/MathLibrary.h"

namespace qmr::series {
namespace {

// Length of channel 'a' in the fixture's log. At a period of 10 ms it spans 10 s, and valid sample
// indexes run from 0 to 999.
constexpr int64_t kCount = 1000;

// Element i is i * step, so with a step of 1.0 a sample's value is its own index and expected
// results can be worked out by hand: 'a' * 2 at sample 10 is 20.
std::vector<double> ramp(size_t n, double step)
{
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = double(i) * step;
    return values;
}

// Only the name and the script are set; the rest stays as create() leaves it. Each call returns a
// new object, which the library tests rely on when they compare definitions by identity.
LogChannelInfo::Ptr mathsDefinition(const zarn::String& name, const zarn::String& script)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    info->script = script;
    return info;
}

// Up to n samples from first on: values as reals, and times when asked.
struct Read {
    // What readBlock returned. It is 0 when nothing could be delivered: past the end, out of date,
    // or after an error.
    uint64_t count = 0;
    // Starts as the first index asked for and is advanced by readBlock; after 5 samples from 10 it
    // is 15.
    uint64_t next = 0;
    std::vector<double> values;
    // Stays empty unless times were asked for.
    std::vector<int64_t> times;
};

Read readFrom(LogChannel& channel, uint64_t first, uint64_t n, bool withTimes = false)
{
    RawSampleBlock block;
    block.resizeFor(n, withTimes);
    // The block's count carries the request, while the return value of readBlock says how many
    // samples came back. The two differ on a short read.
    block.count = n;
    Read read;
    read.next = first;
    read.count = channel.readBlock(block, read.next);
    // Runs to the delivered count, not to n, so slots that a short read left unfilled are not
    // taken for samples.
    for (uint64_t i = 0; i < read.count; ++i) {
        // Everything becomes a double here, whatever its type in the block. Where the exact bits
        // matter, payloadsFrom is used instead.
        read.values.push_back(block.values[i].value().toDouble());
        if (withTimes)
            read.times.push_back(block.times[i]);
    }
    return read;
}

// Reads samples 0 to count - 1 in consecutive blocks. It moves on by blockLength whatever was
// delivered, so a short block makes the result shorter than count; the caller has to check the
// size.
std::vector<double> readAll(LogChannel& channel, uint64_t count, uint64_t blockLength = 100)
{
    std::vector<double> out;
    for (uint64_t first = 0; first < count; first += blockLength) {
        const Read read = readFrom(channel, first, std::min(blockLength, count - first));
        out.insert(out.end(), read.values.begin(), read.values.end());
    }
    return out;
}

// Each test gets a new fixture and with it a new log, so channels registered by one test are not
// seen by the next. Within a test they stay registered until removed.
class MathChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sample i has the value i and the time i * 10 ms.
        log.fixed(u"a", 10 * kMillisecond, ramp(kCount, 1.0));
        // Uneven times, 0, 10 and 30 ms, so this channel has no single period.
        log.variable(u"v", {1.0, 2.0, 3.0}, {0, 10 * kMillisecond, 30 * kMillisecond});
        log.open();
    }

    // A maths channel of the log, with the library's symbols.
    MathChannel::Ptr channel(const zarn::String& name, const zarn::String& script, bool registered = false)
    {
        // The channel is given a raw pointer to the source. The log is a fixture member and so
        // outlives the pointers held by a test body.
        MathChannel::Ptr made(new MathChannel(mathsDefinition(name, script), log.source.get()));
        made->setMathInfo(libraryInfo());
        // Registration is what lets other scripts find the channel by name. A channel that only
        // reads others works without it.
        if (registered)
            log.source->addUserChannel(made);
        return made;
    }

    SeriesLog log;
};

TEST_F(MathChannelTest, ANewChannelWaitsForItsContextThenCompilesOnStatus)
{
    // Built by hand, because channel() would already have set the context.
    MathChannel::Ptr maths(new MathChannel(mathsDefinition(u"Power", u"'a' * 2"), log.source.get()));
    EXPECT_TRUE(maths->isOutOfDate());
    EXPECT_FALSE(maths->hasData());
    EXPECT_TRUE(maths->isCalculated());
    EXPECT_EQ(readFrom(*maths, 0, 4).count, 0u);
    // Without a context the attempt still counts as a compile: it ends with a message, position -1
    // for no place in the script, and the channel no longer out of date.
    MathParseResult status = maths->compileStatus();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.position, -1);
    EXPECT_EQ(zarn::toUtf8(status.message), "Waiting for math context...");
    EXPECT_FALSE(maths->isOutOfDate());

    // Setting the context has to mark the channel out of date again, or the earlier failure would
    // stand.
    maths->setMathInfo(libraryInfo());
    EXPECT_TRUE(maths->isOutOfDate());
    status = maths->compileStatus();
    EXPECT_TRUE(status.ok) << zarn::toUtf8(status.message);
    EXPECT_TRUE(maths->hasData());
    EXPECT_EQ(maths->getInfo()->sampleCount, uint64_t(kCount));
    EXPECT_EQ(maths->rate().kind, SampleRate::Fixed);
    EXPECT_EQ(maths->rate().periodNs(), 10 * kMillisecond);
    // Samples 10 to 14 of the ramp are 10 to 14, doubled to 20 to 28, and their times are index *
    // 10 ms.
    const Read read = readFrom(*maths, 10, 5, true);
    ASSERT_EQ(read.count, 5u);
    EXPECT_EQ(read.next, 15u);
    EXPECT_EQ(read.values, (std::vector<double>{20, 22, 24, 26, 28}));
    EXPECT_EQ(read.times, (std::vector<int64_t>{100 * kMillisecond, 110 * kMillisecond, 120 * kMillisecond,
                                                130 * kMillisecond, 140 * kMillisecond}));
    // Up to date: no second compile.
    const int32_t compiled = maths->compiledRevision();
    EXPECT_TRUE(maths->status().ready);
    EXPECT_EQ(maths->compiledRevision(), compiled);
    // Index 1000 is one past the last sample. The read gives 0 samples and does not throw, as does
    // a read of length 0.
    EXPECT_EQ(readFrom(*maths, uint64_t(kCount), 5).count, 0u);
    EXPECT_EQ(readFrom(*maths, 0, 0).count, 0u);
}

// With no input to take a rate or a length from, the channel has the Constant rate and one sample
// at time 0, however many are asked for.
TEST_F(MathChannelTest, AScriptWithoutChannelsIsAConstant)
{
    MathChannel::Ptr maths = channel(u"Five", u"2 + 3");
    ASSERT_TRUE(maths->compileStatus().ok);
    EXPECT_EQ(maths->getInfo()->rate.kind, SampleRate::Constant);
    EXPECT_EQ(maths->getInfo()->sampleCount, 1u);
    // The second pass checks that reading the constant does not use it up.
    for (int pass = 0; pass < 2; ++pass) {
        const Read read = readFrom(*maths, 0, 4, true);
        ASSERT_EQ(read.count, 1u);
        EXPECT_EQ(read.values[0], 5.0);
        EXPECT_EQ(read.times[0], 0);
    }
    EXPECT_EQ(readFrom(*maths, 1, 4).count, 0u);
}

TEST_F(MathChannelTest, FixedRateTimesAndIndexes)
{
    MathChannel::Ptr maths = channel(u"Double", u"'a' * 2");
    ASSERT_TRUE(maths->compileStatus().ok);
    // With a period of 10 ms, 25 ms falls on sample 2 and 9,990 ms on the last one, 999. A time 5
    // ms before the start still gives sample 0, but 15 ms before does not; 10,000 ms is already
    // past the end.
    const struct {
        int64_t time;
        bool found;
        uint64_t index;
    } cases[] = {{-5 * kMillisecond, true, 0},   {-15 * kMillisecond, false, 0}, {0, true, 0},
                 {25 * kMillisecond, true, 2},   {kCount * 10 * kMillisecond, false, 0},
                 {(kCount - 1) * 10 * kMillisecond, true, uint64_t(kCount - 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // 99 is none of the expected indexes, so a call that returns true without writing the
        // index is noticed.
        uint64_t index = 99;
        EXPECT_EQ(maths->indexAtTime(c.time, index), c.found);
        if (c.found) {
            EXPECT_EQ(index, c.index);
        }
    }
    EXPECT_EQ(maths->timeAt(7), 70 * kMillisecond);
    // The duration counts a full period for the last sample: that sample is at 9.99 s and the
    // duration is 10 s.
    EXPECT_EQ(maths->duration(), kCount * 10 * kMillisecond);
}

TEST_F(MathChannelTest, AScriptErrorIsItsStatusAndAnEditRecompilesOnce)
{
    MathChannel::Ptr maths = channel(u"Broken", u"'a' +");
    const MathParseResult failed = maths->compileStatus();
    EXPECT_FALSE(failed.ok);
    // A syntax error has a place in the script, unlike the failures with position -1 that come
    // from the context or from inputs.
    EXPECT_GE(failed.position, 0);
    EXPECT_FALSE(failed.message.empty());
    EXPECT_EQ(maths->getInfo()->sampleCount, 0u);
    EXPECT_EQ(readFrom(*maths, 0, 4).count, 0u);
    // Asking again does not retry.
    const int32_t compiled = maths->compiledRevision();
    EXPECT_FALSE(maths->compileStatus().ok);
    EXPECT_EQ(maths->compiledRevision(), compiled);

    maths->setScript(u"'a' + 1");
    EXPECT_TRUE(maths->isOutOfDate());
    // An edit adds exactly one to the revision; the channel is out of date until the compiled
    // revision catches up.
    EXPECT_EQ(maths->revision(), compiled + 1);
    EXPECT_TRUE(maths->compileStatus().ok);
    EXPECT_EQ(maths->compiledRevision(), compiled + 1);
    EXPECT_TRUE(maths->compileStatus().ok);
    EXPECT_EQ(maths->compiledRevision(), compiled + 1);
    // Sample 3 of the ramp is 3, plus 1.
    EXPECT_EQ(readFrom(*maths, 3, 1).values, std::vector<double>{4.0});
    // The same script again changes nothing.
    maths->setScript(u"'a' + 1");
    EXPECT_FALSE(maths->isOutOfDate());
}

TEST_F(MathChannelTest, AChannelThatReadsItselfFailsWithItsName)
{
    // Registered, since the script has to find the channel by its own name. The message for a
    // channel that reads itself has the name once, not a path.
    MathChannel::Ptr self = channel(u"Self", u"'Self' + 1", true);
    const MathParseResult status = self->compileStatus();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.position, -1);
    EXPECT_EQ(zarn::toUtf8(status.message), "Recursive channel reference [Self]");

    // Two channels that read each other both end compiled and failed.
    MathChannel::Ptr a = channel(u"A", u"'B' + 1", true);
    MathChannel::Ptr b = channel(u"B", u"'A' + 1", true);
    EXPECT_FALSE(a->compileStatus().ok);
    // A's compile has already visited B, so B's status must come back as a failure and not start
    // an endless round.
    EXPECT_FALSE(b->compileStatus().ok);
    EXPECT_FALSE(a->isOutOfDate());
    EXPECT_FALSE(b->isOutOfDate());
}

TEST_F(MathChannelTest, ChannelsThatReadEachOtherNameTheCycle)
{
    struct CycleCase {
        const char* name;
        std::vector<std::pair<const char16_t*, const char16_t*>> channels; // name, script
        // The channel whose status is asked for first. The path in the message starts and ends
        // with it.
        const char16_t* askedFirst;
        const char* message;
    };
    // Each case uses its own names, because the channels of earlier cases are still registered in
    // the same log.
    const std::vector<CycleCase> cases = {
        {"two, A first", {{u"A", u"'B' + 1"}, {u"B", u"'A' + 1"}}, u"A", "Recursive channel reference [A -> B -> A]"},
        {"two, the second first", {{u"D", u"'E' + 1"}, {u"E", u"'D' + 1"}}, u"E",
         "Recursive channel reference [E -> D -> E]"},
        {"three", {{u"F", u"'G' + 1"}, {u"G", u"'H' * 2"}, {u"H", u"'F' * 3"}}, u"F",
         "Recursive channel reference [F -> G -> H -> F]"},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MathChannel::Ptr> made;
        MathChannel::Ptr first;
        for (const auto& [name, script] : c.channels) {
            // All members are registered before any status is asked for, so that each name in the
            // cycle can be found when the first one compiles.
            made.push_back(channel(name, script, true));
            // Compared as strings: comparing the two char16_t pointers would compare addresses.
            if (zarn::String(name) == zarn::String(c.askedFirst))
                first = made.back();
        }
        ASSERT_TRUE(first);
        // This one request settles the whole cycle. The loop below then finds the same message on
        // each member, so B too reports A -> B -> A and not a path starting at itself.
        EXPECT_FALSE(first->compileStatus().ok);
        for (const MathChannel::Ptr& each : made) {
            const MathParseResult status = each->compileStatus();
            EXPECT_FALSE(status.ok) << zarn::toUtf8(each->getName());
            EXPECT_EQ(zarn::toUtf8(status.message), c.message) << zarn::toUtf8(each->getName());
            EXPECT_FALSE(each->isOutOfDate());
        }
    }
    // A channel that only reads a member of the cycle is no member: it names
    // the input it cannot read and the input's own reason.
    MathChannel::Ptr a = channel(u"P", u"'Q' + 1", true);
    MathChannel::Ptr b = channel(u"Q", u"'P' + 1", true);
    MathChannel::Ptr reader = channel(u"Reader", u"'P' * 2");
    // Q is asked first, so the cycle's path starts at Q even though the reader refers to P.
    EXPECT_FALSE(b->compileStatus().ok);
    const MathParseResult status = reader->compileStatus();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.position, -1);
    EXPECT_EQ(zarn::toUtf8(status.message),
              "Input channel [P] cannot be read: Recursive channel reference [Q -> P -> Q]");
    // status() and compileStatus() have to report the same reason.
    EXPECT_EQ(zarn::toUtf8(reader->status().message), zarn::toUtf8(status.message));
}

TEST_F(MathChannelTest, AChannelOverAFailedInputFailsUntilTheInputCompiles)
{
    MathChannel::Ptr broken = channel(u"Broken", u"'a' +", true);
    MathChannel::Ptr reader = channel(u"Reader", u"'Broken' * 2", true);
    // Binding asks the input for its status: it compiles there, and fails.
    const MathParseResult status = reader->compileStatus();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.position, -1);
    EXPECT_EQ(zarn::toUtf8(status.message), "Input channel [Broken] cannot be read: Expected: a number, a channel, "
                                            "a function or \"(\" at the end of the text");
    // Nobody asked this channel directly; binding the reader compiled it.
    EXPECT_FALSE(broken->isOutOfDate());
    // One more channel on: each names the input it reads.
    MathChannel::Ptr second = channel(u"Second", u"'Reader' + 1");
    EXPECT_EQ(zarn::toUtf8(second->compileStatus().message),
              "Input channel [Reader] cannot be read: Input channel [Broken] cannot be read: Expected: a number, a "
              "channel, a function or \"(\" at the end of the text");
    EXPECT_EQ(readFrom(*reader, 0, 2).count, 0u);
    broken->setScript(u"'a' + 1");
    // dependsOn does more than answer: when it returns true it also marks the reader out of date.
    // Without this call the reader would have no reason to compile again after its input was
    // edited.
    EXPECT_TRUE(reader->dependsOn(*broken));
    EXPECT_TRUE(reader->compileStatus().ok);
    // Samples 0 and 1 pass through both scripts: (0 + 1) * 2 = 2 and (1 + 1) * 2 = 4.
    EXPECT_EQ(readFrom(*reader, 0, 2).values, (std::vector<double>{2, 4}));
}

TEST_F(MathChannelTest, ARuntimeErrorIsKeptAndReadsStop)
{
    // 2,000,000 taps exceed the limit of 1,048,576, but that is checked when a sample is
    // evaluated. The compile therefore succeeds and the first read fails.
    MathChannel::Ptr maths = channel(u"Filtered", u"filter_avg('a', 2000000)");
    ASSERT_TRUE(maths->compileStatus().ok);
    EXPECT_EQ(readFrom(*maths, 0, 3).count, 0u);
    zarn::String message;
    zarn::String detail;
    MathParseResult status;
    // The failed read did not throw; the error is kept in the channel and fetched here. Its status
    // has position 0 and length 0, as it marks no stretch of the script.
    maths->errors(message, detail, status);
    EXPECT_EQ(zarn::toUtf8(message), "Maximum filter size of 1048576 taps exceeded in filter_avg() at sample 0");
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.position, 0);
    EXPECT_EQ(status.length, 0);
    EXPECT_TRUE(maths->evaluator().isInvalid());
    bool empty = true;
    maths->errorText(message, detail, empty);
    EXPECT_FALSE(empty);
    // Until compiled again.
    EXPECT_EQ(readFrom(*maths, 0, 3).count, 0u);
    // A successful compile of a new script clears the kept error and the evaluator's invalid
    // state.
    maths->setScript(u"'v' * 2");
    ASSERT_TRUE(maths->compileStatus().ok);
    EXPECT_EQ(readFrom(*maths, 0, 3).values, (std::vector<double>{2, 4, 6}));
    maths->errors(message, detail, status);
    EXPECT_TRUE(message.empty());
}

// A reader at the end of a sequential channel computes ahead of what it
// asked for; an error met there is the error of the read that reaches its
// sample, not of the reads before it.
TEST(MathChannelAheadTest, AnErrorAheadOfTheReadIsTheErrorOfTheReadThatGetsThere)
{
    constexpr size_t count = 20000;
    constexpr size_t failing = 10000;
    SeriesLog log;
    log.fixed(u"a", kMillisecond, ramp(count, 1.0));
    std::vector<double> taps(count, 3.0);
    // Samples 0 to 9,999 ask for 3 taps, and from 10,000 on for 2,000,000, which is over the
    // limit.
    std::fill(taps.begin() + failing, taps.end(), 2000000.0);
    log.fixed(u"n", kMillisecond, taps);
    log.open();
    MathChannel::Ptr maths(new MathChannel(mathsDefinition(u"Taps", u"filter_avg('a', 'n')"), log.source.get()));
    maths->setMathInfo(libraryInfo());
    ASSERT_TRUE(maths->compileStatus().ok);
    // The last of these reads ends at sample 9,191, short of the failing one at 10,000.
    for (const uint64_t first : {uint64_t(0), uint64_t(4096), uint64_t(8192)}) {
        const Read read = readFrom(*maths, first, 1000);
        ASSERT_EQ(read.count, 1000u) << "from " << first;
        // The average of three neighbours on a ramp of slope 1 is the middle one, so the value
        // equals the index. The sample checked is 500 into the block, away from the start of the
        // log.
        EXPECT_DOUBLE_EQ(read.values[500], double(first + 500)) << "from " << first;
    }
    zarn::String message;
    zarn::String detail;
    MathParseResult status;
    maths->errors(message, detail, status);
    // Whatever was computed ahead, no error may show yet.
    EXPECT_TRUE(message.empty()) << zarn::toUtf8(message);
    EXPECT_FALSE(maths->evaluator().isInvalid());

    // This range, 9,000 to 10,999, contains the failing sample. The read delivers nothing at all,
    // not the 1,000 good samples before it.
    EXPECT_EQ(readFrom(*maths, 9000, 2000).count, 0u);
    maths->errors(message, detail, status);
    EXPECT_EQ(zarn::toUtf8(message), "Maximum filter size of 1048576 taps exceeded in filter_avg() at sample 10000");
    EXPECT_TRUE(maths->evaluator().isInvalid());
}

TEST_F(MathChannelTest, FourThreadsReadWhatOneReads)
{
    // One script that needs only the current sample, one that accumulates from the start, and one
    // that needs neighbouring samples.
    for (const char16_t* script : {u"'a' * 3 + sin('a')", u"integrate('a') * 2", u"filter_avg('a', 9)"}) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(script)));
        MathChannel::Ptr single = channel(u"One", script);
        ASSERT_TRUE(single->compileStatus().ok);
        // The reference comes from a separate channel read by one thread from front to back, so
        // the shared channel starts the threaded part unread.
        const std::vector<double> expected = readAll(*single, kCount);
        ASSERT_EQ(expected.size(), size_t(kCount));

        MathChannel::Ptr shared = channel(u"Shared", script);
        ASSERT_TRUE(shared->compileStatus().ok);
        std::vector<std::vector<double>> results(4);
        // Holds the threads until all four have arrived, so that their reads overlap.
        std::latch start(4);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < results.size(); ++t) {
            // t is captured by value because the loop changes it. Each thread writes only its own
            // element of results, which was sized beforehand, so the vector needs no lock.
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                // Each its own block order: from the front, from the back, in strides.
                std::vector<double> out(static_cast<size_t>(kCount), 0.0);
                // Block lengths are 37, 47, 57 and 67, so the threads' blocks begin and end at
                // different samples.
                const uint64_t length = 37 + 10 * t;
                std::vector<uint64_t> firsts;
                for (uint64_t first = 0; first < uint64_t(kCount); first += length)
                    firsts.push_back(first);
                // Threads 1 and 3 ask for the last block first, which makes an accumulating script
                // serve a late sample before the early ones were requested.
                if (t % 2 == 1)
                    std::reverse(firsts.begin(), firsts.end());
                for (const uint64_t first : firsts) {
                    const Read read = readFrom(*shared, first, std::min<uint64_t>(length, kCount - first));
                    for (size_t k = 0; k < read.values.size(); ++k)
                        out[first + k] = read.values[k];
                }
                results[t] = std::move(out);
            });
        }
        // All threads are joined before results is read and before the locals they refer to go out
        // of scope.
        for (std::thread& thread : threads)
            thread.join();
        for (const std::vector<double>& result : results)
            expectSameValues(result, expected, "thread");
    }
}

// The payloads of samples first to first + n - 1, read in blocks of length.
std::vector<uint64_t> payloadsFrom(LogChannel& channel, uint64_t first, uint64_t n, uint64_t length)
{
    std::vector<uint64_t> out;
    RawSampleBlock block;
    // Sized once for the longest block; only the requested count changes from round to round.
    block.resizeFor(length, false);
    for (uint64_t i = first; i < first + n;) {
        block.count = std::min(length, first + n - i);
        uint64_t next = i;
        const uint64_t made = channel.readBlock(block, next);
        // Without this exit a read that delivers nothing would leave i where it is and the loop
        // would not end.
        if (made == 0) {
            ADD_FAILURE() << "nothing at " << i;
            break;
        }
        for (uint64_t k = 0; k < made; ++k)
            out.push_back(block.values[k].payload());
        // Advances by what was delivered, so short reads are continued, not skipped over.
        i += made;
    }
    return out;
}

// A sequential channel longer than its cache takes in one write: samples
// computed in order wait in memory until 65,536 of them go to the cache's
// file together. Readers in order, at several places at once, in blocks that
// straddle the writes, and after stopping partway, all get bit for bit what
// the program gives over the log, read whole or again from the cache.
TEST(MathChannelLongTest, ReadersOfASequentialChannelGetWhatTheProgramGives)
{
    // Enough for three full writes of 65,536 samples, 196,608 in all, with 3,392 left over.
    constexpr uint64_t count = 200000;
    SeriesLog log;
    std::vector<double> x(count);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 50.0 + 40.0 * std::sin(double(i) * 0.001) + 0.125 * std::cos(double(i) * 0.37);
    log.fixed(u"x", kMillisecond, x);
    log.open();
    for (const char* script : {"integrate('x') * 2", "filter_avg('x', 9) - 1"}) {
        SCOPED_TRACE(script);
        // The expected values come from the program run straight over the log, without a channel
        // or its cache in between.
        std::unique_ptr<MathProgram> reference = prepared(script, log);
        std::vector<uint64_t> expected;
        // Kept as bit patterns, so that even a difference in the last bit of a double counts.
        for (const double value : inOrder(*reference, 64, int64_t(count)))
            expected.push_back(std::bit_cast<uint64_t>(value));
        // Builds a new channel at each call. EXPECT is used inside because a gtest ASSERT can only
        // stand in a function returning void, and this lambda returns the channel.
        const auto compiled = [&] {
            MathChannel::Ptr made(new MathChannel(mathsDefinition(u"Long", zarn::fromUtf8(script)), log.source.get()));
            made->setMathInfo(libraryInfo());
            EXPECT_TRUE(made->compileStatus().ok);
            return made;
        };
        const auto expectRange = [&](const std::vector<uint64_t>& got, uint64_t first, const std::string& what) {
            // Keeps the index below within expected. A result that is too short is reported by
            // payloadsFrom, not here.
            ASSERT_LE(first + got.size(), expected.size()) << what;
            for (size_t k = 0; k < got.size(); ++k)
                ASSERT_EQ(got[k], expected[first + k]) << what << " sample " << first + k;
        };
        // 16 blocks of 4,096 fill one write exactly. Blocks of 1,000 do not: the 66th runs from
        // 65,000 to 65,999 across the boundary. A block of 65,537 is one sample longer than a
        // write.
        for (const uint64_t length : {uint64_t(4096), uint64_t(1000), uint64_t(65537)}) {
            SCOPED_TRACE(length);
            MathChannel::Ptr maths = compiled();
            // Stopped partway through the first write, then on from a later place.
            expectRange(payloadsFrom(*maths, 0, 70000, length), 0, "first part");
            // The three ranges 0 to 69,999, 150,000 to 199,999 and 70,000 to 149,999 cover the
            // channel once, out of order. To serve this one, an integral needs the samples in
            // between that nobody has read yet.
            expectRange(payloadsFrom(*maths, 150000, 50000, length), 150000, "ahead");
            expectRange(payloadsFrom(*maths, 70000, 80000, length), 70000, "between");
            expectRange(payloadsFrom(*maths, 0, count, length), 0, "again");
        }
        MathChannel::Ptr shared = compiled();
        std::vector<std::vector<uint64_t>> quarters(4);
        std::latch start(4);
        std::vector<std::thread> threads;
        for (uint64_t t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                // The threads start at samples 0, 50,000, 100,000 and 150,000, so the later ones
                // depend on samples the earlier ones are reading at the same time.
                quarters[t] = payloadsFrom(*shared, count * t / 4, count / 4, 4096);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (uint64_t t = 0; t < 4; ++t)
            expectRange(quarters[t], count * t / 4, "quarter " + std::to_string(t));
        // One more pass by a single reader shows that the overlapping reads left correct samples
        // behind.
        expectRange(payloadsFrom(*shared, 0, count, 4096), 0, "after the threads");
    }
}

TEST_F(MathChannelTest, TheWriteLockRefusesAThreadHoldingTheChannelLock)
{
    MathChannel::Ptr maths = channel(u"Ordered", u"'a' * 2");
    // Held to the end of the test, so the write lock is requested in the wrong order: it has to be
    // taken before the channel's lock.
    std::lock_guard<OrderedCriticalSection> held(maths->channelLock());
    try {
        maths->evaluator().lock().lockWrite();
        // Reached only if lockWrite did not throw. It releases the lock before the failure is
        // recorded.
        maths->evaluator().lock().unlockWrite();
        ADD_FAILURE() << "no exception";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Lock ordering violation");
    }
}

// A sequential channel computes under its order lock, which comes before the
// channel's lock as the write lock does.
TEST_F(MathChannelTest, ASequentialReadRefusesAThreadHoldingTheChannelLock)
{
    MathChannel::Ptr maths = channel(u"Ordered", u"integrate('a')");
    // Compiled before the channel's lock is taken, so that the exception below can only come from
    // the read.
    ASSERT_TRUE(maths->compileStatus().ok);
    {
        std::lock_guard<OrderedCriticalSection> held(maths->channelLock());
        try {
            readFrom(*maths, 0, 4);
            ADD_FAILURE() << "no exception";
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), "Lock ordering violation");
        }
    }
}

TEST_F(MathChannelTest, ThrowingReadsGiveTheirReaderCountBack)
{
    SeriesLog flakyLog;
    // The input is kept in a variable so that its reads can be made to fail and to work again.
    MemoryChannel::Ptr input = flakyLog.fixed(u"flaky", 10 * kMillisecond, ramp(100, 1.0));
    flakyLog.open();
    MathChannel::Ptr maths(new MathChannel(mathsDefinition(u"Reads", u"'flaky' + 1"), flakyLog.source.get()));
    maths->setMathInfo(libraryInfo());
    ASSERT_TRUE(maths->compileStatus().ok);
    input->setReadFailure(std::make_exception_ptr(std::runtime_error("disk gone")));
    // More than the lock's 32 reader counts: a count lost per throw would block for good.
    for (int i = 0; i < 40; ++i)
        EXPECT_THROW(readFrom(*maths, 0, 4), std::runtime_error);
    // Clears the failure. The read that follows works without a new compile, so an exception from
    // an input is not kept as the channel's error.
    input->setReadFailure(nullptr);
    EXPECT_EQ(readFrom(*maths, 0, 2).values, (std::vector<double>{1, 2}));
}

TEST_F(MathChannelTest, EqualLayersDoNotInvalidateANaNOffsetIncluded)
{
    MathChannel::Ptr maths = channel(u"Layered", u"'a' * 2");
    ASSERT_TRUE(maths->compileStatus().ok);
    MathProgram::LayerInfo layer = log.layer();
    // NaN is unequal to itself, so comparing this field with == would see a change each time the
    // same layers are set.
    layer.distanceOffset = std::nan("");
    maths->setLayers({layer}, 0);
    const int32_t revision = maths->revision();
    maths->setLayers({layer}, 0);
    EXPECT_EQ(maths->revision(), revision);
    // A change of the second argument alone raises the revision by one; the layers are the same.
    maths->setLayers({layer}, 1);
    EXPECT_EQ(maths->revision(), revision + 1);
    layer.startTime = 5;
    maths->setLayers({layer}, 1);
    EXPECT_EQ(maths->revision(), revision + 2);
}

TEST_F(MathChannelTest, AnInputThatChangesRequeuesTheChannel)
{
    MathChannel::Ptr maths = channel(u"Reader", u"'a' * 2");
    ASSERT_TRUE(maths->compileStatus().ok);
    MathChannel::Ptr other = channel(u"Other", u"1");
    EXPECT_FALSE(maths->dependsOn(*other));
    const LogChannel::Ptr a = log.source->findChannelByName(u"a");
    ASSERT_TRUE(a);
    // A true answer also marks the channel out of date, as the next lines show: reads give nothing
    // until it is compiled again.
    EXPECT_TRUE(maths->dependsOn(*a));
    EXPECT_TRUE(maths->isOutOfDate());
    EXPECT_EQ(readFrom(*maths, 0, 2).count, 0u);
    ASSERT_TRUE(maths->compileStatus().ok);
    EXPECT_EQ(readFrom(*maths, 0, 2).values, (std::vector<double>{0, 2}));
    std::vector<LogChannel::Ptr> sources;
    maths->collectSources(sources);
    ASSERT_EQ(sources.size(), 1u);
    // The very object the log holds, not a copy of it.
    EXPECT_EQ(sources[0].get(), a.get());
    // A function it calls.
    MathChannel::Ptr calls = channel(u"Calls", u"sin('a')");
    ASSERT_TRUE(calls->compileStatus().ok);
    // The name that is not used is asked first, because the matching one marks the channel out of
    // date.
    EXPECT_FALSE(calls->dependsOnName(u"cos"));
    EXPECT_TRUE(calls->dependsOnName(u"sin"));
    EXPECT_TRUE(calls->isOutOfDate());
    // rebuild drops the program but keeps the revisions.
    ASSERT_TRUE(calls->compileStatus().ok);
    calls->rebuild();
    EXPECT_FALSE(calls->isOutOfDate());
    // Not being out of date does not mean readable: with the program dropped, reads give nothing.
    EXPECT_EQ(readFrom(*calls, 0, 2).count, 0u);
}

TEST_F(MathChannelTest, ASecondPrepareIsRefused)
{
    // prepared() returns a program that has been through prepare() once, while parsed() below
    // returns one that has not.
    std::unique_ptr<MathProgram> program = prepared("'a' * 2", log);
    try {
        program->prepare(nullptr, {log.layer()}, 0);
        ADD_FAILURE() << "prepared twice";
    } catch (const MathVMException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "The maths program is already prepared: build it again first");
    }
    // Built again, it prepares.
    std::unique_ptr<MathProgram> again = parsed("'a' * 2");
    EXPECT_TRUE(again->prepare(nullptr, {log.layer()}, 0));
}

TEST_F(MathChannelTest, ARemovedUserChannelLeavesTheLimitsQueue)
{
    MathChannel::Ptr maths = channel(u"User", u"'a' * 2", true);
    // Counted as a difference, so calls made before the removal do not matter.
    const int before = log.source->cancelLimitsCalls;
    log.source->removeUserChannel(maths);
    EXPECT_EQ(log.source->cancelLimitsCalls, before + 1);
    EXPECT_TRUE(maths->isDetached());
}

TEST(MathChannelAdjustmentTest, AdjustmentsBecomeScripts)
{
    // 0x88 is the code that toTaggedValue gives to integers, as the constant results test further
    // down shows.
    const auto integer = [](int64_t v) { return zarncom::ScalarValue(uint64_t(v), 0x88); };
    const struct {
        const char* what;
        std::function<void(LogChannelInfo&)> set;
        const char* script;
    } cases[] = {
        {"the worked example",
         [&](LogChannelInfo& d) {
             // The script is built from the inside out: the offset is added to the base, declick
             // wraps that sum, and the filter wraps declick.
             d.offset = integer(100);
             d.declickKind = 1;
             d.declickThreshold = zarncom::ScalarValue::fromDouble(50.5);
             d.declickMaxWidth = 3;
             d.filterKind = 2;
             d.filterHz1 = 10.0;
             // A tap count of 0 is left out of the call, so filter_lp ends after the frequency.
             d.filterTaps = 0;
         },
         "filter_lp(declick('RPM' + 100,50.5,3),10)"},
        {"no base", [](LogChannelInfo& d) { d.base.clear(); }, ""},
        {"no offset, no filter", [](LogChannelInfo& d) { d.filterKind = 0; }, "'RPM'"},
        {"a real offset", [](LogChannelInfo& d) {
             d.filterKind = 0;
             d.offset = zarncom::ScalarValue::fromDouble(1.5);
         },
         "'RPM' + 1.5"},
        {"an average with taps", [](LogChannelInfo& d) {
             // Kind 1 takes its tap count as argument and no frequency.
             d.filterKind = 1;
             d.filterTaps = 9;
         },
         "filter_avg('RPM',9)"},
        {"a band pass", [](LogChannelInfo& d) {
             // Kind 4 takes both frequencies. The upper one, 1000000.0, appears in the script as
             // 1e+06.
             d.filterKind = 4;
             d.filterHz1 = 0.5;
             d.filterHz2 = 1000000.0;
             d.filterTaps = 0;
         },
         "filter_bp('RPM',0.5,1e+06)"},
        {"a gaussian", [](LogChannelInfo& d) {
             d.filterKind = 6;
             d.filterTaps = 5;
         },
         "filter_gaussian('RPM',5)"},
        {"an unknown kind", [](LogChannelInfo& d) { d.filterKind = 7; }, "'RPM'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogChannelInfo::Ptr definition = LogChannelInfo::create();
        definition->name = u"RPM adjusted";
        definition->setFlag(ChannelSettings::kIsAdjustment, true);
        // Set before the case's own changes, so that the "no base" case can clear it again.
        definition->base = u"RPM";
        c.set(*definition);
        // The script is there right after construction, with no log behind the channel. Nothing
        // has been compiled, so the rate is still Undefined.
        MathChannel::Ptr maths(new MathChannel(definition, nullptr));
        EXPECT_EQ(zarn::toUtf8(maths->getInfo()->script), c.script);
        EXPECT_TRUE(maths->getInfo()->hasFlag(ChannelSettings::kOwnData));
        EXPECT_EQ(maths->getInfo()->rate.kind, SampleRate::Undefined);
    }
}

TEST_F(MathChannelTest, ADerivedChannelServesItsMathsChannelUnderItsOwnName)
{
    LogChannelInfo::Ptr root = mathsDefinition(u"Power", u"'a' * 2");
    root->setFlag(ChannelSettings::kOwnData, true);
    MathChannel::Ptr maths(new MathChannel(root, log.source.get()));
    maths->setMathInfo(libraryInfo());
    log.source->addUserChannel(maths);
    ASSERT_TRUE(maths->compileStatus().ok);

    const LogChannelInfo::Ptr derivedInfo = LogChannelInfo::create();
    derivedInfo->name = u"Power (kW)";
    derivedInfo->displayFormat = u"0.0";
    // Ties the derived channel to the maths channel's info. Its own name and display format, set
    // above, must survive this.
    derivedInfo->setSourceInfo(maths->getInfo());
    DerivedMathChannel::Ptr derived(new DerivedMathChannel(log.source.get(), derivedInfo));
    EXPECT_EQ(derived->servedId(), root->guid);
    EXPECT_TRUE(derived->isCalculated());
    EXPECT_TRUE(derived->status().ready);
    EXPECT_TRUE(derived->hasData());
    // Samples 2 and 3 of 'a' * 2, served without a program of the derived channel's own.
    EXPECT_EQ(readFrom(*derived, 2, 2).values, (std::vector<double>{4, 6}));
    EXPECT_EQ(derived->duration(), maths->duration());
    EXPECT_EQ(derived->timeAt(3), 30 * kMillisecond);

    // From its direct source: the rate, count and range; its own name and format.
    EXPECT_FALSE(derived->dependsOn(*log.source->findChannelByName(u"a")));
    EXPECT_TRUE(derived->dependsOn(*maths));
    EXPECT_EQ(derived->getInfo()->sampleCount, uint64_t(kCount));
    EXPECT_EQ(derived->getInfo()->rate.kind, SampleRate::Fixed);
    EXPECT_EQ(zarn::toUtf8(derived->getName()), "Power (kW)");
    EXPECT_EQ(zarn::toUtf8(derived->getInfo()->displayFormat), "0.0");

    // The maths channel gone: defaults.
    log.source->removeUserChannel(maths);
    EXPECT_EQ(readFrom(*derived, 0, 2).count, 0u);
    uint64_t index = 0;
    EXPECT_FALSE(derived->indexAtTime(0, index));
    EXPECT_FALSE(derived->hasData());
    EXPECT_EQ(derived->timeAt(3), 0);
    EXPECT_EQ(derived->duration(), 0);
}

TEST(MathLibraryTest, DefinitionsByIdentityAndCopies)
{
    MathLibrary library;
    const LogChannelInfo::Ptr a = mathsDefinition(u"A", u"1");
    const LogChannelInfo::Ptr b = mathsDefinition(u"B", u"2");
    EXPECT_TRUE(library.addChannelInfo(a));
    // The same object is refused a second time, while a copy with equal content is accepted:
    // duplicates are judged by identity.
    EXPECT_FALSE(library.addChannelInfo(a));
    EXPECT_TRUE(library.addChannelInfo(LogChannelInfo::makeSharedCopy(*a)));
    EXPECT_TRUE(library.addChannelInfo(b));
    ASSERT_EQ(library.channelCount(), 3u);
    EXPECT_TRUE(library.hasChannel(a));
    EXPECT_FALSE(library.hasChannel(mathsDefinition(u"A", u"1")));
    // Pushed past addChannelInfo, which would refuse it. The list is now a, the copy, b, a.
    library.channels.push_back(a);
    // Removes both entries of a, which leaves the copy and b, so b is at index 1. Removing a
    // definition that is not in the list, as below, changes nothing.
    library.removeChannel(a);
    ASSERT_EQ(library.channelCount(), 2u);
    EXPECT_EQ(library.channelAt(1), b);
    library.removeChannel(mathsDefinition(u"C", u"3"));
    EXPECT_EQ(library.channelCount(), 2u);

    MathLibrary other;
    EXPECT_NE(other.uuid(), library.uuid());
    library.name = u"Lib";
    library.functions.push_back(*allMathFunctionsModel()->lookup(u"abs", 1, nullptr));
    const zarn::Uuid before = other.uuid();
    // Takes over the name, channels and functions, but the target keeps its own uuid.
    other.assign(library);
    EXPECT_EQ(other.uuid(), before);
    EXPECT_EQ(zarn::toUtf8(other.name), "Lib");
    EXPECT_EQ(other.channels, library.channels);
    EXPECT_EQ(other.functions.size(), 1u);
    // Assigning a library to itself must not empty it.
    library.assign(library);
    EXPECT_EQ(library.channelCount(), 2u);

    MathLibrary deep;
    deep.addChannelInfo(b);
    // Appends and does not replace: b was there already, and two copies follow. Index 2 is a new
    // object with the name of the library's second channel, b.
    deep.assignDeep(library);
    ASSERT_EQ(deep.channelCount(), 3u);
    EXPECT_EQ(deep.channelAt(0), b);
    EXPECT_NE(deep.channelAt(2), b);
    EXPECT_EQ(deep.channelAt(2)->name, b->name);
    EXPECT_EQ(deep.functions.size(), 1u);
    std::vector<LogChannelInfo::Ptr> clones;
    library.cloneChannels(clones);
    EXPECT_EQ(clones.size(), 2u);
    library.clearChannels();
    EXPECT_EQ(library.channelCount(), 0u);
}

TEST(MathChannelStateTest, ThreadDataAssignmentTakesTheProgram)
{
    MathChannelTlsData target;
    target.program = std::make_unique<MathProgram>(MathInfoRef());
    MathChannelTlsData source;
    source.program = std::make_unique<MathProgram>(MathInfoRef());
    // Remembered before the assignment, to show that the program itself changes hands and no
    // second one is built.
    MathProgram* moved = source.program.get();
    source.generation = 7;
    source.staged.resizeDiscard(3);
    source.staged[2] = FlaggedSample::from(zarncom::ScalarValue::fromDouble(2.5));
    // An ordinary assignment, yet it empties source.program, because the program has a single
    // owner. The generation and the staged samples are carried over too.
    target = source;
    EXPECT_EQ(target.program.get(), moved);
    EXPECT_EQ(source.program, nullptr);
    EXPECT_EQ(target.generation, 7);
    ASSERT_EQ(target.staged.size(), 3u);
    EXPECT_EQ(target.staged[2].value().toDouble(), 2.5);
    // Self-assignment keeps everything.
    target = target;
    EXPECT_EQ(target.program.get(), moved);
    EXPECT_EQ(target.staged.size(), 3u);
}

TEST(MathChannelStateTest, ConstantResultsAsTaggedValues)
{
    // Reals keep their bit pattern under code 0x48, integers are stored in two's complement under
    // 0x88, and unsigned values, here one above the signed range, under 0x08. A Stop value becomes
    // infinity and a Channel value NaN, both as reals.
    const struct {
        MathValue value;
        uint32_t code;
        uint64_t payload;
    } cases[] = {
        {MathValue::real(2.5), 0x48, std::bit_cast<uint64_t>(2.5)},
        {MathValue::integer(-3), 0x88, uint64_t(-3)},
        {MathValue::unsignedValue(0x8000000000000001ull), 0x08, 0x8000000000000001ull},
        {MathValue{MathOp::Stop, 0, 0}, 0x48, std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity())},
        {MathValue{MathOp::Channel, 5, 0}, 0x48, 0x7FF8000000000000ull},
    };
    for (const auto& c : cases) {
        const zarncom::ScalarValue tagged = toTaggedValue(c.value);
        EXPECT_EQ(tagged.code(), c.code);
        // Compared as bits, since a NaN would not equal itself as a double.
        EXPECT_EQ(tagged.payload(), c.payload);
    }
}

TEST(MathChannelStateTest, TheVMCopiesDeeply)
{
    SeriesLog log;
    log.fixed(u"a", 10 * kMillisecond, ramp(10, 1.0));
    log.open();
    std::unique_ptr<MathProgram> program = prepared("'a' + 1", log);
    MathVM vm;
    // Bound with a block length of 4, so the last element of a slot has index 3.
    vm.bind(*program, 4);
    MathVM copy;
    copy = vm;
    EXPECT_EQ(copy.depth(), vm.depth());
    EXPECT_EQ(copy.blockLength(), 4);
    // Different addresses with equal contents: the copy has its own elements and does not point
    // into the first machine's.
    EXPECT_NE(&copy.fromTop(1), &vm.fromTop(1));
    EXPECT_EQ(copy.fromTop(1).elements[3].asReal(), vm.fromTop(1).elements[3].asReal());
    copy = copy;
    EXPECT_EQ(copy.depth(), vm.depth());
}

} // namespace
} // namespace qmr::series
