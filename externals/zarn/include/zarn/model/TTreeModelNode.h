#pragma once
// Nodes of zarn::TTreeModel. A node owns its children through counted
// pointers and knows its parent by a plain pointer (null for the root and for
// a detached node). Indexes carry the parent node of their row, which keeps
// that branch alive while the index is held.

#include <cstddef>
#include <utility>
#include <vector>

#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelIndex.h"

namespace zarn {

template <typename Node, typename Traits>
class TTreeModel;

template <typename Node>
class TTreeModelNode : public ModelPrivate {
public:
    TTreeModelNode() = default;
    TTreeModelNode(const TTreeModelNode&) = delete;
    TTreeModelNode& operator=(const TTreeModelNode&) = delete;
    ~TTreeModelNode() override { releaseChildren(); }

    Node* parentNode() const noexcept { return parent_; }
    const std::vector<RCPtr<Node>>& children() const noexcept { return children_; }
    int childCount() const noexcept { return static_cast<int>(children_.size()); }
    // The child at a row, or null.
    Node* child(int row) const noexcept
    {
        return row >= 0 && static_cast<std::size_t>(row) < children_.size() ? children_[static_cast<std::size_t>(row)].get()
                                                                             : nullptr;
    }
    // The row of a child, or -1 when it is not one of ours. The last child is
    // tried first: a tree being filled asks for the node it just appended.
    int rowOf(const Node* node) const noexcept
    {
        if (!children_.empty() && children_.back().get() == node)
            return static_cast<int>(children_.size() - 1);
        for (std::size_t row = 0; row < children_.size(); ++row) {
            if (children_[row].get() == node)
                return static_cast<int>(row);
        }
        return -1;
    }
    // Whether the node is this one or lies below it.
    bool contains(const Node* node) const noexcept
    {
        for (const TTreeModelNode* at = node; at != nullptr; at = at->parent_) {
            if (at == this)
                return true;
        }
        return false;
    }

private:
    template <typename, typename>
    friend class TTreeModel;

    static TTreeModelNode& base(Node& node) noexcept { return node; }

    // Deep trees come from files: the subtree is released with a work list,
    // never by recursion. Children held elsewhere stay whole but detached.
    void releaseChildren() noexcept
    {
        std::vector<RCPtr<Node>> pending = std::move(children_);
        children_.clear();
        while (!pending.empty()) {
            RCPtr<Node> node = std::move(pending.back());
            pending.pop_back();
            TTreeModelNode& current = base(*node);
            current.parent_ = nullptr;
            if (node->referenceCount() != 1)
                continue;
            for (RCPtr<Node>& grandChild : current.children_)
                pending.push_back(std::move(grandChild));
            current.children_.clear();
        }
    }

    Node* parent_ = nullptr;
    std::vector<RCPtr<Node>> children_;
};

// A tree node that holds one value.
template <typename T>
class TTreeModelValueNode : public TTreeModelNode<TTreeModelValueNode<T>> {
public:
    using ValueType = T;

    TTreeModelValueNode() = default;
    explicit TTreeModelValueNode(const T& value) : value(value) {}
    explicit TTreeModelValueNode(T&& value) : value(std::move(value)) {}

    T value{};
};

} // namespace zarn
