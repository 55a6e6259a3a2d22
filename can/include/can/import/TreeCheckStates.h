#pragma once
// The tri-state check boxes of the import trees: a row's state goes down its
// subtree, and each row above takes its children's common state, 2 when they
// differ. Any tree node whose value has a checkState will do; the walks keep
// no recursion, so a deep tree costs no stack.

#include <vector>

namespace can {

// Writes a state into every descendant of a node, not the node itself.
template <typename Node>
void setSubtreeCheckState(Node* node, int state)
{
    if (node == nullptr)
        return;
    std::vector<Node*> pending;
    for (const auto& child : node->children())
        pending.push_back(child.get());
    while (!pending.empty()) {
        Node* at = pending.back();
        pending.pop_back();
        at->value.checkState = state;
        for (const auto& child : at->children())
            pending.push_back(child.get());
    }
}

// From the node's parent up to the root: the children's common state, else
// 2. A row without children keeps its own.
template <typename Node>
void updateAncestorCheckStates(Node* node)
{
    for (Node* up = node != nullptr ? node->parentNode() : nullptr; up != nullptr; up = up->parentNode()) {
        int common = -1;
        for (const auto& child : up->children()) {
            if (common == -1)
                common = child->value.checkState;
            else if (common != child->value.checkState)
                common = 2;
        }
        if (common != -1)
            up->value.checkState = common;
    }
}

} // namespace can
