#pragma once
// The selected gauges of one screen page. The canvas, the gauge tree and the
// edit commands all act on it; it keeps a model selection over the page's
// gauge model in step, tells its observers once per change (changes inside a
// notify scope or a document update merge into one signal) and records every
// change as an undoable "Selection change", so that undo puts the selection
// back together with the edits that went with it. It also carries the state
// of moving and resizing the selected gauges.

#include <screens/gauges/GaugeGeometry.h>

#include <setup/document/Setup.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/command/Command.h"
#include "zarn/model/ModelSelection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Gauge;
class GaugeCopyData;
class GaugeGroup;
class GaugeModel;
class GaugeSelection;

namespace zarn {
class UndoHandler;
}

// The editor's grid: moves and resizes snap to it while enabled.
struct GaugeSnapSettings {
    bool enabled = true;
    int32_t size = 5;

    friend bool operator==(const GaugeSnapSettings&, const GaugeSnapSettings&) = default;
};

// Edge bits of a resize: which edges of the frame are dragged.
namespace GaugeEdges {
inline constexpr uint32_t kTop = 0x1;
inline constexpr uint32_t kLeft = 0x10;
inline constexpr uint32_t kBottom = 0x100;
inline constexpr uint32_t kRight = 0x1000;
inline constexpr uint32_t kAll = kTop | kLeft | kBottom | kRight;
} // namespace GaugeEdges

// The one process-wide scope that turns the selection changes made while it
// is open into one undo command. The canvas may hold it open across a drag;
// the selection is watched, so a page that goes meanwhile leaves a dead
// scope that records nothing.
class GaugeSelectionUndo {
public:
    // zarn::InternalException "Selection undo scope already active" when one
    // is open; "Invalid selection object passed to GaugeSelectionUndo::begin"
    // for a null selection.
    static void begin(GaugeSelection* selection);
    // Records the change since begin into the handler (into its open macro
    // when one is open) unless the text is the same, then closes.
    // zarn::InternalException "GaugeSelectionUndo::end: invalid selection
    // object" when closed; "Invalid handler object passed to
    // GaugeSelectionUndo::end" for a null handler.
    static void end(zarn::UndoHandler* handler);
    // Closes without recording.
    static void close() noexcept;
    static bool isOpen() noexcept;
    // The selection of the open scope; null when closed or when it died.
    static GaugeSelection* selection() noexcept;
    static const std::string& before() noexcept;
};

// Undoes and redoes a selection change by its selection texts.
class GaugeSelectionUndoCommand : public zarn::Command {
public:
    GaugeSelectionUndoCommand(GaugeSelection* selection, std::string before, std::string after);
    ~GaugeSelectionUndoCommand() override;
    // zarn::Exception "Invalid selection object" when the selection died.
    void redo() override;
    void undo() override;
    // Takes over an earlier selection command's start state.
    bool mergeWith(zarn::Command* earlier) override;
    zarn::String text() const override;

    const std::string& before() const noexcept { return before_; }
    const std::string& after() const noexcept { return after_; }

private:
    zarn::GuardedPtr<GaugeSelection> selection_;
    std::string before_;
    std::string after_;
};

class GaugeSelection : public zarn::GuardedObject, public SetupUpdateListener {
public:
    using GaugeList = std::vector<std::shared_ptr<Gauge>>;

    // One gauge that moves and the rectangle it had when the move began.
    struct DragItem {
        std::shared_ptr<Gauge> gauge;
        GaugeRect start;
    };

    GaugeSelection();
    GaugeSelection(const GaugeSelection&) = delete;
    GaugeSelection& operator=(const GaugeSelection&) = delete;
    ~GaugeSelection() override;

    // --- attachment ---
    // Binds to a page's gauge model (null: none); clears first.
    void setModel(GaugeModel* model);
    // Null when unbound or when the model died.
    GaugeModel* model() const;

    // --- notification ---
    void beginNotifyScope();
    // std::runtime_error "Unexpected: GaugeSelection::endNotifyScope()
    // unbalanced" when none is open.
    void endNotifyScope();
    int notifyDepth() const noexcept { return notifyDepth_; }
    // After every change, once per outermost notify scope.
    zarn::Signal<const zarn::ModelSelection&> selectionChanged;

    // --- changes: each answers whether the selection changed ---
    // A null gauge is an error (zarn::Exception); the selection is then as before.
    bool select(const std::shared_ptr<Gauge>& gauge);
    bool deselect(const std::shared_ptr<Gauge>& gauge);
    bool deselect(Gauge* gauge);
    bool setSelected(const std::shared_ptr<Gauge>& gauge, bool on);
    bool clear();
    bool setModelSelection(const zarn::ModelSelection& selection);
    bool selectAll();
    bool selectMembers(GaugeGroup& group);
    bool selectList(const GaugeList& gauges);
    // The band: selects the rows under the parent whose rectangle lies
    // wholly inside the rectangle, deselects the others.
    bool selectInRect(const GaugeRect& rect, const zarn::ModelIndex& parentIndex);
    // The sibling before (after) the first selected gauge, wrapping round
    // the page's top level.
    bool selectPrevious();
    bool selectNext();
    // Drops gauges whose item is gone; not undoable.
    bool pruneInvalid();

    // --- queries ---
    bool contains(const Gauge* gauge) const;
    bool isSelected(const Gauge* gauge) const { return contains(gauge); }
    std::shared_ptr<Gauge> first() const;
    std::shared_ptr<Gauge> last() const;
    bool isEmpty() const noexcept { return selected_.empty(); }
    std::size_t size() const noexcept { return selected_.size(); }
    bool hasMultiple() const noexcept { return selected_.size() > 1; }
    bool anyGroup() const;
    bool anyResizable() const;
    std::shared_ptr<Gauge> gaugeAtPoint(const GaugePoint& point) const;
    const GaugeList& selected() const noexcept { return selected_; }
    const zarn::ModelSelection& modelSelection() const noexcept { return modelSelection_; }
    const GaugeRect& bounds() const noexcept { return bounds_; }
    std::string selectionText() const;
    void notifyChangedAll();

    // --- commands ---
    // Deletes the selected gauges as one step, "Delete Gauge" for one and
    // "Delete Gauges" for more; undo brings back the gauges and the selection.
    bool deleteSelected();
    // Depth order, one step each ("Raise Selection" ...); the moved gauges
    // stay selected.
    void raiseSelection();
    void lowerSelection();
    void raiseSelectionToTop();
    void lowerSelectionToBottom();
    bool canRaise() const;
    bool canLower() const;
    bool canRaiseToTop() const;
    bool canLowerToBottom() const;
    // The selected gauges into the data, under fresh group UUIDs.
    void copySelection(GaugeCopyData& data) const;
    // The selected gauges onto the clipboard; the selection stays.
    void copySelection() const;
    // Copies, then deletes; whether anything was deleted.
    bool cutSelection();
    // Pastes after the first selected gauge (at the page's top without one)
    // as one step "Paste Gauge(s)"; the pasted gauges become the selection,
    // moved aside when they would lie on the gauges they were copied from.
    void paste(GaugeCopyData& data);
    // The clipboard's gauges, as above; nothing without copied gauges there.
    void paste();
    bool canPaste() const;
    // "Group Gauges": the new group becomes the selection.
    bool groupSelection();
    // "Ungroup Gauges": the members and the kept plain gauges become the
    // selection; whether any group was ungrouped.
    bool ungroupSelection();

    // --- move and resize ---
    void beginMove();
    // Answers the offset applied after snapping and the page limits.
    GaugePoint moveBy(const GaugePoint& offset);
    void resizeTo(const GaugeRect& rect, uint32_t edges);
    void cancelMove();
    void commitMove();
    void recomputeBounds();
    void recomputeDragBounds();
    void setSnap(const GaugeSnapSettings& settings) noexcept { snap_ = settings; }
    const GaugeSnapSettings& snap() const noexcept { return snap_; }
    const GaugeRect& dragBounds() const noexcept { return dragBounds_; }
    const std::vector<DragItem>& dragItems() const noexcept { return dragItems_; }
    // A locked layout refuses every move and resize; the canvas sets it.
    void setLayoutLocked(bool locked) noexcept { layoutLocked_ = locked; }
    bool isLayoutLocked() const noexcept { return layoutLocked_; }

    // The frame a resize ends in, for a dragged rectangle.
    static GaugeRect snapFrame(const GaugeRect& rect, uint32_t edges, const GaugeSnapSettings& snap);
    // A start rectangle mapped proportionally from the start frame into a new one.
    static GaugeRect mapRect(const GaugeRect& rect, const GaugeRect& from, const GaugeRect& to);
    // Rounds down to a multiple of the grid size, below 0 as well.
    static int32_t snapDown(int32_t value, int32_t grid) noexcept;

    // SetupUpdateListener: a document update holds a notify scope open.
    void updateBegun() override;
    void updateEnded() override;

    // One undoable drag or resize of the selected gauges: the gauges' changes
    // and the selection change end up in one named step ("Move Gauges",
    // "Resize Gauges"). Cancelling puts the gauges back and leaves no step.
    class DragStep {
    public:
        DragStep(GaugeSelection& selection, const zarn::String& label);
        DragStep(const DragStep&) = delete;
        DragStep& operator=(const DragStep&) = delete;
        // Cancels when neither commit nor cancel was called.
        ~DragStep();
        void commit();
        void cancel();

    private:
        struct Impl;
        std::unique_ptr<Impl> impl_;
    };

private:
    friend class GaugeSelectionUndoCommand;
    class NotifyScope;
    template <class Change>
    bool changeFrame(Change&& change, bool checkPending = true);
    void markChanged();
    bool addOne(const std::shared_ptr<Gauge>& gauge);
    bool removeOne(const Gauge* gauge);
    bool clearAll();
    bool rebuild(const zarn::ModelSelection& selection);
    void restoreText(const std::string& text);
    void setPendingRestore(std::string text) { pendingRestore_ = std::move(text); }
    bool recordingAllowed() const;
    // Ends the open selection-undo scope into the document's undo handler,
    // or closes it unrecorded when the document has none.
    void endSelectionUndo();
    bool undoExecuting() const;
    Setup* document() const;
    GaugeRect unionOfSelected() const;
    void collectDragItems(const std::shared_ptr<Gauge>& gauge);
    void detachModel();
    void onGaugeRemoved(Gauge* gauge);
    using DepthMove = void (GaugeModel::*)(zarn::ModelSelection&, const zarn::ModelSelection&);
    void moveInDepth(const char16_t* label, DepthMove move);
    void movePastedAside();

    zarn::GuardedPtr<GaugeModel> model_;
    zarn::ModelSelection modelSelection_;
    GaugeRect bounds_;
    GaugeList selected_;
    std::vector<DragItem> dragItems_;
    GaugeRect dragBounds_;
    int notifyDepth_ = 0;
    bool changePending_ = false;
    std::string pendingRestore_;
    GaugeSnapSettings snap_;
    bool layoutLocked_ = false;
    // Document updates that opened a notify scope and have not ended yet.
    int documentScopes_ = 0;
};

// Holds the selection-undo scope open on a selection while it lives, when
// none is open yet, so that the changes made meanwhile (a click, a band
// dragged over the page) become one "Selection change". The selection is
// watched: a scope whose selection died records nothing, and a scope never
// ends one that another holder opened.
class GaugeSelectionUndoScope {
public:
    explicit GaugeSelectionUndoScope(GaugeSelection& selection);
    GaugeSelectionUndoScope(const GaugeSelectionUndoScope&) = delete;
    GaugeSelectionUndoScope& operator=(const GaugeSelectionUndoScope&) = delete;
    // Closes unrecorded when end() was not called.
    ~GaugeSelectionUndoScope();
    // Records the change into the undo handler of the selection's document
    // (closes unrecorded without one).
    void end();
    // This holder opened the scope and has not ended it.
    bool isOpen() const noexcept { return began_; }

private:
    // The open scope is still the one this holder began.
    bool holdsOpenScope() const;

    zarn::GuardedPtr<GaugeSelection> selection_;
    bool began_ = false;
};
