// Font files through FreeType and fontconfig, on the DejaVu fonts.

#include "platform/fonts/FreeTypeFace.h"

#include "zarn/base/Exception.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using zarn::String;

namespace {

const String kSans = zarn::fromUtf8("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const String kCondensedBold = zarn::fromUtf8("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf");

std::string messageOf(int code)
{
    try {
        zarn::FreeTypeFace::throwError(code);
    } catch (const zarn::Exception& e) {
        return e.what();
    }
    return "no exception";
}

bool contains(const std::vector<String>& names, const char* name)
{
    return std::find(names.begin(), names.end(), zarn::fromUtf8(name)) != names.end();
}

class FontFilesTest : public zarn::test::TempDirTest {
protected:
    FontFilesTest() : TempDirTest("font-files") {}
};

} // namespace

TEST(FreeTypeFaceTest, ErrorTexts)
{
    EXPECT_EQ(messageOf(2), "FreeType error: Unknown File Format");
    EXPECT_EQ(messageOf(6), "FreeType error: 6");
}

TEST_F(FontFilesTest, ListsTheFacesOfAFile)
{
    const std::vector<zarn::FontFaceInfo> faces = zarn::listFontFaces(kCondensedBold);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].familyName, "DejaVu Sans");
    EXPECT_EQ(faces[0].styleName, "Condensed Bold");
    EXPECT_EQ(faces[0].postscriptName, "DejaVuSansCondensed-Bold");
    EXPECT_EQ(faces[0].freeTypeIndex(), 0u);
}

TEST_F(FontFilesTest, AFileThatIsNoFontIsRefused)
{
    const String junk = put("junk.ttf", "not a font at all");
    EXPECT_THROW(
        {
            try {
                zarn::listFontFaces(junk);
            } catch (const zarn::Exception& e) {
                EXPECT_STREQ(e.what(), "FreeType error: Unknown File Format");
                throw;
            }
        },
        zarn::Exception);
    EXPECT_TRUE(zarn::loadFontFileFaceNames(junk).empty());
    zarn::FontNameTable names;
    EXPECT_FALSE(zarn::readFontNameTable(junk, names));
    EXPECT_THROW(zarn::listFontFaces(at("missing.ttf")), zarn::Exception);
}

TEST_F(FontFilesTest, SystemFaceNamesAreTheFamilies)
{
    const std::vector<String> names = zarn::loadFontFileFaceNames(kCondensedBold);
    EXPECT_TRUE(contains(names, "DejaVu Sans Condensed"));
    EXPECT_TRUE(contains(names, "DejaVu Sans"));
    EXPECT_FALSE(contains(names, "DejaVu Sans Condensed Bold"));
}

TEST_F(FontFilesTest, NameTableTexts)
{
    zarn::FontNameTable names;
    ASSERT_TRUE(zarn::readFontNameTable(kSans, names));
    EXPECT_EQ(zarn::toUtf8(names.uniqueId), "DejaVu Sans");
    EXPECT_NE(zarn::toUtf8(names.copyright).find("Bitstream"), std::string::npos);
}

TEST_F(FontFilesTest, PrivateFontsCountTheirFaces)
{
    std::ifstream in(zarn::toUtf8(kSans), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(zarn::addPrivateFont(bytes.data(), bytes.size()), 1);
    const char junk[] = "junk";
    EXPECT_EQ(zarn::addPrivateFont(junk, sizeof junk), 0);
    EXPECT_EQ(zarn::addPrivateFont(nullptr, 0), 0);
}
