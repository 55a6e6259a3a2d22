#pragma once
// zarn::ModelProxyBackInserter: a flat source shown with one more, empty row
// at its end. Writing into that row appends a row to the source and writes
// there, so that a table grows by typing into its last line.

#include "zarn/model/ModelProxy.h"

namespace zarn {

class ModelProxyBackInserter : public ModelProxy {
public:
    ModelProxyBackInserter();
    ~ModelProxyBackInserter() override;

    void setAppendRowShown(bool shown) noexcept { appendRowShown_ = shown; }
    bool isAppendRowShown() const noexcept { return appendRowShown_; }
    // (source rows, column 0) while the row is shown; else the invalid index.
    ModelIndex appendRowIndex() const;
    bool isAppendRow(const ModelIndex& index) const;

    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent) const override;
    ModelFlags flags(const ModelIndex& index) const override;
    // On the append row: a row is appended to the source and the value goes
    // there; false, with nothing written, when the source adds no row.
    bool setValue(const ModelIndex& index, int role, const Variant& value) override;
    void setText(const ModelIndex& index, int role, const String& text) override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override;
    ModelIndex mapFromBase(const ModelIndex& baseIndex) const override;
    ModelSelection mapSelectionFromBase(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToBase(const ModelSelection& selection) const override;

    // The source's row and column signals pass as they came.
    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;

private:
    // The source's index of the row just appended for the append row; the
    // invalid index when none was added.
    ModelIndex appendSourceRow(const ModelIndex& index);

    bool appendRowShown_ = true;
};

} // namespace zarn
