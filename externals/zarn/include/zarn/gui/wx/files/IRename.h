#pragma once
// What the context menu of selected items calls to rename one in place: the
// file grids start their in-place editor on that row.

namespace zarn {

class IRename {
public:
    virtual ~IRename() = default;
    virtual void rename(int row) = 0;
};

} // namespace zarn
