#include "zarn/markup/XmlNodeTable.h"

#include "XmlChars.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_set>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/Archive.h"
#include "zarn/io/Stream.h"

namespace zarn {

namespace xmlchars {

namespace {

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

} // namespace

const char* XmlEntityDecoder::decode(const char* p, const char* end, uint32_t& cp) noexcept
{
    // The five XML names as XML spells them, as nearly every text has them.
    if (end - p >= 4) {
        const char* n = p + 1;
        if (n[1] == 't' && n[2] == ';' && (n[0] == 'l' || n[0] == 'g')) {
            cp = n[0] == 'l' ? '<' : '>';
            return p + 4;
        }
        if (end - p >= 5 && n[0] == 'a' && n[1] == 'm' && n[2] == 'p' && n[3] == ';') {
            cp = '&';
            return p + 5;
        }
    }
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
        if (q == end || digits == 0 || !isXmlCharCodePoint(value))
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

size_t findInvalidXmlChar(const char* data, size_t n) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* begin = p;
    const auto* end = p + n;
    while (p < end) {
#ifdef __SSE2__
        // Sixteen at a time: bytes past ASCII, and controls other than tab,
        // line feed and carriage return, stop the run.
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)); // signed: takes 0x80.. too
            const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                                             _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
            const int stop = _mm_movemask_epi8(_mm_andnot_si128(spaces, low));
            if (stop != 0) {
                p += std::countr_zero(static_cast<unsigned>(stop));
                break;
            }
            p += 16;
        }
#endif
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
        // Two and three bytes (but the leads with narrower second bytes, and
        // U+FFFE, U+FFFF) are nearly every character past ASCII.
        const auto continues = [](unsigned char b) { return (b & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && continues(p[1])) {
            p += 2;
            continue;
        }
        if (c >= 0xE1 && c <= 0xEF && c != 0xED && end - p >= 3 && continues(p[1]) && continues(p[2]) &&
            !(c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)) {
            p += 3;
            continue;
        }
        const utf8::Decoded d = utf8::decode(p, end);
        if (d.status != utf8::Status::Ok || d.codePoint == 0xFFFE || d.codePoint == 0xFFFF)
            return size_t(p - begin);
        p += d.length;
    }
    return n;
}

const char* scanXmlName(const char* p, const char* end) noexcept
{
    const char* q = p;
    while (q < end) {
        const auto c = static_cast<uint8_t>(*q);
        if (c < 0x80) {
            if (kNames.cls[c] == 0 || (q == p && kNames.cls[c] != 1))
                break;
            ++q;
            continue;
        }
        const utf8::Decoded d = utf8::decode(q, end);
        if (d.status != utf8::Status::Ok || !(q == p ? isNameStartCodePoint(d.codePoint) : isNameCodePoint(d.codePoint)))
            break;
        q += d.length;
    }
    return q;
}

// The one decoder of stored bytes: references are decoded unless raw; unless
// whitespace is kept, whitespace as written is dropped at both ends and an
// inner run of it becomes one space. What a reference stands for is never
// folded, so "&#x20;" and "&#xA;" keep blanks and line breaks.
char* unescapeInto(const char* p, size_t n, bool raw, bool keepWs, char* out)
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
            *out++ = ' ';
            pendingSpace = false;
        }
        started = true;
        if (raw || c != '&') {
            // Copy the run up to the next reference or whitespace.
            const char* q = p + 1;
            if (raw)
                q = keepWs ? end : std::find_if(q, end, isXmlSpace);
            else if (keepWs)
                q = static_cast<const char*>(std::memchr(q, '&', size_t(end - q)));
            else
                while (q < end && *q != '&' && !isXmlSpace(*q))
                    ++q;
            if (q == nullptr)
                q = end;
            std::memmove(out, p, size_t(q - p));
            out += q - p;
            p = q;
            continue;
        }
        uint32_t cp = 0;
        const char* after = XmlEntityDecoder::decode(p, end, cp);
        if (!after)
            throw Exception(String(u"Failed to unescape token"));
        // At most four bytes, for a reference of at least four.
        out += utf8::encode(cp, out);
        p = after;
    }
    return out;
}

void unescapeRun(const char* p, size_t n, bool raw, bool keepWs, std::string& out)
{
    const size_t start = out.size();
    out.resize(start + n);
    try {
        char* const base = out.data();
        out.resize(size_t(unescapeInto(p, n, raw, keepWs, base + start) - base));
    } catch (...) {
        out.resize(start);
        throw;
    }
}

} // namespace xmlchars

using namespace xmlchars;

namespace {

[[noreturn]] void throwMessage(const char16_t* text) { throw Exception(String(text)); }
[[noreturn]] void escapeFailed() { throwMessage(u"Failed to escape string"); }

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

constexpr std::string_view kCDataSplit = "]]><![CDATA[";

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

bool isValidName(std::string_view name) noexcept
{
    return !name.empty() && scanXmlName(name.data(), name.data() + name.size()) == name.data() + name.size();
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
    parsedBytes_ = 0;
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
    try {
        if (contiguous(range)) {
            unescapeInto(poolPtr(range.offset), range.length, n.kind, keepWs, out);
            return;
        }
        std::string joined;
        copyRange(range, joined);
        unescapeInto(joined.data(), joined.size(), n.kind, keepWs, out);
    } catch (const Exception&) {
        // The references of a read document are checked here, when a value
        // is read: the fault is placed now.
        throwBadReference(range);
    }
}

void XmlNodeTable::throwBadReference(XmlTextRange range) const
{
    XmlParseResult result = XmlParseResult::failure(String(u"Failed to unescape token"));
    if (uint64_t(range.offset) + range.length <= parsedBytes_) {
        const char* const begin = poolPtr(0);
        const char* const end = begin + range.offset + range.length;
        const char* at = begin + range.offset;
        for (; at < end; ++at) {
            uint32_t cp = 0;
            if (*at == '&' && XmlEntityDecoder::decode(at, end, cp) == nullptr)
                break;
        }
        archiveFaultPlace(begin, at, result.line, result.column);
        result.position = static_cast<int32_t>(std::min<ptrdiff_t>(at - begin, INT32_MAX));
    }
    throw XmlDocException(std::move(result));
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

} // namespace zarn
