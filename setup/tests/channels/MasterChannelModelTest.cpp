// The document's channel list: repairs of older documents at load, removal
// announced before a channel dies, and rows that follow the store's order.

#include "SetupFileBuilder.h"

#include <setup/channels/MasterChannelModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using zarn::String;

namespace {

using setuptest::FileBuilder;

class MasterChannelModelTest : public zarn::test::TempDirTest {
protected:
    MasterChannelModelTest() : TempDirTest("master-channels") {}

    void open(const std::function<void(FileBuilder&)>& build)
    {
        {
            FileBuilder f;
            f.append(f.setupItem, TID_SOURCE, "AN1");
            f.append(f.setupItem, TID_SOURCE, "AN2");
            build(f);
            ASSERT_EQ(f.session.saveToFile(at("master.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("master.vx24.zvs"));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
        channels = dynamic_cast<MasterChannelModel*>(&model->channelModel());
        ASSERT_TRUE(channels);
    }
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < channels->size(); ++i)
            out.push_back(zarn::toUtf8(channels->at(i)->name()));
        return out;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        SetupCheckModel& checks = model->setupCheckModel();
        for (int i = 0; i < checks.rowCount(); ++i)
            out.push_back(zarn::toUtf8(checks.item(i)->text()));
        return out;
    }
    SetupChannel* find(const char16_t* name) const { return channels->findByName(String(name)); }

    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    MasterChannelModel* channels = nullptr;
};

void textChannel(FileBuilder& f, const char* name, const char* source)
{
    const std::string sensor = std::string(name) + " text";
    f.append(f.setupItem, TID_BIT_STRING, sensor.c_str());
    f.output(name);
    f.set(name, VID_OUTPUT_TYPE, uint16_t{2});
    f.link(name, 65, sensor.c_str());
    if (source)
        f.link(name, 1, source);
}

void identityChannel(FileBuilder& f, const char* name, const char* source)
{
    const std::string sensor = std::string(name) + " x1";
    f.append(f.setupItem, TID_SCALAR, sensor.c_str());
    f.set(sensor.c_str(), VID_MULTIPLIER, 1.0);
    f.set(sensor.c_str(), VID_OFFSET, 0.0);
    f.output(name);
    f.link(name, 65, sensor.c_str());
    if (source)
        f.link(name, 1, source);
}

TEST_F(MasterChannelModelTest, AnOldTextChannelAndItsNumericTwinBecomeAPair)
{
    open([](FileBuilder& f) {
        textChannel(f, "Gear_raw", "AN1");
        identityChannel(f, "Gear", "AN1");
    });
    SetupChannel* text = find(u"Gear");
    SetupChannel* raw = find(u"Gear:Value");
    ASSERT_TRUE(text);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(text->hasTextSensor());
    EXPECT_EQ(text->crossReference(ChannelRid::RawOutput), raw->item());
    EXPECT_EQ(raw->crossReference(ChannelRid::SensorOutput), text->item());
    EXPECT_FALSE(find(u"Gear_raw"));
}

TEST_F(MasterChannelModelTest, AnUnusedInvalidStringChannelIsRemoved)
{
    open([](FileBuilder& f) {
        identityChannel(f, "Gear_raw", "AN1");
        identityChannel(f, "Gear", "AN2");
    });
    EXPECT_FALSE(find(u"Gear_raw"));
    EXPECT_TRUE(find(u"Gear"));
    EXPECT_EQ(messages().back(), "Removed unused invalid string channel 'Gear_raw'");
}

TEST_F(MasterChannelModelTest, AnotherChannelOfTheBaseNameMakesRoomForTheTextChannel)
{
    open([](FileBuilder& f) {
        textChannel(f, "Oil_raw.1", "AN1");
        identityChannel(f, "Oil", nullptr);
        f.output("Oil Text");
    });
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "Oil", "Oil Text.1", "Oil Text"}));
    EXPECT_TRUE(find(u"Oil")->hasTextSensor());
    EXPECT_EQ(messages().back(), "Renamed string channel 'Oil_raw.1' to 'Oil Text.1'");
}

TEST_F(MasterChannelModelTest, StringChannelNamesLoseTheirRawSuffixWhenTheBaseIsFree)
{
    open([](FileBuilder& f) {
        f.output("Speed_raw.2");
        f.output("Rpm_raw_3");
        f.output("Fuel_raw.x");
    });
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "Speed", "Rpm", "Fuel_raw.x"}));
}

TEST_F(MasterChannelModelTest, AnOnChangeChannelAndItsRevertChannelAreLinked)
{
    open([](FileBuilder& f) {
        f.append(f.setupItem, TID_ON_CHANGE, "oc");
        f.output("Flag");
        f.link("Flag", 65, "oc");
        f.output("Flag_OnChangeRevert");
    });
    SetupChannel* flag = find(u"Flag");
    SetupChannel* revert = find(u"Flag_OnChangeRevert");
    ASSERT_TRUE(flag && revert);
    EXPECT_EQ(revert->crossReference(ChannelRid::SensorOutput), flag->item());
    EXPECT_EQ(flag->crossReference(ChannelRid::RevertOutput), revert->item());
}

TEST_F(MasterChannelModelTest, RemovalIsAnnouncedBeforeTheChannelDiesAndRowsFollowTheStore)
{
    open([](FileBuilder& f) {
        for (const char* name : {"A", "B", "C"})
            f.output(name);
    });
    int resets = 0;
    channels->reset.connect([&] { ++resets; });
    EXPECT_EQ(channels->rowCount(), 5);
    EXPECT_EQ(channels->columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(channels->text(zarn::ModelIndex(3, 0), zarn::kDisplayRole), String(u"B"));
    EXPECT_EQ(channels->text(zarn::ModelIndex(7, 0), zarn::kDisplayRole), String());
    SetupChannel* b = find(u"B");
    zarn::GuardedPtr<SetupChannel> held(b);
    bool announced = false;
    b->removed.connect([&](Channel& channel) { announced = &channel == held.get(); });
    {
        SetupUndoScope scope(*model, String(u"Remove"));
        b->item()->remove();
    }
    EXPECT_TRUE(announced);
    EXPECT_FALSE(held);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "A", "C"}));
    // Undo brings the item back at its place.
    history.undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "A", "B", "C"}));
    {
        SetupUndoScope scope(*model, String(u"Move"));
        ASSERT_TRUE(find(u"C")->item()->moveTo(0));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "C", "A", "B"}));
}

} // namespace
