#include "qmr/units/UnitsAutoCompleteModel.h"

#include "zarn/base/GuardedObject.h"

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
