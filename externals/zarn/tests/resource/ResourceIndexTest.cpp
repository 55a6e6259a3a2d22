#include <gtest/gtest.h>

#include "zarn/resource/ResourceIndex.h"

using namespace zarn;

namespace {

const uint8_t kA[] = "a";
const uint8_t kB[] = "b";

ResourceEntry entry(const char* type, const char* name, int32_t scale, const uint8_t* data = kA)
{
    return ResourceEntry{type, name, scale, data, 1};
}

} // namespace

TEST(ResourceIndexTest, PicksTheSmallestScaleNotBelowTheRequestElseTheLargest)
{
    ResourceIndex index;
    for (int32_t scale : {200, 100, 150})
        index.add(entry("png", "tick.png", scale));

    const struct {
        int32_t requested;
        int32_t found;
    } cases[] = {{125, 150}, {150, 150}, {300, 200}, {50, 100}, {100, 100}, {201, 200}};
    for (const auto& c : cases) {
        const ResourceEntry* found = index.find("png", "tick.png", c.requested);
        ASSERT_NE(found, nullptr) << c.requested;
        EXPECT_EQ(found->scale, c.found) << c.requested;
    }
    const auto* list = index.find("png", "tick.png");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].scale, 100);
    EXPECT_EQ((*list)[2].scale, 200);
}

TEST(ResourceIndexTest, AnEntryOfTheSameScaleReplacesTheFirst)
{
    ResourceIndex index;
    for (int32_t scale : {100, 150, 200})
        index.add(entry("png", "x", scale));
    index.add(entry("png", "x", 150, kB));
    const auto* list = index.find("png", "x");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(index.find("png", "x", 150)->data, kB);
}

TEST(ResourceIndexTest, UnknownTypesAndNamesGiveNothing)
{
    ResourceIndex index;
    EXPECT_EQ(index.find("png", "x"), nullptr);
    index.add(entry("png", "x", 100));
    EXPECT_EQ(index.find("svg", "x"), nullptr);
    EXPECT_EQ(index.find("png", "y"), nullptr);
    EXPECT_EQ(index.find("png", "X", 100), nullptr) << "names compare as bytes";
    EXPECT_EQ(index.find("svg", "x", 100), nullptr);
}

TEST(ResourceIndexTest, TableRowsWithoutTheirResourceAreSkipped)
{
    static const char text[] = "<resources/>";
    registerRawResource(u"test/help-test.xml", text, sizeof text - 1);
    const ResourceTableRow rows[] = {
        {"string", "help-test.xml", 100, "test/help-test.xml"},
        {"png", "missing.png", 100, "test/not-compiled-in.svg"},
    };
    ResourceIndex index;
    EXPECT_EQ(addResourceTable(index, rows, 2), 1u);
    const ResourceEntry* help = index.find("string", "help-test.xml", 100);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(help->data), help->size), text);
    EXPECT_EQ(index.find("png", "missing.png"), nullptr);

    RawResourceData raw;
    EXPECT_FALSE(loadRawResource(u"test/not-compiled-in.svg", raw));
    EXPECT_EQ(raw.data, nullptr);
}
