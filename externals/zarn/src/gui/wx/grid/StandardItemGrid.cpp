#include "zarn/gui/wx/grid/StandardItemGrid.h"

#include <algorithm>

#include "zarn/model/GridAxisAutoVariable.h"

namespace zarn::gui::wx {

namespace {

constexpr int kIconRole = 10;
constexpr int kAllColumnsIndex = static_cast<int>(ModelIndex::kNoColumn);

} // namespace

wxBitmap StandardItemRenderer::cellBitmap(const GridCellRenderInfo& info) const
{
    StandardItemModel* model = model_.get();
    if (model == nullptr || info.grid == nullptr || info.grid->cellModel() == nullptr)
        return wxBitmap();
    const ModelIndex index = info.grid->cellModel()->mapTo(info.grid->cellIndex(info.row, info.column), model);
    if (!model->isValidIndex(index))
        return wxBitmap();
    return bitmapFromVariant(model->value(index, kIconRole), info.window);
}

void StandardItemRenderer::drawDefault(GridCellRenderInfo& info)
{
    const wxBitmap bitmap = cellBitmap(info);
    prepare(info);
    policy_.bitmap = bitmap;
    drawParts(info, kPartMargins | kPartDecoration | kPartText);
}

int StandardItemRenderer::bestWidth(GridCellRenderInfo& info)
{
    const int padding = policy_.reservedBitmapWidth;
    const int text = AbstractBitmapGridCellRenderer::bestWidth(info);
    const wxBitmap bitmap = cellBitmap(info);
    if (!bitmap.IsOk())
        return text;
    return text + std::max(0, static_cast<int>(bitmap.GetLogicalWidth()) - padding);
}

StandardItemGrid::StandardItemGrid(wxWindow* parent)
    : AbstractModelGrid(parent, new gui::GridAxisAutoVariable, nullptr, wxVSCROLL | wxHSCROLL | wxBORDER_THEME)
{
    setMinColumnWidth(10);
    setDefaultColumnWidth(20);
    updateRowHeight();
    refreshAll();
    sort_.setSort(-1, ModelSortMode::None);
    sort_.notifySelectionReset();
    sort_.setSorter(&model_);
    sort_.setSource(&model_);
    setModel(&sort_);
    if (model_.renderer().get() == nullptr)
        model_.setRenderer(RCPtr<thread::RCObjectBase>(new StandardItemRenderer(&model_)));
    if (auto* renderer = dynamic_cast<GridCellRenderer*>(model_.renderer().get()))
        setCellRenderer(RCPtr<GridCellRenderer>(renderer));
}

StandardItemGrid::~StandardItemGrid()
{
    // The proxy and the model go before the grid base: it lets go of them first.
    detachModel();
}

void StandardItemGrid::clear()
{
    clearSelection();
    model_.clearRows();
}

StandardModelItem* StandardItemGrid::itemAt(int gridRow) const
{
    const Model* shown = AbstractModelGrid::model();
    if (shown == nullptr)
        return nullptr;
    const ModelIndex base = shown->mapTo(ModelIndex(gridRow, kAllColumnsIndex), &model_);
    return base.row() >= 0 ? model_.item(base.row()) : nullptr;
}

} // namespace zarn::gui::wx
