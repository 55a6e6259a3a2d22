/*
 * Paints one page tile: background, selection frame, centred thumbnail and the title below it.
 * Drawing is also what brings the picture up to date, since draw asks the model for it at the
 * height left over by margins and text.
 */
#include <screens/pages/ScreenPreviewTileRenderer.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "screens/pages/AggCanvasImage.h"

#include <wx/dc.h>
#include <wx/settings.h>

ScreenPreviewTileRenderer::ScreenPreviewTileRenderer(ScreenPreviewModel& model) : model_(&model) {}

int ScreenPreviewTileRenderer::tileMargin(int cellHeight)
{
    return int(cellHeight * 0.06);
}

// With a cell height of 120 and a character height of 15 the margin is 7 and the result 120 - 5 -
// 14 - 15 = 86. The picture then ends at 93 and the title starts at 97. A very low cell gives zero
// or less, for which updatePicture renders nothing.
int ScreenPreviewTileRenderer::thumbnailHeight(int cellHeight, int charHeight)
{
    return cellHeight - charHeight / 3 - 2 * tileMargin(cellHeight) - charHeight;
}

void ScreenPreviewTileRenderer::draw(zarn::gui::wx::GridCellRenderInfo& info)
{
    prepare(info);
    if (info.dc == nullptr)
        return;
    wxDC& dc = *info.dc;
    zarn::gui::wx::drawCellBackground(info);
    const wxRect cell = info.cellRect;
    if (info.selected()) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(cell);
    }
    ScreenPreviewModel* model = model_.get();
    if (model == nullptr || info.row < 0 || info.row >= model->rowCount())
        return;
    if (info.font.IsOk())
        dc.SetFont(info.font);
    const int charHeight = dc.GetCharHeight();
    const int margin = tileMargin(cell.height);
    ScreenPreview& preview = *model->item(info.row);
    model->updatePicture(preview, thumbnailHeight(cell.height, charHeight));
    if (preview.picture.width() > 0) {
        const wxBitmap picture = screens::toBitmap(preview.picture);
        dc.DrawBitmap(picture, cell.x + (cell.width - picture.GetWidth()) / 2, cell.y + margin, true);
    }
    const wxString title = zarn::gui::wx::toWx(model->title(preview));
    const wxSize extent = dc.GetTextExtent(title);
    dc.SetTextForeground(info.text);
    dc.DrawText(title, cell.x + (cell.width - extent.x) / 2, cell.y + cell.height - charHeight - margin - 1);
}
