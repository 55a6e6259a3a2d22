#include "zarn/gui/wx/grid/ReflowGrid.h"

#include <algorithm>

namespace zarn::gui::wx {

ReflowGrid::ReflowGrid(wxWindow* parent) : ModelGrid(parent, wxVSCROLL | wxHSCROLL | wxBORDER_THEME)
{
    setDefaultColumnWidth(static_cast<float>(cellWidth_));
    refreshAll();
}

ReflowGrid::~ReflowGrid()
{
    // The proxy goes before the grid base: the grid lets go of it first.
    detachModel();
}

void ReflowGrid::setModel(Model* model)
{
    detachModel();
    reflow_.setSource(model);
    if (model != nullptr) {
        reflow_.setColumns(columnsForWidth());
        ModelGrid::setModel(&reflow_);
    }
}

void ReflowGrid::setCellWidth(int width)
{
    cellWidth_ = width;
    if (width > 0)
        setDefaultColumnWidth(static_cast<float>(width));
    reflowColumns();
}

int ReflowGrid::columnsForWidth() const
{
    if (cellWidth_ < 1)
        return 1;
    return std::max(1, GetClientSize().x / cellWidth_);
}

void ReflowGrid::reflowColumns()
{
    const int columns = columnsForWidth();
    if (columns == reflow_.columns())
        return;
    // In terms of the list below the proxy: the cells move, the items stay.
    const ModelSelection kept = secondarySelection();
    reflow_.setColumns(columns);
    if (model() != nullptr)
        setBaseSelection(kept);
}

void ReflowGrid::onSize(wxSizeEvent& event)
{
    ModelGrid::onSize(event);
    reflowColumns();
}

} // namespace zarn::gui::wx
