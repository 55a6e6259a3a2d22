/*
 * Designs FIR filter kernels by windowing a sinc, along with Gaussian and moving-average
 * smoothers. The other filters build on the low pass: the high pass inverts its spectrum, the band
 * stop adds a low and a high pass, and the band pass inverts the band stop. Frequencies are
 * fractions of the sample rate. FirKernel sizes its coefficients first, as the fir functions write
 * into the buffer they are given.
 */
#include "zarn/dsp/FirKernel.h"

#include <cmath>
#include <numbers>

namespace zarn {

namespace fir {

void sinc(double* h, size_t n, double fc)
{
    const double m = (static_cast<double>(n) - 1.0) / 2.0;
    for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) - m;
        // At x = 0 the quotient would be 0 / 0, so its limit 2 * fc stands in. Only an odd n has a
        // tap there: 5 taps centre on 2, 4 taps on 1.5.
        h[i] = x == 0.0 ? 2.0 * fc : std::sin(2.0 * std::numbers::pi * fc * x) / (std::numbers::pi * x);
    }
}

void blackman(double* w, size_t n)
{
    // One tap has no window shape; it passes unchanged.
    if (n == 1) {
        w[0] = 1.0;
        return;
    }
    const double span = static_cast<double>(n) - 1.0;
    for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i);
        w[i] = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * x / span) +
               0.08 * std::cos(4.0 * std::numbers::pi * x / span);
    }
}

void normalise(double* h, size_t n)
{
    double sum = 0.0;
    double magnitude = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sum += h[i];
        magnitude += std::fabs(h[i]);
    }
    // A kernel without DC gain (a low pass at 0, a band stop from 0) cannot be
    // scaled to unit sum: its sum is 0 or rounding noise, and dividing by it
    // would fill the kernel with NaN or values near 1e16.
    if (std::fabs(sum) <= 1e-9 * magnitude)
        return;
    for (size_t i = 0; i < n; ++i)
        h[i] /= sum;
}

void invertSpectrum(double* h, size_t n)
{
    if (n == 0)
        return;
    for (size_t i = 0; i < n; ++i)
        h[i] = -h[i];
    // A unit impulse minus the kernel passes what the kernel blocks: a sum of 1 becomes 0, so DC
    // is removed. For odd n this index is the centre tap.
    h[n / 2] += 1.0;
}

void lowPass(double* h, size_t n, double fc)
{
    if (n == 0)
        return;
    Array<double> window(n);
    sinc(h, n, fc);
    blackman(window.data(), n);
    for (size_t i = 0; i < n; ++i)
        h[i] *= window[i];
    normalise(h, n);
}

void highPass(double* h, size_t n, double fc)
{
    lowPass(h, n, fc);
    invertSpectrum(h, n);
}

void bandStop(double* h, size_t n, double f1, double f2)
{
    if (n == 0)
        return;
    Array<double> high(n);
    lowPass(h, n, f1);
    highPass(high.data(), n, f2);
    for (size_t i = 0; i < n; ++i)
        h[i] += high[i];
    normalise(h, n);
}

void bandPass(double* h, size_t n, double f1, double f2)
{
    if (n == 0)
        return;
    bandStop(h, n, f1, f2);
    for (size_t i = 0; i < n; ++i)
        h[i] = -h[i];
    h[(n - 1) / 2] += 1.0;
}

} // namespace fir

void FirKernel::setUp(double f1, double f2, size_t n)
{
    f1_ = f1;
    f2_ = f2;
    coefficients_.resize(n);
}

void FirKernel::designLowPass(double fc, size_t n)
{
    // A single cutoff is recorded as both corners.
    setUp(fc, fc, n);
    fir::lowPass(coefficients_.data(), n, fc);
}

void FirKernel::designHighPass(double fc, size_t n)
{
    setUp(fc, fc, n);
    fir::highPass(coefficients_.data(), n, fc);
}

void FirKernel::designBandStop(double f1, double f2, size_t n)
{
    setUp(f1, f2, n);
    fir::bandStop(coefficients_.data(), n, f1, f2);
}

void FirKernel::designBandPass(double f1, double f2, size_t n)
{
    setUp(f1, f2, n);
    fir::bandPass(coefficients_.data(), n, f1, f2);
}

void FirKernel::designGaussian(size_t n)
{
    setUp(0.0, 0.0, n);
    const size_t half = n / 2;
    // The ends of the kernel lie about three sigma out: n = 7 gives half 3 and sigma 1, so the
    // first tap is exp(-4.5) before scaling.
    const double sigma = static_cast<double>(half) / 3.0;
    // Below two taps sigma is 0; a huge scale leaves the single centre tap.
    const double scale = sigma == 0.0 ? 4503599627370496.0 : 1.0 / sigma;
    for (size_t k = 0; k < n; ++k) {
        const double d = (static_cast<double>(k) - static_cast<double>(half)) * scale;
        coefficients_[k] = std::exp(-0.5 * d * d);
    }
    fir::normalise(coefficients_.data(), n);
}

void FirKernel::designMovingAverage(size_t n)
{
    setUp(0.0, 0.0, n);
    for (size_t k = 0; k < n; ++k)
        coefficients_[k] = 1.0 / static_cast<double>(n);
}

} // namespace zarn
