#include "zarn/markup/XmlNodeTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "XmlChars.h"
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

// The element stack of one parse: nodes go in as the last child of the
// innermost open element, linked in O(1) through its last-child slot.
class XmlTreeBuilder {
public:
    explicit XmlTreeBuilder(XmlNodeTable& table) : t_(table) {}

    XmlNodeId top() const noexcept { return top_; }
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
    void open(XmlNodeId element)
    {
        stack_.push_back(top_);
        top_ = element;
    }
    void close()
    {
        top_ = stack_.back();
        stack_.pop_back();
    }

private:
    XmlNodeTable& t_;
    XmlNodeId top_ = 0;
    std::vector<XmlNodeId> stack_;
};

class XmlTextReader {
public:
    XmlTextReader(XmlNodeTable& table, const char* begin, size_t n, XmlReaderDialect dialect)
        : t_(table), begin_(begin), p_(begin), end_(begin + n), dialect_(dialect)
    {
    }

    XmlParseResult run();

private:
    // Every refused byte is a "Parse Failure" at that byte; a document that
    // ends early fails at its end. The DOM's dialect places a fault at the
    // start of the markup that holds it instead (domAt). A mismatched end
    // tag names itself and gives the line and column of the byte after its
    // name (lineAt).
    [[noreturn]] void fail(const char* at) { fail(at, at); }
    [[noreturn]] void fail(const char* at, const char* domAt) { throw XmlDocException(fault(at, at, domAt, {})); }
    XmlParseResult fault(const char* at, const char* lineAt, const char* domAt, std::string_view endTag) const;
    bool dom() const noexcept { return dialect_ == XmlReaderDialect::Dom; }

    uint32_t off(const char* p) const noexcept { return static_cast<uint32_t>(p - begin_); }
    XmlNodeId append(XmlNodeKind kind) { return builder_.append(kind); }
    void skipSpace() noexcept
    {
        while (p_ < end_ && isXmlSpace(*p_))
            ++p_;
    }
    // A name starts with a start character: a name that does not is none
    // (p_ stays), and a character outside the classes ends one.
    const char* scanName()
    {
        const char* start = p_;
        p_ = scanXmlName(p_, end_);
        if (p_ - start > 0xFFFF)
            fail(start + 0xFFFF, start); // the byte that makes it longer than a name can be
        return start;
    }
    const char* find(std::string_view what, const char* from, const char* domAt)
    {
        const std::string_view rest(from, size_t(end_ - from));
        const size_t at = rest.find(what);
        if (at == std::string_view::npos)
            fail(end_, domAt);
        return from + at;
    }
    // True when [p, q) holds a reference. What it names is checked when the
    // value is read, so a bad one fails that read only; the DOM's dialect
    // checks it here.
    bool hasReference(const char* p, const char* q)
    {
        const char* amp = static_cast<const char*>(std::memchr(p, '&', size_t(q - p)));
        if (!amp)
            return false;
        while (dom() && amp) {
            uint32_t cp = 0;
            const char* after = XmlEntityDecoder::decode(amp, q, cp);
            if (!after)
                fail(amp);
            amp = static_cast<const char*>(std::memchr(after, '&', size_t(q - after)));
        }
        return true;
    }

    void parseText();
    void parseStartTag();
    void parseEndTag();
    void parseMarkup();
    void parseProcessingInstruction();
    static const char* badDeclaration(const char* p, const char* end) noexcept;
    void skipDoctype(const char* start);

    XmlNodeTable& t_;
    const char* begin_;
    const char* p_;
    const char* end_;
    XmlReaderDialect dialect_;
    // Where the document proper starts, after a byte-order mark.
    const char* docStart_ = nullptr;
    XmlTreeBuilder builder_{t_};
};

// The first byte of [p, end) that breaks the declaration's grammar: version,
// then optionally encoding and standalone, in that order, each as name="value"
// or name='value'. nullptr when it holds.
const char* XmlTextReader::badDeclaration(const char* p, const char* end) noexcept
{
    auto space = [&] {
        const char* from = p;
        while (p < end && isXmlSpace(*p))
            ++p;
        return p != from;
    };
    // Reads name="value" after a space; false (p at the fault) when it is not.
    std::string_view value;
    auto pseudoAttribute = [&](std::string_view name) {
        if (std::string_view(p, size_t(end - p)).substr(0, name.size()) != name)
            return false;
        p += name.size();
        space();
        if (p == end || *p != '=')
            return false;
        ++p;
        space();
        if (p == end || (*p != '"' && *p != '\''))
            return false;
        const char* close = static_cast<const char*>(std::memchr(p + 1, *p, size_t(end - p - 1)));
        if (!close)
            return false;
        value = std::string_view(p + 1, size_t(close - p - 1));
        ++p;
        return true;
    };
    auto checkValue = [&](auto&& ok) {
        // p stands on the value's first byte; the fault is the first bad one.
        for (size_t i = 0; i < value.size(); ++i)
            if (!ok(value, i)) {
                p += i;
                return false;
            }
        if (value.empty())
            return false;
        p += value.size() + 1;
        return true;
    };
    if (!space() || !pseudoAttribute("version"))
        return p;
    if (!checkValue([](std::string_view v, size_t i) {
            return i < 2 ? v[i] == "1."[i] : (v[i] >= '0' && v[i] <= '9');
        }))
        return p;
    if (value.size() < 3)
        return p - 1; // the closing quote, where a digit belongs
    bool spaced = space();
    if (spaced && p < end && *p == 'e') {
        if (!pseudoAttribute("encoding"))
            return p;
        const auto encodingChar = [](std::string_view v, size_t i) {
            const char c = v[i];
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            return letter || (i > 0 && ((c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'));
        };
        if (!checkValue(encodingChar))
            return p;
        spaced = space();
    }
    if (spaced && p < end && *p == 's') {
        if (!pseudoAttribute("standalone"))
            return p;
        if (value != "yes" && value != "no")
            return p;
        p += value.size() + 1;
        space();
    }
    return p == end ? nullptr : p;
}

XmlParseResult XmlTextReader::run()
{
    XmlParseResult result;
    try {
        const size_t bad = findInvalidXmlChar(begin_, size_t(end_ - begin_));
        if (bad != size_t(end_ - begin_))
            fail(begin_ + bad);
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
            p_ += 3;
        docStart_ = p_;
        while (p_ < end_) {
            if (*p_ != '<')
                parseText();
            else if (end_ - p_ < 2)
                fail(end_, p_);
            else if (p_[1] == '/')
                parseEndTag();
            else if (p_[1] == '?')
                parseProcessingInstruction();
            else if (p_[1] == '!')
                parseMarkup();
            else
                parseStartTag();
        }
        if (builder_.top() != 0)
            fail(end_);
    } catch (const XmlDocException& e) {
        result = e.result();
    } catch (const narrow_cast_error&) {
        result.success = false;
        result.message = String(u"Document too large");
    } catch (const std::bad_alloc&) {
        result.success = false;
        result.message = String(u"Out of memory");
    }
    return result;
}

XmlParseResult XmlTextReader::fault(const char* at, const char* lineAt, const char* domAt,
                                    std::string_view endTag) const
{
    XmlParseResult result;
    result.success = false;
    result.message = endTag.empty() ? translate(u"Parse Failure")
                                    : translate(u"End tag does not match start tag (%0)").arg(fromUtf8(endTag));
    {
        int32_t line = 1;
        int32_t column = 0;
        if (dom()) {
            // Lines and columns in characters, both from 1.
            const char* lineStart = begin_;
            for (const char* q = begin_; q < domAt; ++q)
                if (*q == '\n') {
                    ++line;
                    lineStart = q + 1;
                }
            column = 1;
            for (const char* q = lineStart; q < domAt; ++q)
                if ((static_cast<unsigned char>(*q) & 0xC0) != 0x80)
                    ++column;
        } else {
            // Lines from 1, columns in bytes from 0; a carriage return takes
            // no column.
            for (const char* q = begin_; q < lineAt; ++q) {
                if (*q == '\n') {
                    ++line;
                    column = 0;
                } else if (*q != '\r') {
                    ++column;
                }
            }
        }
        result.line = line;
        result.column = column;
        result.position = static_cast<int32_t>(std::min<ptrdiff_t>((dom() ? domAt : at) - begin_, INT32_MAX));
    }
    return result;
}

void XmlTextReader::parseText()
{
    const char* start = p_;
    const char* q = static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_)));
    if (!q)
        q = end_;
    p_ = q;
    const char* s = start;
    while (s < q && isXmlSpace(*s))
        ++s;
    bool escaped;
    if (s == q) {
        // Whitespace between markup is layout. It is a value only when it is the
        // whole content of an element; then it reads as empty unless whitespace
        // is preserved.
        // Inside "pre" every run of it is kept.
        const XmlNodeTable::Node& parent = t_.at(builder_.top());
        const bool keep = parent.flags & XmlNodeTable::kFlagPreserveSpace;
        if (!keep && (builder_.top() == 0 || parent.child != 0 || end_ - q < 2 || q[1] != '/'))
            return;
        escaped = true;
    } else {
        if (builder_.top() == 0) {
            // Outside the elements: refused before the first one, read
            // through and dropped after.
            if (t_.firstChildOfKind(0, XmlNodeKind::Element) == 0)
                fail(s, start);
            return;
        }
        escaped = hasReference(s, q);
    }
    const XmlNodeId id = append(XmlNodeKind::Text);
    XmlNodeTable::Node& n = t_.at(id);
    n.offset = off(start);
    n.child = static_cast<uint32_t>(q - start);
    if (escaped)
        n.flags |= XmlNodeTable::kFlagNeedsDecoding;
}

void XmlTextReader::parseStartTag()
{
    const char* tagStart = p_;
    ++p_;
    const char* name = scanName();
    if (p_ == name)
        fail(p_);
    const XmlNodeId element = append(XmlNodeKind::Element);
    {
        XmlNodeTable::Node& n = t_.at(element);
        n.offset = off(name);
        n.nameLength = static_cast<uint16_t>(p_ - name);
        if (std::string_view(name, size_t(p_ - name)) == "pre")
            n.flags |= XmlNodeTable::kFlagPreserveSpace;
    }
    for (;;) {
        skipSpace();
        if (p_ == end_)
            fail(end_, tagStart);
        if (*p_ == '>') {
            ++p_;
            builder_.open(element);
            return;
        }
        if (*p_ == '/') {
            if (end_ - p_ < 2 || p_[1] != '>')
                fail(p_);
            p_ += 2;
            return;
        }
        const char* attrName = scanName();
        if (p_ == attrName)
            fail(p_);
        const char* attrNameEnd = p_;
        skipSpace();
        if (p_ == end_)
            continue; // reported above as the end of the document
        if (*p_ != '=') {
            // Older files hold attributes without a value: <e name>.
            if (*p_ != '>' && *p_ != '/' && kNames.cls[static_cast<uint8_t>(*p_)] != 1)
                fail(p_);
            const XmlNodeId attr = t_.newNode(XmlNodeKind::Attribute);
            XmlNodeTable::Node& a = t_.at(attr);
            a.offset = off(attrName);
            a.nameLength = static_cast<uint16_t>(attrNameEnd - attrName);
            a.last = element;
            XmlNodeTable::Node& owner = t_.at(element);
            a.next = owner.attribute;
            owner.attribute = attr;
            continue;
        }
        ++p_;
        skipSpace();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
            fail(p_);
        const char quote = *p_++;
        const char* value = p_;
        const char* close = static_cast<const char*>(std::memchr(p_, quote, size_t(end_ - p_)));
        if (!close)
            fail(end_, value - 1);
        if (const void* lt = std::memchr(value, '<', size_t(close - value)))
            fail(static_cast<const char*>(lt));
        const bool escaped = hasReference(value, close);
        p_ = close + 1;
        const XmlNodeId attr = t_.newNode(XmlNodeKind::Attribute);
        XmlNodeTable::Node& a = t_.at(attr);
        a.offset = off(attrName);
        a.nameLength = static_cast<uint16_t>(attrNameEnd - attrName);
        a.child = off(value);
        a.attribute = static_cast<uint32_t>(close - value);
        if (a.attribute != 0)
            a.flags &= static_cast<uint8_t>(~XmlNodeTable::kFlagNoValue);
        if (escaped)
            a.flags |= XmlNodeTable::kFlagNeedsDecoding;
        if (quote == '\'')
            a.flags |= XmlNodeTable::kFlagApostropheQuoted;
        a.last = element;
        XmlNodeTable::Node& owner = t_.at(element);
        a.next = owner.attribute;
        owner.attribute = attr;
    }
}

void XmlTextReader::parseEndTag()
{
    const char* tagStart = p_;
    p_ += 2;
    const char* name = scanName();
    if (p_ == name)
        fail(p_, tagStart);
    const std::string_view n(name, size_t(p_ - name));
    // With no element open the document's empty name is the one to match.
    if (t_.name(builder_.top()) != n)
        throw XmlDocException(fault(name, p_, tagStart, n));
    skipSpace();
    if (p_ == end_ || *p_ != '>')
        fail(p_);
    ++p_;
    builder_.close();
}

void XmlTextReader::parseProcessingInstruction()
{
    const char* start = p_;
    p_ += 2;
    const char* name = scanName();
    if (p_ == name)
        fail(p_);
    const std::string_view target(name, size_t(p_ - name));
    const char* close = find("?>", p_, start);
    if (p_ < close && !isXmlSpace(*p_))
        fail(p_);
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l') {
        // The declaration, only at the very start and only as XML spells it;
        // other spellings of the name are reserved. The writer makes its own.
        if (target != "xml" || start != docStart_)
            fail(start);
        if (const char* bad = badDeclaration(p_, close))
            fail(bad, start);
        p_ = close + 2;
        return;
    }
    skipSpace();
    const char* content = p_;
    const char* contentEnd = close;
    while (contentEnd > content && isXmlSpace(contentEnd[-1]))
        --contentEnd;
    p_ = close + 2;
    const XmlNodeId pi = append(XmlNodeKind::ProcessingInstruction);
    {
        XmlNodeTable::Node& n = t_.at(pi);
        n.offset = off(name);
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

// Skips a document type declaration, internal subset included. Outside the
// subset only quoted literals can hide a ">" or "["; inside it comments,
// processing instructions and the literals of markup declarations are
// skipped whole, so nothing in them (an apostrophe in a comment, a "]" in an
// entity value) is taken for syntax.
void XmlTextReader::skipDoctype(const char* start)
{
    auto unterminated = [&] { fail(end_, start); };
    auto skipLiteral = [&] {
        const char quote = *p_;
        const void* close = std::memchr(p_ + 1, quote, size_t(end_ - p_ - 1));
        if (!close)
            unterminated();
        p_ = static_cast<const char*>(close) + 1;
    };
    p_ += 9;
    for (;;) {
        if (p_ == end_)
            unterminated();
        const char c = *p_;
        if (c == '"' || c == '\'') {
            skipLiteral();
        } else if (c == '>') {
            ++p_;
            return;
        } else if (c == '[') {
            ++p_;
            break;
        } else {
            ++p_;
        }
    }
    // The internal subset: declarations, comments, instructions, parameter
    // entity references and whitespace, up to "]".
    for (;;) {
        if (p_ == end_)
            unterminated();
        const std::string_view rest(p_, size_t(end_ - p_));
        if (rest.starts_with("<!--")) {
            p_ = find("-->", p_ + 4, p_) + 3;
        } else if (rest.starts_with("<?")) {
            p_ = find("?>", p_ + 2, p_) + 2;
        } else if (rest[0] == '<') {
            for (++p_; p_ < end_ && *p_ != '>';) {
                if (*p_ == '"' || *p_ == '\'')
                    skipLiteral();
                else if (*p_ == '<')
                    fail(p_);
                else
                    ++p_;
            }
            if (p_ == end_)
                unterminated();
            ++p_;
        } else if (rest[0] == ']') {
            ++p_;
            skipSpace();
            if (p_ == end_ || *p_ != '>')
                fail(p_, p_ == end_ ? start : p_);
            ++p_;
            return;
        } else {
            ++p_;
        }
    }
}

void XmlTextReader::parseMarkup()
{
    const char* start = p_;
    const std::string_view rest(p_, size_t(end_ - p_));
    if (rest.starts_with("<!--")) {
        const char* value = p_ + 4;
        const char* close = find("-->", value, start);
        const XmlNodeId id = append(XmlNodeKind::Comment);
        XmlNodeTable::Node& n = t_.at(id);
        n.offset = off(value);
        n.child = static_cast<uint32_t>(close - value);
        p_ = close + 3;
        return;
    }
    if (rest.starts_with("<![CDATA[")) {
        const char* value = p_ + 9;
        const char* close = find("]]>", value, start);
        const XmlNodeId id = append(XmlNodeKind::CData);
        XmlNodeTable::Node& n = t_.at(id);
        n.offset = off(value);
        n.child = static_cast<uint32_t>(close - value);
        p_ = close + 3;
        return;
    }
    if (rest.starts_with("<!DOCTYPE")) {
        if (builder_.top() != 0)
            fail(start + 2, start);
        skipDoctype(start);
        return;
    }
    fail(start + 2, start);
}

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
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
    const std::string_view declaration = bytes.substr(5, close - 5);
    size_t at = 0;
    while ((at = declaration.find("encoding", at)) != std::string_view::npos) {
        size_t p = at + 8;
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

unsigned XmlNodeTable::documentCodePage(std::string_view bytes) noexcept
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return kCodePageUtf8;
    const std::string_view declared = declaredEncoding(bytes);
    for (const std::string_view latin : {"ISO-8859-1", "ISO8859-1", "latin1", "windows-1252", "cp1252"})
        if (equalsIgnoringAsciiCase(declared, latin))
            return kCodePageLatin1;
    return utf8::isValid(bytes) ? kCodePageUtf8 : kCodePageLatin1;
}

XmlParseResult XmlNodeTable::parseDocument(size_t size, bool detectEncoding, XmlReaderDialect dialect)
{
    const std::string_view bytes(poolBlocks_.front(), size);
    if (detectEncoding && documentCodePage(bytes) == kCodePageLatin1) {
        // Read as the code page stored texts without a mark are decoded in.
        const std::string utf8 = toUtf8(decodeText(std::string(bytes), kCodePageLatin1));
        char* base = preparePoolForDocument(utf8.size());
        if (!utf8.empty())
            std::memcpy(base, utf8.data(), utf8.size());
        size = utf8.size();
    }
    return XmlTextReader(*this, poolBlocks_.front(), size, dialect).run();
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
        const int64_t left = std::max<int64_t>(0, stream.size() - stream.position());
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
        unsigned codePage = kCodePageLatin1;
        auto starts = [&](std::initializer_list<unsigned char> bytes) {
            if (bytes.size() > got)
                return false;
            return std::equal(bytes.begin(), bytes.end(), mark);
        };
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
