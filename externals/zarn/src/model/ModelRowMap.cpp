#include "zarn/model/ModelRowMap.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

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

namespace {

// The sort values Model::compare would compare, one per entry, read down the
// proxy chain; false where some model orders rows its own way or a value is
// null or empty (compare then goes by display texts), or where rows end in
// different models (compare asks the first row's).
bool readSortValues(const ModelRowMap& rows, const Model& source, int column, std::vector<Variant>& values)
{
    const ModelIndex& root = ModelIndex::invalid();
    const Model* base = nullptr;
    values.reserve(rows.size());
    for (const int row : rows) {
        const Model* model = &source;
        ModelIndex index = source.index(row, column, root);
        while (true) {
            if (!model->comparesSortValues())
                return false;
            const Model* next = model->sourceModel(index);
            if (next == nullptr)
                break;
            index = model->mapToSource(index);
            model = next;
        }
        if (base == nullptr)
            base = model;
        else if (model != base)
            return false;
        Variant value = model->value(index, kSortRole);
        if (value.isNull() || value.isEmpty())
            return false;
        values.push_back(std::move(value));
    }
    return true;
}

} // namespace

void stableSort(ModelRowMap& rows, const Model& source, int column, ModelSortMode mode)
{
    if (mode != ModelSortMode::Ascending && mode != ModelSortMode::Descending)
        return;
    const int sign = mode == ModelSortMode::Ascending ? -1 : 1;
    // Each row's value read once: compare would read two per comparison.
    std::vector<Variant> values;
    if (readSortValues(rows, source, column, values)) {
        std::vector<std::pair<const Variant*, int>> keyed;
        keyed.reserve(rows.size());
        std::size_t at = 0;
        for (const int row : rows)
            keyed.emplace_back(&values[at++], row);
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            const int order = Variant::compare(*a.first, *b.first);
            return sign < 0 ? order < 0 : order > 0;
        });
        std::transform(keyed.begin(), keyed.end(), rows.begin(), [](const auto& entry) { return entry.second; });
        return;
    }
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
