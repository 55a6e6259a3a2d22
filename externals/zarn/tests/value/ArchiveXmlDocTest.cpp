// One file for the document archive: its text forms, numbers and errors share
// the round-trip helpers at the top, and a reader looks for a form here.

#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "zarn/base/BadStringConversion.h"
#include "zarn/io/Base64.h"
#include "zarn/io/Stream.h"
#include "zarn/markup/Dom.h"
#include "zarn/value/ArchiveXml.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;
namespace fs = std::filesystem;

namespace {

// The sample files are opened with kRead only; tests that save do so in a TempDir, so a run leaves
// this folder as it was.
const fs::path kData = fs::path(VANTIC_TEST_DATA_DIR) / "archive";

using archiveflags::kRead;
using archiveflags::kWrite;

// Takes the text from the document in memory, so it works for an archive without a file. The text
// follows the layout settings at the time of the call, so two calls around setPrettyPrint or
// setIndent differ.
std::string documentText(const ArchiveXmlDoc& archive)
{
    std::string text;
    archive.toString(text);
    return text;
}

// A reading archive over the text another archive wrote.
std::unique_ptr<ArchiveXmlDoc> reread(const ArchiveXmlDoc& written)
{
    auto reader = std::make_unique<ArchiveXmlDoc>(kRead);
    reader->parse(documentText(written));
    return reader;
}

std::string readFile(const String& path) { return test::readFile(toUtf8(path)); }

// One member for each value type the archive reads and writes. The same serialize runs for saving
// and loading, so a name can't differ between the two directions. A member added here also needs
// its line in serialize and its comparison in EveryValueTypeRoundTrips.
struct Values {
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
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    long double ld = 0;
    String text;
    std::wstring wide;
    std::string utf8;

    // Half the values as elements, half as attributes, a text in CDATA.
    void serialize(Archive& ar)
    {
        serializeAttribute(ar, L"b", b);
        serializeAttribute(ar, L"c", c);
        serializeAttribute(ar, L"sc", sc);
        serializeElement(ar, L"uc", uc);
        serializeElement(ar, L"s", s);
        serializeAttribute(ar, L"us", us);
        serializeElement(ar, L"i", i);
        serializeAttribute(ar, L"ui", ui);
        serializeElement(ar, L"ll", ll);
        serializeAttribute(ar, L"ull", ull);
        serializeElement(ar, L"l", l);
        serializeElement(ar, L"ul", ul);
        serializeAttribute(ar, L"f", f);
        serializeElement(ar, L"d", d);
        serializeAttribute(ar, L"ld", ld);
        serializeElement(ar, L"text", text);
        // On reading, this call overwrites what the text element gave, so the member ends up
        // holding the attribute's form. The element form is covered by utf8, which carries the
        // same texts.
        serializeAttribute(ar, L"attrText", text);
        // One of the texts holds the CDATA end mark "]]>", which can't stand inside a single
        // section, so this call also needs the writer to split it and the reader to join it again.
        serializeCData(ar, L"cdata", wide);
        serializeElement(ar, L"utf8", utf8);
    }
};

bool sameFloat(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Texts that a settings file must keep exactly.
const char16_t* const kTexts[] = {
    u"",
    u"plain",
    u"two\nlines",
    u"windows\r\nline",
    u"  leading and trailing  ",
    u" one",
    u"one ",
    u"runs   of    blanks",
    u"\ttab\t",
    u"\u00e4\u00f6\u00fc \u00df \u4e2d\u6587 \U0001F600",
    u"<&>\"'",
    u"cdata ]]> end",
    u"a&nbsp;b",
    u" \n ",
    u"   ",
};

} // namespace

TEST(ArchiveXmlDoc, EveryValueTypeRoundTrips)
{
    // One record for each entry of kTexts, with the same text in all three string members. The
    // number edges below are laid over records 1 to 6, so the list must keep at least seven texts.
    std::vector<Values> written;
    for (const char16_t* text : kTexts) {
        Values v;
        v.text = text;
        v.wide = toStdWString(String(text));
        v.utf8 = toUtf8(String(text));
        written.push_back(v);
    }
    // This reference and the two after it point into the vector, which holds because nothing is
    // pushed once the loop above has ended.
    Values& edges = written[1];
    edges.b = true;
    // A byte above 127 is negative where char is signed and is not valid UTF-8 by itself, so it
    // can't go into the document as a raw byte.
    edges.c = static_cast<char>(0xE9);
    edges.sc = -128;
    edges.uc = 255;
    edges.s = -32768;
    edges.us = 65535;
    edges.i = std::numeric_limits<int>::min();
    edges.ui = std::numeric_limits<unsigned>::max();
    edges.ll = std::numeric_limits<long long>::min();
    edges.ull = std::numeric_limits<unsigned long long>::max();
    edges.l = std::numeric_limits<long>::min();
    edges.ul = std::numeric_limits<unsigned long>::max();
    // The smallest positive float, about 1.4e-45. A reader that flushed such tiny values to zero
    // would fail here.
    edges.f = std::numeric_limits<float>::denorm_min();
    edges.d = 1e-17;
    edges.ld = 1e110;
    Values& more = written[2];
    // Written as an attribute, where a raw "<" would make the document malformed, so this needs
    // escaping.
    more.c = '<';
    more.f = std::numeric_limits<float>::max();
    more.d = std::numeric_limits<double>::max();
    more.ld = std::numeric_limits<double>::denorm_min();
    Values& special = written[3];
    // XML's attribute normalisation turns a raw line break into a space; the char has to come back
    // as a line break all the same.
    special.c = '\n';
    special.f = -0.0f;
    special.d = std::numeric_limits<double>::quiet_NaN();
    special.ld = -std::numeric_limits<double>::infinity();
    written[4].d = 0.1;
    written[5].d = 1.0 / 3.0;
    written[6].d = -2.5e-300;

    ArchiveXmlDoc writer(kWrite);
    serializeVector(writer, written);
    auto reader = reread(writer);
    std::vector<Values> read;
    serializeVector(*reader, read);
    // Must stop the test on a mismatch, because the loop uses the index of read to reach into
    // written.
    ASSERT_EQ(read.size(), written.size());
    for (size_t k = 0; k < read.size(); ++k) {
        SCOPED_TRACE(k);
        const Values& a = read[k];
        const Values& e = written[k];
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
        EXPECT_TRUE(sameFloat(a.f, e.f)) << a.f;
        EXPECT_TRUE(sameFloat(a.d, e.d)) << a.d;
        // The long double members are given values that fit a double exactly, such as 1e110 and
        // the smallest double, so narrowing them for the comparison loses nothing.
        EXPECT_TRUE(sameFloat(double(a.ld), double(e.ld)));
        EXPECT_EQ(a.text, e.text) << toUtf8(e.text);
        EXPECT_EQ(a.wide, e.wide);
        EXPECT_EQ(a.utf8, e.utf8);
    }
}

// A named value reads from its child element when there is one; a missing
// one leaves the value and the level as they were, so the next one reads.
TEST(ArchiveXmlDoc, SerializeNamedReadsAChildElementOrLeavesTheValue)
{
    ArchiveXmlDoc writer(kWrite);
    {
        ArchiveElementScope root(writer, L"layout");
        String title(u"Main");
        uint32_t width = 640;
        EXPECT_TRUE(ArchiveXmlDoc::serializeNamed(writer, L"title", title));
        EXPECT_TRUE(ArchiveXmlDoc::serializeNamed(writer, L"width", width));
    }
    std::string text;
    writer.toString(text);

    ArchiveXmlDoc reader(kRead);
    reader.parse(text);
    ArchiveElementScope root(reader, L"layout");
    ASSERT_TRUE(root);
    // A miss on height comes before the hit on width, so reading 640 shows that the miss did not
    // move the reader or leave a level open. The 7 is what the target held before the call and
    // must still hold after a miss.
    const struct Case {
        const wchar_t* name;
        bool present;
        uint32_t value;
    } cases[] = {{L"height", false, 7}, {L"width", true, 640}, {L"missing", false, 7}};
    for (const Case& c : cases) {
        uint32_t value = 7;
        EXPECT_EQ(ArchiveXmlDoc::serializeNamed(reader, c.name, value), c.present);
        EXPECT_EQ(value, c.value);
    }
    // The title stands before width in the document but is read after it: a name is looked up for
    // itself, not from where the last one ended.
    String title;
    EXPECT_TRUE(ArchiveXmlDoc::serializeNamed(reader, L"title", title));
    EXPECT_EQ(title, u"Main");
}

// Writes 256 elements of the same name and reads them back in order, counting on each read to move
// to the next element of that name. The range includes NUL and other control characters, which XML
// 1.0 has no way to hold as they are, so the archive needs a form of its own for them.
TEST(ArchiveXmlDoc, EveryCharRoundTrips)
{
    ArchiveXmlDoc writer(kWrite);
    for (int c = 0; c < 256; ++c) {
        char value = static_cast<char>(c);
        serializeElement(writer, L"c", value);
    }
    auto reader = reread(writer);
    for (int c = 0; c < 256; ++c) {
        char value = 'x';
        // The assertion matters for one value: 'x' is 120, so at c == 120 a read that did nothing
        // would still compare equal.
        ASSERT_TRUE(serializeElement(*reader, L"c", value));
        // Goes through unsigned char because c runs to 255 while a signed char holds 0xE9 as -23,
        // not 233.
        EXPECT_EQ(static_cast<unsigned char>(value), c);
    }
}

// The shortest text that reads back exactly; whole numbers keep their ".0".
TEST(ArchiveXmlDoc, FloatingTexts)
{
    // Each value must give exactly this text and come back from it with the same sign and value.
    // The exponent form follows C++ habits, with a plus sign and no ".0": 1e110 becomes "1e+110",
    // while 123456789.0 is written out.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},      {1.0, "1.0"},       {0.25, "0.25"},     {-0.0, "-0.0"},
        {1e-17, "1e-17"},  {1e-20, "1e-20"},   {1e110, "1e+110"},  {123456789.0, "123456789.0"},
        {1e300, "1e+300"}, {-1.5e-300, "-1.5e-300"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& c : cases) {
        ArchiveXmlDoc writer(kWrite);
        double value = c.value;
        serializeElement(writer, L"v", value);
        // The tags are part of the search, so a longer text such as "0.10000000000000001" can't
        // pass for "0.1".
        EXPECT_NE(documentText(writer).find(std::string("<v>") + c.text + "</v>"), std::string::npos)
            << documentText(writer);
        auto reader = reread(writer);
        // No case has the value 42, so a read that left the target alone would be seen.
        double back = 42;
        serializeElement(*reader, L"v", back);
        EXPECT_TRUE(sameFloat(back, c.value)) << c.text;
    }
    ArchiveXmlDoc writer(kWrite);
    // The shortest text has to be worked out for a float. Widened to double first, 0.1f is about
    // 0.10000000149 and would give a much longer text.
    float f = 0.1f;
    serializeElement(writer, L"f", f);
    EXPECT_NE(documentText(writer).find("<f>0.1</f>"), std::string::npos);
}

TEST(ArchiveXmlDoc, NumberReadingRules)
{
    // How text becomes an int. Leading blanks are skipped and the number ends at the first
    // character that doesn't belong to it: "12.9" gives 12, and "1F" gives 1 because hexadecimal
    // needs its 0x. Text without a number at its start, such as "abc" or nothing, leaves the 7 in
    // place and does not throw.
    struct Case {
        const char* text;
        int expected;
    } ints[] = {
        {"0x1F", 31}, {"1F", 1}, {"abc", 7}, {" -5", -5}, {"", 7}, {"12.9", 12}, {"-2147483648", -2147483648},
    };
    for (const Case& c : ints) {
        ArchiveXmlDoc reader(kRead);
        reader.parse(std::string("<v>") + c.text + "</v>");
        int value = 7;
        serializeElement(reader, L"v", value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
    ArchiveXmlDoc reader(kRead);
    // Six elements side by side without a common root: the reader takes such a fragment, and each
    // is found from the document level.
    reader.parse("<a>255</a><b>-0</b><c>0.1000000000000000</c><d></d><e>1e-20</e><f>nan</f>");
    unsigned char small = 0;
    // Starts at 7 so that the 0 expected from "-0" must have been read. The minus sign alone is no
    // error for an unsigned type; a negative value is, as the range test below shows.
    unsigned int wide = 7;
    double older = 0;
    // An empty element leaves a floating value alone without an error, just as it does an integer.
    double unchanged = 2.5;
    double tiny = 0;
    double nan = 0;
    serializeElement(reader, L"a", small);
    serializeElement(reader, L"b", wide);
    serializeElement(reader, L"c", older);
    serializeElement(reader, L"d", unchanged);
    serializeElement(reader, L"e", tiny);
    serializeElement(reader, L"f", nan);
    EXPECT_EQ(small, 255);
    EXPECT_EQ(wide, 0u);
    EXPECT_EQ(older, 0.1);
    EXPECT_EQ(unchanged, 2.5);
    EXPECT_EQ(tiny, 1e-20);
    EXPECT_TRUE(std::isnan(nan));
}

// A floating value is its whole text: a text that is not a number, or one
// with more after the number, is refused naming the element; blanks around
// the number are fine. The typed archive base refuses the same texts.
TEST(ArchiveXmlDoc, FloatingTextsThatAreNotNumbersAreRefused)
{
    // The texts include a number with a tail ("1.5x"), a decimal comma, a prefix or exponent with
    // no digits after it ("0x", "1e"), and a number followed by a degree sign. Integers are more
    // lenient: "12.9" reads as 12 above, whereas "1.5x" is refused here.
    for (const char* text : {"x", "1.5x", "1.5 x", "1,5", "--1", "0x", "1e", ".", "nan(", "1.5\u00b0"}) {
        SCOPED_TRACE(text);
        ArchiveXmlDoc reader(kRead);
        reader.parse(std::string("<v>") + text + "</v>");
        double value = 2.5;
        // Stays empty if nothing is thrown, so the comparison after the try block also catches a
        // text that was wrongly accepted.
        String message;
        try {
            serializeElement(reader, L"v", value);
        } catch (const ArchiveException& e) {
            message = e.message();
        }
        EXPECT_EQ(message, String(u"Value \"") + fromUtf8(text) + u"\" of \"v\" is not a number");
        EXPECT_EQ(value, 2.5);
        float single = 2.5f;
        // A second archive is needed because the first has already visited its one v, and a
        // repeated name moves on to the next element.
        ArchiveXmlDoc again(kRead);
        again.parse(std::string("<v>") + text + "</v>");
        EXPECT_THROW(serializeElement(again, L"v", single), ArchiveException);

        ArchiveXml typed(kRead | archiveflags::kTyped);
        typed.parse(fromUtf8(std::string("<v>") + text + "</v>"));
        // Asks just for the base class Exception, so the typed archive may report the failure with
        // another class than the document archive does.
        EXPECT_THROW(serializeElement(typed, L"v", value), Exception);
        EXPECT_EQ(value, 2.5);
    }
    // Each of these means 1.5, with blanks or line breaks around it, a plus sign, or an exponent:
    // 15e-1 is 15 / 10.
    for (const char* text : {" 1.5", "1.5 ", "\n1.5\n", "+1.5", "15e-1"}) {
        SCOPED_TRACE(text);
        ArchiveXmlDoc reader(kRead);
        reader.parse(std::string("<v>") + text + "</v>");
        double value = 0;
        serializeElement(reader, L"v", value);
        EXPECT_EQ(value, 1.5);
        ArchiveXml typed(kRead | archiveflags::kTyped);
        typed.parse(fromUtf8(std::string("<v>") + text + "</v>"));
        // Cleared so that the typed read can't pass on the value the document archive left behind.
        value = 0;
        serializeElement(typed, L"v", value);
        EXPECT_EQ(value, 1.5);
    }
}

TEST(ArchiveXmlDoc, IntegersBeyondTheirTypeAreRefusedNamingTheElement)
{
    // Each text is read into the type named by its element; the target keeps
    // its value and the error names the element (or attribute) and the text.
    const std::string document = "<r><u8>300</u8><i8>-129</i8><i16>0x8000</i16><u16>-1</u16><i32>4294967297</i32>"
                                 "<u32>-1</u32><i64>9223372036854775808</i64><u64>18446744073709551616</u64>"
                                 "<u64n>-5</u64n><can_port>300</can_port><a can_port='0x100'/><port>300</port></r>";
    // One row for each integer width, pairing the element with the exact message. The read is held
    // in a std::function, which hides the target's type and lets one table cover them all.
    struct Case {
        const wchar_t* element;
        const char16_t* message;
        std::function<void(Archive&)> read;
    };
    // Makes a read into the type of its argument: into(7ll) calls the long long overload, into(7u)
    // the unsigned one. The lambda it returns is mutable because its own copy of the argument is
    // what gets read into.
    const auto into = [](auto target) {
        return [target](Archive& ar) mutable {
            ar.read(target);
            EXPECT_EQ(target, static_cast<decltype(target)>(7));
        };
    };
    // Values that would look harmless if cut to size: 4294967297 is 2^32 + 1 and would become 1 in
    // 32 bits, and 300 would become 44 in 8 bits. 0x8000 is 32768, one past the largest short, and
    // is refused as a number rather than taken as a bit pattern. The 64-bit rows are 2^63 and
    // 2^64, each one past its type.
    const Case cases[] = {
        {L"u8", u"Value \"300\" of \"u8\" is out of range", into(static_cast<unsigned char>(7))},
        {L"i8", u"Value \"-129\" of \"i8\" is out of range", into(static_cast<signed char>(7))},
        {L"i16", u"Value \"0x8000\" of \"i16\" is out of range", into(static_cast<short>(7))},
        {L"u16", u"Value \"-1\" of \"u16\" is out of range", into(static_cast<unsigned short>(7))},
        {L"i32", u"Value \"4294967297\" of \"i32\" is out of range", into(7)},
        {L"u32", u"Value \"-1\" of \"u32\" is out of range", into(7u)},
        {L"i64", u"Value \"9223372036854775808\" of \"i64\" is out of range", into(7ll)},
        {L"u64", u"Value \"18446744073709551616\" of \"u64\" is out of range", into(7ull)},
        {L"u64n", u"Value \"-5\" of \"u64n\" is out of range", into(7ull)},
        {L"can_port", u"Value \"300\" of \"can_port\" is out of range", into(static_cast<uint8_t>(7))},
    };
    ArchiveXmlDoc reader(kRead);
    reader.parse(document);
    ArchiveElementScope root(reader, L"r");
    for (const Case& c : cases) {
        // Closes the element at the end of each turn, also after the read has thrown, so the next
        // name is looked up in r again.
        ArchiveElementScope element(reader, c.element);
        ASSERT_TRUE(element);
        try {
            c.read(reader);
            ADD_FAILURE() << toUtf8(String(c.message));
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // An attribute is named as itself; the text of an element entered as a
    // child node names its element.
    uint8_t port = 7;
    {
        // 0x100 is 256, one more than a uint8_t holds. The message quotes the text as it stands in
        // the document, not its decimal value.
        ArchiveElementScope a(reader, L"a");
        try {
            serializeAttribute(reader, L"can_port", port);
            ADD_FAILURE();
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.message(), u"Value \"0x100\" of \"can_port\" is out of range");
        }
    }
    EXPECT_EQ(port, 7);
    {
        ArchiveElementScope element(reader, L"port");
        // Goes down to the text node, which has no name of its own; the error must take the name
        // from the element around it.
        ASSERT_TRUE(reader.enterFirstChild());
        try {
            reader.read(port);
            ADD_FAILURE();
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.message(), u"Value \"300\" of \"port\" is out of range");
        }
        // Leaves the text node. The scope then closes the port element, so without this call the
        // reader would stay one level too deep.
        reader.endElement();
    }
    EXPECT_EQ(port, 7);
}

TEST(ArchiveXmlDoc, IntegersAtTheEndsOfTheirTypeRoundTrip)
{
    // Whatever the program writes reads back: the extremes of every width.
    ArchiveXmlDoc writer(kWrite);
    signed char sc = -128;
    unsigned char uc = 255;
    short s = -32768;
    unsigned short us = 65535;
    int i = std::numeric_limits<int>::min();
    unsigned int ui = std::numeric_limits<unsigned int>::max();
    long long ll = std::numeric_limits<long long>::min();
    unsigned long long ull = std::numeric_limits<unsigned long long>::max();
    // Captures the locals by reference and serves both directions: the first call writes them, the
    // second reads into the same variables.
    const auto all = [&](Archive& ar) {
        serializeElement(ar, L"sc", sc);
        serializeElement(ar, L"uc", uc);
        serializeElement(ar, L"s", s);
        serializeElement(ar, L"us", us);
        serializeElement(ar, L"i", i);
        serializeElement(ar, L"ui", ui);
        serializeElement(ar, L"ll", ll);
        // An attribute added after child elements were written still belongs to the open element
        // r, not to the last child.
        serializeAttribute(ar, L"ull", ull);
    };
    {
        ArchiveElementScope root(writer, L"r");
        all(writer);
    }
    auto reader = reread(writer);
    // Without the reset the comparisons below would see the values that were written, even if
    // nothing had been read.
    sc = 0, uc = 0, s = 0, us = 0, i = 0, ui = 0, ll = 0, ull = 0;
    ArchiveElementScope root(*reader, L"r");
    all(*reader);
    EXPECT_EQ(sc, -128);
    EXPECT_EQ(uc, 255);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(us, 65535);
    EXPECT_EQ(i, std::numeric_limits<int>::min());
    EXPECT_EQ(ui, std::numeric_limits<unsigned int>::max());
    EXPECT_EQ(ll, std::numeric_limits<long long>::min());
    EXPECT_EQ(ull, std::numeric_limits<unsigned long long>::max());
}

TEST(ArchiveXmlDoc, ElementTextIsItsTextNodesOnly)
{
    // A child element, comment or instruction before, between or after the
    // text is no part of it; CDATA is.
    struct Case {
        // The rows put the child before, after and between pieces of text. "Sp", the child and
        // "e&amp;ed" give "Spe&ed": the pieces join without a gap and the child's 161 is left out.
        // In the CDATA row the first section ends after "a]]" and the second begins with ">",
        // which together give "a]]>b".
        const char* xml;
        const char16_t* text;
    } cases[] = {
        {"<input><type>161</type>Speed</input>", u"Speed"},
        {"<input>Speed<type>161</type></input>", u"Speed"},
        {"<input><!--note-->Speed</input>", u"Speed"},
        {"<input><?pi x?>Speed</input>", u"Speed"},
        {"<input>Sp<type>161</type>e&amp;ed</input>", u"Spe&ed"},
        {"<input><type>161</type><![CDATA[a]]]]><![CDATA[>b]]></input>", u"a]]>b"},
        {"<input><type>161</type></input>", u""},
        {"<input/>", u""},
    };
    for (const Case& c : cases) {
        ArchiveXmlDoc reader(kRead);
        reader.parse(c.xml);
        // Starts with a text no row expects, so the rows with an empty result prove that the
        // target is emptied rather than left alone. That differs from numbers, which keep their
        // value on an empty element.
        String text = u"unread";
        serializeElement(reader, L"input", text);
        EXPECT_EQ(text, c.text) << c.xml;
    }
    // The number in a child element does not stand in for the element's own.
    ArchiveXmlDoc reader(kRead);
    // The 161 comes first on purpose: a reader that took the first number below the element would
    // return it instead of 12.
    reader.parse("<input><type>161</type>12</input>");
    int number = 0;
    serializeElement(reader, L"input", number);
    EXPECT_EQ(number, 12);
}

TEST(ArchiveXmlDoc, BoolAndCharReadingRules)
{
    // Four spellings are accepted, in lower case only. Unlike the numbers, a bool does not keep
    // its value on an empty or unknown text; it throws.
    struct Case {
        const char* text;
        int expected; // -1: throws
    } cases[] = {{"1", 1}, {"true", 1}, {"0", 0}, {"false", 0}, {"True", -1}, {"", -1}, {"yes", -1}};
    for (const Case& c : cases) {
        ArchiveXmlDoc reader(kRead);
        reader.parse(std::string("<v>") + c.text + "</v>");
        bool value = false;
        if (c.expected < 0) {
            try {
                serializeElement(reader, L"v", value);
                FAIL() << c.text;
            } catch (const ArchiveException& e) {
                EXPECT_EQ(e.message(), u"Invalid boolean value");
            }
        } else {
            serializeElement(reader, L"v", value);
            EXPECT_EQ(value, c.expected == 1) << c.text;
        }
    }
    ArchiveXmlDoc reader(kRead);
    reader.parse("<v></v><w>&lt;x</w>");
    // A char behaves like a bool here: an empty element is an error, not a value left alone.
    char c = 'q';
    try {
        serializeElement(reader, L"v", c);
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.message(), u"Invalid char value");
    }
    // Of the two characters "<x" that the element holds after unescaping, the first is taken and
    // the rest is ignored.
    serializeElement(reader, L"w", c);
    EXPECT_EQ(c, '<');
}

TEST(ArchiveXmlDoc, RepeatedNamesAreVisitedInDocumentOrder)
{
    ArchiveXmlDoc reader(kRead);
    // Trace of the loop: the first turn reads 1 and 10, the second 2 and 20, the third 3 and no b,
    // since just two exist. The place kept for a is not disturbed by the reads of b in between.
    reader.parse("<r><a>1</a><b>10</b><a>2</a><b>20</b><a>3</a></r>");
    ASSERT_TRUE(reader.beginElement(L"r"));
    int a = 0;
    int b = 0;
    std::vector<int> seen;
    // Interleaved names each keep their own place.
    for (int k = 0; k < 3; ++k) {
        serializeElement(reader, L"a", a);
        seen.push_back(a);
        if (serializeElement(reader, L"b", b))
            seen.push_back(b);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2, 20, 3}));
    // The fourth a does not exist, yet the failed call still counts as a level and needs the
    // endElement that follows. After that the reader is back in r.
    EXPECT_FALSE(reader.beginElement(L"a"));
    reader.endElement();
    EXPECT_EQ(reader.elementName(), u"r");
    reader.endElement();
    reader.endElement(); // the root is never left
    EXPECT_TRUE(reader.hasElement(L"r"));
}

TEST(ArchiveXmlDoc, MissingElementsNest)
{
    // Entering something that isn't there still goes one level down, and everything asked for
    // inside it is missing too, even "present", which exists in r. This lets code open nested
    // elements without testing each one, as long as every begin has its end.
    ArchiveXmlDoc reader(kRead);
    reader.parse("<r><present>5</present></r>");
    ASSERT_TRUE(reader.beginElement(L"r"));
    EXPECT_FALSE(reader.beginElement(L"missing"));
    EXPECT_FALSE(reader.beginElement(L"present"));
    EXPECT_FALSE(reader.hasElement(L"present"));
    EXPECT_FALSE(reader.beginAttribute(L"x"));
    // An attribute that wasn't found needs its end as well, just like an element.
    reader.endAttribute();
    EXPECT_FALSE(reader.enterFirstChild());
    // Three ends for three failed entries: the child node, "present" and "missing". Only then does
    // the reader stand in r again and find the real element.
    reader.endElement();
    reader.endElement();
    reader.endElement();
    int value = 0;
    EXPECT_TRUE(serializeElement(reader, L"present", value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(reader.elementName(), u"r");
}

TEST(ArchiveXmlDoc, WrittenLayout)
{
    // Fixes the exact bytes of the output. An element given an empty text keeps both tags, while
    // one that was opened and given nothing closes itself, so the two cases stay apart in the
    // file.
    ArchiveXmlDoc writer(kWrite);
    {
        ArchiveElementScope root(writer, L"root");
        String empty;
        serializeElement(writer, L"emptyText", empty);
        // Declared after root, so it is destroyed first and closes before its parent.
        ArchiveElementScope nothing(writer, L"nothing");
    }
    // One tab per level unless told otherwise.
    EXPECT_EQ(writer.indentChar(), '\t');
    EXPECT_EQ(writer.indentCount(), 1);
    EXPECT_EQ(documentText(writer), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                    "<root>\n\t<emptyText></emptyText>\n\t<nothing/>\n</root>\n");
    // The layout is applied when the text is made, not while elements are written, so one document
    // can be put out in all three layouts.
    writer.setPrettyPrint(false);
    EXPECT_EQ(documentText(writer), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
                                    "<root><emptyText></emptyText><nothing/></root>");
    writer.setPrettyPrint(true);
    // An indent count of zero takes away the indentation but keeps the line breaks.
    writer.setIndent(' ', 0);
    EXPECT_EQ(documentText(writer), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                    "<root>\n<emptyText></emptyText>\n<nothing/>\n</root>\n");
}

TEST(ArchiveXmlDoc, Comments)
{
    ArchiveXmlDoc writer(kWrite);
    writer.comment(u"a-b");
    EXPECT_NE(documentText(writer).find("<!--a-b-->"), std::string::npos);
    // XML has no escape inside a comment, so a text that could run into the comment marks has to
    // be refused. A single hyphen inside the text is fine, as "a-b" shows; one at either end or
    // two in a row is not.
    for (const char16_t* bad : {u"-ab", u"ab-", u"a--b"}) {
        try {
            writer.comment(bad);
            FAIL() << toUtf8(String(bad));
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.message(), u"Invalid comment: \"" + String(bad) + u"\"");
        }
    }
}

// An attribute written twice keeps one name and the last value.
TEST(ArchiveXmlDoc, NoDuplicateAttributes)
{
    ArchiveXmlDoc writer(kWrite);
    {
        ArchiveElementScope e(writer, L"e");
        int first = 1;
        int second = 2;
        int other = 3;
        // Written in the order x, y, x. The second x replaces the value 1 with 2 but keeps its
        // place before y, hence x="2" y="3" in the output.
        serializeAttribute(writer, L"x", first);
        serializeAttribute(writer, L"y", other);
        serializeAttribute(writer, L"x", second);
    }
    const std::string text = documentText(writer);
    EXPECT_NE(text.find("<e x=\"2\" y=\"3\"/>"), std::string::npos) << text;
    auto reader = reread(writer);
    ArchiveElementScope e(*reader, L"e");
    int x = 0;
    serializeAttribute(*reader, L"x", x);
    EXPECT_EQ(x, 2);
}

// Many attributes on one element keep their order, and one written again
// keeps its place with the new value.
TEST(ArchiveXmlDoc, ManyAttributesKeepTheirOrder)
{
    const int count = 1000;
    ArchiveXmlDoc writer(kWrite);
    {
        ArchiveElementScope e(writer, L"e");
        for (int i = 0; i < count; ++i) {
            int value = i;
            serializeAttribute(writer, (L"a" + std::to_wstring(i)).c_str(), value);
        }
        // Rewrites an attribute from the middle of the list, after all the others exist. It must
        // stay between a9 and a11.
        int again = -5;
        serializeAttribute(writer, L"a10", again);
    }
    std::string expected = "<e";
    for (int i = 0; i < count; ++i)
        expected += " a" + std::to_string(i) + "=\"" + std::to_string(i == 10 ? -5 : i) + "\"";
    expected += "/>";
    const std::string text = documentText(writer);
    // Prints just the first 200 characters on failure, as the whole element holds a thousand
    // attributes.
    EXPECT_NE(text.find(expected), std::string::npos) << text.substr(0, 200);

    auto reader = reread(writer);
    ArchiveElementScope e(*reader, L"e");
    for (const int i : {0, 10, 500, count - 1}) {
        int value = -1;
        serializeAttribute(*reader, (L"a" + std::to_wstring(i)).c_str(), value);
        EXPECT_EQ(value, i == 10 ? -5 : i);
    }
    // The name a1000 was never written, but a100 was: a lookup that compared only the shorter
    // length would wrongly find it.
    EXPECT_FALSE(reader->hasAttribute(L"a1000"));
}

// Rewriting an attribute finds it again among many attributes of one element,
// after the writer moved to another element and back, and after the document
// was changed from outside.
TEST(ArchiveXmlDoc, RewrittenAttributesStayUnique)
{
    // Once with a handful of attributes and once with hundreds. Three is the least that works
    // here, because the checks below name a0, a1 and a2.
    for (const int many : {3, 300}) {
        SCOPED_TRACE(many);
        ArchiveXmlDoc writer(kWrite);
        {
            ArchiveElementScope e(writer, L"e");
            for (int round = 0; round < 2; ++round)
                for (int i = 0; i < many; ++i) {
                    // The second round writes every name again with 1000 added, so a2 goes from 2
                    // to 1002 and the old value must be gone from the text.
                    int v = round * 1000 + i;
                    serializeAttribute(writer, (L"a" + std::to_wstring(i)).c_str(), v);
                }
            {
                // A second element with an a0 of its own. What the writer remembers about e must
                // not lead it to the wrong element here, nor the other way round once d is closed.
                ArchiveElementScope d(writer, L"d");
                int v = 7;
                serializeAttribute(writer, L"a0", v);
            }
            int v = 2;
            serializeAttribute(writer, L"a0", v);

            // Renamed behind the writer's back: "y" now names that attribute.
            XmlNodeTable& doc = writer.document();
            // Changes the name directly in the node table, which the archive's own calls don't
            // see. From here on "y" must find the renamed attribute and set it to 3, while "a1"
            // has no match left and must become a new attribute with the value 4.
            doc.setNameUtf8(doc.findAttributeUtf8(writer.currentNode(), "a1"), "y");
            v = 3;
            serializeAttribute(writer, L"y", v);
            v = 4;
            serializeAttribute(writer, L"a1", v);
        }
        const std::string text = documentText(writer);
        EXPECT_NE(text.find("<d a0=\"7\"/>"), std::string::npos) << text;
        for (const char* expected : {" a0=\"2\"", " y=\"3\"", " a1=\"4\"", " a2=\"1002\""})
            EXPECT_NE(text.find(expected), std::string::npos) << expected;
        EXPECT_EQ(text.find(" a2=\"2\""), std::string::npos);

        auto reader = reread(writer);
        ArchiveElementScope e(*reader, L"e");
        const XmlNodeTable& doc = reader->document();
        size_t count = 0;
        // Node id 0 marks the end of the list, both for an element without attributes and after
        // the last one.
        for (XmlNodeId a = doc.firstAttribute(reader->currentNode()); a != 0; a = doc.nextSibling(a))
            ++count;
        // One more than were written in the loops: the renamed attribute stays as y and a1 was
        // added anew. A rewrite that missed an existing name would push the count higher.
        EXPECT_EQ(count, static_cast<size_t>(many) + 1);
    }
}

TEST(ArchiveXmlDoc, NamesAreCheckedBeforeAnythingIsWritten)
{
    // A name may not begin with a digit, hold a blank or be empty. The refusal must come before an
    // element is opened: otherwise the valid element written next would end up inside a half-made
    // one and not be found at the top level.
    ArchiveXmlDoc writer(kWrite);
    int v = 1;
    EXPECT_THROW(serializeElement(writer, L"1abc", v), ArchiveException);
    EXPECT_THROW(serializeElement(writer, L"a b", v), ArchiveException);
    EXPECT_THROW(serializeAttribute(writer, L"", v), ArchiveException);
    // Letters outside ASCII are allowed in names, so the check can't be limited to A to Z.
    serializeElement(writer, L"gr\u00f6\u00dfe", v);
    auto reader = reread(writer);
    int back = 0;
    EXPECT_TRUE(serializeElement(*reader, L"gr\u00f6\u00dfe", back));
    EXPECT_EQ(back, 1);
    EXPECT_FALSE(reader->hasElement(L"1abc"));
}

// Names short and long, ASCII or not, are written and found as given: names
// that differ only past the first few dozen characters stay apart.
TEST(ArchiveXmlDoc, NamesOfEveryLengthRoundTrip)
{
    // Seven names: five that are the same letter repeated, so each is the beginning of the longer
    // ones, and two with a letter outside ASCII, one long and one short.
    std::vector<std::wstring> names;
    for (const size_t length : {1, 47, 48, 49, 120})
        names.push_back(std::wstring(length, L'n'));
    names.push_back(std::wstring(60, L'x') + L"\u00e9");
    names.push_back(L"y\u00e9");
    ArchiveXmlDoc writer(kWrite);
    {
        ArchiveElementScope root(writer, L"r");
        int n = 0;
        for (const std::wstring& name : names) {
            int element = ++n;
            // Elements count from 1 and attributes from 101 under the same names, so a mix-up
            // between the two kinds, or between two lengths, shows in the value that comes back.
            int attribute = 100 + n;
            serializeElement(writer, name.c_str(), element);
            serializeAttribute(writer, name.c_str(), attribute);
        }
    }
    const std::string text = documentText(writer);
    for (const std::wstring& name : names)
        EXPECT_NE(text.find("<" + toUtf8(fromStdWString(name)) + ">"), std::string::npos) << text;
    auto reader = reread(writer);
    ArchiveElementScope root(*reader, L"r");
    ASSERT_TRUE(root);
    int n = 0;
    for (const std::wstring& name : names) {
        ++n;
        int element = 0;
        int attribute = 0;
        EXPECT_TRUE(serializeElement(*reader, name.c_str(), element));
        EXPECT_TRUE(serializeAttribute(*reader, name.c_str(), attribute));
        EXPECT_EQ(element, n);
        EXPECT_EQ(attribute, 100 + n);
    }
    // Fifty letters lie between the written lengths 49 and 120, so a lookup that matched just the
    // beginning of a name would report it.
    EXPECT_FALSE(reader->hasElement(std::wstring(50, L'n').c_str()));
}

TEST(ArchiveXmlDoc, OlderFilesStillRead)
{
    // The constructor with a path and kRead loads the file at once; nothing has to be parsed by
    // hand.
    ArchiveXmlDoc reader(String((kData / "settings-older.xml").string()), kRead);
    ASSERT_TRUE(reader.beginElement(L"settings"));
    int version = 0;
    String name;
    serializeAttribute(reader, L"version", version);
    serializeAttribute(reader, L"name", name);
    EXPECT_EQ(version, 3);
    // Both blanks survive, although XML tools often fold them: this attribute's text is taken as
    // it stands.
    EXPECT_EQ(name, u"Main  window");
    {
        ArchiveElementScope window(reader, L"window");
        ASSERT_TRUE(window);
        int x = 0, y = 0;
        // The targets start from values other than those expected. tiny starts at 1 because the
        // file must give 0.0, and a read that did nothing would otherwise go unnoticed.
        double scale = 0, tiny = 1, ratio = 0;
        bool visible = false, flag = false;
        String title;
        serializeElement(reader, L"x", x);
        serializeElement(reader, L"y", y);
        serializeElement(reader, L"scale", scale);
        serializeElement(reader, L"tiny", tiny);
        serializeElement(reader, L"ratio", ratio);
        serializeElement(reader, L"visible", visible);
        serializeElement(reader, L"title", title);
        serializeElement(reader, L"flag", flag);
        EXPECT_EQ(x, 31);
        EXPECT_EQ(y, -12);
        EXPECT_EQ(scale, 0.1);
        EXPECT_EQ(tiny, 0.0);
        EXPECT_EQ(ratio, 1.0);
        EXPECT_TRUE(visible);
        EXPECT_TRUE(flag);
        EXPECT_EQ(title, u"Caf\u00e9 & bar\nline two");
    }
    // The least a type needs for serializeVector: a serialize member and a default value. The
    // vector starts empty, and its length comes from the entries found in the grid element.
    struct Col {
        int col = 0;
        void serialize(Archive& ar) { serializeElement(ar, L"col", col); }
    };
    std::vector<Col> grid;
    ArchiveElementScope g(reader, L"grid");
    serializeVector(reader, grid);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[1].col, 2);
}

// A settings file edited by hand in a Windows-1252 editor: no byte-order
// mark, the program's UTF-8 declaration, and bytes that are not UTF-8. It is
// read as Windows-1252, the code page files without a mark are taken in.
TEST(ArchiveXmlDoc, HandEditedWindows1252FileIsReadAsItsBytesSay)
{
    // The en dash and the euro sign decide between Windows-1252 and Latin-1: they are the bytes
    // 0x96 and 0x80 in the first and control characters in the second. The text also holds an
    // ampersand, so decoding and unescaping are checked together.
    const String path = String((kData / "hand-edited-latin1.xml").string());
    ArchiveXmlDoc reader(path, kRead);
    ArchiveElementScope settings(reader, L"settings");
    ASSERT_TRUE(settings);
    String unit, note, max;
    EXPECT_TRUE(serializeElement(reader, L"unit", unit));
    EXPECT_TRUE(serializeElement(reader, L"note", note));
    {
        // The limit element holds its text in an attribute, so the code page applies there as well
        // as in element texts.
        ArchiveElementScope limit(reader, L"limit");
        serializeAttribute(reader, L"max", max);
    }
    EXPECT_EQ(unit, u"\u00b0C");
    EXPECT_EQ(note, u"\u00d6l & Wasser \u2013 5 \u20ac");
    EXPECT_EQ(max, u"120 \u00b0C");

    // The DOM reads the same file the same way.
    Dom dom;
    ASSERT_TRUE(dom.readFile(path).success);
    const DomElement* unitElement = dom.root().findElement(u"settings/unit");
    ASSERT_NE(unitElement, nullptr);
    ASSERT_NE(unitElement->firstChild(), nullptr);
    EXPECT_EQ(unitElement->firstChild()->asText()->text(), u"\u00b0C");
}

TEST(ArchiveXmlDoc, DamagedAndForeignFilesAreReportedWithFileLineAndColumn)
{
    // A file that can't be read or has an unsupported encoding fails before any parsing, so there
    // is no position to give. A file that is cut short or isn't XML at all fails in the parser and
    // carries one.
    struct Case {
        const char* file;
        const char16_t* contains;
        bool hasPosition;
    } cases[] = {
        {"utf16-bom.xml", u"Unsupported character encoding in file \"", false},
        {"does-not-exist.xml", u"", false},
        {"truncated.xml", u"", true},
        {"foreign.png.xml", u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const String path = String((kData / c.file).string());
        try {
            ArchiveXmlDoc reader(path, kRead);
            FAIL() << "loaded";
        } catch (const ArchiveCorruptedException& e) {
            const String& message = e.message();
            // rfind with a start of 0 can match at the beginning alone, so this asks whether the
            // message starts with the text without searching the rest.
            EXPECT_EQ(message.rfind(u"Corrupted XML Archive:\n\n\"" + path + u"\"\n\n", 0), 0u);
            EXPECT_NE(message.find(c.contains), String::npos);
            EXPECT_EQ(e.fileName(), path);
            // Every message ends with a position. Lines count from 1, so "line: 0" tells a reader
            // that no place in the file is meant.
            const String tail = u"\n\nline: " + String::number(e.line()) + u", col: " + String::number(e.column());
            EXPECT_TRUE(endsWith(message, tail)) << toUtf8(message);
            if (c.hasPosition)
                EXPECT_GT(e.line(), 0);
            else
                EXPECT_EQ(e.line(), 0);
        }
    }
}

// References are checked when a value is read: one that does not read is
// the document's fault all the same, the corrupted-archive error placed
// where the reference stands (line from 1, column in bytes from 0), whether
// the value is read or copied. Damaged documents of the W3C suite, and a
// settings file holding a control character's reference.
TEST(ArchiveXmlDoc, ABadReferenceIsACorruptedArchiveAtItsLine)
{
    // The elements are the path to go down, in order. With an attribute named, the bad reference
    // is in that attribute's value; with a null pointer it is in the text of the last element.
    struct Case {
        const char* file;
        std::vector<const wchar_t*> elements;
        const wchar_t* attribute;
        int32_t line;
        int32_t column;
    };
    // Columns count bytes from 0, so a reference straight after "<doc>" at the start of a line
    // stands at column 5, the tag taking bytes 0 to 4.
    const Case cases[] = {
        {"xmlconf/xmltest-not-wf-sa-009.xml", {L"doc"}, nullptr, 1, 5},
        {"xmlconf/xmltest-not-wf-sa-022.xml", {L"doc"}, L"a1", 1, 9},
        {"xmlconf/ibm66n12.xml", {L"root"}, L"att", 7, 49},
        {"xmlconf/ibm68n02.xml", {L"root"}, L"att", 7, 11},
        {"user_settings_control_reference.xml", {L"user_settings", L"general", L"driver"}, nullptr, 5, 11},
    };
    for (const Case& c : cases) {
        const String path = String((kData / c.file).string());
        const String expected = u"Corrupted XML Archive:\n\n\"" + path + u"\"\n\nFailed to unescape token\n\nline: " +
                                String::number(c.line) + u", col: " + String::number(c.column);
        // Runs one way of reading on a new archive. The constructor stands outside the try block
        // on purpose: the file must load without an error, and the exception has to come from the
        // read itself.
        const auto check = [&](const char* how, const std::function<void(ArchiveXmlDoc&)>& read) {
            SCOPED_TRACE(std::string(c.file) + " " + how);
            ArchiveXmlDoc reader(path, kRead);
            try {
                read(reader);
                ADD_FAILURE() << "read";
            } catch (const ArchiveCorruptedException& e) {
                EXPECT_EQ(toUtf8(e.message()), toUtf8(expected));
                EXPECT_EQ(e.fileName(), path);
                EXPECT_EQ(e.line(), c.line);
                EXPECT_EQ(e.column(), c.column);
            }
        };
        // An assertion that fails in here leaves just this lambda, and the ADD_FAILURE after the
        // call then marks the case as well.
        check("read", [&](ArchiveXmlDoc& reader) {
            for (const wchar_t* element : c.elements) {
                ASSERT_TRUE(reader.beginElement(element));
            }
            if (c.attribute != nullptr) {
                ASSERT_TRUE(reader.beginAttribute(c.attribute));
            }
            String value;
            reader.readString(value);
        });
        // Copying goes through the whole document without being told where the bad reference is,
        // and must report the same place as the direct read.
        check("copied", [](ArchiveXmlDoc& reader) {
            ArchiveXml target(kWrite);
            reader.copyTo(target);
        });
    }
}

// A parse that fails keeps the document the archive had.
TEST(ArchiveXmlDoc, FailedParseAppliesNothing)
{
    ArchiveXmlDoc reader(kRead);
    reader.parse("<a>1</a>");
    // The first element of this text is complete and says 2, and the fault comes later at the
    // unclosed b. The old value 1 read below shows that nothing of the new text was taken over on
    // the way.
    EXPECT_THROW(reader.parse("<a>2</a><b>"), ArchiveCorruptedException);
    // The length is given because the first byte is a NUL; as a plain C string the text would be
    // empty.
    EXPECT_THROW(reader.parse(std::string_view("\0\1\2", 3)), ArchiveCorruptedException);
    int a = 0;
    EXPECT_TRUE(serializeElement(reader, L"a", a));
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(reader.hasElement(L"b"));
}

TEST(ArchiveXmlDoc, SaveAndLoadThroughAFile)
{
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("settings.xml");
    {
        // The block closes the stream, so the old content is on disk before the archive is opened
        // on the same path.
        std::ofstream old(toUtf8(path));
        old << "previous";
    }
    ::chmod(toUtf8(path).c_str(), 0640);
    std::vector<String> warnings;
    {
        // The archive saves when it is destroyed at the end of this block. A failure there can't
        // be thrown, so it is collected through the signal, and the warnings vector is declared
        // outside to outlive the writer.
        ArchiveXmlDoc writer(path, kWrite);
        writer.warningSignal.connect([&](const String& text) { warnings.push_back(text); });
        String text = u"caf\u00e9\nline";
        serializeElement(writer, L"text", text);
        // Nothing reaches the disk before the flush.
        EXPECT_EQ(readFile(path), "previous");
    }
    EXPECT_TRUE(warnings.empty());
    struct stat st {};
    ASSERT_EQ(::stat(toUtf8(path).c_str(), &st), 0);
    // Masks off the file type and compares the permission bits. The save puts a new file in place
    // of the old one, so the mode set before has to be carried over to it.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ArchiveXmlDoc reader(path, kRead);
    String text;
    serializeElement(reader, L"text", text);
    EXPECT_EQ(text, u"caf\u00e9\nline");
    // Only the file is left in the folder: the temporary one went by rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir()), fs::directory_iterator()), 1);
}

// Saving through a link replaces the file it points to and keeps the link.
TEST(ArchiveXmlDoc, SaveThroughALink)
{
    test::TempDir folder("zarn-archivexml");
    const String real = folder.at("real.xml");
    const String link = folder.at("link.xml");
    {
        std::ofstream old(toUtf8(real));
        old << "previous";
    }
    fs::create_symlink(toUtf8(real), toUtf8(link));
    {
        // Opened through the link, while the check below reads the real file: the text must have
        // gone to the target, and the link must still be one. A plain rename onto the link's path
        // would have replaced the link itself.
        ArchiveXmlDoc writer(link, kWrite);
        int v = 7;
        serializeElement(writer, L"v", v);
        writer.flushToFile();
    }
    EXPECT_TRUE(fs::is_symlink(toUtf8(link)));
    ArchiveXmlDoc reader(real, kRead);
    int v = 0;
    EXPECT_TRUE(serializeElement(reader, L"v", v));
    EXPECT_EQ(v, 7);
}

// A save that fails is reported and leaves what was there.
TEST(ArchiveXmlDoc, FailedSaveIsReportedAndKeepsThePreviousFile)
{
    test::TempDir folder("zarn-archivexml");
    // A folder stands where the file should go: the rename must not replace it.
    const String blocked = folder.at("blocked.xml");
    fs::create_directories(toUtf8(blocked));
    {
        std::ofstream inside((fs::path(toUtf8(blocked)) / "keep.txt").string());
        inside << "kept";
    }
    std::vector<String> blockedWarnings;
    {
        // Saves twice in this block: once by hand, where the error is thrown, and once when the
        // writer is destroyed.
        ArchiveXmlDoc writer(blocked, kWrite);
        int v = 1;
        serializeElement(writer, L"v", v);
        try {
            writer.flushToFile();
            FAIL() << "saved over a folder";
        } catch (const ArchiveException& e) {
            // Checks how the message begins and leaves open what reason follows.
            EXPECT_EQ(e.message().rfind(u"Failed to write to \"" + blocked + u"\"", 0), 0u);
        }
        // Connected after the first failure, so the single warning counted below is the
        // destructor's.
        writer.warningSignal.connect([&](const String& text) { blockedWarnings.push_back(text); });
        // The destructor tries again, reports through the signal and does not throw.
    }
    EXPECT_EQ(blockedWarnings.size(), 1u);
    EXPECT_TRUE(fs::is_directory(toUtf8(blocked)));
    EXPECT_EQ(readFile(String((fs::path(toUtf8(blocked)) / "keep.txt").string())), "kept");
    // The blocked folder is the sole entry, so the temporary file of each failed attempt was
    // removed again.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir()), fs::directory_iterator()), 1);

    // A missing folder fails the same way.
    ArchiveXmlDoc writer(folder.at("no/such/folder/x.xml"), kWrite);
    EXPECT_THROW(writer.flushToFile(), ArchiveException);
    std::vector<String> warnings;
    {
        // Held by pointer so that reset() runs the destructor at this point, inside the check, and
        // the warning can be looked at afterwards.
        auto doomed = std::make_unique<ArchiveXmlDoc>(folder.at("no/such/folder/y.xml"), kWrite);
        doomed->warningSignal.connect([&](const String& text) { warnings.push_back(text); });
        EXPECT_NO_THROW(doomed.reset());
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(u"Failed to write to"), String::npos);
}

// A destructor cannot throw: every exception swallowed while the archive saves
// on closing leaves a line in the log, whatever its type.
TEST(ArchiveXmlDoc, ExceptionsSwallowedWhenClosingAreLogged)
{
    // Two things go wrong while this archive closes: the save fails because the folder doesn't
    // exist, and the listener told about it throws in turn. The log must hold the path, the save
    // error and the listener's own text.
    test::TempDir folder("zarn-archivexml");
    test::ScopedMemoryLogger log;
    {
        auto doomed = std::make_unique<ArchiveXmlDoc>(folder.at("no/such/folder/z.xml"), kWrite);
        int v = 1;
        serializeElement(*doomed, L"v", v);
        doomed->warningSignal.connect([](const String&) { throw std::runtime_error("listener failed"); });
        EXPECT_NO_THROW(doomed.reset());
    }
    // Taken after the archive is gone, since the lines are written by its destructor.
    const std::vector<std::string> lines = log.lines();
    // Looks for the text anywhere in any line, so the order and the layout of the log are left
    // open.
    auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("z.xml")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(logged("Failed to write to")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(logged("listener failed")) << ::testing::PrintToString(lines);
}

TEST(ArchiveXmlDoc, MementosKeepTheirPlace)
{
    ArchiveXmlDoc reader(kRead);
    reader.parse("<a><x>1</x><x>2</x></a><b/>");
    ASSERT_TRUE(reader.beginElement(L"a"));
    // Taken while the reader stands in a, and used after the reader has gone on to b: the memento
    // reads from its own place. A count of 1 means that the caller is its sole owner.
    RCPtr<ArchiveMemento> memento = reader.createMemento();
    ASSERT_TRUE(memento);
    EXPECT_EQ(memento->referenceCount(), 1);
    reader.endElement();
    EXPECT_TRUE(reader.beginElement(L"b"));
    reader.endElement();

    int x = 0;
    EXPECT_TRUE(serializeElement(*memento, L"x", x));
    EXPECT_EQ(x, 1);
    // The clone starts from where the memento stands, after the first x, so its first read gives
    // 2. The memento then reads 2 as well, because the clone's step did not move it, and its next
    // read finds no third x.
    RCPtr<ArchiveMemento> copy = memento->clone();
    EXPECT_TRUE(serializeElement(*copy, L"x", x));
    EXPECT_EQ(x, 2);
    // The clone moved on its own; the memento is still after the first x.
    EXPECT_TRUE(serializeElement(*memento, L"x", x));
    EXPECT_EQ(x, 2);
    EXPECT_FALSE(serializeElement(*memento, L"x", x));
    EXPECT_EQ(memento->elementName(), u"a");
    EXPECT_NE(toUtf8(memento->toString()).find("<x>2</x>"), std::string::npos);
}

namespace {

// Records the calls an archive receives.
class XmlDocRecordingArchive : public Archive {
public:
    // Claims to be a writing text archive, so copyTo can drive it like a real target. The
    // overrides answer true to every begin, which lets each part be written, and note the call as
    // a short string that a test can compare as a list.
    XmlDocRecordingArchive() : Archive(archiveflags::kWrite | archiveflags::kText) {}
    std::vector<std::string> calls;

    void writeString(const String& value) override { calls.push_back("text:" + toUtf8(value)); }
    void comment(const String& text) override { calls.push_back("comment:" + toUtf8(text)); }
    bool isStructured() const override { return true; }
    bool beginElement(const wchar_t* name) override
    {
        calls.push_back("begin:" + toUtf8(fromStdWString(name)));
        return true;
    }
    void endElement() override { calls.push_back("end"); }
    bool beginCData() override
    {
        calls.push_back("cdata");
        return true;
    }
    void endCData() override { calls.push_back("endcdata"); }
    bool beginAttribute(const wchar_t* name) override
    {
        calls.push_back("attr:" + toUtf8(fromStdWString(name)));
        return true;
    }
    void endAttribute() override { calls.push_back("endattr"); }
};

} // namespace

TEST(ArchiveXmlDoc, CopyToReplaysOrCopiesTheSubtree)
{
    ArchiveXmlDoc source(kRead);
    source.parse("<s p=\"1\" q=\"2\"><e a=\"x\">t</e><!--c--><![CDATA[d]]></s>");
    ASSERT_TRUE(source.beginElement(L"s"));

    // The list shows the order copyTo keeps: attributes first, then children as they stand in the
    // document, each begin followed by its own end. There is no "begin:s", because the contents of
    // the current element are copied and not the element itself.
    XmlDocRecordingArchive recording;
    source.copyTo(recording);
    EXPECT_EQ(recording.calls,
              (std::vector<std::string>{"attr:p", "text:1", "endattr", "attr:q", "text:2", "endattr", "begin:e",
                                        "attr:a", "text:x", "endattr", "text:t", "end", "comment:c", "cdata",
                                        "text:d", "endcdata"}));

    ArchiveXmlDoc target(kWrite);
    {
        // The target picks its own name for the element, here "copy", and receives the attributes
        // and children of s inside it.
        ArchiveElementScope copyHere(target, L"copy");
        source.copyTo(target);
    }
    EXPECT_NE(documentText(target).find("<copy p=\"1\" q=\"2\">\n\t<e a=\"x\">t</e>\n\t<!--c-->\n\t<![CDATA[d]]>\n</copy>"),
              std::string::npos)
        << documentText(target);

    // Into its own document: the copy is taken as it stood, and does not
    // chase the nodes it makes.
    ArchiveXmlDoc self(kWrite);
    {
        ArchiveElementScope a(self, L"a");
        int v = 1;
        serializeElement(self, L"v", v);
        // Placed on a, which holds v by then. When the copy starts, inner exists too and is still
        // empty, so inner receives v and an empty inner. Without that fixed view, the copy would
        // keep finding the nodes it had just made inside inner.
        RCPtr<ArchiveMemento> here = self.createMemento();
        ArchiveElementScope inner(self, L"inner");
        here->copyTo(self);
    }
    EXPECT_NE(documentText(self).find("<inner>\n\t\t<v>1</v>\n\t\t<inner/>\n\t</inner>"), std::string::npos) << documentText(self);
}

TEST(ArchiveXmlDoc, ChildrenOfAnyKind)
{
    ArchiveXmlDoc reader(kRead);
    reader.parse("<r><a>1</a>text<!--note--><b/></r>");
    ASSERT_TRUE(reader.beginElement(L"r"));
    std::vector<std::string> seen;
    // Visits nodes of every kind. Each one entered is left with endElement before the next is
    // asked for.
    for (bool ok = reader.enterFirstChild(); ok; ok = reader.enterNextChild()) {
        String value;
        reader.readString(value);
        // Text and comment nodes have no name, so they appear as "=text" and "=note", while b has
        // a name and an empty value.
        seen.push_back(toUtf8(reader.elementName()) + "=" + toUtf8(value));
        reader.endElement();
    }
    // Matches the last enterNextChild, which found nothing but still counts as a level, as a
    // failed beginElement does.
    reader.endElement();
    EXPECT_EQ(seen, (std::vector<std::string>{"a=1", "=text", "=note", "b="}));
    EXPECT_EQ(reader.elementName(), u"r");
}

TEST(ArchiveXmlDoc, CDataAndBase64)
{
    // The length is given because the first byte is a NUL and would end a plain C string. The
    // bytes also hold "]]>" and one that isn't valid UTF-8, so they can go into XML only in an
    // encoded form.
    const std::string payload("\x00\x01\xff]]>binary", 11);
    ArchiveXmlDoc writer(kWrite);
    {
        ArchiveElementScope e(writer, L"data");
        ASSERT_TRUE(writer.beginCData());
        // Base64 uses neither brackets nor angle signs, so this text can't end the CDATA section
        // early.
        writer.writeUtf8(base64Encode(payload));
        writer.endCData();
    }
    // Holds the CDATA end mark twice. The writer has to break the text over several sections, and
    // the read must give back one text without a seam.
    String text = u"a]]>b]]>c";
    serializeCData(writer, L"split", text);
    std::string b64 = base64Encode(payload);
    serializeElement(writer, L"plain", b64);

    auto reader = reread(writer);
    {
        ArchiveElementScope e(*reader, L"data");
        ASSERT_TRUE(reader->beginCData());
        TStdStringStream out;
        reader->readBase64(out);
        reader->endCData();
        EXPECT_EQ(out.str(), payload);
    }
    String back;
    serializeCData(*reader, L"split", back);
    EXPECT_EQ(back, text);
    {
        ArchiveElementScope e(*reader, L"plain");
        // Outside CDATA the Base64 text is an ordinary text node. It is entered as a child, read,
        // and left with endElement before the scope closes "plain".
        ASSERT_TRUE(reader->enterFirstChild());
        TStdStringStream out;
        reader->readBase64(out);
        reader->endElement();
        EXPECT_EQ(out.str(), payload);
    }
}

TEST(ArchiveXmlDoc, SequenceLayout)
{
    // Throws after its value has been read, so an item can fail with part of its data already in
    // place.
    struct Item {
        int v = 0;
        void serialize(Archive& ar)
        {
            serializeElement(ar, L"v", v);
            if (v < 0)
                throw ArchiveException(String(u"bad item"));
        }
    };
    ArchiveXmlDoc writer(kWrite);
    // An empty vector writes nothing inside its element, not even a count, so the element closes
    // itself.
    std::vector<Item> none;
    {
        ArchiveElementScope e(writer, L"none");
        serializeVector(writer, none);
    }
    EXPECT_NE(documentText(writer).find("<none/>"), std::string::npos);

    ArchiveXmlDoc reader(kRead);
    // The length attribute says 5, but three items follow, with a foreign element among them. The
    // result must have three entries: the items found decide, and other names are passed over.
    reader.parse("<list length=\"5\"><item><v>1</v></item><item><v>2</v></item><other/><item><v>3</v></item>"
                 "</list><bad><item><v>4</v></item><item><v>-1</v></item></bad>");
    // Starts with one item, to show that loading replaces the old contents and doesn't add to
    // them.
    std::vector<Item> items = {Item{9}};
    {
        ArchiveElementScope e(reader, L"list");
        serializeVector(reader, items);
    }
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].v, 3);
    {
        ArchiveElementScope e(reader, L"bad");
        // The second item reads -1 and throws. The vector is left with the 4 that was read
        // completely, without the failed item and without the three from the list before.
        EXPECT_THROW(serializeVector(reader, items), ArchiveException);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].v, 4);
    }
    // The unwinding closed every element it had opened.
    EXPECT_TRUE(reader.hasElement(L"list"));
}

namespace {
enum class SortMode { None = 0, Ascending = 1, Descending = 2 };
// The two directions serializeEnumAttribute needs: name gives the text to write, value turns a
// text back. They must agree, so that value(name(m)) is m for each of the three modes.
struct SortModeNames {
    String name(SortMode m) const
    {
        switch (m) {
        case SortMode::None: return u"None";
        case SortMode::Ascending: return u"Ascending";
        case SortMode::Descending: return u"Descending";
        }
        // Reached for a number outside the enumeration, which a cast can produce.
        return {};
    }
    SortMode value(const String& text) const
    {
        // Compares in lower case, so "Descending" as written and "descending" typed by hand give
        // the same mode.
        const String lower = toLower(text);
        if (lower == u"ascending")
            return SortMode::Ascending;
        if (lower == u"descending")
            return SortMode::Descending;
        // Also the answer for a text it doesn't know, so a misspelt mode turns into None without
        // an error.
        return SortMode::None;
    }
};
} // namespace

TEST(ArchiveXmlDoc, EnumerationAttributesAndStringMaps)
{
    ArchiveXmlDoc writer(kWrite);
    // The second value holds a line break, which must come back as one.
    std::map<String, String> map = {{u"k", u"v"}, {u"line", u"a\nb"}};
    {
        ArchiveElementScope e(writer, L"grid");
        SortMode mode = SortMode::Descending;
        ArchiveXmlDoc::serializeEnumAttribute(writer, L"sortmode", mode, SortModeNames{});
        ArchiveXmlDoc::serializeStringMap(writer, map);
    }
    EXPECT_NE(documentText(writer).find("<grid sortmode=\"Descending\">"), std::string::npos);
    auto reader = reread(writer);
    ArchiveElementScope e(*reader, L"grid");
    SortMode mode = SortMode::None;
    EXPECT_TRUE(ArchiveXmlDoc::serializeEnumAttribute(*reader, L"sortmode", mode, SortModeNames{}));
    EXPECT_EQ(mode, SortMode::Descending);
    // The name "mode" is not in the document. The call returns false, and the next check makes
    // sure that the failed lookup hasn't left the reader inside an attribute.
    EXPECT_FALSE(ArchiveXmlDoc::serializeEnumAttribute(*reader, L"mode", mode, SortModeNames{}));
    EXPECT_FALSE(reader->inAttribute());
    std::map<String, String> back;
    ArchiveXmlDoc::serializeStringMap(*reader, back);
    EXPECT_EQ(back, map);
}

// A text reads back exactly as it stands in the file, line breaks and tabs
// included, whether or not it holds a reference; through the DOM as well.
TEST(ArchiveXmlDoc, TextsReadBackExactlyAsWritten)
{
    struct Case {
        const char* xml;
        const char16_t* text;
    };
    const Case cases[] = {
        {"line1\nline2 &amp; more\n\tindented", u"line1\nline2 & more\n\tindented"},
        {"line1\nline2 and more\n\tindented", u"line1\nline2 and more\n\tindented"},
        {"  x   y &amp; z  ", u"  x   y & z  "},
        {"  x   y  ", u"  x   y  "},
        {" x&#x20;&#xA;", u" x \n"},
        {"&lt;a&gt;\n\t&lt;/a&gt;\n", u"<a>\n\t</a>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::string xml = std::string("<r><t>") + c.xml + "</t></r>";
        // Trimming makes no difference to these texts: it concerns text made of nothing but
        // whitespace, and each row holds something else as well.
        for (const bool trim : {true, false}) {
            ArchiveXmlDoc reader(kRead);
            reader.parse(xml);
            reader.setTrimWhitespace(trim);
            ArchiveElementScope r(reader, L"r");
            String text;
            ASSERT_TRUE(serializeElement(reader, L"t", text));
            EXPECT_EQ(text, c.text) << "trim " << trim;
        }
        Dom dom;
        ASSERT_TRUE(dom.readXml(fromUtf8(std::string_view(xml))).success);
        const DomElement* t = dom.root().findElement(u"r/t");
        ASSERT_NE(t, nullptr);
        // Checked step by step, as the last line goes through the child and its text node without
        // testing either.
        ASSERT_NE(t->firstChild(), nullptr);
        ASSERT_NE(t->firstChild()->asText(), nullptr);
        EXPECT_EQ(t->firstChild()->asText()->text(), c.text);
    }

    // Whitespace alone between tags is layout: empty unless whitespace is kept.
    ArchiveXmlDoc layout(kRead);
    layout.parse("<a>\n\t</a>");
    String a = u"unset";
    serializeElement(layout, L"a", a);
    EXPECT_EQ(a, u"");
    ArchiveXmlDoc kept(kRead);
    kept.parse("<a>\n\t</a>");
    kept.setTrimWhitespace(false);
    serializeElement(kept, L"a", a);
    EXPECT_EQ(a, u"\n\t");
}

// Attribute values that hold references keep the whitespace folding XML gives them.
TEST(ArchiveXmlDoc, EscapedAttributeValuesFoldWhitespace)
{
    // Two values with the same blanks; just v holds a reference. With trimming on, v loses its
    // outer blanks and each inner run becomes one, giving "x y & z", while w comes back untouched.
    const char* text = "<a v=\"  x   y &amp; z  \" w=\"  x   y  \"/>";
    ArchiveXmlDoc trimmed(kRead);
    trimmed.parse(text);
    ArchiveElementScope a(trimmed, L"a");
    String v, w;
    serializeAttribute(trimmed, L"v", v);
    serializeAttribute(trimmed, L"w", w);
    EXPECT_EQ(v, u"x y & z");
    EXPECT_EQ(w, u"  x   y  ");
    // Changes the setting after the value has been read once. The second read of the same
    // attribute gives the raw blanks, so folding happens at each read and not while parsing.
    trimmed.setTrimWhitespace(false);
    EXPECT_FALSE(trimmed.trimWhitespace());
    serializeAttribute(trimmed, L"v", v);
    EXPECT_EQ(v, u"  x   y & z  ");
}

namespace {

// One serialise function for both directions, through the archive's own call.
struct DocSettings {
    uint64_t id = 0;
    uint64_t mask = 0;
    uint64_t mode = 0;
    uint32_t count = 0;
    uint16_t port = 0;
    uint8_t level = 0;
    bool enabled = false;
    double ratio = 0;
    std::string label;

    void serialize(ArchiveXmlDoc& ar)
    {
        ArchiveElementScope root(ar, L"settings");
        // Opens the named element and hands the value on, with a base if one is given. The same
        // base therefore applies to writing and reading. An element missing from the document
        // fails the test on scope, and the member keeps its default.
        auto element = [&ar](const wchar_t* name, auto& value, auto... args) {
            ArchiveElementScope scope(ar, name);
            if (scope)
                ar.serialize(value, args...);
        };
        element(L"id", id);
        element(L"mask", mask, 16);
        // In base 2 the value 5 is written as "101" with no prefix, unlike base 16, which puts
        // "0x" in front. Read without its base the text would mean one hundred and one, so the 2
        // is part of the format.
        element(L"mode", mode, 2);
        element(L"count", count);
        element(L"port", port);
        element(L"level", level);
        element(L"enabled", enabled);
        element(L"ratio", ratio);
        element(L"label", label);
    }
};

} // namespace

TEST(ArchiveXmlDoc, OneCallSavesAndLoads)
{
    // The values follow the order in which the members are declared. The id is the largest 64-bit
    // number, count lies above the signed 32-bit range, and 1234567.125 is exact in binary, so
    // plain equality is enough for the ratio.
    DocSettings saved{0xFFFFFFFFFFFFFFFFull, 0xDEADBEEF12345678ull, 5, 4000000000u, 65535, 200, true, 1234567.125,
                   "\xc3\xa9t\xc3\xa9"};
    ArchiveXmlDoc writer(kWrite);
    saved.serialize(writer);
    const std::string text = documentText(writer);
    EXPECT_NE(text.find("<mask>0xdeadbeef12345678</mask>"), std::string::npos) << text;
    EXPECT_NE(text.find("<mode>101</mode>"), std::string::npos) << text;

    auto reader = reread(writer);
    DocSettings loaded;
    loaded.serialize(*reader);
    EXPECT_EQ(loaded.id, saved.id);
    EXPECT_EQ(loaded.mask, saved.mask);
    EXPECT_EQ(loaded.mode, saved.mode);
    EXPECT_EQ(loaded.count, saved.count);
    EXPECT_EQ(loaded.port, saved.port);
    EXPECT_EQ(loaded.level, saved.level);
    EXPECT_EQ(loaded.enabled, saved.enabled);
    EXPECT_EQ(loaded.ratio, saved.ratio);
    EXPECT_EQ(loaded.label, saved.label);
}

TEST(ArchiveXmlDoc, ParseNumberBases)
{
    ArchiveXmlDoc reader(kRead);
    reader.parse(std::string_view("<r><a>0x1F</a><b>0x1F</b><c>17</c><d>101</d><e>12</e><f/>"
                                  "<g>12</g><h>junk</h></r>"));
    ASSERT_TRUE(reader.enterElement(L"r"));
    // Base -1 works the base out from the notation; the other bases are taken as given. "17" in
    // base 8 is 8 + 7 = 15 and "101" in base 2 is 5. The 0x is also accepted when base 16 is
    // named. An empty element gives 0 and doesn't keep the 99, unlike serializeElement above.
    struct Case {
        const wchar_t* name;
        int base;
        unsigned long long expected;
    } cases[] = {{L"a", -1, 31}, {L"b", 16, 31}, {L"c", 8, 15}, {L"d", 2, 5}, {L"e", 10, 12}, {L"f", 10, 0}};
    for (const Case& c : cases) {
        ArchiveElementScope scope(reader, c.name);
        unsigned long long value = 99;
        reader.parseNumber(value, c.base);
        EXPECT_EQ(value, c.expected) << toUtf8(fromStdWString(c.name));
    }
    {
        ArchiveElementScope scope(reader, L"g");
        unsigned long long value = 99;
        try {
            // A base the reader doesn't know is refused before the target is touched, and the
            // message names both the base and the text.
            reader.parseNumber(value, 7);
            FAIL() << "no exception";
        } catch (const BadStringConversion& e) {
            EXPECT_EQ(e.message(), u"Unknown base (7) for conversion of \"12\"");
        }
        EXPECT_EQ(value, 99u);
    }
    ArchiveElementScope scope(reader, L"h");
    unsigned long long value = 99;
    EXPECT_THROW(reader.parseNumber(value, 10), BadStringConversion);
    EXPECT_EQ(value, 99u);
}

TEST(ArchiveXmlDoc, ParseNumberTakesEveryNotation)
{
    // Called without a base, parseNumber works the notation out. Hexadecimal is marked by "0x",
    // "$" or a trailing "h", so "1Fh" is 16 + 15 = 31, and binary by "0b" or "b". The messages
    // quote the text without its mark, hence "12" for "0b12". In rows with an error the expected
    // number isn't looked at.
    struct Case {
        const char* text;
        unsigned long long expected;
        const char16_t* error; // null: the text reads as expected
    } cases[] = {
        {"0x1F", 31, nullptr},
        {"$1F", 31, nullptr},
        {"1Fh", 31, nullptr},
        {"31", 31, nullptr},
        {"b101", 5, nullptr},
        {"0b101", 5, nullptr},
        {"0b101 1", 5, nullptr},
        {"", 0, nullptr},
        {"18446744073709551615", 18446744073709551615ull, nullptr},
        // 65 binary digits: the first 64 count.
        {"0b11111111111111111111111111111111111111111111111111111111111111110", 0xFFFFFFFFFFFFFFFFull, nullptr},
        {"0b12", 0, u"Converting: \"12\" to type: uint64"},
        {"x12", 0, u"Unknown base (0) for conversion of \"\""},
        {"18446744073709551616", 0, u"Converting: \"18446744073709551616\" to type: uint64"},
        // A negative number is no unsigned one: never wrapped round.
        {"-1", 0, u"Converting: \"-1\" to type: uint64"},
        {"-1Fh", 0, u"Converting: \"-1F\" to type: uint64"},
        // The stream reads the number at the start of the text.
        {"12z", 12, nullptr},
    };
    for (const Case& c : cases) {
        ArchiveXmlDoc reader(kRead);
        reader.parse(std::string("<r>") + c.text + "</r>");
        ArchiveElementScope scope(reader, L"r");
        // No row expects 99, so an unchanged target can be told from one that was read.
        unsigned long long value = 99;
        if (c.error == nullptr) {
            reader.parseNumber(value);
            EXPECT_EQ(value, c.expected) << c.text;
            continue;
        }
        try {
            reader.parseNumber(value);
            ADD_FAILURE() << c.text << " read as " << value;
        } catch (const BadStringConversion& e) {
            EXPECT_EQ(e.message(), String(c.error)) << c.text;
        }
        EXPECT_EQ(value, 99u) << c.text;
    }
}

TEST(ArchiveXmlDoc, SignedSixtyFourBitTextsTakeEveryNotation)
{
    const std::string ones63(63, '1');
    // The texts are std::string because two of them are built from runs of 63 digits. Those rows
    // hold 64 binary digits, of which 63 count: a one and 62 zeros give 2^62, and 63 ones give the
    // largest int64_t. The row with the zero-width space uses two literals side by side, since a
    // "1" straight after \x8B would be taken as part of the escape.
    struct Case {
        std::string text;
        int64_t expected;
        const char16_t* error; // null: the text reads as expected
    } cases[] = {
        {"0b101", 5, nullptr},
        {"b101", 5, nullptr},
        {"$1F", 31, nullptr},
        {"0x1f", 31, nullptr},
        {"1Fh", 31, nullptr},
        {"-42", -42, nullptr},
        {"42", 42, nullptr},
        {"", 0, nullptr},
        // White space, the zero-width space too, ends binary digits.
        {"0b101 ", 5, nullptr},
        {"0b101 1", 5, nullptr},
        {"0b101\xE2\x80\x8B" "1", 5, nullptr},
        // No binary digit after the prefix: decimal, ending at the "b".
        {"0b2", 0, nullptr},
        // 64 binary digits: the first 63 count.
        {"0b1" + std::string(63, '0'), int64_t(1) << 62, nullptr},
        {"0b" + ones63 + "1", std::numeric_limits<int64_t>::max(), nullptr},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min(), nullptr},
        {"0xZZ", 0, u"Converting: \"ZZ\" to type: int64"},
        {"9223372036854775808", 0, u"Converting: \"9223372036854775808\" to type: int64"},
        {"0b12", 0, u"Converting: \"12\" to type: int64"},
        {"abc", 0, u"Unknown base (0) for conversion of \"\""},
    };
    for (const Case& c : cases) {
        ArchiveXmlDoc reader(kRead);
        reader.parse("<r>" + c.text + "</r>");
        ArchiveElementScope scope(reader, L"r");
        int64_t value = 99;
        if (c.error == nullptr) {
            reader.readInt64(value);
            EXPECT_EQ(value, c.expected) << c.text;
            continue;
        }
        try {
            reader.readInt64(value);
            ADD_FAILURE() << c.text << " read as " << value;
        } catch (const BadStringConversion& e) {
            EXPECT_EQ(e.message(), String(c.error)) << c.text;
        }
        EXPECT_EQ(value, 99) << c.text;
    }
}

TEST(ArchiveXmlDoc, SignedSixtyFourBitValuesWriteDecimalAndReadBack)
{
    ArchiveXmlDoc writer(kWrite);
    writer.setPrettyPrint(false);
    {
        ArchiveElementScope root(writer, L"r");
        int64_t minusOne = -1;
        int64_t lowest = std::numeric_limits<int64_t>::min();
        {
            ArchiveElementScope scope(writer, L"a");
            // The general call picks the signed 64-bit form by the type of its argument, and the
            // next block calls writeInt64 by name. Both write plain decimal.
            writer.serialize(minusOne);
        }
        {
            ArchiveElementScope scope(writer, L"b");
            writer.writeInt64(lowest);
        }
        EXPECT_TRUE(ArchiveXmlDoc::serializeAttribute(writer, L"c", minusOne));
    }
    const std::string text = documentText(writer);
    EXPECT_NE(text.find("<a>-1</a>"), std::string::npos) << text;
    EXPECT_NE(text.find("<b>-9223372036854775808</b>"), std::string::npos) << text;
    EXPECT_NE(text.find("c=\"-1\""), std::string::npos) << text;

    ArchiveXmlDoc reader(kRead);
    // "$10" is hexadecimal for 16: attributes take the same notations on reading as elements do,
    // although writing gives decimal.
    reader.parse(std::string_view("<r c=\"$10\"><a>-1</a><b>-9223372036854775808</b></r>"));
    ASSERT_TRUE(reader.enterElement(L"r"));
    int64_t a = 0, b = 0, c = 0, missing = 9;
    EXPECT_TRUE(ArchiveXmlDoc::serializeAttribute(reader, L"c", c));
    EXPECT_FALSE(ArchiveXmlDoc::serializeAttribute(reader, L"d", missing));
    {
        ArchiveElementScope scope(reader, L"a");
        reader.serialize(a);
    }
    {
        ArchiveElementScope scope(reader, L"b");
        reader.serialize(b);
    }
    {
        ArchiveElementScope scope(reader, L"none");
        // There is no test of the scope here. Inside a missing element the read does nothing, and
        // the 9 stays.
        reader.serialize(missing);
    }
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(c, 16);
    EXPECT_EQ(missing, 9);
}

TEST(ArchiveXmlDoc, SixtyFourBitSettingsReadAnyNotationAndWriteDecimal)
{
    // 0x10 is 16 and b11 is 3. A negative text throws for an unsigned target, and the 7 must
    // remain: it is not wrapped round to a huge number.
    ArchiveXmlDoc reader(kRead);
    reader.parse(std::string_view("<s><a>0x10</a><b>b11</b><c>-5</c></s>"));
    ASSERT_TRUE(reader.enterElement(L"s"));
    uint64_t a = 0, b = 0, c = 7, missing = 9;
    {
        ArchiveElementScope scope(reader, L"a");
        reader.serialize(a);
    }
    {
        ArchiveElementScope scope(reader, L"b");
        reader.serialize(b);
    }
    {
        ArchiveElementScope scope(reader, L"c");
        EXPECT_THROW(reader.serialize(c), BadStringConversion);
    }
    {
        ArchiveElementScope scope(reader, L"none");
        reader.serialize(missing);
    }
    EXPECT_EQ(a, 16u);
    EXPECT_EQ(b, 3u);
    EXPECT_EQ(c, 7u);
    EXPECT_EQ(missing, 9u);

    ArchiveXmlDoc writer(kWrite);
    writer.setPrettyPrint(false);
    {
        // What was read as "0x10" is written as "16". The archive keeps the number, not the
        // notation, so a file that is loaded and saved changes its spelling.
        ArchiveElementScope scope(writer, L"a");
        writer.serialize(a);
    }
    EXPECT_NE(documentText(writer).find("<a>16</a>"), std::string::npos) << documentText(writer);
}

TEST(ArchiveXmlDoc, NumberAttributesReadAnyNotationAndWriteDecimal)
{
    ArchiveXmlDoc writer(kWrite);
    writer.setPrettyPrint(false);
    {
        ArchiveElementScope root(writer, L"r");
        uint64_t big = 18446744073709551615ull;
        EXPECT_TRUE(ArchiveXmlDoc::serializeAttribute(writer, L"mask", big));
    }
    EXPECT_NE(documentText(writer).find("mask=\"18446744073709551615\""), std::string::npos) << documentText(writer);

    ArchiveXmlDoc reader(kRead);
    reader.parse(std::string_view("<r a=\"0b110\" b=\"$ff\" c=\"-2\"/>"));
    ASSERT_TRUE(reader.enterElement(L"r"));
    uint64_t a = 0, b = 0, c = 9, missing = 4;
    EXPECT_TRUE(ArchiveXmlDoc::serializeAttribute(reader, L"a", a));
    EXPECT_TRUE(ArchiveXmlDoc::serializeAttribute(reader, L"b", b));
    // Throws between opening the attribute and closing it. The attribute has to be closed on the
    // way out, or the next lookup, for "d", would start from inside it.
    EXPECT_THROW(ArchiveXmlDoc::serializeAttribute(reader, L"c", c), BadStringConversion);
    EXPECT_FALSE(ArchiveXmlDoc::serializeAttribute(reader, L"d", missing));
    EXPECT_EQ(a, 6u);
    EXPECT_EQ(b, 255u);
    EXPECT_EQ(c, 9u);
    EXPECT_EQ(missing, 4u);
    // The attribute was released after the failure: the element's text reads.
    EXPECT_FALSE(reader.inAttribute());
}

TEST(ArchiveXmlDoc, ColourAttributesAndByteElementsRoundTrip)
{
    ArchiveXmlDoc writer(kWrite);
    writer.setPrettyPrint(false);
    {
        ArchiveElementScope root(writer, L"root");
        // An alpha of 255 is left out, giving six digits; any other comes first, so 0x80 with 1,
        // 2, 3 becomes "#80010203". Reading six digits has to set the alpha back to 255.
        Rgba opaque{0x12, 0xAB, 0x00, 255};
        Rgba translucent{1, 2, 3, 0x80};
        EXPECT_TRUE(ArchiveXmlDoc::serializeColourAttribute(writer, L"colour", opaque));
        EXPECT_TRUE(ArchiveXmlDoc::serializeColourAttribute(writer, L"shade", translucent));
        // The bytes hold both markup and a CDATA end mark, and have to come back unchanged.
        std::string svg = "<svg><text>]]></text></svg>";
        EXPECT_TRUE(ArchiveXmlDoc::serializeBytesElement(writer, L"svg", svg));
    }
    const std::string text = documentText(writer);
    EXPECT_NE(text.find("colour=\"#12AB00\""), std::string::npos) << text;
    EXPECT_NE(text.find("shade=\"#80010203\""), std::string::npos) << text;

    auto reader = reread(writer);
    ArchiveElementScope root(*reader, L"root");
    Rgba colour, shade, absent{9, 9, 9, 9};
    EXPECT_TRUE(ArchiveXmlDoc::serializeColourAttribute(*reader, L"colour", colour));
    EXPECT_TRUE(ArchiveXmlDoc::serializeColourAttribute(*reader, L"shade", shade));
    EXPECT_FALSE(ArchiveXmlDoc::serializeColourAttribute(*reader, L"none", absent));
    EXPECT_EQ(colour, (Rgba{0x12, 0xAB, 0x00, 255}));
    EXPECT_EQ(shade, (Rgba{1, 2, 3, 0x80}));
    EXPECT_EQ(absent, (Rgba{9, 9, 9, 9})) << "an absent attribute leaves the colour";
    std::string svg, missing = "kept";
    EXPECT_TRUE(ArchiveXmlDoc::serializeBytesElement(*reader, L"svg", svg));
    EXPECT_EQ(svg, "<svg><text>]]></text></svg>") << "a CDATA end inside the bytes survives";
    EXPECT_FALSE(ArchiveXmlDoc::serializeBytesElement(*reader, L"data", missing));
    EXPECT_EQ(missing, "kept");
}

TEST(ArchiveXmlDoc, ByteElementsReadPlainTextToo)
{
    ArchiveXmlDoc reader(kRead);
    // The text looks encoded but is plain element text without CDATA. It must come back as the
    // same four characters, so reading bytes does no decoding.
    reader.parse(std::string_view("<root><data>aGk=</data></root>"));
    ArchiveElementScope root(reader, L"root");
    std::string bytes;
    EXPECT_TRUE(ArchiveXmlDoc::serializeBytesElement(reader, L"data", bytes));
    EXPECT_EQ(bytes, "aGk=");
}
