#include <opalite/OpaliteLocation.h>

#include <opalite/ValueAccessors.h>

#include <xxhash.h>

#include <algorithm>
#include <array>

namespace Opalite5 {

void tidPath(OP5_ITEM item, TidPath& steps)
{
    steps.clear();
    while (item) {
        int32_t index = -1;
        const uint16_t tid = OP5_getTid(item, &index);
        if (tid == 0)
            break;
        steps.push_back({tid, index});
        item = OP5_getParent(item);
    }
    std::reverse(steps.begin(), steps.end());
}

OP5_ITEM itemAtPath(OP5_SESSION session, const TidPath& steps)
{
    OP5_ITEM item = session ? OP5_getRoot(session) : nullptr;
    for (const TidIndex& step : steps) {
        if (!item)
            return nullptr;
        item = childAt(item, step.tid, step.index);
    }
    return item;
}

OP5_ITEM childAt(OP5_ITEM parent, uint16_t tid, int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= OP5_getItemCount(parent, tid))
        return nullptr;
    return OP5_getItem(parent, tid, index);
}

bool itemsEqual(OP5_ITEM a, OP5_ITEM b)
{
    const std::vector<uint16_t> tids = typeList(a);
    for (uint16_t tid : tids)
        if (OP5_getItemCount(a, tid) != OP5_getItemCount(b, tid))
            return false;
    for (uint16_t tid : tids) {
        for (int32_t i = static_cast<int32_t>(OP5_getItemCount(a, tid)) - 1; i >= 0; --i) {
            OP5_ITEM childA = OP5_getItem(a, tid, i);
            OP5_ITEM childB = OP5_getItem(b, tid, i);
            if (!OP5_areValuesEqual(childA, childB) || !itemsEqual(childA, childB))
                return false;
        }
    }
    return true;
}

} // namespace Opalite5

uint32_t locationHash(const Opalite5::TidPath& steps) noexcept
{
    uint32_t h = 0;
    for (const Opalite5::TidIndex& step : steps) {
        const std::array<uint8_t, 2> tid{static_cast<uint8_t>(step.tid), static_cast<uint8_t>(step.tid >> 8)};
        h = XXH32(tid.data(), tid.size(), h);
        const uint32_t u = static_cast<uint32_t>(step.index);
        const std::array<uint8_t, 4> index{static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                           static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
        h = XXH32(index.data(), index.size(), h);
    }
    return h;
}

OpaliteLocationPtr OpaliteLocationTable::intern(const Opalite5::TidPath& steps)
{
    const uint32_t hash = locationHash(steps);
    const auto found = table_.find(Probe{hash, steps});
    if (found != table_.end())
        return found->location;
    if (table_.size() >= sweepAt_)
        sweep();
    auto location = std::make_shared<const OpaliteLocation>(steps);
    table_.insert(Entry{hash, location});
    return location;
}

void OpaliteLocationTable::sweep()
{
    // Held only here, no one can take another copy but through the table.
    boost::unordered::erase_if(table_, [](const Entry& e) { return e.location.use_count() == 1; });
    sweepAt_ = std::max(kFirstSweep, 2 * table_.size());
}

OpaliteLocationPtr OpaliteLocationTable::locationOf(OP5_ITEM item)
{
    Opalite5::TidPath steps;
    Opalite5::tidPath(item, steps);
    return intern(steps);
}
