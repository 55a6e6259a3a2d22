// The repair of a text channel named after another channel with "_string"
// after it: each fix is one undo step under its own name, and the renames
// and removals are reported to the setup check.

#include "ChannelDocument.h"

#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>

#include <opalite5/Identifiers.h>

#include <functional>
#include <string>
#include <vector>

using zarn::String;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

void sources(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.append(f.setupItem, TID_SOURCE, "AN2");
}

class StringChannelRepairTest : public ChannelDocumentTest {
protected:
    std::string lastReport() const
    {
        SetupCheckModel& checks = model->setupCheckModel();
        return checks.rowCount() > 0 ? zarn::toUtf8(checks.item(checks.rowCount() - 1)->text()) : std::string();
    }
    void repair(const char16_t* name)
    {
        SetupChannel* channel = setupChannel(name);
        ASSERT_TRUE(channel);
        channels->repairStringChannel(zarn::GuardedPtr<Channel>(channel));
    }
};

// The unified model has already given the text channel a raw twin of the
// name ":Value" would give, so the colliding channel keeps its name and the
// pair is made by the cross-references alone. (Its rename to ":Value", when
// the name is free, is the setup layer's repair at load, tested there.)
TEST_F(StringChannelRepairTest, TheRawChannelOfATextChannelIsPairedWithIt)
{
    open([](FileBuilder& f) {
        sources(f);
        f.textChannel("Gear_string", "AN1");
        f.identityChannel("Gear", "AN1");
    });
    ASSERT_TRUE(setupChannel(u"Gear:Value"));
    repair(u"Gear_string");
    EXPECT_EQ(lastStep(), "fixup raw channel");
    EXPECT_EQ(history.position(), 1);
    SetupChannel* text = setupChannel(u"Gear_string");
    SetupChannel* raw = setupChannel(u"Gear");
    ASSERT_TRUE(text && raw);
    EXPECT_EQ(text->crossReference(ChannelRid::RawOutput), raw->item());
    EXPECT_EQ(raw->crossReference(ChannelRid::SensorOutput), text->item());
    history.undo();
    EXPECT_FALSE(setupChannel(u"Gear")->crossReference(ChannelRid::SensorOutput));
}

TEST_F(StringChannelRepairTest, EachOtherFixIsANamedStepAndReported)
{
    struct Case {
        const char* what;
        std::function<void(FileBuilder&)> build;
        const char16_t* repaired;
        const char* step;
        const char* report;
        std::vector<const char16_t*> present;
        std::vector<const char16_t*> absent;
    };
    const std::vector<Case> cases{
        {"a text channel makes room, the first free number after \" Text\"",
         [](FileBuilder& f) {
             f.textChannel("Oil_string", "AN1");
             f.identityChannel("Oil", nullptr);
             f.output("Oil Text");
         },
         u"Oil_string", "Rename string channel", "Renamed string channel 'Oil_string' to 'Oil Text.1'",
         {u"Oil_string", u"Oil Text", u"Oil Text.1"}, {u"Oil"}},
        {"an unused invalid channel goes",
         [](FileBuilder& f) {
             f.identityChannel("Gear_string", "AN1");
             f.identityChannel("Gear", "AN2");
         },
         u"Gear_string", "Remove invalid string channel", "Removed unused invalid string channel 'Gear_string'", {u"Gear"},
         {u"Gear_string"}},
        {"a used invalid channel makes room",
         [](FileBuilder& f) {
             f.identityChannel("Gear_string", "AN1");
             f.identityChannel("Gear", "AN2");
             f.output("Shown");
             f.link("Shown", 1, "Gear_string");
         },
         u"Gear_string", "Rename invalid string channel", "Renamed invalid string channel 'Gear_string' to 'Gear Text'",
         {u"Gear_string", u"Gear Text"}, {u"Gear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open([&](FileBuilder& f) {
            sources(f);
            c.build(f);
        });
        repair(c.repaired);
        EXPECT_EQ(history.position(), 1);
        EXPECT_EQ(lastStep(), c.step);
        EXPECT_EQ(lastReport(), c.report);
        for (const char16_t* name : c.present)
            EXPECT_TRUE(setupChannel(name)) << zarn::toUtf8(std::u16string_view(name));
        for (const char16_t* name : c.absent)
            EXPECT_FALSE(setupChannel(name)) << zarn::toUtf8(std::u16string_view(name));
        // One step takes it all back.
        history.undo();
        for (const char16_t* name : c.absent)
            EXPECT_TRUE(setupChannel(name)) << zarn::toUtf8(std::u16string_view(name));
        TearDown();
        SetUp();
    }
}

TEST_F(StringChannelRepairTest, AChannelWithoutTheMarkerOrACollisionIsLeftAlone)
{
    open([](FileBuilder& f) {
        sources(f);
        f.textChannel("Gear", "AN1");
        f.textChannel("Oil_string", "AN1");
    });
    const uint64_t revision = model->proxy().revision();
    repair(u"Gear");
    repair(u"Oil_string");
    channels->repairStringChannel({});
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(model->proxy().revision(), revision);
}

} // namespace
