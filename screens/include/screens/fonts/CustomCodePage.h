#pragma once
// The display's 8-bit character set of one setup. Bytes 32 to 127 are ASCII;
// each byte from 128 up stands for the character this table gives it, chosen
// per setup (CustomCodePageBuilder) so that the setup's own characters get
// bytes. The device layer and the export encode texts through it; the setup
// keeps it as a 648-byte table.

#include "zarn/base/String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SetupItem;

// One code point of UTF-8 text, advancing the cursor; 0 at the end. No check
// for overlong forms or surrogates. A missing continuation byte gives 0 after
// the bytes read so far; a byte that cannot start a character gives 0 and
// stays. Every loop over a text ends at 0.
uint32_t utf8DecodeNext(const char*& cursor, const char* end);
// One to four bytes; code points above U+10FFFF append nothing.
void utf8Append(uint32_t codePoint, std::string& text);

class CustomCodePage {
public:
    static constexpr int kEntries = 128;
    static constexpr int32_t kFormatMarker = 128;
    static constexpr std::size_t kTableSize = 8 + 4 * kEntries + kEntries;

    using CodePoints = std::array<uint32_t, kEntries>;
    using Bytes = std::array<uint8_t, kEntries>;

    // The Windows code page whose characters fill the free bytes; 0 when none fits.
    int32_t codePage() const noexcept { return codePage_; }
    // The characters of bytes 128 to 255, ascending.
    const CodePoints& codePoints() const noexcept { return codePoints_; }
    // bytes()[k] is the byte of codePoints()[k]; 0 when none.
    const Bytes& bytes() const noexcept { return bytes_; }
    // Entry i is the character of byte 128 + i; 0 when none.
    const CodePoints& byteCodePoints() const noexcept { return byteCodePoints_; }

    // Rebuilds the byte-to-character table from code points and bytes.
    void fillByteTable();

    // The code point itself below 128; else its byte, or 32 (a space) when
    // the table has none.
    uint8_t byteFor(uint32_t codePoint) const;
    // The byte itself below 128; else its entry in the byte table.
    uint32_t codePointForByte(uint8_t byte) const;
    // The same as text of one character; empty for a byte without one.
    zarn::String codePointTextForByte(uint8_t byte) const;

    // UTF-8 text to display bytes; ends at the first NUL or malformed sequence.
    std::string encode(std::string_view utf8) const;

    // The stored table, little-endian: marker 128, code page, 128 code
    // points, 128 bytes.
    std::vector<uint8_t> serialise() const;
    // Reads a stored table into code page, code points and bytes (the byte
    // table stays). Throws std::runtime_error "read error" when the data is
    // short and "Unsupported codepage table format" for another marker; the
    // page is then unchanged.
    void read(const uint8_t* data, std::size_t length);
    // Writes the table as the data of the first TID_CODEPAGE_DEF item under
    // the display item, appending one when there is none.
    void store(SetupItem& displayItem) const;

private:
    friend class CustomCodePageBuilder;

    int32_t codePage_ = 0;
    CodePoints codePoints_{};
    Bytes bytes_{};
    CodePoints byteCodePoints_{};
};
