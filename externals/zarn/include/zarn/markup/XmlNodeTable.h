#pragma once
// zarn::XmlNodeTable: the compact in-memory XML document behind the XML archive.
// Nodes are fixed-size records in blocks, addressed by 32-bit ids (0 is the
// document node, and means "none" wherever a child, sibling or attribute id is
// returned). Names and values are byte ranges in one UTF-8 text pool; a parsed
// document stays in the pool where it was read, and values that hold
// references stay escaped until they are read. The first node block and the
// pool's memory start small and double up to the full block size, so a small
// document costs little and a large one is laid out as in full blocks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

namespace zarn {

class TStream;

using XmlNodeId = uint32_t;

enum class XmlNodeKind : uint8_t {
    Document = 0,
    ProcessingInstruction = 1,
    Element = 2,
    Text = 3,
    CData = 4,
    Comment = 5,
    Attribute = 6,
};

// A byte range in the text pool; length 0 is the empty range.
struct XmlTextRange {
    uint32_t offset = 0;
    uint32_t length = 0;

    bool empty() const noexcept { return length == 0; }
    // The 64-bit form: offset in the low half, length in the high half.
    uint64_t packed() const noexcept { return (uint64_t(length) << 32) | offset; }
    static XmlTextRange fromPacked(uint64_t v) noexcept
    {
        return XmlTextRange{uint32_t(v), uint32_t(v >> 32)};
    }
    bool operator==(const XmlTextRange&) const = default;
};

// How the reader places a fault and when it checks references. Archive: a
// refused byte gives "Parse Failure" at that byte, line from 1 and column in
// bytes from 0; references are checked when a value is read, so a bad one
// fails that read only. Dom: the fault is placed at the start of the markup
// that holds it, line and column in characters from 1, and references are
// checked while reading.
enum class XmlReaderDialect : uint8_t { Archive, Dom };

// Outcome of loading or parsing a document: the message, and where the
// reader found the fault (see XmlReaderDialect); line and column are 0 when
// the failure was not a parse fault (file could not be opened, unsupported
// encoding). position is the byte offset.
struct XmlParseResult {
    bool success = true;
    String message;
    int32_t line = 0;
    int32_t column = 0;
    int32_t position = 0;

    explicit operator bool() const noexcept { return success; }
    // A failure that is no parse fault: no line, column or position.
    static XmlParseResult failure(const String& message)
    {
        XmlParseResult r;
        r.success = false;
        r.message = message;
        return r;
    }
};
using XmlLoadResult = XmlParseResult;

// A fault the reader found, with where it found it; caught by the table's
// parse entries, which return its result.
class XmlDocException : public Exception {
public:
    explicit XmlDocException(XmlParseResult result) : Exception(result.message, NoLog{}), result_(std::move(result)) {}
    const XmlParseResult& result() const noexcept { return result_; }

private:
    XmlParseResult result_;
};

struct XmlWriteOptions {
    bool declaration = true;
    bool pretty = true;
    char indentChar = '\t';
    int indentCount = 1;
    // Output is handed to the stream in blocks of this size; 0 writes through.
    size_t bufferSize = 32768;
};

class XmlNodeTable {
public:
    // Node id / kNodesPerBlock is the node's block; the first block starts
    // with room for kFirstNodeBlockSize nodes and doubles until full.
    static constexpr uint32_t kFirstNodeBlockSize = 64;
    static constexpr uint32_t kNodesPerBlock = 0x10000;
    // Pool offset / kPoolBlockSize is the offset's block. Pool memory is
    // allocated in runs that start at a block and double from
    // kFirstPoolBlockSize bytes; a run smaller than a block leaves the rest of
    // the block's offsets unused. A range lies in one run, except a value that
    // goes on from a run filling its blocks into the next.
    static constexpr uint32_t kFirstPoolBlockSize = 1024;
    static constexpr uint32_t kPoolBlockSize = 0x100000;

    // Node flag bits; each has its own, and none is ever written to a file.
    static constexpr uint8_t kFlagNeedsDecoding = 0x01;    // value stored with references
    static constexpr uint8_t kFlagPreserveSpace = 0x02;    // element whose whitespace is kept ("pre")
    static constexpr uint8_t kFlagApostropheQuoted = 0x04; // attribute value was quoted with '
    static constexpr uint8_t kFlagNoValue = 0x08;          // attribute never got a non-empty value
    static constexpr uint8_t kFlagNew = 0x10;              // made while markNewNodes was on

    XmlNodeTable();
    ~XmlNodeTable();
    XmlNodeTable(const XmlNodeTable&) = delete;
    XmlNodeTable& operator=(const XmlNodeTable&) = delete;
    XmlNodeTable(XmlNodeTable&&) noexcept;
    XmlNodeTable& operator=(XmlNodeTable&&) noexcept;

    // Empties the pool and the nodes; node 0 is made again as the document.
    void reset();
    void clear() { reset(); }

    static constexpr XmlNodeId root() noexcept { return 0; }
    size_t nodeCount() const noexcept { return nodeCount_; }
    // The end of the offsets used so far (unused ones after small runs included).
    size_t poolSize() const noexcept { return poolUsed_; }

    // ---- loading: each one clears the table first; none throws zarn::Exception ----
    // XML bytes in the encoding documentCodePage finds (a leading UTF-8
    // byte-order mark is skipped).
    XmlParseResult parse(const void* data, size_t size);
    XmlParseResult parse(std::string_view bytes) { return parse(bytes.data(), bytes.size()); }
    // Text known to be UTF-8 (made from a String or converted already),
    // taken as it is whatever its declaration names.
    XmlParseResult parseUtf8(std::string_view text, XmlReaderDialect dialect = XmlReaderDialect::Archive);
    XmlParseResult loadBuffer(const void* data, size_t size) { return parse(data, size); }
    // The stream from its position to its end, read block by block; a
    // zarn::Exception meanwhile gives a failed result with its message and no
    // line, column or position.
    XmlParseResult parseStream(TStream& stream);
    XmlParseResult parse(TStream& stream) { return parseStream(stream); }
    // Checks the byte-order mark: none and UTF-8 are read, any other gives a
    // failed result "Unsupported character encoding in file "<path>"".
    XmlParseResult loadFile(const String& path);
    // How XML bytes without a UTF-16 or UTF-32 mark are taken: UTF-8 after a
    // UTF-8 mark; code page 28591 (decoded as Windows-1252, as every stored
    // text without a mark is) when the declaration names ISO-8859-1 or
    // windows-1252, or when the bytes are not UTF-8 (a file edited by hand in
    // such an editor keeps the declaration the program wrote); else UTF-8.
    static unsigned documentCodePage(std::string_view bytes) noexcept;

    // ---- structure ----
    // Appends a node of the kind as the last child of a document or element;
    // otherwise zarn::Exception "Cannot add child to non element / document nodes".
    XmlNodeId appendChild(XmlNodeId parent, XmlNodeKind kind);
    // Links a new node of the kind right after the sibling, among the same
    // parent's children. The sibling must be a child (not the document, not
    // an attribute) and the kind a child kind; otherwise zarn::Exception
    // "Cannot insert a sibling of a document or attribute node". A Text node
    // after a Text sibling shares its whitespace setting (the parent is not
    // known here).
    XmlNodeId insertAfter(XmlNodeId sibling, XmlNodeKind kind);
    // Adds a nameless attribute in front of the node's attributes (so lookups
    // find the newest first); the node must be a document, processing
    // instruction or element, otherwise zarn::Exception "Cannot add child to
    // non element / document / processing instruction nodes".
    XmlNodeId addAttribute(XmlNodeId node);
    XmlNodeId addAttributeUtf8(XmlNodeId node, std::string_view name);
    XmlNodeId addAttributeNamed(XmlNodeId node, std::string_view name) { return addAttributeUtf8(node, name); }
    XmlNodeId addAttribute(XmlNodeId node, const String& name);

    // ---- names (elements, processing instructions, attributes) ----
    // Names are stored as given, never escaped; a name that is not an XML name
    // throws zarn::Exception "Failed to escape string".
    void setNameUtf8(XmlNodeId node, std::string_view name);
    void setName(XmlNodeId node, const String& name);
    // Empty for other kinds.
    std::string_view name(XmlNodeId node) const;
    String nameString(XmlNodeId node) const;
    // The node's name (content as stored for text, CDATA and comments)
    // against a text or a range of the pool, byte for byte, wherever the two
    // lie; an empty name equals only an empty text.
    bool nameEquals(XmlNodeId node, std::string_view utf8Name) const;
    bool nameEquals(XmlNodeId node, XmlTextRange range) const;

    // ---- values ----
    // Text, CDATA and comment nodes take the text as their value; an attribute
    // takes it as its value. Text and attribute values are escaped (see the
    // source for the rules), CDATA is split around "]]>", comments are stored
    // as given. A character that cannot be written throws zarn::Exception
    // "Failed to escape string". Other kinds throw zarn::Exception.
    void setTextUtf8(XmlNodeId node, std::string_view text);
    void setText(XmlNodeId node, const String& text);
    // Bytes known to need no escaping (numbers); bytes that do need it are
    // escaped anyway, so the document always stays well formed.
    void setRawTextUtf8(XmlNodeId node, std::string_view bytes);
    // Attributes only; otherwise zarn::Exception "Cannot set attribute value on
    // non-attribute node".
    void setAttributeValueUtf8(XmlNodeId attribute, std::string_view value);
    void setAttributeValue(XmlNodeId attribute, const String& value);

    // The node's value as text: the unescaped value of text, CDATA and comment
    // nodes and attributes (whitespace rules of setPreserveWhitespace applied),
    // the name of elements and processing instructions.
    // Throws zarn::Exception "Failed to unescape token" for a bad reference
    // (an XmlDocException placing the reference where the parsed document
    // holds it, as the Archive dialect places a fault) and "Failed to read
    // token (invalid UTF-8)" when the bytes are not UTF-8 (String forms only).
    void appendTextUtf8(XmlNodeId node, std::string& out) const;
    std::string textUtf8(XmlNodeId node) const;
    void text(XmlNodeId node, String& out) const;
    String text(XmlNodeId node) const;
    std::wstring textWString(XmlNodeId node) const;
    // The value bytes in place: empty when the value is stored escaped (or lies
    // across two pool blocks); otherwise exactly the text.
    std::string_view rawText(XmlNodeId node) const { return rawValue(node, valueRange(node)); }
    bool isEscaped(XmlNodeId node) const noexcept { return (flags(node) & kFlagNeedsDecoding) != 0; }

    // ---- navigation ----
    XmlNodeKind kind(XmlNodeId node) const noexcept { return at(node).kind; }
    uint8_t flags(XmlNodeId node) const noexcept { return at(node).flags; }
    bool isElement(XmlNodeId node) const noexcept { return kind(node) == XmlNodeKind::Element; }
    // An element of that name: what walks that look elements up by name compare.
    bool isElementNamed(XmlNodeId node, std::string_view name) const noexcept
    {
        const Node& n = at(node);
        return n.kind == XmlNodeKind::Element && n.nameLength == name.size() &&
               std::string_view(poolPtr(n.offset), n.nameLength) == name;
    }
    // First child of a document or element, else 0.
    XmlNodeId firstChild(XmlNodeId node) const noexcept;
    XmlNodeId lastChild(XmlNodeId node) const noexcept;
    // Next sibling (next attribute for attributes); 0 for node 0.
    XmlNodeId nextSibling(XmlNodeId node) const noexcept { return node == 0 ? 0 : at(node).next; }
    // First attribute of a document, processing instruction or element, else 0.
    XmlNodeId firstAttribute(XmlNodeId node) const noexcept;
    // The newest attribute of that name, 0 when none. Past a few attributes
    // an element gets an index of its names, kept in the table and brought up
    // to date as attributes are added, so a lookup does not walk them all.
    XmlNodeId findAttributeUtf8(XmlNodeId node, std::string_view name) const noexcept;
    XmlNodeId findAttribute(XmlNodeId node, const String& name) const;
    // First child element of that name after `after` (from the first child when 0).
    XmlNodeId findChildElementUtf8(XmlNodeId parent, std::string_view name, XmlNodeId after = 0) const noexcept;
    XmlNodeId firstChildOfKind(XmlNodeId parent, XmlNodeKind kind) const noexcept;

    // ---- copying ----
    // Copies the source node's attributes (in their order) and then its
    // children with all their descendants under targetParent.
    void copySubtree(XmlNodeId targetParent, const XmlNodeTable& source, XmlNodeId sourceNode);

    // ---- switches ----
    // Off at construction: a text of plain whitespace alone (layout between
    // tags) reads as empty, and attribute values that hold references lose
    // plain whitespace at their ends and inner runs of it become one space;
    // tabs, line breaks and repeated spaces are then stored as references when
    // written. Other texts always read exactly as written.
    void setPreserveWhitespace(bool on) noexcept { preserveWhitespace_ = on; }
    bool preserveWhitespace() const noexcept { return preserveWhitespace_; }
    void setMarkNewNodes(bool on) noexcept { markNewNodes_ = on; }
    bool markNewNodes() const noexcept { return markNewNodes_; }

    // ---- writing ----
    // The declaration <?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
    // (and a line feed when pretty), then every top-level node.
    void write(TStream& out, const XmlWriteOptions& options = {}) const;
    std::string toString(const XmlWriteOptions& options = {}) const;
    // One node with its attributes and descendants, at the given depth.
    void writeNode(TStream& out, XmlNodeId node, const XmlWriteOptions& options, int depth = 0) const;

    // ---- low level: the pool and value ranges ----
    // Name of elements, processing instructions and attributes; value of text,
    // CDATA and comment nodes; value of attributes through attributeValue.
    XmlTextRange nameRange(XmlNodeId node) const noexcept;
    XmlTextRange valueRange(XmlNodeId node) const noexcept;
    XmlTextRange attributeValue(XmlNodeId attribute) const noexcept;
    // Text, CDATA and comment: the value; other kinds: the name.
    void setValueRange(XmlNodeId node, XmlTextRange range);
    void setAttributeValue(XmlNodeId attribute, XmlTextRange range);
    // Appends escaped text for the node's kind to the pool; sets or clears the
    // node's escaped flag. zarn::narrow_cast_error past 32-bit offsets.
    XmlTextRange storeText(XmlNodeId node, const String& text);
    XmlTextRange storeUtf8(XmlNodeId node, std::string_view text);
    XmlTextRange storeRaw(std::string_view bytes);
    // Bytes in place; empty for the empty range, for the escaped value of its
    // node and for a range across two pool blocks.
    std::string_view rawValue(XmlNodeId node, XmlTextRange range) const;
    // Appends the range's bytes, unescaped when they are the node's escaped value.
    void appendValue(XmlNodeId node, XmlTextRange range, std::string& out) const;
    void valueString(XmlNodeId node, XmlTextRange range, String& out) const;
    void appendValueToString(XmlNodeId node, XmlTextRange range, String& out) const;

    // The value bytes as they stand in the document: references and
    // whitespace as written (CDATA sections as stored, split around "]]>").
    // zarn::Exception "Failed to read token (invalid UTF-8)" when they are not
    // UTF-8.
    void storedText(XmlNodeId node, String& out) const;

    // ---- the escaping rules, for writers that do not go through a table ----
    // A name that storing would accept: an XML name in UTF-8.
    static bool isXmlName(std::string_view utf8) noexcept;
    // UTF-8 holding only characters an XML document can carry.
    static bool isXmlText(std::string_view utf8) noexcept;
    // Appends the text escaped as storing a text (attribute false) or an
    // attribute value escapes it (see the source for the rules); keepWhitespace
    // as setPreserveWhitespace. Returns whether anything was replaced. The
    // text must be XML text (isXmlText).
    static bool appendEscaped(std::string_view utf8, bool attribute, bool keepWhitespace, std::string& out);
    // The rule appendEscaped applies to one ASCII character: the reference it
    // is written as, or null when it stays. atEdge: first or last of the text;
    // afterBlank: the character before it is a blank.
    static const char* referenceFor(char c, bool attribute, bool keepWhitespace, bool atEdge, bool afterBlank) noexcept
    {
        switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return attribute ? "&quot;" : nullptr;
        case '\'': return attribute ? "&apos;" : nullptr;
        case '\r': return "&#xD;";
        case '\t': return (attribute || !keepWhitespace) ? "&#x9;" : nullptr;
        case '\n': return (attribute || !keepWhitespace) ? "&#xA;" : nullptr;
        case ' ': return !keepWhitespace && (atEdge || afterBlank) ? "&#x20;" : nullptr;
        default: return nullptr;
        }
    }
    // Appends CDATA content with every "]]>" split across two sections.
    static void appendCDataSplit(std::string_view utf8, std::string& out);

    // Flags of unescapeValue.
    static constexpr unsigned kUnescapeRaw = 0x01;            // references are left as written
    static constexpr unsigned kUnescapeKeepWhitespace = 0x02; // whitespace as written
    // Appends the decoded bytes of a range. References are decoded (unless
    // raw); unless whitespace is kept (the flag or setPreserveWhitespace),
    // whitespace as written is dropped at both ends and each inner run becomes
    // one space; a space that a reference stands for is kept. Throws
    // zarn::Exception "Failed to read token (invalid UTF-8)" when the bytes are
    // not UTF-8 and "Failed to unescape token" for a bad reference; out is left
    // as it was then.
    void unescapeValue(XmlTextRange range, std::string& out, unsigned flags = 0) const;

private:
    struct Node {
        XmlNodeKind kind;
        uint8_t flags;
        uint16_t nameLength;
        uint32_t offset;     // name, or value of text/CDATA/comment
        uint32_t next;       // next sibling / next attribute
        uint32_t child;      // first child, value length, or attribute value offset
        uint32_t attribute;  // first attribute, or attribute value length
        uint32_t last;       // last child (appends stay O(1)); owner of an attribute
    };
    static_assert(sizeof(Node) == 24);
    friend class XmlTreeBuilder;
    friend class XmlWriter;
    static constexpr unsigned kNodeShift = 16;
    static constexpr unsigned kPoolShift = 20;
    static_assert(kNodesPerBlock == 1u << kNodeShift && kPoolBlockSize == 1u << kPoolShift);

    // The first block moves while it grows: a reference to a node does not
    // outlive the next newNode.
    Node& at(XmlNodeId id) noexcept { return nodeBlocks_[id >> kNodeShift][id & (kNodesPerBlock - 1)]; }
    const Node& at(XmlNodeId id) const noexcept
    {
        return nodeBlocks_[id >> kNodeShift][id & (kNodesPerBlock - 1)];
    }
    XmlNodeId newNode(XmlNodeKind kind);
    void growNodes();
    void checkNode(XmlNodeId id) const;
    XmlNodeId linkAttribute(XmlNodeId node);

    // Attribute indexes.
    struct AttributeIndex {
        // The first attribute when the index was last brought up to date;
        // older ones (smaller ids) are in it.
        XmlNodeId newest = 0;
        std::unordered_map<std::string_view, XmlNodeId> byName;
    };
    static constexpr size_t kIndexedAttributes = 32;
    XmlNodeId findIndexed(AttributeIndex& index, XmlNodeId node, std::string_view wanted) const;
    // Drops the index that holds the attribute, as its name changes.
    void attributeRenamed(XmlNodeId attribute) noexcept;

    // Pool.
    XmlTextRange appendPool(const char* data, size_t n) { return appendBytes(data, n, false); }
    // Names never lie across two runs, so they can always be viewed in place.
    XmlTextRange appendName(std::string_view name) { return appendBytes(name.data(), name.size(), true); }
    XmlTextRange appendBytes(const char* data, size_t n, bool whole);
    // Allocates a run at the block that starts at `start`, the next one after
    // the last run, with room for at least `bytes`; returns its memory.
    char* allocatePoolRun(size_t start, size_t bytes);
    const char* poolPtr(size_t offset) const noexcept
    {
        return poolBlocks_[offset >> kPoolShift] + (offset & (kPoolBlockSize - 1));
    }
    bool contiguous(XmlTextRange range) const noexcept;
    // Calls fn(ptr, n) for each piece of the range within one allocation.
    template <typename Fn>
    void forEachPiece(XmlTextRange range, Fn&& fn) const;
    void copyRange(XmlTextRange range, std::string& out) const;
    bool isValueRange(XmlNodeId node, XmlTextRange range) const noexcept;
    // The unescape failure of a stored value: "Failed to unescape token" at
    // the value's first bad reference when the value lies in the parsed
    // document, without a place otherwise.
    [[noreturn]] void throwBadReference(XmlTextRange range) const;
    // Name, or content of text, CDATA and comments.
    XmlTextRange ownRange(XmlNodeId node) const noexcept;
    // InternalException unless the range lies in the pool as it is laid out.
    void checkRange(XmlTextRange range) const;
    bool rangeEquals(XmlTextRange own, const char* p, size_t n) const;
    XmlTextRange storeEscaped(XmlNodeId node, XmlNodeKind as, std::string_view utf8);
    XmlTextRange finishStore(XmlNodeId node, bool changed, XmlTextRange range);
    void setNodeText(XmlNodeId node, XmlTextRange range);
    // Prepares the pool to hold a document of n bytes in one piece.
    char* preparePoolForDocument(size_t n);
    // Parses the n document bytes at the start of the pool, converted to
    // UTF-8 first when documentCodePage says they are not.
    XmlParseResult parseDocument(size_t n, bool detectEncoding, XmlReaderDialect dialect);
    XmlParseResult parseBytes(const void* data, size_t size, bool detectEncoding, XmlReaderDialect dialect);

    std::vector<std::unique_ptr<Node[]>> nodeBlocks_;
    size_t nodeCount_ = 0;
    size_t nodeCapacity_ = 0;
    size_t firstNodeBlockSize_ = 0;

    std::vector<std::unique_ptr<char[]>> poolAllocations_;
    std::vector<char*> poolBlocks_;
    // Where the run of each pool block ends: ranges up to it are contiguous.
    std::vector<size_t> poolRunEnd_;
    size_t poolUsed_ = 0;
    // The bytes of the parsed document at the start of the pool; 0 for a
    // document built in memory.
    size_t parsedBytes_ = 0;
    // The end of the last run, and the size of the next one.
    size_t poolEnd_ = 0;
    size_t poolNextRun_ = kFirstPoolBlockSize;

    mutable std::unordered_map<XmlNodeId, AttributeIndex> attributeIndexes_;

    mutable std::string scratch_;
    std::string escapeBuffer_;
    bool preserveWhitespace_ = false;
    bool markNewNodes_ = false;
};

template <typename Fn>
inline void XmlNodeTable::forEachPiece(XmlTextRange range, Fn&& fn) const
{
    size_t offset = range.offset;
    size_t left = range.length;
    while (left > 0) {
        const size_t n = std::min(left, poolRunEnd_[offset >> kPoolShift] - offset);
        fn(poolPtr(offset), n);
        offset += n;
        left -= n;
    }
}

} // namespace zarn
