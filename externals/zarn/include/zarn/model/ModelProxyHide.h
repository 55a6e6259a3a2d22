#pragma once
// zarn::ModelProxyHide: shows the top-level rows of a source that a filter
// does not hide, in source order and without gaps (lists that narrow to a
// search). Rows below the top level pass through unchanged. While no filter
// is set, or the proxy is disabled, it shows the source as it is.

#include <functional>

#include "zarn/model/ModelProxy.h"
#include "zarn/model/ModelRowMap.h"

namespace zarn {

class ModelProxyHide : public ModelProxy {
public:
    // True for a source row that is to be hidden. It must not change the source.
    using Filter = std::function<bool(const Model* source, int row)>;

    ModelProxyHide();
    ~ModelProxyHide() override;

    // Takes effect at the next refilter.
    void setFilter(Filter filter);
    // Refilters, then the selection reset.
    void setEnabled(bool enabled);
    bool isEnabled() const noexcept { return enabled_; }
    // Enabled and a filter set.
    bool isFiltering() const noexcept { return enabled_ && static_cast<bool>(filter_); }
    // Rebuilds the visible rows; a selection reset when they changed.
    void refilter();
    // The source rows shown, ascending; consulted only while filtering.
    const ModelRowMap& visibleRows() const noexcept { return visibleRows_; }

    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    // A hidden row maps to the invalid index.
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override;
    ModelIndex mapFromBase(const ModelIndex& baseIndex) const override;
    ModelSelection mapSelectionFromBase(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToBase(const ModelSelection& selection) const override;

    // While enabled every row change of the source becomes aboutToReset,
    // reset and the selection reset; while disabled it passes as it came.
    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceReset() override;
    void setSelection(const ModelSelection& selection, const Model* model) override;
    void notifySourceChanged(Model* source) override;

private:
    // Refilters without announcing; whether the visible rows changed.
    bool rebuild();
    void rowsChanged(const ModelIndex& parent, int first, int last, bool inserted);
    // Whether the source counts the index among its top-level rows.
    bool isTopLevel(const Model& source, const ModelIndex& index) const;

    ModelRowMap visibleRows_;
    ModelRowMap previousRows_;
    bool enabled_ = true;
    Filter filter_;
};

} // namespace zarn
