#pragma once
// The row map of a reordering proxy: entry i is the source row shown at proxy
// row i. The filtering and the sorting proxies keep one each; these are the
// operations their rebuilds are made of.

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "zarn/model/ModelSortPolicy.h"

namespace zarn {

class Model;

using ModelRowMap = std::deque<int>;

namespace rowmap {

// Grows with rows of value 0 at the back, or drops entries from the back.
void resize(ModelRowMap& rows, std::size_t count);
// The source rows 0 .. count - 1 in order.
void fill(ModelRowMap& rows, int count);
// Removes, in one pass, every row the filter hides (true); the kept rows keep
// their order. The filter is called once per entry, in order; an empty one
// throws std::bad_function_call. Whether any entry went.
bool applyHideFilter(ModelRowMap& rows, const std::function<bool(const Model*, int)>& filter,
                     const Model* source);
bool equals(const ModelRowMap& a, const ModelRowMap& b) noexcept;
// Removes positions [first, last).
void erase(ModelRowMap& rows, std::size_t first, std::size_t last);
// Removes every entry not below count; the rest keep their order.
void trim(ModelRowMap& rows, int count);
// Source rows [first, first + count) were inserted: later rows move up and the
// new rows follow at the back, in source order.
void sourceRowsInserted(ModelRowMap& rows, int first, int count);
// Source rows [first, last] were removed: their entries go, later rows move down.
void sourceRowsRemoved(ModelRowMap& rows, int first, int last);
// Stable sort by the source's compare in the column: mode Ascending puts a
// before b when compare is negative, Descending when it is positive; other
// modes leave the map alone.
void stableSort(ModelRowMap& rows, const Model& source, int column, ModelSortMode mode);
// inverse[sourceRow] = position, -1 where a source row is not shown; sized
// for `sourceCount` source rows (entries at or beyond it are ignored).
void buildInverse(const ModelRowMap& rows, int sourceCount, std::vector<int>& inverse);

} // namespace rowmap
} // namespace zarn
