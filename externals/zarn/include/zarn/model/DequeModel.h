#pragma once
// The deque flavour of the trait-driven list models. Its structural edits end
// with the selection reset, so that views drop selections that no longer name
// the same items.

#include <deque>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/RandomAccessModel.h"

namespace zarn {

template <typename T, typename Traits>
class DequeModel : public RandomAccessModel<T, std::deque<T>, Traits> {
    using Base = RandomAccessModel<T, std::deque<T>, Traits>;

public:
    // Removes every row: rows-removed (root, 0, n - 1) when there were any,
    // then the selection reset, also for an empty list.
    void clear() override
    {
        GuardedPtr<Model> self(this);
        Base::clear();
        if (self)
            this->notifySelectionReset();
    }

    // As the list's move by one, with the selection reset after a move.
    bool moveRows(const ModelSelection& selection, int offset) override
    {
        if (!Base::moveRows(selection, offset))
            return false;
        this->notifySelectionReset();
        return true;
    }
};

} // namespace zarn
