#pragma once
// zarn::ModelProxyBackInserter: a flat source shown with one more, empty row
// at its end. Writing into that row appends a row to the source and writes
// there, so that a table grows by typing into its last line. Otherwise it is
// the identity proxy: indexes, selections and signals pass unchanged.

#include "zarn/model/ForwardingModelProxy.h"

namespace zarn {

class ModelProxyBackInserter : public ForwardingModelProxy {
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
    ModelIndex mapFromBase(const ModelIndex& baseIndex) const override;
    ModelSelection mapSelectionFromBase(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToBase(const ModelSelection& selection) const override;

private:
    // The source's index of the row just appended for the append row; the
    // invalid index when none was added.
    ModelIndex appendSourceRow(const ModelIndex& index);

    bool appendRowShown_ = true;
};

} // namespace zarn
