#include "qmr/grammar/ConstMathFunctionModel.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qmr {

ConstMathFunctionModel::~ConstMathFunctionModel() = default;

void ConstMathFunctionModel::append(zarn::RCPtrConst<MathFunction> function)
{
    rows_.push_back(std::move(function));
}

const MathFunction* ConstMathFunctionModel::function(int row) const noexcept
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return rows_[static_cast<size_t>(row)].get();
}

zarn::RCPtrConst<MathFunction> ConstMathFunctionModel::lookup(const zarn::String& name, int32_t argumentCount,
                                                            MathFunctionLookupReport* report) const
{
    const zarn::RCPtrConst<MathFunction>* variadic = nullptr;
    bool named = false;
    int32_t smallest = std::numeric_limits<int32_t>::max();
    int32_t largest = std::numeric_limits<int32_t>::min();
    for (const auto& row : rows_) {
        if (!row || !row->enabled || row->name != name)
            continue;
        if (row->argumentCount == argumentCount)
            return row;
        if (row->isVariadic())
            variadic = &row;
        named = true;
        smallest = std::min(smallest, row->argumentCount);
        largest = std::max(largest, row->argumentCount);
    }
    if (variadic != nullptr)
        return *variadic;
    if (report != nullptr)
        *report = named ? MathFunctionLookupReport{false, smallest, largest} : MathFunctionLookupReport{};
    return {};
}

} // namespace qmr
