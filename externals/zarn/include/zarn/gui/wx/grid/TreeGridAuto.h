#pragma once
// zarn::gui::wx::TreeGridAuto: the tree grid of dialogs. Its columns share
// the window's width in proportion (a GridAxisAutoVariable) and the row
// height follows the font.

#include "zarn/gui/wx/grid/AbstractTreeGrid.h"

namespace zarn::gui::wx {

class TreeGridAuto : public TreeGrid {
public:
    explicit TreeGridAuto(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL);
    ~TreeGridAuto() override;
};

} // namespace zarn::gui::wx
