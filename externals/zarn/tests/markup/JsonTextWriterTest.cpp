#include "zarn/markup/JsonTextWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "zarn/markup/JsonException.h"

using namespace zarn;

namespace {

std::string written(const JsonValue& value, bool pretty = false)
{
    std::string out;
    JsonTextWriter(pretty).writeValue(out, value);
    return out;
}

JsonValue sample()
{
    JsonObject inner;
    inner.append("x", JsonValue(int64_t(-1)));
    JsonArray list;
    list.emplace_back(uint64_t(1));
    list.emplace_back("two");
    list.emplace_back(inner);
    JsonObject object;
    object.append("a", JsonValue(list));
    object.append("b", JsonValue());
    object.append("c", JsonValue(true));
    return JsonValue(object);
}

} // namespace

TEST(JsonTextWriter, CompactAndIndentedForms)
{
    struct Case {
        JsonValue value;
        bool pretty;
        const char* text;
    };
    const Case cases[] = {
        {JsonValue(JsonValue::Object), false, "{}"},
        {JsonValue(JsonValue::Object), true, "{\n  \n}"},
        {JsonValue(JsonValue::Array), true, "[]"},
        {[] {
             JsonObject o;
             o.append("key", JsonValue(false));
             return JsonValue(o);
         }(),
         true, "{\n  \"key\": false\n}"},
        {sample(), false, R"({"a":[1,"two",{"x":-1}],"b":null,"c":true})"},
        {sample(), true, "{\n  \"a\": [1, \"two\", {\n    \"x\": -1\n  }],\n  \"b\": null,\n  \"c\": true\n}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.value, c.pretty), c.text);
}

TEST(JsonTextWriter, StringEscapes)
{
    struct Case {
        std::string text;
        const char* json;
    };
    const Case cases[] = {
        {"say \"hi\"\\", R"("say \"hi\"\\")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x01\x7f\x0b", 3), R"("\u0001\u007f\u000b")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"caf\xC3\xA9 a/b", "\"caf\xC3\xA9 a/b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(JsonValue(c.text)), c.json) << c.json;
}

TEST(JsonTextWriter, UndefinedCannotBeWritten)
{
    EXPECT_THROW(written(JsonValue(JsonValue::Undefined)), JsonUnhandledType);
    JsonArray list;
    list.emplace_back(JsonValue::Undefined);
    EXPECT_THROW(written(JsonValue(list), true), JsonUnhandledType);
}

// Numbers are written so that they read back as the same number, of the same
// form; a fixed six-decimal text would lose 1e-9 and 0.1 + 0.2.
TEST(JsonTextWriter, NumbersReadBackAsTheSameNumber)
{
    const JsonValue numbers[] = {
        JsonValue(0.0),
        JsonValue(-0.0),
        JsonValue(2.0),
        JsonValue(2.5),
        JsonValue(0.1 + 0.2),
        JsonValue(1e-9),
        JsonValue(1e300),
        JsonValue(-123456789.123456789),
        JsonValue(std::numeric_limits<double>::max()),
        JsonValue(std::numeric_limits<double>::denorm_min()),
        JsonValue(std::numeric_limits<int64_t>::min()),
        JsonValue(std::numeric_limits<uint64_t>::max()),
        JsonValue(uint64_t(0)),
    };
    for (const JsonValue& number : numbers) {
        JsonObject object;
        object.append("n", number);
        const std::string text = JsonValue::serializeObject(object);
        JsonObject back;
        ASSERT_TRUE(JsonValue::parseObject(text, back).ok()) << text;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].second, number) << text;
    }
    // A word without a sign reads as unsigned: the same number.
    JsonObject object;
    object.append("n", JsonValue(std::numeric_limits<int64_t>::max()));
    JsonObject back;
    ASSERT_TRUE(JsonValue::parseObject(JsonValue::serializeObject(object), back).ok());
    EXPECT_EQ(back[0].second, JsonValue(uint64_t(std::numeric_limits<int64_t>::max())));

    EXPECT_EQ(written(JsonValue(2.0)), "2.0");
    EXPECT_EQ(written(JsonValue(std::nan(""))), "null"); // JSON has no NaN
    EXPECT_EQ(written(JsonValue(std::numeric_limits<double>::infinity())), "null");
}

TEST(JsonTextWriter, DeepValuesWithoutRecursion)
{
    JsonValue root(JsonValue::Array);
    JsonValue* top = &root;
    for (int i = 0; i < 100000; ++i)
        top = &top->asArray().emplace_back(JsonValue::Array);
    const std::string text = written(root);
    EXPECT_EQ(text.size(), 200002u);
    EXPECT_EQ(text.substr(0, 3), "[[[");
}

TEST(JsonObject, EqualsComparesMembersInOrder)
{
    JsonObject a;
    a.append("x", JsonValue(int64_t(1)));
    a.append("y", JsonValue("t"));
    JsonObject b;
    b.append("y", JsonValue("t"));
    b.append("x", JsonValue(int64_t(1)));
    EXPECT_TRUE(JsonObject::equals(a, a));
    EXPECT_FALSE(JsonObject::equals(a, b));
    JsonObject c = a;
    c.append("z", JsonValue());
    EXPECT_FALSE(JsonObject::equals(a, c));
    JsonObject d;
    d.append("x", JsonValue(1.0)); // a double is not the integer 1
    d.append("y", JsonValue("t"));
    EXPECT_FALSE(JsonObject::equals(a, d));
}
