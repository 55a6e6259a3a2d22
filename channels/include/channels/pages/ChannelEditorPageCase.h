#pragma once
// "Case: Constant from condition list": the page of a case channel, a grid
// of condition channels with their output values and Add, Remove, Up and
// Down. Every change is one undo step on the channel's item.

#include <channels/model/CaseChannelModel.h>
#include <channels/pages/ChannelEditorPage.h>

#include "zarn/gui/wx/grid/GenericModelEditor.h"

#include <memory>

namespace channels {

class PageSplitterLayouts;

class ChannelFilterModel;
class ChannelSelectionDialog;

class ChannelEditorPageCase : public ChannelEditorPage {
public:
    explicit ChannelEditorPageCase(wxWindow* parent);
    ~ChannelEditorPageCase() override;

    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // The grid follows the model by itself.
    void update() override;

    // The buttons' work.
    void onAddInputs();
    void onRemoveInputs();
    void onMoveInputs(int offset);

    zarn::gui::wx::GenericModelEditor& editor() noexcept { return editor_; }
    CaseChannelModel& model() noexcept { return model_; }
    // The Add dialog while it is open; empty otherwise.
    ChannelSelectionDialog* selectionDialog() const noexcept { return dialog_.get(); }

private:
    CaseChannelModel model_;
    zarn::gui::wx::GenericModelEditor editor_;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> channels_;
    zarn::GuardedPtr<ChannelSelectionDialog> dialog_;
    std::unique_ptr<PageSplitterLayouts> layouts_;
};

} // namespace channels
