#pragma once
// A small tree model for tests: every index carries the node of its parent
// branch, as the program's tree models do, with two columns and the default
// flags. Branches are added by hand or grown evenly.

#include <cstddef>
#include <vector>

#include "zarn/base/RCPtr.h"
#include "zarn/model/Model.h"

namespace zarn::test {

class BranchTreeModel : public Model {
public:
    struct Node : ModelPrivate {
        Node* parent = nullptr;
        int row = 0;
        std::vector<RCPtr<Node>> children;

        Node* add()
        {
            RCPtr<Node> child(new Node);
            child->parent = this;
            child->row = static_cast<int>(children.size());
            children.push_back(child);
            return child.get();
        }
        // width children under this node, and so on for levels generations.
        void grow(int levels, int width)
        {
            for (int i = 0; levels > 0 && i < width; ++i)
                add()->grow(levels - 1, width);
        }
    };

    BranchTreeModel() : root_(new Node) {}
    Node* root() const { return root_.get(); }

    int rowCount(const ModelIndex& parent) const override
    {
        const Node* node = branch(parent);
        return node != nullptr ? static_cast<int>(node->children.size()) : 0;
    }
    int columnCount(const ModelIndex&) const override { return 2; }
    ModelIndex index(int row, int column, const ModelIndex& parent) const override
    {
        Node* node = branch(parent);
        if (node == nullptr || row < 0 || row >= static_cast<int>(node->children.size()))
            return ModelIndex();
        return ModelIndex(row, column, node);
    }
    ModelIndex parent(const ModelIndex& index) const override
    {
        const auto* node = static_cast<const Node*>(index.node());
        if (node == nullptr || node == root_.get())
            return ModelIndex();
        return ModelIndex(node->row, 0, node->parent);
    }

private:
    // The node whose children lie under the index; null for a missing row.
    Node* branch(const ModelIndex& index) const
    {
        if (index.isRoot())
            return root_.get();
        auto* node = static_cast<Node*>(index.node());
        if (node == nullptr || index.row() < 0 || index.row() >= static_cast<int>(node->children.size()))
            return nullptr;
        return node->children[static_cast<std::size_t>(index.row())].get();
    }

    RCPtr<Node> root_;
};

} // namespace zarn::test
