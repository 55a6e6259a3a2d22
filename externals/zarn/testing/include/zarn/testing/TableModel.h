#pragma once
// A flat model of int cells for tests and benchmarks: each row holds one int
// per column, shown as its decimal text and given as its sort value. Block
// edits announce themselves with one signal each, as the program's list
// models do, so that a test sees exactly what a proxy does with them.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "zarn/model/Model.h"

namespace zarn::test {

class TableModel : public Model {
public:
    using Row = std::vector<int>;

    explicit TableModel(int columns = 2, std::vector<Row> rows = {}) : columns_(columns), rows_(std::move(rows)) {}

    // One column holding the values.
    static std::vector<Row> column(std::initializer_list<int> values)
    {
        std::vector<Row> rows;
        for (int value : values)
            rows.push_back(Row{value});
        return rows;
    }

    int cell(int row, int column) const { return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)); }
    const std::vector<Row>& rows() const noexcept { return rows_; }

    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override
    {
        return parent.isRoot() ? static_cast<int>(rows_.size()) : 0;
    }
    int columnCount(const ModelIndex&) const override { return columns_; }
    Variant value(const ModelIndex& index, int role) const override
    {
        if ((role != kSortRole && role != kDisplayRole) || !holds(index))
            return Variant::null();
        return Variant(cell(index.row(), index.column()));
    }
    String text(const ModelIndex& index, int role) const override
    {
        if (role != kDisplayRole || !holds(index))
            return String();
        return String(std::to_string(cell(index.row(), index.column())));
    }
    bool setValue(const ModelIndex& index, int role, const Variant& value) override
    {
        if (role != kDisplayRole || !holds(index))
            return false;
        rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())] = value.toInt();
        return true;
    }
    // Row -1 appends. One row of zeros, announced.
    bool insertRow(int row, const ModelIndex& parent) override
    {
        if (!parent.isRoot() || row > static_cast<int>(rows_.size()))
            return false;
        if (row < 0)
            row = static_cast<int>(rows_.size());
        insertRows(row, {Row(static_cast<std::size_t>(columns_), 0)});
        return true;
    }

    // The rows go in before `first`, announced as one block.
    void insertRows(int first, std::vector<Row> rows)
    {
        if (rows.empty())
            return;
        const int count = static_cast<int>(rows.size());
        rows_.insert(rows_.begin() + first, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        notifyRowsInserted(ModelIndex::invalid(), first, first + count - 1);
    }
    void eraseRows(int first, int last)
    {
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        notifyRowsRemoved(ModelIndex::invalid(), first, last);
    }
    // New contents behind aboutToReset and reset.
    void resetTo(std::vector<Row> rows)
    {
        notifyAboutToReset();
        rows_ = std::move(rows);
        notifyReset();
    }
    // Changes the contents without any signal, as an edit the model's owner
    // announces otherwise.
    std::vector<Row>& quietRows() noexcept { return rows_; }

private:
    bool holds(const ModelIndex& index) const
    {
        return index.row() >= 0 && index.row() < static_cast<int>(rows_.size()) && index.column() < columns_;
    }

    int columns_;
    std::vector<Row> rows_;
};

} // namespace zarn::test
