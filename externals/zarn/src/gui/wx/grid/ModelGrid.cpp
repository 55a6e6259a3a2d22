#include "zarn/gui/wx/grid/ModelGrid.h"

namespace zarn::gui::wx {

ModelGrid::ModelGrid(wxWindow* parent, long style) : AbstractModelGrid(parent, style) {}

ModelGrid::ModelGrid(wxWindow* parent, gui::GridAxis* columnAxis, gui::GridAxis* rowAxis, long style)
    : AbstractModelGrid(parent, columnAxis, rowAxis, style)
{
}

ModelGrid::~ModelGrid() = default;

} // namespace zarn::gui::wx
