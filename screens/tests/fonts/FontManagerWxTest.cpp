// The font manager and its metrics, headless on DejaVu: the cache, the face
// lists of the data folders, the two font paths, widths and heights as drawn,
// crops, and embedded fonts that outlive the setup's bytes.

#include <screens/fonts/FontManagerWx.h>
#include <screens/fonts/FontMetricsImplWxGdi.h>
#include <screens/fonts/VectorFontEngine.h>

#include "FontPageParts.h"
#include "SetupTestDocument.h"

#include <setup/document/SetupParts.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

using zarn::GaugeFont;
using zarn::RCPtr;
using zarn::String;

namespace {

// Asks FontManagerWx for device fonts and metrics and holds the answers against independent
// sources: the text renderer for bitmap fonts, and a separate vector engine over the same file for
// embedded ones. The fixture points the XDG variables at folders in a temporary directory, so face
// lists written by a test are the ones a manager finds there. Tests that need list files write
// them before they build the manager. Vector font tests first embed DejaVu Sans in a setup model,
// then use the name the setup gave it to build the font they ask for.
const char* const kFontManagerDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

GaugeFont bitmapFont(const char16_t* face, uint16_t size)
{
    return GaugeFont(String(face), size);
}

class FontManagerWxTest : public zarn::test::TempDirTest {
protected:
    // The base class has its temporary directory ready before the members below are initialised,
    // which is why the environment members can already build their paths from it.
    FontManagerWxTest() : TempDirTest("font-manager") {}

    void SetUp() override { setupparts::SetupPartsFactory::install(&parts); }
    // The order matters: the model drops its link to the history, then the model itself is
    // released, and the parts factory is uninstalled last so that it is still in place while the
    // model goes away. The null check covers tests that embed nothing and the one that releases
    // the model itself.
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    String commonFolder() const { return at("common/ZARN/VanticStudio"); }
    String userFolder() const { return at("home/ZARN/VanticStudio"); }
    // The relative path repeats the one in commonFolder(), so a file put here lies in the folder
    // the manager derives from XDG_DATA_DIRS. putUser() does the same for XDG_DATA_HOME.
    void putCommon(const char* name, const std::string& text) { put(std::string("common/ZARN/VanticStudio/") + name, text); }
    void putUser(const char* name, const std::string& text) { put(std::string("home/ZARN/VanticStudio/") + name, text); }

    // A setup with DejaVu Sans embedded; the font's name in the setup.
    String embedDejaVu()
    {
        // Needs the parts factory installed by SetUp(). The undo handler is set before the font is
        // embedded, so the history is attached from the first change on. If embedding fails, the
        // expectation records it and the returned name is empty.
        model = SetupModel::create(setuptest::writeSetupFile(*this));
        model->setUndoHandler(&history);
        std::ifstream in(kFontManagerDejaVu, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const RCPtr<SetupItem> font = model->embedFont(put("Sans.ttf", bytes));
        EXPECT_TRUE(font);
        std::u16string name;
        if (font)
            font->getUtf16(VID_FONT, name);
        return String(name);
    }
    // The embedded flag sends the font down the vector path. The name has to be the one
    // embedDejaVu() returned for the font to be found in the setup; any other name gives a font
    // whose file is missing.
    GaugeFont vectorFont(const String& name, uint16_t size)
    {
        GaugeFont font(name, size);
        font.embedded = true;
        font.embeddedDisplayName = u"DejaVu Sans Book";
        return font;
    }

    // The variable holds a colon-separated list. Its second entry is a relative path, which the
    // XDG base directory rules say to ignore, so one common folder must remain.
    zarn::test::ScopedEnv dataDirs_{"XDG_DATA_DIRS", (std::string(file("common")) + ":relative/ignored").c_str()};
    zarn::test::ScopedEnv dataHome_{"XDG_DATA_HOME", std::string(file("home")).c_str()};
    setuptest::FontPartsFactory parts;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
};

} // namespace

TEST_F(FontManagerWxTest, DataFoldersFollowTheXdgVariables)
{
    // A size of 2 here would mean that the relative entry had been taken for a folder. Asserting
    // the size first also guards the index on the next line.
    ASSERT_EQ(FontManagerWx::commonDataFolders().size(), 1u);
    EXPECT_EQ(FontManagerWx::commonDataFolders()[0], commonFolder());
    EXPECT_EQ(FontManagerWx::userDataFolder(), userFolder());
}

TEST_F(FontManagerWxTest, EqualFontsShareOneEntryAndOneFont)
{
    FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
    const DeviceFontPtr first = manager.font(bitmapFont(u"DejaVu Sans", 14));
    ASSERT_TRUE(first);
    EXPECT_EQ(manager.font(bitmapFont(u"DejaVu Sans", 14)), first);
    EXPECT_EQ(manager.cacheSize(), 1u);
    // Pointers are compared here, not measurements, so equal fonts must share one metrics object.
    // Asking for metrics adds no entry either: after size 15 is requested the count is 2, one for
    // each size.
    EXPECT_EQ(manager.metrics(bitmapFont(u"DejaVu Sans", 14)), manager.metrics(bitmapFont(u"DejaVu Sans", 14)));
    EXPECT_NE(manager.font(bitmapFont(u"DejaVu Sans", 15)), first);
    EXPECT_EQ(manager.cacheSize(), 2u);
}

TEST_F(FontManagerWxTest, TheClearTypeChoiceKeysTheCacheButNotEquality)
{
    FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
    GaugeFont plain = bitmapFont(u"DejaVu Sans", 14);
    GaugeFont clear = plain;
    clear.useCleartype = true;
    // Font equality leaves useCleartype out, so a cache that relied on it alone would hand the
    // second request the first font with the wrong quality. The key has to include the flag
    // itself.
    ASSERT_TRUE(plain == clear);
    const DeviceFontPtr a = manager.font(plain);
    const DeviceFontPtr b = manager.font(clear);
    EXPECT_NE(a, b);
    EXPECT_EQ(manager.cacheSize(), 2u);
    // With the screen purpose the plain font gets ClearType and the flagged one, whose face is in
    // no list, does not. The flag makes the quality depend on the face lists, as the quality cases
    // further down show.
    EXPECT_EQ(a->quality, DeviceFont::kQualityClearType);
    EXPECT_EQ(b->quality, DeviceFont::kQualityNonAntialiased);
}

TEST_F(FontManagerWxTest, FontsThatDifferInAnyFieldHaveEntriesOfTheirOwn)
{
    FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
    const GaugeFont base = bitmapFont(u"DejaVu Sans", 14);
    std::vector<GaugeFont> fonts{base};
    // Starts from a fresh copy of the base for each change, so a variation differs from the base
    // in one field and the changes do not pile up.
    const auto varied = [&](auto change) {
        GaugeFont font = base;
        change(font);
        fonts.push_back(font);
    };
    varied([](GaugeFont& f) { f.faceName = u"DejaVu Sans Mono"; });
    // Same length as the base face and different in the last letter alone, so comparing lengths or
    // a prefix would mix the two up.
    varied([](GaugeFont& f) { f.faceName = u"DejaVu Sanz"; });
    varied([](GaugeFont& f) { f.size = 15; });
    varied([](GaugeFont& f) { f.style = GaugeFont::kBold; });
    varied([](GaugeFont& f) { f.style = GaugeFont::kItalic; });
    varied([](GaugeFont& f) { f.offsetX = -1; });
    varied([](GaugeFont& f) { f.offsetY = 1; });
    varied([](GaugeFont& f) { f.cropX = 3; });
    varied([](GaugeFont& f) { f.cropY = 3; });
    varied([](GaugeFont& f) { f.grayThreshold = 9; });
    varied([](GaugeFont& f) { f.useLogfont = false; });
    varied([](GaugeFont& f) { f.useCleartype = true; });
    varied([](GaugeFont& f) { f.embedded = true; });
    varied([](GaugeFont& f) { f.embeddedDisplayName = u"DejaVu Sans Book"; });
    // A display name that is another font's face name is still its own.
    varied([](GaugeFont& f) { f.embeddedDisplayName = u"DejaVu Sans"; });
    varied([](GaugeFont& f) { f.embeddedRefIndex = 1; });
    varied([](GaugeFont& f) { f.freetypeFaceIndex = 1; });
    std::vector<DeviceFontPtr> made;
    for (const GaugeFont& font : fonts) {
        made.push_back(manager.font(font));
        // This holds for the embedded variation too: a vector font gets a device font although
        // this manager has no setup to take a file from.
        ASSERT_TRUE(made.back());
        // The count must grow by one per request, from 1 for the base to 18 after the last
        // variation. A field left out of the key would make it stand still.
        EXPECT_EQ(manager.cacheSize(), made.size());
    }
    // Asked again in another order, each finds its own entry.
    for (size_t i = fonts.size(); i-- > 0;) {
        SCOPED_TRACE(i);
        EXPECT_EQ(manager.font(fonts[i]), made[i]);
        // The face name is rebuilt from its characters, so the lookup has to go by the text and
        // not by the identity of the string object.
        GaugeFont copy = fonts[i];
        copy.faceName = String(fonts[i].faceName.c_str());
        EXPECT_EQ(manager.font(copy), made[i]);
    }
    EXPECT_EQ(manager.cacheSize(), fonts.size());
}

TEST_F(FontManagerWxTest, UnusableFontsHaveNoFontAndNoMetrics)
{
    FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
    // A size of zero and an empty face name are the two refusals. font() reports them with a null
    // pointer, while metrics() throws, so callers of metrics() need not test its result but must
    // expect the exception.
    for (const GaugeFont& font : {bitmapFont(u"DejaVu Sans", 0), bitmapFont(u"", 14)}) {
        EXPECT_FALSE(manager.font(font));
        try {
            manager.metrics(font);
            ADD_FAILURE() << "no error";
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(), "FontManagerWx unexpected cache fail");
        }
    }
    // Refused fonts leave nothing behind, although both were asked for twice, once through font()
    // and once through metrics().
    EXPECT_EQ(manager.cacheSize(), 0u);
}

TEST_F(FontManagerWxTest, QualityFollowsPurposeChoiceAndFaceLists)
{
    // Entries before the first section count, and those inside a section do not, so Grouped Face
    // stays unlisted.
    putCommon("cleartype.ini", "Common Face=1\n[group]\nGrouped Face=1\n");
    // The user's list adds to the common one. The byte order mark, the comment, the blanks around
    // the name and the carriage return must not get into the face name. The value is not looked
    // at: User Face is listed although it is set to 0. A line without an equals sign lists
    // nothing.
    putUser("cleartype.ini", std::string("\xEF\xBB\xBF") + "; comment\n  User Face = 0\r\nNo equals sign\n");
    struct Case {
        int32_t purpose;
        bool clearType;
        const char16_t* face;
        int32_t quality;
    };
    for (const Case c : {
             // With purpose 0 and no flag the quality is 6, listed or not. With purpose 1, or with
             // the flag set, the lists decide: 6 for a listed face and 3 for others. Kirrel is in
             // neither file written above and still counts as listed, and common face shows that
             // names match by case.
             Case{0, false, u"DejaVu Sans", 6},
             Case{0, false, u"Unlisted", 6},
             Case{1, false, u"Kirrel", 6},
             Case{1, false, u"DejaVu Sans", 3},
             Case{1, false, u"Common Face", 6},
             Case{1, false, u"User Face", 6},
             Case{1, false, u"Grouped Face", 3},
             Case{1, false, u"No equals sign", 3},
             Case{1, false, u"common face", 3},
             Case{0, true, u"User Face", 6},
             Case{0, true, u"Unlisted", 3},
         }) {
        SCOPED_TRACE(zarn::toUtf8(String(c.face)));
        FontManagerWx manager(nullptr, c.purpose);
        GaugeFont font = bitmapFont(c.face, 12);
        font.useCleartype = c.clearType;
        const DeviceFontPtr made = manager.font(font);
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->fromLogFont);
        EXPECT_EQ(made->quality, c.quality);
        // One-bit glyphs for non-antialiased fonts, grey ones for ClearType.
        EXPECT_EQ(made->spec.glyphMode, c.quality == 3 ? 0 : 4);
    }
}

TEST_F(FontManagerWxTest, LogicalFontFacesAreCutAndBypassFacesAreNot)
{
    // One face name per line. The second has 41 characters, longer than a logical font can carry,
    // so a cut would show.
    putCommon("logfontbypass.txt", "Bypassed Face\nAnother Face With A Very Long Name Indeed\n");
    FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
    const String longName(u"Another Face With A Very Long Name Indeed");
    const String forty(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    ASSERT_EQ(forty.size(), 40u);
    const DeviceFontPtr cut = manager.font(GaugeFont(forty, 12));
    EXPECT_TRUE(cut->fromLogFont);
    // A Windows logical font has room for 32 characters with the terminator, which leaves 31. Of
    // the 40 letters, A to Z and a to e survive.
    EXPECT_EQ(cut->face, forty.substr(0, 31));

    const DeviceFontPtr bypassed = manager.font(GaugeFont(longName, 12));
    EXPECT_FALSE(bypassed->fromLogFont);
    EXPECT_EQ(bypassed->face, longName);
    EXPECT_EQ(bypassed->quality, DeviceFont::kQualityDefault);
    EXPECT_TRUE(manager.isLogFontBypassFace(String(u"Bypassed Face")));
    // A built-in face still bypasses when a list file exists, so the file extends the built-in
    // list and does not replace it.
    EXPECT_TRUE(manager.isLogFontBypassFace(FontManagerWx::builtInLogFontBypassFaces()[0]));

    GaugeFont info = bitmapFont(u"DejaVu Sans", 12);
    // DejaVu Sans is in no bypass list here; switching useLogfont off is enough to take the other
    // path. Bold then has to arrive as weight 700 and italic as its own flag.
    info.useLogfont = false;
    info.style = GaugeFont::kBold | GaugeFont::kItalic;
    const DeviceFontPtr made = manager.font(info);
    EXPECT_FALSE(made->fromLogFont);
    EXPECT_EQ(made->weight, 700);
    EXPECT_TRUE(made->italic);
}

TEST_F(FontManagerWxTest, BitmapTextIsMeasuredAsTheRendererDrawsIt)
{
    FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
    // The second face is not installed. Measuring must still agree with drawing, whatever font the
    // manager settles on for it.
    for (const char16_t* face : {u"DejaVu Sans", u"No Such Face Anywhere"}) {
        const GaugeFont font = bitmapFont(face, 16);
        const FontMetricsPtr metrics = manager.metrics(font);
        zarn::raster::AggTextRenderer renderer;
        // The renderer gets the very spec the manager made, so any difference below comes from the
        // measuring and not from another choice of font.
        ASSERT_TRUE(renderer.setFont(manager.font(font)->spec));
        for (const char16_t* text : {u"", u"Speed 123", u"Oil\nWater"}) {
            const auto drawn = renderer.measure(String(text), -1);
            EXPECT_EQ(metrics->textExtent(String(text)), (FontExtent{drawn.width, drawn.height}));
        }
        // The line height is the requested size for both faces, so two lines are 2 * 16 = 32 high.
        EXPECT_EQ(metrics->lineHeight(), 16);
        EXPECT_EQ(metrics->charHeight(), 16);
        EXPECT_EQ(metrics->textExtent(String(u"A\nB")).height, 32);
        EXPECT_GT(fontCharWidth(metrics, u'W'), fontCharWidth(metrics, u'i'));
        EXPECT_EQ(fontTextExtent(metrics, String(u"W")).width, fontCharWidth(metrics, u"W"));
    }
}

TEST_F(FontManagerWxTest, TextsMeasuredAgainKeepTheirOwnExtents)
{
    // More texts than the metrics keep, asked in turns and again, some of
    // them equal in length: each answer is the renderer's for that text.
    FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
    const GaugeFont font = bitmapFont(u"DejaVu Sans", 14);
    const FontMetricsPtr metrics = manager.metrics(font);
    zarn::raster::AggTextRenderer renderer;
    ASSERT_TRUE(renderer.setFont(manager.font(font)->spec));
    const std::vector<String> texts{u"999.9", u"111.1", u"WWWWW", u"x", u"", u"0000", u"Oil\nWater", u"iiiii"};
    for (const int round : {0, 1, 2})
        for (size_t i = 0; i < texts.size(); ++i) {
            // The step changes by round: round 0 goes through the texts in order, round 1 takes 0,
            // 2, 4, 6 twice, and round 2 takes 0, 3, 6, 1, 4, 7, 2, 5. Texts are thus asked for
            // again after differing numbers of others.
            const String& text = texts[(i * (round + 1)) % texts.size()];
            SCOPED_TRACE(zarn::toUtf8(text));
            const auto drawn = renderer.measure(text, -1);
            EXPECT_EQ(metrics->textExtent(text), (FontExtent{drawn.width, drawn.height}));
            // Asked again at once, when a kept answer is most likely to be used; it must equal the
            // fresh one.
            EXPECT_EQ(metrics->textExtent(text), (FontExtent{drawn.width, drawn.height}));
        }
    // Both texts have five characters, so a remembered extent looked up by length alone would give
    // them the same width.
    EXPECT_NE(metrics->textExtent(String(u"WWWWW")).width, metrics->textExtent(String(u"iiiii")).width);
}

TEST_F(FontManagerWxTest, CropHeightCountsLines)
{
    FontManagerWx manager(nullptr, FontManagerWx::kPurposeScreen);
    GaugeFont font = bitmapFont(u"DejaVu Sans", 16);
    // The crop replaces the 16 of the font size as the height of a line: two lines give 2 * 12 =
    // 24, one gives 12.
    font.cropY = 12;
    const FontMetricsPtr metrics = manager.metrics(font);
    EXPECT_EQ(metrics->textExtent(String(u"one\ntwo")).height, 24);
    EXPECT_EQ(metrics->textExtent(String(u"one")).height, 12);
    EXPECT_EQ(fontLineHeight(metrics), 12);
}

TEST_F(FontManagerWxTest, VectorTextIsMeasuredByTheEmbeddedFile)
{
    const String name = embedDejaVu();
    FontManagerWx manager(model.get(), FontManagerWx::kPurposeScreen);
    const FontMetricsPtr metrics = manager.metrics(vectorFont(name, 20));

    VectorFontEngine engine;
    std::ifstream in(kFontManagerDejaVu, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The name given to this engine is free, since the font is selected by the index addFont()
    // returns. What matters is that the bytes are those of the embedded file.
    ASSERT_TRUE(engine.selectFont(engine.addFont("Sans", bytes.data(), int32_t(bytes.size())), 20, 0));
    EXPECT_EQ(metrics->textExtent(String(u"Lap 1:23.4")).width, engine.textWidthInt("Lap 1:23.4"));
    // The descender is negative, so subtracting it adds the depth below the base line. With a
    // descender of -4.7 the sum is 24.7, cut to 24.
    const int32_t line = int32_t(std::trunc(20 - engine.descender()));
    EXPECT_EQ(metrics->lineHeight(), line);
    // One line high, line feeds or not, unless cropped.
    EXPECT_EQ(metrics->textExtent(String(u"a\nb")).height, line);
}

TEST_F(FontManagerWxTest, AMissingEmbeddedFontMeasuresNothing)
{
    embedDejaVu();
    FontManagerWx manager(model.get(), FontManagerWx::kPurposeScreen);
    // Unlike a font of size zero, a vector font whose file is not in the setup still gets metrics,
    // and they answer zero instead of throwing.
    const FontMetricsPtr metrics = manager.metrics(vectorFont(String(u"Not-embedded"), 20));
    EXPECT_EQ(metrics->textExtent(String(u"Lap")), (FontExtent{0, 0}));
    FontManagerWx noSetup(nullptr, FontManagerWx::kPurposeScreen);
    GaugeFont cropped = vectorFont(String(u"Sans"), 20);
    cropped.cropY = 9;
    // Without a setup there is no width to measure, but a crop height does not depend on the file
    // and is still reported.
    EXPECT_EQ(noSetup.metrics(cropped)->textExtent(String(u"Lap")), (FontExtent{0, 9}));
}

// Erasing the font, undoing and closing the setup free the store's bytes; the
// metrics made before go on measuring with their own.
TEST_F(FontManagerWxTest, MetricsOutliveTheSetupsFontBytes)
{
    const String name = embedDejaVu();
    FontManagerWx manager(model.get(), FontManagerWx::kPurposeScreen);
    const FontMetricsPtr metrics = manager.metrics(vectorFont(name, 20));
    const String text(u"\u00e9t\u00e9 \u00df\u00e0");
    const FontExtent before = metrics->textExtent(text);
    // Without this guard the comparison at the end could pass as zero against zero.
    ASSERT_GT(before.width, 0);
    ASSERT_TRUE(model->eraseFont(name));
    // Undo puts the font back and redo erases it again, so the font is gone from the setup when
    // the model is released. The history is cleared last, as its commands may still hold the
    // bytes.
    history.undo();
    history.redo();
    model->setUndoHandler(nullptr);
    model.reset();
    history.clear();
    // These letters were not measured before, so their glyphs must come from the font data itself
    // and not from widths remembered earlier. The manager is not asked again, because the setup it
    // was given no longer exists.
    EXPECT_GT(metrics->textExtent(String(u"\u00c0\u00c9")).width, 0);
    EXPECT_EQ(metrics->textExtent(text), before);
}

TEST_F(FontManagerWxTest, MetricsOfOneEmbeddedFileShareOneCopy)
{
    const String name = embedDejaVu();
    FontManagerWx manager(model.get(), FontManagerWx::kPurposeScreen);
    const auto small = manager.embeddedFile(vectorFont(name, 12));
    const auto large = manager.embeddedFile(vectorFont(name, 30));
    ASSERT_TRUE(small.bytes);
    // Compares the pointers: two sizes of one embedded font must refer to the same bytes, not to
    // equal copies.
    EXPECT_EQ(small.bytes, large.bytes);
    EXPECT_GT(manager.metrics(vectorFont(name, 30))->textExtent(String(u"W")).width,
              manager.metrics(vectorFont(name, 12))->textExtent(String(u"W")).width);
    // A name the setup does not know yields null bytes, not an error.
    EXPECT_FALSE(manager.embeddedFile(vectorFont(String(u"Other"), 12)).bytes);
}
