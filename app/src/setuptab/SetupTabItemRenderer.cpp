/*
 * Paints a page-list row by splitting its cell into a leading square for the icon and the
 * remainder for the label. draw and bestWidth both take the cell from info.rect when cellRect is
 * empty, so the measured width and the painted row use the same square.
 */
#include "setuptab/SetupTabItemRenderer.h"

#include <exception>

#include <wx/dc.h>

namespace vantic::setuptab {

namespace gw = zarn::gui::wx;

wxPoint SetupTabItemRenderer::iconPosition(const wxRect& cell, const wxSize& bitmap)
{
    const int side = cell.height;
    // In a 24-pixel-high cell at (0, 0) a 16x16 bitmap lands at (4, 4), and a 32x32 one at (-4,
    // -4), past the cell's edges.
    return wxPoint(cell.x + (side - bitmap.x) / 2, cell.y + (cell.height - bitmap.y) / 2);
}

wxRect SetupTabItemRenderer::labelRect(const wxRect& cell)
{
    wxRect rect = cell;
    rect.x += cell.height;
    rect.width -= cell.height;
    return rect;
}

void SetupTabItemRenderer::draw(gw::GridCellRenderInfo& info)
{
    prepare(info);
    const wxRect cell = info.cellRect.IsEmpty() ? info.rect : info.cellRect;
    wxBitmap bitmap;
    // A model that fails while it is asked leaves the square empty.
    try {
        bitmap = gw::iconBitmap(cellIcon(info, reach(info)), info.window);
    } catch (const std::exception&) {
        bitmap = wxBitmap();
    }
    if (info.dc == nullptr)
        return;
    drawCellBackground(info);
    // info.rect is narrowed for the text from here on, so the icon is placed from the copy of the
    // full cell taken above.
    info.rect = labelRect(cell);
    gw::shrinkByMargins(info, policy_.hMargin, policy_.vMargin);
    if (bitmap.IsOk()) {
        const wxSize size(static_cast<int>(bitmap.GetLogicalWidth()), static_cast<int>(bitmap.GetLogicalHeight()));
        info.dc->DrawBitmap(bitmap, iconPosition(cell, size), false);
    }
    gw::drawCellText(info);
}

int SetupTabItemRenderer::bestWidth(gw::GridCellRenderInfo& info)
{
    const int side = info.cellRect.IsEmpty() ? info.rect.height : info.cellRect.height;
    return textWidth(info) + 2 * gw::standardSpacing() + 2 * policy_.hMargin + side;
}

} // namespace vantic::setuptab
