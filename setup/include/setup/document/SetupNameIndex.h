#pragma once
// The VID_NAME texts of the setup's items by TID, so that a unique name is
// found without walking the whole store. Built on first use from the node
// tree; the nodes keep it in step as they do the reference index: an item
// enters when it is loaded or a value of it changes, and leaves when it is
// detached.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct SetupNameEntry {
    uint16_t tid = 0;
    std::string name;
};

class SetupNameIndex {
public:
    void insert(const SetupNameEntry& entry);
    void erase(const SetupNameEntry& entry);

    // Calls visit(name, count, exact) for the indexed name of the TID equal
    // to base (exact true), then for every one that starts with prefix (a
    // name may come twice); count is how many items carry it.
    template <class Visit>
    void visit(uint16_t tid, std::string_view base, std::string_view prefix, Visit&& visit) const
    {
        const auto names = byTid_.find(tid);
        if (names == byTid_.end())
            return;
        const Names& all = names->second;
        if (const auto same = all.find(base); same != all.end())
            visit(std::string_view(same->first), same->second, true);
        for (auto it = all.lower_bound(prefix); it != all.end() && it->first.starts_with(prefix); ++it)
            visit(std::string_view(it->first), it->second, false);
    }

private:
    using Names = std::map<std::string, uint32_t, std::less<>>;
    std::unordered_map<uint16_t, Names> byTid_;
};
