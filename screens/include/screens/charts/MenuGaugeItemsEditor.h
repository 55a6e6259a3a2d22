#pragma once
// The menu gauge's "Items" row: its items in a grid of alternating rows,
// never less than eight rows high, with buttons to add, remove and move
// rows. Every change goes through the item model, so the gauge records each
// as one undo step.

#include <screens/charts/MenuGaugeItemModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {
class Button;
class ModelGridAuto;
} // namespace zarn::gui::wx

class MenuGaugeItemsEditor : public zarn::gui::wx::Panel {
public:
    MenuGaugeItemsEditor(wxWindow* parent, MenuGaugeItemModel* items);
    ~MenuGaugeItemsEditor() override;

    // A row before the selected one, or at the end without a selection.
    void addItem();
    void removeItems();
    void moveItems(int offset);

    static constexpr int kMinimumRows = 8;

    zarn::gui::wx::ModelGridAuto& grid() const { return *grid_; }
    zarn::gui::wx::Button& addButton() const { return *add_; }
    zarn::gui::wx::Button& removeButton() const { return *remove_; }
    zarn::gui::wx::Button& upButton() const { return *up_; }
    zarn::gui::wx::Button& downButton() const { return *down_; }

private:
    zarn::gui::wx::ModelGridAuto* grid_;
    zarn::gui::wx::Button* add_;
    zarn::gui::wx::Button* remove_;
    zarn::gui::wx::Button* up_;
    zarn::gui::wx::Button* down_;
    zarn::GuardedPtr<MenuGaugeItemModel> items_;
};

// The editor of MenuGaugeItemsPolicy's rows. Registering again changes nothing.
void registerMenuGaugeItemsEditor();
