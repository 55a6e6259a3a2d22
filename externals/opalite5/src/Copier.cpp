/*
 * Deep copies run in two passes: copyChildren flattens the source tree into a pre-order plan, then
 * walks the plan to append new items and set their values. copyItem and copyContents build on it.
 * Both check for a live source and a writable target first, which copyChildren relies on.
 */
#include "Copier.h"

#include <string>
#include <vector>

#include "Error.h"
#include "Item.h"
#include "ValueNode.h"

namespace op5 {

void Copier::copyValues(const Item& source, Item& target)
{
    source.requireLive();
    target.requireWritable();
    if (&source == &target)
        return;
    const std::vector<ValueNode*> values(source.values().begin(), source.values().end());
    for (const ValueNode* value : values)
        target.setFrom(value->vid(), *value, source.session());
}

void Copier::copyValue(uint16_t vid, const Item& source, Item& target)
{
    source.requireLive();
    target.requireWritable();
    if (&source == &target)
        return;
    if (const ValueNode* value = source.findValue(vid))
        target.setFrom(vid, *value, source.session());
    else
        target.deleteValue(vid);
}

void Copier::copyChildren(const Item& source, Item& target, bool includeSource, Item** made)
{
    struct Planned {
        const Item* source;
        int64_t parent; // index into the plan, -1 for target
    };
    std::vector<Planned> plan;
    std::vector<std::pair<const Item*, int64_t>> pending;
    // Pushes in reverse because pending is popped from the back: children A and B go in as B, A,
    // so A comes out first and its own children precede B.
    auto pushChildren = [&](const Item& item, int64_t slot) {
        const auto& groups = item.groups();
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            for (auto c = (*g)->items().rbegin(); c != (*g)->items().rend(); ++c)
                pending.emplace_back(*c, slot);
    };
    if (includeSource)
        pending.emplace_back(&source, -1);
    else
        pushChildren(source, -1);
    uint32_t deepest = 0;
    while (!pending.empty()) {
        const auto [item, parentSlot] = pending.back();
        pending.pop_back();
        const int64_t slot = static_cast<int64_t>(plan.size());
        plan.push_back({item, parentSlot});
        // Levels the copy will lie below target: with source at depth 2 and item at 4 this is 2,
        // or 3 when the source itself is copied too.
        const uint32_t relative = item->depth() - source.depth() + (includeSource ? 1 : 0);
        if (relative > deepest)
            deepest = relative;
        pushChildren(*item, slot);
    }
    // Checked before the first append, so a copy refused for depth leaves target as it was.
    if (target.depth() + deepest > Item::kMaxDepth)
        fail(OP5_E_NOT_ALLOWED, "The copy would nest deeper than " + std::to_string(Item::kMaxDepth) + " levels");

    std::vector<Item*> copies(plan.size(), nullptr);
    for (size_t i = 0; i < plan.size(); ++i) {
        // Pre-order puts a parent before its children in the plan, so its copy already exists
        // here.
        Item& parent = plan[i].parent < 0 ? target : *copies[static_cast<size_t>(plan[i].parent)];
        Item* copy = parent.appendChildren(plan[i].source->tid(), 1);
        copies[i] = copy;
        for (const ValueNode* value : plan[i].source->values())
            copy->setFrom(value->vid(), *value, plan[i].source->session());
    }
    if (made)
        *made = copies.empty() ? nullptr : copies.front();
}

Item* Copier::copyItem(const Item& source, Item& parent)
{
    source.requireLive();
    parent.requireWritable();
    if (source.isRoot()) {
        copyContents(source, parent);
        return &parent;
    }
    Item* copy = nullptr;
    copyChildren(source, parent, true, &copy);
    return copy;
}

void Copier::copyContents(const Item& source, Item& target)
{
    source.requireLive();
    target.requireWritable();
    // Children go first: a depth failure then leaves the values untouched, and a target inside
    // source is copied with its old values.
    copyChildren(source, target, false, nullptr);
    copyValues(source, target);
}

} // namespace op5
