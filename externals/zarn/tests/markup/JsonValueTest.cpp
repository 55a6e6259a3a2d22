/*
 * Pins down how JSON values are held, compared, copied, moved, released, parsed and converted to
 * numbers or text. Most parser checks go through reread(), which parses a text and returns either
 * its compact form or one line with the error code, place and message, so a table row needs just
 * two strings. The comparisons of plain texts with commented ones parse each text twice and use
 * collectOffsets() and madeAtTheirSize() to look at what value equality alone might not show. The
 * number tables drive JsonNumber::get() through rows that hold either an expected result or the
 * message of the exception.
 */
#include "zarn/markup/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/markup/JsonTextWriter.h"

#include <gtest/gtest.h>

using namespace zarn;

namespace {

// Four members that the lookup tests rely on: a repeated key, so that first and last match differ,
// and an empty key, which is a valid name. append() keeps duplicates, so the size is 4 and "count"
// stays at index 1.
JsonObject sampleObject()
{
    JsonObject object;
    object.append("name", JsonValue("first"));
    object.append("count", JsonValue(int64_t(3)));
    object.append("name", JsonValue("second"));
    object.append("", JsonValue(true));
    return object;
}

} // namespace

TEST(JsonValue, AsObjectOnlyForObjects)
{
    JsonValue value(sampleObject());
    EXPECT_EQ(value.asObject().size(), 4u);
    // One value of each kind that is not an object; the default constructor makes null, which is
    // distinct from Undefined.
    const JsonValue kinds[] = {JsonValue(JsonValue::Undefined), JsonValue(), JsonValue(false),
                               JsonValue(1.5), JsonValue("text"), JsonValue(JsonValue::Array)};
    for (const JsonValue& other : kinds) {
        EXPECT_THROW(other.asObject(), JsonInvalidType) << other.kind();
        // EXPECT_THROW cannot look into the exception, so the call is made again to check the text
        // and that handlers for the base JsonException also catch it.
        try {
            other.asObject();
        } catch (const JsonInvalidType& e) {
            EXPECT_STREQ(e.what(), "JsonInvalidType");
            EXPECT_NE(dynamic_cast<const JsonException*>(&e), nullptr);
        }
    }
}

TEST(JsonValue, FindMemberTakesTheFirstExactKey)
{
    const JsonObject object = sampleObject();
    ASSERT_NE(object.findMember(std::string("name")), nullptr);
    EXPECT_EQ(object.findMember(std::string("name"))->asString(), "first");
    EXPECT_EQ(object.findMember("name")->asString(), "first");
    EXPECT_EQ(object.findMember("Name"), nullptr);
    EXPECT_EQ(object.findMember("nam"), nullptr);
    EXPECT_EQ(object.findMember("absent"), nullptr);
    // The key is seven bytes long with a zero byte after "count". A comparison that stopped at the
    // zero byte would wrongly match the member "count".
    EXPECT_EQ(object.findMember(std::string("count\0x", 7)), nullptr);
    ASSERT_NE(object.findMember(""), nullptr);
    EXPECT_TRUE(object.findMember("")->asBool());

    // findMemberEntry() gives a position and reports a miss as end(), while findMember() gives the
    // value and reports a miss as nullptr. Callers must test for the one that belongs to the
    // method they use.
    EXPECT_EQ(object.findMemberEntry("count") - object.begin(), 1);
    EXPECT_EQ(object.findMemberEntry("absent"), object.end());
    EXPECT_EQ(JsonObject().findMember("x"), nullptr);
}

TEST(JsonValue, CopiesAreDeepAndCompareByKind)
{
    JsonValue original(sampleObject());
    JsonValue copy = original;
    EXPECT_EQ(copy, original);
    // makeString() turns the number into a string in place and returns the text for writing. Had
    // the copy shared its members with the original, the original's count would no longer be 3
    // below.
    copy.asObject().findMember("count")->makeString() = "changed";
    EXPECT_FALSE(copy == original);
    EXPECT_EQ(original.asObject().findMember("count")->asNumber().i, 3);

    // Numbers keep their form: 1 and 1.0 differ.
    EXPECT_FALSE(JsonValue(int64_t(1)) == JsonValue(1.0));
    // Signed and unsigned 1 are different values too, so code that compares a parsed number with a
    // built one must build it with the kind the parser picks.
    EXPECT_FALSE(JsonValue(int64_t(1)) == JsonValue(uint64_t(1)));
    EXPECT_EQ(JsonValue(uint64_t(1)), JsonValue(uint64_t(1)));
    EXPECT_EQ(JsonValue(JsonValue::Undefined), JsonValue(JsonValue::Undefined));
    EXPECT_FALSE(JsonValue() == JsonValue(JsonValue::Undefined));

    JsonValue moved = std::move(copy);
    // A moved-from value is left as Undefined, not as null and not as an object without members.
    EXPECT_EQ(copy.kind(), JsonValue::Undefined);
    EXPECT_EQ(moved.kind(), JsonValue::Object);

    // A value assigned from its own member.
    JsonValue nested(JsonValue::Array);
    nested.asArray().push_back(JsonValue("inner"));
    // The source lives inside the array that the assignment replaces, so releasing the array first
    // would leave nothing to copy from.
    nested = nested.asArray()[0];
    EXPECT_EQ(nested.asString(), "inner");

    // A kind outside the enumeration is refused by the constructor, so no value with an unknown
    // kind comes into being this way.
    EXPECT_THROW(JsonValue(static_cast<JsonValue::Kind>(7)), JsonUnhandledType);
}

TEST(JsonValue, AssignmentFromItsOwnSubtree)
{
    // The source dies with the old payload, so it must be taken before that.
    JsonValue array(JsonValue::Array);
    // The outer and inner offsets differ so that the check below can tell whose offset survives:
    // copy assignment brings the source's 7 along and drops the target's 1.
    array.sourceOffset = 1;
    array.asArray().push_back(JsonValue("inner"));
    array.asArray()[0].sourceOffset = 7;
    array = array.asArray()[0];
    EXPECT_EQ(array.asString(), "inner");
    EXPECT_EQ(array.sourceOffset, 7u);

    JsonValue object(JsonValue::Object);
    // append() returns a reference to the stored member, which is filled in place here. The
    // reference must not be used after the assignment to object below, since that replaces the
    // payload it points into.
    JsonValue& child = object.asObject().append("child", JsonValue(JsonValue::Array));
    child.asArray().push_back(JsonValue(int64_t(5)));
    child.sourceOffset = 3;
    object = *object.asObject().findMember("child");
    ASSERT_EQ(object.kind(), JsonValue::Array);
    EXPECT_EQ(object.asArray(), JsonArray{JsonValue(int64_t(5))});
    EXPECT_EQ(object.sourceOffset, 3u);

    // A move keeps the target's own offset.
    JsonValue moved(JsonValue::Array);
    moved.sourceOffset = 2;
    moved.asArray().push_back(JsonValue(JsonValue::Object));
    moved.asArray()[0].asObject().append("k", JsonValue("v"));
    // Same situation as above but with a move: the inner object takes the place of the array that
    // held it, while the offset stays at 2, unlike in the copies before.
    moved = std::move(moved.asArray()[0]);
    ASSERT_EQ(moved.kind(), JsonValue::Object);
    EXPECT_EQ(moved.asObject().findMember("k")->asString(), "v");
    EXPECT_EQ(moved.sourceOffset, 2u);
}

TEST(JsonValue, DeepValuesAreReleasedWithoutRecursion)
{
    // Wraps a null in depth levels, from the inside out, with an object at even i and an array at
    // odd i. With an even depth the last i is odd, so the outermost level is an array; the
    // asArray() call on the result below depends on that.
    const auto nested = [](size_t depth) {
        JsonValue deep;
        for (size_t i = 0; i < depth; ++i) {
            JsonValue outer(i % 2 == 0 ? JsonValue::Object : JsonValue::Array);
            if (outer.kind() == JsonValue::Array)
                outer.asArray().push_back(std::move(deep));
            else
                outer.asObject().emplace_back("k", std::move(deep));
            // Both steps of the loop move. Copying here would duplicate the whole chain at each
            // level and make the work grow with the square of the depth.
            deep = std::move(outer);
        }
        return deep;
    };
    // With a million levels, a destructor that called itself once per level would be likely to
    // exhaust the stack. The steps below release such chains by move assignment, by makeArray(),
    // by clear() and by leaving the scope.
    JsonValue deep = nested(1000000);
    deep = std::move(deep.asArray()[0]); // a part of itself: the rest goes
    // The outermost level was made at i = 999999, an array, so its only element was made at i =
    // 999998 and is an object.
    ASSERT_EQ(deep.kind(), JsonValue::Object);
    deep.makeArray();
    EXPECT_TRUE(deep.asArray().empty());

    // Four deep chains side by side, so that release has to cope with several deep children of one
    // list and not just with a single line of descent.
    JsonArray wide;
    for (int i = 0; i < 4; ++i)
        wide.push_back(nested(25000));
    JsonValue list(JsonValue::Array);
    list.asArray() = std::move(wide);
    list.clear();
    EXPECT_EQ(list.kind(), JsonValue::Undefined);
    const JsonValue scoped = nested(100000); // released at the end of the scope
}

namespace {

// The value read from a text, written back compactly ("error: ..." on failure).
std::string reread(const std::string& text)
{
    // A failed parse returns before anything is written, so the result is either an error line or
    // a value, never a mix. For "[1, 2" the input ends after column 5, which gives "error 1000
    // 1,6: " and the message; lines and columns count from 1.
    JsonValue value;
    const parsers::ErrorInfo error = JsonValue::parse(text, value);
    if (!error.ok())
        return "error " + std::to_string(error.code) + " " + std::to_string(error.location.line) + "," +
               std::to_string(error.location.column) + ": " + error.message;
    std::string out;
    JsonTextWriter().writeValue(out, value);
    return out;
}

} // namespace

TEST(JsonValueParse, TextsAndWhatTheyRead)
{
    struct Case {
        const char* text;
        const char* value;
    };
    // The dialect's liberties: bare keys and words become strings, commas may be missing or
    // trailing, backtick strings may span lines, and duplicate keys are kept in order. A number is
    // read as far as it makes sense: 12abc gives 12, and 0x1F gives 31, but 0X1F and 0b101 stop
    // after their leading 0. A text with nothing but a comment reads as null.
    const Case cases[] = {
        {"{a: 1, b: 'two'\n c: [1 2 3,], d: {},}", R"({"a":1,"b":"two","c":[1,2,3],"d":{}})"},
        {"{\"k\": 1, \"k\": 2}", R"({"k":1,"k":2})"},
        {"{mode: on}", R"({"mode":"on"})"},
        {"42", "42"},
        {"-7", "-7"},
        {"[0x1F, 0X1F, 12abc, 0b101, 1e5, -2.5E-3]", "[31,0,12,0,1e+05,-0.0025]"},
        {"[true, false, null]", "[true,false,null]"},
        {"['caf\\u00e9', `two\nlines`]", "[\"caf\xC3\xA9\",\"two\\nlines\"]"},
        {"[18446744073709551615, -9223372036854775808]", "[18446744073709551615,-9223372036854775808]"},
        {"// only a comment\n", "null"},
        {"[[[]]]", "[[[]]]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reread(c.text), c.value) << c.text;
}

TEST(JsonValueParse, ErrorsWithTheirPlace)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{a: }", "error 1001 1,5: Unexpected symbol: EndObject \"}\"."},
        {"[1, 2", "error 1000 1,6: Unexpected end of input, expected ]"},
        {"{\n  \"a\": 1", "error 1000 2,9: Unexpected end of input, expected }"},
        // Beyond 64 bits an integer is refused, never clamped.
        {"[18446744073709551616]", "error 1000 1,2: Failed to parse integer value 18446744073709551616"},
        {"[-9223372036854775809]", "error 1000 1,2: Failed to parse integer value -9223372036854775809"},
        {"[1, -]", "error 1000 1,5: Failed to parse integer value -"},
        {"[1.2.3e, -e]", "error 1000 1,10: Failed to parse double value -e"},
        {"{} []", "error 1001 1,4: Unexpected symbol: BeginArray \"[\"."},
        {"[\"a\nb\"]", "error 1000 1,4: Newline character encountered in non-backtick delimited string."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reread(c.text), c.error) << c.text;

    // A failed parse leaves the target as it was, so a caller may keep using its earlier value.
    // Without a name given for the source, the error location calls it "source0".
    JsonValue target("kept");
    const parsers::ErrorInfo error = JsonValue::parse("[1,", target);
    EXPECT_EQ(error.location.fileName, "source0");
    EXPECT_EQ(target, JsonValue("kept"));
}

TEST(JsonValueParse, NestingIsBounded)
{
    // 512 levels are the most the reader accepts, and 513 are refused with an ordinary error.
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    EXPECT_EQ(reread(deepest), deepest);
    const std::string tooDeep = std::string(513, '[') + std::string(513, ']');
    EXPECT_EQ(reread(tooDeep).substr(0, 10), "error 1000");
    // Ten million open brackets must end in the same error, so the limit has to act while reading
    // and not after the nesting has been followed to its end.
    EXPECT_EQ(reread(std::string(10000000, '[')).substr(0, 10), "error 1000");
}

TEST(JsonValueParse, ParseObjectNeedsAnObjectAtTheRoot)
{
    JsonObject target;
    target.append("old", JsonValue());
    // 17 is a valid text, so parse() would accept it; parseObject() adds the demand for an object
    // at the root, with its own code. The old member is still there afterwards.
    parsers::ErrorInfo error = JsonValue::parseObject("17", target);
    EXPECT_EQ(error.code, 3010);
    EXPECT_EQ(error.message, "JSON does not specify an object at the document root.");
    EXPECT_EQ(target.size(), 1u);

    // On success the new members replace the old ones and are not appended to them: "old" is gone
    // and the size is 1. The single-quoted text holds a bare double quote, which must come out
    // escaped when serialized.
    error = JsonValue::parseObject("{x: 'a\"b'}", target);
    ASSERT_TRUE(error.ok());
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(JsonValue::serializeObject(target), R"({"x":"a\"b"})");
    // Offsets count from 0 and point at the opening quote of the value: "{x: " takes the places 0
    // to 3.
    EXPECT_EQ(target[0].second.sourceOffset, 4u);
}

TEST(JsonValueParse, NumberSubKinds)
{
    JsonValue value;
    ASSERT_TRUE(JsonValue::parse("[-1, 1]", value).ok());
    // The parser marks a number as Signed when it is negative and as Unsigned otherwise, which
    // matters because equality compares the kind too.
    EXPECT_EQ(value.asArray()[0].asNumber().kind, JsonNumber::Signed);
    EXPECT_EQ(value.asArray()[1].asNumber().kind, JsonNumber::Unsigned);
    EXPECT_FALSE(value.asArray()[1] == JsonValue(int64_t(-1)));
    const double nan = std::nan("");
    // Compared as doubles, a NaN would differ from itself, and a value holding one would not even
    // equal its own copy.
    EXPECT_EQ(JsonValue(nan), JsonValue(nan)); // the same bits
}

TEST(JsonValue, ToStringNeverFails)
{
    struct Case {
        JsonValue value;
        const char* text;
    };
    // Whole doubles are printed without a fraction and others with six decimals. Arrays and
    // objects give the name of their kind and not their contents, so this text is for display and
    // cannot be parsed back in general.
    const Case cases[] = {
        {JsonValue(JsonValue::Undefined), ""},
        {JsonValue(), "null"},
        {JsonValue(true), "true"},
        {JsonValue(2.0), "2"},
        {JsonValue(2.5), "2.500000"},
        {JsonValue(-0.25), "-0.250000"},
        {JsonValue(int64_t(-12)), "-12"},
        {JsonValue(uint64_t(18446744073709551615u)), "18446744073709551615"},
        {JsonValue("text"), "text"},
        {JsonValue(JsonValue::Array), "array"},
        {JsonValue(JsonValue::Object), "object"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toString(), c.text);
    // Wider than 64 characters, where a fixed buffer would fail.
    const std::string huge = JsonValue(1e300).toString();
    // 1e300 is a whole number, so it is written out in full: a 1 and 300 more digits. The largest
    // double has 309 digits, and the minus sign makes 310.
    EXPECT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 2), "10");
    EXPECT_EQ(JsonValue(-std::numeric_limits<double>::max()).toString().size(), 310u);
    EXPECT_EQ(JsonValue(std::nan("")).toString(), "nan");
}

namespace {

// Offsets of a value and of everything in it, in document order.
void collectOffsets(const JsonValue& value, std::vector<uint32_t>& out)
{
    // The parent goes in before its children, so two trees of the same shape give lists that can
    // be compared position by position. Keys add no entry; only the member values do.
    out.push_back(value.sourceOffset);
    if (value.kind() == JsonValue::Array)
        for (const JsonValue& element : value.asArray())
            collectOffsets(element, out);
    if (value.kind() == JsonValue::Object)
        for (const JsonMember& member : value.asObject())
            collectOffsets(member.second, out);
}

// Every array and object holds no room beyond its size.
bool madeAtTheirSize(const JsonValue& value)
{
    if (value.kind() == JsonValue::Array) {
        const JsonArray& list = value.asArray();
        // The check goes down through all levels. An empty list passes only with a capacity of 0,
        // that is, without room reserved in advance, while scalars pass at once.
        return list.capacity() == list.size() && std::all_of(list.begin(), list.end(), madeAtTheirSize);
    }
    if (value.kind() == JsonValue::Object) {
        const JsonObject& list = value.asObject();
        return list.capacity() == list.size() &&
               std::all_of(list.begin(), list.end(), [](const JsonMember& m) { return madeAtTheirSize(m.second); });
    }
    return true;
}

// A list of records whose sizes change from one to the next (below, at and
// above the largest size a record is made at), with lists and records inside
// them, then lists nested deeper than the first sizes kept, twice.
std::string changingRecords()
{
    std::string text = "[";
    // 64 is the size limit meant above, so 70 and 65 lie beyond it and the last two records right
    // at it. The repeated 2 between other sizes makes a guess based on the previous record
    // sometimes right and sometimes wrong.
    for (const int size : {2, 2, 3, 1, 0, 2, 70, 2, 65, 64, 64}) {
        text += "{";
        for (int i = 0; i < size; ++i) {
            // The value goes by i modulo 3. For size 1 the record is {"k0": [1, [2, 3], {"x":
            // []}], } and the list after it is [[0], ]. The trailing commas are accepted by the
            // dialect.
            const char* value = i % 3 == 0 ? "[1, [2, 3], {\"x\": []}]" : i % 3 == 1 ? "{\"y\": [4]}" : "5";
            text += "\"k" + std::to_string(i) + "\": " + value + ", ";
        }
        text += "}, [";
        for (int i = 0; i < size; ++i)
            text += "[" + std::to_string(i) + "], ";
        text += "], ";
    }
    for (int twice = 0; twice < 2; ++twice)
        text += std::string(40, '[') + std::string(40, ']') + ", ";
    return text + "]";
}

} // namespace

// Plain JSON takes a quicker road than the dialect's extras; a comment at the
// end sends the same text down the full reader, and both must agree on
// values, kinds and offsets.
TEST(JsonValueParse, PlainTextsReadAsWithComments)
{
    // The texts must parse without error and must not contain comments themselves, or both runs
    // would take the same road and the comparison would prove nothing.
    const char* const texts[] = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}, "f": [], "g": {}})",
        "[1 2 3,]",
        "{\"a\": 1 \"b\": 2,}",
        " \t\r\n[ [ [ ] ] , { } ] \n",
        "\"only a text\"",
        "-7",
        "null",
        "[0, -0, +5, 1-2, 1e5, -2.5E-3, 1.5.5, 12abc, 0x1F, 0X1F, 0b101, 0o17, 1e+5x]",
        "[18446744073709551615, -9223372036854775808, 9223372036854775808]",
        "[999999999999999999, -999999999999999999, 1000000000000000000, -1000000000000000000, 007, -007]",
        R"(["\"\\\/\b\f\n\r\t\`", "\u00e9\u0000\x0041\uFFFF", "a\"b", "plain"])",
        "[\"caf\xC3\xA9 \xF0\x9F\x98\x80\", \"\x7F\"]",
        R"(["\uD83D\uDE00 \ud83d\ude00 \xD83D\xDE00 \uD83D\xDE00", "a\uDBFF\uDFFFb\uD800\uDC00", "\uD83C\uDFC1"])",
        R"({"\uD83D\uDE97": "\uD83D\uDE97\uD83D\uDE97 \u00e9"})",
        R"({"k": 1, "k": 2, "": "", "long key that goes out of line": "a long text that goes out of line too"})",
        "[{\"x\": [1, {\"y\": [2]}]}, [[{}]], 3]",
        // Long texts are scanned several bytes at a time: stops at every place.
        "[\"0123456789abcdef\\\"0123456\xC3\xA9" "x\", \"abcdefgh\", \"abcdefghi\", \"abcdefg\\n\", \"\xE2\x82\xAC" "1234567\"]",
        // Runs of backslashes before quotes: escaped quotes, and escaped
        // backslashes right before the closing one.
        R"(["a\\", "b\\\\", "c\\\"d", "\\\\\"e\"", "f\n\\"])",
    };
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.push_back(changingRecords());
    for (const std::string& text : all) {
        JsonValue plain;
        JsonValue full;
        const parsers::ErrorInfo plainError = JsonValue::parse(text, plain);
        // The comment is put after the text, so the values before it keep their offsets and the
        // two offset lists can be compared directly.
        const parsers::ErrorInfo fullError = JsonValue::parse(std::string(text) + "\n// the end", full);
        // ASSERT ends the test here, so two values left untouched by failed parses cannot pass as
        // equal.
        ASSERT_TRUE(plainError.ok()) << text << ": " << plainError.message;
        ASSERT_TRUE(fullError.ok()) << text << ": " << fullError.message;
        EXPECT_EQ(plain, full) << text;
        std::vector<uint32_t> plainOffsets, fullOffsets;
        collectOffsets(plain, plainOffsets);
        collectOffsets(full, fullOffsets);
        EXPECT_EQ(plainOffsets, fullOffsets) << text;
        // Only the value from the plain text is held to exact capacities; the full reader's result
        // is not checked for that.
        EXPECT_TRUE(madeAtTheirSize(plain)) << text;
    }
}

// Surrogate halves that do not make a pair, next to the pairs read quickly:
// the same value or the same error as the full reader gives.
TEST(JsonValueParse, SurrogateHalvesReadAsWithComments)
{
    // Covers halves that stand alone, come in the wrong order, or are followed by a plain
    // character, another escape, a broken escape or an escaped line feed. The last row puts a
    // stray low half right behind a valid pair.
    const char* const texts[] = {
        "[\"\\uD83D\"]",
        "[\"\\uDE00\"]",
        "[\"\\uDE00\\uD83D\"]",
        "[\"\\uD83Dx\"]",
        "[\"\\uD83D\\n\"]",
        "[\"\\uD83D\\uD83D\\uDE00\"]",
        "[\"\\uD83D\\u0041\"]",
        "[\"\\uD83D\\uDE0\"]",
        "[\"\\uD83D\\uZZZZ\"]",
        "[\"\\uD83D\\\n\\uDE00\"]",
        "[\"\\uD83D\\uDE00\\uDE00\"]",
    };
    // A half alone is thrown out as the encoder refuses it.
    const auto outcome = [](const std::string& text) {
        // An exception is turned into text, so that a value, a returned error and a throw can all
        // be compared as strings. Without the catch the first lone half would end the test.
        try {
            return reread(text);
        } catch (const std::exception& e) {
            return std::string("throws ") + e.what();
        }
    };
    // Only agreement is checked here, not what the result is. The added comment follows the text
    // on a new line, so an error inside the text keeps its line and column in both runs.
    for (const char* text : texts)
        EXPECT_EQ(outcome(text), outcome(std::string(text) + "\n// the end")) << text;
}

// Texts that are nearly plain JSON: each is refused as the full reader
// refuses it, or read with the dialect's meaning.
TEST(JsonValueParse, NearlyPlainTexts)
{
    struct Case {
        const char* text;
        const char* value;
    };
    // Where a string is followed by something that does not fit, the error names the string
    // itself: for {"a" 1} the place is column 2 and not that of the 1. Words such as nul or True
    // are plain strings. A byte order mark, a comma after the root and an empty text are accepted,
    // and bytes that are not valid UTF-8 are replaced by U+FFFD. Eight or more digits before the
    // odd byte place it beyond the first eight bytes of the string.
    const Case cases[] = {
        {"[1,,2]", "error 1001 1,4: Unexpected symbol: Comma \",\"."},
        {"[,1]", "error 1001 1,2: Unexpected symbol: Comma \",\"."},
        {"{,}", "error 1001 1,2: Unexpected symbol: Comma \",\"."},
        {"[\"a\": 1]", "error 1001 1,2: Unexpected symbol: StringLiteral \"\"a\"\"."},
        {"{\"a\" 1}", "error 1001 1,2: Unexpected symbol: StringLiteral \"\"a\"\"."},
        {"{\"a\": \"b\": 1}", "error 1001 1,7: Unexpected symbol: StringLiteral \"\"b\"\"."},
        {"[1}", "error 1001 1,3: Unexpected symbol: EndObject \"}\"."},
        {"{\"a\": 1]", "error 1001 1,8: Unexpected symbol: EndArray \"]\"."},
        {"[\"a\\qb\"]", "error 1000 1,5: Unknown escape sequence \\q."},
        {"[\"\\u12\"]", "error 1000 1,7: Escape sequence \\u expected 4 hexadecimal digits."},
        {"[true1, nul, True]", R"(["true1","nul","True"])"},
        {"{} ,", "{}"},
        {"[\"a\tb\"]", "[\"a\\tb\"]"},
        {"[\"\\uD83D\\uDE00\"]", "[\"\xF0\x9F\x98\x80\"]"},
        {"\xEF\xBB\xBF[1]", "[1]"},
        {"[1 /* one */]", "[1]"},
        {"", "null"},
        {"  ", "null"},
        {"[\"01234567\x01\"]", "[\"01234567\\u0001\"]"},
        {"[\"0123456789\xFF\"]", "[\"0123456789\xEF\xBF\xBD\"]"},
        {"[\"0123456789\xC3\"]", "[\"0123456789\xEF\xBF\xBD\"]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reread(c.text), c.value) << c.text;
}

TEST(JsonNumber, ConversionsKeepTheValueOrThrowItsSignature)
{
    enum Target { U16, U32, F64 };
    struct Case {
        JsonNumber number;
        Target target;
        double expected; // NaN: the conversion fails
        const char* signature;
    };
    // Stands in the rows whose conversion must throw. It equals nothing, itself included, so such
    // a row also fails the value comparison if the conversion goes through.
    const double fail = std::numeric_limits<double>::quiet_NaN();
    // The rows sit at the edges of the targets: 65535 fits U16 and 65536 does not. A double has 53
    // significant bits, so 2^63 + 1 and the largest int64 cannot be held exactly, while the
    // smallest int64, -2^63, is a power of two and can.
    const Case cases[] = {
        {JsonNumber(1.5), U16, fail, "zarn::narrow_cast<uint16, double> of 1.5, which is not a whole number"},
        {JsonNumber(int64_t(65536)), U16, fail,
         "zarn::narrow_cast<uint16, int64> of 65536, outside 0 to 65535"},
        {JsonNumber(uint64_t(65536)), U16, fail,
         "zarn::narrow_cast<uint16, uint64> of 65536, outside 0 to 65535"},
        {JsonNumber(65535.0), U16, 65535, nullptr},
        // Far beyond the target: refused before it is converted.
        {JsonNumber(1e300), U16, fail, "zarn::narrow_cast<uint16, double> of 1.0000000000000001e+300, outside 0 to 65535"},
        {JsonNumber(-1.0), U32, fail, "zarn::narrow_cast<uint32, double> of -1, outside 0 to 4294967295"},
        {JsonNumber(int64_t(-1)), U32, fail, "zarn::narrow_cast<uint32, int64> of -1, outside 0 to 4294967295"},
        {JsonNumber(uint64_t(1) << 32), U32, fail,
         "zarn::narrow_cast<uint32, uint64> of 4294967296, outside 0 to 4294967295"},
        {JsonNumber(4294967295.0), U32, 4294967295.0, nullptr},
        {JsonNumber(std::nan("")), U32, fail, "zarn::narrow_cast<uint32, double> of nan, which is not a number"},
        {JsonNumber(3.0), F64, 3, nullptr},
        {JsonNumber(int64_t(3)), F64, 3, nullptr},
        {JsonNumber(uint64_t(3)), F64, 3, nullptr},
        {JsonNumber(std::nan("")), F64, fail, "zarn::narrow_cast<double, double> of nan, which is not a number"},
        {JsonNumber((uint64_t(1) << 63) + 1), F64, fail,
         "zarn::narrow_cast<double, uint64> of 9223372036854775809, which a double cannot hold exactly"},
        {JsonNumber(std::numeric_limits<uint64_t>::max()), F64, fail,
         "zarn::narrow_cast<double, uint64> of 18446744073709551615, which a double cannot hold exactly"},
        {JsonNumber(std::numeric_limits<int64_t>::max()), F64, fail,
         "zarn::narrow_cast<double, int64> of 9223372036854775807, which a double cannot hold exactly"},
        {JsonNumber(std::numeric_limits<int64_t>::min()), F64, -9223372036854775808.0, nullptr},
    };
    for (const Case& c : cases) {
        // 7 is a marker that no row expects as a result. For F64 get() writes straight into got,
        // so finding 7 after a throw shows that the output was left alone; the integer targets
        // reach got only once get() has returned.
        double got = 7;
        try {
            switch (c.target) {
            case U16: {
                uint16_t out = 7;
                c.number.get(out);
                got = out;
                break;
            }
            case U32: {
                uint32_t out = 7;
                c.number.get(out);
                got = out;
                break;
            }
            case F64: c.number.get(got); break;
            }
            // A null signature means that the row must convert. Reaching this line with a
            // signature set is a failure, and the message shows what came out.
            EXPECT_EQ(c.signature, nullptr) << "converted: " << got;
            EXPECT_EQ(got, c.expected);
        } catch (const narrow_cast_error& e) {
            ASSERT_NE(c.signature, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), std::string(c.signature) + ", failed");
            EXPECT_EQ(got, 7); // the output is untouched
        }
    }
}

TEST(JsonNumber, UnknownKindIsALogicError)
{
    JsonNumber number(uint64_t(1));
    // The kind is a public field and can be set to a value outside its enumeration. get() must
    // then throw and not pick one of the three number forms at random.
    number.kind = static_cast<JsonNumber::Kind>(5);
    uint32_t out = 0;
    try {
        number.get(out);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "JsonNumber: Unhandled type");
    }
}

TEST(JsonValue, ValueTextIsItsTextAsAString)
{
    // The UTF-8 bytes C3 A9 become the single UTF-16 unit 00E9, so the text is decoded and not
    // widened byte by byte. An empty text gives an empty String.
    EXPECT_EQ(jsonValueText(JsonValue(std::string("caf\xc3\xa9"))), String(u"caf\u00e9"));
    EXPECT_EQ(jsonValueText(JsonValue(std::string())), String());
}
