#pragma once
// zarn::gui::wx::ModelGrid: the plain flat grid over a zarn::Model, with the
// model's editor factory for in-place editing. It adds no behaviour to
// AbstractModelGrid; editors, pickers and pop-ups create it, and it draws the
// cells of another grid's axis header.

#include "zarn/gui/wx/grid/AbstractModelGrid.h"

namespace zarn::gui::wx {

class ModelGrid : public AbstractModelGrid {
public:
    explicit ModelGrid(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL);
    // Takes ownership of the axes; null ones are made on first use.
    ModelGrid(wxWindow* parent, gui::GridAxis* columnAxis, gui::GridAxis* rowAxis,
              long style = wxHSCROLL | wxVSCROLL);
    ~ModelGrid() override;
};

} // namespace zarn::gui::wx
