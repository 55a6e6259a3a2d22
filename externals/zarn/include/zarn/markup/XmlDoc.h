#pragma once
// zarn::XmlDoc: XML text into a zarn::Dom and a Dom (or a node, or its
// children) back into XML text. Made for one pass: set the options, call one
// operation, drop it.
//
// Reading goes through the XmlNodeTable parser and writing through its
// escaping and writer, so what the DOM writes reads back the same through the
// DOM and through the node table (and so through ArchiveXmlDoc): texts keep
// line breaks, tabs and runs of blanks; whitespace between markup is layout.
// Comments are kept when reading but never written as text. Processing
// instructions are dropped.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "zarn/base/String.h"
#include "zarn/markup/XmlNodeTable.h"

namespace zarn {

class Dom;
class DomComposite;
class DomNode;
class TStream;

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
    // 65001 (UTF-8); after read() the code page the input was decoded from.
    int codePage() const noexcept { return codePage_; }

    // --- reading: each replaces the document's content only when the text
    // parses; a failure leaves the document as it was ---
    // Bytes: a UTF-8 or UTF-16 byte-order mark decides the encoding; without
    // one, as XmlNodeTable::documentCodePage says (UTF-8, or Windows-1252 when
    // declared so or when the bytes are not UTF-8).
    XmlParseResult read(Dom& dom, std::istream& in);
    XmlParseResult read(Dom& dom, std::string_view bytes);
    // Decoded text; never throws for text that does not parse.
    XmlParseResult readText(Dom& dom, const String& text);

    // --- writing: UTF-8 ---
    // The declaration (when on) and the document. zarn::Exception "Failed to
    // escape string" for a name that is no XML name or a character XML
    // cannot carry; "Failed to write XML text" when the stream fails.
    void write(const Dom& dom, std::ostream& out) const;
    std::string writeUtf8(const Dom& dom) const;
    void writeToString(const Dom& dom, String& out) const;
    // The node alone (a document node: its children), without declaration.
    void writeNode(const DomNode& node, std::ostream& out) const;
    void writeNodeToString(const DomNode& node, String& out) const;
    // The children of a composite in order; nothing for other nodes.
    void writeChildren(const DomNode& node, std::ostream& out) const;
    void writeChildrenToString(const DomNode& node, String& out) const;

    // --- the node-table forms the text goes through ---
    // Appends the table's nodes below `from` (its top-level nodes by default)
    // to target, attributes in document order, adjacent CDATA sections as one.
    static void appendFromTable(const XmlNodeTable& table, DomComposite& target, XmlNodeId from = XmlNodeTable::root());
    // Appends the node (a document node: its children) below parent in the
    // table, escaped as the writer needs.
    static void appendToTable(const DomNode& node, XmlNodeTable& table, XmlNodeId parent = XmlNodeTable::root());
    // Writes a table filled by appendToTable with this codec's options and
    // declaration: what write() does once the escaping has succeeded.
    void writeTable(const XmlNodeTable& table, TStream& out) const;

private:
    XmlParseResult parseInto(Dom& dom, std::string_view utf8);
    XmlWriteOptions writeOptions(bool declaration) const;

    bool pretty_ = false;
    bool indentWithTabs_ = true;
    int indentStep_ = 4;
    bool writeDeclaration_ = true;
    bool throwOnParseError_ = true;
    int codePage_ = 65001;
};

} // namespace zarn
