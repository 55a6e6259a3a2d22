#pragma once
// zarn::XmlDoc: XML text into a zarn::Dom and a Dom (or a node, or its
// children) back into XML text. Made for one pass: set the options, call one
// operation, drop it.
//
// Reading goes through the XmlNodeTable parser and writing follows the
// table's escaping and layout, so what the DOM writes reads back the same
// through the DOM and through the node table (and so through ArchiveXmlDoc):
// texts keep line breaks, tabs and runs of blanks; whitespace between markup
// is layout. Comments are kept when reading but never written as text.
// Processing instructions are dropped.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "zarn/base/String.h"
#include "zarn/markup/XmlNodeTable.h"

namespace zarn {

// What readDeclaration found.
struct XmlDeclaration {
    std::string version;
    // Kept as the caller set it unless the declaration names an encoding
    // readDeclaration knows.
    int codePage = 65001;
    bool standalone = false;
};

// Bytes as characters of Windows-1252 (the tree's reading of every 8-bit
// text without a mark), one unit per byte whatever the locale.
String widenBytes(std::string_view bytes);

class Dom;
class DomComposite;
class DomNode;

class XmlDoc {
public:
    XmlDoc() = default;

    // --- options ---
    // Line breaks after nodes and indentation by depth (off by default).
    void setPretty(bool on) noexcept { pretty_ = on; }
    bool pretty() const noexcept { return pretty_; }
    // Indentation: one tab per level, or indentStep blanks per level.
    void setIndentWithTabs(bool on) noexcept { indentWithTabs_ = on; }
    void setIndentStep(int columns) noexcept { indentStep_ = columns; }
    void setWriteDeclaration(bool on) noexcept { writeDeclaration_ = on; }
    // read() throws DomXmlException "Parse failed at line: %1, column: %2"
    // for text that does not parse (on by default).
    void setThrowOnParseError(bool on) noexcept { throwOnParseError_ = on; }
    bool throwOnParseError() const noexcept { return throwOnParseError_; }
    // The encoding of written bytes and of read bytes that neither a mark nor
    // their declaration names: 65001 (UTF-8, the default), 28591 (written so
    // that Windows-1252 reads it back; characters it lacks become references,
    // and a name, CDATA section or raw text holding one fails), 1200 and 1201
    // (UTF-16 with its mark). Writing in any other code page throws
    // zarn::Exception "Unsupported character encoding in 'EncodeString'
    // function". Reading sets it to the code page the input was decoded from.
    void setCodePage(int codePage) noexcept { codePage_ = codePage; }
    int codePage() const noexcept { return codePage_; }
    // On (the default): texts are escaped when written and their references
    // decoded when read. Off: texts are written and read as they stand, as
    // markup of their own. Attribute values are escaped and decoded either
    // way, so that they read back as written.
    void setEntityHandling(bool on) noexcept { entityHandling_ = on; }
    bool entityHandling() const noexcept { return entityHandling_; }
    // On: every character past ASCII in an escaped text or attribute value is
    // written as a numeric character reference, so the output is 7-bit
    // wherever XML allows (names and CDATA sections stay UTF-8). Off by
    // default.
    void setAsciiOnly(bool on) noexcept { asciiOnly_ = on; }
    bool asciiOnly() const noexcept { return asciiOnly_; }
    // Columns of indentation before the first node written (0 by default).
    void setCurrentIndent(int columns) noexcept { currentIndent_ = columns; }
    int currentIndent() const noexcept { return currentIndent_; }

    // --- reading: each replaces the document's content only when the text
    // parses; a failure leaves the document as it was ---
    // Bytes: a UTF-8 or UTF-16 byte-order mark decides the encoding; without
    // one, as XmlNodeTable::documentCodePage says (UTF-8, or Windows-1252 when
    // declared so or when the bytes are not UTF-8).
    XmlParseResult read(Dom& dom, std::istream& in);
    XmlParseResult read(Dom& dom, std::string_view bytes);
    // Decoded text; never throws for text that does not parse.
    XmlParseResult readText(Dom& dom, const String& text);

    // Reads an XML declaration at the stream's position: true, with the stream
    // after its "?>", when there is one; otherwise false and the stream back
    // where it was. "encoding" names 65001 for UTF-8, 28591 for ISO-8859-1 and
    // windows-1252 (any case); other names leave the record's code page.
    // A declaration longer than a few hundred bytes is none.
    bool readDeclaration(XmlDeclaration& declaration, std::istream& in) const;

    // --- writing ---
    // The declaration (when on, naming the code page) and the document, in
    // the code page. zarn::Exception "Failed to escape string" for a name
    // that is no XML name or a character XML cannot carry; "Failed to write
    // XML text" when the stream fails. Nothing is written then.
    void write(const Dom& dom, std::ostream& out) const;
    // The same bytes.
    std::string writeBytes(const Dom& dom) const;
    // UTF-8 whatever the code page, its declaration naming UTF-8.
    std::string writeUtf8(const Dom& dom) const;
    // The text write() encodes.
    void writeToString(const Dom& dom, String& out) const;
    // The node alone (a document node: its children), without declaration.
    void writeNode(const DomNode& node, std::ostream& out) const;
    void writeNodeToString(const DomNode& node, String& out) const;
    // The children of a composite in order; nothing for other nodes.
    void writeChildren(const DomNode& node, std::ostream& out) const;
    void writeChildrenToString(const DomNode& node, String& out) const;

    // --- the pieces of writing ---
    // Text escaped as the writer escapes it: "&", "<" and ">" always; in
    // attribute mode both quotation marks, tabs and line breaks too; in space
    // mode blanks at the ends and in runs, tabs and line feeds, so that they
    // read back. Carriage returns always. Other characters stay (the code page
    // takes care of them). zarn::Exception "Failed to escape string" for a
    // character XML cannot carry.
    static void escape(const String& text, String& out, bool attributeMode, bool spaceMode);
    // The form of text nodes: space mode.
    static String escapeText(const String& text);
    // A CDATA section holding the text, split where it holds "]]>".
    static String cdataText(const String& text);
    // What reading makes of an escaped text: character references (numeric,
    // the XML ones and the HTML names older files hold, with cr, lf and tab)
    // decoded; whitespace kept as written. Unknown references stay as they are.
    static String normaliseText(const String& text);
    // The text in the code page, without a final NUL.
    void writeEncoded(const String& text, std::ostream& out) const;
    // The indentation of the current indent: one tab per step, or blanks.
    void writeIndent(std::ostream& out) const;

    // --- the node-table forms ---
    // Appends the table's nodes below `from` (its top-level nodes by default)
    // to target, attributes in document order, adjacent CDATA sections as one.
    static void appendFromTable(const XmlNodeTable& table, DomComposite& target, XmlNodeId from = XmlNodeTable::root())
    {
        appendFromTable(table, target, from, true);
    }
    // Reading: texts decoded unless decodeTexts is off (then as they stand).
    static void appendFromTable(const XmlNodeTable& table, DomComposite& target, XmlNodeId from,
                                bool decodeTexts);
    // Appends the node (a document node: its children) below parent in the
    // table, escaped as the writer needs.
    static void appendToTable(const DomNode& node, XmlNodeTable& table, XmlNodeId parent = XmlNodeTable::root());

private:
    // charsChecked: the text is known to hold only characters XML can carry.
    XmlParseResult parseInto(Dom& dom, std::string_view utf8, bool charsChecked);
    XmlParseResult parseOnce(Dom& dom, std::string_view utf8, bool charsChecked);
    // The UTF-8 text of a node (the document node: the declaration when asked
    // and its children), or of a composite's children.
    // With a sink the text goes there as it is made and nothing is returned.
    std::string writeText(const DomNode& node, bool declaration, bool childrenOnly, int codePage,
                          std::ostream* sink = nullptr) const;
    // UTF-8 text to bytes in the code page.
    std::string encodeBytes(std::string&& utf8) const;
    void putBytes(const std::string& bytes, std::ostream& out) const;

    bool pretty_ = false;
    bool indentWithTabs_ = true;
    int indentStep_ = 4;
    bool writeDeclaration_ = true;
    bool throwOnParseError_ = true;
    bool entityHandling_ = true;
    int codePage_ = 65001;
    int currentIndent_ = 0;
    bool asciiOnly_ = false;
};

} // namespace zarn
