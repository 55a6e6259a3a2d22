#pragma once
// zarn::ModelProxyIndexList: a flat list of chosen indexes of another model
// (the suggestions of auto-completion). Its owner fills and empties the list;
// it does not follow the source's signals, so after the source changes its
// entries may name other rows until the owner fills it again.

#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"

namespace zarn {

class ModelProxyIndexList : public Model {
public:
    ModelProxyIndexList();
    ~ModelProxyIndexList() override;

    // Empties the list, also when the source stays the same.
    void setSource(Model* source);
    Model* source() const noexcept { return source_.get(); }
    void clear() noexcept { indexes_.clear(); }
    bool isEmpty() const noexcept { return indexes_.empty(); }
    // The source is alive and the row lies in the list.
    bool isValidRow(int row) const noexcept;
    void append(const ModelIndex& sourceIndex) { indexes_.push_back(sourceIndex); }
    // The source indexes shown, row by row; the owner edits them directly.
    std::vector<ModelIndex>& indexes() noexcept { return indexes_; }
    const std::vector<ModelIndex>& indexes() const noexcept { return indexes_; }

    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    Model* sourceModel(const ModelIndex& index) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    // A scan of the list: the lists are short.
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override;
    ModelIndex mapFromBase(const ModelIndex& baseIndex) const override;

private:
    // Declared first so that the entries, and their node references, go first.
    GuardedPtr<Model> source_;
    std::vector<ModelIndex> indexes_;
};

} // namespace zarn
