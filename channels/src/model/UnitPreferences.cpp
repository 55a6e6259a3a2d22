/*
 * Holds a setup's preferred unit for each quantity, both as items in the setup document and as
 * table rows in memory. UnitPreferences finds or creates the container item, has the model add
 * missing presets and passes the model's selection changes on through its own signal. A row writes
 * its unit to its item under an undo scope and also listens to that item, so edits made elsewhere
 * reach its cached copy. The model listens to the container, matches rows to the stored group and
 * reports a selection reset at once or, while an update is open, when it ends. Listeners are
 * registered by raw pointer, so the destructors must unregister them.
 */
#include <channels/model/UnitPreferences.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/units/UnitSystem.h"

#include <algorithm>
#include <iterator>

namespace channels {

namespace {

using zarn::units::UnitID;

// The units tables name some of these by another id: entries are resolved
// before they are written.
constexpr const char16_t* kSiPreset[] = {u"afr:LA",      u"temperature:C", u"speed:kph",
                                         u"distance:km", u"pressure:kPa",  u"pressure_gauge:kPa(g)", nullptr};
// Names the same quantities as the SI list, so applying one preset after the other rewrites rows
// instead of adding more. The closing nullptr in both lists is what stops the loops over them.
constexpr const char16_t* kUsPreset[] = {u"afr:LA",      u"temperature:F", u"speed:mph",
                                         u"distance:mi", u"pressure:psi",  u"pressure_gauge:psi(g)", nullptr};

// Both bits must be set, which is why users compare the masked flags with the whole mask. A test
// for nonzero would also accept events that carry just one of them.
constexpr uint32_t kValueOfItem = SetupNodeEvent::Item | SetupNodeEvent::ValueChanged;

// Null when the setup has no unit system. The pointer is borrowed from that system, so callers use
// it at once and don't store it.
const zarn::units::UnitsModel* unitsTable(const SetupModel& setup)
{
    const std::shared_ptr<zarn::units::UnitSystem> system = setup.unitSystem();
    return system ? &system->active() : nullptr;
}

// The units table of a live item's setup; null once the document is gone.
const zarn::units::UnitsModel* unitsTableOf(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || !item->isValid())
        return nullptr;
    const SetupModel* setup = item->setup();
    return setup ? unitsTable(*setup) : nullptr;
}

// Throwing counterpart of unitsTableOf, for callers that cannot go on without a setup. The display
// methods use the null-returning one, so a row can still be drawn after its item has become
// invalid.
SetupModel& setupOf(const zarn::RCPtr<SetupItem>& item)
{
    SetupModel* setup = item && item->isValid() ? item->setup() : nullptr;
    if (!setup)
        throw zarn::InternalException(zarn::String(u"UnitPreference: the item has no setup"));
    return *setup;
}

} // namespace

// Without a units table the id comes back unchanged, so callers must not take the result as proof
// that the unit is known.
UnitID resolvedUnitId(const SetupModel& setup, const UnitID& units)
{
    const zarn::units::UnitsModel* table = unitsTable(setup);
    return table ? table->normalised(units) : units;
}

// --- UnitPreference ---

UnitPreference::UnitPreference(zarn::RCPtr<SetupItem> item) : item_(std::move(item))
{
    // The null test must come first, since registering and reloading both go through item_.
    // Registering before the first read means that a later change of the value reaches this row.
    if (!item_)
        throw zarn::InternalException(zarn::String(u"UnitPreference: no item"));
    item_->addListener(this);
    reload();
}

UnitPreference::~UnitPreference()
{
    item_->removeListener(this);
}

// Keeps the previous units_ when the item is invalid or has no text yet. A row made for a freshly
// inserted item therefore needs another reload once the value has been written; addPreference does
// that.
void UnitPreference::reload()
{
    std::u16string text;
    if (!item_->isValid() || !item_->getUtf16(VID_UNITS, text))
        return;
    // Older files may name a unit by symbol or alias.
    units_ = resolvedUnitId(setupOf(item_), UnitID(zarn::String(text)));
}

void UnitPreference::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // Compares item identity as well as flags, so that a value change on another node doesn't
    // trigger a read here.
    if (event.node().get() == item_.get() && (event.flags() & kValueOfItem) == kValueOfItem)
        reload();
}

// Falls back to the raw prefix, so a quantity the table doesn't know still shows some text.
zarn::String UnitPreference::quantityText() const
{
    const zarn::units::UnitsModel* table = unitsTableOf(item_);
    const zarn::units::UnitQuantity* quantity = table ? table->findQuantity(units_.prefix) : nullptr;
    return quantity ? quantity->label() : units_.prefix;
}

// A unit that is unknown, or known but without a name, is shown by the main part of its id.
zarn::String UnitPreference::unitText() const
{
    const zarn::units::UnitsModel* table = unitsTableOf(item_);
    const zarn::units::Unit* unit = table ? table->findUnit(units_) : nullptr;
    return unit && !unit->name.empty() ? unit->name : units_.mainPart;
}

// Changes the unit but never the quantity: a row for speed takes speed:mph and throws for
// distance:mi. That check runs before the undo scope opens and before anything is stored, so a
// refused request leaves both item and row as they were.
void UnitPreference::setUnits(const UnitID& requested)
{
    if (requested.prefix.empty() && requested.mainPart.empty())
        return;
    SetupModel& setup = setupOf(item_);
    const UnitID units = resolvedUnitId(setup, requested);
    if (units.prefix != units_.prefix)
        throw zarn::InternalException(zarn::String(u"UnitPreference::setUnits: incorrect quantity"));
    const zarn::units::UnitsModel* table = unitsTable(setup);
    const zarn::units::Unit* unit = table ? table->findUnit(units) : nullptr;
    const zarn::String label = unit && !unit->name.empty() ? unit->name : units.toString();
    // The scope lasts to the end of the method, so it is still open while applyUnitPreferences
    // runs.
    SetupUndoScope scope(setup, zarn::translate(u"Change unit preference: %0").arg(label).str());
    if (!item_->setUtf16(VID_UNITS, std::u16string(units.toString()).c_str()))
        throw zarn::InternalException(zarn::String(u"The unit preference could not be stored"));
    // Must be set before applyUnitPreferences, so that a lookup through this row during that call
    // already finds the new unit.
    units_ = units;
    setup.applyUnitPreferences();
}

// --- UnitPreferenceTraits ---

UnitPreferenceTraits::UnitPreferenceTraits()
{
    Column quantity;
    quantity.headerText = zarn::translate(u"Quantity").str();
    quantity.textFn = [](const UnitPreferencePtr& row) { return row->quantityText(); };
    // Read-only: Enabled and Selectable.
    quantity.flagsFn = [](const UnitPreferencePtr&) {
        return zarn::ModelFlags(zarn::ModelFlag::Enabled | zarn::ModelFlag::Selectable);
    };
    columns.push_back(std::move(quantity));

    Column unit;
    unit.headerText = zarn::translate(u"Unit").str();
    unit.textFn = [](const UnitPreferencePtr& row) { return row->unitText(); };
    // Tests the editor on every call, so one set later through setUnitEditor makes the column
    // editable without rebuilding it. The lambdas capture this, so the columns must not be used
    // after the traits object is gone.
    unit.flagsFn = [this](const UnitPreferencePtr&) {
        return unitEditor_ ? zarn::kDefaultModelFlags
                           : zarn::ModelFlags(zarn::ModelFlag::Enabled | zarn::ModelFlag::Selectable);
    };
    unit.editorFn = [this](UnitPreferencePtr& row, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        return unitEditor_ && row ? unitEditor_(row, params, *this) : nullptr;
    };
    columns.push_back(std::move(unit));
}

void UnitPreferenceTraits::setUnitEditor(UnitEditor editor)
{
    unitEditor_ = std::move(editor);
}

// --- UnitPreferencesModel ---

UnitPreferencesModel::UnitPreferencesModel(zarn::RCPtr<SetupItem> container) : container_(std::move(container))
{
    if (!container_ || !container_->isValid())
        throw zarn::InternalException(zarn::String(u"Unit preferences need their container item"));
    // Taken after the validity check above and dereferenced without a test in the next lines.
    setup_ = container_->setup();
    container_->addListener(this);
    setup_->addUpdateListener(this);
    // Kept so that onSetupNodeEvent can tell a change of this very group from changes in groups
    // further down.
    group_ = container_->group(TID_UNIT_PREFERENCES, 1);
    const int count = container_->itemCount(TID_UNIT_PREFERENCES);
    for (int i = 0; i < count; ++i) {
        // The row is appended before it is announced, so a receiver that asks for it finds it.
        rows_.push_back(std::make_shared<UnitPreference>(container_->item(TID_UNIT_PREFERENCES, i)));
        const int row = static_cast<int>(rows_.size()) - 1;
        notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
        notifySelectionReset();
    }
}

UnitPreferencesModel::~UnitPreferencesModel()
{
    // Rows leave their items before the container goes.
    rows_.clear();
    container_->removeListener(this);
    // The setup is touched only while the container is still valid; otherwise the document may
    // already be gone.
    if (container_->isValid() && setup_)
        setup_->removeUpdateListener(this);
}

// One scope spans all entries. For rows that exist, setUnits opens its own scope inside this one.
void UnitPreferencesModel::applyPreset(const char16_t* label, const char16_t* const* entries)
{
    SetupUndoScope scope(*setup_, zarn::translate(label).str());
    for (; *entries; ++entries)
        setOrAddPreference(zarn::String(*entries));
}

void UnitPreferencesModel::applySiPreset()
{
    applyPreset(u"Set units preset (SI)", kSiPreset);
}

void UnitPreferencesModel::applyUsPreset()
{
    applyPreset(u"Set units preset (US)", kUsPreset);
}

// Leaves existing choices alone: a setup that holds only speed:mph keeps it and gains the other
// five quantities. No undo scope is opened here.
void UnitPreferencesModel::addMissingSiPreset()
{
    for (const char16_t* const* entry = kSiPreset; *entry; ++entry)
        addPreferenceIfMissing(zarn::String(*entry));
}

void UnitPreferencesModel::setOrAddPreference(const zarn::String& text)
{
    const UnitID units(text);
    if (const UnitPreferencePtr row = findByQuantity(units.prefix))
        row->setUnits(units);
    else
        addPreference(units);
}

void UnitPreferencesModel::addPreferenceIfMissing(const zarn::String& text)
{
    const UnitID units(text);
    if (!findByQuantity(units.prefix))
        addPreference(units);
}

// Inserting the item can call back into syncRows before the value is written, so there are two
// paths. If no row exists yet, one is made now and reads the stored value in its constructor; if
// the event already made one, it has to be reloaded.
void UnitPreferencesModel::addPreference(const UnitID& units)
{
    const zarn::RCPtr<SetupItem> item = container_->insertItem(TID_UNIT_PREFERENCES, -1);
    if (!item || !item->setUtf16(VID_UNITS, std::u16string(resolvedUnitId(setupOf(item), units).toString()).c_str()))
        throw zarn::InternalException(zarn::String(u"The unit preference could not be stored"));
    // The group's insertion event may have brought the row already.
    if (std::none_of(rows_.begin(), rows_.end(), [&](const UnitPreferencePtr& row) { return row->item() == item; })) {
        rows_.push_back(std::make_shared<UnitPreference>(item));
        const int row = static_cast<int>(rows_.size()) - 1;
        // A receiver of the notification may destroy this model, so the guard is tested before any
        // member is used again.
        zarn::GuardedPtr<zarn::Model> self(this);
        notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
        if (!self)
            return;
    } else {
        // Its value was written after the row was made.
        for (const UnitPreferencePtr& row : rows_)
            if (row->item() == item)
                row->reload();
    }
    notifySelectionReset();
}

// Compares prefixes exactly and returns the first match, so of two rows for one quantity the later
// one has no effect on lookups.
UnitPreferencePtr UnitPreferencesModel::findByQuantity(const zarn::String& quantity) const
{
    for (const UnitPreferencePtr& row : rows_)
        if (row->units().prefix == quantity)
            return row;
    return nullptr;
}

// With a row for speed:mph, speed:kph gives speed:mph. A bare kph that the table resolves to
// speed:kph gives speed:mph too. If the row holds speed:kph instead, the bare kph comes back as it
// was written. Units without a matching row are returned unchanged.
UnitID UnitPreferencesModel::preferredUnits(const UnitID& units) const
{
    if (!units.prefix.empty()) {
        const UnitPreferencePtr row = findByQuantity(units.prefix);
        return row ? row->units() : units;
    }
    // A unit written without its quantity ("kph", as older imports kept a
    // database's text) follows the preference of the quantity it names;
    // the preferred unit itself needs no conversion.
    const SetupModel* setup = container_->isValid() ? container_->setup() : nullptr;
    const UnitID named = setup != nullptr ? resolvedUnitId(*setup, units) : units;
    const UnitPreferencePtr row = named.prefix.empty() ? nullptr : findByQuantity(named.prefix);
    return row && !(row->units() == named) ? row->units() : units;
}

// Works in two passes, removal and then placement. With rows A, B, C and stored items C, A, D, the
// first pass drops B. The second moves C to 0, finds A already at 1 and inserts a row for D at 2.
void UnitPreferencesModel::syncRows()
{
    if (!container_->isValid())
        return;
    const int count = container_->itemCount(TID_UNIT_PREFERENCES);
    // Copied up front so that both passes compare against one fixed list, even if a notification
    // changes the group meanwhile.
    std::vector<zarn::RCPtr<SetupItem>> items;
    items.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        items.push_back(container_->item(TID_UNIT_PREFERENCES, i));
    zarn::GuardedPtr<zarn::Model> self(this);
    // Rows whose item left the group go, from the bottom up.
    for (int row = static_cast<int>(rows_.size()) - 1; row >= 0 && self; --row)
        if (std::find(items.begin(), items.end(), rows_[static_cast<size_t>(row)]->item()) == items.end())
            erase(row);
    if (!self)
        return;
    // Rows that stayed take the group's order; items that came get rows in place.
    for (size_t i = 0; i < items.size() && self; ++i) {
        // Rows before i are already in place, so the search starts at i. The std::min keeps the
        // start iterator within rows_.
        auto found = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(i, rows_.size())), rows_.end(),
                                  [&](const UnitPreferencePtr& row) { return row->item() == items[i]; });
        if (found != rows_.end()) {
            const int from = static_cast<int>(found - rows_.begin());
            if (static_cast<size_t>(from) != i)
                moveItem(from, static_cast<int>(i));
            continue;
        }
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), std::make_shared<UnitPreference>(items[i]));
        notifyRowsInserted(zarn::ModelIndex::invalid(), static_cast<int>(i), static_cast<int>(i));
    }
}

void UnitPreferencesModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // Events of everything below the container pass through here.
    const uint32_t flags = event.flags();
    // Rows are matched before the reset below goes out, so receivers see the new set. This happens
    // even during an open update; only the reset waits.
    if ((flags & SetupNodeEvent::Group) && event.node().get() == group_.get())
        syncRows();
    if ((flags & kValueOfItem) == kValueOfItem || (flags & SetupNodeEvent::Group))
        dirty_ = true;
    // Recorded before changedNow, so a receiver of the reset can already tell whether the change
    // came from a cell being edited.
    changeFromEditor_ = traits_.editing;
    if (updateDepth_ == 0 && dirty_)
        changedNow();
}

void UnitPreferencesModel::updateEnded()
{
    // The test keeps an unmatched end from taking the depth below zero, which would stop the
    // comparisons with zero from ever holding again.
    if (updateDepth_ > 0)
        --updateDepth_;
    if (updateDepth_ == 0 && dirty_)
        changedNow();
}

void UnitPreferencesModel::changedNow()
{
    // Cleared before notifying, so that a change made by a receiver marks the model dirty again
    // and isn't lost.
    dirty_ = false;
    notifySelectionReset();
}

// --- UnitPreferences ---

UnitPreferences::UnitPreferences(SetupModel& setup) : setup_(setup)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root)
        throw zarn::InternalException(zarn::String(u"Unit preferences need the setup item"));
    // Remembered before the insertion, after which the count no longer tells a new container from
    // an existing one.
    const bool made = root->itemCount(TID_UNIT_PREFERENCES) == 0;
    zarn::RCPtr<SetupItem> container =
        made ? root->insertItem(TID_UNIT_PREFERENCES, -1) : root->item(TID_UNIT_PREFERENCES, 0);
    if (!container)
        throw zarn::InternalException(zarn::String(u"The unit preferences could not be stored"));
    model_ = std::make_shared<channels::UnitPreferencesModel>(std::move(container));
    model_->addMissingSiPreset();
    // Only a new container gets the default; an existing one keeps its stored choice.
    if (made)
        setAutoApply(false);
    // Connected last, so rows added during construction don't emit changed.
    model_->selectionChanged.connect(this, [this](const zarn::ModelSelection&, const zarn::Model*) { changed.emit(); });
}

UnitPreferences::~UnitPreferences() = default;

UnitID UnitPreferences::preferredUnits(const UnitID& units) const
{
    return model_->preferredUnits(units);
}

// The optional is never empty here: an invalid container or an unreadable value counts as false.
std::optional<bool> UnitPreferences::autoApply() const
{
    uint8_t on = 0;
    const zarn::RCPtr<SetupItem>& container = model_->container();
    if (!container->isValid() || !container->getValue(VID_AUTO, &on, sizeof on))
        return false;
    return on != 0;
}

// Stores one byte, 0 or 1, the same size autoApply reads. The result is true or an exception,
// never false.
bool UnitPreferences::setAutoApply(bool on)
{
    SetupUndoScope scope(setup_, zarn::translate(u"Auto-apply unit preferences: %0")
                                     .arg(zarn::String(on ? u"true" : u"false"))
                                     .str());
    const uint8_t value = on ? 1 : 0;
    if (!model_->container()->setValue(VID_AUTO, &value, sizeof value))
        throw zarn::InternalException(zarn::String(u"ValueInterface::insertValueT: incorrect sizeof"));
    return true;
}

} // namespace channels
