#pragma once
// The selected indexes of a view: an ordered set of distinct valid indexes plus
// a current and an anchor index (both invalid when nothing is selected).

#include <cstddef>
#include <deque>
#include <vector>

#include "zarn/model/ModelIndex.h"

namespace zarn {

class ModelSelection {
public:
    ModelSelection() = default;
    // A selection holding that index; an invalid index gives an empty selection.
    explicit ModelSelection(const ModelIndex& index);

    std::size_t size() const noexcept { return indexes_.size(); }
    bool isEmpty() const noexcept { return indexes_.empty(); }
    // The n-th selected index, or the invalid index when n is out of range.
    const ModelIndex& at(std::size_t n) const noexcept;
    const ModelIndex& first() const noexcept { return at(0); }
    const std::deque<ModelIndex>& indexes() const noexcept { return indexes_; }

    const ModelIndex& current() const noexcept { return current_; }
    const ModelIndex& anchor() const noexcept { return anchor_; }

    // Appends the index; refuses invalid and already selected ones.
    bool add(const ModelIndex& index);
    bool contains(const ModelIndex& index) const noexcept;
    // Makes the index the only selected one, and the current and anchor index.
    void setCurrent(const ModelIndex& index);
    // Only the current (anchor) index changes; the selected indexes stay.
    void setCurrentIndex(const ModelIndex& index) { current_ = index; }
    void setAnchorIndex(const ModelIndex& index) { anchor_ = index; }
    // Nothing selected; current and anchor invalid.
    void clear() noexcept;

    // The selected rows, ascending, without repeats and without negative rows.
    std::vector<int> uniqueRows() const;

private:
    std::deque<ModelIndex> indexes_;
    ModelIndex current_;
    ModelIndex anchor_;
};

} // namespace zarn
