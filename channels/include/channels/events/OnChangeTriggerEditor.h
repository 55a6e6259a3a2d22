#pragma once
// The on-change trigger in the property form of the on-change screen page:
// the chosen channels, sorted, with a cog button that opens the popup to
// choose them, and the initial delay and revert timeout in seconds. Each
// edit is one undo step; the editor follows the store, undo and redo too.

#include <channels/events/OnChangeTriggerEditorPolicy.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/model/ModelProxySort.h"

#include <memory>

class SetupModel;

namespace zarn::gui::wx {
class DoubleEdit;
class Label;
} // namespace zarn::gui::wx

namespace channels {

class OnChangeTriggerEditorPopup;
class OnChangeTriggerModel;

class OnChangeTriggerEditor : public zarn::gui::wx::Panel {
public:
    explicit OnChangeTriggerEditor(wxWindow* parent);
    ~OnChangeTriggerEditor() override;

    // A new model for the setup; null leaves the editor empty.
    void setSetup(SetupModel* setup);
    void showValues();
    // A committed value of one of the two edits.
    void onValuesEdited(zarn::gui::wx::DoubleEdit* edited);
    // Opens the popup, or shows the one already open.
    void onEditButton();

    OnChangeTriggerModel* model() const noexcept { return model_.get(); }
    OnChangeTriggerEditorPopup* popup() const noexcept { return popup_.get(); }
    zarn::gui::wx::GenericModelEditor& grid() noexcept { return editor_; }
    zarn::gui::wx::DoubleEdit* initialDelayEdit() const noexcept { return initialDelay_; }
    zarn::gui::wx::DoubleEdit* revertTimeoutEdit() const noexcept { return revertTimeout_; }

private:
    void setHelpIds();

    std::unique_ptr<OnChangeTriggerModel> model_;
    zarn::ModelProxySort sort_;
    zarn::gui::wx::GenericModelEditor editor_;
    zarn::gui::wx::Label* initialDelayLabel_ = nullptr;
    zarn::gui::wx::Label* revertTimeoutLabel_ = nullptr;
    zarn::gui::wx::DoubleEdit* initialDelay_ = nullptr;
    zarn::gui::wx::DoubleEdit* revertTimeout_ = nullptr;
    zarn::GuardedPtr<OnChangeTriggerEditorPopup> popup_;
    bool showing_ = false;
};

// The editor of properties of that policy; registering again changes nothing.
void registerOnChangeTriggerEditor();

} // namespace channels
