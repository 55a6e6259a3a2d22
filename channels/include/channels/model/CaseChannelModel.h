#pragma once
// The rows of a case channel: each pairs a condition channel (the item's
// reference r + 1) with an output value (VID_DOUBLE of the r-th TID_GROUP
// child). Read and written straight in the channel's item, every write an
// undo step; the model follows the item, so undo and redo refresh the grid.
// The cell editors (a channel picker, a number edit) come through the hooks
// the view side installs.

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"

#include <cstddef>
#include <vector>

class Channel;
class SetupChannel;
class SetupItem;

namespace channels {

class ChannelFilterModel;

class CaseChannelModel : public zarn::Model, public zarn::ModelEditorFactory, public SetupNodeListener {
public:
    enum Column : int { ConditionColumn = 0, ValueColumn = 1 };

    CaseChannelModel();
    ~CaseChannelModel() override;
    CaseChannelModel(const CaseChannelModel&) = delete;
    CaseChannelModel& operator=(const CaseChannelModel&) = delete;

    // Shows the rows of the channel's item (none for an empty or dead handle).
    void setChannel(const zarn::GuardedPtr<SetupChannel>& channel);
    const zarn::GuardedPtr<SetupChannel>& caseChannel() const noexcept { return channel_; }
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    // The channels the condition pickers offer.
    void setChannelModel(const zarn::RefCountedGuardedPtr<ChannelFilterModel>& channels);

    // The row's condition channel as the user sees it; null when none.
    Channel* conditionOf(int row) const;
    // The row's output value; 0 when absent.
    double valueOf(int row) const;

    // A new last row: its condition the item (a null item leaves it empty),
    // its value the row's number. False, nothing written, without an item
    // or once the channel has 63 rows.
    using zarn::Model::addRow;
    bool addRow(const zarn::RCPtr<SetupItem>& condition);
    // As the step "Add input(s) to %0": a row for each channel's output
    // channel, in order. Channels past the limit are not added and the user
    // is told once, after the step. The number added.
    size_t addChannels(const std::vector<zarn::GuardedPtr<Channel>>& chosen);
    using zarn::Model::removeRow;
    bool removeRow(int row);

    // Undo steps "Set case value on %0" and "Set case input on %0"; rows
    // outside the list write nothing. An empty channel removes the condition.
    void setCaseValue(int row, double value);
    void setCaseInput(int row, const zarn::GuardedPtr<Channel>& channel);

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    bool isValidIndex(const zarn::ModelIndex& index) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    // The selected rows, last first, each renumbering the conditions after it.
    bool removeRows(const zarn::ModelSelection& selection) override;
    // The selected rows one place up (offset < 0) or down; false, nothing
    // written, when the first row would go up or the last down.
    bool moveRows(const zarn::ModelSelection& selection, int offset) override;

    // zarn::ModelEditorFactory
    wxWindow* createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                           const zarn::Variant& currentValue, zarn::ModelEditorHost* host) override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void detach();
    void recount();
    void reset();
    void removeOne(int row);
    zarn::String label() const;

    zarn::GuardedPtr<SetupChannel> channel_;
    zarn::RCPtr<SetupItem> item_;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> channels_;
    int rows_ = 0;
};

} // namespace channels
