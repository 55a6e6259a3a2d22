#pragma once
// The rows of a menu gauge: each a text and the page the display switches to
// when the driver picks it. The menu gauge mirrors every inserted, removed
// and changed row in the group items below its own item.

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

class wxWindow;

#include <cstdint>
#include <memory>
#include <vector>

struct MenuGaugeItem {
    zarn::String text;
    uint16_t page = 1;
};

using MenuGaugeItemPtr = std::shared_ptr<MenuGaugeItem>;

// Two columns: "Menu Item" (the text) and "Page".
struct MenuGaugeItemTraits : zarn::ModelTraits<MenuGaugeItemPtr> {
    static constexpr int kTextColumn = 0;
    static constexpr int kPageColumn = 1;
    MenuGaugeItemTraits();
    // The cells' editors, made by the editors the view side installs (none
    // without them); each committed value goes through the model's setValue.
    static wxWindow* stringEditorFactory(MenuGaugeItemPtr& item, const zarn::FieldTraitsEditorParams& params);
    static wxWindow* uint32EditorFactory(MenuGaugeItemPtr& item, const zarn::FieldTraitsEditorParams& params);
};

class MenuGaugeItemModel : public zarn::DequeModel<MenuGaugeItemPtr, MenuGaugeItemTraits> {
public:
    // "Menu Item %0" going to page %0: n is the count + 1 for a row added at
    // the end, else 1.
    static MenuGaugeItemPtr newItem(int number);

    // Adds a new row before the given one (at the end without one, or past
    // the last).
    void addRow(const zarn::ModelSelection& selection) override;
    void addItem(int row);
    // A cell edit, then rowsChanged with its row.
    bool setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value) override;
    // Each run of neighbouring rows goes at once, from the last run up, so
    // that a block is one rows-removed and one undo step.
    bool removeRows(const zarn::ModelSelection& selection) override;
    // A move rewrites the rows it swapped: rowsChanged names them.
    bool moveRows(const zarn::ModelSelection& selection, int offset) override;
    // Rows whose fields changed in place, in row order.
    void notifyRowsChanged(const std::vector<int>& rows);

    zarn::Signal<const std::vector<int>&> rowsChanged;
};

// The value policy of a menu gauge's item list in the property grid: the
// list is edited in place by its editor, never typed.
struct MenuGaugeItemsPolicy : zarn::PropertyPolicyBase {
    zarn::String text(MenuGaugeItemModel* const& value) const;
    bool parse(const zarn::String&, MenuGaugeItemModel*&) const { return false; }
    zarn::Variant toVariant(MenuGaugeItemModel* const& value) const { return zarn::Variant(text(value)); }
    bool fromVariant(const zarn::Variant&, MenuGaugeItemModel*&) const { return false; }
};

using MenuGaugeItemsPropertyBase = zarn::PropertyBase2<zarn::IntToType<0>, MenuGaugeItemModel*, MenuGaugeItemsPolicy>;
using MenuGaugeItemsProperty =
    zarn::Property2<MenuGaugeItemsPropertyBase, zarn::PropertyAccessorValueReadOnly<MenuGaugeItemModel*>>;

// Files the read-only property of the list in the set.
zarn::PropertyPtr addMenuGaugeItemsProperty(zarn::Properties& properties, MenuGaugeItemModel& items,
                                            const zarn::PropInfoPtr& description);
