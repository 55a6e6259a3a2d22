#pragma once
// The bit gauge's elements in the property grid: the item model's two
// columns with Add, Remove, Up and Down buttons, never shorter than eight rows.

#include <screens/tachos/BitGaugeItemsPolicy.h>

#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"

class BitGaugeItemModel;

// The panel is a guarded object: the property grid may outlive it.
class BitGaugeItemsEditor : public zarn::gui::wx::Panel {
public:
    static constexpr int kMinimumRows = 8;

    explicit BitGaugeItemsEditor(wxWindow* parent);

    // Null leaves the grid empty.
    void setModel(BitGaugeItemModel* model);
    zarn::gui::wx::GenericModelEditor& grid() noexcept { return editor_; }

private:
    zarn::gui::wx::GenericModelEditor editor_;
};

// The editor of BitGaugeItemsPolicy properties; registering again changes nothing.
void registerBitGaugeItemsEditor();
