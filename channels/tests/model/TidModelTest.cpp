// The group model: rows are the group's items at the moment of asking, a
// value changed in a row (or below it) shows that row again, any other change
// below the group reloads the views, and a switched group is followed alone.

#include "ChannelDocument.h"

#include <channels/model/TidModel.h>

#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/ModelSignalRecorder.h"

#include <functional>
#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;
using Events = std::vector<std::string>;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// Two groups under one root: outputs with two rows, and scalars with one, which serves as the
// foreign group and as the one to switch to.
void twoGroupsDocument(FileBuilder& f)
{
    f.output("Oil");
    f.output("Water");
    f.append(f.setupItem, TID_SCALAR, "x2");
}

class TidModelTest : public ChannelDocumentTest {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(twoGroupsDocument);
        root = model->rootItem();
        outputs = root->group(TID_OUTPUT, 1);
        scalars = root->group(TID_SCALAR, 1);
        ASSERT_TRUE(outputs && scalars);
    }
    // Reads the rows through text(), as a view would, and asks for the count anew on each pass, so
    // the result is the group's present state.
    std::vector<String> names(const channels::TidModel& tids) const
    {
        std::vector<String> shown;
        for (int row = 0; row < tids.rowCount(); ++row)
            shown.push_back(tids.text(ModelIndex(row, 0), zarn::kDisplayRole));
        return shown;
    }
    RCPtr<SetupItem> root;
    RCPtr<SetupGroup> outputs;
    RCPtr<SetupGroup> scalars;
};

TEST_F(TidModelTest, WithoutAGroupThereAreNoRows)
{
    channels::TidModel none;
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_EQ(none.columnCount(ModelIndex::invalid()), 1);
    EXPECT_FALSE(none.itemAt(0));
    EXPECT_EQ(none.indexOf(outputs->item(0)), -1);
    EXPECT_EQ(none.text(ModelIndex(0, 0), zarn::kDisplayRole), u"");
    // Reading without a group gives empty answers, but changing rows throws. Each message names
    // the method that refused.
    const struct {
        const char* what;
        std::function<void()> call;
        const char16_t* message;
    } refusals[] = {
        {"append", [&] { none.appendItem(); }, u"TidModel::appendItem group not set"},
        {"erase", [&] { none.eraseRow(0); }, u"TidModel::eraseRow group not set"},
    };
    for (const auto& r : refusals) {
        try {
            r.call();
            // Reached only when the call returns normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << r.what << " did not throw";
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(e.message(), String(r.message)) << r.what;
        }
    }
    // A null group is refused by the constructor, although the default constructor and
    // setNode(nullptr) both lead to a model without one.
    EXPECT_THROW(channels::TidModel(RCPtr<SetupGroup>()), zarn::InternalException);
}

TEST_F(TidModelTest, RowsAreTheGroupsItems)
{
    channels::TidModel tids(outputs);
    EXPECT_EQ(names(tids), (std::vector<String>{u"Oil", u"Water"}));
    EXPECT_EQ(tids.rowCount(ModelIndex(0, 0)), 0);
    EXPECT_EQ(tids.text(ModelIndex(0, 0), zarn::kDisplayRole + 1), u"");
    // The rows just outside the valid range 0 to 1, and one far beyond it, give a null item
    // instead of an error.
    for (const int row : {-1, 2, 100})
        EXPECT_FALSE(tids.itemAt(row)) << row;
    EXPECT_EQ(tids.indexOf(outputs->item(1)), 1);
    // The scalar is item 0 of its own group, yet it has no row here: an item is looked up in the
    // model's group only.
    EXPECT_EQ(tids.indexOf(scalars->item(0)), -1);
    EXPECT_EQ(tids.itemAt(1).get(), outputs->item(1).get());

    // A row without a name reads empty.
    {
        // Each block closes its scope, and with it one undo step, so the two undo calls below take
        // back the removal and then the addition.
        SetupUndoScope scope(root, String(u"Add output"));
        EXPECT_EQ(tids.indexOf(tids.appendItem()), 2);
    }
    EXPECT_EQ(names(tids), (std::vector<String>{u"Oil", u"Water", u""}));
    {
        SetupUndoScope scope(root, String(u"Remove output"));
        tids.eraseRow(0);
    }
    // From Oil, Water and an unnamed row, erasing row 0 moves the others up by one. The first undo
    // puts Oil back at the front, the second removes the unnamed row.
    EXPECT_EQ(names(tids), (std::vector<String>{u"Water", u""}));
    history.undo();
    history.undo();
    EXPECT_EQ(names(tids), (std::vector<String>{u"Oil", u"Water"}));
}

TEST_F(TidModelTest, AChangeMadeOutsideReloadsTheViews)
{
    channels::TidModel tids(outputs);
    zarn::test::ModelSignalRecorder events(tids);
    {
        SetupUndoScope scope(root, String(u"Add output"));
        root->insertItem(TID_OUTPUT, -1)->setUtf8(VID_NAME, "Fuel");
    }
    // The views reload first; the new row's own value may follow once they know it.
    const Events seen = events.take();
    // Stops the test here when nothing was signalled, since front() on an empty list is undefined.
    ASSERT_FALSE(seen.empty());
    // A selection without a cell is the reload. It has to come before "selection(2:-1)", because
    // row 2 is Fuel's and the views do not know that row until they reload.
    EXPECT_EQ(seen.front(), "selection()");
    for (const std::string& event : seen)
        EXPECT_TRUE(event == "selection()" || event == "selection(2:-1)") << event;
    EXPECT_EQ(names(tids), (std::vector<String>{u"Oil", u"Water", u"Fuel"}));
}

TEST_F(TidModelTest, AValueChangedInARowShowsThatRowAlone)
{
    channels::TidModel tids(outputs);
    zarn::test::ModelSignalRecorder events(tids);
    const RCPtr<SetupItem> water = outputs->item(1);
    {
        SetupUndoScope scope(root, String(u"Rename output"));
        water->setUtf8(VID_NAME, "Coolant");
    }
    // Exactly one event, with row 1 and no single column (-1): a changed value must not reload the
    // whole view.
    EXPECT_EQ(events.take(), (Events{"selection(1:-1)"}));
    EXPECT_EQ(names(tids), (std::vector<String>{u"Oil", u"Coolant"}));
    // A value further down, in an item of the row's own.
    {
        SetupUndoScope scope(root, String(u"Add a part"));
        water->insertItem(TID_SCALAR, -1);
    }
    // Inserting the part sends signals of its own; they are dropped here so that the next check
    // sees the naming alone.
    events.take();
    {
        SetupUndoScope scope(root, String(u"Name the part"));
        water->item(TID_SCALAR, 0)->setUtf8(VID_NAME, "x3");
    }
    // The value sits in a scalar below Water, but the signal carries Water's row, the one the
    // views can show.
    EXPECT_EQ(events.take(), (Events{"selection(1:-1)"}));
}

TEST_F(TidModelTest, SetNodeFollowsTheNewGroupAlone)
{
    channels::TidModel tids(outputs);
    zarn::test::ModelSignalRecorder events(tids);
    tids.setNode(scalars);
    // Switching the group sends no signal, so whoever calls setNode has to refresh the views
    // itself.
    EXPECT_TRUE(events.take().empty());
    EXPECT_EQ(names(tids), (std::vector<String>{u"x2"}));

    {
        SetupUndoScope scope(root, String(u"Add output"));
        root->insertItem(TID_OUTPUT, -1);
    }
    // The model listened to this group until the switch; silence here proves that it let go of it.
    EXPECT_TRUE(events.take().empty());
    {
        SetupUndoScope scope(root, String(u"Add scalar"));
        root->insertItem(TID_SCALAR, -1);
    }
    EXPECT_FALSE(events.take().empty());
    // The original x2 and the unnamed scalar just inserted.
    EXPECT_EQ(tids.rowCount(), 2);

    // A null group is accepted here and empties the model. The scalar added next shows that the
    // last group is no longer followed either.
    tids.setNode(nullptr);
    EXPECT_EQ(tids.rowCount(), 0);
    {
        SetupUndoScope scope(root, String(u"Add scalar"));
        root->insertItem(TID_SCALAR, -1);
    }
    EXPECT_TRUE(events.take().empty());
}

} // namespace
