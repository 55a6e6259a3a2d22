// The document's members over well-known places of its store: setup name and
// version, the font page, the monitor list, CAN ports and the clearing of
// their channels, names, file extensions and unit labels.

#include "SetupTestDocument.h"

#include <opalite/ErrorMessage.h>
#include <setup/document/SetupParts.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/units/UnitSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace setuptest;
using zarn::RCPtr;
using zarn::String;

namespace {

// Pages are the display item's page items by number; the font page can be
// hidden from it, as from a screen that does not list it.
class StoreScreen : public setupparts::Screen {
public:
    StoreScreen(SetupModel& model, bool listsFontPage) : model_(model), listsFontPage_(listsFontPage) {}

    // Returns null without a display item, for a number no page holds, and for 0x7FFF when the
    // font page is hidden. The last case makes the document look for the font page by another way
    // than the screen.
    RCPtr<SetupItem> pageItem(uint16_t id) const override
    {
        const RCPtr<SetupItem> display = model_.rootItem();
        if (!display || (id == 0x7FFF && !listsFontPage_))
            return nullptr;
        return display->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, id);
    }
    String pageName(uint16_t id) const override
    {
        // The shown number is one above the stored one: page 0 reads "Page 1" and page 0x7FFF
        // (32767) reads "Page 32768". A page that is not there has an empty name.
        return pageItem(id) ? String(u"Page ") + String(zarn::fromUtf8(std::to_string(id + 1).c_str())) : String();
    }
    RCPtr<SetupItem> createPage(uint16_t id) override
    {
        // No undo scope is opened here. The insertion belongs to whatever step the caller has
        // open, which is how ensureFontPage can come out as one entry.
        const RCPtr<SetupItem> page = model_.rootItem()->insertItem(TID_SCREEN_PAGES, -1);
        page->insertValueT<uint16_t>(VID_IDNUM, id);
        return page;
    }

private:
    SetupModel& model_;
    bool listsFontPage_;
};

// Declared ahead because the two classes refer to each other: a channel keeps a reference to its
// owner, and the owner holds the channels. FakeChannel::remove is defined after both for the same
// reason.
class FakeChannels;

class FakeChannel : public setupparts::Channel {
public:
    FakeChannel(FakeChannels& owner, RCPtr<SetupItem> item, uint32_t flags, int port)
        : owner_(owner), item_(std::move(item)), flags_(flags), port_(port)
    {
    }
    RCPtr<SetupItem> item() const override { return item_; }
    uint32_t kindFlags() const override { return flags_; }
    int canPort() const override { return port_; }
    void remove() override;

    // Removed with this one, as a CAN input goes with its last user.
    std::weak_ptr<FakeChannel> takesAlong;
    // Makes remove throw before it touches the item or the owner's list, so a test can break a
    // clear halfway through.
    bool failsToRemove = false;

private:
    FakeChannels& owner_;
    RCPtr<SetupItem> item_;
    uint32_t flags_;
    int port_;
};

// Owns the channels through shared pointers and hands out weak ones. A caller that walks a list
// from here must expect that removing one channel takes others away before their turn.
class FakeChannels : public setupparts::UnifiedChannelModel {
public:
    explicit FakeChannels(SetupModel& model) : model_(model) {}

    // One shared bit is enough for a match: a channel with 0x10000 | 0x100 is returned for
    // 0x10000. Leaving out the fixed ones is therefore up to the document. The list is a snapshot
    // and does not shrink when channels are removed.
    std::vector<std::weak_ptr<setupparts::Channel>> channelsOfType(uint32_t type) const override
    {
        std::vector<std::weak_ptr<setupparts::Channel>> out;
        for (const auto& channel : channels)
            if ((channel->kindFlags() & type) != 0)
                out.push_back(channel);
        return out;
    }
    // Compares item pointers, not names, so two outputs of the same name stay apart. An item
    // without a channel gives an empty weak pointer.
    std::weak_ptr<setupparts::Channel> channelForItem(const RCPtr<SetupItem>& item) const override
    {
        for (const auto& channel : channels)
            if (channel->item().get() == item.get())
                return channel;
        return {};
    }
    // The type and the second number are ignored. The channel gets flags 0, which match no type
    // query, and port -1, so it belongs to no CAN port.
    std::weak_ptr<setupparts::Channel> addChannel(int, uint16_t, const String& name) override
    {
        return make(u8(name), 0, -1);
    }
    void clear() override { channels.clear(); }

    // A channel that was there before the test's edits.
    std::shared_ptr<FakeChannel> add(const std::string& name, uint32_t flags, int port)
    {
        // Keeps the insertion out of the history. Tests add their channels after the handler is
        // attached and still expect entry 0 to be the document's own step.
        SetupUndoSuspension quiet(model_);
        return make(name, flags, port);
    }
    // Adds both halves, the output in the display item and the channel that points at it. Whether
    // the insertion is recorded depends on the caller: add suspends undo, addChannel does not.
    std::shared_ptr<FakeChannel> make(const std::string& name, uint32_t flags, int port)
    {
        const RCPtr<SetupItem> item = model_.rootItem()->insertItem(TID_OUTPUT, -1);
        item->setUtf8(VID_NAME, name.c_str());
        channels.push_back(std::make_shared<FakeChannel>(*this, item, flags, port));
        return channels.back();
    }
    // Drops the owner's pointer, which may be the last one. The channel can be destroyed inside
    // this call, even while its own remove is still running.
    void forget(const FakeChannel* channel)
    {
        std::erase_if(channels, [&](const auto& c) { return c.get() == channel; });
    }

    std::vector<std::shared_ptr<FakeChannel>> channels;

private:
    SetupModel& model_;
};

void FakeChannel::remove()
{
    if (failsToRemove)
        throw zarn::Exception(String(u"refused"));
    // The item leaves the store first, while item_ can still be reached; after forget no member
    // may be used.
    item_->remove();
    // Copied to the stack because forget may destroy this object and its takesAlong with it.
    // Reading the member afterwards would be a read of freed memory.
    const std::weak_ptr<FakeChannel> other = takesAlong;
    owner_.forget(this); // this channel is gone from here on
    // Empty when nothing was linked or the linked channel no longer exists. Otherwise that channel
    // goes through the same steps and takes itself off the owner's list.
    if (const auto along = other.lock())
        along->remove();
}

class Factory : public setupparts::SetupPartsFactory {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& model) override
    {
        return std::make_unique<StoreScreen>(model, listsFontPage);
    }
    std::unique_ptr<setupparts::UnifiedChannelModel> makeChannelModel(SetupModel& model) override
    {
        // The raw pointer is noted before ownership passes to the document. It stays valid as long
        // as that document does, and the next open replaces it, so tests use it after open and do
        // not carry it over to another one.
        auto made = std::make_unique<FakeChannels>(model);
        channels = made.get();
        return made;
    }
    // Read at the moment a screen is made. A test has to set it before open; a later change does
    // not reach the existing screen.
    bool listsFontPage = true;
    FakeChannels* channels = nullptr;
};

// Describes what differs between the test files. Tests name just the fields they change, in
// declaration order as designated initialisers require, and leave the rest at these defaults.
struct PageSpec {
    bool page0 = true;
    const char* setupName = "Endurance";
    // Wider than the 32-bit values that are stored, so that -1 can mean "none stored" without
    // taking a number away from the unsigned minor version.
    int64_t major = 3;   // -1: none stored
    int64_t minor = -1;  // -1: none stored
    bool fontPage = false;
};

// Display item (23) with pages, two CAN ports (143), outputs; the store root
// holds external equipment of kinds 2, 6 and 9 (in that order) with one
// source each, and a second kind-2 item.
String writeMembersFile(const zarn::test::TempDir& dir, const PageSpec& spec)
{
    Opalite5::LegacySession session;
    OP5_ITEM root = session.root();
    OP5_ITEM setup = append(root, kSetupTid);
    // Both values are written so that the file opens unchanged. Without a compatibility version
    // the document would be upgraded on opening and start out modified, with a rename demanded.
    const uint16_t displayType = 1;
    const uint32_t compatibility = 1;
    EXPECT_EQ(OP5_setValue(setup, 8017, &displayType, sizeof displayType), 0u);
    EXPECT_EQ(OP5_setValue(setup, 10057, &compatibility, sizeof compatibility), 0u);
    if (spec.page0) {
        OP5_ITEM page = append(setup, TID_SCREEN_PAGES);
        const uint16_t id = 0;
        EXPECT_EQ(OP5_setValue(page, VID_IDNUM, &id, sizeof id), 0u);
        EXPECT_EQ(OP5_setUtf8(page, VID_SETUP_NAME, spec.setupName), 0u);
        if (spec.major >= 0) {
            const auto major = static_cast<int32_t>(spec.major);
            EXPECT_EQ(OP5_setValue(page, VID_SETUP_VER_MAJOR, &major, sizeof major), 0u);
        }
        if (spec.minor >= 0) {
            const auto minor = static_cast<uint32_t>(spec.minor);
            EXPECT_EQ(OP5_setValue(page, VID_SETUP_VER_MINOR, &minor, sizeof minor), 0u);
        }
    }
    if (spec.fontPage) {
        OP5_ITEM page = append(setup, TID_SCREEN_PAGES);
        const uint16_t id = 0x7FFF;
        EXPECT_EQ(OP5_setValue(page, VID_IDNUM, &id, sizeof id), 0u);
        OP5_ITEM font = append(page, TID_GAUGE);
        EXPECT_EQ(OP5_setUtf8(font, VID_FONT, "Sans"), 0u);
        // The array includes its closing zero: ten characters and one more make the 11 bytes that
        // the font tests expect. The zero also lets them read the data back as a C string.
        const char bytes[] = "font bytes";
        EXPECT_EQ(Opalite5::insertData(font, sizeof bytes, bytes), 0u);
        // The two groups are the font's variants 0 and 1. The first stores no face index and must
        // read as 0, the second stores 2.
        append(font, TID_GROUP);
        OP5_ITEM bold = append(font, TID_GROUP);
        const int32_t face = 2;
        EXPECT_EQ(OP5_setValue(bold, VID_FONT_FREETYPE_FACE_INDEX, &face, sizeof face), 0u);
    }
    // The first connection stores no mode and so reads as CAN receive on port 0. The second holds
    // VID_OBDII_PID and reads as OBDII on port 1.
    append(setup, TID_CONNECTION);
    OP5_ITEM obd = append(setup, TID_CONNECTION);
    const uint8_t on = 1;
    EXPECT_EQ(OP5_setValue(obd, VID_OBDII_PID, &on, sizeof on), 0u);
    // The order matters: the tests expect the event manager's output to be the display item's
    // output 0, with Oil after it.
    EXPECT_EQ(OP5_setUtf8(append(setup, TID_OUTPUT), VID_NAME, "EVENT MGR"), 0u);
    EXPECT_EQ(OP5_setUtf8(append(setup, TID_OUTPUT), VID_NAME, "Oil"), 0u);
    // The second EQUIP_QL97 item is appended last on purpose. Port numbering goes by kind first,
    // so it must still become port 1, ahead of the EMS and external items written before it.
    for (const uint16_t kind : {EQUIP_QL97, EQUIP_EMS, EQUIP_EXTERNAL, EQUIP_QL97}) {
        OP5_ITEM equipment = append(root, kind);
        EXPECT_EQ(OP5_setUtf8(append(equipment, TID_SOURCE), VID_NAME, "source"), 0u);
        // A second output called Oil, outside the display item. It gives the lookups by name two
        // candidates, so the tests can tell which of them wins.
        if (kind == EQUIP_EMS) {
            EXPECT_EQ(OP5_setUtf8(append(equipment, TID_OUTPUT), VID_NAME, "Oil"), 0u);
        }
    }
    const String path = dir.at("members.vx24.zvs");
    EXPECT_EQ(session.saveToFile(path), 0u);
    return path;
}

class SetupMembersTest : public zarn::test::TempDirTest {
protected:
    SetupMembersTest() : TempDirTest("setup-members") {}

    // Installed before a test opens its document, since the document gets its screen and channel
    // model from the installed factory.
    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override
    {
        // A test may have closed its document already, hence the check. The document is released
        // while the factory is still installed, and the history outlives it as a member declared
        // earlier.
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // Writes a new file and replaces the document of an earlier open. The history is attached
    // after create, so what opening does is not an entry, but it is not emptied between two opens.
    void open(const PageSpec& spec = {})
    {
        model = SetupModel::create(writeMembersFile(*this, spec));
        model->setUndoHandler(&history);
    }
    String entryText(size_t entry) const { return history.entryCommand(entry)->text(); }
    RCPtr<SetupItem> source(uint16_t kind, int index) const
    {
        return model->storeRootItem()->item(kind, index)->item(TID_SOURCE, 0);
    }
    // Two named outputs in one step: in the display item and below the store root.
    std::pair<RCPtr<SetupItem>, RCPtr<SetupItem>> twoOutputs(const char* first, const char* second)
    {
        // The scope ends with the function, which closes the step. A single undo therefore takes
        // back both items with their names, and a single redo brings both again.
        SetupUndoScope scope(*model, String(u"add"));
        const RCPtr<SetupItem> made = model->displayItem()->insertItem(TID_OUTPUT, -1);
        made->setUtf8(VID_NAME, first);
        const RCPtr<SetupItem> other = source(EQUIP_EXTERNAL, 0)->insertItem(TID_OUTPUT, -1);
        other->setUtf8(VID_NAME, second);
        return {made, other};
    }

    Factory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
};

} // namespace

TEST_F(SetupMembersTest, VersionTextFromPageZero)
{
    struct Case {
        PageSpec spec;
        const char* text;
    };
    // The minor value carries a letter in its top byte and a number below: 0x42000010 is 'B' and
    // 0x10, shown as B016. For 0x7FF (2047) the text shows 1023, the largest number ten bits hold.
    // Without a minor the text ends in R000, and without a major it starts with 0.
    const Case cases[] = {
        {{.major = 3}, "3R000"},
        {{.major = 3, .minor = 0x42000010}, "3B016"},
        {{.major = 12, .minor = 0x43000000 | 0x7FF}, "12C1023"},
        {{.major = -1, .minor = 0x41000001}, "0A001"},
        {{.page0 = false}, "Unknown version"},
    };
    for (const Case& c : cases) {
        open(c.spec);
        EXPECT_EQ(model->versionText(), c.text);
    }
}

TEST_F(SetupMembersTest, SetupNameIsOneStepAndOnlyWhenItChanges)
{
    open();
    EXPECT_EQ(model->setupName(), "Endurance");
    // Setting the name it already has must not make an empty step that the user would have to
    // undo.
    model->setSetupName("Endurance");
    EXPECT_EQ(history.entryCount(), 0u);

    model->setSetupName("Sprint");
    EXPECT_EQ(model->setupName(), "Sprint");
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), String(u"Set setup name"));
    history.undo();
    EXPECT_EQ(model->setupName(), "Endurance");
}

TEST_F(SetupMembersTest, WithoutPageZeroNothingIsNamedOrWritten)
{
    open({.page0 = false});
    EXPECT_EQ(model->setupName(), "Undefined");
    // The change count also catches a write that went around the history, which the entry count
    // alone would miss.
    const uint64_t before = model->changeCount();
    model->setSetupName("Sprint");
    // Monitor gauges live on page 0, so without that page there is nowhere to put one. The Oil
    // output itself exists here; the page is what stops the call.
    model->addMonitorChannel(model->findOutputNamed("Oil"));
    EXPECT_EQ(model->changeCount(), before);
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(SetupMembersTest, FontPageFoundThroughTheScreenOrTheDisplayItem)
{
    for (const bool listed : {true, false}) {
        // With false the screen returns null for page 0x7FFF although the store holds it, so the
        // same page has to be found through the display item. Set before open, because the screen
        // copies the flag.
        factory.listsFontPage = listed;
        open({.fontPage = true});
        const RCPtr<SetupItem> page = model->findFontPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(model->fontPageItem().get(), page.get());
        // Comparing pointers shows that the existing page is returned. A second page with the same
        // number would also leave an entry in the history.
        EXPECT_EQ(model->ensureFontPage().get(), page.get());
        EXPECT_EQ(history.entryCount(), 0u);
    }
}

TEST_F(SetupMembersTest, EnsureFontPageMakesPage32767AsOneStep)
{
    open();
    EXPECT_FALSE(model->findFontPage());
    const RCPtr<SetupItem> page = model->ensureFontPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(model->findFontPage().get(), page.get());
    // Two numberings meet here: the page's name counts from 1 and gives 32768, while the step's
    // text shows the stored number 32767.
    EXPECT_EQ(model->pageName(0x7FFF), String(u"Page 32768"));
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), String(u"Create Screen 32767"));
    history.undo();
    EXPECT_FALSE(model->findFontPage());
}

TEST_F(SetupMembersTest, EmbeddedFontData)
{
    open({.fontPage = true});
    // The variant is the index of the font's group. Variant 1 takes its face index 2 from there,
    // while the bytes and their size belong to the font and are shared by both variants.
    const EmbeddedFontData bold = model->embeddedFontData("Sans", 1);
    ASSERT_NE(bold.data, nullptr);
    EXPECT_EQ(bold.size, 11);
    EXPECT_EQ(std::string(static_cast<const char*>(bold.data)), "font bytes");
    EXPECT_EQ(bold.faceIndex, 2);
    EXPECT_EQ(model->embeddedFontData("Sans", 0).faceIndex, 0);
    // An unknown font, a variant one past the last and a negative one. Each must give the empty
    // result, not an entry with data but no matching face.
    for (const auto& [name, variant] : {std::pair{"Serif", 0}, std::pair{"Sans", 2}, std::pair{"Sans", -1}}) {
        const EmbeddedFontData none = model->embeddedFontData(name, variant);
        EXPECT_EQ(none.data, nullptr);
        EXPECT_EQ(none.size, 0);
        EXPECT_EQ(none.faceIndex, 0);
    }
}

TEST_F(SetupMembersTest, AFontSizeFromTheFileNeverExceedsItsBytes)
{
    open({.fontPage = true});
    const RCPtr<SetupItem> font = model->findFontPage()->item(TID_GAUGE, 0);
    // The stored size says 1073741824 bytes while the item holds 11. A reader that believed the
    // file would run far past the end of the data, so the size returned has to be cut to what is
    // there.
    const uint32_t claimed = 1u << 30;
    SetupUndoScope scope(*model, String(u"test"));
    ASSERT_TRUE(font->setValue(VID_DATA_SIZE, &claimed, sizeof claimed));
    EXPECT_EQ(model->embeddedFontData("Sans", 0).size, 11);
}

TEST_F(SetupMembersTest, MonitorListHoldsOneGaugePerName)
{
    open();
    const RCPtr<SetupItem> oil = model->findOutputNamed("Oil");
    ASSERT_TRUE(oil);
    model->addMonitorChannel(oil);
    const RCPtr<SetupItem> page = model->pageItem(0);
    ASSERT_EQ(page->itemCount(TID_GAUGE), 1);
    const RCPtr<SetupItem> gauge = page->item(TID_GAUGE, 0);
    uint16_t kind = 0;
    EXPECT_TRUE(gauge->getValueTP(VID_GAUGE, &kind));
    EXPECT_EQ(kind, 10);
    EXPECT_EQ(utf8(*gauge, VID_NAME), "Oil");
    // oil is the engine-management output, since findOutputNamed prefers it to the display's. The
    // gauge's reference is nevertheless expected to lead to the display item's output of that
    // name.
    EXPECT_EQ(gauge->getReference(66).get(), model->displayItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, "Oil").get());
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), String(u"Add monitor channel"));

    // Another channel of the same name is already watched.
    model->addMonitorChannel(oil);
    model->addMonitorChannel(model->storeRootItem()->item(EQUIP_EMS, 0)->item(TID_OUTPUT, 0));
    EXPECT_EQ(page->itemCount(TID_GAUGE), 1);
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(SetupMembersTest, PortsAndTheirModes)
{
    open();
    EXPECT_TRUE(model->portItem(0));
    EXPECT_FALSE(model->portItem(2));
    EXPECT_FALSE(model->portItem(-1));
    EXPECT_EQ(model->portMode(0), PortCanReceive);
    EXPECT_EQ(model->portMode(1), PortObdii);
    EXPECT_EQ(model->portMode(2), PortNone);

    // The current mode changes nothing, not even the port's channels.
    factory.channels->add("Lambda", 0x10000, 0);
    // Port 0 already receives, so the call must end before the clearing. Lambda would be lost
    // otherwise.
    model->setPortMode(0, PortCanReceive);
    // Port 5 does not exist, and the call is ignored even though 7 is no mode either. The mode is
    // refused on a port that exists, as the next check with mode 3 shows.
    model->setPortMode(5, 7);
    EXPECT_EQ(factory.channels->channels.size(), 1u);
    EXPECT_EQ(history.entryCount(), 0u);

    try {
        model->setPortMode(0, 3);
        FAIL() << "mode 3 was taken";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), String(u"Invalid port mode"));
    }

    // Leaving CAN receive clears the port's receive channels too. The new mode and the removal of
    // Lambda share one entry, and its text counts ports from 1, so port 0 is "Port 1".
    model->setPortMode(0, PortObdii);
    EXPECT_EQ(model->portMode(0), PortObdii);
    EXPECT_TRUE(factory.channels->channels.empty());
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), String(u"Clear CAN Receive on Port 1"));
    history.undo();
    EXPECT_EQ(model->portMode(0), PortCanReceive);
    // Looked up in the store, because undo restores the item and not the fake channel list, which
    // stays empty.
    EXPECT_TRUE(model->findOutputNamed("Lambda"));

    model->setPortMode(1, PortCanReceive);
    EXPECT_EQ(model->portMode(1), PortCanReceive);
    // Still entry 0: the first change was undone, so the new step takes its place in the history.
    EXPECT_EQ(entryText(0), String(u"Clear CAN Receive on Port 2"));
}

TEST_F(SetupMembersTest, ClearCanReceiveKeepsFixedAndOtherPortsAndSkipsChannelsGoneMidway)
{
    open();
    FakeChannels& channels = *factory.channels;
    // The flags decide who goes: 0x10000 on port 0 is cleared, the extra 0x100 protects a fixed
    // channel, and port 1 is left alone. Analogue is on port 0 but has no receive bit.
    const auto first = channels.add("First", 0x10000, 0);
    const auto fixed = channels.add("Fixed", 0x10000 | 0x100, 0);
    const auto other = channels.add("Other port", 0x10000, 1);
    const auto input = channels.add("Input", 0x10000, 0);
    // Removing the first takes the input with it before the input's turn.
    first->takesAlong = input;
    channels.add("Analogue", 0x2, 0);

    model->clearCanReceive(0);
    // Read from the owner's list, not from the pointers above. Those keep the removed channel
    // objects alive, so they would not show what has gone.
    std::vector<std::string> left;
    for (const auto& channel : channels.channels)
        left.push_back(utf8(*channel->item(), VID_NAME));
    EXPECT_EQ(left, (std::vector<std::string>{"Fixed", "Other port", "Analogue"}));
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), String(u"Clear CAN Receive on Port 1"));
    EXPECT_FALSE(model->findOutputNamed("First"));
    EXPECT_FALSE(model->findOutputNamed("Input"));
    history.undo();
    EXPECT_TRUE(model->findOutputNamed("First"));
    EXPECT_TRUE(model->findOutputNamed("Input"));
}

TEST_F(SetupMembersTest, AClearThatFailsLeavesNoHalfStep)
{
    open();
    FakeChannels& channels = *factory.channels;
    // First is removed before Second refuses. The exception must roll that removal back, or the
    // document would be left with half of the clear done.
    channels.add("First", 0x10000, 0);
    channels.add("Second", 0x10000, 0)->failsToRemove = true;
    EXPECT_THROW(model->clearCanReceive(0), zarn::Exception);
    EXPECT_TRUE(model->findOutputNamed("First"));
    // The position counts the steps in effect, so 0 means that nothing of the failed clear is left
    // applied.
    EXPECT_EQ(history.position(), 0);

    // The mode written before the failing clear is taken back with it.
    channels.add("Third", 0x10000, 1)->failsToRemove = true;
    EXPECT_THROW(model->setPortMode(1, PortCanReceive), zarn::Exception);
    EXPECT_EQ(model->portMode(1), PortObdii);
    EXPECT_EQ(history.position(), 0);
}

TEST_F(SetupMembersTest, PortsAreNumberedAcrossExternalEquipment)
{
    open();
    // Kind 2 items come first in the store root's order, then kinds 6 and 9.
    const std::vector<std::pair<uint16_t, int>> order{{EQUIP_QL97, 0}, {EQUIP_QL97, 1}, {EQUIP_EMS, 0}, {EQUIP_EXTERNAL, 0}};
    for (size_t port = 0; port < order.size(); ++port) {
        const auto [kind, index] = order[port];
        const RCPtr<SetupItem> equipment = model->storeRootItem()->item(kind, index);
        EXPECT_EQ(model->externalEquipmentItem(static_cast<int>(port)).get(), equipment.get()) << port;
        EXPECT_EQ(model->canPortOfSource(source(kind, index)), static_cast<int>(port));
    }
    EXPECT_FALSE(model->externalEquipmentItem(4));
    EXPECT_FALSE(model->externalEquipmentItem(-1));
    // An output of the display item, no item at all and the display item itself are not below
    // external equipment. They give -1, which is also what a channel without a port carries.
    EXPECT_EQ(model->canPortOfSource(model->findEventManagerOutput()), -1);
    EXPECT_EQ(model->canPortOfSource(nullptr), -1);
    EXPECT_EQ(model->canPortOfSource(model->displayItem()), -1);
}

TEST_F(SetupMembersTest, ItemsByName)
{
    open();
    const RCPtr<SetupItem> display = model->displayItem();
    const RCPtr<SetupItem> engine = model->storeRootItem()->item(EQUIP_EMS, 0);
    EXPECT_EQ(model->findEventManagerOutput().get(), display->item(TID_OUTPUT, 0).get());
    // The engine-management output wins over the display's of the same name.
    EXPECT_EQ(model->findOutputNamed("Oil").get(), engine->item(TID_OUTPUT, 0).get());
    EXPECT_FALSE(model->findOutputNamed("Fuel"));
    // All four sources have the same name, so this shows which one wins: the first below the first
    // EQUIP_QL97 item.
    EXPECT_EQ(model->findItemNamed(TID_SOURCE, String(u"source")).get(), source(EQUIP_QL97, 0).get());
    EXPECT_TRUE(model->hasOutputNamed(u"EVENT MGR"));
    EXPECT_FALSE(model->hasOutputNamed(u"event mgr"));
}

TEST_F(SetupMembersTest, MenuChannelIsTheOutputThatRefersToTheMenuSensor)
{
    open();
    EXPECT_FALSE(model->menuChannelItem());
    const RCPtr<SetupItem> display = model->displayItem();
    SetupUndoScope scope(*model, String(u"menu"));
    const RCPtr<SetupItem> menu = display->insertItem(TID_MENU_SSR, -1);
    menu->setUtf8(VID_NAME, "Menu");
    // A page refers to it first; only an output's record counts.
    model->pageItem(0)->setReference(3, VID_NAME, menu);
    const auto channel = factory.channels->add("Menu channel", 0, -1);
    // The link from output to sensor is what marks the menu channel; its own name "Menu channel"
    // plays no part. The channel is then reached through that item.
    channel->item()->setReference(65, VID_NAME, menu);
    EXPECT_EQ(model->menuChannelItem().get(), channel->item().get());
    EXPECT_EQ(model->menuChannel().lock(), channel);
}

TEST_F(SetupMembersTest, AutoChannelsAreMarked)
{
    open();
    // The new channel and its VID_AUTO mark must land in the one entry checked below, so that undo
    // cannot leave a channel without its mark.
    const RCPtr<SetupItem> item = model->addAutoChannel(4, u"Boost");
    uint8_t automatic = 0;
    EXPECT_TRUE(item->getValueTP(VID_AUTO, &automatic));
    EXPECT_EQ(automatic, 1);
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), String(u"Add Channel Boost"));
}

TEST_F(SetupMembersTest, UniqueNamesAcrossTheStore)
{
    struct Case {
        std::vector<const char*> names;
        const char* base;
        UniqueNamePattern pattern;
        const char* result;
    };
    // The base is returned when it is free and no numbered name is taken; otherwise the lowest
    // free number goes between prefix and suffix. With Out.1 and Out.3 taken that is 2. "Temp (x)"
    // holds no number and blocks nothing. "Ch  +1" reads as 1 after the prefix "Ch ", so "Ch 1"
    // counts as taken and the result is "Ch 2".
    const Case cases[] = {
        {{}, "Out.1", {"Out.", "", {}}, "Out.1"},
        {{"Speed"}, "Out.1", {"Out.", "", {}}, "Out.1"},
        {{"Out.1", "Out.3"}, "Out.1", {"Out.", "", {}}, "Out.2"},
        {{"Out.1", "Out.2"}, "Out.1", {"Out.", "", {}}, "Out.3"},
        {{"Gear"}, "Gear", {"Gear ", "", {}}, "Gear 1"},
        {{"Gear", "Gear 1", "Gear 2"}, "Gear", {"Gear ", "", {}}, "Gear 3"},
        {{"Temp (2)"}, "Temp", {"Temp (", ")", {}}, "Temp (1)"},
        {{"Temp (x)"}, "Temp", {"Temp (", ")", {}}, "Temp"},
        // A number read as the C library does: blanks, a sign, no overflow.
        {{"Ch  +1", "Ch -1", "Ch 99999999999"}, "Ch 1", {"Ch ", "", {}}, "Ch 2"},
        // Names compare byte for byte: other cases are other names.
        {{"gear 1", "GEAR 2", "gear"}, "Gear", {"Gear ", "", {}}, "Gear"},
        // Every item counts, twins too.
        {{"Out.1", "Out.1"}, "Out.1", {"Out.", "", {}}, "Out.2"},
        {{"Out.2", "Out.2", "Out.2"}, "Out.1", {"Out.", "", {}}, "Out.1"},
        // A numbered name taken makes the base numbered, even when the base is free.
        {{"Name 2"}, "Name", {"Name ", "", {}}, "Name 1"},
        {{"Out.1", "Out.2", "Out.4"}, "Out.1", {"Out.", "", {}}, "Out.3"},
        // An empty prefix reads every name.
        {{"5", "x"}, "A", {"", "", {}}, "1"},
        {{"1", "A", "2"}, "A", {"", "", {}}, "3"},
    };
    for (const Case& c : cases) {
        open();
        SetupUndoScope scope(*model, String(u"names"));
        // Deep below the store root as well as in the display item.
        for (size_t i = 0; i < c.names.size(); ++i) {
            // Even indexes go into the display item and odd ones below the external equipment's
            // source. A search that covered one of the two places would miss half of the names.
            const RCPtr<SetupItem> parent = i % 2 ? source(EQUIP_EXTERNAL, 0) : model->displayItem();
            parent->insertItem(TID_OUTPUT, -1)->setUtf8(VID_NAME, c.names[i]);
        }
        EXPECT_EQ(u8(model->makeUniqueName(TID_OUTPUT, zarn::fromUtf8(c.base), c.pattern)), c.result) << c.base;
    }
}

// Names made after the document changed: renamed, removed and undone items.
TEST_F(SetupMembersTest, UniqueNamesFollowTheDocumentsChanges)
{
    open();
    const UniqueNamePattern pattern{"Out.", "", {}};
    // Asking does not reserve the name, so the same question can be repeated after each change and
    // shows what the document counts at that moment.
    const auto next = [&] { return u8(model->makeUniqueName(TID_OUTPUT, u"Out.1", pattern)); };
    auto [first, second] = twoOutputs("Out.1", "Out.2");
    EXPECT_EQ(next(), "Out.3");
    {
        // The inner block closes the scope, and with it the step, before the next name is asked
        // for. With 1 and 7 taken the lowest free number is 2.
        SetupUndoScope scope(*model, String(u"rename"));
        second->setUtf8(VID_NAME, "Out.7");
    }
    EXPECT_EQ(next(), "Out.2");
    {
        SetupUndoScope scope(*model, String(u"remove"));
        first->remove();
    }
    EXPECT_EQ(next(), "Out.1");
    history.undo(); // the removal
    EXPECT_EQ(next(), "Out.2");
    history.undo(); // the rename
    EXPECT_EQ(next(), "Out.3");
    history.undo(); // the two items
    EXPECT_EQ(next(), "Out.1");
    history.redo();
    EXPECT_EQ(next(), "Out.3");
    {
        SetupUndoScope scope(*model, String(u"unname"));
        // The item stays in the document but has no name any more. It must stop counting for Out.1
        // just as a removed one does, which leaves 2 taken and 1 free.
        const RCPtr<SetupItem> item = model->findOutputNamed("Out.1");
        ASSERT_TRUE(item);
        item->deleteValue(VID_NAME);
    }
    EXPECT_EQ(next(), "Out.1");
}

// Twins count one each: their name is free once the last of them leaves it.
// Items held from a rebuilt tree or a closed document go later without
// reaching the index they were counted in.
TEST_F(SetupMembersTest, TwinNamesLeaveOneByOneAndHeldItemsOutliveTheirIndex)
{
    open();
    const UniqueNamePattern pattern{"Out.", "", {}};
    const auto next = [&] { return u8(model->makeUniqueName(TID_OUTPUT, u"Out.1", pattern)); };
    const auto rename = [&](const RCPtr<SetupItem>& item, const char* name) {
        SetupUndoScope scope(*model, String(u"rename"));
        item->setUtf8(VID_NAME, name);
    };
    // Both start as Out.1. Renaming one to Out.2 leaves 1 and 2 taken, so 3 is next; when the
    // other follows, Out.1 has no holder left and is free again.
    auto [first, second] = twoOutputs("Out.1", "Out.1");
    EXPECT_EQ(next(), "Out.2");
    rename(first, "Out.2");
    EXPECT_EQ(next(), "Out.3") << "the second twin still holds Out.1";
    rename(second, "Out.2");
    EXPECT_EQ(next(), "Out.1");
    rename(first, "Out.1");
    // The repeated rename must take one count off and put one on. If it only added, Out.1 would
    // still seem taken after its last holder had left.
    rename(first, "Out.1");
    EXPECT_EQ(next(), "Out.3") << "a rename to the same name counts it once";
    rename(second, "Out.3");
    EXPECT_EQ(next(), "Out.2");
    history.undo();
    EXPECT_EQ(next(), "Out.3");

    // Builds new nodes over the same store. The two old ones become invalid although the test
    // still holds them, and releasing them afterwards must not take names out of the new count.
    model->loadNodeStructure();
    EXPECT_FALSE(first->isValid());
    first.reset();
    second.reset();
    EXPECT_EQ(next(), "Out.3") << "the rebuilt tree counts what the store holds";
    const RCPtr<SetupItem> held = model->findOutputNamed("Out.1");
    ASSERT_TRUE(held);
    rename(held, "Out.4");
    EXPECT_EQ(next(), "Out.1");
    model->setUndoHandler(nullptr);
    // The document goes while one of its items is still held. The item reports itself invalid and
    // is released at the end of the test, when the index it was counted in no longer exists.
    model.reset();
    EXPECT_FALSE(held->isValid());
}

TEST_F(SetupMembersTest, UniqueOutputNameStartsFromThePreferredName)
{
    open();
    // The third part of the pattern is the name to try first. Oil is taken, so the prefix with
    // number 1 follows; with that part empty, as in the next line, the numbered form is used at
    // once.
    EXPECT_EQ(u8(model->uniqueOutputName({"Oil ", "", u"Oil"})), "Oil 1");
    EXPECT_EQ(u8(model->uniqueOutputName({"Channel ", "", {}})), "Channel 1");
    EXPECT_EQ(u8(model->uniqueItemName(TID_SOURCE, {"source", "", {}})), "source1");
    EXPECT_EQ(u8(model->uniqueItemName(TID_SOURCE, {"source ", "", u"source"})), "source 1");
}

TEST_F(SetupMembersTest, TagWalkerVisitsTaggedItemsInOrder)
{
    open();
    SetupUndoScope scope(*model, String(u"tags"));
    model->findEventManagerOutput()->setUtf16(VID_TAGS, u"a");
    source(EQUIP_EMS, 0)->setUtf16(VID_TAGS, u"b");
    model->pageItem(0)->setUtf16(VID_TAGS, u"c");
    std::vector<std::string> seen;
    // The walker hands out raw store items, so the text is read with the store's function. Tags
    // were written as a, b, c, but the order seen is the tree's: page, display output, equipment
    // source.
    model->tagItemWalker().walk([&](OP5_ITEM item) {
        std::u16string text;
        Opalite5::getUtf16(item, VID_TAGS, text);
        seen.push_back(zarn::toUtf8(std::u16string_view(text)));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(SetupMembersTest, FileExtensions)
{
    open();
    EXPECT_EQ(model->fileExtension(), String(u"vx24.zvs"));
    struct Case {
        const char16_t* path;
        bool needs;
        const char16_t* ensured;
    };
    // The full extension counts with its leading dot, so "avx24.zvs" lacks it. A partial one is
    // replaced, not doubled: a.zvs and a.vx24 both become a.vx24.zvs. Upper case is accepted and
    // kept, and the dot in the folder "x.y" is not taken for an extension.
    const Case cases[] = {
        {u"/x/a.vx24.zvs", false, u"/x/a.vx24.zvs"},
        {u"/x/a.VX24.ZVS", false, u"/x/a.VX24.ZVS"},
        {u"/x/avx24.zvs", true, u"/x/avx24.vx24.zvs"},
        {u"/x/a.zvs", true, u"/x/a.vx24.zvs"},
        {u"/x/a.vx24", true, u"/x/a.vx24.zvs"},
        {u"/x/a", true, u"/x/a.vx24.zvs"},
        {u"/x.y/a", true, u"/x.y/a.vx24.zvs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model->needsFileExtension(c.path), c.needs) << u8(c.path);
        String path(c.path);
        model->ensureFileExtension(path);
        EXPECT_EQ(path, String(c.ensured));
    }
}

TEST_F(SetupMembersTest, UnitsAreParsedOnceAndLabelled)
{
    open();
    // The reference is kept across later calls and its address compared again below. The cache
    // must therefore return the same object for the same text and not move it when others are
    // added.
    const zarn::units::UnitID& first = model->cachedUnit(u"Pressure:kPa");
    EXPECT_EQ(&model->cachedUnit(u"Pressure:kPa"), &first);
    EXPECT_EQ(first.prefix, String(u"Pressure"));
    EXPECT_EQ(first.mainPart, String(u"kPa"));

    const RCPtr<SetupItem> oil = model->findEventManagerOutput();
    // A value that is not stored gives an empty unit, so callers can ask without checking for the
    // value first.
    EXPECT_TRUE(model->unitOfValue(*oil, VID_UNITS).empty());
    SetupUndoScope scope(*model, String(u"units"));
    oil->setUtf16(VID_UNITS, u"Pressure:kPa");
    EXPECT_EQ(&model->unitOfValue(*oil, VID_UNITS), &first);

    EXPECT_EQ(model->unitLabel(zarn::units::UnitID()), String());
    // A unit the system does not know is labelled with its own main part, so the user still sees
    // something.
    EXPECT_EQ(model->unitLabel(zarn::units::UnitID(u"furlong", u"NoSuchQuantity")), String(u"furlong"));
    // Looks for a unit whose label differs from the main part of its id. With equal texts the
    // check below would pass through the fallback for unknown units and prove nothing.
    const zarn::units::Unit* known = nullptr;
    for (const auto& quantity : model->unitSystem()->active().quantities()) {
        for (const zarn::units::Unit& unit : quantity->units) {
            if (!known && !unit.unit.empty() && unit.unit != unit.id.mainPart)
                known = &unit;
        }
    }
    ASSERT_TRUE(known);
    EXPECT_EQ(model->unitLabel(known->id), known->unit);
}

TEST(ErrorMessageTest, LogsThenReports)
{
    std::vector<String> shown;
    setErrorMessageReporter([&](const String& text) { shown.push_back(text); });
    showErrorMessage(u"Duplicate channel name: Oil");
    // Null takes the reporter off again. It captures the local vector by reference, so it must not
    // stay installed beyond this test.
    setErrorMessageReporter(nullptr);
    showErrorMessage(u"not shown");
    EXPECT_EQ(shown, std::vector<String>{String(u"Duplicate channel name: Oil")});
}
