// The inputs of a channel as list rows: gaps in the ids, removal with
// renumbering, the 63-input limit, one step per add, and the OnChangeRevert
// companion kept on the same inputs.

#include "InputRowsDocument.h"

#include <channels/model/ChannelInputSourcesModel.h>
#include <channels/model/UnifiedChannel.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/model/ModelSelection.h"
#include "zarn/units/UnitID.h"

#include <functional>

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::String;

namespace inputsources_test {

using channeltest::FileBuilder;

// In1..In4 on AN1; Watch with a scalar sensor and the references given (rid, input).
void document(FileBuilder& f, const std::vector<std::pair<uint16_t, const char*>>& links)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    for (const char* name : {"In1", "In2", "In3", "In4"})
        f.identityChannel(name, "AN1");
    // In2 starts in Celsius, so that asking for Fahrenheit in a later test gives it a units
    // channel of its own.
    f.text("In2", VID_UNITS, "Temperature:C");
    f.append(f.setupItem, TID_SCALAR, "Watch x1");
    f.output("Watch");
    f.link("Watch", 65, "Watch x1");
    // The ids are written as given, not numbered in sequence, so a test can leave a gap: ids 1, 2
    // and 4 show as four rows with row 2 empty.
    for (const auto& [rid, input] : links)
        f.link("Watch", rid, input);
}

class ChannelInputSourcesModelTest : public channeltest::InputRowsDocument<> {
protected:
    // The assertion returns from this helper alone, not from the test that called it; the test
    // still carries a recorded failure.
    void bind(const char16_t* name = u"Watch")
    {
        model.setChannel(zarn::GuardedPtr<Channel>(setupChannel(name)));
        ASSERT_TRUE(model.item());
    }
    // An id without a reference gives an empty string here, while inputsOf writes "-" for the same
    // gap.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < model.rowCount(ModelIndex::invalid()); ++row)
            rows.push_back(zarn::toUtf8(model.text(ModelIndex(row, 0), zarn::kDisplayRole)));
        return rows;
    }

    channels::ChannelInputSourcesModel model;
};

TEST_F(ChannelInputSourcesModelTest, RowsFollowTheIdsAndRemovalRenumbers)
{
    open([](FileBuilder& f) { document(f, {{1, "In1"}, {2, "In2"}, {4, "In4"}}); });
    bind();
    EXPECT_EQ(shown(), (std::vector<std::string>{"In1", "In2", "", "In4"}));

    struct Case {
        const char* what;
        std::initializer_list<int> removed;
        std::vector<std::string> left;
    };
    // Ids 1, 2 and 4 are rows 0, 1 and 3, and row 2 is the gap. Removing row 0 moves every later
    // id down by one, the gap included: In2 goes from 2 to 1, the gap from 3 to 2, In4 from 4 to
    // 3. Removing rows 0 and 3 leaves In2 and the gap, and that trailing gap still counts as an
    // input.
    const Case cases[] = {
        {"the gap", {2}, {"In1", "In2", "In4"}},
        {"the first", {0}, {"In2", "-", "In4"}},
        {"first and last", {0, 3}, {"In2", "-"}},
    };
    for (const Case& c : cases) {
        const int before = history.position();
        EXPECT_TRUE(model.removeRows(rows(c.removed))) << c.what;
        EXPECT_EQ(inputsOf(model.item(), static_cast<uint16_t>(c.left.size())), c.left) << c.what;
        EXPECT_EQ(model.count(), c.left.size()) << c.what;
        // The sensor's id 65 is not an input and keeps its place.
        EXPECT_TRUE(model.item()->getReference(65)) << c.what;
        // Going back to the noted position gives the next case the same four rows, and shows that
        // the removal and its renumbering undo completely.
        undoTo(before);
        EXPECT_EQ(shown(), (std::vector<std::string>{"In1", "In2", "", "In4"})) << c.what;
    }
    EXPECT_TRUE(model.removeRow(0));
    EXPECT_EQ(inputsOf(model.item(), 3), (std::vector<std::string>{"In2", "-", "In4"}));
    // Three rows are left, numbered 0 to 2, so row 3 is just past the end and is refused.
    EXPECT_FALSE(model.removeRow(3));
    EXPECT_FALSE(model.removeRows(rows({7})));
}

TEST_F(ChannelInputSourcesModelTest, AddingChannelsIsOneStepOnTheirOutputChannels)
{
    open([](FileBuilder& f) { document(f, {}); });
    // A units channel in front of In2: the input names it.
    channels::UnifiedChannel& in2 = unified(u"In2");
    in2.setUnitsIfAny(zarn::units::UnitID(String(u"Temperature:F")));
    ASSERT_TRUE(in2.unitsChannel());
    bind();
    // Noted after the units change, so that just the add is measured: two channels, one step.
    const int before = history.position();
    EXPECT_EQ(model.addChannels({pick(u"In1"), pick(u"In2")}), 2u);
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Add input(s) to Watch");
    EXPECT_EQ(model.item()->getReference(1), setupChannel(u"In1")->item());
    // The reference goes to the item of In2's part channel, yet the row below still reads plain
    // "In2".
    EXPECT_EQ(model.item()->getReference(2), in2.partChannel()->item());
    EXPECT_EQ(shown(), (std::vector<std::string>{"In1", "In2"}));
    EXPECT_TRUE(errors.empty());
    history.undo();
    EXPECT_EQ(model.count(), 0);
    EXPECT_TRUE(shown().empty());
}

TEST_F(ChannelInputSourcesModelTest, NoInputPastTheSixtyThirdAndTheUserIsTold)
{
    struct Case {
        uint16_t held;
        size_t chosen;
        size_t added;
    };
    // With 62 held and 3 chosen, one fits and the user is told about the rest. With 60 and 3 the
    // total is exactly 63, which is allowed without a message. With 63 held nothing fits.
    for (const Case c : {Case{63, 1, 0}, Case{62, 3, 1}, Case{60, 3, 3}}) {
        open([&](FileBuilder& f) {
            document(f, {});
            for (uint16_t rid = 1; rid <= c.held; ++rid)
                f.link("Watch", rid, "In1");
        });
        bind();
        errors.clear();
        const int before = history.position();
        // The same channel is chosen several times over and each one counts; duplicates are not
        // folded into one input.
        const std::vector<zarn::GuardedPtr<Channel>> chosen(c.chosen, pick(u"In2"));
        EXPECT_EQ(model.addChannels(chosen), c.added) << c.held;
        EXPECT_EQ(model.count(), c.held + c.added) << c.held;
        // Id 64 must stay free: inputs end at 63, and 65 is where the sensor is linked.
        EXPECT_FALSE(model.item()->getReference(64)) << c.held;
        // An add that fits nothing leaves no empty step in the undo history, while a partial add
        // is one step.
        EXPECT_EQ(history.position(), before + (c.added > 0 ? 1 : 0)) << c.held;
        if (c.added < c.chosen) {
            ASSERT_EQ(errors.size(), 1u) << c.held;
            EXPECT_NE(errors[0].find("at most 63 inputs"), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << c.held;
        }
        // Full now: even an empty input is refused.
        EXPECT_FALSE(model.append(nullptr)) << c.held;
        // The model is a member of the fixture and would outlive this document, so it lets go of
        // the channel first. TearDown and SetUp are then run by hand, which gives each case a
        // fresh document within one test.
        model.setChannel({});
        TearDown();
        SetUp();
    }
}

TEST_F(ChannelInputSourcesModelTest, TheRevertCompanionKeepsTheSameInputs)
{
    open([](FileBuilder& f) { document(f, {{1, "In1"}, {2, "In2"}}); });
    channels::UnifiedChannel& watch = unified(u"Watch");
    // Choosing the on-change sensor is what gives Watch its revert channel, as the next line
    // asserts.
    watch.setSensorType(TID_ON_CHANGE);
    ASSERT_TRUE(watch.revertChannel());
    const zarn::RCPtr<SetupItem> revert = watch.revertChannel()->item();
    bind();
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> inputs;
    };
    // The steps build on each other. After the add the inputs are In1, In2, In3; removing row 0
    // leaves In2 and In3; the empty input adds a row but no reference, so id 3 still reads "-".
    const Step steps[] = {
        {"add", [&] { model.addChannels({pick(u"In3")}); }, {"In1", "In2", "In3"}},
        {"remove", [&] { model.removeRows(rows({0})); }, {"In2", "In3", "-"}},
        {"append empty", [&] { model.append(nullptr); }, {"In2", "In3", "-"}},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(inputsOf(revert, 3), step.inputs) << step.what;
        // The row above compares with a written list; this compares the two items with each other,
        // so they cannot drift apart unnoticed.
        EXPECT_EQ(inputsOf(revert, 3), inputsOf(model.item(), 3)) << step.what;
    }
}

TEST_F(ChannelInputSourcesModelTest, WithoutAChannelNothingIsWritten)
{
    open([](FileBuilder& f) { document(f, {{1, "In1"}}); });
    const int before = history.position();
    // The model has no channel yet, so it has no rows, and each write below must be refused
    // without leaving a step.
    EXPECT_EQ(model.rowCount(ModelIndex::invalid()), 0);
    EXPECT_FALSE(model.append(setupChannel(u"In1")->item()));
    EXPECT_EQ(model.addChannels({pick(u"In2")}), 0u);
    EXPECT_FALSE(model.removeRow(0));
    EXPECT_FALSE(model.removeRows(rows({0})));
    EXPECT_EQ(history.position(), before);
    // The model follows undo of edits made elsewhere.
    bind();
    EXPECT_EQ(shown(), std::vector<std::string>{"In1"});
    // Writes id 3 straight on the item, past the model. The bound model shows it at once, with an
    // empty row for the unused id 2.
    setupChannel(u"Watch")->item()->setNamedReference(3, setupChannel(u"In3")->item());
    EXPECT_EQ(shown(), (std::vector<std::string>{"In1", "", "In3"}));
}

} // namespace inputsources_test
