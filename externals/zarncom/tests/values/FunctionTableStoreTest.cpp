/*
 * Saves function tables and text tables into items of an OP5 store, loads them back, and checks
 * both the stored fields and the rebuilt objects. Tests that touch the store get a fresh session
 * and item from Store, and some write single fields by hand to see how load fills the gaps. Saving
 * writes one TID_FT_IOPAIR child per entry in list order; loading sorts by the raw or from value.
 * The last tests send text tables through an XML document in memory instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "../../../opalite5/tests/StoreTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarncom/values/FunctionString.h"
#include "zarncom/values/FunctionTable.h"

using zarncom::Breakpoint;
using zarncom::FunctionString;
using zarncom::FunctionStringEntry;
using zarncom::FunctionTable;
using SV = zarncom::ScalarValue;

namespace function_table_store_test {

// One item of a new session to hold a table.
class Store {
public:
    OP5_ITEM item() const { return item_; }
    uint32_t pairs() const { return OP5_getItemCount(item_, TID_FT_IOPAIR); }
    OP5_ITEM pair(int32_t i) const { return OP5_getItem(item_, TID_FT_IOPAIR, i); }

private:
    // Must stay declared before item_: members are initialised in declaration order, and item_ is
    // appended to this session's root.
    op5test::Session session_;
    OP5_ITEM item_ = op5test::append(session_.root(), 1);
};

// Checks type code and payload separately, so that an integer 7 and a double 7.0 count as
// different and a failure shows which part is wrong.
void expectSame(const SV& actual, const SV& expected, const std::string& what = {})
{
    EXPECT_EQ(actual.code(), expected.code()) << what;
    EXPECT_EQ(actual.payload(), expected.payload()) << what;
}

SV d(double v) { return SV::fromDouble(v); }

TEST(FunctionTableStoreTest, SavesFlagsTextsAndOnePairPerBreakpoint)
{
    Store store;
    // Five pairs exist before the save and two afterwards, so save has to remove surplus pairs as
    // well as fill the ones it needs.
    OP5_appendItems(store.item(), TID_FT_IOPAIR, 5);
    FunctionTable t;
    // Deliberately out of order, and the first raw needs more than 16 bits, so the word field
    // alone can't restore it.
    t.breakpoints() = {{SV(0x12345, SV::kU32), d(1.5)}, {SV::fromSigned(-2, SV::kS16), d(-4.0)}};
    t.setInterpolate(false);
    t.setSigned(true);
    t.setErrorText(u"no signal");
    t.setErrorValue(SV::fromSigned(-1, SV::kS32));
    t.save(store.item());

    EXPECT_EQ(op5test::number<uint8_t>(store.item(), VID_INTERPOLATE), 0);
    EXPECT_EQ(op5test::number<uint8_t>(store.item(), VID_SIGNED), 1);
    // The error value is stored as a double whatever its type was, which is why the S32 -1 comes
    // back below as the double -1.0.
    EXPECT_EQ(op5test::number<double>(store.item(), VID_FTO_DOUBLE), -1.0);
    ASSERT_EQ(store.pairs(), 2u);
    // The word keeps only the low 16 bits: 0x12345 becomes 0x2345 and, in the second pair, -2
    // becomes 0xFFFE. The type and the 64 bit value stored beside it hold the whole number, and
    // load prefers them.
    EXPECT_EQ(op5test::number<uint16_t>(store.pair(0), VID_FTI_WORD), 0x2345);
    EXPECT_EQ(op5test::number<double>(store.pair(0), VID_FTO_DOUBLE), 1.5);
    EXPECT_EQ(op5test::number<uint8_t>(store.pair(0), VID_RAW_DATA_TYPE), SV::storageTypeOf(SV::kU32));
    EXPECT_EQ(op5test::number<uint64_t>(store.pair(0), VID_RAW_VALUE_64), 0x12345u);
    EXPECT_EQ(op5test::number<uint16_t>(store.pair(1), VID_FTI_WORD), 0xFFFE);

    FunctionTable back;
    ASSERT_TRUE(back.load(store.item()));
    EXPECT_FALSE(back.interpolates());
    EXPECT_TRUE(back.isSigned());
    EXPECT_EQ(back.errorText(), zarn::String(u"no signal"));
    expectSame(back.errorValue(), d(-1.0));
    ASSERT_EQ(back.breakpoints().size(), 2u);
    // Sorted by raw on loading, and the ends follow.
    expectSame(back.breakpoints()[0].raw, SV::fromSigned(-2, SV::kS16));
    expectSame(back.breakpoints()[1].raw, SV(0x12345, SV::kU32));
    // The low and high ends come from the sorted list: -2 is now first with real -4.0, and 0x12345
    // is last.
    expectSame(back.lowReal(), d(-4.0));
    expectSame(back.highRaw(), SV(0x12345, SV::kU32));
}

TEST(FunctionTableStoreTest, EmptyTextAndNoErrorValueAreDeleted)
{
    Store store;
    // The item is filled first, so that the second save has old values to remove. An empty text
    // and an invalid error value are deleted, not skipped, or they would reappear on the next
    // load.
    FunctionTable full;
    full.setErrorText(u"x");
    full.setErrorValue(d(2.0));
    full.breakpoints() = {{d(1.0), d(1.0)}};
    full.save(store.item());
    FunctionTable().save(store.item());
    EXPECT_FALSE(OP5_hasValue(store.item(), VID_FTO_STRING));
    EXPECT_FALSE(OP5_hasValue(store.item(), VID_FTO_DOUBLE));
    EXPECT_EQ(store.pairs(), 0u);
    EXPECT_EQ(op5test::number<uint8_t>(store.item(), VID_INTERPOLATE), 1);
}

TEST(FunctionTableStoreTest, MoreBreakpointsThanAWordCountsLeaveTheItemAlone)
{
    Store store;
    FunctionTable small;
    small.breakpoints() = {{d(1.0), d(1.0)}};
    small.save(store.item());
    FunctionTable big;
    // 65536 is the first count that doesn't fit into 16 bits.
    big.breakpoints().resize(65536);
    // Differs from the saved table on purpose: if the flag were written before the count is
    // checked, the item would hold 0 at the end. The checks after the catch show that neither the
    // flag nor the pair was touched.
    big.setInterpolate(false);
    try {
        big.save(store.item());
        FAIL() << "saved";
    } catch (const zarn::narrow_cast_error& e) {
        EXPECT_STREQ(e.what(), "zarn::narrow_cast<uint16, uint64> of 65536, outside 0 to 65535, failed");
    }
    EXPECT_EQ(store.pairs(), 1u);
    EXPECT_EQ(op5test::number<uint8_t>(store.item(), VID_INTERPOLATE), 1);
}

// Says which of the three stored forms of a raw value to write into a pair, and what load should
// make of them.
struct PairCase {
    const char* what;
    bool word, wordDouble, typed;
    SV raw;
};

class FunctionTableStorePair : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<PairCase>& cases();
    static const PairCase& row() { return cases()[GetParam()]; }
};

TEST_P(FunctionTableStorePair, RawTakesTheRichestFormPresent)
{
    const PairCase& c = row();
    Store store;
    // The pair exists even when no field is written into it, so load finds one pair and returns
    // true in the "nothing" case too.
    OP5_appendItems(store.item(), TID_FT_IOPAIR, 1);
    OP5_ITEM pair = store.pair(0);
    if (c.word)
        op5test::setNumber<uint16_t>(pair, VID_FTI_WORD, 7);
    // 7.5 rather than 7, so the result shows whether the word or the double was used.
    if (c.wordDouble)
        op5test::setNumber<double>(pair, VID_FTI_DOUBLE, 7.5);
    if (c.typed) {
        op5test::setNumber<uint8_t>(pair, VID_RAW_DATA_TYPE, SV::storageTypeOf(SV::kS32));
        // The cast through int64_t extends the sign to all 64 bits, the form in which a negative
        // value is stored here.
        op5test::setNumber<uint64_t>(pair, VID_RAW_VALUE_64, uint64_t(int64_t(-9)));
    }
    FunctionTable t;
    ASSERT_TRUE(t.load(store.item()));
    ASSERT_EQ(t.breakpoints().size(), 1u);
    expectSame(t.breakpoints()[0].raw, c.raw, c.what);
    // Fields absent from the item give defaults: a real of 0.0, interpolation on, unsigned, and an
    // error value that is invalid.
    expectSame(t.breakpoints()[0].real, d(0.0), c.what);
    EXPECT_TRUE(t.interpolates());
    EXPECT_FALSE(t.isSigned());
    expectSame(t.errorValue(), SV());
}

const std::vector<PairCase>& FunctionTableStorePair::cases()
{
    // The typed form wins over the double and the double over the word; with none of them the raw
    // is 0 as U16. Being a local static, the table is built on the first call, so the suite
    // registration below can ask for its size without depending on the initialisation order of
    // globals.
    static const std::vector<PairCase> cases{
        PairCase{"nothing", false, false, false, SV(0, SV::kU16)},
        PairCase{"word", true, false, false, SV(7, SV::kU16)},
        PairCase{"word and double", true, true, false, d(7.5)},
        PairCase{"all three", true, true, true, SV::fromSigned(-9, SV::kS32)}};
    return cases;
}

// The end of Range is excluded, so the indexes run from 0 to size() - 1 and a new row is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Forms, FunctionTableStorePair,
                         ::testing::Range<std::size_t>(0, FunctionTableStorePair::cases().size()));

TEST(FunctionTableStoreTest, NoPairsIsFalseAndKeepsTheBreakpoints)
{
    Store store;
    // The flag is written although the item has no pairs. It shows that load takes over the flags
    // before it returns false, while the breakpoints stay as they were.
    op5test::setNumber<uint8_t>(store.item(), VID_INTERPOLATE, 0);
    FunctionTable t;
    t.breakpoints() = {{d(3.0), d(4.0)}};
    EXPECT_FALSE(t.load(store.item()));
    EXPECT_FALSE(t.interpolates());
    ASSERT_EQ(t.breakpoints().size(), 1u);
}

TEST(FunctionTableStoreTest, NaNRawsSortLast)
{
    Store store;
    OP5_appendItems(store.item(), TID_FT_IOPAIR, 3);
    // NaN compares false with every number, so a plain less-than would give the sort no consistent
    // order. Load has to place such raws last explicitly, here behind 1.0 and 2.0.
    op5test::setNumber<double>(store.pair(0), VID_FTI_DOUBLE, std::nan(""));
    op5test::setNumber<double>(store.pair(1), VID_FTI_DOUBLE, 2.0);
    op5test::setNumber<double>(store.pair(2), VID_FTI_DOUBLE, 1.0);
    FunctionTable t;
    ASSERT_TRUE(t.load(store.item()));
    EXPECT_EQ(t.breakpoints()[0].raw.toDouble(), 1.0);
    EXPECT_EQ(t.breakpoints()[1].raw.toDouble(), 2.0);
    EXPECT_TRUE(t.breakpoints()[2].raw.isInvalid());
}

// --- FunctionString ---

TEST(FunctionStringStoreTest, ACopyOwnsItsEntriesAndHasNoReference)
{
    // Held by an RCPtr so that the source has a reference count of its own, which the copy must
    // not take over.
    const zarn::RCPtr<FunctionString> source(new FunctionString);
    source->setDefaultText(u"other");
    source->entries() = {{SV(1, SV::kU8), SV(), u"one"}, {d(5.5), d(9.0), u"high"}};
    const FunctionString copy(*source);
    EXPECT_EQ(copy.referenceCount(), 0);
    EXPECT_EQ(copy.defaultText(), zarn::String(u"other"));
    ASSERT_EQ(copy.entries().size(), 2u);
    expectSame(copy.entries()[1].from, d(5.5));
    expectSame(copy.entries()[1].to, d(9.0));
    EXPECT_EQ(copy.entries()[1].text, zarn::String(u"high"));

    // The source is changed and then emptied; a copy that shared its entries would show the new
    // text or lose them.
    source->entries()[1].text = u"changed";
    source->entries().clear();
    EXPECT_EQ(copy.entries().size(), 2u);
    EXPECT_EQ(copy.entries()[1].text, zarn::String(u"high"));

    // Assignment leaves the target's own count alone.
    const zarn::RCPtr<FunctionString> target(new FunctionString);
    *target = copy;
    // The one reference is the target pointer itself. Copying the 0 from copy would break the
    // count, and the object could then be released at the wrong time.
    EXPECT_EQ(target->referenceCount(), 1);
    EXPECT_EQ(target->entries().size(), 2u);
}

TEST(FunctionStringStoreTest, SavesAndLoadsEntriesSortedByFrom)
{
    Store store;
    FunctionString f;
    f.setDefaultText(u"other");
    f.entries() = {{d(5.5), d(9.0), u"high"}, {SV(1, SV::kU8), SV(), u"one"}};
    f.save(store.item());
    // The pairs keep the order of the list, with 5.5 first; sorting happens only on loading.
    ASSERT_EQ(store.pairs(), 2u);
    // The word gets the whole part of 5.5, while the double beside it keeps the exact value that
    // load uses.
    EXPECT_EQ(op5test::number<uint16_t>(store.pair(0), VID_FTI_WORD), 5);
    EXPECT_EQ(op5test::number<double>(store.pair(0), VID_FTI_DOUBLE), 5.5);
    EXPECT_EQ(op5test::number<double>(store.pair(0), VID_FTO_DOUBLE), 9.0);
    // An invalid upper bound is left out of the store, and its absence is what makes it load as
    // SV() again.
    EXPECT_FALSE(OP5_hasValue(store.pair(1), VID_FTO_DOUBLE));

    FunctionString back;
    ASSERT_TRUE(back.load(store.item()));
    EXPECT_EQ(back.defaultText(), zarn::String(u"other"));
    ASSERT_EQ(back.entries().size(), 2u);
    // Unlike a FunctionTable, a text table stores no type with its bounds, so the U8 1 comes back
    // as the double 1.0.
    expectSame(back.entries()[0].from, d(1.0));
    expectSame(back.entries()[0].to, SV());
    EXPECT_EQ(back.entries()[0].text, zarn::String(u"one"));
    expectSame(back.entries()[1].from, d(5.5));
    expectSame(back.entries()[1].to, d(9.0));
    EXPECT_EQ(back.entries()[1].text, zarn::String(u"high"));
}

TEST(FunctionStringStoreTest, FromTakesTheWordThenTheDouble)
{
    Store store;
    OP5_appendItems(store.item(), TID_FT_IOPAIR, 2);
    op5test::setNumber<uint16_t>(store.pair(0), VID_FTI_WORD, 3);
    FunctionString f;
    ASSERT_TRUE(f.load(store.item()));
    // This is the second pair, which has neither field: its from becomes the double 0.0 and sorts
    // ahead of the word 3. A FunctionTable pair without fields gives a U16 0 instead.
    expectSame(f.entries()[0].from, d(0.0));
    expectSame(f.entries()[1].from, SV(3, SV::kU16));
}

TEST(FunctionStringStoreTest, NoPairsIsFalseAndKeepsTheEntries)
{
    Store store;
    FunctionString f;
    f.setDefaultText(u"x");
    f.entries() = {{d(1.0), SV(), u"a"}};
    EXPECT_FALSE(f.load(store.item()));
    // The default text is replaced, here by nothing because the item has none, before load finds
    // that there are no pairs. Only the entries survive a load that returns false.
    EXPECT_TRUE(f.defaultText().empty());
    EXPECT_EQ(f.entries().size(), 1u);
}

// Takes a reference that isn't const because serialize handles both directions and changes the
// object when reading.
std::string written(FunctionString& f)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    // Without pretty printing, the attributes can be searched for as one exact run of text.
    writer.setPrettyPrint(false);
    {
        zarn::ArchiveElementScope scope(writer, L"fs");
        f.serialize(writer);
    }
    std::string text;
    writer.toString(text);
    return text;
}

FunctionString readXml(const std::string& xml)
{
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    zarn::ArchiveElementScope scope(reader, L"fs");
    EXPECT_TRUE(scope.entered()) << xml;
    FunctionString f;
    // Seeds an entry that the XML doesn't contain, so a read that appended instead of replacing
    // would be noticed.
    f.entries() = {{d(9.0), SV(), u"stale"}};
    f.serialize(reader);
    return f;
}

TEST(FunctionStringXmlTest, WritesMapsAndReadsThemBackInOrder)
{
    FunctionString f;
    f.setDefaultText(u"none");
    f.entries() = {{SV(2, SV::kU8), SV(), u"two"}, {d(3.5), d(4.5), u"range"}};
    const std::string xml = written(f);
    EXPECT_NE(xml.find("error_text=\"none\""), std::string::npos) << xml;
    // An absent upper bound is written out as type 0 and value 0 instead of being omitted, and it
    // reads back as SV().
    EXPECT_NE(xml.find("<map a_t=\"1\" a=\"2\" b_t=\"0\" b=\"0\" text=\"two\""), std::string::npos) << xml;
    const FunctionString back = readXml(xml);
    EXPECT_EQ(back.defaultText(), zarn::String(u"none"));
    ASSERT_EQ(back.entries().size(), 2u);
    // The types survive in XML, so the U8 2 is still U8 here, where the store would have returned
    // a double.
    expectSame(back.entries()[0].from, SV(2, SV::kU8));
    expectSame(back.entries()[0].to, SV());
    EXPECT_EQ(back.entries()[0].text, zarn::String(u"two"));
    expectSame(back.entries()[1].from, d(3.5));
    expectSame(back.entries()[1].to, d(4.5));
}

TEST(FunctionStringXmlTest, ReadingTakesOnlyMapChildren)
{
    // An untyped bound reads as a signed 64-bit number; the entries come sorted.
    const FunctionString f = readXml("<fs><other a=\"1\"/><map a=\"2\" text=\"t\"/><map a_t=\"130\" a=\"-3\"/></fs>");
    // The document has three children but only two are map elements; the other one is skipped
    // although it has an a attribute. The typed -3 comes second in the text and first after
    // sorting.
    ASSERT_EQ(f.entries().size(), 2u);
    expectSame(f.entries()[0].from, SV::fromSigned(-3, SV::kS16));
    expectSame(f.entries()[1].from, SV::fromSigned(2, SV::kS64));
    EXPECT_EQ(f.entries()[1].text, zarn::String(u"t"));
    // Even with no map child the stale entry from readXml is dropped, whereas loading from a store
    // item without pairs keeps the old entries.
    EXPECT_TRUE(readXml("<fs/>").entries().empty());
}

} // namespace function_table_store_test
