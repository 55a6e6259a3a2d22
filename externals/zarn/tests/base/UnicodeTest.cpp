/*
 * Runs the UTF-8 and UTF-16 converters over a shared table of valid and invalid sequences and over
 * long texts. stepByStep, which calls decode for one sequence at a time, serves as the yardstick
 * for the bulk converter appendUtf16. The Stop mode is held against findInvalid in the same way,
 * so the ways of reading the same bytes cannot drift apart.
 */
#include "zarn/base/Unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/testing/Utf8Cases.h"

using zarn::test::utf8Cases;

namespace {

// A piece is two digits, a space and the NUL, which fills the four chars exactly. Reading through
// unsigned char keeps bytes above 0x7F from being sign-extended into longer text.
std::string hex(const std::string& bytes)
{
    std::string out;
    char piece[4];
    for (unsigned char b : bytes) {
        std::snprintf(piece, sizeof piece, "%02X ", b);
        out += piece;
    }
    return out;
}

// What a reader that takes one step at a time makes of the bytes.
std::u16string stepByStep(const std::string& bytes)
{
    std::u16string out;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const auto d = zarn::utf8::decode(p, end);
        // The loop advances only by d.length, so decode has to consume at least one byte even of
        // an invalid sequence. EXPECT is used because ASSERT cannot appear in a function that
        // returns a value.
        EXPECT_GE(d.length, 1u);
        zarn::utf16::appendCodePoint(out, d.codePoint);
        p += d.length;
    }
    return out;
}

} // namespace

TEST(Unicode, DecodesTheTableOfValidAndInvalidSequences)
{
    for (const auto& c : utf8Cases()) {
        // The "<" shows that the converter appends and leaves what the string already held.
        std::u16string out = u"<";
        // The return value counts bytes consumed. Faults are replaced by default, so it is the
        // full size for invalid input too.
        EXPECT_EQ(zarn::utf8::appendUtf16(out, c.bytes), c.bytes.size()) << c.name;
        EXPECT_EQ(out, u"<" + c.text) << c.name << ": " << hex(c.bytes);
        EXPECT_EQ(stepByStep(c.bytes), c.text) << c.name;
        EXPECT_EQ(zarn::utf8::isValid(c.bytes), c.valid) << c.name;
        // The same decoder behind every public conversion.
        EXPECT_EQ(zarn::fromUtf8N(c.bytes.data(), c.bytes.size()), c.text) << c.name;
        EXPECT_EQ(zarn::fromUtf8(std::string_view(c.bytes)), c.text) << c.name;
        EXPECT_EQ(zarn::fromCodePage(c.bytes, zarn::kCodePageUtf8), c.text) << c.name;
        zarn::String decoded;
        zarn::DecodeString(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), zarn::kCodePageUtf8,
                           decoded);
        EXPECT_EQ(decoded, c.text) << c.name;
        // Valid text comes back byte for byte.
        if (c.valid) {
            // Limited to valid rows because a replaced byte is lost: U+FFFD encodes as EF BF BD,
            // not as what was read.
            EXPECT_EQ(zarn::toUtf8(zarn::String(c.text)), c.bytes) << c.name;
        }
    }
}

TEST(Unicode, StopsBeforeTheFirstInvalidSequenceWhenAsked)
{
    for (const auto& c : utf8Cases()) {
        std::u16string out;
        const size_t taken = zarn::utf8::appendUtf16(out, c.bytes, zarn::utf8::OnInvalid::Stop);
        EXPECT_EQ(taken, zarn::utf8::findInvalid(c.bytes)) << c.name;
        EXPECT_EQ(taken == c.bytes.size(), c.valid) << c.name;
        std::u16string prefix;
        // Decoding just the bytes before the fault has to give the same text, which shows that
        // Stop writes nothing for the fault itself.
        zarn::utf8::appendUtf16(prefix, std::string_view(c.bytes).substr(0, taken));
        EXPECT_EQ(out, prefix) << c.name;
    }
    // Long ASCII runs around the fault take the fast path and still stop there.
    const std::string text = std::string(37, 'a') + "\xC3\xA9" + std::string(20, 'b') + "\xE0\x80\x80" + "cc";
    // The fault is at byte 59: 37 letters, the two bytes of U+00E9 and 20 more letters.
    EXPECT_EQ(zarn::utf8::findInvalid(text), 37u + 2 + 20);
}

TEST(Unicode, ReportsIncompleteSequencesSoAReaderCanWaitForMore)
{
    const std::string euro = "\xE2\x82\xAC";
    // Cuts after one and two bytes; both are proper starts, so the length covers all bytes
    // present.
    for (size_t cut = 1; cut < euro.size(); ++cut) {
        const auto d = zarn::utf8::decode(euro.data(), euro.data() + cut);
        EXPECT_EQ(d.status, zarn::utf8::Status::Incomplete) << cut;
        EXPECT_EQ(d.length, cut);
        EXPECT_EQ(d.codePoint, zarn::utf8::kReplacement);
    }
    const auto whole = zarn::utf8::decode(euro.data(), euro.data() + euro.size());
    EXPECT_EQ(whole.status, zarn::utf8::Status::Ok);
    EXPECT_EQ(whole.length, 3u);
    EXPECT_EQ(whole.codePoint, U'\u20AC');
    // A byte that cannot continue the sequence is no reason to wait.
    const std::string broken = "\xE2" "A";
    // "A" cannot follow E2, so the answer is Invalid although the sequence is also short.
    // Incomplete here would leave a reader waiting for bytes that cannot help.
    EXPECT_EQ(zarn::utf8::decode(broken.data(), broken.data() + 2).status, zarn::utf8::Status::Invalid);
}

TEST(Unicode, EncodesUtf16WithLoneSurrogatesReplaced)
{
    struct Case {
        std::u16string text;
        std::string bytes;
        size_t lone;
    };
    // lone counts the surrogates replaced. In the last row both halves are present but the low one
    // comes first, so they form no pair and count as two.
    const Case cases[] = {
        {u"", "", 0},
        {u"plain ASCII text of some length", "plain ASCII text of some length", 0},
        {u"\u00E9\u20AC\U0001F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0},
        {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD", 1},
        {std::u16string(1, char16_t(0xDC00)) + u"a", "\xEF\xBF\xBD" "a", 1},
        {u"ab" + std::u16string(1, char16_t(0xDBFF)) + u"cd", "ab\xEF\xBF\xBD" "cd", 1},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
    };
    for (const Case& c : cases) {
        std::string out = ">";
        EXPECT_EQ(zarn::utf8::appendUtf8(out, c.text), c.lone);
        EXPECT_EQ(out, ">" + c.bytes);
        EXPECT_EQ(zarn::toUtf8(zarn::String(c.text)), c.bytes);
    }
    std::string encoded;
    // A value above U+10FFFF and a surrogate have no UTF-8 form; both are written as U+FFFD.
    zarn::utf8::appendCodePoint(encoded, 0x110000);
    zarn::utf8::appendCodePoint(encoded, 0xD800);
    EXPECT_EQ(encoded, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Unicode, LongTextsRoundTrip)
{
    // Longer than the converters' internal pieces, with characters across their seams.
    std::string bytes;
    // Characters of one to four bytes are mixed irregularly, so that they fall across piece
    // boundaries at varying offsets.
    for (int i = 0; i < 5000; ++i)
        bytes += (i % 7 == 0) ? "\xF0\x9F\x8F\x81" : (i % 5 == 0) ? "\xE2\x82\xAC" : (i % 3 == 0) ? "\xC3\xBC" : "abcdefgh";
    const zarn::String text = zarn::fromUtf8(std::string_view(bytes));
    EXPECT_EQ(zarn::toUtf8(text), bytes);
    std::u16string stepped;
    const char* p = bytes.data();
    while (p < bytes.data() + bytes.size()) {
        const auto d = zarn::utf8::decode(p, bytes.data() + bytes.size());
        ASSERT_EQ(d.status, zarn::utf8::Status::Ok);
        zarn::utf16::appendCodePoint(stepped, d.codePoint);
        p += d.length;
    }
    EXPECT_EQ(stepped, text);
}

// The converter takes ASCII in blocks and writes its output in pieces: every
// case of the table, at every place inside and after a block and across the
// seam of two pieces, reads as a reader stepping one character at a time
// reads it, and stops at the same byte.
TEST(Unicode, CasesReadTheSameAtEveryPlaceOfTheFastPaths)
{
    std::vector<size_t> leads;
    for (size_t n = 0; n <= 40; ++n)
        leads.push_back(n);
    for (size_t n = 1000; n <= 1040; ++n)
        leads.push_back(n);
    for (const auto& c : utf8Cases())
        for (const size_t lead : leads)
            for (const std::string& tail : {std::string(), std::string(17, 'z'), std::string("\xC3\xA9") + "tail"}) {
                // The table row is placed after 82 different lead lengths and before three tails,
                // so a fault is met in many alignments.
                const std::string bytes = std::string(lead, 'a') + c.bytes + tail;
                std::u16string out = u"<";
                ASSERT_EQ(zarn::utf8::appendUtf16(out, bytes), bytes.size()) << c.name << " after " << lead;
                ASSERT_EQ(out, u"<" + stepByStep(bytes)) << c.name << " after " << lead;
                std::u16string stopped = u"<";
                const size_t taken = zarn::utf8::appendUtf16(stopped, bytes, zarn::utf8::OnInvalid::Stop);
                ASSERT_EQ(taken, zarn::utf8::findInvalid(bytes)) << c.name << " after " << lead;
                ASSERT_EQ(stopped, u"<" + stepByStep(bytes.substr(0, taken))) << c.name << " after " << lead;
            }
}

TEST(Unicode, LongTextsStopAtTheirFirstFault)
{
    // Far past the first piece, with two-byte characters before it.
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += i % 2 ? "\xC3\xBC" : "abc";
    // 1500 times "abc" and 1500 two-byte characters put the fault at byte 7500.
    const size_t fault = bytes.size();
    bytes += "\xC3" "x" + std::string(100, 'y');
    std::u16string out;
    EXPECT_EQ(zarn::utf8::appendUtf16(out, bytes, zarn::utf8::OnInvalid::Stop), fault);
    EXPECT_EQ(out, stepByStep(bytes.substr(0, fault)));
    std::u16string replaced;
    EXPECT_EQ(zarn::utf8::appendUtf16(replaced, bytes), bytes.size());
    EXPECT_EQ(replaced, stepByStep(bytes));
    // The prefix has 6000 units, so the fault is read at unit 6000. The x that broke the sequence
    // must follow as itself and not be swallowed.
    EXPECT_EQ(replaced.substr(out.size(), 2), u"\uFFFDx");
}
