#include "zarn/model/ModelSortPolicy.h"

#include <algorithm>

namespace zarn {

ModelSortPolicy::~ModelSortPolicy() = default;

void ModelSortPolicyGeneric::sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode)
{
    if (mode != ModelSortMode::Ascending && mode != ModelSortMode::Descending)
        return;
    const Comparator comparator = mode == ModelSortMode::Ascending ? ascending_ : descending_;
    if (rows.count < 2)
        return;
    if (comparator.function == nullptr)
        throw std::bad_function_call();
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        return comparator.function(comparator.context, model, column, a, b);
    });
}

void ModelSortPolicyGenericFixed::sort(const Model* model, ModelSortRows rows, int, ModelSortMode mode)
{
    if (mode == ModelSortMode::None || rows.count < 2)
        return;
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return comparator_(model, a, b); });
}

} // namespace zarn
