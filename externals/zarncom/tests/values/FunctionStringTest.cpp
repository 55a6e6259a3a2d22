// The XML archive form of a text-valued function table: bounds without a
// stored type, the order after loading, and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/value/ArchiveXml.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarncom/values/FunctionString.h"

using zarncom::FunctionString;
using zarncom::FunctionStringEntry;
using zarncom::ScalarValue;

namespace {

// VANTIC_TEST_DATA_DIR must be defined by the build as a string literal for the directory that
// holds the XML files.
zarn::String dataFile(const char* name)
{
    return zarn::String(std::string(VANTIC_TEST_DATA_DIR) + "/" + name);
}

// Exceptions from the archive or from serialize reach the caller, which the damaged file test
// relies on. A failed ASSERT_TRUE returns only from this helper, so the calling test goes on with
// texts as it was.
void readFile(const zarn::String& path, FunctionString& texts)
{
    zarn::ArchiveXml reader(path, zarn::archiveflags::kRead);
    zarn::ArchiveElementScope scope(reader, L"texts");
    ASSERT_TRUE(scope.entered());
    texts.serialize(reader);
}

TEST(FunctionStringXml, EntriesWithoutTypesReadAsIntegersAndAreSortedByTheirFirstBound)
{
    FunctionString texts;
    readFile(dataFile("function_string_unsorted.xml"), texts);
    EXPECT_EQ(texts.defaultText(), zarn::String(u"Unknown"));
    const auto& entries = texts.entries();
    ASSERT_EQ(entries.size(), 4u);
    const struct {
        const char16_t* text;
        ScalarValue from;
    } expected[] = {
        {u"Minus one", ScalarValue::fromSigned(-1)},
        {u"Between", ScalarValue::fromDouble(1.5)},
        {u"Three", ScalarValue::fromSigned(3)},
        {u"All bits", ScalarValue(~uint64_t(0), ScalarValue::kU64)},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].text, zarn::String(expected[i].text)) << i;
        // Code and payload are both compared, because the type matters as much as the bits: a
        // number read with the wrong signedness must not pass.
        EXPECT_EQ(entries[i].from.code(), expected[i].from.code()) << i;
        EXPECT_EQ(entries[i].from.payload(), expected[i].from.payload()) << i;
    }
    EXPECT_EQ(entries[1].to.toDouble(), 2.5);
}

TEST(FunctionStringXml, ADamagedBoundNamesTheFileAndKeepsWhatWasThere)
{
    FunctionString texts;
    // Contents are put in beforehand so the test can see that a failed read leaves both the
    // default text and the entries alone, with no half-loaded state.
    texts.setDefaultText(u"Before");
    texts.entries().push_back({ScalarValue::fromSigned(7), ScalarValue(), u"Seven"});
    const zarn::String path = dataFile("function_string_damaged.xml");
    try {
        readFile(path, texts);
        ADD_FAILURE() << "a bound that is no number must be refused";
    } catch (const zarn::ArchiveCorruptedException& e) {
        // The message must contain the path, so that a user can tell which file is damaged.
        EXPECT_NE(e.message().find(path), zarn::String::npos) << zarn::toUtf8(e.message());
    }
    EXPECT_EQ(texts.defaultText(), zarn::String(u"Before"));
    ASSERT_EQ(texts.entries().size(), 1u);
    EXPECT_EQ(texts.entries()[0].text, zarn::String(u"Seven"));
}

TEST(FunctionStringXml, WrittenEntriesReadBackWithTheirTypes)
{
    FunctionString texts;
    texts.setDefaultText(u"None");
    // One entry is a closed range with an integer type, the other has a float start and no upper
    // bound, so the round trip covers both typed and absent bounds. They already stand in
    // ascending order, which lets the results be compared by position after the sort on loading.
    texts.entries().push_back({ScalarValue(5, ScalarValue::kU8), ScalarValue(9, ScalarValue::kU8), u"Low"});
    texts.entries().push_back({ScalarValue::fromFloat(12.5f), ScalarValue(), u"High"});
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope scope(writer, L"texts");
        texts.serialize(writer);
    }
    std::string xml;
    writer.toString(xml);
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    // Enters the element written above; serialize reads from the archive's current element.
    zarn::ArchiveElementScope scope(reader, L"texts");
    FunctionString back;
    back.serialize(reader);
    ASSERT_EQ(back.entries().size(), 2u);
    EXPECT_EQ(back.entries()[0].from, texts.entries()[0].from);
    EXPECT_EQ(back.entries()[0].to, texts.entries()[0].to);
    EXPECT_EQ(back.entries()[1].from, texts.entries()[1].from);
    EXPECT_EQ(back.defaultText(), zarn::String(u"None"));
}

} // namespace
