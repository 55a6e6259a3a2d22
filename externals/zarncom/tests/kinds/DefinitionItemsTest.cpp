#include <gtest/gtest.h>

#include <stdexcept>

#include "../objects/RecordFixture.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ZinItemList.h"

namespace zarncom {
namespace {

TEST(DefinitionItemsTest, CategoriesNestAndKeepTheirRecords)
{
    Zin zin;
    test::RecordFixture f;
    Category* engine = zin.categories.append(std::make_unique<Category>(&zin, u"Engine"));
    Category* fuel = zin.categories.append(std::make_unique<Category>(&zin, u"Fuel"));
    fuel->parentCategory = 0;
    fuel->categoryText = u"injection";
    EXPECT_EQ(fuel->parent(), engine);
    EXPECT_EQ(fuel->getDependency(1), engine);
    EXPECT_EQ(engine->parent(), nullptr);
    EXPECT_THROW(fuel->getDependency(2), std::out_of_range);
    EXPECT_EQ(fuel->kindCode(), 18);
    EXPECT_EQ(fuel->rawType(nullptr), 4u);

    const std::string bytes = f.written(kZinV334, [&](ZinArchive& a) { ZinItemList::serializeCategories(a, zin); });
    Zin read;
    ZinArchive& a = f.reading(kZinV334, bytes);
    ZinItemList::serializeCategories(a, read);
    EXPECT_EQ(a.remaining(), 0u);
    ASSERT_EQ(read.categories.size(), 2u);
    EXPECT_EQ(zarn::toUtf8(read.categoryAt(1)->name()), "Fuel");
    EXPECT_EQ(read.categoryAt(1)->categoryText, zarn::String(u"injection"));
    EXPECT_EQ(read.categoryAt(1)->parent(), read.categoryAt(0));
}

TEST(DefinitionItemsTest, OptionsAndProfiles)
{
    Zin zin;
    test::RecordFixture f;
    Option option(&zin, u"mode", DataRef(0x10, 1, 0));
    EXPECT_FALSE(option.drivesDynamicNames);
    option.drivesDynamicNames = true;
    EXPECT_TRUE(static_cast<Option*>(option.clone().get())->drivesDynamicNames);
    const std::string bytes = f.written(kZinV334, [&](ZinArchive& a) { option.serializeRecord(a); });
    Option read(&zin);
    ZinArchive& a = f.reading(kZinV334, bytes);
    read.serializeRecord(a);
    EXPECT_EQ(a.remaining(), 0u);
    EXPECT_EQ(read.dataRef(), option.dataRef());
    Profile profile(&zin, u"race");
    EXPECT_EQ(profile.kindCode(), 16);
    EXPECT_EQ(profile.rawType(nullptr), 0u);
    EXPECT_EQ(profile.getDependencyCount(), 1u);
}

} // namespace
} // namespace zarncom
