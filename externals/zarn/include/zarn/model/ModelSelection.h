#pragma once
// zarn::ModelSelection: the selected cells, rows or columns of a view of a
// zarn::Model: distinct indexes in the order they were added, plus the anchor
// and the current index that span the last range gesture (both invalid when
// there is none). Row -1 stands for a whole column and column "all" for a
// whole row, and both match any row or column when the selection is asked
// whether it contains an index. The selection holds no reference to a model;
// operations that need one take it.
//
// A rectangle or run of whole rows selected into an empty selection is kept
// as its corners until something asks for the entries one by one, so that
// selecting everything costs the same for ten rows as for a million.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/model/ModelIndex.h"

namespace zarn {

class ModelSelection {
public:
    using const_iterator = std::deque<ModelIndex>::const_iterator;

    // What fromText reports: whether the text was taken, where reading
    // stopped and the reader's message.
    struct TextResult {
        bool success = true;
        int32_t column = 0;
        int32_t line = 0;
        String message;
    };

    // A text may span at most this many cells with its ranges, so that a few
    // bytes cannot ask for billions of indexes.
    static constexpr uint64_t kMaxTextRangeCells = uint64_t{1} << 22;

    ModelSelection();
    // A selection holding that index, which becomes anchor and current; an
    // invalid index gives an empty selection.
    explicit ModelSelection(const ModelIndex& index);
    // selectRectangle(a, b).
    ModelSelection(const ModelIndex& a, const ModelIndex& b);
    // selectRange(a, b, model).
    ModelSelection(const ModelIndex& a, const ModelIndex& b, const Model* model);
    ModelSelection(const ModelSelection& other);
    ModelSelection(ModelSelection&& other) noexcept;
    ModelSelection& operator=(const ModelSelection& other);
    ModelSelection& operator=(ModelSelection&& other) noexcept;
    ~ModelSelection();
    void swap(ModelSelection& other) noexcept;

    std::size_t size() const noexcept { return block_ ? block_->size() : indexes_.size(); }
    bool isEmpty() const noexcept { return !block_ && indexes_.empty(); }
    // The n-th selected index, or the invalid index when n is out of range.
    const ModelIndex& at(std::size_t n) const;
    const ModelIndex& first() const { return at(0); }
    // These list a kept rectangle's entries first.
    const std::deque<ModelIndex>& indexes() const
    {
        expand();
        return indexes_;
    }
    const_iterator begin() const { return indexes().begin(); }
    const_iterator end() const { return indexes().end(); }
    // Whether the test holds for every entry, in entry order; a kept
    // rectangle is not listed for it.
    template <typename Test>
    bool allOf(Test&& test) const
    {
        if (block_)
            return block_->allOf(test);
        for (const ModelIndex& index : indexes_)
            if (!test(index))
                return false;
        return true;
    }

    const ModelIndex& current() const noexcept { return current_; }
    const ModelIndex& anchor() const noexcept { return anchor_; }
    // Both ends of the last range gesture are known.
    bool hasRange() const noexcept { return anchor_.isValid() && current_.isValid(); }

    // Whether some entry matches, with row -1 and column "all" as wildcards on
    // either side.
    bool contains(const ModelIndex& index) const;
    // The rows of the entries in entry order, without negative rows and
    // without a row equal to the one just before.
    std::vector<int> rows() const;
    // The selected rows, ascending, without repeats and without negative rows.
    std::vector<int> uniqueRows() const;
    // The index's row is not below its parent's row count in the model, or
    // the model's flags for it lack bit 0.
    static bool isUnusable(const Model& model, const ModelIndex& index);
    bool hasInvalid(const Model& model) const;

    // Appends the index; refuses the invalid index and one already contained.
    bool add(const ModelIndex& index);
    // The index becomes anchor and current, then add.
    bool select(const ModelIndex& index);
    void setRange(const ModelIndex& anchor, const ModelIndex& current);
    // Erases the first entry equal to the index (no wildcards).
    bool remove(const ModelIndex& index);
    void toggle(const ModelIndex& index);
    bool removeInvalid(const Model& model);
    // Erases every entry of that row (-1: the whole-column entries).
    void removeRow(int row);
    // Erases every whole-row entry.
    void removeWholeRows();
    // Every entry becomes its whole row; entries that land on the same row
    // are kept once, at the first one's place.
    void widenToRows();
    // The same with whole columns. Throws what ModelIndex::setRow throws for
    // an entry that holds a node, leaving the entries before it widened.
    void widenToColumns();
    void selectWholeRows();
    void selectWholeColumns();
    // Nothing selected; current and anchor invalid.
    void clear() noexcept;
    // Makes the index the only selected one, and the current and anchor index.
    void setCurrent(const ModelIndex& index);
    // Only the current (anchor) index changes; the selected indexes stay.
    void setCurrentIndex(const ModelIndex& index) { current_ = index; }
    void setAnchorIndex(const ModelIndex& index) { anchor_ = index; }

    // Every index of the rectangle between a and b, row by row; a becomes
    // anchor and b current. Whether any index was added.
    bool selectRectangle(const ModelIndex& a, const ModelIndex& b);
    // The same with the model's own indexes under its root.
    bool selectRange(const ModelIndex& a, const ModelIndex& b, const Model* model);
    // Removes the indexes of that rectangle; anchor and current stay.
    bool deselectRange(const ModelIndex& a, const ModelIndex& b, const Model* model);
    // Moves every entry, the anchor and the current index by the deltas; all
    // or nothing: false, and nothing changed, when an entry cannot move.
    bool offset(const Model* model, int columnDelta, int rowDelta);

    // Compact JSON: {"range":[anchor,current],"indices":[...]}, each index as
    // its path of [row,column] steps from the top.
    std::string toText(const Model* model) const;
    // Reads such a text (or a bare array of indexes) against the model, which
    // may be null; with a model, a range selects the model's own indexes. A
    // structural error throws JsonParserException and keeps this selection;
    // a rejected character clears it and reports failure.
    TextResult fromText(std::string_view text, const Model* model);

    // Same entries in the same order; anchor and current are not compared.
    friend bool operator==(const ModelSelection& a, const ModelSelection& b);

private:
    struct Lookup;
    // Rows firstRow..lastRow by columns firstColumn..lastColumn, row by row,
    // as selectRectangle adds them; columns -1..-1 make whole rows. Only
    // rectangles whose cells are all distinct, valid and without a node.
    struct Block {
        int firstRow = 0;
        int lastRow = 0;
        int firstColumn = 0;
        int lastColumn = 0;

        std::size_t size() const noexcept
        {
            return static_cast<std::size_t>(static_cast<long long>(lastRow) - firstRow + 1) *
                   static_cast<std::size_t>(static_cast<long long>(lastColumn) - firstColumn + 1);
        }
        template <typename Test>
        bool allOf(Test&& test) const
        {
            for (long long r = firstRow; r <= lastRow; ++r)
                for (long long c = firstColumn; c <= lastColumn; ++c)
                    if (!test(ModelIndex(static_cast<int>(r), static_cast<int>(c))))
                        return false;
            return true;
        }
        bool contains(const ModelIndex& index) const noexcept;
        friend bool operator==(const Block&, const Block&) = default;
    };

    template <typename Widen>
    void widenEach(Widen&& widen);
    template <typename Make>
    bool visitRectangle(const ModelIndex& a, const ModelIndex& b, Make&& make);
    void append(const ModelIndex& index);
    // Keeps the rectangle as a block when this selection is empty and the
    // rectangle qualifies (with a model: when the model's index of every
    // cell is the plain cell). Whether it did.
    bool selectBlock(const ModelIndex& a, const ModelIndex& b, const Model* model);
    // Lists a kept block's entries.
    void expand() const;
    // The lookup, built on demand for larger selections; null for small ones.
    Lookup* lookup() const;
    void dropLookup() noexcept;

    // Empty while a block is kept; both are mutable because listing the
    // entries turns the block into them.
    mutable std::deque<ModelIndex> indexes_;
    mutable std::optional<Block> block_;
    // The block's first entry, for at(0) without listing the block.
    ModelIndex blockFirst_;
    ModelIndex current_;
    ModelIndex anchor_;
    // Beside the ordered entries so that contains and add need no scan; a
    // cache that copies do not take, rebuilt when next asked for.
    mutable std::unique_ptr<Lookup> lookup_;
};

inline void swap(ModelSelection& a, ModelSelection& b) noexcept
{
    a.swap(b);
}

} // namespace zarn
