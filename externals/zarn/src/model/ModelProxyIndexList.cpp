/*
 * Keeps a flat list of indexes into a source model and presents each as a row, whose number is its
 * position in indexes_. setSource connects no signals, so changes in the source are not followed
 * through it.
 */
#include "zarn/model/ModelProxyIndexList.h"

#include <algorithm>

namespace zarn {

ModelProxyIndexList::ModelProxyIndexList() = default;

ModelProxyIndexList::~ModelProxyIndexList() = default;

void ModelProxyIndexList::setSource(Model* source)
{
    // The stored indexes belong to the old source and would mean nothing in the new one.
    indexes_.clear();
    source_ = source;
}

bool ModelProxyIndexList::isValidRow(int row) const noexcept
{
    return source_ && row >= 0 && static_cast<std::size_t>(row) < indexes_.size();
}

int ModelProxyIndexList::rowCount(const ModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isRoot() ? static_cast<int>(indexes_.size()) : 0;
}

ModelIndex ModelProxyIndexList::parent(const ModelIndex&) const
{
    return ModelIndex::invalid();
}

Model* ModelProxyIndexList::sourceModel(const ModelIndex&) const
{
    return source_.get();
}

ModelIndex ModelProxyIndexList::mapToSource(const ModelIndex& index) const
{
    if (!isValidRow(index.row()))
        return ModelIndex::invalid();
    // The stored index is returned whole; the column asked for plays no part.
    return indexes_[static_cast<std::size_t>(index.row())];
}

ModelIndex ModelProxyIndexList::mapFromSource(const ModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return ModelIndex::invalid();
    // A linear scan with full index equality: row, column and node must match, and of duplicates
    // the first position wins.
    const auto found = std::find(indexes_.begin(), indexes_.end(), sourceIndex);
    if (found == indexes_.end())
        return ModelIndex::invalid();
    return ModelIndex(static_cast<int>(found - indexes_.begin()), sourceIndex.column());
}

ModelIndex ModelProxyIndexList::mapFromBase(const ModelIndex& baseIndex) const
{
    if (Model* source = source_.get())
        return mapFromSource(source->mapFromBase(baseIndex));
    return ModelIndex::invalid();
}

} // namespace zarn
