#pragma once
// The stored graphics followed by the setup's graphic selector channels, for
// pickers that take either. The model keeps one GraphicSourceInput per
// channel item and drops it when the channel item is gone.

#include <screens/graphics/GraphicSourceModel.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"

#include <map>
#include <memory>

class GraphicModel;

namespace channels {
class ChannelFilterModel;
}

class GraphicInputModel final : public GraphicSourceModel, public setupparts::GraphicInputModel {
public:
    // The channel mask of graphic selector channels.
    static constexpr uint32_t kSelectorChannels = 0x4000;

    // inputs: the setup's channels restricted to graphic selectors (null: no
    // input rows); the model follows its changes, not the graphic model's.
    GraphicInputModel(GraphicModel& graphics, zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> inputs);
    ~GraphicInputModel() override;

    channels::ChannelFilterModel* inputModel() const { return inputs_.get(); }
    int graphicRows() const;
    // The item of a row: a TID_BITMAP item, then the channel items; null outside.
    zarn::RCPtr<SetupItem> itemAt(int row) const;
    // The cached input source of a channel item, made on first use.
    zarn::GuardedPtr<GraphicSource> inputSourceFor(const zarn::RCPtr<SetupItem>& channelItem) const;
    // Refreshes the sources whose channel items are valid, drops the others,
    // then emits an empty-selection change.
    void refreshInputs();
    size_t cachedCount() const noexcept { return cache_.size(); }

    // GraphicSourceModel
    zarn::String nameAt(int row) const override;
    zarn::Variant thumbnailAt(int row, int width, int height) const override;
    zarn::ModelIndex indexOfName(const zarn::String& name) const override;
    zarn::ModelIndex indexOfSource(const zarn::GuardedPtr<GraphicSource>& source) const override;
    zarn::GuardedPtr<GraphicSource> sourceAt(int row) const override;
    // TID_BITMAP items: the graphic model's source; channel items: the input source.
    zarn::GuardedPtr<GraphicSource> sourceForItem(const zarn::RCPtr<SetupItem>& item) const override;
    bool isInputAt(int row) const override;
    GraphicModel* graphicModel() const override { return &graphics_; }
    zarn::GuardedPtr<GraphicSource> addFromFile(const zarn::String&, const zarn::String&) override { return {}; }

    // zarn::Model: "Graphic/Input", one column, flags 5.
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    zarn::ModelFlags flags(const zarn::ModelIndex& index) const override;
    zarn::ModelIndex parent(const zarn::ModelIndex& index) const override;

    // setupparts::GraphicInputModel
    zarn::GuardedPtr<setupparts::GraphicSourceBase> inputForItem(const zarn::RCPtr<SetupItem>& channelItem) override;

private:
    zarn::RCPtr<SetupItem> inputItemAt(int row) const;

    GraphicModel& graphics_;
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> inputs_;
    mutable std::map<zarn::RCPtr<SetupItem>, std::unique_ptr<GraphicSourceInput>, GraphicItemOrder> cache_;
    zarn::SignalConnection changed_;
    zarn::SignalConnection reset_;
};
