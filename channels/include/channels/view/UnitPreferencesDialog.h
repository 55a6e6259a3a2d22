#pragma once
// The modeless "Unit Preferences" dialog of the open setup: a grid of the
// preferences with a unit selector in the Unit column, the "Auto Apply to
// Channels" switch, the "Presets" menu and OK, which closes it. It keeps the
// setup's preferences alive while it is open and follows every change of
// them.

#include <channels/model/UnitPreferences.h>

#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/settings/SettingsProperty.h"

#include <memory>

class wxCheckBox;
class wxMenu;

namespace zarn::gui::wx {
class Button;
class HeaderView;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace channels {

class UnitPreferencesDialog : public zarn::gui::wx::Dialog {
public:
    UnitPreferencesDialog(wxWindow* parent, std::shared_ptr<UnitPreferences> preferences);
    ~UnitPreferencesDialog() override;

    // The "Presets" button: the preset menu at the pointer.
    void choosePreset();
    // "SI Units" and "US Units", each applying its preset.
    std::unique_ptr<wxMenu> makePresetMenu();
    // Follows the preferences: the switch, and an open unit editor that a
    // change from elsewhere (a preset, undo) made stale is opened again.
    void refresh();
    void onAutoApplyToggled(bool on);
    // Asks before channels start following the preferences (a task dialog);
    // false: cancelled.
    virtual bool confirmAutoApply();

    const std::shared_ptr<UnitPreferences>& preferences() const noexcept { return preferences_; }
    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    zarn::gui::wx::HeaderView* header() const noexcept { return header_; }
    wxCheckBox* autoApplyBox() const noexcept { return autoApply_; }
    zarn::gui::wx::Button* presetButton() const noexcept { return presets_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }

private:
    void saveSettings();

    std::shared_ptr<UnitPreferences> preferences_;
    zarn::gui::wx::HeaderView* header_ = nullptr;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    wxCheckBox* autoApply_ = nullptr;
    zarn::gui::wx::Button* presets_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::GridCellRendererPtr renderer_;
    zarn::SettingsPropertyList settings_;
    bool settingsSaved_ = false;
};

// Gives the model's Unit column its editor: a unit selector limited to the
// row's quantity, whose pick is one preference change.
void installUnitPreferenceEditor(const std::shared_ptr<UnitPreferencesModel>& model);

} // namespace channels
