/*
 * Lays the top-level rows of a source out as a grid, filled from left to right and then downwards.
 * A source row n stands at grid row n / columns_ and column n % columns_; mapToSource reverses
 * this and takes the item from source column 0. Row and column changes in the source are told as a
 * reset.
 */
#include "zarn/model/ModelProxyReflow.h"

#include <algorithm>

#include "zarn/base/Exception.h"

namespace zarn {

ModelProxyReflow::ModelProxyReflow() = default;

ModelProxyReflow::~ModelProxyReflow() = default;

void ModelProxyReflow::setColumns(int columns)
{
    // columns_ is a divisor in rowCount and mapFromSource, so a count of 0 must not get in.
    if (columns < 1)
        throw Exception(String(u"ModelProxyReflow: Invalid number of columns."));
    if (columns == columns_)
        return;
    columns_ = columns;
    notifySelectionReset();
}

int ModelProxyReflow::sourceRows() const
{
    const Model* source = this->source();
    return source != nullptr ? std::max(source->rowCount(ModelIndex::invalid()), 0) : 0;
}

int ModelProxyReflow::rowCount(const ModelIndex& parent) const
{
    if (!parent.isRoot())
        return 0;
    const int rows = sourceRows();
    // Rounds up: 7 items in 3 columns give 7 / 3 = 2 full rows and one more for the rest.
    return rows / columns_ + (rows % columns_ != 0 ? 1 : 0);
}

int ModelProxyReflow::columnCount(const ModelIndex&) const
{
    return columns_;
}

ModelIndex ModelProxyReflow::parent(const ModelIndex&) const
{
    return ModelIndex::invalid();
}

ModelIndex ModelProxyReflow::mapToSource(const ModelIndex& index) const
{
    const Model* source = this->source();
    if (source == nullptr)
        return ModelIndex::invalid();
    if (index.isRoot())
        return index;
    const int column = index.signedColumn();
    if (index.row() < 0 || column < 0 || column >= columns_)
        return ModelIndex::invalid();
    // Computed as long long because the product can exceed int. With 7 items in 3 columns, row 2
    // column 0 is item 6, while column 1 would be item 7, an empty cell.
    const long long item = static_cast<long long>(index.row()) * columns_ + column;
    if (item >= sourceRows())
        return ModelIndex::invalid();
    return source->index(static_cast<int>(item), 0, ModelIndex::invalid());
}

ModelIndex ModelProxyReflow::mapFromSource(const ModelIndex& sourceIndex) const
{
    if (source() == nullptr || !sourceIndex.isValid() || sourceIndex.row() < 0)
        return ModelIndex::invalid();
    // With 3 columns, source row 5 lands at row 1, column 2; the source column is lost.
    return ModelIndex(sourceIndex.row() / columns_, sourceIndex.row() % columns_);
}

ModelIndex ModelProxyReflow::mapFromBase(const ModelIndex& baseIndex) const
{
    return chainFromBase(baseIndex);
}

void ModelProxyReflow::onSourceRowsInserted(const ModelIndex&, int, int)
{
    // An inserted row pushes later items across line ends, which a range of rows cannot describe.
    notifyReset();
}

void ModelProxyReflow::onSourceRowsRemoved(const ModelIndex&, int, int)
{
    notifyReset();
}

void ModelProxyReflow::onSourceColumnsInserted(const ModelIndex&, int, int)
{
    notifyReset();
}

void ModelProxyReflow::onSourceColumnsRemoved(const ModelIndex&, int, int)
{
    notifyReset();
}

} // namespace zarn
