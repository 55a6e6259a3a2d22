#pragma once
// zarn::ModelProxyReflow: a one-column flat list laid out as a table of N
// columns, filled row by row (palettes of items in a grid). Any row or column
// change of the source reflows the whole table: it is announced as a reset.

#include "zarn/model/ModelProxy.h"

namespace zarn {

class ModelProxyReflow : public ModelProxy {
public:
    ModelProxyReflow();
    ~ModelProxyReflow() override;

    // n < 1 throws Exception and keeps the count; a new count resets the selection.
    void setColumns(int columns);
    int columns() const noexcept { return columns_; }

    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    int columnCount(const ModelIndex& parent) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    // Cells past the last item map to the invalid index.
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override;
    ModelIndex mapFromBase(const ModelIndex& baseIndex) const override;

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;

private:
    int sourceRows() const;

    int columns_ = 1;
};

} // namespace zarn
