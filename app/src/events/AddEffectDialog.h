#pragma once
// "Add Effect": the effects the Events page offers, several of which may be
// chosen at once. OK is enabled while a row is selected; activating a row
// chooses it.

#include <vector>

#include <channels/events/EventEffect.h>

#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"

namespace channels {
class EventEffectModel;
}

namespace zarn::gui::wx {
class Button;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace vantic::events {

class AddEffectDialog : public zarn::gui::wx::Dialog {
public:
    AddEffectDialog(wxWindow* parent, channels::EventEffectModel& effects);
    ~AddEffectDialog() override;

    // Copies of the chosen effects, in the order they were selected.
    std::vector<channels::EventEffect> selectedEffects() const;
    zarn::SettingsPropertyList persistedSettings();

    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }

private:
    void onSelectionChanged();

    channels::EventEffectModel& effects_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
};

} // namespace vantic::events
