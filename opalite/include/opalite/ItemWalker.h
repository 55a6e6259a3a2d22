#pragma once
// Visits store items depth first, parents before children, children TID by
// TID in the store's order and then by index. A list of pending items takes
// the place of recursion, so a deep file cannot exhaust the stack.

#include <opalite5/op5.h>

#include <opalite/ValueAccessors.h>

#include <cstdint>
#include <utility>
#include <vector>

struct ItemWalker {
    OP5_ITEM start = nullptr;
    // 0 lets every TID (VID) pass.
    uint16_t tidFilter = 0;
    uint16_t vidFilter = 0;
    // Children are visited while the depth is below the maximum; the start is at 0.
    uint16_t maxDepth = 0xFFFF;

    bool passes(OP5_ITEM item) const
    {
        return (tidFilter == 0 || OP5_getTid(item, nullptr) == tidFilter) &&
               (vidFilter == 0 || OP5_valueHandle(item, vidFilter) != nullptr);
    }

    // Calls visit(item) for every valid item that passes both filters.
    template <class Visit>
    void walk(Visit&& visit) const
    {
        struct Pending {
            OP5_ITEM item;
            uint32_t depth;
        };
        std::vector<Pending> pending;
        if (start)
            pending.push_back({start, 0});
        std::vector<uint16_t> tids;
        std::vector<Pending> children;
        while (!pending.empty()) {
            const Pending at = pending.back();
            pending.pop_back();
            if (!at.item || OP5_isItemDetached(at.item))
                continue;
            if (passes(at.item))
                visit(at.item);
            if (at.depth >= maxDepth)
                continue;
            Opalite5::getTypeList(at.item, tids);
            children.clear();
            for (const uint16_t tid : tids) {
                const auto count = static_cast<int32_t>(OP5_getItemCount(at.item, tid));
                for (int32_t i = 0; i < count; ++i)
                    children.push_back({OP5_getItem(at.item, tid, i), at.depth + 1});
            }
            // Last first onto the list, so the first child comes off next.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
};
