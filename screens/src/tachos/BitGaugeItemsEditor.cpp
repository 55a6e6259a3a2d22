#include <screens/tachos/BitGaugeItemsEditor.h>

#include <screens/tachos/BitGauge.h>

#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"

#include <wx/sizer.h>

namespace {

namespace gw = zarn::gui::wx;

// Add and Remove with the column header; the list keeps the elements' order.
constexpr int kBitItemsEditorOptions = gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                                       gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kSortProxy |
                                       gw::GenericModelEditor::kRemovesRows | gw::GenericModelEditor::kAddsRows;

} // namespace

BitGaugeItemsEditor::BitGaugeItemsEditor(wxWindow* parent)
    : Panel(parent, wxString::FromUTF8("panel"), wxTAB_TRAVERSAL | wxNO_BORDER)
{
    SetSizer(editor_.createGrid(this, kBitItemsEditorOptions));
    if (gw::AbstractGrid* grid = editor_.grid())
        grid->SetMinSize(wxSize(-1, kMinimumRows * gw::standardControlHeight(grid)));
    SetMinSize(wxSize(-1, kMinimumRows * gw::standardControlHeight(this)));
    Layout();
}

void BitGaugeItemsEditor::setModel(BitGaugeItemModel* model)
{
    editor_.setModel(model);
}

template <typename P>
wxWindow* createPolicyEditor(const BitGaugeItemsPolicy& policy, zarn::Model*, P*, wxWindow* parent,
                             const zarn::String&, long)
{
    auto* editor = new BitGaugeItemsEditor(parent);
    if (BitGauge* gauge = policy.gauge.get())
        editor->setModel(&gauge->items());
    return editor;
}

void registerBitGaugeItemsEditor()
{
    gw::registerPolicyEditor<zarn::String, BitGaugeItemsPolicy>();
}
