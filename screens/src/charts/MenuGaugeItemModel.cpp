/*
 * Backs an editable two-column table of menu items, a text and a page number per row, and wraps it
 * as a property. The traits define how a cell is shown, parsed and edited, and both in-place
 * editors commit through the model's setValue, so their edits take the same path as a call from
 * code. Editing and moving report the rows they touched, and removal reports the runs it took out.
 * The property holds a pointer to the model, so the model must outlive it.
 */
#include <screens/charts/MenuGaugeItemModel.h>

#include <channels/model/CellEditorHooks.h>

#include "zarn/base/Format.h"
#include "zarn/model/ModelSelection.h"

#include <algorithm>
#include <limits>

MenuGaugeItemTraits::MenuGaugeItemTraits()
{
    Column text(zarn::translate("Menu Item").str());
    text.textFn = [](const MenuGaugeItemPtr& item) { return item ? item->text : zarn::String(); };
    text.setValueFn = [](MenuGaugeItemPtr& item, const zarn::ModelIndex&, int, const zarn::Variant& value) {
        if (!item)
            return false;
        item->text = value.toString();
        return true;
    };
    text.editorFn = &MenuGaugeItemTraits::stringEditorFactory;
    columns.push_back(text);
    Column page(zarn::translate("Page").str());
    page.textFn = [](const MenuGaugeItemPtr& item) {
        return item ? zarn::String(std::to_string(item->page).c_str()) : zarn::String();
    };
    page.setValueFn = [](MenuGaugeItemPtr& item, const zarn::ModelIndex&, int, const zarn::Variant& value) {
        if (!item)
            return false;
        // The page arrives as text and must be a whole number from 0 to 65535. "65535" is stored;
        // "65536", "-1" and "abc" return false before the cast, which would wrap 65536 to 0, and
        // the old page stays.
        bool ok = false;
        const int64_t number = value.toString().toInt64(&ok);
        if (!ok || number < 0 || number > std::numeric_limits<uint16_t>::max())
            return false;
        item->page = static_cast<uint16_t>(number);
        return true;
    };
    page.editorFn = &MenuGaugeItemTraits::uint32EditorFactory;
    columns.push_back(page);
}

namespace {

// The model behind an editor's cell, watched: the grid may drop it first.
zarn::GuardedPtr<MenuGaugeItemModel> menuItemsOf(const zarn::FieldTraitsEditorParams& params)
{
    return zarn::GuardedPtr<MenuGaugeItemModel>(dynamic_cast<MenuGaugeItemModel*>(params.factory));
}

} // namespace

// Opens a borderless text field for the item's text, or gives null when no editor hook is set or
// the item is empty. The commit callback keeps the model pointer and the cell's row, not the item,
// so a commit after the model has gone does nothing.
wxWindow* MenuGaugeItemTraits::stringEditorFactory(MenuGaugeItemPtr& item, const zarn::FieldTraitsEditorParams& params)
{
    const channels::TextCellEditor& make = channels::textCellEditor();
    if (!make || !item)
        return nullptr;
    channels::TextEditorRequest request;
    request.parent = params.parent;
    request.current = item->text;
    request.style = channels::kBorderlessEditorStyle;
    const zarn::ModelIndex cell(params.index.row(), kTextColumn);
    request.committed = [items = menuItemsOf(params), cell](const zarn::String& text) {
        if (MenuGaugeItemModel* model = items.get())
            model->setValue(cell, zarn::kEditRole, zarn::Variant(text));
    };
    return make(request);
}

wxWindow* MenuGaugeItemTraits::uint32EditorFactory(MenuGaugeItemPtr& item, const zarn::FieldTraitsEditorParams& params)
{
    const channels::UnsignedCellEditor& make = channels::unsignedCellEditor();
    if (!make || !item)
        return nullptr;
    channels::UnsignedEditorRequest request;
    request.parent = params.parent;
    request.current = item->page;
    // The same upper limit as the page column's parser, so a number within the editor's range is
    // not refused on commit.
    request.maximum = std::numeric_limits<uint16_t>::max();
    request.style = channels::kBorderlessEditorStyle;
    const zarn::ModelIndex cell(params.index.row(), kPageColumn);
    request.committed = [items = menuItemsOf(params), cell](uint64_t page) {
        // Sent as text because the page column reads its value with toString and toInt64.
        if (MenuGaugeItemModel* model = items.get())
            model->setValue(cell, zarn::kEditRole, zarn::Variant(zarn::String(std::to_string(page).c_str())));
    };
    return make(request);
}

MenuGaugeItemPtr MenuGaugeItemModel::newItem(int number)
{
    auto item = std::make_shared<MenuGaugeItem>();
    item->text = zarn::translate("Menu Item %0").argULong(static_cast<uint32_t>(number)).str();
    item->page = static_cast<uint16_t>(number);
    return item;
}

void MenuGaugeItemModel::addRow(const zarn::ModelSelection& selection)
{
    addItem(selection.isEmpty() ? -1 : selection.first().row());
}

// A negative row means the end, and the new item is then numbered after the present count: with 3
// rows it becomes "Menu Item 4" with page 4. An item put in at a given row starts as number 1
// instead.
void MenuGaugeItemModel::addItem(int row)
{
    const bool atEnd = row < 0;
    insert(row, newItem(atEnd ? rowCount() + 1 : 1));
}

bool MenuGaugeItemModel::setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value)
{
    const int row = index.row();
    if (!DequeModel::setValue(index, role, value))
        return false;
    // Sent after the write, so a value the base class refuses raises no rowsChanged.
    notifyRowsChanged({row});
    return true;
}

// Removes rows as contiguous runs, last run first, so that the row numbers still to come stay
// valid. Rows {1, 2, 5} go as 5 to 5, then 1 to 2, with one notification per run. The run search
// relies on uniqueRows giving ascending numbers.
bool MenuGaugeItemModel::removeRows(const zarn::ModelSelection& selection)
{
    std::vector<int> rows = selection.uniqueRows();
    std::erase_if(rows, [this](int row) { return row < 0 || row >= rowCount(); });
    if (rows.empty())
        return false;
    // A listener to the removal notice may destroy this model, so self is checked before members
    // are touched again.
    zarn::GuardedPtr<Model> self(this);
    std::size_t end = rows.size();
    while (end > 0 && self) {
        std::size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] + 1 == rows[begin])
            --begin;
        const int first = rows[begin];
        const int last = rows[end - 1];
        this->rows().erase(this->rows().begin() + first, this->rows().begin() + last + 1);
        notifyRowsRemoved(zarn::ModelIndex::invalid(), first, last);
        end = begin;
    }
    if (self)
        notifySelectionReset();
    return true;
}

bool MenuGaugeItemModel::moveRows(const zarn::ModelSelection& selection, int offset)
{
    // Taken before the move, because the rows reported below are worked out from the old
    // positions. Rows {2, 3} moved by -1 give 2, 1, 3, 2, which sorting and unique reduce to {1,
    // 2, 3}.
    std::vector<int> rows = selection.uniqueRows();
    if (!DequeModel::moveRows(selection, offset))
        return false;
    // Each row moved swapped with its neighbour on the way.
    std::vector<int> touched;
    for (int row : rows)
        for (int r : {row, row + offset})
            if (r >= 0 && r < rowCount())
                touched.push_back(r);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    notifyRowsChanged(touched);
    return true;
}

void MenuGaugeItemModel::notifyRowsChanged(const std::vector<int>& rows)
{
    if (!rows.empty())
        rowsChanged.emit(rows);
}

zarn::String MenuGaugeItemsPolicy::text(MenuGaugeItemModel* const& value) const
{
    const int count = value ? value->rowCount() : 0;
    return count == 1 ? zarn::translate("1 item").str()
                      : zarn::translate("%0 items").argULong(static_cast<uint32_t>(count)).str();
}

zarn::PropertyPtr addMenuGaugeItemsProperty(zarn::Properties& properties, MenuGaugeItemModel& items,
                                            const zarn::PropInfoPtr& description)
{
    MenuGaugeItemsPolicy policy;
    policy.editorStyle = zarn::kEditorBorderNone;
    zarn::PropertyPtr property(new MenuGaugeItemsProperty(description, policy, {&items}));
    return properties.addProperty(property, description);
}
