// Font tables of a small setup against tables checked in under
// data/fonts/. They depend on FreeType's hinting and on the DejaVu faces:
// made with FreeType 2.12.1 (Debian 12 libfreetype6 2.12.1+dfsg-5+deb12u4) and
// fonts-dejavu-core 2.37. After a deliberate change, or on another FreeType,
// VANTIC_REWRITE_GOLDENS=1 in the environment writes them afresh.

#include <export/fonts/DeviceFontTableBuilder.h>

#include <platform/fonts/GlyphRasteriser.h>

#include "FontTableSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::filesystem::path kGoldenFolder = std::filesystem::path(VANTIC_TEST_DATA_DIR) / "fonts";

// Only the exact value "1" switches rewriting on; unset, empty, "0" or "true" all leave the tests
// comparing.
bool rewritingGoldens()
{
    const char* value = std::getenv("VANTIC_REWRITE_GOLDENS");
    return value && std::string(value) == "1";
}

// A file that cannot be opened gives an empty vector and no error, which is why compareWithGolden
// checks that the path exists before it calls this.
std::vector<uint8_t> readGolden(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// When rewriting, this returns before any comparison, so such a run says nothing about whether the
// bytes are right. The ASSERT leaves only this function: the caller goes on to its next table, and
// one run reports every file that is missing or differs.
void compareWithGolden(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path path = kGoldenFolder / name;
    if (rewritingGoldens()) {
        std::filesystem::create_directories(kGoldenFolder);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::vector<uint8_t> golden = readGolden(path);
    // With both ends given, std::mismatch stops at the shorter range, so equality needs both
    // iterators at their end. If 10 bytes are made and 12 checked in with the same first 10, only
    // the first is at its end: the check fails and reports offset 10.
    const auto mismatch = std::mismatch(bytes.begin(), bytes.end(), golden.begin(), golden.end());
    EXPECT_TRUE(mismatch.first == bytes.end() && mismatch.second == golden.end())
        << name << ": " << bytes.size() << " bytes made, " << golden.size() << " checked in, first difference at "
        << (mismatch.first - bytes.begin());
}

} // namespace

TEST(DeviceFontGoldenTest, TheDejaVuFacesAreInstalled)
{
    // A different face would otherwise show up only as unexplained byte differences in the golden
    // test.
    for (const char16_t* family : {u"DejaVu Sans", u"DejaVu Sans Mono"}) {
        zarn::GlyphRasteriser::Request request;
        request.family = family;
        request.height = 12;
        const zarn::GlyphRasteriser glyphs(request);
        EXPECT_NE(glyphs.faceFile().find("DejaVu"), std::string::npos)
            << "fonts-dejavu-core (scripts/install-deps.sh) is needed; got " << glyphs.faceFile();
    }
}

TEST(DeviceFontGoldenTest, TablesOfASmallSetupMatchTheCheckedInOnes)
{
    FontTableSetup setup;
    OP5_ITEM page = setup.addPage(1);
    // UTF-8 for an e with an acute accent (two bytes) and the euro sign (three). The escape \xA9
    // ends at the "r" because that is no hex digit; a letter from a to f there would be taken into
    // it.
    FontTableSetup::addGauge(page, "Temp\xC3\xA9rature \xE2\x82\xAC", FontTableSetup::font(u"DejaVu Sans", 12));
    zarn::GaugeFont bold(u"DejaVu Sans", 16);
    bold.style = zarn::GaugeFont::kBold;
    bold.cropX = 20;
    bold.cropY = 18;
    bold.offsetX = 1;
    bold.offsetY = -1;
    FontTableSetup::addGauge(page, "Speed", bold);
    zarn::GaugeFont mono(u"DejaVu Sans Mono", 10);
    mono.style = zarn::GaugeFont::kItalic | zarn::GaugeFont::kUnderline;
    mono.grayThreshold = 100;
    FontTableSetup::addGauge(page, "Gear", mono);

    const Export::DeviceFontTablesResult result = Export::buildDeviceFontTables(setup.session, false);
    ASSERT_TRUE(result.error.ok()) << zarn::toUtf8(result.error.text);
    const auto tables = setup.tables();
    // One table for each of the three fonts above. The index names the file, font-0.bin to
    // font-2.bin, so the order of the tables matters as much as their bytes.
    ASSERT_EQ(tables.size(), 3u);
    for (std::size_t i = 0; i < tables.size(); ++i)
        compareWithGolden("font-" + std::to_string(i) + ".bin", tables[i]);
    compareWithGolden("codepage.bin",
                      Opalite5::getData(OP5_getItem(setup.display, TID_CODEPAGE_DEF, 0), VID_DATA));
}
