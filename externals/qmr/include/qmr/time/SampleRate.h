#pragma once
// qmr::SampleRate: how a channel is sampled, by a kind and a period in
// seconds, with its period in nanoseconds, exact comparisons and its texts.

#include <cstdint>

#include "qmr/time/Rational.h"
#include "zarn/base/String.h"

namespace qmr {

struct SampleRate {
    // Stored as one signed byte; read unsigned, the negative kinds are 251 to 255.
    enum Kind : int8_t {
        Off = 0,
        Fixed = 1,
        Variable = -1,
        Undefined = -2,
        Constant = -3,
        Periodic = -4,
        Burst = -5,
    };

    int8_t kind = Off;
    // Seconds per sample for the period-based kinds (fixed, periodic, burst); 1/1 otherwise.
    Rational period{1, 1};

    SampleRate() = default;
    // A rate made from its kind alone has the period 1/1.
    explicit SampleRate(int8_t rateKind) : kind(rateKind) {}
    SampleRate(int8_t rateKind, Rational ratePeriod) : kind(rateKind), period(ratePeriod) {}
    // A fixed rate of that period in seconds.
    explicit SampleRate(Rational ratePeriod) : kind(Fixed), period(ratePeriod) {}

    static SampleRate fromNanoseconds(int64_t period) { return SampleRate(Rational{period, 1000000000}); }
    static SampleRate fromMicroseconds(int32_t period) { return SampleRate(Rational{period, 1000000}); }
    static SampleRate fromMilliseconds(int32_t period) { return SampleRate(Rational{period, 1000}); }
    // What a channel cursor holds until its first read.
    static SampleRate notReadYet() { return SampleRate(Undefined); }

    // The period's numerator and its units per second.
    int64_t value() const noexcept { return period.numerator; }
    int64_t divisor() const noexcept { return period.denominator; }

    bool isPeriodBased() const noexcept { return kind == Fixed || kind == Periodic || kind == Burst; }

    // The period in whole nanoseconds (truncated) for the period-based kinds;
    // 0 for the others and for a period without a positive divisor. Products
    // beyond 64 bits wrap.
    int64_t periodNs() const noexcept;

    // Same kind and exactly the same period. Periods with different divisors
    // are compared exactly; a divisor not above 0 throws std::runtime_error
    // "gcd: x and y must be positive".
    bool equals(const SampleRate& other) const;
    // Period-based rates first, the shorter period first; then variable,
    // constant, off; the other kinds do not order among themselves.
    bool less(const SampleRate& other) const;
    static SampleRate min(const SampleRate& a, const SampleRate& b) { return a.less(b) ? a : b; }

    // "OFF", the period text, "Burst: " and the period text, "Constant",
    // "Undefined", "Variable", or "Invalid" for any other kind.
    zarn::String toText() const;
    // Samples per second of a fixed rate: 0 when off, -1 for every kind but
    // fixed. A fixed rate whose period is not above 0 throws std::domain_error.
    double frequencyHz() const;
};

// A period in seconds as the user reads it: "1.5 min", "2 s", "100 Hz",
// "1 KHz", "2 MHz", "1 GHz"; "0 Hz" for 0 and "Invalid Rate" for a negative
// period or one without a positive denominator.
zarn::String periodText(Rational period);

} // namespace qmr
