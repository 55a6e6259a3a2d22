#include "qmr/grammar/ConstMathFunctionModel.h"

#include "qmr/grammar/MathFunctionTable.h"
#include "zarn/model/Model.h"
#include "zarn/value/EnumNameMap.h"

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

zarn::String ConstMathFunctionModel::data(int row, int role) const
{
    const MathFunction* record = function(row);
    if (record == nullptr)
        return {};
    if (role == zarn::kDisplayRole)
        return record->signature;
    if (role == zarn::kToolTipRole)
        return record->help;
    return {};
}

zarn::ModelIndex ConstMathFunctionModel::find(const zarn::String& text, int role, bool caseSensitive) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const zarn::String rowText = data(row, role);
        if (caseSensitive ? rowText == text : zarn::compareNamesNoCase(rowText, text) == 0)
            return zarn::ModelIndex(row, 0);
    }
    return zarn::ModelIndex::invalid();
}

void ConstMathFunctionModel::sort(zarn::ModelSortRows rows, int, zarn::ModelSortMode mode) const
{
    if (mode != zarn::ModelSortMode::Ascending && mode != zarn::ModelSortMode::Descending)
        return;
    const bool descending = mode == zarn::ModelSortMode::Descending;
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int order = zarn::compareNamesNoCase(data(a, zarn::kDisplayRole), data(b, zarn::kDisplayRole));
        return descending ? order > 0 : order < 0;
    });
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

void ConstMathFunctionModel::findAll(const zarn::String& name,
                                     std::vector<zarn::RCPtrConst<MathFunction>>& found) const
{
    found.clear();
    for (const auto& row : rows_)
        if (row && row->name == name && row->enabled)
            found.push_back(row);
}

const zarn::RCPtrConst<ConstMathFunctionModel>& allMathFunctionsModel()
{
    static const zarn::RCPtrConst<ConstMathFunctionModel> model = [] {
        zarn::RCPtr<ConstMathFunctionModel> built(new ConstMathFunctionModel);
        for (size_t n = 0; n < mathFunctionCount(); ++n)
            built->append(zarn::RCPtrConst<MathFunction>(new MathFunction(mathFunctionAt(n))));
        return zarn::RCPtrConst<ConstMathFunctionModel>(built);
    }();
    return model;
}

} // namespace qmr
