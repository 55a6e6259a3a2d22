#include "zarn/markup/XmlDoc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <vector>

#include "zarn/io/Archive.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlOlderReferences.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/Stream.h"
#include "zarn/markup/CharacterEntities.h"

#include "XmlChars.h"
#include "XmlTextReader.h"

namespace zarn {

namespace {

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

// A declaration longer than this is none.
constexpr size_t kMaxDeclaration = 512;

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// A text of plain whitespace alone: layout between tags.
bool isLayout(const XmlNodeTable& table, XmlNodeId id)
{
    String stored;
    table.storedText(id, stored);
    return std::all_of(stored.begin(), stored.end(),
                       [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
}

bool startsWith(std::string_view bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

// The DOM's sink of the text reader: nodes are made in the document's arena
// as the reader meets them, with the texts the node table would give them
// (see appendFromTable): references decoded, attribute values with
// references folded as XML folds them, adjacent CDATA sections joined. Texts
// and attribute values wait in the arena as UTF-8 until they are asked for:
// the arena holds one copy of the whole text, and each node points at its
// part of it, decoded in place (a decoded reference is never longer than
// itself). The reader goes on over the caller's bytes, so that the places of
// faults are counted in the text as it was.
class XmlDocDomSink {
public:
    XmlDocDomSink(DomRoot& root, bool decodeTexts, const char* text, char* copy)
        : arena_(*root.arena()), decodeTexts_(decodeTexts), text_(text), copy_(copy)
    {
        stack_.push_back(Open{&root, {}, false, false, false});
    }

    bool inElement() const noexcept { return stack_.size() > 1; }
    bool topPreservesSpace() const noexcept { return stack_.back().pre; }
    bool topHasChildren() const noexcept { return stack_.back().hasChildren; }
    bool hasTopLevelElement() const noexcept { return topLevelElement_; }
    std::string_view topName() const noexcept { return stack_.back().name; }

    void startElement(std::string_view name)
    {
        Open& top = added();
        if (stack_.size() == 1)
            topLevelElement_ = true;
        element_ = top.node->appendNew<DomElement>(DomElement::SharedName{nameOf(name)});
        elementName_ = name;
        attributeCount_ = 0;
        attributeRoom_ = 0;
    }
    void attribute(std::string_view name, const char* value, const char* valueEnd, bool escaped, char)
    {
        std::string_view bytes;
        if (value != nullptr && value != valueEnd)
            bytes = escaped ? decodedInCopy(value, valueEnd, false) : inCopy(value, valueEnd);
        // Straight into the arena, in a list that doubles as it fills.
        if (attributeCount_ == attributeRoom_) {
            const size_t room = attributeRoom_ == 0 ? 4 : 2 * attributeRoom_;
            DomElement::Utf8Attribute* list = arena_.allocateItems<DomElement::Utf8Attribute>(room);
            for (size_t i = 0; i < attributeCount_; ++i)
                list[i] = attributes_[i];
            attributes_ = list;
            attributeRoom_ = room;
        }
        attributes_[attributeCount_++] =
            DomElement::Utf8Attribute{inCopy(name.data(), name.data() + name.size()), bytes};
    }
    void openElement()
    {
        closeEmptyElement();
        stack_.push_back(Open{element_, elementName_, elementName_ == "pre", false, false});
    }
    void closeEmptyElement()
    {
        if (attributeCount_ != 0)
            element_->setAttributesUtf8InArena(attributes_, attributeCount_, true);
    }
    void closeElement() { stack_.pop_back(); }
    void text(const char* begin, const char* end, bool escaped, bool layout)
    {
        Open& top = added();
        std::string_view bytes;
        if (decodeTexts_ && escaped && (top.pre || !layout)) {
            bytes = decodedInCopy(begin, end, true);
        } else if (layout && (!decodeTexts_ || escaped)) {
            // Layout between markup reads as no text.
            return;
        } else {
            bytes = inCopy(begin, end);
        }
        if (!bytes.empty())
            top.node->appendNew<DomText>()->setTextUtf8InArena(bytes);
    }
    void comment(const char* begin, const char* end)
    {
        Open& top = added();
        top.node->appendNew<DomComment>()->setTextUtf8InArena(inCopy(begin, end));
    }
    void cdata(const char* begin, const char* end)
    {
        const bool join = stack_.back().afterCData;
        Open& top = added();
        top.afterCData = true;
        const std::string_view bytes = inCopy(begin, end);
        // Sections the writer split around "]]>" come back as one.
        DomNode* last = join ? top.node->children().back().get() : nullptr;
        if (last != nullptr && last->asCDATA() != nullptr) {
            DomCDATA* section = last->asCDATA();
            section->setText(section->text() + fromUtf8(bytes));
        } else {
            top.node->appendNew<DomCDATA>()->setTextUtf8InArena(bytes);
        }
    }
    // Processing instructions have no place in the DOM, but they part texts
    // and sections as the table's nodes do.
    void processingInstruction(std::string_view, const char*, const char*) { added(); }

private:
    struct Open {
        DomComposite* node;
        std::string_view name;
        bool pre;
        bool hasChildren;
        bool afterCData; // the last node read into it was a CDATA section
    };

    // The open composite, marked as holding one more node.
    Open& added() noexcept
    {
        Open& top = stack_.back();
        top.hasChildren = true;
        top.afterCData = false;
        return top;
    }
    // The arena's copy of the reader's bytes [begin, end).
    std::string_view inCopy(const char* begin, const char* end) const noexcept
    {
        return std::string_view(copy_ + (begin - text_), size_t(end - begin));
    }
    // The same bytes with their references decoded, in the same place.
    std::string_view decodedInCopy(const char* begin, const char* end, bool keepWhitespace)
    {
        char* at = copy_ + (begin - text_);
        const char* decodedEnd = unescapeInto(begin, size_t(end - begin), false, keepWhitespace, at);
        return std::string_view(at, size_t(decodedEnd - at));
    }
    // A document repeats a few names many times: each is decoded once, and
    // looked up by its length and last byte before its bytes are compared.
    const String* nameOf(std::string_view bytes)
    {
        Name& slot = names_[(bytes.size() * 31 + static_cast<unsigned char>(bytes.back())) % kNameSlots];
        if (!sameBytes(slot.bytes, bytes)) {
            if (!utf8::isValid(bytes))
                throw Exception(String(u"Failed to read token (invalid UTF-8)"));
            slot.text = arena_.shareName(bytes);
            slot.bytes = bytes;
        }
        return slot.text;
    }

    struct Name {
        std::string_view bytes;
        const String* text = nullptr;
    };
    static constexpr size_t kNameSlots = 64;
    DomArena& arena_;
    bool decodeTexts_;
    bool topLevelElement_ = false;
    std::vector<Open> stack_;
    DomElement* element_ = nullptr;
    std::string_view elementName_;
    // The attributes of the start tag being read.
    DomElement::Utf8Attribute* attributes_ = nullptr;
    size_t attributeCount_ = 0;
    size_t attributeRoom_ = 0;
    std::array<Name, kNameSlots> names_;
    const char* text_;
    char* copy_;
};

} // namespace

// ---------------------------------------------------------------------------
// reading

void XmlDoc::appendFromTable(const XmlNodeTable& table, DomComposite& target, XmlNodeId from, bool decodeTexts)
{
    struct Frame {
        XmlNodeId next;
        DomComposite* target;
        bool afterCData; // the node before `next` was a CDATA section
    };
    std::vector<Frame> stack;
    std::vector<XmlNodeId> attributes;
    // A document repeats a few names many times: each is decoded once.
    constexpr size_t kNamesKept = 32;
    std::vector<std::pair<std::string_view, String>> names;
    const auto nameOf = [&table, &names](XmlNodeId id) -> const String& {
        const std::string_view bytes = table.name(id);
        for (const auto& [known, text] : names)
            if (known == bytes)
                return text;
        if (names.size() == kNamesKept)
            names.pop_back();
        names.emplace_back(bytes, table.nameString(id));
        return names.back().second;
    };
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
            DomElement* element = parent->appendNew<DomElement>(nameOf(id));
            // The table keeps the newest attribute first.
            attributes.clear();
            for (XmlNodeId a = table.firstAttribute(id); a != 0; a = table.nextSibling(a))
                attributes.push_back(a);
            element->reserveAttributes(attributes.size());
            for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
                element->setAttribute(nameOf(*it), table.text(*it));
            if (const XmlNodeId first = table.firstChild(id); first != 0)
                stack.push_back(Frame{first, element, false});
            break;
        }
        case XmlNodeKind::Text: {
            // An element holding only layout whitespace reads as empty: no node.
            String text;
            if (decodeTexts)
                table.text(id, text);
            else if (!isLayout(table, id))
                table.storedText(id, text);
            if (!text.empty())
                parent->appendNew<DomText>(std::move(text));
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
                parent->appendNew<DomCDATA>(std::move(text));
            }
            break;
        }
        case XmlNodeKind::Comment:
            parent->appendNew<DomComment>(table.text(id));
            break;
        default:
            // Processing instructions have no place in the DOM.
            break;
        }
    }
}

XmlParseResult XmlDoc::parseInto(Dom& dom, std::string_view utf8, bool charsChecked)
{
    XmlParseResult result = parseOnce(dom, utf8, charsChecked);
    if (result)
        return result;
    // Files from older versions hold HTML entity names and surrogate halves
    // as references, which the parser refuses wherever they change the tree:
    // such a text fails, and reads again with them made numeric.
    std::string upgraded;
    if (!rewriteOlderReferences(utf8, upgraded))
        return result;
    return parseOnce(dom, upgraded, false);
}

XmlParseResult XmlDoc::parseOnce(Dom& dom, std::string_view utf8, bool charsChecked)
{
    // Built aside in an arena of its own, so a failure leaves the document as
    // it was and the old content's memory goes with it.
    std::unique_ptr<DomRoot> fresh = DomRoot::makeInNewArena();
    XmlParseResult result;
    try {
        char* copy = fresh->arena()->allocateBytes(utf8.size());
        if (copy != nullptr)
            std::memcpy(copy, utf8.data(), utf8.size());
        XmlDocDomSink sink(*fresh, entityHandling_, utf8.data(), copy);
        result = XmlTextReader<XmlDocDomSink>(sink, utf8.data(), utf8.size(), XmlReaderDialect::Dom, charsChecked)
                     .run();
    } catch (const Exception& e) {
        return XmlParseResult::failure(e.message());
    }
    if (!result)
        return result;
    dom.replaceRoot(std::move(fresh));
    return result;
}

XmlParseResult XmlDoc::read(Dom& dom, std::string_view bytes)
{
    std::string converted;
    std::string_view utf8 = bytes;
    bool charsChecked = false;
    auto decodeAs = [&](int codePage, std::string_view from) {
        charsChecked = false;
        codePage_ = codePage;
        converted = toUtf8(decodeText(std::string(from), codePage));
        utf8 = converted;
    };
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}) || startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        return XmlParseResult::failure(translate(u"Unsupported character encoding"));
    } else if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        // The parser skips the mark.
        codePage_ = 65001;
    } else if (startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF})) {
        decodeAs(static_cast<unsigned char>(bytes[0]) == 0xFF ? 1200 : 1201, bytes.substr(2));
    } else {
        XmlDeclaration declaration;
        declaration.codePage = 0;
        std::istringstream head(std::string(bytes.substr(0, kMaxDeclaration)));
        const bool declared = readDeclaration(declaration, head) && declaration.codePage != 0;
        if (xmlchars::detectDocumentCodePage(bytes, charsChecked) == kCodePageLatin1)
            // Declared so, or no UTF-8 whatever the declaration says (edited
            // by hand in such an editor).
            decodeAs(28591, bytes);
        else if (!declared && codePage_ != 65001)
            decodeAs(codePage_, bytes);
        else
            codePage_ = 65001;
    }
    XmlParseResult result = parseInto(dom, utf8, charsChecked);
    if (!result && throwOnParseError_)
        throw DomXmlException(result.line, result.column);
    return result;
}

XmlParseResult XmlDoc::read(Dom& dom, std::istream& in)
{
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw Exception(translate(u"Failed to read XML text"));
    return read(dom, std::string_view(bytes));
}

XmlParseResult XmlDoc::readText(Dom& dom, const String& text) { return parseInto(dom, toUtf8(text), false); }

bool XmlDoc::readDeclaration(XmlDeclaration& declaration, std::istream& in) const
{
    const std::istream::pos_type start = in.tellg();
    auto none = [&] {
        in.clear();
        in.seekg(start);
        return false;
    };
    std::string text;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        text.push_back(static_cast<char>(c));
        if (text.size() <= 5 && text != std::string_view("<?xml").substr(0, text.size()))
            return none();
        if (text.size() == 6 && !xmlchars::isXmlSpace(text[5]))
            return none(); // "<?xml-stylesheet" and the like
        if (text.size() > 6 && text.ends_with("?>"))
            break;
        if (text.size() >= kMaxDeclaration)
            return none();
    }
    if (text.size() < 7 || !text.ends_with("?>"))
        return none();

    // Pseudo-attributes: name = "value" or 'value'; parsing stops at the first
    // thing that is none.
    std::string_view rest = std::string_view(text).substr(5, text.size() - 7);
    auto skipSpace = [&] {
        while (!rest.empty() && xmlchars::isXmlSpace(rest.front()))
            rest.remove_prefix(1);
    };
    for (;;) {
        skipSpace();
        size_t n = 0;
        while (n < rest.size() && !xmlchars::isXmlSpace(rest[n]) && rest[n] != '=')
            ++n;
        if (n == 0)
            break;
        const std::string_view name = rest.substr(0, n);
        rest.remove_prefix(n);
        skipSpace();
        if (rest.empty() || rest.front() != '=')
            break;
        rest.remove_prefix(1);
        skipSpace();
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\''))
            break;
        const char quote = rest.front();
        const size_t close = rest.find(quote, 1);
        if (close == std::string_view::npos)
            break;
        const std::string_view value = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (name == "version") {
            declaration.version = std::string(value);
        } else if (name == "encoding") {
            if (equalsIgnoringCase(value, "UTF-8"))
                declaration.codePage = 65001;
            else
                for (const std::string_view latin : {"ISO-8859-1", "ISO8859-1", "latin1", "windows-1252", "cp1252"})
                    if (equalsIgnoringCase(value, latin))
                        declaration.codePage = 28591;
        } else if (name == "standalone") {
            declaration.standalone = value == "yes";
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// writing

namespace {

// The character Windows-1252 has for each byte from 0x80 on.
const std::array<char16_t, 128>& windows1252High()
{
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        std::string bytes(128, '\0');
        for (size_t i = 0; i < 128; ++i)
            bytes[i] = static_cast<char>(0x80 + i);
        const String text = decodeText(bytes, kCodePageLatin1);
        for (size_t i = 0; i < 128 && i < text.size(); ++i)
            t[i] = text[i];
        return t;
    }();
    return table;
}

// The Windows-1252 byte of a character, or -1.
int windows1252Byte(uint32_t cp) noexcept
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    const auto& high = windows1252High();
    for (size_t i = 0; i < high.size(); ++i)
        if (high[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

// The bytes every text and attribute value writes as they are: printable
// ASCII but the markup characters, quotes and the blank (which the rules
// for spaces may turn into a reference).
struct PlainByteTable {
    bool is[256];
    constexpr PlainByteTable() : is{}
    {
        for (int c = 0x21; c < 0x7F; ++c)
            is[c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    }
};
inline constexpr PlainByteTable kPlainByte;

// Output that grows without filling: the writer puts most of its bytes one
// or a few at a time.
class OutputBuffer {
public:
    size_t size() const noexcept { return size_; }
    // Room for n more bytes; commit what was written there.
    char* room(size_t n)
    {
        if (capacity_ - size_ < n)
            grow(n);
        return data_.get() + size_;
    }
    void commit(char* end) noexcept { size_ = static_cast<size_t>(end - data_.get()); }
    void put(char c) { *room(1) = c, ++size_; }
    void put(std::string_view text)
    {
        std::memcpy(room(text.size()), text.data(), text.size());
        size_ += text.size();
    }
    void fill(size_t n, char c)
    {
        std::memset(room(n), c, n);
        size_ += n;
    }
    // Bytes already written, again.
    void repeat(size_t at, size_t n)
    {
        char* to = room(n);
        std::memcpy(to, data_.get() + at, n);
        size_ += n;
    }
    std::string_view view(size_t at, size_t n) const noexcept { return std::string_view(data_.get() + at, n); }
    std::string take() const { return std::string(data_.get(), size_); }
    // Hands the bytes to the stream and starts over in the same memory.
    void drainTo(std::ostream& out)
    {
        out.write(data_.get(), static_cast<std::streamsize>(size_));
        checkStream(out);
        size_ = 0;
    }

private:
    void grow(size_t n)
    {
        const size_t capacity = std::max(capacity_ * 2, size_ + n + 4096);
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0)
            std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The DOM's own writer: the layout and escaping of XmlNodeTable's writer,
// straight from the tree into UTF-8.
class DomTextWriter {
public:
    struct Options {
        bool pretty = false;
        char indentChar = '\t';
        int indentCount = 1;
        bool escapeTexts = true;
        // Characters Windows-1252 lacks become references in values.
        bool windows1252 = false;
        // Every character past ASCII becomes a reference in values.
        bool asciiOnly = false;
    };

    explicit DomTextWriter(const Options& options) : options_(options) {}
    std::string take() const { return out_.take(); }
    // Output goes to the stream in pieces as it is made, so that a large
    // document is never held whole a second time.
    void setSink(std::ostream* sink) noexcept { sink_ = sink; }
    void finish()
    {
        if (sink_ != nullptr)
            out_.drainTo(*sink_);
    }

    void declaration(const char* encoding, bool newline)
    {
        out_.put("<?xml version=\"1.0\" encoding=\"");
        out_.put(encoding);
        out_.put("\" standalone=\"yes\" ?>");
        if (newline)
            out_.put('\n');
    }
    // The top-level nodes of a composite; compact when one is a text.
    void children(const DomComposite& composite, int depth)
    {
        siblings(composite, depth, hasTextChild(composite));
    }
    static bool hasTextChild(const DomComposite& composite) noexcept
    {
        for (const auto& child : composite.children())
            if (child->kind() == DomNodeKind::Text)
                return true;
        return false;
    }
    void node(const DomNode& node, int depth, bool compact);

private:
    using Position = DomComposite::Children::const_iterator;
    struct Frame {
        const DomElement* element;
        Position next;
        // Where the name stands in names_, checked and encoded once.
        size_t nameAt;
        size_t nameLength;
        int depth;
        bool compact;
        bool inner;
    };

    // Comments are never written: the writer steps over them.
    static Position skipComments(Position it, Position end) noexcept
    {
        while (it != end && (*it)->kind() == DomNodeKind::Comment)
            ++it;
        return it;
    }
    void indent(int depth, bool compact)
    {
        if (!options_.pretty || compact || options_.indentCount <= 0 || depth <= 0)
            return;
        out_.fill(size_t(depth) * size_t(options_.indentCount), options_.indentChar);
    }
    void newline(bool compact)
    {
        if (options_.pretty && !compact)
            out_.put('\n');
    }
    // Returns where the name starts in the output. Names read or written by
    // an archive are one string per document, checked and encoded once
    // here: the tree stays as it is while it is written, so a string's
    // place stands for its text.
    size_t putName(const String& name)
    {
        KnownName& known = knownNames_[(reinterpret_cast<uintptr_t>(&name) / alignof(String)) % kKnownNames];
        if (known.name == &name) {
            const size_t start = out_.size();
            out_.put(std::string_view(knownBytes_).substr(known.at, known.length));
            return start;
        }
        const size_t start = encodeName(name);
        const size_t length = out_.size() - start;
        if (knownBytes_.size() + length <= kKnownBytes) {
            known = KnownName{&name, knownBytes_.size(), length};
            knownBytes_.append(out_.view(start, length));
        }
        return start;
    }
    void putNameUtf8(std::string_view name)
    {
        const char* end = name.data() + name.size();
        if (name.empty() || xmlchars::scanXmlNameInline(name.data(), end) != end)
            escapeFailed();
        (void)narrow_cast<uint16_t>(name.size());
        out_.put(name);
    }
    size_t encodeName(const String& name)
    {
        const size_t start = out_.size();
        char* w = out_.room(name.size());
        bool ascii = true;
        for (const char16_t c : name) {
            if (c >= 0x80) {
                ascii = false;
                break;
            }
            *w++ = static_cast<char>(c);
        }
        if (!ascii) {
            scratch_.clear();
            if (utf8::appendUtf8(scratch_, name) != 0)
                escapeFailed();
            w = out_.room(scratch_.size());
            std::memcpy(w, scratch_.data(), scratch_.size());
            w += scratch_.size();
        }
        out_.commit(w);
        if (!XmlNodeTable::isXmlName(out_.view(start, out_.size() - start)))
            escapeFailed();
        (void)narrow_cast<uint16_t>(out_.size() - start);
        return start;
    }
    void putEndTag(std::string_view name)
    {
        char* w = out_.room(name.size() + 3);
        *w++ = '<';
        *w++ = '/';
        std::memcpy(w, name.data(), name.size());
        w += name.size();
        *w++ = '>';
        out_.commit(w);
    }
    // Between nodes only: no position into the output is held then.
    void drainIfFull()
    {
        if (sink_ != nullptr && out_.size() >= kDrainAt)
            out_.drainTo(*sink_);
    }
    // Escapes and encodes in one pass: the node table's rules for each ASCII
    // character, UTF-8 (or a reference, for Windows-1252) for the others.
    void putEscaped(const String& text, bool attribute, bool keepWhitespace)
    {
        const char16_t* p = text.data();
        const size_t n = text.size();
        // At most 10 bytes a unit: "&#x10FFFF;" stands for two.
        char* w = out_.room(n * 10);
        for (size_t i = 0; i < n;) {
            const char16_t c = p[i];
            if (c < 0x80) {
                if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                    escapeFailed();
                const char* ref = XmlNodeTable::referenceFor(static_cast<char>(c), attribute, keepWhitespace,
                                                             i == 0 || i + 1 == n, i > 0 && p[i - 1] == u' ');
                if (ref == nullptr) {
                    *w++ = static_cast<char>(c);
                } else {
                    while (*ref != 0)
                        *w++ = *ref++;
                }
                ++i;
                continue;
            }
            char32_t cp = c;
            size_t units = 1;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00);
                units = 2;
            } else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
                escapeFailed();
            }
            if (options_.asciiOnly || (options_.windows1252 && windows1252Byte(cp) < 0)) {
                w += std::snprintf(w, 11, "&#x%X;", static_cast<unsigned>(cp));
            } else if (cp < 0x800) {
                *w++ = static_cast<char>(0xC0 | (cp >> 6));
                *w++ = static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                *w++ = static_cast<char>(0xE0 | (cp >> 12));
                *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *w++ = static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                *w++ = static_cast<char>(0xF0 | (cp >> 18));
                *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *w++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
            i += units;
        }
        out_.commit(w);
    }

    // The same for UTF-8 bytes (a text still held as read or as written by
    // an archive).
    void putEscapedUtf8(std::string_view text, bool attribute, bool keepWhitespace)
    {
        const char* p = text.data();
        const size_t n = text.size();
        char* w = out_.room(n * 10);
        for (size_t i = 0; i < n;) {
            const auto c = static_cast<unsigned char>(p[i]);
            // Most bytes stay as they are.
            if (kPlainByte.is[c]) {
                *w++ = static_cast<char>(c);
                ++i;
                continue;
            }
            if (c < 0x80) {
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    escapeFailed();
                const char* ref = XmlNodeTable::referenceFor(static_cast<char>(c), attribute, keepWhitespace,
                                                             i == 0 || i + 1 == n, i > 0 && p[i - 1] == ' ');
                if (ref == nullptr) {
                    *w++ = static_cast<char>(c);
                } else {
                    while (*ref != 0)
                        *w++ = *ref++;
                }
                ++i;
                continue;
            }
            const utf8::Decoded d = utf8::decode(p + i, p + n);
            if (d.status != utf8::Status::Ok || d.codePoint == 0xFFFE || d.codePoint == 0xFFFF)
                escapeFailed();
            if (options_.asciiOnly || (options_.windows1252 && windows1252Byte(d.codePoint) < 0)) {
                w += std::snprintf(w, 11, "&#x%X;", static_cast<unsigned>(d.codePoint));
            } else {
                std::memcpy(w, p + i, d.length);
                w += d.length;
            }
            i += d.length;
        }
        out_.commit(w);
    }

    void putText(const DomText& text)
    {
        if (std::string_view bytes; text.textUtf8InArena(bytes)) {
            if (text.isRaw() || !options_.escapeTexts)
                out_.put(bytes);
            else
                putEscapedUtf8(bytes, false, !text.protectSpaces());
            return;
        }
        if (text.isRaw() || !options_.escapeTexts) {
            // Markup of its own: as it stands.
            out_.put(toUtf8(text.text()));
            return;
        }
        putEscaped(text.text(), false, !text.protectSpaces());
    }
    // Comments are not written, so texts that only a comment parts read back
    // as one text: write them as that one, or a second write would differ
    // (each text's edge spaces are written as references).
    Position putTextRun(const DomText& first, Position next, Position end)
    {
        const auto joins = [&first, this](const DomNode& n) {
            const DomText* t = n.asText();
            return t != nullptr && options_.escapeTexts && !first.isRaw() && !t->isRaw() &&
                   t->protectSpaces() == first.protectSpaces();
        };
        Position after = skipComments(next, end);
        if (after == end || !joins(**after)) {
            putText(first);
            return next;
        }
        String joined = first.text();
        while (after != end && joins(**after)) {
            joined += (*after)->asText()->text();
            next = std::next(after);
            after = skipComments(next, end);
        }
        putEscaped(joined, false, !first.protectSpaces());
        return next;
    }
    // Sections that meet (comments are not written) read back as one: they
    // are written as that one, or a second write would differ.
    Position putCDataRun(const DomCDATA& first, Position next, Position end, int depth, bool compact)
    {
        indent(depth, compact);
        Position after = skipComments(next, end);
        if (after == end || (*after)->kind() != DomNodeKind::CDATA) {
            putCData(first.text());
        } else {
            String joined = first.text();
            while (after != end && (*after)->kind() == DomNodeKind::CDATA) {
                joined += (*after)->asCDATA()->text();
                next = std::next(after);
                after = skipComments(next, end);
            }
            putCData(joined);
        }
        newline(compact);
        return next;
    }
    // The children of a document node, in order.
    void siblings(const DomComposite& composite, int depth, bool compact)
    {
        const auto end = composite.children().end();
        for (auto it = composite.children().begin(); it != end;) {
            const DomNode& child = **it;
            ++it;
            if (child.kind() == DomNodeKind::CDATA)
                it = putCDataRun(*child.asCDATA(), it, end, depth, compact);
            else
                node(child, depth, compact);
        }
    }
    void putCData(const String& text)
    {
        scratch_.clear();
        if (utf8::appendUtf8(scratch_, text) != 0 || !XmlNodeTable::isXmlText(scratch_))
            escapeFailed();
        std::string section = "<![CDATA[";
        XmlNodeTable::appendCDataSplit(scratch_, section);
        section += "]]>";
        out_.put(section);
    }
    void openElement(const DomElement& element, int depth, bool compact);

    [[noreturn]] static void escapeFailed() { throw Exception(String(u"Failed to escape string")); }

    static constexpr size_t kDrainAt = 256 * 1024;
    static constexpr size_t kKnownNames = 64;
    static constexpr size_t kKnownBytes = 16 * 1024;

    struct KnownName {
        const String* name = nullptr;
        size_t at = 0;
        size_t length = 0;
    };
    std::array<KnownName, kKnownNames> knownNames_{};
    std::string knownBytes_;

    const Options& options_;
    OutputBuffer out_;
    std::ostream* sink_ = nullptr;
    std::string scratch_;
    // The encoded names of the open elements, for their end tags.
    std::string names_;
    std::vector<Frame> stack_;
};

void DomTextWriter::openElement(const DomElement& element, int depth, bool compact)
{
    indent(depth, compact);
    out_.put('<');
    const size_t nameAt = putName(element.name());
    const size_t nameLength = out_.size() - nameAt;
    const DomElement::Utf8Attribute* held = nullptr;
    size_t heldCount = 0;
    if (element.attributesUtf8InArena(held, heldCount)) {
        // As read or set, without converting them.
        for (size_t i = 0; i < heldCount; ++i) {
            out_.put(' ');
            putNameUtf8(held[i].name);
            out_.put("=\"");
            putEscapedUtf8(held[i].value, true, false);
            out_.put('"');
        }
    } else {
        for (const auto& [name, value] : element.attributes()) {
            out_.put(' ');
            putName(name);
            out_.put("=\"");
            putEscaped(value, true, false);
            out_.put('"');
        }
    }
    const auto end = element.children().end();
    const Position first = skipComments(element.children().begin(), end);
    if (first == end) {
        out_.put("/>");
        newline(compact);
        return;
    }
    if ((*first)->kind() == DomNodeKind::Text && skipComments(std::next(first), end) == end) {
        out_.put('>');
        putText(*(*first)->asText());
        out_.put("</");
        out_.repeat(nameAt, nameLength);
        out_.put('>');
        newline(compact);
        return;
    }
    const size_t namesAt = names_.size();
    names_.append(out_.view(nameAt, nameLength));
    out_.put('>');
    // Layout whitespace beside a text would become part of it: mixed content
    // is written without any.
    const bool inner = compact || hasTextChild(element);
    newline(inner);
    stack_.push_back(Frame{&element, first, namesAt, nameLength, depth, compact, inner});
}

void DomTextWriter::node(const DomNode& start, int depth, bool compact)
{
    auto one = [this](const DomNode& n, int d, bool c) {
        switch (n.kind()) {
        case DomNodeKind::Element:
            openElement(*n.asElement(), d, c);
            break;
        case DomNodeKind::Text:
            putText(*n.asText());
            break;
        case DomNodeKind::CDATA:
            indent(d, c);
            putCData(n.asCDATA()->text());
            newline(c);
            break;
        case DomNodeKind::Root:
            // A document node stands for its children.
            siblings(*n.asComposite(), d, c);
            break;
        case DomNodeKind::Comment:
            break;
        }
    };
    const size_t base = stack_.size();
    one(start, depth, compact);
    while (stack_.size() > base) {
        Frame& f = stack_.back();
        const auto end = f.element->children().end();
        f.next = skipComments(f.next, end);
        if (f.next == end) {
            const Frame done = f;
            stack_.pop_back();
            indent(done.depth, done.inner);
            putEndTag(std::string_view(names_).substr(done.nameAt, done.nameLength));
            names_.resize(done.nameAt);
            newline(done.compact);
            drainIfFull();
            continue;
        }
        const DomNode& child = **f.next;
        ++f.next;
        if (child.kind() == DomNodeKind::Text)
            f.next = putTextRun(*child.asText(), f.next, end);
        else if (child.kind() == DomNodeKind::CDATA)
            f.next = putCDataRun(*child.asCDATA(), f.next, end, f.depth + 1, f.inner);
        else
            one(child, f.depth + 1, f.inner);
        drainIfFull();
    }
}

const char* encodingName(int codePage) noexcept
{
    switch (codePage) {
    case 1200:
    case 1201: return "UTF-16";
    case 12000:
    case 12001: return "UCS-4";
    case 28591: return "ISO-8859-1";
    case 65001: return "UTF-8";
    default: return "";
    }
}

} // namespace

std::string XmlDoc::writeText(const DomNode& node, bool declaration, bool childrenOnly, int codePage,
                              std::ostream* sink) const
{
    DomTextWriter::Options options;
    options.pretty = pretty_;
    options.indentChar = indentWithTabs_ ? '\t' : ' ';
    options.indentCount = indentWithTabs_ ? 1 : std::max(indentStep_, 0);
    options.escapeTexts = entityHandling_;
    options.windows1252 = codePage == 28591;
    options.asciiOnly = asciiOnly_;
    const int depth = indentStep_ > 0 ? currentIndent_ / indentStep_ : 0;
    DomTextWriter writer(options);
    writer.setSink(sink);
    const DomComposite* composite = node.asComposite();
    if (declaration) {
        const bool compact = composite != nullptr && DomTextWriter::hasTextChild(*composite);
        writer.declaration(encodingName(codePage), pretty_ && !compact);
    }
    if (childrenOnly) {
        if (composite != nullptr)
            for (const auto& child : composite->children())
                writer.node(*child, depth, false);
    } else if (composite != nullptr && node.kind() == DomNodeKind::Root) {
        writer.children(*composite, depth);
    } else {
        writer.node(node, depth, false);
    }
    if (sink == nullptr)
        return writer.take();
    writer.finish();
    return {};
}

std::string XmlDoc::encodeBytes(std::string&& utf8) const
{
    switch (codePage_) {
    case 65001:
        return std::move(utf8);
    case 1200:
    case 1201: {
        // With its mark: UTF-16 without one is no XML a reader can detect.
        const String text = fromUtf8(std::string_view(utf8));
        std::string bytes;
        bytes.reserve(2 * text.size() + 2);
        const bool little = codePage_ == 1200;
        auto unit = [&](char16_t c) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            bytes += little ? lo : hi;
            bytes += little ? hi : lo;
        };
        unit(0xFEFF);
        for (const char16_t c : text)
            unit(c);
        return bytes;
    }
    case 28591: {
        std::string bytes;
        bytes.reserve(utf8.size());
        size_t i = 0;
        while (i < utf8.size()) {
            const utf8::Decoded d = utf8::decode(utf8.data() + i, utf8.data() + utf8.size());
            const int b = windows1252Byte(d.codePoint);
            if (d.status != utf8::Status::Ok || b < 0)
                throw Exception(String(u"Failed to escape string"));
            bytes += static_cast<char>(b);
            i += d.length;
        }
        return bytes;
    }
    default: {
        std::vector<uint8_t> bytes;
        EncodeString(fromUtf8(std::string_view(utf8)), bytes, static_cast<unsigned>(codePage_));
        return std::string(bytes.begin(), bytes.end());
    }
    }
}

void XmlDoc::putBytes(const std::string& bytes, std::ostream& out) const
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    checkStream(out);
}

void XmlDoc::write(const Dom& dom, std::ostream& out) const
{
    if (codePage_ != 65001) {
        putBytes(writeBytes(dom), out);
        return;
    }
    // UTF-8 needs no second pass: straight to the stream.
    writeText(dom.root(), writeDeclaration_, false, codePage_, &out);
    out.flush();
    checkStream(out);
}

std::string XmlDoc::writeBytes(const Dom& dom) const
{
    return encodeBytes(writeText(dom.root(), writeDeclaration_, false, codePage_));
}

std::string XmlDoc::writeUtf8(const Dom& dom) const { return writeText(dom.root(), writeDeclaration_, false, 65001); }

void XmlDoc::writeToString(const Dom& dom, String& out) const
{
    out = fromUtf8(std::string_view(writeText(dom.root(), writeDeclaration_, false, codePage_)));
}

void XmlDoc::writeNode(const DomNode& node, std::ostream& out) const
{
    putBytes(encodeBytes(writeText(node, false, false, codePage_)), out);
}

void XmlDoc::writeNodeToString(const DomNode& node, String& out) const
{
    out = fromUtf8(std::string_view(writeText(node, false, false, codePage_)));
}

void XmlDoc::writeChildren(const DomNode& node, std::ostream& out) const
{
    putBytes(encodeBytes(writeText(node, false, true, codePage_)), out);
}

void XmlDoc::writeChildrenToString(const DomNode& node, String& out) const
{
    out = fromUtf8(std::string_view(writeText(node, false, true, codePage_)));
}

// ---------------------------------------------------------------------------
// the pieces

void XmlDoc::escape(const String& text, String& out, bool attributeMode, bool spaceMode)
{
    std::string utf8;
    if (utf8::appendUtf8(utf8, text) != 0 || !XmlNodeTable::isXmlText(utf8))
        throw Exception(String(u"Failed to escape string"));
    std::string escaped;
    XmlNodeTable::appendEscaped(utf8, attributeMode, !spaceMode, escaped);
    out = fromUtf8(std::string_view(escaped));
}

String XmlDoc::escapeText(const String& text)
{
    String out;
    escape(text, out, false, true);
    return out;
}

String XmlDoc::cdataText(const String& text)
{
    std::string out = "<![CDATA[";
    XmlNodeTable::appendCDataSplit(toUtf8(text), out);
    out += "]]>";
    return fromUtf8(std::string_view(out));
}

String XmlDoc::normaliseText(const String& text)
{
    // The names older files hold beside HTML's.
    static constexpr std::pair<std::u16string_view, char16_t> kOlder[] = {
        {u"&cr;", u'\r'}, {u"&lf;", u'\n'}, {u"&tab;", u'\t'}};
    const String decoded = unescapeEntities(text);
    if (decoded.find(u'&') == String::npos)
        return decoded;
    String out;
    out.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size();) {
        bool replaced = false;
        if (decoded[i] == u'&') {
            for (const auto& [name, c] : kOlder) {
                if (std::u16string_view(decoded).substr(i, name.size()) == name) {
                    out += c;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += decoded[i++];
    }
    return out;
}

void XmlDoc::writeEncoded(const String& text, std::ostream& out) const
{
    putBytes(encodeBytes(toUtf8(text)), out);
}

void XmlDoc::writeIndent(std::ostream& out) const
{
    if (currentIndent_ <= 0)
        return;
    const size_t n = indentWithTabs_ ? size_t(indentStep_ > 0 ? currentIndent_ / indentStep_ : 0) : size_t(currentIndent_);
    const std::string text(n, indentWithTabs_ ? '\t' : ' ');
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    checkStream(out);
}

// ---------------------------------------------------------------------------
// the node table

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

String widenBytes(std::string_view bytes)
{
    String out;
    out.reserve(bytes.size());
    const auto& high = windows1252High();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out += u < 0x80 ? char16_t(u) : high[u - 0x80];
    }
    return out;
}

} // namespace zarn
