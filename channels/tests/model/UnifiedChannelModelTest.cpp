// The channel rules of the unified channel model: default names, renames and
// their refusals, primary sources, removal, row placement and the reset that
// follows each change.

#include "ChannelDocument.h"

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

using zarn::RCPtr;
using zarn::String;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// Rows come out as AN1 0, AN2 1, Speed 2, Oil 3 and Gear 4, and the tests below use these numbers
// directly. Gear is a text channel with a source, so opening the file adds a raw twin, Gear:Value,
// which shares row 4.
void plainChannels(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.append(f.setupItem, TID_SOURCE, "AN2");
    for (const char* name : {"Speed", "Oil"}) {
        f.output(name);
        f.link(name, 1, "AN1");
    }
    f.append(f.setupItem, TID_BIT_STRING, "gear text");
    f.output("Gear");
    // Output type 2 together with a bit string under link 65 makes Gear a text channel. Speed and
    // Oil get neither.
    f.set("Gear", VID_OUTPUT_TYPE, uint16_t{2});
    f.link("Gear", 65, "gear text");
    f.link("Gear", 1, "AN2");
}

class UnifiedChannelModelTest : public ChannelDocumentTest {
protected:
    void openPlain() { open(plainChannels); }
    zarn::GuardedPtr<channels::UnifiedChannel> handle(const char16_t* name) { return {&unified(name)}; }
    // Builds the selection from row numbers, with column 0 for each, since the model has no other
    // column.
    zarn::ModelSelection selectRows(std::initializer_list<int> rowNumbers)
    {
        zarn::ModelSelection selection;
        for (int row : rowNumbers)
            selection.add(zarn::ModelIndex(row, 0));
        return selection;
    }
};

TEST_F(UnifiedChannelModelTest, DefaultNamesTakeTheFirstNumberNoRowUses)
{
    open([](FileBuilder& f) {
        f.output("Channel 1");
        // A companion's name does not count.
        f.append(f.setupItem, TID_BIT_STRING, "t");
        f.output("Text 1");
        f.set("Text 1", VID_OUTPUT_TYPE, uint16_t{2});
        f.link("Text 1", 65, "t");
        f.output("Channel 2");
        // This pair of links makes Channel 2 the raw companion of Text 1: 98 leads from the text
        // channel to its twin and 100 leads back.
        f.link(f.items.at("Channel 2"), 100, "Text 1");
        f.link(f.items.at("Text 1"), 98, "Channel 2");
    });
    // Checked first because the cases depend on it: if Channel 2 had a row of its own, its number
    // would count as used.
    ASSERT_EQ(rows(), (std::vector<std::string>{"Channel 1", "Text 1"}));
    struct Case {
        int kind;
        const char* name;
    };
    // The number is the first one free for the prefix of the kind. For kind 4, "Channel 1" is a
    // row and "Channel 2" only a companion, so 2 is free; for kind 5, "Text 1" is a row, so "Text
    // 2" comes out. The other prefixes have no rows yet and start at 1. Kinds 1 and 4 share a
    // prefix, as do 13 and 14.
    for (const Case& c : {Case{4, "Channel 2"}, Case{1, "Channel 2"}, Case{5, "Text 2"}, Case{2, "CAN1 1"},
                          Case{3, "CAN2 1"}, Case{8, "Logic 1"}, Case{9, "Notification 1"}, Case{10, "Selector 1"},
                          Case{11, "Gradient 1"}, Case{12, "Filter 1"}, Case{13, "Timer 1"}, Case{14, "Timer 1"}})
        EXPECT_EQ(zarn::toUtf8(channels->defaultName(c.kind)), c.name) << c.kind;
}

TEST_F(UnifiedChannelModelTest, ANewChannelGetsARowInStoreOrder)
{
    openPlain();
    // The new channel is last in the store and so gets the last row. Its name comes from the same
    // rule as the default names: no row is called "Channel 1" here.
    channels::UnifiedChannel* made = channels->createChannel(4);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), String(u"Channel 1"));
    EXPECT_EQ(lastStep(), "Add Channel Channel 1");
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Speed", "Oil", "Gear", "Channel 1"}));

    // An item that appears between two others (as an undo brings it back)
    // takes the row between theirs.
    {
        // The inner block ends the undo scope before the rows are read. Insertion and naming fall
        // into one step, so the single undo below takes back both.
        SetupUndoScope scope(*model, String(u"Insert"));
        // Position 1 among the outputs is where Oil stands, after Speed at 0, so the new item
        // pushes Oil and Gear down by one.
        const RCPtr<SetupItem> item = model->rootItem()->insertItem(TID_OUTPUT, 1);
        ASSERT_TRUE(item);
        item->setUtf8(VID_NAME, "Between");
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Speed", "Between", "Oil", "Gear", "Channel 1"}));
    history.undo();
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Speed", "Oil", "Gear", "Channel 1"}));
}

// The row stands where its first member stands: a channel whose raw twin
// stays behind keeps its row, one moved whole follows; undo moves them back.
TEST_F(UnifiedChannelModelTest, AChannelMovedInTheStoreMovesItsRow)
{
    openPlain();
    // The test needs the twin: without it Gear would have one member only and would move at once.
    ASSERT_TRUE(unified(u"Gear").rawChannel());
    const RCPtr<SetupGroup> group = setupChannel(u"Speed")->item()->parentGroup();
    ASSERT_TRUE(group);
    // Each move has an undo scope of its own, which makes three steps for the three undos at the
    // end. The target is the last position in the group that holds the outputs.
    const auto moveToEnd = [&](const char16_t* name) {
        SetupUndoScope scope(*model, String(u"Move"));
        ASSERT_TRUE(setupChannel(name)->item()->moveTo(group->size() - 1));
    };
    moveToEnd(u"Speed");
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Oil", "Gear", "Speed"}));
    // The store now runs Oil, Gear:Value, Speed, Gear. The twin is the first member of the row and
    // still stands before Speed, so the row stays where it is.
    moveToEnd(u"Gear");
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Oil", "Gear", "Speed"}));
    // With the twin moved as well, the store runs Oil, Speed, Gear, Gear:Value. The first member
    // now comes after Speed, and the row follows.
    moveToEnd(u"Gear:Value");
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Oil", "Speed", "Gear"}));
    for (int step = 0; step < 3; ++step)
        history.undo();
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Speed", "Oil", "Gear"}));
}

TEST_F(UnifiedChannelModelTest, RenameRulesAndRefusals)
{
    openPlain();
    struct Case {
        const char16_t* requested;
        const char* error;
        const char* result;
    };
    // The cases run in order on one document, each starting from the name the last one left. An
    // ending of "_raw", with or without a digit, is dropped before the name is judged: "_raw"
    // leaves a blank name, "Gear_raw" is refused as "Gear", and "Pressure_raw2" becomes
    // "Pressure".
    const std::vector<Case> cases{
        {u"Oil", nullptr, "Oil"},
        {u"_raw", "Can't set a blank channel name", "Oil"},
        {u"", "Can't set a blank channel name", "Oil"},
        {u"Speed", "A channel already exists called \"Speed\"", "Oil"},
        // Only a companion carries it.
        {u"Gear:Value", "A channel already exists called \"Gear:Value\"", "Oil"},
        {u"Gear_raw", "A channel already exists called \"Gear\"", "Oil"},
        // The display's own channel names are reserved, some in any letter case.
        {u"Stopwatch", "Can't set channel to reserved name \"Stopwatch\"", "Oil"},
        {u"auto_shift_light_3", "Can't set channel to reserved name \"auto_shift_light_3\"", "Oil"},
        {u"stopwatch", nullptr, "stopwatch"},
        {u"Pressure_raw2", nullptr, "Pressure"},
    };
    for (const Case& c : cases) {
        errors.clear();
        // Position and revision are noted before the rename, so that a refusal can be shown to add
        // no undo step and to write nothing to the store.
        const int position = history.position();
        const uint64_t revision = model->proxy().revision();
        // The channel is called Oil until the case that renames it to "stopwatch"; from then on
        // only the second lookup finds it.
        channels::UnifiedChannel* current = channels->findByName(String(u"Oil"));
        if (!current)
            current = channels->findByName(String(u"stopwatch"));
        ASSERT_TRUE(current);
        // The guarded pointer follows the object, not its name, so the name can be read through it
        // after the rename.
        const zarn::GuardedPtr<channels::UnifiedChannel> target(current);
        channels->renameChannel(target, String(c.requested));
        EXPECT_EQ(zarn::toUtf8(target->name()), c.result) << zarn::toUtf8(std::u16string_view(c.requested));
        if (c.error) {
            EXPECT_EQ(errors, std::vector<std::string>{c.error});
            EXPECT_EQ(history.position(), position);
            EXPECT_EQ(model->proxy().revision(), revision);
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
    // Renaming to the current name is no step at all.
    EXPECT_EQ(history.position(), 2);
    EXPECT_EQ(lastStep(), "Rename channel 'stopwatch' to 'Pressure'");
}

TEST_F(UnifiedChannelModelTest, UndoAndRedoOfARenameRefreshTheNames)
{
    openPlain();
    int resets = 0;
    channels->reset.connect([&] { ++resets; });
    // A rename tells its row alone; an undo or redo may reset or tell the row.
    int told = 0;
    // Notices with an empty selection are not counted, since they name no row.
    zarn::SignalConnection rowNotices = channels->selectionChanged.connect(
        [&](const zarn::ModelSelection& selection, const zarn::Model*) { told += selection.isEmpty() ? 0 : 1; });
    channels->renameChannel(handle(u"Gear"), String(u"Gang"));
    // A full reset would make views rebuild the whole list for one changed name, so the rename
    // must do with a single notice for its row.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(rows()[4], "Gang");
    // The twin's name is built from the visible name, so it has to change in the same rename.
    EXPECT_EQ(nameOf(unified(u"Gang").rawChannel().get()), "Gang:Value");
    history.undo();
    EXPECT_EQ(rows()[4], "Gear");
    EXPECT_EQ(nameOf(unified(u"Gear").rawChannel().get()), "Gear:Value");
    // The rename already brought the sum to 1, so at least one more reset or row notice must have
    // come from the undo.
    EXPECT_GE(resets + told, 2);
    history.redo();
    EXPECT_EQ(rows()[4], "Gang");
    rowNotices.disconnect();
}

TEST_F(UnifiedChannelModelTest, PrimarySourceIsOneStepAndTheSameSourceNone)
{
    openPlain();
    channels::UnifiedChannel& gear = unified(u"Gear");
    const zarn::GuardedPtr<Channel> an1(&unified(u"AN1"));
    // Gear reads AN2 already, so this call must leave the history at position 0.
    channels->setPrimarySource(zarn::GuardedPtr<Channel>(&gear), zarn::GuardedPtr<Channel>(&unified(u"AN2")));
    EXPECT_EQ(history.position(), 0);
    channels->setPrimarySource(zarn::GuardedPtr<Channel>(&gear), an1);
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Set primary source on channel 'Gear'");
    EXPECT_EQ(nameOf(gear.source(1).get()), "AN1");
    // The raw twin reads the same source.
    EXPECT_EQ(nameOf(gear.rawChannel()->source(1).get()), "AN1");
    // One undo restores the source of both members, which shows that the change to the twin was
    // part of the same step.
    history.undo();
    EXPECT_EQ(nameOf(gear.source(1).get()), "AN2");
    EXPECT_EQ(nameOf(gear.rawChannel()->source(1).get()), "AN2");
}

TEST_F(UnifiedChannelModelTest, RemovingRowsIsOneStepAndUndoBringsThemBack)
{
    openPlain();
    // Row 4 is Gear. The row goes with all its members, so Gear:Value must not be left in the
    // store without its text channel.
    EXPECT_TRUE(channels->removeRows(selectRows({4})));
    EXPECT_EQ(lastStep(), "Remove Channel: Gear");
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Speed", "Oil"}));
    EXPECT_FALSE(setupChannel(u"Gear:Value"));
    history.undo();
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Speed", "Oil", "Gear"}));
    // Undo must bring back the link between the two members as well as the items, or the twin
    // would not be found from the row.
    ASSERT_TRUE(unified(u"Gear").rawChannel());
    EXPECT_EQ(nameOf(unified(u"Gear").rawChannel().get()), "Gear:Value");

    // Rows 2 and 3 are Speed and Oil. A step that removes more than one channel is labelled
    // without their names.
    EXPECT_TRUE(channels->removeRows(selectRows({2, 3})));
    EXPECT_EQ(lastStep(), "Remove Channels");
    EXPECT_EQ(rows(), (std::vector<std::string>{"AN1", "AN2", "Gear"}));
}

TEST_F(UnifiedChannelModelTest, APredefinedChannelInTheSelectionStopsTheRemoval)
{
    // Fixed is added after Gear and so takes row 5, the sixth row.
    open([](FileBuilder& f) {
        plainChannels(f);
        f.output("Fixed");
        f.set("Fixed", VID_PREDEFINED, uint8_t{1});
    });
    const uint64_t revision = model->proxy().revision();
    // The message is checked as well as the throw, hence the try block. If nothing is thrown, FAIL
    // ends the test there.
    try {
        // Speed in row 2 could be removed by itself. The selection has to be checked as a whole
        // before the first removal, or Speed would be gone by the time Fixed is refused.
        channels->removeRows(selectRows({2, 5}));
        FAIL();
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Can't delete predefined channel \"Fixed\"");
    }
    // An equal revision shows that nothing was written, not even something written and then taken
    // back.
    EXPECT_EQ(model->proxy().revision(), revision);
    EXPECT_EQ(rows().size(), 6u);
}

TEST_F(UnifiedChannelModelTest, LookupsAndTheColumn)
{
    openPlain();
    channels::UnifiedChannel& gear = unified(u"Gear");
    SetupChannel* raw = gear.rawChannel().get();
    EXPECT_EQ(channels->rowOf(gear), 4);
    // Asking with a companion gives the row of the channel it belongs to. The lookups below by
    // item and by label follow the same rule.
    EXPECT_EQ(channels->rowOf(*raw), 4);
    EXPECT_EQ(channels->unifiedOfItem(raw->item()), &gear);
    // Turns a member's stored name into the name the user sees. A name that no channel has gives
    // an empty string.
    EXPECT_EQ(channels->labelOf(String(u"Gear:Value")), String(u"Gear"));
    EXPECT_EQ(channels->labelOf(String(u"Nothing")), String());
    // The document's own lookups answer with the unified channel, even when asked with the twin's
    // item. They return weak references, so a caller has to lock one before using it.
    EXPECT_EQ(model->channelByName(String(u"Gear")).lock().get(), &gear);
    EXPECT_EQ(model->channelForItem(raw->item()).lock().get(), &gear);
    EXPECT_EQ(channels->rowCount(), 5);
    EXPECT_EQ(channels->columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(channels->text(zarn::ModelIndex(4, 0), zarn::kDisplayRole), String(u"Gear"));
    // Row 9 does not exist in a list of five, and reading it gives empty text.
    EXPECT_EQ(channels->text(zarn::ModelIndex(9, 0), zarn::kDisplayRole), String());
    EXPECT_EQ(channels->columnHeaderText(0, zarn::ModelIndex::invalid()), String(u"Channel"));
}

TEST_F(UnifiedChannelModelTest, FindChannelAsAnswersWithTheMemberOfTheForm)
{
    openPlain();
    // The answer must have a setup channel that is a member of Speed's row, and it must bear the
    // name asked for.
    const zarn::GuardedPtr<Channel> speed = model->findChannelAs(String(u"Speed"), ChannelKind::NumericOutput);
    ASSERT_TRUE(speed);
    ASSERT_NE(speed->setupChannel(), nullptr);
    EXPECT_TRUE(unified(u"Speed").contains(*speed->setupChannel()));
    EXPECT_EQ(speed->name(), String(u"Speed"));
    // Three ways to find nothing, each giving an empty pointer: an unknown name, a source asked
    // for as a numeric output, and a name that differs only in letter case.
    EXPECT_FALSE(model->findChannelAs(String(u"Nothing"), 0x7));
    EXPECT_FALSE(model->findChannelAs(String(u"AN1"), ChannelKind::NumericOutput));
    EXPECT_FALSE(model->findChannelAs(String(u"speed"), ChannelKind::NumericOutput));
}

TEST_F(UnifiedChannelModelTest, ClosingLetsEveryChannelGoAndOneHeldPastItReadsEmpty)
{
    openPlain();
    ASSERT_TRUE(unified(u"Gear").rawChannel());
    // Guarded pointers do not keep their objects alive and read as empty once these are gone, so
    // they can tell afterwards what the close destroyed.
    std::vector<zarn::GuardedPtr<SetupChannel>> members;
    std::vector<zarn::GuardedPtr<channels::UnifiedChannel>> rowsHeld;
    for (size_t i = 0; i < channels->master().size(); ++i)
        members.emplace_back(channels->master().at(i));
    for (size_t i = 0; i < channels->size(); ++i)
        rowsHeld.emplace_back(channels->at(i));
    // Five rows plus Gear's twin make six setup channels. The check keeps the loops below from
    // passing over a list that is empty.
    ASSERT_GE(members.size(), 6u);
    // A caller still holding a row as the setup goes, as a slot run by the close may.
    std::shared_ptr<setupparts::Channel> held = channels->channelByName(String(u"Gear")).lock();
    ASSERT_TRUE(held);
    // Identifies the one row that the shared pointer keeps alive, so that the loop over the rows
    // can leave it out.
    auto* heldGear = dynamic_cast<channels::UnifiedChannel*>(held.get());
    ASSERT_TRUE(heldGear);

    // The undo handler is detached before the model is destroyed, and the fixture's pointer to the
    // channel model is cleared right after, since it must not be used once the setup is gone.
    model->setUndoHandler(nullptr);
    model.reset();
    channels = nullptr;

    for (const zarn::GuardedPtr<SetupChannel>& member : members)
        EXPECT_FALSE(member) << "a setup channel outlived its setup";
    for (const zarn::GuardedPtr<channels::UnifiedChannel>& row : rowsHeld) {
        if (row.get() != heldGear) {
            EXPECT_FALSE(row) << "a row outlived its setup";
        }
    }
    // The held row has outlived its members. It must answer with null for them and not with
    // pointers to destroyed channels.
    EXPECT_EQ(heldGear->setupChannel(), nullptr);
    EXPECT_FALSE(heldGear->rawChannel());
    // This releases the last row after its setup has gone, which must not report an error either.
    held.reset();
    EXPECT_TRUE(errors.empty());
}

TEST_F(UnifiedChannelModelTest, ADocumentOpenedForReadingGetsAFlatList)
{
    {
        // The file is written with the twin and its two links already in it, as a saved document
        // has them. The block ends the builder before the file is opened for reading.
        FileBuilder f;
        plainChannels(f);
        f.output("Gear:Value");
        f.link(f.items.at("Gear"), 98, "Gear:Value");
        f.link(f.items.at("Gear:Value"), 100, "Gear");
        // A result of 0 means the file was saved.
        ASSERT_EQ(f.session.saveToFile(at("flat.vx24.zvs")), 0u);
    }
    const std::shared_ptr<SetupModel> preview = SetupModel::createPreview(at("flat.vx24.zvs"));
    auto* flat = dynamic_cast<channels::UnifiedChannelModel*>(&preview->channelModel());
    ASSERT_TRUE(flat);
    // AN1, AN2, Speed, Oil, Gear and Gear:Value have one row each. In a document opened for
    // editing the last two would share a row.
    EXPECT_EQ(flat->size(), 6u);
    // The companion has a row of its own, shown by its label.
    SetupChannel* raw = flat->master().findByName(String(u"Gear:Value"));
    ASSERT_TRUE(raw);
    const int row = flat->rowOf(*raw);
    ASSERT_GE(row, 0);
    EXPECT_NE(row, flat->rowOf(*flat->master().findByName(String(u"Gear"))));
    // Two rows therefore read "Gear", so in a flat list the name alone does not tell which member
    // a row stands for.
    EXPECT_EQ(flat->at(static_cast<size_t>(row))->name(), String(u"Gear"));
    // Nothing is written beyond what opening writes without the channel layer.
    setupparts::SetupPartsFactory::install(nullptr);
    const std::shared_ptr<SetupModel> plain = SetupModel::createPreview(at("flat.vx24.zvs"));
    // Both previews come from the same file, one opened with the channel layer and one without.
    // Equal revisions show that the layer wrote nothing of its own while the document was opened.
    EXPECT_EQ(preview->proxy().revision(), plain->proxy().revision());
}

} // namespace
