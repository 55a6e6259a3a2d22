// The library's numeric, selection, cast, bit and CAN decoding functions,
// run as scripts: compiled and bound without folding, folded while a program
// is prepared, and over the samples of an in-memory log, block by block.

#include "qmr/program/MathVM.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MathVMScripts.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/testing/MemoryChannel.h"
#include "qmr/testing/MemorySource.h"

namespace qmr {
namespace {

using namespace qmr::vm_scripts;
using qmr::testing::MemoryChannel;
using qmr::testing::MemorySource;

constexpr double kVmfNaN = std::numeric_limits<double>::quiet_NaN();
// The integer with only the top bit set. It is what an integer mod by zero gives, and its own
// absolute value, since its positive counterpart does not fit.
constexpr int64_t kVmfSmallest = std::numeric_limits<int64_t>::min();

// These three fix the kind as well as the value: vmfI(3) and vmfR(3.0) do not match in vmfSame().
MathValue vmfR(double v) { return MathValue::real(v); }
MathValue vmfI(int64_t v) { return MathValue::integer(v); }
MathValue vmfU(uint64_t v) { return MathValue::unsignedValue(v); }

// Same kind and bits; any NaN matches a NaN.
::testing::AssertionResult vmfSame(const MathValue& got, const MathValue& want)
{
    // Payloads are compared as bits, so 0.0 and -0.0 differ: round(-0.4) has to give a positive
    // zero. NaN has many bit patterns, hence the separate test, which applies to reals only.
    if (got.kind == want.kind &&
        (got.payload == want.payload ||
         (want.kind == MathOp::Real && std::isnan(got.asReal()) && std::isnan(want.asReal()))))
        return ::testing::AssertionSuccess();
    const auto hex = [](uint64_t v) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
        return std::string(text);
    };
    return ::testing::AssertionFailure() << "kind " << toInt(got.kind) << " payload " << hex(got.payload) << " (real "
                                         << got.asReal() << "), wanted kind " << toInt(want.kind) << " payload "
                                         << hex(want.payload) << " (real " << want.asReal() << ")";
}

// A log of fixed-rate channels of doubles, 10 ms apart.
class VmfLog {
public:
    VmfLog() { source->setLimitsQueue(&queue); }
    // Drops this log's reference while the queue, which the source was given by pointer, still
    // exists.
    ~VmfLog() { source.reset(); }

    void add(const char16_t* name, const std::vector<double>& values)
    {
        MemoryChannel::Ptr channel(
            new MemoryChannel(MemoryChannel::typedDefinition(name, SampleRate::fromMilliseconds(10))));
        std::vector<zarncom::ScalarValue> samples;
        for (const double value : values)
            samples.push_back(zarncom::ScalarValue::fromDouble(value));
        channel->setTypedSamples(std::move(samples), {});
        source->channels.push_back(channel);
    }
    // A failed ASSERT leaves open() only, not the function that called it.
    void open() { ASSERT_TRUE(source->open(u"functions.mem", nullptr)); }

    // Prepared (folded where it can be) over this log.
    std::unique_ptr<MathProgram> prepared(const std::string& script)
    {
        // Folding evaluates constant calls inside prepare(), so their exceptions leave from here;
        // vmfCheckErrors() counts on that. A prepare() that returns false is reported, and the
        // program is returned all the same.
        auto program = parseScript(zarn::fromUtf8(script));
        const std::vector<MathProgram::LayerInfo> layers{MathProgram::LayerInfo(source)};
        EXPECT_TRUE(program->prepare(nullptr, layers, 0)) << script;
        return program;
    }

    // Idle: these tests read samples, not limits.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
};

// A log whose one channel only gives the prepared scripts a time base.
VmfLog& vmfTimeBaseLog()
{
    // Built on the first call and never deleted, so the tests share one open log until the process
    // ends.
    static VmfLog* log = [] {
        auto* made = new VmfLog;
        made->add(u"t", {0.0, 1.0, 2.0});
        made->open();
        return made;
    }();
    return *log;
}

// The message of the MathVMException a run throws, or "".
template <typename F>
std::string vmfError(F run)
{
    // Only MathVMException is turned into text; an exception of another type passes through to the
    // test.
    try {
        run();
    } catch (const MathVMException& e) {
        return zarn::toUtf8(e.message());
    }
    return "";
}

// The expected value carries a kind too, so a row also settles whether a result is real, integer
// or unsigned.
struct VmfCase {
    const char* script;
    MathValue expected;
};

// Compiled and bound at block length 5 (the handlers on uniform constant
// blocks), then prepared (folded on the optimiser's VM) and bound.
void vmfCheckConstants(const std::vector<VmfCase>& cases)
{
    for (const VmfCase& c : cases) {
        SCOPED_TRACE(c.script);
        // The first path needs no log and no time base. All five elements are checked, since a
        // handler that treats a constant block as uniform must still deliver each of them.
        auto compiled = compileScript(zarn::fromUtf8(c.script));
        MathVM vm;
        const MathValueBlock block = vm.bind(*compiled, 5);
        // Leaves the whole helper on failure, so the rows after this one are not run.
        ASSERT_EQ(block.count, 5);
        for (int64_t i = 0; i < block.count; ++i)
            EXPECT_TRUE(vmfSame(block.elements[i], c.expected)) << "element " << i;

        // The second path has the same script evaluated during preparation, and must end in the
        // same bits. The time base is set to sample 0 before the bind.
        auto folded = vmfTimeBaseLog().prepared(c.script);
        folded->seekTimeBase(0);
        MathVM foldedVm;
        const MathValueBlock foldedBlock = foldedVm.bind(*folded, 1);
        ASSERT_EQ(foldedBlock.count, 1);
        EXPECT_TRUE(vmfSame(foldedBlock.elements[0], c.expected)) << "folded";
    }
}

struct VmfErrorCase {
    const char* script;
    const char* message;
};

void vmfCheckErrors(const std::vector<VmfErrorCase>& cases)
{
    for (const VmfErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        auto compiled = compileScript(zarn::fromUtf8(c.script));
        MathVM vm;
        // An absent exception becomes an empty string, which matches none of the expected
        // messages.
        EXPECT_EQ(bindError(vm, *compiled, 3).value_or(""), c.message);
        // Nothing is bound here: with constant arguments, the exception already comes out of the
        // preparation.
        EXPECT_EQ(vmfError([&] { vmfTimeBaseLog().prepared(c.script); }), c.message) << "folded";
    }
}

TEST(MathVMFunctionsTest, NumericAndSelectionFunctions)
{
    // max() and min() work from the last argument to the first and keep the current value only if
    // it compares better. In max(1, invalid(), 3) the 3 gives way to NaN, since 3 > NaN is false,
    // and NaN then gives way to 1. With invalid() in first place nothing comes after it, so the
    // result is NaN.
    vmfCheckConstants({
        {"round(2.5)", vmfR(3.0)},
        {"round(-2.5)", vmfR(-3.0)},
        {"round(-0.4)", vmfR(0.0)},
        {"round(invalid())", vmfR(kVmfNaN)},
        {"abs(-0.0)", vmfR(0.0)},
        {"abs(-2.5)", vmfR(2.5)},
        {"abs(-3)", vmfR(3.0)},
        {"abs(-(0x3))", vmfI(3)},
        {"abs(1 << 63)", vmfI(kVmfSmallest)},
        {"abs(uint(-5))", vmfU(uint64_t(0) - 5)},
        {"abs(invalid())", vmfR(kVmfNaN)},
        {"sgn(invalid())", vmfI(0)},
        {"sgn(-3.5)", vmfI(-1)},
        {"sgn(0.25)", vmfI(1)},
        {"sgn(-0.0)", vmfI(0)},
        {"sgn(-7)", vmfI(-1)},
        {"sgn(0)", vmfI(0)},
        {"sgn(uint(5))", vmfU(0)},
        {"mod(0x7, 0x3)", vmfI(1)},
        {"mod(-(0x7), 0x3)", vmfI(-1)},
        {"mod(-7.5, 2.0)", vmfR(-1.5)},
        {"mod(0x7, 0x0)", vmfI(kVmfSmallest)},
        {"mod(uint(0x7), 0x0)", vmfU(uint64_t(kVmfSmallest))},
        {"max(1, invalid(), 3)", vmfR(1.0)},
        {"max(invalid(), 1, 3)", vmfR(kVmfNaN)},
        {"min(3, invalid(), 1)", vmfR(3.0)},
        {"min(invalid(), 1, 3)", vmfR(kVmfNaN)},
        {"max(1, 5, 3)", vmfR(5.0)},
        {"min(4, -2, 7)", vmfR(-2.0)},
        {"max(2)", vmfR(2.0)},
        {"max()", vmfR(0.0)},
        {"min()", vmfR(0.0)},
        {"avg()", vmfR(0.0)},
        {"avg_nonzero()", vmfR(0.0)},
        {"avg(1, 2, 3, 4)", vmfR(2.5)},
        {"avg_nonzero(0, 0)", vmfR(0.0)},
        {"avg_nonzero(2, 0, 4)", vmfR(3.0)},
        {"avg_nonzero(0, invalid())", vmfR(kVmfNaN)},
        {"if(invalid(), 1, 2)", vmfR(1.0)},
        {"if(0.0, 1, 2)", vmfR(2.0)},
        {"if(0x0, 0x1, 0x2)", vmfI(2)},
        {"if(-0.0, 0x1, 2.5)", vmfR(2.5)},
        {"if(0x3, 1.5, 0x2)", vmfR(1.5)},
        {"if(uint(3), 1.5, 2)", vmfR(1.5)},
        {"is_valid(invalid())", vmfI(0)},
        {"is_valid(5)", vmfI(1)},
        {"is_valid(1.5)", vmfI(1)},
        {"asinh(0)", vmfR(0.0)},
        {"acosh(1)", vmfR(0.0)},
        {"atanh(0)", vmfR(0.0)},
        {"log(100)", vmfR(2.0)},
        {"log10(100)", vmfR(2.0)},
        {"ln(1)", vmfR(0.0)},
    });
    // acosh() needs at least 1 and atanh() nothing beyond 1 either way. NaN is refused by acosh()
    // and asinh(), although asinh() takes every real number.
    vmfCheckErrors({
        {"acosh(0.5)", "Invalid value passed to acosh function"},
        {"acosh(invalid())", "Invalid value passed to acosh function"},
        {"asinh(invalid())", "Invalid value passed to asinh function"},
        {"atanh(2)", "Invalid value passed to atanh function"},
        {"atanh(-1.5)", "Invalid value passed to atanh function"},
    });
}

TEST(MathVMFunctionsTest, AnOverflowOfAnInverseHyperbolicPassesThrough)
{
    auto compiled = compileScript(u"atanh(1)");
    MathVM vm;
    // 1 is not refused as an invalid value, though the result there is infinite. The
    // std::overflow_error leaves bind() as it is, without becoming a MathVMException, so a caller
    // that catches only the latter will not see it.
    EXPECT_THROW(vm.bind(*compiled, 1), std::overflow_error);
}

TEST(MathVMFunctionsTest, SgnRefusesAKindItCannotTake)
{
    // What an unassigned variable below an assigned one holds: kind 0.
    MathVM vm;
    // The handler is driven without a program: the block length is set, the operand is pushed, and
    // then the handler takes it from the VM.
    vm.setBlockLength(3);
    vm.pushConstant(MathValue{});
    try {
        vm.handleSgn();
        ADD_FAILURE() << "no exception";
    } catch (const MathVMInvalidArgument& e) {
        EXPECT_EQ(e.message(), u"Invalid argument passed to sgn");
    }
}

// Casts cut towards zero, so bool(0.5) is 0. mask(n, shift) works in 32 bits and takes both
// numbers modulo 32: mask(33) is 1, mask(4, 36) shifts by 4, and mask(4, 30) loses its upper two
// bits; 0 and 32 both mean the full mask. combine(0x12, 0x345, 8) cuts the low part to 8 bits and
// gives 0x1245, but combine8() and combine16() do not cut it, so combine8(1, 0x1FF) is 0x100 |
// 0x1FF. complement() leaves the value alone for widths outside 1 to 64.
TEST(MathVMFunctionsTest, CastBitAndCanFunctions)
{
    // The CAN decoders take a start bit, a bit count, four words and a flag that swaps the bytes
    // of each word. Little endian with 0x3412, start 8 and count 8 gives 0x34, and 0x12 once
    // swapped. Big endian starts at the top bit of a field and goes on into the next byte: start 7
    // and count 16 read 0x12, then 0x34. Words and the count are cut to 16 bits, so a count of
    // 0x10008 is 8, and a start of 68 wraps to 4.
    vmfCheckConstants({
        {"int(2.7)", vmfI(2)},
        {"int(-2.7)", vmfI(-2)},
        {"uint(3.9)", vmfU(3)},
        {"uint(-1)", vmfU(~uint64_t(0))},
        {"bool(0.5)", vmfI(0)},
        {"bool(1.0)", vmfI(1)},
        {"bool(invalid())", vmfI(1)},
        {"real(3)", vmfR(3.0)},
        {"raw(2.9)", vmfI(2)},
        {"raw(uint(7))", vmfU(7)},
        {"mask(4)", vmfU(0xF)},
        {"mask(4, 4)", vmfU(0xF0)},
        {"mask(0)", vmfU(0xFFFFFFFF)},
        {"mask(32)", vmfU(0xFFFFFFFF)},
        {"mask(33)", vmfU(1)},
        {"mask(4, 30)", vmfU(0xC0000000)},
        {"mask(4, 36)", vmfU(0xF0)},
        {"combine(0x12, 0x345, 8)", vmfU(0x1245)},
        {"combine(1, 0xFFFF, 4)", vmfU(0x1F)},
        {"combine8(1, 0x1FF)", vmfU(0x1FF)},
        {"combine16(1, 2)", vmfU(0x10002)},
        {"combine16(1, 0x12345)", vmfU(0x12345)},
        {"combine16_float32(0x3F80, 0)", vmfR(1.0)},
        {"combine16_float32(0x13F80, 0x10000)", vmfR(1.0)},
        {"combine16_float32(0xC049, 0x0FDB)", vmfR(double(std::bit_cast<float>(0xC0490FDBu)))},
        {"reinterpret_float32(0x40490FDB)", vmfR(double(std::bit_cast<float>(0x40490FDBu)))},
        {"reinterpret_float64(0x3FF00000 << 32)", vmfR(1.0)},
        {"reinterpret_float64(2.9)", MathValue{MathOp::Real, 2, 0}},
        {"reinterpret_int(uint(-1))", vmfI(-1)},
        {"reinterpret_uint(-1)", vmfU(~uint64_t(0))},
        {"complement(0xFF, 8)", vmfI(-1)},
        {"complement(0x7F, 8)", vmfI(127)},
        {"complement(0x80000000, 32)", vmfI(-2147483648ll)},
        {"complement(1, 1)", vmfI(-1)},
        {"complement(uint(-1), 64)", vmfI(-1)},
        {"complement(0xFF, 0)", vmfI(255)},
        {"complement(0xFF, 65)", vmfI(255)},
        {"complement(0xFF, -8)", vmfI(255)},
        {"eswap16(0x1234)", vmfI(0x3412)},
        {"eswap16(0x561234)", vmfI(0x3412)},
        {"eswap32(0x12345678)", vmfI(0x78563412)},
        {"eswap64((0x01020304 << 32) | 0x05060708)", vmfI(0x0807060504030201ll)},
        {"eswap16(uint(0x1234))", vmfU(0x3412)},
        {"bitrev8(1)", vmfI(0x80)},
        {"bitrev8(0x1FF)", vmfI(0xFF)},
        {"bitrev16(1)", vmfI(0x8000)},
        {"bitrev32(1)", vmfI(0x80000000)},
        {"bitrev32(0x12345678)", vmfI(0x1E6A2C48)},
        {"bitrev64(1)", vmfI(kVmfSmallest)},
        {"bitrev64(0x12345678)", vmfI(0x1E6A2C4800000000ll)},
        {"log2(0)", vmfI(0)},
        {"log2(1)", vmfI(0)},
        {"log2(0x80)", vmfI(7)},
        {"log2(0x81)", vmfI(7)},
        {"log2(-1)", vmfI(63)},
        {"log2(uint(1 << 40))", vmfU(40)},
        {"can_decode_le(8, 8, 0x3412, 0, 0, 0, 0)", vmfI(0x34)},
        {"can_decode_le(8, 8, 0x3412, 0, 0, 0, 1)", vmfI(0x12)},
        {"can_decode_le(0, 64, 0x1111, 0x2222, 0x3333, 0x4444, 0)", vmfI(0x4444333322221111ll)},
        {"can_decode_le(0, 64, 0x1122, 0x3344, 0x5566, 0x7788, 1)", vmfI(0x8877665544332211ll)},
        {"can_decode_le(60, 4, 0, 0, 0, 0x4000, 0)", vmfI(4)},
        {"can_decode_le(68, 4, 0x00F0, 0, 0, 0, 0)", vmfI(0xF)},
        {"can_decode_le(8, 8, 0x123412, 0, 0, 0, 0)", vmfI(0x34)},
        {"can_decode_le(0, 0x10008, 0x3412, 0, 0, 0, 0)", vmfI(0x12)},
        {"can_decode_be(7, 8, 0x0012, 0, 0, 0, 0)", vmfI(0x12)},
        {"can_decode_be(7, 16, 0x3412, 0, 0, 0, 0)", vmfI(0x1234)},
        {"can_decode_be(7, 16, 0x1234, 0, 0, 0, 1)", vmfI(0x1234)},
        {"can_decode_be(15, 8, 0x3412, 0, 0, 0, 0)", vmfI(0x34)},
        {"can_decode_be(3, 4, 0x00A5, 0, 0, 0, 0)", vmfI(0x5)},
        {"can_decode_be(7, 64, 0x2211, 0x4433, 0x6655, 0x8877, 0)", vmfI(0x1122334455667788ll)},
    });
    // The allowed counts are 1 to 64. The check follows the cut to 16 bits, so 0x10000 is refused
    // and reported as 0.
    vmfCheckErrors({
        {"can_decode_le(0, 0, 1, 2, 3, 4, 0)", "Invalid CAN bit count (0)"},
        {"can_decode_be(0, 65, 1, 2, 3, 4, 0)", "Invalid CAN bit count (65)"},
        {"can_decode_le(0, 0x10000, 1, 2, 3, 4, 0)", "Invalid CAN bit count (0)"},
    });
}

TEST(MathVMFunctionsTest, CanDecodersTellTheirByteOrderAndWordOrder)
{
    // Both texts are the same but for the byte order, so one builder makes them and a change to
    // the wording has to be made in both functions.
    const auto help = [](const char16_t* order) {
        return zarn::String(u"Decode ") + order +
               u" CAN signal from CAN message 16bit words (w1...w4).\n"
               u"If 'words_bigendian' is nonzero then each word is byte swapped before decoding.\n"
               u"Some logger models deliver the words big endian, others let the setup choose the word order.\n"
               u"Results in a 64bit integer.";
    };
    const auto model = allMathFunctionsModel();
    // Looked up with seven arguments: start, count, four words and the word order flag.
    EXPECT_EQ(model->lookup(u"can_decode_le", 7, nullptr)->help, help(u"little endian (Intel)"));
    EXPECT_EQ(model->lookup(u"can_decode_be", 7, nullptr)->help, help(u"big endian (Motorola)"));
}

// --- over the samples of a log ---

constexpr int64_t kVmfSamples = 150;

using VmfExpected = std::function<MathValue(int64_t)>;

// The expected value is a function of the sample index in the log, not of the position in a block,
// so the same row serves any block length.
struct VmfChannelCase {
    const char* script;
    VmfExpected expected;
};

// Changes sign between samples 32 (-0.16) and 33 (0.21), inside the first block of 64, so
// conditions on it switch in the middle of a block.
double vmfA(int64_t i) { return -12.0 + 0.37 * double(i); }
// Falls while vmfA rises. The two cross between samples 35 and 36, so their maximum and minimum
// change sides there, and this one turns negative at sample 46.
double vmfB(int64_t i) { return 5.0 - 0.11 * double(i); }
// Zero at every third sample, NaN at every seventh.
double vmfC(int64_t i) { return i % 7 == 0 ? kVmfNaN : (i % 3 == 0 ? 0.0 : double(i)); }
// Runs from 0x3412 to 0x35D1, so it fits a 16-bit word and is exact as a double. Its two bytes
// differ at the start, which makes a missed byte swap visible.
double vmfW(int64_t i) { return double(0x3412 + 3 * i); }
// Gives 0, 8, 16 and 24 for ten samples each and starts again with 0 at sample 40.
double vmfOff(int64_t i) { return double((i / 10) % 4 * 8); }

VmfLog& vmfSampleLog()
{
    // Shared by the tests that read channels, and never deleted. They may use it in any order, as
    // long as none adds to it.
    static VmfLog* log = [] {
        auto* made = new VmfLog;
        const auto column = [](double (*f)(int64_t)) {
            std::vector<double> out;
            for (int64_t i = 0; i < kVmfSamples; ++i)
                out.push_back(f(i));
            return out;
        };
        made->add(u"a", column(vmfA));
        made->add(u"b", column(vmfB));
        made->add(u"c", column(vmfC));
        made->add(u"w", column(vmfW));
        made->add(u"off", column(vmfOff));
        made->open();
        return made;
    }();
    return *log;
}

// The model for little endian decoding: bit 0 of the message is bit 0 of the first word. For
// 0x3412, offset 8 and 8 bits it gives 0x34. nbits must stay below 64, since a shift by the full
// width is undefined.
uint64_t vmfLe(uint64_t message, int64_t offset, int nbits)
{
    return (message >> offset) & ((uint64_t(1) << nbits) - 1);
}

double vmfMaxFold(std::initializer_list<double> values)
{
    // From the last to the first: c = c > d ? c : d.
    std::vector<double> v(values);
    // Needs at least one value. NaN makes the order matter: {NaN, 1} gives NaN, because 1 > NaN is
    // false, while {1, NaN} gives 1.
    double c = v.back();
    // The condition tests k before lowering it, so with three values the body runs for k = 1 and k
    // = 0, and with one value not at all.
    for (size_t k = v.size() - 1; k-- > 0;)
        c = c > v[k] ? c : v[k];
    return c;
}

// The mirror of vmfMaxFold(): a comparison with NaN is false here too, so the earlier argument
// replaces the current value.
double vmfMinFold(std::initializer_list<double> values)
{
    std::vector<double> v(values);
    double c = v.back();
    for (size_t k = v.size() - 1; k-- > 0;)
        c = c < v[k] ? c : v[k];
    return c;
}

// NaN differs from 0.0 and so is counted, which makes the average NaN.
double vmfNonzeroAverage(std::initializer_list<double> values)
{
    double sum = 0.0;
    int used = 0;
    for (const double v : values)
        if (v != 0.0) {
            sum += v;
            ++used;
        }
    // Without a nonzero value the result is 0, not the NaN of 0 / 0.
    return used == 0 ? 0.0 : sum / used;
}

std::vector<VmfChannelCase> vmfChannelCases()
{
    // Results are compared bit by bit, so the expected sums must add in the order of the function,
    // from the last argument to the first: avg('a', 'b', 3) is 3 + b + a. Another order could
    // round differently. The lists for vmfNonzeroAverage() are reversed for the same reason.
    return {
        {"max('a', 'b', 2.5)", [](int64_t i) { return vmfR(vmfMaxFold({vmfA(i), vmfB(i), 2.5})); }},
        {"max('c', 'a')", [](int64_t i) { return vmfR(vmfMaxFold({vmfC(i), vmfA(i)})); }},
        {"max('a', 'c')", [](int64_t i) { return vmfR(vmfMaxFold({vmfA(i), vmfC(i)})); }},
        {"min('a', 'c', 'b')", [](int64_t i) { return vmfR(vmfMinFold({vmfA(i), vmfC(i), vmfB(i)})); }},
        {"min('b')", [](int64_t i) { return vmfR(vmfB(i)); }},
        {"avg('a', 'b', 3)", [](int64_t i) { return vmfR((3.0 + vmfB(i) + vmfA(i)) / 3.0); }},
        {"avg_nonzero('c', 0, 'a')", [](int64_t i) { return vmfR(vmfNonzeroAverage({vmfA(i), 0.0, vmfC(i)})); }},
        {"avg_nonzero('c', 'c')", [](int64_t i) { return vmfR(vmfNonzeroAverage({vmfC(i), vmfC(i)})); }},
        // The chosen branch is a channel reference, read after the call.
        {"if('a' > 0, 'b', 'a')", [](int64_t i) { return vmfR(vmfA(i) > 0 ? vmfB(i) : vmfA(i)); }},
        {"if('c', 'a', 0x7)",
         [](int64_t i) { return std::isnan(vmfC(i)) || vmfC(i) != 0.0 ? vmfR(vmfA(i)) : vmfI(7); }},
        {"if(1, 'w', 'a')", [](int64_t i) { return vmfR(vmfW(i)); }},
        {"abs('a')", [](int64_t i) { return vmfR(std::fabs(vmfA(i))); }},
        {"sgn('a')", [](int64_t i) { return vmfI(vmfA(i) < 0 ? -1 : (vmfA(i) > 0 ? 1 : 0)); }},
        {"is_valid('c')", [](int64_t i) { return vmfI(std::isnan(vmfC(i)) ? 0 : 1); }},
        {"int('a')", [](int64_t i) { return vmfI(static_cast<int64_t>(vmfA(i))); }},
        {"mod('w', 7)", [](int64_t i) { return vmfR(std::fmod(vmfW(i), 7.0)); }},
        {"eswap16('w')", [](int64_t i) {
             // w has no bits above 16, so the shifted high byte needs no mask: 0x3412 gives
             // 0x1234.
             const auto w = static_cast<uint64_t>(vmfW(i));
             return vmfI(static_cast<int64_t>(((w & 0xFF) << 8) | (w >> 8)));
         }},
        // Bits above the sign bit are set when it is, and left alone when not.
        {"complement('w', 8)", [](int64_t i) {
             // At sample 0 the value 0x3412 has bit 7 clear and comes back whole, upper byte
             // included. At sample 37 it is 0x3481, bit 7 is set, and the result is -127.
             const auto w = static_cast<uint64_t>(vmfW(i));
             return vmfI(static_cast<int64_t>((w & 0x80) != 0 ? w | ~uint64_t(0xFF) : w));
         }},
        {"combine16('w', 'w')", [](int64_t i) {
             // The first argument becomes the upper half: 0x3412 twice gives 0x34123412, as an
             // unsigned value.
             const auto w = static_cast<uint64_t>(vmfW(i));
             return vmfU((w << 16) | w);
         }},
        {"can_decode_le(8, 8, 'w', 0, 0, 0, 0)",
         [](int64_t i) { return vmfI(static_cast<int64_t>(vmfLe(static_cast<uint64_t>(vmfW(i)), 8, 8))); }},
        // The offset changes every ten samples, inside blocks too.
        {"can_decode_le('off', 12, 'w', 'w', 0, 0, 0)", [](int64_t i) {
             // The first word is the low half of the message and the second the upper half. At
             // sample 0 the offset is 0 and the low 12 bits of 0x34123412 are 0x412; at sample 30
             // the offset is 24 and only the top byte, 0x34, is left.
             const auto w = static_cast<uint64_t>(vmfW(i));
             return vmfI(static_cast<int64_t>(vmfLe((w << 16) | w, static_cast<int64_t>(vmfOff(i)), 12)));
         }},
        {"can_decode_be(7, 16, 'w', 0, 0, 0, 'a' > 0)", [](int64_t i) {
             // The word order flag is itself a condition on a channel. Start 7 with 16 bits reads
             // the low byte first, which gives the swapped word; from sample 33 on the flag is
             // set, the two swaps cancel out, and w comes back unchanged.
             const auto w = static_cast<uint64_t>(vmfW(i));
             const uint64_t swapped = ((w & 0xFF) << 8) | (w >> 8);
             return vmfI(static_cast<int64_t>(vmfA(i) > 0 ? w : swapped));
         }},
    };
}

TEST(MathVMFunctionsTest, ChannelBlocksGiveEverySamplesValue)
{
    VmfLog& log = vmfSampleLog();
    for (const VmfChannelCase& c : vmfChannelCases()) {
        SCOPED_TRACE(c.script);
        std::unique_ptr<MathProgram> program = log.prepared(c.script);
        // The program takes its length from the log's channels, and the loops below rely on it.
        ASSERT_EQ(program->sampleCount(), kVmfSamples);
        // By 64 the blocks start at 0, 64 and 128, the last with 22 samples. By 1 no value can
        // come from a neighbour in the same block, so the two runs tell block handling from
        // arithmetic.
        for (const int64_t length : {int64_t(64), int64_t(1)}) {
            SCOPED_TRACE(length);
            MathVM vm;
            for (int64_t first = 0; first < kVmfSamples; first += length) {
                // The seek has to come before each bind, as it sets the sample at which the block
                // starts.
                program->seekTimeBase(first);
                const int64_t n = std::min(length, kVmfSamples - first);
                const MathValueBlock block = vm.bind(*program, n);
                ASSERT_EQ(block.count, n);
                for (int64_t i = 0; i < n; ++i)
                    EXPECT_TRUE(vmfSame(block.elements[i], c.expected(first + i))) << "sample " << first + i;
            }
        }
    }
}

TEST(MathVMFunctionsTest, ACanBitCountOutOfRangeStopsAtItsSample)
{
    VmfLog& log = vmfSampleLog();
    // 'off' is 0 for the first ten samples, so the count is 0 there.
    std::unique_ptr<MathProgram> program = log.prepared("can_decode_be(0, 'off', 'w', 0, 0, 0, 0)");
    program->seekTimeBase(0);
    MathVM vm;
    EXPECT_EQ(bindError(vm, *program, 64).value_or(""), "Invalid CAN bit count (0)");
    // Samples 10 to 19 have a count of 8, so the whole block is valid. The same VM is bound again
    // after the exception above, and must work as before.
    program->seekTimeBase(10);
    EXPECT_EQ(bindError(vm, *program, 10).value_or(""), "");
    // From sample 40 on it is 0 again: the check runs again where it changes.
    program->seekTimeBase(35);
    // The block covers samples 35 to 44. Its first five have a count of 24, so a check of the
    // first element alone would let the zero at sample 40 through.
    EXPECT_EQ(bindError(vm, *program, 10).value_or(""), "Invalid CAN bit count (0)");
}

} // namespace
} // namespace qmr
