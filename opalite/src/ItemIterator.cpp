#include <opalite/ItemIterator.h>

#include <limits>

namespace Opalite5 {

int32_t clampedCount(uint32_t count) noexcept
{
    return count > uint32_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                 : int32_t(count);
}

ItemIterator::ItemIterator(OP5_ITEM parent, uint16_t tid) noexcept
    : parent_(parent), tid_(tid), count_(clampedCount(OP5_getItemCount(parent, tid)))
{
}

OP5_ITEM ItemIterator::next() noexcept
{
    if (index_ < 0)
        index_ = 0;
    if (index_ < count_) {
        OP5_ITEM child = OP5_getItem(parent_, tid_, index_);
        if (child && !OP5_isItemDetached(child)) {
            current_ = child;
            ++index_;
            return child;
        }
    }
    // A detached child ends the walk: it is neither returned nor stepped over.
    current_ = nullptr;
    return nullptr;
}

void ItemIterator::eraseCurrent() noexcept
{
    if (count_ == 0 || index_ <= 0)
        return;
    if (current_) {
        OP5_deleteItem(current_);
        current_ = nullptr;
    }
    --index_;
    --count_;
    if (index_ < count_)
        current_ = OP5_getItem(parent_, tid_, index_);
}

} // namespace Opalite5
