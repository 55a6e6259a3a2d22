#pragma once
// The sample rate of an stf output or record-table entry as three logger
// generations stored it: a code into a table of periods (VID_ABS_RATE), a
// period in microseconds with negative special kinds (VID_RATE_MICROSEC) and
// a period in the file's time tick (VID_RATE_64). Reads take the newest form
// stored; writes store the newest forms.

#include <cstdint>

#include "opalite5/op5.h"
#include "zarn/base/String.h"
#include "qmr/time/SampleRate.h"

namespace qmr::stf {

// The code VID_ABS_RATE stores for no rate.
inline constexpr uint8_t kNoAbsRate = 255;

// Codes 0 to 16 are fixed periods from 1 ms to 300 s; any other code is off.
SampleRate rateFromAbsCode(uint8_t code);
// The code of a fixed rate of a whole number of milliseconds from the table;
// kNoAbsRate when none fits. Milliseconds beyond 32 bits throw narrow_cast_error.
uint8_t absRateCode(const SampleRate& rate);

// Throws zarn::Exception "Unknown log rate %0" for a stored microsecond value below -3.
SampleRate readRate(OP5_ITEM item, const Rational& tick);
// Throws zarn::Exception for a kind the file cannot store (periodic, burst).
// VID_RATE_64 is kept only for fixed rates: a stored tick period would read
// back as a fixed rate.
void writeRate(OP5_ITEM item, const SampleRate& rate, const Rational& tick);
// A fixed period is stored in microseconds in 32 bits: one outside 0 to
// 2147.483647 s throws zarn::Exception naming the channel and the limit.
void requireStorableRate(const SampleRate& rate, const zarn::String& channel);

// The file's time tick of the main item: VID_RATE_64 / VID_RATE_DIVISOR_64,
// 1/1000 s when either is absent or not positive.
Rational readTimeBase(OP5_ITEM mainItem);
// Writes both values only when both are non-zero.
void writeTimeBase(OP5_ITEM mainItem, const Rational& tick);

} // namespace qmr::stf
