/*
 * Shows one setup item as a flat two-column table: row N pairs the channel referenced under
 * inputReferenceId(N) with the double held by the TID_GROUP child at index N. setChannel binds the
 * model to the channel's item and listens to it. Edits write straight to that item, and its events
 * come back through onSetupNodeEvent as a recount and a reset. rows_ caches the group count and is
 * what row arguments are checked against, so it has to be right before views are notified. Cell
 * editors call back into setCaseInput and setCaseValue.
 */
#include <channels/model/CaseChannelModel.h>

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelInputSourcesModel.h>
#include <channels/model/InputReferences.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/model/ModelSelection.h"

#include <algorithm>
#include <utility>

namespace channels {

CaseChannelModel::CaseChannelModel() = default;

CaseChannelModel::~CaseChannelModel()
{
    // The item was given a plain pointer to this model, so it must drop it before the model is
    // gone.
    detach();
}

// Clearing item_ turns a second call into a no-op, so setChannel and the destructor can both call
// this without checking first.
void CaseChannelModel::detach()
{
    if (item_)
        item_->removeListener(this);
    item_.reset();
}

void CaseChannelModel::setChannel(const zarn::GuardedPtr<SetupChannel>& channel)
{
    // The old item has to lose its listener before item_ is overwritten, or its events would keep
    // resetting a model that shows another channel.
    detach();
    channel_ = channel;
    // A dead channel, or one without a valid item, leaves item_ null and the table empty.
    if (SetupChannel* alive = channel_.get())
        if (zarn::RCPtr<SetupItem> item = alive->item(); item && item->isValid())
            item_ = std::move(item);
    if (item_)
        item_->addListener(this);
    // The count comes first because views may ask for rows while the reset is being delivered.
    recount();
    reset();
}

void CaseChannelModel::setChannelModel(const zarn::RefCountedGuardedPtr<ChannelFilterModel>& channels)
{
    channels_ = channels;
}

// Groups alone decide the number of rows, so a row whose condition is unset still counts.
void CaseChannelModel::recount()
{
    rows_ = item_ && item_->isValid() ? item_->itemCount(TID_GROUP) : 0;
}

// Both notices go out back to back, so callers must have finished changing the item and rows_
// before calling this.
void CaseChannelModel::reset()
{
    notifyAboutToReset();
    notifyReset();
}

zarn::String CaseChannelModel::label() const
{
    SetupChannel* alive = channel_.get();
    return alive ? alive->label() : zarn::String();
}

// Null stands for a row outside 0 to rows_ - 1 as well as for a missing item, so callers test the
// result.
Channel* CaseChannelModel::conditionOf(int row) const
{
    if (!item_ || !item_->isValid() || row < 0 || row >= rows_)
        return nullptr;
    return unifiedChannelOfItem(item_->getReference(inputReferenceId(row)));
}

// A missing group or a row out of range gives 0.0, which looks the same as a stored zero.
double CaseChannelModel::valueOf(int row) const
{
    double value = 0.0;
    if (item_ && item_->isValid() && row >= 0 && row < rows_)
        if (const zarn::RCPtr<SetupItem> entry = item_->item(TID_GROUP, row))
            entry->getValueTP(VID_DOUBLE, &value);
    return value;
}

// Appends a row whose value starts as its own index: with 3 rows present, the condition goes under
// inputReferenceId(3) and the value is 3.0. When the next id exceeds kMaxAddedInputs, it returns
// false before touching the item.
bool CaseChannelModel::addRow(const zarn::RCPtr<SetupItem>& condition)
{
    const uint16_t id = inputReferenceId(rows_);
    if (!item_ || !item_->isValid() || id > kMaxAddedInputs)
        return false;
    // Kept in a local because the writes below can fire onSetupNodeEvent, which rewrites rows_.
    const int row = rows_;
    item_->setNamedReference(id, condition);
    const zarn::RCPtr<SetupItem> entry = item_->insertItem(TID_GROUP, -1);
    if (entry)
        entry->insertValueT<double>(VID_DOUBLE, static_cast<double>(row));
    // The item's notifications may have recounted meanwhile.
    rows_ = row + 1;
    reset();
    return true;
}

// Adds all the channels in a single undo step and returns how many fitted. With 5 chosen and room
// for 3, the loop stops at the fourth, reportInputLimit gets 2 and the result is 3.
size_t CaseChannelModel::addChannels(const std::vector<zarn::GuardedPtr<Channel>>& chosen)
{
    if (!channel_.get() || !item_ || chosen.empty())
        return 0;
    size_t added = 0;
    SetupUndoStep::run(*item_->setup(), zarn::translate(u"Add input(s) to %0").arg(label()).str(),
                       [&](SetupUndoScope&) {
                           for (const zarn::GuardedPtr<Channel>& channel : chosen) {
                               // One refusal ends the loop, since the next channel would ask for
                               // the same id and be refused too.
                               if (!addRow(outputItemOf(channel)))
                                   break;
                               ++added;
                           }
                       });
    reportInputLimit(chosen.size() - added);
    return added;
}

// Leaves the reset to the caller, which must also have checked item_ and row. That lets removeRows
// take out several rows and notify once.
void CaseChannelModel::removeOne(int row)
{
    const uint16_t id = inputReferenceId(row);
    // Worked out before the item changes, for the same reason as in addRow: its events may recount
    // halfway.
    const int left = rows_ - 1;
    if (item_->hasReference(id))
        item_->removeReference(id);
    item_->removeItem(TID_GROUP, row);
    // Groups behind the removed one move down a row, so the references behind id must follow.
    // Otherwise each later condition would be paired with its neighbour's value.
    closeInputReferenceGap(*item_, id);
    rows_ = left;
}

bool CaseChannelModel::removeRow(int row)
{
    if (!item_ || !item_->isValid() || row < 0 || row >= rows_)
        return false;
    removeOne(row);
    reset();
    return true;
}

bool CaseChannelModel::removeRows(const zarn::ModelSelection& selection)
{
    if (!item_ || !item_->isValid())
        return false;
    std::vector<int> rows = selection.uniqueRows();
    bool removed = false;
    // Goes from the highest row down so that rows still to be removed keep their numbers. For rows
    // 1 and 3, removing 1 first would turn the old row 4 into row 3 and delete the wrong one.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row < rows_) {
            removeOne(*row);
            removed = true;
        }
    if (removed)
        reset();
    return removed;
}

// Shifts the selected rows by one place. Just the sign of offset matters: below zero moves up,
// anything else moves down. Nothing is written when the selection already touches the edge it
// would move towards.
bool CaseChannelModel::moveRows(const zarn::ModelSelection& selection, int offset)
{
    if (!item_ || !item_->isValid() || selection.isEmpty())
        return false;
    // The new order is built in memory and written back at the end, because writing row by row
    // would overwrite conditions not yet read. The counted pointers also hold the items while
    // their references are replaced.
    std::vector<std::pair<zarn::RCPtr<SetupItem>, double>> snapshot;
    for (int row = 0; row < rows_; ++row)
        snapshot.emplace_back(item_->getReference(inputReferenceId(row)), valueOf(row));
    const std::vector<int> rows = selection.uniqueRows();
    if (rows.empty() || rows.back() >= rows_)
        return false;
    if (offset < 0) {
        if (rows.front() == 0)
            return false;
        // Ascending order keeps a block together. Moving rows 1 and 2 of A B C D up gives B A C D,
        // then B C A D; starting with row 2 would end in C A B D.
        for (const int row : rows)
            std::swap(snapshot[row - 1], snapshot[row]);
    } else {
        if (rows.back() == rows_ - 1)
            return false;
        // The mirror case runs from the bottom: moving rows 0 and 1 of A B C down gives A C B,
        // then C A B.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            std::swap(snapshot[*row + 1], snapshot[*row]);
    }
    for (int row = 0; row < rows_; ++row) {
        item_->setNamedReference(inputReferenceId(row), snapshot[row].first);
        if (const zarn::RCPtr<SetupItem> entry = item_->item(TID_GROUP, row))
            entry->setValueT<double>(VID_DOUBLE, snapshot[row].second);
    }
    return true;
}

void CaseChannelModel::setCaseValue(int row, double value)
{
    if (!channel_.get() || !item_ || !item_->isValid())
        return;
    SetupUndoStep::run(*item_->setup(), zarn::translate(u"Set case value on %0").arg(label()).str(),
                       [&](SetupUndoScope&) {
                           // The row was fixed when the editor was opened and the table may have
                           // shrunk since, so it is checked against the current count.
                           if (row < 0 || row >= rows_)
                               return;
                           if (const zarn::RCPtr<SetupItem> entry = item_->item(TID_GROUP, row))
                               entry->setValueT<double>(VID_DOUBLE, value);
                       });
}

void CaseChannelModel::setCaseInput(int row, const zarn::GuardedPtr<Channel>& channel)
{
    if (!channel_.get() || !item_ || !item_->isValid())
        return;
    SetupUndoStep::run(*item_->setup(), zarn::translate(u"Set case input on %0").arg(label()).str(),
                       [&](SetupUndoScope&) {
                           if (row >= 0 && row < rows_)
                               item_->setNamedReference(inputReferenceId(row), outputItemOf(channel));
                       });
}

int CaseChannelModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int CaseChannelModel::columnCount(const zarn::ModelIndex&) const
{
    return 2;
}

zarn::String CaseChannelModel::columnHeaderText(int column, const zarn::ModelIndex&) const
{
    switch (column) {
    case ConditionColumn: return zarn::translate(u"Condition").str();
    case ValueColumn: return zarn::translate(u"Output Value").str();
    default: return zarn::String();
    }
}

bool CaseChannelModel::isValidIndex(const zarn::ModelIndex& index) const
{
    // The column is not looked at here; text and createEditor handle unknown columns in their
    // default cases.
    return index.row() >= 0 && index.row() < rows_;
}

zarn::String CaseChannelModel::text(const zarn::ModelIndex& index, int) const
{
    const int row = index.row();
    if (row < 0 || row >= rows_)
        return zarn::String();
    switch (index.signedColumn()) {
    case ConditionColumn: {
        Channel* condition = conditionOf(row);
        return condition ? condition->name() : zarn::String();
    }
    case ValueColumn: return zarn::String::number(valueOf(row), 'g', -1);
    default: return zarn::String();
    }
}

// The index belongs to the grid's own model, which may wrap this one, so it is mapped before its
// row is used. Null means no editor: the row is out of range, the hook is not set, or the picker
// has no channel list from setChannelModel.
wxWindow* CaseChannelModel::createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                                         const zarn::Variant&, zarn::ModelEditorHost*)
{
    const zarn::ModelIndex own = gridModel.mapTo(index, this);
    const int row = own.row();
    if (row < 0 || row >= rows_)
        return nullptr;
    // The editor's slots reach the model only while it lives.
    const zarn::GuardedPtr<CaseChannelModel> self(this);
    switch (own.signedColumn()) {
    case ConditionColumn: {
        const ChannelPickerEditor& make = channelPickerEditor();
        if (!make || !channels_.get())
            return nullptr;
        ChannelPickerRequest request;
        request.parent = parent;
        request.channels = channels_.get();
        request.current = zarn::GuardedPtr<Channel>(conditionOf(row));
        request.style = kBorderlessEditorStyle;
        request.picked = [self, row](const zarn::GuardedPtr<Channel>& picked) {
            if (CaseChannelModel* model = self.get())
                model->setCaseInput(row, picked);
        };
        return make(request);
    }
    case ValueColumn: {
        const NumberCellEditor& make = numberCellEditor();
        if (!make)
            return nullptr;
        NumberEditorRequest request;
        request.parent = parent;
        request.current = valueOf(row);
        request.style = kBorderlessEditorStyle;
        request.changed = [self, row](double value) {
            if (CaseChannelModel* model = self.get())
                model->setCaseValue(row, value);
        };
        return make(request);
    }
    default: return nullptr;
    }
}

// The event's content is ignored, so each event costs a full reset. Methods here that write to the
// item must therefore expect rows_ to change under them.
void CaseChannelModel::onSetupNodeEvent(const SetupNodeEvent&)
{
    recount();
    reset();
}

} // namespace channels
