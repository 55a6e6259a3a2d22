/*
 * Tests the XML archive end to end: values are written through ArchiveXml to a file, a stream or
 * memory, and the text or the values read back are compared with what is expected. ArchiveXmlDoc
 * runs beside it where both must agree on the format. Elements and attributes are opened and
 * closed in pairs, by ArchiveElementScope or by hand, and a target is saved by close() or else by
 * the destructor, so a test reads a file back only after one of the two. The failure tests check
 * the kind and text of the exception, the log, and that an earlier file is still there unchanged.
 */
#include "zarn/value/ArchiveXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include <sys/stat.h>

#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/markup/XmlOlderReferences.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;
namespace fs = std::filesystem;

namespace {

using archiveflags::kRead;
using archiveflags::kWrite;

std::string readArchiveFile(const String& path) { return test::readFile(toUtf8(path)); }

// Binary mode keeps the bytes as given, line ends included. The stream is closed on return, so an
// archive can open the path at once.
void writeFile(const String& path, std::string_view bytes)
{
    std::ofstream out(toUtf8(path), std::ios::binary);
    out << bytes;
}

// Counts the direct entries of the folder, subfolders included, without going into them. The save
// tests use it to show that a failed save leaves no extra file beside the target.
size_t filesIn(const fs::path& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// One object for both directions: serialize() writes or reads depending on the archive it is
// given. The attribute comes before the child element, as it belongs to the start tag of the
// element that is open when serialize() is called.
struct Record {
    int id = 0;
    String name;
    void serialize(Archive& ar)
    {
        serializeAttribute(ar, L"id", id);
        serializeElement(ar, L"name", name);
    }
};

} // namespace

// The same calls through ArchiveXml and ArchiveXmlDoc.
static void writeSettings(Archive& writer)
{
    ArchiveElementScope root(writer, L"settings");
    // The blanks matter. Of " a  b " the leading blank, the second of the two in the middle and
    // the trailing one become &#x20;, and only the first middle one stays plain, so no reader can
    // trim or collapse them.
    String name = u" a  b ";
    int version = 3;
    serializeAttribute(writer, L"name", name);
    serializeAttribute(writer, L"version", version);
    String note = u"<x> & \"y\"";
    serializeElement(writer, L"note", note);
    // An empty string still writes a text, which gives <empty></empty>. The scope below writes
    // nothing at all, which gives <nothing/>.
    String empty;
    serializeElement(writer, L"empty", empty);
    ArchiveElementScope nothing(writer, L"nothing");
}

TEST(ArchiveXml, GoldenText)
{
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("settings.xml");
    {
        ArchiveXml writer(path, kWrite);
        writeSettings(writer);
        // The scopes in writeSettings() have ended by now, so the document is complete when
        // close() saves it.
        writer.close();
    }
    EXPECT_EQ(readArchiveFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
                              "<settings name=\"&#x20;a &#x20;b&#x20;\" version=\"3\">"
                              "<note>&lt;x&gt; &amp; \"y\"</note><empty></empty><nothing/></settings>");

    // The text ArchiveXmlDoc writes.
    ArchiveXmlDoc doc(kWrite);
    // The file was written in the compact form, so the comparison below needs the compact form
    // here as well.
    doc.setPrettyPrint(false);
    writeSettings(doc);
    std::string docText;
    doc.toString(docText);
    EXPECT_EQ(docText, readArchiveFile(path));

    ArchiveXml memory(kWrite);
    {
        ArchiveElementScope a(memory, L"a");
        ArchiveElementScope b(memory, L"b");
        int v = 1;
        serializeElement(memory, L"v", v);
    }
    memory.setPretty();
    String pretty;
    // The second argument decides whether setPretty() counts: true follows the setting, false
    // gives the compact form in spite of it, as the next call shows.
    memory.write(&pretty, true);
    EXPECT_EQ(pretty, u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                      u"<a>\n\t<b>\n\t\t<v>1</v>\n\t</b>\n</a>\n");
    String plain;
    memory.write(&plain, false);
    EXPECT_EQ(plain, u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><a><b><v>1</v></b></a>");
}

// Scripts and notes keep their lines: every character travels, as text and
// as attribute value, and the file stays readable by any XML reader.
TEST(ArchiveXml, TextsAndAttributesReadBackExactly)
{
    const String cases[] = {
        u"line one\nline two",
        u"dos\r\nline\r",
        u"\tindented\t",
        u"  two  blanks  ",
        u" ",
        u"\n",
        u"",
        u"<&>\"'",
        u"]]> in text",
        u"caf\u00e9 \u00fc \u20ac",
        u"face \U0001F600 beyond the plane",
        u"&nbsp; &cr; &#xA; stay as written",
    };
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("values.xml");
    {
        ArchiveXml writer(path, kWrite);
        // Declared after the writer and therefore destroyed before it: the root element is closed
        // first, then the writer's destructor saves the file.
        ArchiveElementScope root(writer, L"values");
        // A copy of the case, because the serialize functions take a reference they could also
        // read into.
        for (String value : cases) {
            ArchiveElementScope item(writer, L"item");
            serializeAttribute(writer, L"a", value);
            serialize(writer, value);
        }
    }
    const std::string text = readArchiveFile(path);
    // Line ends and tabs have to be references. An XML reader turns a literal tab or line feed in
    // an attribute into a blank, and a literal CR LF in a text into a single LF, so the "dos" case
    // would not survive as plain characters.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\t'), std::string::npos);
    EXPECT_EQ(text.find("&nbsp;"), std::string::npos) << "no entity XML readers reject";
    // One character beyond the BMP is one reference, not two surrogate halves.
    EXPECT_NE(text.find("&#x1F600;"), std::string::npos);
    EXPECT_EQ(text.find("&#xD83D;"), std::string::npos);

    ArchiveXml reader(path, kRead);
    ASSERT_TRUE(reader.beginElement(L"values"));
    for (const String& expected : cases) {
        SCOPED_TRACE(toUtf8(expected));
        ArchiveElementScope item(reader, L"item");
        ASSERT_TRUE(item);
        // Starting from "unset" shows that the empty case is really read as an empty string and
        // not just left alone.
        String attribute = u"unset";
        String value = u"unset";
        EXPECT_TRUE(serializeAttribute(reader, L"a", attribute));
        serialize(reader, value);
        EXPECT_EQ(attribute, expected);
        EXPECT_EQ(value, expected);
    }
    reader.endElement();

    // ArchiveXmlDoc reads the same values from the same file.
    ArchiveXmlDoc doc(path, kRead);
    ASSERT_TRUE(doc.beginElement(L"values"));
    for (const String& expected : cases) {
        ArchiveElementScope item(doc, L"item");
        String value;
        serialize(doc, value);
        EXPECT_EQ(value, expected);
    }
}

// Files are 7-bit: every character past ASCII in a value is a numeric
// reference, so a reader that takes the bytes in another code page still gets
// the text. Files written raw in UTF-8 by earlier versions still read.
TEST(ArchiveXml, WritesSevenBitValuesAndReadsOlderUtf8)
{
    // The value in memory and the form the file must hold for it, the same for the attribute and
    // for the text.
    struct Case {
        String value;
        std::string written;
    };
    const Case cases[] = {
        {u"caf\u00e9", "caf&#xE9;"},
        {u"\u00b0C", "&#xB0;C"},
        {u"\u20ac 5", "&#x20AC; 5"},
        {u"\U0001F600", "&#x1F600;"},
        {u"plain", "plain"},
    };
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("seven.xml");
    {
        ArchiveXml writer(path, kWrite);
        ArchiveElementScope root(writer, L"values");
        for (const Case& c : cases) {
            String value = c.value;
            ArchiveElementScope item(writer, L"item");
            serializeAttribute(writer, L"a", value);
            serialize(writer, value);
        }
    }
    const std::string text = readArchiveFile(path);
    // The cast is needed where char is signed: a byte such as 0xC3 would be negative there and
    // pass the comparison with 0x80.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // One search covers both places: for the first case it looks for
        // a="caf&#xE9;">caf&#xE9;</item>, the end of the attribute followed directly by the text.
        EXPECT_NE(text.find("a=\"" + c.written + "\">" + c.written + "</item>"), std::string::npos);
    }
    // The same values, in the file as written and as an older file holds them.
    std::string older = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><values>";
    for (const Case& c : cases)
        older += "<item a=\"" + toUtf8(c.value) + "\">" + toUtf8(c.value) + "</item>";
    older += "</values>";
    const String olderPath = folder.at("older.xml");
    writeFile(olderPath, older);
    // Both files go through the same loop, so the reference form and the raw UTF-8 form must give
    // identical values.
    for (const String& file : {path, olderPath}) {
        SCOPED_TRACE(toUtf8(file));
        ArchiveXml reader(file, kRead);
        ASSERT_TRUE(reader.beginElement(L"values"));
        for (const Case& c : cases) {
            ArchiveElementScope item(reader, L"item");
            ASSERT_TRUE(item);
            String attribute;
            String value;
            serializeAttribute(reader, L"a", attribute);
            serialize(reader, value);
            EXPECT_EQ(attribute, c.value);
            EXPECT_EQ(value, c.value);
        }
    }
}

// The text of an element is all its text and CDATA children, whatever other
// nodes stand around them.
TEST(ArchiveXml, ElementTextIsItsTextNodesOnly)
{
    // The text of child elements and comments does not count, and the pieces around them are
    // joined: Sp and e&amp;ed give Spe&ed. In the CDATA case the first section holds a]] and the
    // second >b, together a]]>b.
    struct Case {
        const char* xml;
        const char16_t* text;
    } cases[] = {
        {"<input><type/>Speed</input>", u"Speed"},
        {"<input><type>161</type>Speed</input>", u"Speed"},
        {"<input>Speed<type>161</type></input>", u"Speed"},
        {"<input><!--note-->Speed</input>", u"Speed"},
        {"<input>Sp<type>161</type>e&amp;ed</input>", u"Spe&ed"},
        {"<input><type>161</type><![CDATA[a]]]]><![CDATA[>b]]></input>", u"a]]>b"},
        {"<input/>", u""},
        {"<input><type>161</type></input>", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ArchiveXml reader(kRead);
        reader.parse(fromUtf8(c.xml));
        // The two cases without text must replace this with an empty string, since the element
        // itself exists.
        String text = u"unread";
        serializeElement(reader, L"input", text);
        EXPECT_EQ(text, c.text);
    }
    // The typed archive has to skip the child as well: 12 is expected, not 161 and not the two run
    // together.
    ArchiveXml reader(kRead | archiveflags::kTyped);
    reader.parse(u"<input><type>161</type>12</input>");
    int number = 0;
    serializeElement(reader, L"input", number);
    EXPECT_EQ(number, 12);
}

TEST(ArchiveXml, ValuesNestedObjectsAndSequencesRoundTrip)
{
    // Once without and once with kTyped, the flag going to both the writer and the reader. The
    // values must come back the same in both modes.
    for (const uint32_t typed : {0u, archiveflags::kTyped}) {
        SCOPED_TRACE(typed);
        std::stringstream stream;
        std::vector<Record> records{{1, u"first"}, {-7, u"second\nline"}};
        double ratio = 0.1;
        bool flag = true;
        // This is -(2^53 + 1), which a double cannot hold exactly. Passing it through a double
        // would give a neighbouring number and fail the comparison.
        long long big = -9007199254740993LL;
        std::string utf8 = "gr\xC3\xBC\xC3\x9F";
        {
            // A stringstream is both an input and an output stream, so the cast says which
            // constructor is meant. The reader below needs the same for the other direction.
            ArchiveXml writer(static_cast<std::ostream*>(&stream), kWrite | typed);
            ArchiveElementScope root(writer, L"root");
            serializeElement(writer, L"ratio", ratio);
            serializeElement(writer, L"flag", flag);
            serializeElement(writer, L"big", big);
            serializeElement(writer, L"utf8", utf8);
            // Closed before root, and root before the writer, as they are destroyed in reverse
            // order. When the block ends, the stream has the whole text.
            ArchiveElementScope list(writer, L"records");
            serializeVector(writer, records);
        }
        stream.seekg(0);
        ArchiveXml reader(static_cast<std::istream*>(&stream), kRead | typed);
        ArchiveElementScope root(reader, L"root");
        ASSERT_TRUE(root);
        double r = 0;
        bool f = false;
        long long b = 0;
        std::string u;
        std::vector<Record> read;
        EXPECT_TRUE(serializeElement(reader, L"ratio", r));
        EXPECT_TRUE(serializeElement(reader, L"flag", f));
        EXPECT_TRUE(serializeElement(reader, L"big", b));
        EXPECT_TRUE(serializeElement(reader, L"utf8", u));
        ArchiveElementScope list(reader, L"records");
        serializeVector(reader, read);
        // Exact equality is intended for the double: the written digits must lead back to the same
        // value, not just to one near it.
        EXPECT_EQ(r, ratio);
        EXPECT_EQ(f, flag);
        EXPECT_EQ(b, big);
        EXPECT_EQ(u, utf8);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[1].id, -7);
        EXPECT_EQ(read[1].name, u"second\nline");
    }
}

// A stream buffer that is no std::stringbuf: the archive copies its bytes.
class ArchiveXmlTestPlainBuffer : public std::streambuf {
public:
    explicit ArchiveXmlTestPlainBuffer(std::string text) : text_(std::move(text))
    {
        // The get area lies directly on the member, after the move into it, so the pointers stay
        // valid as long as the buffer lives. underflow() is not overridden, which makes the end of
        // this area the end of the stream.
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

private:
    std::string text_;
};

// Whatever holds the text, the archive reads the stream from where it stands
// to its end, and leaves it at its end as a stream read through.
TEST(ArchiveXml, ReadsTheRestOfTheStreamWhateverHoldsIt)
{
    const std::string prefix = "ignored";
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
                             "<root id=\"7\"><name>caf\xC3\xA9 &amp; bar</name></root>";
    // Takes any input stream standing at the start of the XML text. The constructor reads the
    // stream, and the checks on the stream come after the values.
    const auto check = [](std::istream& in) {
        ArchiveXml reader(&in, kRead | archiveflags::kTyped);
        ArchiveElementScope root(reader, L"root");
        ASSERT_TRUE(root);
        Record record;
        record.serialize(reader);
        EXPECT_EQ(record.id, 7);
        EXPECT_EQ(record.name, u"caf\u00e9 & bar");
        EXPECT_TRUE(in.eof());
        // With eofbit set, get() would fail without asking the buffer. Clearing it first makes the
        // next line prove that the position really is at the end and that no bytes are left.
        in.clear();
        EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    };
    {
        SCOPED_TRACE("istringstream past a prefix");
        std::istringstream in(prefix + text);
        // Moves past the 7 characters of "ignored". An archive that took the whole buffer from its
        // beginning would parse these too and fail.
        in.seekg(static_cast<std::streamoff>(prefix.size()));
        check(in);
    }
    {
        SCOPED_TRACE("stringstream written, then read past a prefix");
        std::stringstream in;
        in << prefix << text;
        in.seekg(static_cast<std::streamoff>(prefix.size()));
        check(in);
    }
    {
        SCOPED_TRACE("plain stream buffer");
        ArchiveXmlTestPlainBuffer buffer(text);
        std::istream in(&buffer);
        check(in);
    }
    {
        SCOPED_TRACE("broken text in a string stream");
        // Without its last three characters the text ends in "</ro", so the root element is never
        // closed. The constructor already parses, and so it is the constructor that throws.
        std::istringstream in(text.substr(0, text.size() - 3));
        EXPECT_THROW(ArchiveXml(&in, kRead), ArchiveCorruptedException);
    }
}

// A mixed archive large enough to leave the writer's buffer several times:
// the stream, the file and the text in memory get the same bytes, and the
// start is the known text.
TEST(ArchiveXml, StreamFileAndTextGetTheSameBytes)
{
    // Takes the base class, so the same calls fill the three archives. The scopes inside an item
    // close in reverse order, deeper, deep, item, which gives the tail compared at the end of the
    // test.
    const auto writeMixed = [](Archive& ar) {
        ArchiveElementScope root(ar, L"settings");
        for (int i = 0; i < 6000; ++i) {
            ArchiveElementScope item(ar, L"item");
            String name = u"channel " + String::number(i);
            serializeAttribute(ar, L"name", name);
            serializeAttribute(ar, L"id", i);
            // The + 3 keeps the divisor above zero. For i = 0 the value is 1000 / 3, written as
            // 333.3333333333333.
            double value = 1000.0 / (i + 3);
            serializeElement(ar, L"value", value);
            // Items 0, 3, 6 and so on get characters that need escaping or a reference; the others
            // get blanks that must be protected.
            String note = (i % 3 == 0) ? String(u"Oil & <temp> \u00b0C \U0001F600") : String(u"  two  blanks ");
            serializeElement(ar, L"description", note);
            String empty;
            serializeElement(ar, L"empty", empty);
            ArchiveElementScope deep(ar, L"deep");
            ArchiveElementScope deeper(ar, L"deeper");
            // For i = 0 the list is 0, 0, 0, written as length="3" and three item elements, the
            // first of which ends the expected start.
            std::vector<int> history{i, -i, 2 * i};
            serializeVector(ar, history);
        }
    };
    for (const bool pretty : {false, true}) {
        SCOPED_TRACE(pretty);
        std::ostringstream stream;
        {
            ArchiveXml writer(static_cast<std::ostream*>(&stream), kWrite | archiveflags::kTyped);
            if (pretty)
                writer.setPretty();
            writeMixed(writer);
            writer.close();
        }
        test::TempDir folder("zarn-archivexml");
        const String path = folder.at("mixed.xml");
        {
            ArchiveXml writer(path, kWrite | archiveflags::kTyped);
            if (pretty)
                writer.setPretty();
            writeMixed(writer);
            writer.close();
        }
        ArchiveXml memory(kWrite | archiveflags::kTyped);
        if (pretty)
            memory.setPretty();
        writeMixed(memory);
        String text;
        // True follows the pretty setting made or not made above, so the text matches the stream
        // in both rounds.
        memory.write(&text, true);

        const std::string bytes = stream.str();
        // Makes sure the text is more than 1 MiB. With a smaller one, the comparison would say
        // little about what happens when a buffer is emptied on the way.
        ASSERT_GT(bytes.size(), 1024u * 1024u);
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts, over a megabyte
        // each, when they differ.
        EXPECT_TRUE(bytes == readArchiveFile(path));
        EXPECT_TRUE(bytes == toUtf8(text));
        const std::string start = pretty ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                           "<settings>\n\t<item name=\"channel 0\" id=\"0\">\n"
                                           "\t\t<value>333.3333333333333</value>\n"
                                           "\t\t<description>Oil &amp; &lt;temp&gt; &#xB0;C &#x1F600;</description>\n"
                                           "\t\t<empty></empty>\n\t\t<deep>\n\t\t\t<deeper length=\"3\">\n"
                                           "\t\t\t\t<item>0</item>"
                                         : "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
                                           "<settings><item name=\"channel 0\" id=\"0\"><value>333.3333333333333</value>"
                                           "<description>Oil &amp; &lt;temp&gt; &#xB0;C &#x1F600;</description>"
                                           "<empty></empty><deep><deeper length=\"3\"><item>0</item>";
        EXPECT_EQ(bytes.substr(0, start.size()), start);
        const std::string end = pretty ? "</item>\n\t\t\t</deeper>\n\t\t</deep>\n\t</item>\n</settings>\n"
                                       : "</item></deeper></deep></item></settings>";
        EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
    }
}

// Floating values in the forms files hold, plain or not, read to the
// nearest value; a text that is no number leaves the value alone.
TEST(ArchiveXml, FloatingFormsReadBack)
{
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"0", 0.0}, Case{"-0", -0.0}, Case{"333.3333333333333", 333.3333333333333},
                          Case{" 1.5 ", 1.5}, Case{"+2.5", 2.5}, Case{"1E3", 1000.0}, Case{"1e+3", 1000.0},
                          Case{"-7.25e-2", -0.0725}, Case{"1e-310", 1e-310}, Case{"1.", 1.0}, Case{".5", 0.5}}) {
        SCOPED_TRACE(c.text);
        ArchiveXml reader(kRead | archiveflags::kTyped);
        reader.parse(fromUtf8(std::string("<v>") + c.text + "</v>"));
        // None of the cases has the value 99, so a read that does nothing is noticed.
        double value = 99;
        serializeElement(reader, L"v", value);
        EXPECT_EQ(value, c.value);
        // -0.0 equals 0.0 in the comparison above, so the sign of the "-0" case needs a check of
        // its own.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
    ArchiveXml reader(kRead | archiveflags::kTyped);
    // 1e39 is a valid number but beyond the largest float, about 3.4e38. The read must throw and
    // leave the variable at 2.5, not at infinity or a partial result.
    reader.parse(u"<v>1e39</v>");
    float single = 2.5f;
    EXPECT_THROW(serializeElement(reader, L"v", single), Exception);
    EXPECT_EQ(single, 2.5f);
}

namespace {

// One value read from element text and from an attribute by the typed
// archive (straight from the parsed bytes where it can) and by the untyped
// one (always through the text): the same value, or the same refusal.
template <typename T>
void expectTypedReadAsTextRead(const std::string& text)
{
    // The members start at zero or empty, so a value that is never reached compares equal on both
    // sides.
    struct Outcome {
        T element{};
        T attribute{};
        std::string failure;
    };
    const String xml = fromUtf8("<v a=\"" + text + "\">" + text + "</v>");
    const auto readWith = [&](uint32_t flags) {
        Outcome out;
        ArchiveXml reader(kRead | flags);
        reader.parse(xml);
        // The attribute is read first. If it is refused, the element is not read at all and only
        // the messages are left to compare. Both reads are inside the try, so the scope is closed
        // on the way out.
        try {
            ArchiveElementScope v(reader, L"v");
            serializeAttribute(reader, L"a", out.attribute);
            serialize(reader, out.element);
        } catch (const Exception& e) {
            out.failure = toUtf8(e.message());
        }
        return out;
    };
    const Outcome typed = readWith(archiveflags::kTyped);
    const Outcome plain = readWith(0);
    EXPECT_EQ(typed.failure, plain.failure);
    if constexpr (std::is_floating_point_v<T>) {
        // Comparing the bytes tells -0.0 from 0.0 and lets two equal NaNs match, neither of which
        // == would do.
        EXPECT_EQ(std::memcmp(&typed.element, &plain.element, sizeof(T)), 0) << typed.element << " " << plain.element;
        EXPECT_EQ(std::memcmp(&typed.attribute, &plain.attribute, sizeof(T)), 0);
    } else {
        EXPECT_EQ(typed.element, plain.element);
        EXPECT_EQ(typed.attribute, plain.attribute);
    }
}

} // namespace

TEST(ArchiveXml, TypedNumbersReadAsTheirTexts)
{
    // Each text is tried with all the types below, whether it fits or not. 2147483648, for
    // example, is one too many for a 32-bit int but fine for an unsigned one. The test does not
    // state the right result; it only asks that the typed and the untyped read agree, in value or
    // in message.
    for (const std::string text :
         {"0", "1", "-1", "7", "42", "-0", "+3", "012", "0x1F", "08", " 5", "5 ", "1.5", "1e3", "2147483647",
          "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296", "9223372036854775807",
          "9223372036854775808", "18446744073709551615", "18446744073709551616", "-", "--1", "1-", "", "true",
          "false", "2", "yes", "0.0", "-0.0", "333.3333333333333", "1e-310", "1e-400", "1e39", "1e400", "-7.25e-2",
          "1.", ".5", "nan", "inf", "1.5x", "1,5", "\xc2\xb2", "00", "-00"}) {
        SCOPED_TRACE("\"" + text + "\"");
        expectTypedReadAsTextRead<bool>(text);
        expectTypedReadAsTextRead<int>(text);
        expectTypedReadAsTextRead<unsigned int>(text);
        expectTypedReadAsTextRead<long long>(text);
        expectTypedReadAsTextRead<unsigned long long>(text);
        expectTypedReadAsTextRead<float>(text);
        expectTypedReadAsTextRead<double>(text);
        expectTypedReadAsTextRead<short>(text);
    }
}

namespace {

// The texts the base archive writes typed values as (writeValueAsText).
class ValueTextArchive : public Archive {
public:
    // With kText set, the base turns a typed value into text and passes it to writeString(), which
    // only keeps it here.
    ValueTextArchive() : Archive(archiveflags::kText | archiveflags::kWrite) {}
    String last;
    void writeString(const String& value) override { last = value; }
};

// The value written by ArchiveXml as an element's text and as an attribute,
// raw or escaped, against the base's text for it.
template <typename T>
void expectWrittenAsTheBaseWritesIt(T value)
{
    // The reference text comes from the base first; both rounds of the loop are compared with it.
    ValueTextArchive base;
    base.write(value);
    for (const bool escaped : {true, false}) {
        ArchiveXml ar(kWrite | archiveflags::kTyped);
        if (!escaped)
            ar.disableEscaping();
        {
            ArchiveElementScope e(ar, L"e");
            serializeAttribute(ar, L"a", value);
            serializeElement(ar, L"v", value);
        }
        // The scope has closed, and the nodes are inspected directly in the document, before any
        // escaping for the text form could hide a difference.
        const DomElement* e = ar.document()->root().findElement(u"e");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->attribute(u"a"), base.last);
        // asText() gives null for another kind of node, so the assertion below also says that the
        // number is stored as a text node.
        const DomText* text = e->findElement(u"v")->firstChild()->asText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), base.last);
        // Turning escaping off marks the text node as raw. The digits are the same either way, and
        // so is the attribute.
        EXPECT_EQ(text->isRaw(), !escaped);
    }
}

} // namespace

// Numbers are made as ASCII where they go: the same texts as the base's.
TEST(ArchiveXml, NumbersAreWrittenAsTheBaseWritesThem)
{
    for (const bool b : {false, true})
        expectWrittenAsTheBaseWritesIt(b);
    for (const int v : {0, 1, -1, 42, INT_MIN, INT_MAX})
        expectWrittenAsTheBaseWritesIt(v);
    for (const unsigned v : {0u, 7u, UINT_MAX})
        expectWrittenAsTheBaseWritesIt(v);
    for (const long long v : {0LL, -1LL, LLONG_MIN, LLONG_MAX})
        expectWrittenAsTheBaseWritesIt(v);
    for (const unsigned long long v : {0ULL, ULLONG_MAX})
        expectWrittenAsTheBaseWritesIt(v);
    // Covers both zeros, a subnormal (1e-40f), a value near the largest float, the infinities and
    // NaN. The results are compared as texts, so NaN needs no special treatment.
    for (const float v : {0.0f, -0.0f, 0.1f, 1e-40f, 3.4e38f, -7.25e-2f, INFINITY, -INFINITY, NAN})
        expectWrittenAsTheBaseWritesIt(v);
    // INFINITY and NAN are float constants; the conversion keeps the list to one type and selects
    // the double version. 5e-324 is the smallest value a double can hold.
    for (const double v : {0.0, -0.0, 1000.0 / 3, 1e-310, 1.7976931348623157e308, 5e-324, 2.5, double(INFINITY),
                           double(NAN)})
        expectWrittenAsTheBaseWritesIt(v);
}

TEST(ArchiveXml, MissingElementsKeepTheDefaultAndStayBalanced)
{
    ArchiveXml reader(kRead);
    reader.parse(u"<root><a>1</a><b x=\"2\"/></root>");
    ASSERT_TRUE(reader.beginElement(L"root"));
    int value = 42;
    EXPECT_FALSE(serializeElement(reader, L"missing", value));
    EXPECT_EQ(value, 42);
    // Below a missing element everything is missing, and the leaves come back.
    EXPECT_FALSE(reader.beginElement(L"gone"));
    // The element a exists below root, but the cursor is now below the missing gone, so it must
    // not be found from here.
    EXPECT_FALSE(reader.beginElement(L"a"));
    EXPECT_FALSE(reader.hasElement(L"a"));
    EXPECT_FALSE(reader.beginAttribute(L"x"));
    // Ended although beginAttribute() returned false: begin and end stay in pairs whatever the
    // result.
    reader.endAttribute();
    reader.endElement();
    // The second of two ends, for a and for gone. With one fewer the cursor would still be in a
    // missing place, and the name would not be root.
    reader.endElement();
    EXPECT_EQ(reader.elementName(), u"root");
    EXPECT_TRUE(serializeElement(reader, L"a", value));
    EXPECT_EQ(value, 1);
    ArchiveElementScope b(reader, L"b");
    // The attribute x exists and replaces 0 with 2; y does not exist and keeps the 5 it starts
    // with.
    int x = 0, y = 5;
    EXPECT_TRUE(serializeAttribute(reader, L"x", x));
    EXPECT_FALSE(serializeAttribute(reader, L"y", y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 5);
}

TEST(ArchiveXml, OlderFormsStillRead)
{
    ArchiveXml reader(kRead);
    // Holds &cr;, &lf; and &tab;, which are not predefined in XML and which the archive must
    // resolve itself. &#xE9; and &#233; are the same character in hexadecimal and decimal.
    reader.parse(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                 u"<s n=\"a&nbsp;&nbsp;b\">\n"
                 u"<t>one&cr;&lf;two&tab;three</t>\n"
                 u"<u>Caf&#xE9; &#233; &#x1F600;</u>\n"
                 u"<c><![CDATA[raw <text>]]></c>\n"
                 u"</s>\n");
    ASSERT_TRUE(reader.beginElement(L"s"));
    String n, t, u, c;
    serializeAttribute(reader, L"n", n);
    serializeElement(reader, L"t", t);
    serializeElement(reader, L"u", u);
    serializeCData(reader, L"c", c);
    EXPECT_EQ(n, u"a  b");
    EXPECT_EQ(t, u"one\r\ntwo\tthree");
    EXPECT_EQ(u, u"Caf\u00e9 \u00e9 \U0001F600");
    EXPECT_EQ(c, u"raw <text>");
}

// Older files wrote characters beyond ASCII as HTML entity names and those
// beyond the BMP as two surrogate references; XML readers refuse both.
TEST(ArchiveXml, OlderEntityNamesAndSurrogateReferencesRead)
{
    ArchiveXml reader(String((fs::path(VANTIC_TEST_DATA_DIR) / "archive" / "older-references.xml").string()), kRead);
    ASSERT_TRUE(reader.beginElement(L"tags"));
    String name, tag, raw, unknown;
    serializeAttribute(reader, L"name", name);
    serializeElement(reader, L"tag", tag);
    serializeCData(reader, L"raw", raw);
    serializeElement(reader, L"unknown", unknown);
    EXPECT_EQ(name, u"Caf\u00e9 \u00c9t\u00e9");
    // The pair of surrogates becomes one character, and one that stands alone becomes U+FFFD.
    EXPECT_EQ(tag, u"5\u20ac \u00bd \U0001F600 \U0001F600 \uFFFDx &eacute;");
    EXPECT_EQ(raw, u"&eacute; stays");
    // A name that is not known is kept as written, ampersand and semicolon included, and is no
    // error.
    EXPECT_EQ(unknown, u"&bogus;");

    // The same text handed over as a String.
    ArchiveXml memory(kRead);
    // The two halves combine as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    memory.parse(u"<a>&Uuml;ber &#xd83d;&#xde00;</a>");
    String a;
    EXPECT_TRUE(serializeElement(memory, L"a", a));
    EXPECT_EQ(a, u"\u00dcber \U0001F600");
}

TEST(ArchiveXml, OlderReferenceRewriting)
{
    // Known names become numeric references, a surrogate pair becomes one, and halves alone or in
    // the wrong order become &#xFFFD; each. CDATA sections, comments and processing instructions
    // are passed over, also when a section is never closed. References that XML allows or that
    // this archive resolves elsewhere, such as &nbsp; and &cr;, do not count as a change.
    struct Case {
        std::string_view in;
        std::string_view out; // empty: unchanged
    } cases[] = {
        {"<a>plain &amp; &lt; &nbsp; &cr; &#xE9;</a>", ""},
        {"<a>&eacute;&szlig;</a>", "<a>&#xE9;&#xDF;</a>"},
        {"<a b='&Omega;'/>", "<a b='&#x3A9;'/>"},
        {"&#xD83D;&#xDE00;", "&#x1F600;"},
        {"&#xDE00;&#xD83D;", "&#xFFFD;&#xFFFD;"},
        {"&#xD83D;", "&#xFFFD;"},
        {"&#99999999999999999999;", ""},
        {"&eacute", ""},
        {"&notanentity;", ""},
        {"<![CDATA[&eacute;]]>&eacute;", "<![CDATA[&eacute;]]>&#xE9;"},
        {"<!-- &eacute; -->", ""},
        {"<?pi &eacute;?>", ""},
        {"<![CDATA[&eacute;", ""},
        // Regions between references, and tags that start none.
        {"<a>&eacute;<b/><!-- x --><c>&eacute;</c><?p &eacute;?><!x>&eacute;</a>",
         "<a>&#xE9;<b/><!-- x --><c>&#xE9;</c><?p &eacute;?><!x>&#xE9;</a>"},
        {"<a>&eacute;<", "<a>&#xE9;<"},
        {"<!-- &eacute; --><!-- &eacute; -->&eacute;<!", "<!-- &eacute; --><!-- &eacute; -->&#xE9;<!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        // The return value says whether anything was rewritten. When it is false, the output must
        // not have been touched, so the caller can go on with the input as it is.
        std::string out = "untouched";
        EXPECT_EQ(rewriteOlderReferences(c.in, out), !c.out.empty());
        EXPECT_EQ(out, c.out.empty() ? std::string("untouched") : std::string(c.out));
    }
}

TEST(ArchiveXml, CorruptedFileIsReportedWithFileAndPosition)
{
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("broken.xml");
    // The mismatch is on the third line, where a is closed by </b>; that is the line the exception
    // must name.
    writeFile(path, "<?xml version=\"1.0\"?>\n<root>\n  <a>1</b>\n</root>\n");
    try {
        ArchiveXml reader(path, kRead);
        FAIL() << "a damaged file was read";
    } catch (const ArchiveCorruptedException& e) {
        // rfind() with position 0 can only match at the very start, so this tests how the message
        // begins. The same form is used in the tests below.
        EXPECT_EQ(e.message().rfind(u"Corrupted XML Archive:\n\n\"" + path + u"\"\n\n", 0), 0u) << toUtf8(e.message());
        EXPECT_EQ(e.fileName(), path);
        EXPECT_EQ(e.line(), 3);
        EXPECT_GT(e.column(), 0);
        EXPECT_NE(e.message().find(u"line: 3"), String::npos) << toUtf8(e.message());
    }
    EXPECT_THROW(ArchiveXml(folder.at("absent.xml"), kRead), ArchiveInvalidFileException);
    // Text that is no document, and a parse that fails keeps the document.
    ArchiveXml memory(kRead);
    memory.parse(u"<a>1</a>");
    // No markup at all, two root elements, and a good element followed by one left open. The last
    // would set a to 2 if parts of a failed parse were kept, but the value read afterwards is
    // still 1.
    for (const char16_t* text : {u"not xml", u"<a/><b/>", u"<a>2</a><b>"})
        EXPECT_THROW(memory.parse(text), ArchiveCorruptedException) << toUtf8(String(text));
    int a = 0;
    EXPECT_TRUE(serializeElement(memory, L"a", a));
    EXPECT_EQ(a, 1);
}

// A failed load says which file it was, once, at the end of the message,
// and keeps the exception's kind so callers can still tell the failures apart.
TEST(ArchiveXml, FailedLoadAddsTheFileNameToTheException)
{
    test::TempDir folder("zarn-archivexml");
    const String broken = folder.at("broken.xml");
    writeFile(broken, "<root><a>1</b></root>");
    const String absent = folder.at("absent.xml");
    const String isFolder = folder.at("folder.xml"); // opens, but cannot be read
    fs::create_directories(toUtf8(isFolder));
    // The path to load, the exact exception type expected for it and the beginning of its message.
    struct Case {
        String path;
        const std::type_info* kind;
        const char16_t* start;
    };
    const Case cases[] = {
        {broken, &typeid(ArchiveCorruptedException), u"Corrupted XML Archive:"},
        {absent, &typeid(ArchiveInvalidFileException), u"Failed to open \""},
        {isFolder, &typeid(ArchiveReadFailException), u"Unexpected end of file or read failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.path));
        // Made anew for each case, so the lines searched below come from this load only.
        test::ScopedMemoryLogger log;
        try {
            ArchiveXml reader(c.path, kRead);
            ADD_FAILURE() << "the load did not fail";
        } catch (const ArchiveException& e) {
            const String message = e.message();
            const String context = u"\n" + c.path;
            // Caught as the base class, but typeid on a reference gives the type actually thrown.
            // An exception rethrown as the base class would fail here.
            EXPECT_TRUE(typeid(e) == *c.kind) << toUtf8(message);
            EXPECT_EQ(message.rfind(c.start, 0), 0u) << toUtf8(message);
            EXPECT_TRUE(message.ends_with(context)) << toUtf8(message);
            // Looks for the line break and path twice in a row, which would mean that two levels
            // of the load had each added the name.
            EXPECT_FALSE(message.ends_with(context + context)) << "added twice: " << toUtf8(message);
            // what() must show the extended message too, for callers that only know
            // std::exception.
            EXPECT_EQ(std::string(e.what()), toUtf8(message));
            const auto lines = log.lines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find("<Error>") != std::string::npos && line.find(toUtf8(message)) != std::string::npos;
            })) << "the extended message is logged";
        }
    }
}

// The check that the target can be written creates nothing: a serialisation
// that fails before the close leaves no empty settings file behind.
TEST(ArchiveXml, OpeningForWritingCreatesNothing)
{
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("new.xml");
    {
        ArchiveXml writer(path, kWrite);
        // The constructor has checked the target by now, and still no file is there. It appears
        // with close(), even though the document is empty.
        EXPECT_FALSE(fs::exists(toUtf8(path)));
        writer.close();
    }
    EXPECT_TRUE(fs::exists(toUtf8(path)));

    // A folder where the file should be, a file where a folder should be, or
    // no folder at all, fails at once, naming the file and the system's reason.
    const String blocked = folder.at("blocked.xml");
    fs::create_directories(toUtf8(blocked));
    // A plain file under the name that the second case uses as a folder.
    writeFile(folder.at("action_schemes"), "not a folder");
    struct Case {
        String path;
        String reason;
    };
    const Case cases[] = {
        {blocked, u"Is a directory"},
        {folder.at("action_schemes/Default.xml"), u"Not a directory"},
        {folder.at("no/such/x.xml"), u"No such file or directory"},
    };
    // The failure has to come from the constructor, before any value is serialised. The message is
    // compared in full, with the path and the system's reason.
    for (const Case& c : cases) {
        try {
            ArchiveXml writer(c.path, kWrite);
            ADD_FAILURE() << "accepted as target: " << toUtf8(c.path);
        } catch (const ArchiveInvalidFileException& e) {
            EXPECT_EQ(e.message(), u"Failed to open \"" + c.path + u"\" for writing: " + c.reason);
        }
    }
    // The missing parent folders are not created on the way to the failure.
    EXPECT_FALSE(fs::exists(toUtf8(folder.at("no"))));

    // A target refused by the check is never replaced afterwards (a pipe
    // without a reader refuses to open, whoever runs the test).
    const String pipe = folder.at("pipe.xml");
    ASSERT_EQ(::mkfifo(toUtf8(pipe).c_str(), 0600), 0);
    // Opening a pipe for writing when nobody reads fails at once only in non-blocking mode; a
    // blocking open would wait here for ever.
    EXPECT_THROW(ArchiveXml(pipe, kWrite), ArchiveInvalidFileException);
    // Still a pipe: a save that put a finished file in its place would have turned it into a
    // regular file.
    EXPECT_TRUE(fs::is_fifo(toUtf8(pipe)));
}

TEST(ArchiveXml, FailedSaveKeepsTheOldTargetAndIsReportedByClose)
{
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("keep.xml");
    const std::string old = "<?xml version=\"1.0\"?><old/>";
    writeFile(path, old);
    {
        ArchiveXml writer(path, kWrite);
        ArchiveElementScope root(writer, L"new");
        // Closes the element ahead of the end of the block, so that the document is balanced when
        // close() is called and the bad name is the only cause of the failure.
        root.close();
        // A document whose text cannot be made (a name no XML reader takes).
        writer.document()->root().addElement(u"1bad");
        try {
            writer.close();
            FAIL() << "a failed save was reported as success";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.message().rfind(u"Failed to write to \"" + path + u"\"", 0), 0u) << toUtf8(e.message());
        }
        // The failure is reported once. A second close() does nothing more, and neither does the
        // destructor at the end of the block.
        EXPECT_NO_THROW(writer.close());
    }
    EXPECT_EQ(readArchiveFile(path), old);
    // Only keep.xml is left, so the failed save has removed whatever else it may have written in
    // the folder.
    EXPECT_EQ(filesIn(folder.dir()), 1u);

    // The rename fails: a folder took the target's place after the check.
    const String moved = folder.at("moved.xml");
    {
        ArchiveXml writer(moved, kWrite);
        int v = 1;
        serializeElement(writer, L"v", v);
        // Done after the constructor, whose check has already passed. The folder is not empty, so
        // it cannot simply be replaced by a file.
        fs::create_directories(fs::path(toUtf8(moved)) / "inside");
        EXPECT_THROW(writer.close(), ArchiveException);
    }
    EXPECT_TRUE(fs::is_directory(fs::path(toUtf8(moved)) / "inside"));
    // The two entries are keep.xml and the folder moved.xml; no half-finished file stays behind.
    EXPECT_EQ(filesIn(folder.dir()), 2u);
}

// The destructor saves an archive nobody closed; a failure there is logged
// and goes nowhere else.
TEST(ArchiveXml, DestructorSavesAndOnlyLogsItsFailure)
{
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("auto.xml");
    {
        // No close() here, so the save is left to the destructor at the end of the block.
        ArchiveXml writer(path, kWrite);
        int v = 7;
        serializeElement(writer, L"v", v);
    }
    {
        ArchiveXml reader(path, kRead);
        int v = 0;
        EXPECT_TRUE(serializeElement(reader, L"v", v));
        EXPECT_EQ(v, 7);
    }
    test::ScopedMemoryLogger log;
    std::vector<String> warnings;
    {
        // Held by pointer so that the destructor can be run inside EXPECT_NO_THROW.
        auto doomed = std::make_unique<ArchiveXml>(path, kWrite);
        doomed->warningSignal.connect([&](const String& text) { warnings.push_back(text); });
        doomed->document()->root().addElement(u"1bad");
        EXPECT_NO_THROW(doomed.reset());
    }
    // The failure must not go out through the signal: whoever listens may be half-way through
    // being destroyed as well.
    EXPECT_TRUE(warnings.empty());
    const std::vector<std::string> lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("Failed to write to") != std::string::npos; }))
        << ::testing::PrintToString(lines);
}

TEST(ArchiveXml, WritingRefusesWhatXmlCannotHold)
{
    ArchiveXml writer(kWrite);
    int lost = 1;
    // No element is open, so there is nothing the attribute could belong to. It is refused instead
    // of being lost.
    EXPECT_THROW(serializeAttribute(writer, L"top", lost), ArchiveException);
    ArchiveElementScope root(writer, L"r");
    EXPECT_THROW(writer.writeString(String(u"bell\u0007")), ArchiveException);
    // 0xD800 is half of a surrogate pair and no character by itself. The bell above is a control
    // character that XML 1.0 does not allow even as a reference, and a name may not start with a
    // digit.
    EXPECT_THROW(writer.writeString(String(1, char16_t(0xD800))), ArchiveException);
    EXPECT_THROW(writer.beginElement(L"1st"), ArchiveException);
    // A complete pair is accepted, and the archive still works after the calls it refused.
    EXPECT_NO_THROW(writer.writeString(u"\U0001F600"));
}

TEST(ArchiveXml, CursorStructure)
{
    ArchiveXml writer(kWrite);
    {
        ArchiveElementScope root(writer, L"r");
        ASSERT_TRUE(writer.beginAttribute(L"a"));
        // While an attribute is selected, what is written goes into its value, so no child element
        // can begin. The refusal leaves the selection in place, and the next string still reaches
        // the attribute.
        EXPECT_THROW(writer.beginElement(L"child"), ArchiveException);
        writer.writeString(u"1");
        writer.endAttribute();
        ASSERT_TRUE(writer.beginElement(L"c"));
        ASSERT_TRUE(writer.beginCData());
        EXPECT_THROW(writer.beginCData(), ArchiveException);
        writer.writeString(u"one ");
        // A section cannot contain ]]>, so the text is split there: the first section ends after
        // ]] and the next one starts with >. Both strings are joined before that, as one section.
        writer.writeString(u"two ]]> three");
        writer.endCData();
        writer.endElement();
        writer.comment(u"note");
        int v = 5;
        serializeElement(writer, L"v", v);
        // From here on strings go out as they are. <raw/> is therefore markup, and the reader
        // below meets it as a third child element.
        writer.disableEscaping();
        writer.writeString(u"<raw/>");
    }
    String text;
    writer.write(&text, false);
    EXPECT_NE(text.find(u"<c><![CDATA[one two ]]]]><![CDATA[> three]]></c>"), String::npos) << toUtf8(text);
    EXPECT_NE(text.find(u"<v>5</v><raw/></r>"), String::npos) << toUtf8(text);

    ArchiveXml reader(kRead);
    reader.parse(text);
    ASSERT_TRUE(reader.beginElement(L"r"));
    // Walking children without knowing their names.
    std::vector<String> names;
    // Each successful step enters a child, which the body leaves again before the next one is
    // looked for. The step that returns false has also gone down a level, so one more endElement()
    // is due after the loop.
    for (bool more = reader.enterFirstChild(); more; more = reader.enterNextChild()) {
        names.push_back(reader.elementName());
        reader.endElement();
    }
    reader.endElement();
    // The comment was written between c and v and is not among the children.
    EXPECT_EQ(names, (std::vector<String>{u"c", u"v", u"raw"}));
    EXPECT_EQ(reader.elementName(), u"r");
    String section;
    EXPECT_TRUE(serializeElement(reader, L"c", section));
    // The two sections are read as one text, with the ]]> whole again.
    EXPECT_EQ(section, u"one two ]]> three");
    EXPECT_TRUE(reader.hasElement(L"v"));
    EXPECT_TRUE(reader.hasAttribute(L"a"));
    EXPECT_FALSE(reader.hasAttribute(L"b"));
    // The XML archive keeps its place in a memento.
    EXPECT_TRUE(reader.createMemento().get() != nullptr);
}

// The structural operations under their other names, on a DOM archive.
TEST(ArchiveXml, CursorValuesUnderTheOtherNames)
{
    ArchiveXml writer(kWrite);
    ASSERT_TRUE(writer.enterElement(L"r"));
    ASSERT_TRUE(writer.selectAttribute(L"a"));
    EXPECT_TRUE(writer.isAttributeSelected());
    writer.writeString(u"attr");
    writer.releaseAttribute();
    EXPECT_FALSE(writer.isAttributeSelected());
    // After the release the next string is a text child.
    writer.writeString(u"text");
    // Comments stay in the tree; the text form leaves them out.
    writer.writeComment(u"c");
    ASSERT_TRUE(writer.enterElement(L"d"));
    ASSERT_TRUE(writer.beginCData());
    writer.writeString(u"only");
    writer.endCData();
    writer.leaveElement();
    ASSERT_TRUE(writer.enterElement(L"n"));
    writer.writeUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac");
    writer.leaveElement();
    writer.leaveElement();
    String text;
    writer.write(&text, false);
    EXPECT_NE(text.find(u"<r a=\"attr\">text<d><![CDATA[only]]></d><n>&#xE9;t&#xE9; &#x20AC;</n></r>"),
              String::npos)
        << toUtf8(text);

    ArchiveXml reader(kRead);
    reader.parse(text);
    ASSERT_TRUE(reader.enterElement(L"r"));
    // A missing element and a child below it: false twice, two leaves back.
    EXPECT_FALSE(reader.enterElement(L"A"));
    EXPECT_FALSE(reader.enterElement(L"B"));
    reader.leaveElement();
    reader.leaveElement();
    EXPECT_EQ(reader.elementName(), u"r");
    ASSERT_TRUE(reader.selectAttribute(L"a"));
    String value;
    reader.readString(value);
    EXPECT_EQ(value, u"attr");
    reader.releaseAttribute();
    // A selection that fails needs no release: entering d directly afterwards works.
    EXPECT_FALSE(reader.selectAttribute(L"zz"));
    ASSERT_TRUE(reader.enterElement(L"d"));
    reader.readString(value);
    EXPECT_EQ(value, u"only");
    reader.leaveElement();
    ASSERT_TRUE(reader.enterElement(L"n"));
    reader.readString(value);
    EXPECT_EQ(value, u"\u00e9t\u00e9 \u20ac");
    std::string narrow;
    // Reads the same element a second time, now as UTF-8. Reading does not use up the text.
    reader.readUtf8(narrow);
    EXPECT_EQ(narrow, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac");
    reader.leaveElement();
    reader.leaveElement();
}

// The XML text never carries comments (the DOM writer writes none); a comment
// written through the archive stays in its document and in the replay of it.
TEST(ArchiveXml, CommentsStayInTheDocumentNotInTheText)
{
    ArchiveXml writer(kWrite);
    writer.enterElement(L"r");
    writer.comment(u"note");
    int v = 5;
    serializeElement(writer, L"v", v);
    writer.leaveElement();

    const DomElement* r = writer.document()->root().findChildElement(u"r");
    ASSERT_NE(r, nullptr);
    // The comment was written before v, so it is the first child. asComment() gives null for any
    // other kind of node.
    ASSERT_NE(r->firstChild()->asComment(), nullptr);
    EXPECT_EQ(r->firstChild()->asComment()->text(), u"note");

    String text;
    writer.write(&text, false);
    EXPECT_EQ(text.find(u"<!--"), String::npos) << toUtf8(text);
    EXPECT_NE(text.find(u"<r><v>5</v></r>"), String::npos) << toUtf8(text);

    // Replayed into another DOM archive, the comment goes along.
    ArchiveXml copy(kWrite);
    // Replays the nodes as calls on the other archive instead of going through the text, where the
    // comment would be lost.
    writer.document()->writeTo(copy);
    const DomElement* copied = copy.document()->root().findChildElement(u"r");
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->firstChild()->asComment(), nullptr);
    EXPECT_EQ(copied->firstChild()->asComment()->text(), u"note");
}

// A serialisation that an error cuts short leaves the previous file, in both
// archives that save when they end.
TEST(ArchiveXml, WritingEndedByAnErrorLeavesThePreviousFile)
{
    test::TempDir folder("zarn-archivexml");
    const String path = folder.at("kept.xml");
    {
        ArchiveXml writer(path, kWrite);
        int v = 1;
        serializeElement(writer, L"v", v);
    }
    const std::string before = readArchiveFile(path);
    // Takes either archive type. The exception leaves the block while the archive is still open,
    // so its destructor runs during the unwinding. It must not save the half-written document
    // then, and an exception of its own would end the program.
    auto cutShort = [&](auto& archive) {
        int v = 2;
        serializeElement(archive, L"v", v);
        throw std::runtime_error("serialisation failed half-way");
    };
    test::ScopedMemoryLogger log;
    EXPECT_THROW(
        {
            ArchiveXml writer(path, kWrite);
            cutShort(writer);
        },
        std::runtime_error);
    // The file still holds the 1 written first; a save during the unwinding would have put a 2
    // there.
    EXPECT_EQ(readArchiveFile(path), before);
    EXPECT_THROW(
        {
            ArchiveXmlDoc writer(path, kWrite);
            cutShort(writer);
        },
        std::runtime_error);
    EXPECT_EQ(readArchiveFile(path), before);
    const std::vector<std::string> lines = log.lines();
    // One line from each of the two archives: leaving the file alone is logged and does not pass
    // in silence.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("left as it was") != std::string::npos; }),
              2);
}
