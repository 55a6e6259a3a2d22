#include "zarn/model/StandardItemModel.h"

#include "zarn/base/Exception.h"

namespace zarn {

StandardItemModel::~StandardItemModel() = default;

int StandardItemModel::rowCount(const ModelIndex&) const
{
    return narrow_cast<int>(rows_.size());
}

bool StandardItemModel::isValidIndex(const ModelIndex& index) const
{
    return index.row() >= 0 && static_cast<std::size_t>(index.row()) < rows_.size() && index.signedColumn() == 0;
}

String StandardItemModel::text(const ModelIndex& index, int role) const
{
    if (!isValidIndex(index) || (role != kDisplayRole && role != kToolTipRole))
        return String();
    const StandardModelItem* row = rows_[static_cast<std::size_t>(index.row())].get();
    return row != nullptr ? row->text() : String();
}

void StandardItemModel::appendRow(RCPtr<StandardModelItem> item)
{
    const int row = narrow_cast<int>(rows_.size());
    rows_.push_back(std::move(item));
    notifyRowsInserted(ModelIndex::invalid(), row, row);
}

StandardModelItem* StandardItemModel::item(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)].get()
                                                                      : nullptr;
}

void StandardItemModel::clear()
{
    const std::size_t count = rows_.size();
    while (!rows_.empty())
        rows_.pop_back();
    if (count > 0)
        notifyRowsRemoved(ModelIndex::invalid(), 0, narrow_cast<int>(count - 1));
}

} // namespace zarn
