#include "zarn/units/UnitSystem.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/units/UnitGraph.h"

namespace zarn::units {

UnitSystem::UnitSystem()
{
    predefined_.assign(UnitsModel::builtIn());
    active_.assign(predefined_);
}

UnitSystem::UnitSystem(const UnitSystem& other)
    : active_(other.active_), predefined_(other.predefined_), user_(other.user_), changed(other.changed)
{
}

UnitSystem& UnitSystem::operator=(const UnitSystem& other)
{
    if (this == &other)
        return *this;
    active_.assign(other.active_);
    predefined_.assign(other.predefined_);
    user_.assign(other.user_);
    changed = other.changed;
    return *this;
}

std::shared_ptr<UnitSystem> UnitSystem::create()
{
    return std::make_shared<UnitSystem>();
}

std::shared_ptr<UnitSystem> UnitSystem::clone(const UnitSystem& other)
{
    return std::make_shared<UnitSystem>(other);
}

std::shared_ptr<UnitSystem> makeUnitSystemCopy(const UnitSystem& other)
{
    return UnitSystem::clone(other);
}

void UnitSystem::setUserUnits(UnitsModel units)
{
    UnitsModel work(predefined_);
    for (const auto& quantity : units.quantities()) {
        const int row = work.quantityIndex(quantity->id);
        if (row < 0) {
            work.appendCopy(*quantity);
        } else if (quantity->override) {
            work.eraseRow(row);
            work.appendCopy(*quantity);
        } else {
            UnitQuantity& target = work.quantityAt(row);
            for (const Unit& unit : quantity->units)
                target.addUnit(unit);
        }
    }
    work.removeRootlessQuantities();
    // Every quantity must convert before anything changes.
    for (const auto& quantity : work.quantities())
        UnitGraph check(*quantity);
    work.completeAndCopyFactors(units);
    user_.assign(units);
    active_.assign(work);
    changed.emit();
}

UnitQuantity& UnitSystem::addPredefinedQuantity(const UnitQuantity& quantity)
{
    if (predefined_.findQuantity(quantity.id) != nullptr)
        throw Exception(
            translate(u"Can't add predefined quantity (%0) - a default quantity of that type already exists.")
                .arg(quantity.id));
    return predefined_.appendCopy(quantity);
}

} // namespace zarn::units
