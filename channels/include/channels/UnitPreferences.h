#pragma once
// A setup's unit preferences: per quantity the unit its values are shown in,
// and the switch that makes channels follow them. Kept in the store under the
// setup item (one container item, one child item per preference), so undo and
// redo of any change are the store's own.

#include <opalite/SetupParts.h>

#include <opalite/SetupNode.h>

#include "zarn/base/Signal.h"
#include "zarn/units/UnitID.h"

#include <memory>
#include <optional>
#include <vector>

class SetupModel;

namespace channels {

// One preference, read from its item on every call so that undo and redo
// never leave a stale copy.
class UnitPreference {
public:
    explicit UnitPreference(zarn::RCPtr<SetupItem> item);

    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    zarn::units::UnitID units() const;
    // The quantity's label (else name, else the prefix) and the unit's name
    // (else the main part), as the units table knows them.
    zarn::String quantityText() const;
    zarn::String unitText() const;
    // One undo step "Change unit preference: %0"; re-applies the preferences.
    // Throws for a unit of another quantity; an empty unit does nothing.
    void setUnits(const zarn::units::UnitID& units);

private:
    zarn::RCPtr<SetupItem> item_;
};

class UnitPreferences : public setupparts::UnitPreferencesModel {
public:
    // Finds or makes the container and gives it the SI entries it lacks; a
    // container made here starts with auto-apply off.
    explicit UnitPreferences(SetupModel& setup);

    // The rows in store order; rows whose item went (an undone add) are gone.
    const std::vector<std::shared_ptr<UnitPreference>>& rows() const;
    std::shared_ptr<UnitPreference> findByQuantity(const zarn::String& quantity) const;

    zarn::units::UnitID preferredUnits(const zarn::units::UnitID& units) const override;
    std::optional<bool> autoApply() const override;
    bool setAutoApply(bool on) override;

    void applySiPreset();
    void applyUsPreset();
    void addMissingSiPreset();
    void setOrAddPreference(const zarn::String& text);
    void addPreferenceIfMissing(const zarn::String& text);
    void addPreference(const zarn::units::UnitID& units);

    zarn::Signal<> changed;

private:
    void applyPreset(const char16_t* label, const std::vector<const char16_t*>& entries);
    // Rebuilds the rows when the container's items are no longer the rows'.
    void sync() const;

    SetupModel& setup_;
    zarn::RCPtr<SetupItem> container_;
    mutable std::vector<std::shared_ptr<UnitPreference>> rows_;
};

// The units table's id for a unit text (resolving symbols and aliases), or
// the text as it is when the table does not know it.
zarn::units::UnitID resolvedUnitId(const SetupModel& setup, const zarn::units::UnitID& units);

} // namespace channels
