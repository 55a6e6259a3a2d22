/*
 * Checks the mapping between raw values and texts in an enumeration, and its storage in records of
 * several versions. Lookup, stepping and formatting share one list of entries, where an entry is a
 * single value or a range with an upper bound. The record tests write with one object and read
 * into another, so that what a version drops, and what a failed read leaves behind, can be seen.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/Enumeration.h"

namespace zarncom {
namespace {

ScalarValue s32(int32_t v) { return ScalarValue::fromSigned(v, ScalarValue::kS32); }

// A null zin is accepted: formatting, parsing and records work here without a definition.
Enumeration offOn(Zin* zin)
{
    Enumeration e(zin, u"Switch");
    e.addEntry(s32(0), u"Off");
    e.addEntry(s32(1), u"On");
    return e;
}

TEST(EnumerationTest, FormatsAndParsesTexts)
{
    Enumeration e = offOn(nullptr);
    zarn::String text;
    e.formatRaw(text, s32(2));
    EXPECT_EQ(text, u"-");
    e.formatRaw(text, s32(1));
    EXPECT_EQ(text, u"On");
    bool ok = false;
    EXPECT_EQ(e.parseRaw(u"On", kNoIndexes, &ok), s32(1));
    EXPECT_TRUE(ok);
    // The value 0 is also a valid entry, Off, so only the flag tells a failed parse from a real
    // one.
    EXPECT_EQ(e.parseRaw(u"Maybe", kNoIndexes, &ok), s32(0));
    EXPECT_FALSE(ok);
    // Same length and characters only.
    EXPECT_EQ(e.indexOfText(u"on"), -1);
}

// The range matches 10 <= value < 20, and fractions such as 19.5 count although the bounds are
// integers. dataMaximum still reports the upper bound 20, a value that no entry matches.
TEST(EnumerationTest, RangeEntriesAreHalfOpen)
{
    Enumeration e(nullptr);
    e.addEntry(s32(0), u"Zero");
    e.entries().push_back({u"Band", s32(10), s32(20)});
    EXPECT_EQ(e.indexOf(s32(10)), 1);
    EXPECT_EQ(e.indexOf(ScalarValue::fromDouble(19.5)), 1);
    EXPECT_EQ(e.indexOf(s32(20)), -1);
    EXPECT_EQ(e.dataMaximum(), s32(20));
    EXPECT_EQ(e.dataMinimum(), s32(0));
}

// Steps move by entry and stop at the first and last one: 5 steps from Off end at On. A raw value
// without an entry, here 7, goes to the first entry whatever its distance.
TEST(EnumerationTest, StepsStayWithinTheEntries)
{
    Enumeration e = offOn(nullptr);
    EXPECT_EQ(e.stepRaw(s32(0), -1), s32(0));
    EXPECT_EQ(e.stepRaw(s32(0), 5), s32(1));
    EXPECT_EQ(e.stepRaw(s32(7), 1), s32(0));
}

TEST(EnumerationTest, AnEmptyEnumeration)
{
    Enumeration e(nullptr);
    EXPECT_EQ(e.rawType(), ScalarValue::kS32);
    EXPECT_EQ(e.valueAt(3).code(), ScalarValue::kEmpty);
    EXPECT_EQ(e.dataMinimum().code(), ScalarValue::kEmpty);
    EXPECT_EQ(e.dataMaximum().code(), ScalarValue::kEmpty);
    // The text passed in is replaced even though it is longer than the result, so a caller cannot
    // use it as a minimum width.
    zarn::String text = u"abc";
    e.lastLongerText(text);
    EXPECT_EQ(text, u"-");
}

// The number is the position in the definition's list counted from 1, so index 2 gives 3. An
// enumeration that knows its zin but was not appended has no position and gets an empty name.
TEST(EnumerationTest, AnUnnamedEnumerationIsNamedByItsPosition)
{
    Zin zin;
    zin.enumerations.append(std::make_unique<Enumeration>(&zin, u"First"));
    zin.enumerations.append(std::make_unique<Enumeration>(&zin, u"Second"));
    Enumeration* third = zin.enumerations.append(std::make_unique<Enumeration>(&zin));
    EXPECT_EQ(third->displayName(), u"Enumeration 3");
    EXPECT_EQ(third->storedName(), u"Enumeration 3");
    Enumeration loose(&zin);
    EXPECT_EQ(loose.displayName(), u"");
}

class EnumerationRecordTest : public ::testing::Test, protected test::RecordFixture {};

TEST_F(EnumerationRecordTest, ReadsBackAsWrittenFromV333)
{
    Enumeration e = offOn(nullptr);
    e.entries().push_back({u"Band", s32(10), s32(20)});
    e.setInvalidText(u"?");
    e.identifier = u"SW";
    const std::string bytes = written(kZinV334, [&](ZinArchive& a) { e.serialize(a); });
    EXPECT_TRUE(warnings.empty());
    Enumeration r(nullptr);
    // An entry from before the read must be replaced and not added to, so the count below is 3 and
    // not 4.
    r.addEntry(s32(5), u"Old");
    ZinArchive& archive = reading(kZinV334, bytes);
    r.serialize(archive);
    EXPECT_EQ(archive.remaining(), 0u);
    EXPECT_EQ(r.storedName(), u"Switch");
    ASSERT_EQ(r.entryCount(), 3u);
    EXPECT_EQ(r.textAt(2), u"Band");
    EXPECT_EQ(r.entries()[2].upper, s32(20));
    EXPECT_EQ(r.invalidText(), u"?");
    EXPECT_EQ(r.identifier, u"SW");
}

// The range entry survives as the single value 10: its upper bound is dropped, and 10.7 is cut to
// the integer, not rounded to 11. Each lost feature gives one warning, compared in order.
TEST_F(EnumerationRecordTest, OlderVersionsDropWithWarnings)
{
    Enumeration e = offOn(nullptr);
    e.entries().push_back({u"Band", ScalarValue::fromDouble(10.7), s32(20)});
    e.setInvalidText(u"?");
    e.identifier = u"SW";
    const std::string bytes = written(kZinV331, [&](ZinArchive& a) { e.serialize(a); });
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"Range based enumerations not supported in ZIN versions prior to 3.32",
                                        "Enumeration: invalid string not supported in ZIN versions prior to 3.32",
                                        "Enumeration: 'Identifier' field not supported in ZIN versions prior to 3.33"}));
    Enumeration r(nullptr);
    r.serialize(reading(kZinV331, bytes));
    ASSERT_EQ(r.entryCount(), 3u);
    EXPECT_EQ(r.entries()[2].value, s32(10));
    EXPECT_EQ(r.entries()[2].upper.code(), ScalarValue::kEmpty);
    EXPECT_EQ(r.invalidText(), u"-");
}

TEST_F(EnumerationRecordTest, AShortRecordFailsAsAReadFailure)
{
    Enumeration e = offOn(nullptr);
    const std::string bytes = written(kZinV334, [&](ZinArchive& a) { e.serialize(a); });
    Enumeration r(nullptr);
    EXPECT_THROW(r.serialize(reading(kZinV334, bytes.substr(0, bytes.size() - 3))), zarn::ArchiveReadFailException);
    // A count beyond the bytes left makes no room.
    Enumeration huge(nullptr);
    try {
        // The record ends right after the count, so the count has to be checked against the bytes
        // left before room for 0x40000000 entries is made.
        huge.serialize(reading(kZinV334, test::utf8Text("E") + test::le32(0x40000000)));
        ADD_FAILURE() << "no failure";
    } catch (const zarn::ArchiveReadFailException& e) {
        const std::string text = zarn::toUtf8(e.message());
        EXPECT_EQ(text.rfind("Unexpected end of file or read failure\n\"", 0), 0u) << text;
        EXPECT_TRUE(text.ends_with("read.zin\": the count 1073741824 at byte 101 asks for more than the 0 bytes left "
                                   "in the file."))
            << text;
    }
    EXPECT_EQ(huge.entryCount(), 0u);
}

TEST_F(EnumerationRecordTest, LegacyRecords)
{
    Enumeration e = offOn(nullptr);
    e.addEntry(ScalarValue::fromDouble(-2.5), u"\u00fc");
    const std::string bytes = written(kZinV306, [&](ZinArchive& a) { e.writeLegacy(a); });
    // A two-byte count comes first, low byte first, then for each entry a two-byte value, a
    // two-byte length and one byte per character. So -2.5 is cut to -2, stored as fe ff. The
    // length 20 is explicit because the data contains zero bytes.
    EXPECT_EQ(bytes, std::string("\3\0" "\0\0\3\0Off" "\1\0\2\0On" "\xfe\xff\1\0\x81", 20));
    Enumeration r(nullptr);
    r.readLegacy(reading(kZinV306, bytes));
    ASSERT_EQ(r.entryCount(), 3u);
    EXPECT_EQ(r.valueAt(2), ScalarValue::fromSigned(-2, ScalarValue::kS16));
    EXPECT_EQ(r.textAt(2), u"\u00fc");
    EXPECT_EQ(r.textAt(0), u"Off");
}

// The length is a signed 16-bit number, so ff ff is -1. In the second body it is 16 with only 3
// bytes left. Both must be refused before any text is read.
TEST_F(EnumerationRecordTest, ABadLegacyLengthIsRefused)
{
    const std::string bodies[] = {
        std::string("\1\0\0\0\xff\xff", 6),     // -1
        std::string("\1\0\0\0\x10\0abc", 9),    // beyond the bytes left
    };
    for (const std::string& body : bodies) {
        Enumeration r(nullptr);
        // Present before the read, so that the checks after the failure can tell an untouched list
        // from one already cleared.
        r.addEntry(s32(1), u"Kept");
        try {
            r.readLegacy(reading(kZinV306, body));
            ADD_FAILURE() << "no failure";
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), "Enumeration: Invalid length value");
        }
        // Nothing half read is kept.
        ASSERT_EQ(r.entryCount(), 1u);
        EXPECT_EQ(r.textAt(0), u"Kept");
    }
}

} // namespace
} // namespace zarncom
