#include "zarn/markup/XmlNodeTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_set>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/Archive.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"

namespace zarn {

namespace {

[[noreturn]] void throwMessage(const char16_t* text) { throw Exception(String(text)); }
[[noreturn]] void escapeFailed() { throwMessage(u"Failed to escape string"); }

inline bool isXmlSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Character classes for names: 1 may start a name, 2 may only continue one.
struct NameTable {
    uint8_t cls[256];
    constexpr NameTable() : cls{}
    {
        for (int c = 'A'; c <= 'Z'; ++c)
            cls[c] = 1;
        for (int c = 'a'; c <= 'z'; ++c)
            cls[c] = 1;
        cls[int('_')] = 1;
        cls[int(':')] = 1;
        for (int c = '0'; c <= '9'; ++c)
            cls[c] = 2;
        cls[int('-')] = 2;
        cls[int('.')] = 2;
        for (int c = 0x80; c < 0x100; ++c)
            cls[c] = 1;
    }
};
constexpr NameTable kNames;

inline bool isNameChar(char c) noexcept { return kNames.cls[static_cast<uint8_t>(c)] != 0; }

inline void appendUtf8(uint32_t cp, std::string& out) { utf8::appendCodePoint(out, cp); }

// Strict UTF-16 to UTF-8; false for an unpaired surrogate.
bool utf16ToUtf8(const String& text, std::string& out)
{
    out.clear();
    return utf8::appendUtf8(out, text) == 0;
}

// Strict UTF-8 to UTF-16, appended to out.
void utf8ToString(const char* data, size_t n, String& out)
{
    const size_t start = out.size();
    if (utf8::appendUtf16(out, std::string_view(data, n), utf8::OnInvalid::Stop) != n) {
        out.resize(start);
        throwMessage(u"Failed to read token (invalid UTF-8)");
    }
}

bool equalsIgnoringCase(const char* p, size_t n, const char* lower)
{
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (lower[i] == 0 || c != lower[i])
            return false;
    }
    return lower[n] == 0;
}

// Turns one reference back into its character. Named references are the XML
// five plus those that older files hold: nbsp (a space), cr, lf and tab, in
// any case; numeric ones must name a character XML can carry.
class XmlEntityDecoder {
public:
    // Reads the reference starting at p (on '&'); on success sets cp and
    // returns the position after ';', else nullptr.
    static const char* decode(const char* p, const char* end, uint32_t& cp) noexcept;
};

const char* XmlEntityDecoder::decode(const char* p, const char* end, uint32_t& cp) noexcept
{
    const char* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        uint32_t value = 0;
        int digits = 0;
        if (q < end && (*q == 'x' || *q == 'X')) {
            ++q;
            for (; q < end && *q != ';'; ++q, ++digits) {
                const char c = *q;
                uint32_t d;
                if (c >= '0' && c <= '9')
                    d = uint32_t(c - '0');
                else if (c >= 'a' && c <= 'f')
                    d = uint32_t(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F')
                    d = uint32_t(c - 'A' + 10);
                else
                    return nullptr;
                if (value > 0x10FFFF)
                    return nullptr;
                value = value * 16 + d;
            }
        } else {
            for (; q < end && *q != ';'; ++q, ++digits) {
                if (*q < '0' || *q > '9' || value > 0x10FFFF)
                    return nullptr;
                value = value * 10 + uint32_t(*q - '0');
            }
        }
        if (q == end || digits == 0 || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return nullptr;
        cp = value;
        return q + 1;
    }
    const char* nameStart = q;
    while (q < end && q - nameStart <= 5 && *q != ';')
        ++q;
    if (q == end || *q != ';')
        return nullptr;
    const size_t n = size_t(q - nameStart);
    static constexpr struct {
        const char* name;
        uint32_t cp;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'},  {"gt", '>'}, {"apos", '\''}, {"quot", '"'},
                  {"nbsp", ' '}, {"cr", '\r'}, {"lf", '\n'}, {"tab", '\t'}};
    for (const auto& entry : kNamed) {
        if (equalsIgnoringCase(nameStart, n, entry.name)) {
            cp = entry.cp;
            return q + 1;
        }
    }
    return nullptr;
}

constexpr std::string_view kCDataSplit = "]]><![CDATA[";

// The one decoder of stored bytes: references are decoded unless raw; unless
// whitespace is kept, whitespace as written is dropped at both ends and an
// inner run of it becomes one space. What a reference stands for is never
// folded, so "&#x20;" and "&#xA;" keep blanks and line breaks.
void unescapeRun(const char* p, size_t n, bool raw, bool keepWs, std::string& out)
{
    const char* end = p + n;
    bool started = false;
    bool pendingSpace = false;
    while (p < end) {
        const char c = *p;
        if (!keepWs && isXmlSpace(c)) {
            pendingSpace = started;
            ++p;
            continue;
        }
        if (pendingSpace) {
            out.push_back(' ');
            pendingSpace = false;
        }
        started = true;
        if (raw || c != '&') {
            // Copy the run up to the next reference or whitespace.
            const char* q = p + 1;
            while (q < end && (raw || *q != '&') && (keepWs || !isXmlSpace(*q)))
                ++q;
            out.append(p, size_t(q - p));
            p = q;
            continue;
        }
        uint32_t cp = 0;
        const char* after = XmlEntityDecoder::decode(p, end, cp);
        if (!after)
            throwMessage(u"Failed to unescape token");
        appendUtf8(cp, out);
        p = after;
    }
}

// A node's stored value. A text reads exactly as written, references
// decoded: settings keep their line breaks and blank runs whatever wrote
// them. Only a text of plain whitespace alone is layout between tags and
// reads as empty unless whitespace is preserved. Attribute values keep the
// normalisation XML readers give them unless whitespace is preserved.
void unescapeInto(const char* p, size_t n, XmlNodeKind kind, bool preserveWhitespace, std::string& out)
{
    const char* end = p + n;
    if (kind == XmlNodeKind::CData) {
        // Undo the splitting of "]]>" across sections.
        std::string_view rest(p, n);
        for (;;) {
            const size_t at = rest.find(kCDataSplit);
            if (at == std::string_view::npos) {
                out.append(rest);
                return;
            }
            out.append(rest.substr(0, at));
            rest.remove_prefix(at + kCDataSplit.size());
        }
    }
    if (kind == XmlNodeKind::Comment) {
        out.append(p, n);
        return;
    }
    if (kind == XmlNodeKind::Text && !preserveWhitespace && std::all_of(p, end, isXmlSpace))
        return;
    unescapeRun(p, n, false, preserveWhitespace || kind == XmlNodeKind::Text, out);
}

// Checks that bytes are UTF-8 holding only characters XML can carry.
// Returns the offset of the first fault, or n.
size_t findInvalidXmlChar(const char* data, size_t n) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* begin = p;
    const auto* end = p + n;
    while (p < end) {
        // Eight plain ASCII bytes at a time.
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            const uint64_t high = w & 0x8080808080808080ull;
            const uint64_t low = (w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull;
            if (high | low)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return size_t(p - begin);
            ++p;
            continue;
        }
        const utf8::Decoded d = utf8::decode(p, end);
        if (d.status != utf8::Status::Ok || d.codePoint == 0xFFFE || d.codePoint == 0xFFFF)
            return size_t(p - begin);
        p += d.length;
    }
    return n;
}

bool isValidName(std::string_view name) noexcept
{
    if (name.empty() || kNames.cls[static_cast<uint8_t>(name[0])] != 1)
        return false;
    for (char c : name)
        if (!isNameChar(c))
            return false;
    return findInvalidXmlChar(name.data(), name.size()) == name.size();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and storage

XmlNodeTable::XmlNodeTable() { clear(); }
XmlNodeTable::~XmlNodeTable() = default;
XmlNodeTable::XmlNodeTable(XmlNodeTable&&) noexcept = default;
XmlNodeTable& XmlNodeTable::operator=(XmlNodeTable&&) noexcept = default;

void XmlNodeTable::reset()
{
    // Keep the first node block, so that a table parsing many documents
    // allocates nothing for their first nodes; the pool goes (a document may
    // have made it large).
    if (nodeBlocks_.size() > 1)
        nodeBlocks_.resize(1);
    nodeCount_ = 0;
    nodeCapacity_ = nodeBlocks_.empty() ? 0 : firstNodeBlockSize_;
    poolAllocations_.clear();
    poolBlocks_.clear();
    poolRunEnd_.clear();
    poolUsed_ = 0;
    poolEnd_ = 0;
    poolNextRun_ = kFirstPoolBlockSize;
    attributeIndexes_.clear();
    scratch_.clear();
    scratch_.shrink_to_fit();
    const bool mark = markNewNodes_;
    markNewNodes_ = false;
    newNode(XmlNodeKind::Document);
    markNewNodes_ = mark;
}

XmlNodeId XmlNodeTable::newNode(XmlNodeKind kind)
{
    if (nodeCount_ == size_t(std::numeric_limits<uint32_t>::max()))
        throw narrow_cast_error("XmlNodeTable: node ids exhausted");
    const XmlNodeId id = static_cast<XmlNodeId>(nodeCount_);
    if (id == nodeCapacity_)
        growNodes();
    ++nodeCount_;
    Node& n = at(id);
    n.kind = kind;
    n.flags = static_cast<uint8_t>((markNewNodes_ ? kFlagNew : 0) | (kind == XmlNodeKind::Attribute ? kFlagNoValue : 0));
    n.nameLength = 0;
    n.offset = 0;
    n.next = 0;
    n.child = 0;
    n.attribute = 0;
    n.last = 0;
    return id;
}

void XmlNodeTable::growNodes()
{
    if (nodeCapacity_ < kNodesPerBlock) {
        // The first block doubles, so that a small document costs little.
        const size_t size = nodeCapacity_ == 0 ? kFirstNodeBlockSize : 2 * nodeCapacity_;
        std::unique_ptr<Node[]> grown(new Node[size]);
        if (nodeCount_ != 0)
            std::memcpy(static_cast<void*>(grown.get()), nodeBlocks_[0].get(), nodeCount_ * sizeof(Node));
        if (nodeBlocks_.empty())
            nodeBlocks_.push_back(std::move(grown));
        else
            nodeBlocks_[0] = std::move(grown);
        firstNodeBlockSize_ = size;
        nodeCapacity_ = size;
        return;
    }
    nodeBlocks_.reserve(nodeBlocks_.size() + 1);
    nodeBlocks_.emplace_back(new Node[kNodesPerBlock]);
    nodeCapacity_ += kNodesPerBlock;
}

void XmlNodeTable::checkNode(XmlNodeId id) const
{
    if (id >= nodeCount_)
        throw InternalException(String(u"XmlNodeTable: no such node"));
}

bool XmlNodeTable::contiguous(XmlTextRange range) const noexcept
{
    if (range.length == 0)
        return true;
    return size_t(range.offset) + range.length <= poolRunEnd_[range.offset >> kPoolShift];
}

template <typename Fn>
void XmlNodeTable::forEachPiece(XmlTextRange range, Fn&& fn) const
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

void XmlNodeTable::copyRange(XmlTextRange range, std::string& out) const
{
    forEachPiece(range, [&](const char* p, size_t n) { out.append(p, n); });
}

char* XmlNodeTable::allocatePoolRun(size_t start, size_t bytes)
{
    // Past a block, runs are whole blocks.
    size_t size = std::max(bytes, poolNextRun_);
    if (size > kPoolBlockSize)
        size = (size + kPoolBlockSize - 1) & ~size_t(kPoolBlockSize - 1);
    const size_t blocks = (size + kPoolBlockSize - 1) >> kPoolShift;
    // Room first, so that a failure leaves the pool as it was.
    poolBlocks_.reserve(poolBlocks_.size() + blocks);
    poolRunEnd_.reserve(poolRunEnd_.size() + blocks);
    poolAllocations_.reserve(poolAllocations_.size() + 1);
    poolAllocations_.emplace_back(new char[size]);
    char* const base = poolAllocations_.back().get();
    for (size_t i = 0; i < blocks; ++i) {
        poolBlocks_.push_back(base + (i << kPoolShift));
        poolRunEnd_.push_back(start + size);
    }
    poolEnd_ = start + size;
    poolNextRun_ = std::min<size_t>(2 * size, kPoolBlockSize);
    return base;
}

XmlTextRange XmlNodeTable::appendBytes(const char* data, size_t n, bool whole)
{
    constexpr size_t kMask = kPoolBlockSize - 1;
    if (n > poolEnd_ - poolUsed_ && (whole || (poolEnd_ & kMask) != 0)) {
        // It does not fit, and may not go on into the next run: it starts a
        // run of its own at the next block (here when no run holds this one).
        const size_t start = poolUsed_ == poolEnd_ && (poolUsed_ & kMask) == 0 ? poolUsed_ : (poolUsed_ | kMask) + 1;
        (void)narrow_cast<uint32_t>(start + n);
        allocatePoolRun(start, n);
        poolUsed_ = start;
    }
    const uint32_t offset = narrow_cast<uint32_t>(poolUsed_);
    const uint32_t length = narrow_cast<uint32_t>(n);
    (void)narrow_cast<uint32_t>(poolUsed_ + n);
    size_t left = n;
    while (left > 0) {
        if (poolUsed_ == poolEnd_)
            allocatePoolRun(poolUsed_, left);
        const size_t take = std::min(left, poolEnd_ - poolUsed_);
        std::memcpy(poolBlocks_[poolUsed_ >> kPoolShift] + (poolUsed_ & kMask), data, take);
        data += take;
        left -= take;
        poolUsed_ += take;
    }
    return XmlTextRange{offset, length};
}

char* XmlNodeTable::preparePoolForDocument(size_t n)
{
    // The whole document goes into one run so that the parser reads one run
    // of bytes.
    (void)narrow_cast<uint32_t>(n);
    poolAllocations_.clear();
    poolBlocks_.clear();
    poolRunEnd_.clear();
    poolUsed_ = 0;
    poolEnd_ = 0;
    poolNextRun_ = kFirstPoolBlockSize;
    char* const base = allocatePoolRun(0, n);
    poolUsed_ = n;
    return base;
}

// ---------------------------------------------------------------------------
// Structure

XmlNodeId XmlNodeTable::appendChild(XmlNodeId parent, XmlNodeKind kind)
{
    checkNode(parent);
    const XmlNodeKind pk = at(parent).kind;
    if (pk != XmlNodeKind::Document && pk != XmlNodeKind::Element)
        throwMessage(u"Cannot add child to non element / document nodes");
    if (kind == XmlNodeKind::Document || kind == XmlNodeKind::Attribute)
        throw InternalException(String(u"XmlNodeTable: a document or attribute is not a child"));
    const XmlNodeId id = newNode(kind);
    Node& p = at(parent);
    if (kind == XmlNodeKind::Text)
        at(id).flags |= static_cast<uint8_t>(p.flags & kFlagPreserveSpace);
    if (p.child == 0) {
        p.child = id;
    } else {
        // last is where the tail was; insertAfter may have linked more behind it.
        XmlNodeId tail = p.last;
        while (at(tail).next != 0)
            tail = at(tail).next;
        at(tail).next = id;
    }
    p.last = id;
    return id;
}

XmlNodeId XmlNodeTable::insertAfter(XmlNodeId sibling, XmlNodeKind kind)
{
    checkNode(sibling);
    const XmlNodeKind sk = at(sibling).kind;
    if (sk == XmlNodeKind::Document || sk == XmlNodeKind::Attribute)
        throwMessage(u"Cannot insert a sibling of a document or attribute node");
    if (kind == XmlNodeKind::Document || kind == XmlNodeKind::Attribute)
        throw InternalException(String(u"XmlNodeTable: a document or attribute is not a child"));
    const XmlNodeId id = newNode(kind);
    Node& s = at(sibling);
    Node& n = at(id);
    if (kind == XmlNodeKind::Text && sk == XmlNodeKind::Text)
        n.flags |= static_cast<uint8_t>(s.flags & kFlagPreserveSpace);
    // The parent's last-child slot is left behind when the sibling was last:
    // appends and lastChild walk on from it.
    n.next = s.next;
    s.next = id;
    return id;
}

XmlNodeId XmlNodeTable::linkAttribute(XmlNodeId node)
{
    checkNode(node);
    const XmlNodeKind k = at(node).kind;
    if (k != XmlNodeKind::Document && k != XmlNodeKind::Element && k != XmlNodeKind::ProcessingInstruction)
        throwMessage(u"Cannot add child to non element / document / processing instruction nodes");
    const XmlNodeId id = newNode(XmlNodeKind::Attribute);
    Node& owner = at(node);
    Node& attribute = at(id);
    attribute.next = owner.attribute;
    attribute.last = node;
    owner.attribute = id;
    return id;
}

XmlNodeId XmlNodeTable::addAttribute(XmlNodeId node) { return linkAttribute(node); }

XmlNodeId XmlNodeTable::addAttributeUtf8(XmlNodeId node, std::string_view name)
{
    if (!isValidName(name))
        escapeFailed();
    (void)narrow_cast<uint16_t>(name.size());
    const XmlNodeId id = linkAttribute(node);
    setValueRange(id, appendName(name));
    return id;
}

XmlNodeId XmlNodeTable::addAttribute(XmlNodeId node, const String& name)
{
    std::string utf8;
    if (!utf16ToUtf8(name, utf8))
        escapeFailed();
    return addAttributeUtf8(node, utf8);
}

// ---------------------------------------------------------------------------
// Names

void XmlNodeTable::setNameUtf8(XmlNodeId node, std::string_view name)
{
    checkNode(node);
    const XmlNodeKind k = at(node).kind;
    if (k != XmlNodeKind::Element && k != XmlNodeKind::ProcessingInstruction && k != XmlNodeKind::Attribute)
        throw InternalException(String(u"XmlNodeTable: the node has no name"));
    if (!isValidName(name))
        escapeFailed();
    (void)narrow_cast<uint16_t>(name.size());
    const XmlTextRange range = appendName(name);
    if (k == XmlNodeKind::Attribute)
        attributeRenamed(node);
    at(node).offset = range.offset;
    at(node).nameLength = static_cast<uint16_t>(range.length);
}

void XmlNodeTable::setName(XmlNodeId node, const String& name)
{
    std::string utf8;
    if (!utf16ToUtf8(name, utf8))
        escapeFailed();
    setNameUtf8(node, utf8);
}

std::string_view XmlNodeTable::name(XmlNodeId node) const
{
    const Node& n = at(node);
    if (n.nameLength == 0 || n.kind == XmlNodeKind::Text || n.kind == XmlNodeKind::CData ||
        n.kind == XmlNodeKind::Comment || n.kind == XmlNodeKind::Document)
        return {};
    return std::string_view(poolPtr(n.offset), n.nameLength);
}

String XmlNodeTable::nameString(XmlNodeId node) const
{
    const std::string_view n = name(node);
    String out;
    utf8ToString(n.data(), n.size(), out);
    return out;
}

// ---------------------------------------------------------------------------
// Ranges

XmlTextRange XmlNodeTable::nameRange(XmlNodeId node) const noexcept
{
    const Node& n = at(node);
    switch (n.kind) {
    case XmlNodeKind::Element:
    case XmlNodeKind::ProcessingInstruction:
    case XmlNodeKind::Attribute:
        return XmlTextRange{n.offset, n.nameLength};
    default:
        return {};
    }
}

XmlTextRange XmlNodeTable::valueRange(XmlNodeId node) const noexcept
{
    const Node& n = at(node);
    switch (n.kind) {
    case XmlNodeKind::Text:
    case XmlNodeKind::CData:
    case XmlNodeKind::Comment:
        return XmlTextRange{n.offset, n.child};
    case XmlNodeKind::Attribute:
        return XmlTextRange{n.child, n.attribute};
    case XmlNodeKind::Element:
    case XmlNodeKind::ProcessingInstruction:
        return XmlTextRange{n.offset, n.nameLength};
    default:
        return {};
    }
}

XmlTextRange XmlNodeTable::ownRange(XmlNodeId node) const noexcept
{
    const Node& n = at(node);
    switch (n.kind) {
    case XmlNodeKind::Text:
    case XmlNodeKind::CData:
    case XmlNodeKind::Comment:
        return XmlTextRange{n.offset, n.child};
    default:
        return nameRange(node);
    }
}

void XmlNodeTable::checkRange(XmlTextRange range) const
{
    // Ranges handed in must lie in the pool and may only go on from a run
    // that fills its blocks into the next one, as the pool lays them out.
    size_t offset = range.offset;
    size_t left = range.length;
    if (offset + left > poolUsed_)
        throw InternalException(String(u"XmlNodeTable: text range outside the text"));
    while (left > 0) {
        const size_t runEnd = poolRunEnd_[offset >> kPoolShift];
        if (runEnd <= offset)
            throw InternalException(String(u"XmlNodeTable: text range outside the text"));
        const size_t n = std::min(left, runEnd - offset);
        offset += n;
        left -= n;
    }
}

bool XmlNodeTable::rangeEquals(XmlTextRange own, const char* p, size_t n) const
{
    if (own.length != n)
        return false;
    bool equal = true;
    forEachPiece(own, [&](const char* q, size_t k) {
        equal = equal && std::memcmp(q, p, k) == 0;
        p += k;
    });
    return equal;
}

bool XmlNodeTable::nameEquals(XmlNodeId node, std::string_view utf8Name) const
{
    checkNode(node);
    return rangeEquals(ownRange(node), utf8Name.data(), utf8Name.size());
}

bool XmlNodeTable::nameEquals(XmlNodeId node, XmlTextRange range) const
{
    checkNode(node);
    checkRange(range);
    const XmlTextRange own = ownRange(node);
    if (own.length != range.length)
        return false;
    if (contiguous(range))
        return rangeEquals(own, range.length ? poolPtr(range.offset) : "", range.length);
    bool equal = true;
    size_t other = range.offset;
    forEachPiece(own, [&](const char* p, size_t n) {
        while (equal && n > 0) {
            const size_t k = std::min(n, poolRunEnd_[other >> kPoolShift] - other);
            equal = std::memcmp(p, poolPtr(other), k) == 0;
            p += k;
            n -= k;
            other += k;
        }
    });
    return equal;
}

XmlTextRange XmlNodeTable::attributeValue(XmlNodeId attribute) const noexcept
{
    const Node& n = at(attribute);
    if (n.kind != XmlNodeKind::Attribute)
        return {};
    return XmlTextRange{n.child, n.attribute};
}

void XmlNodeTable::setValueRange(XmlNodeId node, XmlTextRange range)
{
    checkNode(node);
    Node& n = at(node);
    if (n.kind == XmlNodeKind::Text || n.kind == XmlNodeKind::CData || n.kind == XmlNodeKind::Comment) {
        n.offset = range.offset;
        n.child = range.length;
        return;
    }
    const uint16_t length = narrow_cast<uint16_t>(range.length);
    if (n.kind == XmlNodeKind::Attribute)
        attributeRenamed(node);
    n.offset = range.offset;
    n.nameLength = length;
}

void XmlNodeTable::setAttributeValue(XmlNodeId attribute, XmlTextRange range)
{
    checkNode(attribute);
    Node& n = at(attribute);
    if (n.kind != XmlNodeKind::Attribute)
        throwMessage(u"Cannot set attribute value on non-attribute node");
    n.child = range.offset;
    n.attribute = range.length;
    if (range.length != 0)
        n.flags &= static_cast<uint8_t>(~kFlagNoValue);
}

bool XmlNodeTable::isValueRange(XmlNodeId node, XmlTextRange range) const noexcept
{
    const Node& n = at(node);
    switch (n.kind) {
    case XmlNodeKind::Text:
    case XmlNodeKind::CData:
    case XmlNodeKind::Comment:
        return range.offset == n.offset && range.length == n.child;
    case XmlNodeKind::Attribute:
        return range.offset == n.child && range.length == n.attribute;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Escaping
//
// Text and attribute values: "&", "<" and ">" become references; attributes
// also both quotation marks. Unless whitespace is preserved, tab and line feed
// become "&#x9;" and "&#xA;", and a space that starts or ends the text or
// follows another space becomes "&#x20;" (older files hold "&nbsp;" there,
// which is no XML entity). A carriage return is always "&#xD;" and attribute
// values always escape tab and line feed: XML readers fold them otherwise.
// CDATA: "]]>" is split across two sections. Comments are stored as given and
// may not hold "--" or end with "-". Other control characters cannot be
// written at all.

XmlTextRange XmlNodeTable::storeEscaped(XmlNodeId node, XmlNodeKind as, std::string_view text)
{
    if (findInvalidXmlChar(text.data(), text.size()) != text.size())
        escapeFailed();
    switch (as) {
    case XmlNodeKind::Element:
    case XmlNodeKind::ProcessingInstruction:
    case XmlNodeKind::Document:
        if (!isValidName(text))
            escapeFailed();
        return appendName(text);
    case XmlNodeKind::Comment:
        if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
            escapeFailed();
        return finishStore(node, false, appendPool(text.data(), text.size()));
    case XmlNodeKind::CData: {
        if (text.find("]]>") == std::string_view::npos)
            return finishStore(node, false, appendPool(text.data(), text.size()));
        std::string& buf = escapeBuffer_;
        buf.clear();
        appendCDataSplit(text, buf);
        return finishStore(node, true, appendPool(buf.data(), buf.size()));
    }
    default:
        break;
    }
    const bool keepWs = preserveWhitespace_ || (at(node).flags & kFlagPreserveSpace);
    std::string& buf = escapeBuffer_;
    buf.clear();
    if (!appendEscaped(text, as == XmlNodeKind::Attribute, keepWs, buf))
        return finishStore(node, false, appendPool(text.data(), text.size()));
    return finishStore(node, true, appendPool(buf.data(), buf.size()));
}

bool XmlNodeTable::isXmlName(std::string_view utf8) noexcept { return isValidName(utf8); }

bool XmlNodeTable::isXmlText(std::string_view utf8) noexcept
{
    return findInvalidXmlChar(utf8.data(), utf8.size()) == utf8.size();
}

void XmlNodeTable::appendCDataSplit(std::string_view text, std::string& out)
{
    size_t from = 0;
    for (size_t at = text.find("]]>"); at != std::string_view::npos; at = text.find("]]>", at + 1)) {
        out.append(text.data() + from, at + 2 - from);
        out.append(kCDataSplit);
        from = at + 2;
    }
    out.append(text.data() + from, text.size() - from);
}

bool XmlNodeTable::appendEscaped(std::string_view text, bool attribute, bool keepWs, std::string& out)
{
    bool changed = false;
    const size_t n = text.size();
    size_t plainStart = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const char* ref = referenceFor(c, attribute, keepWs, i == 0 || i + 1 == n, i > 0 && text[i - 1] == ' ');
        if (ref) {
            out.append(text.data() + plainStart, i - plainStart);
            out.append(ref);
            plainStart = i + 1;
            changed = true;
        }
    }
    out.append(text.data() + plainStart, n - plainStart);
    return changed;
}

XmlTextRange XmlNodeTable::finishStore(XmlNodeId node, bool changed, XmlTextRange range)
{
    Node& n = at(node);
    if (changed)
        n.flags |= kFlagNeedsDecoding;
    else
        n.flags &= static_cast<uint8_t>(~kFlagNeedsDecoding);
    return range;
}

XmlTextRange XmlNodeTable::storeUtf8(XmlNodeId node, std::string_view text)
{
    checkNode(node);
    return storeEscaped(node, at(node).kind, text);
}

XmlTextRange XmlNodeTable::storeText(XmlNodeId node, const String& text)
{
    checkNode(node);
    std::string utf8;
    if (!utf16ToUtf8(text, utf8))
        escapeFailed();
    return storeEscaped(node, at(node).kind, utf8);
}

XmlTextRange XmlNodeTable::storeRaw(std::string_view bytes) { return appendPool(bytes.data(), bytes.size()); }

void XmlNodeTable::setNodeText(XmlNodeId node, XmlTextRange range)
{
    Node& n = at(node);
    if (n.kind == XmlNodeKind::Attribute)
        setAttributeValue(node, range);
    else
        n.offset = range.offset, n.child = range.length;
}

namespace {
bool isTextKind(XmlNodeKind k)
{
    return k == XmlNodeKind::Text || k == XmlNodeKind::CData || k == XmlNodeKind::Comment ||
           k == XmlNodeKind::Attribute;
}
} // namespace

void XmlNodeTable::setTextUtf8(XmlNodeId node, std::string_view text)
{
    checkNode(node);
    const XmlNodeKind k = at(node).kind;
    if (!isTextKind(k))
        throwMessage(u"Cannot set text on non-text node");
    setNodeText(node, storeEscaped(node, k, text));
}

void XmlNodeTable::setText(XmlNodeId node, const String& text)
{
    std::string utf8;
    if (!utf16ToUtf8(text, utf8))
        escapeFailed();
    setTextUtf8(node, utf8);
}

void XmlNodeTable::setRawTextUtf8(XmlNodeId node, std::string_view bytes)
{
    checkNode(node);
    const XmlNodeKind k = at(node).kind;
    if (!isTextKind(k))
        throwMessage(u"Cannot set text on non-text node");
    // Stored in place only when nothing in it would need escaping.
    bool plain = k == XmlNodeKind::Text || k == XmlNodeKind::Attribute;
    if (plain) {
        const size_t n = bytes.size();
        for (size_t i = 0; i < n && plain; ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            plain = c >= 0x21 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
            if (c == ' ')
                plain = preserveWhitespace_ || (at(node).flags & kFlagPreserveSpace) || (i != 0 && i + 1 != n && bytes[i - 1] != ' ');
        }
    }
    if (!plain) {
        setTextUtf8(node, bytes);
        return;
    }
    const XmlTextRange range = finishStore(node, false, appendPool(bytes.data(), bytes.size()));
    setNodeText(node, range);
}

void XmlNodeTable::setAttributeValueUtf8(XmlNodeId attribute, std::string_view value)
{
    checkNode(attribute);
    if (at(attribute).kind != XmlNodeKind::Attribute)
        throwMessage(u"Cannot set attribute value on non-attribute node");
    setAttributeValue(attribute, storeEscaped(attribute, XmlNodeKind::Attribute, value));
}

void XmlNodeTable::setAttributeValue(XmlNodeId attribute, const String& value)
{
    std::string utf8;
    if (!utf16ToUtf8(value, utf8))
        escapeFailed();
    setAttributeValueUtf8(attribute, utf8);
}

// ---------------------------------------------------------------------------
// Reading values

std::string_view XmlNodeTable::rawValue(XmlNodeId node, XmlTextRange range) const
{
    if (range.length == 0)
        return {};
    if ((at(node).flags & kFlagNeedsDecoding) && isValueRange(node, range))
        return {};
    if (!contiguous(range))
        return {};
    return std::string_view(poolPtr(range.offset), range.length);
}

void XmlNodeTable::appendValue(XmlNodeId node, XmlTextRange range, std::string& out) const
{
    if (range.length == 0)
        return;
    const Node& n = at(node);
    if (!(n.flags & kFlagNeedsDecoding) || !isValueRange(node, range)) {
        copyRange(range, out);
        return;
    }
    const bool keepWs = preserveWhitespace_ || (n.flags & kFlagPreserveSpace);
    if (contiguous(range)) {
        unescapeInto(poolPtr(range.offset), range.length, n.kind, keepWs, out);
        return;
    }
    std::string joined;
    copyRange(range, joined);
    unescapeInto(joined.data(), joined.size(), n.kind, keepWs, out);
}

void XmlNodeTable::storedText(XmlNodeId node, String& out) const
{
    out.clear();
    const XmlTextRange range = valueRange(node);
    if (range.empty())
        return;
    if (contiguous(range)) {
        utf8ToString(poolPtr(range.offset), range.length, out);
        return;
    }
    std::string joined;
    copyRange(range, joined);
    utf8ToString(joined.data(), joined.size(), out);
}

void XmlNodeTable::unescapeValue(XmlTextRange range, std::string& out, unsigned flags) const
{
    checkRange(range);
    if (range.length == 0)
        return;
    std::string joined;
    std::string_view bytes;
    if (contiguous(range)) {
        bytes = std::string_view(poolPtr(range.offset), range.length);
    } else {
        copyRange(range, joined);
        bytes = joined;
    }
    if (!utf8::isValid(bytes))
        throwMessage(u"Failed to read token (invalid UTF-8)");
    const size_t start = out.size();
    try {
        unescapeRun(bytes.data(), bytes.size(), (flags & kUnescapeRaw) != 0,
                    (flags & kUnescapeKeepWhitespace) != 0 || preserveWhitespace_, out);
    } catch (...) {
        out.resize(start);
        throw;
    }
}

void XmlNodeTable::appendValueToString(XmlNodeId node, XmlTextRange range, String& out) const
{
    if (range.length == 0)
        return;
    const std::string_view raw = rawValue(node, range);
    if (!raw.empty()) {
        utf8ToString(raw.data(), raw.size(), out);
        return;
    }
    scratch_.clear();
    appendValue(node, range, scratch_);
    utf8ToString(scratch_.data(), scratch_.size(), out);
}

void XmlNodeTable::valueString(XmlNodeId node, XmlTextRange range, String& out) const
{
    out.clear();
    appendValueToString(node, range, out);
}

void XmlNodeTable::appendTextUtf8(XmlNodeId node, std::string& out) const
{
    appendValue(node, valueRange(node), out);
}

std::string XmlNodeTable::textUtf8(XmlNodeId node) const
{
    std::string out;
    appendTextUtf8(node, out);
    return out;
}

void XmlNodeTable::text(XmlNodeId node, String& out) const { valueString(node, valueRange(node), out); }

String XmlNodeTable::text(XmlNodeId node) const
{
    String out;
    text(node, out);
    return out;
}

std::wstring XmlNodeTable::textWString(XmlNodeId node) const { return toStdWString(text(node)); }

// ---------------------------------------------------------------------------
// Navigation

XmlNodeId XmlNodeTable::firstChild(XmlNodeId node) const noexcept
{
    const Node& n = at(node);
    return (n.kind == XmlNodeKind::Document || n.kind == XmlNodeKind::Element) ? n.child : 0;
}

XmlNodeId XmlNodeTable::lastChild(XmlNodeId node) const noexcept
{
    const Node& n = at(node);
    if (n.kind != XmlNodeKind::Document && n.kind != XmlNodeKind::Element)
        return 0;
    XmlNodeId tail = n.last;
    while (tail != 0 && at(tail).next != 0)
        tail = at(tail).next;
    return tail;
}

XmlNodeId XmlNodeTable::firstAttribute(XmlNodeId node) const noexcept
{
    if (node == 0)
        return 0;
    const Node& n = at(node);
    return (n.kind == XmlNodeKind::Element || n.kind == XmlNodeKind::ProcessingInstruction) ? n.attribute : 0;
}

XmlNodeId XmlNodeTable::findAttributeUtf8(XmlNodeId node, std::string_view name) const noexcept
{
    const XmlNodeId first = firstAttribute(node);
    if (first == 0)
        return 0;
    if (!attributeIndexes_.empty()) {
        if (const auto it = attributeIndexes_.find(node); it != attributeIndexes_.end()) {
            try {
                return findIndexed(it->second, node, name);
            } catch (...) {
                // Out of memory: the walk below finds it all the same.
                attributeIndexes_.erase(it);
            }
        }
    }
    size_t walked = 0;
    for (XmlNodeId a = first; a != 0; a = at(a).next) {
        const Node& n = at(a);
        if (n.nameLength == name.size() && std::memcmp(poolPtr(n.offset), name.data(), name.size()) == 0)
            return a;
        if (++walked == kIndexedAttributes) {
            // Many attributes: index them all rather than walk them on every lookup.
            try {
                return findIndexed(attributeIndexes_[node], node, name);
            } catch (...) {
                attributeIndexes_.erase(node);
            }
        }
    }
    return 0;
}

XmlNodeId XmlNodeTable::findIndexed(AttributeIndex& index, XmlNodeId node, std::string_view wanted) const
{
    const XmlNodeId first = at(node).attribute;
    if (first != index.newest) {
        // Attributes go in front: the ones added since the index was brought up
        // to date come before the newest it holds. Entered oldest first, the
        // newest of a name wins.
        std::vector<XmlNodeId> added;
        for (XmlNodeId a = first; a != index.newest; a = at(a).next)
            added.push_back(a);
        index.byName.reserve(index.byName.size() + added.size());
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            index.byName.insert_or_assign(name(*it), *it);
        index.newest = first;
    }
    const auto found = index.byName.find(wanted);
    return found == index.byName.end() ? 0 : found->second;
}

void XmlNodeTable::attributeRenamed(XmlNodeId attribute) noexcept
{
    if (attributeIndexes_.empty())
        return;
    const auto it = attributeIndexes_.find(at(attribute).last);
    if (it != attributeIndexes_.end() && attribute <= it->second.newest)
        attributeIndexes_.erase(it);
}

XmlNodeId XmlNodeTable::findAttribute(XmlNodeId node, const String& name) const
{
    std::string utf8;
    if (!utf16ToUtf8(name, utf8))
        return 0;
    return findAttributeUtf8(node, utf8);
}

XmlNodeId XmlNodeTable::findChildElementUtf8(XmlNodeId parent, std::string_view name, XmlNodeId after) const noexcept
{
    for (XmlNodeId c = after ? at(after).next : firstChild(parent); c != 0; c = at(c).next) {
        const Node& n = at(c);
        if (n.kind == XmlNodeKind::Element && n.nameLength == name.size() &&
            std::memcmp(poolPtr(n.offset), name.data(), name.size()) == 0)
            return c;
    }
    return 0;
}

XmlNodeId XmlNodeTable::firstChildOfKind(XmlNodeId parent, XmlNodeKind kind) const noexcept
{
    for (XmlNodeId c = firstChild(parent); c != 0; c = at(c).next)
        if (at(c).kind == kind)
            return c;
    return 0;
}

// ---------------------------------------------------------------------------
// Copying

void XmlNodeTable::copySubtree(XmlNodeId targetParent, const XmlNodeTable& source, XmlNodeId sourceNode)
{
    checkNode(targetParent);
    source.checkNode(sourceNode);
    // When copying within one table, nodes made by this copy are not copied again.
    const XmlNodeId limit = static_cast<XmlNodeId>(&source == this ? nodeCount_ : source.nodeCount_);
    std::string bytes;
    std::vector<XmlNodeId> attributes;

    // Through a copy: the source may be this table's own pool.
    auto copyBytes = [&](XmlTextRange range) -> const std::string& {
        bytes.clear();
        source.copyRange(range, bytes);
        return bytes;
    };
    auto copyAttributes = [&](XmlNodeId from, XmlNodeId to) {
        attributes.clear();
        for (XmlNodeId a = source.at(from).attribute; a != 0 && (from != 0); a = source.at(a).next)
            if (a < limit)
                attributes.push_back(a);
        // The list runs newest first; adding oldest first keeps its order.
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
            // A copy: with this table as the source, adding a node may move it.
            const Node sa = source.at(*it);
            const XmlNodeId ta = linkAttribute(to);
            const XmlTextRange nameR = appendName(copyBytes(XmlTextRange{sa.offset, sa.nameLength}));
            const std::string& value = copyBytes(XmlTextRange{sa.child, sa.attribute});
            const XmlTextRange valueR = appendPool(value.data(), value.size());
            Node& na = at(ta);
            na.offset = nameR.offset;
            na.nameLength = static_cast<uint16_t>(nameR.length);
            na.child = valueR.offset;
            na.attribute = valueR.length;
            na.flags = static_cast<uint8_t>((na.flags & kFlagNew) | (sa.flags & ~kFlagNew));
        }
    };

    copyAttributes(sourceNode, targetParent);

    struct Frame {
        XmlNodeId next;   // next source child to copy
        XmlNodeId target; // where copies go
    };
    std::vector<Frame> stack;
    const XmlNodeKind sk = source.at(sourceNode).kind;
    if (sk == XmlNodeKind::Document || sk == XmlNodeKind::Element)
        stack.push_back(Frame{source.at(sourceNode).child, targetParent});
    while (!stack.empty()) {
        Frame& f = stack.back();
        const XmlNodeId s = f.next;
        if (s == 0 || s >= limit) {
            stack.pop_back();
            continue;
        }
        f.next = source.at(s).next;
        const XmlNodeId target = f.target;
        const Node sn = source.at(s);
        const XmlNodeId t = appendChild(target, sn.kind);
        switch (sn.kind) {
        case XmlNodeKind::Element:
        case XmlNodeKind::ProcessingInstruction: {
            const XmlTextRange r = appendName(copyBytes(XmlTextRange{sn.offset, sn.nameLength}));
            at(t).offset = r.offset;
            at(t).nameLength = static_cast<uint16_t>(r.length);
            at(t).flags = static_cast<uint8_t>((at(t).flags & kFlagNew) | (sn.flags & ~kFlagNew));
            copyAttributes(s, t);
            if (sn.kind == XmlNodeKind::Element && sn.child != 0)
                stack.push_back(Frame{sn.child, t});
            break;
        }
        default: {
            const std::string& value = copyBytes(XmlTextRange{sn.offset, sn.child});
            const XmlTextRange r = appendPool(value.data(), value.size());
            Node& tn = at(t);
            tn.offset = r.offset;
            tn.child = r.length;
            tn.flags = static_cast<uint8_t>((tn.flags & kFlagNew) | (sn.flags & ~kFlagNew));
            break;
        }
        }
    }
}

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
    const char* scanName()
    {
        const char* start = p_;
        if (p_ == end_ || kNames.cls[static_cast<uint8_t>(*p_)] == 0)
            return start;
        while (p_ < end_ && isNameChar(*p_))
            ++p_;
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
    void skipDoctype(const char* start);

    XmlNodeTable& t_;
    const char* begin_;
    const char* p_;
    const char* end_;
    XmlReaderDialect dialect_;
    XmlTreeBuilder builder_{t_};
};

XmlParseResult XmlTextReader::run()
{
    XmlParseResult result;
    try {
        const size_t bad = findInvalidXmlChar(begin_, size_t(end_ - begin_));
        if (bad != size_t(end_ - begin_))
            fail(begin_ + bad);
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
            p_ += 3;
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
    if (target == "xml") {
        // The declaration; the writer makes its own.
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
    void put(char c) { put(&c, 1); }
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
class StringSink : public TStream {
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
    StringSink sink;
    write(sink, options);
    return std::move(sink.text);
}

} // namespace zarn
