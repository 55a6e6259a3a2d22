// Checks app/tests/data/channels-demo.zvs against what its builder makes.
// VANTIC_REWRITE_FIXTURES=1 writes the file again from the builder.

#include "ChannelsDemoFixture.h"
#include "ChannelsTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include <setup/channels/Channel.h>

namespace channeltab_test {
namespace {

namespace fs = std::filesystem;

class ChannelsDemoFixtureTest : public setuptab_test::SetupTabWindowTest {};

TEST_F(ChannelsDemoFixtureTest, StoredDemoHoldsWhatTheBuilderMakes)
{
    // Runs ahead of the checks, so a file just written goes through the same comparison as one
    // already on disk. Only the first character counts: unset, empty or "0" leaves the file alone,
    // "1" saves over it.
    if (const char* rewrite = std::getenv("VANTIC_REWRITE_FIXTURES"); rewrite != nullptr && *rewrite == '1') {
        std::shared_ptr<SetupModel> built = buildChannelsDemo();
        ASSERT_TRUE(built->saveAs(zarn::fromUtf8(kChannelsDemoFile.c_str())));
    }
    ASSERT_TRUE(fs::exists(kChannelsDemoFile)) << kChannelsDemoFile;
    std::shared_ptr<SetupModel> stored = SetupModel::create(zarn::fromUtf8(kChannelsDemoFile.c_str()));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->displayTypeInfo().type, kChannelsDemoDisplay);
    // Built afresh even when the branch above has just saved one. The names are compared in the
    // unified model's order, so a channel that changed places fails here just as a lost one does.
    std::shared_ptr<SetupModel> built = buildChannelsDemo();
    EXPECT_EQ(channelNames(*stored), channelNames(*built));

    // Predefined channels, inputs received on both CAN buses and the add kinds.
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(stored->channelModel());
    int predefined = 0;
    int canReceived = 0;
    for (size_t row = 0; row < unified.size(); ++row) {
        const uint32_t flags = unified.at(row)->kindFlags();
        // The comparison adds 0 or 1 per channel, and a channel with both flags counts in both
        // totals.
        predefined += (flags & ChannelKind::FixedInput) != 0;
        canReceived += (flags & ChannelKind::CanReceived) != 0;
    }
    EXPECT_GT(predefined, 0);
    EXPECT_GE(canReceived, 2);
    // buildChannelsDemo skips a kind that createChannel refuses, so after a rewrite both name
    // lists would lack it and still agree. These fixed names catch that.
    for (const char16_t* name : {u"CAN1 1 - CAN", u"CAN2 1 - CAN", u"Logic 1", u"Notification 1", u"Timer 1", u"Text 1"})
        EXPECT_NE(unified.findByName(zarn::String(name)), nullptr) << zarn::toUtf8(std::u16string_view(name));

    // The conversion demo: each channel of its kind, its sensor its own.
    for (const ConversionDemo& demo : kConversionDemos) {
        const std::string name = zarn::toUtf8(std::u16string_view(demo.name));
        Channel* channel = unified.findByName(zarn::String(demo.name));
        ASSERT_NE(channel, nullptr) << name;
        ASSERT_TRUE(channel->sensor()) << name;
        // Equal names say nothing about conversions, so the sensor's kind is checked too: "Fuel
        // Pressure" must carry TID_SCALAR.
        EXPECT_EQ(channel->sensor()->tid(), demo.tid) << name;
    }
}

} // namespace
} // namespace channeltab_test
