// The maths symbol table of a setup: its channels in list order with their
// units, the setup-maths constants and functions, and a setup that is gone.

#include "SetupFileBuilder.h"

#include <setup/channels/Channel.h>
#include <setup/channels/SetupMathInfo.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/setupmaths/SetupMaths.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

using zarn::String;

namespace {

using setuptest::FileBuilder;

// Hidden is part of the mask so that the lists taken from the model can be matched one for one
// with a table that also holds hidden channels.
constexpr uint32_t kEveryChannel = ChannelKind::Output | ChannelKind::Input | ChannelKind::Hidden;

class SetupMathInfoTest : public zarn::test::TempDirTest {
protected:
    SetupMathInfoTest() : TempDirTest("setup-math-info") {}

    // Writes what the callback builds to a file in the test's temporary directory and loads it
    // back, so each model comes from a saved setup. Callers assert the returned pointer before
    // using it.
    std::shared_ptr<SetupModel> open(const std::function<void(FileBuilder&)>& build)
    {
        // The inner scope destroys the builder, and its session with it, before the model opens
        // the same path.
        const String path = at("maths.vx24.zvs");
        {
            FileBuilder f;
            build(f);
            // A fatal ASSERT cannot be used here because it returns without a value and this
            // function returns a pointer.
            EXPECT_EQ(f.session.saveToFile(path), 0u);
        }
        return SetupModel::create(path);
    }

    static qmr::MathInfoRef infoOf(const SetupMathInfo& provider)
    {
        qmr::MathInfoRef info;
        provider.getMathInfo(info);
        return info;
    }

    // What every table holds, whatever the setup.
    static void expectConstantsAndFunctions(const qmr::MathInfo& info)
    {
        const std::vector<qmr::MathConstant>& expected = qmr::OpaliteMath::setupConstants();
        // The loop below indexes both lists, so unequal sizes must stop here. The ASSERT leaves
        // only this helper; the calling test runs on.
        ASSERT_EQ(info.constants.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(info.constants[i].name, expected[i].name);
            EXPECT_EQ(info.constants[i].kind, expected[i].kind);
            EXPECT_EQ(info.constants[i].value, expected[i].value);
        }
        // Two empty lists would pass the comparison above, so emptiness is ruled out separately.
        EXPECT_FALSE(info.constants.empty());
        // Compares addresses: the table must refer to the shared function model, not to an equal
        // copy. The next check excludes two null pointers matching.
        EXPECT_EQ(info.functions.get(), qmr::OpaliteMath::setupFunctionModel().get());
        EXPECT_TRUE(info.functions);
        EXPECT_TRUE(info.units);
    }
};

} // namespace

TEST_F(SetupMathInfoTest, ASetupWithoutChannelsGivesConstantsAndFunctionsOnly)
{
    // The scalar makes the setup non-empty, so the test also shows that an item which is no
    // channel stays out of the table.
    const std::shared_ptr<SetupModel> model = open([](FileBuilder& f) { f.append(f.setupItem, TID_SCALAR, "s"); });
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->channelsOfType(kEveryChannel).empty());
    const SetupMathInfo provider(model);
    const qmr::MathInfoRef info = infoOf(provider);
    ASSERT_TRUE(info);
    expectConstantsAndFunctions(*info);
    EXPECT_TRUE(info->channels.empty());
}

TEST_F(SetupMathInfoTest, AnExpiredSetupGivesATableWithoutChannels)
{
    // Outlives the block below, whose local pointer is the owner that keeps the model alive.
    std::weak_ptr<::Setup> gone;
    {
        const std::shared_ptr<SetupModel> model = open([](FileBuilder& f) { f.output("Speed"); });
        ASSERT_TRUE(model);
        gone = model;
    }
    // Proves that nothing else still holds the model; otherwise the provider would see a live
    // setup with "Speed" in it.
    ASSERT_TRUE(gone.expired());
    const SetupMathInfo provider(gone);
    const qmr::MathInfoRef info = infoOf(provider);
    ASSERT_TRUE(info);
    expectConstantsAndFunctions(*info);
    EXPECT_TRUE(info->channels.empty());
}

TEST_F(SetupMathInfoTest, ChannelsComeInListOrderWithTheirNamesAndEffectiveUnits)
{
    const std::shared_ptr<SetupModel> model = open([](FileBuilder& f) {
        f.append(f.setupItem, TID_A2D, "AN1");
        f.append(f.setupItem, TID_SCALAR, "SpeedScale");
        // "Speed" gets no units of its own. The mph expected at the end reaches it through its
        // link to this scalar, while "Oil" carries its units itself.
        f.text("SpeedScale", VID_INPUT_UNITS, "speed:mph");
        f.output("Speed");
        f.link("Speed", 65, "SpeedScale");
        f.output("Oil");
        f.link("Oil", 1, "AN1");
        f.text("Oil", VID_UNITS, "temperature:C");
        f.output("Hid");
        f.set<uint8_t>("Hid", VID_HIDDEN, 1);
    });
    ASSERT_TRUE(model);
    // Strong pointers keep the channels alive while they are compared by index with the table.
    std::vector<std::shared_ptr<setupparts::Channel>> channels;
    for (const std::weak_ptr<setupparts::Channel>& weak : model->channelsOfType(kEveryChannel))
        channels.push_back(weak.lock());

    const SetupMathInfo provider(model);
    const qmr::MathInfoRef info = infoOf(provider);
    ASSERT_TRUE(info);
    expectConstantsAndFunctions(*info);
    std::vector<std::string> names;
    for (const std::shared_ptr<qmr::LogChannelInfo>& definition : info->channels)
        names.push_back(zarn::toUtf8(definition->name));
    // Analogue inputs first, then the outputs; hidden channels too.
    EXPECT_EQ(names, (std::vector<std::string>{"AN1", "Speed", "Oil", "Hid"}));

    ASSERT_EQ(info->channels.size(), channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        const auto* channel = dynamic_cast<const Channel*>(channels[i].get());
        // Also catches a weak pointer that had already expired, since casting null gives null.
        ASSERT_NE(channel, nullptr);
        SCOPED_TRACE(zarn::toUtf8(channel->name()));
        const zarn::units::UnitID expected = channel->effectiveUnits();
        const zarn::units::UnitID& units = info->channels[i]->sourceUnits;
        EXPECT_EQ(units.prefix, expected.prefix);
        EXPECT_EQ(units.mainPart, expected.mainPart);
        EXPECT_EQ(units.suffix, expected.suffix);
    }
    // The loop only compares the table with the model, so both could be wrong alike. These
    // literals pin the real values: index 1 is "Speed" and 2 is "Oil", after "AN1" at 0.
    EXPECT_EQ(info->channels[1]->sourceUnits.toString(), String(u"speed:mph"));
    EXPECT_EQ(info->channels[2]->sourceUnits.toString(), String(u"temperature:C"));
}

TEST_F(SetupMathInfoTest, TheTableIsMadeOnceAndEveryCallAddsAReference)
{
    const std::shared_ptr<SetupModel> model = open([](FileBuilder& f) { f.output("Speed"); });
    ASSERT_TRUE(model);
    // Held by pointer so that the provider can be destroyed before the test ends.
    auto provider = std::make_unique<SetupMathInfo>(model);
    qmr::MathInfoRef first;
    qmr::MathInfoRef second;
    // The call returns the very reference it was given, not a new one.
    EXPECT_EQ(&provider->getMathInfo(first), &first);
    ASSERT_TRUE(first);
    // The provider's own reference and the caller's.
    EXPECT_EQ(first->referenceCount(), 2);
    provider->getMathInfo(second);
    EXPECT_EQ(first.get(), second.get());
    // One reference each for the provider, first and second.
    EXPECT_EQ(second->referenceCount(), 3);

    // A channel added later is not in the snapshot.
    model->rootItem()->insertItem(TID_OUTPUT, -1)->setUtf8(VID_NAME, "Later");
    model->flushNodeNotifications();
    model->channelModel().refresh();
    // Shows that the model now lists both channels, so the single channel found below means the
    // table was kept, not that the model was out of date.
    ASSERT_EQ(model->channelsOfType(kEveryChannel).size(), 2u);
    qmr::MathInfoRef third;
    provider->getMathInfo(third);
    EXPECT_EQ(third.get(), first.get());
    EXPECT_EQ(third->channels.size(), 1u);

    std::vector<qmr::LogFile*> files;
    provider->collectLogFiles(files);
    EXPECT_TRUE(files.empty());
    // Editors hold the provider through its guard; the table outlives it.
    zarn::GuardedPtr<zarn::GuardedObject> guard(&provider->guardedObject());
    EXPECT_TRUE(guard.isValid());
    provider.reset();
    EXPECT_FALSE(guard.isValid());
    // The third reference had raised the count to 4; destroying the provider drops its own,
    // leaving first, second and third.
    EXPECT_EQ(first->referenceCount(), 3);
}
