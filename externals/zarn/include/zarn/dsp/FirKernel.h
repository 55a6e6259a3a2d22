#pragma once
// Coefficients of finite-impulse-response filters: windowed-sinc low-pass,
// high-pass, band-stop and band-pass kernels, a Gaussian and a moving average.
// Frequencies are fractions of the sample rate (0 to 0.5); N is the tap count.

#include <cstddef>

#include "zarn/base/Array.h"

namespace zarn {

namespace fir {

// Building blocks over the first N coefficients.
void sinc(double* h, size_t n, double fc);
void blackman(double* w, size_t n);
// Scales to unit sum; a kernel whose sum is 0, or only rounding noise beside
// its coefficients, has no DC gain to scale and stays as it is.
void normalise(double* h, size_t n);
void invertSpectrum(double* h, size_t n);

void lowPass(double* h, size_t n, double fc);
void highPass(double* h, size_t n, double fc);
void bandStop(double* h, size_t n, double f1, double f2);
void bandPass(double* h, size_t n, double f1, double f2);

} // namespace fir

class FirKernel {
public:
    void designLowPass(double fc, size_t n);
    void designHighPass(double fc, size_t n);
    void designBandStop(double f1, double f2, size_t n);
    void designBandPass(double f1, double f2, size_t n);
    void designGaussian(size_t n);
    void designMovingAverage(size_t n);

    double frequency1() const noexcept { return f1_; }
    double frequency2() const noexcept { return f2_; }
    const Array<double>& coefficients() const noexcept { return coefficients_; }
    size_t size() const noexcept { return coefficients_.size(); }

private:
    void setUp(double f1, double f2, size_t n);

    double f1_ = 0.0;
    double f2_ = 0.0;
    Array<double> coefficients_;
};

} // namespace zarn
