#include <setup/document/SetupNameIndex.h>

SetupNameIndex::SetupNameIndex() : byTid_(&room_) {}

// The names' map and its nodes need no destructor: what they hold is room_'s
// (names, nodes, buckets), and nothing else refers to them.
SetupNameIndex::~SetupNameIndex() {}

std::optional<SetupNameIndex::Place> SetupNameIndex::insert(uint16_t tid, std::string_view name)
{
    const auto names = byTid_.find(tid);
    if (names == byTid_.end())
        return std::nullopt;
    Names& all = names->second;
    Place place = all.lower_bound(name);
    if (place == all.end() || place->first != name)
        place = all.emplace_hint(place, std::piecewise_construct, std::forward_as_tuple(name),
                                 std::forward_as_tuple(0));
    ++place->second;
    return place;
}

void SetupNameIndex::erase(uint16_t tid, Place place)
{
    const auto names = byTid_.find(tid);
    if (names != byTid_.end() && --place->second == 0)
        names->second.erase(place);
}

uint32_t SetupNameIndex::count(uint16_t tid, std::string_view name) const
{
    const auto names = byTid_.find(tid);
    if (names == byTid_.end())
        return 0;
    const auto found = names->second.find(name);
    return found == names->second.end() ? 0 : found->second;
}
