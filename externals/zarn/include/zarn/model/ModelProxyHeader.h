#pragma once
// Shows a model's column headings (or row headings) as an ordinary one-row
// (or one-column) model, so that a grid can show another model's headings
// as cells.

#include "zarn/model/ModelProxy.h"

namespace zarn {

class ModelProxyHeader : public ModelProxy {
public:
    // The wx orientation numbers: the source's columns become columns, or its
    // rows become rows.
    static constexpr int kHorizontal = 4;
    static constexpr int kVertical = 8;
    static constexpr unsigned kItemFlags = 5u;

    explicit ModelProxyHeader(int orientation) : orientation_(orientation) {}
    ~ModelProxyHeader() override;

    int orientation() const noexcept { return orientation_; }

    using Model::columnCount;
    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    int columnCount(const ModelIndex& parent) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    bool isValidIndex(const ModelIndex& index) const override;
    bool hasChildren(const ModelIndex& index) const override;
    // The heading's value as text, in a Variant holding that String.
    Variant value(const ModelIndex& index, int role) const override;
    String text(const ModelIndex& index, int role) const override;
    ModelFlags flags(const ModelIndex& index) const override;

    // The headings are no cells of the source: nothing maps either way.
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override;
    ModelSelection mapSelectionToSource(const ModelSelection& selection) const override;
    ModelSelection mapSelectionFromSource(const ModelSelection& sourceSelection) const override;
    ModelSelection mapSelectionToBase(const ModelSelection& selection) const override;
    ModelSelection mapSelectionFromBase(const ModelSelection& selection) const override;

    // Only the orientation's own changes count: they change the headings.
    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void setSelection(const ModelSelection& selection, const Model* model) override;

private:
    bool vertical() const noexcept { return orientation_ == kVertical; }
    bool horizontal() const noexcept { return orientation_ == kHorizontal; }
    void headingsChanged();

    int orientation_;
};

} // namespace zarn
