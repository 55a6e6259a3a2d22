// Reducing a copy of a setup to a screen package: the page asked for and
// page 0, and only the channels, sensors and bitmaps they need.

#include "SetupTestDocument.h"

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupParts.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"

#include <gtest/gtest.h>

#include <map>

using namespace setuptest;
using zarn::RCPtr;
using zarn::String;

namespace {

// Writes a setup whose items refer to each other, reduces its model to one page and checks what is
// left. The references decide what stays: from a gauge to outputs and bitmaps, and from an output
// to further outputs and sensors. Channel kinds come from the test's own classes: the factory
// makes a channel model, which pairs each item with its kind flags. The factory is installed
// before the model is created and taken out after it is gone.
class PackageChannel : public setupparts::Channel {
public:
    PackageChannel(RCPtr<SetupItem> item, uint32_t flags) : item_(std::move(item)), flags_(flags) {}
    RCPtr<SetupItem> item() const override { return item_; }
    uint32_t kindFlags() const override { return flags_; }

private:
    RCPtr<SetupItem> item_;
    uint32_t flags_;
};

// Outputs named "Predef" are predefined; every other output is a maths channel.
class PackageChannels : public setupparts::UnifiedChannelModel {
public:
    explicit PackageChannels(SetupModel& model) : model_(model) {}
    // Gives out a weak pointer, which stays usable only because the map in this object owns the
    // channel. The item must not be null, as make() reads its name.
    std::weak_ptr<setupparts::Channel> channelForItem(const RCPtr<SetupItem>& item) const override
    {
        return make(item);
    }
    std::vector<std::weak_ptr<setupparts::Channel>> channelsOfType(uint32_t type) const override
    {
        std::vector<std::weak_ptr<setupparts::Channel>> list;
        const RCPtr<SetupItem> display = model_.rootItem();
        // For a type other than 10, or without a root item, the condition is false from the start
        // and the list comes back empty. For 10, outputs with flags 0 are listed, so "Predef" with
        // 0x100 is left out.
        for (int i = 0; type == 10 && display && i < display->itemCount(TID_OUTPUT); ++i)
            if (const std::shared_ptr<setupparts::Channel> channel = make(display->item(TID_OUTPUT, i));
                channel->kindFlags() == 0)
                list.push_back(channel);
        return list;
    }

private:
    // Makes a channel at the first request for an item and hands out the same one afterwards. Its
    // flags are settled then, from the name the item has at that moment.
    std::shared_ptr<setupparts::Channel> make(const RCPtr<SetupItem>& item) const
    {
        std::string name;
        item->getUtf8(VID_NAME, name);
        // A reference into the map: a new item gets an empty slot, which the next lines fill in
        // place.
        auto& slot = made_[item.get()];
        if (!slot)
            slot = std::make_shared<PackageChannel>(item, name == "Predef" ? 0x100u : 0u);
        return slot;
    }
    SetupModel& model_;
    // Mutable because const lookups fill it. The key is a bare address, but each channel holds its
    // item, so the address can't pass to another item while the entry exists.
    mutable std::map<const SetupItem*, std::shared_ptr<setupparts::Channel>> made_;
};

class PackagePartsFactory : public setupparts::SetupPartsFactory {
public:
    // Each call gives a new channel model with its own map; channels taken from one end with it.
    std::unique_ptr<setupparts::UnifiedChannelModel> makeChannelModel(SetupModel& model) override
    {
        return std::make_unique<PackageChannels>(model);
    }
};

OP5_ITEM named(OP5_ITEM parent, uint16_t tid, const char* name)
{
    OP5_ITEM item = append(parent, tid);
    EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
    return item;
}

// The number goes under VID_IDNUM and is separate from the position, so page 5 is the second page
// item here.
OP5_ITEM page(OP5_ITEM setup, uint16_t id)
{
    OP5_ITEM item = append(setup, TID_SCREEN_PAGES);
    EXPECT_EQ(OP5_setValue(item, VID_IDNUM, &id, sizeof id), 0u);
    return item;
}

// Pages 0, 5, 7 and the font page; a gauge on page 5 shows "Shown", which
// uses "Helper", which uses "Shown" again; "Unused" uses the sensor "S1";
// "Predef" is used by nothing; a gauge on page 7 shows "Other".
String writePackageFile(const zarn::test::TempDir& dir)
{
    Opalite5::LegacySession session;
    OP5_ITEM setup = appendCurrentSetup(session.root());
    // Appended first, so the tests find page 0 at index 0.
    OP5_ITEM first = page(setup, 0);
    OP5_ITEM logger = named(first, TID_GAUGE, "LOGGER");
    // Gives the gauge some data, so that the test can see the reduction take it away.
    EXPECT_EQ(Opalite5::insertData(logger, 3, "log"), 0u);
    OP5_ITEM five = page(setup, 5);
    OP5_ITEM seven = page(setup, 7);
    page(setup, 0x7FFF);
    append(setup, TID_FONT_TABLE);
    append(setup, TID_FONT_TABLE);
    // Keeps the handles by name, because the references are made only after all their targets
    // exist.
    std::map<std::string, OP5_ITEM> out;
    for (const char* name : {"Shown", "Helper", "Unused", "Predef", "Other"})
        out[name] = named(setup, TID_OUTPUT, name);
    // "S1" is used only by the output "Unused" and "S2" by nothing, so neither may survive: a
    // sensor stays only for an output that stays.
    OP5_ITEM sensor = named(setup, TID_SCALAR, "S1");
    named(setup, TID_SCALAR, "S2");
    OP5_ITEM picture = named(setup, TID_BITMAP, "used.png");
    named(setup, TID_BITMAP, "spare.png");
    OP5_ITEM gauge = named(five, TID_GAUGE, "g");
    EXPECT_TRUE(OP5_createReference(gauge, 66, VID_NAME, out["Shown"]));
    EXPECT_TRUE(OP5_createReference(gauge, 70, VID_NAME, picture));
    EXPECT_TRUE(OP5_createReference(named(seven, TID_GAUGE, "h"), 66, VID_NAME, out["Other"]));
    // These two references form a cycle, Shown to Helper and back. Following references without
    // remembering the outputs already visited would not end here.
    EXPECT_TRUE(OP5_createReference(out["Shown"], 1, VID_NAME, out["Helper"]));
    EXPECT_TRUE(OP5_createReference(out["Helper"], 2, VID_NAME, out["Shown"]));
    EXPECT_TRUE(OP5_createReference(out["Unused"], 1, VID_NAME, sensor));
    const String path = dir.at("package.vx24.zvs");
    EXPECT_EQ(session.saveToFile(path), 0u);
    return path;
}

// Lists the names in store order, so comparing with a fixed list checks the order of the remaining
// items as well as their presence.
std::vector<std::string> names(const SetupItem& parent, uint16_t tid)
{
    std::vector<std::string> list;
    for (int i = 0; i < parent.itemCount(tid); ++i)
        list.push_back(utf8(*parent.item(tid, i), VID_NAME));
    return list;
}

class ScreenPackageTest : public zarn::test::TempDirTest {
protected:
    ScreenPackageTest() : TempDirTest("screen-package") {}
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        model = SetupModel::create(writePackageFile(*this));
    }
    void TearDown() override
    {
        // The model goes first, while the factory is still installed. The factory is a member of
        // this fixture, so the installed pointer has to be cleared before the fixture is
        // destroyed.
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    PackagePartsFactory factory;
    std::shared_ptr<SetupModel> model;
};

} // namespace

TEST_F(ScreenPackageTest, KeepsThePageAndOnlyWhatItUses)
{
    // Switched on beforehand, so that the check below shows the reduction switching it off.
    model->setupCheckModel().setEnabled(true);
    model->reduceToScreenPackage(5);
    const RCPtr<SetupItem> setup = model->rootItem();
    ASSERT_TRUE(setup);
    // The root item itself takes on the type of a screen page, yet still holds the pages, outputs
    // and other items as its children.
    EXPECT_EQ(setup->tid(), TID_SCREEN_PAGES);
    EXPECT_EQ(model->setupKind(), 1);
    EXPECT_FALSE(model->setupCheckModel().isEnabled());

    std::vector<uint16_t> pages;
    for (int i = 0; i < setup->itemCount(TID_SCREEN_PAGES); ++i) {
        uint16_t id = 0;
        setup->item(TID_SCREEN_PAGES, i)->getValueTP(VID_IDNUM, &id);
        pages.push_back(id);
    }
    // Page 7 goes because it wasn't asked for, and so does the font page 0x7FFF; page 0 stays
    // without being asked for.
    EXPECT_EQ(pages, (std::vector<uint16_t>{0, 5}));
    EXPECT_EQ(setup->itemCount(TID_FONT_TABLE), 0);
    const RCPtr<SetupItem> logger = setup->item(TID_SCREEN_PAGES, 0)->item(TID_GAUGE, 0);
    // The gauge itself stays on page 0; only its data goes, together with the stored size, so that
    // no size is left without data.
    EXPECT_FALSE(logger->hasValue(VID_DATA));
    EXPECT_FALSE(logger->hasValue(VID_DATA_SIZE));

    // The reference cycle keeps both and ends; the predefined channel stays.
    EXPECT_EQ(names(*setup, TID_OUTPUT), (std::vector<std::string>{"Shown", "Helper", "Predef"}));
    EXPECT_EQ(names(*setup, TID_SCALAR), std::vector<std::string>{});
    // "used.png" stays through the gauge on page 5, which refers to it directly.
    EXPECT_EQ(names(*setup, TID_BITMAP), std::vector<std::string>{"used.png"});
}

TEST_F(ScreenPackageTest, APackageOpensAsKindOne)
{
    model->reduceToScreenPackage(5);
    const String path = at("page5.vx24.zvs");
    ASSERT_TRUE(model->saveAs(path));
    // Lets go of the reduced model first, so the checks below see what the file holds.
    model.reset();
    model = SetupModel::create(path);
    EXPECT_EQ(model->setupKind(), 1);
    EXPECT_EQ(names(*model->rootItem(), TID_OUTPUT), (std::vector<std::string>{"Shown", "Helper", "Predef"}));
}

TEST_F(ScreenPackageTest, TheFontPageStaysWhenItIsThePageAsked)
{
    // The same page is dropped when page 5 is asked for; here the request itself keeps it, next to
    // page 0.
    model->reduceToScreenPackage(0x7FFF);
    const RCPtr<SetupItem> setup = model->rootItem();
    EXPECT_EQ(setup->itemCount(TID_SCREEN_PAGES), 2);
    // Nothing on page 0 or the font page shows a channel.
    EXPECT_EQ(names(*setup, TID_OUTPUT), std::vector<std::string>{"Predef"});
}
