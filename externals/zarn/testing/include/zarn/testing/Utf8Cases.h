#pragma once
// UTF-8 byte sequences, valid and not, with the UTF-16 text every decoder of
// the library must make of them: each maximal invalid subpart is one U+FFFD.

#include <string>
#include <string_view>
#include <vector>

namespace zarn::test {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u16string text;
    bool valid;
};

inline const std::vector<Utf8Case>& utf8Cases()
{
    static const std::vector<Utf8Case> cases = {
        {"empty", "", u"", true},
        {"ascii", "Engine RPM 4.5", u"Engine RPM 4.5", true},
        {"nul inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
        {"two bytes", "caf\xC3\xA9", u"caf\u00E9", true},
        {"smallest two bytes", "\xC2\x80", u"\u0080", true},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC", true},
        {"smallest three bytes", "\xE0\xA0\x80", u"\u0800", true},
        {"last before surrogates", "\xED\x9F\xBF", u"\uD7FF", true},
        {"first after surrogates", "\xEE\x80\x80", u"\uE000", true},
        {"U+FFFF", "\xEF\xBF\xBF", u"\uFFFF", true},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", true},
        {"smallest four bytes", "\xF0\x90\x80\x80", u"\U00010000", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
        {"mixed", "a\xC3\xBC\xCE\xB1\xF0\x9F\x8F\x81z", u"a\u00FC\u03B1\U0001F3C1z", true},
        // Overlong forms.
        {"overlong 2-byte NUL", "\xC0\x80", u"\uFFFD\uFFFD", false},
        {"overlong 2-byte slash", "\xC0\xAF", u"\uFFFD\uFFFD", false},
        {"overlong 2-byte C1", "\xC1\xBF", u"\uFFFD\uFFFD", false},
        {"overlong 3-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
        {"overlong 3-byte largest", "\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD", false},
        {"overlong 4-byte", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"overlong 4-byte largest", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        // Surrogates encoded as three bytes.
        {"encoded D800", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
        {"encoded DFFF", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD", false},
        {"encoded pair", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
        // Beyond U+10FFFF.
        {"U+110000", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"lead F5", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"FE FF", "\xFE\xFF", u"\uFFFD\uFFFD", false},
        // Cut off by the end: the lead and what fits of it is one U+FFFD.
        {"truncated 2 of 2", "a\xC3", u"a\uFFFD", false},
        {"truncated 2 of 3", "a\xE2\x82", u"a\uFFFD", false},
        {"truncated 3 of 4", "a\xF0\x9F\x98", u"a\uFFFD", false},
        {"truncated lead only", "\xF0", u"\uFFFD", false},
        // Broken in the middle: the breaking byte starts the next character.
        {"broken by ASCII", "\xE2\x82" "A", u"\uFFFDA", false},
        {"broken by a lead", "\xC3\xC3\xA9", u"\uFFFD\u00E9", false},
        {"broken 4-byte", "\xF0\x9F" "x", u"\uFFFDx", false},
        // Continuation bytes without a lead.
        {"lone continuation", "\x80", u"\uFFFD", false},
        {"lone continuations", "a\x80\xBF" "b", u"a\uFFFD\uFFFDb", false},
        {"Latin-1 byte", "\xB0" "C", u"\uFFFDC", false},
    };
    return cases;
}

} // namespace zarn::test
