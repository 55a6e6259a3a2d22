#pragma once
// "LED Pattern Editor": the LED pattern of one rule condition in a grid of
// the LEDs that rules drive, with a form for the selected LEDs (one form for
// several at once). Edits go straight to the setup, each its own undo step,
// so the dialog has only OK; it is shown without blocking.

#include <leds/rules/LEDStatesModel.h>
#include <leds/view/LEDStatesModelRenderer.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"

#include <memory>

class SetupItem;
class wxButton;

namespace zarn {
class ModelSelection;
class PropertyModel;
namespace gui::wx {
class AbstractModelGrid;
class ModelGrid;
class PropertyForm;
} // namespace gui::wx
} // namespace zarn

namespace leds {

class LEDStatesDialog : public zarn::gui::wx::Dialog {
public:
    // std::bad_weak_ptr when the condition's setup is gone.
    LEDStatesDialog(wxWindow* parent, const zarn::String& title, const zarn::RCPtr<SetupItem>& condition);
    ~LEDStatesDialog() override;

    LEDStatesModel& model() const noexcept { return *model_; }
    zarn::gui::wx::ModelGrid* grid() const noexcept { return grid_; }
    zarn::gui::wx::AbstractModelGrid* rowHeader() const noexcept { return rowHeader_; }
    zarn::gui::wx::PropertyForm* form() const noexcept { return form_; }
    wxButton* okButton() const noexcept { return ok_; }

private:
    void onGridSelection(const zarn::ModelSelection& selection);
    void onRowHeaderSelection(const zarn::ModelSelection& selection);
    void saveSettings();
    void fitGrid();

    std::unique_ptr<LEDStatesModel> model_;
    zarn::RCPtr<LEDStatesModelRenderer> renderer_;
    zarn::gui::wx::ModelGrid* grid_ = nullptr;
    zarn::gui::wx::AbstractModelGrid* rowHeader_ = nullptr;
    zarn::gui::wx::PropertyForm* form_ = nullptr;
    wxButton* ok_ = nullptr;
    std::unique_ptr<zarn::PropertyModel> merged_;
    bool selecting_ = false;
    bool settingsSaved_ = false;
    zarn::SettingsPropertyList settings_;
};

// The pattern editor of the condition titled "LED Pattern Editor", not yet shown.
LEDStatesDialog* makeLEDPatternEditor(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition);

} // namespace leds
