/*
 * Draws one grid cell for a graphic: the background, an optional name at the bottom, the thumbnail
 * centred in what is left, and a mark on top for inputs. The steps share one rectangle that
 * shrinks once the name is placed, so their order matters. The model is held by a guarded pointer
 * and may be replaced or go away; without one, draw() paints the background alone.
 */
#include <screens/graphics/GraphicModelRenderer.h>

#include <screens/graphics/GraphicModelThumbnailsWx.h>
#include <screens/graphics/GraphicSourceModel.h>

#include <wx/control.h>
#include <wx/dc.h>

#include <algorithm>

#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/os/Path.h"

namespace gw = zarn::gui::wx;

GraphicModelRenderer::GraphicModelRenderer(GraphicSourceModel* model) : model_(model) {}

GraphicModelRenderer::~GraphicModelRenderer() = default;

void GraphicModelRenderer::setSourceModel(GraphicSourceModel* model)
{
    model_ = zarn::GuardedPtr<GraphicSourceModel>(model);
}

GraphicSourceModel* GraphicModelRenderer::sourceModel() const
{
    return model_.get();
}

void GraphicModelRenderer::draw(gw::GridCellRenderInfo& info)
{
    // The grid may show the source model through proxies: its cell maps down
    // to a row of the source model.
    GraphicSourceModel* model = model_.get();
    int row = info.row;
    if (info.grid != nullptr) {
        if (zarn::Model* shown = info.grid->cellModel()) {
            const zarn::ModelIndex index = info.grid->cellIndex(info.row, info.column);
            // With a proxy in between, the cell index is mapped down and used only if it ends in
            // this very model. Otherwise the row becomes -1 and the cell keeps its bare
            // background.
            if (shown != model) {
                const zarn::ModelIndex base = shown->mapToBase(index);
                if (shown->baseModel(index) == model)
                    row = base.row();
                else
                    row = -1;
            } else {
                row = index.row();
            }
        }
    }
    prepare(info);
    if (info.dc == nullptr)
        return;
    wxDC& dc = *info.dc;
    gw::drawCellBackground(info);
    if (model == nullptr || row < 0 || row >= model->rowCount(zarn::ModelIndex()))
        return;

    wxRect rect = info.cellRect;
    rect.Deflate(gw::scaleByDpi(info.window, kContentMargin));
    if (showNames_) {
        wxString text = gw::toWx(info.cellText);
        if (text.empty())
            text = gw::toWx(zarn::fileName(model->nameAt(row)));
        // Set before the measuring below, since Ellipsize() and GetTextExtent() both work with the
        // current font of the context.
        if (info.font.IsOk())
            dc.SetFont(info.font);
        dc.SetTextForeground(info.text);
        text = wxControl::Ellipsize(text, dc, wxELLIPSIZE_MIDDLE, std::max(0, rect.width));
        const wxSize extent = dc.GetTextExtent(text);
        // In a content box 100 wide and 80 high at 0, 0, a text of 40 by 15 is drawn at x 30, y
        // 64, and the box height becomes 65. In a box only 10 high the height becomes -5, and the
        // check below leaves out the thumbnail.
        const int top = rect.y + rect.height - extent.y - 1;
        dc.DrawText(text, rect.x + (rect.width - extent.x) / 2, top);
        rect.height = top - rect.y + 1;
    }
    if (rect.width > 0 && rect.height > 0) {
        const wxBitmap thumbnail = graphicModelThumbnail(*model, row, rect.width, rect.height);
        if (thumbnail.IsOk())
            dc.DrawBitmap(thumbnail, rect.x + (rect.width - thumbnail.GetWidth()) / 2,
                          rect.y + (rect.height - thumbnail.GetHeight()) / 2, true);
    }
    if (model->isInputAt(row)) {
        const gw::Icon mark(zarn::findThemedResource(u"graphic-multi.png").source(), u"graphic-multi.png");
        const wxBitmap icon = gw::iconBitmap(mark, info.window);
        if (icon.IsOk())
            dc.DrawBitmap(icon, rect.x, rect.y, true);
    }
}
