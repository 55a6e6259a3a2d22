#pragma once
// zarn::ForwardingModelProxy: the identity proxy. It shows its source's rows
// unchanged and passes every signal of the source on as it came.

#include "zarn/model/ModelProxy.h"

namespace zarn {

class ForwardingModelProxy : public ModelProxy {
public:
    ForwardingModelProxy() = default;
    ~ForwardingModelProxy() override;

    // The source's own index: the two share their indexes, so that a tree's
    // branches come through too.
    ModelIndex index(int row, int column, const ModelIndex& parent) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override;
    ModelSelection mapSelectionFromSource(const ModelSelection& sourceSelection) const override;
    ModelSelection mapSelectionToSource(const ModelSelection& selection) const override;

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void setSelection(const ModelSelection& selection, const Model* model) override;
};

} // namespace zarn
