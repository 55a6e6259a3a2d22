#pragma once
// zarn::Model: the row/column data contract behind lists, trees, grids and
// pickers. Views ask the model for counts, indexes, texts and values, edit
// through it and follow its changes through its signals.
//
// Proxies are part of the contract: every query of the base class first asks
// sourceModel; when there is a source, the query goes to it with the index
// mapped by mapToSource, otherwise a fixed default answers. A concrete model
// overrides what it knows; a proxy overrides sourceModel and the two mappings
// and inherits the forwarding of everything else.

#include <cstdint>

#include "zarn/base/Flags.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/value/Variant.h"

namespace zarn {

// The role of a text or value query; the numbers are the contract between
// models and views.
enum ValueRole : int {
    kDisplayRole = 5,
    kToolTipRole = 6,
    kDescriptionRole = 8,
    kCheckStateRole = 9,
    kIconRole = 10,
    // The icon of an open node.
    kOpenIconRole = 11,
    kAlignmentRole = 12,
    kEditRole = 13,
    kSortRole = 14,
    kTextColourRole = 15,
    kBackgroundColourRole = 16,
    kKeyRole = 17,
};

// Bits of a cell's flags.
enum class ModelFlag : unsigned {
    // Set on every existing cell.
    Enabled = 0x01,
    // The grid may open the column's editor.
    Editable = 0x02,
    Selectable = 0x04,
    // A tree view draws the item's children at the item's own depth.
    FlatChildren = 0x10,
    // The cell shows a check box whose state is role 9.
    Checkable = 0x20,
    // Drawn in the model's own colour: the cell does not apply to its row.
    Coloured = 0x40,
    // With Checkable: the check box cannot be toggled.
    CheckLocked = 0x80,
};

using ModelFlags = Flags<ModelFlag, unsigned>;

constexpr ModelFlags operator|(ModelFlag a, ModelFlag b) noexcept
{
    return ModelFlags(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The answer of a model without a source: the three lowest bits.
inline constexpr ModelFlags kDefaultModelFlags = ModelFlag::Enabled | ModelFlag::Editable | ModelFlag::Selectable;

class Model : public RefCountedGuardedObject {
public:
    // Nested selection emissions deeper than this on one model are skipped.
    static constexpr uint64_t kMaxNotifyDepth = 100;

    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    ~Model() override = 0;

    // --- cells ---
    virtual String text(const ModelIndex& index, int role) const;
    virtual Variant value(const ModelIndex& index, int role) const;
    virtual bool setValue(const ModelIndex& index, int role, const Variant& value);
    // Header data of the index's column; a source is asked with the column
    // mapped and the caller's row kept. Role 5 defaults to columnHeaderText.
    virtual Variant columnHeaderValue(const ModelIndex& index, int role) const;
    virtual bool setColumnHeaderValue(const ModelIndex& index, int role, const Variant& value);
    // Header data of the index's row; a source is asked with the row mapped and
    // the caller's column kept. Role 5 defaults to rowHeaderText.
    virtual Variant rowHeaderValue(const ModelIndex& index, int role) const;
    virtual bool setRowHeaderValue(const ModelIndex& index, int role, const Variant& value);
    virtual void setText(const ModelIndex& index, int role, const String& text);
    // The row's cells may show something new: a model that holds the row tells
    // its views (the selection reset); a proxy passes the call to its source.
    virtual void refreshRow(const ModelIndex& index);
    // The first top-level row whose text for the role matches in column 0; the
    // invalid index when none does.
    virtual ModelIndex findRow(const String& text, int role, bool caseSensitive) const;

    // --- shape ---
    virtual int rowCount(const ModelIndex& parent) const;
    virtual String rowHeaderText(int row, const ModelIndex& parent) const;
    virtual int columnCount(const ModelIndex& parent) const;
    virtual String columnHeaderText(int column, const ModelIndex& parent) const;
    virtual ModelFlags flags(const ModelIndex& index) const;
    // The value of the row's item in the index's column, asked with an index
    // that carries the column alone.
    virtual Variant columnValue(const ModelIndex& index, int role) const;
    // A column's extra datum for a role; true when one was given.
    virtual bool roleData(const ModelIndex& index, int role, Variant* out) const;
    virtual bool hasChildren(const ModelIndex& index) const;
    // Whether a view should offer to open the index before it has children.
    virtual bool canHaveChildren(const ModelIndex& index) const;
    // How many columns (rows) the cell covers; 0 marks a covered cell.
    virtual int columnSpan(const ModelIndex& index) const;
    virtual int rowSpan(const ModelIndex& index) const;
    // An index of (row, column) with no node; never forwarded. Tree models
    // attach their node.
    virtual ModelIndex index(int row, int column, const ModelIndex& parent) const;
    virtual ModelIndex parent(const ModelIndex& index) const;

    // --- notifications ---
    // Asks every view to clear its selection.
    virtual void notifySelectionReset();
    // Asks every view to show the selection.
    virtual void notifySelection(const ModelSelection& selection);

    // --- edits ---
    // No model inserts single rows; the views add rows through setValue.
    virtual bool insertRow(int row, const ModelIndex& parent);
    virtual bool removeRow(int row, const ModelIndex& parent);
    virtual bool isExpanded(const ModelIndex& index) const;
    virtual void setExpanded(const ModelIndex& index, bool expanded);
    // A view reports its current selection.
    virtual void viewSelectionChanged(const ModelSelection& selection);
    virtual bool removeRows(const ModelSelection& selection);
    virtual bool moveRows(const ModelSelection& selection, int offset);
    // Adds a row for the selection (a list editor's Add): passed down the
    // proxy chain; a model that cannot add rows does nothing.
    virtual void addRow(const ModelSelection& selection);
    // Inserts the items of a selection at a target (drag and drop), filling
    // result with the inserted items.
    virtual bool insertSelection(int mode, const ModelIndex& target, const ModelSelection& selection,
                                 ModelSelection* result);
    // Negative, zero or positive: the order of two rows for sorting.
    virtual int compare(const ModelIndex& a, const ModelIndex& b) const;
    // Whether compare is Model's own: two rows ordered by their sort values,
    // asked of the source where there is one. A sort may then read each
    // row's sort value once rather than once per comparison. A model that
    // overrides compare answers false.
    virtual bool comparesSortValues() const { return true; }
    // 0 <= row < rowCount and 0 <= column < columnCount under the index's parent.
    virtual bool isValidIndex(const ModelIndex& index) const;
    virtual bool isOpen(const ModelIndex& index) const;

    // --- the proxy chain ---
    // The model at the bottom of the chain.
    virtual Model* baseModel(const ModelIndex& index) const;
    // The model this one passes queries for the index to; none here.
    virtual Model* sourceModel(const ModelIndex& index) const;
    virtual ModelIndex mapToSource(const ModelIndex& index) const;
    virtual ModelIndex mapFromSource(const ModelIndex& sourceIndex) const;
    virtual ModelIndex mapToBase(const ModelIndex& index) const;
    virtual ModelIndex mapFromBase(const ModelIndex& baseIndex) const;
    // Index by index; unmapped indexes are dropped; no current or anchor.
    virtual ModelSelection mapSelectionFromBase(const ModelSelection& selection) const;
    virtual ModelSelection mapSelectionToBase(const ModelSelection& selection) const;
    // Index by index; unmapped indexes are dropped; current and anchor mapped too.
    virtual ModelSelection mapSelectionFromSource(const ModelSelection& sourceSelection) const;
    virtual ModelSelection mapSelectionToSource(const ModelSelection& selection) const;
    // Down the chain to a given model; the invalid index when it is not below.
    virtual ModelIndex mapTo(const ModelIndex& index, const Model* target) const;
    // Up from a model further down the chain.
    virtual ModelIndex mapFrom(const Model* model, const ModelIndex& index) const;
    virtual ModelSelection mapSelectionTo(const ModelSelection& selection, const Model* target) const;
    virtual ModelSelection mapSelectionFrom(const Model* model, const ModelSelection& selection) const;
    virtual void notifySourceChanged(Model* source);

    // Moves the index by the deltas under its parent; a whole-column row (-1)
    // and a negative column stay. False, and the index unchanged, when the
    // target lies outside the parent's rows or columns; false with the index
    // invalid when the model has no index there.
    bool offsetIndex(ModelIndex& index, int columnDelta, int rowDelta) const;

    int rowCount() const { return rowCount(ModelIndex::invalid()); }
    // The base index of (row, column) under the root.
    ModelIndex baseIndex(int row, int column) const;
    // Before a change that no row or column signal describes.
    void notifyAboutToReset();
    // After it: reset, then the selection reset.
    void notifyReset();
    void notifyRowsInserted(const ModelIndex& parent, int first, int last);
    void notifyRowsRemoved(const ModelIndex& parent, int first, int last);
    void notifyColumnsInserted(const ModelIndex& parent, int first, int last);
    void notifyColumnsRemoved(const ModelIndex& parent, int first, int last);

    uint64_t notifyDepth() const noexcept { return notifyDepth_; }

    // The model's signals, each emitted after the change it reports.
    Signal<const ModelSelection&, const Model*> selectionChanged;
    Signal<const ModelIndex&, int, int> rowsInserted;
    Signal<const ModelIndex&, int, int> rowsRemoved;
    Signal<const ModelIndex&, int, int> columnsInserted;
    Signal<const ModelIndex&, int, int> columnsRemoved;
    Signal<> aboutToReset;
    Signal<> reset;
    Signal<Model*, Model*> sourceChanged;

protected:
    // The source's index mapped back to this model; the root stays the root.
    ModelIndex mapParentFromSource(const ModelIndex& sourceIndex) const;

private:
    void emitSelection(const ModelSelection& selection);

    uint64_t notifyDepth_ = 0;
};

} // namespace zarn
