/*
 * Works out the size of the drop-down grid and how many lines a wheel turn scrolls it.
 */
#include "zarn/gui/wx/combo/ModelGridComboPopupSupport.h"

#include <algorithm>

#include "zarn/gui/wx/combo/ComboBoxSupport.h"

namespace zarn::gui::wx {

wxSize modelGridPopupSize(int minWidth, int prefHeight, int maxHeight, const wxSize& gridBest, int extraHeight)
{
    // With a maxHeight of 400, a prefHeight of 200 caps the height at 200, while 10 or 500 leaves
    // 400.
    const int limit = prefHeight >= 16 && prefHeight < maxHeight ? prefHeight : maxHeight;
    return wxSize(std::max(minWidth, gridBest.x + 2), std::min(gridBest.y + extraHeight, limit));
}

int& modelGridPopupWheelRemainder()
{
    static int remainder = 0;
    return remainder;
}

int modelGridPopupWheelLines(int rotation, int delta)
{
    return -accumulateWheel(modelGridPopupWheelRemainder(), rotation, delta);
}

} // namespace zarn::gui::wx
