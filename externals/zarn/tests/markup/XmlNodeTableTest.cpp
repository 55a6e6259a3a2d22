// One file for the node table: the reader, the writer and the table are
// checked against each other on the same documents.

#include "zarn/markup/XmlNodeTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/Stream.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlDoc.h"

using namespace zarn;

namespace {

// The exact declaration the writer puts first when its declaration option is on, down to the space
// before the closing mark. Expected outputs are built by appending to it, so a change in the
// writer's declaration shows up in many tests at once.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// The macro has to be a string when this is compiled. The files under its xml directory are read
// by the loadFile tests only.
std::string dataPath(const char* name) { return std::string(VANTIC_TEST_DATA_DIR) + "/xml/" + name; }

// Runs the callable and turns its outcome into a string, so one EXPECT_EQ checks both that it
// threw and what it said. Only zarn exceptions are caught; an exception of another type passes
// through to the test framework. A call that does not throw gives a text that matches no expected
// message.
std::string exceptionText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return toUtf8(e.message());
    }
    return "(no exception)";
}

// Only the layout is switched off. The declaration stays on, which is why outputs written with
// these options are compared with kDecl in front.
XmlWriteOptions compact()
{
    XmlWriteOptions o;
    o.pretty = false;
    return o;
}

// Every reference in written XML must be one an XML reader knows without a DTD.
void expectOnlyStandardReferences(const std::string& xml)
{
    // Walks from one ampersand to the next. Each turn moves pos forward to a semicolon or to the
    // end of a CDATA section, neither of which is an ampersand, so the search cannot find the same
    // one again.
    size_t pos = 0;
    while ((pos = xml.find('&', pos)) != std::string::npos) {
        // CDATA content is not markup.
        const size_t cdata = xml.rfind("<![CDATA[", pos);
        // The nearest CDATA opening before the ampersand counts only if its end lies behind the
        // ampersand. With a section that never ends, find gives npos, which is also greater than
        // pos; pos then becomes npos and the next search ends the loop.
        if (cdata != std::string::npos && xml.find("]]>", cdata) > pos) {
            pos = xml.find("]]>", cdata);
            continue;
        }
        const size_t semi = xml.find(';', pos);
        // ASSERT leaves only this helper, not the test that called it, and it needs a function
        // returning void. Without it the substr below would work with a semicolon that was not
        // found.
        ASSERT_NE(semi, std::string::npos) << xml;
        const std::string name = xml.substr(pos + 1, semi - pos - 1);
        // Either # and decimal digits, or #x and hex digits. The first size check keeps name[1]
        // readable, and the second refuses a bare "#x", where the search for a wrong digit would
        // start at the end and find none.
        const bool numeric = name.size() > 1 && name[0] == '#' &&
                             (name.find_first_not_of("0123456789", 1) == std::string::npos ||
                              (name[1] == 'x' && name.size() > 2 &&
                               name.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos));
        // The comparison is exact, so spellings the reader tolerates, such as nbsp or AMP, count
        // as failures when the writer puts them out.
        const bool named = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
        EXPECT_TRUE(numeric || named) << "reference &" << name << "; in " << xml;
        pos = semi;
    }
}

// Writes a document with one element holding the text (as text, CDATA or an
// attribute), parses the output into a new table and returns what it reads.
String roundTrip(const String& value, XmlNodeKind as, bool preserve, bool pretty, std::string* written = nullptr)
{
    // The value sits in an element v under a root, not in the root itself, so that pretty output
    // has a level to indent and layout whitespace could leak into the value if the writer put it
    // in the wrong place.
    XmlNodeTable out;
    out.setPreserveWhitespace(preserve);
    const XmlNodeId root = out.appendChild(0, XmlNodeKind::Element);
    out.setName(root, u"root");
    const XmlNodeId e = out.appendChild(root, XmlNodeKind::Element);
    out.setNameUtf8(e, "v");
    if (as == XmlNodeKind::Attribute)
        out.setAttributeValue(out.addAttribute(e, u"a"), value);
    else
        out.setText(out.appendChild(e, as), value);
    // In memory the value reads back as given.
    const XmlNodeId inMemory = as == XmlNodeKind::Attribute ? out.findAttributeUtf8(e, "a") : out.firstChild(e);
    // Checked before anything is written, so a value damaged by escaping on the way in is told
    // apart from one damaged by the writer or the reader.
    EXPECT_EQ(out.text(inMemory), value);

    XmlWriteOptions options;
    options.pretty = pretty;
    options.indentCount = pretty ? 2 : 0;
    options.indentChar = ' ';
    const std::string xml = out.toString(options);
    // Handed out before the parse, so the caller can print the XML even when reading it back goes
    // wrong.
    if (written)
        *written = xml;
    expectOnlyStandardReferences(xml);

    XmlNodeTable in;
    // The reading table needs the same setting as the writing one. With whitespace preserved,
    // blanks are stored as they stand and not as references, and a table that folds them would
    // give back a different value.
    in.setPreserveWhitespace(preserve);
    const XmlParseResult r = in.parse(xml);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. After
    // a failed parse the lookup below finds no element and the marker text is returned.
    EXPECT_TRUE(r.success) << toUtf8(r.message) << " in " << xml;
    const XmlNodeId inRoot = in.firstChild(0);
    const XmlNodeId ie = in.findChildElementUtf8(inRoot, "v");
    if (ie == 0)
        return u"(element missing)";
    if (as == XmlNodeKind::Attribute)
        return in.text(in.findAttributeUtf8(ie, "a"));
    // CDATA split across sections reads as their concatenation.
    String joined;
    // Starts from an empty string, so an element that comes back without a child gives the empty
    // value. A value holding "]]>" is written as two sections and comes back as two nodes, which
    // only together make up the value.
    for (XmlNodeId c = in.firstChild(ie); c != 0; c = in.nextSibling(c))
        joined += in.text(c);
    return joined;
}

} // namespace

TEST(XmlNodeTableTest, NewTableHoldsOnlyTheDocument)
{
    XmlNodeTable t;
    // The document itself is node 0 and is counted, so an empty table has one node and not none.
    EXPECT_EQ(t.nodeCount(), 1u);
    EXPECT_EQ(t.kind(0), XmlNodeKind::Document);
    // Id 0 also stands for "no node" in links and lookups. That is unambiguous because the
    // document is nobody's child, sibling or attribute, and it is what ends every walk in these
    // tests.
    EXPECT_EQ(t.firstChild(0), 0u);
    EXPECT_EQ(t.firstAttribute(0), 0u);
    EXPECT_EQ(t.nextSibling(0), 0u);
    EXPECT_EQ(t.toString(compact()), kDecl);
}

TEST(XmlNodeTableTest, ChildrenAreLinkedInOrderAndClearStartsOver)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    // Three kinds are mixed on purpose of the links: siblings form one chain whatever their kind,
    // and firstChildOfKind has to step over the element and the text to reach the comment.
    const XmlNodeId a = t.appendChild(e, XmlNodeKind::Element);
    const XmlNodeId b = t.appendChild(e, XmlNodeKind::Text);
    const XmlNodeId c = t.appendChild(e, XmlNodeKind::Comment);
    EXPECT_EQ(t.firstChild(e), a);
    EXPECT_EQ(t.nextSibling(a), b);
    EXPECT_EQ(t.nextSibling(b), c);
    EXPECT_EQ(t.nextSibling(c), 0u);
    EXPECT_EQ(t.lastChild(e), c);
    EXPECT_EQ(t.firstChildOfKind(e, XmlNodeKind::Comment), c);
    // The ids handed out before clear no longer name anything; only node 0 is there afterwards,
    // with its child link reset.
    t.clear();
    EXPECT_EQ(t.nodeCount(), 1u);
    EXPECT_EQ(t.firstChild(0), 0u);
}

TEST(XmlNodeTableTest, StructuralMisuseIsRefused)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    // One node of each kind that cannot be a parent: a text and an attribute. Both are reused
    // below as wrong arguments.
    const XmlNodeId text = t.appendChild(e, XmlNodeKind::Text);
    const XmlNodeId attr = t.addAttributeUtf8(e, "x");
    EXPECT_EQ(exceptionText([&] { t.appendChild(text, XmlNodeKind::Element); }),
              "Cannot add child to non element / document nodes");
    EXPECT_EQ(exceptionText([&] { t.appendChild(attr, XmlNodeKind::Text); }),
              "Cannot add child to non element / document nodes");
    EXPECT_EQ(exceptionText([&] { t.addAttributeUtf8(text, "y"); }),
              "Cannot add child to non element / document / processing instruction nodes");
    EXPECT_EQ(exceptionText([&] { t.setAttributeValueUtf8(e, "1"); }),
              "Cannot set attribute value on non-attribute node");
    // The overload taking a range has to make the same check on the kind as the one taking text;
    // an empty range does not get round it.
    EXPECT_EQ(exceptionText([&] { t.setAttributeValue(text, XmlTextRange{}); }),
              "Cannot set attribute value on non-attribute node");
    // A processing instruction takes attributes.
    const XmlNodeId pi = t.appendChild(e, XmlNodeKind::ProcessingInstruction);
    EXPECT_NE(t.addAttributeUtf8(pi, "href"), 0u);
}

TEST(XmlNodeTableTest, EscapedTextIsFlaggedAndReadsBackAsGiven)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    const XmlNodeId plain = t.appendChild(e, XmlNodeKind::Text);
    t.setTextUtf8(plain, "a b");
    EXPECT_FALSE(t.isEscaped(plain));
    // A value stored without references can be viewed in place, so the raw view equals the value.
    EXPECT_EQ(t.rawText(plain), "a b");

    const XmlNodeId amp = t.appendChild(e, XmlNodeKind::Text);
    t.setText(amp, u"Fish & Chips");
    EXPECT_TRUE(t.isEscaped(amp));
    // The stored bytes hold a reference and are not the value, so there is no raw view to give. An
    // empty result here means "use text() instead", not that the value is empty.
    EXPECT_TRUE(t.rawText(amp).empty());
    EXPECT_EQ(t.text(amp), u"Fish & Chips");
    EXPECT_EQ(t.textUtf8(amp), "Fish & Chips");
    EXPECT_EQ(t.textWString(amp), L"Fish & Chips");
    // The stored form, references as they stand.
    String stored;
    t.storedText(amp, stored);
    EXPECT_EQ(stored, u"Fish &amp; Chips");
    // The same string is passed again and ends up holding only the new text, so storedText
    // replaces what was there and does not append.
    t.storedText(plain, stored);
    EXPECT_EQ(stored, u"a b");

    // Setting a plain text again clears the flag.
    t.setTextUtf8(amp, "plain");
    EXPECT_FALSE(t.isEscaped(amp));
    EXPECT_EQ(t.rawText(amp), "plain");
}

TEST(XmlNodeTableTest, StoredTextOfAParsedDocumentIsAsWritten)
{
    XmlNodeTable t;
    // The text mixes a reference, a tab and a trailing &#x20; with plain characters, so that any
    // rewriting by the parser would be visible in the stored form.
    ASSERT_TRUE(t.parse(std::string_view("<a v=\"x&quot;y\">1 &lt;\t2&#x20;</a>")).success);
    const XmlNodeId a = t.firstChild(0);
    String stored;
    t.storedText(t.firstChild(a), stored);
    EXPECT_EQ(stored, u"1 &lt;\t2&#x20;");
    // Decoding happens when the value is read: the stored form above still has its references,
    // while here they are gone and the tab is left as it was.
    EXPECT_EQ(t.text(t.firstChild(a)), u"1 <\t2 ");
    t.storedText(t.firstAttribute(a), stored);
    EXPECT_EQ(stored, u"x&quot;y");
}

TEST(XmlNodeTableTest, StoredFormsByKind)
{
    // The text goes in, the stored form is what the pool must hold for it under the given
    // whitespace setting.
    struct Case {
        XmlNodeKind kind;
        bool preserve;
        const char* text;
        const char* stored;
    };
    // Without preserved whitespace, blanks that a reader might fold are stored as references: in
    // "a  b   c" the first blank of each run stays plain and the rest become &#x20;, and blanks at
    // either end are written so too. With it, a text only needs its carriage return escaped, since
    // XML readers turn a plain one into a line feed. Attributes escape quotes, tabs and line ends
    // under both settings.
    const Case cases[] = {
        {XmlNodeKind::Text, false, "a<b>&c", "a&lt;b&gt;&amp;c"},
        {XmlNodeKind::Text, false, "say \"x\" 'y'", "say \"x\" 'y'"},
        {XmlNodeKind::Text, false, "a\tb\nc\rd", "a&#x9;b&#xA;c&#xD;d"},
        {XmlNodeKind::Text, false, "a  b   c", "a &#x20;b &#x20;&#x20;c"},
        {XmlNodeKind::Text, false, " lead trail ", "&#x20;lead trail&#x20;"},
        {XmlNodeKind::Text, true, " a\tb\n  c\r", " a\tb\n  c&#xD;"},
        {XmlNodeKind::Attribute, false, "say \"x\" 'y'", "say &quot;x&quot; &apos;y&apos;"},
        {XmlNodeKind::Attribute, true, "a\tb\nc  d", "a&#x9;b&#xA;c  d"},
        {XmlNodeKind::CData, false, "a]]>b<&", "a]]]]><![CDATA[>b<&"},
        {XmlNodeKind::Comment, false, "a-b <&>", "a-b <&>"},
        {XmlNodeKind::Text, false, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        XmlNodeTable t;
        t.setPreserveWhitespace(c.preserve);
        const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
        t.setNameUtf8(e, "e");
        const XmlNodeId n = c.kind == XmlNodeKind::Attribute ? t.addAttributeUtf8(e, "a") : t.appendChild(e, c.kind);
        t.setTextUtf8(n, c.text);
        const XmlTextRange range = t.valueRange(n);
        std::string_view raw = t.rawValue(0, range); // node 0: the bytes as stored
        EXPECT_EQ(raw, c.stored) << c.text;
        // The flag is expected exactly when the stored form differs from the text given. For CDATA
        // that covers the split at "]]>", which is no reference but still has to be undone on
        // reading.
        EXPECT_EQ(t.isEscaped(n), std::string_view(c.text) != c.stored) << c.text;
        EXPECT_EQ(t.textUtf8(n), c.text);
    }
}

TEST(XmlNodeTableTest, CharactersThatCannotBeWrittenAreRefused)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    const XmlNodeId text = t.appendChild(e, XmlNodeKind::Text);
    const XmlNodeId comment = t.appendChild(e, XmlNodeKind::Comment);
    // One message serves for bad characters, bad encoding, bad comments and bad names, so the
    // tests below tell the cases apart only by their input.
    const std::string kFail = "Failed to escape string";
    EXPECT_EQ(exceptionText([&] { t.setTextUtf8(text, std::string("a\x01b")); }), kFail);
    // The length is passed because a string made from the literal alone would end at the zero byte
    // and hold just "a".
    EXPECT_EQ(exceptionText([&] { t.setTextUtf8(text, std::string("a\0b", 3)); }), kFail);
    EXPECT_EQ(exceptionText([&] { t.setTextUtf8(text, "caf\xe9"); }), kFail);      // not UTF-8
    EXPECT_EQ(exceptionText([&] { t.setText(text, String(u"a\xD800")); }), kFail); // lone surrogate
    // A comment has no escapes, so text that would break it can only be refused: "--" may not
    // occur inside, and a final "-" would run into the closing mark.
    EXPECT_EQ(exceptionText([&] { t.setTextUtf8(comment, "a--b"); }), kFail);
    EXPECT_EQ(exceptionText([&] { t.setTextUtf8(comment, "ab-"); }), kFail);
    // Covers an empty name, characters that may not start a name, and characters that would end a
    // name or open other markup if they were written inside a tag.
    for (const char* name : {"", "1a", "a b", "a<b", "a=b", "a/b", "-a", "a\"b"})
        EXPECT_EQ(exceptionText([&] { t.setNameUtf8(e, name); }), kFail) << name;
    for (const char* name : {"a", "v:data", "_x.y-z9", "\xc3\xa9t\xc3\xa9"})
        EXPECT_NO_THROW(t.setNameUtf8(e, name)) << name;
    // The names are set on the same element one after the other, so the last accepted one is what
    // remains.
    EXPECT_EQ(t.name(e), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(t.nameString(e), u"\u00e9t\u00e9");
}

// The character check takes runs of ASCII and the common sequences past it
// at a time: every lead byte, with every second and third byte around the
// edges of the continuation ranges, in each place of a run, answers as decoding does.
TEST(XmlNodeTableTest, XmlTextIsCheckedAsTheDecoderReadsIt)
{
    // The slow reference answer: decodes one code point at a time with the library's decoder and
    // refuses what XML cannot carry, which is control characters other than tab, line feed and
    // carriage return, and the two codes 0xFFFE and 0xFFFF.
    const auto expected = [](std::string_view bytes) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* end = p + bytes.size();
        while (p < end) {
            const utf8::Decoded d = utf8::decode(p, end);
            const char32_t c = d.codePoint;
            // The status is tested first, because after a failed decode the code point and the
            // length say nothing about valid text and p must not be moved on by them.
            if (d.status != utf8::Status::Ok || c == 0xFFFE || c == 0xFFFF ||
                (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
                return false;
            p += d.length;
        }
        return true;
    };
    // The empty run puts the sequence at the very start; the longer ones put it behind ASCII
    // stretches of different lengths, so that it falls at different places of a check that takes
    // several bytes at a time.
    const std::string runs[] = {"", "abc", "0123456789abcdefghij", "\t\n\r text with\nlines "};
    // The edges of the ranges the second byte of each lead may take.
    const int follows[] = {0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xB0, 0xBD, 0xBE, 0xBF, 0xC0, 0xFF};
    for (int lead = 0; lead < 0x100; ++lead) {
        for (const int second : follows) {
            for (const int third : follows) {
                const std::string sequence{char(lead), char(second), char(third)};
                for (const std::string& run : runs) {
                    // Each sequence is tried behind the run, before it, cut to two bytes and to
                    // one, and with a stray continuation byte added. The cut forms end inside a
                    // character, where a check that looks ahead could read past the end of the
                    // text.
                    for (const std::string& text : {run + sequence, sequence + run, run + sequence.substr(0, 2),
                                                    run + sequence.substr(0, 1), run + sequence + "\xBF"}) {
                        // About a million texts are compared: 256 leads times 14 times 14, with
                        // four runs and five forms each. FAIL ends the test at the first
                        // difference, and the values are printed as decimal numbers because the
                        // bytes may not be printable.
                        if (XmlNodeTable::isXmlText(text) != expected(text))
                            FAIL() << "bytes " << lead << " " << second << " " << third << " after \"" << run << "\"";
                    }
                }
            }
        }
    }
}

TEST(XmlNodeTableTest, RawTextIsStoredInPlaceOnlyWhenSafe)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    const XmlNodeId n = t.appendChild(e, XmlNodeKind::Text);
    // A number holds nothing that needs escaping, so it is stored unchanged, unflagged, and can be
    // viewed in place.
    t.setRawTextUtf8(n, "-12.5");
    EXPECT_FALSE(t.isEscaped(n));
    EXPECT_EQ(t.rawText(n), "-12.5");
    // The raw setter still looks at the text. With "<" in it the value takes the escaped way, so
    // the written document stays well formed although the caller asked for raw storage.
    t.setRawTextUtf8(n, "1<2");
    EXPECT_TRUE(t.isEscaped(n));
    EXPECT_EQ(t.textUtf8(n), "1<2");
    EXPECT_EQ(t.toString(compact()), kDecl + "<e>1&lt;2</e>");
}

TEST(XmlNodeTableTest, ValueAcrossTwoPoolBlocksHasNoRawRange)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    // The next block boundary above the current pool size. Dividing rounds down, so the added 1
    // gives the end of the block being filled. It is read anew for each use because every store
    // moves the size.
    const auto blockEnd = [&] { return (t.poolSize() / XmlNodeTable::kPoolBlockSize + 1) * XmlNodeTable::kPoolBlockSize; };
    // Past the small first run the pool's memory comes in whole blocks: fill
    // one up to 3 bytes before its end.
    t.storeRaw(std::string(XmlNodeTable::kPoolBlockSize, 'w'));
    const size_t end = blockEnd();
    // Leaves exactly 3 bytes in the block, so the 8 bytes of "straddle" are split into "str"
    // before the boundary and "addle" behind it.
    t.storeRaw(std::string(end - t.poolSize() - 3, 'x'));
    const XmlNodeId n = t.appendChild(e, XmlNodeKind::Text);
    t.setTextUtf8(n, "straddle");
    const XmlTextRange r = t.valueRange(n);
    // These two are preconditions and not the subject of the test: if the value did not cross the
    // boundary, the checks below would pass or fail for the wrong reason.
    ASSERT_LT(r.offset, end);
    ASSERT_GT(r.offset + r.length, end);
    EXPECT_FALSE(t.isEscaped(n));
    // The value needs no decoding, as the flag shows, but its bytes are not contiguous, so no
    // single view can cover them. Callers have to be ready for an empty raw text with a value that
    // is not empty.
    EXPECT_TRUE(t.rawText(n).empty());
    EXPECT_EQ(t.text(n), u"straddle");
    // A name never straddles, so it can always be viewed.
    t.storeRaw(std::string(blockEnd() - t.poolSize() - 2, 'y'));
    const XmlNodeId f = t.appendChild(e, XmlNodeKind::Element);
    t.setNameUtf8(f, "name");
    EXPECT_EQ(t.name(f), "name");
    // The writer copes with both.
    const std::string xml = t.toString(compact());
    EXPECT_NE(xml.find("<e>straddle<name/></e>"), std::string::npos);
}

// A run smaller than a block is never gone on from: what does not fit in it
// moves whole to the next block, so it can be viewed in place.
TEST(XmlNodeTableTest, ValueThatDoesNotFitASmallRunMovesWhole)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    // Fills the small first run to 3 bytes before its end, so the 5 bytes of "moved" cannot fit.
    t.storeRaw(std::string(XmlNodeTable::kFirstPoolBlockSize - t.poolSize() - 3, 'x'));
    const XmlNodeId n = t.appendChild(e, XmlNodeKind::Text);
    t.setTextUtf8(n, "moved");
    // The offset jumps to the start of the next block's range, so the bytes left over in the small
    // run stay unused and offsets in the pool have a gap there.
    EXPECT_GE(t.valueRange(n).offset, XmlNodeTable::kPoolBlockSize);
    EXPECT_EQ(t.rawText(n), "moved");
    // The move concerns only the new value; what was stored in the first run keeps its offset and
    // can still be read.
    EXPECT_EQ(t.name(e), "e");
    EXPECT_NE(t.toString(compact()).find("<e>moved</e>"), std::string::npos);
}

// Names up to the longest one a node holds stay in one piece even where the
// blocks are still small, and a parsed document is one piece of any size.
TEST(XmlNodeTableTest, LongNamesAndSmallDocumentsStayWhole)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    // 1 + 65534 makes 65535 bytes, the largest length 16 bits can hold.
    const std::string longName = "n" + std::string(65534, 'x');
    // Makes sure the name is larger than the first run, since otherwise nothing would have to be
    // placed elsewhere and the test would show nothing.
    ASSERT_GT(longName.size(), size_t(XmlNodeTable::kFirstPoolBlockSize));
    const XmlNodeId a = t.addAttributeUtf8(e, longName);
    t.setAttributeValueUtf8(a, "1");
    const XmlNodeId child = t.appendChild(e, XmlNodeKind::Element);
    t.setNameUtf8(child, longName);
    EXPECT_EQ(t.name(a), longName);
    EXPECT_EQ(t.name(child), longName);
    // The lookup has to compare the full length; a length cut to fewer bits would miss the
    // attribute or find another.
    EXPECT_EQ(t.findAttributeUtf8(e, longName), a);

    XmlNodeTable parsed;
    // One byte, a small document, and a value three times the size of the first run. The value
    // must be viewable in place at every size, which holds only if the parsed text lies in one
    // piece.
    for (const size_t size : {size_t(1), size_t(40), size_t(XmlNodeTable::kFirstPoolBlockSize) * 3}) {
        const std::string xml = "<r a=\"" + std::string(size, 'v') + "\"/>";
        ASSERT_TRUE(parsed.parse(xml).success);
        const XmlNodeId r = parsed.firstChild(0);
        EXPECT_EQ(parsed.rawText(parsed.findAttributeUtf8(r, "a")), std::string(size, 'v'));
        // Written after the document, into the pool behind it.
        const XmlNodeId b = parsed.addAttributeUtf8(r, longName);
        EXPECT_EQ(parsed.name(b), longName);
    }
}

namespace {

// The newest attribute of the name, found by walking them all.
XmlNodeId walkForAttribute(const XmlNodeTable& t, XmlNodeId node, std::string_view name)
{
    // Returning the first match gives the newest attribute only because attributes are linked
    // newest first, unlike children, which are linked in document order. It is kept plain, without
    // any index, so that it can serve as the yardstick for findAttributeUtf8.
    for (XmlNodeId a = t.firstAttribute(node); a != 0; a = t.nextSibling(a))
        if (t.name(a) == name)
            return a;
    return 0;
}

} // namespace

// An element with many attributes is looked up through an index; whatever
// is added or renamed, it finds what walking the attributes finds.
TEST(XmlNodeTableTest, ManyAttributesAreFoundAsAWalkFindsThem)
{
    const int count = 300;
    std::string xml = "<r";
    for (int i = 0; i < count; ++i)
        xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // Adds a second a7 behind the first 300 attributes, and one attribute without a value.
    xml += " a7=\"again\" bare/>";
    XmlNodeTable t;
    ASSERT_TRUE(t.parse(xml).success);
    const XmlNodeId r = t.firstChild(0);

    // Holds names that exist once, one that exists twice, one that never exists, and b1, b2 and c,
    // which appear only later. Looking them up while they are absent matters: a miss must not be
    // remembered once the name has been added.
    std::vector<std::string> names{"a0", "a7", "a150", "a299", "bare", "missing", "b1", "b2", "c"};
    // Ids are compared and not texts, so of two attributes with one name it has to be the same
    // one. The trace tells which step of the test a failure belongs to.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const std::string& name : names)
            EXPECT_EQ(t.findAttributeUtf8(r, name), walkForAttribute(t, r, name)) << name;
    };
    check("parsed");
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(r, "a7")), "again");

    // Added after the index was made: the newest of a name wins.
    const XmlNodeId b1 = t.addAttributeUtf8(r, "b1");
    // a150 was parsed with the value "150"; the second one must hide it from lookups although both
    // remain in the table.
    t.setAttributeValueUtf8(t.addAttributeUtf8(r, "a150"), "newer");
    check("added");
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(r, "a150")), "newer");

    // Renamed, whether the index holds the attribute already or not.
    t.setNameUtf8(t.findAttributeUtf8(r, "a0"), "c");
    t.setNameUtf8(b1, "b2");
    // An attribute can exist for a while without a name. The index has to cope with it, and find
    // it as b1 once it is named below, after the earlier b1 has become b2.
    const XmlNodeId nameless = t.addAttribute(r);
    check("renamed");
    t.setNameUtf8(nameless, "b1");
    t.setValueRange(t.findAttributeUtf8(r, "a299"), t.nameRange(t.findAttributeUtf8(r, "a150")));
    check("renamed through the range");

    // Copies and a cleared table start their own.
    XmlNodeTable copy;
    // Copying node 0 into node 0 copies the whole content of one document into the other.
    copy.copySubtree(0, t, 0);
    const XmlNodeId cr = copy.firstChild(0);
    for (const std::string& name : names)
        EXPECT_EQ(copy.textUtf8(copy.findAttributeUtf8(cr, name)), t.textUtf8(t.findAttributeUtf8(r, name))) << name;
    // A new document in the same table: the element has the same id again.
    ASSERT_TRUE(t.parse("<r a7='x'/>").success);
    // The equal id is what makes the next two checks worth anything: an index left over from the
    // former document would be consulted for this very element and would still offer a150.
    ASSERT_EQ(t.firstChild(0), r);
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(r, "a7")), "x");
    EXPECT_EQ(t.findAttributeUtf8(r, "a150"), 0u);
}

TEST(XmlNodeTableTest, ReadsEveryReferenceFormOlderFilesHold)
{
    XmlNodeTable t;
    // Entity names are matched whatever their case, and names beyond the five standard ones are
    // known: nbsp gives an ordinary space, cr, lf and tab give the control characters. Numbers may
    // be decimal or hex with x or X, so &#65; &#x42; &#X43; read as ABC.
    ASSERT_TRUE(t.parse("<a>x&nbsp;y&NBSP;&Amp;&lt;&GT;&apos;&quot;&cr;&LF;&Tab;&#65;&#x42;&#X43;&#233;</a>").success);
    EXPECT_EQ(t.text(t.firstChild(t.firstChild(0))), u"x y &<>'\"\r\n\tABC\u00e9");
}

TEST(XmlNodeTableTest, WhitespaceRulesForTextsAndAttributes)
{
    struct Case {
        const char* xml;
        bool preserve;
        const char16_t* expected;
    };
    const Case cases[] = {
        // Text with references: exactly as written, references decoded.
        {"<a>  x \n\t y &amp; z  </a>", false, u"  x \n\t y & z  "},
        {"<a>  x \n\t y &amp; z  </a>", true, u"  x \n\t y & z  "},
        {"<a>&#x20;x&#x9;&#x20;</a>", false, u" x\t "},
        // Attribute values with references fold plain whitespace.
        {"<a v=\"  x \n\t y &amp; z  \"/>", false, u"x y & z"},
        {"<a v=\"  x \n\t y &amp; z  \"/>", true, u"  x \n\t y & z  "},
        // Text without references is taken byte for byte.
        {"<a>  x \n y  </a>", false, u"  x \n y  "},
        // Whitespace that is an element's whole content.
        {"<a>  </a>", false, u""},
        {"<a>  </a>", true, u"  "},
    };
    for (const Case& c : cases) {
        XmlNodeTable t;
        ASSERT_TRUE(t.parse(c.xml).success) << c.xml;
        // Set after the parse and still effective, so the setting is applied when a value is read.
        // The parser stores the bytes the same way in both cases.
        t.setPreserveWhitespace(c.preserve);
        const XmlNodeId e = t.firstChild(0);
        // Each row holds its value either as a text child or as the only attribute, so taking the
        // child if there is one finds it.
        const XmlNodeId value = t.firstChild(e) != 0 ? t.firstChild(e) : t.firstAttribute(e);
        EXPECT_EQ(t.text(value), c.expected) << c.xml << " preserve " << c.preserve;
    }
}

TEST(XmlNodeTableTest, UnreadableStoredValues)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    const XmlNodeId bad = t.appendChild(e, XmlNodeKind::Text);
    // Storing into the pool and pointing the node at the range goes past the escaping, which is
    // the only way here to get such contents into a node.
    t.setValueRange(bad, t.storeRaw("a&bogus;b"));
    // Raw storage leaves the value unflagged; mark it as escaped by a stored form.
    const XmlNodeId flagged = t.appendChild(e, XmlNodeKind::Text);
    // An ampersand is stored as a reference, which sets the flag. The next call replaces the range
    // and leaves the flag, so the bad reference will be decoded on reading.
    t.setTextUtf8(flagged, "&");
    t.setValueRange(flagged, t.storeRaw("a&bogus;b"));
    EXPECT_EQ(exceptionText([&] { t.text(flagged); }), "Failed to unescape token");
    const XmlNodeId latin = t.appendChild(e, XmlNodeKind::Text);
    t.setValueRange(latin, t.storeRaw("caf\xe9"));
    // text() has to convert to UTF-16 and meets the invalid byte; textUtf8() below hands the
    // stored bytes over without converting and so does not fail.
    EXPECT_EQ(exceptionText([&] { t.text(latin); }), "Failed to read token (invalid UTF-8)");
    EXPECT_EQ(t.textUtf8(latin), "caf\xe9");
    // The same bytes as in the flagged node, but without the flag no decoding is tried and the
    // ampersand is just a character.
    EXPECT_EQ(t.text(bad), u"a&bogus;b");
}

TEST(XmlNodeTableTest, RoundTripsThroughItsOwnWriterAndReader)
{
    // Chosen to hit the escaping rules: blanks alone, at the ends and in runs, all line end forms,
    // both quotes, characters of up to four bytes, and "]]>" in several overlapping forms that
    // CDATA has to split.
    const String values[] = {
        u"",
        u" ",
        u"   ",
        u"plain",
        u"line one\nline two\r\nline three\n",
        u"  runs   of    blanks  ",
        u"\ttabs\tand\t\ttabs\t",
        u"non-ASCII: \u00e9\u00e8 \u20ac \u4e2d\u6587 \U0001F600",
        u"quotes \" and ' and both \"'\"",
        u"markup <a href=\"x\">&amp;</a> ]]> ]]]> ]]",
        u"&nbsp; is just text",
        u"1e-300",
    };
    // 2 settings of whitespace, 2 layouts, 3 kinds and 12 values give 144 round trips. Every one
    // must return the exact value, so neither indentation nor folding may change what was set.
    for (const bool preserve : {false, true})
        for (const bool pretty : {false, true})
            for (const XmlNodeKind kind : {XmlNodeKind::Text, XmlNodeKind::Attribute, XmlNodeKind::CData})
                for (const String& v : values) {
                    std::string xml;
                    const String back = roundTrip(v, kind, preserve, pretty, &xml);
                    EXPECT_EQ(back, v) << "kind " << int(kind) << " preserve " << preserve << " pretty "
                                       << pretty << "\n" << xml;
                }
}

TEST(XmlNodeTableTest, WriterLayout)
{
    XmlNodeTable t;
    const XmlNodeId root = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(root, "root");
    t.setAttributeValueUtf8(t.addAttributeUtf8(root, "version"), "2");
    const XmlNodeId a = t.appendChild(root, XmlNodeKind::Element);
    t.setNameUtf8(a, "a");
    t.setTextUtf8(t.appendChild(a, XmlNodeKind::Text), "1");
    const XmlNodeId b = t.appendChild(root, XmlNodeKind::Element);
    t.setNameUtf8(b, "b");
    const XmlNodeId c = t.appendChild(b, XmlNodeKind::Element);
    t.setNameUtf8(c, "c");
    t.setTextUtf8(t.appendChild(b, XmlNodeKind::Comment), " note ");
    t.setTextUtf8(t.appendChild(b, XmlNodeKind::CData), "x");
    const XmlNodeId empty = t.appendChild(root, XmlNodeKind::Element);
    t.setNameUtf8(empty, "empty");
    // The element gets a text child that is empty. That is not the same as no child: it is written
    // as a start and an end tag, while c, which has none, becomes a single empty tag.
    t.setTextUtf8(t.appendChild(empty, XmlNodeKind::Text), "");

    EXPECT_EQ(t.toString(compact()), kDecl + "<root version=\"2\"><a>1</a><b><c/><!-- note --><![CDATA[x]]></b>"
                                              "<empty></empty></root>");
    // Default options: pretty, one tab per level.
    EXPECT_EQ(t.toString(), kDecl + "\n<root version=\"2\">\n\t<a>1</a>\n\t<b>\n\t\t<c/>\n\t\t<!-- note -->\n"
                                    "\t\t<![CDATA[x]]>\n\t</b>\n\t<empty></empty>\n</root>\n");
    // An indent of 0 removes the tabs but keeps each node on its own line; only turning pretty off
    // removes the line breaks.
    XmlWriteOptions flat;
    flat.indentCount = 0;
    EXPECT_EQ(t.toString(flat), kDecl + "\n<root version=\"2\">\n<a>1</a>\n<b>\n<c/>\n<!-- note -->\n<![CDATA[x]]>\n"
                                        "</b>\n<empty></empty>\n</root>\n");
    XmlWriteOptions noDecl = compact();
    noDecl.declaration = false;
    // Six characters are enough to show that nothing comes before the root element.
    EXPECT_EQ(t.toString(noDecl).substr(0, 6), "<root ");

    // Output is handed over in blocks, or at once with no buffer.
    for (size_t size : {size_t(0), size_t(7), size_t(32768)}) {
        XmlWriteOptions o;
        o.bufferSize = size;
        EXPECT_EQ(t.toString(o), t.toString()) << size;
    }
    TStdStringStream part;
    // Writes b and what is below it. No declaration is written although the options have it on, so
    // that option applies to whole documents.
    t.writeNode(part, b, compact());
    EXPECT_EQ(part.str(), "<b><c/><!-- note --><![CDATA[x]]></b>");
}

TEST(XmlNodeTableTest, MixedContentGetsNoLayoutWhitespace)
{
    XmlNodeTable t;
    const XmlNodeId p = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(p, "p");
    // One text child is enough to switch the layout off for everything inside p. The element b has
    // no text of its own, yet i is not put on a new line, because any whitespace added within p
    // would become part of its content.
    t.setTextUtf8(t.appendChild(p, XmlNodeKind::Text), "Hello");
    const XmlNodeId b = t.appendChild(p, XmlNodeKind::Element);
    t.setNameUtf8(b, "b");
    const XmlNodeId i = t.appendChild(b, XmlNodeKind::Element);
    t.setNameUtf8(i, "i");
    t.setTextUtf8(t.appendChild(p, XmlNodeKind::Text), "world");
    XmlWriteOptions o;
    // An indent is asked for, so its absence inside p comes from the content and not from the
    // options. The line breaks outside p are still written.
    o.indentCount = 2;
    EXPECT_EQ(t.toString(o), kDecl + "\n<p>Hello<b><i/></b>world</p>\n");
}

TEST(XmlNodeTableTest, DuplicateAndValuelessAttributesAreWrittenReadably)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    t.setAttributeValueUtf8(t.addAttributeUtf8(e, "x"), "first");
    t.setAttributeValueUtf8(t.addAttributeUtf8(e, "y"), "y");
    t.setAttributeValueUtf8(t.addAttributeUtf8(e, "x"), "second");
    const XmlNodeId flag = t.addAttributeUtf8(e, "flag");
    // An attribute that was never given a value is marked as such, which is different from having
    // an empty one. In the output that difference is lost, as XML demands a value and "" is
    // written.
    EXPECT_TRUE(t.flags(flag) & XmlNodeTable::kFlagNoValue);
    // Lookups find the newest attribute of a name; the writer writes that one once.
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(e, "x")), "second");
    // The first x is left out altogether and the second keeps its own place, which is why y now
    // comes before x.
    EXPECT_EQ(t.toString(compact()), kDecl + "<e y=\"y\" x=\"second\" flag=\"\"/>");
    XmlNodeTable back;
    ASSERT_TRUE(back.parse(t.toString()).success);
    const XmlNodeId be = back.firstChild(0);
    EXPECT_EQ(back.textUtf8(back.findAttributeUtf8(be, "x")), "second");
    EXPECT_NE(back.findAttributeUtf8(be, "flag"), 0u);
}

TEST(XmlNodeTableTest, OlderFileFormsStillLoad)
{
    XmlNodeTable t;
    const XmlParseResult r = t.loadFile(String(dataPath("older-forms.xml")));
    ASSERT_TRUE(r.success) << toUtf8(r.message);
    const XmlNodeId doc = t.firstChild(0);
    EXPECT_EQ(t.name(doc), "doc");
    EXPECT_EQ(t.nextSibling(doc), 0u); // the declaration made no node
    // Two blanks and the carriage return survive, which a reader that folds or normalises text
    // would have changed.
    EXPECT_EQ(t.text(t.firstChild(t.findChildElementUtf8(doc, "text"))), u"one  two\r\n\tend");
    const XmlNodeId item = t.findChildElementUtf8(doc, "item");
    EXPECT_NE(t.findAttributeUtf8(item, "visible"), 0u);
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(item, "visible")), "");
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(item, "enabled")), "0"); // the last one in the file
    const XmlNodeId quote = t.findChildElementUtf8(doc, "quote");
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(quote, "q")), "say \"hi\"");

    // Written again, every form is one that XML readers accept, and it reads back the same.
    const std::string xml = t.toString();
    expectOnlyStandardReferences(xml);
    // The earlier of two attributes with the same name must not reach the output, since a strict
    // XML reader refuses an element that has both.
    EXPECT_EQ(xml.find("enabled=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("q=\"say &quot;hi&quot;\""), std::string::npos);
    XmlNodeTable again;
    ASSERT_TRUE(again.parse(xml).success);
    const XmlNodeId doc2 = again.firstChild(0);
    EXPECT_EQ(again.text(again.firstChild(again.findChildElementUtf8(doc2, "text"))), u"one  two\r\n\tend");
    EXPECT_EQ(again.textUtf8(again.findAttributeUtf8(again.findChildElementUtf8(doc2, "quote"), "q")), "say \"hi\"");
}

// A refused byte is a "Parse Failure" at that byte; a document that ends
// early fails at its end. Lines count from 1, columns in bytes from 0.
TEST(XmlNodeTableTest, DamagedDocumentsGiveLineAndColumn)
{
    struct Case {
        const char* xml;
        const char* message;
        int position;
        int line;
        int column;
    };
    const Case cases[] = {
        // The end tag's name, and the line and column of the byte after it.
        {"<a><b></a>", "End tag does not match start tag (a)", 8, 1, 9},
        {"</a>", "End tag does not match start tag (a)", 2, 1, 3},
        {"<a/>\r\n</a>", "End tag does not match start tag (a)", 8, 2, 3},
        {"<a>\n  <b x=\"1\" y></b>\n  <c x=1/>\n</a>", "Parse Failure", 29, 3, 7},
        {"<a>\n<b x=\"a<b\"/></a>", "Parse Failure", 11, 2, 7},
        {"<a>\n\xc3\xa9\xc3\xa9<b>\x01</b></a>", "Parse Failure", 11, 2, 7},
        {"<>", "Parse Failure", 1, 1, 1},
        {"x<a/>", "Parse Failure", 0, 1, 0},
        {"<a></>", "Parse Failure", 5, 1, 5},
        {"<a>< b/></a>", "Parse Failure", 4, 1, 4},
        // Ended early: at the end of the text.
        {"<a>\n<!-- never closed", "Parse Failure", 21, 2, 17},
        {"<a><![CDATA[ open", "Parse Failure", 17, 1, 17},
        {"<a>", "Parse Failure", 3, 1, 3},
        {"<a x=\"1\"", "Parse Failure", 8, 1, 8},
        {"<a><?pi never closed </a>", "Parse Failure", 25, 1, 25},
        {"<a>\r\n<", "Parse Failure", 6, 2, 1},
    };
    for (const Case& c : cases) {
        XmlNodeTable t;
        const XmlParseResult r = t.parse(c.xml);
        EXPECT_FALSE(r.success) << c.xml;
        EXPECT_EQ(toUtf8(r.message), c.message) << c.xml;
        EXPECT_EQ(r.position, c.position) << c.xml;
        EXPECT_EQ(r.line, c.line) << c.xml;
        EXPECT_EQ(r.column, c.column) << c.xml;
        // Nothing of a failed document stays.
        EXPECT_EQ(t.nodeCount(), 1u) << c.xml;
    }
}

// Documents that are not well-formed XML are refused by both readers, at the
// byte that breaks the rule (the DOM reports the start of the markup that
// holds it). The declaration, its place, reserved instruction names and the
// name classes; -1 marks a document both take.
TEST(XmlNodeTableTest, NotWellFormedDocumentsAreRefusedByBothReaders)
{
    struct Case {
        const char* xml;
        // The offset of the offending byte for the node table, or -1 if both readers must take the
        // document.
        int position;
    };
    const Case cases[] = {
        // declarations
        {"<?xml version=\"1.0\"?><a/>", -1},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><a/>", -1},
        {"\xEF\xBB\xBF<?xml version='1.1' encoding='ISO-8859-1'?>\n<a/>", -1},
        {"<?xml version=\"1.0\" standalone='no'?><a/>", -1},
        {"<?xml?><a/>", 5},
        {"<?xml ?><a/>", 6},
        {"<?xml version=\"2.0\"?><a/>", 15},
        {"<?xml version=\"1.\"?><a/>", 17},
        {"<?xml encoding=\"UTF-8\"?><a/>", 6},
        {"<?xml version=1.0?><a/>", 14},
        {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", 19},
        {"<?xml version=\"1.0\" encoding=\"8bit\"?><a/>", 30},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", 32},
        {"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", 37},
        {"<?xml version=\"1.0\" other=\"x\"?><a/>", 20},
        // the declaration anywhere else, and other spellings of its name
        {" <?xml version=\"1.0\"?><a/>", 1},
        {"<!-- c --><?xml version=\"1.0\"?><a/>", 10},
        {"<a/><?xml version=\"1.0\"?>", 4},
        {"<a><?xml version=\"1.0\"?></a>", 3},
        {"<?XML version=\"1.0\"?><a/>", 0},
        {"<a><?xMl data?></a>", 3},
        {"<a><?xml-stylesheet href=\"s\"?></a>", -1},
        // names
        {"<caf\xC3\xA9 \xE4\xB8\xAD=\"1\"/>", -1},
        {"<a\xCC\x80 b\xC2\xB7" "c=\"1\"/>", -1},
        {"<1a/>", 1},
        {"<-a/>", 1},
        {"<\xCC\x80" "a/>", 1},
        {"<a\xC3\x97/>", 2},
        {"<a b\xE2\x80\x80" "c=\"1\"/>", 4},
        {"<a \xC2\xB7" "b=\"1\"/>", 3},
        {"<a></a\xC3\x97>", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        XmlNodeTable t;
        const XmlParseResult r = t.parse(c.xml);
        // For -1 the comparison is true, so one line covers both outcomes.
        EXPECT_EQ(r.success, c.position < 0) << toUtf8(r.message);
        if (c.position >= 0) {
            EXPECT_EQ(r.position, c.position);
            EXPECT_EQ(toUtf8(r.message), "Parse Failure");
        }
        Dom dom;
        XmlDoc doc;
        // Makes read() report the failure in its result, as the node table does, so both can be
        // checked in the same way.
        doc.setThrowOnParseError(false);
        const XmlParseResult d = doc.read(dom, std::string_view(c.xml));
        EXPECT_EQ(d.success, c.position < 0) << toUtf8(d.message);
        if (c.position >= 0) {
            // Only asked to be a real place counted from 1. The exact position in the table is the
            // node table's, and the DOM points at the start of the enclosing markup instead.
            EXPECT_GE(d.line, 1);
            EXPECT_GE(d.column, 1);
        }
    }
}

// A reference to a character XML cannot carry fails the DOM's parse where it
// stands; the node table takes the document and fails the read of that value.
TEST(XmlNodeTableTest, ReferencesToForbiddenCharactersAreRefused)
{
    for (const char* ref : {"&#0;", "&#x0;", "&#1;", "&#x1F;", "&#xFFFE;", "&#xFFFF;", "&#x110000;"}) {
        SCOPED_TRACE(ref);
        const std::string xml = std::string("<a>\n<b>x") + ref + "</b></a>";
        XmlNodeTable t;
        // The parse goes through because references are not decoded until the value is read, so a
        // caller who never reads this text will not learn of the fault.
        ASSERT_TRUE(t.parse(xml).success);
        const XmlNodeId b = t.firstChild(t.firstChild(0));
        EXPECT_EQ(exceptionText([&] { t.text(t.firstChild(b)); }), "Failed to unescape token");
        Dom dom;
        XmlDoc doc;
        doc.setThrowOnParseError(false);
        const XmlParseResult d = doc.read(dom, std::string_view(xml));
        EXPECT_FALSE(d.success);
        EXPECT_EQ(d.position, 8);
        EXPECT_EQ(d.line, 2);
        EXPECT_EQ(d.column, 5);
    }
    // The permitted neighbours of the codes above: the three control characters XML allows, the
    // last code before 0xFFFE, and both ends of the range beyond 16 bits.
    for (const char* ref : {"&#9;", "&#xA;", "&#xD;", "&#x20;", "&#xFFFD;", "&#x10000;", "&#x10FFFF;"}) {
        SCOPED_TRACE(ref);
        const std::string xml = std::string("<a>x") + ref + "</a>";
        XmlNodeTable t;
        ASSERT_TRUE(t.parse(xml).success);
        // The parse alone would prove nothing, since it accepts forbidden references as well; the
        // value has to be read.
        EXPECT_NO_THROW(t.text(t.firstChild(t.firstChild(0))));
        Dom dom;
        EXPECT_TRUE(XmlDoc().read(dom, std::string_view(xml)).success);
    }
}

// A name longer than its 16-bit length can hold fails the parse at the byte
// that makes it too long.
TEST(XmlNodeTableTest, OverLongNamesFailTheParse)
{
    // 0xFFFF is 65535, the largest value of a 16-bit length. This name must still be accepted, as
    // an element's name and as an attribute's.
    const std::string longest(0xFFFF, 'n');
    for (const std::string& xml : {"<" + longest + "/>", "<a " + longest + "=\"1\"/>"}) {
        XmlNodeTable t;
        const XmlParseResult r = t.parse(xml);
        ASSERT_TRUE(r.success) << xml.substr(0, 4);
    }
    for (const std::string& xml : {"<" + longest + "n/>", "<a " + longest + "n=\"1\"/>"}) {
        XmlNodeTable t;
        const XmlParseResult r = t.parse(xml);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(toUtf8(r.message), "Parse Failure");
        // An element's name starts right after "<", at 1; in the other document "<a " comes first
        // and the name starts at 3. The names consist of the letter n only, so an a at index 1
        // tells which document it is.
        const int nameStart = xml[1] == 'a' ? 3 : 1;
        // The name's bytes 0 to 0xFFFE fit, so the byte at offset 0xFFFF from its start is the
        // first one too many. With everything on one line the column, counted from 0, equals the
        // position.
        EXPECT_EQ(r.position, nameStart + 0xFFFF);
        EXPECT_EQ(r.column, nameStart + 0xFFFF);
    }
}

// A reference the reader does not know fails the read of its value only,
// with a zarn::Exception; the rest of the document reads, and written out it
// is XML that reads back.
TEST(XmlNodeTableTest, BadReferencesFailOnlyTheirRead)
{
    // Unknown names, numbers that are no valid character, a number too large for any integer type
    // in use, a reference without its semicolon, an empty one, one with a wrong digit, and a lone
    // ampersand.
    const char* const bad[] = {"&unknown;", "&#0;", "&#x110000;", "&#xD800;", "&amp", "&;", "&abcdefghij;",
                               "&#99999999999999999999;", "&#xZ;", "&"};
    for (const char* ref : bad) {
        // The same bad reference stands in an attribute and in a text, next to a good text in c
        // that has to stay readable.
        const std::string xml = std::string("<a v=\"x") + ref + "\"><b>y" + ref + "</b><c>fine &amp; well</c></a>";
        XmlNodeTable t;
        const XmlParseResult r = t.parse(xml);
        ASSERT_TRUE(r.success) << xml << ": " << toUtf8(r.message);
        const XmlNodeId a = t.firstChild(0);
        const XmlNodeId b = t.firstChild(a);
        // Each read throws by itself, and the table remains usable afterwards: the next lines go
        // on reading from it.
        EXPECT_EQ(exceptionText([&] { t.text(t.firstChild(b)); }), "Failed to unescape token") << ref;
        EXPECT_EQ(exceptionText([&] { t.text(t.findAttributeUtf8(a, "v")); }), "Failed to unescape token") << ref;
        EXPECT_EQ(t.textUtf8(t.firstChild(t.nextSibling(b))), "fine & well") << ref;
        // The writer must not copy the stored bytes as they are here, since the bad reference
        // would then be in the output. It also must not throw, so a document with such a value can
        // still be saved.
        const std::string out = t.toString(compact());
        expectOnlyStandardReferences(out);
        XmlNodeTable back;
        EXPECT_TRUE(back.parse(out).success) << out;
    }
}

TEST(XmlNodeTableTest, DamagedAndForeignFiles)
{
    struct Case {
        const char* file;
        const char* message;
        int line;
        int column;
    };
    const Case cases[] = {
        {"truncated.xml", "Parse Failure", 4, 19},
        {"mismatched-end-tag.xml", "End tag does not match start tag (panel)", 5, 7},
        {"binary-garbage.xml", "Parse Failure", 3, 5},
    };
    for (const Case& c : cases) {
        XmlNodeTable t;
        const XmlParseResult r = t.loadFile(String(dataPath(c.file)));
        EXPECT_FALSE(r.success) << c.file;
        EXPECT_EQ(toUtf8(r.message), c.message) << c.file;
        EXPECT_EQ(r.line, c.line) << c.file << ": " << toUtf8(r.message);
        EXPECT_EQ(r.column, c.column) << c.file << ": " << toUtf8(r.message);
    }
}

TEST(XmlNodeTableTest, LoadFileChecksTheByteOrderMark)
{
    XmlNodeTable t;
    const String utf16 = String(dataPath("utf16le-bom.xml"));
    XmlParseResult r = t.loadFile(utf16);
    EXPECT_FALSE(r.success);
    // The message names the file, as there is no place in the text to point to: the encoding is
    // refused before anything is parsed, which is why line and column stay 0.
    EXPECT_EQ(r.message, u"Unsupported character encoding in file \"" + utf16 + u"\"");
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.column, 0);
    EXPECT_EQ(t.nodeCount(), 1u);

    r = t.loadFile(String(dataPath("no-such-file.xml")));
    EXPECT_FALSE(r.success);
    // The wording for a file that cannot be opened is not fixed here, only that there is some. The
    // failure arrives in the result and is not thrown.
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(r.line, 0);

    // A file declared ISO-8859-1 reads its bytes as Windows-1252.
    r = t.loadFile(String(dataPath("latin1.xml")));
    ASSERT_TRUE(r.success) << toUtf8(r.message);
    // The single byte for the accented letter has been turned into its two UTF-8 bytes, so the
    // table holds UTF-8 whatever the file was written in.
    EXPECT_EQ(t.textUtf8(t.firstChild(t.firstChild(t.firstChild(0)))), "Caf\xc3\xa9");

    // No mark and a UTF-8 mark are both read.
    const auto dir = std::filesystem::temp_directory_path() / ("xmlnodetable-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const std::string& content : {std::string("<a>\xc3\xa9</a>"), std::string("\xef\xbb\xbf<a>\xc3\xa9</a>")}) {
        const auto file = dir / "doc.xml";
        // The stream is a temporary, so it is closed at the end of this statement and the content
        // is on disk before loadFile opens it. Binary mode keeps the bytes unchanged on every
        // platform.
        std::ofstream(file, std::ios::binary) << content;
        r = t.loadFile(String(file.string()));
        ASSERT_TRUE(r.success) << toUtf8(r.message);
        EXPECT_EQ(t.text(t.firstChild(t.firstChild(0))), u"\u00e9");
    }
    std::filesystem::remove_all(dir);
}

TEST(XmlNodeTableTest, ParseFromStreamPosition)
{
    const std::string bytes = "JUNK<a x=\"1\">t</a>";
    TStdStringStream s(bytes);
    // Moves past the 4 bytes of "JUNK". They would fail the parse if it began at the start of the
    // stream instead of its current position.
    s.seek(4, 0);
    XmlNodeTable t;
    ASSERT_TRUE(t.parse(s).success);
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(t.firstChild(0), "x")), "1");
}

TEST(XmlNodeTableTest, PrologCommentsInstructionsAndDoctype)
{
    const char* xml = "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!DOCTYPE r [ <!ELEMENT r ANY> ]>\n"
                      "<!-- head -->\n<?style href=\"a.css\" type=\"text/css\"?>\n<r/>\n";
    XmlNodeTable t;
    const XmlParseResult r = t.parse(xml);
    ASSERT_TRUE(r.success) << toUtf8(r.message);
    // The comment is the first child, so the mark, the declaration and the DOCTYPE have made no
    // nodes.
    const XmlNodeId comment = t.firstChild(0);
    EXPECT_EQ(t.kind(comment), XmlNodeKind::Comment);
    EXPECT_EQ(t.textUtf8(comment), " head ");
    const XmlNodeId pi = t.nextSibling(comment);
    EXPECT_EQ(t.kind(pi), XmlNodeKind::ProcessingInstruction);
    EXPECT_EQ(t.name(pi), "style");
    EXPECT_EQ(t.kind(t.nextSibling(pi)), XmlNodeKind::Element);
    // The declaration is the writer's own and not the one that was read, the DOCTYPE is gone, and
    // the instruction's content is written back as the attributes it was split into.
    EXPECT_EQ(t.toString(compact()), kDecl + "<!-- head --><?style href=\"a.css\" type=\"text/css\"?><r/>");
}

// The internal subset is skipped by its grammar: quotes inside comments and
// processing instructions start no literal, and ">" or "]" inside literals,
// comments and instructions end nothing.
TEST(XmlNodeTableTest, DoctypeInternalSubsetIsSkippedByItsGrammar)
{
    const char* accepted[] = {
        "<!DOCTYPE r [ <!-- don't stop here --> ]><r>t</r>",
        "<!DOCTYPE r [\n  <!-- it's -->\n  <!ELEMENT r ANY>\n]>\n<r>t</r>",
        "<!DOCTYPE r [ <?pi it's ] > here?> <!ENTITY e \"it's > ]\"> <!ENTITY f 'say \"hi\" ]>'> ]><r>t</r>",
        "<!DOCTYPE r [ <!-- ]> --> %pe; <!ATTLIST r a CDATA \"x>y\"> ] ><r>t</r>",
        "<!DOCTYPE r PUBLIC \"-//A//B [x]//EN\" 'r.dtd'><r>t</r>",
        "<!DOCTYPE r SYSTEM \"r>.dtd\" [ <!ELEMENT r ANY> ]><r>t</r>",
    };
    for (const char* xml : accepted) {
        XmlNodeTable t;
        const XmlParseResult r = t.parse(xml);
        ASSERT_TRUE(r.success) << xml << ": " << toUtf8(r.message);
        const XmlNodeId root = t.firstChild(0);
        // The element behind the DOCTYPE must be the first node. If the subset ended too early,
        // its remainder would be read as text before the root and fail the parse.
        EXPECT_EQ(t.name(root), "r") << xml;
        EXPECT_EQ(t.textUtf8(t.firstChild(root)), "t") << xml;
    }
    // A comment and a literal that never end, a subset that is never closed, and a stray name
    // between "]" and ">". In the first two the later "]>" lies inside the open construct and
    // cannot end the subset.
    const char* refused[] = {
        "<!DOCTYPE r [ <!-- never closed ]><r/>",
        "<!DOCTYPE r [ <!ENTITY e \"never closed> ]><r/>",
        "<!DOCTYPE r [ <!ELEMENT r ANY> <r/>",
        "<!DOCTYPE r [ ] x><r/>",
    };
    for (const char* xml : refused) {
        XmlNodeTable t;
        EXPECT_FALSE(t.parse(xml).success) << xml;
    }
}

// A name held twice is written once, with the newest value, for elements of
// few attributes and of many alike.
TEST(XmlNodeTableTest, WriterWritesEachAttributeNameOnce)
{
    // For 3 attributes the expected element is n0, n2 and then n1 with "again": the first n1 is
    // left out and the later one keeps its place at the end. With 40 the rule is the same.
    for (const int count : {3, 40}) {
        std::string xml = "<e";
        std::string expected = "<e";
        for (int i = 0; i < count; ++i) {
            xml += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
            // Leaves out the first n1, which the one added after the loop replaces.
            if (i != 1)
                expected += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        }
        xml += " n1=\"again\"/>";
        expected += " n1=\"again\"/>";
        XmlNodeTable t;
        ASSERT_TRUE(t.parse(xml).success);
        EXPECT_EQ(t.toString(compact()), kDecl + expected) << count;
    }
}

TEST(XmlNodeTableTest, CopySubtreeKeepsOrderAndTexts)
{
    XmlNodeTable src;
    ASSERT_TRUE(src.parse("<s a=\"1\" b=\"x &amp; y\"><c>t&lt;</c><!--k--><![CDATA[d]]><e f=\"2\"><g/></e></s>").success);
    XmlNodeTable dst;
    const XmlNodeId target = dst.appendChild(0, XmlNodeKind::Element);
    dst.setNameUtf8(target, "t");
    // The source node's attributes and children go into the target, not the node itself: the
    // target keeps its own name t although the source is called s.
    dst.copySubtree(target, src, src.firstChild(0));
    EXPECT_EQ(dst.toString(compact()),
              kDecl + "<t a=\"1\" b=\"x &amp; y\"><c>t&lt;</c><!--k--><![CDATA[d]]><e f=\"2\"><g/></e></t>");
    // Read through the copy, so the escaped form seen in the output is not only copied bytes: the
    // flag that has it decoded must have come along too.
    EXPECT_EQ(dst.textUtf8(dst.findAttributeUtf8(target, "b")), "x & y");

    // Copying an element into itself copies what was there before, once.
    const XmlNodeId e = dst.findChildElementUtf8(target, "e");
    // Here e is a child of target, so the copy grows inside the tree it reads from. The inner e in
    // the result has only f and g: had the copy followed its own new nodes it would never have
    // ended. What e held before stays in front of the new content.
    dst.copySubtree(e, dst, target);
    EXPECT_EQ(dst.toString(compact()),
              kDecl + "<t a=\"1\" b=\"x &amp; y\"><c>t&lt;</c><!--k--><![CDATA[d]]>"
                      "<e f=\"2\" a=\"1\" b=\"x &amp; y\"><g/><c>t&lt;</c><!--k--><![CDATA[d]]><e f=\"2\"><g/></e></e></t>");
}

// Every flag has a bit of its own, and each is set by what the reader saw.
TEST(XmlNodeTableTest, ParsedNodesCarryTheirFlags)
{
    constexpr uint8_t all[] = {XmlNodeTable::kFlagNeedsDecoding, XmlNodeTable::kFlagPreserveSpace,
                               XmlNodeTable::kFlagApostropheQuoted, XmlNodeTable::kFlagNoValue,
                               XmlNodeTable::kFlagNew};
    uint8_t seen = 0;
    for (const uint8_t f : all) {
        // f & (f - 1) clears the lowest set bit, so 0 means that there is no second one. The next
        // line then checks that no earlier flag uses the same bit.
        EXPECT_EQ(f & (f - 1), 0) << int(f);
        EXPECT_EQ(seen & f, 0) << int(f);
        seen |= f;
    }

    XmlNodeTable t;
    // Each attribute is in a different form: double quotes, apostrophes, no value, and apostrophes
    // around a reference. The elements do the same for whitespace, alone inside pre, alone
    // elsewhere and within a text.
    ASSERT_TRUE(t.parse("<r d=\"1\" s='2' n e='x &amp; y'><pre> </pre><p> </p><q>a  b</q></r>").success);
    const XmlNodeId r = t.firstChild(0);
    const XmlNodeId pre = t.firstChild(r);
    const XmlNodeId p = t.nextSibling(pre);
    const XmlNodeId q = t.nextSibling(p);
    struct Case {
        const char* what;
        XmlNodeId node;
        uint8_t flags;
    };
    const Case cases[] = {
        {"d", t.findAttributeUtf8(r, "d"), 0},
        {"s", t.findAttributeUtf8(r, "s"), XmlNodeTable::kFlagApostropheQuoted},
        {"n", t.findAttributeUtf8(r, "n"), XmlNodeTable::kFlagNoValue},
        {"e", t.findAttributeUtf8(r, "e"), XmlNodeTable::kFlagApostropheQuoted | XmlNodeTable::kFlagNeedsDecoding},
        {"pre", pre, XmlNodeTable::kFlagPreserveSpace},
        {"pre text", t.firstChild(pre), XmlNodeTable::kFlagPreserveSpace | XmlNodeTable::kFlagNeedsDecoding},
        {"p", p, 0},
        {"q", q, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(t.flags(c.node)), int(c.flags)) << c.what;
    // Whitespace inside "pre" is its text; elsewhere alone it is layout.
    EXPECT_EQ(t.textUtf8(t.firstChild(pre)), " ");
    // The blank in p was read from the same bytes as the one in pre; only the missing flag makes
    // it an empty value.
    EXPECT_EQ(t.textUtf8(t.firstChild(p)), "");

    // Copies keep what the flags say, so a copied value still decodes.
    XmlNodeTable copy;
    copy.copySubtree(0, t, 0);
    const XmlNodeId cr = copy.firstChild(0);
    EXPECT_EQ(copy.textUtf8(copy.findAttributeUtf8(cr, "e")), "x & y");
    EXPECT_EQ(int(copy.flags(copy.firstChild(cr))), int(XmlNodeTable::kFlagPreserveSpace));
    EXPECT_EQ(copy.textUtf8(copy.firstChild(copy.firstChild(cr))), " ");
    // Flags never reach the file.
    EXPECT_EQ(copy.toString(compact()), t.toString(compact()));
}

// A value read in apostrophes may hold a raw '"'; it is written in double
// quotes with the quotation mark escaped, and reads back the same.
TEST(XmlNodeTableTest, ApostropheQuotedValuesAreWrittenInDoubleQuotes)
{
    struct Case {
        const char* xml;
        const char* written;
        const char* value;
    };
    // Only the raw quotation mark is rewritten. In the second row the references &amp; and &apos;
    // stay as they were, so nothing is escaped twice. In the third nbsp, which other XML readers
    // do not know without a DTD, is written as &#x20;.
    const Case cases[] = {
        {"<a v='say \"hi\"'/>", "<a v=\"say &quot;hi&quot;\"/>", "say \"hi\""},
        {"<a v='\"&amp;\" and &apos;'/>", "<a v=\"&quot;&amp;&quot; and &apos;\"/>", "\"&\" and '"},
        {"<a v='x&nbsp;\"'/>", "<a v=\"x&#x20;&quot;\"/>", "x \""},
        {"<a v='plain'/>", "<a v=\"plain\"/>", "plain"},
    };
    for (const Case& c : cases) {
        XmlNodeTable t;
        ASSERT_TRUE(t.parse(c.xml).success) << c.xml;
        const std::string out = t.toString(compact());
        EXPECT_EQ(out, kDecl + c.written) << c.xml;
        XmlNodeTable back;
        ASSERT_TRUE(back.parse(out).success) << out;
        EXPECT_EQ(back.textUtf8(back.firstAttribute(back.firstChild(0))), c.value) << c.xml;
    }
}

TEST(XmlNodeTableTest, MarkNewNodes)
{
    XmlNodeTable t;
    const XmlNodeId old = t.appendChild(0, XmlNodeKind::Element);
    // Affects nodes made from here on. The element added before is not marked afterwards, and the
    // flag stays off unless this is called.
    t.setMarkNewNodes(true);
    const XmlNodeId fresh = t.appendChild(0, XmlNodeKind::Element);
    EXPECT_FALSE(t.flags(old) & XmlNodeTable::kFlagNew);
    EXPECT_TRUE(t.flags(fresh) & XmlNodeTable::kFlagNew);
}

TEST(XmlNodeTableTest, LargeWideAndDeepDocuments)
{
    // More siblings than one node block holds, and more text than one pool block.
    std::string xml = "<list>";
    const int count = 70000;
    // Each item makes an element, an attribute and a text, so the table ends up with 210,002 nodes
    // including the list and the document.
    for (int i = 0; i < count; ++i)
        xml += "<item id=\"" + std::to_string(i) + "\">value " + std::to_string(i) + "</item>";
    xml += "</list>";
    // A precondition: if the text fitted in one block, the test would not cover what it is for.
    ASSERT_GT(xml.size(), XmlNodeTable::kPoolBlockSize);
    XmlNodeTable t;
    ASSERT_TRUE(t.parse(xml).success);
    EXPECT_GT(t.nodeCount(), size_t(XmlNodeTable::kNodesPerBlock));
    const XmlNodeId list = t.firstChild(0);
    int seen = 0;
    XmlNodeId last = 0;
    for (XmlNodeId c = t.firstChild(list); c != 0; c = t.nextSibling(c), ++seen)
        last = c;
    EXPECT_EQ(seen, count);
    EXPECT_EQ(t.textUtf8(t.findAttributeUtf8(last, "id")), std::to_string(count - 1));
    // rawText must not be empty here, so even the last value of a document larger than a block can
    // be viewed in place.
    EXPECT_EQ(t.rawText(t.firstChild(last)), "value " + std::to_string(count - 1));
    EXPECT_EQ(t.toString(compact()), kDecl + xml);

    // Deep nesting neither overflows the parser nor the writer.
    const int depth = 200000;
    std::string deep;
    for (int i = 0; i < depth; ++i)
        deep += "<d>";
    for (int i = 0; i < depth; ++i)
        deep += "</d>";
    // The same table is used again, so the large document must be dropped first. A reader or
    // writer that called itself for each level would need 200,000 nested calls.
    ASSERT_TRUE(t.parse(deep).success);
    // The innermost element has no child and is written as one empty tag, which leaves depth - 1
    // start and end tags around it.
    EXPECT_EQ(t.toString(compact()), kDecl + [&] {
        std::string s;
        for (int i = 0; i < depth - 1; ++i)
            s += "<d>";
        s += "<d/>";
        for (int i = 0; i < depth - 1; ++i)
            s += "</d>";
        return s;
    }());
}

TEST(XmlNodeTableTest, XmlDocExceptionCarriesWhereTheFaultIs)
{
    XmlNodeTable t;
    const XmlParseResult r = t.parse("<a>\n</b>");
    ASSERT_FALSE(r.success);
    const XmlDocException e(r);
    // Exceptions may be copied while they are thrown and caught, so the place of the fault has to
    // survive a copy as well as the message.
    const XmlDocException copy(e);
    EXPECT_EQ(toUtf8(copy.message()), "End tag does not match start tag (b)");
    EXPECT_EQ(copy.result().position, 6);
    EXPECT_EQ(copy.result().line, 2);
    EXPECT_EQ(copy.result().column, 3);
    // Code that catches only the general type must see the same message as code that knows this
    // one.
    const Exception& base = copy;
    EXPECT_EQ(base.message(), r.message);
}

namespace {

// The children of a node as "kind:name-or-content" items, walked by the links.
std::string childList(const XmlNodeTable& t, XmlNodeId parent)
{
    std::string out;
    // Follows the sibling links and takes nothing from ids, so a node that was inserted later
    // shows up where it is linked and a wrong link changes the result. An element gives its name,
    // anything else # and its content, such as "# d " for a comment.
    for (XmlNodeId c = t.firstChild(parent); c != 0; c = t.nextSibling(c)) {
        if (!out.empty())
            out += ',';
        out += t.isElement(c) ? std::string(t.name(c)) : "#" + t.textUtf8(c);
    }
    return out;
}

} // namespace

TEST(XmlNodeTableTest, InsertAfterLinksTheNodeBehindItsSibling)
{
    struct Case {
        std::vector<std::string> children; // "#x" a text x, else an element
        size_t after;                      // index of the sibling
        XmlNodeKind kind;
        std::string expected;              // children after the insertion and one append
    };
    // Covers an insertion between two nodes, behind the last one and behind an only child, with
    // elements and texts on either side. Two texts next to each other stay separate nodes.
    const Case cases[] = {
        {{"a", "b"}, 0, XmlNodeKind::Element, "a,new,b,tail"},
        {{"a", "b"}, 1, XmlNodeKind::Element, "a,b,new,tail"},
        {{"a"}, 0, XmlNodeKind::Text, "a,#new,tail"},
        {{"#t", "b"}, 0, XmlNodeKind::Text, "#t,#new,b,tail"},
        {{"a", "#t"}, 1, XmlNodeKind::Element, "a,#t,new,tail"},
    };
    for (const Case& c : cases) {
        XmlNodeTable t;
        const XmlNodeId root = t.appendChild(0, XmlNodeKind::Element);
        t.setNameUtf8(root, "root");
        std::vector<XmlNodeId> ids;
        for (const std::string& name : c.children) {
            // Reads the first character without a check, so no name in the table above may be
            // empty.
            if (name[0] == '#') {
                ids.push_back(t.appendChild(root, XmlNodeKind::Text));
                t.setTextUtf8(ids.back(), name.substr(1));
            } else {
                ids.push_back(t.appendChild(root, XmlNodeKind::Element));
                t.setNameUtf8(ids.back(), name);
            }
        }
        const XmlNodeId n = t.insertAfter(ids[c.after], c.kind);
        EXPECT_EQ(t.kind(n), c.kind);
        if (c.kind == XmlNodeKind::Text)
            t.setTextUtf8(n, "new");
        else
            t.setNameUtf8(n, "new");
        // When the sibling was the last child, the parent's link to its last child has to move to
        // the new node. Left as it was, the append below would link the tail behind the old one
        // and lose the insertion.
        if (c.after + 1 == c.children.size()) {
            EXPECT_EQ(t.lastChild(root), n) << c.expected;
        }
        // An append after an insertion behind the last child goes behind it.
        const XmlNodeId tail = t.appendChild(root, XmlNodeKind::Element);
        t.setNameUtf8(tail, "tail");
        EXPECT_EQ(t.lastChild(root), tail);
        EXPECT_EQ(childList(t, root), c.expected);
    }
}

TEST(XmlNodeTableTest, InsertAfterIsWrittenAndReadBackInPlace)
{
    XmlNodeTable t;
    const XmlNodeId root = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(root, "r");
    const XmlNodeId a = t.appendChild(root, XmlNodeKind::Element);
    t.setNameUtf8(a, "a");
    const XmlNodeId c = t.appendChild(root, XmlNodeKind::Element);
    t.setNameUtf8(c, "c");
    // b gets the highest id so far but stands between a and c. The writer has to go by the links,
    // since going by ids would put it last.
    const XmlNodeId b = t.insertAfter(a, XmlNodeKind::Element);
    t.setNameUtf8(b, "b");
    t.setTextUtf8(t.appendChild(b, XmlNodeKind::Text), "x  y");
    const XmlNodeId d = t.insertAfter(c, XmlNodeKind::Comment);
    t.setTextUtf8(d, " d ");
    // A second top-level node behind the root.
    const XmlNodeId second = t.insertAfter(root, XmlNodeKind::Element);
    t.setNameUtf8(second, "s");
    const std::string xml = t.toString(compact());
    // In "x  y" the second blank was stored as &#x20;, as for any text when whitespace is not
    // preserved.
    EXPECT_NE(xml.find("<r><a/><b>x &#x20;y</b><c/><!-- d --></r><s/>"), std::string::npos) << xml;
    XmlNodeTable back;
    ASSERT_TRUE(back.parse(xml).success);
    EXPECT_EQ(childList(back, back.firstChild(0)), "a,b,c,# d ");
    EXPECT_EQ(back.textUtf8(back.firstChild(back.findChildElementUtf8(back.firstChild(0), "b"))), "x  y");
}

TEST(XmlNodeTableTest, InsertAfterRefusesNodesWithoutSiblings)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    const XmlNodeId attribute = t.addAttributeUtf8(e, "a");
    // Remembered so the end of the test can show that no refused call left a node behind. A check
    // made after adding the node would.
    const size_t nodes = t.nodeCount();
    for (const XmlNodeId sibling : {XmlNodeId(0), attribute})
        EXPECT_EQ(exceptionText([&] { t.insertAfter(sibling, XmlNodeKind::Element); }),
                  "Cannot insert a sibling of a document or attribute node");
    // The new node's kind is checked as well as the sibling's: attributes have their own chain and
    // there is only one document. Misuse of this sort gives an InternalException, as does an id
    // the table does not have.
    EXPECT_THROW(t.insertAfter(e, XmlNodeKind::Attribute), InternalException);
    EXPECT_THROW(t.insertAfter(e, XmlNodeKind::Document), InternalException);
    // With the document, e and its attribute there are 3 nodes, with the ids 0 to 2, so the count
    // taken as an id is the first one that names nothing.
    EXPECT_THROW(t.insertAfter(XmlNodeId(nodes), XmlNodeKind::Element), InternalException);
    EXPECT_EQ(t.nodeCount(), nodes);
    EXPECT_EQ(t.nextSibling(e), 0u);
}

TEST(XmlNodeTableTest, NameEqualsComparesNamesAndContentsWithRanges)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "key");
    const XmlNodeId a = t.addAttributeUtf8(e, "name");
    t.setAttributeValueUtf8(a, "key");
    const XmlNodeId text = t.appendChild(e, XmlNodeKind::Text);
    t.setTextUtf8(text, "a<b");
    const XmlNodeId empty = t.appendChild(e, XmlNodeKind::Text);
    struct Case {
        XmlNodeId node;
        XmlTextRange range;
        bool expected;
    };
    // A range is an offset and a length, so it stays valid while the rows below go on adding to
    // the pool.
    const XmlTextRange key = t.storeRaw("key");
    // Which bytes are compared depends on the kind: elements and attributes by their name, texts
    // by their content as stored, so "a<b" only matches a&lt;b. A node without either, like the
    // document, matches just the empty range. The lengths count too: "ke" and "keys" do not match
    // key.
    const Case cases[] = {
        {e, key, true},
        {e, t.storeRaw("kez"), false},
        {e, t.storeRaw("ke"), false},
        {e, t.storeRaw("keys"), false},
        {e, t.nameRange(e), true},
        {e, {}, false},
        {a, t.storeRaw("name"), true},
        {a, key, false}, // the name, not the value
        {text, t.storeRaw("a&lt;b"), true}, // content as stored
        {text, t.storeRaw("a<b"), false},
        {empty, {}, true},
        {empty, key, false},
        {0, {}, true},
        {0, key, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.nameEquals(c.node, c.range), c.expected) << c.node << " " << c.range.offset;
        // Node 0 has the bytes handed over as they are stored. Comparing them again through the
        // other overload makes sure both answer alike.
        const std::string bytes(t.rawValue(0, c.range));
        EXPECT_EQ(t.nameEquals(c.node, std::string_view(bytes)), c.expected) << c.node << " " << bytes;
    }
    // A range outside the text is refused, not read.
    EXPECT_THROW(t.nameEquals(e, XmlTextRange{uint32_t(t.poolSize()), 3}), InternalException);
}

TEST(XmlNodeTableTest, NameEqualsAcrossPoolBlocks)
{
    XmlNodeTable t;
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "e");
    t.storeRaw(std::string(XmlNodeTable::kPoolBlockSize, 'w'));
    const size_t end = (t.poolSize() / XmlNodeTable::kPoolBlockSize + 1) * XmlNodeTable::kPoolBlockSize;
    // As in the earlier test, 3 bytes are left in the block, so "straddle" is divided between two
    // blocks and cannot be compared in one step.
    t.storeRaw(std::string(end - t.poolSize() - 3, 'x'));
    const XmlNodeId n = t.appendChild(e, XmlNodeKind::Text);
    t.setTextUtf8(n, "straddle");
    ASSERT_GT(t.valueRange(n).offset + t.valueRange(n).length, end);
    // Stored behind the first value, this copy lies in one piece, so a divided value is compared
    // with a whole one.
    const XmlTextRange copy = t.storeRaw("straddle");
    EXPECT_TRUE(t.nameEquals(n, copy));
    EXPECT_TRUE(t.nameEquals(n, t.valueRange(n)));
    EXPECT_TRUE(t.nameEquals(n, "straddle"));
    // Differs only in its last letter, which is behind the boundary. A comparison that stopped at
    // the end of the block would call it equal.
    EXPECT_FALSE(t.nameEquals(n, t.storeRaw("straddlf")));
    EXPECT_FALSE(t.nameEquals(n, "straddlf"));
    // Both straddling: the range compared with a node holding the same bytes.
    t.storeRaw(std::string(XmlNodeTable::kPoolBlockSize - (t.poolSize() % XmlNodeTable::kPoolBlockSize) - 2, 'y'));
    const XmlNodeId m = t.appendChild(e, XmlNodeKind::Text);
    t.setTextUtf8(m, "straddle");
    EXPECT_TRUE(t.nameEquals(m, t.valueRange(n)));
    EXPECT_TRUE(t.nameEquals(n, t.valueRange(m)));
}

TEST(XmlNodeTableTest, UnescapeValueWithEachFlag)
{
    constexpr unsigned raw = XmlNodeTable::kUnescapeRaw;
    constexpr unsigned keep = XmlNodeTable::kUnescapeKeepWhitespace;
    struct Case {
        std::string stored;
        unsigned flags;
        // The table's own setting, which has the same effect on whitespace as the keep flag in the
        // row's flags.
        bool documentKeepsWhitespace;
        std::string expected;
    };
    // Folding works on the whitespace as stored, decoding on the references, and neither touches
    // the other's result. In "a &#x20; b" each plain blank is a run of one and stays, and the
    // reference adds a third, which gives three blanks.
    const Case cases[] = {
        {"", 0, false, ""},
        {"plain", 0, false, "plain"},
        // Whitespace as written folds unless kept, by the flag or the table.
        {" x  y ", 0, false, "x y"},
        {" x  y ", keep, false, " x  y "},
        {" x  y ", 0, true, " x  y "},
        {"x\n\t\ry", 0, false, "x y"},
        {"x\n\t\ry", keep, false, "x\n\t\ry"},
        // References are decoded unless raw.
        {"a&amp;b", 0, false, "a&b"},
        {"a&amp;b", raw, false, "a&amp;b"},
        {" a &amp;  b ", raw, false, "a &amp; b"},
        {" a &amp;  b ", raw | keep, false, " a &amp;  b "},
        {"&lt;&#x41;&#66;&AMP;&nbsp;", 0, false, "<AB& "},
        // What a reference stands for is never folded.
        {"&#x20;x&#x20;", 0, false, " x "},
        {"a &#x20; b", 0, false, "a   b"},
        {"a&#xA;&#xA;b", 0, false, "a\n\nb"},
        // Beyond the basic plane, as bytes and as a reference.
        {"\xF0\x9F\x98\x80&#x1F600;", 0, false, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        XmlNodeTable t;
        t.setPreserveWhitespace(c.documentKeepsWhitespace);
        const XmlTextRange r = t.storeRaw(c.stored);
        // The value must be appended to what the string already holds, so it starts with a mark
        // that has to be in front of the result. An empty value then leaves just the mark.
        std::string out = "=";
        t.unescapeValue(r, out, c.flags);
        EXPECT_EQ(out, "=" + c.expected) << c.stored << " flags " << c.flags;
    }
}

TEST(XmlNodeTableTest, UnescapeValueFailuresLeaveTheOutputAlone)
{
    struct Case {
        std::string stored;
        unsigned flags;
        std::string message;
    };
    const Case cases[] = {
        {"a&;b", 0, "Failed to unescape token"},
        {"a&bogus;b", 0, "Failed to unescape token"},
        {"a&amp", 0, "Failed to unescape token"},
        {"a&#0;", 0, "Failed to unescape token"},
        {"a&#xD800;", 0, "Failed to unescape token"},
        {"caf\xe9", 0, "Failed to read token (invalid UTF-8)"},
        {"caf\xe9", XmlNodeTable::kUnescapeRaw, "Failed to read token (invalid UTF-8)"},
    };
    for (const Case& c : cases) {
        XmlNodeTable t;
        const XmlTextRange r = t.storeRaw(c.stored);
        std::string out = "kept";
        EXPECT_EQ(exceptionText([&] { t.unescapeValue(r, out, c.flags); }), c.message) << c.stored;
        // The cases fail after at least one good character, so a function that appended as it went
        // would leave "a" or "caf" behind the old content.
        EXPECT_EQ(out, "kept");
    }
    XmlNodeTable t;
    std::string out;
    // The table is new and its pool empty, so any range with a length lies outside it.
    EXPECT_THROW(t.unescapeValue(XmlTextRange{0, 4}, out), InternalException);
    // A raw reference form is left alone.
    t.unescapeValue(t.storeRaw("a&;b"), out, XmlNodeTable::kUnescapeRaw);
    EXPECT_EQ(out, "a&;b");
}

TEST(XmlNodeTableTest, UnescapeValueAcrossPoolBlocks)
{
    XmlNodeTable t;
    t.storeRaw(std::string(XmlNodeTable::kPoolBlockSize, 'w'));
    const size_t end = (t.poolSize() / XmlNodeTable::kPoolBlockSize + 1) * XmlNodeTable::kPoolBlockSize;
    t.storeRaw(std::string(end - t.poolSize() - 3, 'x'));
    // The boundary falls inside the reference: "a&a" is before it and "mp;" behind it. Decoding
    // therefore cannot look at one block at a time, and the two blanks further on still have to
    // fold into one.
    const XmlTextRange r = t.storeRaw("a&amp;  b");
    ASSERT_GT(r.offset + r.length, end);
    std::string out;
    t.unescapeValue(r, out);
    EXPECT_EQ(out, "a& b");
}

TEST(XmlNodeTableTest, ResetLeavesOnlyTheDocument)
{
    XmlNodeTable t;
    ASSERT_TRUE(t.parse("<a x=\"1\"><b>t</b></a>").success);
    ASSERT_GT(t.nodeCount(), 1u);
    t.reset();
    EXPECT_EQ(t.nodeCount(), 1u);
    // The pool is given up together with the nodes, so ranges taken before reset must not be used
    // after it.
    EXPECT_EQ(t.poolSize(), 0u);
    EXPECT_EQ(t.kind(0), XmlNodeKind::Document);
    EXPECT_EQ(t.firstChild(0), 0u);
    EXPECT_EQ(t.firstAttribute(0), 0u);
    // The table can be filled again straight away, without any other call in between.
    const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(e, "again");
    EXPECT_EQ(t.toString(compact()), kDecl + "<again/>");
}

namespace {

// A stream that records the largest read asked of it and can fail after a
// number of bytes, as a file on a vanished device does.
class RecordingStream : public TStdStringStream {
public:
    RecordingStream(std::string content, size_t failAfter)
        : TStdStringStream(std::move(content)), failAfter_(failAfter)
    {
    }
    void read(void* buffer, size_t count) override
    {
        // Recorded before the failure check, so a read that is refused counts as well.
        largestRead = std::max(largestRead, count);
        // Fails the whole read if any part of it would go past the limit, and does so before the
        // position moves. With SIZE_MAX as the limit no sum is greater, so the stream never fails.
        if (size_t(position()) + count > failAfter_)
            throw Exception(String(u"Read error: device gone"));
        TStdStringStream::read(buffer, count);
    }
    size_t largestRead = 0;

private:
    size_t failAfter_;
};

} // namespace

TEST(XmlNodeTableTest, ParseStreamReadsBlockByBlockFromThePosition)
{
    // Three blocks of text and 7 bytes of markup, so with reads of at most one block it takes at
    // least four.
    const std::string big = "<a>" + std::string(3 * XmlNodeTable::kPoolBlockSize, 'x') + "</a>";
    struct Case {
        std::string content;
        int64_t position;
        size_t failAfter;
        bool ok;
        std::string message;
    };
    const Case cases[] = {
        {"JUNK<a x=\"1\">t</a>", 4, SIZE_MAX, true, ""},
        {big, 0, SIZE_MAX, true, ""},
        {"<a>", 0, SIZE_MAX, false, "Parse Failure"},
        {big, 0, XmlNodeTable::kPoolBlockSize + 5, false, "Read error: device gone"},
    };
    for (const Case& c : cases) {
        RecordingStream s(c.content, c.failAfter);
        s.seek(c.position, 0);
        XmlNodeTable t;
        // Gives the table an old document that must be gone afterwards, also when the new one
        // cannot be read.
        ASSERT_TRUE(t.parse("<old/>").success);
        // An exception from the stream does not come through; its text becomes the message of a
        // failed result.
        const XmlParseResult r = t.parseStream(s);
        EXPECT_EQ(r.success, c.ok) << c.message;
        EXPECT_EQ(toUtf8(r.message), c.message);
        // Holds for all rows, so the size of a document never makes it ask for everything at once.
        EXPECT_LE(s.largestRead, XmlNodeTable::kPoolBlockSize);
        if (c.ok) {
            EXPECT_EQ(t.name(t.firstChild(0)), "a");
        } else if (c.message != "Parse Failure") {
            EXPECT_EQ(r.line, 0);
            EXPECT_EQ(r.column, 0);
            EXPECT_EQ(r.position, 0);
            EXPECT_EQ(t.firstChild(0), 0u);
        }
    }
}
