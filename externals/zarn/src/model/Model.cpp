/*
 * Supplies a model's default behaviour and the walk through a chain of proxies. A forwarding
 * method asks sourceModel for the next model down; if there is one, it maps the index and calls
 * the same method there, otherwise it returns a plain default. Indexes that come back as answers
 * are mapped up again. The base and to/from mappings repeat this single step along the chain.
 * Changes leave through signals, and since a slot may destroy the model, code that runs after an
 * emission checks a guarded pointer before it touches members.
 */
#include "zarn/model/Model.h"

#include <utility>

#include "zarn/value/EnumNameMap.h"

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
    // One shared object serves each reset, so the reference given to slots stays valid even if the
    // model dies during the emission.
    static const ModelSelection empty;
    return empty;
}

// The index's row with another column; the node stays.
ModelIndex withColumn(const ModelIndex& index, int column)
{
    return ModelIndex(index.row(), column, index.node());
}

bool textsMatch(const String& a, const String& b, bool caseSensitive)
{
    if (caseSensitive)
        return a.size() == b.size() && a == b;
    return compareNamesNoCase(a, b) == 0;
}

// Each index through map; unmapped ones are dropped.
template <typename Map>
ModelSelection mapEach(const ModelSelection& selection, Map&& map)
{
    // Works only on indexes(). mapSelectionFromSource and mapSelectionToSource map the current and
    // anchor indexes themselves afterwards; the two base variants do not.
    ModelSelection mapped;
    for (const ModelIndex& index : selection.indexes())
        mapped.add(map(index));
    return mapped;
}

} // namespace

Model::~Model() = default;

// Moves index within its parent. It is written only after the range checks, so a move out of range
// leaves it as it was: row 4 with rowDelta -5 becomes -1 and returns false.
bool Model::offsetIndex(ModelIndex& index, int columnDelta, int rowDelta) const
{
    const ModelIndex parent = this->parent(index);
    // Row -1 is no item row and stays put, which still allows a move between columns.
    const bool rowMoves = index.row() != -1;
    // Bit 30 is the sign of a 31-bit column: "all" and other negative columns stay.
    const bool columnMoves = (static_cast<uint32_t>(index.column()) & 0x40000000u) == 0;
    // The wider type keeps a large delta from overflowing before the range checks.
    long long row = index.row();
    long long column = index.signedColumn();
    if (rowMoves)
        row += rowDelta;
    if (columnMoves)
        column += columnDelta;
    if ((rowMoves && row < 0) || (columnMoves && column < 0))
        return false;
    if (row >= rowCount(parent) || column >= columnCount(parent))
        return false;
    index = this->index(static_cast<int>(row), static_cast<int>(column), parent);
    return index.isValid();
}

// --- cells ---

String Model::text(const ModelIndex& index, int role) const
{
    // Without a source there is no data here: text is empty, and value below gives null.
    if (Model* source = sourceModel(index))
        return source->text(mapToSource(index), role);
    return String();
}

Variant Model::value(const ModelIndex& index, int role) const
{
    if (Model* source = sourceModel(index))
        return source->value(mapToSource(index), role);
    return Variant::null();
}

bool Model::setValue(const ModelIndex& index, int role, const Variant& value)
{
    if (Model* source = sourceModel(index))
        return source->setValue(mapToSource(index), role, value);
    return false;
}

Variant Model::columnHeaderValue(const ModelIndex& index, int role) const
{
    if (Model* source = sourceModel(index)) {
        // Only the column and node come from the mapping. The caller's row is put back, so a proxy
        // that reorders rows does not alter which header row is asked for.
        ModelIndex mapped = mapToSource(index);
        mapped.setRow(index.row(), source);
        return source->columnHeaderValue(mapped, role);
    }
    // The end of the chain takes the title from columnHeaderText, so both calls agree; other roles
    // give null.
    if (role == kDisplayRole)
        return Variant(columnHeaderText(index.signedColumn(), modelRoot()));
    return Variant::null();
}

bool Model::setColumnHeaderValue(const ModelIndex& index, int role, const Variant& value)
{
    if (Model* source = sourceModel(index)) {
        ModelIndex mapped = mapToSource(index);
        mapped.setRow(index.row(), source);
        return source->setColumnHeaderValue(mapped, role, value);
    }
    return false;
}

Variant Model::rowHeaderValue(const ModelIndex& index, int role) const
{
    // The mirror image of the column header: the mapped row stays and the caller's column is put
    // back.
    if (Model* source = sourceModel(index))
        return source->rowHeaderValue(withColumn(mapToSource(index), index.column()), role);
    if (role == kDisplayRole)
        return Variant(rowHeaderText(index.row(), modelRoot()));
    return Variant::null();
}

bool Model::setRowHeaderValue(const ModelIndex& index, int role, const Variant& value)
{
    if (Model* source = sourceModel(index))
        return source->setRowHeaderValue(withColumn(mapToSource(index), index.column()), role, value);
    return false;
}

void Model::refreshRow(const ModelIndex& index)
{
    if (Model* source = sourceModel(index))
        source->refreshRow(mapToSource(index));
}

void Model::setText(const ModelIndex& index, int role, const String& text)
{
    if (Model* source = sourceModel(index))
        source->setText(mapToSource(index), role, text);
}

ModelIndex Model::findRow(const String& text, int role, bool caseSensitive) const
{
    // The source's row is one of its own: it is mapped back, so that the
    // caller selects the same item through a reordering proxy.
    if (Model* source = sourceModel(modelRoot()))
        return mapParentFromSource(source->findRow(text, role, caseSensitive));
    // A linear scan of column 0 at the top level. Children are not searched, and the first match
    // wins.
    const int rows = rowCount(modelRoot());
    for (int row = 0; row < rows; ++row) {
        ModelIndex candidate = index(row, 0, modelRoot());
        if (textsMatch(this->text(candidate, role), text, caseSensitive))
            return candidate;
    }
    return ModelIndex::invalid();
}

// --- shape ---

int Model::rowCount(const ModelIndex& parent) const
{
    // The defaults are 0 rows here and 1 column in columnCount, so a single-column list can keep
    // the latter.
    if (Model* source = sourceModel(parent))
        return source->rowCount(mapToSource(parent));
    return 0;
}

String Model::rowHeaderText(int row, const ModelIndex& parent) const
{
    if (Model* source = sourceModel(parent))
        return source->rowHeaderText(row, mapToSource(parent));
    return String();
}

int Model::columnCount(const ModelIndex& parent) const
{
    if (Model* source = sourceModel(parent))
        return source->columnCount(mapToSource(parent));
    return 1;
}

String Model::columnHeaderText(int column, const ModelIndex& parent) const
{
    if (Model* source = sourceModel(parent))
        return source->columnHeaderText(column, mapToSource(parent));
    return String();
}

ModelFlags Model::flags(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index)) {
        const ModelIndex mapped = mapToSource(index);
        // An index with no counterpart gets empty flags. Without this test the source would be
        // asked about an invalid index and could answer with its defaults.
        return mapped.isValid() ? source->flags(mapped) : ModelFlags();
    }
    return kDefaultModelFlags;
}

Variant Model::columnValue(const ModelIndex& index, int role) const
{
    if (Model* source = sourceModel(index))
        return source->columnValue(mapToSource(index), role);
    return Variant::null();
}

bool Model::roleData(const ModelIndex& index, int role, Variant* out) const
{
    // False without a source leaves out untouched, so callers must check the result before reading
    // it.
    if (Model* source = sourceModel(index))
        return source->roleData(mapToSource(index), role, out);
    return false;
}

bool Model::hasChildren(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index))
        return source->hasChildren(mapToSource(index));
    return false;
}

bool Model::canHaveChildren(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index))
        return source->canHaveChildren(mapToSource(index));
    // By default an item can have children only if it has some now.
    return hasChildren(index);
}

int Model::columnSpan(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index))
        return source->columnSpan(mapToSource(index));
    return 1;
}

int Model::rowSpan(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index))
        return source->rowSpan(mapToSource(index));
    return 1;
}

ModelIndex Model::index(int row, int column, const ModelIndex&) const
{
    // Ignores the parent and checks no range, so the result may lie outside the model;
    // isValidIndex does that test.
    return ModelIndex(row, column);
}

ModelIndex Model::parent(const ModelIndex& index) const
{
    // The question is mapped down and the answer back up, since the source knows only its own
    // indexes. The default, an invalid index, means that items have no parent.
    if (Model* source = sourceModel(index))
        return mapParentFromSource(source->parent(mapToSource(index)));
    return ModelIndex::invalid();
}

// --- notifications ---

void Model::emitSelection(const ModelSelection& selection)
{
    // A view that answers a selection with another one must not recurse forever.
    if (notifyDepth_ > kMaxNotifyDepth)
        return;
    // The signal object outlives a slot that destroys this model; the depth
    // counter does not, so the guard touches it only while the model lives.
    GuardedPtr<Model> self(this);
    // Raised after the test, so kMaxNotifyDepth + 1 emissions can nest: with a limit of 2, depths
    // 0, 1 and 2 go out and a call that finds 3 is dropped silently.
    ++notifyDepth_;
    try {
        emitHeld(selectionChanged, selection, this);
    } catch (...) {
        // A throwing slot must give its level back too, or repeated failures would use up the
        // limit and silence later selections.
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

// --- edits ---

bool Model::insertRow(int, const ModelIndex&)
{
    return false;
}

bool Model::removeRow(int, const ModelIndex&)
{
    return false;
}

bool Model::isExpanded(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index)) {
        const ModelIndex mapped = mapToSource(index);
        // An unmapped index falls through to the default, which reports only the root as expanded.
        if (mapped.isValid())
            return source->isExpanded(mapped);
    }
    return index.isRoot();
}

void Model::setExpanded(const ModelIndex& index, bool expanded)
{
    if (Model* source = sourceModel(index)) {
        const ModelIndex mapped = mapToSource(index);
        // An index hidden by the proxy is dropped, so the source is not asked to expand an invalid
        // one.
        if (mapped.isValid())
            source->setExpanded(mapped, expanded);
    }
}

void Model::viewSelectionChanged(const ModelSelection& selection)
{
    // The first index picks the source for the whole selection, so its indexes should share one
    // source. The other selection methods rely on this as well.
    if (Model* source = sourceModel(selection.first()))
        source->viewSelectionChanged(mapSelectionToSource(selection));
}

bool Model::removeRows(const ModelSelection& selection)
{
    if (Model* source = sourceModel(selection.first())) {
        const ModelSelection mapped = mapSelectionToSource(selection);
        // Nothing left after mapping counts as failure, and the source is not called. moveRows
        // follows the same rule.
        return !mapped.isEmpty() && source->removeRows(mapped);
    }
    return false;
}

bool Model::moveRows(const ModelSelection& selection, int offset)
{
    if (Model* source = sourceModel(selection.first())) {
        const ModelSelection mapped = mapSelectionToSource(selection);
        return !mapped.isEmpty() && source->moveRows(mapped, offset);
    }
    return false;
}

void Model::addRow(const ModelSelection& selection)
{
    // Unlike removeRows, this passes on a selection that maps to nothing, so the source must cope
    // with an empty one.
    if (Model* source = sourceModel(selection.first()))
        source->addRow(mapSelectionToSource(selection));
}

bool Model::insertSelection(int mode, const ModelIndex& target, const ModelSelection& selection,
                            ModelSelection* result)
{
    Model* source = sourceModel(target);
    if (source == nullptr)
        return false;
    const ModelSelection mapped = mapSelectionToSource(selection);
    const ModelIndex mappedTarget = mapToSource(target);
    // Both sides must exist in the source before anything is changed; result is untouched on this
    // path.
    if (mapped.isEmpty() || !mappedTarget.isValid())
        return false;
    if (!source->insertSelection(mode, mappedTarget, mapped, result))
        return false;
    // The source fills result with its own indexes. Rewriting them in place at each level means
    // the outermost caller receives indexes of the model it called.
    if (result != nullptr)
        *result = mapSelectionFromSource(*result);
    return true;
}

int Model::compare(const ModelIndex& a, const ModelIndex& b) const
{
    // The source is chosen by a alone, so both indexes must belong to the same one.
    if (Model* source = sourceModel(a))
        return source->compare(mapToSource(a), mapToSource(b));
    // Only a's sort value decides which comparison is made.
    const Variant sortA = value(a, kSortRole);
    if (sortA.isNull() || sortA.isEmpty())
        return compareNamesNoCase(text(a, kDisplayRole), text(b, kDisplayRole));
    return Variant::compare(sortA, value(b, kSortRole));
}

bool Model::isValidIndex(const ModelIndex& index) const
{
    const ModelIndex parentIndex = parent(index);
    // The signed column makes "all" and other special columns negative, so they fail the test
    // below.
    const int column = index.signedColumn();
    return index.row() >= 0 && index.row() < rowCount(parentIndex) && column >= 0 &&
           column < columnCount(parentIndex);
}

bool Model::isOpen(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index))
        return source->isOpen(mapToSource(index));
    return false;
}

// --- the proxy chain ---

Model* Model::baseModel(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index))
        return source->baseModel(index);
    // The chain ends at the first model without a source. The cast lets a const lookup return a
    // model that the caller can change.
    return const_cast<Model*>(this);
}

Model* Model::sourceModel(const ModelIndex&) const
{
    // Null marks the end of a proxy chain and makes the methods here answer for themselves. A
    // proxy overrides this, and the mappings where its indexes differ.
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

ModelIndex Model::mapToBase(const ModelIndex& index) const
{
    if (Model* source = sourceModel(index)) {
        ModelIndex mapped = mapToSource(index);
        // Stops at the first proxy that has no counterpart for the index, rather than passing an
        // invalid one further down.
        if (!mapped.isValid())
            return mapped;
        return source->mapToBase(mapped);
    }
    return index;
}

ModelIndex Model::mapFromBase(const ModelIndex& baseIndex) const
{
    // Recurses to the bottom before mapping, so the steps run from the base upwards: with two
    // stacked proxies the inner one maps first and the outer one last.
    if (Model* source = sourceModel(baseIndex))
        return mapFromSource(source->mapFromBase(baseIndex));
    return baseIndex;
}

ModelSelection Model::mapSelectionFromBase(const ModelSelection& selection) const
{
    return mapEach(selection, [this](const ModelIndex& index) { return mapFromBase(index); });
}

ModelSelection Model::mapSelectionToBase(const ModelSelection& selection) const
{
    return mapEach(selection, [this](const ModelIndex& index) { return mapToBase(index); });
}

ModelSelection Model::mapSelectionFromSource(const ModelSelection& sourceSelection) const
{
    ModelSelection mapped =
        mapEach(sourceSelection, [this](const ModelIndex& index) { return mapFromSource(index); });
    // The current index is kept apart from the list and needs its own mapping. An invalid one is
    // skipped, so mapFromSource is not asked about it.
    if (sourceSelection.current().isValid())
        mapped.setCurrentIndex(mapFromSource(sourceSelection.current()));
    if (sourceSelection.anchor().isValid())
        mapped.setAnchorIndex(mapFromSource(sourceSelection.anchor()));
    return mapped;
}

ModelSelection Model::mapSelectionToSource(const ModelSelection& selection) const
{
    ModelSelection mapped = mapEach(selection, [this](const ModelIndex& index) { return mapToSource(index); });
    if (selection.current().isValid())
        mapped.setCurrentIndex(mapToSource(selection.current()));
    if (selection.anchor().isValid())
        mapped.setAnchorIndex(mapToSource(selection.anchor()));
    return mapped;
}

ModelIndex Model::mapTo(const ModelIndex& index, const Model* target) const
{
    // A model maps to itself without change, which also ends the recursion. If target is not in
    // the chain, the walk reaches a model without a source and the result is invalid.
    if (target == this)
        return index;
    Model* source = sourceModel(index);
    if (source == nullptr)
        return ModelIndex::invalid();
    ModelIndex mapped = mapToSource(index);
    if (source == target)
        return mapped;
    return source->mapTo(mapped, target);
}

ModelIndex Model::mapFrom(const Model* model, const ModelIndex& index) const
{
    if (model == this)
        return index;
    Model* source = sourceModel(index);
    if (source == nullptr)
        return ModelIndex::invalid();
    // A direct source needs one step. Otherwise the recursion first brings the index up to the
    // source's level, and the last line adds this model's own step.
    if (source == model)
        return mapFromSource(index);
    ModelIndex fromBelow = source->mapFrom(model, index);
    // An invalid index from below, such as when model is not in the chain, is returned without
    // being mapped.
    if (!fromBelow.isValid())
        return fromBelow;
    return mapFromSource(fromBelow);
}

ModelSelection Model::mapSelectionTo(const ModelSelection& selection, const Model* target) const
{
    if (target == this)
        return selection;
    Model* source = sourceModel(selection.first());
    // Here an empty selection plays the part that an invalid index plays in mapTo: target was not
    // found.
    if (source == nullptr)
        return ModelSelection();
    ModelSelection mapped = mapSelectionToSource(selection);
    if (source == target)
        return mapped;
    return source->mapSelectionTo(mapped, target);
}

ModelSelection Model::mapSelectionFrom(const Model* model, const ModelSelection& selection) const
{
    if (model == this)
        return selection;
    Model* source = sourceModel(selection.first());
    if (source == nullptr)
        return ModelSelection();
    if (source == model)
        return mapSelectionFromSource(selection);
    // No validity check is needed as in mapFrom, because an empty selection simply maps to an
    // empty one.
    return mapSelectionFromSource(source->mapSelectionFrom(model, selection));
}

void Model::notifySourceChanged(Model* source)
{
    emitHeld(sourceChanged, this, source);
}

// --- non-virtual ---

ModelIndex Model::baseIndex(int row, int column) const
{
    // Row and column count at this model's top level; the result belongs to the base model and is
    // invalid if a proxy cannot map it.
    return mapToBase(index(row, column, modelRoot()));
}

ModelIndex Model::mapParentFromSource(const ModelIndex& sourceIndex) const
{
    // Parents and search results can rightly be invalid, so that case bypasses mapFromSource,
    // which then sees only valid indexes.
    return sourceIndex.isValid() ? mapFromSource(sourceIndex) : sourceIndex;
}

void Model::notifyAboutToReset()
{
    // notifyReset does not send this signal, so a model that resets must call both, this one
    // before its data changes.
    emitHeld(aboutToReset);
}

void Model::notifyReset()
{
    GuardedPtr<Model> self(this);
    emitHeld(reset);
    // The reset goes out first, so views have dropped the old contents when they hear that the
    // selection is empty. A slot may have destroyed the model by then, hence the test.
    if (self)
        notifySelectionReset();
}

void Model::notifyRowsInserted(const ModelIndex& parent, int first, int last)
{
    // Structure signals do not go through the depth limit that emitSelection applies, so a slot
    // that edits the model again can nest without bound.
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
