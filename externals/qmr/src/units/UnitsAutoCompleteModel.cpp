#include "qmr/units/UnitsAutoCompleteModel.h"

#include <algorithm>

#include "zarn/base/GuardedObject.h"
#include "zarn/value/EnumNameMap.h"

namespace qmr {

zarn::String unitSuggestionText(const zarn::units::Unit* unit)
{
    if (unit == nullptr)
        return {};
    return unit->id.prefix + u":" + unit->id.mainPart + u" [" + unit->unit + u", " + unit->name + u"]";
}

namespace {

bool startsNoCase(const zarn::String& text, const zarn::String& lowerPrefix)
{
    return zarn::startsWith(zarn::toLower(text), lowerPrefix);
}

} // namespace

UnitsAutoCompleteModelTraits::UnitsAutoCompleteModelTraits()
{
    Column unit;
    unit.headerText = u"Unit";
    unit.textFn = [](const UnitsAutoCompleteModelItem& item) { return unitSuggestionText(item.unit); };
    columns.push_back(unit);
}

zarn::String UnitsAutoCompleteModel::columnText(const zarn::ModelIndex& index, int role) const
{
    if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows().size())
        return {};
    if (role != zarn::kDisplayRole && role != zarn::kToolTipRole)
        return {};
    return unitSuggestionText(rows()[static_cast<std::size_t>(index.row())].unit);
}

zarn::String UnitsAutoCompleteModel::viewText(const zarn::Model* model, int column, int row) const
{
    const zarn::ModelIndex mapped = model != nullptr
                                        ? model->mapTo(model->index(row, column, zarn::ModelIndex::invalid()), this)
                                        : zarn::ModelIndex(row, column);
    return columnText(mapped, zarn::kDisplayRole);
}

bool UnitsAutoCompleteModel::textLess(const zarn::Model* model, int column, int a, int b) const
{
    return zarn::compareNamesNoCase(viewText(model, column, a), viewText(model, column, b)) < 0;
}

bool UnitsAutoCompleteModel::textGreater(const zarn::Model* model, int column, int a, int b) const
{
    return zarn::compareNamesNoCase(viewText(model, column, a), viewText(model, column, b)) > 0;
}

void UnitsAutoCompleteModel::sort(const zarn::Model* model, zarn::ModelSortRows rows, int column,
                                  zarn::ModelSortMode mode)
{
    if (mode == zarn::ModelSortMode::Ascending)
        std::sort(rows.begin(), rows.end(), [&](int a, int b) { return textLess(model, column, a, b); });
    else if (mode == zarn::ModelSortMode::Descending)
        std::sort(rows.begin(), rows.end(), [&](int a, int b) { return textGreater(model, column, a, b); });
}

void UnitsAutoCompleteModel::append(const UnitsAutoCompleteModelItem& item)
{
    const int row = static_cast<int>(rows().size());
    rows().push_back(item);
    notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
}

bool UnitsAutoCompleteModel::matches(int row, const zarn::String& typed) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows().size())
        return false;
    const UnitsAutoCompleteModelItem& item = rows()[static_cast<std::size_t>(row)];
    if (item.unit == nullptr || typed.empty())
        return true;
    const zarn::String lower = zarn::toLower(typed);
    return startsNoCase(item.unit->id.mainPart, lower) || startsNoCase(item.unit->id.prefix, lower) ||
           startsNoCase(item.unit->name, lower);
}

} // namespace qmr
