#pragma once
// The list behind a channel picker and the channel selection dialog: the rows
// of a channel filter model, optionally behind an empty None row that stands
// for "no channel". Its sort comparison keeps the None row first in both
// directions and orders channels without regard to case.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelSortPolicy.h"
#include "zarn/value/Variant.h"

#include <functional>

class Channel;

namespace channels {

class ChannelFilterModel;

class ChannelPickerModel final : public zarn::Model {
public:
    explicit ChannelPickerModel(bool showNone = true);
    ~ChannelPickerModel() override;

    // A different source replaces the old one's connections and resets this
    // model; the same source again changes nothing. Null leaves only the None row.
    void setSource(ChannelFilterModel* source);
    ChannelFilterModel* source() const { return source_.get(); }

    bool showsNone() const noexcept { return showNone_; }
    const zarn::String& noneText() const noexcept { return noneText_; }
    void setNoneText(const zarn::String& text) { noneText_ = text; }

    bool isNoneRow(int row) const noexcept { return showNone_ && row == 0; }
    // The channel of a row: empty for the None row, a row the source lacks
    // or a channel that died.
    zarn::GuardedPtr<Channel> channelAt(int row) const;
    // The row that offers the channel; -1 when none does.
    int rowOf(const zarn::GuardedPtr<Channel>& channel) const;

    // For sorting proxies over this model; it lives as long as the model.
    zarn::ModelSortPolicy* sortPolicy() noexcept { return &sortPolicy_; }
    // Whether row a sorts before row b (the None row first either way).
    bool sortsBefore(int a, int b, bool ascending) const;

    // The grey text colour of the None row comes from the window layer.
    using NoneColour = std::function<zarn::Variant()>;
    static void setNoneColour(NoneColour colour);

    // zarn::Model
    using zarn::Model::rowCount;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::Variant value(const zarn::ModelIndex& index, int role) const override;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    zarn::ModelIndex index(int row, int column, const zarn::ModelIndex& parent) const override;
    bool isValidIndex(const zarn::ModelIndex& index) const override;
    zarn::ModelIndex mapToSource(const zarn::ModelIndex& index) const override;
    zarn::ModelIndex mapFromSource(const zarn::ModelIndex& sourceIndex) const override;
    zarn::ModelSelection mapSelectionFromSource(const zarn::ModelSelection& sourceSelection) const override;
    zarn::ModelSelection mapSelectionToSource(const zarn::ModelSelection& selection) const override;

private:
    using MapIndex = zarn::ModelIndex (ChannelPickerModel::*)(const zarn::ModelIndex&) const;
    // Each index mapped, the ones without a counterpart left out.
    zarn::ModelSelection mapEach(const zarn::ModelSelection& selection, MapIndex map) const;
    int noneRows() const noexcept { return showNone_ ? 1 : 0; }
    void onSourceSelection(const zarn::ModelSelection& selection);
    void onSourceAboutToReset();
    void onSourceReset();
    void disconnect();

    zarn::GuardedPtr<ChannelFilterModel> source_;
    bool showNone_;
    zarn::String noneText_;
    zarn::ModelSortPolicyGeneric sortPolicy_;
    zarn::SignalConnection selectionConnection_;
    zarn::SignalConnection aboutToResetConnection_;
    zarn::SignalConnection resetConnection_;
};

} // namespace channels
