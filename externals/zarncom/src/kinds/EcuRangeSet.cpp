#include "zarncom/kinds/EcuRangeSet.h"

#include <algorithm>

#include "zarncom/objects/EcuObject.h"

namespace zarncom {

void EcuRangeSet::insert(const Range& range)
{
    uint64_t key = range.key();
    uint64_t end = range.endKey();
    // Ranges of two pages never touch: an end key stays below the next page.
    auto it = ends_.upper_bound(key);
    if (it != ends_.begin() && std::prev(it)->second >= key) {
        --it;
        key = it->first;
        end = std::max(end, it->second);
    }
    while (it != ends_.end() && it->first <= end) {
        end = std::max(end, it->second);
        it = ends_.erase(it);
    }
    ends_.emplace_hint(it, key, end);
}

bool EcuRangeSet::overlaps(const Range& range) const
{
    const uint64_t key = range.key();
    const auto at = ends_.lower_bound(key);
    if (at != ends_.end() && at->first < key + range.size)
        return true;
    return at != ends_.begin() && std::prev(at)->second > key;
}

void EcuRangeSet::subtract(const Range& range)
{
    if (ends_.empty() || !overlaps(range))
        return;
    const uint64_t from = range.key();
    const uint64_t to = range.endKey();
    auto it = ends_.lower_bound(from);
    if (it != ends_.begin() && std::prev(it)->second > from)
        --it;
    while (it != ends_.end() && it->first < to) {
        const uint64_t start = it->first;
        const uint64_t end = it->second;
        it = ends_.erase(it);
        if (start < from)
            ends_.emplace_hint(it, start, from);
        if (end > to)
            it = ends_.emplace_hint(it, to, end);
    }
}

std::vector<EcuRangeSet::Range> EcuRangeSet::ranges() const
{
    std::vector<Range> out;
    out.reserve(ends_.size());
    for (const auto& [key, end] : ends_)
        out.push_back({static_cast<uint32_t>(key & 0xFFFFFFFFFFFFull), static_cast<uint32_t>(end - key),
                       static_cast<uint16_t>(key >> 48)});
    return out;
}

void EcuRangeSet::addObject(MetaObject* object)
{
    std::unordered_set<MetaObject*> visited;
    addObject(object, visited);
}

void EcuRangeSet::addObject(MetaObject* object, std::unordered_set<MetaObject*>& visited)
{
    if (object == nullptr || !visited.insert(object).second)
        return;
    if (EcuObject* ecu = object->asEcuObject(); ecu != nullptr && ecu->dataRef().hasAddress()) {
        const uint64_t bytes = std::min<uint64_t>(ecu->byteSize(), UINT32_MAX);
        insert({ecu->dataRef().address, static_cast<uint32_t>(bytes), ecu->dataRef().addressExtension});
    }
    const uint32_t count = object->getDependencyCount();
    for (uint32_t i = 0; i < count; ++i)
        addObject(object->getDependency(i), visited);
}

} // namespace zarncom
