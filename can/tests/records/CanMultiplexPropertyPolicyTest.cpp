// The multiplex role as a property value: its texts, which texts and
// variants it reads back, and that text naming no role keeps the value.

#include <can/records/CanMultiplexPropertyPolicy.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace multiplexpolicytest {

using can::CanMultiplexor;
using can::CanMultiplexPropertyPolicy;

std::string utf8(const zarn::String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

TEST(CanMultiplexPropertyPolicyTest, TextOfEachRole)
{
    const struct {
        CanMultiplexor value;
        const char* text;
    } cases[] = {
        {{0, 0}, "Off"},
        {{0, 7}, "Off"},
        {{1, 0}, "Multiplexor"},
        {{2, 0}, "m=0"},
        {{2, 300}, "m=300"},
        {{2, 4294967295u}, "m=4294967295"},
        {{9, 3}, "Off"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8(CanMultiplexPropertyPolicy::text(c.value)), c.text);
        EXPECT_EQ(utf8(CanMultiplexPropertyPolicy().toVariant(c.value).toString()), c.text);
    }
}

TEST(CanMultiplexPropertyPolicyTest, ReadsItsOwnTextsAndRefusesOthers)
{
    const struct {
        const char* text;
        std::optional<CanMultiplexor> read;
    } cases[] = {
        {"Off", CanMultiplexor{0, 0}},
        {" off ", CanMultiplexor{0, 0}},
        {"Multiplexor", CanMultiplexor{1, 0}},
        {"MULTIPLEXOR", CanMultiplexor{1, 0}},
        {"m=5", CanMultiplexor{2, 5}},
        {"M=12", CanMultiplexor{2, 12}},
        {"m=4294967295", CanMultiplexor{2, 4294967295u}},
        {"m=4294967296", std::nullopt},
        {"m=", std::nullopt},
        {"m=-1", std::nullopt},
        {"m=0x10", std::nullopt},
        {"5", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    const CanMultiplexPropertyPolicy policy;
    for (const auto& c : cases) {
        const CanMultiplexor kept{2, 99};
        CanMultiplexor value = kept;
        EXPECT_EQ(policy.parse(zarn::fromUtf8(c.text), value), c.read.has_value()) << c.text;
        EXPECT_EQ(value, c.read.value_or(kept)) << c.text;
        CanMultiplexor fromVariant = kept;
        EXPECT_EQ(policy.fromVariant(zarn::Variant(zarn::fromUtf8(c.text)), fromVariant), c.read.has_value())
            << c.text;
        EXPECT_EQ(fromVariant, c.read.value_or(kept)) << c.text;
    }
    // Every role reads back as itself.
    for (const CanMultiplexor role : {CanMultiplexor{0, 0}, CanMultiplexor{1, 0}, CanMultiplexor{2, 41}}) {
        CanMultiplexor value{2, 99};
        ASSERT_TRUE(policy.parse(CanMultiplexPropertyPolicy::text(role), value));
        EXPECT_EQ(value, role);
    }
}

} // namespace multiplexpolicytest
