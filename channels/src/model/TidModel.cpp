#include <channels/model/TidModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <string>

namespace channels {

TidModel::TidModel(zarn::RCPtr<SetupGroup> group)
{
    if (!group)
        throw zarn::InternalException(zarn::String(u"TidModel: a group is required"));
    setNode(std::move(group));
}

TidModel::~TidModel()
{
    // Leave the listeners before the group goes, so a dying model hears nothing.
    setNode(nullptr);
}

void TidModel::setNode(zarn::RCPtr<SetupGroup> group)
{
    if (group_)
        group_->removeListener(this);
    group_ = std::move(group);
    shownRows_ = group_ ? group_->size() : 0;
    if (group_)
        group_->addListener(this);
}

zarn::RCPtr<SetupItem> TidModel::itemAt(int row) const
{
    if (!group_ || row < 0 || row >= group_->size())
        return nullptr;
    return group_->item(row);
}

zarn::RCPtr<SetupItem> TidModel::appendItem()
{
    if (!group_)
        throw zarn::InternalException(zarn::String(u"TidModel::appendItem group not set"));
    return group_->insertItem(-1);
}

void TidModel::eraseRow(int row)
{
    if (!group_)
        throw zarn::InternalException(zarn::String(u"TidModel::eraseRow group not set"));
    group_->removeAt(row);
}

int TidModel::indexOf(const zarn::RCPtr<SetupItem>& item) const
{
    for (int row = 0, count = group_ ? group_->size() : 0; row < count; ++row)
        if (group_->item(row).get() == item.get())
            return row;
    return -1;
}

int TidModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() || !group_ ? 0 : group_->size();
}

int TidModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

bool TidModel::isValidIndex(const zarn::ModelIndex& index) const
{
    return index.row() >= 0 && index.row() < rowCount(zarn::ModelIndex::invalid());
}

zarn::String TidModel::text(const zarn::ModelIndex& index, int role) const
{
    const zarn::RCPtr<SetupItem> item = role == zarn::kDisplayRole ? itemAt(index.row()) : nullptr;
    std::u16string name;
    if (item)
        item->getUtf16(VID_NAME, name);
    return zarn::String(name);
}

int TidModel::rowHolding(const SetupNodeEvent& event) const
{
    constexpr uint32_t kReshaped = SetupNodeEvent::Group | SetupNodeEvent::Inserted | SetupNodeEvent::Removed |
                                   SetupNodeEvent::Moved;
    if (!group_ || (event.flags() & kReshaped) != 0 || (event.flags() & SetupNodeEvent::ValueChanged) == 0)
        return -1;
    // The event bubbles up from the item whose value changed: find the row at or above it.
    for (zarn::RCPtr<SetupItem> item = event.item(); item;) {
        zarn::RCPtr<SetupGroup> parent = item->parentGroup();
        if (parent.get() == group_.get())
            return item->index();
        item = parent ? parent->parentItem() : nullptr;
    }
    return -1;
}

void TidModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // A value of one row changed: that row alone, so that views repaint it
    // rather than everything.
    // A row the views have not been shown yet (an item just inserted) reloads them.
    if (const int row = rowHolding(event); row >= 0 && row < shownRows_) {
        notifySelection(zarn::ModelSelection(zarn::ModelIndex(row, -1)));
        return;
    }
    shownRows_ = group_ ? group_->size() : 0;
    notifySelectionReset();
}

} // namespace channels
