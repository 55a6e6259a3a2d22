/*
 * Binds a grid to a model: axis counts, texts, flags, colours and editors are read from the bound
 * model, and its signals drive relayout and repaint. The selection is held twice, as view indexes
 * and mapped to the base model, and select() keeps the two in step and handles an open editor.
 * Mouse and key handlers build a new selection from the press, anchor and mode and pass it to
 * select(). Model signals that arrive while updates are frozen are folded into one later update.
 * Receivers may delete the grid, so code that continues after an emit checks a guarded pointer
 * first.
 */
#include "zarn/gui/wx/grid/AbstractModelGrid.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/wupdlock.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

namespace {

// The no-column marker as an int, for comparison with column(). An index with a real row and this
// column stands for the whole row.
constexpr int kAllColumns = static_cast<int>(ModelIndex::kNoColumn);

bool isWholeRow(const ModelIndex& index)
{
    return index.row() >= 0 && index.column() == kAllColumns;
}

// Tells whether a live slot would receive the signal, so that callers can skip copying a selection
// or mapping an index nobody waits for.
template <typename... Args>
bool hasSlot(const Signal<Args...>& signal)
{
    return signal.impl()->liveSlotCount() != 0;
}

// The cast drops the fraction: from 100 to 201 gives 150.5 and so 150, and from 200 down to 101
// gives 150 too. The result lies between the two inputs, so it fits an unsigned char.
unsigned char halfway(unsigned char from, unsigned char to)
{
    return static_cast<unsigned char>(static_cast<int>((to - from) * 0.5 + from));
}

// Mixes red, green and blue one by one; the alpha is taken from the first colour unchanged.
wxColour blendHalfway(const wxColour& colour, const wxColour& towards)
{
    return wxColour(halfway(colour.Red(), towards.Red()), halfway(colour.Green(), towards.Green()),
                    halfway(colour.Blue(), towards.Blue()), colour.Alpha());
}

// A colour the model gives for the role; false when it gives none.
bool modelColour(const Model& model, const ModelIndex& index, int role, wxColour& out)
{
    const Variant value = model.value(index, role);
    if (value.isNull() || value.isEmpty())
        return false;
    const wxColour colour = toColour(value);
    if (!colour.IsOk())
        return false;
    // Written on success alone, so a caller's preset colour survives a false return.
    out = colour;
    return true;
}

} // namespace

AbstractModelGrid::AbstractModelGrid(wxWindow* parent, long style) : AbstractGrid(parent, nullptr, nullptr, style)
{
    init();
}

AbstractModelGrid::AbstractModelGrid(wxWindow* parent, gui::GridAxis* columnAxis, gui::GridAxis* rowAxis, long style)
    : AbstractGrid(parent, columnAxis, rowAxis, style)
{
    init();
}

void AbstractModelGrid::init()
{
    // The slot behind the calls that deferWhileBatching() posts; connected once for the life of
    // the grid.
    deferredUpdate_.connect(this, &AbstractModelGrid::runDeferredUpdate);
}

AbstractModelGrid::~AbstractModelGrid()
{
    // A model may outlive the grid, and must not keep calling a receiver that is gone.
    if (Model* bound = model_.get())
        disconnectFrom(*bound);
}

// Each signal connected here has its counterpart in disconnectFrom(). A new one must be added to
// both, or it would still reach the grid after another model is bound.
void AbstractModelGrid::connectTo(Model& model)
{
    model.selectionChanged.connectN(this, &AbstractModelGrid::onModelSelection, Arity<2>{});
    model.rowsInserted.connect(this, &AbstractModelGrid::onModelRowsInserted);
    model.rowsRemoved.connect(this, &AbstractModelGrid::onModelRowsRemoved);
    model.sourceChanged.connect(this, &AbstractModelGrid::onModelReplaced);
    model.reset.connect(this, &AbstractModelGrid::onModelReset);
}

void AbstractModelGrid::disconnectFrom(Model& model)
{
    model.selectionChanged.disconnectReceiver(this);
    model.rowsInserted.disconnectReceiver(this);
    model.rowsRemoved.disconnectReceiver(this);
    model.sourceChanged.disconnectReceiver(this);
    model.reset.disconnectReceiver(this);
}

// Binding.

void AbstractModelGrid::setModel(Model* model)
{
    // Binding the same model again would connect its signals a second time.
    if (model == model_.get())
        return;
    if (Model* old = model_.get())
        disconnectFrom(*old);
    // Clears the selection while the old model is still bound: closing an open editor needs that
    // model, and destroyEditor() throws without one when a factory is set.
    modeChanging(0);
    model_ = nullptr;
    setRowCount(0);
    model_ = model;
    relayoutModel();
    // Connected after the first layout, so no notification from the new model reaches the grid
    // before its counts have been taken over.
    if (model != nullptr)
        connectTo(*model);
    relayout();
    lineUpColumns();
    // Emitted last, when receivers find counts, headers and layout already matching the new model.
    modelChanged_.emit(model);
}

// Unlike setModel(nullptr) this has no early return: the selection is cleared and a null model
// announced even if none was bound.
void AbstractModelGrid::detachModel()
{
    modeChanging(0);
    // A model bound again later must not reach the grid twice.
    if (Model* old = model_.get())
        disconnectFrom(*old);
    model_ = nullptr;
    setRowCount(0);
    refreshAll();
    modelChanged_.emit(nullptr);
}

void AbstractModelGrid::setEditorFactory(ModelEditorFactory* factory)
{
    // Without a factory createEditor() returns null, and destroyEditor() leaves the work to the
    // base class.
    editorFactory_ = factory;
}

void AbstractModelGrid::relayoutModel()
{
    relayout();
}

// Without a model the axes keep their counts, which is why setModel() and detachModel() set the
// row count to 0 themselves.
void AbstractModelGrid::lineUpCounts()
{
    if (Model* m = model_.get()) {
        columnAxis().setCount(m->columnCount(modelRoot()));
        rowAxis().setCount(m->rowCount(modelRoot()));
    }
}

// The full catch-up after a change of structure. The column count is renewed before the headers
// and the virtual size, and the closing relayout takes both counts from the model again.
void AbstractModelGrid::lineUpColumns()
{
    if (Model* m = model_.get())
        columnAxis().setCount(m->columnCount(modelRoot()));
    syncColumnHeader();
    updateVirtualSize();
    layoutHeaders();
    relayoutModel();
}

// Takes the counts from the model before the base class lays out, so a layout never works with the
// row count from before an insertion or removal.
void AbstractModelGrid::relayout()
{
    lineUpCounts();
    AbstractGrid::relayout();
}

int AbstractModelGrid::freezeUpdates(bool freeze)
{
    // The base returns the number of locks still held. With two nested freezes the first unfreeze
    // gives 1 and does nothing more; the second gives 0 and runs the pending update.
    const int lock = AbstractGrid::freezeUpdates(freeze);
    // The last unfreeze catches up at once with what the batch held back.
    if (lock == 0 && updatePending_)
        runDeferredUpdate();
    return lock;
}

// True tells the notification handler to return at once, as a full update will follow. Fifty
// insertions in one batch set the flag once and post one call, since later ones find
// updatePending_ already set.
bool AbstractModelGrid::deferWhileBatching()
{
    if (updateLockCount() == 0)
        return false;
    if (!updatePending_) {
        updatePending_ = true;
        // The posted call may come too early or too late, and runDeferredUpdate() copes with both:
        // while locked it leaves the flag set for the unfreeze, and after the unfreeze it finds
        // the flag cleared and does nothing.
        MessageDelegateServer::instance().postCall([update = deferredUpdate_.proxy()] { update(); });
    }
    return true;
}

void AbstractModelGrid::runDeferredUpdate()
{
    // Still batching: the unfreeze runs it.
    if (!updatePending_ || updateLockCount() > 0)
        return;
    // Cleared before the work, so that a notification deferred during the update can request
    // another one.
    updatePending_ = false;
    lineUpColumns();
    revalidateSelection();
}

// Model notifications.

void AbstractModelGrid::refreshRowsFrom(const ModelIndex& parent, int first)
{
    // Comes first so that visibleRows() answers for the new row count.
    relayout();
    int firstVisible = 0;
    int lastVisible = -1;
    visibleRows(firstVisible, lastVisible);
    if (lastVisible < first)
        return;
    ModelSelection rows;
    for (int row = std::max(first, firstVisible); row <= lastVisible; ++row)
        rows.add(ModelIndex(row, -1, parent.node()));
    // Calls the base version on purpose: the override would also rework the selection, which the
    // callers do themselves afterwards.
    if (!rows.isEmpty())
        AbstractGrid::refreshCells(rows);
}

void AbstractModelGrid::onModelRowsInserted(const ModelIndex& parent, int first, int)
{
    if (deferWhileBatching())
        return;
    refreshRowsFrom(parent, first);
    syncBaseSelection();
}

void AbstractModelGrid::onModelRowsRemoved(const ModelIndex& parent, int first, int)
{
    if (deferWhileBatching())
        return;
    refreshRowsFrom(parent, first);
    // Rows past the new end must not stay selected.
    revalidateSelection();
}

// The selection carried by this signal is treated as the set of cells to repaint, not as a new
// selection for the grid.
void AbstractModelGrid::onModelSelection(const ModelSelection& selection, const Model*)
{
    if (deferWhileBatching())
        return;
    refreshCells(selection);
}

void AbstractModelGrid::onModelReplaced(Model*, Model*)
{
    onModelReset();
}

// After a reset no earlier count or index can be relied on, so columns, rows and headers are taken
// anew and the selection is checked against the model.
void AbstractModelGrid::onModelReset()
{
    if (deferWhileBatching())
        return;
    lineUpColumns();
    revalidateSelection();
}

// Repaints cells and then settles which selection leads. Without preserveSelection_ the view
// positions stay and the base selection is derived from them again. With it the base selection
// stays and the view selection is mapped from it, so selected entries are followed when the view
// order changes.
void AbstractModelGrid::refreshCells(const ModelSelection& cells)
{
    const GuardedPtr<AbstractModelGrid> alive(this);
    AbstractGrid::refreshCells(cells);
    Model* m = model_.get();
    if (!preserveSelection_ || m == nullptr) {
        syncBaseSelection();
        return;
    }
    // Asked before select() moves the selection: the view scrolls after it only if some of it was
    // in sight before.
    const bool visible = anySelectedVisible();
    ModelSelection base = secondarySelection_;
    base.removeInvalid(*m->baseModel(modelRoot()));
    if (!(base == secondarySelection_)) {
        secondarySelection_ = base;
        // Base entries have vanished, so an open edit is dropped rather than committed to a cell
        // that may be gone.
        closeEditor(CloseEditorAction::Cancel);
        // Closing the editor can run other code, which may delete the grid or bind another model;
        // m is then no longer the one to map with.
        if (!alive || model_.get() != m)
            return;
    }
    select(m->mapSelectionFromBase(base));
    if (alive && visible)
        selectionDone();
}

void AbstractModelGrid::revalidateSelection()
{
    Model* m = model_.get();
    if (m == nullptr) {
        modeChanging(0);
        return;
    }
    // Invalid entries are removed through select(), which also renews the base selection and emits
    // the signals. If all entries are valid, the view selection stands and just its base
    // counterpart is recomputed.
    if (selection_.hasInvalid(*m)) {
        ModelSelection valid = selection_;
        valid.removeInvalid(*m);
        select(std::move(valid));
        return;
    }
    syncBaseSelection();
}

// Recomputes the base selection from the view selection and announces it when it differs. Without
// a model the result is empty, so a signal goes out only if something was selected before.
void AbstractModelGrid::syncBaseSelection()
{
    ModelSelection base;
    if (Model* m = model_.get()) {
        base = m->sourceModel(modelRoot()) == nullptr ? selection_ : m->mapSelectionToBase(selection_);
        base.removeInvalid(*m->baseModel(modelRoot()));
    }
    if (base == secondarySelection_) {
        secondarySelection_ = std::move(base);
        return;
    }
    secondarySelection_ = std::move(base);
    // A copy, because a receiver may change secondarySelection_ while others are still reading the
    // argument.
    const ModelSelection emitted = secondarySelection_;
    baseSelectionChanged_.emit(emitted);
}

// Contents.

String AbstractModelGrid::cellText(int row, int column) const
{
    const Model* m = model_.get();
    return m != nullptr ? m->text(m->index(row, column, modelRoot()), kDisplayRole) : String();
}

String AbstractModelGrid::tooltipText(int row, int column) const
{
    const Model* m = model_.get();
    return m != nullptr ? m->text(m->index(row, column, modelRoot()), kToolTipRole) : String();
}

int AbstractModelGrid::columnSpan(int row, int column) const
{
    // No model gives a span of 0, before the base class is asked.
    const Model* m = model_.get();
    if (m == nullptr)
        return 0;
    // Whole rows and columns span the grid, as in the base.
    if (row < 0 || column < 0)
        return AbstractGrid::columnSpan(row, column);
    return m->columnSpan(m->index(row, column, modelRoot()));
}

int AbstractModelGrid::rowSpan(int row, int column) const
{
    const Model* m = model_.get();
    if (m == nullptr)
        return 0;
    if (row < 0 || column < 0)
        return AbstractGrid::rowSpan(row, column);
    return m->rowSpan(m->index(row, column, modelRoot()));
}

int AbstractModelGrid::cellDrawFlags(int row, int column) const
{
    int flags = AbstractGrid::cellDrawFlags(row, column);
    const Model* m = model_.get();
    if (m == nullptr)
        return flags;
    const ModelIndex cell = m->index(row, column, modelRoot());
    // Painting asks for the flags: a row lookup that throws leaves the cell
    // without the model's flags rather than failing the paint handler.
    try {
        const ModelFlags modelFlags = m->flags(cell);
        if (modelFlags.testFlag(ModelFlag::Checkable)) {
            flags |= kCellCheckBox;
            // State 1 draws a checked box and 2 an undetermined one; any other value leaves the
            // box empty.
            const int state = m->value(cell, kCheckStateRole).toInt();
            if (state == 1)
                flags |= kCellChecked;
            else if (state == 2)
                flags |= kCellUndetermined;
        }
        if (modelFlags.testFlag(ModelFlag::Coloured))
            flags |= kCellDisabled;
    } catch (const std::exception&) {
        // The exception may come after the check box flag was set but before its state was known.
        // Removing all four bits avoids drawing a half-described cell.
        flags &= ~static_cast<int>(kCellCheckBox | kCellChecked | kCellUndetermined | kCellDisabled);
    }
    // A selected row shows its alternate icon where the model has one.
    if (isCellSelected(row, column))
        flags |= kCellSelected | kCellAlternateIcon;
    return flags;
}

ModelIndex AbstractModelGrid::indexAtClient(int x, int y) const
{
    // Client coordinates start at the visible corner, so the scroll offset is added: x = 10 in a
    // view scrolled by 200 is grid position 210.
    const wxPoint start = viewStart();
    return indexAt(x + start.x, y + start.y);
}

ModelIndex AbstractModelGrid::indexAt(int x, int y) const
{
    if (model_.get() == nullptr)
        return ModelIndex::invalid();
    int row = -1;
    int column = -1;
    cellAt(x, y, row, column);
    return index(row, column);
}

ModelIndex AbstractModelGrid::index(int row, int column) const
{
    const Model* m = model_.get();
    return m != nullptr ? m->index(row, column, modelRoot()) : ModelIndex::invalid();
}

ModelIndex AbstractModelGrid::baseIndex(int row, int column) const
{
    const Model* m = model_.get();
    return m != nullptr ? m->mapToBase(m->index(row, column, modelRoot())) : ModelIndex::invalid();
}

// View indexes belong to the bound model and base indexes to the model at the end of its source
// chain. This maps base to view; mapFromView() goes the other way.
ModelIndex AbstractModelGrid::mapToView(const ModelIndex& index) const
{
    const Model* m = model_.get();
    return m != nullptr ? m->mapFromBase(index) : ModelIndex::invalid();
}

ModelIndex AbstractModelGrid::mapFromView(const ModelIndex& index) const
{
    const Model* m = model_.get();
    return m != nullptr ? m->mapToBase(index) : ModelIndex::invalid();
}

// Asked for each painted cell through cellDrawFlags(), so an empty selection is answered without
// building an index.
bool AbstractModelGrid::isCellSelected(int row, int column) const
{
    return !selection_.isEmpty() && selection_.contains(index(row, column));
}

// Selection.

void AbstractModelGrid::applyUnit(ModelSelection& selection) const
{
    // Widening rebuilds the entries: a selection that already conforms is
    // left as it is.
    const auto allRows = [&] { return selection.allOf(isWholeRow); };
    const auto allColumns = [&] {
        return selection.allOf(
            [](const ModelIndex& index) { return index.row() == -1 && index.column() != kAllColumns; });
    };
    switch (hotUnit()) {
    case kUnitRows:
        if (!allRows())
            selection.selectWholeRows();
        break;
    case kUnitColumns:
        if (!allColumns())
            selection.selectWholeColumns();
        break;
    case kUnitCellsThenRows:
        if (selection.size() > 1 && !allRows())
            selection.selectWholeRows();
        break;
    default:
        break;
    }
}

// View receivers are told before base receivers. The second signal is skipped if the first one
// deleted the grid or the base selection did not change.
void AbstractModelGrid::emitSelectionSignals(bool baseChanged)
{
    const GuardedPtr<AbstractModelGrid> alive(this);
    // Copies: a receiver may select again while the others still look.
    if (hasSlot(selectionChanged_)) {
        const ModelSelection view = selection_;
        selectionChanged_.emit(view);
    }
    if (!alive || !baseChanged || !hasSlot(baseSelectionChanged_))
        return;
    const ModelSelection base = secondarySelection_;
    baseSelectionChanged_.emit(base);
}

// Compares before copying, so selecting the same again costs no copy; the overload below does the
// work.
void AbstractModelGrid::select(const ModelSelection& selection)
{
    if (model_.get() == nullptr || selection == selection_)
        return;
    select(ModelSelection(selection));
}

// The central path for changing the selection. It stores, widens and cleans the view selection,
// derives the base selection, closes or moves the editor, emits, repaints and finally mends anchor
// and focus. An equal selection returns early without signals, which also ends loops between
// receivers that select in each other.
void AbstractModelGrid::select(ModelSelection&& selection)
{
    Model* m = model_.get();
    if (m == nullptr || selection == selection_)
        return;
    const GuardedPtr<AbstractModelGrid> alive(this);
    selection_ = std::move(selection);
    applyUnit(selection_);
    // Done after widening, so that the entries checked are the ones that will be kept.
    selection_.removeInvalid(*m);

    // A model without a source is its own base.
    ModelSelection base = m->sourceModel(modelRoot()) == nullptr ? selection_ : m->mapSelectionToBase(selection_);
    const bool baseChanged = !(base == secondarySelection_);
    // An editor belongs to a base cell. If the base selection changed, its content is committed;
    // if only the view positions moved, as after sorting, the editor stays open and is moved
    // below.
    if (baseChanged) {
        secondarySelection_ = std::move(base);
        closeEditor(CloseEditorAction::Commit);
        if (!alive)
            return;
    }

    if (wxWindow* open = editor()) {
        const ModelIndex moved = m->mapSelectionFromBase(ModelSelection(secondarySelection_.first())).first();
        if (moved.isValid()) {
            const wxRect before = open->GetRect();
            // A whole row names no column, so the editor keeps the column it was in.
            setEditedCell(moved.row(), moved.column() == kAllColumns ? currentColumn() : moved.column());
            repositionEditor();
            const wxRect after = open->GetRect();
            if (after != before) {
                // Keep the editor where the user was looking.
                const wxPoint shift = after.GetPosition() - before.GetPosition();
                if (shift != wxPoint(0, 0)) {
                    // Scrolling by the editor's own shift cancels it out. If the cell moved from y
                    // = 100 to y = 340, the view start goes down by 240 and the editor is placed
                    // at 100 again, unless the scroll range ends first.
                    scrollTo(viewStart() + shift);
                    repositionEditor();
                }
            }
        } else {
            // The edited entry has no place in the view any more, for example because it was
            // filtered out.
            closeEditor(CloseEditorAction::Commit);
            if (!alive)
                return;
        }
    }

    emitSelectionSignals(baseChanged);
    if (!alive)
        return;
    refreshAll();

    // An invalid anchor or focus would match everything as a wildcard.
    if (!anchor_.isValid() || !selection_.contains(anchor_))
        anchor_ = selection_.isEmpty() ? ModelIndex::invalid() : selection_.anchor();
    if (selection_.isEmpty())
        focus_ = ModelIndex::invalid();
    else if (!focus_.isValid() || !selection_.contains(focus_))
        focus_ = selection_.anchor();
}

// The reverse of select(): the base selection is given and the view selection is mapped from it.
// The base signal is sent without comparing old and new.
void AbstractModelGrid::setBaseSelection(const ModelSelection& selection)
{
    Model* m = model_.get();
    if (m == nullptr)
        return;
    const GuardedPtr<AbstractModelGrid> alive(this);
    // Closed first, while the selections still describe the cell being edited.
    closeEditor(CloseEditorAction::Commit);
    if (!alive || model_.get() != m)
        return;
    secondarySelection_ = selection;
    applyUnit(secondarySelection_);
    secondarySelection_.removeInvalid(*m->baseModel(modelRoot()));
    // Old and new cells both need repainting, the old ones to lose their selected look, hence one
    // call before and one after the assignment.
    addPendingCells(selection_);
    selection_ = m->mapSelectionFromBase(secondarySelection_);
    addPendingCells(selection_);
    emitSelectionSignals(true);
    if (alive && viewport() != nullptr)
        viewport()->Refresh();
}

void AbstractModelGrid::setSelectionFrom(const ModelSelection& selection, const Model* source)
{
    if (Model* m = model_.get())
        select(m->mapSelectionFrom(source, selection));
}

ModelSelection AbstractModelGrid::selectionIn(const Model* target) const
{
    const Model* m = model_.get();
    return m != nullptr ? m->mapSelectionTo(selection_, target) : ModelSelection();
}

// Also forgets focus, anchor and an armed drag, so a later Shift press cannot extend from a cell
// of the cleared selection.
void AbstractModelGrid::clearSelection()
{
    const GuardedPtr<AbstractModelGrid> alive(this);
    // Goes before the model is looked at, because committing can run code that unbinds the model
    // or deletes the grid.
    closeEditor(CloseEditorAction::Commit);
    if (!alive)
        return;
    if (model_.get() != nullptr) {
        if (!selection_.isEmpty())
            select(ModelSelection());
        if (!alive)
            return;
    } else if (!selection_.isEmpty() || !secondarySelection_.isEmpty()) {
        // A dead model cannot map anything: the selections go as they are.
        const bool baseChanged = !secondarySelection_.isEmpty();
        selection_.clear();
        secondarySelection_.clear();
        emitSelectionSignals(baseChanged);
        if (!alive)
            return;
        refreshAll();
    }
    focus_ = ModelIndex::invalid();
    anchor_ = ModelIndex::invalid();
    dragArmed_ = false;
}

// The argument is not used here; callers rely on the selection being cleared.
void AbstractModelGrid::modeChanging(int)
{
    clearSelection();
}

void AbstractModelGrid::selectionDone()
{
    if (!selection_.isEmpty())
        ensureVisible(selection_.first());
}

void AbstractModelGrid::ensureVisible(const ModelIndex& index)
{
    ensureCellVisible(index.row(), index.signedColumn());
}

void AbstractModelGrid::ensureBaseIndexVisible(const ModelIndex& baseIndex)
{
    if (const Model* m = model_.get())
        ensureVisible(m->mapFromBase(baseIndex));
}

void AbstractModelGrid::ensureFirstVisible(const ModelSelection& baseSelection)
{
    if (!baseSelection.isEmpty())
        ensureBaseIndexVisible(baseSelection.first());
}

bool AbstractModelGrid::anySelectedVisible() const
{
    // Needed because allOf() over no entries would not tell visible from hidden.
    if (selection_.isEmpty())
        return false;
    int firstVisible = 0;
    int lastVisible = -1;
    visibleRows(firstVisible, lastVisible);
    // Asked without listing a kept rectangle of the selection.
    return !selection_.allOf([&](const ModelIndex& index) {
        // Rows outside the visible band need no rectangle.
        if (index.row() >= 0 && (index.row() < firstVisible || index.row() > lastVisible))
            return true;
        return !isCellVisible(index.row(), index.signedColumn());
    });
}

void AbstractModelGrid::selectLastRowAndEdit()
{
    const Model* m = model_.get();
    if (m == nullptr)
        return;
    const GuardedPtr<AbstractModelGrid> alive(this);
    // startEditing() works on the first selected entry, so the row must be selected before.
    select(ModelSelection(index(m->rowCount(modelRoot()) - 1, 0)));
    if (alive)
        startEditing(1);
}

// Returns false if there is no model or the offset is refused, and the selection then stays
// unchanged. With moveCurrentOnly_ a selection of several entries first shrinks to its current
// one; otherwise the entries are moved together.
bool AbstractModelGrid::moveCursor(int columnDelta, int rowDelta)
{
    Model* m = model_.get();
    if (m == nullptr)
        return false;
    ModelSelection moved = selection_;
    if (!moved.isEmpty()) {
        if (moveCurrentOnly_)
            moved = ModelSelection(moved.current().isValid() ? moved.current() : moved.first());
        if (!moved.offset(m, columnDelta, rowDelta))
            return false;
        const GuardedPtr<AbstractModelGrid> alive(this);
        select(moved);
        if (alive)
            ensureCellVisible(moved.first().row(), moved.first().signedColumn());
        return true;
    }
    const int rows = m->rowCount(modelRoot());
    const GuardedPtr<AbstractModelGrid> alive(this);
    // Nothing is selected yet, so the key picks a starting row. In a model of 8 rows Up, Left and
    // Right go to row 7 and Down to row 0; an empty model gets index (0, 0).
    select(ModelSelection(rowDelta < 1 && rows > 0 ? index(rows - 1, 0) : index(0, 0)));
    if (alive)
        selectionDone();
    return true;
}

// Builds the range anew from the fixed start to the moved end, so it can shrink as well as grow.
// With the start at row 3 and the current entry at row 6, Down selects 3 to 7 and Up selects 3 to
// 5.
void AbstractModelGrid::extendSelection(int columnDelta, int rowDelta)
{
    Model* m = model_.get();
    if (m == nullptr || selection_.isEmpty())
        return;
    const ModelIndex current = selection_.current().isValid() ? selection_.current() : selection_.first();
    const ModelIndex start = selection_.anchor().isValid() ? selection_.anchor() : current;
    ModelIndex moved = current;
    if (!m->offsetIndex(moved, columnDelta, rowDelta))
        return;
    ModelSelection range;
    range.selectRange(start, moved, m);
    const GuardedPtr<AbstractModelGrid> alive(this);
    select(std::move(range));
    if (alive)
        ensureVisible(moved);
}

// Check boxes.

void AbstractModelGrid::toggleCheck(const ModelIndex& index)
{
    Model* m = model_.get();
    if (m == nullptr || !index.isValid())
        return;
    // A whole row has no cell of its own to check, so the one in its first column stands for it.
    const ModelIndex cell = isWholeRow(index) ? m->index(index.row(), 0, m->parent(index)) : index;
    const ModelFlags flags = m->flags(cell);
    if (!flags.testFlag(ModelFlag::Checkable) || flags.testFlag(ModelFlag::CheckLocked))
        return;
    const bool state = !m->value(cell, kCheckStateRole).toBool();
    // The model may refuse the value; then neither signal nor repaint follows.
    if (!m->setValue(cell, kCheckStateRole, Variant(state)))
        return;
    const GuardedPtr<AbstractModelGrid> alive(this);
    checkToggled_.emit(cell, state);
    if (alive)
        refreshAll();
}

// Mouse.

void AbstractModelGrid::holdPressedCell(int row, int column)
{
    const Model* m = model_.get();
    heldPress_ = m != nullptr && row >= 0 && column >= 0 ? m->mapToBase(index(row, column)) : ModelIndex::invalid();
}

void AbstractModelGrid::followPressedCell(int& row, int& column)
{
    // Taken out and cleared in one step, so a held press is used once. If row 3 was pressed and a
    // sort moved its entry to row 8, the caller's row becomes 8; the column is left alone.
    const ModelIndex held = std::exchange(heldPress_, ModelIndex::invalid());
    const Model* m = model_.get();
    if (m == nullptr || !held.isValid())
        return;
    const ModelIndex now = m->mapFromBase(held);
    // Flat rows only: a tree's rows are no model rows.
    if (now.isValid() && now.row() < rowAxis().count() && index(now.row(), column) == now)
        row = now.row();
}

// Sends the click signals for the exact cell, then widens the press to a row or column where the
// grid selects by those. After that the press either arms a drag and keeps the selection, or
// builds a new one by mode.
void AbstractModelGrid::onCellPressed(GridCellEvent& event)
{
    if (model_.get() == nullptr)
        return;
    const GuardedPtr<AbstractModelGrid> alive(this);
    AbstractGrid::onCellPressed(event);
    // Read again after the base handler, which may have led to another model or none.
    Model* m = model_.get();
    if (!alive || m == nullptr)
        return;
    dragStarted_ = false;

    ModelIndex pressed = index(event.row, event.column);
    if (hasSlot(clicked_)) {
        clicked_.emit(pressed);
        if (!alive)
            return;
    }
    if (hasSlot(clickedBase_)) {
        clickedBase_.emit(mapFromView(pressed));
        if (!alive)
            return;
    }

    int row = event.row;
    int column = event.column;
    if (hotUnit() == kUnitColumns)
        row = -1;
    else if (hotUnit() == kUnitRows)
        column = -1;
    pressed = index(row, column);
    dragStartSelection_.clear();

    const wxMouseEvent* mouse = event.mouse;
    const bool right = mouse != nullptr && mouse->RightDown();
    const bool left = mouse != nullptr && mouse->LeftDown();
    const bool ctrl = mouse != nullptr && mouse->ControlDown();
    const bool shift = mouse != nullptr && mouse->ShiftDown();
    // A right press on the selection leaves it whole, so a context menu applies to everything
    // selected.
    if (right && selection_.contains(pressed))
        return;
    // Outside the cells: nothing to select and nothing to drag.
    if (event.row == -1 || event.column == -1) {
        modeChanging(0);
        return;
    }
    const int mode = selectionMode();
    // Dragging is prepared only if someone listens for it; otherwise the press goes straight on to
    // selecting.
    if (left && hasSlot(dragRequested_)) {
        pressPosition_ = wxPoint(event.x, event.y);
        if (mode == kSelectSingle) {
            select(ModelSelection(pressed));
            if (!alive)
                return;
            dragArmed_ = true;
            dragSource_ = pressed;
            return;
        }
        // Pressing inside the selection may start a drag of all of it, so narrowing to this cell
        // waits until disarmDrag() on release. With Ctrl the press toggles instead.
        if (selection_.contains(pressed) && !ctrl) {
            dragArmed_ = true;
            dragSource_ = pressed;
            return;
        }
        dragArmed_ = false;
    }

    ModelSelection result;
    switch (mode) {
    case kSelectSingle:
        focus_ = pressed;
        result.select(pressed);
        break;
    // Leaves anchor_ alone, so a drag in this mode may have to start from focus_.
    case kSelectToggle:
        result = selection_;
        result.toggle(pressed);
        focus_ = pressed;
        break;
    case kSelectSingleRange:
        // The anchor stays while Shift is held. With the anchor at row 2, pressing row 6 selects 2
        // to 6, and pressing row 4 next gives 2 to 4.
        if (shift && anchor_.isValid()) {
            focus_ = pressed;
            result.selectRange(anchor_, pressed, m);
        } else {
            result.select(pressed);
            focus_ = anchor_ = pressed;
        }
        break;
    case kSelectExtended:
    case kSelectMultiple:
        if (ctrl) {
            result = selection_;
            // Earlier presses have already turned the selection into whole rows. A single cell
            // would not match such an entry, so the press becomes a whole row before it is
            // toggled.
            if (hotUnit() == kUnitCellsThenRows && !result.isEmpty() && isWholeRow(result.first()))
                pressed = index(pressed.row(), -1);
            result.toggle(pressed);
            anchor_ = focus_ = pressed;
        } else if (shift && anchor_.isValid()) {
            // kSelectMultiple adds the range to what is selected; kSelectExtended replaces the
            // selection with it.
            if (mode == kSelectMultiple)
                result = selection_;
            result.selectRange(anchor_, pressed, m);
            focus_ = pressed;
        } else {
            if (mode == kSelectExtended) {
                result.select(pressed);
            } else {
                result = selection_;
                result.toggle(pressed);
            }
            anchor_ = focus_ = pressed;
        }
        break;
    default:
        break;
    }
    // Toggling off the last entry leaves nothing. Clearing this way resets anchor and focus too.
    if (result.isEmpty())
        modeChanging(0);
    else
        select(std::move(result));
}

// A held button means one of two things: with a drag armed or immediateDrag_ set it starts a drag
// once the pointer has moved far enough, otherwise it stretches the selection to the cell under
// the pointer.
void AbstractModelGrid::onCellDragged(GridCellEvent& event)
{
    Model* m = model_.get();
    if (m == nullptr || selection_.isEmpty())
        return;
    if (dragArmed_ || immediateDrag_) {
        if (dragStarted_)
            return;
        if (dragArmed_ && !immediateDrag_) {
            const long dx = event.x - pressPosition_.x;
            const long dy = event.y - pressPosition_.y;
            const long sx = wxSystemSettings::GetMetric(wxSYS_DRAG_X, this);
            const long sy = wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this);
            // Compares squared distances and so needs no root. With system values of 4 and 4 the
            // limit is 32: a move by (5, 2) gives 29 and is ignored, one by (6, 0) gives 36 and
            // starts the drag.
            if (dx * dx + dy * dy <= sx * sx + sy * sy)
                return;
        }
        // Without a source disarmDrag() leaves the selection alone, so releasing after a real drag
        // does not narrow it to one cell.
        dragSource_ = ModelIndex::invalid();
        dragStarted_ = true;
        beginDrag(event);
        return;
    }

    const ModelIndex pressed = index(event.row, event.column);
    // The pointer is still in the pressed cell and nothing else is selected, so there is nothing
    // to change.
    if (pressed == anchor_ && selection_.size() == 1)
        return;
    // Without an anchor (toggle mode) the range starts where the user pressed.
    const ModelIndex start = anchor_.isValid() ? anchor_ : focus_;
    if (!start.isValid())
        return;
    ModelSelection result;
    switch (selectionMode()) {
    case kSelectSingle:
        result.select(pressed);
        break;
    case kSelectToggle:
    case kSelectSingleRange:
        result.selectRange(start, pressed, m);
        break;
    case kSelectExtended:
    case kSelectMultiple:
        // The selection as it was at the first move. Each later move starts from this copy, so
        // cells the pointer has left return to their earlier state.
        if (dragStartSelection_.isEmpty())
            dragStartSelection_ = selection_;
        result = dragStartSelection_;
        // The starting cell sets the direction: if the press selected it the drag selects, and if
        // a Ctrl press toggled it off the drag deselects.
        if (selection_.contains(start))
            result.selectRange(start, pressed, m);
        else
            result.deselectRange(start, pressed, m);
        break;
    default:
        break;
    }
    select(std::move(result));
}

void AbstractModelGrid::beginDrag(GridCellEvent& event)
{
    // Done before the signal, so that the press no longer counts as a possible click while
    // receivers handle the drag.
    forgetClickCandidate();
    dragRequested_.emit(event);
}

void AbstractModelGrid::disarmDrag()
{
    dragStarted_ = false;
    if (!dragArmed_)
        return;
    dragArmed_ = false;
    if (!dragSource_.isValid())
        return;
    // A press on a selection that never became a drag picks just that cell.
    const ModelIndex source = std::exchange(dragSource_, ModelIndex::invalid());
    select(ModelSelection(source));
}

void AbstractModelGrid::onMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_LEFT_UP) {
        const GuardedPtr<AbstractModelGrid> alive(this);
        // Settles a press that was waiting for a drag before the base class handles the release,
        // so what follows sees the final selection.
        disarmDrag();
        if (!alive)
            return;
    }
    AbstractGrid::onMouse(event);
}

// With the capture lost the button release may never arrive, so the armed drag is ended here as
// well.
void AbstractModelGrid::onCaptureLost(wxMouseCaptureLostEvent& event)
{
    const GuardedPtr<AbstractModelGrid> alive(this);
    disarmDrag();
    if (alive)
        AbstractGrid::onCaptureLost(event);
}

void AbstractModelGrid::onCellClicked(GridCellEvent& event)
{
    const GuardedPtr<AbstractModelGrid> alive(this);
    if (Model* m = model_.get()) {
        const ModelIndex cell = m->index(event.row, event.column, modelRoot());
        const ModelFlags flags = m->flags(cell);
        if (flags.testFlag(ModelFlag::Checkable) && !flags.testFlag(ModelFlag::CheckLocked)) {
            GridCellRenderInfo info(viewport(), nullptr);
            info.grid = this;
            info.row = event.row;
            info.column = event.column;
            const wxRect box = cellRenderer().checkBoxRect(cellRectangle(event.row, event.column), info);
            // A click toggles only inside the box itself; elsewhere in the cell it remains an
            // ordinary click.
            if (box.Contains(event.x, event.y))
                toggleCheck(cell);
            if (!alive)
                return;
        }
    }
    AbstractGrid::onCellClicked(event);
}

void AbstractModelGrid::onCellDoubleClicked(GridCellEvent& event)
{
    const GuardedPtr<AbstractModelGrid> alive(this);
    if (Model* m = model_.get()) {
        const ModelIndex cell = m->index(event.row, event.column, modelRoot());
        if (hasSlot(doubleClicked_))
            doubleClicked_.emit(cell);
        if (alive && hasSlot(activated_))
            activated_.emit(cell);
        if (alive && hasSlot(doubleClickedBase_))
            doubleClickedBase_.emit(mapFromView(cell));
        // A double click toggles anywhere in the cell, not just on the box. toggleCheck() ignores
        // cells that are not checkable or are locked.
        if (alive)
            toggleCheck(cell);
        if (!alive)
            return;
    }
    AbstractGrid::onCellDoubleClicked(event);
}

// The base class goes first, then both menu signals may fire with the same base index. It is
// copied beforehand, so a first receiver that changes the selection does not alter what the second
// one gets.
void AbstractModelGrid::onContextMenu(wxContextMenuEvent& event)
{
    const GuardedPtr<AbstractModelGrid> alive(this);
    AbstractGrid::onContextMenu(event);
    if (!alive)
        return;
    const ModelIndex first = secondarySelection_.first();
    if (hasSlot(contextMenu_)) {
        event.Skip(false);
        contextMenu_.emit(first);
        if (!alive)
            return;
    }
    if (hasSlot(contextMenuAt_)) {
        event.Skip(false);
        contextMenuAt_.emit(first, event.GetPosition());
    }
}

// Keys.

void AbstractModelGrid::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Notes that Return went down in this grid. onKeyUp() activates only then, so releasing a
    // Return that was pressed in another window does nothing.
    pendingReturn_ = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    if ((pendingReturn_ || key == WXK_SPACE) && !selection_.isEmpty()) {
        const GuardedPtr<AbstractModelGrid> alive(this);
        toggleCheck(selection_.first());
        if (!alive)
            return;
        event.Skip();
        AbstractGrid::onKeyDown(event);
        return;
    }
    int columnDelta = 0;
    int rowDelta = 0;
    switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        columnDelta = -1;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        columnDelta = 1;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        rowDelta = -1;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        rowDelta = 1;
        break;
    default:
        AbstractGrid::onKeyDown(event);
        return;
    }
    // With one column there is nowhere to move sideways, so the key goes to a hook together with
    // its direction.
    if (columnDelta != 0 && !selection_.isEmpty() && columnAxis().count() == 1) {
        onSideKeyInSingleColumn(selection_.first(), columnDelta > 0);
        return;
    }
    const GuardedPtr<AbstractModelGrid> alive(this);
    const int mode = selectionMode();
    // The comparison relies on the order of the mode constants; a mode placed outside this span
    // moves the cursor even with Shift held.
    if (event.ShiftDown() && mode >= kSelectToggle && mode <= kSelectMultiple)
        extendSelection(columnDelta, rowDelta);
    else
        moveCursor(columnDelta, rowDelta);
    if (alive && !HasFocus() && viewport() != nullptr)
        viewport()->SetFocus();
}

void AbstractModelGrid::onKeyUp(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        if (pendingReturn_ && hasSlot(activated_) && !selection_.isEmpty()) {
            // Reset before the signal, because a receiver may delete the grid and no member may be
            // touched after it.
            pendingReturn_ = false;
            activated_.emit(selection_.first());
            return;
        }
        pendingReturn_ = false;
    }
    AbstractGrid::onKeyUp(event);
}

void AbstractModelGrid::startEditing(int focus)
{
    if (selection_.isEmpty())
        return;
    const ModelIndex& first = selection_.first();
    // A selected row edits its cell in the column edited last, else its first.
    int column = first.signedColumn();
    // The remembered column is used only while it still exists; after the model has lost columns,
    // or before any was edited, column 0 is taken.
    if (isWholeRow(first))
        column = currentColumn() >= 0 && currentColumn() < columnAxis().count() ? currentColumn() : 0;
    editCell(first.row(), column, focus != 0);
}

// False means that there was no model or that it did not remove the rows.
bool AbstractModelGrid::deleteKey(wxKeyEvent&)
{
    Model* m = model_.get();
    return m != nullptr && m->removeRows(selection_);
}

// Applies to a single selected entry that can be both checked and edited.
bool AbstractModelGrid::tabMovesBetweenCells(const wxKeyEvent&) const
{
    const Model* m = model_.get();
    if (m == nullptr || selection_.size() != 1)
        return false;
    const ModelFlags flags = m->flags(selection_.first());
    return flags.testFlag(ModelFlag::Checkable) && flags.testFlag(ModelFlag::Editable);
}

// Drawing.

void AbstractModelGrid::cellColours(const GridCellRenderInfo& info, wxColour& background, wxColour& text) const
{
    AbstractGrid::cellColours(info, background, text);
    const Model* m = model_.get();
    // Selected cells keep the colours of the base class, so a model colour cannot hide the
    // selection.
    if (m == nullptr || info.selected())
        return;
    const ModelIndex cell(info.row, info.column);
    const bool grey = looksDisabled();
    wxColour colour = backgroundColour().colour();
    // A disabled grid shows the model's colour halfway to the disabled one, which keeps coloured
    // cells apart while they look greyed.
    if (modelColour(*m, cell, kBackgroundColourRole, colour))
        background = grey ? blendHalfway(colour, disabledBackgroundColour().colour()) : colour;
    colour = textColour().colour();
    if (modelColour(*m, cell, kTextColourRole, colour))
        text = grey ? blendHalfway(colour, disabledTextColour().colour()) : colour;
}

// The default leaves the cell as it is. afterPaint() asks for it in the first column or for a
// whole row, and takes just the left and top edges from the result.
void AbstractModelGrid::dropIndicatorRect(wxRect& out, const wxRect& cell, const ModelIndex&) const
{
    out = cell;
}

// A non-zero value puts the line at the top edge of the target, zero at the bottom edge.
void AbstractModelGrid::setDropInsertion(const ModelIndex& index, int above)
{
    dropInsertion_ = index;
    dropInsertAbove_ = above;
    refreshAll();
}

void AbstractModelGrid::setDropHighlight(const ModelIndex& index)
{
    dropHighlight_ = index;
    refreshAll();
}

void AbstractModelGrid::clearDropIndicators()
{
    dropInsertion_ = ModelIndex::invalid();
    dropHighlight_ = ModelIndex::invalid();
    refreshAll();
}

// Draws the drop mark over the finished cells: a line for an insertion, a frame for a highlight.
void AbstractModelGrid::afterPaint(wxDC& dc, const wxRect& rect)
{
    AbstractGrid::afterPaint(dc, rect);
    const ModelIndex& target = dropHighlight_.isValid() ? dropHighlight_ : dropInsertion_;
    if (!target.isValid())
        return;
    wxRect area = isWholeRow(target) ? rowRect(target.row()) : cellContentRect(target.row(), target.column());
    if (target.column() == 0 || target.column() == kAllColumns) {
        wxRect adjusted;
        dropIndicatorRect(adjusted, area, target);
        // Setting the left or top of a wxRect moves it without resizing, so the far edges are
        // saved and restored afterwards. A rectangle from 0 to 99 moved to left 20 would reach
        // 119; setting right to 99 makes it 80 wide.
        const int right = area.GetRight();
        const int bottom = area.GetBottom();
        area.SetLeft(adjusted.x);
        area.SetTop(adjusted.y);
        area.SetRight(right);
        area.SetBottom(bottom);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 3));
    if (dropInsertion_.isValid()) {
        const int y = dropInsertAbove_ != 0 ? area.GetTop() : area.GetBottom();
        dc.DrawLine(area.GetLeft(), y, area.GetRight() - 1, y);
    } else {
        dc.DrawRectangle(area.x, area.y, area.width, area.height + 1);
    }
}

// Editors.

wxWindow* AbstractModelGrid::createEditor(int row, int column)
{
    Model* m = model_.get();
    if (row == -1 || column == -1 || editorFactory_ == nullptr || m == nullptr)
        return nullptr;
    ModelIndex cell = m->index(row, column, modelRoot());
    if (!m->flags(cell).testFlag(ModelFlag::Editable))
        return nullptr;
    // Holds back painting of the viewport until the function returns, so the editor does not
    // flicker while it is built.
    const wxWindowUpdateLocker frozen(viewport());
    // Read through the view index, before cell may be replaced by its base index below.
    const Variant current = m->value(cell, kEditRole);
    Model* editModel = m;
    // The factory chooses whether its editors work on the bound model or on the base model; cell
    // and model are switched together, since an index fits only its own model.
    if (editorFactory_->editorOption()) {
        cell = m->mapToBase(cell);
        editModel = m->baseModel(modelRoot());
    }
    return editorFactory_->createEditor(viewport(), *editModel, cell, current, this);
}

void AbstractModelGrid::destroyEditor(wxWindow* editor, int row, int column)
{
    if (editorFactory_ == nullptr) {
        AbstractGrid::destroyEditor(editor, row, column);
        return;
    }
    Model* m = model_.get();
    // The factory needs a model to take the editor back, so an editor has to be closed before its
    // model goes. setModel() and detachModel() do this by clearing the selection first.
    if (m == nullptr)
        throw Exception(String(u"Model must not be destroyed before the editor"));
    ModelIndex cell = m->index(row, column, modelRoot());
    Model* editModel = m;
    // The same choice as in createEditor(), so that the factory is handed the kind of model and
    // index it built the editor with.
    if (editorFactory_->editorOption()) {
        cell = m->mapToBase(cell);
        editModel = m->baseModel(modelRoot());
    }
    editor->Hide();
    editorFactory_->destroyEditor(editor, *editModel, cell);
}

} // namespace zarn::gui::wx
