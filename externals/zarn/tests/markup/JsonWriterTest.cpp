// The streaming JSON writer: layout, separators, escaping, number forms,
// misuse errors and the nesting limit, over both sinks.
#include "zarn/markup/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "zarn/markup/JsonValue.h"
#include "zarn/os/FileHandle.h"

namespace {

// Writes one document that the layout tests share, so any change here must be matched in both
// expected texts below. The order of calls matters, as the text goes out in just that order.
void sample(zarn::JsonWriter& w)
{
    w.beginObject();
    w.putStringValue("name", zarn::String(u"Caf\u00e9"));
    // An empty text is left out together with its key, which is why "empty" appears in neither
    // expected output.
    w.putStringValue("empty", zarn::String());
    w.putInt("n", -3);
    w.putUInt("u", 4000000000u);
    w.putBool("b", true);
    w.beginArray("list");
    for (double d : {1.0, -30.0, 0.000091555, 2.5}) {
        // putDouble() writes no comma of its own, so each scalar in an array needs this call
        // first. Before the first element it adds nothing: the list starts with [1.0 and goes on
        // with ,-30.0.
        w.putSeparator();
        w.putDouble(d);
    }
    w.endArray();
    w.beginArray("objects");
    w.beginObject();
    w.putInt("id", 1);
    w.endObject();
    // Unlike the scalars, beginObject() puts the comma after the previous element by itself.
    w.beginObject();
    w.endObject();
    w.endArray();
    w.endObject();
}

TEST(JsonWriterTest, IndentedLayout)
{
    std::string out;
    zarn::JsonWriter w(out, 4);
    sample(w);
    // Scalars in an array stay on the line of the bracket, while nested objects and closing
    // brackets get lines of their own, even for an object without members. The outermost closing
    // brace ends with a line feed.
    EXPECT_EQ(out, "{\n"
                   "    \"name\": \"Caf\xc3\xa9\",\n"
                   "    \"n\": -3,\n"
                   "    \"u\": 4000000000,\n"
                   "    \"b\": true,\n"
                   "    \"list\": [1.0,-30.0,0.000091555,2.5\n"
                   "    ],\n"
                   "    \"objects\": [\n"
                   "        {\n"
                   "            \"id\": 1\n"
                   "        },\n"
                   "        {\n"
                   "        }\n"
                   "    ]\n"
                   "}\n");
    zarn::JsonValue parsed;
    EXPECT_TRUE(zarn::JsonValue::parse(out, parsed).ok());
}

TEST(JsonWriterTest, CompactLayoutHasNoLineFeeds)
{
    std::string out;
    zarn::JsonWriter w(out);
    sample(w);
    // Without an indent the line feeds go away, but the space after the colon stays, so the output
    // is not the shortest possible.
    EXPECT_EQ(out, "{\"name\": \"Caf\xc3\xa9\",\"n\": -3,\"u\": 4000000000,\"b\": true,"
                   "\"list\": [1.0,-30.0,0.000091555,2.5],\"objects\": [{\"id\": 1},{}]}");
}

TEST(JsonWriterTest, FileAndStringGiveTheSameText)
{
    std::string text;
    {
        zarn::JsonWriter w(text, 4);
        sample(w);
    }
    // The process id in the name keeps test runs that happen at the same time from writing to one
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("jsonwriter-" + std::to_string(::getpid()));
    {
        zarn::FileHandle file(zarn::fromUtf8(path.string()), zarn::openmode::kCreateWrite);
        zarn::JsonWriter w(file, 4);
        sample(w);
        // The text must be in the file before it is read back below, so the writer is flushed, and
        // then the writer and the handle go out of scope, in that order.
        w.flush();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    // Removed before the comparison, so a mismatch leaves no file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(read.str(), text);
}

TEST(JsonWriterTest, Doubles)
{
    // Whole values get ".0", so they still read as doubles, and large or small ones are written
    // out without an exponent. JSON has no form for NaN or infinity, so both become null.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0"},     {-30.0, "-30.0"},  {0.000091555, "0.000091555"}, {-20.51, "-20.5100000000000016"},
        {0.1, "0.1"},     {100.0, "100.0"},  {0.0, "0.0"},                 {1e20, "100000000000000000000.0"},
        {NAN, "null"},    {INFINITY, "null"}};
    for (const auto& [value, text] : cases) {
        std::string out;
        zarn::JsonWriter w(out);
        w.putDouble(value);
        EXPECT_EQ(out, text) << value;
    }
    std::string big;
    zarn::JsonWriter w(big);
    w.putDouble(-1.7976931348623157e308);
    EXPECT_EQ(big.size(), 312u); // sign, 309 digits, ".0"
}

TEST(JsonWriterTest, Escaping)
{
    const std::pair<std::string, const char*> cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\t\n\r", "\"\\t\\n\\r\""},
        {std::string("\x01\x1f\b\f", 4), "\"\\u0001\\u001F\\u0008\\u000C\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        {"\xc3\xa9\x7f", "\"\xc3\xa9\x7f\""},
    };
    for (const auto& [text, expected] : cases) {
        std::string out;
        zarn::JsonWriter w(out);
        w.putString(text);
        EXPECT_EQ(out, expected);
        zarn::JsonValue parsed;
        EXPECT_TRUE(zarn::JsonValue::parse(out, parsed).ok()) << out;
    }
}

TEST(JsonWriterTest, MisuseAndDepthErrors)
{
    std::string out;
    zarn::JsonWriter w(out);
    try {
        // A key needs an open level to belong to, so with depth 0 it is refused, as is an end call
        // without a begin. Neither may leave anything in the output.
        w.putKey("k");
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "JsonWriter::putKey depth == 0");
    }
    try {
        w.endObject();
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "JsonWriter: endArray()/endObject() called too many times");
    }
    EXPECT_TRUE(out.empty());

    // 255 levels are fine; the 256th is refused and nothing of it is written.
    for (int i = 0; i < 255; ++i)
        w.beginArray();
    EXPECT_EQ(w.depth(), 255);
    const std::string before = out;
    try {
        w.beginObject();
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid bitset position");
    }
    // The form with a key would write more than a bracket, so the limit has to be checked before
    // the separator and the key go out.
    EXPECT_THROW(w.beginArray("k"), std::out_of_range);
    EXPECT_EQ(out, before);
    // The refused calls must not have changed the depth: exactly 255 ends close what 255 begins
    // opened.
    for (int i = 0; i < 255; ++i)
        w.endArray();
    EXPECT_EQ(out, std::string(255, '[') + std::string(255, ']'));
}

TEST(JsonWriterTest, SeparatorsAtTopLevelAndInArrays)
{
    std::string out;
    zarn::JsonWriter w(out);
    w.beginObject();
    w.endObject();
    // Values at the top level are separated by a comma as well, which gives {},{ here.
    w.beginObject();
    w.beginArray("a");
    w.beginArray();
    w.endArray();
    // Needed because putString() adds no comma. The inner beginArray() above is the first element
    // and gets none.
    w.putSeparator();
    w.putString("x");
    w.endArray();
    w.endObject();
    EXPECT_EQ(out, "{},{\"a\": [[],\"x\"]}");
}

TEST(JsonWriterTest, BareKeysAndRelaxedMode)
{
    std::string out;
    zarn::JsonWriter w(out);
    // Bare keys alone leave only names like plain_1 without quotes. Relaxed mode also lets the
    // dash through and drops the quotes from string values such as ident.x, but a text with a
    // space keeps them. Both settings act from the next call on, even inside an open object.
    w.setBareKeys(true);
    w.beginObject();
    w.putInt("plain_1", 1);
    w.putInt("with-dash", 2);
    w.setRelaxed(true);
    w.putInt("with-dash", 3);
    w.putString("s", "ident.x");
    w.putString("t", "two words");
    w.endObject();
    EXPECT_EQ(out, "{plain_1: 1,\"with-dash\": 2,with-dash: 3,s: ident.x,t: \"two words\"}");
}

} // namespace
