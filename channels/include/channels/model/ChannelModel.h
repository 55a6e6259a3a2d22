#pragma once
// An ordered list of channels with one column "Channel": the lists of the
// two-list channel selector. Rows are appended one at a time, each append
// announcing one inserted row; a selection of rows can be removed and the
// whole contents replaced or assigned. A channel that dies leaves an empty
// row. Appends and assignments end with the changed signal.

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"

#include <vector>

class Channel;

namespace channels {

class ChannelModel final : public zarn::Model {
public:
    ChannelModel();
    ~ChannelModel() override;

    size_t size() const noexcept { return rows_.size(); }
    // Empty for a row the list lacks or a channel that died.
    zarn::GuardedPtr<Channel> channel(int row) const;
    const std::vector<zarn::GuardedPtr<Channel>>& channels() const noexcept { return rows_; }
    bool contains(const Channel* channel) const;
    // Whether a row holds the same live channel; a dead handle, given or
    // held, matches nothing.
    bool contains(const zarn::GuardedPtr<Channel>& channel) const { return contains(channel.get()); }

    void append(const zarn::GuardedPtr<Channel>& channel);
    // Announced as a reset.
    void replace(std::vector<zarn::GuardedPtr<Channel>> channels);
    // The contents become the channels; announced as a reset only when they
    // differ, so that an unchanged list keeps its views' selection.
    void assign(std::vector<zarn::GuardedPtr<Channel>> channels);

    // After each append and assign.
    zarn::Signal<> changed;

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::Variant value(const zarn::ModelIndex& index, int role) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    // Each selected row once; rows outside the list are ignored.
    bool removeRows(const zarn::ModelSelection& selection) override;

private:
    std::vector<zarn::GuardedPtr<Channel>> rows_;
};

} // namespace channels
