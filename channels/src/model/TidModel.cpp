#include <channels/model/TidModel.h>

namespace channels {

TidModel::TidModel(const zarn::RCPtr<SetupItem>& parent, uint16_t tid)
{
    setParent(parent, tid);
}

TidModel::~TidModel()
{
    detach();
}

void TidModel::detach()
{
    if (group_)
        group_->removeListener(this);
    group_.reset();
}

void TidModel::setParent(const zarn::RCPtr<SetupItem>& parent, uint16_t tid)
{
    notifyAboutToReset();
    detach();
    parent_ = parent;
    tid_ = tid;
    // The group object is made without touching the store, so a parent
    // without such items yet is followed too.
    if (parent_ && parent_->isValid())
        group_ = parent_->group(tid_, 1);
    if (group_)
        group_->addListener(this);
    notifyReset();
}

zarn::RCPtr<SetupItem> TidModel::item(int row) const
{
    return group_ && parent_->isValid() ? group_->item(row) : nullptr;
}

int TidModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() || !group_ || !parent_->isValid() ? 0 : group_->size();
}

int TidModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

bool TidModel::isValidIndex(const zarn::ModelIndex& index) const
{
    return index.row() >= 0 && index.row() < rowCount(zarn::ModelIndex::invalid());
}

zarn::String TidModel::text(const zarn::ModelIndex&, int) const
{
    return zarn::String();
}

void TidModel::onSetupNodeEvent(const SetupNodeEvent&)
{
    notifyAboutToReset();
    notifyReset();
}

} // namespace channels
