#pragma once
// The XML text reader, private to src/markup: one pass over UTF-8 bytes that
// checks the syntax, places faults and hands every node to a sink. The node
// table fills its records from it; the DOM builds its nodes straight from it.
//
// A sink answers what the reader must know of the tree so far and takes the
// nodes as byte ranges of the text:
//   bool inElement()              an element is open
//   bool topPreservesSpace()      the open element is a "pre"
//   bool topHasChildren()         the open element (or the document) has a node
//   bool hasTopLevelElement()     the document has an element
//   std::string_view topName()    the open element's name ("" for none)
//   startElement(name), attribute(name, value, valueEnd, escaped, quote)
//     (value null: written without one), openElement() after ">",
//   closeEmptyElement() after "/>",
//   closeElement(), text(begin, end, escaped, layout) (layout: whitespace
//   alone), comment(begin, end),
//   cdata(begin, end), processingInstruction(target, begin, end).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "XmlChars.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/markup/XmlNodeTable.h"

namespace zarn {

using namespace xmlchars;

template <typename Sink>
class XmlTextReader {
public:
    // charsChecked: the caller found the bytes to be UTF-8 holding only
    // characters XML can carry (findInvalidXmlChar), so they are not looked
    // at again.
    XmlTextReader(Sink& sink, const char* begin, size_t n, XmlReaderDialect dialect, bool charsChecked = false)
        : sink_(sink), begin_(begin), p_(begin), end_(begin + n), dialect_(dialect), charsChecked_(charsChecked)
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
        p_ = scanXmlNameInline(p_, end_);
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
    // The closing quote of the attribute value starting at value, noting
    // whether the value holds references. A value without its closing quote
    // fails at the end, then one holding "<" at that, then one holding a
    // reference that does not read (checked in the DOM's dialect).
    const char* scanAttributeValue(const char* value, char quote, bool& escaped)
    {
        const char* badReference = nullptr;
        const char* q = value;
        for (;;) {
            q = quote == '"' ? findFirstOf<'"', '<', '&'>(q, end_) : findFirstOf<'\'', '<', '&'>(q, end_);
            if (q == end_)
                fail(end_, value - 1);
            if (*q == quote)
                break;
            if (*q == '<') {
                if (!std::memchr(q, quote, size_t(end_ - q)))
                    fail(end_, value - 1);
                fail(q);
            }
            escaped = true;
            uint32_t cp = 0;
            const char* after = dom() ? XmlEntityDecoder::decode(q, end_, cp) : nullptr;
            if (after == nullptr) {
                if (dom() && badReference == nullptr)
                    badReference = q;
                ++q;
            } else {
                q = after;
            }
        }
        if (badReference != nullptr)
            fail(badReference);
        return q;
    }
    void parseText();
    void parseStartTag();
    void parseEndTag();
    void parseMarkup();
    void parseProcessingInstruction();
    static const char* badDeclaration(const char* p, const char* end) noexcept;
    void skipDoctype(const char* start);

    Sink& sink_;
    const char* begin_;
    const char* p_;
    const char* end_;
    XmlReaderDialect dialect_;
    bool charsChecked_;
    // Where the document proper starts, after a byte-order mark.
    const char* docStart_ = nullptr;
};

// The first byte of [p, end) that breaks the declaration's grammar: version,
// then optionally encoding and standalone, in that order, each as name="value"
// or name='value'. nullptr when it holds.
template <typename Sink>
const char* XmlTextReader<Sink>::badDeclaration(const char* p, const char* end) noexcept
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

template <typename Sink>
XmlParseResult XmlTextReader<Sink>::run()
{
    XmlParseResult result;
    try {
        if (!charsChecked_) {
            const size_t bad = findInvalidXmlChar(begin_, size_t(end_ - begin_));
            if (bad != size_t(end_ - begin_))
                fail(begin_ + bad);
        }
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
        if (sink_.inElement())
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

template <typename Sink>
XmlParseResult XmlTextReader<Sink>::fault(const char* at, const char* lineAt, const char* domAt,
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
            archiveFaultPlace(begin_, lineAt, line, column);
        }
        result.line = line;
        result.column = column;
        result.position = static_cast<int32_t>(std::min<ptrdiff_t>((dom() ? domAt : at) - begin_, INT32_MAX));
    }
    return result;
}

template <typename Sink>
void XmlTextReader<Sink>::parseText()
{
    const char* start = p_;
    const char* s = start;
    while (s < end_ && isXmlSpace(*s))
        ++s;
    if (s == end_ || *s == '<') {
        // Whitespace between markup is layout. It is a value only when it is the
        // whole content of an element; then it reads as empty unless whitespace
        // is preserved.
        // Inside "pre" every run of it is kept.
        p_ = s;
        const bool keep = sink_.topPreservesSpace();
        if (!keep && (!sink_.inElement() || sink_.topHasChildren() || end_ - s < 2 || s[1] != '/'))
            return;
        sink_.text(start, s, true, true);
        return;
    }
    if (!sink_.inElement()) {
        // Outside the elements: refused before the first one, read
        // through and dropped after.
        const char* q = static_cast<const char*>(std::memchr(s, '<', size_t(end_ - s)));
        p_ = q != nullptr ? q : end_;
        if (!sink_.hasTopLevelElement())
            fail(s, start);
        return;
    }
    // Up to the next markup, noting references on the way (the DOM's
    // dialect checks each one).
    bool escaped = false;
    const char* q = s;
    for (;;) {
        q = findFirstOf<'<', '&'>(q, end_);
        if (q == end_ || *q == '<')
            break;
        escaped = true;
        if (!dom()) {
            ++q;
            continue;
        }
        uint32_t cp = 0;
        const char* after = XmlEntityDecoder::decode(q, end_, cp);
        if (!after)
            fail(q);
        q = after;
    }
    p_ = q;
    sink_.text(start, q, escaped, false);
}

template <typename Sink>
void XmlTextReader<Sink>::parseStartTag()
{
    const char* tagStart = p_;
    ++p_;
    const char* name = scanName();
    if (p_ == name)
        fail(p_);
    sink_.startElement(std::string_view(name, size_t(p_ - name)));
    for (;;) {
        skipSpace();
        if (p_ == end_)
            fail(end_, tagStart);
        if (*p_ == '>') {
            ++p_;
            sink_.openElement();
            return;
        }
        if (*p_ == '/') {
            if (end_ - p_ < 2 || p_[1] != '>')
                fail(p_);
            p_ += 2;
            sink_.closeEmptyElement();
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
            sink_.attribute(std::string_view(attrName, size_t(attrNameEnd - attrName)), nullptr, nullptr, false, '"');
            continue;
        }
        ++p_;
        skipSpace();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
            fail(p_);
        const char quote = *p_++;
        const char* value = p_;
        bool escaped = false;
        const char* close = scanAttributeValue(value, quote, escaped);
        p_ = close + 1;
        sink_.attribute(std::string_view(attrName, size_t(attrNameEnd - attrName)), value, close, escaped, quote);
    }
}

template <typename Sink>
void XmlTextReader<Sink>::parseEndTag()
{
    const char* tagStart = p_;
    p_ += 2;
    // Nearly always the open element's name, then '>' or a space, which end
    // any name: no need to scan it.
    const std::string_view top = sink_.topName();
    if (!top.empty() && size_t(end_ - p_) > top.size() && sameBytes(p_, top.data(), top.size()) &&
        (p_[top.size()] == '>' || isXmlSpace(p_[top.size()]))) {
        p_ += top.size();
    } else {
        const char* name = scanName();
        if (p_ == name)
            fail(p_, tagStart);
        const std::string_view n(name, size_t(p_ - name));
        // With no element open the document's empty name is the one to match.
        if (!sameBytes(top, n))
            throw XmlDocException(fault(name, p_, tagStart, n));
    }
    skipSpace();
    if (p_ == end_ || *p_ != '>')
        fail(p_);
    ++p_;
    sink_.closeElement();
}

template <typename Sink>
void XmlTextReader<Sink>::parseProcessingInstruction()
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
    sink_.processingInstruction(target, content, contentEnd);
}

// Skips a document type declaration, internal subset included. Outside the
// subset only quoted literals can hide a ">" or "["; inside it comments,
// processing instructions and the literals of markup declarations are
// skipped whole, so nothing in them (an apostrophe in a comment, a "]" in an
// entity value) is taken for syntax.
template <typename Sink>
void XmlTextReader<Sink>::skipDoctype(const char* start)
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

template <typename Sink>
void XmlTextReader<Sink>::parseMarkup()
{
    const char* start = p_;
    const std::string_view rest(p_, size_t(end_ - p_));
    if (rest.starts_with("<!--")) {
        const char* value = p_ + 4;
        const char* close = find("-->", value, start);
        sink_.comment(value, close);
        p_ = close + 3;
        return;
    }
    if (rest.starts_with("<![CDATA[")) {
        const char* value = p_ + 9;
        const char* close = find("]]>", value, start);
        sink_.cdata(value, close);
        p_ = close + 3;
        return;
    }
    if (rest.starts_with("<!DOCTYPE")) {
        if (sink_.inElement())
            fail(start + 2, start);
        skipDoctype(start);
        return;
    }
    fail(start + 2, start);
}

} // namespace zarn
