/*
 * Keeps one preferred unit per quantity as child items of a container item in the setup, and reads
 * them back on demand. The stored texts are the truth: a row object only wraps its item, and the
 * cached row list is matched against the container whenever rows are asked for, so items added or
 * removed elsewhere show up without a notification. Unit ids pass through the active units table
 * on reading and on writing, so rows answer lookups with their normalised quantity. Changing a
 * row, the auto-apply switch or a preset runs inside an undo scope.
 */
#include <channels/UnitPreferences.h>

#include <opalite/SetupModel.h>
#include <opalite/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/units/UnitSystem.h"

#include <algorithm>

namespace channels {

namespace {

using zarn::units::UnitID;

// The units tables name some of these by another id: entries are resolved
// before they are written.
const std::vector<const char16_t*> kSiPreset{u"afr:LA",      u"temperature:C", u"speed:kph",
                                             u"distance:km", u"pressure:kPa",  u"pressure_gauge:kPa(g)"};
// Names the same six quantities as the SI list, so applying one preset after the other leaves no
// unit of the first behind, except afr, which is LA in both.
const std::vector<const char16_t*> kUsPreset{u"afr:LA",      u"temperature:F", u"speed:mph",
                                             u"distance:mi", u"pressure:psi",  u"pressure_gauge:psi(g)"};

// The pointer owns nothing and is null when the setup has no unit system: use it at once, don't
// store it.
const zarn::units::UnitsModel* unitsTable(const SetupModel& setup)
{
    const std::shared_ptr<zarn::units::UnitSystem> system = setup.unitSystem();
    return system ? &system->active() : nullptr;
}

SetupModel& setupOf(const SetupItem& item)
{
    SetupModel* setup = item.setup();
    if (!setup)
        throw zarn::InternalException(zarn::String(u"UnitPreference: the item has no setup"));
    return *setup;
}

} // namespace

// Without a units table the id comes back as given.
UnitID resolvedUnitId(const SetupModel& setup, const UnitID& units)
{
    const zarn::units::UnitsModel* table = unitsTable(setup);
    return table ? table->normalised(units) : units;
}

// --- UnitPreference ---

UnitPreference::UnitPreference(zarn::RCPtr<SetupItem> item) : item_(std::move(item)) {}

// A null or invalid item, or one without a stored text, gives the empty id; callers need no check
// of their own.
UnitID UnitPreference::units() const
{
    std::u16string text;
    if (!item_ || !item_->isValid() || !item_->getUtf16(VID_UNITS, text))
        return {};
    // Older files may name a unit by symbol or alias.
    return resolvedUnitId(setupOf(*item_), UnitID(zarn::String(text)));
}

// Falls back to the bare prefix when the table is absent or doesn't know the quantity; a null item
// gives an empty text.
zarn::String UnitPreference::quantityText() const
{
    const UnitID id = units();
    const zarn::units::UnitsModel* table = item_ ? unitsTable(setupOf(*item_)) : nullptr;
    const zarn::units::UnitQuantity* quantity = table ? table->findQuantity(id.prefix) : nullptr;
    return quantity ? quantity->label() : id.prefix;
}

zarn::String UnitPreference::unitText() const
{
    const UnitID id = units();
    const zarn::units::UnitsModel* table = item_ ? unitsTable(setupOf(*item_)) : nullptr;
    const zarn::units::Unit* unit = table ? table->findUnit(id) : nullptr;
    return unit && !unit->name.empty() ? unit->name : id.mainPart;
}

// Only the unit within the row's quantity can change: on a "speed:kph" row "speed:mph" is stored,
// while "pressure:psi" throws before an undo scope is opened. An empty request is ignored.
void UnitPreference::setUnits(const UnitID& requested)
{
    if (requested.prefix.empty() && requested.mainPart.empty())
        return;
    SetupModel& setup = setupOf(*item_);
    const UnitID units = resolvedUnitId(setup, requested);
    if (units.prefix != this->units().prefix)
        throw zarn::InternalException(zarn::String(u"UnitPreference::setUnits: incorrect quantity"));
    const zarn::units::UnitsModel* table = unitsTable(setup);
    const zarn::units::Unit* unit = table ? table->findUnit(units) : nullptr;
    const zarn::String label = unit && !unit->name.empty() ? unit->name : units.toString();
    SetupUndoScope scope(setup, zarn::translate(u"Change unit preference: %0").arg(label).str());
    if (!item_->setUtf16(VID_UNITS, std::u16string(units.toString()).c_str()))
        throw zarn::InternalException(zarn::String(u"The unit preference could not be stored"));
    // Called while the undo scope is still open, after the new unit is stored, so that it works
    // from the new value.
    setup.applyUnitPreferences();
}

// --- UnitPreferences ---

UnitPreferences::UnitPreferences(SetupModel& setup) : setup_(setup)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root)
        throw zarn::InternalException(zarn::String(u"Unit preferences need the setup item"));
    // The container and its rows share one type id and differ only by parent: the root's child is
    // the container, the container's children are the rows.
    const bool made = root->itemCount(TID_UNIT_PREFERENCES) == 0;
    container_ = made ? root->insertItem(TID_UNIT_PREFERENCES, -1) : root->item(TID_UNIT_PREFERENCES, 0);
    if (!container_)
        throw zarn::InternalException(zarn::String(u"The unit preferences could not be stored"));
    // Runs for existing containers too, so a setup that lacks one of the preset's quantities gains
    // it, while units already chosen stay.
    addMissingSiPreset();
    if (made)
        setAutoApply(false);
}

// Compares items by identity and position. With rows A, B, C and B's item removed, the count 2
// differs from 3, and the new list reuses the objects of A and C. An invalid container empties the
// list.
void UnitPreferences::sync() const
{
    const int count = container_ && container_->isValid() ? container_->itemCount(TID_UNIT_PREFERENCES) : 0;
    bool same = rows_.size() == static_cast<size_t>(count);
    for (int i = 0; same && i < count; ++i)
        same = rows_[static_cast<size_t>(i)]->item() == container_->item(TID_UNIT_PREFERENCES, i);
    if (same)
        return;
    std::vector<std::shared_ptr<UnitPreference>> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        zarn::RCPtr<SetupItem> item = container_->item(TID_UNIT_PREFERENCES, i);
        // Keep the row objects of items that stayed, so holders see the same row.
        auto kept = std::find_if(rows_.begin(), rows_.end(), [&](const auto& row) { return row->item() == item; });
        rows.push_back(kept != rows_.end() ? *kept : std::make_shared<UnitPreference>(std::move(item)));
    }
    rows_ = std::move(rows);
}

// The reference is to the cache itself: a later sync can replace its contents, so don't add or
// remove preferences while iterating over it.
const std::vector<std::shared_ptr<UnitPreference>>& UnitPreferences::rows() const
{
    sync();
    return rows_;
}

// The first match wins if a quantity occurs twice; null when none does.
std::shared_ptr<UnitPreference> UnitPreferences::findByQuantity(const zarn::String& quantity) const
{
    for (const std::shared_ptr<UnitPreference>& row : rows())
        if (row->units().prefix == quantity)
            return row;
    return nullptr;
}

// With a "speed:mph" row, "speed:kph" becomes "speed:mph"; a quantity without a row keeps the
// units passed in.
UnitID UnitPreferences::preferredUnits(const UnitID& units) const
{
    const std::shared_ptr<UnitPreference> row = findByQuantity(units.prefix);
    return row ? row->units() : units;
}

// An unreadable or missing value counts as off.
std::optional<bool> UnitPreferences::autoApply() const
{
    uint8_t on = 0;
    if (!container_->isValid() || !container_->getValue(VID_AUTO, &on, sizeof on))
        return false;
    return on != 0;
}

bool UnitPreferences::setAutoApply(bool on)
{
    SetupUndoScope scope(setup_, zarn::translate(u"Auto-apply unit preferences: %0")
                                     .arg(zarn::String(on ? u"true" : u"false"))
                                     .str());
    const uint8_t value = on ? 1 : 0;
    if (!container_->setValue(VID_AUTO, &value, sizeof value))
        throw zarn::InternalException(zarn::String(u"ValueInterface::insertValueT: incorrect sizeof"));
    changed.emit();
    return true;
}

// The outer scope spans all entries, around the scopes that setUnits opens for single rows.
// Quantities the preset doesn't name are untouched.
void UnitPreferences::applyPreset(const char16_t* label, const std::vector<const char16_t*>& entries)
{
    SetupUndoScope scope(setup_, zarn::translate(label).str());
    for (const char16_t* entry : entries)
        setOrAddPreference(zarn::String(entry));
}

void UnitPreferences::applySiPreset()
{
    applyPreset(u"Set units preset (SI)", kSiPreset);
}

void UnitPreferences::applyUsPreset()
{
    applyPreset(u"Set units preset (US)", kUsPreset);
}

void UnitPreferences::addMissingSiPreset()
{
    for (const char16_t* entry : kSiPreset)
        addPreferenceIfMissing(zarn::String(entry));
}

void UnitPreferences::setOrAddPreference(const zarn::String& text)
{
    const UnitID units(text);
    if (const std::shared_ptr<UnitPreference> row = findByQuantity(units.prefix))
        row->setUnits(units);
    else
        addPreference(units);
}

void UnitPreferences::addPreferenceIfMissing(const zarn::String& text)
{
    const UnitID units(text);
    if (!findByQuantity(units.prefix))
        addPreference(units);
}

// Unlike setUnits, this opens no undo scope and doesn't apply the preferences to the setup.
void UnitPreferences::addPreference(const UnitID& units)
{
    const zarn::RCPtr<SetupItem> item = container_->insertItem(TID_UNIT_PREFERENCES, -1);
    if (!item || !item->setUtf16(VID_UNITS, std::u16string(resolvedUnitId(setup_, units).toString()).c_str()))
        throw zarn::InternalException(zarn::String(u"The unit preference could not be stored"));
    // The row list is brought up to date first, so listeners of the signal already find the new
    // row.
    sync();
    changed.emit();
}

} // namespace channels
