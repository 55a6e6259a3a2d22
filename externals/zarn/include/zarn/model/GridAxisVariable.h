#pragma once
// The grid's default column axis: variable sizes with a resizable flag per
// item, off unless set.

#include <vector>

#include "zarn/model/GridAxisVariableResize.h"

namespace zarn::gui {

class GridAxisVariable : public GridAxisVariableResize {
public:
    void setCount(int n) override;
    bool isResizable(int i) const override;
    void setResizable(int i, bool resizable) override;

private:
    std::vector<bool> resizable_;
};

} // namespace zarn::gui
