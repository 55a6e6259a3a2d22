/*
 * Checks the stored bytes, the values read back, the exception texts and the state left after a
 * failed transfer of Archive and its helpers. Data usually goes from a writing Archive into a
 * memory stream or temporary file, and a second Archive opened for reading takes it back. The raw
 * layout holds neither names nor types, so reads must repeat the order of the writes. Numbers in
 * text form are stored as ordinary strings, which lets several tests put a raw archive at one end
 * and a kText archive at the other to see or supply the exact characters.
 */
#include "zarn/io/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/EncodeString.h"
#include "zarn/io/Stream.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;

namespace {

// Takes int so that values above 0x7F can stand in a braced list without a narrowing error; each
// is then cast to char. Zero bytes are kept, because the string grows by push_back and not from a
// C string.
std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list)
        out.push_back(static_cast<char>(b));
    return out;
}

// The raw bytes of one string as the plain string form writes it.
std::string stringBytes(const String& text)
{
    // For u"ab" this gives nine bytes: 02 00 00 00 for the count, 01 for the wide flag, then 61 00
    // 62 00. Tests join such pieces by hand to build valid or damaged input.
    std::ostringstream out;
    Archive w(&out, archiveflags::kWrite);
    w.writeString(text);
    return out.str();
}

// Every value type, with values at the edges of what the forms must carry.
struct Record {
    bool b = false;
    char c = 0;
    signed char sc = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    // The raw form refuses a long that does not fit its width, so the test values for long and
    // unsigned long stay within 32 bits.
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    long double ld = 0;
    String text;
    std::wstring wide;
    std::string utf8;

    // Serves both directions: the archive's mode decides whether the fields are written or filled.
    // The order of the calls is the stored order, so a new field must also be added to expectSame
    // to be checked. The zarn:: qualifier is required, since this member's name hides the free
    // functions inside the class.
    void serialize(Archive& ar)
    {
        zarn::serialize(ar, b);
        zarn::serialize(ar, c);
        zarn::serialize(ar, sc);
        zarn::serialize(ar, uc);
        zarn::serialize(ar, s);
        zarn::serialize(ar, us);
        zarn::serialize(ar, i);
        zarn::serialize(ar, ui);
        zarn::serialize(ar, ll);
        zarn::serialize(ar, ull);
        zarn::serialize(ar, l);
        zarn::serialize(ar, ul);
        zarn::serialize(ar, f);
        zarn::serialize(ar, d);
        zarn::serialize(ar, ld);
        zarn::serialize(ar, text);
        zarn::serialize(ar, wide);
        zarn::serialize(ar, utf8);
    }
};

// Plain == is wrong at two points: NaN never equals itself, and -0.0 equals 0.0. So two NaNs count
// as the same whatever their payload, and the sign bit must agree for all other values.
bool sameFloat(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

void expectSame(const Record& a, const Record& e)
{
    EXPECT_EQ(a.b, e.b);
    EXPECT_EQ(a.c, e.c);
    EXPECT_EQ(a.sc, e.sc);
    EXPECT_EQ(a.uc, e.uc);
    EXPECT_EQ(a.s, e.s);
    EXPECT_EQ(a.us, e.us);
    EXPECT_EQ(a.i, e.i);
    EXPECT_EQ(a.ui, e.ui);
    EXPECT_EQ(a.ll, e.ll);
    EXPECT_EQ(a.ull, e.ull);
    EXPECT_EQ(a.l, e.l);
    EXPECT_EQ(a.ul, e.ul);
    EXPECT_TRUE(sameFloat(a.f, e.f)) << a.f << " vs " << e.f;
    EXPECT_TRUE(sameFloat(a.d, e.d)) << a.d << " vs " << e.d;
    // Long double is compared after conversion to double, so digits beyond double precision are
    // not checked.
    EXPECT_TRUE(sameFloat(double(a.ld), double(e.ld)));
    EXPECT_EQ(a.text, e.text);
    EXPECT_EQ(a.wide, e.wide);
    EXPECT_EQ(a.utf8, e.utf8);
}

// Fields that a record does not set keep their zero or empty defaults, so those values make the
// round trip too.
std::vector<Record> edgeRecords()
{
    std::vector<Record> records(4);
    Record& r0 = records[0];
    r0.b = true;
    r0.c = 'A';
    r0.sc = -128;
    r0.uc = 255;
    r0.s = -32768;
    r0.us = 65535;
    r0.i = std::numeric_limits<int>::min();
    r0.ui = std::numeric_limits<unsigned>::max();
    r0.ll = std::numeric_limits<long long>::min();
    r0.ull = std::numeric_limits<unsigned long long>::max();
    // Written as a subtraction because 2147483648 does not fit in an int, so negating that literal
    // would not give an int expression.
    r0.l = -2147483647 - 1;
    r0.ul = 4294967295u;
    r0.f = std::numeric_limits<float>::denorm_min();
    r0.d = 5e-324;
    r0.ld = 1e-17;
    // Line breaks, a tab and runs of blanks must come back unchanged, so no form may trim or
    // normalise text.
    r0.text = u"two\nlines\r\n  and   blanks \t";
    r0.wide = L"caf\u00e9 \u20ac \U0001F600";
    r0.utf8 = "\xc3\xa9t\xc3\xa9";

    Record& r1 = records[1];
    // Where char is signed this is negative, which catches a conversion that widens it with its
    // sign.
    r1.c = static_cast<char>(0xE9);
    r1.sc = 127;
    r1.i = std::numeric_limits<int>::max();
    r1.ll = std::numeric_limits<long long>::max();
    r1.f = std::numeric_limits<float>::max();
    r1.d = 1.7976931348623157e308;
    r1.ld = 1e110;
    r1.text = u" leading and trailing ";

    Record& r2 = records[2];
    r2.c = ' ';
    r2.f = -0.0f;
    r2.d = 0.1;
    r2.ld = -1e-300;
    // The last character lies outside the basic plane and takes two UTF-16 units, so a count of
    // characters instead of units would cut it.
    r2.text = String(u"\u00e4\u00f6\u00fc \u4e2d\u6587 ") + String(u"\U0001F600");

    Record& r3 = records[3];
    r3.c = '7';
    r3.f = std::numeric_limits<float>::infinity();
    r3.d = -std::numeric_limits<double>::infinity();
    r3.ld = std::numeric_limits<double>::quiet_NaN();
    r3.text = u"";
    return records;
}

} // namespace

TEST(Archive, RawLayoutIsTheDocumentedByteSequence)
{
    std::ostringstream out;
    Archive ar(&out, archiveflags::kWrite);
    bool b = true;
    char c = 'A';
    short s = -2;
    unsigned int u = 7;
    double d = 1.5;
    String text = u"ab";
    serialize(ar, b);
    serialize(ar, c);
    serialize(ar, s);
    serialize(ar, u);
    serialize(ar, d);
    serialize(ar, text);
    // Traced by value: true is 01, 'A' is 41, -2 is FE FF, and 7 is 07 followed by three zeros.
    // 1.5 is 3FF8000000000000 in hexadecimal, so low byte first it is six zeros, F8, 3F. The text
    // has the count 2 in four bytes, the wide flag 01 and two UTF-16 units.
    EXPECT_EQ(out.str(), bytes({0x01, 0x41, 0xFE, 0xFF, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x02, 0, 0, 0,
                                0x01, 0x61, 0x00, 0x62, 0x00}));
}

TEST(Archive, EmptyStringIsLengthAndWideFlag)
{
    std::ostringstream out;
    Archive ar(&out, archiveflags::kWrite);
    ar.writeString(String());
    EXPECT_EQ(out.str(), bytes({0, 0, 0, 0, 1}));
}

// Raw, plain text and typed text forms all give every value back.
TEST(Archive, EveryValueTypeRoundTripsInEveryForm)
{
    const uint32_t forms[] = {0, archiveflags::kText, archiveflags::kText | archiveflags::kTyped};
    for (uint32_t form : forms) {
        SCOPED_TRACE(form);
        std::vector<Record> written = edgeRecords();
        std::ostringstream out;
        {
            Archive ar(&out, form | archiveflags::kWrite);
            for (Record& r : written)
                serialize(ar, r);
        }
        std::istringstream in(out.str());
        Archive ar(&in, form | archiveflags::kRead);
        for (const Record& expected : written) {
            // A fresh record for each pass keeps values from the previous one from hiding a field
            // that was not read.
            Record read;
            serialize(ar, read);
            expectSame(read, expected);
        }
        char extra = 0;
        // One more byte must fail, which proves that the reader consumed exactly what was written;
        // a form that left padding or a terminator behind would be caught here.
        EXPECT_THROW(ar.readBytes(&extra, 1), ArchiveReadFailException);
    }
}

TEST(Archive, TextFormWritesShortestExactNumbers)
{
    struct Case {
        double value;
        const char16_t* text;
    } cases[] = {
        {0.1, u"0.1"}, {1234567.0, u"1234567"}, {1e-20, u"1e-20"}, {1e110, u"1e+110"}, {-0.0, u"-0"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        Archive ar(&out, archiveflags::kText | archiveflags::kWrite);
        ar.write(c.value);
        std::istringstream in(out.str());
        // The reader lacks kText on purpose: it takes the number as a plain stored string, so the
        // characters themselves are compared and not a value parsed from them.
        Archive reader(&in, archiveflags::kRead);
        String text;
        reader.readString(text);
        EXPECT_EQ(text, String(c.text));
    }
    std::ostringstream out;
    Archive ar(&out, archiveflags::kText | archiveflags::kWrite);
    // A float has to be formatted as a float. Widened to double first, 0.1f would need the digits
    // 0.10000000149011612 to be exact.
    ar.write(0.1f);
    std::istringstream in(out.str());
    Archive reader(&in, archiveflags::kRead);
    String text;
    reader.readString(text);
    EXPECT_EQ(text, u"0.1");
}

// Texts that older writers produced read back through the String parsers.
TEST(Archive, TextReadersAcceptOlderForms)
{
    struct Case {
        const char16_t* text;
        int expectInt;
        double expectDouble;
    } cases[] = {
        {u"0x1F", 31, 31}, {u"$1F", 31, 31}, {u"0b101", 5, 5}, {u"-12", -12, -12}, {u"", 0, 0},
    };
    for (const Case& c : cases) {
        std::istringstream in(stringBytes(c.text));
        Archive ar(&in, archiveflags::kRead | archiveflags::kText);
        // Starts at 99 so that the empty text, which reads as 0, is seen to assign the value and
        // not just leave it alone.
        int value = 99;
        ar.read(value);
        EXPECT_EQ(value, c.expectInt) << toUtf8(String(c.text));
    }
    const char16_t* doubles[] = {u"0.1000000000000000", u"1e-20", u"1.0", u"inf", u"-1.5E+300"};
    const double expected[] = {0.1, 1e-20, 1.0, std::numeric_limits<double>::infinity(), -1.5e300};
    for (size_t k = 0; k < std::size(doubles); ++k) {
        std::istringstream in(stringBytes(doubles[k]));
        Archive ar(&in, archiveflags::kRead | archiveflags::kText);
        double value = 0;
        ar.read(value);
        EXPECT_EQ(value, expected[k]);
    }
}

TEST(Archive, BadNumberTextThrowsAndLeavesTheValue)
{
    std::ostringstream out;
    {
        // The writer is raw and the reader uses kText, so arbitrary characters can be placed where
        // the reader expects an int, a double and a bool.
        Archive w(&out, archiveflags::kWrite);
        w.writeString(u"abc");
        w.writeString(u"x4.5");
        w.writeString(u"maybe");
    }
    std::istringstream in(out.str());
    Archive ar(&in, archiveflags::kRead | archiveflags::kText);
    // The starting values 7, 2.5 and true all differ from zero, so a reader that cleared its
    // target before parsing would be noticed.
    int value = 7;
    EXPECT_THROW(ar.read(value), BadStringConversion);
    EXPECT_EQ(value, 7);
    double d = 2.5;
    EXPECT_THROW(ar.read(d), BadStringConversion);
    EXPECT_EQ(d, 2.5);
    bool flag = true;
    EXPECT_THROW(ar.read(flag), BadStringConversion);
    EXPECT_TRUE(flag);
}

TEST(Archive, TextNumbersBeyondTheTargetAreRefused)
{
    // Each text read into the type named; refused ones leave the value at 7.
    struct Case {
        const char16_t* text;
        const char* type;
        bool refused;
        long long expect;
    } cases[] = {
        {u"300", "uchar", true, 0},   {u"255", "uchar", false, 255},  {u"0xFF", "uchar", false, 255},
        {u"128", "schar", true, 0},   {u"-128", "schar", false, -128}, {u"-129", "schar", true, 0},
        {u"0xFF", "schar", true, 0},  {u"65536", "ushort", true, 0},  {u"65535", "ushort", false, 65535},
        {u"32768", "short", true, 0}, {u"-32768", "short", false, -32768},
    };
    for (const Case& c : cases) {
        std::istringstream in(stringBytes(c.text));
        Archive ar(&in, archiveflags::kRead | archiveflags::kText);
        long long got = 7;
        // The type is chosen by the explicit template argument, and the value passed in is
        // replaced by 7 at once. Copying into got after both branches lets one check cover
        // accepted and refused texts.
        const auto readAs = [&]<typename T>(T value) {
            value = 7;
            if (c.refused) {
                EXPECT_THROW(ar.read(value), ArchiveException) << toUtf8(String(c.text)) << " " << c.type;
            } else {
                ar.read(value);
            }
            got = value;
        };
        const std::string type = c.type;
        if (type == "uchar")
            readAs.operator()<unsigned char>(0);
        else if (type == "schar")
            readAs.operator()<signed char>(0);
        else if (type == "ushort")
            readAs.operator()<unsigned short>(0);
        else
            readAs.operator()<short>(0);
        // Refused rows are compared with 7, not with their expect column. "0xFF" shows why the
        // type matters: 255 fits an unsigned char but exceeds 127, so for signed char it is
        // refused and not turned into -1.
        EXPECT_EQ(got, c.refused ? 7 : c.expect) << toUtf8(String(c.text)) << " " << c.type;
    }
}

TEST(Archive, EncodedTextTheCodePageLacksIsReported)
{
    struct Case {
        // Explicit lengths and an added '\0' put the terminator into the expected bytes. The
        // literal "a\x85" "b" is split because b is a hexadecimal digit and would otherwise be
        // read as part of the escape.
        const char16_t* text;
        std::string bytes;  // as stored, terminator included
        size_t warnings;
    } cases[] = {
        {u"caf\u00E9", std::string("caf\xE9", 4) + '\0', 0},
        {u"5\u20AC", std::string("5?") + '\0', 1},              // not in ISO-8859-1
        {u"a\u0085b", std::string("a\x85" "b", 3) + '\0', 1},  // readers take the byte as Windows-1252
        {u"\U0001F600", std::string("?") + '\0', 1},            // one character, one "?"
    };
    test::TempDir dir("zarn-archive");
    for (const Case& c : cases) {
        std::vector<String> warnings;
        {
            // The second argument, 1, selects the encoded form. The inner scope destroys the
            // archive, and so closes the file, before its bytes are read back.
            Archive ar(archiveflags::kWrite, 1);
            ar.warningSignal.connect([&](const String& text) { warnings.push_back(text); });
            ar.openOutputFile(dir.at("encoded.bin"));
            ar.writeString(c.text);
        }
        // The first four bytes are the byte count and are skipped here. The count of warnings is
        // per text: a character that cannot be stored becomes "?" and gives one warning.
        EXPECT_EQ(dir.get("encoded.bin").substr(4), c.bytes) << toUtf8(String(c.text));
        EXPECT_EQ(warnings.size(), c.warnings) << toUtf8(String(c.text));
    }
    std::vector<uint8_t> out;
    // Starts at 9 so that EncodeString must set it even when nothing is lost. Of the four
    // characters, U+20AC and U+0080 are counted as lost for Latin-1 while U+00A0 and x are kept;
    // UTF-8 can hold the euro sign, so the count goes back to 0.
    size_t lost = 9;
    EncodeString(u"\u20AC\u0080\u00A0x", out, kCodePageLatin1, lost);
    EXPECT_EQ(lost, 2u);
    EncodeString(u"\u20AC", out, kCodePageUtf8, lost);
    EXPECT_EQ(lost, 0u);
}

TEST(Archive, DamagedStringLengthIsRefused)
{
    // 0x8000001 is 134217729, one more than 2 to the 27th. Both lengths must be rejected by their
    // size, before reading the text, which is why the message speaks of corruption and not of a
    // failed read.
    const uint32_t lengths[] = {0x8000001, 0xFFFFFFFF};
    for (uint32_t length : lengths) {
        std::string data(reinterpret_cast<const char*>(&length), 4);
        data.push_back(1);
        data += "abcd";
        std::istringstream in(data);
        Archive ar(&in, archiveflags::kRead);
        String text;
        try {
            ar.readString(text);
            FAIL() << "no exception";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.message(), u"Archive appears to be corrupted");
        }
    }
    // A length within the limit but beyond the data runs into the end.
    const uint32_t length = 0x100000;
    std::string data(reinterpret_cast<const char*>(&length), 4);
    data.push_back(1);
    data += "abcd";
    std::istringstream in(data);
    Archive ar(&in, archiveflags::kRead);
    String text;
    EXPECT_THROW(ar.readString(text), ArchiveReadFailException);
}

TEST(Archive, NarrowStringsAreWindows1252AndFallBackToWide)
{
    // Written by older programs: the wide flag clear and 1252 bytes.
    std::string data = bytes({3, 0, 0, 0, 0, 'a', 0xE9, 0x80});
    std::istringstream in(data);
    Archive ar(&in, archiveflags::kRead);
    String text;
    ar.readString(text);
    EXPECT_EQ(text, u"a\u00e9\u20ac");

    std::ostringstream out;
    Archive w(&out, archiveflags::kWrite);
    w.setWideStrings(false);
    w.writeString(u"a\u00e9");
    w.writeString(u"\u4e2d");
    EXPECT_EQ(out.str(), bytes({2, 0, 0, 0, 0, 'a', 0xE9, 1, 0, 0, 0, 1, 0x2D, 0x4E}));
}

TEST(Archive, WithoutAStreamTransfersFail)
{
    Archive reader(archiveflags::kRead);
    String text;
    try {
        reader.readString(text);
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.message(), u"Attempted to get invalid input stream");
    }
    Archive writer(archiveflags::kWrite);
    try {
        writer.writeString(u"x");
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.message(), u"Attempted to get invalid output stream");
    }
}

TEST(Archive, StructureOperationsOfAFlatArchive)
{
    std::ostringstream out;
    Archive ar(&out, archiveflags::kWrite);
    int value = 5;
    // A flat archive answers false to the structured calls and transfers nothing, so the value has
    // to be written by a plain serialize. hasElement and hasAttribute still answer true for a name
    // that was not stored, so true is no proof of presence here.
    EXPECT_FALSE(serializeElement(ar, L"x", value));
    EXPECT_FALSE(serializeAttribute(ar, L"y", value));
    EXPECT_TRUE(out.str().empty());
    EXPECT_FALSE(ar.isStructured());
    EXPECT_TRUE(ar.hasElement(L"x"));
    EXPECT_TRUE(ar.hasAttribute(L"x"));
    EXPECT_FALSE(ar.createMemento());
    EXPECT_TRUE(ar.elementName().empty());
}

// Both sets of operation names reach the same operations.
TEST(Archive, OtherNamesAreTheSameOperations)
{
    std::ostringstream out;
    Archive writer(&out, archiveflags::kWrite);
    const unsigned char data[] = {0x01, 0xFE, 0x00, 0x7F};
    writer.writeRaw(data, sizeof data);
    writer.writeRaw(data, 0);
    // Comments, elements and attributes add no bytes to a flat archive; the output is checked
    // below against the four raw bytes alone. The zero-length write just above must not add any
    // either.
    writer.writeComment(u"not stored");
    EXPECT_FALSE(writer.enterElement(L"x"));
    writer.leaveElement();
    EXPECT_FALSE(writer.selectAttribute(L"y"));
    EXPECT_FALSE(writer.isAttributeSelected());
    writer.releaseAttribute();
    EXPECT_EQ(out.str(), bytes({0x01, 0xFE, 0x00, 0x7F}));

    EXPECT_TRUE(writer.textOption());
    writer.setTextOption(false);
    EXPECT_FALSE(writer.textOption());
    EXPECT_FALSE(writer.trimWhitespace());

    std::istringstream in(out.str());
    Archive reader(&in, archiveflags::kRead);
    // Three of the four bytes are taken, which leaves one for the failing read that follows.
    unsigned char back[3] = {};
    reader.readRaw(back, sizeof back);
    EXPECT_EQ(back[1], 0xFE);
    // One byte is left: asking for two fails, the bytes read before stay.
    unsigned char more[2] = {};
    EXPECT_THROW(reader.readRaw(more, sizeof more), ArchiveReadFailException);
    EXPECT_EQ(back[2], 0x00);
}

TEST(Archive, CopyTakesTheWarningConnections)
{
    std::vector<String> seen;
    Archive original(archiveflags::kRead);
    original.warningSignal.connect([&](const String& text) { seen.push_back(u"first:" + text); });
    // The copy takes over the connections present at this moment, and the two signals are separate
    // from then on. "second" is connected to the copy alone, so the original's warning reaches
    // "first" only, while the copy's warning reaches both in order of connection.
    Archive copy(original);
    copy.warningSignal.connect([&](const String& text) { seen.push_back(u"second:" + text); });
    copy.warning(u"a");
    original.warning(u"b");
    EXPECT_EQ(seen, (std::vector<String>{u"first:a", u"second:a", u"first:b"}));
    EXPECT_TRUE(copy.isReading());
    EXPECT_EQ(copy.codePage(), 28591);
}

TEST(Archive, LongBeyondTheRawWidthIsRefused)
{
    // The check has meaning only where long is wider than four bytes. There 2 to the 40th must be
    // refused before any byte goes out, since a partial write would shift everything read after
    // it.
    if constexpr (sizeof(long) > 4) {
        std::ostringstream out;
        Archive ar(&out, archiveflags::kWrite);
        EXPECT_THROW(ar.write(static_cast<long>(1) << 40), narrow_cast_error);
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(Archive, FlatVectorsAndMaps)
{
    std::vector<int> numbers = {3, -1, 4};
    std::map<String, String> map = {{u"k1", u"v1"}, {u"k\u00e9", u"line\nbreak"}};
    std::vector<String> list = {u"a", u"", u"c"};
    std::ostringstream out;
    {
        Archive ar(&out, archiveflags::kWrite);
        serializeVector(ar, numbers);
        serializeStringMap(ar, map);
        serializeStringList(ar, list);
    }
    std::istringstream in(out.str());
    Archive ar(&in, archiveflags::kRead);
    // The targets start with old content to show that reading replaces a vector or map and does
    // not add to it.
    std::vector<int> numbers2 = {9};
    std::map<String, String> map2 = {{u"old", u"x"}};
    std::vector<String> list2;
    serializeVector(ar, numbers2);
    serializeStringMap(ar, map2);
    serializeStringList(ar, list2);
    EXPECT_EQ(numbers2, numbers);
    EXPECT_EQ(map2, map);
    EXPECT_EQ(list2, list);

    // A damaged count runs into the end of the data instead of allocating.
    const uint32_t count = 0xFFFFFFF0;
    std::istringstream damaged(std::string(reinterpret_cast<const char*>(&count), 4) + "abcdefgh");
    Archive bad(&damaged, archiveflags::kRead);
    std::vector<int> values;
    EXPECT_THROW(serializeVector(bad, values), ArchiveReadFailException);
}

// The flat form of a text list: the count as 32 bits, then each text.
TEST(Archive, FlatTextListsReadWholeOrNotAtAll)
{
    {
        std::ostringstream out;
        Archive w(&out, archiveflags::kWrite);
        std::vector<String> empty;
        serializeStringList(w, empty);
        EXPECT_EQ(out.str(), bytes({0, 0, 0, 0})) << "an empty list writes only the count 0";
        std::istringstream in(out.str());
        Archive r(&in, archiveflags::kRead);
        std::vector<String> back = {u"old"};
        serializeStringList(r, back);
        EXPECT_TRUE(back.empty());
    }
    // The whole list is 36 bytes: 4 for the count, 15 for "first" (4 + 1 + 10) and 17 for "second"
    // (4 + 1 + 12). The damaged cases are cut from this, for example by replacing the first four
    // bytes with a count of 3.
    const std::string two = bytes({2, 0, 0, 0}) + stringBytes(u"first") + stringBytes(u"second");
    const struct {
        const char* name;
        std::string data;
    } damaged[] = {
        {"a count far beyond the data", bytes({0xF0, 0xFF, 0xFF, 0xFF}) + stringBytes(u"a")},
        {"a count one more than the texts", bytes({3, 0, 0, 0}) + two.substr(4)},
        {"the last text cut short", two.substr(0, two.size() - 3)},
        {"a count without texts", bytes({1, 0, 0, 0})},
        {"no count at all", bytes({1, 0})},
    };
    for (const auto& c : damaged) {
        std::istringstream in(c.data);
        Archive r(&in, archiveflags::kRead);
        // The old entry must survive every failure, even when some texts were read before the end
        // was reached. A caller that catches the exception can go on using its previous list.
        std::vector<String> list = {u"kept"};
        EXPECT_THROW(serializeStringList(r, list), ArchiveException) << c.name;
        EXPECT_EQ(list, std::vector<String>{u"kept"}) << c.name << ": nothing partial is kept";
    }
    std::istringstream in(two);
    Archive r(&in, archiveflags::kRead);
    std::vector<String> list;
    serializeStringList(r, list);
    EXPECT_EQ(list, (std::vector<String>{u"first", u"second"}));
}

TEST(Archive, ADamagedTextListNamesItsFile)
{
    // The process id in the name keeps test programs running at the same time out of each other's
    // folders.
    const auto folder = std::filesystem::temp_directory_path() / ("zarn-textlist-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "texts.bin";
    {
        std::ofstream out(file, std::ios::binary);
        const std::string data = bytes({9, 0, 0, 0}) + stringBytes(u"only one");
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    Archive r(archiveflags::kRead);
    r.openInputFile(String(file.string()));
    std::vector<String> list;
    try {
        serializeStringList(r, list);
        ADD_FAILURE() << "a count of nine over one text must be refused";
    } catch (const ArchiveException& e) {
        // The error must carry the file's name as well as the word for the damage, because the
        // list reader is handed just an archive and its caller may not know which file was open.
        EXPECT_NE(toUtf8(e.message()).find("texts.bin"), std::string::npos) << toUtf8(e.message());
        EXPECT_NE(toUtf8(e.message()).find("corrupted"), std::string::npos) << toUtf8(e.message());
    }
    EXPECT_TRUE(list.empty());
    std::filesystem::remove_all(folder);
}

TEST(Archive, FilesOpenAndFailWithTheirMessages)
{
    const auto folder = std::filesystem::temp_directory_path() / ("zarn-archive-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const String path = String((folder / "raw.bin").string());
    {
        Archive ar(archiveflags::kWrite);
        ar.openOutputFile(path);
        int v = 42;
        String t = u"x\u00e9";
        serialize(ar, v);
        serialize(ar, t);
    }
    {
        Archive ar(archiveflags::kRead);
        ar.openInputFile(path);
        // A memento copy never shares the owned stream.
        Archive copy(ar);
        EXPECT_THROW(copy.inputStream(), ArchiveException);
        int v = 0;
        String t;
        serialize(ar, v);
        serialize(ar, t);
        EXPECT_EQ(v, 42);
        EXPECT_EQ(t, u"x\u00e9");
    }
    // The encoded form: a byte count and the text in the archive's code page,
    // its terminator included.
    const String encodedPath = String((folder / "encoded.bin").string());
    {
        Archive ar(archiveflags::kWrite, 1);
        ar.openOutputFile(encodedPath);
        ar.writeString(u"a\u00e9");
    }
    std::vector<uint8_t> stored;
    {
        std::ifstream f(toUtf8(encodedPath), std::ios::binary);
        stored.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // The count 3 covers 'a', the byte E9 and the terminator. The reader must drop that terminator
    // again, or the text read back would be one unit too long.
    EXPECT_EQ(stored, (std::vector<uint8_t>{3, 0, 0, 0, 'a', 0xE9, 0}));
    {
        Archive ar(archiveflags::kRead, 1);
        ar.openInputFile(encodedPath);
        String t;
        ar.readString(t);
        EXPECT_EQ(t, u"a\u00e9");
    }
    Archive missing(archiveflags::kRead);
    const String absent = String((folder / "absent.bin").string());
    try {
        missing.openInputFile(absent);
        FAIL();
    } catch (const ArchiveInvalidFileException& e) {
        EXPECT_EQ(e.message(), u"Failed to open \"" + absent + u"\" for reading");
    }
    // A failed open leaves the archive without a stream, so later use throws too.
    EXPECT_THROW(missing.inputStream(), ArchiveException);
    // A target that cannot be written names itself and the system's reason.
    std::filesystem::create_directories(folder / "workspace2.xml");
    const struct {
        String path;
        String reason;
    } unwritableCases[] = {
        {String((folder / "no" / "such" / "x.bin").string()), u"No such file or directory"},
        {String((folder / "workspace2.xml").string()), u"Is a directory"},
    };
    for (const auto& c : unwritableCases) {
        Archive unwritable(archiveflags::kWrite);
        try {
            unwritable.openOutputFile(c.path);
            ADD_FAILURE() << "opened " << toUtf8(c.path);
        } catch (const ArchiveInvalidFileException& e) {
            EXPECT_EQ(e.message(), u"Failed to open \"" + c.path + u"\" for writing: " + c.reason);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(Archive, ByteOrderMarks)
{
    // FF FE begins both the UTF-16 and the UTF-32 little-endian marks, so the longer one has to be
    // tried first: FF FE 00 00 is 12000, but FF FE 00 is too short for that and is 1200 with the
    // position at 2. An incomplete mark such as EF BB counts as none, and the position returns to
    // 0 so that those bytes are read as data.
    struct Case {
        std::string data;
        int codePage;
        int64_t position;
    } cases[] = {
        {bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}), 12000, 4},
        {bytes({0xFF, 0xFE, 0x41, 0}), 1200, 2},
        {bytes({0xFE, 0xFF, 0, 0x41}), 1201, 2},
        {bytes({0, 0, 0xFE, 0xFF}), 12001, 4},
        {bytes({0xEF, 0xBB, 0xBF, '<'}), 65001, 3},
        {bytes({0xEF, 0xBB}), 28591, 0},
        {"<?xml", 28591, 0},
        {"", 28591, 0},
        {bytes({0xFF, 0xFE, 0}), 1200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        TStdStringStream stream(c.data);
        EXPECT_EQ(detectByteOrderMark(stream), c.codePage);
        EXPECT_EQ(stream.position(), c.position);

        std::istringstream in(c.data);
        EXPECT_EQ(detectByteOrderMark(in), c.codePage);
        // tellg gives -1 on a stream in a failed state. For inputs shorter than the longest mark
        // the detection must therefore also clear the end-of-file state it ran into.
        EXPECT_EQ(static_cast<int64_t>(in.tellg()), c.position);

        std::istringstream archiveIn(c.data);
        Archive ar(&archiveIn, archiveflags::kRead);
        EXPECT_EQ(ar.readByteOrderMark(), c.codePage);
        // The archive remembers the code page it detected.
        EXPECT_EQ(ar.codePage(), c.codePage);
    }
    TStdStringStream stream(bytes({0xEF, 0xBB, 0xBF, 'a'}));
    stream.seek(1, 0);
    try {
        detectByteOrderMark(stream);
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.message(), u"Byte order mark may only be read when stream is at start position");
    }
    // The refused call must not move the stream, so a caller can carry on from where it was.
    EXPECT_EQ(stream.position(), 1);
    std::istringstream in("abc");
    in.get();
    EXPECT_THROW(detectByteOrderMark(in), ArchiveException);
    EXPECT_EQ(in.tellg(), 1);
}

TEST(Archive, DecodeText)
{
    EXPECT_EQ(decodeText("", 65001), u"");
    // E9 opens a three-byte sequence in UTF-8, and the input ends there, so one replacement
    // character stands in for it.
    EXPECT_EQ(decodeText(bytes({0x41, 0xE9}), 65001), u"A\uFFFD");
    // The length is given because the text starts with a zero unit, which would end a plain
    // literal at once.
    EXPECT_EQ(decodeText(bytes({0x00, 0x41}), 65001), String(u"\0A", 2));
    // Three bytes make one UTF-16 unit and a half; the odd last byte is dropped without an error.
    EXPECT_EQ(decodeText(bytes({0x41, 0x00, 0x42}), 1200), u"A");
    EXPECT_EQ(decodeText(bytes({0x00, 0x41}), 1201), u"A");
    // Code page 28591 is decoded as Windows-1252, so 0x80 becomes the euro sign. This matches how
    // narrow strings are read.
    EXPECT_EQ(decodeText(bytes({0x80, 0xE9}), 28591), u"\u20ac\u00e9");
    try {
        decodeText("x", 437);
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.message(), u"Unhandled codepage");
    }
    std::istringstream in(bytes({0xC3, 0xA9, 'x'}));
    EXPECT_EQ(readAllText(in, 65001), u"\u00e9x");
}
