// The log setup keeps screen 0 and the channels a logger computes itself.

#include <export/pipeline/LogSetupBuilder.h>

#include <export/records/RecordTableBuilder.h>
#include <export/texts/ExportItems.h>

#include "PipelineFixture.h"

#include <opalite/SetupItemAdaptor.h>

#include <string>
#include <vector>

using namespace PipelineFixture;
using namespace SetupBinaryFixture;

TEST(LogSetupBuilderTest, KeepsScreenZeroAndPlainChannels)
{
    // Two pages come from the helper and screen 0 is added below, so the working copy has three,
    // of which one may reach the log setup.
    TestSetup setup(2);
    OP5_ITEM screen0 = add(setup.display, TID_SCREEN_PAGES);
    set<uint16_t>(screen0, VID_IDNUM, 0);
    setText(screen0, VID_NAME, "Zero");
    // How a channel is computed decides whether it stays: Plain hangs on a scalar and is kept, Sum
    // hangs on a maths item and is dropped.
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

namespace {

// Bus 0 of a logging setup: two signals of frame 0x120, one of frame 0x200,
// and a source received without a rate; a channel over each (computed by a
// scalar), and one channel without any source.
struct LogSetupCanSetup {
    TestSetup setup{0};
    OP5_ITEM bus0 = nullptr;

    LogSetupCanSetup()
    {
        set<uint16_t>(setup.display, VID_DISPLAY_TYPE, 17);
        OP5_ITEM screen0 = add(setup.display, TID_SCREEN_PAGES);
        set<uint16_t>(screen0, VID_IDNUM, 0);
        // The sources go to the first of two buses; logSetupSourceNames reads just that first one.
        bus0 = add(setup.session.root(), EQUIP_EXTERNAL);
        add(setup.session.root(), EQUIP_EXTERNAL);
        channel("Oil", source("Oil source", 0x120, 0, true));
        channel("Water", source("Water source", 0x120, 16, true));
        channel("Lone", source("Lone source", 0x200, 8, true));
        channel("Slow", source("Slow source", 0x300, 0, false));
        OP5_ITEM constant = add(setup.display, TID_SCALAR);
        setText(constant, VID_NAME, "Constant");
        setup.output("Unsourced", constant);
    }

    OP5_ITEM source(const char* name, uint16_t id, uint8_t startBit, bool withRate)
    {
        OP5_ITEM item = add(bus0, TID_SOURCE);
        setText(item, VID_NAME, name);
        // The 11 bit frame id sits in the upper bits of the 16 bit value: 0x120 << 5 is 0x2400,
        // and the largest id, 0x7FF, gives 0xFFE0 and still fits.
        set<uint16_t>(item, VID_CAN_OUTPUT, uint16_t(id << 5));
        set<uint8_t>(item, VID_CAN_DBC_START_BIT, startBit);
        set<uint8_t>(item, VID_CAN_DBC_LENGTH, 8);
        set<uint8_t>(item, VID_CAN_DBC_DATA_TYPE, 1);
        // Without a rate the source counts as received on its own; Slow covers that case.
        if (withRate)
            set<uint8_t>(item, VID_ABS_RATE, 3);
        return item;
    }

    // Links output, scalar and source: the scalar computes the channel, and reference 1 of the
    // output names the bus signal it comes from.
    void channel(const char* name, OP5_ITEM from)
    {
        OP5_ITEM scalar = add(setup.display, TID_SCALAR);
        setText(scalar, VID_NAME, (std::string(name) + " scale").c_str());
        refer(setup.output(name, scalar), 1, from);
    }

    // The log setup as the export saves it, after the record table gave each
    // frame's first source its byte mask.
    Opalite5::Session saved(bool logCanFrames)
    {
        // Has to run before the save: it writes the byte masks into the same session that the
        // builder then reads.
        RecordTableBuilder records{SetupItemAdaptor(setup.session.root())};
        records.build(true);
        ScratchFolder folder;
        LogSetupBuilder builder(setup.session);
        const std::string path = folder.file("log.tmp");
        EXPECT_TRUE(builder.save(zarn::fromUtf8(path.c_str()), logCanFrames).ok());
        Opalite5::Session log;
        const std::vector<uint8_t> bytes = readBytes(path);
        EXPECT_EQ(log.openFromMemory(bytes.data(), bytes.size()), 0u);
        return log;
    }
};

// Gives null for a name that is not there, which the tests use to see that a channel was dropped.
OP5_ITEM logSetupOutput(OP5_ITEM display, const char* name)
{
    for (OP5_ITEM output : ExportItems::children(display, TID_OUTPUT))
        if (ExportItems::utf8(output, VID_NAME) == name)
            return output;
    return nullptr;
}

std::vector<std::string> logSetupSourceNames(OP5_ITEM root)
{
    // Filled in stored order, so the comparisons also fix the order of the sources.
    std::vector<std::string> names;
    for (OP5_ITEM source : ExportItems::children(ExportItems::firstChild(root, EQUIP_EXTERNAL), TID_SOURCE))
        names.push_back(ExportItems::utf8(source, VID_NAME));
    return names;
}

} // namespace

TEST(LogSetupBuilderTest, ChannelsOfOneFrameShareItsSource)
{
    LogSetupCanSetup can;
    Opalite5::Session log = can.saved(true);
    OP5_ITEM display = ExportItems::firstChild(log.root(), EQUIP_VX24);

    // Oil and Water both read frame 0x120, so the first source stands for the frame and Water
    // source goes. Lone source is alone in its frame and Slow source has no rate, so both stay.
    EXPECT_EQ(logSetupSourceNames(log.root()),
              (std::vector<std::string>{"Oil source", "Lone source", "Slow source"}));
    OP5_ITEM oil = logSetupOutput(display, "Oil");
    OP5_ITEM water = logSetupOutput(display, "Water");
    ASSERT_TRUE(oil && water);
    OP5_ITEM shared = ExportItems::reference(water, 1);
    ASSERT_TRUE(shared);
    EXPECT_EQ(ExportItems::utf8(shared, VID_NAME), "Oil source");
    // Compared as items, not by name: both channels refer to one and the same source.
    EXPECT_EQ(ExportItems::reference(oil, 1), shared);
    EXPECT_TRUE(OP5_hasValue(shared, VID_BYTE_MASK));
    // Each channel still reads its own signal.
    EXPECT_EQ(ExportItems::number<uint8_t>(water, VID_CAN_DBC_START_BIT), 16);
    // Water starts at bit 16 but now refers to a source that starts at 0, so its position has to
    // be stored on the channel itself.
    EXPECT_EQ(ExportItems::number<uint8_t>(oil, VID_CAN_DBC_START_BIT), 0);
    EXPECT_EQ(ExportItems::number<uint8_t>(shared, VID_CAN_DBC_START_BIT), 0);
    // A source received on its own stays with its channel.
    EXPECT_EQ(ExportItems::utf8(ExportItems::reference(logSetupOutput(display, "Slow"), 1), VID_NAME), "Slow source");
    // A channel without a bus source has no frame to be logged with, so it is dropped here but
    // kept when frames are not logged.
    EXPECT_FALSE(logSetupOutput(display, "Unsourced"));
}

// The record table is built here too, so it is the flag passed to save that decides about merging.
TEST(LogSetupBuilderTest, WithoutFrameLoggingSourcesStayAsTheyAre)
{
    LogSetupCanSetup can;
    Opalite5::Session log = can.saved(false);
    OP5_ITEM display = ExportItems::firstChild(log.root(), EQUIP_VX24);
    EXPECT_EQ(logSetupSourceNames(log.root()),
              (std::vector<std::string>{"Oil source", "Water source", "Lone source", "Slow source"}));
    EXPECT_EQ(ExportItems::utf8(ExportItems::reference(logSetupOutput(display, "Water"), 1), VID_NAME),
              "Water source");
    EXPECT_TRUE(logSetupOutput(display, "Unsourced"));
}
