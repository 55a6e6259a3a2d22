/*
 * Maps a page row onto the single column of the list model: the label serves as both text and
 * tooltip, while the icon and warning flag travel as role values for the row renderer.
 */
#include "configure/ConfigureItem.h"

#include "zarn/gui/wx/icons/IconSourceRef.h"

namespace vantic::configure {

ConfigureItemTraits::ConfigureItemTraits()
{
    Column column;
    column.textFn = [](const ConfigureItem& item) { return item.label; };
    column.toolTipFn = [](const ConfigureItem& item) { return item.label; };
    column.hasIcon = true;
    column.roleValueFns[zarn::kIconRole] = [](const ConfigureItem& item) {
        return zarn::gui::wx::toVariant(item.icon);
    };
    column.roleValueFns[zarn::kCheckStateRole] = [](const ConfigureItem& item) { return zarn::Variant(item.warning); };
    columns.push_back(std::move(column));
}

} // namespace vantic::configure
