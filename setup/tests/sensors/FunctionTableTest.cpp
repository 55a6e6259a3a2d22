// Function tables: conversions both ways, bounds, the clipboard text, the
// store and archive forms, and the identity test.
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/FunctionTable.h>
#include <setup/sensors/SensorItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using zarn::RCPtr;
using zarncom::ScalarValue;

namespace {

ScalarValue ftDouble(double value) { return ScalarValue::fromDouble(value); }

ScalarValue ftInt(int32_t value) { return ScalarValue::fromSigned(value, ScalarValue::kS32); }

// Keeps the points in the order given and does not sort them. The updateBounds call is needed
// because pushing to entries() leaves the bounds as they were, so without it the bounds of the new
// table would still be default scalars.
FunctionTable ftTableOf(std::vector<std::pair<double, double>> points, bool interpolate = true)
{
    FunctionTable table;
    for (const auto& [raw, real] : points)
        table.entries().push_back({ftDouble(raw), ftDouble(real)});
    table.setInterpolate(interpolate);
    table.updateBounds();
    return table;
}

// Reduces the entries to plain doubles in stored order. Comparing the result therefore checks
// values and order but says nothing of the scalar codes; tests that care about codes compare
// entries() or look at code() themselves.
std::vector<std::pair<double, double>> ftPointsOf(const FunctionTable& table)
{
    std::vector<std::pair<double, double>> points;
    for (const FunctionTable::Entry& entry : table.entries())
        points.emplace_back(entry.raw.toDouble(), entry.real.toDouble());
    return points;
}

// --- conversions ---

struct ConversionCase {
    // Becomes the suffix of the generated test's name, so it must be unique in its table and hold
    // only letters, digits and underscores, or gtest rejects it.
    const char* name;
    bool interpolate;
    // True converts raw to real through toReal, false converts real to raw through toRaw.
    bool forward;
    double input;
    double expected;
};

class FunctionTableConversionTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<ConversionCase>& cases();
    // Works only inside a running parameterised test, because GetParam has no value elsewhere. The
    // instantiation below has to go through cases() instead.
    static const ConversionCase& row() { return cases()[GetParam()]; }
};

TEST_P(FunctionTableConversionTest, TwoPoints)
{
    // The points (0, 0) and (100, 50) give a slope of one half, so raw 50 reads 25 and real 25
    // goes back to raw 50. Inputs beyond the points take the value of the nearer end: raw 150
    // gives 50, not 75. With interpolation off the nearer point wins and a tie goes to the lower
    // one, so raw 50 gives 0 while raw 51 gives 50.
    const ConversionCase& c = row();
    const FunctionTable table = ftTableOf({{0, 0}, {100, 50}}, c.interpolate);
    const ScalarValue result = c.forward ? table.toReal(ftDouble(c.input)) : table.toRaw(ftDouble(c.input));
    EXPECT_DOUBLE_EQ(result.toDouble(), c.expected);
}

const std::vector<ConversionCase>& FunctionTableConversionTest::cases()
{
    // A static inside the function is built at the first call. The instantiation can therefore ask
    // for the size whenever gtest evaluates it, without depending on the order in which globals
    // are initialised.
    static const std::vector<ConversionCase> cases{
        ConversionCase{"forwardInside", true, true, 50, 25},
        ConversionCase{"forwardAboveClamped", true, true, 150, 50},
        ConversionCase{"forwardBelowClamped", true, true, -10, 0},
        ConversionCase{"forwardFirstPoint", true, true, 0, 0},
        ConversionCase{"forwardHalfwayTakesLower", false, true, 50, 0},
        ConversionCase{"forwardNearerUpper", false, true, 51, 50},
        ConversionCase{"inverseInside", true, false, 25, 50},
        ConversionCase{"inverseOutsideClamped", true, false, 80, 100},
        ConversionCase{"inverseBelowClamped", true, false, -5, 0},
        ConversionCase{"inverseHalfwayTakesLower", false, false, 25, 0},
        ConversionCase{"inverseNearerUpper", false, false, 26, 100}};
    return cases;
}

// The range excludes its end, so it runs from row 0 to the last row, and a row added to the table
// becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, FunctionTableConversionTest,
                         ::testing::Range<std::size_t>(0, FunctionTableConversionTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(FunctionTableConversionTest::cases()[info.param].name);
                         });

TEST(FunctionTableTest, OnePointMapsEverythingToIt)
{
    // One entry gives no second point to form a slope from. Inputs below, at and far above raw 7
    // must all give the entry's own values, and the inverse must hand back its raw.
    FunctionTable table;
    table.entries().push_back({ftInt(7), ftDouble(3)});
    table.updateBounds();
    for (const double x : {-100.0, 0.0, 7.0, 1e9}) {
        EXPECT_DOUBLE_EQ(table.toReal(ftDouble(x)).toDouble(), 3.0) << x;
        EXPECT_EQ(table.toRaw(ftDouble(x)), ftInt(7)) << x;
    }
}

TEST(FunctionTableTest, EmptyTableGivesZeroBothWays)
{
    const FunctionTable table;
    // With no points the input is not passed through: 5 becomes zero. The expected zeros differ in
    // code, a double for the real side and a signed 32-bit integer for the raw side.
    EXPECT_EQ(table.toReal(ftDouble(5)), ftDouble(0));
    EXPECT_EQ(table.toRaw(ftDouble(5)), ftInt(0));
}

TEST(FunctionTableTest, IntegerRawsInterpolateAcrossCodes)
{
    // The stored raws are signed and the input is an unsigned 16-bit value, so the conversion has
    // to work on numbers and not on matching codes. Raw 5 lies halfway between 0 and 10, giving 10
    // + 0.5 * 10 = 15. In the other direction 12.5 is a quarter of the way from 10 to 20, giving
    // 2.5: the result is not rounded to an integer although both raws are integers.
    FunctionTable table;
    table.entries().push_back({ftInt(0), ftDouble(10)});
    table.entries().push_back({ftInt(10), ftDouble(20)});
    table.updateBounds();
    EXPECT_DOUBLE_EQ(table.toReal(ScalarValue::fromUnsigned(5, ScalarValue::kU16)).toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(table.toRaw(ftDouble(12.5)).toDouble(), 2.5);
}

TEST(FunctionTableTest, NewTableDefaults)
{
    const FunctionTable table;
    EXPECT_TRUE(table.entries().empty());
    EXPECT_TRUE(table.interpolate());
    EXPECT_FALSE(table.isSigned());
    // Until updateBounds or a setter runs, the four bounds are default-constructed scalars.
    for (const ScalarValue& bound : {table.minRaw(), table.maxRaw(), table.minReal(), table.maxReal()})
        EXPECT_EQ(bound, ScalarValue());
}

// --- bounds ---

TEST(FunctionTableTest, BoundsFollowTheEntries)
{
    // Each bound is searched for in its own column. Here the smallest raw, -2, and the smallest
    // real, -4, belong to different entries, and neither is in the first one, so taking the bounds
    // from the end points would fail.
    FunctionTable table = ftTableOf({{5, 1}, {-2, 9}, {3, -4}});
    EXPECT_EQ(table.minRaw(), ftDouble(-2));
    EXPECT_EQ(table.maxRaw(), ftDouble(5));
    EXPECT_EQ(table.minReal(), ftDouble(-4));
    EXPECT_EQ(table.maxReal(), ftDouble(9));
    EXPECT_EQ(table.rawAt(1), ftDouble(-2));
    EXPECT_EQ(table.realAt(2), ftDouble(-4));
    // Index 3 is the first one past the three entries. From there on the accessors give the
    // column's upper bound instead of reading outside the entries.
    EXPECT_EQ(table.rawAt(3), table.maxRaw());
    EXPECT_EQ(table.realAt(65535), table.maxReal());

    // From here the set bounds and the entries disagree, which separates two groups of accessors.
    // minRealValue and maxRealValue take the widest of both: -10 is the bound, below the lowest
    // entry at -4, and 30 is the new entry, above the bound of 20. lowReal and highReal, checked
    // further down, look at the set bounds alone and still give -10 and 20.
    table.setMinReal(ftDouble(-10));
    table.setMaxReal(ftDouble(20));
    table.entries().push_back({ftDouble(7), ftDouble(30)});
    EXPECT_EQ(table.minRealValue(), ftDouble(-10));
    EXPECT_EQ(table.maxRealValue(), ftDouble(30));

    // Swapped bounds: the accessors still give the smaller and the larger.
    table.setMinRaw(ftDouble(8));
    table.setMaxRaw(ftDouble(1));
    EXPECT_EQ(table.lowRaw(), ftDouble(1));
    EXPECT_EQ(table.highRaw(), ftDouble(8));
    EXPECT_EQ(table.lowReal(), ftDouble(-10));
    EXPECT_EQ(table.highReal(), ftDouble(20));

    // Equal bounds of different codes: the second wins.
    table.setMinRaw(ftInt(4));
    table.setMaxRaw(ftDouble(4));
    EXPECT_EQ(table.lowRaw(), ftDouble(4));
    EXPECT_EQ(table.highRaw(), ftDouble(4));

    // Over no entries updateBounds puts the bounds back to default scalars, so the 4 and the 20
    // set above do not survive it.
    table.entries().clear();
    table.updateBounds();
    EXPECT_EQ(table.minRaw(), ScalarValue());
    EXPECT_EQ(table.maxReal(), ScalarValue());
}

TEST(FunctionTableTest, SortsByRawAcrossCodes)
{
    // The raws are a double, a signed and an unsigned value, and they must be ordered by number:
    // -3, 1, 2.5. The reals 1, 2, 3 are in the order of insertion and show that each entry moves
    // as a whole.
    FunctionTable table;
    table.entries().push_back({ftDouble(2.5), ftDouble(1)});
    table.entries().push_back({ftInt(-3), ftDouble(2)});
    table.entries().push_back({ScalarValue::fromUnsigned(1, ScalarValue::kU16), ftDouble(3)});
    table.sortEntries();
    EXPECT_EQ(ftPointsOf(table), (std::vector<std::pair<double, double>>{{-3, 2}, {1, 3}, {2.5, 1}}));

    // A NaN raw is unordered against everything; sorting must still finish in bounds.
    FunctionTable odd;
    // Indexes 0, 3, 6 up to 63 hold NaN and the others fall from 63 to 2, so much has to move. A
    // comparison that treats NaN as equal to everything is not a strict weak ordering, and
    // std::sort has undefined behaviour with such a comparison.
    for (int i = 0; i < 64; ++i)
        odd.entries().push_back({i % 3 == 0 ? ScalarValue::nan() : ftDouble(64 - i), ftDouble(i)});
    odd.sortEntries();
    // Only the count is checked; where the NaN entries end up stays open.
    EXPECT_EQ(odd.entries().size(), 64u);
}

TEST(FunctionTableTest, CopiesAreIndependent)
{
    FunctionTable table = ftTableOf({{1, 2}});
    FunctionTable copy(table);
    // Changing the copy must not show in the source, and the assignment further down must carry
    // the change back, so both ways of copying take the entries themselves and not a shared list.
    copy.entries().front().real = ftDouble(9);
    EXPECT_EQ(table.entries().front().real, ftDouble(2));
    table = copy;
    EXPECT_EQ(table.entries().front().real, ftDouble(9));
    // The reference count belongs to the object and is not part of what is copied. No RCPtr holds
    // this local copy, so it stays at zero.
    EXPECT_EQ(copy.referenceCount(), 0);
}

// --- text ---

struct TextCase {
    const char* name;
    std::u16string text;
    // Empty when the text is refused. A refusal covers the whole text, so one bad line also drops
    // the good lines before it.
    std::vector<std::pair<double, double>> points;
};

class FunctionTableTextTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<TextCase>& cases();
    static const TextCase& row() { return cases()[GetParam()]; }
};

TEST_P(FunctionTableTextTest, Reads)
{
    const TextCase& c = row();
    const FunctionTable table = FunctionTable::fromText(zarn::String(c.text));
    EXPECT_EQ(ftPointsOf(table), c.points);
    // The text carries neither flag, so both keep the defaults of a new table, also for refused
    // text and for text with negative raws.
    EXPECT_TRUE(table.interpolate());
    EXPECT_FALSE(table.isSigned());
    // Raws are read as signed 32-bit integers and reals as doubles. This is why 2147483648, one
    // past the largest such integer, is refused as a raw while 1.5 and 1e3 are fine as reals. The
    // loop has nothing to check for rows that expect no points.
    for (const FunctionTable::Entry& entry : table.entries()) {
        EXPECT_EQ(entry.raw.code(), ScalarValue::kS32);
        EXPECT_EQ(entry.real.code(), ScalarValue::kDouble);
    }
}

const std::vector<TextCase>& FunctionTableTextTest::cases()
{
    // Up to four leading lines that do not read as points are passed over as headers, and a fifth
    // empties the result. Empty lines do not use up that allowance. Once a point has been read, an
    // unreadable line refuses everything. A run of spaces, tabs and commas is one separator, so
    // "3,,4" has two fields, and fields after the second are ignored.
    static const std::vector<TextCase> cases{
        TextCase{"headerAndTabs", u"Raw\tReal\n1\t2.5\n3\t4\n", {{1, 2.5}, {3, 4}}},
        TextCase{"crlf", u"Input\r\n0\t1.5\r\n100\t2.5\r\n", {{0, 1.5}, {100, 2.5}}},
        TextCase{"noHeader", u"1\t2", {{1, 2}}},
        TextCase{"fourHeaders", u"a\nb\nc\nd\n1\t2\n", {{1, 2}}},
        TextCase{"fiveHeaders", u"a\nb\nc\nd\ne\n1\t2\n", {}},
        TextCase{"sixHeaders", u"a\nb\nc\nd\ne\nf\n1\t2\n", {}},
        TextCase{"emptyLinesDoNotCount", u"a\n\n\r\n\nb\nc\nd\n1\t2\n", {{1, 2}}},
        TextCase{"unreadableLaterLine", u"1,2\nx,3\n", {}},
        TextCase{"lineWithOneField", u"1\t2\n5\n3\t4\n", {}},
        TextCase{"extraFieldsIgnored", u"1,2,3\n", {{1, 2}}},
        TextCase{"separatorRuns", u"1 ,\t 2\n\t3,,4 \n", {{1, 2}, {3, 4}}},
        TextCase{"signedFirstLine", u"Raw\tReal\n-40\t-40\n10\t1e3\n", {{-40, -40}, {10, 1000}}},
        TextCase{"plusSign", u"+5\t+2.5\n", {{5, 2.5}}},
        TextCase{"negativeRawLater", u"Raw\n0\t1\n-5\t2\n", {{0, 1}, {-5, 2}}},
        TextCase{"realWithExponent", u"1\t-1e-3\n2\t.5\n", {{1, -0.001}, {2, 0.5}}},
        TextCase{"rawWithFraction", u"1.5\t2\n", {}},
        TextCase{"rawWithTrailingText", u"1\t2\n3x\t4\n", {}},
        TextCase{"rawPastInt32", u"2147483648\t1\n", {}},
        TextCase{"rawAtInt32Limits", u"-2147483648\t1\n2147483647\t2\n", {{-2147483648.0, 1}, {2147483647.0, 2}}},
        TextCase{"realUnreadable", u"1\tabc\n", {}},
        TextCase{"realOverflow", u"1\t1e999\n", {}},
        TextCase{"signWithoutDigits", u"-\t1\n", {}},
        TextCase{"onlyHeaders", u"Raw\tReal\n", {}},
        TextCase{"empty", u"", {}},
        TextCase{"onlyLineBreaks", u"\r\n\r\n", {}}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FunctionTableTextTest,
                         ::testing::Range<std::size_t>(0, FunctionTableTextTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(FunctionTableTextTest::cases()[info.param].name);
                         });

TEST(FunctionTableTest, CopiedTextPastesBack)
{
    // Copy's form: the header, then each point as doubles in general notation.
    FunctionTable original;
    // Signed 32-bit raws and double reals are the codes that fromText produces, so the pasted
    // entries can be compared whole. The last real needs ten significant digits; at the six that
    // general notation usually gives, its fraction and more would be lost.
    original.entries().push_back({ftInt(-40), ftDouble(-0.001)});
    original.entries().push_back({ftInt(1), ftDouble(2.5)});
    original.entries().push_back({ftInt(3000), ftDouble(123456789.5)});
    zarn::String text(u"Raw\tReal\n");
    for (const FunctionTable::Entry& entry : original.entries())
        text += zarn::String::number(entry.raw.toDouble(), 'g', -1) + u"\t" +
                zarn::String::number(entry.real.toDouble(), 'g', -1) + u"\n";
    const FunctionTable pasted = FunctionTable::fromText(text);
    EXPECT_EQ(pasted.entries(), original.entries()) << zarn::toUtf8(text);
}

TEST(FunctionTableTest, TextOfMoreThanAStoredGroupIsRefused)
{
    // The limit counts points, not lines: a header plus exactly kMaxStoredEntries points is read
    // in full. One point more gives an empty table and not one cut off at the limit.
    std::u16string text = u"Raw\tReal\n";
    for (size_t i = 0; i < FunctionTable::kMaxStoredEntries; ++i)
        text += u"1\t2\n";
    EXPECT_EQ(FunctionTable::fromText(zarn::String(text)).entries().size(), FunctionTable::kMaxStoredEntries);
    text += u"1\t2\n";
    EXPECT_TRUE(FunctionTable::fromText(zarn::String(text)).entries().empty());
}

// --- the store ---

class FunctionTableStoreTest : public ::testing::Test {
protected:
    // Builds a new model with one TID_FUNCTION item, which has no pairs and no flags yet. A failed
    // ASSERT leaves only this method, but gtest then skips the test body and still calls TearDown.
    // Tests that look at the history take its count just before the step they check and do not
    // assume it starts at zero.
    void SetUp() override
    {
        model = SetupModel::createNew(1);
        model->setUndoHandler(&history);
        root = model->rootItem();
        ASSERT_TRUE(root);
        SetupUndoScope scope(*model, zarn::String(u"Add"));
        table = root->insertItem(TID_FUNCTION, -1);
        ASSERT_TRUE(table);
    }
    // The model was given the address of the fixture's history, so it is unhooked before the
    // members are destroyed.
    void TearDown() override { model->setUndoHandler(nullptr); }

    // Appends a pair without writing any value into it, so whatever a test does not put there is
    // absent for load and for the identity test. Index -1 inserts at the end, which keeps pairs in
    // the order of the calls.
    RCPtr<SetupItem> addPair()
    {
        SetupUndoScope scope(*model, zarn::String(u"Pair"));
        return table->insertItem(TID_FT_IOPAIR, -1);
    }
    // The type argument decides the stored size, so calls spell it out. It also lets a test store
    // a value at the wrong width, such as a four-byte float under VID_FTO_DOUBLE.
    template <class T>
    void put(SetupItem& item, uint16_t vid, T value)
    {
        SetupUndoScope scope(*model, zarn::String(u"Value"));
        item.setValue(vid, &value, sizeof value);
    }
    // Gives a value only if the stored size is exactly that of T. Comparing the result with an
    // expected value therefore checks the stored width too, and an absent value does not pass as
    // zero.
    template <class T>
    std::optional<T> get(const SetupItem& item, uint16_t vid)
    {
        T value{};
        if (item.valueSize(vid) != sizeof value || !item.getValue(vid, &value, sizeof value))
            return std::nullopt;
        return value;
    }

    // Declared before the model so that it is destroyed after it, since the model is handed its
    // address.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> root;
    RCPtr<SetupItem> table;
};

TEST_F(FunctionTableStoreTest, LoadTakesTheNewestRawForm)
{
    // The three raw forms rank as follows: VID_RAW_VALUE_64 with its type, then VID_FTI_DOUBLE,
    // then VID_FTI_WORD. This pair holds the last two and must load as 7.5, not 7; the typed pair
    // below holds -3 beside a double of 100 and must load as -3.
    const RCPtr<SetupItem> both = addPair();
    put<uint16_t>(*both, VID_FTI_WORD, 7);
    put<double>(*both, VID_FTI_DOUBLE, 7.5);
    put<double>(*both, VID_FTO_DOUBLE, 1.0);
    const RCPtr<SetupItem> word = addPair();
    put<uint16_t>(*word, VID_FTI_WORD, 9);
    const RCPtr<SetupItem> typed = addPair();
    put<double>(*typed, VID_FTI_DOUBLE, 100.0);
    put<uint8_t>(*typed, VID_RAW_DATA_TYPE, ScalarValue::storageTypeOf(ScalarValue::kS32));
    put<uint64_t>(*typed, VID_RAW_VALUE_64, static_cast<uint64_t>(-3));
    put<double>(*typed, VID_FTO_DOUBLE, 2.0);
    const RCPtr<SetupItem> odd = addPair();
    put<uint32_t>(*odd, VID_FTI_WORD, 4);    // wrong size: absent
    put<float>(*odd, VID_FTO_DOUBLE, 5.0f);  // wrong size: absent
    // A type without its 64-bit value does not make a typed raw, so load falls back to the double,
    // 50.
    const RCPtr<SetupItem> typeOnly = addPair();
    put<uint8_t>(*typeOnly, VID_RAW_DATA_TYPE, ScalarValue::storageTypeOf(ScalarValue::kS32));
    put<double>(*typeOnly, VID_FTI_DOUBLE, 50.0);

    FunctionTable loaded;
    loaded.load(table);
    ASSERT_EQ(loaded.entries().size(), 5u);
    // Sorted by raw.
    const std::vector<FunctionTable::Entry> expected = {
        {ScalarValue(static_cast<uint64_t>(-3), ScalarValue::kS32), ftDouble(2)},
        {ScalarValue::fromUnsigned(0, ScalarValue::kU16), ftDouble(0)},
        {ftDouble(7.5), ftDouble(1)},
        {ScalarValue::fromUnsigned(9, ScalarValue::kU16), ftDouble(0)},
        {ftDouble(50), ftDouble(0)},
    };
    EXPECT_EQ(loaded.entries(), expected);
    EXPECT_TRUE(loaded.interpolate());
    EXPECT_FALSE(loaded.isSigned());
    // Load also works out the bounds, and does so over the substituted zeros: the smallest real,
    // 0, comes only from pairs that have no usable real.
    EXPECT_DOUBLE_EQ(loaded.minRaw().toDouble(), -3);
    EXPECT_EQ(loaded.maxRaw(), ftDouble(50));
    EXPECT_EQ(loaded.minReal(), ftDouble(0));
    EXPECT_EQ(loaded.maxReal(), ftDouble(2));
}

TEST_F(FunctionTableStoreTest, LoadReadsTheFlags)
{
    put<uint8_t>(*table, VID_INTERPOLATE, 0);
    put<uint8_t>(*table, VID_SIGNED, 1);
    FunctionTable loaded;
    loaded.load(table);
    EXPECT_FALSE(loaded.interpolate());
    EXPECT_TRUE(loaded.isSigned());
    EXPECT_TRUE(loaded.entries().empty());

    // Wrongly sized flags read as absent.
    put<uint16_t>(*table, VID_INTERPOLATE, 0);
    put<uint16_t>(*table, VID_SIGNED, 1);
    // Loading into the same object again matters here. Flags that read as absent must go back to
    // their defaults, on and unsigned, and not keep the off and signed of the previous load.
    loaded.load(table);
    EXPECT_TRUE(loaded.interpolate());
    EXPECT_FALSE(loaded.isSigned());
}

TEST_F(FunctionTableStoreTest, LoadOfNothingClearsTheEntriesOnly)
{
    FunctionTable loaded = ftTableOf({{1, 2}}, false);
    // This differs from loading an item without pairs, which also sets the flags. After a null
    // load the bounds may describe entries that are gone, like the maximum raw of 1 here.
    loaded.load(nullptr);
    EXPECT_TRUE(loaded.entries().empty());
    EXPECT_FALSE(loaded.interpolate());
    EXPECT_EQ(loaded.maxRaw(), ftDouble(1));
}

TEST_F(FunctionTableStoreTest, SaveReusesAndTrimsTheGroup)
{
    // Five stored pairs meet a table of three entries, so save has to overwrite three and remove
    // two. VID_BOOL is a value that save does not write; finding it afterwards proves that the
    // pairs were reused and not deleted and inserted again.
    for (int i = 0; i < 5; ++i) {
        const RCPtr<SetupItem> pair = addPair();
        put<uint16_t>(*pair, VID_FTI_WORD, static_cast<uint16_t>(i));
        put<double>(*pair, VID_FTO_DOUBLE, 1.0);
        put<uint8_t>(*pair, VID_BOOL, 1);
    }
    FunctionTable saved;
    // The raws have three different codes, yet each is stored as VID_FTI_DOUBLE, as the loop below
    // reads them.
    saved.entries() = {{ftInt(-1), ftDouble(10)}, {ScalarValue::fromFloat(2.5f), ftDouble(20)},
                       {ScalarValue::fromUnsigned(40000, ScalarValue::kU16), ftDouble(30)}};
    saved.setInterpolate(false);
    saved.setSigned(true);
    const size_t before = history.entryCount();
    saved.save(table);

    ASSERT_EQ(table->itemCount(TID_FT_IOPAIR), 3);
    const double raws[] = {-1.0, 2.5, 40000.0};
    for (int i = 0; i < 3; ++i) {
        const RCPtr<SetupItem> pair = table->item(TID_FT_IOPAIR, i);
        // The old word has to go when the double is written, or a pair would hold two raws that
        // disagree: word 0 beside -1.0 in the first one.
        EXPECT_FALSE(pair->hasValue(VID_FTI_WORD)) << i;
        EXPECT_EQ(get<double>(*pair, VID_FTI_DOUBLE), raws[i]) << i;
        EXPECT_EQ(get<double>(*pair, VID_FTO_DOUBLE), 10.0 * (i + 1)) << i;
        // Values the table does not own stay.
        EXPECT_EQ(get<uint8_t>(*pair, VID_BOOL), uint8_t{1}) << i;
    }
    EXPECT_EQ(get<uint8_t>(*table, VID_INTERPOLATE), uint8_t{0});
    EXPECT_EQ(get<uint8_t>(*table, VID_SIGNED), uint8_t{1});
    // Values, flags and removed pairs together make one history entry. That is why the single undo
    // below brings back all five pairs, with the word 4 in the last.
    ASSERT_EQ(history.entryCount(), before + 1);
    EXPECT_EQ(history.entryCommand(before)->text(), zarn::String(u"Function table"));

    FunctionTable again;
    again.load(table);
    // Compared as points because the codes do not survive: the integer raws come back from the
    // store as doubles.
    EXPECT_EQ(ftPointsOf(again), ftPointsOf(saved));

    history.undo();
    EXPECT_EQ(table->itemCount(TID_FT_IOPAIR), 5);
    EXPECT_EQ(get<uint16_t>(*table->item(TID_FT_IOPAIR, 4), VID_FTI_WORD), uint16_t{4});
}

TEST_F(FunctionTableStoreTest, SaveAppendsToAMissingGroup)
{
    const FunctionTable saved = ftTableOf({{0, 0}, {1, 2}});
    saved.save(table);
    ASSERT_EQ(table->itemCount(TID_FT_IOPAIR), 2);
    EXPECT_EQ(get<double>(*table->item(TID_FT_IOPAIR, 1), VID_FTO_DOUBLE), 2.0);
    // The flag is written even when it has its default value, on, although an absent flag would
    // load the same.
    EXPECT_EQ(get<uint8_t>(*table, VID_INTERPOLATE), uint8_t{1});

    // Nothing at all for a null item, and an empty table empties the group.
    const size_t before = history.entryCount();
    saved.save(nullptr);
    EXPECT_EQ(history.entryCount(), before);
    FunctionTable().save(table);
    EXPECT_EQ(table->itemCount(TID_FT_IOPAIR), 0);
}

// --- the identity test ---

struct IdentityCase {
    const char* name;
    // Without a value the flag is not stored at all, which counts as on. A stored 0 is the case
    // that turns it off.
    std::optional<uint8_t> interpolate;
    // Each pair: raw and real doubles, absent when not stored.
    std::vector<std::pair<std::optional<double>, std::optional<double>>> pairs;
    bool identity;
};

// TestWithParam would bring in a second ::testing::Test base beside the one of the store fixture.
// WithParamInterface adds the parameter alone.
class FunctionTableIdentityTest : public FunctionTableStoreTest,
                                  public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<IdentityCase>& cases();
    static const IdentityCase& row() { return cases()[GetParam()]; }
};

TEST_P(FunctionTableIdentityTest, Reads)
{
    const IdentityCase& c = row();
    if (c.interpolate)
        put<uint8_t>(*table, VID_INTERPOLATE, *c.interpolate);
    for (const auto& [raw, real] : c.pairs) {
        const RCPtr<SetupItem> pair = addPair();
        // A missing raw is replaced by word 1, not left out. The row that uses this has a real of
        // 1.0, so the numbers agree, and it still must not count as identity: only the double form
        // of the raw is compared.
        if (raw)
            put<double>(*pair, VID_FTI_DOUBLE, *raw);
        else
            put<uint16_t>(*pair, VID_FTI_WORD, 1);
        if (real)
            put<double>(*pair, VID_FTO_DOUBLE, *real);
    }
    // Both counts are taken after the writes above, so a difference later can come only from the
    // two calls under test.
    const int groups = table->groupCount();
    const size_t steps = history.entryCount();
    EXPECT_EQ(isIdentityFunctionTable(table), c.identity);
    EXPECT_EQ(sensorPreservesUnits(*table), c.identity);
    // Reading only: no group made, nothing recorded.
    EXPECT_EQ(table->groupCount(), groups);
    EXPECT_EQ(history.entryCount(), steps);
}

// NaN is unequal even to itself, so a pair with NaN on both sides fails the comparison of raw with
// real.
constexpr double kFtNaN = std::numeric_limits<double>::quiet_NaN();

const std::vector<IdentityCase>& FunctionTableIdentityTest::cases()
{
    // Identity needs two things: interpolation not switched off, and raw equal to real in each
    // pair. With no pairs the second holds by itself, so an empty group passes, but it fails as
    // soon as the flag is 0.
    static const std::vector<IdentityCase> cases{
        IdentityCase{"emptyGroup", std::nullopt, {}, true},
        IdentityCase{"emptyGroupInterpolateOff", uint8_t{0}, {}, false},
        IdentityCase{"identityPoints", std::nullopt, {{0.0, 0.0}, {100.0, 100.0}}, true},
        IdentityCase{"interpolateOn", uint8_t{1}, {{5.0, 5.0}}, true},
        IdentityCase{"interpolateOff", uint8_t{0}, {{5.0, 5.0}}, false},
        IdentityCase{"pointsDiffer", std::nullopt, {{0.0, 0.0}, {100.0, 50.0}}, false},
        IdentityCase{"realMissing", std::nullopt, {{0.0, 0.0}, {1.0, std::nullopt}}, false},
        IdentityCase{"rawOnlyAsWord", std::nullopt, {{std::nullopt, 1.0}}, false},
        IdentityCase{"notANumber", std::nullopt, {{kFtNaN, kFtNaN}}, false}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FunctionTableIdentityTest,
                         ::testing::Range<std::size_t>(0, FunctionTableIdentityTest::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(FunctionTableIdentityTest::cases()[info.param].name);
                         });

TEST_F(FunctionTableStoreTest, IdentityOfNoItemOrOddValues)
{
    EXPECT_FALSE(isIdentityFunctionTable(nullptr));
    const RCPtr<SetupItem> pair = addPair();
    put<double>(*pair, VID_FTI_DOUBLE, 3.0);
    // Equal in value to the raw but only four bytes wide, so it is not accepted as the double that
    // the comparison needs.
    put<float>(*pair, VID_FTO_DOUBLE, 3.0f);
    EXPECT_FALSE(isIdentityFunctionTable(table));
}

// --- the archive ---

std::string ftArchiveText(FunctionTable table)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    writer.setPrettyPrint(false);
    {
        // The inner block closes the table element before toString runs, so the text is taken from
        // a finished document.
        zarn::ArchiveElementScope root(writer, L"table");
        table.serialize(writer);
    }
    std::string text;
    writer.toString(text);
    return text;
}

FunctionTable ftFromArchive(const std::string& xml)
{
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    zarn::ArchiveElementScope root(reader, L"table");
    // ASSERT macros need a function returning void, so a missing root is only recorded here and
    // the read goes on. The same serialize call that wrote the table now fills it, as the
    // archive's mode sets the direction.
    EXPECT_TRUE(root.entered()) << xml;
    FunctionTable table;
    table.serialize(reader);
    return table;
}

TEST(FunctionTableArchiveTest, RoundTripKeepsCodesAndCrossedKeys)
{
    FunctionTable table;
    // The raw bounds become the integer -5 and the double 9.5, and the real bounds the float 0.5
    // and the double 2. With such a mix, a lost code or a swapped bound shows in the text.
    table.entries() = {{ftInt(-5), ftDouble(1.25)}, {ScalarValue::fromUnsigned(7, ScalarValue::kU16), ftDouble(2)},
                       {ftDouble(9.5), ScalarValue::fromFloat(0.5f)}};
    table.updateBounds();
    table.setInterpolate(false);
    table.setSigned(true);
    const std::string xml = ftArchiveText(table);
    // The "real" bound keys carry the raw bounds, and the other way round.
    EXPECT_NE(xml.find("lowreal_t=\"132\" lowreal=\"-5\""), std::string::npos) << xml;
    // The number in each type key follows the code of its scalar: 72 for the doubles 9.5 and 2,
    // 132 for the signed integer -5 and 68 for the float 0.5.
    EXPECT_NE(xml.find("highreal_t=\"72\" highreal=\"9.5\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("lowraw_t=\"68\" lowraw=\"0.5\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("highraw_t=\"72\" highraw=\"2.0\""), std::string::npos) << xml;
    // The order of the keys is part of the form too: the low bound before the high one, and the
    // bounds before the flags.
    EXPECT_LT(xml.find("lowreal_t"), xml.find("highreal_t")) << xml;
    EXPECT_LT(xml.find("highraw"), xml.find("interpolate")) << xml;

    const FunctionTable back = ftFromArchive(xml);
    EXPECT_EQ(back.entries(), table.entries());
    // Reading has to cross the keys in the same way as writing, or the raw and real bounds would
    // come back exchanged.
    EXPECT_EQ(back.minRaw(), table.minRaw());
    EXPECT_EQ(back.maxRaw(), table.maxRaw());
    EXPECT_EQ(back.minReal(), table.minReal());
    EXPECT_EQ(back.maxReal(), table.maxReal());
    EXPECT_FALSE(back.interpolate());
    EXPECT_TRUE(back.isSigned());
}

TEST(FunctionTableArchiveTest, MissingTypeKeysTakeTheOldDefaults)
{
    const FunctionTable back = ftFromArchive(
        "<table lowreal=\"-2\" highreal=\"8\" lowraw=\"1.5\" highraw=\"3\" interpolate=\"1\" signed=\"0\">"
        "<map raw=\"4\" real=\"2.5\"/><map/><map raw_t=\"2\" raw=\"6\"/></table>");
    // The default code follows the member that is filled, not the name of the key: lowreal fills
    // the raw minimum and so reads as a signed 64-bit integer, while lowraw fills the real minimum
    // and reads as a double.
    EXPECT_EQ(back.minRaw(), ScalarValue::fromSigned(-2, ScalarValue::kS64));
    EXPECT_EQ(back.maxRaw(), ScalarValue::fromSigned(8, ScalarValue::kS64));
    EXPECT_EQ(back.minReal(), ftDouble(1.5));
    EXPECT_EQ(back.maxReal(), ftDouble(3));
    // An untyped raw reads as signed 64-bit and an untyped real as a double. The empty map element
    // still makes an entry, with zeros on both sides, and raw_t 2 selects unsigned 16-bit.
    const std::vector<FunctionTable::Entry> expected = {
        {ScalarValue::fromSigned(4, ScalarValue::kS64), ftDouble(2.5)},
        {ftInt(0), ftDouble(0)},
        {ScalarValue::fromUnsigned(6, ScalarValue::kU16), ftDouble(0)},
    };
    EXPECT_EQ(back.entries(), expected);
}

TEST(FunctionTableArchiveTest, ReadingNeitherSortsNorRecomputes)
{
    FunctionTable table;
    // Raw 5 stands before raw 1 and the maximum of 100 matches no entry, so sorting or recomputing
    // during the read would show. Loading from the store differs, as it does both.
    table.entries() = {{ftDouble(5), ftDouble(1)}, {ftDouble(1), ftDouble(2)}};
    table.setMaxRaw(ftDouble(100));
    const FunctionTable back = ftFromArchive(ftArchiveText(table));
    EXPECT_EQ(ftPointsOf(back), (std::vector<std::pair<double, double>>{{5, 1}, {1, 2}}));
    EXPECT_EQ(back.maxRaw(), ftDouble(100));
    // This bound was never set, and its default scalar also has to survive writing and reading.
    EXPECT_EQ(back.minRaw(), ScalarValue());
}

} // namespace
