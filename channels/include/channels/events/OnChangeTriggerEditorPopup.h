#pragma once
// The modeless chooser of the on-change trigger's channels: the two-list
// selector over the editor's model. OK applies the moves as one undo step,
// Cancel (or Escape) drops them. Its size and place are kept between runs.

#include "zarn/gui/wx/core/Dialog.h"

namespace zarn::gui::wx {
class Button;
}

namespace channels {

class ChannelSelectorPanel;
class OnChangeTriggerModel;

class OnChangeTriggerEditorPopup : public zarn::gui::wx::Dialog {
public:
    // The model is the editor's; it outlives the popup.
    OnChangeTriggerEditorPopup(wxWindow* parent, OnChangeTriggerModel& model);
    ~OnChangeTriggerEditorPopup() override;

    void onAffirmative() override;
    void onEscape() override;

    ChannelSelectorPanel* selector() const noexcept { return selector_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

private:
    void setHelpIds();
    void restoreGeometry();

    OnChangeTriggerModel& model_;
    ChannelSelectorPanel* selector_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
};

} // namespace channels
