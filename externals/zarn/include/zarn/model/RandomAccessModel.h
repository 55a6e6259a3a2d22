#pragma once
// The trait-driven list model over a random-access container, with the sort
// policy that a sorting proxy uses to order its rows by display text.

#include <algorithm>
#include <functional>
#include <type_traits>

#include "zarn/model/ModelAddTraits.h"
#include "zarn/model/ModelSortPolicy.h"
#include "zarn/model/RandomAccessModelBase.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn {

// The sort itself does not depend on the model: one copy of it serves every
// model of a source file. The comparison is wrapped in a lambda rather than
// std::cref: clang with libstdc++ 12 cannot instantiate std::sort over a
// reference_wrapper of a std::function.
inline void sortModelRows(ModelSortRows rows, const std::function<bool(int, int)>& less)
{
    std::sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(a, b); });
}

template <typename T, typename Container, typename Traits>
class RandomAccessModel : public ModelAddTraits<RandomAccessModelBase<T, Container>, Traits>,
                          public ModelSortPolicy {
    // Whether the traits answer getDisplayText themselves rather than through
    // the base's refusal.
    static constexpr bool hasOwnDisplayText =
        !std::is_same_v<decltype(&Traits::getDisplayText), decltype(&ModelTraits<T>::getDisplayText)>;

public:
    bool insertRow(int, const ModelIndex&) override { return false; }

    // Orders rows of `model` (a view whose source chain leads here) by the
    // traits' display texts, ignoring case, in the direction asked for: the
    // sorting proxy shows the rows as the policy leaves them. Traits that give
    // no display text of their own sort by the column's cell text, so that a
    // header click never ends in an exception.
    void sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode) override
    {
        if (mode != ModelSortMode::Ascending && mode != ModelSortMode::Descending)
            return;
        auto displayText = [&](int row) {
            const ModelIndex index = model != nullptr
                                         ? model->mapTo(model->index(row, column, ModelIndex::invalid()), this)
                                         : ModelIndex(row, column);
            if (!this->isValidIndex(index))
                return String();
            if constexpr (hasOwnDisplayText)
                return this->traits_.getDisplayText(this->item(index.row()), column);
            else
                return this->traits_.cellText(this->item(index.row()), index, kDisplayRole);
        };
        const bool descending = mode == ModelSortMode::Descending;
        sortModelRows(rows, [&](int a, int b) {
            const int order = compareNamesNoCase(displayText(a), displayText(b));
            return descending ? order > 0 : order < 0;
        });
    }
};

} // namespace zarn
