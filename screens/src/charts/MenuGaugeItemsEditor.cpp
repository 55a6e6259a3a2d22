#include <screens/charts/MenuGaugeItemsEditor.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/property/PropertyEditorRegistry.h"

#include <wx/sizer.h>

#include <algorithm>

namespace gw = zarn::gui::wx;

namespace {

constexpr int kMenuItemsMinimumRows = 6;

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

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (gw::Button* button : {add_, remove_, up_, down_})
        buttons->Add(button, 0, wxRIGHT, wxSizerFlags::GetDefaultBorder());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxALL, wxSizerFlags::GetDefaultBorder());
    SetSizer(sizer);

    grid_->setModel(items);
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
