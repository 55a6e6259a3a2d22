// Display-type rows and the setup file names that follow from them.
#include "setup/document/SetupFileTypes.h"

#include <gtest/gtest.h>

namespace {

using zarn::String;

TEST(SetupFileTypesTest, TableLookups)
{
    EXPECT_EQ(displayTypeTable().size(), 22u);
    ASSERT_NE(findDisplayTypeExtension(8), nullptr);
    EXPECT_EQ(findDisplayTypeExtension(8)->name, u"OVK VX7") << "the first row of a repeated id";
    for (uint16_t missing : {0, 7, 14, 23})
        EXPECT_EQ(findDisplayTypeExtension(missing), nullptr) << missing;

    ASSERT_NE(findDisplayTypeByName(u"  vx24 "), nullptr);
    EXPECT_EQ(findDisplayTypeByName(u"  vx24 ")->typeId, 1);
    EXPECT_EQ(findDisplayTypeByName(String(std::u16string(u"TESSALY\0junk", 12)))->extension, u"rz5cf");
    EXPECT_EQ(findDisplayTypeByName(u"VX2"), nullptr);

    EXPECT_EQ(findDisplayTypeByExtension(u"VX32")->typeId, 9);
    EXPECT_EQ(findDisplayTypeByExtension(u"PQT35_L"), nullptr) << "its capitals never match a lowered text";
    EXPECT_EQ(findDisplayTypeByExtension(u"pqt35_l"), nullptr);
}

TEST(SetupFileTypesTest, ExtensionsAndFiltersByType)
{
    const struct {
        uint16_t type;
        const char16_t* setup;
        const char16_t* package;
    } cases[] = {
        {9, u"vx32.zvs", u"vx32.zvsp"},   {12, u"hmr1.hmr", u"hmr1.zvsp"}, {17, u"hkmr4.hmr", u"hkmr4.zvsp"},
        {8, u"ovkvx7.zvs", u"ovkvx7.zvsp"}, {7, u"zvs", u"zvsp"},          {0, u"zvs", u"zvsp"},
        {19, u"PQT35_L.zvs", u"PQT35_L.zvsp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setupExtensionFor(c.type), c.setup) << c.type;
        EXPECT_EQ(setupFilterFor(c.type), String(u"*.") + c.setup);
        EXPECT_EQ(setupPackageExtensionFor(c.type), c.package) << c.type;
        EXPECT_EQ(setupPackageFilterFor(c.type), String(u"*.") + c.package);
    }
    EXPECT_EQ(allSetupsFilter(), u"*.zvs;*.vx32;*.vx34;*.vx35;*.vx24;*.vx25;*.pqt4;*.vxe;*.twb8;*.ovkvx7;"
                                 u"*.hmr;*.hmr1;*.hmr2;*.hkmr1;*.zvsp");
    EXPECT_EQ(allSetupsAndRawFilter(), allSetupsFilter() + u";*.bin;*.rawsetup");
    EXPECT_EQ(screenFileExtension(), u"zvsscreen");
    EXPECT_EQ(defaultDisplayFamily(), 31);
}

TEST(SetupFileTypesTest, DisplayTypeOfAFileName)
{
    const struct {
        const char16_t* path;
        uint16_t type;
    } cases[] = {
        {u"a.vx32.zvs", 9},      {u"a.vx32.hmr", 9},        {u"a.vx32", 9},
        {u"/x/y.z/A.HMR1.HMR", 12}, {u"C:\\s\\b.twb8e.ZVS", 13}, {u"notes.txt", 0},
        {u"a.zvs", 0},           {u"a.hmr", 0},             {u"dir.vx32/file", 0},
        {u"", 0},                {u"a.PQT35_L.zvs", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayTypeOfFile(c.path), c.type) << zarn::toUtf8(std::u16string_view(c.path));
}

TEST(SetupFileTypesTest, OfferedTypes)
{
    EXPECT_EQ(offeredDisplayTypes(), (std::vector<uint16_t>{4, 3, 9, 18, 19, 21, 20, 12, 16, 15, 17, 13, 22, 24}));
    EXPECT_EQ(offeredDisplayTypes(true), (std::vector<uint16_t>{4, 3, 9, 18, 19, 21, 20}));
}

} // namespace
