/*
 * Lays out the ticks of an axis and formats their labels. setup stores the range and pixel length,
 * then recompute picks a linear or logarithmic scheme, works out the decimals, and last decides
 * how many majors go between labels; the order matters because label widths depend on the
 * decimals. Ticks are known by index alone: value, pixel and major or minor status are all derived
 * from it. nextTick walks a shared cursor that clearTicks rewinds.
 */
#include "zarn/dsp/AxisTickGen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace zarn {

namespace {

// More ticks than this come only from ranges too narrow for their
// magnitude; such an axis gets none rather than a long walk.
constexpr double kMaxTicks = 100000.0;
constexpr int kNoValue = 9999;

// Truncation that saturates: values from outside ranges never reach an
// undefined float-to-int conversion.
int truncToInt(double v)
{
    // NaN compares false with both limits below, so it needs its own test.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

double scaleByPowerOfTen(double v, int exponent)
{
    // Dividing by a positive power keeps small steps closer to their decimal form: 2 with exponent
    // -1 becomes 2 / 10 = 0.2.
    return exponent >= 0 ? v * std::pow(10.0, exponent) : v / std::pow(10.0, -exponent);
}

// |x| brought into [1, 10]; exponent is the power of ten taken out.
double normalise(double x, int& exponent)
{
    double a = std::fabs(x);
    // Zero is replaced by 1 so that the second loop can end; an infinite x would never leave the
    // first, so climbLadder rules it out beforehand. 250 becomes 2.5 with exponent 2, while 10
    // stays 10 with exponent 0.
    if (a == 0.0)
        a = 1.0;
    exponent = 0;
    while (a > 10.0) {
        a /= 10.0;
        ++exponent;
    }
    while (a < 1.0) {
        a *= 10.0;
        --exponent;
    }
    return a;
}

// Pairs begin with end on every way out of a scope, including the early return in
// computeLabelEvery; copying is barred so that end runs once.
struct MetricsSession {
    explicit MetricsSession(AxisTickGenMetrics& m) : metrics(m) { metrics.begin(); }
    ~MetricsSession() { metrics.end(); }
    MetricsSession(const MetricsSession&) = delete;
    MetricsSession& operator=(const MetricsSession&) = delete;
    AxisTickGenMetrics& metrics;
};

} // namespace

void AxisTickGen::setup(double minimumValue, double maximumValue, int length,
                        std::shared_ptr<AxisTickGenMetrics> textMetrics, bool time, bool isHorizontal, bool log)
{
    minimum = minimumValue;
    maximum = maximumValue;
    pixelLength = length;
    metrics = std::move(textMetrics);
    timeFormat = time;
    horizontal = isHorizontal;
    logarithmic = log ? 1 : 0;
    if (pixelLength != 0)
        recompute();
}

void AxisTickGen::clearTicks()
{
    cursor = 0;
    // The walk in nextTick includes tickCount itself, so an axis without ticks needs -1; 0 would
    // still hand out one.
    tickCount = -1;
    logScale = false;
}

void AxisTickGen::recompute()
{
    // Cleared first, so that a refused range leaves no ticks from the previous layout.
    clearTicks();
    span = maximum - minimum;
    // The negated comparison refuses a NaN span as well as a zero or reversed one.
    if (!(span > 0.0) || !std::isfinite(span))
        return;
    // Logarithms of 0 or below have no scale, nor do ends too close for
    // their logarithms to differ: such an axis is laid out linearly.
    logScale = logarithmic != 0 && minimum > 0.0 && maximum > 0.0 && std::log10(maximum) > std::log10(minimum);
    if (logScale)
        setupLogarithmic();
    else
        setupLinear();
    // setupLinear leaves tickCount at -1 when it turns a range down.
    if (tickCount < 0)
        return;
    computeDecimals();
    computeLabelEvery();
}

int AxisTickGen::minimumSpacing()
{
    const int override = timeFormat ? timeSpacingOverride : spacingOverride;
    // An override replaces the measured spacing altogether, including the 40 pixel minimum.
    if (override != 0)
        return override;
    int digits = 0;
    if (metrics) {
        MetricsSession session(*metrics);
        digits = metrics->textExtent(String(u"00")).width;
    }
    // The spacing is four widths of "00" for numbers and six for times: a width of 14 gives 56 or
    // 84 pixels. Without metrics the width counts as 0 and the minimum of 40 applies. The product
    // is formed in long long so that it cannot overflow before the clamp.
    const long long k = timeFormat ? 12 : 8;
    return static_cast<int>(std::clamp(k * digits / 2, 40LL, static_cast<long long>(INT_MAX)));
}

namespace {

// One rung of a nice-step ladder: normalised steps above `above` become
// `step` with `minors` subdivisions; the last rung takes the rest.
struct NiceRung {
    double above;
    double step;
    int minors;
};

template <size_t N>
double climbLadder(double step, const NiceRung (&rungs)[N], int& minors)
{
    // Set before the early return, so the caller gets a usable count for a step that is not finite
    // too.
    minors = 1;
    if (!std::isfinite(step))
        return step;
    int exponent = 0;
    const double v = normalise(step, exponent);
    const NiceRung* rung = &rungs[N - 1];
    // Rungs run from the highest threshold down, so the first match decides. On the number ladder
    // 37 normalises to 3.7 with exponent 1, passes 2.0 but not 5.0, and becomes 50 with 5 minors.
    for (const NiceRung& r : rungs) {
        if (v > r.above) {
            rung = &r;
            break;
        }
    }
    minors = rung->minors;
    const double nice = scaleByPowerOfTen(rung->step, exponent);
    return step < 0.0 ? -nice : nice;
}

// The comparison with a threshold is strict, so a step already on a rung stays there: 5 remains 5,
// while 5.1 goes up to 10.
constexpr NiceRung kNumberLadder[] = {{5.0, 10.0, 10}, {2.0, 5.0, 5}, {1.0, 2.0, 2}, {0.0, 1.0, 1}};
// Steps that suit seconds and minutes: a raw step of 200 becomes 300, five minutes, divided into 3
// minors of 100.
constexpr NiceRung kTimeLadder[] = {{9.0, 10.0, 10}, {6.0, 9.0, 3}, {3.0, 6.0, 6}, {1.5, 3.0, 3}, {0.0, 1.5, 1}};

} // namespace

double AxisTickGen::niceStep(double step, int& minors) { return climbLadder(step, kNumberLadder, minors); }

double AxisTickGen::niceTimeStep(double step, int& minors) const
{
    // The plain ladder serves only while both the span and the start lie under ten minutes.
    if (std::max(span, minimum) < 600.0)
        return niceStep(step, minors);
    return climbLadder(step, kTimeLadder, minors);
}

void AxisTickGen::setupLinear()
{
    const int spacing = minimumSpacing();
    // For 0 to 100 over 500 pixels with a spacing of 56, n is 8 and the raw step 12.5; the ladder
    // makes that 20 with 2 minors, so minorStep is 10 and count 11.
    const int n = std::clamp(pixelLength / spacing, 1, 100);
    int minors = 1;
    const double raw = span / n;
    majorStep = timeFormat ? niceTimeStep(raw, minors) : niceStep(raw, minors);
    minorPerMajor = minors == 0 ? 1 : minors;
    minorStep = majorStep / minorPerMajor;
    const double count = std::ceil(span / minorStep) + 1.0;
    const double first = std::ceil(minimum / majorStep) * majorStep;
    // Checked before count is cast to int. The negated test also stops a step that is NaN or has
    // underflowed to 0, and returning here keeps tickCount at -1.
    if (!(minorStep > 0.0) || !std::isfinite(count) || count > kMaxTicks || !std::isfinite(first))
        return;
    majorCount = truncToInt(span / majorStep);
    tickCount = static_cast<int>(count);
    // Distance from the minimum to the first major, in minor steps. For 3 to 103 with steps of 20
    // and 10, first is 20 and offset 1.7, so firstMajorIndex becomes 1 and firstValue 10: index 0
    // is a minor at 10, index 1 the major at 20.
    const double offset = (first - minimum) / minorStep;
    // Where the step is lost in the minimum's rounding, the minimum itself
    // starts the majors.
    if (first == minimum || !(offset > 0.0 && offset < minorPerMajor)) {
        firstMajorIndex = 0;
        firstValue = minimum;
        return;
    }
    // A tiny epsilon keeps a quotient such as 2.9999999 from losing a minor tick.
    firstMajorIndex = std::min(static_cast<int>(std::floor(offset + 1e-9)), minorPerMajor - 1);
    firstValue = first - firstMajorIndex * minorStep;
}

void AxisTickGen::setupLogarithmic()
{
    // Ten ticks span a factor of ten. Counting starts at index 10, which stands for the minimum
    // itself, so index 20 is ten times the minimum.
    minorPerMajor = 10;
    lowEnd = std::min(minimum, maximum);
    highEnd = std::max(minimum, maximum);
    logLow = std::log10(lowEnd);
    logSpan = std::log10(highEnd) - logLow;
    logMin = std::log10(minimum);
    logMax = std::log10(maximum);
    // Distance between the outermost powers of ten inside the range. 1 to 1000 gives 3 and a
    // tickCount of 51, though index 40 is already 1000, so indices can run past the maximum. 2 to
    // 5 gives -1, which still leaves a tickCount of 11.
    const int g = std::min(100, truncToInt(std::floor(logMax) - std::ceil(logMin)));
    majorCount = g;
    firstMajorIndex = 10;
    minorStep = 1.0;
    majorStep = 1.0;
    tickCount = 10 * (g + 2) + 1;
}

bool AxisTickGen::isMinor(int i) const
{
    // With firstMajorIndex 1 and minorPerMajor 2 the majors are 1, 3, 5 and so on. The zero test
    // guards the remainder; every tick from firstMajorIndex on is then a major.
    return i < firstMajorIndex || (minorPerMajor != 0 && (i - firstMajorIndex) % minorPerMajor != 0);
}

bool AxisTickGen::isLabelled(int i) const
{
    if (isMinor(i))
        return false;
    // Counts majors, not ticks: with labelEvery 3 the labels go to majors 0, 3 and 6, so the first
    // major keeps its label.
    const int major = minorPerMajor != 0 ? (i - firstMajorIndex) / minorPerMajor : i - firstMajorIndex;
    return labelEvery <= 1 || major % labelEvery == 0;
}

double AxisTickGen::value(int i) const
{
    // Computed from the index rather than by adding steps up, so rounding errors do not grow along
    // the axis.
    if (!logScale)
        return i * minorStep + firstValue;
    // Before the first decade the scheme defines no value.
    if (i < firstMajorIndex)
        return std::nan("");
    const int j = i - firstMajorIndex;
    // The integer division holds c at the start of its decade, while r crosses it in ten equal
    // linear steps. With a minimum of 1, j = 12 gives c = 10 and 10 + 90 * 2 / 10 = 28.
    const double c = std::pow(10.0, j / 10 + logMin);
    const int r = j % 10;
    return r == 0 ? c : c + (10.0 * c - c) * r / 10.0;
}

int AxisTickGen::pixel(int i) const
{
    // The position is the share of logSpan covered: on an axis from 1 to 100 over 200 pixels, 10
    // falls at 100.
    if (logScale)
        return truncToInt((std::log10(value(i)) - logLow) / logSpan * pixelLength);
    return truncToInt((i * minorStep + firstValue - minimum) / span * pixelLength);
}

bool AxisTickGen::nextTick(AxisTick& tick)
{
    while (cursor <= tickCount) {
        const int i = cursor++;
        // These indices have a NaN value, which pixel would turn into 0, so they are passed over
        // instead of piling up at the start of the axis.
        if (logScale && i < firstMajorIndex)
            continue;
        tick.index = i;
        tick.isMinor = isMinor(i);
        tick.isLabelled = isLabelled(i);
        tick.pixel = pixel(i);
        lastPixel = tick.pixel;
        return true;
    }
    return false;
}

int AxisTickGen::zeroPixel() const
{
    // Zero has no logarithm, hence no place on such an axis.
    if (logScale)
        return -1;
    if (pixelLength == 0)
        return 0;
    // For -50 to 150 over 400 pixels this is 0.5, which puts zero at pixel 100. When the range
    // does not contain zero the result lies outside the axis.
    const double perPixel = span / pixelLength;
    // A span too small to divide by the length underflows to 0.
    return truncToInt(perPixel != 0.0 ? -minimum / perPixel : -minimum / span * pixelLength);
}

int AxisTickGen::decimalPlaces(double x)
{
    // Zero says nothing about precision. It returns the same number computeDecimals starts from,
    // so it never counts as the lowest.
    if (x == 0.0)
        return kNoValue;
    double r = std::fabs(x - std::round(x));
    if (r <= 1e-7)
        return 0;
    int places = 0;
    // Shifts the fraction one digit at a time until it is whole within the tolerance: 0.25 goes to
    // 2.5, then 25, and gives 2. The tolerance absorbs binary rounding, and the limit of 15 ends
    // the search for values such as 1/3.
    while (places < 15) {
        r *= 10.0;
        ++places;
        if (std::fabs(r - std::round(r)) <= 1e-7)
            break;
    }
    return places;
}

void AxisTickGen::computeDecimals()
{
    if (timeFormat || !autoPrecision) {
        // The leading digit of the fraction sets the decimals: a step of 0.05 has a logarithm of
        // about -1.3, which floors to -2 and gives 2. A whole step gives 0. Logarithmic axes use
        // the power of ten nearest the minimum instead.
        const double f = logScale ? std::pow(10.0, std::round(logMin)) : majorStep - std::trunc(majorStep);
        const double a = std::fabs(f);
        decimals = a > 0.0 && a < 1.0 ? -static_cast<int>(std::floor(std::log10(a))) : 0;
        return;
    }
    int lowest = kNoValue;
    int lowestCount = 0;
    int second = kNoValue;
    const int step = std::max(1, minorPerMajor);
    for (int i = firstMajorIndex; i < tickCount; i += step) {
        const int d = decimalPlaces(value(i));
        if (d < lowest) {
            lowest = d;
            lowestCount = 1;
        } else if (d == lowest) {
            ++lowestCount;
        }
        if (d == lowest)
            second = d;
        else if (d > lowest && d < second)
            second = d;
    }
    // Majors of 0, 0.5 and 1 have the lowest count 0 just once, so one decimal is shown. If no
    // major other than zero was seen, -1 makes formatLabel use its general notation.
    if (second == kNoValue)
        decimals = lowest == kNoValue ? -1 : lowest;
    else
        decimals = lowestCount > 2 ? second : lowest + 1;
}

int AxisTickGen::labelExtentAlongAxis(int i, AxisTickGenMetrics& textMetrics)
{
    const AxisTextExtent extent = textMetrics.textExtent(label(i));
    // Width runs along a horizontal axis with upright labels and along a vertical one with rotated
    // labels; in the other two cases it is the height.
    return horizontal != rotatedLabels ? extent.width : extent.height;
}

void AxisTickGen::computeLabelEvery()
{
    labelEvery = 1;
    if (!metrics)
        return;
    // Positions and extents are gathered once, so the search below measures no text.
    MetricsSession session(*metrics);
    std::vector<int> pixels;
    std::vector<int> extents;
    const int step = std::max(1, minorPerMajor);
    for (int i = firstMajorIndex; i < tickCount; i += step) {
        pixels.push_back(pixel(i));
        extents.push_back(labelExtentAlongAxis(i, *metrics));
    }
    const int count = static_cast<int>(pixels.size());
    // Looks for the smallest skip that leaves 5 pixels between labels. With majors at 0, 30, 60
    // and 90 and extents of 28, a skip of 1 fails because 30 < 33, and 2 works because 60 is clear
    // of 33. With no majors the loop is not entered, so pixels[0] exists whenever it is read.
    for (int every = 1; every < count; ++every) {
        bool collides = false;
        long long end = static_cast<long long>(pixels[0]) + extents[0];
        for (int m = every; m < count; m += every) {
            if (pixels[static_cast<size_t>(m)] < end + 5) {
                collides = true;
                break;
            }
            end = static_cast<long long>(pixels[static_cast<size_t>(m)]) + extents[static_cast<size_t>(m)];
        }
        if (!collides) {
            labelEvery = every;
            return;
        }
    }
    // Only the first major tick keeps its label.
    labelEvery = std::max(1, count);
}

void AxisTickGen::formatLabel(double x, String& out) const
{
    out.clear();
    if (timeFormat) {
        // A negative time reads as the same time with a sign.
        if (x < 0.0) {
            out.push_back(u'-');
            x = -x;
        }
        double minutes = 0.0;
        // With 0 decimals 3725 reads 1h02:05. Exactly 3600 is not above the limit and reads 60:00.
        if (x > 3600.0) {
            const double hours = std::trunc(x / 3600.0);
            out += String::number(static_cast<long long>(hours));
            out += u"h";
            x -= 3600.0 * hours;
            minutes = std::trunc(x / 60.0);
            out += padStringWith(String::number(static_cast<long long>(minutes)), 2, u'0');
        } else {
            minutes = std::trunc(x / 60.0);
            out += String::number(static_cast<long long>(minutes));
        }
        x -= 60.0 * minutes;
        String seconds;
        String::formatDouble(x, 'f', decimals, seconds);
        out += x < 10.0 ? u":0" : u":";
        out += seconds;
        return;
    }
    if (autoPrecision && decimals >= 0) {
        String full;
        String::formatDouble(x, 'f', -1, full);
        const size_t point = full.find_first_of(u".,");
        // A value that needs more digits than the axis shows gets an empty label rather than a
        // rounded, misleading one: a full text of 0.25 with decimals at 1 is left out.
        if (point != String::npos && full.size() - point - 1 > static_cast<size_t>(decimals))
            return;
        String::formatDouble(x, 'f', decimals, out);
        return;
    }
    String::formatDouble(x, 'g', 6, out);
}

String AxisTickGen::label(int i)
{
    formatLabel(value(i), labelBuffer);
    return labelBuffer;
}

String AxisTickGen::longestLabel()
{
    String longest;
    const int step = std::max(1, minorPerMajor);
    for (int i = firstMajorIndex; i < tickCount; i += step) {
        String text = label(i);
        // Length counts characters, not pixels, and the first of equally long labels is kept.
        if (text.size() > longest.size())
            longest = std::move(text);
    }
    return longest;
}

} // namespace zarn
