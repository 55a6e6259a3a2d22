#pragma once
// An explicit list of graphic sources: the picker dialog's choices and the
// merge command's candidates.

#include <screens/graphics/GraphicSourceModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

#include <memory>
#include <vector>

// One column: roles 5 and 6 of the source's text, and its role-17 text.
class GraphicListModelTraits : public zarn::ModelTraits<zarn::GuardedPtr<GraphicSource>> {
public:
    GraphicListModelTraits();
};

class GraphicListModel final : public GraphicSourceModel {
public:
    using List = zarn::DequeModel<zarn::GuardedPtr<GraphicSource>, GraphicListModelTraits>;

    // Follows the source model's changes with an empty-selection change.
    explicit GraphicListModel(GraphicSourceModel& sourceModel);
    ~GraphicListModel() override;

    // Appends a row, announces it and emits an empty-selection change.
    void append(const zarn::GuardedPtr<GraphicSource>& source);
    // Replaces every row and announces rows 0..n - 1 as inserted.
    void assign(const std::vector<zarn::GuardedPtr<GraphicSource>>& sources);
    List& list() noexcept { return *list_; }
    const List& list() const noexcept { return *list_; }

    // GraphicSourceModel
    zarn::String nameAt(int row) const override;
    zarn::Variant thumbnailAt(int row, int width, int height) const override;
    zarn::ModelIndex indexOfName(const zarn::String& name) const override;
    zarn::ModelIndex indexOfSource(const zarn::GuardedPtr<GraphicSource>& source) const override;
    zarn::GuardedPtr<GraphicSource> sourceAt(int row) const override;
    zarn::GuardedPtr<GraphicSource> sourceForItem(const zarn::RCPtr<SetupItem>& item) const override;
    bool isInputAt(int row) const override;
    GraphicModel* graphicModel() const override;
    zarn::GuardedPtr<GraphicSource> addFromFile(const zarn::String&, const zarn::String&) override { return {}; }

    // zarn::Model: the inner list's rows and texts.
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    bool roleData(const zarn::ModelIndex& index, int role, zarn::Variant* out) const override;

private:
    zarn::GuardedPtr<GraphicSourceModel> sourceModel_;
    std::unique_ptr<List> list_;
    zarn::SignalConnection sourceChanged_;
    zarn::SignalConnection listChanged_;
};
