#pragma once
// The alarm page's trigger editor: the setup's alarm channels in a grid with
// a tick each, and below it a three-state "Select All" box that follows the
// ticks (cleared with none, set with all, undetermined between) and ticks or
// clears every row when clicked.

#include <channels/events/AlarmTriggerModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Panel.h"

class SetupModel;

namespace zarn::gui::wx {
class CheckBox;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace channels {

class AlarmTriggerModelEditor : public zarn::gui::wx::Panel {
public:
    explicit AlarmTriggerModelEditor(wxWindow* parent);
    ~AlarmTriggerModelEditor() override;

    // Shows the setup's alarm trigger model; nothing for a setup without one.
    void setSetup(SetupModel& setup);
    void updateSelectAll();
    void onSelectAll(bool on);

    AlarmTriggerModel* model() const { return model_.get(); }
    zarn::gui::wx::ModelGridAuto& grid() const { return *grid_; }
    zarn::gui::wx::CheckBox& selectAllBox() const { return *selectAll_; }

private:
    zarn::gui::wx::ModelGridAuto* grid_;
    zarn::gui::wx::CheckBox* selectAll_;
    zarn::GuardedPtr<AlarmTriggerModel> model_;
    zarn::SignalConnection connection_;
};

// The editor of the Design page's "Alarm Triggers" row (AlarmTriggersPolicy).
// Registering again changes nothing.
void registerAlarmTriggerPropertyEditor();

} // namespace channels
