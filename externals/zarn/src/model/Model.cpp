#include "zarn/model/Model.h"

#include <utility>

namespace zarn {

namespace {

// Emits through our own reference to the signal object, so that a slot that
// destroys the model does not pull the signal from under the running walk.
template <typename... Args, typename... Values>
void emitHeld(const Signal<Args...>& signal, Values&&... values)
{
    auto held = signal.weakImpl().lock();
    held->emit(std::forward<Values>(values)...);
}

const ModelSelection& emptySelection()
{
    static const ModelSelection empty;
    return empty;
}

} // namespace

Model::~Model() = default;

String Model::text(const ModelIndex&, int) const
{
    return String();
}

int Model::rowCount(const ModelIndex&) const
{
    return 0;
}

int Model::columnCount(const ModelIndex&) const
{
    return 1;
}

ModelFlags Model::flags(const ModelIndex&) const
{
    return kDefaultModelFlags;
}

bool Model::hasChildren(const ModelIndex&) const
{
    return false;
}

ModelIndex Model::index(int row, int column, const ModelIndex&) const
{
    return ModelIndex(row, column);
}

ModelIndex Model::parent(const ModelIndex&) const
{
    return ModelIndex::invalid();
}

bool Model::isValidIndex(const ModelIndex& index) const
{
    const ModelIndex parentIndex = parent(index);
    const int column = index.signedColumn();
    return index.row() >= 0 && index.row() < rowCount(parentIndex) && column >= 0 &&
           column < columnCount(parentIndex);
}

Variant Model::value(const ModelIndex&, int) const
{
    return Variant();
}

bool Model::setValue(const ModelIndex& index, int role, const Variant& value)
{
    Model* source = sourceModel();
    return source != nullptr && source->setValue(mapToSource(index), role, value);
}

Model* Model::sourceModel() const
{
    return nullptr;
}

ModelIndex Model::mapToSource(const ModelIndex& index) const
{
    return index;
}

ModelIndex Model::mapFromSource(const ModelIndex& sourceIndex) const
{
    return sourceIndex;
}

ModelSelection Model::mapSelectionToSource(const ModelSelection& selection) const
{
    ModelSelection mapped;
    for (const ModelIndex& index : selection.indexes())
        mapped.add(mapToSource(index));
    return mapped;
}

ModelSelection Model::mapSelectionFromSource(const ModelSelection& sourceSelection) const
{
    ModelSelection mapped;
    for (const ModelIndex& index : sourceSelection.indexes())
        mapped.add(mapFromSource(index));
    return mapped;
}

void Model::emitSelection(const ModelSelection& selection)
{
    // A view that answers a selection with another one must not recurse forever.
    if (notifyDepth_ > kMaxNotifyDepth)
        return;
    // The signal object outlives a slot that destroys this model; the depth
    // counter does not, so the guard touches it only while the model lives.
    GuardedPtr<Model> self(this);
    ++notifyDepth_;
    try {
        emitHeld(selectionChanged, selection, this);
    } catch (...) {
        if (self)
            --notifyDepth_;
        throw;
    }
    if (self)
        --notifyDepth_;
}

void Model::notifySelectionReset()
{
    emitSelection(emptySelection());
}

void Model::notifySelection(const ModelSelection& selection)
{
    emitSelection(selection);
}

void Model::notifyReset()
{
    GuardedPtr<Model> self(this);
    emitHeld(reset);
    if (self)
        notifySelectionReset();
}

void Model::notifyRowsInserted(const ModelIndex& parent, int first, int last)
{
    emitHeld(rowsInserted, parent, first, last);
}

void Model::notifyRowsRemoved(const ModelIndex& parent, int first, int last)
{
    emitHeld(rowsRemoved, parent, first, last);
}

void Model::notifyColumnsInserted(const ModelIndex& parent, int first, int last)
{
    emitHeld(columnsInserted, parent, first, last);
}

void Model::notifyColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    emitHeld(columnsRemoved, parent, first, last);
}

} // namespace zarn
