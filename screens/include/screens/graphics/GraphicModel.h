#pragma once
// The setup's stored graphics, one row per TID_BITMAP item in the group's
// order. The model makes each row's GraphicSourceFile (and so its Graphic)
// when first asked and keeps it until the item goes; the setup document
// reaches it through its graphic model part.

#include <channels/model/TidModel.h>
#include <screens/graphics/GraphicSourceModel.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

#include <map>
#include <memory>

class Graphic;
struct GraphicResizeSettings;
class SetupModel;

class GraphicModel final : public GraphicSourceModel,
                           public SetupNodeListener,
                           public setupparts::GraphicModel {
public:
    // Makes the root's TID_BITMAP group when it is missing.
    explicit GraphicModel(SetupModel& setup);
    ~GraphicModel() override;

    SetupModel& setup() const noexcept { return setup_; }
    const channels::TidModel& tidModel() const noexcept { return *items_; }

    // The cached source of a TID_BITMAP item, made on first use; empty for no item.
    zarn::GuardedPtr<GraphicSource> sourceForItem(const zarn::RCPtr<SetupItem>& item) const override;
    // Owns a stored graphic from now on, replacing the item's earlier source.
    zarn::GuardedPtr<GraphicSource> addSource(std::unique_ptr<Graphic> graphic);
    // Case-sensitive; empty when no row has that name.
    zarn::GuardedPtr<GraphicSource> sourceByName(const zarn::String& name) const;
    zarn::GuardedPtr<Graphic> graphicAt(int row) const;
    zarn::GuardedPtr<GraphicSource> addFromTemporary(std::unique_ptr<Graphic> graphic);
    zarn::GuardedPtr<GraphicSource> addFromFile(const zarn::String& path, const zarn::String& name) override;
    // "Add Rescaled Graphic": the source graphic resized and stored as
    // stem-WxH.ext (stem-WxH-1.ext ... when taken), with its rescale origin.
    zarn::GuardedPtr<GraphicSource> addRescaledGraphic(const GraphicResizeSettings& settings,
                                                       const zarn::GuardedPtr<Graphic>& source);
    // The name addRescaledGraphic gives a resized copy of `path`.
    zarn::String rescaledName(const zarn::String& path, int width, int height) const;
    // -1 for an empty reference or an item the group lacks.
    int rowOfItem(const zarn::RCPtr<SetupItem>& item) const;
    zarn::ModelIndex indexOfGraphic(const zarn::GuardedPtr<Graphic>& graphic) const;
    zarn::RCPtr<SetupItem> itemAt(int row) const;
    void clearCache();
    // How many sources are cached.
    size_t cachedCount() const noexcept { return cache_.size(); }

    // GraphicSourceModel
    zarn::String nameAt(int row) const override;
    zarn::Variant thumbnailAt(int row, int width, int height) const override;
    zarn::ModelIndex indexOfName(const zarn::String& name) const override;
    zarn::ModelIndex indexOfSource(const zarn::GuardedPtr<GraphicSource>& source) const override;
    zarn::GuardedPtr<GraphicSource> sourceAt(int row) const override;
    bool isInputAt(int) const override { return false; }
    GraphicModel* graphicModel() const override { return const_cast<GraphicModel*>(this); }

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

    // setupparts::GraphicModel: the setup's own questions.
    zarn::GuardedPtr<setupparts::GraphicSourceBase> findGraphic(const zarn::String& name) const override;
    zarn::GuardedPtr<setupparts::GraphicSourceBase> createGraphic(const zarn::String& name) override;
    zarn::GuardedPtr<setupparts::GraphicSourceBase> graphicForItem(const zarn::RCPtr<SetupItem>& item) override;
    void clear() override { clearCache(); }

private:
    SetupModel& setup_;
    std::unique_ptr<channels::TidModel> items_;
    mutable std::map<zarn::RCPtr<SetupItem>, std::unique_ptr<GraphicSourceFile>, GraphicItemOrder> cache_;
    zarn::SignalConnection forward_;
};
