// Model indexes: the root/invalid value, node references, equality through the
// nodes, and moving an index to another row.
#include "zarn/model/ModelIndex.h"

#include <gtest/gtest.h>

#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/model/Model.h"

using zarn::ModelIndex;
using zarn::ModelPrivate;

namespace {

// Counts its release hook and its destruction; equal to nodes of the same key.
class CountedNode : public ModelPrivate {
public:
    CountedNode(int key, int* released, int* destroyed) : key(key), released(released), destroyed(destroyed) {}
    ~CountedNode() override { ++*destroyed; }
    // The cast gives null for another node type and for a null argument, and both then count as
    // unequal.
    bool equals(const ModelPrivate* other) const override
    {
        const auto* node = dynamic_cast<const CountedNode*>(other);
        return node != nullptr && node->key == key;
    }
    int key;

protected:
    void onLastRelease() override { ++*released; }

private:
    // The counters belong to the test and must outlive the node, whose destructor still writes to
    // them.
    int* released;
    int* destroyed;
};

// Answers index and parent with a node of its own, and counts the calls.
class NodeModel : public zarn::Model {
public:
    // Keeps a plain pointer without a reference, so the test has to hold the node alive for as
    // long as the model may hand it out.
    explicit NodeModel(ModelPrivate* node) : node(node) {}
    ModelIndex index(int row, int column, const ModelIndex&) const override
    {
        ++calls;
        return ModelIndex(row, column, node);
    }
    ModelIndex parent(const ModelIndex&) const override
    {
        ++calls;
        return ModelIndex::invalid();
    }
    ModelPrivate* node;
    // Mutable because index() and parent() are const and still have to count.
    mutable int calls = 0;
};

} // namespace

TEST(ModelIndexTest, RootAndInvalidAreOneValue)
{
    const ModelIndex root;
    EXPECT_EQ(root.row(), -1);
    // Column -1 with its top bit cleared, since that bit marks a node.
    EXPECT_EQ(root.column(), 0x7FFFFFFF);
    EXPECT_EQ(root.columnWord(), 0x7FFFFFFFu);
    EXPECT_TRUE(root.isRoot());
    EXPECT_FALSE(root.isValid());
    EXPECT_EQ(root, ModelIndex::invalid());
    // Column -1 (a whole row) keeps the low 31 bits.
    EXPECT_EQ(ModelIndex(-1, -1), root);
    EXPECT_EQ(ModelIndex(4, -1).column(), 0x7FFFFFFF);
    // Bit 30 is the sign of the column.
    EXPECT_EQ(ModelIndex(0, -2).signedColumn(), -2);
    // -2 is kept as 0x7FFFFFFE. Its bit 30 is set, so the value is extended back to -2; 5 has that
    // bit clear and stays as it is.
    EXPECT_EQ(ModelIndex(0, 5).signedColumn(), 5);
}

TEST(ModelIndexTest, AnIndexWithANodeIsNeverTheRoot)
{
    int released = 0;
    int destroyed = 0;
    {
        // Row and column are those of the root. What tells them apart is the node bit, which turns
        // the column word from 0x7FFFFFFF into 0xFFFFFFFF. The inner scope ends the index, so that
        // the counters can be read afterwards.
        const ModelIndex withNode(-1, -1, new CountedNode(1, &released, &destroyed));
        EXPECT_TRUE(withNode.isValid());
        EXPECT_FALSE(withNode.isRoot());
        EXPECT_EQ(withNode.columnWord(), 0xFFFFFFFFu);
    }
    EXPECT_EQ(released, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST(ModelIndexTest, CopiesShareTheNodeAndMovesTakeIt)
{
    int released = 0;
    int destroyed = 0;
    CountedNode* node = new CountedNode(1, &released, &destroyed);
    ModelIndex first(2, 3, node);
    // The index holds the sole reference and thereby owns the node; the test must not delete it.
    EXPECT_EQ(node->referenceCount(), 1);
    {
        const ModelIndex copy(first);
        EXPECT_EQ(node->referenceCount(), 2);
        EXPECT_EQ(copy, first);
    }
    EXPECT_EQ(node->referenceCount(), 1);

    ModelIndex moved(std::move(first));
    // A move hands the reference over, so the count stays at 1.
    EXPECT_EQ(node->referenceCount(), 1);
    EXPECT_EQ(moved.node(), node);
    EXPECT_FALSE(first.hasNode()); // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_EQ(first.node(), nullptr);
    // The node bit has to go along with the pointer; otherwise the emptied index would still claim
    // to have a node.
    EXPECT_EQ(first.columnWord() & ModelIndex::kNodeBit, 0u);

    ModelIndex assigned;
    assigned = std::move(moved);
    EXPECT_EQ(node->referenceCount(), 1);
    EXPECT_EQ(released, 0);
    // Overwriting the last holder releases the node, which runs the hook once and then destroys
    // it.
    assigned = ModelIndex();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST(ModelIndexTest, EqualityAsksTheNodes)
{
    int released = 0;
    int destroyed = 0;
    // Two separate nodes with key 7 compare equal through equals(); comparing pointers would tell
    // them apart.
    const ModelIndex a(1, 0, new CountedNode(7, &released, &destroyed));
    const ModelIndex b(1, 0, new CountedNode(7, &released, &destroyed));
    const ModelIndex c(1, 0, new CountedNode(8, &released, &destroyed));
    const ModelIndex plain(1, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, plain);
    EXPECT_NE(plain, a);
    // Sharing the node is not enough: row and column have to match as well.
    EXPECT_NE(a, ModelIndex(2, 0, a.node()));
    EXPECT_NE(a, ModelIndex(1, 1, a.node()));
    EXPECT_EQ(plain, ModelIndex(1, 0));
}

TEST(ModelIndexTest, SetRowWithoutAModel)
{
    ModelIndex plain(1, 2);
    plain.setRow(5, nullptr);
    EXPECT_EQ(plain, ModelIndex(5, 2));

    int released = 0;
    int destroyed = 0;
    ModelIndex withNode(1, 2, new CountedNode(1, &released, &destroyed));
    try {
        // A node belongs to its row, and without a model there is no way to get the one for row 3.
        // The exception leaves the index as it was.
        withNode.setRow(3, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), u"ModelIndex::setRow suspicious state");
    }
    EXPECT_EQ(withNode.row(), 1);
    EXPECT_TRUE(withNode.hasNode());
    // The row it already has: nothing to do, nothing thrown.
    withNode.setRow(1, nullptr);
}

TEST(ModelIndexTest, SetRowAsksTheModelForTheNode)
{
    int released = 0;
    int destroyed = 0;
    CountedNode* node = new CountedNode(1, &released, &destroyed);
    // Holds a reference of its own, as the model does not. Without it the node would be destroyed
    // with the last index that uses it.
    zarn::RCPtr<ModelPrivate> keep(node);
    NodeModel model(node);

    ModelIndex index(2, -2);
    index.setRow(2, &model);
    EXPECT_EQ(model.calls, 0); // the same row: the model is not asked

    index.setRow(4, &model);
    // The counter covers index() and parent() together, so one move to another row costs two
    // calls.
    EXPECT_EQ(model.calls, 2);
    EXPECT_EQ(index.row(), 4);
    // The negative column survives the trip through the model.
    EXPECT_EQ(index.signedColumn(), -2);
    EXPECT_EQ(index.node(), node);
}
