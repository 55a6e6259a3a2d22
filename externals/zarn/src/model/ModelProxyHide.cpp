/*
 * Hides the top-level source rows that a filter rejects. visibleRows_ lists the source rows still
 * shown, in ascending order, and a row number of this proxy is a position in that list; deeper
 * items pass through unmapped. rebuild computes the list anew and runs on a new source, a reset,
 * row changes under an enabled filter, edits, the enable switch and refilter. It comes before
 * listeners are told to ask again. While filtering is off, indexes pass through unchanged.
 */
#include "zarn/model/ModelProxyHide.h"

#include <algorithm>
#include <utility>

namespace zarn {

ModelProxyHide::ModelProxyHide() = default;

ModelProxyHide::~ModelProxyHide() = default;

void ModelProxyHide::setFilter(Filter filter)
{
    // Only stores the filter; visibleRows_ keeps its old content until the next rebuild, for
    // example through refilter.
    filter_ = std::move(filter);
}

void ModelProxyHide::setEnabled(bool enabled)
{
    enabled_ = enabled;
    rebuild();
    // Sent whatever rebuild returned, because the switch changes the mapping even where the list
    // stays the same.
    notifySelectionReset();
}

void ModelProxyHide::refilter()
{
    if (rebuild())
        notifySelectionReset();
}

// Returns true when the shown rows differ from before. With 5 source rows of which 1 and 3 are
// hidden, the list becomes 0, 2, 4.
bool ModelProxyHide::rebuild()
{
    Model* source = this->source();
    if (source == nullptr) {
        visibleRows_.clear();
        return false;
    }
    if (!isFiltering())
        return false;
    previousRows_.clear();
    // The swap keeps the old list for the comparison below and for the rollback.
    previousRows_.swap(visibleRows_);
    try {
        rowmap::fill(visibleRows_, std::max(source->rowCount(modelRoot()), 0));
        rowmap::applyHideFilter(visibleRows_, filter_, source);
    } catch (...) {
        // A failing filter leaves the rows it found before.
        visibleRows_.swap(previousRows_);
        throw;
    }
    return !rowmap::equals(visibleRows_, previousRows_);
}

bool ModelProxyHide::isTopLevel(const Model& source, const ModelIndex& index) const
{
    return source.parent(index).isRoot();
}

int ModelProxyHide::rowCount(const ModelIndex& parent) const
{
    if (isFiltering() && parent.isRoot())
        return source() != nullptr ? static_cast<int>(visibleRows_.size()) : 0;
    return Model::rowCount(parent);
}

ModelIndex ModelProxyHide::index(int row, int column, const ModelIndex& parent) const
{
    Model* source = this->source();
    // A filtered top-level index is a bare row and column without a node; mapToSource later
    // exchanges it for the source's own index.
    if (isFiltering() && parent.isRoot())
        return ModelIndex(row, column);
    if (source == nullptr)
        return ModelIndex::invalid();
    return source->index(row, column, mapToSource(parent));
}

ModelIndex ModelProxyHide::mapToSource(const ModelIndex& index) const
{
    Model* source = this->source();
    if (source == nullptr)
        return ModelIndex::invalid();
    if (!isFiltering() || index.isRoot() || !isTopLevel(*source, index))
        return index;
    // A whole column stays a whole column.
    if (index.row() < 0)
        return ModelIndex(-1, index.column());
    if (static_cast<std::size_t>(index.row()) >= visibleRows_.size())
        return ModelIndex::invalid();
    // In the list 0, 2, 4, position 1 is source row 2.
    return source->index(visibleRows_[static_cast<std::size_t>(index.row())], index.column(), modelRoot());
}

ModelIndex ModelProxyHide::mapFromSource(const ModelIndex& sourceIndex) const
{
    Model* source = this->source();
    if (source == nullptr || !isFiltering() || sourceIndex.isRoot() || sourceIndex.row() < 0 ||
        !isTopLevel(*source, sourceIndex))
        return sourceIndex;
    // The visible rows are ascending: a binary search, not a scan.
    const auto found = std::lower_bound(visibleRows_.begin(), visibleRows_.end(), sourceIndex.row());
    // In the list 0, 2, 4 a search for row 3 stops at 4, so row 3 is hidden, while row 4 is found
    // at position 2.
    if (found == visibleRows_.end() || *found != sourceIndex.row())
        return ModelIndex::invalid();
    return ModelIndex(static_cast<int>(found - visibleRows_.begin()), sourceIndex.column());
}

ModelIndex ModelProxyHide::mapFromBase(const ModelIndex& baseIndex) const
{
    return chainFromBase(baseIndex);
}

ModelSelection ModelProxyHide::mapSelectionFromBase(const ModelSelection& selection) const
{
    return chainSelectionFromBase(selection);
}

ModelSelection ModelProxyHide::mapSelectionToBase(const ModelSelection& selection) const
{
    return chainSelectionToBase(selection);
}

void ModelProxyHide::rowsChanged(const ModelIndex& parent, int first, int last, bool inserted)
{
    if (!enabled_ || source() == nullptr) {
        if (inserted)
            notifyRowsInserted(parent, first, last);
        else
            notifyRowsRemoved(parent, first, last);
        return;
    }
    GuardedPtr<Model> self(this);
    // One changed source row can alter the place of many shown ones, so the change is told as a
    // full reset. The warning goes out while visibleRows_ still holds the old rows.
    notifyAboutToReset();
    if (!self)
        return;
    rebuild();
    notifyReset();
}

void ModelProxyHide::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    rowsChanged(parent, first, last, true);
}

void ModelProxyHide::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    rowsChanged(parent, first, last, false);
}

void ModelProxyHide::onSourceColumnsInserted(const ModelIndex& parent, int first, int last)
{
    // Columns are not filtered, so their numbers stay and only the parent needs mapping.
    notifyColumnsInserted(mapParentFromSource(parent), first, last);
}

void ModelProxyHide::onSourceColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    notifyColumnsRemoved(mapParentFromSource(parent), first, last);
}

void ModelProxyHide::onSourceReset()
{
    // The old rows may lie beyond the new source: they are found again
    // before anyone asks.
    rebuild();
    ModelProxy::onSourceReset();
}

void ModelProxyHide::setSelection(const ModelSelection& selection, const Model* model)
{
    // An edit announces itself as a selection: it may change what is hidden.
    const bool changed = rebuild();
    // The shown rows have moved, so listeners reset before the selection reaches them in new
    // positions. An empty selection is left to the base class, which sends the reset itself.
    if (changed && !selection.isEmpty()) {
        GuardedPtr<Model> self(this);
        notifySelectionReset();
        if (!self)
            return;
    }
    ModelProxy::setSelection(selection, model);
}

void ModelProxyHide::notifySourceChanged(Model* source)
{
    // setSource follows with the selection reset.
    rebuild();
    // Told after the rebuild, so that a listener asking at once gets the rows of the new source.
    Model::notifySourceChanged(source);
}

} // namespace zarn
