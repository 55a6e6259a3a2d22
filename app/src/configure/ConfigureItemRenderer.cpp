/*
 * Paints one row of the page list from the model's role values. The icon and warning flag are
 * fetched first, the cell is split into an icon square and the text beside it, and then text, icon
 * and overlay are drawn in that order. Narrow and wide rows share this path, since the layout
 * follows from the cell rectangle and bitmap size alone.
 */
#include "configure/ConfigureItemRenderer.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>

#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace vantic::configure {

namespace gw = zarn::gui::wx;

ConfigureItemRenderer::ConfigureItemRenderer(ConfigureItemModel* model)
    : ModelTraitsRenderer<ConfigureItemModel>(model),
      overlay_(zarn::findThemedResource(u"warning-overlay.png"))
{
}

int ConfigureItemRenderer::bestHeight(wxWindow* window, int, int)
{
    // A screen DC lets the text be measured outside painting and without a window; a null window
    // leaves the DC's own font in use.
    wxScreenDC dc;
    if (window != nullptr)
        dc.SetFont(window->GetFont());
    return 2 * dc.GetCharHeight();
}

// A 120 by 30 cell at the origin with a 16 by 16 bitmap gives a 30 by 30 square, text from x 30
// with width 90, and the icon at (7, 7). In a cell as wide as it is high, the text width is 0.
ConfigureItemRenderer::CellLayout ConfigureItemRenderer::layoutCell(const wxRect& cell, const wxSize& bitmap)
{
    CellLayout layout;
    layout.square = wxRect(cell.x, cell.y, cell.height, cell.height);
    layout.text = wxRect(cell.x + cell.height, cell.y, cell.width - cell.height, cell.height);
    layout.icon = wxPoint(layout.square.x + (cell.height - bitmap.x) / 2, cell.y + (cell.height - bitmap.y) / 2);
    return layout;
}

void ConfigureItemRenderer::draw(gw::GridCellRenderInfo& info)
{
    prepare(info);
    if (info.dc != nullptr)
        gw::drawCellBackground(info);

    gw::Icon icon;
    bool warning = false;
    if (model.isValid()) {
        // A row that went away while painting draws as an empty cell.
        try {
            const Cell cell = reach(info);
            if (cell.found) {
                gw::getIconSourceRef(model->value(cell.index, zarn::kIconRole), icon);
                warning = model->value(cell.index, zarn::kCheckStateRole).toBool();
            }
        } catch (const std::exception&) {
            icon = gw::Icon();
            warning = false;
        }
    }

    const wxBitmap bitmap = gw::iconBitmap(icon, info.window);
    const wxSize size = bitmap.IsOk() ? wxSize(bitmap.GetLogicalWidth(), bitmap.GetLogicalHeight()) : wxSize(0, 0);
    const CellLayout layout = layoutCell(info.cellRect, size);

    // Without a DC the row is prepared and laid out, but nothing is painted.
    if (info.dc == nullptr)
        return;
    // Collapsed, the text has no room: not even a sliver of it shows.
    wxRect text = layout.text;
    text.x += policy_.hMargin;
    text.width -= 2 * policy_.hMargin;
    if (text.width > 0) {
        wxDCClipper clip(*info.dc, text);
        info.rect = text;
        gw::drawCellText(info);
    }
    if (bitmap.IsOk())
        info.dc->DrawBitmap(bitmap, layout.icon, true);
    if (warning) {
        // At the icon's place, whatever the overlay's own size.
        const wxBitmap over = gw::iconBitmap(overlay_, info.window);
        if (over.IsOk())
            info.dc->DrawBitmap(over, layout.icon, true);
    }
}

} // namespace vantic::configure
