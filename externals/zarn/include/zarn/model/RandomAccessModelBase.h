#pragma once
// A flat zarn::Model whose rows are the elements of a random-access container
// (std::vector or std::deque); row r is element r, under the root.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/RowMoves.h"

namespace zarn {

template <typename T, typename Container>
class RandomAccessModelBase : public Model {
public:
    using Element = T;
    using ContainerType = Container;

    using Model::rowCount;
    int rowCount(const ModelIndex&) const override { return narrow_cast<int>(rows_.size()); }
    // Only the row counts: 0 <= row < number of elements.
    bool isValidIndex(const ModelIndex& index) const override { return contains(index.row()); }

    bool insertRow(int row, const ModelIndex& parent) override = 0;

    // As eraseRow; the parent is ignored.
    bool removeRow(int row, const ModelIndex&) override { return eraseRow(row); }

    // One index: as eraseRow. Several: their rows from the highest down, each
    // with its own rows-removed, then one selection reset. Always true.
    bool removeRows(const ModelSelection& selection) override
    {
        if (selection.isEmpty())
            return true;
        if (selection.size() == 1) {
            eraseRow(selection.first().row());
            return true;
        }
        const std::vector<int> rows = selection.uniqueRows();
        GuardedPtr<Model> self(this);
        for (auto it = rows.rbegin(); it != rows.rend() && self; ++it) {
            if (contains(*it))
                erase(*it);
        }
        if (self)
            notifySelectionReset();
        return true;
    }

    // Moves the selected rows one place up (offset < 0) or down; one selected
    // row moves too, as Up and Down in a list editor expect. The row nearest
    // the edge is visited first, so a block that touches the edge fails before
    // anything moves. Announces nothing: the caller selects.
    bool moveRows(const ModelSelection& selection, int offset) override
    {
        std::vector<int> rows = selection.uniqueRows();
        std::erase_if(rows, [this](int row) { return !contains(row); });
        if (rows.empty())
            return false;
        using std::swap;
        if (offset < 0) {
            for (int row : rows) {
                if (row == 0)
                    return false;
                swap(rows_[position(row - 1)], rows_[position(row)]);
            }
        } else {
            const int last = rowCount(ModelIndex::invalid()) - 1;
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                if (*it == last)
                    return false;
                swap(rows_[position(*it)], rows_[position(*it + 1)]);
            }
        }
        return true;
    }

    // Adds a row at the end: rows-inserted (root, row, row), then the
    // selection reset.
    void append(T value) { insert(-1, std::move(value)); }

    // Adds a row before an existing one; any other row (negative, or at or
    // past the end) appends. Rows-inserted names the new row, then the
    // selection reset.
    void insert(int row, T value)
    {
        if (!contains(row))
            row = narrow_cast<int>(rows_.size());
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), std::move(value));
        GuardedPtr<Model> self(this);
        notifyRowsInserted(ModelIndex::invalid(), row, row);
        if (self)
            notifySelectionReset();
    }

    // Removes every row equal to the value, the others keeping their order:
    // rows-removed (root, new count, old count - 1), then the selection reset.
    // False, and nothing sent, when no row was equal.
    bool remove(const T& value)
        requires std::equality_comparable<T>
    {
        const std::size_t before = rows_.size();
        rows_.erase(std::remove(rows_.begin(), rows_.end(), value), rows_.end());
        if (rows_.size() == before)
            return false;
        GuardedPtr<Model> self(this);
        notifyRowsRemoved(ModelIndex::invalid(), narrow_cast<int>(rows_.size()), narrow_cast<int>(before - 1));
        if (self)
            notifySelectionReset();
        return true;
    }

    // Removes every row; rows-removed (root, 0, n - 1) once they are gone.
    virtual void clear()
    {
        const std::size_t count = rows_.size();
        Container().swap(rows_);
        if (count > 0)
            notifyRowsRemoved(ModelIndex::invalid(), 0, narrow_cast<int>(count - 1));
    }

    // Removes an existing row; rows-removed (root, row, row). The caller adds
    // the selection reset. A row the list does not have is left alone.
    virtual void erase(int row)
    {
        if (!contains(row))
            return;
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
        notifyRowsRemoved(ModelIndex::invalid(), row, row);
    }

    // Erases an existing row, then the selection reset; false for a row the
    // list does not have.
    bool eraseRow(int row)
    {
        if (!contains(row))
            return false;
        GuardedPtr<Model> self(this);
        erase(row);
        if (self)
            notifySelectionReset();
        return true;
    }

    // Moves the selected rows, as one block in their order, before the row at
    // target (a negative one, or one past the end, means the end), then the
    // selection reset. The new row of the block's first item, or -1 for an
    // empty selection.
    virtual int dropRows(const ModelSelection& selection, int target)
    {
        if (selection.isEmpty())
            return -1;
        const int count = rowCount(ModelIndex::invalid());
        if (target < 0 || target > count)
            target = count;
        std::vector<int> rows = selection.uniqueRows();
        std::erase_if(rows, [this](int row) { return !contains(row); });
        const int result = moveRowsBefore(rows, target, [this](int from, int to) { moveItem(from, to); });
        notifySelectionReset();
        return result;
    }
    // The older name of dropRows.
    int moveRowsTo(const ModelSelection& selection, int destination) { return dropRows(selection, destination); }

    // The item of an existing row; a row beyond the list is a virtual item,
    // which has none (InternalException).
    T& item(int row)
    {
        if (!contains(row))
            throwVirtualItemNotSupported();
        return rows_[position(row)];
    }
    const T& item(int row) const
    {
        if (!contains(row))
            throwVirtualItemNotSupported();
        return rows_[position(row)];
    }

    const Container& rows() const noexcept { return rows_; }
    Container& rows() noexcept { return rows_; }

    // The element a row is appended from when a value is set one past the end.
    T* newRowTemplate() const noexcept { return newRowTemplate_.get(); }
    void setNewRowTemplate(std::unique_ptr<T> element) { newRowTemplate_ = std::move(element); }

    // On the row just past the end, with a template: appends a copy of it,
    // announces the row and resets the selection; true when it appended.
    bool appendFromTemplate(const ModelIndex& at)
    {
        if constexpr (std::is_copy_constructible_v<T>) {
            if (!newRowTemplate_ || at.row() < 0 || static_cast<std::size_t>(at.row()) != rows_.size())
                return false;
            const int row = narrow_cast<int>(rows_.size());
            rows_.push_back(*newRowTemplate_);
            GuardedPtr<Model> self(this);
            notifyRowsInserted(ModelIndex::invalid(), row, row);
            if (self)
                notifySelectionReset();
            return true;
        } else {
            static_cast<void>(at);
            return false;
        }
    }

protected:
    bool contains(int row) const noexcept { return row >= 0 && static_cast<std::size_t>(row) < rows_.size(); }
    static std::size_t position(int row) noexcept { return static_cast<std::size_t>(row); }

    // The item at `from` goes to `to`; the items between shift by one.
    void moveItem(int from, int to)
    {
        const auto first = rows_.begin();
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else if (to < from)
            std::rotate(first + to, first + from, first + from + 1);
    }

    Container rows_;
    std::unique_ptr<T> newRowTemplate_;
};

} // namespace zarn
