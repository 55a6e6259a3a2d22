/*
 * Adds a resizable flag per item to the sizes kept by GridAxisVariableResize.
 */
#include "zarn/model/GridAxisVariable.h"

#include <cstddef>

namespace zarn::gui {

void GridAxisVariable::setCount(int n)
{
    // Flags only grow, so a shrunken count keeps them for later; new ones start false.
    if (n > 0 && resizable_.size() < static_cast<std::size_t>(n))
        resizable_.resize(static_cast<std::size_t>(n), false);
    GridAxisVariableResize::setCount(n);
}

bool GridAxisVariable::isResizable(int i) const
{
    return i >= 0 && static_cast<std::size_t>(i) < resizable_.size() && resizable_[static_cast<std::size_t>(i)];
}

void GridAxisVariable::setResizable(int i, bool resizable)
{
    // An index without a flag is ignored, so set the count first.
    if (i >= 0 && static_cast<std::size_t>(i) < resizable_.size())
        resizable_[static_cast<std::size_t>(i)] = resizable;
}

} // namespace zarn::gui
