// One file for Variant: every kind is checked against every conversion in
// tables that need the same helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sstream>

#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/base/BadStringConversion.h"
#include "zarn/markup/JsonException.h"
#include "zarn/value/Variant.h"

#include "zarn/testing/TestSupport.h"

using namespace zarn;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint64_t kUInt64Max = std::numeric_limits<uint64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Failure messages go to a narrow stream, so String values pass through UTF-8 first.
std::string narrow(const String& s) { return toUtf8(s); }

// A stand-in for the widget-layer payloads: equal when the ids are.
class TestObject : public VariantObject {
public:
    explicit TestObject(int id) : id(id) {}
    // For a payload of another class the cast gives null and the answer is false, so ids are
    // compared only between two TestObjects.
    bool equals(const VariantObject& other) const override
    {
        const auto* o = dynamic_cast<const TestObject*>(&other);
        return o && o->id == id;
    }
    const char* typeName() const override { return "test"; }
    int id;
};

// The variant ends up with the one reference to the new object, which the reference counts in the
// copy test rely on.
Variant objectVariant(Variant::Type type, int id) { return Variant(type, Variant::ObjectPtr(new TestObject(id))); }

// Copies by iterator range, so zero bytes inside the string are kept and no terminator is added.
Variant::Bytes variantBytes(const std::string& s) { return Variant::Bytes(s.begin(), s.end()); }

} // namespace

TEST(VariantTest, DefaultIsEmptyAndNullEqualsNull)
{
    // Empty and null are separate kinds that share the JSON text null. Two empty values do not
    // compare equal, two nulls do. As toString gives an empty text for a value without one, the
    // flag is what tells that apart from a real empty string.
    const Variant a;
    const Variant b;
    EXPECT_EQ(a.type(), Variant::TypeEmpty);
    EXPECT_EQ(a.toJsonText(), u"null");
    bool ok = true;
    EXPECT_EQ(a.toString(&ok), u"");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(Variant::null() == Variant::null());
    EXPECT_FALSE(Variant::null() == a);
    EXPECT_EQ(Variant::null().toJsonText(), u"null");
}

TEST(VariantTest, ConstructorsGiveTheirTags)
{
    struct Case {
        Variant value;
        Variant::Type type;
    };
    // The tag follows from the C++ type of the argument. int64_t and long long may be different
    // types of the same width, as on 64-bit Linux, so each is listed to show that both reach
    // TypeInt64; the same holds for the unsigned pair.
    const Case cases[] = {
        {Variant(true), Variant::TypeBool},
        {Variant(-1), Variant::TypeInt},
        {Variant(1u), Variant::TypeUInt},
        {Variant(int64_t{-1}), Variant::TypeInt64},
        {Variant(1LL), Variant::TypeInt64},
        {Variant(uint64_t{1}), Variant::TypeUInt64},
        {Variant(1ULL), Variant::TypeUInt64},
        {Variant(1.0), Variant::TypeDouble},
        {Variant(1.0f), Variant::TypeFloat},
        {Variant::colour(1, 2, 3), Variant::TypeColour},
        {Variant(String(u"s")), Variant::TypeString},
        {Variant(u"s"), Variant::TypeString},
        {Variant("s"), Variant::TypeString},
        {Variant::utf8("s"), Variant::TypeUtf8},
        {Variant(variantBytes("b")), Variant::TypeBytes},
        {Variant(Variant::Map{}), Variant::TypeMap},
        {Variant(Variant::List{}), Variant::TypeList},
        {Variant::hex(1), Variant::TypeHex},
        {Variant::pointer(nullptr), Variant::TypePointer},
        {Variant::opaque(Variant::TypeOpaque16, 5), Variant::TypeOpaque16},
        {Variant::opaque(Variant::TypeNone8, 5), Variant::TypeNone8},
        {Variant::null(), Variant::TypeNull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.type(), c.type) << narrow(c.value.toString());
    // This tag keeps no payload, so the 5 is dropped and the word reads 0. Equality and archive
    // checks further down count on that word.
    EXPECT_EQ(Variant::opaque(Variant::TypeNone8, 5).payloadWord(), 0u);
    // A tag must fit the payload it is given: a string tag with a bare word, or an integer tag
    // with an object, is refused instead of producing a value whose tag and payload disagree.
    EXPECT_THROW(Variant::opaque(Variant::TypeString, 5), InternalException);
    EXPECT_THROW(Variant(Variant::TypeInt, Variant::ObjectPtr(new TestObject(1))), InternalException);
}

TEST(VariantTest, CopiesAreDeepAndMovesEmptyTheSource)
{
    // The list holds a number, a map and a byte block, so the copy has to go through nested
    // containers and not just the top level.
    Variant::Map inner{{u"k", Variant(u"v")}};
    Variant original(Variant::List{Variant(1), Variant(inner), Variant(variantBytes("ab"))});
    Variant copy = original;
    (*copy.asList())[0] = Variant(2);
    (*(*copy.asList())[1].asMap())[u"k"] = Variant(u"changed");
    // The writes above went through the copy, one of them two levels down. If the list or the
    // inner map were shared, the original would now show 2 and changed.
    EXPECT_EQ((*original.asList())[0].toInt(), 1);
    EXPECT_EQ((*(*original.asList())[1].asMap()).at(u"k").toString(), u"v");

    Variant moved = std::move(copy);
    // A moved-from variant has a defined state, empty, and may be looked at again.
    EXPECT_EQ(copy.type(), Variant::TypeEmpty);
    EXPECT_EQ(moved.asList()->size(), 3u);

    // Assigning a value to itself must not release the list before it has been copied from.
    Variant& self = original;
    original = self;
    EXPECT_EQ(original.asList()->size(), 3u);

    // Taking a value out of the variant's own list.
    Variant holder = original;
    // The right side lives in the list that this assignment replaces, so the element has to be
    // secured before the old list goes. The move below repeats this one level deeper, with the
    // text taken out of its own map.
    holder = (*holder.asList())[1];
    EXPECT_EQ(holder.type(), Variant::TypeMap);
    holder = std::move((*holder.asMap())[u"k"]);
    EXPECT_EQ(holder.toString(), u"v");

    // Widget-layer payloads are shared between copies.
    const Variant font = objectVariant(Variant::TypeFont, 7);
    const Variant::ObjectPtr held = font.object(); // one reference of its own
    // One reference belongs to font and one to held. A copy of the variant adds a third and gives
    // it back when it is destroyed, which is why second has a scope of its own.
    EXPECT_EQ(held->referenceCount(), 2);
    {
        const Variant second = font;
        EXPECT_EQ(second.object().get(), held.get());
        EXPECT_EQ(held->referenceCount(), 3);
    }
    EXPECT_EQ(held->referenceCount(), 2);
}

TEST(VariantTest, ConversionsAcrossKinds)
{
    // Each row gives the result of every conversion for one value. The four integer conversions
    // share intOk, and a conversion that fails gives false, 0, 0.0 or an empty text along with a
    // false flag.
    struct Case {
        Variant value;
        bool boolOk;
        bool asBool;
        bool intOk;
        int32_t asInt;
        uint32_t asUInt;
        int64_t asInt64;
        uint64_t asUInt64;
        bool doubleOk;
        double asDouble;
        bool textOk;
        const char16_t* text;
    };
    // Integers narrow by keeping the low bits: 4000000000 as a signed 32-bit number is 4000000000
    // - 4294967296 = -294967296, and -5 as an unsigned 64-bit one is 2^64 - 5. Doubles drop their
    // fraction first, so -2.7 becomes -2 and then 0xFFFFFFFE. The text 0x1F is 31 as an integer
    // but 0.0 as a double and false as a bool, because those two readers stop at the x after the
    // 0. A colour converts to numbers yet refuses to become a bool.
    const Case cases[] = {
        {Variant(true), true, true, true, 1, 1, 1, 1, true, 1.0, true, u"1"},
        {Variant(-5), true, true, true, -5, 0xFFFFFFFBu, -5, 0xFFFFFFFFFFFFFFFBull, true, -5.0, true, u"-5"},
        {Variant(4000000000u), true, true, true, static_cast<int32_t>(4000000000u), 4000000000u, 4000000000,
         4000000000u, true, 4e9, true, u"4000000000"},
        {Variant(int64_t{-1000000000000}), true, true, true, static_cast<int32_t>(int64_t{-1000000000000}),
         static_cast<uint32_t>(int64_t{-1000000000000}), -1000000000000,
         static_cast<uint64_t>(int64_t{-1000000000000}), true, -1e12, true, u"-1000000000000"},
        {Variant(kUInt64Max), true, true, true, -1, 0xFFFFFFFFu, -1, kUInt64Max, true, 18446744073709551616.0, true,
         u"18446744073709551615"},
        {Variant(-2.7), true, true, true, -2, 0xFFFFFFFEu, -2, static_cast<uint64_t>(-2), true, -2.7, true, u"-2.7"},
        {Variant(1.5f), true, true, true, 1, 1, 1, 1, true, 1.5, true, u"1.5"},
        {Variant::colour(0x11, 0x22, 0x33, 0x80), false, false, true, static_cast<int32_t>(0x80112233u),
         0x80112233u, 0x80112233, 0x80112233u, true, 2148606515.0, true, u"#80112233"},
        {Variant::hex(0x1F), true, true, true, 31, 31, 31, 31, true, 31.0, true, u"0x1F"},
        {Variant(u"12"), true, true, true, 12, 12, 12, 12, true, 12.0, true, u"12"},
        // The String parsers stop at the first character they cannot take.
        {Variant(u"0x1F"), true, false, true, 31, 31, 31, 31, true, 0.0, true, u"0x1F"},
        {Variant::utf8("42"), true, true, true, 42, 42, 42, 42, true, 42.0, true, u"42"},
        {Variant(variantBytes(std::string("7\0x", 3))), true, true, true, 7, 7, 7, 7, true, 7.0, true, u"7"},
        {Variant(Variant::List{Variant(1)}), false, false, false, 0, 0, 0, 0, false, 0.0, true, u"[1]"},
        {Variant(Variant::Map{{u"a", Variant(1)}}), false, false, false, 0, 0, 0, 0, false, 0.0, true,
         u"{\"a\":1}"},
        {Variant(), false, false, false, 0, 0, 0, 0, false, 0.0, false, u""},
        {Variant::null(), false, false, false, 0, 0, 0, 0, false, 0.0, false, u""},
        {Variant::pointer(reinterpret_cast<const void*>(0xAB)), false, false, false, 0, 0, 0, 0, false, 0.0, true,
         u"AB"},
        {Variant::opaque(Variant::TypeOpaque15, 0), false, false, false, 0, 0, 0, 0, false, 0.0, true, u"0"},
    };
    for (const auto& c : cases) {
        const std::string label = narrow(c.value.toJsonText()) + " tag " + std::to_string(c.value.type());
        // The flag starts as the opposite of the expected answer, so a conversion that forgets to
        // set it fails the check in either direction.
        bool ok = !c.boolOk;
        EXPECT_EQ(c.value.toBool(&ok), c.asBool) << label;
        EXPECT_EQ(ok, c.boolOk) << label;
        ok = !c.intOk;
        EXPECT_EQ(c.value.toInt(&ok), c.asInt) << label;
        EXPECT_EQ(ok, c.intOk) << label;
        ok = !c.intOk;
        EXPECT_EQ(c.value.toUInt(&ok), c.asUInt) << label;
        EXPECT_EQ(ok, c.intOk) << label;
        // No flag is passed here, so text that is no number would throw. The table has none; its
        // failing rows are kinds that quietly give 0.
        EXPECT_EQ(c.value.toInt64(), c.asInt64) << label;
        EXPECT_EQ(c.value.toUInt64(), c.asUInt64) << label;
        ok = !c.doubleOk;
        EXPECT_EQ(c.value.toDouble(&ok), c.asDouble) << label;
        EXPECT_EQ(ok, c.doubleOk) << label;
        ok = !c.textOk;
        EXPECT_EQ(c.value.toString(&ok), String(c.text)) << label;
        EXPECT_EQ(ok, c.textOk) << label;
    }
}

TEST(VariantTest, TextThatCannotBeReadThrowsWithoutAFlag)
{
    const Variant text(u"abc");
    bool ok = true;
    // The flag decides how unreadable text is reported: with one the call gives 0 and false,
    // without one it throws. A caller that leaves the flag out must be ready for
    // BadStringConversion when the value may be text.
    EXPECT_EQ(text.toInt(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_THROW(text.toInt(), BadStringConversion);
    EXPECT_THROW(text.toUInt64(), BadStringConversion);
    EXPECT_THROW(text.toBool(), BadStringConversion);
    EXPECT_THROW(text.toFloat(), BadStringConversion);
    // Other failures never throw.
    EXPECT_EQ(Variant(Variant::List{}).toInt(), 0);
    EXPECT_EQ(Variant(Variant::Map{}).toUInt64(), 0u);
    EXPECT_FALSE(Variant().toBool());
    // Words are accepted for a bool, so yes is true although it is no number, while abc above
    // throws.
    EXPECT_EQ(Variant(u"yes").toBool(), true);
    EXPECT_EQ(Variant(u"0x1F").toInt(), 31);
}

TEST(VariantTest, FloatingConversionsAtTheEdges)
{
    // In C++ a cast from a floating value that does not fit the integer is undefined, so the
    // result for such input has to be chosen. Here 1e300 gives the smallest 64-bit number, and NaN
    // gives the smallest 32-bit one, not the low half of the 64-bit one, which would be 0.
    EXPECT_EQ(Variant(1e300).toInt64(), kInt64Min);
    EXPECT_EQ(Variant(kNan).toInt(), std::numeric_limits<int32_t>::min());
    // 2^63 is one more than a signed 64-bit number can hold but fits the unsigned one, so it must
    // come through exactly, while -1.0 wraps to the largest unsigned value.
    EXPECT_EQ(Variant(9223372036854775808.0).toUInt64(), uint64_t{1} << 63);
    EXPECT_EQ(Variant(-1.0).toUInt64(), kUInt64Max);
    // NaN is not equal to zero, so it counts as true.
    EXPECT_TRUE(Variant(kNan).toBool());
    EXPECT_FALSE(Variant(0.0f).toBool());
    // 1e300 is far above the largest float, about 3.4e38, and becomes infinity.
    EXPECT_EQ(Variant(1e300).toFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Variant(0.25).toFloat(), 0.25f);
    EXPECT_EQ(Variant(u"2.5").toFloat(), 2.5f);
}

TEST(VariantTest, ToInt64TruncatesThroughTheUnsignedConversion)
{
    struct Case {
        Variant value;
        int64_t expected;
    };
    // Doubles between 2^63 and 2^64 are 2048 apart, so 2^63 + 2048 is the first one above 2^63,
    // and its bits are 0x8000000000000800. The largest one below 2^64 is 2^64 - 2048, which read
    // as a signed number is -2048. A conversion that capped at the signed limit would return the
    // same value for both.
    const Case cases[] = {
        {Variant(3.9), 3},
        {Variant(-1.5), -1},
        {Variant(-0.5f), 0},
        // From 2^63 up to 2^64 the high bit stays instead of saturating.
        {Variant(9223372036854777856.0), static_cast<int64_t>(0x8000000000000800ull)},
        {Variant(18446744073709549568.0), static_cast<int64_t>(0xFFFFFFFFFFFFF800ull)},
        {Variant(9223372036854775808.0f), kInt64Min},
        {Variant(-9223372036854775808.0), kInt64Min},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toInt64(), c.expected) << c.value.toDouble();
}

TEST(VariantTest, NumberTextsDetectTheirBase)
{
    struct Case {
        const char16_t* text;
        int64_t expected;
    };
    // The prefix picks the base: 0x or a dollar sign for hexadecimal, 0b or a bare b for binary.
    // So $1F is 16 + 15 = 31 and b101 is 4 + 1 = 5; without a prefix the number is decimal.
    const Case cases[] = {
        {u"0x1F", 31}, {u"$1F", 31}, {u"0b101", 5}, {u"b101", 5}, {u"-12", -12}, {u"0", 0},
    };
    for (const auto& c : cases) {
        // The same text is read as a String, as UTF-8 and as raw bytes, and the three must agree
        // on the base.
        EXPECT_EQ(Variant(c.text).toInt64(), c.expected) << narrow(c.text);
        EXPECT_EQ(Variant::utf8(narrow(c.text)).toInt64(), c.expected) << narrow(c.text);
        const std::string bytes = narrow(c.text);
        EXPECT_EQ(Variant(Variant::Bytes(bytes.begin(), bytes.end())).toInt64(), c.expected) << narrow(c.text);
    }
    // A prefix without digits is no number and throws, but a byte block of length zero gives 0
    // without an error.
    EXPECT_THROW(Variant(u"0x").toInt64(), BadStringConversion);
    EXPECT_EQ(Variant(Variant::Bytes{}).toInt64(), 0);
}

TEST(VariantTest, Uint64ToHex)
{
    // Upper-case digits without prefix or leading zeros, and zero still has one digit. The largest
    // value fills all sixteen places.
    EXPECT_EQ(uint64ToHex(0), u"0");
    EXPECT_EQ(uint64ToHex(0xABCDEF), u"ABCDEF");
    EXPECT_EQ(uint64ToHex(kUInt64Max), u"FFFFFFFFFFFFFFFF");
}

TEST(VariantTest, ComparisonExceptionCarriesItsMessage)
{
    EXPECT_EQ(ComparisonException().message(), u"Invalid types for comparison");
    EXPECT_EQ(ComparisonException(u"Lists of different kinds").message(), u"Lists of different kinds");
    // Binding the temporary to a const reference keeps it alive to the end of the test, so the
    // message can be read through the base class.
    const Exception& base = ComparisonException(u"x");
    EXPECT_EQ(base.message(), u"x");
}

TEST(VariantTest, DoubleTexts)
{
    struct Case {
        double value;
        const char16_t* text;
    };
    // Whole numbers that fit a signed 64-bit integer are written in full, as -2^63 shows with its
    // nineteen digits, and -0.0 loses its sign. The others get at most six significant digits, so
    // 1/3 becomes 0.333333, and 1e20, too large for the integer, uses an exponent.
    const Case cases[] = {
        {2.0, u"2"}, {2.5, u"2.5"}, {1e20, u"1e+20"}, {-0.0, u"0"}, {1.0 / 3.0, u"0.333333"},
        {-9223372036854775808.0, u"-9223372036854775808"}, {kInf, u"inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Variant(c.value).toString(), String(c.text)) << c.value;
    EXPECT_EQ(Variant(0.1f).toString(), u"0.1");
}

TEST(VariantTest, ColoursAndTheirBytes)
{
    // Opaque red in wxWidgets' packed order: red in the low byte, alpha high.
    const Variant red = Variant::colourFromPacked(0xFF0000FFu);
    // The text puts alpha first, then red, green and blue, while colourBytes() gives red, green,
    // blue, alpha. The packed form is different from both, so the three orders must not be mixed
    // up.
    EXPECT_EQ(red.toString(), u"#FFFF0000");
    using Bytes4 = std::array<uint8_t, 4>;
    EXPECT_EQ(red.colourBytes(), (Bytes4{255, 0, 0, 255}));
    EXPECT_EQ(Variant(u"#FFFF0000").colourBytes(), (Bytes4{255, 0, 0, 255}));
    // Without the leading # the text is not taken as a colour and all four bytes are 0.
    EXPECT_EQ(Variant(u"FFFF0000").colourBytes(), (Bytes4{0, 0, 0, 0}));
    // Six digits leave alpha at 0, not at 255, so such a text does not give the same bytes as an
    // opaque colour.
    EXPECT_EQ(Variant(u"#102030").colourBytes(), (Bytes4{0x10, 0x20, 0x30, 0}));
    EXPECT_EQ(Variant::utf8("#80112233zz").colourBytes(), (Bytes4{0x11, 0x22, 0x33, 0x80}));
    // A plain number is split like the text form, with alpha in the top byte: 0x80 is alpha, 0x11
    // red, 0x22 green, 0x33 blue.
    EXPECT_EQ(Variant(0x80112233u).colourBytes(), (Bytes4{0x11, 0x22, 0x33, 0x80}));
    EXPECT_EQ(Variant::colour(0, 0, 1, 0).toString(), u"#00000001");
    EXPECT_EQ(Variant::colour(1, 2, 3), Variant::colour(1, 2, 3));
    // Equality looks at alpha. The ordering does not: the comparison table below gives 0 for two
    // colours that differ in nothing else.
    EXPECT_FALSE(Variant::colour(1, 2, 3, 0) == Variant::colour(1, 2, 3, 255));
}

TEST(VariantTest, HexValues)
{
    // The payload is 32 unsigned bits but is handed out as a signed number, so all bits set reads
    // as -1.
    EXPECT_EQ(Variant::hex(0xFFFFFFFFu).toHexValue(), -1);
    EXPECT_EQ(Variant(7u).toHexValue(), 7);
    // The fraction is cut off toward zero, giving -3 and not -4.
    EXPECT_EQ(Variant(-3.9).toHexValue(), -3);
    EXPECT_EQ(Variant(u"0x10").toHexValue(), 16);
    EXPECT_EQ(Variant(12).toHexValue(), 12);
    EXPECT_EQ(Variant::hex(0).toString(), u"0x0");
    EXPECT_EQ(Variant::hex(0xABCu).toJsonText(), u"0xABC");
}

TEST(VariantTest, ToBytes)
{
    struct Case {
        Variant value;
        bool ok;
        std::string bytes;
    };
    // Everything except a real byte block goes through its text and gets a zero byte at the end:
    // the letter 00E9 becomes C3 A9 00, three bytes. The block itself comes back unchanged with
    // its inner zero. The expected strings name their length because a std::string made from a
    // pointer alone would stop at the first zero.
    const Case cases[] = {
        {Variant(variantBytes(std::string("a\0b", 3))), true, std::string("a\0b", 3)},
        {Variant(u"\u00e9"), true, std::string("\xC3\xA9\0", 3)},
        {Variant::utf8("xy"), true, std::string("xy\0", 3)},
        {Variant(true), true, std::string("1\0", 2)},
        {Variant(-5), true, std::string("-5\0", 3)},
        {Variant(kUInt64Max), true, std::string("18446744073709551615\0", 21)},
        {Variant(2.5), true, std::string("2.5\0", 4)},
        {Variant(1e20), true, std::string("1e+20\0", 6)},
        {Variant(0.5f), true, std::string("0.5\0", 4)},
        {Variant::pointer(reinterpret_cast<const void*>(0xABCD)), true, std::string("ABCD\0", 5)},
        {Variant::colour(1, 2, 3, 4), true, std::string("#04010203\0", 10)},
        {Variant::hex(0x1F), true, std::string("0x1F\0", 5)},
        {Variant(Variant::List{Variant(1), Variant(u"a")}), true, std::string("[1,\"a\"]\0", 8)},
        {Variant(), false, ""},
        {Variant::null(), false, ""},
        {objectVariant(Variant::TypeBitmap, 1), false, ""},
    };
    for (const auto& c : cases) {
        // The target starts with old content, so bytes that were appended instead of replaced
        // would show up as leading nines.
        Variant::Bytes out{9, 9};
        EXPECT_EQ(c.value.toBytes(out), c.ok) << narrow(c.value.toString());
        // After a refusal the contents of out are left open, so callers should go by the returned
        // flag.
        if (c.ok) {
            EXPECT_EQ(out, variantBytes(c.bytes)) << narrow(c.value.toString());
        }
        // The form without a target has no flag; a refused conversion looks the same as an empty
        // byte block.
        EXPECT_EQ(c.value.toBytes(), c.ok ? variantBytes(c.bytes) : Variant::Bytes{});
    }
}

TEST(VariantTest, Equality)
{
    struct Case {
        Variant a;
        Variant b;
        bool equal;
    };
    // The integer rows guard against comparing by conversion. -1 and 2^64 - 1 have the same 64
    // bits, and 2^53 + 1 = 9007199254740993 rounds to 9007199254740992 as a double, yet neither
    // pair is equal. A number equals a text that spells it, but a byte block does not equal a
    // text, nor a hex value a plain number. Containers compare element by element with these
    // rules, so lists holding 1 and 1u are equal. Empty values are not equal even to each other.
    const Case cases[] = {
        {Variant(-1), Variant(kUInt64Max), false}, // not equal through sign extension
        {Variant(int64_t{-1}), Variant(kUInt64Max), false},
        {Variant(1), Variant(true), true},
        {Variant(2), Variant(2.0), true},
        {Variant(2.5f), Variant(2.5), true},
        {Variant(uint64_t{9007199254740993}), Variant(9007199254740992.0), false}, // exact, not via double
        {Variant(kNan), Variant(kNan), false},
        {Variant(0), Variant::opaque(Variant::TypeNone8, 0), true},
        {Variant(u"abc"), Variant::utf8("abc"), true},
        {Variant(u"abc"), Variant(u"abcd"), false},
        {Variant(5), Variant(u"5"), true}, // last resort: the texts
        {Variant::hex(31), Variant(31), false},
        {Variant::hex(31), Variant::hex(31), true},
        {Variant::pointer(&cases), Variant::pointer(&cases), true},
        {Variant(variantBytes("ab")), Variant(variantBytes("ab")), true},
        {Variant(variantBytes("ab")), Variant(u"ab"), false},
        {Variant(Variant::List{Variant(1), Variant(u"a")}), Variant(Variant::List{Variant(1u), Variant(u"a")}),
         true},
        {Variant(Variant::List{Variant(1)}), Variant(Variant::List{Variant(1), Variant(2)}), false},
        {Variant(Variant::Map{{u"a", Variant(1)}}), Variant(Variant::Map{{u"a", Variant(1.0)}}), true},
        {Variant(Variant::Map{{u"a", Variant(1)}}), Variant(Variant::Map{{u"b", Variant(1)}}), false},
        {Variant::null(), Variant(0), false},
        {Variant(), Variant(), false},
        {Variant::opaque(Variant::TypeNone2, 0), Variant::opaque(Variant::TypeNone2, 0), false},
        {objectVariant(Variant::TypeFont, 1), objectVariant(Variant::TypeFont, 1), true},
        {objectVariant(Variant::TypeFont, 1), objectVariant(Variant::TypeFont, 2), false},
        {objectVariant(Variant::TypeFont, 1), Variant(1), false},
    };
    // Both directions are checked, since a comparison that branches on the left operand's kind
    // could answer differently when the sides are swapped.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << narrow(c.a.toJsonText()) << " == " << narrow(c.b.toJsonText());
        EXPECT_EQ(c.b == c.a, c.equal) << narrow(c.b.toJsonText()) << " == " << narrow(c.a.toJsonText());
    }
    // Bitmaps and icon references are never equal, not even to themselves.
    const Variant bitmap = objectVariant(Variant::TypeBitmap, 1);
    // A copy of a variant that holds a bitmap therefore never compares equal to its source, so
    // equality is no way to find out whether such a value has changed.
    EXPECT_FALSE(bitmap == bitmap);
    const Variant icon = objectVariant(Variant::TypeIconRef, 1);
    EXPECT_FALSE(icon == icon);
}

TEST(VariantTest, CompareCases)
{
    struct Case {
        Variant a;
        Variant b;
        int result;
    };
    // Null sorts below everything, even below kinds that have no order of their own. NaN comes
    // after infinity and ties with itself, so it has a fixed place although == denies it. Integers
    // and doubles compare exactly: 2^64 - 1 is less than 2^64, though it would round up to it as a
    // double. Colours weigh blue above red, so 0, 0, 1 beats 255, 0, 0. In lists and maps the
    // first difference decides and length counts only after a common start, so [2] comes after [1,
    // 0].
    const Case cases[] = {
        {Variant::null(), Variant::null(), 0},
        {Variant::null(), Variant(), -1},
        {Variant::null(), objectVariant(Variant::TypeBitmap, 1), -1},
        {Variant(5), Variant::null(), 1},
        {Variant(-1), Variant(5), -1}, // negative numbers before positive ones
        {Variant(-1), Variant(kUInt64Max), -1},
        {Variant(int64_t{-1}), Variant(5), -1},
        {Variant(int64_t{-1}), Variant(kUInt64Max), -1},
        {Variant(kInt64Min), Variant(-1), -1},
        {Variant(kNan), Variant(1), 1},
        {Variant(1), Variant(kNan), -1},
        {Variant(kNan), Variant(kInf), 1},
        {Variant(kNan), Variant(kNan), 0},
        {Variant(-0.0), Variant(0), 0},
        {Variant(2.5), Variant(2), 1},
        {Variant(-2.5), Variant(-2), -1},
        {Variant(9007199254740992.0), Variant(uint64_t{9007199254740993}), -1},
        {Variant(kUInt64Max), Variant(18446744073709551616.0), -1},
        {Variant(true), Variant(1), 0},
        {Variant(u"b"), Variant::utf8("a"), 1},
        {Variant(u"ab"), Variant(u"abc"), -1},
        {Variant::colour(255, 0, 0), Variant::colour(0, 0, 1), -1}, // blue weighs most
        {Variant::colour(1, 2, 3, 0), Variant::colour(1, 2, 3, 255), 0},
        {Variant::hex(2), Variant::hex(0xFFFFFFFFu), -1},
        {Variant::pointer(reinterpret_cast<const void*>(2)), Variant::pointer(reinterpret_cast<const void*>(1)), 1},
        {Variant(variantBytes("ab")), Variant(variantBytes("abc")), -1},
        {Variant(variantBytes("b")), Variant(variantBytes("abc")), 1},
        {Variant(variantBytes("\xFF")), Variant(variantBytes("\x01")), 1},
        {Variant(Variant::List{Variant(1)}), Variant(Variant::List{Variant(1), Variant(0)}), -1},
        {Variant(Variant::List{Variant(2)}), Variant(Variant::List{Variant(1), Variant(0)}), 1},
        {Variant(Variant::Map{{u"a", Variant(2)}}), Variant(Variant::Map{{u"a", Variant(1)}, {u"b", Variant(0)}}),
         1},
        {Variant(Variant::Map{{u"a", Variant(1)}}), Variant(Variant::Map{{u"b", Variant(0)}}), -1},
        // A map that runs out first is the smaller; the first differing key decides.
        {Variant(Variant::Map{{u"a", Variant(1)}}), Variant(Variant::Map{{u"a", Variant(1)}, {u"b", Variant(2)}}),
         -1},
        {Variant(Variant::Map{{u"b", Variant(1)}}), Variant(Variant::Map{{u"a", Variant(2)}}), 1},
        {Variant(Variant::Map{{u"a", Variant(1)}, {u"b", Variant(2)}}),
         Variant(Variant::Map{{u"a", Variant(1)}, {u"b", Variant(2u)}}), 0},
        {Variant(Variant::List{Variant(1), Variant(2)}), Variant(Variant::List{Variant(1), Variant(2)}), 0},
        // Different families order by family: numbers before texts.
        {Variant(10), Variant(u"9"), -1},
        {Variant(u"10"), Variant(9), 1},
    };
    for (const auto& c : cases) {
        // The result is exactly -1, 0 or 1 and not merely a sign, so the swapped call must return
        // its exact negation.
        EXPECT_EQ(Variant::compare(c.a, c.b), c.result)
            << narrow(c.a.toJsonText()) << " vs " << narrow(c.b.toJsonText());
        EXPECT_EQ(Variant::compare(c.b, c.a), -c.result)
            << narrow(c.b.toJsonText()) << " vs " << narrow(c.a.toJsonText());
        // less() must agree with compare() in each row, because sorting uses it and a difference
        // would give two orders.
        EXPECT_EQ(Variant::less(c.a, c.b), c.result == -1);
    }
}

TEST(VariantTest, CompareRefusesValuesWithoutOrder)
{
    // Null is the one partner an unordered kind accepts, so it is absent here. Two fonts with the
    // same id are equal and still have no order. Bytes are ordered among themselves but not
    // against text. The last pair shows that a list is refused as soon as the elements that have
    // to be compared are.
    const std::pair<Variant, Variant> pairs[] = {
        {Variant(), Variant()},
        {Variant(), Variant(1)},
        {Variant::opaque(Variant::TypeNone12, 0), Variant(1)},
        {objectVariant(Variant::TypeBitmap, 1), Variant(1)},
        {objectVariant(Variant::TypeFont, 1), objectVariant(Variant::TypeFont, 1)},
        {objectVariant(Variant::TypeIconRef, 1), Variant(u"x")},
        {Variant(variantBytes("a")), Variant(u"a")},
        {Variant(Variant::List{Variant()}), Variant(Variant::List{Variant(1)})},
    };
    // A refusal must not depend on which side holds the unordered value, so each pair is tried
    // both ways.
    for (const auto& [a, b] : pairs) {
        EXPECT_THROW(Variant::compare(a, b), ComparisonException);
        EXPECT_THROW(Variant::compare(b, a), ComparisonException);
    }
    // Looks at the text of the exception. The first pair above has already shown that this call
    // throws, so the block cannot pass by not throwing.
    try {
        Variant::compare(Variant(), Variant());
    } catch (const ComparisonException& e) {
        EXPECT_EQ(e.message(), u"Invalid types for comparison");
    }
}

TEST(VariantTest, OrderingIsAStrictWeakOrdering)
{
    // The values are picked to collide: the same number under several tags, two NaNs, neighbours
    // around 2^53, colours that differ only in alpha, and equal texts in two encodings. Every kind
    // in this list must have an order, as a single empty value or bitmap would make compare()
    // throw inside the loops.
    std::vector<Variant> values = {
        Variant(-5), Variant(-1), Variant(0), Variant(5), Variant(kUInt64Max), Variant(kInt64Min),
        Variant(int64_t{-1}), Variant(3u), Variant(-0.5), Variant(kNan), Variant(kInf), Variant(-kInf),
        Variant(2.5f), Variant(true), Variant(false), Variant(9007199254740992.0), Variant(uint64_t{9007199254740993}),
        Variant(1.0), Variant(kNan), Variant::opaque(Variant::TypeNone8, 0), Variant::hex(7), Variant::hex(1),
        Variant::colour(1, 2, 3, 0), Variant::colour(1, 2, 3, 255), Variant::colour(255, 0, 0), Variant(u"10"),
        Variant(u"9"), Variant(u""), Variant::utf8("9"), Variant(u"\u00e9"),
        Variant::pointer(reinterpret_cast<const void*>(16)), Variant::opaque(Variant::TypeOpaque15, 0xFF),
        Variant::opaque(Variant::TypeOpaque16, 0x100), Variant(Variant::List{}),
        Variant(Variant::List{Variant(1), Variant(2)}), Variant(Variant::List{Variant(1)}),
        Variant(Variant::List{Variant(u"a")}), Variant(Variant::Map{}), Variant(Variant::Map{{u"a", Variant(1)}}),
        Variant(Variant::Map{{u"a", Variant(2)}}), Variant::null(), Variant::null(),
    };

    // Every pair and triple: irreflexive, asymmetric, transitive, and
    // incomparability is transitive too.
    const size_t n = values.size();
    const auto lt = [&](size_t i, size_t j) { return Variant::less(values[i], values[j]); };
    // Equivalent means that neither comes first, which is wider than ==: two NaNs and two colours
    // with different alpha count as the same place in the order.
    const auto eq = [&](size_t i, size_t j) { return !lt(i, j) && !lt(j, i); };
    for (size_t i = 0; i < n; ++i) {
        // The first broken rule ends the test; with EXPECT a single bad comparison could report a
        // failure for thousands of triples.
        ASSERT_FALSE(lt(i, i)) << i;
        for (size_t j = 0; j < n; ++j) {
            ASSERT_EQ(Variant::compare(values[i], values[j]), -Variant::compare(values[j], values[i])) << i << "," << j;
            for (size_t k = 0; k < n; ++k) {
                if (lt(i, j) && lt(j, k)) {
                    ASSERT_TRUE(lt(i, k)) << i << "<" << j << "<" << k;
                }
                // Without this rule, a could tie with b and b with c while a still sorts before c,
                // and groups of equal values would have no clear place.
                if (eq(i, j) && eq(j, k)) {
                    ASSERT_TRUE(eq(i, k)) << i << "~" << j << "~" << k;
                }
            }
        }
    }

    // std::sort has undefined behaviour when its comparison is not a strict weak ordering, so it
    // runs after the loops, whose ASSERTs leave the test before this point if a rule is broken.
    std::sort(values.begin(), values.end(), [](const Variant& a, const Variant& b) { return a < b; });
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(values[0].isNull());
    EXPECT_TRUE(values[1].isNull());
    // After the two nulls come the numbers, starting with negative infinity and then the smallest
    // 64-bit integer, though one is a double and the other is not.
    EXPECT_EQ(values[2].toDouble(), -kInf);
    EXPECT_EQ(values[3].toInt64(), kInt64Min);
    // The tag is tested first for two reasons: the list holds other values that read as the same
    // number, and toInt() without a flag throws for text that is no number.
    const auto five = std::find_if(values.begin(), values.end(), [](const Variant& v) { return v.type() == Variant::TypeInt && v.toInt() == 5; });
    const auto minusOne = std::find_if(values.begin(), values.end(), [](const Variant& v) { return v.type() == Variant::TypeInt && v.toInt() == -1; });
    EXPECT_LT(minusOne - values.begin(), five - values.begin());
    // Maps are the last family, after numbers, texts and lists.
    EXPECT_EQ(values.back().type(), Variant::TypeMap);
}

TEST(VariantTest, EscapeJsonText)
{
    struct Case {
        const char16_t* text;
        const char16_t* escaped;
    };
    // Quote, backslash, tab, line feed and carriage return get short escapes. Other control
    // characters and everything above 7F become four upper-case hex digits, and form feed is among
    // them. 7F itself is ASCII and stays. An emoji is two UTF-16 units and is written as two
    // escapes, D83D and DE00.
    const Case cases[] = {
        {u"plain / text", u"plain / text"},
        {u"say \"hi\"", u"say \\\"hi\\\""},
        {u"C:\\dir", u"C:\\\\dir"},
        {u"a\tb\nc\rd", u"a\\tb\\nc\\rd"},
        {u"\x01\x1F\x7F", u"\\u0001\\u001F\x7F"},
        {u"\f \x20~", u"\\u000C \x20~"},
        {u"caf\u00e9 \u20ac", u"caf\\u00E9 \\u20AC"},
        {u"\U0001F600", u"\\uD83D\\uDE00"},
    };
    for (const auto& c : cases) {
        // The two functions must give the same text for the same input.
        EXPECT_EQ(escapeJsonText(c.text), String(c.escaped)) << narrow(c.text);
        EXPECT_EQ(escapeJsonString(c.text), String(c.escaped)) << narrow(c.text);
    }
}

TEST(VariantTest, ToJsonText)
{
    // Filled with b before a, yet the text lists a first: output follows the key order of the map,
    // not the order of insertion.
    Variant::Map map;
    map[u"b"] = Variant(1u);
    map[u"a"] = Variant(u"x\"y");
    EXPECT_EQ(Variant(map).toJsonText(), u"{\"a\":\"x\\\"y\",\"b\":1}");
    // 64-bit integers are written in quotes, 32-bit ones are not. A reader that keeps numbers as
    // doubles cannot hold each 64-bit value, while a text passes through unharmed. The cost is
    // that the kind changes on the way back.
    EXPECT_EQ(Variant(uint64_t{5}).toJsonText(), u"\"5\"");
    EXPECT_EQ(Variant(int64_t{-5}).toJsonText(), u"\"-5\"");
    EXPECT_EQ(Variant(true).toJsonText(), u"true");
    EXPECT_EQ(Variant(-7).toJsonText(), u"-7");
    EXPECT_EQ(Variant::colour(1, 2, 3).toJsonText(), u"\"#FF010203\"");
    EXPECT_EQ(Variant(variantBytes("ab")).toJsonText(), u"\"ab\"");
    EXPECT_EQ(Variant(Variant::List{Variant(1), Variant::null(), Variant()}).toJsonText(), u"[1,null,null]");
    EXPECT_EQ(Variant(3.0).toJsonText(), u"3");
    EXPECT_EQ(Variant(0.1).toJsonText(), u"0.1");
    // JSON keeps enough digits to get the same double back, sixteen here, where toString() stops
    // after six.
    EXPECT_EQ(Variant(1.0 / 3.0).toJsonText(), u"0.3333333333333333");
    // A float is written with the digits a float needs. Widened to a double first, the same value
    // would show as 0.10000000149011612.
    EXPECT_EQ(Variant(0.1f).toJsonText(), u"0.1");
    EXPECT_EQ(Variant(1e-300).toJsonText(), u"1e-300");
    EXPECT_EQ(Variant(1e20).toJsonText(), u"1e+20");
    // JSON has no NaN, so null stands in and the number is lost on reading. Infinity is written as
    // 1e999, which is a valid JSON number too large for a double and so reads as infinity again.
    EXPECT_EQ(Variant(kNan).toJsonText(), u"null");
    EXPECT_EQ(Variant(kInf).toJsonText(), u"1e999");
    EXPECT_EQ(Variant(-kInf).toJsonText(), u"-1e999");
}

TEST(VariantTest, JsonTextOfValuesWithoutOne)
{
    const Variant pointer = Variant::pointer(reinterpret_cast<const void*>(1));
    bool ok = true;
    // A lone pointer gives an empty text with or without the flag. Inside a container the flag
    // makes the difference: a caller who passes one gets nothing and false, a caller who does not
    // gets the container with null in place of that member.
    EXPECT_EQ(pointer.toJsonText(&ok), u"");
    EXPECT_FALSE(ok);
    EXPECT_EQ(pointer.toJsonText(), u"");

    const Variant map(Variant::Map{{u"p", pointer}, {u"q", Variant(1)}});
    EXPECT_EQ(map.toJsonText(&ok), u"");
    EXPECT_FALSE(ok);
    // Without a flag the text stays readable JSON.
    EXPECT_EQ(map.toJsonText(), u"{\"p\":null,\"q\":1}");
    // toString() of a container is its JSON text and refuses in the same way, so one pointer deep
    // inside costs the caller the whole text.
    EXPECT_EQ(map.toString(&ok), u"");
    EXPECT_FALSE(ok);
    const Variant list(Variant::List{objectVariant(Variant::TypeBitmap, 1)});
    EXPECT_EQ(list.toJsonText(), u"[null]");
    EXPECT_EQ(list.toJsonText(&ok), u"");
    EXPECT_FALSE(ok);
}

TEST(VariantTest, FromJsonTextBuildsTheKindsOfJson)
{
    // A minus sign picks the signed kinds, the narrowest that fits: -3 is 32-bit, but -3000000000
    // lies below -2147483648 and needs 64. Without a sign the result is unsigned 64-bit whatever
    // its size. A bare word that is no literal, such as on, is kept as text.
    Variant v;
    const auto result = Variant::fromJsonText(
        v, u"{\"neg\": -3, \"pos\": 3, \"half\": 0.5, \"text\": \"t\", \"none\": null, \"big\": -3000000000, "
           u"\"yes\": true, \"no\": false, \"list\": [1, [], {}], \"word\": on}");
    // ASSERT and not EXPECT, because the next line dereferences asMap(), and a failed read would
    // leave v without a map.
    ASSERT_TRUE(result.ok()) << narrow(result.message);
    const Variant::Map& map = *v.asMap();
    struct Case {
        const char16_t* key;
        Variant::Type type;
    };
    const Case cases[] = {
        {u"neg", Variant::TypeInt},    {u"pos", Variant::TypeUInt64}, {u"half", Variant::TypeDouble},
        {u"text", Variant::TypeString}, {u"none", Variant::TypeNull},  {u"big", Variant::TypeInt64},
        {u"yes", Variant::TypeBool},   {u"no", Variant::TypeBool},    {u"list", Variant::TypeList},
        {u"word", Variant::TypeString},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.at(c.key).type(), c.type) << narrow(c.key);
    EXPECT_EQ(map.at(u"neg").toInt(), -3);
    EXPECT_EQ(map.at(u"big").toInt64(), -3000000000);
    EXPECT_EQ(map.at(u"half").toDouble(), 0.5);
    EXPECT_EQ(map.at(u"word").toString(), u"on");
    const Variant::List& list = *map.at(u"list").asList();
    // The size is asserted since the elements below are indexed without a bounds check.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].type(), Variant::TypeList);
    EXPECT_EQ(list[2].type(), Variant::TypeMap);
    // A non-negative integer becomes unsigned 64-bit and is written back quoted.
    EXPECT_EQ(map.at(u"pos").toJsonText(), u"\"3\"");
}

TEST(VariantTest, FromJsonTextNumbers)
{
    struct Case {
        const char16_t* text;
        Variant::Type type;
        const char16_t* value;
    };
    // The rows sit on the borders of the kinds: one below the 32-bit minimum moves to 64 bits. The
    // E in 0x1E is a digit, 16 + 14 = 30, so the base prefix must be recognised before an E is
    // taken for an exponent. -0 is a signed integer and writes as 0, unlike the double -0.0, which
    // has its own sign bit.
    const Case cases[] = {
        {u"-2147483648", Variant::TypeInt, u"-2147483648"},
        {u"-2147483649", Variant::TypeInt64, u"-2147483649"},
        {u"-9223372036854775808", Variant::TypeInt64, u"-9223372036854775808"},
        {u"18446744073709551615", Variant::TypeUInt64, u"18446744073709551615"},
        {u"0x1F", Variant::TypeUInt64, u"31"},
        {u"0x1E", Variant::TypeUInt64, u"30"},
        {u"-0b101", Variant::TypeInt, u"-5"},
        {u"+7", Variant::TypeUInt64, u"7"},
        {u"1e5", Variant::TypeDouble, u"100000"},
        {u"-2.5E-3", Variant::TypeDouble, u"-0.0025"},
        {u"-0", Variant::TypeInt, u"0"},
    };
    for (const auto& c : cases) {
        Variant v;
        const auto result = Variant::fromJsonText(v, c.text);
        EXPECT_TRUE(result.ok()) << narrow(c.text) << ": " << narrow(result.message);
        EXPECT_EQ(v.type(), c.type) << narrow(c.text);
        EXPECT_EQ(v.toString(), String(c.value)) << narrow(c.text);
    }
    // The bracket in front puts each number at column 2. The error points there, to the first
    // character of the number, not to the one that spoils it. The two long integers are just one
    // step outside the 64-bit ranges.
    const std::pair<const char16_t*, const char16_t*> bad[] = {
        {u"[12abc]", u"Failed to parse integer value 12abc"},
        {u"[18446744073709551616]", u"Failed to parse integer value 18446744073709551616"},
        {u"[-9223372036854775809]", u"Failed to parse integer value -9223372036854775809"},
        {u"[1.5x]", u"Failed to parse double value 1.5x"},
        {u"[1.2.3]", u"Failed to parse double value 1.2.3"},
    };
    for (const auto& [text, message] : bad) {
        // The starting 7 shows whether a failed read has written anything to the caller's value.
        Variant v(7);
        const auto result = Variant::fromJsonText(v, text);
        EXPECT_EQ(result.code, 1000) << narrow(text);
        EXPECT_EQ(result.message, String(message));
        EXPECT_EQ(result.line, 1u);
        EXPECT_EQ(result.column, 2u);
        EXPECT_EQ(v.toInt(), 7) << "target untouched";
    }
}

TEST(VariantTest, JsonRoundTrips)
{
    Variant::Map map;
    // Holds each kind of escape the writer knows next to characters it must leave alone, such as
    // the slash and 7F.
    map[u"text"] = Variant(u"quote \" backslash \\ tab\t line\nfeed\r slash / del \x7F ctl \x01");
    map[u"non-ascii"] = Variant(u"Gr\u00fc\u00dfe \u20ac \u65e5\u672c \U0001F600");
    map[u"Schl\u00fcssel \U0001F511"] = Variant(1);
    // Covers the largest double, the smallest one above zero and both infinities, which travel as
    // 1e999 and -1e999 and have to overflow back to infinity.
    map[u"doubles"] = Variant(Variant::List{Variant(0.1), Variant(1e-300), Variant(1.7976931348623157e308),
                                             Variant(123456.789012345), Variant(-2.5), Variant(5e-324),
                                             Variant(std::numeric_limits<double>::infinity()),
                                             Variant(-std::numeric_limits<double>::infinity())});
    map[u"ints"] = Variant(Variant::List{Variant(-7), Variant(7u), Variant(kInt64Min), Variant(kUInt64Max)});
    map[u"nested"] = Variant(Variant::Map{{u"empty list", Variant(Variant::List{})},
                                          {u"empty map", Variant(Variant::Map{})},
                                          {u"flags", Variant(Variant::List{Variant(true), Variant(false),
                                                                            Variant::null()})}});
    // An empty key with an empty text is a member like any other and must not be dropped.
    map[u""] = Variant(u"");
    map[u"utf8"] = Variant::utf8("\xE2\x82\xAC");
    const Variant original(map);

    const String text = original.toJsonText();
    Variant back;
    const auto result = Variant::fromJsonText(back, text);
    ASSERT_TRUE(result.ok()) << narrow(result.message) << " at " << result.line << ":" << result.column;
    // The kinds may differ after the trip. The largest unsigned number comes back as a text, and
    // equality still holds because a number and a text are compared by their texts as a last
    // resort.
    EXPECT_TRUE(back == original) << narrow(text) << "\n" << narrow(back.toJsonText());
    // Kinds settle after one trip (64-bit values come back as texts, unsigned
    // 32-bit ones as unsigned 64-bit); from then on the text is stable.
    const String second = back.toJsonText();
    Variant again;
    // For example, the 7u is written as 7, comes back as unsigned 64-bit and is then written as a
    // quoted 7, which from now on is a text. So the second and third texts are compared, not the
    // first and second.
    ASSERT_TRUE(Variant::fromJsonText(again, second).ok());
    EXPECT_EQ(again.toJsonText(), second);
    // The text itself is ASCII.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 128; }));
    EXPECT_EQ((*back.asMap()).at(u"doubles").asList()->at(0).type(), Variant::TypeDouble);
}

TEST(VariantTest, FromJsonTextDecodesNonAsciiText)
{
    Variant v;
    // The same characters appear once as they are and once as escapes. Hex digits are accepted in
    // both cases, and the two halves D83D and DE00 must be joined into one emoji.
    const String raw = u"{\"k\u00e9y\": \"Gr\u00fc\u00dfe \u20ac \u65e5\u672c \U0001F600\", "
                       u"\"esc\": \"\\u00e9\\u20AC\\uD83D\\uDE00\"}";
    ASSERT_TRUE(Variant::fromJsonText(v, raw).ok());
    EXPECT_EQ(v.asMap()->at(u"k\u00e9y").toString(), u"Gr\u00fc\u00dfe \u20ac \u65e5\u672c \U0001F600");
    EXPECT_EQ(v.asMap()->at(u"esc").toString(), u"\u00e9\u20ac\U0001F600");
}

TEST(VariantTest, FromJsonTextErrorsGiveLineAndColumn)
{
    struct Case {
        const char16_t* text;
        int32_t code;
        uint32_t line;
        uint32_t column;
    };
    // Lines and columns start at 1. In the second row the two blanks, the quote and the two units
    // of the emoji fill columns 1 to 5, which puts the q after the backslash at 12. A text that
    // ends too early is reported one past its last character, so the five characters of the third
    // row give column 6.
    const Case cases[] = {
        // Columns count characters of the text: the é and the emoji before
        // the bad escape take one and two UTF-16 units.
        {u"{\n  \"k\u00e9\": \"x\\q\"\n}", 1000, 2, 12},
        {u"{\n  \"\U0001F600\": \"x\\q\"\n}", 1000, 2, 12},
        {u"[1, 2", 1000, 1, 6},
        {u"{\"a\": 1}\n{\"b\": 2}", 1001, 2, 1}, // a second document
        {u"{\"a\":\n\n   }", 1001, 3, 4},
        {u"[\"\\uD83D\"]", 1002, 1, 0},
    };
    for (const auto& c : cases) {
        Variant v(Variant::List{Variant(1)});
        const auto result = Variant::fromJsonText(v, c.text);
        EXPECT_EQ(result.code, c.code) << narrow(c.text) << ": " << narrow(result.message);
        EXPECT_EQ(result.line, c.line) << narrow(c.text);
        // A 0 in the table means that the column is not checked. The lone half of a surrogate pair
        // has its own error code, and for it just the line is fixed.
        if (c.column != 0) {
            EXPECT_EQ(result.column, c.column) << narrow(c.text);
        }
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(v.toJsonText(), u"[1]") << "a failed read leaves the target alone";
    }
}

TEST(VariantTest, BuilderParseReportsStatusLineAndColumn)
{
    struct Case {
        std::u16string_view text;
        bool ok;
        int32_t line;
        int32_t column; // from 0
    };
    // Columns count UTF-16 units: bracket, quote, one accented letter, two units of emoji, quote
    // and bracket make 7. An empty text is a success that ends where it began.
    const Case cases[] = {
        // Success ends at the end of the text.
        {u"", true, 1, 0},
        {u"[1, 2]", true, 1, 6},
        {u"[1,\n 2]\n", true, 3, 0},
        {u"[\"\u00e9\U0001F600\"]", true, 1, 7},
        // A carriage return takes no column.
        {u"[1,\r\n2]", true, 2, 2},
        // Failures stop at the character that broke the text.
        {u"[1,\n  }", false, 2, 2},
        {u"{\"a\": 1}\n{\"b\": 2}", false, 2, 0},
        {u"[\"\u00e9\", 12abc]", false, 1, 6},
    };
    for (const auto& c : cases) {
        const std::string label = narrow(String(c.text));
        Variant target;
        VariantJsonBuilder builder;
        // The text is a pair of pointers with the end excluded, so parsing works on a view and
        // needs no terminator.
        const auto result = builder.parse(target, c.text.data(), c.text.data() + c.text.size());
        EXPECT_EQ(result.ok(), c.ok) << label;
        EXPECT_EQ(result.status == 0, c.ok) << label;
        EXPECT_EQ(result.line, c.line) << label;
        // Columns start at 0 here but at 1 in fromJsonText(). The second document after a line
        // break is at column 0 in this table and at column 1 in the one above, so a position must
        // not be passed between the two without adding or taking away one.
        EXPECT_EQ(result.column, c.column) << label;
        EXPECT_EQ(builder.message().empty(), c.ok) << label;
    }
}

// The fuzz target's seeds are the dialect settings are written in (comments,
// bare keys and words, quotes of three kinds, optional commas, bases): each
// reads to its end, and what it gives writes JSON that reads again.
TEST(VariantTest, BuilderReadsTheFuzzSeeds)
{
    // Counts the files that were read to the end, because a loop over an empty directory would
    // pass without checking anything.
    size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VANTIC_FUZZ_SEEDS_DIR "/variant_json")) {
        const std::string name = entry.path().filename().string();
        const String text = fromUtf8(test::readFile(entry.path()));
        Variant target;
        VariantJsonBuilder builder;
        const auto result = builder.parse(target, text.data(), text.data() + text.size());
        ASSERT_TRUE(result.ok()) << name << ": " << narrow(builder.message()) << " at " << result.line << ":"
                                 << result.column;
        EXPECT_FALSE(target.isEmpty()) << name;
        bool written = false;
        // The flag is given so that a value without JSON text is reported; without it, null would
        // take its place and the test would not notice.
        const String json = target.toJsonText(&written);
        ASSERT_TRUE(written) << name;
        Variant again;
        const auto reread = Variant::fromJsonText(again, json);
        EXPECT_TRUE(reread.ok()) << name << ": " << narrow(reread.message) << "\n" << narrow(json);
        ++seeds;
    }
    EXPECT_GE(seeds, 3u);
}

TEST(VariantTest, BuilderParseKeepsNonAsciiTextWhole)
{
    const String text = u"{\"cl\u00e9\": [\"Gr\u00fc\u00dfe \u20ac\", \"\U0001F600\", \"\\u00e9\"]}";
    Variant target;
    VariantJsonBuilder builder;
    // A builder runs again from a clean state.
    const String broken = u"[";
    // The broken text stops with a list still open. If that survived in the builder, the next root
    // would be put inside the old list or refused.
    ASSERT_FALSE(builder.parse(target, broken.data(), broken.data() + broken.size()).ok());
    const auto result = builder.parse(target, text.data(), text.data() + text.size());
    ASSERT_TRUE(result.ok()) << narrow(builder.message());
    ASSERT_EQ(target.type(), Variant::TypeMap) << "the root replaces what the target held";
    const Variant::List& list = *target.asMap()->at(u"cl\u00e9").asList();
    EXPECT_EQ(list.at(0).toString(), u"Gr\u00fc\u00dfe \u20ac");
    EXPECT_EQ(list.at(1).toString(), u"\U0001F600");
    EXPECT_EQ(list.at(2).toString(), u"\u00e9");
    // And back through the writer and the reader unchanged.
    Variant back;
    // Writing turns the non-ASCII characters into escapes, so this reads them by a different path
    // than the parse above did.
    ASSERT_TRUE(Variant::fromJsonText(back, target.toJsonText()).ok());
    EXPECT_TRUE(back == target);
}

TEST(VariantTest, RepeatedKeyTakesTheLastValue)
{
    // The later value replaces the earlier one instead of merging with it. In the second row the 2
    // has to land in the new list under b; a reader still pointing at the old list would add it
    // there. The numbers come back quoted because they were read as unsigned 64-bit.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"{\"a\": [1], \"a\": 2}", u"{\"a\":\"2\"}"},
        {u"{\"a\": [1], \"a\": {\"b\": [2]}}", u"{\"a\":{\"b\":[\"2\"]}}"},
        {u"{\"a\": [1], \"a\": [3]}", u"{\"a\":[\"3\"]}"},
    };
    for (const auto& [text, json] : cases) {
        Variant v;
        ASSERT_TRUE(Variant::fromJsonText(v, text).ok()) << narrow(text);
        EXPECT_EQ(v.toJsonText(), String(json)) << narrow(text);
    }
}

TEST(VariantTest, FromJsonTextOfNothingLeavesTheTarget)
{
    // A text without a value is a success that writes nothing. ok() alone therefore does not tell
    // a caller that a value was read; one who needs to know has to start from an empty target and
    // look at it afterwards.
    Variant v(5);
    EXPECT_TRUE(Variant::fromJsonText(v, u"").ok());
    EXPECT_TRUE(Variant::fromJsonText(v, u"  // only a comment\n").ok());
    EXPECT_EQ(v.toInt(), 5);
    EXPECT_TRUE(Variant::fromJsonText(v, u"\"s\"").ok());
    EXPECT_EQ(v.toString(), u"s");
}

namespace {

// Far above the limit for reading, and deep enough that code using a stack frame for each level
// would risk running out of stack.
constexpr size_t kDeepNesting = 100000;

String repeated(std::u16string_view piece, size_t count)
{
    String out;
    // Reserved once, so the many thousand appends below do not move the text again and again.
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Lists and maps inside one another; with maps, they take turns and the
// innermost container is a map.
Variant nestedVariant(size_t depth, bool mapsToo)
{
    // Built from the inside out: null is the core and each turn wraps one more container around
    // it. With maps, depth 3 gives {"k":[{"k":null}]}. An even depth ends with a list outside and
    // an odd one with a map.
    Variant deep = Variant::null();
    for (size_t i = 0; i < depth; ++i) {
        Variant outer = mapsToo && i % 2 == 0 ? Variant(Variant::Map{}) : Variant(Variant::List{});
        // asList() gives null for a map, so the pointer also picks the branch.
        if (Variant::List* list = outer.asList())
            list->push_back(std::move(deep));
        else
            (*outer.asMap())[u"k"] = std::move(deep);
        // Moving hands on the inner value as it is. A copy at each level would walk everything
        // built so far, and the total work would grow with the square of the depth.
        deep = std::move(outer);
    }
    return deep;
}

} // namespace

TEST(VariantTest, FromJsonTextRefusesNestingBeyondTheLimit)
{
    const size_t limit = Variant::kMaxNesting;
    // The number is also part of the error texts checked in this test and in the archive test, so
    // a new limit means changing those as well.
    ASSERT_EQ(limit, 512u);
    // At the limit a text reads, and what was read copies, compares and
    // writes back as it was.
    const String texts[] = {repeated(u"[", limit) + repeated(u"]", limit),
                            repeated(u"{\"a\":", limit) + u"null" + repeated(u"}", limit)};
    // Besides reading, this shows that copying, equality, ordering and writing manage a value of
    // the greatest depth that can be read.
    for (const String& text : texts) {
        Variant v;
        const auto result = Variant::fromJsonText(v, text);
        ASSERT_TRUE(result.ok()) << narrow(result.message);
        const Variant copy = v;
        EXPECT_TRUE(copy == v);
        EXPECT_EQ(Variant::compare(copy, v), 0);
        // The texts can come back letter for letter because they hold brackets, keys and null,
        // with no blanks and no integers that would be written in another form.
        EXPECT_EQ(v.toJsonText(), text);
    }

    struct Case {
        String text;
        uint32_t column;
    };
    // The error points at the bracket that opens level 513. One unit for each level puts it at
    // 513, the five units of {"a": at 5 * 512 + 1 = 2561. The piece [{a: has four units for two
    // levels, so two for each, which gives 1025.
    const auto column = [limit](size_t unit) { return static_cast<uint32_t>(unit * limit + 1); };
    const Case cases[] = {
        {repeated(u"[", limit + 1) + repeated(u"]", limit + 1), column(1)},
        {repeated(u"[", kDeepNesting) + repeated(u"]", kDeepNesting), column(1)},
        {repeated(u"[", kDeepNesting), column(1)},
        {repeated(u"[", kDeepNesting) + u"}", column(1)},
        {repeated(u"{\"a\":", kDeepNesting) + u"1" + repeated(u"}", kDeepNesting), column(5)},
        {repeated(u"{\"a\":", kDeepNesting), column(5)},
        {repeated(u"[{a:", kDeepNesting / 2) + u"1}", column(2)},
    };
    // Some of these texts are also unclosed or closed with the wrong bracket. The nesting error
    // must win, as the limit is reached before the reader gets to the end.
    for (const auto& c : cases) {
        // Messages show the first twelve units and not a text of up to several hundred thousand.
        const std::string head = narrow(c.text.substr(0, 12));
        Variant v(7);
        const auto result = Variant::fromJsonText(v, c.text);
        EXPECT_EQ(result.code, 1000) << head;
        EXPECT_EQ(result.message, u"Nesting deeper than 512 levels.") << head;
        EXPECT_EQ(result.line, 1u) << head;
        EXPECT_EQ(result.column, c.column) << head;
        EXPECT_EQ(v.toInt(), 7) << head;
    }
}

TEST(VariantTest, DeepValuesAreReleasedWithoutRecursion)
{
    {
        // The depth is even, so the outermost container is a list and its element a map, which is
        // the order the steps below take them apart in. Each assignment takes its value from
        // inside the tree it replaces.
        Variant deep = nestedVariant(kDeepNesting, true);
        // Assigned a part of itself: the rest goes.
        deep = std::move(deep.asList()->front());
        ASSERT_EQ(deep.type(), Variant::TypeMap);
        deep = std::move(deep.asMap()->at(u"k"));
        ASSERT_EQ(deep.type(), Variant::TypeList);
        // Lets go of nearly all the levels at once. Releasing them one inside the other would need
        // a stack as deep as the value.
        deep.setEmpty();
        EXPECT_TRUE(deep.isEmpty());
    }
    {
        // A wide list of deep values, released at the end of the scope.
        Variant::List wide;
        // Four values of 25000 levels each, two with maps and two of lists alone, so the release
        // has to deal with several deep branches under one parent.
        for (int i = 0; i < 4; ++i)
            wide.push_back(nestedVariant(kDeepNesting / 4, i % 2 == 0));
        const Variant list(std::move(wide));
        EXPECT_EQ(list.asList()->size(), 4u);
    }
}

TEST(VariantTest, FromJsonTextReadsANulAsTheCharacterItIs)
{
    using namespace std::string_view_literals;
    // Never the end of the text: outside a string it is a stray character...
    const std::pair<std::u16string_view, uint32_t> stray[] = {
        {u"{\"a\": 1}\0{\"b\": 2}"sv, 9}, {u"[1,\0 2]"sv, 4}, {u"\0"sv, 1}, {u"\"s\"\0"sv, 4},
        {u"\n[\"\u00e9\"]\0"sv, 6},
    };
    // The sv literals carry their length, so the zero stays part of the text instead of ending it.
    // In the first row the document takes columns 1 to 8 and the zero stands at 9; in the last row
    // the count begins again after the line break.
    for (const auto& [text, column] : stray) {
        Variant v(7);
        const auto result = Variant::fromJsonText(v, String(text));
        EXPECT_EQ(result.code, 1001) << column;
        // The message contains the zero itself between the quotes, so the expected text needs a
        // literal with a length too.
        EXPECT_EQ(result.message, String(u"Unexpected symbol: Undefined \"\0\"."sv)) << column;
        EXPECT_EQ(result.column, column);
        EXPECT_EQ(v.toInt(), 7) << column;
    }
    // ...and inside one it is data.
    Variant v;
    // A zero is kept in a key as well as in a value, and the lookup below must use the full key to
    // find it.
    ASSERT_TRUE(Variant::fromJsonText(v, String(u"{\"k\0\": [\"a\0b\"]}"sv)).ok());
    EXPECT_EQ(v.asMap()->at(String(u"k\0"sv)).asList()->at(0).toString(), String(u"a\0b"sv));
}

TEST(VariantTest, BuilderEvents)
{
    Variant target;
    // Feeds the builder by hand with the events a parser would send, which reaches orders that no
    // text can produce.
    VariantJsonBuilder builder(target);
    // There is no value type 9. An unknown value type throws, whereas an event in the wrong place
    // sets the error state, as the steps below show.
    EXPECT_THROW(builder.onToken(VariantJsonBuilder::Value, 9, "x"), JsonUnhandledValueType);
    try {
        builder.onToken(VariantJsonBuilder::Value, 0, "x");
    } catch (const JsonException& e) {
        EXPECT_STREQ(e.what(), "JsonUnhandledValueType");
    }
    // A key where no map is open is refused, not written through.
    builder.onToken(VariantJsonBuilder::ArrayBegin, 0, "[");
    // The open container is a list, and a list has no keys.
    builder.onToken(VariantJsonBuilder::Key, 0, "k");
    EXPECT_TRUE(builder.error());
    EXPECT_EQ(target.type(), Variant::TypeList);

    Variant other;
    VariantJsonBuilder second(other);
    // A single value is a complete document. It fills the target and leaves nothing open, so the
    // next value has no place to go.
    second.onToken(VariantJsonBuilder::Value, VariantJsonBuilder::ValueTrue, "true");
    EXPECT_FALSE(second.error());
    second.onToken(VariantJsonBuilder::Value, VariantJsonBuilder::ValueTrue, "true");
    EXPECT_TRUE(second.error()); // the stack is empty after the document
    // The refused second value has not changed what the first one stored.
    EXPECT_TRUE(other.toBool());
    // The error state was already set, so this shows that an unknown event does not throw and does
    // not clear it.
    second.onToken(42, 0, "");
    EXPECT_TRUE(second.error());
}

namespace {

// One value of every kind an archive keeps.
std::vector<Variant> archiveSamples()
{
    // The samples hold what a format easily loses: blanks at both ends of a text and of a key, a
    // line break, quotes and markup characters, an empty text that must not turn into an empty
    // value, bytes with 00 and FF, NaN, and empty containers inside a list. Payload objects of the
    // widget layer are left out, since they do not come back from an archive.
    return {
        Variant::null(),
        Variant(),
        Variant::opaque(Variant::TypeNone2, 0),
        Variant(true),
        Variant(-5),
        Variant(4000000000u),
        Variant(kInt64Min),
        Variant(kUInt64Max),
        Variant::opaque(Variant::TypeNone8, 0),
        Variant(0.1),
        Variant(-2.5e-300),
        Variant(kNan),
        Variant(0.1f),
        Variant::opaque(Variant::TypeNone11, 0),
        Variant::opaque(Variant::TypeNone12, 0),
        Variant::pointer(reinterpret_cast<const void*>(0xDEADBEEF)),
        Variant::colour(1, 2, 3, 4),
        Variant::opaque(Variant::TypeOpaque15, kUInt64Max),
        Variant::opaque(Variant::TypeOpaque16, 16),
        Variant(u"  two  blanks\nline \"quoted\" <tag> & Gr\u00fc\u00dfe \U0001F600  "),
        Variant(u""),
        Variant::utf8("\xE2\x82\xAC uro"),
        Variant(variantBytes(std::string("\0\x01\xFFz", 4))),
        Variant(Variant::Map{{u"a", Variant(1)},
                             {u" key with blanks ", Variant(Variant::List{Variant(u"x"), Variant(2.5)})},
                             {u"nested", Variant(Variant::Map{{u"n", Variant::null()}})}}),
        Variant(Variant::List{Variant(-1), Variant(Variant::List{}), Variant(Variant::Map{}), Variant::hex(7)}),
        Variant::hex(0xFFFFFFFFu),
    };
}

// The value written to an XML archive and read back.
Variant throughXmlArchive(Variant written)
{
    // serializeElement() both writes and reads, depending on how the archive was opened, and takes
    // the value by reference. The parameter is a copy, so the caller's value cannot be touched.
    ArchiveXmlDoc writer(archiveflags::kWrite);
    serializeElement(writer, L"v", written);
    std::string text;
    writer.toString(text);
    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(text);
    // Starts as a text, so a read that leaves its target alone shows up as a value of the wrong
    // kind.
    Variant read(u"old");
    EXPECT_TRUE(serializeElement(reader, L"v", read));
    return read;
}

// The value written to a raw archive and read back.
Variant throughRawArchive(Variant written)
{
    std::ostringstream out;
    {
        // The archive ends with this block, so the bytes are taken from the stream after writing
        // is finished.
        Archive archive(&out, archiveflags::kWrite);
        serialize(archive, written);
    }
    std::istringstream in(out.str());
    Archive archive(&in, archiveflags::kRead);
    Variant read(u"old");
    serialize(archive, read);
    return read;
}

void expectSameVariant(const Variant& read, const Variant& written)
{
    // ASSERT leaves only this helper and not the test that called it; the caller's loop goes on
    // with the next value.
    ASSERT_EQ(read.type(), written.type()) << narrow(written.toJsonText());
    // Most kinds are checked by payload word and JSON text and not by ==, because NaN and empty
    // values are not equal even to their own copy. The word matters for pointers in particular,
    // whose JSON text is empty whatever they hold.
    EXPECT_EQ(read.payloadWord(), written.payloadWord()) << narrow(written.toJsonText());
    EXPECT_EQ(read.toJsonText(), written.toJsonText());
    // Bytes are compared directly, as their JSON text is a view of them as characters and need not
    // show each difference.
    if (written.asBytes()) {
        EXPECT_EQ(*read.asBytes(), *written.asBytes());
    }
    if (written.type() == Variant::TypeMap || written.type() == Variant::TypeList ||
        written.type() == Variant::TypeString || written.type() == Variant::TypeUtf8) {
        EXPECT_TRUE(read == written) << narrow(written.toJsonText());
    }
}

} // namespace

TEST(VariantTest, EveryKindRoundTripsThroughFlatArchives)
{
    // The plain binary form, the text form, and the text form with type marks. Reader and writer
    // must be opened with the same form.
    const uint32_t forms[] = {0, archiveflags::kText, archiveflags::kText | archiveflags::kTyped};
    for (const uint32_t form : forms) {
        // Adds the form to each failure message, which would otherwise look alike for all three
        // rounds.
        SCOPED_TRACE(form);
        std::vector<Variant> written = archiveSamples();
        std::ostringstream out;
        {
            Archive archive(&out, form | archiveflags::kWrite);
            // All values go into one stream without separators added here. A kind that reads more
            // or less than it wrote would shift everything after it, so the order also checks the
            // length of each.
            for (Variant& v : written)
                serialize(archive, v);
        }
        std::istringstream in(out.str());
        Archive archive(&in, form | archiveflags::kRead);
        for (const Variant& expected : written) {
            Variant read(u"old");
            serialize(archive, read);
            expectSameVariant(read, expected);
        }
    }
}

TEST(VariantTest, EveryKindRoundTripsThroughAnXmlArchive)
{
    std::vector<Variant> written = archiveSamples();
    ArchiveXmlDoc writer(archiveflags::kWrite);
    // Every element has the same name, so the reader has to hand them out in the order they were
    // written.
    for (Variant& v : written)
        serializeElement(writer, L"value", v);
    std::string text;
    writer.toString(text);

    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(text);
    for (const Variant& expected : written) {
        Variant read(u"old");
        ASSERT_TRUE(serializeElement(reader, L"value", read));
        expectSameVariant(read, expected);
    }
}

TEST(VariantTest, ArchivesRefuseDamageAndKeepMissingValues)
{
    ArchiveXmlDoc reader(archiveflags::kRead);
    // Three kinds of damage: an element without a type, one with a type number that no kind has,
    // and one whose content cannot be decoded.
    reader.parse("<a>5</a><b type=\"99\">5</b><c type=\"22\">not base64!</c>");
    Variant v(u"kept");
    EXPECT_TRUE(serializeElement(reader, L"a", v)); // no type: nothing to read
    EXPECT_EQ(v.toString(), u"kept");
    // A missing type leaves the old value without an error, but a wrong type or bad content
    // throws. In both cases the target keeps what it held.
    EXPECT_THROW(serializeElement(reader, L"b", v), ArchiveCorruptedException);
    EXPECT_THROW(serializeElement(reader, L"c", v), Exception);
    EXPECT_EQ(v.toString(), u"kept");

    // A damaged raw count runs into the end of the data.
    std::ostringstream out;
    {
        Archive archive(&out, archiveflags::kWrite);
        int32_t tag = Variant::TypeList;
        // Announces 2147483647 elements and delivers none. A reader that made room for the whole
        // count first would ask for many gigabytes before it noticed the missing data.
        uint32_t count = 0x7FFFFFFF;
        serialize(archive, tag);
        serialize(archive, count);
    }
    std::istringstream in(out.str());
    Archive archive(&in, archiveflags::kRead);
    EXPECT_THROW(serialize(archive, v), ArchiveReadFailException);
    EXPECT_EQ(v.toString(), u"kept");

    // Widget-layer payloads cannot be rebuilt: they are written as empty.
    EXPECT_TRUE(throughXmlArchive(objectVariant(Variant::TypeBitmap, 1)).isEmpty());
}

TEST(VariantTest, ArchivesRefuseNestingBeyondTheLimit)
{
    const size_t limit = Variant::kMaxNesting;
    // At the limit a value goes through both forms of archive.
    const Variant atLimit = nestedVariant(limit, true);
    // The result is compared whole; equality works here because the value holds nothing but maps,
    // lists and null.
    EXPECT_TRUE(throughRawArchive(atLimit) == atLimit);
    EXPECT_TRUE(throughXmlArchive(atLimit) == atLimit);

    // A flat archive of lists, one in the other, far deeper than that.
    std::ostringstream out;
    {
        Archive archive(&out, archiveflags::kWrite);
        // Each turn writes the head of a list with one element, a tag and a count, and the next
        // head is that element. The null after the loop is the innermost value, so the data is
        // complete and depth is its one fault.
        for (size_t i = 0; i < kDeepNesting; ++i) {
            int32_t tag = Variant::TypeList;
            uint32_t count = 1;
            serialize(archive, tag);
            serialize(archive, count);
        }
        int32_t tag = Variant::TypeNull;
        serialize(archive, tag);
    }
    std::istringstream in(out.str());
    Archive archive(&in, archiveflags::kRead);
    Variant v(u"kept");
    // The message is checked as well, so the call stands in a try block. ADD_FAILURE catches the
    // case of a read that succeeds, which would otherwise pass unseen.
    try {
        serialize(archive, v);
        ADD_FAILURE() << "no error";
    } catch (const ArchiveCorruptedException& e) {
        EXPECT_EQ(e.message(), u"Variant nesting deeper than 512 levels");
    }
    // The levels read before the limit was reached are dropped and do not show in the target.
    EXPECT_EQ(v.toString(), u"kept");

    // One level too many in an XML archive.
    std::string xml = "<v type=\"23\">";
    // The outer element is already one map, and 512 more inside it make 513 levels, one above the
    // limit.
    for (size_t i = 0; i < limit; ++i)
        xml += "<item><key>k</key><value type=\"23\">";
    // Closes what the first loop opened, in equal number, so the text is well formed and the depth
    // alone causes the refusal.
    for (size_t i = 0; i < limit; ++i)
        xml += "</value></item>";
    xml += "</v>";
    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(xml);
    EXPECT_THROW(serializeElement(reader, L"v", v), ArchiveCorruptedException);
    EXPECT_EQ(v.toString(), u"kept");
}
