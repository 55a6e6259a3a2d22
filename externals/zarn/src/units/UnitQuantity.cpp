#include "zarn/units/UnitQuantity.h"

#include <deque>

#include "zarn/io/Archive.h"
#include "zarn/base/Exception.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/units/UnitGraph.h"

namespace zarn::units {

namespace {

const Variant& unitIcon(bool user)
{
    // One reference per icon for the life of the process.
    static const Variant builtInIcon(Variant::TypeIconRef, RCPtr<const VariantObject>(new UnitIconReference(u"units.png")));
    static const Variant userIcon(Variant::TypeIconRef, RCPtr<const VariantObject>(new UnitIconReference(u"units-user.png")));
    return user ? userIcon : builtInIcon;
}

bool isRootCandidate(const Unit& unit) noexcept
{
    return unit.m == 1.0 && unit.c == 0.0 && unit.rel.empty();
}

} // namespace

UnitQuantity::UnitQuantity(const String& id, const String& name)
{
    this->id = id;
    this->name = name;
}

UnitQuantity::UnitQuantity(const UnitQuantityData& data) : UnitQuantityData(data) {}

UnitQuantity::UnitQuantity(const UnitQuantity& other) : Model(), UnitQuantityData(other) {}

UnitQuantity& UnitQuantity::operator=(const UnitQuantity& other)
{
    if (this != &other)
        static_cast<UnitQuantityData&>(*this) = static_cast<const UnitQuantityData&>(other);
    return *this;
}

UnitQuantity& UnitQuantity::operator=(UnitQuantity&& other) noexcept
{
    if (this != &other)
        static_cast<UnitQuantityData&>(*this) = std::move(static_cast<UnitQuantityData&>(other));
    return *this;
}

UnitQuantity::~UnitQuantity() = default;

// --- model ---

String UnitQuantity::text(const ModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || static_cast<std::size_t>(row) >= units.size())
        return String();
    const Unit& unit = units[static_cast<std::size_t>(row)];
    switch (role) {
    case kDisplayRole:
        return unit.name + u" [" + unit.unit + u"]";
    case kToolTipRole:
        return unit.id.toString();
    case kKeyRole:
        return unit.id.mainPart;
    default:
        return String();
    }
}

int UnitQuantity::rowCount(const ModelIndex& parent) const
{
    if (!parent.isRoot())
        return 0;
    return narrow_cast<int>(units.size());
}

ModelFlags UnitQuantity::flags(const ModelIndex&) const
{
    return 5;
}

Variant UnitQuantity::value(const ModelIndex& index, int role) const
{
    const int row = index.row();
    if (role == kIconRole && row >= 0 && static_cast<std::size_t>(row) < units.size())
        return unitIcon(units[static_cast<std::size_t>(row)].userDefined);
    return Variant::null();
}

// --- lookups ---

const Unit* UnitQuantity::findUnitById(const UnitID& id) const
{
    for (const Unit& unit : units)
        if (unit.id.mainPart == id.mainPart)
            return &unit;
    return nullptr;
}

Unit* UnitQuantity::findUnitById(const UnitID& id)
{
    return const_cast<Unit*>(static_cast<const UnitQuantity&>(*this).findUnitById(id));
}

const Unit* UnitQuantity::findUnitBySymbol(const UnitID& id) const
{
    for (const Unit& unit : units)
        if (unit.unit == id.mainPart)
            return &unit;
    for (const Unit& unit : units)
        for (const String& alias : unit.aliases)
            if (alias == id.mainPart)
                return &unit;
    return nullptr;
}

const Unit* UnitQuantity::findUnitByName(const UnitID& id) const
{
    for (const Unit& unit : units)
        if (unit.name == id.mainPart)
            return &unit;
    return nullptr;
}

const Unit* UnitQuantity::findUnit(const UnitID& id) const
{
    if (const Unit* unit = findUnitById(id))
        return unit;
    if (const Unit* unit = findUnitBySymbol(id))
        return unit;
    return findUnitByName(id);
}

// --- changes ---

Unit& UnitQuantity::addUnit(const Unit& unit)
{
    const int row = narrow_cast<int>(units.size());
    units.push_back(unit);
    Unit& added = units.back();
    // The one unit without a key (unitless) stays without a quantity.
    if (!added.id.mainPart.empty() || !added.id.prefix.empty())
        added.id.prefix = id;
    GuardedPtr<UnitQuantity> self(this);
    notifyRowsInserted(ModelIndex::invalid(), row, row);
    if (self)
        notifySelectionReset();
    return added;
}

void UnitQuantity::removeUnitAt(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= units.size())
        return;
    units.erase(units.begin() + row);
    GuardedPtr<UnitQuantity> self(this);
    notifyRowsRemoved(ModelIndex::invalid(), row, row);
    if (self)
        notifySelectionReset();
}

bool UnitQuantity::removeUnit(const Unit& unit)
{
    for (std::size_t row = 0; row < units.size(); ++row) {
        if (units[row].id.mainPart == unit.id.mainPart) {
            removeUnitAt(static_cast<int>(row));
            return true;
        }
    }
    return false;
}

// --- conversions ---

const Unit* UnitQuantity::rootUnit() const
{
    const Unit* chosen = nullptr;
    for (const Unit& unit : units) {
        if (!isRootCandidate(unit))
            continue;
        if (chosen == nullptr || (chosen->userDefined && !unit.userDefined))
            chosen = &unit;
    }
    return chosen;
}

bool UnitQuantity::conversion(const Unit& from, const Unit& to, LinearConversion& out) const
{
    if (from.rel.empty() && to.rel.empty()) {
        out = composeConversion(to.scaling(), from.scaling());
        return true;
    }
    UnitGraph graph(*this);
    return graph.conversion(from, to, out);
}

bool UnitQuantity::completeFactors()
{
    const Unit* root = rootUnit();
    if (root == nullptr)
        return false;
    std::deque<Unit*> queue;
    for (Unit& unit : units)
        if (!unit.isComplete())
            queue.push_back(&unit);
    const std::size_t queued = queue.size();
    std::size_t budget = queued * queued;
    // The root maps to itself by definition, even when a document left its
    // relative factor out; without this every unit defined against it would
    // wait for it forever.
    auto complete = [root](const Unit& unit) { return &unit == root || unit.isComplete(); };
    while (!queue.empty() && budget > 0) {
        Unit* unit = queue.front();
        queue.pop_front();
        --budget;
        const Unit* reference = root;
        if (!unit->rel.empty()) {
            reference = findUnitById(UnitID(unit->rel, String()));
            if (reference == nullptr)
                continue;
        }
        if (!complete(*reference)) {
            queue.push_back(unit);
            continue;
        }
        if (unit->relM == 0.0) {
            const LinearConversion rel = composeConversion(unit->scaling(), reference->scaling());
            unit->relM = rel.m;
            unit->relC = rel.c;
        } else {
            const LinearConversion scaling = compose(unit->relScaling(), reference->scaling());
            unit->m = scaling.m;
            unit->c = scaling.c;
        }
    }
    return queued != 0;
}

void UnitQuantity::takeMissingFactors(const UnitQuantity& other)
{
    for (Unit& unit : units) {
        if (unit.isComplete())
            continue;
        if (const Unit* source = other.findUnitById(unit.id)) {
            unit.m = source->m;
            unit.c = source->c;
            unit.relM = source->relM;
            unit.relC = source->relC;
        }
    }
}

void UnitQuantity::serializeUnits(Archive& archive)
{
    if (archive.isReading()) {
        ArchiveItemIterator items(archive, L"unit");
        while (items.next()) {
            Unit unit;
            unit.serialize(archive);
            addUnit(unit);
        }
        return;
    }
    for (Unit& unit : units) {
        ArchiveElementScope scope(archive, L"unit");
        unit.serialize(archive);
    }
}

} // namespace zarn::units
