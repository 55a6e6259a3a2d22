/*
 * Tests XmlDoc as writer and reader of Dom trees: code pages, declarations, escaping, joined texts
 * and sections, and the faults a parse reports. Most tests write a small tree and read it back, or
 * read one text in two ways and compare the results. The one-pass reader is measured against the
 * node table and appendFromTable, with xmlDocDescribe turning both trees into text so that a
 * difference shows as lines. The last tests change, copy and move nodes after reading, since their
 * texts and attributes start out in memory held by the document.
 */
#include "zarn/markup/XmlDoc.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <sstream>

#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlOlderReferences.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;

namespace {

// A document with a name, an attribute and a text holding the given character.
DomPtr documentWith(const String& text, const String& attribute)
{
    DomPtr dom(new Dom());
    DomElement* a = dom->root().addElement(u"a");
    a->setAttribute(u"v", attribute);
    a->appendChild(std::make_unique<DomText>(text));
    return dom;
}

// Gives "(none)" when there is no a, when it is empty or when its first child is not a text, so a
// wrong tree shows up as a failed comparison and not as a null access.
String elementText(const Dom& dom)
{
    const DomElement* a = dom.root().findElement(u"a");
    if (a == nullptr || a->firstChild() == nullptr || a->firstChild()->asText() == nullptr)
        return u"(none)";
    return a->firstChild()->asText()->text();
}

} // namespace

// ---------------------------------------------------------------------------
// code pages

TEST(XmlDoc, WritesAndReadsBackEachCodePage)
{
    const String text = u"caf\u00e9 \u20ac \u03a9 \U0001F600 <&>";
    const String attribute = u"\u00e9\u03a9\"";
    // The expected start of the output. The UTF-16 entries contain zero bytes, so their length is
    // passed: 2 bytes of byte order mark and 5 characters of 2 bytes each make 12.
    struct Case {
        int codePage;
        std::string start;
    } cases[] = {
        {65001, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"},
        {28591, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\" ?>"},
        {1200, std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12)},
        {1201, std::string("\xFE\xFF\0<\0?\0x\0m\0l", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        XmlDoc writer;
        writer.setCodePage(c.codePage);
        const std::string bytes = writer.writeBytes(*documentWith(text, attribute));
        EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
        std::ostringstream stream;
        writer.write(*documentWith(text, attribute), stream);
        EXPECT_EQ(stream.str(), bytes);

        // The reader is not told the code page. What codePage() returns after reading must agree
        // with the bytes, whether they carry a declared encoding or a byte order mark.
        XmlDoc reader;
        Dom back;
        ASSERT_TRUE(reader.read(back, std::string_view(bytes)).success);
        EXPECT_EQ(reader.codePage(), c.codePage);
        EXPECT_EQ(elementText(back), text);
        EXPECT_EQ(back.root().findElement(u"a")->attribute(u"v"), attribute);
    }
}

TEST(XmlDoc, Latin1WritesWindows1252BytesAndReferencesTheRest)
{
    XmlDoc writer;
    writer.setCodePage(28591);
    writer.setWriteDeclaration(false);
    EXPECT_EQ(writer.writeBytes(*documentWith(u"\u00e9\u20ac\u03a9", u"\u03a9")),
              "<a v=\"&#x3A9;\">\xE9\x80&#x3A9;</a>");

    // Where no reference can stand, a character the code page lacks fails.
    Dom dom;
    // References are not recognised inside names or CDATA sections, so the omega cannot be
    // replaced by one in either place.
    dom.root().addElement(u"\u03a9");
    EXPECT_EQ(test::thrownText([&] { (void)writer.writeBytes(dom); }), "Failed to escape string");
    Dom cdata;
    cdata.root().addElement(u"a")->appendChild(std::make_unique<DomCDATA>(String(u"\u03a9")));
    EXPECT_EQ(test::thrownText([&] { (void)writer.writeBytes(cdata); }), "Failed to escape string");

    // A failed write leaves the stream alone.
    std::ostringstream stream;
    // The dom with the omega name fails during encoding. Output may therefore reach the stream
    // only once the whole document has been encoded, or a partial one would be left there.
    EXPECT_THROW(writer.write(dom, stream), Exception);
    EXPECT_EQ(stream.str(), "");
}

TEST(XmlDoc, CodePagesItCannotWriteFail)
{
    for (const int codePage : {12000, 12001, 437}) {
        XmlDoc writer;
        // Setting such a code page is accepted. The error comes only when something is written.
        writer.setCodePage(codePage);
        EXPECT_EQ(test::thrownText([&] { (void)writer.writeBytes(*documentWith(u"x", u"y")); }),
                  "Unsupported character encoding in 'EncodeString' function");
    }
}

TEST(XmlDoc, UndeclaredBytesAreReadInTheCodePageSet)
{
    const std::string_view bytes = "<a>\xC3\xA9</a>";
    Dom dom;
    XmlDoc utf8;
    ASSERT_TRUE(utf8.read(dom, bytes).success);
    EXPECT_EQ(elementText(dom), u"\u00e9");

    XmlDoc latin;
    latin.setCodePage(28591);
    ASSERT_TRUE(latin.read(dom, bytes).success);
    EXPECT_EQ(elementText(dom), u"\u00c3\u00a9");

    // A declared encoding wins over the code page set.
    XmlDoc declared;
    declared.setCodePage(28591);
    ASSERT_TRUE(declared.read(dom, std::string_view("<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC3\xA9</a>")).success);
    // Reading replaces the code page set earlier with the declared one, so a later write with this
    // object would use UTF-8 as well.
    EXPECT_EQ(declared.codePage(), 65001);
    EXPECT_EQ(elementText(dom), u"\u00e9");
}

// ---------------------------------------------------------------------------
// entity handling

TEST(XmlDoc, WithoutEntityHandlingTextsStandAsTheyAreAndAttributesRoundTrip)
{
    XmlDoc doc;
    doc.setEntityHandling(false);
    doc.setWriteDeclaration(false);
    DomPtr dom = documentWith(u"x &amp; <b>y</b>", u"q\"<&amp;  z");
    const std::string written = doc.writeUtf8(*dom);
    // The text goes out untouched, so its <b> turns into markup. The attribute is still escaped in
    // full: &amp; becomes &amp;amp; and the second of the two blanks becomes &#x20;.
    EXPECT_EQ(written, "<a v=\"q&quot;&lt;&amp;amp; &#x20;z\">x &amp; <b>y</b></a>");

    // Read back twice: the attribute does not grow, the text is markup.
    Dom once;
    ASSERT_TRUE(doc.read(once, std::string_view(written)).success);
    EXPECT_EQ(once.root().findElement(u"a")->attribute(u"v"), u"q\"<&amp;  z");
    Dom twice;
    // A second round shows whether escaping and decoding cancel out. If attributes were escaped on
    // writing but not decoded on reading, &amp;amp; would gain another amp; each time.
    ASSERT_TRUE(doc.read(twice, std::string_view(doc.writeUtf8(once))).success);
    EXPECT_EQ(twice.root().findElement(u"a")->attribute(u"v"), u"q\"<&amp;  z");
    EXPECT_EQ(doc.writeUtf8(twice), written);

    // A text read without entity handling keeps its references.
    Dom raw;
    ASSERT_TRUE(doc.read(raw, std::string_view("<a>1 &lt; 2</a>")).success);
    EXPECT_EQ(elementText(raw), u"1 &lt; 2");
    XmlDoc decoding;
    // Reads into the same Dom with a default XmlDoc: the new content replaces the old, and the
    // reference is decoded this time.
    ASSERT_TRUE(decoding.read(raw, std::string_view("<a>1 &lt; 2</a>")).success);
    EXPECT_EQ(elementText(raw), u"1 < 2");
}

// ---------------------------------------------------------------------------
// the pieces

TEST(XmlDoc, EscapeForms)
{
    // The attribute flag adds the escaping of both quote characters. The space flag protects
    // blanks that a reader might drop: leading, trailing, and those after another blank. So " a  b
    // " becomes "&#x20;a &#x20;b&#x20;". Either flag turns line feeds and tabs into references,
    // while a carriage return becomes one even with both off, because XML parsers normalise line
    // ends.
    struct Case {
        const char16_t* text;
        bool attribute;
        bool space;
        const char16_t* expected;
    } cases[] = {
        {u"", true, true, u""},
        {u"a&b<c>d", false, false, u"a&amp;b&lt;c&gt;d"},
        {u"\"q' x", false, true, u"\"q' x"},
        {u"\"q'", true, true, u"&quot;q&apos;"},
        {u" a  b ", false, true, u"&#x20;a &#x20;b&#x20;"},
        {u" a  b ", false, false, u" a  b "},
        {u"l\nt\tr\r", false, false, u"l\nt\tr&#xD;"},
        {u"l\nt\t", false, true, u"l&#xA;t&#x9;"},
        {u"l\nt\t", true, false, u"l&#xA;t&#x9;"},
        {u"caf\u00e9 \U0001F600", true, true, u"caf\u00e9 \U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(String(c.text)));
        // Starts with content to prove that escape() replaces the output string and does not
        // append to it. The empty text must give an empty result too.
        String out = u"old";
        XmlDoc::escape(c.text, out, c.attribute, c.space);
        EXPECT_EQ(out, String(c.expected));
    }
    // The result matches escape() with the attribute flag off and the space flag on.
    EXPECT_EQ(XmlDoc::escapeText(u" <x> "), u"&#x20;&lt;x&gt;&#x20;");
    // XML 1.0 allows neither the control character 1 nor half a surrogate pair, not even as a
    // reference, so no escaped form exists and the call throws.
    EXPECT_EQ(test::thrownText([] { XmlDoc::escapeText(String(1, char16_t(1))); }), "Failed to escape string");
    EXPECT_EQ(test::thrownText([] { XmlDoc::escapeText(String(1, char16_t(0xD800))); }), "Failed to escape string");
}

TEST(XmlDoc, CDataTextSplitsItsTerminator)
{
    EXPECT_EQ(XmlDoc::cdataText(u"x"), u"<![CDATA[x]]>");
    // The cut falls between "]]" and ">". The first section ends with "a]]" and the next begins
    // with ">b", so neither contains the terminator within its content.
    EXPECT_EQ(XmlDoc::cdataText(u"a]]>b]]>"), u"<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>");
    Dom dom;
    // The reader joins the two neighbouring sections again, so one CDATA node holds the original
    // text.
    ASSERT_TRUE(dom.readXml(u"<a>" + XmlDoc::cdataText(u"a]]>b") + u"</a>").success);
    EXPECT_EQ(dom.root().findElement(u"a")->firstChild()->asCDATA()->text(), u"a]]>b");
}

TEST(XmlDoc, NormaliseTextDecodesEveryNamedAndNumericForm)
{
    // Whatever does not decode stays as written: an unknown name, a lone ampersand and a malformed
    // number. Runs of whitespace are not collapsed either.
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"a &lt;b&gt; &amp; &quot;&apos;", u"a <b> & \"'"},
        {u"x&nbsp;y&eacute;", u"x y\u00e9"},
        {u"&cr;&lf;&tab;", u"\r\n\t"},
        {u"&#65;&#x42;&#x1F600;", u"AB\U0001F600"},
        {u"keep  runs\tand\nbreaks", u"keep  runs\tand\nbreaks"},
        {u"&unknown; & &#xZZ;", u"&unknown; & &#xZZ;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlDoc::normaliseText(c.text), String(c.expected)) << toUtf8(String(c.text));
}

TEST(XmlDoc, ReadDeclaration)
{
    // The code page 1234 is put in before each call, so finding it afterwards means that no code
    // page was taken from the text. This also holds for a declaration that was found but gives no
    // encoding, and for one that says UTF-16. A declaration counts as missing if it never closes
    // or if its end comes only after 1000 blanks.
    struct Case {
        std::string text;
        bool found;
        int codePage;
        std::string version;
        bool standalone;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", true, 28591, "1.0", false},
        {"<?xml version='1.1' encoding='utf-8' standalone='yes' ?><a/>", true, 65001, "1.1", true},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", true, 28591, "1.0", false},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", true, 1234, "1.0", false},
        {"<?xml version=\"1.0\"?>", true, 1234, "1.0", false},
        {"<?xml-stylesheet href=\"a\"?><a/>", false, 1234, "", false},
        {"<a/>", false, 1234, "", false},
        {"<?xml version=\"1.0\"", false, 1234, "", false},
        {"<?xml version=\"1.0\"" + std::string(1000, ' ') + "?>", false, 1234, "", false},
        {"", false, 1234, "", false},
    };
    XmlDoc doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::istringstream in(c.text);
        XmlDeclaration declaration;
        declaration.codePage = 1234;
        EXPECT_EQ(doc.readDeclaration(declaration, in), c.found);
        EXPECT_EQ(declaration.codePage, c.codePage);
        EXPECT_EQ(declaration.version, c.version);
        EXPECT_EQ(declaration.standalone, c.standalone);
        // Found: the stream stands after "?>"; else where it was.
        const std::streamoff after = c.found ? std::streamoff(c.text.find("?>") + 2) : 0;
        // For <?xml version="1.0"?> the "?>" is at 19, so the stream must stand at 21. tellg()
        // returns -1 on a failed stream, so this also demands a usable stream after an
        // unsuccessful search that reached the end, as with the empty text.
        EXPECT_EQ(static_cast<std::streamoff>(in.tellg()), after);
    }
}

TEST(XmlDoc, WriteEncodedAndWriteIndent)
{
    XmlDoc doc;
    std::ostringstream utf8;
    doc.writeEncoded(u"\u00e9", utf8);
    EXPECT_EQ(utf8.str(), "\xC3\xA9");
    doc.setCodePage(28591);
    std::ostringstream latin;
    doc.writeEncoded(u"\u00e9\u20ac", latin);
    EXPECT_EQ(latin.str(), "\xE9\x80");

    std::ostringstream none;
    doc.writeIndent(none);
    EXPECT_EQ(none.str(), "");
    // The indent is counted in columns: 8 gives two tabs at four columns each, or eight blanks
    // once tabs are switched off.
    doc.setCurrentIndent(8);
    std::ostringstream tabs;
    doc.writeIndent(tabs);
    EXPECT_EQ(tabs.str(), "\t\t");
    doc.setIndentWithTabs(false);
    std::ostringstream blanks;
    doc.writeIndent(blanks);
    EXPECT_EQ(blanks.str(), "        ");
}

TEST(XmlDoc, WidenBytesIsWindows1252WhateverTheLocale)
{
    // Byte 81 has no character in Windows-1252 and passes through as U+0081, while 80 and 9F map
    // to U+20AC and U+0178.
    const std::string bytes("A\x80\xE9\x81\x9F\xFF", 6);
    const String expected = u"A\u20ac\u00e9\u0081\u0178\u00ff";
    EXPECT_EQ(widenBytes(bytes), expected);
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    const std::string saved = previous != nullptr ? previous : "C";
    // setlocale returns null on systems without this locale. The second check is then skipped and
    // there is nothing to restore.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
        EXPECT_EQ(widenBytes(bytes), expected);
        std::setlocale(LC_CTYPE, saved.c_str());
    }
}

namespace {

// The text read and written, read and written again, writes the same.
void expectWritesBackTheSame(XmlDoc& doc, std::string_view text)
{
    SCOPED_TRACE(std::string(text));
    Dom once;
    ASSERT_TRUE(doc.read(once, text).success);
    // The first write is the yardstick, not the input: comments are dropped and escapes may change
    // form, so only the second write has to match.
    const std::string first = doc.writeUtf8(once);
    Dom twice;
    ASSERT_TRUE(doc.read(twice, std::string_view(first)).success);
    EXPECT_EQ(doc.writeUtf8(twice), first);
}

} // namespace

// Comments are not written, so texts around one read back as a single text;
// the first write must already be that text, or writing again differs.
TEST(XmlDoc, TextsPartedOnlyByACommentWriteAsTheOneTextTheyReadBackAs)
{
    // In the first case the texts are "a" and " b". Escaped alone, " b" would begin with &#x20;,
    // but within the joined "a b" the single blank needs no reference. Writing them separately
    // would thus differ from writing the text that is read back.
    XmlDoc doc;
    doc.setWriteDeclaration(false);
    for (const std::string_view text : {std::string_view("<r>a<!-- c --> b</r>"), std::string_view("<r>a <!-- c -->b</r>"),
                                        std::string_view("<r>a<!-- c --> <!-- d --> b<e/> </r>")})
        expectWritesBackTheSame(doc, text);
}

// The same for CDATA sections, in an element and at the top level, pretty or
// not: sections only comments part meet when written and read back as one.
TEST(XmlDoc, SectionsPartedOnlyByCommentsWriteAsTheOneSectionTheyReadBackAs)
{
    const std::string_view texts[] = {
        "<r><![CDATA[a]]><!-- c --><![CDATA[b]]></r>",
        "<r><![CDATA[a]]><!-- c --> <!-- d --><![CDATA[ b]]><e/><![CDATA[c]]></r>",
        "<r/><![CDATA[a]]><!-- c --><![CDATA[b]]>",
    };
    // Pretty printing is covered too, since whitespace put between two sections would keep them
    // from being read back as one.
    for (const bool pretty : {false, true}) {
        XmlDoc doc;
        doc.setWriteDeclaration(false);
        doc.setPretty(pretty);
        for (const std::string_view text : texts)
            expectWritesBackTheSame(doc, text);
    }
    XmlDoc doc;
    doc.setWriteDeclaration(false);
    Dom dom;
    // The three sections hold "a", "]]" and ">b". Joined they make "a]]>b", which contains the
    // terminator, so the writer has to split the text after joining it and not section by section.
    doc.read(dom, std::string_view("<r><![CDATA[a]]><!-- c --><![CDATA[]]]]><![CDATA[>b]]></r>"));
    EXPECT_EQ(doc.writeUtf8(dom), "<r><![CDATA[a]]]]><![CDATA[>b]]></r>");
}

// ---------------------------------------------------------------------------
// the one-pass reader against the node table

namespace {

// A line per node, text flags included; nesting by indentation.
void xmlDocDescribe(const DomNode& node, std::string& out, int depth = 0)
{
    // Two blanks per level. The overload below starts at depth 0 with an empty string, while the
    // recursion keeps appending to the same one.
    out.append(size_t(depth) * 2, ' ');
    switch (node.kind()) {
    case DomNodeKind::Root:
        out += "root";
        break;
    case DomNodeKind::Element:
        out += "element " + toUtf8(node.asElement()->name());
        for (const auto& [name, value] : node.asElement()->attributes())
            out += " " + toUtf8(name) + "=[" + toUtf8(value) + "]";
        break;
    case DomNodeKind::Text:
        // The brackets make leading and trailing blanks visible in a failure message. The flags
        // are added because two texts with equal characters can still differ in them, and such a
        // difference must count.
        out += "text [" + toUtf8(node.asText()->text()) + "]";
        out += node.asText()->isRaw() ? " raw" : "";
        out += node.asText()->protectSpaces() ? "" : " folds";
        break;
    case DomNodeKind::CDATA:
        out += "cdata [" + toUtf8(node.asCDATA()->text()) + "]";
        break;
    case DomNodeKind::Comment:
        out += "comment [" + toUtf8(node.asComment()->text()) + "]";
        break;
    }
    out += "\n";
    // Only composites have children. For other kinds asComposite() yields null and the recursion
    // stops.
    if (const DomComposite* composite = node.asComposite())
        for (const auto& child : composite->children())
            xmlDocDescribe(*child, out, depth + 1);
}

std::string xmlDocDescribe(const DomNode& node)
{
    std::string out;
    xmlDocDescribe(node, out);
    return out;
}

} // namespace

// XmlDoc builds its nodes straight from the text; the node table and
// appendFromTable are the reference for every tree, fault and position.
TEST(XmlDoc, ReadingGivesTheTreeAndFaultsOfTheNodeTable)
{
    // Valid and broken inputs are mixed on purpose: the expected outcome of each is computed by
    // the node table in the loop, so a new case needs nothing but its text.
    const char* cases[] = {
        // entities and references
        "<a t=\"x &amp; y\">&lt;b&gt; &quot;&apos; &#65;&#x42;</a>",
        "<a t=\"  x \t\n y  &amp; \">  a &amp;\n\n b  </a>",
        "<a t=\"  x   y  \"> plain  text </a>",
        "<a>&#xD;&#xA;&#x9;&#x20;</a>",
        "<a>&bogus;</a>",
        "<a t=\"&#0;\"/>",
        "<a>&#xFFFE;</a>",
        "<a>&</a>",
        // CDATA: joined when only markup-free neighbours part them
        "<a><![CDATA[x]]]]><![CDATA[>y]]></a>",
        "<a><![CDATA[x]]> <![CDATA[y]]></a>",
        "<a><![CDATA[x]]><?pi?><![CDATA[y]]></a>",
        "<a><![CDATA[x]]><!--c--><![CDATA[y]]></a>",
        "<a><![CDATA[<&>]]>t<![CDATA[]]></a>",
        "<a><![CDATA[x]]</a>",
        // comments and processing instructions
        "<!--top--><a><!-- in &amp; --></a><!--after-->",
        "<?xml version=\"1.0\"?><?pi data?><a><?x y?>t</a>",
        "<a><!-- open</a>",
        " <?xml version=\"1.0\"?><a/>",
        // whitespace
        "<a>  </a>",
        "<a>\n  <b/>\n  </a>",
        "<pre>  </pre>",
        "<pre>  <b>  </b>  x</pre>",
        "<a> x </a>",
        "<a>\r\n</a>",
        // attributes
        "<a b=\"1\" c='2' b=\"3\"/>",
        "<a name/>",
        "<a b = \"1\" ></a>",
        "<a b=\"1\"c=\"2\"/>",
        "<a b=\"<\"/>",
        "<a b=1/>",
        // structure and faults
        "<a><b></a>",
        "<a>\n<b>\n</a>",
        "</a>",
        "text<a/>",
        "<a/>text",
        "<a/><b/>",
        "<a",
        "<a>\n caf\xC3\xA9 <b c=\"\xE2\x82\xAC\" =/></a>",
        "<!DOCTYPE a [<!ENTITY e \"]>\">]><a/>",
        "<a><!DOCTYPE a></a>",
        "",
        "<\xC3\xA9l\xC3\xA9ment attribut=\"\xC3\xA9t\xC3\xA9\">\xF0\x9F\x98\x80</\xC3\xA9l\xC3\xA9ment>",
    };
    for (const bool decode : {true, false}) {
        for (const char* text : cases) {
            SCOPED_TRACE(std::string(text) + (decode ? "" : " (entities off)"));
            XmlNodeTable table;
            // The Dom dialect matters here: with the table's default one, some faults are placed
            // elsewhere and others are not reported, as the next test shows.
            const XmlParseResult expected = table.parseUtf8(text, XmlReaderDialect::Dom);
            Dom reference;
            if (expected)
                XmlDoc::appendFromTable(table, reference.root(), XmlNodeTable::root(), decode);

            Dom dom;
            // Content from before the read. After a success it must be gone, as the reference tree
            // has no such element; after a failure it must be the only thing there.
            dom.root().addElement(u"before");
            XmlDoc doc;
            doc.setThrowOnParseError(false);
            doc.setEntityHandling(decode);
            const XmlParseResult got = doc.read(dom, std::string_view(text));
            EXPECT_EQ(got.success, expected.success);
            EXPECT_EQ(toUtf8(got.message), toUtf8(expected.message));
            EXPECT_EQ(got.line, expected.line);
            EXPECT_EQ(got.column, expected.column);
            EXPECT_EQ(got.position, expected.position);
            // A failure keeps what the document held.
            EXPECT_EQ(xmlDocDescribe(dom.root()),
                      expected ? xmlDocDescribe(reference.root()) : std::string("root\n  element before\n"));
        }
    }
}

// Faults in attribute values and texts, where the reader places them: a
// value without its closing quote fails at the end (the DOM: at its opening
// quote), then one holding "<" at that, then a reference that does not read
// (checked by the DOM alone).
TEST(XmlDoc, FaultsInValuesArePlacedInTheirOrder)
{
    // Counting from 0, the "<" in the first case stands at 7. Both report position 7, but the
    // table gives column 7 and the DOM column 8, as the DOM counts columns from 1. In the last
    // case the DOM stops at the reference at 12, in an earlier attribute, while the table passes
    // it and fails at the "<" at 23. Within a single value the "<" comes first even if a bad
    // reference precedes it.
    const struct {
        const char* text;
        // node table: success, line, column, position; then the DOM's
        int table[4];
        int dom[4];
    } cases[] = {
        {"<a b=\"x<y\"/>", {0, 1, 7, 7}, {0, 1, 8, 7}},
        {"<a b=\"&bogus;<\"/>", {0, 1, 13, 13}, {0, 1, 14, 13}},
        {"<a b=\"&bogus;", {0, 1, 13, 13}, {0, 1, 6, 5}},
        {"<a b=\"x<", {0, 1, 8, 8}, {0, 1, 6, 5}},
        {"<a b=\"&bogus; x\"/>", {1, 0, 0, 0}, {0, 1, 7, 6}},
        {"<a b='&amp;\"&bogus;'/>", {1, 0, 0, 0}, {0, 1, 13, 12}},
        {"<a>x &bogus; <b/></a>", {1, 0, 0, 0}, {0, 1, 6, 5}},
        {"<a>x &amp; y &#0;</a>", {1, 0, 0, 0}, {0, 1, 14, 13}},
        {"<a>\n  &#xFFFE;</a>", {1, 0, 0, 0}, {0, 2, 3, 6}},
        {"<a b=\"&#x26;&#38;&lt;\" c='&apos;\"'>&#x3C;&amp;lt;</a>", {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"<a b=\"1\" c=\"&#xZZ;\" d=\"<\"/>", {0, 1, 23, 23}, {0, 1, 13, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XmlNodeTable table;
        const XmlParseResult t = table.parse(std::string_view(c.text));
        // The result is packed into an array of four ints so that one comparison shows all values.
        // Success counts as 1, with line, column and position then 0.
        EXPECT_EQ((std::array<int, 4>{t.success, t.line, t.column, t.position}), std::to_array(c.table));
        Dom dom;
        XmlDoc doc;
        doc.setThrowOnParseError(false);
        const XmlParseResult d = doc.read(dom, std::string_view(c.text));
        EXPECT_EQ((std::array<int, 4>{d.success, d.line, d.column, d.position}), std::to_array(c.dom));
    }
}

// Older files' references (HTML names, surrogate halves) read as if each had
// been made numeric before reading, wherever they stand: the reader meets
// them only when a text fails as it is.
TEST(XmlDoc, OlderReferencesReadAsIfRewrittenFirst)
{
    const char* cases[] = {
        "<a t=\"caf&eacute;\">&euro; &#xD83D;&#xDE00; &#xD800;x</a>",
        "<a><!-- &eacute; --><![CDATA[&eacute;]]><?p &eacute;?>&amp;</a>",
        "<a>x</a>&eacute;",
        "&eacute;<a/>",
        "<!DOCTYPE d [<!ENTITY e \"&eacute;\">]><d>x</d>",
        "<!DOCTYPE d [<!ENTITY e \"<!--\">]><d>&eacute;</d><!-- -->",
        "<a>&eacute;<b></a>",
        "<a><b></a>&eacute;",
        "<a>&bogus;&eacute;</a>",
        "<a t=\"&eacute;<\"/>",
        "<a>&nbsp;&eacute;&Eacute;</a>",
    };
    for (const bool decode : {true, false}) {
        for (const char* text : cases) {
            SCOPED_TRACE(std::string(text) + (decode ? "" : " (entities off)"));
            std::string upgraded;
            // The view may point into upgraded, which therefore has to outlive both reads. When
            // nothing needed rewriting, the function returns false and the original text is used.
            const std::string_view rewritten = rewriteOlderReferences(text, upgraded) ? std::string_view(upgraded)
                                                                                      : std::string_view(text);
            Dom expected;
            Dom got;
            XmlParseResult results[2];
            for (int i = 0; i < 2; ++i) {
                XmlDoc doc;
                doc.setThrowOnParseError(false);
                doc.setEntityHandling(decode);
                // The first pass reads the rewritten text as the reference, the second gives the
                // reader the original and leaves the older references to it.
                results[i] = i == 0 ? doc.read(expected, rewritten) : doc.read(got, std::string_view(text));
            }
            EXPECT_EQ(results[1].success, results[0].success);
            EXPECT_EQ(toUtf8(results[1].message), toUtf8(results[0].message));
            EXPECT_EQ(results[1].line, results[0].line);
            EXPECT_EQ(results[1].column, results[0].column);
            // Positions have to agree as well. A fault behind an older reference is thus reported
            // where it stands in the rewritten text, even if the numeric form has another length.
            EXPECT_EQ(results[1].position, results[0].position);
            EXPECT_EQ(xmlDocDescribe(got.root()), xmlDocDescribe(expected.root()));
        }
    }
}

// Texts and attributes read wait in the document's memory: they stay right
// when the node outlives its document, is copied, or is changed first.
TEST(XmlDoc, ReadTextsOutliveTheirDocument)
{
    DomElement holder(u"holder");
    std::unique_ptr<DomNode> copy;
    {
        DomPtr dom(new Dom());
        XmlDoc().read(*dom, std::string_view("<a x=\"1 &amp; 2\" y=\"two\" x=\"3\">t &lt; u<b>\xE2\x82\xAC</b>"
                                             "<!--c--><![CDATA[d]]></a>"));
        ASSERT_NE(dom->root().findElement(u"a"), nullptr);
        // The clone has to be taken before the swap, which moves a out of the document and into
        // holder. When the block ends the document is destroyed, and both trees are examined only
        // after that.
        copy = dom->root().findElement(u"a")->clone();
        holder.swapChildren(dom->root());
    }
    // The repeated x appears once, at its first place and with its last value, 3.
    const std::string expected = "element a x=[3] y=[two]\n"
                                 "  text [t < u]\n"
                                 "  element b\n"
                                 "    text [\xE2\x82\xAC]\n"
                                 "  comment [c]\n"
                                 "  cdata [d]\n";
    ASSERT_NE(holder.findElement(u"a"), nullptr);
    EXPECT_EQ(xmlDocDescribe(*holder.findElement(u"a")), expected);
    EXPECT_EQ(xmlDocDescribe(*copy), expected);
}

TEST(XmlDoc, ReadElementsChangeLikeBuiltOnes)
{
    Dom dom;
    XmlDoc().read(dom, std::string_view("<a one=\"1\" two=\"2\">x</a>"));
    DomElement* a = dom.root().findElement(u"a");
    ASSERT_NE(a, nullptr);
    // Each change goes to the attributes read, in their order.
    a->setAttribute(u"two", u"zwei");
    a->setAttribute(u"three", u"3");
    EXPECT_TRUE(a->hasAttribute(u"one"));
    EXPECT_EQ(a->attribute(u"one"), u"1");
    a->firstChild()->asText()->setText(u"y");
    // Setting an existing name changes the value in place, so two stays second, while a new name
    // is added at the end.
    EXPECT_EQ(xmlDocDescribe(*a), "element a one=[1] two=[zwei] three=[3]\n  text [y]\n");

    // Looked up before anything converts them: the last of a repeated name
    // holds the value, names match whatever their characters.
    Dom looked;
    XmlDoc().read(looked, std::string_view("<a n=\"1\" \xC3\xA9t\xC3\xA9=\"\xE2\x82\xAC\" n=\"2\">some text</a>"));
    const DomElement* e = looked.root().findElement(u"a");
    ASSERT_NE(e, nullptr);
    bool found = false;
    // The flag separates a missing attribute from an empty one: both give an empty string. It is
    // written in both cases, as the lookup of "m" below turns it back to false.
    EXPECT_EQ(e->attribute(u"n", &found), u"2");
    EXPECT_TRUE(found);
    EXPECT_EQ(e->attribute(u"\u00e9t\u00e9"), u"\u20ac");
    // A name must match in full; the first two characters of a three-character name are not
    // enough.
    EXPECT_FALSE(e->hasAttribute(u"\u00e9t"));
    EXPECT_EQ(e->attribute(u"m", &found), u"");
    EXPECT_FALSE(found);
    String copied = u"old";
    e->firstChild()->asText()->copyText(copied);
    EXPECT_EQ(copied, u"some text");
    // Listing the attributes comes last on purpose, after the lookups have run on them as read.
    // The repeated n is now a single entry with the value 2.
    EXPECT_EQ(xmlDocDescribe(*e), "element a n=[2] \xC3\xA9t\xC3\xA9=[\xE2\x82\xAC]\n  text [some text]\n");

    // Elements of one name share it; renaming one leaves the others.
    Dom named;
    XmlDoc().read(named, std::string_view("<description><description/><description/></description>"));
    DomElement* outer = named.root().findElement(u"description");
    ASSERT_NE(outer, nullptr);
    // Three elements share the name. Only the first inner one may change, so the new name must not
    // be written into the shared string.
    outer->firstChild()->asElement()->setName(u"renamed");
    EXPECT_EQ(xmlDocDescribe(named.root()), "root\n  element description\n    element renamed\n    element description\n");

    Dom other;
    XmlDoc().read(other, std::string_view("<a one=\"1\">x</a>"));
    // Clearing a text empties it but keeps the node in the tree, and reserving room for attributes
    // must not lose the one already read.
    other.root().findElement(u"a")->firstChild()->clear();
    other.root().findElement(u"a")->reserveAttributes(8);
    EXPECT_EQ(xmlDocDescribe(other.root()), "root\n  element a one=[1]\n    text []\n");
}
