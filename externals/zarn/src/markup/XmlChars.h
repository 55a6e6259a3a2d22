#pragma once
// Character classes and references of the XML reader and writer of
// XmlNodeTable; private to src/markup.

#include <cstddef>
#include <cstdint>

namespace zarn::xmlchars {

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
inline constexpr NameTable kNames;

inline bool isNameChar(char c) noexcept { return kNames.cls[static_cast<uint8_t>(c)] != 0; }

// Turns one reference back into its character. Named references are the XML
// five plus those that older files hold: nbsp (a space), cr, lf and tab, in
// any case; numeric ones must name a character XML can carry.
class XmlEntityDecoder {
public:
    // Reads the reference starting at p (on '&'); on success sets cp and
    // returns the position after ';', else nullptr.
    static const char* decode(const char* p, const char* end, uint32_t& cp) noexcept;
};

// Checks that bytes are UTF-8 holding only characters XML can carry.
// Returns the offset of the first fault, or n.
size_t findInvalidXmlChar(const char* data, size_t n) noexcept;

} // namespace zarn::xmlchars
