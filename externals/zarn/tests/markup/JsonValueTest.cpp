#include "zarn/markup/JsonValue.h"

#include <gtest/gtest.h>

using namespace zarn;

namespace {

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
    const JsonValue kinds[] = {JsonValue(JsonValue::Undefined), JsonValue(), JsonValue(false),
                               JsonValue(1.5), JsonValue("text"), JsonValue(JsonValue::Array)};
    for (const JsonValue& other : kinds) {
        EXPECT_THROW(other.asObject(), JsonInvalidType) << other.kind();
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
    EXPECT_EQ(object.findMember(std::string("count\0x", 7)), nullptr);
    ASSERT_NE(object.findMember(""), nullptr);
    EXPECT_TRUE(object.findMember("")->asBool());

    EXPECT_EQ(object.findMemberEntry("count") - object.begin(), 1);
    EXPECT_EQ(object.findMemberEntry("absent"), object.end());
    EXPECT_EQ(JsonObject().findMember("x"), nullptr);
}

TEST(JsonValue, CopiesAreDeepAndCompareByKind)
{
    JsonValue original(sampleObject());
    JsonValue copy = original;
    EXPECT_EQ(copy, original);
    copy.asObject().findMember("count")->makeString() = "changed";
    EXPECT_FALSE(copy == original);
    EXPECT_EQ(original.asObject().findMember("count")->asNumber().i, 3);

    // Numbers keep their form: 1 and 1.0 differ.
    EXPECT_FALSE(JsonValue(int64_t(1)) == JsonValue(1.0));
    EXPECT_FALSE(JsonValue(int64_t(1)) == JsonValue(uint64_t(1)));
    EXPECT_EQ(JsonValue(uint64_t(1)), JsonValue(uint64_t(1)));
    EXPECT_EQ(JsonValue(JsonValue::Undefined), JsonValue(JsonValue::Undefined));
    EXPECT_FALSE(JsonValue() == JsonValue(JsonValue::Undefined));

    JsonValue moved = std::move(copy);
    EXPECT_EQ(copy.kind(), JsonValue::Undefined);
    EXPECT_EQ(moved.kind(), JsonValue::Object);

    // A value assigned from its own member.
    JsonValue nested(JsonValue::Array);
    nested.asArray().push_back(JsonValue("inner"));
    nested = nested.asArray()[0];
    EXPECT_EQ(nested.asString(), "inner");

    EXPECT_THROW(JsonValue(static_cast<JsonValue::Kind>(7)), JsonUnhandledType);
}

TEST(JsonValue, AssignmentFromItsOwnSubtree)
{
    // The source dies with the old payload, so it must be taken before that.
    JsonValue array(JsonValue::Array);
    array.sourceOffset = 1;
    array.asArray().push_back(JsonValue("inner"));
    array.asArray()[0].sourceOffset = 7;
    array = array.asArray()[0];
    EXPECT_EQ(array.asString(), "inner");
    EXPECT_EQ(array.sourceOffset, 7u);

    JsonValue object(JsonValue::Object);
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
    moved = std::move(moved.asArray()[0]);
    ASSERT_EQ(moved.kind(), JsonValue::Object);
    EXPECT_EQ(moved.asObject().findMember("k")->asString(), "v");
    EXPECT_EQ(moved.sourceOffset, 2u);
}

TEST(JsonValue, DeepValuesAreReleasedWithoutRecursion)
{
    const auto nested = [](size_t depth) {
        JsonValue deep;
        for (size_t i = 0; i < depth; ++i) {
            JsonValue outer(i % 2 == 0 ? JsonValue::Object : JsonValue::Array);
            if (outer.kind() == JsonValue::Array)
                outer.asArray().push_back(std::move(deep));
            else
                outer.asObject().emplace_back("k", std::move(deep));
            deep = std::move(outer);
        }
        return deep;
    };
    JsonValue deep = nested(1000000);
    deep = std::move(deep.asArray()[0]); // a part of itself: the rest goes
    ASSERT_EQ(deep.kind(), JsonValue::Object);
    deep.makeArray();
    EXPECT_TRUE(deep.asArray().empty());

    JsonArray wide;
    for (int i = 0; i < 4; ++i)
        wide.push_back(nested(25000));
    JsonValue list(JsonValue::Array);
    list.asArray() = std::move(wide);
    list.clear();
    EXPECT_EQ(list.kind(), JsonValue::Undefined);
    const JsonValue scoped = nested(100000); // released at the end of the scope
}
