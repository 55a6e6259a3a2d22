// The rows of a case channel: adds with their row numbers as values, the
// 63-row limit, removal and moves with the conditions renumbered, the cell
// editors' writes, each one labelled step.

#include "InputRowsDocument.h"

#include <channels/model/CaseChannelModel.h>
#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/model/ModelSelection.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using zarn::ModelIndex;
using zarn::String;

namespace casemodel_test {

using channeltest::FileBuilder;

// C1..C4 on AN1; Pick, a case channel with `rows` rows whose row r has the
// condition C(r % 4 + 1) and the value 10 r, and a reference 65 to its sensor.
void document(FileBuilder& f, int rows)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    for (const char* name : {"C1", "C2", "C3", "C4"})
        f.identityChannel(name, "AN1");
    f.append(f.setupItem, TID_CASE, "pick case");
    OP5_ITEM pick = f.output("Pick");
    // The sensor's reference 65 lies past the row references, which end at 63, so adding or
    // removing rows must leave it where it is.
    f.link("Pick", 65, "pick case");
    static const char* const names[] = {"C1", "C2", "C3", "C4"};
    for (int row = 0; row < rows; ++row) {
        // A row is stored in two places: its value in a group below the output, its condition as a
        // reference of the output itself. The two belong together by position alone.
        OP5_ITEM entry = f.append(pick, TID_GROUP, nullptr);
        f.set(entry, VID_DOUBLE, 10.0 * row);
        // References count from 1 and rows from 0, so row 0 has reference 1. The four names
        // repeat, row 4 being C1 again, so that a few channels can fill 63 rows.
        f.link(pick, static_cast<uint16_t>(row + 1), names[row % 4]);
    }
}

class CaseChannelModelTest : public channeltest::InputRowsDocument<> {
protected:
    void openWith(int rows)
    {
        open([rows](FileBuilder& f) { document(f, rows); });
        model.setChannel(zarn::GuardedPtr<SetupChannel>(setupChannel(u"Pick")));
        ASSERT_TRUE(model.item());
    }
    // Each row as "condition=value".
    std::vector<std::string> shown() const
    {
        // Putting condition and value into one string shows at once when a removal or move shifts
        // one without the other.
        std::vector<std::string> out;
        for (int row = 0; row < model.rowCount(ModelIndex::invalid()); ++row)
            out.push_back(zarn::toUtf8(model.text(ModelIndex(row, 0), zarn::kDisplayRole)) + "=" +
                          zarn::toUtf8(model.text(ModelIndex(row, 1), zarn::kDisplayRole)));
        return out;
    }

    channels::CaseChannelModel model;
};

TEST_F(CaseChannelModelTest, HeadersAndRows)
{
    openWith(3);
    EXPECT_EQ(model.columnHeaderText(0, ModelIndex::invalid()), String(u"Condition"));
    EXPECT_EQ(model.columnHeaderText(1, ModelIndex::invalid()), String(u"Output Value"));
    EXPECT_EQ(model.columnHeaderText(2, ModelIndex::invalid()), String());
    EXPECT_EQ(shown(), (std::vector<std::string>{"C1=0", "C2=10", "C3=20"}));
    // A row past the end gives empty text and does not fail.
    EXPECT_EQ(model.text(ModelIndex(3, 0), zarn::kDisplayRole), String());
}

TEST_F(CaseChannelModelTest, AddsTakeTheRowNumberAsValueUpToSixtyThreeRows)
{
    // held is the number of rows before the add, chosen the number of channels offered and added
    // how many must go in. With 62 held there is one place left, so the first of three is taken
    // and the other two are dropped.
    struct Case {
        int held;
        size_t chosen;
        size_t added;
    };
    for (const Case c : {Case{0, 3, 3}, Case{62, 3, 1}, Case{63, 1, 0}}) {
        openWith(c.held);
        // Messages of the case before must not count in this one.
        errors.clear();
        const int before = history.position();
        const std::vector<zarn::GuardedPtr<Channel>> chosen = {pick(u"C2"), pick(u"C3"), pick(u"C4")};
        EXPECT_EQ(model.addChannels({chosen.begin(), chosen.begin() + static_cast<long>(c.chosen)}), c.added);
        EXPECT_EQ(model.rowCount(ModelIndex::invalid()), c.held + static_cast<int>(c.added));
        for (size_t i = 0; i < c.added; ++i) {
            const int row = c.held + static_cast<int>(i);
            // The new value is the row's number from 0, while its condition is one reference
            // higher: row 62 gets the value 62 and reference 63.
            EXPECT_EQ(model.valueOf(row), row) << c.held;
            EXPECT_EQ(model.item()->getReference(static_cast<uint16_t>(row + 1)), chosen[i]->partChannel()->item());
        }
        // Reference 64 stays empty even with 63 rows, and the sensor keeps its own.
        EXPECT_FALSE(model.item()->getReference(64));
        EXPECT_TRUE(model.item()->getReference(65));
        EXPECT_EQ(history.position(), before + (c.added > 0 ? 1 : 0)) << c.held;
        if (c.added > 0) {
            EXPECT_EQ(lastStep(), "Add input(s) to Pick");
        }
        // An add that fits in part does both: it leaves a step for the rows that went in and one
        // message for those that did not.
        EXPECT_EQ(errors.size(), c.added < c.chosen ? 1u : 0u) << c.held;
        if (!errors.empty()) {
            EXPECT_NE(errors[0].find("at most 63 inputs"), std::string::npos) << errors[0];
        }
        // The model lets go of the channel before its document is torn down; the next case then
        // starts from a new fixture state.
        model.setChannel({});
        TearDown();
        SetUp();
    }
}

TEST_F(CaseChannelModelTest, RemovalRenumbersTheConditionsAndKeepsTheSensor)
{
    struct Case {
        // The rows may come in any order and more than once: {3, 0, 3} removes two rows, not
        // three.
        std::initializer_list<int> removed;
        int rowsBefore;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{1}, 3, {"C1=0", "C3=20"}},
        {{0, 2}, 4, {"C2=10", "C4=30"}},
        {{3, 0, 3}, 4, {"C2=10", "C3=20"}},
    };
    for (const Case& c : cases) {
        openWith(c.rowsBefore);
        const std::vector<std::string> before = shown();
        const int position = history.position();
        EXPECT_TRUE(model.removeRows(rows(c.removed)));
        EXPECT_EQ(shown(), c.left);
        // The conditions close up to the front. With C1 and C3 left, C3 moves from reference 3 to
        // 2 and reference 3 must be empty.
        EXPECT_FALSE(model.item()->getReference(static_cast<uint16_t>(c.left.size() + 1)));
        EXPECT_EQ(model.item()->referencedName(65), String(u"pick case"));
        undoTo(position);
        EXPECT_EQ(shown(), before);
        model.setChannel({});
        TearDown();
        SetUp();
    }
    openWith(3);
    EXPECT_TRUE(model.removeRow(0));
    EXPECT_EQ(shown(), (std::vector<std::string>{"C2=10", "C3=20"}));
    // Two rows are left, so row 2 is past the end and is refused.
    EXPECT_FALSE(model.removeRow(2));
}

TEST_F(CaseChannelModelTest, MovesSwapWholeRowsAndRefuseAtTheEnds)
{
    struct Case {
        const char* what;
        std::initializer_list<int> selected;
        // The sign alone counts: row 1 with an offset of 5 goes down one place, not five.
        int offset;
        bool moved;
        std::vector<std::string> order;
    };
    const std::vector<std::string> start{"C1=0", "C2=10", "C3=20", "C4=30"};
    const Case cases[] = {
        {"rows 1 and 2 down", {1, 2}, 1, true, {"C1=0", "C4=30", "C2=10", "C3=20"}},
        {"row 2 up", {2}, -1, true, {"C1=0", "C3=20", "C2=10", "C4=30"}},
        {"row 1 down", {1}, 5, true, {"C1=0", "C3=20", "C2=10", "C4=30"}},
        {"first up", {0, 2}, -1, false, start},
        {"last down", {3}, 1, false, start},
        {"nothing", {}, 1, false, start},
    };
    // One document serves all cases, so each must end in the starting order for the next one's
    // rows to be right.
    openWith(4);
    for (const Case& c : cases) {
        const int position = history.position();
        EXPECT_EQ(model.moveRows(rows(c.selected), c.offset), c.moved) << c.what;
        // A block moves by letting its neighbour past: for rows 1 and 2 down, C4 comes above them
        // with its value 30. If one selected row has no place to go, none moves, so {0, 2} up
        // changes nothing.
        EXPECT_EQ(shown(), c.order) << c.what;
        if (!c.moved) {
            EXPECT_EQ(history.position(), position) << c.what;
        }
        undoTo(position);
        EXPECT_EQ(shown(), start) << c.what;
    }
}

TEST_F(CaseChannelModelTest, TheCellEditorsWriteOneLabelledStepEach)
{
    openWith(2);
    // Both requests are kept beyond createEditor, so that the cases can call their functions as an
    // editor would.
    channels::ChannelPickerRequest pickerRequest;
    channels::NumberEditorRequest numberRequest;
    channels::setChannelPickerEditor([&](const channels::ChannelPickerRequest& r) -> wxWindow* {
        pickerRequest = r;
        return nullptr;
    });
    channels::setNumberCellEditor([&](const channels::NumberEditorRequest& r) -> wxWindow* {
        numberRequest = r;
        return nullptr;
    });
    model.setChannelModel(channels->getFilterModel(0x400));
    model.createEditor(nullptr, model, ModelIndex(1, 0), zarn::Variant(), nullptr);
    EXPECT_EQ(pickerRequest.current.get(), &unified(u"C2"));
    EXPECT_EQ(pickerRequest.style, channels::kBorderlessEditorStyle);
    model.createEditor(nullptr, model, ModelIndex(1, 1), zarn::Variant(), nullptr);
    EXPECT_EQ(numberRequest.current, 10.0);
    // Both functions must be set before the cases call them.
    ASSERT_TRUE(pickerRequest.picked && numberRequest.changed);

    struct Case {
        const char* what;
        std::function<void()> edit;
        std::string step;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"value", [&] { numberRequest.changed(2.5); }, "Set case value on Pick", {"C1=0", "C2=2.5"}},
        {"condition", [&] { pickerRequest.picked(pick(u"C4")); }, "Set case input on Pick", {"C1=0", "C4=10"}},
        {"no condition", [&] { pickerRequest.picked({}); }, "Set case input on Pick", {"C1=0", "=10"}},
    };
    for (const Case& c : cases) {
        const int position = history.position();
        c.edit();
        EXPECT_EQ(history.position(), position + 1) << c.what;
        EXPECT_EQ(lastStep(), c.step) << c.what;
        // Picking no channel clears the condition but keeps the row and its value, hence "=10".
        EXPECT_EQ(shown(), c.rows) << c.what;
        // Each case starts again from C2=10, and the same two requests must go on working after
        // the undo.
        undoTo(position);
        EXPECT_EQ(shown(), (std::vector<std::string>{"C1=0", "C2=10"})) << c.what;
    }
    // An equal value writes nothing; the editor of a dead model does nothing.
    const int position = history.position();
    numberRequest.changed(10.0);
    EXPECT_EQ(history.position(), position);
    // There are two rows, so row 2 has no cell to edit and no editor is made.
    EXPECT_FALSE(model.createEditor(nullptr, model, ModelIndex(2, 0), zarn::Variant(), nullptr));
    {
        // Opening this editor replaces numberRequest with one that belongs to doomed, which is
        // gone at the end of the block. Pick and its row 0 still exist, so a write of 99 would
        // show as a step.
        channels::CaseChannelModel doomed;
        doomed.setChannel(zarn::GuardedPtr<SetupChannel>(setupChannel(u"Pick")));
        doomed.createEditor(nullptr, doomed, ModelIndex(0, 1), zarn::Variant(), nullptr);
    }
    numberRequest.changed(99.0);
    EXPECT_EQ(history.position(), position);
    // Both hooks refer to locals of this test and must not outlive it.
    channels::setChannelPickerEditor({});
    channels::setNumberCellEditor({});
}

} // namespace casemodel_test
