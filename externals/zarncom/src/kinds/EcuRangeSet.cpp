#include "zarncom/kinds/EcuRangeSet.h"

#include <algorithm>

#include "zarncom/objects/EcuObject.h"

namespace zarncom {

namespace {

// The first range whose key is not smaller than key.
auto lowerBound(const std::vector<EcuRangeSet::Range>& ranges, uint64_t key)
{
    return std::lower_bound(ranges.begin(), ranges.end(), key,
                            [](const EcuRangeSet::Range& r, uint64_t k) { return r.key() < k; });
}

} // namespace

void EcuRangeSet::insert(const Range& range)
{
    auto at = lowerBound(ranges_, range.key());
    // Only the neighbours can merge with the new range: widen the one before
    // it (or the new one) and swallow what follows.
    size_t i = static_cast<size_t>(at - ranges_.begin());
    if (i > 0 && ranges_[i - 1].page == range.page && ranges_[i - 1].endKey() >= range.key()) {
        --i;
        Range& kept = ranges_[i];
        kept.size = static_cast<uint32_t>(std::max(kept.endKey(), range.endKey()) - kept.key());
    } else {
        ranges_.insert(at, range);
    }
    Range& kept = ranges_[i];
    size_t next = i + 1;
    while (next < ranges_.size() && ranges_[next].page == kept.page && ranges_[next].key() <= kept.endKey()) {
        kept.size = static_cast<uint32_t>(std::max(kept.endKey(), ranges_[next].endKey()) - kept.key());
        ++next;
    }
    ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i + 1), ranges_.begin() + static_cast<std::ptrdiff_t>(next));
}

bool EcuRangeSet::overlaps(const Range& range) const
{
    const uint64_t key = range.key();
    const auto at = lowerBound(ranges_, key);
    if (at != ranges_.end() && at->key() < key + range.size)
        return true;
    return at != ranges_.begin() && std::prev(at)->endKey() > key;
}

void EcuRangeSet::subtract(const Range& range)
{
    if (ranges_.empty() || !overlaps(range))
        return;
    const uint64_t from = range.key();
    const uint64_t to = range.endKey();
    auto at = lowerBound(ranges_, from);
    if (at != ranges_.begin() && std::prev(at)->endKey() > from)
        --at;
    size_t i = static_cast<size_t>(at - ranges_.begin());
    while (i < ranges_.size() && ranges_[i].key() < to) {
        Range& r = ranges_[i];
        const uint64_t start = r.key();
        const uint64_t end = r.endKey();
        const bool below = start < from;
        const bool above = end > to;
        if (below && above) {
            Range upper{static_cast<uint32_t>(r.address + (to - start)), static_cast<uint32_t>(end - to), r.page};
            r.size = static_cast<uint32_t>(from - start);
            ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(i + 1), upper);
            return;
        }
        if (below) {
            r.size = static_cast<uint32_t>(from - start);
            ++i;
        } else if (above) {
            r.address += static_cast<uint32_t>(to - start);
            r.size = static_cast<uint32_t>(end - to);
            return;
        } else {
            ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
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
