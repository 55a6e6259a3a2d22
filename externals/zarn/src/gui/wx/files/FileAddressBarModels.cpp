/*
 * Supplies the text, icon and indentation with which address bar items appear in a grid. Two sets
 * of traits share the icon lookup: one shows the item's address bar name and indents by depth, the
 * other shows the full path text without indenting.
 */
#include "zarn/gui/wx/files/FileAddressBarModels.h"

#include <algorithm>

#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"

namespace zarn::gui::wx {

namespace {

Variant itemIcon(const FileAddressBarItem& item)
{
    const wxBitmap& icon = item.icon();
    // An item without a usable bitmap gives an empty Variant instead of an invalid icon.
    return icon.IsOk() ? toVariant(icon) : Variant();
}

} // namespace

FileAddressBarItemTraits::FileAddressBarItemTraits()
{
    Column name;
    name.textFn = [](const FileAddressBarItem& item) { return item.shellPath().addressBarName(); };
    columns.push_back(name);
}

Variant FileAddressBarItemTraits::rowIcon(const FileAddressBarItem& item) const { return itemIcon(item); }

bool FileAddressBarItemTraits::drawRow(const FileAddressBarItem& item, FieldTraitsDrawParams& params) const
{
    // Only narrows the rectangle in place; nothing is drawn here.
    if (params.info != nullptr)
        params.info->rect = indentedRect(params.info->rect, item.depth());
    return false;
}

// Moves the left edge and takes the same amount off the width, so the right edge stays put.
// Negative depths count as 0.
wxRect FileAddressBarItemTraits::indentedRect(const wxRect& rect, int depth)
{
    const int indent = kIndentPerLevel * std::max(depth, 0);
    return wxRect(rect.x + indent, rect.y, rect.width - indent, rect.height);
}

FileAddressBarItemAutocompleteTraits::FileAddressBarItemAutocompleteTraits()
{
    Column path;
    path.textFn = [](const FileAddressBarItem& item) { return item.pathText(); };
    columns.push_back(path);
}

Variant FileAddressBarItemAutocompleteTraits::rowIcon(const FileAddressBarItem& item) const { return itemIcon(item); }

} // namespace zarn::gui::wx
