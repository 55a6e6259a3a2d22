#include "zarn/gui/wx/grid/TreeGridAuto.h"

#include "zarn/model/GridAxisAutoVariable.h"

namespace zarn::gui::wx {

TreeGridAuto::TreeGridAuto(wxWindow* parent, long style) : TreeGrid(parent, style)
{
    setColumnAxis(new gui::GridAxisAutoVariable());
    setRowHeightFromFont(true);
    // The same layout option as the automatic model grid: a cell too narrow
    // for its text shows the whole text as its tip.
    setCellTooltips(true);
    relayout();
}

TreeGridAuto::~TreeGridAuto() = default;

} // namespace zarn::gui::wx
