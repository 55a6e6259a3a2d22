#pragma once
// A flat zarn::Model whose rows are the elements of a random-access container
// (std::vector or std::deque); row r is element r.

#include <cstddef>
#include <memory>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/model/Model.h"

namespace zarn {

template <typename T, typename Container>
class RandomAccessModelBase : public Model {
public:
    using Element = T;
    using ContainerType = Container;

    using Model::rowCount;
    int rowCount(const ModelIndex&) const override { return narrow_cast<int>(rows_.size()); }
    // Only the row counts: 0 <= row < number of elements.
    bool isValidIndex(const ModelIndex& index) const override
    {
        return index.row() >= 0 && static_cast<std::size_t>(index.row()) < rows_.size();
    }

    virtual bool insertRow(int row, const ModelIndex& parent) = 0;

    // Removes every row; rows-removed (root, 0, n - 1) once they are gone.
    virtual void clear()
    {
        const std::size_t count = rows_.size();
        rows_.clear();
        if (count > 0)
            notifyRowsRemoved(ModelIndex::invalid(), 0, narrow_cast<int>(count - 1));
    }

    // Removes an existing row; rows-removed (root, row, row).
    virtual void eraseRow(int row)
    {
        rows_.erase(rows_.begin() + row);
        notifyRowsRemoved(ModelIndex::invalid(), row, row);
    }

    const Container& rows() const noexcept { return rows_; }
    Container& rows() noexcept { return rows_; }

    // The element a row is appended from when a value is set one past the end.
    const T* newRowTemplate() const noexcept { return newRowTemplate_.get(); }
    void setNewRowTemplate(std::unique_ptr<T> element) { newRowTemplate_ = std::move(element); }

protected:
    // The element behind a valid index. A row beyond the container is a
    // virtual item (the extra row of an editable list), which cells do not
    // support.
    T& element(const ModelIndex& index)
    {
        checkContained(index);
        return rows_[static_cast<std::size_t>(index.row())];
    }
    const T& element(const ModelIndex& index) const
    {
        checkContained(index);
        return rows_[static_cast<std::size_t>(index.row())];
    }

    Container rows_;
    std::unique_ptr<T> newRowTemplate_;

private:
    void checkContained(const ModelIndex& index) const
    {
        if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size())
            throw InternalException(translate(u"Virtual item not supported"));
    }
};

} // namespace zarn
