// The tree proxy: the flat list of visible rows, row lookups both ways,
// expansion kept below collapsed items, the source's own expansion for new
// rows, inserts and removals in the source, resets and lifetimes.
#include "zarn/model/ModelProxyTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "zarn/testing/BranchTreeModel.h"
#include "zarn/testing/ModelSignalRecorder.h"

using zarn::Model;
using zarn::ModelIndex;
using zarn::ModelProxyTree;
using zarn::test::ModelSignalRecorder;
using Events = std::vector<std::string>;
using Node = zarn::test::BranchTreeModel::Node;

namespace {

// A branch tree that remembers which items are open, can say that an item
// draws its children flat, and announces inserts and removals.
class TreeModel : public zarn::test::BranchTreeModel {
public:
    // Nodes are remembered by address and not by row, so the entries still fit after an insert or
    // removal has moved the rows.
    std::set<const Node*> open;
    std::set<const Node*> flat;
    // One entry for each setExpanded call, the path with "+" or "-". The tests use it to see what
    // the proxy tells its source and what it keeps to itself.
    std::vector<std::string> expandCalls;

    // An index holds the parent node and a row within it, so the item is looked up among the
    // parent's children. The root and a row out of range give null.
    static Node* at(const ModelIndex& index)
    {
        auto* parent = static_cast<Node*>(index.node());
        if (parent == nullptr || index.row() < 0 || index.row() >= static_cast<int>(parent->children.size()))
            return nullptr;
        return parent->children[static_cast<std::size_t>(index.row())].get();
    }
    // The reverse of at(). It trusts the row stored in the node, so the children must have been
    // renumbered after a change before an index is made.
    ModelIndex indexOf(const Node* node) const
    {
        return node == root() ? ModelIndex() : ModelIndex(node->row, 0, node->parent);
    }
    // A path of rows from the top, as "1.0.2".
    static std::string path(const Node* node)
    {
        std::string text;
        // Goes from the node up to the root and puts each row in front: "2", then "0.2", then
        // "1.0.2". The root has no parent and adds nothing, so its path is empty.
        for (; node != nullptr && node->parent != nullptr; node = node->parent)
            text = std::to_string(node->row) + (text.empty() ? "" : "." + text);
        return text;
    }

    bool hasChildren(const ModelIndex& index) const override { return rowCount(index) > 0; }
    bool isExpanded(const ModelIndex& index) const override { return open.count(at(index)) > 0; }
    void setExpanded(const ModelIndex& index, bool expanded) override
    {
        expandCalls.push_back(path(at(index)) + (expanded ? "+" : "-"));
        if (expanded)
            open.insert(at(index));
        else
            open.erase(at(index));
    }
    // The mark comes on top of the flags of Model itself and is looked up on each call, so a test
    // can change it at once by adding a node to the set.
    zarn::ModelFlags flags(const ModelIndex& index) const override
    {
        zarn::ModelFlags result = Model::flags(index);
        if (flat.count(at(index)) > 0)
            result.setFlag(zarn::ModelFlag::FlatChildren);
        return result;
    }

    // The child gets its parent and its own children before it is announced, because the proxy
    // reads the model during the notice. The returned pointer stays owned by the parent's list and
    // is good until the child is removed.
    Node* insertAt(Node* parent, int row, int children = 0)
    {
        zarn::RCPtr<Node> child(new Node);
        child->parent = parent;
        child->grow(1, children);
        parent->children.insert(parent->children.begin() + row, child);
        renumber(parent);
        notifyRowsInserted(indexOf(parent), row, row);
        return child.get();
    }
    // The range includes its last row, hence the + 1. The rows are already gone when the notice is
    // sent, so listeners get the old row numbers and cannot look the items up any more.
    void removeAt(Node* parent, int first, int last)
    {
        parent->children.erase(parent->children.begin() + first, parent->children.begin() + last + 1);
        renumber(parent);
        notifyRowsRemoved(indexOf(parent), first, last);
    }
    // A drop into an item adds one open item of two children as its first child.
    bool insertSelection(int mode, const ModelIndex& target, const zarn::ModelSelection&,
                         zarn::ModelSelection* result) override
    {
        Node* into = at(target);
        // Another mode, or a target that is no item, is refused before anything is changed.
        if (mode != 2 || into == nullptr)
            return false;
        zarn::RCPtr<Node> made(new Node);
        made->parent = into;
        made->grow(1, 2);
        // Marked open before the notice, so that the proxy can find the expansion as soon as it
        // hears of the row.
        open.insert(made.get());
        into->children.insert(into->children.begin(), made);
        renumber(into);
        notifyRowsInserted(target, 0, 0);
        // The result is an index of this model. A caller above the proxy needs it mapped to a flat
        // row first.
        if (result != nullptr)
            result->add(indexOf(made.get()));
        return true;
    }

    Node* child(Node* parent, int row) const { return parent->children[static_cast<std::size_t>(row)].get(); }

private:
    // Sets the row of each child to its place in the list. Needed after each insert or removal,
    // since indexOf() and path() read the stored row.
    static void renumber(Node* parent)
    {
        for (std::size_t i = 0; i < parent->children.size(); ++i)
            parent->children[i]->row = static_cast<int>(i);
    }
};

// The source path of each flat row, "!" where none maps.
std::vector<std::string> rows(const ModelProxyTree& proxy)
{
    std::vector<std::string> out;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const ModelIndex source = proxy.mapToSource(ModelIndex(row, 0));
        const Node* node = TreeModel::at(source);
        // Uses the path, so the expected lists in the tests name source items and do not depend on
        // flat row numbers.
        out.push_back(node != nullptr ? TreeModel::path(node) : "!");
    }
    return out;
}

struct TreeFixture : ::testing::Test {
    // Declared before the proxy, so the proxy is destroyed first and lets go of a model that still
    // exists.
    TreeModel model;
    ModelProxyTree proxy;
    void SetUp() override
    {
        // Five top-level rows of three children, each of two grandchildren.
        for (int i = 0; i < 5; ++i)
            model.root()->add()->grow(2, 3);
        // Cut to two, so that the levels have different widths (5, 3 and 2) and a wrong row count
        // points to the level at fault.
        for (auto& top : model.root()->children)
            for (auto& child : top->children)
                child->children.resize(2);
        // Attached once the tree is complete and with no item open, so each test starts with five
        // flat rows.
        proxy.setSource(&model);
    }
};

} // namespace

TEST_F(TreeFixture, RowsBelowAnExpandedItemFollowItsLine)
{
    ASSERT_TRUE(proxy.expand(ModelIndex(1, 0)));
    EXPECT_EQ(proxy.rowCount(), 8);
    EXPECT_EQ(rows(proxy), (std::vector<std::string>{"0", "1", "1.0", "1.1", "1.2", "2", "3", "4"}));
    // Column 1 is used to show that the column survives the way to the source and back, and not
    // only the row.
    for (int row = 0; row < proxy.rowCount(); ++row)
        EXPECT_EQ(proxy.mapFromSource(proxy.mapToSource(ModelIndex(row, 1))), ModelIndex(row, 1)) << row;
    // Top-level row 2 moves down by the three children shown above it: 2 + 3 = 5.
    EXPECT_EQ(proxy.mapFromSource(model.indexOf(model.child(model.root(), 2))), ModelIndex(5, 0));
    // Below a collapsed item nothing maps; outside the list neither.
    EXPECT_FALSE(proxy.mapFromSource(model.indexOf(model.child(model.child(model.root(), 2), 0))).isValid());
    EXPECT_FALSE(proxy.mapToSource(ModelIndex(8, 0)).isValid());
    // To its views the proxy is a flat list: even 1.1, in flat row 3, has the root as its parent.
    // How deep a row lies has to be asked through depth().
    EXPECT_EQ(proxy.parent(ModelIndex(3, 0)), ModelIndex::invalid());
    EXPECT_EQ(model.expandCalls, (std::vector<std::string>{"1+"}));
}

TEST_F(TreeFixture, ExpandingAnOpenRowDoesNothing)
{
    ASSERT_TRUE(proxy.expand(ModelIndex(1, 0)));
    ModelSignalRecorder recorder(proxy);
    // False means that nothing changed. Views must not hear an event for it, or they would lose
    // their selection for nothing.
    EXPECT_FALSE(proxy.expand(ModelIndex(1, 0)));
    EXPECT_FALSE(proxy.collapse(ModelIndex(0, 0)));
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(proxy.collapse(ModelIndex(1, 0)));
    // Collapsing is announced as an empty selection and not as removed rows, so a listener that
    // counts rows has to ask for the count again.
    EXPECT_EQ(recorder.take(), (Events{"selection()"}));
    EXPECT_EQ(proxy.rowCount(), 5);
}

TEST_F(TreeFixture, CollapsingKeepsTheExpansionBelow)
{
    proxy.expand(ModelIndex(1, 0));
    proxy.expand(ModelIndex(3, 0));  // 1.1
    // Five top rows, three children of 1 and two of 1.1.
    ASSERT_EQ(proxy.rowCount(), 10);
    proxy.collapse(ModelIndex(1, 0));
    EXPECT_EQ(proxy.rowCount(), 5);
    proxy.toggleExpanded(ModelIndex(1, 0));
    EXPECT_EQ(rows(proxy),
              (std::vector<std::string>{"0", "1", "1.0", "1.1", "1.1.0", "1.1.1", "1.2", "2", "3", "4"}));
    EXPECT_TRUE(proxy.isExpanded(ModelIndex(3, 0)));
    EXPECT_FALSE(proxy.isExpanded(ModelIndex(2, 0)));
    // There is no second "1.1+": the proxy brings back the lower expansion from its own record,
    // without telling the source again.
    EXPECT_EQ(model.expandCalls, (std::vector<std::string>{"1+", "1.1+", "1-", "1+"}));
}

TEST_F(TreeFixture, ExpandAllOpensAndClosesEveryLevel)
{
    ModelSignalRecorder recorder(proxy);
    proxy.expandAll(true);
    EXPECT_EQ(proxy.rowCount(), 5 + 5 * 3 + 5 * 3 * 2);
    // One event for the whole tree, though 45 rows appear.
    EXPECT_EQ(recorder.take(), (Events{"selection()"}));
    proxy.expandAll(false);
    EXPECT_EQ(proxy.rowCount(), 5);
    // Closing reaches the items on lower levels too, and not just the top rows that hide them.
    EXPECT_TRUE(model.open.empty());
}

TEST_F(TreeFixture, ExpandToABaseIndexOpensItsAncestors)
{
    const Node* grandchild = model.child(model.child(model.child(model.root(), 3), 2), 1);
    // Opens 3 and 3.2, the items above 3.2.1, which itself stays closed.
    proxy.expandToBaseIndex(model.indexOf(grandchild));
    EXPECT_EQ(rows(proxy), (std::vector<std::string>{"0", "1", "2", "3", "3.0", "3.1", "3.2", "3.2.0", "3.2.1", "4"}));
    // Rows 0 to 3 are the top rows, 4 to 6 the children of 3, and 7 and 8 the children of 3.2.
    EXPECT_EQ(proxy.mapFromBase(model.indexOf(grandchild)), ModelIndex(8, 0));
}

TEST_F(TreeFixture, DepthSkipsItemsThatDrawTheirChildrenFlat)
{
    proxy.expandAll(true);
    EXPECT_EQ(proxy.depth(ModelIndex(0, 0)), 0);
    EXPECT_EQ(proxy.depth(ModelIndex(1, 0)), 1);
    EXPECT_EQ(proxy.depth(ModelIndex(2, 0)), 2);
    // No notice is sent, so depth() has to read the flags when it is called. Both rows below item
    // 0 lose one level: 1 becomes 0 and 2 becomes 1.
    model.flat.insert(model.child(model.root(), 0));
    EXPECT_EQ(proxy.depth(ModelIndex(1, 0)), 0);
    EXPECT_EQ(proxy.depth(ModelIndex(2, 0)), 1);
}

TEST_F(TreeFixture, RemovingRowsDropsTheirNodesAndMovesLaterOnes)
{
    proxy.expand(ModelIndex(1, 0));   // 1
    // The three children of 1 have moved the last top row from 4 to 7.
    proxy.expand(ModelIndex(7, 0));   // 4
    ASSERT_EQ(proxy.rowCount(), 11);
    ModelSignalRecorder recorder(proxy);
    model.removeAt(model.root(), 1, 2);
    // Two source rows become five flat ones: item 1, its three children and item 2.
    EXPECT_EQ(recorder.take(), (Events{"removed(root,1,5)"}));
    // The old item 4 is now item 2 and is still open: its expansion moves with the item and is not
    // tied to the row number.
    EXPECT_EQ(rows(proxy), (std::vector<std::string>{"0", "1", "2", "2.0", "2.1", "2.2"}));
    EXPECT_TRUE(proxy.isExpanded(ModelIndex(2, 0)));
    // Rows removed below an open item, then below a closed one.
    model.removeAt(model.child(model.root(), 2), 0, 1);
    EXPECT_EQ(recorder.take(), (Events{"removed(root,3,4)"}));
    proxy.collapse(ModelIndex(2, 0));
    // Throws away the event of the collapse, so that the check below sees only the removal.
    recorder.take();
    model.removeAt(model.child(model.root(), 2), 0, 0);
    EXPECT_TRUE(recorder.take().empty());
    // Nothing visible changed, but the proxy still has to take in the removal, so that a later
    // expand does not show a child that is gone.
    EXPECT_EQ(proxy.rowCount(), 3);
}

TEST_F(TreeFixture, InsertedRowsTakeTheModelsExpansionAtTheTopOnly)
{
    proxy.expand(ModelIndex(1, 0));
    ModelSignalRecorder recorder(proxy);

    // A top-level row that its model reports open is shown open.
    zarn::RCPtr<Node> fresh(new Node);
    fresh->grow(1, 2);
    fresh->parent = model.root();
    // The row is built by hand because insertAt() sends its notice before a test could mark the
    // new node as open.
    model.open.insert(fresh.get());
    model.root()->children.insert(model.root()->children.begin(), fresh);
    for (std::size_t i = 0; i < model.root()->children.size(); ++i)
        model.root()->children[i]->row = static_cast<int>(i);
    model.notifyRowsInserted(ModelIndex(), 0, 0);
    // The insert names just the new row itself. Its two children come with the expansion, which is
    // announced by the empty selection.
    EXPECT_EQ(recorder.take(), (Events{"inserted(root,0,0)", "selection()"}));
    EXPECT_EQ(rows(proxy), (std::vector<std::string>{"0", "0.0", "0.1", "1", "2", "2.0", "2.1", "2.2", "3", "4", "5"}));

    // Under an open item a new row starts closed, whatever its model says.
    Node* under = model.insertAt(model.child(model.root(), 2), 1, 2);
    model.open.insert(under);
    // Item 2 is in flat row 4, so its child 1 belongs in 4 + 1 + 1 = 6.
    EXPECT_EQ(recorder.take(), (Events{"inserted(root,6,6)"}));
    EXPECT_FALSE(proxy.isExpanded(ModelIndex(6, 0)));
    EXPECT_EQ(proxy.rowCount(), 12);

    // Under a closed item: no visible row changes, nothing is announced.
    model.insertAt(model.child(model.root(), 4), 0);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(proxy.rowCount(), 12);
}

TEST_F(TreeFixture, AResetRebuildsFromTheModelsExpansion)
{
    proxy.expandAll(true);
    // The model's own record is changed without a notice. The proxy goes on showing everything
    // open until the reset makes it read the model again.
    model.open.clear();
    model.open.insert(model.child(model.root(), 2));
    model.open.insert(model.child(model.child(model.root(), 2), 0));
    ModelSignalRecorder recorder(proxy);
    model.notifyAboutToReset();
    model.notifyReset();
    EXPECT_EQ(recorder.take(), (Events{"aboutToReset", "reset", "selection()", "selection()"}));
    // Items 2 and 2.0 are open, which gives 5 + 3 + 2 = 10 rows. What the proxy had open before
    // the reset does not come back.
    EXPECT_EQ(rows(proxy), (std::vector<std::string>{"0", "1", "2", "2.0", "2.0.0", "2.0.1", "2.1", "2.2", "3", "4"}));
}

TEST(ModelProxyTreeTest, LifetimesOnEitherSide)
{
    // Declared outside the block, so that it outlives its model and has to forget the nodes it
    // recorded.
    ModelProxyTree proxy;
    {
        TreeModel model;
        model.root()->grow(2, 2);
        proxy.setSource(&model);
        proxy.expandAll(true);
        EXPECT_EQ(proxy.rowCount(), 6);
    }
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.mapToSource(ModelIndex(0, 0)).isValid());
    EXPECT_FALSE(proxy.expand(ModelIndex(0, 0)));
    // There is nothing to compare here: the call must simply return on a proxy without a source.
    proxy.expandAll(true);

    TreeModel model;
    model.root()->grow(2, 2);
    {
        ModelProxyTree shortLived;
        shortLived.setSource(&model);
        shortLived.expandAll(true);
    }
    // The proxy in the block is gone by now, so these notices must find no slot of it. The insert
    // and the removal cancel out and leave the two rows from the start.
    model.insertAt(model.root(), 0, 1);
    model.removeAt(model.root(), 0, 0);
    EXPECT_EQ(model.rowCount(ModelIndex()), 2);
}

TEST_F(TreeFixture, DroppedItemsTakeTheirModelsExpansion)
{
    proxy.expand(ModelIndex(1, 0));
    zarn::ModelSelection dragged(ModelIndex(0, 0));
    zarn::ModelSelection dropped;
    // The target is flat row 1, which the proxy has to map to the source. The dragged selection
    // plays no part, since this model makes a new item whatever was dragged.
    ASSERT_TRUE(proxy.insertSelection(2, ModelIndex(1, 0), dragged, &dropped));
    // The new item is shown open although it lies below an open item, where a plain insert starts
    // closed. A drop takes over the model's expansion.
    EXPECT_EQ(rows(proxy), (std::vector<std::string>{"0", "1", "1.0", "1.0.0", "1.0.1", "1.1", "1.2", "1.3", "2", "3", "4"}));
    ASSERT_EQ(dropped.size(), 1u);
    // The model reports 1.0; the caller gets its flat row, right below item 1.
    EXPECT_EQ(dropped.first(), ModelIndex(2, 0));
    EXPECT_FALSE(proxy.insertSelection(0, ModelIndex(1, 0), dragged, &dropped));
}
