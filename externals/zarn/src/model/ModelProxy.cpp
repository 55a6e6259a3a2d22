/*
 * Relays change signals, indexes and selections between a source model and whoever watches the
 * proxy. setSource wires the source's signals to the handlers here, which translate positions
 * through the mapping methods and notify again in the proxy's own name. The chain methods cross a
 * stack of proxies: towards the base this layer maps first, from the base the source does. The
 * source is held by a guarded pointer and may vanish, so it is fetched anew and tested before use.
 */
#include "zarn/model/ModelProxy.h"

#include "zarn/base/Exception.h"

namespace zarn {

ModelProxy::~ModelProxy()
{
    // The connections would go quiet by themselves; dropping them now keeps a
    // long-lived source from collecting dead slots.
    if (Model* source = source_.get())
        disconnectFrom(*source);
}

ModelProxy::ModelProxy(const ModelProxy& other) : Model(), source_(other.source_), hasSource_(other.hasSource_)
{
    // hasSource_ remembers that a source was set. It tells a proxy that never had one from a proxy
    // whose source has since been destroyed; the latter refuses to be copied.
    if (hasSource_ && !source_)
        throw EBadGuardedPtr();
}

Model* ModelProxy::sourceModel(const ModelIndex&) const
{
    return source_.get();
}

void ModelProxy::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    Model* source = source_.get();
    // Only a single inserted row is announced, at the position it has after mapping; a row without
    // a mapped place stays silent.
    if (source == nullptr || first != last)
        return;
    const ModelIndex mapped = mapFromSource(source->index(first, -1, parent));
    if (mapped.isValid())
        notifyRowsInserted(mapParentFromSource(parent), mapped.row(), mapped.row());
}

void ModelProxy::onSourceRowsRemoved(const ModelIndex&, int, int) {}

void ModelProxy::onSourceColumnsInserted(const ModelIndex&, int, int) {}

void ModelProxy::onSourceColumnsRemoved(const ModelIndex&, int, int) {}

void ModelProxy::disconnectFrom(Model& source)
{
    // Mirrors connectTo: a signal connected there but not dropped here would reach this proxy
    // twice once the same source is set again.
    source.selectionChanged.disconnectReceiver(this);
    source.rowsInserted.disconnectReceiver(this);
    source.rowsRemoved.disconnectReceiver(this);
    source.columnsInserted.disconnectReceiver(this);
    source.columnsRemoved.disconnectReceiver(this);
    source.aboutToReset.disconnectReceiver(this);
    source.reset.disconnectReceiver(this);
}

void ModelProxy::connectTo(Model& source)
{
    // Each slot watches this proxy: a connection outliving it does nothing.
    source.selectionChanged.connect(this, &ModelProxy::setSelection);
    source.rowsInserted.connect(this, &ModelProxy::onSourceRowsInserted);
    source.rowsRemoved.connect(this, &ModelProxy::onSourceRowsRemoved);
    source.columnsInserted.connect(this, &ModelProxy::onSourceColumnsInserted);
    source.columnsRemoved.connect(this, &ModelProxy::onSourceColumnsRemoved);
    source.aboutToReset.connect(this, &ModelProxy::onSourceAboutToReset);
    source.reset.connect(this, &ModelProxy::onSourceReset);
}

void ModelProxy::refuseLoop(const Model* source) const
{
    // In a loop every query would go round until the stack ran out.
    int depth = 0;
    // If this proxy is given a source B whose own source is this proxy, the walk visits B, then
    // this, and throws. The length limit ends loops that do not pass through this proxy.
    for (const Model* model = source; model != nullptr; model = model->sourceModel(ModelIndex::invalid())) {
        if (model == this || ++depth > kMaxChainLength)
            throw InternalException(String(u"ModelProxy::setSource: the source chain leads back to a proxy"));
    }
}

void ModelProxy::setSource(Model* source)
{
    // The check comes first, so a refused source leaves the old one set and connected.
    refuseLoop(source);
    if (Model* current = source_.get())
        disconnectFrom(*current);
    source_ = source;
    hasSource_ = source != nullptr;
    if (source != nullptr)
        connectTo(*source);
    // A receiver of the first notification may destroy this proxy, hence the guard before the
    // second.
    GuardedPtr<Model> self(this);
    notifySourceChanged(source);
    if (self)
        notifySelectionReset();
}

ModelIndex ModelProxy::chainFromBase(const ModelIndex& baseIndex) const
{
    if (Model* source = source_.get())
        return mapFromSource(source->mapFromBase(baseIndex));
    // Without a source an index becomes invalid, while the selection versions below return their
    // argument unchanged.
    return ModelIndex::invalid();
}

ModelSelection ModelProxy::chainSelectionToBase(const ModelSelection& selection) const
{
    if (Model* source = source_.get())
        return source->mapSelectionToBase(mapSelectionToSource(selection));
    return selection;
}

ModelSelection ModelProxy::chainSelectionFromBase(const ModelSelection& selection) const
{
    if (Model* source = source_.get())
        return mapSelectionFromSource(source->mapSelectionFromBase(selection));
    return selection;
}

void ModelProxy::onSourceAboutToReset()
{
    notifyAboutToReset();
}

void ModelProxy::onSourceReset()
{
    notifyReset();
}

void ModelProxy::setSelection(const ModelSelection& selection, const Model*)
{
    if (selection.isEmpty()) {
        notifySelectionReset();
        return;
    }
    const ModelSelection mapped = mapSelectionFromSource(selection);
    // A selection with no mapped part is dropped rather than passed on empty, because an empty one
    // means a reset here.
    if (!mapped.isEmpty())
        notifySelection(mapped);
}

} // namespace zarn
