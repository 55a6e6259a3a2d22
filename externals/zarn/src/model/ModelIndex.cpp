/*
 * Compares model indexes and moves an index to another row; an index that carries a node is not
 * renumbered in place but asked anew from its model.
 */
#include "zarn/model/ModelIndex.h"

#include "zarn/base/Exception.h"
#include "zarn/model/Model.h"

namespace zarn {

ModelPrivate::~ModelPrivate() = default;

bool ModelPrivate::equals(const ModelPrivate* other) const
{
    return other == this;
}

const ModelIndex& ModelIndex::invalid() noexcept
{
    static const ModelIndex root;
    return root;
}

bool operator==(const ModelIndex& a, const ModelIndex& b) noexcept
{
    if (a.row_ != b.row_ || a.column_ != b.column_)
        return false;
    const ModelPrivate* x = a.node_.get();
    const ModelPrivate* y = b.node_.get();
    if (x == y)
        return true;
    // Distinct node objects may still name the same item, so the node decides. An index with a
    // node never equals one without.
    return x != nullptr && y != nullptr && x->equals(y);
}

void ModelIndex::setRow(int row, const Model* model)
{
    if (row == row_)
        return;
    if (model == nullptr) {
        if (node_)
            throw Exception(u"ModelIndex::setRow suspicious state");
        row_ = row;
        return;
    }
    ModelIndex moved = model->index(row, signedColumn(), model->parent(*this));
    *this = std::move(moved);
}

} // namespace zarn
