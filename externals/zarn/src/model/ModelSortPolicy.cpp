#include "zarn/model/ModelSortPolicy.h"

#include <algorithm>

namespace zarn {

ModelSortPolicy::~ModelSortPolicy() = default;

void ModelSortPolicyGeneric::sort(const Model* model, ModelSortRows rows, int column, int order)
{
    if (order != 1 && order != 2)
        return;
    const Comparator comparator = order == 1 ? ascending_ : descending_;
    if (rows.count < 2)
        return;
    if (comparator.function == nullptr)
        throw std::bad_function_call();
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        return comparator.function(comparator.context, model, column, a, b);
    });
}

void ModelSortPolicyGenericFixed::sort(const Model* model, ModelSortRows rows, int, int order)
{
    if (order == 0 || rows.count < 2)
        return;
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return comparator_(model, a, b); });
}

} // namespace zarn
