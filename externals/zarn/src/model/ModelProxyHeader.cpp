/*
 * Presents the row or column headings of a source as a small model of their own, so that a view
 * can treat them like cells. Vertically the rows follow the source's rows, horizontally the
 * columns follow its columns. The heading values are asked from the source on each call and not
 * stored. Heading cells have no counterpart among the source's items, so the mapping methods
 * return nothing, and inserted or removed rows and columns are answered with a reset instead of a
 * range.
 */
#include "zarn/model/ModelProxyHeader.h"

#include "zarn/model/ModelSelection.h"

namespace zarn {

ModelProxyHeader::~ModelProxyHeader() = default;

int ModelProxyHeader::rowCount(const ModelIndex& parent) const
{
    if (!parent.isRoot())
        return 0;
    Model* source = this->source();
    // Without a source, or across the heading direction, the count is 1: a horizontal header over
    // 5 source columns is 1 row by 5 columns.
    return source != nullptr && vertical() ? source->rowCount(ModelIndex::invalid()) : 1;
}

int ModelProxyHeader::columnCount(const ModelIndex&) const
{
    Model* source = this->source();
    return source != nullptr && horizontal() ? source->columnCount(ModelIndex::invalid()) : 1;
}

ModelIndex ModelProxyHeader::index(int row, int column, const ModelIndex& parent) const
{
    return parent.isRoot() ? ModelIndex(row, column) : ModelIndex::invalid();
}

ModelIndex ModelProxyHeader::parent(const ModelIndex&) const { return ModelIndex::invalid(); }

bool ModelProxyHeader::isValidIndex(const ModelIndex& index) const
{
    // Range-checked here because index hands out a top-level index for whatever row and column it
    // is given.
    return index.row() >= 0 && index.row() < rowCount(ModelIndex::invalid()) && index.signedColumn() >= 0 &&
           index.signedColumn() < columnCount(ModelIndex::invalid());
}

bool ModelProxyHeader::hasChildren(const ModelIndex& index) const { return index.isRoot(); }

Variant ModelProxyHeader::value(const ModelIndex& index, int role) const
{
    // A role the source has no heading for stays empty: a view reads the
    // colour and check roles through value too.
    Model* source = this->source();
    if (source == nullptr)
        return Variant::null();
    // The position along the header picks the source row or column; the other coordinate is fixed
    // at 0.
    const Variant heading = vertical() ? source->rowHeaderValue(ModelIndex(index.row(), 0), role)
                                       : source->columnHeaderValue(ModelIndex(0, index.column()), role);
    if (heading.isNull())
        return Variant::null();
    // A heading that exists is handed out as text, whatever type the source used for it.
    return Variant(heading.toString());
}

String ModelProxyHeader::text(const ModelIndex& index, int role) const
{
    Model* source = this->source();
    if (source == nullptr)
        return String();
    const Variant heading = vertical() ? source->rowHeaderValue(ModelIndex(index.row(), 0), role)
                                       : source->columnHeaderValue(ModelIndex(0, index.column()), role);
    return heading.toString();
}

ModelFlags ModelProxyHeader::flags(const ModelIndex&) const { return ModelFlags(kItemFlags); }

ModelIndex ModelProxyHeader::mapToSource(const ModelIndex&) const { return ModelIndex::invalid(); }

ModelIndex ModelProxyHeader::mapFromSource(const ModelIndex&) const { return ModelIndex::invalid(); }

ModelSelection ModelProxyHeader::mapSelectionToSource(const ModelSelection&) const { return ModelSelection(); }

ModelSelection ModelProxyHeader::mapSelectionFromSource(const ModelSelection&) const { return ModelSelection(); }

ModelSelection ModelProxyHeader::mapSelectionToBase(const ModelSelection&) const { return ModelSelection(); }

ModelSelection ModelProxyHeader::mapSelectionFromBase(const ModelSelection&) const { return ModelSelection(); }

void ModelProxyHeader::headingsChanged()
{
    // The same source is announced again, which tells listeners that the number of headings may
    // differ. One of them may destroy this proxy before the reset is due.
    GuardedPtr<Model> self(this);
    sourceChanged.emit(this, source());
    if (self)
        notifySelectionReset();
}

void ModelProxyHeader::onSourceRowsInserted(const ModelIndex&, int, int)
{
    // Row changes matter only to a vertical header; the column handlers below do the same for a
    // horizontal one.
    if (vertical())
        headingsChanged();
}

void ModelProxyHeader::onSourceRowsRemoved(const ModelIndex&, int, int)
{
    if (vertical())
        headingsChanged();
}

void ModelProxyHeader::onSourceColumnsInserted(const ModelIndex&, int, int)
{
    if (horizontal())
        headingsChanged();
}

void ModelProxyHeader::onSourceColumnsRemoved(const ModelIndex&, int, int)
{
    if (horizontal())
        headingsChanged();
}

// A source selection names cells that have no place here, so it becomes a plain reset.
void ModelProxyHeader::setSelection(const ModelSelection&, const Model*) { notifySelectionReset(); }

} // namespace zarn
