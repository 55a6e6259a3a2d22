// The face lists of gauge fonts over a real setup: font files embedded,
// refused, embedded twice and erased; the face a gauge font names; the lookup
// of an embedded face by file name and number; the one-column text list both
// models are; and the installed families from a private fontconfig set.
#include "FontCollectionBytes.h"
#include "GaugeTestSetup.h"

#include <screens/fonts/EmbeddedFontFacesModel.h>
#include <screens/fonts/GaugeFontFacesModel.h>
#include <screens/fonts/GaugeFontItems.h>
#include <screens/pages/ScreenPartsFactory.h>

#include <setup/document/EmbeddedFontFace.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/thread/Thread.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace gaugetest;
using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;

namespace {

const std::string kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

// Reads a whole font file as bytes. A file that cannot be opened also ends as an empty string, so
// the check throws with the name of the package to install, before a test could take the empty
// bytes for a bad font.
std::string dejaVu(const char* file)
{
    std::ifstream in(kDejaVuDir + file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        throw std::runtime_error("fonts-dejavu-core is not installed: " + kDejaVuDir + file);
    return bytes;
}

std::string wide(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    item.getUtf16(vid, text);
    return zarn::toUtf8(std::u16string_view(text));
}

// Takes the base model class, so the same helper lists a face model in its own order and its sort
// proxy in sorted order.
std::vector<std::string> rowsOf(const zarn::Model& model)
{
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(ModelIndex::invalid()); ++row)
        rows.push_back(u8(model.text(model.index(row, 0, ModelIndex::invalid()), zarn::kDisplayRole)));
    return rows;
}

// The screens make the font page when the first font is embedded.
class FontSetupTest : public GaugeSetupTest {
protected:
    void SetUp() override
    {
        // The factory is installed before the base class makes the setup, so it is already there
        // when a test embeds its first font.
        setupparts::SetupPartsFactory::install(&factory);
        GaugeSetupTest::SetUp();
    }
    void TearDown() override
    {
        GaugeSetupTest::TearDown();
        // The fixture drops its setup while the factory is still installed; the factory, a member
        // of this fixture, is uninstalled last and destroyed after that.
        setup.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    screens::ScreenPartsFactory factory;
};

class FontFaceModelsTest : public FontSetupTest {
protected:
    void SetUp() override
    {
        FontSetupTest::SetUp();
        faces.setSetup(setup);
    }
    void TearDown() override
    {
        // The list is detached first, because the base class's tear-down then drops the setup it
        // was reading from.
        faces.setSetup(nullptr);
        FontSetupTest::TearDown();
    }
    // The file under that name in the test's folder, embedded; the face list
    // is rebuilt as the font dialog does after an embed.
    RCPtr<SetupItem> embed(const char* name, const std::string& bytes)
    {
        // A refused file throws here, so the rebuild is skipped and the list keeps the rows it
        // had.
        RCPtr<SetupItem> font = setup->embedFont(put(name, bytes));
        faces.rebuild();
        return font;
    }
    // Gives the refusal as text, or "embedded" if nothing was thrown, so a file accepted by
    // mistake fails the comparison with a readable value.
    std::string refusal(const char* name, const std::string& bytes)
    {
        try {
            embed(name, bytes);
        } catch (const zarn::Exception& e) {
            return e.what();
        }
        return "embedded";
    }
    int fileCount() const
    {
        // Looking for the font page does not create it: before the first embed there is none, and
        // the count is 0.
        const RCPtr<SetupItem> page = setup->findFontPage();
        return page ? page->itemCount(TID_GAUGE) : 0;
    }
    std::string collection() const
    {
        // The plain face is number 0 and the bold one number 1. The lookup tests depend on this
        // order.
        return setuptest::makeCollection({dejaVu("DejaVuSans.ttf"), dejaVu("DejaVuSans-Bold.ttf")});
    }

    EmbeddedFontFacesModel faces;
};

} // namespace

TEST_F(FontFaceModelsTest, DroppedFilesEmbedInOrderAndATextFileIsRefused)
{
    // The three files of a drop, in drop order: the dialog lets through the
    // two font names; a text file that reaches the setup is refused there too.
    ASSERT_TRUE(embed("Font.TTF", dejaVu("DejaVuSans.ttf")));
    const std::string refused = refusal("notes.txt", "Remember the oil.");
    // Just the start is compared, because the folder of the test comes between these words and the
    // file name. The next check covers the end of the path and the reason.
    EXPECT_EQ(refused.rfind("Could not load font file ", 0), 0u) << refused;
    EXPECT_NE(refused.find("notes.txt\n\nThe file is damaged or not a font: unknown file format"), std::string::npos)
        << refused;
    ASSERT_TRUE(embed("b.otf", dejaVu("DejaVuSerif-Bold.ttf")));

    EXPECT_EQ(rowsOf(faces), (std::vector<std::string>{"DejaVu Sans Book", "DejaVu Serif Bold"}));
    EXPECT_EQ(fileCount(), 2);
    // One step per embedded file, none for the refusal.
    ASSERT_EQ(history.entryCount(), 2u);
    // Steps are counted from 0, so this is the one for b.otf. The name in the text starts with the
    // file's stem and a dash.
    EXPECT_EQ(u8(history.entryCommand(1)->text()).rfind("Embed Font \"b-", 0), 0u);
    // Row i is face item i.
    EXPECT_EQ(wide(*faces.faceAt(1), VID_NAME), "DejaVu Serif Bold");
    // A face is a child of its file's item; the name comes from the face, the file name from the
    // parent.
    EXPECT_EQ(wide(*faces.faceAt(1)->parentItem(), VID_FILE_NAME), "b.otf");
}

TEST_F(FontFaceModelsTest, FilesWithoutAReadableFaceAreRefusedBeforeTheyAreEmbedded)
{
    struct Case {
        const char* file;
        std::string bytes;
        std::string message;
    };
    // The collection header needs its explicit length of 12: a tag, a version and a font count of
    // 0. Without the length the string would end at the first zero byte.
    const std::vector<Case> cases{
        {"notes.txt", "not a font at all", "Could not load font file "},
        {"empty.ttf", "", "Could not load font file "},
        // A collection that lists no font.
        {"none.ttc", std::string("ttcf\0\1\0\0\0\0\0\0", 12), "Could not load font file "},
    };
    for (const Case& c : cases) {
        const std::string message = refusal(c.file, c.bytes);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.file << ": " << message;
    }
    EXPECT_EQ(fileCount(), 0);
    // A refusal must leave no step behind, or the user could undo something that never happened.
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_TRUE(rowsOf(faces).empty());
}

TEST_F(FontFaceModelsTest, AFileEmbeddedTwiceOrCopiedAddsNothing)
{
    const std::string bytes = dejaVu("DejaVuSans-Bold.ttf");
    const RCPtr<SetupItem> first = embed("Font.TTF", bytes);
    ASSERT_TRUE(first);
    EXPECT_EQ(embed("Font.TTF", bytes).get(), first.get());
    // Another file name with the same bytes still returns the first item, so the content decides
    // and not the name.
    EXPECT_EQ(embed("Copy of Font.ttf", bytes).get(), first.get());
    EXPECT_EQ(fileCount(), 1);
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(rowsOf(faces), std::vector<std::string>{"DejaVu Sans Bold"});

    // The first face of the file already there becomes the font, as the
    // dialog makes it after the embed; the list finds it again.
    zarn::GaugeFont font(String(u"Arial"), 20);
    font.fromEmbeddedFace(*first->item(TID_GROUP, 0));
    EXPECT_EQ(faces.findFace(font).get(), faces.faceAt(0).get());
    // Taking over an embedded face changes which font is meant but keeps the size the font had.
    EXPECT_EQ(font.size, 20);
}

TEST_F(FontFaceModelsTest, DeletingAFaceErasesEveryFaceOfItsFileAsOneStep)
{
    embed("Pair.ttc", collection());
    embed("b.otf", dejaVu("DejaVuSerif-Bold.ttf"));
    // The collection fills two rows in the order of its faces, and the next file follows. Row 1 is
    // therefore the bold face of the first file.
    ASSERT_EQ(rowsOf(faces), (std::vector<std::string>{"DejaVu Sans Book", "DejaVu Sans Bold", "DejaVu Serif Bold"}));
    const size_t steps = history.entryCount();

    // The dialog's delete: the file of the chosen face goes, with both faces.
    const RCPtr<SetupItem> bold = faces.faceAt(1);
    zarn::GaugeFont boldFont;
    // The font is filled from the face before the erase, so the test can still ask for it after
    // the items are gone, and again after the undo.
    boldFont.fromEmbeddedFace(*bold);
    // The erase takes the name kept with the file item, so the test goes from the chosen face to
    // its parent. That is why the plain face disappears along with the bold one.
    ASSERT_TRUE(setup->eraseFont(zarn::fromUtf8(wide(*bold->parentItem(), VID_FONT))));
    faces.rebuild();
    EXPECT_EQ(rowsOf(faces), std::vector<std::string>{"DejaVu Serif Bold"});
    EXPECT_FALSE(faces.findFace(boldFont));
    EXPECT_EQ(history.entryCount(), steps + 1);

    history.undo();
    faces.rebuild();
    EXPECT_EQ(rowsOf(faces), (std::vector<std::string>{"DejaVu Sans Book", "DejaVu Sans Bold", "DejaVu Serif Bold"}));
    // The font value was not touched in between: it finds its face again as soon as the undo
    // brings the item back and the list is rebuilt.
    EXPECT_EQ(wide(*faces.findFace(boldFont), VID_NAME), "DejaVu Sans Bold");
}

// The embedded flag chooses between two rules. An embedded font is found by its file's name and
// face number; the others are found by family name and an exact style. Both compare names with
// case, so neither rule may fall back on the other.
TEST_F(FontFaceModelsTest, FindFaceTakesVectorFontsByFileAndBitmapFontsByWindowsNameAndStyle)
{
    const RCPtr<SetupItem> file = embed("Pair.ttc", collection());
    ASSERT_EQ(file->itemCount(TID_GROUP), 2);
    const String fileName = zarn::fromUtf8(wide(*file, VID_FONT));
    std::string shouted = wide(*file, VID_FONT);
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), [](char c) { return char(std::toupper(c)); });
    // Guards the case test: a name without lowercase letters would come out unchanged, and the
    // lookup in another case would then prove nothing.
    ASSERT_NE(shouted, wide(*file, VID_FONT));
    struct Case {
        const char* what;
        bool embedded;
        String name;
        uint16_t refIndex;
        // Style counts for bitmap fonts alone: the second vector case finds the bold face although
        // its style is 0, whereas 5, bold with underline, finds no face at all.
        uint32_t style;
        int face; // -1: none
    };
    const std::vector<Case> cases{
        {"vector, first face", true, fileName, 0, 0, 0},
        {"vector, second face", true, fileName, 1, 0, 1},
        {"vector, past the faces", true, fileName, 2, 0, -1},
        {"vector, name in another case", true, zarn::fromUtf8(shouted), 0, 0, -1},
        {"bitmap, plain", false, String(u"DejaVu Sans"), 0, 0, 0},
        {"bitmap, bold", false, String(u"DejaVu Sans"), 0, zarn::GaugeFont::kBold, 1},
        // Bold and underline: no face has exactly that style.
        {"bitmap, bold underline", false, String(u"DejaVu Sans"), 0, 5, -1},
        {"bitmap, name in another case", false, String(u"dejavu sans"), 0, zarn::GaugeFont::kBold, -1},
        {"bitmap, the file's name", false, fileName, 0, 0, -1},
    };
    for (const Case& c : cases) {
        zarn::GaugeFont font(c.name, 12);
        font.embedded = c.embedded;
        font.embeddedRefIndex = c.refIndex;
        font.style = c.style;
        const RCPtr<SetupItem> found = faces.findFace(font);
        if (c.face < 0)
            EXPECT_FALSE(found) << c.what;
        else
            EXPECT_EQ(found.get(), file->item(TID_GROUP, c.face).get()) << c.what;
    }
}

// This lookup works on the font page directly, without the list model. It needs the full name in
// the right case and a face number that the file has; anything else gives an empty result, and so
// does an empty page pointer.
TEST_F(FontFaceModelsTest, EmbeddedFaceLookupByFileNameAndFaceNumber)
{
    const RCPtr<SetupItem> pair = embed("Pair.ttc", collection());
    const RCPtr<SetupItem> serif = embed("b.otf", dejaVu("DejaVuSerif-Bold.ttf"));
    const RCPtr<SetupItem> page = setup->findFontPage();
    const String pairName = zarn::fromUtf8(wide(*pair, VID_FONT));
    const String serifName = zarn::fromUtf8(wide(*serif, VID_FONT));
    std::string lower = wide(*pair, VID_FONT);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
    ASSERT_NE(lower, wide(*pair, VID_FONT));
    struct Case {
        const char* what;
        RCPtr<SetupItem> node;
        String name;
        int face;
        SetupItem* expected;
    };
    // The partial name is made with substr(1), which drops the first character, so what is looked
    // up there is the rest of the stored name.
    const std::vector<Case> cases{
        {"first file, face 0", page, pairName, 0, pair->item(TID_GROUP, 0).get()},
        {"first file, face 1", page, pairName, 1, pair->item(TID_GROUP, 1).get()},
        {"second file", page, serifName, 0, serif->item(TID_GROUP, 0).get()},
        {"no such face", page, serifName, 1, nullptr},
        {"negative face", page, pairName, -1, nullptr},
        {"name in another case", page, zarn::fromUtf8(lower), 0, nullptr},
        {"a prefix of the name", page, zarn::fromUtf8(wide(*pair, VID_FONT).substr(1)), 0, nullptr},
        {"no fonts node", RCPtr<SetupItem>(), pairName, 0, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findEmbeddedFontFace(c.node, c.name, c.face).get(), c.expected) << c.what;
}

TEST_F(FontFaceModelsTest, NoSetupOrNoFontPageMeansNoFaces)
{
    EXPECT_FALSE(setup->findFontPage());
    EXPECT_TRUE(rowsOf(faces).empty());
    embed("Font.TTF", dejaVu("DejaVuSans.ttf"));
    ASSERT_EQ(rowsOf(faces).size(), 1u);
    // Taking the setup away empties the list at once, without a rebuild. The row access and the
    // lookup below then return nothing instead of reaching into the old setup.
    faces.setSetup(nullptr);
    EXPECT_TRUE(rowsOf(faces).empty());
    EXPECT_FALSE(faces.faceAt(0));
    EXPECT_FALSE(faces.findFace(zarn::GaugeFont(String(u"DejaVu Sans"), 12)));
}

TEST_F(FontFaceModelsTest, RowsAreOneColumnOfNamesAndTheProxySortsThem)
{
    embed("b.otf", dejaVu("DejaVuSerif-Bold.ttf"));
    embed("Pair.ttc", collection());
    // The model keeps the order of embedding, which is not alphabetical here; the sorted list
    // further down differs from it, so the mapping between the two is really put to use.
    ASSERT_EQ(rowsOf(faces), (std::vector<std::string>{"DejaVu Serif Bold", "DejaVu Sans Book", "DejaVu Sans Bold"}));

    // A single-column text list: the name for roles 5 and 6, nothing else.
    struct Case {
        int row;
        int column;
        int role;
        std::string text;
        zarn::ModelFlags flags;
    };
    const std::vector<Case> cases{
        {0, 0, zarn::kDisplayRole, "DejaVu Serif Bold", 7},
        {0, 0, zarn::kToolTipRole, "DejaVu Serif Bold", 7},
        {0, 0, zarn::kDescriptionRole, "", 7},
        {2, 0, zarn::kDisplayRole, "DejaVu Sans Bold", 7},
        {3, 0, zarn::kDisplayRole, "", 0},
        {-1, 0, zarn::kDisplayRole, "", 0},
    };
    for (const Case& c : cases) {
        // The index is made by hand, so that rows 3 and -1 reach the model itself. Both have to
        // give empty text and no flags.
        const ModelIndex index(c.row, c.column);
        EXPECT_EQ(u8(faces.text(index, c.role)), c.text) << c.row << " " << c.role;
        EXPECT_EQ(faces.flags(index), c.flags) << c.row;
        // The names come through text() alone; value() stays empty even for rows that exist.
        EXPECT_TRUE(faces.value(index, c.role).isEmpty()) << c.row << " " << c.role;
    }
    EXPECT_EQ(faces.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(u8(faces.columnHeaderText(0, ModelIndex::invalid())), "");
    // No cell is edited.
    EXPECT_FALSE(faces.setValue(ModelIndex(0, 0), zarn::kEditRole, zarn::Variant(String(u"Other"))));
    EXPECT_EQ(rowsOf(faces)[0], "DejaVu Serif Bold");
    EXPECT_EQ(faces.createEditor(nullptr, faces, ModelIndex(0, 0), zarn::Variant(), nullptr), nullptr);
    EXPECT_FALSE(faces.faceAt(3));
    EXPECT_FALSE(faces.faceAt(-1));

    // The dialog's list: sorted, each row mapped back before faceAt.
    zarn::ModelProxySort& sorted = faces.sortProxy();
    EXPECT_EQ(rowsOf(sorted), (std::vector<std::string>{"DejaVu Sans Bold", "DejaVu Sans Book", "DejaVu Serif Bold"}));
    // Sorted row 2 is the serif face, which is row 0 of the model. Passing the proxy's row
    // straight to faceAt would pick another face.
    const ModelIndex source = sorted.mapToSource(sorted.index(2, 0, ModelIndex::invalid()));
    EXPECT_EQ(source.row(), 0);
    EXPECT_EQ(wide(*faces.faceAt(source.row()), VID_NAME), "DejaVu Serif Bold");
}

namespace {

// A fontconfig set of one installed font, made current before the shared
// list is first built, so that the families are known exactly.
class InstalledFontFacesTest : public FontSetupTest {
protected:
    // Runs once, before the suite's first test, because fontconfig's current configuration belongs
    // to the whole process. A configuration made this way starts without the system's fonts, so
    // the one file added below is the whole list.
    static void SetUpTestSuite()
    {
        FcConfig* config = FcConfigCreate();
        ASSERT_NE(config, nullptr);
        const std::string sans = kDejaVuDir + "DejaVuSans.ttf";
        ASSERT_TRUE(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(sans.c_str())));
        ASSERT_TRUE(FcConfigSetCurrent(config));
        // Gives up this function's own reference; the configuration lives on as the current one.
        FcConfigDestroy(config);
    }
};

} // namespace

TEST_F(InstalledFontFacesTest, TheFamiliesIncludeFontsMadePrivateByASetup)
{
    GaugeFontFacesModel& installed = GaugeFontFacesModel::instance();
    EXPECT_EQ(&GaugeFontFacesModel::instance(), &installed);
    // The list is shared and may have been built earlier, so it is loaded again to show the
    // private configuration.
    installed.reload();
    EXPECT_EQ(rowsOf(installed), std::vector<std::string>{"DejaVu Sans"});

    // Embedding registers the file with the process; a reload shows it.
    // A collection's two faces are one family.
    setup->embedFont(put("Serif.ttf", setuptest::makeCollection({dejaVu("DejaVuSerif.ttf"),
                                                                  dejaVu("DejaVuSerif-Bold.ttf")})));
    setup->embedFont(put("Mono.ttf", dejaVu("DejaVuSansMono.ttf")));
    // Two files are embedded by now, but the list stays as it was until someone reloads it.
    EXPECT_EQ(rowsOf(installed), std::vector<std::string>{"DejaVu Sans"});
    installed.reload();
    const std::vector<std::string> rows = rowsOf(installed);
    EXPECT_EQ(rows.size(), 3u);
    // The order of the unsorted rows is not part of the check, just that the families are there.
    // The proxy below is what gives a fixed order.
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"})
        EXPECT_NE(std::find(rows.begin(), rows.end(), family), rows.end()) << family;
    EXPECT_EQ(rowsOf(installed.sortProxy()),
              (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}));
}

TEST_F(InstalledFontFacesTest, TheSharedListIsForTheMainThreadOnly)
{
    // Names the calling thread as the main one, so that the worker started below is known to be
    // another.
    zarn::Thread::setMainThread();
    std::string message;
    std::thread worker([&] {
        // The exception has to be caught inside the worker: one that leaves a std::thread's
        // function ends the whole process.
        try {
            GaugeFontFacesModel::instance();
        } catch (const zarn::InternalException& e) {
            message = e.what();
        }
    });
    // The join also makes the message readable here, since the worker has finished writing it by
    // then.
    worker.join();
    // The main thread is recorded outside this test, so the mark is taken back to leave nothing
    // for later tests.
    zarn::Thread::clearMainThread();
    EXPECT_EQ(message, "GaugeFontFacesModel::instance: Only expected in main thread");
}
