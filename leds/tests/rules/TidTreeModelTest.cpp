// The item tree: rows are the document's items when asked, indexes of one
// group share one private, a structural change resets and a value change
// repaints only its row.

#include "LedRulesDocument.h"

#include <leds/rules/TidTreeModel.h>

#include <setup/document/SetupUndoScope.h>

#include "zarn/testing/ModelSignalRecorder.h"

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;

namespace {

class TidTreeModelTest : public ledstest::LedRulesDocumentTest {
protected:
    void SetUp() override
    {
        // The base class installs the parts factory, which has to happen before open() creates the
        // model.
        LedRulesDocumentTest::SetUp();
        open();
        // The list names the item type of the level below the root group, so this tree has two
        // levels: LED groups, then their rules.
        tree.setRoot(groups(), {TID_LED_RULE});
    }
    leds::TidTreeModel tree;
};

TEST_F(TidTreeModelTest, RowsWalkTheDocument)
{
    const ModelIndex root = zarn::modelRoot();
    ASSERT_EQ(tree.rowCount(root), 2);
    const ModelIndex shift = tree.index(1, 0, root);
    EXPECT_EQ(tree.text(shift, zarn::kDisplayRole), u"Shift");
    EXPECT_EQ(tree.text(shift, zarn::kToolTipRole), u"");
    EXPECT_EQ(tree.rowCount(shift), 2);
    EXPECT_TRUE(tree.hasChildren(shift));
    // hasChildren goes by content: row 0 is "All Screens", which has no rules.
    EXPECT_FALSE(tree.hasChildren(tree.index(0, 0, root)));
    EXPECT_TRUE(tree.canHaveChildren(root));
    EXPECT_TRUE(tree.canHaveChildren(shift));
    EXPECT_TRUE(tree.isExpanded(shift));

    const ModelIndex red = tree.index(1, 0, shift);
    EXPECT_EQ(tree.text(red, zarn::kDisplayRole), u"red");
    // The deepest level has no children, whatever the document holds.
    EXPECT_EQ(tree.rowCount(red), 0);
    EXPECT_FALSE(tree.canHaveChildren(red));
    EXPECT_EQ(tree.index(0, 0, red), ModelIndex::invalid());

    // Any row number makes an index; only rows that exist are valid.
    const ModelIndex beyond = tree.index(7, 0, shift);
    EXPECT_FALSE(tree.isValidIndex(beyond));
    EXPECT_FALSE(tree.itemForIndex(beyond));
    EXPECT_TRUE(tree.isValidIndex(red));
}

TEST_F(TidTreeModelTest, ParentsAndItemsMapBothWays)
{
    const ModelIndex root = zarn::modelRoot();
    const ModelIndex shift = tree.index(1, 0, root);
    const ModelIndex green = tree.index(0, 0, shift);
    EXPECT_EQ(tree.parent(shift), ModelIndex::invalid());
    const ModelIndex up = tree.parent(green);
    EXPECT_EQ(up.row(), 1);
    // A parent index names a whole row: it has row 1 but no column, although the index that asked
    // was in column 0.
    EXPECT_EQ(up.column(), static_cast<int>(ModelIndex::kNoColumn));
    // Compares the item objects themselves: two separate lookups of one item must give the same
    // object.
    EXPECT_EQ(tree.itemForIndex(up).get(), group(1).get());

    const ModelIndex found = tree.indexForItem(rule(1, 1), 1);
    EXPECT_EQ(found.row(), 1);
    EXPECT_EQ(found.column(), 1);
    EXPECT_EQ(tree.itemForIndex(found).get(), rule(1, 1).get());
    EXPECT_TRUE(tree.contains(rule(1, 0)));
    EXPECT_FALSE(tree.contains(nullptr));
    // An output is in the same document but outside the tree's groups, so it is neither contained
    // nor given an index.
    EXPECT_FALSE(tree.contains(model->rootItem()->item(TID_OUTPUT, 0)));
    EXPECT_EQ(tree.indexForItem(model->rootItem()->item(TID_OUTPUT, 0), 0), ModelIndex::invalid());
}

TEST_F(TidTreeModelTest, IndexesOfOneGroupShareOnePrivate)
{
    const ModelIndex shift = tree.index(1, 0, zarn::modelRoot());
    const ModelIndex a = tree.index(0, 0, shift);
    const ModelIndex b = tree.index(1, 0, shift);
    const ModelIndex c = tree.indexForItem(rule(1, 0), 0);
    ASSERT_TRUE(a.node());
    EXPECT_EQ(a.node(), b.node());
    EXPECT_EQ(a.node(), c.node());
    EXPECT_EQ(a, c);
    // A rule's index carries the private of the group it is listed in, while the index of "Shift"
    // carries that of the top level.
    EXPECT_NE(a.node(), shift.node());
    EXPECT_TRUE(a.node()->equals(b.node()));
    EXPECT_FALSE(a.node()->equals(shift.node()));
    // privateFor takes the group whose rows are wanted, so the top group gives the private carried
    // by "Shift", not the one of its rules.
    EXPECT_EQ(tree.privateFor(groups()), shift.node());
    const auto* levels = dynamic_cast<const leds::TidTreeModelPrivate*>(a.node());
    ASSERT_TRUE(levels);
    // The depth is the distance to the given group: 1 from the rules' private up to the top group,
    // 0 from the top group's own private.
    EXPECT_EQ(levels->depth(groups().get()), 1);
    EXPECT_EQ(tree.privateFor(groups())->depth(groups().get()), 0);
}

TEST_F(TidTreeModelTest, StructureResetsAndValuesRepaintTheirRow)
{
    zarn::test::ModelSignalRecorder recorder(tree);
    // The cases run in order on one document. The insert makes rule (1, 2) exist for the move, and
    // the removal brings the group back to two rules, so rule (1, 1) is there to rename. The
    // renamed rule and group are each row 1 of their level, hence the same event text.
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> events;
    } cases[] = {
        {"a rule inserted", [&] { group(1)->insertItem(TID_LED_RULE, -1); }, {"reset", "selection()"}},
        {"a rule moved", [&] { rule(1, 2)->moveTo(0); }, {"reset", "selection()"}},
        {"a rule removed", [&] { rule(1, 0)->remove(); }, {"reset", "selection()"}},
        {"a group inserted", [&] { groups()->insertItem(-1); }, {"reset", "selection()"}},
        {"a rule renamed", [&] { rule(1, 1)->setUtf8(VID_NAME, "Blue"); }, {"selection(1:-1)"}},
        {"a group renamed", [&] { group(1)->setUtf8(VID_NAME, "Shifts"); }, {"selection(1:-1)"}},
    };
    for (const auto& c : cases) {
        // Drops what was recorded before this case, so that its events are compared alone.
        recorder.take();
        {
            // The scope closes before the flush, so the change is a finished step when its
            // notifications are delivered.
            SetupUndoScope step(*model, zarn::String(c.what));
            c.change();
        }
        model->flushNodeNotifications();
        EXPECT_EQ(recorder.take(), c.events) << c.what;
    }
    EXPECT_EQ(tree.text(tree.indexForItem(rule(1, 1), 0), zarn::kDisplayRole), u"Blue");
}

TEST_F(TidTreeModelTest, AnEmptyRootHasNoRows)
{
    // The setup holds no items of this type, so the new root has nothing to list.
    const RCPtr<SetupGroup> none = model->rootItem()->group(TID_SCALAR, 1);
    tree.setRoot(none, {TID_LED_RULE});
    EXPECT_EQ(tree.rowCount(zarn::modelRoot()), 0);
    // The listener moved: changes of the old root are not heard.
    zarn::test::ModelSignalRecorder recorder(tree);
    group(1)->insertItem(TID_LED_RULE, -1);
    // Without the flush the silence would prove nothing, as notifications could still be waiting.
    model->flushNodeNotifications();
    EXPECT_TRUE(recorder.take().empty());
}

} // namespace
