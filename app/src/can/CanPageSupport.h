#pragma once
// What the CAN tab's pages share: their icons, help ids, the grids' look,
// row selection and the hexadecimal switch that the main window keeps.

#include "zarn/gui/wx/icons/Icon.h"

class wxWindow;

namespace zarn {
class ModelSelection;
} // namespace zarn

namespace zarn::gui::wx {
class AbstractModelGrid;
} // namespace zarn::gui::wx

namespace vantic::cantab {

// A themed icon of the program's resources; none without an application.
zarn::gui::wx::Icon canPageIcon(const char16_t* name);
// The help id of the key on the window; nothing for no window.
void bindCanHelp(const char* key, wxWindow* window);
// The current row of the selection, else its first row; -1 when empty.
int firstSelectedRow(const zarn::ModelSelection& selection);
// The whole row selected and scrolled into view.
void selectGridRow(zarn::gui::wx::AbstractModelGrid& grid, int row);
// A minimum column width, alternate rows in the user's colour, and
// extended selection when asked.
void setUpCanGrid(zarn::gui::wx::AbstractModelGrid& grid, bool extendedSelection);
// The main window's hexadecimal switch ("actions/hexCanIDs"), when it has one;
// the caller then reads the setting again.
void toggleHexCanIds();

} // namespace vantic::cantab
