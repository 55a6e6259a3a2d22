#pragma once
// The parts of the model combo's drop-down that do not depend on its grid:
// its size within the room the combo offers, and the wheel remainder that
// all such drop-downs share.

#include <wx/gdicmn.h>

namespace zarn::gui::wx {

// width: the larger of minWidth and the grid's best width + 2; height: the
// grid's best height + extraHeight (16 DIPs), at most prefHeight when that is
// at least 16 and below maxHeight, else at most maxHeight.
wxSize modelGridPopupSize(int minWidth, int prefHeight, int maxHeight, const wxSize& gridBest, int extraHeight);

// Adds a wheel turn to the remainder shared by every model-grid drop-down of
// the process; returns the lines to scroll (negative: towards the start).
int modelGridPopupWheelLines(int rotation, int delta);
// The shared remainder, for tests.
int& modelGridPopupWheelRemainder();

} // namespace zarn::gui::wx
