// The library's numeric, selection, cast, bit and CAN decoding functions.
// Each follows the VM's calling convention: arguments converted in place,
// the result written into the first argument's block, the others popped.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <boost/math/special_functions/acosh.hpp>
#include <boost/math/special_functions/asinh.hpp>
#include <boost/math/special_functions/atanh.hpp>

#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathVM.h"
#include "zarn/base/Format.h"

namespace qmr {
namespace {

// Handlers that work on the top of the VM's value stack, one block of elements per argument.
// Arguments are counted from the top, so fromTop(1) is a call's last argument and fromTop(n) its
// first; once the others are popped, the first argument's block is the new top. Small handlers
// hand a lambda to a shared template, which does the casting, the element loop and the popping,
// while the lambda supplies only the arithmetic. Casts come before the loops, because the loops
// read payloads as the kind cast to. Where a loop changes the kind of the elements, the block's
// uniform flag is set again afterwards.
constexpr uint64_t kVmFnQuietNaN = 0x7FF8000000000000ull;

// Boost reports a bad argument as a domain error; the VM names the function.
template <typename F>
double vmFnInverseHyperbolic(F f, double x, const char16_t* message)
{
    try {
        return f(x);
    } catch (const std::domain_error&) {
        // Only std::domain_error is turned into a VM exception; any other exception from f passes
        // through unchanged.
        throw MathVMException(zarn::String(message));
    }
}

// The mask of a bit count, built in 32 bits: 0 and 32 both give 32 bits.
uint64_t vmFnMask(uint64_t nbits) noexcept
{
    // For 12 bits, m is 0x800 and the result 0xFFF. A count of 0 wraps to the largest uint64,
    // whose remainder is 31, hence the full 32 bits. The remainder also keeps the shift below 32,
    // so a count of 33 acts as 1.
    const uint32_t m = uint32_t(1) << ((nbits - 1) % 32);
    return m | (m - 1);
}

uint64_t vmFnBitrev64(uint64_t v) noexcept
{
    // Swaps neighbouring bits, then pairs, then nibbles, which reverses the bits inside each byte;
    // the byte swap at the end reverses the order of the bytes.
    v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
    v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
    return __builtin_bswap64(v);
}

// The low bits bits of v in reverse order.
uint64_t vmFnBitrev(uint64_t v, int bits) noexcept
{
    // Reversal leaves the wanted bits at the top of the word, so they are shifted back down: 0x01
    // over 8 bits becomes bit 63, then 0x80 after the shift by 56. The 64-bit case is apart
    // because shifting a uint64 by 64 is undefined.
    return bits == 64 ? vmFnBitrev64(v) : vmFnBitrev64(v & ((uint64_t(1) << bits) - 1)) >> (64 - bits);
}

double vmFnFloat32(uint64_t bits) noexcept
{
    // Only the low 32 bits are used. Widening a float to double is exact, so no value is rounded.
    return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bits)));
}

// Raw cast, then every payload replaced; the kinds stay.
template <typename F>
bool vmFnMapRaw(MathVM& vm, F f)
{
    // The uniform flag is left alone, since only payloads change. The bits f returns are read
    // later under the kind the element already has.
    MathValueBlock& block = vm.fromTop(1);
    vm.castRaw(block);
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i].payload = f(block.elements[i].payload);
    return true;
}

// Raw cast, then every element replaced by f of its payload.
template <typename F>
bool vmFnReinterpret(MathVM& vm, F f)
{
    MathValueBlock& block = vm.fromTop(1);
    vm.castRaw(block);
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = f(block.elements[i].payload);
    // The flag holds because f builds one fixed kind for the whole block, whatever kinds the
    // elements had before.
    block.uniform = true;
    return true;
}

// The two bit sources of a combination: raw, then unsigned.
void vmFnBitSources(MathVM& vm, MathValueBlock& msb, MathValueBlock& lsb)
{
    vm.castRaw(msb);
    vm.castUnsigned(msb);
    vm.castRaw(lsb);
    vm.castUnsigned(lsb);
}

// Joins a high part, the first argument, and a low part, the second. f receives the payloads as
// (high, low) and must return the same kind for every element, since the block is then marked
// uniform.
template <typename F>
bool vmFnCombineWith(MathVM& vm, F f)
{
    MathValueBlock& msb = vm.fromTop(2);
    MathValueBlock& lsb = vm.fromTop(1);
    vmFnBitSources(vm, msb, lsb);
    for (int64_t i = 0; i < msb.count; ++i)
        msb.elements[i] = f(msb.elements[i].payload, lsb.elements[i].payload);
    msb.uniform = true;
    vm.pop();
    return true;
}

// Folds the n real arguments from the last to the first: c = pick(c, d).
template <typename F>
bool vmFnFold(MathVM& vm, int64_t n, F pick)
{
    // With no arguments there is no block to write into, so a constant 0.0 is pushed to leave the
    // one result a caller expects.
    if (n == 0) {
        vm.pushConstant(MathValue::real(0.0));
        return true;
    }
    for (int64_t k = n; k >= 1; --k)
        vm.castReal(vm.fromTop(k));
    MathValueBlock& first = vm.fromTop(n);
    for (int64_t i = 0; i < first.count; ++i) {
        // The order matters for NaN, because a comparison with NaN is false and both picks then
        // take d. For max(1, NaN), c starts as NaN and is replaced by 1; for max(NaN, 1), c starts
        // as 1 and ends as NaN.
        double c = vm.fromTop(1).elements[i].asReal();
        for (int64_t k = 2; k <= n; ++k)
            c = pick(c, vm.fromTop(k).elements[i].asReal());
        // Written only after the inner loop, whose last step reads this same element as argument
        // n. With n of 1 the loop is skipped and the value is stored back.
        first.elements[i] = MathValue::real(c);
    }
    first.uniform = true;
    vm.pop(n - 1);
    return true;
}

// Mean per element over the arguments that counts() accepts, not over the block.
template <typename F>
bool vmFnAverage(MathVM& vm, int64_t n, F counts)
{
    if (n == 0) {
        vm.pushConstant(MathValue::real(0.0));
        return true;
    }
    for (int64_t k = n; k >= 1; --k)
        vm.castReal(vm.fromTop(k));
    MathValueBlock& first = vm.fromTop(n);
    for (int64_t i = 0; i < first.count; ++i) {
        double sum = 0.0;
        int64_t used = 0;
        for (int64_t k = 1; k <= n; ++k) {
            const double d = vm.fromTop(k).elements[i].asReal();
            if (counts(d)) {
                sum += d;
                ++used;
            }
        }
        // The divisor is the number of accepted values, so 0, 4 and 8 give 6 when zeros are left
        // out. If none was accepted the result is 0.0 rather than 0/0.
        first.elements[i] = MathValue::real(used == 0 ? 0.0 : sum / static_cast<double>(used));
    }
    first.uniform = true;
    vm.pop(n - 1);
    return true;
}

// The decoders' per-element check of the bit count, and its mask.
uint64_t vmFnCanMask(int64_t nbits)
{
    // Only the low 16 bits of the count are looked at: -1 becomes 65535 and is rejected, while
    // 65537 becomes 1 and passes.
    const uint64_t bits = static_cast<uint64_t>(nbits) & 0xFFFF;
    if (bits < 1 || bits > 64)
        throw MathVMException(zarn::format(u"Invalid CAN bit count (%0)").arg(bits));
    // A count of 12 gives 0xFFF. The full mask for 64 is written out because a shift by 64 is
    // undefined.
    return bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}

// The eight message bytes of four 16-bit words, each word low byte first
// unless the words come big-endian.
void vmFnCanBytes(const MathValue* const words[4], bool bigEndianWords, uint8_t bytes[8])
{
    for (int w = 0; w < 4; ++w) {
        // Bits above the low 16 are dropped. The word 0x1234 yields the bytes 0x34, 0x12, or 0x12,
        // 0x34 when the words are big-endian.
        const auto word = static_cast<uint16_t>(words[w]->payload);
        const auto low = static_cast<uint8_t>(word & 0xFF);
        const auto high = static_cast<uint8_t>(word >> 8);
        bytes[2 * w] = bigEndianWords ? high : low;
        bytes[2 * w + 1] = bigEndianWords ? low : high;
    }
}

// Extracts one signal per element. The arguments are start bit, bit count, four 16-bit message
// words and the flag for big-endian words. That flag only settles how words split into bytes;
// BigEndian settles how the bytes form the 64-bit number.
template <bool BigEndian>
bool vmFnCanDecode(MathVM& vm)
{
    MathValueBlock& offsets = vm.fromTop(7);
    MathValueBlock& counts = vm.fromTop(6);
    MathValueBlock* words[4] = {&vm.fromTop(5), &vm.fromTop(4), &vm.fromTop(3), &vm.fromTop(2)};
    MathValueBlock& swapped = vm.fromTop(1);
    vm.castBool(swapped);
    for (MathValueBlock* word : words)
        vm.castRaw(*word);
    vm.castInt(counts);
    vm.castInt(offsets);

    uint64_t mask = 0;
    int64_t lastOffset = 0;
    int64_t lastCount = 0;
    for (int64_t i = 0; i < offsets.count; ++i) {
        const int64_t offset = offsets.elements[i].asInt();
        const int64_t nbits = counts.elements[i].asInt();
        // Consecutive elements usually share their layout, so the count is checked again only when
        // the layout changes. The test on i forces the check for the first element, even when its
        // values equal the initial zeros.
        if (i == 0 || offset != lastOffset || nbits != lastCount) {
            mask = vmFnCanMask(nbits);
            lastOffset = offset;
            lastCount = nbits;
        }
        const MathValue* const elementWords[4] = {&words[0]->elements[i], &words[1]->elements[i],
                                                  &words[2]->elements[i], &words[3]->elements[i]};
        uint8_t bytes[8];
        vmFnCanBytes(elementWords, swapped.elements[i].payload != 0, bytes);
        uint64_t number = 0;
        uint64_t shift = 0;
        if constexpr (BigEndian) {
            for (const uint8_t b : bytes)
                number = (number << 8) | b;
            // Start bit k is bit k % 8 of byte k / 8, counted from the signal's top bit.
            const int64_t bits = static_cast<int64_t>(static_cast<uint64_t>(nbits) & 0xFFFF);
            // Byte 0 is the top byte of number, so start bit k sits at 56 - 8 * (k / 8) + k % 8,
            // and the signal's lowest bit lies bits - 1 below it. Start 7 with 8 bits gives 7 - 0
            // - 8 + 57 = 56, which is byte 0; start 3 with 12 bits gives 48, the low nibble of
            // byte 0 followed by byte 1.
            shift = static_cast<uint64_t>((offset & 7) - (offset & ~int64_t(7)) - bits + 57) & 63;
        } else {
            // Byte 7 goes in first and ends up on top, so start bit k is simply bit k of number:
            // start 8 with 8 bits reads byte 1. The offset is taken modulo 64 to keep the shift
            // defined.
            for (int b = 7; b >= 0; --b)
                number = (number << 8) | bytes[b];
            shift = static_cast<uint64_t>(offset) & 63;
        }
        // The signal is not sign-extended: twelve set bits decode to 4095, which handleComplement
        // with 12 bits turns into -1. The offset was read above, so its slot can be overwritten.
        offsets.elements[i] = MathValue::integer(static_cast<int64_t>((number >> shift) & mask));
    }
    offsets.uniform = true;
    vm.pop(6);
    return true;
}

} // namespace

// --- numeric functions ---

namespace {

// Applies f to the single argument as a double. Elements are real before and after the loop, so
// the uniform flag needs no update.
template <typename F>
bool vmFnReals(MathVM& vm, F f)
{
    MathValueBlock& block = vm.fromTop(1);
    vm.castReal(block);
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::real(f(block.elements[i].asReal()));
    return true;
}

} // namespace

bool MathVM::handleAsinh()
{
    return vmFnReals(*this, [](double x) {
        return vmFnInverseHyperbolic([](double v) { return boost::math::asinh(v); }, x,
                                     u"Invalid value passed to asinh function");
    });
}

bool MathVM::handleAcosh()
{
    return vmFnReals(*this, [](double x) {
        return vmFnInverseHyperbolic([](double v) { return boost::math::acosh(v); }, x,
                                     u"Invalid value passed to acosh function");
    });
}

bool MathVM::handleAtanh()
{
    return vmFnReals(*this, [](double x) {
        return vmFnInverseHyperbolic([](double v) { return boost::math::atanh(v); }, x,
                                     u"Invalid value passed to atanh function");
    });
}

bool MathVM::handleAbs()
{
    MathValueBlock& block = fromTop(1);
    load(block);
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        // Clearing the sign bit also turns -0.0 into 0.0 and works on NaN without a comparison.
        // The kind does not change.
        if (e.kind == MathOp::Real)
            e.payload &= ~(uint64_t(1) << 63);
        else if (e.kind == MathOp::Integer && e.asInt() < 0)
            e.payload = uint64_t(0) - e.payload; // the smallest int64 stays as it is
    }
    return true;
}

bool MathVM::handleSgn()
{
    MathValueBlock& block = fromTop(1);
    load(block);
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        switch (e.kind) {
        case MathOp::Real: {
            const double x = e.asReal();
            // NaN fails both comparisons and gives 0. The result is an integer even for a real
            // argument.
            e = MathValue::integer(x < 0.0 ? -1 : (x > 0.0 ? 1 : 0));
            break;
        }
        case MathOp::Integer:
            e = MathValue::integer(e.asInt() < 0 ? -1 : (e.asInt() > 0 ? 1 : 0));
            break;
        case MathOp::Unsigned:
            e = MathValue::unsignedValue(0);
            break;
        default:
            throw MathVMInvalidArgument(zarn::format(u"Invalid argument passed to %0").arg(u"sgn"));
        }
    }
    block.uniform = true;
    return true;
}

// --- selection ---

bool MathVM::handleMax()
{
    // The instruction's extra field carries the argument count, as these functions take any number
    // of arguments.
    return vmFnFold(*this, static_cast<int64_t>(instruction_->extra), [](double c, double d) { return c > d ? c : d; });
}

bool MathVM::handleMin()
{
    return vmFnFold(*this, static_cast<int64_t>(instruction_->extra), [](double c, double d) { return c < d ? c : d; });
}

bool MathVM::handleAvg()
{
    // Everything is accepted, so the divisor is the argument count and one NaN argument makes the
    // result NaN.
    return vmFnAverage(*this, static_cast<int64_t>(instruction_->extra), [](double) { return true; });
}

bool MathVM::handleAvgNonzero()
{
    // NaN is not equal to 0, so it is summed and counted.
    return vmFnAverage(*this, static_cast<int64_t>(instruction_->extra), [](double d) { return d != 0.0; });
}

bool MathVM::handleIf()
{
    MathValueBlock& condition = fromTop(3);
    MathValueBlock& whenTrue = fromTop(2);
    MathValueBlock& whenFalse = fromTop(1);
    load(condition);
    // The chosen elements are copied as they stand, references included.
    if (whenTrue.isSparseChannel())
        whenTrue.spreadChannel();
    // The loop below reads elements[i] at every index, so a sparse block must be spread before it.
    if (whenFalse.isSparseChannel())
        whenFalse.spreadChannel();
    for (int64_t i = 0; i < condition.count; ++i) {
        const MathValue& c = condition.elements[i];
        // Reals are compared as numbers because -0.0 has a nonzero payload yet must count as
        // false. NaN differs from 0.0 and so counts as true.
        const bool truth = c.kind == MathOp::Real ? c.asReal() != 0.0 : c.payload != 0;
        condition.elements[i] = truth ? whenTrue.elements[i] : whenFalse.elements[i];
    }
    condition.uniform = true;
    // Elements picked from two blocks can differ in kind, so the flag cannot just be set as in the
    // other functions.
    condition.updateUniform();
    pop(2);
    return true;
}

bool MathVM::handleInvalid()
{
    // Takes no arguments, so it pushes a new block. The NaN is given by its bits, which fixes its
    // exact payload.
    pushConstant(MathValue{MathOp::Real, kVmFnQuietNaN, 0});
    return true;
}

bool MathVM::handleIsValid()
{
    MathValueBlock& block = fromTop(1);
    castReal(block);
    // Only NaN counts as invalid; an infinity gives 1.
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::integer(std::isnan(block.elements[i].asReal()) ? 0 : 1);
    block.uniform = true;
    return true;
}

// --- casts ---

bool MathVM::handleInt()
{
    // The plain casts rewrite the top block in place, so the stack depth stays the same.
    castInt(fromTop(1));
    return true;
}

bool MathVM::handleUint()
{
    castUnsigned(fromTop(1));
    return true;
}

bool MathVM::handleBool()
{
    castBool(fromTop(1));
    return true;
}

bool MathVM::handleReal()
{
    castReal(fromTop(1));
    return true;
}

bool MathVM::handleRaw()
{
    castRaw(fromTop(1));
    return true;
}

bool MathVM::handleReinterpretFloat32()
{
    return vmFnReinterpret(*this, [](uint64_t bits) { return MathValue::real(vmFnFloat32(bits)); });
}

bool MathVM::handleReinterpretFloat64()
{
    // The bits go straight into the payload without passing through a double, so even NaN bit
    // patterns are kept exactly.
    return vmFnReinterpret(*this, [](uint64_t bits) { return MathValue{MathOp::Real, bits, 0}; });
}

bool MathVM::handleReinterpretInt()
{
    return vmFnReinterpret(*this, [](uint64_t bits) { return MathValue::integer(static_cast<int64_t>(bits)); });
}

bool MathVM::handleReinterpretUint()
{
    return vmFnReinterpret(*this, [](uint64_t bits) { return MathValue::unsignedValue(bits); });
}

// --- masks and combinations ---

bool MathVM::handleMask()
{
    MathValueBlock& block = fromTop(1);
    castUnsigned(block);
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = MathValue::unsignedValue(vmFnMask(block.elements[i].payload));
    return true;
}

bool MathVM::handleMaskShifted()
{
    MathValueBlock& nbits = fromTop(2);
    MathValueBlock& shl = fromTop(1);
    castUnsigned(nbits);
    castUnsigned(shl);
    for (int64_t i = 0; i < nbits.count; ++i) {
        // Shifted within 32 bits: what passes bit 31 is lost.
        const auto shifted = static_cast<uint32_t>(vmFnMask(nbits.elements[i].payload) << (shl.elements[i].payload % 32));
        nbits.elements[i] = MathValue::unsignedValue(shifted);
    }
    pop();
    return true;
}

bool MathVM::handleCombine()
{
    MathValueBlock& msb = fromTop(3);
    MathValueBlock& lsb = fromTop(2);
    MathValueBlock& lsbBits = fromTop(1);
    vmFnBitSources(*this, msb, lsb);
    castUnsigned(lsbBits);
    for (int64_t i = 0; i < msb.count; ++i) {
        // With 12 low bits, a high part of 0x5 and a low part of 0xABC give 0x5ABC. The low part
        // is masked so that stray upper bits cannot spill into the high part.
        const uint64_t bits = lsbBits.elements[i].payload;
        msb.elements[i] = MathValue::unsignedValue((lsb.elements[i].payload & vmFnMask(bits)) |
                                                   (msb.elements[i].payload << (bits % 64)));
    }
    msb.uniform = true;
    pop(2);
    return true;
}

bool MathVM::handleCombine8()
{
    // Only the low part is masked, so calls can be nested to build wider numbers: 0x0102 with 0x03
    // gives 0x010203.
    return vmFnCombineWith(*this, [](uint64_t m, uint64_t l) { return MathValue::unsignedValue((l & 0xFF) | (m << 8)); });
}

bool MathVM::handleCombine16()
{
    return vmFnCombineWith(*this,
                           [](uint64_t m, uint64_t l) { return MathValue::unsignedValue((l & 0xFFFF) | (m << 16)); });
}

bool MathVM::handleCombine16Float32()
{
    return vmFnCombineWith(*this, [](uint64_t m, uint64_t l) {
        // Both halves are cut to 16 bits to form one 32-bit float pattern: 0x3F80 and 0x0000 give
        // 0x3F800000, which is 1.0.
        return MathValue::real(vmFnFloat32(((m & 0xFFFF) << 16) | (l & 0xFFFF)));
    });
}

bool MathVM::handleComplement()
{
    MathValueBlock& value = fromTop(2);
    MathValueBlock& nbits = fromTop(1);
    castRaw(value);
    castInt(nbits);
    for (int64_t i = 0; i < value.count; ++i) {
        uint64_t v = value.elements[i].payload;
        const int64_t n = nbits.elements[i].asInt();
        // Outside 1 to 64 there is no sign bit to extend: the value stays.
        if (n >= 1 && n < 64 && ((v >> (n - 1)) & 1) != 0)
            v |= ~uint64_t(0) << n;
        // With 8 bits, 0xFF has its sign bit set and becomes -1, while 0x7F stays 127. The result
        // is a signed integer in either case.
        value.elements[i] = MathValue::integer(static_cast<int64_t>(v));
    }
    value.uniform = true;
    pop();
    return true;
}

// --- byte and bit order ---

bool MathVM::handleEswap16()
{
    // Bits above the low 16 are dropped, so 0x1234 gives 0x3412 whatever lies above it.
    return vmFnMapRaw(*this, [](uint64_t v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); });
}

bool MathVM::handleEswap32()
{
    return vmFnMapRaw(*this, [](uint64_t v) { return uint64_t(__builtin_bswap32(static_cast<uint32_t>(v))); });
}

bool MathVM::handleEswap64()
{
    return vmFnMapRaw(*this, [](uint64_t v) { return __builtin_bswap64(v); });
}

bool MathVM::handleBitrev8()
{
    // Bits above the reversed width come out as zero; the 16-bit and 32-bit forms behave alike.
    return vmFnMapRaw(*this, [](uint64_t v) { return vmFnBitrev(v, 8); });
}

bool MathVM::handleBitrev16()
{
    return vmFnMapRaw(*this, [](uint64_t v) { return vmFnBitrev(v, 16); });
}

bool MathVM::handleBitrev32()
{
    return vmFnMapRaw(*this, [](uint64_t v) { return vmFnBitrev(v, 32); });
}

bool MathVM::handleBitrev64()
{
    return vmFnMapRaw(*this, [](uint64_t v) { return vmFnBitrev(v, 64); });
}

bool MathVM::handleLog2()
{
    // Gives the index of the highest set bit, the logarithm rounded down: 1000 gives 9. Zero is
    // handled apart because countl_zero returns 64 for it and 63 - 64 would become a huge unsigned
    // number.
    return vmFnMapRaw(*this, [](uint64_t v) { return v == 0 ? uint64_t(0) : uint64_t(63 - std::countl_zero(v)); });
}

// --- CAN signals ---

bool MathVM::handleCanDecodeLe()
{
    // Start bits count upwards from the lowest bit of byte 0, and the start bit is the signal's
    // lowest bit.
    return vmFnCanDecode<false>(*this);
}

bool MathVM::handleCanDecodeBe()
{
    // Here the start bit names the signal's highest bit, and the signal runs on into the following
    // bytes.
    return vmFnCanDecode<true>(*this);
}

} // namespace qmr
