#pragma once
// The trait-driven list model over a random-access container, with the sort
// policy that a sorting proxy uses to order its rows by display text.

#include <algorithm>

#include "zarn/value/EnumNameMap.h"
#include "zarn/model/ModelAddTraits.h"
#include "zarn/model/ModelSortPolicy.h"
#include "zarn/model/RandomAccessModelBase.h"

namespace zarn {

template <typename T, typename Container, typename Traits>
class RandomAccessModel : public ModelAddTraits<RandomAccessModelBase<T, Container>, Traits>,
                          public ModelSortPolicy {
public:
    bool insertRow(int, const ModelIndex&) override { return false; }

    // Orders rows of `model` (a view whose source chain leads here) by the
    // traits' display texts, ignoring case. Traits without display texts throw
    // from their getDisplayText.
    void sort(const Model* model, ModelSortRows rows, int column, int order) override
    {
        if (order != 1 && order != 2)
            return;
        auto displayText = [&](int row) {
            const ModelIndex index = model != nullptr
                                         ? this->toOwnIndex(*model, model->index(row, column, ModelIndex::invalid()))
                                         : ModelIndex(row, column);
            if (!this->isValidIndex(index))
                return String();
            return this->traits_.getDisplayText(this->element(index), column);
        };
        std::sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int difference = compareNamesNoCase(displayText(a), displayText(b));
            return order == 1 ? difference < 0 : difference > 0;
        });
    }
};

} // namespace zarn
