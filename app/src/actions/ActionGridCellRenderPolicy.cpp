// The icon column of the shortcut grid.

#include "actions/ActionGridCellRenderPolicy.h"

#include <wx/dc.h>

#include "actions/ActionGroupModel.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/menu/Action.h"

using namespace zarn::gui::wx;

namespace {

// The action of the cell's row when the grid shows a group's actions.
const zarn::gui::wx::Action* actionOf(const GridCellRenderInfo& info)
{
    if (info.grid == nullptr)
        return nullptr;
    const auto* rows = dynamic_cast<const ActionInfoModel*>(info.grid->cellModel());
    if (rows == nullptr)
        return nullptr;
    const zarn::ModelIndex index = info.grid->cellIndex(info.row, info.column);
    if (!rows->isValidIndex(index))
        return nullptr;
    return rows->item(index.row()).action;
}

} // namespace

void ActionGridCellRenderPolicy::drawDecoration(GridCellRenderInfo& info)
{
    drawCellBackground(info);
    if (info.column != 0)
        return;
    const zarn::gui::wx::Action* action = actionOf(info);
    if (action == nullptr)
        return;
    if (const Icon& icon = action->icon(); !icon.isEmpty()) {
        const wxBitmap bitmap = IconSource::bitmapForWindow(*icon.source(), info.window);
        if (bitmap.IsOk())
            info.dc->DrawBitmap(bitmap, info.cellRect.GetTopLeft(), true);
    }
    // An action without an icon is indented the same, so labels line up.
    const int indent = scaleByDpi(info.window, kIconSide);
    info.rect.x += indent;
    info.rect.width -= indent;
}
