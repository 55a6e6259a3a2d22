/*
 * Checks that the parsers decode and encode UTF-8 by the same rules as the base library. A shared
 * table of byte strings goes through the source cursor, the plain decoding function and the XML
 * node table, and the UTF-16 results are compared with the expected text. The first two replace
 * malformed input, while the node table throws on it.
 */
#include "zarn/markup/parsers/Utf8.h"

#include <gtest/gtest.h>

#include <memory>

#include "zarn/base/Exception.h"
#include "zarn/base/Unicode.h"
#include "zarn/markup/XmlNodeTable.h"
#include "zarn/markup/parsers/ErrorException.h"
#include "zarn/markup/parsers/SourceStack.h"
#include "zarn/testing/Utf8Cases.h"

using namespace zarn;
using zarn::test::utf8Cases;

namespace {

std::u16string throughCursor(const std::string& bytes)
{
    // The cursor reads from a SourceFile, so the bytes are first copied into one.
    auto file = std::make_shared<parsers::SourceFile>(std::vector<char>(bytes.begin(), bytes.end()), "t");
    parsers::SourceCursor cursor(file);
    std::u16string out;
    while (!cursor.atEnd()) {
        utf16::appendCodePoint(out, cursor.current());
        cursor.advance();
    }
    return out;
}

std::u16string throughDecodeUtf8(const std::string& bytes)
{
    std::u16string out;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        char32_t c = 0;
        const char* before = p;
        const bool ok = parsers::decodeUtf8(p, end, c);
        // Without progress on each call this loop would not end.
        EXPECT_GT(p, before);
        // Failure with c still 0 means a sequence cut off by the end; other failures have already
        // put a replacement in c.
        if (!ok && c == 0)
            c = parsers::kReplacementChar; // cut off by the end: left alone
        utf16::appendCodePoint(out, c);
    }
    return out;
}

} // namespace

// The parser sources read with the library's one decoder.
TEST(ParsersUtf8, DecodesTheTableAsTheBaseDecoderDoes)
{
    for (const auto& c : utf8Cases()) {
        EXPECT_EQ(throughDecodeUtf8(c.bytes), c.text) << c.name;
        // A NUL at the very end reads as the end of the text.
        if (c.bytes.empty() || c.bytes.back() != '\0') {
            EXPECT_EQ(throughCursor(c.bytes), c.text) << c.name;
        }
    }
}

TEST(ParsersUtf8, EncodingRefusesWhatUtf8CannotHold)
{
    std::string out;
    utf8::appendCodePoint(U'\U0001F600', out);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
    EXPECT_THROW(utf8::appendCodePoint(0xD800, out), parsers::EncodingException);
    EXPECT_THROW(utf8::appendCodePoint(0x110000, out), parsers::EncodingException);
    // Characters that need two units and lone surrogates both become U+FFFD, since one unit cannot
    // hold them.
    EXPECT_EQ(parsers::toUcs2(0x1F600), u'\uFFFD');
    EXPECT_EQ(parsers::toUcs2(0xDC00), u'\uFFFD');
    EXPECT_EQ(parsers::toUcs2(0x20AC), u'\u20AC');
}

// Stored values read as UTF-16 take the same decoder; they refuse what is not UTF-8.
TEST(ParsersUtf8, NodeTableValuesUseTheSameDecoder)
{
    for (const auto& c : utf8Cases()) {
        XmlNodeTable t;
        const XmlNodeId e = t.appendChild(0, XmlNodeKind::Element);
        t.setNameUtf8(e, "e");
        const XmlNodeId text = t.appendChild(e, XmlNodeKind::Text);
        // Storing accepts arbitrary bytes; malformed ones are refused when text() converts them.
        t.setValueRange(text, t.storeRaw(c.bytes));
        if (c.valid) {
            EXPECT_EQ(t.text(text), c.text) << c.name;
        } else {
            try {
                t.text(text);
                ADD_FAILURE() << c.name << ": read as UTF-8";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), u"Failed to read token (invalid UTF-8)") << c.name;
            }
        }
    }
}
