#pragma once
// Finds the items of a kind below a start item: unique names and the tag
// queries walk the setup with it. Depth first, an item before its children,
// children type by type in the item's order, then by index. A list of
// pending items takes the place of recursion, so a deep file cannot exhaust
// the stack; the depth bound is kept all the same.

#include <cstdint>
#include <vector>

#include "setup/document/SetupNode.h"
#include "zarn/base/RCPtr.h"

struct SetupItemVisitor {
    zarn::RCPtr<SetupItem> start;
    // 0 lets every type (value) pass.
    uint16_t tidFilter = 0;
    uint16_t requiredVid = 0;
    // The depth of the item being visited; 0 at the start.
    uint16_t depth = 0;
    // Children are walked while depth is below it; 0xFFFF walks the whole tree.
    uint16_t maxDepth = 0xFFFF;

    bool passes(const SetupItem& item) const
    {
        return item.isValid() && (tidFilter == 0 || item.tid() == tidFilter) &&
               (requiredVid == 0 || item.hasValue(requiredVid));
    }

    // Reports the item when it passes, then walks below it.
    template <class Callback>
    void visit(const zarn::RCPtr<SetupItem>& item, Callback&& callback)
    {
        walk(item, true, callback);
    }
    // Walks below the item without testing the item itself.
    template <class Callback>
    void visitChildren(const zarn::RCPtr<SetupItem>& item, Callback&& callback)
    {
        walk(item, false, callback);
    }
    // From the start item.
    template <class Callback>
    void run(Callback&& callback)
    {
        visit(start, callback);
    }

private:
    struct Pending {
        zarn::RCPtr<SetupItem> item;
        uint16_t depth;
        bool report;
    };

    template <class Callback>
    void walk(const zarn::RCPtr<SetupItem>& first, bool reportFirst, Callback& callback)
    {
        const uint16_t base = depth;
        std::vector<Pending> pending;
        if (first)
            pending.push_back({first, base, reportFirst});
        std::vector<uint16_t> tids;
        std::vector<Pending> children;
        while (!pending.empty()) {
            Pending at = std::move(pending.back());
            pending.pop_back();
            depth = at.depth;
            if (!at.item || !at.item->isValid())
                continue;
            if (at.report && passes(*at.item))
                callback(at.item);
            if (depth >= maxDepth)
                continue;
            tids.clear();
            at.item->typeIds(tids);
            children.clear();
            for (const uint16_t tid : tids) {
                const int count = at.item->itemCount(tid);
                for (int i = 0; i < count; ++i)
                    children.push_back({at.item->item(tid, i), static_cast<uint16_t>(depth + 1), true});
            }
            // Last first onto the list, so the first child comes off next.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(std::move(*it));
        }
        depth = base;
    }
};
