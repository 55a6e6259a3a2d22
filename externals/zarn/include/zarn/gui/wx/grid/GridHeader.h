#pragma once
// zarn::gui::wx::GridHeader: a header window that a grid keeps beside its
// cells (column titles above, row titles to the left). The grid holds it by
// a reference-counting guarded pointer: the header lives as long as the grid
// keeps it, and a header destroyed early simply stops being told anything.

#include <wx/gdicmn.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"

namespace zarn {
class Model;
class ModelProxySort;
} // namespace zarn

namespace zarn::gui::wx {

class HeaderView;

class GridHeader : public RefCountedGuardedObject, public IGridHeader {
public:
    // kind(): the axis the header follows (the wx orientation numbers).
    static constexpr int kColumnHeader = wxHORIZONTAL;
    static constexpr int kRowHeader = wxVERTICAL;

    ~GridHeader() override = default;

    // The grid's model was replaced.
    virtual void setModel(Model* model) = 0;
    virtual int kind() const = 0;
    // The header window's size.
    virtual wxSize size() const = 0;
    // Places the header window; -1 for a width or height takes its best size.
    virtual void setRect(const wxRect& rect) = 0;

    // IGridHeader: window, count, setItemSize, setUniformSize,
    // setScrollOffset and setAlignment.

    // Gives the grid a header view that follows its model and column sizes
    // (a HeaderViewGridAdapter); the grid keeps it.
    static GridHeader* create(AbstractGrid& grid);
    // Header clicks sort the proxy, closing the grid's cell editor first
    // with its value kept; the header shows the proxy's order. The header
    // view, or null for a header that has none.
    virtual HeaderView* connectSort(ModelProxySort& sortProxy);
};

} // namespace zarn::gui::wx
