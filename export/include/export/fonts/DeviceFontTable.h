#pragma once
// The stored form of one device font table: U (uncompressed length) and P
// (payload length), little-endian, then the run-length coded table. The
// table itself is the sheet width and height, 224 ABC records for character
// codes 32 to 255 and the sheet's ink as 1 bit per pixel, rows top down,
// leftmost pixel in the most significant bit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Export {

struct AbcWidth {
    int32_t a = 0;  // space before the black box
    uint32_t b = 0; // width of the black box
    int32_t c = 0;  // space after it
    friend bool operator==(const AbcWidth&, const AbcWidth&) = default;
};

inline constexpr int kFirstFontChar = 32;
inline constexpr int kFontChars = 224;
inline constexpr int kFontColumns = 16;
inline constexpr int kFontRows = 14;
inline constexpr std::size_t kFontTableHeader = 8;
inline constexpr std::size_t kAbcTableSize = kFontChars * 12;

// The run-length code: a byte, or a byte twice and a count n for n + 1
// copies (at most 256); 8 header bytes hold U and P.
std::vector<uint8_t> compressFontTable(std::span<const uint8_t> table);

// The uncompressed table of a stored one. Throws zarn::Exception when the
// header's lengths disagree with the data, a run ends early, the runs give
// other than U bytes or U is beyond maxUncompressed; never reads past the
// payload's end.
std::vector<uint8_t> expandFontTable(std::span<const uint8_t> stored,
                                     std::size_t maxUncompressed = std::size_t(64) << 20);

// A table read back: the fields of the uncompressed form.
struct DecodedFontTable {
    int32_t width = 0;
    int32_t height = 0;
    std::array<AbcWidth, kFontChars> abc{};
    std::vector<uint8_t> inkBits; // (width / 8) × height bytes

    bool ink(int x, int y) const noexcept
    {
        return (inkBits[std::size_t(y) * std::size_t(width / 8) + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
    }
};

// Expands and checks a stored table: the sheet must be 16 cells wide, 14
// high, its width a multiple of 256 and its size exactly what the header
// says; zarn::Exception otherwise.
DecodedFontTable decodeFontTable(std::span<const uint8_t> stored);

} // namespace Export
