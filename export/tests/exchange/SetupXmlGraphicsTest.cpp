// The "graphics" section: PNG files in Base64 text, smoothing, and graphics
// that do not load.

#include "ExchangeTestSupport.h"

#include <screens/graphics/GraphicModel.h>

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/io/Base64.h"
#include "zarn/os/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;

// Imports and exports graphics while every temporary file name is steered into a folder of the
// test's own, so that a test can count what is left there. SetUp creates the folder and then
// installs the naming service; TearDown removes the service before the base fixture goes, since
// the service calls back into this object. The helpers build graphic elements and a small valid
// PNG, from which the tests assemble documents that mix good and bad pictures. Each test then
// compares the log and the rows of the graphic model that came back.
class SetupXmlGraphicsTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        std::filesystem::create_directories(dir() / "temp");
        // The lambda holds this fixture's address, so it may not outlive the test. The counter
        // goes up before it is used: the first name for a prefix "x" is temp/x-1.tmp and the next
        // one ends in -2, whatever its prefix.
        zarn::setTempFileNameService([this](const zarn::String& prefix) {
            return at("temp/" + zarn::toUtf8(prefix) + "-" + std::to_string(++names_) + ".tmp");
        });
    }
    void TearDown() override
    {
        // An empty service takes the lambda out first, because it needs the directory that the
        // base fixture looks after.
        zarn::setTempFileNameService({});
        ExchangeTest::TearDown();
    }
    size_t temporaryFiles() const
    {
        // Counts directory entries by walking them, which throws if the folder is missing; SetUp
        // has to have created it.
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir() / "temp"),
                                                 std::filesystem::directory_iterator()));
    }
    // Both arguments go into the text unescaped, so a name with markup characters would break the
    // document, while the inner part may carry elements.
    static std::string graphic(const std::string& name, const std::string& inner)
    {
        return "<graphic><filename>" + name + "</filename>" + inner + "</graphic>";
    }
    std::string pngData()
    {
        const std::vector<uint8_t> png = zarn::image::writePng(zarn::image::RgbaImage(4, 3, false));
        return "<data>" + zarn::base64Encode(png) + "</data>";
    }
    // A cast to a reference: a model of another class throws std::bad_cast here and does not hand
    // back a null to be used later.
    GraphicModel& graphicsOf(SetupModel& setup) { return dynamic_cast<GraphicModel&>(setup.graphicModel()); }

    int names_ = 0;
};

TEST_F(SetupXmlGraphicsTest, SmoothingTravelsOnlyWhenOff)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    GraphicModel& graphics = graphicsOf(*setup);
    graphics.addFromFile(writeTestPng(dir().string(), "smooth.png", 6, 4, 10), zarn::String(u"smooth.png"));
    const zarn::GuardedPtr<GraphicSource> rough =
        graphics.addFromFile(writeTestPng(dir().string(), "rough.png", 6, 4, 90), zarn::String(u"rough.png"));
    // Turns smoothing off for the second graphic only; the first keeps its default and serves as
    // the contrast.
    rough->item()->setValueT<uint8_t>(VID_SMOOTH, 0);
    const std::string xml = exportText(*setup);
    const size_t from = xml.find("<filename>smooth.png");
    // Cuts out the first graphic's element alone. A search of the whole document would find the
    // mark that belongs to rough.png.
    const std::string smooth = xml.substr(from, xml.find("</graphic>", from) - from);
    EXPECT_EQ(smooth.find("dither16bpp"), std::string::npos);
    EXPECT_NE(xml.find("<filename>rough.png</filename>\n\t\t\t<width>6</width>\n\t\t\t<height>4</height>\n"
                       "\t\t\t<dither16bpp>0</dither16bpp>"),
              std::string::npos);

    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    GraphicModel& back = graphicsOf(*imported);
    ASSERT_EQ(back.rowCount(), 2);
    EXPECT_EQ(zarn::toUtf8(back.nameAt(0)), "smooth.png");
    // Nothing in the document says so for this graphic: a missing element has to be read as
    // smoothing on. Row 0 is smooth.png and row 1 rough.png, in the order they were added.
    EXPECT_TRUE(back.graphicAt(0)->isDithered());
    EXPECT_FALSE(back.graphicAt(1)->isDithered());
    EXPECT_EQ(back.graphicAt(1)->bitmap().width(), 6);
    EXPECT_EQ(temporaryFiles(), 0u);
}

TEST_F(SetupXmlGraphicsTest, GraphicWithoutDataGivesOneWarning)
{
    // An empty data element and a missing one are the same case to the reader: a warning each, and
    // no row in the model.
    const SetupExchangeLog log = importText(document(
        "VX34", "<graphics>" + graphic("empty.png", "<data></data>") + graphic("none.png", "") + "</graphics>"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), (std::vector<std::string>{"WARNING: Graphic 'empty.png' has no data",
                                                    "WARNING: Graphic 'none.png' has no data"}));
    EXPECT_EQ(graphicsOf(*imported).rowCount(), 0);
}

// A graphic that does not load costs only itself: the next one and the rest
// of the document are read, and no temporary file is left behind.
TEST_F(SetupXmlGraphicsTest, GraphicThatDoesNotLoadIsReportedAndTheImportGoesOn)
{
    // Correct Base64 around bytes that are no picture, so this graphic fails one step later than
    // bad64.png, whose text cannot be decoded at all.
    const std::string junk = zarn::base64Encode(std::string("this is no picture at all"));
    const SetupExchangeLog log = importText(document(
        "VX34", "<channels><channel type=\"Scalar\"><name>After</name></channel></channels><graphics>" +
                    graphic("bad64.png", "<data>@@@@not base64@@@@</data>") +
                    graphic("junk.png", "<data>" + junk + "</data>") + graphic("good.png", pngData()) +
                    "</graphics>"));
    ASSERT_TRUE(imported) << ::testing::PrintToString(texts(log));
    const std::vector<std::string> lines = texts(log);
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    // A match at position 0 means the line starts with this text; the reason after the colon is
    // left open.
    EXPECT_EQ(lines[0].rfind("ERROR: Error loading graphic 'bad64.png': ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("ERROR: Error loading graphic 'junk.png': ", 0), 0u) << lines[1];
    ASSERT_EQ(graphicsOf(*imported).rowCount(), 1);
    EXPECT_EQ(zarn::toUtf8(graphicsOf(*imported).nameAt(0)), "good.png");
    EXPECT_NE(channelNamed(*imported, "After"), nullptr);
    // Zero after two failures and one success, so the temporary files are removed on both ways
    // out.
    EXPECT_EQ(temporaryFiles(), 0u);
}

} // namespace
