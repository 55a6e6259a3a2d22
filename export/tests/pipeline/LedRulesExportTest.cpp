// A setup with the rule-based LED setup, compiled and saved as the program
// saves it, through the whole export to the binary: the rules gauge carries
// its records as groups and its table as reference slots, the pages their
// group masks, and the hidden bit channels survive the clean-up.

#include "PipelineFixture.h"

#include "../writer/SetupBinaryGoldenSetups.h"

#include "LedRulesFile.h"

#include <setup/document/SetupUndoScope.h>
#include <setup/leds/LEDRulesCompiler.h>

#include <algorithm>
#include <string>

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

} // namespace
