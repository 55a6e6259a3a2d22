/*
 * Pins down the contents of the built-in function table and constants, and the build-once
 * behaviour behind the table. The content tests address records by fixed position, so inserting or
 * moving a record means updating the positions here and in whatever else relies on table order.
 * The build tests use their own OnceBuiltFunctionList with small builder functions, which lets
 * them hold a build open or make it fail without touching the shared table. Those builders
 * communicate with their tests through namespace-level variables that each test resets before use.
 */
#include "qmr/grammar/MathConstant.h"
#include "qmr/grammar/MathFunctionTable.h"

#include <atomic>
#include <latch>
#include <set>
#include <string>
#include <vector>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace qmr {
namespace {

TEST(MathFunctionTableTest, EveryCallGivesTheSameList)
{
    const MathFunctionList* first = &mathFunctionTable();
    EXPECT_EQ(&mathFunctionTable(), first);
    EXPECT_EQ(first->size(), 121u);
}

std::string utf8(const zarn::String& text)
{
    return zarn::toUtf8(text);
}

TEST(MathFunctionTableTest, HoldsEveryOverloadOfTheDistinctNames)
{
    ASSERT_EQ(mathFunctionCount(), 121u);
    std::set<std::u16string> names;
    for (size_t n = 0; n < mathFunctionCount(); ++n) {
        const MathFunction& function = mathFunctionAt(n);
        // Both ways of access must reach the same object, so a pointer taken through one is valid
        // for comparison with the other.
        EXPECT_EQ(&function, mathFunctionTable()[n].get());
        names.insert(std::u16string(function.name));
        EXPECT_TRUE(function.enabled) << n;
        EXPECT_FALSE(function.owner) << n;
        EXPECT_EQ(function.callback, nullptr) << n;
        EXPECT_FALSE(function.signature.empty()) << n;
        EXPECT_FALSE(function.help.empty()) << n;
        // The signature names the function it belongs to.
        EXPECT_TRUE(zarn::startsWith(function.signature, function.name + u"(")) << n;
    }
    // The set collapses overloads: 121 records share 107 names, so 14 records are further
    // overloads of a name already seen, such as the second "mask" at position 38.
    EXPECT_EQ(names.size(), 107u);
}

// A count of -1 stands for a variadic function, and flags is the raw sum of the requirement bits.
struct RecordCase {
    size_t position;
    const char16_t* name;
    int32_t count;
    uint32_t flags;
};

TEST(MathFunctionTableTest, RecordsSitAtTheirPositionsWithTheirCountsAndRequirements)
{
    // The flags add up from the requirement bits: TimeBase 1, Sequential 2, Laps 4, Distance 8,
    // Filter 16. So "lap_start_metres" with 13 needs TimeBase, Laps and Distance (1 + 4 + 8), and
    // "filter_lp" with 18 needs Sequential and Filter (2 + 16).
    const RecordCase cases[] = {
        {0, u"abs", 1, 0},
        {7, u"atan2", 2, 0},
        {19, u"log2", 1, 0},
        {33, u"max", -1, 0},
        {34, u"min", -1, 0},
        {37, u"mask", 1, 0},
        {38, u"mask", 2, 0},
        {55, u"invalid", 0, 0},
        {57, u"can_decode_le", 7, 0},
        {59, u"avg", -1, 0},
        {60, u"avg_nonzero", -1, 0},
        {62, u"usecs", 0, 1},
        {67, u"sample_count", 1, 1},
        {71, u"rate_seconds", 1, 1},
        {72, u"metres_abs", 0, 9},
        {73, u"lap", 0, 5},
        {77, u"lap_start_metres", 0, 13},
        {80, u"layer_seconds", 0, 5},
        {81, u"layer_metres", 0, 13},
        {84, u"lap_duration_seconds", 1, 5},
        {85, u"integrate", 1, 2},
        {86, u"integrate", 2, 2},
        {87, u"integrate_lap", 1, 6},
        {96, u"prev", 1, 2},
        {97, u"prev", 0, 2},
        {100, u"at_seconds_lerp", 2, 2},
        {101, u"filter_lp", 2, 18},
        {106, u"filter_bs", 4, 18},
        {112, u"filter_avg", 2, 18},
        {113, u"gps_haversine_metres", 4, 0},
        {114, u"gps_haversine_delta", 3, 2},
        {117, u"g_correct_x", 7, 0},
        {120, u"layer", 1, 0},
    };
    // Stops the test before a position up to 120 is used on a shorter table.
    ASSERT_EQ(mathFunctionCount(), 121u);
    for (const RecordCase& c : cases) {
        const MathFunction& function = mathFunctionAt(c.position);
        EXPECT_EQ(function.name, zarn::String(c.name)) << c.position;
        EXPECT_EQ(function.argumentCount, c.count) << c.position;
        EXPECT_EQ(function.flags, c.flags) << c.position;
    }
}

TEST(MathFunctionTableTest, OnlyTheFourListFunctionsAreVariadic)
{
    std::vector<size_t> variadic;
    for (size_t n = 0; n < mathFunctionCount(); ++n)
        if (mathFunctionAt(n).isVariadic())
            variadic.push_back(n);
    // Comparing the whole list catches a missing variadic function as well as an unexpected one.
    // The positions are those of max, min, avg and avg_nonzero.
    EXPECT_EQ(variadic, (std::vector<size_t>{33, 34, 59, 60}));
}

TEST(MathFunctionTableTest, EachRequirementIsCarriedByExactlyItsFunctions)
{
    struct Expected {
        MathFunction::Requirement requirement;
        std::vector<size_t> positions;
    };
    // Both ends are included, so range(85, 112) yields 28 positions.
    auto range = [](size_t from, size_t to) {
        std::vector<size_t> positions;
        for (size_t n = from; n <= to; ++n)
            positions.push_back(n);
        return positions;
    };
    // Position 113, gps_haversine_metres, works on its arguments without the Sequential flag,
    // hence the gap before 114. Extra positions are appended in ascending order because the
    // carriers below are collected that way and vectors compare element by element.
    std::vector<size_t> sequential = range(85, 112);
    sequential.push_back(114);
    const Expected expected[] = {
        {MathFunction::TimeBase, range(62, 84)},
        {MathFunction::Sequential, sequential},
        {MathFunction::Laps, [&] {
             std::vector<size_t> laps = range(73, 84);
             laps.push_back(87);
             return laps;
         }()},
        {MathFunction::Distance, {72, 77, 78, 79, 81}},
        {MathFunction::Filter, range(101, 112)},
    };
    for (const Expected& e : expected) {
        std::vector<size_t> carriers;
        for (size_t n = 0; n < mathFunctionCount(); ++n)
            if (mathFunctionAt(n).needs(e.requirement))
                carriers.push_back(n);
        EXPECT_EQ(carriers, e.positions) << e.requirement;
    }
    // The loop above looks at one known bit at a time and would not notice a stray one. A record
    // with an added bit of 32 would pass there but fail here, as its sum is not among these
    // combinations.
    const std::set<uint32_t> allowed = {0, 1, 2, 5, 6, 9, 13, 18};
    for (size_t n = 0; n < mathFunctionCount(); ++n)
        EXPECT_EQ(allowed.count(mathFunctionAt(n).flags), 1u) << n;
}

TEST(MathFunctionTableTest, SetupMathsFindsItsSixteenFunctions)
{
    for (const char16_t* name : {u"abs", u"sin", u"cos", u"tan", u"asin", u"acos", u"atan", u"pow", u"exp", u"ln",
                                 u"log10", u"sqr", u"sqrt", u"sgn", u"min", u"max"}) {
        // Exactly one hit means that none of these names is overloaded. min and max also count
        // once, since a single variadic record covers their argument counts.
        size_t found = 0;
        for (size_t n = 0; n < mathFunctionCount(); ++n)
            found += mathFunctionAt(n).name == zarn::String(name) ? 1 : 0;
        EXPECT_EQ(found, 1u) << utf8(zarn::String(name));
    }
}

TEST(MathFunctionTableTest, EveryRecordHasItsOwnIdentity)
{
    // Two records with the same uuid would merge in the set and make it smaller than the table.
    std::set<std::u16string> uuids;
    for (size_t n = 0; n < mathFunctionCount(); ++n)
        uuids.insert(std::u16string(zarn::uuidToString(mathFunctionAt(n).uuid)));
    EXPECT_EQ(uuids.size(), mathFunctionCount());
    // Copying must carry the uuid over instead of creating a new one; the model test compares its
    // copies with the table by uuid and depends on this.
    const MathFunction copy(mathFunctionAt(0));
    EXPECT_EQ(copy.uuid, mathFunctionAt(0).uuid);
}

struct TextCase {
    size_t position;
    const char16_t* signature;
    const char16_t* help;
};

TEST(MathFunctionTableTest, SignaturesAndHelpTextsAreExact)
{
    // Adjacent literals join into one string, and the comparison is exact, so the double spaces
    // between sentences and the missing space in "filter_avg(expr)" variants matter too.
    const TextCase cases[] = {
        {0, u"abs(x)", u"Returns the absolute value of 'x', |x|."},
        {19, u"log2(x)",
         u"Returns the binary (base 2) logarithm of the raw value of 'x'.  Gives the bit position of the most "
         u"significant bit that is set."},
        {97, u"prev()", u"Returns the value of 'this' channel at the previous sample."},
        {111, u"filter_avg(expr)", u"Averaging filter.  Defaults to 5 taps."},
        {120, u"layer(expr1) expr2",
         u"Sets the layer scope to <expr1> for the expression <expr2>.  Allows calculation of differences between "
         u"layers.  See the help for more info.  Layer indices are 1-based; layer(1) refers to the main layer."},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(mathFunctionAt(c.position).signature, zarn::String(c.signature)) << c.position;
        EXPECT_EQ(mathFunctionAt(c.position).help, zarn::String(c.help)) << c.position;
    }
    EXPECT_EQ(mathFunctionAt(33).signature, zarn::String(u"max(x1 [, x2...,xN])"));
    EXPECT_EQ(mathFunctionAt(60).signature, zarn::String(u"avg_nonzero(value1 [,value2...,valueN])"));
    EXPECT_EQ(mathFunctionAt(57).signature,
              zarn::String(u"can_decode_le(offset, nbits, w1, w2, w3, w4, words_bigendian)"));
    // Only the beginning is compared, including the line break that ends the first sentence; the
    // rest of this help text may change without failing here.
    EXPECT_TRUE(zarn::startsWith(
        mathFunctionAt(58).help, u"Decode big endian (Motorola) CAN signal from CAN message 16bit words (w1...w4).\n"));
    // The integrators and derivatives tell that interpolation does not change them.
    for (size_t n : {85, 86, 87, 88, 89, 90, 91})
        EXPECT_NE(std::u16string(mathFunctionAt(n).help).find(u"\nChannel interpolation settings do not affect"),
                  std::u16string::npos)
            << n;
}

TEST(MathFunctionTableTest, NamesAreCaseSensitive)
{
    size_t lower = 0;
    for (size_t n = 0; n < mathFunctionCount(); ++n) {
        const zarn::String& name = mathFunctionAt(n).name;
        EXPECT_NE(name, zarn::String(u"Abs")) << n;
        EXPECT_NE(name, zarn::String(u"SIN")) << n;
        // Works on a copy, as the table's records are const. A name equal to its lowered copy has
        // no capitals, and the final count requires that of the entire table.
        zarn::String lowered = name;
        lowered.makeLower();
        lower += lowered == name ? 1 : 0;
    }
    EXPECT_EQ(lower, mathFunctionCount());
}

TEST(MathFunctionTableTest, TwoThreadsAtOnceGetTheSameList)
{
    const MathFunctionList* seen[2] = {};
    // Holds both threads back until the second one arrives, so that neither has finished its call
    // before the other is running.
    std::latch start(2);
    std::thread a([&] {
        start.arrive_and_wait();
        seen[0] = &mathFunctionTable();
    });
    std::thread b([&] {
        start.arrive_and_wait();
        seen[1] = &mathFunctionTable();
    });
    a.join();
    b.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &mathFunctionTable());
}

// The builder is a plain function without captures, so its counter and latches reach it through
// these globals. The two pointers refer to latches local to the test and must be set before the
// first get(). The counter is atomic because a faulty second build could run on another thread.
std::atomic<int> tableBuilds{0};
std::latch* tableBuildEntered = nullptr;
std::latch* tableBuildRelease = nullptr;

// Stays inside the build until the test releases it. The record is added only after the wait, so a
// caller let through too early would see an empty list.
void countingTableBuilder(MathFunctionList& list)
{
    ++tableBuilds;
    // Has to come before the wait: the test releases the builder only after this signal, so the
    // reverse order would leave both waiting forever.
    tableBuildEntered->count_down();
    tableBuildRelease->wait();
    list.push_back(zarn::RCPtrConst<MathFunction>(new MathFunction(u"f", 1, u"f(x)", {}, 0)));
}

TEST(MathFunctionTableTest, ACallerDuringTheBuildWaitsForItAndItIsBuiltOnce)
{
    tableBuilds = 0;
    std::latch entered(1);
    std::latch release(1);
    tableBuildEntered = &entered;
    tableBuildRelease = &release;
    OnceBuiltFunctionList table(&countingTableBuilder);

    const MathFunctionList* seen[2] = {};
    std::thread builder([&] { seen[0] = &table.get(); });
    // Returns once the builder thread is inside the build, so the waiter started next cannot
    // become the one that builds.
    entered.wait();
    std::thread waiter([&] {
        seen[1] = &table.get();
        // Whenever it got in, it returns only once the build is done.
        EXPECT_EQ(seen[1]->size(), 1u);
    });
    // Nothing ensures that the waiter has already called get() by now. The expectations hold in
    // either case, whether it blocks on the running build or arrives after it.
    release.count_down();
    builder.join();
    waiter.join();

    EXPECT_EQ(tableBuilds.load(), 1);
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_EQ(seen[0]->size(), 1u);
    EXPECT_EQ((*seen[0])[0]->name, zarn::String(u"f"));
    // A later call gives the same list, and the counter below shows that it did not build again.
    EXPECT_EQ(&table.get(), seen[0]);
    EXPECT_EQ(tableBuilds.load(), 1);
}

// A plain int is enough, because the test that uses it runs on a single thread.
int failingBuilds = 0;

// Adds its record before throwing, so the failed first build leaves something behind. If that were
// kept, the second build would bring the list to two records instead of one.
void failingOnceTableBuilder(MathFunctionList& list)
{
    list.push_back(zarn::RCPtrConst<MathFunction>(new MathFunction(u"g", 0, u"g()", {}, 0)));
    if (++failingBuilds == 1)
        throw std::runtime_error("no memory");
}

TEST(MathFunctionTableTest, ABuildThatThrowsIsTriedAgain)
{
    failingBuilds = 0;
    OnceBuiltFunctionList table(&failingOnceTableBuilder);
    // The exception must reach the caller and must not mark the list as built, or the next get()
    // would not run the builder a second time.
    EXPECT_THROW(table.get(), std::runtime_error);
    const MathFunctionList& list = table.get();
    EXPECT_EQ(failingBuilds, 2);
    // Nothing of the failed build is kept.
    ASSERT_EQ(list.size(), 1u);
    // After a successful build the count stays at 2, so the retry happens only after a failure.
    EXPECT_EQ(&table.get(), &list);
    EXPECT_EQ(failingBuilds, 2);
}

TEST(MathConstantTableTest, NamesMatchWholeAndTheFirstOfTwoWins)
{
    // The order matters below, where constants are picked by index: 1 is PHI, 2 is E and 4 is
    // false.
    const auto constants = OpaliteMath::builtinConstants();
    ASSERT_EQ(constants.size(), 5u);
    const char16_t* names[] = {u"PI", u"PHI", u"E", u"true", u"false"};
    for (size_t n = 0; n < constants.size(); ++n) {
        EXPECT_EQ(constants[n].name, zarn::String(names[n]));
        EXPECT_TRUE(constants[n].text.empty());
    }
    EXPECT_EQ(constants[1].kind, MathOp::Real);
    EXPECT_DOUBLE_EQ(constants[1].realValue(), 1.618033988749895);
    EXPECT_DOUBLE_EQ(constants[2].realValue(), 2.718281828459045);
    EXPECT_EQ(constants[4].kind, MathOp::Integer);
    EXPECT_EQ(constants[4].intValue(), 0);

    // Each of these is a near miss: a prefix, a longer name, a different letter case or a leading
    // space.
    for (const char16_t* name : {u"P", u"PIE", u"Pi", u"e", u"True", u" PI"})
        EXPECT_EQ(OpaliteMath::findBuiltinConstant(name), nullptr) << zarn::toUtf8(zarn::String(name));
    // Equal addresses mean that the search returns an element of the same storage that
    // builtinConstants() exposes, not a copy.
    EXPECT_EQ(OpaliteMath::findBuiltinConstant(u"E"), &constants[2]);

    // Both entries share a name but differ in value, so the address tells which one was found. An
    // empty range gives null.
    const MathConstant list[] = {MathConstant::integer(u"k", 1), MathConstant::integer(u"k", 2)};
    EXPECT_EQ(OpaliteMath::findConstant(list, list + 2, u"k"), &list[0]);
    EXPECT_EQ(OpaliteMath::findConstant(list, list, u"k"), nullptr);

    zarn::String text(u"x ");
    // Appends to the text already there, each name followed by a space: "x " becomes "x k k ".
    // Duplicates are kept, and an empty range adds nothing.
    OpaliteMath::constantNamesText(list, list + 2, text);
    EXPECT_EQ(text, zarn::String(u"x k k "));
    OpaliteMath::constantNamesText(list, list, text);
    EXPECT_EQ(text, zarn::String(u"x k k "));

    std::vector<MathConstant> empty;
    // Filling an empty vector gives the same number of constants as the built-in list, with PI
    // first and the integer 0 of false last.
    OpaliteMath::fillSetupConstants(empty);
    ASSERT_EQ(empty.size(), 5u);
    EXPECT_EQ(empty[0].name, zarn::String(u"PI"));
    EXPECT_EQ(empty[4].intValue(), 0);
}

} // namespace
} // namespace qmr
