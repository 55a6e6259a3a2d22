#pragma once
// "Configure Colour Map": a built-in style, "Custom" or a shared preset, the
// value range, the breakpoint editor, and the shared presets' New, Rename and
// Delete. Preset changes are written to the setup at once, each its own undo
// step; a confirmed Cancel undoes everything done since the dialog opened.

#include <setup/sensors/ColourMap.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

#include <functional>
#include <memory>

namespace zarn::gui::wx {
class Button;
class CheckBox;
class DoubleEdit;
class ModelComboBox;
} // namespace zarn::gui::wx

class wxMenu;
class wxPoint;
class ColourMapEditorDialog;
class ColourMapPreviewPanel;
class SetupItem;
class SetupModel;

// One column: the row's display name.
class ColourMapPresetModelTraits : public zarn::ModelTraits<ColourMapPreset> {
public:
    ColourMapPresetModelTraits();
};

using ColourMapPresetModel = zarn::DequeModel<ColourMapPreset, ColourMapPresetModelTraits>;

class ColourMapPickerDialog : public zarn::gui::wx::Dialog {
public:
    ColourMapPickerDialog(wxWindow* parent, std::shared_ptr<SetupModel> setup);
    ~ColourMapPickerDialog() override;

    void setValue(const ColourMap& map);
    const ColourMap& value() const noexcept { return value_; }

    // The preset menu's steps.
    void newPreset();
    void renamePreset();
    void deletePreset();
    // "Edit...": opens the breakpoint editor, or raises the open one.
    void editMap();
    // "New Preset", "Delete Preset", "Rename Preset"; the last two only for a shared preset.
    std::unique_ptr<wxMenu> presetMenu();
    void onEscape() override;

    // The user's answers; tests put their own in. askText gives an empty
    // text for Cancel; ask gives the button id (wxID_YES ...).
    std::function<zarn::String(const zarn::String& prompt, const zarn::String& initial)> askText;
    std::function<int(const zarn::String& question)> ask;
    // The preset menu's choice, shown at a point of the dialog: the item's id,
    // or wxID_NONE when none was chosen.
    std::function<int(wxMenu& menu, const wxPoint& at)> choosePresetMenuItem;

    ColourMapPresetModel& presets() noexcept { return presets_; }
    zarn::gui::wx::ModelComboBox* presetList() const noexcept { return presetList_; }
    zarn::gui::wx::CheckBox* rangeCheckBox() const noexcept { return useRange_; }
    zarn::gui::wx::DoubleEdit* startEdit() const noexcept { return start_; }
    zarn::gui::wx::DoubleEdit* endEdit() const noexcept { return end_; }
    ColourMapPreviewPanel* gradient() const noexcept { return gradient_; }
    zarn::gui::wx::Button* editButton() const noexcept { return edit_; }
    zarn::gui::wx::Button* presetMenuButton() const noexcept { return presetMenu_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }
    ColourMapEditorDialog* editor() const { return editor_.get(); }
    bool presetsModified() const noexcept { return presetsModified_; }

private:
    void fillPresets();
    void onPresetSelected();
    void updateRange();
    void onCheckBox(bool on);
    void onRangeEdited();
    void updatePreview();
    void showPresetMenu();
    void applyFromEditor(bool wasShared);
    void report(const zarn::String& text);
    zarn::RCPtr<SetupItem> root() const;
    zarn::RCPtr<SetupItem> presetItem(const zarn::String& name) const;
    int presetRow(const ColourMapPreset& key) const;

    std::shared_ptr<SetupModel> setup_;
    ColourMapPresetModel presets_;
    ColourMap value_;
    zarn::GuardedPtr<ColourMapEditorDialog> editor_;
    bool editingShared_ = false;
    bool updating_ = false;
    bool presetsModified_ = false;
    int savedUndoPosition_ = 0;

    zarn::gui::wx::ModelComboBox* presetList_ = nullptr;
    zarn::gui::wx::CheckBox* useRange_ = nullptr;
    zarn::gui::wx::DoubleEdit* start_ = nullptr;
    zarn::gui::wx::DoubleEdit* end_ = nullptr;
    ColourMapPreviewPanel* gradient_ = nullptr;
    zarn::gui::wx::Button* edit_ = nullptr;
    zarn::gui::wx::Button* presetMenu_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
};
