#include "zarn/gui/wx/grid/ModelGridDragDrop.h"

#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/GridViewport.h"

namespace zarn::gui::wx {

namespace {

ModelIndex wholeRow(int row)
{
    return ModelIndex(row, static_cast<int>(ModelIndex::kNoColumn));
}

bool isWithin(const wxWindow* window, const wxWindow* ancestor)
{
    for (; window != nullptr; window = window->GetParent()) {
        if (window == ancestor)
            return true;
    }
    return false;
}

} // namespace

ModelGridDragDrop::ModelGridDragDrop(AbstractModelGrid& grid) : grid_(&grid)
{
    grid.dragRequested().connect(this, &ModelGridDragDrop::beginDrag);
}

ModelGridDragDrop::~ModelGridDragDrop() = default;

void ModelGridDragDrop::beginDrag(GridCellEvent& event)
{
    AbstractModelGrid* grid = grid_.get();
    if (grid == nullptr || event.mouse == nullptr)
        return;
    const wxMouseEvent& mouse = *event.mouse;
    int button = 0;
    if (mouse.LeftIsDown())
        button = wxMOUSE_BTN_LEFT;
    else if (mouse.MiddleIsDown())
        button = wxMOUSE_BTN_MIDDLE;
    else if (mouse.RightIsDown())
        button = wxMOUSE_BTN_RIGHT;
    if (button == 0)
        return;
    const auto* from = dynamic_cast<const wxWindow*>(mouse.GetEventObject());
    if (from == nullptr)
        from = grid->viewport() != nullptr ? static_cast<const wxWindow*>(grid->viewport()) : grid;
    startDrag(this, button, from->ClientToScreen(mouse.GetPosition()), this);
}

Model* ModelGridDragDrop::dragModel() const
{
    AbstractModelGrid* grid = grid_.get();
    Model* model = grid != nullptr ? grid->model() : nullptr;
    if (model == nullptr || !useRootModel_)
        return model;
    return model->baseModel(modelRoot());
}

ModelIndex ModelGridDragDrop::mapForDrag(const ModelIndex& gridIndex) const
{
    AbstractModelGrid* grid = grid_.get();
    if (!useRootModel_ || grid == nullptr)
        return gridIndex;
    return grid->mapFromView(gridIndex);
}

bool ModelGridDragDrop::overOwnGrid(const wxPoint& screenPoint) const
{
    const AbstractModelGrid* grid = grid_.get();
    if (grid == nullptr || DragEventHandler::instance().source() != this)
        return false;
    return isWithin(DragEventHandler::windowAt(screenPoint), grid);
}

void ModelGridDragDrop::showCursor(wxStockCursor cursor)
{
    cursor_ = cursor;
    if (wxWindow* window = DragEventHandler::instance().captureWindow())
        window->SetCursor(wxCursor(cursor));
}

void ModelGridDragDrop::dragStarted(const wxPoint& point)
{
    if (AbstractModelGrid* grid = grid_.get())
        draggedRows_ = useRootModel_ ? grid->secondarySelection() : grid->selection();
    dragMoved(point);
}

void ModelGridDragDrop::dragMoved(const wxPoint& point)
{
    AbstractModelGrid* grid = grid_.get();
    if (grid == nullptr)
        return;
    const bool own = overOwnGrid(point);
    Model* model = dragModel();
    if (model == nullptr || grid->viewport() == nullptr) {
        grid->clearDropIndicators();
        return;
    }
    const wxPoint client = grid->viewport()->ScreenToClient(point);
    const ModelIndex under = grid->indexAtClient(client.x, client.y);
    const ModelIndex row = under.row() >= 0 ? wholeRow(under.row()) : ModelIndex::invalid();
    const ModelIndex target = row.isValid() ? mapForDrag(row) : ModelIndex::invalid();
    if (target.isValid() && target.row() >= 0) {
        const wxRect rect = grid->rowRect(row.row());
        const int y0 = rect.y;
        const int h = rect.height;
        const int y = client.y;
        if (model->canHaveChildren(target) && y0 + h / 3 < y && y < y0 + h - h / 3 - 1) {
            if (grid->dropInsertion().isValid())
                grid->setDropInsertion(ModelIndex::invalid(), 0);
            grid->setDropHighlight(row);
        } else {
            grid->setDropInsertion(row, y < y0 + h / 2 ? 1 : 0);
            if (grid->dropHighlight().isValid())
                grid->setDropHighlight(ModelIndex::invalid());
        }
    } else {
        grid->clearDropIndicators();
    }
    if (own) {
        showCursor(wxCURSOR_RIGHT_ARROW);
    } else {
        grid->clearDropIndicators();
        showCursor(wxCURSOR_NO_ENTRY);
    }
}

bool ModelGridDragDrop::drop(bool cancelled, const wxPoint& point)
{
    AbstractModelGrid* grid = grid_.get();
    if (grid == nullptr)
        return false;
    const ModelIndex insertion = grid->dropInsertion();
    const bool above = grid->dropInsertAbove() != 0;
    const ModelIndex into = grid->dropHighlight();
    grid->clearDropIndicators();
    Model* model = dragModel();
    if (cancelled || model == nullptr || !overOwnGrid(point))
        return false;
    ModelIndex target;
    int position = kDropBefore;
    if (insertion.isValid() && insertion.row() >= 0) {
        target = mapForDrag(insertion);
        position = above ? kDropBefore : kDropAfter;
    } else if (into.isValid() && into.row() >= 0) {
        target = mapForDrag(into);
        position = kDropInto;
    } else {
        return false;
    }
    if (!target.isValid())
        return false;
    const GuardedPtr<ModelGridDragDrop> alive(this);
    ModelSelection result;
    if (!model->insertSelection(position, target, draggedRows_, &result))
        return false;
    if (!alive)
        return true;
    if (AbstractModelGrid* still = grid_.get()) {
        if (useRootModel_)
            still->setBaseSelection(result);
        else
            still->select(result);
    }
    return true;
}

void ModelGridDragDrop::dragFinished(bool, const wxPoint&)
{
    if (AbstractModelGrid* grid = grid_.get())
        grid->clearDropIndicators();
    draggedRows_.clear();
    showCursor(wxCURSOR_ARROW);
}

bool ModelGridDragDrop::startsImmediately(const wxPoint&)
{
    // The grid already decided that a drag begins.
    return true;
}

void ModelGridDragDrop::clicked(const wxPoint&) {}

void ModelGridDragDrop::sourceFinished(bool) {}

} // namespace zarn::gui::wx
