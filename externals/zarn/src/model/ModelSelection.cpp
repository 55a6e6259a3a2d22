#include "zarn/model/ModelSelection.h"

#include <algorithm>

namespace zarn {

ModelSelection::ModelSelection(const ModelIndex& index)
{
    add(index);
}

const ModelIndex& ModelSelection::at(std::size_t n) const noexcept
{
    return n < indexes_.size() ? indexes_[n] : ModelIndex::invalid();
}

bool ModelSelection::contains(const ModelIndex& index) const noexcept
{
    return std::find(indexes_.begin(), indexes_.end(), index) != indexes_.end();
}

bool ModelSelection::add(const ModelIndex& index)
{
    if (!index.isValid() || contains(index))
        return false;
    indexes_.push_back(index);
    return true;
}

void ModelSelection::setCurrent(const ModelIndex& index)
{
    clear();
    if (!add(index))
        return;
    current_ = index;
    anchor_ = index;
}

void ModelSelection::clear() noexcept
{
    indexes_.clear();
    current_ = ModelIndex();
    anchor_ = ModelIndex();
}

std::vector<int> ModelSelection::uniqueRows() const
{
    std::vector<int> rows;
    rows.reserve(indexes_.size());
    for (const ModelIndex& index : indexes_)
        if (index.row() >= 0)
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace zarn
