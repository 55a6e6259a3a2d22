// Icon descriptions: each kind written and read back, and what reading does
// with names, colours and damaged data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/image.h>
#include <wx/mstream.h>

#include "zarn/base/Exception.h"
#include "zarn/io/Base64.h"
#include "zarn/resource/AppObject.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSourceAutoTheme.h"
#include "zarn/gui/wx/icons/IconSourceColourized.h"
#include "zarn/gui/wx/icons/IconSourceIco.h"
#include "zarn/gui/wx/icons/IconSourcePngResource.h"
#include "zarn/gui/wx/icons/IconSourceResource.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/icons/IconSourceSvg.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

#include "IconTestSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRead = archiveflags::kRead;
constexpr uint32_t kWrite = archiveflags::kWrite;

// Takes a copy, because serialize() is also the call that reads, and so changes, an icon.
std::string describe(Icon icon)
{
    ArchiveXmlDoc writer(kWrite);
    // Without indentation the elements follow each other directly, and the tests can search for
    // whole runs of them.
    writer.setPrettyPrint(false);
    {
        // Both scopes have to end before toString(), so that the text holds the closed elements.
        ArchiveElementScope root(writer, L"root");
        ArchiveElementScope scope(writer, L"icon");
        icon.serialize(writer);
    }
    std::string text;
    writer.toString(text);
    return text;
}

// Starts from an empty icon, so whatever comes back was read from the text. Exceptions pass
// through to the caller, on which the test of damaged descriptions relies.
Icon readDescription(const std::string& text)
{
    ArchiveXmlDoc reader(kRead);
    reader.parse(text);
    Icon icon;
    ArchiveElementScope root(reader, L"root");
    ArchiveElementScope scope(reader, L"icon");
    if (!root.entered() || !scope.entered()) {
        // ASSERT macros return without a value and can't be used in a function that returns an
        // Icon, so the failure is added by hand.
        ADD_FAILURE() << text;
        return icon;
    }
    icon.serialize(reader);
    return icon;
}

// The body goes in unescaped, so callers must pass well-formed XML.
std::string element(const std::string& body) { return "<root><icon>" + body + "</icon></root>"; }

bool samePixels(const wxBitmap& a, const wxBitmap& b)
{
    // Two bitmaps that both failed to load count as different, so a picture lost on both sides
    // can't pass as a match.
    return a.IsOk() && b.IsOk() && bitmapDigest(a) == bitmapDigest(b);
}

class IconSerializeTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // wxImage keeps its handlers in one list for the whole process, and SetUp runs before each
        // test, so the handler is added only when it is not there yet. The list then owns it.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        png_ = test::pngBytesOf(test::solidBitmap(16, 16, *wxRED));
        // The entry gets a pointer into png_ and its length, so the string must not change while
        // the provider may read it.
        app_.resourceProvider().add(
            ResourceEntry{"png", "tick.png", 100, reinterpret_cast<const uint8_t*>(png_.data()), png_.size()});
    }

    // Declared before app_, and so destroyed after it, because the resource entry points into
    // these bytes.
    std::string png_;
    AppObject app_;
    test::ScopedMemoryLogger log_;
};

} // namespace

TEST_F(IconSerializeTest, ResourceIconsAreStoredByName)
{
    const Icon tick = findThemedResource(u"tick.png");
    ASSERT_FALSE(tick.isEmpty());
    const std::string text = describe(tick);
    EXPECT_NE(text.find("<name>tick.png</name>"), std::string::npos) << text;
    const Icon back = readDescription(text);
    ASSERT_FALSE(back.isEmpty());
    // equals() compares what the sources stand for; the source read back is a different object.
    EXPECT_TRUE(back.source()->equals(*tick.source()));

    // Older spellings of the same name.
    for (const char* name : {"tick_png", "dark-tick.png", "dark-tick_png"}) {
        // Two rules show here: a trailing _png stands for .png, and a leading dark- is dropped.
        // dark-tick_png needs both to become tick.png.
        const Icon icon = readDescription(element(std::string("<name>") + name + "</name>"));
        ASSERT_FALSE(icon.isEmpty()) << name;
        EXPECT_EQ(icon.source()->name(), u"tick.png") << name;
    }
}

TEST_F(IconSerializeTest, AMissingResourceIsLoggedAndLeavesTheIconEmpty)
{
    // A name nobody knows is not an error like a damaged description: reading goes on, and only a
    // warning tells of it.
    const Icon icon = readDescription(element("<name>gone.png</name>"));
    EXPECT_TRUE(icon.isEmpty());
    const auto lines = log_.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Icon::serialize cannot find resource gone.png"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("<Warning>"), std::string::npos) << lines.back();
}

TEST_F(IconSerializeTest, WrappersNestTheirSource)
{
    const Icon tick = findThemedResource(u"tick.png");
    // The wrapper shares the source of tick and does not copy it. In the text the wrapped source
    // sits in its own source element, written in the same form as a plain icon.
    const Icon themed(std::make_shared<IconSourceAutoTheme>(tick.source()));
    const std::string themedText = describe(themed);
    EXPECT_NE(themedText.find("<autotheme><source><name>tick.png</name></source></autotheme>"), std::string::npos)
        << themedText;
    const Icon themedBack = readDescription(themedText);
    ASSERT_NE(dynamic_cast<IconSourceAutoTheme*>(themedBack.source().get()), nullptr);
    EXPECT_TRUE(themedBack.source()->equals(*themed.source()));

    const Icon green = IconSourceColourized::create(tick, wxColour(0, 128, 0));
    const std::string greenText = describe(green);
    // The colour is written as hexadecimal RGB: green 128 is 80.
    EXPECT_NE(greenText.find("colour=\"#008000\""), std::string::npos) << greenText;
    const Icon greenBack = readDescription(greenText);
    ASSERT_NE(dynamic_cast<IconSourceColourized*>(greenBack.source().get()), nullptr);
    EXPECT_TRUE(greenBack.source()->equals(*green.source()));
    // The test picture is solid red, so a red channel of 0 shows that the missing colour was
    // applied as black and not skipped.
    EXPECT_EQ(readDescription(element("<colourized><source><name>tick.png</name></source></colourized>"))
                  .source()
                  ->bitmap(100)
                  .ConvertToImage()
                  .GetRed(3, 3),
              0)
        << "an absent colour reads as opaque black";
}

TEST_F(IconSerializeTest, AResourceInTheButtonTextColourStaysANamedResource)
{
    const Icon tick = findThemedResource(u"tick.png");
    // The colour is the system's button text colour, which is the case that reading turns back
    // into a named resource instead of a colourized wrapper.
    const Icon coloured = IconSourceColourized::create(tick, systemColour(SystemColour::ButtonText));
    const Icon back = readDescription(describe(coloured));
    const auto* named = dynamic_cast<IconSourceResource*>(back.source().get());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name(), u"tick.png");
    // The name belongs to the outer source, while the picture comes from the PNG resource it
    // wraps.
    EXPECT_NE(dynamic_cast<IconSourcePngResource*>(named->inner().get()), nullptr);
    // Writing the result again shows that the form is stable: the colour does not return to the
    // text.
    const std::string again = describe(back);
    EXPECT_NE(again.find("<icon><name>tick.png</name></icon>"), std::string::npos) << "the name alone: " << again;
}

TEST_F(IconSerializeTest, IcoAndSvgIconsKeepTheirBaseSizeAndPicture)
{
    std::ifstream in(fs::path(VANTIC_TEST_DATA_DIR) / "icons" / "three-sizes.ico", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // The last argument is the base size, the width at scale 100. It can't be told from the file,
    // which holds several sizes, so it has to be stored with the bytes.
    const Icon ico(std::make_shared<IconSourceIco>(bytes.data(), bytes.size(), 32));
    const std::string icoText = describe(ico);
    EXPECT_NE(icoText.find("<base_size>32</base_size>"), std::string::npos) << icoText;
    const Icon icoBack = readDescription(icoText);
    ASSERT_NE(dynamic_cast<IconSourceIco*>(icoBack.source().get()), nullptr);
    EXPECT_TRUE(icoBack.source()->equals(*ico.source()));
    for (int scale : {50, 100, 150})
        EXPECT_TRUE(samePixels(icoBack.source()->bitmap(scale), ico.source()->bitmap(scale))) << scale;

    const std::string svgText = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">)"
                                R"(<circle cx="12" cy="12" r="8" fill="#0000ff"/></svg>)";
    // The document says 24, but the base size given here is 16. The width checked at the end shows
    // that the base size was stored and the document's own size did not win.
    const Icon svg(IconSourceSvg::fromText(svgText, 16));
    const Icon svgBack = readDescription(describe(svg));
    ASSERT_NE(dynamic_cast<IconSourceSvg*>(svgBack.source().get()), nullptr);
    EXPECT_TRUE(svgBack.source()->equals(*svg.source()));
    EXPECT_TRUE(samePixels(svgBack.source()->bitmap(150), svg.source()->bitmap(150)));
    EXPECT_EQ(svgBack.source()->bitmap(100).GetWidth(), 16);

    // A vector icon made in code has no text: it is stored as its picture.
    const Icon drawn = svgIcon("m 5,7 3,3 3,-3 z", Rgba{0, 0, 0, 255});
    const Icon drawnBack = readDescription(describe(drawn));
    ASSERT_FALSE(drawnBack.isEmpty());
    // What was stored is a picture at one size, so only scale 100 is compared.
    EXPECT_TRUE(samePixels(drawnBack.source()->bitmap(100), drawn.source()->bitmap(100)));
}

TEST_F(IconSerializeTest, PicturesFromFilesAndMemory)
{
    test::TempDir dir("icon-desc");
    const String path = dir.put("pic.png", test::pngBytesOf(test::solidBitmap(6, 3, *wxGREEN)));
    Icon loaded;
    ASSERT_TRUE(loaded.loadFile(path));
    const std::string fileText = describe(loaded);
    // Only the path is stored, not the pixels. Reading back loads the file again, so the temporary
    // directory has to live until then.
    EXPECT_NE(fileText.find("<src>" + toUtf8(path) + "</src>"), std::string::npos) << fileText;
    const Icon fileBack = readDescription(fileText);
    EXPECT_EQ(fileBack.name(), path);
    EXPECT_TRUE(samePixels(fileBack.source()->bitmap(100), loaded.source()->bitmap(100)));

    // There is no file to point to, so the pixels themselves go into the text, and the icon read
    // back has no name.
    const Icon memory = IconSourceScaled::create(test::solidBitmap(5, 7, *wxBLUE));
    const std::string memoryText = describe(memory);
    EXPECT_NE(memoryText.find("<data>"), std::string::npos) << memoryText;
    const Icon memoryBack = readDescription(memoryText);
    ASSERT_FALSE(memoryBack.isEmpty());
    EXPECT_TRUE(memoryBack.name().empty());
    EXPECT_TRUE(samePixels(memoryBack.source()->bitmap(100), memory.source()->bitmap(100)));

    // An empty element may be written in either of two forms, and both mean the same.
    EXPECT_EQ(describe(Icon()).find("<icon/>") != std::string::npos ||
                  describe(Icon()).find("<icon></icon>") != std::string::npos,
              true)
        << "an empty icon writes nothing: " << describe(Icon());
    // An empty path, a file that is not there and empty data all give an empty icon without an
    // exception.
    EXPECT_TRUE(readDescription(element("<src></src>")).isEmpty());
    EXPECT_TRUE(readDescription(element("<src>" + toUtf8(dir.at("absent.png")) + "</src>")).isEmpty());
    EXPECT_TRUE(readDescription(element("<data></data>")).isEmpty());
}

TEST_F(IconSerializeTest, DamagedDescriptionsAreErrors)
{
    // The length is given because the bytes contain zeros; without it the string would end at the
    // first one and be empty.
    const std::string notIco = base64Encode(std::string("\0\0\2\0\0\0", 6));
    EXPECT_THROW(readDescription(element("<ico>" + notIco + "</ico>")), Exception);
    // An asterisk is no base64 character, so this fails in decoding, before any icon data is
    // looked at.
    EXPECT_THROW(readDescription(element("<ico>***</ico>")), Exception);
    EXPECT_THROW(readDescription(element("<svg><![CDATA[<svg><rect width='-1' height='1'/></svg>]]></svg>")), Exception);

    std::string nested = "<name>tick.png</name>";
    // Each round wraps the text so far, which gives 40 levels. Reading a wrapper reads its source
    // in turn, so the depth of the text becomes the depth of the calls and needs a limit.
    for (int i = 0; i < 40; ++i)
        nested = "<autotheme><source>" + nested + "</source></autotheme>";
    EXPECT_THROW(readDescription(element(nested)), Exception) << "nesting is bounded";

    // With nothing it knows, the icon is left as it was.
    ArchiveXmlDoc reader(kRead);
    reader.parse(element("<other/>"));
    // Reads into an icon that already has a source, which readDescription() can't do as it starts
    // from an empty one.
    Icon icon = findThemedResource(u"tick.png");
    const IconSourcePtr before = icon.source();
    ArchiveElementScope root(reader, L"root");
    ArchiveElementScope scope(reader, L"icon");
    icon.serialize(reader);
    // Compares the pointers, so the icon must keep the very same source and not an equal one.
    EXPECT_EQ(icon.source(), before);
}
