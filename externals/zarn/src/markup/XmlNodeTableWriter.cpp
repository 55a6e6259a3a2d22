#include "zarn/markup/XmlNodeTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "XmlChars.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

namespace zarn {

using namespace xmlchars;

// ---------------------------------------------------------------------------
// Writer

class XmlWriter {
public:
    XmlWriter(const XmlNodeTable& table, TStream& out, const XmlWriteOptions& options)
        : t_(table), out_(out), options_(options)
    {
        if (options_.bufferSize > 0)
            buffer_.reserve(options_.bufferSize);
    }

    void put(const char* p, size_t n)
    {
        if (options_.bufferSize == 0) {
            out_.write(p, n);
            return;
        }
        // Mostly a few bytes that leave the buffer short of full.
        if (n < options_.bufferSize - buffer_.size()) {
            buffer_.append(p, n);
            return;
        }
        while (n > 0) {
            const size_t room = options_.bufferSize - buffer_.size();
            const size_t take = std::min(room, n);
            buffer_.append(p, take);
            p += take;
            n -= take;
            if (buffer_.size() == options_.bufferSize)
                flush();
        }
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void put(char c)
    {
        if (options_.bufferSize != 0 && buffer_.size() + 1 < options_.bufferSize) {
            buffer_.push_back(c);
            return;
        }
        put(&c, 1);
    }
    void putRange(XmlTextRange r)
    {
        t_.forEachPiece(r, [this](const char* p, size_t n) { put(p, n); });
    }
    // A stored value; escaped ones may hold reference forms of older files
    // ("&nbsp;", "&cr;", "&Amp;"...) that XML readers reject: those are
    // written as the character references they stand for.
    // Bytes of a value; in an attribute a raw '"' becomes "&quot;".
    void putValueBytes(const char* p, size_t n, bool attribute)
    {
        while (attribute && n > 0) {
            const char* q = static_cast<const char*>(std::memchr(p, '"', n));
            if (!q)
                break;
            put(p, size_t(q - p));
            put("&quot;");
            n -= size_t(q - p) + 1;
            p = q + 1;
        }
        put(p, n);
    }
    void putValue(XmlNodeId node, XmlTextRange r, bool attribute = false)
    {
        if (!(t_.flags(node) & XmlNodeTable::kFlagNeedsDecoding) || t_.kind(node) == XmlNodeKind::CData) {
            t_.forEachPiece(r, [&](const char* p, size_t n) { putValueBytes(p, n, attribute); });
            return;
        }
        std::string_view v;
        std::string joined;
        if (t_.contiguous(r)) {
            v = std::string_view(r.length ? t_.poolPtr(r.offset) : "", r.length);
        } else {
            t_.copyRange(r, joined);
            v = joined;
        }
        size_t from = 0;
        for (size_t amp = v.find('&'); amp != std::string_view::npos; amp = v.find('&', amp + 1)) {
            uint32_t cp = 0;
            const char* after = XmlEntityDecoder::decode(v.data() + amp, v.data() + v.size(), cp);
            const std::string_view name =
                after ? v.substr(amp + 1, size_t(after - v.data()) - amp - 2) : std::string_view();
            if (after && (name.starts_with('#') || name == "amp" || name == "lt" || name == "gt" ||
                          name == "quot" || name == "apos"))
                continue;
            putValueBytes(v.data() + from, amp - from, attribute);
            if (after) {
                char ref[16];
                const int n = std::snprintf(ref, sizeof ref, "&#x%X;", cp);
                put(ref, size_t(n));
                from = size_t(after - v.data());
            } else {
                // Not a reference this reader knows: a plain ampersand, so
                // that the output stays XML.
                put("&amp;");
                from = amp + 1;
            }
        }
        putValueBytes(v.data() + from, v.size() - from, attribute);
    }
    void flush()
    {
        if (!buffer_.empty())
            out_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

    void declaration(bool newline)
    {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>");
        if (newline)
            put('\n');
    }
    bool hasTextChild(XmlNodeId node) const
    {
        for (XmlNodeId c = t_.firstChild(node); c != 0; c = t_.nextSibling(c))
            if (t_.kind(c) == XmlNodeKind::Text)
                return true;
        return false;
    }
    // Writes node at depth; compact: no layout whitespace may be added here.
    void node(XmlNodeId id, int depth, bool compact);

private:
    struct Frame {
        XmlNodeId element;
        XmlNodeId next;
        int depth;      // the element's own depth
        bool compact;   // layout allowed around the element itself
        bool inner;     // no layout inside
    };
    void indent(int depth, bool compact)
    {
        if (!options_.pretty || compact || options_.indentCount <= 0 || depth <= 0)
            return;
        size_t n = size_t(depth) * size_t(options_.indentCount);
        char chunk[64];
        std::memset(chunk, options_.indentChar, sizeof chunk);
        while (n > 0) {
            const size_t take = std::min(n, sizeof chunk);
            put(chunk, take);
            n -= take;
        }
    }
    void newline(bool compact)
    {
        if (options_.pretty && !compact)
            put('\n');
    }
    void attributes(XmlNodeId owner, bool isPi);
    // Writes the start of an element; returns true when a frame was pushed.
    void openElement(XmlNodeId id, int depth, bool compact);
    void leaf(XmlNodeId id, int depth, bool compact);

    const XmlNodeTable& t_;
    TStream& out_;
    XmlWriteOptions options_;
    std::string buffer_;
    static constexpr size_t kFewAttributes = 16;

    std::vector<Frame> stack_;
    std::vector<XmlNodeId> attrs_;
    std::unordered_set<std::string_view> seenNames_;
};

void XmlWriter::attributes(XmlNodeId owner, bool isPi)
{
    // Newest first in the table; a name is written once, with the value that a
    // lookup finds (the newest), in the order the names were first added.
    attrs_.clear();
    seenNames_.clear();
    size_t count = 0;
    for (XmlNodeId a = t_.at(owner).attribute; a != 0 && count < kFewAttributes; a = t_.at(a).next)
        ++count;
    // Few attributes are compared with each other; many go through a set of
    // the names seen, so that an element of thousands is written in linear time.
    const bool many = count == kFewAttributes;
    for (XmlNodeId a = t_.at(owner).attribute; a != 0; a = t_.at(a).next) {
        const std::string_view name = t_.name(a);
        if (name.empty() && !isPi)
            continue; // a nameless attribute cannot be written on an element
        bool seen = false;
        if (many) {
            seen = !seenNames_.insert(name).second;
        } else {
            for (XmlNodeId kept : attrs_)
                if (t_.name(kept) == name) {
                    seen = true;
                    break;
                }
        }
        if (!seen)
            attrs_.push_back(a);
    }
    for (auto it = attrs_.rbegin(); it != attrs_.rend(); ++it) {
        const XmlNodeId a = *it;
        const std::string_view name = t_.name(a);
        const XmlTextRange value = t_.attributeValue(a);
        put(' ');
        if (name.empty()) {
            putRange(value); // processing-instruction content
            continue;
        }
        put(name);
        // Always in double quotes: a value read in apostrophes may hold one raw.
        put("=\"");
        putValue(a, value, true);
        put('"');
    }
}

void XmlWriter::leaf(XmlNodeId id, int depth, bool compact)
{
    switch (t_.kind(id)) {
    case XmlNodeKind::Text:
        putValue(id, t_.valueRange(id));
        break;
    case XmlNodeKind::CData:
        indent(depth, compact);
        put("<![CDATA[");
        putRange(t_.valueRange(id));
        put("]]>");
        newline(compact);
        break;
    case XmlNodeKind::Comment:
        indent(depth, compact);
        put("<!--");
        putRange(t_.valueRange(id));
        put("-->");
        newline(compact);
        break;
    case XmlNodeKind::ProcessingInstruction:
        indent(depth, compact);
        put("<?");
        put(t_.name(id));
        attributes(id, true);
        put("?>");
        newline(compact);
        break;
    default:
        break;
    }
}

void XmlWriter::openElement(XmlNodeId id, int depth, bool compact)
{
    indent(depth, compact);
    put('<');
    const std::string_view name = t_.name(id);
    put(name);
    attributes(id, false);
    const XmlNodeId first = t_.firstChild(id);
    if (first == 0) {
        put("/>");
        newline(compact);
        return;
    }
    if (t_.nextSibling(first) == 0 && t_.kind(first) == XmlNodeKind::Text) {
        put('>');
        putValue(first, t_.valueRange(first));
        put("</");
        put(name);
        put('>');
        newline(compact);
        return;
    }
    put('>');
    // Layout whitespace beside a text would become part of it: mixed content
    // is written without any.
    const bool inner = compact || hasTextChild(id);
    newline(inner);
    stack_.push_back(Frame{id, first, depth, compact, inner});
}

void XmlWriter::node(XmlNodeId id, int depth, bool compact)
{
    if (t_.kind(id) == XmlNodeKind::Element)
        openElement(id, depth, compact);
    else
        leaf(id, depth, compact);
    while (!stack_.empty()) {
        Frame& f = stack_.back();
        if (f.next == 0) {
            const Frame done = f;
            stack_.pop_back();
            indent(done.depth, done.inner);
            put("</");
            put(t_.name(done.element));
            put('>');
            newline(done.compact);
            continue;
        }
        const XmlNodeId child = f.next;
        f.next = t_.nextSibling(child);
        const int childDepth = f.depth + 1;
        const bool childCompact = f.inner;
        if (t_.kind(child) == XmlNodeKind::Element)
            openElement(child, childDepth, childCompact);
        else
            leaf(child, childDepth, childCompact);
    }
}

void XmlNodeTable::write(TStream& out, const XmlWriteOptions& options) const
{
    XmlWriter w(*this, out, options);
    const bool compact = w.hasTextChild(root());
    if (options.declaration)
        w.declaration(options.pretty && !compact);
    for (XmlNodeId c = firstChild(root()); c != 0; c = nextSibling(c))
        w.node(c, 0, compact);
    w.flush();
}

void XmlNodeTable::writeNode(TStream& out, XmlNodeId node, const XmlWriteOptions& options, int depth) const
{
    checkNode(node);
    XmlWriter w(*this, out, options);
    if (node == root()) {
        const bool compact = w.hasTextChild(root());
        for (XmlNodeId c = firstChild(root()); c != 0; c = nextSibling(c))
            w.node(c, depth, compact);
    } else {
        w.node(node, depth, false);
    }
    w.flush();
}

namespace {
// Appends to a string, without the size cap of the memory streams.
class XmlStringSink : public TStream {
public:
    std::string text;
    bool seek(int64_t, int) override { return false; }
    void read(void*, size_t) override { throw EReadError(String(u"Failed to read from stream"), winerror::kHandleEof); }
    void write(const void* buffer, size_t count) override { text.append(static_cast<const char*>(buffer), count); }
    int64_t size() const override { return static_cast<int64_t>(text.size()); }
    int64_t position() const override { return static_cast<int64_t>(text.size()); }
    void flush() override {}
    bool isOpen() const override { return true; }
    void close() override {}
};
} // namespace

std::string XmlNodeTable::toString(const XmlWriteOptions& options) const
{
    XmlStringSink sink;
    write(sink, options);
    return std::move(sink.text);
}

} // namespace zarn