// The stack machine of the formula language: it runs a compiled program
// against the current values of the calibration the formula was compiled for.

#include "zarncom/formula/FormulaA2LVM.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "zarncom/calibration/Calibration.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/MetaObject.h"

namespace zarncom {

namespace sym = zarn::parsers::lang_formula_a2l;

namespace {

// The values are positions in kFormulaFunctionNames, because functionNumber returns the table
// index and call switches on it. Both lists must change together: "atan2" sits at index 6 in the
// table, so kAtan2 must stay 6.
enum FormulaFunction : uint32_t {
    kSin, kCos, kTan, kAsin, kAcos, kAtan, kAtan2, kSinh, kCosh, kTanh, kAsinh, kAcosh, kAtanh,
    kExp, kLog, kLog10, kSqrt, kAbs, kPow, kHex, kPhy, kMin, kMax, kArg, kInterp,
};

constexpr std::string_view kFormulaFunctionNames[] = {
    "sin",  "cos",   "tan",   "asin",  "acos", "atan", "atan2", "sinh", "cosh", "tanh", "asinh", "acosh", "atanh",
    "exp",  "log",   "log10", "sqrt",  "abs",  "pow",  "hex",   "phy",  "min",  "max",  "arg",   "interp",
};

// Sizes the fixed index arrays in interpolate. Each axis doubles the number of corners visited, so
// five axes mean at most 32 element reads per interpolation.
constexpr size_t kFormulaMaxAxes = 5;

// Saturated, with NaN as 0: the bit operators' view of a double.
int64_t formulaInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The limit is 2^63, which a double holds exactly, while the largest int64_t does not fit one.
    // Casting a value at or above it would be undefined, so it saturates first. The lower test is
    // strict because -2^63 itself converts correctly.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    // The cast drops the fraction towards zero, so -1.9 becomes -1.
    return static_cast<int64_t>(value);
}

FormulaA2LVM::Value formulaNumber(double value)
{
    FormulaA2LVM::Value v;
    v.symbol = sym::Number;
    v.operand.number = value;
    return v;
}

} // namespace

// What run needs beside the machine: the values behind stack entries and
// the interpolation of objects over their axes.
class FormulaA2LRunner {
public:
    explicit FormulaA2LRunner(FormulaA2LVM& vm) : vm_(vm) {}

    double run();

private:
    [[noreturn]] static void fail(const char16_t* text) { throw FormulaA2LVMException(zarn::String(text)); }
    // Must run before stack.back() or pop_back(), which are undefined on an empty vector. It turns
    // a program that leaves too few operands into an exception.
    void need(size_t count) const
    {
        if (vm_.stack_.size() < count)
            fail(u"Expected value");
    }
    // Inputs naming inputs are followed; a value that names itself in a
    // ring of inputs gives NaN.
    const FormulaA2LVM::Value& resolve(const FormulaA2LVM::Value& value) const
    {
        const FormulaA2LVM::Value* at = &value;
        // A chain without a ring passes through each input at most once, so the hop limit cannot
        // cut one short. With two inputs that name each other, hops 0, 1 and 2 are followed and
        // the check at hop 3 returns NaN.
        for (size_t hops = 0; at->symbol == sym::InputVariable; ++hops) {
            if (at->operand.index >= vm_.inputs_.size())
                fail(u"Input variable index out of range");
            if (hops > vm_.inputs_.size())
                return nanValue_;
            at = &vm_.inputs_[at->operand.index];
        }
        return *at;
    }
    // Turns a stack entry into a number, reading an object only now that its value is needed. The
    // raw flag matters for objects alone; a plain number comes back unchanged. A null object or
    // another kind of entry counts as 0.
    double numeric(const FormulaA2LVM::Value& value, bool raw = false)
    {
        const FormulaA2LVM::Value& v = resolve(value);
        if (v.symbol == sym::Number)
            return v.operand.number;
        if (v.symbol == sym::ObjectReference && v.operand.object != nullptr)
            return cachedValue(*v.operand.object, raw);
        return 0;
    }
    // Raw and engineering readings of one object are separate entries, so hex and phy on the same
    // object do not mix. Reads made by interp, or element by element in min and max, go through
    // element and bypass this cache.
    double cachedValue(MetaObject& object, bool raw)
    {
        for (const FormulaA2LVM::CachedValue& c : vm_.cache_)
            if (c.object == &object && c.raw == raw)
                return c.value;
        const double value = objectValue(object, raw);
        // Without a context the value is computed on each call and not stored.
        if (vm_.context_ != nullptr)
            vm_.cache_.push_back({&object, raw, value});
        return value;
    }
    // What the cached values were read under: the calibration's change
    // counter and its definition's user-scalar revision.
    void checkCache()
    {
        // The change counter fills the upper 32 bits and the revision the lower 32, so counter 3
        // with revision 7 gives 0x0000000300000007. The uint32_t casts keep a negative number from
        // spreading its sign bits into the other half.
        uint64_t key = 0;
        if (ICalibration* cal = vm_.context_) {
            key = uint64_t(uint32_t(cal->changeCounter())) << 32;
            if (Calibration* calibration = cal->asCalibration())
                if (const Zin* zin = calibration->definition())
                    key |= uint32_t(zin->userScalarRevision);
        }
        // A change in either half drops the whole cache. This is tested once at the start of a
        // run, so an object read twice within that run through the cache gives the same value.
        if (key != vm_.cacheKey_ || vm_.context_ == nullptr) {
            vm_.cache_.clear();
            vm_.cacheKey_ = key;
        }
    }
    double element(MetaObject& object, const IndexVector& at, bool raw)
    {
        ICalibration* cal = vm_.context_;
        return (raw ? object.readValue(at, nullptr, cal) : object.readEngineering(at, nullptr, cal)).toDouble();
    }
    // A scalar is read directly. An object with axes is reduced to one number by interpolating at
    // the current values of its axis inputs, and an axis with no input, or with the object itself
    // as input, uses coordinate 0.
    double objectValue(MetaObject& object, bool raw)
    {
        ICalibration* cal = vm_.context_;
        const uint32_t axes = object.axisCount(cal);
        if (axes == 0)
            return element(object, kNoIndexes, raw);
        // The current value of each axis is that of the object feeding it,
        // read as a plain value so that a ring of inputs cannot recurse.
        std::vector<double> positions(axes, 0.0);
        for (uint32_t i = 0; i < axes; ++i)
            if (MetaObject* input = object.axisInput(i, cal); input != nullptr && input != &object)
                positions[i] = input->readEngineering(kNoIndexes, nullptr, cal).toDouble();
        return interpolate(object, positions, raw);
    }
    double position(MetaObject* axis, double x);
    double interpolate(MetaObject& object, const std::vector<double>& x, bool raw);
    double extreme(const FormulaA2LVM::Value& value, bool largest);
    void call(uint32_t function, uint32_t arguments);
    void binary(int32_t symbol);

    FormulaA2LVM& vm_;
    // A member rather than a local, because resolve hands out a reference to it.
    FormulaA2LVM::Value nanValue_ = formulaNumber(std::numeric_limits<double>::quiet_NaN());
};

// Converts a coordinate into a fractional index along the axis. With breakpoints 10, 20, 40 and x
// = 25 the second segment matches and the result is 1 + 5/20 = 1.25. Outside the breakpoints the
// result is clamped to an end, and a missing or empty axis gives 0.
double FormulaA2LRunner::position(MetaObject* axis, double x)
{
    ICalibration* cal = vm_.context_;
    const uint32_t count = axis != nullptr ? axis->elementCount(cal) : 0;
    if (count == 0)
        return 0;
    auto breakpoint = [&](uint32_t j) {
        const IndexVector at{1, &j};
        return axis->readEngineering(at, nullptr, cal).toDouble();
    };
    const double first = breakpoint(0);
    double previous = first;
    uint32_t rising = 0;
    uint32_t falling = 0;
    for (uint32_t j = 1; j < count; ++j) {
        const double current = breakpoint(j);
        if (current > previous)
            ++rising;
        else if (current < previous)
            ++falling;
        const double base = j - 1;
        // Exact hits are answered before the segment tests, which use strict comparisons. Two
        // equal neighbouring breakpoints therefore never reach a division by their zero
        // difference; x equal to both gives the lower index.
        if (x == previous)
            return base;
        if (x == current)
            return j;
        if (previous < x && x < current)
            return base + (x - previous) / (current - previous);
        if (current < x && x < previous)
            return base + (previous - x) / (previous - current);
        previous = current;
    }
    const double last = count - 1;
    // No segment held x, so the direction most steps took decides which end is nearest. On a
    // falling axis 40, 20, 10 an x of 50 gives index 0 and an x of 5 gives index 2. A NaN fails
    // every comparison and ends at the last index.
    if (falling > rising)
        return x > first ? 0 : last;
    return x < first ? 0 : last;
}

// Multilinear interpolation: the result is the weighted sum of the 2^d elements around the point,
// one coordinate in x per axis.
double FormulaA2LRunner::interpolate(MetaObject& object, const std::vector<double>& x, bool raw)
{
    // Calls from interp have had their argument count checked already. The upper limit is still
    // needed for objectValue, which passes one coordinate per axis of the object, however many it
    // has.
    if (x.empty())
        throw std::domain_error("Too few arguments for interp");
    if (x.size() > kFormulaMaxAxes)
        throw std::domain_error("Too many arguments for interp");
    ICalibration* cal = vm_.context_;
    const size_t d = x.size();
    std::array<uint32_t, kFormulaMaxAxes> base{};
    std::array<double, kFormulaMaxAxes> fraction{};
    for (size_t i = 0; i < d; ++i) {
        const double p = position(object.axisAt(uint32_t(i), cal), x[i]);
        const double k = std::trunc(p);
        base[i] = k > 0 ? static_cast<uint32_t>(k) : 0;
        fraction[i] = p - k;
    }
    double sum = 0;
    std::array<uint32_t, kFormulaMaxAxes> at{};
    // Bit i of corner chooses the lower or upper neighbour on axis i. With fractions 0.25 and 0.5,
    // corners 0 to 3 weigh 0.375, 0.125, 0.375 and 0.125, which add up to 1.
    for (uint32_t corner = 0; corner < (1u << d); ++corner) {
        double weight = 1;
        for (size_t i = 0; i < d; ++i) {
            const bool upper = (corner >> i) & 1;
            weight *= upper ? fraction[i] : 1 - fraction[i];
            at[i] = base[i] + (upper ? 1 : 0);
        }
        // More than a saving: at the last breakpoint the fraction is 0 and the upper neighbour
        // would lie one past the end of the axis. Skipping zero weights keeps that element from
        // being read.
        if (weight == 0)
            continue;
        sum += weight * element(object, IndexVector{uint32_t(d), at.data()}, raw);
    }
    return sum;
}

// Scans every element of an object with axes for its smallest or largest engineering value.
// Numbers, scalars and objects with a missing or empty axis fall back to their ordinary numeric
// value.
double FormulaA2LRunner::extreme(const FormulaA2LVM::Value& value, bool largest)
{
    const FormulaA2LVM::Value& v = resolve(value);
    if (v.symbol != sym::ObjectReference || v.operand.object == nullptr)
        return numeric(v);
    MetaObject& object = *v.operand.object;
    ICalibration* cal = vm_.context_;
    const uint32_t axes = object.axisCount(cal);
    if (axes == 0)
        return numeric(v);
    std::vector<uint32_t> counts(axes);
    for (uint32_t i = 0; i < axes; ++i) {
        MetaObject* axis = object.axisAt(i, cal);
        counts[i] = axis != nullptr ? axis->elementCount(cal) : 0;
        // The counting loop below relies on every count being at least 1, since an index is
        // incremented before it is compared and would never equal 0.
        if (counts[i] == 0)
            return numeric(v);
    }
    std::vector<uint32_t> at(axes, 0);
    double result = largest ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    for (;;) {
        const double e = element(object, IndexVector{axes, at.data()}, false);
        // The argument order matters: std::max and std::min return the first argument when the
        // comparison fails, so a NaN element is passed over. If all elements are NaN, the starting
        // infinity is returned.
        result = largest ? std::max(result, e) : std::min(result, e);
        size_t i = 0;
        // Advances the indexes like an odometer with axis 0 fastest. For counts 2 and 3 the order
        // is (0,0), (1,0), (0,1), (1,1), (0,2), (1,2); then both wrap, i reaches axes and the scan
        // ends.
        while (i < axes && ++at[i] == counts[i])
            at[i++] = 0;
        if (i == axes)
            return result;
    }
}

// Replaces the arguments on top of the stack with one result. The argument count is used only by
// interp; the other functions take a fixed one or two entries.
void FormulaA2LRunner::call(uint32_t function, uint32_t arguments)
{
    auto& stack = vm_.stack_;
    if (function == kInterp) {
        if (arguments < 2)
            fail(u"Too few arguments for interp");
        if (arguments > kFormulaMaxAxes + 1)
            fail(u"Too many arguments for interp");
        need(arguments);
        std::vector<double> x(arguments - 1);
        // The last argument is on top, so the coordinates are filled from the back. For
        // interp(obj, 3, 5) this leaves x = {3, 5} and the object reference on top.
        for (size_t i = x.size(); i-- > 0;) {
            x[i] = numeric(stack.back());
            stack.pop_back();
        }
        const FormulaA2LVM::Value& target = resolve(stack.back());
        if (target.symbol != sym::ObjectReference || target.operand.object == nullptr)
            fail(u"Object reference is null");
        stack.back() = formulaNumber(interpolate(*target.operand.object, x, false));
        return;
    }
    if (function == kAtan2 || function == kPow) {
        need(2);
        const double second = numeric(stack.back());
        stack.pop_back();
        const double first = numeric(stack.back());
        stack.back() = formulaNumber(function == kPow ? std::pow(first, second) : std::atan2(first, second));
        return;
    }
    need(1);
    FormulaA2LVM::Value& top = stack.back();
    switch (function) {
    case kHex: top = formulaNumber(numeric(top, true)); return;
    case kPhy: top = formulaNumber(numeric(top)); return;
    case kMin: top = formulaNumber(extreme(top, false)); return;
    case kMax: top = formulaNumber(extreme(top, true)); return;
    case kArg: {
        // The index counts from 0 and loses its fraction, so 1.7 selects the second input. A NaN
        // fails the range test and takes the default value instead of reaching the cast.
        const double index = std::trunc(numeric(top));
        if (index >= 0 && index < double(vm_.inputs_.size()))
            top = vm_.inputs_[size_t(index)];
        else
            top = FormulaA2LVM::Value{};
        return;
    }
    default: break;
    }
    const double x = numeric(top);
    double y = 0;
    switch (function) {
    case kSin: y = std::sin(x); break;
    case kCos: y = std::cos(x); break;
    case kTan: y = std::tan(x); break;
    case kAsin: y = std::asin(x); break;
    case kAcos: y = std::acos(x); break;
    case kAtan: y = std::atan(x); break;
    case kSinh: y = std::sinh(x); break;
    case kCosh: y = std::cosh(x); break;
    case kTanh: y = std::tanh(x); break;
    case kAsinh: y = std::asinh(x); break;
    case kAcosh: y = std::acosh(x); break;
    case kAtanh: y = std::atanh(x); break;
    case kExp: y = std::exp(x); break;
    case kLog: y = std::log(x); break;
    case kLog10: y = std::log10(x); break;
    case kSqrt: y = std::sqrt(x); break;
    case kAbs: y = std::fabs(x); break;
    default: return;
    }
    top = formulaNumber(y);
}

// The right operand was pushed last and comes off first: for 7 - 2, b is 2 and a is 7. The result
// overwrites the left operand's entry.
void FormulaA2LRunner::binary(int32_t symbol)
{
    auto& stack = vm_.stack_;
    need(2);
    const double b = numeric(stack.back());
    stack.pop_back();
    const double a = numeric(stack.back());
    double r = 0;
    switch (symbol) {
    case sym::Plus: r = a + b; break;
    case sym::Minus: r = a - b; break;
    case sym::Star: r = a * b; break;
    case sym::Slash: r = a / b; break;
    // fmod keeps the sign of the left operand, so -7 % 3 gives -1, and it works on fractions too.
    case sym::Percent: r = std::fmod(a, b); break;
    case sym::LtOp: r = a < b; break;
    case sym::LeOp: r = a <= b; break;
    case sym::GtOp: r = a > b; break;
    case sym::GeOp: r = a >= b; break;
    case sym::EqOp: r = a == b; break;
    case sym::NeOp: r = a != b; break;
    case sym::And: r = double(formulaInteger(a) & formulaInteger(b)); break;
    case sym::BitOr: r = double(formulaInteger(a) | formulaInteger(b)); break;
    case sym::Xor: r = double(formulaInteger(a) ^ formulaInteger(b)); break;
    // The mask keeps the count within 0 to 63, as a shift by 64 or more is undefined. A count of
    // 65 therefore shifts by 1, and -1 shifts by 63.
    case sym::ShiftRight: r = double(formulaInteger(a) >> (formulaInteger(b) & 63)); break;
    case sym::ShiftLeft:
        // Shifting the unsigned form lets bits run into or past the sign bit without signed
        // overflow.
        r = double(int64_t(uint64_t(formulaInteger(a)) << (formulaInteger(b) & 63)));
        break;
    case sym::LogicalAnd: r = a != 0 && b != 0; break;
    // Takes LogicalOr, the one remaining symbol that run passes here. Both operands are already
    // evaluated at this point, and NaN counts as true because it differs from 0.
    default: r = a != 0 || b != 0; break;
    }
    stack.back() = formulaNumber(r);
}

double FormulaA2LRunner::run()
{
    auto& program = vm_.program_;
    auto& stack = vm_.stack_;
    if (program.empty())
        return std::numeric_limits<double>::quiet_NaN();
    // A run that ended in an exception can leave entries behind, so the stack is emptied at the
    // start.
    stack.clear();
    vm_.pc_ = 0;
    checkCache();
    while (vm_.pc_ < program.size()) {
        const FormulaA2LVM::Instruction& in = program[vm_.pc_];
        switch (in.symbol) {
        case sym::Number:
        case sym::ObjectReference:
        // References are pushed as they are and read later by the operation that uses them.
        // Reading them here would leave min, max, hex and interp with a number instead of the
        // object.
        case sym::InputVariable: stack.push_back(in); break;
        case sym::Negate:
            need(1);
            stack.back() = formulaNumber(-numeric(stack.back()));
            break;
        case sym::LogicalNot:
            need(1);
            stack.back() = formulaNumber(numeric(stack.back()) == 0 ? 1 : 0);
            break;
        case sym::JumpIfZero: {
            need(1);
            const double v = numeric(stack.back());
            stack.pop_back();
            if (v == 0) {
                vm_.pc_ = size_t(in.operand.target);
                // Skips the increment at the foot of the loop, which would otherwise step past the
                // jump target. A target equal to the program size ends the run.
                continue;
            }
            break;
        }
        case sym::Jump: vm_.pc_ = size_t(in.operand.target); continue;
        case sym::FunctionCall: call(in.operand.call.function, in.operand.call.argumentCount); break;
        case sym::Plus:
        case sym::Minus:
        case sym::Star:
        case sym::Slash:
        case sym::Percent:
        case sym::LtOp:
        case sym::LeOp:
        case sym::GtOp:
        case sym::GeOp:
        case sym::EqOp:
        case sym::NeOp:
        case sym::And:
        case sym::BitOr:
        case sym::Xor:
        case sym::ShiftRight:
        case sym::ShiftLeft:
        case sym::LogicalAnd:
        case sym::LogicalOr: binary(in.symbol); break;
        default: break;
        }
        ++vm_.pc_;
    }
    // The result is the top entry, which may still be an unread reference, hence the call to
    // numeric.
    return stack.empty() ? std::numeric_limits<double>::quiet_NaN() : numeric(stack.back());
}

FormulaA2LVM& FormulaA2LVM::instanceFor(std::unique_ptr<FormulaA2LVM>& owner)
{
    if (!owner)
        owner = std::make_unique<FormulaA2LVM>();
    return *owner;
}

double FormulaA2LVM::run() { return FormulaA2LRunner(*this).run(); }

int32_t FormulaA2LVM::functionNumber(std::string_view name)
{
    // Built once on first use. The string_view keys stay valid because they point into string
    // literals.
    static const std::unordered_map<std::string_view, int32_t> table = [] {
        std::unordered_map<std::string_view, int32_t> map;
        for (size_t i = 0; i < std::size(kFormulaFunctionNames); ++i)
            map.emplace(kFormulaFunctionNames[i], int32_t(i));
        return map;
    }();
    const auto it = table.find(name);
    return it == table.end() ? -1 : it->second;
}

// Keeps each object once, in the order first added, and ignores null.
void FormulaA2LVM::addObject(MetaObject* object)
{
    if (object != nullptr && std::find(objects_.begin(), objects_.end(), object) == objects_.end())
        objects_.push_back(object);
}

// Creates the machine in owner if there is none, so owner holds one afterwards even when compile
// returns false.
bool compileFormula(std::unique_ptr<FormulaA2LVM>& owner, std::string_view text, ICalibration* calibration,
                    zarn::parsers::Reporter& reporter)
{
    return FormulaA2LVM::instanceFor(owner).compile(calibration, text, reporter);
}

// An owner without a machine gives NaN, the same answer as an empty program.
double runFormula(const std::unique_ptr<FormulaA2LVM>& owner)
{
    return owner ? owner->run() : std::numeric_limits<double>::quiet_NaN();
}

size_t objectCount(const std::unique_ptr<FormulaA2LVM>& owner) { return owner ? owner->objects().size() : 0; }

MetaObject* object(const std::unique_ptr<FormulaA2LVM>& owner, size_t i)
{
    return owner && i < owner->objects().size() ? owner->objects()[i] : nullptr;
}

bool hasProgram(const std::unique_ptr<FormulaA2LVM>& owner) { return owner && !owner->program().empty(); }

} // namespace zarncom
