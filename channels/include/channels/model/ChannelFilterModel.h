#pragma once
// The channels of one setup that a filter word offers, in the unified channel
// model's order: what every picker and channel list shows. One per filter word
// and setup, shared through the unified channel model; it rebuilds whenever
// its source resets, and reads as empty once its source is gone.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/value/Variant.h"

#include <boost/unordered/unordered_flat_map.hpp>

#include <cstdint>
#include <functional>
#include <vector>

class Channel;
class SetupItem;

namespace zarn {
template <typename T>
class RCPtr;
}

namespace channels {

class UnifiedChannel;
class UnifiedChannelModel;

// Each index of the selection mapped, the ones without a counterpart left out.
template <typename Map>
zarn::ModelSelection mapEachIndex(const zarn::ModelSelection& selection, Map&& map)
{
    zarn::ModelSelection mapped;
    for (const zarn::ModelIndex& index : selection)
        if (const zarn::ModelIndex at = map(index); at.isValid())
            mapped.add(at);
    return mapped;
}

// The filter test: true when a channel of these kind flags is not offered.
bool channelFilterRejects(uint32_t filter, uint32_t kindFlags) noexcept;

class ChannelFilterModel final : public zarn::Model {
public:
    explicit ChannelFilterModel(uint32_t flags);
    ~ChannelFilterModel() override;

    // Follows the source's resets; null leaves the model empty. Emits nothing.
    void setSource(UnifiedChannelModel* source);
    UnifiedChannelModel* source() const { return source_.get(); }
    uint32_t filterFlags() const noexcept { return flags_; }
    void rebuild();

    Channel* get(int row) const;
    // The channel of a row for a proxy's columns: empty for a row the list
    // lacks or a channel that died.
    zarn::GuardedPtr<Channel> item(int row) const;
    zarn::ModelIndex indexOf(const zarn::GuardedPtr<Channel>& channel) const;
    bool contains(const zarn::GuardedPtr<Channel>& channel) const { return indexOf(channel).isValid(); }
    Channel* findByItem(const zarn::RCPtr<SetupItem>& item) const;
    // Exact and case-sensitive; null for an empty name.
    Channel* findByName(const zarn::String& name) const;
    // Has the source make a channel of the kind under its default name; its
    // index here, invalid when this filter does not offer it (or there is no
    // source any more).
    zarn::ModelIndex indexForKind(int kind);

    // The colour of role 15 for predefined channels comes from the window
    // layer, which knows the system colours.
    using PredefinedColour = std::function<zarn::Variant()>;
    static void setPredefinedColour(PredefinedColour colour);

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::Variant value(const zarn::ModelIndex& index, int role) const override;
    // A predefined channel's name is not edited in place: the editor forms
    // show it read-only, since it is the display's fixed output name.
    zarn::ModelFlags flags(const zarn::ModelIndex& index) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    bool isValidIndex(const zarn::ModelIndex& index) const override;
    bool removeRows(const zarn::ModelSelection& selection) override;
    zarn::ModelIndex mapToSource(const zarn::ModelIndex& index) const override;
    zarn::ModelIndex mapFromSource(const zarn::ModelIndex& sourceIndex) const override;
    zarn::ModelSelection mapSelectionToSource(const zarn::ModelSelection& selection) const override;
    zarn::ModelSelection mapSelectionFromSource(const zarn::ModelSelection& sourceSelection) const override;

private:
    using MapIndex = zarn::ModelIndex (ChannelFilterModel::*)(const zarn::ModelIndex&) const;
    void onSourceReset();
    // Channels changed in their rows: those rows are told, unless one joins
    // or leaves the filter, when the list is built again.
    void onSourceRowsChanged(const std::vector<UnifiedChannel*>& channels);
    // Where the channel is among the rows (kept in the source's order), -1 if not there.
    int findRow(const UnifiedChannel& channel) const;
    // Each index mapped, the ones without a counterpart left out.
    zarn::ModelSelection mapEach(const zarn::ModelSelection& selection, MapIndex map) const;
    void indexRowsByItem() const;

    // Guarded: a picker may outlive the setup whose channels it showed.
    zarn::GuardedPtr<UnifiedChannelModel> source_;
    uint32_t flags_;
    std::vector<zarn::GuardedPtr<Channel>> rows_;
    // The rows by the items of their channels' members, made at the first
    // look-up by item after the rows changed: a page that looks up each of
    // hundreds of entries walked every channel for each one.
    mutable boost::unordered_flat_map<const SetupItem*, uint32_t> rowsByItem_;
    mutable bool rowsByItemBuilt_ = false;
    zarn::SignalConnection connection_;
    zarn::SignalConnection rowsConnection_;
};

} // namespace channels
