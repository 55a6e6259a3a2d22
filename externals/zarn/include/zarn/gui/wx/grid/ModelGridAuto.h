#pragma once
// zarn::gui::wx::ModelGridAuto: the model grid of lists. Its columns share
// the window's width in proportion (a GridAxisAutoVariable), texts too wide
// for their cell end in an ellipsis with the whole text as the cell's tip,
// and the row height follows the font.

#include "zarn/gui/wx/grid/AbstractModelGrid.h"

namespace zarn::gui::wx {

class ModelGridAuto : public AbstractModelGrid {
public:
    explicit ModelGridAuto(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL);
    ~ModelGridAuto() override;

    // setModel and activated() are AbstractModelGrid's.
};

} // namespace zarn::gui::wx
