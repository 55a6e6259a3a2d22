#include "zarn/model/StandardItemModel.h"

#include <algorithm>

#include "zarn/base/Exception.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/model/ModelSelection.h"

namespace zarn {

namespace {

const Variant& emptyVariant()
{
    static const Variant empty;
    return empty;
}

} // namespace

// --- StandardModelItem ---

StandardModelItem::StandardModelItem(const String& text, int flags) : flags(flags)
{
    values[kDisplayRole] = Variant(text);
}

StandardModelItem::~StandardModelItem() = default;

bool StandardModelItem::setValue(int role, const Variant& value)
{
    values[role] = value;
    return true;
}

const Variant& StandardModelItem::value(int role) const
{
    auto it = values.find(role);
    return it != values.end() ? it->second : emptyVariant();
}

const StandardModelItem* StandardModelItem::columnItem(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= columnItems.size())
        return nullptr;
    return columnItems[static_cast<std::size_t>(column)].get();
}

const Variant& StandardModelItem::value(int role, int column) const
{
    if (columnItems.empty())
        return column == 0 ? value(role) : emptyVariant();
    const StandardModelItem* item = columnItem(column);
    return item != nullptr ? item->value(role) : emptyVariant();
}

bool StandardModelItem::setValue(int role, const Variant& value, int column)
{
    if (columnItems.empty())
        return column == 0 && setValue(role, value);
    auto* item = const_cast<StandardModelItem*>(columnItem(column));
    return item != nullptr && item->setValue(role, value);
}

int StandardModelItem::columnSpanFor(int column) const
{
    if (columnItems.empty())
        return columnSpan;
    const StandardModelItem* item = columnItem(column);
    return item != nullptr ? item->columnSpan : 1;
}

// --- StandardModelItemTraits ---

bool StandardModelItemTraits::setValue(RCPtr<StandardModelItem>& row, const ModelIndex& index, int role,
                                       const Variant& value) const
{
    return row && row->setValue(role, value, index.column());
}

// --- StandardItemModel ---

StandardItemModel::StandardItemModel() : columnNames_(1) {}

StandardItemModel::~StandardItemModel() = default;

int StandardItemModel::columnCount(const ModelIndex&) const { return narrow_cast<int>(columnNames_.size()); }

String StandardItemModel::columnHeaderText(int column, const ModelIndex&) const { return columnName(column); }

String StandardItemModel::columnName(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= columnNames_.size())
        return String();
    return columnNames_[static_cast<std::size_t>(column)];
}

void StandardItemModel::setColumnNames(const std::vector<String>& names)
{
    columnNames_ = names;
    notifySelectionReset();
}

bool StandardItemModel::isValidIndex(const ModelIndex& index) const
{
    return contains(index.row()) && index.signedColumn() >= 0 && index.signedColumn() < columnCount(ModelIndex::invalid());
}

const StandardModelItem* StandardItemModel::cellItem(const ModelIndex& index) const
{
    return isValidIndex(index) ? rows_[position(index.row())].get() : nullptr;
}

String StandardItemModel::text(const ModelIndex& index, int role) const
{
    const StandardModelItem* item = cellItem(index);
    return item != nullptr ? item->value(role, index.column()).toString() : String();
}

Variant StandardItemModel::value(const ModelIndex& index, int role) const
{
    const StandardModelItem* item = cellItem(index);
    return item != nullptr ? item->value(role, index.column()) : Variant();
}

ModelFlags StandardItemModel::flags(const ModelIndex& index) const
{
    // A whole row answers with its item's flags, so that a row selection
    // stays usable.
    const StandardModelItem* item = cellItem(index);
    if (item == nullptr && static_cast<uint32_t>(index.column()) == ModelIndex::kNoColumn && contains(index.row()))
        item = rows_[position(index.row())].get();
    return item != nullptr ? ModelFlags(static_cast<unsigned>(item->flags)) : ModelFlags();
}

int StandardItemModel::columnSpan(const ModelIndex& index) const
{
    const StandardModelItem* item = cellItem(index);
    return item != nullptr ? item->columnSpanFor(index.column()) : 1;
}

int StandardItemModel::rowSpan(const ModelIndex& index) const
{
    const StandardModelItem* item = cellItem(index);
    return item != nullptr ? item->rowSpan : 1;
}

bool StandardItemModel::setValue(const ModelIndex& index, int role, const Variant& value)
{
    if (isValidIndex(index)) {
        GuardedPtr<Model> self(this);
        // Held for the call: a hook of the item may drop the row.
        RCPtr<StandardModelItem> item = rows_[position(index.row())];
        const bool done = traits_.setValue(item, index, role, value);
        if (!self.isValid())
            return done;
        if (done) {
            notifySelection(ModelSelection(index));
            return true;
        }
    }
    return Model::setValue(index, role, value);
}

std::pair<bool, ModelIndex> StandardItemModel::find(const String& text, int role, bool caseSensitive) const
{
    const ModelIndex found = findRow(text, role, caseSensitive);
    return {found.row() >= 0, found};
}

void StandardItemModel::appendRow(RCPtr<StandardModelItem> item)
{
    const int row = narrow_cast<int>(rows_.size());
    rows_.push_back(std::move(item));
    notifyRowsInserted(ModelIndex::invalid(), row, row);
}

StandardModelItem* StandardItemModel::item(int row) const
{
    return contains(row) ? rows_[position(row)].get() : nullptr;
}

void StandardItemModel::clear()
{
    const std::size_t count = rows_.size();
    while (!rows_.empty())
        rows_.pop_back();
    GuardedPtr<Model> self(this);
    if (count > 0)
        notifyRowsRemoved(ModelIndex::invalid(), 0, narrow_cast<int>(count - 1));
    if (self)
        notifySelectionReset();
}

bool StandardItemModel::removeRow(int row)
{
    if (!contains(row))
        return false;
    erase(row);
    return true;
}

void StandardItemModel::sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode)
{
    if (mode != ModelSortMode::Ascending && mode != ModelSortMode::Descending)
        return;
    // Keys (the sort value, else the display value) are read once; the proxy's rows belong to `model`, which leads here.
    std::vector<std::pair<int, Variant>> keyed;
    keyed.reserve(rows.count);
    for (int row : rows) {
        const ModelIndex index =
            model != nullptr ? model->mapTo(model->index(row, column, ModelIndex::invalid()), this) : ModelIndex(row, column);
        Variant key = value(index, kSortRole);
        keyed.emplace_back(row, key.isEmpty() ? value(index, kDisplayRole) : std::move(key));
    }
    const bool descending = mode == ModelSortMode::Descending;
    try {
        std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
            return descending ? Variant::less(b.second, a.second) : Variant::less(a.second, b.second);
        });
    } catch (const ComparisonException&) {
        // Cells without an order between them (icons, mixed kinds): by their texts.
        for (auto& entry : keyed)
            entry.second = Variant(entry.second.toString());
        std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
            return descending ? Variant::less(b.second, a.second) : Variant::less(a.second, b.second);
        });
    }
    auto out = rows.begin();
    for (const auto& entry : keyed)
        *out++ = entry.first;
}

} // namespace zarn
