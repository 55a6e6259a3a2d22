/*
 * Sorts the top-level rows of a source without moving anything in the source. order_ holds the
 * source row for each shown position and inverse_ the way back; both are caches that ensureSorted
 * refreshes on the first query after sorted_ was cleared. Changes of column, mode, source or
 * content therefore clear the flag and notify, and the sorting itself waits for the next mapping.
 * The old order is kept and breaks ties in the next sort. With sorting off, indexes pass through
 * unchanged. Column and mode can be saved as text and restored.
 */
#include "zarn/model/ModelProxySort.h"

#include <algorithm>

#include "zarn/io/Archive.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn {

ModelProxySort::ModelProxySort() = default;

ModelProxySort::ModelProxySort(const ModelProxySort& other)
    : ModelProxy(other), order_(other.order_), inverse_(other.inverse_), column_(other.column_),
      mode_(other.mode_), sorter_(other.sorter_), sorted_(other.sorted_)
{
}

ModelProxySort::~ModelProxySort() = default;

void ModelProxySort::markChanged()
{
    // Cleared before listeners are told, since they may query at once. order_ itself stays, as the
    // next sort starts from it.
    sorted_ = false;
    notifySelectionReset();
}

void ModelProxySort::setSort(int column, ModelSortMode mode)
{
    column_ = column;
    mode_ = mode;
    markChanged();
}

void ModelProxySort::setSortMode(ModelSortMode mode)
{
    mode_ = mode;
    markChanged();
}

void ModelProxySort::resetSortColumn()
{
    column_ = 0;
    markChanged();
}

// The reference points at the cache itself, so its content changes when a later query sorts again.
const ModelRowMap& ModelProxySort::order() const
{
    ensureSorted();
    return order_;
}

// Called from const queries, so it writes to the caches although it is const. Without a source
// they are emptied; with sorting off they are left as they are.
void ModelProxySort::ensureSorted() const
{
    Model* source = this->source();
    if (source == nullptr) {
        order_.clear();
        inverse_.clear();
        sorted_ = false;
        return;
    }
    if (sorted_)
        return;
    if (mode_ == ModelSortMode::None)
        return;
    const int count = std::max(source->rowCount(modelRoot()), 0);
    const auto size = static_cast<std::size_t>(count);
    // Rows that still exist keep their places, new ones follow in source
    // order: the stable sort then breaks ties by the previous order.
    if (order_.size() < size) {
        // With order_ 2, 0, 1 and 5 source rows, next starts at 3 and the last 5 - 3 = 2 entries
        // become 3 and 4, giving 2, 0, 1, 3, 4.
        int next = static_cast<int>(order_.size());
        rowmap::resize(order_, size);
        for (auto it = order_.end() - (count - next); it != order_.end(); ++it)
            *it = next++;
    } else if (order_.size() > size) {
        rowmap::trim(order_, count);
    }
    try {
        if (sorter_ != nullptr)
            sorter_->sort(source, ModelSortRows(order_), column_, mode_);
        else
            rowmap::stableSort(order_, *source, column_, mode_);
    } catch (...) {
        // A sort cut short leaves no promise about the entries.
        rowmap::fill(order_, count);
        // Both maps are rebuilt so that they agree with each other. sorted_ is still false, so the
        // next query tries the sort again.
        rowmap::buildInverse(order_, count, inverse_);
        throw;
    }
    rowmap::buildInverse(order_, count, inverse_);
    // Set last, so that the flag stands for a finished order_ and inverse_.
    sorted_ = true;
}

ModelIndex ModelProxySort::index(int row, int column, const ModelIndex& parent) const
{
    // While sorting, only top-level rows are shown, so an index below one of them is invalid.
    if (isSorting())
        return parent.isRoot() ? ModelIndex(row, column) : ModelIndex::invalid();
    if (Model* source = this->source())
        return source->index(row, column, parent);
    return ModelIndex::invalid();
}

ModelIndex ModelProxySort::mapToSource(const ModelIndex& index) const
{
    Model* source = this->source();
    if (source == nullptr)
        return ModelIndex::invalid();
    if (!isSorting() || index.isRoot())
        return index;
    // A whole column stays a whole column.
    if (index.row() < 0)
        return ModelIndex(-1, index.column());
    ensureSorted();
    if (static_cast<std::size_t>(index.row()) >= order_.size())
        return ModelIndex::invalid();
    // With order_ 2, 0, 1, shown row 0 is source row 2.
    return source->index(order_[static_cast<std::size_t>(index.row())], index.column(), modelRoot());
}

ModelIndex ModelProxySort::mapFromSource(const ModelIndex& sourceIndex) const
{
    Model* source = this->source();
    if (source == nullptr || !isSorting() || sourceIndex.isRoot() || sourceIndex.row() < 0)
        return sourceIndex;
    ensureSorted();
    // Only top-level rows are sorted, and inverse_ covers just the rows counted at the last sort;
    // anything else has no place here.
    if (!source->parent(sourceIndex).isRoot() || static_cast<std::size_t>(sourceIndex.row()) >= inverse_.size())
        return ModelIndex::invalid();
    // For order_ 2, 0, 1 the inverse is 1, 2, 0, so source row 2 stands at position 0. A negative
    // entry means the row has no position.
    const int position = inverse_[static_cast<std::size_t>(sourceIndex.row())];
    return position < 0 ? ModelIndex::invalid() : ModelIndex(position, sourceIndex.column());
}

ModelIndex ModelProxySort::mapFromBase(const ModelIndex& baseIndex) const
{
    return chainFromBase(baseIndex);
}

ModelSelection ModelProxySort::mapSelectionFromBase(const ModelSelection& selection) const
{
    return chainSelectionFromBase(selection);
}

ModelSelection ModelProxySort::mapSelectionToBase(const ModelSelection& selection) const
{
    return chainSelectionToBase(selection);
}

void ModelProxySort::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    Model* source = this->source();
    // The source already counts the new rows. order_ is patched only if it matched the source
    // before: 3 known rows plus 2 inserted must equal the 5 there now. Otherwise it was out of
    // date already, and ensureSorted adjusts its size later.
    const int count = last - first + 1;
    // Known rows keep their identity, so that ties keep the order shown.
    if (source != nullptr && parent.isRoot() && count > 0 &&
        order_.size() + static_cast<std::size_t>(count) == static_cast<std::size_t>(source->rowCount(modelRoot())))
        rowmap::sourceRowsInserted(order_, first, count);
    if (!isSorting()) {
        notifyRowsInserted(parent, first, last);
        return;
    }
    // Where the new rows will land is known only after sorting, so listeners get a reset and not a
    // range.
    sorted_ = false;
    notifyReset();
}

void ModelProxySort::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    Model* source = this->source();
    const int count = last - first + 1;
    // The same test from the other side: 5 known rows must equal the 3 left plus the 2 removed.
    if (source != nullptr && parent.isRoot() && count > 0 && first >= 0 &&
        order_.size() == static_cast<std::size_t>(source->rowCount(modelRoot())) + static_cast<std::size_t>(count))
        rowmap::sourceRowsRemoved(order_, first, last);
    if (!isSorting()) {
        notifyRowsRemoved(parent, first, last);
        return;
    }
    sorted_ = false;
    notifyReset();
}

void ModelProxySort::onSourceColumnsInserted(const ModelIndex& parent, int first, int last)
{
    // Sorting moves rows, not columns, so the range passes through as it is.
    notifyColumnsInserted(parent, first, last);
}

void ModelProxySort::onSourceColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    notifyColumnsRemoved(parent, first, last);
}

void ModelProxySort::onSourceReset()
{
    // The old order may name rows the source no longer has.
    sorted_ = false;
    ModelProxy::onSourceReset();
}

void ModelProxySort::setSelection(const ModelSelection& selection, const Model* model)
{
    // An edit announces itself as a selection: the order may have changed.
    sorted_ = false;
    // With the flag cleared first, the base class maps the selection through the new order.
    ModelProxy::setSelection(selection, model);
}

void ModelProxySort::notifySourceChanged(Model* source)
{
    sorted_ = false;
    Model::notifySourceChanged(source);
}

String ModelProxySort::stateText() const
{
    try {
        ArchiveXmlDoc archive(archiveflags::kWrite);
        {
            ArchiveElementScope sorting(archive, L"sorting");
            // serializeElement is also the call that reads these values back in applyStateText,
            // overwriting its argument; here it gets copies, so the members stay untouched.
            int column = column_;
            int mode = static_cast<int>(mode_);
            serializeElement(archive, L"col", column);
            serializeElement(archive, L"mode", mode);
        }
        return archive.toString();
    } catch (...) {
        // A failure to write gives an empty text and no exception.
        return String();
    }
}

// Returns true only when the text changed the column or the mode; a missing element, damaged text
// or equal values give false and send no notification.
bool ModelProxySort::applyStateText(const String& text)
{
    // Read into locals that start with the present values. The members change only after both
    // reads, so a failure between them cannot leave a new column with an old mode.
    int column = column_;
    int mode = static_cast<int>(mode_);
    try {
        ArchiveXmlDoc archive(archiveflags::kRead);
        archive.parse(toUtf8(text));
        ArchiveElementScope sorting(archive, L"sorting");
        if (!sorting)
            return false;
        serializeElement(archive, L"col", column);
        serializeElement(archive, L"mode", mode);
    } catch (...) {
        // A damaged setting keeps the state the proxy has.
        return false;
    }
    if (column == column_ && mode == static_cast<int>(mode_))
        return false;
    column_ = column;
    mode_ = static_cast<ModelSortMode>(mode);
    markChanged();
    return true;
}

std::shared_ptr<SettingsPropertyLambda> ModelProxySort::stateSetting(const String& key)
{
    // The setting may outlive the proxy. Both lambdas hold the guarded pointer, so afterwards
    // reading gives an empty string and writing does nothing.
    GuardedPtr<ModelProxySort> self(this);
    return std::make_shared<SettingsPropertyLambda>(
        key, [self] { return self ? Variant(self->stateText()) : Variant(String()); },
        [self](const Variant& value) {
            if (self)
                self->applyStateText(value.toString());
        });
}

} // namespace zarn
