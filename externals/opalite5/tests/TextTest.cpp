/*
 * Checks how text is stored and read back. The two setters turn UTF-8 or UTF-16 into one stored
 * form, UTF-8 with a marker byte behind the NUL when it is not plain ASCII, and the two getters
 * decode by that marker. Text written as raw bytes without it is read as Windows-1252. The tests
 * cross setters with getters, compare the stored bytes and fix the size protocol that the utf8 and
 * utf16 helpers depend on.
 */
#include "opalite5/op5.h"

#include <cstring>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "TestValueIds.h"

namespace {

using namespace op5test;

using op5test::kName;
constexpr uint16_t kLongText = 1135;
using op5test::kUuid;

TEST(Op5TextTest, StoredFormHasTheMarkerOnlyForNonAscii)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    struct Case {
        const char* utf8;
        std::vector<uint8_t> stored;
    };
    // "abc" takes 3 bytes and the NUL, 4 in all; "café" takes 5 bytes, the NUL and the marker
    // 0x03, 7 in all.
    const Case cases[] = {
        {"", {0}},
        {"abc", {'a', 'b', 'c', 0}},
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xC3, 0xA9, 0, 0x03}},
        {"\xE2\x82\xAC", {0xE2, 0x82, 0xAC, 0, 0x03}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(OP5_setUtf8(item, kName, c.utf8), OP5_OK);
        EXPECT_EQ(bytes(item, kName), c.stored) << c.utf8;
        EXPECT_EQ(utf8(item, kName), c.utf8);
        // The UTF-16 setter makes the same bytes.
        std::u16string wide = utf16(item, kName);
        ASSERT_EQ(OP5_setUtf16(item, kLongText, wide.c_str()), OP5_OK);
        EXPECT_EQ(bytes(item, kLongText), c.stored) << c.utf8;
    }
}

TEST(Op5TextTest, AnsiTextReadsAsWindows1252)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    // 0xE9 is é, 0x80 is € and 0x9F is Ÿ. The last two tell Windows-1252 from Latin-1, where they
    // are control characters.
    const uint8_t ansi[] = {'c', 'a', 'f', 0xE9, ' ', 0x80, 0x9F, 0};
    ASSERT_EQ(OP5_setValue(item, kName, ansi, sizeof ansi), OP5_OK);
    EXPECT_EQ(utf8(item, kName), "caf\xC3\xA9 \xE2\x82\xAC\xC5\xB8");
    EXPECT_EQ(utf16(item, kName), u"caf\u00E9 \u20AC\u0178");
    // Raw bytes with a NUL but no marker: ANSI, cut at the NUL.
    const uint8_t cut[] = {'a', 0xE9, 0, 'z', 'z'};
    ASSERT_EQ(OP5_setValue(item, kName, cut, sizeof cut), OP5_OK);
    EXPECT_EQ(utf16(item, kName), u"a\u00E9");
}

TEST(Op5TextTest, EveryWayInReadsBackEveryWayOut)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    // U+1F600 is a surrogate pair in UTF-16 and four bytes in UTF-8, so the setter must join the
    // pair before it encodes.
    const std::u16string wide = u"\u00C4rger \u2013 \U0001F600";
    const std::string narrow = "\xC3\x84rger \xE2\x80\x93 \xF0\x9F\x98\x80";
    // A UTF-8-range VID through the UTF-16 setter, a long-text VID through UTF-8.
    ASSERT_EQ(OP5_setUtf16(item, kName, wide.c_str()), OP5_OK);
    ASSERT_EQ(OP5_setUtf8(item, kLongText, narrow.c_str()), OP5_OK);
    for (uint16_t vid : {kName, kLongText}) {
        EXPECT_EQ(utf8(item, vid), narrow);
        EXPECT_EQ(utf16(item, vid), wide);
    }
    // A lone surrogate cannot be stored as UTF-8: it becomes U+FFFD.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    ASSERT_EQ(OP5_setUtf16(item, kName, lone), OP5_OK);
    EXPECT_EQ(utf16(item, kName), u"a\uFFFDb");
}

TEST(Op5TextTest, GetterCapacityProtocol)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    EXPECT_EQ(OP5_getUtf8(item, kName, nullptr, 0), 0u); // absent
    OP5_setUtf8(item, kName, "");
    EXPECT_EQ(OP5_getUtf8(item, kName, nullptr, 0), 0u); // empty
    // A size of 0 cannot tell an empty text from an absent one; the handle can.
    EXPECT_NE(OP5_valueHandle(item, kName), nullptr);

    OP5_setUtf8(item, kName, "h\xC3\xA9llo");
    EXPECT_EQ(OP5_getUtf8(item, kName, nullptr, 0), 7u); // with the NUL
    EXPECT_EQ(OP5_getUtf16(item, kName, nullptr, 0), 6u);
    // One byte short of the 7 needed: the getter still returns 7, so a caller detects this by
    // comparing the result with its capacity.
    char small[6];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(OP5_getUtf8(item, kName, small, sizeof small), 7u);
    EXPECT_EQ(std::string(small, sizeof small), "xxxxxx"); // nothing written
    char exact[7];
    EXPECT_EQ(OP5_getUtf8(item, kName, exact, sizeof exact), 7u);
    EXPECT_STREQ(exact, "h\xC3\xA9llo");
    char16_t wide[6];
    EXPECT_EQ(OP5_getUtf16(item, kName, wide, 6), 6u);
    EXPECT_EQ(std::u16string(wide), u"h\u00E9llo");
}

TEST(Op5TextTest, UuidTextStaysThirtyThreeBytes)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    ASSERT_EQ(OP5_setUtf8(item, kUuid, "0123456789ABCDEF0123456789ABCDEF"), OP5_OK);
    // 32 digits and the NUL; being ASCII, the text gets no marker from either setter.
    EXPECT_EQ(OP5_getValueSize(item, kUuid), 33u);
    ASSERT_EQ(OP5_setUtf16(item, kUuid, u"0123456789ABCDEF0123456789ABCDEF"), OP5_OK);
    EXPECT_EQ(OP5_getValueSize(item, kUuid), 33u);
}

TEST(Op5TextTest, InvalidUtf8IsKeptButReadsAsReplacement)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    // The literal is split because \xFFb would be read as one hex escape.
    ASSERT_EQ(OP5_setUtf8(item, kName, "a\xFF" "b"), OP5_OK);
    // The stray byte counts as non-ASCII and brings the marker. It is replaced only on reading,
    // unlike a lone surrogate, which is replaced when stored.
    EXPECT_EQ(bytes(item, kName), (std::vector<uint8_t>{'a', 0xFF, 'b', 0, 3}));
    EXPECT_EQ(utf16(item, kName), u"a\uFFFDb");
    EXPECT_EQ(utf8(item, kName), "a\xEF\xBF\xBD" "b");
}

} // namespace
