// A setup with the rule-based LED setup, compiled and saved as the program
// saves it, through the whole export to the binary: the rules gauge carries
// its records as groups and its table as reference slots, the pages their
// group masks, and the hidden bit channels survive the clean-up.

#include "PipelineFixture.h"

#include "../writer/SetupBinaryGoldenSetups.h"

#include "FontPageParts.h"
#include "LedRulesFile.h"

#include <setup/document/SetupUndoScope.h>
#include <setup/leds/LEDRulesCompiler.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace PipelineFixture;
using namespace ledrulestest;

namespace {

class LedRulesExportTest : public LedRulesFileTest {};

TEST_F(LedRulesExportTest, ARuleBasedSetupExportsToTheGoldenBinary)
{
    open([](FileBuilder& f) {
        f.set(f.setupItem, VID_DISPLAY_TYPE, uint16_t{21});
        // A gauge on page 1 that shows Speed, so that the page has something to draw.
        OP5_ITEM screen = OP5_getItem(f.setupItem, TID_SCREEN_PAGES, 1);
        f.link(f.append(screen, TID_GAUGE, "Value"), 1, "Speed");
        OP5_ITEM all = group(f, "All Screens", "{pages:[0]}");
        OP5_ITEM shift = group(f, "Shift", "{pages:[1]}");
        condition(f, rule(f, all, "Fast", 5), "Speed", 2, 100.0, {{2, 1}, {3, 1, 4, 250}});
        pattern(f, rule(f, shift, "Bar", 3), 1, "Rpm", 0, 8000, false, {{0, 1}, {1, 2}});
        pattern(f, rule(f, shift, "Bits", 1), 2, "Pattern", 0, 0, false, {{5, 1}, {6, 2}});
    });
    compile();
    const std::string source = zarn::toUtf8(at("rules.vx6-43.zvs"));
    ASSERT_TRUE(model->saveAs(zarn::fromUtf8(source.c_str())));

    ScratchFolder folder;
    CaughtMessages messages;
    SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
    const ExportResult result = exporter.run();
    ASSERT_TRUE(result.ok()) << zarn::toUtf8(result.message);
    const std::vector<uint8_t> bytes = readBytes(zarn::toUtf8(exporter.result().binaryPath));
    ASSERT_FALSE(bytes.empty());
    ASSERT_NO_FATAL_FAILURE(SetupBinaryGoldenSetups::matchGoldenFile(
        std::string(VANTIC_TEST_DATA_DIR) + "/pipeline/led_rules.bin", bytes));
    EXPECT_TRUE(SetupBinaryFixture::readFrame(bytes).ok);
    // The clean-up kept both bit channels: their names are in the binary.
    for (const std::string name : {"__led_bitmask_3_0", "__led_bitmask_3_1"})
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()), bytes.end()) << name;
}

// The display is sent only what it monitors: a channel that nothing but a
// rule reads reaches the device file with a monitor gauge (reference 66), not
// only as an entry of the rules gauge's table.
TEST_F(LedRulesExportTest, AChannelOnlyARuleReadsIsMonitoredInTheDeviceFile)
{
    setuptest::FontPartsFactory parts;
    setupparts::SetupPartsFactory::install(&parts);
    open([](FileBuilder& f) {
        f.set(f.setupItem, VID_DISPLAY_TYPE, uint16_t{21});
        OP5_ITEM screen = OP5_getItem(f.setupItem, TID_SCREEN_PAGES, 1);
        f.link(f.append(screen, TID_GAUGE, "Value"), 1, "Speed");
        condition(f, rule(f, group(f, "All Screens", "{pages:[0]}"), "Top gear", 5), "Gear", 3, 6.0, {{2, 1}});
    });
    compile();
    const std::string source = zarn::toUtf8(at("rules.vx6-43.zvs"));
    ASSERT_TRUE(model->saveAs(zarn::fromUtf8(source.c_str())));
    model.reset();
    setupparts::SetupPartsFactory::install(nullptr);

    ScratchFolder folder;
    CaughtMessages messages;
    SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
    const ExportResult result = exporter.run();
    ASSERT_TRUE(result.ok()) << zarn::toUtf8(result.message);
    const SetupBinaryFixture::Frame frame =
        SetupBinaryFixture::readFrame(readBytes(zarn::toUtf8(exporter.result().binaryPath)));
    ASSERT_TRUE(frame.ok);
    // A gauge's reference: the name, the table index, then the slot.
    const auto referencesGear = [](const std::vector<uint8_t>& page, uint16_t slot) {
        std::vector<uint8_t> named = {uint8_t(VID_STR_REF), uint8_t(VID_STR_REF >> 8), 5, 'G', 'e', 'a', 'r', 0,
                                      uint8_t(VID_REF_INDEX), uint8_t(VID_REF_INDEX >> 8)};
        for (size_t at = SetupBinaryFixture::find(page, named); at != std::string::npos;
             at = SetupBinaryFixture::find(page, named, at + 1)) {
            const std::vector<uint8_t> rid = SetupBinaryFixture::field16(VID_RID, slot);
            const size_t after = at + named.size() + 2;
            if (after + rid.size() <= page.size() && std::memcmp(page.data() + after, rid.data(), rid.size()) == 0)
                return true;
        }
        return false;
    };
    bool inTable = false;
    bool monitored = false;
    for (const std::vector<uint8_t>& page : frame.pageRecords) {
        inTable = inTable || referencesGear(page, 1);
        monitored = monitored || referencesGear(page, 66);
    }
    EXPECT_TRUE(inTable) << "the rules gauge's table";
    EXPECT_TRUE(monitored) << "a monitor gauge";
}

} // namespace
