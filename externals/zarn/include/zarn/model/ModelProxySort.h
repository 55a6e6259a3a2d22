#pragma once
// zarn::ModelProxySort: shows the top-level rows of a flat source ordered by
// one column, ascending or descending, without touching the source. The sort
// is stable over the order it showed before, so rows that tie on the new
// column keep the order of the previous sort. Sorting is lazy: changes mark
// the order out of date and the next query rebuilds it once.
//
// With mode None the proxy shows the source as it is.

#include <memory>
#include <vector>

#include "zarn/model/ModelProxy.h"
#include "zarn/model/ModelRowMap.h"
#include "zarn/model/ModelSortPolicy.h"

namespace zarn {

class SettingsPropertyLambda;

class ModelProxySort : public ModelProxy {
public:
    ModelProxySort();
    // A second proxy over the same source with the same order and settings;
    // it is not connected to the source until its owner calls setSource.
    // Throws EBadGuardedPtr when the source has died.
    ModelProxySort(const ModelProxySort& other);
    ModelProxySort& operator=(const ModelProxySort&) = delete;
    ~ModelProxySort() override;

    // Each stores, marks the order out of date and resets the selection, so
    // that views repaint. setSort is the slot of a header's sort signal.
    void setSort(int column, ModelSortMode mode);
    void setSortMode(ModelSortMode mode);
    // Column 0; the mode stays.
    void resetSortColumn();
    // Orders the rows instead of the built-in sort; not owned; no re-sort by itself.
    void setSorter(ModelSortPolicy* sorter) noexcept { sorter_ = sorter; }
    ModelSortPolicy* sorter() const noexcept { return sorter_; }

    int sortColumn() const noexcept { return column_; }
    ModelSortMode sortMode() const noexcept { return mode_; }
    bool isSorting() const noexcept { return mode_ != ModelSortMode::None; }
    // The source rows in display order, brought up to date.
    const ModelRowMap& order() const;

    // The sort state as settings text: <sorting><col>..</col><mode>..</mode></sorting>;
    // empty when it cannot be written.
    String stateText() const;
    // Applies such a text; a different column or mode is stored, marks the
    // order out of date and resets the selection. A malformed text changes
    // nothing. Whether the state changed.
    bool applyStateText(const String& text);
    // The state as a setting under the key; it does nothing once the proxy is gone.
    std::shared_ptr<SettingsPropertyLambda> stateSetting(const String& key);

    ModelIndex index(int row, int column, const ModelIndex& parent) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override;
    ModelIndex mapFromBase(const ModelIndex& baseIndex) const override;
    ModelSelection mapSelectionFromBase(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToBase(const ModelSelection& selection) const override;

    // While sorting a row change of the source becomes reset and the
    // selection reset; otherwise it passes as it came.
    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceReset() override;
    void setSelection(const ModelSelection& selection, const Model* model) override;
    void notifySourceChanged(Model* source) override;

private:
    void ensureSorted() const;
    void markChanged();

    mutable ModelRowMap order_;
    // Source row to position, rebuilt with the order.
    mutable std::vector<int> inverse_;
    int column_ = 0;
    ModelSortMode mode_ = ModelSortMode::None;
    ModelSortPolicy* sorter_ = nullptr;
    mutable bool sorted_ = false;
};

} // namespace zarn
