#include "zarn/Model.h"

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
