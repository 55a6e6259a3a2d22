/*
 * Walks the live items of a subtree, parents before children, along with the value ids of the
 * current item. enter loads an item's value list, nextValue moves along it, and nextItem goes to
 * the first live child or else climbs until it finds a next sibling. Detached items are skipped
 * with everything below them.
 */
#include <opalite/ValueWalker.h>

#include <opalite/ValueAccessors.h>

#include <algorithm>

namespace Opalite5 {

namespace {

bool isLive(OP5_ITEM item) noexcept
{
    return item != nullptr && !OP5_isItemDetached(item);
}

// The first live child of the parent from position `from` of TID group
// `tidAt` on, groups in the store's order.
OP5_ITEM firstLiveChild(OP5_ITEM parent, const std::vector<uint16_t>& tids, size_t tidAt, int32_t from)
{
    // The starting position applies to the first group only; later groups begin at 0.
    for (; tidAt < tids.size(); ++tidAt, from = 0) {
        const auto count = static_cast<int32_t>(OP5_getItemCount(parent, tids[tidAt]));
        for (int32_t index = std::max(from, 0); index < count; ++index)
            if (OP5_ITEM child = OP5_getItem(parent, tids[tidAt], index); isLive(child))
                return child;
    }
    return nullptr;
}

} // namespace

ValueWalker::ValueWalker(OP5_ITEM start) : start_(isLive(start) ? start : nullptr)
{
    enter(start_);
}

void ValueWalker::enter(OP5_ITEM item)
{
    item_ = item;
    cursor_ = -1;
    values_.clear();
    if (item_)
        getValueList(item_, values_);
    // The cursor is on the first value at once, so vid() is read before nextValue() is called. It
    // stays at -1 when there are no values.
    if (!values_.empty())
        cursor_ = 0;
}

uint16_t ValueWalker::vid() const noexcept
{
    return cursor_ >= 0 && static_cast<size_t>(cursor_) < values_.size() ? values_[static_cast<size_t>(cursor_)]
                                                                           : uint16_t(0);
}

bool ValueWalker::nextValue() noexcept
{
    // The cursor stops one past the end: with 3 values it rests at 3, where vid() gives 0 and
    // further calls return false.
    if (cursor_ < static_cast<int32_t>(values_.size()))
        ++cursor_;
    return cursor_ >= 0 && static_cast<size_t>(cursor_) < values_.size();
}

bool ValueWalker::nextItem()
{
    if (!item_)
        return false;
    getTypeList(item_, tids_);
    if (OP5_ITEM child = firstLiveChild(item_, tids_, 0, 0)) {
        enter(child);
        return true;
    }
    // Climb towards the start, taking the next live sibling on the way; the
    // start's own siblings lie outside the subtree.
    for (OP5_ITEM at = item_; at != start_;) {
        int32_t index = -1;
        const uint16_t tid = OP5_getTid(at, &index);
        OP5_ITEM parent = OP5_getParent(at);
        if (tid == 0 || index < 0 || !isLive(parent))
            return false;
        // The list is reloaded for each parent, as the group position must refer to that parent's
        // own types.
        getTypeList(parent, tids_);
        const auto group = std::find(tids_.begin(), tids_.end(), tid);
        if (group == tids_.end())
            return false;
        // A child at index 2 is followed by index 3 of its group, then by the later groups.
        if (OP5_ITEM next = firstLiveChild(parent, tids_, static_cast<size_t>(group - tids_.begin()), index + 1)) {
            enter(next);
            return true;
        }
        at = parent;
    }
    return false;
}

} // namespace Opalite5
