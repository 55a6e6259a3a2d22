/*
 * Checks FunctionTable from several sides: looking up a real for a raw, mapping a real back to a
 * raw, copying, storing in versioned and legacy records, and searching with a prepared index.
 * Tests build their tables from breakpoint lists and compare values by code as well as payload, so
 * a right number of the wrong type fails. The larger groups are parameterised: a fixture keeps its
 * rows in a static vector, and the test parameter picks a row by index. Record tests write through
 * a ZinRecordFile, compare exact bytes and read them back with the same file object. The later
 * tests use one calculation as the yardstick for another: plain lookup for the prepared search,
 * and fractionOf with interpolate for lookup itself.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ZinRecordFixture.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/values/FunctionTable.h"

using zarncom::Breakpoint;
using zarncom::FunctionTable;
using zarncom::ZinArchive;
using SV = zarncom::ScalarValue;
using TableBytes = std::vector<uint8_t>;

namespace function_table_test {

// Versions handed to the record file. The expected record changes between them: 30 has untyped
// ends and breakpoints, 31 gives each of those values a type code, 33 puts the error part in
// front, and 34 adds one byte for the signed flag.
constexpr int32_t kV329 = 30;
constexpr int32_t kV330 = 31;
constexpr int32_t kV332 = 33;
constexpr int32_t kV333 = 34;

// The choice between these builders matters in expected values: expectSame also compares codes, so
// d(5) and s32(5) do not match.
SV d(double v) { return SV::fromDouble(v); }
SV s32(int32_t v) { return SV::fromSigned(v, SV::kS32); }

// Fills only the breakpoint vector. The low and high ends keep their defaults until a test sets
// them or calls updateEnds, which some tests rely on.
FunctionTable table(std::vector<Breakpoint> points)
{
    FunctionTable t;
    t.breakpoints() = std::move(points);
    return t;
}

// The value's code and payload, or "empty".
std::string shown(const SV& v)
{
    // An empty value is given by name, since it has no number to show.
    if (v.code() == SV::kEmpty)
        return "empty";
    return std::to_string(v.code()) + ":" + zarn::toUtf8(v.toText());
}

// Compares code and payload separately instead of using a numeric comparison, so a result that
// changed from float to double is reported even when the number is equal.
void expectSame(const SV& actual, const SV& expected, const std::string& what = {})
{
    EXPECT_EQ(actual.code(), expected.code()) << what;
    EXPECT_EQ(actual.payload(), expected.payload()) << what << ": " << shown(actual) << " for " << shown(expected);
}

// One row for lookup. An empty errorText or an empty errorValue means that the setting is not in
// use; when both are set, the text decides and the result is an empty value.
struct FunctionLookupCase {
    const char* what;
    std::vector<Breakpoint> points;
    bool interpolate;
    zarn::String errorText;
    SV errorValue;
    SV input;
    SV expected;
};

class FunctionTableLookup : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<FunctionLookupCase>& cases();
    // Returns a reference into the static vector of cases(), so it stays valid for the whole test
    // run.
    static const FunctionLookupCase& row() { return cases()[GetParam()]; }
};

// The high real is set to 77, which no breakpoint has, and updateEnds is not called. Rows without
// breakpoints must therefore give 77, while a raw above a filled table must give the last
// breakpoint's real, such as 100, and not this end.
TEST_P(FunctionTableLookup, GivesTheReal)
{
    const FunctionLookupCase& c = row();
    FunctionTable t = table(c.points);
    t.setInterpolate(c.interpolate);
    t.setErrorText(c.errorText);
    t.setErrorValue(c.errorValue);
    t.setHighReal(d(77.0));
    expectSame(t.lookup(c.input), c.expected, c.what);
}

// Raws here run upwards. In kThree the reals rise and then fall, so a real such as 75 occurs in
// both segments; kFalling holds the same points in reverse order and must give the same reals for
// the same raws.
const std::vector<Breakpoint> kRising = {{s32(0), d(0.0)}, {s32(10), d(100.0)}};
const std::vector<Breakpoint> kThree = {{s32(0), d(0.0)}, {s32(10), d(100.0)}, {s32(20), d(50.0)}};
const std::vector<Breakpoint> kFalling = {{s32(20), d(50.0)}, {s32(10), d(100.0)}, {s32(0), d(0.0)}};

// Interpolated rows follow from the position in the segment: 15 is halfway from 10 to 20 in
// kThree, so the real is 100 + 0.5 * (50 - 100) = 75. Without interpolation the fraction is
// rounded to an end: raw 4 of 0 to 10 is 0.4 and gives 0, raw 6 gives 100. Outside the table an
// error text gives an empty value, otherwise an error value is returned, and with neither the
// nearer end breakpoint counts.
const std::vector<FunctionLookupCase>& FunctionTableLookup::cases()
{
    static const std::vector<FunctionLookupCase> cases{
        FunctionLookupCase{"between", kRising, true, u"", SV(), s32(5), d(50.0)},
        FunctionLookupCase{"the first raw", kRising, true, u"", SV(), s32(0), d(0.0)},
        FunctionLookupCase{"the last raw", kRising, true, u"", SV(), s32(10), d(100.0)},
        FunctionLookupCase{"above: the last real", kRising, true, u"", SV(), s32(12), d(100.0)},
        FunctionLookupCase{"below: the first real", kRising, true, u"", SV(), s32(-5), d(0.0)},
        FunctionLookupCase{"stepping below the half", kRising, false, u"", SV(), s32(4), d(0.0)},
        FunctionLookupCase{"stepping above the half", kRising, false, u"", SV(), s32(6), d(100.0)},
        FunctionLookupCase{"above with an error text", kRising, true, u"out", d(-1.0), s32(12), SV()},
        FunctionLookupCase{"below with an error text", kRising, true, u"out", SV(), s32(-1), SV()},
        FunctionLookupCase{"above with an error value", kRising, true, u"", d(-1.0), s32(12), d(-1.0)},
        FunctionLookupCase{"below with an error value", kRising, true, u"", d(-1.0), s32(-1), d(-1.0)},
        FunctionLookupCase{"inside despite an error text", kRising, true, u"out", d(-1.0), s32(5), d(50.0)},
        FunctionLookupCase{"second segment", kThree, true, u"", SV(), s32(15), d(75.0)},
        FunctionLookupCase{"a double input", kThree, true, u"", SV(), d(2.5), d(25.0)},
        FunctionLookupCase{"falling between", kFalling, true, u"", SV(), s32(5), d(50.0)},
        FunctionLookupCase{"falling, first segment", kFalling, true, u"", SV(), s32(15), d(75.0)},
        FunctionLookupCase{"falling, the first raw", kFalling, true, u"", SV(), s32(20), d(50.0)},
        FunctionLookupCase{"falling, the last raw", kFalling, true, u"", SV(), s32(0), d(0.0)},
        FunctionLookupCase{"falling, above the first", kFalling, true, u"", SV(), s32(30), d(50.0)},
        FunctionLookupCase{"falling, below the last", kFalling, true, u"", SV(), s32(-3), d(0.0)},
        FunctionLookupCase{"falling, outside with an error text", kFalling, true, u"out", SV(), s32(30), SV()},
        FunctionLookupCase{"falling, outside with an error value", kFalling, true, u"", d(-1.0), s32(-3), d(-1.0)},
        FunctionLookupCase{"one breakpoint below", {{s32(3), d(9.0)}}, true, u"", SV(), s32(1), d(9.0)},
        FunctionLookupCase{"one breakpoint above", {{s32(3), d(9.0)}}, true, u"", SV(), s32(5), d(9.0)},
        FunctionLookupCase{"empty: highReal", {}, true, u"", SV(), s32(5), d(77.0)},
        FunctionLookupCase{"empty with an error value", {}, true, u"", d(-1.0), s32(5), d(-1.0)},
        FunctionLookupCase{"empty with an error text", {}, true, u"out", d(-1.0), s32(5), SV()}};
    return cases;
}

// The range excludes its upper bound, so indexes run from 0 to size - 1 and a row added to cases()
// becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Tables, FunctionTableLookup,
                         ::testing::Range<std::size_t>(0, FunctionTableLookup::cases().size()));

// The counterpart of the row that expects 77: with no breakpoints the high real is the fallback,
// and here that was never set, so the result is empty and not zero.
TEST(FunctionTableTest, EmptyTableNeverGivenEndsGivesNoValue)
{
    expectSame(FunctionTable().lookup(s32(1)), SV());
}

// The expected raw is a plain double because only its numeric value is checked, not the type code
// that map returns.
struct MapCase {
    const char* what;
    std::vector<Breakpoint> points;
    bool interpolate;
    SV input;
    double expected;
};

class FunctionTableMap : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<MapCase>& cases();
    static const MapCase& row() { return cases()[GetParam()]; }
};

// Goes the opposite way to lookup, from real to raw. No error text or value is set, and a real
// outside the table is limited to an end raw.
TEST_P(FunctionTableMap, GivesTheRaw)
{
    const MapCase& c = row();
    FunctionTable t = table(c.points);
    t.setInterpolate(c.interpolate);
    EXPECT_DOUBLE_EQ(t.map(c.input).toDouble(), c.expected) << c.what;
}

// In kThree the real 75 lies in both segments; the first one wins, giving 7.5, where the second
// would give 15. In the last row the pair with reals 5 and 5 has no width to divide by and is
// skipped, so 15 is taken from 5 to 25: the fraction is 0.5 and the raw is 4 + 0.5 * 4 = 6.
const std::vector<MapCase>& FunctionTableMap::cases()
{
    static const std::vector<MapCase> cases{
        MapCase{"between", kRising, true, d(50.0), 5.0},
        MapCase{"above: limited to the last raw", kRising, true, d(150.0), 10.0},
        MapCase{"below: limited to the first raw", kRising, true, d(-20.0), 0.0},
        MapCase{"the first real", kThree, true, d(0.0), 0.0},
        MapCase{"first pair that holds it", kThree, true, d(75.0), 7.5},
        MapCase{"falling reals", kThree, true, d(100.0), 10.0},
        MapCase{"stepping", kRising, false, d(40.0), 0.0},
        MapCase{"stepping up", kRising, false, d(60.0), 10.0},
        MapCase{"equal reals are passed over",
            {{s32(0), d(5.0)}, {s32(4), d(5.0)}, {s32(8), d(25.0)}}, true, d(15.0), 6.0}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, FunctionTableMap, ::testing::Range<std::size_t>(0, FunctionTableMap::cases().size()));

// Too few breakpoints to form a segment: none gives a signed 32-bit zero, and a single one gives
// its own raw with its type code unchanged, however far the real is from it.
TEST(FunctionTableTest, MapOfFewBreakpoints)
{
    expectSame(FunctionTable().map(d(3.0)), s32(0));
    expectSame(table({{SV(7, SV::kU8), d(1.0)}}).map(d(30.0)), SV(7, SV::kU8));
}

// The limits are taken over the two ends and the breakpoint reals together: of 3, -1, -4 and 12
// they are -4 and 12. The second table has its ends the wrong way round, low 5 and high 2, and the
// minimum must still be 2.
TEST(FunctionTableTest, RealLimitsTakeEndsAndBreakpoints)
{
    FunctionTable t = table({{s32(0), d(-4.0)}, {s32(1), d(12.0)}});
    t.setLowReal(d(3.0));
    t.setHighReal(d(-1.0));
    expectSame(t.realMinimum(), d(-4.0));
    expectSame(t.realMaximum(), d(12.0));
    FunctionTable ends;
    ends.setLowReal(d(5.0));
    ends.setHighReal(d(2.0));
    expectSame(ends.realMinimum(), d(2.0));
    expectSame(ends.realMaximum(), d(5.0));
}

// Raws and reals are scanned independently, so an end pair need not belong to one breakpoint: the
// low raw -2 comes from the second point and the low real -3 from the third. With no breakpoints
// the call changes nothing, and the low raw 4 that was set before stays.
TEST(FunctionTableTest, UpdateEndsFromTheBreakpoints)
{
    FunctionTable t = table({{s32(5), d(1.0)}, {s32(-2), d(9.0)}, {s32(8), d(-3.0)}});
    t.updateEnds();
    expectSame(t.lowRaw(), s32(-2));
    expectSame(t.highRaw(), s32(8));
    expectSame(t.lowReal(), d(-3.0));
    expectSame(t.highReal(), d(9.0));
    FunctionTable empty;
    empty.setLowRaw(s32(4));
    empty.updateEnds();
    expectSame(empty.lowRaw(), s32(4));
    expectSame(empty.highRaw(), SV());
}

// Both arrays start with the low and high end, followed by the breakpoints, so a count of 3 needs
// five elements in each. The real ends become doubles while the breakpoint reals stay floats.
TEST(FunctionTableTest, LegacyArrays)
{
    const int32_t raws[] = {-1, 40, 0, 10, 20};
    const float reals[] = {0.5f, 8.5f, 1.0f, 2.0f, 3.5f};
    FunctionTable t(3, raws, reals);
    expectSame(t.lowRaw(), s32(-1));
    expectSame(t.highRaw(), s32(40));
    expectSame(t.lowReal(), d(0.5));
    expectSame(t.highReal(), d(8.5));
    ASSERT_EQ(t.breakpoints().size(), 3u);
    expectSame(t.breakpoints()[2].raw, s32(20));
    expectSame(t.breakpoints()[2].real, SV::fromFloat(3.5f));

    // A count of zero leaves the ends empty although the arrays do start with end values.
    FunctionTable none(0, raws, reals);
    for (const SV* end : {&none.lowRaw(), &none.highRaw(), &none.lowReal(), &none.highReal()})
        expectSame(*end, SV());
    EXPECT_TRUE(none.breakpoints().empty());
}

// A table with every field set away from its default.
FunctionTable filledTable(size_t count)
{
    FunctionTable t;
    // Breakpoint i is (i, 10 * i). The ends set below differ from what updateEnds would find in
    // these points, so a copy that worked them out again instead of taking them over would show.
    for (size_t i = 0; i < count; ++i)
        t.breakpoints().push_back({d(double(i)), d(double(10 * i))});
    t.setLowReal(d(-1));
    t.setHighReal(d(99));
    t.setLowRaw(s32(-2));
    t.setHighRaw(s32(98));
    t.setInterpolate(false);
    t.setSigned(true);
    t.setErrorText(zarn::String(u"out of range"));
    t.setErrorValue(d(-999));
    return t;
}

void expectSameTable(const FunctionTable& actual, const FunctionTable& expected)
{
    // Must be an ASSERT: with different sizes the loop below would index past the end of the
    // shorter vector. It leaves only this function, and the calling test carries on.
    ASSERT_EQ(actual.breakpoints().size(), expected.breakpoints().size());
    for (size_t i = 0; i < actual.breakpoints().size(); ++i) {
        expectSame(actual.breakpoints()[i].raw, expected.breakpoints()[i].raw, "raw");
        expectSame(actual.breakpoints()[i].real, expected.breakpoints()[i].real, "real");
    }
    expectSame(actual.lowReal(), expected.lowReal(), "lowReal");
    expectSame(actual.highReal(), expected.highReal(), "highReal");
    expectSame(actual.lowRaw(), expected.lowRaw(), "lowRaw");
    expectSame(actual.highRaw(), expected.highRaw(), "highRaw");
    EXPECT_EQ(actual.interpolates(), expected.interpolates());
    EXPECT_EQ(actual.isSigned(), expected.isSigned());
    EXPECT_EQ(actual.errorText(), expected.errorText());
    expectSame(actual.errorValue(), expected.errorValue(), "errorValue");
}

// The source is held by one RCPtr and so has a count of 1. The count belongs to the object and not
// to its contents, so the copy must start from zero.
TEST(FunctionTableTest, ACopyHasEveryFieldAndNoReference)
{
    const zarn::RCPtr<FunctionTable> source(new FunctionTable(filledTable(3)));
    const FunctionTable copy(*source);
    EXPECT_EQ(copy.referenceCount(), 0);
    expectSameTable(copy, *source);
    // Emptying the source shows that the copy has breakpoints of its own and does not share the
    // vector.
    source->breakpoints().clear();
    EXPECT_EQ(copy.breakpoints().size(), 3u);
}

// Assignment replaces the contents of an object that others may already point to, so the target's
// count must stay 1 and not take the 0 of the source. The rows differ in how the source size
// compares with the room the target already has.
TEST(FunctionTableTest, AssignmentTakesTheBreakpointsAndKeepsTheReferenceCount)
{
    struct Case {
        const char* what;
        size_t targetCount;
        size_t sourceCount;
    };
    const Case cases[] = {
        {"grows past the capacity", 1, 5},
        {"shrinks", 6, 2},
        {"to empty", 3, 0},
        {"same size", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zarn::RCPtr<FunctionTable> target(new FunctionTable);
        target->breakpoints().resize(c.targetCount);
        // Asks for the spare room to be given up, so that going from 1 to 5 breakpoints has to
        // allocate. The standard treats this as a request that need not be met.
        target->breakpoints().shrink_to_fit();
        const FunctionTable source = filledTable(c.sourceCount);
        *target = source;
        EXPECT_EQ(target->referenceCount(), 1);
        expectSameTable(*target, source);
        EXPECT_GE(target->breakpoints().capacity(), c.sourceCount);
    }

    // Assigned to itself it stays as it was.
    FunctionTable self = filledTable(3);
    const FunctionTable before = self;
    FunctionTable& alias = self;
    self = alias;
    expectSameTable(self, before);
}

// The limit is exclusive: exactly 0.5 still goes to the lower end, and only more than that goes to
// the upper one. A negative fraction also gives 0.
TEST(FunctionTableTest, StepFraction)
{
    EXPECT_EQ(zarncom::stepFraction(0.5), 0.0);
    EXPECT_EQ(zarncom::stepFraction(0.51), 1.0);
    EXPECT_EQ(zarncom::stepFraction(-3.0), 0.0);
}

// --- ZIN records ---

TableBytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// Lowest byte first, built by shifting, so the expected bytes do not depend on the byte order of
// the machine that runs the test.
TableBytes le64(uint64_t v)
{
    TableBytes b;
    for (int i = 0; i < 8; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
    return b;
}
TableBytes join(std::initializer_list<TableBytes> parts)
{
    TableBytes all;
    for (const TableBytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
// A typed value is a two-byte type code followed by the payload, which makes 10 bytes for a double
// and 6 for a signed 32-bit integer.
TableBytes typedDouble(double v) { return join({{0x48, 0x00}, le64(std::bit_cast<uint64_t>(v))}); }
TableBytes typedS32(int32_t v) { return join({{0x84, 0x00}, le32(uint32_t(v))}); }

FunctionTable sample()
{
    FunctionTable t = table({{s32(0), d(0.0)}, {s32(10), d(100.0)}});
    t.updateEnds();
    t.setInterpolate(false);
    t.setSigned(true);
    t.setErrorText(u"no data");
    t.setErrorValue(d(-1.0));
    return t;
}

// Holds the expected bytes and the fields expected after reading them back. Where a version does
// not store a field, the expected value is the default: interpolating, not signed, no error text
// and no error value.
struct RecordCase {
    int32_t version;
    TableBytes bytes;
    bool interpolate;
    bool isSigned;
    const char16_t* errorText;
    SV errorValue;
};

class FunctionTableRecord : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<RecordCase>& cases();
    static const RecordCase& row() { return cases()[GetParam()]; }
};

TEST_P(FunctionTableRecord, WritesTheVersionsFormAndReadsItBack)
{
    const RecordCase& c = row();
    zarncom::test::ZinRecordFile file;
    FunctionTable written = sample();
    EXPECT_EQ(file.write(c.version, [&](ZinArchive& a) { written.serialize(a); }), c.bytes);
    // Starts with three breakpoints unlike those in the record, so finding exactly two afterwards
    // shows that reading replaces the list and does not append to it.
    FunctionTable back = table({{s32(1), d(1.0)}, {s32(2), d(2.0)}, {s32(3), d(3.0)}});
    EXPECT_EQ(file.read([&](ZinArchive& a) { back.serialize(a); }), 0u);
    EXPECT_EQ(back.interpolates(), c.interpolate);
    EXPECT_EQ(back.isSigned(), c.isSigned);
    EXPECT_EQ(back.errorText(), zarn::String(c.errorText));
    expectSame(back.errorValue(), c.errorValue);
    ASSERT_EQ(back.breakpoints().size(), 2u);
    // Compared as numbers, because this check is about the values that came back and not about
    // their type codes.
    EXPECT_EQ(back.breakpoints()[1].raw.toDouble(), 10.0);
    EXPECT_EQ(back.breakpoints()[1].real.toDouble(), 100.0);
    EXPECT_EQ(back.highRaw().toDouble(), 10.0);
    EXPECT_EQ(back.highReal().toDouble(), 100.0);
}

// Low and high raw in 4 bytes each, low and high real in 8 each, a 4-byte count, then raw and real
// for each breakpoint: 4 + 4 + 8 + 8 + 4 + 2 * 12 = 52 bytes.
const TableBytes kOldEndsAndPoints = join({le32(0), le32(10), le64(std::bit_cast<uint64_t>(0.0)),
                                      le64(std::bit_cast<uint64_t>(100.0)), le32(2), le32(0),
                                      le64(std::bit_cast<uint64_t>(0.0)), le32(10),
                                      le64(std::bit_cast<uint64_t>(100.0))});
// The same order with a type code before each value; the count stays a bare 32-bit number. That
// makes 6 + 6 + 10 + 10 + 4 + 2 * 16 = 68 bytes.
const TableBytes kTypedEndsAndPoints = join({typedS32(0), typedS32(10), typedDouble(0.0), typedDouble(100.0), le32(2),
                                        typedS32(0), typedDouble(0.0), typedS32(10), typedDouble(100.0)});
// One byte for interpolation, here off, then the error text as a 32-bit length and one byte per
// character, then the typed error value: 1 + 4 + 7 + 10 = 22 bytes.
const TableBytes kErrorPart = join({{0x00}, le32(7), {'n', 'o', ' ', 'd', 'a', 't', 'a'}, typedDouble(-1.0)});

// The error part comes before the ends, and version 34 puts the signed byte between the two. The
// first two versions share one form, so both must give identical bytes.
const std::vector<RecordCase>& FunctionTableRecord::cases()
{
    static const std::vector<RecordCase> cases{
        RecordCase{kV329, kOldEndsAndPoints, true, false, u"", SV()},
        RecordCase{zarncom::kZinV306, kOldEndsAndPoints, true, false, u"", SV()},
        RecordCase{kV330, kTypedEndsAndPoints, true, false, u"", SV()},
        RecordCase{kV332, join({kErrorPart, kTypedEndsAndPoints}), false, false, u"no data", d(-1.0)},
        RecordCase{kV333, join({kErrorPart, {0x01}, kTypedEndsAndPoints}), false, true, u"no data", d(-1.0)}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Versions, FunctionTableRecord,
                         ::testing::Range<std::size_t>(0, FunctionTableRecord::cases().size()));

// Counts that the rest of the file cannot hold are refused before anything
// is made room for.
struct CountCase {
    int32_t version;
    TableBytes body;
};

class FunctionTableRecordCount : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<CountCase>& cases();
    static const CountCase& row() { return cases()[GetParam()]; }
};

// The table already holds two breakpoints when the read fails, and it must still hold two
// afterwards: the count has to be rejected before the list is resized or cleared.
TEST_P(FunctionTableRecordCount, BeyondTheFileIsAReadFailure)
{
    zarncom::test::ZinRecordFile file;
    file.writeBody(row().version, row().body);
    FunctionTable back = sample();
    EXPECT_THROW(file.read([&](ZinArchive& a) { back.serialize(a); }), zarn::ArchiveReadFailException);
    EXPECT_EQ(back.breakpoints().size(), 2u);
}

const TableBytes kOldEnds = join({le32(0), le32(10), le64(0), le64(0)});
const TableBytes kTypedEnds = join({typedS32(0), typedS32(10), typedDouble(0.0), typedDouble(100.0)});

// Two rows give a huge count with no breakpoints behind it. 0x40000000 times a 16-byte pair wraps
// to 0 in 32-bit arithmetic, so a size worked out that way would seem to fit. The other two are
// merely short: a count of 2 with one 12-byte pair, and a count of 3 with one 16-byte pair.
const std::vector<CountCase>& FunctionTableRecordCount::cases()
{
    static const std::vector<CountCase> cases{
        CountCase{kV329, join({kOldEnds, le32(0xFFFFFFFFu)})},
        CountCase{kV329, join({kOldEnds, le32(2), le32(0), le64(0)})},
        CountCase{kV330, join({kTypedEnds, le32(0x40000000u)})},
        CountCase{kV330, join({kTypedEnds, le32(3), typedS32(0), typedDouble(0.0)})}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Counts, FunctionTableRecordCount,
                         ::testing::Range<std::size_t>(0, FunctionTableRecordCount::cases().size()));

TEST(FunctionTableTest, RecordWithAForeignTypedCodeIsCorrupted)
{
    zarncom::test::ZinRecordFile file;
    // The second value carries the code 7, which the reader must reject. The zeros after it leave
    // bytes to read, so the expected failure is about the code and not about reaching the end of
    // the file.
    file.writeBody(kV330, join({typedS32(0), {0x07, 0x00}, le32(0), le32(0), le32(0), le32(0)}));
    FunctionTable back;
    EXPECT_THROW(file.read([&](ZinArchive& a) { back.serialize(a); }), zarn::ArchiveCorruptedException);
}

TEST(FunctionTableTest, LegacyRecordWritesIntegersThenFloats)
{
    zarncom::test::ZinRecordFile file;
    // Raws that do not fit the legacy form: 2.7 is cut to 2, and 0x100000007 keeps only its low 32
    // bits, which gives 7. Reals of different types are all written as 32-bit floats.
    FunctionTable t = table({{d(2.7), d(0.5)}, {SV(0x100000007ull, SV::kU64), SV(3, SV::kU8)}});
    t.setLowRaw(s32(-1));
    t.setHighRaw(s32(9));
    t.setLowReal(d(1.5));
    t.setHighReal(SV::fromFloat(4.0f));
    // A 16-bit count, the two raw ends and the raws, then the two real ends and the reals. The
    // values are grouped by kind here, not stored as raw and real pairs.
    const TableBytes expected = join({{0x02, 0x00}, le32(uint32_t(-1)), le32(9), le32(2), le32(7),
                                 le32(std::bit_cast<uint32_t>(1.5f)), le32(std::bit_cast<uint32_t>(4.0f)),
                                 le32(std::bit_cast<uint32_t>(0.5f)), le32(std::bit_cast<uint32_t>(3.0f))});
    EXPECT_EQ(file.write(0, [&](ZinArchive& a) { t.writeLegacy(a); }), expected);

    zarn::RCPtr<FunctionTable> back;
    EXPECT_EQ(file.read([&](ZinArchive& a) { back = FunctionTable::readLegacy(a); }), 0u);
    ASSERT_TRUE(back);
    expectSame(back->lowRaw(), s32(-1));
    expectSame(back->highReal(), d(4.0));
    ASSERT_EQ(back->breakpoints().size(), 2u);
    // What comes back has the types of the legacy form and not those that were written: raws are
    // signed 32-bit, breakpoint reals are floats, and the real ends are doubles.
    expectSame(back->breakpoints()[0].raw, s32(2));
    expectSame(back->breakpoints()[1].raw, s32(7));
    expectSame(back->breakpoints()[1].real, SV::fromFloat(3.0f));
}

TEST(FunctionTableTest, LegacyCountBeyondTheFileIsAReadFailure)
{
    // The first body claims 65535 breakpoints and then ends. The second claims one, which takes
    // three integers and three floats, or 24 bytes, and supplies only 20.
    for (const TableBytes& body : {TableBytes{0xFF, 0xFF}, join({{0x01, 0x00}, le32(0), le32(0), le32(0), le32(0), le32(0)})}) {
        zarncom::test::ZinRecordFile file;
        file.writeBody(zarncom::kZinV306, body);
        EXPECT_THROW(file.read([&](ZinArchive& a) { FunctionTable::readLegacy(a); }),
                     zarn::ArchiveReadFailException);
    }
}

} // namespace function_table_test

namespace function_table_test {

SV u64(uint64_t v) { return SV(v, SV::kU64); }
SV s64(int64_t v) { return SV::fromSigned(v, SV::kS64); }

// One table for comparing the two ways of searching. The usable field is what prepareSearch is
// expected to report; it does not limit which inputs are tried.
struct SearchTable {
    const char* what;
    std::vector<Breakpoint> points;
    bool interpolate = true;
    zarn::String errorText;
    SV errorValue;
    bool usable = true;
};

SearchTable searchTable(const char* what, std::vector<Breakpoint> points, bool interpolate = true,
                        zarn::String errorText = {}, SV errorValue = {}, bool usable = true)
{
    return {what, std::move(points), interpolate, std::move(errorText), errorValue, usable};
}

// Covers raws in order, out of order, repeated and of mixed types. In the table with a peak, raw 7
// lies between 0 and 10 but is also a later breakpoint, so a search that trusts the order could
// choose another segment than lookup does. Past 2^53 a double cannot hold odd integers: 2^53 + 1
// becomes 2^53, so comparing such raws as doubles would move the breakpoints.
std::vector<SearchTable> searchTables()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {
        searchTable("rising", {{s32(-100), d(1.0)}, {s32(0), d(5.0)}, {s32(50), d(-2.0)}, {s32(1000), d(9.5)}}),
        searchTable("rising, stepping", {{s32(-100), d(1.0)}, {s32(0), d(5.0)}, {s32(50), d(-2.0)}}, false),
        searchTable("rising, error text", {{s32(-100), d(1.0)}, {s32(0), d(5.0)}, {s32(50), d(-2.0)}}, true, u"off"),
        searchTable("rising, error value", {{s32(-100), d(1.0)}, {s32(50), d(-2.0)}}, true, {}, d(-99.0)),
        searchTable("falling", {{s32(1000), d(1.0)}, {s32(10), d(3.0)}, {s32(0), d(4.0)}, {s32(-7), d(8.0)}}),
        searchTable("up and down", {{s32(0), d(1.0)}, {s32(100), d(2.0)}, {s32(20), d(3.0)}, {s32(300), d(4.0)},
                     {s32(-50), d(5.0)}}),
        searchTable("down and up", {{s32(0), d(1.0)}, {s32(-100), d(2.0)}, {s32(-20), d(3.0)}, {s32(-300), d(4.0)},
                     {s32(50), d(5.0)}}),
        searchTable("a peak before a dip", {{s32(0), d(1.0)}, {s32(10), d(2.0)}, {s32(5), d(3.0)}, {s32(6), d(4.0)},
                    {s32(7), d(5.0)}, {s32(8), d(6.0)}, {s32(20), d(7.0)}}),
        searchTable("a trough before a rise", {{s32(0), d(1.0)}, {s32(-10), d(2.0)}, {s32(-5), d(3.0)},
                    {s32(-6), d(4.0)}, {s32(-7), d(5.0)}, {s32(-8), d(6.0)}, {s32(-20), d(7.0)}}),
        searchTable("repeated raws", {{s32(0), d(1.0)}, {s32(10), d(2.0)}, {s32(10), d(3.0)}, {s32(20), d(4.0)}}),
        searchTable("one breakpoint", {{s32(5), d(2.0)}}),
        searchTable("wide integers", {{u64(0), s64(-5)}, {u64(uint64_t(1) << 60), s64(int64_t(1) << 61)},
                    {u64(~uint64_t(0)), s64(7)}}),
        searchTable("past 2^53", {{s64((int64_t(1) << 53) - 1), d(0.0)}, {s64((int64_t(1) << 53) + 1), d(1.0)},
                    {s64((int64_t(1) << 53) + 3), d(2.0)}}),
        searchTable("mixed kinds",
                    {{SV::fromFloat(-1.5f), d(0.0)}, {s32(2), SV::fromFloat(3.0f)}, {d(2.25), d(4.0)},
                     {SV(200, SV::kU8), s32(7)}}),
        searchTable("huge reals", {{d(0.0), d(1e300)}, {d(1.0), d(-1e300)}, {d(2.0), d(1e30)}}),
        searchTable("communication code raw", {{s32(0), d(1.0)}, {SV(0x1234, SV::kComCode16), d(2.0)}}, true, {}, {},
                    false),
        searchTable("NaN raw", {{s32(0), d(1.0)}, {d(nan), d(2.0)}, {s32(10), d(3.0)}}, true, {}, {}, false),
        searchTable("no breakpoints", {}, true, {}, {}, false),
    };
}

// Gathers general edge values, values close to each breakpoint and repeatable pseudo-random ones.
// Errors in choosing a segment show up mainly at its borders, hence the many neighbours of each
// raw.
std::vector<SV> searchInputs(const std::vector<Breakpoint>& points)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<SV> out = {d(0.0), d(-0.0), d(inf), d(-inf), SV::nan(), d(1e300), d(-1e300), s32(10), s32(-1),
                           u64(~uint64_t(0)), SV::fromFloat(2.0f), SV(), SV(0x1234, SV::kComCode16)};
    for (size_t i = 0; i < points.size(); ++i) {
        const double at = points[i].raw.toDouble();
        // Includes the closest representable double on either side of the raw, where a wrong
        // choice between less and less-or-equal would show.
        for (double x : {at, std::nextafter(at, inf), std::nextafter(at, -inf), at + 1.0, at - 1.0, at * 2.0})
            out.push_back(d(x));
        out.push_back(points[i].raw);
        // Integers beside each raw, of every width and signedness.
        const SV raw = points[i].raw;
        // The payload is read as an integer below, which makes sense only for integer raws, so
        // floating values and communication codes are left out.
        if (!raw.isFloating() && (raw.code() & SV::kComCodeBit) == 0) {
            const auto key = static_cast<int64_t>(raw.payload());
            for (int64_t delta : {-2, -1, 1, 2}) {
                // Added as unsigned because signed overflow is undefined. At the edges it wraps
                // instead: for the largest unsigned 64-bit raw the key is -1, and a delta of 2
                // gives 1.
                const int64_t near = int64_t(uint64_t(key) + uint64_t(delta));
                out.push_back(s64(near));
                out.push_back(SV::fromSigned(near, SV::kS16));
                out.push_back(SV(uint64_t(near), SV::kU64));
                out.push_back(SV(uint64_t(near) & 0xFFFF, SV::kU16));
            }
        }
        if (i + 1 < points.size()) {
            const double next = points[i + 1].raw.toDouble();
            // Seven points at the eighths of the segment; the breakpoints themselves are already
            // in the list.
            for (int k = 1; k < 8; ++k)
                out.push_back(d(at + (next - at) * k / 8.0));
        }
    }
    // A generator with a fixed start that relies on unsigned wrap-around, so each run tries the
    // same values and a failure can be repeated.
    uint64_t state = 0x13198A2E03707344ull;
    for (int i = 0; i < 500; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Dividing by growing powers of two spreads the values from huge to tiny. The modulus is
        // 63 because shifting a signed 1 by 63 would not give a positive divisor; the unsigned
        // shift further down may use 64.
        out.push_back(d(double(int64_t(state)) / double(int64_t(1) << (i % 63))));
        out.push_back(s64(int64_t(state) >> (i % 63)));
        out.push_back(SV(state >> 48, SV::kU16));
        out.push_back(SV(state >> (i % 64), SV::kU64));
    }
    out.push_back(SV(1, SV::kBool));
    // The first unsigned value that int64 cannot hold; read as signed it would be the lowest one,
    // which is the next input.
    out.push_back(SV(uint64_t(1) << 63, SV::kU64));
    out.push_back(s64(std::numeric_limits<int64_t>::min()));
    return out;
}

// The prepared search must give lookup's own result, code and payload, for
// every raw, in and out of the table, of whatever kind.
TEST(FunctionTableTest, APreparedSearchGivesWhatLookupGives)
{
    for (const SearchTable& c : searchTables()) {
        FunctionTable t = table(c.points);
        t.setInterpolate(c.interpolate);
        t.setErrorText(c.errorText);
        t.setErrorValue(c.errorValue);
        t.updateEnds();
        const FunctionTable::Search search = t.prepareSearch();
        EXPECT_EQ(search.usable, c.usable) << c.what;
        // Tables whose search is not usable go through the inputs as well: passing such a search
        // to lookup must still give the plain result.
        for (const SV& input : searchInputs(c.points))
            expectSame(t.lookup(input, search), t.lookup(input), std::string(c.what) + " at " + shown(input));
    }
}

// Between two breakpoints lookup gives what fractionOf and interpolate give,
// code and payload, for ends of every width, signedness and kind, stepping or
// not: the double steps it takes where it can must not differ.
TEST(FunctionTableTest, BetweenBreakpointsIsFractionOfAndInterpolate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<SV> ends = {
        SV(3, SV::kU8),
        SV(250, SV::kU8),
        SV::fromSigned(-100, SV::kS8),
        SV(65000, SV::kU16),
        SV::fromSigned(-30000, SV::kS16),
        SV(0x123456, SV::kU24),
        SV::fromSigned(-0x400000, SV::kS24),
        SV(4000000000u, SV::kU32),
        s32(-2000000000),
        s32(7),
        u64(uint64_t(1) << 40),
        u64(~uint64_t(0)),
        s64(-(int64_t(1) << 50)),
        SV(1, SV::kBool),
        SV::fromFloat(-2.5f),
        SV::fromFloat(1e30f),
        d(-7.25),
        d(0.1),
        d(9e23),
        d(2e24),
        d(inf),
        d(nan),
        SV(0x1234, SV::kComCode16),
    };
    // Counts the comparisons really made. Many combinations are skipped below, and without a count
    // the test could pass after checking almost nothing.
    int between = 0;
    int doubleSteps = 0;
    for (const SV& low : ends) {
        for (const SV& high : ends) {
            // Two identical ends leave nothing in between. Ends with equal numbers but different
            // codes are still tried.
            if (low.equals(high) && low.code() == high.code())
                continue;
            // Contains the two raws of the segment too, so each kind of end also serves as a real.
            const std::vector<SV> reals = {d(1.5), d(-1e300), SV::fromFloat(3.0f), s32(-9), u64(~uint64_t(0) - 5),
                                           s64(int64_t(1) << 62), SV(200, SV::kU8), d(3e24), d(nan), low, high};
            for (const SV& from : reals) {
                // Picks some of the reals by position to keep the number of combinations down.
                // Inserting a value earlier in that list would silently change which ones are used
                // here.
                for (const SV& to : {reals[0], reals[3], reals[4], reals[7], reals[8], high}) {
                    for (const bool interpolate : {true, false}) {
                        FunctionTable t = table({{low, from}, {high, to}});
                        t.setInterpolate(interpolate);
                        const bool falling = high.lessThan(low);
                        const double a = low.toDouble();
                        const double b = high.toDouble();
                        std::vector<SV> inputs = {high, d(a + (b - a) / 3), d(a + (b - a) * 0.5), d(b),
                                                  d(std::nextafter(b, a)), s64(int64_t(a + (b - a) / 4)),
                                                  SV(uint64_t(std::fabs(a + (b - a) / 5)), SV::kU16),
                                                  SV::fromFloat(float(a + (b - a) / 7))};
                        for (const SV& raw : inputs) {
                            // Keeps raws after low and up to and including high, in the direction
                            // of the segment. For ends 250 and 3 that means 3 <= raw < 250. A raw
                            // equal to low is left out, while high itself is tested.
                            if (raw.equals(low) || (falling ? raw.greaterThan(low) : raw.lessThan(low)) ||
                                !(falling ? high.lessOrEqual(raw) : high.greaterOrEqual(raw)))
                                continue;
                            // The expected value is built from the separate steps: position in the
                            // segment, rounding to an end when stepping, then the value between
                            // the two reals. It does not go through lookup.
                            double fraction = SV::fractionOf(raw, low, high);
                            if (!interpolate)
                                fraction = zarncom::stepFraction(fraction);
                            const SV expected = from.interpolate(to, fraction);
                            const SV got = t.lookup(raw);
                            // Checked by hand so that the long message, with both breakpoints and
                            // the payloads, is put together only when there is a mismatch.
                            if (got.code() != expected.code() || got.payload() != expected.payload())
                                ADD_FAILURE() << shown(low) << " " << shown(from) << " to " << shown(high) << " "
                                              << shown(to) << (interpolate ? "" : " stepping") << " at "
                                              << shown(raw) << ": " << shown(got) << " for " << shown(expected)
                                              << " (payloads " << got.payload() << ", " << expected.payload() << ")";
                            ++between;
                            // Counts interpolated results that are doubles, so the second limit
                            // below shows that this kind was well covered and not just stepping or
                            // integer results.
                            if (interpolate && expected.code() == SV::kDouble)
                                ++doubleSteps;
                        }
                    }
                }
            }
        }
    }
    // Enough of both kinds to mean something.
    EXPECT_GT(between, 10000);
    EXPECT_GT(doubleSteps, 5000);
}

// A search prepared for other breakpoints is not used.
TEST(FunctionTableTest, APreparedSearchOfAnotherTableIsIgnored)
{
    // The third breakpoint is added after the search was prepared. Raw 15 now lies between 10 and
    // 20 and interpolates to 2.5; going by the old two points it would be above the table and give
    // 2. An integer and a floating raw are both tried.
    FunctionTable t = table({{s32(0), d(1.0)}, {s32(10), d(2.0)}});
    const FunctionTable::Search search = t.prepareSearch();
    t.breakpoints().push_back({s32(20), d(3.0)});
    expectSame(t.lookup(d(15.0), search), t.lookup(d(15.0)));
    expectSame(t.lookup(s32(15), search), t.lookup(s32(15)));
}

// Integer raws are searched by halves only where every breakpoint raw is an
// integer that int64 holds in lookup's order.
TEST(FunctionTableTest, AnIntegerSearchNeedsIntegerRawsWithinInt64)
{
    // The raw 2^63 is one more than int64 can hold and would turn negative, sorting before 0. Bool
    // and unsigned 32-bit raws do fit, so mixing integer types is no obstacle, but one floating
    // raw rules out the integer search for the whole table.
    const struct {
        const char* what;
        std::vector<Breakpoint> points;
        bool integers;
    } cases[] = {
        {"signed", {{s32(-5), d(1.0)}, {s32(5), d(2.0)}}, true},
        {"unsigned and bool", {{SV(0, SV::kBool), d(1.0)}, {SV(70000, SV::kU32), d(2.0)}}, true},
        {"an unsigned raw from 2^63", {{u64(0), d(1.0)}, {u64(uint64_t(1) << 63), d(2.0)}}, false},
        {"a floating raw", {{s32(0), d(1.0)}, {d(2.5), d(2.0)}}, false},
        {"a communication code", {{s32(0), d(1.0)}, {SV(0x1234, SV::kComCode16), d(2.0)}}, false},
        {"no breakpoints", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table(c.points).prepareSearch().integersUsable, c.integers) << c.what;
}

} // namespace function_table_test
