/*
 * Keeps the list of selected gauges of one page, tells listeners when it changes, and moves or
 * resizes the selected gauges together. selected_ and modelSelection_ describe the same gauges in
 * the same order. Select and clear operations run through changeFrame, which rolls back on an
 * exception, records the selection's text before and after as an undo command, and lets the signal
 * out when the outermost notify scope ends. Undo and redo hand such a text to restoreText, which
 * applies it at that same point. A drag runs inside a DragStep, which collects the gauges first
 * and ends in commit or cancel.
 */
#include <screens/selection/GaugeSelection.h>

#include "GaugeSelectionNotifyScope.h"

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/command/UndoHandler.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// The one open selection undo scope of the process (GUI thread only).
struct GaugeSelectionUndoState {
    bool open = false;
    // Turns null when the selection is destroyed. That is how an open scope is recognised as dead.
    zarn::GuardedPtr<GaugeSelection> selection;
    std::string before;
};

GaugeSelectionUndoState& gaugeSelectionUndoState()
{
    static GaugeSelectionUndoState state;
    return state;
}

// Closes a document update on every exit.
class GaugeSelectionDocumentUpdate {
public:
    // A null document is allowed and makes the whole guard do nothing, which cancelMove uses when
    // the page has gone.
    explicit GaugeSelectionDocumentUpdate(Setup* document) : document_(document)
    {
        if (document_)
            document_->beginInsert();
    }
    GaugeSelectionDocumentUpdate(const GaugeSelectionDocumentUpdate&) = delete;
    GaugeSelectionDocumentUpdate& operator=(const GaugeSelectionDocumentUpdate&) = delete;
    ~GaugeSelectionDocumentUpdate() noexcept
    {
        if (!document_)
            return;
        // A destructor that lets an exception out ends the program, so the error is logged here.
        try {
            document_->endInsert();
        } catch (const std::exception& e) {
            zarn::logging::error("GaugeSelection: ", e.what());
        }
    }

private:
    Setup* document_;
};

// How far the gauge lets the offset take it before it leaves the page.
GaugePoint gaugeSelectionLimitOffset(const Gauge& gauge, const GaugePoint& offset)
{
    // The position to constrain is that of the anchor, not of the left edge, hence the
    // subtraction. The result is an offset again: from x = 10 with an offset of -30, if the gauge
    // may go no further than 0, it is -10.
    const GaugeRect r = gauge.rect();
    const GaugePoint from{r.x - gauge.currentAnchorOffset(), r.y};
    const GaugePoint allowed = gauge.constrainPosition({from.x + offset.x, from.y + offset.y}, gauge.size());
    return {allowed.x - from.x, allowed.y - from.y};
}

} // namespace

// --- the undo scope ---

void GaugeSelectionUndo::begin(GaugeSelection* selection)
{
    GaugeSelectionUndoState& state = gaugeSelectionUndoState();
    // A scope whose selection died records nothing: a new one may replace it.
    if (state.open && state.selection)
        throw zarn::InternalException(zarn::String(u"Selection undo scope already active"));
    if (!selection)
        throw zarn::InternalException(zarn::String(u"Invalid selection object passed to GaugeSelectionUndo::begin"));
    // Taken before the shared state is touched, so that an exception here leaves no scope half
    // open.
    std::string before = selection->selectionText();
    state.selection = selection;
    state.before = std::move(before);
    state.open = true;
}

void GaugeSelectionUndo::end(zarn::UndoHandler* handler)
{
    GaugeSelectionUndoState& state = gaugeSelectionUndoState();
    if (!state.open)
        throw zarn::InternalException(zarn::String(u"GaugeSelectionUndo::end: invalid selection object"));
    GaugeSelection* selection = state.selection.get();
    if (!selection) {
        // The page went while the scope was open: nothing left to record.
        close();
        return;
    }
    // Throws with the scope still open. Both callers in this code test the handler first and call
    // close() when there is none.
    if (!handler)
        throw zarn::InternalException(zarn::String(u"Invalid handler object passed to GaugeSelectionUndo::end"));
    // Moved out first because close() clears it. The scope is closed before the new text is made,
    // so an exception from there on cannot leave it open.
    std::string before = std::move(state.before);
    close();
    std::string after = selection->selectionText();
    // A scope in which a gauge was selected and deselected again adds no undo step.
    if (after == before)
        return;
    std::unique_ptr<zarn::Command> command =
        std::make_unique<GaugeSelectionUndoCommand>(selection, std::move(before), std::move(after));
    handler->addUndoCommand(std::move(command));
}

void GaugeSelectionUndo::close() noexcept
{
    GaugeSelectionUndoState& state = gaugeSelectionUndoState();
    state.open = false;
    state.selection = nullptr;
    state.before.clear();
}

// A scope whose selection has died counts as not open, in line with begin(), which may replace it.
bool GaugeSelectionUndo::isOpen() noexcept
{
    const GaugeSelectionUndoState& state = gaugeSelectionUndoState();
    return state.open && state.selection;
}

GaugeSelection* GaugeSelectionUndo::selection() noexcept
{
    return gaugeSelectionUndoState().selection.get();
}

// Refers to the shared state itself, so the text changes with the next begin, end or close.
const std::string& GaugeSelectionUndo::before() noexcept
{
    return gaugeSelectionUndoState().before;
}

// --- a held scope ---

GaugeSelectionUndoScope::GaugeSelectionUndoScope(GaugeSelection& selection) : selection_(&selection)
{
    // Inside an open scope this one begins nothing and its end() does nothing. The outermost scope
    // alone records.
    if (!GaugeSelectionUndo::isOpen()) {
        GaugeSelectionUndo::begin(&selection);
        began_ = true;
    }
}

GaugeSelectionUndoScope::~GaugeSelectionUndoScope()
{
    // Reached with began_ still set when end() was not called, for example during an exception:
    // the scope is dropped without a record.
    if (began_ && holdsOpenScope())
        GaugeSelectionUndo::close();
}

bool GaugeSelectionUndoScope::holdsOpenScope() const
{
    // Both are null when the selection died: the dead scope left is ours.
    return GaugeSelectionUndo::selection() == selection_.get();
}

void GaugeSelectionUndoScope::end()
{
    // Clearing began_ first makes a second end() do nothing and keeps the destructor from closing
    // a scope begun later.
    if (!std::exchange(began_, false) || !holdsOpenScope())
        return;
    GaugeSelection* selection = selection_.get();
    GaugeModel* model = selection ? selection->model() : nullptr;
    zarn::UndoHandler* handler = model ? model->setup().undoHandler() : nullptr;
    if (handler)
        GaugeSelectionUndo::end(handler);
    else
        GaugeSelectionUndo::close();
}

// --- the command ---

GaugeSelectionUndoCommand::GaugeSelectionUndoCommand(GaugeSelection* selection, std::string before,
                                                     std::string after)
    : selection_(selection), before_(std::move(before)), after_(std::move(after))
{
}

GaugeSelectionUndoCommand::~GaugeSelectionUndoCommand() = default;

void GaugeSelectionUndoCommand::redo()
{
    GaugeSelection* selection = selection_.get();
    if (!selection)
        throw zarn::Exception(zarn::String(u"Invalid selection object"));
    // Inside a document update the text just waits and is applied when the update ends, after the
    // undo machinery has put the gauges back.
    selection->restoreText(after_);
}

void GaugeSelectionUndoCommand::undo()
{
    GaugeSelection* selection = selection_.get();
    if (!selection)
        throw zarn::Exception(zarn::String(u"Invalid selection object"));
    selection->restoreText(before_);
}

// Joins two steps into one by taking over the earlier starting text: A to B followed by B to C
// becomes A to C.
bool GaugeSelectionUndoCommand::mergeWith(zarn::Command* earlier)
{
    auto* other = dynamic_cast<GaugeSelectionUndoCommand*>(earlier);
    if (!other)
        return false;
    before_ = other->before_;
    return true;
}

zarn::String GaugeSelectionUndoCommand::text() const
{
    return zarn::String(u"Selection change");
}

// --- notify scopes ---

GaugeSelection::GaugeSelection() = default;

GaugeSelection::~GaugeSelection()
{
    detachModel();
}

void GaugeSelection::beginNotifyScope()
{
    ++notifyDepth_;
}

// Leaves one level. At the outermost one a waiting restore is applied first and the signal is sent
// after it, so listeners see the final selection.
void GaugeSelection::endNotifyScope()
{
    if (notifyDepth_ == 0)
        throw std::runtime_error("Unexpected: GaugeSelection::endNotifyScope() unbalanced");
    if (--notifyDepth_ > 0)
        return;
    if (!pendingRestore_.empty()) {
        // Emptied before the rebuild, so the restore is applied once even if parsing fails. After
        // a failed parse the current selection stays.
        const std::string text = std::exchange(pendingRestore_, std::string());
        zarn::ModelSelection restored;
        bool parsed = false;
        try {
            parsed = restored.fromText(text, model()).success;
        } catch (const std::exception& e) {
            zarn::logging::error("GaugeSelection: ", e.what());
        }
        if (parsed)
            changePending_ = rebuild(restored);
    }
    if (changePending_)
        markChanged();
}

// Sends the signal at once outside a notify scope and otherwise just notes it, so three changes
// within one scope give one signal.
void GaugeSelection::markChanged()
{
    if (notifyDepth_ == 0) {
        changePending_ = false;
        selectionChanged.emit(modelSelection_);
    } else {
        changePending_ = true;
    }
}

void GaugeSelection::updateBegun()
{
    // A document update holds a notify scope open for its whole length. These scopes are counted
    // separately so that detachModel can take back exactly their share.
    ++documentScopes_;
    beginNotifyScope();
}

void GaugeSelection::updateEnded()
{
    // Joined in the middle of an update: its end is not ours to close.
    if (documentScopes_ == 0)
        return;
    --documentScopes_;
    // A listener's exception is logged here so that it does not escape into the document's own
    // update.
    try {
        endNotifyScope();
    } catch (const std::exception& e) {
        zarn::logging::error("GaugeSelection: ", e.what());
    }
}

// Keeps the text until the outermost notify scope ends, since gauges named in it may not exist
// again before then. A second call before that replaces the first text.
void GaugeSelection::restoreText(const std::string& text)
{
    pendingRestore_ = text;
    // Outside a document update nothing else would apply it.
    if (notifyDepth_ == 0) {
        // An empty scope of its own sends the text through the same path in endNotifyScope.
        beginNotifyScope();
        endNotifyScope();
    }
}

// --- attachment ---

GaugeModel* GaugeSelection::model() const
{
    return model_.get();
}

Setup* GaugeSelection::document() const
{
    GaugeModel* m = model();
    return m ? &m->setup() : nullptr;
}

// Cuts the links to the current model. Notify levels that came from document updates are taken
// off, as their ends will not arrive: a depth of 3 with 2 from the document drops to 1.
void GaugeSelection::detachModel()
{
    GaugeModel* old = model();
    if (!old)
        return;
    old->gaugeRemoved.disconnectReceiver(this);
    old->setup().removeUpdateListener(this);
    // An update we joined will not end for us any more.
    notifyDepth_ -= std::min(notifyDepth_, documentScopes_);
    documentScopes_ = 0;
}

// Moves the selection to another page, or to none. The old selection is cleared and announced
// while model_ still names the old page, and the new links are made last.
void GaugeSelection::setModel(GaugeModel* model)
{
    detachModel();
    // Not recorded: a selection of a page that goes cannot be undone into.
    if (clearAll())
        markChanged();
    model_ = model;
    if (!model)
        return;
    model->gaugeRemoved.connect(this, [this](Gauge* gauge) { onGaugeRemoved(gauge); });
    model->setup().addUpdateListener(this);
}

void GaugeSelection::onGaugeRemoved(Gauge* gauge)
{
    if (!contains(gauge))
        return;
    // While undo runs or a restore waits, the frame refuses; the gauge must go anyway.
    if (!pendingRestore_.empty() || undoExecuting()) {
        // Goes past changeFrame, so nothing is recorded, but listeners still hear of the loss.
        if (removeOne(gauge))
            markChanged();
        return;
    }
    deselect(gauge);
}

// --- the frame of every change ---

bool GaugeSelection::undoExecuting() const
{
    Setup* doc = document();
    zarn::UndoHandler* handler = doc ? doc->undoHandler() : nullptr;
    return handler && handler->isExecuting();
}

bool GaugeSelection::recordingAllowed() const
{
    // Three cases prevent a record: an outer scope, such as that of a drag, already covers the
    // change; a restore is waiting; or undo itself is running.
    return !GaugeSelectionUndo::isOpen() && pendingRestore_.empty() && !undoExecuting();
}

// Wraps one change of the selection. The callable returns whether it changed something, and that
// is passed on as the result. Within the frame the order is: change, mark, record for undo, then
// leave the notify scope.
template <class Change>
bool GaugeSelection::changeFrame(Change&& change, bool checkPending)
{
    // Refused, because the waiting restore would replace the result anyway. selectInRect passes
    // false to go ahead regardless.
    if (checkPending && (!pendingRestore_.empty() || undoExecuting()))
        return false;
    // Held across the whole change, so that the signal cannot go out between two steps of it.
    NotifyScope scope(*this);
    // Decided once, because begin() opens a scope and a second question would then be answered no.
    const bool record = recordingAllowed();
    if (record)
        GaugeSelectionUndo::begin(this);
    // A change that fails half way is taken back whole and records nothing.
    GaugeList selectedBefore = selected_;
    // The copies cover the members that addOne, removeOne, clearAll and rebuild may alter. A new
    // member altered by them needs a copy here and a restore below.
    zarn::ModelSelection modelSelectionBefore = modelSelection_;
    const GaugeRect boundsBefore = bounds_;
    std::vector<DragItem> dragItemsBefore = dragItems_;
    const GaugeRect dragBoundsBefore = dragBounds_;
    const bool pendingBefore = changePending_;
    bool changed = false;
    try {
        changed = change();
    } catch (...) {
        selected_ = std::move(selectedBefore);
        modelSelection_ = std::move(modelSelectionBefore);
        bounds_ = boundsBefore;
        dragItems_ = std::move(dragItemsBefore);
        dragBounds_ = dragBoundsBefore;
        changePending_ = pendingBefore;
        // Closed without a record, so the next change can open a scope of its own.
        if (record)
            GaugeSelectionUndo::close();
        throw;
    }
    if (changed)
        markChanged();
    if (record)
        endSelectionUndo();
    // With no outer scope open the signal goes out here, once the undo command has been handed
    // over.
    scope.close();
    return changed;
}

void GaugeSelection::endSelectionUndo()
{
    Setup* doc = document();
    zarn::UndoHandler* handler = doc ? doc->undoHandler() : nullptr;
    if (handler)
        GaugeSelectionUndo::end(handler);
    else
        GaugeSelectionUndo::close();
}

// --- internal changes ---

bool GaugeSelection::addOne(const std::shared_ptr<Gauge>& gauge)
{
    if (!gauge)
        throw zarn::Exception(zarn::String(u"GaugeSelection: no gauge to select"));
    // Without a page nothing can be selected, so what is left over is dropped, and the result
    // tells whether there was something.
    GaugeModel* m = model();
    if (!m)
        return clearAll();
    if (contains(gauge.get()))
        return false;
    // Only gauges of this page's tree can be selected.
    if (gauge->model() != m)
        return false;
    const zarn::ModelIndex index = m->indexOf(gauge.get());
    if (!index.isValid())
        return false;
    // Both lists grow together at the end, which lets removeOne find the partner entry by
    // position.
    selected_.push_back(gauge);
    modelSelection_.select(index);
    // Adding can just widen the frame. Removing may shrink it, so removeOne computes it again from
    // the remaining gauges.
    bounds_ = bounds_.united(gauge->rect());
    return true;
}

bool GaugeSelection::removeOne(const Gauge* gauge)
{
    const auto found =
        std::find_if(selected_.begin(), selected_.end(), [gauge](const auto& g) { return g.get() == gauge; });
    if (found == selected_.end())
        return false;
    // The two lists run in step, so the entry at the same place is the gauge's
    // even when the gauge has already left the tree.
    const std::size_t position = static_cast<std::size_t>(found - selected_.begin());
    if (position < modelSelection_.size()) {
        const zarn::ModelIndex index = modelSelection_.at(position);
        modelSelection_.remove(index);
    }
    selected_.erase(found);
    bounds_ = unionOfSelected();
    return true;
}

// Empties the selection along with the drag state, and tells whether a gauge or an index was held
// before.
bool GaugeSelection::clearAll()
{
    const bool had = !selected_.empty() || !modelSelection_.isEmpty();
    selected_.clear();
    modelSelection_.clear();
    bounds_ = {};
    dragItems_.clear();
    dragBounds_ = {};
    return had;
}

// Replaces the selection with the gauges found at the given indexes. Indexes at which the page has
// no gauge are skipped, so the result can be smaller than the one asked for.
bool GaugeSelection::rebuild(const zarn::ModelSelection& selection)
{
    GaugeModel* m = model();
    if (!m)
        return clearAll();
    // Equal indexes alone do not prove that nothing changed: after gauges were created anew the
    // same index may lead to another object. The early return therefore needs each index to
    // resolve to a gauge already held.
    if (selection == modelSelection_ && modelSelection_.size() == selected_.size()) {
        bool allLive = true;
        for (const zarn::ModelIndex& index : modelSelection_.indexes()) {
            Gauge* gauge = m->gaugeAt(index).get();
            if (!gauge || !contains(gauge)) {
                allLive = false;
                break;
            }
        }
        if (allLive)
            return false;
    }
    clearAll();
    for (const zarn::ModelIndex& index : selection.indexes())
        if (Gauge* gauge = m->gaugeAt(index).get())
            addOne(gauge->shared_from_this());
    return true;
}

GaugeRect GaugeSelection::unionOfSelected() const
{
    GaugeRect bounds;
    for (const std::shared_ptr<Gauge>& gauge : selected_)
        bounds = bounds.united(gauge->rect());
    return bounds;
}

// --- changing operations ---

bool GaugeSelection::select(const std::shared_ptr<Gauge>& gauge)
{
    return changeFrame([&] { return addOne(gauge); });
}

bool GaugeSelection::deselect(const std::shared_ptr<Gauge>& gauge)
{
    return deselect(gauge.get());
}

bool GaugeSelection::deselect(Gauge* gauge)
{
    return changeFrame([&] { return removeOne(gauge); });
}

bool GaugeSelection::setSelected(const std::shared_ptr<Gauge>& gauge, bool on)
{
    return on ? select(gauge) : deselect(gauge);
}

bool GaugeSelection::clear()
{
    return changeFrame([&] { return clearAll(); });
}

bool GaugeSelection::setModelSelection(const zarn::ModelSelection& selection)
{
    return changeFrame([&] { return rebuild(selection); });
}

bool GaugeSelection::selectAll()
{
    return changeFrame([&] {
        // True as soon as something was selected before, even if the same gauges are chosen again;
        // the undo scope then finds equal texts and records nothing.
        bool changed = clearAll();
        if (GaugeModel* m = model())
            for (const std::shared_ptr<Gauge>& gauge : m->gauges())
                changed = addOne(gauge) || changed;
        return changed;
    });
}

bool GaugeSelection::selectMembers(GaugeGroup& group)
{
    // Adds to the selection without clearing it. addOne stands on the left of the || so that it
    // runs for each member even after changed has become true.
    return changeFrame([&] {
        bool changed = false;
        const GaugeGroup::Members members = group.members();
        for (const std::shared_ptr<Gauge>& member : members)
            changed = addOne(member) || changed;
        return changed;
    });
}

bool GaugeSelection::selectList(const GaugeList& gauges)
{
    return changeFrame([&] {
        bool changed = false;
        for (const std::shared_ptr<Gauge>& gauge : gauges)
            changed = addOne(gauge) || changed;
        return changed;
    });
}

// Makes the selection match the rectangle among the direct children of parentIndex: those wholly
// inside are selected and the others deselected, while gauges under other parents stay as they
// are. With a rectangle from 0 to 100, a gauge from 90 to 110 is not taken.
bool GaugeSelection::selectInRect(const GaugeRect& rect, const zarn::ModelIndex& parentIndex)
{
    return changeFrame(
        [&] {
            GaugeModel* m = model();
            if (!m)
                return clearAll();
            bool changed = false;
            const int rows = m->rowCount(parentIndex);
            for (int row = 0; row < rows; ++row) {
                Gauge* gauge = m->gaugeAt(m->index(row, 0, parentIndex)).get();
                if (!gauge)
                    continue;
                if (rect.contains(gauge->rect()))
                    changed = addOne(gauge->shared_from_this()) || changed;
                else
                    changed = removeOne(gauge) || changed;
            }
            return changed;
        },
        false);
}

bool GaugeSelection::selectPrevious()
{
    return changeFrame([&] {
        GaugeModel* m = model();
        if (!m)
            return clearAll();
        // Steps from the first selected gauge. Without a selection or a previous sibling it goes
        // round to the last gauge of the page.
        Gauge* target = selected_.empty() ? nullptr : m->previousSibling(selected_.front().get()).get();
        if (!target && !m->gauges().empty())
            target = m->gauges().back().get();
        if (!target)
            return false;
        // Holds the gauge alive across clearAll, which gives up the selection's own share of it.
        const std::shared_ptr<Gauge> keep = target->shared_from_this();
        bool changed = clearAll();
        changed = addOne(keep) || changed;
        return changed;
    });
}

bool GaugeSelection::selectNext()
{
    return changeFrame([&] {
        GaugeModel* m = model();
        if (!m)
            return clearAll();
        // This direction starts from the first selected gauge too, not the last, and goes round to
        // the page's first gauge.
        Gauge* target = selected_.empty() ? nullptr : m->nextSibling(selected_.front().get()).get();
        if (!target && !m->gauges().empty())
            target = m->gauges().front().get();
        if (!target)
            return false;
        const std::shared_ptr<Gauge> keep = target->shared_from_this();
        bool changed = clearAll();
        changed = addOne(keep) || changed;
        return changed;
    });
}

// Drops gauges whose item is missing or no longer valid. It works outside changeFrame, so it opens
// no undo scope and is not refused while undo runs.
bool GaugeSelection::pruneInvalid()
{
    // Collected first, because removeOne erases from the very list the loop walks.
    GaugeList dead;
    for (const std::shared_ptr<Gauge>& gauge : selected_)
        if (!gauge->item() || !gauge->item()->isValid())
            dead.push_back(gauge);
    bool changed = false;
    for (const std::shared_ptr<Gauge>& gauge : dead)
        changed = removeOne(gauge.get()) || changed;
    if (changed)
        markChanged();
    return changed;
}

// --- queries ---

bool GaugeSelection::contains(const Gauge* gauge) const
{
    // Without a page the answer is no, even for a gauge still in the list.
    if (!gauge || !model())
        return false;
    return std::any_of(selected_.begin(), selected_.end(), [gauge](const auto& g) { return g.get() == gauge; });
}

std::shared_ptr<Gauge> GaugeSelection::first() const
{
    return selected_.empty() ? nullptr : selected_.front();
}

std::shared_ptr<Gauge> GaugeSelection::last() const
{
    return selected_.empty() ? nullptr : selected_.back();
}

bool GaugeSelection::anyGroup() const
{
    return std::any_of(selected_.begin(), selected_.end(), [](const auto& g) { return g->asGroup() != nullptr; });
}

bool GaugeSelection::anyResizable() const
{
    return std::any_of(selected_.begin(), selected_.end(), [](const auto& g) { return g->isResizable(); });
}

std::shared_ptr<Gauge> GaugeSelection::gaugeAtPoint(const GaugePoint& point) const
{
    for (const std::shared_ptr<Gauge>& gauge : selected_) {
        const GaugeRect r = gauge->rect();
        // Right and bottom are exclusive: a gauge at x = 10 with width 20 covers 10 to 29. Where
        // gauges overlap, the one selected first is returned.
        if (point.x >= r.x && point.x < r.right() && point.y >= r.y && point.y < r.bottom())
            return gauge;
    }
    return nullptr;
}

std::string GaugeSelection::selectionText() const
{
    return modelSelection_.toText(model());
}

void GaugeSelection::notifyChangedAll()
{
    // Works on a copy, since a listener may change the selection during the loop.
    const GaugeList gauges = selected_;
    for (const std::shared_ptr<Gauge>& gauge : gauges)
        gauge->notifyChanged();
}

// --- move and resize ---

int32_t GaugeSelection::snapDown(int32_t value, int32_t grid) noexcept
{
    if (grid <= 0)
        return value;
    // Floor division: a frame left of or above the page stays on the grid.
    const int64_t v = value;
    const int64_t g = grid;
    const int64_t q = v >= 0 ? v / g : -((-v + g - 1) / g);
    return static_cast<int32_t>(q * g);
}

// Snaps just the edges named in the mask and leaves the others in place. Right and bottom are
// handled as the last pixel inside. With a grid of 10, x = 3 and width 30, the right edge at 32
// snaps to 30 and ends at 29, so the width becomes 27 and a neighbour can start on the grid line
// at 30.
GaugeRect GaugeSelection::snapFrame(const GaugeRect& rect, uint32_t edges, const GaugeSnapSettings& snap)
{
    int32_t right = rect.x + rect.width - 1;
    int32_t bottom = rect.y + rect.height - 1;
    const bool on = snap.enabled && snap.size > 0;
    const int32_t sx = on ? snapDown(rect.x, snap.size) : rect.x;
    const int32_t sy = on ? snapDown(rect.y, snap.size) : rect.y;
    const int32_t sr = on ? snapDown(right, snap.size) : right;
    const int32_t sb = on ? snapDown(bottom, snap.size) : bottom;
    const int32_t left = (edges & GaugeEdges::kLeft) ? sx : rect.x;
    const int32_t top = (edges & GaugeEdges::kTop) ? sy : rect.y;
    if (edges & GaugeEdges::kRight)
        right = sr - 1;
    if (edges & GaugeEdges::kBottom)
        bottom = sb - 1;
    return {left, top, right - left + 1, bottom - top + 1};
}

// Carries a rectangle from one frame to another by its relative place. Edges become fractions of
// the old frame and are laid over the new size less one, because the last pixel lies at width - 1.
// A gauge filling a frame 20 wide fills one 40 wide: ceil(39) + 1 = 40. Position and size both
// round up.
GaugeRect GaugeSelection::mapRect(const GaugeRect& r, const GaugeRect& from, const GaugeRect& to)
{
    double pl = 0.0;
    double pt = 0.0;
    double pw = 0.0;
    double ph = 0.0;
    // An old frame without width or height leaves the fractions at 0, so the result is one pixel
    // at the new frame's corner instead of a division by zero.
    if (from.width != 0 && from.height != 0) {
        const double w0 = from.width;
        const double h0 = from.height;
        pl = (r.x - from.x) / w0;
        pt = (r.y - from.y) / h0;
        pw = (static_cast<double>(r.x) + r.width - from.x) / w0 - pl;
        ph = (static_cast<double>(r.y) + r.height - from.y) / h0 - pt;
    }
    const double sx = static_cast<double>(to.width) - 1.0;
    const double sy = static_cast<double>(to.height) - 1.0;
    const double gl = sx * pl + to.x;
    const double gt = sy * pt + to.y;
    const auto left = static_cast<int32_t>(std::ceil(gl));
    const auto top = static_cast<int32_t>(std::ceil(gt));
    const auto width = static_cast<int32_t>(std::ceil((pw + pl) * sx + to.x - gl)) + 1;
    const auto height = static_cast<int32_t>(std::ceil((ph + pt) * sy + to.y - gt)) + 1;
    return {left, top, width, height};
}

void GaugeSelection::collectDragItems(const std::shared_ptr<Gauge>& gauge)
{
    // A group is replaced by its members, down through nested groups, so that a member is not
    // handled twice. A group without children is taken as a gauge of its own.
    if (gauge->asGroup() && gauge->childCount() > 0) {
        for (int index = 0; index < gauge->childCount(); ++index)
            if (Gauge* member = gauge->child(index))
                collectDragItems(member->shared_from_this());
        return;
    }
    // The rectangle at this moment is the base from which resizeTo scales and to which cancelMove
    // returns.
    dragItems_.push_back({gauge, gauge->rect()});
}

// Must run before moveBy or resizeTo, which work on dragItems_ and would otherwise miss the
// current selection.
void GaugeSelection::beginMove()
{
    dragItems_.clear();
    for (const std::shared_ptr<Gauge>& gauge : selected_)
        collectDragItems(gauge);
    recomputeBounds();
}

// Moves the collected gauges by one common offset, and returns the offset really used after
// snapping and limits. The result is zero without a page or with the layout locked.
GaugePoint GaugeSelection::moveBy(const GaugePoint& offset)
{
    GaugeModel* m = model();
    if (!m || layoutLocked_)
        return {};
    GaugeSelectionDocumentUpdate update(&m->setup());
    GaugePoint d = offset;
    // The frame's corner is snapped, not each gauge, so the distances between gauges stay. With
    // the frame at 12, an offset of 9 and a grid of 10, 21 snaps to 20 and the offset becomes 8.
    // An axis without movement is left alone, so a sideways drag does not shift gauges vertically.
    if (snap_.enabled && snap_.size > 0) {
        if (d.x != 0)
            d.x = snapDown(dragBounds_.x + d.x, snap_.size) - dragBounds_.x;
        if (d.y != 0)
            d.y = snapDown(dragBounds_.y + d.y, snap_.size) - dragBounds_.y;
    }
    // One gauge at the page's edge holds the whole selection back.
    for (const DragItem& item : dragItems_)
        d = gaugeSelectionLimitOffset(*item.gauge, d);
    if (d == GaugePoint{})
        return d;
    // Just the drag frame moves along. bounds_ keeps the starting frame, which cancelMove needs.
    dragBounds_.x += d.x;
    dragBounds_.y += d.y;
    for (const DragItem& item : dragItems_)
        item.gauge->moveBy(d);
    return d;
}

void GaugeSelection::resizeTo(const GaugeRect& rect, uint32_t edges)
{
    GaugeModel* m = model();
    if (!m || layoutLocked_)
        return;
    GaugeSelectionDocumentUpdate update(&m->setup());
    const GaugeRect frame = snapFrame(rect, edges, snap_);
    // Scales from the starting rectangles and the starting frame each time, so rounding does not
    // add up over the many calls of one drag.
    for (const DragItem& item : dragItems_)
        item.gauge->setRect(mapRect(item.start, bounds_, frame));
    dragBounds_ = frame;
}

// Puts gauges that differ from their starting rectangle back and leaves the rest untouched. The
// drag frame returns to the starting frame.
void GaugeSelection::cancelMove()
{
    GaugeModel* m = model();
    GaugeSelectionDocumentUpdate update(m ? &m->setup() : nullptr);
    for (const DragItem& item : dragItems_)
        if (item.gauge->rect() != item.start)
            item.gauge->setRect(item.start);
    dragBounds_ = bounds_;
}

// Makes the present rectangles the new starting point, so a later cancelMove goes back to here.
void GaugeSelection::commitMove()
{
    for (DragItem& item : dragItems_)
        item.start = item.gauge->rect();
    recomputeBounds();
}

void GaugeSelection::recomputeBounds()
{
    bounds_ = unionOfSelected();
    dragBounds_ = bounds_;
}

// Leaves bounds_ alone, unlike recomputeBounds, so the base for resizing and cancelling survives.
void GaugeSelection::recomputeDragBounds()
{
    dragBounds_ = unionOfSelected();
}

// --- one undoable drag ---

struct GaugeSelection::DragStep::Impl {
    zarn::GuardedPtr<GaugeSelection> selection;
    // Declared before selectionUndo and therefore destroyed after it, which keeps the selection's
    // scope nested inside the setup's.
    std::optional<SetupUndoScope> scope;
    std::optional<GaugeSelectionUndoScope> selectionUndo;
    bool done = false;
};

// Opens the setup's undo scope, then the selection's, and then collects the gauges, so the whole
// drag falls within one step. Without a document there is no setup scope.
GaugeSelection::DragStep::DragStep(GaugeSelection& selection, const zarn::String& label)
    : impl_(std::make_unique<Impl>())
{
    impl_->selection = &selection;
    if (Setup* doc = selection.document())
        impl_->scope.emplace(*doc, label);
    // While this scope is open recordingAllowed answers no, so selection changes made during the
    // drag do not become steps of their own.
    impl_->selectionUndo.emplace(selection);
    selection.beginMove();
}

// A step left without commit is cancelled, for example when an exception ends the drag.
GaugeSelection::DragStep::~DragStep()
{
    if (impl_->done)
        return;
    try {
        cancel();
    } catch (const std::exception& e) {
        zarn::logging::error("GaugeSelection: ", e.what());
    }
}

void GaugeSelection::DragStep::commit()
{
    // Set before the work begins, so that commit, cancel and the destructor together act once,
    // even if one of them throws.
    if (std::exchange(impl_->done, true))
        return;
    GaugeSelection* selection = impl_->selection.get();
    if (selection)
        selection->commitMove();
    // The selection's command is handed over while the setup's scope is still open, so this must
    // stay ahead of the close below.
    impl_->selectionUndo->end();
    if (impl_->scope)
        impl_->scope->close();
}

void GaugeSelection::DragStep::cancel()
{
    if (std::exchange(impl_->done, true))
        return;
    // The gauges go back while the setup's scope is still open, so their return belongs to the
    // step being dropped.
    if (GaugeSelection* selection = impl_->selection.get())
        selection->cancelMove();
    // Destroying the scope without end() drops the selection's text unrecorded.
    impl_->selectionUndo.reset();
    // The step goes from the history as well, so a cancelled drag leaves none.
    if (impl_->scope)
        impl_->scope->closeWithCounter();
}
