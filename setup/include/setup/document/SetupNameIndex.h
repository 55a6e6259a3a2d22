#pragma once
// The VID_NAME texts of the setup's items by TID, so that a unique name is
// found without walking the whole store. A TID's names are filled from the
// node tree when that TID is first asked for; the nodes keep them in step as
// they do the reference index: an item enters when it is loaded or a value of
// it changes, and leaves when it is detached.

#include <cstdint>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class SetupNameIndex {
    using Names = std::pmr::map<std::pmr::string, uint32_t, std::less<>>;
    using ByTid = std::pmr::unordered_map<uint16_t, Names>;

public:
    SetupNameIndex();
    ~SetupNameIndex();
    SetupNameIndex(const SetupNameIndex&) = delete;
    SetupNameIndex& operator=(const SetupNameIndex&) = delete;

    // Where an item is counted: the index's node of its name. The item keeps
    // it in place of a copy of the name, so that a closing document has no
    // block per named item to free; it stays valid until that name's count
    // is erased, and the item lets go of it before the index goes.
    using Place = Names::iterator;

    // The TID's names are kept from now on (empty until filled).
    void track(uint16_t tid) { byTid_.try_emplace(tid); }
    bool tracks(uint16_t tid) const { return byTid_.contains(tid); }
    // Counts the name for the TID; nothing when the TID is not tracked.
    std::optional<Place> insert(uint16_t tid, std::string_view name);
    // Takes back the count insert() gave; the place is gone afterwards.
    void erase(uint16_t tid, Place place);
    // How many items of the TID carry the name.
    uint32_t count(uint16_t tid, std::string_view name) const;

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
    std::pmr::unsynchronized_pool_resource room_;
    // Not destroyed: all it holds lies in room_, which lets go of it in a few
    // blocks, so that a closing document does not walk every name it had.
    union {
        ByTid byTid_;
    };
};
