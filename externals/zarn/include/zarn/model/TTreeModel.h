#pragma once
// zarn::TTreeModel: a tree of counted nodes shown as a model, with the columns
// declared by a traits object like the list models'. The root is invisible:
// top-level rows are its children, and the root/invalid index stands for it.
//
// An index names a node through its parent: the row is the node's place among
// the parent's children, and the index carries the parent node (no node for a
// child of the root).

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/TTreeModelNode.h"

namespace zarn {

template <typename Node, typename Traits>
class TTreeModel : public Model, public ModelEditorFactory {
public:
    using Element = typename Traits::Element;
    using NodePtr = RCPtr<Node>;

    // Places of insertSelection.
    enum InsertMode : int { InsertBefore = 0, InsertAfter = 1, InsertInto = 2 };

    TTreeModel() : root_(new Node()) {}
    ~TTreeModel() override = default;

    Node* root() const noexcept { return root_.get(); }

    // The node an index names, or null: a negative row, a row past the
    // parent's children. A carried node of another kind counts as none.
    Node* nodeFromIndex(const ModelIndex& index) const
    {
        if (index.row() < 0)
            return nullptr;
        return parentOf(index)->child(index.row());
    }

    // The index that names a node, in column 0: the root's is the root index;
    // a detached node has none (the invalid index, the same value).
    ModelIndex indexOfNode(const Node* node) const
    {
        if (node == nullptr || node == root_.get())
            return ModelIndex::invalid();
        Node* up = node->parentNode();
        if (up == nullptr)
            return ModelIndex::invalid();
        return ModelIndex(up->rowOf(node), 0, up == root_.get() ? nullptr : up);
    }

    // Inserts a node as the last child of a parent (the root for null): the
    // row is announced, then the selection reset. Returns the node.
    Node* appendNode(NodePtr node, Node* parentNode)
    {
        Node* appended = node.get();
        GuardedPtr<Model> self(this);
        insertNode(parentNode, -1, std::move(node));
        if (self)
            notifySelectionReset();
        return appended;
    }

    // Takes a node out of its parent's children; rows-removed (index of the
    // parent, row, row) follows. A node without a parent, or one its parent
    // does not hold, is left alone.
    void removeNode(Node* node) { detachNode(this, node); }

    // The older names of nodeFromIndex, indexOfNode and removeNode; without a
    // model detachNode announces nothing.
    Node* nodeForIndex(const ModelIndex& index) const { return nodeFromIndex(index); }
    using Model::parent;
    ModelIndex parent(const Node* node) const { return indexOfNode(node); }
    static void detachNode(TTreeModel* model, Node* node)
    {
        if (node == nullptr || node->parentNode() == nullptr)
            return;
        Node* up = node->parentNode();
        const int row = up->rowOf(node);
        if (row < 0)
            return;
        NodePtr keep(node);
        TTreeModelNode<Node>& link = *node;
        link.parent_ = nullptr;
        TTreeModelNode<Node>& upLink = *up;
        upLink.children_.erase(upLink.children_.begin() + row);
        if (model != nullptr)
            model->notifyRowsRemoved(model->indexOfNode(up), row, row);
    }

    // Inserts a node among a parent's children (the root for null) at a
    // position (past the end, or negative, appends). When the parent is in
    // this tree, the row is announced and then every branch of the node's
    // subtree, depth first; a detached branch has no rows to announce. A node
    // that is already in a tree, or the parent's own ancestor, is refused
    // (InternalException): it would end with two parents or in a loop.
    // Returns the node.
    Node* insertNode(Node* parentNode, int position, NodePtr node)
    {
        Node* up = parentNode != nullptr ? parentNode : root_.get();
        if (!node || node->parentNode() != nullptr || node.get() == root_.get() || node->contains(up))
            throw InternalException(String(u"TTreeModel::insertNode: the node cannot be placed there"));
        const bool inTree = root_->contains(up);
        TTreeModelNode<Node>& upLink = *up;
        const int count = up->childCount();
        if (position < 0 || position > count)
            position = count;
        TTreeModelNode<Node>& link = *node;
        link.parent_ = up;
        // Right from the start: the announcements below ask for this row, and
        // a stale hint would cost a pass over the whole branch per insertion.
        // The rows of later siblings go stale; the next question about one
        // takes them all again in one pass.
        link.row_ = static_cast<std::size_t>(position);
        NodePtr inserted = node;
        upLink.children_.insert(upLink.children_.begin() + position, std::move(node));
        if (!inTree)
            return inserted.get();
        GuardedPtr<Model> self(this);
        notifyRowsInserted(indexOfNode(up), position, position);
        std::vector<NodePtr> pending{inserted};
        while (self && !pending.empty()) {
            NodePtr branch = std::move(pending.back());
            pending.pop_back();
            // A slot may have taken the branch out meanwhile.
            if (branch->childCount() == 0 || branch->parentNode() == nullptr)
                continue;
            notifyRowsInserted(indexOfNode(branch.get()), 0, branch->childCount() - 1);
            const auto& children = branch->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(*it);
        }
        return inserted.get();
    }

    // A new node holding a copy of the value, inserted at the end of a parent
    // (the root for null).
    Node* appendChild(Node* parentNode, const Element& value)
    {
        return insertNode(parentNode, -1, NodePtr(new Node(value)));
    }

    // Releases every top-level node: rows-removed (root, 0, n - 1) and the
    // selection reset; nothing for an empty tree.
    void clear()
    {
        const int count = root_->childCount();
        if (count == 0)
            return;
        TTreeModelNode<Node>& rootLink = *root_;
        rootLink.releaseChildren();
        GuardedPtr<Model> self(this);
        notifyRowsRemoved(ModelIndex::invalid(), 0, count - 1);
        if (self)
            notifySelectionReset();
    }

    // --- the model ---

    using Model::rowCount;
    // The children of the node the parent names; the root's for the root index.
    int rowCount(const ModelIndex& parentIndex) const override
    {
        if (parentIndex.isRoot())
            return root_->childCount();
        const Node* node = nodeFromIndex(parentIndex);
        return node != nullptr ? node->childCount() : 0;
    }
    int columnCount(const ModelIndex&) const override { return traits_.columnCount(); }
    String columnHeaderText(int column, const ModelIndex&) const override { return traits_.headerText(column); }

    String text(const ModelIndex& index, int role) const override
    {
        const Node* node = nodeFromIndex(index);
        return node != nullptr ? traits_.cellText(node->value, index, role) : String();
    }
    Variant value(const ModelIndex& index, int role) const override
    {
        const Node* node = nodeFromIndex(index);
        return node != nullptr ? traits_.cellValue(node->value, index, role) : Variant();
    }
    Variant columnValue(const ModelIndex& index, int role) const override
    {
        const Node* node = nodeFromIndex(index);
        return node != nullptr ? traits_.cellValue(node->value, ModelIndex(0, index.column()), role) : Variant();
    }
    bool roleData(const ModelIndex& index, int role, Variant* out) const override
    {
        const Node* node = nodeFromIndex(index);
        return node != nullptr && traits_.roleData(node->value, index, role, out);
    }
    ModelFlags flags(const ModelIndex& index) const override
    {
        const Node* node = nodeFromIndex(index);
        return node != nullptr ? traits_.flags(node->value, index) : ModelFlags();
    }
    // A node the index names: the views are told.
    void refreshRow(const ModelIndex& index) override
    {
        if (nodeFromIndex(index) != nullptr)
            notifySelectionReset();
    }
    // The column's setter; an accepted value selects the cell in every view.
    bool setValue(const ModelIndex& index, int role, const Variant& value) override
    {
        NodePtr node(nodeFromIndex(index));
        if (!node)
            return false;
        GuardedPtr<Model> self(this);
        if (!traits_.setValue(node->value, index, role, value))
            return false;
        if (self)
            notifySelection(ModelSelection(index));
        return true;
    }

    bool hasChildren(const ModelIndex& index) const override
    {
        const Node* node = nodeFromIndex(index);
        return node != nullptr && node->childCount() > 0;
    }
    bool canHaveChildren(const ModelIndex& index) const override { return hasChildren(index); }
    int columnSpan(const ModelIndex&) const override { return 1; }
    int rowSpan(const ModelIndex&) const override { return 1; }

    // Row and column are not checked; the parent's node is carried.
    ModelIndex index(int row, int column, const ModelIndex& parentIndex) const override
    {
        Node* node = nodeFromIndex(parentIndex);
        return ModelIndex(row, column, node);
    }

    // The index of the node's parent, with the index's column; the root index
    // for top-level rows and for indexes that name nothing.
    ModelIndex parent(const ModelIndex& index) const override
    {
        const Node* node = nodeFromIndex(index);
        if (node == nullptr)
            return ModelIndex::invalid();
        const Node* up = node->parentNode();
        if (up == nullptr || up == root_.get())
            return ModelIndex::invalid();
        const ModelIndex upIndex = indexOfNode(up);
        return ModelIndex(upIndex.row(), index.column(), upIndex.node());
    }

    // The index names a node and a declared column. (The parent of an index
    // that names nothing is the root, so the contract's test would read the
    // row under the wrong parent.)
    bool isValidIndex(const ModelIndex& index) const override
    {
        const int column = index.signedColumn();
        return nodeFromIndex(index) != nullptr && column >= 0 && column < traits_.columnCount();
    }

    // Detaches every selected node, each with its own rows-removed. Nodes
    // inside another selected node's subtree go with it. Always true.
    bool removeRows(const ModelSelection& selection) override
    {
        const std::vector<NodePtr> nodes = topmostNodes(selection);
        GuardedPtr<Model> self(this);
        for (const NodePtr& node : nodes) {
            if (!self)
                break;
            if (node->parentNode() != nullptr)
                removeNode(node.get());
        }
        return true;
    }

    // A grid's drop: the tree's own dropRows.
    bool insertSelection(int mode, const ModelIndex& target, const ModelSelection& selection,
                         ModelSelection* result) override
    {
        return dropRows(mode, target, selection, result);
    }

    // Moves the selected nodes (each with its subtree) before, after or into
    // the target's node; result, when given, then selects the moved rows.
    // False, with the tree unchanged, for a target that names no node or lies
    // inside a moved subtree: a drop never loses, duplicates or loops a node.
    bool dropRows(int mode, const ModelIndex& target, const ModelSelection& selection, ModelSelection* result)
    {
        NodePtr targetNode(nodeFromIndex(target));
        // An index kept from before its branch was taken out names a node
        // outside the tree: whatever moved there would be gone from the view.
        if (!targetNode || !root_->contains(targetNode.get()))
            return false;
        std::vector<NodePtr> nodes = topmostNodes(selection);
        std::erase_if(nodes, [this](const NodePtr& node) { return !root_->contains(node.get()); });
        for (const NodePtr& node : nodes) {
            if (node->contains(targetNode.get()))
                return false;
        }
        GuardedPtr<Model> self(this);
        for (const NodePtr& node : nodes) {
            if (!self)
                return true;
            removeNode(node.get());
        }
        if (mode == InsertInto) {
            for (const NodePtr& node : nodes) {
                if (!self)
                    return true;
                appendNode(node, targetNode.get());
            }
        } else {
            Node* up = targetNode->parentNode();
            Node* before = targetNode.get();
            if (mode == InsertAfter && up != nullptr)
                before = up->child(up->rowOf(targetNode.get()) + 1);
            if (up == nullptr) {
                // The target was moved out of the tree by a slot meanwhile.
                return true;
            }
            if (before == nullptr) {
                for (const NodePtr& node : nodes) {
                    if (!self)
                        return true;
                    appendNode(node, up);
                }
            } else {
                NodePtr keepBefore(before);
                for (const NodePtr& node : nodes) {
                    if (!self || before->parentNode() != up)
                        return true;
                    insertNode(up, up->rowOf(before), node);
                }
                if (self)
                    notifySelectionReset();
            }
        }
        if (self && result != nullptr) {
            result->clear();
            for (const NodePtr& node : nodes) {
                const ModelIndex moved = indexOfNode(node.get());
                result->add(moved);
                result->setCurrentIndex(moved);
                result->setAnchorIndex(moved);
            }
        }
        return true;
    }

    // --- cell editors ---

    wxWindow* createEditor(wxWindow* parentWindow, Model& gridModel, const ModelIndex& gridIndex,
                           const Variant& currentValue, ModelEditorHost* host) override
    {
        FieldTraitsEditorParams params;
        params.factory = this;
        params.parent = parentWindow;
        params.index = gridModel.mapTo(gridIndex, this);
        params.currentValue = currentValue;
        params.host = host;
        params.editorKind = traits_.editorKindOf(params.index);
        NodePtr node(nodeFromIndex(params.index));
        if (!node)
            return nullptr;
        return traits_.createEditor(node->value, params);
    }

    const Traits& traits() const noexcept { return traits_; }
    Traits& traits() noexcept { return traits_; }

    // A new grid renderer that draws the tree's cells from its columns, with
    // one reference for the caller; Self names a subclass that answers
    // cellIcon. Resolves where the GUI library's ModelTraitsRenderer.h is included.
    template <typename Self = TTreeModel>
    auto createRenderer()
    {
        return createModelTraitsRenderer(static_cast<Self&>(*this));
    }

protected:
    Traits traits_;

private:
    // The node whose children the index's row counts: the carried node when it
    // is one of ours, else the root.
    Node* parentOf(const ModelIndex& index) const
    {
        if (index.hasNode()) {
            if (auto* node = dynamic_cast<Node*>(index.node()))
                return node;
        }
        return root_.get();
    }

    // The distinct nodes of a selection in its order, without those that lie
    // inside another one's subtree.
    std::vector<NodePtr> topmostNodes(const ModelSelection& selection) const
    {
        std::vector<NodePtr> nodes;
        for (const ModelIndex& index : selection.indexes()) {
            NodePtr node(nodeFromIndex(index));
            if (node && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
                nodes.push_back(std::move(node));
        }
        std::vector<NodePtr> topmost;
        for (const NodePtr& node : nodes) {
            const bool nested = std::any_of(nodes.begin(), nodes.end(), [&node](const NodePtr& other) {
                return other != node && other->contains(node->parentNode());
            });
            if (!nested)
                topmost.push_back(node);
        }
        return topmost;
    }

    NodePtr root_;
};

} // namespace zarn
