#pragma once
// Font collections for tests: a .ttc made of single-font files, so that no
// collection file has to be kept with the tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace setuptest {

inline uint32_t be32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}
inline void putBe32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}

// A TrueType collection of the given single-font files: each font's table
// directory is copied with its tables moved behind it.
inline std::string makeCollection(const std::vector<std::string>& fonts)
{
    std::string out("ttcf\0\1\0\0", 8);
    out.resize(12 + 4 * fonts.size());
    putBe32(out, 8, uint32_t(fonts.size()));
    for (size_t f = 0; f < fonts.size(); ++f) {
        const std::string& font = fonts[f];
        putBe32(out, 12 + 4 * f, uint32_t(out.size()));
        const size_t tables = (uint8_t(font[4]) << 8) | uint8_t(font[5]);
        const size_t directory = out.size();
        out += font.substr(0, 12 + 16 * tables);
        for (size_t t = 0; t < tables; ++t) {
            const size_t record = 12 + 16 * t;
            const uint32_t offset = be32(font, record + 8);
            const uint32_t length = be32(font, record + 12);
            out.resize((out.size() + 3) & ~size_t(3));
            putBe32(out, directory + record + 8, uint32_t(out.size()));
            out += font.substr(offset, length);
        }
        out.resize((out.size() + 3) & ~size_t(3));
    }
    return out;
}

} // namespace setuptest
