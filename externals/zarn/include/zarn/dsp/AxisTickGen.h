#pragma once
// Ticks of a linear, logarithmic or time axis over a length in pixels: a nice
// major step with minor subdivisions, the value and pixel of every tick,
// which major ticks carry labels so that labels keep apart, the number of
// decimals and the label texts. Text is measured through AxisTickGenMetrics,
// so the same generator serves charts (their renderer) and plain fonts.

#include <memory>

#include "zarn/base/String.h"

namespace zarn {

struct AxisTextExtent {
    int width = 0;
    int height = 0;
};

class AxisTickGenMetrics {
public:
    virtual ~AxisTickGenMetrics() = default;
    // Measuring happens between begin and end.
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual AxisTextExtent textExtent(const String& text) = 0;
};

struct AxisTick {
    int index = 0;
    bool isMinor = false;
    bool isLabelled = false;
    // From the axis start; for vertical axes from the bottom.
    int pixel = 0;
};

struct AxisTickGen {
    double minimum = 0.0;
    double maximum = 1.0;
    double minorStep = 1.0;
    // Value of tick 0.
    double firstValue = 0.0;
    double span = 1.0;
    double majorStep = 0.0;
    // Only every n-th major tick is labelled.
    int labelEvery = 1;
    int pixelLength = 1;
    // Index of the next tick of the iteration; tickCount is the last index
    // (-1: no ticks).
    int cursor = 0;
    int tickCount = -1;
    int lastPixel = 0;
    int minorPerMajor = 0;
    int majorCount = 0;
    int firstMajorIndex = 0;
    double logMin = 0.0;
    double logMax = 0.0;
    int decimals = 0;
    bool timeFormat = false;
    bool horizontal = true;
    bool rotatedLabels = false;
    bool autoPrecision = false;
    // Measures the labels, and "00" for the minimum spacing of major ticks.
    std::shared_ptr<AxisTickGenMetrics> metrics;
    // Minimum spacing of major ticks in pixels; 0 measures it.
    int spacingOverride = 0;
    int timeSpacingOverride = 0;
    int logarithmic = 0;
    double logLow = 0.0;
    double logSpan = 1.0;
    double lowEnd = 1.0;
    double highEnd = 10.0;
    // Whether the last recompute laid out a logarithmic scale: a logarithmic
    // axis whose range reaches 0 or below is laid out linearly.
    bool logScale = false;
    String labelBuffer;

    // Stores the settings and, for a non-zero length, recomputes. Set
    // autoPrecision and rotatedLabels before.
    void setup(double minimum, double maximum, int pixelLength, std::shared_ptr<AxisTickGenMetrics> metrics,
               bool timeFormat, bool horizontal, bool logarithmic);
    // An empty, inverted or non-finite range yields no ticks.
    void recompute();

    // Ticks 0 to tickCount in order; callers drop pixels beyond the axis.
    bool nextTick(AxisTick& tick);
    void resetIteration() { cursor = 0; }

    bool isMinor(int i) const;
    bool isLabelled(int i) const;
    double value(int i) const;
    int pixel(int i) const;
    String label(int i);
    String longestLabel();
    // Pixel of the value 0; -1 on a logarithmic scale.
    int zeroPixel() const;
    // The label's extent along the axis: its width on a horizontal axis, its
    // height on a vertical one, the other way round for rotated labels.
    int labelExtentAlongAxis(int i, AxisTickGenMetrics& metrics);

    // Nice steps: the step (sign kept) rounded to 1, 2, 5 or 10 times a power
    // of ten, and the minor intervals that go with it.
    static double niceStep(double step, int& minorPerMajor);
    // Time axes from 600 s on step in 1.5, 3, 6, 9 and 10 per decade.
    double niceTimeStep(double step, int& minorPerMajor) const;
    // Decimal places a value needs (up to 15); 9999 for zero.
    static int decimalPlaces(double value);

private:
    void setupLinear();
    void setupLogarithmic();
    void computeDecimals();
    void computeLabelEvery();
    int minimumSpacing();
    void formatLabel(double x, String& out) const;
    void clearTicks();
};

} // namespace zarn
