#include "zarn/markup/XmlDoc.h"

#include <algorithm>
#include <iterator>
#include <istream>
#include <ostream>
#include <vector>

#include "zarn/io/Archive.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlOlderReferences.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"

namespace zarn {

namespace {

// Hands the node table's output to a std::ostream.
class OstreamSink : public TStream {
public:
    explicit OstreamSink(std::ostream& out) : out_(out) {}
    bool seek(int64_t, int) override { return false; }
    void read(void*, size_t) override
    {
        throw EReadError(String(u"Failed to read from stream"), winerror::kHandleEof);
    }
    void write(const void* buffer, size_t count) override
    {
        out_.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
        written_ += static_cast<int64_t>(count);
    }
    int64_t size() const override { return written_; }
    int64_t position() const override { return written_; }
    void flush() override { out_.flush(); }
    bool isOpen() const override { return true; }
    void close() override {}

private:
    std::ostream& out_;
    int64_t written_ = 0;
};

void checkStream(const std::ostream& out)
{
    if (!out)
        throw Exception(translate(u"Failed to write XML text"));
}

// Texts that do not protect their spaces are escaped as if whitespace were
// preserved: blanks, tabs and line breaks stay plain. The table's own
// setting comes back afterwards.
class PreserveWhitespaceScope {
public:
    explicit PreserveWhitespaceScope(XmlNodeTable& table) : table_(table), saved_(table.preserveWhitespace()) {}
    ~PreserveWhitespaceScope() { table_.setPreserveWhitespace(saved_); }
    PreserveWhitespaceScope(const PreserveWhitespaceScope&) = delete;
    PreserveWhitespaceScope& operator=(const PreserveWhitespaceScope&) = delete;

private:
    XmlNodeTable& table_;
    bool saved_;
};

bool startsWith(std::string_view bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

} // namespace

// ---------------------------------------------------------------------------
// reading

void XmlDoc::appendFromTable(const XmlNodeTable& table, DomComposite& target, XmlNodeId from)
{
    struct Frame {
        XmlNodeId next;
        DomComposite* target;
        bool afterCData; // the node before `next` was a CDATA section
    };
    std::vector<Frame> stack;
    std::vector<XmlNodeId> attributes;
    stack.push_back(Frame{table.firstChild(from), &target, false});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const XmlNodeId id = frame.next;
        if (id == 0) {
            stack.pop_back();
            continue;
        }
        const XmlNodeKind kind = table.kind(id);
        DomComposite* parent = frame.target;
        const bool afterCData = frame.afterCData;
        frame.next = table.nextSibling(id);
        frame.afterCData = kind == XmlNodeKind::CData;
        switch (kind) {
        case XmlNodeKind::Element: {
            DomElement* element = parent->appendChild(std::make_unique<DomElement>(table.nameString(id)));
            // The table keeps the newest attribute first.
            attributes.clear();
            for (XmlNodeId a = table.firstAttribute(id); a != 0; a = table.nextSibling(a))
                attributes.push_back(a);
            element->reserveAttributes(attributes.size());
            for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
                element->setAttribute(table.nameString(*it), table.text(*it));
            if (const XmlNodeId first = table.firstChild(id); first != 0)
                stack.push_back(Frame{first, element, false});
            break;
        }
        case XmlNodeKind::Text: {
            // An element holding only layout whitespace reads as empty: no node.
            String text = table.text(id);
            if (!text.empty())
                parent->appendChild(std::make_unique<DomText>(std::move(text)));
            break;
        }
        case XmlNodeKind::CData: {
            // Sections the writer split around "]]>" come back as one.
            String text = table.text(id);
            DomNode* last = parent->hasChildren() ? parent->children().back().get() : nullptr;
            if (afterCData && last != nullptr && last->asCDATA() != nullptr) {
                DomCDATA* section = last->asCDATA();
                section->setText(section->text() + text);
            } else {
                parent->appendChild(std::make_unique<DomCDATA>(std::move(text)));
            }
            break;
        }
        case XmlNodeKind::Comment:
            parent->appendChild(std::make_unique<DomComment>(table.text(id)));
            break;
        default:
            // Processing instructions have no place in the DOM.
            break;
        }
    }
}

XmlParseResult XmlDoc::parseInto(Dom& dom, std::string_view utf8)
{
    // Files from older versions hold HTML entity names and surrogate halves
    // as references, which the parser refuses.
    std::string upgraded;
    if (rewriteOlderReferences(utf8, upgraded))
        utf8 = upgraded;
    XmlNodeTable table;
    XmlParseResult result = table.parseUtf8(utf8, XmlReaderDialect::Dom);
    if (!result)
        return result;
    // Built aside, so a failure leaves the document as it was.
    DomRoot fresh;
    try {
        appendFromTable(table, fresh);
    } catch (const Exception& e) {
        return XmlParseResult::failure(e.message());
    }
    dom.clear();
    dom.root().swapChildren(fresh);
    return result;
}

XmlParseResult XmlDoc::read(Dom& dom, std::string_view bytes)
{
    codePage_ = 65001;
    std::string converted;
    std::string_view utf8 = bytes;
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}) || startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        return XmlParseResult::failure(translate(u"Unsupported character encoding"));
    } else if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        // The parser skips the mark.
    } else if (startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF})) {
        codePage_ = static_cast<unsigned char>(bytes[0]) == 0xFF ? 1200 : 1201;
        converted = toUtf8(decodeText(std::string(bytes.substr(2)), codePage_));
        utf8 = converted;
    } else if (XmlNodeTable::documentCodePage(bytes) == kCodePageLatin1) {
        codePage_ = 28591;
        converted = toUtf8(decodeText(std::string(bytes), codePage_));
        utf8 = converted;
    }
    XmlParseResult result = parseInto(dom, utf8);
    if (!result && throwOnParseError_)
        throw DomXmlException(translate(u"Parse failed at line: %1, column: %2").arg(result.line).arg(result.column));
    return result;
}

XmlParseResult XmlDoc::read(Dom& dom, std::istream& in)
{
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw Exception(translate(u"Failed to read XML text"));
    return read(dom, std::string_view(bytes));
}

XmlParseResult XmlDoc::readText(Dom& dom, const String& text) { return parseInto(dom, toUtf8(text)); }

// ---------------------------------------------------------------------------
// writing

void XmlDoc::appendToTable(const DomNode& node, XmlNodeTable& table, XmlNodeId parent)
{
    struct Frame {
        const DomComposite* source;
        DomComposite::Children::const_iterator next;
        XmlNodeId target;
    };
    std::vector<Frame> stack;
    auto put = [&](const DomNode& n, XmlNodeId target) {
        switch (n.kind()) {
        case DomNodeKind::Root: {
            // A document node is transparent: its children go where it stands.
            const DomComposite& composite = *n.asComposite();
            stack.push_back(Frame{&composite, composite.children().begin(), target});
            break;
        }
        case DomNodeKind::Element: {
            const DomElement& element = *n.asElement();
            const XmlNodeId id = table.appendChild(target, XmlNodeKind::Element);
            table.setName(id, element.name());
            // Added oldest first: the writer gives them in that order.
            for (const auto& [name, value] : element.attributes())
                table.setAttributeValue(table.addAttribute(id, name), value);
            if (element.hasChildren())
                stack.push_back(Frame{&element, element.children().begin(), id});
            break;
        }
        case DomNodeKind::Text: {
            const DomText& text = *n.asText();
            const XmlNodeId id = table.appendChild(target, XmlNodeKind::Text);
            if (text.isRaw()) {
                table.setValueRange(id, table.storeRaw(toUtf8(text.text())));
            } else if (!text.protectSpaces()) {
                PreserveWhitespaceScope restore(table);
                table.setPreserveWhitespace(true);
                table.setText(id, text.text());
            } else {
                table.setText(id, text.text());
            }
            break;
        }
        case DomNodeKind::CDATA:
            table.setText(table.appendChild(target, XmlNodeKind::CData), n.asCDATA()->text());
            break;
        case DomNodeKind::Comment:
            // Comments stay in the tree and go to archives, never into text.
            break;
        }
    };
    put(node, parent);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.source->children().end()) {
            stack.pop_back();
            continue;
        }
        const DomNode& child = **frame.next;
        ++frame.next;
        const XmlNodeId target = frame.target;
        put(child, target);
    }
}

XmlWriteOptions XmlDoc::writeOptions(bool declaration) const
{
    XmlWriteOptions options;
    options.declaration = declaration;
    options.pretty = pretty_;
    options.indentChar = indentWithTabs_ ? '\t' : ' ';
    options.indentCount = indentWithTabs_ ? 1 : std::max(indentStep_, 0);
    options.bufferSize = 32768;
    return options;
}

void XmlDoc::writeTable(const XmlNodeTable& table, TStream& out) const
{
    table.write(out, writeOptions(writeDeclaration_));
}

void XmlDoc::write(const Dom& dom, std::ostream& out) const
{
    XmlNodeTable table;
    appendToTable(dom.root(), table);
    OstreamSink sink(out);
    writeTable(table, sink);
    out.flush();
    checkStream(out);
}

std::string XmlDoc::writeUtf8(const Dom& dom) const
{
    XmlNodeTable table;
    appendToTable(dom.root(), table);
    TStdStringStream sink;
    writeTable(table, sink);
    return sink.takeString();
}

void XmlDoc::writeToString(const Dom& dom, String& out) const { out = fromUtf8(std::string_view(writeUtf8(dom))); }

namespace {

std::string tableText(const XmlNodeTable& table, const XmlWriteOptions& options)
{
    TStdStringStream sink;
    table.writeNode(sink, XmlNodeTable::root(), options);
    return sink.takeString();
}

} // namespace

void XmlDoc::writeNode(const DomNode& node, std::ostream& out) const
{
    XmlNodeTable table;
    appendToTable(node, table);
    OstreamSink sink(out);
    table.writeNode(sink, XmlNodeTable::root(), writeOptions(false));
    out.flush();
    checkStream(out);
}

void XmlDoc::writeNodeToString(const DomNode& node, String& out) const
{
    XmlNodeTable table;
    appendToTable(node, table);
    out = fromUtf8(std::string_view(tableText(table, writeOptions(false))));
}

void XmlDoc::writeChildren(const DomNode& node, std::ostream& out) const
{
    XmlNodeTable table;
    if (const DomComposite* composite = node.asComposite())
        for (const auto& child : composite->children())
            appendToTable(*child, table);
    OstreamSink sink(out);
    table.writeNode(sink, XmlNodeTable::root(), writeOptions(false));
    out.flush();
    checkStream(out);
}

void XmlDoc::writeChildrenToString(const DomNode& node, String& out) const
{
    XmlNodeTable table;
    if (const DomComposite* composite = node.asComposite())
        for (const auto& child : composite->children())
            appendToTable(*child, table);
    out = fromUtf8(std::string_view(tableText(table, writeOptions(false))));
}

} // namespace zarn
