#include "zarn/gui/wx/grid/ModelGridAuto.h"

#include "zarn/model/GridAxisAutoVariable.h"

namespace zarn::gui::wx {

namespace {

gui::GridAxis* makeColumnAxis()
{
    auto* axis = new gui::GridAxisAutoVariable();
    axis->setMinSize(10.0f);
    axis->setAvailableExtent(20);
    axis->setDefaultSize(20.0f);
    axis->setLineWidth(0);
    return axis;
}

} // namespace

ModelGridAuto::ModelGridAuto(wxWindow* parent, long style)
    : AbstractModelGrid(parent, makeColumnAxis(), nullptr, style)
{
    setRowHeightFromFont(true);
    setEllipsize(true);
    relayout();
    // An ellipsized cell still shows its whole text as its tip.
    setCellTooltips(true);
}

ModelGridAuto::~ModelGridAuto() = default;

} // namespace zarn::gui::wx
