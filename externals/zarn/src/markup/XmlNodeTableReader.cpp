/*
 * Fills a node table from XML held in memory, a stream or a file. The bytes are first placed in
 * the table's pool, replaced there by a UTF-8 conversion when they are taken for Latin-1, and only
 * then handed to the reader. The reader reports what it finds to the tree builder, which stores
 * offsets and lengths into that pool, so the pool must be final before reading starts and stay
 * unchanged while nodes refer to it. A parse that ends in a failure result leaves the table
 * cleared.
 */
#include "zarn/markup/XmlNodeTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "XmlChars.h"
#include "XmlTextReader.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/Archive.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"

namespace zarn {

using namespace xmlchars;

// ---------------------------------------------------------------------------
// Parser: one pass over the UTF-8 bytes, in place in the pool.

// The table's sink of the reader: nodes go in as the last child of the
// innermost open element, linked in O(1) through its last-child slot, each
// holding its range of the pool.
class XmlTreeBuilder {
public:
    // begin must be the pool address at which the document starts: stored offsets are distances
    // from it, so every pointer the reader passes in has to lie in that same run of bytes.
    XmlTreeBuilder(XmlNodeTable& table, const char* begin) : t_(table), begin_(begin) {}

    bool inElement() const noexcept { return top_ != 0; }
    bool topPreservesSpace() const noexcept { return t_.at(top_).flags & XmlNodeTable::kFlagPreserveSpace; }
    bool topHasChildren() const noexcept { return t_.at(top_).child != 0; }
    bool hasTopLevelElement() const noexcept { return t_.firstChildOfKind(0, XmlNodeKind::Element) != 0; }
    std::string_view topName() const { return t_.name(top_); }

    // Links the element into the tree but does not make it the innermost one yet. Attributes that
    // follow attach to it through element_, and only openElement() lets later nodes become its
    // children.
    void startElement(std::string_view name)
    {
        element_ = append(XmlNodeKind::Element);
        XmlNodeTable::Node& n = t_.at(element_);
        n.offset = off(name.data());
        n.nameLength = static_cast<uint16_t>(name.size());
        if (name == "pre")
            n.flags |= XmlNodeTable::kFlagPreserveSpace;
    }
    // Attribute nodes reuse the link slots of Node: child is the offset of the value, attribute
    // its length, last the owning element and next the attribute added before this one.
    void attribute(std::string_view name, const char* value, const char* valueEnd, bool escaped, char quote)
    {
        const XmlNodeId attr = t_.newNode(XmlNodeKind::Attribute);
        XmlNodeTable::Node& a = t_.at(attr);
        a.offset = off(name.data());
        a.nameLength = static_cast<uint16_t>(name.size());
        // A null or empty value leaves kFlagNoValue as newNode() set it; one byte of value is
        // enough to clear it.
        if (value != nullptr) {
            a.child = off(value);
            a.attribute = static_cast<uint32_t>(valueEnd - value);
            if (a.attribute != 0)
                a.flags &= static_cast<uint8_t>(~XmlNodeTable::kFlagNoValue);
            if (escaped)
                a.flags |= XmlNodeTable::kFlagNeedsDecoding;
            if (quote == '\'')
                a.flags |= XmlNodeTable::kFlagApostropheQuoted;
        }
        a.last = element_;
        XmlNodeTable::Node& owner = t_.at(element_);
        // Put in front of the list, so adding is O(1) and the chain runs newest first: for x="1"
        // y="2" the owner points at y, and y.next is x. Code that walks the chain relies on this
        // order.
        a.next = owner.attribute;
        owner.attribute = attr;
    }
    void openElement()
    {
        // Saves the enclosing element, which is 0 for a top-level one, so that closeElement() can
        // return to it.
        stack_.push_back(top_);
        top_ = element_;
    }
    // Nothing to undo: startElement() leaves top_ alone, and openElement() is what would have
    // changed it.
    void closeEmptyElement() noexcept {}
    // Needs an earlier openElement() that is still unmatched, because stack_ must not be empty
    // here.
    void closeElement()
    {
        top_ = stack_.back();
        stack_.pop_back();
    }
    void text(const char* begin, const char* end, bool escaped, bool)
    {
        const XmlNodeId id = append(XmlNodeKind::Text);
        XmlNodeTable::Node& n = t_.at(id);
        n.offset = off(begin);
        // For a text node child is the byte length of its value, not a node id.
        n.child = static_cast<uint32_t>(end - begin);
        if (escaped)
            n.flags |= XmlNodeTable::kFlagNeedsDecoding;
    }
    void comment(const char* begin, const char* end) { valueNode(XmlNodeKind::Comment, begin, end); }
    void cdata(const char* begin, const char* end) { valueNode(XmlNodeKind::CData, begin, end); }
    void processingInstruction(std::string_view target, const char* content, const char* contentEnd)
    {
        const XmlNodeId pi = append(XmlNodeKind::ProcessingInstruction);
        {
            // This reference ends with its block, before newNode() is called again; the node is
            // looked up afresh afterwards.
            XmlNodeTable::Node& n = t_.at(pi);
            n.offset = off(target.data());
            n.nameLength = static_cast<uint16_t>(target.size());
        }
        if (contentEnd > content) {
            // The content is kept whole, as a nameless attribute.
            const XmlNodeId attr = t_.newNode(XmlNodeKind::Attribute);
            XmlNodeTable::Node& a = t_.at(attr);
            a.child = off(content);
            a.attribute = static_cast<uint32_t>(contentEnd - content);
            a.flags &= static_cast<uint8_t>(~XmlNodeTable::kFlagNoValue);
            a.last = pi;
            t_.at(pi).attribute = attr;
        }
    }

private:
    uint32_t off(const char* p) const noexcept { return static_cast<uint32_t>(p - begin_); }
    // Creates a node and links it as the last child of top_. The parent's last slot is read only
    // when child is nonzero, so child and last have to be set together on the first append.
    XmlNodeId append(XmlNodeKind kind)
    {
        const XmlNodeId id = t_.newNode(kind);
        XmlNodeTable::Node& parent = t_.at(top_);
        // Text inside "pre" keeps its whitespace.
        if (kind == XmlNodeKind::Text)
            t_.at(id).flags |= static_cast<uint8_t>(parent.flags & XmlNodeTable::kFlagPreserveSpace);
        if (parent.child == 0)
            parent.child = id;
        else
            t_.at(parent.last).next = id;
        parent.last = id;
        return id;
    }
    // Comments and CDATA sections hold raw bytes, so no decoding flag is set; as with text, child
    // is the length.
    void valueNode(XmlNodeKind kind, const char* begin, const char* end)
    {
        const XmlNodeId id = append(kind);
        XmlNodeTable::Node& n = t_.at(id);
        n.offset = off(begin);
        n.child = static_cast<uint32_t>(end - begin);
    }

    XmlNodeTable& t_;
    const char* begin_;
    // Node 0 is the document root and also stands for "none" in links, which is why inElement()
    // can test for nonzero.
    XmlNodeId top_ = 0;
    // The element of the start tag being read.
    XmlNodeId element_ = 0;
    // The former values of top_, one for each element now open.
    std::vector<XmlNodeId> stack_;
};


namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Folds A to Z only, so the result does not depend on the locale.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The value of the encoding pseudo-attribute of a leading declaration, or "".
std::string_view declaredEncoding(std::string_view bytes) noexcept
{
    if (!bytes.starts_with("<?xml"))
        return {};
    const size_t close = bytes.find("?>");
    if (close == std::string_view::npos)
        return {};
    // For <?xml encoding="latin1"?> the "?>" is at 23, which leaves 18 characters from the space
    // to the closing quote. "encoding" is found at 1, '=' at 9 and the quotes at 10 and 17, so the
    // result is the 6 characters from 11.
    const std::string_view declaration = bytes.substr(5, close - 5);
    size_t at = 0;
    while ((at = declaration.find("encoding", at)) != std::string_view::npos) {
        size_t p = at + 8;
        // The next search starts after this hit, so a word "encoding" that is not followed by '='
        // and a quote is passed over and the loop still moves forward.
        at = p;
        while (p < declaration.size() && isXmlSpace(declaration[p]))
            ++p;
        if (p == declaration.size() || declaration[p] != '=')
            continue;
        ++p;
        while (p < declaration.size() && isXmlSpace(declaration[p]))
            ++p;
        if (p == declaration.size() || (declaration[p] != '"' && declaration[p] != '\''))
            continue;
        const size_t end = declaration.find(declaration[p], p + 1);
        if (end == std::string_view::npos)
            return {};
        return declaration.substr(p + 1, end - p - 1);
    }
    return {};
}

} // namespace

// A UTF-8 mark wins over the declaration, and a declared Latin name wins over the bytes. Any other
// declared name is ignored and the content decides. xmlCharsOnly becomes true only if the full
// scan ran and found no invalid character.
unsigned xmlchars::detectDocumentCodePage(std::string_view bytes, bool& xmlCharsOnly) noexcept
{
    xmlCharsOnly = false;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return kCodePageUtf8;
    const std::string_view declared = declaredEncoding(bytes);
    for (const std::string_view latin : {"ISO-8859-1", "ISO8859-1", "latin1", "windows-1252", "cp1252"})
        if (equalsIgnoringAsciiCase(declared, latin))
            return kCodePageLatin1;
    // Text with only XML characters is UTF-8; one pass answers both for
    // nearly every document.
    xmlCharsOnly = findInvalidXmlChar(bytes.data(), bytes.size()) == bytes.size();
    // The condition is the whole "or" expression. UTF-8 with a character XML forbids still counts
    // as UTF-8, while a byte 0xE9 directly before '<' is not valid UTF-8 and gives Latin-1.
    return xmlCharsOnly || utf8::isValid(bytes) ? kCodePageUtf8 : kCodePageLatin1;
}

unsigned XmlNodeTable::documentCodePage(std::string_view bytes) noexcept
{
    bool xmlCharsOnly = false;
    return detectDocumentCodePage(bytes, xmlCharsOnly);
}

// Expects the document's size bytes to be in the first pool block already.
XmlParseResult XmlNodeTable::parseDocument(size_t size, bool detectEncoding, XmlReaderDialect dialect)
{
    const std::string_view bytes(poolBlocks_.front(), size);
    bool checked = false;
    if (detectEncoding && detectDocumentCodePage(bytes, checked) == kCodePageLatin1) {
        // Read as the code page stored texts without a mark are decoded in.
        const std::string utf8 = toUtf8(decodeText(std::string(bytes), kCodePageLatin1));
        // The converted text may be longer, as 0xE9 becomes 0xC3 0xA9, so the pool is prepared
        // again for the new size. The view in bytes must not be used after this.
        char* base = preparePoolForDocument(utf8.size());
        if (!utf8.empty())
            std::memcpy(base, utf8.data(), utf8.size());
        size = utf8.size();
        checked = false;
    }
    parsedBytes_ = size;
    // The block is fetched from the pool again, since the conversion may have replaced it.
    XmlTreeBuilder builder(*this, poolBlocks_.front());
    return XmlTextReader<XmlTreeBuilder>(builder, poolBlocks_.front(), size, dialect, checked).run();
}

XmlParseResult XmlNodeTable::parse(const void* data, size_t size)
{
    return parseBytes(data, size, true, XmlReaderDialect::Archive);
}

XmlParseResult XmlNodeTable::parseUtf8(std::string_view text, XmlReaderDialect dialect)
{
    return parseBytes(text.data(), text.size(), false, dialect);
}

XmlParseResult XmlNodeTable::parseBytes(const void* data, size_t size, bool detectEncoding, XmlReaderDialect dialect)
{
    clear();
    XmlParseResult r;
    try {
        char* base = preparePoolForDocument(size);
        if (size > 0)
            std::memcpy(base, data, size);
        r = parseDocument(size, detectEncoding, dialect);
    } catch (const narrow_cast_error&) {
        r = XmlParseResult::failure(String(u"Document too large"));
    } catch (const std::bad_alloc&) {
        r = XmlParseResult::failure(String(u"Out of memory"));
    }
    if (!r.success)
        clear(); // never half a document
    return r;
}

XmlParseResult XmlNodeTable::parseStream(TStream& stream)
{
    reset();
    XmlParseResult r;
    try {
        // Reads from the current position, not the start: size 100 at position 40 gives 60 bytes,
        // and a position past the end gives an empty document.
        const int64_t left = std::max<int64_t>(0, stream.size() - stream.position());
        // Nodes keep offsets and lengths in 32 bits, so a larger document could not be addressed.
        if (uint64_t(left) > std::numeric_limits<uint32_t>::max())
            throw narrow_cast_error("document too large");
        const size_t size = static_cast<size_t>(left);
        char* base = preparePoolForDocument(size);
        // Block by block, so a stream that fails part way has not been asked
        // for the whole document in one call.
        for (size_t done = 0; done < size;) {
            const size_t n = std::min<size_t>(size - done, kPoolBlockSize);
            stream.read(base + done, n);
            done += n;
        }
        r = parseDocument(static_cast<size_t>(left), true, XmlReaderDialect::Archive);
    } catch (const Exception& e) {
        r = XmlParseResult::failure(e.message());
    } catch (const narrow_cast_error&) {
        r = XmlParseResult::failure(String(u"Document too large"));
    } catch (const std::bad_alloc&) {
        r = XmlParseResult::failure(String(u"Out of memory"));
    }
    if (!r.success)
        clear();
    return r;
}

XmlParseResult XmlNodeTable::loadFile(const String& path)
{
    clear();
    try {
        TFileStream stream(path, openmode::kReadShared);
        unsigned char mark[4] = {0, 0, 0, 0};
        const int64_t size = stream.size();
        const size_t got = static_cast<size_t>(std::min<int64_t>(size, 4));
        if (got > 0)
            stream.read(mark, got);
        // Here Latin-1 only means that no mark was found; the parser decides the real encoding
        // from the content.
        unsigned codePage = kCodePageLatin1;
        auto starts = [&](std::initializer_list<unsigned char> bytes) {
            // Without this length check the zeros that fill mark would count as file bytes, and a
            // file of just FF FE would match the four-byte mark FF FE 00 00.
            if (bytes.size() > got)
                return false;
            return std::equal(bytes.begin(), bytes.end(), mark);
        };
        // The four-byte marks are tested first, because FF FE 00 00 also begins with the two-byte
        // mark FF FE.
        if (starts({0xFF, 0xFE, 0x00, 0x00}))
            codePage = 12000;
        else if (starts({0x00, 0x00, 0xFE, 0xFF}))
            codePage = 12001;
        else if (starts({0xEF, 0xBB, 0xBF}))
            codePage = kCodePageUtf8;
        else if (starts({0xFF, 0xFE}))
            codePage = 1200;
        else if (starts({0xFE, 0xFF}))
            codePage = 1201;
        // Thrown inside the try block, so the caller receives it as a failure result with this
        // message.
        if (codePage != kCodePageLatin1 && codePage != kCodePageUtf8)
            throw Exception(translate(u"Unsupported character encoding in file \"%0\"").arg(path));
        // From the start: the parser skips a UTF-8 mark and takes what follows
        // it as UTF-8 whatever the bytes are.
        stream.seek(0, 0);
        return parse(stream);
    } catch (const Exception& e) {
        clear();
        return XmlParseResult::failure(e.message());
    }
}
} // namespace zarn
