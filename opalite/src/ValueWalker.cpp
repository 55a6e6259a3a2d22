#include <opalite/ValueWalker.h>

#include <opalite/ValueAccessors.h>

namespace Opalite5 {

ValueWalker::ValueWalker(OP5_ITEM start) : start_(start)
{
    enter(start);
}

void ValueWalker::enter(OP5_ITEM item)
{
    item_ = item;
    cursor_ = -1;
    values_.clear();
    if (item_)
        getValueList(item_, values_);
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
    if (cursor_ < static_cast<int32_t>(values_.size()))
        ++cursor_;
    return vid() != 0 || (cursor_ >= 0 && static_cast<size_t>(cursor_) < values_.size());
}

bool ValueWalker::nextItem()
{
    return false;
}

} // namespace Opalite5
