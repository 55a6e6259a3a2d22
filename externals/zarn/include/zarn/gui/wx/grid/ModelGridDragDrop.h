#pragma once
// zarn::gui::wx::ModelGridDragDrop: drag and drop of rows within one model
// grid, on the drag engine. The user drags the selected rows and drops them
// before, after or into another row; the model moves them (insertSelection)
// and the grid selects the moved rows. A drop outside the grid, over another
// window, with Escape or on no row changes nothing.

#include <wx/cursor.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/drag/IDragHandler.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/model/ModelSelection.h"

namespace zarn::gui::wx {

class ModelGridDragDrop : public GuardedObject, public IDragHandler, public IDragSource {
public:
    // Where rows go relative to the target row (insertSelection's mode).
    enum DropPosition : int { kDropBefore = 0, kDropAfter = 1, kDropInto = 2 };

    // Not owned; this object may die before the grid.
    explicit ModelGridDragDrop(AbstractModelGrid& grid);
    ~ModelGridDragDrop() override;

    // On the grid's drag request: starts the engine with the button held.
    void beginDrag(GridCellEvent& event);

    // True: the drag works in the bottom model of the grid's proxy chain.
    void setUseRootModel(bool on) noexcept { useRootModel_ = on; }
    bool useRootModel() const noexcept { return useRootModel_; }
    const ModelSelection& draggedRows() const noexcept { return draggedRows_; }
    // The stock cursor last shown for the drag (wxCURSOR_NONE before any).
    wxStockCursor cursor() const noexcept { return cursor_; }

    // IDragHandler.
    void dragStarted(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool failed, const wxPoint& point) override;
    bool startsImmediately(const wxPoint& point) override;
    void clicked(const wxPoint& point) override;
    // IDragSource.
    void sourceFinished(bool failed) override;

private:
    Model* dragModel() const;
    ModelIndex mapForDrag(const ModelIndex& gridIndex) const;
    bool overOwnGrid(const wxPoint& screenPoint) const;
    void showCursor(wxStockCursor cursor);

    GuardedPtr<AbstractModelGrid> grid_;
    ModelSelection draggedRows_;
    bool useRootModel_ = false;
    wxStockCursor cursor_ = wxCURSOR_NONE;
};

} // namespace zarn::gui::wx
