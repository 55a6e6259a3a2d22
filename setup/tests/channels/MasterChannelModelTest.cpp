// The document's channel list: repairs of older documents at load, removal
// announced before a channel dies, rows that follow the store's order, and a
// list kept by single edits that equals one loaded afresh.

#include "ChannelFileTest.h"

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

// Fixture whose tests describe a document with a builder and open it, which runs the load-time
// repairs. They then look at the channel list by name or row, and at the check list for what the
// repairs reported.
class MasterChannelModelTest : public setuptest::ChannelFileTest {
protected:
    MasterChannelModelTest() : ChannelFileTest("master-channels") {}

    // AN1 and AN2 are put in before the test's own items, so each expected list starts with them
    // and the test's first channel is on row 2.
    void open(const std::function<void(FileBuilder&)>& build)
    {
        openBuilt("master.vx24.zvs", [&](FileBuilder& f) {
            f.append(f.setupItem, TID_SOURCE, "AN1");
            f.append(f.setupItem, TID_SOURCE, "AN2");
            build(f);
        });
    }
    // Names in row order, as UTF-8, so a failed comparison prints readable text.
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
    // Gives null when no channel has the name; tests use that to show that an old name is gone.
    SetupChannel* find(const char16_t* name) const { return channels->findByName(String(name)); }
};

TEST_F(MasterChannelModelTest, AnOldTextChannelAndItsNumericTwinBecomeAPair)
{
    // Both channels read AN1 and one has a text sensor, which makes them a pair. The text channel
    // takes the plain name Gear, and the numeric one becomes Gear:Value.
    open([](FileBuilder& f) {
        f.textChannel("Gear_raw", "AN1");
        f.identityChannel("Gear", "AN1");
    });
    SetupChannel* text = find(u"Gear");
    SetupChannel* raw = find(u"Gear:Value");
    ASSERT_TRUE(text);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(text->hasTextSensor());
    // The pair is linked in both directions, each channel through its own reference id, so either
    // one can be found from the other.
    EXPECT_EQ(text->crossReference(ChannelRid::RawOutput), raw->item());
    EXPECT_EQ(raw->crossReference(ChannelRid::SensorOutput), text->item());
    EXPECT_FALSE(find(u"Gear_raw"));
}

TEST_F(MasterChannelModelTest, AnUnusedInvalidStringChannelIsRemoved)
{
    open([](FileBuilder& f) {
        // Has the suffix of a string channel but no text sensor, and its input differs from
        // Gear's, so it makes no pair. Nothing refers to it, so it is dropped and Gear stays as it
        // was.
        f.identityChannel("Gear_raw", "AN1");
        f.identityChannel("Gear", "AN2");
    });
    EXPECT_FALSE(find(u"Gear_raw"));
    EXPECT_TRUE(find(u"Gear"));
    EXPECT_EQ(messages().back(), "Removed unused invalid string channel 'Gear_raw'");
}

TEST_F(MasterChannelModelTest, AnotherChannelOfTheBaseNameMakesRoomForTheTextChannel)
{
    open([](FileBuilder& f) {
        // The text channel wants the name Oil, but the numeric Oil has no input in common with it
        // and so is no twin. That one has to give way, and its next choice, Oil Text, is taken by
        // the third channel.
        f.textChannel("Oil_raw.1", "AN1");
        f.identityChannel("Oil", nullptr);
        f.output("Oil Text");
    });
    // Rows keep the store's order, so they show who got which name: row 2 was Oil_raw.1 and is now
    // Oil, and row 3 was Oil and is now Oil Text.1.
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "Oil", "Oil Text.1", "Oil Text"}));
    EXPECT_TRUE(find(u"Oil")->hasTextSensor());
    EXPECT_EQ(messages().back(), "Renamed string channel 'Oil_raw.1' to 'Oil Text.1'");
}

TEST_F(MasterChannelModelTest, StringChannelNamesLoseTheirRawSuffixWhenTheBaseIsFree)
{
    open([](FileBuilder& f) {
        // The number after the suffix goes with it, whether joined by a dot or an underscore:
        // Speed_raw.2 becomes Speed and Rpm_raw_3 becomes Rpm. An x is no number, so Fuel_raw.x
        // keeps its whole name.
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
        // Nothing in the document joins this output to Flag except its name, so the two references
        // checked below must have been made at load.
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
    // Connected after the document is open, so resets from loading are not counted.
    channels->reset.connect([&] { ++resets; });
    EXPECT_EQ(channels->rowCount(), 5);
    EXPECT_EQ(channels->columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(channels->text(zarn::ModelIndex(3, 0), zarn::kDisplayRole), String(u"B"));
    // Row 7 is past the last of the five rows and gives an empty text instead of failing.
    EXPECT_EQ(channels->text(zarn::ModelIndex(7, 0), zarn::kDisplayRole), String());
    SetupChannel* b = find(u"B");
    zarn::GuardedPtr<SetupChannel> held(b);
    bool announced = false;
    // The guarded pointer turns null when its channel dies. Had the channel died before the
    // signal, held.get() would no longer match, so a true result proves the order.
    b->removed.connect([&](Channel& channel) { announced = &channel == held.get(); });
    {
        // The block closes the undo step before the checks below, which expect the channel gone
        // and exactly one reset.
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
        // Position 0 counts among the outputs. The list keeps the sources ahead of them, so C
        // lands on row 2, behind AN1 and AN2.
        ASSERT_TRUE(find(u"C")->item()->moveTo(0));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "C", "A", "B"}));
}

// The list follows each edit row by row; after any of these it must hold
// what a fresh load of the same document holds, in the same order, with
// every row's channel bound to its live item.
struct ListEdit {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    std::function<void(SetupModel&, MasterChannelModel&, zarn::CommandHistory&)> run;
    std::vector<std::string> rows;
    // Resets expected from the whole edit: one for each step, undo or redo that changes the rows,
    // however many changes it groups, and none for a rename.
    int resets;
};

// The scope closes when this returns, so all that edit does becomes one undo step and the list has
// caught up by the time the caller goes on.
void inScope(SetupModel& model, const std::function<void()>& edit)
{
    SetupUndoScope scope(model, String(u"Edit"));
    edit();
}

// The name must be on the list, since the result is used without a check.
void removeNamed(MasterChannelModel& list, const char16_t* name)
{
    list.findByName(String(name))->item()->remove();
}

void addOutput(SetupModel& model, const char16_t* name)
{
    // The model returns a weak handle; one that has already expired means that no channel was
    // added.
    ASSERT_FALSE(model.addChannelWithTID(TID_SCALAR, String(name)).expired());
}

const ListEdit kListEdits[] = {
    {"Nothing", [](SetupModel&, MasterChannelModel&, zarn::CommandHistory&) {},
     {"AN1", "AN2", "A", "B", "C"}, 0},
    {"AddOne", [](SetupModel& m, MasterChannelModel&, zarn::CommandHistory&) { addOutput(m, u"N"); },
     {"AN1", "AN2", "A", "B", "C", "N"}, 1},
    {"AddTwoInOneStep",
     [](SetupModel& m, MasterChannelModel&, zarn::CommandHistory&) {
         inScope(m, [&] {
             addOutput(m, u"N");
             addOutput(m, u"M");
         });
     },
     {"AN1", "AN2", "A", "B", "C", "N", "M"}, 1},
    {"AddSource", [](SetupModel& m, MasterChannelModel&, zarn::CommandHistory&) { m.addChannel(1, String(u"AN3")); },
     {"AN1", "AN2", "AN3", "A", "B", "C"}, 1},
    {"RemoveMiddle",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) { inScope(m, [&] { removeNamed(l, u"B"); }); },
     {"AN1", "AN2", "A", "C"}, 1},
    {"RemoveLast",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) { inScope(m, [&] { removeNamed(l, u"C"); }); },
     {"AN1", "AN2", "A", "B"}, 1},
    {"RemoveASourceAndAddAnOutput",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) {
         inScope(m, [&] {
             removeNamed(l, u"AN1");
             addOutput(m, u"N");
         });
     },
     {"AN2", "A", "B", "C", "N"}, 1},
    {"RemoveAndAddInOneGroup",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) {
         inScope(m, [&] {
             removeNamed(l, u"A");
             addOutput(m, u"N");
         });
     },
     {"AN1", "AN2", "B", "C", "N"}, 1},
    {"Rename",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) {
         // A new name changes neither the number of rows nor their order, so no reset is expected
         // although the list shows Boost at once.
         inScope(m, [&] { l.findByName(String(u"B"))->setName(String(u"Boost"), 0); });
     },
     {"AN1", "AN2", "A", "Boost", "C"}, 0},
    {"AddThenUndo",
     [](SetupModel& m, MasterChannelModel&, zarn::CommandHistory& h) {
         // Adding outside a scope makes a step of its own: one reset for the add and one for the
         // undo, which gives the 2 below.
         addOutput(m, u"N");
         h.undo();
     },
     {"AN1", "AN2", "A", "B", "C"}, 2},
    {"AddUndoRedo",
     [](SetupModel& m, MasterChannelModel&, zarn::CommandHistory& h) {
         addOutput(m, u"N");
         h.undo();
         h.redo();
     },
     {"AN1", "AN2", "A", "B", "C", "N"}, 3},
    {"RemoveFirstThenUndo",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory& h) {
         inScope(m, [&] { removeNamed(l, u"A"); });
         h.undo();
     },
     {"AN1", "AN2", "A", "B", "C"}, 2},
    {"RemoveUndoRedo",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory& h) {
         inScope(m, [&] { removeNamed(l, u"B"); });
         h.undo();
         h.redo();
     },
     {"AN1", "AN2", "A", "C"}, 3},
    {"MoveThenAdd",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) {
         // The move and the add are separate steps here, hence two resets; MoveAndAddInOneStep
         // groups the same kinds of edit and expects one.
         inScope(m, [&] { ASSERT_TRUE(l.findByName(String(u"C"))->item()->moveTo(0)); });
         addOutput(m, u"N");
     },
     {"AN1", "AN2", "C", "A", "B", "N"}, 2},
    // Sources join the list ahead of the outputs batch by batch, as an
    // import hands them over, and the list stays right through later edits.
    {"AddSourcesAndOutputsBatchByBatch",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) {
         inScope(m, [&] {
             m.addChannel(1, String(u"AN3"));
             addOutput(m, u"N");
             m.flushChannelChanges();
             // The flush brings the list up to date while the scope is still open: five rows plus
             // AN3 and N make 7. No reset goes out for it, as the whole edit counts just one.
             EXPECT_EQ(l.size(), 7u);
             m.addChannel(1, String(u"AN4"));
             addOutput(m, u"M");
             m.flushChannelChanges();
             // Not flushed, so it joins the list only when the scope closes.
             m.addChannel(1, String(u"AN5"));
         });
     },
     {"AN1", "AN2", "AN3", "AN4", "AN5", "A", "B", "C", "N", "M"}, 1},
    {"AddSourceThenRemoveAnOutput",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) {
         inScope(m, [&] {
             // The flushed source takes row 2 and pushes B from row 3 to row 4. Were the removal
             // to use B's earlier row, it would take out A.
             m.addChannel(1, String(u"AN3"));
             m.flushChannelChanges();
             removeNamed(l, u"B");
         });
     },
     {"AN1", "AN2", "AN3", "A", "C"}, 1},
    {"AddSourceThenMoveAnOutput",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) {
         inScope(m, [&] {
             m.addChannel(1, String(u"AN3"));
             m.flushChannelChanges();
             // The source flushed just before shifts the outputs down by one, so position 0 among
             // them is now row 3.
             ASSERT_TRUE(l.findByName(String(u"C"))->item()->moveTo(0));
         });
     },
     {"AN1", "AN2", "AN3", "C", "A", "B"}, 1},
    {"AddSourcesThenUndo",
     [](SetupModel& m, MasterChannelModel&, zarn::CommandHistory& h) {
         inScope(m, [&] {
             m.addChannel(1, String(u"AN3"));
             m.addChannel(1, String(u"AN4"));
         });
         h.undo();
     },
     {"AN1", "AN2", "A", "B", "C"}, 2},
    {"MoveAndAddInOneStep",
     [](SetupModel& m, MasterChannelModel& l, zarn::CommandHistory&) {
         inScope(m, [&] {
             addOutput(m, u"N");
             ASSERT_TRUE(l.findByName(String(u"C"))->item()->moveTo(0));
         });
     },
     {"AN1", "AN2", "C", "A", "B", "N"}, 1},
};

class MasterChannelListEditTest : public MasterChannelModelTest, public ::testing::WithParamInterface<ListEdit> {};

TEST_P(MasterChannelListEditTest, TheListEqualsAFreshLoad)
{
    open([](FileBuilder& f) {
        for (const char* name : {"A", "B", "C"})
            f.output(name);
    });
    int resets = 0;
    channels->reset.connect([&] { ++resets; });
    // Runs the edit on the live list; everything after it compares the result, first with the
    // expected rows and then with a fresh load.
    GetParam().run(*model, *channels, history);
    EXPECT_EQ(names(), GetParam().rows);
    EXPECT_EQ(resets, GetParam().resets);
    EXPECT_EQ(channels->rowCount(), static_cast<int>(GetParam().rows.size()));
    for (size_t row = 0; row < channels->size(); ++row) {
        SetupChannel* channel = channels->at(row);
        ASSERT_TRUE(channel->item()->isValid()) << row;
        // The binding must hold both ways: the row's channel has a live item, and that item leads
        // back to the same channel and not to one from before an undo.
        EXPECT_EQ(channel->item()->channel(), channel) << row;
        EXPECT_EQ(channels->indexOf(channel), static_cast<int>(row));
        EXPECT_EQ(channels->findByName(channel->name()), channel);
        EXPECT_FALSE(channels->channelForItem(channel->item()).expired()) << row;
    }
    // The edited document is saved as a copy and loaded again. Its list is built in one go and
    // serves as the reference for the one kept by single edits.
    ASSERT_TRUE(model->saveCopy(at("fresh.vx24.zvs")));
    const std::shared_ptr<SetupModel> fresh = SetupModel::create(at("fresh.vx24.zvs"));
    auto& freshList = dynamic_cast<MasterChannelModel&>(fresh->channelModel());
    // Stops on a difference in size, because the loop below reads both lists with the same row.
    ASSERT_EQ(freshList.size(), channels->size());
    for (size_t row = 0; row < channels->size(); ++row) {
        EXPECT_EQ(freshList.at(row)->name(), channels->at(row)->name()) << row;
        EXPECT_EQ(freshList.at(row)->tid(), channels->at(row)->tid()) << row;
        EXPECT_EQ(freshList.at(row)->outputs().size(), channels->at(row)->outputs().size()) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, MasterChannelListEditTest, ::testing::ValuesIn(kListEdits),
                         [](const ::testing::TestParamInfo<ListEdit>& info) { return std::string(info.param.name); });

// Each channel keeps the row the list last gave it: after every edit, the
// row asked for is the row the channel is on, and a channel the list let go
// (still held by someone) is on none, though its old row holds another.
TEST_F(MasterChannelModelTest, EveryChannelIsFoundOnItsRowAfterEveryEdit)
{
    open([](FileBuilder& f) {
        for (const char* name : {"A", "B", "C"})
            f.output(name);
    });
    // Keeps removed channels alive. Their addresses then cannot be reused by new channels, and
    // asking the list for them stays valid.
    std::vector<std::shared_ptr<setupparts::Channel>> gone;
    const auto rowsHold = [&](const char* step) {
        SCOPED_TRACE(step);
        for (size_t row = 0; row < channels->size(); ++row)
            EXPECT_EQ(channels->indexOf(channels->at(row)), static_cast<int>(row)) << names()[row];
        // A channel that was let go may still remember its last row, where another channel now
        // sits. The list has to answer -1 and not that row.
        for (const std::shared_ptr<setupparts::Channel>& channel : gone)
            EXPECT_EQ(channels->indexOf(dynamic_cast<SetupChannel*>(channel.get())), -1);
        EXPECT_EQ(channels->indexOf(nullptr), -1);
    };
    rowsHold("loaded");
    addOutput(*model, u"N");
    rowsHold("added");
    inScope(*model, [&] { ASSERT_TRUE(find(u"C")->item()->moveTo(0)); });
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "C", "A", "B", "N"}));
    rowsHold("moved");
    // Taken before the removal, since afterwards neither the name nor the item would lead to this
    // channel.
    gone.push_back(channels->channelForItem(find(u"B")->item()).lock());
    inScope(*model, [&] { removeNamed(*channels, u"B"); });
    rowsHold("removed");
    // Renames through the store and not through the channel, so the list has to pick up a change
    // it did not make.
    inScope(*model, [&] { ASSERT_TRUE(find(u"A")->item()->setUtf8(VID_NAME, "Z")); });
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "C", "Z", "N"}));
    rowsHold("renamed");
    // Takes back the four edits in reverse: rename, removal, move, add. The last one removes N,
    // which by then is on the last row again, so that channel is held first.
    for (int step = 0; step < 4; ++step) {
        // A channel that an undo takes away is held, as a view may hold it.
        if (SetupChannel* last = channels->at(channels->size() - 1); step == 3)
            gone.push_back(channels->channelForItem(last->item()).lock());
        history.undo();
        // Undoing the removal puts a new channel object on B's row. The held one stays off the
        // list, so rowsHold still expects -1 for it.
        rowsHold("undone");
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "A", "B", "C"}));
    // Redo makes the add, the move, the removal and the rename once more. The channels held in
    // gone must stay off the list even where one of the same name returns.
    for (int step = 0; step < 4; ++step) {
        history.redo();
        rowsHold("redone");
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"AN1", "AN2", "C", "Z", "N"}));
}

} // namespace
