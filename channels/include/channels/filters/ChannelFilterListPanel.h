#pragma once
// The filters of one chain in a grid with Add, Remove, Up and Down, above
// the form of the selected filter. Every command is one undo step; a refusal
// is shown as a message and leaves the chain as it was.

#include <channels/filters/ChannelFilterListModel.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"

#include <opalite5/Identifiers.h>

#include <cstdint>
#include <memory>

namespace ChannelFilter {
class ParamsForm;
}

class ChannelFilterListPanel : public zarn::gui::wx::Panel {
public:
    // Mode bit 0: no column header; bit 1: the form's type in a combo box.
    ChannelFilterListPanel(wxWindow* parent, int mode);
    ~ChannelFilterListPanel() override;

    // A null item empties the grid and drops the list.
    void setChain(const ChannelFilter::Chain& chain);

    void onAdd();
    void onRemove();
    void onMove(int direction);

    zarn::Signal<> changed;
    // The kind Add gives a new filter; where the display lacks it, its default
    // filter kind.
    uint16_t defaultKind = TID_AVERAGE;

    ChannelFilter::ListModel* listModel() const noexcept { return list_.get(); }
    ChannelFilter::ParamsForm* form() const noexcept { return form_; }
    zarn::gui::wx::GenericModelEditor& editor() noexcept { return editor_; }
    zarn::gui::wx::AbstractModelGrid* grid() const noexcept { return editor_.grid(); }

private:
    void onSelection();

    zarn::gui::wx::GenericModelEditor editor_;
    std::unique_ptr<ChannelFilter::ListModel> list_;
    ChannelFilter::ParamsForm* form_ = nullptr;
    zarn::SignalConnection forwarding_;
    bool busy_ = false;
};
