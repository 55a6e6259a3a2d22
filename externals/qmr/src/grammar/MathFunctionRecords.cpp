/*
 * Describes the functions of the maths language as a constant array of records and turns it into
 * MathFunction objects on request. The data flows one way: the build step walks the array from top
 * to bottom and appends one object for each record to the caller's list. The records hold
 * descriptions and no evaluation code, so a new row makes a function known by name without making
 * it computable. A record's place in the array becomes its index in the list when the list starts
 * empty.
 */
#include "qmr/grammar/MathFunctionTable.h"

#include <iterator>

namespace qmr {
namespace {

// One row stands for one pair of name and argument count, so a function that can be called in
// several ways has several rows: "mask" has one row for 1 argument and one for 2. No such pair
// occurs twice in the array, but names do, so a name alone does not identify a row. The struct
// stays a plain aggregate of pointers and integers so that the array can be constexpr and needs no
// work at start-up.
struct FunctionRecord {
    // Points to a string literal, which lives as long as the program. "log" and "log10" are
    // separate rows although their help describes the same result, so a change to one has to be
    // repeated in the other.
    const char16_t* name;
    // The exact number of arguments, or -1 for a function that takes a varying number, as "max",
    // "min", "avg" and "avg_nonzero" do. The parser counts arguments as uint32_t, and -1 converted
    // to that type is 4294967295, so the marker has to be tested before the two are compared. The
    // row for "layer" says 1, since the expression after the closing bracket is not counted as an
    // argument.
    int32_t argumentCount;
    // Text for the reader, with optional arguments in square brackets. Nothing compares it with
    // argumentCount, so the two have to be changed together: "filter_lp(expr, hz, taps)" belongs
    // to the row with 3, "filter_lp(expr, hz)" to the row with 2.
    const char16_t* signature;
    // A set of bits combined with |, made from the constants below. It is 0 where the result
    // follows from the arguments of the current sample, as with the trigonometric functions. The
    // two GPS functions show the difference: "gps_haversine_metres" gets both positions as
    // arguments and has 0, while "gps_haversine_delta" compares with the previous sample and has
    // the sequential flag.
    uint32_t flags;
    // Long texts are written as adjacent literals, which the compiler joins without adding
    // anything between them. A blank between two words therefore has to stand inside one of the
    // pieces, at the end of the first as these rows do it. A line break in the shown text needs an
    // explicit \n, as in the four lines of "can_decode_le".
    const char16_t* help;
};

// For functions that read the time, index, count or rate of the samples without looking at the
// values of neighbouring ones, such as "seconds" or "sample_pos". The forms that take a channel,
// such as "rate_hz(channel)", carry the same flag as those without arguments.
constexpr uint32_t kTimeBase = MathFunction::TimeBase;
// For functions whose result at one sample depends on other samples too: "integrate" carries a
// running total, "prev" looks one sample back and "at_sample" reads an arbitrary one. Such a
// function can't be worked out from the current sample's arguments alone. "integrate" works in
// seconds, yet this constant does not name TimeBase, so a test for TimeBase does not stand for
// every function that depends on time.
constexpr uint32_t kSequential = MathFunction::Sequential;
// For functions that need the laps but no distance: "lap", "is_lap_start" and the start, end,
// elapsed and duration times. "layer_seconds" has it as well, although its help speaks of layers
// and not of laps.
constexpr uint32_t kLapTime = MathFunction::TimeBase | MathFunction::Laps;
// Not the same as MathFunction::Distance, as it adds TimeBase. Both constants here that name
// Distance name TimeBase with it. "metres_abs" is the one row that uses this value, since it reads
// a distance without reference to a lap.
constexpr uint32_t kDistance = MathFunction::TimeBase | MathFunction::Distance;
// The union of kLapTime and kDistance, for distances measured from or at the bounds of a lap or
// layer: "lap_metres" needs the distance now, the distance at the lap's start, and the lap itself
// to know which start applies.
constexpr uint32_t kLapDistance = MathFunction::TimeBase | MathFunction::Laps | MathFunction::Distance;
// Used by "integrate_lap" alone, which keeps a running total like "integrate" but restarts it at
// every lap and so needs the laps as well. With the plain sequential flag its need for laps would
// not show in the flags.
constexpr uint32_t kSequentialLaps = MathFunction::Sequential | MathFunction::Laps;
// Carried by the rows whose names begin with "filter_". They read neighbouring samples, so the
// sequential bit is included and a test for it finds them too. The flag does not by itself mean
// fixed rate data: the help states that limit for the low pass, high pass, band stop and band pass
// rows, but not for the gaussian and averaging ones. "declick" is sequential without being marked
// as a filter.
constexpr uint32_t kFilter = MathFunction::Sequential | MathFunction::Filter;

// A macro and not a constant, because adjacent literals are joined at compile time and a pointer
// could not be appended to one. It opens with a line break, so the note starts on its own line
// after the row's text. The "integrate" family and both "derivative" rows end with it, while
// "delta" does not. The name is undefined again after the array to keep it out of later code.
#define QMR_NOT_RESAMPLED u"\nChannel interpolation settings do not affect the result unless the channels read are resampled."

// The order is the order of the pickers and of lookups.
constexpr FunctionRecord kRecords[] = {
    {u"abs", 1, u"abs(x)", 0, u"Returns the absolute value of 'x', |x|."},
    {u"sin", 1, u"sin(x)", 0, u"Returns the sine of 'x' (radians)."},
    {u"cos", 1, u"cos(x)", 0, u"Returns the cosine of 'x' (radians)."},
    {u"tan", 1, u"tan(x)", 0, u"Returns the tangent of 'x' (radians)."},
    {u"asin", 1, u"asin(x)", 0, u"Returns the arc sine of 'x', in radians."},
    {u"acos", 1, u"acos(x)", 0, u"Returns the arc cosine of 'x', in radians."},
    {u"atan", 1, u"atan(x)", 0, u"Returns the arc tangent of 'x', in radians."},
    {u"atan2", 2, u"atan2(y, x)", 0,
     u"Returns the arc tangent of 'y'/'x', in radians, using the signs of both to find the quadrant."},
    {u"sinh", 1, u"sinh(x)", 0, u"Returns the hyperbolic sine of 'x'."},
    {u"cosh", 1, u"cosh(x)", 0, u"Returns the hyperbolic cosine of 'x'."},
    {u"tanh", 1, u"tanh(x)", 0, u"Returns the hyperbolic tangent of 'x'."},
    {u"asinh", 1, u"asinh(x)", 0, u"Returns the inverse hyperbolic sine of 'x'."},
    {u"acosh", 1, u"acosh(x)", 0, u"Returns the inverse hyperbolic cosine of 'x'.  'x' must be 1 or greater."},
    {u"atanh", 1, u"atanh(x)", 0, u"Returns the inverse hyperbolic tangent of 'x'.  'x' must lie between -1 and 1."},
    {u"pow", 2, u"pow(x, y)", 0, u"Returns 'x' raised to the power of 'y', the same as x ** y."},
    {u"exp", 1, u"exp(x)", 0, u"Returns e raised to the power of 'x'."},
    {u"ln", 1, u"ln(x)", 0, u"Returns the natural (base e) logarithm of 'x'."},
    {u"log", 1, u"log(x)", 0, u"Returns the common (base 10) logarithm of 'x'.  The same as log10(x)."},
    {u"log10", 1, u"log10(x)", 0, u"Returns the common (base 10) logarithm of 'x'."},
    {u"log2", 1, u"log2(x)", 0,
     u"Returns the binary (base 2) logarithm of the raw value of 'x'.  Gives the bit position of the most "
     u"significant bit that is set."},
    {u"floor", 1, u"floor(x)", 0, u"Returns 'x' rounded down to a whole number."},
    {u"ceil", 1, u"ceil(x)", 0, u"Returns 'x' rounded up to a whole number."},
    {u"frac", 1, u"frac(x)", 0, u"Returns the fractional part of 'x', with the sign of 'x'."},
    {u"sqr", 1, u"sqr(x)", 0, u"Returns the square of 'x', x * x."},
    {u"sqrt", 1, u"sqrt(x)", 0, u"Returns the square root of 'x'."},
    {u"int", 1, u"int(x)", 0, u"Converts 'x' to a signed integer.  Real values are truncated toward zero."},
    {u"uint", 1, u"uint(x)", 0, u"Converts 'x' to an unsigned integer.  Real values are truncated toward zero."},
    {u"bool", 1, u"bool(x)", 0, u"Converts 'x' to a boolean: 1 when 'x' is nonzero, otherwise 0."},
    {u"real", 1, u"real(x)", 0, u"Converts 'x' to a real (floating point) value."},
    {u"raw", 1, u"raw(x)", 0,
     u"Returns the raw value of 'x': the stored, unscaled integer sample of a channel.  Real values are "
     u"truncated to integers."},
    {u"round", 1, u"round(x)", 0, u"Returns 'x' rounded to the nearest whole number, halves away from zero."},
    {u"degtorad", 1, u"degtorad(x)", 0, u"Converts the angle 'x' from degrees to radians."},
    {u"radtodeg", 1, u"radtodeg(x)", 0, u"Converts the angle 'x' from radians to degrees."},
    {u"max", -1, u"max(x1 [, x2...,xN])", 0, u"Returns the largest of its arguments.  Returns 0 without arguments."},
    {u"min", -1, u"min(x1 [, x2...,xN])", 0, u"Returns the smallest of its arguments.  Returns 0 without arguments."},
    {u"sgn", 1, u"sgn(x)", 0, u"Returns the sign of 'x': -1 when negative, 1 when positive, otherwise 0."},
    {u"mod", 2, u"mod(x, y)", 0,
     u"Returns the remainder of 'x' divided by 'y', the same as x % y.  For real values this is the floating "
     u"point remainder: numerator minus quotient times denominator."},
    {u"mask", 1, u"mask(nbits)", 0, u"Returns a bit mask with the lowest 'nbits' bits set (1 to 32)."},
    {u"mask", 2, u"mask(nbits,shl)", 0,
     u"Returns a bit mask with the lowest 'nbits' bits set (1 to 32), shifted left by 'shl' bits within 32 bits."},
    {u"combine", 3, u"combine(msb,lsb,lsb_bits)", 0,
     u"Combines two raw values: the lowest 'lsb_bits' bits of 'lsb', with 'msb' shifted left by 'lsb_bits' "
     u"above them."},
    {u"combine8", 2, u"combine8(msb,lsb)", 0,
     u"Combines two raw values: the low 8 bits of 'lsb', with 'msb' shifted left by 8 above them."},
    {u"combine16", 2, u"combine16(msb,lsb)", 0,
     u"Combines two raw values: the low 16 bits of 'lsb', with 'msb' shifted left by 16 above them."},
    {u"combine16_float32", 2, u"combine16_float32(msb,lsb)", 0,
     u"Combines the low 16 bits of 'msb' and of 'lsb' into a 32 bit pattern and reads it as a 32 bit floating "
     u"point value."},
    {u"reinterpret_float32", 1, u"reinterpret_float32(value)", 0,
     u"Reads the low 32 bits of the raw 'value' as a 32 bit floating point value."},
    {u"reinterpret_float64", 1, u"reinterpret_float64(value)", 0,
     u"Reads the 64 bits of the raw 'value' as a 64 bit floating point value."},
    {u"reinterpret_int", 1, u"reinterpret_int(value)", 0, u"Reads the 64 bits of 'value' as a signed integer."},
    {u"reinterpret_uint", 1, u"reinterpret_uint(value)", 0, u"Reads the 64 bits of 'value' as an unsigned integer."},
    {u"complement", 2, u"complement(value,nbits)", 0,
     u"Reads the raw 'value' as an 'nbits' wide two's complement number and returns it sign extended."},
    {u"eswap16", 1, u"eswap16(value)", 0, u"Swaps the two low bytes of the raw 'value'."},
    {u"eswap32", 1, u"eswap32(value)", 0, u"Reverses the order of the four low bytes of the raw 'value'."},
    {u"eswap64", 1, u"eswap64(value)", 0, u"Reverses the order of the eight bytes of the raw 'value'."},
    {u"bitrev8", 1, u"bitrev8(value)", 0, u"Reverses the order of the low 8 bits of the raw 'value'."},
    {u"bitrev16", 1, u"bitrev16(value)", 0, u"Reverses the order of the low 16 bits of the raw 'value'."},
    {u"bitrev32", 1, u"bitrev32(value)", 0, u"Reverses the order of the low 32 bits of the raw 'value'."},
    {u"bitrev64", 1, u"bitrev64(value)", 0, u"Reverses the order of the 64 bits of the raw 'value'."},
    {u"invalid", 0, u"invalid()", 0, u"Returns an invalid value (NaN)."},
    {u"is_valid", 1, u"is_valid(expr)", 0, u"Returns 1 when 'expr' is a valid value, 0 when it is invalid (NaN)."},
    {u"can_decode_le", 7, u"can_decode_le(offset, nbits, w1, w2, w3, w4, words_bigendian)", 0,
     u"Decode little endian (Intel) CAN signal from CAN message 16bit words (w1...w4).\n"
     u"If 'words_bigendian' is nonzero then each word is byte swapped before decoding.\n"
     u"Some logger models deliver the words big endian, others let the setup choose the word order.\n"
     u"Results in a 64bit integer."},
    {u"can_decode_be", 7, u"can_decode_be(offset, nbits, w1, w2, w3, w4, words_bigendian)", 0,
     u"Decode big endian (Motorola) CAN signal from CAN message 16bit words (w1...w4).\n"
     u"If 'words_bigendian' is nonzero then each word is byte swapped before decoding.\n"
     u"Some logger models deliver the words big endian, others let the setup choose the word order.\n"
     u"Results in a 64bit integer."},
    {u"avg", -1, u"avg(value1 [,value2...,valueN])", 0,
     u"Returns the average of its arguments.  Returns 0 without arguments."},
    {u"avg_nonzero", -1, u"avg_nonzero(value1 [,value2...,valueN])", 0,
     u"Returns the average of those arguments that are not zero.  Returns 0 when all are zero."},
    {u"if", 3, u"if(x, true_expr, false_expr)", 0,
     u"Returns 'true_expr' where 'x' is nonzero, otherwise 'false_expr'.\n"
     u"Both expressions are always evaluated."},
    {u"usecs", 0, u"usecs()", kTimeBase, u"Returns the time of the current sample in microseconds."},
    {u"msecs", 0, u"msecs()", kTimeBase, u"Returns the time of the current sample in milliseconds."},
    {u"seconds", 0, u"seconds()", kTimeBase, u"Returns the time of the current sample in seconds."},
    {u"sample_pos", 0, u"sample_pos()", kTimeBase, u"Returns the index of the current sample, from 0."},
    {u"sample_count", 0, u"sample_count()", kTimeBase, u"Returns the number of samples of 'this' channel."},
    {u"sample_count", 1, u"sample_count(channel)", kTimeBase, u"Returns the number of samples of 'channel'."},
    {u"rate_hz", 0, u"rate_hz()", kTimeBase,
     u"Returns the sample rate of 'this' channel in Hz.  Returns -1 for variable rate data."},
    {u"rate_hz", 1, u"rate_hz(channel)", kTimeBase,
     u"Returns the sample rate of 'channel' in Hz.  Returns -1 for variable rate data."},
    {u"rate_seconds", 0, u"rate_seconds()", kTimeBase,
     u"Returns the sample period of 'this' channel in seconds.  Returns -1 for variable rate data."},
    {u"rate_seconds", 1, u"rate_seconds(channel)", kTimeBase,
     u"Returns the sample period of 'channel' in seconds.  Returns -1 for variable rate data."},
    {u"metres_abs", 0, u"metres_abs()", kDistance, u"Returns the distance at the current sample in metres."},
    {u"lap", 0, u"lap()", kLapTime,
     u"Returns the number of the lap at the current sample; 0 is the out lap.  Returns -1 when there are no laps."},
    {u"lap_start_seconds", 0, u"lap_start_seconds()", kLapTime,
     u"Returns the start time of the current lap in seconds."},
    {u"lap_end_seconds", 0, u"lap_end_seconds()", kLapTime, u"Returns the end time of the current lap in seconds."},
    {u"lap_seconds", 0, u"lap_seconds()", kLapTime,
     u"Returns the time since the start of the current lap in seconds."},
    {u"lap_start_metres", 0, u"lap_start_metres()", kLapDistance,
     u"Returns the distance at the start of the current lap in metres."},
    {u"lap_end_metres", 0, u"lap_end_metres()", kLapDistance,
     u"Returns the distance at the end of the current lap in metres."},
    {u"lap_metres", 0, u"lap_metres()", kLapDistance,
     u"Returns the distance since the start of the current lap in metres."},
    {u"layer_seconds", 0, u"layer_seconds()", kLapTime,
     u"Returns the time since the start of the current layer in seconds."},
    {u"layer_metres", 0, u"layer_metres()", kLapDistance,
     u"Returns the distance since the start of the current layer in metres."},
    {u"is_lap_start", 0, u"is_lap_start()", kLapTime,
     u"Returns 1 at the first sample of each lap, otherwise 0."},
    {u"lap_duration_seconds", 0, u"lap_duration_seconds()", kLapTime,
     u"Returns the duration of the current lap in seconds."},
    {u"lap_duration_seconds", 1, u"lap_duration_seconds(lap)", kLapTime,
     u"Returns the duration of lap number 'lap' in seconds; 0 is the out lap.  Invalid for a lap that does not "
     u"exist."},
    {u"integrate", 1, u"integrate(expr)", kSequential,
     u"Returns the integral of 'expr' over time in seconds, by the trapezoidal rule." QMR_NOT_RESAMPLED},
    {u"integrate", 2, u"integrate(expr, reset)", kSequential,
     u"Returns the integral of 'expr' over time in seconds, by the trapezoidal rule, restarting from zero where "
     u"'reset' is true." QMR_NOT_RESAMPLED},
    {u"integrate_lap", 1, u"integrate_lap(expr)", kSequentialLaps,
     u"Returns the integral of 'expr' over time in seconds, by the trapezoidal rule, restarting from zero at "
     u"every lap." QMR_NOT_RESAMPLED},
    {u"integrate_add", 1, u"integrate_add(expr)", kSequential,
     u"Returns the integral of 'expr' over time in seconds, by simple addition." QMR_NOT_RESAMPLED},
    {u"integrate_sum", 1, u"integrate_sum(expr)", kSequential,
     u"Returns the running sum of the samples of 'expr', without regard to time." QMR_NOT_RESAMPLED},
    {u"derivative", 1, u"derivative(expr)", kSequential,
     u"Returns the derivative of 'expr' over time in seconds, over a window of 2 samples." QMR_NOT_RESAMPLED},
    {u"derivative", 2, u"derivative(expr, window)", kSequential,
     u"Returns the derivative of 'expr' over time in seconds: the mean slope from 'window' samples before to "
     u"'window' samples after the current one.  0 gives the backward difference." QMR_NOT_RESAMPLED},
    {u"delta", 1, u"delta(expr)", kSequential,
     u"Returns the change of 'expr' since the previous sample."},
    {u"abs_delta", 1, u"abs_delta(expr)", kSequential,
     u"Returns the absolute change of 'expr' since the previous sample."},
    {u"declick", 3, u"declick(expr, threshold, max_width)", kSequential,
     u"Removes clicks from 'expr': runs of at most 'max_width' samples whose leading and trailing edges both "
     u"change faster than 'threshold'."},
    {u"declick_if", 2, u"declick_if(expr, condition)", kSequential,
     u"Interpolates 'expr' over the samples where 'condition' is true."},
    {u"prev", 1, u"prev(expr)", kSequential, u"Returns the value of 'expr' at the previous sample."},
    {u"prev", 0, u"prev()", kSequential, u"Returns the value of 'this' channel at the previous sample."},
    {u"at_sample", 2, u"at_sample(expr, sample)", kSequential,
     u"Returns the value of 'expr' at the sample with index 'sample'."},
    {u"at_seconds", 2, u"at_seconds(expr, seconds)", kSequential,
     u"Returns the value of 'expr' at the time 'seconds'."},
    {u"at_seconds_lerp", 2, u"at_seconds_lerp(expr, seconds)", kSequential,
     u"Returns the value of 'expr' at the time 'seconds', interpolated linearly between samples."},
    {u"filter_lp", 2, u"filter_lp(expr, hz)", kFilter,
     u"Low pass filter of 'expr' with cut-off frequency 'hz'.  Fixed rate data only."},
    {u"filter_lp", 3, u"filter_lp(expr, hz, taps)", kFilter,
     u"Low pass filter of 'expr' with cut-off frequency 'hz' and a kernel of 'taps' samples.  Fixed rate data "
     u"only."},
    {u"filter_hp", 2, u"filter_hp(expr, hz)", kFilter,
     u"High pass filter of 'expr' with cut-off frequency 'hz'.  Fixed rate data only."},
    {u"filter_hp", 3, u"filter_hp(expr, hz, taps)", kFilter,
     u"High pass filter of 'expr' with cut-off frequency 'hz' and a kernel of 'taps' samples.  Fixed rate data "
     u"only."},
    {u"filter_bs", 3, u"filter_bs(expr, a_hz, b_hz)", kFilter,
     u"Band stop filter of 'expr' between 'a_hz' and 'b_hz'.  Fixed rate data only."},
    {u"filter_bs", 4, u"filter_bs(expr, a_hz, b_hz, taps)", kFilter,
     u"Band stop filter of 'expr' between 'a_hz' and 'b_hz' with a kernel of 'taps' samples.  Fixed rate data "
     u"only."},
    {u"filter_bp", 3, u"filter_bp(expr, a_hz, b_hz)", kFilter,
     u"Band pass filter of 'expr' between 'a_hz' and 'b_hz'.  Fixed rate data only."},
    {u"filter_bp", 4, u"filter_bp(expr, a_hz, b_hz, taps)", kFilter,
     u"Band pass filter of 'expr' between 'a_hz' and 'b_hz' with a kernel of 'taps' samples.  Fixed rate data "
     u"only."},
    {u"filter_gaussian", 1, u"filter_gaussian(expr)", kFilter, u"Gaussian smoothing filter.  Defaults to 5 taps."},
    {u"filter_gaussian", 2, u"filter_gaussian(expr, taps)", kFilter,
     u"Gaussian smoothing filter over 'taps' samples."},
    {u"filter_avg", 1, u"filter_avg(expr)", kFilter, u"Averaging filter.  Defaults to 5 taps."},
    {u"filter_avg", 2, u"filter_avg(expr, taps)", kFilter, u"Averaging filter over 'taps' samples."},
    {u"gps_haversine_metres", 4, u"gps_haversine_metres(lon1, lat1, lon2, lat2)", 0,
     u"Returns the great circle distance in metres between two GPS positions given in radians."},
    {u"gps_haversine_delta", 3, u"gps_haversine_delta(lon, lat, limit)", kSequential,
     u"Returns the distance in metres travelled since the previous sample, from GPS positions in radians.  "
     u"Returns 0 where the distance is greater than 'limit'."},
    {u"noise", 1, u"noise(x)", 0,
     u"Returns pseudo-random noise between -1 and 1 for the integer 'x'; the same 'x' always gives the same value."},
    {u"noise_gaussian", 1, u"noise_gaussian(x)", 0,
     u"Returns pseudo-random noise with a gaussian distribution for the integer 'x'; the same 'x' always gives "
     u"the same value."},
    {u"g_correct_x", 7, u"g_correct_x(x, y, z, cx, cy, cz, r)", 0,
     u"Returns the corrected X acceleration of a sensor not mounted level: 'x', 'y' and 'z' are the measured "
     u"accelerations, 'cx', 'cy' and 'cz' the accelerations at rest and 'r' the rotation about the vertical."},
    {u"g_correct_y", 7, u"g_correct_y(x, y, z, cx, cy, cz, r)", 0,
     u"Returns the corrected Y acceleration of a sensor not mounted level: 'x', 'y' and 'z' are the measured "
     u"accelerations, 'cx', 'cy' and 'cz' the accelerations at rest and 'r' the rotation about the vertical."},
    {u"g_correct_z", 7, u"g_correct_z(x, y, z, cx, cy, cz, r)", 0,
     u"Returns the corrected Z acceleration of a sensor not mounted level: 'x', 'y' and 'z' are the measured "
     u"accelerations, 'cx', 'cy' and 'cz' the accelerations at rest and 'r' the rotation about the vertical."},
    {u"layer", 1, u"layer(expr1) expr2", 0,
     u"Sets the layer scope to <expr1> for the expression <expr2>.  Allows calculation of differences between "
     u"layers.  See the help for more info.  Layer indices are 1-based; layer(1) refers to the main layer."},
};

#undef QMR_NOT_RESAMPLED

} // namespace

// Appends and does not clear, so entries already in the list keep their places and the records
// follow them. Starting from an empty list, "abs" gets index 0 and "sin" index 1; a row inserted
// in the middle moves the index of those after it. Calling it twice on one list would add the
// functions twice.
void MathFunctionTable::build(MathFunctionList& list)
{
    // The size comes from the array itself, so adding a row needs no count to be changed, and the
    // loop runs without moving the list's storage.
    list.reserve(list.size() + std::size(kRecords));
    // Fields are passed by name because the orders differ: a record has flags before help, the
    // constructor takes help before flags. The callback is not passed and keeps its default
    // argument. The new object goes straight into a counted pointer, which owns it before the list
    // takes it.
    for (const FunctionRecord& record : kRecords)
        list.push_back(zarn::RCPtrConst<MathFunction>(new MathFunction(
            record.name, record.argumentCount, record.signature, record.help, record.flags)));
}

} // namespace qmr
