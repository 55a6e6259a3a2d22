#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/BadStringConversion.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarncom/values/ScalarValue.h"

#include "StoreFixtures.h"

using zarncom::ScalarValue;
using SV = ScalarValue;
using zarncom::test::StoreItem;

namespace {

std::string write(SV value)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    writer.setPrettyPrint(false);
    {
        zarn::ArchiveElementScope scope(writer, L"v");
        value.serialize(writer, L"offset", L"offset_t");
    }
    std::string text;
    writer.toString(text);
    return text;
}

SV read(const std::string& xml, SV start = SV(), SV::XmlFallback fallback = SV::XmlFallback::Double)
{
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    zarn::ArchiveElementScope scope(reader, L"v");
    EXPECT_TRUE(scope.entered()) << xml;
    start.serialize(reader, L"offset", L"offset_t", fallback);
    return start;
}

void expectSame(const SV& actual, const SV& expected, const std::string& what)
{
    EXPECT_EQ(actual.code(), expected.code()) << what;
    EXPECT_EQ(actual.payload(), expected.payload()) << what;
}

} // namespace

TEST(ScalarValueXmlTest, EveryCodeReadsBackAsWritten)
{
    const std::vector<SV> values = {
        SV::fromDouble(-1.25),
        SV::fromDouble(1e300),
        SV::fromFloat(0.1f),
        SV::fromSigned(-5, SV::kS16),
        SV::fromSigned(std::numeric_limits<int64_t>::min(), SV::kS64),
        SV(~uint64_t(0), SV::kU64),
        SV(200, SV::kU8),
        SV(1, SV::kBool),
        SV(0x2345, SV::kComCode16),
        SV(0x04123456, SV::kComCode32),
        SV(42, SV::kEmpty),
        SV(static_cast<uint64_t>(int64_t(-42)), SV::kEmpty),
    };
    for (const SV& value : values) {
        const std::string xml = write(value);
        expectSame(read(xml), value, xml);
    }
}

TEST(ScalarValueXmlTest, WritesTheCodeAndThePayloadInItsForm)
{
    EXPECT_NE(write(SV::fromSigned(-5, SV::kS16)).find("offset_t=\"130\" offset=\"-5\""), std::string::npos);
    EXPECT_NE(write(SV(~uint64_t(0), SV::kU64)).find("offset=\"18446744073709551615\""), std::string::npos);
    EXPECT_NE(write(SV::fromDouble(1.5)).find("offset_t=\"72\" offset=\"1.5\""), std::string::npos);
}

TEST(ScalarValueXmlTest, LoadingFallbacks)
{
    struct Case {
        std::string xml;
        SV::XmlFallback fallback;
        SV expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {"<v offset=\"2.5\"/>", SV::XmlFallback::Double, SV::fromDouble(2.5), "no type entry: a double"},
        {"<v offset=\"-7\"/>", SV::XmlFallback::Int64, SV::fromSigned(-7), "no type entry: a signed integer"},
        {"<v offset=\"$1F\"/>", SV::XmlFallback::Int64, SV::fromSigned(31), "no type entry: hexadecimal by prefix"},
        {"<v offset=\"1Fh\"/>", SV::XmlFallback::Int64, SV::fromSigned(31), "no type entry: hexadecimal by suffix"},
        {"<v offset=\"b101\"/>", SV::XmlFallback::Int64, SV::fromSigned(5), "no type entry: binary"},
        {"<v offset=\"7\"/>", SV::XmlFallback::Double, SV::fromDouble(7.0), "an integer text as double"},
        {"<v/>", SV::XmlFallback::Double, SV(9, SV::kU8), "nothing at all keeps the value"},
        {"<v offset_t=\"0\" offset=\"18446744073709551615\"/>", SV::XmlFallback::Double,
         SV(~uint64_t(0), SV::kEmpty), "code 0 beyond the signed range reads unsigned"},
        {"<v offset_t=\"0\" offset=\"-3\"/>", SV::XmlFallback::Double,
         SV(static_cast<uint64_t>(int64_t(-3)), SV::kEmpty), "code 0 signed"},
        {"<v offset_t=\"4\"/>", SV::XmlFallback::Double, SV(0, SV::kU32), "a type without a value"},
        {"<v offset_t=\"68\" offset=\"0.5\"/>", SV::XmlFallback::Int64, SV::fromFloat(0.5f), "float"},
        {"<v offset=\"18446744073709551615\"/>", SV::XmlFallback::Int64, SV(~uint64_t(0), SV::kU64),
         "no type entry beyond the signed range: unsigned, and of an unsigned kind"},
        {"<v offset=\"9223372036854775807\"/>", SV::XmlFallback::Int64,
         SV::fromSigned(std::numeric_limits<int64_t>::max()), "no type entry at the signed limit: signed"},
    };
    for (const Case& c : cases)
        expectSame(read(c.xml, SV(9, SV::kU8), c.fallback), c.expected, c.what);
}

// A code outside the table tells nothing about its payload: the value is empty.
TEST(ScalarValueXmlTest, ForeignCodesLoadEmpty)
{
    for (const char* code : {"5", "9", "15", "69", "137", "200", "-1", "65536"}) {
        const std::string xml = std::string("<v offset_t=\"") + code + "\" offset=\"12\"/>";
        expectSame(read(xml, SV(9, SV::kU8)), SV(), xml);
    }
}

TEST(ScalarValueXmlTest, UnreadableTextsFailAsTheArchiveFails)
{
    EXPECT_THROW(read("<v offset_t=\"1\" offset=\"-4\"/>"), zarn::Exception);
    EXPECT_THROW(read("<v offset_t=\"72\" offset=\"abc\"/>"), zarn::Exception);
    EXPECT_THROW(read("<v offset_t=\"0\" offset=\"-99999999999999999999\"/>"), zarn::Exception);
    EXPECT_THROW(read("<v offset=\"abc\"/>", SV(9, SV::kU8), SV::XmlFallback::Int64), zarn::BadStringConversion);
}

TEST(ScalarValueItemTest, WritesAndReadsTheTypeNumberAndPayload)
{
    const std::vector<SV> values = {
        SV::fromDouble(3.5),         SV::fromFloat(-2.0f),         SV(7, SV::kU8),
        SV::fromSigned(-1, SV::kS24), SV(~uint64_t(0), SV::kU64),  SV(1, SV::kBool),
        SV(0x2345, SV::kComCode16),  SV(0x04123456, SV::kComCode32),
    };
    for (const SV& value : values) {
        StoreItem store;
        ASSERT_TRUE(value.writeItem(store.item(), VID_RAW_DATA_TYPE, VID_RAW_VALUE_64)) << value.code();
        uint8_t number = 0;
        ASSERT_EQ(OP5_getValue(store.item(), VID_RAW_DATA_TYPE, &number, 1), 1u);
        EXPECT_EQ(number, value.storageTypeOf());
        expectSame(SV::readItem(store.item(), VID_RAW_DATA_TYPE, VID_RAW_VALUE_64), value, "read back");
    }
}

TEST(ScalarValueItemTest, MissingOrUnstorableValues)
{
    StoreItem store;
    expectSame(SV::readItem(store.item(), VID_RAW_DATA_TYPE, VID_RAW_VALUE_64), SV(), "nothing stored");
    EXPECT_FALSE(SV().writeItem(store.item(), VID_RAW_DATA_TYPE, VID_RAW_VALUE_64));
    EXPECT_FALSE(SV(1, 0x05).writeItem(store.item(), VID_RAW_DATA_TYPE, VID_RAW_VALUE_64));
    EXPECT_FALSE(OP5_hasValue(store.item(), VID_RAW_DATA_TYPE));

    // A swapped number gives its code; the payload stays as stored.
    const uint8_t swappedS16 = 8;
    const uint64_t payload = 0x1234;
    ASSERT_EQ(OP5_setValue(store.item(), VID_RAW_DATA_TYPE, &swappedS16, 1), OP5_OK);
    expectSame(SV::readItem(store.item(), VID_RAW_DATA_TYPE, VID_RAW_VALUE_64), SV(), "no payload");
    ASSERT_EQ(OP5_setValue(store.item(), VID_RAW_VALUE_64, &payload, 8), OP5_OK);
    expectSame(SV::readItem(store.item(), VID_RAW_DATA_TYPE, VID_RAW_VALUE_64), SV(0x1234, SV::kS16),
               "swapped number");
    // A number without a code reads empty.
    const uint8_t unused = 14;
    ASSERT_EQ(OP5_setValue(store.item(), VID_RAW_DATA_TYPE, &unused, 1), OP5_OK);
    expectSame(SV::readItem(store.item(), VID_RAW_DATA_TYPE, VID_RAW_VALUE_64), SV(0x1234, SV::kEmpty),
               "unused number");
}
