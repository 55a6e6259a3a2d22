// Font files through FreeType and fontconfig, on the DejaVu fonts.

#include "platform/fonts/FreeTypeFace.h"

#include "SfntFiles.h"
#include "platform/fonts/FontNameReader.h"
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

// Gives the message of the exception as a plain string. Should nothing be thrown, the returned
// text matches no expected message, so the comparison fails with a readable difference.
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

// Gives each test a temporary directory; put() and at(), used below for files in it, come from
// TempDirTest.
class FontFilesTest : public zarn::test::TempDirTest {
protected:
    FontFilesTest() : TempDirTest("font-files") {}
};

} // namespace

// Covers both branches of throwError: code 2 has a worded message, while 6 stands for the codes
// shown as a number.
TEST(FreeTypeFaceTest, ErrorTexts)
{
    EXPECT_EQ(messageOf(2), "FreeType error: Unknown File Format");
    EXPECT_EQ(messageOf(6), "FreeType error: 6");
}

TEST(FreeTypeFaceTest, TheErrorKeepsItsCodeAndFreeTypeHasWordsForIt)
{
    try {
        zarn::FreeTypeFace::throwError(8);
    } catch (const zarn::FreeTypeError& e) {
        EXPECT_EQ(e.code(), 8);
    }
    // errorText() uses FreeType's own wording, in lower case, unlike the message of the exception
    // for the same code. 0x7777 is not in the table, so the decimal number 30583 is shown instead.
    EXPECT_EQ(zarn::toUtf8(zarn::FreeTypeFace::errorText(2)), "unknown file format");
    EXPECT_EQ(zarn::toUtf8(zarn::FreeTypeFace::errorText(8)), "broken table");
    EXPECT_EQ(zarn::toUtf8(zarn::FreeTypeFace::errorText(0x7777)), "error 30583");
}

TEST_F(FontFilesTest, ListsTheFacesOfAFile)
{
    const std::vector<zarn::FontFaceInfo> faces = zarn::listFontFaces(kCondensedBold);
    ASSERT_EQ(faces.size(), 1u);
    // FreeType reports the general family and puts width and weight into the style name. The
    // fontconfig test further down finds the narrower family as well.
    EXPECT_EQ(faces[0].familyName, "DejaVu Sans");
    EXPECT_EQ(faces[0].styleName, "Condensed Bold");
    EXPECT_EQ(faces[0].postscriptName, "DejaVuSansCondensed-Bold");
    EXPECT_EQ(faces[0].freeTypeIndex(), 0u);
}

namespace {

namespace sfnt = zarn::test::sfnt;

const std::string kFacesDir = "/usr/share/fonts/truetype/dejavu/";

// One expected row of listFontFaces(), with instance 0 standing for the face itself.
struct FaceRow {
    uint16_t face;
    uint16_t instance;
    const char* family;
    const char* style;
};

struct FacesCase {
    const char* what;
    // A function instead of the bytes, so that a font is read or built when its case runs and not
    // while the suite is being registered.
    std::string (*bytes)();
    std::vector<FaceRow> faces;
    long instances; // named instances in the style flags of every row
};

class FontFaceListTest : public FontFilesTest, public ::testing::WithParamInterface<FacesCase> {};

} // namespace

// Writes the font of the case to a file and compares the listing row by row. The sizes are
// asserted first because the loop indexes both lists with the same n.
TEST_P(FontFaceListTest, ListsFacesAndNamedInstancesInFileOrder)
{
    const FacesCase& c = GetParam();
    const std::vector<zarn::FontFaceInfo> faces = zarn::listFontFaces(put("font.ttf", c.bytes()));
    ASSERT_EQ(faces.size(), c.faces.size()) << c.what;
    for (size_t n = 0; n < faces.size(); ++n) {
        // Adds the case and row to the failures reported inside the loop.
        SCOPED_TRACE(std::string(c.what) + ", row " + std::to_string(n));
        EXPECT_EQ(faces[n].faceIndex, c.faces[n].face);
        EXPECT_EQ(faces[n].instanceIndex, c.faces[n].instance);
        // The combined index has the instance in the upper 16 bits, so instance 2 of face 0 must
        // be 131072.
        EXPECT_EQ(faces[n].freeTypeIndex(), uint32_t(c.faces[n].instance) * 65536u + c.faces[n].face);
        EXPECT_EQ(faces[n].familyName, c.faces[n].family);
        EXPECT_EQ(faces[n].styleName, c.faces[n].style);
        EXPECT_EQ(faces[n].styleFlags >> 16, c.instances);
    }
}

// The collection mixes three families so that a wrong order shows up in the names. The variable
// font has two named instances but three rows: the face itself with its own style "Book", then
// instances 1 and 2. All three rows must carry the count 2 in their flags.
INSTANTIATE_TEST_SUITE_P(
    Files, FontFaceListTest,
    ::testing::Values(
        FacesCase{"single face",
                  [] { return sfnt::readFile(kFacesDir + "DejaVuSansMono-Bold.ttf"); },
                  {{0, 0, "DejaVu Sans Mono", "Bold"}},
                  0},
        FacesCase{"collection of three",
                  [] {
                      return sfnt::writeCollection({sfnt::load(kFacesDir + "DejaVuSansMono.ttf"),
                                                    sfnt::load(kFacesDir + "DejaVuSerif-Bold.ttf"),
                                                    sfnt::load(kFacesDir + "DejaVuSans-Oblique.ttf")});
                  },
                  {{0, 0, "DejaVu Sans Mono", "Book"}, {1, 0, "DejaVu Serif", "Bold"}, {2, 0, "DejaVu Sans", "Oblique"}},
                  0},
        FacesCase{"two named instances",
                  [] { return sfnt::variableMono({u"Regular", u"Heavy"}); },
                  {{0, 0, "Vary Mono", "Book"}, {0, 1, "Vary Mono", "Regular"}, {0, 2, "Vary Mono", "Heavy"}},
                  2}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The naming table describes the face as a whole. "Regular" and "Heavy", which the listing shows
// as rows of their own, must therefore not appear as the subfamily here.
TEST_F(FontFilesTest, AVariableFontNamesItsFaceNotItsInstances)
{
    zarn::FontNameReader reader;
    ASSERT_TRUE(reader.open(put("vary.ttf", sfnt::variableMono({u"Regular", u"Heavy"}))));
    EXPECT_EQ(zarn::toUtf8(reader.family()), "Vary Mono");
    EXPECT_EQ(zarn::toUtf8(reader.subfamily()), "Book");
    EXPECT_EQ(zarn::toUtf8(reader.postscriptName()), "VaryMono");
}

TEST_F(FontFilesTest, AFileThatIsNoFontIsRefused)
{
    const String junk = put("junk.ttf", "not a font at all");
    // The inner catch checks the message and throws again, since EXPECT_THROW can check only the
    // type and has to see the exception itself.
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
    // The same junk is reported differently by each function: an empty list from fontconfig's
    // side, false from the naming table, and an exception only from listFontFaces().
    EXPECT_TRUE(zarn::loadFontFileFaceNames(junk).empty());
    zarn::FontNameTable names;
    EXPECT_FALSE(zarn::readFontNameTable(junk, names));
    EXPECT_THROW(zarn::listFontFaces(at("missing.ttf")), zarn::Exception);
}

TEST_F(FontFilesTest, SystemFaceNamesAreTheFamilies)
{
    const std::vector<String> names = zarn::loadFontFileFaceNames(kCondensedBold);
    // fontconfig gives both family names of the face. The third name includes the weight, which
    // makes it a full name and not a family, so it must be absent.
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
    // The return value is the number of faces, and this file holds one.
    EXPECT_EQ(zarn::addPrivateFont(bytes.data(), bytes.size()), 1);
    const char junk[] = "junk";
    // Five bytes with the closing zero. They pass the size check and are written out, then refused
    // because no face is found; the null call below is turned away before any file is made.
    EXPECT_EQ(zarn::addPrivateFont(junk, sizeof junk), 0);
    EXPECT_EQ(zarn::addPrivateFont(nullptr, 0), 0);
}
