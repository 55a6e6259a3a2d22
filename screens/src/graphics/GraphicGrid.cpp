/*
 * Shows graphics in a grid whose row height follows its width: each size event recomputes the
 * height at 4:3 and the scroll step.
 */
#include <screens/graphics/GraphicGrid.h>

#include <screens/graphics/GraphicModelRenderer.h>
#include <screens/graphics/GraphicSourceModel.h>

#include "zarn/gui/wx/core/Dpi.h"

#include <algorithm>

namespace gw = zarn::gui::wx;

GraphicGrid::GraphicGrid(wxWindow* parent) : ModelGridAuto(parent, wxHSCROLL | wxVSCROLL | wxBORDER_THEME)
{
    setMinColumnWidth(float(gw::scaleByDpi(this, kMinimumColumnWidth)));
    setRowHeightFromFont(false);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        fitRowHeight();
    });
}

GraphicGrid::~GraphicGrid() = default;

void GraphicGrid::setModel(zarn::Model* model)
{
    ModelGridAuto::setModel(model);
    // The cast gives the renderer a null pointer for a model that is not a GraphicSourceModel.
    auto* renderer = new GraphicModelRenderer(dynamic_cast<GraphicSourceModel*>(model));
    setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(renderer));
}

// A width of 400 gives rows of 300 and a step of 37. At width 10 the step is 7 / 8 = 0, which
// fitRowHeight() raises to 1.
std::pair<int, int> GraphicGrid::rowHeightForWidth(int width)
{
    const int height = width * 600 / 800;
    return {height, height / 8};
}

void GraphicGrid::fitRowHeight()
{
    const auto [height, step] = rowHeightForWidth(GetClientSize().x);
    setRowHeight(float(height));
    // setRowHeight scrolls by whole rows; a thumbnail column scrolls finer.
    SetScrollRate(1, std::max(1, step));
}
