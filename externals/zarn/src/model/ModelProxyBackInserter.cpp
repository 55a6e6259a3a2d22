/*
 * Shows one extra row after the source's top-level rows and turns an edit of that row into an
 * insertion. The extra row belongs to no source item: its index has no node, and its row number
 * equals the source's current row count. Writing to it first adds a row to the source and then
 * stores the value there, while edits of other rows go to the base class.
 */
#include "zarn/model/ModelProxyBackInserter.h"

namespace zarn {

ModelProxyBackInserter::ModelProxyBackInserter() = default;

ModelProxyBackInserter::~ModelProxyBackInserter() = default;

ModelIndex ModelProxyBackInserter::appendRowIndex() const
{
    Model* source = this->source();
    if (source == nullptr || !appendRowShown_)
        return ModelIndex::invalid();
    // With 3 source rows, numbered 0 to 2, the extra row is row 3 and rowCount answers 4.
    return ModelIndex(source->rowCount(modelRoot()), 0);
}

bool ModelProxyBackInserter::isAppendRow(const ModelIndex& index) const
{
    Model* source = this->source();
    // The row number alone does not tell at which level an item stands, so an index with a node is
    // ruled out.
    return source != nullptr && appendRowShown_ && !index.hasNode() && index.row() >= 0 &&
           index.row() == source->rowCount(modelRoot());
}

int ModelProxyBackInserter::rowCount(const ModelIndex& parent) const
{
    Model* source = this->source();
    if (source == nullptr)
        return 0;
    if (!parent.isRoot())
        return source->rowCount(parent);
    return source->rowCount(modelRoot()) + (appendRowShown_ ? 1 : 0);
}

ModelIndex ModelProxyBackInserter::index(int row, int column, const ModelIndex& parent) const
{
    Model* source = this->source();
    if (source == nullptr)
        return ModelIndex::invalid();
    if (appendRowShown_ && parent.isRoot() && row == source->rowCount(modelRoot()))
        return ModelIndex(row, column);
    return source->index(row, column, parent);
}

ModelFlags ModelProxyBackInserter::flags(const ModelIndex& index) const
{
    if (isAppendRow(index))
        return kDefaultModelFlags;
    return Model::flags(index);
}

ModelIndex ModelProxyBackInserter::appendSourceRow(const ModelIndex& index)
{
    Model* source = this->source();
    // Both callers have passed isAppendRow, which implies a source. The old count is the number
    // the new row should get; the insertion counts as failed if the source is gone afterwards or
    // its row count has not grown.
    const int row = source->rowCount(modelRoot());
    const GuardedPtr<Model> alive(source);
    if (!source->insertRow(-1, modelRoot()) || !alive || source->rowCount(modelRoot()) <= row)
        return ModelIndex::invalid();
    // The column of the edited cell is kept, so the value lands where it was typed.
    return source->index(row, index.column(), modelRoot());
}

bool ModelProxyBackInserter::setValue(const ModelIndex& index, int role, const Variant& value)
{
    if (!isAppendRow(index))
        return Model::setValue(index, role, value);
    const ModelIndex added = appendSourceRow(index);
    // Fetched again, because the insertion may have destroyed the source.
    Model* source = this->source();
    return added.isValid() && source != nullptr && source->setValue(added, role, value);
}

void ModelProxyBackInserter::setText(const ModelIndex& index, int role, const String& text)
{
    if (!isAppendRow(index)) {
        Model::setText(index, role, text);
        return;
    }
    const ModelIndex added = appendSourceRow(index);
    if (Model* source = this->source(); source != nullptr && added.isValid())
        source->setText(added, role, text);
}

ModelIndex ModelProxyBackInserter::mapFromBase(const ModelIndex& baseIndex) const
{
    return chainFromBase(baseIndex);
}

ModelSelection ModelProxyBackInserter::mapSelectionFromBase(const ModelSelection& selection) const
{
    return chainSelectionFromBase(selection);
}

ModelSelection ModelProxyBackInserter::mapSelectionToBase(const ModelSelection& selection) const
{
    return chainSelectionToBase(selection);
}

} // namespace zarn
