// The log setup keeps screen 0 and the channels a logger computes itself.

#include <export/pipeline/LogSetupBuilder.h>

#include <export/texts/ExportItems.h>

#include "PipelineFixture.h"

using namespace PipelineFixture;
using namespace SetupBinaryFixture;

TEST(LogSetupBuilderTest, KeepsScreenZeroAndPlainChannels)
{
    TestSetup setup(2);
    OP5_ITEM screen0 = add(setup.display, TID_SCREEN_PAGES);
    set<uint16_t>(screen0, VID_IDNUM, 0);
    setText(screen0, VID_NAME, "Zero");
    OP5_ITEM scalar = add(setup.display, TID_SCALAR);
    setText(scalar, VID_NAME, "Raw");
    setup.output("Plain", scalar);
    OP5_ITEM maths = add(setup.display, TID_MATHS);
    setText(maths, VID_NAME, "Maths");
    setup.output("Sum", maths);
    add(setup.display, TID_BITMAP);
    add(setup.display, TID_ALARM);

    ScratchFolder folder;
    LogSetupBuilder builder(setup.session);
    const std::string path = folder.file("log.tmp");
    ASSERT_TRUE(builder.save(zarn::fromUtf8(path.c_str()), false).ok());

    Opalite5::Session saved;
    const std::vector<uint8_t> bytes = readBytes(path);
    ASSERT_EQ(saved.openFromMemory(bytes.data(), bytes.size()), 0u);
    OP5_ITEM display = ExportItems::firstChild(saved.root(), EQUIP_VX24);
    const auto pages = ExportItems::children(display, TID_SCREEN_PAGES);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(ExportItems::utf8(pages[0], VID_NAME), "Zero");
    const auto outputs = ExportItems::children(display, TID_OUTPUT);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(ExportItems::utf8(outputs[0], VID_NAME), "Plain");
    EXPECT_TRUE(ExportItems::children(display, TID_BITMAP).empty());
    EXPECT_TRUE(ExportItems::children(display, TID_ALARM).empty());
    // The working copy is untouched.
    EXPECT_EQ(ExportItems::children(setup.display, TID_SCREEN_PAGES).size(), 3u);
}
