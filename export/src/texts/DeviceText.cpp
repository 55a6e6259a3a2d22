/*
 * Turns stored text bytes or UTF-16 into code points and writes code points back as single device
 * bytes. parseStored splits a stored value into its text and an encoding flag, codePoints decodes
 * by that flag, and encode emits one byte per code point, through a custom page if there is one
 * and through the ANSI page otherwise. convertStored chains the three.
 */
#include <export/texts/DeviceText.h>

#include <screens/fonts/CustomCodePageBuilder.h>

#include <cstring>

namespace DeviceText {

namespace {
constexpr uint8_t kDeviceTextUtf8Marker = 0x03;
constexpr char32_t kDeviceTextReplacement = 0xFFFD;
} // namespace

// The returned bytes are a view into data, so the caller must keep the buffer alive. Example: 41
// 00 03 gives length 1, and the marker right after the NUL sets utf8; without a NUL the whole
// buffer is text and utf8 stays off.
StoredText parseStored(const uint8_t* data, size_t size) noexcept
{
    StoredText text;
    if (!data || size == 0)
        return text;
    const void* nul = std::memchr(data, 0, size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    text.bytes = std::string_view(reinterpret_cast<const char*>(data), length);
    text.utf8 = nul && length + 1 < size && data[length + 1] == kDeviceTextUtf8Marker;
    return text;
}

std::u32string codePoints(const StoredText& text)
{
    std::u32string out;
    out.reserve(text.bytes.size());
    if (text.utf8) {
        const char* cursor = text.bytes.data();
        const char* end = cursor + text.bytes.size();
        while (cursor < end) {
            const char* before = cursor;
            const uint32_t cp = utf8DecodeNext(cursor, end);
            if (cp == 0) {
                // A malformed sequence: one replacement, then go on after it.
                out.push_back(kDeviceTextReplacement);
                // Stepping from before, not from wherever the decoder left cursor, moves on by
                // exactly one byte, so a failed decode cannot stall the loop.
                cursor = before + 1;
                continue;
            }
            out.push_back(cp);
        }
    } else {
        for (const char c : text.bytes) {
            const uint32_t cp = CustomCodePageBuilder::decodeByte(CustomCodePageBuilder::kAnsiCodePage,
                                                                  static_cast<uint8_t>(c));
            out.push_back(cp ? cp : kDeviceTextReplacement);
        }
    }
    return out;
}

std::u32string codePointsFromUtf16(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp == 0)
            break;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kDeviceTextReplacement;
        }
        out.push_back(cp);
    }
    return out;
}

std::string encode(std::u32string_view text, const CustomCodePage* page)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text) {
        if (page) {
            out.push_back(static_cast<char>(page->byteFor(cp)));
        } else {
            const uint8_t byte = CustomCodePageBuilder::encodeChar(CustomCodePageBuilder::kAnsiCodePage, cp);
            out.push_back(byte ? static_cast<char>(byte) : '?');
        }
    }
    return out;
}

std::string convertStored(const uint8_t* data, size_t size, const CustomCodePage* page)
{
    const StoredText text = parseStored(data, size);
    // Without a page, ANSI bytes already are the output; a round trip could replace bytes that
    // have no mapping.
    if (!page && !text.utf8)
        return std::string(text.bytes);
    return encode(codePoints(text), page);
}

} // namespace DeviceText
