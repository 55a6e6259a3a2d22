// The tree model: indexes that carry their parent node, inserting and
// detaching nodes with their signals, removing and moving selected nodes, and
// releasing deep trees.
#include "zarn/model/TTreeModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/model/ForwardingModelProxy.h"
#include "zarn/testing/ModelSignalRecorder.h"

using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::String;
using zarn::Variant;
using zarn::test::ModelSignalRecorder;
using Events = std::vector<std::string>;

namespace {

struct Entry {
    String name;
    unsigned flags = 0;
};

using Node = zarn::TTreeModelValueNode<Entry>;
using NodePtr = zarn::RCPtr<Node>;

struct EntryTraits : zarn::ModelTraits<Entry> {
    EntryTraits()
    {
        Column name;
        name.headerText = u"Name";
        name.textFn = [](const Entry& entry) { return entry.name; };
        name.bindValue(
            5, [](const Entry& entry) { return Variant(entry.name); },
            [](Entry& entry, const Variant& value) {
                if (value.toString().empty())
                    return false;
                entry.name = value.toString();
                return true;
            });
        name.editorFn = [this](Entry& entry, const zarn::FieldTraitsEditorParams&) {
            edited.push_back(entry.name);
            return nullptr;
        };
        columns.push_back(name);

        Column flagged;
        flagged.flagsFn = [](const Entry& entry) { return zarn::ModelFlags(entry.flags); };
        columns.push_back(flagged);
    }
    std::vector<String> edited;
};

class Tree : public zarn::TTreeModel<Node, EntryTraits> {
public:
    using TTreeModel::traits_;

    // The names of a node's children, in order.
    String childNames(const Node* node = nullptr) const
    {
        String out;
        for (const NodePtr& child : (node != nullptr ? node : root())->children())
            out += child->value.name;
        return out;
    }
};

NodePtr makeNode(const char16_t* name)
{
    return NodePtr(new Node(Entry{name}));
}

// Builds  a{ b{ d e } c }  f  under the root.
struct Fixture {
    Fixture()
    {
        a = tree.appendChild(nullptr, Entry{u"a"});
        b = tree.appendChild(a, Entry{u"b"});
        c = tree.appendChild(a, Entry{u"c"});
        d = tree.appendChild(b, Entry{u"d"});
        e = tree.appendChild(b, Entry{u"e"});
        f = tree.appendChild(nullptr, Entry{u"f"});
    }
    ModelIndex indexOf(const Node* node) const { return tree.indexOfNode(node); }

    Tree tree;
    Node* a;
    Node* b;
    Node* c;
    Node* d;
    Node* e;
    Node* f;
};

ModelSelection select(std::initializer_list<ModelIndex> indexes)
{
    ModelSelection selection;
    for (const ModelIndex& index : indexes)
        selection.add(index);
    return selection;
}

} // namespace

TEST(TTreeModelTest, IndexesNameNodesThroughTheirParent)
{
    Tree tree;
    EXPECT_EQ(tree.rowCount(), 0);
    ModelSignalRecorder events(tree);
    Node* first = tree.appendChild(nullptr, Entry{u"first"});
    Node* second = tree.appendChild(nullptr, Entry{u"second"});
    EXPECT_EQ(events.take(), (Events{"inserted(root,0,0)", "inserted(root,1,1)"}));
    EXPECT_EQ(tree.rowCount(), 2);

    const ModelIndex top = tree.index(1, 0, ModelIndex::invalid());
    EXPECT_FALSE(top.hasNode());
    EXPECT_EQ(tree.nodeFromIndex(top), second);
    EXPECT_EQ(tree.text(top, 5), u"second");

    Node* child = tree.appendChild(first, Entry{u"child"});
    const ModelIndex firstIndex = tree.index(0, 0, ModelIndex::invalid());
    const ModelIndex childIndex = tree.index(0, 1, firstIndex);
    EXPECT_EQ(childIndex.node(), first);
    EXPECT_EQ(tree.nodeFromIndex(childIndex), child);
    EXPECT_EQ(tree.rowCount(firstIndex), 1);
    EXPECT_TRUE(tree.hasChildren(firstIndex));
    EXPECT_TRUE(tree.canHaveChildren(firstIndex));
    EXPECT_FALSE(tree.hasChildren(childIndex));
    // The parent of a grandchild: its parent's row, with the grandchild's column.
    EXPECT_EQ(tree.parent(childIndex), ModelIndex(0, 1));
    EXPECT_TRUE(tree.parent(top).isRoot());
    EXPECT_TRUE(tree.isValidIndex(childIndex));
    EXPECT_FALSE(tree.isValidIndex(tree.index(1, 0, firstIndex)));

    // Indexes that name nothing.
    EXPECT_EQ(tree.nodeFromIndex(ModelIndex::invalid()), nullptr);
    EXPECT_EQ(tree.nodeFromIndex(ModelIndex(2, 0)), nullptr);
    EXPECT_EQ(tree.nodeFromIndex(tree.index(3, 0, firstIndex)), nullptr);
    EXPECT_EQ(tree.rowCount(ModelIndex(7, 0)), 0);
    EXPECT_TRUE(tree.parent(ModelIndex(7, 0)).isRoot());
    // A node of another kind counts as none: the row is read under the root.
    const ModelIndex foreign(1, 0, new zarn::TTreeModelValueNode<int>(3));
    EXPECT_EQ(tree.nodeFromIndex(foreign), second);
}

TEST(TTreeModelTest, TheIndexOfANode)
{
    Fixture fx;
    EXPECT_TRUE(fx.tree.indexOfNode(fx.tree.root()).isRoot());
    EXPECT_EQ(fx.indexOf(fx.f), ModelIndex(1, 0));
    EXPECT_EQ(fx.indexOf(fx.c), ModelIndex(1, 0, fx.a));
    EXPECT_EQ(fx.indexOf(fx.e), ModelIndex(1, 0, fx.b));
    NodePtr loose = makeNode(u"loose");
    EXPECT_TRUE(fx.tree.indexOfNode(loose.get()).isRoot());
}

TEST(TTreeModelTest, RefreshRowTellsTheViewsOfANode)
{
    Fixture fx;
    ModelSignalRecorder events(fx.tree);
    fx.tree.refreshRow(fx.indexOf(fx.e));
    fx.tree.refreshRow(fx.indexOf(fx.f));
    EXPECT_EQ(events.take(), (Events{"selection()", "selection()"}));
    fx.tree.refreshRow(ModelIndex::invalid());
    fx.tree.refreshRow(ModelIndex(2, 0, fx.b));
    EXPECT_TRUE(events.events.empty());
}

TEST(TTreeModelTest, CellsFlagsAndEdits)
{
    Fixture fx;
    fx.c->value.flags = 0x23;
    ModelSignalRecorder events(fx.tree);
    const ModelIndex c = fx.indexOf(fx.c);
    const ModelIndex cFlags(c.row(), 1, c.node());
    EXPECT_EQ(fx.tree.flags(c), 7u);
    EXPECT_EQ(fx.tree.flags(cFlags), 0x23u);
    EXPECT_EQ(fx.tree.flags(ModelIndex(5, 0)), 0u);
    EXPECT_EQ(fx.tree.flags(ModelIndex(c.row(), 4, c.node())), 7u);
    EXPECT_EQ(fx.tree.columnCount(c), 2);
    EXPECT_EQ(fx.tree.columnHeaderText(0, ModelIndex::invalid()), u"Name");
    EXPECT_EQ(fx.tree.columnHeaderValue(ModelIndex(-1, 0), 5), Variant(u"Name"));
    EXPECT_EQ(fx.tree.value(c, 5), Variant(u"c"));
    EXPECT_EQ(fx.tree.columnValue(c, 5), Variant(u"c"));

    EXPECT_TRUE(fx.tree.setValue(c, 5, Variant(u"C")));
    EXPECT_FALSE(fx.tree.setValue(c, 5, Variant(u"")));
    EXPECT_FALSE(fx.tree.setValue(ModelIndex(9, 0), 5, Variant(u"x")));
    EXPECT_EQ(fx.tree.childNames(fx.a), u"bC");
    EXPECT_EQ(events.take(), (Events{"selection(1:0)"}));

    fx.tree.createEditor(nullptr, fx.tree, c, Variant(), nullptr);
    EXPECT_EQ(fx.tree.createEditor(nullptr, fx.tree, ModelIndex(9, 0), Variant(), nullptr), nullptr);
    EXPECT_EQ(fx.tree.traits_.edited, (std::vector<String>{u"C"}));
    EXPECT_EQ(fx.tree.isExpanded(c), false);
    EXPECT_EQ(fx.tree.findRow(u"F", 5, false), ModelIndex(1, 0));
}

TEST(TTreeModelTest, InsertingASubtreeAnnouncesEveryBranchDepthFirst)
{
    Tree tree;
    // Built while detached: nothing is announced.
    NodePtr top = makeNode(u"top");
    tree.insertNode(top.get(), -1, makeNode(u"x"));
    NodePtr branch = makeNode(u"branch");
    tree.insertNode(top.get(), -1, branch);
    tree.insertNode(branch.get(), 0, makeNode(u"y"));
    tree.appendChild(nullptr, Entry{u"first"});

    ModelSignalRecorder events(tree);
    std::vector<const Node*> parents;
    tree.rowsInserted.connect([&](const ModelIndex& parent, int, int) {
        parents.push_back(parent.isRoot() ? tree.root() : tree.nodeFromIndex(parent));
    });
    tree.insertNode(nullptr, 0, top);
    EXPECT_EQ(events.take(), (Events{"inserted(root,0,0)", "inserted(0:0,0,1)", "inserted(1:0,0,0)"}));
    EXPECT_EQ(parents, (std::vector<const Node*>{tree.root(), top.get(), branch.get()}));
    EXPECT_EQ(tree.childNames(), u"topfirst");

    // appendNode adds the selection reset.
    tree.appendNode(makeNode(u"last"), nullptr);
    EXPECT_EQ(events.take(), (Events{"inserted(root,2,2)", "selection()"}));
    EXPECT_EQ(tree.childNames(), u"topfirstlast");
}

TEST(TTreeModelTest, NodesThatWouldBreakTheTreeAreRefused)
{
    Fixture fx;
    ModelSignalRecorder events(fx.tree);
    NodePtr b(fx.b);
    // Already in the tree, the root itself, or its own descendant as parent.
    EXPECT_THROW(fx.tree.insertNode(fx.f, 0, b), zarn::InternalException);
    EXPECT_THROW(fx.tree.insertNode(fx.f, 0, NodePtr(fx.tree.root())), zarn::InternalException);
    fx.tree.removeNode(fx.b);
    EXPECT_THROW(fx.tree.insertNode(fx.d, 0, b), zarn::InternalException);
    EXPECT_THROW(fx.tree.insertNode(fx.f, 0, NodePtr()), zarn::InternalException);
    EXPECT_EQ(events.take(), (Events{"removed(0:0,0,0)"}));
}

TEST(TTreeModelTest, DetachingANode)
{
    Fixture fx;
    ModelSignalRecorder events(fx.tree);
    NodePtr e(fx.e);
    fx.tree.removeNode(fx.e);
    EXPECT_EQ(e->parentNode(), nullptr);
    EXPECT_EQ(fx.tree.childNames(fx.b), u"d");
    EXPECT_EQ(events.take(), (Events{"removed(0:0,1,1)"}));
    // Not in a tree, or not among its parent's children: nothing.
    fx.tree.removeNode(e.get());
    fx.tree.removeNode(nullptr);
    EXPECT_TRUE(events.events.empty());
    // A top-level node: removed under the root.
    fx.tree.removeNode(fx.f);
    EXPECT_EQ(fx.tree.childNames(), u"a");
    EXPECT_EQ(events.take(), (Events{"removed(root,1,1)"}));
    // The older names: without a model nothing is announced.
    Tree::detachNode(nullptr, fx.c);
    EXPECT_EQ(fx.tree.childNames(fx.a), u"b");
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(fx.tree.nodeForIndex(fx.indexOf(fx.d)), fx.d);
    EXPECT_EQ(fx.tree.parent(fx.d), fx.indexOf(fx.d));
}

TEST(TTreeModelTest, RemoveRowsAcrossParents)
{
    Fixture fx;
    ModelSignalRecorder events(fx.tree);
    NodePtr b(fx.b);
    NodePtr d(fx.d);
    // d and c have different parents; e lies inside b's subtree and goes with b.
    const ModelSelection selection =
        select({fx.indexOf(fx.d), fx.indexOf(fx.c), fx.indexOf(fx.e), fx.indexOf(fx.b)});
    EXPECT_TRUE(fx.tree.removeRows(selection));
    EXPECT_EQ(events.take(), (Events{"removed(0:0,1,1)", "removed(0:0,0,0)"}));
    EXPECT_EQ(fx.tree.childNames(fx.a), u"");
    EXPECT_EQ(d->parentNode(), fx.b); // inside the removed subtree
    EXPECT_TRUE(fx.tree.removeRows(ModelSelection()));
    EXPECT_TRUE(events.events.empty());
}

TEST(TTreeModelTest, Clear)
{
    Tree empty;
    ModelSignalRecorder emptyEvents(empty);
    empty.clear();
    EXPECT_TRUE(emptyEvents.events.empty());

    Fixture fx;
    NodePtr a(fx.a);
    ModelSignalRecorder events(fx.tree);
    fx.tree.clear();
    EXPECT_EQ(events.take(), (Events{"removed(root,0,1)", "selection()"}));
    EXPECT_EQ(fx.tree.rowCount(), 0);
    // A node held elsewhere is detached, its subtree whole.
    EXPECT_EQ(a->parentNode(), nullptr);
    EXPECT_EQ(fx.tree.childNames(a.get()), u"bc");
}

TEST(TTreeModelTest, MoveIntoAndAfter)
{
    Fixture fx;
    ModelSelection result;
    // Into a node inside a dragged subtree: refused, nothing changes.
    ModelSignalRecorder events(fx.tree);
    EXPECT_FALSE(fx.tree.dropRows(2, fx.indexOf(fx.d), select({fx.indexOf(fx.a)}), &result));
    EXPECT_FALSE(fx.tree.dropRows(2, fx.indexOf(fx.a), select({fx.indexOf(fx.a)}), &result));
    EXPECT_FALSE(fx.tree.dropRows(2, ModelIndex(9, 0), select({fx.indexOf(fx.a)}), &result));
    EXPECT_TRUE(events.events.empty());

    // After the last child of a parent: the moved nodes become its last
    // children, in selection order.
    EXPECT_TRUE(fx.tree.dropRows(1, fx.indexOf(fx.c), select({fx.indexOf(fx.f), fx.indexOf(fx.d)}), &result));
    EXPECT_EQ(fx.tree.childNames(), u"a");
    EXPECT_EQ(fx.tree.childNames(fx.a), u"bcfd");
    EXPECT_EQ(fx.tree.childNames(fx.b), u"e");
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(fx.tree.nodeFromIndex(result.at(0)), fx.f);
    EXPECT_EQ(fx.tree.nodeFromIndex(result.at(1)), fx.d);
    EXPECT_EQ(result.current(), result.at(1));

    // Into: appended as the target's last children.
    EXPECT_TRUE(fx.tree.dropRows(2, fx.indexOf(fx.e), select({fx.indexOf(fx.c)}), nullptr));
    EXPECT_EQ(fx.tree.childNames(fx.e), u"c");
}

TEST(TTreeModelTest, MoveBeforeAndANodeWithItsOwnChild)
{
    Fixture fx;
    ModelSelection result;
    ModelSignalRecorder events(fx.tree);
    // b and its child d: only b moves, d inside it.
    EXPECT_TRUE(fx.tree.dropRows(0, fx.indexOf(fx.f), select({fx.indexOf(fx.d), fx.indexOf(fx.b)}), &result));
    EXPECT_EQ(fx.tree.childNames(), u"abf");
    EXPECT_EQ(fx.tree.childNames(fx.b), u"de");
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result.at(0), ModelIndex(1, 0));
    EXPECT_EQ(events.take(), (Events{"removed(0:0,0,0)", "inserted(root,1,1)", "inserted(1:0,0,1)", "selection()"}));

    // After a node that has a next sibling: placed before that sibling.
    EXPECT_TRUE(fx.tree.dropRows(1, fx.indexOf(fx.a), select({fx.indexOf(fx.f)}), nullptr));
    EXPECT_EQ(fx.tree.childNames(), u"afb");
}

TEST(TTreeModelTest, DeepTreesAreReleasedWithoutRecursion)
{
    constexpr int kDepth = 300000;
    auto tree = std::make_unique<Tree>();
    // Built from the bottom up, detached, then hung under the root.
    NodePtr top = makeNode(u"leaf");
    for (int i = 0; i < kDepth; ++i) {
        NodePtr above = makeNode(u"n");
        tree->insertNode(above.get(), -1, top);
        top = above;
    }
    tree->appendNode(top, nullptr);
    top = NodePtr();
    EXPECT_EQ(tree->rowCount(), 1);
    tree.reset();

    // A detached deep branch goes the same way.
    NodePtr chain = makeNode(u"leaf");
    Tree builder;
    for (int i = 0; i < kDepth; ++i) {
        NodePtr above = makeNode(u"n");
        builder.insertNode(above.get(), -1, chain);
        chain = above;
    }
    chain = NodePtr();
}

namespace {

// Every row under a parent, depth first, as "name(children...)".
String outline(const zarn::Model& model, const ModelIndex& parent)
{
    String out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const ModelIndex index = model.index(row, 0, parent);
        out += model.text(index, 5);
        if (model.hasChildren(index))
            out += u"(" + outline(model, index) + u")";
    }
    return out;
}

} // namespace

TEST(TTreeModelTest, ThroughIdentityProxiesTheSameBranches)
{
    Fixture fx;
    zarn::ForwardingModelProxy inner;
    inner.setSource(&fx.tree);
    zarn::ForwardingModelProxy outer;
    outer.setSource(&inner);
    EXPECT_EQ(outline(fx.tree, ModelIndex::invalid()), u"a(b(de)c)f");
    EXPECT_EQ(outline(outer, ModelIndex::invalid()), u"a(b(de)c)f");

    // Edits made through the chain land on the nodes the rows show.
    ModelSignalRecorder events(outer);
    const ModelIndex a = outer.index(0, 0, ModelIndex::invalid());
    const ModelIndex b = outer.index(0, 0, a);
    const ModelIndex e = outer.index(1, 0, b);
    EXPECT_EQ(outer.parent(e), b);
    EXPECT_TRUE(outer.isValidIndex(e));
    EXPECT_TRUE(outer.setValue(e, 5, Variant(u"E")));
    EXPECT_TRUE(outer.removeRows(select({outer.index(1, 0, a)})));
    EXPECT_TRUE(outer.insertSelection(2, outer.index(1, 0, ModelIndex::invalid()), select({e}), nullptr));
    EXPECT_EQ(outline(outer, ModelIndex::invalid()), u"a(b(d))f(E)");
    EXPECT_EQ(events.take(), (Events{"selection(1:0)", "removed(0:0,1,1)", "removed(0:0,1,1)",
                                     "inserted(1:0,0,0)", "selection()"}));
}

// A drop whose target or dragged rows were taken out of the tree meanwhile
// (indexes kept from before) changes nothing: moving nodes under a detached
// branch would lose them from the view.
TEST(TTreeModelTest, ADropOntoABranchNoLongerInTheTreeIsRefused)
{
    Fixture fx;
    NodePtr b(fx.b);
    const ModelIndex staleTarget = fx.indexOf(fx.d); // carries b
    const ModelIndex staleDragged = fx.indexOf(fx.e);
    fx.tree.removeNode(fx.b);
    ModelSignalRecorder events(fx.tree);
    for (int kind : {0, 1, 2})
        EXPECT_FALSE(fx.tree.dropRows(kind, staleTarget, select({fx.indexOf(fx.f)}), nullptr)) << kind;
    EXPECT_EQ(fx.tree.childNames(), u"af");
    EXPECT_EQ(fx.tree.childNames(b.get()), u"de");
    // Dragged rows outside the tree stay where they are; the others move.
    ModelSelection result;
    EXPECT_TRUE(fx.tree.dropRows(2, fx.indexOf(fx.f), select({staleDragged, fx.indexOf(fx.c)}), &result));
    EXPECT_EQ(fx.tree.childNames(b.get()), u"de");
    EXPECT_EQ(fx.tree.childNames(fx.f), u"c");
    EXPECT_EQ(result.size(), 1u);
    EXPECT_TRUE(events.events.size() > 0);
}

// The editor of a cell is always handed to deferred destruction, also when
// its row has gone meanwhile: a window left alive would stay on the grid.
TEST(TTreeModelTest, EditorsAreDestroyedAlsoWhenTheirRowIsGone)
{
    static std::vector<wxWindow*> disposed;
    disposed.clear();
    zarn::setWindowDisposer([](wxWindow* window) { disposed.push_back(window); });
    Fixture fx;
    int dummy[2];
    auto* live = reinterpret_cast<wxWindow*>(&dummy[0]);
    auto* orphan = reinterpret_cast<wxWindow*>(&dummy[1]);
    const ModelIndex c = fx.indexOf(fx.c);
    fx.tree.destroyEditor(live, fx.tree, c);
    fx.tree.removeNode(fx.c);
    fx.tree.destroyEditor(orphan, fx.tree, c);
    zarn::setWindowDisposer(nullptr);
    EXPECT_EQ(disposed, (std::vector<wxWindow*>{live, orphan}));
}

TEST(TTreeModelTest, APositionOutsideTheChildrenAppends)
{
    for (int position : {-1, 99, 3}) {
        Tree tree;
        Node* parent = tree.appendChild(nullptr, Entry{u"p"});
        for (const char16_t* name : {u"x", u"y", u"z"})
            tree.appendChild(parent, Entry{name});
        ModelSignalRecorder events(tree);
        Node* added = tree.insertNode(parent, position, makeNode(u"n"));
        EXPECT_EQ(added->value.name, u"n");
        EXPECT_EQ(tree.childNames(parent), u"xyzn") << position;
        EXPECT_EQ(events.take(), (Events{"inserted(0:0,3,3)"})) << position;
    }
}

// Each child keeps the row it was last found at as a hint: after inserts at
// the front and in the middle, detaches and moves, every index still names
// the row the child holds, and a node of another parent has none there.
TEST(TTreeModelTest, TheRowOfEachChildFollowsInsertsDetachesAndMoves)
{
    Tree tree;
    Node* parent = tree.appendChild(nullptr, Entry{u"p"});
    std::vector<Node*> nodes;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"})
        nodes.push_back(tree.appendChild(parent, Entry{name}));
    const auto expectRows = [&](const char* step) {
        SCOPED_TRACE(step);
        for (int row = 0; row < parent->childCount(); ++row) {
            EXPECT_EQ(parent->rowOf(parent->child(row)), row);
            EXPECT_EQ(tree.indexOfNode(parent->child(row)), ModelIndex(row, 0, parent));
        }
    };
    expectRows("appended");
    tree.insertNode(parent, 0, makeNode(u"front"));
    expectRows("one in front");
    tree.insertNode(parent, 3, makeNode(u"middle"));
    expectRows("one in the middle");
    // Held, so that the detached node can still be asked about.
    const NodePtr detached(nodes[1]);
    tree.removeNode(nodes[1]);
    EXPECT_EQ(parent->rowOf(detached.get()), -1) << "a detached node is no child";
    expectRows("one detached");
    EXPECT_TRUE(tree.removeRows(select({tree.indexOfNode(nodes[3]), tree.indexOfNode(nodes[0])})));
    expectRows("two removed");
    EXPECT_EQ(tree.childNames(parent), u"frontmiddlece");
    // The last child before the first: every later row moves up by one.
    EXPECT_TRUE(tree.dropRows(0, tree.indexOfNode(parent->child(0)), select({tree.indexOfNode(nodes[4])}), nullptr));
    expectRows("moved to the front");
    EXPECT_EQ(tree.childNames(parent), u"efrontmiddlec");
    Node* other = tree.appendChild(nullptr, Entry{u"q"});
    Node* stranger = tree.appendChild(other, Entry{u"s"});
    EXPECT_EQ(parent->rowOf(stranger), -1);
    EXPECT_EQ(parent->rowOf(nullptr), -1);
}

// A large branch edited as an import and its drags edit it: every child's
// index names its row after each edit, whether the edit moved the later
// children by a place, by a few or by many (further than a child is looked
// for near its last row), and a new child names its row at once.
TEST(TTreeModelTest, TheRowsOfALargeBranchFollowEveryEdit)
{
    Tree tree;
    Node* parent = tree.appendChild(nullptr, Entry{u"p"});
    std::vector<NodePtr> made;
    const auto add = [&](int position) {
        made.push_back(makeNode(u"n"));
        Node* node = tree.insertNode(parent, position, made.back());
        EXPECT_EQ(tree.indexOfNode(node), ModelIndex(parent->rowOf(node), 0, parent));
        return node;
    };
    const auto expectRows = [&](const char* step) {
        SCOPED_TRACE(step);
        int wrong = 0;
        for (int row = 0; row < parent->childCount(); ++row)
            wrong += tree.indexOfNode(parent->child(row)) != ModelIndex(row, 0, parent);
        EXPECT_EQ(wrong, 0);
    };
    for (int i = 0; i < 500; ++i) {
        Node* appended = add(-1);
        EXPECT_EQ(parent->rowOf(appended), i);
    }
    expectRows("appended");
    struct Edit {
        const char* name;
        std::vector<int> insertAt;
        std::vector<int> removeAt;
    };
    const Edit edits[] = {
        {"one in front", {0}, {}},
        {"a few in front", {0, 0, 0, 0, 0}, {}},
        {"many in front", std::vector<int>(100, 0), {}},
        {"one in the middle", {250}, {}},
        {"one removed in front", {}, {0}},
        {"many removed in front", {}, std::vector<int>(80, 0)},
        {"removed and put back elsewhere", {400, 3}, {10, 300}},
    };
    for (const Edit& edit : edits) {
        for (int row : edit.removeAt)
            tree.removeNode(parent->child(row));
        for (int row : edit.insertAt) {
            Node* inserted = add(row);
            EXPECT_EQ(parent->rowOf(inserted), row) << edit.name;
        }
        expectRows(edit.name);
    }
    // Drags of single rows a long way, both ways, as the import window's.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{5, 400}, {450, 2}, {0, 300}, {299, 1}}) {
        Node* moved = parent->child(from);
        ASSERT_TRUE(tree.dropRows(0, tree.indexOfNode(parent->child(to)), select({tree.indexOfNode(moved)}), nullptr));
        EXPECT_EQ(parent->child(from < to ? to - 1 : to), moved);
        expectRows("dragged");
    }
}

namespace {

// A node that says when it goes.
std::vector<String>* releasedNames = nullptr;

struct Counted : zarn::TTreeModelNode<Counted> {
    Counted() = default;
    explicit Counted(Entry e) : value(std::move(e)) {}
    ~Counted() override
    {
        if (releasedNames != nullptr)
            releasedNames->push_back(value.name);
    }
    Entry value;
};

} // namespace

// Released whole, a branch's children go in their order, each right after
// its parent, and every node goes once.
TEST(TTreeModelTest, AClearedTreeReleasesItsNodesInTheirOrder)
{
    std::vector<String> released;
    releasedNames = &released;
    {
        zarn::TTreeModel<Counted, EntryTraits> tree;
        for (const char16_t* top : {u"a", u"b", u"c"}) {
            Counted* node = tree.insertNode(nullptr, -1, zarn::RCPtr<Counted>(new Counted(Entry{top})));
            for (const char16_t* below : {u"1", u"2"})
                tree.insertNode(node, -1, zarn::RCPtr<Counted>(new Counted(Entry{String(top) + below})));
        }
        tree.clear();
        EXPECT_EQ(tree.rowCount(), 0);
        EXPECT_EQ(released, (std::vector<String>{u"a", u"a1", u"a2", u"b", u"b1", u"b2", u"c", u"c1", u"c2"}));
    }
    EXPECT_EQ(released.size(), 10u) << "the root went with the model";
    releasedNames = nullptr;
}
