/*
 * Reads a channel's samples block by block in a single pass and derives its value range, mean,
 * deviation and decimal places, plus a coarse overview of minima and maxima. With automatic range,
 * interim statistics are published along the way and final ones at the end; otherwise the
 * configured limits are published up front and the pass serves only the overview. Results go to
 * the callbacks in results_ where these are set, else to the channel itself. Progress goes to the
 * task's own record or is rolled up into a parent.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/SampleCache.h"
#include "qmr/limits/LimitsThread.h"
#include "qmr/limits/TaskProgress.h"
#include "qmr/limits/WidenEmptyRange.h"

namespace qmr {

namespace {

// Start values for a search: a minimum begins at the largest double and a maximum at the lowest,
// so the first finite sample replaces both. A minimum above the maximum thus means that no finite
// value has been met.
constexpr double kScanLargest = std::numeric_limits<double>::max();
constexpr double kScanLowest = std::numeric_limits<double>::lowest();

// The overview aims at this many entries at least.
constexpr uint64_t kOverviewEntries = 1024;

// A sample's value by its tag: double, float in the low four bytes, else a
// 64-bit integer signed when the tag's top bit is set.
double scanSampleValue(const FlaggedSample& sample) noexcept
{
    const uint8_t tag = sample.typeCode();
    const uint64_t payload = sample.payload();
    if (tag == zarncom::ScalarValue::kDouble)
        return std::bit_cast<double>(payload);
    if (tag == zarncom::ScalarValue::kFloat)
        return double(std::bit_cast<float>(uint32_t(payload)));
    if ((tag & 0x80) != 0)
        return double(int64_t(payload));
    // Integers beyond 2^53 are rounded to the nearest double here, as in the signed case.
    return double(payload);
}

// Infinities are no range bound; NaN fails both tests.
void widenScanBounds(double v, double& minimum, double& maximum) noexcept
{
    // Two independent tests rather than an else branch, since the first finite value has to set
    // both bounds.
    if (v < minimum && v >= kScanLowest)
        minimum = v;
    if (v > maximum && v <= kScanLargest)
        maximum = v;
}

// The largest bucket size of 256 down to 8 samples that still gives at least
// kOverviewEntries buckets; 0 when even 8 gives fewer.
uint64_t overviewBucketSize(uint64_t count) noexcept
{
    // For 100000 samples, 256 gives 391 buckets, 128 gives 782 and 64 gives 1563, so 64 is chosen.
    // Below 8184 samples even 8 is too coarse and the result is 0.
    uint64_t size = 256;
    while (count / size + 1 < kOverviewEntries) {
        if (size < 16)
            return 0;
        size /= 2;
    }
    return size;
}

EnvelopeEntry overviewEntry(double minimum, double maximum) noexcept
{
    EnvelopeEntry entry;
    // A bucket without a finite value yields the default entry.
    if (minimum > maximum)
        return entry;
    const double half = (maximum - minimum) * 0.5;
    entry.centre = float(half + minimum);
    entry.halfWidth = float(half);
    // A spread too narrow for a float still has to draw as one.
    if (entry.halfWidth == 0.0f && minimum != maximum)
        entry.halfWidth = std::numeric_limits<float>::epsilon();
    return entry;
}

LogChannel::Range publishedRange(double minimum, double maximum, const ChannelCursor& cursor) noexcept
{
    // Raw bounds become channel values through gain and offset. A negative gain turns them round:
    // 0 to 10 with gain -2 and offset 1 gives 1 and -19, which the swap orders as -19 to 1.
    double a = minimum * cursor.gain() + cursor.offset();
    double b = maximum * cursor.gain() + cursor.offset();
    if (b < a)
        std::swap(a, b);
    widenEmptyRange(a, b);
    return LogChannel::Range{a, b};
}

void reportScanProgress(LimitThreadTask& task, uint64_t perMille)
{
    const int32_t p = int32_t(perMille);
    if (task.progressParent != nullptr) {
        const int32_t steps = std::max(task.progressSteps, 1);
        // A job that is one step of several covers only its share of the scale: step 1 of 4 at 500
        // per mille gives 250 + 125 = 375.
        task.progressPerMille = task.progressStep * 1000 / steps + p * 1000 / (steps * 1000);
        task.progressParent->rollUp(uint32_t(task.progressStep), uint32_t(steps), uint32_t(task.progressPerMille),
                                    uint32_t(steps) * 1000);
        return;
    }
    // Many blocks may fall within one per mille; leaving here spares them the handler's lock and a
    // needless change count.
    if (p == task.progressPerMille)
        return;
    task.progressPerMille = p;
    TaskProgressStep step;
    step.info = task.progress;
    step.setProgress(p / 1000.0);
}

void reportScanDone(LimitThreadTask& task)
{
    if (task.progressParent != nullptr) {
        reportScanProgress(task, 1000);
        return;
    }
    // Set without the comparison in reportScanProgress(), so the end is announced even if 1000 was
    // already reached.
    task.progressPerMille = 1000;
    TaskProgressStep step;
    step.info = task.progress;
    step.setProgress(1.0);
}

} // namespace

// The scan of the channel's samples; it ends early when keepRunning() turns
// false, when the job is cancelled or when the channel is detached.
void LimitsThread::calculate(LimitThreadTask& task)
{
    const LogChannel::Ptr channel = task.channel;
    // A channel its data source let go may outlive the source's state.
    if (!channel || channel->isDetached())
        return;
    const LogChannelInfo::Ptr info = channel->getInfo();
    if (!info)
        return;
    if (channel->isOutOfDate() && !channel->status().ready)
        return;

    const auto publishStatistics = [&](const LogChannel::Range& range, double mean, double deviation,
                                       int32_t decimals, bool final) {
        if (results_.statistics)
            results_.statistics(*channel, range, mean, deviation, decimals, final);
        else
            channel->setStatistics(range, mean, deviation, decimals, final);
    };
    const auto storeEnvelope = [&](ChannelEnvelope& envelope) {
        if (results_.envelope)
            results_.envelope(*channel, envelope);
        else
            channel->replaceEnvelope(envelope);
    };

    // The worker is reused from job to job, so the publishing interval has to start anew for this
    // one.
    lastPublish_ = now();
    ChannelCursor cursor(channel, info->hasFlag(ChannelSettings::kLimitsPriority) ? 1024 : 512);
    cursor.reset();
    double publishedMinimum = kScanLargest;
    double publishedMaximum = kScanLowest;
    const uint64_t count = cursor.count();
    // Also keeps the division by count in the progress report valid. Nothing is published for an
    // empty channel.
    if (count == 0)
        return;

    LimitsStatistics& statistics = task.statistics;
    const bool autoRange = info->hasFlag(ChannelSettings::kAutoRange);
    // Fixed limits are final at once. Mean and deviation are given as 0 because no sample is
    // evaluated for them.
    if (!autoRange)
        publishStatistics(publishedRange(info->minimum, info->maximum, cursor), 0.0, 0.0,
                          statistics.decimalPlaces(), true);

    const uint64_t bucketSize = overviewBucketSize(count);
    ChannelEnvelope envelope;
    envelope.samplesPerEntry = bucketSize;
    uint64_t buckets = 0;
    // Too few samples for an overview. With fixed limits there is then nothing left to scan, so
    // the envelope is stored without entries.
    if (bucketSize == 0) {
        if (!autoRange) {
            storeEnvelope(envelope);
            return;
        }
    } else {
        // The additional bucket takes the remainder: 100000 samples in buckets of 64 fill 1562 and
        // leave 32 for the last.
        buckets = count / bucketSize + 1;
        envelope.entries->openFile(buckets);
    }

    const auto publish = [&](double minimum, double maximum, bool final) {
        statistics.deviation = statistics.standardDeviation();
        publishStatistics(publishedRange(minimum, maximum, cursor), statistics.mean, statistics.deviation,
                          statistics.decimalPlaces(), final);
    };

    statistics.resetMoments();
    double minimum = kScanLargest;
    double maximum = kScanLowest;
    double bucketMinimum = kScanLargest;
    double bucketMaximum = kScanLowest;
    uint64_t bucketFill = 0;
    uint64_t bucketIndex = 0;
    bool first = true;

    // The stop conditions are tested once per block, so a cancelled scan still finishes the block
    // it is in. Returning here discards the unfinished envelope.
    for (bool more = cursor.isValid(); more;) {
        if (!keepRunning() || isCancelled() || channel->isDetached())
            return;
        const RawSampleBlock& block = cursor.blockA();
        const FlaggedSample* samples = block.valuesData();
        // Never reads past the values actually held, whatever count the block states; a block
        // without data contributes no samples.
        const uint64_t n = samples != nullptr ? std::min<uint64_t>(block.count, block.values.size()) : 0;
        if (autoRange) {
            for (uint64_t i = 0; i < n; ++i) {
                const double v = scanSampleValue(samples[i]);
                widenScanBounds(v, minimum, maximum);
                // A single NaN would spoil a running sum for good, so it stays out of the moments;
                // feedDecimals() still receives it.
                if (!std::isnan(v))
                    statistics.add(v);
                statistics.feedDecimals(v);
            }
        }
        if (buckets != 0) {
            // The fill level carries over between blocks, so a bucket may span several of them.
            // NaN samples count towards it too, which keeps entry positions aligned with sample
            // positions.
            for (uint64_t i = 0; i < n; ++i) {
                widenScanBounds(scanSampleValue(samples[i]), bucketMinimum, bucketMaximum);
                if (++bucketFill == bucketSize) {
                    envelope.entries->put(bucketIndex++, overviewEntry(bucketMinimum, bucketMaximum));
                    bucketFill = 0;
                    bucketMinimum = kScanLargest;
                    bucketMaximum = kScanLowest;
                }
            }
        }
        // Taken before the cursor moves on, because block refers to the cursor's current block.
        const uint64_t end = block.start + block.count;
        more = cursor.nextBlock();

        // The cap keeps a last block that reaches past the count at 1000 per mille.
        reportScanProgress(task, std::min<uint64_t>(end, count) * 1000 / count);

        if (autoRange && (minimum != publishedMinimum || maximum != publishedMaximum)) {
            if (channel->isDetached() || channel->isOutOfDate())
                return;
            // The first change shows at once; later ones at most every 6 s.
            if (first || (now() - lastPublish_) / 1000000 > 6) {
                // Elapsed time is cut to whole seconds, so 6.9 s counts as 6 and does not pass; 7
                // s does.
                first = false;
                // Remembered only when published, so a change held back by the interval still
                // differs at later blocks and goes out once the time is up.
                publishedMinimum = minimum;
                publishedMaximum = maximum;
                publish(minimum, maximum, false);
                lastPublish_ = now();
            }
        }
    }

    // The last bucket is written here because the loop stores only full ones.
    if (buckets != 0)
        envelope.entries->put(bucketIndex, overviewEntry(bucketMinimum, bucketMaximum));
    if (!isCancelled() && !channel->isDetached()) {
        if (autoRange)
            publish(minimum, maximum, true);
        // The statistics above are published regardless, but an overview of a channel that has
        // gone out of date is not stored.
        if (!channel->isOutOfDate())
            storeEnvelope(envelope);
    }
    reportScanDone(task);
}

} // namespace qmr
