// Embedded fonts of a setup: embedding, the same file twice, collections,
// bad files, erasing, and older font items brought up to date on open.

#include "FontCollectionBytes.h"
#include "FontPageParts.h"
#include "SetupTestDocument.h"

#include <setup/document/GaugeFontItem.h>
#include <opalite/OpaliteError.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/document/SetupParts.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/os/Files.h"
#include "zarn/text/Base28Groups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace setuptest;
using zarn::RCPtr;
using zarn::String;

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string dejaVu(const char* file)
{
    return readBytes(std::string(kDejaVu) + file);
}

std::string wide(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    item.getUtf16(vid, text);
    return zarn::toUtf8(std::u16string_view(text));
}

template <class T>
T number(const SetupItem& item, uint16_t vid)
{
    T value{};
    EXPECT_TRUE(item.getValueTP(vid, &value)) << vid;
    return value;
}

// A setup with page 0 and, when asked, a font page holding one font item as
// an older program wrote it: data only, no digest, no faces.
String writeFontsFile(const zarn::test::TempDir& dir, const std::string& oldFont = {})
{
    Opalite5::LegacySession session;
    OP5_ITEM setup = appendCurrentSetup(session.root());
    OP5_ITEM page = append(setup, TID_SCREEN_PAGES);
    const uint16_t zero = 0;
    EXPECT_EQ(OP5_setValue(page, VID_IDNUM, &zero, sizeof zero), 0u);
    if (!oldFont.empty()) {
        OP5_ITEM fonts = append(setup, TID_SCREEN_PAGES);
        const uint16_t id = 0x7FFF;
        EXPECT_EQ(OP5_setValue(fonts, VID_IDNUM, &id, sizeof id), 0u);
        OP5_ITEM font = append(fonts, TID_GAUGE);
        EXPECT_EQ(OP5_setUtf8(font, VID_FONT, "Old"), 0u);
        EXPECT_EQ(Opalite5::insertData(font, uint32_t(oldFont.size()), oldFont.data()), 0u);
    }
    const String path = dir.at("fonts.vx24.zvs");
    EXPECT_EQ(session.saveToFile(path), 0u);
    return path;
}

class SetupFontsTest : public zarn::test::TempDirTest {
protected:
    SetupFontsTest() : TempDirTest("setup-fonts") {}

    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    void open(const std::string& oldFont = {})
    {
        model = SetupModel::create(writeFontsFile(*this, oldFont));
        model->setUndoHandler(&history);
    }
    String fontFile(const char* name, const std::string& bytes) { return put(name, bytes); }
    int fontCount() const
    {
        const RCPtr<SetupItem> page = model->findFontPage();
        return page ? page->itemCount(TID_GAUGE) : 0;
    }
    std::string failure(const String& path)
    {
        try {
            model->embedFont(path);
        } catch (const zarn::Exception& e) {
            return e.what();
        }
        return "embedded";
    }

    FontPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
};

} // namespace

TEST_F(SetupFontsTest, EmbeddingStoresTheFileItsDigestAndItsFaces)
{
    open();
    const std::string bytes = dejaVu("DejaVuSansCondensed-Bold.ttf");
    const RCPtr<SetupItem> font = model->embedFont(fontFile("Narrow.Bold.ttf", bytes));
    ASSERT_TRUE(font);
    const std::string digest = SetupModel::fontDigest(bytes.data(), bytes.size());
    ASSERT_EQ(digest.size(), 40u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);

    EXPECT_EQ(number<uint16_t>(*font, VID_GAUGE), 10);
    const std::string name = wide(*font, VID_FONT);
    EXPECT_EQ(name, zarn::toUtf8(SetupModel::embeddedFontName(at("Narrow.Bold.ttf"), digest)));
    EXPECT_EQ(name.substr(0, 7), "Narrow-");
    EXPECT_EQ(name.size(), 13u);
    zarn::ByteBuffer data;
    ASSERT_TRUE(readDataBuffer(font->storeItem(), data));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()), data.size()), bytes);
    EXPECT_EQ(utf8(*font, VID_FONT_HASH), digest);
    EXPECT_EQ(wide(*font, VID_FILE_NAME), "Narrow.Bold.ttf");
    const std::string comment = wide(*font, VID_COMMENT);
    EXPECT_EQ(comment.rfind("Font: DejaVu Sans Condensed Bold\nCopyright: ", 0), 0u) << comment;
    EXPECT_EQ(comment.back(), '\n');

    // Condensed Bold is not a system face name; the family with "Condensed" is.
    ASSERT_EQ(font->itemCount(TID_GROUP), 1);
    const RCPtr<SetupItem> face = font->item(TID_GROUP, 0);
    EXPECT_EQ(wide(*face, VID_NAME), "DejaVu Sans Condensed Bold");
    EXPECT_EQ(utf8(*face, VID_FONT_FAMILY), "DejaVu Sans");
    EXPECT_EQ(utf8(*face, VID_FONT_STYLE_NAME), "Condensed Bold");
    EXPECT_EQ(number<uint16_t>(*face, VID_FONT_FACE_INDEX), 0);
    EXPECT_EQ(number<uint16_t>(*face, VID_FONT_VARIATION_INDEX), 0);
    EXPECT_EQ(number<uint32_t>(*face, VID_FONT_FREETYPE_FACE_INDEX), 0u);
    EXPECT_EQ(number<uint32_t>(*face, VID_FONT_STYLE), 1u);
    EXPECT_EQ(wide(*face, VID_FONT_WINDOWS_NAME), "DejaVu Sans Condensed");

    // One undo step, which takes the font page with it.
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(zarn::toUtf8(history.entryCommand(0)->text()), "Embed Font \"" + name + "\"");
    history.undo();
    EXPECT_FALSE(model->findFontPage());
}

TEST_F(SetupFontsTest, TheTagIsTheStartOfTheDigestInBase28)
{
    const std::string digest = "0123456789abcdef0123456789abcdef01234567";
    const std::string head = digest.substr(0, 39);
    std::string tag = zarn::toUtf8(zarn::encodeBase28GroupsText(head.data(), head.size()));
    std::erase(tag, '-');
    EXPECT_EQ(zarn::toUtf8(SetupModel::embeddedFontName(zarn::fromUtf8("/a/b/Face.v2.otf"), digest)),
              "Face-" + tag.substr(0, 6));
}

TEST_F(SetupFontsTest, AFileEmbeddedTwiceOrCopiedIsStoredOnce)
{
    open();
    const std::string bytes = dejaVu("DejaVuSans.ttf");
    const RCPtr<SetupItem> first = model->embedFont(fontFile("Sans.ttf", bytes));
    const std::string name = wide(*first, VID_FONT);
    EXPECT_EQ(model->embedFont(fontFile("Sans.ttf", bytes)).get(), first.get());
    EXPECT_EQ(model->embedFont(fontFile("copy/Other Name.ttf", bytes)).get(), first.get());
    EXPECT_EQ(fontCount(), 1);
    EXPECT_EQ(wide(*first, VID_FONT), name);
    EXPECT_EQ(history.entryCount(), 1u);
    // The face GDI calls "DejaVu Sans" is the Book style of that family.
    const RCPtr<SetupItem> face = first->item(TID_GROUP, 0);
    EXPECT_EQ(wide(*face, VID_NAME), "DejaVu Sans Book");
    EXPECT_EQ(wide(*face, VID_FONT_WINDOWS_NAME), "DejaVu Sans");
    EXPECT_EQ(number<uint32_t>(*face, VID_FONT_STYLE), 0u);
}

TEST_F(SetupFontsTest, ACollectionGivesOneFaceItemPerFace)
{
    open();
    const std::string collection =
        makeCollection({dejaVu("DejaVuSans.ttf"), dejaVu("DejaVuSans-Bold.ttf"), dejaVu("DejaVuSans.ttf")});
    const RCPtr<SetupItem> font = model->embedFont(fontFile("Pair.ttc", collection));
    // The third face repeats the first one's name and is skipped.
    ASSERT_EQ(font->itemCount(TID_GROUP), 2);
    const RCPtr<SetupItem> bold = font->item(TID_GROUP, 1);
    EXPECT_EQ(wide(*bold, VID_NAME), "DejaVu Sans Bold");
    EXPECT_EQ(number<uint16_t>(*bold, VID_FONT_FACE_INDEX), 1);
    EXPECT_EQ(number<uint32_t>(*bold, VID_FONT_FREETYPE_FACE_INDEX), 1u);
    EXPECT_EQ(number<uint32_t>(*bold, VID_FONT_STYLE), 1u);
    EXPECT_EQ(wide(*bold, VID_FONT_WINDOWS_NAME), "DejaVu Sans");
}

TEST_F(SetupFontsTest, ABadFontFileIsRefusedAndNothingIsWritten)
{
    open();
    const String empty = fontFile("empty.ttf", "");
    const String missing = at("missing.ttf");
    const String junk = fontFile("junk.ttf", "this is no font");
    // Each names the file and says why.
    EXPECT_EQ(failure(empty), "Could not load font file " + zarn::toUtf8(empty) + "\n\nThe file is empty.");
    EXPECT_EQ(failure(missing), "Could not load font file " + zarn::toUtf8(missing) + "\n\nNo such file or directory");
    EXPECT_EQ(failure(junk),
              "Could not load font file " + zarn::toUtf8(junk) + "\n\nThe file is damaged or not a font: unknown file format");
    EXPECT_FALSE(model->findFontPage());
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_FALSE(model->isModified());
}

TEST_F(SetupFontsTest, ErasingRemovesTheFontOfThatExactName)
{
    open();
    EXPECT_FALSE(model->eraseFont(String(u"Sans")));
    const RCPtr<SetupItem> font = model->embedFont(fontFile("Sans.ttf", dejaVu("DejaVuSans.ttf")));
    std::u16string name;
    font->getUtf16(VID_FONT, name);
    EXPECT_FALSE(model->eraseFont(String(name.substr(0, name.size() - 1))));
    EXPECT_EQ(fontCount(), 1);
    EXPECT_TRUE(model->eraseFont(String(name)));
    EXPECT_EQ(fontCount(), 0);
    ASSERT_EQ(history.entryCount(), 2u);
    EXPECT_EQ(history.entryCommand(1)->text(), String(u"Erase Font \"") + String(name) + String(u"\""));
    history.undo();
    EXPECT_EQ(fontCount(), 1);
}

TEST_F(SetupFontsTest, OlderFontItemsGainDigestAndFacesOnOpenOnce)
{
    const std::string bytes = dejaVu("DejaVuSans-Bold.ttf");
    open(bytes);
    const RCPtr<SetupItem> font = model->findFontPage()->item(TID_GAUGE, 0);
    EXPECT_EQ(utf8(*font, VID_FONT_HASH), SetupModel::fontDigest(bytes.data(), bytes.size()));
    ASSERT_EQ(font->itemCount(TID_GROUP), 1);
    EXPECT_EQ(wide(*font->item(TID_GROUP, 0), VID_NAME), "DejaVu Sans Bold");
    // Repairs are no undo steps.
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_FALSE(history.canUndo());
    // Embedding the same bytes finds the repaired item.
    EXPECT_EQ(model->embedFont(fontFile("Bold.ttf", bytes)).get(), font.get());
    EXPECT_EQ(fontCount(), 1);

    const String saved = at("saved.vx24.zvs");
    ASSERT_TRUE(model->saveAs(saved));
    model->setUndoHandler(nullptr);
    model = SetupModel::create(saved);
    model->setUndoHandler(&history);
    EXPECT_FALSE(model->isModified());
    EXPECT_EQ(model->findFontPage()->item(TID_GAUGE, 0)->itemCount(TID_GROUP), 1);
}

TEST_F(SetupFontsTest, AnOlderItemThatIsNoFontStillOpens)
{
    open("no font bytes");
    const RCPtr<SetupItem> font = model->findFontPage()->item(TID_GAUGE, 0);
    EXPECT_FALSE(utf8(*font, VID_FONT_HASH).empty());
    EXPECT_EQ(font->itemCount(TID_GROUP), 0);
}

TEST_F(SetupFontsTest, AGaugeFontIsWrittenWithDefaultsAbsent)
{
    open();
    RCPtr<SetupItem> item;
    {
        SetupUndoScope scope(*model, String(u"Add gauge"));
        item = model->rootItem()->item(TID_SCREEN_PAGES, 0)->appendChild(TID_GAUGE);
    }
    zarn::GaugeFont full(String(u"Arial"), 12);
    full.style = zarn::GaugeFont::kBold | zarn::GaugeFont::kItalic;
    full.offsetX = -2;
    full.offsetY = 3;
    full.cropX = 4;
    full.cropY = 5;
    full.grayThreshold = 128;
    full.useLogfont = false;
    full.useCleartype = true;
    full.embedded = true;
    full.embeddedDisplayName = String(u"Arial-KX3PQ9");
    full.embeddedRefIndex = 7;
    full.freetypeFaceIndex = 0x10002;
    const auto write = [&](const zarn::GaugeFont& font) {
        SetupUndoScope scope(*model, String(u"Set font"));
        writeGaugeFont(font, *item);
    };
    write(full);
    EXPECT_EQ(wide(*item, VID_FONT), "Arial");
    EXPECT_EQ(number<uint16_t>(*item, VID_FONT_POINT_SIZE), 12);
    EXPECT_EQ(number<uint32_t>(*item, VID_FONT_STYLE), 3u);
    EXPECT_EQ(number<int16_t>(*item, VID_FONT_OFFSET_X), -2);
    EXPECT_EQ(number<int16_t>(*item, VID_FONT_CROP_Y), 5);
    EXPECT_EQ(number<uint8_t>(*item, VID_FONT_GRAY_THRESHOLD), 128);
    EXPECT_EQ(number<uint8_t>(*item, VID_FONT_USE_LOGFONT), 0);
    EXPECT_EQ(number<uint8_t>(*item, VID_ANTI_ALIASED_FONT), 1);
    EXPECT_EQ(wide(*item, VID_FONT_DISPLAY_NAME), "Arial-KX3PQ9");
    EXPECT_EQ(number<uint16_t>(*item, VID_FONT_REF_INDEX), 7);
    EXPECT_EQ(number<uint32_t>(*item, VID_FONT_FREETYPE_FACE_INDEX), 0x10002u);
    EXPECT_EQ(number<uint8_t>(*item, VID_FONT_CLEARTYPE), 1);
    ASSERT_EQ(history.entryCount(), 2u);

    // The same font again is no step.
    write(full);
    EXPECT_EQ(history.entryCount(), 2u);

    // A plain font over it removes every value it does not need.
    write(zarn::GaugeFont(String(u"Arial"), 12));
    EXPECT_EQ(history.entryCount(), 3u);
    for (const uint16_t vid : {VID_FONT_STYLE, VID_FONT_OFFSET_X, VID_FONT_OFFSET_Y, VID_FONT_CROP_X, VID_FONT_CROP_Y,
                               VID_FONT_GRAY_THRESHOLD, VID_FONT_USE_LOGFONT, VID_ANTI_ALIASED_FONT,
                               VID_FONT_DISPLAY_NAME, VID_FONT_REF_INDEX, VID_FONT_FREETYPE_FACE_INDEX,
                               VID_FONT_CLEARTYPE})
        EXPECT_FALSE(item->hasValue(vid)) << vid;
    EXPECT_EQ(wide(*item, VID_FONT), "Arial");
    EXPECT_EQ(number<uint16_t>(*item, VID_FONT_POINT_SIZE), 12);
}
