#include <screens/charts/MenuGaugeItemsEditor.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/property/PropertyEditorRegistry.h"

#include <wx/sizer.h>

#include <algorithm>

namespace gw = zarn::gui::wx;

namespace {

// However little room the form leaves, eight rows stay in view.
constexpr int kMenuItemsMinimumRows = MenuGaugeItemsEditor::kMinimumRows;

wxWindow* buildMenuGaugeItemsEditor(zarn::Model*, zarn::Property& property, wxWindow* parent, long)
{
    auto& typed = static_cast<MenuGaugeItemsPropertyBase&>(property);
    return new MenuGaugeItemsEditor(parent, typed.value());
}

} // namespace

MenuGaugeItemsEditor::MenuGaugeItemsEditor(wxWindow* parent, MenuGaugeItemModel* items)
    : Panel(parent), items_(items)
{
    grid_ = new gw::ModelGridAuto(this, wxVSCROLL | wxBORDER_THEME);
    add_ = new gw::Button(this, zarn::translate("Add").str());
    remove_ = new gw::Button(this, zarn::translate("Remove").str());
    up_ = new gw::Button(this, zarn::translate("Move Up").str());
    down_ = new gw::Button(this, zarn::translate("Move Down").str());
    const int rowHeight = std::max(1, static_cast<int>(grid_->rowAxis().defaultSize()));
    grid_->SetMinSize(wxSize(-1, kMenuItemsMinimumRows * rowHeight));
    grid_->setAlternateRows(true);
    grid_->Refresh();

    // One under the other, each the editor's width: side by side the form's
    // narrow editor column cut the later buttons off.
    const int gap = wxSizerFlags::GetDefaultBorder();
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (gw::Button* button : {add_, remove_, up_, down_})
        buttons->Add(button, 0, wxEXPAND | (button != add_ ? wxTOP : 0), gap / 2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND | wxTOP, gap);
    SetSizer(sizer);

    // The column titles above the rows, and most of the width for the texts.
    gw::GridHeader::create(*grid_);
    grid_->setModel(items);
    const float shares[] = {3.0f, 1.0f};
    grid_->columnAxis().setRelativeSizes(shares);
    grid_->relayout();
    // Eight rows for the panel, and never less than its grid of eight rows
    // and the buttons under it: a set height overrides the sizer's own.
    SetMinSize(wxSize(-1, std::max(kMenuItemsMinimumRows * rowHeight, sizer->CalcMin().y)));
    add_->clicked().connect(this, [this] { addItem(); });
    remove_->clicked().connect(this, [this] { removeItems(); });
    up_->clicked().connect(this, [this] { moveItems(-1); });
    down_->clicked().connect(this, [this] { moveItems(1); });
}

MenuGaugeItemsEditor::~MenuGaugeItemsEditor()
{
    grid_->detachModel();
}

void MenuGaugeItemsEditor::addItem()
{
    if (MenuGaugeItemModel* items = items_.get())
        items->addRow(grid_->selection());
}

void MenuGaugeItemsEditor::removeItems()
{
    if (MenuGaugeItemModel* items = items_.get())
        items->removeRows(grid_->selection());
}

void MenuGaugeItemsEditor::moveItems(int offset)
{
    if (MenuGaugeItemModel* items = items_.get())
        items->moveRows(grid_->selection(), offset);
}

void registerMenuGaugeItemsEditor()
{
    zarn::registerPropertyEditor(typeid(MenuGaugeItemsPropertyBase), &buildMenuGaugeItemsEditor);
}
