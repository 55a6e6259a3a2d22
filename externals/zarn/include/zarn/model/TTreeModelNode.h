#pragma once
// Nodes of zarn::TTreeModel. A node owns its children through counted
// pointers and knows its parent by a plain pointer (null for the root and for
// a detached node). Indexes carry the parent node of their row, which keeps
// that branch alive while the index is held.

#include <algorithm>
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
    // Room for so many children, so that a branch built child by child
    // takes its list in one block.
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    // The child at a row, or null.
    Node* child(int row) const noexcept
    {
        return row >= 0 && static_cast<std::size_t>(row) < children_.size() ? children_[static_cast<std::size_t>(row)].get()
                                                                             : nullptr;
    }
    // The row of a child, or -1 when it is not one of ours. Each child keeps
    // the row it was last found at, checked before it is trusted. An insert
    // or a removal before it moves it a place or a few: the places next to
    // the hint are looked at first, in the list of children alone. Further
    // off, every child's row is taken again in one pass, so that asking for
    // each child of a large branch in turn costs one pass, not one per child.
    int rowOf(const Node* node) const noexcept
    {
        if (node == nullptr || base(*node).parent_ != this)
            return -1;
        const std::size_t count = children_.size();
        const std::size_t hint = base(*node).row_;
        if (hint < count && children_[hint].get() == node)
            return static_cast<int>(hint);
        for (std::size_t step = 1; step <= kNearRows; ++step) {
            if (hint >= step && hint - step < count && children_[hint - step].get() == node)
                return static_cast<int>(base(*node).row_ = hint - step);
            if (hint + step < count && children_[hint + step].get() == node)
                return static_cast<int>(base(*node).row_ = hint + step);
        }
        int found = -1;
        for (std::size_t row = 0; row < count; ++row) {
            base(*children_[row]).row_ = row;
            if (children_[row].get() == node)
                found = static_cast<int>(row);
        }
        return found;
    }
    // Puts the children in the order of less, keeping equal ones in place,
    // and tells no one: only for a branch that is in no model yet, which
    // has no rows to announce (a tree being built sorts its branches so).
    template <typename Less>
    void sortDetachedChildren(Less less)
    {
        std::stable_sort(children_.begin(), children_.end(),
                         [&less](const RCPtr<Node>& a, const RCPtr<Node>& b) { return less(*a, *b); });
        for (std::size_t row = 0; row < children_.size(); ++row)
            base(*children_[row]).row_ = row;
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

    // How far from its hint a child is looked for before every row is taken again.
    static constexpr std::size_t kNearRows = 32;

    static TTreeModelNode& base(Node& node) noexcept { return node; }
    static const TTreeModelNode& base(const Node& node) noexcept { return node; }

    // Deep trees come from files: the subtree is released with a work list,
    // never by recursion. Children held elsewhere stay whole but detached.
    void releaseChildren() noexcept
    {
        std::vector<RCPtr<Node>> pending = std::move(children_);
        children_.clear();
        // Taken in the tree's order, which is mostly the order the nodes were
        // made and lie in memory: a tree larger than the caches goes faster.
        std::reverse(pending.begin(), pending.end());
        while (!pending.empty()) {
            RCPtr<Node> node = std::move(pending.back());
            pending.pop_back();
            TTreeModelNode& current = base(*node);
            current.parent_ = nullptr;
            if (node->referenceCount() != 1)
                continue;
            for (auto it = current.children_.rbegin(); it != current.children_.rend(); ++it)
                pending.push_back(std::move(*it));
            current.children_.clear();
        }
    }

    Node* parent_ = nullptr;
    std::vector<RCPtr<Node>> children_;
    // Where the parent last found this node among its children; a hint.
    mutable std::size_t row_ = 0;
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
