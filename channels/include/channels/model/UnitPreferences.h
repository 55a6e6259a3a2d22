#pragma once
// A setup's unit preferences: per quantity the unit its values are shown in,
// and the switch that makes channels follow them. Kept in the store under the
// setup item (one container item, one child item per preference), so undo and
// redo of any change are the store's own; the model's rows follow the store.

#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/units/UnitID.h"

#include <functional>
#include <memory>
#include <optional>

class SetupModel;

namespace channels {

// One preference bound to its store item; the unit is cached and read again
// whenever the item's values change (undo and redo included).
class UnitPreference final : public SetupNodeListener {
public:
    explicit UnitPreference(zarn::RCPtr<SetupItem> item);
    ~UnitPreference() override;
    UnitPreference(const UnitPreference&) = delete;
    UnitPreference& operator=(const UnitPreference&) = delete;

    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    const zarn::units::UnitID& units() const noexcept { return units_; }
    void reload();
    // The quantity's label (else its id, else the prefix) and the unit's name
    // (else the main part), as the units table knows them.
    zarn::String quantityText() const;
    zarn::String unitText() const;
    // One undo step "Change unit preference: %0"; re-applies the preferences.
    // Throws for a unit of another quantity; an empty unit does nothing.
    void setUnits(const zarn::units::UnitID& units);

    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    zarn::RCPtr<SetupItem> item_;
    zarn::units::UnitID units_;
};

using UnitPreferencePtr = std::shared_ptr<UnitPreference>;

// The grid's two columns. The unit editor needs a window toolkit: the view
// side installs it (setUnitEditor); without it the unit column is read-only.
class UnitPreferenceTraits : public zarn::ModelTraits<UnitPreferencePtr> {
public:
    static constexpr int quantityColumn = 0;
    static constexpr int unitColumn = 1;

    using UnitEditor =
        std::function<wxWindow*(const UnitPreferencePtr&, const zarn::FieldTraitsEditorParams&, UnitPreferenceTraits&)>;

    UnitPreferenceTraits();
    void setUnitEditor(UnitEditor editor);
    bool hasUnitEditor() const noexcept { return static_cast<bool>(unitEditor_); }

    // Set by the unit editor while it commits a pick, so that the view does
    // not reopen the editor the change came from.
    bool editing = false;

private:
    UnitEditor unitEditor_;
};

class UnitPreferencesModel final : public zarn::DequeModel<UnitPreferencePtr, UnitPreferenceTraits>,
                                   public SetupNodeListener,
                                   public SetupUpdateListener {
public:
    explicit UnitPreferencesModel(zarn::RCPtr<SetupItem> container);
    ~UnitPreferencesModel() override;

    const zarn::RCPtr<SetupItem>& container() const noexcept { return container_; }
    bool changeFromEditor() const noexcept { return changeFromEditor_; }

    // Each preset is one undo step.
    void applySiPreset();
    void applyUsPreset();
    void addMissingSiPreset();
    void setOrAddPreference(const zarn::String& text);
    void addPreferenceIfMissing(const zarn::String& text);
    void addPreference(const zarn::units::UnitID& units);
    UnitPreferencePtr findByQuantity(const zarn::String& quantity) const;
    zarn::units::UnitID preferredUnits(const zarn::units::UnitID& units) const;

    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    void updateBegun() override { ++updateDepth_; }
    void updateEnded() override;

private:
    void applyPreset(const char16_t* label, const char16_t* const* entries);
    // Brings the rows in line with the container's items: rows of items that
    // went are erased, items that came (redo) get rows, each announced.
    void syncRows();
    void changedNow();

    zarn::RCPtr<SetupItem> container_;
    zarn::RCPtr<SetupGroup> group_;
    Setup* setup_ = nullptr;
    bool dirty_ = false;
    bool changeFromEditor_ = false;
    int updateDepth_ = 0;
};

class UnitPreferences final : public setupparts::UnitPreferencesModel, public zarn::GuardedObject {
public:
    // Finds or makes the container and gives it the SI entries it lacks; a
    // container made here starts with auto-apply off.
    explicit UnitPreferences(SetupModel& setup);
    ~UnitPreferences() override;

    const std::shared_ptr<channels::UnitPreferencesModel>& model() const noexcept { return model_; }

    zarn::units::UnitID preferredUnits(const zarn::units::UnitID& units) const override;
    std::optional<bool> autoApply() const override;
    // One undo step "Auto-apply unit preferences: %0"; re-applies nothing.
    bool setAutoApply(bool on) override;

    // Whenever the model announces a change (its selection signal).
    zarn::Signal<> changed;

private:
    SetupModel& setup_;
    std::shared_ptr<channels::UnitPreferencesModel> model_;
};

// The units table's id for a unit text (resolving symbols and aliases), or
// the text as it is when the table does not know it.
zarn::units::UnitID resolvedUnitId(const SetupModel& setup, const zarn::units::UnitID& units);

} // namespace channels
