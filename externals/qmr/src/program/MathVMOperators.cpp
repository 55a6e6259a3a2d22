/*
 * Supplies the instruction handlers of a stack machine that works on a block of samples per
 * instruction, together with the arithmetic behind them. handlerFor turns an instruction kind into
 * a handler, and a function call goes on through handlerForCall to a callback, a lookup table or a
 * built-in. Handlers change the topmost blocks in place: a binary one pops the right operand and
 * leaves its result in the left. Operands are cast or loaded before the element loops read their
 * payloads. realFunctionOf and realFunction2Of give plain-array forms of some handlers, which have
 * to produce the same values as the handlers themselves.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iterator>
#include <limits>
#include <map>
#include <type_traits>

#include "qmr/grammar/MathFunctionTable.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathVM.h"

namespace qmr {
namespace {

// Doubles as the result of an integer remainder by zero. Read as unsigned, the same pattern is
// 9223372036854775808.
constexpr int64_t kVmOpSmallest = std::numeric_limits<int64_t>::min();

// Being noreturn lets functions with a result, such as handleUnhandled, end in this call without a
// return statement.
[[noreturn]] void vmOpThrow(const char16_t* message)
{
    throw MathVMException(zarn::String(message));
}

// Remainders defined for every pair: a zero divisor gives the smallest
// int64 pattern, and the one overflowing pair gives 0.
int64_t vmOpSignedRemainder(int64_t left, int64_t right) noexcept
{
    // C++ leaves a remainder by zero undefined, so it must be caught before the % below.
    if (right == 0)
        return kVmOpSmallest;
    // The smallest int64 divided by -1 has a quotient that does not fit, which makes % undefined
    // for it. Every integer is a multiple of -1, so 0 is right for the other left operands too.
    if (right == -1)
        return 0;
    return left % right;
}

uint64_t vmOpUnsignedRemainder(uint64_t left, uint64_t right) noexcept
{
    // Unsigned operands have no overflowing pair, so zero is the one divisor that needs a case of
    // its own.
    return right == 0 ? static_cast<uint64_t>(kVmOpSmallest) : left % right;
}

// A zero divisor of either sign gives plus infinity whatever the left operand is: -1 / 0 and 0 / 0
// do too, where plain floating-point division would give minus infinity and NaN. A NaN divisor is
// not equal to zero and passes through to the division.
double vmOpQuotient(double left, double right) noexcept
{
    return right == 0.0 ? std::numeric_limits<double>::infinity() : left / right;
}

uint64_t vmOpShiftedLeft(int64_t left, int64_t right) noexcept
{
    // The shift is done unsigned so that bits may pass through the sign position. Masking keeps
    // the count in 0 to 63, as larger or negative counts are undefined: 64 shifts by 0, 65 by 1
    // and -1 by 63.
    return static_cast<uint64_t>(left) << (right & 63);
}

// Real operands in place; f(left, right) gives the left element.
template <typename F>
void vmOpRealPairs(MathVM& vm, MathValueBlock& left, MathValueBlock& right, F f)
{
    // Both casts come before the loop because asReal is meant for elements that are real by then.
    // f returns a whole MathValue, which lets the comparisons share this loop and still leave
    // integers behind.
    vm.castReal(left);
    vm.castReal(right);
    for (int64_t i = 0; i < left.count; ++i)
        left.elements[i] = f(left.elements[i].asReal(), right.elements[i].asReal());
}

// Integer counterpart of vmOpRealPairs. Here f returns a bare int64 and the wrapping is done
// below, so each result is a signed Integer even where an operand was unsigned.
template <typename F>
void vmOpIntegerPairs(MathVM& vm, MathValueBlock& left, MathValueBlock& right, F f)
{
    // This sees the two blocks together and in the kinds they arrived with, so it has to run
    // before the casts make both integer.
    vm.prepareIntegerOperands(left, right);
    vm.castInt(left);
    vm.castInt(right);
    for (int64_t i = 0; i < left.count; ++i)
        left.elements[i] = MathValue::integer(f(left.elements[i].asInt(), right.elements[i].asInt()));
}

// Truth is stored as the Integer 1 or 0, so a comparison can feed arithmetic directly: (2 > 1) + 1
// is 2.
MathValue vmOpTruth(bool value) noexcept
{
    return MathValue::integer(value ? 1 : 0);
}

// Compound assignment: the target keeps its references; each variable gets
// copy-of-target op value.
template <typename F>
void vmOpAssignReals(MathVM& vm, MathValueBlock& target, MathValueBlock& value, F f)
{
    // The cast turns variable references into values, and assignVariable below still needs the
    // references. Hence only the copy is cast.
    MathValueBlock copy = target;
    vm.castReal(copy);
    vm.castReal(value);
    for (int64_t i = 0; i < target.count; ++i) {
        // The check is made per element inside the loop, so when a later element throws, the
        // variables of earlier ones have already been assigned.
        if (target.elements[i].kind != MathOp::Variable)
            vmOpThrow(u"Internal error: assigning to non-variable.");
        // Both operands were read in full before the loop, so an assignment made here cannot
        // change the input of a later element.
        vm.assignVariable(target.elements[i],
                          MathValue::real(f(copy.elements[i].asReal(), value.elements[i].asReal())), i);
    }
}

// Integer counterpart of vmOpAssignReals. It casts both sides straight to int, without the
// prepareIntegerOperands step that the plain integer operators go through.
template <typename F>
void vmOpAssignIntegers(MathVM& vm, MathValueBlock& target, MathValueBlock& value, F f)
{
    MathValueBlock copy = target;
    vm.castInt(copy);
    vm.castInt(value);
    for (int64_t i = 0; i < target.count; ++i) {
        if (target.elements[i].kind != MathOp::Variable)
            vmOpThrow(u"Internal error: assigning to non-variable.");
        vm.assignVariable(target.elements[i],
                          MathValue::integer(f(copy.elements[i].asInt(), value.elements[i].asInt())), i);
    }
}

// The element-wise real functions.
double vmOpLn(double x) { return std::log(x); }
// The handlers take their function as a template argument, so each of these wrappers yields a
// handler of its own that realFunctionOf can tell from the rest. Arguments outside a function's
// domain are not checked: sqrt of -1 gives NaN and ln of 0 gives minus infinity.
double vmOpLog10(double x) { return std::log10(x); }
double vmOpSin(double x) { return std::sin(x); }
double vmOpCos(double x) { return std::cos(x); }
double vmOpTan(double x) { return std::tan(x); }
double vmOpAsin(double x) { return std::asin(x); }
double vmOpAcos(double x) { return std::acos(x); }
double vmOpAtan(double x) { return std::atan(x); }
double vmOpSinh(double x) { return std::sinh(x); }
double vmOpCosh(double x) { return std::cosh(x); }
double vmOpTanh(double x) { return std::tanh(x); }
double vmOpExp(double x) { return std::exp(x); }
double vmOpFloor(double x) { return std::floor(x); }
double vmOpCeil(double x) { return std::ceil(x); }
double vmOpSqrt(double x) { return std::sqrt(x); }
double vmOpSqr(double x) { return x * x; }
double vmOpFrac(double x)
{
    // modf cuts toward zero and the fraction keeps the sign of x, so -2.75 gives -0.75 and not
    // 0.25.
    double whole = 0.0;
    return std::modf(x, &whole);
}
// Rounds halves away from zero: 2.5 becomes floor(3.0) = 3 and -2.5 becomes ceil(-3.0) = -3. For
// -0.3 the ceiling of -0.8 is a negative zero. NaN fails the comparison, takes the second branch
// and stays NaN.
double vmOpRound(double x)
{
    // Adding 0.0 turns a negative zero result into +0.0.
    return x < 0.0 ? std::ceil(x - 0.5) + 0.0 : std::floor(x + 0.5);
}
double vmOpDegToRad(double x) { return x * 0.017453292519943295; }
// Multiplying by 180 before dividing is part of the result: x * (180 / pi) can round differently
// in the last bit.
double vmOpRadToDeg(double x) { return x * 180.0 / 3.141592653589793; }
double vmOpAtan2(double y, double x) { return std::atan2(y, x); }
// Two lanes at a time for blocks of squares and roots: SSE2, which every
// x86-64 has, gives each lane what the scalar operation gives.
using VmOpReals2 = double __attribute__((vector_size(16)));
using VmOpBits2 = int64_t __attribute__((vector_size(16)));

// Lets one template body serve a single double and a pair of lanes: a constant is passed as it is
// for the first and repeated in both lanes for the second.
template <typename T>
[[gnu::always_inline]] inline T vmOpSplat(double value) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        return value;
    else
        return T{value, value};
}

[[gnu::always_inline]] inline double vmOpMagnitude(double x) noexcept
{
    return std::fabs(x);
}

[[gnu::always_inline]] inline VmOpReals2 vmOpMagnitude(VmOpReals2 x) noexcept
{
    // All bits but the top one. The AND clears the sign of each lane and leaves the rest alone, as
    // fabs does for the scalar overload.
    constexpr int64_t kAllButSign = std::numeric_limits<int64_t>::max();
    return std::bit_cast<VmOpReals2>(std::bit_cast<VmOpBits2>(x) & VmOpBits2{kAllButSign, kAllButSign});
}

// The double whose pattern is one below x's.
[[gnu::always_inline]] inline double vmOpPatternBelow(double x) noexcept
{
    // For a positive finite x this is the next smaller double: 1.0 gives 1 - 2^-53. For +0.0 the
    // pattern wraps round to a NaN, which does no harm in vmOpSquareSettled because its range test
    // has already ruled zero out.
    return std::bit_cast<double>(std::bit_cast<uint64_t>(x) - 1);
}

[[gnu::always_inline]] inline VmOpReals2 vmOpPatternBelow(VmOpReals2 x) noexcept
{
    // Signed lanes suffice here: the argument is a square, so its sign bit is clear and taking 1
    // away cannot overflow.
    return std::bit_cast<VmOpReals2>(std::bit_cast<VmOpBits2>(x) - VmOpBits2{1, 1});
}

// x * x - product exactly (Dekker's product, for |x| within 2^±450): every
// step is exact, so no fused form of it can differ either.
template <typename T>
[[gnu::always_inline]] inline T vmOpSquareError(T x, T product) noexcept
{
    // The factor is 2^27 + 1. It splits the 53-bit significand of x into two halves short enough
    // that high * high, high * low and low * low are each exact.
    const T split = vmOpSplat<T>(134217729.0) * x;
    // By algebra this is just x; it is the rounding of the two subtractions that strips the low
    // bits. It must be evaluated as written, so a build that lets the compiler reorder
    // floating-point arithmetic would break it.
    const T high = split - (split - x);
    const T low = x - high;
    // The largest terms cancel first, which keeps every partial sum exact. The result is positive
    // where the product was rounded down and negative where it was rounded up.
    return ((high * high - product) + vmOpSplat<T>(2.0) * high * low) + low * low;
}

// x ** 2 as std::pow gives it, where that is x * x: false, square unsaid,
// where pow must decide. x * x is the square rounded to nearest; where the
// exact square lies within 7/16 of a unit in the last place of it, a pow
// whose error stays below 9/16 of a unit (glibc bounds its own by 0.54) can
// return nothing else. Nearer the middle between two doubles pow does not
// always round as x * x does. No branch: blocks of squares run it in a row,
// two lanes at a time (a lane is true where settled).
template <typename T>
[[gnu::always_inline]] inline auto vmOpSquareSettled(T x, T& square) noexcept
{
    // The range test ignores the sign, as x and -x have the same square.
    const T magnitude = vmOpMagnitude(x);
    // Inside these bounds the square, its error and each part of it are
    // normal or exact.
    const T smallest = vmOpSplat<T>(0x1p-450);
    const T largest = vmOpSplat<T>(0x1p450);
    // A bitwise & joins the tests because vector comparisons give lane masks, which && cannot
    // combine, and because it adds no branch. NaN fails both comparisons, so it ends up with pow,
    // as do zero and the infinities.
    const auto inside = (magnitude >= smallest) & (magnitude <= largest);
    const T product = x * x;
    const T error = vmOpMagnitude(vmOpSquareError(x, product));
    // The spacing below the product: the smaller one at a power of two.
    const T spacing = product - vmOpPatternBelow(product);
    // With u = 2^-52, x = 1 + u squares to 1 + 2u + u * u. The error u * u is far below 0.4375u,
    // so the product stands. For x = 1 + 15 * 2^-29 the square ends 3.515625u above 1 + 30 * 2^-29
    // and is rounded to 4u. That error of 0.484375u exceeds the bound, so pow decides.
    const T bound = vmOpSplat<T>(0.4375) * spacing;
    square = product;
    // A scalar call gives zero or nonzero; a vector call gives each lane all ones or all zeros,
    // which is why realPowers tests its lanes one by one.
    return inside & (error <= bound);
}

// pow(x, 2) itself. Read at run time: with a constant 2 the compiler puts
// x * x in pow's place.
double vmOpPowOfTwo(double x) noexcept
{
    static volatile const double two = 2.0;
    return std::pow(x, two);
}

// One-element form of what realPowers does for a block. Both use the same test and the same
// fallback, so a sample gets the same square whether it goes through a handler or a plain array.
double vmOpSquareAsPow(double x) noexcept
{
    double square = 0.0;
    return vmOpSquareSettled(x, square) ? square : vmOpPowOfTwo(x);
}
// Only an exponent of exactly 2.0 takes the shortcut; it changes the speed and not the value.
double vmOpPow(double x, double y) { return y == 2.0 ? vmOpSquareAsPow(x) : std::pow(x, y); }

// A built-in is identified by its name and argument count together, as some names appear with
// several counts. The counts are compared for equality, so -1, used by max, min and the averages,
// pairs with a library record that also says -1 and does not act as a wildcard.
struct VmOpBuiltin {
    const char16_t* name;
    int32_t argumentCount;
    MathVM::Handler handler;
};

// The table is searched from the top and the first match wins, so a name and count should appear
// together only once. One handler may serve several entries: log and log10 both give the base-ten
// logarithm, and the filters share a handler between their shorter and longer argument lists.
const VmOpBuiltin kVmOpBuiltins[] = {
    {u"sin", 1, &MathVM::handleRealFunction<&vmOpSin>},
    {u"cos", 1, &MathVM::handleRealFunction<&vmOpCos>},
    {u"tan", 1, &MathVM::handleRealFunction<&vmOpTan>},
    {u"asin", 1, &MathVM::handleRealFunction<&vmOpAsin>},
    {u"acos", 1, &MathVM::handleRealFunction<&vmOpAcos>},
    {u"atan", 1, &MathVM::handleRealFunction<&vmOpAtan>},
    {u"atan2", 2, &MathVM::handleRealFunction2<&vmOpAtan2>},
    {u"sinh", 1, &MathVM::handleRealFunction<&vmOpSinh>},
    {u"cosh", 1, &MathVM::handleRealFunction<&vmOpCosh>},
    {u"tanh", 1, &MathVM::handleRealFunction<&vmOpTanh>},
    {u"exp", 1, &MathVM::handleRealFunction<&vmOpExp>},
    {u"ln", 1, &MathVM::handleRealFunction<&vmOpLn>},
    {u"log", 1, &MathVM::handleRealFunction<&vmOpLog10>},
    {u"log10", 1, &MathVM::handleRealFunction<&vmOpLog10>},
    {u"pow", 2, &MathVM::handleRealFunction2<&vmOpPow>},
    {u"floor", 1, &MathVM::handleRealFunction<&vmOpFloor>},
    {u"ceil", 1, &MathVM::handleRealFunction<&vmOpCeil>},
    {u"frac", 1, &MathVM::handleRealFunction<&vmOpFrac>},
    {u"sqr", 1, &MathVM::handleRealFunction<&vmOpSqr>},
    {u"sqrt", 1, &MathVM::handleRealFunction<&vmOpSqrt>},
    {u"round", 1, &MathVM::handleRealFunction<&vmOpRound>},
    {u"degtorad", 1, &MathVM::handleRealFunction<&vmOpDegToRad>},
    {u"radtodeg", 1, &MathVM::handleRealFunction<&vmOpRadToDeg>},
    {u"asinh", 1, &MathVM::handleAsinh},
    {u"acosh", 1, &MathVM::handleAcosh},
    {u"atanh", 1, &MathVM::handleAtanh},
    {u"abs", 1, &MathVM::handleAbs},
    {u"sgn", 1, &MathVM::handleSgn},
    {u"mod", 2, &MathVM::handleBinary<&MathVM::opModulo>},
    {u"max", -1, &MathVM::handleMax},
    {u"min", -1, &MathVM::handleMin},
    {u"avg", -1, &MathVM::handleAvg},
    {u"avg_nonzero", -1, &MathVM::handleAvgNonzero},
    {u"if", 3, &MathVM::handleIf},
    {u"invalid", 0, &MathVM::handleInvalid},
    {u"is_valid", 1, &MathVM::handleIsValid},
    {u"int", 1, &MathVM::handleInt},
    {u"uint", 1, &MathVM::handleUint},
    {u"bool", 1, &MathVM::handleBool},
    {u"real", 1, &MathVM::handleReal},
    {u"raw", 1, &MathVM::handleRaw},
    {u"reinterpret_float32", 1, &MathVM::handleReinterpretFloat32},
    {u"reinterpret_float64", 1, &MathVM::handleReinterpretFloat64},
    {u"reinterpret_int", 1, &MathVM::handleReinterpretInt},
    {u"reinterpret_uint", 1, &MathVM::handleReinterpretUint},
    {u"mask", 1, &MathVM::handleMask},
    {u"mask", 2, &MathVM::handleMaskShifted},
    {u"combine", 3, &MathVM::handleCombine},
    {u"combine8", 2, &MathVM::handleCombine8},
    {u"combine16", 2, &MathVM::handleCombine16},
    {u"combine16_float32", 2, &MathVM::handleCombine16Float32},
    {u"complement", 2, &MathVM::handleComplement},
    {u"eswap16", 1, &MathVM::handleEswap16},
    {u"eswap32", 1, &MathVM::handleEswap32},
    {u"eswap64", 1, &MathVM::handleEswap64},
    {u"bitrev8", 1, &MathVM::handleBitrev8},
    {u"bitrev16", 1, &MathVM::handleBitrev16},
    {u"bitrev32", 1, &MathVM::handleBitrev32},
    {u"bitrev64", 1, &MathVM::handleBitrev64},
    {u"log2", 1, &MathVM::handleLog2},
    {u"can_decode_le", 7, &MathVM::handleCanDecodeLe},
    {u"can_decode_be", 7, &MathVM::handleCanDecodeBe},
    {u"integrate", 1, &MathVM::handleIntegrate},
    {u"integrate", 2, &MathVM::handleIntegrateReset},
    {u"integrate_lap", 1, &MathVM::handleIntegrateLap},
    {u"integrate_add", 1, &MathVM::integrateAdd},
    {u"integrate_sum", 1, &MathVM::integrateSum},
    {u"derivative", 1, &MathVM::handleDerivative},
    {u"derivative", 2, &MathVM::handleDerivativeWindow},
    {u"delta", 1, &MathVM::delta},
    {u"abs_delta", 1, &MathVM::absDelta},
    {u"prev", 1, &MathVM::prevExpr},
    {u"prev", 0, &MathVM::prevSelf},
    {u"at_sample", 2, &MathVM::atSample},
    {u"at_seconds", 2, &MathVM::atSeconds},
    {u"at_seconds_lerp", 2, &MathVM::atSecondsLerp},
    {u"declick", 3, &MathVM::declick},
    {u"declick_if", 2, &MathVM::declickIf},
    {u"usecs", 0, &MathVM::handleUsecs},
    {u"msecs", 0, &MathVM::handleMsecs},
    {u"seconds", 0, &MathVM::handleSeconds},
    {u"sample_pos", 0, &MathVM::handleSamplePos},
    {u"sample_count", 0, &MathVM::handleSampleCount},
    {u"sample_count", 1, &MathVM::handleSampleCountOf},
    {u"rate_hz", 0, &MathVM::handleRateHz},
    {u"rate_hz", 1, &MathVM::handleRateHzOf},
    {u"rate_seconds", 0, &MathVM::handleRateSeconds},
    {u"rate_seconds", 1, &MathVM::handleRateSecondsOf},
    {u"metres_abs", 0, &MathVM::handleMetresAbs},
    {u"lap", 0, &MathVM::handleLap},
    {u"lap_start_seconds", 0, &MathVM::handleLapStartSeconds},
    {u"lap_end_seconds", 0, &MathVM::handleLapEndSeconds},
    {u"lap_seconds", 0, &MathVM::handleLapSeconds},
    {u"lap_start_metres", 0, &MathVM::handleLapStartMetres},
    {u"lap_end_metres", 0, &MathVM::handleLapEndMetres},
    {u"lap_metres", 0, &MathVM::handleLapMetres},
    {u"layer_seconds", 0, &MathVM::handleLayerSeconds},
    {u"layer_metres", 0, &MathVM::handleLayerMetres},
    {u"is_lap_start", 0, &MathVM::handleIsLapStart},
    {u"lap_duration_seconds", 0, &MathVM::handleLapDurationSeconds},
    {u"lap_duration_seconds", 1, &MathVM::handleLapDurationSecondsOf},
    {u"filter_lp", 2, &MathVM::filterLowPass},
    {u"filter_lp", 3, &MathVM::filterLowPass},
    {u"filter_hp", 2, &MathVM::filterHighPass},
    {u"filter_hp", 3, &MathVM::filterHighPass},
    {u"filter_bs", 3, &MathVM::filterBandStop},
    {u"filter_bs", 4, &MathVM::filterBandStop},
    {u"filter_bp", 3, &MathVM::filterBandPass},
    {u"filter_bp", 4, &MathVM::filterBandPass},
    {u"filter_gaussian", 1, &MathVM::filterGaussian},
    {u"filter_gaussian", 2, &MathVM::filterGaussian},
    {u"filter_avg", 1, &MathVM::filterAverage},
    {u"filter_avg", 2, &MathVM::filterAverage},
    {u"gps_haversine_metres", 4, &MathVM::handleGpsHaversineMetres},
    {u"gps_haversine_delta", 3, &MathVM::handleGpsHaversineDelta},
    {u"noise", 1, &MathVM::handleNoise},
    {u"noise_gaussian", 1, &MathVM::handleNoiseGaussian},
    {u"g_correct_x", 7, &MathVM::handleGCorrectX},
    {u"g_correct_y", 7, &MathVM::handleGCorrectY},
    {u"g_correct_z", 7, &MathVM::handleGCorrectZ},
};

// The library's own records by identity: copies of a record keep its uuid,
// while a user function of the same name has another.
const std::map<zarn::Uuid, MathVM::Handler, zarn::UuidLess>& vmOpBuiltinHandlers()
{
    // Filled on the first call and kept from then on, so the scan of kVmOpBuiltins for each
    // library record is paid for once. Initialising a local static is thread-safe in C++. Records
    // that join the library table after that are not picked up.
    static const std::map<zarn::Uuid, MathVM::Handler, zarn::UuidLess> handlers = [] {
        std::map<zarn::Uuid, MathVM::Handler, zarn::UuidLess> built;
        for (const auto& record : mathFunctionTable()) {
            const auto match = std::find_if(std::begin(kVmOpBuiltins), std::end(kVmOpBuiltins), [&](const VmOpBuiltin& b) {
                return record->name == b.name && record->argumentCount == b.argumentCount;
            });
            // A record without an entry in the table is left out. handlerForCall then finds
            // nothing for it, and handleCall reports that as an unresolved call.
            if (match != std::end(kVmOpBuiltins))
                built.emplace(record->uuid, match->handler);
        }
        return built;
    }();
    return handlers;
}

} // namespace

// --- handlers ---

bool MathVM::handleStop()
{
    // False is the signal to stop; handlers that did their work return true. The stack is left as
    // it is, so whatever the program computed stays on top.
    return false;
}

bool MathVM::handleEnd()
{
    return false;
}

bool MathVM::handlePush()
{
    const MathInstruction& instruction = *instruction_;
    // A channel is pushed as a complete value with its kind, operand and extra word. The other
    // kinds, variables among them, go through pushConstant and keep their kind as well, which is
    // what later lets opAssign recognise a variable as its target.
    if (instruction.kind == MathOp::Channel)
        pushChannel(MathValue{instruction.kind, instruction.operand, instruction.extra});
    else
        pushConstant(instruction.kind, instruction.operand, instruction.extra);
    return true;
}

// Units that still stand as an instruction of their own when the program runs have no value to
// push, so executing one is an error.
bool MathVM::handleUnresolvedUnits()
{
    vmOpThrow(u"Unresolved Units.");
}

// The fallback of handlerFor. A kind without a handler therefore fails when it is executed, not
// when the handler is looked up.
bool MathVM::handleUnhandled()
{
    vmOpThrow(u"Unhandled Instruction.");
}

// Shared by handleCall and lookupTableQuery. It reads the current instruction, so it is valid only
// while a call is being executed, and it throws rather than return a reference to nothing.
const MathFunction& MathVM::calledFunction() const
{
    const MathFunction* function =
        instruction_ != nullptr ? instruction_->pointerOperand<const MathFunction>() : nullptr;
    if (function == nullptr)
        vmOpThrow(u"Unresolved function call");
    return *function;
}

bool MathVM::handleCall()
{
    const Handler handler = handlerForCall(calledFunction());
    // A function whose callback is handleCall itself would call back into this method without end,
    // so that is treated like having no handler at all.
    if (handler == nullptr || handler == &MathVM::handleCall)
        vmOpThrow(u"Unresolved function call");
    // The result is passed on unchanged, so a function that stops the run, as an integration can,
    // stops it through this call too.
    return (this->*handler)();
}

bool MathVM::handleNegate()
{
    opNegate(fromTop(1));
    return true;
}

bool MathVM::handleLogicalNot()
{
    opLogicalNot(fromTop(1));
    return true;
}

bool MathVM::handleBitNot()
{
    opBitNot(fromTop(1));
    return true;
}

// After the pop, top_ is the index of the slot just released, and its block still holds the right
// operand. With two blocks on the stack top_ goes from 2 to 1, the left operand is slot 0 and the
// right is slot 1. Op must not push anything while it still needs the right operand, or that slot
// would be reused.
template <void (MathVM::*Op)(MathValueBlock&, MathValueBlock&)>
bool MathVM::handleBinary()
{
    pop();
    (this->*Op)(fromTop(1), *stack_[static_cast<size_t>(top_)]);
    return true;
}

// This and the next three handlers carry the constant inside the instruction. One block is changed
// in place, with no second block pushed, filled and popped.
bool MathVM::handleMultiplyConstant()
{
    MathValueBlock& block = fromTop(1);
    castReal(block);
    const double c = instruction_->realOperand();
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::real(c * block.elements[i].asReal());
    return true;
}

bool MathVM::handleAddConstant()
{
    MathValueBlock& block = fromTop(1);
    castReal(block);
    const double c = instruction_->realOperand();
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::real(c + block.elements[i].asReal());
    return true;
}

bool MathVM::handleSubtractFromConstant()
{
    // The constant is the left operand: with c = 10 an element 3 becomes 7.
    MathValueBlock& block = fromTop(1);
    castReal(block);
    const double c = instruction_->realOperand();
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::real(c - block.elements[i].asReal());
    return true;
}

bool MathVM::handleDivideConstant()
{
    // The constant is the dividend: with c = 1 an element 4 becomes 0.25.
    MathValueBlock& block = fromTop(1);
    castReal(block);
    const double c = instruction_->realOperand();
    // The fused form of c / x: a zero x gives what "/" gives.
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::real(vmOpQuotient(c, block.elements[i].asReal()));
    return true;
}

bool MathVM::handleConvertUnits()
{
    MathValueBlock& block = fromTop(1);
    // The cast comes before the null test, so the block is real afterwards even where there is
    // nothing to convert.
    castReal(block);
    const auto* conversion = instruction_->pointerOperand<const MathProgram::UnitConversion>();
    if (conversion == nullptr)
        return true;
    // The scale is applied first and the offset is in target units. With scale 1.8 and offset 32,
    // 100 becomes 212.
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::real(conversion->scale * block.elements[i].asReal() + conversion->offset);
    return true;
}

bool MathVM::handleConvertUnitsPerLayer()
{
    MathValueBlock& block = fromTop(1);
    castReal(block);
    // Here the operand points to an array indexed by layer, so it must have an entry for each
    // layer that can be selected.
    const auto* conversions = instruction_->pointerOperand<const MathProgram::UnitConversion>();
    if (conversions == nullptr)
        return true;
    for (int64_t i = 0; i < block.count; ++i) {
        // Elements of one block may belong to different layers, so the layer is selected anew for
        // each before its index is read.
        selectLayerFor(i);
        // A negative index means no layer is current and falls back to entry 0, which keeps the
        // array access below from going under its start.
        const int32_t layer = program_ != nullptr ? std::max(program_->currentLayerIndex(), 0) : 0;
        const MathProgram::UnitConversion& c = conversions[layer];
        block.elements[i] = MathValue::real(block.elements[i].asReal() * c.scale + c.offset);
    }
    return true;
}

// Opens a layer scope from the number on top of the stack. Numbers count from 1 and the record
// stores indices from 0, one per element, so the samples of a block may each name a different
// layer. handleLayerEnd closes the scope, and scopes nest as layers_ grows and shrinks at its end.
bool MathVM::handleLayerBegin()
{
    MathValueBlock& block = fromTop(1);
    castInt(block);
    LayerRecord& record = layers_.emplace_back();
    record.count = block.count;
    for (int64_t i = 0; i < block.count; ++i) {
        // Out-of-range numbers stay out of range instead of wrapping onto a layer.
        const int64_t layer = std::clamp<int64_t>(block.elements[i].asInt(),
                                                  int64_t(std::numeric_limits<int32_t>::min()) + 1,
                                                  std::numeric_limits<int32_t>::max());
        // The lower clamp stops one above the smallest int32 so that this subtraction cannot
        // overflow. Number 1 is stored as 0 and number 0 as -1. Without the clamp 4294967297 would
        // wrap to layer 0; with it the stored index is 2147483646.
        record.layer[i] = static_cast<int32_t>(layer - 1);
    }
    pop();
    return true;
}

bool MathVM::handleLayerEnd()
{
    // References must be turned into values while the scope's record is still in place; loaded
    // after the pop_back they would be read under another layer.
    load(fromTop(1));
    // Counted before the record goes, so 1 means the outermost scope is closing and 0 that none
    // was open. Both return to layer 0; with an outer scope still open the selection is not
    // touched here.
    const size_t held = layers_.size();
    if (!layers_.empty())
        layers_.pop_back();
    if (held <= 1 && program_ != nullptr) {
        program_->selectLayer(0);
        // Keeps the cached index in step with the program, which was just switched directly and
        // not through selectLayerFor.
        currentLayer_ = program_->currentLayerIndex();
    }
    return true;
}

bool MathVM::lookupTableQuery()
{
    const MathFunction& function = calledFunction();
    // The argument count comes from the instruction, because the number of arguments can differ
    // from call to call.
    const auto n = static_cast<int64_t>(instruction_->extra);
    if (n == 0)
        vmOpThrow(u"No parameters given to lookup table query");
    const auto* table = dynamic_cast<const LookupTable*>(function.owner.get());
    if (table == nullptr)
        vmOpThrow(u"Unresolved function call");
    // All n argument blocks are cast before the loop, as each sample's lookup takes one element
    // from every one of them.
    for (int64_t k = n; k >= 1; --k)
        castReal(fromTop(k));
    // The argument array is a member, so its memory is reused from call to call.
    lookupArguments_.resize(static_cast<size_t>(n));
    MathValueBlock& first = fromTop(n);
    for (int64_t i = 0; i < first.count; ++i) {
        // The first argument was pushed first and lies deepest. For n = 3, k = 0, 1, 2 reads
        // fromTop(3), fromTop(2) and fromTop(1).
        for (int64_t k = 0; k < n; ++k)
            lookupArguments_[static_cast<size_t>(k)] = fromTop(n - k).elements[i].asReal();
        // The result may overwrite the first argument because all the arguments of sample i have
        // been gathered by now.
        first.elements[i] =
            MathValue::real(table->lookup(lookupArguments_.data(), lookupArguments_.size(), lookupScratch_));
    }
    // Leaves the first block, now holding the results, on top. With a single argument nothing is
    // popped.
    pop(n - 1);
    return true;
}

template <double (*Function)(double)>
bool MathVM::handleRealFunction()
{
    MathValueBlock& block = fromTop(1);
    castReal(block);
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::real(Function(block.elements[i].asReal()));
    return true;
}

// Arguments arrive in call order, so the first lies below the second: for atan2(y, x) the lower
// block is y. The result goes into the lower block, and the upper one is dropped only after the
// loop has read it.
template <double (*Function)(double, double)>
bool MathVM::handleRealFunction2()
{
    MathValueBlock& first = fromTop(2);
    MathValueBlock& second = fromTop(1);
    castReal(first);
    castReal(second);
    for (int64_t i = 0; i < first.count; ++i)
        first.elements[i] = MathValue::real(Function(first.elements[i].asReal(), second.elements[i].asReal()));
    pop();
    return true;
}

// --- operators ---

void MathVM::opAdd(MathValueBlock& left, MathValueBlock& right)
{
    // Integers are added as reals too, so beyond 2^53 not every integer survives: 9007199254740993
    // is read as 9007199254740992. Subtraction and multiplication work the same way.
    vmOpRealPairs(*this, left, right, [](double l, double r) { return MathValue::real(l + r); });
}

void MathVM::opSubtract(MathValueBlock& left, MathValueBlock& right)
{
    vmOpRealPairs(*this, left, right, [](double l, double r) { return MathValue::real(l - r); });
}

void MathVM::opMultiply(MathValueBlock& left, MathValueBlock& right)
{
    vmOpRealPairs(*this, left, right, [](double l, double r) { return MathValue::real(l * r); });
}

void MathVM::opDivide(MathValueBlock& left, MathValueBlock& right)
{
    vmOpRealPairs(*this, left, right, [](double l, double r) { return MathValue::real(vmOpQuotient(l, r)); });
}

void MathVM::opPower(MathValueBlock& left, MathValueBlock& right)
{
    castReal(left);
    castReal(right);
    double bases[MathValueBlock::kCapacity];
    double exponents[MathValueBlock::kCapacity];
    // Limits the count to the size of the two local arrays.
    const int64_t count = std::min<int64_t>(left.count, MathValueBlock::kCapacity);
    for (int64_t i = 0; i < count; ++i) {
        bases[i] = left.elements[i].asReal();
        exponents[i] = right.elements[i].asReal();
    }
    // The bases serve as input and output at once, which realPowers allows.
    realPowers(bases, exponents, bases, count);
    for (int64_t i = 0; i < count; ++i)
        left.elements[i] = MathValue::real(bases[i]);
}

// Count must not exceed MathValueBlock::kCapacity, the size of the local arrays. The results equal
// those of calling vmOpPow element by element. Base and out may be the same array.
void MathVM::realPowers(const double* base, const double* exponent, double* out, int64_t count) noexcept
{
    // Squares in a row, then pow for the few near a midpoint, whose places
    // and bases are noted on the way without a branch.
    int64_t nearPlaces[MathValueBlock::kCapacity];
    double nearBases[MathValueBlock::kCapacity];
    int64_t near = 0;
    const auto one = [&](int64_t i) {
        const double l = base[i];
        const double r = exponent[i];
        // A NaN exponent is unequal to 2.0 as well and goes straight to pow.
        if (r != 2.0) {
            out[i] = std::pow(l, r);
            return;
        }
        double square = 0.0;
        const bool settled = vmOpSquareSettled(l, square);
        out[i] = square;
        nearPlaces[near] = i;
        nearBases[near] = l;
        // The place and base were written without regard to the outcome, and only this step keeps
        // them. After a settled square near stays put and the next element overwrites the entry.
        // As near never exceeds the number of elements already done, the writes stay inside the
        // arrays.
        near += settled ? 0 : 1;
    };
    int64_t i = 0;
    for (; i + 1 < count; i += 2) {
        // The vector path squares both lanes, so a pair in which either exponent is not 2 goes one
        // element at a time.
        if (exponent[i] != 2.0 || exponent[i + 1] != 2.0) {
            one(i);
            one(i + 1);
            continue;
        }
        // out may be base: the bases are kept before the squares go out.
        const double first = base[i];
        const double second = base[i + 1];
        VmOpReals2 x;
        // memcpy loads the pair without asking for the 16-byte alignment that a plain vector
        // access would assume.
        std::memcpy(&x, base + i, sizeof x);
        VmOpReals2 square;
        const VmOpBits2 settled = vmOpSquareSettled(x, square);
        std::memcpy(out + i, &square, sizeof square);
        nearPlaces[near] = i;
        nearBases[near] = first;
        near += settled[0] != 0 ? 0 : 1;
        nearPlaces[near] = i + 1;
        nearBases[near] = second;
        near += settled[1] != 0 ? 0 : 1;
    }
    // Takes the last element of an odd count: with five elements the pairs cover 0 to 3 and this
    // covers 4.
    for (; i < count; ++i)
        one(i);
    // Replaces the provisional squares that were not settled. The noted bases are used because
    // base[i] is already overwritten when out is the same array.
    for (int64_t k = 0; k < near; ++k)
        out[nearPlaces[k]] = vmOpPowOfTwo(nearBases[k]);
}

void MathVM::opShiftLeft(MathValueBlock& left, MathValueBlock& right)
{
    // The count is taken modulo 64, so shifting by 64 leaves the value as it is instead of giving
    // 0.
    vmOpIntegerPairs(*this, left, right,
                   [](int64_t l, int64_t r) { return static_cast<int64_t>(vmOpShiftedLeft(l, r)); });
}

void MathVM::opShiftRight(MathValueBlock& left, MathValueBlock& right)
{
    // Logical: zeros come in at the top.
    vmOpIntegerPairs(*this, left, right,
                   [](int64_t l, int64_t r) { return static_cast<int64_t>(static_cast<uint64_t>(l) >> (r & 63)); });
}

void MathVM::opBitAnd(MathValueBlock& left, MathValueBlock& right)
{
    vmOpIntegerPairs(*this, left, right, [](int64_t l, int64_t r) { return l & r; });
}

void MathVM::opBitOr(MathValueBlock& left, MathValueBlock& right)
{
    vmOpIntegerPairs(*this, left, right, [](int64_t l, int64_t r) { return l | r; });
}

void MathVM::opBitXor(MathValueBlock& left, MathValueBlock& right)
{
    vmOpIntegerPairs(*this, left, right, [](int64_t l, int64_t r) { return l ^ r; });
}

void MathVM::opModulo(MathValueBlock& left, MathValueBlock& right)
{
    // Brings each pair to a common kind and does not force everything to real, so integer
    // remainders stay exact over the full 64 bits.
    prepareOperands(left, right);
    for (int64_t i = 0; i < left.count; ++i) {
        MathValue& l = left.elements[i];
        const MathValue& r = right.elements[i];
        // A pair still of different kinds has no remainder rule, and its left element stays as it
        // is.
        if (l.kind != r.kind)
            continue;
        switch (l.kind) {
        case MathOp::Integer:
            l = MathValue::integer(vmOpSignedRemainder(l.asInt(), r.asInt()));
            break;
        case MathOp::Unsigned:
            l = MathValue::unsignedValue(vmOpUnsignedRemainder(l.asUnsigned(), r.asUnsigned()));
            break;
        case MathOp::Real:
            // fmod gives NaN for a zero divisor, unlike the integer cases. The sign follows the
            // left operand in all the signed cases: -7 and 3 give -1, and -7.5 and 2 give -1.5.
            l = MathValue::real(std::fmod(l.asReal(), r.asReal()));
            break;
        default:
            break;
        }
    }
}

// Both operands have been evaluated for the whole block before this runs, so there is no short
// circuit: errors in the right side arise even where the left is false. The same holds for
// opLogicalOr.
void MathVM::opLogicalAnd(MathValueBlock& left, MathValueBlock& right)
{
    castBool(left);
    castBool(right);
    for (int64_t i = 0; i < left.count; ++i)
        left.elements[i] = vmOpTruth(left.elements[i].payload != 0 && right.elements[i].payload != 0);
}

void MathVM::opLogicalOr(MathValueBlock& left, MathValueBlock& right)
{
    castBool(left);
    castBool(right);
    for (int64_t i = 0; i < left.count; ++i)
        left.elements[i] = vmOpTruth(left.elements[i].payload != 0 || right.elements[i].payload != 0);
}

// The comparisons work on reals, so integers that differ only beyond 53 bits count as equal:
// 9007199254740993 equals 9007199254740992. NaN is unequal to everything, itself included.
void MathVM::opEqual(MathValueBlock& left, MathValueBlock& right)
{
    vmOpRealPairs(*this, left, right, [](double l, double r) { return vmOpTruth(l == r); });
}

void MathVM::opNotEqual(MathValueBlock& left, MathValueBlock& right)
{
    vmOpRealPairs(*this, left, right, [](double l, double r) { return vmOpTruth(l != r); });
}

void MathVM::opGreater(MathValueBlock& left, MathValueBlock& right)
{
    // A NaN on either side makes all four ordering comparisons 0, so the negation of a > b is not
    // the same as a <= b.
    vmOpRealPairs(*this, left, right, [](double l, double r) { return vmOpTruth(l > r); });
}

void MathVM::opLess(MathValueBlock& left, MathValueBlock& right)
{
    vmOpRealPairs(*this, left, right, [](double l, double r) { return vmOpTruth(l < r); });
}

void MathVM::opGreaterEqual(MathValueBlock& left, MathValueBlock& right)
{
    vmOpRealPairs(*this, left, right, [](double l, double r) { return vmOpTruth(l >= r); });
}

void MathVM::opLessEqual(MathValueBlock& left, MathValueBlock& right)
{
    vmOpRealPairs(*this, left, right, [](double l, double r) { return vmOpTruth(l <= r); });
}

// Stores each value in the kind it arrives with, without the casts of the compound assignments.
// The target block stays on the stack with its references, so the assignment can itself be used as
// a value.
void MathVM::opAssign(MathValueBlock& target, MathValueBlock& value)
{
    // In a uniform block the first element speaks for the rest, so a wrong target is refused
    // before the value is touched. Mixed blocks are caught element by element in the loop.
    if (target.uniform && target.elements[0].kind != MathOp::Variable)
        vmOpThrow(u"operator=: assignment to a non-variable is not allowed.");
    // A sparse channel block does not yet hold a usable value at each index, and the loop reads
    // all of them.
    if (value.isSparseChannel())
        value.spreadChannel();
    for (int64_t i = 0; i < target.count; ++i) {
        if (target.elements[i].kind != MathOp::Variable)
            vmOpThrow(u"operator=: assignment to a non-variable is not allowed.");
        MathValue source = value.elements[i];
        // A variable never refers to another variable.
        if (source.kind == MathOp::Variable)
            source = loadElement(source, i);
        assignVariable(target.elements[i], source, i);
    }
}

void MathVM::opAddAssign(MathValueBlock& target, MathValueBlock& value)
{
    vmOpAssignReals(*this, target, value, [](double l, double r) { return l + r; });
}

void MathVM::opSubtractAssign(MathValueBlock& target, MathValueBlock& value)
{
    vmOpAssignReals(*this, target, value, [](double l, double r) { return l - r; });
}

void MathVM::opMultiplyAssign(MathValueBlock& target, MathValueBlock& value)
{
    vmOpAssignReals(*this, target, value, [](double l, double r) { return l * r; });
}

void MathVM::opDivideAssign(MathValueBlock& target, MathValueBlock& value)
{
    // A zero divisor stores plus infinity, the same as the plain division gives.
    vmOpAssignReals(*this, target, value, vmOpQuotient);
}

void MathVM::opShiftLeftAssign(MathValueBlock& target, MathValueBlock& value)
{
    vmOpAssignIntegers(*this, target, value,
                     [](int64_t l, int64_t r) { return static_cast<int64_t>(vmOpShiftedLeft(l, r)); });
}

// Differs from opShiftRight for negative values: -8 shifted by 1 gives -4 here, while the logical
// shift gives 9223372036854775804.
void MathVM::opShiftRightAssign(MathValueBlock& target, MathValueBlock& value)
{
    // Arithmetic: the sign bit comes in at the top.
    vmOpAssignIntegers(*this, target, value, [](int64_t l, int64_t r) { return l >> (r & 63); });
}

void MathVM::opModAssign(MathValueBlock& target, MathValueBlock& value)
{
    // Both sides are cast to int, so real operands get no fmod here, unlike in opModulo. A zero
    // divisor stores the smallest int64.
    vmOpAssignIntegers(*this, target, value, vmOpSignedRemainder);
}

void MathVM::opAndAssign(MathValueBlock& target, MathValueBlock& value)
{
    vmOpAssignIntegers(*this, target, value, [](int64_t l, int64_t r) { return l & r; });
}

void MathVM::opOrAssign(MathValueBlock& target, MathValueBlock& value)
{
    vmOpAssignIntegers(*this, target, value, [](int64_t l, int64_t r) { return l | r; });
}

void MathVM::opXorAssign(MathValueBlock& target, MathValueBlock& value)
{
    vmOpAssignIntegers(*this, target, value, [](int64_t l, int64_t r) { return l ^ r; });
}

void MathVM::opNegate(MathValueBlock& block)
{
    // Loading turns references into values but keeps their kinds, which the switch below depends
    // on.
    load(block);
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        switch (e.kind) {
        case MathOp::Real:
            // Flipping the sign bit also works for zero, infinities and NaN: 0.0 becomes -0.0,
            // where 0.0 - x would give +0.0.
            e.payload ^= uint64_t(1) << 63;
            break;
        case MathOp::Integer:
        case MathOp::Unsigned:
            // Unsigned subtraction wraps and is defined for every pattern. Integer 5 becomes -5,
            // the smallest int64 stays itself, and Unsigned 1 becomes 18446744073709551615 and
            // remains Unsigned.
            e.payload = uint64_t(0) - e.payload;
            break;
        default:
            break;
        }
    }
}

void MathVM::opLogicalNot(MathValueBlock& block)
{
    castBool(block);
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = vmOpTruth(block.elements[i].payload == 0);
}

void MathVM::opBitNot(MathValueBlock& block)
{
    // The result is Unsigned even for a signed operand, so the complement of 0 is
    // 18446744073709551615 and not -1.
    castUnsigned(block);
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::unsignedValue(~block.elements[i].payload);
}

// --- the element-wise real functions by handler ---

namespace {

// Plain-array counterpart of handleRealFunction, for values already unpacked to doubles. It calls
// the same Function, so the values agree. x and out may be the same array, as each element is read
// before it is written.
template <double (*Function)(double)>
void vmOpEach(const double* x, double* out, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        out[i] = Function(x[i]);
}

template <double (*Function)(double, double)>
void vmOpEachPair(const double* x, const double* y, double* out, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        out[i] = Function(x[i], y[i]);
}

// The root is exact in either form, NaN's pattern included.
void vmOpSqrtEach(const double* x, double* out, int64_t count)
{
    int64_t i = 0;
#if defined(__SSE2__)
    // The unaligned load and store accept any address. The condition leaves an odd last element to
    // the scalar loop, which also does the whole block where SSE2 is absent.
    for (; i + 1 < count; i += 2)
        _mm_storeu_pd(out + i, _mm_sqrt_pd(_mm_loadu_pd(x + i)));
#endif
    for (; i < count; ++i)
        out[i] = std::sqrt(x[i]);
}

// Gives realPowers the shape the second table needs. The limit on count that realPowers has
// applies here as well.
void vmOpPowEach(const double* x, const double* y, double* out, int64_t count)
{
    MathVM::realPowers(x, y, out, count);
}

// Ties a handler to its plain-array form, so code that knows only the handler can find the other.
struct VmOpRealFunction {
    MathVM::Handler handler;
    MathBlockPlan::RealFunction function;
};

struct VmOpRealFunction2 {
    MathVM::Handler handler;
    MathBlockPlan::RealFunction2 function;
};

// Both columns of a row must name the same function, or a sample's value would depend on the path
// it took. The square root is the one with its own loop; the rest go through vmOpEach. A new row
// also needs its handler in kVmOpBuiltins for a call to reach it by name.
const VmOpRealFunction kVmOpRealFunctions[] = {
    {&MathVM::handleRealFunction<&vmOpSin>, &vmOpEach<&vmOpSin>},
    {&MathVM::handleRealFunction<&vmOpCos>, &vmOpEach<&vmOpCos>},
    {&MathVM::handleRealFunction<&vmOpTan>, &vmOpEach<&vmOpTan>},
    {&MathVM::handleRealFunction<&vmOpAsin>, &vmOpEach<&vmOpAsin>},
    {&MathVM::handleRealFunction<&vmOpAcos>, &vmOpEach<&vmOpAcos>},
    {&MathVM::handleRealFunction<&vmOpAtan>, &vmOpEach<&vmOpAtan>},
    {&MathVM::handleRealFunction<&vmOpSinh>, &vmOpEach<&vmOpSinh>},
    {&MathVM::handleRealFunction<&vmOpCosh>, &vmOpEach<&vmOpCosh>},
    {&MathVM::handleRealFunction<&vmOpTanh>, &vmOpEach<&vmOpTanh>},
    {&MathVM::handleRealFunction<&vmOpExp>, &vmOpEach<&vmOpExp>},
    {&MathVM::handleRealFunction<&vmOpLn>, &vmOpEach<&vmOpLn>},
    {&MathVM::handleRealFunction<&vmOpLog10>, &vmOpEach<&vmOpLog10>},
    {&MathVM::handleRealFunction<&vmOpFloor>, &vmOpEach<&vmOpFloor>},
    {&MathVM::handleRealFunction<&vmOpCeil>, &vmOpEach<&vmOpCeil>},
    {&MathVM::handleRealFunction<&vmOpFrac>, &vmOpEach<&vmOpFrac>},
    {&MathVM::handleRealFunction<&vmOpSqr>, &vmOpEach<&vmOpSqr>},
    {&MathVM::handleRealFunction<&vmOpRound>, &vmOpEach<&vmOpRound>},
    {&MathVM::handleRealFunction<&vmOpDegToRad>, &vmOpEach<&vmOpDegToRad>},
    {&MathVM::handleRealFunction<&vmOpRadToDeg>, &vmOpEach<&vmOpRadToDeg>},
    {&MathVM::handleRealFunction<&vmOpSqrt>, &vmOpSqrtEach},
};

// pow uses the block form with its vector squares, which gives the same values as the handler's
// vmOpPow.
const VmOpRealFunction2 kVmOpRealFunctions2[] = {
    {&MathVM::handleRealFunction2<&vmOpAtan2>, &vmOpEachPair<&vmOpAtan2>},
    {&MathVM::handleRealFunction2<&vmOpPow>, &vmOpPowEach},
};

} // namespace

MathBlockPlan::RealFunction MathVM::realFunctionOf(Handler handler) noexcept
{
    // A linear search over handler addresses. Null means that the handler has no plain-array form,
    // as for handleAbs or the integrations, and the caller must be ready for it.
    for (const VmOpRealFunction& entry : kVmOpRealFunctions)
        if (entry.handler == handler)
            return entry.function;
    return nullptr;
}

MathBlockPlan::RealFunction2 MathVM::realFunction2Of(Handler handler) noexcept
{
    for (const VmOpRealFunction2& entry : kVmOpRealFunctions2)
        if (entry.handler == handler)
            return entry.function;
    return nullptr;
}

// --- the handler table ---

MathVM::Handler MathVM::handlerFor(MathOp kind)
{
    switch (kind) {
    case MathOp::Stop: return &MathVM::handleStop;
    case MathOp::Negate: return &MathVM::handleNegate;
    case MathOp::LogicalNot: return &MathVM::handleLogicalNot;
    case MathOp::BitNot: return &MathVM::handleBitNot;
    case MathOp::Add: return &MathVM::handleBinary<&MathVM::opAdd>;
    case MathOp::Subtract: return &MathVM::handleBinary<&MathVM::opSubtract>;
    case MathOp::Multiply: return &MathVM::handleBinary<&MathVM::opMultiply>;
    case MathOp::Divide: return &MathVM::handleBinary<&MathVM::opDivide>;
    case MathOp::ShiftLeft: return &MathVM::handleBinary<&MathVM::opShiftLeft>;
    case MathOp::ShiftRight: return &MathVM::handleBinary<&MathVM::opShiftRight>;
    case MathOp::Modulo: return &MathVM::handleBinary<&MathVM::opModulo>;
    case MathOp::Power: return &MathVM::handleBinary<&MathVM::opPower>;
    case MathOp::BitAnd: return &MathVM::handleBinary<&MathVM::opBitAnd>;
    case MathOp::BitOr: return &MathVM::handleBinary<&MathVM::opBitOr>;
    case MathOp::BitXor: return &MathVM::handleBinary<&MathVM::opBitXor>;
    case MathOp::LogicalAnd: return &MathVM::handleBinary<&MathVM::opLogicalAnd>;
    case MathOp::LogicalOr: return &MathVM::handleBinary<&MathVM::opLogicalOr>;
    case MathOp::Equal: return &MathVM::handleBinary<&MathVM::opEqual>;
    case MathOp::NotEqual: return &MathVM::handleBinary<&MathVM::opNotEqual>;
    case MathOp::Greater: return &MathVM::handleBinary<&MathVM::opGreater>;
    case MathOp::Less: return &MathVM::handleBinary<&MathVM::opLess>;
    case MathOp::GreaterEqual: return &MathVM::handleBinary<&MathVM::opGreaterEqual>;
    case MathOp::LessEqual: return &MathVM::handleBinary<&MathVM::opLessEqual>;
    // Operands of all kinds share one handler, which reads the kind from the instruction again
    // when it runs.
    case MathOp::Integer:
    case MathOp::Unsigned:
    case MathOp::Real:
    case MathOp::ChannelByName:
    case MathOp::Channel:
    case MathOp::Variable: return &MathVM::handlePush;
    case MathOp::Units: return &MathVM::handleUnresolvedUnits;
    // The function is not known from the kind alone, so calls get a handler that looks up the real
    // one each time it runs. A caller that holds the function can ask handlerForCall directly and
    // spare that step.
    case MathOp::FunctionCall: return &MathVM::handleCall;
    case MathOp::MultiplyConstant: return &MathVM::handleMultiplyConstant;
    case MathOp::AddConstant: return &MathVM::handleAddConstant;
    case MathOp::SubtractFromConstant: return &MathVM::handleSubtractFromConstant;
    case MathOp::DivideConstant: return &MathVM::handleDivideConstant;
    // The assignments fit the binary scheme: the target is the left operand and stays on the
    // stack, and the value is popped.
    case MathOp::Assign: return &MathVM::handleBinary<&MathVM::opAssign>;
    case MathOp::AddAssign: return &MathVM::handleBinary<&MathVM::opAddAssign>;
    case MathOp::SubtractAssign: return &MathVM::handleBinary<&MathVM::opSubtractAssign>;
    case MathOp::MultiplyAssign: return &MathVM::handleBinary<&MathVM::opMultiplyAssign>;
    case MathOp::DivideAssign: return &MathVM::handleBinary<&MathVM::opDivideAssign>;
    case MathOp::ShiftLeftAssign: return &MathVM::handleBinary<&MathVM::opShiftLeftAssign>;
    case MathOp::ShiftRightAssign: return &MathVM::handleBinary<&MathVM::opShiftRightAssign>;
    case MathOp::ModuloAssign: return &MathVM::handleBinary<&MathVM::opModAssign>;
    case MathOp::BitAndAssign: return &MathVM::handleBinary<&MathVM::opAndAssign>;
    case MathOp::BitOrAssign: return &MathVM::handleBinary<&MathVM::opOrAssign>;
    case MathOp::BitXorAssign: return &MathVM::handleBinary<&MathVM::opXorAssign>;
    case MathOp::ConvertUnits: return &MathVM::handleConvertUnits;
    case MathOp::ConvertUnitsPerLayer: return &MathVM::handleConvertUnitsPerLayer;
    case MathOp::LayerBegin: return &MathVM::handleLayerBegin;
    case MathOp::LayerEnd: return &MathVM::handleLayerEnd;
    case MathOp::End: return &MathVM::handleEnd;
    default: return &MathVM::handleUnhandled;
    }
}

// The order decides: a callback set on the function wins over a lookup table, and that over a
// built-in. Null means nothing matched; this method does not throw, so the caller must test for it
// as handleCall does.
MathVM::Handler MathVM::handlerForCall(const MathFunction& function)
{
    if (function.callback != nullptr)
        return function.callback;
    if (dynamic_cast<const LookupTable*>(function.owner.get()) != nullptr)
        return &MathVM::lookupTableQuery;
    const auto& builtins = vmOpBuiltinHandlers();
    // The search is by uuid and not by name, so a user function called sin does not get the
    // built-in sine.
    const auto found = builtins.find(function.uuid);
    return found != builtins.end() ? found->second : nullptr;
}

} // namespace qmr
