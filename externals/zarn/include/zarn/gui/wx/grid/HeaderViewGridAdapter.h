#pragma once
// zarn::gui::wx::HeaderViewGridAdapter: a grid's column header drawn by a
// HeaderView. The header view sits in a small panel on the grid with a line
// under it; the grid's widths, position and scroll offset reach the header,
// and the user's column resizing reaches the grid.

#include <wx/weakref.h>

#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/HeaderView.h"

namespace zarn::gui::wx {

// The panel that holds the header view; nothing of its own. The header is
// worked by the pointer: Tab goes past it from the grid to what follows.
class HeaderViewGridAdapterPanel : public Panel {
public:
    explicit HeaderViewGridAdapterPanel(wxWindow* grid) : Panel(grid, 0) { setFocusPolicy(1); }
};

class HeaderViewGridAdapter : public GridHeader {
public:
    // Moves header into a new panel on grid.
    HeaderViewGridAdapter(AbstractGrid& grid, HeaderView& header);
    ~HeaderViewGridAdapter() override;

    wxWindow* window() override { return panel_.get(); }
    void setModel(Model* model) override;
    int kind() const override { return kColumnHeader; }
    wxSize size() const override;
    void setRect(const wxRect& rect) override;
    int count() const override;
    void setItemSize(int column, float size) override;
    void setUniformSize(float size) override;
    void setScrollOffset(int offset) override;
    // The grid's codes: bit 0 centred, else bit 1 right, else left.
    void setAlignment(int column, int alignment) override;
    HeaderView* connectSort(ModelProxySort& sortProxy) override;
    // connectSort without showing the proxy's state on the header.
    HeaderView* tieSort(ModelProxySort& sortProxy);

    HeaderView* header() const { return header_.get(); }
    HeaderViewGridAdapterPanel* panel() const { return panel_.get(); }
    AbstractGrid* grid() const { return grid_.get(); }

private:
    GuardedPtr<AbstractGrid> grid_;
    wxWeakRef<HeaderViewGridAdapterPanel> panel_;
    wxWeakRef<HeaderView> header_;
};

} // namespace zarn::gui::wx
