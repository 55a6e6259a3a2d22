/*
 * Runs the helpers that convert JSON tokens and read named fields over short literal documents.
 * The reader cases build a started reader, open the enclosing array or object, call a helper and
 * then check both the value it stored and what the reporter collected. Reading goes forward: a
 * helper takes its field only when the reader stands at that key, so calls follow the order of the
 * document unless a bookmark takes the reader back. The last case needs no reader and turns
 * wildcard patterns into regular expression text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "zarn/markup/parsers/SourceStack.h"
#include "zarncom/extension/JsonFields.h"

namespace zarncom {
namespace {

using zarn::JsonReader;

// A reader over one text, started, with its messages kept.
struct JsonFieldsReader {
    explicit JsonFieldsReader(const std::string& text)
        : stack(std::vector<char>(text.begin(), text.end())), reader(stack, &reporter)
    {
        // The reader has to be started before a test opens the first array or object.
        reader.start();
    }
    // The order of these members matters: the reader is built from the stack and the reporter's
    // address, so it must be declared after both.
    zarn::parsers::ListReporter reporter;
    zarn::parsers::SourceStack stack;
    JsonReader reader;
};

TEST(JsonFieldsTest, TokenConversions)
{
    struct Case {
        const char* text;
        double number; // NaN: not a number
        bool flag;
    };
    // A string gives the number its leading digits form, so "12abc" is 12, yet as a flag it is
    // false; a bare number is true when it is not zero.
    const Case cases[] = {
        {"\"12abc\"", 12, false}, {"7.5", 7.5, true}, {"0", 0, false},  {"3", 3, true},
        {"true", 1, true},        {"false", 0, false}, {"null", 0, false}, {"0.0", 0, false},
    };
    for (const Case& c : cases) {
        JsonFieldsReader r(std::string("[") + c.text + "]");
        ASSERT_TRUE(r.reader.beginArray());
        ASSERT_TRUE(r.reader.readValue()) << c.text;
        EXPECT_EQ(tokenAsDouble(r.reader), c.number) << c.text;
        EXPECT_EQ(tokenAsBool(r.reader), c.flag) << c.text;
    }
    // NaN compares unequal even to itself, so a token without a numeric form cannot stand in the
    // table above and is checked with isnan.
    JsonFieldsReader array("[[1]]");
    ASSERT_TRUE(array.reader.beginArray());
    ASSERT_TRUE(array.reader.beginArray());
    EXPECT_TRUE(std::isnan(tokenAsDouble(array.reader)));
}

TEST(JsonFieldsTest, AFieldReaderWithAnotherKeyReadsNothing)
{
    JsonFieldsReader r("{\"b\": \"x\", \"a\": \"y\"}");
    ASSERT_TRUE(r.reader.beginObject());
    std::string text = "kept";
    // The reader stands at "b", so asking for "a" returns false, leaves the target alone and does
    // not move; "b" can still be read next.
    EXPECT_FALSE(json::readStringField(r.reader, "a", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(json::readStringField(r.reader, "b", text));
    EXPECT_EQ(text, "x");
    EXPECT_TRUE(json::readStringField(r.reader, "a", text));
    EXPECT_EQ(text, "y");
    EXPECT_TRUE(r.reporter.ok());
}

TEST(JsonFieldsTest, StringArrayFieldsAppend)
{
    struct Case {
        const char* value;
        std::vector<std::string> expected;
    };
    // A lone string counts as a list of one. An empty array adds nothing but still counts as a
    // field that was read.
    const Case cases[] = {
        {"\"one\"", {"old", "one"}},
        {"[\"one\", \"two\"]", {"old", "one", "two"}},
        {"[]", {"old"}},
    };
    for (const Case& c : cases) {
        JsonFieldsReader r(std::string("{\"k\": ") + c.value + "}");
        ASSERT_TRUE(r.reader.beginObject());
        std::vector<std::string> list{"old"};
        EXPECT_TRUE(json::readStringArrayField(r.reader, "k", list));
        EXPECT_EQ(list, c.expected) << c.value;
        EXPECT_TRUE(r.reader.endObject());
        EXPECT_TRUE(r.reporter.ok());
    }
}

TEST(JsonFieldsTest, OptionalIntFields)
{
    JsonFieldsReader r("{\"a\": null, \"b\": 7.9, \"c\": -7.9, \"d\": 1e30}");
    ASSERT_TRUE(r.reader.beginObject());
    // Only a starts with a value, which shows that a null clears the optional instead of leaving
    // the 3 in place.
    std::optional<int32_t> a = 3, b, c, d;
    EXPECT_TRUE(json::readOptionalIntField(r.reader, "a", a));
    EXPECT_TRUE(json::readOptionalIntField(r.reader, "b", b));
    EXPECT_TRUE(json::readOptionalIntField(r.reader, "c", c));
    EXPECT_TRUE(json::readOptionalIntField(r.reader, "d", d));
    EXPECT_FALSE(a.has_value());
    // Fractions are cut towards zero, so -7.9 gives -7 where rounding down would give -8.
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, -7);
    // Out of range saturates instead of being undefined.
    EXPECT_EQ(d, 2147483647);
}

TEST(JsonFieldsTest, SizesAndPoints)
{
    struct Case {
        const char* value;
        bool ok;
        Size size;
    };
    // An array needs two numbers and its further elements are passed over. An object takes the
    // short or the long key for each side, even mixed, and skips unknown keys together with their
    // values.
    const Case cases[] = {
        {"[10, 20, 30]", true, {10, 20}},
        {"{\"w\": 3, \"height\": 4, \"other\": [1]}", true, {3, 4}},
        {"{\"width\": 5, \"h\": 6}", true, {5, 6}},
        {"5", false, {}},
        {"[1]", false, {}},
        {"[\"a\", 2]", false, {}},
    };
    for (const Case& c : cases) {
        JsonFieldsReader r(std::string("{\"size\": ") + c.value + "}");
        ASSERT_TRUE(r.reader.beginObject());
        Size size;
        // Success is judged by the reporter here, and after a failure the content of size is not
        // looked at.
        json::readSizeField(r.reader, "size", size);
        EXPECT_EQ(r.reporter.ok(), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(size, c.size) << c.value;
        }
    }
    JsonFieldsReader point("{\"pos\": {\"x\": 1.5, \"y\": -2}}");
    ASSERT_TRUE(point.reader.beginObject());
    Point p;
    EXPECT_TRUE(json::readPointField(point.reader, "pos", p));
    EXPECT_EQ(p, (Point{1.5, -2}));
}

TEST(JsonFieldsTest, GoingBackToASavedPlaceReadsTheSameAgain)
{
    JsonFieldsReader r("{\"a\": {\"x\": 1, \"id\": \"q\"}, \"b\": 2}");
    ASSERT_TRUE(r.reader.beginObject());
    ASSERT_TRUE(r.reader.matchKey("a"));
    // Taken after the key has matched and before its value is opened, so going back leads to the
    // value of "a" and beginObject can be called on it once more.
    const ReaderBookmark mark = savePosition(r.reader);
    // Passes over the whole inner object, which leaves "b" as the next key.
    json::skipValue(r.reader);
    int32_t b = 0;
    EXPECT_TRUE(json::readIntField(r.reader, "b", b));
    EXPECT_EQ(b, 2);
    restorePosition(r.reader, mark);
    ASSERT_TRUE(r.reader.beginObject());
    int32_t x = 0;
    std::string id;
    EXPECT_TRUE(json::readIntField(r.reader, "x", x));
    EXPECT_TRUE(json::readStringField(r.reader, "id", id));
    EXPECT_TRUE(r.reader.endObject());
    EXPECT_EQ(x, 1);
    EXPECT_EQ(id, "q");
    // Reset so that the second read has to store the 2 again.
    b = 0;
    EXPECT_TRUE(json::readIntField(r.reader, "b", b));
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(r.reader.endObject());
    EXPECT_TRUE(r.reporter.ok());
}

TEST(JsonFieldsTest, ReportedErrorsStandAtTheReadersToken)
{
    JsonFieldsReader r("{\n  \"a\": 1}");
    ASSERT_TRUE(r.reader.beginObject());
    reportError(r.reader, "broken", 3005);
    ASSERT_EQ(r.reporter.messages().size(), 1u);
    const zarn::parsers::ErrorInfo& info = r.reporter.messages().front();
    EXPECT_EQ(info.code, 3005);
    EXPECT_EQ(info.message, "broken");
    EXPECT_EQ(info.location.line, 2u);
    EXPECT_EQ(info.location.column, 3u);
    EXPECT_FALSE(r.reader.ok());
    // Once an error is reported the field readers refuse even a key that matches.
    int32_t a = 0;
    EXPECT_FALSE(json::readIntField(r.reader, "a", a));
}

TEST(JsonFieldsTest, PatternsToRegularExpressions)
{
    // Text outside the wildcards is escaped, and so is a '$' that starts none, as in "a$!" or
    // "end$". The text within ${...} is copied as it is without a group; nested braces are
    // balanced and an escaped one does not close it, so ${a{2}\}} gives a{2}\}.
    const std::pair<const char*, const char*> cases[] = {
        {"Out$N.x", "Out(\\d+)\\.x"}, {"a${[0-9]+}b", "a[0-9]+b"}, {"a$!", "a\\$!"},
        {"$*-$+", "(.*)-(.+)"},       {"a$$b", "a\\$b"},          {"${a{2}\\}}c", "a{2}\\}c"},
        {"(x)", "\\(x\\)"},           {"end$", "end\\$"},
    };
    for (const auto& [pattern, regex] : cases)
        EXPECT_EQ(patternToRegex(pattern), regex) << pattern;
}

} // namespace
} // namespace zarncom
