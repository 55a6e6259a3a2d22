/*
 * Maps between Unicode characters and the bytes of a single-byte code page with a custom upper
 * half. codePoints_ and bytes_ run in parallel: a character is searched in the first and its byte
 * read at the same index of the second, while byteCodePoints_ serves the way back. Bytes below
 * 0x80 are ASCII in both directions and need no entry. The table is written as a little-endian
 * block that store puts under a display item. The UTF-8 helpers serve the builder as well.
 */
#include <screens/fonts/CustomCodePage.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <stdexcept>

namespace {

void codePageAppendLe(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first, whatever the machine's own order: 0x04E4 goes out as E4 04 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Reads the stored table front to back; every read checks the room left.
class CodePageTableReader {
public:
    // Null data counts as length zero, so the first read throws instead of touching the pointer.
    CodePageTableReader(const uint8_t* data, std::size_t length) : data_(data), left_(data ? length : 0) {}

    uint32_t u32()
    {
        need(4);
        const uint32_t value = static_cast<uint32_t>(data_[0]) | (static_cast<uint32_t>(data_[1]) << 8) |
                               (static_cast<uint32_t>(data_[2]) << 16) | (static_cast<uint32_t>(data_[3]) << 24);
        advance(4);
        return value;
    }

    uint8_t u8()
    {
        need(1);
        const uint8_t value = data_[0];
        advance(1);
        return value;
    }

private:
    void need(std::size_t count) const
    {
        if (left_ < count)
            throw std::runtime_error("read error");
    }
    void advance(std::size_t count)
    {
        data_ += count;
        left_ -= count;
    }

    const uint8_t* data_;
    std::size_t left_;
};

} // namespace

// Reads one character and moves cursor past it. A result of 0 marks the end, a malformed sequence
// and a real NUL alike, so a loop that runs until 0 stops at the first of these. The bytes E2 82
// AC build up as 0x2, 0x82 and then 0x20AC.
uint32_t utf8DecodeNext(const char*& cursor, const char* end)
{
    if (!cursor || cursor >= end)
        return 0;
    const auto lead = static_cast<uint8_t>(*cursor);
    if (lead < 0x80) {
        ++cursor;
        return lead;
    }
    int continuation = 0;
    uint32_t codePoint = 0;
    if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    ++cursor;
    for (int i = 0; i < continuation; ++i) {
        // The end is tested before the byte is read, so a sequence cut short gives 0 without
        // reading past the text.
        if (cursor >= end || (static_cast<uint8_t>(*cursor) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (static_cast<uint8_t>(*cursor) & 0x3F);
        ++cursor;
    }
    return codePoint;
}

// Values above 0x10FFFF have no UTF-8 form and append nothing. 0x20AC lies below 0x10000 and goes
// out as three bytes, E2 82 AC.
void utf8Append(uint32_t codePoint, std::string& text)
{
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0x10FFFF) {
        text.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void CustomCodePage::fillByteTable()
{
    byteCodePoints_.fill(0);
    // A slot whose byte is 0 was not assigned; skipping it also keeps the index from falling below
    // zero.
    for (int k = 0; k < kEntries; ++k)
        if (bytes_[k] >= 0x80)
            byteCodePoints_[bytes_[k] - 0x80] = codePoints_[k];
}

uint8_t CustomCodePage::byteFor(uint32_t codePoint) const
{
    if (codePoint < 0x80)
        return static_cast<uint8_t>(codePoint);
    // The bisection relies on codePoints_ being in ascending order, which the builder sees to by
    // sorting. A character that is not in the table becomes a space.
    const auto at = std::lower_bound(codePoints_.begin(), codePoints_.end(), codePoint);
    if (at == codePoints_.end() || *at != codePoint)
        return ' ';
    return bytes_[static_cast<std::size_t>(at - codePoints_.begin())];
}

uint32_t CustomCodePage::codePointForByte(uint8_t byte) const
{
    return byte < 0x80 ? byte : byteCodePoints_[byte - 0x80];
}

zarn::String CustomCodePage::codePointTextForByte(uint8_t byte) const
{
    const uint32_t codePoint = codePointForByte(byte);
    // A byte without a character gives an empty text, not one holding a NUL.
    if (codePoint == 0)
        return {};
    std::string text;
    utf8Append(codePoint, text);
    return zarn::fromUtf8(text);
}

std::string CustomCodePage::encode(std::string_view utf8) const
{
    std::string out;
    const char* cursor = utf8.data();
    const char* const end = cursor + utf8.size();
    while (const uint32_t codePoint = utf8DecodeNext(cursor, end))
        out.push_back(static_cast<char>(byteFor(codePoint)));
    return out;
}

std::vector<uint8_t> CustomCodePage::serialise() const
{
    std::vector<uint8_t> out;
    out.reserve(kTableSize);
    // The field order has to match read: marker, code page, 128 code points, 128 bytes, together 4
    // + 4 + 512 + 128 = 648 bytes.
    codePageAppendLe(out, static_cast<uint32_t>(kFormatMarker));
    codePageAppendLe(out, static_cast<uint32_t>(codePage_));
    for (const uint32_t codePoint : codePoints_)
        codePageAppendLe(out, codePoint);
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    return out;
}

void CustomCodePage::read(const uint8_t* data, std::size_t length)
{
    CodePageTableReader reader(data, length);
    if (static_cast<int32_t>(reader.u32()) != kFormatMarker)
        throw std::runtime_error("Unsupported codepage table format");
    // Read whole before anything changes, so a damaged table leaves no
    // half-replaced page behind.
    const auto codePage = static_cast<int32_t>(reader.u32());
    CodePoints codePoints{};
    for (uint32_t& codePoint : codePoints)
        codePoint = reader.u32();
    Bytes bytes{};
    for (uint8_t& byte : bytes)
        byte = reader.u8();
    codePage_ = codePage;
    codePoints_ = codePoints;
    bytes_ = bytes;
}

void CustomCodePage::store(SetupItem& displayItem) const
{
    // A definition that is already there is rewritten, so storing again does not add a second one.
    zarn::RCPtr<SetupItem> item = displayItem.itemCount(TID_CODEPAGE_DEF) > 0
                                      ? displayItem.item(TID_CODEPAGE_DEF, 0)
                                      : displayItem.insertItem(TID_CODEPAGE_DEF, -1);
    const std::vector<uint8_t> table = serialise();
    if (!item || !item->insertData(static_cast<uint32_t>(table.size()), table.data()))
        throw std::runtime_error("Could not store the code page table");
}
