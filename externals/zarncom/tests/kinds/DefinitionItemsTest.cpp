#include <gtest/gtest.h>

#include <stdexcept>

#include "../objects/RecordFixture.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/StringPairs.h"
#include "zarncom/objects/ZinItemList.h"
#include "zarncom/testing/FakeCalibration.h"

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

TEST(DefinitionItemsTest, AParameterTableShowsItsListedParameters)
{
    Zin zin;
    testing::FakeCalibration cal;
    zin.setCalibration(&cal);
    for (uint32_t address : {0x10u, 0x11u}) {
        auto p = std::make_unique<Parameter>(&zin, u"p", DataRef(address, 1, 0));
        p->prepare();
        zin.parameters.append(std::move(p));
    }
    cal.setBytes(0x10, 0x0705, 2);
    ParameterTable table(&zin, u"pt");
    const int16_t indices[] = {1, 5, 0};
    table.setParameters(3, indices);
    EXPECT_EQ(table.elementCount(), 3u);
    EXPECT_EQ(table.tableAxis.count(), 3u);
    const uint32_t positions[] = {0, 1, 2};
    EXPECT_EQ(table.readValue({1, &positions[0]}, nullptr, &cal).payload(), 7u);
    EXPECT_EQ(table.readValue({1, &positions[1]}, nullptr, &cal).code(), ScalarValue::kEmpty) << "a missing parameter";
    EXPECT_EQ(table.readValue({1, &positions[2]}, nullptr, &cal).payload(), 5u);
    EXPECT_EQ(table.readValue(kNoIndexes, nullptr, &cal).payload(), 7u) << "the first listed";
    EXPECT_EQ(table.getDependencyCount(), 5u);
    EXPECT_EQ(table.getDependency(4), zin.parameterAt(0));

    test::RecordFixture f;
    for (int32_t version : {kZinV315, kZinV323, kZinV334}) {
        SCOPED_TRACE(version);
        const std::string bytes = f.written(version, [&](ZinArchive& a) { table.serializeRecord(a); });
        ParameterTable read(&zin);
        ZinArchive& a = f.reading(version, bytes);
        read.serializeRecord(a);
        EXPECT_EQ(a.remaining(), 0u);
        EXPECT_EQ(read.parameterIndices, table.parameterIndices);
        EXPECT_EQ(read.parameterAt(0), zin.parameterAt(1));
        EXPECT_EQ(zarn::toUtf8(read.name()), "pt");
    }
    // Cut after the axis input: the count's own place is named, not the input's.
    const std::string v315 = f.written(kZinV315, [&](ZinArchive& a) { table.serializeRecord(a); });
    ParameterTable cut(&zin);
    try {
        cut.serializeRecord(f.reading(kZinV315, v315.substr(0, 64 + 16 + 2 + 4)));
        ADD_FAILURE() << "read";
    } catch (const zarn::ArchiveReadFailException& e) {
        const std::string text = zarn::toUtf8(e.message());
        EXPECT_TRUE(text.ends_with(
            "read.zin\": the count 3 at byte 144 asks for more than the 0 bytes left in the file."))
            << text;
    }
}

TEST(DefinitionItemsTest, AParameterTableFollowsRenumbering)
{
    const struct {
        const char* what;
        uint32_t flags;
        void (*move)(ParameterTable&);
        int32_t input, userScalar, channel, table, nameOption, count;
    } cases[] = {
        {"parameter, fixed axis", 0, [](ParameterTable& t) { t.renumberParameter(3, 9); }, 9, 4, 2, 2, 2, 2},
        {"parameter, table axis", Axis::kLegacyTable, [](ParameterTable& t) { t.renumberParameter(3, 9); }, 3, 4, 2,
         2, 2, 2},
        {"table, table axis", Axis::kLegacyTable, [](ParameterTable& t) { t.renumberTable(3, 9); }, 9, 4, 2, 2, 2, 2},
        {"table, fixed axis", 0, [](ParameterTable& t) { t.renumberTable(3, 9); }, 3, 4, 2, 2, 2, 2},
        {"user scalar", 0, [](ParameterTable& t) { t.renumberUserScalar(4, 7); }, 3, 7, 2, 2, 2, 2},
        {"option", Axis::kFlagBits | Axis::kCountFromOption, [](ParameterTable& t) { t.renumberOption(2, 5); }, 3, 4,
         5, 5, 5, 5},
        {"option, fixed count", 0, [](ParameterTable& t) { t.renumberOption(2, 5); }, 3, 4, 5, 5, 5, 2},
        {"another option", Axis::kFlagBits | Axis::kCountFromOption, [](ParameterTable& t) { t.renumberOption(1, 5); },
         3, 4, 2, 2, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Zin zin;
        ParameterTable table(&zin, u"pt");
        table.tableAxis.setKindFlags(c.flags);
        table.tableAxis.inputIndex = 3;
        table.tableAxis.userScalarIndex = 4;
        table.tableAxis.channelOption = 2;
        table.tableAxis.tableOption = 2;
        table.tableAxis.setElementCount(2);
        table.setNameOption(2);
        c.move(table);
        EXPECT_EQ(table.tableAxis.inputIndex, c.input);
        EXPECT_EQ(table.tableAxis.userScalarIndex, c.userScalar);
        EXPECT_EQ(table.tableAxis.channelOption, c.channel);
        EXPECT_EQ(table.tableAxis.tableOption, c.table);
        EXPECT_EQ(table.nameOption(), c.nameOption);
        EXPECT_EQ(int32_t(table.tableAxis.count()), c.count);
    }
}

TEST(StringPairsTest, KeysKeepTheirPlaceAndRemovalTakesEveryCopy)
{
    zarn::Array<StringPair> pairs;
    EXPECT_EQ(pairs.capacity(), 0u);
    pairs.setValue(u"b", u"1");
    EXPECT_EQ(pairs.capacity(), 32u);
    pairs.setValue(u"a", u"2");
    pairs.setValue(u"b", u"3");
    EXPECT_EQ(pairs.count(), 2u);
    EXPECT_EQ(pairs.keyAt(0), zarn::String(u"b"));
    EXPECT_EQ(pairs.valueAt(0), zarn::String(u"3"));
    EXPECT_EQ(pairs.valueOf(u"a"), zarn::String(u"2"));
    EXPECT_TRUE(pairs.valueOf(u"B").empty()) << "keys compare exactly";
    EXPECT_TRUE(pairs.valueAt(2).empty());
    EXPECT_TRUE(pairs.keyAt(-1).empty());

    // Copies keep duplicates the list was given.
    zarn::Array<StringPair> copy = pairs;
    EXPECT_EQ(copy.count(), 2u);
    pairs.remove(u"b");
    EXPECT_EQ(pairs.count(), 1u);
    EXPECT_EQ(pairs.keyAt(0), zarn::String(u"a"));
    EXPECT_EQ(copy.keyAt(0), zarn::String(u"b"));

    // Growth: 2n + 2 pairs in steps of 32, removal keeps the storage.
    zarn::Array<StringPair> many;
    for (int i = 0; i < 16; ++i)
        many.setValue(zarn::String::number(static_cast<long long>(i)), u"v");
    EXPECT_EQ(many.capacity(), 32u);
    many.setValue(u"16", u"v");
    EXPECT_EQ(many.capacity(), 64u);
    many.remove(u"3");
    EXPECT_EQ(many.count(), 16u);
    EXPECT_EQ(many.capacity(), 64u);
    EXPECT_EQ(many.keyAt(3), zarn::String(u"4"));
    many.clear();
    EXPECT_EQ(many.count(), 0u);
    EXPECT_EQ(many.capacity(), 0u);
}

} // namespace
} // namespace zarncom
