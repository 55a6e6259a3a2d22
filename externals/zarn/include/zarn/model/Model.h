#pragma once
// zarn::Model: the row/column data contract behind lists, trees and grids.
// Views ask the model for counts, indexes and texts and follow its changes
// through its signals. This is the part without a source model; proxies come
// later on top of the same operations.

#include <cstdint>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

namespace zarn {

// The role of a text or value query; the numbers are the contract between
// models and views. Only the roles the contract itself uses are named here.
enum ValueRole : int {
    kDisplayRole = 5,
    kToolTipRole = 6,
    kSortRole = 14,
};

// A set of model flag bits; 7 is the answer of a model without a source.
using ModelFlags = unsigned int;
inline constexpr ModelFlags kDefaultModelFlags = 7;

class Model : public RefCountedGuardedObject {
public:
    // Deeper selection emissions than this on one model are skipped.
    static constexpr uint64_t kMaxNotifyDepth = 100;

    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    ~Model() override = 0;

    virtual String text(const ModelIndex& index, int role) const;
    virtual int rowCount(const ModelIndex& parent) const;
    virtual int columnCount(const ModelIndex& parent) const;
    virtual ModelFlags flags(const ModelIndex& index) const;
    virtual bool hasChildren(const ModelIndex& index) const;
    // An index of (row, column) with no node; tree models attach their node.
    virtual ModelIndex index(int row, int column, const ModelIndex& parent) const;
    virtual ModelIndex parent(const ModelIndex& index) const;
    // Asks every view to clear its selection.
    virtual void notifySelectionReset();
    // Asks every view to show the selection.
    virtual void notifySelection(const ModelSelection& selection);
    // 0 <= row < rowCount and 0 <= column < columnCount under the index's parent.
    virtual bool isValidIndex(const ModelIndex& index) const;
    // The cell's value for a role; the empty Variant here.
    virtual Variant value(const ModelIndex& index, int role) const;
    // Forwards to the source model with the index mapped to it; false without one.
    virtual bool setValue(const ModelIndex& index, int role, const Variant& value);
    // The model a proxy stands on; none here.
    virtual Model* sourceModel() const;
    // Index mapping between this model and its source; identity here.
    virtual ModelIndex mapToSource(const ModelIndex& index) const;
    virtual ModelIndex mapFromSource(const ModelIndex& sourceIndex) const;
    // A whole selection mapped index by index; indexes that map to no index
    // are left out.
    virtual ModelSelection mapSelectionToSource(const ModelSelection& selection) const;
    virtual ModelSelection mapSelectionFromSource(const ModelSelection& sourceSelection) const;

    int rowCount() const { return rowCount(ModelIndex::invalid()); }
    // Tells the views that these cells changed; an empty selection means all.
    void notifyDataChanged(const ModelSelection& selection) { notifySelection(selection); }
    void notifyDataChanged(const ModelIndex& index) { notifySelection(ModelSelection(index)); }
    // reset, then the selection reset.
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

private:
    void emitSelection(const ModelSelection& selection);

    uint64_t notifyDepth_ = 0;
};

} // namespace zarn
