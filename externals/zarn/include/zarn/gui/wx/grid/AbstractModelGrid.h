#pragma once
// zarn::gui::wx::AbstractModelGrid: the owner-drawn grid bound to a
// zarn::Model. The model gives counts, texts, spans, colours and check boxes;
// the grid keeps the user's selection twice, in the indexes of the model it
// shows (the view selection) and mapped down to the bottom of the proxy chain
// (the base selection), so that a selection can outlive a re-sort or a new
// filter. Presses, drags and keys select by the grid's selection mode and
// unit; check boxes toggle; cell editors come from a ModelEditorFactory.
// Every list and tree grid derives from it.

#include <wx/gdicmn.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"

namespace zarn::gui::wx {

class AbstractModelGrid : public AbstractGrid {
public:
    // Selection modes (setSelectionMode).
    enum SelectionMode : int {
        kSelectNone = 0,
        kSelectSingle = 1,
        kSelectToggle = 2,
        kSelectSingleRange = 3,
        kSelectExtended = 4,
        kSelectMultiple = 5,
    };
    // Selection units (setHotUnit).
    enum SelectionUnit : int {
        kUnitCells = 0,
        kUnitRows = 1,
        kUnitColumns = 2,
        // Cells while one index is selected, whole rows once there are more.
        kUnitCellsThenRows = 3,
    };

    explicit AbstractModelGrid(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL);
    AbstractModelGrid(wxWindow* parent, gui::GridAxis* columnAxis, gui::GridAxis* rowAxis,
                      long style = wxHSCROLL | wxVSCROLL);
    ~AbstractModelGrid() override;

    // Binding the model already bound does nothing. Not owned: the grid
    // reads as unbound once the model dies.
    virtual void setModel(Model* model);
    // A point of the viewport's client area.
    virtual ModelIndex indexAtClient(int x, int y) const;
    virtual void setBaseSelection(const ModelSelection& selection);
    // A selection of a model further down the proxy chain.
    virtual void setSelectionFrom(const ModelSelection& selection, const Model* source);
    // Shift+arrow: the range from the anchor to the moved current index.
    virtual void extendSelection(int columnDelta, int rowDelta);
    // Left and Right in a grid of one column (tree grids open and close).
    virtual void onSideKeyInSingleColumn(const ModelIndex& /*index*/, bool /*forward*/) {}
    virtual ModelSelection selectionIn(const Model* target) const;
    // Not owned.
    virtual void setEditorFactory(ModelEditorFactory* factory);
    virtual void relayoutModel();
    // Forgets the model: no selection, no rows.
    virtual void detachModel();
    virtual void ensureBaseIndexVisible(const ModelIndex& baseIndex);
    virtual void ensureFirstVisible(const ModelSelection& baseSelection);
    // Where a drop indicator for an index of the first column or a whole row
    // starts; tree grids indent it.
    virtual void dropIndicatorRect(wxRect& out, const wxRect& cell, const ModelIndex& index) const;
    virtual void toggleCheck(const ModelIndex& index);
    // above != 0: the line goes at the top edge of the target.
    virtual void setDropInsertion(const ModelIndex& index, int above);
    virtual void setDropHighlight(const ModelIndex& index);
    virtual void clearDropIndicators();
    // Drops selected indexes the model no longer has.
    virtual void revalidateSelection();
    virtual void beginDrag(GridCellEvent& event);
    virtual void onModelRowsInserted(const ModelIndex& parent, int first, int last);
    virtual void onModelRowsRemoved(const ModelIndex& parent, int first, int last);
    virtual void onModelSelection(const ModelSelection& selection, const Model* model);
    virtual void onModelReplaced(Model* oldModel, Model* newModel);
    virtual void onModelReset();

    // AbstractGrid.
    String cellText(int row, int column) const override;
    String tooltipText(int row, int column) const override;
    int columnSpan(int row, int column) const override;
    int rowSpan(int row, int column) const override;
    int cellDrawFlags(int row, int column) const override;
    Model* model() const override { return model_.get(); }
    ModelIndex indexAt(int x, int y) const override;
    ModelIndex index(int row, int column) const override;
    // The base-model index of a cell.
    ModelIndex baseIndex(int row, int column) const;
    ModelIndex mapToView(const ModelIndex& index) const override;
    ModelIndex mapFromView(const ModelIndex& index) const override;
    void relayout() override;
    void refreshCells(const ModelSelection& cells) override;
    int freezeUpdates(bool freeze) override;
    void select(const ModelSelection& selection) override;
    // The same, taking the selection with the lookup it built: a range of
    // every row is not indexed twice.
    void select(ModelSelection&& selection);
    bool moveCursor(int columnDelta, int rowDelta) override;
    bool isCellSelected(int row, int column) const override;
    void modeChanging(int mode) override;
    void selectionDone() override;
    virtual void ensureVisible(const ModelIndex& index);
    void startEditing(int focus) override;
    bool deleteKey(wxKeyEvent& event) override;
    bool tabMovesBetweenCells(const wxKeyEvent& event) const override;
    void cellColours(const GridCellRenderInfo& info, wxColour& background, wxColour& text) const override;
    Model* cellModel() const override { return model(); }
    ModelIndex cellIndex(int row, int column) const override { return index(row, column); }
    void onMouse(wxMouseEvent& event) override;
    void onCaptureLost(wxMouseCaptureLostEvent& event) override;
    void onKeyDown(wxKeyEvent& event) override;
    void onKeyUp(wxKeyEvent& event) override;

    // Clears the view and base selections, the anchor and the focus.
    void clearSelection();
    // Selects (last row, column 0) and opens its editor: after appending a row.
    void selectLastRowAndEdit();
    bool anySelectedVisible() const;

    ModelEditorFactory* editorFactory() const noexcept { return editorFactory_; }
    const ModelIndex& anchor() const noexcept { return anchor_; }
    const ModelIndex& focusIndex() const noexcept { return focus_; }
    bool dragArmed() const noexcept { return dragArmed_; }
    const ModelIndex& dragSource() const noexcept { return dragSource_; }
    const ModelIndex& dropInsertion() const noexcept { return dropInsertion_; }
    int dropInsertAbove() const noexcept { return dropInsertAbove_; }
    const ModelIndex& dropHighlight() const noexcept { return dropHighlight_; }
    // A drag starts on the first motion, without the system's drag distance.
    void setImmediateDrag(bool on) noexcept { immediateDrag_ = on; }
    bool immediateDrag() const noexcept { return immediateDrag_; }
    // After the model reports changed cells, the view selection is rebuilt
    // from the base selection, so that a re-sorting proxy keeps the items.
    void setPreserveSelection(bool on) noexcept { preserveSelection_ = on; }
    bool preserveSelection() const noexcept { return preserveSelection_; }
    // Arrow keys first collapse the selection to its current index.
    void setMoveCurrentOnly(bool on) noexcept { moveCurrentOnly_ = on; }
    bool moveCurrentOnly() const noexcept { return moveCurrentOnly_; }
    bool updatePending() const noexcept { return updatePending_; }

    // Signals.
    const Signal<const ModelSelection&>& selectionChanged() const noexcept { return selectionChanged_; }
    const Signal<const ModelSelection&>& baseSelectionChanged() const noexcept { return baseSelectionChanged_; }
    const Signal<ModelIndex>& clicked() const noexcept { return clicked_; }
    const Signal<ModelIndex>& doubleClicked() const noexcept { return doubleClicked_; }
    // A double click, or Return pressed and released.
    const Signal<ModelIndex>& activated() const noexcept { return activated_; }
    const Signal<ModelIndex>& clickedBase() const noexcept { return clickedBase_; }
    const Signal<ModelIndex>& doubleClickedBase() const noexcept { return doubleClickedBase_; }
    // A drag should start; while nothing is connected, presses arm no drags.
    const Signal<GridCellEvent&>& dragRequested() const noexcept { return dragRequested_; }
    const Signal<Model*>& modelChanged() const noexcept { return modelChanged_; }
    // With the first index of the base selection; a receiver handles the
    // request. Hides the grid's point signal, which AbstractGrid:: still names.
    const Signal<ModelIndex>& contextMenu() const noexcept { return contextMenu_; }
    const Signal<ModelIndex, wxPoint>& contextMenuAt() const noexcept { return contextMenuAt_; }
    // The new state.
    const Signal<ModelIndex, bool>& checkToggled() const noexcept { return checkToggled_; }

protected:
    void onCellPressed(GridCellEvent& event) override;
    void holdPressedCell(int row, int column) override;
    void followPressedCell(int& row, int& column) override;
    void onCellDragged(GridCellEvent& event) override;
    void onCellClicked(GridCellEvent& event) override;
    void onCellDoubleClicked(GridCellEvent& event) override;
    void onContextMenu(wxContextMenuEvent& event) override;
    void afterPaint(wxDC& dc, const wxRect& rect) override;
    wxWindow* createEditor(int row, int column) override;
    void destroyEditor(wxWindow* editor, int row, int column) override;

private:
    void init();
    void connectTo(Model& model);
    void disconnectFrom(Model& model);
    void lineUpCounts();
    // Lays out again and repaints the visible rows from first on.
    void refreshRowsFrom(const ModelIndex& parent, int first);
    void lineUpColumns();
    void syncBaseSelection();
    void applyUnit(ModelSelection& selection) const;
    // While batching, a model notification only schedules the deferred update.
    bool deferWhileBatching();
    void runDeferredUpdate();
    void disarmDrag();
    void emitSelectionSignals(bool baseChanged);

    GuardedPtr<Model> model_;
    ModelEditorFactory* editorFactory_ = nullptr;
    bool dragArmed_ = false;
    // dragRequested went out for this press; motion does not repeat it.
    bool dragStarted_ = false;
    bool immediateDrag_ = false;
    ModelIndex dragSource_;
    ModelSelection dragStartSelection_;
    // The base model's cell under the press being handled.
    ModelIndex heldPress_;
    ModelIndex anchor_;
    ModelIndex focus_;
    ModelIndex dropInsertion_;
    int dropInsertAbove_ = 0;
    ModelIndex dropHighlight_;
    bool preserveSelection_ = false;
    wxPoint pressPosition_;
    bool moveCurrentOnly_ = false;
    bool pendingReturn_ = false;
    bool updatePending_ = false;

    Signal<const ModelSelection&> selectionChanged_;
    Signal<const ModelSelection&> baseSelectionChanged_;
    Signal<ModelIndex> clicked_;
    Signal<ModelIndex> doubleClicked_;
    Signal<ModelIndex> activated_;
    Signal<ModelIndex> clickedBase_;
    Signal<ModelIndex> doubleClickedBase_;
    Signal<GridCellEvent&> dragRequested_;
    Signal<Model*> modelChanged_;
    Signal<ModelIndex> contextMenu_;
    Signal<ModelIndex, wxPoint> contextMenuAt_;
    Signal<ModelIndex, bool> checkToggled_;
    // Posted to the GUI thread once per batch of model notifications.
    Signal<> deferredUpdate_;
};

} // namespace zarn::gui::wx
