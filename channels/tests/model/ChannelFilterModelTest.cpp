// The filter test and the shared filtered views of the unified channel model.

#include "ChannelDocument.h"

#include <memory>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannel.h>
#include <setup/channels/SetupChannel.h>

#include <opalite5/Identifiers.h>

using zarn::String;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;
using channels::channelFilterRejects;

// Calls the test as a plain function of two words, the view's flags and the channel's flags, with
// no document open.
TEST(ChannelFilterRejects, TruthTable)
{
    constexpr uint32_t numericOutput = 0x1 | 0x400;
    constexpr uint32_t hidden = 0x4;
    constexpr uint32_t predefined = 0x100;
    struct Case {
        uint32_t filter;
        uint32_t channel;
        bool rejected;
    };
    // Two flags work in opposite ways. A hidden channel is left out unless the filter has 0x4:
    // 0x400 rejects 0x405 and 0x404 takes it. A predefined channel is let in unless the filter has
    // 0x8: 0x400 takes 0x501 and 0x408 rejects it. Filter bit 0x10 asks for 0x200 on the channel,
    // so 0x410 rejects 0x401 but takes 0x601.
    const Case cases[] = {
        {0x400, numericOutput, false},
        {0x400, numericOutput | hidden, true},
        {0x404, numericOutput | hidden, false},
        {0x400, numericOutput | predefined, false},
        {0x408, numericOutput | predefined, true},
        {0x410, numericOutput, true},
        {0x410, numericOutput | 0x200, false},
        {0x400, 0x1 | 0x800, true},
        {0x1400, 0x1 | 0x1000, false},
        {0x21000, 0x1 | 0x20000, false},
        {0x21000, numericOutput, true},
        // An empty kind mask offers every visible output.
        {0x1, 0x1 | 0x800, false},
        {0x1, 0x2, true},
        {0x2, 0x2, false},
        {0x2, numericOutput, true},
        {0x3, 0x2, false},
        {0x3, numericOutput, false},
        {0x3, 0x2 | hidden, true},
        {0xA, 0x2 | predefined, true},
        {0x10002, 0x2 | 0x10000, false},
        {0x10002, 0x2, true},
        {0x10000, 0x1 | 0x10000, false},
        // Outputs only: a CAN-received input is not an output.
        {0x10000, 0x2 | 0x10000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(channelFilterRejects(c.filter, c.channel), c.rejected) << std::hex << c.filter << " " << c.channel;
}

// The order of the outputs matters to the tests below, which address rows by number. Under filter
// 0x400 Hid drops out and the rows are Oil 0, Water 1, Fixed 2 and Msg 3. AN1 is a source, not an
// output, and shows up under 0x2 instead.
void document(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.output("Oil");
    f.output("Water");
    f.output("Hid");
    f.set("Hid", VID_HIDDEN, uint8_t{1});
    f.output("Fixed");
    f.set("Fixed", VID_PREDEFINED, uint8_t{1});
    f.append(f.setupItem, TID_BIT_STRING, "t");
    f.output("Msg");
    // With this output type and the link to the bit string, Msg is expected in the 0x800 view
    // while it also stays in the 0x400 view. It is the one row the two views share.
    f.set("Msg", VID_OUTPUT_TYPE, uint16_t{2});
    f.link("Msg", 65, "t");
    f.link("Msg", 1, "AN1");
}

class ChannelFilterModelTest : public ChannelDocumentTest {
protected:
    // Reads the names through get() in row order, so one comparison checks the content, the order
    // and the number of rows together.
    std::vector<std::string> names(const channels::ChannelFilterModel& filtered) const
    {
        std::vector<std::string> out;
        for (int row = 0; row < filtered.rowCount(); ++row)
            out.push_back(zarn::toUtf8(filtered.get(row)->name()));
        return out;
    }
};

TEST_F(ChannelFilterModelTest, RowsFollowTheSourceOrderAndTheFilter)
{
    open(document);
    const auto numeric = channels->getFilterModel(0x400);
    EXPECT_EQ(names(*numeric), (std::vector<std::string>{"Oil", "Water", "Fixed", "Msg"}));
    EXPECT_EQ(names(*channels->getFilterModel(0x404)), (std::vector<std::string>{"Oil", "Water", "Hid", "Fixed", "Msg"}));
    EXPECT_EQ(names(*channels->getFilterModel(0x408)), (std::vector<std::string>{"Oil", "Water", "Msg"}));
    EXPECT_EQ(names(*channels->getFilterModel(0x2)), (std::vector<std::string>{"AN1"}));
    EXPECT_EQ(names(*channels->getFilterModel(0x800)), (std::vector<std::string>{"Msg"}));
    EXPECT_EQ(numeric->columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(numeric->text(zarn::ModelIndex(0, 0), zarn::kDisplayRole), String(u"Oil"));
    // Row 40 lies far past the four rows; the answer is an empty string, not a failure.
    EXPECT_EQ(numeric->text(zarn::ModelIndex(40, 0), zarn::kDisplayRole), String());
    EXPECT_EQ(numeric->columnHeaderText(0, zarn::ModelIndex::invalid()), String(u"Channel"));
    // The two models number their rows differently, because the source also holds the channels the
    // filter drops. An index has to be mapped before it is used on the other model.
    EXPECT_EQ(numeric->mapToSource(zarn::ModelIndex(1, 0)).row(), channels->rowOf(unified(u"Water")));
    // Hid has a row in the source but none in this view, so mapping it gives an invalid index.
    EXPECT_EQ(numeric->mapFromSource(zarn::ModelIndex(channels->rowOf(unified(u"Hid")), 0)).isValid(), false);
}

TEST_F(ChannelFilterModelTest, OneFlagsWordSharesOneModel)
{
    open(document);
    const auto first = channels->getFilterModel(0x400);
    const auto second = channels->getFilterModel(0x400);
    // Both handles are still held at this point, so equal addresses mean one shared model and not
    // memory that was used again.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(first.get(), channels->getFilterModel(0x1).get());
    EXPECT_EQ(channels->findFilteredByName(String(u"Water"), 0x400), &unified(u"Water"));
    // The name exists in the source, but the look-up goes through the flags and 0x400 leaves
    // hidden channels out.
    EXPECT_FALSE(channels->findFilteredByName(String(u"Hid"), 0x400));
}

TEST_F(ChannelFilterModelTest, ChangesOfShapeRebuildAndReset)
{
    open(document);
    const auto numeric = channels->getFilterModel(0x400);
    const auto text = channels->getFilterModel(0x800);
    // The models outlive this body (the document resets them as it closes):
    // the counters must too.
    auto numericResets = std::make_shared<int>(0);
    auto textResets = std::make_shared<int>(0);
    numeric->reset.connect([numericResets] { ++*numericResets; });
    text->reset.connect([textResets] { ++*textResets; });
    // A rename changes a row in place: no reset.
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Oil")), String(u"Fuel"));
    EXPECT_EQ(*numericResets, 0);
    EXPECT_EQ(names(*numeric)[0], "Fuel");
    // The new channel is named "Channel 1" and lands at the end of the numeric view, after Msg.
    channels->createChannel(4);
    EXPECT_EQ(*numericResets, 1);
    EXPECT_EQ(names(*numeric).back(), "Channel 1");
    // A model that rejects the new channel keeps its rows but resets too.
    EXPECT_EQ(names(*text), std::vector<std::string>{"Msg"});
    EXPECT_EQ(*textResets, 1);
    history.undo();
    // One undo takes back the creation alone. The rename was an earlier step, so the first row
    // still reads "Fuel" and not "Oil".
    EXPECT_EQ(names(*numeric), (std::vector<std::string>{"Fuel", "Water", "Fixed", "Msg"}));
}

// A step that changed some channels in place tells each view those rows
// alone; one that changed the list's shape resets the views.
TEST_F(ChannelFilterModelTest, AStepTellsTheRowsItChanged)
{
    open(document);
    const auto numeric = channels->getFilterModel(0x400);
    const auto text = channels->getFilterModel(0x800);
    // Each inner vector holds the rows of one signal, so the test can tell one signal for two rows
    // from two signals for one row each.
    struct Heard {
        int resets = 0;
        std::vector<std::vector<int>> rows;
    };
    auto numericHeard = std::make_shared<Heard>();
    auto textHeard = std::make_shared<Heard>();
    // Both views get the same two listeners. The slots capture heard by value, so each one shares
    // ownership of its counters and may run after this body has ended.
    for (const auto& [filter, heard] : {std::pair{numeric, numericHeard}, std::pair{text, textHeard}}) {
        filter->reset.connect([heard] { ++heard->resets; });
        filter->selectionChanged.connect([heard](const zarn::ModelSelection& selection, const zarn::Model*) {
            // A reset tells an empty selection after it.
            if (selection.isEmpty())
                return;
            std::vector<int> rows;
            for (const zarn::ModelIndex& index : selection)
                rows.push_back(index.row());
            heard->rows.push_back(rows);
        });
    }
    // Water is row 1 and Fixed is row 2. Because both renames lie in one step, one signal with
    // rows {1, 2} is expected, not {1} followed by {2}.
    SetupUndoStep::run(*model, String(u"Two names"), [&](SetupUndoScope&) {
        channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Water")), String(u"Coolant"));
        channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Fixed")), String(u"Held"));
    });
    EXPECT_EQ(numericHeard->resets, 0);
    EXPECT_EQ(numericHeard->rows, (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_EQ(names(*numeric), (std::vector<std::string>{"Oil", "Coolant", "Held", "Msg"}));
    // A view that shows neither channel hears nothing.
    EXPECT_EQ(textHeard->resets, 0);
    EXPECT_TRUE(textHeard->rows.empty());
    // Undone, the same rows are told again and show the old names.
    numericHeard->rows.clear();
    history.undo();
    EXPECT_EQ(names(*numeric), (std::vector<std::string>{"Oil", "Water", "Fixed", "Msg"}));
    // The undo may be told either as one reset or as one list of rows, but not as both and not
    // twice. No reset was heard before it, so the sum is 0 + 1 or 1 + 0.
    EXPECT_EQ(numericHeard->resets + int(numericHeard->rows.size()), 1);
    // A new channel in the same step changes the shape: every view resets.
    numericHeard->rows.clear();
    // The undo above may have added a reset, so the counts are compared with what they are now and
    // not with zero.
    const int numericBefore = numericHeard->resets;
    const int textBefore = textHeard->resets;
    SetupUndoStep::run(*model, String(u"Name and add"), [&](SetupUndoScope&) {
        channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Oil")), String(u"Fuel"));
        channels->createChannel(4);
    });
    EXPECT_EQ(numericHeard->resets, numericBefore + 1);
    // On its own the rename would have told row 0. In a step that also changes the shape the reset
    // covers it, and no row signal comes beside it.
    EXPECT_TRUE(numericHeard->rows.empty());
    EXPECT_EQ(names(*numeric), (std::vector<std::string>{"Fuel", "Water", "Fixed", "Msg", "Channel 1"}));
    // The text view does not list the new channel or the renamed one, and is reset all the same.
    EXPECT_EQ(textHeard->resets, textBefore + 1);
}

TEST_F(ChannelFilterModelTest, LookupsSkipWhatTheFilterLeavesOut)
{
    open(document);
    const auto numeric = channels->getFilterModel(0x400);
    EXPECT_FALSE(numeric->indexOf(zarn::GuardedPtr<Channel>(&unified(u"Hid"))).isValid());
    EXPECT_EQ(numeric->indexOf(zarn::GuardedPtr<Channel>(&unified(u"Water"))).row(), 1);
    // An empty handle finds no row; it is not matched against anything.
    EXPECT_FALSE(numeric->indexOf({}).isValid());
    EXPECT_TRUE(numeric->contains(zarn::GuardedPtr<Channel>(&unified(u"Oil"))));
    EXPECT_FALSE(numeric->findByName(String()));
    // The match is case-sensitive: "oil" does not find "Oil".
    EXPECT_FALSE(numeric->findByName(String(u"oil")));
    EXPECT_EQ(numeric->findByItem(unified(u"Msg").rawChannel()->item()), &unified(u"Msg"));
    EXPECT_FALSE(numeric->findByItem(nullptr));
    // With four rows the valid numbers are 0 to 3, so -1 and 4 are the nearest ones outside. Both
    // give a null channel.
    EXPECT_FALSE(numeric->get(-1));
    EXPECT_FALSE(numeric->get(4));
}

// A look-up by item answers for every member of a listed channel, and keeps
// answering as the rows change: renamed, removed, added.
TEST_F(ChannelFilterModelTest, FindByItemAnswersForEveryMemberAsTheRowsChange)
{
    open(document);
    const auto numeric = channels->getFilterModel(0x400);
    // Collects the setup items of the members a channel really has. A slot may be empty, and
    // member() then gives null and is skipped, so the result can hold from none to four items.
    const auto members = [](channels::UnifiedChannel& channel) {
        std::vector<zarn::RCPtr<SetupItem>> items;
        for (const auto slot : {channels::UnifiedChannel::UnitsSlot, channels::UnifiedChannel::SetupSlot,
                                channels::UnifiedChannel::RawSlot, channels::UnifiedChannel::RevertSlot})
            if (SetupChannel* member = channel.member(slot))
                items.push_back(member->item());
        return items;
    };
    for (int row = 0; row < numeric->rowCount(); ++row) {
        // get() hands out the base channel type, while member() belongs to UnifiedChannel. The
        // cast result is asserted because the next lines dereference it.
        auto* channel = dynamic_cast<channels::UnifiedChannel*>(numeric->get(row));
        ASSERT_NE(channel, nullptr);
        SCOPED_TRACE(zarn::toUtf8(channel->name()));
        const auto items = members(*channel);
        ASSERT_FALSE(items.empty());
        for (const zarn::RCPtr<SetupItem>& item : items)
            EXPECT_EQ(numeric->findByItem(item), channel);
    }
    // Left out by the filter: not found.
    EXPECT_FALSE(numeric->findByItem(members(unified(u"Hid")).front()));

    // Taken while Water still exists, since its name cannot be looked up after the removal. The
    // counted pointer keeps the item alive, so the later look-up fails because the row is gone and
    // not because the item is null.
    const zarn::RCPtr<SetupItem> water = members(unified(u"Water")).front();
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Oil")), String(u"Fuel"));
    EXPECT_EQ(numeric->findByItem(members(unified(u"Fuel")).front()), &unified(u"Fuel"));
    // The rename of row 0 moved nothing, so row 1 is still Water.
    EXPECT_TRUE(numeric->removeRows(zarn::ModelSelection(zarn::ModelIndex(1, 0))));
    EXPECT_FALSE(numeric->findByItem(water));
    SetupUndoStep::run(*model, String(u"Add"), [&](SetupUndoScope&) { channels->createChannel(4); });
    channels::UnifiedChannel& added = unified(u"Channel 1");
    // The look-up has to know the added channel and must still answer for Msg, whose row moved
    // from 3 to 2 when Water went.
    EXPECT_EQ(numeric->findByItem(members(added).front()), &added);
    EXPECT_EQ(numeric->findByItem(members(unified(u"Msg")).front()), &unified(u"Msg"));
}

TEST_F(ChannelFilterModelTest, IndexForKindMakesAChannelAndFindsItHere)
{
    open(document);
    const auto numeric = channels->getFilterModel(0x400);
    const auto text = channels->getFilterModel(0x800);
    // The call does two things: it creates a channel through the source as an undo step, then
    // looks for that channel in this view. The index returned is this view's own, here the last
    // row.
    const zarn::ModelIndex made = numeric->indexForKind(4);
    ASSERT_TRUE(made.isValid());
    EXPECT_EQ(made.row(), numeric->rowCount() - 1);
    EXPECT_EQ(made.column(), 0);
    EXPECT_EQ(zarn::toUtf8(numeric->get(made.row())->name()), "Channel 1");
    EXPECT_EQ(lastStep(), "Add Channel Channel 1");
    // A filter that does not offer the new channel answers invalid, but the channel is made.
    EXPECT_FALSE(text->indexForKind(4).isValid());
    EXPECT_TRUE(channels->findByName(String(u"Channel 2")));
    // Without a source nothing is made.
    channels::ChannelFilterModel orphan(0x400);
    EXPECT_FALSE(orphan.indexForKind(4).isValid());
    EXPECT_FALSE(channels->findByName(String(u"Channel 3")));
}

TEST_F(ChannelFilterModelTest, PredefinedRowsTakeTheWindowLayersColour)
{
    open(document);
    const auto numeric = channels->getFilterModel(0x400);
    // The colour comes from a function set on the class, not on one model, so it applies to every
    // filter model until it is cleared at the end of this test. Row 2 is Fixed, the predefined
    // channel; row 0 is Oil and gets no colour at all.
    channels::ChannelFilterModel::setPredefinedColour([] { return zarn::Variant(int32_t{0x112233}); });
    EXPECT_EQ(numeric->value(zarn::ModelIndex(2, 0), zarn::kTextColourRole), zarn::Variant(int32_t{0x112233}));
    EXPECT_TRUE(numeric->value(zarn::ModelIndex(0, 0), zarn::kTextColourRole).isNull());
    channels::ChannelFilterModel::setPredefinedColour({});
}

TEST_F(ChannelFilterModelTest, RemovingThroughTheFilterRemovesTheSourceRows)
{
    open(document);
    const auto numeric = channels->getFilterModel(0x400);
    // The selection is in the view's own row numbers: row 1 is Water here. The removal must be
    // mapped to the source, where the channel itself disappears.
    EXPECT_TRUE(numeric->removeRows(zarn::ModelSelection(zarn::ModelIndex(1, 0))));
    EXPECT_FALSE(channels->findByName(String(u"Water")));
    EXPECT_EQ(names(*numeric), (std::vector<std::string>{"Oil", "Fixed", "Msg"}));
}

TEST_F(ChannelFilterModelTest, AModelThatOutlivesItsSetupIsEmpty)
{
    open(document);
    // This handle shares ownership of the model, so the model object remains after the setup
    // document has gone. Only its content is lost.
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> kept = channels->getFilterModel(0x400);
    ASSERT_EQ(kept->rowCount(), 4);
    int resets = 0;
    kept->reset.connect([&] { ++resets; });
    model->setUndoHandler(nullptr);
    model.reset();
    // The fixture's pointer led into the document just released, so it is cleared before anything
    // else can use it.
    channels = nullptr;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->rowCount(), 0);
    EXPECT_FALSE(kept->source());
    // One reset is how a list still showing this model learns that its four rows are gone.
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(kept->findByName(String(u"Oil")));
    // Row 0 was valid before the document closed. Stale indexes now give an invalid index or false
    // instead of reaching for the lost source.
    EXPECT_FALSE(kept->mapToSource(zarn::ModelIndex(0, 0)).isValid());
    EXPECT_FALSE(kept->removeRows(zarn::ModelSelection(zarn::ModelIndex(0, 0))));
}

} // namespace
