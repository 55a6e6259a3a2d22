#pragma once
// Axis headers drawn by a second grid: the header grid shows the main grid's
// column titles (or row titles) as cells and follows the main grid's column
// widths (or row heights) and scroll position; dragging a header cell's edge
// resizes the main grid's column (or row). The adapter is the main grid's
// GridHeader; the header grid lives in a panel that is a child of the main
// grid, so both windows go with it.

#include <memory>

#include <wx/event.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/model/ModelProxyHeader.h"

namespace zarn::gui::wx {

class GridAxisGridAdapterBase : public wxEvtHandler, public GridHeader {
public:
    // Moves headerGrid into a new panel on mainGrid. orientation: kColumnHeader
    // or kRowHeader.
    GridAxisGridAdapterBase(AbstractGrid& mainGrid, AbstractGrid& headerGrid, int orientation);
    ~GridAxisGridAdapterBase() override;

    // GridHeader.
    wxWindow* window() override { return panel_.get(); }
    int kind() const override { return orientation_; }
    wxSize size() const override;
    void setRect(const wxRect& rect) override;
    int count() const override;
    void setItemSize(int index, float size) override;
    void setUniformSize(float size) override;
    void setScrollOffset(int offset) override;
    // The header grid keeps its own alignment.
    void setAlignment(int, int) override {}

    int orientation() const noexcept { return orientation_; }
    wxPanel* panel() const { return panel_.get(); }
    AbstractGrid* mainGrid() const { return mainGrid_.get(); }
    AbstractGrid* headerGrid() const { return headerGrid_.get(); }
    // Set while the adapter scrolls the header grid itself.
    bool syncing() const noexcept { return syncing_; }

    // The header grid scrolled (its view start in scroll units): the main
    // grid follows along the header's axis, unless the adapter scrolled it.
    void onHeaderScrolled(int x, int y);
    // The user resized a header cell along the header's axis.
    void onHeaderCellResized(int index, int size);
    // The header's extent across its axis changed: the panel and the main
    // grid's layout follow.
    void resync();
    // The header grid fills the panel; its bars, if any, lie outside.
    void layoutAxisGrid();

protected:
    bool isColumnHeader() const noexcept { return orientation_ == kColumnHeader; }

private:
    gui::GridAxis& headerAxis(AbstractGrid& grid) const;
    void copyResizable();
    void onPanelSize(wxSizeEvent& event);

    wxWeakRef<wxPanel> panel_;
    GuardedPtr<AbstractGrid> mainGrid_;
    GuardedPtr<AbstractGrid> headerGrid_;
    int orientation_;
    bool syncing_ = false;
};

// Shows the main grid's own titles through a header proxy that it owns and
// points at each new model of the main grid.
class GridAxisGridAdapter : public GridAxisGridAdapterBase {
public:
    GridAxisGridAdapter(AbstractGrid& mainGrid, AbstractGrid& headerGrid, int orientation);
    ~GridAxisGridAdapter() override;

    // Makes a model grid header for the main grid and installs it as the
    // main grid's column header (kColumnHeader) or row header (kRowHeader).
    // The main grid owns the result.
    static GridAxisGridAdapter* create(AbstractGrid& mainGrid, int orientation);

    // Replaces the header proxy by a new one over model.
    ModelProxyHeader* createHeaderProxy(Model* model);
    ModelProxyHeader* headerProxy() const noexcept { return headerProxy_.get(); }

    void setModel(Model* model) override;

private:
    std::unique_ptr<ModelProxyHeader> headerProxy_;
};

// The same link for a header grid whose model its owner gives it.
class GenericGridAxisGridAdapter : public GridAxisGridAdapterBase {
public:
    using GridAxisGridAdapterBase::GridAxisGridAdapterBase;
    ~GenericGridAxisGridAdapter() override;

    void setModel(Model*) override {}
};

} // namespace zarn::gui::wx
