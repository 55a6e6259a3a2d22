/*
 * Presents a source model without changing it: indexes and selections pass through the mapping
 * methods as they are, so both sides can use the same ones. Row and column changes seen in the
 * source go out again from this model with the same parent and range. Selections are announced,
 * not stored.
 */
#include "zarn/model/ForwardingModelProxy.h"

namespace zarn {

ForwardingModelProxy::~ForwardingModelProxy() = default;

ModelIndex ForwardingModelProxy::index(int row, int column, const ModelIndex& parent) const
{
    // The source builds the index, so its own index scheme is kept; parent needs no mapping.
    if (Model* source = sourceModel(parent))
        return source->index(row, column, parent);
    return Model::index(row, column, parent);
}

ModelIndex ForwardingModelProxy::mapToSource(const ModelIndex& index) const
{
    return index;
}

ModelIndex ForwardingModelProxy::mapFromSource(const ModelIndex& sourceIndex) const
{
    return sourceIndex;
}

ModelSelection ForwardingModelProxy::mapSelectionFromSource(const ModelSelection& sourceSelection) const
{
    return sourceSelection;
}

ModelSelection ForwardingModelProxy::mapSelectionToSource(const ModelSelection& selection) const
{
    return selection;
}

void ForwardingModelProxy::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    notifyRowsInserted(parent, first, last);
}

void ForwardingModelProxy::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    notifyRowsRemoved(parent, first, last);
}

void ForwardingModelProxy::onSourceColumnsInserted(const ModelIndex& parent, int first, int last)
{
    notifyColumnsInserted(parent, first, last);
}

void ForwardingModelProxy::onSourceColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    notifyColumnsRemoved(parent, first, last);
}

void ForwardingModelProxy::setSelection(const ModelSelection& selection, const Model*)
{
    // Both branches emit selectionChanged; the reset sends Model's shared empty selection instead
    // of the caller's object.
    if (selection.isEmpty())
        notifySelectionReset();
    else
        notifySelection(selection);
}

} // namespace zarn
