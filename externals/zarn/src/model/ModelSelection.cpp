/*
 * Keeps selected cells in one of two shapes: a block, four numbers for a rectangle, or a queue of
 * indexes with a hash lookup beside it once a search meets 16 or more entries. A range picked into
 * an empty selection starts as a block where it can, and expand() turns it into the queue when an
 * operation needs single entries. Row -1 and column -1 act as wildcards for whole columns and
 * whole rows. Code that edits the queue must update or drop the lookup as well. The text half
 * writes indexes as paths from the root and rebuilds them through the model.
 */
#include "zarn/model/ModelSelection.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/markup/JsonTokenizer.h"
#include "zarn/markup/TextParser.h"
#include "zarn/model/Model.h"

namespace zarn {

namespace {

// The column word of a whole-row entry; row -1 plays the same part for a whole column.
constexpr uint32_t kAll = ModelIndex::kNoColumn;
// Below this size a scan is cheaper than keeping the lookup.
constexpr std::size_t kLookupThreshold = 16;

// Two flat indexes match through the pointer test, both nodes being null. A null node never
// matches a real one, and nodes at different addresses may still be equal by content.
bool nodesMatch(const ModelPrivate* entry, const ModelPrivate* wanted)
{
    return entry == wanted || (entry != nullptr && wanted != nullptr && entry->equals(wanted));
}

// Wildcards work from either side: the entry (3, whole row) matches a wanted (3, 5), and the entry
// (3, 5) matches a wanted (3, whole row). The nodes have to match in both cases, so a whole row
// under one parent does not cover the same row number under another.
bool wildcardMatch(const ModelIndex& entry, const ModelIndex& wanted)
{
    const bool rows = entry.row() == wanted.row() || entry.row() == -1 || wanted.row() == -1;
    const uint32_t a = static_cast<uint32_t>(entry.column());
    const uint32_t b = static_cast<uint32_t>(wanted.column());
    const bool columns = a == b || a == kAll || b == kAll;
    return rows && columns && nodesMatch(entry.node(), wanted.node());
}

// Row in the upper half, column in the lower: (2, 5) gives 0x0000000200000005. The column comes in
// unsigned, as a negative one would be sign-extended over the row half.
uint64_t cellKey(int row, uint32_t column)
{
    return (uint64_t{static_cast<uint32_t>(row)} << 32) | column;
}

} // namespace

// Where the entries are, by cell, by row and by column, each with the nodes
// of the entries there (a tree's rows repeat under every parent).
struct ModelSelection::Lookup {
    // Multimaps, because entries with different nodes can share a cell and many entries share a
    // row or a column. The node pointers are not owned here; they belong to the entries and must
    // leave the maps together with them.
    std::unordered_multimap<uint64_t, const ModelPrivate*> cells;
    std::unordered_multimap<int, const ModelPrivate*> rows;
    std::unordered_multimap<uint32_t, const ModelPrivate*> columns;

    // A whole row 3 is filed under the cell (3, kAll), under row 3 and under column kAll, which is
    // where contains() looks for wildcard entries.
    void insert(const ModelIndex& index)
    {
        const uint32_t column = static_cast<uint32_t>(index.column());
        cells.emplace(cellKey(index.row(), column), index.node());
        rows.emplace(index.row(), index.node());
        columns.emplace(column, index.node());
    }

    // Takes out a single pair, the first with this very pointer. The flat cells (3, 0) and (3, 1)
    // put two identical pairs under row 3; erasing both for one removed cell would hide the other
    // from whole-row queries.
    template <typename Map, typename Key>
    static void eraseOne(Map& map, const Key& key, const ModelPrivate* node)
    {
        auto [it, last] = map.equal_range(key);
        for (; it != last; ++it)
            if (it->second == node) {
                map.erase(it);
                return;
            }
    }

    void erase(const ModelIndex& index)
    {
        const uint32_t column = static_cast<uint32_t>(index.column());
        eraseOne(cells, cellKey(index.row(), column), index.node());
        eraseOne(rows, index.row(), index.node());
        eraseOne(columns, column, index.node());
    }

    // Goes by nodesMatch and not by address, since the index asked about may carry an equal node
    // of its own.
    template <typename Map, typename Key>
    static bool any(const Map& map, const Key& key, const ModelPrivate* node)
    {
        auto [it, last] = map.equal_range(key);
        for (; it != last; ++it)
            if (nodesMatch(it->second, node))
                return true;
        return false;
    }

    // An entry equal to the index, no wildcards.
    bool hasExact(const ModelIndex& index) const
    {
        return any(cells, cellKey(index.row(), static_cast<uint32_t>(index.column())), index.node());
    }
};

ModelSelection::ModelSelection() = default;

ModelSelection::ModelSelection(const ModelIndex& index)
{
    select(index);
}

ModelSelection::ModelSelection(const ModelIndex& a, const ModelIndex& b)
{
    selectRectangle(a, b);
}

ModelSelection::ModelSelection(const ModelIndex& a, const ModelIndex& b, const Model* model)
{
    selectRange(a, b, model);
}

// lookup_ stays empty in the copy: its pointers were taken from the entries of other. The copy's
// own lookup() builds a new one when needed.
ModelSelection::ModelSelection(const ModelSelection& other)
    : indexes_(other.indexes_),
      block_(other.block_),
      blockFirst_(other.blockFirst_),
      current_(other.current_),
      anchor_(other.anchor_)
{
}

// The exchanges matter because a moved-from optional still holds a value: without them the source
// would go on claiming its block. The lookup may travel along, as the entries it describes do.
ModelSelection::ModelSelection(ModelSelection&& other) noexcept
    : indexes_(std::move(other.indexes_)),
      block_(std::exchange(other.block_, std::nullopt)),
      blockFirst_(std::exchange(other.blockFirst_, ModelIndex())),
      current_(std::exchange(other.current_, ModelIndex())),
      anchor_(std::exchange(other.anchor_, ModelIndex())),
      lookup_(std::move(other.lookup_))
{
    // A moved-from deque is valid but its content is unspecified, so it is emptied explicitly.
    other.indexes_.clear();
}

ModelSelection& ModelSelection::operator=(const ModelSelection& other)
{
    // Copy first, then swap: if copying throws, this selection is unchanged, and the old content
    // goes away with the local copy.
    if (this != &other) {
        ModelSelection copy(other);
        swap(copy);
    }
    return *this;
}

ModelSelection& ModelSelection::operator=(ModelSelection&& other) noexcept
{
    // Needed, because the next step throws away the entries of this selection, which on
    // self-assignment are also the source's.
    if (this == &other)
        return *this;
    // The entries change hands whole; the source keeps an empty, usable queue.
    std::deque<ModelIndex>().swap(indexes_);
    indexes_.swap(other.indexes_);
    block_ = std::exchange(other.block_, std::nullopt);
    blockFirst_ = std::exchange(other.blockFirst_, ModelIndex());
    lookup_ = std::move(other.lookup_);
    // As indexes move: the source's keep their row and column, not their node.
    current_ = std::move(other.current_);
    anchor_ = std::move(other.anchor_);
    return *this;
}

ModelSelection::~ModelSelection() = default;

// Copy assignment, offset() and fromText() install their result through this function, so a new
// field has to be swapped here too or it would keep its old value after them.
void ModelSelection::swap(ModelSelection& other) noexcept
{
    indexes_.swap(other.indexes_);
    block_.swap(other.block_);
    std::swap(blockFirst_, other.blockFirst_);
    std::swap(current_, other.current_);
    std::swap(anchor_, other.anchor_);
    lookup_.swap(other.lookup_);
}

const ModelIndex& ModelSelection::at(std::size_t n) const
{
    // A position past the end gives the shared invalid index instead of failing, so callers may
    // probe without asking size() first.
    if (n >= size())
        return ModelIndex::invalid();
    // The first cell is answered without listing the block. expand() leaves blockFirst_ alone, so
    // a reference handed out here outlives the change of shape.
    if (block_ && n == 0)
        return blockFirst_;
    expand();
    return indexes_[n];
}

// For rows 2 to 4 and columns 0 to 3, the cell (3, 1) is in, (5, 1) and (3, 7) are out, and the
// wildcards (3, -1) and (-1, 2) are in because they touch the block.
bool ModelSelection::Block::contains(const ModelIndex& index) const noexcept
{
    // The block's cells hold no node, and a cell without a node matches only
    // an index without one.
    if (index.hasNode())
        return false;
    const int row = index.row();
    // Three ways to match: a whole column is asked for, the row lies in the range, or the block
    // itself stands on row -1 and so covers every row.
    const bool rows = row == -1 || (firstRow <= row && row <= lastRow) || (firstRow <= -1 && -1 <= lastRow);
    if (!rows)
        return false;
    const uint32_t column = static_cast<uint32_t>(index.column());
    // Whole rows (-1) match every column; otherwise the columns are plain
    // numbers below the sign bit of the column word.
    if (firstColumn == -1 || column == kAll)
        return true;
    return static_cast<uint32_t>(firstColumn) <= column && column <= static_cast<uint32_t>(lastColumn);
}

// Const although it changes the shape: the set of cells stays the same, only its storage differs.
void ModelSelection::expand() const
{
    if (!block_)
        return;
    // Listed aside first, so that a failed allocation leaves the block standing and indexes_
    // untouched.
    std::deque<ModelIndex> listed;
    block_->allOf([&](const ModelIndex& index) {
        listed.push_back(index);
        return true;
    });
    indexes_.swap(listed);
    block_.reset();
}

// For bulk edits: stale pairs would otherwise answer for entries that are gone. The next lookup()
// builds a new one if enough entries are left.
void ModelSelection::dropLookup() noexcept
{
    lookup_.reset();
}

// Gives null while there are fewer than 16 entries and none was built before, so callers need a
// scan as well. Once built it stays in use even if single removals bring the count below 16.
ModelSelection::Lookup* ModelSelection::lookup() const
{
    expand();
    if (!lookup_ && indexes_.size() >= kLookupThreshold) {
        // Filled before it is stored, so an exception halfway cannot leave a partial lookup
        // behind.
        auto built = std::make_unique<Lookup>();
        built->cells.reserve(indexes_.size());
        built->rows.reserve(indexes_.size());
        built->columns.reserve(indexes_.size());
        for (const ModelIndex& index : indexes_)
            built->insert(index);
        lookup_ = std::move(built);
    }
    return lookup_.get();
}

// True if an entry covers the index, wildcards included on both sides; a block answers from its
// bounds and is not listed.
bool ModelSelection::contains(const ModelIndex& index) const
{
    if (block_)
        return block_->contains(index);
    const Lookup* found = lookup();
    const int row = index.row();
    const uint32_t column = static_cast<uint32_t>(index.column());
    // An index that is a wildcard in both directions matches by node alone, and none of the maps
    // is keyed that way, so it is scanned for like a short list.
    if (found == nullptr || (row == -1 && column == kAll))
        return std::any_of(indexes_.begin(), indexes_.end(),
                           [&](const ModelIndex& entry) { return wildcardMatch(entry, index); });
    const ModelPrivate* node = index.node();
    // A whole column meets the entries filed under that column, whatever their row, and the whole
    // rows, which cross every column.
    if (row == -1)
        return Lookup::any(found->columns, column, node) || Lookup::any(found->columns, kAll, node);
    // The mirror case: entries of that row, and whole columns.
    if (column == kAll)
        return Lookup::any(found->rows, row, node) || Lookup::any(found->rows, -1, node);
    // A plain cell can be covered in four ways. For (3, 5) the keys tried are (3, 5), (3, all),
    // (-1, 5) and (-1, all); this is wildcardMatch spelled out as hash probes.
    return Lookup::any(found->cells, cellKey(row, column), node) ||
           Lookup::any(found->cells, cellKey(row, kAll), node) ||
           Lookup::any(found->cells, cellKey(-1, column), node) ||
           Lookup::any(found->cells, cellKey(-1, kAll), node);
}

// In entry order, dropping only repeats that stand next to each other: entries in rows 1, 1, 2, 1
// give 1, 2, 1. Whole columns have row -1 and add nothing.
std::vector<int> ModelSelection::rows() const
{
    std::vector<int> result;
    allOf([&](const ModelIndex& index) {
        const int row = index.row();
        if (row >= 0 && (result.empty() || result.back() != row))
            result.push_back(row);
        return true;
    });
    return result;
}

std::vector<int> ModelSelection::uniqueRows() const
{
    std::vector<int> result = rows();
    // std::unique compares neighbours only, so the sort has to come first; 1, 2, 1 then ends as 1,
    // 2.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// The row test goes first, so flags() is not asked about a row past the end.
bool ModelSelection::isUnusable(const Model& model, const ModelIndex& index)
{
    // Bit 0 of the flags is set on every cell the model still has.
    return index.row() >= model.rowCount(model.parent(index)) ||
           !model.flags(index).testFlag(ModelFlag::Enabled);
}

bool ModelSelection::hasInvalid(const Model& model) const
{
    return !allOf([&](const ModelIndex& index) { return !isUnusable(model, index); });
}

// Checks neither validity nor duplicates; that is up to the caller. An existing lookup must learn
// of the entry at once, or contains() would miss it.
void ModelSelection::append(const ModelIndex& index)
{
    expand();
    indexes_.push_back(index);
    if (lookup_)
        lookup_->insert(index);
}

// Refuses what is already covered, not just what is equal: with whole row 3 selected, (3, 2) adds
// nothing, and with (3, 2) selected, whole row 3 adds nothing either.
bool ModelSelection::add(const ModelIndex& index)
{
    if (!index.isValid() || contains(index))
        return false;
    append(index);
    return true;
}

// Both corners move to the index even when nothing is added; the result speaks only of the entry.
bool ModelSelection::select(const ModelIndex& index)
{
    anchor_ = index;
    current_ = index;
    return add(index);
}

// Marks the corners only; the entries stay as they are and need not lie between them.
void ModelSelection::setRange(const ModelIndex& anchor, const ModelIndex& current)
{
    anchor_ = anchor;
    current_ = current;
}

// Takes out an entry equal to the index. Wildcards do not count here: (3, 2) is not cut out of a
// whole row 3.
bool ModelSelection::remove(const ModelIndex& index)
{
    // An index outside the block cannot be one of its cells, so the block need not be listed just
    // to find nothing.
    if (block_ && !block_->contains(index))
        return false;
    // This call has to come before indexes_ is searched, because lookup() lists a block first. A
    // null result means a short list, and the search below decides.
    if (const Lookup* found = lookup(); found != nullptr && !found->hasExact(index))
        return false;
    const auto it = std::find(indexes_.begin(), indexes_.end(), index);
    if (it == indexes_.end())
        return false;
    // Before the erase from indexes_, since it reads the entry's row, column and node.
    if (lookup_)
        lookup_->erase(*it);
    indexes_.erase(it);
    return true;
}

void ModelSelection::toggle(const ModelIndex& index)
{
    if (contains(index))
        remove(index);
    else
        append(index);
}

bool ModelSelection::removeInvalid(const Model& model)
{
    // A block stays one unless a cell of it has to go.
    if (block_ && !hasInvalid(model))
        return false;
    expand();
    const std::size_t erased =
        std::erase_if(indexes_, [&](const ModelIndex& index) { return isUnusable(model, index); });
    if (erased != 0)
        dropLookup();
    return erased != 0;
}

// Goes by row number alone, so in a tree the row goes under every parent. With -1 it removes the
// whole-column entries.
void ModelSelection::removeRow(int row)
{
    expand();
    if (std::erase_if(indexes_, [row](const ModelIndex& index) { return index.row() == row; }) != 0)
        dropLookup();
}

void ModelSelection::removeWholeRows()
{
    expand();
    if (std::erase_if(indexes_, [](const ModelIndex& index) {
            return static_cast<uint32_t>(index.column()) == kAll;
        }) != 0)
        dropLookup();
}

// Applies widen to each entry in place. Widening to rows turns (3, 0), (3, 1), (5, 0) into (3,
// -1), (5, -1): the second entry is found in seen and skipped.
template <typename Widen>
void ModelSelection::widenEach(Widen&& widen)
{
    // Widening makes cells of one row (column) equal; each is kept once, in
    // place of its first cell, or a later toggle would leave its twin behind.
    expand();
    // The old keys no longer fit once the entries are rewritten.
    dropLookup();
    auto seen = std::make_unique<Lookup>();
    // The write position never passes the read position, so no entry is overwritten before it has
    // been read.
    auto kept = indexes_.begin();
    auto it = indexes_.begin();
    try {
        for (; it != indexes_.end(); ++it) {
            ModelIndex wide = *it;
            widen(wide);
            if (seen->hasExact(wide))
                continue;
            // Recorded before the move below, which takes the node out of wide.
            seen->insert(wide);
            *kept++ = std::move(wide);
        }
    } catch (...) {
        // The widened entries stay, the ones not reached yet follow them.
        indexes_.erase(kept, it);
        throw;
    }
    indexes_.erase(kept, indexes_.end());
    // The corners follow, so that the range has the same shape as its entries.
    widen(anchor_);
    widen(current_);
    // seen holds exactly the kept entries by now, so it can serve as the lookup without a second
    // pass.
    if (indexes_.size() >= kLookupThreshold)
        lookup_ = std::move(seen);
}

void ModelSelection::widenToRows()
{
    widenEach([](ModelIndex& index) { index = ModelIndex(index.row(), -1, index.node()); });
}

void ModelSelection::widenToColumns()
{
    widenEach([](ModelIndex& index) { index.setRow(-1, nullptr); });
}

void ModelSelection::selectWholeRows()
{
    // A block of whole rows has nothing to widen but its corners.
    if (block_ && block_->firstColumn == -1) {
        for (ModelIndex* corner : {&anchor_, &current_})
            *corner = ModelIndex(corner->row(), -1, corner->node());
        return;
    }
    // Whole columns go first: widened to rows, an entry with row -1 would become (-1, -1), which
    // matches every index with the same node.
    removeRow(-1);
    widenToRows();
}

void ModelSelection::selectWholeColumns()
{
    // For the same reason whole rows go before the rows are set to -1.
    removeWholeRows();
    widenToColumns();
}

void ModelSelection::clear() noexcept
{
    indexes_.clear();
    block_.reset();
    blockFirst_ = ModelIndex();
    dropLookup();
    current_ = ModelIndex();
    anchor_ = ModelIndex();
}

void ModelSelection::setCurrent(const ModelIndex& index)
{
    clear();
    // After clear() nothing can cover the index, so add() refuses only an invalid one; the
    // selection then stays empty, without corners.
    if (!add(index))
        return;
    current_ = index;
    anchor_ = index;
}

// The corners may come in any order: (4, 1) and (2, 0) visit rows 2 to 4 with columns 0 and 1, six
// calls, row by row. The result tells whether at least one call returned true.
template <typename Make>
bool ModelSelection::visitRectangle(const ModelIndex& a, const ModelIndex& b, Make&& make)
{
    // 64-bit counters: the corners may lie at the ends of the int range.
    const long long rowMin = std::min(a.row(), b.row());
    const long long rowMax = std::max(a.row(), b.row());
    const long long colMin = std::min(a.signedColumn(), b.signedColumn());
    const long long colMax = std::max(a.signedColumn(), b.signedColumn());
    bool changed = false;
    // A -1 in either corner makes the whole direction a wildcard: one call per column here, one
    // per row below, and a single call if both directions have it.
    if (rowMin == -1) {
        if (colMin == -1)
            return make(-1, -1);
        // make stands left of the || on purpose: the other way round, the first success would stop
        // all later calls.
        for (long long c = colMin; c <= colMax; ++c)
            changed = make(-1, static_cast<int>(c)) || changed;
        return changed;
    }
    for (long long r = rowMin; r <= rowMax; ++r) {
        if (colMin == -1) {
            changed = make(static_cast<int>(r), -1) || changed;
            continue;
        }
        for (long long c = colMin; c <= colMax; ++c)
            changed = make(static_cast<int>(r), static_cast<int>(c)) || changed;
    }
    return changed;
}

// Takes the range as a block if it can be held as one. On false nothing has changed, and the
// caller goes cell by cell.
bool ModelSelection::selectBlock(const ModelIndex& a, const ModelIndex& b, const Model* model)
{
    if (!isEmpty())
        return false;
    const long long rowMin = std::min(a.row(), b.row());
    const long long rowMax = std::max(a.row(), b.row());
    const long long colMin = std::min(a.signedColumn(), b.signedColumn());
    const long long colMax = std::max(a.signedColumn(), b.signedColumn());
    // Cells of a block are valid, distinct and no wildcard of each other:
    // rows from 0 (or the one whole-column row -1 over real columns) and
    // columns from 0 below the column word's sign bit (or whole rows).
    constexpr long long kColumnLimit = 0x40000000LL;
    Block block;
    if (rowMin >= 0 && colMin == -1)
        block = Block{static_cast<int>(rowMin), static_cast<int>(rowMax), -1, -1};
    else if (rowMin >= -1 && (rowMin >= 0 || rowMax == -1) && colMin >= 0 && colMax < kColumnLimit)
        block = Block{static_cast<int>(rowMin), static_cast<int>(rowMax), static_cast<int>(colMin),
                      static_cast<int>(colMax)};
    else
        return false;
    // A block can only stand for flat cells, so the model is asked for each of them; one that
    // comes back with a node or as another index rules the block out.
    if (model != nullptr) {
        const bool plain = block.allOf([&](const ModelIndex& cell) {
            const ModelIndex made = model->index(cell.row(), cell.signedColumn(), ModelIndex::invalid());
            return !made.hasNode() && made == cell;
        });
        if (!plain)
            return false;
    }
    // An emptied selection may still own a lookup. Kept, it would be taken for valid once the
    // block is listed, and none of the new cells would be found in it.
    dropLookup();
    block_ = block;
    blockFirst_ = ModelIndex(block.firstRow, block.firstColumn);
    // The corners are stored as given, not sorted, so the anchor may lie below or right of the
    // current index.
    anchor_ = a;
    current_ = b;
    return true;
}

// Adds to what is selected: with (0, 0) and (0, 1) present, the rectangle from (0, 1) to (1, 1)
// adds only (1, 1). The corners are set even if nothing was added.
bool ModelSelection::selectRectangle(const ModelIndex& a, const ModelIndex& b)
{
    if (selectBlock(a, b, nullptr))
        return true;
    const bool added = visitRectangle(a, b, [this](int row, int column) { return add(ModelIndex(row, column)); });
    anchor_ = a;
    current_ = b;
    return added;
}

bool ModelSelection::selectRange(const ModelIndex& a, const ModelIndex& b, const Model* model)
{
    if (model == nullptr)
        return selectRectangle(a, b);
    if (selectBlock(a, b, model))
        return true;
    const bool added = visitRectangle(
        a, b, [&](int row, int column) { return add(model->index(row, column, ModelIndex::invalid())); });
    anchor_ = a;
    current_ = b;
    return added;
}

// Works by remove(), so whole rows and columns are not split by deselecting cells inside them. The
// corners keep their place.
bool ModelSelection::deselectRange(const ModelIndex& a, const ModelIndex& b, const Model* model)
{
    return visitRectangle(a, b, [&](int row, int column) {
        return remove(model != nullptr ? model->index(row, column, ModelIndex::invalid()) : ModelIndex(row, column));
    });
}

bool ModelSelection::offset(const Model* model, int columnDelta, int rowDelta)
{
    if (model == nullptr)
        return false;
    // Built aside, so that one entry the model refuses to move leaves the selected cells as they
    // were.
    ModelSelection moved;
    expand();
    for (const ModelIndex& entry : indexes_) {
        ModelIndex index = entry;
        if (!model->offsetIndex(index, columnDelta, rowDelta))
            return false;
        moved.select(index);
    }
    ModelIndex anchor = anchor_;
    ModelIndex current = current_;
    // The results are ignored: a corner that cannot be moved does not stop the entries from
    // moving.
    model->offsetIndex(anchor, columnDelta, rowDelta);
    model->offsetIndex(current, columnDelta, rowDelta);
    // Replaces the corners that select() left on the last moved entry.
    moved.anchor_ = std::move(anchor);
    moved.current_ = std::move(current);
    swap(moved);
    return true;
}

// Compares cells and, for listed entries, their order; anchor and current do not count.
bool operator==(const ModelSelection& a, const ModelSelection& b)
{
    if (a.block_ && b.block_)
        return *a.block_ == *b.block_;
    // Also what keeps listed[i++] below within bounds.
    if (a.size() != b.size())
        return false;
    if (!a.block_ && !b.block_)
        return a.indexes_ == b.indexes_;
    // One kept block against listed entries: compare without listing it.
    const ModelSelection& kept = a.block_ ? a : b;
    const std::deque<ModelIndex>& listed = a.block_ ? b.indexes_ : a.indexes_;
    std::size_t i = 0;
    return kept.allOf([&](const ModelIndex& index) { return listed[i++] == index; });
}

// --- text form ---

namespace {

void appendNumber(std::string& out, long long value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Writes the path from the root down. The flat cell (3, 5) becomes [[3,5]]; row 2 below row 1,
// both in column 0, becomes [[1,0],[2,0]]. With a model, an invalid index gives an empty path, [].
void appendIndex(std::string& out, const ModelIndex& index, const Model* model)
{
    std::vector<ModelIndex> path;
    if (model == nullptr) {
        // Without the model only a flat index has a path we can write.
        if (index.hasNode())
            throw Exception(u"ModelSelection::toText: a tree index needs its model");
        path.push_back(index);
    } else {
        for (ModelIndex at = index; at.isValid(); at = model->parent(at))
            path.push_back(at);
    }
    out.push_back('[');
    // parent() leads from the index upwards, hence the reverse order.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (it != path.rbegin())
            out.push_back(',');
        out.push_back('[');
        appendNumber(out, it->row());
        out.push_back(',');
        appendNumber(out, it->signedColumn());
        out.push_back(']');
    }
    out.push_back(']');
}

// Rebuilds a selection from its text, index by index through the model.
class SelectionReader {
public:
    using Symbol = TextParser::Symbol;

    SelectionReader(TextParser& parser, const Model* model) : parser_(parser), model_(model) {}

    ModelSelection& selection() { return selection_; }
    // What an object gave: the entries of "indices" as written, and the
    // corners of "range".
    const std::vector<ModelIndex>& entries() const { return entries_; }
    bool hasIndices() const { return hasIndices_; }
    bool hasRange() const { return hasRange_; }
    const ModelIndex& rangeAnchor() const { return rangeAnchor_; }
    const ModelIndex& rangeCurrent() const { return rangeCurrent_; }

    // The opening bracket has been taken by fromText(). Entries go through select(), so covered
    // ones are dropped and both corners end on the last index.
    void readBareList()
    {
        while (readIndex())
            selection_.select(current_);
        parser_.expect(Symbol::ArrayEnd);
    }

    // Members may come in either order, and unknown ones are skipped. A range with fewer than two
    // indexes leaves hasRange_ false.
    void readObject()
    {
        parser_.expect(Symbol::ObjectBegin);
        while (parser_.symbol() == Symbol::MemberName) {
            const std::string key = parser_.key();
            parser_.next();
            if (key == "range") {
                parser_.expect(Symbol::ArrayBegin);
                if (readIndex()) {
                    // Copied, because reading the second corner overwrites current_.
                    const ModelIndex a = current_;
                    if (readIndex()) {
                        // Checked before a cell is visited: a few characters of text can ask for
                        // billions of cells.
                        spend(a, current_);
                        rangeAnchor_ = a;
                        rangeCurrent_ = current_;
                        hasRange_ = true;
                    }
                }
                parser_.expect(Symbol::ArrayEnd);
            } else if (key == "indices") {
                parser_.expect(Symbol::ArrayBegin);
                hasIndices_ = true;
                while (readIndex())
                    entries_.push_back(current_);
                parser_.expect(Symbol::ArrayEnd);
            } else {
                parser_.skipValue();
            }
        }
        parser_.expect(Symbol::ObjectEnd);
    }

private:
    // Counts the cells a range asks for against the text's allowance.
    void spend(const ModelIndex& a, const ModelIndex& b)
    {
        // Both ends count: rows 2 to 5 span 4. The long long parameters keep the subtraction from
        // overflowing for distant ints.
        const auto span = [](long long x, long long y) {
            return static_cast<uint64_t>(std::max(x, y) - std::min(x, y)) + 1;
        };
        const bool wholeColumns = std::min(a.row(), b.row()) == -1;
        const bool wholeRows = std::min(a.signedColumn(), b.signedColumn()) == -1;
        // A wildcard direction costs 1, just as visitRectangle makes one call for it.
        const uint64_t rows = wholeColumns ? 1 : span(a.row(), b.row());
        const uint64_t columns = wholeRows ? 1 : span(a.signedColumn(), b.signedColumn());
        constexpr uint64_t limit = ModelSelection::kMaxTextRangeCells;
        // Dividing first means the product is formed only when it stays within the limit; limit +
        // 1 stands for anything larger.
        const uint64_t cells = rows > limit / columns ? limit + 1 : rows * columns;
        // spent_ never exceeds the limit, so the subtraction cannot wrap. Several ranges in one
        // text share the allowance.
        if (cells > limit - spent_)
            throw JsonParserException("range spans too many cells", 0, parser_.line(), parser_.column());
        spent_ += cells;
    }

    // A decimal int from the current scalar, which is taken; false when it
    // holds no digit or does not fit an int.
    bool readNumber(int& out)
    {
        if (parser_.symbol() != Symbol::Scalar) {
            parser_.expect(Symbol::Scalar);
            return false;
        }
        const char* text = parser_.tokenText().c_str();
        char* end = nullptr;
        // strtol sets errno on overflow but does not reset it, so an old ERANGE would spoil a good
        // number.
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        // The INT bounds matter where long is wider than int; where both have the same size,
        // ERANGE catches the overflow.
        const bool read = end != text && errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
        parser_.next();
        out = read ? static_cast<int>(value) : 0;
        return read;
    }

    // One row with an optional column: 3 alone means the whole row 3, as column stays -1.
    bool readStep()
    {
        int row = 0;
        if (!readNumber(row))
            return false;
        int column = -1;
        if (parser_.symbol() == Symbol::Scalar && !readNumber(column))
            return false;
        if (model_ == nullptr) {
            // Nothing to resolve a parent with, so each step replaces the one before and the last
            // step of a path stands.
            current_ = ModelIndex(row, column);
        } else if (!lost_) {
            // A step under a missing row stays missing instead of starting
            // again from the top.
            current_ = model_->index(row, column, current_);
            lost_ = !current_.isValid();
        }
        return true;
    }

    // Takes a single step such as [3,2] or a path such as [[1,0],[2,0]]; an empty [] is read as an
    // invalid index. False without taking anything is how the callers' loops notice the end of a
    // list.
    bool readIndex()
    {
        if (parser_.accept(Symbol::ArrayBegin)) {
            // Each path starts from the root, whatever the index before it was.
            current_ = ModelIndex();
            lost_ = false;
            if (parser_.symbol() == Symbol::Scalar) {
                if (!readStep())
                    return false;
            } else {
                while (parser_.accept(Symbol::ArrayBegin)) {
                    if (!readStep() || !parser_.expect(Symbol::ArrayEnd))
                        return false;
                }
            }
            return parser_.expect(Symbol::ArrayEnd);
        }
        if (parser_.symbol() == Symbol::Scalar) {
            // A bare number stands for no index of its own: the index before
            // it is taken again.
            int ignored = 0;
            return readNumber(ignored);
        }
        return false;
    }

    TextParser& parser_;
    const Model* model_;
    ModelSelection selection_;
    // The index read last and, within a path, the parent for the next step.
    ModelIndex current_;
    bool lost_ = false;
    uint64_t spent_ = 0;
    std::vector<ModelIndex> entries_;
    bool hasIndices_ = false;
    bool hasRange_ = false;
    ModelIndex rangeAnchor_;
    ModelIndex rangeCurrent_;
};

} // namespace

// An empty selection without a range gives {}. For flat corners (0, 0) and (1, 0) the range member
// reads "range":[[[0,0]],[[1,0]]], one path per corner.
std::string ModelSelection::toText(const Model* model) const
{
    std::string out = "{";
    if (hasRange()) {
        out += "\"range\":[";
        appendIndex(out, anchor_, model);
        out.push_back(',');
        appendIndex(out, current_, model);
        out.push_back(']');
    }
    // A range without entries still says so: read alone, a range selects its cells.
    if (!isEmpty() || hasRange()) {
        if (hasRange())
            out.push_back(',');
        out += "\"indices\":[";
        bool first = true;
        allOf([&](const ModelIndex& index) {
            if (!first)
                out.push_back(',');
            first = false;
            appendIndex(out, index, model);
            return true;
        });
        out.push_back(']');
    }
    out.push_back('}');
    return out;
}

// Everything is read into the reader's own selection, so an exception on the way leaves this one
// untouched.
ModelSelection::TextResult ModelSelection::fromText(std::string_view text, const Model* model)
{
    TextParser parser(text, TextParser::Mode::Throwing);
    SelectionReader reader(parser, model);
    if (parser.accept(TextParser::Symbol::ArrayBegin))
        reader.readBareList();
    else
        reader.readObject();
    // Symbols left over mean the reader lost its place in the text.
    parser.expect(TextParser::Symbol::End);
    parser.finish();

    // The entries are taken as written, so that the text covers the same
    // cells: added one by one, a cell and its whole row would swallow each
    // other through the wildcards. The range then only marks the corners;
    // a range read alone selects its cells.
    if (reader.hasIndices()) {
        ModelSelection& built = reader.selection();
        for (const ModelIndex& index : reader.entries()) {
            // Asked anew for each entry, because the lookup appears only once 16 are in; until
            // then the search runs over the list.
            const Lookup* found = built.lookup();
            const bool present = found != nullptr ? found->hasExact(index)
                                                  : std::find(built.indexes_.begin(), built.indexes_.end(), index) !=
                                                        built.indexes_.end();
            if (index.isValid() && !present)
                built.append(index);
        }
        // Without a range, both corners go to the last entry written, as if it had been selected
        // last.
        if (reader.hasRange())
            built.setRange(reader.rangeAnchor(), reader.rangeCurrent());
        else if (!reader.entries().empty())
            built.setRange(reader.entries().back(), reader.entries().back());
    } else if (reader.hasRange()) {
        // With a model its own indexes, so that a tree's range reads back as it was written.
        reader.selection().selectRange(reader.rangeAnchor(), reader.rangeCurrent(), model);
    }

    TextResult result;
    result.success = !parser.characterError();
    result.line = parser.characterError() ? parser.errorLine() : parser.line();
    result.column = parser.characterError() ? parser.errorColumn() : parser.column();
    result.message = fromUtf8(parser.message());
    // A character error does not throw but ends here: the selection is cleared, and the result
    // carries the error's position.
    if (result.success)
        swap(reader.selection());
    else
        clear();
    return result;
}

} // namespace zarn
