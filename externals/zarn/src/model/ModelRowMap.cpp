#include "zarn/model/ModelRowMap.h"

#include <algorithm>
#include <iterator>

#include "zarn/model/Model.h"

namespace zarn::rowmap {

void resize(ModelRowMap& rows, std::size_t count)
{
    rows.resize(count, 0);
}

void fill(ModelRowMap& rows, int count)
{
    rows.clear();
    for (int row = 0; row < count; ++row)
        rows.push_back(row);
}

bool applyHideFilter(ModelRowMap& rows, const std::function<bool(const Model*, int)>& filter, const Model* source)
{
    if (!filter)
        throw std::bad_function_call();
    // One copy for the pass, not one per row.
    const std::function<bool(const Model*, int)> hide = filter;
    auto out = rows.begin();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (!hide(source, *it))
            *out++ = *it;
    }
    if (out == rows.end())
        return false;
    rows.erase(out, rows.end());
    return true;
}

bool equals(const ModelRowMap& a, const ModelRowMap& b) noexcept
{
    return a == b;
}

void erase(ModelRowMap& rows, std::size_t first, std::size_t last)
{
    // std::deque moves the shorter side.
    last = std::min(last, rows.size());
    if (first >= last)
        return;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(last));
}

void trim(ModelRowMap& rows, int count)
{
    std::erase_if(rows, [count](int row) { return row >= count; });
}

void sourceRowsInserted(ModelRowMap& rows, int first, int count)
{
    for (int& row : rows) {
        if (row >= first)
            row += count;
    }
    for (int row = first; row < first + count; ++row)
        rows.push_back(row);
}

void sourceRowsRemoved(ModelRowMap& rows, int first, int last)
{
    const int count = last - first + 1;
    auto out = rows.begin();
    for (int row : rows) {
        if (row < first)
            *out++ = row;
        else if (row > last)
            *out++ = row - count;
    }
    rows.erase(out, rows.end());
}

void stableSort(ModelRowMap& rows, const Model& source, int column, ModelSortMode mode)
{
    if (mode != ModelSortMode::Ascending && mode != ModelSortMode::Descending)
        return;
    const int sign = mode == ModelSortMode::Ascending ? -1 : 1;
    const ModelIndex& root = ModelIndex::invalid();
    // std::stable_sort takes a buffer and falls back to merging in place when
    // it cannot have one.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int order = source.compare(source.index(a, column, root), source.index(b, column, root));
        return sign < 0 ? order < 0 : order > 0;
    });
}

void buildInverse(const ModelRowMap& rows, int sourceCount, std::vector<int>& inverse)
{
    inverse.assign(static_cast<std::size_t>(std::max(sourceCount, 0)), -1);
    int position = 0;
    for (int row : rows) {
        if (row >= 0 && row < sourceCount)
            inverse[static_cast<std::size_t>(row)] = position;
        ++position;
    }
}

} // namespace zarn::rowmap
